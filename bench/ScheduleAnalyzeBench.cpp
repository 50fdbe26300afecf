// Expanding one book of 10,000 repeating items into dated pieces, and rebuilding after one item
// changed against rebuilding everything.
//
// The book comes from the fixed-seed generator, so every run (and any other tool given
// the same book) sees the same items. --keep_book=PATH writes the book to PATH as well.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/system/Cp932.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/model/ScheduleAnalyze.h"

namespace {

constexpr int ItemCount = 10000;
constexpr int Year = 2026;
constexpr int DaysInYear = 365;

// Days of every month, n-th and last weekdays, yearly dates and one-off dates; some with times,
// some with an advance notice a week before.
std::string ItemLine(TGenerator& G, int N) {
  static const char* const Weekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  std::string dates;
  switch (G.Below(5)) {
    case 0: dates = Num(1 + G.Below(28)); break;
    case 1: dates = std::string(Weekdays[G.Below(7)]) + Num(1 + G.Below(4)); break;
    case 2: dates = std::string(Weekdays[G.Below(7)]) + "_"; break;
    case 3: dates = Num(1 + G.Below(12)) + "/" + Num(1 + G.Below(28)); break;
    default: dates = Num(Year - 1 + G.Below(3)) + "/" + Num(1 + G.Below(12)) + "/" + Num(1 + G.Below(28)); break;
  }
  std::string line = dates + " ";
  if (G.Below(3) == 0) {
    const int hour = 8 + G.Below(10);
    line += Num(hour) + ":00~" + Num(hour + 1) + ":30 ";
  }
  if (G.Below(10) == 0) line += "&d(-7) ";
  return line + "\"予定" + Num(N) + "\"";
}

std::string BookText() {
  TGenerator g;
  std::string text = "=?/?/? \"予定帳\"\r\n";
  for (int i = 0; i < ItemCount; ++i) text += ItemLine(g, i) + "\r\n";
  return text;
}

std::string& KeptBookPath() {
  static std::string path;
  return path;
}

// The book in a data folder of its own, opened by an analysis with today fixed.
struct TAnalysis {
  TAnalysis() {
    HoldToday(RDate{Year, 5, 1});
    Path = MakeBenchFolder("velmora-bench-");
    const std::string text = BookText();
    std::ofstream(Path / "bench.vld", std::ios::binary) << text;
    if (!KeptBookPath().empty()) std::ofstream(KeptBookPath(), std::ios::binary) << text;
    A.reset(New<TScheduleAnalyze>());
    A->Books()->SetPath(SystemFileName(Path.string()) + "/");
    A->Books()->OpenFile("bench", true, DataFileExt);
    A->SetRange(Year, 1, true);
  }
  ~TAnalysis() {
    A.reset();
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  bool Whole() const {
    const TScheduleList* book = A->Books()->GetList(0);
    return book && book->GetCount() == ItemCount && book->ErrorCount() == 0;
  }
  int32_t PiecesIn(int32_t InYear) const {
    int32_t count = 0;
    for (int32_t i = 0; i < A->GetCount(); ++i) count += A->Items(i)->FDate.Year == InYear ? 1 : 0;
    return count;
  }
  std::filesystem::path Path;
  TOwned<TScheduleAnalyze> A;
};

TAnalysis& Analysis() {
  static TAnalysis analysis;
  return analysis;
}

// The whole book over one fixed year (the window keeps the years around it too).
void ExpandOneYear(benchmark::State& State) {
  TAnalysis& a = Analysis();
  if (!a.Whole()) State.SkipWithError("the book did not load whole");
  for (auto _ : State) a.A->SetRange(Year, 1, true);
  State.SetItemsProcessed(State.iterations() * ItemCount * DaysInYear);
  State.counters["pieces"] = a.A->GetCount();
  State.counters["pieces_2026"] = a.PiecesIn(Year);
}

// One item's pieces rebuilt, as after an edit of it (the analysis only: no undo, no save).
void RebuildOneItem(benchmark::State& State) {
  TAnalysis& a = Analysis();
  a.A->SetRange(Year, 1, true);
  TScheduleItem* item = a.A->Books()->GetList(0)->Items(ItemCount / 2);
  for (auto _ : State) a.A->ReanalyzeItem(item, item);
  State.counters["pieces"] = a.A->GetCount();
}

void RebuildAll(benchmark::State& State) {
  TAnalysis& a = Analysis();
  for (auto _ : State) a.A->Reanalyze();
  State.counters["pieces"] = a.A->GetCount();
}

}  // namespace

BENCHMARK(ExpandOneYear)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildOneItem)->Unit(benchmark::kMicrosecond);
BENCHMARK(RebuildAll)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksKeeping(argc, argv, "--keep_book=", KeptBookPath()); }
