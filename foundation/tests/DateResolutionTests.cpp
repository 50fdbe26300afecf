#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/system/Cp932.h"
#include "foundation/tests/DatePrint.h"
#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/tests/TodayFixture.h"

namespace {

// Resolution with today fixed on Wednesday 2026-06-10 and the holidays of 1970 to 2050 known.
class ResolveTest : public TodayFixture {
protected:
  ResolveTest() : TodayFixture({2026, 6, 10}) { GlobalHoliday->Analyze(1970, 2050, true); }
  ~ResolveTest() override {
    GlobalHoliday->ClearPHoliday();
    GlobalHoliday->Analyze(1970, 2050, true);
  }
};

// The days of the published holiday list (UTF-8) whose caption is Caption, by year.
std::map<int32_t, RDate> ReferenceHolidayDates(const std::string& Caption) {
  std::ifstream in(std::string(VELMORA_REFERENCE_DIR) + "/holidays-jp-1970-2050.yml");
  std::map<int32_t, RDate> dates;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 12 || line[4] != '-' || Utf8ToCp932(line.substr(12)) != Caption) continue;
    const RDate d{std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 2)), std::stoi(line.substr(8, 2))};
    dates[d.Year] = d;
  }
  return dates;
}

int32_t Wd(int32_t Ordinal, int32_t Weekday) { return EncodeWeekdayCode(Ordinal, Weekday); }

}  // namespace

TEST_F(ResolveTest, DayCodes) {
  auto range = std::make_unique<TDateRange>();
  range->StartDate = {2001, 1, 5};
  range->EndDate = {2001, 3, 20};
  struct Case { RDate pattern, reference; bool withRange; RDate result; };
  const Case cases[] = {
      // Numbers, month ends and leap years.
      {{-1, 2, 30}, {2001, 2, 10}, false, NoDate},
      {{-1, 2, 29}, {2024, 2, 10}, false, {2024, 2, 29}},
      {{2001, 2, 32}, {2001, 2, 10}, false, {2001, 2, 28}},
      {{2000, 2, 32}, {2001, 2, 10}, false, {2000, 2, 29}},
      {{-1, -1, -4}, {2024, 2, 15}, false, {2024, 2, 29}},
      {{-1, -1, -3}, {2024, 2, 15}, false, {2024, 2, 1}},
      {{-1, -1, -1}, {2024, 2, 29}, false, {2024, 2, 29}},
      {{-1, 4, -1}, {2024, 2, 29}, false, {2024, 4, 29}},
      // Today, the shown span and the range.
      {{-2, -2, -2}, {2001, 2, 10}, false, {2026, 6, 10}},
      {{-7, -7, -7}, {2001, 2, 10}, false, {2026, 6, 10}},
      {{-3, -3, -3}, {2001, 2, 10}, false, {1583, 1, 1}},
      {{-4, -4, -4}, {2001, 2, 10}, false, {2150, 12, 31}},
      {{2001, 2, -5}, {2001, 2, 10}, false, NoDate},
      {{-5, -5, -5}, {2001, 2, 10}, true, {2001, 1, 5}},
      {{-6, -6, -6}, {2001, 2, 10}, true, {2001, 3, 20}},
      {{-5, -6, 1}, {2001, 2, 10}, false, {2026, 6, 1}},
      {{2001, 2, -6}, {2001, 2, 10}, false, NoDate},
      // Placeholders still unset and day 0.
      {{-1, -1, -8}, {2001, 2, 10}, false, NoDate},
      {{-1, -1, -9}, {2001, 2, 10}, false, NoDate},
      {{-1, -1, -10}, {2001, 2, 10}, false, NoDate},
      {{-1, -1, 0}, {2001, 2, 10}, false, NoDate},
      {{-1, -1, 89}, {2001, 2, 10}, false, NoDate},
      // This week: the week of today's day in the resolved month.
      {{-1, -1, Wd(-1, 0)}, {2001, 2, 10}, false, {2001, 2, 4}},
      {{-2, -2, Wd(-1, 0)}, {2001, 2, 10}, false, {2026, 6, 7}},
      {{-2, -2, Wd(-1, 6)}, {2001, 2, 10}, false, {2026, 6, 13}},
      {{2026, 7, Wd(-1, 0)}, {2001, 2, 10}, false, {2026, 7, 5}},
      // Every week: the reference's week, kept inside the month.
      {{-1, -1, Wd(0, 1)}, {2026, 6, 10}, false, {2026, 6, 8}},
      {{-1, -1, Wd(0, 0)}, {2026, 6, 1}, false, {2026, 6, 7}},
      {{-1, -1, Wd(0, 6)}, {2026, 6, 30}, false, {2026, 6, 27}},
      // The n-th and the last weekday.
      {{2026, 5, Wd(1, 5)}, {2001, 2, 10}, false, {2026, 5, 1}},
      {{2024, 1, Wd(2, 1)}, {2001, 2, 10}, false, {2024, 1, 8}},
      {{2026, 2, Wd(5, 0)}, {2001, 2, 10}, false, NoDate},
      {{2026, 5, Wd(5, 0)}, {2001, 2, 10}, false, {2026, 5, 31}},
      {{2026, 5, Wd(6, 0)}, {2001, 2, 10}, false, {2026, 5, 31}},
      {{2026, 2, Wd(6, 0)}, {2001, 2, 10}, false, {2026, 2, 22}},
      {{2024, 2, Wd(6, 4)}, {2001, 2, 10}, false, {2024, 2, 29}},
      // Holidays and equinoxes.
      {{-1, -1, -11}, {2024, 1, 1}, false, {2024, 1, 1}},
      {{-1, -1, -11}, {2024, 1, 2}, false, NoDate},
      {{-1, -1, -11}, {2024, 9, 23}, false, {2024, 9, 23}},
      {{-1, -1, -12}, {2024, 7, 8}, false, NoDate},
      {{-1, 3, -13}, {2024, 1, 1}, false, {2024, 3, 20}},
      {{2023, 3, -13}, {2024, 1, 1}, false, {2023, 3, 21}},
      {{-1, 4, -13}, {2024, 1, 1}, false, NoDate},
      {{-1, 9, -14}, {2024, 1, 1}, false, {2024, 9, 22}},
      {{2026, 9, -14}, {2024, 1, 1}, false, {2026, 9, 23}},
      {{1979, 9, -14}, {2024, 1, 1}, false, {1979, 9, 24}},
      {{-1, 3, -14}, {2024, 1, 1}, false, NoDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.pattern) + " on " + Show(c.reference));
    EXPECT_EQ(ResolveDate(c.pattern, c.reference, c.withRange ? range.get() : nullptr), c.result);
  }
}

