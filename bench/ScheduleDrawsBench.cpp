// Drawing a month page of a schedule table (6 weeks of 7 days, day headers with holidays and
// rokuyo, lists of entries and multi-day bars), and the measuring pass that records where every
// entry went. The entries come from a fixed-seed generator.
#include <benchmark/benchmark.h>

#include <map>
#include <tuple>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/table/ScheduleBlocks.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"

namespace {

using TDayKey = std::tuple<int32_t, int32_t, int32_t, int32_t>;

struct TMonthPage : TScheduleEntrySource {
  TMonthPage() {
    HoldToday(RDate{2026, 5, 13});
    GlobalHoliday->Analyze(2026, 2026, false);
    Option.reset(New<TScheduleOption>(nullptr));
    Option->BeginUpdate();
    Option->SetTerm(6);
    Option->SetVertical(true);
    Option->SetMonthReset(true);
    Option->SetTopWeek(0);
    Option->SetDatePosition(1);
    Option->SetDateDayPosition(3);
    Option->SetDateInfoStr("%H %R");
    Option->EndUpdate();
    Page.reset(New<TBitmap>());
    Page->SetSize(1200, 900);
    Draw.FCanvas = Page->GetCanvas();
    Draw.FStyle = Option.get();
    Draw.FEntries = this;
    TGenerator g;
    for (int32_t i = 0; i < 12; ++i) {
      Items.push_back(MakeOwned<TScheduleItem>(nullptr));
      Items.back()->SetCaption("予定" + Num(i));
    }
    for (int32_t n = 0; n < 400; ++n) {
      const RDate date = IncDateEx({2026, 4, 26}, 0, 0, g.Below(42));
      TScheduleItem* item = Items[g.Below(12)].get();
      TSchedulePiece* p = Pieces->Add("");
      p->FDate = date;
      p->FTitle = item->Caption();
      p->FItem = item;
      Add(date, tkList, p);
    }
    for (int32_t n = 0; n < 12; ++n) {
      auto range = std::make_unique<TDateRange>();
      range->StartDate = IncDateEx({2026, 4, 26}, 0, 0, g.Below(38));
      range->EndDate = IncDateEx(range->StartDate, 0, 0, 3);
      for (int32_t d = 0; d < 4; ++d) {
        TSchedulePiece* p = Pieces->Add("");
        p->FDate = IncDateEx(range->StartDate, 0, 0, d);
        p->FTitle = "連休";
        p->FItem = Items[n].get();
        p->SetRunRange(range.get());
        p->FDayNo = d + 1;
        p->FDayCount = 4;
        p->FIsSingle = false;
        Add(p->FDate, tkBar, p);
      }
    }
    Block.SetOption(Option.get());
    Block.FGap = 1;
    Block.FColumnHeight = MeasureColumnLevelHeader(Draw) + 1;
    Block.FDayHeaderSize = MeasureDayHeader(Draw);
    Block.SetDate({2026, 5, 13}, rmCentre);
    Block.SetBounds({0, 0, 1200, 900});
  }
  TTableItem* FindEntry(const RDate& D, int32_t, int32_t Kind, int32_t Index, bool& Selected) override {
    Selected = false;
    const auto found = Days.find({D.Year, D.Month, D.Day, Kind});
    if (found == Days.end() || Index >= static_cast<int32_t>(found->second.size())) return nullptr;
    return found->second[Index];
  }
  void Add(const RDate& D, int32_t Kind, TSchedulePiece* P) {
    Entries.push_back(TOwned<TTableItem>(New<TTableItem>(nullptr)));
    Entries.back()->FPiece = P;
    Entries.back()->FKind = static_cast<uint8_t>(Kind);
    Days[{D.Year, D.Month, D.Day, Kind}].push_back(Entries.back().get());
  }

  TOwned<TScheduleOption> Option;
  TOwned<TBitmap> Page;
  std::vector<TOwned<TScheduleItem>> Items;
  TOwned<TSchedulePieceList> Pieces = MakeOwned<TSchedulePieceList>();
  std::vector<TOwned<TTableItem>> Entries;
  std::map<TDayKey, std::vector<TTableItem*>> Days;
  TScheduleBlock Block;
  TScheduleDrawState Draw;
};

void DrawMonthPage(benchmark::State& State) {
  TMonthPage page;
  for (auto _ : State) DrawScheduleTable(page.Draw, {0, 0, 1200, 900}, {0, 0, 1200, 900}, page.Block, true);
}
BENCHMARK(DrawMonthPage)->Unit(benchmark::kMillisecond);

void MeasureMonthPage(benchmark::State& State) {
  TMonthPage page;
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  page.Draw.FPositions = positions.get();
  for (auto _ : State) {
    positions->Clear();
    DrawScheduleTable(page.Draw, {0, 0, 1200, 900}, {0, 0, 1200, 900}, page.Block, false);
  }
  State.counters["positions"] = positions->GetCount();
}
BENCHMARK(MeasureMonthPage)->Unit(benchmark::kMillisecond);

// A bitmap to measure and draw item texts on, in a font of FontHeight.
struct TTextPage {
  TTextPage(int32_t Width, int32_t Height, int32_t FontHeight) {
    Page->SetSize(Width, Height);
    Draw.FCanvas = Page->GetCanvas();
    Draw.FCanvas->Font.SetHeight(FontHeight);
  }
  TOwned<TBitmap> Page{New<TBitmap>()};
  TScheduleDrawState Draw;
};

// The measure of one item whose text is a long pasted memo, wrapped in a list lane 300 pixels
// wide, as a day list does at every paint; the argument is the text's size in KB.
void MeasureLongItemText(benchmark::State& State) {
  TTextPage page(400, 300, -16);
  TScheduleDrawState& draw = page.Draw;
  std::string text;
  while (text.size() < static_cast<size_t>(State.range(0)) * 1024) text += "メモの行 abc def ";
  const TRect lane{0, 0, 300, 300};
  TPoint extent;
  for (auto _ : State) extent = MeasureItemText(draw, lane, lane, nullptr, tkList, text, {.Wrap = true}).Extent;
  State.counters["lines"] = extent.Y / std::max(draw.FCanvas->TextHeight("0"), 1);
}
BENCHMARK(MeasureLongItemText)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The measure and the drawing of one caption of a single letter repeated, with no place to break
// a line but the cell's edge, in a day's list 140 pixels wide and 100 high, as the month page
// measures and draws it on every paint; the argument is the caption's size in KB.
void MeasureAndDrawLongCaption(benchmark::State& State) {
  TTextPage page(200, 200, -12);
  TScheduleDrawState& draw = page.Draw;
  const std::string text(static_cast<size_t>(State.range(0)) * 1024, 'L');
  const TRect cell{0, 0, 140, 100};
  const RItemTextStyle style{.Wrap = true};
  // As the day lists lay their item texts out.
  const RTextLayout layout{.Breaking = {.HangChars = PunctuationHangChars, .Kinsoku = true}};
  TPoint extent;
  for (auto _ : State) {
    extent = MeasureItemText(draw, cell, cell, nullptr, tkList, text, style).Extent;
    const TRect r{cell.Left, cell.Top, cell.Right, cell.Top + extent.Y};
    DrawTextBox(draw.FCanvas, r, cell, text, layout, extent);
  }
  State.counters["height"] = extent.Y;
}
BENCHMARK(MeasureAndDrawLongCaption)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
