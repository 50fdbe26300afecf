// Schedule pieces: one dated occurrence of a schedule item (or an almanac text) on one day, as
// the analysis expands the books, and the owning list of pieces with the order of pieces in a
// day, the fields of its comma-text form and the filters of the find.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/system/BlockStores.h"
#include "foundation/model/DataListLists.h"
#include "foundation/calendar/Dates.h"
#include "styleview/model/ScheduleIcons.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/system/SharedHandles.h"
#include "foundation/model/TimeSetLists.h"
#include "foundation/calendar/Times.h"

class TSchedulePieceList;

// -1, 0 or 1 as Value is negative, zero or positive.
inline int Sign(int64_t Value) { return Value < 0 ? -1 : Value > 0 ? 1 : 0; }

// A date range as a piece holds it, in eight bytes: both dates packed where their fields fit (a
// year of 16 bits, a month and a day of 8), else a range of its own on the heap. Whether it holds
// one, and in which form, its owner keeps (a TKind), so that several ranges share a byte of flags.
class TPieceRange {
public:
  enum TKind : uint8_t { rkNone = 0, rkPacked = 1, rkHeap = 2 };

  TPieceRange() : FHeap(nullptr) {}
  TPieceRange(const TPieceRange&) = delete;
  TPieceRange& operator=(const TPieceRange&) = delete;

  std::optional<TDateRange> Get(TKind Kind) const {
    if (Kind == rkPacked)
      return TDateRange(RDate{FPacked.StartYear, FPacked.StartMonth, FPacked.StartDay},
                        RDate{FPacked.EndYear, FPacked.EndMonth, FPacked.EndDay});
    if (Kind == rkHeap) return *FHeap;
    return std::nullopt;
  }
  // Takes the dates of Range (none for null) in place of what Kind says is held; the kind now held.
  TKind Set(TKind Kind, const TDateRange* Range);
  // Gives back a range of its own; the owner's kind becomes rkNone.
  void Free(TKind Kind);

private:
  struct RPacked {
    int16_t StartYear;
    int8_t StartMonth;
    int8_t StartDay;
    int16_t EndYear;
    int8_t EndMonth;
    int8_t EndDay;
  };
  union {
    RPacked FPacked;
    TDateRange* FHeap;
  };
};

// The plain fields are public: the analysis fills them, and the day tables, the drawing, hints
// and drags read them. The ranges go through their setters, which copy. The time set is shared
// among the pieces made from one time of an item; whatever changes it goes through OwnTimeSet,
// which gives the piece a copy of its own first.
class TSchedulePiece : public TFindDataItem {
public:
  explicit TSchedulePiece(TDataList* DataList = nullptr);
  ~TSchedulePiece() override;
  // A piece made in the store of its list goes back there; any other to the heap.
  static void operator delete(TSchedulePiece* Piece, std::destroying_delete_t);

  // The display text with the time, without the day number, the time in its own form.
  std::string GetDisplayName() override;
  // The date ("2024/5/3"), a blank and the display name.
  std::string GetText() override;
  // Only the first piece of a run has fields; the others answer "@@@" for every field.
  std::string GetFieldText(int32_t FieldNo) override;
  // The find test with the filters of the owning list.
  bool Finded(const std::string& S) override;
  using TFindDataItem::Finded;

  // The title; with WithTime and a time set the time before it (after it for an item whose times
  // are written after its texts); with WithDayNo on a run day "（N日目）" after it. TimeStyle is
  // a style of TimeToStrStyle, -1 each time in its own form.
  std::string DisplayText(bool WithTime, bool WithDayNo, int32_t TimeStyle);
  // The hint of a run day: the display name, the run's first and last day and its length, and
  // the day number; empty for single and notice pieces.
  std::string RunText();

