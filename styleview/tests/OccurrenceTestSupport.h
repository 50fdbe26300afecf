// Pieces as the analysis makes them, for the tests of the pieces, the day tables and the drawing.
#pragma once

#include <vector>

#include "foundation/calendar/Dates.h"
#include "styleview/model/ScheduleOccurrences.h"

// The pieces of a forward run over Days days from Start, one a day appended to List with Item's
// caption, linked as the analysis links them.
inline std::vector<TSchedulePiece*> AddRun(TSchedulePieceList& List, const RDate& Start, int32_t Days,
                                           TScheduleItem* Item) {
  auto range = std::make_unique<TDateRange>();
  range->StartDate = Start;
  range->EndDate = IncDateEx(Start, 0, 0, Days - 1);
  std::vector<TSchedulePiece*> run;
  for (int32_t i = 0; i < Days; ++i) {
    TSchedulePiece* p = List.Add("");
    p->FDate = IncDateEx(Start, 0, 0, i);
    p->FTitle = Item->Caption();
    p->FItem = Item;
    p->SetRunRange(range.get());
    p->FDayNo = i + 1;
    p->FDayCount = Days;
    p->FIsSingle = false;
    p->FFirstPiece = run.empty() ? p : run.front();
    if (!run.empty()) {
      p->FPrevPiece = run.back();
      run.back()->FNextPiece = p;
    }
    run.push_back(p);
  }
  return run;
}
