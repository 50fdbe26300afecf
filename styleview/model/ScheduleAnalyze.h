// The schedule analysis: the open books expanded into dated pieces for a window of whole years,
// with advance notices, times, title templates and almanac texts, kept current as items and books
// change.
#pragma once

#include <bitset>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/model/DataListLists.h"
#include "foundation/model/DateSetLists.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "foundation/model/ScheduleLists.h"

// Fired before and after a rebuild: the book concerned (-1 all, or the item's), the item before
// and after the change (null when none).
using TAnalyzeEvent = std::function<void(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem)>;

// The text of a condition that keeps matching day after day.
inline constexpr char BadConditionMessage[] = "条件が正しくありません！（";

class TScheduleAnalyze : public TSchedulePieceList {
public:
  TScheduleAnalyze();
  // Frees the books, then the pieces.
  void BeforeDestruction() override;

  // The open books of the data folder; owned.
  TScheduleLists* Books() const { return FBooks.get(); }
  int32_t FirstYear() const { return FFirstYear; }
  int32_t YearCount() const { return FYearCount; }
  int32_t LastYear() const { return FFirstYear + FYearCount - 1; }

  // Rebuilds every piece for the window of YearCount (1..10) years from FirstYear; nothing when
  // the window is unchanged and Force is off. A FirstYear of 0 or a YearCount outside 1..10 keeps
  // the current value.
  void SetRange(int32_t FirstYear, int32_t YearCount, bool Force);
  // Rebuilds everything for the current window.
  void Reanalyze();
  // Partial rebuilds: the pieces of one item (an addition is (null, New), a deletion (Old, null),
  // an edit (Item, Item)), or of one book.
  void ReanalyzeItem(TScheduleItem* OldItem, TScheduleItem* NewItem);
  void ReanalyzeBook(int32_t BookIndex);
  // Appends the pieces of one item for the years FromYear..ToYear. Its own days are those it has
  // without notices; the runs its notices announce are looked for as far from those years as a
  // notice can land (a century for a notice on dates of its own).
  void AnalyzeItem(TScheduleItem* Item, int32_t FromYear, int32_t ToYear);

  // Whether X meets the condition list, possibly moving X; FromYear..ToYear bounds the moves. A
  // day the list does not match is never moved, however often its move is repeated. A condition
  // that keeps matching for more than 10000 days rejects X and is reported once, after the
  // rebuild.
  bool CheckCondition(RDate& X, TDateSetList* List, int32_t FromYear, int32_t ToYear);
  // Whether X lies in one of the date sets of List (relative sets end the test with false).
  static bool DateInList(const RDate& X, TDateSetList* List);
  // The first and last date of a date set resolved against 1 January of Year.
  static TDateRange DateSetRange(TDateSet* Set, int32_t Year);
  // Among the ranges that do not hold Date, the one whose start lies nearest; -1 when none.
  static int32_t NearestRange(const RDate& Date, const std::vector<TDateRange>& Ranges);
  // Chains the days of each run; BookIndex >= 0 keeps to the pieces of that book, Item to those
  // of that item.
  void LinkPieces(int32_t BookIndex, TScheduleItem* Item);
  // The title template codes %a..%z of a piece; a digit after the first "%x" is the style.
  static std::string ExpandPlaceholders(const std::string& Text, TSchedulePiece* Piece);

  // A rebuild of at least MinItems items expands them on up to Threads threads at once (1 keeps
  // to the calling thread). Made with the machine's cores and 200,000 items: below that the gain is
  // a few milliseconds and each worker's stores would still take their room.
  void SetWorkers(int32_t Threads, int32_t MinItems);
  // The threads a step of a whole rebuild over Count items, pieces or day entries spreads over
  // under that setting (the day tables over the analysis take it too); 1 keeps to the calling
  // thread.
  int32_t SpreadThreads(size_t Count) const;

