/*
 * Lays out the date grid of a schedule table and translates between dates, cells, rectangles and
 * points. Rebuild works out the first date from the option and fills FDates; SetBounds cuts the
 * table's rectangle into FRects, indexed the same way by column, row, sub-column and sub-row, so a
 * date found in one gives its place in the other. Neither refreshes the other: after a new option,
 * SetBounds has to run before rectangles match the dates. SetDate rebuilds when the new date falls
 * off the page and otherwise just moves the cursor position, which the next Rebuild may use to
 * keep the date on its line.
 */
#include "styleview/table/ScheduleBlocks.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/options/ScheduleOptions.h"
#include "foundation/model/ViewInfos.h"

namespace {

bool IsLeap(int32_t Year) { return DaysInMonthOf(Year, 2) == 29; }

RDate AddDays(const RDate& Date, int32_t Days) { return IncDateEx(Date, 0, 0, Days); }

// The day after Date in a year line: every year has a 29 February slot, so a common year's 28
// February is followed by the impossible 29 February and that by 1 March.
RDate NextLineDay(const RDate& Date) {
  if (Date.Month == 2 && !IsLeap(Date.Year)) {
    if (Date.Day == 28) return {Date.Year, 2, 29};
    if (Date.Day == 29) return {Date.Year, 3, 1};
  }
  return AddDays(Date, 1);
}

// Stands for "no cell" throughout; callers compare against it instead of testing a separate flag.
const TRect EmptyRect{0, 0, 0, 0};

// One axis of the grid for its headings: the sides of a rectangle along the axis (Start, End) and
// across it, in the band of the headings (BandStart, BandEnd).
struct RGridAxis {
  bool Columns;
  int32_t TRect::*Start;
  int32_t TRect::*End;
  int32_t TRect::*BandStart;
  int32_t TRect::*BandEnd;
};
constexpr RGridAxis ColumnAxis{true, &TRect::Left, &TRect::Right, &TRect::Top, &TRect::Bottom};
constexpr RGridAxis RowAxis{false, &TRect::Top, &TRect::Bottom, &TRect::Left, &TRect::Right};

}  // namespace

TScheduleBlock::TScheduleBlock() : FDate(TodayDate) {}

// Clamped to at least 1, as are the cycles and the cell divisions, so FDates[0][0][0][0] and the
// first heading exist once an option is set.
int32_t TScheduleBlock::Terms() const { return FOption ? std::max(FOption->GetTerm(), 1) : 1; }

int32_t TScheduleBlock::Cycles() const { return FOption ? std::max(FOption->GetCycle(), 1) : 1; }

// A term is one line of the table and a cycle one step along it. With 6 terms of 7 cycles, a
// vertical table has 7 columns and 6 rows, any other 6 columns and 7 rows.
TPoint TScheduleBlock::GridCount() const {
  const bool vertical = FOption && FOption->GetVertical();
  return vertical ? TPoint{Cycles(), Terms()} : TPoint{Terms(), Cycles()};
}

TPoint TScheduleBlock::DivideOf(int32_t X, int32_t Y) const {
  if (!FOption) return {1, 1};
  const TPoint d = FOption->GetBlockDivideInfo().GetDivide(X, Y);
  return {std::max(d.X, 1), std::max(d.Y, 1)};
}

// Checks each index against FRects, because the rectangles may still have the shape of an earlier
// grid, or none before the first SetBounds. SetBounds also relies on the null result to notice the
// last heading.
const TRect* TScheduleBlock::CellRect(size_t X, size_t Y, size_t SubX, size_t SubY) const {
  if (X >= FRects.size() || Y >= FRects[X].size() || SubX >= FRects[X][Y].size() ||
      SubY >= FRects[X][Y][SubX].size())
    return nullptr;
  return &FRects[X][Y][SubX][SubY];
}

int32_t TScheduleBlock::LaneCount() const { return FOption ? std::max(FOption->GetGroupDivideCount(), 1) : 1; }

