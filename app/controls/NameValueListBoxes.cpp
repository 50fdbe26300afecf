// The name-value list.
#include "app/controls/NameValueListBoxes.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/text/Strs.h"

// Splits each list line at its divider and paints the halves as two aligned columns. Painting runs
// in two steps: Paint measures the widest name into FNameWidth, and DrawItem then places both
// cells of a row by that width. Names and values are not stored apart but cut from the item text
// on each request, so a new divider needs only a repaint.
std::string NameOfItem(const std::string& Item, const std::string& Divider) {
  const int32_t p = PosText(Divider, Item);
  return p > 0 ? Item.substr(0, static_cast<size_t>(p - 1)) : std::string();
}

std::string ValueOfItem(const std::string& Item, const std::string& Divider) {
  // PosText counts from 1, and 0 means no divider. "Size:10:20" with ":" gives p = 5, so the name
  // is "Size" and the value "10:20"; later dividers stay in the value.
  const int32_t p = PosText(Divider, Item);
  return p > 0 ? Item.substr(static_cast<size_t>(p - 1) + Divider.size()) : Item;
}

TNameValueListBox::TNameValueListBox(TControl* AOwner) : TCustomListBox(AOwner) {
  SetStyle(lbOwnerDrawFixed);
  // A font height can be negative, hence the absolute value: -12 gives rows 18 pixels high.
  // FontChanged repeats this sum, so both must change together.
  SetItemHeight(std::abs(Font.GetHeight()) + 6);
}

void TNameValueListBox::SetItem3D(bool Value) {
  if (FItem3D == Value) return;
  FItem3D = Value;
  Invalidate();
}

void TNameValueListBox::SetDevideChar(const std::string& Value) {
  if (FDevideChar == Value) return;
  FDevideChar = Value;
  Invalidate();
}

void TNameValueListBox::SetItemNameAlignment(TAlignment Value) {
  if (FItemNameAlignment == Value) return;
  FItemNameAlignment = Value;
  Invalidate();
}

void TNameValueListBox::SetItemValueAlignment(TAlignment Value) {
  if (FItemValueAlignment == Value) return;
  FItemValueAlignment = Value;
  Invalidate();
}

std::string TNameValueListBox::GetItemName(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) return {};
  return NameOfItem(Items()->Get(Index), FDevideChar);
}

std::string TNameValueListBox::GetItemValue(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) return {};
  return ValueOfItem(Items()->Get(Index), FDevideChar);
}

int32_t TNameValueListBox::GetItemsHeight() const {
  return GetCount() * GetItemHeight() + (GetBorderStyle() == bsSingle ? 4 : 0);
}

void TNameValueListBox::DoEnter() {
  // An existing selection is kept; otherwise the first row is selected so that the focus frame has
  // a row to appear on. The repaint is needed because DrawItem draws that frame only while
  // focused.
  if (GetItemIndex() < 0 && GetCount() > 0) SetItemIndex(0);
  Invalidate();
  TCustomListBox::DoEnter();
}

void TNameValueListBox::DoExit() {
  Invalidate();
  TCustomListBox::DoExit();
}

void TNameValueListBox::FontChanged() {
  TCustomListBox::FontChanged();
  SetItemHeight(std::abs(Font.GetHeight()) + 6);
}

void TNameValueListBox::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  FNameWidth = 0;
  // Every item is measured, not just the visible ones, so the column keeps its width while
  // scrolling. The 8 pixels are the 4 pixel margins on both sides. This must precede the base
  // painting, as DrawItem relies on the result.
  for (int32_t i = 0; i < GetCount(); ++i) FNameWidth = std::max(FNameWidth, c->TextWidth(GetItemName(i)) + 8);
  TCustomListBox::Paint();
  // Height of the rows from the top one to the last: 10 items, top index 7 and height 18 give 54,
  // and the area from there down is cleared.
  const int32_t below = (GetCount() - GetTopIndex()) * GetItemHeight();
  c->Brush = {GetEnabled() ? Color : clBtnFace, bsSolid};
  c->FillRect({0, std::max(0, below), GetClientWidth(), GetClientHeight()});
  // An empty list has no row to carry the focus frame, so one is drawn where the first row would
  // be.
  if (Focused() && GetCount() == 0) {
    c->Brush = {clWindowText, bsSolid};
    c->FrameRect({0, 0, GetClientWidth(), GetItemHeight()});
  }
}

void TNameValueListBox::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  const int32_t n = FNameWidth;
  const std::string name = GetItemName(Index), value = GetItemValue(Index);
  // Measuring "0" instead of the cell texts puts name and value at the same height even when one
  // is empty.
  const int32_t y = Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2;

  const TRect nameCell{Rect.Left, Rect.Top, n, Rect.Bottom};
  c->Brush = {clBtnFace, bsSolid};
  c->FillRect(nameCell);
  c->Font.SetColor(GetEnabled() ? clBtnText : clGrayText);
  const int32_t nw = c->TextWidth(name);
  const int32_t nx = FItemNameAlignment == taLeftJustify ? 4 : FItemNameAlignment == taRightJustify ? n - nw - 4 : (n - nw) / 2;
  c->Brush.Style = bsClear;
  c->TextOut(nx, y, name);
  if (FItem3D) {
    TRect inner;
    DrawBevelFrame(c, nameCell, nameCell, 1, inner);
  }

  const TRect valueCell{n, Rect.Top, Rect.Right, Rect.Bottom};
  TColor back = Color, text = clWindowText;
  // Selection is tested before the disabled state, so a selected row keeps its highlight in a
  // disabled list. The name cell ignores selection.
  if (State.Selected) {
    back = clHighlight;
    text = clHighlightText;
  } else if (!GetEnabled()) {
    back = clBtnFace;
    text = clGrayText;
  }
  c->Brush = {back, bsSolid};
  c->FillRect(valueCell);
  c->Font.SetColor(text);
  const int32_t vw = c->TextWidth(value);
  const int32_t vx = FItemValueAlignment == taLeftJustify    ? n + 4
                     : FItemValueAlignment == taRightJustify ? Rect.Right - vw - 4
                                                             : n + (Rect.Right - n - vw) / 2;
  c->Brush.Style = bsClear;
  c->TextOut(vx, y, value);
  c->Brush = {clBtnFace, bsSolid};
  // This dividing line overwrites the last pixel row of the fill, so it must follow FillRect and
  // precede the focus frame.
  c->FillRect({n, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
  if (State.Selected && Focused()) {
    c->Brush = {clWindowText, bsSolid};
    c->FrameRect(valueCell);
  }
}
