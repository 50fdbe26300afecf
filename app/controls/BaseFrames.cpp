// The sidebar base.
#include "app/controls/BaseFrames.h"

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "platform/system/SysUtils.h"

// Builds a sidebar frame, paints its gradient and turns a change of visibility into a fixed
// sequence: the before hook, OnVisibleChanging, the change itself, the after hook,
// OnVisibleChanged. The close button only calls SetVisible(false), so it takes that same path.
// Without a parent the sequence stops after the change itself, and the scaling waits for a later
// showing.
int32_t FrameCount = 0;

TBaseFrame::TBaseFrame(TControl* AOwner) : TFrame(AOwner) {
  // The designed layout, at 96 pixels per inch.
  SetBounds(0, 0, 180, 304);
  SetMinSize(50, 0);
  // Set directly instead of through SetVisible, so construction runs no hooks or events, and the
  // first SetVisible(true) counts as a change.
  FVisible = false;
  PaintBox = New<TPaintBox>(this);
  PaintBox->SetParent(this);
  PaintBox->SetAlign(alClient);
  PaintBox->OnPaint = [this](TObject* Sender) { PaintBoxPaint(Sender); };
  CloseButton = New<TCloseButton>(this);
  CloseButton->SetParent(this);
  CloseButton->SetBounds(167, 2, 13, 13);
  CloseButton->SetAnchors(akTop | akRight);
  CloseButton->SetXColor(clGray);
  CloseButton->OnClick = [this](TObject* Sender) { CloseButtonClick(Sender); };
  SetAlign(alLeft);
  SetParentBackground(true);
  ++FrameCount;
  FName = "Frame" + IntToStr(FrameCount);
  SetTabStop(false);
  if (AppFont) Font.Assign(*AppFont);
}

void TBaseFrame::SetGradationBackground(bool Value) {
  if (FGradationBackground == Value) return;
  FGradationBackground = Value;
  SetParentBackground(Value);
  Invalidate();
}

void TBaseFrame::SetGradationStartColor(TColor Value) {
  if (FGradationStartColor == Value) return;
  FGradationStartColor = Value;
  CloseButton->SetXColor(Value);
  Invalidate();
}

void TBaseFrame::SetGradationEndColor(TColor Value) {
  if (FGradationEndColor == Value) return;
  FGradationEndColor = Value;
  Invalidate();
}

void TBaseFrame::CloseButtonClick(TObject*) { SetVisible(false); }

void TBaseFrame::PaintBoxPaint(TObject*) {
  if (!FGradationBackground) return;
  FillGradientRect(PaintBox->Canvas(), GetClientRect(), FGradationStartColor, FGradationEndColor, false);
}

void TBaseFrame::SetVisible(bool Value) {
  if (Value == FVisible) return;
  // FVisible still holds the old value here, so it tells which hook is due.
  if (FVisible) BeforeHide();
  else BeforeShow();
  if (OnVisibleChanging) OnVisibleChanging(this);
  TFrame::SetVisible(Value);
  VisibilityChanged();
}

void TBaseFrame::ScaleForDpi() { ScaleControls(ScreenPixelsPerInch(), 96); }

void TBaseFrame::BeforeShow() { CloseButton->ResetState(); }

void TBaseFrame::VisibilityChanged() {
  if (!GetParent()) return;
  if (FVisible) {
    if (!FScaled && ScreenPixelsPerInch() != 96) ScaleForDpi();
    // Set even at 96 pixels per inch: the bounds are scaled at most once, however often the frame
    // is shown.
    FScaled = true;
    AfterShow();
  } else {
    AfterHide();
  }
  if (OnVisibleChanged) OnVisibleChanged(this);
}
