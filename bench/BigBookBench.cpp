// A large book in the program's real main window, beside a small book from the same generator
// (scripts/make-big-book.py: about 50 MB and 1 MB), each opened after the default books: the start
// to the painted main window with the peak resident size it reached, page steps and steps across
// the year, a find in the find sidebar, and for the large book five closes and opens of the book,
// with what the process holds after each close.
//
// The books are written by the script (python3) into a temporary folder, or taken from
// --book_folder=DIR, which holds big/big.vld and small/big.vld as the script writes them. Every
// benchmark of a book runs in the window that its OpenWindow left open, so run them in order
// (a filter that leaves out OpenWindow skips the rest of that book).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchPrograms.h"
#include "bench/BenchSupport.h"
#include "platform/controls/Choices.h"
#include "app/controls/HintListBoxes.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "styleview/view/ScheduleViews.h"

namespace {

constexpr RDate Today{2026, 5, 13};
enum TBook { bkSmall, bkBig };
constexpr const char* BookFolders[] = {"small", "big"};
constexpr const char* BookMegabytes[] = {"1", "50"};
// The name the script gives its book, in the data folder too.
constexpr const char* BookFile = "big.vld";
constexpr int Cycles = 5;

std::filesystem::path Books;
std::unique_ptr<TBenchProgram> Programs[2];

std::filesystem::path BookPath(TBook Book) { return Books / BookFolders[Book] / BookFile; }

// The program's start with the book, to the painted main window.
void OpenWindow(benchmark::State& State, TBook Book) {
  double peak = 0;
  for (auto _ : State) {
    State.PauseTiming();
    for (auto& program : Programs) program.reset();
    Programs[Book] = std::make_unique<TBenchProgram>(Today, std::vector<std::filesystem::path>{BookPath(Book)});
    StartPeakOver();
    State.ResumeTiming();
    Programs[Book]->OpenWindow();
    peak = std::max(peak, PeakResidentMegabytes());
  }
  TScheduleAnalyze* analyze = Programs[Book]->Main->GetSchedule()->GetAnalyze();
  State.counters["peak_MB"] = peak;
  State.counters["rss_MB"] = ResidentMegabytes();
  State.counters["items"] = static_cast<double>(analyze->Books()->ItemCount());
  State.counters["pieces"] = static_cast<double>(analyze->GetCount());
}

TBenchProgram* OpenProgram(benchmark::State& State, TBook Book) {
  if (!Programs[Book] || !Programs[Book]->Main) State.SkipWithError("the window of the book is not open");
  return Programs[Book].get();
}

void PageStep(benchmark::State& State, TBook Book, const char* Style) {
  if (TBenchProgram* p = OpenProgram(State, Book)) TimePageSteps(State, *p, Style, 12);
  State.counters["rss_MB"] = ResidentMegabytes();
}

void PageStepAcrossYear(benchmark::State& State, TBook Book, const char* Style, bool Forward) {
  // A page of one day steps into the next year from the last day of the year.
  const int32_t edgeDay = std::string(Style) == "Daily" ? 31 : 20;
  if (TBenchProgram* p = OpenProgram(State, Book)) TimePageStepAcrossYear(State, *p, Style, Forward, edgeDay);
  State.counters["rss_MB"] = ResidentMegabytes();
}

// A find of a caption's beginning in the month the view shows, the results listed in the sidebar.
void Find(benchmark::State& State, TBook Book) {
  TBenchProgram* p = OpenProgram(State, Book);
  if (!p) return;
  using TKind = TVelmoraMain::TSidebarKind;
  p->Main->GetSchedule()->SetDate(Today);
  if (!p->Main->SidebarShowing(TKind::Find)) p->Main->ToggleSidebar(TKind::Find);
  p->Settle();
  auto* frame = static_cast<TScheduleFindFrame*>(p->Main->GetSidebar(TKind::Find));
  frame->ComboBoxFind->SetText("会議1");
  p->Settle();
  for (auto _ : State) {
    frame->RunQuery();
    p->Settle();
  }
  State.counters["found"] = static_cast<double>(frame->HintListBox->Items()->GetCount());
  p->Main->ToggleSidebar(TKind::Find);
  p->Settle();
}

// Five closes and opens of the book in the open window: the resident size and the heap in use
// after the first and the last close, and how much the last is above the first.
void CloseAndOpenBook(benchmark::State& State, TBook Book) {
  TBenchProgram* p = OpenProgram(State, Book);
  if (!p) return;
  TScheduleView* view = p->Main->GetSchedule()->View();
  std::vector<double> rss, heap, closeMs, openMs;
  const double open = ResidentMegabytes();
  for (auto _ : State) {
    for (int cycle = 0; cycle < Cycles; ++cycle) {
      auto start = std::chrono::steady_clock::now();
      view->CloseBook(BookFile);
      p->Settle();
      closeMs.push_back(MillisecondsSince(start));
      rss.push_back(ResidentMegabytes());
      heap.push_back(HeapInUseMegabytes());
      start = std::chrono::steady_clock::now();
      view->OpenBook(BookFile, true);
      p->Settle();
      openMs.push_back(MillisecondsSince(start));
    }
  }
  if (view->GetBooks()->FindList(BookFile) == nullptr) State.SkipWithError("the book did not open again");
  auto mean = [](const std::vector<double>& V) { return std::accumulate(V.begin(), V.end(), 0.0) / V.size(); };
  State.counters["rss_open_MB"] = open;
  State.counters["rss_close1_MB"] = rss.front();
  State.counters["rss_close5_MB"] = rss.back();
  State.counters["rss_growth_pct"] = (rss.back() - rss.front()) / rss.front() * 100;
  State.counters["heap_close1_MB"] = heap.front();
  State.counters["heap_close5_MB"] = heap.back();
  State.counters["heap_growth_pct"] = (heap.back() - heap.front()) / heap.front() * 100;
  State.counters["close_ms"] = mean(closeMs);
  State.counters["open_ms"] = mean(openMs);
}

void Register(TBook Book) {
  const std::string name = BookFolders[Book];
  const int steps = 24;
  benchmark::RegisterBenchmark(("OpenWindow/" + name).c_str(), OpenWindow, Book)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (const char* style : {"BlockMonthly", "Monthly", "Yearly", "Daily"}) {
    benchmark::RegisterBenchmark(("PageStep/" + name + "/" + style).c_str(), PageStep, Book, style)
        ->Iterations(steps)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PageStepAcrossYear/" + name + "/" + style).c_str(), PageStepAcrossYear, Book,
                                 style, true)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark(("Find/" + name).c_str(), Find, Book)->Iterations(5)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("CloseAndOpenBook/" + name).c_str(), CloseAndOpenBook, Book)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> books;
  for (const TBook book : {bkSmall, bkBig}) books.emplace_back(BookFolders[book], BookMegabytes[book]);
  return RunBigBookBenchmarks(argc, argv, books, [](const std::filesystem::path& Folder) {
    Books = Folder;
    Register(bkSmall);
    Register(bkBig);
    benchmark::RunSpecifiedBenchmarks();
    for (auto& program : Programs) program.reset();
  });
}
