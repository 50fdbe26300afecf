// A tree view over Qt's tree widget: nodes with a caption, an object, an optional check box and
// children; one selected node, asked for through OnChanging before it changes (by the user or
// the program); in-place editing of a caption that OnEdited may refuse or change; sorting of
// every level in locale order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

class QTreeWidgetItem;
class TTreeView;
class TTreeWidget;

// A node, owned by its tree view.
class TTreeNode {
public:
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Value);
  // The node's object (not owned).
  TObject* Data = nullptr;
  TTreeNode* GetParent() const { return FParent; }
  int32_t GetCount() const { return static_cast<int32_t>(FChildren.size()); }
  TTreeNode* GetItem(int32_t Index) const { return FChildren.at(static_cast<size_t>(Index)); }
  // Position among its siblings.
  int32_t GetIndex() const;
  int32_t GetLevel() const;
  TTreeNode* GetNextSibling() const;
  TTreeNode* GetPrevSibling() const;
  bool GetSelected() const;
  bool GetFocused() const;
  // Shows a check box (only while the tree shows check boxes).
  bool GetHasCheckBox() const { return FHasCheckBox; }
  void SetHasCheckBox(bool Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetExpanded() const;
  void SetExpanded(bool Value);
  // Starts in-place editing of the caption.
  void EditText();
  TTreeView* TreeView() const { return FTree; }

private:
  friend class TTreeView;
  friend class TTreeWidget;
  TTreeNode(TTreeView* Tree, TTreeNode* Parent);
  void ApplyFlags();

  TTreeView* FTree;
  TTreeNode* FParent;
  QTreeWidgetItem* FItem = nullptr;
  std::vector<TTreeNode*> FChildren;
  std::string FText;
  bool FHasCheckBox = true;
  bool FChecked = false;
};

using TTVChangingEvent = std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowChange)>;
using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditedEvent = std::function<void(TObject* Sender, TTreeNode* Node, std::string& S)>;

class TTreeView : public TWinControl {
public:
  explicit TTreeView(TWinControl* Parent);
  ~TTreeView() override;

  // A new last child of Parent (a top-level node for null).
  TTreeNode* AddChild(TTreeNode* Parent, const std::string& Text, TObject* Data = nullptr);
  void Clear();
  int32_t TopLevelCount() const { return static_cast<int32_t>(FRoots.size()); }
  TTreeNode* TopLevel(int32_t Index) const { return FRoots.at(static_cast<size_t>(Index)); }
  // Every node in display order (children after their parent), expanded or not.
  std::vector<TTreeNode*> Nodes() const;
  int32_t GetAbsoluteIndex(const TTreeNode* Node) const;

  TTreeNode* GetSelected() const;
  // Selects Node (null: none) as a click would: OnChanging may refuse it; OnChange follows.
  void SetSelected(TTreeNode* Node);
  // The first shown row's node, and scrolling a node to the first row.
  TTreeNode* GetTopItem() const;
  void SetTopItem(TTreeNode* Node);
  TTreeNode* GetNodeAt(int32_t X, int32_t Y) const;

  bool GetCheckBoxes() const { return FCheckBoxes; }
  void SetCheckBoxes(bool Value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // The background of the selected row, with the tree focused or not.
  void SetSelectionColor(TColor Value);
  // How far a level's nodes stand right of their parent's, in pixels.
  int32_t GetIndent() const;
  void SetIndent(int32_t Value);
  // Where Node's row shows in the tree's client area, right of its level's indent.
  TRect NodeRect(const TTreeNode* Node) const;
  void BeginUpdate();
  void EndUpdate();
  // Sorts the children of every node, and the top-level nodes, by caption in locale order.
  void AlphaSort();
  void FullExpand();
  bool IsEditing() const;

  // The user toggled the check box of Node.
  TTVChangedEvent OnCheckClick;
  TTVChangingEvent OnChanging;
  TTVChangedEvent OnChange;
  // The user ended an in-place edit with S (also when unchanged); the node shows S afterwards, so
  // a handler that sets S back to the old caption refuses the edit.
  TTVEditedEvent OnEdited;

private:
  friend class TTreeNode;
  friend class TTreeWidget;
  TTreeNode* NodeOf(QTreeWidgetItem* Item) const;
  void ItemChanged(QTreeWidgetItem* Item);
  void CurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous);
  void EditCommitted(TTreeNode* Node, const std::string& Text);
  void FreeNodes(std::vector<TTreeNode*>& Nodes);
  void SortLevel(std::vector<TTreeNode*>& Nodes, QTreeWidgetItem* Parent);
  template <class F>
  void Quietly(F Action);

  TTreeWidget* FWidget;
  std::vector<TTreeNode*> FRoots;
  TTreeNode* FEditing = nullptr;
  bool FCheckBoxes = false;
  bool FReadOnly = false;
  int32_t FQuiet = 0;
  int32_t FUpdateCount = 0;
};
