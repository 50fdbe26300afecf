// The old Japanese lunisolar calendar (旧暦) by table lookup, and the rokuyo (六曜) derived from it.
// The tables cover the Western dates from 1870-11-23 to 2100-12-31.
#pragma once

#include <cstdint>

#include "foundation/calendar/Dates.h"

// A leap month: its first day (day number) and the regular month it repeats.
struct RKyurekiLeapMonth {
  int32_t DayNumber;
  uint8_t Month;
};

// The old month that holds DayNumber: its first day, its number 1..12 and whether it is a leap
// month. Only meaningful inside the covered span.
void FindKyurekiMonth(int32_t DayNumber, int32_t& FirstDay, int32_t& Month, bool& Leap);

// The old-calendar date of DayNumber. Outside the covered span Day is 0 and Month and Leap are left
// unchanged.
void GetKyureki(int32_t DayNumber, bool& Leap, int32_t& Month, int32_t& Day);

// Rokuyo index 0..5 (先勝, 友引, 先負, 仏滅, 大安, 赤口), or -1 outside the covered span.
int32_t GetRokuyo(const RDate& Date);
