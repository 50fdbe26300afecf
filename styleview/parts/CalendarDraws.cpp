/*
 * Lays out and paints a grid of month calendars and records a click target for the day numbers it
 * draws. DrawCalendars is the entry: it settles the grid, works out rectangles and 42 dates for
 * every month, and only then draws, because the text heights come from the first month and are
 * shared by the rest. DrawMonth then paints one month clipped to the dirty rectangle, with the
 * shared holiday table moved to that month's year where needed. The layout functions touch no
 * canvas, so positions can be worked out without drawing.
 */
#include "styleview/parts/CalendarDraws.h"

#include <algorithm>

#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/calendar/Holidays.h"

namespace {

// Text heights shared by all months of one drawing.
struct RTextHeights {
  int32_t Year = 0;
  int32_t Title = 0;
  int32_t Week = 0;
  int32_t Day = 0;
};

// Most heights are bounded by a share of the cell's height and of its width, so a narrow month
// gets smaller text. A title 30 high and 150 wide gives the year min(21, 15) = 15 and the month
// min(30, 150) = 30.
RTextHeights TextHeights(const RMonthLayout& L) {
  const TRect& title = L.Rects[MonthTitleRect];
  const TRect& week = L.Rects[MonthFirstWeekRect];
  const TRect& day = L.Rects[MonthFirstDayRect];
  RTextHeights h;
  h.Year = std::min(RoundEven(title.Height() * 0.7), RoundEven(title.Width() * 0.1));
  h.Title = std::min(title.Height(), title.Width());
  h.Week = std::min(RoundEven(week.Height() * 0.9), RoundEven(week.Width() * 0.8));
  h.Day = std::min(RoundEven(day.Height() * 0.85), RoundEven(day.Width() * 0.8));
  return h;
}

// The canvas font from a display value at a height.
void UseFont(TCanvas* C, TViewInfo* Info, int32_t Height) {
  // Assign takes over the whole font, height included, so the computed height has to be set after
  // it.
  C->Font.Assign(*Info->GetFont());
  C->Font.SetHeight(Height);
}

// The day numbers' height, at most Height, at which each number fits the narrowest day cell of L
// with a pixel to spare: on narrow paper the numbers shrink within their days rather than run
// together. Never below one pixel.
int32_t FittedDayHeight(TCanvas* C, TViewInfo* Info, const RMonthLayout& L, int32_t Height) {
  int32_t room = L.Rects[MonthFirstDayRect].Width();
  // All seven columns are checked because MonthLayout does not make them equally wide.
  for (int32_t i = 1; i < 7; ++i) room = std::min(room, L.Rects[MonthFirstDayRect + i].Width());
  room -= 1;
  auto widest = [&](int32_t H) {
    // Measuring changes the canvas font and leaves it changed; DrawMonth selects its own font
    // before each kind of text.
    UseFont(C, Info, H);
    int32_t w = 0;
    for (int32_t day = 10; day <= 31; ++day) w = std::max(w, C->TextExtent(std::to_string(day)).X);
    return w;
  };
  int32_t h = std::max(1, Height);
  int32_t w = widest(h);
  // Without any room the wanted height stays, as no size could fit. Otherwise, at height 20 with a
  // widest number of 30 and room for 24, the next try is 20 * 24 / 30 = 16.
  if (w <= room || room < 1) return h;
  // From the size in proportion to the room, then down a pixel at a time.
  h = std::max(1, std::min(h - 1, h * room / std::max(1, w)));
  while (h > 1 && widest(h) > room) --h;
  return h;
}

// Text at (X, Y) clipped to R and Dirty.
void TextIn(TCanvas* C, const TRect& R, const TRect& Dirty, int32_t X, int32_t Y, const std::string& Text) {
  if (!RectsOverlap(R, Dirty)) return;
  TRect clip;
  IntersectRects(R, Dirty, clip);
  C->TextRect(clip, X, Y, Text);
}

// Measures with the font now in the canvas, so UseFont has to come first. Text larger than R
// starts left of or above it, and the clip in TextIn cuts off what stands out.
void TextCentred(TCanvas* C, const TRect& R, const TRect& Dirty, const std::string& Text) {
  const TPoint size = C->TextExtent(Text);
  TextIn(C, R, Dirty, R.Left + (R.Width() - size.X) / 2, R.Top + (R.Height() - size.Y) / 2, Text);
}

// The weekday colour of grid column Col: Sunday's, Saturday's or Otherwise.
TColor ColumnColor(const TCalendarOption* O, int32_t Col, TColor Otherwise) {
  // With weeks starting on Monday (1), Sunday is column (7 - 1) % 7 = 6 and Saturday column 5;
  // starting on Sunday (0), they are columns 0 and 6.
  if (Col == (7 - O->GetTopWeek()) % 7) return O->GetSundayInfo()->GetTextColor();
  if (Col == (6 - O->GetTopWeek()) % 7) return O->GetSaturdayInfo()->GetTextColor();
  return Otherwise;
}

// Keeps the holiday table's years and puts them back after a month of another year was drawn.
class THolidaySpan {
public:
  explicit THolidaySpan(int32_t Year) {
    if (!GlobalHoliday) return;
    FTop = GlobalHoliday->AnalyzeTopYear();
    FBottom = GlobalHoliday->AnalyzeBottomYear();
    if (Year >= FTop && Year <= FBottom) return;
    FMoved = true;
    // One year is enough, because DrawMonth asks about holidays only for days of the month itself.
    GlobalHoliday->Analyze(Year, Year, true);
  }
  // FMoved stays false without a table or when the year was already covered, and the table is then
  // left alone.
  ~THolidaySpan() {
    if (FMoved) GlobalHoliday->Analyze(FTop, FBottom, true);
  }
  // A copy would put the years back a second time.
  THolidaySpan(const THolidaySpan&) = delete;
  THolidaySpan& operator=(const THolidaySpan&) = delete;

private:
  int32_t FTop = 0;
  int32_t FBottom = 0;
  bool FMoved = false;
};

void DrawMonth(const TCalendarDrawState& State, const RMonthLayout& L, bool ShowYear, TDayInfos& Days,
               const RTextHeights& H) {
  TCanvas* C = State.FCanvas;
  const TCalendarOption* o = State.FOption;
  const TRect& Dirty = State.FDirty;
  // Has to exist before the day loop asks for holidays and to last until that loop ends.
  THolidaySpan span(L.Year);
  const bool transparent = o->GetTransparent();
  const TColor back = o->GetBackInfo()->GetBackColor();
  auto plainBrush = [&] { C->Brush = {back, transparent ? bsClear : bsSolid}; };
  const RDate first = MakeDate(L.Year, L.Month, 1);
  const TRect& title = L.Rects[MonthTitleRect];

  plainBrush();
  UseFont(C, o->GetMonthInfo(), H.Title);
  TextCentred(C, title, Dirty, MonthToStr(first, o->GetMonthStyle()));

  if (ShowYear) {
    UseFont(C, o->GetYearInfo(), H.Year);
    const std::string text = YearToStr(MakeDate(L.Year, 1, 1), o->GetYearStyle());
    const TPoint size = C->TextExtent(text);
    const int32_t x = o->GetGengo() ? title.Left : title.Left + 4;
    const int32_t y = title.Bottom - size.Y - 1;
    TextIn(C, {x, y, x + size.X + 8, y + size.Y}, Dirty, x, y, text);
  }
  if (o->GetMonth2Info()->CanView()) {
    UseFont(C, o->GetMonth2Info(), RoundEven(H.Year * 0.9));
    const std::string text = MonthToStr(first, o->GetMonth2Style());
    const TPoint size = C->TextExtent(text);
    const int32_t x = title.Right - size.X - 1;
    const int32_t y = title.Bottom - size.Y - 1;
    TextIn(C, {x, y, x + size.X, y + size.Y}, Dirty, x, y, text);
  }

  UseFont(C, o->GetWeekInfo(), H.Week);
  C->Brush = {o->GetWeekInfo()->GetBackColor(), bsSolid};
  for (int32_t k = 0; k < 7; ++k) {
    C->Font.SetColor(ColumnColor(o, k, o->GetWeekInfo()->GetTextColor()));
    TextCentred(C, L.Rects[MonthFirstWeekRect + k], Dirty, WeekdayToStr((o->GetTopWeek() + k) % 7, o->GetWeekStyle()));
  }

  UseFont(C, o->GetDayInfo(), H.Day);
  const TColor dayColor = o->GetDayInfo()->GetTextColor();
  for (int32_t i = 0; i < 42; ++i) {
    const TRect& cell = L.Rects[MonthFirstDayRect + i];
    const RDate& d = L.Dates[i];
    // The grid also holds days of the neighbouring months; they get no holiday box and no ring for
    // today.
    const bool inMonth = d.Year == L.Year && d.Month == L.Month;
    const bool holiday = inMonth && GlobalHoliday && GlobalHoliday->IsHoliday(d);
    const bool pholiday = inMonth && GlobalHoliday && GlobalHoliday->IsPHoliday(d);
    // Set again for each cell, since the weekday row, a holiday box or today's ring may have left
    // another brush.
    plainBrush();
    if (holiday || pholiday) {
      if (!transparent) FillRectClipped(C, cell, Dirty, back);
      C->Pen.Style = psClear;
      C->Brush = {(pholiday ? o->GetPHolidayInfo() : o->GetHolidayInfo())->GetBackColor(), bsSolid};
      C->RoundRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom, 3, 3);
      C->Pen.Style = psSolid;
      // The number is written over the box, and a solid brush would paint over the box's colour
      // behind the text.
      C->Brush.Style = bsClear;
    }
    // The first match wins, so a holiday that falls on a Sunday takes the holiday's colour and not
    // the Sunday one.
    TColor color;
    if (!inMonth) color = BlendColor(dayColor, back, 0.7);
    else if (holiday) color = o->GetHolidayInfo()->GetTextColor();
    else if (pholiday) color = o->GetPHolidayInfo()->GetTextColor();
    else color = ColumnColor(o, i % 7, dayColor);
    C->Font.SetColor(color);
    // A hidden day is left out of Days as well, so its empty cell is no click target.
    if (!inMonth && !o->GetExceptDayVisible()) continue;
    TextCentred(C, cell, Dirty, std::to_string(d.Day));
    // Added even when the cell lies outside Dirty: DrawCalendars has emptied the list, and a
    // partial repaint must still give the targets of the whole grid.
    Days.push_back({cell, d.Year, d.Month, d.Day});
    if (inMonth && IsToday(d)) {
      C->Pen = {BlendColor(dayColor, back, 0.5), 1, psSolid};
      C->Brush.Style = bsClear;
      C->RoundRect(cell.Left + 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1, 4, 4);
    }
  }
}

}  // namespace

