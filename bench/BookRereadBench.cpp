// A book read again after another program changed it, beside the same book opened: books of
// 100,000 and 300,000 items (the first items of scripts/make-big-book.py's fixed-seed sequence),
// each in the program's real main window after the default books. For each book: the book closed
// and opened again in the window, then a line appended to its file from outside and the book read
// again by the window's watch, to the painted page, with what the process holds after the opens
// and after the first and the last read (the resident size, its peak during the reads, and the
// heap in use), and how much the last read holds above the opened book.
//
// The books are written by the script (python3) into a temporary folder, or taken from
// --book_folder=DIR, which holds 100k/big.vld and 300k/big.vld as the script writes them. Each
// book's benchmarks run in the window its OpenWindow left open, so run them in order.
//
// Then an item added to the book on the page, its save writing the whole book: with no other
// program's write waiting, and with a line another program appended just before (not timed), which
// the save merges into the book's items before it writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchPrograms.h"
#include "bench/BenchSupport.h"
#include "styleview/view/ScheduleViews.h"

namespace {

constexpr RDate Today{2026, 5, 13};
struct RBook {
  const char* Folder;
  int Items;
};
constexpr RBook Sizes[] = {{"100k", 100000}, {"300k", 300000}};
// The name the script gives its book, in the data folder too.
constexpr const char* BookFile = "big.vld";
constexpr int Cycles = 5;

std::filesystem::path Books;
std::unique_ptr<TBenchProgram> Program;
// What the process held after the last open of the book.
double OpenRss = 0, OpenHeap = 0;

std::filesystem::path BookPath(const RBook& Book) { return Books / Book.Folder / BookFile; }

TScheduleView* View() { return Program->Main->GetSchedule()->View(); }

int32_t BookItems() {
  const TFileDataList* book = View()->GetBooks()->FindList(BookFile);
  return book ? book->Count() : -1;
}

// The program's start with the book, to the painted main window.
void OpenWindow(benchmark::State& State, const RBook* Book) {
  for (auto _ : State) {
    State.PauseTiming();
    Program.reset();
    Program = std::make_unique<TBenchProgram>(Today, std::vector<std::filesystem::path>{BookPath(*Book)});
    State.ResumeTiming();
    Program->OpenWindow();
  }
  if (BookItems() != Book->Items) State.SkipWithError("the book did not open whole");
  State.counters["rss_MB"] = ResidentMegabytes();
}

bool WindowOpen(benchmark::State& State) {
  if (Program && Program->Main) return true;
  State.SkipWithError("the window of the book is not open");
  return false;
}

// The book closed (not timed) and opened again in the open window.
void OpenBook(benchmark::State& State, const RBook* Book) {
  if (!WindowOpen(State)) return;
  for (auto _ : State) {
    State.PauseTiming();
    View()->CloseBook(BookFile);
    Program->Settle();
    State.ResumeTiming();
    View()->OpenBook(BookFile, true);
    Program->Settle();
  }
  if (BookItems() != Book->Items) State.SkipWithError("the book did not open whole");
  OpenRss = ResidentMegabytes();
  OpenHeap = HeapInUseMegabytes();
  State.counters["rss_MB"] = OpenRss;
  State.counters["heap_MB"] = OpenHeap;
}

// A line appended to the book's file by another program (not timed), and the book read again
// by the window's look for books changed outside.
void ReadAgain(benchmark::State& State, const RBook* Book) {
  if (!WindowOpen(State)) return;
  const std::string file = View()->GetBooks()->FindList(BookFile)->FileNameWithPath();
  int32_t appended = 0;
  double firstRss = 0;
  StartPeakOver();
  for (auto _ : State) {
    State.PauseTiming();
    std::ofstream(file, std::ios::binary | std::ios::app) << "2026/5/13 \"外から" << ++appended << "\"\r\n";
    State.ResumeTiming();
    Program->Main->ReloadChangedBooks();
    Program->Settle();
    if (appended == 1) firstRss = ResidentMegabytes();
  }
  if (BookItems() != Book->Items + appended) State.SkipWithError("the book was not read again");
  State.counters["peak_MB"] = PeakResidentMegabytes();
  State.counters["rss_read1_MB"] = firstRss;
  State.counters["rss_MB"] = ResidentMegabytes();
  State.counters["heap_MB"] = HeapInUseMegabytes();
  State.counters["rss_growth_pct"] = (ResidentMegabytes() - OpenRss) / OpenRss * 100;
  State.counters["heap_growth_pct"] = (HeapInUseMegabytes() - OpenHeap) / OpenHeap * 100;
}

// An item added to the book in the window; where Outside, another program appended a line to the
// book's file just before (not timed), which the add's save merges.
void AddItem(benchmark::State& State, const RBook* Book, bool Outside) {
  if (!WindowOpen(State)) return;
  TFileDataList* book = View()->GetBooks()->FindList(BookFile);
  const std::string file = book->FileNameWithPath();
  const int32_t before = book->Count();
  int32_t added = 0;
  for (auto _ : State) {
    State.PauseTiming();
    ++added;
    if (Outside) std::ofstream(file, std::ios::binary | std::ios::app) << "2026/5/14 \"外から" << added << "\"\r\n";
    State.ResumeTiming();
    book->Add("2026/5/13 \"内で" + std::to_string(added) + "\"");
    Program->Settle();
  }
  if (book->Count() != before + added * (Outside ? 2 : 1) || book->Modified()) State.SkipWithError("the add was not saved whole");
}

void Register(const RBook& Book) {
  const std::string name = Book.Folder;
  benchmark::RegisterBenchmark(("OpenWindow/" + name).c_str(), OpenWindow, &Book)
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("OpenBook/" + name).c_str(), OpenBook, &Book)
      ->Iterations(Cycles)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("ReadAgain/" + name).c_str(), ReadAgain, &Book)
      ->Iterations(Cycles)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("AddSaved/" + name).c_str(), AddItem, &Book, false)
      ->Iterations(Cycles)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("AddSavedMerging/" + name).c_str(), AddItem, &Book, true)
      ->Iterations(Cycles)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> books;
  for (const RBook& book : Sizes) books.emplace_back(book.Folder, "--items=" + std::to_string(book.Items));
  return RunBigBookBenchmarks(argc, argv, books, [](const std::filesystem::path& Folder) {
    Books = Folder;
    for (const RBook& book : Sizes) Register(book);
    benchmark::RunSpecifiedBenchmarks();
    Program.reset();
  });
}
