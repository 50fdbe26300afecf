#include "ScheduleTables.h"

#include <algorithm>

#include "ScheduleAnalyzes.h"
#include "ScheduleOccurrences.h"
#include "ScheduleOptions.h"
#include "ViewInfos.h"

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
  TBlockStore* store = Entry->FStored ? TBlockStore::Of(Entry) : nullptr;
  Entry->~TTableItem();
  if (store)
    store->Give(Entry);
  else
    ::operator delete(Entry);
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

TTableList::TTableList() : TDataList(TDataItemClass::Of<TTableItem>()) { CompareDataItem = CompareTableItems; }

TTableItem* TTableList::GetItem(int32_t Index) const { return static_cast<TTableItem*>(TDataList::GetItem(Index)); }

void TTableList::Sort() { SortTaken(nullptr); }

void TTableList::SortTaken(const std::vector<RPieceOrder>* Taken) {
  // The same order as CompareTableItems, with what it reads of each entry taken once.
  if (GetCount() < 2) {
    for (TDataItem* item : FItems) static_cast<TTableItem*>(item)->FTakenOrder = -1;
  } else {
    // The piece orders not taken by a fill, read now.
    std::vector<RPieceOrder> read;
    for (TDataItem* item : FItems) {
      auto* e = static_cast<TTableItem*>(item);
      if (!(Taken && e->FTakenOrder >= 0) && e->FPiece) read.push_back(PieceOrderOfEntry(e));
    }
    std::vector<REntryOrder> orders;
    orders.reserve(FItems.size());
    size_t r = 0;
    for (TDataItem* item : FItems) {
      auto* e = static_cast<TTableItem*>(item);
      const RPieceOrder* piece = nullptr;
      if (Taken && e->FTakenOrder >= 0)
        piece = &(*Taken)[static_cast<size_t>(e->FTakenOrder)];
      else if (e->FPiece)
        piece = &read[r++];
      orders.push_back(EntryOrderOf(e, piece));
      e->FTakenOrder = -1;
    }
    std::stable_sort(orders.begin(), orders.end(),
                     [](const REntryOrder& A, const REntryOrder& B) { return CompareEntryOrders(A, B) < 0; });
    for (size_t i = 0; i < orders.size(); ++i) FItems[i] = orders[i].Entry;
    if (OnSorted) OnSorted(this);
  }
  FChanged = false;
}

void TTableList::ItemAdded(TDataItem* /*Item*/) { FChanged = true; }

void TTableList::ItemRemoved(TDataItem* /*Item*/) { FChanged = true; }

TTableItem* TTableList::AddEntry() {
  if (!FStore) return New<TTableItem>(this);
  auto* entry = ::new (FStore->Take()) TTableItem(this);
  entry->FStored = true;
  try {
    static_cast<TObject*>(entry)->AfterConstruction();
  } catch (...) {
    delete entry;
    throw;
  }
  return entry;
}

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
}

void TTableList::RemovePiece(const TSchedulePiece* Piece) {
  if (!Piece) return;
  RemoveEntries(*this, [Piece](TTableItem* e) { return e->FPiece == Piece; });
}

void TTableList::RemoveFillers() {
  RemoveEntries(*this, [](TTableItem* e) { return !e->FPiece; });
}

// ---------------------------------------------------------------------------------------------
// TScheduleTable

TScheduleTable::TScheduleTable() = default;

TScheduleTable::~TScheduleTable() = default;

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
  TBarCounts(int32_t Slots, int32_t Lanes)
      : FLanes(Lanes), FCounts(static_cast<size_t>(Slots) * static_cast<size_t>(Lanes), -1) {}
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
  const int32_t lanes = LaneCount();
  for (auto& list : FLists) {
    list->Clear();
    list->FLaneCount = lanes;
  }
  FLists.reserve(count);
  while (FLists.size() < count) {
    FLists.push_back(MakeOwned<TTableList>());
    FLists.back()->FLaneCount = lanes;
    FLists.back()->FStore = &FEntryStore;
  }
  Fill(-1, nullptr);
}

