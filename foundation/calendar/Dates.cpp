#include "foundation/calendar/Dates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "foundation/calendar/Holidays.h"
#include "foundation/text/IntUtils.h"

namespace {

// Length of the 400-year cycle of the Gregorian leap rule, in days.
constexpr int64_t DaysIn400Years = 146097;

// Division rounding toward minus infinity.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0); }

// Carries a month outside 1..12 into the year.
void NormalizeMonth(int64_t& Year, int64_t& Month) {
  const int64_t carry = FloorDiv(Month - 1, 12);
  Year += carry;
  Month -= carry * 12;
}

int32_t MonthLength(int64_t Year, int64_t Month) {
  return DaysInMonthOf(static_cast<int32_t>(Year), static_cast<int32_t>(Month));
}

// Day numbers on which the eras before the modern calendar begin: the old-calendar dates of the
// era changes written as Gregorian dates (index 0 天正 .. 38 明治).
constexpr std::array<RDate, 39> OldEraStarts{{
    {1582, 11, 1},  {1592, 12, 8},  {1596, 10, 27}, {1615, 7, 13},  {1624, 3, 1},   {1644, 12, 16},
    {1648, 2, 15},  {1652, 9, 18},  {1655, 4, 13},  {1658, 7, 23},  {1661, 4, 25},  {1673, 9, 21},
    {1681, 9, 29},  {1684, 2, 21},  {1688, 9, 30},  {1704, 3, 13},  {1711, 4, 25},  {1716, 6, 22},
    {1736, 4, 28},  {1741, 2, 27},  {1744, 2, 21},  {1748, 7, 12},  {1751, 10, 27}, {1764, 6, 2},
    {1772, 11, 16}, {1781, 4, 2},   {1789, 1, 25},  {1801, 2, 5},   {1804, 2, 11},  {1818, 4, 22},
    {1830, 12, 10}, {1844, 12, 2},  {1848, 2, 28},  {1854, 11, 27}, {1860, 3, 18},  {1861, 2, 19},
    {1864, 2, 20},  {1865, 4, 7},   {1868, 9, 8},
}};

// The eras of the modern calendar (from 1873-01-01): first day and the year before era year 1.
struct RModernEra {
  uint8_t Era;
  RDate Start;
  int32_t YearBase;
};
constexpr std::array<RModernEra, 5> ModernEras{{
    {EraMeiji, {1873, 1, 1}, 1867},
    {EraTaisho, {1912, 7, 30}, 1911},
    {EraShowa, {1926, 12, 25}, 1925},
    {EraHeisei, {1989, 1, 8}, 1988},
    {EraReiwa, {2019, 5, 1}, 2018},
}};

#include "foundation/calendar/SolarTermTables.inc"

// Solar terms outside the table: day = Trunc(Y' * D + C - Trunc(Y' / 4)), Y' counted from 1900.
struct RSolarTermCoef {
  long double C;
  long double D;
};
constexpr std::array<RSolarTermCoef, 24> SolarTermCoefs{{
    {6.3857L, 0.242778L},  {21.1065L, 0.242765L}, {4.8693L, 0.242713L},  {19.7062L, 0.242627L},
    {6.3968L, 0.242512L},  {21.4471L, 0.242377L}, {5.6303L, 0.242231L},  {20.9375L, 0.242083L},
    {6.3771L, 0.241945L},  {21.93L, 0.241825L},   {6.5733L, 0.241731L},  {22.2718L, 0.241669L},
    {8.0091L, 0.241642L},  {23.7317L, 0.241654L}, {8.4102L, 0.241703L},  {24.0125L, 0.241786L},
    {8.5252L, 0.241898L},  {23.8896L, 0.242032L}, {9.1475L, 0.242179L},  {24.249L, 0.242328L},
    {8.2419L, 0.242469L},  {23.1189L, 0.242592L}, {7.9138L, 0.242689L},  {22.6587L, 0.242752L},
}};

}  // namespace

