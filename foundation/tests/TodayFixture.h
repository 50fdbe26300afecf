// Tests that fix today's date and restore the real one afterwards. The program's clock is held at
// noon of that day as well, so that code which reads the clock again (UpdateToday) stays on it.
#pragma once

#include <gtest/gtest.h>

#include "foundation/calendar/Dates.h"
#include "testsupport/HeldToday.h"
#include "testsupport/TestSupport.h"

class TodayFixture : public testing::Test {
protected:
  explicit TodayFixture(const RDate& Today)
      : FClock(TDateTime{Today.Year, Today.Month, Today.Day, 12, 0, 0, 0}), FToday(Today) {}

private:
  TFixedClock FClock;
  TToday FToday;
};
