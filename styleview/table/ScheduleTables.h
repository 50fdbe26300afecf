// The day tables of a schedule-table part: for every calendar day of the analysed years (and one
// year on each side) the entries to draw that day, already filtered by the part's option, put in
// lanes (one per book), classified as bar, list or time-area entry, numbered so that a multi-day
// bar keeps one slot, and given the icons and display attributes to draw with.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/system/BlockStores.h"
#include "foundation/model/DataLists.h"
#include "foundation/calendar/Dates.h"
#include "styleview/model/ScheduleIcons.h"

class TScheduleAnalyze;
class TScheduleItem;
class TScheduleOption;
class TSchedulePiece;
class TTableList;
class TViewInfo;
struct RPieceOrder;

using TArrayScheduleIcon = TScheduleIconRow;

// Entry kinds (FKind), also the kinds the renderer draws and records positions by.
inline constexpr uint8_t tkBar = 1;
inline constexpr uint8_t tkList = 2;
inline constexpr uint8_t tkTime = 3;

// Wildcards of FindEntry. Lane: the first lane, the last lane (FLaneCount - 1).
inline constexpr int32_t flFirstLane = -2;
inline constexpr int32_t flLastLane = -3;
// Kind: any kind, the lowest kind present (counted from 3 down), the highest present (from 1 up).
inline constexpr int32_t fkAny = 4;
inline constexpr int32_t fkLowest = 5;
inline constexpr int32_t fkHighest = 6;
// Index: none, the first match, the last match.
inline constexpr int32_t fiNone = -1;
inline constexpr int32_t fiFirst = -2;
inline constexpr int32_t fiLast = -3;

// One entry of a day: a piece shown that day, or a filler that holds a bar slot free. Entries
// never own their piece or view info.
class TTableItem : public TDataItem {
public:
  explicit TTableItem(TDataList* DataList = nullptr);
  // An entry made in the store of its table goes back there; any other to the heap.
  static void operator delete(TTableItem* Entry, std::destroying_delete_t);

  void Clear() override;

  // The list that holds the entry; null when none.
  TTableList* TableList() const;
  // The number of entries before this one in its list with the same lane and kind (its 0-based
  // slot); -1 when the entry is in no list.
  int32_t RankInLane() const;
  // The nearest entry with a piece in the same list and lane for a keyboard move: directions 1
  // and 3 search backwards (and down the kinds), 2 and 4 forwards (and up the kinds); null for
  // other directions and when none is found.
  TTableItem* Neighbour(int32_t Direction) const;

  // The kind and the store flag come first, in the room the data item leaves free at its end, and
  // the lane beside the date: an entry then takes 112 bytes, and years of items make millions.
  // tkBar, tkList or tkTime.
  uint8_t FKind = tkList;

private:
  // Made in the store of a table.
  bool FStored = false;

public:
  RDate FDate = NoDate;
  int32_t FLane = 0;
  // Null for a filler.
  TSchedulePiece* FPiece = nullptr;
  // Where the entry was last laid out; the renderer writes it.
  TRect FDrawnRect;
  // The extent of a time-area entry's text as the renderer last measured it; (0, 0) before.
  TPoint FTextExtent;
  // The icons drawn before the text, held in the entry.
  TArrayScheduleIcon FIcons;
  // Null: the part's default attributes.
  TViewInfo* FViewInfo = nullptr;
  // The slot of a bar entry.
  int32_t FOrder = 0;

private:
  friend class TScheduleTable;
  friend class TTableList;
  // While a fill runs: where the order of the entry's piece was taken, -1 none.
  int32_t FTakenOrder = -1;
};

// The entries of one day, sorted by lane, kind, slot and then the order of pieces in a day.
class TTableList : public TDataList {
public:
  TTableList();

  // A cleared entry appended / inserted at Index.
  TTableItem* AddEntry();
  TTableItem* InsertEntry(int32_t Index);
  // A bar filler of Lane for Date inserted at Index.
  TTableItem* InsertFiller(const RDate& Date, int32_t Lane, int32_t Index);
  // The bar entries (of every lane) get the slots 0, 1, 2, ... in list order.
  void NumberBars();
  // The Index-th entry of Lane and Kind, with the wildcards fl*, fk* and fi* above; null when
  // none.
  TTableItem* FindEntry(int32_t Lane, int32_t Kind, int32_t Index) const;
  // The first entry whose piece belongs to Item / the first entry of Piece.
  TTableItem* FindByItem(const TScheduleItem* Item) const;
  TTableItem* FindByPiece(const TSchedulePiece* Piece) const;
  int32_t CountInLane(int32_t Lane, int32_t Kind) const;
  // Delete the entries of Item, of the book numbered FileNo (and then the fillers that hold no
  // slot for a bar any more, RemoveIdleFillers), of Piece, or without piece.
  void RemoveItem(const TScheduleItem* Item);
  void RemoveBook(int32_t FileNo);
  void RemovePiece(const TSchedulePiece* Piece);
  void RemoveFillers();
  // Delete the fillers that lie above every bar of their lane in the day.
  void RemoveIdleFillers();
  // Null outside the list.
  TTableItem* GetItem(int32_t Index) const;
  TTableItem* Items(int32_t Index) const { return GetItem(Index); }
  void Sort() override;
  // Frees every entry at once: the list keeps nothing about its entries but that they changed.
  void Clear() override;
  // Entries came or went since the last sort.
  bool Changed() const { return FChanged; }

