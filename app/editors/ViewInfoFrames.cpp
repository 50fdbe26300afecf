// The view-info editor.
#include "app/editors/ViewInfoFrames.h"

#include <cmath>

#include "platform/controls/ComboBoxes.h"
#include "platform/system/Cp932.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"

// Keeps a set of controls and a private TViewInfo copy in step. The control handlers write what
// the user picks into the copy, whose events go on to the owner's OnChanging and OnChange and
// repaint the sample. LoadControls works the other way and sets FLoading meanwhile, so that the
// control handlers do not write half-loaded values back. Enabling, UpdateGlyphs and
// ArrangeColorButtons then bring usability, button pictures and positions into line with the copy
// and with the items shown.
const std::array<RUnitKind, 6> UnitKinds = {{
    {"", "", 1, 0},
    {"Dot", "ドット", 1, 0},
    {"Mm", " ㎜", 1, 0},
    {"Mmm", " ㎜", 0.1, 1},
    {"%", "%", 1, 0},
    {"%m", "%", 0.5, 1},
}};

// The position in UnitKinds is the kind number, so rows must not be reordered: "Mm" gives 2, "%m"
// gives 5. The search starts at 1 because row 0 is the fallback for empty or unknown text. The
// match is exact, case included.
int32_t UnitKindOf(const std::string& UnitText) {
  for (size_t i = 1; i < UnitKinds.size(); ++i)
    if (UnitText == UnitKinds[i].Text) return static_cast<int32_t>(i);
  return 0;
}

namespace {

// Indexed by DecorateKind. The first entry stands for decoration -1, so the list position is the
// decoration number plus one: 実線 sits at position 2 and is stored as 1. Inserting or moving an
// entry changes the meaning of stored values.
const char* const DecorateLists[2] = {"×設定なし,装飾なし,実線,点線,二重線,二重点線,手書き線",
                                      "×設定なし,横縞,縦縞,斜縞,逆斜縞,格子,斜格子"};
const char* const NotSetText = "×設定なし";
constexpr int32_t LabelLeft = 4;
constexpr int32_t ControlLeft = 80;
constexpr int32_t ColorButtonTop = 148;
constexpr int32_t ColorButtonWidth = 52;
constexpr int32_t ColorButtonHeight = 24;
constexpr int32_t ColorButtonGap = 2;
constexpr int32_t SampleMinHeight = 24;

}  // namespace

