// The program's real main window for the benchmarks of the whole window: a first start with every
// kind of default data, in a home of its own, today held on a fixed day, and books of the caller's
// beside the default ones. The window is offscreen unless QT_QPA_PLATFORM names another platform
// (xcb under xvfb-run gives the real window).
#pragma once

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
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/system/AppPaths.h"
#include "platform/controls/Applications.h"
#include "styleview/layout/Balloons.h"
#include "platform/controls/CheckListBoxes.h"
#include "platform/controls/Dialogs.h"
#include "platform/system/DateTimes.h"
#include "platform/system/Processes.h"
#include "app/main/ProgramObjects.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/view/Schedules.h"
#include "app/dialogs/VelmoraDefaultDialogs.h"
#include "app/main/VelmoraMains.h"
#include "app/options/VelmoraOptions.h"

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

class TBenchProgram {
public:
  static constexpr int WindowWidth = 1000;
  static constexpr int WindowHeight = 700;

  // Books: files copied into the data folder and opened after the default books.
  explicit TBenchProgram(const RDate& Today, const std::vector<std::filesystem::path>& Books = {}) : Today(Today) {
    FHome = MakeBenchFolder("velmora-bench-");
    setenv("HOME", FHome.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (FHome / ".config").c_str(), 1);
    SetProgramFolderOverride(VELMORA_DATA_DIR "/");
    SetNowOverride(TDateTime{Today.Year, Today.Month, Today.Day, 10, 20, 0, 0});
    UpdateToday();
    FApp.reset(New<TApplication>());
    // A box the start shows (about a book whose lines the reading changed) is answered at once:
    // nobody is there to press its button, and it would hold the start for ever.
    MessageDlgAnswer() = [](const std::string&, TMsgDlgType, const std::vector<TMsgDlgBtn>&) { return mrOk; };
    CreateProgramObjects();
    CopyDefaultData(Books);
  }
  ~TBenchProgram() {
    CloseWindow();
    FreeProgramObjects();
    MessageDlgAnswer() = nullptr;
    FApp.reset();
    SetNowOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(FHome, ec);
  }
  TBenchProgram(const TBenchProgram&) = delete;
  TBenchProgram& operator=(const TBenchProgram&) = delete;

