#include "styleview/table/ScheduleTables.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "platform/system/SideBySide.h"
#include "foundation/model/ViewInfos.h"

namespace {

int CompareInts(int32_t A, int32_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

// What the order of entries reads of one entry, taken once for a sort; the piece's order is kept
// beside it (none for a filler).
struct REntryOrder {
  TTableItem* Entry;
  const RPieceOrder* Piece;
  int32_t Lane;
  int32_t Order;
  uint8_t Kind;
  // Where a fill of empty lists gathered the entry in its day.
  size_t Gathered = 0;
};

REntryOrder EntryOrderOf(TTableItem* Entry, const RPieceOrder* Piece) {
  return REntryOrder{Entry, Entry->FPiece ? Piece : nullptr, Entry->FLane, Entry->FOrder, Entry->FKind};
}

RPieceOrder PieceOrderOfEntry(const TTableItem* Entry) {
  return Entry->FPiece ? PieceOrderWithPositions(Entry->FPiece) : RPieceOrder{};
}

// Lane, kind, slot, then the order of pieces in a day.
int CompareEntryOrders(const REntryOrder& A, const REntryOrder& B) {
  if (int r = CompareInts(A.Lane, B.Lane)) return r;
  if (int r = CompareInts(A.Kind, B.Kind)) return r;
  if (int r = CompareInts(A.Order, B.Order)) return r;
  if (!A.Piece || !B.Piece) return CompareInts(A.Piece != nullptr, B.Piece != nullptr);
  return ComparePieceOrders(*A.Piece, *B.Piece);
}

void StableSortEntryOrders(std::vector<REntryOrder>& Orders) {
  std::stable_sort(Orders.begin(), Orders.end(),
                   [](const REntryOrder& A, const REntryOrder& B) { return CompareEntryOrders(A, B) < 0; });
}

int CompareTableItems(TDataItem* Item1, TDataItem* Item2) {
  auto* a = static_cast<TTableItem*>(Item1);
  auto* b = static_cast<TTableItem*>(Item2);
  const RPieceOrder pa = PieceOrderOfEntry(a);
  const RPieceOrder pb = PieceOrderOfEntry(b);
  return CompareEntryOrders(EntryOrderOf(a, &pa), EntryOrderOf(b, &pb));
}

bool HasItem(const TTableItem* Entry) { return Entry->FPiece && Entry->FPiece->FItem; }

bool HasTime(const TSchedulePiece* Piece) { return Piece->TimeSet() != nullptr; }

// Rank D or E.
constexpr int32_t LowRank = 3;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TTableItem

TTableItem::TTableItem(TDataList* DataList) : TDataItem(DataList) {}

void TTableItem::operator delete(TTableItem* Entry, std::destroying_delete_t) {
  DeleteStoredOrHeap(Entry, Entry->FStored);
}

void TTableItem::Clear() {
  FDate = NoDate;
  FPiece = nullptr;
  FLane = 0;
  FKind = tkList;
  FIcons.clear();
  FOrder = 0;
}

TTableList* TTableItem::TableList() const { return dynamic_cast<TTableList*>(GetDataList()); }

int32_t TTableItem::RankInLane() const {
  const TTableList* list = TableList();
  if (!list) return -1;
  int32_t rank = 0;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const TTableItem* e = list->GetItem(i);
    if (e == this) return rank;
    if (e->FLane == FLane && e->FKind == FKind) ++rank;
  }
  return -1;
}

TTableItem* TTableItem::Neighbour(int32_t Direction) const {
  int32_t step;
  if (Direction == 1 || Direction == 3)
    step = -1;
  else if (Direction == 2 || Direction == 4)
    step = 1;
  else
    return nullptr;
  const TTableList* list = TableList();
  if (!list) return nullptr;
  const int32_t count = list->GetCount();
  int32_t kind = FKind;
  int32_t i = GetIndex();
  for (;;) {
    i += step;
    if (i < 0) {
      if (kind <= tkBar) return nullptr;
      --kind;
      i = count - 1;
      continue;
    }
    if (i >= count) {
      if (kind >= tkTime) return nullptr;
      ++kind;
      i = 0;
      continue;
    }
    TTableItem* e = list->GetItem(i);
    if (e->FLane == FLane && e->FKind == kind && e->FPiece) return e;
  }
}

// ---------------------------------------------------------------------------------------------
// TTableList

TTableList::TTableList() : TDataList(TDataItemClass::Of<TTableItem>()) { SetCompareDataItem(CompareTableItems); }

TTableItem* TTableList::GetItem(int32_t Index) const { return static_cast<TTableItem*>(TDataList::GetItem(Index)); }

void TTableList::Sort() { SortTaken(nullptr); }

void TTableList::SortTaken(const RPieceOrder* Taken) {
  // The same order as CompareTableItems, with what it reads of each entry taken once.
  if (GetCount() < 2) {
    for (TDataItem* item : FItems) static_cast<TTableItem*>(item)->FTakenOrder = -1;
  } else {
    // The piece orders side by side, as a fill took them or read now, so that the many
    // comparisons of the sort stay in a small piece of memory.
    std::vector<RPieceOrder> read;
    read.reserve(FItems.size());
    for (TDataItem* item : FItems) {
      auto* e = static_cast<TTableItem*>(item);
      if (Taken && e->FTakenOrder >= 0)
        read.push_back(Taken[e->FTakenOrder]);
      else if (e->FPiece)
        read.push_back(PieceOrderOfEntry(e));
    }
    std::vector<REntryOrder> orders;
    orders.reserve(FItems.size());
    size_t r = 0;
    for (TDataItem* item : FItems) {
      auto* e = static_cast<TTableItem*>(item);
      const bool taken = Taken && e->FTakenOrder >= 0;
      orders.push_back(EntryOrderOf(e, taken || e->FPiece ? &read[r++] : nullptr));
      e->FTakenOrder = -1;
    }
    StableSortEntryOrders(orders);
    for (size_t i = 0; i < orders.size(); ++i) FItems[i] = orders[i].Entry;
  }
  Sorted();
}

void TTableList::Sorted() {
  const TDataListEvents* events = EventsIfAny();
  if (GetCount() >= 2 && events && events->OnSorted) events->OnSorted(this);
  FChanged = false;
}

void TTableList::Clear() {
  BeginSeting();
  FreeEntries();
  FMadeIn = -1;
  EndSeting();
}

void TTableList::FreeEntries() {
  if (FItems.empty()) return;
  FChanged = true;
  FreeItemsAtOnce();
}

void TTableList::ItemAdded(TDataItem* /*Item*/) { FChanged = true; }

void TTableList::ItemRemoved(TDataItem* /*Item*/) { FChanged = true; }

TTableItem* TTableList::AddEntry() {
  FMadeIn = -1;
  return FStore ? AddEntryIn(*FStore) : New<TTableItem>(this);
}

TTableItem* TTableList::AddEntryIn(TBlockStore& Store) { return NewStored(Store, &TTableItem::FStored, this); }

TTableItem* TTableList::InsertEntry(int32_t Index) {
  TTableItem* entry = AddEntry();
  entry->SetIndex(Index);
  return entry;
}

TTableItem* TTableList::InsertFiller(const RDate& Date, int32_t Lane, int32_t Index) {
  TTableItem* entry = InsertEntry(Index);
  entry->FDate = Date;
  entry->FLane = Lane;
  entry->FKind = tkBar;
  return entry;
}

void TTableList::NumberBars() {
  int32_t order = 0;
  for (TDataItem* item : FItems) {
    auto* e = static_cast<TTableItem*>(item);
    if (e->FKind == tkBar) e->FOrder = order++;
  }
}

TTableItem* TTableList::FindEntry(int32_t Lane, int32_t Kind, int32_t Index) const {
  if (Index < fiLast || Index == fiNone || FItems.empty()) return nullptr;
  auto presentKind = [this](int32_t From, int32_t Step) {
    for (int32_t k = From; k >= tkBar && k <= tkTime; k += Step)
      for (TDataItem* item : FItems)
        if (static_cast<TTableItem*>(item)->FKind == k) return k;
    return 0;
  };
  int32_t kind = Kind;
  if (Kind == fkLowest)
    kind = presentKind(tkBar, 1);
  else if (Kind == fkHighest)
    kind = presentKind(tkTime, -1);
  if (kind == 0) return nullptr;
  auto matches = [&](const TTableItem* e) {
    const bool lane = e->FLane == Lane || (Lane == flFirstLane && e->FLane == 0) ||
                      (Lane == flLastLane && e->FLane == FLaneCount - 1);
    return lane && (kind == fkAny || e->FKind == kind);
  };
  int32_t found = -1;
  for (int32_t i = 0, n = 0; i < GetCount(); ++i) {
    if (!matches(GetItem(i))) continue;
    if (Index == fiLast) {
      found = i;
    } else if (Index == fiFirst || Index == n) {
      found = i;
      break;
    }
    ++n;
  }
  if (found < 0) return nullptr;
  if (Kind == fkLowest || Kind == fkHighest) {
    // An entry without item gives way to the next entry of the list that has one.
    while (found < GetCount() && !HasItem(GetItem(found))) ++found;
  }
  return GetItem(found);
}

TTableItem* TTableList::FindByItem(const TScheduleItem* Item) const {
  if (!Item) return nullptr;
  for (TDataItem* item : FItems) {
    auto* e = static_cast<TTableItem*>(item);
    if (e->FPiece && e->FPiece->FItem == Item) return e;
  }
  return nullptr;
}

TTableItem* TTableList::FindByPiece(const TSchedulePiece* Piece) const {
  if (!Piece) return nullptr;
  for (TDataItem* item : FItems) {
    auto* e = static_cast<TTableItem*>(item);
    if (e->FPiece == Piece) return e;
  }
  return nullptr;
}

int32_t TTableList::CountInLane(int32_t Lane, int32_t Kind) const {
  int32_t n = 0;
  for (TDataItem* item : FItems) {
    auto* e = static_cast<TTableItem*>(item);
    if (e->FLane == Lane && e->FKind == Kind) ++n;
  }
  return n;
}

namespace {

template <class Pred>
void RemoveEntries(TTableList& List, Pred Drop) {
  for (int32_t i = List.GetCount() - 1; i >= 0; --i)
    if (Drop(List.GetItem(i))) List.Delete(i);
}

}  // namespace

void TTableList::RemoveItem(const TScheduleItem* Item) {
  if (!Item) return;
  RemoveEntries(*this, [Item](TTableItem* e) { return e->FPiece && e->FPiece->FItem == Item; });
}

void TTableList::RemoveBook(int32_t FileNo) {
  RemoveEntries(*this, [FileNo](TTableItem* e) { return HasItem(e) && e->FPiece->FItem->GetFileNo() == FileNo; });
  // The fillers that padded the book's bars hold no slot for any bar now; left in place, they would
  // push the bars of a book opened again one slot further each time.
  RemoveIdleFillers();
}

void TTableList::RemovePiece(const TSchedulePiece* Piece) {
  if (!Piece) return;
  RemoveEntries(*this, [Piece](TTableItem* e) { return e->FPiece == Piece; });
}

void TTableList::RemoveFillers() {
  RemoveEntries(*this, [](TTableItem* e) { return !e->FPiece; });
}

void TTableList::RemoveIdleFillers() {
  // The list is in order of lane, kind and slot: from the end, a filler before which no bar of
  // its lane has come yet lies above every bar of its lane.
  std::vector<char> barAbove(static_cast<size_t>(std::max(FLaneCount, 1)));
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    const TTableItem* e = GetItem(i);
    if (e->FKind != tkBar) continue;
    const auto lane = static_cast<size_t>(std::clamp(e->FLane, 0, static_cast<int32_t>(barAbove.size()) - 1));
    if (e->FPiece)
      barAbove[lane] = true;
    else if (!barAbove[lane])
      Delete(i);
  }
}

