// The schedule table part and the mouse: what lies under a point, the press and release, clicks
// and double clicks, the text hints of the marks and entries and the previews of an entry and of
// a day.
#include <algorithm>

#include "styleview/layout/Balloons.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Dialogs.h"
#include "foundation/model/Files.h"
#include "platform/controls/Hints.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/table/ScheduleDraws.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "platform/system/Shell.h"
#include "platform/system/SysUtils.h"
#include "foundation/model/TimeSetLists.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/view/HintWindows.h"

namespace {

constexpr int32_t TimeStep = 15;

// The area to select for an element kind: bars 1, list 2, time area 3, nothing 0.
int32_t AreaOfKind(uint8_t Kind) {
  switch (Kind) {
    case pkBarBody:
    case pkBarStart:
    case pkBarFinish:
      return 1;
    case pkList:
      return 2;
    case pkTime:
    case pkStartTime:
    case pkEndTime:
      return 3;
    default:
      return 0;
  }
}

// An own icon stands for the memo when there is one, else for the single attachment.
uint8_t ResolvedIcon(uint8_t Icon, const TSchedulePiece* Piece) {
  if (Icon != siOriginal || !Piece || !Piece->FItem) return Icon;
  const TScheduleItem* item = Piece->FItem;
  if (!item->Memo().empty()) return siMemo;
  if (item->Attach() && item->Attach()->Count() == 1) return siAttach;
  return Icon;
}

bool PressedOnFreeTime(const RScheduleHitInfo& Hit) { return Hit.Area == htTimeArea && !Hit.TableItem; }

// The text a preview hint stands on: the hint window shows the drawing, the length keeps it up.
const std::string PreviewHintText(100, ' ');
// Room around an entry's text in its preview.
constexpr int32_t HintTextFrame = 2;
// The length of the box an entry's text is laid out in for its preview.
constexpr int32_t HintTextBox = 400;

// The part of a day header that shows a day's preview: the end of the band that holds the day
// number (DateDayPosition), as long as twice the band is thick.
TRect DayHintArea(const TRect& Header, int32_t DayPosition) {
  TRect r = Header;
  switch (DayPosition) {
    case 1: r.Bottom = r.Top + 2 * r.Width(); break;
    case 2: r.Top = r.Bottom - 2 * r.Width(); break;
    case 3: r.Right = r.Left + 2 * r.Height(); break;
    case 4: r.Left = r.Right - 2 * r.Height(); break;
    default: break;
  }
  return r;
}

bool DayHasEntries(const TTableList* List) {
  if (!List) return false;
  for (int32_t i = 0; i < List->GetCount(); ++i)
    if (List->Items(i)->FPiece) return true;
  return false;
}

}  // namespace

// Draws a preview of the part into the hint window; the window keeps a copy of it, so that the
// part can tell its own previews from others.
struct TLayoutSchedule::THintPainter {
  TLayoutSchedule* Part;
  bool Day;
  void operator()(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size) const {
    if (Day) Part->DrawDayHint(Canvas, Rect, Measure, Size);
    else Part->DrawItemHint(Canvas, Rect, Measure, Size);
  }
};

namespace {

}  // namespace

