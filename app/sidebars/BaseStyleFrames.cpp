// The style settings sidebar: the page values every style has.
#include "app/sidebars/BaseStyleFrames.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "foundation/model/Files.h"
#include "foundation/view/MenuUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/view/VerInfos.h"

// Edits the page values of a style in a private copy, FEditedStyle, through a tree of values and
// one editor below it. SetStyle fills that copy and the undo copy; picking a node runs
// TreeViewChange, which loads the editor with ShowValue. An edit comes back through
// ValueFrameChanging and ValueFrameChange, which stores it with StoreValue and reports it to the
// owner. The tool buttons' style changes go through ChangeStyle, which reports before and after in
// the same way. FCurrentValueID ties the editor to its value, and FLoading keeps a load from being
// taken for an edit.
const char* const RatioChoices = "画面いっぱい,横幅いっぱい,縦幅いっぱい,400%,200%,150%,125%,100%,75%,50%,25%";

// The editor works with positions in the ratio list, not with ratios: ShowValue turns a ratio into
// its position here, and StoreValue indexes RatioValues with the position it gets back. The
// choices' text must therefore keep the order of RatioValues. A ratio that is not in the table
// gives -1.
int32_t RatioIndexOf(int32_t RatioValue) {
  const auto* it = std::find(std::begin(RatioValues), std::end(RatioValues), RatioValue);
  return it == std::end(RatioValues) ? -1 : static_cast<int32_t>(it - std::begin(RatioValues));
}

namespace {

// ValueIDs of the page values this sidebar handles specially.
enum : int32_t {
  // The numbers matter beyond naming the values: IsPaperValue tests the range 5 to 7,
  // RescaleForDivide leaves out millimetre values below vidMarginLeft, and the display values are
  // walked from vidFirstViewInfo (30) to vidPrintRange (35). Renumbering one means checking these
  // ranges and MmValues, which holds plain numbers.
  vidName = 0,
  vidVersion = 1,
  vidPaperVisible = 2,
  vidOrientation = 3,
  vidPaperTileVertical = 4,
  vidPaperSize = 5,
  vidPaperWidth = 6,
  vidPaperHeight = 7,
  vidPaperLevelDivide = 8,
  vidPaperVerticalDivide = 9,
  vidPaperMarginLeft = 10,
  vidMarginLeft = 14,
  vidPageLevelReverse = 18,
  vidHeaderStr = 19,
  vidHeaderDistanceX = 20,
  vidHeaderDistanceY = 21,
  vidFooterStr = 22,
  vidFooterDistanceX = 23,
  vidFooterDistanceY = 24,
  vidHeaderFooterViewPageCount = 25,
  vidStartPageNo = 26,
  vidRatio = 27,
  vidVScrollBar = 28,
  vidHScrollBar = 29,
  vidFirstViewInfo = 30,
  vidMarginView = 31,
  vidPrintRange = 35,
};

// The height the tree keeps above the value editor, a few rows, before the two scroll.
constexpr int32_t MinimumTreeHeight = 80;

const char* const NoPrinterNote = "※プリンターが存在しないため、設定することができません。";

// The pointer is tested first, so this also answers false before a printer object exists. Code
// here asks it before using AppPrinter.
bool PrinterInstalled() { return AppPrinter && AppPrinter->ExistsPrinter(); }

bool IsPaperValue(int32_t ValueID) { return ValueID >= vidPaperSize && ValueID <= vidPaperHeight; }

// Value rounded to the nearest multiple of Step, halves to even.
double RoundToStep(double Value, double Step) { return std::nearbyint(Value / Step) * Step; }

// A printer's paper side in tenths of a millimetre as whole millimetres.
int32_t TenthsToMm(int32_t Tenths) { return static_cast<int32_t>(std::nearbyint(Tenths / 10.0)); }

// The getter and setter of a millimetre value of the page (ValueIDs 10 to 17, 20, 21, 23, 24).
struct RMmValue {
  int32_t ValueID;
  double (TBaseStyle::*Get)() const;
  void (TBaseStyle::*Set)(double);
};

// ShowValue, StoreValue and RescaleForDivide all work from this table. An entry added with a
// ValueID of 14 or more is also rescaled when the number of pages on a paper changes; one below 14
// is not.
const RMmValue MmValues[] = {
    {10, &TBaseStyle::GetPaperMarginLeft, &TBaseStyle::SetPaperMarginLeft},
    {11, &TBaseStyle::GetPaperMarginTop, &TBaseStyle::SetPaperMarginTop},
    {12, &TBaseStyle::GetPaperMarginRight, &TBaseStyle::SetPaperMarginRight},
    {13, &TBaseStyle::GetPaperMarginBottom, &TBaseStyle::SetPaperMarginBottom},
    {14, &TBaseStyle::GetMarginLeft, &TBaseStyle::SetMarginLeft},
    {15, &TBaseStyle::GetMarginTop, &TBaseStyle::SetMarginTop},
    {16, &TBaseStyle::GetMarginRight, &TBaseStyle::SetMarginRight},
    {17, &TBaseStyle::GetMarginBottom, &TBaseStyle::SetMarginBottom},
    {20, &TBaseStyle::GetHeaderDistanceX, &TBaseStyle::SetHeaderDistanceX},
    {21, &TBaseStyle::GetHeaderDistanceY, &TBaseStyle::SetHeaderDistanceY},
    {23, &TBaseStyle::GetFooterDistanceX, &TBaseStyle::SetFooterDistanceX},
    {24, &TBaseStyle::GetFooterDistanceY, &TBaseStyle::SetFooterDistanceY},
};

// Null means that the value is no millimetre value; ShowValue and StoreValue then go on to their
// switch.
const RMmValue* MmValueOf(int32_t ValueID) {
  for (const RMmValue& v : MmValues)
    if (v.ValueID == ValueID) return &v;
  return nullptr;
}

// The Boolean page values shown as two radio items.
struct RBoolValue {
  int32_t ValueID;
  bool (TBaseStyle::*Get)() const;
  void (TBaseStyle::*Set)(bool);
};

// Values listed here need no case in ShowValue or StoreValue. vidPaperVisible is the one with a
// further effect when stored: the line widths change their unit.
const RBoolValue BoolValues[] = {
    {vidPaperVisible, &TBaseStyle::GetPaperVisible, &TBaseStyle::SetPaperVisible},
    {vidOrientation, &TBaseStyle::GetOrientation, &TBaseStyle::SetOrientation},
    {vidPaperTileVertical, &TBaseStyle::GetPaperTileVertical, &TBaseStyle::SetPaperTileVertical},
    {vidPageLevelReverse, &TBaseStyle::GetPageLevelReverse, &TBaseStyle::SetPageLevelReverse},
    {vidVScrollBar, &TBaseStyle::GetVScrollBarVisible, &TBaseStyle::SetVScrollBarVisible},
    {vidHScrollBar, &TBaseStyle::GetHScrollBarVisible, &TBaseStyle::SetHScrollBarVisible},
};

const RBoolValue* BoolValueOf(int32_t ValueID) {
  for (const RBoolValue& v : BoolValues)
    if (v.ValueID == ValueID) return &v;
  return nullptr;
}

}  // namespace

