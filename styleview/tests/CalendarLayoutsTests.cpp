#include <gtest/gtest.h>

#include "styleview/parts/CalendarLayouts.h"
#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/tests/PartTestSupport.h"
#include "styleview/tests/ScheduleTestSupport.h"

namespace {

const RDayInfo* DayAt(const TDayInfos& Days, const RDate& D) {
  for (const RDayInfo& day : Days)
    if (day.Year == D.Year && day.Month == D.Month && day.Day == D.Day) return &day;
  return nullptr;
}

}  // namespace

// A 100-pixel month: the remainder of 100 / 7 widens columns 1 and 2 by one pixel; the last column
// and the last row end at the area's edge.
TEST(CalendarDraws, AMonthIsATitleAWeekdayRowAndSixWeeks) {
  RMonthLayout m;
  MonthLayout({10, 0, 110, 203}, m);
  EXPECT_EQ(m.Rects[MonthTitleRect], (TRect{10, 0, 110, 30}));
  const int32_t starts[] = {10, 25, 39, 52, 66, 80, 94};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(m.Rects[MonthFirstWeekRect + i].Left, starts[i]) << i;
    EXPECT_EQ(m.Rects[MonthFirstWeekRect + i].Top, 30);
    EXPECT_EQ(m.Rects[MonthFirstWeekRect + i].Bottom, 50);
    EXPECT_EQ(m.Rects[MonthFirstDayRect + 35 + i].Left, starts[i]);
  }
  EXPECT_EQ(m.Rects[MonthFirstWeekRect + 6].Right, 110);
  EXPECT_EQ(m.Rects[MonthFirstDayRect].Top, 50);
  EXPECT_EQ(m.Rects[MonthFirstDayRect].Bottom, 75);       // (203 - 50) div 6 = 25
  EXPECT_EQ(m.Rects[MonthFirstDayRect + 35].Top, 175);
  EXPECT_EQ(m.Rects[MonthFirstDayRect + 41].Bottom, 203);  // the last row takes the rest
}