void TScheduleBlock::SetOption(TScheduleOption* Option) {
  if (!Option) return;
  FOption = Option;
  // The old position belongs to a grid of another shape, so it must not steer the rebuild.
  FCol = FRow = FSubCol = FSubRow = 0;
  Rebuild(rmCentre);
}

// Mode matters only when the grid is rebuilt. A multi-year grid is searched cell by cell, since
// its lines may cover part of a year and leave gaps between first and last date. A month page
// compares the month, because the neighbouring months' days it shows would pass a range test.
void TScheduleBlock::SetDate(const RDate& Date, int32_t Mode) {
  bool rebuild;
  if (FOption && FOption->GetMultiYear())
    rebuild = !ContainsDate(Date);
  else if (FOption && FOption->GetMonthReset())
    rebuild = Date.Year != FBaseYear || Date.Month != FBaseMonth;
  else {
    const int32_t mjd = DateToMJD(Date);
    rebuild = mjd < DateToMJD(FTopDate) || mjd > DateToMJD(FLastDate);
  }
  FDate = Date;
  if (rebuild)
    Rebuild(Mode);
  else
    LocateDate();
}

void TScheduleBlock::SetBounds(const TRect& Rect) {
  FBounds = Rect;
  // FRowWidth and FColumnHeight must be set before this call; the heading bands take their room
  // from the table.
  FTableRect = {Rect.Left + FRowWidth, Rect.Top + FColumnHeight, Rect.Right, Rect.Bottom};
  const TPoint grid = GridCount();
  static const TBlockDivideInfo noDivide;
  DivideBlockRects(FTableRect, grid.X, grid.Y, FOption ? FOption->GetBlockDivideInfo() : noDivide, FGap, FRects);
  const bool lines = FOption && FOption->GetColumnLineVisible();
  const TRect first = CellRect(0, 0, 0, 0) ? *CellRect(0, 0, 0, 0) : EmptyRect;

  // The headings of one axis: the column headings in a band along the top, the row headings in
  // one down the left. Without lines each heading reaches the next, and the first column heading
  // also covers the corner.
  auto headings = [&](const RGridAxis& Axis, int32_t Count, int32_t Size, TRects& Rects, TRect& Area, TDates& Dates) {
    // Indexing Rects[0] below is sound because the grid has at least one column and one row.
    Rects.clear();
    if (Size <= 0) {
      // A band without size shows nothing, so the dates Rebuild collected for it go too.
      Dates.clear();
      return;
    }
    auto cell = [&](int32_t Index) { return Axis.Columns ? CellRect(Index, 0, 0, 0) : CellRect(0, Index, 0, 0); };
    for (int32_t i = 0; i < Count; ++i) {
      const TRect* c = cell(i);
      TRect r = c ? *c : EmptyRect;
      r.*Axis.BandStart = FBounds.*Axis.BandStart + (lines ? FGap : 0);
      r.*Axis.BandEnd = r.*Axis.BandStart + Size - FGap;
      if (!lines) {
        // Limited to columns: if the first row heading also reached into the corner, the two would
        // overlap.
        if (i == 0 && Axis.Columns) r.*Axis.Start = FBounds.*Axis.Start;
        const TRect* next = cell(i + 1);
        r.*Axis.End = next ? next->*Axis.Start : FBounds.*Axis.End;
      }
      Rects.push_back(r);
    }
    Area = FBounds;
    // The area begins one gap before the first heading, taking in the boundary line there.
    Area.*Axis.Start = Rects[0].*Axis.Start - FGap;
    Area.*Axis.BandEnd = Rects[0].*Axis.BandEnd;
  };
  headings(ColumnAxis, grid.X, FColumnHeight, FColumnRects, FColumnArea, FColumnDates);
  headings(RowAxis, grid.Y, FRowWidth, FRowRects, FRowArea, FRowDates);

  FCornerRect = {FBounds.Left, FBounds.Top, first.Left - FGap, first.Top - FGap};
}

