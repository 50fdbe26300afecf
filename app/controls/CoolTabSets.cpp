// The tab strip, its more button and its shared work bitmaps.
#include "app/controls/CoolTabSets.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "platform/controls/Forms.h"

namespace {

// Two 32-bit work bitmaps shared by every tab strip: one at the drawing scale, one at screen scale.
class TTabWorkBitmaps : public TObject {
public:
  TTabWorkBitmaps() : Large(New<TBitmap>()), Small(New<TBitmap>()) {}
  ~TTabWorkBitmaps() override;
  TBitmap* Large;
  TBitmap* Small;
};

// Null until a strip first paints and again after the object is freed; reach it through
// WorkBitmaps, which makes it on demand.
TTabWorkBitmaps* TabWorkBitmaps = nullptr;

TTabWorkBitmaps::~TTabWorkBitmaps() {
  Large->Free();
  Small->Free();
  // Whoever frees the object, the global pointer is cleared with it, so the next WorkBitmaps call
  // makes a new pair instead of using a freed one.
  if (TabWorkBitmaps == this) TabWorkBitmaps = nullptr;
}

TTabWorkBitmaps& WorkBitmaps() {
  if (!TabWorkBitmaps) {
    TabWorkBitmaps = New<TTabWorkBitmaps>();
    AddApplicationObject(TabWorkBitmaps);
  }
  return *TabWorkBitmaps;
}

// Fills one line from X1 up to but not including X2. An empty or reversed span draws nothing,
// which DrawSide relies on at the tip of a slant.
void HLine(TCanvas* C, int32_t X1, int32_t X2, int32_t Y, TColor Color) {
  if (X2 <= X1) return;
  C->Brush = {Color, bsSolid};
  C->FillRect({X1, Y, X2, Y + 1});
}

}  // namespace

void FreeTabWorkBitmaps() {
  if (!TabWorkBitmaps) return;
  // Taken off the application's list before it is freed, so that the list keeps no pointer to a
  // dead object. The destructor then clears TabWorkBitmaps.
  RemoveApplicationObject(TabWorkBitmaps);
  TabWorkBitmaps->Free();
}

// Each tab takes its text width plus W plus E, and the first starts half an edge in, so ranges
// meet in the middle of the slant that two neighbours share. With widths 30 and 40, E 6 and W 4,
// tab 0 covers 3 to 43 and tab 1 covers 43 to 93, ends excluded. An Index outside the list counts
// as a text width of 0.
std::pair<int32_t, int32_t> TabHitRange(const std::vector<int32_t>& Widths, int32_t Index, int32_t E, int32_t W) {
  int32_t start = E / 2;
  for (int32_t j = 0; j < Index && j < static_cast<int32_t>(Widths.size()); ++j) start += Widths[static_cast<size_t>(j)] + W + E;
  const int32_t own = Index >= 0 && Index < static_cast<int32_t>(Widths.size()) ? Widths[static_cast<size_t>(Index)] : 0;
  return {start, start + own + W + E};
}

// Ranges are half open, so a border pixel belongs to the tab on its right: with the ranges 3 to 43
// and 43 to 93, X 43 gives tab 1. X 2 and X 93 give -1.
int32_t TabAtX(const std::vector<int32_t>& Widths, int32_t Count, int32_t X, int32_t E, int32_t W) {
  for (int32_t i = 0; i < Count && i < static_cast<int32_t>(Widths.size()); ++i) {
    const auto [start, end] = TabHitRange(Widths, i, E, W);
    if (X >= start && X < end) return i;
  }
  return -1;
}

// The 12 pixels are the width of the more button, and they are kept free even when no button is
// needed. Three texts of 50 with E 6 and W 4 end at 63, 123 and 183: a strip of 185 has the limit
// 173 and shows two tabs, a strip of 196 has the limit 184 and shows all three.
int32_t VisibleTabCount(const std::vector<int32_t>& Widths, int32_t StripWidth, int32_t E, int32_t W) {
  const auto count = static_cast<int32_t>(Widths.size());
  for (int32_t i = 0; i < count; ++i)
    if (TabHitRange(Widths, i, E, W).second >= StripWidth - 12) return i;
  return count;
}