TBaseStyleFrame::TBaseStyleFrame(TControl* AOwner) : TBaseStyleFrame(AOwner, TStyleClass::Of<TBaseStyle>()) {}

// Builds the controls in dependency order: the image list before the buttons that add glyphs to
// it, the editor before the tree's content height is worked out, and both before SetValueCount
// fills the tree.
TBaseStyleFrame::TBaseStyleFrame(TControl* AOwner, TStyleClass StyleClass) : TBaseFrame(AOwner) {
  SetGradationBackground(false);
  SetBounds(0, 0, 180, 600);
  // StyleClass must be TBaseStyle or a class derived from it, since both objects are used as
  // TBaseStyle from here on. They are made without an owner, so the destructor frees them.
  FEditedStyle = dynamic_cast<TBaseStyle*>(StyleClass.Create(nullptr));
  FUndoStyle = dynamic_cast<TBaseStyle*>(StyleClass.Create(nullptr));
  // A change that the style signals by itself reaches the editor and the print style button
  // through this handler; SetStyle makes no refresh call of its own.
  FEditedStyle->Events().OnSetingDone = [this](TObject*) { Refresh(); };

  PanelTop = New<TFrame>(this);
  PanelTop->SetParent(this);
  PanelTop->SetParentBackground(false);
  PanelTop->Color = clGray;
  PanelTop->SetHeight(17);
  PanelTop->SetAlign(alTop);
  GradBoxTitle = New<TGradBox>(PanelTop);
  GradBoxTitle->SetParent(PanelTop);
  GradBoxTitle->SetAlign(alClient);
  GradBoxTitle->SetStartColor(clGray);
  GradBoxTitle->SetEndColor(clBtnFace);
  // The shadow carries the same caption as the title, one pixel further right and down, so both
  // captions must change together, as SetStyle does.
  LabelTitleShadow = New<TLabel>(PanelTop);
  LabelTitleShadow->SetParent(PanelTop);
  LabelTitleShadow->SetBounds(5, 3, 150, 13);
  LabelTitleShadow->Font.SetColor(clGray);
  LabelTitle = New<TLabel>(PanelTop);
  LabelTitle->SetParent(PanelTop);
  LabelTitle->SetBounds(4, 2, 150, 13);
  LabelTitle->Font.SetColor(clWhite);
  for (TLabel* l : {LabelTitleShadow, LabelTitle}) l->SetCaption("スタイルの設定");
  CloseButton->SetParent(PanelTop);
  CloseButton->SetBounds(PanelTop->GetWidth() - 13, 2, 13, 13);
  CloseButton->SetAnchors(akTop | akRight);
  CloseButton->SetXColor(clGray);

  ImageList = New<TImageList>();
  ImageList->TransparentColor = clFuchsia;
  ToolBar = New<TToolBar>(this);
  ToolBar->SetImages(ImageList);
  ToolBar->SetTop(PanelTop->GetHeight());
  ToolBar->SetAlign(alTop);
  auto action = &TBaseStyleFrame::MakeButtonAction;
  // No sender is passed on, so ToolButtonDefaultClick finds no menu item and applies default 0.
  // The items of the drop-down menu pass themselves and so choose their own default.
  ActionDefault = action("デフォルトスタイル", [this](TObject*) { ToolButtonDefaultClick(nullptr); });
  ActionUndo = action("元に戻す", [this](TObject* Sender) { ToolButtonUndoClick(Sender); });
  ActionPrintStyle = action("印刷に適したスタイル", [this](TObject* Sender) { ToolButtonPrintStyleClick(Sender); });
  ActionHelp = action("ヘルプ", [this](TObject* Sender) { ToolButtonHelpClick(Sender); });
  ToolButtonDefault = ToolBar->AddButton(ActionDefault, AddButtonImage(TStockGlyph::Template));
  ToolButtonUndo = ToolBar->AddButton(ActionUndo, AddButtonImage(TStockGlyph::Undo));
  ToolButtonPrintStyle = ToolBar->AddButton(ActionPrintStyle, AddButtonImage(TStockGlyph::Print));
  ToolButtonHelp = ToolBar->AddButton(ActionHelp, AddButtonImage(TStockGlyph::Help));
  PopupMenuDefault = New<TPopupMenu>();
  PopupMenuDefault->OnPopup = [this](TObject* Sender) { PopupMenuDefaultPopup(Sender); };
  ToolBar->SetDropdownMenu(ToolButtonDefault, PopupMenuDefault);

  ScrollBoxValues = New<TScrollBox>(this);
  ScrollBoxValues->SetParent(this);
  ScrollBoxValues->SetAlign(alClient);
  PanelValues = New<TFrame>(ScrollBoxValues);
  ScrollBoxValues->SetContent(PanelValues);

  ValueFrame = New<TValueFrame>(PanelValues);
  ValueFrame->SetParent(PanelValues);
  ValueFrame->SetHeight(256);
  ValueFrame->SetAlign(alBottom);
  ValueFrame->OnChanging = [this](TObject*) { ValueFrameChanging(); };
  ValueFrame->OnChange = [this](TObject*) { ValueFrameChange(); };
  ValueFrame->SetOnUnifyFontName([this](const std::string& FontName) { ValueFrameUnifyFontName(FontName); });
  ValueFrame->SetOnUnifyColor([this](int32_t Index, TColor Color) { ValueFrameUnifyColor(Index, Color); });
  // PaintSample takes Drawed before Text, the reverse of the event's order. FCurrentValueID is
  // read when the sample is painted, so one handler serves whichever value is loaded then.
  ValueFrame->SetOnPaintSample([this](TCanvas* Canvas, const TRect& Rect, std::string& Text, bool& Drawed) {
    PaintSample(Canvas, Rect, Drawed, Text, FCurrentValueID);
  });

  TreeView = New<TTreeView>(PanelValues);
  TreeView->SetParent(PanelValues);
  TreeView->SetAlign(alClient);
  // The editor's height must be set before this sum is made: 80 for the tree and 256 for the
  // editor give 336.
  ScrollBoxValues->SetContentHeight(MinimumTreeHeight + ValueFrame->GetHeight());
  TreeView->SetReadOnly(true);
  TreeView->SetIndent(16);
  TreeView->OnChange = [this](TObject*, TTreeNode* Node) { TreeViewChange(Node); };
  TreeView->OnClick = [this](TObject* Sender) { TreeViewClick(Sender); };
  // Any button selects the node under the mouse.
  TreeView->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
    if (TTreeNode* node = TreeView->GetNodeAt(X, Y)) TreeView->SetSelected(node);
  };

  // Builds the tree for the first time, so the tree and the editor must exist by now. Called from
  // this constructor, GetValueInfo and GetGroupName run in this class's form; a derived frame with
  // rows of its own has to call SetValueCount again once it is constructed that far.
  SetValueCount(BaseStyleValueIDCount);
  // Set after the first build, which still compared the groups with the field's earlier value.
  // While it is -1 it matches no group, and a rebuild finds its node by the remembered texts
  // alone.
  FSelectGroupIndex = -1;
}

