// Drawing a month page of a schedule-table part over the analysis of a folder of two books of
// 3,000 items each in one year (about sixteen items a day, some of them runs and timed), whole,
// and paging forward a month at a time.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchBooks.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"

namespace {

constexpr int BookCount = 2;
constexpr int ItemsPerBook = 3000;
constexpr int Year = 2026;

std::string ItemLine(TGenerator& G, int Book, int N) {
  const int month = 1 + G.Below(12);
  const int day = 1 + G.Below(25);
  std::string line = G.Below(5) == 0 ? "A:" : "";
  line += Num(Year) + "/" + Num(month) + "/" + Num(day);
  if (G.Below(8) == 0) line += "~" + Num(Year) + "/" + Num(month) + "/" + Num(day + 1 + G.Below(3));
  line += " ";
  if (G.Below(3) == 0) line += Num(8 + G.Below(10)) + ":00 ";
  return line + "\"予定" + Num(Book) + "-" + Num(N) + "\"";
}

struct TMonthPage {
  TMonthPage() : Books(BookCount, ItemsPerBook, ItemLine), A(Books.A) {
    HoldToday(RDate{Year, 5, 1});
    A->SetRange(Year, 1, true);
    Bitmap.reset(New<TBitmap>());
    Bitmap->SetSize(1400, 1000);
    Page.reset(New<TLayoutList>());
    Page->SetCanvas(Bitmap->GetCanvas());
    Page->SetPageRect({0, 0, 1400, 1000});
    Part = static_cast<TLayoutSchedule*>(
        Page->AddLayout(TLayoutClass::Of<TLayoutSchedule>(), TLayoutOptionClass::Of<TScheduleOption>()));
    Part->SetAnalyze(A.get());
    TScheduleOption* o = Part->GetOption();
    o->SetCycle(7);
    o->SetTerm(6);
    o->SetVertical(true);
    o->SetMonthReset(true);
    o->Changed(-1);
    Part->SetLayout({0, 0, 100, 100});
    Part->RebuildTables();
    Part->SetDate(RDate{Year, 5, 1});
  }
  ~TMonthPage() { Page.reset(); }
  TBenchBooks Books;
  TOwned<TScheduleAnalyze>& A;
  TOwned<TBitmap> Bitmap;
  TOwned<TLayoutList> Page;
  TLayoutSchedule* Part = nullptr;
};

TMonthPage& MonthPage() {
  static TMonthPage page;
  return page;
}

void DrawMonth(benchmark::State& State) {
  TMonthPage& p = MonthPage();
  if (p.A->Books()->ItemCount() != BookCount * ItemsPerBook) State.SkipWithError("the books did not load whole");
  p.Part->SetDate(RDate{Year, 5, 1});
  for (auto _ : State) {
    p.Part->Realign();
    p.Part->Draw(p.Part->GetRect());
  }
  State.counters["positions"] = p.Part->PositionInfos()->GetCount();
}

// One month forward (back to January after December) and the new page drawn.
void PageForward(benchmark::State& State) {
  TMonthPage& p = MonthPage();
  p.Part->SetDate(RDate{Year, 1, 1});
  for (auto _ : State) {
    if (p.Part->GetDate().Month == 12) p.Part->SetDate(RDate{Year, 1, 1});
    p.Part->Navigate(snNextPage);
    p.Part->Draw(p.Part->GetRect());
  }
}

}  // namespace

BENCHMARK(DrawMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(PageForward)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
