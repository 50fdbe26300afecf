/*
 * Runs the clocks from a timer and lets the user set their time with the mouse. Tick reads the
 * program's clock into the shared time fields and asks for a repaint, and Draw hands those fields
 * to the drawing functions. While editing, the timer stands still and the same fields hold the
 * user's time, which digit clicks or hand drags change and OnTimeChange reports.
 */
#include "styleview/parts/ClockLayouts.h"

#include "styleview/parts/AnalogClockDraws.h"
#include "platform/system/DateTimes.h"
#include "styleview/parts/DigitalClockDraws.h"
#include "styleview/layout/LayoutViews.h"

namespace {

constexpr int32_t ClockInterval = 60;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TLayoutClock

TLayoutClock::TLayoutClock(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClass, List), FTimer(New<TTimer>()) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(ClockInterval);
  FTimer->OnTimer = [this](TObject*) { Tick(); };
}

// The callback holds this, so it is cut off before the object goes.
TLayoutClock::~TLayoutClock() { FTimer->OnTimer = nullptr; }

bool TLayoutClock::IsEditing() const { return FEditing && !IsDesignMode(); }

// The one rule for when the timer runs; the methods that change one of its three conditions call
// it after the change.
void TLayoutClock::UpdateTimer() { FTimer->SetEnabled(FOption && !IsDesignMode() && !FEditing); }

void TLayoutClock::AssignOption(TLayoutOption* Option) {
  TLayout::AssignOption(Option);
  UpdateTimer();
}

void TLayoutClock::DesignModeChanged() {
  TLayout::DesignModeChanged();
  UpdateTimer();
}

void TLayoutClock::SetEditing(bool Value) {
  if (Value == FEditing || IsDesignMode()) return;
  FEditing = Value;
  // Leaving the item's time, the clock shows the time of day at once, not at its next tick.
  if (!Value) ReadTime();
  UpdateTimer();
  Invalidate();
}

void TLayoutClock::SetTime(const RTime& Time) {
  FHour = Time.Hour;
  FMinute = Time.Min;
  FSecond = 0;
  FMillisecond = 0;
  Invalidate();
}

void TLayoutClock::SetTimerEnabled(bool Value) {
  // Started again after a page's paint, the timer runs only where the clock runs: a clock showing
  // an item's time keeps it.
  if (Value) UpdateTimer();
  else FTimer->SetEnabled(false);
}

void TLayoutClock::ReadTime() {
  const TDateTime now = Now();
  FHour = now.Hour;
  FMinute = now.Min;
  FSecond = now.Sec;
  FMillisecond = now.MSec;
  FTimeSet = true;
}

bool TLayoutClock::TimeChanged() const {
  return FHour != FLastHour || FMinute != FLastMinute || FSecond != FLastSecond;
}

void TLayoutClock::Tick() {
  // Tick is public, so it checks for itself instead of relying on the timer being stopped.
  if (!FOption || IsDesignMode() || OnPaper() || (!TicksWhileEditing() && IsEditing())) return;
  ReadTime();
  // Has to be compared before the last values are overwritten below. They start at -1, so the
  // first tick repaints.
  if (TimeChanged()) Invalidate();
  FLastHour = FHour;
  FLastMinute = FMinute;
  FLastSecond = FSecond;
  FLastMillisecond = FMillisecond;
}

bool TLayoutClock::ReadyToDraw() {
  // A clock is not printed, and the print preview shows the paper: no stopped clock there.
  if (!FOption || !FCanvas || OnPaper()) return false;
  // Covers a drawing before the first tick, which would otherwise show 0:00.
  if (!IsEditing() && !FTimeSet) ReadTime();
  return true;
}

// ---------------------------------------------------------------------------------------------
// TLayoutDigitalClock

