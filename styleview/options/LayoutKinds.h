// The option class of each part kind, as far as the calendar, date, clock, image and memo parts
// go; the schedule table's class is the schedule style's to add.
#pragma once

#include <cstdint>

#include "styleview/options/LayoutOptions.h"

// Kinds 1 to 6 their part option classes; every other kind a plain layout option, a part with no
// values of its own.
TLayoutOptionClass PartOptionClassOfKind(int32_t Kind);
