// The walk over a schedule table: headings, separators, day cells with their day header band,
// lanes with bars, item lists and time areas, and the measurements that size the bands.
#include <algorithm>
#include <cstdlib>

#include "platform/system/Classes.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/table/ScheduleBlocks.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/options/ScheduleOptions.h"
#include "foundation/drawing/Screens.h"
#include "foundation/text/Strs.h"
#include "foundation/model/ViewInfos.h"

TViewInfo* ScratchViewInfo = nullptr;

namespace {

TViewInfo* Scratch() {
  if (!ScratchViewInfo) ScratchViewInfo = New<TViewInfo>();
  return ScratchViewInfo;
}

bool IsHolidayDate(const RDate& Date) { return GlobalHoliday && GlobalHoliday->IsHoliday(Date); }
bool IsPHolidayDate(const RDate& Date) { return GlobalHoliday && GlobalHoliday->IsPHoliday(Date); }
bool IsOtherMonth(const TScheduleDrawState& State, const RDate& Date, int32_t BaseMonth) {
  return State.FStyle->GetMonthReset() && Date.Month != BaseMonth;
}

// Copies the colours that Source sets.
void CopySetColors(TViewInfo* Dest, const TViewInfo* Source) {
  for (int32_t i = 0; i < 3; ++i)
    if (IsColorSet(Source->GetColor(i))) Dest->SetColor(i, Source->GetColor(i));
}

// The suffixes of a day text: "12月3日" with style 1, "12/3" otherwise.
struct RDaySuffixes {
  std::string Year, Month, Day;
};
RDaySuffixes DaySuffixes(int32_t Style) {
  if (Style == 1) return {"年", "月", "日"};
  return {"/", "/", ""};
}

// One heading or lane title into its cell.
void HeadingTextBox(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, const std::string& Text,
                    const RColumnInfo& Info) {
  const int32_t margin = State.ScaleSize(Info.Margin);
  const int32_t angle = IsAsciiText(Text) ? 90 : 270;
  // The alignment across a vertical heading and along a level one; the other way it is centred.
  const TBoxAlign h = Info.Vertical ? baCentre : BoxAlignOf(Info.Alignment);
  const TBoxAlign v = Info.Vertical ? BoxAlignOf(Info.Alignment) : baCentre;
  TPoint size;
  DrawTextBox(State.FCanvas, Cell, Clip, Text,
              {.Vertical = Info.Vertical,
               .Angle = angle,
               .WordWrap = false,
               .StartMargin = margin,
               .EndMargin = margin,
               .BeforeMargin = margin,
               .AfterMargin = margin,
               .HorzAlign = h,
               .VertAlign = v,
               .Transparent = State.FStyle->GetTransparent(),
               .Smooth = State.TextSmoothing(std::max(1, Info.AntiArius))},
              size);
}

void LaneLine(const TScheduleDrawState& State, const TRect& Lane, const TRect& Clip, TViewInfo* Pen) {
  State.PutPen(Pen);
  if (State.FStyle->GetVertical()) DrawHLine(State.FCanvas, Lane.Left, Lane.Right - 1, Lane.Top - 1, Clip, false);
  else DrawVLine(State.FCanvas, Lane.Top, Lane.Bottom - 1, Lane.Left - 1, Clip, false);
}

TRect LaneOf(const TScheduleDrawState& State, const TXYRects& Lanes, int32_t K) {
  const size_t k = static_cast<size_t>(K);
  if (State.FStyle->GetVertical()) return Lanes.empty() || k >= Lanes[0].size() ? TRect{} : Lanes[0][k];
  return k >= Lanes.size() || Lanes[k].empty() ? TRect{} : Lanes[k][0];
}

// Day text measured: a one-character text takes the room of "00".
TPoint MeasureDayText(const TScheduleDrawState& State, const std::string& Text, bool Vertical) {
  const int32_t lm = State.ScaleSize(State.FStyle->GetDateLevelMargin()),
                vm = State.ScaleSize(State.FStyle->GetDateVerticalMargin());
  TPoint size;
  MeasureTextBox(State.FCanvas, Text.size() == 1 ? "00" : Text, 0,
                 {.Vertical = Vertical, .WordWrap = false, .StartMargin = lm, .EndMargin = lm, .BeforeMargin = vm,
                  .AfterMargin = vm},
                 size);
  return size;
}

// MeasureDayText's width before it is rounded to whole pixels: the characters' exact widths at the
// font's unrounded size and the unrounded margins, so that the band beside the entries leaves them
// the same share of the day in the preview at every zoom as on paper.
double ExactDayTextWidth(const TScheduleDrawState& State, const std::string& Text) {
  const std::string text = Text.size() == 1 ? "00" : Text;
  std::vector<double> widths;
  double widest = 0;
  // The widest of its lines.
  for (std::string::size_type from = 0; from <= text.size();) {
    std::string::size_type end = text.find("\r\n", from);
    if (end == std::string::npos) end = text.size();
    State.FCanvas->ExactCharWidths(text.substr(from, end - from), widths);
    double width = 0;
    for (double w : widths) width += w;
    widest = std::max(widest, width);
    from = end + 2;
  }
  return widest + 2 * State.ExactSize(State.FStyle->GetDateLevelMargin());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts

std::string HeadingText(const TScheduleDrawState& State, int32_t Kind, int32_t Style, const RDate& Date,
                        const RDate& FirstDate) {
  switch (Kind) {
    case ckYear:
      return YearToStr(Date, Style);
    case ckMonthDay:
      return MonthDayToStr(Date, Style);
    case ckMonth:
      return MonthToStr(Date, Style);
    case ckWeekday:
      return DateWeekdayToStr(Date, Style);
    case ckWeek: {
      const int32_t topWeek = State.FStyle ? std::clamp(State.FStyle->GetTopWeek(), 0, 6) : 0;
      const RDate week = IncDateEx(Date, 0, 0, 6 - topWeek);
      std::string text = WeekNoToStr(week, Style);
      if (Date.Year != FirstDate.Year && YearWeekNo(week) == 1) text += "(" + YearToStr(Date, 0) + ")";
      return text;
    }
    case ckDay:
      return std::to_string(Date.Day);
    default:
      return "項目";
  }
}

std::string LaneHeadingText(const TScheduleDrawState& State, int32_t Lane) {
  const int32_t books = State.FBooks ? State.FBooks->GetCount() : 0;
  std::string text = Lane >= 0 && Lane < books ? State.FBooks->Get(Lane) : "";
  const int32_t lanes = State.FStyle ? std::max(1, State.FStyle->GetGroupDivideCount()) : 1;
  if (Lane == lanes - 1 && books > lanes) text += "、他";
  return text;
}

std::string DayHeaderText(const RDate& Date, int32_t Kind, int32_t Style, bool Lined) {
  const std::string s = Lined ? "\r\n" : "";
  const RDaySuffixes x = DaySuffixes(Style);
  const std::string d = std::to_string(Date.Day), m = std::to_string(Date.Month), y = std::to_string(Date.Year);
  std::string day = d;
  if (Style != 0 && !x.Day.empty()) day += s + x.Day;
  switch (Kind) {
    case 0:
      return day;
    case 1:
    case 2: {
      std::string text = day;
      if (Date.Day == 1) text = m + s + x.Month + s + text;
      if (Kind == 2 && Date.Day == 1 && Date.Month == 1) text = y + s + x.Year + s + text;
      return text;
    }
    case 3:
      return m + s + x.Month + s + d + (x.Day.empty() ? "" : s + x.Day);
    case 4:
      return y + s + x.Year + s + m + s + x.Month + s + d + (x.Day.empty() ? "" : s + x.Day);
    default:
      return "";
  }
}

std::string DayHeaderSample(int32_t Kind, int32_t Style, bool Lined) {
  const std::string s = Lined ? "\r\n" : "";
  const RDaySuffixes x = DaySuffixes(Style);
  const std::string day = x.Day.empty() ? "" : s + x.Day;
  switch (Kind) {
    case 0:
      return "00" + day;
    case 2:
    case 4:
      return "0000" + s + x.Year + s + "00" + s + x.Month + s + "00" + day;
    case 1:
    case 3:
      return "00" + s + x.Month + s + "00" + day;
    default:
      return "";
  }
}

// ---------------------------------------------------------------------------------------------
// Colours of a day

TViewInfo* DayHeaderViewInfo(const TScheduleDrawState& State, const RDate& Date, int32_t BaseMonth) {
  TViewInfo* v = Scratch();
  TScheduleOption& o = *State.FStyle;
  v->Assign(o.GetDateDayInfo());
  if (CheckDate(Date) != TDateCheck::ckValid) {
    CopySetColors(v, o.GetBlankInfo());
  } else if (IsSameDate(Date, TodayDate) && State.CanDrawInfo(o.GetDateTodayInfo())) {
    CopySetColors(v, o.GetDateTodayInfo());
    if (!IsColorSet(o.GetDateTodayInfo()->GetTextColor())) {
      TViewInfo* text = o.GetDateWeekViewInfo(Date);
      if (State.CanDrawInfo(o.GetDatePHolidayInfo()) && IsPHolidayDate(Date)) text = o.GetDatePHolidayInfo();
      else if (State.CanDrawInfo(o.GetDateHolidayInfo()) && IsHolidayDate(Date)) text = o.GetDateHolidayInfo();
      if (IsColorSet(text->GetTextColor())) v->SetTextColor(text->GetTextColor());
    }
  } else {
    TViewInfo* from = o.GetDateWeekViewInfo(Date);
    if (State.CanDrawInfo(o.GetDateExceptMonthInfo()) && IsOtherMonth(State, Date, BaseMonth))
      from = o.GetDateExceptMonthInfo();
    else if (State.CanDrawInfo(o.GetDatePHolidayInfo()) && IsPHolidayDate(Date))
      from = o.GetDatePHolidayInfo();
    else if (State.CanDrawInfo(o.GetDateHolidayInfo()) && IsHolidayDate(Date))
      from = o.GetDateHolidayInfo();
    CopySetColors(v, from);
  }
  if (o.GetDateInfoIsSameScheduleColor()) v->SetBackColor(DayBackColor(State, Date, BaseMonth));
  return v;
}

TColor DayBackColor(const TScheduleDrawState& State, const RDate& Date, int32_t BaseMonth) {
  TScheduleOption& o = *State.FStyle;
  if (CheckDate(Date) != TDateCheck::ckValid) return SetColorOr(o.GetBlankInfo()->GetBackColor(), clWhite);
  auto back = [&State](TViewInfo* Info, bool Applies) {
    return Applies && State.CanDrawInfo(Info) && IsColorSet(Info->GetBackColor()) ? Info->GetBackColor() : clDefault;
  };
  for (TColor c : {back(o.GetScheduleTodayInfo(), IsSameDate(Date, TodayDate)),
                   back(o.GetScheduleExceptMonthInfo(), IsOtherMonth(State, Date, BaseMonth)),
                   back(o.GetSchedulePHolidayInfo(), IsPHolidayDate(Date)),
                   back(o.GetScheduleHolidayInfo(), IsHolidayDate(Date)),
                   back(o.GetScheduleWeekViewInfo(Date), true)})
    if (IsColorSet(c)) return c;
  return clWhite;
}

// ---------------------------------------------------------------------------------------------
// Measurements

namespace {

// A heading band's thickness: the sample heading of today across the band, and its two margins.
int32_t MeasureHeading(const TScheduleDrawState& State, TViewInfo* Info, bool Level, int32_t Style, bool AlongIsWidth,
                       int32_t Margin) {
  if (!State.FCanvas || !State.FStyle || !IsInfoShown(Info)) return 0;
  State.PutViewInfo(Info, false, 0, State.FScale);
  const std::string text = HeadingText(State, State.FStyle->GetColumnKind(Level), Style, TodayDate, TodayDate);
  if (AlongIsWidth) return State.FCanvas->TextWidth(text) + 2 * State.ScaleSize(Margin);
  // A band across is as high as its text at the font's exact size, so that the rows below it start
  // where they start on paper at every zoom.
  return RoundEven(State.FCanvas->ExactTextHeight() + 2 * State.ExactSize(Margin));
}

}  // namespace

int32_t MeasureColumnLevelHeader(const TScheduleDrawState& State) {
  if (!State.FStyle) return 0;
  TScheduleOption& o = *State.FStyle;
  return MeasureHeading(State, o.GetColumnLevelInfo(), true, o.GetColumnLevelStyle(), o.GetColumnLevelVertical(),
                        o.GetColumnLevelMargin());
}

int32_t MeasureColumnVerticalHeader(const TScheduleDrawState& State) {
  if (!State.FStyle) return 0;
  TScheduleOption& o = *State.FStyle;
  return MeasureHeading(State, o.GetColumnVerticalInfo(), false, o.GetColumnVerticalStyle(),
                        !o.GetColumnVerticalVertical(), o.GetColumnVerticalMargin());
}

int32_t MeasureDayHeader(const TScheduleDrawState& State, double* Exact) {
  if (!State.FCanvas || !State.FStyle) return 0;
  TScheduleOption& o = *State.FStyle;
  const int32_t p = o.GetDatePosition(), q = o.GetDateDayPosition();
  const bool lined = p == 3 || p == 4;
  TPoint day, info;
  // A band beside the entries is measured by exact widths, a band above or below them by exact
  // heights: the entries keep the same share of the day at every zoom and on paper.
  double dayX = 0, infoX = 0, dayY = 0, infoY = 0;
  const double lineMargins = 2 * State.ExactSize(o.GetDateVerticalMargin());
  if (IsInfoShown(o.GetDateDayInfo())) {
    State.PutViewInfo(o.GetDateDayInfo(), false, 0, State.FScale);
    const std::string sample = DayHeaderSample(o.GetDateDayKind(), o.GetDateDayStyle(), lined);
    if (!sample.empty()) {
      day = MeasureDayText(State, sample, false);
      dayX = ExactDayTextWidth(State, sample);
      dayY = State.FCanvas->ExactTextHeight() + lineMargins;
    }
  }
  if (IsInfoShown(o.GetDateInfoInfo())) {
    State.PutViewInfo(o.GetDateInfoInfo(), false, o.GetDateInfoVertical() ? 270 : 0, State.FScale);
    const std::string sample = ExpandDateTemplateSample(o.GetDateInfoStr());
    info = MeasureDayText(State, sample, o.GetDateInfoVertical());
    infoX = info.X;
    if (o.GetDateInfoVertical()) {
      info.Y = std::abs(State.FCanvas->Font.GetHeight());
      infoY = info.Y;
    } else {
      infoX = ExactDayTextWidth(State, sample);
      infoY = State.FCanvas->ExactTextHeight() + lineMargins;
    }
  }
  const bool pBand = p == 1 || p == 2, pSide = p == 3 || p == 4;
  const bool qBand = q == 1 || q == 2, qSide = q == 3 || q == 4;
  if (pSide && (qSide || qBand)) {
    const double side = (qSide ? dayX + infoX : std::max(dayX, infoX)) + 2 * State.ExactSize(o.GetDateLevelMargin());
    if (Exact) *Exact = side;
    return RoundEven(side);
  }
  if (pBand && (qBand || qSide)) {
    const double band = (qBand ? dayY + infoY : std::max(dayY, infoY)) + lineMargins;
    if (Exact) *Exact = band;
    return RoundEven(band);
  }
  const int32_t size = std::abs(State.FCanvas->Font.GetHeight()) +
                       2 * State.ScaleSize(pBand ? o.GetDateVerticalMargin() : o.GetDateLevelMargin());
  if (Exact) *Exact = size;
  return size;
}

// ---------------------------------------------------------------------------------------------
// The table

namespace {

// Whether the table, zoomed out, left its lines no room (a gap of no pixels): they are then drawn
// over the cells' edges one pixel wide, once the cells are drawn.
bool LinesWithoutRoom(const TScheduleBlock& Block) { return Block.FGap <= 0; }

// Paper takes the grid's lines after the cells and headings they bound: a reader of the printed
// file draws a picture (a smoothed date number, a smoothed text with its ground) over the whole
// device pixels it touches, which on a line one printer dot wide beside it covers the line.
bool LinesAfterCells(const TScheduleDrawState& State) { return State.FPrinting; }

// The separators between the headings of one band and along its outer sides.
void DrawHeadingSeparators(const TScheduleDrawState& State, const TRect& Clip, TScheduleBlock& Block, bool Columns,
                           bool DrawLines) {
  TScheduleOption& o = *State.FStyle;
  const bool shown = IsInfoShown(Columns ? o.GetColumnLevelInfo() : o.GetColumnVerticalInfo());
  TViewInfo* boundary = o.GetBoundaryLineInfo();
  if (!shown || !o.GetColumnLineVisible() || !DrawLines || !State.CanDrawInfo(boundary)) return;
  State.PutPen(boundary);
  // The separators between the headings and along the band's inner side.
  const TRect& area = Columns ? Block.FColumnArea : Block.FRowArea;
  const TRects& rects = Columns ? Block.FColumnRects : Block.FRowRects;
  const std::set<int32_t> borders = Columns ? std::set<int32_t>{1, 3, 4} : std::set<int32_t>{1, 2, 3};
  DrawCellSeparators(State.FCanvas, area, Clip, rects, boundary->GetDecorateColor(), boundary->GetBackColor(),
                     boundary->GetDecorate(), borders);
  if (LinesWithoutRoom(Block))
    DrawCellHairlines(State.FCanvas, area, Clip, rects, boundary->GetDecorateColor(), boundary->GetDecorate(), borders);
}

// The separators of the whole grid, between blocks and cells and around the table.
void DrawGridSeparators(const TScheduleDrawState& State, const TRect& Clip, TScheduleBlock& Block) {
  TViewInfo* boundary = State.FStyle->GetBoundaryLineInfo();
  State.PutPen(boundary);
  DrawBlockSeparators(State.FCanvas, Block.FTableRect, Clip, Block.FRects, boundary->GetDecorateColor(),
                      boundary->GetBackColor(), boundary->GetDecorate());
}

}  // namespace

void DrawScheduleTable(TScheduleDrawState& State, const TRect& PartRect, const TRect& Clip, TScheduleBlock& Block,
                       bool DrawLines) {
  if (!State.FCanvas || !State.FStyle) return;
  TScheduleOption& o = *State.FStyle;
  const bool last = LinesAfterCells(State);
  if (!State.Measuring()) {
    const bool level = IsInfoShown(o.GetColumnLevelInfo()), side = IsInfoShown(o.GetColumnVerticalInfo());
    if (level && side && !o.GetTransparent() && o.GetBackInfo())
      FillRectClipped(State.FCanvas, Block.FCornerRect, Clip, o.GetBackInfo()->GetBackColor());
    if (level) DrawHeadingBand(State, Clip, Block, true, DrawLines);
    if (side) DrawHeadingBand(State, Clip, Block, false, DrawLines);
  }
  const bool table = RectsOverlap(Block.FTableRect, Clip);
  TViewInfo* boundary = o.GetBoundaryLineInfo();
  const bool lines = !State.Measuring() && DrawLines && State.CanDrawInfo(boundary);
  if (table && lines && !last) DrawGridSeparators(State, Clip, Block);
  if (table) DrawCells(State, PartRect, Clip, Block);
  if (!State.Measuring() && last) {
    DrawHeadingSeparators(State, Clip, Block, true, DrawLines);
    DrawHeadingSeparators(State, Clip, Block, false, DrawLines);
    if (table && lines) DrawGridSeparators(State, Clip, Block);
  }
  if (table && lines && LinesWithoutRoom(Block))
    DrawBlockHairlines(State.FCanvas, Block.FTableRect, Clip, Block.FRects, boundary->GetDecorateColor(),
                       boundary->GetDecorate());
}

void DrawHeadingBand(const TScheduleDrawState& State, const TRect& Clip, TScheduleBlock& Block, bool Columns,
                     bool DrawLines) {
  if (!State.FStyle) return;
  TScheduleOption& o = *State.FStyle;
  RColumnInfo info;
  if (Columns)
    o.GetColumnLevelInfo(info);
  else
    o.GetColumnVerticalInfo(info);
  const int32_t angle = (Columns ? o.GetColumnLevelVertical() : o.GetColumnVerticalVertical()) ? 270 : 0;
  const TRects& rects = Columns ? Block.FColumnRects : Block.FRowRects;
  const TDates& dates = Columns ? Block.FColumnDates : Block.FRowDates;
  if (!dates.empty()) {
    State.PutViewInfo(info.ViewInfo, o.GetTransparent(), angle, State.FScale);
    const RDate first = dates.front();
    const size_t count = std::min(rects.size(), dates.size());
    // Headings narrower than the page was made for (narrow paper) shrink all alike until the
    // longest fits its cell, rather than run into the next.
    if (!info.Vertical && o.GetGroupDivideCount() < 2) {
      const int32_t kind = o.GetColumnKind(Columns), margin = State.ScaleSize(info.Margin);
      for (size_t i = 0; i < count; ++i)
        FitFontToLength(State.FCanvas, HeadingText(State, kind, info.Style, dates[i], first),
                        rects[i].Width() - 2 * margin);
    }
    for (size_t i = 0; i < count; ++i) {
      if (o.GetGroupDivideCount() < 2)
        DrawDateHeading(State, rects[i], Clip, Columns, info, first, dates[i]);
      else
        DrawLaneHeadings(State, rects[i], Clip, DrawLines, Block, info);
    }
  }
  if (!LinesAfterCells(State)) DrawHeadingSeparators(State, Clip, Block, Columns, DrawLines);
}

void DrawDateHeading(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, bool Level,
                     const RColumnInfo& ColumnInfo, const RDate& FirstDate, const RDate& Date) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Cell, Clip)) return;
  const int32_t kind = State.FStyle->GetColumnKind(Level);
  const std::string text = HeadingText(State, kind, ColumnInfo.Style, Date, FirstDate);
  if (text.empty()) return;
  if (kind == ckWeekday && State.FStyle->GetColumnUseWeekColor()) {
    const TColor c = State.FStyle->GetDateWeekViewInfo(Date)->GetTextColor();
    if (IsColorSet(c)) State.FCanvas->Font.SetColor(c);
  }
  HeadingTextBox(State, Cell, Clip, text, ColumnInfo);
}

