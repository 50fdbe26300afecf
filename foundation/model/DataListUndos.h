// Undo of data-list changes: every item added to, deleted from or edited in a recording list
// becomes one step on the one global history DataListUndo. A step keeps the list and the item's
// ID, never the item, and finds the item again when it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/model/DataLists.h"
#include "foundation/model/Undos.h"

// The history of all data-list steps; it owns the steps. Null once the module has shut down.
extern TUndo* DataListUndo;
// Owns the items that undoing an add took out of their list, until a redo puts them back.
extern TDataList* UndoHoldList;
// The copy of an item taken just before it changes; consumed by the next recorded edit.
extern TDataItem* UndoOldItem;
// Set for the second and later items that one user action adds: such an item joins the step of
// the item added before it in the same list. Every add clears it.
extern bool UndoAddContinued;

// Recorders, called from the change hooks of a recording list. Each does nothing without a
// history, without an item or an item list, and while the history records nothing.
void UndoItemAdded(TDataItem* Item);    // the item has just joined its list
void UndoItemDeleted(TDataItem* Item);  // the item is about to leave its list
void UndoItemEditing(TDataItem* Item);  // the item is about to change
void UndoItemEdited(TDataItem* Item);   // the item has just changed

// Whether the newest step in force is the add of Item: a change that completes the add (the
// caption typed into a new item) may then go unrecorded, undone and redone with the add.
bool IsLastAdd(TDataItem* Item);

// Forgets List: every step that refers to it leaves the history, and the items that those steps
// hold for it are freed. Undo and redo never reach a list that no longer exists.
void UndoForgetList(TDataList* List);

// Gathers every step recorded while it lives into one step, so that one action of the person (a
// move to another book, a drop, a paste of several items) is undone and redone whole. Groups nest:
// the outermost one hands the step to the history, a single step as it is.
class TUndoGroup {
public:
  TUndoGroup();
  ~TUndoGroup();
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;
};

// Brackets the freeing of the items of a recording list that is being destroyed: their leaving
// records no steps, recording is as it was once the bracket ends, and the list is forgotten.
class TUndoListDestruction {
public:
  explicit TUndoListDestruction(TDataList* List);
  ~TUndoListDestruction();
  TUndoListDestruction(const TUndoListDestruction&) = delete;
  TUndoListDestruction& operator=(const TUndoListDestruction&) = delete;

private:
  TDataList* FList;
  bool FWasDisabled = false;
};

// Items added to a list; undo moves them to the hold list, redo back to the end of the list.
class TTaskAdd : public TTask {
public:
  explicit TTaskAdd(TDataItem* Item);
  // Items of an undone add that no step can bring back any more are freed with the step.
  ~TTaskAdd() override;
  // One more item of the same action (UndoAddContinued): undone and redone with the others.
  void Join(TDataItem* Item);

  std::string GetUndoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TDataList* DataList() const { return FDataList; }
  const std::vector<int32_t>& IDs() const { return FIDs; }

private:
  TDataList* FDataList;
  std::vector<int32_t> FIDs;
};

// An item deleted from a list; the step holds a copy with the item's ID while the deletion is
// in force, and undo hands that copy back to the end of the list.
class TTaskDel : public TTask {
public:
  explicit TTaskDel(TDataItem* Item);
  ~TTaskDel() override;

  std::string GetUndoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TDataList* DataList() const { return FDataList; }
  TDataItem* Item() const { return FItem; }
  int32_t ID() const { return FID; }

private:
  TDataList* FDataList;
  TDataItem* FItem = nullptr;  // owned while it has no list
  int32_t FID;
};

// The steps of one action: undone from the last to the first, redone from the first to the last.
class TTaskGroup : public TTask {
public:
  // Takes the steps over.
  explicit TTaskGroup(std::vector<TTask*> Tasks) : FTasks(std::move(Tasks)) {}
  ~TTaskGroup() override;

  // The caption of the action's first step.
  std::string GetUndoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  const std::vector<TTask*>& Tasks() const { return FTasks; }

private:
  std::vector<TTask*> FTasks;
};

// An item edited in its list; undo and redo give it all values of the copy from before or after.
class TTaskEdit : public TTask {
public:
  TTaskEdit(TDataItem* OldItem, TDataItem* NewItem);

  std::string GetUndoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TDataList* DataList() const { return FDataList; }
  int32_t ID() const { return FID; }
  TDataItem* OldItem() const { return FOldItem.get(); }
  TDataItem* NewItem() const { return FNewItem.get(); }

private:
  TDataList* FDataList;
  int32_t FID;
  TOwned<TDataItem> FOldItem;
  TOwned<TDataItem> FNewItem;
};