  // Null for a piece without time. Read it only: other pieces may share it.
  TTimeSet* TimeSet() const { return FTimeSet.Get(); }
  // The time set to change: the piece's own, copied first when it is shared; null without time.
  TTimeSet* OwnTimeSet();
  // Null removes the time; otherwise the piece's own time set takes a copy.
  void SetTimeSet(TTimeSet* Value);
  // The piece takes Value, shared with whoever else holds it.
  void ShareTimeSet(const TShared<TTimeSet>& Value) { FTimeSet = Value; }
  // A time set that pieces share: a copy of Value.
  static TShared<TTimeSet> SharedCopy(TTimeSet* Value);
  // Without a time set nothing happens.
  void SetStartTime(const RTime& Time);
  // Without a time set or an end nothing happens; the end becomes an absolute time.
  void SetEndTime(const RTime& Time);
  // The ranges as copies; none when not set.
  std::optional<TDateRange> OriginRange() const { return FOriginRange.Get(TPieceRange::TKind(FOriginKind)); }
  std::optional<TDateRange> RunRange() const { return FRunRange.Get(TPieceRange::TKind(FRunKind)); }
  std::optional<TDateRange> NoticeRange() const {
    return FNoticeKind == TPieceRange::rkNone ? std::nullopt : FNotice->Range.Get(TPieceRange::TKind(FNoticeKind));
  }
  // Null removes the range; otherwise the piece's own range takes both dates.
  void SetOriginRange(const TDateRange* Range);
  void SetRunRange(const TDateRange* Range);
  void SetNoticeRange(const TDateRange* Range);
  // For a notice made from a notice time: the start time of the announced occurrence; NoTime
  // otherwise.
  RTime NoticeTime() const { return FNotice ? FNotice->Time : NoTime; }
  void SetNoticeTime(const RTime& Value);

  // Day N of the run, counted from its chronologically first day; 1 without a run range.
  int32_t DayNo() const;
  // The date is the earlier / the later end of the run range.
  bool IsFirstDay() const;
  bool IsLastDay() const;
  // 0 single, 1 first day, 2 middle day, 3 last day.
  int32_t DayKind() const;
  // NoTime without a time set (or, for the end, without an end); a relative end is added to the
  // start.
  RTime StartTime() const;
  RTime EndTime() const;
  bool IsYearSpanPiece() const { return FYearSpan >= 0; }
  // The item's own icon bitmap; null without item or icon.
  TBitmap* Icon() const;
  bool IsPHoliday() const { return FItem && FItem->PHoliday(); }
  // The last piece of the chain of FNextPiece that starts here.
  TSchedulePiece* LastPiece();
  // The icons to draw for this piece, of the kinds in Flags, in drawing order.
  TScheduleIconRow Icons(TScheduleIcons Flags) const { return TScheduleIconRow::InDrawingOrder(IconSet(Flags)); }
  // The same as a set.
  TScheduleIcons IconSet(TScheduleIcons Flags) const;
  // A piece of an item takes its colour from the caption, so equal captions share a colour; a
  // piece without item takes a random one of the first eight.
  TColor BlockColor() const;

  // The flags come first: they fill the end of the item base, then the four-byte fields, then the
  // eight-byte ones, so that no padding is left (pieces are made by the hundred thousand).
  // Not part of a forward day-by-day run.
  bool FIsSingle = true;
  // Advance notice (予告).
  bool FIsNotice = false;
  // Almanac piece of a national holiday.
  bool FIsHoliday = false;
  // 0 item pieces; 1..17 the calendar item kind of an almanac piece; 8 personal holidays.
  uint8_t FAlmanacKind = 0;
  // The part after midnight of a piece ending past 24:00, and whether its start was moved to 0:00.
  bool FIsContinued = false;
  bool FIsStartClipped = false;

private:
  // Made in the store of a list of pieces.
  bool FStored = false;
  // What the three ranges hold (TPieceRange::TKind).
  uint8_t FOriginKind : 2 = TPieceRange::rkNone;
  uint8_t FRunKind : 2 = TPieceRange::rkNone;
  uint8_t FNoticeKind : 2 = TPieceRange::rkNone;

public:
  // The day of this piece.
  RDate FDate = NoDate;
  // Pieces of the stepped end of a range: end year minus start year of the pattern; -1 none.
  int32_t FYearSpan = -1;
  // 1-based number of the piece in the order its run was produced, and the run's length.
  int32_t FDayNo = 0;
  int32_t FDayCount = 0;

private:
  mutable int32_t FListPosition = -1;

public:
  TSharedText FTitle;
  // Not owned; null for almanac pieces.
  TScheduleItem* FItem = nullptr;
  // Links within a run (not owned).
  TSchedulePiece* FFirstPiece = nullptr;
  TSchedulePiece* FPrevPiece = nullptr;
  TSchedulePiece* FNextPiece = nullptr;