// ---------------------------------------------------------------------------------------------
// TEtcButton

TEtcButton::TEtcButton(TControl* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 12, 16);
  SetHint("その他");
  SetShowHint(true);
}

void TEtcButton::SetXColor(TColor Value) {
  if (FXColor == Value) return;
  FXColor = Value;
  Invalidate();
}

// Latches the pressed look while the pop-up list is open. FState goes back to 0, so the button
// looks normal once the latch is released, until the mouse enters again.
void TEtcButton::SetDown(bool Value) {
  FDown = Value;
  FState = 0;
  Invalidate();
}

void TEtcButton::MouseEnter() {
  FState = 1;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TEtcButton::MouseLeave() {
  FState = 0;
  Invalidate();
  TGraphicControl::MouseLeave();
}

void TEtcButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FState = 2;
  Invalidate();
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TEtcButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FState = 1;
  Invalidate();
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TEtcButton::DrawGlyph(int32_t X, int32_t Y, TColor Color) {
  // Two stair-step ">" marks, 4 pixels wide and 5 high, the second 4 pixels further right.
  static const int32_t steps[5][2] = {{0, 1}, {1, 2}, {2, 4}, {1, 2}, {0, 1}};
  TCanvas* c = GetCanvas();
  c->Brush = {Color, bsSolid};
  for (int32_t mark = 0; mark < 2; ++mark)
    for (int32_t row = 0; row < 5; ++row)
      c->FillRect({X + mark * 4 + steps[row][0], Y + 8 + row, X + mark * 4 + steps[row][1], Y + 9 + row});
}

void TEtcButton::Paint() {
  DrawParentBackground();
  GetCanvas()->Pen.Style = psSolid;
  // The latch wins over the mouse state, so moving over the button while its list is open changes
  // nothing.
  const int32_t state = FDown ? 2 : FState;
  if (state == 1) {
    // The paler copy goes first, 1 pixel right and 2 down, so that the full glyph drawn next lies
    // over it like an object over its shadow.
    DrawGlyph(1, 2, BlendColor(ColorToRGB(FXColor), clWhite, 0.6));
    DrawGlyph(0, 0, FXColor);
  } else if (state == 2) {
    DrawGlyph(2, 2, FXColor);
  } else {
    DrawGlyph(1, 1, FXColor);
  }
}

// ---------------------------------------------------------------------------------------------
// TCoolTabSet

TCoolTabSet::TCoolTabSet(TControl* AOwner) : TCustomControl(AOwner), FTabs(New<TStringList>()) {
  FTabs->OnChange = [this](TObject*) {
    // Cleared before LayoutTabs, which asks for the widths at once and would otherwise lay out the
    // new tabs with the old measurements.
    FWidthsValid = false;
    LayoutTabs();
  };
  SetBounds(0, 0, 185, 22);
}

TCoolTabSet::~TCoolTabSet() {
  if (FSelecter) FSelecter->Free();
  FTabs->Free();
}

// A null Value leaves the tabs as they are and only repaints.
void TCoolTabSet::SetTabs(const TStrings* Value) {
  if (Value) FTabs->Assign(*Value);
  Invalidate();
}

void TCoolTabSet::SetAntiArius(int32_t Value) {
  // Values out of range are dropped, not clamped. Paint multiplies its bitmap size by this factor,
  // so it must never be 0.
  if (Value < 1 || Value > 4) return;
  Store(FAntiArius, Value);
}

void TCoolTabSet::FontChanged() {
  TCustomControl::FontChanged();
  FWidthsValid = false;
}

// Without tabs this gives the least width a tab can have; otherwise an Index outside the list is
// clamped to the first or last tab.
int32_t TCoolTabSet::TabWidth(int32_t Index) {
  // TabWidths returns a copy, which the const reference keeps alive to the end of the method.
  const std::vector<int32_t>& widths = TabWidths();
  if (widths.empty()) {
    GetCanvas()->Font.Assign(Font);
    return GetCanvas()->TextWidth("小");
  }
  return widths[static_cast<size_t>(std::clamp(Index, 0, static_cast<int32_t>(widths.size()) - 1))];
}

// Measures the texts only after the tabs or the font have changed. The canvas font is set only
// when measuring, so a caller that measures text of its own must assign the font itself, as
// DragOver does.
std::vector<int32_t> TCoolTabSet::TabWidths() {
  if (FWidthsValid) return FWidths;
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  const int32_t least = c->TextWidth("小");
  FWidths.clear();
  for (int32_t i = 0; i < FTabs->GetCount(); ++i) FWidths.push_back(std::max(c->TextWidth(FTabs->Get(i)), least));
  FWidthsValid = true;
  return FWidths;
}

int32_t TCoolTabSet::TabAt(int32_t X) { return TabAtX(TabWidths(), FTabs->GetCount(), X, FEdgeWidth, FWidthMargin); }

// Finds how many tabs fit and keeps the more button and an open pop-up list in step with that
// number. The button is made the first time a tab does not fit; later it is only hidden and shown
// again.
void TCoolTabSet::LayoutTabs() {
  FVisibleCount = VisibleTabCount(TabWidths(), GetWidth(), FEdgeWidth, FWidthMargin);
  if (FVisibleCount < FTabs->GetCount()) {
    if (!FMoreButton) {
      FMoreButton = New<TEtcButton>(this);
      FMoreButton->SetParent(this);
      if (FIsTopPosition) FMoreButton->SetBounds(GetWidth() - 12, 3, 12, GetHeight() - 2);
      else FMoreButton->SetBounds(GetWidth() - 12, 2, 12, GetHeight() - 3);
      FMoreButton->SetHint("表示しきれない項目");
      FMoreButton->SetShowHint(true);
      FMoreButton->OnClick = [this](TObject*) { ShowHiddenTabs(); };
      UpdateMoreButton();
    }
    FMoreButton->SetVisible(true);
  } else if (FMoreButton) {
    FMoreButton->SetVisible(false);
  }
  Invalidate();
  // Needs the new FVisibleCount, because the list starts at the first hidden tab.
  RebuildHiddenList();
}

void TCoolTabSet::Resize() {
  TCustomControl::Resize();
  LayoutTabs();
  // LayoutTabs places the button only when it makes it, so it is moved to the new right edge here,
  // after a layout that may just have made it.
  if (FMoreButton) FMoreButton->SetBounds(GetWidth() - 12, 2, 12, GetHeight() - 2);
}

// The second colour tells that the selected tab is among the hidden ones. No selection, -1, counts
// as visible.
void TCoolTabSet::UpdateMoreButton() {
  if (FMoreButton) FMoreButton->SetXColor(FTabIndex < FVisibleCount ? 0x222222 : 0x3366FF);
}

// Works only on a list that is open; ShowHiddenTabs fills a closed one when it opens it.
void TCoolTabSet::RebuildHiddenList() {
  if (!FSelecter || !FSelecter->IsShowing()) return;
  TStringList hidden;
  for (int32_t i = FVisibleCount; i < FTabs->GetCount(); ++i) hidden.Add(FTabs->Get(i));
  // Items are counted from the first hidden tab: with 5 tabs visible, tab 7 is item 2. A visible
  // selection gives a negative index, which matches no item.
  FSelecter->CheckedIndex = FTabIndex - FVisibleCount;
  FSelecter->SetItems(hidden);
}

// Accepts -1 for no selection and ignores values outside the list. An unchanged index does nothing
// unless ForceExecuteChangeEvent is set.
void TCoolTabSet::SetTabIndex(int32_t Value) {
  const bool run = (Value != FTabIndex || ForceExecuteChangeEvent) && Value >= -1 && Value < FTabs->GetCount();
  // The flag serves one call only and is used up even when that call is turned down.
  ForceExecuteChangeEvent = false;
  if (!run) return;
  // Fires before FTabIndex changes, so a handler can still read the old index beside the new one.
  // It returns nothing and cannot stop the change.
  if (OnTabChanging) OnTabChanging(this, Value);
  FTabIndex = Value;
  Repaint();
  if (FMoreButton) {
    UpdateMoreButton();
    RebuildHiddenList();
  }
  DoTabChanged();
}

void TCoolTabSet::DoTabChanged() {
  if (OnTabChanged) OnTabChanged(this);
}

// Swaps the two tabs; the tabs between them keep their places. The selection does not follow, so
// DragOver sets the new index itself afterwards.
void TCoolTabSet::MoveTab(int32_t From, int32_t To) { FTabs->Exchange(From, To); }

// Opens the list of hidden tabs below the more button. The list is made at the first call and
// kept, but its items are filled in at each call because the tabs and the visible count may have
// changed.
void TCoolTabSet::ShowHiddenTabs() {
  if (!FSelecter) {
    FSelecter = New<TSelecter>(this);
    FSelecter->PopupMenu = PopupMenu;
    // Turns an item back into a tab: item 2 with 5 tabs visible selects tab 7.
    FSelecter->OnSelect = [this](TObject*) { SetTabIndex(FSelecter->GetItemIndex() + FVisibleCount); };
    FSelecter->OnHide = [this](TObject*) {
      // The button stays latched for as long as the list shows, however the list is closed.
      if (FMoreButton) FMoreButton->SetDown(false);
    };
  }
  if (FMoreButton) FMoreButton->SetDown(true);
  TStringList hidden;
  for (int32_t i = FVisibleCount; i < FTabs->GetCount(); ++i) hidden.Add(FTabs->Get(i));
  FSelecter->SetItems(hidden);
  FSelecter->CheckedIndex = FTabIndex - FVisibleCount;
  FSelecter->Popup(ClientToScreen({FMoreButton ? FMoreButton->GetLeft() : GetWidth() - 12, GetHeight()}));
}

void TCoolTabSet::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // A left press only arms a drag; MouseMove starts it once the mouse has gone far enough from
    // this point.
    FDragArmed = true;
    FDragPoint = {X, Y};
  }
  if (Button == mbLeft || Button == mbRight) {
    const int32_t t = TabAt(X);
    // TabAt also finds tabs that are not drawn, since their ranges go on under the more button;
    // those must not be selected by a press.
    if (t >= 0 && t < FVisibleCount) SetTabIndex(t);
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCoolTabSet::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (!FDragArmed || FDragStarting) return;
  if (std::abs(X - FDragPoint.X) > DragThreshold() || std::abs(Y - FDragPoint.Y) > DragThreshold()) {
    // Set before BeginDrag so that whatever runs during the drag already sees it. MouseUp and
    // Click then stay silent until DoEndDrag clears it.
    FDragStarting = true;
    BeginDrag(true);
  }
}

