/*
 * Prints points directly and rectangles as two corners, each through the point operator.
 */
#include "platform/painting/Types.h"

#include <ostream>

std::ostream& operator<<(std::ostream& Out, const TPoint& P) { return Out << '(' << P.X << ',' << P.Y << ')'; }

std::ostream& operator<<(std::ostream& Out, const TRect& R) { return Out << R.TopLeft() << '-' << R.BottomRight(); }