// The copy exists before any control, since the handlers use it. Its events are connected only
// after the controls and menus are made, and LoadControls then fills the controls from the fresh
// copy.
TViewInfoFrame::TViewInfoFrame(TControl* AOwner) : TFrame(AOwner), FViewInfo(New<TViewInfo>()) {
  FItemVisible.fill(true);
  SetBounds(0, 0, 165, 252);
  if (AppFont) {
    // The size is set after Assign, which would otherwise replace it with that of the application
    // font.
    Font.Assign(*AppFont);
    Font.SetSize(8);
  }
  LabelStatus = AddLabel("表示状態(&V):", 4);
  ComboBoxStatus = AddCombo(2);
  ComboBoxStatus->SetItemsText("表示しない,表示と印刷,表示のみ");
  ComboBoxStatus->OnChange = [this](TObject*) {
    // A change made while the controls are being loaded must not be written back to the copy.
    if (FLoading) return;
    FViewInfo->SetStatus(ComboBoxStatus->GetItemIndex());
    // The status decides CanView, and with it whether the other controls can be used.
    Enabling();
  };
  LabelFontName = AddLabel("フォント名(&F):", 28);
  ComboBoxFontName = AddCombo(26);
  ComboBoxFontName->OnChange = [this](TObject*) {
    if (FLoading) return;
    const int32_t index = ComboBoxFontName->GetItemIndex();
    // Both the first entry (0) and no selection (-1) store an empty name, which means no font of
    // its own.
    FViewInfo->SetFontName(index <= 0 ? std::string() : ComboBoxFontName->Item(index));
  };
  LabelFontSize = AddLabel("文字サイズ(&S):", 52);
  UpdownNumberEditFontSize = New<TUpdownNumberEdit>(this);
  UpdownNumberEditFontSize->SetBounds(ControlLeft, 50, 80, 22);
  UpdownNumberEditFontSize->SetFigure(1);
  UpdownNumberEditFontSize->SetMax(1000);
  UpdownNumberEditFontSize->SetLimit(true);
  UpdownNumberEditFontSize->OnChange = [this](TObject*) {
    if (FLoading) return;
    const double size = static_cast<double>(UpdownNumberEditFontSize->GetValue());
    // An edit that reports the size already stored does not reach the setter.
    if (size != FViewInfo->GetFontSize()) FViewInfo->SetFontSize(size);
  };
  LabelBoldItalic = AddLabel("太字斜体(&B):", 76);
  ComboBoxBoldItalic = AddCombo(74);
  ComboBoxBoldItalic->SetItemsText("×設定なし,標準,太字,斜体,太字斜体");
  ComboBoxBoldItalic->OnChange = [this](TObject*) {
    // No selection (-1) is raised to 0, the "not set" entry, before the cast.
    if (!FLoading) FViewInfo->SetFontStyleEx(static_cast<TFontStyleEx>(std::max(0, ComboBoxBoldItalic->GetItemIndex())));
  };
  LabelDecorate = AddLabel("装飾(&L):", 100);
  ComboBoxDecorate = AddCombo(98);
  ComboBoxDecorate->OnChange = [this](TObject*) {
    if (!FLoading) FViewInfo->SetDecorate(ComboBoxDecorate->GetItemIndex() - 1);
  };
  LabelLineWidth = AddLabel("線の太さ(&W):", 124);
  UpdownNumberEditLineWidth = New<TUpdownNumberEdit>(this);
  UpdownNumberEditLineWidth->SetBounds(ControlLeft, 122, 50, 22);
  UpdownNumberEditLineWidth->SetFigure(1);
  UpdownNumberEditLineWidth->SetMin(1);
  UpdownNumberEditLineWidth->OnChange = [this](TObject*) {
    if (!FLoading) FViewInfo->SetLineWidth(static_cast<double>(UpdownNumberEditLineWidth->GetValue()));
  };
  LabelLineWidthUnit = New<TLabel>(this);
  LabelLineWidthUnit->SetCaption("ドット");
  LabelLineWidthUnit->SetLeft(ControlLeft + 54);
  LabelLineWidthUnit->SetTop(126);
  const char* colorCaptions[3] = {"文字色(&T)", "背景色(&H)", "装飾色(&U)"};
  // The order is the colour number used by ColorButton, GetColor and SetColor: 0 text, 1
  // background, 2 decoration.
  TBitBtn** buttons[3] = {&BitBtnTextColor, &BitBtnBackColor, &BitBtnDecorateColor};
  for (int32_t i = 0; i < 3; ++i) {
    auto* button = New<TBitBtn>(this);
    button->Tag = i;
    button->SetCaption(colorCaptions[i]);
    button->OnClick = [this, i](TObject*) { ColorButtonClick(i); };
    *buttons[i] = button;
  }
  // Must come after the three colour buttons: ArrangeColorButtons takes a non-null PaintBoxSample
  // as the sign that the buttons it places exist.
  PaintBoxSample = New<TPaintBox>(this);
  PaintBoxSample->SetParent(this);
  PaintBoxSample->OnPaint = [this](TObject* Sender) { PaintBoxSamplePaint(Sender); };

  // Entries are later addressed by position, separators included: 1 is the paste entry in both
  // menus and 3 the unify entry of the colour menu. Adding or moving an entry means adjusting
  // FontNamePopup and ColorPopup.
  PopupMenuFontName = New<TPopupMenu>();
  PopupMenuFontName->OnPopup = [this](TObject*) { FontNamePopup(); };
  AddMenuItem(PopupMenuFontName, "このフォント名をコピー(&C)", [this] { FCopiedFontName = FViewInfo->GetFontName(); });
  AddMenuItem(PopupMenuFontName, "コピーしたフォント名を貼り付け(&P)", [this] {
    if (OnChanging) OnChanging(FViewInfo.get(), 1);
    FViewInfo->SetFontName(FCopiedFontName);
    if (OnChange) OnChange(FViewInfo.get(), 1);
    // The name went straight into the copy, so the combo box has to be loaded again to show it.
    LoadControls();
  });
  AddMenuItem(PopupMenuFontName, "-", nullptr);
  AddMenuItem(PopupMenuFontName, "このフォント名で統一(&A)", [this] {
    if (OnUnifyFontName) OnUnifyFontName(FViewInfo->GetFontName());
  });
  AddMenuItem(PopupMenuFontName, "このフォント名を無効にする(&D)", [this] {
    FViewInfo->SetFontName("");
    LoadControls();
  });
  ComboBoxFontName->PopupMenu = PopupMenuFontName;

  PopupMenuColor = New<TPopupMenu>();
  PopupMenuColor->OnPopup = [this](TObject*) { ColorPopup(); };
  AddMenuItem(PopupMenuColor, "この色をコピー(&C)", [this] { FCopiedColor = FViewInfo->GetColor(FPopupColorNo); });
  AddMenuItem(PopupMenuColor, "コピーした色を貼り付け(&P)", [this] {
    // With no colour copied yet, the action ends before the owner hears of any change.
    if (!FCopiedColor) return;
    if (OnChanging) OnChanging(FViewInfo.get(), FPopupColorNo + 4);
    FViewInfo->SetColor(FPopupColorNo, *FCopiedColor);
    if (OnChange) OnChange(FViewInfo.get(), FPopupColorNo + 4);
    UpdateGlyphs();
  });
  AddMenuItem(PopupMenuColor, "-", nullptr);
  AddMenuItem(PopupMenuColor, "この色で統一(&U)", [this] {
    if (OnUnifyColor) OnUnifyColor(FPopupColorNo, FViewInfo->GetColor(FPopupColorNo));
  });
  AddMenuItem(PopupMenuColor, "この色を無効にする", [this] {
    FViewInfo->SetColor(FPopupColorNo, clNone);
    UpdateGlyphs();
  });
  for (int32_t i = 0; i < 3; ++i) ColorButton(i)->PopupMenu = PopupMenuColor;

  // The font names are read once here; LoadControls rebuilds the combo box from this list each
  // time.
  TStringList names;
  GetFontNames(&names, 0, 0, 0, true);
  for (int32_t i = 0; i < names.Count(); ++i) FFontNames.push_back(names[i]);

  // The copy's events are passed on with the copy itself as sender. The owner's handlers are
  // looked up when an event arrives, so they may be assigned after construction.
  FViewInfo->Events().OnChanging = [this](TObject*, int32_t ValueNo) {
    if (OnChanging) OnChanging(FViewInfo.get(), ValueNo);
  };
  FViewInfo->Events().OnChange = [this](TObject*, int32_t ValueNo) {
    if (OnChange) OnChange(FViewInfo.get(), ValueNo);
    PaintBoxSample->Invalidate();
  };
  LoadControls();
  ArrangeColorButtons();
}

