// The schedule table part and drag and drop: a run of dates or a time range selected by dragging,
// an item's date moved, copied or deleted by dragging it to another day, lane or off the table, a
// span's first or last day and an entry's start or end time moved by their grips, and add
// templates dropped from a list box, each with a preview in the day tables. Every drag ends with
// its preview pieces out of the tables and freed, and the tables as a rebuild leaves them.
#include <algorithm>
#include <climits>

#include "styleview/layout/Balloons.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/layout/LayoutViews.h"
#include "platform/controls/ListBoxes.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "foundation/model/TimeSetLists.h"

namespace {

// A start or end grip has to stay more than this far from the other end of the entry;
// PreviewOneDay compares strictly, so exactly 15 minutes is refused.
constexpr RTime QuarterHour{0, 15};

// A piece drawn as a day of a bar (a continuous span of days).
bool IsRunPiece(const TSchedulePiece* Piece) { return Piece && Piece->DayKind() != 0 && !Piece->FIsNotice; }

// Compares just what decides where a preview goes. Mouse moves within the same day, lane and time
// step count as no change, which spares DragItemOver from building the preview again.
bool DiffersFrom(const RScheduleHitInfo& A, const RScheduleHitInfo& B) {
  return A.Area != B.Area || !(A.Date == B.Date) || A.Lane != B.Lane || !(A.Time == B.Time);
}

// The first and last day of the run a piece belongs to, and its length.
void RunOf(const TSchedulePiece* Piece, RDate& First, RDate& Last, int32_t& Length) {
  // A piece without a run range counts as a run of one day, its own date, with length 1.
  First = Last = Piece->FDate;
  if (const std::optional<TDateRange> r = Piece->RunRange()) {
    First = r->StartDate;
    Last = r->EndDate;
    if (DateToMJD(First) > DateToMJD(Last)) std::swap(First, Last);
  }
  // Both ends count: a run from the 3rd to the 5th has length 3.
  Length = DateToMJD(Last) - DateToMJD(First) + 1;
}

// The template selected in a list box of add templates.
TScheduleItem* SelectedTemplate(TObject* Source) {
  // Gives null for a source that is no list box, for no selection and for a row whose object is no
  // schedule item; callers test for it.
  auto* list = dynamic_cast<TCustomListBox*>(Source);
  if (!list) return nullptr;
  const int32_t i = list->GetItemIndex();
  if (i < 0 || i >= list->GetCount()) return nullptr;
  return dynamic_cast<TScheduleItem*>(list->Items()->GetObject(i));
}

// A copy of the item's first time set; null without times.
TOwned<TTimeSet> FirstTimeSet(const TScheduleItem* Item) {
  // The caller owns the copy, so DropItem can hand it to DragDate without pointing into the times
  // of the item being changed.
  if (!Item->Time() || Item->Time()->GetCount() == 0) return nullptr;
  TOwned<TTimeSet> copy = MakeOwned<TTimeSet>();
  copy->Assign(Item->Time()->GetItem(0));
  return copy;
}

}  // namespace

// The pointers are borrowed from FDragPiece and FDragPieces and hold until the next step or
// ClearDrag frees those pieces.
std::vector<const TSchedulePiece*> TLayoutSchedule::DragPreviews() const {
  std::vector<const TSchedulePiece*> out;
  if (FDragPiece) out.push_back(FDragPiece.get());
  for (const auto& p : FDragPieces) out.push_back(p.get());
  return out;
}

void TLayoutSchedule::PaintOverlays() {
  if (!FCanvas || FSelfInvalidating || DragActive() || Printing()) return;
  PaintCursor();
  PaintTimeRange();
}

// A negative lane stands for the whole day. NoDate and an empty rectangle, such as a day without a
// place in the block, invalidate nothing.
void TLayoutSchedule::InvalidateLane(const RDate& Date, int32_t Lane) {
  TLayoutList* list = OwnerList();
  if (!list || Date == NoDate) return;
  const TRect r = Lane < 0 ? FBlock.GetDateRect(Date) : FBlock.GetLaneRect(Date, Lane);
  if (r.Right > r.Left && r.Bottom > r.Top) list->InvalidateRects({r}, FRect);
}

