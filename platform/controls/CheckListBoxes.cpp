// The check list box.
#include "platform/controls/CheckListBoxes.h"

TDrawnCheckListBox::TDrawnCheckListBox(TControl* AOwner) : TCustomListBox(AOwner) {}

bool TDrawnCheckListBox::GetChecked(int32_t Index) const {
  // FChecked grows only when a state is set, so it may be shorter than the list; an item past its
  // end counts as unchecked.
  if (Index < 0 || Index >= GetCount() || Index >= static_cast<int32_t>(FChecked.size())) return false;
  return FChecked[static_cast<size_t>(Index)];
}

void TDrawnCheckListBox::SetChecked(int32_t Index, bool Value) {
  if (Index < 0 || Index >= GetCount()) return;
  if (FChecked.size() < static_cast<size_t>(GetCount())) FChecked.resize(static_cast<size_t>(GetCount()), false);
  if (FChecked[static_cast<size_t>(Index)] == Value) return;
  FChecked[static_cast<size_t>(Index)] = Value;
  InvalidateRect(ItemRect(Index));
}

void TDrawnCheckListBox::DeleteItem(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) return;
  // The state goes with its item so that later states keep their places: after item 1 of three is
  // deleted, the state of item 2 stands at index 1.
  if (static_cast<size_t>(Index) < FChecked.size()) FChecked.erase(FChecked.begin() + Index);
  Items()->Delete(Index);
}

TRect TDrawnCheckListBox::CheckRect(int32_t Index) const {
  const TRect r = ItemRect(Index);
  // Centres a box of 13 pixels in the row: a row 18 high puts it 2 below the row's top.
  const int32_t top = r.Top + (r.Height() - 13) / 2;
  return {2, top, 15, top + 13};
}

void TDrawnCheckListBox::Toggle(int32_t Index) {
  SetChecked(Index, !GetChecked(Index));
  if (OnClickCheck) OnClickCheck(this);
}

void TDrawnCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The row is looked up before the base class handles the press, so the click counts for the row
  // that was under the mouse at that moment.
  const int32_t i = ItemAtPos({X, Y});
  TCustomListBox::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && i >= 0 && X < CheckBoxWidth) Toggle(i);
}

void TDrawnCheckListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomListBox::KeyDown(Key, Shift);
  if (Key == VK_SPACE && GetItemIndex() >= 0) {
    // Clearing Key, which is passed by reference, tells the caller that the space bar has been
    // used.
    Key = 0;
    Toggle(GetItemIndex());
  }
}

void TDrawnCheckListBox::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = GetCanvas();
  c->Brush = {Color, bsSolid};
  // Only the strip of the box is filled here; the base class draws the rest in a rectangle that
  // starts CheckBoxWidth further right.
  c->FillRect({Rect.Left, Rect.Top, Rect.Left + CheckBoxWidth, Rect.Bottom});
  const TRect box = CheckRect(Index);
  c->Brush = {clWindow, bsSolid};
  c->FillRect(box);
  c->Brush = {clBtnShadow, bsSolid};
  c->FrameRect(box);
  if (GetChecked(Index)) {
    c->Pen.Color = clWindowText;
    c->Pen.Width = 2;
    c->MoveTo(box.Left + 3, box.Top + 6);
    c->LineTo(box.Left + 5, box.Top + 9);
    c->LineTo(box.Left + 10, box.Top + 3);
    // The pen goes back to one pixel so that the base class's drawing below does not inherit the
    // thick stroke.
    c->Pen.Width = 1;
  }
  TCustomListBox::DrawItem(Index, {Rect.Left + CheckBoxWidth, Rect.Top, Rect.Right, Rect.Bottom}, State);
}