void DrawLaneHeadings(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, bool DrawLines,
                      TScheduleBlock& Block, const RColumnInfo& ColumnInfo) {
  if (!State.FCanvas || !State.FStyle) return;
  TRect header, body;
  TXYRects lanes;
  Block.SplitLanes(Cell, header, lanes, body);
  const int32_t count = Block.LaneCount();
  for (int32_t k = 0; k < count; ++k) {
    const TRect lane = LaneOf(State, lanes, k);
    if (RectsOverlap(lane, Clip)) {
      const std::string text = LaneHeadingText(State, k);
      if (!text.empty()) HeadingTextBox(State, lane, Clip, text, ColumnInfo);
    }
    if (State.FStyle->GetColumnLineVisible() && DrawLines) {
      LaneLine(State, lane, Clip,
               k == 0 ? State.FStyle->GetBoundaryLineInfo() : State.FStyle->GetGroupDivideLineInfo());
      State.PutViewInfo(ColumnInfo.ViewInfo, State.FStyle->GetTransparent(), ColumnInfo.Vertical ? 270 : 0,
                        State.FScale);
    }
  }
}

void DrawCells(TScheduleDrawState& State, const TRect& PartRect, const TRect& Clip, TScheduleBlock& Block) {
  (void)PartRect;
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Block.FTableRect, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  State.FLineWidth = State.LineWidthOf(o.GetBoundaryLineInfo());
  const bool vertical = o.GetVertical();
  TRects lineRects;
  if (o.GetArrowAreaVisible()) {
    const bool band = IsInfoShown(o.GetDateDayInfo()) || IsInfoShown(o.GetDateInfoInfo());
    if (vertical) {
      for (const auto& column : Block.FRects)
        if (!column.empty() && !column[0].empty() && !column[0][0].empty()) lineRects.push_back(column[0][0][0]);
    } else if (!Block.FRects.empty()) {
      for (const auto& block : Block.FRects[0])
        if (!block.empty() && !block[0].empty()) lineRects.push_back(block[0][0]);
    }
    if (band && vertical) {
      for (TRect& r : lineRects) {
        switch (o.GetDatePosition()) {
          case 1: r.Top += Block.FDayHeaderSize; break;
          case 2: r.Bottom -= Block.FDayHeaderSize; break;
          case 3: r.Left += Block.FDayHeaderSize; break;
          case 4: r.Right -= Block.FDayHeaderSize; break;
          default: break;
        }
      }
    }
  }
  TRects own(1);
  for (size_t x = 0; x < Block.FRects.size() && x < Block.FDates.size(); ++x) {
    for (size_t y = 0; y < Block.FRects[x].size() && y < Block.FDates[x].size(); ++y) {
      const auto& cells = Block.FRects[x][y];
      const auto& dates = Block.FDates[x][y];
      for (size_t i = 0; i < cells.size() && i < dates.size(); ++i) {
        for (size_t j = 0; j < cells[i].size() && j < dates[i].size(); ++j) {
          const int32_t position = static_cast<int32_t>(vertical ? x : y);
          // Bars run along the lines from a block's first cell; any other cell holds its own.
          // Both are passed by reference: a copy of the lines at every block is quadratic.
          const bool first = i == 0 && j == 0;
          if (!first) own[0] = cells[i][j];
          DrawDayCell(State, cells[i][j], Clip, dates[i][j], Block, position, first ? lineRects : own,
                      Block.FBaseMonth);
        }
      }
    }
  }
}

