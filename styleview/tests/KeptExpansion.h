// The expansion of an item into pieces as it stood before a line's cost was bounded, kept as the
// reference the bounded expansion must equal for every line under its bounds: the walk of the date
// sets day by day, the nearest notice range by a look at every range, and the copies of a piece
// put in place one by one. Its pieces go to a list of their own; a personal holiday is marked on
// its pieces but not added to the holiday table. It stops (Stopped) once it has made MaxDrafts
// drafts, so that a line far over the bounds does not hold the tests up.
#pragma once

#include <cstdint>
#include <vector>

#include "styleview/model/ScheduleAnalyze.h"

class TKeptExpansion : public TSchedulePieceList {
public:
  // Analyze answers the conditions (TScheduleAnalyze::CheckCondition).
  TKeptExpansion(TScheduleAnalyze& Analyze, size_t MaxDrafts) : FAnalyze(Analyze), FMaxDrafts(MaxDrafts) {}

  // Appends the pieces of Item for FromYear..ToYear, as TScheduleAnalyze::AnalyzeItem did.
  void AnalyzeItem(TScheduleItem* Item, int32_t FromYear, int32_t ToYear);
  bool Stopped() const { return FStopped; }

private:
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
  struct RDateSetWalk;

  void ExpandDateSet(TDateSet* Set, int32_t FromYear, const TDateRange* RefRange, TDateSetListList* Conds,
                     TRanges* NoticeRanges, int32_t ToYear, TDrafts& Drafts);
  void ExpandDates(TScheduleItem* Item, int32_t FromYear, int32_t ToYear, TRanges* NoticeRanges, TDrafts& Drafts);
  void MakeItemPieces(TScheduleItem* Item, const TDrafts& Drafts, int32_t FromYear, int32_t ToYear);
  TSchedulePiece* InsertCopy(int32_t Index, TSchedulePiece* Source);

  TScheduleAnalyze& FAnalyze;
  size_t FMaxDrafts;
  bool FStopped = false;
  int64_t FShiftSlack = 0;
  int32_t FKeepFrom = INT32_MIN;
  int32_t FKeepTo = INT32_MAX;
  TDrafts FDrafts;
};
