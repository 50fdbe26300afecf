/*
 * Joins a style, a view and two scroll bars through callbacks set in the constructor. A style
 * change reaches StyleChanged, which shows or hides the bars, hands the style to the view and lays
 * everything out again. Scrolling runs both ways: the view's events move the bars and a bar's
 * event moves the view, with FScrollingByBar stopping the echo. Keys and wheel notches go through
 * DoCommand to the view, and FRepeatTimer takes over when an arrow key is held long enough.
 * BeginResize and EndResize must be paired, since Resize does nothing while FResizeLockCount is
 * above zero.
 */
#include "foundation/view/BaseControls.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/Processes.h"

TBaseControl::TBaseControl(TControl* AOwner, TDataItemClass StyleClass, TBaseViewClass ViewClass)
    : TCustomControl(AOwner) {
  // FCreating is still true and FView null, so a Resize raised by this returns at once.
  SetBounds(0, 0, 200, 200);
  SetMinSize(50, 50);
  SetTabStop(true);
  SetImeMode(imClose);
  FHScrollBar = New<TScrollBar>(this);
  FVScrollBar = New<TScrollBar>(this);
  FVScrollBar->SetKind(sbVertical);
  for (TScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->SetVisible(false);
    bar->SetParent(this);
  }
  FHScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, int32_t& Pos) { HScroll(Sender, Code, Pos); };
  FVScrollBar->OnScroll = [this](TObject* Sender, TScrollCode Code, int32_t& Pos) { VScroll(Sender, Code, Pos); };
  FScrollBarSize = ScrollBarThickness();
  FWheelLines = WheelScrollLines();
  // The four arrow keys have consecutive codes. Only keys in this set can count towards
  // acceleration in DoCommand.
  for (uint16_t key = VK_LEFT; key <= VK_DOWN; ++key) FAccelKeys.set(key);
  FRepeatTimer.reset(New<TTimer>());
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(RepeatInterval);
  FRepeatTimer->OnTimer = [this](TObject*) { RepeatCommand(); };

  // The cast is unchecked: StyleClass must create a TBaseStyle or a descendant. The style gets no
  // owner, so the destructor frees it.
  FStyle = static_cast<TBaseStyle*>(StyleClass.Create(nullptr));
  FStyle->Events().OnChanging = [this](TDataItem* Sender, int32_t ValueNo) { StyleChanging(Sender, ValueNo); };
  FStyle->Events().OnChange = [this](TDataItem* Sender, int32_t ValueNo) { StyleChanged(Sender, ValueNo); };
  // The style's handlers are already connected and StyleChanged uses FView without a test, so the
  // style must not change before this assignment.
  FView = ViewClass(this, StyleClass, FStyle);
  FView->SetParent(this);
  FView->OnOffsetChange = [this](TObject*) { UpdateScrollPos(); };
  FView->OnPagesChange = [this](TObject*) { UpdateScrollRange(); };
  FView->OnRatioChange = [this](TObject* Sender) { ViewRatioChange(Sender); };
  FView->OnDblClick = [this](TObject* Sender) { ViewDblClick(Sender); };
}

TBaseControl::TBaseControl(TControl* AOwner)
    : TBaseControl(AOwner, TDataItemClass::Of<TBaseStyle>(), ViewClassOf<TBaseView>()) {
  // Makes SetStyleIndex show the paper again whenever index 0 is chosen.
  FPaperOnPresetZero = true;
  FStyle->SetPaperVisible(true);
  // Set after the paper, because a style change would take the visibility of the bars from the
  // style.
  FHScrollBar->SetVisible(true);
  FVScrollBar->SetVisible(true);
}

TBaseControl::~TBaseControl() {
  // Keeps Resize from laying out a control that is being taken apart. The handlers are cut next,
  // so that the style cannot call StyleChanged once the view is gone.
  FResizeLockCount = 1;
  FStyle->Events().OnChanging = nullptr;
  FStyle->Events().OnChange = nullptr;
  // The view lets go of the style before it goes.
  FView->Free();
  FView = nullptr;
  FStyle->Free();
  FStyle = nullptr;
}

void TBaseControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // Cleared before the call below, which would otherwise return at once. FResized limits this to a
  // control that has not been laid out yet.
  FCreating = false;
  if (!FResized) Resize();
}