// Draws the glyph at the image list's width and returns its index there, which is what AddButton
// needs.
int32_t TBaseStyleFrame::AddButtonImage(TStockGlyph Glyph) {
  TBitmap bitmap;
  LoadStockGlyph(bitmap, Glyph, ImageList->GetWidth());
  return ImageList->Add(bitmap);
}

// The text serves as caption and as hint. The action gets no owner here; the destructor frees the
// four made this way.
TAction* TBaseStyleFrame::MakeButtonAction(const std::string& Hint, TNotifyEvent OnExecute) {
  auto* a = New<TAction>();
  a->SetCaption(Hint);
  a->Hint = Hint;
  a->OnExecute = std::move(OnExecute);
  return a;
}

TBaseStyleFrame::~TBaseStyleFrame() {
  // Taken off first, so that clearing the tree cannot run TreeViewChange while the objects it uses
  // are being torn down. The style's handler goes before the style for the same reason.
  TreeView->OnChange = nullptr;
  TreeView->Clear();
  FNodeData.clear();
  FEditedStyle->Events().OnSetingDone = nullptr;
  FEditedStyle->Free();
  FUndoStyle->Free();
  // Made only once the paper size has been shown with a printer present, so it can still be null.
  if (FPaperNames) FPaperNames->Free();
  PopupMenuDefault->Free();
  for (TAction* a : {ActionDefault, ActionUndo, ActionPrintStyle, ActionHelp}) a->Free();
  ImageList->Free();
}

