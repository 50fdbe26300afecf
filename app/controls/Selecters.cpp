// The pop-up list of the tab strip.
#include "app/controls/Selecters.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "platform/system/AppEvents.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/MessageBoxes.h"
#include "foundation/text/Strs.h"

// ---------------------------------------------------------------------------------------------
// TSelecter

TSelecter::TSelecter(TControl* AOwner) : FOwner(AOwner), FItems(New<TStringList>()) {
  // Adding or deleting items while the list is open resizes it at once; a hidden list needs
  // nothing, because Popup sizes it before showing.
  FItems->OnChange = [this](TObject*) {
    if (FSelecterDlg && FSelecterDlg->GetVisible()) FSelecterDlg->SizeToItems();
  };
}

// The window goes first, since it reads its rows from FItems through its pointer to this object.
TSelecter::~TSelecter() {
  FreeAndNil(FSelecterDlg);
  FItems->Free();
}

// The update bracket holds back OnChange, so an open list is resized once, not per item. Value
// must not be FItems itself, as Clear runs before the copying.
void TSelecter::SetItems(const TStrings& Value) {
  FItems->BeginUpdate();
  FItems->Clear();
  for (int32_t i = 0; i < Value.GetCount(); ++i) FItems->Add(CutText(Value.Get(i), 40, false));
  FItems->EndUpdate();
}

// An index out of range is ignored rather than clamped, so callers may pass a row computed from
// the mouse position unchecked. Just the old and new rows are repainted.
void TSelecter::SetItemIndex(int32_t Value) {
  if (Value < 0 || Value >= FItems->GetCount() || Value == FItemIndex) return;
  const int32_t old = FItemIndex;
  FItemIndex = Value;
  Tag = Value;
  if (FSelecterDlg) {
    FSelecterDlg->RedrawItem(old);
    FSelecterDlg->RedrawItem(Value);
  }
}

void TSelecter::Popup(TPoint P) {
  if (FItems->GetCount() == 0) return;
  if (!FSelecterDlg) FSelecterDlg = New<TSelecterDlg>(this);
  // The position must be set before SizeToItems, which tests it against the work area and keeps it
  // when setting the size.
  FSelecterDlg->SetBounds(P.X, P.Y, FSelecterDlg->GetWidth(), FSelecterDlg->GetHeight());
  FSelecterDlg->SizeToItems();
  FSelecterDlg->Show();
}

bool TSelecter::IsShowing() const { return FSelecterDlg && FSelecterDlg->GetVisible(); }

void TSelecter::Select() {
  if (OnSelect) OnSelect(this);
}

// Reached from the window's own KeyDown, so FSelecterDlg exists here. Cases that move the
// highlight break to the scrolling code at the end; the others return.
void TSelecter::FormKeyDown(uint16_t& Key, TShiftState) {
  const int32_t count = FItems->GetCount();
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
    case 'M':
      // Hiding comes before Select, so OnHide runs ahead of OnSelect.
      FSelecterDlg->SetVisible(false);
      Select();
      return;
    case VK_ESCAPE: FSelecterDlg->SetVisible(false); return;
    case VK_UP: SetItemIndex(FItemIndex > 0 ? FItemIndex - 1 : count - 1); break;
    case VK_DOWN: SetItemIndex(FItemIndex + 1 < count ? FItemIndex + 1 : 0); break;
    case VK_DELETE: {
      if (FItemIndex < 0 || FItemIndex >= count) return;
      // The OnDelete handler decides: unless it sets the flag, the item stays.
      bool deleted = false;
      if (OnDelete) OnDelete(this, deleted);
      if (!deleted) return;
      FItems->Delete(FItemIndex);
      // Deleting the sole item gives min(0, -1) = -1, meaning no highlight.
      FItemIndex = std::min(FItemIndex, FItems->GetCount() - 1);
      // The corner is read while the list is still up; Popup reopens it there for the remaining
      // items, or leaves it hidden if there are none.
      const TPoint at = FSelecterDlg->GetBoundsRect().TopLeft();
      FSelecterDlg->SetVisible(false);
      Popup(at);
      return;
    }
    // Ctrl alone must not fall into the default case, which would close the list before the second
    // key of a combination arrives.
    case VK_CONTROL: return;
    default:
      if (ShortCut != 0 && Key == ShortCut) {
        SetItemIndex(FItemIndex + 1 < count ? FItemIndex + 1 : 0);
        break;
      }
      FSelecterDlg->SetVisible(false);
      return;
  }
  // Keep the highlighted item in view.
  const int32_t rows = std::max(1, FSelecterDlg->GetClientHeight() / FSelecterDlg->ItemHeight());
  if (FItemIndex < FSelecterDlg->TopIndex()) FSelecterDlg->SetTopIndex(FItemIndex);
  else if (FItemIndex >= FSelecterDlg->TopIndex() + rows) FSelecterDlg->SetTopIndex(FItemIndex - rows + 1);
}

