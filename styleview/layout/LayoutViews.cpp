/*
 * Mirrors the parts of a style as a list of layouts, one per option at the same index, and routes
 * painting, mouse, drag and hint events to that list. UpdateStyle rebuilds the list, and a layout
 * that reports a change has its frame repainted at once. In design mode a press records the layout
 * and handle in FDownLayout and FHandle, the drag changes just a pixel rectangle, and the drop
 * writes the result to the layout and then to its option. The two bitmaps are shared by all views;
 * until CreateLayoutViewBitmaps has run, painting goes straight to the draw canvas.
 */
#include "styleview/layout/LayoutViews.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"

namespace {

// The first holds a client-sized page image, the second the clipped part copied to the screen.
TBitmap* PageBitmap = nullptr;
TBitmap* ClipBitmap = nullptr;


// Handles 1 to 3 run along the top edge, 4 and 5 are the left and right sides, 6 to 8 run along
// the bottom. Opposite handles resize along the same line and so share a cursor; 0 (nothing) and 9
// (inside) get the default one.
TCursor HandleCursor(int32_t Handle) {
  switch (Handle) {
    case 1: case 8: return crSizeNWSE;
    case 2: case 7: return crSizeNS;
    case 3: case 6: return crSizeNESW;
    case 4: case 5: return crSizeWE;
    default: return crDefault;
  }
}

}  // namespace

// A second call keeps the bitmaps that already exist.
void CreateLayoutViewBitmaps() {
  if (!PageBitmap) PageBitmap = New<TBitmap>();
  if (!ClipBitmap) ClipBitmap = New<TBitmap>();
}

// Both pointers end up null, which DrawPage tests before it buffers, and the bitmaps can be
// created again later.
void FreeLayoutViewBitmaps() {
  FreeAndNil(ClipBitmap);
  FreeAndNil(PageBitmap);
}

// ---------------------------------------------------------------------------------------------
// Construction

TLayoutView::TLayoutView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style)
    : TBaseView(AOwner, StyleClass, Style), FLayouts(New<TLayoutList>()) {
  FLayouts->SetCanvas(GetDrawCanvas());
  FLayouts->SetView(this);
  FLayouts->OnCanPaint = [this] { return CanRedraw(); };
  // A change sent by anything other than a layout is ignored here.
  FLayouts->Events().OnChange = [this](TObject* Sender) {
    if (auto* layout = dynamic_cast<TLayout*>(Sender)) PaintRect(layout->FrameRect());
  };
  FAcceptDrag = true;
  FPreviewThroughScale = true;
}

TLayoutView::~TLayoutView() {
  // The handler captures this view, so it is removed before the list is freed; otherwise a change
  // reported during the freeing would paint through a view being destroyed.
  FLayouts->Events().OnChange = nullptr;
  FLayouts->Free();
}

void TLayoutView::SetParent(TWinControl* AParent) {
  TBaseView::SetParent(AParent);
  if (!AParent) return;
  FLayouts->SetOwnerControl(AParent);
  // A page has no scroll bars of its own.
  WithStyleQuiet([this] {
    FStyle->SetVScrollBarVisible(false);
    FStyle->SetHScrollBarVisible(false);
  });
}

// Null when the style does not offer this interface; UpdateStyle then builds no layouts and uses a
// white background.
TLayoutStyleAccess* TLayoutView::StyleAccess() const { return dynamic_cast<TLayoutStyleAccess*>(FStyle); }

// The index is not checked here. Callers check it against the layout list, which has one layout
// per option.
TLayoutOption* TLayoutView::StyleOption(int32_t Index) const {
  TLayoutStyleAccess* style = StyleAccess();
  TLayoutOptionList* options = style ? style->GetLayoutOptionList() : nullptr;
  return options ? options->Items(Index) : nullptr;
}