RScheduleHitInfo TLayoutSchedule::HitTest(const TPoint& Point) const {
  RScheduleHitInfo hit;
  hit.Point = Point;
  int32_t kind = htNone;
  FBlock.HitTest(Point, kind, hit.CellRect, hit.Date, hit.Lane);
  hit.Area = static_cast<uint8_t>(kind);
  if (kind == htNone) {
    hit.Date = NoDate;
    hit.Lane = -1;
  }
  const TScheduleOption* o = GetOption();
  if (kind == htTimeArea && o)
    PosToTime(hit.CellRect, Point.X, Point.Y, hit.Time, TimeStep, o->GetTimeScaleVertical(),
              o->GetTimeScaleEndHour(), o->GetTimeScaleStartHour());
  if (!FSelectedDates.empty()) {
    hit.FirstSelectedDate = FSelectedDates.front();
    hit.LastSelectedDate = FSelectedDates.back();
  }
  hit.TimeStart = FTimeStart;
  hit.TimeEnd = FTimeEnd;
  if (const TSchedulePositionInfo* info = FPositionInfos->PositionAt(Point)) {
    hit.TableItem = info->FTableItem;
    hit.Piece = info->FTableItem ? info->FTableItem->FPiece : nullptr;
    hit.Item = hit.Piece ? hit.Piece->FItem : nullptr;
    hit.PositionKind = info->FKind;
    hit.IconKind = ResolvedIcon(info->FIcon, hit.Piece);
    hit.ElementRect = info->FRect;
    hit.FullyShown = info->FFullyShown;
  }
  if (hit.Area == htTimeArea && hit.Piece && !(hit.Time == NoTime) && !(hit.Piece->StartTime() == NoTime))
    hit.TimeOffset = TimeDiff(hit.Time, hit.Piece->StartTime());
  return hit;
}

void TLayoutSchedule::ShowTimeBalloon(const TPoint& Point, const RTime& Start, const RTime& End) {
  std::string text = TimeToStrStyle(Start, 0);
  if (!(End == NoTime)) text += " ～ " + TimeToStrStyle(End, 0);
  CloseBalloon();
  TPoint p{Point.X + 4, Point.Y + 20};
  if (const TLayoutList* list = OwnerList(); list && list->GetView()) p = list->GetView()->ClientToScreen(p);
  ShowBalloon(p.X, p.Y, text, bpNoTail, 0);
}

void TLayoutSchedule::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) {
  // An open caption editor takes its text first.
  if (CaptionEditing()) EndEditCaption(nullptr);
  const RScheduleHitInfo previous = FDownHit;
  FDownHit = HitTest(Point);
  const bool left = Button == mbLeft;
  FClickEdit = left && GetSelectedPiece() && FDownHit.Piece == GetSelectedPiece();
  const TScheduleOption* o = GetOption();
  FNoDrag = left && o && o->GetMonthReset() && !(FDownHit.Date == NoDate) &&
            (FDownHit.Date.Year != FBlock.FBaseYear || FDownHit.Date.Month != FBlock.FBaseMonth);
  if (left && PressedOnFreeTime(FDownHit)) ShowTimeBalloon(Point, FDownHit.Time, NoTime);

  // A press on the selection keeps it, so that a drag of it can start.
  if (!(FDownHit.Date == NoDate) && DateInDates(FDownHit.Date, FSelectedDates)) return;
  if (FDownHit.Date == FDate && !(FDownHit.Time == NoTime) && !(FTimeStart == NoTime)) {
    const RTime end = FTimeEnd == NoTime ? FTimeStart : FTimeEnd;
    if (CompareTimes(FDownHit.Time, FTimeStart) >= 0 && CompareTimes(FDownHit.Time, end) <= 0) return;
  }
  if (FDownHit.Area != htNone) {
    const int32_t index = FDownHit.TableItem ? FDownHit.TableItem->RankInLane() : 0;
    Select(FDownHit.Date, FDownHit.Time, FDownHit.Lane, AreaOfKind(FDownHit.PositionKind),
           FDownHit.TableItem ? index : fiNone, rmKeepLine);
    if (left && Shift.Contains(ssShift) && !(previous.Date == NoDate))
      SelectDateRange(previous.Date, FDownHit.Date, FDownHit.Lane);
  }
  TLayout::MouseDown(Button, Shift, Point);
}

void TLayoutSchedule::MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point) {
  if (PressedOnFreeTime(FDownHit)) CloseBalloon();
  TLayout::MouseUp(Button, Shift, Point);
}

void TLayoutSchedule::Click() {
  if (FDownHit.IconKind == siTodo || FDownHit.IconKind == siChecked) {
    ToggleCheck();
    return;
  }
  // A click on the selected item edits its caption, when the view tells clicks from double clicks.
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  if (view && view->FDelayClick && FClickEdit && !view->GetPrintView()) EditCaption();
}

