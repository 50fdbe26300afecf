/*
 * Checks calendar options from two sides: what a single part reads, writes, copies and clears, and
 * what the built-in styles give their calendars. The style tests build the whole part list of a
 * style and pick parts by position, so their expected values depend on the order of parts in that
 * style.
 */
#include <gtest/gtest.h>

#include "styleview/options/CalendarOptions.h"
#include "foundation/drawing/DrawUtils.h"
#include "styleview/tests/OptionTestSupport.h"

namespace {

// Gives null when the part at Index is of another class. The list must outlive the pointer.
TCalendarOption* CalendarPart(TLayoutOptionList* List, int32_t Index) {
  return dynamic_cast<TCalendarOption*>(List->Items(Index));
}

}  // namespace

TEST(CalendarOption, GengoIsStoredAfterTheWeekStartAndOnlyWhenSet) {
  auto o = ReadBackPart<TCalendarOption>("Gengo", "1");
  EXPECT_TRUE(o->GetGengo());
  o->SetTopWeek(1);
  // This value and the week style are set to show that they add no key to the list expected below.
  o->SetMonth2Style(13);
  o->SetWeekStyle(7);
  o->SetMargin(0.1);
  const TKeyValues written = WrittenValues(o.get());
  // The keys common to all layout parts come first; skipping them leaves the calendar's own, whose
  // order is compared too.
  const TKeyValues own(written.begin() + LayoutKeyNames.size(), written.end());
  EXPECT_EQ(own, (TKeyValues{{"TopWeek", "1"}, {"Gengo", "1"}, {"Margin", "0.1"}}));
  auto copy = MakePart<TCalendarOption>();
  copy->Assign(o.get());
  EXPECT_TRUE(copy->GetGengo());
  copy->Clear();
  EXPECT_FALSE(copy->GetGengo());
  EXPECT_EQ(copy->GetMargin(), 0.05);
}

TEST(CalendarOption, CalendarsShowTheYearFourByThreeFromJanuary) {
  auto list = BuildDefaultStyleParts(27);
  TCalendarOption* c = CalendarPart(list.get(), 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetColCount(), 4);
  EXPECT_EQ(c->GetRowCount(), 3);
  EXPECT_EQ(c->GetStartMonth(), 1);
  EXPECT_EQ(c->GetMargin(), 0.1);
  EXPECT_TRUE(c->GetTransparent());
  EXPECT_EQ(c->GetYearInfo()->GetStatus(), 0);
  EXPECT_EQ(c->GetMonthInfo()->GetFontName(), "Arial Black");
  EXPECT_EQ(c->GetMonthInfo()->GetFontStyleEx(), feNormal);
  EXPECT_EQ(c->GetDayInfo()->GetFontName(), "Arial");
  EXPECT_EQ(c->GetDayInfo()->GetFontStyleEx(), feBold);
  EXPECT_TRUE(SameFloatRect(c->GetLayout(), RLayout{0.75, 5, 99, 95}));
}

// The second calendar of a page shows the next month; the three-year styles a year apart.
TEST(CalendarOption, CalendarsOfAPageFollowEachOther) {
  struct RCase {
    int32_t StyleNo;
    int32_t PartIndex;
    int32_t AddMonth;
    bool UseStartDate;
  };
  const RCase cases[] = {
      {2, 1, 0, false}, {2, 2, 1, false},  {11, 2, 1, false}, {12, 2, 0, false}, {0, 5, 1, false},
      {18, 3, 1, false}, {24, 1, 0, true}, {24, 2, 12, true},  {25, 3, 24, true},  {17, 1, 1, false},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.StyleNo) + "/" + std::to_string(c.PartIndex));
    auto list = BuildDefaultStyleParts(c.StyleNo);
    TCalendarOption* part = CalendarPart(list.get(), c.PartIndex);
    // A failed ASSERT ends the whole test, so the rows after it go unchecked.
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetAddMonth(), c.AddMonth);
    EXPECT_EQ(part->GetUseStartDate(), c.UseStartDate);
  }
}

TEST(CalendarOption, BlockMonthlyFontReachesEveryDisplayValue) {
  auto list = BuildDefaultStyleParts(13);
  TCalendarOption* c = CalendarPart(list.get(), 2);
  // Walks the values by index, so one added to the class later is covered without a change here.
  for (int32_t no = 0; no < c->GetValueCount(); ++no) EXPECT_EQ(c->GetViewInfo(no)->GetFontName(), "Comic Sans MS");
  EXPECT_EQ(c->GetHolidayInfo()->GetBackColor(), 0x6A94FF);
  EXPECT_EQ(c->GetMonth2Style(), 11);
  EXPECT_EQ(c->GetWeekInfo()->GetFontStyleEx(), feBold);
}