// The title takes 15 percent of the height, the weekday row 10 percent, and six equal rows share
// the rest, with the last one stretched to the bottom edge. A height of 203 gives 30, 20 and five
// rows of 25, and the last row gets 28.
void MonthLayout(const TRect& Area, RMonthLayout& Layout) {
  const int32_t l = Area.Left, t = Area.Top, r = Area.Right, b = Area.Bottom;
  const int32_t height = b - t;
  const int32_t e = RoundEven(height * 0.15);
  const int32_t f = RoundEven(height * 0.1);
  const int32_t g = std::max(1, (height - e - f) / 6);
  Layout.Rects[0] = Area;
  Layout.Rects[MonthTitleRect] = {l, t, r, t + e};
  const int32_t c = std::max(1, (r - l) / 7);
  const int32_t rest = (r - l) % 7;
  std::array<int32_t, 8> cols{};
  // An inner edge moves by at most one pixel of the remainder, and the last column ends at the
  // right edge. A width of 145 gives c = 20 and rest = 5, so the edges are 0, 21, 41, 61, 81, 101,
  // 120 and 145.
  for (int32_t i = 0; i < 7; ++i) cols[i] = l + c * i + (i >= 1 && i <= rest ? 1 : 0);
  cols[7] = r;
  for (int32_t i = 0; i < 7; ++i) Layout.Rects[MonthFirstWeekRect + i] = {cols[i], t + e, cols[i + 1], t + e + f};
  for (int32_t row = 0; row < 6; ++row) {
    const int32_t top = t + e + f + g * row;
    const int32_t bottom = row == 5 ? b : top + g;
    for (int32_t i = 0; i < 7; ++i) Layout.Rects[MonthFirstDayRect + row * 7 + i] = {cols[i], top, cols[i + 1], bottom};
  }
}