namespace {

// What the rounding of Cell's width and of the day-number band beside its entries took from the
// lines of its items (across lines written across): the cells of a row share the table's width,
// less the grid lines' room, evenly.
double ListExtentAdjust(const TScheduleDrawState& State, const TRect& Cell, const TScheduleBlock& Block) {
  TScheduleOption& o = *State.FStyle;
  if (o.GetScheduleVertical()) return 0;
  const int32_t table = Block.FTableRect.Width(), gap = Block.FGap;
  const int32_t cells = RoundEven(static_cast<double>(table - gap) / std::max(1, Cell.Width() + gap));
  double adjust = 0;
  if (cells >= 1) {
    const double exact = (table - (cells + 1) * Block.FExactGap) / cells - Cell.Width();
    if (std::abs(exact) < 1.5) adjust = exact;  // cells of unequal widths are left as they are
  }
  const int32_t p = o.GetDatePosition();
  if ((p == 3 || p == 4) && (IsInfoShown(o.GetDateDayInfo()) || IsInfoShown(o.GetDateInfoInfo()))) {
    adjust += Block.FDayHeaderSize - Block.FDayHeaderExact;
    // The band's line takes a device pixel, a pixel at 100 % unrounded.
    if (IsInfoShown(o.GetDateAreaLineInfo())) adjust += 1 - State.ExactSize(1);
  }
  return adjust;
}

// Where Cell's sides across the lines of its items (its top and bottom, or its right and left
// side in vertical writing) lie unrounded, from its whole pixels: the rows (columns) of the table
// share its room, less the grid lines', evenly. Start is how far the unrounded start lies past
// the whole pixel (towards the cell), End how much further the unrounded end lies out.
struct RCellAdjust {
  double Start = 0;
  double End = 0;
};
RCellAdjust CellAdjust(const TScheduleDrawState& State, const TRect& Cell, const TScheduleBlock& Block) {
  const bool vertical = State.FStyle->GetScheduleVertical();
  const TRect& t = Block.FTableRect;
  const int32_t size = vertical ? t.Width() : t.Height(), cell = vertical ? Cell.Width() : Cell.Height();
  const int32_t gap = Block.FGap;
  const int32_t cells = RoundEven(static_cast<double>(size - gap) / std::max(1, cell + gap));
  if (cells < 1) return {};
  const double g = Block.FExactGap, exact = (size - (cells + 1) * g) / cells;
  // The cell's place in its row or column from the table's start, and its sides there unrounded.
  const int32_t k = RoundEven(((vertical ? Cell.Left - t.Left : Cell.Top - t.Top) - g) / (exact + g));
  const double from = g + k * (exact + g);
  const RCellAdjust adjust = vertical ? RCellAdjust{Cell.Right - (t.Left + from + exact), Cell.Left - (t.Left + from)}
                                      : RCellAdjust{(t.Top + from) - Cell.Top, (t.Top + from + exact) - Cell.Bottom};
  // Cells of unequal sizes are left as they are.
  return std::abs(adjust.Start) < 1.5 && std::abs(adjust.End) < 1.5 ? adjust : RCellAdjust{};
}

}  // namespace

