/*
 * Reads, writes, compares and displays times of day and ranges as short texts such as
 * "ax9:00~10:30". A list text becomes sets; a set takes off its flag letters, splits at "~" and
 * hands each side to a pattern, which throws EConvertError when an hour or minute is neither a
 * number nor "?". Both patterns of a set report to it through OnChange, raised by their setters
 * and by reading a non-empty text, but not by Clear, Assign or ReflectCustTime. In a pattern that
 * is not relative, -1 stands for "?" until ReflectCustTime fills it in.
 */
#include "foundation/model/TimeSetLists.h"

#include "foundation/text/CommaTexts.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

// An hour or a minute: "?" is -1, anything else must be an integer.
bool ReadTimeField(const std::string& Text, int32_t& Value) {
  // The comma expression stores -1 and then returns true, so "?" counts as read.
  if (Text == "?") return Value = -1, true;
  return TryStrToInt(Text, Value);
}

// Removes the first occurrence of Word; false when there is none.
bool CutWord(std::string& Text, const std::string& Word) {
  const size_t pos = Text.find(Word);
  if (pos == std::string::npos) return false;
  Text.erase(pos, Word.size());
  return true;
}

// The style a negative style stands for: the pattern's own form.
int32_t OwnStyle(int32_t Style, const TTimeParts* Parts) { return Style >= 0 ? Style : (Parts->IsAmPm() ? 2 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TTimeParts

TTimeParts::TTimeParts() { Clear(); }

void TTimeParts::Clear() {
  FTime = ZeroTime;
  FIsAmPm = false;
  FIsRelative = false;
}

bool TTimeParts::Equals(const TTimeParts* Value) const {
  return Value && CompareTimes(FTime, Value->FTime) == 0 && FIsAmPm == Value->FIsAmPm &&
         FIsRelative == Value->FIsRelative;
}

void TTimeParts::Assign(const TTimeParts* Value) {
  if (!Value) return;
  FTime = Value->FTime;
  FIsAmPm = Value->FIsAmPm;
  FIsRelative = Value->FIsRelative;
}

void TTimeParts::ReflectCustTime(const RTime& CustTime) {
  // The fields are filled independently: "?:30" with 9:15 becomes 9:30.
  if (FTime.Hour == -1) FTime.Hour = CustTime.Hour;
  if (FTime.Min == -1) FTime.Min = CustTime.Min;
}

void TTimeParts::SetTime(const RTime& Value) {
  // An equal time returns before DoChange, so a listener hears only of real changes.
  if (IsSameTime(Value, FTime)) return;
  FTime = Value;
  DoChange();
}

void TTimeParts::SetIsAmPm(bool Value) {
  if (Value == FIsAmPm) return;
  FIsAmPm = Value;
  DoChange();
}

void TTimeParts::SetIsRelative(bool Value) {
  if (Value == FIsRelative) return;
  FIsRelative = Value;
  DoChange();
}

void TTimeParts::DoChange() {
  if (OnChange) OnChange(this);
}

std::string TTimeParts::GetText() const {
  // The relative form returns first, so -1 is written here as a length and not as "?".
  if (FIsRelative) return Signed(FTime.Hour) + ":" + Signed(FTime.Min);
  std::string s;
  // In twelve-hour form 13 is written as "1" and both 0 and 12 as "0"; the suffix tells those two
  // apart, so noon is "0:00pm".
  if (FTime.Hour == -1) s = "?";
  else s = FIsAmPm ? IntToStr(FTime.Hour % 12) : TwoDigits(FTime.Hour);
  s += ":";
  s += FTime.Min == -1 ? std::string("?") : TwoDigits(FTime.Min);
  if (FIsAmPm) s += FTime.Hour < 12 ? "am" : "pm";
  return s;
}

bool TTimeParts::ReadPlainText(const std::string& S) {
  size_t pos = 0;
  int32_t hour = 0, min = 0;
  // The end test must come before S[pos++], which also steps over the colon. The locals hold the
  // numbers until both sides are read, so a failure leaves the pattern untouched.
  if (!ReadDigitRun(S, pos, 3, hour) || pos == S.size() || S[pos++] != ':') return false;
  if (!ReadDigitRun(S, pos, 9, min) || pos != S.size()) return false;
  Clear();
  FTime = RTime{hour, min};
  return true;
}

void TTimeParts::SetText(const std::string& S) {
  if (ReadPlainText(S)) {
    DoChange();
    return;
  }
  // The old pattern is gone from here on: an error thrown below leaves a cleared or half-read one
  // and notifies nobody.
  Clear();
  if (S.empty()) return;
  std::string text = LowerCase(S);
  FIsRelative = text[0] == '+' || text[0] == '-';
  // The words are cut before the colon is looked up, so "pm1:30" and "1:30pm" both leave "1:30"
  // for the steps below.
  if (CutWord(text, "am")) FIsAmPm = true;
  const bool afternoon = CutWord(text, "pm");
  if (afternoon) FIsAmPm = true;
  const size_t colon = text.find(':');
  // npos is larger than 3, so a text without a colon fails this test too and keeps 0:00.
  if (colon >= 1 && colon <= 3) {
    const std::string hourText = text.substr(0, colon);
    std::string minText = text.substr(colon + 1);
    // Whatever follows a second colon is dropped: "9:30:15" gives minute 30.
    minText = minText.substr(0, minText.find(':'));
    // With "am" or "pm" the hour is one of the day's (up to 12 with "pm"): any other could not be
    // written back in the twelve-hour form with the same meaning.
    const bool hourOk = ReadTimeField(hourText, FTime.Hour) &&
                        (!FIsAmPm || FTime.Hour == -1 || (FTime.Hour >= 0 && FTime.Hour <= (afternoon ? 12 : 23)));
    if (!hourOk) throw EConvertError("時の部分 \"" + hourText + "\" が間違っています。");
    // "1:30pm" becomes 13:30, while "12:30pm" reaches hour 24 and wraps to 0:30. A "?" hour must
    // stay -1, since adding 12 would turn it into 11.
    if (afternoon && FTime.Hour != -1) {
      FTime.Hour += 12;
      if (FTime.Hour == 24) FTime.Hour = 0;
    }
    if (!ReadTimeField(minText, FTime.Min)) throw EConvertError("分の部分 \"" + minText + "\" が間違っています。");
  }
  DoChange();
}

// ---------------------------------------------------------------------------------------------
// TTimeSet

TTimeSet::TTimeSet(TDataList* DataList) : TDataItem(DataList) {
  Wire(&FStartTimeParts);
}

void TTimeSet::Wire(TTimeParts* Parts) { Parts->OnChange.SetOwner(this); }

std::string TTimeSet::GetDisplayName() { return DisplayNameStyle(-1); }

std::string TTimeSet::GetText() {
  // The letters are written in the order in which SetText takes them off, "a" before "x".
  std::string s = std::string(FAlarm ? "a" : "") + (FAttach ? "x" : "") + FStartTimeParts.GetText();
  if (FEndTimeParts) s += "~" + FEndTimeParts->GetText();
  return s;
}

bool TTimeSet::Equals(TDataItem* Value) {
  const auto* other = dynamic_cast<const TTimeSet*>(Value);
  return other && FAlarm == other->FAlarm && FAttach == other->FAttach &&
         FStartTimeParts.Equals(&other->FStartTimeParts) &&
         EqualOrBothMissing(FEndTimeParts.get(), other->FEndTimeParts.get());
}

void TTimeSet::Clear() {
  FStartTimeParts.Clear();
  DestroyEndTimeParts();
  FAlarm = false;
  FAttach = false;
}

void TTimeSet::SetStartTimeParts(const TTimeParts* Parts) {
  if (Parts) FStartTimeParts.Assign(Parts);
}

void TTimeSet::SetEndTimeParts(const TTimeParts* Parts) {
  // Null removes the end. Otherwise the values are copied into the set's own pattern, and Parts
  // stays with the caller.
  if (!Parts) DestroyEndTimeParts();
  else CreateEndTimeParts()->Assign(Parts);
}

TTimeParts* TTimeSet::CreateEndTimeParts() {
  if (FEndTimeParts) return FEndTimeParts.get();
  FEndTimeParts.reset(New<TTimeParts>());
  FEndTimeParts->SetTime(FStartTimeParts.Time());
  FEndTimeParts->SetIsAmPm(FStartTimeParts.IsAmPm());
  // Wired last, so that the two setters above, which call DoChange, do not report the starting
  // values as a change.
  Wire(FEndTimeParts.get());
  return FEndTimeParts.get();
}

void TTimeSet::DestroyEndTimeParts() { FEndTimeParts.reset(); }

void TTimeSet::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  const auto* other = dynamic_cast<const TTimeSet*>(Source);
  if (!other) return;
  FStartTimeParts.Assign(&other->FStartTimeParts);
  SetEndTimeParts(other->FEndTimeParts.get());
  FAlarm = other->FAlarm;
  FAttach = other->FAttach;
}

void TTimeSet::SetText(const std::string& S) {
  Clear();
  if (S.empty()) return;
  std::string text = S;
  if (text[0] == 'a') {
    FAlarm = true;
    text.erase(0, 1);
  }
  if (!text.empty() && text[0] == 'x') {
    FAttach = true;
    text.erase(0, 1);
  }
  const size_t tilde = text.find('~');
  const std::string start = text.substr(0, tilde);
  // An empty end, as in "9:00~", is read as a single time.
  const std::string end = tilde == std::string::npos ? std::string() : text.substr(tilde + 1);
  // The side is named in an error only when there is an end, as a single time has no sides to tell
  // apart.
  WithPositionPrefix(this, end.empty() ? "" : "開始", [&] { FStartTimeParts.SetText(start); });
  if (!end.empty()) WithPositionPrefix(this, "終了", [&] { CreateEndTimeParts()->SetText(end); });
}

void TTimeSet::ReflectCustTime(const RTime& CustStartTime, const RTime& CustEndTime) {
  FStartTimeParts.ReflectCustTime(CustStartTime);
  if (!IsNoTime(CustEndTime)) CreateEndTimeParts()->ReflectCustTime(CustEndTime);
}

std::string TTimeSet::DisplayNameStyle(int32_t Style) {
  const RTime start = FStartTimeParts.Time();
  std::string s = TimeToStrStyle(start, OwnStyle(Style, &FStartTimeParts));
  if (!FEndTimeParts) return s;
  // A relative end is a length: start 9:00 with end "+1:30" is shown as 10:30.
  const RTime end = FEndTimeParts->IsRelative() ? AddTime(start, FEndTimeParts->Time()) : FEndTimeParts->Time();
  return s + "-" + TimeToStrStyle(end, OwnStyle(Style, FEndTimeParts.get()));
}

std::string TTimeSet::DisplayNameWith() {
  std::string remark;
  if (FAlarm) remark = "（アラーム";
  if (FAttach) remark += std::string(FAlarm ? "／" : "（") + "関連ファイル起動";
  if (!remark.empty()) remark += "）";
  return GetDisplayName() + remark;
}

RTime TTimeSet::TimeRange() const {
  if (!FEndTimeParts) return ZeroTime;
  if (FEndTimeParts->IsRelative()) return FEndTimeParts->Time();
  return TimeDiff(FStartTimeParts.Time(), FEndTimeParts->Time());
}

void TTimeSet::DragTime(const RTime& NewTime) {
  // Measured before the start moves, because TimeRange reads the start: 9:00~10:30 is 1:30 long,
  // so a drag to 13:00 ends at 14:30. A relative end is already the length and stays as it is.
  const RTime length = TimeRange();
  FStartTimeParts.SetTime(NewTime);
  if (FEndTimeParts && !FEndTimeParts->IsRelative()) FEndTimeParts->SetTime(AddTime(NewTime, length));
}

// ---------------------------------------------------------------------------------------------
// TTimeSetList

TTimeSetList::TTimeSetList(TDataItemClass /*DataItemClass*/) : TDataList(TDataItemClass::Of<TTimeSet>()) {}

TTimeSetList::TTimeSetList() : TTimeSetList(TDataItemClass::Of<TTimeSet>()) {}

// The cast relies on the constructor, which makes TTimeSet the item class whatever it is passed.
TTimeSet* TTimeSetList::Add(const std::string& S) { return static_cast<TTimeSet*>(TDataList::Add(S)); }

void TTimeSetList::SetText(const std::string& S) {
  // One entry into an empty list, as an item reads its times: the set is added as it is, without
  // the clearing and the split of the whole text that find nothing to do.
  if (GetCount() > 0 || !IsSingleCommaEntry(S)) {
    TDataList::SetText(S);
    return;
  }
  // EndSeting must follow also when Add throws on a bad time, so the error path calls it before
  // passing the error on.
  BeginSeting();
  try {
    Add(S);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

TTimeSet* TTimeSetList::GetItem(int32_t Index) const { return static_cast<TTimeSet*>(TDataList::GetItem(Index)); }

RTime TTimeSetList::GetMainTime() const { return GetCount() == 0 ? NoTime : GetItem(0)->StartTimeParts()->Time(); }

void TTimeSetList::SetMainTime(const RTime& Time) {
  // GetItem(0) needs a set, so an empty list gets one first.
  if (GetCount() == 0) Add(std::string());
  GetItem(0)->StartTimeParts()->SetTime(Time);
}

void TTimeSetList::ReflectCustTime(const RTime& CustStartTime, const RTime& CustEndTime) {
  // A CustEndTime other than NoTime also gives an end to each set that has none.
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->ReflectCustTime(CustStartTime, CustEndTime);
}
