// Schedule styles: layout styles whose parts are schedule tables, calendars, date texts, analog
// and digital clocks, pictures and memos, stored as ".vls" files, with 29 built-in styles; and
// the list of schedule styles, sorted by category, then name.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/KivoTypes.h"
#include "styleview/options/LayoutStyles.h"

class TScheduleStyle : public TLayoutStyle {
public:
  explicit TScheduleStyle(TDataList* Owner = nullptr);

  // Landscape.
  void Clear() override;
  // Built-in style Index (0 to 28; any other does nothing): its name; unless JustName also its
  // parts, category, paper and tab flag.
  void ApplyPreset(int32_t Index, bool JustName) override;
  TBaseStyle* NewStyle() override;
  // A file of an old version that follows a built-in style is pointed at the built-in style of
  // its name and written back with the current version.
  void ReadOldFormat(TCustomIniFile* IniFile, const std::string& Section) override;
  std::string GetFileExt() override;
  std::string GetFileFilter() override;
  TLayoutOptionClass GetOptionClass(int32_t Kind) override;

  // Year itself, widened by the years of every schedule-table part.
  void GetYearRange(int32_t Year, int32_t& First, int32_t& Last);
  // The almanac kinds that any schedule-table part shows.
  TByteSet GetAlmanacFilter();
};

class TScheduleStyleList : public TLayoutStyleList {
public:
  TScheduleStyleList();

  std::string GetFileExt() override;
  std::string GetFileFilter() override;
  TScheduleStyle* Items(int32_t Index) { return dynamic_cast<TScheduleStyle*>(GetStyle(Index)); }
};
