// Calendar arithmetic: dates, day numbers, weekdays, week numbers, Japanese eras, date arithmetic,
// today's date and the 24 solar terms.
//
// Day numbers are Modified Julian Days (day 0 is 1858-11-17). Dates up to 1582-10-04 count in the
// Julian calendar, later ones in the Gregorian calendar. Valid dates run from 1582-11-01 to
// 9999-12-31. Weeks start on Sunday.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/system/DateTimes.h"

// A date. Inside a date pattern a field may hold a code instead of a number.
struct RDate {
  int32_t Year = 0;
  int32_t Month = 0;
  int32_t Day = 0;
  bool operator==(const RDate&) const = default;
};

using TDates = std::vector<RDate>;
using TXYDates = std::vector<TDates>;
using TXYXYDates = std::vector<std::vector<TXYDates>>;  // [block x][block y][cell x][cell y]

inline constexpr RDate NoDate{0, 0, 0};
inline constexpr RDate EveryDate{-1, -1, -1};
inline constexpr RDate TodayCodeDate{-2, -2, -2};
inline constexpr RDate RangeStartCodeDate{-5, -5, -5};
inline constexpr RDate UnspecifiedDate{-7, -7, -7};

// Unit words of year, month and day for messages.
inline const char* const DateUnitNames[3] = {"年", "月", "日"};

// Day numbers of the first and the last valid date (1582-11-01 and 9999-12-31).
inline constexpr int32_t FirstValidMJD = -100823;
inline constexpr int32_t LastValidMJD = 2973483;

// Era indices returned by DateToEra: 0..37 the eras from 天正 to 慶應, 38 明治 before 1873, then
// the eras of the modern calendar.
inline constexpr uint8_t EraMeiji = 39;
inline constexpr uint8_t EraTaisho = 40;
inline constexpr uint8_t EraShowa = 41;
inline constexpr uint8_t EraHeisei = 42;
inline constexpr uint8_t EraReiwa = 43;

// Today, set by UpdateToday.
extern RDate TodayDate;
extern int32_t TodayWeekday;
extern int32_t TodayMJD;
// First day of the week (0 = Sunday) for week numbers and moves within a week.
extern int32_t WeekStartDay;

// A span of dates; starts as today .. no date. A plain value: whoever needs one holds it.
class TDateRange {
public:
  TDateRange();
  TDateRange(const RDate& Start, const RDate& End) : StartDate(Start), EndDate(End) {}
  void Assign(const TDateRange* Source);

  RDate StartDate;
  RDate EndDate;
};

RDate MakeDate(int32_t Year, int32_t Month, int32_t Day);
RDate DateTimeToDate(const TDateTime& Value);
bool IsSameDate(const RDate& A, const RDate& B);

// Day number; 0 when a field is below 1 or above 10000.
int32_t DateToMJD(const RDate& Date);
int32_t EncodeMJD(int32_t Year, int32_t Month, int32_t Day);
// 0 = Sunday .. 6 = Saturday.
int32_t WeekdayOf(const RDate& Date);
// Length of a month; the month may lie outside 1..12 and carries into the year. 31 for a
// negative year.
int32_t DaysInMonthOf(int32_t Year, int32_t Month);
int32_t YearWeekNo(const RDate& Date);
int32_t MonthWeekNo(const RDate& Date);
// Which of its weekday in its month the date is: 1 in the first seven days, 5 from the 29th on.
int32_t MonthWeekdayNo(const RDate& Date);

// Japanese era of a date: an index (see above) and the year within the era. Before 1873 the era
// year is the Western year; before 1582-11-01 Era is left unchanged.
void DateToEra(const RDate& Date, uint8_t& Era, int32_t& EraYear);
int32_t EraYearOf(const RDate& Date);
// Western year of an era year of the modern eras; 0 for any other era.
int32_t EraToYear(uint8_t Era, int32_t EraYear);

// Adds years and months, carrying the month into 1..12.
void AddYearMonth(int32_t& Year, int32_t& Month, int32_t Years, int32_t Months);
// Date arithmetic; a day beyond the month's end is clipped when only years or months are added.
RDate IncDateEx(const RDate& Date, int32_t Years, int32_t Months, int32_t Days);
RDate IncDateBySpan(const RDate& Date, const RDate& Span);

