/*
 * Checks the options of a schedule table: how its values are numbered, read from an ini section,
 * brought into range, written back and turned into the counts and kinds the drawing asks for. A
 * test takes a fresh part from MakePart to look at defaults and setters, or one that LoadedPart
 * has filled from a section held in memory, and judges it by its getters or by the key and text
 * pairs of WrittenValues. Block counts and the weekly and monthly flags depend on several values
 * at once, so they are read after a change has been reported, by a setter or by calling Changed.
 */
#include <gtest/gtest.h>

#include "styleview/tests/OptionTestSupport.h"
#include "styleview/options/ScheduleOptions.h"

namespace {

using TSchedulePart = TOwned<TScheduleOption>;

// Writes DefaultIndex=-1 ahead of the given pairs, which makes the part one with values of its own
// instead of a built-in style's. Keys left out of Values are absent from the section and come out
// as their defaults. The ini object ends with this function, while the part passes to the caller.
TSchedulePart LoadedPart(const TKeyValues& Values) {
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  ini->WriteString("P", "DefaultIndex", "-1");
  for (const auto& [key, value] : Values) ini->WriteString("P", key, value);
  auto part = MakePart<TScheduleOption>();
  part->LoadFromIniFile(ini.get(), "P");
  return part;
}

}  // namespace

TEST(ScheduleOptions, ValuesAreNumberedAfterTheLayoutValues) {
  // The table's IDs run from 4 to 132, as 133 is the next one free. Its 43 display values have a
  // second numbering that starts at 1 with ID 90, so number 43, Blank, has ID 90 + 42 = 132.
  // GetValueCount is 44 because number 0 is taken before this table begins. A row inserted into
  // the table shifts the numbers behind it, and these expectations with them.
  const auto& table = TScheduleOption::ValueTable();
  EXPECT_EQ(table.FirstValueID(), 4);
  EXPECT_EQ(table.NextValueID(), 133);
  EXPECT_EQ(table.FirstValueNo(), 1);
  EXPECT_EQ(table.ViewInfoCount(), 43);
  auto part = MakePart<TScheduleOption>();
  EXPECT_EQ(part->GetValueIDCount(), 133);
  EXPECT_EQ(part->GetValueCount(), 44);
  EXPECT_STREQ(table.KeyOfID(4), "Vertical");
  EXPECT_STREQ(table.KeyOfID(84), "BlockDivideInfo");
  EXPECT_STREQ(table.KeyOfID(89), "AlmanacFilter");
  EXPECT_EQ(table.ValueIDOf(1), 90);
  std::string key;
  part->GetValueKey(1, key);
  EXPECT_EQ(key, "Cursor");
  part->GetValueKey(43, key);
  EXPECT_EQ(key, "Blank");
  EXPECT_EQ(part->GetViewInfoByID(132), part->GetBlankInfo());
  EXPECT_EQ(part->GetViewInfo(30)->GetFontStyleEx(), feBold);  // ScheduleRankA
  EXPECT_EQ(part->GetCursorInfo()->GetBackColor(), 0x22EEBB);
  EXPECT_EQ(part->GetDateInfoInfo()->GetTextColor(), clDefault);
}

TEST(ScheduleOptions, EmptySectionGivesTheDefaults) {
  ExpectEmptySectionGivesDefaults<TScheduleOption>();
  auto part = LoadedPart({});
  EXPECT_EQ(part->GetCycle(), 7);
  EXPECT_EQ(part->GetTerm(), 4);
  EXPECT_EQ(part->GetDateInfoStr(), "%W");
  EXPECT_EQ(ByteSetToText(part->GetAlmanacFilter()), "0,7,8");
  EXPECT_EQ(ByteSetToText(part->GetRankFilter()), "0,1,2,3");
}

