#include "styleview/table/LayoutSchedules.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/model/DataListUndos.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/table/ScheduleDraws.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/options/ScheduleOptions.h"
#include "platform/controls/StdCtrls.h"
#include "foundation/model/Undos.h"
#include "foundation/model/ViewInfos.h"

namespace {

// The option's schedule-table settings of built-in style 13 until the style's own arrive.
constexpr int32_t DefaultScheduleIndex = 13;

}  // namespace

TLayoutSchedule::TLayoutSchedule(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClass.Create ? OptionClass : TLayoutOptionClass::Of<TScheduleOption>(), List),
      FPositionInfos(MakeOwned<TSchedulePositionInfoList>()) {
  FDragEnabled = true;
  FDate = TodayDate;
  FOwnSelection.Set(this, nullptr);
  TScheduleOption* option = GetOption();
  FTable.FOption = option;
  if (option) {
    option->Events().OnChange = [this](TDataItem*, int32_t) { OptionChanged(); };
    option->SetDefaultIndex(DefaultScheduleIndex);
    FBlock.SetOption(option);
    FBlock.SetDate(FDate, rmCentre);
  }
}

TLayoutSchedule::~TLayoutSchedule() {
  FreeCaptionEditor();
  DropHint();
  if (TScheduleOption* option = GetOption()) option->Events().OnChange = nullptr;
}

TScheduleOption* TLayoutSchedule::GetOption() const { return dynamic_cast<TScheduleOption*>(FOption); }

void TLayoutSchedule::OptionChanged() {
  TScheduleOption* option = GetOption();
  if (!option) return;
  FDateCursorVisible = IsInfoShown(option->GetCursorInfo());
  FBlock.SetOption(option);
  FBlock.SetDate(CheckDate(FDate) == TDateCheck::ckValid ? FDate : TodayDate, rmCentre);
  UpdateRect();
}

bool TLayoutSchedule::DragActive() const { return FDragMode != 0; }

bool TLayoutSchedule::Printing() const {
  const TLayoutList* list = OwnerList();
  return list && list->IsPrinting();
}

bool TLayoutSchedule::PrintView() const {
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  return view && view->GetPrintView();
}

bool TLayoutSchedule::OutOfView(const RDate& Date) const {
  const TScheduleOption* o = GetOption();
  if (o && o->GetMultiYear()) return !FBlock.ContainsDate(Date);
  if (o && o->GetMonthReset()) return Date.Year != FBlock.FBaseYear || Date.Month != FBlock.FBaseMonth;
  const int32_t mjd = DateToMJD(Date);
  return mjd < DateToMJD(FBlock.FTopDate) || mjd > DateToMJD(FBlock.FLastDate);
}

void TLayoutSchedule::ShownYears(int32_t& FirstYear, int32_t& LastYear) const {
  FirstYear = FBlock.FTopDate.Year;
  LastYear = FBlock.FLastDate.Year;
}

void TLayoutSchedule::SetDate(const RDate& Date) { Select(Date, NoTime, flLastLane, saAny, fiNone, rmKeepLine); }

void TPageSelection::Set(TLayoutSchedule* Table, TScheduleItem* Item) {
  if (Table == FTable && Item == FItem) return;
  if (Item != FItem) FHeld = nullptr;
  TLayoutSchedule* table = FTable;
  TScheduleItem* before = FItem;
  FTable = Table;
  FItem = Item;
  // Only the table of the selection paints its mark: the rows it marked go, the new ones come.
  if (table) table->InvalidateItem(before);
  if (Table) Table->InvalidateItem(Item);
  if (OnChange) OnChange(before);
}

void TLayoutSchedule::SetPageSelection(TPageSelection* Selection) {
  FSelection = Selection ? Selection : &FOwnSelection;
  if (!TakesCommands()) {
    FSelectedTableItem = nullptr;
    FSelectedPiece = nullptr;
  }
}

void TLayoutSchedule::TakeCommands() {
  if (TakesCommands()) return;
  FSelectedTableItem = nullptr;
  FSelectedPiece = nullptr;
  // An item an editor holds stays selected, marked where this table draws it.
  TScheduleItem* held = FSelection->Holds(FSelection->Item()) ? FSelection->Item() : nullptr;
  FSelection->Set(this, held);
  if (held) FindSelectedEntry();
}