void TSelecter::FormMouseDown(TMouseButton Button, int32_t X, int32_t Y) {
  const bool inside = X >= 0 && Y >= 0 && X < FSelecterDlg->GetClientWidth() && Y < FSelecterDlg->GetClientHeight();
  // A left click closes the list wherever it lands but selects only inside. A right click selects
  // first, so the menu opens with OnSelect already handled.
  if (Button == mbLeft) {
    FSelecterDlg->SetVisible(false);
    if (inside) Select();
  } else if (Button == mbRight && PopupMenu && inside) {
    Select();
    const TPoint p = FSelecterDlg->ClientToScreen({X, Y});
    PopupMenu->Popup(p.X, p.Y);
  }
}

// ---------------------------------------------------------------------------------------------
// TSelecterDlg

TSelecterDlg::TSelecterDlg(TSelecter* Selecter) : FSelecter(Selecter) {
  Handle()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  Color = clBtnFace;
  FMouseTracking = true;
  // The list hides when the program loses the activation; other listeners of that notice stay.
  FDeactivateListener = AddApplicationDeactivateListener([this] { SetVisible(false); });
  if (AppFont) Font.Assign(*AppFont);
}

TSelecterDlg::~TSelecterDlg() {
  // The listener captures this window, so it must not outlive it.
  RemoveApplicationDeactivateListener(FDeactivateListener);
  for (TShadowWindow*& s : FShadows) FreeAndNil(s);
}

// A font height can be negative, hence the absolute value: -12 gives rows of 20 pixels.
int32_t TSelecterDlg::ItemHeight() const { return std::abs(Font.GetHeight()) + 8; }

void TSelecterDlg::SetTopIndex(int32_t Value) {
  FTopIndex = std::max(0, Value);
  Invalidate();
}

// A corner outside the work area leaves size, highlight and scroll position untouched. Otherwise
// the highlight returns to the first item, whatever was set before.
void TSelecterDlg::SizeToItems() {
  const TRect work = Screen().GetWorkAreaRect();
  if (work.Width() > 0 && (GetLeft() < work.Left || GetLeft() >= work.Right || GetTop() < work.Top || GetTop() >= work.Bottom))
    return;
  FSelecter->SetItemIndex(0);
  FTopIndex = 0;
  TCanvas* c = GetCanvas();
  // The canvas needs the form's font before measuring, or the widths would not match what
  // PaintItem draws.
  c->Font.Assign(Font);
  int32_t widest = 0;
  for (int32_t i = 0; i < FSelecter->Items()->GetCount(); ++i) widest = std::max(widest, c->TextWidth(FSelecter->Items()->Get(i)));
  SetBounds(GetLeft(), GetTop(), std::max(8, widest + 28), FSelecter->Items()->GetCount() * ItemHeight());
  KeepFormInWorkArea(this);
  Invalidate();
}