void TCoolTabSet::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FDragStarting) return;
  FDragArmed = false;
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCoolTabSet::Click() {
  if (!FDragStarting) TCustomControl::Click();
}

void TCoolTabSet::KeyDown(uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_LEFT) SetTabIndex(FTabIndex - 1);
  else if (Key == VK_RIGHT) SetTabIndex(FTabIndex + 1);
}

// Reorders the tabs live while one of this strip's own tabs is dragged over it; drags from
// elsewhere are left to the base class. The dragged tab is always the selected one, because the
// press that armed the drag selected it.
void TCoolTabSet::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  TCustomControl::DragOver(Source, X, Y, State, Accept);
  if (Source != this) return;
  Accept = true;
  // MoveTab and SetTabIndex run event handlers, and the flag keeps a DragOver that arrives
  // meanwhile from moving tabs a second time.
  if (FDragOverRunning || FVisibleCount <= 0 || FTabIndex < 0) return;
  FDragOverRunning = true;
  const std::vector<int32_t> widths = TabWidths();
  const int32_t last = FVisibleCount - 1;
  const int32_t t = TabAtX(widths, FVisibleCount, X, FEdgeWidth, FWidthMargin);
  // The last visible tab also takes the empty space to its right, so a tab can be dropped past the
  // end.
  const bool beyond = t == last || (t < 0 && X >= TabHitRange(widths, last, FEdgeWidth, FWidthMargin).first);
  if (beyond) {
    if (FTabIndex != last) {
      MoveTab(FTabIndex, last);
      SetTabIndex(last);
    }
  } else if (t >= 0 && t != FTabIndex) {
    GetCanvas()->Font.Assign(Font);
    // Only the first part of a tab accepts the dragged one, which stops tabs of unequal width from
    // swapping back and forth. Take widths 30, 80 and 40, E 6, W 4 and a character 12 wide, so
    // lead is 22. Dragging tab 0 to X 44 swaps it with tab 1; X 44 now lies on the wide tab, which
    // starts at 3, but 44 is not below 25, so nothing swaps back.
    const int32_t lead = GetCanvas()->TextWidth("小") + FWidthMargin + FEdgeWidth;
    if (X < TabHitRange(widths, t, FEdgeWidth, FWidthMargin).first + lead) {
      MoveTab(FTabIndex, t);
      SetTabIndex(t);
    }
  }
  FDragOverRunning = false;
}