  // The piece's position in its list and its item's position in the item's book, as GetIndex
  // gives them; a position seen before is only checked, so the order of pieces in a day compares
  // without searching the lists.
  int32_t ListPosition() const;
  int32_t ItemPosition() const;
  // Where the piece is believed to be (its item keeps its own belief, for all its pieces); a wrong
  // belief only costs the search it was to save.
  void HintListPosition(int32_t Position) const { FListPosition = Position; }

protected:
  // Copies the piece's data, except the notice flag, the previous link, the almanac kind and the
  // continuation flags: the copy keeps its own.
  void AssignData(TDataItem* Source) override;

private:
  TSchedulePieceList* PieceList() const;
  // The item has a bitmap of its own.
  bool HasOwnIcon() const;
  bool PassesFilters(const TSchedulePieceList& List) const;

  // What only notices hold, made when a piece first takes a notice range or a notice time.
  struct RNotice {
    TPieceRange Range;
    RTime Time = NoTime;
  };
  RNotice& OwnNotice();

  TShared<TTimeSet> FTimeSet;
  TPieceRange FOriginRange;
  TPieceRange FRunRange;
  std::unique_ptr<RNotice> FNotice;

  friend class TSchedulePieceList;
};

// The order of pieces in a day: editing items first, holidays first, other almanac texts last,
// then rank, notices after the rest, to-dos, notice ranges, times, book and item, list position.
int PieceCompare(TDataItem* Item1, TDataItem* Item2);

// What the order of pieces in a day reads of one piece, taken once so that a sort of many pieces
// compares plain values. The positions of the piece and its item are read only where the order
// comes down to them.
struct RPieceOrder {
  TSchedulePiece* Piece = nullptr;
  // The list that holds the piece, when it is a list of pieces.
  const TSchedulePieceList* List = nullptr;
  int32_t FileNo = -1;
  int32_t Rank = 0;
  RDate NoticeStart = NoDate;
  RTime Start = NoTime;
  bool HasItem = false;
  bool Editing = false;
  bool Holiday = false;
  bool Late = false;
  bool Notice = false;
  bool Todo = false;
  bool Checked = false;
  bool HasNoticeRange = false;
  bool HasTime = false;
  bool HasEnd = false;
  // The piece's position in its list and its item's in its book, when taken with the rest; -1
  // reads them where the order comes down to them.
  int32_t ListPosition = -1;
  int32_t ItemPosition = -1;
};

RPieceOrder PieceOrderOf(TSchedulePiece* Piece);
// The same for a piece that List holds (or that no list of pieces holds: List null), where the
// caller knows it.
RPieceOrder PieceOrderIn(TSchedulePiece* Piece, const TSchedulePieceList* List);
// The same with the positions taken at once, for a sort that compares each piece many times.
RPieceOrder PieceOrderWithPositions(TSchedulePiece* Piece);
RPieceOrder PieceOrderWithPositions(TSchedulePiece* Piece, const TSchedulePieceList* List);
// The same into Order, an order taken before with its positions: when Piece is of the same item,
// what the item gives stays as it is, for the many pieces of one item in a row.
void TakePieceOrderWithPositions(TSchedulePiece* Piece, const TSchedulePieceList* List, RPieceOrder& Order);
// PieceCompare of the two pieces.
int ComparePieceOrders(const RPieceOrder& A, const RPieceOrder& B);

// The order of pieces in a day as two numbers, High first: among pieces of one list that all have
// an item, or all have none, keys compare as ComparePieceOrders does, and no two pieces share a key.
struct RPieceKey {
  uint64_t High = 0;
  uint64_t Low = 0;
  auto operator<=>(const RPieceKey&) const = default;
};
// False where a value lies beyond what a key holds (a rank outside 0..15, a book number above
// 16382, a notice start outside the years 0..16383, a start hour outside 0..255, a piece in no
// list) or the list is sorting: such pieces compare by ComparePieceOrders only.
bool PieceKeyOf(const RPieceOrder& O, RPieceKey& Key);

