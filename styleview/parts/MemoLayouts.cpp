#include "styleview/parts/MemoLayouts.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Prints.h"
#include "foundation/drawing/Screens.h"
#include "editor/EditorStyleValues.h"
#include "foundation/drawing/Fonts.h"
#include "styleview/layout/LayoutViews.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/Processes.h"

namespace {

constexpr int32_t MemoEditorStyle = 28;
constexpr TColor MemoBorderColor = 0x334440;
constexpr int32_t RuleStep = 24;
// The editor's text margin and line spacing, in pixels of the screen at 100 %.
constexpr int32_t MemoTextMargin = 8;
constexpr int32_t MemoLineSpace = 6;

}  // namespace

TLayoutMemo::TLayoutMemo(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClassOr<TMemoOption>(OptionClass), List) {
  // The part frees its editor; the host only places it, so either may go first.
  FEditor = New<TEditor>(nullptr);
  FEditor->SetVisible(false);
  FEditor->SetBorderStyle(cbSingle);
  FEditor->SetStyleIndex(MemoEditorStyle);
  TEditorStyle* style = FEditor->GetStyle();
  style->SetFontAll(AppFont ? AppFont->GetName() : std::string(), 12);
  style->SetTailAdjust(true);
  style->SetReadOnly(true);
  FEditor->GetView()->OnClick = [this](TObject*) {
    if (OnActivate) OnActivate(this);
  };
  FEditor->OnDblClick = [this](TObject*) { MemoDblClick(); };
  FEditor->OnChange = [this](TObject*) {
    if (OnChange) OnChange(this);
  };
  FEditor->OnExit = [this](TObject*) { FEditor->GetStyle()->SetReadOnly(true); };
}

void TLayoutMemo::AfterCreate() {
  TLayout::AfterCreate();
  TLayoutList* list = OwnerList();
  if (TWinControl* host = list ? list->GetOwnerControl() : nullptr) FEditor->SetParent(host);
}

TLayoutMemo::~TLayoutMemo() {
  FEditor->OnChange = nullptr;
  FEditor->OnExit = nullptr;
  FEditor->SetVisible(false);
  FEditor->Free();
}

std::string TLayoutMemo::GetText() {
  std::string text;
  FEditor->GetText(text);
  return text;
}

void TLayoutMemo::SetText(const std::string& S) {
  if (IsDesignMode() || !FEditor->GetParent()) return;
  TEditorStyle* style = FEditor->GetStyle();
  style->SetReadOnly(false);
  FEditor->SetText(S);
  style->SetReadOnly(true);
}

void TLayoutMemo::SetItem(TScheduleItem* Item) {
  FItem = Item;
  SetText(Item ? Item->Memo() : std::string());
}

bool TLayoutMemo::Writing() const { return !FEditor->GetView()->IsReadOnly(); }

TRect TLayoutMemo::EditorBounds() const {
  TLayoutList* list = OwnerList();
  TLayoutView* view = list ? list->GetView() : nullptr;
  TWinControl* parent = FEditor->GetParent();
  if (!view || !parent || static_cast<TControl*>(view) == parent) return FRect;
  const TPoint topLeft = parent->ScreenToClient(view->ClientToScreen({FRect.Left, FRect.Top}));
  return {topLeft.X, topLeft.Y, topLeft.X + FRect.Width(), topLeft.Y + FRect.Height()};
}

