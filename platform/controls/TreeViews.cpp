// The tree view over QTreeWidget.
#include "platform/controls/TreeViews.h"

#include "platform/controls/ControlWidgets.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "platform/system/Cp932.h"
#include "platform/controls/Menus.h"
#include "platform/system/Nls.h"

namespace {

// Keeps two trees in step: the nodes the program works with and the Qt items that show them. Each
// node points at its item, and the item carries the node's address under this role, so that a Qt
// signal can be traced back to its node. Changes made by the program run inside Quietly, which
// makes the signal handlers ignore what Qt reports, so what reaches those handlers unmuted is
// mainly the user's doing. Captions are held in code page 932 and converted whenever an item or an
// editor is involved.
constexpr int NodeRole = Qt::UserRole + 1;

}  // namespace

// The Qt tree: hands every committed in-place edit to its view, also an unchanged one. The view
// hears of it once the editor has closed: its answer may show a modal box, whose event loop must
// not run while Qt is still inside the commit and holds the editor it is about to free.
class TTreeWidget : public TFocusFramed<QTreeWidget> {
public:
  explicit TTreeWidget(TTreeView* View) : FView(View) {}
  bool Editing() const { return state() == QAbstractItemView::EditingState; }

protected:
  // The base method is not called, so Qt never writes the typed text into the item; the caption
  // changes only when EditCommitted calls SetText.
  void commitData(QWidget* Editor) override {
    auto* edit = qobject_cast<QLineEdit*>(Editor);
    if (!edit) return;
    // Only the first commit of an edit counts: Qt commits once more when the editor loses the focus.
    TTreeNode* node = std::exchange(FView->FEditing, nullptr);
    if (!node) return;
    // The text is copied now because the editor may be gone when the queued call runs.
    const std::string text = QStringToCp932(edit->text());
    // With the widget as the call's context, Qt drops the call if the widget is destroyed first.
    QMetaObject::invokeMethod(this, [this, node, text] { FView->EditCommitted(node, text); }, Qt::QueuedConnection);
  }

private:
  TTreeView* FView;
};

// ---------------------------------------------------------------------------------------------
// TTreeNode

TTreeNode::TTreeNode(TTreeView* Tree, TTreeNode* Parent) : FTree(Tree), FParent(Parent) {}

void TTreeNode::SetText(const std::string& Value) {
  FText = Value;
  // Setting an item's text makes Qt emit itemChanged, hence the muting.
  FTree->Quietly([&] { FItem->setText(0, Cp932ToQString(Value)); });
}

// Searches the sibling list from its start, so the cost grows with the number of siblings;
// GetNextSibling and GetPrevSibling pay it too.
int32_t TTreeNode::GetIndex() const {
  const auto& siblings = FParent ? FParent->FChildren : FTree->FRoots;
  return static_cast<int32_t>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Counts the ancestors: a top-level node gives 0, its child 1, its grandchild 2.
int32_t TTreeNode::GetLevel() const { return FParent ? FParent->GetLevel() + 1 : 0; }

TTreeNode* TTreeNode::GetNextSibling() const {
  const auto& siblings = FParent ? FParent->FChildren : FTree->FRoots;
  const size_t i = static_cast<size_t>(GetIndex()) + 1;
  return i < siblings.size() ? siblings[i] : nullptr;
}

TTreeNode* TTreeNode::GetPrevSibling() const {
  const auto& siblings = FParent ? FParent->FChildren : FTree->FRoots;
  const int32_t i = GetIndex();
  return i > 0 ? siblings[static_cast<size_t>(i - 1)] : nullptr;
}

bool TTreeNode::GetSelected() const { return FItem->isSelected(); }

bool TTreeNode::GetFocused() const { return FTree->FWidget->currentItem() == FItem; }

void TTreeNode::SetHasCheckBox(bool Value) {
  FHasCheckBox = Value;
  ApplyFlags();
}

void TTreeNode::SetChecked(bool Value) {
  FChecked = Value;
  ApplyFlags();
}

bool TTreeNode::GetExpanded() const { return FItem->isExpanded(); }

void TTreeNode::SetExpanded(bool Value) { FItem->setExpanded(Value); }

void TTreeNode::EditText() {
  if (FTree->FReadOnly) return;
  FTree->FEditing = this;
  // Not muted: if another item was current, CurrentChanged runs and the program's OnChanging and
  // OnChange are called.
  FTree->FWidget->setCurrentItem(FItem);
  FTree->FWidget->editItem(FItem, 0);
}

// Rebuilds the item's flags and check mark from the node's and the tree's fields, so it must run
// after a change to any of them.
void TTreeNode::ApplyFlags() {
  FTree->Quietly([&] {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!FTree->FReadOnly) flags |= Qt::ItemIsEditable;
    const bool box = FTree->FCheckBoxes && FHasCheckBox;
    if (box) flags |= Qt::ItemIsUserCheckable;
    FItem->setFlags(flags);
    if (box) FItem->setCheckState(0, FChecked ? Qt::Checked : Qt::Unchecked);
    else FItem->setData(0, Qt::CheckStateRole, QVariant());
  });
}