// Has to follow a change of FTable, because HitTest reads entry pointers out of the positions.
// Without a canvas nothing can be measured, so the list is emptied and a hit test finds no entry.
void TLayoutSchedule::RemeasureAfterTableChange() {
  // The positions point into the entries: they are measured again before the next hit test.
  if (FCanvas)
    UpdatePositions();
  else
    FPositionInfos->Clear();
}

// ---------------------------------------------------------------------------------------------
// Start and end

void TLayoutSchedule::StartDrag(TMouseButton /*Button*/, TShiftState Shift, TPoint /*Point*/) {
  FDragMode = 0;
  // Whatever an earlier drag left in the tables goes before the new drag records its state.
  ClearDrag();
  FDragHit = FDownHit;
  // Starting from the press makes a DragOver at the unchanged place do nothing.
  FLastDragHit = FDownHit;
  FDragShift = Shift;
  FDragTimeLength = ZeroTime;
  const TSchedulePiece* piece = FDownHit.Piece;
  // A piece without an item cannot be dragged and falls through to the selection modes. The range
  // test relies on the declared order of the position kinds from pkBarBody to pkEndTime.
  const bool item = piece && piece->FItem && FDownHit.PositionKind >= pkBarBody && FDownHit.PositionKind <= pkEndTime;
  if (item) {
    // Mode 3 moves the whole entry, 5 and 6 move the first and last day of a span, 7 and 8 the
    // start and end time. Mode 4, a template from a list box, is set in DragOver instead.
    switch (FDownHit.PositionKind) {
      case pkBarStart: FDragMode = 5; break;
      case pkBarFinish: FDragMode = 6; break;
      case pkStartTime: FDragMode = 7; break;
      case pkEndTime: FDragMode = 8; break;
      default: FDragMode = 3; break;
    }
  } else {
    // Mode 1 selects a run of dates and mode 2 a time range, depending on whether the press fell
    // on a time.
    FDragMode = IsNoTime(FDownHit.Time) ? 1 : 2;
  }
  // Set first, so that the repaints of the erasing leave the overlays off.
  EraseCursor();
  if (item) EraseTimeRange();
}

void TLayoutSchedule::EndDrag(TObject* /*Target*/, TPoint /*Point*/, bool /*Accepted*/) {
  // Read before the mode is reset, since the balloon belongs to mode 2 alone. DragDrop leaves
  // modes 1 and 2 set, so they end here.
  const bool timeRange = FDragMode == 2;
  FDragMode = 0;
  ClearDrag();
  FDragHit.Time = NoTime;
  FDragTimeLength = ZeroTime;
  FDragFromList = false;
  if (timeRange) CloseBalloon();
}

// The table entries hold plain pointers to the pieces, so each piece leaves the table before the
// vector frees it. The lane is invalidated first, while the entry can still be read.
void TLayoutSchedule::FreeSpanPreviews() {
  for (auto& piece : FDragPieces) {
    if (const TTableItem* entry = FTable.FindByPiece(piece.get())) {
      InvalidateLane(entry->FDate, entry->FLane);
      FTable.RemovePiece(piece.get());
      FDragTablesChanged = true;
    }
  }
  FDragPieces.clear();
}

void TLayoutSchedule::FreeOnePreview() {
  if (!FDragPiece) return;
  if (const TTableItem* entry = FTable.FindByPiece(FDragPiece.get())) {
    InvalidateLane(entry->FDate, entry->FLane);
    FTable.RemovePiece(FDragPiece.get());
    // Tells ClearDrag that a rebuild is due even though the preview itself is already gone.
    FDragTablesChanged = true;
  }
  FDragPiece.reset();
}

void TLayoutSchedule::ReleasePreviews() {
  FreeOnePreview();
  FreeSpanPreviews();
}

