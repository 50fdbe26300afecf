// The geometry of a schedule table: header bands, blocks and cells of a part's rectangle, the date
// of every cell from the part's current date, and what lies under a point.
#pragma once

#include <cstdint>

#include "styleview/options/BlockDivides.h"
#include "foundation/calendar/Dates.h"
#include "foundation/text/KivoTypes.h"

class TScheduleOption;

// What HitTest found under a point.
inline constexpr int32_t htNone = 0;
inline constexpr int32_t htDayHeader = 1;
inline constexpr int32_t htLane = 2;
inline constexpr int32_t htTimeArea = 3;
inline constexpr int32_t htCell = 4;

// Line offsets of Rebuild and SetDate besides a line number of 0 and above.
inline constexpr int32_t rmKeepLine = -1;
inline constexpr int32_t rmCentre = -2;

class TScheduleBlock {
public:
  TScheduleBlock();

  // Null is ignored; otherwise the cursor goes to the first cell and the grid is rebuilt centred.
  void SetOption(TScheduleOption* Option);
  void SetDate(const RDate& Date, int32_t Mode);
  void SetBounds(const TRect& Rect);
  void Rebuild(int32_t Mode);
  void LocateDate();

  void FindDatePos(const RDate& Date, int32_t& Col, int32_t& Row, int32_t& SubCol, int32_t& SubRow,
                   int32_t& SubColCount, int32_t& SubRowCount) const;
  bool ContainsDate(const RDate& Date) const;
  TRect GetDateRect(const RDate& Date) const;
  void SplitDayCell(const TRect& Cell, TRect& Header, TRect& Body) const;
  TRect GetDateHeaderRect(const RDate& Date) const;
  void SplitLanes(const TRect& Cell, TRect& Header, TXYRects& Lanes, TRect& Body) const;
  TRect GetLaneRect(const RDate& Date, int32_t Lane) const;
  TRects GetDateRects(const TDates& Dates, int32_t Lane) const;
  TRect GetTimeArea(const TRect& Rect) const;
  void DateAtPoint(const TPoint& Point, RDate& Date, TRect& Rect) const;
  void HitTest(const TPoint& Point, int32_t& Kind, TRect& Rect, RDate& Date, int32_t& Lane) const;

  // The lanes of a cell: GroupDivideCount, at least 1.
  int32_t LaneCount() const;

  TXYXYDates FDates;
  TXYXYRects FRects;
  TRect FBounds;
  TRect FTableRect;
  TDates FColumnDates;
  TDates FRowDates;
  TRects FColumnRects;
  TRects FRowRects;
  TRect FColumnArea;
  TRect FRowArea;
  TRect FCornerRect;
  RDate FTopDate;
  RDate FLastDate;
  int32_t FBaseYear = 0;
  int32_t FBaseMonth = 0;
  int32_t FCol = 0;
  int32_t FRow = 0;
  int32_t FSubCol = 0;
  int32_t FSubRow = 0;
  RDate FDate;
  int32_t FColumnHeight = 0;
  int32_t FRowWidth = 0;
  int32_t FGap = 0;
  int32_t FDayHeaderSize = 0;
  // FGap and FDayHeaderSize before they are rounded to whole pixels.
  double FExactGap = 0;
  double FDayHeaderExact = 0;
  TScheduleOption* FOption = nullptr;

private:
  // Term and Cycle of the option, at least 1.
  int32_t Terms() const;
  int32_t Cycles() const;
  // Blocks across and down.
  TPoint GridCount() const;
  TPoint DivideOf(int32_t X, int32_t Y) const;
  const TRect* CellRect(size_t X, size_t Y, size_t SubX, size_t SubY) const;
  void FillDates();
};
