// The style settings sidebar for layout styles: the style's own values and its parts.
#include "app/sidebars/LayoutStyleFrames.h"

#include <array>

#include "foundation/view/MenuUtils.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

using enum TControlType;

// The style's own values with their keys, which are also their help anchors (lower-cased).
struct RStyleRow {
  const char* Key;
  RValueInfo Info;
};

// Row order is ValueID order: row i belongs to ValueID BaseStyleValueIDCount + i, so the rows and
// the vid constants must be kept in step. A group of -1 keeps a row out of the tree.
const std::array<RStyleRow, 3>& StyleRows() {
  static const std::array<RStyleRow, 3> rows = {{
      {"BackImageFileName", MakeValueInfo("背景画像", LayoutStyleGroup, ctEdit)},
      {"BackAll", KeepValueFlags(MakeValueInfo("背景色", LayoutStyleGroup, ctViewInfo, "Dot"), "BC")},
      {"LayoutLine", KeepValueFlags(MakeValueInfo("レイアウト線", -1, ctViewInfo, "Dot"), "ST DR LW BC DC")},
  }};
  return rows;
}

// Indexed by the value's local ID within its part. LayoutPartGroup stands for the group of any
// part; GetPartValueInfo adds the part's index to it.
const std::array<RValueInfo, CommonPartValueCount>& PartRows() {
  static const std::array<RValueInfo, CommonPartValueCount> rows = {
      MakeValueInfo("レイアウト種別", -1, ctLabel),
      MakeValueInfo("メイン指定", LayoutPartGroup, ctCheck),
      MakeValueInfo("位置と大きさ", LayoutPartGroup, ctLayout, "%m"),
      KeepValueFlags(MakeValueInfo("背景", LayoutPartGroup, ctViewInfo), "BC"),
  };
  return rows;
}

enum : int32_t { vidBackImage = 36, vidBackAll = 37, vidLayoutLine = 38 };
enum : int32_t { localKind = 0, localIsMain = 1, localLayout = 2, localBack = 3 };
// The first tree node of a part group: part i is top-level node i + 2.
constexpr int32_t FirstPartNode = 2;

// The help keys of the common part values shown in the tree, by node position.
const char* const CommonPartKeys[] = {"ismain", "layout", "back"};

}  // namespace

const RValueInfo& LayoutStyleValueInfo(int32_t ValueID) {
  if (ValueID < BaseStyleValueIDCount || ValueID >= FirstPartValueID) return DefaultValueInfo;
  return StyleRows()[static_cast<size_t>(ValueID - BaseStyleValueIDCount)].Info;
}

const RValueInfo& LayoutPartValueInfo(int32_t LocalID) {
  if (LocalID < 0 || LocalID >= CommonPartValueCount) return DefaultValueInfo;
  return PartRows()[static_cast<size_t>(LocalID)];
}

TLayoutStyleFrame::TLayoutStyleFrame(TControl* AOwner) : TLayoutStyleFrame(AOwner, TStyleClass::Of<TLayoutStyle>()) {}