RDate TodayDate = GetToday();
int32_t TodayWeekday = WeekdayOf(TodayDate);
int32_t TodayMJD = DateToMJD(TodayDate);
int32_t WeekStartDay = 0;

TDateRange::TDateRange() : StartDate(TodayDate), EndDate(NoDate) {}

void TDateRange::Assign(const TDateRange* Source) {
  if (!Source) return;
  StartDate = Source->StartDate;
  EndDate = Source->EndDate;
}

RDate MakeDate(int32_t Year, int32_t Month, int32_t Day) { return RDate{Year, Month, Day}; }

RDate DateTimeToDate(const TDateTime& Value) { return MakeDate(Value.Year, Value.Month, Value.Day); }

bool IsSameDate(const RDate& A, const RDate& B) { return A == B; }

int32_t DateToMJD(const RDate& Date) {
  auto outside = [](int32_t V) { return V < 1 || V > 10000; };
  if (outside(Date.Year) || outside(Date.Month) || outside(Date.Day)) return 0;
  int64_t y = Date.Year;
  int64_t m = Date.Month;
  if (m <= 2) {
    m += 12;
    y -= 1;
  }
  const int64_t d = y * 36525 / 100 + (m - 2) * 3059 / 100 + Date.Day;
  if (y * 10000 + m * 100 + Date.Day > 15821004) return static_cast<int32_t>(d + y / 400 - y / 100 - 678912);
  return static_cast<int32_t>(d - 678914);
}

int32_t EncodeMJD(int32_t Year, int32_t Month, int32_t Day) { return DateToMJD(MakeDate(Year, Month, Day)); }

int32_t WeekdayOf(const RDate& Date) {
  return static_cast<int32_t>((static_cast<int64_t>(DateToMJD(Date)) + 2400002) % 7);
}

int32_t DaysInMonthOf(int32_t Year, int32_t Month) {
  static constexpr int32_t Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (Year < 0) return 31;
  int64_t y = Year;
  int64_t m = Month;
  NormalizeMonth(y, m);
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return Lengths[m - 1];
}

namespace {

// Week number of Date counted from the week holding First.
int32_t WeekNoFrom(const RDate& First, const RDate& Date) {
  RDate start = First;
  MoveToWeekday(WeekStartDay, start, -1);
  return (DateToMJD(Date) - DateToMJD(start)) / 7 + 1;
}

}  // namespace

int32_t YearWeekNo(const RDate& Date) { return WeekNoFrom(MakeDate(Date.Year, 1, 1), Date); }

int32_t MonthWeekNo(const RDate& Date) { return WeekNoFrom(MakeDate(Date.Year, Date.Month, 1), Date); }

int32_t MonthWeekdayNo(const RDate& Date) { return (Date.Day - 1) / 7 + 1; }

void DateToEra(const RDate& Date, uint8_t& Era, int32_t& EraYear) {
  const int32_t n = DateToMJD(Date);
  for (auto it = ModernEras.rbegin(); it != ModernEras.rend(); ++it) {
    if (n >= DateToMJD(it->Start)) {
      Era = it->Era;
      EraYear = Date.Year - it->YearBase;
      return;
    }
  }
  EraYear = Date.Year;
  for (size_t i = OldEraStarts.size(); i-- > 0;) {
    if (n >= DateToMJD(OldEraStarts[i])) {
      Era = static_cast<uint8_t>(i);
      return;
    }
  }
}

int32_t EraYearOf(const RDate& Date) {
  uint8_t era = 0;
  int32_t year = 0;
  DateToEra(Date, era, year);
  return year;
}

int32_t EraToYear(uint8_t Era, int32_t EraYear) {
  for (const RModernEra& e : ModernEras)
    if (e.Era == Era) return EraYear + e.YearBase;
  return 0;
}

