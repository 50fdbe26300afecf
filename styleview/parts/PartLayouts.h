// The part class of each part kind, as far as the calendar, date, clock, image and memo parts go;
// the schedule table's part is the schedule view's to add.
#pragma once

#include <cstdint>

#include "styleview/layout/Layouts.h"

// Kinds 1 to 6 their part classes; every other kind the plain part.
TLayoutClass PartLayoutClassOfKind(int32_t Kind);