void TLayoutMemo::PlaceEditor() {
  const TRect r = EditorBounds();
  FEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TLayoutMemo::Realign() {
  TLayout::Realign();
  if (IsDesignMode() || !FEditor->GetParent()) return;
  // The page places its parts as it paints (scrolled, zoomed): the editor, a control of its own,
  // is laid out once the paint has ended.
  if (WindowPainting()) {
    PostControlCall(FEditor, [this] {
      if (!IsDesignMode() && FEditor->GetParent()) FitEditor();
    });
    return;
  }
  FitEditor();
}

void TLayoutMemo::FitEditor() {
  // The print preview shows the memo as the paper does, without the editor's frame and scroll bar.
  if (OnPaper()) {
    FEditor->SetVisible(false);
    return;
  }
  PlaceEditor();
  // The memo's text is drawn at the page's zoom, as every text of the page is.
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  FEditor->GetStyle()->SetRatioValue(std::max(1, RoundEven((view ? view->GetRatio() : 1.0) * 100)));
  FEditor->SetVisible(true);
}

void TLayoutMemo::DesignModeChanged() {
  TLayout::DesignModeChanged();
  FEditor->SetVisible(!IsDesignMode() && FEditor->GetParent() && !OnPaper());
  PlaceEditor();
  ApplyViewToEditor();
  // A part made anew while the page was designed (a style change) has an empty editor: once the
  // design ends it shows the selected item's memo.
  if (!IsDesignMode() && FItem && GetText().empty() && !FItem->Memo().empty()) SetItem(FItem);
}

bool TLayoutMemo::EditorShowsView() const {
  const TMemoOption* o = GetOption();
  if (!o) return true;
  const TViewInfo* view = o->GetViewInfoView();
  TEditorStyle* style = FEditor->GetStyle();
  const TViewInfo* normal = style->Info(eiNormal);
  const TViewInfo* gap = style->Info(eiGapLine);
  return normal->GetFontName() == view->GetFontName() && normal->GetFontSize() == view->GetFontSize() &&
         normal->GetFontStyleEx() == view->GetFontStyleEx() && normal->GetTextColor() == view->GetTextColor() &&
         normal->GetBackColor() == view->GetBackColor() && gap->GetDecorate() == view->GetDecorate() &&
         gap->GetLineWidth() == view->GetLineWidth() && gap->GetDecorateColor() == view->GetDecorateColor();
}

void TLayoutMemo::ApplyViewToEditor() {
  TMemoOption* o = GetOption();
  if (!o || EditorShowsView()) return;
  TViewInfo* view = o->GetViewInfoView();
  TEditorStyle* style = FEditor->GetStyle();
  style->BeginUpdate();
  TViewInfo* normal = style->Info(eiNormal);
  normal->SetFontName(view->GetFontName());
  normal->SetFontSize(view->GetFontSize());
  normal->SetFontStyleEx(view->GetFontStyleEx());
  normal->SetTextColor(view->GetTextColor());
  normal->SetBackColor(view->GetBackColor());
  TViewInfo* gap = style->Info(eiGapLine);
  gap->SetDecorate(view->GetDecorate());
  gap->SetLineWidth(view->GetLineWidth());
  gap->SetDecorateColor(view->GetDecorateColor());
  style->EndUpdate();
}

void TLayoutMemo::DrawOnPaper(const TRect& DirtyRect) {
  TMemoOption* o = GetOption();
  if (!o || !RectsOverlap(FRect, DirtyRect)) return;
  TRect clip;
  IntersectRects(FRect, DirtyRect, clip);
  TViewInfo* view = o->GetViewInfoView();
  const TColor back = view->GetBackColor() == clNone || view->GetBackColor() == clDefault ? clWhite
                                                                                          : view->GetBackColor();
  FillRectClipped(FCanvas, FRect, clip, back);
  // Sizes in pixels of the screen at 100 %: in printer dots on paper, at the zoom in the preview.
  const TLayoutList* list = OwnerList();
  const TLayoutView* page = list ? list->GetView() : nullptr;
  const bool printing = list && list->IsPrinting();
  const double scale = printing ? PrinterPerScreen : page ? page->GetRatio() : 1.0;
  TFont& font = FCanvas->Font;
  font.Assign(*view->GetFont());
  if (!printing && scale != 1) {
    const int32_t h = RoundEven(font.GetHeight() * scale);
    font.SetHeight(h >= 0 ? -1 : h);
  }
  const int32_t margin = RoundEven(MemoTextMargin * scale);
  const int32_t space = RoundEven(MemoLineSpace * scale);
  // The ruled lines under every line of the part, written on or not, as the editor rules them.
  // The line's width is in pixels of the screen, as the editor draws it.
  const int32_t width = view->GetDecorate() > 0 ? std::max(1, RoundEven(view->GetLineWidth() * scale)) : 0;
  const int32_t pitch = FCanvas->TextHeight("0") + space + width;
  if (width > 0) {
    FCanvas->Pen = {view->GetDecorateColor(), width, DecorateToPenStyle(view->GetDecorate())};
    FCanvas->Brush = {back, bsSolid};
    for (int32_t bottom = FRect.Top + pitch; bottom <= FRect.Bottom; bottom += pitch)
      DrawStyledLine(FCanvas, {FRect.Left, bottom - width, FRect.Right, bottom}, clip, false, view->GetDecorate(),
                     clDefault, clDefault);
  }
  std::string text = GetText();
  if (text.empty() && FItem) text = FItem->Memo();
  const RTextLayout layout{.Breaking = {.Kinsoku = true, .NoLineStart = "、。，．）」』】"},
                           .StartMargin = margin,
                           .EndMargin = margin,
                           .LineSpace = space + width,
                           .Transparent = true};
  TPoint size;
  font.SetColor(view->GetTextColor());
  DrawTextBox(FCanvas, FRect, clip, text, layout, size);
}

void TLayoutMemo::Draw(const TRect& DirtyRect) {
  if (!FCanvas) return;
  // Paper (the printer, the print preview) shows the memo's text, never the editor.
  if (OnPaper()) {
    DrawOnPaper(DirtyRect);
    return;
  }
  if (FEditor->GetVisible()) {
    FEditor->SetBorderColor(MemoBorderColor);
    // A new style lays the editor out, which a paint must not do: the editor takes the option's
    // look once the paint has ended, and paints itself again then.
    if (!EditorShowsView()) PostControlCall(FEditor, [this] { ApplyViewToEditor(); });
    FEditor->Invalidate();
    return;
  }
  FillRectClipped(FCanvas, FRect, DirtyRect, clWhite);
  FCanvas->Pen = {clSilver, 1, psSolid};
  for (int32_t y = FRect.Top + RuleStep; y < FRect.Bottom; y += RuleStep) {
    if (y < DirtyRect.Top || y >= DirtyRect.Bottom) continue;
    FCanvas->MoveTo(std::max(FRect.Left, DirtyRect.Left), y);
    FCanvas->LineTo(std::min(FRect.Right, DirtyRect.Right), y);
  }
}

void TLayoutMemo::MemoDblClick() {
  TEditorStyle* style = FEditor->GetStyle();
  // An empty editor over an item with a memo missed the memo (it came while the editor was off the
  // window): it shows the memo now, to be edited; an item is added only where there is no memo.
  if (FItem && GetText().empty() && !FItem->Memo().empty()) SetItem(FItem);
  if (!GetText().empty()) {
    style->SetReadOnly(false);
    TEditorView* view = FEditor->GetView();
    view->ClearSelection();
    view->SetCaretAtPoint(view->GetMouseDownPos(), false);
    if (OnActivate) OnActivate(this);
    return;
  }
  if (!OnAddItem) return;
  OnAddItem(this);
  style->SetReadOnly(false);
  // The new item's memo is the placeholder of the part's add text: selected, so that what is typed
  // takes its place.
  FEditor->GetView()->SelectByKind(6);
  FEditor->SetFocus();
}
