/*
 * Checks how a schedule block turns an option's shape and a date into a grid of dates, and then
 * into rectangles on the screen. The tests share one path: hold today, build an option, set the
 * block's date or sizes, then call SetOption, which builds the dates. The geometry tests go on to
 * SetBounds, which lays out cells and headings from those dates and sizes, and then ask the block
 * for parts of a cell or for what lies under a point. Expected values are written out by hand for
 * fixed dates, so the held today has to be in place before the option is set.
 */
#include <gtest/gtest.h>

#include <string>

#include "testsupport/HeldToday.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/table/ScheduleBlocks.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "foundation/model/ViewInfos.h"

namespace {

// The caller owns the returned option, while a block gets only its raw pointer. The tests
// therefore declare the option before the block, so that the block is destroyed first. Fields a
// case leaves out of the shape keep their defaults, which give four lines of seven days starting
// on Sunday.
TOwned<TScheduleOption> MakeOption(const RShape& S) {
  auto o = MakePart<TScheduleOption>();
  ApplyShape(*o, S);
  return o;
}

}  // namespace

// Where the grid starts for each shape, and the dates at a few cells [x][y][sub x][sub y].
TEST(ScheduleBlocks, RebuildPlacesTheDates) {
  struct RCell {
    int32_t X, Y, SubX, SubY;
    RDate Date;
  };
  struct Case {
    const char* Name;
    RShape Shape;
    RDate Today, Date;
    // With -2 the grid stays as SetOption built it. Other values go to Rebuild as the line that is
    // to hold the date: 0 moves the top of the weekly grid from 6 to 13 December.
    int32_t Mode;
    RDate Top, Last;
    // Left empty where the first and last dates already settle the case.
    std::vector<RCell> Cells;
  };
  // Without Vertical, x is the line and y the day within it, so Wednesday 16 December is at
  // [1][3]. With Vertical they swap, and Sunday 1 February is at [0][1], the first day of the
  // second line. A divided block adds dates to the page: six single blocks and one of four cells
  // hold ten dates, 13 to 22 December.
  const Case cases[] = {
      // Pages of five days anchored on today, also behind it.
      {"5-day page", {.Cycle = 5, .Term = 1, .TopWeek = -1}, D(2026, 12, 13), D(2026, 12, 20), -2,
       D(2026, 12, 18), D(2026, 12, 22), {{0, 0, 0, 0, D(2026, 12, 18)}, {0, 2, 0, 0, D(2026, 12, 20)}}},
      {"5-day page before today", {.Cycle = 5, .Term = 1, .TopWeek = -1}, D(2026, 12, 13), D(2026, 12, 12), -2,
       D(2026, 12, 8), D(2026, 12, 12), {}},
      // Centred: one line before the date's, back to Sunday.
      {"weekly 4x7", {}, D(2026, 1, 1), D(2026, 12, 16), -2, D(2026, 12, 6), D(2027, 1, 2),
       {{1, 3, 0, 0, D(2026, 12, 16)}, {3, 6, 0, 0, D(2027, 1, 2)}}},
      {"weekly 4x7 line 0", {}, D(2026, 1, 1), D(2026, 12, 16), 0, D(2026, 12, 13), D(2027, 1, 9), {}},
      // February 2026 begins on a Sunday: the page starts one week earlier.
      {"month page, 1st a Sunday", {.Cycle = 7, .Term = 6, .Vertical = true, .MonthReset = true}, D(2026, 1, 1),
       D(2026, 2, 17), -2, D(2026, 1, 25), D(2026, 3, 7), {{0, 1, 0, 0, D(2026, 2, 1)}, {6, 5, 0, 0, D(2026, 3, 7)}}},
      {"month page, 1st a Tuesday", {.Cycle = 7, .Term = 6, .Vertical = true, .MonthReset = true}, D(2026, 1, 1),
       D(2026, 12, 17), -2, D(2026, 11, 29), D(2027, 1, 9), {{2, 0, 0, 0, D(2026, 12, 1)}}},
      // Twelve months of 31 days: short months end in empty cells.
      {"monthly 12x31", {.Cycle = 31, .Term = 12, .TopWeek = -1, .TopMonth = 1, .TopDay = 1}, D(2026, 1, 1),
       D(2026, 6, 10), -2, D(2026, 1, 1), D(2026, 12, 31),
       {{0, 30, 0, 0, D(2026, 1, 31)},
        {1, 27, 0, 0, D(2026, 2, 28)},
        {1, 28, 0, 0, NoDate},
        {1, 30, 0, 0, NoDate},
        {3, 30, 0, 0, NoDate},
        {11, 30, 0, 0, D(2026, 12, 31)}}},
      // Years as lines: 29 February keeps one position, impossible in common years.
      {"multi-year", {.Cycle = 366, .Term = 3, .TopWeek = -1, .MultiYear = true}, D(2026, 1, 1), D(2024, 1, 1), -2,
       D(2023, 1, 1), D(2025, 12, 31),
       {{0, 58, 0, 0, D(2023, 2, 28)},
        {0, 59, 0, 0, D(2023, 2, 29)},
        {1, 59, 0, 0, D(2024, 2, 29)},
        {2, 59, 0, 0, D(2025, 2, 29)},
        {0, 60, 0, 0, D(2023, 3, 1)},
        {1, 60, 0, 0, D(2024, 3, 1)},
        {2, 365, 0, 0, D(2025, 12, 31)}}},
      // A block cut into 2 x 2 cells: columns first, or rows first when lines are rows.
      {"subdivided", {.Cycle = 7, .Term = 1, .Divide = "0:1:2:2"}, D(2026, 1, 1), D(2026, 12, 16), -2,
       D(2026, 12, 13), D(2026, 12, 22),
       {{0, 0, 0, 0, D(2026, 12, 13)},
        {0, 1, 0, 0, D(2026, 12, 14)},
        {0, 1, 0, 1, D(2026, 12, 15)},
        {0, 1, 1, 0, D(2026, 12, 16)},
        {0, 1, 1, 1, D(2026, 12, 17)},
        {0, 2, 0, 0, D(2026, 12, 18)}}},
      {"subdivided rows", {.Cycle = 7, .Term = 1, .Vertical = true, .Divide = "1:0:2:2"}, D(2026, 1, 1),
       D(2026, 12, 16), -2, D(2026, 12, 13), D(2026, 12, 22),
       {{1, 0, 0, 0, D(2026, 12, 14)}, {1, 0, 1, 0, D(2026, 12, 15)}, {1, 0, 0, 1, D(2026, 12, 16)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The five-day pages count from this date, also backwards: from 13 December the next page is
    // 18 to 22, and the one before is 8 to 12.
    TToday today(c.Today);
    auto option = MakeOption(c.Shape);
    TScheduleBlock block;
    // Set before SetOption, which places the grid around this date.
    block.FDate = c.Date;
    block.SetOption(option.get());
    if (c.Mode != -2) block.Rebuild(c.Mode);
    EXPECT_EQ(Text(block.FTopDate), Text(c.Top));
    EXPECT_EQ(Text(block.FLastDate), Text(c.Last));
    // The at() calls check their bounds, so a grid built too small fails with an exception instead
    // of reading past its end.
    for (const RCell& cell : c.Cells)
      EXPECT_EQ(Text(block.FDates.at(cell.X).at(cell.Y).at(cell.SubX).at(cell.SubY)), Text(cell.Date))
          << cell.X << "," << cell.Y << "," << cell.SubX << "," << cell.SubY;
    EXPECT_TRUE(block.ContainsDate(c.Date));
    // The base month follows the date, not the top of the grid: the December page begins on 29
    // November but still has base month 12.
    EXPECT_EQ(block.FBaseMonth, c.Date.Month);
  }
}

// Centring puts the date on line (Term + 1) div 2 - 1.
TEST(ScheduleBlocks, CentringLine) {
  TToday today(D(2026, 1, 1));
  // An even count has no middle line, so the earlier of the two is taken: for 4, 5 div 2 - 1 = 1,
  // and for 6, 7 div 2 - 1 = 2.
  const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
  for (const auto& [term, line] : cases) {
    SCOPED_TRACE(term);
    auto option = MakeOption({.Term = term});
    TScheduleBlock block;
    block.FDate = D(2026, 12, 16);
    block.SetOption(option.get());
    EXPECT_EQ(block.FCol, line);
    EXPECT_EQ(block.FRow, 3);  // Wednesday
  }
}

TEST(ScheduleBlocks, SetDateRebuildsOnlyWhenTheDateLeavesTheGrid) {
  TToday today(D(2026, 1, 1));
  auto option = MakeOption({});
  TScheduleBlock block;
  block.FDate = D(2026, 12, 16);
  block.SetOption(option.get());
  // Inside the grid: only the cursor moves.
  block.SetDate(D(2027, 1, 1), -1);
  EXPECT_EQ(Text(block.FTopDate), "2026-12-6");
  EXPECT_EQ(block.FCol, 3);
  EXPECT_EQ(block.FRow, 5);
  // Outside: the grid keeps the cursor's line.
  block.SetDate(D(2027, 1, 8), -1);
  EXPECT_EQ(Text(block.FTopDate), "2026-12-13");
  EXPECT_EQ(block.FCol, 3);

  // A month page rebuilds on another month even inside the grid.
  auto month = MakeOption({.Term = 6, .MonthReset = true});
  TScheduleBlock page;
  page.FDate = D(2026, 12, 17);
  page.SetOption(month.get());
  page.SetDate(D(2027, 1, 2), -2);
  // The December page ran from 29 November to 9 January and so already held 2 January. The new
  // page starts on the Sunday on or before 1 January, a Friday.
  EXPECT_EQ(Text(page.FTopDate), "2026-12-27");
}

// Moving multi-year lines by a year keeps the cursor on the same day of the year.
TEST(ScheduleBlocks, MultiYearKeepsThePosition) {
  TToday today(D(2026, 1, 1));
  auto option = MakeOption({.Cycle = 366, .Term = 3, .TopWeek = -1, .MultiYear = true});
  TScheduleBlock block;
  block.FDate = D(2024, 1, 1);
  block.SetOption(option.get());
  block.SetDate(D(2024, 3, 1), -1);
  EXPECT_EQ(block.FCol, 1);
  // In a leap year 31 + 29 days come before 1 March, which gives row 60.
  EXPECT_EQ(block.FRow, 60);
  block.SetDate(D(2027, 3, 1), -1);
  EXPECT_EQ(Text(block.FTopDate), "2026-1-1");
  EXPECT_EQ(block.FCol, 1);
  // 2027 has no 29 February, yet its position stays reserved, so 1 March is on row 60 here too and
  // not on 59. The cursor's line is kept as well, which makes 2026 the first of the three years.
  EXPECT_EQ(block.FRow, 60);
}

// Heading bands around a 2 x 3 grid, with lines between them and touching.
TEST(ScheduleBlocks, HeadingRects) {
  TToday today(D(2026, 1, 1));
  for (const bool lines : {true, false}) {
    SCOPED_TRACE(lines);
    auto option = MakeOption({.Cycle = 3, .Term = 2});
    // One switch governs both bands: the row headings below change with it just as the column
    // headings do.
    option->SetColumnLineVisible(lines);
    TScheduleBlock block;
    block.SetOption(option.get());
    block.FGap = 2;
    block.FColumnHeight = 20;
    block.FRowWidth = 30;
    // The sizes above must be set before this call, which lays out the rectangles from them. The
    // table starts after the bands, at 10 + 30 = 40 across and 10 + 20 = 30 down.
    block.SetBounds(Rect(10, 10, 230, 190));
    EXPECT_EQ(block.FTableRect, Rect(40, 30, 230, 190));
    ASSERT_EQ(block.FColumnRects.size(), 2u);
    ASSERT_EQ(block.FRowRects.size(), 3u);
    // The cells are read back from the block, so the headings are checked against wherever the
    // layout put them.
    const TRect cell00 = block.FRects[0][0][0][0], cell10 = block.FRects[1][0][0][0];
    const TRect cell01 = block.FRects[0][1][0][0], cell02 = block.FRects[0][2][0][0];
    // With lines, a band begins one gap of 2 inside the bounds. In both cases a heading is the
    // band's size less the gap: 20 - 2 = 18 high, 30 - 2 = 28 wide.
    const int32_t top = lines ? 12 : 10, left = lines ? 12 : 10;
    const TRect first = block.FColumnRects[0], second = block.FColumnRects[1];
    // With lines a heading is as wide as its cell. Without them it reaches to the start of the
    // next cell, and the last one to the edge of the bounds, so no space is left between them.
    EXPECT_EQ(first, Rect(lines ? cell00.Left : 10, top, lines ? cell00.Right : cell10.Left, top + 18));
    EXPECT_EQ(second, Rect(cell10.Left, top, lines ? cell10.Right : 230, top + 18));
    EXPECT_EQ(block.FRowRects[0], Rect(left, cell00.Top, left + 28, lines ? cell00.Bottom : cell01.Top));
    EXPECT_EQ(block.FRowRects[2], Rect(left, cell02.Top, left + 28, lines ? cell02.Bottom : 190));
    EXPECT_EQ(block.FColumnArea, Rect(first.Left - 2, 10, 230, first.Bottom));
    EXPECT_EQ(block.FRowArea, Rect(10, block.FRowRects[0].Top - 2, block.FRowRects[0].Right, 190));
    EXPECT_EQ(block.FCornerRect, Rect(10, 10, cell00.Left - 2, cell00.Top - 2));
  }
}

// The header takes 12 pixels from the side that Position names: 1 top, 2 bottom, 3 left, 4 right.
// A visible area line adds one pixel, so on the right the body ends at 110 - 12 - 1 = 97. With 0
// nothing is cut, and header and body are both the whole cell.
TEST(ScheduleBlocks, SplitDayCell) {
  struct Case {
    int32_t Position;
    bool DayShown, AreaLine;
    TRect Header, Body;
  };
  const TRect cell = Rect(10, 20, 110, 220);
  const Case cases[] = {
      {1, true, false, Rect(10, 20, 110, 32), Rect(10, 32, 110, 220)},
      {1, true, true, Rect(10, 20, 110, 33), Rect(10, 33, 110, 220)},
      {2, true, false, Rect(10, 208, 110, 220), Rect(10, 20, 110, 208)},
      {3, true, false, Rect(10, 20, 22, 220), Rect(22, 20, 110, 220)},
      {4, true, true, Rect(97, 20, 110, 220), Rect(10, 20, 97, 220)},
      {0, true, false, cell, cell},
      {1, false, false, Rect(0, 0, 0, 0), cell},
  };
  TToday today(D(2026, 1, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Position << c.DayShown << c.AreaLine);
    auto option = MakeOption({});
    option->SetDatePosition(c.Position);
    option->GetDateDayInfo()->SetStatus(c.DayShown ? 1 : 0);
    // Switched off so that the day item alone decides: when it is hidden too, the header is empty
    // and the body keeps the whole cell.
    option->GetDateInfoInfo()->SetStatus(0);
    option->GetDateAreaLineInfo()->SetStatus(c.AreaLine ? 1 : 0);
    TScheduleBlock block;
    block.SetOption(option.get());
    block.FDayHeaderSize = 12;
    TRect header, body;
    block.SplitDayCell(cell, header, body);
    EXPECT_EQ(header, c.Header);
    EXPECT_EQ(body, c.Body);
  }
}

// The time area is the right or lower part of the rectangle, and the rounded value is the offset
// where it starts. Widths 5 and 7 are both needed: rounding halves up would turn 2.5 into 3, and
// cutting them off would turn 3.5 into 3.
TEST(ScheduleBlocks, TimeAreaRoundsHalvesToEven) {
  struct Case {
    bool Visible, VerticalDivide;
    TRect Rect, Area;
  };
  const Case cases[] = {
      {false, true, Rect(0, 0, 5, 10), Rect(0, 0, 5, 10)},
      {true, true, Rect(0, 0, 5, 10), Rect(2, 0, 5, 10)},   // 2.5 -> 2
      {true, true, Rect(0, 0, 7, 10), Rect(4, 0, 7, 10)},   // 3.5 -> 4
      {true, false, Rect(0, 10, 4, 15), Rect(0, 12, 4, 15)},  // 2.5 -> 2
  };
  TToday today(D(2026, 1, 1));
  for (const Case& c : cases) {
    auto option = MakeOption({});
    option->SetTimeAreaVisible(c.Visible);
    option->SetTimeAreaVerticalDivide(c.VerticalDivide);
    option->SetTimeAreaPercent(50);
    TScheduleBlock block;
    block.SetOption(option.get());
    EXPECT_EQ(block.GetTimeArea(c.Rect), c.Area);
  }
}

// One day of two lanes below a day-number band, the lower half of each lane its time area.
TEST(ScheduleBlocks, HitTest) {
  TToday today(D(2026, 12, 13));
  auto option = MakeOption({.Cycle = 1, .Term = 1, .TopWeek = -1});
  option->SetDatePosition(1);
  option->GetDateDayInfo()->SetStatus(1);
  option->GetDateAreaLineInfo()->SetStatus(0);
  option->SetGroupDivideCount(2);
  option->GetGroupDivideLineInfo()->SetLineWidth(2);
  option->SetTimeAreaVisible(true);
  option->SetTimeAreaVerticalDivide(false);
  option->SetTimeAreaPercent(50);
  TScheduleBlock block;
  block.SetOption(option.get());
  block.FRowWidth = 10;
  block.FDayHeaderSize = 20;
  // The cell is 200 wide. Less the 2 pixel line, each lane gets 99: 10 to 109 and 111 to 210.
  // Below the 20 pixel header 100 pixels remain, so the time area starts at 20 + 50 = 70.
  block.SetBounds(Rect(0, 0, 210, 120));
  const TRect cell = block.FRects[0][0][0][0];
  // The expected rectangles below are worked out from this cell, so the test stops here if it
  // differs.
  ASSERT_EQ(cell, Rect(10, 0, 210, 120));
  struct Case {
    TPoint Point;
    int32_t Kind;
    TRect Rect;
    int32_t Lane;
  };
  // Where areas overlap, the more specific one wins: the time area is reported before the lane
  // that contains it, and the lane before the cell.
  const Case cases[] = {
      {Point(5, 50), htNone, Rect(0, 0, 0, 0), -1},             // heading band
      {Point(150, 10), htDayHeader, Rect(10, 0, 210, 20), -1},  // also inside lane 1's column
      {Point(50, 30), htLane, Rect(10, 20, 109, 120), 0},
      {Point(150, 30), htLane, Rect(111, 20, 210, 120), 1},
      {Point(150, 100), htTimeArea, Rect(111, 70, 210, 120), 1},
      {Point(110, 30), htCell, cell, -1},  // the line between the lanes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Point.X << "," << c.Point.Y);
    // Left without values on purpose of the check: HitTest has to fill all four results, also on a
    // miss, where it gives lane -1, an empty rectangle and date 0-0-0.
    int32_t kind, lane;
    TRect rect;
    RDate date;
    block.HitTest(c.Point, kind, rect, date, lane);
    EXPECT_EQ(kind, c.Kind);
    EXPECT_EQ(rect, c.Rect);
    EXPECT_EQ(lane, c.Lane);
    EXPECT_EQ(Text(date), c.Kind == htNone ? "0-0-0" : "2026-12-13");
  }
  // A lane's rectangle includes its time area, and a date outside the grid gives an empty one.
  EXPECT_EQ(block.GetLaneRect(D(2026, 12, 13), 1), Rect(111, 20, 210, 120));
  EXPECT_EQ(block.GetLaneRect(D(2026, 12, 14), 1), Rect(0, 0, 0, 0));
  // The result keeps one entry per requested date, in order, with an empty rectangle for a date
  // off the grid, so positions still match the request. Lane -1 asks for the whole cell.
  EXPECT_EQ(block.GetDateRects({D(2026, 12, 13), D(2027, 1, 1)}, -1), (TRects{cell, Rect(0, 0, 0, 0)}));
}

// Values a hand-edited file may hold: no division by zero, a grid of one line of one cell.
TEST(ScheduleBlocks, CountsBelowOneActAsOne) {
  TToday today(D(2026, 12, 13));
  auto option = MakeOption({.Cycle = 0, .Term = -3, .TopWeek = -1});
  option->SetGroupDivideCount(0);
  // With both items hidden there is no header band, which the last comparison needs.
  option->GetDateDayInfo()->SetStatus(0);
  option->GetDateInfoInfo()->SetStatus(0);
  TScheduleBlock block;
  block.SetOption(option.get());
  block.SetBounds(Rect(0, 0, 100, 100));
  EXPECT_TRUE(block.ContainsDate(D(2026, 12, 13)));
  // A lane count of 0 acts as one lane, and that lane fills the day's whole cell.
  EXPECT_EQ(block.GetLaneRect(D(2026, 12, 13), 0), block.GetDateRect(D(2026, 12, 13)));
}
