// The small close button of the sidebars: a cross that turns into a red square under the mouse.
#pragma once

#include "platform/controls/Controls.h"

class TCloseButton : public TGraphicControl {
public:
  explicit TCloseButton(TControl* AOwner);
  ~TCloseButton() override;

  TColor GetXColor() const { return FXColor; }
  void SetXColor(TColor Value);
  // -1 normal, 0 under the mouse, 1 pressed.
  int32_t GetState() const { return FState; }
  // Back to the normal look.
  void ResetState();

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Paint() override;

private:
  void SetState(int32_t Value);

  int32_t FState = -1;
  TBitmap* FBitmaps[2];
  TColor FXColor = 0x808080;
};