  // The lanes of the part when the list was made (GroupDivideCount, at least 1).
  int32_t FLaneCount = 1;

protected:
  void ItemAdded(TDataItem* Item) override;
  void ItemRemoved(TDataItem* Item) override;

private:
  friend class TScheduleTable;
  // Sort, with the piece orders a fill took for its entries (Taken, by FTakenOrder) instead of
  // reading them again; the entries forget them.
  void SortTaken(const RPieceOrder* Taken);
  // The end of a sort: the list tells it is sorted and holds no change any more.
  void Sorted();
  void Reserve(size_t Count) { FItems.reserve(Count); }
  // A cleared entry appended, made in Store (on the heap where the stores are not in use).
  TTableItem* AddEntryIn(TBlockStore& Store);
  // Clear without the notices, and without touching FMadeIn (which the threads that empty a table
  // side by side all read): every entry freed at once, the list marked changed.
  void FreeEntries();

  bool FChanged = false;
  // The store of its table that made every entry of the list, when one did (0 the table's own, K
  // the K-th of the threads that make days beside it); -1 when not known or the list is empty.
  int8_t FMadeIn = -1;
  // Where the list makes its entries: its table's store; null for the heap.
  TBlockStore* FStore = nullptr;
};

// The day tables of one part: one list per day slot, 372 slots a year (12 months of 31 days;
// the slots of days that do not exist stay empty).
class TScheduleTable {
public:
  TScheduleTable();
  ~TScheduleTable();
  TScheduleTable(const TScheduleTable&) = delete;
  TScheduleTable& operator=(const TScheduleTable&) = delete;

  static constexpr int32_t SlotsPerYear = 372;

  // The list of Date's slot; null outside the covered years, for a month outside 1..12 or a
  // day outside 1..31 (31 February has a list, which stays empty).
  TTableList* GetDayList(const RDate& Date) const;
  // Re-sizes to the analysed years with one year on each side and fills everything.
  void Rebuild();
  // Empties every day list (the lists stay).
  void ClearAll();
  // Gives back the room kept between fills: after a book closed it would only keep the closed
  // book's share.
  void GiveBackRoom();
  // Adds the entries of the analysis' pieces: all (FileNo < 0, no Item), those of book FileNo
  // (FileNo >= 0) or those of Item; then numbers the bars and sorts every list whose entries
  // changed (the others are numbered and sorted already).
  void Fill(int32_t FileNo, TScheduleItem* Item);
  void RemoveItem(TScheduleItem* Item);
  void RemoveBook(int32_t FileNo);
  // From the list of the piece's date.
  void RemovePiece(TSchedulePiece* Piece);
  // Null for a date outside the table, else the day list's FindEntry.
  TTableItem* FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index) const;
  TTableItem* FindByItem(const RDate& Date, const TScheduleItem* Item) const;
  TTableItem* FindByPiece(const TSchedulePiece* Piece) const;
  // While an entry is dragged: moves Piece's entry from its day to Date with Lane and Kind and
  // gives the piece that date. Null (and nothing changed) when Date is outside the table.
  TTableItem* PlacePiece(TSchedulePiece* Piece, const RDate& Date, int32_t Lane, int32_t Kind);
  // The icons and the view info of an entry, from its piece and the option.
  void SetEntryView(TTableItem* Entry) const;
  // The view info of an entry of Kind for Piece; null for the part's default attributes.
  TViewInfo* ViewInfoOf(const TSchedulePiece* Piece, uint8_t Kind) const;

  int32_t ListCount() const { return static_cast<int32_t>(FLists.size()); }
  TTableList* GetList(int32_t Slot) const;

  // Not owned: set by the schedule view, and the owning part's option.
  TScheduleAnalyze* FAnalyze = nullptr;
  TScheduleOption* FOption = nullptr;
  int32_t FFirstYear = 0;
  int32_t FLastYear = -1;

