// Sunrise and sunset at the built-in places of Japan.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Times.h"

// A place with its latitude (north) and longitude (east), each stored as degrees + minutes / 100
// (35° 40' is 35.40).
struct RSunrisePlace {
  const char* Name;
  double Latitude;
  double Longitude;
};

inline constexpr int32_t SunrisePlaceCount = 86;
extern const std::array<RSunrisePlace, SunrisePlaceCount> SunrisePlaces;

// The place of sunrise and sunset: an index into SunrisePlaces.
extern int32_t SunrisePlaceIndex;

// The sun's altitude in degrees on a valid Date at Minute of the day (Japan's time) at the place
// SunrisePlaceIndex, a valid one.
double SunAltitudeAtPlace(const RDate& Date, int32_t Minute);

// The minute of sunrise (Sunrise set) or sunset on Date at the place SunrisePlaceIndex; NoTime for
// a date that is not valid, a place index outside the table, or when no minute qualifies.
RTime GetSunriseSunset(const RDate& Date, bool Sunrise);
