// Times of day: the time record and its arithmetic.
#pragma once

#include <cstdint>

#include "platform/system/DateTimes.h"

// A time of day in hours and minutes. Not normalised: the hour may pass 23, and a time pattern
// keeps -1 in a field that is still to be set.
struct RTime {
  int32_t Hour = 0;
  int32_t Min = 0;
  bool operator==(const RTime&) const = default;
};

// No time.
inline constexpr RTime NoTime{-1, -1};
// 0:00, the value of a cleared time pattern.
inline constexpr RTime ZeroTime{0, 0};

RTime MakeTime(int32_t Hour, int32_t Min);
// The hour and minute of the system clock.
RTime GetNowTime();
bool IsSameTime(const RTime& A, const RTime& B);
bool IsNoTime(const RTime& Time);
// -1, 0 or 1: the hour first, then the minute.
int CompareTimes(const RTime& A, const RTime& B);
void SwapTimes(RTime& A, RTime& B);
// A + B with the minutes carried into 0..59; the hour is not wrapped at 24.
RTime AddTime(const RTime& A, const RTime& B);
// B - A with one borrow of an hour when A's minute is the larger.
RTime TimeDiff(const RTime& A, const RTime& B);
RTime DateTimeToTime(const TDateTime& Value);