TViewInfoFrame::~TViewInfoFrame() {
  // The menus were made without an owner, unlike the controls, so they are freed here.
  PopupMenuFontName->Free();
  PopupMenuColor->Free();
}

TLabel* TViewInfoFrame::AddLabel(const char* Caption, int32_t Top) {
  auto* label = New<TLabel>(this);
  label->SetCaption(Caption);
  label->SetLeft(LabelLeft);
  label->SetTop(Top + 2);
  return label;
}

TComboBox* TViewInfoFrame::AddCombo(int32_t Top) {
  auto* combo = New<TComboBox>(this);
  combo->SetBounds(ControlLeft, Top, 81, 22);
  return combo;
}

// Appends to the end of the menu, so the order of the calls fixes each entry's index. An empty
// Action, as the separators pass, leaves the entry without a click handler.
TMenuItem* TViewInfoFrame::AddMenuItem(TPopupMenu* Menu, const char* Caption, std::function<void()> Action) {
  auto* item = New<TMenuItem>();
  item->SetCaption(Caption);
  if (Action) item->OnClick = [Action](TObject*) { Action(); };
  Menu->Items()->Add(item);
  return item;
}

TBitBtn* TViewInfoFrame::ColorButton(int32_t ColorNo) const {
  return ColorNo == 0 ? BitBtnTextColor : ColorNo == 1 ? BitBtnBackColor : BitBtnDecorateColor;
}