bool TLayoutSchedule::Draws(const TTableItem* Entry, bool Fully) {
  if (!Entry || !Entry->FPiece) return false;
  if (!FCanvas || !GetOption()) return true;
  if (FPositionsStale) UpdatePositions();
  for (int32_t i = 0; i < FPositionInfos->GetCount(); ++i) {
    const TSchedulePositionInfo* info = FPositionInfos->Items(i);
    if (info->FTableItem != Entry || info->FVisibleRect.Right <= info->FVisibleRect.Left ||
        info->FVisibleRect.Bottom <= info->FVisibleRect.Top)
      continue;
    // A time-area entry too narrow for any of its text has none measured: never whole.
    const bool text = Entry->FKind != tkTime || (Entry->FTextExtent.X > 0 && Entry->FTextExtent.Y > 0);
    if (!Fully || (info->FIcon == siNone && info->FKind <= tkTime && info->FFullyShown && text)) return true;
  }
  return false;
}

TTableItem* TLayoutSchedule::ShownEntry(const TScheduleItem* Item, const RDate& Date, bool Fully) {
  const TTableList* day = Item ? FTable.GetDayList(Date) : nullptr;
  for (int32_t i = 0; day && i < day->GetCount(); ++i) {
    TTableItem* entry = day->GetItem(i);
    if (entry->FPiece && entry->FPiece->FItem == Item && Draws(entry, Fully)) return entry;
  }
  return nullptr;
}

TTableItem* TLayoutSchedule::DrawnEntry(const TScheduleItem* Item) {
  if (!Item) return nullptr;
  if (TTableItem* entry = ShownEntry(Item, FDate, false)) return entry;
  // Elsewhere in the table (an item moved off the selected day): every row of the selected item is
  // marked, and the commands act on it there.
  if (CheckDate(FBlock.FTopDate) != TDateCheck::ckValid || CheckDate(FBlock.FLastDate) != TDateCheck::ckValid)
    return nullptr;
  const int32_t last = DateToMJD(FBlock.FLastDate);
  for (RDate d = FBlock.FTopDate; DateToMJD(d) <= last && CheckDate(d) == TDateCheck::ckValid;
       d = IncDateEx(d, 0, 0, 1))
    if (TTableItem* entry = ShownEntry(Item, d, false)) return entry;
  return nullptr;
}

bool TLayoutSchedule::ShowsItem(const TScheduleItem* Item, bool Fully) {
  return ShownEntry(Item, FDate, Fully) != nullptr;
}

void TLayoutSchedule::MarkItem(TScheduleItem* Item) {
  TakeCommands();
  MarkEntry(DrawnEntry(Item));
}

bool TLayoutSchedule::SelectItemRow(TScheduleItem* Item) {
  const TTableItem* row = ShownEntry(Item, FDate, false);
  if (!row) return false;
  TakeCommands();
  Select(FDate, NoTime, row->FLane, row->FKind, row->RankInLane(), rmKeepLine);
  return true;
}

void TLayoutSchedule::MarkEntry(TTableItem* Entry) {
  FSelectedTableItem = Entry;
  FSelectedPiece = Entry ? Entry->FPiece : nullptr;
  NumberMarkedEntry();
  TScheduleItem* item = FSelectedPiece ? FSelectedPiece->FItem : nullptr;
  FSelection->Set(this, item);
  if (OnItemSelect) OnItemSelect(this, item);
}

