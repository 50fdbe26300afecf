/*
 * Keeps search hits and list numbers in step with items and lists that come and go. FindAllBy
 * stores the criterion, flags the matching items and fills the hit list that GetFindItem and
 * FindTexts read; from then on the ItemAdded and ItemRemoved hooks maintain it. A member list
 * derives its number from its position in the owner's vector, so closing or exchanging lists
 * renumbers them without further bookkeeping. Notifications of member lists pass through the
 * owner, whose batch counter drops their completion events in favour of one at the outermost
 * EndSeting.
 */
#include "foundation/model/DataListLists.h"

#include <algorithm>
#include <unordered_set>

#include "platform/system/BlockStores.h"

// ---------------------------------------------------------------------------------------------
// TFindDataItem

void TFindDataItem::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  // A source that is no find item leaves the flag as it was.
  if (auto* source = dynamic_cast<TFindDataItem*>(Source)) FFindFlg = source->FFindFlg;
}

// ---------------------------------------------------------------------------------------------
// TFindDataList

TFindDataList::TFindDataList(TDataItemClass DataItemClass)
    : TDataList(DataItemClass),
      FFindList(std::make_unique<std::vector<TFindDataItem*>>()),
      FFindTexts(New<TStringList>()) {}

TFindDataList::TFindDataList() : TFindDataList(TDataItemClass::Of<TFindDataItem>()) {}

void TFindDataList::BeforeDestruction() {
  FFindList.reset();
  TDataList::BeforeDestruction();
}

void TFindDataList::FreeItems() {
  // The hit list goes first, as the end of the search below empties it anyway: no item leaving
  // searches it.
  if (FFindList) FFindList->clear();
  TDataList::FreeItems();
  // Runs after the base call, so OnFindedAll listeners hear of the ended search once that call is
  // done.
  FindClear();
}

// Tests the stored criteria rather than FFindMode, which SetFindMode can change without any
// search.
bool TFindDataList::SearchInForce() const { return FFindInt != INT32_MAX || !FFindStr.empty(); }

void TFindDataList::FindClear() {
  // Without a hit list the destruction has begun, so neither the items nor the listeners are
  // touched.
  if (!FFindList) return;
  FFindMode = 0;
  FFindStr.clear();
  FFindInt = INT32_MAX;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (TFindDataItem* item = GetItem(i)) item->FFindFlg = false;
  FFindList->clear();
  if (OnFindedAll) OnFindedAll(this);
}

// A number takes precedence over a text: FindAllBy(7, "abc") stores both but tests items with
// Finded(7) alone.
void TFindDataList::FindAllBy(int32_t N, const std::string& S) {
  if (N == INT32_MAX && S.empty()) {
    FindClear();
    return;
  }
  // A mode chosen earlier through SetFindMode survives; only 0 is raised, so that Finding() holds.
  if (FFindMode == 0) FFindMode = 1;
  FFindList->clear();
  FFindInt = N;
  FFindStr = S;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (TFindDataItem* item = GetItem(i)) {
      item->FFindFlg = FFindInt != INT32_MAX ? item->Finded(FFindInt) : item->Finded(FFindStr);
      if (item->FFindFlg) FFindList->push_back(item);
    }
    // Counts positions, not hits, so items that are no find items advance the progress too.
    if (OnProgress) OnProgress(i, GetCount());
  }
  if (OnProgress) OnProgress(0, 0);
  if (OnFindedAll) OnFindedAll(this);
}

void TFindDataList::FindAll(const std::string& S) { FindAllBy(INT32_MAX, S); }

TStrings* TFindDataList::FindTexts() {
  FFindTexts->Clear();
  const int32_t count = FFindList ? static_cast<int32_t>(FFindList->size()) : 0;
  for (int32_t i = 0; i < count; ++i) {
    if (TFindDataItem* item = GetFindItem(i)) FFindTexts->AddObject(item->GetDisplayName(), item);
  }
  return FFindTexts.get();
}

TFindDataItem* TFindDataList::GetItem(int32_t Index) const {
  return dynamic_cast<TFindDataItem*>(TDataList::GetItem(Index));
}