// The base constructor has built the tree already, but with the base hooks only, because virtual
// calls do not reach a class whose constructor has not yet run. The tree is therefore built again
// at the end, once menus, buttons and editor are ready.
TLayoutStyleFrame::TLayoutStyleFrame(TControl* AOwner, TStyleClass StyleClass) : TBaseStyleFrame(AOwner, StyleClass) {
  SetAlign(alRight);
  CloseButton->SetXColor(clGray);
  ActionPrintStyle->SetVisible(false);
  auto action = &TBaseStyleFrame::MakeButtonAction;
  // Passes null instead of the sender, so that ToolButtonAddClick finds no menu item and adds a
  // part of AddButtonKind.
  ActionAdd = action("パーツの追加", [this](TObject*) { ToolButtonAddClick(nullptr); });
  ActionDel = action("パーツの削除", [this](TObject* Sender) { ToolButtonDelClick(Sender); });
  ActionDuplicate = action("パーツの複製", [this](TObject* Sender) { ToolButtonDuplicateClick(Sender); });
  ActionUp = action("パーツを一つ上へ", [this](TObject* Sender) { ToolButtonUpClick(Sender); });
  ActionDown = action("パーツを一つ下へ", [this](TObject* Sender) { ToolButtonDownClick(Sender); });
  ActionDel->SetEnabled(false);
  ActionDuplicate->SetEnabled(false);
  ActionUp->SetEnabled(false);
  ActionDown->SetEnabled(false);
  ToolButtonAdd = ToolBar->AddButton(ActionAdd, AddButtonImage(TStockGlyph::Add));
  ToolButtonDel = ToolBar->AddButton(ActionDel, AddButtonImage(TStockGlyph::Remove));
  ToolButtonDuplicate = ToolBar->AddButton(ActionDuplicate, AddButtonImage(TStockGlyph::Duplicate));
  ToolButtonUp = ToolBar->AddButton(ActionUp, AddButtonImage(TStockGlyph::Up));
  ToolButtonDown = ToolBar->AddButton(ActionDown, AddButtonImage(TStockGlyph::Down));

  PopupMenuParts = New<TPopupMenu>();
  PopupMenuLayout = New<TPopupMenu>();
  PopupMenuLayout->OnPopup = [this](TObject* Sender) { PopupMenuLayoutPopup(Sender); };
  PopupMenuAdd = AddMenuEntry(PopupMenuLayout, "パーツの追加", nullptr);
  PopupMenuDel = AddMenuEntry(PopupMenuLayout, "パーツの削除", [this](TObject* Sender) { ToolButtonDelClick(Sender); });
  PopupMenuDuplicate =
      AddMenuEntry(PopupMenuLayout, "パーツの複製", [this](TObject* Sender) { ToolButtonDuplicateClick(Sender); });
  PopupMenuLine = AddMenuEntry(PopupMenuLayout, "-", nullptr);
  PopupMenuTop = AddMenuEntry(PopupMenuLayout, "パーツを一番上へ", [this](TObject* Sender) { PopupMenuTopClick(Sender); });
  PopupMenuUp = AddMenuEntry(PopupMenuLayout, "パーツを一つ上へ", [this](TObject* Sender) { ToolButtonUpClick(Sender); });
  PopupMenuDown =
      AddMenuEntry(PopupMenuLayout, "パーツを一つ下へ", [this](TObject* Sender) { ToolButtonDownClick(Sender); });
  PopupMenuBottom =
      AddMenuEntry(PopupMenuLayout, "パーツを一番下へ", [this](TObject* Sender) { PopupMenuBottomClick(Sender); });
  TreeView->PopupMenu = PopupMenuLayout;
  ToolBar->SetDropdownMenu(ToolButtonAdd, PopupMenuParts);
  FillAddMenus();
  // Left and top may be negative, so that a part can start left of or above the area;
  // AdjustValueInfo sets the editor's unit to percent.
  ValueFrame->LayoutFrame->UpdownNumberEditLeft->SetMin(-100);
  ValueFrame->LayoutFrame->UpdownNumberEditTop->SetMin(-100);
  RecountValues();
}

TLayoutStyleFrame::~TLayoutStyleFrame() {
  // The tree outlives this destructor, so it must let go of the menu before the menu is freed.
  TreeView->PopupMenu = nullptr;
  PopupMenuParts->Free();
  PopupMenuLayout->Free();
  for (TAction* a : {ActionAdd, ActionDel, ActionDuplicate, ActionUp, ActionDown}) a->Free();
}

// Both add menus get the same entries from the style's kind names; without a layout style they are
// empty. ToolButtonAddClick reads the kind from the Tag of the clicked entry.
void TLayoutStyleFrame::FillAddMenus() {
  TStringList names;
  if (TLayoutStyle* style = GetLayoutStyle())
    for (const std::string& n : style->GetLayoutKindNames()) names.Add(n);
  const TNotifyEvent add = [this](TObject* Sender) { ToolButtonAddClick(Sender); };
  const RMenuEntries entries{.OnClick = add, .MaxChars = 40, .KeepAmpersands = true};
  FillMenuFromStrings(PopupMenuAdd, &names, entries);
  FillMenuFromStrings(PopupMenuParts->Items(), &names, entries);
}

// Null when the edited style is no layout style. GetPartCount then gives 0 and GetPart null, so
// callers that go through them need no test of their own.
TLayoutStyle* TLayoutStyleFrame::GetLayoutStyle() const { return dynamic_cast<TLayoutStyle*>(FEditedStyle); }

