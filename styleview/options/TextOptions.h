// Text options: one text drawn in a part's rectangle with its font and colours, writing
// direction, rotation, wrapping, fitted font size, alignment and spacing. Date options show an
// item of the page's date (or the schedule table's first date) as that text, optionally inside
// the caption, with colours of their own for Saturdays, Sundays and holidays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/calendar/Dates.h"
#include "styleview/options/LayoutOptions.h"

class TTextOption : public TLayoutOptionOf<TTextOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TTextOption>& ValueTable();

  // In a date part a template in which "%%" stands for the date text.
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value) { SetValue(FCaption, Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  int32_t GetAntiArius() const { return FAntiArius; }
  void SetAntiArius(int32_t Value) { SetValue(FAntiArius, Value); }
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool Value) { SetValue(FVertical, Value); }
  int32_t GetVerticalAngle() const { return FVerticalAngle; }
  void SetVerticalAngle(int32_t Value) { SetValue(FVerticalAngle, Value); }
  bool GetReturn() const { return FReturn; }
  void SetReturn(bool Value) { SetValue(FReturn, Value); }
  bool GetFontSizeAuto() const { return FFontSizeAuto; }
  void SetFontSizeAuto(bool Value) { SetValue(FFontSizeAuto, Value); }
  // 0 centre, 1 left, 2 right.
  int32_t GetLevelAlignment() const { return FLevelAlignment; }
  void SetLevelAlignment(int32_t Value) { SetValue(FLevelAlignment, Value); }
  // 0 centre, 1 top, 2 bottom.
  int32_t GetVerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(int32_t Value) { SetValue(FVerticalAlignment, Value); }
  int32_t GetColumnSpace() const { return FColumnSpace; }
  void SetColumnSpace(int32_t Value) { SetValue(FColumnSpace, Value); }
  int32_t GetLineSpace() const { return FLineSpace; }
  void SetLineSpace(int32_t Value) { SetValue(FLineSpace, Value); }
  TViewInfo* GetViewInfoView() const { return FViewInfo; }

protected:
  std::string FCaption;
  bool FTransparent = true;
  int32_t FAntiArius = 1;
  bool FVertical = false;
  int32_t FVerticalAngle = 270;
  bool FReturn = false;
  bool FFontSizeAuto = true;
  int32_t FLevelAlignment = 0;
  int32_t FVerticalAlignment = 0;
  int32_t FColumnSpace = 0;
  int32_t FLineSpace = 0;
  TViewInfo* FViewInfo = nullptr;
};

class TDateOption : public TLayoutOptionOf<TDateOption, TTextOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TDateOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  // The date item shown: 1 full date, 2 year, 3 month, 4 day, 5 weekday, ... 15 sunset.
  int32_t GetKind() const { return FKind; }
  void SetKind(int32_t Value) { SetValue(FKind, Value); }
  // Text style within the kind.
  int32_t GetStyle() const { return FStyle; }
  void SetStyle(int32_t Value) { SetValue(FStyle, Value); }
  // The schedule table's first date instead of the date cursor's.
  bool GetUseStartDate() const { return FUseStartDate; }
  void SetUseStartDate(bool Value) { SetValue(FUseStartDate, Value); }
  int32_t GetAddYear() const { return FAddYear; }
  void SetAddYear(int32_t Value) { SetValue(FAddYear, Value); }
  int32_t GetAddMonth() const { return FAddMonth; }
  void SetAddMonth(int32_t Value) { SetValue(FAddMonth, Value); }
  int32_t GetAddDay() const { return FAddDay; }
  void SetAddDay(int32_t Value) { SetValue(FAddDay, Value); }
  TViewInfo* GetSaturdayInfo() const { return FSaturdayInfo; }
  TViewInfo* GetSundayInfo() const { return FSundayInfo; }
  TViewInfo* GetHolidayInfo() const { return FHolidayInfo; }
  // A stored date, not one of the values; NoDate when none.
  const RDate& GetDate() const { return FDate; }

  // The text colour of Date: that of Holiday on a national holiday, of Sunday on a Sunday, of
  // Saturday on a Saturday, each only while shown; else that of View.
  TColor GetDayTextColor(const RDate& Date, bool IsHoliday) const;
  // The same with Otherwise for a day of no special colour.
  TColor GetDayTextColor(const RDate& Date, bool IsHoliday, TColor Otherwise) const;


protected:
  int32_t FKind = 1;
  int32_t FStyle = 0;
  bool FUseStartDate = false;
  int32_t FAddYear = 0;
  int32_t FAddMonth = 0;
  int32_t FAddDay = 0;
  TViewInfo* FSaturdayInfo = nullptr;
  TViewInfo* FSundayInfo = nullptr;
  TViewInfo* FHolidayInfo = nullptr;
  RDate FDate = NoDate;

private:
  static std::string DateText(const TDateOption& Option);
  static void SetDateText(TDateOption& Option, const std::string& Text);
};
