// Paint box, frame, speed button, splitter and group box.
#include "platform/controls/ExtCtrls.h"

#include <algorithm>

// Draws small controls on the program's own canvas and handles their mouse input. A change of look
// is stored in a field and followed by Invalidate; Paint reads the fields later, so nothing is
// drawn from the event itself. The mouse overrides update their own state first and then pass the
// event to the base class. A splitter drag runs from press through moves to release, with the
// neighbour found at the press kept until the release.
TPaintBox::TPaintBox(TControl* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

TFrame::TFrame(TControl* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 320, 240); }

void TFrame::SetParentBackground(bool Value) {
  if (FParentBackground == Value) return;
  FParentBackground = Value;
  Invalidate();
}

bool TFrame::EraseBackground() {
  TCanvas* c = GetCanvas();
  // Only the parent's Color is taken, not what the parent paints. Without a parent the frame falls
  // back to its own colour.
  c->Brush = {FParentBackground && GetParent() ? GetParent()->Color : Color, bsSolid};
  c->FillRect(GetClientRect());
  return true;
}

TSpeedButton::TSpeedButton(TControl* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::MouseEnter() {
  FMouseIn = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
  FMouseIn = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FDown = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Any button's release clears the pressed look, also one set by SetDown. It happens before the
  // base class runs, so code called from there can set it again.
  FDown = false;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::SetGlyph(TBitmap& Glyph) {
  FGlyph = std::make_unique<TImageList>(Glyph.GetWidth(), Glyph.GetHeight());
  FGlyph->TransparentColor = clFuchsia;
  FGlyph->Add(Glyph);
  // Images only borrows the list that FGlyph owns. A second SetGlyph frees the earlier list, so
  // Images must be pointed at the new one here.
  Images = FGlyph.get();
  ImageIndex = 0;
  Invalidate();
}

void SetStockGlyph(TSpeedButton& Button, TStockGlyph Glyph) {
  TBitmap bitmap;
  LoadStockGlyph(bitmap, Glyph);
  Button.SetGlyph(bitmap);
  // Paint centres picture and caption on the same spot, so a caption left in place would be drawn
  // over the glyph.
  Button.SetCaption("");
}

void TSpeedButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TSpeedButton::Paint() {
  TCanvas* c = GetCanvas();
  const TRect r = GetClientRect();
  if (GetParent()) DrawParentBackground();
  if (!Flat || FMouseIn || FDown) {
    c->Brush = {clBtnFace, bsSolid};
    c->FillRect(r);
    c->DrawEdge(r, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  }
  // Pressed content moves one pixel right and down: a 16 by 16 picture on a 23 by 22 button is
  // drawn at 3, 3 and, when down, at 4, 4.
  const int32_t shift = FDown ? 1 : 0;
  if (HasPicture())
    Images->Draw(c, (r.Width() - Images->GetWidth()) / 2 + shift, (r.Height() - Images->GetHeight()) / 2 + shift,
                 ImageIndex, GetEnabled());
  c->Font.Assign(Font);
  if (!GetEnabled()) c->Font.SetColor(clGrayText);
  c->Brush.Style = bsClear;
  const TPoint size = c->TextExtent(GetCaption());
  c->TextOut((r.Width() - size.X) / 2 + shift, (r.Height() - size.Y) / 2 + shift, GetCaption());
}

TGroupBox::TGroupBox(TControl* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::FontChanged() {
  TCustomControl::FontChanged();
  Invalidate();
}

void TGroupBox::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  const int32_t h = c->TextHeight("0");
  TRect frame = GetClientRect();
  // The top border runs through the middle of the caption: with a text height of 12 it lies at 6,
  // while the text starts at 0.
  frame.Top = h / 2;
  c->Brush = {clBtnShadow, bsSolid};
  c->FrameRect(frame);
  if (GetCaption().empty()) return;
  // The solid brush fills behind the text and so cuts the gap in the border.
  c->Brush = {Color, bsSolid};
  c->TextOut(8, 0, GetCaption());
}

TSplitter::TSplitter(TControl* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 3, 100);
  SetCursor(crSizeWE);
}

TControl* TSplitter::Neighbour() const {
  TWinControl* parent = GetParent();
  if (!parent) return nullptr;
  for (int32_t i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->GetControl(i);
    // The edges must meet exactly: a control at 0 of width 150 matches a bar at 150, not one at
    // 151.
    if (c != this && c->GetVisible() && c->GetAlign() == alLeft && c->GetLeft() + c->GetWidth() == GetLeft()) return c;
  }
  return nullptr;
}

void TSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FSizing = Neighbour();
    FDownX = X;
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TSplitter::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FSizing) {
    // X is relative to the bar, which follows the neighbour once realigned, so the offset is added
    // to the current width: 150, pressed at 1 and moved to 11, gives 160.
    int32_t width = std::max(MinSize, FSizing->GetWidth() + X - FDownX);
    // The room in the parent wins over MinSize: a client width of 25 and a bar of 3 allow 22, not
    // 30. The later max keeps the width from going negative.
    if (TWinControl* parent = GetParent()) width = std::min(width, parent->GetClientWidth() - GetWidth());
    FSizing->SetWidth(std::max(0, width));
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FSizing = nullptr;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}
