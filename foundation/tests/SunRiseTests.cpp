#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/calendar/SunPosition.h"
#include "foundation/calendar/SunRise.h"
#include "foundation/tests/DatePrint.h"

namespace {

// Sets the place for one test and puts the default back afterwards.
class SunriseTest : public testing::Test {
protected:
  void TearDown() override { SunrisePlaceIndex = 23; }
};

}  // namespace

TEST_F(SunriseTest, TokyoStation) {
  ASSERT_EQ(SunrisePlaceIndex, 23);
  struct Case { RDate date; RTime sunrise, sunset; };
  const Case cases[] = {
      {{2010, 6, 21}, {4, 25}, {19, 0}},
      {{2010, 12, 22}, {6, 47}, {16, 32}},
      {{2010, 3, 21}, {5, 45}, {17, 54}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetSunriseSunset(c.date, true), c.sunrise);
    EXPECT_EQ(GetSunriseSunset(c.date, false), c.sunset);
  }
}

TEST_F(SunriseTest, NoTimeForBadDatesAndPlaces) {
  for (const RDate& d : {RDate{2010, 13, 1}, NoDate, RDate{2010, 2, 30}}) {
    EXPECT_EQ(GetSunriseSunset(d, true), NoTime);
    EXPECT_EQ(GetSunriseSunset(d, false), NoTime);
  }
  for (const int32_t index : {-1, SunrisePlaceCount}) {
    SunrisePlaceIndex = index;
    EXPECT_EQ(GetSunriseSunset({2010, 6, 21}, true), NoTime) << index;
  }
}

TEST_F(SunriseTest, EveryPlaceHasSunriseAndSunsetAtTheSolstices) {
  for (int32_t i = 0; i < SunrisePlaceCount; ++i) {
    SunrisePlaceIndex = i;
    for (const RDate& d : {RDate{2010, 6, 21}, RDate{2010, 12, 22}}) {
      const RTime rise = GetSunriseSunset(d, true);
      const RTime set = GetSunriseSunset(d, false);
      EXPECT_TRUE(rise.Hour >= 3 && rise.Hour <= 7) << i << " " << rise.Hour;
      EXPECT_TRUE(set.Hour >= 15 && set.Hour <= 20) << i << " " << set.Hour;
    }
  }
}

// Asked again, in another order and between other places and days, every place and day gives
// the times it gave the first time.
TEST_F(SunriseTest, AnswersDoNotDependOnWhatWasAskedBefore) {
  const RDate days[] = {{2010, 6, 21}, {2010, 12, 22}};
  std::vector<RTime> first;
  for (int32_t i = 0; i < SunrisePlaceCount; ++i)
    for (const RDate& d : days) {
      SunrisePlaceIndex = i;
      first.push_back(GetSunriseSunset(d, true));
      first.push_back(GetSunriseSunset(d, false));
    }
  for (int32_t i = SunrisePlaceCount - 1; i >= 0; --i)
    for (int32_t k = 1; k >= 0; --k) {
      SunrisePlaceIndex = i;
      EXPECT_EQ(GetSunriseSunset(days[k], false), first[static_cast<size_t>(4 * i + 2 * k + 1)]) << i;
      EXPECT_EQ(GetSunriseSunset(days[k], true), first[static_cast<size_t>(4 * i + 2 * k)]) << i;
    }
}

// At every place, through a year, the time given is the first minute of its half of the day with
// the sun at or past the horizon (-0.91 degrees): that minute qualifies and the one before it does
// not.
TEST_F(SunriseTest, TheTimeIsTheFirstMinuteWithTheSunAtTheHorizon) {
  for (int32_t i = 0; i < SunrisePlaceCount; ++i) {
    SunrisePlaceIndex = i;
    for (int32_t day = 0; day < 366; day += 5) {
      const RDate date = IncDateEx({2024, 1, 1}, 0, 0, day);
      for (const bool sunrise : {true, false}) {
        const RTime t = GetSunriseSunset(date, sunrise);
        ASSERT_NE(t, NoTime) << i << " " << day;
        const int32_t minute = t.Hour * 60 + t.Min;
        auto qualifies = [&](int32_t M) {
          const double altitude = SunAltitudeAtPlace(date, M);
          return sunrise ? altitude >= -0.91 : altitude <= -0.91;
        };
        EXPECT_TRUE(qualifies(minute)) << i << " " << day << " " << sunrise;
        EXPECT_FALSE(qualifies(minute - 1)) << i << " " << day << " " << sunrise;
      }
    }
  }
}

TEST(SunPosition, NoonInTokyoAtTheSummerSolstice) {
  using std::numbers::pi;
  TDateTime noon;
  noon.Year = 2010;
  noon.Month = 6;
  noon.Day = 21;
  noon.Hour = 11;
  noon.Min = 40;  // near the sun's culmination at 139° 46' east
  double altitude = 0;
  double azimuth = 0;
  GetSunPosition(noon, (139 + 46 / 60.0 - 135) * pi / 180, (35 + 40 / 60.0) * pi / 180, altitude, azimuth);
  EXPECT_NEAR(altitude * 180 / pi, 90 - 35.67 + 23.44, 0.5);
  EXPECT_NEAR(azimuth * 180 / pi, 90, 5);  // due south in this measure
}
