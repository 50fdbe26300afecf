/*
 * Holds the calendar part's date, and repaints and reports when that date moves. Draw also
 * refreshes the click targets and the size of the month grid, so Click and Navigate work from what
 * was last painted.
 */
#include "styleview/parts/CalendarLayouts.h"

#include "foundation/drawing/DrawUtils.h"

TLayoutCalendar::TLayoutCalendar(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClassOr<TCalendarOption>(OptionClass), List), FDate(TodayDate) {}

void TLayoutCalendar::SetDate(const RDate& Date) {
  if (Date.Year == FDate.Year && Date.Month == FDate.Month) return;
  FDate = Date;
  Invalidate();
  if (OnDateChange) OnDateChange(this, nullptr);
}

void TLayoutCalendar::Navigate(int32_t Step) {
  RDate d = FDate;
  switch (Step) {
    case 0: d = TodayDate; break;
    // A page is the grid of the last drawing: 3 by 2 months moves the date by 6 months, and before
    // the first drawing it moves by 1.
    case 1: d = IncDateEx(d, 0, -FMonthCols * FMonthRows, 0); break;
    case 2: d = IncDateEx(d, 0, FMonthCols * FMonthRows, 0); break;
    case 3: d = IncDateEx(d, 0, 0, -1); break;
    case 4: d = IncDateEx(d, 0, 0, -7); break;
    case 5: d = IncDateEx(d, 0, -1, 0); break;
    case 6: d = IncDateEx(d, -1, 0, 0); break;
    case 8: d = IncDateEx(d, 0, 0, 1); break;
    case 9: d = IncDateEx(d, 0, 0, 7); break;
    case 10: d = IncDateEx(d, 0, 1, 0); break;
    case 11: d = IncDateEx(d, 1, 0, 0); break;
    default: return;
  }
  SetDate(d);
}

void TLayoutCalendar::Draw(const TRect& DirtyRect) {
  TCalendarOption* o = GetOption();
  if (!o || !FCanvas) return;
  if (!o->GetTransparent()) FillRectClipped(FCanvas, FRect, DirtyRect, o->GetBackInfo()->GetBackColor());
  DrawCalendars({FCanvas, o, FRect, DirtyRect}, FDate, FDayInfos, FMonthCols, FMonthRows);
}

void TLayoutCalendar::Click() {
  TLayout::Click();
  for (const RDayInfo& day : FDayInfos) {
    if (!PtInRect(day.Rect, FMouseDownPos)) continue;
    // Set here directly, because SetDate ignores another day of the same month.
    FDate = MakeDate(day.Year, day.Month, day.Day);
    Invalidate();
    if (OnDateChange) OnDateChange(this, nullptr);
    return;
  }
}
