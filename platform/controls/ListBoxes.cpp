// The list box.
#include "platform/controls/ListBoxes.h"

#include <algorithm>

#include "platform/controls/ScrollBars.h"

// The bar is made after the first SetBounds, so a resize during construction may find no bar yet;
// UpdateScrollBar and ItemsWidth allow for that.
TCustomListBox::TCustomListBox(TControl* AOwner) : TCustomControl(AOwner), FItems(New<TStringList>()) {
  Color = clWindow;
  SetTabStop(true);
  SetBounds(0, 0, 121, 97);
  FBar = New<TScrollBar>(this);
  FBar->SetParent(this);
  FBar->SetKind(sbVertical);
  FBar->SetVisible(false);
  FBar->SetTabStop(false);
  FBar->OnScroll = [this](TObject*, TScrollCode, int32_t& Pos) { SetTopIndex(Pos); };
  FItems->OnChange = [this](TObject*) {
    // A selection past the new end is dropped. Otherwise the index stays, so after an insertion
    // above it the selection names another item.
    if (FItemIndex >= GetCount()) FItemIndex = -1;
    UpdateScrollBar();
    Invalidate();
  };
}

TCustomListBox::~TCustomListBox() { FItems->Free(); }

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TCustomListBox::SetItemHeight(int32_t Value) {
  // A height below 1 is refused because rows are found by dividing by it.
  if (Value < 1 || Value == FItemHeight) return;
  FItemHeight = Value;
  UpdateScrollBar();
  Invalidate();
}

// The range ends at the last item, not at the last full page; an empty list gives 0.
void TCustomListBox::SetTopIndex(int32_t Value) {
  Value = std::clamp(Value, 0, std::max(0, GetCount() - 1));
  if (Value == FTopIndex) return;
  FTopIndex = Value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::Resize() {
  UpdateScrollBar();
  TCustomControl::Resize();
}

void TCustomListBox::UpdateScrollBar() {
  if (!FBar) return;  // while the list is made
  const int32_t height = GetClientHeight();
  const int32_t rows = std::max(1, height / FItemHeight);
  // With rows of 16 in a height of 97, rows is 6 and the bar shows from the seventh item on, as 7
  // * 16 = 112 is more than 97.
  const bool scrolls = height > 0 && GetCount() * FItemHeight > height;
  if (scrolls) {
    // Inside the frame, at the right edge.
    const int32_t frame = FBorderStyle == bsSingle ? 1 : 0;
    const int32_t bar = ScrollBarThickness();
    FBar->SetBounds(GetClientWidth() - bar - frame, frame, bar, std::max(0, height - 2 * frame));
    FBar->SetMax(GetCount() - 1);
    FBar->SetPageSize(rows);
    FBar->SetLargeChange(rows);
    FBar->SetPosition(FTopIndex);
  }
  // Showing or hiding the bar changes ItemsWidth, so the items have to be painted again.
  if (FBar->GetVisible() != scrolls) {
    FBar->SetVisible(scrolls);
    Invalidate();
  }
}

int32_t TCustomListBox::ItemsWidth() const {
  if (!FBar || !FBar->GetVisible()) return GetClientWidth();
  return std::max(0, FBar->GetLeft());
}

// An index out of range clears the selection. An item out of view is brought in by the smallest
// scroll: with 6 rows and the top at 0, item 8 moves the top to 3, so that 3 to 8 show.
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
  UpdateScrollBar();
  Invalidate();
}

// The rectangle is not clipped: it lies above the client area for items before the top one and
// below it for items further down.
TRect TCustomListBox::ItemRect(int32_t Index) const {
  const int32_t top = (Index - FTopIndex) * FItemHeight;
  return {0, top, ItemsWidth(), top + FItemHeight};
}

int32_t TCustomListBox::ItemAtPos(TPoint P) const {
  // A negative Y has to be refused before the division, which rounds toward zero: -5 / 16 is 0 and
  // would hit the top row.
  if (P.Y < 0 || P.X < 0 || P.X >= ItemsWidth()) return -1;
  const int32_t i = P.Y / FItemHeight + FTopIndex;
  return i < GetCount() ? i : -1;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // The first press of a double click gave the list the keyboard; the second comes after the
    // double click's handler, which may have sent the keyboard elsewhere (a found item opened on
    // the page), and leaves it there.
    if (!Shift.Contains(ssDouble)) SetFocus();
    const int32_t i = ItemAtPos({X, Y});
    // A press below the last item leaves the selection as it was. The selection changes before the
    // inherited MouseDown runs.
    if (i >= 0) SetItemIndex(i);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The inherited call comes first and gets Key by reference, so it can change the key and thereby
  // stop the move. With nothing selected, Down picks the first item and Up does nothing.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_UP && FItemIndex > 0) SetItemIndex(FItemIndex - 1);
  else if (Key == VK_DOWN && FItemIndex + 1 < GetCount()) SetItemIndex(FItemIndex + 1);
}

TPoint TCustomListBox::KeyboardMenuPoint() const {
  if (FItemIndex < 0) return {0, 0};
  const TRect r = ItemRect(FItemIndex);
  // Half a row height in from the left, at the lower edge of the selected row: item 2 in rows of
  // 16 with the top at 0 gives (8, 48). The clamp keeps the point in the client area when the item
  // is scrolled out of view.
  return {r.Left + r.Height() / 2, std::clamp(r.Bottom, 0, GetClientHeight())};
}

bool TCustomListBox::DoMouseWheelDown(TShiftState, TPoint) {
  // One item for each step; SetTopIndex stops at the ends, where the step still counts as handled.
  SetTopIndex(FTopIndex + 1);
  return true;
}

bool TCustomListBox::DoMouseWheelUp(TShiftState, TPoint) {
  SetTopIndex(FTopIndex - 1);
  return true;
}

void TCustomListBox::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  // Without a handler an owner-drawn list falls back to the plain drawing below.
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
  // Centred by the height of "0" rather than of the item's own text, so that all rows place their
  // text alike.
  c->TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2, FItems->Get(Index));
}

void TCustomListBox::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  for (int32_t i = FTopIndex; i < GetCount(); ++i) {
    const TRect r = ItemRect(i);
    // Tested by the row's top, so a last row that is partly visible is still drawn.
    if (r.Top >= GetClientHeight()) break;
    DrawItem(i, r, {i == FItemIndex, i == FItemIndex && Focused()});
  }
  if (Focused()) {
    // With nothing selected the focus mark goes to the first item's place, even in an empty list,
    // so that the focus can be seen.
    TRect r = ItemRect(std::max(FItemIndex, 0));
    // Inside the frame, which is drawn over the items' edges.
    const int32_t frame = FBorderStyle == bsSingle ? 1 : 0;
    r.Left = std::max(r.Left, frame);
    r.Top = std::max(r.Top, frame);
    r.Right = std::min(r.Right, GetClientWidth() - frame);
    r.Bottom = std::min(r.Bottom, GetClientHeight() - frame);
    if (r.Bottom > r.Top && r.Right > r.Left) c->DrawFocusRect(r);
  }
}

void TCustomListBox::DoEnter() {
  // The focus mark and the focus state given to DrawItem depend on the focus, so entering and
  // leaving both repaint.
  Invalidate();
  TCustomControl::DoEnter();
}

void TCustomListBox::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TCustomListBox::PaintFrame() {
  if (FBorderStyle != bsSingle) return;
  GetCanvas()->Brush = {clBtnShadow, bsSolid};
  GetCanvas()->FrameRect(GetClientRect());
}
