// Dates as Japanese (and some English) text: the fields of a date in many styles, whole dates in
// numbered styles, the calendar items of a day, date templates with "%" codes, distances between
// dates, anniversaries, and the parser of the plain "year/month/day" text.
//
// Fields may hold the codes of date patterns; they print words ("毎", "今", "末", "第2月曜", ...).
// With Sample set, a routine prints a fixed preview instead of looking at the real calendar.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/system/Classes.h"
#include "foundation/calendar/Dates.h"

// Raised by StrToDateEx for a text that is not "year/month/day".
class EDateToStrError : public Exception {
public:
  using Exception::Exception;
};

// The date of every preview.
inline constexpr RDate SampleDate{2000, 12, 31};

// Words of the codes -1 .. -7 of every field, by -code - 1.
extern const std::array<const char*, 7> DateCodeWords;
// By month - 1.
extern const std::array<const char*, 12> MonthNames;
extern const std::array<const char*, 12> MonthReadings;
extern const std::array<const char*, 12> MonthEnglishNames;
// By weekday, 0 = Sunday.
extern const std::array<const char*, 7> WeekdayNames;
extern const std::array<const char*, 7> WeekdayEnglishNames;
// By the index of GetRokuyo.
extern const std::array<const char*, 6> RokuyoNames;
// By solar term 0..23, 0 the term of early January.
extern const std::array<const char*, 24> SolarTermNames;
// By (year - 1863) mod 12.
extern const std::array<const char*, 12> EtoSigns;
extern const std::array<const char*, 12> EtoReadings;
// By sign - 1, sign 1 being 山羊; printed with "座".
extern const std::array<const char*, 12> ZodiacNames;
// By the era index of DateToEra.
extern const std::array<const char*, EraReiwa + 1> EraNames;
extern const std::array<const char*, EraReiwa + 1> EraLetters;
// Wedding anniversaries: the year and its name, printed with "婚式".
struct RAnniversaryName {
  int32_t Years;
  const char* Name;
};
extern const std::array<RAnniversaryName, 24> AnniversaryNames;

// Field texts.
std::string YearToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string MonthToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string DayToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string WeekdayToStr(int32_t Weekday, int32_t Style, bool Sample = false);
std::string DateWeekdayToStr(const RDate& Date, int32_t Style, bool Sample = false);
// Styles 0..5 the week of the month, 6..11 the week of the year.
std::string WeekNoToStr(const RDate& Date, int32_t Style, bool Sample = false);

// Calendar items of a day; empty where the calendar has nothing for the date. The holiday texts
// read GlobalHoliday, which must have analysed the date's year.
std::string HolidayToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string PHolidayToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string KyurekiToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string RokuyoToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string SolarTermToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string EtoToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string ZodiacToStr(const RDate& Date, int32_t Style, bool Sample = false);
// The real sunrise and sunset at SunrisePlaceIndex in a time style; Sample makes no difference.
std::string SunriseToStr(const RDate& Date, int32_t Style, bool Sample = false);
std::string SunsetToStr(const RDate& Date, int32_t Style, bool Sample = false);

// Whole dates. A negative field style leaves the field out; WeekdayStyle -1 leaves the weekday
// out. An empty Separator writes the unit words "年", "月", "日".
std::string DatePartsToStr(const RDate& Date, const std::string& Separator, int32_t YearStyle, int32_t MonthStyle,
                           int32_t DayStyle, int32_t WeekdayStyle);
// Styles -2 .. 11; "（なし）" for any other.
std::string DateToStrStyle(const RDate& Date, int32_t Style, bool Sample = false);
std::string MonthDayToStr(const RDate& Date, int32_t Style);
// One calendar item of a day by Kind 1..17; empty for any other kind.
std::string DateItemToStr(int32_t Kind, const RDate& Date);

// Templates: "%" + letter, optionally followed by a two-digit style ("%Y07").
using TDateToStrFunc = std::string (*)(const RDate& Date, int32_t Style, bool Sample);
// Replaces the first code of Letter, and every other occurrence of the very same code text.
std::string ReplaceDateCode(const std::string& Text, char Letter, const RDate& Date, bool Sample, TDateToStrFunc Routine);
std::string ExpandDateTemplate(const std::string& Template, const RDate& Date);
std::string ExpandDateTemplateSample(const std::string& Template);

// Distances, offsets and anniversaries.

// The days of the month before Month; 31 for January.
int32_t DaysOfPrevMonth(int32_t Year, int32_t Month);
// The span from FromDate to ToDate (not earlier) in years, months and days; DayOffset is added to
// the day counts.
std::string PeriodToStr(const RDate& FromDate, const RDate& ToDate, int32_t DayOffset, int32_t Style);
// The target of a countdown, with as many fields as differ from FromDate ("5月3日まで").
std::string UntilDateToStr(const RDate& FromDate, const RDate& ToDate);
// "まであと..." before the range, "から...経過" after it, empty inside it or without a range.
std::string RangeDistanceToStr(const RDate& Date, const TDateRange* Range, int32_t Style);
// Offset as signed years, months and days: "1ヶ月前の3日後".
std::string DateOffsetToStr(const RDate& Offset);
std::string WeddingAnniversaryToStr(int32_t Years);
std::string SchoolGradeToStr(int32_t Age);

// Parses "year/month/day" without any calendar check; an empty text gives TodayDate.
RDate StrToDateEx(const std::string& Text);
