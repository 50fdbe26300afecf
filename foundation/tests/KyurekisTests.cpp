/*
 * Checks the conversion of a day number into the leap flag, month and day of the old Japanese
 * calendar, and the rokuyo of a date. One test walks a reference table of month starts, one covers
 * the months around the end of 2033 whose labels differ from that table, and one fixes both ends
 * of the covered span and sample days within it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/tests/DatePrint.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Kyurekis.h"

namespace {

struct ROldDate {
  bool leap;
  int32_t month;
  int32_t day;
};

ROldDate Kyureki(const RDate& D) {
  // The start values show what GetKyureki leaves alone: outside the covered span the day becomes 0
  // while the month is still -1.
  ROldDate old{false, -1, -1};
  GetKyureki(DateToMJD(D), old.leap, old.month, old.day);
  return old;
}


}  // namespace

TEST(Kyurekis, EveryMonthStartOfThePublishedTable) {
  std::ifstream in(std::string(VELMORA_REFERENCE_DIR) + "/kyureki-month-starts.tsv");
  ASSERT_TRUE(in) << "reference table not found in " << VELMORA_REFERENCE_DIR;
  std::string line;
  int32_t months = 0;
  int32_t previousStart = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line holds the date in its first ten characters, then the month number from position 11 up
    // to a tab, then the leap flag as one character.
    const RDate start{std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 2)), std::stoi(line.substr(8, 2))};
    const size_t tab = line.find('\t', 11);
    const int32_t month = std::stoi(line.substr(11, tab - 11));
    const bool leap = line.substr(tab + 1, 1) == "1";
    // Counted before the span check, so the total at the end covers the whole table and exposes a
    // truncated one.
    ++months;
    // previousStart stays 0 for these lines, so the first covered month is not measured against
    // one outside the span.
    if (DateToMJD(start) < EncodeMJD(1870, 11, 23)) continue;  // before the covered span
    // The five months of 2033 that printed calendars label otherwise (next test).
    const bool relabelled = DateToMJD(start) >= EncodeMJD(2033, 8, 25) && DateToMJD(start) <= EncodeMJD(2033, 12, 22);
    const ROldDate old = Kyureki(start);
    EXPECT_EQ(old.day, 1) << Show(start);
    if (!relabelled) {
      EXPECT_EQ(old.month, month) << Show(start);
      EXPECT_EQ(old.leap, leap) << Show(start);
    }
    if (previousStart != 0) {
      // The day before is the last day of the previous month.
      ROldDate last{false, 0, 0};
      GetKyureki(DateToMJD(start) - 1, last.leap, last.month, last.day);
      // The last day number equals the month's length: from 2020-05-23 to 2020-06-21 are 29 days,
      // so 2020-06-20 must be day 29.
      EXPECT_EQ(last.day, DateToMJD(start) - previousStart) << Show(start);
    }
    previousStart = DateToMJD(start);
  }
  EXPECT_GT(months, 2800);
}

TEST(Kyurekis, The2033MonthsOfPrintedCalendars) {
  // The new moons stay; the months between are labelled as the calendar makers recommend.
  struct Month { RDate first; int32_t month; bool leap; };
  const Month months[] = {
      {{2033, 7, 26}, 7, false},  {{2033, 8, 25}, 8, false},  {{2033, 9, 23}, 9, false},
      {{2033, 10, 23}, 10, false}, {{2033, 11, 22}, 11, false}, {{2033, 12, 22}, 11, true},
      {{2034, 1, 20}, 12, false},
  };
  // Printed calendars give the rokuyo of an old date by (month + day) mod 6 from 大安.
  const char* const rokuyoByMonthAndDay[] = {"大安", "赤口", "先勝", "友引", "先負", "仏滅"};
  // The last entry only marks where the month before it ends; its own days are not walked.
  for (size_t i = 0; i + 1 < std::size(months); ++i) {
    const int32_t first = DateToMJD(months[i].first);
    for (int32_t day = first; day < DateToMJD(months[i + 1].first); ++day) {
      const RDate date = IncDateEx(months[i].first, 0, 0, day - first);
      const ROldDate old = Kyureki(date);
      EXPECT_EQ(old.month, months[i].month) << Show(date);
      EXPECT_EQ(old.leap, months[i].leap) << Show(date);
      EXPECT_EQ(old.day, day - first + 1) << Show(date);
      const int32_t rokuyo = GetRokuyo(date);
      // Stops here on -1, which would become a huge index in the cast below.
      ASSERT_GE(rokuyo, 0) << Show(date);
      // The two name tables start at different entries, so names are compared, not indexes.
      // 2033-12-22 is day 1 of leap month 11: (11 + 1) mod 6 = 0, which is 大安. A leap month counts
      // with its plain number.
      EXPECT_STREQ(RokuyoNames[static_cast<size_t>(rokuyo)],
                   rokuyoByMonthAndDay[(months[i].month + day - first + 1) % 6])
          << Show(date);
    }
  }
}

TEST(Kyurekis, CoveredSpanAndRokuyo) {
  struct Case { RDate date; bool leap; int32_t month, day, rokuyo; };
  // The rokuyo indexes follow (month + day + 4) mod 6: month 12 day 1 gives 17 mod 6 = 5, and the
  // next day gives 0.
  const Case cases[] = {
      {{1870, 11, 22}, false, -1, 0, -1},  // before the span: month left unchanged
      {{1870, 11, 23}, true, 10, 1, 3},
      {{2020, 5, 23}, true, 4, 1, 3},
      {{2020, 6, 20}, true, 4, 29, 1},
      {{2020, 6, 21}, false, 5, 1, 4},
      {{2020, 12, 15}, false, 11, 1, 4},
      {{2021, 1, 13}, false, 12, 1, 5},
      {{2021, 1, 14}, false, 12, 2, 0},
      {{2012, 4, 21}, true, 3, 1, 2},
      {{2033, 12, 22}, true, 11, 1, 4},    // 閏11月 after 11月
      {{2034, 1, 20}, false, 12, 1, 5},
      {{2034, 2, 19}, false, 1, 1, 0},
      {{2100, 12, 31}, false, 12, 1, 5},
      {{2101, 1, 1}, false, -1, 0, -1},    // after the span
  };
  for (const Case& c : cases) {
    const ROldDate old = Kyureki(c.date);
    EXPECT_EQ(old.day, c.day) << Show(c.date);
    EXPECT_EQ(old.month, c.month) << Show(c.date);
    EXPECT_EQ(old.leap, c.leap) << Show(c.date);
    EXPECT_EQ(GetRokuyo(c.date), c.rokuyo) << Show(c.date);
  }
  EXPECT_EQ(GetRokuyo(NoDate), -1);
}