void TCoolTabSet::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  TCustomControl::DragDrop(Source, X, Y);
  // The order may differ now, so OnTabChanged fires once more at the drop even if the index is the
  // same as before.
  if (Source == this) DoTabChanged();
}

// Ends the drag state wherever the drop went; without this MouseUp and Click would stay blocked.
void TCoolTabSet::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  FDragArmed = false;
  FDragStarting = false;
  TCustomControl::DoEndDrag(Target, X, Y);
}

void TCoolTabSet::DrawSide(TCanvas* C, const TRect& R, bool Left, TColor Start, TColor End, int32_t K) {
  const int32_t L = R.Left, Rt = R.Right, t = R.Top, b = R.Bottom;
  // The offset divides by the height less one, so a single line cannot be drawn.
  if (b - t < 2) return;
  for (int32_t y = t; y < b; ++y) {
    const int32_t s = RoundEven(static_cast<double>(Rt - L) * (y - t) / (b - t - 1));
    // The same fraction of y as DrawTab uses for the body, so that the shades meet without a step
    // between side and body.
    const TColor color = BlendColor(Start, End, std::min(1.0, static_cast<double>(y) / (b - t)));
    if (FIsTopPosition) {
      if (Left) HLine(C, Rt - s, Rt, y, color);
      else HLine(C, L, L + s, y, color);
    } else {
      if (Left) HLine(C, L + s, Rt, y, color);
      else HLine(C, L, Rt - s, y, color);
    }
  }
  // The outline along the slant, one line shifted K pixels to the right.
  struct TLine {
    bool shifted;
    TColor color;
  };
  TPoint from, to;
  TLine first, second;
  const bool rising = FIsTopPosition == Left;  // from the bottom left up to the top right
  from = rising ? TPoint{L, b} : TPoint{L, t};
  to = rising ? TPoint{Rt, t} : TPoint{Rt, b};
  if (Left) {
    first = {true, BlendColor(Start, End, 0.2)};
    second = {false, BlendColor(Start, clWhite, 0.1)};
  } else if (FIsTopPosition) {
    first = {false, BlendColor(End, clBlack, 0.1)};
    second = {true, BlendColor(End, clBlack, 0.3)};
  } else {
    first = {true, BlendColor(End, clBlack, 0.1)};
    second = {false, BlendColor(End, clBlack, 0.3)};
  }
  // Both lines are K wide and lie K apart, so the second covers the first where they touch.
  for (const TLine& line : {first, second}) {
    const int32_t dx = line.shifted ? K : 0;
    C->Pen = {line.color, K, psSolid};
    C->MoveTo(from.X + dx, from.Y);
    C->LineTo(to.X + dx, to.Y);
  }
}

