/*
 * Supplies the two static tables behind the calendar option: one ties each value name to its
 * member and default, the other lists what built-in styles change. The value table takes in
 * TLayoutOption's table, and the preset rows refer to entries by name, or to the looks together
 * through AllViewInfos, so renaming an entry means renaming its rows too. Each table is built on
 * the first call, and the same object is returned after that.
 */
#include "styleview/options/CalendarOptions.h"

namespace {

// The nine looks differ only in these four arguments; the remaining fields of RViewInfo are fixed
// here, so a change to them reaches every look of the calendar.
RViewInfo DayLook(const char* FontName, TFontStyleEx Style, TColor Text, TColor Back) {
  return RViewInfo{1, FontName, 0, Style, 0, -1, Text, Back, 0x808080};
}

}  // namespace

const TOptionValueTableOf<TCalendarOption>& TCalendarOption::ValueTable() {
  using C = TCalendarOption;
  // A function-local static is initialised once, on the first call, even with several threads. The
  // defaults repeat the member initialisers in the header, such as 13 for Month2Style and 0.05 for
  // Margin, so change both together. Gengo is the one entry with a fourth and fifth argument,
  // nullptr and false, and the class has no setter for it.
  static const TOptionValueTableOf<TCalendarOption> table(
      TLayoutOption::ValueTable(),
      {
          {"ColCount", &C::FColCount, 1},
          {"RowCount", &C::FRowCount, 1},
          {"TopWeek", &C::FTopWeek, 0},
          {"Gengo", &C::FGengo, false, nullptr, false},
          {"ExceptDayVisible", &C::FExceptDayVisible, false},
          {"AllYearVisible", &C::FAllYearVisible, false},
          {"Transparent", &C::FTransparent, false},
          {"UseStartDate", &C::FUseStartDate, false},
          {"AddMonth", &C::FAddMonth, 0},
          {"StartMonth", &C::FStartMonth, 0},
          {"YearStyle", &C::FYearStyle, 0},
          {"MonthStyle", &C::FMonthStyle, 0},
          {"Month2Style", &C::FMonth2Style, 13},
          {"WeekStyle", &C::FWeekStyle, 7},
          {"Margin", &C::FMargin, 0.05},
          {"Year", &C::FYearInfo, DayLook("Tahoma", feNormal, 0x445550, 0xFFFFFF)},
          {"Month", &C::FMonthInfo, DayLook("Tahoma", feBold, 0x445550, 0xFFFFFF)},
          {"Month2", &C::FMonth2Info, DayLook("Tahoma", feNormal, 0x445550, 0xFFFFFF)},
          {"Week", &C::FWeekInfo, DayLook("Tahoma", feNormal, 0x445550, 0xEEEEEE)},
          {"Day", &C::FDayInfo, DayLook("Tahoma", feNormal, 0x445550, 0xFFFFFF)},
          {"Saturday", &C::FSaturdayInfo, DayLook("", feNormal, 0x225030, 0xFFFFFF)},
          {"Sunday", &C::FSundayInfo, DayLook("", feNormal, 0x2250A0, 0xFFFFFF)},
          {"Holiday", &C::FHolidayInfo, DayLook("", feNormal, 0xFFFFFF, 0x88AAFF)},
          {"PHoliday", &C::FPHolidayInfo, DayLook("", feNormal, 0xFFFFFF, 0x88AAFF)},
      });
  return table;
}