// Copies Style twice and keeps no pointer to it: later edits touch FEditedStyle only, and the
// owner learns of them through the change events. The undo copy marks the state that the undo
// button returns to until the next call. A null Style leaves everything as it was.
void TBaseStyleFrame::SetStyle(TBaseStyle* Style) {
  if (!Style) return;
  FUndoStyle->Assign(Style);
  const std::string title = Style->GetName() + "の設定";
  LabelTitleShadow->SetCaption(title);
  LabelTitle->SetCaption(title);
  FEditedStyle->Assign(Style);
}

void TBaseStyleFrame::SetValueCount(int32_t Value) {
  FValueCount = Value;
  BuildTree();
}

// FNodeData holds ValueID + 1 for a value's node and 0 for a group's, so value 27 is stored as 28
// and read back as 27. A group, an unknown node and null all give -1.
int32_t TBaseStyleFrame::ValueIDOf(const TTreeNode* Node) const {
  if (!Node) return -1;
  const auto it = FNodeData.find(Node);
  return it == FNodeData.end() ? -1 : it->second - 1;
}

// Rebuilds all nodes from GetValueInfo and GetGroupName, then selects the remembered value again
// if it is still there.
void TBaseStyleFrame::BuildTree() {
  auto& data = FNodeData;
  // The rows by group; groups in ascending order, values in ascending ValueID.
  std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> groups;
  for (int32_t id = 0; id < FValueCount; ++id) {
    RValueInfo info;
    GetValueInfo(id, info);
    // A value in group -1 gets no row, and so cannot be picked here.
    if (info.GP == -1) continue;
    groups[info.GP].emplace_back(id, info.NM);
  }
  TTreeNode* selected = nullptr;
  TreeView->BeginUpdate();
  // The handler is off while nodes go and come, because FNodeData does not match the tree until
  // the loop is done.
  const TTVChangedEvent onChange = std::move(TreeView->OnChange);
  TreeView->OnChange = nullptr;
  TreeView->Clear();
  data.clear();
  for (const auto& [gp, rows] : groups) {
    std::string caption;
    GetGroupName(gp, caption);
    TTreeNode* group = TreeView->AddChild(nullptr, caption);
    data[group] = 0;
    if (group->GetIndex() == FSelectGroupIndex) selected = group;
    for (const auto& [id, name] : rows) {
      TTreeNode* node = TreeView->AddChild(group, name);
      data[node] = id + 1;
      // Compared by texts, not by node, as the old nodes are gone. When several nodes match, the
      // last one wins.
      if (FSelectedGroupText == caption && FSelectedValueText == name) selected = node;
    }
  }
  // Restored before the selection below, so that selecting a node can load the editor. With
  // nothing to select, TreeViewChange is called directly and disables the editor.
  TreeView->OnChange = onChange;
  TreeView->EndUpdate();
  if (selected)
    TreeView->SetSelected(selected);
  else
    TreeViewChange(nullptr);
}

