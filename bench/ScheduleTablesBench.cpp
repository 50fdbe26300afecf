// Filling the day tables of a schedule-table part from the analysis of a folder of four books of
// 2,500 items each (single days, runs of two to six days, times, notices, ranks and to-dos), and
// bringing them up to date after one item changed.
//
// The books come from a fixed-seed generator, so every run sees the same items.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchBooks.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/ScheduleTables.h"

namespace {

constexpr int BookCount = 4;
constexpr int ItemsPerBook = 2500;
constexpr int Year = 2026;

std::string ItemLine(TGenerator& G, int Book, int N) {
  static const char* const Marks[] = {"", "", "", "A:", "C:", "D:", "#"};
  const int month = 1 + G.Below(12);
  const int day = 1 + G.Below(22);
  std::string line = Marks[G.Below(7)];
  switch (G.Below(4)) {
    case 0: line += Num(1 + G.Below(28)); break;
    case 1: line += Num(Year) + "/" + Num(month) + "/" + Num(day) + "~" + Num(Year) + "/" + Num(month) + "/" +
                    Num(day + 1 + G.Below(5));
      break;
    default: line += Num(Year) + "/" + Num(month) + "/" + Num(day); break;
  }
  line += " ";
  if (G.Below(3) == 0) line += Num(8 + G.Below(10)) + ":00 ";
  if (G.Below(10) == 0) line += "&d(-3) ";
  return line + "\"予定" + Num(Book) + "-" + Num(N) + "\"";
}

struct TFolder {
  TFolder() : Books(BookCount, ItemsPerBook, ItemLine), A(Books.A) {
    HoldToday(RDate{Year, 5, 1});
    A->SetRange(Year, 1, true);
    Option.reset(New<TScheduleOption>(nullptr));
    Option->SetGroupDivideCount(3);
    Table.FAnalyze = A.get();
    Table.FOption = Option.get();
  }
  ~TFolder() { Table.ClearAll(); }
  int32_t Entries() const {
    int32_t n = 0;
    for (int32_t i = 0; i < Table.ListCount(); ++i) n += Table.GetList(i)->GetCount();
    return n;
  }
  TBenchBooks Books;
  TOwned<TScheduleAnalyze>& A;
  TOwned<TScheduleOption> Option;
  TScheduleTable Table;
};

TFolder& Folder() {
  static TFolder folder;
  return folder;
}

void FillTables(benchmark::State& State) {
  TFolder& f = Folder();
  if (f.A->Books()->ItemCount() != BookCount * ItemsPerBook) State.SkipWithError("the books did not load whole");
  for (auto _ : State) f.Table.Rebuild();
  State.counters["pieces"] = f.A->GetCount();
  State.counters["entries"] = f.Entries();
}

// The relays of an item change: its entries leave every day, then its pieces are filled in again.
void UpdateOneItem(benchmark::State& State) {
  TFolder& f = Folder();
  f.Table.Rebuild();
  TScheduleItem* item = f.A->Books()->GetList(1)->Items(ItemsPerBook / 2);
  for (auto _ : State) {
    f.Table.RemoveItem(item);
    f.Table.Fill(-1, item);
  }
  State.counters["entries"] = f.Entries();
}

}  // namespace

BENCHMARK(FillTables)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateOneItem)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