TEST(CalendarDraws, TheGridStartsOnTheWeeksFirstDay) {
  struct Case {
    RDate Month;
    int32_t TopWeek;
    RDate Want;
  };
  const Case cases[] = {
      {{2026, 2, 1}, 0, {2026, 2, 1}},   // a month starting on Sunday
      {{2026, 2, 1}, 1, {2026, 1, 26}},  // Monday first: six days before
      {{2026, 5, 1}, 0, {2026, 4, 26}},  // a Friday
      {{2026, 5, 1}, 5, {2026, 5, 1}},
      {{2026, 5, 1}, 6, {2026, 4, 25}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(MonthGridStart(c.Month.Year, c.Month.Month, c.TopWeek)), Text(c.Want)) << c.TopWeek;
}

TEST(CalendarDraws, MonthsAcrossAndDownAndTheFirstMonth) {
  struct Grid {
    TRect Rect;
    int32_t ColCount, RowCount, Cols, Rows;
  };
  const Grid grids[] = {
      {{0, 0, 200, 100}, 0, 0, 2, 1},  // twice as wide: two months side by side
      {{0, 0, 200, 100}, 3, 0, 2, 1},
      {{0, 0, 100, 310}, 0, 2, 1, 3},
      {{0, 0, 100, 100}, 4, 3, 4, 3},
  };
  for (const Grid& g : grids) {
    int32_t cols = 0, rows = 0;
    MonthGridSize(g.Rect, g.ColCount, g.RowCount, cols, rows);
    EXPECT_EQ(cols, g.Cols);
    EXPECT_EQ(rows, g.Rows);
  }
  struct First {
    RDate Date;
    int32_t AddMonth, StartMonth, Year, Month;
  };
  const First firsts[] = {
      {{2026, 11, 20}, 0, 4, 2026, 4},  // April of the date's year, whatever the date
      {{2026, 1, 5}, 0, 4, 2026, 4},
      {{2026, 12, 5}, 1, 0, 2027, 1},
      {{2026, 1, 5}, -1, 0, 2025, 12},
  };
  for (const First& f : firsts) {
    int32_t year = 0, month = 0;
    FirstShownMonth(f.Date, f.AddMonth, f.StartMonth, year, month);
    EXPECT_EQ(year, f.Year);
    EXPECT_EQ(month, f.Month);
  }
  // Months lie in cells shrunk by the margin on every side.
  EXPECT_EQ(MonthArea({0, 0, 200, 100}, 2, 1, 0.05, 1), (TRect{105, 5, 195, 95}));
}

// A date in the month shown changes nothing; a click takes its day, even within the month.
TEST(CalendarLayout, SetDateMovesByMonthsAndAClickTakesTheDay) {
  TToday today(MakeDate(2026, 5, 14));
  TPartPage page(280, 280);
  page.Add<TCalendarOption>(lkCalendar, {0, 0, 100, 100});
  page.Build();
  auto* part = page.Part<TLayoutCalendar>(0);
  ASSERT_NE(part, nullptr);
  int32_t changes = 0;
  part->OnDateChange = [&](TLayout* Sender, TScheduleItem* Item) {
    EXPECT_EQ(Sender, part);
    EXPECT_EQ(Item, nullptr);
    ++changes;
  };
  part->SetDate(MakeDate(2026, 5, 20));
  EXPECT_EQ(Text(part->GetDate()), "2026-5-14");
  EXPECT_EQ(changes, 0);

  page.Paint();
  const RDayInfo* day = DayAt(part->GetDayInfos(), MakeDate(2026, 5, 20));
  ASSERT_NE(day, nullptr);
  page.Click(Middle(day->Rect));
  EXPECT_EQ(Text(part->GetDate()), "2026-5-20");
  EXPECT_EQ(changes, 1);

  part->SetDate(MakeDate(2026, 7, 1));
  EXPECT_EQ(Text(part->GetDate()), "2026-7-1");
  EXPECT_EQ(changes, 2);
  part->Navigate(11);
  EXPECT_EQ(Text(part->GetDate()), "2027-7-1");
  part->Navigate(0);
  EXPECT_EQ(Text(part->GetDate()), "2026-5-14");
}

// Days of the neighbouring months are drawn faded and can be clicked only with ExceptDayVisible.
TEST(CalendarLayout, OtherMonthsDaysOnlyWithExceptDayVisible) {
  TToday today(MakeDate(2026, 5, 14));
  for (bool visible : {false, true}) {
    SCOPED_TRACE(visible);
    TPartPage page(280, 280);
    auto* o = page.Add<TCalendarOption>(lkCalendar, {0, 0, 100, 100});
    o->SetExceptDayVisible(visible);
    page.Build();
    auto* part = page.Part<TLayoutCalendar>(0);
    page.Paint();
    EXPECT_EQ(part->GetDayInfos().size(), visible ? 42u : 31u);
    RMonthLayout m;  // where 30 April lies: the grid's first row
    MonthLayout(MonthArea(part->GetRect(), 1, 1, o->GetMargin(), 0), m);
    page.Click(Middle(m.Rects[MonthFirstDayRect + 4]));
    EXPECT_EQ(Text(part->GetDate()), visible ? "2026-4-30" : "2026-5-14");
  }
}

// Drawing a month of another year computes its holidays and leaves the table as it was.
TEST(CalendarLayout, TheHolidayTableIsRestoredAfterAnotherYear) {
  TToday today(MakeDate(2026, 5, 14));
  const int32_t top = GlobalHoliday->AnalyzeTopYear(), bottom = GlobalHoliday->AnalyzeBottomYear();
  GlobalHoliday->Analyze(2026, 2026, true);
  {
    TPartPage page(280, 280);
    auto* o = page.Add<TCalendarOption>(lkCalendar, {0, 0, 100, 100});
    o->GetHolidayInfo()->SetBackColor(clAqua);
    page.Build();
    auto* part = page.Part<TLayoutCalendar>(0);
    part->SetDate(MakeDate(2031, 1, 1));
    page.Paint();
    EXPECT_EQ(GlobalHoliday->AnalyzeTopYear(), 2026);
    EXPECT_EQ(GlobalHoliday->AnalyzeBottomYear(), 2026);
    const RDayInfo* newYear = DayAt(part->GetDayInfos(), MakeDate(2031, 1, 1));
    const RDayInfo* plain = DayAt(part->GetDayInfos(), MakeDate(2031, 1, 7));
    ASSERT_TRUE(newYear && plain);
    EXPECT_GT(page.Count(newYear->Rect, clAqua), 20);
    EXPECT_EQ(page.Count(plain->Rect, clAqua), 0);
  }
  GlobalHoliday->Analyze(top, bottom, true);
}

// Two months side by side, each with its own title; a part without width draws nothing.
TEST(CalendarLayout, AWidePartShowsTwoMonthsAndAnEmptyPartNone) {
  TToday today(MakeDate(2026, 5, 14));
  TPartPage page(400, 200);
  auto* o = page.Add<TCalendarOption>(lkCalendar, {0, 0, 100, 100});
  o->SetColCount(0);
  o->SetRowCount(0);
  page.Build();
  auto* part = page.Part<TLayoutCalendar>(0);
  page.Paint();
  EXPECT_EQ(part->GetMonthCols(), 2);
  EXPECT_EQ(part->GetMonthRows(), 1);
  EXPECT_EQ(part->GetDayInfos().size(), 31u + 30u);
  EXPECT_NE(DayAt(part->GetDayInfos(), MakeDate(2026, 6, 30)), nullptr);
  // A rectangle without width or height.
  TDayInfos days{{}};
  int32_t cols = 0, rows = 0;
  DrawCalendars({page.View->GetCanvas(), o, {10, 10, 10, 200}, {0, 0, 400, 200}}, TodayDate, days, cols, rows);
  DrawCalendars({page.View->GetCanvas(), o, {10, 10, 300, 10}, {0, 0, 400, 200}}, TodayDate, days, cols, rows);
  EXPECT_TRUE(days.empty());
}