  // The main window made, shown and painted, as the program's start shows it, the day's balloon
  // closed.
  void OpenWindow() {
    Main.reset(New<TVelmoraMain>());
    Main->SetBounds(0, 0, WindowWidth, WindowHeight);
    Main->Show();
    qApp->installEventFilter(&Counter);
    Settle();
    CloseBalloon();
    Settle();
  }
  void CloseWindow() {
    if (!Main) return;
    qApp->removeEventFilter(&Counter);
    Main.reset();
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

  const RDate Today;
  TOwned<TVelmoraMain> Main;
  TPaintCounter Counter;

private:
  // The first run's data folder dialog, answered with every kind ticked; the books of the caller
  // join the default books.
  void CopyDefaultData(const std::vector<std::filesystem::path>& Books) {
    const std::string data = FHome.string() + "/Velmora/";
    TVelmoraDefaultDialog* dialog = GetVelmoraDefaultDialog();
    dialog->SetDataPath(data);
    for (int32_t i = 0; i < dialog->GetCheckListBoxFiles()->Count(); ++i) dialog->GetCheckListBoxFiles()->SetChecked(i, true);
    dialog->CopySelected();
    std::string books = DefaultBooks;
    for (const std::filesystem::path& book : Books) {
      std::filesystem::copy_file(book, data + book.filename().string(), std::filesystem::copy_options::overwrite_existing);
      books += "," + book.filename().string();
    }
    const std::filesystem::path ini = VelmoraOption->GetSettingsFolder() + "Velmora.ini";
    std::filesystem::create_directories(ini.parent_path());
    std::ofstream(ini, std::ios::binary) << "[Option]\r\nDataPath=" << data << "\r\nBooks=" << books << "\r\n";
  }

  std::filesystem::path FHome;
  TOwned<TApplication> FApp;
};

// Page steps on Style from today's page: StepsOut PageDown and as many PageUp back, over and over
// (so the steps that cross into another year are among them). Besides the mean step, the counters
// give the slowest step and what one step paints.
inline void TimePageSteps(benchmark::State& State, TBenchProgram& P, const char* Style, int64_t StepsOut) {
  TSchedule* schedule = P.Main->GetSchedule();
  schedule->SelectStyle(Style);
  schedule->SetDate(P.Today);
  P.Settle();
  CloseBalloon();
  P.Settle();
  if (schedule->GetStyleName() != Style) State.SkipWithError("the style is missing");
  const int64_t paints = P.Counter.Paints, pixels = P.Counter.Pixels;
  double worst = 0;
  int64_t step = 0;
  for (auto _ : State) {
    const auto start = std::chrono::steady_clock::now();
    P.Press(step++ % (2 * StepsOut) < StepsOut ? Qt::Key_PageDown : Qt::Key_PageUp);
    worst = std::max(worst, MillisecondsSince(start));
  }
  const double steps = static_cast<double>(State.iterations());
  State.counters["worst_ms"] = worst;
  State.counters["paints"] = static_cast<double>(P.Counter.Paints - paints) / steps;
  State.counters["Mpixels"] = static_cast<double>(P.Counter.Pixels - pixels) / steps / 1e6;
  if (P.Counter.Paints == paints) State.SkipWithError("nothing was painted");
}

// The step out of today's year on Style, forward from December EdgeDay (Forward) or back from
// January 10, each time from a window whose analysis still holds only today's year, as holding the
// key down meets it; "moved" is the share of those steps that moved the analysed years.
inline void TimePageStepAcrossYear(benchmark::State& State, TBenchProgram& P, const char* Style, bool Forward,
                                   int32_t EdgeDay = 20) {
  TSchedule* schedule = P.Main->GetSchedule();
  schedule->SelectStyle(Style);
  P.Settle();
  CloseBalloon();
  if (schedule->GetStyleName() != Style) State.SkipWithError("the style is missing");
  const RDate edge{P.Today.Year, Forward ? 12 : 1, Forward ? EdgeDay : 10};
  double worst = 0;
  int64_t changed = 0, moved = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // Today's page first, so that the analysis holds today's year alone again.
    schedule->SetDate(P.Today);
    P.Settle();
    schedule->SetDate(edge);
    P.Settle();
    TScheduleAnalyze* analyze = schedule->GetAnalyze();
    const int32_t first = analyze->FirstYear(), last = analyze->LastYear();
    State.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    P.Press(Forward ? Qt::Key_PageDown : Qt::Key_PageUp);
    worst = std::max(worst, MillisecondsSince(start));
    if (schedule->GetDate().Year != P.Today.Year) ++changed;
    if (analyze->FirstYear() != first || analyze->LastYear() != last) ++moved;
  }
  State.counters["worst_ms"] = worst;
  State.counters["moved"] = static_cast<double>(moved) / static_cast<double>(State.iterations());
  if (changed != State.iterations()) State.SkipWithError("a step stayed in the year");
}

// Writes the books of scripts/make-big-book.py into Folder: for each pair a folder of that name
// with the book of that size (megabytes, or "--items=N"); false when the script failed.
inline bool MakeBigBooks(const std::filesystem::path& Folder,
                         const std::vector<std::pair<std::string, std::string>>& Books) {
  for (const auto& [name, size] : Books) {
    const std::string script = VELMORA_SOURCE_DIR "/scripts/make-big-book.py";
    int code = -1;
    if (!RunProcessAndWait({"python3", {script, (Folder / name).string(), size}, ""}, &code) || code != 0) return false;
  }
  return true;
}

// The main of a benchmark program of the big books in the window: the books are taken from
// --book_folder=DIR, or written by the script (MakeBigBooks of Books) into a temporary folder that
// goes again at the end. Run registers and runs the benchmarks on the folder of the books, and lets
// go of the windows it made.
inline int RunBigBookBenchmarks(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& Books,
                                const std::function<void(const std::filesystem::path& Folder)>& Run) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::string given = TakeOption(argc, argv, "--book_folder=");
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path made = given.empty() ? MakeBenchFolder("velmora-bench-books-") : "";
  int result = 0;
  if (given.empty() && !MakeBigBooks(made, Books))
    result = 1;
  else
    Run(given.empty() ? made : std::filesystem::path(given));
  benchmark::Shutdown();
  std::error_code ec;
  if (!made.empty()) std::filesystem::remove_all(made, ec);
  return result;
}
