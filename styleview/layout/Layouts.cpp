/*
 * Places, paints and drives the parts of a style page. A part's percent values are the lasting
 * placement; UpdateRect derives the pixel rectangle from them and the page rectangle, and
 * SetPixelRect goes the other way. Canvas and page rectangle come down from the list to its parts,
 * and the list's Paint reaches each part's Draw through TLayout::Paint, while repaint requests
 * climb from part to list to view. The list must therefore have a canvas and a page rectangle
 * before anything shows. A drag is tied to one part by the index in FDragLayout, which lasts from
 * StartDrag or DragOver to EndDrag.
 */
#include "styleview/layout/Layouts.h"

#include <algorithm>
#include <filesystem>

#include "platform/system/Cp932.h"
#include "foundation/drawing/DrawUtils.h"
#include "styleview/layout/LayoutViews.h"

namespace {


// A share of the page to 0.1 %: the fraction rounded to three decimals, in percent.
double PercentOf(int32_t Part, int32_t Whole) { return RoundEven(static_cast<double>(Part) / Whole * 1000) / 10.0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TLayout

TLayout::TLayout(TLayoutOptionClass OptionClass, TDataList* List) : TDataItem(List) {
  // An option class without a Create function stands for the plain settings, so FOption is set in
  // either case.
  FOption = OptionClass.Create ? OptionClass.Create(nullptr) : New<TLayoutOption>(nullptr);
}

TLayout::~TLayout() {
  if (FOption) FOption->Free();
}

// Null when the part sits in no list or in one that is not a TLayoutList, which is why the callers
// test the result.
TLayoutList* TLayout::OwnerList() const { return dynamic_cast<TLayoutList*>(GetDataList()); }

bool TLayout::IsDesignMode() const {
  TLayoutList* list = OwnerList();
  return list && list->GetDesignMode();
}

bool TLayout::OnPaper() const {
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  return view && (view->GetPrinting() || view->GetPrintView());
}

// Recomputes the pixels but asks for no repaint itself, unlike SetPixelRect.
void TLayout::SetLayout(const RLayout& Value) {
  FLeft = Value.Left;
  FTop = Value.Top;
  FWidth = Value.Width;
  FHeight = Value.Height;
  UpdateRect();
}

// Right and bottom are the rounded left and top plus a rounded size, so the pixel size does not
// vary with the part's position. On a page from 0 to 800, left 40 % and width 20 % give 320 and
// 320 + 160 = 480.
void TLayout::UpdateRect() {
  const int32_t w = FPageRect.Width();
  const int32_t h = FPageRect.Height();
  FRect.Left = FPageRect.Left + RoundEven(w * FLeft / 100);
  FRect.Right = FRect.Left + RoundEven(w * FWidth / 100);
  FRect.Top = FPageRect.Top + RoundEven(h * FTop / 100);
  FRect.Bottom = FRect.Top + RoundEven(h * FHeight / 100);
  Realign();
}

// An unchanged page returns before UpdateRect, so this cannot be used to apply new percent values.
void TLayout::SetPageRect(const TRect& Rect) {
  if (Rect == FPageRect) return;
  FPageRect = Rect;
  UpdateRect();
}

// UpdateRect follows so that the pixels agree with the rounded percents, which can move the given
// rectangle slightly. On a page 3000 wide, an offset of 1000 becomes 33.3 % and comes back as 999.
void TLayout::SetPixelRect(const TRect& Rect) {
  const int32_t w = FPageRect.Width();
  const int32_t h = FPageRect.Height();
  if (w <= 0 || h <= 0) return;  // no page to measure against
  FLeft = PercentOf(Rect.Left - FPageRect.Left, w);
  FWidth = PercentOf(Rect.Width(), w);
  FTop = PercentOf(Rect.Top - FPageRect.Top, h);
  FHeight = PercentOf(Rect.Height(), h);
  UpdateRect();
  Invalidate();
}

// Right and bottom lie one past the last pixel, so -2 and +3 give five pixels centred on the
// point. For a part from 320 to 480, handle 2 has its centre at 400 and spans 398 to 403.
TRect TLayout::HandleRect(int32_t Handle) const {
  const int32_t cx = FRect.Left + (FRect.Right - FRect.Left) / 2;
  const int32_t cy = FRect.Top + (FRect.Bottom - FRect.Top) / 2;
  TPoint p;
  switch (Handle) {
    case 1: p = {FRect.Left, FRect.Top}; break;
    case 2: p = {cx, FRect.Top}; break;
    case 3: p = {FRect.Right, FRect.Top}; break;
    case 4: p = {FRect.Left, cy}; break;
    case 5: p = {FRect.Right, cy}; break;
    case 6: p = {FRect.Left, FRect.Bottom}; break;
    case 7: p = {cx, FRect.Bottom}; break;
    case 8: p = {FRect.Right, FRect.Bottom}; break;
    default: return {};
  }
  return {p.X - 2, p.Y - 2, p.X + 3, p.Y + 3};
}

// Handles reach 3 pixels beyond the right and bottom edges and 2 beyond the left and top, so
// growing by 3 covers them all.
TRect TLayout::FrameRect() const {
  TRect r;
  GrowRect(FRect, 3, r);
  return r;
}

// An unassigned OnCanPaint counts as consent; a missing canvas always prevents painting.
bool TLayout::CanPaint() const {
  TLayoutList* list = OwnerList();
  return FCanvas && GetCanReflectChange() && FVisible && !(list && list->OnCanPaint && !list->OnCanPaint());
}

// Only Draw depends on the overlap with DirtyRect. The design frame and handles are drawn
// regardless, because they reach outside FRect and may need repainting when the part itself does
// not.
void TLayout::Paint(const TRect& DirtyRect) {
  if (!CanPaint()) return;
  if (RectsOverlap(FRect, DirtyRect)) Draw(DirtyRect);
  // The frame and handles are the editing's own marks: paper shows the page as it is.
  TLayoutList* list = OwnerList();
  if (!IsDesignMode() || !FShowInDesign || (list && list->IsPrinting())) return;
  FCanvas->Pen = {clGray, 1, psDot};
  // A clear brush leaves only the outline, so the frame does not cover what Draw has just painted.
  FCanvas->Brush.Style = bsClear;
  FCanvas->Rectangle(FRect);
  if (!list || list->GetActiveLayout() != GetIndex()) return;
  FCanvas->Brush = {clGray, bsSolid};
  for (int32_t h = 1; h <= LayoutHandleCount; ++h) FCanvas->FillRect(HandleRect(h));
}

void TLayout::Invalidate() { InvalidateRect(FrameRect()); }

void TLayout::InvalidateRect(const TRect& Rect) {
  if (TLayoutList* list = OwnerList()) list->InvalidateRect(Rect);
}

// White stands in when there are no settings or they carry no background information.
void TLayout::Draw(const TRect& DirtyRect) {
  TViewInfo* back = FOption ? FOption->GetBackInfo() : nullptr;
  FillRectClipped(FCanvas, FRect, DirtyRect, back ? back->GetBackColor() : clWhite);
}

// Shift state and point are stored before the event fires, so a handler can already read them from
// the part.
void TLayout::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) {
  FMouseShift = Shift;
  FMouseDownPos = Point;
  if (OnMouseDown) OnMouseDown(this, Button, Shift, Point.X, Point.Y);
}

void TLayout::DblClick(TPoint, int32_t Value) {
  if (OnDblClick) OnDblClick(this, Value);
}

// Sets the percent values without touching FRect; the pixels follow at the next UpdateRect.
void TLayout::AssignOption(TLayoutOption* Option) {
  if (!Option) return;
  FOption->Assign(Option);
  const RLayout& r = Option->GetLayout();
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width;
  FHeight = r.Height;
}

// ---------------------------------------------------------------------------------------------
// TLayoutList

TLayoutList::TLayoutList() : TLayoutList(TDataItemClass::Of<TLayout>()) {}

TLayoutList::TLayoutList(TDataItemClass ItemClass) : TDataList(ItemClass) {}

// Only the picture is freed here; canvas, view and owner control are merely referred to.
TLayoutList::~TLayoutList() {
  if (FBackImage) FBackImage->Free();
}

// Emptying the page rectangle makes the next SetPageRect pass its equality test even when the page
// has the same size as before, so the new parts receive it.
void TLayoutList::FreeItems() {
  TDataList::FreeItems();
  FPageRect = {};
}

// The canvas goes in before the page rectangle, because SetPageRect can run the part's Realign,
// which then finds the canvas in place.
TLayout* TLayoutList::AddLayout(const TLayoutClass& LayoutClass, TLayoutOptionClass OptionClass) {
  TLayout* layout = LayoutClass.Create ? LayoutClass.Create(OptionClass, this) : New<TLayout>(OptionClass, this);
  layout->SetCanvas(FCanvas);
  layout->SetPageRect(FPageRect);
  return layout;
}

// Gives null for an item of another class. The loops of this class use the result unchecked, so
// the list must hold only TLayout items.
TLayout* TLayoutList::Layouts(int32_t Index) const { return dynamic_cast<TLayout*>(GetItem(Index)); }

// Goes by the rectangle alone, without looking at the visible flag.
int32_t TLayoutList::LayoutIndexAt(TPoint Point) const {
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (PtInRect(Layouts(i)->GetRect(), Point)) return i;
  }
  return -1;
}