void TLayoutSchedule::DblClick(TPoint /*Point*/, int32_t Value) {
  if (FNoDrag) return;
  TScheduleItem* item = PressedItem();
  if (FDownHit.IconKind == siMemo && item) {
    if (OnEditMemo) OnEditMemo(this, Value);
    return;
  }
  if (FDownHit.IconKind == siAttach && item) {
    if (!item->Attach() || item->Attach()->Count() == 0) return;
    OpenAttachedFile(item->Attach()->Get(0));
    return;
  }
  if (FSelectedPiece || GetSelectedItem()) {
    if (GetSelectedItem() && OnOpenItem) OnOpenItem(this, Value);
    return;
  }
  // An empty place: a run of dates found by the press is selected again in the pressed lane.
  if (!(FDownHit.FirstSelectedDate == NoDate))
    SelectDateRange(FDownHit.FirstSelectedDate, FDownHit.LastSelectedDate, FDownHit.Lane);
  AddItem(nullptr, -1, true, "", "", "");
}

void TLayoutSchedule::GetHint(TPoint Point, std::string& HintText, TRect& HintRect, ROtherHintInfo& HintSettings,
                              TPoint& HintPos) {
  const RScheduleHitInfo hit = HitTest(Point);
  TSchedulePiece* piece = hit.Piece;
  TScheduleItem* item = piece ? piece->FItem : nullptr;
  switch (hit.IconKind) {
    case siTodo:
    case siChecked:
      if (item) HintText = item->GetChecked() ? "完了 " + DateToStrStyle(item->CheckDate(), 0) : "未完了";
      return;
    case siRankA:
      HintText = "重要";
      return;
    case siMemo:
      if (item) HintText = item->Memo();
      HintSettings.LimitWidth = true;
      HintSettings.MaxWidth = 400;
      return;
    case siAttach:
      if (item) HintText = item->AttachName(0);
      return;
    case siAlarm:
      if (piece && piece->TimeSet()) HintText = piece->TimeSet()->DisplayNameStyle(-1);
      return;
    case siOriginal:
      if (item) HintText = ChangeFileExt(ExtractFileName(item->IconFileName()), "");
      return;
    case siNone:
      break;
    default:
      return;
  }
  if (piece && (hit.PositionKind == pkBarBody || hit.PositionKind == pkBarStart || hit.PositionKind == pkBarFinish)) {
    HintText = piece->RunText();
    HintRect = hit.ElementRect;
    HintPos = {HintPos.X + 8, HintPos.Y + 24};
    return;
  }
  // An entry cut off in the list, or any entry of the time area: its text in full.
  if (piece && ((hit.PositionKind == pkList && !hit.FullyShown) || hit.PositionKind == pkTime)) {
    HintText = PreviewHintText;
    HintRect = hit.ElementRect;
    HintPos = {HintRect.Left, HintRect.Top};
    FHintTableItem = hit.TableItem;
    FHintSize = {HintRect.Width(), HintRect.Height()};
    HintSettings.OnPaint = THintPainter{this, false};
    return;
  }
  // The day number of a day with entries: the day's cell enlarged.
  const TScheduleOption* o = GetOption();
  if (!o || hit.Area != htDayHeader || !DayHasEntries(FTable.GetDayList(hit.Date))) return;
  const TRect area = DayHintArea(hit.CellRect, o->GetDateDayPosition());
  if (!PtInRect(area, Point)) return;
  HintText = PreviewHintText;
  HintSettings.Inset = 4;
  HintPos = {area.Left, area.Top};
  HintRect = Bounds(area.Left, area.Top, o->GetHintBlockSizeWidth(), o->GetHintBlockSizeHeight());
  FHintDate = hit.Date;
  HintSettings.OnPaint = THintPainter{this, true};
}