void AddYearMonth(int32_t& Year, int32_t& Month, int32_t Years, int32_t Months) {
  if (Years == 0 && Months == 0) return;
  int64_t y = static_cast<int64_t>(Year) + Years;
  int64_t m = static_cast<int64_t>(Month) + Months;
  NormalizeMonth(y, m);
  Year = static_cast<int32_t>(y);
  Month = static_cast<int32_t>(m);
}

RDate IncDateEx(const RDate& Date, int32_t Years, int32_t Months, int32_t Days) {
  if (Date.Day == 0 || (Years == 0 && Months == 0 && Days == 0)) return Date;
  int32_t year = Date.Year;
  int32_t month = Date.Month;
  AddYearMonth(year, month, Years, Months);
  int64_t y = year;
  int64_t m = month;
  int64_t d = static_cast<int64_t>(Date.Day) + Days;
  if ((Years != 0 || Months != 0) && Days == 0) {
    d = std::min<int64_t>(d, MonthLength(y, m));
  } else {
    // Whole 400-year cycles first: from a month of a year that is not negative, the same month
    // 400 years on is always the same number of days away.
    const bool plainMonth = m >= 1 && m <= 12;
    while (plainMonth && d > DaysIn400Years && y >= 0) {
      d -= DaysIn400Years;
      y += 400;
    }
    while (plainMonth && d < -DaysIn400Years && y >= 400) {
      d += DaysIn400Years;
      y -= 400;
    }
    while (d > MonthLength(y, m)) {
      d -= MonthLength(y, m);
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
    while (d < 1) {
      if (--m < 1) {
        m = 12;
        --y;
      }
      d += MonthLength(y, m);
    }
  }
  return MakeDate(static_cast<int32_t>(y), static_cast<int32_t>(m), static_cast<int32_t>(d));
}

RDate IncDateBySpan(const RDate& Date, const RDate& Span) {
  return IncDateEx(Date, Span.Year, Span.Month, Span.Day);
}

TDateCheck CheckDate(const RDate& Date) {
  if (Date == NoDate) return TDateCheck::ckNoDate;
  const int32_t n = DateToMJD(Date);
  if (Date.Year < 1 || n < FirstValidMJD) return TDateCheck::ckTooEarly;
  if (Date.Year > 9999 || n > LastValidMJD) return TDateCheck::ckTooLate;
  if (Date.Month >= 1 && Date.Month <= 12 && Date.Day >= 1 && Date.Day <= DaysInMonthOf(Date.Year, Date.Month))
    return TDateCheck::ckValid;
  return TDateCheck::ckNoSuchDay;
}

void MoveToWeekday(int32_t Weekday, RDate& Date, int32_t Direction) {
  if (Weekday < 0 || Weekday > 6) return;
  const int32_t c = WeekdayOf(Date);
  int32_t d = Weekday - c;
  if (Direction == -1) {
    if (Weekday > c) d -= 7;
  } else if (Direction == 1) {
    if (Weekday < c) d += 7;
  } else {
    const int32_t s = WeekStartDay;
    if (c >= s && Weekday < s) d += 7;
    if (c < s && Weekday > s) d -= 7;
  }
  Date = IncDateEx(Date, 0, 0, d);
}

RDate GetToday() { return DateTimeToDate(Now()); }

void UpdateToday() {
  TodayDate = GetToday();
  TodayWeekday = WeekdayOf(TodayDate);
  TodayMJD = DateToMJD(TodayDate);
}

bool IsToday(const RDate& Date) { return Date == TodayDate; }

int CompareDates(const RDate& A, const RDate& B) {
  if (int c = CompareInt(A.Year, B.Year)) return c;
  if (int c = CompareInt(A.Month, B.Month)) return c;
  return CompareInt(A.Day, B.Day);
}

void SwapDates(RDate& A, RDate& B) { std::swap(A, B); }

int32_t DayCount(const RDate& First, const RDate& Second) { return DateToMJD(Second) - DateToMJD(First) + 1; }

RDate SolarTermDate(int32_t Year, int32_t K) {
  if (K < 0 || K > 23) return NoDate;
  if (Year >= SolarTermFirstYear && Year <= SolarTermLastYear)
    return MakeDate(Year, K / 2 + 1, SolarTermDays[Year - SolarTermFirstYear][K]);
  const RSolarTermCoef& coef = SolarTermCoefs[static_cast<size_t>(K)];
  const long double y = static_cast<long double>(Year) - 1900 - (K <= 3 ? 1 : 0);
  const long double day = std::trunc(y * coef.D + coef.C - std::trunc(y / 4));
  return MakeDate(Year, K / 2 + 1, static_cast<int32_t>(day));
}

bool IsPlainDate(const RDate& Date) {
  return Date.Year >= 1 && Date.Year <= 9999 && Date.Month >= 1 && Date.Month <= 31 && Date.Day >= 1 &&
         Date.Day <= 31;
}

bool DateInDates(const RDate& Date, const TDates& Dates) {
  return std::find(Dates.begin(), Dates.end(), Date) != Dates.end();
}

TDates SubtractDates(const TDates& A, const TDates& B) {
  TDates result;
  std::copy_if(A.begin(), A.end(), std::back_inserter(result), [&B](const RDate& D) { return !DateInDates(D, B); });
  return result;
}

namespace {

// A year or month field: codes resolve against today, the reference, the range and the shown span.
int32_t ResolveField(int32_t Value, int32_t Reference, int32_t Today, int32_t RangeStart, int32_t RangeEnd,
                     int32_t First, int32_t Last) {
  switch (Value) {
    case dcUnset:
    case dcToday: return Today;
    case dcRangeEnd: return RangeEnd;
    case dcRangeStart: return RangeStart;
    case dcLast: return Last;
    case dcFirst: return First;
    case dcEvery: return Reference;
    default: return Value;
  }
}

bool IsNationalHoliday(const RDate& Date) { return GlobalHoliday && GlobalHoliday->IsHoliday(Date); }

// The holiday that the rules or the holiday list put on Date, whatever private holiday lies on it
// since: a person's day off does not move an equinox. Its number is 0 when there is none.
RHolidayInfo RuledHoliday(const RDate& Date) {
  return GlobalHoliday ? GlobalHoliday->GetNationalCell(Date) : RHolidayInfo{};
}

// The autumnal equinox day of September: the first of the 22nd to 24th that is a holiday of its
// own, that is neither a substitute nor a citizens' holiday (in 2009 the 22nd is a citizens'
// holiday before the equinox on the 23rd; in 2024 the 23rd is the substitute of the equinox on
// Sunday the 22nd). The 23rd when the holiday calendar knows none.
int32_t AutumnalEquinoxDay(int32_t Year) {
  for (int32_t day = 22; day <= 24; ++day) {
    const RHolidayInfo cell = RuledHoliday(MakeDate(Year, 9, day));
    if (cell.HolidayNo == 0) continue;
    if (cell.Kind == hkAuto && HolidayRules[cell.HolidayNo - 1U].Month == 0) continue;
    return day;
  }
  return 23;
}

// Day D of the n-th (1-5, 6 the last) weekday W in a month of L days whose first day is weekday F.
int32_t NthWeekdayDay(int32_t Ordinal, int32_t Weekday, int32_t FirstWeekday, int32_t Length) {
  int32_t day = 1 + (Weekday - FirstWeekday + 7) % 7 + 7 * (Ordinal - 1);
  if (Ordinal == 5 && day > Length) return 0;
  while (Ordinal == woLast && day > Length) day -= 7;
  return day;
}

int CompareMonths(const RDate& A, int32_t Year, int32_t Month) {
  if (int c = CompareInt(A.Year, Year)) return c;
  return CompareInt(A.Month, Month);
}

// Weekday W of the week that holds the reference day, kept inside the month (y, m).
int32_t WeeklyDay(int32_t Year, int32_t Month, int32_t ReferenceDay, int32_t Weekday) {
  RDate date = MakeDate(Year, Month, ReferenceDay);
  MoveToWeekday(Weekday, date, 0);
  const int c = CompareMonths(date, Year, Month);
  if (c < 0) date = IncDateEx(date, 0, 0, 7);
  if (c > 0) date = IncDateEx(date, 0, 0, -7);
  return date.Day;
}

}  // namespace

int32_t ResolveYear(const RDate& Pattern, const RDate& Reference, const TDateRange* Range) {
  return ResolveField(Pattern.Year, Reference.Year, TodayDate.Year, Range ? Range->StartDate.Year : TodayDate.Year,
                      Range ? Range->EndDate.Year : TodayDate.Year, FirstShownDate.Year, LastShownDate.Year);
}

int32_t ResolveMonth(const RDate& Pattern, const RDate& Reference, const TDateRange* Range) {
  return ResolveField(Pattern.Month, Reference.Month, TodayDate.Month,
                      Range ? Range->StartDate.Month : TodayDate.Month, Range ? Range->EndDate.Month : TodayDate.Month,
                      FirstShownDate.Month, LastShownDate.Month);
}

RDate ResolveDate(const RDate& Pattern, const RDate& Reference, const TDateRange* Range) {
  const int32_t y = ResolveYear(Pattern, Reference, Range);
  const int32_t m = ResolveMonth(Pattern, Reference, Range);
  const int32_t length = DaysInMonthOf(y, m);
  const int32_t code = Pattern.Day;
  int32_t day = 0;
  if (code >= 1 && code <= 31) {
    day = code <= length ? code : 0;
  } else if (code >= dcFirstWeekday && code <= dcLastWeekday) {
    int32_t ordinal = 0;
    int32_t weekday = 0;
    DecodeWeekdayCode(code, ordinal, weekday);
    if (ordinal == woThisWeek) {
      // The weekday of today's week; the week may reach into the next or the previous month.
      RDate date = MakeDate(y, m, TodayDate.Day);
      MoveToWeekday(weekday, date, 0);
      return date;
    }
    if (ordinal == woEveryWeek) day = WeeklyDay(y, m, Reference.Day, weekday);
    else day = NthWeekdayDay(ordinal, weekday, WeekdayOf(MakeDate(y, m, 1)), length);
  } else {
    switch (code) {
      case dcMonthEnd:
      case dcLast: day = length; break;
      case dcFirst: day = 1; break;
      case dcToday:
      case dcUnset: day = TodayDate.Day; break;
      case dcEvery: day = Reference.Day; break;
      case dcRangeStart: day = Range ? Range->StartDate.Day : 0; break;
      case dcRangeEnd: day = Range ? Range->EndDate.Day : 0; break;
      case dcHoliday: day = IsNationalHoliday(MakeDate(y, m, Reference.Day)) ? Reference.Day : 0; break;
      case dcPHoliday:
        day = GlobalHoliday && GlobalHoliday->IsPHoliday(MakeDate(y, m, Reference.Day)) ? Reference.Day : 0;
        break;
      case dcVernalEquinox: day = m == 3 ? (RuledHoliday(MakeDate(y, 3, 20)).HolidayNo > 0 ? 20 : 21) : 0; break;
      case dcAutumnalEquinox: day = m == 9 ? AutumnalEquinoxDay(y) : 0; break;
      default: day = 0; break;
    }
  }
  return day == 0 ? NoDate : MakeDate(y, m, day);
}

int32_t EncodeWeekdayCode(int32_t Ordinal, int32_t Weekday) { return 40 + 7 * Ordinal + Weekday; }

void DecodeWeekdayCode(int32_t Code, int32_t& Ordinal, int32_t& Weekday) {
  Ordinal = (Code - dcFirstWeekday) / 7 - 1;
  Weekday = (Code - dcFirstWeekday) % 7;
}