void TBaseControl::Resize() {
  if (FCreating || !FParent || FResizeLockCount > 0 || !FView) return;
  const int32_t b = FBorderWidth;
  const int32_t s = FScrollBarSize;
  const TRect c = GetClientRect();
  const bool vVisible = FVScrollBar->GetVisible();
  const bool hVisible = FHScrollBar->GetVisible();
  // When both bars show, each is shortened by the thickness of the other, which leaves the corner
  // square that Paint fills.
  if (vVisible) FVScrollBar->SetBounds(c.Right - b - s, c.Top + b, s, c.Height() - 2 * b - (hVisible ? s : 0));
  if (hVisible) FHScrollBar->SetBounds(c.Left + b, c.Bottom - b - s, c.Width() - 2 * b - (vVisible ? s : 0), s);
  // With a client area of 200 by 200, border 2 and both bars 16 thick, the view takes 2 to 182 in
  // both directions and the bars begin at 182.
  FViewRect = {b, b, c.Width() - b - (vVisible ? s : 0), c.Height() - b - (hVisible ? s : 0)};
  FView->BeginUpdate();
  FView->SetBounds(FViewRect.Left, FViewRect.Top, FViewRect.Width(), FViewRect.Height());
  {
    // The windows take their new places; a click, a key or a timer does not run nested in the
    // layout (nor in the style change or switch it is part of), where it could free what the
    // layout holds: it waits in its queue for the event loop.
    const TEventHoldScope held;
    ProcessMessages();
  }
  FView->EndUpdate(true);
  FResized = true;
  // During EndResize the inherited call is left out, as EndResize calls OnResize itself after it
  // has released the view.
  if (!FInEndResize) TCustomControl::Resize();
}

void TBaseControl::Paint() {
  TCustomControl::Paint();
  TCanvas* canvas = GetCanvas();
  const TRect c = GetClientRect();
  if (FBorderStyle == cbSingle) {
    // Two nested one-pixel frames, the inner one white, fill the border width of 2.
    canvas->Brush.Style = bsClear;
    canvas->Pen = {FBorderColor, 1, psSolid};
    canvas->Rectangle(c);
    TRect inner;
    GrowRect(c, -1, inner);
    canvas->Pen.Color = clWhite;
    canvas->Rectangle(inner);
  } else if (FBorderStyle == cb3D) {
    DrawSunkenEdge(canvas, c);
  }
  if (FVScrollBar->GetVisible() && FHScrollBar->GetVisible()) {
    const int32_t b = FBorderWidth;
    const int32_t s = FScrollBarSize;
    canvas->Brush = {clBtnFace, bsSolid};
    canvas->FillRect({c.Right - b - s, c.Bottom - b - s, c.Right - b, c.Bottom - b});
  }
}

uint32_t TBaseControl::GetDlgCode() {
  uint32_t code = TCustomControl::GetDlgCode() | 0x85;
  // FWantTabs alone decides about the Tab key: the bit is removed even if the inherited code
  // contains it.
  return FWantTabs ? code | DLGC_WANTTAB : code & ~DLGC_WANTTAB;
}

int32_t TBaseControl::KeyToCommandNo(uint16_t, TShiftState) { return 0; }

void TBaseControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The control's own mapping goes first and the view is asked only on 0, so a descendant can
  // override single keys.
  int32_t command = KeyToCommandNo(Key, Shift);
  if (command == 0) command = FView->KeyToCommandNo(Key, Shift);
  // Called for command 0 as well: an unassigned key thereby replaces FLastCommandNo and ends the
  // count of a previous command.
  DoCommand(command, 0, Key);
  // The key is used up even if the command fails, so the inherited handler does not act on it
  // again.
  if (command > 0) Key = 0;
  TCustomControl::KeyDown(Key, Shift);
}

void TBaseControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  FRepeatCount = 0;
  FRepeatTimer->SetEnabled(false);
  FView->StopAutoScroll();
  TCustomControl::KeyUp(Key, Shift);
}

// Runs a command and counts its repetitions by a held arrow key. With a limit of 5, the first call
// of a new command leaves the count at 0 and the seventh raises it to 6, which starts the timer.
// The wheel passes key 0 and so does not add to the count.
bool TBaseControl::DoCommand(int32_t CommandNo, int32_t Param, uint16_t Key) {
  if (CommandNo != FLastCommandNo) FRepeatCount = 0;
  else if (Param == 0 && FStyle->GetKeyAccel() && Key < FAccelKeys.size() && FAccelKeys[Key]) ++FRepeatCount;
  bool result;
  if (FRepeatCount > FStyle->GetKeyAccelCount()) {
    // The command runs on by itself until the key comes up, from the control's timer: a loop
    // here would run the events of the time between inside this command (a click that frees the
    // control, a tab switch). The key's own repeats meanwhile add nothing.
    if (!FRepeatTimer->GetEnabled()) {
      FRepeatKey = Key;
      FRepeatParam = Param;
      // Run once right away, so there is no gap before the first tick; calls that come while the
      // timer runs get the latest result.
      FRepeatResult = ExecuteCommand(CommandNo, Param);
      FRepeatTimer->SetEnabled(true);
    }
    result = FRepeatResult;
  } else {
    // Another command resets the count and so arrives here, which also stops a run in progress.
    FRepeatTimer->SetEnabled(false);
    result = ExecuteCommand(CommandNo, Param);
  }
  FLastCommandNo = CommandNo;
  return result;
}