// Works in pixels of the large bitmap, with each measure times K. With widths 30 and 40, E 6, W 4
// and K 2, tab 1 starts at 80: left side 80 to 92, body 93 to 180, right side 180 to 192. The
// right side of tab 0 also covers 80 to 92, so neighbours overlap and the order of drawing decides
// which is in front.
void TCoolTabSet::DrawTab(TCanvas* C, int32_t Index, int32_t K, int32_t H, const std::vector<int32_t>& Widths) {
  if (Index < 0 || Index >= FVisibleCount) return;
  const int32_t E = FEdgeWidth * K, M = FHeadMargin * K, W = FWidthMargin * K;
  const int32_t T = Widths[static_cast<size_t>(Index)] * K;
  int32_t x = 0;
  for (int32_t j = 0; j < Index; ++j) x += Widths[static_cast<size_t>(j)] * K + E + W;
  // The head margin shortens the tab at its free end: the top in the top position, the bottom
  // otherwise.
  const int32_t top = FIsTopPosition ? M : 1, bottom = FIsTopPosition ? H : H - M;
  const TRect left{x, top, x + E, bottom};
  const TRect right{x + E + T + W, top, x + T + W + 2 * E, bottom};
  const TRect body{x + E + 1, top, x + E + T + W, bottom};
  const bool selected = Index == FTabIndex;
  TColor start = selected ? SelectedStartColor : UnSelectedStartColor;
  TColor end = selected ? SelectedEndColor : UnSelectedEndColor;
  if (OnGetStartEndColor) OnGetStartEndColor(Index, start, end);
  // A handler may have put in system colours; they are resolved to plain RGB before blending.
  start = ColorToRGB(start);
  end = ColorToRGB(end);
  const TRect clip = C->GetClipRect();
  if (RectsOverlap(body, clip) && body.Height() > 0) {
    for (int32_t y = body.Top; y < body.Bottom; ++y)
      HLine(C, body.Left, body.Right, y, BlendColor(start, end, std::min(1.0, static_cast<double>(y) / body.Height())));
    if (FIsTopPosition) {
      HLine(C, body.Left, body.Right, body.Top, BlendColor(start, clWhite, 0.3));
      HLine(C, body.Left, body.Right, body.Top + 1, BlendColor(start, clWhite, 0.1));
    } else {
      HLine(C, body.Left, body.Right, body.Bottom - 2, BlendColor(end, clBlack, 0.1));
      HLine(C, body.Left + 1, body.Right, body.Bottom - 1, BlendColor(end, clBlack, 0.3));
    }
    // Captions drawn here are shrunk and smoothed with the tab. Otherwise DrawCaptions writes them
    // at screen scale after the shrinking.
    if (FTextAntiArius) {
      TColor font = selected ? SelectedFontColor : UnSelectedFontColor;
      if (OnGetFontColor) OnGetFontColor(Index, font);
      C->Font.Assign(Font);
      C->Font.SetHeight(Font.GetHeight() * K);
      C->Font.SetColor(font);
      C->Brush.Style = bsClear;
      const std::string& caption = FTabs->Get(Index);
      const int32_t tx = body.Left + (body.Width() - C->TextWidth(caption)) / 2 + 1;
      // The caption of the selected tab sits one screen pixel higher, which is K pixels here.
      const int32_t ty = body.Top + (body.Height() - C->TextHeight(caption)) / 2 - (FIsTopPosition ? K : 0) - (selected ? K : 0);
      C->TextOut(tx, ty, caption);
      C->Brush.Style = bsSolid;
    }
  }
  if (RectsOverlap(left, clip)) DrawSide(C, left, true, start, end, K);
  if (RectsOverlap(right, clip)) DrawSide(C, right, false, start, end, K);
}