void TLayoutSchedule::Select(const RDate& Date, const RTime& Time, int32_t Lane, int32_t Area, int32_t Index,
                             int32_t BlockPosition) {
  if (CheckDate(Date) != TDateCheck::ckValid) return;
  const bool dateChanged = !(Date == FDate);
  const bool changed = dateChanged || Lane != FLane || Area != FArea || Index != FIndex ||
                       (!FSelectedTableItem && Index >= 0);
  if (!FSelectedDates.empty() || (!DragActive() && (dateChanged || Lane != FLane))) EraseCursor();
  FSelectedDates.clear();
  EraseTimeRange();
  FTimeStart = Time;
  FTimeEnd = NoTime;

  TTableItem* entry = FSelectedTableItem;
  bool outOfView = false;
  if (changed) {
    entry = nullptr;
    FSelectedTableItem = nullptr;
    FSelectedPiece = nullptr;
    outOfView = dateChanged && OutOfView(Date);
    const int32_t oldYear = FDate.Year;
    if (outOfView) {
      FBlock.SetDate(Date, BlockPosition);
      FPositionsStale = true;
    } else {
      FBlock.FDate = Date;
      FBlock.LocateDate();
    }
    if (Date.Year != oldYear && OnYearsChange) {
      int32_t first, last;
      ShownYears(first, last);
      OnYearsChange(first, last, false);
    }
    FDate = Date;
    FLane = Lane;
    const int32_t lane = Lane == flFirstLane ? 0 : (Lane == flLastLane ? FBlock.LaneCount() - 1 : Lane);
    entry = FTable.FindEntry(Date, lane, Area, Index);
    if (entry) {
      FLane = entry->FLane;
      FArea = entry->FKind;
      FIndex = entry->RankInLane();
    }
    if (outOfView) Invalidate();
  }
  // An entry the table does not draw (an area it leaves out, a row below its cell's end) is never
  // selected here: its item goes to a table that draws it, or nothing is selected.
  TScheduleItem* elsewhere = nullptr;
  if (entry && !Draws(entry)) {
    elsewhere = entry->FPiece ? entry->FPiece->FItem : nullptr;
    entry = nullptr;
  }
  const bool commands = TakesCommands();
  if (commands) {
    // The rows of the mark painted again without the overlays, which are painted once after.
    FSelfInvalidating = !outOfView;
    FSelectedTableItem = entry;
    FSelectedPiece = entry ? entry->FPiece : nullptr;
    FSelection->Set(this, FSelectedPiece ? FSelectedPiece->FItem : nullptr);
    FSelfInvalidating = false;
  }
  if (!DragActive() && changed) PaintCursor();
  TScheduleItem* item = FSelectedPiece && commands ? FSelectedPiece->FItem : nullptr;
  if (OnDateChange) OnDateChange(this, item);
  if (!commands || !TakesCommands()) return;
  if (elsewhere && OnItemElsewhere && OnItemElsewhere(this, elsewhere, false)) return;
  if (OnItemSelect) OnItemSelect(this, item);
}

void TLayoutSchedule::InvalidateItem(const TScheduleItem* Item) {
  TLayoutList* list = OwnerList();
  if (!Item || !list) return;
  // Each row whole: a bar's slot too, where a marked caption may stand beside its end.
  TRects rects = FPositionInfos->GetItemRects(Item);
  for (int32_t i = 0; i < FPositionInfos->GetCount(); ++i) {
    const TTableItem* entry = FPositionInfos->Items(i)->FTableItem;
    if (entry && entry->FPiece && entry->FPiece->FItem == Item && IsRectValid(entry->FDrawnRect))
      rects.push_back(entry->FDrawnRect);
  }
  list->InvalidateRects(rects, FRect);
}

// ---------------------------------------------------------------------------------------------
// Display

TScheduleDrawState TLayoutSchedule::DrawState(TCanvas* Canvas) {
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  TScheduleDrawState state;
  state.FCanvas = Canvas;
  state.FStyle = GetOption();
  state.FScale = view ? view->GetRatio() : 1.0;
  state.FPrinting = Printing();
  state.FPrintView = PrintView();
  state.FStyleFlag = view && view->GetStyle() && view->GetStyle()->GetPaperVisible();
  state.FBooks = FTable.FAnalyze ? FTable.FAnalyze->Books()->FileTitles() : nullptr;
  state.FEntries = this;
  return state;
}

TTableItem* TLayoutSchedule::FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index, bool& Selected) {
  TTableItem* entry = FTable.FindEntry(Date, Lane, Kind, Index);
  // The mark comes from the page's one selection: only the table that takes the commands paints it.
  const TScheduleItem* selected = GetSelectedItem();
  Selected = entry && entry->FPiece && selected && entry->FPiece->FItem == selected;
  return entry;
}