TFindDataItem* TFindDataList::GetFindItem(int32_t Index) const {
  if (!Finding()) return GetItem(Index);
  if (!FFindList || Index < 0 || Index >= static_cast<int32_t>(FFindList->size())) return nullptr;
  return (*FFindList)[Index];
}

// An item that joins during a search enters the end of the hit list untested, and its flag stays
// as it is.
void TFindDataList::ItemAdded(TDataItem* Item) {
  TDataList::ItemAdded(Item);
  if (!FFindList || !SearchInForce()) return;
  if (auto* item = dynamic_cast<TFindDataItem*>(Item)) FFindList->push_back(item);
}

// A negative First frees the whole list. With five items and First 2, items 4, 3 and 2 go in that
// order.
void TFindDataList::FreeItemsFrom(int32_t First) {
  if (First >= GetCount()) return;
  if (FFindList && SearchInForce()) {
    // Must come before the freeing, while FItems still holds the leaving pointers. The set makes
    // each hit a single lookup.
    const std::unordered_set<const TDataItem*> leaving(FItems.begin() + std::max(First, 0), FItems.end());
    std::erase_if(*FFindList, [&](const TFindDataItem* Item) { return leaving.count(Item) != 0; });
  }
  // Makes ItemRemoved skip its linear search for each item freed below.
  FLeavingHits = true;
  try {
    while (GetCount() > std::max(First, 0)) FItems.back()->Free();
  } catch (...) {
    // Left set, the flag would let later removals keep pointers to departed items in the hit list.
    FLeavingHits = false;
    throw;
  }
  FLeavingHits = false;
}

void TFindDataList::ItemRemoved(TDataItem* Item) {
  TDataList::ItemRemoved(Item);
  if (!FFindList || !SearchInForce() || FLeavingHits) return;
  const auto it = std::find(FFindList->begin(), FFindList->end(), Item);
  if (it != FFindList->end()) FFindList->erase(it);
}

// ---------------------------------------------------------------------------------------------
// TDataListItemItem

TDataListItem* TDataListItemItem::OwnList() const { return DataList() ? DataList()->AsListItem() : nullptr; }

int32_t TDataListItemItem::GetListNo() const {
  TDataListItem* list = OwnList();
  return list ? list->GetListNo() : -1;
}

void TDataListItemItem::SetListNo(int32_t Value) {
  TDataListItem* list = OwnList();
  if (!list || Value == list->GetListNo() || !list->List()) return;
  // GetList gives null for a number out of range, and the item then stays where it is.
  if (TDataListItem* target = list->List()->GetList(Value)) SetDataList(target);
}

int32_t TDataListItemItem::ListCount() const {
  TDataListItem* list = OwnList();
  return list && list->List() ? list->List()->Count() : 0;
}

// ---------------------------------------------------------------------------------------------
// TDataListItem

TDataListItem::TDataListItem(TDataItemClass DataItemClass) : TFindDataList(DataItemClass) {}

TDataListItem::TDataListItem() : TDataListItem(TDataItemClass::Of<TDataListItemItem>()) {}

bool TDataListItem::SameTitle(const std::string& S) { return S == FTitle; }

std::string TDataListItem::GetTitle() { return FTitle; }

void TDataListItem::SetTitle(const std::string& S) { FTitle = S; }

int32_t TDataListItem::GetListNo() const { return FList ? FList->IndexOf(this) : -1; }

void TDataListItem::SetListNo(int32_t Value) {
  const int32_t cur = GetListNo();
  // A number of 0 or more implies that FList is set; Exchange itself ignores a Value out of range.
  if (cur >= 0) FList->Exchange(cur, Value);
}

// ---------------------------------------------------------------------------------------------
// TDataListList

TDataListList::TDataListList(TDataListItemClass DataListItemClass, TDataItemClass DataItemClass)
    : FDataListItemClass(DataListItemClass), FDataItemClass(DataItemClass) {}

void TDataListList::BeforeDestruction() { Clear(); }

// Finds nothing left to free when BeforeDestruction has already run.
TDataListList::~TDataListList() { Clear(); }