// ---------------------------------------------------------------------------------------------
// TScheduleTable

TTableList* TScheduleTable::GetList(int32_t Slot) const {
  if (Slot < 0 || Slot >= ListCount()) return nullptr;
  return FLists[Slot].get();
}

int32_t TScheduleTable::SlotOf(const RDate& Date) const {
  if (Date.Year < FFirstYear || Date.Year > FLastYear) return -1;
  if (Date.Month < 1 || Date.Month > 12 || Date.Day < 1 || Date.Day > 31) return -1;
  const int32_t slot = (Date.Year - FFirstYear) * SlotsPerYear + (Date.Month - 1) * 31 + (Date.Day - 1);
  return slot < ListCount() ? slot : -1;
}

TTableList* TScheduleTable::GetDayList(const RDate& Date) const { return GetList(SlotOf(Date)); }

// The bar entries of each lane of each day while a fill runs, counted once at a day's first bar
// and then kept up as bars and fillers are added, so that a bar's slot needs no count of its day.
class TScheduleTable::TBarCounts {
public:
  // Empty: every list is empty, so that every count starts at 0.
  TBarCounts(int32_t Slots, int32_t Lanes, bool Empty)
      : FLanes(Lanes), FCounts(static_cast<size_t>(Slots) * static_cast<size_t>(Lanes), Empty ? 0 : -1) {}
  // The bars of Lane in List (at Slot) now.
  int32_t& Of(const TTableList& List, int32_t Slot, int32_t Lane) {
    int32_t& n = FCounts[static_cast<size_t>(Slot) * static_cast<size_t>(FLanes) + static_cast<size_t>(Lane)];
    if (n < 0) n = List.CountInLane(Lane, tkBar);
    return n;
  }

private:
  int32_t FLanes;
  std::vector<int32_t> FCounts;
};