TEST(ScheduleOptions, EachKeyOffItsDefaultRoundTrips) {
  // The listed texts are for keys whose value is a set or a list of divisions. They are given in
  // the form in which they are written, members ascending, since another order would not come back
  // as the same text. AlmanacFilter adds 200 to its default 0,7,8 to cover a member far above the
  // usual ones.
  ExpectEachKeyRoundTrips<TScheduleOption, TScheduleOption>({
      {"BlockDivideInfo", "0:1:2:2;3:0:1:3"},
      {"TodoFilter", ""},
      {"RankFilter", "3"},
      {"DispFilter", "0"},
      {"TimeFilter", "1"},
      {"AlmanacFilter", "0,7,8,200"},
  });
}

TEST(ScheduleOptions, SetsReadMissingEmptyAndInAnyOrder) {
  // Missing: the default; empty: the empty set, written back as an empty value.
  auto missing = LoadedPart({});
  EXPECT_EQ(ByteSetToText(missing->GetTodoFilter()), "0,1");
  auto empty = LoadedPart({{"TodoFilter", ""}});
  EXPECT_TRUE(empty->GetTodoFilter().none());
  const TKeyValues written = WrittenValues(empty.get());
  // The pair has to be present with an empty text. Were the key left out instead, the next read
  // would take it as missing and bring back the default 0,1.
  EXPECT_NE(std::find(written.begin(), written.end(), std::make_pair(std::string("TodoFilter"), std::string())),
            written.end());
  // Members are stored ascending; a set equal to its default is not written.
  auto unordered = LoadedPart({{"AlmanacFilter", "17,3,0"}, {"RankFilter", "3,0,2,1"}});
  const TKeyValues values = WrittenValues(unordered.get());
  EXPECT_NE(std::find(values.begin(), values.end(), std::make_pair(std::string("AlmanacFilter"), std::string("0,3,17"))),
            values.end());
  // "3,0,2,1" holds the same members as the default 0,1,2,3, so the comparison with the default
  // has to go by members and not by the text that was read.
  for (const auto& kv : values) EXPECT_NE(kv.first, "RankFilter");
}

// The block count is Cycle times Term plus, for a divided block, its cells less one: 7 x 4 with
// "0:1:2:1" gives 28 + 2 - 1 = 29. The count per line is -1 once lines differ. Weekly goes by that
// count and not by Cycle: 6 positions with the last one cut in two make 7 and pass as a week,
// while 7 positions with one cut make 8 and do not.
TEST(ScheduleOptions, DerivedCounts) {
  struct Case {
    int32_t Cycle, Term;
    bool Vertical;
    int32_t TopWeek, TopDay;
    const char* Divide;
    TPoint Grid;
    int32_t Blocks, LineBlocks;
    bool Weekly, Monthly;
  };
  const Case cases[] = {
      {7, 4, false, 1, 0, "", {4, 7}, 28, 7, true, false},
      {7, 4, false, -1, 0, "", {4, 7}, 28, 7, false, false},
      {7, 4, true, 1, 0, "", {7, 4}, 28, 7, true, false},
      {31, 12, false, -1, 1, "", {12, 31}, 372, 31, false, true},
      {31, 1, false, -1, 0, "", {1, 31}, 31, 31, false, false},
      {7, 4, false, 1, 0, "0:1:2:1", {4, 7}, 29, -1, false, false},
      // Vertical: the record's column is the position, its row the line.
      {7, 4, true, 1, 0, "1:0:2:1", {7, 4}, 29, -1, false, false},
      // Every line alike.
      {7, 2, false, 1, 0, "0:3:2:1;1:3:2:1", {2, 7}, 16, 8, false, false},
      {6, 1, false, 1, 0, "0:5:2:1", {1, 6}, 7, 7, true, false},
      // Outside the grid, or replaced by a later record.
      {7, 4, false, 1, 0, "9:9:2:2;0:1:3:3;0:1:1:1", {4, 7}, 28, 7, true, false},
      {1, 1, false, 1, 0, "0:0:2:2", {1, 1}, 4, 4, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Cycle << "x" << c.Term << " " << c.Vertical << " " << c.Divide);
    auto part = MakePart<TScheduleOption>();
    // The getter hands out the division itself, so SetText goes past the part's setters and no
    // change is reported at this point. The Cycle and Term of many rows equal the defaults 7 and
    // 4, so their setters cannot be relied on to report one either.
    part->GetBlockDivideInfo().SetText(c.Divide);
    part->SetTopWeek(c.TopWeek);
    part->SetTopDay(c.TopDay);
    part->SetVertical(c.Vertical);
    part->SetTerm(c.Term);
    part->SetCycle(c.Cycle);
    part->Changed(-1);  // the division is written directly; its writer reports the change
    EXPECT_EQ(part->GetGridCount(), c.Grid);
    EXPECT_EQ(part->GetBlockCount(), c.Blocks);
    EXPECT_EQ(part->GetLineBlockCount(), c.LineBlocks);
    EXPECT_EQ(part->GetIsWeekly(), c.Weekly);
    EXPECT_EQ(part->GetIsMonthly(), c.Monthly);
  }
}