  // A line costs what the page can show: one item makes at most PiecesPerDay pieces a day of the
  // years it is expanded for, and tries at most WorkPerDay days and visits a day of those years
  // (for the runs its notices announce, a day of the years those are looked for over); an item
  // that would pass either stops there (its pieces made so far are kept, its own days before its
  // notices) and is named once.
  static constexpr int64_t PiecesPerDay = 60;
  static constexpr int64_t WorkPerDay = 300;
  // Other bounds for the lines (tests).
  void SetLineBounds(int64_t Pieces, int64_t Work) {
    FPiecesPerDay = Pieces;
    FWorkPerDay = Work;
  }
  // Why a line stopped short.
  enum TCut : uint8_t { cutNone, cutPieces, cutWork };
  // The text naming lines that stopped short, for the person: a heading and one line each.
  static std::string CostlyLinesText(const std::vector<std::string>& Lines);
  // While held, the lines that stopped short are kept for TakeHeldCostlyLines (the start names
  // them in its box about the books) instead of being said through ShowFilesMessage at the end of
  // the rebuild. Each line is named once while the analysis lives.
  void SetCostlyLinesHeld(bool Held) { FCostlyLinesHeld = Held; }
  std::vector<std::string> TakeHeldCostlyLines();
  // Why the item expanded last stopped short.
  TCut LastItemCut() const { return FCut; }

  // The almanac kinds (1..17) that become pieces of their own.
  std::bitset<256> FAlmanacFilter;

  TAnalyzeEvent OnAnalyzed;
  TAnalyzeEvent OnAnalyzing;
  // Relays of the books' notices before and after books are loaded or closed.
  TDataListListSetingEvent OnBookChanging;
  TDataListListSetingEvent OnBookChanged;

protected:
  bool FreesSideBySide(size_t Count) const override { return SpreadThreads(Count) >= 2; }
  // One piece as the expansion makes it, before it becomes a piece of the list.
  struct RDraft {
    RDate Date;
    RDate RunStart;
    RDate RunEnd;
    int32_t DayNo = 0;
    int32_t DayCount = 0;
    bool IsSingle = true;
    bool IsNotice = false;
    int32_t YearSpan = -1;
    const TDateRange* NoticeRange = nullptr;
    RDate OriginStart;
    RDate OriginEnd;
  };
  using TDrafts = std::vector<RDraft>;
  using TRanges = std::vector<TDateRange>;

  // The days of one date set over FromYear..ToYear, appended to Drafts; with NoticeRanges one
  // range per run is collected there.
  void ExpandDateSet(TDateSet* Set, int32_t FromYear, const TDateRange* RefRange, TDateSetListList* Conds,
                     TRanges* NoticeRanges, int32_t ToYear, TDrafts& Drafts);

private:
  // Every date set of the item's dates over FromYear..ToYear (and the stepped end of its first
  // range), appended to Drafts; with NoticeRanges one range per run is collected there.
  void ExpandDates(TScheduleItem* Item, int32_t FromYear, int32_t ToYear, TRanges* NoticeRanges, TDrafts& Drafts);
  // The years, months and days one date set visits, walked step by step for ExpandDateSet.
  struct RDateSetWalk;

  void BooksSetingPre(TObject* Sender, int32_t ListNo);
  void BooksSetingDone(TObject* Sender, int32_t ListNo);
  void BooksItemChanging(TObject* Sender);
  void BooksItemChanged(TObject* Sender);
  void ReanalyzeItemAs(TScheduleItem* OldItem, TScheduleItem* NewItem, bool OldPHoliday);
  // True (and no pieces left) while the books are in a batch; the rebuild waits for its end.
  bool PiecesWaitForTheBooks();