int32_t TScheduleTable::LaneCount() const { return FOption ? std::max(1, FOption->GetGroupDivideCount()) : 1; }

void TScheduleTable::Rebuild() {
  if (FAnalyze) {
    FFirstYear = FAnalyze->FirstYear() - 1;
    FLastYear = FAnalyze->LastYear() + 1;
  }
  const size_t count = FLastYear >= FFirstYear ? static_cast<size_t>(FLastYear - FFirstYear + 1) * SlotsPerYear : 0;
  if (FLists.size() > count) FLists.resize(count);
  ClearAll();
  const int32_t lanes = LaneCount();
  for (auto& list : FLists) list->FLaneCount = lanes;
  FLists.reserve(count);
  while (FLists.size() < count) {
    FLists.push_back(MakeOwned<TTableList>());
    FLists.back()->FLaneCount = lanes;
    FLists.back()->FStore = &FEntryStore;
  }
  Fill(-1, nullptr);
}

void TScheduleTable::ClearAll() {
  // The entries of a large table go side by side, each store's days on one thread (an entry goes
  // back to the store that made it, which no other thread then uses); the lists that hold entries
  // of several stores, and every list's notices, on this thread afterwards. Every thread reads
  // each list's FMadeIn meanwhile: only Clear, afterwards, resets it.
  size_t entries = 0;
  for (const auto& list : FLists) entries += list->FItems.size();
  const int32_t stores = static_cast<int32_t>(FWorkerEntryStores.size()) + 1;
  const int32_t threads = FAnalyze ? std::min(FAnalyze->SpreadThreads(entries), stores) : 1;
  if (threads >= 2) {
    RunSideBySide(threads, [&](int32_t K) {
      for (const auto& list : FLists)
        if (list->FMadeIn >= 0 && list->FMadeIn % threads == K) list->FreeEntries();
    });
  }
  for (auto& list : FLists) list->Clear();
}

bool TScheduleTable::PassesFilters(const TSchedulePiece* Piece) const {
  const TScheduleOption& o = *FOption;
  const TScheduleItem* item = Piece->FItem;
  auto passes = [](const TByteSet& Set, size_t Value) { return Set.none() || Set.test(Value); };
  if (item && !passes(o.GetTodoFilter(), item->Todo() ? 1 : 0)) return false;
  if (item && (item->Rank() < 0 || item->Rank() > 255 || !passes(o.GetRankFilter(), item->Rank()))) return false;
  if (!passes(o.GetTimeFilter(), HasTime(Piece) ? 1 : 0)) return false;
  if (!passes(o.GetDispFilter(), Piece->FIsNotice ? 1 : 0)) return false;
  if (!passes(o.GetAlmanacFilter(), Piece->FAlmanacKind)) return false;
  const bool today = Piece->FDate == TodayDate;
  if (o.GetDispOnlyToday() && Piece->FIsNotice && !today) return false;
  if (o.GetDRankOnlyToday() && item && item->Rank() >= LowRank && !today) return false;
  if (!o.GetTimeAreaVisible() && Piece->FIsStartClipped) return false;
  return true;
}

int32_t TScheduleTable::LaneOf(const TSchedulePiece* Piece) const {
  if (!FOption || !Piece->FItem) return 0;
  return std::clamp(Piece->FItem->GetFileNo(), 0, LaneCount() - 1);
}

struct TScheduleTable::RFillEntry {
  // The order of the piece in its day, where Keyed.
  RPieceKey Key;
  // Null for a filler.
  TSchedulePiece* Piece;
  // What SetEntryView gives the entry, taken while its piece is at hand.
  TViewInfo* View;
  int32_t Lane;
  int32_t Order;
  uint8_t Kind;
  bool Keyed;
  bool HasItem;
  TScheduleIcons Icons;
};

// A gathered entry of a day in the order of its day list: after the lane and the kind, the
// order of its piece.
struct TScheduleTable::RDayOrder {
  RPieceKey Key;
  // Where the entry was gathered in its day.
  uint32_t Gathered;
  bool operator<(const RDayOrder& Other) const { return Key < Other.Key; }
};

