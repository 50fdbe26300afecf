// A box filled with a linear colour gradient (title bars of sidebars and dialogs).
#pragma once

#include "platform/controls/Controls.h"

class TGradBox : public TGraphicControl {
public:
  explicit TGradBox(TControl* AOwner);

  TColor GetStartColor() const { return FStartColor; }
  void SetStartColor(TColor Value);
  TColor GetEndColor() const { return FEndColor; }
  void SetEndColor(TColor Value);
  // Top to bottom when set, else left to right.
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool Value);

  // Fires when StartColor or EndColor takes a new value.
  TNotifyEvent OnColorChange;

protected:
  void Paint() override;

private:
  TColor FStartColor = 0x808080;
  TColor FEndColor = 0xC0C0C0;
  bool FVertical = false;
};