// Without a Source only the status is reset, and the other settings of the copy stay, unless the
// on/off mode is set, which clears the font and the colours behind the text too.
void TViewInfoFrame::SetViewInfo(const TViewInfo* Source) {
  if (Source) {
    FViewInfo->Assign(const_cast<TViewInfo*>(Source));
  } else {
    FViewInfo->SetStatus(0);
    ComboBoxStatus->SetItemIndex(0);
    if (FStatusIsOnOff) ClearOwnSettings();
  }
  LoadControls();
}

void TViewInfoFrame::LoadControls() {
  // The former state is put back at the end, so a call made while loading is already under way
  // does not end it early.
  const bool saved = FLoading;
  FLoading = true;
  const TViewInfo* v = FViewInfo.get();
  ComboBoxStatus->SetItemIndex(v->GetStatus());
  std::vector<std::string> names{NotSetText};
  names.insert(names.end(), FFontNames.begin(), FFontNames.end());
  ComboBoxFontName->SetItems(names);
  int32_t fontIndex = 0;
  for (size_t i = 0; i < FFontNames.size() && !v->GetFontName().empty(); ++i)
    if (FFontNames[i] == v->GetFontName()) fontIndex = static_cast<int32_t>(i) + 1;
  ComboBoxFontName->SetItemIndex(fontIndex);
  UpdownNumberEditFontSize->SetMin(0);
  UpdownNumberEditFontSize->SetValue(v->GetFontSize());
  ComboBoxBoldItalic->SetItemIndex(v->GetFontStyleEx());
  // The list follows DecorateKind and is replaced before the selection is set, so the index
  // applies to the new entries.
  ComboBoxDecorate->SetItemsText(DecorateLists[DecorateKind == 1 ? 1 : 0]);
  ComboBoxDecorate->SetItemIndex(v->GetDecorate() + 1);
  UpdownNumberEditLineWidth->SetValue(v->GetLineWidth());
  Enabling();
  UpdateGlyphs();
  PaintBoxSample->Invalidate();
  FLoading = saved;
}

// The status controls follow the frame alone and not CanView; otherwise a status that hides the
// item would also lock the control needed to show it again.
void TViewInfoFrame::Enabling() {
  LabelStatus->SetEnabled(GetEnabled());
  ComboBoxStatus->SetEnabled(GetEnabled());
  const bool on = FViewInfo->CanView();
  for (TControl* c : std::initializer_list<TControl*>{
           LabelFontName, ComboBoxFontName, LabelFontSize, UpdownNumberEditFontSize, LabelBoldItalic,
           ComboBoxBoldItalic, LabelDecorate, ComboBoxDecorate, LabelLineWidth, UpdownNumberEditLineWidth,
           LabelLineWidthUnit, BitBtnTextColor, BitBtnBackColor, BitBtnDecorateColor, PaintBoxSample})
    c->SetEnabled(on);
  PaintBoxSample->Invalidate();
}

void TViewInfoFrame::Resize() {
  TFrame::Resize();
  ArrangeColorButtons();
}

void TViewInfoFrame::FontChanged() {
  TFrame::FontChanged();
  ArrangeColorButtons();
}