void TBaseControl::RepeatCommand() {
  // The key is polled, so the run also ends if the control never receives the key-up, for instance
  // after losing the focus.
  if (!IsKeyDown(FRepeatKey)) {
    FRepeatTimer->SetEnabled(false);
    FRepeatCount = 0;
    return;
  }
  // Goes around DoCommand, which would count this run or switch the timer.
  FRepeatResult = ExecuteCommand(FLastCommandNo, FRepeatParam);
}

bool TBaseControl::RunWheelCommand(int32_t Command) {
  bool result = false;
  for (int32_t i = 0; i < FWheelLines; ++i) {
    result = DoCommand(Command, 0, 0);
    // A failed run, such as at the end of the scroll range, ends the notch. The caller then passes
    // the notch to the inherited handler.
    if (!result) break;
  }
  return result;
}

bool TBaseControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // Ctrl outranks Shift when both are held.
  const int32_t command = Shift.Contains(ssCtrl)    ? FCtrlWheelDownCommand
                          : Shift.Contains(ssShift) ? FShiftWheelDownCommand
                                                    : FWheelDownCommand;
  return RunWheelCommand(command) || TCustomControl::DoMouseWheelDown(Shift, MousePos);
}

bool TBaseControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  const int32_t command = Shift.Contains(ssCtrl)    ? FCtrlWheelUpCommand
                          : Shift.Contains(ssShift) ? FShiftWheelUpCommand
                                                    : FWheelUpCommand;
  return RunWheelCommand(command) || TCustomControl::DoMouseWheelUp(Shift, MousePos);
}

void TBaseControl::ViewOffsetChange(TObject*) { UpdateScrollPos(); }

void TBaseControl::ViewRatioChange(TObject*) {
  if (OnRatioChange) OnRatioChange(this);
  RatioChanged();
}

void TBaseControl::ViewDblClick(TObject*) {
  if (OnDblClick) OnDblClick(this);
}

void TBaseControl::StyleChanging(TDataItem*, int32_t) {
  if (OnStyleChanging) OnStyleChanging(this);
}

void TBaseControl::ReflectScrollBars() {
  FVScrollBar->SetVisible(FStyle->GetVScrollBarVisible());
  FHScrollBar->SetVisible(FStyle->GetHScrollBarVisible());
  // A held key has to build up its count anew after the bars were set.
  FRepeatCount = 0;
}

// The bars are set before EndResize because Resize reads their visibility, and the view gets the
// style while both locks hold, so one layout covers everything. The bar positions follow last,
// when the ranges fit the new layout.
void TBaseControl::StyleChanged(TDataItem*, int32_t) {
  FView->BeginUpdate();
  BeginResize();
  ReflectScrollBars();
  FView->SetStyle(FStyle);
  EndResize(true);
  FView->EndUpdate(true);
  UpdateScrollPos();
  if (OnStyleChange) OnStyleChange(this);
}

void TBaseControl::AssignStyle(TBaseStyle* Style) {
  // The control keeps its own style object and takes over the values; null is ignored.
  if (Style) FStyle->Assign(Style);
}

void TBaseControl::BeginResize() {
  FView->BeginResize();
  ++FResizeLockCount;
}

void TBaseControl::EndResize(bool Redo) {
  // The view's lock is released even when the control's own count is already zero or an outer pair
  // still holds it.
  FView->EndResize(false);
  if (FResizeLockCount == 0) return;
  --FResizeLockCount;
  if (FResizeLockCount > 0 || !Redo) return;
  // The view is locked again around the layout, so that it reacts once, at EndResize(true), and
  // not to each step.
  FView->BeginResize();
  FInEndResize = true;
  Resize();
  FInEndResize = false;
  FView->EndResize(true);
  if (OnResize) OnResize(this);
}

