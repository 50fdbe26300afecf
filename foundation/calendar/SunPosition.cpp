/*
 * Turns a clock time of Japan into the sun's height and direction: the day of the year gives
 * declination and equation of time, these and the longitude give the hour angle, and spherical
 * trigonometry does the rest.
 */
#include "foundation/calendar/SunPosition.h"

#include <cmath>
#include <numbers>

#include "foundation/calendar/Dates.h"

// Declination and equation of time from the Fourier series of J. W. Spencer.
void GetSunPosition(const TDateTime& DateTime, double LongitudeOffset, double Latitude, double& Altitude,
                    double& Azimuth) {
  using std::numbers::pi;
  const RDate date = DateTimeToDate(DateTime);
  const int32_t dayOfYear = DateToMJD(date) - EncodeMJD(date.Year, 1, 1);
  const double g = 2 * pi * dayOfYear / 365;
  const double declination = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) -
                             0.006758 * std::cos(2 * g) + 0.000907 * std::sin(2 * g) -
                             0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  const double equationOfTime = 0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g);
  // Zero at solar noon and growing by 15° an hour: 15:00 gives pi / 4 before the two corrections.
  const double hourAngle =
      (DateTime.Hour + DateTime.Min / 60.0 - 12) * pi / 12 + LongitudeOffset + equationOfTime;
  const double sinAltitude = std::sin(Latitude) * std::sin(declination) +
                             std::cos(Latitude) * std::cos(declination) * std::cos(hourAngle);
  Altitude = std::asin(sinAltitude);
  // Both arguments carry the same factor, which cancels, so the angle is 0 in the west, pi / 2 in
  // the south and pi in the east.
  Azimuth = std::atan2(std::sin(Latitude) * sinAltitude - std::sin(declination),
                       std::cos(Latitude) * std::cos(declination) * std::sin(hourAngle));
}