void DrawDayCell(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, const RDate& Date,
                 TScheduleBlock& Block, int32_t Position, const TRects& LineRects, int32_t BaseMonth) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Cell, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  if (CheckDate(Date) != TDateCheck::ckValid) {
    const TColor blank = SetColorOr(o.GetBlankInfo()->GetBackColor(), clWhite);
    if (!State.Measuring()) FillRectClipped(State.FCanvas, Cell, Clip, blank);
    return;
  }
  TRect header, body;
  TXYRects lanes;
  Block.SplitLanes(Cell, header, lanes, body);
  const bool band = IsInfoShown(o.GetDateDayInfo()) || IsInfoShown(o.GetDateInfoInfo());
  if (!State.Measuring() && band) DrawDayHeader(State, header, Clip, Date, BaseMonth);
  const TRect cellClip = IntersectOf(Cell, Clip);
  const int32_t count = Block.LaneCount();
  const double cellAdjust = ListExtentAdjust(State, Cell, Block);
  // Lanes side by side share the cell's unrounded width evenly.
  const bool laneRow = count > 1 && !o.GetVertical() && !o.GetScheduleVertical();
  int32_t laneWidths = 0;
  for (int32_t k = 0; laneRow && k < count; ++k) laneWidths += LaneOf(State, lanes, k).Width();
  const RCellAdjust adjust = CellAdjust(State, Cell, Block);
  State.FCellStart = o.GetScheduleVertical() ? Cell.Right : Cell.Top;
  State.FCellStartAdjust = adjust.Start;
  State.FCellEnd = o.GetScheduleVertical() ? Cell.Left : Cell.Bottom;
  State.FCellEndAdjust = adjust.End;
  for (int32_t k = 0; k < count; ++k) {
    const TRect lane = LaneOf(State, lanes, k);
    State.FListExtentAdjust = laneRow ? (laneWidths + cellAdjust) / count - lane.Width() : cellAdjust;
    DrawLane(State, lane, cellClip, Date, Position, LineRects, count == 1 ? -2 : k, BaseMonth);
    if (!State.Measuring() && count > 1) LaneLine(State, lane, cellClip, o.GetGroupDivideLineInfo());
  }
  State.FListExtentAdjust = 0;
  State.FCellStartAdjust = 0;
  State.FCellEndAdjust = 0;
  TViewInfo* areaLine = o.GetDateAreaLineInfo();
  if (!State.Measuring() && band && State.CanDrawInfo(areaLine)) {
    State.PutPen(areaLine);
    switch (o.GetDatePosition()) {
      case 1: DrawHLine(State.FCanvas, header.Left, header.Right - 1, header.Bottom - 1, Clip, false); break;
      case 2: DrawHLine(State.FCanvas, header.Left, header.Right - 1, header.Top, Clip, false); break;
      case 3: DrawVLine(State.FCanvas, header.Top, header.Bottom - 1, header.Right - 1, Clip, false); break;
      case 4: DrawVLine(State.FCanvas, header.Top, header.Bottom - 1, header.Left, Clip, false); break;
      default: break;
    }
  }
}

