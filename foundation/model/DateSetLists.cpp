#include "foundation/model/DateSetLists.h"

#include "platform/system/Classes.h"
#include "foundation/text/CommaTexts.h"
#include "platform/system/SysUtils.h"

namespace {

// A pattern without offset and step.
bool IsPlainPattern(const TDateParts* Parts) { return !Parts->GetIsIcmt() && !Parts->GetIsStep(); }

// A year or month that is a number, or the reference's; a day that is a number or the month's last.
bool IsCountableField(int32_t Field) { return Field >= 1 || Field == dcEvery; }
bool IsCountableDate(const RDate& Date) {
  return IsCountableField(Date.Year) && IsCountableField(Date.Month) &&
         ((Date.Day >= 1 && Date.Day <= dcMonthEnd) || Date.Day == dcLast);
}

// The date an end pattern stands for after the resolved start Start: its every-year and
// every-month fields are the start's, moved on a year or a month when that would end the range
// before it starts. NoDate when the month has no such day.
RDate EndDateAfter(const RDate& End, const RDate& Start) {
  RDate date = ResolveDate(End, Start, nullptr);
  if (date == NoDate || CompareDates(date, Start) >= 0) return date;
  if (End.Year == dcEvery && End.Month != dcEvery) return ResolveDate(End, IncDateEx(Start, 1, 0, 0), nullptr);
  if (End.Month == dcEvery) return ResolveDate(End, IncDateEx(Start, 0, 1, 0), nullptr);
  return date;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDateSet

TDateSet::TDateSet(TDataList* DataList) : TDataItem(DataList) {
  Wire(&FStartDateParts);
}

// A change of either pattern is a change of the whole set (Changed(-1)).
void TDateSet::Wire(TDateParts* Parts) { Parts->OnChange.SetOwner(this); }

std::string TDateSet::GetDisplayName() { return GetText(); }

std::string TDateSet::GetText() {
  std::string s = FStartDateParts.GetText();
  if (!FEndDateParts) return s;
  // A range is every day of it anyway: a start's day step of 1 goes without its "^".
  if (FStartDateParts.Step() == RDate{0, 0, 1} && !s.empty() && s.back() == '^') s.pop_back();
  return s + "~" + FEndDateParts->GetText();
}

bool TDateSet::Equals(TDataItem* Value) {
  const auto* other = dynamic_cast<const TDateSet*>(Value);
  return other && FStartDateParts.Equals(&other->FStartDateParts) &&
         EqualOrBothMissing(FEndDateParts.get(), other->FEndDateParts.get());
}

void TDateSet::Clear() {
  FStartDateParts.Clear();
  DestroyEndDateParts();
}

void TDateSet::SetStartDateParts(const TDateParts* Parts) {
  if (Parts) FStartDateParts.Assign(Parts);
}

void TDateSet::SetEndDateParts(const TDateParts* Parts) {
  if (Parts) CreateEndDateParts()->Assign(Parts);
}

TDateParts* TDateSet::GetDateParts(int32_t Index) const {
  if (Index == 0) return &FStartDateParts;
  if (Index == 1) return FEndDateParts.get();
  return nullptr;
}

void TDateSet::SetDateParts(int32_t Index, const TDateParts* Parts) {
  if (Index == 0) SetStartDateParts(Parts);
  if (Index == 1) SetEndDateParts(Parts);
}

TDateParts* TDateSet::CreateEndDateParts() {
  if (FEndDateParts) return FEndDateParts.get();
  FEndDateParts.reset(New<TDateParts>());
  FEndDateParts->SetIsEnd(true);
  const RDate start = FStartDateParts.Date();
  FEndDateParts->SetDate(IsPlainDate(start) ? start : EveryDate);
  Wire(FEndDateParts.get());
  return FEndDateParts.get();
}

void TDateSet::DestroyEndDateParts() { FEndDateParts.reset(); }

void TDateSet::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  const auto* other = dynamic_cast<const TDateSet*>(Source);
  if (!other) return;
  FStartDateParts.Assign(&other->FStartDateParts);
  if (other->FEndDateParts) CreateEndDateParts()->Assign(other->FEndDateParts.get());
  else DestroyEndDateParts();
}

void TDateSet::Merge(const TDateSet* Value) {
  if (!Value) return;
  FStartDateParts.Merge(&Value->FStartDateParts);
  if (!Value->FEndDateParts) return;
  if (FEndDateParts) FEndDateParts->Merge(Value->FEndDateParts.get());
  else CreateEndDateParts()->Assign(Value->FEndDateParts.get());
}

bool TDateSet::MergeKeeps(const TDateSet* Value) const {
  if (!Value) return true;
  if (!FStartDateParts.MergeKeeps(&Value->FStartDateParts)) return false;
  // An end of the defaults is taken whole where the set has none.
  return !Value->FEndDateParts || (FEndDateParts && FEndDateParts->MergeKeeps(Value->FEndDateParts.get()));
}

void TDateSet::DisMerge(const TDateSet* Value) {
  if (!Value) return;
  FStartDateParts.DisMerge(&Value->FStartDateParts);
  if (!FEndDateParts || !Value->FEndDateParts) return;
  if (FEndDateParts->Equals(Value->FEndDateParts.get())) DestroyEndDateParts();
  else FEndDateParts->DisMerge(Value->FEndDateParts.get());
}

bool TDateSet::EqualDate(const RDate& Date, int32_t DayCount) const {
  if (!(FStartDateParts.Date() == Date) || !IsPlainPattern(&FStartDateParts)) return false;
  if (!FEndDateParts) return DayCount == 1;
  if (DayCount <= 1 || !IsPlainPattern(FEndDateParts.get())) return false;
  RDate end = FEndDateParts->Date();
  if (FEndDateParts->IsRelative()) return end == RDate{0, 0, DayCount - 1};
  if (end.Year == dcEvery) end.Year = FStartDateParts.Date().Year;
  if (end.Month == dcEvery) end.Month = FStartDateParts.Date().Month;
  return end == IncDateEx(Date, 0, 0, DayCount - 1);
}

void TDateSet::ReflectCustDate(const RDate& CustDate) {
  FStartDateParts.ReflectCustDate(CustDate);
  if (FEndDateParts) FEndDateParts->ReflectCustDate(CustDate);
}

void TDateSet::ReadText(const std::string& S) {
  Clear();
  if (S.empty()) return;
  const size_t tilde = S.find('~');
  const bool ranged = tilde != std::string::npos;
  std::string start = ranged ? S.substr(0, tilde) : S;
  std::string end = ranged ? S.substr(tilde + 1) : std::string();
  if (ranged && start.empty()) start = "0";
  if (ranged && end.empty()) end = "0";
  WithPositionPrefix(this, ranged ? "開始" : "", [&] { FStartDateParts.SetText(start); });
  if (ranged) WithPositionPrefix(this, "終了", [&] { CreateEndDateParts()->SetText(end); });
  // A start's day step of 1 says nothing a range does not say: it is read as no step, as the
  // written range (without the "^") reads back.
  if (ranged && FStartDateParts.Step() == RDate{0, 0, 1}) FStartDateParts.SetStep(NoDate);
}

// ---------------------------------------------------------------------------------------------
// TDateSetList

TDateSetList::TDateSetList(TDataItemClass /*DataItemClass*/) : TDataList(TDataItemClass::Of<TDateSet>()) {}

TDateSetList::TDateSetList() : TDateSetList(TDataItemClass::Of<TDateSet>()) {}

TDateSet* TDateSetList::Add(const std::string& S) { return static_cast<TDateSet*>(TDataList::Add(S)); }

void TDateSetList::SetText(const std::string& S) {
  // Before the entries are cut apart: the comma text takes control bytes for separators.
  CheckDateTextBytes(S);
  // One entry into a list of one set, as every item reads its dates: the set reads it in place
  // instead of a new one. Nothing else differs: with one set there is no position to name.
  if (GetCount() == 1 && IsSingleCommaEntry(S)) {
    BeginSeting();
    try {
      GetItem(0)->SetText(S);
    } catch (...) {
      EndSeting();
      throw;
    }
    EndSeting();
    return;
  }
  if (!S.empty()) {
    const std::vector<std::string> entries = CommaEntries(S);
    if (entries.empty()) throw EConvertError("日付 \"" + S + "\" が間違っています。");
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].empty())
        throw EConvertError((entries.size() > 1 ? IntToStr(static_cast<int64_t>(i) + 1) + "番目の" : std::string()) +
                            "日付 \"\" が間違っています。");
  }
  TDataList::SetText(S);
}