RDate MonthGridStart(int32_t Year, int32_t Month, int32_t TopWeek) {
  const RDate first = MakeDate(Year, Month, 1);
  const int32_t w = WeekdayOf(first);
  // The offset is never above 0, so the grid always contains the 1st. With TopWeek 1, a 1st on
  // Wednesday (3) gives -2, and a 1st on Sunday (0) gives 1 - 7 = -6.
  int32_t offset = TopWeek - w;
  if (w < TopWeek) offset -= 7;
  return IncDateEx(first, 0, 0, offset);
}

void MonthGridSize(const TRect& Rect, int32_t ColCount, int32_t RowCount, int32_t& Cols, int32_t& Rows) {
  if (ColCount > 0 && RowCount > 0) {
    Cols = ColCount;
    Rows = RowCount;
    return;
  }
  const int32_t w = Rect.Width(), h = Rect.Height();
  // Aims at roughly square months: 600 by 200 gives 3 columns and, since 200 / 600 is 0, one row.
  // The lower bound of 1 keeps MonthArea from dividing by zero.
  Cols = std::max(1, h > 0 ? w / h : 1);
  Rows = std::max(1, w > 0 ? h / w : 1);
}

// The margin is taken off on all four sides. In 600 by 400 with 3 columns, 2 rows and a margin of
// 0.05, month 4 is column 1, row 1: its cell starts at (200, 200) and its area runs from 210 to
// 390 both ways.
TRect MonthArea(const TRect& Rect, int32_t Cols, int32_t Rows, double Margin, int32_t K) {
  const int32_t cw = Rect.Width() / Cols, ch = Rect.Height() / Rows;
  const int32_t mx = RoundEven(cw * Margin), my = RoundEven(ch * Margin);
  const int32_t left = Rect.Left + cw * (K % Cols), top = Rect.Top + ch * (K / Cols);
  return {left + mx, top + my, left + cw - mx, top + ch - my};
}

