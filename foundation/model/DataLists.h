// Data items and data lists: the base of the data model. Items carry a process-wide ID, report
// changes to their owning list and its listeners, and have text forms; lists own their items.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/system/Classes.h"

class TDataItem;
class TDataList;
class TDataListItem;

// Fired before and after a change; ValueNo names the value, -1 the whole item.
using TDataItemChangeEvent = std::function<void(TDataItem* Sender, int32_t ValueNo)>;
// Negative, zero or positive, as Item1 sorts before, with or after Item2.
using TListSortCompare = int (*)(TDataItem* Item1, TDataItem* Item2);

// The events of a data item, in one block that the item makes when one of them is first set: the
// many items that never get one (pieces, table entries) keep a single pointer for all three.
struct TDataItemEvents {
  TDataItemChangeEvent OnChanging;
  TDataItemChangeEvent OnChange;
  TNotifyEvent OnSetingDone;
};

// The events of a data list, in one block that the list makes when one of them is first set: the
// many lists that never get one (every item's date and time sets) keep a single pointer for all four.
struct TDataListEvents {
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;
  TNotifyEvent OnSetingDone;
  TNotifyEvent OnSorted;
};

// The class of the items a list creates and accepts.
struct TDataItemClass {
  TDataItem* (*Create)(TDataList* DataList) = nullptr;
  bool (*Accepts)(const TDataItem* Item) = nullptr;

  template <class T>
  static TDataItemClass Of();
  bool operator==(const TDataItemClass& Other) const { return Create == Other.Create; }
};

// The items of a list, in the ways of a vector of them: most lists (every item's date and time
// sets) hold one, which the array keeps in its own room; more lie on the heap.
class TDataItems {
public:
  using value_type = TDataItem*;
  using iterator = TDataItem**;
  using const_iterator = TDataItem* const*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TDataItems() : FOne(nullptr) {}
  ~TDataItems() { Release(); }
  TDataItems(const TDataItems&) = delete;
  TDataItems& operator=(const TDataItems&) = delete;
  TDataItems(TDataItems&& Other) noexcept : TDataItems() { swap(Other); }
  TDataItems& operator=(TDataItems&& Other) noexcept {
    swap(Other);
    return *this;
  }

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  size_t capacity() const { return FCapacity; }
  TDataItem** data() { return FCapacity <= 1 ? &FOne : FMany; }
  TDataItem* const* data() const { return FCapacity <= 1 ? &FOne : FMany; }
  iterator begin() { return data(); }
  iterator end() { return data() + FSize; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + FSize; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  TDataItem*& operator[](size_t Index) { return data()[Index]; }
  TDataItem* operator[](size_t Index) const { return data()[Index]; }
  TDataItem*& back() { return data()[FSize - 1]; }
  TDataItem* back() const { return data()[FSize - 1]; }

  void reserve(size_t Count) {
    if (Count > FCapacity) Reallocate(Count);
  }
  void shrink_to_fit() {
    if (FCapacity > std::max<size_t>(FSize, 1)) Reallocate(FSize);
  }
  void clear() { FSize = 0; }
  void resize(size_t Count) {
    reserve(Count);
    for (size_t i = FSize; i < Count; ++i) data()[i] = nullptr;
    FSize = static_cast<uint32_t>(Count);
  }
  void push_back(TDataItem* Item) {
    if (FSize == FCapacity) Reallocate(std::max<size_t>(2 * FCapacity, 1));
    data()[FSize++] = Item;
  }
  void emplace_back(TDataItem* Item) { push_back(Item); }
  void pop_back() { --FSize; }
  iterator erase(const_iterator At) { return erase(At, At + 1); }
  iterator erase(const_iterator First, const_iterator Last) {
    const size_t at = static_cast<size_t>(First - begin());
    const size_t count = static_cast<size_t>(Last - First);
    std::copy(begin() + at + count, end(), begin() + at);
    FSize -= static_cast<uint32_t>(count);
    return begin() + at;
  }
  iterator insert(const_iterator At, TDataItem* Item) { return insert(At, &Item, &Item + 1); }
  template <class I>
  iterator insert(const_iterator At, I First, I Last) {
    const size_t at = static_cast<size_t>(At - begin());
    const auto count = static_cast<size_t>(std::distance(First, Last));
    reserve(FSize + count);
    std::copy_backward(begin() + at, end(), end() + count);
    std::copy(First, Last, begin() + at);
    FSize += static_cast<uint32_t>(count);
    return begin() + at;
  }
  void swap(TDataItems& Other) noexcept {
    std::swap(FOne, Other.FOne);
    std::swap(FSize, Other.FSize);
    std::swap(FCapacity, Other.FCapacity);
  }

private:
  void Reallocate(size_t Capacity);
  void Release();

  // The one item in the array's own room (a capacity of 1), or the heap array.
  union {
    TDataItem* FOne;
    TDataItem** FMany;
  };
  uint32_t FSize = 0;
  uint32_t FCapacity = 1;
};

// The last item ID given out; the first item of a run gets 1. Items are made on several threads
// at once while the analysis expands a large book.
extern std::atomic<int32_t> LastDataItemID;

enum TDataListStatus : uint8_t { dlNone = 0, dlAdding = 1, dlDeleting = 2 };

// Base of every value object. Create items with New<T>(DataList) and release them with Free():
// joining and leaving the list both run while the whole item exists.
class TDataItem : public TObject {
public:
  explicit TDataItem(TDataList* DataList = nullptr);
  ~TDataItem() override;
  TDataItem(const TDataItem&) = delete;
  TDataItem& operator=(const TDataItem&) = delete;
  void AfterConstruction() override;
  void BeforeDestruction() override;