// Without an option this returns at once and leaves the old dates and position. FCol and FRow
// still describe the previous grid until LocateDate runs near the end, which is what lets the date
// keep its line and its place in a year line.
void TScheduleBlock::Rebuild(int32_t Mode) {
  if (!FOption) return;
  const TScheduleOption& o = *FOption;
  const TPoint grid = GridCount();
  FDates.assign(grid.X, std::vector<TXYDates>());
  for (int32_t x = 0; x < grid.X; ++x) {
    FDates[x].resize(grid.Y);
    for (int32_t y = 0; y < grid.Y; ++y) {
      const TPoint d = DivideOf(x, y);
      FDates[x][y].assign(d.X, TDates(d.Y, NoDate));
    }
  }

  // SetDate compares against this month, not FTopDate's, which may lie in the month before.
  FBaseYear = FDate.Year;
  FBaseMonth = FDate.Month;
  FTopDate = FDate;
  if (o.GetMonthReset()) FTopDate.Day = 1;
  const int32_t lineBlocks = o.GetLineBlockCount();
  const int32_t topMonth = o.GetTopMonth(), topDay = o.GetTopDay(), topWeek = o.GetTopWeek();
  if (lineBlocks == 31) {
    if (topMonth >= 1 && topMonth <= 12) FTopDate.Month = topMonth;
    if (topDay >= 1 && topDay <= 31) FTopDate.Day = topDay;
  }

  const int32_t terms = Terms();
  const int32_t blocks = o.GetBlockCount();
  // Fixed pages apply only where no start month, day or weekday is set; those settings determine
  // the first date in the other branch.
  if ((lineBlocks < 0 || terms == 1) && blocks > 1 && !o.GetMultiYear() && topMonth == 0 && topDay == 0 &&
      topWeek < 0) {
    // Pages of `blocks` days that start on today and every multiple of `blocks` days from it.
    const int32_t e = (DateToMJD(FTopDate) - DateToMJD(TodayDate)) % blocks;
    // The remainder takes the sign of the distance. With pages of 7 days, a date 10 days after
    // today has e = 3 and goes back to day 7; one 10 days before has e = -3 and goes back 4 days
    // to day -14.
    if (e > 0) FTopDate = AddDays(FTopDate, -e);
    if (e < 0) FTopDate = AddDays(FTopDate, -(blocks + e));
  } else {
    const bool vertical = o.GetVertical();
    // The number of lines to put before the date: Mode itself when not negative, the middle for
    // rmCentre (2 for both 5 and 6 terms, 3 for 5 years), else the line the date stood on.
    int32_t e;
    if (Mode >= 0)
      e = Mode;
    else if (Mode == rmCentre)
      e = o.GetMultiYear() ? terms - 2 : terms / 2 + terms % 2 - 1;
    else
      e = vertical ? FRow : FCol;
    // An e outside 1 to terms - 1, such as -1 after a failed lookup, leaves the date on the first
    // line. With e = 2 and lines of 7 days the start moves back 14 days.
    if (e > 0 && e < terms && topMonth == 0 && topDay == 0) {
      if (o.GetMultiYear())
        FTopDate.Year -= e;
      else if (lineBlocks > 0 && !o.GetMonthReset())
        FTopDate = AddDays(FTopDate, -e * lineBlocks);
    }
    if (o.GetMultiYear() && Mode < 0) {
      // The position along the year line, kept so that the date stays in the same column or row.
      const int32_t p = vertical ? FCol : FRow;
      if (p > 0) {
        // Every year line has a 29 February slot: a common year's days from 1 March sit one
        // position later than their count from 1 January.
        const int32_t fromMarch = DateToMJD(FTopDate) - EncodeMJD(FTopDate.Year, 3, 1);
        // For 5 March 2023 at position 10, fromMarch is 4, so the count starts from 6 March and
        // gives 24 February; from there the 29 February slot puts 5 March at position 10 again.
        if (!IsLeap(FTopDate.Year) && fromMarch >= 0 && fromMarch <= p - 1) FTopDate = AddDays(FTopDate, 1);
        FTopDate = AddDays(FTopDate, -p);
      }
    }
    if (topWeek >= 0 && topWeek <= 6) MoveToWeekday(topWeek, FTopDate, -1);
    // A month starting exactly on the top weekday would fill the first line; a week is put before
    // it. Even 31 days still fit, as 7 + 31 is within the 42 cells.
    if (o.GetMonthReset() && lineBlocks == 7 && terms == 6 && FTopDate.Day == 1) FTopDate = AddDays(FTopDate, -7);
  }

  // The grid must be filled before the date is looked up in it.
  FillDates();
  LocateDate();

  FColumnDates.clear();
  FRowDates.clear();
  if (IsInfoShown(o.GetColumnLevelInfo()))
    for (int32_t x = 0; x < grid.X; ++x) FColumnDates.push_back(FDates[x][0][0][0]);
  if (IsInfoShown(o.GetColumnVerticalInfo()))
    for (int32_t y = 0; y < grid.Y; ++y) FRowDates.push_back(FDates[0][y][0][0]);
}

