// Helpers of the schedule-table tests: the shape of a table's option, and books written into a
// temporary data folder and opened by an analysis.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "styleview/tests/OptionTestSupport.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/ScheduleTables.h"
#include "testsupport/TestSupport.h"

// A date, short for the tables of cases.
inline RDate D(int32_t Y, int32_t M, int32_t Dd) { return {Y, M, Dd}; }
// A date as year-month-day, for the messages of a failed check.
inline std::string Text(const RDate& Date) {
  return std::to_string(Date.Year) + "-" + std::to_string(Date.Month) + "-" + std::to_string(Date.Day);
}

// The shape of a schedule table's option.
struct RShape {
  int32_t Cycle = 7;
  int32_t Term = 4;
  bool Vertical = false;
  int32_t TopWeek = 0;
  int32_t TopMonth = 0;
  int32_t TopDay = 0;
  bool MonthReset = false;
  bool MultiYear = false;
  const char* Divide = "";
};

inline void ApplyShape(TScheduleOption& O, const RShape& S) {
  O.GetBlockDivideInfo().SetText(S.Divide);
  O.SetCycle(S.Cycle);
  O.SetTerm(S.Term);
  O.SetVertical(S.Vertical);
  O.SetTopWeek(S.TopWeek);
  O.SetTopMonth(S.TopMonth);
  O.SetTopDay(S.TopDay);
  O.SetMonthReset(S.MonthReset);
  O.SetMultiYear(S.MultiYear);
  O.Changed(-1);
}

// Writes the book Title of Lines into Folder and opens it after the books already open.
inline TScheduleList* OpenTestBook(TScheduleAnalyze& A, const TTempDir& Folder, const std::string& Title,
                                   const std::vector<std::string>& Lines) {
  std::string text = "=?/?/? \"" + Title + "\"\r\n";
  for (const std::string& line : Lines) text += line + "\r\n";
  WriteFileBytes(Folder.Path() / (Title + ".vld"), text);
  EXPECT_TRUE(A.Books()->OpenFile(Title, true, DataFileExt));
  return static_cast<TScheduleList*>(A.Books()->FindList(Title));
}

// Whether a lane of List holds pieces of items and almanac texts of one kind of entry. The order of
// pieces is no strict order among them (items compare by rank, a text and an item by their places
// in the analysis), so the order of such a day depends on the order its pieces came in.
inline bool MixesItemsAndTexts(const TTableList& List) {
  std::set<std::pair<int32_t, int32_t>> items, texts;
  for (int32_t i = 0; i < List.GetCount(); ++i) {
    const TTableItem* e = List.GetItem(i);
    if (e->FPiece) (e->FPiece->FItem ? items : texts).insert({e->FLane, e->FKind});
  }
  return std::any_of(items.begin(), items.end(), [&](const auto& LaneKind) { return texts.count(LaneKind) > 0; });
}

// Every day's entries of Table in slot order, each as Describe tells it.
inline std::vector<std::string> TableEntries(const TScheduleTable& Table,
                                             const std::function<std::string(const TTableItem*)>& Describe) {
  std::vector<std::string> texts;
  for (int32_t slot = 0; slot < Table.ListCount(); ++slot) {
    const TTableList* list = Table.GetList(slot);
    for (int32_t i = 0; i < list->GetCount(); ++i) texts.push_back(Describe(list->GetItem(i)));
  }
  return texts;
}

// Every day list of Table stands in the order of the list's own sort: a fill may put a day in order
// by other means (the keys of its pieces), never in another order. Days that mix items and almanac
// texts in a lane are left out. Sorts the lists.
inline void ExpectDaysInTheirOwnOrder(TScheduleTable& Table) {
  for (int32_t slot = 0; slot < Table.ListCount(); ++slot) {
    TTableList* list = Table.GetList(slot);
    if (list->GetCount() < 2 || MixesItemsAndTexts(*list)) continue;
    std::vector<TTableItem*> filled, sorted;
    for (int32_t i = 0; i < list->GetCount(); ++i) filled.push_back(list->GetItem(i));
    list->Sort();
    for (int32_t i = 0; i < list->GetCount(); ++i) sorted.push_back(list->GetItem(i));
    if (filled != sorted) {
      const size_t first = static_cast<size_t>(std::mismatch(filled.begin(), filled.end(), sorted.begin()).first - filled.begin());
      ADD_FAILURE() << "the day list of " << Text(list->GetItem(0)->FDate) << " is out of order from entry " << first
                    << " of " << filled.size();
      return;
    }
  }
}
