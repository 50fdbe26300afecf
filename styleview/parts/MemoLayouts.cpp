#include "styleview/parts/MemoLayouts.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Prints.h"
#include "foundation/drawing/Screens.h"
#include "editor/EditorStyleValues.h"
#include "foundation/drawing/Fonts.h"
#include "styleview/layout/LayoutViews.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/Cp932.h"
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
  // A key changes only the editor: the item takes the text once typing pauses, so that a long memo
  // or a large book costs a key no more than the editor's own work.
  FTypingTimer.reset(New<TTimer>());
  FTypingTimer->SetEnabled(false);
  FTypingTimer->SetInterval(TypingPause);
  FTypingTimer->OnTimer = [this](TObject*) { WriteTyping(); };
  FEditor->OnChange = [this](TObject*) {
    if (FSettingText) return;
    FTyped = true;
    FTypingTimer->SetEnabled(false);
    FTypingTimer->SetEnabled(true);
  };
  FEditor->OnExit = [this](TObject*) {
    WriteTyping();
    FEditor->GetStyle()->SetReadOnly(true);
  };
}

void TLayoutMemo::WriteTyping() {
  FTypingTimer->SetEnabled(false);
  if (!FTyped) return;
  FTyped = false;
  if (OnChange) OnChange(this);
}

void TLayoutMemo::AfterCreate() {
  TLayout::AfterCreate();
  TLayoutList* list = OwnerList();
  if (TWinControl* host = list ? list->GetOwnerControl() : nullptr) FEditor->SetParent(host);
}

TLayoutMemo::~TLayoutMemo() {
  FTypingTimer->OnTimer = nullptr;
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
  FSettingText = true;
  style->SetReadOnly(false);
  FEditor->SetText(S);
  style->SetReadOnly(true);
  FSettingText = false;
  FTyped = false;
  FTypingTimer->SetEnabled(false);
}

void TLayoutMemo::SetItem(TScheduleItem* Item) {
  // The item shown again (its other values changed, the page was laid out anew): what is being
  // typed stays, and goes into the item at the pause.
  if (Item == FItem && FTyped) return;
  WriteTyping();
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
    LeaveForPaper();
    return;
  }
  PlaceEditor();
  // The memo's text is drawn at the page's zoom, as every text of the page is.
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  FEditor->GetStyle()->SetRatioValue(std::max(1, RoundEven((view ? view->GetRatio() : 1.0) * 100)));
  FEditor->SetVisible(true);
}

void TLayoutMemo::PaperChanged() {
  if (!IsDesignMode() && FEditor->GetParent()) Realign();
}

void TLayoutMemo::LeaveForPaper() {
  // Paper takes no keys: what was typed goes into the item, and the editor is read-only again.
  WriteTyping();
  FEditor->GetStyle()->SetReadOnly(true);
  FEditor->SetVisible(false);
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

namespace {

// Text with each tab widened to the next multiple of TabLength half-width columns of its
// paragraph, with full-width spaces (two columns each) and a half-width one for an odd column: the
// paper lays a tab out as wide as the editor shows it, in columns of the text's own font.
std::string WidenTabs(const std::string& Text, int32_t TabLength) {
  const int32_t tab = std::max(1, TabLength);
  std::string out;
  out.reserve(Text.size());
  int32_t column = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\t') {
      const int32_t n = tab - column % tab;
      for (int32_t k = 0; k < n / 2; ++k) out += "　";
      if (n % 2) out += ' ';
      column += n;
    } else {
      out += c;
      column = c == '\n' ? 0 : column + 1;
    }
  }
  return out;
}

}  // namespace