TEST(ScheduleOptions, ColumnKinds) {
  struct Case {
    bool MultiYear, Vertical;
    int32_t Cycle, TopDay, TopWeek;
    int32_t Level, Side;
  };
  // MultiYear decides first, even where Cycle 7 and TopWeek 1 would make a week. Otherwise 31 days
  // from TopDay 1 give month and day, and 7 days with a TopWeek other than -1 give week and
  // weekday. What fits neither, such as a Cycle of 5, has no kind. Vertical swaps the two results.
  const Case cases[] = {
      {true, false, 7, 0, 1, ckYear, ckMonthDay},
      {true, true, 7, 0, 1, ckMonthDay, ckYear},
      {false, false, 31, 1, -1, ckMonth, ckDay},
      {false, true, 31, 1, -1, ckDay, ckMonth},
      {false, false, 7, 0, 1, ckWeek, ckWeekday},
      {false, true, 7, 0, 1, ckWeekday, ckWeek},
      {false, false, 7, 0, -1, ckNone, ckNone},
      {false, false, 31, 0, -1, ckNone, ckNone},
      {false, false, 5, 0, 1, ckNone, ckNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.MultiYear << c.Vertical << " " << c.Cycle << " " << c.TopDay << " " << c.TopWeek);
    auto part = MakePart<TScheduleOption>();
    part->SetMultiYear(c.MultiYear);
    part->SetVertical(c.Vertical);
    part->SetTopDay(c.TopDay);
    part->SetTopWeek(c.TopWeek);
    part->SetCycle(c.Cycle);
    EXPECT_EQ(part->GetColumnKind(true), c.Level);
    EXPECT_EQ(part->GetColumnKind(false), c.Side);
  }
}

TEST(ScheduleOptions, YearRanges) {
  struct Case {
    bool MultiYear;
    int32_t Term, Year, First, Last;
  };
  // With MultiYear the range ends one year after the given one and reaches back over Term years:
  // Term 3 for 2010 gives 2011 - 3 + 1 = 2009 to 2011. Term 1 therefore gives 2011 alone, without
  // the year asked for. Without MultiYear, Term plays no part and the range is the year itself.
  const Case cases[] = {
      {true, 3, 2010, 2009, 2011}, {true, 1, 2010, 2011, 2011}, {true, 10, 2010, 2002, 2011}, {false, 3, 2010, 2010, 2010}};
  for (const Case& c : cases) {
    auto part = MakePart<TScheduleOption>();
    part->SetMultiYear(c.MultiYear);
    part->SetTerm(c.Term);
    int32_t first = 0, last = 0;
    part->GetYearRange(c.Year, first, last);
    EXPECT_EQ(first, c.First) << c.Term;
    EXPECT_EQ(last, c.Last) << c.Term;
  }
}