// The entry a thread took of a piece for a fill that gathers side by side, and its day's slot (-1:
// the piece gets no entry).
struct TScheduleTable::RSpreadTaken {
  RFillEntry Entry;
  int32_t Slot;
  // The entry is taken on the gathering thread (Entry holds its piece, lane and kind): its item
  // names a picture of its own, which the first look at the item's icons reads from its file.
  bool OnGatherer;
};

struct TScheduleTable::RDayScratch {
  // The day's order.
  std::vector<RDayOrder> DayOrders;
  // Where each run of one lane and kind starts in a day's order, the next place in it, and how
  // many of its pieces have an item.
  std::vector<uint32_t> RunStarts;
  std::vector<uint32_t> RunNext;
  std::vector<uint32_t> RunItems;
  // For SortRunByHighs: the table of distinct high numbers, the values, each piece's value, the
  // values in order, where each value's pieces start, and the run in its new order.
  std::vector<int32_t> HighSlots;
  std::vector<uint64_t> Highs;
  std::vector<uint32_t> HighIds;
  std::vector<uint32_t> HighOrder;
  std::vector<uint32_t> HighStarts;
  std::vector<RDayOrder> RunMoved;
};

// The entries of a fill of empty lists, each day's in chunks of their own in one array, so that
// a day's entries lie together when the day is made.
class TScheduleTable::TGathered {
public:
  TGathered() = default;
  ~TGathered() { GiveBack(); }
  TGathered(const TGathered&) = delete;
  TGathered& operator=(const TGathered&) = delete;

  // The room goes back; the next start takes it anew.
  void GiveBack() {
    GiveLargeRoom(FRoom, FCapacity * sizeof(RFillEntry));
    FRoom = nullptr;
    FCapacity = 0;
    FUsed = 0;
    FDays = decltype(FDays)();
  }

  void Start(size_t Slots, size_t Expected) {
    // Room for every piece and a partly filled chunk a day, so that it is not taken anew midway;
    // room taken anew leaves some over, so that the next fill of a few more entries (a step into
    // another year) keeps it instead of clearing fresh pages.
    const size_t wanted = Expected + Slots * ChunkSize;
    // The entries of the fill before are not kept: a larger room starts empty.
    FUsed = 0;
    if (wanted > FCapacity) Reserve(wanted + wanted / 8);
    FDays.resize(Slots);
    for (RDay& day : FDays) {
      day.Chunks.clear();
      day.Count = 0;
    }
  }
  uint32_t Count(int32_t Slot) const { return FDays[static_cast<size_t>(Slot)].Count; }
  // The entry at Position in the day at Slot.
  RFillEntry& At(int32_t Slot, uint32_t Position) {
    const RDay& day = FDays[static_cast<size_t>(Slot)];
    return FRoom[static_cast<size_t>(day.Chunks[Position / ChunkSize]) * ChunkSize + Position % ChunkSize];
  }
  void Append(int32_t Slot, const RFillEntry& Entry) {
    RDay& day = FDays[static_cast<size_t>(Slot)];
    if (day.Count % ChunkSize == 0) {
      // Room was taken for every piece at the start: what comes beyond (the fillers of bars) takes a
      // little more, not twice as much.
      if (FUsed + ChunkSize > FCapacity) Reserve(std::max(FCapacity + FCapacity / 4, FUsed + ChunkSize));
      day.Chunks.push_back(static_cast<uint32_t>(FUsed / ChunkSize));
      FUsed += ChunkSize;
    }
    RFillEntry* at = &At(Slot, day.Count++);
    *at = Entry;
    // The next entry of the day comes after the other days have had theirs: its room is asked
    // for now, so that writing it does not wait for the memory.
    if (day.Count % ChunkSize != 0) {
      __builtin_prefetch(at + 1, 1);
      __builtin_prefetch(reinterpret_cast<const char*>(at + 2) - 1, 1);
    }
  }
  // Into a day that is not empty, before its last entry: the last moves one on.
  void InsertBeforeLast(int32_t Slot, const RFillEntry& Entry) {
    RFillEntry& last = At(Slot, Count(Slot) - 1);
    const RFillEntry moved = last;
    last = Entry;
    Append(Slot, moved);
  }

private:
  static constexpr uint32_t ChunkSize = 64;
  static_assert(std::is_trivially_copyable_v<RFillEntry>);
  struct RDay {
    // Where the chunks of the day are, in ChunkSize entries.
    std::vector<uint32_t> Chunks;
    uint32_t Count = 0;
  };
  // Room for Capacity entries at least, the used ones kept. The entries are plain values, written
  // before they are read.
  void Reserve(size_t Capacity) {
    if (Capacity <= FCapacity) return;
    auto* room = static_cast<RFillEntry*>(TakeLargeRoom(Capacity * sizeof(RFillEntry)));
    if (FUsed > 0) std::memcpy(static_cast<void*>(room), FRoom, FUsed * sizeof(RFillEntry));
    GiveLargeRoom(FRoom, FCapacity * sizeof(RFillEntry));
    FRoom = room;
    FCapacity = Capacity;
  }

  RFillEntry* FRoom = nullptr;
  size_t FCapacity = 0;
  // The entries in chunks so far.
  size_t FUsed = 0;
  std::vector<RDay> FDays;
};

TScheduleTable::TScheduleTable() : FGathered(std::make_unique<TGathered>()) {
  FScratch.push_back(std::make_unique<RDayScratch>());
}

TScheduleTable::~TScheduleTable() = default;
void TScheduleTable::GiveBackRoom() {
  FTaken = decltype(FTaken)();
  FGathered->GiveBack();
  for (auto& scratch : FScratch) *scratch = RDayScratch();
}

