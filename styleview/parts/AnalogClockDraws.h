// Drawing of the analog clock: a dial with frame, scale marks and numbers and hour, minute and
// second hands of several shapes, drawn enlarged into work bitmaps of the clock and averaged down.
// Each drawing is told where it goes, with which settings and at which time by a
// TAnalogClockDrawState.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "styleview/options/ClockOptions.h"
#include "platform/painting/Graphics.h"

// What an enlarged clock's picture is drawn from, besides the page under it: every value of its
// settings (whether or not they come from a preset), the font of the time text while it shows, the
// size, and the hands' time as far as the dial shows it.
struct RAnalogClockPicture {
  std::string Settings;
  std::string FontName;
  TPoint Size;
  int32_t Factor = 0;
  bool ShowTimeText = false;
  bool ShowSeconds = false;
  int32_t Millisecond = 0;
  int32_t Second = 0;
  int32_t Minute = 0;
  int32_t Hour = 0;
  bool operator==(const RAnalogClockPicture&) const = default;
};

// The work bitmaps of one clock's smoothed drawing (the enlarged dial, the dial averaged down, the
// part of it inside the dirty rectangle, the page under the clock), and the clock last drawn
// enlarged as it went onto the page, with the page under it and what it was drawn from: a page
// drawn again keeps its clock while the time, the settings and what lies beneath stay the same.
// The clock part keeps them from one drawing to the next; made on first use.
struct TAnalogClockBitmaps {
  TOwned<TBitmap> Large;
  TOwned<TBitmap> Output;
  TOwned<TBitmap> Clip;
  TOwned<TBitmap> Back;
  TOwned<TBitmap> KeptBack;
  TOwned<TBitmap> KeptOutput;
  RAnalogClockPicture KeptPicture;
};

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

// Where and with what one drawing of an analog clock goes: the canvas, the settings of the part,
// the part's rectangle and the part of it to draw, the work bitmaps of the part, whether the time
// text shows (while the time is being set; only in the enlarged drawing) and the seconds hand, and
// the time shown.
struct TAnalogClockDrawState {
  TCanvas* FCanvas = nullptr;
  TAnalogClockOption* FOption = nullptr;
  TRect FRect;
  TRect FDirty;
  TAnalogClockBitmaps* FBitmaps = nullptr;
  bool FShowTimeText = false;
  bool FShowSeconds = false;
  int32_t FHour = 0;
  int32_t FMinute = 0;
  int32_t FSecond = 0;
  int32_t FMillisecond = 0;
};

// Draws the clock; nothing without a canvas, settings or area, nor smoothed without work bitmaps.
void DrawAnalogClock(const TAnalogClockDrawState& State);