TEST(ScheduleOptions, IconVisibles) {
  // Ranks B, C and D are hidden by default. The to-do switch governs two icons, siTodo and
  // siChecked, so eight of the icons listed below come from seven single switches and this pair
  // makes up the rest.
  auto part = MakePart<TScheduleOption>();
  EXPECT_EQ(part->GetIconVisibles(),
            (TScheduleIcons{siTodo, siChecked, siRankA, siMemo, siAttach, siAlarm, siOriginal}));
  struct Case {
    void (TScheduleOption::*Set)(bool);
    TScheduleIcons Alone;
  };
  const Case cases[] = {
      {&TScheduleOption::SetIconTodoVisible, {siTodo, siChecked}},
      {&TScheduleOption::SetIconRankAVisible, {siRankA}},
      {&TScheduleOption::SetIconRankBVisible, {siRankB}},
      {&TScheduleOption::SetIconRankCVisible, {siRankC}},
      {&TScheduleOption::SetIconRankDVisible, {siRankD}},
      {&TScheduleOption::SetIconMemoVisible, {siMemo}},
      {&TScheduleOption::SetIconAttachVisible, {siAttach}},
      {&TScheduleOption::SetIconAlarmVisible, {siAlarm}},
      {&TScheduleOption::SetIconOriginalVisible, {siOriginal}},
  };
  for (const Case& c : cases) ((*part).*c.Set)(false);
  EXPECT_TRUE(part->GetIconVisibles().Empty());
  for (const Case& c : cases) {
    auto one = MakePart<TScheduleOption>();
    // Some icons are visible in a new part, so every switch goes off before the one under test
    // goes on. Otherwise the set would hold the default icons too.
    for (const Case& other : cases) ((*one).*other.Set)(false);
    ((*one).*c.Set)(true);
    EXPECT_EQ(one->GetIconVisibles(), c.Alone);
    EXPECT_FALSE(one->GetIconVisibles().Contains(siNone));
  }
}

TEST(ScheduleOptions, QueriesOfTheDrawing) {
  auto part = MakePart<TScheduleOption>();
  EXPECT_TRUE(part->IsLevel());
  part->SetScheduleLeftMargin(8);
  part->SetScheduleBottomMargin(3);
  const TRect margin = part->GetScheduleMargin();
  // Left and bottom are the values just set; top and right keep their default of 2.
  EXPECT_TRUE(SameRect(margin, TRect{8, 2, 2, 3}));
  const RDate sunday = MakeDate(2010, 1, 3), saturday = MakeDate(2010, 1, 9);
  EXPECT_EQ(part->GetDateWeekViewInfo(sunday), part->GetDateSundayInfo());
  EXPECT_EQ(part->GetDateWeekViewInfo(saturday), part->GetDateSaturdayInfo());
  EXPECT_EQ(part->GetScheduleWeekViewInfo(MakeDate(2010, 1, 6)), part->GetScheduleWednesdayInfo());
  part->SetColumnLevelStyle(6);
  part->SetColumnVerticalAntiArius(4);
  // GetColumnLevelInfo and GetColumnVerticalInfo each have two forms: with an argument they fill
  // in the column's drawing values, without one they return the display value that the filled
  // record must point to. The margins 4 and 2 are defaults, as nothing here sets them.
  RColumnInfo level, side;
  part->GetColumnLevelInfo(level);
  part->GetColumnVerticalInfo(side);
  EXPECT_EQ(level.Style, 6);
  EXPECT_FALSE(level.Vertical);
  EXPECT_EQ(level.Margin, 4);
  EXPECT_EQ(level.ViewInfo, part->GetColumnLevelInfo());
  EXPECT_TRUE(side.Vertical);
  EXPECT_EQ(side.AntiArius, 4);
  EXPECT_EQ(side.Margin, 2);
  EXPECT_EQ(side.ViewInfo, part->GetColumnVerticalInfo());
}