// Dates normally run on from line to line, while a multi-year line restarts at the same month and
// day one year later and a monthly line holds one month. In a divided block, dates go across first
// in a vertical table and down first otherwise.
void TScheduleBlock::FillDates() {
  const TScheduleOption& o = *FOption;
  const bool vertical = o.GetVertical(), multiYear = o.GetMultiYear(), monthly = o.GetIsMonthly();
  FLastDate = NoDate;
  RDate d = FTopDate;
  for (int32_t i = 0; i < Terms(); ++i) {
    if (multiYear) d = {FTopDate.Year + i, FTopDate.Month, FTopDate.Day};
    if (monthly) {
      d = {FTopDate.Year, FTopDate.Month, 1};
      AddYearMonth(d.Year, d.Month, 0, i);
    }
    for (int32_t n = 0; n < Cycles(); ++n) {
      TXYDates& block = vertical ? FDates[n][i] : FDates[i][n];
      const int32_t cols = static_cast<int32_t>(block.size());
      const int32_t rows = cols > 0 ? static_cast<int32_t>(block[0].size()) : 0;
      const int32_t outer = vertical ? rows : cols, inner = vertical ? cols : rows;
      for (int32_t a = 0; a < outer; ++a)
        for (int32_t b = 0; b < inner; ++b) {
          RDate& cell = vertical ? block[b][a] : block[a][b];
          if (monthly) {
            // Days the month lacks become NoDate: starting at day 1, cell n = 30 is blank in
            // April, so the lines stay aligned by day number.
            const int32_t day = n + FTopDate.Day;
            cell = day <= DaysInMonthOf(d.Year, d.Month) ? RDate{d.Year, d.Month, day} : NoDate;
          } else {
            cell = d;
            d = multiYear ? NextLineDay(d) : AddDays(d, 1);
          }
          // Blank cells and a common year's 29 February are passed over, so FLastDate stays a real
          // date for SetDate's range test.
          if (CheckDate(cell) == TDateCheck::ckValid) FLastDate = cell;
        }
    }
  }
}

void TScheduleBlock::LocateDate() {
  int32_t cols, rows;
  FindDatePos(FDate, FCol, FRow, FSubCol, FSubRow, cols, rows);
}