TDateSet* TDateSetList::GetItem(int32_t Index) const { return static_cast<TDateSet*>(TDataList::GetItem(Index)); }

void TDateSetList::Assign(TDataList* Source) {
  TDataList::Assign(Source);
  const auto* other = dynamic_cast<const TDateSetList*>(Source);
  if (!other) return;
  FCondition = other->FCondition;
  FShiftDays = other->FShiftDays;
  FShiftRepeat = other->FShiftRepeat;
  FStyle = other->FStyle;
}

void TDateSetList::Merge(TDateSetList* Value) {
  if (!Value) return;
  for (int32_t i = 0; i < Value->GetCount(); ++i) {
    if (i < GetCount()) GetItem(i)->Merge(Value->GetItem(i));
    else Add(std::string())->Assign(Value->GetItem(i));
  }
}

bool TDateSetList::MergeKeeps(const TDateSetList* Value) const {
  if (!Value) return true;
  if (Value->GetCount() > GetCount()) return false;
  for (int32_t i = 0; i < Value->GetCount(); ++i)
    if (!GetItem(i)->MergeKeeps(Value->GetItem(i))) return false;
  return true;
}

void TDateSetList::DisMerge(TDateSetList* Value) {
  if (!Value) return;
  for (int32_t i = 0; i < Value->GetCount() && i < GetCount(); ++i) GetItem(i)->DisMerge(Value->GetItem(i));
}