void TLayoutSchedule::Realign() {
  TScheduleOption* o = GetOption();
  if (!FCanvas || !o) return;
  // Laid out anew, the part is painted anew: the rows painted before are gone with their places.
  FPaintedRows.clear();
  TLayout::Realign();
  const TScheduleDrawState state = DrawState(FCanvas);
  // The room of the grid lines, in the target's units: on paper as wide as the lines it prints.
  const int32_t line = state.ScaleSize(RoundEven(o->GetBoundaryLineInfo()->GetLineWidth()));
  FBlock.FGap = line;
  FBlock.FExactGap = state.ExactSize(RoundEven(o->GetBoundaryLineInfo()->GetLineWidth()));
  FBlock.FColumnHeight = MeasureColumnLevelHeader(state) + line;
  FBlock.FRowWidth = MeasureColumnVerticalHeader(state) + line;
  FBlock.FDayHeaderSize = MeasureDayHeader(state, &FBlock.FDayHeaderExact);
  FBlock.SetBounds(FRect);
  UpdatePositions();
  // A row that no longer fits its cell (the part grew smaller) is no longer marked: the selection
  // moves to a row of the item the table still draws, or there is none.
  if (!Printing() && !PrintView()) FindSelectedEntry();
}

void TLayoutSchedule::UpdatePositions() {
  if (!FCanvas || !GetOption()) return;
  TScheduleDrawState state = DrawState(FCanvas);
  FPositionInfos->Clear();
  state.FPositions = FPositionInfos.get();
  DrawScheduleTable(state, FRect, FRect, FBlock, true);
  FPositionInfos->Sort();
  FPositionsStale = false;
}

void TLayoutSchedule::LeaveRowsOutside(const TRect& Rect) {
  std::vector<RPaintedRow> rows;
  rows.reserve(FPaintedRows.size());
  for (const RPaintedRow& row : FPaintedRows) {
    const TRect& r = row.Rect;
    if (!RectsOverlap(r, Rect)) {
      rows.push_back(row);
      continue;
    }
    // The parts of the row above, below, left and right of Rect.
    const int32_t top = std::max(r.Top, Rect.Top), bottom = std::min(r.Bottom, Rect.Bottom);
    for (const TRect& part : {TRect{r.Left, r.Top, r.Right, top}, TRect{r.Left, bottom, r.Right, r.Bottom},
                              TRect{r.Left, top, std::min(r.Right, Rect.Left), bottom},
                              TRect{std::max(r.Left, Rect.Right), top, r.Right, bottom}})
      if (part.Right > part.Left && part.Bottom > part.Top) rows.push_back({row.Item, row.Date, part, row.Marked});
  }
  FPaintedRows.swap(rows);
}

void TLayoutSchedule::RowPainted(const TTableItem* Entry, const TRect& Rect, bool Marked) {
  if (Printing()) return;
  FPaintedRows.push_back({Entry->FPiece ? Entry->FPiece->FItem : nullptr, Entry->FDate, Rect, Marked});
}

void TLayoutSchedule::Draw(const TRect& DirtyRect) {
  if (!FCanvas || !GetOption()) return;
  // What a row keeps on the screen is what this paint leaves of it; the walk below records the rows
  // it paints.
  if (!Printing()) LeaveRowsOutside(DirtyRect);
  TScheduleDrawState state = DrawState(FCanvas);
  DrawScheduleTable(state, FRect, DirtyRect, FBlock, true);
  UpdatePositions();
  if (FSelfInvalidating || DragActive() || Printing()) return;
  PaintCursor();
  PaintTimeRange();
}

void TLayoutSchedule::GetTodayPoint(TPoint& P) {
  UpdatePositions();
  const TRect cell = FBlock.GetDateRect(TodayDate);
  const TScheduleOption* o = GetOption();
  const double scale = DrawState(FCanvas).FScale;
  const int32_t half = o ? RoundEven(o->GetBoundaryLineInfo()->GetLineWidth() * scale / 2) : 0;
  P = {cell.Left - half, cell.Top - half};
}

// ---------------------------------------------------------------------------------------------
// Date cursor, selected dates and time range