// Returns the first match; a date not in the grid gives positions of -1 and counts of 0.
void TScheduleBlock::FindDatePos(const RDate& Date, int32_t& Col, int32_t& Row, int32_t& SubCol, int32_t& SubRow,
                                 int32_t& SubColCount, int32_t& SubRowCount) const {
  Col = Row = SubCol = SubRow = -1;
  SubColCount = SubRowCount = 0;
  for (size_t x = 0; x < FDates.size(); ++x)
    for (size_t y = 0; y < FDates[x].size(); ++y) {
      const TXYDates& block = FDates[x][y];
      for (size_t i = 0; i < block.size(); ++i)
        for (size_t j = 0; j < block[i].size(); ++j)
          if (block[i][j] == Date) {
            Col = static_cast<int32_t>(x);
            Row = static_cast<int32_t>(y);
            SubCol = static_cast<int32_t>(i);
            SubRow = static_cast<int32_t>(j);
            SubColCount = static_cast<int32_t>(block.size());
            SubRowCount = static_cast<int32_t>(block[i].size());
            return;
          }
    }
}

bool TScheduleBlock::ContainsDate(const RDate& Date) const {
  int32_t c, r, sc, sr, cc, rc;
  FindDatePos(Date, c, r, sc, sr, cc, rc);
  return c >= 0;
}

TRect TScheduleBlock::GetDateRect(const RDate& Date) const {
  int32_t c, r, sc, sr, cc, rc;
  FindDatePos(Date, c, r, sc, sr, cc, rc);
  if (c < 0) return EmptyRect;
  const TRect* rect = CellRect(c, r, sc, sr);
  return rect ? *rect : EmptyRect;
}

// Header and Body meet without a gap: a header of 20 plus its line at the top of a cell starting
// at 100 ends at 121, where the body begins. A date position outside 1 to 4 leaves both covering
// the whole cell; with no date information shown, the header is empty.
void TScheduleBlock::SplitDayCell(const TRect& Cell, TRect& Header, TRect& Body) const {
  Body = Cell;
  if (!FOption || (!IsInfoShown(FOption->GetDateDayInfo()) && !IsInfoShown(FOption->GetDateInfoInfo()))) {
    Header = EmptyRect;
    return;
  }
  const int32_t size = FDayHeaderSize + (IsInfoShown(FOption->GetDateAreaLineInfo()) ? 1 : 0);
  Header = Cell;
  switch (FOption->GetDatePosition()) {
    case 1:
      Header.Bottom = Header.Top + size;
      Body.Top = Header.Bottom;
      break;
    case 2:
      Header.Top = Header.Bottom - size;
      Body.Bottom = Header.Top;
      break;
    case 3:
      Header.Right = Header.Left + size;
      Body.Left = Header.Right;
      break;
    case 4:
      Header.Left = Header.Right - size;
      Body.Right = Header.Left;
      break;
    default:
      break;
  }
}

TRect TScheduleBlock::GetDateHeaderRect(const RDate& Date) const {
  TRect header, body;
  SplitDayCell(GetDateRect(Date), header, body);
  return header;
}

// Lanes lie side by side, or stacked in a vertical table, so the lane number is the x index in one
// case and the y index in the other. Code reading Lanes has to make the same choice.
void TScheduleBlock::SplitLanes(const TRect& Cell, TRect& Header, TXYRects& Lanes, TRect& Body) const {
  SplitDayCell(Cell, Header, Body);
  const int32_t lanes = LaneCount();
  const TViewInfo* line = FOption ? FOption->GetGroupDivideLineInfo() : nullptr;
  const int32_t gap = line ? RoundEven(line->GetLineWidth()) : 0;
  const bool vertical = FOption && FOption->GetVertical();
  DivideRect(Body, vertical ? 1 : lanes, vertical ? lanes : 1, gap, false, Lanes);
}

// A negative Lane means the whole cell, header included; a lane past the last gives an empty
// rectangle.
TRect TScheduleBlock::GetLaneRect(const RDate& Date, int32_t Lane) const {
  const TRect cell = GetDateRect(Date);
  if (Lane < 0 || cell == EmptyRect) return cell;  // a date outside the grid has no lanes
  TRect header, body;
  TXYRects lanes;
  SplitLanes(cell, header, lanes, body);
  const bool vertical = FOption && FOption->GetVertical();
  const size_t x = vertical ? 0 : Lane, y = vertical ? Lane : 0;
  if (x >= lanes.size() || y >= lanes[x].size()) return EmptyRect;
  return lanes[x][y];
}