// Places the buttons from left to right. With a client area of 165 by 252 and three buttons of 52,
// right is 161: the first two start at 4 and 58, the third would end at 164 and so moves to top
// 174. The sample then starts at 202 and is 46 high.
void TViewInfoFrame::ArrangeColorButtons() {
  // Called while the constructor still makes the controls, by the font taken on the way.
  if (!PaintBoxSample) return;
  const int32_t right = GetClientWidth() - LabelLeft;
  int32_t left = LabelLeft;
  int32_t top = ColorButtonTop;
  bool rowUsed = false;
  for (int32_t i = 0; i < 3; ++i) {
    // The decoration colour needs its own case because viDecorate lies between it and the
    // background colour: the items are 4, 5 and 7, not 4, 5 and 6.
    if (!FItemVisible[static_cast<size_t>(i == 2 ? viDecorateColor : viTextColor + i)]) continue;
    TBitBtn* button = ColorButton(i);
    // The width is capped at the row's, so a long caption cannot run past the right edge.
    const int32_t width = std::min(std::max(ColorButtonWidth, button->GetPreferredSize().X), right - LabelLeft);
    // The first button placed never wraps, which would leave an empty row above it.
    if (rowUsed && left + width > right) {
      left = LabelLeft;
      top += ColorButtonHeight + ColorButtonGap;
    }
    button->SetBounds(left, top, width, ColorButtonHeight);
    left += width + ColorButtonGap;
    rowUsed = true;
  }
  const int32_t sampleTop = top + ColorButtonHeight + 4;
  PaintBoxSample->SetBounds(LabelLeft, sampleTop, right - LabelLeft,
                            std::max(SampleMinHeight, GetClientHeight() - sampleTop - 4));
}

void TViewInfoFrame::SetEnabled(bool Value) {
  // The base class goes first, because Enabling reads the new state through GetEnabled.
  TFrame::SetEnabled(Value);
  Enabling();
}

void TViewInfoFrame::SetItemVisible(int32_t Item, bool Visible) {
  // FItemVisible has nine places, 0 to 8. An item without controls, such as viNone, still has its
  // flag stored.
  if (Item < 0 || Item > 8) return;
  FItemVisible[static_cast<size_t>(Item)] = Visible;
  std::vector<TControl*> controls;
  switch (Item) {
    case viStatus: controls = {LabelStatus, ComboBoxStatus}; break;
    // Bold and italic have no item of their own and are shown or hidden with the font name.
    case viFontName: controls = {LabelFontName, ComboBoxFontName, LabelBoldItalic, ComboBoxBoldItalic}; break;
    case viFontSize: controls = {LabelFontSize, UpdownNumberEditFontSize}; break;
    case viTextColor: controls = {BitBtnTextColor}; break;
    case viBackColor: controls = {BitBtnBackColor}; break;
    case viDecorate: controls = {LabelDecorate, ComboBoxDecorate}; break;
    case viDecorateColor: controls = {BitBtnDecorateColor}; break;
    case viLineWidth:
      controls = {LabelLineWidth, UpdownNumberEditLineWidth, LabelLineWidthUnit};
      LabelLineWidthUnit->SetCaption(UnitKinds[static_cast<size_t>(FLineWidthUnit)].Caption);
      break;
    default: break;
  }
  for (TControl* c : controls) c->SetVisible(Visible);
  // The remaining buttons close up over a hidden one, and the sample takes up any height gained.
  ArrangeColorButtons();
  UpdateGlyphs();
}

void TViewInfoFrame::SetLineWidthUnit(int32_t Kind) {
  // An unchanged or unknown kind is ignored, which keeps the table lookups in range.
  if (Kind == FLineWidthUnit || Kind < 0 || Kind >= static_cast<int32_t>(UnitKinds.size())) return;
  FLineWidthUnit = Kind;
  LabelLineWidthUnit->SetCaption(UnitKinds[static_cast<size_t>(Kind)].Caption);
  UpdownNumberEditLineWidth->SetIncrement(UnitKinds[static_cast<size_t>(Kind)].Step);
}