void TDataListList::Clear() {
  // Each list stays a member while it is freed, so it still knows its number then.
  while (!FList.empty()) {
    FList.front()->Free();
    FList.erase(FList.begin());
  }
}

TDataListItem* TDataListList::Add() {
  TDataListItem* list = FDataListItemClass.Create();
  FList.push_back(list);
  list->FList = this;
  TDataListEvents& events = list->Events();
  // The relays capture this object by raw pointer, which holds because it owns the list and frees
  // it in Clear or Close.
  events.OnSetingDone = [this](TObject* sender) { ListSetingDone(sender); };
  events.OnChanging = [this](TObject* sender) { ListChanging(sender); };
  events.OnChange = [this](TObject* sender) { ListChange(sender); };
  return list;
}

int32_t TDataListList::ItemCount() const {
  int32_t count = 0;
  for (TDataListItem* list : FList) count += list->GetCount();
  return count;
}

TDataListItem* TDataListList::GetList(int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return FList[Index];
}

// With lists of 3 and 2 items, Index 4 passes the first list, becomes 1 and yields the second item
// of the second list.
TDataItem* TDataListList::GetItem(int32_t Index) const {
  if (Index < 0) return nullptr;
  for (TDataListItem* list : FList) {
    // The base version is called because the one in TFindDataList returns null for items that are
    // no find items.
    if (Index < list->GetCount()) return list->TDataList::GetItem(Index);
    Index -= list->GetCount();
  }
  return nullptr;
}

void TDataListList::Close(int32_t Index) {
  TDataListItem* list = GetList(Index);
  if (!list) return;
  // The open batch silences the list's own completion events while it is freed; the list keeps its
  // number until the erase.
  BeginSeting(Index);
  list->Free();
  FList.erase(FList.begin() + Index);
  // Index may by now denote the following list, hence the special number. Inside an outer batch
  // nothing fires here.
  EndSeting(ClosedListNo);
  // The room of the list's items, and of what was made of them, goes back to the system.
  GiveBackFreeMemory();
}

void TDataListList::Exchange(int32_t Index1, int32_t Index2) {
  if (!GetList(Index1) || !GetList(Index2)) return;
  std::swap(FList[Index1], FList[Index2]);
}

int32_t TDataListList::Find(const std::string& S) {
  for (int32_t i = 0; i < Count(); ++i)
    if (FList[i]->SameTitle(S)) return i;
  return -1;
}

TStrings* TDataListList::Titles() {
  if (!FTitles) FTitles.reset(New<TStringList>());
  FTitles->Clear();
  for (TDataListItem* list : FList) FTitles->Add(list->GetTitle());
  return FTitles.get();
}

int32_t TDataListList::IndexOf(const TDataListItem* List) const {
  const auto it = std::find(FList.begin(), FList.end(), List);
  return it == FList.end() ? -1 : static_cast<int32_t>(it - FList.begin());
}

// Batches nest, and each call needs its EndSeting. Begin 0, Begin 1, End 1, End 0 fires
// OnSetingPre and OnSetingDone once each, both with 0.
void TDataListList::BeginSeting(int32_t Index) {
  if (FSetingCount == 0 && OnSetingPre) OnSetingPre(this, Index);
  ++FSetingCount;
}

void TDataListList::EndSeting(int32_t Index) {
  // Lowered before the event, so Seting() is already false for the listeners.
  --FSetingCount;
  if (FSetingCount == 0 && OnSetingDone) OnSetingDone(this, Index);
}

void TDataListList::ListSetingDone(TObject* Sender) {
  // Inside a batch the notice is dropped, not queued, since the outermost EndSeting reports for
  // all.
  if (FSetingCount != 0 || !OnSetingDone) return;
  auto* list = dynamic_cast<TDataListItem*>(Sender);
  OnSetingDone(Sender, list ? list->GetListNo() : -1);
}

// Unlike completion events, change notices pass through even during a batch.
void TDataListList::ListChanging(TObject* Sender) {
  if (OnChanging) OnChanging(Sender);
}

void TDataListList::ListChange(TObject* Sender) {
  if (OnChange) OnChange(Sender);
}