int32_t TLayoutStyleFrame::GetPartCount() const {
  TLayoutStyle* style = GetLayoutStyle();
  return style ? style->GetLayoutOptionCount() : 0;
}

TLayoutOption* TLayoutStyleFrame::GetPart(int32_t PartIndex) const {
  if (PartIndex < 0 || PartIndex >= GetPartCount()) return nullptr;
  return GetLayoutStyle()->GetLayoutOption(PartIndex);
}

// The parts' values follow FirstPartValueID in part order, each part taking as many IDs as it has
// values. With parts of 6 and 4 values, FirstPartValueID + 7 is past the first six and gives part
// 1, local ID 1. The outputs are untouched when the result is false.
bool TLayoutStyleFrame::PartOfValueID(int32_t ValueID, int32_t& PartIndex, int32_t& LocalID) const {
  if (ValueID < FirstPartValueID) return false;
  int32_t first = FirstPartValueID;
  for (int32_t i = 0; i < GetPartCount(); ++i) {
    const int32_t count = GetPart(i)->GetValueIDCount();
    if (ValueID < first + count) {
      PartIndex = i;
      LocalID = ValueID - first;
      return true;
    }
    first += count;
  }
  return false;
}

// Needed whenever the number of parts or of their values changes, as that shifts the IDs behind
// them. SetValueCount rebuilds the tree as well.
void TLayoutStyleFrame::RecountValues() {
  int32_t count = FirstPartValueID;
  for (int32_t i = 0; i < GetPartCount(); ++i) count += GetPart(i)->GetValueIDCount();
  SetValueCount(count);
}

// ---------------------------------------------------------------------------------------------
// Part events of the view

void TLayoutStyleFrame::PartToTop(int32_t PartIndex) {
  // Reordering leaves the total number of values unchanged, so BuildTree is enough here. Unlike
  // ChangeParts, this fires no style events.
  if (TLayoutOption* part = GetPart(PartIndex)) part->SetIndex(0);
  FSelectGroupIndex = FirstPartNode;
  BuildTree();
  RememberSelection();
}

void TLayoutStyleFrame::SelectPart(int32_t PartIndex) {
  if (!GetPart(PartIndex)) return;
  // The selection and the remembered captions are dropped first, so that the rebuilt tree goes by
  // FSelectGroupIndex and not by the former choice. Part 0 is top-level node 2.
  TreeView->SetSelected(nullptr);
  FSelectedGroupText.clear();
  FSelectedValueText.clear();
  FSelectGroupIndex = PartIndex + FirstPartNode;
  BuildTree();
  RememberSelection();
}

void TLayoutStyleFrame::SetPartLayout(int32_t PartIndex, const RLayout& Layout) {
  TLayoutOption* part = GetPart(PartIndex);
  if (!part) return;
  part->SetLayout(Layout);
  ShowSelected();
}

// ---------------------------------------------------------------------------------------------
// Part commands

int32_t TLayoutStyleFrame::SelectedPartIndex() const {
  TTreeNode* node = TreeView->GetSelected();
  // Only a part's own top-level node counts; with one of its values selected the result is -1, and
  // the part commands do nothing.
  return node && !node->GetParent() ? PartIndexOfNode(node) : -1;
}

void TLayoutStyleFrame::ClearPartDefaultIndexes() {
  for (int32_t i = 0; i < GetPartCount(); ++i) ClearDefaultIndexQuietly(GetPart(i));
}

// Frames a change of the part list: the events enclose it, and the tree is rebuilt between them.
// Change returns the top-level node to select, which must be in FSelectGroupIndex before
// RecountValues rebuilds the tree. Each caller has made sure that a layout style is edited.
void TLayoutStyleFrame::ChangeParts(const std::function<int32_t()>& Change) {
  FireStyleChanging();
  const int32_t group = Change();
  ClearDefaultIndexQuietly(FEditedStyle);
  FSelectGroupIndex = group;
  RecountValues();
  RememberSelection();
  Invalidate();
  FireStyleChange();
}