void TScheduleTable::PadRun(TSchedulePiece* Last, int32_t Lane, int32_t MaxRank, TBarCounts& Bars, bool Gathering) {
  int32_t guard = FAnalyze->GetCount();
  for (TSchedulePiece* p = Last->FFirstPiece; p && guard-- > 0; p = p->FNextPiece) {
    const int32_t slot = SlotOf(p->FDate);
    TTableList* list = GetList(slot);
    if (!list || (Gathering ? FGathered->Count(slot) == 0 : list->GetCount() == 0)) continue;
    int32_t& c = Bars.Of(*list, slot, Lane);
    for (; c <= MaxRank; ++c) {
      if (Gathering)
        FGathered->InsertBeforeLast(slot, RFillEntry{{}, nullptr, nullptr, Lane, 0, tkBar, false, false, {}});
      else
        list->InsertFiller(p->FDate, Lane, list->GetCount() - 1);
    }
    if (p == Last) break;
  }
}

uint8_t TScheduleTable::EntryKind(const TSchedulePiece* Piece, bool Arrows, bool TimeArea) const {
  if (Arrows && Piece->DayKind() != 0 && !Piece->FIsNotice) return tkBar;
  if (TimeArea && HasTime(Piece)) return tkTime;
  if (Piece->FIsNotice && HasTime(Piece) && Piece->FDate == TodayDate) return 0;
  return tkList;
}

RDate TScheduleTable::DateOfSlot(int32_t Slot) const {
  return RDate{FFirstYear + Slot / SlotsPerYear, Slot % SlotsPerYear / 31 + 1, Slot % 31 + 1};
}

void TScheduleTable::NumberAndSort(const RPieceOrder* Taken) {
  for (auto& list : FLists) {
    if (!list->Changed()) continue;
    list->NumberBars();
    list->SortTaken(Taken);
  }
}

struct TScheduleTable::RFillRules {
  // Only the pieces of book FileNo (>= 0) / of Item (not null).
  int32_t FileNo;
  TScheduleItem* Item;
  bool Arrows;
  bool TimeArea;
  TScheduleIcons VisibleIcons;
};

struct TScheduleTable::RFillCache {
  // The order of the last piece taken: the next piece of the same item takes the item's part.
  RPieceOrder Known;
  // What the last piece took of its item: the pieces of one item come one after another. The lane
  // is the item's; the icons are the item's for a piece of the same notice flag and time set.
  const TScheduleItem* LaneItem = nullptr;
  int32_t ItemLane = 0;
  const TSchedulePiece* IconsFrom = nullptr;
  TScheduleIcons ItemIcons;
};

bool TScheduleTable::PlaceOf(TSchedulePiece* Piece, const RFillRules& Rules, RFillCache& Cache, RPlace& Place) const {
  if ((Rules.FileNo >= 0 || Rules.Item) && !Piece->FItem) return false;
  if (Rules.FileNo >= 0 && Piece->FItem->GetFileNo() != Rules.FileNo) return false;
  if (Rules.Item && Piece->FItem != Rules.Item) return false;
  if (FOption && !PassesFilters(Piece)) return false;
  Place.Slot = SlotOf(Piece->FDate);
  if (!GetList(Place.Slot)) return false;
  if (!Piece->FItem || Piece->FItem != Cache.LaneItem) {
    Cache.ItemLane = LaneOf(Piece);
    Cache.LaneItem = Piece->FItem;
  }
  Place.Lane = Cache.ItemLane;
  Place.Kind = EntryKind(Piece, Rules.Arrows, Rules.TimeArea);
  return Place.Kind != 0;
}

TScheduleTable::RFillEntry TScheduleTable::GatheredEntry(TSchedulePiece* Piece, const RPlace& Place, const RFillRules& Rules,
                                                         RFillCache& Cache) const {
  if (FOption && (!Cache.IconsFrom || Piece->FItem != Cache.IconsFrom->FItem ||
                  Piece->FIsNotice != Cache.IconsFrom->FIsNotice || Piece->TimeSet() != Cache.IconsFrom->TimeSet())) {
    Cache.ItemIcons = Piece->IconSet(Rules.VisibleIcons);
    Cache.IconsFrom = Piece;
  }
  RFillEntry e{{}, Piece, ViewInfoOf(Piece, Place.Kind), Place.Lane, 0, Place.Kind, false, Piece->FItem != nullptr,
               Cache.ItemIcons};
  // A bar's slot alone places it in its day.
  if (Place.Kind != tkBar) {
    TakePieceOrderWithPositions(Piece, FAnalyze, Cache.Known);
    e.Keyed = PieceKeyOf(Cache.Known, e.Key);
  }
  return e;
}

void TScheduleTable::CountBar(TSchedulePiece* Piece, int32_t Lane, int32_t& LaneBars, int32_t& MaxRank, TBarCounts& Bars,
                              bool Gathering) {
  MaxRank = std::max(MaxRank, LaneBars++);
  if (Piece->DayKind() == 3 && Piece->FFirstPiece && MaxRank > 0) {
    PadRun(Piece, Lane, MaxRank, Bars, Gathering);
    MaxRank = 0;
  }
}

