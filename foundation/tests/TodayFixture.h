// Tests that fix today's date and restore the real one afterwards.
#pragma once

#include <gtest/gtest.h>

#include "Dates.h"

class TodayFixture : public testing::Test {
protected:
  explicit TodayFixture(const RDate& Today) : FSaved(TodayDate) { SetToday(Today); }
  ~TodayFixture() override { SetToday(FSaved); }

  static void SetToday(const RDate& Today) {
    TodayDate = Today;
    TodayWeekday = WeekdayOf(Today);
    TodayMJD = DateToMJD(Today);
  }

private:
  RDate FSaved;
};