  virtual long double GetSortValue();
  virtual std::string GetSortText();
  virtual std::string GetDisplayName();
  virtual std::string GetText();
  // The text of field FieldNo; "@@@" means there is no such field and ends the list.
  virtual std::string GetFieldText(int32_t FieldNo);
  virtual void Changing(int32_t ValueNo);
  virtual void Changed(int32_t ValueNo);
  virtual void SetIndex(int32_t NewIndex);
  virtual void SetText(const std::string& S);
  virtual void SetDataList(TDataList* List);
  virtual void SetFieldText(int32_t FieldNo, const std::string& S);
  virtual bool Equals(TDataItem* Value);
  virtual bool Finded(const std::string& S);
  virtual bool Finded(int32_t N);
  // Resets every value to its default.
  virtual void Clear();
  virtual void BeginUpdate();
  virtual void EndUpdate();

  std::string GetCommaText();
  void Assign(TDataItem* Source);
  int32_t GetIndex() const;
  // Null until the item has joined the list given to its constructor.
  TDataList* GetDataList() const { return FJoinPending ? nullptr : FDataList; }
  TDataList* DataList() const { return GetDataList(); }
  int32_t GetID() const { return FID; }
  int32_t ID() const { return FID; }
  void SetID(int32_t Value) { FID = Value; }
  bool GetCanReflectChange() const;
  void SetCanReflectChange(bool Value) { FCanReflectChange = Value; }
  void BeginSeting();
  void EndSeting();
  // Targets for the change events of sub-objects: a change inside one is a change of the item.
  void DoChangingAll(TObject* Sender);
  void DoChangedAll(TObject* Sender);
  // A new string list whose changes are changes of this item; the caller owns it.
  TStringList* CreateLinkedStrings();

  // The item's events to set: the block is made on the first call.
  TDataItemEvents& Events();
  // The events as set, null while none ever was.
  const TDataItemEvents* EventsIfAny() const;

protected:
  virtual void CreateObjects() {}
  virtual void AfterCreate() {}
  virtual void DestroyObjects() {}
  virtual void AssignData(TDataItem* /*Source*/) {}
  virtual void ReadText(const std::string& /*S*/) {}

private:
  friend class TDataList;
  // Leaves the list given to the constructor before joining it: the item is not there yet.
  void DropPendingList();

