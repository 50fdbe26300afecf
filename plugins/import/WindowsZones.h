// The time zones of Windows by the names that calendars written on Windows give them: a display
// name such as "(UTC-03:30) Newfoundland" stands for the zone whose ID is "Newfoundland Standard
// Time", daylight time and all.
#pragma once

#include <string>

// The Windows zone ID of the places of a display name: the text after its offset ("Newfoundland",
// "Canberra, Melbourne, Sydney"), compared without regard to case and runs of blanks; empty when
// no zone of Windows has such a display name.
std::string WindowsZoneIdOfPlaces(const std::string& Places);