void TScheduleTable::ClearAll() {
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

void TScheduleTable::PadRun(TSchedulePiece* Last, int32_t Lane, int32_t MaxRank, TBarCounts& Bars) {
  int32_t guard = FAnalyze->GetCount();
  for (TSchedulePiece* p = Last->FFirstPiece; p && guard-- > 0; p = p->FNextPiece) {
    const int32_t slot = SlotOf(p->FDate);
    TTableList* list = GetList(slot);
    if (!list || list->GetCount() == 0) continue;
    int32_t& c = Bars.Of(*list, slot, Lane);
    if (MaxRank >= c)
      for (; c <= MaxRank; ++c) list->InsertFiller(p->FDate, Lane, list->GetCount() - 1);
    if (p == Last) break;
  }
}

void TScheduleTable::NumberAndSort(const std::vector<RPieceOrder>& Taken) {
  for (auto& list : FLists) {
    if (!list->Changed()) continue;
    list->NumberBars();
    list->SortTaken(&Taken);
  }
}

void TScheduleTable::Fill(int32_t FileNo, TScheduleItem* Item) {
  if (!FAnalyze) return;
  const bool arrows = !FOption || FOption->GetArrowAreaVisible();
  const bool timeArea = FOption && FOption->GetTimeAreaVisible();
  // What orders each new entry's piece, taken while the piece is at hand; the sort reads it.
  std::vector<RPieceOrder> taken;
  if (FileNo < 0 && !Item) taken.reserve(static_cast<size_t>(FAnalyze->GetCount()));
  TBarCounts bars(ListCount(), LaneCount());
  int32_t maxRank = 0;
  for (int32_t i = 0; i < FAnalyze->GetCount(); ++i) {
    TSchedulePiece* piece = FAnalyze->GetItem(i);
    if ((FileNo >= 0 || Item) && !piece->FItem) continue;
    if (FileNo >= 0 && piece->FItem->GetFileNo() != FileNo) continue;
    if (Item && piece->FItem != Item) continue;
    if (FOption && !PassesFilters(piece)) continue;
    const int32_t slot = SlotOf(piece->FDate);
    TTableList* list = GetList(slot);
    if (!list) continue;
    const int32_t lane = LaneOf(piece);
    TTableItem* entry = nullptr;
    int32_t* laneBars = nullptr;
    if (arrows && piece->DayKind() != 0 && !piece->FIsNotice) {
      laneBars = &bars.Of(*list, slot, lane);
      entry = list->AddEntry();
      entry->FKind = tkBar;
    } else if (timeArea && HasTime(piece)) {
      entry = list->AddEntry();
      entry->FKind = tkTime;
    } else if (piece->FIsNotice && HasTime(piece) && piece->FDate == TodayDate) {
      continue;
    } else {
      entry = list->AddEntry();
    }
    entry->FDate = piece->FDate;
    entry->FPiece = piece;
    entry->FLane = lane;
    SetEntryView(entry);
    piece->HintListPosition(i);
    entry->FTakenOrder = static_cast<int32_t>(taken.size());
    taken.push_back(PieceOrderWithPositions(piece));
    if (!laneBars) continue;
    // The entry is the last of its list: its slot is the number of bars of its lane before it.
    maxRank = std::max(maxRank, (*laneBars)++);
    if (piece->DayKind() == 3 && piece->FFirstPiece && maxRank > 0) {
      PadRun(piece, lane, maxRank, bars);
      maxRank = 0;
    }
  }
  NumberAndSort(taken);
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
  const TScheduleItem* item = piece->FItem;
  TViewInfo* own = item ? item->ViewInfo() : nullptr;
  if (own && (!piece->FIsNotice || own->GetStatus() == 2)) {
    Entry->FViewInfo = own;
    return;
  }
  if (!FOption) return;
  const TScheduleOption& o = *FOption;
  if (piece->FIsHoliday)
    Entry->FViewInfo = o.GetScheduleHolidayInfo();
  else if (piece->IsPHoliday())
    Entry->FViewInfo = o.GetSchedulePHolidayInfo();
  else if (!item)
    Entry->FViewInfo = o.GetScheduleAlmanacInfo();
  else if (piece->FIsNotice)
    Entry->FViewInfo = o.GetScheduleDispInfo();
  else if (item->Rank() == 0)
    Entry->FViewInfo = o.GetScheduleRankAInfo();
  else if (item->Rank() >= 2)
    Entry->FViewInfo = o.GetScheduleRankCInfo();
  else if (Entry->FKind == tkTime)
    Entry->FViewInfo = o.GetTimeScheduleInfo();
}
