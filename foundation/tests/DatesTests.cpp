/*
 * Checks the date arithmetic on which calendar texts rest: day numbers, validity, adding spans,
 * weekdays and weeks, eras, solar terms and the stored value of today. The tests run tables of
 * dates through the routines, while the solar terms are also compared with a reference table read
 * from disk. The last test replaces the program's clock and shows that TodayDate changes when
 * UpdateToday is called, not when the clock moves. New date ranges take their start from that
 * stored date.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/calendar/Dates.h"
#include "foundation/tests/DatePrint.h"
#include "testsupport/TestSupport.h"
#include "foundation/tests/TodayFixture.h"

TEST(Dates, DayNumbers) {
  struct Case { RDate date; int32_t mjd; };
  // Day 0 is 1858-11-17, and earlier dates have negative numbers. Dates that cannot be converted,
  // such as year 0 or month 0, also give 0, so a result of 0 alone does not tell whether the date
  // was valid.
  const Case cases[] = {
      {{1858, 11, 17}, 0},       {{2000, 1, 1}, 51544},     {{9999, 12, 31}, LastValidMJD},
      {{1582, 11, 1}, FirstValidMJD}, {{1873, 1, 1}, 5159},  {{1912, 7, 30}, 19613},
      {{1926, 12, 25}, 24874},   {{1989, 1, 8}, 47534},     {{1973, 4, 12}, 41784},
      {{0, 5, 3}, 0},            {{2000, 0, 1}, 0},         {{2000, 1, 10001}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DateToMJD(c.date), c.mjd) << Show(c.date);
  // The Julian calendar ends on 1582-10-04, a Thursday; the Gregorian one starts on 1582-10-15.
  EXPECT_EQ(EncodeMJD(1582, 10, 15), EncodeMJD(1582, 10, 4) + 1);
  // The weekday runs on from 4 to 5 although ten dates are skipped. Both days come before the
  // first date that CheckDate accepts, yet still have a weekday.
  EXPECT_EQ(WeekdayOf({1582, 10, 4}), 4);
  EXPECT_EQ(WeekdayOf({1582, 10, 15}), 5);
  // January and February 1583 count as Gregorian.
  EXPECT_EQ(EncodeMJD(1583, 1, 1), EncodeMJD(1582, 12, 31) + 1);
  EXPECT_EQ(EncodeMJD(1583, 3, 1), EncodeMJD(1583, 2, 28) + 1);
  EXPECT_EQ(WeekdayOf({2000, 1, 1}), 6);
  // A date made of codes gets a weekday too, not an error value. 3 is also the weekday of day
  // number 0, a Wednesday.
  EXPECT_EQ(WeekdayOf({-1, -1, -1}), 3);
  // Both ends count, so a single day is 1 and the leap year 2000 plus the next New Year's Day is
  // 366 + 1 = 367.
  EXPECT_EQ(DayCount({2000, 1, 1}, {2000, 1, 1}), 1);
  EXPECT_EQ(DayCount({2000, 1, 1}, {2001, 1, 1}), 367);
}

TEST(Dates, MonthLengthsAndValidity) {
  struct LengthCase { int32_t year, month, days; };
  // Months outside 1 to 12 wrap round: 14 is February, 0 is December and -13 is November, since
  // -13 + 24 = 11. With year -1, February has 31 days.
  const LengthCase lengths[] = {
      {2000, 2, 29}, {1900, 2, 28}, {2001, 14, 28}, {2001, 0, 31}, {-1, 2, 31}, {2001, -13, 30}, {2004, 2, 29},
  };
  for (const LengthCase& c : lengths) EXPECT_EQ(DaysInMonthOf(c.year, c.month), c.days) << c.year << "/" << c.month;

  using enum TDateCheck;
  struct CheckCase { RDate date; TDateCheck result; };
  // The year is judged before month and day, so three codes of -1 are too early rather than no
  // such day. All zeros are a case of their own, ckNoDate.
  const CheckCase checks[] = {
      {{1582, 10, 31}, ckTooEarly}, {{1582, 11, 1}, ckValid},    {{9999, 12, 31}, ckValid},
      {{10000, 1, 1}, ckTooLate},   {{0, 5, 3}, ckTooEarly},     {{2001, 2, 29}, ckNoSuchDay},
      {{2000, 2, 29}, ckValid},     {{2000, 13, 1}, ckNoSuchDay}, {{0, 0, 0}, ckNoDate},
      {{2000, 0, 5}, ckNoSuchDay},  {{2000, 4, 31}, ckNoSuchDay}, {{-1, -1, -1}, ckTooEarly},
  };
  for (const CheckCase& c : checks) EXPECT_EQ(CheckDate(c.date), c.result) << Show(c.date);
}

TEST(Dates, Arithmetic) {
  struct Case { RDate date; int32_t years, months, days; RDate result; };
  // Years and months are added before days. The cut to the month's end applies when no days are
  // added; otherwise the excess is carried. January 31 plus a month and a day is February 32, and
  // 32 - 28 = 4 gives March 4, where cutting first would give March 1.
  const Case cases[] = {
      {{2001, 1, 31}, 0, 1, 0, {2001, 2, 28}},    // clipped to the month's end
      {{2001, 1, 31}, 0, 1, 1, {2001, 3, 4}},     // February 32 carried
      {{2001, 3, 1}, 0, 0, -1, {2001, 2, 28}},
      {{2000, 12, 31}, 0, 0, 1, {2001, 1, 1}},
      {{2000, 2, 29}, 1, 0, 0, {2001, 2, 28}},
      {{2001, 1, 15}, 0, -14, 0, {1999, 11, 15}},
      {{2001, 1, 1}, 0, 0, -366, {2000, 1, 1}},
      {{2001, 0, 5}, 0, 0, 0, {2001, 0, 5}},      // nothing added
      {{2001, 5, 0}, 1, 2, 3, {2001, 5, 0}},      // day 0 comes back unchanged
  };
  for (const Case& c : cases)
    EXPECT_EQ(IncDateEx(c.date, c.years, c.months, c.days), c.result) << Show(c.date) << " + " << c.days;
  EXPECT_EQ(IncDateBySpan({2001, 1, 31}, {0, 1, 1}), (RDate{2001, 3, 4}));

  // Long day counts agree with the day numbers, in both directions.
  for (const int32_t days : {1000000, -1000000, 146097, 146098, -146098, 2000000}) {
    // 400 Gregorian years have 146097 days, so the counts lie on and just past that cycle. Going
    // back starts in 4700, because 1000000 days are about 2738 years and the result must stay
    // clear of the Julian calendar.
    const RDate start{days > 0 ? 1600 : 4700, 3, 17};  // inside the Gregorian calendar
    EXPECT_EQ(DateToMJD(IncDateEx(start, 0, 0, days)), DateToMJD(start) + days) << days;
  }

  struct YearMonthCase { int32_t year, month, years, months, resultYear, resultMonth; };
  // A sum that lands on 12 must stay December of that year: June plus 6 months is 2003/12, not
  // month 0 of 2004. With nothing to add, month 13 is left as it is.
  const YearMonthCase yearMonths[] = {
      {2001, 11, 0, 3, 2002, 2}, {2001, 1, 0, -1, 2000, 12}, {2001, 1, 0, -25, 1998, 12},
      {2001, 13, 0, 0, 2001, 13}, {2001, 6, 2, 6, 2003, 12},
  };
  for (const YearMonthCase& c : yearMonths) {
    int32_t y = c.year;
    int32_t m = c.month;
    AddYearMonth(y, m, c.years, c.months);
    EXPECT_EQ(y, c.resultYear);
    EXPECT_EQ(m, c.resultMonth);
  }
}

TEST(Dates, WeekdaysAndWeeks) {
  const RDate wednesday{2000, 1, 5};
  struct Case { int32_t weekday, direction; RDate result; };
  // Direction 0 stays within the week from Sunday to Saturday, 1 searches forward and -1 backward,
  // and a day already on the weekday does not move. From Wednesday January 5, Saturday is the 8th,
  // or the 1st going back. Weekdays outside 0 to 6 leave the date alone.
  const Case cases[] = {
      {0, 0, {2000, 1, 2}}, {0, 1, {2000, 1, 9}}, {0, -1, {2000, 1, 2}}, {6, 0, {2000, 1, 8}},
      {6, -1, {2000, 1, 1}}, {5, -1, {1999, 12, 31}}, {3, 1, {2000, 1, 5}}, {3, -1, {2000, 1, 5}}, {7, 0, {2000, 1, 5}},
      {-1, 1, {2000, 1, 5}},
  };
  for (const Case& c : cases) {
    RDate d = wednesday;
    MoveToWeekday(c.weekday, d, c.direction);
    EXPECT_EQ(d, c.result) << c.weekday << " direction " << c.direction;
  }

  // monthWeekday: which of its weekday in the month the day is (2027-01-07 the first Thursday,
  // 01-28 the fourth).
  struct WeekCase { RDate date; int32_t yearWeek, monthWeek, monthWeekday; };
  // The week of the month depends on the weekday of the 1st, the count of a weekday does not.
  // January 31, 2000 is in week 6 but is the fifth Monday: (31 - 1) / 7 + 1 = 5.
  const WeekCase weeks[] = {
      {{2000, 1, 1}, 1, 1, 1},  {{2000, 1, 2}, 2, 2, 1},   {{2000, 1, 31}, 6, 6, 5},
      {{2006, 1, 1}, 1, 1, 1},  {{2006, 1, 7}, 1, 1, 1},   {{2006, 1, 8}, 2, 2, 2},
      {{2000, 12, 31}, 54, 6, 5}, {{2027, 1, 7}, 2, 2, 1}, {{2027, 1, 28}, 5, 5, 4},
  };
  for (const WeekCase& c : weeks) {
    EXPECT_EQ(YearWeekNo(c.date), c.yearWeek) << Show(c.date);
    EXPECT_EQ(MonthWeekNo(c.date), c.monthWeek) << Show(c.date);
    EXPECT_EQ(MonthWeekdayNo(c.date), c.monthWeekday) << Show(c.date);
  }
}

TEST(Dates, Eras) {
  struct Case { RDate date; uint8_t era; int32_t eraYear; };
  // Up to the end of 1872 the western year is returned with the era; from 1873 years are counted,
  // 1873 being 明治 6.
  const Case cases[] = {
      {{1989, 1, 7}, EraShowa, 64},  {{1989, 1, 8}, EraHeisei, 1}, {{1872, 12, 31}, 38, 1872},
      {{1873, 1, 1}, EraMeiji, 6},   {{1711, 4, 1}, 15, 1711},     {{1582, 11, 1}, 0, 1582},
      {{1912, 7, 29}, EraMeiji, 45}, {{1912, 7, 30}, EraTaisho, 1}, {{1926, 12, 25}, EraShowa, 1},
      {{2019, 4, 30}, EraHeisei, 31}, {{2019, 5, 1}, EraReiwa, 1},  {{2026, 1, 1}, EraReiwa, 8},
      {{-1, -1, -1}, 33, -1},
  };
  for (const Case& c : cases) {
    // 255 stands for no era in the table, so a call that fails to set the era shows up.
    uint8_t era = 255;
    int32_t year = 0;
    DateToEra(c.date, era, year);
    EXPECT_EQ(era, c.era) << Show(c.date);
    EXPECT_EQ(year, c.eraYear) << Show(c.date);
    EXPECT_EQ(EraYearOf(c.date), c.eraYear) << Show(c.date);
  }
  uint8_t era = 200;
  int32_t year = 0;
  DateToEra({1582, 10, 31}, era, year);
  // The era argument keeps its old value here while the year is still set, so callers must give
  // the era a starting value.
  EXPECT_EQ(era, 200);  // no era before the table
  EXPECT_EQ(year, 1582);

  struct YearCase { uint8_t era; int32_t eraYear, year; };
  // The reverse adds the year before the era's first: 2018 + 8 = 2026. Entry 38 has no counted
  // years and gives 0, as does 44.
  const YearCase years[] = {
      {EraMeiji, 1, 1868}, {EraTaisho, 1, 1912}, {EraShowa, 64, 1989}, {EraHeisei, 1, 1989},
      {EraHeisei, 31, 2019}, {EraReiwa, 1, 2019}, {EraReiwa, 8, 2026}, {38, 1, 0}, {44, 1, 0},
  };
  for (const YearCase& c : years) EXPECT_EQ(EraToYear(c.era, c.eraYear), c.year) << int(c.era);
}

TEST(Dates, SolarTerms) {
  // Terms are numbered 0 to 23 from 小寒 in January, two to a month, so term 16 falls in month 16 /
  // 2 + 1 = 9. Numbers outside that range give NoDate.
  EXPECT_EQ(SolarTermDate(2000, 0), (RDate{2000, 1, 6}));
  EXPECT_EQ(SolarTermDate(2000, 5), (RDate{2000, 3, 20}));
  EXPECT_EQ(SolarTermDate(2000, 23), (RDate{2000, 12, 21}));
  EXPECT_EQ(SolarTermDate(2026, 16), (RDate{2026, 9, 7}));  // 白露: the sun at 165° at 23:41
  EXPECT_EQ(SolarTermDate(2100, 4), (RDate{2100, 3, 5}));   // 2100 is no leap year
  // Outside the table the approximate formula answers (worked by hand).
  EXPECT_EQ(SolarTermDate(1869, 0), (RDate{1869, 1, 6}));
  EXPECT_EQ(SolarTermDate(2101, 5), (RDate{2101, 3, 20}));
  EXPECT_EQ(SolarTermDate(2101, 16), (RDate{2101, 9, 7}));
  EXPECT_EQ(SolarTermDate(2000, 24), NoDate);
  EXPECT_EQ(SolarTermDate(2000, -1), NoDate);
}

TEST(Dates, SolarTermsOfThePublishedTable) {
  std::ifstream in(std::string(VELMORA_REFERENCE_DIR) + "/solar-terms-1870-2100.tsv");
  // Without the file there is nothing to compare, so the test stops here.
  ASSERT_TRUE(in) << "reference table not found in " << VELMORA_REFERENCE_DIR;
  std::string line;
  int32_t terms = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int32_t year = 0;
    int32_t k = 0;
    std::string name;
    std::string date;
    fields >> year >> k >> name >> date;
    // Year, month and day are cut from fixed positions, so the table must pad them with zeros.
    // std::stoi throws on text that is no number.
    const RDate expected{std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2))};
    EXPECT_EQ(SolarTermDate(year, k), expected) << year << " term " << k;
    ++terms;
  }
  // Guards against a short or empty table, which would pass the loop without complaint: 231 years
  // of 24 terms make 5544 rows.
  EXPECT_EQ(terms, (2100 - 1870 + 1) * 24);
}

TEST(Dates, ListsAndComparison) {
  const RDate d1{2001, 5, 3};
  const RDate d2{2001, 5, 4};
  // d1 is listed twice and both copies go, though it is named once in the list to subtract.
  EXPECT_EQ(SubtractDates({d1, d2, d1}, {d1}), TDates{d2});
  EXPECT_TRUE(DateInDates(d2, {d1, d2}));
  EXPECT_FALSE(DateInDates(d2, {}));
  EXPECT_EQ(CompareDates(d1, d2), -1);
  EXPECT_EQ(CompareDates({2002, 1, 1}, d2), 1);
  EXPECT_EQ(CompareDates(d1, d1), 0);
  RDate a = d1;
  RDate b = d2;
  SwapDates(a, b);
  EXPECT_EQ(a, d2);
  EXPECT_EQ(b, d1);
  EXPECT_TRUE(IsPlainDate(d1));
  EXPECT_FALSE(IsPlainDate(EveryDate));
  // Day 32 is a code for the end of the month, not a day, so the date is not plain.
  EXPECT_FALSE(IsPlainDate({2001, 5, 32}));
}

class DatesTodayTest : public TodayFixture {
protected:
  // The fixture starts with a stored today that differs from the clock set in the test, which
  // makes the effect of UpdateToday visible.
  DatesTodayTest() : TodayFixture({2000, 1, 1}) {}
};

TEST_F(DatesTodayTest, Today) {
  // The last moment of a Sunday: today is read from the program's clock, not from the system's.
  TFixedClock clock(TDateTime{2026, 12, 13, 23, 59, 59, 999});
  EXPECT_EQ(GetToday(), (RDate{2026, 12, 13}));
  EXPECT_EQ(TodayDate, (RDate{2000, 1, 1}));  // until UpdateToday
  UpdateToday();
  EXPECT_EQ(TodayDate, (RDate{2026, 12, 13}));
  EXPECT_EQ(TodayWeekday, 0);
  EXPECT_EQ(TodayMJD, 61387);
  EXPECT_TRUE(IsToday({2026, 12, 13}));
  EXPECT_FALSE(IsToday({2026, 12, 14}));

  auto range = std::make_unique<TDateRange>();
  // A new range starts on the stored today and has no end.
  EXPECT_EQ(range->StartDate, (RDate{2026, 12, 13}));
  EXPECT_EQ(range->EndDate, NoDate);
  range->StartDate = {2001, 1, 1};
  // Assigning from null leaves the range as it was.
  range->Assign(nullptr);
  EXPECT_EQ(range->StartDate, (RDate{2001, 1, 1}));
  auto other = std::make_unique<TDateRange>();
  other->EndDate = {2002, 2, 2};
  // Both ends are taken over, including the start that the other range got by default, so
  // 2001-01-01 is replaced.
  range->Assign(other.get());
  EXPECT_EQ(range->StartDate, (RDate{2026, 12, 13}));
  EXPECT_EQ(range->EndDate, (RDate{2002, 2, 2}));
}
