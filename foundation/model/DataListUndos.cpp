#include "foundation/model/DataListUndos.h"

#include <algorithm>

TUndo* DataListUndo = nullptr;
TDataList* UndoHoldList = nullptr;
TDataItem* UndoOldItem = nullptr;
bool UndoAddContinued = false;

namespace {

// The history and its hold list live from the module's start-up to its shut-down; the history
// goes first, so that the steps are gone before the items they held for their lists.
struct TDataListUndoModule {
  TDataListUndoModule() {
    UndoHoldList = New<TDataList>();
    DataListUndo = New<TUndo>();
  }
  ~TDataListUndoModule() {
    FreeAndNil(DataListUndo);
    FreeAndNil(UndoHoldList);
    FreeAndNil(UndoOldItem);
  }
} DataListUndoModule;

// The steps of the open groups, and how deep they nest.
int32_t GroupDepth = 0;
std::vector<TTask*> GroupTasks;

// Hands a step to the open group, or to the history.
void Record(TTask* Task) {
  if (GroupDepth > 0) {
    GroupTasks.push_back(Task);
  } else {
    DataListUndo->AddTask(Task);
  }
}

// The step recorded last, where a further add of the same action may join it.
TTask* LastRecorded() {
  if (GroupDepth > 0) return GroupTasks.empty() ? nullptr : GroupTasks.back();
  return DataListUndo->GetLastTask();
}

bool CanRecord(TDataItem* Item) {
  return DataListUndo && Item && Item->DataList() && !DataListUndo->GetDontAddUndo();
}

// A free-standing copy of Item, of its list's item class; the caller owns it.
TDataItem* CopyItem(TDataList* List, TDataItem* Item) {
  TDataItem* copy = List->CreateItem();
  copy->Assign(Item);
  return copy;
}

// "Head [name]" of Item, or the empty text without an item.
std::string ItemCaption(const std::string& Head, TDataItem* Item) {
  return Item ? Head + Item->GetDisplayName() + "]" : std::string();
}

bool StepRefersTo(TTask* Task, TDataList* List) {
  if (auto* add = dynamic_cast<TTaskAdd*>(Task)) return add->DataList() == List;
  if (auto* del = dynamic_cast<TTaskDel*>(Task)) return del->DataList() == List;
  if (auto* edit = dynamic_cast<TTaskEdit*>(Task)) return edit->DataList() == List;
  if (auto* group = dynamic_cast<TTaskGroup*>(Task))
    return std::any_of(group->Tasks().begin(), group->Tasks().end(), [List](TTask* t) { return StepRefersTo(t, List); });
  return false;
}

// Frees the items that an undone add of a forgotten list left in the hold list.
void FreeHeldItems(TTask* Task) {
  auto* add = dynamic_cast<TTaskAdd*>(Task);
  if (!add || !UndoHoldList) return;
  for (int32_t id : add->IDs())
    if (TDataItem* item = UndoHoldList->FindID(id)) item->Free();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Recorders

void UndoItemAdded(TDataItem* Item) {
  if (!CanRecord(Item)) return;
  // The second and later items of one action join the action's step when it is still the last.
  const bool continued = UndoAddContinued;
  UndoAddContinued = false;
  auto* last = dynamic_cast<TTaskAdd*>(LastRecorded());
  if (continued && last && last->DataList() == Item->DataList()) {
    last->Join(Item);
    return;
  }
  Record(New<TTaskAdd>(Item));
}

void UndoItemDeleted(TDataItem* Item) {
  if (CanRecord(Item)) Record(New<TTaskDel>(Item));
}

void UndoItemEditing(TDataItem* Item) {
  if (!CanRecord(Item)) return;
  FreeAndNil(UndoOldItem);
  UndoOldItem = CopyItem(Item->DataList(), Item);
}

void UndoItemEdited(TDataItem* Item) {
  if (!CanRecord(Item) || !UndoOldItem) return;
  Record(New<TTaskEdit>(UndoOldItem, Item));
  FreeAndNil(UndoOldItem);
}

bool IsLastAdd(TDataItem* Item) {
  auto* add = DataListUndo && Item ? dynamic_cast<TTaskAdd*>(DataListUndo->GetLastTask()) : nullptr;
  return add && add->DataList() == Item->DataList() &&
         std::find(add->IDs().begin(), add->IDs().end(), Item->ID()) != add->IDs().end();
}

void UndoForgetList(TDataList* List) {
  if (!DataListUndo || !List) return;
  std::erase_if(GroupTasks, [List](TTask* task) {
    if (!StepRefersTo(task, List)) return false;
    task->Free();
    return true;
  });
  DataListUndo->DropTasks([List](TTask* task) { return StepRefersTo(task, List); });
}

TUndoGroup::TUndoGroup() { ++GroupDepth; }

TUndoGroup::~TUndoGroup() {
  if (--GroupDepth > 0) return;
  std::vector<TTask*> tasks;
  tasks.swap(GroupTasks);
  if (tasks.empty()) return;
  if (!DataListUndo) {
    for (TTask* task : tasks) task->Free();
  } else if (tasks.size() == 1) {
    DataListUndo->AddTask(tasks.front());
  } else {
    DataListUndo->AddTask(New<TTaskGroup>(std::move(tasks)));
  }
}

TUndoListDestruction::TUndoListDestruction(TDataList* List) : FList(List) {
  if (!DataListUndo) return;
  FWasDisabled = DataListUndo->DontAddUndoFlag();
  DataListUndo->SetDontAddUndo(true);
}

TUndoListDestruction::~TUndoListDestruction() {
  if (!DataListUndo) return;
  DataListUndo->SetDontAddUndo(FWasDisabled);
  UndoForgetList(FList);
}

// ---------------------------------------------------------------------------------------------
// TTaskAdd

TTaskAdd::TTaskAdd(TDataItem* Item) : FDataList(Item->DataList()) {
  FIDs.push_back(Item->ID());
  UndoAddContinued = false;
}

TTaskAdd::~TTaskAdd() { FreeHeldItems(this); }

void TTaskAdd::Join(TDataItem* Item) { FIDs.push_back(Item->ID()); }

std::string TTaskAdd::GetUndoCaption() {
  if (FIDs.size() == 1) return ItemCaption("追加 [", FDataList->FindID(FIDs.front()));
  return "追加 [" + std::to_string(FIDs.size()) + "件]";
}

void TTaskAdd::ExecuteUndo() {
  for (int32_t id : FIDs)
    if (TDataItem* item = FDataList->FindID(id)) item->SetDataList(UndoHoldList);
}

void TTaskAdd::ExecuteRedo() {
  for (int32_t id : FIDs)
    if (TDataItem* item = UndoHoldList->FindID(id)) item->SetDataList(FDataList);
}

// ---------------------------------------------------------------------------------------------
// TTaskDel

TTaskDel::TTaskDel(TDataItem* Item) : FDataList(Item->DataList()), FID(Item->ID()) {
  FItem = CopyItem(FDataList, Item);
  FItem->SetID(FID);
}

TTaskDel::~TTaskDel() {
  if (FItem && !FItem->DataList()) FItem->Free();
}

std::string TTaskDel::GetUndoCaption() {
  return ItemCaption("削除 [", FItem ? FItem : FDataList->FindID(FID));
}

void TTaskDel::ExecuteUndo() {
  if (!FItem) return;
  FItem->SetDataList(FDataList);
  FItem = nullptr;
}

void TTaskDel::ExecuteRedo() {
  if (TDataItem* item = FDataList->FindID(FID)) {
    item->SetDataList(nullptr);
    FItem = item;
  }
}

// ---------------------------------------------------------------------------------------------
// TTaskGroup

TTaskGroup::~TTaskGroup() {
  // The later steps first, as a history drops them: an undone add frees what it held last.
  for (auto it = FTasks.rbegin(); it != FTasks.rend(); ++it) (*it)->Free();
}

std::string TTaskGroup::GetUndoCaption() { return FTasks.empty() ? std::string() : FTasks.front()->UndoCaption(); }

void TTaskGroup::ExecuteUndo() {
  for (auto it = FTasks.rbegin(); it != FTasks.rend(); ++it) (*it)->ExecuteUndo();
}

void TTaskGroup::ExecuteRedo() {
  for (TTask* task : FTasks) task->ExecuteRedo();
}

// ---------------------------------------------------------------------------------------------
// TTaskEdit

TTaskEdit::TTaskEdit(TDataItem* OldItem, TDataItem* NewItem)
    : FDataList(NewItem->DataList()),
      FID(NewItem->ID()),
      FOldItem(CopyItem(FDataList, OldItem)),
      FNewItem(CopyItem(FDataList, NewItem)) {}

std::string TTaskEdit::GetUndoCaption() { return ItemCaption("修正 [", FDataList->FindID(FID)); }

void TTaskEdit::ExecuteUndo() {
  if (TDataItem* item = FDataList->FindID(FID)) item->Assign(FOldItem.get());
}

void TTaskEdit::ExecuteRedo() {
  if (TDataItem* item = FDataList->FindID(FID)) item->Assign(FNewItem.get());
}
