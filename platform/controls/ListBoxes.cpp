// The list box.
#include "platform/controls/ListBoxes.h"

#include <algorithm>

TCustomListBox::TCustomListBox(TControl* AOwner) : TCustomControl(AOwner), FItems(New<TStringList>()) {
  Color = clWindow;
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  FItems->OnChange = [this](TObject*) {
    if (FItemIndex >= GetCount()) FItemIndex = -1;
    Invalidate();
  };
}

TCustomListBox::~TCustomListBox() { FItems->Free(); }

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TCustomListBox::SetItemHeight(int32_t Value) {
  if (Value < 1 || Value == FItemHeight) return;
  FItemHeight = Value;
  Invalidate();
}

void TCustomListBox::SetTopIndex(int32_t Value) {
  Value = std::clamp(Value, 0, std::max(0, GetCount() - 1));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  Invalidate();
}

void TCustomListBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= GetCount()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  if (Value >= 0) {
    const int32_t rows = std::max(1, GetClientHeight() / FItemHeight);
    if (Value < FTopIndex) SetTopIndex(Value);
    else if (Value >= FTopIndex + rows) SetTopIndex(Value - rows + 1);
  }
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

TRect TCustomListBox::ItemRect(int32_t Index) const {
  const int32_t top = (Index - FTopIndex) * FItemHeight;
  return {0, top, GetClientWidth(), top + FItemHeight};
}

int32_t TCustomListBox::ItemAtPos(TPoint P) const {
  if (P.Y < 0 || P.X < 0 || P.X >= GetClientWidth()) return -1;
  const int32_t i = P.Y / FItemHeight + FTopIndex;
  return i < GetCount() ? i : -1;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    SetFocus();
    const int32_t i = ItemAtPos({X, Y});
    if (i >= 0) SetItemIndex(i);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  else if (Key == VK_DOWN && FItemIndex + 1 < GetCount()) SetItemIndex(FItemIndex + 1);
}

TPoint TCustomListBox::KeyboardMenuPoint() const {
  if (FItemIndex < 0) return {0, 0};
  const TRect r = ItemRect(FItemIndex);
  return {r.Left + r.Height() / 2, std::clamp(r.Bottom, 0, GetClientHeight())};
}

bool TCustomListBox::DoMouseWheelDown(TShiftState, TPoint) {
  SetTopIndex(FTopIndex + 1);
  return true;
}

bool TCustomListBox::DoMouseWheelUp(TShiftState, TPoint) {
  SetTopIndex(FTopIndex - 1);
  return true;
}

void TCustomListBox::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  TCanvas* c = GetCanvas();
  c->Brush = {State.Selected ? clHighlight : Color, bsSolid};
  c->Font.Assign(Font);
  c->Font.SetColor(State.Selected ? clHighlightText : clWindowText);
  c->FillRect(Rect);
  c->Brush.Style = bsClear;
  c->TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2, FItems->Get(Index));
}

void TCustomListBox::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  for (int32_t i = FTopIndex; i < GetCount(); ++i) {
    const TRect r = ItemRect(i);
    if (r.Top >= GetClientHeight()) break;
    DrawItem(i, r, {i == FItemIndex, i == FItemIndex && Focused()});
  }
}

void TCustomListBox::PaintFrame() {
  if (FBorderStyle != bsSingle) return;
  GetCanvas()->Brush = {clBtnShadow, bsSolid};
  GetCanvas()->FrameRect(GetClientRect());
}