// Draws the strip in the large bitmap, shrinks it into the small one and copies that to the screen
// in one step. The bitmaps are shared, so both are sized anew and filled completely each time;
// nothing in them lasts from one paint to the next.
void TCoolTabSet::Paint() {
  TTabWorkBitmaps& work = WorkBitmaps();
  const int32_t k = FAntiArius;
  const int32_t w = GetClientWidth() + 1, h = GetClientHeight() + 1;
  work.Small->SetSize(w, h);
  work.Large->SetSize(w * k, h * k);
  TCanvas* c = work.Large->GetCanvas();
  const TRect all{0, 0, w * k, h * k};
  if (FGradation) {
    FillGradientRect(c, all, FIsTopPosition ? clBtnFace : clBtnShadow, FIsTopPosition ? clBtnShadow : clBtnFace, true);
  } else {
    c->Brush = {Color, bsSolid};
    c->FillRect(all);
  }
  if (FBorderLine) {
    // The light and dark lines lie next to each other, each one screen pixel thick: with k 2 and a
    // height of 46 in the top position, they start at 42 and 44.
    const int32_t light = FIsTopPosition ? all.Bottom - 2 * k : k - 1;
    const int32_t dark = FIsTopPosition ? all.Bottom - k : 2 * k - 1;
    c->Brush = {cl3DLight, bsSolid};
    c->FillRect({0, light, all.Right, light + k});
    c->Brush = {cl3DDkShadow, bsSolid};
    c->FillRect({0, dark, all.Right, dark + k});
  }
  const std::vector<int32_t> widths = TabWidths();
  // From right to left, so each tab lies over the slant of its right neighbour. The selected tab
  // comes last and covers both neighbours; DrawTab ignores it when it is -1 or hidden.
  for (int32_t i = FVisibleCount - 1; i >= 0; --i)
    if (i != FTabIndex) DrawTab(c, i, k, all.Bottom, widths);
  DrawTab(c, FTabIndex, k, all.Bottom, widths);
  c->Release();
  if (k == 1) work.Small->GetCanvas()->Draw(0, 0, *work.Large);
  else ShrinkBitmap(k, work.Large, work.Small);
  GetCanvas()->Draw(0, 0, *work.Small);
  if (!FTextAntiArius) DrawCaptions();
}