void TLayoutStyleFrame::ToolButtonAddClick(TObject* Sender) {
  TLayoutStyle* style = GetLayoutStyle();
  if (!style) return;
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  const int32_t kind = item ? static_cast<int32_t>(item->Tag) : AddButtonKind;
  ChangeParts([&] {
    TLayoutOption* part = style->GetLayoutOptionList()->Add(style->GetOptionClass(kind));
    ClearDefaultIndexQuietly(FEditedStyle);
    part->SetLayoutKind(kind);
    part->SetIndex(0);
    return FirstPartNode;
  });
}

void TLayoutStyleFrame::ToolButtonDelClick(TObject*) {
  const int32_t index = SelectedPartIndex();
  // An index of 0 or more also proves that a layout style is edited, since there are no parts
  // without one; the lambda relies on this.
  if (index < 0) return;
  ChangeParts([&] {
    GetLayoutStyle()->GetLayoutOptionList()->Delete(index);
    return FSelectGroupIndex;
  });
}

void TLayoutStyleFrame::ToolButtonDuplicateClick(TObject*) {
  const int32_t index = SelectedPartIndex();
  if (index < 0) return;
  ChangeParts([&] {
    TLayoutOption* source = GetPart(index);
    TLayoutOption* part = GetLayoutStyle()->GetLayoutOptionList()->Add(source->GetLayoutOptionClass());
    part->Assign(source);
    ClearDefaultIndexQuietly(part);
    RLayout layout = source->GetLayout();
    layout.Left += 1;
    layout.Top += 1;
    part->SetLayout(layout);
    // Placed right behind the source: a copy of part 2 becomes part 3, at top-level node 5.
    part->SetIndex(index + 1);
    return index + 1 + FirstPartNode;
  });
}

// An exchange swaps two parts and leaves the others alone; a move shifts the parts in between.
// Moving the last of A B C D to place 0 gives D A B C.
void TLayoutStyleFrame::MovePart(int32_t PartIndex, int32_t Target, bool Exchange) {
  // This also catches a missing selection, -1, and steps past either end, so a handler may compute
  // its target without checking it.
  if (PartIndex < 0 || Target < 0 || Target >= GetPartCount() || Target == PartIndex) return;
  ChangeParts([&] {
    if (Exchange)
      GetLayoutStyle()->GetLayoutOptionList()->Exchange(PartIndex, Target);
    else
      GetPart(PartIndex)->SetIndex(Target);
    return Target + FirstPartNode;
  });
}

void TLayoutStyleFrame::PopupMenuTopClick(TObject*) { MovePart(SelectedPartIndex(), 0, false); }

void TLayoutStyleFrame::ToolButtonUpClick(TObject*) {
  const int32_t index = SelectedPartIndex();
  MovePart(index, index - 1, true);
}

void TLayoutStyleFrame::ToolButtonDownClick(TObject*) {
  const int32_t index = SelectedPartIndex();
  if (index >= 0) MovePart(index, index + 1, true);
}

void TLayoutStyleFrame::PopupMenuBottomClick(TObject*) { MovePart(SelectedPartIndex(), GetPartCount() - 1, false); }

void TLayoutStyleFrame::UpdateButtons() {
  const int32_t index = SelectedPartIndex();
  const bool part = index >= 0;
  ActionDel->SetEnabled(part);
  ActionDuplicate->SetEnabled(part);
  ActionUp->SetEnabled(part && index > 0);
  ActionDown->SetEnabled(part && index < GetPartCount() - 1);
}

void TLayoutStyleFrame::PopupMenuLayoutPopup(TObject*) {
  const int32_t index = SelectedPartIndex();
  const bool part = index >= 0;
  PopupMenuDel->SetEnabled(part);
  PopupMenuDuplicate->SetEnabled(part);
  PopupMenuTop->SetVisible(part && index > 0);
  PopupMenuUp->SetVisible(part && index > 0);
  PopupMenuDown->SetVisible(part && index < GetPartCount() - 1);
  PopupMenuBottom->SetVisible(part && index < GetPartCount() - 1);
}

// ---------------------------------------------------------------------------------------------
// Hooks

