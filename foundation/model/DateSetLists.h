// Date sets (one date pattern or a range start~end), comma-separated lists of them for an item's
// dates, advance notices and conditions, and the list of an item's condition lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/BlockStores.h"
#include "foundation/model/DataLists.h"
#include "foundation/model/DateParts.h"

class TDateSet : public TDataItem, public TMadeInClassStore<TDateSet> {
public:
  explicit TDateSet(TDataList* DataList = nullptr);

  std::string GetDisplayName() override;
  std::string GetText() override;
  bool Equals(TDataItem* Value) override;
  // Clears the start pattern and drops the end pattern.
  void Clear() override;

  TDateParts* StartDateParts() const { return &FStartDateParts; }
  void SetStartDateParts(const TDateParts* Parts);
  // Null for a single date.
  TDateParts* EndDateParts() const { return FEndDateParts.get(); }
  void SetEndDateParts(const TDateParts* Parts);
  // 0 the start, 1 the end; null for any other index or a missing end.
  TDateParts* GetDateParts(int32_t Index) const;
  void SetDateParts(int32_t Index, const TDateParts* Parts);
  // The end pattern, made when missing from the start's date when that is a plain date, else
  // every day. Making it does not notify.
  TDateParts* CreateEndDateParts();
  void DestroyEndDateParts();

  // Takes and strips book defaults (see TDateParts).
  void Merge(const TDateSet* Value);
  void DisMerge(const TDateSet* Value);
  bool MergeKeeps(const TDateSet* Value) const;
  // The set is exactly the plain date Date, or the plain run of DayCount days from Date.
  bool EqualDate(const RDate& Date, int32_t DayCount) const;
  void ReflectCustDate(const RDate& CustDate);

protected:
  void AssignData(TDataItem* Source) override;
  void ReadText(const std::string& S) override;

private:
  void Wire(TDateParts* Parts);

  // Held in the set itself: every set has its start pattern. (The getter hands it out from a
  // const set, as it hands out the end pattern.)
  mutable TDateParts FStartDateParts;
  TOwned<TDateParts> FEndDateParts;
};

class TDateSetList : public TDataList, public TMadeInClassStore<TDateSetList> {
public:
  // The items are date sets, whatever class is passed.
  explicit TDateSetList(TDataItemClass DataItemClass);
  TDateSetList();

  TDateSet* Add(const std::string& S) override;
  // Reads the comma text of the sets. An empty entry, or a text that holds no entry at all, is
  // refused: there is no date it could stand for, and written back it would read as every day.
  void SetText(const std::string& S);
  void Assign(TDataList* Source) override;
  TDateSet* GetItem(int32_t Index) const;
  TDateSet* Items(int32_t Index) const { return GetItem(Index); }

  // Book defaults into the item's dates, position by position; positions beyond the own sets are
  // added as copies.
  void Merge(TDateSetList* Value);
  void DisMerge(TDateSetList* Value);
  // Merge (Value) would leave the dates as they are.
  bool MergeKeeps(const TDateSetList* Value) const;
  void RefrectCustDate(const RDate& CustDate);
  // Deletes the last set that is exactly Date or the run of DayCount days from it.
  void DeleteDate(const RDate& Date, int32_t DayCount);
  RDate GetMainDate() const;
  void SetMainDate(const RDate& Date);
  // Moves the first set to start on Date (a plain date) as a whole: the end of a range keeps its
  // distance to the start, a run of days its length; an open end (every day, or to the last
  // date) stays. False, changing nothing, when the end's distance cannot be told (a start or end
  // by rule, a start counted from the view) or the moved end would lie before the start or past
  // the last date.
  bool MoveMainDate(const RDate& Date);

  bool Condition() const { return FCondition; }
  void SetCondition(bool Value);
  int32_t ShiftDays() const { return FShiftDays; }
  void SetShiftDays(int32_t Value);
  int32_t ShiftRepeat() const { return FShiftRepeat; }
  void SetShiftRepeat(int32_t Value);
  int32_t Style() const { return FStyle; }
  void SetStyle(int32_t Value) { FStyle = Value; }

private:
  template <class T>
  void SetListValue(T& Field, T Value);

  // For a condition list: whether the date must (true) or must not match the list.
  bool FCondition = true;
  // For a condition list: days to move a date; 2147483647 and -2147483647 move it day by day.
  int32_t FShiftDays = 0;
  int32_t FShiftRepeat = 0;
  // For an advance-notice list: its style number.
  int32_t FStyle = 0;
};

// An item's condition lists; owns them.
class TDateSetListList : public TObject {
public:
  TDateSetListList() = default;
  ~TDateSetListList() override;

  // A new list read from S (when not empty) appended; its changes reach this list's listeners.
  TDateSetList* Add(const std::string& S);
  bool Equals(const TDateSetListList* Value) const;
  void Assign(const TDateSetListList* Value);
  void Clear();
  void DeleteDateSetList(int32_t Index);
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  TDateSetList* Items(int32_t Index) const;
  // Null deletes the list at Index; any other list takes the slot and the list that was there
  // goes back to the caller.
  void SetItems(int32_t Index, TDateSetList* List);
  void RefrectCustDate(const RDate& CustDate);

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

private:
  std::vector<TDateSetList*> FItems;
};