// Puts back the previous flag instead of simply setting true, so a call made while notices are
// already held back leaves them held back.
void TLayoutView::WithStyleQuiet(const std::function<void()>& Change) {
  const bool could = FStyle->GetCanReflectChange();
  FStyle->SetCanReflectChange(false);
  Change();
  FStyle->SetCanReflectChange(could);
}

// Null when the active index is -1 or lies past the end of the list.
TLayout* TLayoutView::ActiveLayout() const {
  const int32_t i = ActiveIndex();
  return i >= 0 && i < FLayouts->GetCount() ? FLayouts->Layouts(i) : nullptr;
}

TLayoutClass TLayoutView::GetLayoutClass(int32_t) { return TLayoutClass::Of<TLayout>(); }

// ---------------------------------------------------------------------------------------------
// Design mode and the active part

void TLayoutView::SetDesignMode(bool Value) {
  if (Value == DesignMode()) return;
  // The mode changes first because SetActiveLayout looks at it: on entering, the old and new
  // active frames are repainted there, on leaving just the index changes. Either way the first
  // layout shown in design becomes active, if there is one.
  FLayouts->SetDesignMode(Value);
  for (int32_t i = 0; i < FLayouts->GetCount(); ++i) {
    if (FLayouts->Layouts(i)->GetShowInDesign()) {
      SetActiveLayout(i);
      break;
    }
  }
  Invalidate();
  Update();
}

void TLayoutView::SetActiveLayout(int32_t Index) {
  const int32_t old = ActiveIndex();
  if (Index == old) return;
  // Fetched before the index changes, since afterwards ActiveLayout returns the new one and the
  // old frame could not be repainted.
  TLayout* before = ActiveLayout();
  FLayouts->SetActiveLayout(Index);
  if (!DesignMode()) return;
  if (before) PaintRect(before->FrameRect());
  if (TLayout* now = ActiveLayout()) PaintRect(now->FrameRect());
}

// ---------------------------------------------------------------------------------------------
// Page, style and painting

void TLayoutView::UpdatePageRect() {
  TRect r = GetClientRect();
  if (PaperMode()) CalcPageClientRect(0, r);
  FLayouts->SetPageRect(r);
}

void TLayoutView::PrintViewSwitched() {
  for (int32_t i = 0; i < FLayouts->GetCount(); ++i) FLayouts->Layouts(i)->PaperChanged();
}

void TLayoutView::CalcPageLayout(const TRect& ClientRect) {
  TBaseView::CalcPageLayout(ClientRect);
  UpdatePageRect();
}

void TLayoutView::SetOffset(TPoint Point) {
  TBaseView::SetOffset(Point);
  UpdatePageRect();
}

void TLayoutView::CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX,
                                TPoint& AreaSize, TPoint& OffsetLimit) {
  // The base calculates with a single page. Its StepY and StepX are kept, while the counts, area
  // and limit are replaced below.
  PageCount = 1;
  TBaseView::CalcPageCount(PaperCount, PageCount, StepY, StepX, AreaSize, OffsetLimit);
  PaperCount = 1;
  PageCount = 1;
  if (PaperMode()) {
    AreaSize = {GetPaperWidth() + 2 * PaperGap, GetPaperHeight() + 2 * PaperGap};
    // The farthest scroll position is the area less one step: an area 900 wide with a StepX of 600
    // can be scrolled by 300.
    OffsetLimit = {AreaSize.X - StepX, AreaSize.Y - StepY};
  } else {
    AreaSize = {0, 0};
    OffsetLimit = {0, 0};
  }
}

void TLayoutView::StyleChanging(TDataItem* Sender, int32_t ValueNo) {
  TBaseView::StyleChanging(Sender, ValueNo);
  // Kept for UpdateStyle, which sets the active index to -1 while it rebuilds the list.
  FKeptActiveLayout = ActiveIndex();
}