// ---------------------------------------------------------------------------------------------
// TTreeView

TTreeView::TTreeView(TWinControl* Parent) : TWinControl(Parent, new TTreeWidget(this)) {
  FWidget = static_cast<TTreeWidget*>(Handle());
  FWidget->setHeaderHidden(true);
  FWidget->setColumnCount(1);
  FWidget->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt starts no edit by itself; editing begins through EditText, which notes the node in FEditing
  // first.
  FWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FWidget->setIndentation(19);
  FWidget->setContextMenuPolicy(Qt::CustomContextMenu);
  Color = clWindow;
  QObject::connect(FWidget, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* Item, int) { ItemChanged(Item); });
  QObject::connect(FWidget, &QTreeWidget::currentItemChanged,
                   [this](QTreeWidgetItem* Current, QTreeWidgetItem* Previous) { CurrentChanged(Current, Previous); });
  QObject::connect(FWidget, &QWidget::customContextMenuRequested, [this](const QPoint& P) {
    if (!PopupMenu) return;
    // For a scrolling view Qt reports this point relative to the viewport, not to the outer widget
    // with its frame.
    const QPoint g = FWidget->viewport()->mapToGlobal(P);
    PopupMenu->Popup(g.x(), g.y());
  });
  SetParent(Parent);
}

TTreeView::~TTreeView() {
  // Clearing the widget drops the current item, which would otherwise call the program's handlers
  // in the middle of destruction.
  FQuiet = 1;
  // The items go before the nodes, so that no item is left pointing at a freed node. The widget
  // owns the items, which is why FreeNodes deletes nodes alone.
  FWidget->clear();
  FreeNodes(FRoots);
}

template <class F>
void TTreeView::Quietly(F Action) {
  // A counter rather than a flag, so that a muted action may call another one and the handlers
  // stay muted until the outermost ends.
  ++FQuiet;
  Action();
  --FQuiet;
}

void TTreeView::FreeNodes(std::vector<TTreeNode*>& Nodes) {
  for (TTreeNode* n : Nodes) {
    FreeNodes(n->FChildren);
    delete n;
  }
  Nodes.clear();
}

TTreeNode* TTreeView::AddChild(TTreeNode* Parent, const std::string& Text, TObject* Data) {
  auto* node = new TTreeNode(this, Parent);
  node->Data = Data;
  node->FText = Text;
  Quietly([&] {
    node->FItem = Parent ? new QTreeWidgetItem(Parent->FItem) : new QTreeWidgetItem(FWidget);
    node->FItem->setText(0, Cp932ToQString(Text));
    node->FItem->setData(0, NodeRole, QVariant::fromValue(static_cast<void*>(node)));
  });
  (Parent ? Parent->FChildren : FRoots).push_back(node);
  // Needs the item made above.
  node->ApplyFlags();
  return node;
}

