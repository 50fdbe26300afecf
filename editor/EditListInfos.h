// The documents of one editor view: each with its own buffer, undo history and the view state that
// must survive a switch to another document. The view shows the current one.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/model/DataLists.h"
#include "editor/EditLists.h"
#include "editor/EditorUndos.h"
#include "foundation/text/KivoTypes.h"

class TEditListInfo : public TDataItem {
public:
  explicit TEditListInfo(TDataList* DataList = nullptr) : TDataItem(DataList) {}

  using TDataItem::Finded;
  // The document's file name is Text, byte for byte.
  bool Finded(const std::string& Text) override;
  // A new empty document: one empty paragraph, caret (1, 0), scroll offset (0, 0), no bookmarks;
  // the selection ends stay.
  void Clear() override;
  void SetBookmarks(const TPoints& Points) { FBookmarks = Points; }

  TOwned<TEditList> FLines;
  TOwned<TEditorUndo> FUndo;
  TPoint FOffset;
  TPoint FCaret{1, 0};
  // Text positions in ascending order.
  TPoints FBookmarks;
  TPoint FSelectAnchor;
  TPoint FSelectEnd;

protected:
  void CreateObjects() override;
  // The history gets the view of the list the document joined.
  void AfterCreate() override;
  void DestroyObjects() override;
};

class TEditListInfoList : public TDataList {
public:
  TEditListInfoList() : TDataList(TDataItemClass::Of<TEditListInfo>()) {}

  // Null outside the list.
  TEditListInfo* GetItem(int32_t Index) const { return static_cast<TEditListInfo*>(TDataList::GetItem(Index)); }
  TEditListInfo* GetCurrent() const { return GetItem(FItemIndex); }
  int32_t GetItemIndex() const { return FItemIndex; }
  // Tells OnItemIndexChanging, switches, then tells OnItemIndexChange, OnReset and
  // OnFileNameChange (with no sender); nothing when Index is already current.
  void SetItemIndex(int32_t Index);
  TObject* GetView() const { return FView; }
  // Every document's history gets View as its owner.
  void SetView(TObject* View);
  // A new empty document, made current. Text only decides the number of documents: one per line.
  TEditListInfo* AddDocument(const std::string& Text);

  int32_t FBackupMode = 0;
  std::string FBackupFolder;

  TNotifyEvent OnReset;
  TNotifyEvent OnModified;
  TWorkingInfoEvent OnWorkingInfo;
  TNotifyEvent OnFileNameChange;
  TNotifyEvent OnHeadingChange;
  TNotifyEvent OnItemIndexChange;
  TNotifyEvent OnItemIndexChanging;

protected:
  // The joining document's buffer takes the list's backup settings and buffer handlers, and the
  // document becomes current.
  void AttachItem(TDataItem* Item) override;

private:
  int32_t FItemIndex = 0;
  TObject* FView = nullptr;
};
