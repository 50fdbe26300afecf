// Times of day.
#pragma once

#include <cstdint>

// A time of day in hours and minutes; not wrapped at 24.
struct RTime {
  int32_t Hour = 0;
  int32_t Min = 0;
  bool operator==(const RTime&) const = default;
};

// No time.
inline constexpr RTime NoTime{-1, -1};