TRects TLayoutSchedule::DateCursorRects() const {
  TRects rects;
  const TScheduleOption* o = GetOption();
  if (!o) return rects;
  auto add = [&rects](const TRect& R) {
    if (R.Right > R.Left && R.Bottom > R.Top) rects.push_back(R);
  };
  if (!FSelectedDates.empty()) {
    for (const RDate& date : FSelectedDates) add(FLane < 0 ? FBlock.GetDateRect(date) : FBlock.GetLaneRect(date, FLane));
  } else if (o->GetGroupDivideCount() < 2) {
    add(IsInfoShown(o->GetDateAreaLineInfo()) ? FBlock.GetDateHeaderRect(FDate) : FBlock.GetDateRect(FDate));
  } else {
    add(FLane < 0 ? FBlock.GetDateHeaderRect(FDate) : FBlock.GetLaneRect(FDate, FLane));
  }
  return rects;
}

void TLayoutSchedule::PaintCursor() {
  const TScheduleOption* o = GetOption();
  FCursorRects = DateCursorRects();
  if (!o || !FCanvas || !(FDateCursorVisible || !FSelectedDates.empty())) return;
  TViewInfo* cursor = o->GetCursorInfo();
  if (!IsInfoShown(cursor) || Printing() || PrintView()) return;
  if (IsInfoShown(o->GetDateAreaLineInfo()))
    FillRectsAlpha(FCanvas, FCursorRects, FRect, cursor->GetBackColor(), 0.3);
  else
    FrameRectsAlpha(FCanvas, FCursorRects, FRect, 3, cursor->GetBackColor(), 0.75);
}

void TLayoutSchedule::EraseCursor() {
  // The repaint may paint the cursor anew (into FCursorRects): it works on the rectangles taken.
  const TRects rects = std::move(FCursorRects);
  FCursorRects.clear();
  FSelectedDates.clear();
  if (TLayoutList* list = OwnerList(); list && !rects.empty()) list->InvalidateRects(rects, FRect);
}

void TLayoutSchedule::SetDateCursorVisible(bool Value) {
  if (Value == FDateCursorVisible) return;
  FDateCursorVisible = Value;
  EraseCursor();
  if (Value) PaintCursor();
}

void TLayoutSchedule::SelectDates(const TDates& Dates, int32_t Lane) {
  const TScheduleOption* o = GetOption();
  const TDates old = FSelectedDates;
  FSelectedDates = Dates;
  FLane = o && o->GetGroupDivideCount() == 1 ? -1 : Lane;
  if (TLayoutList* list = OwnerList()) list->InvalidateRects(FBlock.GetDateRects(SubtractDates(old, Dates), FLane), FRect);
  const TDates joined = SubtractDates(Dates, old);
  FCursorRects = DateCursorRects();
  if (!FCanvas || joined.empty() || !o) return;
  TViewInfo* cursor = o->GetCursorInfo();
  if (!IsInfoShown(cursor) || Printing() || PrintView()) return;
  const TRects rects = FBlock.GetDateRects(joined, FLane);
  if (IsInfoShown(o->GetDateAreaLineInfo()))
    FillRectsAlpha(FCanvas, rects, FRect, cursor->GetBackColor(), 0.3);
  else
    FrameRectsAlpha(FCanvas, rects, FRect, 3, cursor->GetBackColor(), 0.75);
}

void TLayoutSchedule::SelectDateRange(const RDate& From, const RDate& To, int32_t Lane) {
  RDate a = From, b = To;
  if (DateToMJD(a) > DateToMJD(b)) std::swap(a, b);
  TDates dates;
  for (RDate d = a; DateToMJD(d) <= DateToMJD(b) && CheckDate(d) == TDateCheck::ckValid; d = IncDateEx(d, 0, 0, 1))
    dates.push_back(d);
  SelectDates(dates, Lane);
}