void TLayoutView::UpdateStyle() {
  TBaseView::UpdateStyle();
  FLayouts->Clear();
  TLayoutStyleAccess* style = StyleAccess();
  TViewInfo* page = style ? style->GetBackAllInfo() : nullptr;
  FLayouts->SetBackColor(page ? page->GetBackColor() : clWhite);
  FLayouts->SetActiveLayout(-1);
  TLayoutOptionList* options = style ? style->GetLayoutOptionList() : nullptr;
  const int32_t count = options ? options->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    TLayoutOption* option = options->Items(i);
    const int32_t kind = option->GetLayoutKind();
    // The style cannot be null here, as the count is above zero only when it supplied an option
    // list. The virtual GetLayoutClass lets a derived view choose another class per kind.
    TLayout* layout = FLayouts->AddLayout(GetLayoutClass(kind), style->GetOptionClass(kind));
    layout->AssignOption(option);
  }
  // The page rectangle must be current before the layouts update their own rectangles.
  UpdatePageRect();
  for (int32_t i = 0; i < FLayouts->GetCount(); ++i) FLayouts->Layouts(i)->UpdateRect();
  // The kept index is dropped when the new list is too short: index 3 is not restored if three
  // layouts remain. It is set on the list directly, so nothing is painted from here.
  if (FLayouts->GetCount() > 0 && FKeptActiveLayout >= 0 && FKeptActiveLayout < FLayouts->GetCount())
    FLayouts->SetActiveLayout(FKeptActiveLayout);
}

void TLayoutView::SetDrawCanvas(TCanvas* Canvas) {
  TBaseView::SetDrawCanvas(Canvas);
  // Passes on what GetDrawCanvas returns now, not the argument, because DrawPage hands in null to
  // go back to the view's own canvas.
  if (FLayouts) FLayouts->SetCanvas(GetDrawCanvas());
}

void TLayoutView::PaintRect(const TRect& Rect) {
  DrawPapers(Rect);
  ShowCanvas();
}

// Leaves one layout out of a single paint, so that the place it has moved away from shows what
// lies beneath. The set is emptied afterwards, and an index outside it simply paints everything.
void TLayoutView::PaintRectSkipping(const TRect& Rect, int32_t Skip) {
  if (Skip >= 0 && Skip < static_cast<int32_t>(FSkipLayouts.size())) FSkipLayouts.set(static_cast<size_t>(Skip));
  PaintRect(Rect);
  FSkipLayouts.reset();
}

void TLayoutView::DrawPage(int32_t, const TRect& PageClientRect, const TRect& ClipRect) {
  if (!CanRedraw()) return;
  // Printing, the print view and paper mode paint directly, as does a view with buffering off or
  // without the shared bitmaps.
  if (!FDoubleBuffered || GetPrintView() || FPrinting || PaperMode() || !PageBitmap || !ClipBitmap) {
    FLayouts->SetPageRect(PageClientRect);
    FLayouts->Paint(ClipRect, FSkipLayouts, true);
    return;
  }
  TCanvas* screen = GetDrawCanvas();
  // At least one pixel each way, even when the client area is empty.
  PageBitmap->SetSize(std::max(1, GetClientWidth()), std::max(1, GetClientHeight()));
  // Redirects the layout list as well, through the SetDrawCanvas override, so the canvas must be
  // put back at the end.
  SetDrawCanvas(PageBitmap->GetCanvas());
  FLayouts->SetPageRect(PageClientRect);
  FLayouts->Paint(ClipRect, FSkipLayouts, true);
  // The clipped part, no larger than the page image right of and below the clip's corner.
  const int32_t w = std::min(ClipRect.Width(), PageBitmap->GetWidth() - (ClipRect.Left - PageClientRect.Left));
  // With the page at 0, an image 800 wide and a clip from 700 that is 200 wide, the copied width
  // is min(200, 800 - 700) = 100.
  const int32_t h = std::min(ClipRect.Height(), PageBitmap->GetHeight() - (ClipRect.Top - PageClientRect.Top));
  if (w > 0 && h > 0) {
    ClipBitmap->SetSize(w, h);
    // The offset brings the clip's corner to the bitmap's origin: a page at 0 and a clip starting
    // at 100 draw the image at -100.
    ClipBitmap->GetCanvas()->Draw(PageClientRect.Left - ClipRect.Left, PageClientRect.Top - ClipRect.Top,
                                  *PageBitmap);
    screen->Draw(ClipRect.Left, ClipRect.Top, *ClipBitmap);
  }
  SetDrawCanvas(screen == GetCanvas() ? nullptr : screen);
}

