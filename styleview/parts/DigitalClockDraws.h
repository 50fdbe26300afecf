// Drawing of the digital clock: seven-segment digits for hours, minutes and optional seconds, a
// colon (arrows while a time is set by clicks) and an AM/PM text, drawn enlarged into work bitmaps
// of the clock and averaged down. Each drawing is told where it goes, with which settings and in
// which state by a TDigitalClockDrawState.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "styleview/options/ClockOptions.h"
#include "platform/painting/Graphics.h"

// The work bitmaps of one clock's smoothed drawing, the enlarged face and the face averaged down;
// made on first use. The clock part keeps them from one drawing to the next.
struct TDigitalClockBitmaps {
  TOwned<TBitmap> Large;
  TOwned<TBitmap> Output;
};

// Where the parts of the display lie: the AM/PM area, the digits (hour tens, hour units, minute
// tens, minute units, second tens, second units), the colon and the segment width.
struct RDigitalLayout {
  TRect AmPm;
  std::array<TRect, 6> Digits{};
  TRect Colon;
  int32_t SegmentWidth = 1;
};
// The layout in Rect; the digits shrunk by Inset times 3 % of the hour tens width.
RDigitalLayout DigitalLayout(const TRect& Rect, int32_t Inset, bool Hour24, bool SecVisible);

// Segments of a digit: bit 0 top, 1 upper left, 2 upper right, 3 middle, 4 lower left, 5 lower
// right, 6 bottom.
uint8_t DigitSegments(int32_t Digit);
// The hour as shown: unchanged with Hour24; else 12 stays 12 and others count modulo 12, with
// "AM" before noon and "PM" after (AmPm empty with Hour24).
int32_t ShownHour(int32_t Hour, bool Hour24, std::string& AmPm);
// A click at Point on the digits of Layout: the upper half of a digit lowers it, the lower half
// raises it, within the day. True when the hour or minute changed.
bool DigitClick(const RDigitalLayout& Layout, TPoint Point, int32_t& Hour, int32_t& Minute);

// Where and with what one drawing of a digital clock goes: the canvas, the settings of the part, the
// part's rectangle, the work bitmaps of the part, whether the time is being set by clicks (arrows
// in place of the colon) and the time shown.
struct TDigitalClockDrawState {
  TCanvas* FCanvas = nullptr;
  const TDigitalClockOption* FOption = nullptr;
  TRect FRect;
  TDigitalClockBitmaps* FBitmaps = nullptr;
  bool FEditing = false;
  int32_t FHour = 0;
  int32_t FMinute = 0;
  int32_t FSecond = 0;
};

// Draws the clock; nothing without a canvas, settings or area, nor smoothed without work bitmaps.
void DrawDigitalClock(const TDigitalClockDrawState& State);