void TDateSetList::RefrectCustDate(const RDate& CustDate) {
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->ReflectCustDate(CustDate);
}

void TDateSetList::DeleteDate(const RDate& Date, int32_t DayCount) {
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (GetItem(i)->EqualDate(Date, DayCount)) {
      Delete(i);
      return;
    }
  }
}

RDate TDateSetList::GetMainDate() const { return GetCount() == 0 ? NoDate : GetItem(0)->StartDateParts()->Date(); }

void TDateSetList::SetMainDate(const RDate& Date) {
  if (GetCount() == 0) Add(std::string());
  GetItem(0)->StartDateParts()->SetDate(Date);
}

bool TDateSetList::MoveMainDate(const RDate& Date) {
  TDateSet* first = GetItem(0);
  TDateParts* start = first ? first->StartDateParts() : nullptr;
  TDateParts* end = first ? first->EndDateParts() : nullptr;
  // A relative end counts from the start wherever it is; an open end has no distance to keep.
  const bool endFollows = !end || end->IsRelative() || end->Date() == EveryDate || end->Date().Year == dcLast;
  RDate newEnd = NoDate;
  if (!endFollows) {
    const RDate from = start->Date();
    if (start->IsRelative() || !IsCountableDate(from) || !IsCountableDate(end->Date())) return false;
    // The every-year and every-month fields of the start are taken from the day it moves to.
    const RDate oldStart = ResolveDate(from, Date, nullptr);
    if (oldStart == NoDate) return false;
    const RDate oldEnd = EndDateAfter(end->Date(), oldStart);
    if (oldEnd == NoDate || CompareDates(oldEnd, oldStart) < 0) return false;
    newEnd = IncDateEx(Date, 0, 0, DateToMJD(oldEnd) - DateToMJD(oldStart));
    if (CompareDates(newEnd, LastShownDate) > 0) return false;
  }
  // A start counted from the view becomes the day itself.
  if (start && start->IsRelative()) start->SetIsRelative(false);
  SetMainDate(Date);
  if (newEnd != NoDate) end->SetDate(newEnd);
  return true;
}

template <class T>
void TDateSetList::SetListValue(T& Field, T Value) {
  if (Field == Value) return;
  ItemChanging(nullptr);
  Field = Value;
  ItemChanged(nullptr);
}

void TDateSetList::SetCondition(bool Value) { SetListValue(FCondition, Value); }

void TDateSetList::SetShiftDays(int32_t Value) { SetListValue(FShiftDays, Value); }

void TDateSetList::SetShiftRepeat(int32_t Value) { SetListValue(FShiftRepeat, Value); }

// ---------------------------------------------------------------------------------------------
// TDateSetListList

TDateSetListList::~TDateSetListList() { Clear(); }

TDateSetList* TDateSetListList::Add(const std::string& S) {
  if (OnChanging) OnChanging(nullptr);
  TOwned<TDateSetList> list = MakeOwned<TDateSetList>();
  if (OnChanging || OnChange) {
    list->Events().OnChanging = OnChanging;
    list->Events().OnChange = OnChange;
  }
  if (!S.empty()) list->SetText(S);
  FItems.push_back(list.release());
  if (OnChange) OnChange(FItems.back());
  return FItems.back();
}

bool TDateSetListList::Equals(const TDateSetListList* Value) const {
  if (!Value || Value->Count() != Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!FItems[static_cast<size_t>(i)]->Equals(Value->Items(i))) return false;
  return true;
}

void TDateSetListList::Assign(const TDateSetListList* Value) {
  Clear();
  if (!Value) return;
  for (TDateSetList* list : Value->FItems) Add(std::string())->Assign(list);
}

void TDateSetListList::Clear() {
  while (!FItems.empty()) {
    TDateSetList* list = FItems.back();
    FItems.pop_back();
    list->Free();
  }
}

void TDateSetListList::DeleteDateSetList(int32_t Index) {
  if (Index < 0 || Index >= Count()) return;
  TDateSetList* list = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  list->Free();
}

TDateSetList* TDateSetListList::Items(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)] : nullptr;
}

void TDateSetListList::SetItems(int32_t Index, TDateSetList* List) {
  if (Index < 0 || Index >= Count()) return;
  if (!List) DeleteDateSetList(Index);
  else FItems[static_cast<size_t>(Index)] = List;
}

void TDateSetListList::RefrectCustDate(const RDate& CustDate) {
  for (TDateSetList* list : FItems) list->RefrectCustDate(CustDate);
}