TEST_F(ResolveTest, PrivateHolidays) {
  GlobalHoliday->AddPHoliday({2024, 7, 8}, "創立記念日");
  EXPECT_EQ(ResolveDate({-1, -1, -12}, {2024, 7, 8}, nullptr), (RDate{2024, 7, 8}));
  EXPECT_EQ(ResolveDate({-1, -1, -12}, {2024, 7, 9}, nullptr), NoDate);
  EXPECT_EQ(ResolveDate({-1, -1, -11}, {2024, 7, 8}, nullptr), NoDate);
}

// A private holiday on an equinox day takes the national holiday of that day, but the equinox codes
// stay on the equinox, whether the day off was marked at once or the holidays were filled again
// after it: a person's day off does not move an equinox.
TEST_F(ResolveTest, PrivateHolidaysLeaveTheEquinoxesWhereTheyAre) {
  GlobalHoliday->AddPHoliday({2024, 3, 20}, "休み");
  GlobalHoliday->AddPHoliday({2024, 9, 22}, "休み");
  for (const char* when : {"marked", "filled again"}) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(GlobalHoliday->IsHoliday({2024, 9, 22}));
    EXPECT_EQ(ResolveDate({-1, -1, -11}, {2024, 9, 22}, nullptr), NoDate);
    EXPECT_EQ(ResolveDate({-1, 3, -13}, {2024, 1, 1}, nullptr), (RDate{2024, 3, 20}));
    EXPECT_EQ(ResolveDate({-1, 9, -14}, {2024, 1, 1}, nullptr), (RDate{2024, 9, 22}));
    GlobalHoliday->Analyze(1970, 2050, true);
  }
}

// The equinox codes give the equinox holidays of the published list, whatever holidays border them.
TEST_F(ResolveTest, EquinoxesMatchTheHolidays) {
  const std::map<int32_t, RDate> vernal = ReferenceHolidayDates("春分の日");
  const std::map<int32_t, RDate> autumnal = ReferenceHolidayDates("秋分の日");
  ASSERT_EQ(vernal.size(), 81U);
  ASSERT_EQ(autumnal.size(), 81U);
  for (int32_t year = 1970; year <= 2050; ++year) {
    SCOPED_TRACE(year);
    EXPECT_EQ(ResolveDate({year, 3, -13}, {year, 1, 1}, nullptr), vernal.at(year));
    EXPECT_EQ(ResolveDate({-1, 9, -14}, {year, 1, 1}, nullptr), autumnal.at(year));
  }
}

TEST(ResolveWeekdayCodes, EncodeAndDecode) {
  EXPECT_EQ(EncodeWeekdayCode(0, 0), 40);
  EXPECT_EQ(EncodeWeekdayCode(-1, 0), 33);
  EXPECT_EQ(EncodeWeekdayCode(6, 6), 88);
  for (int32_t code = 33; code <= 88; ++code) {
    int32_t ordinal = 0;
    int32_t weekday = 0;
    DecodeWeekdayCode(code, ordinal, weekday);
    EXPECT_GE(ordinal, -1);
    EXPECT_LE(ordinal, 6);
    EXPECT_EQ(EncodeWeekdayCode(ordinal, weekday), code);
  }
}
