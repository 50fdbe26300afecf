// The times of the zones of a calendar as RFC 5545 reads them: the instant of a zone's wall time
// when its clocks go forward or back, the wall times a zone skips, and the zone rules that no zone
// has, which would keep libical busy for minutes.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The instant of T, in seconds from 1970: a time of a zone read as RFC 5545 (3.3.5) reads a local
// time: a time that occurs twice (when the clocks go back) is the first of the two, and a time
// that the zone skips (when they go forward) is read with the offset from before the skip; Exists
// tells which it was. Floating times and dates count as if in UTC.
int64_t InstantSeconds(const icaltimetype& T, bool* Exists = nullptr);

// Calls Each(First, End) for the wall times [First, End) (as WallSeconds counts them) that Zone
// skips, between the wall times From and To.
void ForEachSkippedWallTime(const icaltimezone* Zone, int64_t From, int64_t To,
                            const std::function<void(int64_t First, int64_t End)>& Each);

// The offsets of the zones looked up so far are kept; a calendar's zones go with it, and so must
// what is kept of them.
void ForgetZoneOffsets();

// A rule of a zone that BoundZoneRules left out.
struct RLeftOutZoneRule {
  std::string Zone;  // its TZID
  std::string Rule;
  bool Never = false;  // it never matches (else it changes the offset too often)
};

// Leaves out the rules of the zones (VTIMEZONE) of Calendar that change the offset more often than
// any zone does: by the hour, minute or second, or more than twelve times in a year; the first of
// each zone is given back. Leaves out, and gives back, the rules that never match (which libical
// would look for up to the year 2582). The observance keeps its own start.
std::vector<RLeftOutZoneRule> BoundZoneRules(icalcomponent* Calendar);
