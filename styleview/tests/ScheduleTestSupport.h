// Helpers of the schedule-table tests: the shape of a table's option, and books written into a
// temporary data folder and opened by an analysis.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OptionTestSupport.h"
#include "ScheduleAnalyzes.h"
#include "ScheduleOptions.h"
#include "TestSupport.h"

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