void TLayoutStyleFrame::GetValueInfo(int32_t ValueID, RValueInfo& Info) {
  if (ValueID < BaseStyleValueIDCount) {
    TBaseStyleFrame::GetValueInfo(ValueID, Info);
    // The values of page group 2 join group 1. FirstPartNode counts on two top-level nodes before
    // the parts; a further group would shift the part nodes and every index taken from them.
    if (Info.GP == 2) Info.GP = 1;
    return;
  }
  if (ValueID < FirstPartValueID) {
    Info = LayoutStyleValueInfo(ValueID);
    return;
  }
  int32_t part = 0;
  int32_t local = 0;
  if (PartOfValueID(ValueID, part, local))
    GetPartValueInfo(part, local, Info);
  else
    Info = DefaultValueInfo;
}

// Any number other than the page groups and the style's own belongs to a part: part i has
// LayoutPartGroup + i, and GetPartGroupName is handed that number, not the part index.
void TLayoutStyleFrame::GetGroupName(int32_t GroupNo, std::string& Name) {
  if (GroupNo <= 2)
    TBaseStyleFrame::GetGroupName(GroupNo, Name);
  else if (GroupNo == LayoutStyleGroup)
    Name = "全体";
  else
    GetPartGroupName(GroupNo, Name);
}

// A value node is taken to its group first. Top-level node 4 gives part 2; nodes 0 and 1 give
// negative numbers and so -1.
int32_t TLayoutStyleFrame::PartIndexOfNode(const TTreeNode* Node) const {
  if (!Node) return -1;
  const TTreeNode* group = Node->GetParent() ? Node->GetParent() : Node;
  const int32_t index = group->GetIndex() - FirstPartNode;
  return !group->GetParent() && index >= 0 && index < GetPartCount() ? index : -1;
}

// The part values are told of on a page of their own; the page and the style's own values on
// the base style's page.
void TLayoutStyleFrame::GetHelpTopic(std::string& Topic) {
  if (PartIndexOfNode(TreeView->GetSelected()) >= 0)
    Topic = "stylecustbar.html";
  else
    TBaseStyleFrame::GetHelpTopic(Topic);
}

void TLayoutStyleFrame::GetHelpAnchor(TTreeNode* Node, std::string& Anchor) {
  Anchor.clear();
  const int32_t partIndex = PartIndexOfNode(Node);
  if (partIndex < 0) {
    const int32_t id = ValueIDOf(Node);
    if (id >= BaseStyleValueIDCount && id < FirstPartValueID)
      Anchor = LowerCase(StyleRows()[static_cast<size_t>(id - BaseStyleValueIDCount)].Key);
    else
      TBaseStyleFrame::GetHelpAnchor(Node, Anchor);
    return;
  }
  if (!Node->GetParent()) return;
  TLayoutOption* part = GetPart(partIndex);
  // Node positions run one behind the local IDs, because local 0 has no node: node 0 is the main
  // setting, local 1, and node 3 is the first value of the part's kind, local 4.
  const int32_t index = Node->GetIndex();
  if (index < 3)
    Anchor = CommonPartKeys[index];
  else
    GetPartHelpAnchor(part->GetLayoutKind(), index + 1, Anchor);
}

void TLayoutStyleFrame::AdjustValueInfo(int32_t ValueID, RValueInfo& Info) {
  TBaseStyleFrame::AdjustValueInfo(ValueID, Info);
  int32_t part = 0;
  int32_t local = 0;
  if (PartOfValueID(ValueID, part, local)) AdjustPartValueInfo(part, local, Info);
  ValueFrame->LayoutFrame->SetUnitPercent(true);
}

// Page values go to the base sidebar, as does everything while no layout style is edited. The
// cases must mirror those of StoreValue: a value loaded here in one form is read back there in the
// same form.
void TLayoutStyleFrame::ShowValue(int32_t ValueID) {
  TLayoutStyle* style = GetLayoutStyle();
  if (ValueID < BaseStyleValueIDCount || !style) {
    TBaseStyleFrame::ShowValue(ValueID);
    return;
  }
  switch (ValueID) {
    case vidBackImage: ValueFrame->SetString(style->GetBackImageFileName()); return;
    case vidBackAll: ValueFrame->SetViewInfo(style->GetBackAllInfo()); return;
    case vidLayoutLine: ValueFrame->SetViewInfo(style->GetLayoutLineInfo()); return;
    default: break;
  }
  int32_t index = 0;
  int32_t local = 0;
  if (!PartOfValueID(ValueID, index, local)) return;
  TLayoutOption* part = GetPart(index);
  if (local == localIsMain)
    ValueFrame->SetBoolean(part->GetIsMain());
  else if (local == localLayout)
    ValueFrame->SetLayout(part->GetLayout());
  else
    ShowPartValue(index, local);
}