void TTreeView::Clear() {
  // A commit that arrives while the items are being cleared then finds no node and is dropped.
  FEditing = nullptr;
  Quietly([&] { FWidget->clear(); });
  FreeNodes(FRoots);
}

// Walks depth first into a fresh list: with roots A and B and a child A1 under A it gives A, A1,
// B, so GetAbsoluteIndex of A1 is 1.
std::vector<TTreeNode*> TTreeView::Nodes() const {
  std::vector<TTreeNode*> all;
  std::function<void(const std::vector<TTreeNode*>&)> walk = [&](const std::vector<TTreeNode*>& Level) {
    for (TTreeNode* n : Level) {
      all.push_back(n);
      walk(n->FChildren);
    }
  };
  walk(FRoots);
  return all;
}

int32_t TTreeView::GetAbsoluteIndex(const TTreeNode* Node) const {
  const auto all = Nodes();
  const auto it = std::find(all.begin(), all.end(), Node);
  return it == all.end() ? -1 : static_cast<int32_t>(it - all.begin());
}

TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* Item) const {
  return Item ? static_cast<TTreeNode*>(Item->data(0, NodeRole).value<void*>()) : nullptr;
}

TTreeNode* TTreeView::GetSelected() const {
  const auto items = FWidget->selectedItems();
  return items.isEmpty() ? nullptr : NodeOf(items.first());
}

void TTreeView::SetSelected(TTreeNode* Node) {
  if (Node == GetSelected()) return;
  bool allow = true;
  if (OnChanging) OnChanging(this, Node, allow);
  if (!allow) return;
  // Muted because OnChanging has already been asked; otherwise CurrentChanged would ask again and
  // OnChange would come twice.
  Quietly([&] {
    if (Node) {
      FWidget->setCurrentItem(Node->FItem);
      Node->FItem->setSelected(true);
    } else {
      FWidget->clearSelection();
      // The current item is dropped as well as the selection, so that a later click on the same
      // row counts as a change.
      FWidget->setCurrentItem(nullptr);
    }
  });
  if (OnChange) OnChange(this, Node);
}

TTreeNode* TTreeView::GetTopItem() const { return NodeOf(FWidget->itemAt(0, 0)); }

void TTreeView::SetTopItem(TTreeNode* Node) {
  if (Node) FWidget->scrollToItem(Node->FItem, QAbstractItemView::PositionAtTop);
}

TTreeNode* TTreeView::GetNodeAt(int32_t X, int32_t Y) const { return NodeOf(FWidget->itemAt(X, Y)); }

void TTreeView::SetCheckBoxes(bool Value) {
  if (Value == FCheckBoxes) return;
  FCheckBoxes = Value;
  // Nodes keep their own marks while boxes are hidden, so showing the boxes again brings the marks
  // back.
  for (TTreeNode* n : Nodes()) n->ApplyFlags();
}

void TTreeView::SetReadOnly(bool Value) {
  FReadOnly = Value;
  for (TTreeNode* n : Nodes()) n->ApplyFlags();
}

void TTreeView::SetSelectionColor(TColor Value) {
  QPalette p = FWidget->palette();
  p.setColor(QPalette::Highlight, ToQColor(Value));
  p.setColor(QPalette::HighlightedText, Qt::black);
  FWidget->setPalette(p);
}

int32_t TTreeView::GetIndent() const { return FWidget->indentation(); }

void TTreeView::SetIndent(int32_t Value) { FWidget->setIndentation(std::max(0, Value)); }

