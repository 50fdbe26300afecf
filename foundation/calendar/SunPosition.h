// Altitude and azimuth of the sun in Japan.
#pragma once

#include "platform/system/DateTimes.h"

// The sun's altitude and azimuth (radians) at a local clock time of Japan (seconds are ignored),
// for a place LongitudeOffset radians east of 135° east and Latitude radians north.
void GetSunPosition(const TDateTime& DateTime, double LongitudeOffset, double Latitude, double& Altitude,
                    double& Azimuth);
