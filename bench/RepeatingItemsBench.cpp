// Years of repeating items at once: books of 1,000, 10,000 and 100,000 generated items (ten books
// each) expanded for one year shown, filled into the day tables of a schedule-table part, opened
// for the first time in a fresh process, and read from disk beside a plain line scan.
//
//   Fill/N          the day tables of a part with three lanes (TScheduleTable::Rebuild)
//   Analysis/N      the expansion of every item (SetRange), with the pieces it made
//   WarmOpen/N      books opened and expanded in this process, again and again
//   FreshOpen/N     the same once in a new process of this program, as at the program's start
//   BookLoad        100,000 items in ten books against a getline scan that keeps every line
//
// The opening and loading figures are processor time of the process, page faults included.
//
// --memory=N runs no benchmark: it opens and expands N items and prints the peak resident size
// above the start and the pieces, in a process of its own so that earlier sizes do not count;
// with --books_only=1 it opens the books alone. The two differ by what the pieces take.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchSupport.h"
#include "platform/system/Cp932.h"
#include "bench/RepeatingBooks.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/ScheduleTables.h"

namespace {

constexpr int Year = 2026;
constexpr int BookCount = 10;

RRepeatingBooks Shape(int Items) { return RRepeatingBooks{BookCount, Items / BookCount, Year, false}; }

// A folder of generated books, removed at the end.
class TBookFolder {
public:
  explicit TBookFolder(int Items) : FShape(Shape(Items)) {
    FPath = MakeBenchFolder("velmora-bench-");
    WriteRepeatingBooks(FPath, FShape);
  }
  ~TBookFolder() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TBookFolder(const TBookFolder&) = delete;
  TBookFolder& operator=(const TBookFolder&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  const RRepeatingBooks& Books() const { return FShape; }

  // A new analysis with the books open (not yet expanded).
  TOwned<TScheduleAnalyze> Open() const {
    TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
    a->Books()->SetPath(SystemFileName(FPath.string()) + "/");
    TStringList names;
    for (const std::string& name : RepeatingBookNames(FShape)) names.Add(name);
    a->Books()->OpenFiles(&names, true, DataFileExt);
    return a;
  }

private:
  RRepeatingBooks FShape;
  std::filesystem::path FPath;
};

// One size at a time stays open: the books, their analysis and the day tables of a part.
struct TOpenBooks {
  explicit TOpenBooks(int Items) : Items(Items), Folder(Items), A(Folder.Open()) {
    A->SetRange(Year, 1, true);
    Option.reset(New<TScheduleOption>(nullptr));
    Option->SetGroupDivideCount(3);
    Table.FAnalyze = A.get();
    Table.FOption = Option.get();
  }
  ~TOpenBooks() { Table.ClearAll(); }
  bool Whole() const { return A->Books()->ItemCount() == Items && A->Books()->ErrorCount() == 0; }
  int64_t Entries() const {
    int64_t n = 0;
    for (int32_t i = 0; i < Table.ListCount(); ++i) n += Table.GetList(i)->GetCount();
    return n;
  }
  int Items;
  TBookFolder Folder;
  TOwned<TScheduleAnalyze> A;
  TOwned<TScheduleOption> Option;
  TScheduleTable Table;
};

TOpenBooks& Books(int Items) {
  static std::unique_ptr<TOpenBooks> open;
  if (!open || open->Items != Items) {
    open.reset();
    open = std::make_unique<TOpenBooks>(Items);
  }
  return *open;
}

void Fill(benchmark::State& State) {
  TOpenBooks& b = Books(static_cast<int>(State.range(0)));
  if (!b.Whole()) State.SkipWithError("the books did not load whole");
  for (auto _ : State) b.Table.Rebuild();
  State.counters["pieces"] = b.A->GetCount();
  State.counters["entries"] = static_cast<double>(b.Entries());
}

void Analysis(benchmark::State& State) {
  TOpenBooks& b = Books(static_cast<int>(State.range(0)));
  if (!b.Whole()) State.SkipWithError("the books did not load whole");
  b.Table.ClearAll();
  for (auto _ : State) b.A->SetRange(Year, 1, true);
  State.counters["pieces"] = b.A->GetCount();
  State.counters["ns_per_piece"] =
      benchmark::Counter(static_cast<double>(b.A->GetCount()) * State.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The processor time of this process (user and system: page faults count), in milliseconds. The
// opening figures are taken in it, so that other work on the machine does not stretch them.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Load and expansion in this process, as the program does at its start.
double OpenAndExpandMs(const TBookFolder& Folder) {
  const double start = CpuMs();
  TOwned<TScheduleAnalyze> a = Folder.Open();
  a->SetRange(Year, 1, true);
  const double end = CpuMs();
  benchmark::DoNotOptimize(a->GetCount());
  return end - start;
}

void WarmOpen(benchmark::State& State) {
  TBookFolder folder(static_cast<int>(State.range(0)));
  OpenAndExpandMs(folder);
  for (auto _ : State) State.SetIterationTime(OpenAndExpandMs(folder) / 1000);
}

// The first open of the books in a new process; the page cache is warm, the process is not.
void FreshOpen(benchmark::State& State) {
  TBookFolder folder(static_cast<int>(State.range(0)));
  for (auto _ : State) {
    const double ms = RunSelf({"--first_open=" + folder.Path().string(), "--items=" + Num(folder.Books().BookCount *
                                                                                        folder.Books().ItemsPerBook)});
    if (ms < 0) State.SkipWithError("the fresh process failed");
    State.SetIterationTime(ms / 1000);
  }
}

void BookLoad(benchmark::State& State) {
  constexpr int Items = 100000;
  TBookFolder folder(Items);
  std::vector<std::string> files;
  for (const std::string& name : RepeatingBookNames(folder.Books()))
    files.push_back((folder.Path() / (name + ".vld")).string());
  double loadMs = 0;
  double scanMs = 0;
  for (auto _ : State) {
    const double t0 = CpuMs();
    {
      TOwned<TScheduleLists> books(New<TScheduleLists>());
      books->SetPath(SystemFileName(folder.Path().string()) + "/");
      TStringList names;
      for (const std::string& name : RepeatingBookNames(folder.Books())) names.Add(name);
      books->OpenFiles(&names, true, DataFileExt);
      if (books->ItemCount() != Items) State.SkipWithError("the books did not load whole");
    }
    const double t1 = CpuMs();
    {
      std::vector<std::string> lines;
      for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
      }
      benchmark::DoNotOptimize(lines.data());
    }
    const double t2 = CpuMs();
    loadMs += t1 - t0;
    scanMs += t2 - t1;
    State.SetIterationTime((t1 - t0) / 1000);
  }
  State.counters["scan_ms"] = scanMs / static_cast<double>(State.iterations());
  State.counters["load_per_scan"] = scanMs > 0 ? loadMs / scanMs : 0;
}

// The peak resident size, above what the process held before, of opening the books with their
// analysis (BooksOnly: in a bare list of books, without analysis).
int MeasureMemory(int Items, bool BooksOnly) {
  TBookFolder folder(Items);
  const double before = ResidentMegabytes();
  // Resets the peak so that it tells the opening alone.
  StartPeakOver();
  int64_t pieces = 0;
  if (BooksOnly) {
    TOwned<TScheduleLists> books(New<TScheduleLists>());
    books->SetPath(SystemFileName(folder.Path().string()) + "/");
    TStringList names;
    for (const std::string& name : RepeatingBookNames(folder.Books())) names.Add(name);
    books->OpenFiles(&names, true, DataFileExt);
  } else {
    TOwned<TScheduleAnalyze> a = folder.Open();
    a->SetRange(Year, 1, true);
    pieces = a->GetCount();
  }
  const double peak = PeakResidentMegabytes();
  std::printf("items %d %s pieces %lld peak_above_start_MiB %.1f sizeof_piece %zu\n", Items,
              BooksOnly ? "books" : "books+analysis", static_cast<long long>(pieces),
              peak - before, sizeof(TSchedulePiece));
  return 0;
}

int FirstOpen(const std::string& Path, int Items) {
  const double start = CpuMs();
  TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
  a->Books()->SetPath(SystemFileName(Path) + "/");
  TStringList names;
  for (const std::string& name : RepeatingBookNames(Shape(Items))) names.Add(name);
  a->Books()->OpenFiles(&names, true, DataFileExt);
  a->SetRange(Year, 1, true);
  std::printf("%f\n", CpuMs() - start);
  std::fflush(stdout);
  // The process ends here, as a program would be closed much later: its teardown is not timed.
  std::_Exit(a->GetCount() > 0 ? 0 : 1);
}

std::string OptionValue(int argc, char** argv, const char* Name) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], Name, std::strlen(Name)) == 0) return argv[i] + std::strlen(Name);
  return std::string();
}

}  // namespace

BENCHMARK(Fill)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Analysis)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WarmOpen)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FreshOpen)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BookLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  HoldToday(RDate{Year, 5, 1});
  if (const std::string memory = OptionValue(argc, argv, "--memory="); !memory.empty())
    return MeasureMemory(std::stoi(memory), !OptionValue(argc, argv, "--books_only").empty());
  if (const std::string path = OptionValue(argc, argv, "--first_open="); !path.empty())
    return FirstOpen(path, std::stoi(OptionValue(argc, argv, "--items=")));
  return RunGuiBenchmarks(argc, argv);
}
