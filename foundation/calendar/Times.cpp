/*
 * Keeps hours and minutes as a plain pair and does the carrying and borrowing between them in 64
 * bits.
 */
#include "foundation/calendar/Times.h"

#include <cstdlib>
#include <utility>

#include "foundation/text/IntUtils.h"

RTime MakeTime(int32_t Hour, int32_t Min) { return RTime{Hour, Min}; }

RTime GetNowTime() { return DateTimeToTime(Now()); }

bool IsSameTime(const RTime& A, const RTime& B) { return A == B; }

bool IsNoTime(const RTime& Time) { return Time == NoTime; }

int CompareTimes(const RTime& A, const RTime& B) {
  if (int c = CompareInt(A.Hour, B.Hour)) return c;
  return CompareInt(A.Min, B.Min);
}

void SwapTimes(RTime& A, RTime& B) { std::swap(A, B); }

RTime AddTime(const RTime& A, const RTime& B) {
  int64_t hour = static_cast<int64_t>(A.Hour) + B.Hour;
  int64_t min = static_cast<int64_t>(A.Min) + B.Min;
  if (min < 0) {
    hour -= std::llabs(min) / 60 + 1;
    // A sum of -30 minutes borrows one hour and leaves 30. At -60 two hours are borrowed and 60
    // minutes left, which the carry below turns into one hour back and 0 minutes, so it has to
    // follow.
    min = 60 - std::llabs(min) % 60;
  }
  if (min >= 60) {
    hour += min / 60;
    min %= 60;
  }
  return MakeTime(static_cast<int32_t>(hour), static_cast<int32_t>(min));
}

RTime TimeDiff(const RTime& A, const RTime& B) {
  const int64_t hour = static_cast<int64_t>(B.Hour) - A.Hour;
  // From 9:50 to 11:10 the hours differ by 2; one is lent to the minutes, giving 1:20.
  if (A.Min > B.Min) return MakeTime(static_cast<int32_t>(hour - 1), static_cast<int32_t>(int64_t{B.Min} + 60 - A.Min));
  return MakeTime(static_cast<int32_t>(hour), static_cast<int32_t>(int64_t{B.Min} - A.Min));
}

RTime DateTimeToTime(const TDateTime& Value) { return MakeTime(Value.Hour, Value.Min); }
