// The platform's date-time value: a local calendar date with a time of day.
#pragma once

#include <cstdint>
#include <optional>

struct TDateTime {
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  int32_t Hour = 0;
  int32_t Min = 0;
  int32_t Sec = 0;
  int32_t MSec = 0;
};

// The current local date and time of the system clock, or the value the clock is held at.
TDateTime Now();

// Holds the clock at Value (tests drive the program's one clock this way); std::nullopt lets it
// run with the system clock again.
void SetNowOverride(const std::optional<TDateTime>& Value);