TLayout* TLayoutList::LayoutAt(TPoint Point) const {
  const int32_t i = LayoutIndexAt(Point);
  return i < 0 ? nullptr : Layouts(i);
}

void TLayoutList::Paint(const TRect& DirtyRect, const TLayoutSkipSet& SkipSet, bool PaintBackground) {
  if (!FCanvas || !RectsOverlap(DirtyRect, FPageRect)) return;
  if (PaintBackground) {
    FillRectClipped(FCanvas, FPageRect, DirtyRect, FBackColor);
    if (FBackImage && !FBackImage->Empty()) {
      // StretchDraw covers the whole page, so the clip is narrowed to the dirty area for the
      // picture and put back before the parts paint.
      const TRect saved = FCanvas->GetClipRect();
      TRect clip;
      IntersectRects(saved, DirtyRect, clip);
      FCanvas->SetClipRect(clip);
      FCanvas->StretchDraw(FPageRect, *FBackImage);
      FCanvas->SetClipRect(saved);
    }
  }
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    // The size is compared first because std::bitset::test throws for a position outside the set.
    if (i < static_cast<int32_t>(SkipSet.size()) && SkipSet.test(static_cast<size_t>(i))) continue;
    TLayout* layout = Layouts(i);
    if (!layout->GetVisible() || (FDesignMode && !layout->GetShowInDesign())) continue;
    layout->Paint(DirtyRect);
  }
}