void DrawLane(const TScheduleDrawState& State, const TRect& Lane, const TRect& Clip, const RDate& Date,
              int32_t Position, const TRects& LineRects, int32_t LaneNo, int32_t BaseMonth) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Lane, Clip) || CheckDate(Date) != TDateCheck::ckValid) return;
  TScheduleOption& o = *State.FStyle;
  TRect list = Lane, time = Lane;
  const bool timeArea = o.GetTimeAreaVisible();
  const int32_t percent = o.GetTimeAreaPercent();
  if (timeArea) {
    if (o.GetTimeAreaVerticalDivide()) {
      const int32_t x = Lane.Left + RoundEven(static_cast<double>(Lane.Right - Lane.Left) * (100 - percent) / 100);
      list.Right = x;
      time.Left = x;
    } else {
      const int32_t y = Lane.Top + RoundEven(static_cast<double>(Lane.Bottom - Lane.Top) * (100 - percent) / 100);
      time.Top = y;
      list.Bottom = y - 1;
    }
  }
  const TColor back = DayBackColor(State, Date, BaseMonth);
  const int32_t lane = LaneNo == -2 ? 0 : LaneNo;
  // The list's and the time area's widths unrounded: side by side they share the lane's, and the
  // bar slots take their unrounded thickness from the list's.
  const double laneAdjust = State.FListExtentAdjust;
  const bool divided = timeArea && o.GetTimeAreaVerticalDivide();
  const double laneWidth = Lane.Width() + laneAdjust;
  const double listAdjust = divided ? laneWidth * (100 - percent) / 100 - list.Width() : laneAdjust;
  const double timeAdjust = divided ? laneWidth * percent / 100 - time.Width() : laneAdjust;
  if (list.Right >= list.Left && list.Bottom >= list.Top && (!timeArea || percent < 100)) {
    double bars = 0;
    const int32_t e = DrawBarArea(
        State, list, Clip, {.Date = Date, .Lane = lane, .Position = Position, .LineRects = &LineRects, .Back = back},
        &bars);
    if (o.GetVertical()) list.Top = Lane.Top + e;
    else list.Left = Lane.Left + e;
    State.FListExtentAdjust = o.GetScheduleVertical() ? laneAdjust : listAdjust + (o.GetVertical() ? 0 : e - bars);
    DrawItemList(State, list, Clip, Date, back, lane);
  }
  if (timeArea && time.Right >= time.Left && time.Bottom >= time.Top) {
    State.FListExtentAdjust = timeAdjust;
    DrawTimeArea(State, time, Clip, Date, back, lane);
    if (!State.Measuring()) {
      TViewInfo* b = o.GetBoundaryLineInfo();
      if (o.GetTimeAreaVerticalDivide())
        DrawVSeparator(State.FCanvas, {time.Left - State.FLineWidth, time.Top, time.Left, time.Bottom}, Clip,
                       b->GetDecorateColor(), b->GetBackColor(), b->GetDecorate());
      else
        DrawHSeparator(State.FCanvas, {time.Left, time.Top - State.FLineWidth, time.Right, time.Top}, Clip,
                       b->GetDecorateColor(), b->GetBackColor(), b->GetDecorate());
    }
  }
}