TLayoutDigitalClock::TLayoutDigitalClock(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayoutClock(OptionClassOr<TDigitalClockOption>(OptionClass), List) {}

void TLayoutDigitalClock::Draw(const TRect&) {
  TDigitalClockOption* o = GetOption();
  if (!o || !ReadyToDraw()) return;
  DrawDigitalClock({.FCanvas = FCanvas,
                    .FOption = o,
                    .FRect = FRect,
                    .FBitmaps = &FBitmaps,
                    .FEditing = IsEditing(),
                    .FHour = FHour,
                    .FMinute = FMinute,
                    .FSecond = FSecond});
}

void TLayoutDigitalClock::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) {
  TLayoutClock::MouseDown(Button, Shift, Point);
  TDigitalClockOption* o = GetOption();
  if (!o || !IsEditing()) return;
  FLastHour = FHour;
  FLastMinute = FMinute;
  const RDigitalLayout layout = DigitalLayout(FRect, 1, o->GetHour24(), o->GetSecVisible());
  // DigitClick changes the hour and minute in place; when it returns false, nothing is reported or
  // repainted.
  if (!DigitClick(layout, Point, FHour, FMinute)) return;
  if (OnTimeChange) OnTimeChange({FHour, FMinute});
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TLayoutAnalogClock

bool DragHand(RHandDrag& S, bool HourHand, int32_t Angle, bool Ctrl) {
  if (HourHand) {
    // The angle gives only 0 to 11, so PM flips when the hand crosses the top: from 11 to sector 0
    // the hour becomes 12, from 23 it becomes 0, from 0 back to sector 11 it becomes 23, and from
    // 12 it becomes 11. Two hours on either side count, so a fast drag that skips one still flips
    // it.
    const int32_t h = Angle / 30;
    // The first step may land far from the hand, so a drag begun in the afternoon stays there: at
    // 12:00 a press in sector 11 gives 23, not 11.
    if (S.StartPM) S.PM = true;
    else if (h < 2 && (S.LastHour == 10 || S.LastHour == 11)) S.PM = true;
    else if (h < 2 && (S.LastHour == 22 || S.LastHour == 23)) S.PM = false;
    else if (h > 9 && (S.LastHour == 0 || S.LastHour == 1)) S.PM = true;
    else if (h > 9 && (S.LastHour == 12 || S.LastHour == 13)) S.PM = false;
    S.Hour = h + (S.PM ? 12 : 0);
    // Within a sector one degree is two minutes, cut down to a multiple of five: in the morning,
    // angle 104 gives hour 3 and 14 * 2 = 28, so 3:25.
    S.Minute = (Angle % 30) * 2 / 5 * 5;
  } else {
    int32_t m = Angle / 6;
    // Crossing the top carries into the hour, tested before rounding: from 10:55, angle 12 gives
    // minute 2, so the hour becomes 11 and rounding then makes it 11:00.
    if (m < 10 && S.LastMinute > 50) S.Hour = S.Hour == 23 ? 0 : S.Hour + 1;
    else if (m > 50 && S.LastMinute < 10) S.Hour = S.Hour == 0 ? 23 : S.Hour - 1;
    if (!Ctrl) m = m / 5 * 5;
    S.Minute = m;
  }
  // Measured against the previous step, so movement within the same five minutes is not reported
  // again.
  const bool changed = S.Hour != S.LastHour || S.Minute != S.LastMinute;
  S.StartPM = false;
  S.LastHour = S.Hour;
  S.LastMinute = S.Minute;
  return changed;
}

TLayoutAnalogClock::TLayoutAnalogClock(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayoutClock(OptionClassOr<TAnalogClockOption>(OptionClass), List) {}

void TLayoutAnalogClock::SetTime(const RTime& Time) {
  FPM = Time.Hour > 11;
  TLayoutClock::SetTime(Time);
}

bool TLayoutAnalogClock::TimeChanged() const {
  const TAnalogClockOption* o = GetOption();
  // Smooth hands also move between seconds, so a new millisecond is enough to repaint.
  return TLayoutClock::TimeChanged() || (o && o->GetSmooth() && FMillisecond != FLastMillisecond);
}

void TLayoutAnalogClock::Draw(const TRect& DirtyRect) {
  TAnalogClockOption* o = GetOption();
  if (!o || !ReadyToDraw()) return;
  const bool editing = IsEditing();
  DrawAnalogClock({.FCanvas = FCanvas,
                   .FOption = o,
                   .FRect = FRect,
                   .FDirty = DirtyRect,
                   .FBitmaps = &FBitmaps,
                   .FShowTimeText = editing,
                   .FShowSeconds = !editing,
                   .FHour = FHour,
                   .FMinute = FMinute,
                   .FSecond = FSecond,
                   .FMillisecond = FMillisecond});
}

void TLayoutAnalogClock::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) {
  TLayoutClock::MouseDown(Button, Shift, Point);
  if (!GetOption() || !IsEditing()) return;
  FDragHour = Button == mbLeft;
  // The afternoon is taken from the time itself, not from an earlier drag of the other hand.
  FPM = FHour > 11;
  FDrag = RHandDrag{FHour, FMinute, FPM, FHour > 11, FHour, FMinute};
  // The press itself is the first step, so a click without movement already sets the time.
  MouseMove(Shift, Point);
}

void TLayoutAnalogClock::MouseMove(TShiftState Shift, TPoint Point) {
  TAnalogClockOption* o = GetOption();
  // FDrag is set only between press and release; other mouse movement leaves the time alone.
  if (!o || !FDrag) return;
  // A point on the centre has no angle: the time stays.
  const std::optional<int32_t> angle = ClockAngle(FRect, o->GetAntiArius(), Point);
  if (!angle) return;
  const bool changed = DragHand(*FDrag, FDragHour, *angle, Shift.Contains(ssCtrl));
  FHour = FDrag->Hour;
  FMinute = FDrag->Minute;
  FPM = FDrag->PM;
  FSecond = 0;
  Invalidate();
  if (changed && OnTimeChange) OnTimeChange({FHour, FMinute}, false);
}

void TLayoutAnalogClock::MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point) {
  TLayoutClock::MouseUp(Button, Shift, Point);
  if (!FDrag) return;
  // Ended before the report, so a handler already finds GetDragging false. The final report is
  // sent even when the drag changed nothing.
  FDrag.reset();
  if (OnTimeChange) OnTimeChange({FHour, FMinute}, true);
  Invalidate();
}