TEST(ScheduleOptions, AssignCopiesSettingsDivisionAndSets) {
  auto a = LoadedPart({{"Cycle", "31"}, {"TopDay", "1"}, {"BlockDivideInfo", "0:0:2:2"}, {"TimeFilter", "1"}});
  auto b = MakePart<TScheduleOption>();
  b->Assign(a.get());
  EXPECT_EQ(WrittenValues(b.get()), WrittenValues(a.get()));
  // Term was not in the section and stays 4, so the grid has 31 * 4 = 124 blocks, and the one cut
  // into 2 by 2 adds 3 for a total of 127. The count must be right in the copy without a further
  // call to Changed.
  EXPECT_EQ(b->GetBlockCount(), 31 * 4 + 3);
}

// Stored values the geometry cannot divide by, or anti-alias levels it cannot scale by, come
// into range when read.
TEST(ScheduleOptions, ReadValuesComeIntoRange) {
  struct Case {
    const char* Key;
    const char* Text;
    int32_t (TScheduleOption::*Get)() const;
    int32_t Value;
  };
  // Cycle, Term and GroupDivideCount go to the nearer end of their range, 1 to 10000 or 1 to 100.
  // Anti-alias levels are treated differently: 2 and 4 are kept, but 3, 5 and 8 become 1, not the
  // nearest level.
  const Case cases[] = {
      {"Cycle", "0", &TScheduleOption::GetCycle, 1},
      {"Cycle", "-5", &TScheduleOption::GetCycle, 1},
      {"Cycle", "20000", &TScheduleOption::GetCycle, 10000},
      {"Term", "0", &TScheduleOption::GetTerm, 1},
      {"Term", "10000", &TScheduleOption::GetTerm, 10000},
      {"GroupDivideCount", "0", &TScheduleOption::GetGroupDivideCount, 1},
      {"GroupDivideCount", "101", &TScheduleOption::GetGroupDivideCount, 100},
      {"ColumnLevelAntiArius", "3", &TScheduleOption::GetColumnLevelAntiArius, 1},
      {"ColumnVerticalAntiArius", "0", &TScheduleOption::GetColumnVerticalAntiArius, 1},
      {"DateDayAntiArius", "8", &TScheduleOption::GetDateDayAntiArius, 1},
      {"DateInfoAntiArius", "-1", &TScheduleOption::GetDateInfoAntiArius, 1},
      {"ScheduleAntiArius", "4", &TScheduleOption::GetScheduleAntiArius, 4},
      {"ArrowAntiArius", "5", &TScheduleOption::GetArrowAntiArius, 1},
      {"TimeScaleAntiArius", "2", &TScheduleOption::GetTimeScaleAntiArius, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Key << "=" << c.Text);
    auto part = LoadedPart({{c.Key, c.Text}});
    EXPECT_EQ(((*part).*c.Get)(), c.Value);
  }
  // Both zeros become 1, and a division with a count of 0 is dropped altogether, so a single
  // undivided block is left.
  auto part = LoadedPart({{"Cycle", "0"}, {"Term", "0"}, {"BlockDivideInfo", "0:0:0:2"}});
  EXPECT_EQ(part->GetBlockDivideInfo().GetText(), "");
  EXPECT_EQ(part->GetBlockCount(), 1);
  EXPECT_EQ(part->GetGridCount(), (TPoint{1, 1}));
}

