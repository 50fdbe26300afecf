// Japanese national holidays, substitute and citizens' holidays, a hand-made holiday list that
// replaces the built-in rules, and private holidays, kept as one cell per calendar day of the
// analysed years.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/system/Classes.h"
#include "foundation/calendar/Dates.h"

enum THolidayKind : uint8_t { hkNone, hkAuto, hkManual, hkPrivate };

// One day: 0 no holiday; a rule row (1 substitute holiday, 2 citizens' holiday) or, with a
// holiday list, its 1-based line; private holidays from PrivateHolidayBase on.
struct RHolidayInfo {
  uint16_t HolidayNo = 0;
  THolidayKind Kind = hkNone;
};

// 12 x 31 cells, month-major: (month m, day d) is cell (m - 1) * 31 + (d - 1).
using TYearTable = std::array<RHolidayInfo, 12 * 31>;

// A line of the holiday list, or a private holiday.
struct RManualHoliday {
  int32_t Year = 0;
  uint8_t Month = 0;
  uint8_t Day = 0;
  std::string Caption;
};

// A built-in rule: a holiday on (Month, Day) between the start and the end date; CalcNo 0 takes
// Day, 1 and 2 the vernal and autumnal equinox, 3 and 4 the second Monday, 5 and 6 the third
// Monday of Month.
struct RHoliday {
  const char* Caption;
  int32_t Month;
  int32_t Day;
  int32_t StartYear;
  int32_t StartMonth;
  int32_t StartDay;
  int32_t EndYear;
  int32_t EndMonth;
  int32_t EndDay;
  int32_t CalcNo;
};

inline constexpr int32_t HolidayRuleCount = 59;
extern const std::array<RHoliday, HolidayRuleCount> HolidayRules;
// Number of the first private holiday.
inline constexpr int32_t PrivateHolidayBase = HolidayRuleCount + 1;

// Name of the holiday list in the program's folder.
inline constexpr const char* HolidayListFileName = "Holiday.vld";

RHolidayInfo MakeHolidayInfo(uint16_t Number, THolidayKind Kind);

class THoliday : public TObject {
public:
  // Reads the holiday list when the program's folder holds one.
  THoliday();

  // Makes TopYear..BottomYear the analysed years when they reach beyond the current span or when
  // forced. TopYear 0 is this year; BottomYear 0 is TopYear.
  void Analyze(int32_t TopYear, int32_t BottomYear, bool ForceExecute);
  int32_t AnalyzeTopYear() const { return FAnalyzeTopYear; }
  int32_t AnalyzeBottomYear() const { return FAnalyzeBottomYear; }

  void ClearPHoliday();
  void AddPHoliday(const RDate& Date, const std::string& S);

  uint16_t GetHolidayNo(const RDate& Date) const;
  THolidayKind GetHolidayKind(const RDate& Date) const;
  std::string GetHolidayCaption(const RDate& Date) const;
  std::string GetPHolidayCaption(const RDate& Date) const;
  bool IsHoliday(const RDate& Date) const;
  bool IsPHoliday(const RDate& Date) const;

  // The empty cell outside the analysed years.
  RHolidayInfo GetCell(const RDate& Date) const;
  // The cell as the rules or the holiday list made it, whatever private holiday lies on the day
  // since; the empty cell outside the analysed years.
  RHolidayInfo GetNationalCell(const RDate& Date) const;
  // Ignored outside the analysed years.
  void SetCell(const RDate& Date, const RHolidayInfo& Cell);

private:
  void ReadHolidayList();
  void FillTables();
  void FillRules(int32_t Year);
  void MarkSubstitute(const RDate& Date);
  void MarkCitizensHoliday(const RDate& Date);
  void MarkPrivateHoliday(size_t Index);
  // Index of the date's cell in FDateTable, or -1 when it has none.
  int64_t CellIndex(const RDate& Date) const;

  std::vector<TYearTable> FDateTable;
  int32_t FAnalyzeTopYear = 0;
  int32_t FAnalyzeBottomYear = 0;
  std::vector<RManualHoliday> FManualHoliday;
  std::vector<RManualHoliday> FPrivateHoliday;
  // The cells that private holidays took over, as they were before (by cell index).
  std::unordered_map<int64_t, RHolidayInfo> FCoveredCells;
};

// The one holiday calendar of the program.
extern THoliday* GlobalHoliday;