void FirstShownMonth(const RDate& Date, int32_t AddMonth, int32_t StartMonth, int32_t& Year, int32_t& Month) {
  Year = Date.Year;
  Month = Date.Month;
  AddYearMonth(Year, Month, 0, AddMonth);
  // Only the month is replaced; the year reached by AddMonth stays. November 2023 moved by 2 is
  // January 2024, and StartMonth 4 then makes it April 2024.
  if (StartMonth >= 1 && StartMonth <= 12) Month = StartMonth;
}

void DrawCalendars(const TCalendarDrawState& State, const RDate& Date, TDayInfos& Days, int32_t& Cols, int32_t& Rows) {
  const TCalendarOption* o = State.FOption;
  TCanvas* Canvas = State.FCanvas;
  const TRect& Rect = State.FRect;
  const TRect& Dirty = State.FDirty;
  // Returns before Days is cleared, so a repaint elsewhere keeps the targets of the last drawing.
  if (!o || !Canvas || !RectsOverlap(Rect, Dirty)) return;
  Days.clear();
  if (Rect.Width() <= 0 || Rect.Height() <= 0) return;
  MonthGridSize(Rect, o->GetColCount(), o->GetRowCount(), Cols, Rows);
  const int32_t count = Cols * Rows;
  std::vector<RMonthLayout> months(static_cast<size_t>(count));
  int32_t year, month;
  FirstShownMonth(Date, o->GetAddMonth(), o->GetStartMonth(), year, month);
  for (int32_t k = 0; k < count; ++k) {
    RMonthLayout& m = months[static_cast<size_t>(k)];
    MonthLayout(MonthArea(Rect, Cols, Rows, o->GetMargin(), k), m);
    m.Year = year;
    m.Month = month;
    const RDate start = MonthGridStart(year, month, o->GetTopWeek());
    for (int32_t i = 0; i < 42; ++i) m.Dates[static_cast<size_t>(i)] = IncDateEx(start, 0, 0, i);
    AddYearMonth(year, month, 0, 1);
  }
  RTextHeights heights = TextHeights(months[0]);
  // Fitting to the first month serves them all, because MonthArea gives every month the same size.
  heights.Day = FittedDayHeight(Canvas, o->GetDayInfo(), months[0], heights.Day);
  const bool transparent = o->GetTransparent();
  const TColor back = o->GetBackInfo()->GetBackColor();
  const int32_t cw = Rect.Width() / Cols, ch = Rect.Height() / Rows;
  const bool yearShown = o->GetYearInfo()->CanView();
  for (int32_t k = 0; k < count; ++k) {
    const RMonthLayout& m = months[static_cast<size_t>(k)];
    const TRect& area = m.Rects[0];
    if (!transparent) {
      const int32_t col = k % Cols, row = k / Cols;
      const int32_t cellLeft = Rect.Left + cw * col, cellTop = Rect.Top + ch * row;
      FillRectClipped(Canvas, {cellLeft, cellTop, area.Left, cellTop + ch}, Dirty, back);
      FillRectClipped(Canvas, {area.Left, cellTop, cellLeft + cw, area.Top}, Dirty, back);
      // The last column's strip runs to Rect.Right and the last row's to Rect.Bottom, which takes
      // in the pixels left over when the size does not divide evenly.
      if (col == Cols - 1) FillRectClipped(Canvas, {area.Right, cellTop, Rect.Right, cellTop + ch}, Dirty, back);
      if (row == Rows - 1) FillRectClipped(Canvas, {cellLeft, area.Bottom, cellLeft + cw, Rect.Bottom}, Dirty, back);
    }
    // Unless every month is to show its year, it appears on the first month and on each January,
    // where the year changes.
    const bool showYear = yearShown && (o->GetAllYearVisible() || k == 0 || m.Month == 1);
    DrawMonth(State, m, showYear, Days, heights);
  }
  // The frame is drawn last so that no month's background covers it.
  TViewInfo* part = o->GetBackInfo();
  if (part->GetDecorate() > 0) {
    Canvas->Pen = {part->GetDecorateColor(), 1, psSolid};
    Canvas->Brush.Style = bsClear;
    Canvas->Rectangle(Rect);
  }
}
