// The schedule table part and the mouse: what lies under a point, the press and release, clicks
// and double clicks, and the text hints of the marks and entries.
#include <algorithm>

#include "Balloons.h"
#include "Cp932.h"
#include "Dialogs.h"
#include "Files.h"
#include "LayoutSchedules.h"
#include "LayoutViews.h"
#include "ScheduleDraws.h"
#include "ScheduleItems.h"
#include "ScheduleOccurrences.h"
#include "ScheduleOptions.h"
#include "Shell.h"
#include "SysUtils.h"
#include "TimeSetLists.h"
#include "TimeStrs.h"
#include "DateStrs.h"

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
  FClickEdit = left && FSelectedPiece && FDownHit.Piece == FSelectedPiece;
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
  TScheduleItem* item = FDownHit.Piece ? FDownHit.Piece->FItem : nullptr;
  if (FDownHit.IconKind == siMemo && item) {
    if (OnEditMemo) OnEditMemo(this, Value);
    return;
  }
  if (FDownHit.IconKind == siAttach && item) {
    if (!item->Attach() || item->Attach()->Count() == 0) return;
    const std::string file = item->Attach()->Get(0);
    // Attachments also arrive from imported books and pasted lines: a program runs only when the
    // user agrees.
    if (IsProgramFile(NativeFileName(file)) &&
        MessageDlg("プログラム \"" + file + "\" を実行しますか？", mtConfirmation, {mbYes, mbNo}) != mrYes)
      return;
    ShellOpen(file, "");
    return;
  }
  if (FSelectedPiece || FSelectedItem) {
    if (FSelectedItem && OnOpenItem) OnOpenItem(this, Value);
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
  }
}