  void DoAnalyzing(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  void DoAnalyzed(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  // The boxes of the conditions that failed during the rebuild, one for each condition list; then
  // the lines that stopped short and were not named yet.
  void ShowConditionErrors();
  // One more step of work for the item being expanded, whose drafts number Drafts; true when
  // the item is to stop.
  bool Tick(size_t Drafts);
  bool OverBounds(size_t Drafts);
  // Notes a condition list that failed, once per rebuild.
  void NoteBadCondition(const TDateSetList* List, const std::string& Text);

  // Appends the pieces of every item of Books in the order of books and items. The personal
  // holidays are expanded first, so that the rules of every other item see all of them, as they
  // do when that item alone is rebuilt.
  void AnalyzeBooks(const std::vector<TScheduleList*>& Books);
  // AnalyzeBooks with the items parted in runs in book order that workers expand side by side,
  // each into a list of its own, joined in order; Middle is where the pieces of the items that
  // are not personal holidays start. False (nothing done) when the items are too few or one
  // thread is set.
  bool AnalyzeItemsSpread(const std::vector<TScheduleList*>& Books, int32_t& Middle);
  // The items a worker expanded in one go: its pieces, its failed conditions and its lines that
  // stopped short from First to End.
  struct RWorkerRun {
    int32_t Worker = 0;
    int32_t First = 0;
    int32_t End = 0;
    size_t FirstBad = 0;
    size_t EndBad = 0;
    size_t FirstCut = 0;
    size_t EndCut = 0;
  };
  // Takes the pieces and failed conditions of the first Count workers, run by run in the order of
  // Runs, and leaves the workers empty.
  void JoinWorkers(int32_t Count, const std::vector<RWorkerRun>& Runs);
  // Frees every piece that Drop selects, in one pass.
  void FreePieces(const std::function<bool(TSchedulePiece*)>& Drop);
  // Links the pieces from index First on, short of End (those of Item when given).
  void LinkPiecesFrom(int32_t First, int32_t BookIndex, TScheduleItem* Item, int32_t End = INT32_MAX);
  // A whole rebuild's links, side by side on Threads threads in parts that start where an item's
  // pieces start (a run's days lie among its item's pieces, one after another; one thread links
  // them all); the pieces that end past 24:00 are found on the way, into Continued, in order.
  void LinkPiecesSpread(int32_t Threads, std::vector<TSchedulePiece*>& Continued);
  // A copy of Source placed at Index, or appended when Index is the count.
  TSchedulePiece* InsertCopy(int32_t Index, TSchedulePiece* Source);
  // The next-day parts of the pieces from index First on that end past 24:00.
  void AddContinuations(int32_t First);
  // Piece ends past 24:00 and its next day lies within the years: it is continued there
  // (AddContinuation appends that part).
  bool Continues(const TSchedulePiece& Piece) const;
  void AddContinuation(TSchedulePiece* Piece);
  void AddAlmanacPieces();
  bool BookHasPHoliday(int32_t BookIndex) const;
  // The pieces of one item from its drafts: items, titles, times, notice times and notice texts.
  void MakeItemPieces(TScheduleItem* Item, const TDrafts& Drafts, int32_t FromYear, int32_t ToYear);

  TOwned<TScheduleLists> FBooks;
  int32_t FFirstYear;
  int32_t FYearCount = 1;
  TScheduleItem* FChangingItem = nullptr;
  bool FChangingPHoliday = false;
  int32_t FChangingFileNo = -1;
  // Whether the book announced before a load or a close held a personal holiday.
  bool FSetingBookPHoliday = false;
  // A rebuild was asked while the books were in a batch: the batch's end makes it whole.
  bool FRebuildAfterBooks = false;
  // How far a date can be moved by the conditions of the item being expanded, in days.
  int64_t FShiftSlack = 0;
  // The years whose pieces the item being expanded keeps.
  int32_t FKeepFrom = INT32_MIN;
  int32_t FKeepTo = INT32_MAX;
  // The drafts of the item being expanded.
  TDrafts FDrafts;
  // The workers of a spread expansion, made when first needed, with their threads and the least
  // number of items worth spreading.
  std::vector<TOwned<TScheduleAnalyze>> FWorkers;
  int32_t FWorkerThreads;
  int32_t FWorkerMinItems = 200000;
  // Condition lists that failed during the rebuild in progress, with their texts.
  struct RBadCondition {
    const TDateSetList* List;
    std::string Text;
  };
  std::vector<RBadCondition> FBadConditions;
  int64_t FPiecesPerDay = PiecesPerDay;
  int64_t FWorkPerDay = WorkPerDay;
  // The work done and the bounds of the item being expanded, and why it stopped.
  int64_t FWork = 0;
  int64_t FWorkBound = INT64_MAX;
  size_t FDraftBound = SIZE_MAX;
  TCut FCut = cutNone;
  // Items that stopped short during the rebuild in progress, in the order of the items.
  struct RCutItem {
    TScheduleItem* Item;
    TCut Why;
  };
  std::vector<RCutItem> FCutItems;
  // The lines named already (book and line), and those held for the start.
  std::unordered_set<std::string> FToldLines;
  bool FCostlyLinesHeld = false;
  std::vector<std::string> FHeldCostlyLines;
};