// The point is kept even when no part lies under it.
void TLayoutList::MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) {
  FMouseDownPos = Point;
  if (TLayout* layout = LayoutAt(Point)) layout->MouseDown(Button, Shift, Point);
}

void TLayoutList::MouseMove(TShiftState Shift, TPoint Point) {
  if (TLayout* layout = LayoutAt(Point)) layout->MouseMove(Shift, Point);
}

void TLayoutList::MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point) {
  TLayout* layout = LayoutAt(Point);
  if (!layout) return;
  layout->MouseUp(Button, Shift, Point);
  // The part is used again after its own MouseUp, so that handler must not free it.
  if (Button != mbRight || !layout->GetPopupMenu()) return;
  const TPoint screen = ToScreen(Point);
  layout->GetPopupMenu()->Popup(screen.X, screen.Y);
}

void TLayoutList::Click(TPoint Point) {
  if (TLayout* layout = LayoutAt(Point)) layout->Click();
}

void TLayoutList::DblClick(TPoint Point, int32_t Value) {
  if (TLayout* layout = LayoutAt(Point)) layout->DblClick(Point, Value);
}

void TLayoutList::GetHint(TPoint Point, std::string& HintText, TRect& HintRect, ROtherHintInfo& HintSettings,
                          TPoint& HintPos) {
  if (TLayout* layout = LayoutAt(Point)) layout->GetHint(Point, HintText, HintRect, HintSettings, HintPos);
}

// Empty page area allows a drag too; StartDrag then leaves FDragLayout at -1 and no part is told.
bool TLayoutList::CanBeginDrag(TMouseButton, TShiftState, TPoint Point) {
  TLayout* layout = LayoutAt(Point);
  return !layout || (layout->GetDragEnabled() && layout->CanDrag());
}

