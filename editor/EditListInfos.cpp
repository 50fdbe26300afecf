/*
 * Builds the documents of an editor view and connects them to the list they join. Joining runs
 * through AttachItem, which copies the list's settings and handlers into the buffer and then makes
 * the document current. SetView passes the view on to the undo histories, and AfterCreate does the
 * same for a document created later.
 */
#include "editor/EditListInfos.h"

// ---------------------------------------------------------------------------------------------
// TEditListInfo

void TEditListInfo::CreateObjects() {
  FLines.reset(New<TEditList>());
  FUndo.reset(New<TEditorUndo>());
}

void TEditListInfo::AfterCreate() {
  if (auto* list = dynamic_cast<TEditListInfoList*>(DataList())) FUndo->SetUndoOwner(list->GetView());
}

void TEditListInfo::DestroyObjects() {
  FUndo.reset();
  FLines.reset();
  FBookmarks.clear();
}

bool TEditListInfo::Finded(const std::string& Text) { return FLines->GetFileName() == Text; }

void TEditListInfo::Clear() {
  TDataItem::Clear();
  FLines->NewDocument();
  FOffset = {0, 0};
  // Columns count from 1, lines from 0.
  FCaret = {1, 0};
  FBookmarks.clear();
}

// ---------------------------------------------------------------------------------------------
// TEditListInfoList

void TEditListInfoList::AttachItem(TDataItem* Item) {
  TDataList::AttachItem(Item);
  auto* info = dynamic_cast<TEditListInfo*>(Item);
  if (!info) return;
  TEditList* lines = info->FLines.get();
  // Copied once on joining: changing these fields on the list later does not by itself reach this
  // buffer.
  lines->FBackupMode = FBackupMode;
  lines->FBackupFolder = FBackupFolder;
  lines->OnReset = OnReset;
  lines->OnModified = OnModified;
  lines->OnWorkingInfo = OnWorkingInfo;
  lines->OnFileNameChange = OnFileNameChange;
  lines->OnHeadingChange = OnHeadingChange;
  // Comes last, so that listeners told of the switch find the buffer already connected.
  SetItemIndex(info->GetIndex());
}

void TEditListInfoList::SetItemIndex(int32_t Index) {
  if (Index == FItemIndex) return;
  if (OnItemIndexChanging) OnItemIndexChanging(this);
  FItemIndex = Index;
  if (OnItemIndexChange) OnItemIndexChange(this);
  if (OnReset) OnReset(this);
  if (OnFileNameChange) OnFileNameChange(nullptr);
}

void TEditListInfoList::SetView(TObject* View) {
  FView = View;
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->FUndo->SetUndoOwner(View);
}

TEditListInfo* TEditListInfoList::AddDocument(const std::string& Text) {
  TDataItem* last = Add(Text);
  FItemIndex = GetCount() - 1;
  return dynamic_cast<TEditListInfo*>(last);
}
