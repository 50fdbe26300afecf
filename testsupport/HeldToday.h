// Holds today's date while it lives and puts the earlier one back after.
#pragma once

#include "foundation/calendar/Dates.h"

class TToday {
public:
  explicit TToday(const RDate& Date) : FSaved(TodayDate) { Set(Date); }
  ~TToday() { Set(FSaved); }
  TToday(const TToday&) = delete;
  TToday& operator=(const TToday&) = delete;

private:
  static void Set(const RDate& Date) {
    TodayDate = Date;
    TodayWeekday = WeekdayOf(Date);
    TodayMJD = DateToMJD(Date);
  }
  RDate FSaved;
};