// Repeats the body geometry of DrawTab at scale 1, directly on the screen canvas. A change to the
// tab layout must be made in both places, or the captions leave their tabs.
void TCoolTabSet::DrawCaptions() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  c->Brush.Style = bsClear;
  int32_t x0 = 0;
  for (int32_t i = 0; i < FVisibleCount; ++i) {
    const int32_t tw = TabWidth(i);
    const TRect body = FIsTopPosition ? TRect{x0 + FEdgeWidth + 1, FHeadMargin, x0 + FEdgeWidth + tw + FWidthMargin, GetHeight()}
                                      : TRect{x0 + FEdgeWidth + 1, 1, x0 + FEdgeWidth + tw + FWidthMargin, GetHeight() - FHeadMargin};
    const bool selected = i == FTabIndex;
    TColor font = selected ? SelectedFontColor : UnSelectedFontColor;
    if (OnGetFontColor) OnGetFontColor(i, font);
    c->Font.SetColor(font);
    const std::string& caption = FTabs->Get(i);
    c->TextOut(body.Left + (body.Width() - tw) / 2 + 1, body.Top + (body.Height() - c->TextHeight(caption)) / 2 - (selected ? 1 : 0), caption);
    x0 += tw + FEdgeWidth + FWidthMargin;
  }
  c->Brush.Style = bsSolid;
}