TRect TLayoutSchedule::TimeRangeRect() const {
  const TScheduleOption* o = GetOption();
  if (!o || IsNoTime(FTimeStart) || IsNoTime(FTimeEnd)) return TRect{};
  const TRect cell = FLane < 0 ? FBlock.GetDateRect(FDate) : FBlock.GetLaneRect(FDate, FLane);
  TRect area = FBlock.GetTimeArea(cell);
  if (area.Right <= area.Left || area.Bottom <= area.Top) return TRect{};
  const int32_t from = o->GetTimeScaleStartHour(), to = o->GetTimeScaleEndHour();
  const bool vertical = o->GetTimeScaleVertical();
  const int32_t a = TimeToPos(area, FTimeStart, from, vertical, to);
  const int32_t b = TimeToPos(area, FTimeEnd, from, vertical, to);
  if (vertical) {
    area.Top = a;
    area.Bottom = b;
  } else {
    area.Left = a;
    area.Right = b;
  }
  return area;
}

void TLayoutSchedule::SetTimeRange(const RTime& T1, const RTime& T2) {
  const TScheduleOption* o = GetOption();
  if (!o) return;
  RTime a = T1, b = T2;
  if (CompareTimes(a, b) > 0) std::swap(a, b);
  const RTime first{o->GetTimeScaleStartHour(), 0};
  const RTime last{o->GetTimeScaleEndHour(), 0};
  if (CompareTimes(b, first) < 0) b = first;
  if (CompareTimes(a, last) > 0) a = last;
  EraseTimeRange();
  FTimeStart = a;
  FTimeEnd = b;
  PaintTimeRange();
}

void TLayoutSchedule::PaintTimeRange() {
  FTimeRangeRect = TimeRangeRect();
  const TScheduleOption* o = GetOption();
  if (!o || !FCanvas || Printing() || PrintView()) return;
  if (FTimeRangeRect.Right <= FTimeRangeRect.Left || FTimeRangeRect.Bottom <= FTimeRangeRect.Top) return;
  TViewInfo* cursor = o->GetCursorInfo();
  FillRectsAlpha(FCanvas, {FTimeRangeRect}, FRect, cursor ? cursor->GetBackColor() : clHighlight, 0.5);
}

void TLayoutSchedule::EraseTimeRange() {
  if (TLayoutList* list = OwnerList(); list && FTimeRangeRect.Right > FTimeRangeRect.Left)
    list->InvalidateRects({FTimeRangeRect}, FRect);
  FTimeRangeRect = TRect{};
  FTimeStart = FTimeEnd = NoTime;
}

// ---------------------------------------------------------------------------------------------
// Navigation

