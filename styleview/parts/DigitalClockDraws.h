// Drawing of the digital clock: seven-segment digits for hours, minutes and optional seconds, a
// colon (arrows while a time is set by clicks) and an AM/PM text, drawn enlarged into shared work
// bitmaps and averaged down. The settings come from DigitalClockOption, which the clock part sets
// just before it draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "styleview/options/ClockOptions.h"
#include "platform/painting/Graphics.h"

// The settings and the editing state of the clock being drawn.
extern TDigitalClockOption* DigitalClockOption;
extern bool DigitalClockEditing;

// The output and the enlarged work bitmap, shared by all digital clocks; made on first use.
void CreateDigitalClockBitmaps();
void FreeDigitalClockBitmaps();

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

// Draws the clock in Rect.
void DrawDigitalClock(TCanvas* Canvas, const TRect& Rect, int32_t Hour, int32_t Minute, int32_t Second);
