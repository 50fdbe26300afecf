// Drawing of month calendars: a grid of months fitted to a rectangle, each with a title of month
// and year, a row of weekday names and six weeks of day cells, holidays and today marked. Each
// drawing is told where it goes and with which settings by a TCalendarDrawState.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "styleview/options/CalendarOptions.h"
#include "foundation/calendar/Dates.h"
#include "platform/painting/Graphics.h"

// A day number drawn: its cell and its date, a click target.
struct RDayInfo {
  TRect Rect;
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
};
using TDayInfos = std::vector<RDayInfo>;

// Rectangles of one month: 0 the month's area, 1 the title, 2..8 the weekday cells, 9..50 the day
// cells row by row; the dates of the 42 day cells; the month shown.
constexpr int32_t MonthTitleRect = 1;
constexpr int32_t MonthFirstWeekRect = 2;
constexpr int32_t MonthFirstDayRect = 9;
struct RMonthLayout {
  std::array<TRect, 51> Rects{};
  std::array<RDate, 42> Dates{};
  int32_t Year = 0;
  int32_t Month = 0;
};

// The rectangles of a month drawn in Area.
void MonthLayout(const TRect& Area, RMonthLayout& Layout);
// The first date of a month's grid: the 1st moved back to the week's first day TopWeek (0 Sunday).
RDate MonthGridStart(int32_t Year, int32_t Month, int32_t TopWeek);
// Months across and down in Rect: the settings' counts when both are above 0, else from the shape.
void MonthGridSize(const TRect& Rect, int32_t ColCount, int32_t RowCount, int32_t& Cols, int32_t& Rows);
// The area of month K (row-major) of a Cols x Rows grid in Rect, shrunk by the margin fraction.
TRect MonthArea(const TRect& Rect, int32_t Cols, int32_t Rows, double Margin, int32_t K);
// The year and month of the first month shown for Date: moved by AddMonth, then the month
// replaced by StartMonth when that is 1..12.
void FirstShownMonth(const RDate& Date, int32_t AddMonth, int32_t StartMonth, int32_t& Year, int32_t& Month);

// Where and with what one drawing of the calendars goes: the canvas, the settings of the part, the
// part's rectangle and the part of it to draw.
struct TCalendarDrawState {
  TCanvas* FCanvas = nullptr;
  const TCalendarOption* FOption = nullptr;
  TRect FRect;
  TRect FDirty;
};

// Draws the months of Date; Days gets the click targets, Cols and Rows the grid. A rectangle
// without width or height draws nothing.
void DrawCalendars(const TCalendarDrawState& State, const RDate& Date, TDayInfos& Days, int32_t& Cols, int32_t& Rows);