void TLayoutSchedule::DrawDayHint(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size) {
  TScheduleOption* o = GetOption();
  if (!o || !Canvas || CheckDate(FHintDate) != TDateCheck::ckValid) return;
  const TRect cell = FBlock.GetDateRect(FHintDate);
  if (Measure) {
    Size = {std::max(o->GetHintBlockSizeWidth(), cell.Width()), std::max(o->GetHintBlockSizeHeight(), cell.Height())};
    return;
  }
  TScheduleDrawState state = DrawState(Canvas);
  // One cell without the walk over the table that sets the width of its lines.
  state.FLineWidth = state.LineWidthOf(o->GetBoundaryLineInfo());
  if (o->GetTransparent())
    FillRectClipped(Canvas, Rect, Rect, SetColorOr(o->GetScheduleInfo()->GetBackColor(), clWhite));
  DrawDayCell(state, Rect, Rect, FHintDate, FBlock, 0, {Rect}, FBlock.FBaseMonth);
  // The window frames the drawing in the day's colour.
  Canvas->Brush.Color = DayBackColor(state, FHintDate, FBlock.FBaseMonth);
}

void TLayoutSchedule::DrawItemHint(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size) {
  TScheduleOption* o = GetOption();
  TTableItem* entry = FHintTableItem;
  TSchedulePiece* piece = entry ? entry->FPiece : nullptr;
  if (!o || !Canvas || !piece) return;
  const bool timed = entry->FKind == tkTime;
  const bool vertical = timed ? o->GetTimeScheduleVertical() : o->GetScheduleVertical();
  const int32_t m = o->GetTimeScheduleMargin();
  const TRect margins = timed ? TRect{m, m, m, m} : o->GetScheduleMargin();
  TViewInfo* info = entry->FViewInfo ? entry->FViewInfo : timed ? o->GetScheduleTimeInfo() : o->GetScheduleInfo();
  const std::string text =
      timed ? piece->DisplayText(!IsInfoShown(o->GetTimeScaleInfo()), true, -1) : piece->GetDisplayName();
  const TScheduleDrawState state = DrawState(Canvas);
  const RItemTextStyle style{.ViewInfo = info,
                             .Vertical = vertical,
                             .Wrap = true,
                             .IconGap = o->GetScheduleIconMargin(),
                             .Margins = margins,
                             .Back = clInfoBk,
                             .Fore = clInfoText,
                             .Transparent = o->GetTransparent(),
                             .Smooth = SmoothingOf(timed ? o->GetTimeScaleAntiArius() : o->GetScheduleAntiArius())};
  if (Measure) {
    // As wide as the entry and long enough for the whole text; across a horizontal time scale a
    // vertically written entry keeps its height instead.
    const bool across = timed && vertical && !o->GetTimeScaleVertical();
    const TRect box = across ? TRect{0, 0, HintTextBox, FHintSize.Y} : TRect{0, 0, FHintSize.X, HintTextBox};
    const TPoint extent = MeasureItemText(state, box, box, entry, entry->FKind, text, style).Extent;
    // The hint window takes 4 pixels off the height, the room after the last of horizontal lines;
    // vertical lines end without it.
    Size = {extent.X + 2 * HintTextFrame, extent.Y + 2 * HintTextFrame + (vertical ? 4 : 0)};
    if (timed && !IsNoTime(piece->EndTime())) Size = {std::max(Size.X, FHintSize.X), std::max(Size.Y, FHintSize.Y)};
  } else {
    // The frame around the text too; under a transparent text the whole background.
    FillRectClipped(Canvas, Rect, Rect, clInfoBk);
    TRect r;
    GrowRect(Rect, -HintTextFrame, r);
    DrawItemText(state, r, Rect, piece, entry->FIcons, text, style);
    Canvas->Brush.Color = clInfoBk;
  }
}

void TLayoutSchedule::DropHint() {
  FHintTableItem = nullptr;
  const THintPainter* painter = OtherHintInfo.OnPaint.target<THintPainter>();
  if (!painter || painter->Part != this) return;
  OtherHintInfo.OnPaint = nullptr;
  HideHintWindow(true);
}