TRect TTreeView::NodeRect(const TTreeNode* Node) const {
  if (!Node || !Node->FItem) return {};
  const QRect r = FWidget->visualItemRect(Node->FItem);
  // Qt gives the row relative to the viewport; this moves it into the widget's coordinates, which
  // include the frame.
  const QPoint p = FWidget->viewport()->mapTo(FWidget, r.topLeft());
  return {p.x(), p.y(), p.x() + r.width(), p.y() + r.height()};
}

void TTreeView::BeginUpdate() {
  // Calls nest: painting stops at the first BeginUpdate and resumes at the matching last
  // EndUpdate. A surplus EndUpdate does nothing.
  if (FUpdateCount++ == 0) FWidget->setUpdatesEnabled(false);
}

void TTreeView::EndUpdate() {
  if (FUpdateCount > 0 && --FUpdateCount == 0) FWidget->setUpdatesEnabled(true);
}

void TTreeView::SortLevel(std::vector<TTreeNode*>& Level, QTreeWidgetItem* Parent) {
  // Nodes with equal captions keep their present order.
  std::stable_sort(Level.begin(), Level.end(), [](const TTreeNode* A, const TTreeNode* B) {
    return CompareStringLocale(A->FText, B->FText, true) < 0;
  });
  Quietly([&] {
    // All items are taken out before any is put back, so that appending them in turn gives Qt the
    // same order as the node list.
    for (TTreeNode* n : Level) {
      if (Parent) Parent->removeChild(n->FItem);
      else FWidget->takeTopLevelItem(FWidget->indexOfTopLevelItem(n->FItem));
    }
    for (TTreeNode* n : Level) {
      if (Parent) Parent->addChild(n->FItem);
      else FWidget->addTopLevelItem(n->FItem);
    }
  });
  for (TTreeNode* n : Level) SortLevel(n->FChildren, n->FItem);
}

void TTreeView::AlphaSort() {
  TTreeNode* selected = GetSelected();
  SortLevel(FRoots, nullptr);
  // Taking items out makes Qt move its current item, so the selection is put back without telling
  // the program.
  if (selected) Quietly([&] { FWidget->setCurrentItem(selected->FItem); });
}

void TTreeView::FullExpand() { FWidget->expandAll(); }

bool TTreeView::IsEditing() const { return FWidget->Editing(); }

void TTreeView::ItemChanged(QTreeWidgetItem* Item) {
  if (FQuiet > 0) return;
  TTreeNode* node = NodeOf(Item);
  if (!node) return;
  const bool checked = Item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
  // Qt emits itemChanged for other data too; only a mark that differs from the node's is a toggle.
  // It is stored before the handler runs, so GetChecked already gives the new value there.
  if (FCheckBoxes && node->FHasCheckBox && checked != node->FChecked) {
    node->FChecked = checked;
    if (OnCheckClick) OnCheckClick(this, node);
  }
}

void TTreeView::CurrentChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous) {
  if (FQuiet > 0) return;
  TTreeNode* node = NodeOf(Current);
  bool allow = true;
  if (OnChanging) OnChanging(this, node, allow);
  if (!allow) {
    Quietly([&] {
      // Qt has already moved when it reports the change, so a refusal means moving back, muted to
      // avoid asking about the return.
      FWidget->setCurrentItem(Previous);
      if (!Previous) FWidget->clearSelection();
    });
    return;
  }
  if (OnChange) OnChange(this, node);
}

void TTreeView::EditCommitted(TTreeNode* Node, const std::string& Text) {
  // The tree may have been cleared or rebuilt since the commit; only a node still in it counts.
  auto contains = [this](TTreeNode* N) {
    const auto all = Nodes();
    return std::find(all.begin(), all.end(), N) != all.end();
  };
  // Node is only compared by address here, not read, since it may have been freed.
  if (!contains(Node)) return;
  std::string s = Text;
  if (OnEdited) OnEdited(this, Node, s);
  // Checked a second time because the OnEdited handler may itself have cleared or rebuilt the
  // tree.
  if (contains(Node)) Node->SetText(s);
}
