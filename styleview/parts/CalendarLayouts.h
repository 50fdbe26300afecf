// The calendar part: one or more month calendars; a click on a day makes it the page's date.
#pragma once

#include <cstdint>
#include <functional>

#include "styleview/parts/CalendarDraws.h"
#include "styleview/options/CalendarOptions.h"
#include "styleview/layout/Layouts.h"

class TScheduleItem;

// A part's date moved (Item none) or an item was chosen.
using TLayoutDateChangeEvent = std::function<void(TLayout* Sender, TScheduleItem* Item)>;

class TLayoutCalendar : public TLayout {
public:
  // A part with settings of OptionClass (calendar settings when none is given), showing today.
  TLayoutCalendar(TLayoutOptionClass OptionClass, TDataList* List);

  TCalendarOption* GetOption() const { return dynamic_cast<TCalendarOption*>(FOption); }
  const RDate& GetDate() const { return FDate; }
  // Another month becomes the date (a day of the month shown is not taken); repaints and tells.
  void SetDate(const RDate& Date);
  // The page's navigation without a schedule table: 0 today; 1, 2 a page of months back and
  // forward; 3, 4 one and seven days back; 5 a month back; 6 a year back; 8, 9 one and seven days
  // forward; 10 a month forward; 11 a year forward.
  void Navigate(int32_t Step);
  int32_t GetMonthCols() const { return FMonthCols; }
  int32_t GetMonthRows() const { return FMonthRows; }
  const TDayInfos& GetDayInfos() const { return FDayInfos; }

  void Draw(const TRect& DirtyRect) override;
  // The day under the last press becomes the date, even in the same month.
  void Click() override;

  TLayoutDateChangeEvent OnDateChange;

protected:
  RDate FDate;
  int32_t FMonthCols = 1;
  int32_t FMonthRows = 1;
  TDayInfos FDayInfos;
};
