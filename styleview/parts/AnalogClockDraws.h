// Drawing of the analog clock: a dial with frame, scale marks and numbers and hour, minute and
// second hands of several shapes, drawn enlarged into shared work bitmaps and averaged down. The
// settings come from AnalogClockOption, which the clock part sets just before it draws.
#pragma once

#include <cstdint>
#include <optional>

#include "styleview/options/ClockOptions.h"
#include "platform/painting/Graphics.h"

// The settings of the clock being drawn; the dial radius and centre of the drawing.
extern TAnalogClockOption* AnalogClockOption;
extern int32_t AnalogClockRadius;
extern TPoint AnalogClockCenter;

// The output, clipping and enlarged work bitmaps, shared by all analog clocks; made on first use.
void CreateAnalogClockBitmaps();
void FreeAnalogClockBitmaps();

// The dial of a clock in Rect drawn at Factor times its size (1, 2 or 4): the enlarged size, the
// radius and the centre (in the canvas's coordinates at factor 1, in the enlarged picture else).
struct RAnalogGeometry {
  int32_t Factor = 1;
  TPoint Size;
  int32_t Radius = 0;
  TPoint Center;
};
// AntiArius other than 1, 2 and 4 counts as 1.
RAnalogGeometry AnalogGeometry(const TRect& Rect, int32_t AntiArius);
// The point at fraction A of the radius at minute position P (0 at the top, clockwise, 60 a turn).
TPoint DialPoint(const RAnalogGeometry& Geometry, double A, double P);
// The clock angle in degrees (0 at the top, clockwise) of Point about the centre of the clock in
// Rect, both in the same coordinates; none for the centre itself.
std::optional<int32_t> ClockAngle(const TRect& Rect, int32_t AntiArius, TPoint Point);

// Draws the clock in Rect within Dirty; the time text only while editing, in the enlarged drawing.
void DrawAnalogClock(TCanvas* Canvas, const TRect& Rect, const TRect& Dirty, bool ShowTimeText, bool ShowSeconds,
                     int32_t Millisecond, int32_t Second, int32_t Minute, int32_t Hour);