void TSelecterDlg::RedrawItem(int32_t Index) {
  if (Index < 0 || Index >= FSelecter->Items()->GetCount()) return;
  // Rows are placed relative to the top index: item 4 with top index 1 and 20-pixel rows starts at
  // 60.
  const int32_t top = (Index - FTopIndex) * ItemHeight();
  InvalidateRect({0, top, GetWidth(), top + ItemHeight()});
}

void TSelecterDlg::DoShow() {
  TForm::DoShow();
  for (int32_t i = 0; i < 2; ++i) {
    // The shadows are made on the first show, kept for later ones and freed in the destructor.
    if (!FShadows[static_cast<size_t>(i)]) FShadows[static_cast<size_t>(i)] = New<TShadowWindow>(i == 0 ? ssRightSide : ssBottomSide, nullptr);
    FShadows[static_cast<size_t>(i)]->SetControl(this);
  }
}

void TSelecterDlg::SetVisible(bool Value) {
  // The earlier state is read before the base call changes it, so OnHide fires only on a real
  // change from shown to hidden.
  const bool was = GetVisible();
  TForm::SetVisible(Value);
  if (Value || !was) return;
  for (TShadowWindow* s : FShadows)
    if (s) s->SetVisible(false);
  if (FSelecter->OnHide) FSelecter->OnHide(FSelecter);
}

void TSelecterDlg::KeyDown(uint16_t& Key, TShiftState Shift) { FSelecter->FormKeyDown(Key, Shift); }

void TSelecterDlg::MouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  FSelecter->FormMouseDown(Button, X, Y);
}

void TSelecterDlg::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TForm::MouseMove(Shift, X, Y);
  if (!FMouseTracking || X < 0 || Y < 2 || X >= GetClientWidth() || Y >= GetClientHeight()) return;
  // With 20-pixel rows and top index 0, Y = 21 gives item 0 and Y = 22 gives item 1.
  FSelecter->SetItemIndex((Y - 2) / ItemHeight() + FTopIndex);
}

void TSelecterDlg::PaintItem(int32_t Index) {
  TCanvas* c = GetCanvas();
  const int32_t h = ItemHeight();
  const TRect r{0, (Index - FTopIndex) * h, GetWidth(), (Index - FTopIndex + 1) * h};
  c->Brush = {clWindow, bsSolid};
  c->FillRect(r);
  if (Index == FSelecter->GetItemIndex()) {
    c->Brush = {0xEFD3C6, bsSolid};
    c->Pen = {0xC66931, 1, psSolid};
    c->Rectangle(r.Left + 1, r.Top + 1, r.Right - 3, r.Bottom - 1);
  }
  c->Font.Assign(Font);
  c->Font.SetColor(clWindowText);
  // A clear brush lets the highlight show behind the text.
  c->Brush.Style = bsClear;
  const std::string& text = FSelecter->Items()->Get(Index);
  c->TextOut(16, r.Top + (h - c->TextHeight(text)) / 2, text);
  if (Index == FSelecter->CheckedIndex) {
    // A small check mark.
    const int32_t x = r.Left + 4, y = (r.Top + r.Bottom) / 2;
    c->Pen = {clWindowText, 1, psSolid};
    c->MoveTo(x, y);
    c->LineTo(x + 2, y + 2);
    c->LineTo(x + 7, y - 3);
    // The same stroke one pixel lower makes the mark thicker.
    c->MoveTo(x, y + 1);
    c->LineTo(x + 2, y + 3);
    c->LineTo(x + 7, y - 2);
  }
}

void TSelecterDlg::Paint() {
  for (int32_t i = FTopIndex; i < FSelecter->Items()->GetCount(); ++i) PaintItem(i);
}

void TSelecterDlg::PaintFrame() {
  GetCanvas()->Brush = {clWindowFrame, bsSolid};
  GetCanvas()->FrameRect(GetClientRect());
}