// ---------------------------------------------------------------------------------------------
// Mouse

int32_t TLayoutView::DesignLayoutAt(TPoint Point) const {
  // The lowest index wins where frames overlap, which matches DoDblClick bringing a layout to the
  // front by giving it index 0.
  for (int32_t i = 0; i < FLayouts->GetCount(); ++i) {
    TLayout* layout = FLayouts->Layouts(i);
    if (layout->GetVisible() && layout->GetShowInDesign() && PtInRect(layout->FrameRect(), Point)) return i;
  }
  return -1;
}

int32_t TLayoutView::HandleAt(TPoint Point) const {
  TLayout* active = ActiveLayout();
  if (!active) return 0;
  // Handles are tested before the inside, each grown by 2 to be easier to hit, so a point on both
  // counts as the handle.
  for (int32_t h = 1; h <= LayoutHandleCount; ++h) {
    TRect r;
    GrowRect(active->HandleRect(h), 2, r);
    if (PtInRect(r, Point)) return h;
  }
  return PtInRect(active->GetRect(), Point) ? LayoutHandleInside : 0;
}

void TLayoutView::DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TPoint p{X, Y};
  // The active layout is set first because HandleAt examines the active one. A press on empty
  // ground makes it -1, and HandleAt then returns 0.
  SetActiveLayout(DesignLayoutAt(p));
  FDownLayout = ActiveIndex();
  if (DesignMode()) FHandle = HandleAt(p);
  else FLayouts->MouseDown(Button, Shift, p);
  if (OnActiveLayoutChange) OnActiveLayoutChange(FDownLayout);
}

void TLayoutView::DoMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (DesignMode()) {
    // During a drag the cursor is left to the drag itself.
    if (!Dragging()) SetCursor(HandleCursor(HandleAt({X, Y})));
    return;
  }
  FLayouts->MouseMove(Shift, {X, Y});
}

void TLayoutView::DoMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (!DesignMode()) {
    FLayouts->MouseUp(Button, Shift, {X, Y});
    return;
  }
  if (Button != mbRight) return;
  // Built at the first right click and reused. The order of the captions matters: CenterLayout
  // tells the entries apart by their position in the menu.
  if (!FDesignMenu) {
    FDesignMenu.reset(New<TPopupMenu>());
    for (const char* caption : {"左右中央", "上下中央"}) {
      TMenuItem* item = New<TMenuItem>();
      item->SetCaption(caption);
      item->OnClick = [this](TObject* Sender) { CenterLayout(static_cast<TMenuItem*>(Sender)); };
      FDesignMenu->Items()->Add(item);
    }
  }
  const TPoint screen = ClientToScreen({X, Y});
  FDesignMenu->Popup(screen.X, screen.Y);
}

void TLayoutView::DoClick() {
  // A click carries no position of its own, so the place of the press is used.
  if (!DesignMode()) FLayouts->Click(FMouseDownPos);
}