void TScheduleTable::Fill(int32_t FileNo, TScheduleItem* Item) {
  if (!FAnalyze) return;
  const RFillRules rules{FileNo, Item, !FOption || FOption->GetArrowAreaVisible(), FOption && FOption->GetTimeAreaVisible(),
                         FOption ? FOption->GetIconVisibles() : TScheduleIcons()};
  // Every piece into empty lists: the entries are gathered first, then each day's are numbered,
  // sorted and made together, so that a day's entries lie side by side.
  const bool gathering = FileNo < 0 && !Item &&
                         std::all_of(FLists.begin(), FLists.end(), [](const auto& List) { return List->GetCount() == 0; });
  // What orders each new entry's piece, taken while the piece is at hand; the sort of a day list
  // that had entries before reads it.
  auto& taken = FTaken;
  taken.clear();
  if (gathering) FGathered->Start(FLists.size(), static_cast<size_t>(FAnalyze->GetCount()));
  TBarCounts bars(ListCount(), LaneCount(), gathering);
  int32_t maxRank = 0;
  if (gathering && GatherSpread(rules, bars)) {
    MakeDays();
    return;
  }
  RFillCache cache;
  // The pieces and their items lie all over the memory: each is asked for some pieces before its
  // turn (the piece first, its item once the piece is there), so that the reads below do not wait
  // for them one by one. A fill of one item reads no other item.
  const int32_t count = FAnalyze->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    PrefetchPieces(*FAnalyze, i, count, !Item);
    TSchedulePiece* piece = FAnalyze->GetItem(i);
    RPlace place;
    if (!PlaceOf(piece, rules, cache, place)) continue;
    TTableList* list = GetList(place.Slot);
    // The entry is the last of its list: its slot is the number of bars of its lane before it.
    int32_t* laneBars = place.Kind == tkBar ? &bars.Of(*list, place.Slot, place.Lane) : nullptr;
    piece->HintListPosition(i);
    if (gathering) {
      FGathered->Append(place.Slot, GatheredEntry(piece, place, rules, cache));
    } else {
      TTableItem* entry = list->AddEntry();
      entry->FKind = place.Kind;
      entry->FDate = piece->FDate;
      entry->FPiece = piece;
      entry->FLane = place.Lane;
      SetEntryView(entry);
      entry->FTakenOrder = static_cast<int32_t>(taken.size());
      TakePieceOrderWithPositions(piece, FAnalyze, cache.Known);
      taken.push_back(cache.Known);
    }
    if (laneBars) CountBar(piece, place.Lane, *laneBars, maxRank, bars, gathering);
  }
  if (!gathering) {
    NumberAndSort(taken.data());
    return;
  }
  MakeDays();
}

bool TScheduleTable::GatherSpread(const RFillRules& Rules, TBarCounts& Bars) {
  const int32_t count = FAnalyze->GetCount();
  const int32_t threads = FAnalyze->SpreadThreads(static_cast<size_t>(count));
  if (threads < 2) return false;
  // The pieces go in runs. While the other threads take the entries of a run side by side (all
  // that reads the pieces and their items), this thread gathers the run before in order, numbering
  // the bars and padding the runs as one thread alone does. Twelve runs or more, of at most 2^16
  // pieces, in two rooms that take turns, given back before the days are made (when a large book
  // opens, the process is at its largest then). The entries are plain values, written before they
  // are read.
  static_assert(std::is_trivially_copyable_v<RSpreadTaken>);
  const int32_t takers = threads - 1;
  const int32_t run = std::clamp(count / 12, 1024, 1 << 16);
  const size_t room = static_cast<size_t>(std::min(count, run));
  const size_t bytes = 2 * room * sizeof(RSpreadTaken);
  auto* const taken = static_cast<RSpreadTaken*>(TakeLargeRoom(bytes));
  struct RGiveBack {
    void* Room;
    size_t Bytes;
    ~RGiveBack() { GiveLargeRoom(Room, Bytes); }
  } giveBack{taken, bytes};
  RSpreadTaken* const rooms[2] = {taken, taken + room};
  const int32_t runs = (count + run - 1) / run;
  // Part K of the run R into its room.
  auto take = [&](int32_t R, int32_t K) {
    // What the loop reads of the calling thread's frame is copied first: the threads then never
    // read the memory beside what that thread writes meanwhile.
    const RFillRules rules = Rules;
    RSpreadTaken* const out = rooms[R % 2];
    const int32_t first = R * run;
    const int32_t n = std::min(run, count - first);
    RFillCache cache;
    const int32_t end = first + n * (K + 1) / takers;
    for (int32_t i = first + n * K / takers; i < end; ++i) {
      PrefetchPieces(*FAnalyze, i, end, true);
      TSchedulePiece* piece = FAnalyze->GetItem(i);
      RSpreadTaken& t = out[i - first];
      RPlace place;
      if (!PlaceOf(piece, rules, cache, place)) {
        t.Slot = -1;
        continue;
      }
      piece->HintListPosition(i);
      t.Slot = place.Slot;
      t.OnGatherer = piece->FItem && !piece->FItem->IconFileName().empty();
      if (t.OnGatherer) {
        t.Entry.Piece = piece;
        t.Entry.Lane = place.Lane;
        t.Entry.Kind = place.Kind;
      } else {
        t.Entry = GatheredEntry(piece, place, rules, cache);
      }
    }
  };
  int32_t maxRank = 0;
  RFillCache cache;
  auto gather = [&](int32_t R) {
    RSpreadTaken* const done = rooms[R % 2];
    const int32_t n = std::min(run, count - R * run);
    for (int32_t k = 0; k < n; ++k) {
      RSpreadTaken& t = done[k];
      if (t.Slot < 0) continue;
      // Only this thread loads a picture and makes the item's room for it; the takers never read
      // what such an item keeps there.
      if (t.OnGatherer) t.Entry = GatheredEntry(t.Entry.Piece, RPlace{t.Slot, t.Entry.Lane, t.Entry.Kind}, Rules, cache);
      FGathered->Append(t.Slot, t.Entry);
      if (t.Entry.Kind == tkBar)
        CountBar(t.Entry.Piece, t.Entry.Lane, Bars.Of(*GetList(t.Slot), t.Slot, t.Entry.Lane), maxRank, Bars, true);
    }
  };
  for (int32_t r = 0; r < runs; ++r) {
    RunSideBySide(threads, [&, r](int32_t K) {
      if (K > 0)
        take(r, K - 1);
      else if (r > 0)
        gather(r - 1);
    });
  }
  gather(runs - 1);
  return true;
}