  // The list the item belongs to; from the constructor until AfterConstruction (FJoinPending)
  // the list it is to join, whose member it is not yet.
  TDataList* FDataList = nullptr;
  int32_t FID = 0;
  // Nesting depths of BeginUpdate and BeginSeting: two bytes each, as items are made by the
  // hundred thousand.
  int16_t FUpdateCount = 0;
  int16_t FSetingCount = 0;
  bool FCanReflectChange = false;
  bool FJoinPending = false;
  // The item has an event block: the few that do keep it in a table beside the items, so that
  // the many that never get one (pieces, table entries, every item's date and time sets) keep no
  // room for it.
  bool FHasEvents = false;
};

// Item as a T, or null when it is none. An item of exactly the class T is answered without a
// search of the class tree: the items of a large book are taken one by one in the millions.
template <class T, class S>
T* ItemAs(S* Item) {
  if (Item && typeid(*Item) == typeid(T)) return static_cast<T*>(Item);
  return dynamic_cast<T*>(Item);
}

template <class T>
TDataItemClass TDataItemClass::Of() {
  TDataItemClass c;
  c.Create = [](TDataList* list) -> TDataItem* { return New<T>(list); };
  c.Accepts = [](const TDataItem* item) -> bool { return ItemAs<const T>(item) != nullptr; };
  return c;
}

// "2番目の" for an item of a list of several items, the words that put its position in front of a
// message; empty otherwise.
std::string ListPositionText(const TDataItem* Item);
// Runs Action; an error it raises gets the words Prefix makes in front of its message. Templates,
// as every line of a book reads its dates and times through them: nothing is wrapped or made
// before an error comes.
template <class P, class F>
void WithPrefixMade(P&& Prefix, F&& Action) {
  try {
    Action();
  } catch (Exception& e) {
    e.SetMessage(Prefix() + e.Message());
    throw;
  }
}
// Runs Action; an error it raises gets Prefix in front of its message.
template <class F>
void WithMessagePrefix(const char* Prefix, F&& Action) {
  WithPrefixMade([Prefix] { return std::string(Prefix); }, Action);
}
// Runs Action; an error it raises gets Item's position (ListPositionText) and Which in front of its
// message. The position is looked up for an error only: most texts read cleanly.
template <class F>
void WithPositionPrefix(const TDataItem* Item, const char* Which, F&& Action) {
  WithPrefixMade([Item, Which] { return ListPositionText(Item) + Which; }, Action);
}
// Two optional sub-objects are equal when both are missing or both are there and equal.
template <class T>
bool EqualOrBothMissing(const T* A, const T* B) {
  return A && B ? A->Equals(B) : A == B;
}

// Numeric sort key, then text sort key in locale order, then ID: equal keys keep creation order.
int DefaultCompareDataItem(TDataItem* Item1, TDataItem* Item2);

// An owning list of data items. Release it with Free() so that derived lists hear every item leave.
class TDataList : public TObject {
public:
  explicit TDataList(TDataItemClass DataItemClass);
  TDataList();
  ~TDataList() override;
  void BeforeDestruction() override;

  TDataItemClass DataItemClass() const { return FKind->ItemClass; }
  // The list as a member of a list of lists, null for any other list: what an item asks of its
  // list many times over, without a cast through the class tree.
  virtual TDataListItem* AsListItem() { return nullptr; }
  // A new free-standing item of the list's class; the caller owns it.
  TDataItem* CreateItem();

  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  int32_t Count() const { return GetCount(); }
  void SetCount(int32_t NewCount);
  // Null outside the list. Inline: the long walks of an analysis take millions of items.
  TDataItem* GetItem(int32_t Index) const {
    return Index < 0 || Index >= GetCount() ? nullptr : FItems[static_cast<size_t>(Index)];
  }
  TDataItem* Items(int32_t Index) const { return GetItem(Index); }
  void SetItem(int32_t Index, TDataItem* Item);

  virtual TDataItem* Add(const std::string& S);
  virtual TDataItem* Insert(int32_t Index, const std::string& S);
  virtual void AddItem(TDataItem* Item);
  virtual void Delete(int32_t Index);
  virtual void Clear();
  void Exchange(int32_t Index1, int32_t Index2);
  virtual void Assign(TDataList* Source);
  virtual bool Equals(TDataList* Value);

  int32_t FindIndex(int32_t N, const std::string& S);
  int32_t Find(const std::string& S);
  int32_t Find(int32_t N);
  virtual TDataItem* FindItem(const std::string& S);
  virtual TDataItem* FindItem(int32_t N);
  virtual TDataItem* FindID(int32_t ID);

  virtual std::string GetItemText(int32_t Index);
  std::string LineText(int32_t Index);
  virtual TStrings* GetTexts();
  virtual std::string GetText();
  virtual TStrings* GetCommaTexts();
  virtual TStrings* DisplayNames();
  virtual void SetText(const std::string& S);
  virtual void SetTexts(TStrings* Strings);
  virtual void AddStrings(TStrings* Strings);
  virtual TDataItem* AddText(const std::string& S, int32_t LineIndex);

  virtual void Sort();
  void BeginSeting();
  virtual void EndSeting();
  bool GetSeting() const { return FSetingCount != 0; }
  bool GetUpdating() const { return FUpdateCount != 0; }
  bool GetCanReflectChange() const { return FSetingCount == 0 && FUpdateCount == 0 && FCanReflectChange; }
  void SetCanReflectChange(bool Value) { FCanReflectChange = Value; }
  void BeginUpdate(TDataItem* Item);
  void EndUpdate(TDataItem* Item);
  virtual void ItemChanging(TDataItem* Item);
  virtual void ItemChanged(TDataItem* Item);
  void ClearTexts();
  TDataListStatus Status() const { return FStatus; }