namespace {

using enum TPresetAttribute;
using TRows = std::vector<RPresetRow>;

// Each row holds style number, part number, name, attribute and value. Plain values such as
// AddMonth go with paNone, while looks such as Year name the attribute to change. Style 27 gets 4
// columns by 3 rows, which makes its twelve months, starting at month 1.
TRows MakeCalendarPresetRows() {
  TRows rows;
  // "Daily": two calendars, this month and the next, in the page's text colour.
  for (int32_t part : {4, 5}) {
    // Only part 5 needs a row: part 4 keeps the default AddMonth of 0 and so is not shifted.
    if (part == 5) rows.push_back({0, part, "AddMonth", paNone, 1});
    for (const char* name : {"Year", "Month", "Month2", "Week", "Day"})
      rows.push_back({0, part, name, paTextColor, 0x223330});
  }
  // The weekly styles (not "GroupVerticalWeekly"), "Monthly" and the vertical monthly styles:
  // the second calendar shows the next month.
  for (int32_t styleNo : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) rows.push_back({styleNo, 2, "AddMonth", paNone, 1});
  rows.push_back({18, 3, "AddMonth", paNone, 1});
  rows.push_back({20, 1, "AddMonth", paNone, 1});
  rows.push_back({22, 1, "AddMonth", paNone, 1});
  // Style 17 sets the text colour of all looks first and of Sunday and Holiday afterwards; applied
  // from top to bottom, the reverse order would paint over the two exceptions.
  rows.insert(rows.end(), {
                              // "BlockMonthly"
                              {13, 2, "AddMonth", paNone, 1},
                              {13, 2, AllViewInfos, paFontName, std::string("Comic Sans MS")},
                              {13, 2, "Holiday", paBackColor, 0x6A94FF},
                              {13, 2, "Week", paFontStyleEx, int32_t(feBold)},
                              {13, 2, "Day", paFontStyleEx, int32_t(feBold)},
                              {13, 2, "Month2Style", paNone, 11},
                              // "BlockMonthly2"
                              {14, 1, "Year", paStatus, 0},
                              {14, 1, "Month2", paStatus, 0},
                              // "BlockMonthly5"
                              {17, 1, "AddMonth", paNone, 1},
                              {17, 1, "WeekStyle", paNone, 0},
                              {17, 1, AllViewInfos, paTextColor, 0x555555},
                              {17, 1, "Sunday", paTextColor, 0x4444DD},
                              {17, 1, "Holiday", paTextColor, 0x4444DD},
                              {17, 1, "Holiday", paBackColor, 0xCCCCFF},
                              {17, 1, "Week", paBackColor, 0xEEEEEE},
                          });
  // "3YearsDaily" and "3YearsWeekly": the calendars of the three year columns.
  for (int32_t styleNo : {24, 25})
    for (int32_t i = 0; i < 3; ++i) {
      rows.push_back({styleNo, 1 + i, "UseStartDate", paNone, true});
      rows.push_back({styleNo, 1 + i, "Year", paStatus, 0});
      // Parts 1, 2 and 3 are shifted by 0, 12 and 24 months; the first needs no row because 0 is
      // the default.
      if (i > 0) rows.push_back({styleNo, 1 + i, "AddMonth", paNone, 12 * i});
    }
  // "Calendars": the twelve months of the year.
  rows.insert(rows.end(), {
                              {27, 0, "Transparent", paNone, true},
                              {27, 0, "ColCount", paNone, 4},
                              {27, 0, "RowCount", paNone, 3},
                              {27, 0, "StartMonth", paNone, 1},
                              {27, 0, "Margin", paNone, 0.1},
                              {27, 0, "Year", paStatus, 0},
                              {27, 0, "Month", paFontName, std::string("Arial Black")},
                              {27, 0, "Month", paFontStyleEx, int32_t(feNormal)},
                              {27, 0, "Month2", paFontName, std::string("Arial")},
                              {27, 0, "Month2", paFontStyleEx, int32_t(feBold)},
                              {27, 0, "Week", paFontName, std::string("Arial")},
                              {27, 0, "Week", paFontStyleEx, int32_t(feBold)},
                              {27, 0, "Day", paFontName, std::string("Arial")},
                              {27, 0, "Day", paFontStyleEx, int32_t(feBold)},
                          });
  return rows;
}

}  // namespace

const std::vector<RPresetRow>& TCalendarOption::PresetRows() {
  // Built by a function because the loops that make some of the rows cannot stand in an
  // initialiser list.
  static const std::vector<RPresetRow> rows = MakeCalendarPresetRows();
  return rows;
}
