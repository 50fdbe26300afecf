// Calendar options: a grid of small month calendars, the month they start with, the first
// weekday of the week rows, the text styles of year, month and weekday, the gap between the
// months and the looks of year, month, weekday heading and the kinds of day.
#pragma once

#include <cstdint>
#include <vector>

#include "styleview/options/LayoutOptions.h"

class TCalendarOption : public TLayoutOptionOf<TCalendarOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TCalendarOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  int32_t GetColCount() const { return FColCount; }
  void SetColCount(int32_t Value) { SetValue(FColCount, Value); }
  int32_t GetRowCount() const { return FRowCount; }
  void SetRowCount(int32_t Value) { SetValue(FRowCount, Value); }
  // 0 Sunday to 6 Saturday.
  int32_t GetTopWeek() const { return FTopWeek; }
  void SetTopWeek(int32_t Value) { SetValue(FTopWeek, Value); }
  // Not one of the values: stored, reset and copied with them.
  bool GetGengo() const { return FGengo; }
  bool GetExceptDayVisible() const { return FExceptDayVisible; }
  void SetExceptDayVisible(bool Value) { SetValue(FExceptDayVisible, Value); }
  bool GetAllYearVisible() const { return FAllYearVisible; }
  void SetAllYearVisible(bool Value) { SetValue(FAllYearVisible, Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  bool GetUseStartDate() const { return FUseStartDate; }
  void SetUseStartDate(bool Value) { SetValue(FUseStartDate, Value); }
  int32_t GetAddMonth() const { return FAddMonth; }
  void SetAddMonth(int32_t Value) { SetValue(FAddMonth, Value); }
  // 1 to 12; 0 follows the date.
  int32_t GetStartMonth() const { return FStartMonth; }
  void SetStartMonth(int32_t Value) { SetValue(FStartMonth, Value); }
  int32_t GetYearStyle() const { return FYearStyle; }
  void SetYearStyle(int32_t Value) { SetValue(FYearStyle, Value); }
  int32_t GetMonthStyle() const { return FMonthStyle; }
  void SetMonthStyle(int32_t Value) { SetValue(FMonthStyle, Value); }
  int32_t GetMonth2Style() const { return FMonth2Style; }
  void SetMonth2Style(int32_t Value) { SetValue(FMonth2Style, Value); }
  int32_t GetWeekStyle() const { return FWeekStyle; }
  void SetWeekStyle(int32_t Value) { SetValue(FWeekStyle, Value); }
  // A fraction of one month's width (across) and height (down).
  double GetMargin() const { return FMargin; }
  void SetMargin(double Value) { SetValue(FMargin, Value); }

  TViewInfo* GetYearInfo() const { return FYearInfo; }
  TViewInfo* GetMonthInfo() const { return FMonthInfo; }
  TViewInfo* GetMonth2Info() const { return FMonth2Info; }
  TViewInfo* GetWeekInfo() const { return FWeekInfo; }
  TViewInfo* GetDayInfo() const { return FDayInfo; }
  TViewInfo* GetSaturdayInfo() const { return FSaturdayInfo; }
  TViewInfo* GetSundayInfo() const { return FSundayInfo; }
  TViewInfo* GetHolidayInfo() const { return FHolidayInfo; }
  TViewInfo* GetPHolidayInfo() const { return FPHolidayInfo; }


protected:
  int32_t FColCount = 1;
  int32_t FRowCount = 1;
  int32_t FTopWeek = 0;
  bool FGengo = false;
  bool FExceptDayVisible = false;
  bool FAllYearVisible = false;
  bool FTransparent = false;
  bool FUseStartDate = false;
  int32_t FAddMonth = 0;
  int32_t FStartMonth = 0;
  int32_t FYearStyle = 0;
  int32_t FMonthStyle = 0;
  int32_t FMonth2Style = 13;
  int32_t FWeekStyle = 7;
  double FMargin = 0.05;
  TViewInfo* FYearInfo = nullptr;
  TViewInfo* FMonthInfo = nullptr;
  TViewInfo* FMonth2Info = nullptr;
  TViewInfo* FWeekInfo = nullptr;
  TViewInfo* FDayInfo = nullptr;
  TViewInfo* FSaturdayInfo = nullptr;
  TViewInfo* FSundayInfo = nullptr;
  TViewInfo* FHolidayInfo = nullptr;
  TViewInfo* FPHolidayInfo = nullptr;
};