class TSchedulePieceList : public TFindDataList {
public:
  TSchedulePieceList();
  ~TSchedulePieceList() override;

  TSchedulePiece* Add(const std::string& S) override;
  TSchedulePiece* Insert(int32_t Index, const std::string& S) override;
  // Null outside the list.
  TSchedulePiece* GetItem(int32_t Index) const { return static_cast<TSchedulePiece*>(TDataList::GetItem(Index)); }
  TSchedulePiece* Items(int32_t Index) const { return GetItem(Index); }
  // Sorts by the compare function; pieces that only their list positions tell apart keep their
  // order. The list never sorts itself.
  void Sort() override;
  // Tells every piece its position in the list, so that the order of pieces in a day finds it
  // without a search.
  void HintListPositions() const { HintListPositions(0, GetCount()); }
  // Those from index First on, short of End.
  void HintListPositions(int32_t First, int32_t End) const;

  // Every piece, in list order, whose alarm or attachments are due at Now today: its start time
  // is Now. Whether one rang already is the alarm clock's to know.
  std::vector<TSchedulePiece*> FindAlarms(const RTime& Now) const;

  // This list makes its pieces in the store of Owner's worker Worker (from 0), so that they may
  // join Owner (`TakeItemsFrom`) and outlive this list; Owner must outlive them.
  void MakePiecesFor(TSchedulePieceList& Owner, size_t Worker);

  // Maps a field number of the comma-text form to the field to give (numbers inside it only).
  std::vector<int32_t> FFieldOrder;
  // The date of the find, compared by FFilterDateMode: 1 year and month, 2 the day, else the year.
  RDate FFilterDate = NoDate;
  int32_t FFilterDateMode = 0;
  // The find filters: a piece is a hit when it passes at least one of them.
  bool FShowSingle = true;
  bool FShowFirstDay = true;
  bool FShowOtherDays = true;
  bool FShowRankA = true;
  bool FShowRankB = true;
  bool FShowRankC = true;
  bool FShowRankD = true;
  bool FShowTodo = true;
  bool FShowNotice = true;
  bool FShowPHoliday = true;

protected:
  // Only pieces join the list.
  void AttachItem(TDataItem* Item) override;
  // The piece's title and time set, which the last piece holding them frees.
  void AheadOfFree(const TDataItem* Item) const override;
  // Pieces made side by side are freed side by side where FreesSideBySide says so: those of each
  // worker's store on a thread holding that worker's store slot, the others on this thread.
  void FreeTakenItems(TDataItems& Items) override;
  // Whether Count pieces are freed side by side: where the analysis spreads its work.
  virtual bool FreesSideBySide(size_t /*Count*/) const { return false; }
  // The room the last free side by side kept for the next one goes (a book closes).
  void LetGoOfFreeLists() { std::vector<std::vector<TDataItems>>().swap(FFreeLists); }

private:
  friend int ComparePieceOrders(const RPieceOrder& A, const RPieceOrder& B);
  friend bool PieceKeyOf(const RPieceOrder& O, RPieceKey& Key);
  // The class of the pieces: those the list makes come from its store.
  static TDataItemClass PieceClass();
  TSchedulePiece* NewStoredPiece();

  // The room of the list's pieces, hundreds of thousands of them in an analysis.
  TBlockStore FStore{sizeof(TSchedulePiece)};
  // The room of the pieces of the lists that fill this one side by side, one store for each.
  std::vector<std::unique_ptr<TBlockStore>> FWorkerStores;
  // The pieces a free side by side found for each worker store (FreeTakenItems), kept for the
  // next one.
  std::vector<std::vector<TDataItems>> FFreeLists;
  // Where this list makes its pieces: its own store or one of its owner's worker stores.
  TBlockStore* FPieceStore = &FStore;
  // While Sort runs the list positions are in motion and do not take part in the order.
  bool FSorting = false;
};

// Asks for the memory of the piece of List some places after Index (short of End), and for its
// times (and its item, Items) once the piece is there: a walk over the pieces then does not wait
// for each in turn.
void PrefetchPieces(const TSchedulePieceList& List, int32_t Index, int32_t End, bool Items);