void TBaseStyleFrame::ShowSelected() { TreeViewChange(TreeView->GetSelected()); }

// Loads the editor for Node. A group or no node only disables the editor; FCurrentValueID then
// still names the value loaded before.
void TBaseStyleFrame::TreeViewChange(TTreeNode* Node) {
  const int32_t id = ValueIDOf(Node);
  const bool isValue = id >= 0;
  ValueFrame->SetEnabled(isValue);
  if (!isValue) return;
  // Whatever the editor reports while it is being filled must not be stored or passed on as an
  // edit; ValueFrameChanging and ValueFrameChange return at once while this is set. It is reset on
  // an exception too, or later edits would be ignored.
  FLoading = true;
  try {
    FCurrentValueID = id;
    RValueInfo info;
    GetValueInfo(id, info);
    // Has to come before SetValueInfo, since it may replace the list of choices the editor is
    // about to receive.
    AdjustValueInfo(id, info);
    ValueFrame->SetValueInfo(info);
    ValueFrame->ViewInfoFrame->DecorateKind = id == vidPrintRange ? 1 : 0;
    // Samples of display values are shown on the back colour of the style's margin view, so this
    // is read again on each load.
    if (TViewInfo* margin = FEditedStyle->GetViewInfoByID(vidMarginView))
      ValueFrame->ViewInfoFrame->SampleBackColor = margin->GetBackColor();
    ShowValue(id);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  // Comes after the load, because the editor was enabled above for every value. Paper size, width
  // and height cannot be set without a printer, so the note takes their place.
  if (IsPaperValue(id) && !PrinterInstalled()) {
    ValueFrame->SetEnabled(false);
    ValueFrame->ShowNote(NoPrinterNote);
  }
}

void TBaseStyleFrame::TreeViewClick(TObject*) { RememberSelection(); }

// Runs on a click in the tree, not on each change of selection, and keeps the texts by which
// BuildTree finds the row again. With a group or nothing selected both texts stay empty.
void TBaseStyleFrame::RememberSelection() {
  FSelectedGroupText.clear();
  FSelectedValueText.clear();
  TTreeNode* node = TreeView->GetSelected();
  if (ValueIDOf(node) < 0 || !node->GetParent()) return;
  FSelectedGroupText = node->GetParent()->GetText();
  FSelectedValueText = node->GetText();
}

void TBaseStyleFrame::Refresh() {
  ShowSelected();
  UpdatePrintStyleButton();
}

// Conversion to a print style is offered only while the paper is hidden.
void TBaseStyleFrame::UpdatePrintStyleButton() { ActionPrintStyle->SetEnabled(!FEditedStyle->GetPaperVisible()); }

void TBaseStyleFrame::AfterShow() {
  if (TreeView->GetVisible()) TreeView->SetFocus();
  // Fits the title bar to the label's real height: a label 13 high gives a bar of 21.
  PanelTop->SetHeight(LabelTitle->GetHeight() + 8);
}

// ---------------------------------------------------------------------------------------------
// Change reporting

void TBaseStyleFrame::FireStyleChanging() {
  if (OnStyleChanging) OnStyleChanging(FEditedStyle);
}

void TBaseStyleFrame::FireStyleChange() {
  if (OnStyleChange) OnStyleChange(FEditedStyle);
}

// An index below 0 means that no default is chosen, and then nothing is done. Otherwise it becomes
// -1 with CanReflectChange off during the assignment; the flag is on afterwards, also when the
// assignment throws.
void TBaseStyleFrame::ClearDefaultIndexQuietly(TBaseOption* Option) {
  if (!Option || Option->GetDefaultIndex() < 0) return;
  Option->SetCanReflectChange(false);
  try {
    Option->SetDefaultIndex(-1);
  } catch (...) {
    Option->SetCanReflectChange(true);
    throw;
  }
  Option->SetCanReflectChange(true);
}

// Reported before ValueFrameChange stores anything, so the listener still finds the old values in
// the style.
void TBaseStyleFrame::ValueFrameChanging() {
  if (FLoading) return;
  FireStyleChanging();
}

// Stores first and reports last, so the listener sees the new value. A style edited by hand no
// longer equals a numbered default, hence the index is cleared in between.
void TBaseStyleFrame::ValueFrameChange() {
  if (FLoading) return;
  StoreValue(FCurrentValueID);
  ClearDefaultIndexQuietly(FEditedStyle);
  FireStyleChange();
}

// Runs Change between the two reports. The editor and the print style button are brought up to
// date before the second one, as Change may have altered any value. Change is called at once, so
// callers may capture their locals by reference.
void TBaseStyleFrame::ChangeStyle(const std::function<void()>& Change) {
  FireStyleChanging();
  Change();
  ShowSelected();
  UpdatePrintStyleButton();
  FireStyleChange();
}

// ---------------------------------------------------------------------------------------------
// Hooks

void TBaseStyleFrame::GetValueInfo(int32_t ValueID, RValueInfo& Info) { Info = BaseStyleValueInfo(ValueID); }

// Groups 0 to 2 have names; any other number gives an empty text.
void TBaseStyleFrame::GetGroupName(int32_t GroupNo, std::string& Name) {
  Name = GroupNo >= 0 && GroupNo <= 2 ? BaseStyleGroupName(GroupNo) : std::string();
}

void TBaseStyleFrame::GetDefaultStyleNames(std::string& CommaText) { CommaText.clear(); }

void TBaseStyleFrame::GetHelpTopic(std::string& Topic) { Topic = "style.html"; }

// The anchor is the value's key in lower case. Group nodes and ValueIDs beyond the base style's
// give an empty one.
void TBaseStyleFrame::GetHelpAnchor(TTreeNode* Node, std::string& Anchor) {
  const int32_t id = ValueIDOf(Node);
  Anchor = id >= 0 && id < BaseStyleValueIDCount ? LowerCase(BaseStyleValueKey(id)) : std::string();
}

// Only the paper size is adjusted: its choices are the names the printer reports. They are asked
// for when first needed and kept until the destructor; without them Info keeps the list it came
// with.
void TBaseStyleFrame::AdjustValueInfo(int32_t ValueID, RValueInfo& Info) {
  if (ValueID != vidPaperSize) return;
  if (PrinterInstalled() && !FPaperNames) {
    FPaperNames = New<TStringList>();
    AppPrinter->PaperSizeNames(FPaperNames);
  }
  if (FPaperNames) Info.SL = FPaperNames->GetCommaText();
}

// Draws nothing and leaves Drawed and Text as they are.
void TBaseStyleFrame::PaintSample(TCanvas*, const TRect&, bool&, std::string&, int32_t) {}

// The reading counterpart of StoreValue: the two tables are tried first, then the switch. A value
// handled in one of the two methods normally needs its place in the other; the version is only
// shown.
void TBaseStyleFrame::ShowValue(int32_t ValueID) {
  TBaseStyle* s = FEditedStyle;
  if (const RBoolValue* b = BoolValueOf(ValueID)) {
    ValueFrame->SetBoolean((s->*b->Get)());
    return;
  }
  if (const RMmValue* m = MmValueOf(ValueID)) {
    ValueFrame->SetDouble((s->*m->Get)());
    return;
  }
  switch (ValueID) {
    case vidName: ValueFrame->SetString(s->GetName()); break;
    case vidVersion: ValueFrame->SetString("ver " + FloatToStr(GetVersionNumber())); break;
    case vidPaperSize:
      if (!PrinterInstalled()) break;
      // Showing the size also selects it in the printer, if the printer knows that number.
      // Otherwise the index shown is that of the paper the printer has at the moment.
      if (AppPrinter->HasPaperSizeNumber(s->GetPaperSize())) {
        AppPrinter->SetPaperSizeNumber(s->GetPaperSize());
        AppPrinter->ApplySettings();
      }
      ValueFrame->SetInteger(AppPrinter->PaperSizeIndex());
      break;
    case vidPaperWidth:
      if (!PrinterInstalled()) break;
      // A width of 0 stands for not set, and the printer's paper is shown instead: 2100 tenths
      // become 210 mm. The height works alike.
      ValueFrame->SetDouble(s->GetPaperWidth() != 0 ? s->GetPaperWidth()
                                                    : TenthsToMm(AppPrinter->PaperSizeTenthMm().X));
      break;
    case vidPaperHeight:
      if (!PrinterInstalled()) break;
      ValueFrame->SetDouble(s->GetPaperHeight() != 0 ? s->GetPaperHeight()
                                                     : TenthsToMm(AppPrinter->PaperSizeTenthMm().Y));
      break;
    case vidPaperLevelDivide: ValueFrame->SetInteger(s->GetPaperLevelDivide()); break;
    case vidPaperVerticalDivide: ValueFrame->SetInteger(s->GetPaperVerticalDivide()); break;
    case vidHeaderStr: ValueFrame->SetString(s->GetHeaderStr()); break;
    case vidFooterStr: ValueFrame->SetString(s->GetFooterStr()); break;
    case vidHeaderFooterViewPageCount: ValueFrame->SetInteger(s->GetHeaderFooterViewPageCount()); break;
    case vidStartPageNo: ValueFrame->SetInteger(s->GetStartPageNo()); break;
    case vidRatio: ValueFrame->SetInteger(RatioIndexOf(s->GetRatioValue())); break;
    default:
      if (ValueID >= vidFirstViewInfo && ValueID <= vidPrintRange) ValueFrame->SetViewInfo(s->GetViewInfoByID(ValueID));
      break;
  }
}

// Writes the editor's content into FEditedStyle. It reports nothing itself; ValueFrameChange does
// so around it.
void TBaseStyleFrame::StoreValue(int32_t ValueID) {
  TBaseStyle* s = FEditedStyle;
  if (const RBoolValue* b = BoolValueOf(ValueID)) {
    (s->*b->Set)(ValueFrame->BooleanValue());
    // The new state must already be in the style here, as it decides which way the line widths are
    // converted.
    if (ValueID == vidPaperVisible) {
      ConvertPaperLineWidths(s->GetPaperVisible());
      UpdatePrintStyleButton();
    }
    return;
  }
  if (const RMmValue* m = MmValueOf(ValueID)) {
    (s->*m->Set)(ValueFrame->DoubleValue());
    return;
  }
  switch (ValueID) {
    case vidName: s->SetName(ValueFrame->StringValue()); break;
    case vidPaperSize:
      if (PrinterInstalled()) s->SetPaperSize(AppPrinter->GetPaperSizeNumber(ValueFrame->IntegerValue()));
      break;
    case vidPaperWidth:
      s->SetPaperWidth(ValueFrame->IntegerValue());
      // A side of 0 counts as not set, so entering one side fills the other from the printer's
      // paper, and the style then holds a complete size. A side already set is kept.
      if (s->GetPaperHeight() == 0 && PrinterInstalled())
        s->SetPaperHeight(TenthsToMm(AppPrinter->PaperSizeTenthMm().Y));
      break;
    case vidPaperHeight:
      s->SetPaperHeight(ValueFrame->IntegerValue());
      if (s->GetPaperWidth() == 0 && PrinterInstalled())
        s->SetPaperWidth(TenthsToMm(AppPrinter->PaperSizeTenthMm().X));
      break;
    case vidPaperLevelDivide:
    case vidPaperVerticalDivide: {
      // Read before the setter runs; afterwards the old number of pages would be lost and the
      // lengths could not be rescaled.
      const int32_t oldCount = s->GetPaperDivideCount();
      const int32_t value = ValueFrame->IntegerValue();
      if (ValueID == vidPaperLevelDivide)
        s->SetPaperLevelDivide(value);
      else
        s->SetPaperVerticalDivide(value);
      RescaleForDivide(oldCount, s->GetPaperDivideCount());
      break;
    }
    case vidHeaderStr: s->SetHeaderStr(ValueFrame->StringValue()); break;
    case vidFooterStr: s->SetFooterStr(ValueFrame->StringValue()); break;
    case vidHeaderFooterViewPageCount: s->SetHeaderFooterViewPageCount(ValueFrame->IntegerValue()); break;
    case vidStartPageNo: s->SetStartPageNo(ValueFrame->IntegerValue()); break;
    case vidRatio: {
      const int32_t index = ValueFrame->IntegerValue();
      // An index outside the table, such as the -1 shown for an unlisted ratio, leaves the ratio
      // unchanged.
      if (index >= 0 && index < static_cast<int32_t>(std::size(RatioValues))) s->SetRatioValue(RatioValues[index]);
      break;
    }
    default:
      if (ValueID >= vidFirstViewInfo && ValueID <= vidPrintRange) s->AssignViewInfo(ValueID, ValueFrame->ViewInfoValue());
      break;
  }
}

// Line widths are screen pixels while the paper is hidden and millimetres while it is shown.
void TBaseStyleFrame::ConvertPaperLineWidths(bool PaperShown) {
  if (PaperShown) UpdatePrinterMetrics();
  // Converts ValueIDs 30 to 35 in place. It must run once for each switch of the paper's
  // visibility, since a second run would convert widths already in the new unit.
  for (int32_t id = vidFirstViewInfo; id <= vidPrintRange; ++id) {
    TViewInfo* v = FEditedStyle->GetViewInfoByID(id);
    if (!v) continue;
    const double width = v->GetLineWidth();
    v->SetLineWidth(PaperShown ? PixelsToMm(width) : static_cast<double>(MmToPixels(width)));
  }
}

// Pages on one paper changed from OldCount to NewCount: the page's lengths and the display
// values' font sizes and line widths follow the page's new size.
void TBaseStyleFrame::RescaleForDivide(int32_t OldCount, int32_t NewCount) {
  // A count of 0 or less has no usable factor. With equal counts nothing is touched, which also
  // spares the values a needless rounding.
  if (OldCount <= 0 || NewCount <= 0 || OldCount == NewCount) return;
  // The count divides the paper's area, so lengths follow its square root. From 1 page to 2 the
  // factor is about 0.7071 and a margin of 10 mm becomes 7.07; back from 2 to 1 it is about
  // 1.4142, and 7.07 gives 9.998, rounded to 10.00. From 1 to 4 a font size of 9 becomes 4.5.
  const double factor = std::sqrt(static_cast<double>(OldCount)) / std::sqrt(static_cast<double>(NewCount));
  TBaseStyle* s = FEditedStyle;
  for (const RMmValue& m : MmValues) {
    if (m.ValueID < vidMarginLeft) continue;  // the paper margins stay
    (s->*m.Set)(RoundToStep((s->*m.Get)() * factor, 0.01));
  }
  for (int32_t id = vidFirstViewInfo; id <= vidPrintRange; ++id) {
    TViewInfo* v = s->GetViewInfoByID(id);
    if (!v) continue;
    v->SetFontSize(RoundToStep(v->GetFontSize() * factor, 0.1));
    v->SetLineWidth(RoundToStep(v->GetLineWidth() * factor, 0.1));
  }
}

// ---------------------------------------------------------------------------------------------
// Tool buttons and menus

void TBaseStyleFrame::PopupMenuDefaultPopup(TObject*) {
  std::string names;
  GetDefaultStyleNames(names);
  TStringList list;
  list.SetCommaText(names);
  FillMenuFromStrings(
      PopupMenuDefault->Items(), &list,
      {.OnClick = [this](TObject* Sender) { ToolButtonDefaultClick(Sender); }, .MaxChars = 40, .KeepAmpersands = true});
}

void TBaseStyleFrame::ToolButtonDefaultClick(TObject* Sender) {
  if (PopupMenuDefault->Items()->GetCount() == 0) PopupMenuDefaultPopup(PopupMenuDefault);
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  // A menu item's Tag is taken as the number of the default; the button itself comes without an
  // item and means default 0.
  const int32_t index = item ? static_cast<int32_t>(item->Tag) : 0;
  ChangeStyle([&] {
    // The index is set before it is applied. ChangeStyle does not clear it, so it stays chosen
    // until the next edit in the editor.
    FEditedStyle->SetDefaultIndex(index);
    FEditedStyle->ApplyDefaultIndex();
  });
}

// Goes back to the style as last given to SetStyle, dropping all edits since, not just the latest.
// Nothing happens unless the question is confirmed.
void TBaseStyleFrame::ToolButtonUndoClick(TObject*) {
  if (!ConfirmMessage("全ての設定項目を最初の状態に戻します。よろしいですか？", true)) return;
  ChangeStyle([&] { FEditedStyle->Assign(FUndoStyle); });
}

void TBaseStyleFrame::ToolButtonPrintStyleClick(TObject*) {
  if (!ConfirmMessage("印刷に適した設定に変換します。よろしいですか？", true)) return;
  // Run through ChangeStyle because it can change many values at once, among them the one being
  // shown.
  ChangeStyle([&] { FEditedStyle->SetupPrintView(); });
}

void TBaseStyleFrame::ToolButtonHelpClick(TObject*) {
  std::string topic;
  std::string anchor;
  GetHelpTopic(topic);
  GetHelpAnchor(TreeView->GetSelected(), anchor);
  // With a group or nothing selected the anchor is empty and only "#" is passed along with the
  // topic.
  ShowHelpTopic(topic, "#" + anchor);
}

// Applies the font name across the whole style, not just the value being edited. It reports before
// and after like ChangeStyle but does not reload the editor itself.
void TBaseStyleFrame::ValueFrameUnifyFontName(const std::string& FontName) {
  FireStyleChanging();
  FEditedStyle->SetFontAll(FontName, 0);
  FireStyleChange();
}

// Works like ValueFrameUnifyFontName, for the colour that Index selects.
void TBaseStyleFrame::ValueFrameUnifyColor(int32_t Index, TColor Color) {
  FireStyleChanging();
  FEditedStyle->SetColorAll(Index, Color);
  FireStyleChange();
}