// The selection is remembered, since the entries are replaced, and set again by position: both
// lists use the same three status numbers. Switching the mode on clears settings of the copy;
// switching it off does not bring them back.
void TViewInfoFrame::SetStatusIsOnOff(bool Value) {
  FStatusIsOnOff = Value;
  const bool saved = FLoading;
  FLoading = true;
  const int32_t index = ComboBoxStatus->GetItemIndex();
  LabelStatus->SetCaption(Value ? "文字設定を" : "表示状態(&V):");
  ComboBoxStatus->SetItemsText(Value ? "無効にする,有効にする,予告にも適用" : "表示しない,表示と印刷,表示のみ");
  ComboBoxStatus->SetItemIndex(index);
  FLoading = saved;
  if (Value) {
    ClearOwnSettings();
    UpdateGlyphs();
  }
}

// An item without settings of its own sets no font and no colours behind its text: giving it a
// text colour alone keeps the font of the part that draws it.
void TViewInfoFrame::ClearOwnSettings() {
  // Text colour, decoration, line width and status are left as they are.
  FViewInfo->SetFontName("");
  FViewInfo->SetFontSize(0);
  FViewInfo->SetFontStyleEx(feDefault);
  FViewInfo->SetBackColor(clNone);
  FViewInfo->SetDecorateColor(clNone);
}

void TViewInfoFrame::DrawColorGlyph(TBitmap* Bitmap, TColor Color) {
  // The whole face is repainted first, as the same bitmap is drawn again on each update and an old
  // cross would otherwise remain.
  Bitmap->SetSize(16, 16);
  TCanvas* c = Bitmap->Canvas();
  c->Brush.Style = bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect({0, 0, 16, 16});
  c->Pen = TPen{clBlack, 1, psSolid};
  // A colour left unset (none, or the default the value takes from what lies under it) is crossed.
  const bool unset = Color == clNone || Color == clDefault;
  c->Brush.Color = unset ? clBtnFace : Color;
  c->RoundRect(2, 2, 14, 14, 4, 4);
  if (!unset) return;
  c->MoveTo(3, 3);
  c->LineTo(13, 13);
  c->MoveTo(3, 12);
  c->LineTo(13, 2);
}

void TViewInfoFrame::UpdateGlyphs() {
  for (int32_t i = 0; i < 3; ++i) {
    DrawColorGlyph(ColorButton(i)->Glyph(), FViewInfo->GetColor(i));
    // The picture was drawn directly into the button's bitmap, so the button has to be told of it.
    ColorButton(i)->GlyphChanged();
  }
}

void TViewInfoFrame::ColorButtonClick(int32_t ColorNo) {
  ColorDialog.Color = FViewInfo->GetColor(ColorNo);
  // Cancelling the dialog leaves the copy and the pictures untouched.
  if (!ColorDialog.Execute()) return;
  FViewInfo->SetColor(ColorNo, ColorDialog.Color);
  UpdateGlyphs();
}

void TViewInfoFrame::FontNamePopup() { FontNameItem(1)->SetVisible(!FCopiedFontName.empty()); }

void TViewInfoFrame::ColorPopup() {
  ColorItem(1)->SetVisible(FCopiedColor.has_value());
  // The first six bytes, never cutting a double-byte character in two.
  const std::string caption = ColorButton(FPopupColorNo)->GetCaption();
  size_t end = 0;
  while (end < caption.size()) {
    // For 文字色(&T) in CP932, end moves to 2, 4 and 6; the next step would reach 7 and stops the
    // loop, leaving 文字色 as the start of the menu caption.
    const size_t next = end + (IsCp932LeadByte(static_cast<unsigned char>(caption[end])) ? 2 : 1);
    if (next > 6) break;
    end = next;
  }
  const std::string head = caption.substr(0, end);
  ColorItem(3)->SetCaption(head + "をこの色で統一(&U)");
}

void TViewInfoFrame::PopupFontNameMenu() {
  if (PopupMenuFontName->OnPopup) PopupMenuFontName->OnPopup(PopupMenuFontName);
}