void TLayoutView::DoDblClick() {
  if (!DesignMode()) {
    FLayouts->DblClick(FMouseDownPos, 0);
    return;
  }
  const int32_t old = FDownLayout;
  if (old < 0 || old >= FLayouts->GetCount()) return;
  TLayout* layout = FLayouts->Layouts(old);
  // The list and the style's options are reordered alike, which keeps their indexes matching. The
  // style is changed quietly because the list already has the new order.
  layout->SetIndex(0);
  WithStyleQuiet([this, old] {
    if (TLayoutOption* option = StyleOption(old)) option->SetIndex(0);
    FStyle->SetDefaultIndex(-1);
  });
  FDownLayout = 0;
  SetActiveLayout(0);
  // Needed even after SetActiveLayout, which paints nothing when index 0 was active already.
  PaintRect(layout->FrameRect());
  // Listeners get the index the layout had before the move, while FDownLayout is already 0.
  if (OnLayoutToFront) OnLayoutToFront(old);
}

void TLayoutView::CenterLayout(TMenuItem* MenuItem) {
  const int32_t index = FDownLayout;
  if (!MenuItem || !MenuItem->GetParent() || index < 0 || index >= FLayouts->GetCount()) return;
  TLayout* layout = FLayouts->Layouts(index);
  RLayout r = layout->GetLayout();
  // Places are percentages: a width of 40 gives a left of (100 - 40) / 2 = 30.
  if (MenuItem->GetParent()->IndexOf(MenuItem) == 0) r.Left = (100 - r.Width) / 2;
  else r.Top = (100 - r.Height) / 2;
  // Taken before the move, so that the old place can be repainted without the layout and the new
  // place with it.
  const TRect oldFrame = layout->FrameRect();
  layout->SetLayout(r);
  PaintRectSkipping(oldFrame, index);
  PaintRect(layout->FrameRect());
  StoreLayoutPosition(index);
}

// Reads the place back from the layout, so the layout must have been changed first; Index must be
// valid. OnLayoutMove is called after the style's notices are back to their former state.
void TLayoutView::StoreLayoutPosition(int32_t Index) {
  TLayout* layout = FLayouts->Layouts(Index);
  const RLayout position = layout->GetLayout();
  WithStyleQuiet([this, Index, &position] {
    if (TLayoutOption* option = StyleOption(Index)) option->SetLayout(position);
    FStyle->SetDefaultIndex(-1);
  });
  if (OnLayoutMove) OnLayoutMove(Index, position);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool TLayoutView::CanBeginDrag() {
  // In design mode a drag needs a pressed layout and a handle, where 9, the inside, counts too.
  // Otherwise the list decides, and its answer is kept for DoEndDrag.
  if (DesignMode()) return FDownLayout >= 0 && FHandle >= 1;
  FDragAccepted = FLayouts->CanBeginDrag(FMouseDownButton, FMouseDownShift, FMouseDownPos);
  return FDragAccepted;
}

void TLayoutView::DoStartDrag() {
  if (!DesignMode()) {
    SetDragCursor(crArrow);
    FLayouts->StartDrag(FMouseDownButton, FMouseDownShift, FMouseDownPos);
    return;
  }
  SetDragCursor(FHandle == LayoutHandleInside ? crDefault : HandleCursor(FHandle));
  // The index is valid because CanBeginDrag required a pressed layout.
  TLayout* layout = FLayouts->Layouts(FDownLayout);
  FDragStartRect = layout->GetRect();
  FDragRect = FDragStartRect;
  FDragBounds = GetClientRect();
  FLastDragPoint = FMouseDownPos;
}

// A focus rectangle is drawn by inverting pixels, so a second call with the same rectangle takes
// the outline away again.
void TLayoutView::DrawDragFeedback(const TRect& Rect) {
  TCanvas* c = GetCanvas();
  c->Brush = {FLayouts->GetBackColor(), bsSolid};
  c->DrawFocusRect(Rect);
}

void TLayoutView::DoDragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, TCursor& Cursor,
                             bool& Accept) {
  const TPoint p{X, Y};
  if (!DesignMode()) {
    TBaseView::DoDragOver(Source, X, Y, State, Cursor, Accept);
    FLayouts->DragOver(Source, State, Accept, Cursor, p);
    return;
  }
  Accept = PtInRect(GetClientRect(), p);
  // Outside the client area the drag rectangle stays as it was last.
  if (!Accept || FHandle <= 0) return;
  TRect r = FDragRect;
  if (FHandle == LayoutHandleInside) {
    if (!PtInRect(FDragBounds, p)) return;
    // Moves by the distance since the last point, so the layout keeps its place under the pointer.
    // The size comes from the start rectangle and cannot change during a move.
    r.Left += X - FLastDragPoint.X;
    r.Top += Y - FLastDragPoint.Y;
    r.Right = r.Left + FDragStartRect.Width();
    r.Bottom = r.Top + FDragStartRect.Height();
    FLastDragPoint = p;
  } else {
    // The edge opposite the handle stays fixed and limits the moving one: with the right edge at
    // 200 the left stops at 184, which keeps MinLayoutSize. Corner handles match two of these
    // lines.
    if (FHandle == 1 || FHandle == 4 || FHandle == 6) r.Left = std::min(X, r.Right - MinLayoutSize);
    if (FHandle == 1 || FHandle == 2 || FHandle == 3) r.Top = std::min(Y, r.Bottom - MinLayoutSize);
    if (FHandle == 3 || FHandle == 5 || FHandle == 8) r.Right = std::max(X, r.Left + MinLayoutSize);
    if (FHandle == 6 || FHandle == 7 || FHandle == 8) r.Bottom = std::max(Y, r.Top + MinLayoutSize);
  }
  if (!(FDragRect == FDragStartRect)) DrawDragFeedback(FDragRect);
  FDragRect = r;
  DrawDragFeedback(FDragRect);
  ShowCanvas();
}