  // The item that owns the list as a value of its own: a change in the list is a change of that
  // item, told to it without an event block (every item's date and time sets).
  void SetOwnerItem(TDataItem* Item) { FOwnerItem = Item; }
  // The list's events to set: the block is made on the first call.
  TDataListEvents& Events();
  // The events as set, null while none ever was.
  const TDataListEvents* EventsIfAny() const { return FExtras && FExtras->HasEvents ? &FExtras->Events : nullptr; }

  // The order Sort puts the items in; the default order unless set.
  TListSortCompare GetCompareDataItem() const { return FKind->Compare; }
  void SetCompareDataItem(TListSortCompare Value);

protected:
  // For lists filled apart and then joined: HandItemsTo makes every item of this list name Owner
  // as its list while this list still holds them (the step that writes to each item, which
  // threads may take side by side, each for a list of its own); then Owner.TakeItemsFrom takes
  // them after its own, as if each had been added there. The lists may be filled in runs, each
  // run's items one after another in its list: the runs' items are taken in the order of Runs,
  // and every list named there is left empty. Neither list gives a change notice.
  void HandItemsTo(TDataList& Owner);
  struct RItemRun {
    TDataList* From;
    int32_t First;
    int32_t End;
  };
  void TakeItemsFrom(const std::vector<RItemRun>& Runs);
  virtual void FreeItems();
  // While FreeItems walks to Item: asks for the memory its freeing will read beyond the item
  // itself (which is asked for before), so that the walk does not wait for it.
  virtual void AheadOfFree(const TDataItem* /*Item*/) const {}
  // While a walk from the back frees Items and has come to Index: asks for the items some places
  // ahead and what they hold.
  void AskAheadOfFree(const TDataItems& Items, int32_t Index) const;
  // Frees every item, from the last, with the list empty at once: no item leaves it one by one,
  // so DetachItem, ItemRemoved and the change notices are not called for them. Only for a list
  // that needs none of them for its items (a list that keeps nothing about them).
  void FreeItemsAtOnce();
  // Frees Items, taken out of the list at once (FreeItemsAtOnce), from the last; each no longer
  // names the list.
  virtual void FreeTakenItems(TDataItems& Items);
  // Frees Items as FreeTakenItems does, with the look-ahead of this list (AheadOfFree), those
  // that Frees lets go; the others stay in Items, in their order, and nothing is allocated.
  template <class F>
  void FreeFromLast(TDataItems& Items, const F& Frees) const {
    size_t kept = Items.size();
    for (int32_t i = static_cast<int32_t>(Items.size()) - 1; i >= 0; --i) {
      AskAheadOfFree(Items, i);
      TDataItem* item = Items[static_cast<size_t>(i)];
      if (!Frees(item)) {
        // Into the places already walked, from the back.
        Items[--kept] = item;
        continue;
      }
      item->FDataList = nullptr;
      item->Free();
    }
    if (kept == 0) return;
    std::copy(Items.begin() + kept, Items.end(), Items.begin());
    Items.resize(Items.size() - kept);
  }
  void FreeFromLast(TDataItems& Items) const {
    FreeFromLast(Items, [](const TDataItem*) { return true; });
  }
  virtual void SetingDone() {}
  virtual void ItemAdded(TDataItem* /*Item*/) {}
  virtual void ItemRemoved(TDataItem* /*Item*/) {}
  virtual void AttachItem(TDataItem* Item);
  virtual void DetachItem(TDataItem* Item);
  void SetStatus(TDataListStatus Value) { FStatus = Value; }

  // The class of the items and the order of the list, one copy for every list of that kind.
  struct RListKind {
    TDataItemClass ItemClass;
    TListSortCompare Compare;
  };
  const RListKind* FKind;
  TDataItems FItems;

private:
  friend class TDataItem;
  // Takes Item out of FItems without any notification (an item deleted without Free).
  void RemoveSilently(TDataItem* Item);
  // What few lists have, made when first needed: the events and the texts GetTexts gives.
  struct RExtras {
    TDataListEvents Events;
    bool HasEvents = false;
    TOwned<TStringList> Texts;
  };
  RExtras& Extras();
  TStringList& Texts();

  TDataItem* FOwnerItem = nullptr;
  std::unique_ptr<RExtras> FExtras;

protected:
  // The small fields come last, so that a derived list's own small fields fill the room they
  // leave at the end (every item's date and time sets are lists): nesting depths of BeginSeting
  // and BeginUpdate in two bytes each.
  int16_t FSetingCount = 0;
  int16_t FUpdateCount = 0;
  bool FCanReflectChange = false;
  TDataListStatus FStatus = dlNone;
  // FreeItems frees the items at once (FreeItemsAtOnce): set by a list that keeps nothing about
  // its items and whose items nobody else hears leave.
  bool FItemsLeaveAtOnce = false;
};
