#include "styleview/model/ScheduleOccurrences.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>

#include "foundation/calendar/DateStrs.h"
#include "platform/system/Prefetch.h"
#include "platform/system/SideBySide.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

const RDate& EarlierDate(const RDate& A, const RDate& B) { return CompareDates(A, B) <= 0 ? A : B; }
const RDate& LaterDate(const RDate& A, const RDate& B) { return CompareDates(A, B) <= 0 ? B : A; }

// A time field of the comma-text form: "hh:mm" and "00"; empty without a time.
std::string FieldTime(const RTime& Time) {
  return IsNoTime(Time) ? std::string() : TimeToStrStyle(Time, 1) + "00";
}

std::string BoolText(bool Value) { return Value ? "True" : "False"; }

// 1, 0 or -1 as only A, neither or both, or only B holds: the one that holds goes first.
int FirstWhen(bool A, bool B) { return static_cast<int>(B) - static_cast<int>(A); }

bool HasEndTime(const TSchedulePiece* Piece) {
  return Piece->TimeSet() && Piece->TimeSet()->EndTimeParts() != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPieceRange

namespace {

template <class T>
bool Fits(int32_t Value) {
  return Value >= std::numeric_limits<T>::min() && Value <= std::numeric_limits<T>::max();
}

bool FitsPacked(const RDate& Date) {
  return Fits<int16_t>(Date.Year) && Fits<int8_t>(Date.Month) && Fits<int8_t>(Date.Day);
}

}  // namespace

TPieceRange::TKind TPieceRange::Set(TKind Kind, const TDateRange* Range) {
  if (Range && Kind == rkHeap) {
    *FHeap = *Range;
    return rkHeap;
  }
  Free(Kind);
  if (!Range) return rkNone;
  if (FitsPacked(Range->StartDate) && FitsPacked(Range->EndDate)) {
    FPacked = RPacked{static_cast<int16_t>(Range->StartDate.Year), static_cast<int8_t>(Range->StartDate.Month),
                      static_cast<int8_t>(Range->StartDate.Day),  static_cast<int16_t>(Range->EndDate.Year),
                      static_cast<int8_t>(Range->EndDate.Month),  static_cast<int8_t>(Range->EndDate.Day)};
    return rkPacked;
  }
  FHeap = new TDateRange(*Range);
  return rkHeap;
}

void TPieceRange::Free(TKind Kind) {
  if (Kind == rkHeap) delete FHeap;
  FHeap = nullptr;
}

// ---------------------------------------------------------------------------------------------
// TSchedulePiece

TSchedulePiece::TSchedulePiece(TDataList* DataList) : TFindDataItem(DataList) {}

TSchedulePiece::~TSchedulePiece() {
  FOriginRange.Free(TPieceRange::TKind(FOriginKind));
  FRunRange.Free(TPieceRange::TKind(FRunKind));
  if (FNotice) FNotice->Range.Free(TPieceRange::TKind(FNoticeKind));
}

void TSchedulePiece::operator delete(TSchedulePiece* Piece, std::destroying_delete_t) {
  DeleteStoredOrHeap(Piece, Piece->FStored);
}

TSchedulePieceList* TSchedulePiece::PieceList() const { return dynamic_cast<TSchedulePieceList*>(GetDataList()); }

void TSchedulePiece::AssignData(TDataItem* Source) {
  TFindDataItem::AssignData(Source);
  auto* src = dynamic_cast<TSchedulePiece*>(Source);
  if (!src || src == this) return;
  FDate = src->FDate;
  FTimeSet = src->FTimeSet;
  const std::optional<TDateRange> origin = src->OriginRange();
  const std::optional<TDateRange> run = src->RunRange();
  const std::optional<TDateRange> notice = src->NoticeRange();
  SetOriginRange(origin ? &*origin : nullptr);
  SetRunRange(run ? &*run : nullptr);
  SetNoticeRange(notice ? &*notice : nullptr);
  SetNoticeTime(src->NoticeTime());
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
  const std::optional<TDateRange> run = RunRange();
  if (FIsSingle || FIsNotice || !run) return std::string();
  const RDate& start = run->StartDate;
  const RDate& end = run->EndDate;
  return GetDisplayName() + "\r\n" + DateToStrStyle(start, 0) + " から " + DateToStrStyle(end, 0) + " までの " +
         PeriodToStr(start, end, 1, 0) + "間\r\n" + IntToStr(DayNo()) + "日目";
}

TShared<TTimeSet> TSchedulePiece::SharedCopy(TTimeSet* Value) {
  TShared<TTimeSet> copy = TShared<TTimeSet>::Make(nullptr);
  copy.Get()->Assign(Value);
  return copy;
}

TTimeSet* TSchedulePiece::OwnTimeSet() {
  if (FTimeSet && FTimeSet.UseCount() > 1) FTimeSet = SharedCopy(FTimeSet.Get());
  return FTimeSet.Get();
}

void TSchedulePiece::SetTimeSet(TTimeSet* Value) {
  if (!Value) {
    FTimeSet.Reset();
    return;
  }
  if (Value == FTimeSet.Get()) return;
  if (!FTimeSet || FTimeSet.UseCount() > 1)
    FTimeSet = SharedCopy(Value);
  else
    FTimeSet->Assign(Value);
}

void TSchedulePiece::SetStartTime(const RTime& Time) {
  if (FTimeSet) OwnTimeSet()->StartTimeParts()->SetTime(Time);
}

void TSchedulePiece::SetEndTime(const RTime& Time) {
  if (!FTimeSet || !FTimeSet->EndTimeParts()) return;
  TTimeSet* own = OwnTimeSet();
  own->EndTimeParts()->SetTime(Time);
  own->EndTimeParts()->SetIsRelative(false);
}

void TSchedulePiece::SetOriginRange(const TDateRange* Range) {
  FOriginKind = FOriginRange.Set(TPieceRange::TKind(FOriginKind), Range);
}

void TSchedulePiece::SetRunRange(const TDateRange* Range) {
  FRunKind = FRunRange.Set(TPieceRange::TKind(FRunKind), Range);
}

TSchedulePiece::RNotice& TSchedulePiece::OwnNotice() {
  if (!FNotice) FNotice = std::make_unique<RNotice>();
  return *FNotice;
}

void TSchedulePiece::SetNoticeRange(const TDateRange* Range) {
  if (!Range && !FNotice) return;
  FNoticeKind = OwnNotice().Range.Set(TPieceRange::TKind(FNoticeKind), Range);
}

void TSchedulePiece::SetNoticeTime(const RTime& Value) {
  if (Value == NoTime && !FNotice) return;
  OwnNotice().Time = Value;
}

int32_t TSchedulePiece::DayNo() const {
  const std::optional<TDateRange> run = RunRange();
  if (!run) return 1;
  // A run walked backwards still counts its days from the chronologically first one.
  if (CompareDates(run->StartDate, run->EndDate) < 0) return FDayNo;
  return FDayCount - FDayNo + 1;
}

bool TSchedulePiece::IsFirstDay() const {
  const std::optional<TDateRange> run = RunRange();
  return run && FDate == EarlierDate(run->StartDate, run->EndDate);
}

bool TSchedulePiece::IsLastDay() const {
  const std::optional<TDateRange> run = RunRange();
  return run && FDate == LaterDate(run->StartDate, run->EndDate);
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

TScheduleIcons TSchedulePiece::IconSet(TScheduleIcons Flags) const {
  TScheduleIcons icons;
  if (!FItem) return icons;
  const bool ownIcon = HasOwnIcon();
  const bool memo = !FItem->Memo().empty();
  const TStrings* attach = FItem->Attach();
  auto add = [&](TScheduleIcon Icon, bool Condition) {
    if (Condition && Flags.Contains(Icon)) icons.Include(Icon);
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
    case 0: {
      const std::optional<TDateRange> notice = NoticeRange();
      return DateToStrStyle(FIsNotice && notice ? notice->StartDate : FDate, -2);
    }
    case 1: {
      const std::optional<TDateRange> notice = NoticeRange();
      return DateToStrStyle(FIsNotice && notice ? notice->EndDate : LastPiece()->FDate, -2);
    }
    case 2: return FieldTime(FIsNotice ? NoticeTime() : StartTime());
    case 3:
      return !FIsNotice && HasEndTime(this) ? FieldTime(FTimeSet->EndTimeParts()->Time()) : std::string();
    case 4: return BoolText(static_cast<bool>(FTimeSet));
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
  if (list) {
    if (!PassesFilters(*list)) return false;
    // The date before the texts: most pieces lie outside the day, month or year looked in.
    const RDate& d = list->FFilterDate;
    switch (list->FFilterDateMode) {
      case 1:
        if (FDate.Year != d.Year || FDate.Month != d.Month) return false;
        break;
      case 2:
        if (!(FDate == d)) return false;
        break;
      default:
        if (FDate.Year != d.Year) return false;
    }
  }
  return S == "@@@" || PosText(S, FTitle) > 0 || (FItem && PosText(S, FItem->Memo()) > 0);
}

// ---------------------------------------------------------------------------------------------
// Piece order

RPieceOrder PieceOrderOf(TSchedulePiece* Piece) {
  return PieceOrderIn(Piece, dynamic_cast<const TSchedulePieceList*>(Piece->GetDataList()));
}

namespace {

// What the order reads of the item: the same for every piece of it.
void TakeItemOrder(const TScheduleItem& Item, RPieceOrder& O) {
  O.HasItem = true;
  O.Editing = Item.Editing();
  O.Rank = Item.Rank();
  O.Todo = Item.Todo();
  O.Checked = Item.GetChecked();
  O.FileNo = Item.GetFileNo();
}

// What the order reads of the piece itself.
// Every field of it is set, so that an order taken for another piece of the item can take this one's.
void TakeOwnOrder(const TSchedulePiece& Piece, RPieceOrder& O) {
  O.Holiday = Piece.FAlmanacKind == 7 || Piece.FAlmanacKind == 8;
  O.Late = Piece.FAlmanacKind >= 9;
  O.Notice = Piece.FIsNotice;
  const std::optional<TDateRange> range = Piece.NoticeRange();
  O.HasNoticeRange = range.has_value();
  O.NoticeStart = range ? range->StartDate : NoDate;
  O.HasTime = Piece.TimeSet() != nullptr;
  O.Start = O.HasTime ? Piece.StartTime() : NoTime;
  O.HasEnd = O.HasTime && HasEndTime(&Piece);
}

}  // namespace

RPieceOrder PieceOrderIn(TSchedulePiece* Piece, const TSchedulePieceList* List) {
  RPieceOrder o;
  o.Piece = Piece;
  o.List = List;
  if (const TScheduleItem* item = Piece->FItem) TakeItemOrder(*item, o);
  TakeOwnOrder(*Piece, o);
  return o;
}

namespace {

RPieceOrder WithPositions(RPieceOrder O) {
  O.ItemPosition = O.Piece->ItemPosition();
  O.ListPosition = O.Piece->ListPosition();
  return O;
}

}  // namespace

RPieceOrder PieceOrderWithPositions(TSchedulePiece* Piece) { return WithPositions(PieceOrderOf(Piece)); }

RPieceOrder PieceOrderWithPositions(TSchedulePiece* Piece, const TSchedulePieceList* List) {
  return WithPositions(PieceOrderIn(Piece, List));
}

void TakePieceOrderWithPositions(TSchedulePiece* Piece, const TSchedulePieceList* List, RPieceOrder& Order) {
  if (!Order.Piece || !Piece->FItem || Piece->FItem != Order.Piece->FItem) {
    Order = PieceOrderWithPositions(Piece, List);
    return;
  }
  Order.Piece = Piece;
  Order.List = List;
  TakeOwnOrder(*Piece, Order);
  Order.ListPosition = Piece->ListPosition();
}

namespace {

// A position not taken (or taken as none, which reads as none again) is read from the piece.
int32_t ItemPositionOf(const RPieceOrder& O) {
  return O.ItemPosition >= 0 ? O.ItemPosition : O.Piece->ItemPosition();
}

int32_t ListPositionOf(const RPieceOrder& O) {
  return O.ListPosition >= 0 ? O.ListPosition : O.Piece->ListPosition();
}

}  // namespace

int ComparePieceOrders(const RPieceOrder& A, const RPieceOrder& B) {
  if (A.Piece == B.Piece) return 0;
  const bool items = A.HasItem && B.HasItem;
  int r = 0;
  if (items && (r = FirstWhen(A.Editing, B.Editing))) return r;
  if ((r = FirstWhen(A.Holiday, B.Holiday))) return r;
  if ((r = -FirstWhen(A.Late, B.Late))) return r;
  if (items && (r = Sign(static_cast<int64_t>(A.Rank) - B.Rank))) return r;
  if ((r = -FirstWhen(A.Notice, B.Notice))) return r;
  const bool notices = A.Notice && B.Notice;
  if (items) {
    r = -FirstWhen(A.Todo, B.Todo);
    if (notices) r = -r;
    if (r) return r;
    if (A.Todo && B.Todo && (r = -FirstWhen(A.Checked, B.Checked))) return r;
  }
  if (notices) {
    if ((r = -FirstWhen(A.HasNoticeRange, B.HasNoticeRange))) return r;
    if (A.HasNoticeRange && (r = CompareDates(A.NoticeStart, B.NoticeStart))) return r;
  }
  if ((r = -FirstWhen(A.HasTime, B.HasTime))) return r;
  if (A.HasTime) {
    if ((r = CompareTimes(A.Start, B.Start))) return r;
    if ((r = -FirstWhen(A.HasEnd, B.HasEnd))) return r;
  }
  if (items) {
    if ((r = Sign(static_cast<int64_t>(A.FileNo) - B.FileNo))) return r;
    if ((r = Sign(static_cast<int64_t>(ItemPositionOf(A)) - ItemPositionOf(B)))) return r;
  }
  // Inside a sort the positions are in motion; the stable sort keeps the old order instead.
  if (A.List && A.List->FSorting) return 0;
  return Sign(static_cast<int64_t>(ListPositionOf(A)) - ListPositionOf(B));
}

namespace {

// Value in Bits bits at the bottom of Field, shifted up by Shift; false when it does not fit.
bool PutBits(uint64_t& Field, int64_t Value, int Bits, int Shift) {
  if (Value < 0 || Value >= (int64_t{1} << Bits)) return false;
  Field |= static_cast<uint64_t>(Value) << Shift;
  return true;
}

}  // namespace

bool PieceKeyOf(const RPieceOrder& O, RPieceKey& Key) {
  // The steps of ComparePieceOrders from the top bit of High down; a step that a pair of pieces
  // skips (the item's values without items, the notice range without notices, the start without
  // time) holds 0. From the top: editing, holiday, late, rank (4 bits), notice, to-do, checked,
  // notice range, its start (year 14, month 4, day 5 bits), time, start (hour 8, minute 6 bits),
  // end, book (14 bits); Low: the item's position, then the piece's. The book and the item's
  // position count from 1, so that an item of no book (-1) has its place too.
  if (O.List && O.List->FSorting) return false;
  uint64_t high = 0;
  uint64_t low = 0;
  const bool todo = O.HasItem && O.Todo;
  const bool range = O.Notice && O.HasNoticeRange;
  const bool fits = PutBits(high, O.HasItem && !O.Editing, 1, 63) && PutBits(high, !O.Holiday, 1, 62) &&
              PutBits(high, O.Late, 1, 61) && PutBits(high, O.HasItem ? O.Rank : 0, 4, 57) &&
              PutBits(high, O.Notice, 1, 56) && PutBits(high, O.HasItem && (O.Notice ? !O.Todo : O.Todo), 1, 55) &&
              PutBits(high, todo && O.Checked, 1, 54) && PutBits(high, O.Notice && O.HasNoticeRange, 1, 53) &&
              PutBits(high, range ? O.NoticeStart.Year : 0, 14, 39) &&
              PutBits(high, range ? O.NoticeStart.Month : 0, 4, 35) &&
              PutBits(high, range ? O.NoticeStart.Day : 0, 5, 30) && PutBits(high, O.HasTime, 1, 29) &&
              PutBits(high, O.HasTime ? O.Start.Hour : 0, 8, 21) && PutBits(high, O.HasTime ? O.Start.Min : 0, 6, 15) &&
              PutBits(high, O.HasTime && O.HasEnd, 1, 14) && PutBits(high, O.HasItem ? int64_t{O.FileNo} + 1 : 0, 14, 0) &&
              PutBits(low, O.HasItem ? int64_t{ItemPositionOf(O)} + 1 : 0, 32, 32) &&
              PutBits(low, ListPositionOf(O), 32, 0);
  if (!fits) return false;
  Key = RPieceKey{high, low};
  return true;
}

int PieceCompare(TDataItem* Item1, TDataItem* Item2) {
  auto* a = dynamic_cast<TSchedulePiece*>(Item1);
  auto* b = dynamic_cast<TSchedulePiece*>(Item2);
  if (!a || !b || a == b) return 0;
  return ComparePieceOrders(PieceOrderOf(a), PieceOrderOf(b));
}

namespace {

// Item's position in List: Known when it still holds there, else found by a search into Known.
// The threads that fill day tables side by side may meet at the pieces of one item: they read and
// mend Known as one value, which each of them finds the same.
int32_t CheckedPosition(const TDataItem* Item, const TDataList* List, int32_t& Known) {
  if (!List) return -1;
  std::atomic_ref<int32_t> known(Known);
  int32_t position = known.load(std::memory_order_relaxed);
  if (position < 0 || position >= List->GetCount() || List->GetItem(position) != Item) {
    position = Item->GetIndex();
    known.store(position, std::memory_order_relaxed);
  }
  return position;
}

}  // namespace

int32_t TSchedulePiece::ListPosition() const { return CheckedPosition(this, GetDataList(), FListPosition); }

int32_t TSchedulePiece::ItemPosition() const {
  return FItem ? CheckedPosition(FItem, FItem->GetDataList(), FItem->PositionHint()) : -1;
}

// ---------------------------------------------------------------------------------------------
// TSchedulePieceList

TSchedulePieceList::TSchedulePieceList() : TFindDataList(PieceClass()) {
  SetCompareDataItem(PieceCompare);
  // Nothing of a list of pieces hears a piece leave: a new analysis frees hundreds of thousands.
  FItemsLeaveAtOnce = true;
}

TSchedulePieceList::~TSchedulePieceList() {
  // The pieces go before the store that holds them.
  FCanReflectChange = false;
  FreeItems();
}

TDataItemClass TSchedulePieceList::PieceClass() {
  TDataItemClass c = TDataItemClass::Of<TSchedulePiece>();
  c.Create = [](TDataList* List) -> TDataItem* {
    return List ? static_cast<TSchedulePieceList*>(List)->NewStoredPiece() : New<TSchedulePiece>(nullptr);
  };
  return c;
}

void PrefetchPieces(const TSchedulePieceList& List, int32_t Index, int32_t End, bool Items) {
  constexpr int32_t PieceAhead = 16;
  constexpr int32_t HeldAhead = 8;
  if (Index + PieceAhead < End) PrefetchObject(List.GetItem(Index + PieceAhead), sizeof(TSchedulePiece));
  if (Index + HeldAhead < End) {
    const TSchedulePiece* ahead = List.GetItem(Index + HeldAhead);
    if (const TScheduleItem* item = ahead->FItem; Items && item) PrefetchObject(item, sizeof(TScheduleItem));
    if (const TTimeSet* times = ahead->TimeSet()) __builtin_prefetch(times);
  }
}

void TSchedulePieceList::AheadOfFree(const TDataItem* Item) const {
  const auto* piece = static_cast<const TSchedulePiece*>(Item);
  if (!piece->FTitle.IsEmpty()) __builtin_prefetch(&piece->FTitle.Text());
  if (const TTimeSet* times = piece->TimeSet()) __builtin_prefetch(times);
}

namespace {

// Whether Piece, from a worker's store, may be freed on a thread holding store slot Slot, that of
// the worker which made it, while the other workers' pieces are freed on theirs: it has no events
// (their table serves all items), and its title and time set go back to that slot's stores alone.
// What pieces share they share only with pieces of the same worker, or with pieces of no worker's
// store, which are freed before.
bool FreesOnSlot(const TSchedulePiece& Piece, int Slot) {
  if (Piece.EventsIfAny() || !Piece.FTitle.FreesOnSlot(Slot)) return false;
  const TTimeSet* times = Piece.TimeSet();
  if (!times) return true;
  const TTimeParts* end = times->EndTimeParts();
  return !times->EventsIfAny() && (!end || TClassStore<TTimeParts>::TakenIn(end, Slot));
}

// The worker store that holds an item, told by its block alone; None for any other.
class TStoreOfBlock {
public:
  TStoreOfBlock(const std::vector<std::pair<const char*, int32_t>>& Blocks, int32_t None)
      : FBlocks(Blocks), FNone(None) {}
  int32_t operator()(const TDataItem* Item) {
    // Pieces made one after another mostly share their block: the last answer is kept.
    const char* block = TBlockStore::BlockOf(Item);
    if (block != FBlock) {
      const auto at = std::lower_bound(FBlocks.begin(), FBlocks.end(), block,
                                       [](const auto& Entry, const char* Key) { return Entry.first < Key; });
      FBlock = block;
      FStore = at != FBlocks.end() && at->first == block ? at->second : FNone;
    }
    return FStore;
  }

private:
  const std::vector<std::pair<const char*, int32_t>>& FBlocks;
  int32_t FNone;
  const char* FBlock = nullptr;
  int32_t FStore = -1;
};

}  // namespace

void TSchedulePieceList::FreeTakenItems(TDataItems& Items) {
  // On this thread alone, keeping no room for a free side by side: a list grown small again, or
  // one whose threads found no room for their lists.
  const auto freeHere = [&] {
    LetGoOfFreeLists();
    TFindDataList::FreeTakenItems(Items);
  };
  const auto stores = static_cast<int32_t>(FWorkerStores.size());
  if (!BlockStoresInUse() || stores < 2 || !FreesSideBySide(Items.size())) {
    freeHere();
    return;
  }
  std::vector<std::pair<const char*, int32_t>> blocks;
  for (int32_t w = 0; w < stores; ++w)
    for (const char* block : FWorkerStores[static_cast<size_t>(w)]->Blocks()) blocks.emplace_back(block, w);
  std::sort(blocks.begin(), blocks.end());
  // Thread K sorts the pieces of its K-th of the list by the worker store they lie in: found[K]
  // holds them for each store, and last those of no worker's store.
  const auto parts = static_cast<size_t>(stores);
  std::vector<std::vector<TDataItems>>& found = FFreeLists;
  found.resize(parts);
  for (std::vector<TDataItems>& lists : found) {
    lists.resize(parts + 1);
    for (TDataItems& list : lists) list.clear();
  }
  try {
    RunSideBySide(stores, [&](int32_t K) {
      const auto k = static_cast<size_t>(K);
      TStoreOfBlock storeOf(blocks, stores);
      for (size_t i = Items.size() * k / parts; i < Items.size() * (k + 1) / parts; ++i)
        found[k][static_cast<size_t>(storeOf(Items[i]))].push_back(Items[i]);
    });
  } catch (const std::bad_alloc&) {
    freeHere();
    return;
  }
  // The pieces of no worker's store go first, on this thread: they may share a title or a time
  // set with a worker's pieces. Then each thread frees its worker's, from the last, and this
  // thread those they leave.
  for (size_t k = parts; k-- > 0;) FreeFromLast(found[k][parts]);
  RunSideBySide(stores, [&](int32_t K) {
    const auto frees = [K](const TDataItem* Item) {
      return FreesOnSlot(*static_cast<const TSchedulePiece*>(Item), K + 1);
    };
    for (size_t k = parts; k-- > 0;) FreeFromLast(found[k][static_cast<size_t>(K)], frees);
  });
  for (size_t k = parts; k-- > 0;)
    for (TDataItems& left : found[k]) FreeFromLast(left);
}

TSchedulePiece* TSchedulePieceList::NewStoredPiece() {
  return NewStored(*FPieceStore, &TSchedulePiece::FStored, this);
}

void TSchedulePieceList::MakePiecesFor(TSchedulePieceList& Owner, size_t Worker) {
  while (Owner.FWorkerStores.size() <= Worker)
    Owner.FWorkerStores.push_back(std::make_unique<TBlockStore>(sizeof(TSchedulePiece)));
  FPieceStore = Owner.FWorkerStores[Worker].get();
}

TSchedulePiece* TSchedulePieceList::Add(const std::string& S) {
  return static_cast<TSchedulePiece*>(TFindDataList::Add(S));
}

TSchedulePiece* TSchedulePieceList::Insert(int32_t Index, const std::string& S) {
  return static_cast<TSchedulePiece*>(TFindDataList::Insert(Index, S));
}

void TSchedulePieceList::AttachItem(TDataItem* Item) {
  if (ItemAs<TSchedulePiece>(Item)) TFindDataList::AttachItem(Item);
}

void TSchedulePieceList::HintListPositions(int32_t First, int32_t End) const {
  for (int32_t i = std::max(First, 0); i < std::min(End, GetCount()); ++i)
    static_cast<const TSchedulePiece*>(FItems[static_cast<size_t>(i)])->HintListPosition(i);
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

std::vector<TSchedulePiece*> TSchedulePieceList::FindAlarms(const RTime& Now) const {
  std::vector<TSchedulePiece*> due;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TSchedulePiece* piece = GetItem(i);
    if (!piece || !IsToday(piece->FDate)) continue;
    const TTimeSet* time = piece->TimeSet();
    if (time && (time->Alarm() || time->Attach()) && piece->StartTime() == Now) due.push_back(piece);
  }
  return due;
}