// Keeps one rectangle per date in the same order, empty for dates outside the grid.
TRects TScheduleBlock::GetDateRects(const TDates& Dates, int32_t Lane) const {
  TRects result;
  result.reserve(Dates.size());
  for (const RDate& d : Dates) result.push_back(Lane < 0 ? GetDateRect(d) : GetLaneRect(d, Lane));
  return result;
}

// The time area is the right or bottom share of Rect. At 30 percent, a Rect from 100 with height
// 200 has its area start at 240. When the area is hidden the whole Rect comes back, so callers
// that must tell the two apart test the visibility themselves.
TRect TScheduleBlock::GetTimeArea(const TRect& Rect) const {
  if (!FOption || !FOption->GetTimeAreaVisible()) return Rect;
  const double rest = 100.0 - FOption->GetTimeAreaPercent();
  TRect r = Rect;
  if (FOption->GetTimeAreaVerticalDivide())
    r.Left = Rect.Left + RoundEven(rest * Rect.Width() / 100.0);
  else
    r.Top = Rect.Top + RoundEven(rest * Rect.Height() / 100.0);
  return r;
}

// Rect, not Date, tells whether a cell was hit, since a cell may hold NoDate.
void TScheduleBlock::DateAtPoint(const TPoint& Point, RDate& Date, TRect& Rect) const {
  Date = NoDate;
  Rect = EmptyRect;
  for (size_t x = 0; x < FDates.size(); ++x)
    for (size_t y = 0; y < FDates[x].size(); ++y)
      for (size_t i = 0; i < FDates[x][y].size(); ++i)
        for (size_t j = 0; j < FDates[x][y][i].size(); ++j) {
          const TRect* cell = CellRect(x, y, i, j);
          if (cell && PointInRect(Point, *cell)) {
            Date = FDates[x][y][i][j];
            Rect = *cell;
            return;
          }
        }
}

// Narrows the answer step by step: cell, then date header, lane and time area, with Rect following
// the narrowest part found. A point on a line between cells stays htCell with an empty Rect and
// NoDate.
void TScheduleBlock::HitTest(const TPoint& Point, int32_t& Kind, TRect& Rect, RDate& Date, int32_t& Lane) const {
  Kind = htNone;
  Rect = EmptyRect;
  Date = NoDate;
  Lane = -1;
  if (!PointInRect(Point, FTableRect)) return;
  TRect cell;
  DateAtPoint(Point, Date, cell);
  Kind = htCell;
  Rect = cell;
  if (cell == EmptyRect) return;  // on a line between cells
  TRect header, body;
  TXYRects lanes;
  SplitLanes(cell, header, lanes, body);
  if (header != EmptyRect && PointInRect(Point, header)) {
    Kind = htDayHeader;
    Rect = header;
    return;
  }
  const bool vertical = FOption && FOption->GetVertical();
  for (int32_t k = 0; k < LaneCount(); ++k) {
    const size_t x = vertical ? 0 : k, y = vertical ? k : 0;
    if (x < lanes.size() && y < lanes[x].size() && PointInRect(Point, lanes[x][y])) {
      Kind = htLane;
      Rect = lanes[x][y];
      Lane = k;
      break;
    }
  }
  if (FOption && FOption->GetTimeAreaVisible()) {
    // Rect is the lane found above, or the whole cell for a point between lanes, so a time-area
    // hit keeps its Lane or reports -1.
    const TRect area = GetTimeArea(Rect);
    if (PointInRect(Point, area)) {
      Kind = htTimeArea;
      Rect = area;
    }
  }
}
