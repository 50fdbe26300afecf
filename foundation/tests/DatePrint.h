// Readable dates and times in test messages.
#pragma once

#include <ostream>
#include <string>

#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Times.h"

inline std::string Show(const RDate& D) {
  return std::to_string(D.Year) + "-" + std::to_string(D.Month) + "-" + std::to_string(D.Day);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in RDate's namespace;
// without it, failed comparisons could show raw bytes.
inline void PrintTo(const RDate& D, std::ostream* Out) { *Out << Show(D); }

inline void PrintTo(const RTime& T, std::ostream* Out) { *Out << T.Hour << ":" << T.Min; }