private:
  class TBarCounts;
  // A fill of empty lists gathers the entries of every day (RFillEntry) in one store
  // (TGathered) before it makes them; RDayOrder is a gathered entry's place in its day.
  struct RFillEntry;
  class TGathered;
  struct RDayOrder;

  // The slot of Date's list; -1 where GetDayList gives null.
  int32_t SlotOf(const RDate& Date) const;
  // GroupDivideCount of the option, at least 1 (1 without option).
  int32_t LaneCount() const;
  bool PassesFilters(const TSchedulePiece* Piece) const;
  int32_t LaneOf(const TSchedulePiece* Piece) const;
  // The kind of Piece's entry (tk*), 0 when the piece gets none.
  uint8_t EntryKind(const TSchedulePiece* Piece, bool Arrows, bool TimeArea) const;
  // What a fill takes (RFillRules) and keeps from one piece to the next on one thread
  // (RFillCache), and where a piece's entry goes: its day's slot, its lane and its kind.
  struct RFillRules;
  struct RFillCache;
  struct RPlace {
    int32_t Slot = -1;
    int32_t Lane = 0;
    uint8_t Kind = 0;
  };
  // The place of Piece's entry; false when the piece gets none under Rules.
  bool PlaceOf(TSchedulePiece* Piece, const RFillRules& Rules, RFillCache& Cache, RPlace& Place) const;
  // The gathered entry of Piece at Place.
  RFillEntry GatheredEntry(TSchedulePiece* Piece, const RPlace& Place, const RFillRules& Rules, RFillCache& Cache) const;
  // A bar of Piece counted in its day and lane (LaneBars, before the bar came); the run it ends
  // is padded to the highest slot it took (MaxRank).
  void CountBar(TSchedulePiece* Piece, int32_t Lane, int32_t& LaneBars, int32_t& MaxRank, TBarCounts& Bars, bool Gathering);
  // Gathers every piece's entry with the pieces read side by side where the analysis spreads its
  // own work; false (nothing gathered) where it does not.
  bool GatherSpread(const RFillRules& Rules, TBarCounts& Bars);
  // Pads every day of the run that ends at Last so that its bar sits at slot MaxRank: the day
  // lists, or the gathered days of a fill of empty lists.
  void PadRun(TSchedulePiece* Last, int32_t Lane, int32_t MaxRank, TBarCounts& Bars, bool Gathering);
  void NumberAndSort(const RPieceOrder* Taken);
  // Room a day is put in order with (RDayScratch): one for each thread that makes days.
  struct RDayScratch;
  // Makes the entries of every day from its gathered entries, the days parted over threads where
  // the analysis spreads its own work.
  void MakeDays();
  // Makes the entries of the day at Slot from its gathered entries, in their final order, in the
  // store numbered StoreNo (FMadeIn).
  void MakeDay(int32_t Slot, RDayScratch& Scratch, int32_t StoreNo);
  TBlockStore& EntryStore(int32_t StoreNo) {
    return StoreNo == 0 ? FEntryStore : *FWorkerEntryStores[static_cast<size_t>(StoreNo - 1)];
  }
  // The order of the gathered entries of the day at Slot into the scratch's day order: by the
  // keys of their pieces, where they tell it (false where not), or by the orders of the pieces.
  bool OrderByKeys(int32_t Slot, RDayScratch& Scratch);
  void OrderByPieces(int32_t Slot, RDayScratch& Scratch);
  // Sorts a run of a day's order (pieces of one lane and kind, in the order they came) by keys;
  // SortRunByHighs puts it in the order of the keys' high numbers alone (false where it does not
  // pay).
  static void SortRun(RDayOrder* Run, size_t Count, RDayScratch& Scratch);
  static bool SortRunByHighs(RDayOrder* Run, size_t Count, RDayScratch& Scratch);
  // The date of a slot that has a list.
  RDate DateOfSlot(int32_t Slot) const;

  // The room of the entries of every day list, which a rebuild empties and fills again in order;
  // declared before the lists, which free their entries into it. The threads that make days beside
  // this one make their entries in stores of their own, one each.
  TBlockStore FEntryStore{sizeof(TTableItem)};
  std::vector<std::unique_ptr<TBlockStore>> FWorkerEntryStores;
  std::vector<TOwned<TTableList>> FLists;
  // Kept between fills so that their room is not taken anew each time: the piece orders a fill
  // into lists with entries took, the entries a fill of empty lists gathers, and the room of each
  // thread that makes days.
  std::vector<RPieceOrder, THugePageAllocator<RPieceOrder>> FTaken;
  std::unique_ptr<TGathered> FGathered;
  struct RSpreadTaken;
  std::vector<std::unique_ptr<RDayScratch>> FScratch;
};