void DrawDayHeader(const TScheduleDrawState& State, const TRect& Band, const TRect& Clip, const RDate& Date,
                   int32_t BaseMonth) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Band, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  TRect info = Band;
  State.PutViewInfo(DayHeaderViewInfo(State, Date, BaseMonth), o.GetTransparent(), 0, State.FScale);
  const int32_t lm = State.ScaleSize(o.GetDateLevelMargin()), vm = State.ScaleSize(o.GetDateVerticalMargin());
  if (IsInfoShown(o.GetDateDayInfo())) {
    const bool lined = o.GetDatePosition() == 3 || o.GetDatePosition() == 4;
    const std::string text = DayHeaderText(Date, o.GetDateDayKind(), o.GetDateDayStyle(), lined);
    const TPoint size = MeasureDayText(State, text, false);
    TRect day = Band;
    switch (o.GetDateDayPosition()) {
      case 1:
        day.Bottom = Band.Top + size.Y;
        info.Top = day.Bottom;
        break;
      case 2:
        info.Bottom = Band.Top + size.Y;
        day.Top = info.Bottom;
        break;
      case 3:
        day.Right = Band.Left + size.X;
        info.Left = day.Right;
        break;
      case 4:
        day.Left = Band.Right - size.X;
        info.Right = day.Left;
        break;
      default:
        break;
    }
    day = IntersectOf(day, Band);
    if (RectsOverlap(day, Clip) && State.CanDrawInfo(o.GetDateDayInfo())) {
      const TTextSmoothing level = State.TextSmoothing(std::max(1, o.GetDateDayAntiArius()));
      TPoint drawn;
      DrawTextBox(State.FCanvas, day, Clip, text,
                  {.WordWrap = false,
                   .StartMargin = lm,
                   .EndMargin = lm,
                   .BeforeMargin = vm,
                   .AfterMargin = vm,
                   .HorzAlign = BoxAlignOf(o.GetDateDayLevelAlignment()),
                   .VertAlign = BoxAlignOf(o.GetDateDayVerticalAlignment()),
                   .Transparent = o.GetTransparent() && level == smPlain,
                   .Smooth = level},
                  drawn);
    }
  }
  TViewInfo* infoView = o.GetDateInfoInfo();
  const bool vertical = o.GetDateInfoVertical();
  if (!State.CanDrawInfo(infoView) || !RectsOverlap(info, Clip)) {
    // Without information the rest of the band takes the day header's colour.
    if (IsRectValid(info)) FillClippedBrush(State.FCanvas, info, Clip);
    return;
  }
  State.PutViewInfo(infoView, o.GetTransparent(), vertical ? 270 : 0, State.FScale);
  const std::string text = ExpandDateTemplate(o.GetDateInfoStr(), Date);
  // A day narrower than the page was made for (narrow paper) shrinks the information to its room
  // rather than cut it off.
  if (!vertical) FitFontToLength(State.FCanvas, text, info.Width() - 2 * lm);
  TPoint drawn;
  DrawTextBox(State.FCanvas, info, Clip, text,
              {.Vertical = vertical,
               .WordWrap = false,
               .StartMargin = lm,
               .EndMargin = lm,
               .BeforeMargin = vm,
               .AfterMargin = vm,
               .HorzAlign = BoxAlignOf(o.GetDateInfoLevelAlignment()),
               .VertAlign = BoxAlignOf(o.GetDateInfoVerticalAlignment()),
               .Transparent = o.GetTransparent(),
               .Smooth = State.TextSmoothing(std::max(1, o.GetDateInfoAntiArius()))},
              drawn);
}

void FreeScheduleDraws() {
  FreeScheduleIcons();
  if (ScratchViewInfo) {
    ScratchViewInfo->Free();
    ScratchViewInfo = nullptr;
  }
}
