// A page step in the program's real main window, from the key press to the painted window: the
// window of a first start with the default data, 1000 x 700, today held on a fixed day, on each
// month style twelve PageDown from today's page and twelve PageUp back, over and over (so the
// steps that cross into another year are among them). Besides the mean step, the counters give
// the slowest step and what one step paints. The steps across the year time only the step from the
// last page of a year into the next (PageDown) or from the first page back into the previous one
// (PageUp), each time from a window whose analysis still holds only today's year, as holding the
// key down meets it; "moved" is the share of those steps that moved the analysed years. The
// window is offscreen unless QT_QPA_PLATFORM names another platform (xcb under xvfb-run gives the
// real window).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AppPaths.h"
#include "Applications.h"
#include "Balloons.h"
#include "BenchSupport.h"
#include "CheckListBoxes.h"
#include "DateTimes.h"
#include "ProgramObjects.h"
#include "Schedules.h"
#include "VelmoraDefaultDialogs.h"
#include "VelmoraMains.h"
#include "VelmoraOptions.h"

namespace {

constexpr RDate Today{2026, 5, 13};
constexpr int WindowWidth = 1000;
constexpr int WindowHeight = 700;
constexpr int64_t StepsOut = 12;

// Counts the paint events of the program's widgets and the pixels they cover.
class TPaintCounter : public QObject {
public:
  int64_t Paints = 0;
  int64_t Pixels = 0;

protected:
  bool eventFilter(QObject* Object, QEvent* E) override {
    if (E->type() == QEvent::Paint && Object->isWidgetType()) {
      ++Paints;
      for (const QRect& r : static_cast<QPaintEvent*>(E)->region()) Pixels += int64_t(r.width()) * r.height();
    }
    return false;
  }
};

// The program as a first start with every kind of default data leaves it, in a home of its own.
class TProgram {
public:
  TProgram() {
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    FHome = mkdtemp(pattern);
    setenv("HOME", FHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FHome / ".config").c_str(), 1);
    SetProgramFolderOverride(VELMORA_DATA_DIR "/");
    SetNowOverride(TDateTime{Today.Year, Today.Month, Today.Day, 10, 20, 0, 0});
    UpdateToday();
    FApp.reset(New<TApplication>());
    CreateProgramObjects();
    CopyDefaultData();
    Main.reset(New<TVelmoraMain>());
    Main->SetBounds(0, 0, WindowWidth, WindowHeight);
    Main->Show();
    Settle();
    CloseBalloon();
    qApp->installEventFilter(&Counter);
  }
  ~TProgram() {
    qApp->removeEventFilter(&Counter);
    Main.reset();
    FreeProgramObjects();
    FApp.reset();
    SetNowOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(FHome, ec);
  }

  // Runs the events until a pass paints nothing more.
  void Settle() {
    for (int pass = 0; pass < 20; ++pass) {
      const int64_t before = Counter.Paints;
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (Counter.Paints == before && pass > 0) break;
    }
  }

  // One press and release of Key at the focused widget (the page when none is), then every event
  // it leaves behind, the painting included.
  void Press(Qt::Key Key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != Main->Handle()) target = Main->GetSchedule()->Handle();
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    Settle();
  }

  TOwned<TVelmoraMain> Main;
  TPaintCounter Counter;

private:
  // The first run's data folder dialog, answered with every kind ticked.
  void CopyDefaultData() {
    const std::string data = FHome.string() + "/Velmora/";
    TVelmoraDefaultDialog* dialog = GetVelmoraDefaultDialog();
    dialog->SetDataPath(data);
    for (int32_t i = 0; i < dialog->GetCheckListBoxFiles()->Count(); ++i) dialog->GetCheckListBoxFiles()->SetChecked(i, true);
    dialog->CopySelected();
    const std::filesystem::path ini = VelmoraOption->GetSettingsFolder() + "Velmora.ini";
    std::filesystem::create_directories(ini.parent_path());
    std::ofstream(ini, std::ios::binary) << "[Option]\r\nDataPath=" << data << "\r\n";
  }

  std::filesystem::path FHome;
  TOwned<TApplication> FApp;
};

TProgram* Program = nullptr;

void PageStep(benchmark::State& State, const char* Style) {
  TProgram& p = *Program;
  TSchedule* schedule = p.Main->GetSchedule();
  schedule->SelectStyle(Style);
  schedule->SetDate(Today);
  p.Settle();
  CloseBalloon();
  p.Settle();
  if (schedule->GetStyleName() != Style) State.SkipWithError("the style is missing");
  const int64_t paints = p.Counter.Paints, pixels = p.Counter.Pixels;
  double worst = 0;
  int64_t step = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    p.Press(step++ % (2 * StepsOut) < StepsOut ? Qt::Key_PageDown : Qt::Key_PageUp);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double steps = static_cast<double>(State.iterations());
  State.counters["worst_ms"] = worst;
  State.counters["paints"] = static_cast<double>(p.Counter.Paints - paints) / steps;
  State.counters["Mpixels"] = static_cast<double>(p.Counter.Pixels - pixels) / steps / 1e6;
  if (p.Counter.Paints == paints) State.SkipWithError("nothing was painted");
}

// The step out of today's year, forward from December (Forward) or back from January.
void PageStepAcrossYear(benchmark::State& State, const char* Style, bool Forward) {
  TProgram& p = *Program;
  TSchedule* schedule = p.Main->GetSchedule();
  schedule->SelectStyle(Style);
  p.Settle();
  CloseBalloon();
  if (schedule->GetStyleName() != Style) State.SkipWithError("the style is missing");
  const RDate edge{Today.Year, Forward ? 12 : 1, Forward ? 20 : 10};
  double worst = 0;
  int64_t changed = 0, moved = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // Today's page first, so that the analysis holds today's year alone again.
    schedule->SetDate(Today);
    p.Settle();
    schedule->SetDate(edge);
    p.Settle();
    TScheduleAnalyze* analyze = schedule->GetAnalyze();
    const int32_t first = analyze->FirstYear(), last = analyze->LastYear();
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    p.Press(Forward ? Qt::Key_PageDown : Qt::Key_PageUp);
    worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (schedule->GetDate().Year != Today.Year) ++changed;
    if (analyze->FirstYear() != first || analyze->LastYear() != last) ++moved;
  }
  State.counters["worst_ms"] = worst;
  State.counters["moved"] = static_cast<double>(moved) / static_cast<double>(State.iterations());
  if (changed != State.iterations()) State.SkipWithError("a step stayed in the year");
}

}  // namespace

BENCHMARK_CAPTURE(PageStep, BlockMonthly, "BlockMonthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, Monthly, "Monthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, 2Monthly, "2Monthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, Yearly, "Yearly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, BlockMonthlyForward, "BlockMonthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, BlockMonthlyBack, "BlockMonthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, MonthlyForward, "Monthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, MonthlyBack, "Monthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, 2MonthlyForward, "2Monthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, 2MonthlyBack, "2Monthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, YearlyForward, "Yearly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, YearlyBack, "Yearly", false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  {
    TProgram program;
    Program = &program;
    benchmark::RunSpecifiedBenchmarks();
    Program = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