void TLayoutList::StartDrag(TMouseButton Button, TShiftState Shift, TPoint Point) {
  FDragLayout = LayoutIndexAt(Point);
  if (FDragLayout >= 0) Layouts(FDragLayout)->StartDrag(Button, Shift, Point);
}

void TLayoutList::DragOver(TObject* Source, TDragState State, bool& Accept, TCursor& DragCursor, TPoint Point) {
  // A drag of this page stays with its part; one from elsewhere goes to the part under the point.
  if (!(Source && Source == static_cast<TObject*>(FView))) FDragLayout = LayoutIndexAt(Point);
  // The index can be -1 or, if parts were removed during the drag, past the end, so it is checked
  // at every use.
  if (FDragLayout >= 0 && FDragLayout < GetCount())
    Layouts(FDragLayout)->DragOver(Source, State, Accept, DragCursor, Point);
}

// The receiver is the part recorded by StartDrag or the last DragOver; Point is passed on but does
// not choose it.
void TLayoutList::DragDrop(TObject* Source, TPoint Point) {
  if (FDragLayout >= 0 && FDragLayout < GetCount()) Layouts(FDragLayout)->DragDrop(Source, Point);
}

void TLayoutList::EndDrag(TObject* Target, TPoint Point, bool Accepted) {
  if (FDragLayout >= 0 && FDragLayout < GetCount()) Layouts(FDragLayout)->EndDrag(Target, Point, Accepted);
  FDragLayout = -1;
}

void TLayoutList::InvalidateRect(const TRect& Rect) {
  if (FView) FView->PaintRect(Rect);
}

void TLayoutList::InvalidateRects(const TRects& Rects, const TRect& Clip) {
  for (const TRect& r : Rects) {
    if (!RectsOverlap(r, Clip)) continue;
    TRect part;
    IntersectRects(r, Clip, part);
    InvalidateRect(part);
  }
}

void TLayoutList::LoadBackground(const std::string& FileName) {
  std::error_code ec;
  // With the error code overload, a path that cannot be examined counts as no file instead of
  // throwing.
  if (FileName.empty() || !std::filesystem::is_regular_file(NativeFileName(FileName), ec)) {
    FreeAndNil(FBackImage);
    return;
  }
  FBackImageFileName = FileName;
  if (!FBackImage) FBackImage = New<TBitmap>();
  try {
    FBackImage->LoadFromJpegFile(FileName);
  } catch (const EInvalidGraphic&) {
    // A damaged picture is left out like a missing one.
    FreeAndNil(FBackImage);
  }
}

// Null is ignored, so page and parts keep the last canvas they were given.
void TLayoutList::SetCanvas(TCanvas* Value) {
  if (!Value) return;
  FCanvas = Value;
  for (int32_t i = 0; i < GetCount(); ++i) Layouts(i)->SetCanvas(Value);
}

void TLayoutList::SetPageRect(const TRect& Rect) {
  if (Rect == FPageRect) return;
  FPageRect = Rect;
  for (int32_t i = 0; i < GetCount(); ++i) Layouts(i)->SetPageRect(Rect);
}

void TLayoutList::SetDesignMode(bool Value) {
  if (Value == FDesignMode) return;
  // The mode changes before the parts are told, so IsDesignMode already gives the new value in
  // DesignModeChanged. That hook also runs after the visible flag is set and can therefore
  // override it.
  FDesignMode = Value;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TLayout* layout = Layouts(i);
    layout->SetVisible(layout->GetShowInDesign());
    layout->DesignModeChanged();
  }
}

// Every part is told, not just the two concerned; each can compare both indexes with its own. The
// index is not range-checked, and -1 matches no part.
void TLayoutList::SetActiveLayout(int32_t Index) {
  if (Index == FActiveLayout) return;
  const int32_t old = FActiveLayout;
  FActiveLayout = Index;
  for (int32_t i = 0; i < GetCount(); ++i) Layouts(i)->ActiveLayoutChanged(old, Index);
}

bool TLayoutList::IsPrinting() const { return FView && FView->GetPrinting(); }

// Without a view or an owner control the point is returned unconverted.
TPoint TLayoutList::ToScreen(TPoint Point) const {
  if (FView) return FView->ClientToScreen(Point);
  if (FOwnerControl) return FOwnerControl->ClientToScreen(Point);
  return Point;
}