// What CheckDate finds of a date, in the order it looks.
enum class TDateCheck : uint8_t {
  ckValid,      // a date of the valid range
  ckTooEarly,   // before 1582-11-01, or of a year below 1
  ckTooLate,    // after 9999-12-31
  ckNoSuchDay,  // a month outside 1-12 or a day outside its month
  ckNoDate,     // NoDate
};
TDateCheck CheckDate(const RDate& Date);

// Moves Date to Weekday: Direction -1 the same or previous one, 1 the same or next one, otherwise
// the one of the same week. A weekday outside 0..6 leaves Date unchanged.
void MoveToWeekday(int32_t Weekday, RDate& Date, int32_t Direction);

RDate GetToday();
void UpdateToday();
bool IsToday(const RDate& Date);

int CompareDates(const RDate& A, const RDate& B);
void SwapDates(RDate& A, RDate& B);
// Days from First to Second with both ends counted.
int32_t DayCount(const RDate& First, const RDate& Second);

// Date of solar term K (0..23, 0 the term of early January) in Year, in Japan Standard Time: from the
// table of the sun's apparent longitude for 1870..2100, by the approximate formula outside it.
RDate SolarTermDate(int32_t Year, int32_t K);

// Codes of the fields of a date pattern (a year, month or day of 1 and above is a number).
inline constexpr int32_t dcEvery = -1;         // the reference date's field
inline constexpr int32_t dcToday = -2;         // today's field
inline constexpr int32_t dcFirst = -3;         // 1583, January, the 1st
inline constexpr int32_t dcLast = -4;          // 2150, December, the month's last day
inline constexpr int32_t dcRangeStart = -5;    // the field of the range's start
inline constexpr int32_t dcRangeEnd = -6;      // the field of the range's end
inline constexpr int32_t dcUnset = -7;         // to be filled in from a chosen date
inline constexpr int32_t dcUnsetWeekly = -8;   // day: every week on the chosen date's weekday
inline constexpr int32_t dcUnsetNth = -9;      // day: the n-th such weekday of the month
inline constexpr int32_t dcUnsetLast = -10;    // day: the last such weekday of the month
inline constexpr int32_t dcHoliday = -11;      // day: a national holiday
inline constexpr int32_t dcPHoliday = -12;     // day: a private holiday
inline constexpr int32_t dcVernalEquinox = -13;
inline constexpr int32_t dcAutumnalEquinox = -14;
inline constexpr int32_t dcMonthEnd = 32;      // day: the last day of the month
// Day codes of weekdays: 33-39 this week, 40-46 every week, 47-81 the first to fifth, 82-88 the
// last such weekday of the month.
inline constexpr int32_t dcFirstWeekday = 33;
inline constexpr int32_t dcLastWeekday = 88;
// Ordinals of weekday codes besides 1..5.
inline constexpr int32_t woThisWeek = -1;
inline constexpr int32_t woEveryWeek = 0;
inline constexpr int32_t woLast = 6;
// The earliest and the latest dates the schedule shows, for the codes "<" and ">".
inline constexpr RDate FirstShownDate{1583, 1, 1};
inline constexpr RDate LastShownDate{2150, 12, 31};

// The year and month of a pattern date for a reference date and an optional range.
int32_t ResolveYear(const RDate& Pattern, const RDate& Reference, const TDateRange* Range);
int32_t ResolveMonth(const RDate& Pattern, const RDate& Reference, const TDateRange* Range);
// The date a pattern date stands for on the reference date, or NoDate. Holiday codes read the
// holiday calendar, which the caller has analysed for the years concerned. The result is not
// checked further (see CheckDate).
RDate ResolveDate(const RDate& Pattern, const RDate& Reference, const TDateRange* Range);
// Weekday (0 Sunday .. 6 Saturday) with an ordinal: -1 this week, 0 every week, 1-5 the n-th, 6
// the last of the month.
int32_t EncodeWeekdayCode(int32_t Ordinal, int32_t Weekday);
void DecodeWeekdayCode(int32_t Code, int32_t& Ordinal, int32_t& Weekday);

// No field holds a code.
bool IsPlainDate(const RDate& Date);
bool DateInDates(const RDate& Date, const TDates& Dates);
// The dates of A that do not occur in B, in the order of A.
TDates SubtractDates(const TDates& A, const TDates& B);
