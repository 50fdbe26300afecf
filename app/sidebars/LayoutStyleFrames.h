// The style settings sidebar for layout styles: beside the page values it edits the style's
// background picture, background colour and layout lines (ValueIDs 36 to 38) and the parts of the
// page (from ValueID 39 on, part after part, each part taking as many ValueIDs as its option has
// values), and adds, deletes, duplicates and reorders parts. Every part has four common values:
// local number 0 its kind (not listed), 1 the main flag, 2 position and size, 3 the background;
// the values of each part kind are a derived sidebar's to describe, load and store.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/sidebars/BaseStyleFrames.h"
#include "styleview/options/LayoutStyles.h"

// The layout-level value descriptions: the style's three values (ValueID 36 to 38) and the four
// common values of a part (local numbers 0 to 3, group 4 marking a part's row).
const RValueInfo& LayoutStyleValueInfo(int32_t ValueID);
const RValueInfo& LayoutPartValueInfo(int32_t LocalID);
// The group of the style's own values: "全体".
constexpr int32_t LayoutStyleGroup = 3;
constexpr int32_t LayoutPartGroup = 4;
// The first ValueID of the parts.
constexpr int32_t FirstPartValueID = 39;
constexpr int32_t CommonPartValueCount = 4;

using TSelectLayoutEvent = std::function<void(int32_t PartIndex)>;

class TLayoutStyleFrame : public TBaseStyleFrame {
public:
  explicit TLayoutStyleFrame(TControl* AOwner);
  // A derived sidebar passes its style class and calls RecountValues at the end of its own
  // constructor, so that the tree is built with its hooks.
  TLayoutStyleFrame(TControl* AOwner, TStyleClass StyleClass);
  ~TLayoutStyleFrame() override;

  TAction* ActionAdd;
  TAction* ActionDel;
  TAction* ActionDuplicate;
  TAction* ActionUp;
  TAction* ActionDown;
  TToolButton* ToolButtonAdd;
  TToolButton* ToolButtonDel;
  TToolButton* ToolButtonDuplicate;
  TToolButton* ToolButtonUp;
  TToolButton* ToolButtonDown;
  TPopupMenu* PopupMenuParts;
  TPopupMenu* PopupMenuLayout;
  TMenuItem* PopupMenuAdd;
  TMenuItem* PopupMenuDel;
  TMenuItem* PopupMenuDuplicate;
  TMenuItem* PopupMenuLine;
  TMenuItem* PopupMenuTop;
  TMenuItem* PopupMenuUp;
  TMenuItem* PopupMenuDown;
  TMenuItem* PopupMenuBottom;
  // The part kind the add button's face adds.
  int32_t AddButtonKind = 0;

  TLayoutStyle* GetLayoutStyle() const;
  int32_t GetPartCount() const;
  // Null outside the part list.
  TLayoutOption* GetPart(int32_t PartIndex) const;
  // Splits a ValueID of the part values into part index and local number; false for the style's
  // own values and beyond the last part.
  bool PartOfValueID(int32_t ValueID, int32_t& PartIndex, int32_t& LocalID) const;
  // Counts the ValueIDs of the style and its parts and rebuilds the tree.
  void RecountValues();

  // Called by the owner when the view reports part events.
  void PartToTop(int32_t PartIndex);
  void SelectPart(int32_t PartIndex);
  void SetPartLayout(int32_t PartIndex, const RLayout& Layout);

  // The part index of the selected node's group when a node is selected (-2 and -1 for the
  // style's two groups).
  TSelectLayoutEvent OnSelectLayout;

  // Part commands. The add entries carry the part kind in their Tag; the button face adds
  // AddButtonKind.
  void ToolButtonAddClick(TObject* Sender);
  void ToolButtonDelClick(TObject* Sender);
  void ToolButtonDuplicateClick(TObject* Sender);
  void ToolButtonUpClick(TObject* Sender);
  void ToolButtonDownClick(TObject* Sender);
  void PopupMenuTopClick(TObject* Sender);
  void PopupMenuBottomClick(TObject* Sender);
  void PopupMenuLayoutPopup(TObject* Sender);
  // The part index of the selected part group node; -1 when none is selected.
  int32_t SelectedPartIndex() const;
  // The part index of a part group node or of a value node under one; -1 for any other node.
  int32_t PartIndexOfNode(const TTreeNode* Node) const;

  void GetValueInfo(int32_t ValueID, RValueInfo& Info) override;
  void GetGroupName(int32_t GroupNo, std::string& Name) override;
  // "stylecustbar.html" while a part or one of its values is selected, else the base's page.
  void GetHelpTopic(std::string& Topic) override;
  // The key of a node's setting, lower-cased (the part kinds' own values through
  // GetPartHelpAnchor); empty for a group.
  void GetHelpAnchor(TTreeNode* Node, std::string& Anchor) override;
  void AdjustValueInfo(int32_t ValueID, RValueInfo& Info) override;
  void ShowValue(int32_t ValueID) override;
  void StoreValue(int32_t ValueID) override;
  void Refresh() override;
  void RememberSelection() override;

  // The hooks of the part kinds' values (local numbers from 4 on; 0 to 3 are handled here except
  // where said). The base describes local 0 to 3 and nothing else.
  // The description of local value LocalID of part PartIndex; its group is the part's group
  // (PartIndex + 4), except for rows kept out of the tree (group -1).
  virtual void GetPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info);
  // The caption of group GroupNo (a part's group is its index + 4); the base: empty.
  virtual void GetPartGroupName(int32_t GroupNo, std::string& Name);
  // The help anchor of local value LocalID of a part of kind LayoutKind; the base: empty.
  virtual void GetPartHelpAnchor(int32_t LayoutKind, int32_t LocalID, std::string& Anchor);
  // Last-moment changes of a part value's description (choices that follow the part's state).
  virtual void AdjustPartValueInfo(int32_t PartIndex, int32_t LocalID, RValueInfo& Info);
  // Loads local value LocalID of part PartIndex into the value editor (every local number but 1
  // and 2). The base loads the part's view info of that number, when it has one.
  virtual void ShowPartValue(int32_t PartIndex, int32_t LocalID);
  // Writes the value editor's value into local value LocalID of part PartIndex (every local
  // number but 1 and 2). The base copies the editor's view info into the part's view info of
  // that number, when it has one.
  virtual void StorePartValue(int32_t PartIndex, int32_t LocalID);

private:
  void FillAddMenus();
  // Runs a part command between the change events: Change returns the group index to select
  // (-1 to leave the command undone), then the tree is rebuilt.
  void ChangeParts(const std::function<int32_t()>& Change);
  void MovePart(int32_t PartIndex, int32_t Target, bool Exchange);
  void UpdateButtons();
  void ClearPartDefaultIndexes();
};
