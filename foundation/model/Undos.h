// A linear undo/redo history of steps. The history stores steps, keeps the position between done
// and undone ones, runs a step's undo or redo, and records nothing while it is locked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Classes.h"

class TUndo;

// One undoable step. The code that records it gives it its data; the history owns it from AddTask.
class TTask : public TObject {
public:
  TTask() = default;

  virtual std::string GetUndoCaption();
  // The same text as the undo caption unless a step says otherwise.
  virtual std::string GetRedoCaption();
  virtual void ExecuteUndo() {}
  virtual void ExecuteRedo() {}

  std::string UndoCaption() { return GetUndoCaption(); }
  std::string RedoCaption() { return GetRedoCaption(); }
  TUndo* UndoList() const { return FUndoList; }

private:
  friend class TUndo;
  TUndo* FUndoList = nullptr;
};

// A history of steps, oldest first. Derived histories are made through their class reference.
class TUndo : public TObject {
public:
  TUndo() = default;
  ~TUndo() override;

  bool GetCanUndo() const;
  bool CanUndo() const { return GetCanUndo(); }
  bool GetCanRedo() const;
  bool CanRedo() const { return GetCanRedo(); }

  // Takes Task over: it is appended after the redo part is dropped, or freed at once while the
  // history records nothing.
  void AddTask(TTask* Task);
  void Undo();
  void Redo();
  // Undo or Redo repeated; steps that are not possible are skipped.
  void DoUndo(int32_t UndoCount);
  void DoRedo(int32_t RedoCount);
  // Frees every step; the position stays as it is.
  void Clear();
  // Frees the steps for which Drop answers true and keeps the position on the steps that remain.
  template <class Pred>
  void DropTasks(Pred Drop);

  // The newest step when the last operation was neither an undo nor a redo, else null.
  TTask* GetLastTask() const;
  TTask* LastTask() const { return GetLastTask(); }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  // Locked or disabled: every recorder asks this before it builds a step.
  bool GetDontAddUndo() const { return FUpdateCount > 0 || FDontAddUndo; }
  bool DontAddUndo() const { return GetDontAddUndo(); }
  void SetDontAddUndo(bool Value) { FDontAddUndo = Value; }
  // The disable flag alone, without the lock.
  bool DontAddUndoFlag() const { return FDontAddUndo; }
  // A step is running, or a caller holds the lock.
  bool Locked() const { return FUpdateCount > 0; }

  TObject* UndoOwner() const { return FUndoOwner; }
  void SetUndoOwner(TObject* Value) { FUndoOwner = Value; }
  const std::vector<TTask*>& Tasks() const { return FTasks; }

private:
  // Frees the steps marked true and keeps the position on the steps that remain.
  void DropMarked(const std::vector<bool>& Marked);
  // Number of steps in force (done) at the current position.
  int32_t DoneCount() const;
  // Puts the position after the first Done steps.
  void SetDoneCount(int32_t Done);
  void FreeTask(int32_t Index);

  TObject* FUndoOwner = nullptr;
  std::vector<TTask*> FTasks;
  int32_t FIndex = 0;
  bool FLastIsUndo = false;
  bool FLastIsRedo = false;
  int32_t FUpdateCount = 0;
  bool FDontAddUndo = false;
};

// Holds an update bracket (BeginUpdate to EndUpdate) for a scope, also when the scope raises an
// error: a history's lock, or a view's, whose EndUpdate redraws once what the scope changed.
template <class T>
class TUpdateHold {
public:
  explicit TUpdateHold(T* Object) : FObject(Object) { FObject->BeginUpdate(); }
  ~TUpdateHold() {
    if constexpr (requires { FObject->EndUpdate(true); }) FObject->EndUpdate(true);
    else FObject->EndUpdate();
  }
  TUpdateHold(const TUpdateHold&) = delete;
  TUpdateHold& operator=(const TUpdateHold&) = delete;

private:
  T* FObject;
};

using TUndoLock = TUpdateHold<TUndo>;

// A class reference for histories, so that the owner of a history chooses the class to make.
struct TUndoClass {
  TUndo* (*Create)() = nullptr;

  template <class T>
  static TUndoClass Of() {
    TUndoClass c;
    c.Create = []() -> TUndo* { return New<T>(); };
    return c;
  }
};

template <class Pred>
void TUndo::DropTasks(Pred Drop) {
  std::vector<bool> marked(FTasks.size());
  for (size_t i = 0; i < FTasks.size(); ++i) marked[i] = Drop(FTasks[i]);
  DropMarked(marked);
}