bool TScheduleTable::OrderByKeys(int32_t Slot, RDayScratch& Scratch) {
  // The entries go by lane and kind into runs of their own (in the order they came), and each run
  // of pieces that are not bars is sorted by the keys of the pieces. Bars and fillers keep the
  // order they came in: their slots were numbered in it.
  const uint32_t count = FGathered->Count(Slot);
  int32_t lanes = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const RFillEntry& e = FGathered->At(Slot, k);
    if (e.Lane < 0 || e.Lane > 0xFFFF || (e.Kind != tkBar && !e.Keyed) || e.Kind < tkBar || e.Kind > tkTime) return false;
    lanes = std::max(lanes, e.Lane + 1);
  }
  auto runOf = [](const RFillEntry& E) { return static_cast<size_t>(E.Lane) * 3 + (E.Kind - tkBar); };
  // Per run: where it starts in the day's order (one more than the runs for the end), and how many of
  // its pieces have an item.
  auto& starts = Scratch.RunStarts;
  auto& items = Scratch.RunItems;
  starts.assign(static_cast<size_t>(lanes) * 3 + 1, 0);
  items.assign(static_cast<size_t>(lanes) * 3, 0);
  for (uint32_t k = 0; k < count; ++k) {
    const RFillEntry& e = FGathered->At(Slot, k);
    ++starts[runOf(e) + 1];
    if (e.HasItem) ++items[runOf(e)];
  }
  // The keys order pieces as the day list does only among pieces that all have an item or all
  // have none; a lane and kind that mixes them is left to the list's own order.
  for (size_t r = 0; r < items.size(); ++r) {
    const uint32_t n = starts[r + 1];
    if (r % 3 != 0 && items[r] != 0 && items[r] != n) return false;
  }
  for (size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
  Scratch.RunNext.assign(starts.begin(), starts.end() - 1);
  Scratch.DayOrders.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    const RFillEntry& e = FGathered->At(Slot, k);
    Scratch.DayOrders[Scratch.RunNext[runOf(e)]++] = RDayOrder{e.Key, k};
  }
  for (size_t r = 0; r + 1 < starts.size(); ++r)
    if (r % 3 != 0 && starts[r + 1] - starts[r] >= 2)
      SortRun(Scratch.DayOrders.data() + starts[r], starts[r + 1] - starts[r], Scratch);
  return true;
}

void TScheduleTable::SortRun(RDayOrder* Run, size_t Count, RDayScratch& Scratch) {
  // The pieces of a run mostly came in the order of the low numbers of their keys (the book, the
  // item and the piece's position), and the high numbers take few values: the run is put in the
  // order of its high numbers by a count of each value, keeping the order the pieces came in
  // among equal ones. When that is not the order of the keys, the keys are sorted.
  if (Count >= 64 && SortRunByHighs(Run, Count, Scratch)) {
    bool sorted = true;
    for (size_t i = 1; i < Count && sorted; ++i) sorted = Run[i - 1] < Run[i];
    if (sorted) return;
  }
  std::sort(Run, Run + Count);
}

bool TScheduleTable::SortRunByHighs(RDayOrder* Run, size_t Count, RDayScratch& Scratch) {
  // The distinct high numbers, found through a table of twice the run's size at least.
  size_t size = 128;
  while (size < Count * 2) size *= 2;
  auto& slots = Scratch.HighSlots;
  slots.assign(size, -1);
  auto& highs = Scratch.Highs;
  highs.clear();
  auto& ids = Scratch.HighIds;
  ids.resize(Count);
  for (size_t k = 0; k < Count; ++k) {
    const uint64_t high = Run[k].Key.High;
    size_t slot = static_cast<size_t>((high * 0x9E3779B97F4A7C15ULL) >> 40) & (size - 1);
    while (slots[slot] >= 0 && highs[static_cast<size_t>(slots[slot])] != high) slot = (slot + 1) & (size - 1);
    if (slots[slot] < 0) {
      // Many distinct values: a count of each saves nothing.
      if (highs.size() * 4 >= Count) return false;
      slots[slot] = static_cast<int32_t>(highs.size());
      highs.push_back(high);
    }
    ids[k] = static_cast<uint32_t>(slots[slot]);
  }
  // Each distinct value's place among them, then where its pieces start.
  auto& order = Scratch.HighOrder;
  order.resize(highs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::sort(order.begin(), order.end(), [&highs](uint32_t A, uint32_t B) { return highs[A] < highs[B]; });
  auto& starts = Scratch.HighStarts;
  starts.assign(highs.size(), 0);
  for (size_t k = 0; k < Count; ++k) ++starts[ids[k]];
  uint32_t at = 0;
  for (uint32_t id : order) {
    const uint32_t n = starts[id];
    starts[id] = at;
    at += n;
  }
  auto& moved = Scratch.RunMoved;
  moved.resize(Count);
  for (size_t k = 0; k < Count; ++k) moved[starts[ids[k]]++] = Run[k];
  std::copy(moved.begin(), moved.end(), Run);
  return true;
}

void TScheduleTable::OrderByPieces(int32_t Slot, RDayScratch& Scratch) {
  const uint32_t count = FGathered->Count(Slot);
  std::vector<RPieceOrder> orders;
  orders.reserve(count);
  for (uint32_t k = 0; k < count; ++k)
    if (TSchedulePiece* piece = FGathered->At(Slot, k).Piece) orders.push_back(PieceOrderWithPositions(piece, FAnalyze));
  std::vector<REntryOrder> sorted;
  sorted.reserve(count);
  size_t r = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const RFillEntry& e = FGathered->At(Slot, k);
    sorted.push_back(REntryOrder{nullptr, e.Piece ? &orders[r++] : nullptr, e.Lane, e.Order, e.Kind, k});
  }
  if (sorted.size() >= 2) StableSortEntryOrders(sorted);
  Scratch.DayOrders.clear();
  for (const REntryOrder& o : sorted) Scratch.DayOrders.push_back(RDayOrder{{}, static_cast<uint32_t>(o.Gathered)});
}

