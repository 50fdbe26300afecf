// The close button.
#include "app/controls/CloseButtons.h"

#include "platform/painting/ScreenCaptures.h"

// Draws the button in one of two ways, chosen by FState: a polygon in FXColor at -1, or the bitmap
// with that index at 0 and 1. The mouse handlers set the state, each time asking for a repaint,
// and then pass the event to the base class. ResetState lets an owner return to the cross without
// a mouse event, as the sidebar does before it shows. The bitmaps belong to the button from
// constructor to destructor.
TCloseButton::TCloseButton(TControl* AOwner) : TGraphicControl(AOwner) {
  for (int32_t i = 0; i < 2; ++i) {
    FBitmaps[i] = New<TBitmap>();
    LoadBitmapResource(i == 0 ? "Close0" : "Close1", *FBitmaps[i]);
  }
  SetBounds(GetLeft(), GetTop(), 13, 13);
  SetHint("閉じる");
  SetShowHint(true);
}

TCloseButton::~TCloseButton() {
  for (TBitmap* b : FBitmaps) b->Free();
}

void TCloseButton::SetXColor(TColor Value) {
  if (FXColor == Value) return;
  FXColor = Value;
  Invalidate();
}

void TCloseButton::SetState(int32_t Value) {
  FState = Value;
  Invalidate();
}

void TCloseButton::ResetState() { SetState(-1); }

void TCloseButton::MouseEnter() {
  SetState(0);
  TGraphicControl::MouseEnter();
}

void TCloseButton::MouseLeave() {
  SetState(-1);
  TGraphicControl::MouseLeave();
}

void TCloseButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  SetState(1);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TCloseButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  SetState(0);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TCloseButton::Paint() {
  TCanvas* c = GetCanvas();
  DrawParentBackground();
  if (FState >= 0) {
    // FState is the index here, so a new state needs its own entry in FBitmaps.
    TBitmap* b = FBitmaps[FState];
    c->DrawTransparent(Bounds(0, 0, b->GetWidth(), b->GetHeight()), *b, Bounds(0, 0, b->GetWidth(), b->GetHeight()), clSilver);
    return;
  }
  c->Pen = {FXColor, 1, psSolid};
  c->Brush = {FXColor, bsSolid};
  c->Polygon({{3, 3}, {3, 4}, {5, 6}, {3, 8}, {3, 9}, {4, 9}, {6, 7}, {8, 9},
              {9, 9}, {9, 8}, {7, 6}, {9, 4}, {9, 3}, {8, 3}, {6, 5}, {4, 3}});
}