void TLayoutMemo::DrawOnPaper(const TRect& DirtyRect) {
  TMemoOption* o = GetOption();
  const TLayoutList* list = OwnerList();
  const TLayoutView* page = list ? list->GetView() : nullptr;
  if (!o || !page || !RectsOverlap(FRect, DirtyRect)) return;
  TRect clip;
  IntersectRects(FRect, DirtyRect, clip);
  TViewInfo* view = o->GetViewInfoView();
  const TColor back = view->GetBackColor() == clNone || view->GetBackColor() == clDefault ? clWhite
                                                                                          : view->GetBackColor();
  FillRectClipped(FCanvas, FRect, clip, back);
  // The memo is laid out in printer dots, as the paper has it, and drawn at Scale device pixels a
  // dot: on paper one, in the preview the zoom's. Its lines break by the characters' exact widths
  // within the part's unrounded width, and stand at the exact line pitch, so that the preview shows
  // the paper's lines at every zoom. Sizes given in pixels of the screen at 100 % are made dots.
  const bool printing = list->IsPrinting();
  const double scale = printing ? 1.0 : page->GetRatio() / PrinterPerScreen;
  const TPoint pageDots = page->PrinterPageClientSize();
  const double partWidth = RoundEven(pageDots.X * GetWidth() / 100) * scale;
  const double partHeight = RoundEven(pageDots.Y * GetHeight() / 100) * scale;
  const double marginExact = RoundEven(MemoTextMargin * PrinterPerScreen) * scale;
  const int32_t margin = RoundEven(marginExact);
  TFont& font = FCanvas->Font;
  font.Assign(*view->GetFont());
  const TFont* source = view->GetFont();
  const double fontDots = source->GetExactHeight() * PrinterDpi / std::max(1, source->GetPixelsPerInch());
  const double fontExact = fontDots * scale;
  font.SetHeight(fontExact < 0 ? std::min(-1, RoundEven(fontExact)) : std::max(1, RoundEven(fontExact)), fontExact);
  // The ruled lines under every line of the part, written on or not, as the editor rules them; the
  // line's width is in pixels of the screen, as the editor draws it.
  const double spaceExact = MemoLineSpace * PrinterPerScreen * scale;
  // The pitch takes the rule's width unrounded, so that the lines stand alike at every zoom; the
  // rule is drawn a pixel wide at the least.
  const double widthExact = view->GetDecorate() > 0 ? view->GetLineWidth() * PrinterPerScreen * scale : 0;
  const int32_t width = view->GetDecorate() > 0 ? std::max(1, RoundEven(widthExact)) : 0;
  const double pitch = FCanvas->ExactTextHeight() + spaceExact + widthExact;
  if (width > 0 && pitch > 0) {
    FCanvas->Pen = {view->GetDecorateColor(), width, DecorateToPenStyle(view->GetDecorate())};
    FCanvas->Brush = {back, bsSolid};
    for (int32_t k = 1;; ++k) {
      const int32_t bottom = FRect.Top + RoundEven(k * pitch);
      if (bottom > FRect.Bottom) break;
      DrawStyledLine(FCanvas, {FRect.Left, bottom - width, FRect.Right, bottom}, clip, false, view->GetDecorate(),
                     clDefault, clDefault);
    }
  }
  std::string text = GetText();
  if (text.empty() && FItem) text = FItem->Memo();
  text = WidenTabs(text, FEditor->GetStyle()->FTabLength);
  const int32_t lineLength = FRect.Width() - 2 * margin;
  const RLineBreaking breaking{.Kinsoku = true,
                               .NoLineStart = "、。，．）」』】",
                               .ExactWidths = true,
                               .ExactExtentAdjust = partWidth - 2 * marginExact - lineLength};
  TIntegers lines;
  WrapTextLines(FCanvas, text, lineLength, breaking, lines);
  // Each line at its exact place, each character at its exact advance from the line's start: the
  // preview shows the paper's lines where the paper has them, scaled, whatever the screen's font
  // rounds. A line less than half inside the part is left out, on paper as in the preview.
  font.SetColor(view->GetTextColor());
  FCanvas->Brush.Style = bsClear;
  const double lineHeight = FCanvas->ExactTextHeight();
  std::vector<double> widths;
  std::vector<int32_t> advances;
  size_t from = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = text.substr(std::min(from, text.size()), static_cast<size_t>(std::max(0, lines[i])));
    from += static_cast<size_t>(std::max(0, lines[i]));
    const double top = i * pitch;
    if (top + lineHeight / 2 > partHeight) break;
    while (line.ends_with("\r\n")) line.resize(line.size() - 2);
    const int32_t y = FRect.Top + RoundEven(top);
    if (line.empty() || y >= clip.Bottom || y + RoundEven(lineHeight) <= clip.Top) continue;
    FCanvas->ExactCharWidths(line, widths);
    advances.assign(line.size(), 0);
    double x = 0;
    size_t byte = 0;
    for (const double w : widths) {
      if (byte >= line.size()) break;
      advances[byte] = RoundEven(x + w) - RoundEven(x);
      x += w;
      byte += Cp932CharSize(line, byte);
    }
    FCanvas->ExtTextOut(FRect.Left + margin, y, ETO_CLIPPED, &clip, line, advances.data());
  }
  FCanvas->Brush.Style = bsSolid;
}

void TLayoutMemo::Draw(const TRect& DirtyRect) {
  if (!FCanvas) return;
  // Paper (the printer, the print preview) shows the memo's text, never the editor.
  if (OnPaper()) {
    // An editor left over the paper (the page turned to paper while it painted) goes once the paint
    // has ended.
    if (FEditor->GetVisible()) PostControlCall(FEditor, [this] {
        if (OnPaper()) LeaveForPaper();
      });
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