void TLayoutSchedule::Navigate(int32_t Step) {
  const TScheduleOption* o = GetOption();
  if (!o) return;
  const int32_t cycle = std::max(1, o->GetCycle());
  const int32_t term = std::max(1, o->GetTerm());
  auto to = [this](const RDate& Date) { Select(Date, NoTime, flLastLane, saAny, fiNone, rmKeepLine); };
  auto page = [&](int32_t Sign) {
    if (o->GetMultiYear()) return IncDateEx(FDate, 0, 0, Sign * cycle);
    if (o->GetMonthReset()) return IncDateEx(FDate, 0, Sign, 0);
    if (o->GetIsMonthly()) return IncDateEx(FDate, 0, Sign * term, 0);
    if (o->GetIsWeekly()) return IncDateEx(FDate, 0, 0, Sign * 7 * term);
    return IncDateEx(FDate, 0, 0, Sign * std::max(1, o->GetBlockCount()));
  };
  const bool plainPage = !o->GetMultiYear() && !o->GetMonthReset() && !o->GetIsMonthly() && !o->GetIsWeekly();
  const bool vertical = o->GetVertical();
  switch (Step) {
    case snToday:
      if (o->GetMultiYear())
        Select(TodayDate, NoTime, -1, saAny, fiNone, term - 2);
      else
        to(TodayDate);
      break;
    case snPrevPage: to(page(-1)); break;
    case snNextPage:
      if (plainPage)
        Select(page(1), NoTime, 0, saAny, 0, 0);
      else
        to(page(1));
      break;
    case snPrevDay: to(IncDateEx(FDate, 0, 0, -1)); break;
    case snPrevWeek: to(IncDateEx(FDate, 0, 0, -7)); break;
    case snPrevMonth: to(IncDateEx(FDate, 0, -1, 0)); break;
    case snPrevYear: to(IncDateEx(FDate, -1, 0, 0)); break;
    case snPrevTenYears: to(IncDateEx(FDate, -10, 0, 0)); break;
    case snNextDay: to(IncDateEx(FDate, 0, 0, 1)); break;
    case snNextWeek: to(IncDateEx(FDate, 0, 0, 7)); break;
    case snNextMonth: to(IncDateEx(FDate, 0, 1, 0)); break;
    case snNextYear: to(IncDateEx(FDate, 1, 0, 0)); break;
    case snNextTenYears: to(IncDateEx(FDate, 10, 0, 0)); break;
    case snLeft:
      if (vertical)
        Select(IncDateEx(FDate, 0, 0, -1), NoTime, FLane, saSmallest, fiFirst, rmKeepLine);
      else if (cycle == 31)
        Select(IncDateEx(FDate, 0, -1, 0), NoTime, FLane, saSmallest, fiFirst, rmKeepLine);
      else if (o->GetArrowAreaVisible() && FArea == tkList && FTable.FindEntry(FDate, FLane, tkBar, fiFirst))
        Select(FDate, NoTime, FLane, tkBar, fiLast, rmKeepLine);
      else
        Select(IncDateEx(FDate, 0, 0, -cycle), NoTime, FLane, saLargest, fiFirst, rmKeepLine);
      break;
    case snRight:
      if (vertical)
        Select(IncDateEx(FDate, 0, 0, 1), NoTime, FLane, saSmallest, fiFirst, rmKeepLine);
      else if (cycle == 31)
        Select(IncDateEx(FDate, 0, 1, 0), NoTime, FLane, saSmallest, fiFirst, rmKeepLine);
      else if (o->GetArrowAreaVisible() && FArea == tkBar && FTable.FindEntry(FDate, FLane, tkList, fiFirst))
        Select(FDate, NoTime, FLane, tkList, fiFirst, rmKeepLine);
      else
        Select(IncDateEx(FDate, 0, 0, cycle), NoTime, FLane, saSmallest, fiFirst, rmKeepLine);
      break;
    case snUp:
    case snDown: {
      const bool up = Step == snUp;
      const bool onDay = FSelectedTableItem && FSelectedTableItem->FDate == FDate;
      if (TTableItem* next = onDay ? FSelectedTableItem->Neighbour(up ? 1 : 2) : nullptr) {
        Select(FDate, NoTime, next->FLane, next->FKind, next->RankInLane(), rmKeepLine);
      } else if (vertical && o->GetMultiYear()) {
        const RDate date{FDate.Year + (up ? -1 : 1), FDate.Month, FDate.Day};
        if (CheckDate(date) == TDateCheck::ckValid) to(date);
      } else if (vertical && cycle == 31) {
        Select(IncDateEx(FDate, 0, up ? -1 : 1, 0), NoTime, flLastLane, saSmallest, fiLast, rmKeepLine);
      } else {
        const int32_t days = vertical ? cycle : 1;
        if (up)
          Select(IncDateEx(FDate, 0, 0, -days), NoTime, flLastLane, saLargest, fiLast, rmKeepLine);
        else
          Select(IncDateEx(FDate, 0, 0, days), NoTime, flFirstLane, saSmallest, fiFirst, rmKeepLine);
      }
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Undo, the day tables and the active part

void TLayoutSchedule::Undo() {
  if (DataListUndo && DataListUndo->CanUndo()) StepHistory(true);
}

void TLayoutSchedule::Redo() {
  if (DataListUndo && DataListUndo->CanRedo()) StepHistory(false);
}

void TLayoutSchedule::StepHistory(bool Back) {
  EraseCursor();
  EraseTimeRange();
  if (Back)
    DataListUndo->Undo();
  else
    DataListUndo->Redo();
  int32_t first, last;
  ShownYears(first, last);
  if (OnYearsChange) OnYearsChange(first, last, true);
  // The item selected before stays selected where the table still draws it.
  FindSelectedEntry();
  if (TakesCommands() && OnItemSelect) OnItemSelect(this, GetSelectedItem());
}

void TLayoutSchedule::DropEntries() {
  // The analysis may free the pressed piece now: a drag goes on without it, and its previews go.
  if (FDragMode != 0) ReleasePreviews();
  FDownHit.Piece = nullptr;
  FDownHit.TableItem = nullptr;
  FSelectedTableItem = nullptr;
  FSelectedPiece = nullptr;
  DropHint();
  FPositionInfos->Clear();
}

TScheduleItem* TLayoutSchedule::PressedItem() const { return ItemIsOpen(FDownHit.Item) ? FDownHit.Item : nullptr; }

bool TLayoutSchedule::ItemIsOpen(const TScheduleItem* Item) const {
  return FTable.FAnalyze && FTable.FAnalyze->Books()->HoldsItem(Item);
}

void TLayoutSchedule::FindSelectedEntry() {
  if (!TakesCommands()) return;
  // The tables were filled anew: the selected item stays selected where the table still draws it,
  // and the mark is painted from the new rows; drawn nowhere, nothing is selected.
  TScheduleItem* item = GetSelectedItem();
  FSelectedTableItem = DrawnEntry(item);
  FSelectedPiece = FSelectedTableItem ? FSelectedTableItem->FPiece : nullptr;
  NumberMarkedEntry();
  if (item && !FSelectedTableItem && !FSelection->Holds(item)) MarkEntry(nullptr);
}

void TLayoutSchedule::NumberMarkedEntry() {
  // The rows of a day are numbered anew by every fill (another program's line read in above the
  // marked one moves it down): a press compares its row's number with these, so they are the
  // marked entry's as it stands now, and none when it stands on another day or nowhere.
  const TTableItem* entry = FSelectedTableItem;
  if (entry && entry->FDate == FDate) {
    FLane = entry->FLane;
    FArea = static_cast<uint8_t>(entry->FKind);
    FIndex = entry->RankInLane();
  } else {
    FIndex = fiNone;
  }
}

void TLayoutSchedule::ClearTables() {
  DropEntries();
  FTable.ClearAll();
}

void TLayoutSchedule::RemoveBookEntries(int32_t FileNo) {
  DropEntries();
  if (FDownHit.Item && (!ItemIsOpen(FDownHit.Item) || FDownHit.Item->GetFileNo() == FileNo)) FDownHit.Item = nullptr;
  // The book's items are freed now: its selected one is no longer selected.
  if (TScheduleItem* item = GetSelectedItem(); item && item->GetFileNo() == FileNo) MarkEntry(nullptr);
  FTable.RemoveBook(FileNo);
}

void TLayoutSchedule::RemoveItemEntries(TScheduleItem* Item, bool Leaving) {
  DropEntries();
  if (Item == FDownHit.Item) FDownHit.Item = nullptr;
  // Changed, the item comes back in the refill of the same item and stays selected; leaving, it
  // is let go of while it is still there.
  if (Leaving && Item && Item == GetSelectedItem()) MarkEntry(nullptr);
  FTable.RemoveItem(Item);
}

void TLayoutSchedule::RebuildTables() {
  DropEntries();
  FTable.Rebuild();
  FPositionsStale = true;
  FindSelectedEntry();
}

void TLayoutSchedule::FillTables(int32_t FileNo, TScheduleItem* Item) {
  FTable.Fill(FileNo, Item);
  FPositionsStale = true;
  FindSelectedEntry();
}

void TLayoutSchedule::ActiveLayoutChanged(int32_t OldIndex, int32_t NewIndex) {
  if (OldIndex != GetIndex()) return;
  // A press on a part of another kind (a date text, a calendar, a clock) leaves the table the one
  // the commands act on: it keeps its date, its marked item and its overlays, so that an add or a
  // step from there lands on the page's day and acts on the row the person sees marked.
  const TLayoutList* list = OwnerList();
  const TLayout* now = list && NewIndex >= 0 && NewIndex < list->GetCount() ? list->Layouts(NewIndex) : nullptr;
  if (now && !dynamic_cast<const TLayoutSchedule*>(now)) return;
  // Its mark goes with the selection.
  if (TakesCommands()) MarkEntry(nullptr);
  FSelectedTableItem = nullptr;
  FSelectedPiece = nullptr;
  FDate = NoDate;
  FLane = -1;
  FArea = 0;
  FIndex = -1;
  EraseCursor();
  EraseTimeRange();
}
