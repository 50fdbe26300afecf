// The gradient box.
#include "app/controls/GradBoxes.h"

#include "foundation/drawing/DrawUtils.h"

TGradBox::TGradBox(TControl* AOwner) : TGraphicControl(AOwner) { SetBounds(GetLeft(), GetTop(), 128, 128); }

void TGradBox::SetStartColor(TColor Value) {
  if (FStartColor == Value) return;
  FStartColor = Value;
  // The new colour is stored before the handler runs, so the handler reads it through the getter.
  // Setting the same colour again from the handler returns at the equality test instead of
  // recursing.
  if (OnColorChange) OnColorChange(this);
  Invalidate();
}

void TGradBox::SetEndColor(TColor Value) {
  if (FEndColor == Value) return;
  FEndColor = Value;
  if (OnColorChange) OnColorChange(this);
  Invalidate();
}

void TGradBox::SetVertical(bool Value) {
  if (FVertical == Value) return;
  FVertical = Value;
  // Direction is not a colour, so it repaints without firing OnColorChange.
  Invalidate();
}

void TGradBox::Paint() { FillGradientRect(GetCanvas(), GetClientRect(), FStartColor, FEndColor, FVertical); }