void TBaseControl::SetBorderStyle(TControlBorderStyle Value) {
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  // Both framed styles take the same width; only cbNone gives the view the whole area.
  FBorderWidth = Value == cbNone ? 0 : 2;
  Resize();
  Invalidate();
}

void TBaseControl::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
}

void TBaseControl::SetStyleIndex(int32_t Value) {
  // There is no test for an equal value: choosing the same index again applies the preset anew.
  FStyleIndex = Value;
  FStyle->SetDefaultIndex(Value);
  if (FPaperOnPresetZero && Value == 0) FStyle->SetPaperVisible(true);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

namespace {

// Range of a bar over a view extent Size that can scroll by Limit in steps of Step.
void SetBarRange(TScrollBar* Bar, int32_t Size, int32_t Limit, int32_t Step) {
  // The page size is cleared first so that the old page cannot conflict with a smaller new
  // maximum. A size of 100 and a limit of 50 give a maximum of 149.
  Bar->SetPageSize(0);
  Bar->SetMax(Size + Limit - 1);
  Bar->SetPageSize(Size);
  Bar->SetSmallChange(Step);
  Bar->SetLargeChange(Size);
}

// The end of a bar's travel.
int32_t BarEnd(const TScrollBar* Bar) { return Bar->GetMax() - Bar->GetPageSize(); }

// The view offset for a bar position (and back: the mapping is its own inverse).
int32_t BarToOffset(const TScrollBar* Bar, int32_t Value, bool Reverse) { return Reverse ? BarEnd(Bar) - Value : -Value; }

}  // namespace

void TBaseControl::UpdateScrollRange() {
  if (!FParent) return;
  const int32_t h = FView->GetClientHeight();
  const int32_t w = FView->GetClientWidth();
  // A bar is enabled only if the page area exceeds the view. A disabled bar keeps its old range,
  // and UpdateScrollPos passes over it.
  const bool vEnabled = FVScrollBar->GetVisible() && h < FView->GetPageAreaHeight();
  const bool hEnabled = FHScrollBar->GetVisible() && w < FView->GetPageAreaWidth();
  FVScrollBar->SetEnabled(vEnabled);
  FHScrollBar->SetEnabled(hEnabled);
  if (vEnabled) SetBarRange(FVScrollBar, h, FView->GetOffsetLimitY(), FView->GetScrollStepY());
  if (hEnabled) SetBarRange(FHScrollBar, w, FView->GetOffsetLimitX(), FView->GetScrollStepX());
}

void TBaseControl::UpdateScrollPos() {
  // The bar that is scrolling already knows its position; setting it from here would interfere
  // with the drag.
  if (FScrollingByBar) return;
  const TPoint offset = FView->GetOffset();
  if (FVScrollBar->GetEnabled())
    FVScrollBar->SetPosition(BarToOffset(FVScrollBar, offset.Y, FStyle->GetPaperTileVReverse()));
  if (FHScrollBar->GetEnabled())
    FHScrollBar->SetPosition(BarToOffset(FHScrollBar, offset.X, FStyle->GetPaperTileHReverse()));
}

void TBaseControl::ScrollViewByBar(TScrollBar* Bar, TScrollCode ScrollCode, int32_t& ScrollPos, bool Vertical) {
  // These codes close a scroll whose earlier steps have already moved the view.
  if (ScrollCode == scPosition || ScrollCode == scEndScroll) return;
  // ScrollPos is a reference, so the bar receives the limited value back.
  ScrollPos = std::min(ScrollPos, BarEnd(Bar));
  TPoint offset = FView->GetOffset();
  if (Vertical) offset.Y = BarToOffset(Bar, ScrollPos, FStyle->GetPaperTileVReverse());
  else offset.X = BarToOffset(Bar, ScrollPos, FStyle->GetPaperTileHReverse());
  // Must enclose SetOffset, which reports the new offset through OnOffsetChange to
  // UpdateScrollPos.
  FScrollingByBar = true;
  FView->SetScrolling(true);
  FView->SetOffset(offset);
  FView->SetScrolling(false);
  FScrollingByBar = false;
}

void TBaseControl::VScroll(TObject*, TScrollCode ScrollCode, int32_t& ScrollPos) {
  ScrollViewByBar(FVScrollBar, ScrollCode, ScrollPos, true);
}

void TBaseControl::HScroll(TObject*, TScrollCode ScrollCode, int32_t& ScrollPos) {
  ScrollViewByBar(FHScrollBar, ScrollCode, ScrollPos, false);
}
