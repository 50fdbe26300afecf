#include "ScheduleOccurrences.h"

#include "DateStrs.h"
#include "Strs.h"
#include "SysUtils.h"
#include "TimeStrs.h"

namespace {

void CopyRange(TOwned<TDateRange>& Own, const TDateRange* Range) {
  if (!Range) {
    Own.reset();
    return;
  }
  if (Range == Own.get()) return;
  if (!Own) Own.reset(New<TDateRange>());
  Own->Assign(Range);
}

const RDate& EarlierDate(const RDate& A, const RDate& B) { return CompareDates(A, B) <= 0 ? A : B; }
const RDate& LaterDate(const RDate& A, const RDate& B) { return CompareDates(A, B) <= 0 ? B : A; }

// A time field of the comma-text form: "hh:mm" and "00"; empty without a time.
std::string FieldTime(const RTime& Time) {
  return IsNoTime(Time) ? std::string() : TimeToStrStyle(Time, 1) + "00";
}

std::string BoolText(bool Value) { return Value ? "True" : "False"; }

// 1, 0 or -1 as only A, neither or both, or only B holds: the one that holds goes first.
int FirstWhen(bool A, bool B) { return static_cast<int>(B) - static_cast<int>(A); }

int Sign(int64_t Value) { return Value < 0 ? -1 : Value > 0 ? 1 : 0; }

bool HasEndTime(const TSchedulePiece* Piece) {
  return Piece->TimeSet() && Piece->TimeSet()->EndTimeParts() != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TSchedulePiece

TSchedulePiece::TSchedulePiece(TDataList* DataList) : TFindDataItem(DataList) {}

TSchedulePieceList* TSchedulePiece::PieceList() const { return dynamic_cast<TSchedulePieceList*>(GetDataList()); }

void TSchedulePiece::AssignData(TDataItem* Source) {
  TFindDataItem::AssignData(Source);
  auto* src = dynamic_cast<TSchedulePiece*>(Source);
  if (!src || src == this) return;
  FDate = src->FDate;
  SetTimeSet(src->FTimeSet.get());
  SetOriginRange(src->FOriginRange.get());
  SetRunRange(src->FRunRange.get());
  SetNoticeRange(src->FNoticeRange.get());
  FNoticeTime = src->FNoticeTime;
  FYearSpan = src->FYearSpan;
  FTitle = src->FTitle;
  FItem = src->FItem;
  FDayNo = src->FDayNo;
  FDayCount = src->FDayCount;
  FIsSingle = src->FIsSingle;
  FFirstPiece = src->FFirstPiece;
  FNextPiece = src->FNextPiece;
  FIsHoliday = src->FIsHoliday;
}

std::string TSchedulePiece::GetDisplayName() { return DisplayText(true, false, -1); }

std::string TSchedulePiece::GetText() { return DatePartsToStr(FDate, "/", 0, 0, 0, -1) + " " + GetDisplayName(); }

std::string TSchedulePiece::DisplayText(bool WithTime, bool WithDayNo, int32_t TimeStyle) {
  std::string s = FTitle;
  if (WithTime && FTimeSet) {
    const std::string time = FTimeSet->DisplayNameStyle(TimeStyle);
    s = FItem && FItem->IsTimeTailOfData() ? s + " " + time : time + " " + s;
  }
  if (!FIsSingle && !FIsNotice && WithDayNo) s += "（" + IntToStr(DayNo()) + "日目）";
  return s;
}

std::string TSchedulePiece::RunText() {
  if (FIsSingle || FIsNotice || !FRunRange) return std::string();
  const RDate& start = FRunRange->StartDate;
  const RDate& end = FRunRange->EndDate;
  return GetDisplayName() + "\r\n" + DateToStrStyle(start, 0) + " から " + DateToStrStyle(end, 0) + " までの " +
         PeriodToStr(start, end, 1, 0) + "間\r\n" + IntToStr(DayNo()) + "日目";
}

void TSchedulePiece::SetTimeSet(TTimeSet* Value) {
  if (!Value) {
    FTimeSet.reset();
    return;
  }
  if (Value == FTimeSet.get()) return;
  if (!FTimeSet) FTimeSet.reset(New<TTimeSet>(nullptr));
  FTimeSet->Assign(Value);
}

void TSchedulePiece::SetStartTime(const RTime& Time) {
  if (FTimeSet) FTimeSet->StartTimeParts()->SetTime(Time);
}

void TSchedulePiece::SetEndTime(const RTime& Time) {
  if (!FTimeSet || !FTimeSet->EndTimeParts()) return;
  FTimeSet->EndTimeParts()->SetTime(Time);
  FTimeSet->EndTimeParts()->SetIsRelative(false);
}

void TSchedulePiece::SetOriginRange(const TDateRange* Range) { CopyRange(FOriginRange, Range); }

void TSchedulePiece::SetRunRange(const TDateRange* Range) { CopyRange(FRunRange, Range); }

void TSchedulePiece::SetNoticeRange(const TDateRange* Range) { CopyRange(FNoticeRange, Range); }

int32_t TSchedulePiece::DayNo() const {
  if (!FRunRange) return 1;
  // A run walked backwards still counts its days from the chronologically first one.
  if (CompareDates(FRunRange->StartDate, FRunRange->EndDate) < 0) return FDayNo;
  return FDayCount - FDayNo + 1;
}

bool TSchedulePiece::IsFirstDay() const {
  return FRunRange && FDate == EarlierDate(FRunRange->StartDate, FRunRange->EndDate);
}

bool TSchedulePiece::IsLastDay() const {
  return FRunRange && FDate == LaterDate(FRunRange->StartDate, FRunRange->EndDate);
}

int32_t TSchedulePiece::DayKind() const {
  if (FIsSingle) return 0;
  if (IsFirstDay()) return 1;
  if (IsLastDay()) return 3;
  return 2;
}

RTime TSchedulePiece::StartTime() const { return FTimeSet ? FTimeSet->StartTimeParts()->Time() : NoTime; }

RTime TSchedulePiece::EndTime() const {
  if (!FTimeSet || !FTimeSet->EndTimeParts()) return NoTime;
  const TTimeParts* end = FTimeSet->EndTimeParts();
  return end->IsRelative() ? AddTime(StartTime(), end->Time()) : end->Time();
}

TBitmap* TSchedulePiece::Icon() const { return FItem ? FItem->GetIcon() : nullptr; }

bool TSchedulePiece::HasOwnIcon() const { return Icon() != nullptr; }

TSchedulePiece* TSchedulePiece::LastPiece() {
  TSchedulePiece* piece = this;
  // A chain that comes back on itself ends where it would repeat.
  while (piece->FNextPiece && piece->FNextPiece != this) piece = piece->FNextPiece;
  return piece;
}

std::vector<TScheduleIcon> TSchedulePiece::Icons(TScheduleIcons Flags) const {
  std::vector<TScheduleIcon> icons;
  if (!FItem) return icons;
  const bool ownIcon = HasOwnIcon();
  const bool memo = !FItem->Memo().empty();
  const TStrings* attach = FItem->Attach();
  auto add = [&](TScheduleIcon Icon, bool Condition) {
    if (Condition && Flags.Contains(Icon)) icons.push_back(Icon);
  };
  add(siTodo, FItem->Todo() && !FItem->GetChecked());
  add(siChecked, FItem->GetChecked() && !FIsNotice);
  add(siOriginal, ownIcon);
  const int32_t rank = FItem->Rank();
  if (rank >= 0 && rank <= 3) add(static_cast<TScheduleIcon>(siRankA + rank), !FIsNotice);
  add(siMemo, memo && !ownIcon && !FIsNotice);
  add(siAttach, attach && (memo || !ownIcon || attach->GetCount() >= 2) && !FIsNotice);
  add(siAlarm, FTimeSet && FTimeSet->Alarm());
  return icons;
}

TColor TSchedulePiece::BlockColor() const {
  if (!FItem) return BlockColors[Random(8)];
  const std::string& caption = FItem->Caption();
  // An empty caption has no first byte: it counts as 0, so every such item takes the first colour.
  const size_t code = caption.empty() ? 0 : static_cast<unsigned char>(caption[0]);
  return BlockColors[(caption.size() + code) % BlockColors.size()];
}

std::string TSchedulePiece::GetFieldText(int32_t FieldNo) {
  if (FFirstPiece && FFirstPiece != this) return "@@@";
  if (const TSchedulePieceList* list = PieceList()) {
    if (FieldNo >= 0 && FieldNo < static_cast<int32_t>(list->FFieldOrder.size())) FieldNo = list->FFieldOrder[FieldNo];
  }
  switch (FieldNo) {
    case 0: return DateToStrStyle(FIsNotice && FNoticeRange ? FNoticeRange->StartDate : FDate, -2);
    case 1: return DateToStrStyle(FIsNotice && FNoticeRange ? FNoticeRange->EndDate : LastPiece()->FDate, -2);
    case 2: return FieldTime(FIsNotice ? FNoticeTime : StartTime());
    case 3:
      return !FIsNotice && HasEndTime(this) ? FieldTime(FTimeSet->EndTimeParts()->Time()) : std::string();
    case 4: return BoolText(FTimeSet != nullptr);
    case 5: return BoolText(FIsNotice);
    case 6: return FIsNotice ? DateToStrStyle(FDate, -2) : std::string();
    case 7: return FIsNotice ? FieldTime(StartTime()) : std::string();
    case 8: return DisplayText(false, false, -1);
    case 9: return FItem ? ReplaceLineBreaks(FItem->Memo(), "") : std::string();
    case 10: return FItem ? FItem->FileTitle() : std::string();
    default: return "@@@";
  }
}

bool TSchedulePiece::PassesFilters(const TSchedulePieceList& List) const {
  if (FIsSingle ? List.FShowSingle : IsFirstDay() ? List.FShowFirstDay : List.FShowOtherDays) return true;
  if (FItem) {
    const bool ranks[4] = {List.FShowRankA, List.FShowRankB, List.FShowRankC, List.FShowRankD};
    const int32_t rank = FItem->Rank();
    if (rank >= 0 && rank <= 3 && ranks[rank]) return true;
    if (FItem->Todo() && List.FShowTodo) return true;
  }
  if (FIsNotice && List.FShowNotice) return true;
  return IsPHoliday() && List.FShowPHoliday;
}

bool TSchedulePiece::Finded(const std::string& S) {
  const TSchedulePieceList* list = PieceList();
  if (list && !PassesFilters(*list)) return false;
  if (S != "@@@" && PosText(S, FTitle) == 0 && !(FItem && PosText(S, FItem->Memo()) > 0)) return false;
  if (!list) return true;
  const RDate& d = list->FFilterDate;
  switch (list->FFilterDateMode) {
    case 1: return FDate.Year == d.Year && FDate.Month == d.Month;
    case 2: return FDate == d;
    default: return FDate.Year == d.Year;
  }
}

// ---------------------------------------------------------------------------------------------
// Piece order

int PieceCompare(TDataItem* Item1, TDataItem* Item2) {
  auto* a = dynamic_cast<TSchedulePiece*>(Item1);
  auto* b = dynamic_cast<TSchedulePiece*>(Item2);
  if (!a || !b || a == b) return 0;
  const bool items = a->FItem && b->FItem;
  int r = 0;
  if (items && (r = FirstWhen(a->FItem->Editing(), b->FItem->Editing()))) return r;
  auto holiday = [](const TSchedulePiece* P) { return P->FAlmanacKind == 7 || P->FAlmanacKind == 8; };
  if ((r = FirstWhen(holiday(a), holiday(b)))) return r;
  auto late = [](const TSchedulePiece* P) { return P->FAlmanacKind >= 9; };
  if ((r = -FirstWhen(late(a), late(b)))) return r;
  if (items && (r = Sign(a->FItem->Rank() - b->FItem->Rank()))) return r;
  if ((r = -FirstWhen(a->FIsNotice, b->FIsNotice))) return r;
  const bool notices = a->FIsNotice && b->FIsNotice;
  if (items) {
    r = -FirstWhen(a->FItem->Todo(), b->FItem->Todo());
    if (notices) r = -r;
    if (r) return r;
    if (a->FItem->Todo() && b->FItem->Todo() && (r = -FirstWhen(a->FItem->GetChecked(), b->FItem->GetChecked())))
      return r;
  }
  if (notices) {
    if ((r = -FirstWhen(a->NoticeRange(), b->NoticeRange()))) return r;
    if (a->NoticeRange() && (r = CompareDates(a->NoticeRange()->StartDate, b->NoticeRange()->StartDate))) return r;
  }
  if ((r = -FirstWhen(a->TimeSet(), b->TimeSet()))) return r;
  if (a->TimeSet()) {
    if ((r = CompareTimes(a->StartTime(), b->StartTime()))) return r;
    if ((r = -FirstWhen(HasEndTime(a), HasEndTime(b)))) return r;
  }
  if (items) {
    if ((r = Sign(static_cast<int64_t>(a->FItem->GetFileNo()) - b->FItem->GetFileNo()))) return r;
    if ((r = Sign(static_cast<int64_t>(a->ItemPosition()) - b->ItemPosition()))) return r;
  }
  // Inside a sort the positions are in motion; the stable sort keeps the old order instead.
  const auto* list = dynamic_cast<const TSchedulePieceList*>(a->GetDataList());
  if (list && list->FSorting) return 0;
  return Sign(static_cast<int64_t>(a->ListPosition()) - b->ListPosition());
}

namespace {

// Item's position in List: Known when it still holds there, else found by a search into Known.
int32_t CheckedPosition(const TDataItem* Item, const TDataList* List, int32_t& Known) {
  if (!List) return -1;
  if (Known < 0 || Known >= List->GetCount() || List->GetItem(Known) != Item) Known = Item->GetIndex();
  return Known;
}

}  // namespace

int32_t TSchedulePiece::ListPosition() const { return CheckedPosition(this, GetDataList(), FListPosition); }

int32_t TSchedulePiece::ItemPosition() const {
  return FItem ? CheckedPosition(FItem, FItem->GetDataList(), FItemPosition) : -1;
}

// ---------------------------------------------------------------------------------------------
// TSchedulePieceList

TSchedulePieceList::TSchedulePieceList() : TFindDataList(TDataItemClass::Of<TSchedulePiece>()) {
  CompareDataItem = PieceCompare;
}

TSchedulePiece* TSchedulePieceList::Add(const std::string& S) {
  return dynamic_cast<TSchedulePiece*>(TFindDataList::Add(S));
}

TSchedulePiece* TSchedulePieceList::Insert(int32_t Index, const std::string& S) {
  return dynamic_cast<TSchedulePiece*>(TFindDataList::Insert(Index, S));
}

TSchedulePiece* TSchedulePieceList::GetItem(int32_t Index) const {
  return dynamic_cast<TSchedulePiece*>(TDataList::GetItem(Index));
}

void TSchedulePieceList::Sort() {
  FSorting = true;
  try {
    TFindDataList::Sort();
  } catch (...) {
    FSorting = false;
    throw;
  }
  FSorting = false;
}

TSchedulePiece* TSchedulePieceList::FindAlarm(const RTime& Now, const RTime& LastTime) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    TSchedulePiece* piece = GetItem(i);
    if (!piece || !IsToday(piece->FDate)) continue;
    const TTimeSet* time = piece->TimeSet();
    if (!time || !(time->Alarm() || time->Attach())) continue;
    if (!(piece->StartTime() == Now)) continue;
    if (IsNoTime(LastTime) || CompareTimes(Now, LastTime) > 0) return piece;
  }
  return nullptr;
}