void TLayoutSchedule::ClearDrag() {
  ReleasePreviews();
  // Read after ReleasePreviews, which can set FDragTablesChanged itself. Both flags are reset
  // before the rebuild, so a second call with nothing new returns early; DragDrop and EndDrag rely
  // on that.
  const bool rebuild = FDragTablesChanged || FDragLifted;
  FDragTablesChanged = false;
  FDragLifted = false;
  if (!rebuild) return;
  // The lifted entries come back and the fillers of the preview go: the tables as a rebuild.
  RebuildTables();
  RemeasureAfterTableChange();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Over

void TLayoutSchedule::DragOver(TObject* Source, TDragState State, bool& Accept, TCursor& DragCursor, TPoint Point) {
  auto* view = dynamic_cast<TLayoutView*>(Source);
  auto* listBox = dynamic_cast<TCustomListBox*>(Source);
  if (!view && !listBox) {
    Accept = false;
    return;
  }
  // Accepted unless DragItemOver takes it back for a place the item cannot go.
  Accept = true;
  if (listBox && State == dsDragLeave) {
    // A template taken off the page takes its preview along.
    FDragMode = 0;
    ClearDrag();
    return;
  }
  // The first move of a template over the page sets up the state that StartDrag sets for a drag
  // within the table. The empty FDownHit means there is no pressed piece, which the preview code
  // has to allow for in mode 4.
  if (listBox && FDragMode != 4) {
    ClearDrag();
    FDownHit = RScheduleHitInfo{};
    FLastDragHit = RScheduleHitInfo{};
    FDragShift = TShiftState();
    FDragTimeLength = ZeroTime;
    FDragMode = 4;
  }
  FDragHit = HitTest(Point);
  FDragFromList = !view;
  // Over this area the preview and FLastDragHit stay as the last step left them.
  if (FDragHit.Area == htCell) return;
  switch (FDragMode) {
    case 1:
      // The time is left out of the comparison, since a run of dates does not depend on it.
      if (FDragHit.Date == FLastDragHit.Date && FDragHit.Lane == FLastDragHit.Lane) return;
      // The run goes from the pressed day to the day under the pointer and stays in the pressed
      // lane, even when the pointer is over another one.
      if (!(FDragHit.Date == NoDate) && !(FDownHit.Date == NoDate))
        SelectDateRange(FDownHit.Date, FDragHit.Date, FDownHit.Lane);
      FLastDragHit = FDragHit;
      return;
    case 2:
      if (FDragHit.Date == FLastDragHit.Date && FDragHit.Lane == FLastDragHit.Lane && FDragHit.Time == FLastDragHit.Time)
        return;
      if (!IsNoTime(FDragHit.Time) && !IsNoTime(FDownHit.Time)) {
        SetTimeRange(FDownHit.Time, FDragHit.Time);
        // Shows the range as SetTimeRange stored it, not the two raw hit times.
        ShowTimeBalloon(Point, FTimeStart, FTimeEnd);
      }
      FLastDragHit = FDragHit;
      return;
    case 0: return;
    default: DragItemOver(Source, Accept, DragCursor); return;
  }
}

void TLayoutSchedule::DragItemOver(TObject* Source, bool& Accept, TCursor& DragCursor) {
  // Set before the early return, so that the cursor is right on a call that changes nothing else.
  DragCursor = FDragMode == 3 && FDragHit.Area == htNone ? crTrash : crDrag;
  if (!DiffersFrom(FDragHit, FLastDragHit)) return;
  const TScheduleAnalyze* analyze = GetAnalyze();
  const int32_t books = analyze ? analyze->Books()->Count() : 0;
  const TSchedulePiece* pressed = FDownHit.Piece;
  // A lane without a book behind it refuses the item. FLastDragHit is not moved on here, so the
  // next move over the same place still differs and is refused again.
  if (FDragMode != 4 && (!pressed || FDragHit.Lane >= books)) {
    Accept = false;
    return;
  }
  const TScheduleOption* o = GetOption();
  const bool overTime = FDragHit.Area == htTimeArea;
  const bool span = FDragMode != 4 && IsRunPiece(pressed) && o->GetArrowAreaVisible();
  // A time grip works over the time area alone; elsewhere the preview keeps its last time.
  if ((FDragMode == 7 || FDragMode == 8) && !overTime) return;
  if (overTime && span) {
    Accept = false;
    return;
  }
  // Shift counts as it was when the drag started, not as it is now.
  FDragCommand = FDragHit.Area == htNone ? dcDelete : (FDragShift.Contains(ssShift) ? dcCopy : dcMove);
  if (span)
    PreviewSpan();
  else
    PreviewOneDay(Source);
}

void TLayoutSchedule::PreviewOneDay(TObject* Source) {
  const TScheduleOption* o = GetOption();
  TSchedulePiece* pressed = FDownHit.Piece;
  // The preview is made on the first step and then moved by the later ones. It is made again after
  // the pointer has been off the table, where it is freed.
  if (FDragCommand != dcDelete && !FDragPiece) {
    if (FDragMode == 4) {
      TScheduleItem* preset = SelectedTemplate(Source);
      if (!preset) return;
      FDragPiece = MakeOwned<TSchedulePiece>();
      FDragPiece->FItem = preset;
      FDragPiece->FTitle = preset->Caption();
    } else {
      FDragPiece = MakeOwned<TSchedulePiece>();
      FDragPiece->Assign(pressed);
      // The preview stands alone: no links into the analysis' pieces.
      FDragPiece->FFirstPiece = nullptr;
      FDragPiece->FNextPiece = nullptr;
      FDragPiece->FPrevPiece = nullptr;
      // A move takes the original entry off its day, while a copy leaves it standing. The
      // selection is dropped first because it may point to the entry being removed.
      if (FDragCommand != dcCopy) {
        if (const TTableItem* entry = FTable.FindByPiece(pressed)) {
          InvalidateLane(entry->FDate, entry->FLane);
          FSelectedTableItem = nullptr;
          FSelectedPiece = nullptr;
          FTable.RemovePiece(pressed);
          FDragLifted = true;
        }
      }
    }
  }
  if (FDragCommand == dcDelete) {
    if (FDragPiece) {
      FreeOnePreview();
      RemeasureAfterTableChange();
    }
    return;
  }
  TSchedulePiece* preview = FDragPiece.get();
  if (!preview) return;
  const TTableItem* old = FTable.FindByPiece(preview);
  // The old place is noted before PlacePiece moves the preview, so that its lane can be repainted
  // below.
  const RDate oldDate = old ? old->FDate : NoDate;
  const int32_t oldLane = old ? old->FLane : -1;
  int32_t lane = FDragHit.Lane;
  // Where the point gives no lane, the item goes to the lane of its own book, or the last lane if
  // the book number is higher; a template goes to lane 0.
  if (lane < 0)
    lane = pressed && pressed->FItem ? std::clamp(pressed->FItem->GetFileNo(), 0, FBlock.LaneCount() - 1) : 0;
  int32_t kind = tkList;
  if (FDragHit.Area == htTimeArea && !IsNoTime(FDragHit.Time)) {
    const RTime target = FDragHit.Time;
    if (!preview->TimeSet()) {
      TOwned<TTimeSet> time = MakeOwned<TTimeSet>();
      time->StartTimeParts()->SetTime(target);
      preview->SetTimeSet(time.get());
    }
    TTimeSet* time = preview->OwnTimeSet();
    const RTime first{o->GetTimeScaleStartHour(), 0};
    const RTime last{o->GetTimeScaleEndHour(), 0};
    if (FDragMode == 7) {
      if (time->EndTimeParts()) {
        const RTime end = preview->EndTime();
        // With an end of 10:00 a start of 09:30 is taken and 09:45 is not. The end is read first
        // and written back before the start changes, so that it stays at its clock time.
        if (CompareTimes(target, TimeDiff(QuarterHour, end)) < 0 && CompareTimes(target, first) >= 0) {
          preview->SetEndTime(end);
          preview->SetStartTime(target);
        }
      }
    } else if (FDragMode == 8) {
      if (time->EndTimeParts()) {
        const RTime start = preview->StartTime();
        // With a start of 09:00 an end of 09:15 is refused and 09:30 is taken, up to the end of
        // the time scale.
        if (CompareTimes(target, AddTime(start, QuarterHour)) > 0 && CompareTimes(target, last) <= 0)
          preview->SetEndTime(target);
      }
    } else {
      // The entry keeps its place under the pointer: one starting at 09:30, pressed at 10:15 and
      // dragged to 14:00, starts at 13:15. Coming in from outside the time area, the start goes to
      // the pointer itself.
      const RTime start = FLastDragHit.Area == htTimeArea ? AddTime(target, FDownHit.TimeOffset) : target;
      if (CompareTimes(start, first) >= 0) {
        time->DragTime(start);
        // Restores the length after the times were dropped over the list: 1:30 placed at 13:00
        // ends at 14:30. A relative end holds the length itself, 1:30.
        if (!(FDragTimeLength == ZeroTime)) {
          TTimeParts* end = time->CreateEndTimeParts();
          end->SetTime(end->IsRelative() ? FDragTimeLength : AddTime(start, FDragTimeLength));
        }
      }
    }
    kind = tkTime;
  } else if (o->GetTimeAreaVisible()) {
    // With a time area on show, a place outside it stands for an entry without times. Without one
    // the times are kept, as nothing there could give them back.
    preview->SetTimeSet(nullptr);
  }
  if (TTableItem* entry = FTable.PlacePiece(preview, FDragHit.Date, lane, kind)) {
    FDragTablesChanged = true;
    if (TTableList* list = entry->TableList()) list->Sort();
  }
  // Remembered for a later step that finds the preview without times.
  if (kind == tkTime) FDragTimeLength = preview->TimeSet() ? preview->TimeSet()->TimeRange() : ZeroTime;
  if (!(oldDate == FDragHit.Date) || oldLane != lane) InvalidateLane(oldDate, oldLane);
  InvalidateLane(FDragHit.Date, lane);
  RemeasureAfterTableChange();
  FLastDragHit = FDragHit;
}

void TLayoutSchedule::LiftSpan() {
  TSchedulePiece* pressed = FDownHit.Piece;
  TSchedulePiece* piece = pressed->FFirstPiece ? pressed->FFirstPiece : pressed;
  // The walk starts at the first day and follows the links. The guard of one step more than the
  // day count ends it even if the chain runs in a circle.
  for (int32_t guard = std::max(1, pressed->FDayCount) + 1; piece && guard > 0; --guard) {
    if (TTableItem* entry = FTable.FindByPiece(piece)) {
      TTableList* list = entry->TableList();
      // A bar of the same lane further down the day's list would move up if this entry were
      // removed; only without one can the entry go.
      bool lastRow = true;
      for (int32_t i = entry->GetIndex() + 1; list && i < list->GetCount(); ++i) {
        const TTableItem* e = list->GetItem(i);
        if (e->FKind == tkBar && e->FLane == entry->FLane) lastRow = false;
      }
      InvalidateLane(entry->FDate, entry->FLane);
      if (lastRow) {
        FTable.RemovePiece(piece);
      } else {
        // An empty arrow entry holds the row, so that the bars below stay where they are.
        entry->FPiece = nullptr;
        entry->FIcons.clear();
        entry->FViewInfo = nullptr;
      }
    }
    if (piece->FNextPiece == piece || (pressed->FFirstPiece && piece->FNextPiece == pressed->FFirstPiece)) break;
    piece = piece->FNextPiece;
  }
  FSelectedTableItem = nullptr;
  FSelectedPiece = nullptr;
  // Keeps PreviewSpan from lifting a second time and makes ClearDrag bring the entries back.
  FDragLifted = true;
}

void TLayoutSchedule::PreviewSpan() {
  TSchedulePiece* pressed = FDownHit.Piece;
  if (FDragCommand != dcCopy && !FDragLifted) LiftSpan();
  if (FDragCommand == dcDelete) {
    // Off the table a moved span disappears, while a span dragged by a grip keeps its last
    // preview, since DropItem changes nothing there.
    if (FDragMode == 3) FreeSpanPreviews();
    RemeasureAfterTableChange();
    FLastDragHit = FDragHit;
    return;
  }
  RDate oldFirst, oldLast;
  int32_t length;
  RunOf(pressed, oldFirst, oldLast, length);
  const RDate target = FDragHit.Date;
  RDate first = oldFirst, last = oldLast;
  if (FDragMode == 3) {
    // The pressed day lands on the target. For the 8th to the 10th pressed on the 9th, day 2, a
    // target of the 20th gives the 19th to the 21st.
    first = IncDateEx(target, 0, 0, -(pressed->DayNo() - 1));
    last = IncDateEx(first, 0, 0, length - 1);
  } else if (FDragMode == 5 && !(target == oldLast)) {
    first = target;
  } else if (FDragMode == 6 && !(target == oldFirst)) {
    last = target;
  }
  // A grip pulled past the other end turns the run round: with the 8th to the 10th, the first day
  // dragged to the 12th gives the 10th to the 12th.
  if (DateToMJD(first) > DateToMJD(last)) std::swap(first, last);
  FreeSpanPreviews();
  int32_t lane = FDragHit.Lane;
  if (lane < 0) lane = std::clamp(pressed->FItem->GetFileNo(), 0, FBlock.LaneCount() - 1);
  const int32_t days = DateToMJD(last) - DateToMJD(first) + 1;
  TDateRange range;
  range.StartDate = first;
  range.EndDate = last;
  std::vector<TTableItem*> entries;
  int32_t topRow = 0;
  RDate date = first;
  for (int32_t n = 0; n < days; ++n, date = IncDateEx(date, 0, 0, 1)) {
    TOwned<TSchedulePiece> piece = MakeOwned<TSchedulePiece>();
    piece->Assign(pressed);
    piece->FDate = date;
    piece->FDayNo = n + 1;
    piece->FDayCount = days;
    piece->FIsSingle = false;
    piece->SetRunRange(&range);
    // The links join the previews among themselves and replace those copied from the pressed
    // piece, which lead into the analysis.
    piece->FFirstPiece = FDragPieces.empty() ? piece.get() : FDragPieces.front().get();
    piece->FPrevPiece = FDragPieces.empty() ? nullptr : FDragPieces.back().get();
    piece->FNextPiece = nullptr;
    if (!FDragPieces.empty()) FDragPieces.back()->FNextPiece = piece.get();
    // A day outside the tables gets no entry, but its piece is still kept below: DropItem takes
    // the first day and length of the span from FDragPieces.
    if (TTableList* list = FTable.GetDayList(date)) {
      TTableItem* entry = list->AddEntry();
      entry->FDate = date;
      entry->FPiece = piece.get();
      entry->FLane = lane;
      entry->FKind = tkBar;
      FTable.SetEntryView(entry);
      entry->FOrder = INT32_MAX;
      list->Sort();
      entries.push_back(entry);
      topRow = std::max(topRow, entry->RankInLane());
    }
    FDragPieces.push_back(std::move(piece));
  }
  // The whole span stands on the lowest row any of its days needs.
  for (TTableItem* entry : entries) {
    TTableList* list = entry->TableList();
    // With ranks 0, 2 and 1 the days get 2, 0 and 1 fillers. The number is worked out once, before
    // the fillers change the rank, while the index is read again for each insertion.
    for (int32_t n = topRow - entry->RankInLane(); n > 0; --n) list->InsertFiller(entry->FDate, lane, entry->GetIndex());
    list->NumberBars();
    InvalidateLane(entry->FDate, lane);
  }
  FDragTablesChanged = true;
  RemeasureAfterTableChange();
  FLastDragHit = FDragHit;
}

// ---------------------------------------------------------------------------------------------
// Drop

void TLayoutSchedule::DragDrop(TObject* Source, TPoint /*Point*/) {
  if (FDragMode == 2) {
    CloseBalloon();
    return;
  }
  // Modes 1 and 2 made their selection during DragOver, so the drop has nothing to change.
  if (FDragMode < 3) return;
  if (FDragMode == 4)
    DropTemplate(Source);
  else
    DropItem();
  // The mode is reset before the last paint, since PaintOverlays draws nothing during a drag.
  // ClearDrag also covers the early returns of DropItem, which leave the previews in place.
  FDragMode = 0;
  ClearDrag();
  FDragFromList = false;
  UpdatePositions();
  PaintOverlays();
}

void TLayoutSchedule::DropTemplate(TObject* Source) {
  if (!FDragPiece) return;
  // Taken before ClearDrag frees the preview that holds it.
  const RDate date = FDragPiece->FDate;
  TScheduleItem* preset = SelectedTemplate(Source);
  ClearDrag();
  SetDate(date);
  if (preset) AddItem(preset, -1, false, "", "", "");
}

void TLayoutSchedule::DropItem() {
  TSchedulePiece* pressed = FDownHit.Piece;
  TScheduleItem* item = pressed ? pressed->FItem : nullptr;
  if (!item) return;
  // A drop is one step however many changes it makes (another book, other dates).
  TUndoGroup drop;
  const TScheduleOption* o = GetOption();
  int32_t firstYear, lastYear;
  // The years on show before the change, which OnYearsChange gets afterwards.
  ShownYears(firstYear, lastYear);

  // Only an item dragged off the table (under the trash cursor) loses a date; a span's end let go
  // there changes nothing.
  if (FDragCommand == dcDelete && FDragMode != 3) return;
  // An item with this one date goes to the trash as a whole; with more dates, DragDate below takes
  // away just the dragged ones. The holiday flag is read before TrashItem, after which the item is
  // not touched.
  if (FDragCommand == dcDelete && item->Date()->GetCount() == 1) {
    const bool holiday = item->PHoliday();
    ClearDrag();
    TrashItem(item);
    if (holiday && OnYearsChange) OnYearsChange(firstYear, lastYear, true);
    return;
  }
  // The item keeps its book unless it is dropped into another book's lane.
  const int32_t lanes = FBlock.LaneCount();
  const int32_t ownLane = std::clamp(item->GetFileNo(), 0, lanes - 1);
  int32_t targetLane = FDragHit.Lane >= 0 ? FDragHit.Lane : ownLane;
  int32_t book = item->GetFileNo();
  // Lanes are compared, not book numbers: an item of book 5 in a table of 3 lanes stands in lane 2
  // and keeps book 5 when dropped there.
  if (o->GetGroupDivideCount() >= 2 && FDragCommand != dcDelete && targetLane != ownLane) book = targetLane;
  // These checks show the warning themselves, and the second is skipped once the first has failed,
  // so there is one message at the most.
  if (IsItemReadOnly(item) || (book != item->GetFileNo() && IsBookReadOnly(book))) return;

  // Everything the change needs is taken before the previews go.
  const bool run = IsRunPiece(pressed);
  const bool spanPreview = run && o->GetArrowAreaVisible();
  const RDate pressDate = FDownHit.Date;
  RDate oldFirst, oldLast;
  int32_t oldLength;
  RunOf(pressed, oldFirst, oldLast, oldLength);
  const int32_t dayNo = pressed->DayNo();
  const bool onePreview = FDragPiece != nullptr;
  const RDate previewDate = onePreview ? FDragPiece->FDate : NoDate;
  TOwned<TTimeSet> previewTime;
  if (onePreview && FDragPiece->TimeSet()) {
    previewTime = MakeOwned<TTimeSet>();
    previewTime->Assign(FDragPiece->TimeSet());
  }
  const bool spanPreviews = !FDragPieces.empty();
  const RDate spanFirst = spanPreviews ? FDragPieces.front()->FDate : NoDate;
  const int32_t spanLength = static_cast<int32_t>(FDragPieces.size());
  const TDragCommand command = FDragCommand;
  const RDate target = FDragHit.Date;
  // Frees the previews and rebuilds the tables; the code below works from the local copies and no
  // longer reads the pressed piece.
  ClearDrag();

  auto moveToBook = [&] {
    if (book != item->GetFileNo()) item->SetFileNo(book);
  };
  // Single days, and spans while the arrow area is hidden, were previewed as one piece.
  if (!spanPreview) {
    if (onePreview) {
      moveToBook();
      if (run) {
        // The whole span moves so that the pressed day lands on the drop.
        const RDate first = IncDateEx(previewDate, 0, 0, -(dayNo - 1));
        item->DragDate(first, oldFirst, oldLength, oldLength, previewTime.get(), command);
      } else {
        item->DragDate(previewDate, pressDate, 1, 1, previewTime.get(), command);
      }
      int32_t area = o->GetTimeAreaVisible() && previewTime ? tkTime : tkList;
      int32_t index = fiNone;
      // Looked up after the change, as the rank depends on the other entries of the day. The
      // values above stand in when the item has no entry there.
      if (const TTableItem* entry = FTable.FindByItem(previewDate, item)) {
        area = entry->FKind;
        index = entry->RankInLane();
      }
      Invalidate();
      Select(previewDate, NoTime, targetLane, area, index, rmKeepLine);
    } else if (command == dcDelete) {
      if (run)
        item->DragDate(oldFirst, oldFirst, oldLength, oldLength, nullptr, dcDelete);
      else
        item->DragDate(pressDate, pressDate, 1, 1, nullptr, dcDelete);
      Invalidate();
    }
    return;
  }
  if (spanPreviews) {
    moveToBook();
    // The span keeps its times.
    TOwned<TTimeSet> own = FirstTimeSet(item);
    // First day and length may both differ: the 8th to the 10th pulled by its first day to the 6th
    // goes from 3 days to 5.
    item->DragDate(spanFirst, oldFirst, spanLength, oldLength, own.get(), command);
  } else if (command == dcDelete) {
    item->DragDate(oldFirst, oldFirst, oldLength, oldLength, nullptr, dcDelete);
  }
  if (OnYearsChange) OnYearsChange(firstYear, lastYear, true);
  // A span deleted off the table has no target day, so the current date stays.
  if (!(target == NoDate)) FDate = target;
  FLane = targetLane;
  FIndex = -1;
  Invalidate();
}