void TLayoutView::DoDragDrop(TObject* Source, int32_t X, int32_t Y) {
  if (!DesignMode()) {
    FLayouts->DragDrop(Source, {X, Y});
    return;
  }
  if (FDownLayout < 0 || FDownLayout >= FLayouts->GetCount() || FHandle <= 0) return;
  TLayout* layout = FLayouts->Layouts(FDownLayout);
  // The layout itself changes only now, at the drop; until then the drag has altered just
  // FDragRect.
  layout->SetPixelRect(FDragRect);
  TRect r;
  GrowRect(FDragStartRect, 3, r);
  PaintRectSkipping(r, FDownLayout);
  GrowRect(FDragRect, 3, r);
  PaintRect(r);
  // Ends the edit: CanBeginDrag refuses another design drag until a press finds a handle again.
  FHandle = 0;
  SetCursor(crDefault);
  StoreLayoutPosition(FDownLayout);
}

void TLayoutView::DragCanceled() {
  // An EndDrag that follows then tells the list that the drag was not accepted. The repaint clears
  // any outline left on the view.
  FDragAccepted = false;
  Invalidate();
}

void TLayoutView::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (!DesignMode()) FLayouts->EndDrag(Target, {X, Y}, FDragAccepted);
  TBaseView::DoEndDrag(Target, X, Y);
}

// ---------------------------------------------------------------------------------------------
// Hints

void TLayoutView::DoHintShow(TPoint CursorPos, TCMHintShow& Message) {
  std::string text;
  TRect rect;
  TPoint pos = CursorPos;
  // The record keeps what the previous hint set (a width limit, a drawing of its own).
  ResetOtherHintInfo();
  // The position starts at the cursor and is passed by reference, so the list can place the hint
  // elsewhere. OtherHintInfo has to be reset before this call, which may fill it.
  FLayouts->GetHint(CursorPos, text, rect, OtherHintInfo, pos);
  if (text.empty()) {
    // A result other than zero keeps the hint from being shown.
    Message.Result = 1;
    return;
  }
  SetBaseHintInfo(text, rect, ClientToScreen(pos), Message);
}
