// The windowed control around a paged view: it owns the style and the view, draws a border,
// places the view and two scroll bars inside it, keeps the bars in step with the view, and turns
// keys (with acceleration of held arrow keys) and wheel notches into the view's commands.
#pragma once

#include <bitset>
#include <cstdint>

#include "foundation/view/BaseStyles.h"
#include "foundation/view/BaseViews.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ScrollBars.h"
#include "platform/system/Timers.h"

enum TControlBorderStyle { cbNone, cbSingle, cb3D };

class TBaseControl : public TCustomControl {
public:
  TBaseControl(TControl* AOwner, TDataItemClass StyleClass, TBaseViewClass ViewClass);
  // A plain control with the base style and view: the paper and both scroll bars shown.
  explicit TBaseControl(TControl* AOwner);
  ~TBaseControl() override;

  TBaseStyle* GetStyle() const { return FStyle; }
  TBaseView* GetView() const { return FView; }
  TScrollBar* GetHScrollBar() const { return FHScrollBar; }
  TScrollBar* GetVScrollBar() const { return FVScrollBar; }
  TRect GetViewRect() const { return FViewRect; }
  int32_t GetRepeatCount() const { return FRepeatCount; }
  int32_t GetStyleIndex() const { return FStyleIndex; }
  void SetStyleIndex(int32_t Value);
  TControlBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TControlBorderStyle Value);
  TColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  bool GetWantTabs() const { return FWantTabs; }
  void SetWantTabs(bool Value) { FWantTabs = Value; }

  // The view's events: their handlers receive the view as Sender.
  void SetOnPaint(TPaintEvent Value) { FView->OnPaint = std::move(Value); }
  void SetOnPainting(TNotifyEvent Value) { FView->OnPainting = std::move(Value); }
  void SetOnPainted(TNotifyEvent Value) { FView->OnPainted = std::move(Value); }
  void SetOnMouseDown(TMouseEvent Value) { FView->OnMouseDown = std::move(Value); }
  void SetOnMouseMove(TMouseMoveEvent Value) { FView->OnMouseMove = std::move(Value); }
  void SetOnMouseUp(TMouseEvent Value) { FView->OnMouseUp = std::move(Value); }
  void SetOnClick(TNotifyEvent Value) { FView->OnClick = std::move(Value); }

  void AssignStyle(TBaseStyle* Style);
  virtual bool DoCommand(int32_t CommandNo, int32_t Param, uint16_t Key);
  bool ExecuteCommand(int32_t CommandNo, int32_t Param) { return FView->ExecuteCommand(CommandNo, Param); }
  void UpdateCommand(int32_t CommandNo, TAction* Action) { FView->UpdateCommand(CommandNo, Action); }
  virtual void BeginResize();
  virtual void EndResize(bool Redo);

  uint32_t GetDlgCode() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void KeyUp(uint16_t& Key, TShiftState Shift) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

  virtual int32_t KeyToCommandNo(uint16_t Key, TShiftState Shift);
  virtual void UpdateContents() {}
  virtual void ViewOffsetChange(TObject* Sender);
  virtual void ViewRatioChange(TObject* Sender);
  virtual void StyleChanging(TDataItem* Sender, int32_t ValueNo);
  virtual void ReflectScrollBars();
  virtual void StyleChanged(TDataItem* Sender, int32_t ValueNo);
  virtual void UpdateScrollPos();
  virtual void UpdateScrollRange();
  virtual void HScroll(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos);
  virtual void VScroll(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos);
  virtual void RatioChanged() {}

  TNotifyEvent OnRatioChange;
  TNotifyEvent OnStyleChanging;
  TNotifyEvent OnStyleChange;

  // Commands of a wheel notch (0: none).
  int32_t FWheelUpCommand = cmScrollUp;
  int32_t FWheelDownCommand = cmScrollDown;
  int32_t FCtrlWheelUpCommand = cmScrollLeft;
  int32_t FCtrlWheelDownCommand = cmScrollRight;
  int32_t FShiftWheelUpCommand = 0;
  int32_t FShiftWheelDownCommand = 0;
  // How often a notch runs its command.
  int32_t FWheelLines = 3;
  // Milliseconds between two runs of a command that a held arrow key runs on.
  static constexpr int32_t RepeatInterval = 10;

protected:
  void CreateWnd() override;
  void Resize() override;
  void Paint() override;
  void ViewDblClick(TObject* Sender);
  // Runs a wheel notch's command once for each wheel line while it succeeds.
  bool RunWheelCommand(int32_t Command);
  void ScrollViewByBar(TScrollBar* Bar, TScrollCode ScrollCode, int32_t& ScrollPos, bool Vertical);
  // The held arrow key's command once more, or the end of its run once the key is up.
  void RepeatCommand();

  TBaseStyle* FStyle = nullptr;
  TBaseView* FView = nullptr;
  TScrollBar* FHScrollBar = nullptr;
  TScrollBar* FVScrollBar = nullptr;
  int32_t FScrollBarSize = 16;
  int32_t FRepeatCount = 0;
  int32_t FBorderWidth = 2;
  TRect FViewRect;
  int32_t FLastCommandNo = 0;
  int32_t FResizeLockCount = 0;
  bool FResized = false;
  int32_t FStyleIndex = 0;
  bool FPaperOnPresetZero = false;
  bool FCreating = true;
  bool FInEndResize = false;
  bool FWantTabs = false;
  TControlBorderStyle FBorderStyle = cb3D;
  bool FScrollingByBar = false;
  std::bitset<256> FAccelKeys;
  TColor FBorderColor = clActiveCaption;
  // Runs the command of a held arrow key on (FLastCommandNo, FRepeatParam) while FRepeatKey is down.
  TOwned<TTimer> FRepeatTimer;
  uint16_t FRepeatKey = 0;
  int32_t FRepeatParam = 0;
  bool FRepeatResult = false;
};
