// Tests that fix today's date and restore the real one afterwards. The program's clock is held at
// noon of that day as well, so that code which reads the clock again (UpdateToday) stays on it.
#pragma once

#include <gtest/gtest.h>

#include "Dates.h"
#include "TestSupport.h"

class TodayFixture : public testing::Test {
protected:
  explicit TodayFixture(const RDate& Today)
      : FSaved(TodayDate), FClock(TDateTime{Today.Year, Today.Month, Today.Day, 12, 0, 0, 0}) {
    SetToday(Today);
  }
  ~TodayFixture() override { SetToday(FSaved); }

  static void SetToday(const RDate& Today) {
    TodayDate = Today;
    TodayWeekday = WeekdayOf(Today);
    TodayMJD = DateToMJD(Today);
  }

private:
  RDate FSaved;
  TFixedClock FClock;
};
