/*
 * An optional held value stands in front of the system clock, and while it is set Now returns it
 * unchanged.
 */
#include "platform/system/DateTimes.h"

#include <chrono>
#include <ctime>

namespace {

std::optional<TDateTime> NowOverride;

}  // namespace

void SetNowOverride(const std::optional<TDateTime>& Value) { NowOverride = Value; }

TDateTime Now() {
  if (NowOverride) return *NowOverride;
  using namespace std::chrono;
  const system_clock::time_point now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&secs, &local);
  TDateTime result;
  result.Year = local.tm_year + 1900;
  result.Month = local.tm_mon + 1;
  result.Day = local.tm_mday;
  result.Hour = local.tm_hour;
  result.Min = local.tm_min;
  result.Sec = local.tm_sec;
  // Taken from the same reading as the seconds, so the two belong together: 7.345 s into a minute
  // gives Sec 7 and MSec 345.
  result.MSec = static_cast<int32_t>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return result;
}
