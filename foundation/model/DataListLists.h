// Find lists, which mark the items that match a search and keep them as a hit list, and lists
// of titled data lists, which number the items across all lists and relay their notifications.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/DataLists.h"

class TDataListItem;
class TDataListList;

// Fired for every item during a search (index, count) and once with (0, 0) at its end.
using TProgressEvent = std::function<void(int32_t Index, int32_t Count)>;
// The list number that ends the batch of a closed list.
inline constexpr int32_t ClosedListNo = -2;

// Fired around batches of a list of lists; ListNo is the list concerned, -1 all, -2 a closed one.
using TDataListListSetingEvent = std::function<void(TObject* Sender, int32_t ListNo)>;

// An item that remembers whether it matched the search in force.
class TFindDataItem : public TDataItem {
public:
  using TDataItem::TDataItem;

  bool FindFlg() const { return FFindFlg; }
  void SetFindFlg(bool Value) { FFindFlg = Value; }

protected:
  void AssignData(TDataItem* Source) override;

private:
  friend class TFindDataList;
  bool FFindFlg = false;
};

// A data list that can mark the items matching a text or a number and keep them as a hit list.
class TFindDataList : public TDataList {
public:
  explicit TFindDataList(TDataItemClass DataItemClass);
  TFindDataList();
  void BeforeDestruction() override;

  // Ends the search in force: no text, no number, no flags, an empty hit list.
  void FindClear();
  // Marks the items found by number N or, without a number (2147483647), by text S.
  void FindAllBy(int32_t N, const std::string& S);
  void FindAll(const std::string& S);
  bool Finding() const { return FFindMode > 0; }
  // The display names of the hits, each with its item as the line's object; owned by the list
  // and overwritten by the next call.
  TStrings* FindTexts();
  // The item at Index, null outside the list or for an item that is no find item.
  TFindDataItem* GetItem(int32_t Index) const;
  // While a search is in force hit number Index, otherwise the item at Index.
  TFindDataItem* GetFindItem(int32_t Index) const;

  const std::string& FindStr() const { return FFindStr; }
  int32_t FindMode() const { return FFindMode; }
  void SetFindMode(int32_t Value) { FFindMode = Value; }

  TNotifyEvent OnFindedAll;
  TProgressEvent OnProgress;

protected:
  void FreeItems() override;
  // Frees the items from First on, the last first; the hit list lets them all go in one pass
  // instead of a search for each.
  void FreeItemsFrom(int32_t First);
  void ItemAdded(TDataItem* Item) override;
  void ItemRemoved(TDataItem* Item) override;

private:
  bool SearchInForce() const;

  // The hits in list order; gone while the list is destroyed, so freeing the items skips it.
  std::unique_ptr<std::vector<TFindDataItem*>> FFindList;
  std::string FFindStr;
  int32_t FFindInt = INT32_MAX;
  TOwned<TStringList> FFindTexts;
  int32_t FFindMode = 0;
  // The items leaving now are out of the hit list already.
  bool FLeavingHits = false;
};

// The item class of the lists that live in a list of lists.
class TDataListItemItem : public TFindDataItem {
public:
  using TFindDataItem::TFindDataItem;

  // The number of the item's list in its list of lists; -1 without one.
  int32_t GetListNo() const;
  // Moves the item to the list numbered Value of the same list of lists.
  void SetListNo(int32_t Value);
  // The number of lists in the list of lists that holds the item's list; 0 outside one.
  int32_t ListCount() const;

private:
  TDataListItem* OwnList() const;
};

// A titled data list, member of at most one list of lists.
class TDataListItem : public TFindDataList {
public:
  explicit TDataListItem(TDataItemClass DataItemClass);
  TDataListItem();

  TDataListItem* AsListItem() override { return this; }

  virtual bool SameTitle(const std::string& S);
  virtual std::string GetTitle();
  virtual void SetTitle(const std::string& S);

  TDataListList* List() const { return FList; }
  // Position in the list of lists; -1 outside one.
  int32_t GetListNo() const;
  // Exchanges this list with the one at Value; nothing for a position outside the list of lists.
  void SetListNo(int32_t Value);

private:
  friend class TDataListList;
  std::string FTitle;
  TDataListList* FList = nullptr;
};

// The class of the lists that a list of lists creates.
struct TDataListItemClass {
  TDataListItem* (*Create)() = nullptr;

  template <class T>
  static TDataListItemClass Of() {
    TDataListItemClass c;
    c.Create = []() -> TDataListItem* { return New<T>(); };
    return c;
  }
};

// Owns several titled lists, numbers their items across all of them and relays their change
// notifications to one set of listeners.
class TDataListList : public TObject {
public:
  TDataListList(TDataListItemClass DataListItemClass, TDataItemClass DataItemClass);
  ~TDataListList() override;
  void BeforeDestruction() override;

  // Frees every member list, first to last; no event.
  void Clear();
  // A new member list of the list class, wired to this object's relays.
  TDataListItem* Add();
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }
  int32_t ItemCount() const;
  TDataListItem* GetList(int32_t Index) const;
  TDataListItem* Lists(int32_t Index) const { return GetList(Index); }
  // The item at running number Index across all lists in list order.
  TDataItem* GetItem(int32_t Index) const;
  TDataItem* Items(int32_t Index) const { return GetItem(Index); }
  // Frees the list at Index inside one batch that closes with ClosedListNo; then the memory the
  // process no longer uses goes back to the system.
  void Close(int32_t Index);
  // Swaps two member lists; no event, nothing for a position outside the list.
  void Exchange(int32_t Index1, int32_t Index2);
  // Position of the first list whose title matches S; -1 when none.
  int32_t Find(const std::string& S);
  // The titles of the lists; owned by this object and overwritten by the next call.
  TStrings* Titles();

  void BeginSeting(int32_t Index);
  void EndSeting(int32_t Index);
  bool Seting() const { return FSetingCount != 0; }

  TDataListItemClass DataListItemClass() const { return FDataListItemClass; }
  TDataItemClass DataItemClass() const { return FDataItemClass; }

  TDataListListSetingEvent OnSetingPre;
  TDataListListSetingEvent OnSetingDone;
  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

protected:
  void ListSetingDone(TObject* Sender);
  void ListChanging(TObject* Sender);
  void ListChange(TObject* Sender);

private:
  friend class TDataListItem;
  int32_t IndexOf(const TDataListItem* List) const;

  std::vector<TDataListItem*> FList;  // owned
  TOwned<TStringList> FTitles;
  TDataListItemClass FDataListItemClass;
  TDataItemClass FDataItemClass;
  int32_t FSetingCount = 0;
};
