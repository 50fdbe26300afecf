#include "foundation/model/Undos.h"

std::string TTask::GetUndoCaption() { return std::string(); }

std::string TTask::GetRedoCaption() { return GetUndoCaption(); }

TUndo::~TUndo() { Clear(); }

bool TUndo::GetCanUndo() const { return !FTasks.empty() && (FIndex > 0 || !FLastIsUndo); }

bool TUndo::GetCanRedo() const {
  return !FTasks.empty() && (FIndex < static_cast<int32_t>(FTasks.size()) - 1 || FLastIsUndo);
}

void TUndo::AddTask(TTask* Task) {
  if (!Task) return;
  if (GetDontAddUndo()) {
    Task->Free();
    return;
  }
  const int32_t keep = FLastIsUndo ? FIndex : FIndex + 1;
  for (int32_t i = static_cast<int32_t>(FTasks.size()) - 1; i >= keep && i >= 0; --i) FreeTask(i);
  Task->FUndoList = this;
  FTasks.push_back(Task);
  FIndex = static_cast<int32_t>(FTasks.size()) - 1;
  FLastIsUndo = false;
  FLastIsRedo = false;
}

// A step that raises an error counts as not run: the position stays where it was.
void TUndo::Undo() {
  TUndoLock lock(this);
  if (!GetCanUndo()) return;
  const int32_t index = FLastIsUndo ? FIndex - 1 : FIndex;
  FTasks[index]->ExecuteUndo();
  FIndex = index;
  FLastIsUndo = true;
  FLastIsRedo = false;
}

void TUndo::Redo() {
  TUndoLock lock(this);
  if (!GetCanRedo()) return;
  const int32_t index = FLastIsUndo ? FIndex : FIndex + 1;
  FTasks[index]->ExecuteRedo();
  FIndex = index;
  FLastIsUndo = false;
  FLastIsRedo = true;
}

void TUndo::DoUndo(int32_t UndoCount) {
  for (int32_t i = 0; i < UndoCount; ++i) Undo();
}

void TUndo::DoRedo(int32_t RedoCount) {
  for (int32_t i = 0; i < RedoCount; ++i) Redo();
}

void TUndo::Clear() {
  for (int32_t i = static_cast<int32_t>(FTasks.size()) - 1; i >= 0; --i) FreeTask(i);
}

TTask* TUndo::GetLastTask() const {
  if (FTasks.empty() || FLastIsUndo || FLastIsRedo) return nullptr;
  return FTasks.back();
}

void TUndo::DropMarked(const std::vector<bool>& Marked) {
  TTask* newest = FTasks.empty() ? nullptr : FTasks.back();
  int32_t done = DoneCount();
  for (int32_t i = static_cast<int32_t>(FTasks.size()) - 1; i >= 0; --i) {
    if (!Marked[i]) continue;
    if (i < done) --done;
    FreeTask(i);
  }
  SetDoneCount(done);
  // A recorder may extend only the step it has just made, never an older one.
  if (!FTasks.empty() && FTasks.back() != newest && !FLastIsUndo) FLastIsRedo = true;
}

int32_t TUndo::DoneCount() const {
  if (FTasks.empty()) return 0;
  return FLastIsUndo ? FIndex : FIndex + 1;
}

void TUndo::SetDoneCount(int32_t Done) {
  const int32_t count = static_cast<int32_t>(FTasks.size());
  if (count == 0) {
    FIndex = 0;
    FLastIsUndo = false;
    FLastIsRedo = false;
  } else if (Done == 0) {
    FIndex = 0;
    FLastIsUndo = true;
    FLastIsRedo = false;
  } else if (FLastIsUndo && Done < count) {
    FIndex = Done;
  } else {
    // Every remaining step is in force; when the last operation was an undo, the step it
    // undid is gone, so no step counts as the one just recorded.
    if (FLastIsUndo && Done == count) FLastIsRedo = true;
    FIndex = Done - 1;
    FLastIsUndo = false;
  }
}

void TUndo::FreeTask(int32_t Index) {
  TTask* task = FTasks[Index];
  FTasks.erase(FTasks.begin() + Index);
  task->Free();
}