void TViewInfoFrame::PopupColorMenu(int32_t ColorNo) {
  // Set before the handler runs, because ColorPopup and the menu's actions all read this number.
  FPopupColorNo = ColorNo;
  if (PopupMenuColor->OnPopup) PopupMenuColor->OnPopup(PopupMenuColor);
}

// Sets up brush, pen and font, then offers the canvas to OnPaintSample. The built-in sample is
// drawn only if the handler leaves drawed false; the dotted border comes last in either case.
void TViewInfoFrame::PaintBoxSamplePaint(TObject*) {
  TCanvas* c = PaintBoxSample->Canvas();
  TViewInfo* v = FViewInfo.get();
  const bool enabled = PaintBoxSample->GetEnabled();
  const TRect r = PaintBoxSample->GetClientRect();
  // A background left to what lies under the value (none, or the default that a table's item text
  // takes from its day) shows as the page's.
  const TColor own = v->GetBackColor();
  const TColor back = own == clNone || own == clDefault ? SampleBackColor : own;
  c->Brush.Style = bsSolid;
  c->Brush.Color = enabled ? back : clBtnFace;
  int32_t width = static_cast<int32_t>(std::lround(v->GetLineWidth()));
  // Millimetres become screen pixels at 25.4 to the inch: a width of 1 at 96 pixels per inch is
  // 3.78, rounded to 4.
  if (FLineWidthUnit == 2) width = static_cast<int32_t>(std::lround(v->GetLineWidth() * ScreenPixelsPerInch() / 25.4));
  const TColor decorateColor = enabled ? v->GetDecorateColor() : clGray;
  c->Pen = TPen{decorateColor, width, DecorateToPenStyle(v->GetDecorate())};
  c->Font.Assign(*v->GetFont());
  c->Font.SetColor(enabled ? v->GetTextColor() : clGray);
  std::string text = FItemVisible[viFontName] ? "123ABC見本" : "";
  bool drawed = false;
  // The text is passed by reference, so a handler can change it and still leave the drawing to the
  // code below.
  if (OnPaintSample) OnPaintSample(c, r, text, drawed);
  if (!drawed) {
    c->FillRect(r);
    if (!text.empty()) {
      const int32_t tw = c->TextWidth(text);
      const int32_t th = c->TextHeight(text);
      const int32_t x = (r.Right - r.Left - tw) / 2;
      const int32_t y = (r.Bottom - r.Top - th) / 2;
      c->Brush.Style = bsClear;
      c->TextOut(x, y, text);
      if (v->GetDecorate() > 0) {
        c->Brush = TBrush{back, bsSolid};
        // Decorations 1 and 2 use the line width, at least one pixel so that a width rounded to 0
        // still shows. From 3 on the pen is one pixel wide, and a second line follows two pixels
        // lower.
        c->Pen = TPen{decorateColor, v->GetDecorate() < 3 ? std::max(1, width) : 1, DecorateToPenStyle(v->GetDecorate())};
        c->MoveTo(x, y + th);
        c->LineTo(x + tw, y + th);
        if (v->GetDecorate() >= 3) {
          c->MoveTo(x, y + th + 2);
          c->LineTo(x + tw, y + th + 2);
        }
      }
    } else if (FItemVisible[viDecorate]) {
      if (DecorateKind == 1 && v->GetDecorate() >= 1 && v->GetDecorate() <= 5) {
        c->Brush = TBrush{decorateColor, static_cast<TBrushStyle>(v->GetDecorate() + 2)};
        c->FillRect(r);
      } else if (DecorateKind == 0 && v->GetDecorate() > 0) {
        const TRect line{r.Left + 20, r.Top + 20, r.Right - 20, r.Bottom - 20};
        DrawStyledLine(c, line, r, false, v->GetDecorate(), decorateColor, decorateColor);
      }
    }
  }
  // The brush is cleared so that the border does not fill over the sample just drawn.
  c->Brush.Style = bsClear;
  c->Pen = TPen{enabled ? clBlack : clGray, 1, psDot};
  c->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}
