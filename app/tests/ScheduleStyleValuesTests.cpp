/*
 * Checks the table that drives the schedule style editor against the value tables of the option
 * classes that store the values. A part kind and value ID are looked up on both sides, and the key
 * and storage form must agree. The helpers reduce both sides to short words such as "int" or
 * "view", so that editor kinds and member types can be compared as strings. The remaining tests
 * pin choice counts, attribute flags, index conversions and format lists. No test shares state
 * with another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/options/ScheduleOptions.h"
#include "app/sidebars/ScheduleStyleValues.h"
#include "styleview/options/TextOptions.h"

namespace {

using enum TPartValueKind;

// How an option class keeps the value named Key: "bool", "int", "double", "string", "view",
// "text" (kept in a form of its own, stored as text) or "" when the class has no such value.
template <class C>
std::string FieldKindOf(const char* Key) {
  for (const auto& row : C::ValueTable().Rows()) {
    // Rows that are not values are skipped even when their key matches.
    if (!row.IsValue || std::strcmp(row.Key, Key) != 0) continue;
    // The row's field is a variant of member pointers, so the alternative it holds reveals the
    // storage type without an option object being made.
    return std::visit(
        [](const auto& Field) -> std::string {
          using F = std::decay_t<decltype(Field)>;
          if constexpr (std::is_same_v<F, bool C::*>) return "bool";
          else if constexpr (std::is_same_v<F, int32_t C::*>) return "int";
          else if constexpr (std::is_same_v<F, double C::*>) return "double";
          else if constexpr (std::is_same_v<F, std::string C::*>) return "string";
          else if constexpr (std::is_same_v<F, TViewInfo* C::*>) return "view";
          else if constexpr (std::is_same_v<F, RTextAccess<C>>) return "text";
          else return "?";
        },
        row.Field);
  }
  return "";
}

// The key of the option's value ID, and how it keeps it, for the option class of a part kind.
std::pair<std::string, std::string> OptionValueOf(int32_t Kind, int32_t ValueID) {
  // The pointer carries only the class to the lambda and is never dereferenced, which is why the
  // calls below can pass null.
  auto of = [&]<class C>(C*) -> std::pair<std::string, std::string> {
    const char* key = C::ValueTable().KeyOfID(ValueID);
    // An ID without a key gives two empty strings; the row test relies on this to show that the
    // option ends where the rows end.
    return key ? std::pair{std::string(key), FieldKindOf<C>(key)} : std::pair{std::string(), std::string()};
  };
  switch (Kind) {
    case 0: return of(static_cast<TScheduleOption*>(nullptr));
    case 1: return of(static_cast<TCalendarOption*>(nullptr));
    case 2:
      // A date part's values are spread over two tables: IDs below the first of TDateOption's own
      // are looked up in TTextOption.
      return ValueID < TDateOption::ValueTable().FirstValueID() ? of(static_cast<TTextOption*>(nullptr))
                                                                 : of(static_cast<TDateOption*>(nullptr));
    case 3: return of(static_cast<TAnalogClockOption*>(nullptr));
    case 4: return of(static_cast<TDigitalClockOption*>(nullptr));
    case 5: return of(static_cast<TImageOption*>(nullptr));
    default: return of(static_cast<TMemoOption*>(nullptr));
  }
}

// Several editor kinds share one storage form: pvNextItem and pvPreviousItem differ only in how an
// int is turned into a list index, so both give "int".
std::string FieldKindFor(TPartValueKind Kind) {
  switch (Kind) {
    case pvBoolean: return "bool";
    case pvInteger:
    case pvAntiArius:
    case pvNextItem:
    case pvPreviousItem: return "int";
    case pvDouble:
    case pvPercent: return "double";
    case pvText: return "string";
    case pvSet:
    case pvBlockDivide: return "text";
    case pvViewInfo: return "view";
  }
  return "?";
}

int32_t ChoiceCount(const std::string& CommaText) {
  TStringList list;
  list.SetCommaText(CommaText);
  return list.Count();
}

}  // namespace

// Every row names the option value of its number, in the option's own order, and is edited in a
// way that suits how the option keeps the value.
TEST(ScheduleStyleValues, RowsFollowTheOptionValuesOfEachPartKind) {
  // Indexed by part kind. If PartKindCount grows without a count being added here, the missing
  // entry is zero and the count check fails for any kind that has rows.
  const int32_t counts[PartKindCount] = {129, 23, 21, 40, 6, 5, 2};
  for (int32_t kind = 0; kind < PartKindCount; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ASSERT_EQ(PartValueRowCount(kind), counts[kind]);
    EXPECT_EQ(PartValueRow(kind, FirstKindValueID - 1), nullptr);
    EXPECT_EQ(PartValueRow(kind, FirstKindValueID + counts[kind]), nullptr);
    // The option has no values beyond the last row.
    EXPECT_EQ(OptionValueOf(kind, FirstKindValueID + counts[kind]).first, "");
    for (int32_t id = FirstKindValueID; id < FirstKindValueID + counts[kind]; ++id) {
      const RPartValueRow* row = PartValueRow(kind, id);
      ASSERT_NE(row, nullptr);
      const auto [key, field] = OptionValueOf(kind, id);
      // Comparing keys ID by ID also fixes the order: two rows swapped in just one of the tables
      // fail here, though the counts still match.
      EXPECT_EQ(row->Key, key) << id;
      EXPECT_EQ(FieldKindFor(row->Kind), field) << key;
      EXPECT_EQ(row->Info.GP, PartValueGroup) << key;
      EXPECT_FALSE(row->Info.NM.empty()) << key;
      EXPECT_EQ(row->Kind == pvViewInfo, row->Info.CT == TControlType::ctViewInfo) << key;
      // Radio groups and combo boxes of fixed choices have a choice for every value they store.
      if (row->Kind == pvBoolean) {
        EXPECT_EQ(ChoiceCount(row->Info.SL), 2) << key;
      }
      if (row->Kind == pvAntiArius) {
        EXPECT_EQ(ChoiceCount(row->Info.SL), 3) << key;
      }
    }
  }
  // Kinds outside the table, on either side, give no rows and a null row instead of an index out
  // of bounds.
  EXPECT_EQ(PartValueRowCount(-1), 0);
  EXPECT_EQ(PartValueRowCount(7), 0);
  EXPECT_EQ(PartValueRow(9, 4), nullptr);
}

// A count includes any extra item ahead of the real values. TopWeek has 8: "not fixed", stored as
// -1, then the weekdays 0 to 6.
TEST(ScheduleStyleValues, ChoiceListsCoverTheStoredRanges) {
  struct Case {
    int32_t Kind;
    const char* Key;
    int32_t Count;
  } cases[] = {
      {0, "TopMonth", 13},  {0, "TopDay", 32},     {0, "TopWeek", 8},  {0, "ScheduleTimeStyle", 10},
      {0, "DatePosition", 4}, {0, "DateDayKind", 5}, {0, "AlmanacFilter", 16}, {0, "RankFilter", 4},
      {1, "YearStyle", 10}, {1, "WeekStyle", 9},   {2, "Kind", 15},    {3, "HourSpokeStyle", 13},
      {3, "MinSpokeStyle", 8}, {3, "ScaleStyle", 8},
  };
  for (const Case& c : cases) {
    const RPartValueRow* found = nullptr;
    // The null row past the last ID ends the loop, so no row count is needed.
    for (int32_t id = FirstKindValueID; const RPartValueRow* row = PartValueRow(c.Kind, id); ++id)
      if (std::strcmp(row->Key, c.Key) == 0) found = row;
    ASSERT_NE(found, nullptr) << c.Key;
    EXPECT_EQ(ChoiceCount(found->Info.SL), c.Count) << c.Key;
  }
}

// The IDs are written out as numbers, so a row inserted ahead of one of them makes the test read a
// different value.
TEST(ScheduleStyleValues, ViewInfoRowsOfferTheirAttributes) {
  // Cursor: status, line width and background colour only.
  const RValueInfo& cursor = PartValueRow(0, 90)->Info;
  EXPECT_EQ(cursor.US, "Dot");
  EXPECT_TRUE(cursor.ST && cursor.LW && cursor.BC);
  EXPECT_FALSE(cursor.FN || cursor.FS || cursor.DR || cursor.TC || cursor.DC);
  // Dead space: the background colour alone.
  const RValueInfo& blank = PartValueRow(0, 132)->Info;
  EXPECT_TRUE(blank.BC);
  EXPECT_FALSE(blank.ST || blank.FN || blank.FS || blank.DR || blank.LW || blank.TC || blank.DC);
  // The memo's text: every attribute.
  const RValueInfo& memo = PartValueRow(6, 5)->Info;
  EXPECT_TRUE(memo.ST && memo.FN && memo.FS && memo.DR && memo.LW && memo.TC && memo.BC && memo.DC);
}

// pvNextItem shows stored + 1 (6 becomes item 7) and pvPreviousItem stored - 1 (15 becomes item
// 14). pvAntiArius maps 1, 2, 4 to items 0, 1, 2; the other numbers tried show item 0, which
// stores back as 1.
TEST(ScheduleStyleValues, ConversionsBetweenStoredValuesAndItems) {
  struct Case {
    TPartValueKind Kind;
    int32_t Stored;
    int32_t Shown;
    int32_t StoredBack;
  } cases[] = {
      {pvAntiArius, 1, 0, 1},  {pvAntiArius, 2, 1, 2},    {pvAntiArius, 4, 2, 4},
      {pvAntiArius, 3, 0, 1},  {pvAntiArius, 0, 0, 1},    {pvAntiArius, 8, 0, 1},
      {pvNextItem, -1, 0, -1}, {pvNextItem, 6, 7, 6},     {pvPreviousItem, 1, 0, 1},
      {pvPreviousItem, 15, 14, 15}, {pvInteger, 5, 5, 5}, {pvBoolean, 1, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredToShown(c.Kind, c.Stored), c.Shown) << c.Stored;
    // Starts from the expected item, not from the result above, so an error in one direction
    // cannot cancel out an error in the other.
    EXPECT_EQ(ShownToStored(c.Kind, c.Shown), c.StoredBack) << c.Stored;
  }
}

TEST(ScheduleStyleValues, FormatChoicesFollowTheKind) {
  struct Case {
    int32_t Kind;
    int32_t Count;
    const char* First;
  } columns[] = {{0, 0, ""}, {1, 10, "2003"}, {2, 8, "1/1"}, {3, 15, "1"}, {4, 9, "日"}, {5, 12, "3"}, {6, 8, "1"}, {7, 0, ""}};
  for (const Case& c : columns) {
    // One choice per format number: the month-and-day formats keep their blank-padded form whole.
    EXPECT_EQ(ChoiceCount(ColumnStyleChoices(c.Kind)), c.Count) << c.Kind;
    // With position 0, rfind can match only at the start, so this tests for a prefix.
    EXPECT_EQ(ColumnStyleChoices(c.Kind).rfind(c.First, 0), 0u) << c.Kind;
  }
  TStringList monthDays;
  monthDays.SetCommaText(ColumnStyleChoices(2));
  // The leading and inner blanks must survive parsing; a split at blanks would also move "01/01"
  // away from index 2.
  EXPECT_EQ(monthDays[1], " 1/ 1");
  EXPECT_EQ(monthDays[2], "01/01");
  Case dates[] = {{1, 12, "1998/1/1"}, {2, 10, "2003"}, {3, 15, "1"}, {4, 8, "1"}, {5, 9, "日"}, {6, 12, "3"},
                  {7, 1, "（書式固定）"}, {9, 2, "12/3"}, {12, 2, "亥"}, {15, 1, "（書式固定）"}};
  // Date kinds are numbered differently from column kinds: 2 gives 10 choices from "2003" here,
  // but 8 from "1/1" above.
  for (const Case& c : dates) {
    EXPECT_EQ(ChoiceCount(DateStyleChoices(c.Kind)), c.Count) << c.Kind;
    EXPECT_EQ(DateStyleChoices(c.Kind).rfind(c.First, 0), 0u) << c.Kind;
  }
}