void TScheduleTable::MakeDays() {
  const int32_t count = ListCount();
  size_t entries = 0;
  for (int32_t slot = 0; slot < count; ++slot) entries += FGathered->Count(slot);
  const int32_t threads = FAnalyze->SpreadThreads(entries);
  if (threads < 2) {
    for (int32_t slot = 0; slot < count; ++slot) MakeDay(slot, *FScratch[0], 0);
    return;
  }
  // The days go in runs of about as many entries each that the threads take in turn (RunInTurns),
  // each making its days in a store and with a scratch of its own. A day is made by one thread
  // alone, and the pieces are only read.
  while (FScratch.size() < static_cast<size_t>(threads)) FScratch.push_back(std::make_unique<RDayScratch>());
  while (FWorkerEntryStores.size() + 1 < static_cast<size_t>(threads))
    FWorkerEntryStores.push_back(std::make_unique<TBlockStore>(sizeof(TTableItem)));
  const size_t runs = static_cast<size_t>(threads) * RunsPerThread;
  std::vector<int32_t> firsts{0};
  size_t made = 0;
  for (int32_t slot = 0; slot < count && firsts.size() < runs; ++slot) {
    made += FGathered->Count(slot);
    if (made * runs >= entries * firsts.size()) firsts.push_back(slot + 1);
  }
  while (firsts.size() <= runs) firsts.push_back(count);
  RunInTurns(threads, runs, [&](int32_t K, size_t R) {
    for (int32_t slot = firsts[R]; slot < firsts[R + 1]; ++slot) MakeDay(slot, *FScratch[static_cast<size_t>(K)], K);
  });
}

void TScheduleTable::MakeDay(int32_t Slot, RDayScratch& Scratch, int32_t StoreNo) {
  TTableList& list = *FLists[static_cast<size_t>(Slot)];
  TBlockStore& store = EntryStore(StoreNo);
  const uint32_t count = FGathered->Count(Slot);
  if (count > 0) {
    // The slots of the bars in the order they came (as NumberBars gives them), then the order of
    // the list's sort.
    int32_t bar = 0;
    for (uint32_t k = 0; k < count; ++k) {
      RFillEntry& e = FGathered->At(Slot, k);
      if (e.Kind == tkBar) e.Order = bar++;
    }
    if (!OrderByKeys(Slot, Scratch)) OrderByPieces(Slot, Scratch);
    const RDate date = DateOfSlot(Slot);
    list.Reserve(count);
    // The row of the last set of icons: entries side by side mostly have the same.
    TScheduleIcons rowIcons;
    TScheduleIconRow row;
    for (const RDayOrder& o : Scratch.DayOrders) {
      const RFillEntry& e = FGathered->At(Slot, o.Gathered);
      TTableItem* entry = list.AddEntryIn(store);
      entry->FDate = date;
      entry->FPiece = e.Piece;
      entry->FLane = e.Lane;
      entry->FKind = e.Kind;
      entry->FOrder = e.Order;
      if (!(e.Icons == rowIcons)) {
        rowIcons = e.Icons;
        row = TScheduleIconRow::InDrawingOrder(rowIcons);
      }
      entry->FIcons = row;
      entry->FViewInfo = e.View;
    }
    list.FMadeIn = static_cast<int8_t>(StoreNo);
  }
  if (list.Changed()) list.Sorted();
}

void TScheduleTable::RemoveItem(TScheduleItem* Item) {
  for (auto& list : FLists) list->RemoveItem(Item);
}

void TScheduleTable::RemoveBook(int32_t FileNo) {
  for (auto& list : FLists) list->RemoveBook(FileNo);
}

void TScheduleTable::RemovePiece(TSchedulePiece* Piece) {
  if (!Piece) return;
  if (TTableList* list = GetDayList(Piece->FDate)) list->RemovePiece(Piece);
}

TTableItem* TScheduleTable::FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index) const {
  const TTableList* list = GetDayList(Date);
  return list ? list->FindEntry(Lane, Kind, Index) : nullptr;
}

TTableItem* TScheduleTable::FindByItem(const RDate& Date, const TScheduleItem* Item) const {
  const TTableList* list = GetDayList(Date);
  return list ? list->FindByItem(Item) : nullptr;
}

TTableItem* TScheduleTable::FindByPiece(const TSchedulePiece* Piece) const {
  if (!Piece) return nullptr;
  const TTableList* list = GetDayList(Piece->FDate);
  return list ? list->FindByPiece(Piece) : nullptr;
}

TTableItem* TScheduleTable::PlacePiece(TSchedulePiece* Piece, const RDate& Date, int32_t Lane, int32_t Kind) {
  TTableList* target = Piece ? GetDayList(Date) : nullptr;
  if (!target) return nullptr;
  RemovePiece(Piece);
  TTableItem* entry = target->AddEntry();
  entry->FDate = Date;
  entry->FPiece = Piece;
  entry->FLane = Lane;
  entry->FKind = static_cast<uint8_t>(Kind);
  SetEntryView(entry);
  if (Kind == tkBar) entry->FOrder = entry->RankInLane();
  Piece->FDate = Date;
  return entry;
}

void TScheduleTable::SetEntryView(TTableItem* Entry) const {
  if (!Entry) return;
  Entry->FIcons.clear();
  Entry->FViewInfo = nullptr;
  const TSchedulePiece* piece = Entry->FPiece;
  if (!piece) return;
  if (FOption) Entry->FIcons = piece->Icons(FOption->GetIconVisibles());
  Entry->FViewInfo = ViewInfoOf(piece, Entry->FKind);
}

TViewInfo* TScheduleTable::ViewInfoOf(const TSchedulePiece* Piece, uint8_t Kind) const {
  const TScheduleItem* item = Piece->FItem;
  TViewInfo* own = item ? item->ViewInfo() : nullptr;
  if (own && (!Piece->FIsNotice || own->GetStatus() == 2)) return own;
  if (!FOption) return nullptr;
  const TScheduleOption& o = *FOption;
  if (Piece->FIsHoliday) return o.GetScheduleHolidayInfo();
  if (Piece->IsPHoliday()) return o.GetSchedulePHolidayInfo();
  if (!item) return o.GetScheduleAlmanacInfo();
  if (Piece->FIsNotice) return o.GetScheduleDispInfo();
  if (item->Rank() == 0) return o.GetScheduleRankAInfo();
  if (item->Rank() >= 2) return o.GetScheduleRankCInfo();
  if (Kind == tkTime) return o.GetTimeScheduleInfo();
  return nullptr;
}