// A grid beyond what the drawing bears is cut on load: a divided block to 10,000 cells, the
// table to 100,000 by fewer lines, then by the division records from the first that goes beyond.
TEST(ScheduleOptions, ReadGridIsBoundInCells) {
  // 10000 x 10000 keeps its Cycle and loses lines until 10000 x 10 = 100000. A division of 20000:3
  // becomes 10000:1, the first count being cut before the second. In the 100 x 900 grid the first
  // record brings 90000 to 99999 cells; the second would pass the limit, so it goes, and the small
  // record behind it goes too. The record at 9:9 lies outside the grid: its own counts are cut,
  // yet it adds no cells.
  const struct {
    TKeyValues Values;
    int32_t Cycle, Term;
    const char* Divide;
    int32_t Blocks;
  } cases[] = {
      {{{"Cycle", "10000"}, {"Term", "10000"}}, 10000, 10, "", 100000},
      {{{"Cycle", "7"}, {"Term", "10000"}}, 7, 10000, "", 70000},
      {{{"Cycle", "7"}, {"Term", "4"}, {"BlockDivideInfo", "0:0:10000:10000"}}, 7, 4, "0:0:10000:1", 28 + 9999},
      {{{"Cycle", "7"}, {"Term", "4"}, {"BlockDivideInfo", "0:0:20000:3"}}, 7, 4, "0:0:10000:1", 28 + 9999},
      {{{"Cycle", "100"}, {"Term", "900"}, {"BlockDivideInfo", "0:0:100:100;1:0:100:100;1:1:2:1"}},
       100, 900, "0:0:100:100", 90000 + 9999},
      // A later record of the same block replaces the earlier one's cells.
      {{{"Cycle", "100"}, {"Term", "900"}, {"BlockDivideInfo", "0:0:100:100;0:0:2:1"}}, 100, 900, "0:0:100:100;0:0:2:1", 90001},
      {{{"Cycle", "7"}, {"Term", "4"}, {"BlockDivideInfo", "9:9:10000:10000"}}, 7, 4, "9:9:10000:1", 28},
  };
  for (const auto& c : cases) {
    auto part = LoadedPart(c.Values);
    SCOPED_TRACE(part->GetBlockDivideInfo().GetText());
    EXPECT_EQ(part->GetCycle(), c.Cycle);
    EXPECT_EQ(part->GetTerm(), c.Term);
    EXPECT_EQ(part->GetBlockDivideInfo().GetText(), c.Divide);
    EXPECT_EQ(part->GetBlockCount(), c.Blocks);
  }
}

TEST(ScheduleOptions, SettersNotifyOnlyOnChange) {
  auto part = MakePart<TScheduleOption>();
  // The counter is attached before any setter runs. Setting 7 and "%W" repeats the defaults and
  // must stay silent, so the two notices of each kind belong to Cycle and TopDay. The counts below
  // are current without a call to Changed, since those setters reported it.
  TNoticeCount notices(part.get());
  part->SetCycle(7);
  part->SetDateInfoStr("%W");
  EXPECT_EQ(notices.Changed, 0);
  part->SetCycle(31);
  part->SetTopDay(1);
  EXPECT_EQ(notices.Changing, 2);
  EXPECT_EQ(notices.Changed, 2);
  EXPECT_EQ(part->GetLineBlockCount(), 31);
  EXPECT_TRUE(part->GetIsMonthly());
}

TEST(ScheduleOptions, StartUpFontOfDisplayValues) {
  EXPECT_EQ(DefaultViewFontSize, 9);
  SetScheduleDefaultViewFont();
  EXPECT_EQ(DefaultViewFontName, "ＭＳ Ｐゴシック");
  EXPECT_EQ(DefaultViewFontSize, 9);
}

// Every preset row names a value of the schedule table and takes its value.
TEST(ScheduleOptions, PresetRowsNameExistingValues) {
  // All rows go into this one part, one over another, so only the result of ApplyPresetRow is
  // looked at and not the values that remain.
  auto part = MakePart<TScheduleOption>();
  for (const RPresetRow& row : TScheduleOption::PresetRows()) {
    SCOPED_TRACE(testing::Message() << row.StyleNo << "/" << row.PartIndex << " " << row.Name);
    EXPECT_TRUE(part->ApplyPresetRow(row));
  }
}