void TLayoutStyleFrame::StoreValue(int32_t ValueID) {
  TLayoutStyle* style = GetLayoutStyle();
  if (ValueID < BaseStyleValueIDCount || !style) {
    TBaseStyleFrame::StoreValue(ValueID);
    return;
  }
  int32_t index = 0;
  int32_t local = 0;
  if (ValueID == vidBackImage) {
    style->SetBackImageFileName(ValueFrame->GetString());
  } else if (ValueID == vidBackAll) {
    style->GetBackAllInfo()->Assign(ValueFrame->ViewInfoValue());
  } else if (ValueID == vidLayoutLine) {
    style->GetLayoutLineInfo()->Assign(ValueFrame->ViewInfoValue());
  } else if (PartOfValueID(ValueID, index, local)) {
    TLayoutOption* part = GetPart(index);
    if (local == localIsMain) {
      part->SetIsMain(ValueFrame->BooleanValue());
      // At most one main part of each kind.
      if (part->GetIsMain())
        for (int32_t i = 0; i < GetPartCount(); ++i)
          if (i != index && GetPart(i)->GetLayoutKind() == part->GetLayoutKind() && GetPart(i)->GetIsMain())
            GetPart(i)->SetIsMain(false);
    } else if (local == localLayout) {
      part->SetLayout(ValueFrame->GetLayout());
    } else {
      StorePartValue(index, local);
    }
  }
  // The default index of all parts is cleared, as ticking the main setting may have changed other
  // parts too. Page values return before this point.
  ClearPartDefaultIndexes();
}

void TLayoutStyleFrame::Refresh() {
  // The new style may have other parts, so the IDs and the tree are brought up to date before the
  // base reloads the shown value.
  RecountValues();
  TBaseStyleFrame::Refresh();
}

void TLayoutStyleFrame::RememberSelection() {
  TBaseStyleFrame::RememberSelection();
  UpdateButtons();
  TTreeNode* node = TreeView->GetSelected();
  if (!OnSelectLayout || !node) return;
  while (node->GetParent()) node = node->GetParent();
  // A selection outside the parts is reported with a negative number: top-level node 0 gives -2,
  // node 1 gives -1. A value node counts as its part.
  OnSelectLayout(node->GetIndex() - FirstPartNode);
}

// For part 2, LayoutPartGroup becomes LayoutPartGroup + 2. A group of -1 is left as it is, and a
// local ID past the common rows gets DefaultValueInfo.
void TLayoutStyleFrame::GetPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info) {
  Info = LayoutPartValueInfo(LocalID);
  if (Info.GP == LayoutPartGroup) Info.GP = PartIndex + LayoutPartGroup;
}

void TLayoutStyleFrame::GetPartGroupName(int32_t, std::string& Name) { Name.clear(); }

void TLayoutStyleFrame::GetPartHelpAnchor(int32_t, int32_t, std::string& Anchor) { Anchor.clear(); }

void TLayoutStyleFrame::AdjustPartValueInfo(int32_t, int32_t, RValueInfo&) {}

// The view-info values of a part (its background and those of its kind) load and store the same
// way for every kind.
void TLayoutStyleFrame::ShowPartValue(int32_t PartIndex, int32_t LocalID) {
  TLayoutOption* part = GetPart(PartIndex);
  if (!part) return;
  // A value that has no view info leaves the editor as it is.
  if (TViewInfo* v = part->GetViewInfoByID(LocalID)) ValueFrame->SetViewInfo(v);
}

void TLayoutStyleFrame::StorePartValue(int32_t PartIndex, int32_t LocalID) {
  TLayoutOption* part = GetPart(PartIndex);
  if (!part) return;
  if (part->GetViewInfoByID(LocalID)) part->AssignViewInfo(LocalID, ValueFrame->ViewInfoValue());
}
