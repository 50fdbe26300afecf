// Time patterns (a time of day or a signed length, with placeholders), time sets (one pattern or
// a range start~end, with the alarm and open-attachment flags) and comma-separated lists of them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/BlockStores.h"
#include "platform/system/Classes.h"
#include "foundation/model/DataLists.h"
#include "foundation/model/DateParts.h"
#include "foundation/calendar/Times.h"

class TTimeParts : public TObject, public TMadeInClassStore<TTimeParts> {
public:
  TTimeParts();

  // 0:00, both flags off. No notification.
  void Clear();
  // Time, twelve-hour form and the relative flag all equal.
  bool Equals(const TTimeParts* Value) const;
  // Copies the time and both flags. No notification.
  void Assign(const TTimeParts* Value);
  // Fills the -1 fields from CustTime. No notification.
  void ReflectCustTime(const RTime& CustTime);

  const RTime& Time() const { return FTime; }
  void SetTime(const RTime& Value);
  bool IsAmPm() const { return FIsAmPm; }
  void SetIsAmPm(bool Value);
  bool IsRelative() const { return FIsRelative; }
  void SetIsRelative(bool Value);

  std::string GetText() const;
  // Raises EConvertError for an hour or minute that is neither a number nor "?"; a text without a
  // colon at its 2nd to 4th character gives 0:00.
  void SetText(const std::string& S);

  TPartsChange OnChange;

private:
  void DoChange();
  // The plain time most lines give, "13:00" (digits on both sides of one colon), read without
  // the general reading's word cutting; false, with nothing changed, for any other text.
  bool ReadPlainText(const std::string& S);

  // Hour and minute; -1 in a field is still to be set.
  RTime FTime;
  // Written in twelve-hour form with "am" or "pm".
  bool FIsAmPm = false;
  // A signed length to add to another time.
  bool FIsRelative = false;
};

class TTimeSet : public TDataItem, public TMadeInClassStore<TTimeSet> {
public:
  explicit TTimeSet(TDataList* DataList = nullptr);

  std::string GetDisplayName() override;
  std::string GetText() override;
  // Reads the text itself, without a batch around it; raises the pattern's errors with the side
  // and the position in a list of several sets in front.
  void SetText(const std::string& S) override;
  // Start, end, alarm and attachment flags all equal.
  bool Equals(TDataItem* Value) override;
  void Clear() override;

  TTimeParts* StartTimeParts() const { return &FStartTimeParts; }
  void SetStartTimeParts(const TTimeParts* Parts);
  // Null for a single time.
  TTimeParts* EndTimeParts() const { return FEndTimeParts.get(); }
  void SetEndTimeParts(const TTimeParts* Parts);
  // The end pattern, made when missing from the start's time and form without notifying.
  TTimeParts* CreateEndTimeParts();
  void DestroyEndTimeParts();
  bool Alarm() const { return FAlarm; }
  void SetAlarm(bool Value) { FAlarm = Value; }
  bool Attach() const { return FAttach; }
  void SetAttach(bool Value) { FAttach = Value; }

  void ReflectCustTime(const RTime& CustStartTime, const RTime& CustEndTime);
  // "9:00-10:30" in a style of TimeToStrStyle; a negative style takes each side's own form.
  std::string DisplayNameStyle(int32_t Style);
  // The display name with the flags: "（アラーム／関連ファイル起動）".
  std::string DisplayNameWith();
  // Length of the range: 0:00 without an end.
  RTime TimeRange() const;
  // Moves the start to NewTime and keeps the length.
  void DragTime(const RTime& NewTime);

protected:
  void AssignData(TDataItem* Source) override;

private:
  void Wire(TTimeParts* Parts);

  // The flags first, in the room the data item leaves at its end (sets are made by the million).
  // The alarm sounds at the start ("a").
  bool FAlarm = false;
  // The item's related files are opened at the start ("x").
  bool FAttach = false;
  // Held in the set itself: every set has its start pattern.
  mutable TTimeParts FStartTimeParts;
  TOwned<TTimeParts> FEndTimeParts;
};

class TTimeSetList : public TDataList, public TMadeInClassStore<TTimeSetList> {
public:
  // The items are time sets, whatever class is passed.
  explicit TTimeSetList(TDataItemClass DataItemClass);
  TTimeSetList();

  TTimeSet* Add(const std::string& S) override;
  void SetText(const std::string& S) override;
  TTimeSet* GetItem(int32_t Index) const;
  TTimeSet* Items(int32_t Index) const { return GetItem(Index); }

  // The start time of the first set; NoTime for an empty list.
  RTime GetMainTime() const;
  void SetMainTime(const RTime& Time);
  void ReflectCustTime(const RTime& CustStartTime, const RTime& CustEndTime);

  // For an advance-notice list: its style number.
  int32_t Style() const { return FStyle; }
  void SetStyle(int32_t Value) { FStyle = Value; }

private:
  int32_t FStyle = 0;
};
