// Repainting the page of a month style through the schedule control with 10,000 items in view,
// beside Qt painting as many short texts on an image of the same size. The items come from a
// fixed-seed generator.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "bench/BenchSupport.h"
#include "platform/controls/Controls.h"
#include "platform/system/Cp932.h"
#include "platform/system/DateTimes.h"
#include "styleview/view/Schedules.h"

namespace {

constexpr int ItemCount = 10000;
constexpr int PageWidth = 1200;
constexpr int PageHeight = 900;

struct TMonthControl {
  TMonthControl() {
    // Today and the clock are both held at the same day before the control exists, so the page
    // does not depend on when the benchmark runs.
    HoldToday({2026, 5, 13});
    SetNowOverride(TDateTime{2026, 5, 13, 9, 0, 0, 0});
    Path = MakeBenchFolder("velmora-bench-");
    TGenerator g;
    std::string text = "=?/?/? \"帳\"\r\n";
    // Months 4 to 6 with days 1 to 28 give 84 dates, so about 119 items fall on each; the captions
    // repeat after 97.
    for (int i = 0; i < ItemCount; ++i)
      text += "2026/" + Num(4 + g.Below(3)) + "/" + Num(1 + g.Below(28)) + " \"予定" + Num(i % 97) + "\"\r\n";
    // The unnamed stream closes at the end of this statement, so the book is fully written before
    // OpenBook reads it.
    std::ofstream(Path / "book.vld", std::ios::binary) << text;
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, PageWidth, PageHeight);
    Window->Show();
    Control = New<TSchedule>(Window.get());
    Control->SetParent(Window.get());
    Control->SetBounds(0, 0, PageWidth, PageHeight);
    Control->SetDataPath(SystemFileName(Path.string()));
    Control->OpenBook("book.vld", true);
    Control->SelectStyle("Monthly");
    Control->SetDate({2026, 5, 13});
  }
  ~TMonthControl() {
    // The window goes first, while the folder and the held clock are still there; left to the
    // member destructors, it would go after both.
    Window.reset();
    SetNowOverride(std::nullopt);
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
  TOwned<TWinControl> Window;
  // A plain pointer that is not deleted here: the control is created with Window as its owner and
  // must not be used after Window is reset.
  TSchedule* Control = nullptr;
};

void RepaintMonthStyle(benchmark::State& State) {
  TMonthControl month;
  TScheduleView* view = month.Control->View();
  for (auto _ : State) view->PaintRect(view->GetClientRect());
}
BENCHMARK(RepaintMonthStyle)->Unit(benchmark::kMillisecond);

void QtTextsOfTheSameCount(benchmark::State& State) {
  QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
  TGenerator g;
  std::vector<QPoint> places;
  // Converted to QString ahead of the loop, so that only the filling and painting are timed.
  std::vector<QString> texts;
  for (int i = 0; i < ItemCount; ++i) {
    places.emplace_back(g.Below(PageWidth), g.Below(PageHeight));
    texts.push_back(QString::fromUtf8("予定") + QString::number(i % 97));
  }
  for (auto _ : State) {
    image.fill(Qt::white);
    // Made anew in each pass, so painting on the image has ended before the next fill.
    QPainter painter(&image);
    for (int i = 0; i < ItemCount; ++i) painter.drawText(places[i], texts[i]);
  }
}
BENCHMARK(QtTextsOfTheSameCount)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
