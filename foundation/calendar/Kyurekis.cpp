#include "foundation/calendar/Kyurekis.h"

#include <algorithm>
#include <iterator>

namespace {

#include "foundation/calendar/KyurekiTables.inc"

// The span has an old date from the first leap month on (earlier days find no leap record to
// compare with) up to the first day of the last month of the tables.
const int32_t FirstCoveredDay = KyurekiLeapMonths[0].DayNumber;
const int32_t LastCoveredDay = std::end(KyurekiMonthStarts)[-1];

bool IsCovered(int32_t DayNumber) { return DayNumber >= FirstCoveredDay && DayNumber <= LastCoveredDay; }

}  // namespace

void FindKyurekiMonth(int32_t DayNumber, int32_t& FirstDay, int32_t& Month, bool& Leap) {
  // The last regular month and the last leap month that start on or before the day.
  const int32_t* regular = std::upper_bound(std::begin(KyurekiMonthStarts), std::end(KyurekiMonthStarts), DayNumber);
  if (regular != std::begin(KyurekiMonthStarts)) --regular;
  const RKyurekiLeapMonth* leap =
      std::upper_bound(std::begin(KyurekiLeapMonths), std::end(KyurekiLeapMonths), DayNumber,
                       [](int32_t Day, const RKyurekiLeapMonth& L) { return Day < L.DayNumber; });
  if (leap != std::begin(KyurekiLeapMonths)) --leap;
  if (leap->DayNumber <= DayNumber && leap->DayNumber >= *regular) {
    FirstDay = leap->DayNumber;
    Month = leap->Month;
    Leap = true;
    return;
  }
  const int32_t k = static_cast<int32_t>(regular - std::begin(KyurekiMonthStarts)) + 1;
  FirstDay = *regular;
  Month = k % 12 == 0 ? 12 : k % 12;
  Leap = false;
}

void GetKyureki(int32_t DayNumber, bool& Leap, int32_t& Month, int32_t& Day) {
  if (!IsCovered(DayNumber)) {
    Day = 0;
    return;
  }
  int32_t firstDay = 0;
  FindKyurekiMonth(DayNumber, firstDay, Month, Leap);
  Day = DayNumber - firstDay + 1;
}

int32_t GetRokuyo(const RDate& Date) {
  bool leap = false;
  int32_t month = 0;
  int32_t day = 0;
  GetKyureki(DateToMJD(Date), leap, month, day);
  if (day == 0) return -1;
  return ((month - 1) % 6 + day - 1) % 6;
}
