#include "plugins/import/RuleExpansion.h"

#include <algorithm>
#include <bitset>
#include <numeric>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// Named, as the library is built from batches of its sources as one.
namespace ruleexpansion {

constexpr int64_t DaySeconds = 24 * 60 * 60;
// The days of one cycle of the Gregorian calendar (400 years, whole weeks): after it every day has
// the same date and weekday again.
constexpr int64_t CycleDays = 146097;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, as iCalendar counts them.
int64_t CivilDays(int64_t Year, int64_t Month, int64_t Day) {
  Year -= Month <= 2;
  const int64_t era = FloorDivide(Year, 400);
  const int64_t yearOfEra = Year - era * 400;
  const int64_t dayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

bool IsLeapYear(int64_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int32_t MonthLength(int64_t Year, int32_t Month) {
  static constexpr int32_t Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Lengths[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

// 0 for Sunday to 6 for Saturday.
int32_t WeekdayOfDays(int64_t Days) { return static_cast<int32_t>(Days + 4 - FloorDivide(Days + 4, 7) * 7); }

// One day of the calendar, with what the BY parts of a rule ask of it.
struct RDay {
  int64_t Days = 0;  // since 1970-01-01
  int64_t Year = 1970;
  int32_t Month = 1;
  int32_t Day = 1;
  int32_t Weekday = 4;  // 0 Sunday
  int32_t YearDay = 1;
  int32_t YearLength = 365;
  int32_t MonthLength = 31;
};

RDay DayOf(int64_t Days) {
  RDay d;
  d.Days = Days;
  int64_t z = Days + 719468;
  const int64_t era = FloorDivide(z, 146097);
  const int64_t dayOfEra = z - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  d.Month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  d.Year = yearOfEra + era * 400 + (d.Month <= 2);
  d.Day = static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1);
  d.Weekday = WeekdayOfDays(Days);
  d.YearDay = static_cast<int32_t>(Days - CivilDays(d.Year, 1, 1) + 1);
  d.YearLength = IsLeapYear(d.Year) ? 366 : 365;
  d.MonthLength = MonthLength(d.Year, d.Month);
  return d;
}

void NextDay(RDay& D) {
  ++D.Days;
  D.Weekday = D.Weekday == 6 ? 0 : D.Weekday + 1;
  ++D.YearDay;
  if (++D.Day <= D.MonthLength) return;
  D.Day = 1;
  if (++D.Month > 12) {
    D.Month = 1;
    ++D.Year;
    D.YearDay = 1;
    D.YearLength = IsLeapYear(D.Year) ? 366 : 365;
  }
  D.MonthLength = MonthLength(D.Year, D.Month);
}

// The values of a BY list, as written (ICAL_RECURRENCE_ARRAY_MAX ends it).
std::vector<int32_t> ListOf(const short* List, int32_t Size) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < Size && List[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) values.push_back(List[i]);
  return values;
}

bool IsEmpty(const short* List) { return List[0] == ICAL_RECURRENCE_ARRAY_MAX; }

// A BY list of numbers 1..N counted from the start (positive) or from the end (negative).
template <size_t N>
class TNumbers {
public:
  void Set(const std::vector<int32_t>& Values) {
    FAny = false;
    for (const int32_t v : Values) {
      if (v > 0 && v < static_cast<int32_t>(N)) FFromStart.set(static_cast<size_t>(v));
      else if (v < 0 && -v < static_cast<int32_t>(N)) FFromEnd.set(static_cast<size_t>(-v));
    }
  }
  bool Any() const { return FAny; }
  // Whether Number of 1..Length is named.
  bool Holds(int32_t Number, int32_t Length) const {
    return FAny || FFromStart.test(static_cast<size_t>(Number)) ||
           FFromEnd.test(static_cast<size_t>(Length - Number + 1));
  }

private:
  bool FAny = true;
  std::bitset<N> FFromStart;
  std::bitset<N> FFromEnd;
};

// The numbers of 0..High a BY list of the time names, in order and each once; all of them when
// the list is empty and Default is below 0, else Default alone.
std::vector<int32_t> TimeValues(const short* List, int32_t Size, int32_t High, int32_t Default) {
  std::vector<int32_t> values;
  if (IsEmpty(List)) {
    if (Default >= 0) return {Default};
    for (int32_t v = 0; v <= High; ++v) values.push_back(v);
    return values;
  }
  for (const int32_t v : ListOf(List, Size))
    if (v >= 0 && v <= High) values.push_back(v);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// The indexes, in order and each once, that BYSETPOS Positions picks from a set of Size (all of
// them when Positions is empty).
std::vector<int64_t> Chosen(const std::vector<int32_t>& Positions, int64_t Size) {
  std::vector<int64_t> chosen;
  if (Positions.empty()) {
    chosen.resize(static_cast<size_t>(Size));
    std::iota(chosen.begin(), chosen.end(), int64_t{0});
    return chosen;
  }
  for (const int32_t p : Positions) {
    const int64_t i = p > 0 ? p - 1 : Size + p;
    if (i >= 0 && i < Size) chosen.push_back(i);
  }
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  return chosen;
}

// A rule as its periods read it.
class TRule {
public:
  TRule(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start)
      : FFreq(Rule.freq), FInterval(std::max<int64_t>(Interval, 1)) {
    const bool date = Start.is_date != 0;
    const int32_t startHour = date ? 0 : Start.hour;
    const int32_t startMinute = date ? 0 : Start.minute;
    const int32_t startSecond = date ? 0 : Start.second;
    FStartDays = CivilDays(Start.year, Start.month, Start.day);
    FStart = FStartDays * DaySeconds + (startHour * 60 + startMinute) * 60 + startSecond;
    FWeekStart = Rule.week_start >= ICAL_SUNDAY_WEEKDAY && Rule.week_start <= ICAL_SATURDAY_WEEKDAY
                     ? Rule.week_start - ICAL_SUNDAY_WEEKDAY
                     : 1;  // Monday
    const bool yearly = FFreq == ICAL_YEARLY_RECURRENCE;
    const bool monthly = FFreq == ICAL_MONTHLY_RECURRENCE;
    const bool weekly = FFreq == ICAL_WEEKLY_RECURRENCE;
    FUnit = FFreq == ICAL_HOURLY_RECURRENCE ? 3600 : FFreq == ICAL_MINUTELY_RECURRENCE ? 60
                                                   : FFreq == ICAL_SECONDLY_RECURRENCE ? 1
                                                                                       : 0;
    if (!yearly && !monthly && !weekly && FFreq != ICAL_DAILY_RECURRENCE && FUnit == 0) {
      FGives = false;
      return;
    }

    // The days.
    const bool noDayPart = IsEmpty(Rule.by_week_no) && IsEmpty(Rule.by_year_day) && IsEmpty(Rule.by_month_day) &&
                           IsEmpty(Rule.by_day);
    std::vector<int32_t> months = ListOf(Rule.by_month, ICAL_BY_MONTH_SIZE);
    std::vector<int32_t> monthDays = ListOf(Rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    // A rule by the year, month or week that names no day of its period keeps to the start's.
    if (yearly && noDayPart) {
      if (months.empty()) months = {Start.month};
      monthDays = {Start.day};
    } else if (monthly && noDayPart) {
      monthDays = {Start.day};
    } else if (weekly && noDayPart) {
      FWeekdays = static_cast<uint8_t>(1u << WeekdayOfDays(FStartDays));
      FAnyWeekday = false;
    }
    FAnyMonth = months.empty();
    for (const int32_t m : months)
      if (m >= 1 && m <= 12) FMonths = static_cast<uint16_t>(FMonths | (1u << m));
    if (!monthDays.empty()) FMonthDays.Set(monthDays);
    if (!IsEmpty(Rule.by_year_day)) FYearDays.Set(ListOf(Rule.by_year_day, ICAL_BY_YEARDAY_SIZE));
    if (!IsEmpty(Rule.by_week_no)) FWeekNumbers.Set(ListOf(Rule.by_week_no, ICAL_BY_WEEKNO_SIZE));
    // A numbered weekday counts in its month, or in its year for a rule by the year without
    // BYMONTH; in rules of shorter periods its number says nothing.
    FNumberedInYear = yearly && FAnyMonth;
    for (const int32_t d : ListOf(Rule.by_day, ICAL_BY_DAY_SIZE)) {
      const int32_t weekday = icalrecurrencetype_day_day_of_week(static_cast<short>(d)) - ICAL_SUNDAY_WEEKDAY;
      const int32_t position = icalrecurrencetype_day_position(static_cast<short>(d));
      FAnyWeekday = false;
      if (weekday < 0 || weekday > 6) continue;
      if (position == 0 || (!yearly && !monthly)) FWeekdays = static_cast<uint8_t>(FWeekdays | (1u << weekday));
      else FNumbered.push_back({weekday, position});
    }

    // The times: what a period of a day or longer expands to, and what one shorter keeps to.
    const bool longer = FUnit == 0;
    const std::vector<int32_t> hours = TimeValues(Rule.by_hour, ICAL_BY_HOUR_SIZE, 23, longer ? startHour : -1);
    const std::vector<int32_t> minutes =
        TimeValues(Rule.by_minute, ICAL_BY_MINUTE_SIZE, 59, longer || FUnit == 3600 ? startMinute : -1);
    const std::vector<int32_t> seconds = TimeValues(Rule.by_second, ICAL_BY_SECOND_SIZE, 59, FUnit == 1 ? -1 : startSecond);
    for (const int32_t v : ListOf(Rule.by_set_pos, ICAL_BY_SETPOS_SIZE))
      if (v != 0) FSetPositions.push_back(v);
    const bool anyPosition = IsEmpty(Rule.by_set_pos);
    if (longer) {
      for (const int32_t h : hours)
        for (const int32_t m : minutes)
          for (const int32_t s : seconds) FTimes.push_back((h * 60 + m) * 60 + s);
      FGives = !FTimes.empty() && (anyPosition || !FSetPositions.empty());
      return;
    }
    // A period shorter than a day: its hour (minute, second) keeps to the BY parts of that length and
    // longer; those of shorter ones expand it into the same offsets in every period.
    FHours = hours;
    for (const int32_t h : hours) FHourMask |= uint32_t{1} << h;
    if (FUnit <= 60) {
      FMinutes = minutes;
      for (const int32_t m : minutes) FMinuteMask |= uint64_t{1} << m;
    } else {
      FMinuteMask = ~uint64_t{0};
    }
    if (FUnit == 1) {
      FSeconds = seconds;
      for (const int32_t s : seconds) FSecondMask |= uint64_t{1} << s;
      FEverySecond = IsEmpty(Rule.by_second);
    } else {
      FSecondMask = ~uint64_t{0};
    }
    std::vector<int32_t> offsets;
    if (FUnit == 3600) {
      for (const int32_t m : minutes)
        for (const int32_t s : seconds) offsets.push_back(m * 60 + s);
    } else if (FUnit == 60) {
      offsets = seconds;
    } else {
      offsets = {0};
    }
    for (const int64_t i : Chosen(FSetPositions, static_cast<int64_t>(offsets.size())))
      FOffsets.push_back(offsets[static_cast<size_t>(i)]);
    FGives = !FOffsets.empty() && !FHours.empty() && (FUnit > 60 || !FMinutes.empty()) &&
             (FUnit > 1 || !FSeconds.empty());
  }

  // Whether some period could give a time at all (its lists name times, its BYSETPOS positions).
  bool Gives() const { return FGives; }
  bool Shorter() const { return FUnit > 0; }
  int64_t Start() const { return FStart; }
  int64_t StartDays() const { return FStartDays; }
  int64_t Interval() const { return FInterval; }
  int64_t Unit() const { return FUnit; }

  // Whether Day keeps to the rule's BY parts of the day and longer.
  bool Fits(const RDay& Day) const {
    if (!FAnyMonth && !(FMonths >> Day.Month & 1)) return false;
    if (!FMonthDays.Holds(Day.Day, Day.MonthLength)) return false;
    if (!FYearDays.Holds(Day.YearDay, Day.YearLength)) return false;
    if (!FWeekNumbers.Any() && !WeekNumberFits(Day)) return false;
    if (FAnyWeekday || (FWeekdays >> Day.Weekday & 1)) return true;
    const int32_t number = FNumberedInYear ? Day.YearDay : Day.Day;
    const int32_t length = FNumberedInYear ? Day.YearLength : Day.MonthLength;
    return std::any_of(FNumbered.begin(), FNumbered.end(), [&](const std::pair<int32_t, int32_t>& N) {
      return N.first == Day.Weekday &&
             (N.second > 0 ? (number - 1) / 7 + 1 == N.second : (length - number) / 7 + 1 == -N.second);
    });
  }

  bool NumbersWeeks() const { return !FWeekNumbers.Any(); }

  bool MonthFits(int32_t Month) const { return FAnyMonth || (FMonths >> Month & 1); }

  // Rules of a day or longer: the period that holds the day Days, and its days [First, End).
  int64_t PeriodOf(int64_t Days) const {
    switch (FFreq) {
      case ICAL_YEARLY_RECURRENCE: return DayOf(Days).Year;
      case ICAL_MONTHLY_RECURRENCE: {
        const RDay d = DayOf(Days);
        return d.Year * 12 + d.Month - 1;
      }
      case ICAL_WEEKLY_RECURRENCE: return FloorDivide(Days - WeekShift(), 7);
      default: return Days;
    }
  }
  void PeriodDays(int64_t Period, int64_t& First, int64_t& End) const {
    switch (FFreq) {
      case ICAL_YEARLY_RECURRENCE:
        First = CivilDays(Period, 1, 1);
        End = CivilDays(Period + 1, 1, 1);
        return;
      case ICAL_MONTHLY_RECURRENCE: {
        const int64_t year = FloorDivide(Period, 12);
        const int64_t month = Period - year * 12 + 1;
        First = CivilDays(year, month, 1);
        End = First + MonthLength(year, static_cast<int32_t>(month));
        return;
      }
      case ICAL_WEEKLY_RECURRENCE:
        First = Period * 7 + WeekShift();
        End = First + 7;
        return;
      default:
        First = Period;
        End = Period + 1;
    }
  }
  // The periods of one cycle of the calendar.
  int64_t CyclePeriods() const {
    switch (FFreq) {
      case ICAL_YEARLY_RECURRENCE: return 400;
      case ICAL_MONTHLY_RECURRENCE: return 4800;
      case ICAL_WEEKLY_RECURRENCE: return CycleDays / 7;
      default: return CycleDays * (FUnit > 0 ? DaySeconds / FUnit : 1);
    }
  }

  // The days of the period Period that fit, into Days.
  void FittingDays(int64_t Period, std::vector<int64_t>& Days) const {
    Days.clear();
    int64_t first = 0;
    int64_t end = 0;
    PeriodDays(Period, first, end);
    for (RDay day = DayOf(first); day.Days < end; NextDay(day)) {
      if (!MonthFits(day.Month)) {
        // On to the next month.
        day.Days += day.MonthLength - day.Day;
        day.YearDay += day.MonthLength - day.Day;
        day.Weekday = WeekdayOfDays(day.Days);
        day.Day = day.MonthLength;
        continue;
      }
      if (Fits(day)) Days.push_back(day.Days);
    }
  }
  const std::vector<int32_t>& Times() const { return FTimes; }
  const std::vector<int32_t>& SetPositions() const { return FSetPositions; }

  // Rules shorter than a day: whether the period of Offset (in units from the day's start) keeps
  // to the BY parts of the time; its occurrences lie at the same offsets (in seconds) in each one.
  bool PeriodFits(int64_t Offset) const {
    const int64_t seconds = Offset * FUnit;
    return (FHourMask >> (seconds / 3600) & 1) && (FMinuteMask >> (seconds / 60 % 60) & 1) &&
           (FSecondMask >> (seconds % 60) & 1);
  }
  const std::vector<int32_t>& Hours() const { return FHours; }
  const std::vector<int32_t>& Minutes() const { return FMinutes; }
  const std::vector<int32_t>& Seconds() const { return FSeconds; }
  bool EverySecond() const { return FEverySecond; }
  const std::vector<int32_t>& Offsets() const { return FOffsets; }

  // The periods of the day (for rules shorter than one) that keep to the BY parts of the time, as
  // offsets in units from its start, in order.
  std::vector<int64_t> DayPeriods() const {
    std::vector<int64_t> periods;
    for (const int32_t h : FHours) {
      if (FUnit == 3600) {
        periods.push_back(h);
        continue;
      }
      for (const int32_t m : FMinutes) {
        if (FUnit == 60) {
          periods.push_back(h * 60 + m);
          continue;
        }
        for (const int32_t s : FSeconds) periods.push_back((h * 60 + m) * 60 + s);
      }
    }
    return periods;
  }

private:
  // The first day of the week 0 (day 0, 1970-01-01, was a Thursday).
  int64_t WeekShift() const { return FWeekStart - 4; }

  // The first day of week 1 of Year: the first week from WKST with four of its days in the year.
  int64_t FirstWeek(int64_t Year) const {
    const int64_t first = CivilDays(Year, 1, 1);
    const int64_t weekStart = first - (WeekdayOfDays(first) - FWeekStart + 7) % 7;
    return weekStart + 3 >= first ? weekStart : weekStart + 7;
  }

  // Whether the week of Day (counted in the year that holds four of its days, 52 or 53 a year) is
  // named, from the year's start or its end.
  bool WeekNumberFits(const RDay& Day) const {
    const int64_t weekStart = Day.Days - (Day.Weekday - FWeekStart + 7) % 7;
    const int64_t yearStart = Day.Days - Day.YearDay + 1;
    int64_t year = Day.Year;
    if (weekStart + 3 < yearStart) --year;
    else if (weekStart + 3 >= yearStart + Day.YearLength) ++year;
    const int64_t first = FirstWeek(year);
    const int32_t weeks = static_cast<int32_t>((FirstWeek(year + 1) - first) / 7);
    return FWeekNumbers.Holds(static_cast<int32_t>((weekStart - first) / 7 + 1), weeks);
  }

  icalrecurrencetype_frequency FFreq;
  int64_t FInterval;
  int64_t FUnit = 0;  // the seconds of a period shorter than a day
  int64_t FStart = 0;
  int64_t FStartDays = 0;
  int32_t FWeekStart = 1;  // 0 Sunday
  bool FGives = true;
  bool FAnyMonth = true;
  uint16_t FMonths = 0;
  TNumbers<32> FMonthDays;
  TNumbers<367> FYearDays;
  TNumbers<54> FWeekNumbers;
  bool FAnyWeekday = true;
  uint8_t FWeekdays = 0;
  std::vector<std::pair<int32_t, int32_t>> FNumbered;  // weekday, number
  bool FNumberedInYear = false;
  std::vector<int32_t> FTimes;  // the seconds of the day a day of a longer period gives
  std::vector<int32_t> FSetPositions;
  std::vector<int32_t> FHours;
  std::vector<int32_t> FMinutes;
  std::vector<int32_t> FSeconds;
  uint32_t FHourMask = 0;
  uint64_t FMinuteMask = 0;
  uint64_t FSecondMask = 0;
  bool FEverySecond = false;
  std::vector<int32_t> FOffsets;  // of the occurrences in a period shorter than a day, in seconds
};

// The first of the periods First + k × Step (k ≥ 0) that is not before Target.
int64_t FirstOnGrid(int64_t First, int64_t Step, int64_t Target) {
  if (Target <= First) return First;
  return First + (Target - First + Step - 1) / Step * Step;
}

// Hands the times of a rule to Each, a minute (a day) at a time, and keeps its count and steps.
class TTimeWalk {
public:
  TTimeWalk(const icalrecurrencetype& Rule, const icaltimetype& Start, const icaltimetype& Until, int64_t StepLimit,
            const std::function<TRuleTime(const icaltimetype&)>& Each)
      : FDate(Start.is_date != 0), FLimit(StepLimit), FEach(Each) {
    FStart = WallSeconds(Start);
    FHasUntil = !icaltime_is_null_time(Until);
    if (FHasUntil) FUntil = WallSeconds(Until) + (Until.is_date ? DaySeconds - 1 : 0);
    FLeft = Rule.count > 0 ? Rule.count - 1 : -1;
  }

  // Whether a count is used up before anything is given.
  bool Done() const { return FLeft == 0; }
  bool Before(int64_t T) const { return T <= FStart; }
  bool After(int64_t T) const { return FHasUntil && T > FUntil; }
  int64_t Start() const { return FStart; }
  int64_t Until() const { return FHasUntil ? FUntil : INT64_MAX; }

  // Count occurrences T, T + Step ... in T's minute; false when no more are wanted.
  bool Give(int64_t T, int64_t Count, int64_t Step = 1) {
    const int64_t key = KeyOf(T);
    if (FRuns.empty() || key != FKey) {
      if (!Flush()) return false;
      FKey = key;
    }
    FRuns.push_back({T, Count, Step});
    return true;
  }

  // Offers the minute gathered; false when no more are wanted.
  bool Flush() {
    if (FRuns.empty()) return true;
    int64_t gathered = 0;
    for (const RRun& run : FRuns) gathered += run.Count;
    const int64_t count = FLeft < 0 ? gathered : std::min(gathered, FLeft);
    const TRuleTime offered = Offer(count);
    FRuns.clear();
    if (offered == rtStop) return false;
    if (offered == rtSkipped) return true;
    return Counted(count);
  }

  // Count more occurrences against the rule's COUNT; false when they use it up.
  bool Counted(int64_t Count) {
    if (FLeft < 0) return true;
    FLeft -= std::min(FLeft, Count);
    return FLeft > 0;
  }

  // One more period, day or minute looked at, at T; false when the limit ends the rule there.
  bool Step(int64_t T) {
    if (FEnd.Steps == FLimit) {
      FEnd.Cut = Flush();
      return false;
    }
    ++FEnd.Steps;
    FReached = T;
    return true;
  }

  RRuleTimesEnd End() {
    if (FEnd.Steps > 0) FEnd.Reached = TimeAt(FReached);
    return FEnd;
  }

private:
  // Occurrences of a minute: First and those Step apart after it, Count in all.
  struct RRun {
    int64_t First;
    int64_t Count;
    int64_t Step;
  };

  // Hands the first of the Count first times of the minute gathered to Each, and the next one
  // for each that Each excludes.
  TRuleTime Offer(int64_t Count) {
    for (const RRun& run : FRuns)
      for (int64_t i = 0; i < run.Count && Count > 0; ++i, --Count)
        if (const TRuleTime offered = FEach(TimeAt(run.First + i * run.Step)); offered != rtExcluded) return offered;
    return rtExcluded;
  }

  int64_t KeyOf(int64_t T) const { return FloorDivide(T, FDate ? DaySeconds : 60); }
  icaltimetype TimeAt(int64_t T) const {
    icaltimetype t = icaltime_from_timet_with_zone(static_cast<time_t>(T), 0, nullptr);
    if (FDate) t.is_date = 1;
    return t;
  }

  bool FDate;
  int64_t FLimit;
  const std::function<TRuleTime(const icaltimetype&)>& FEach;
  int64_t FStart = 0;
  bool FHasUntil = false;
  int64_t FUntil = 0;
  int64_t FLeft = -1;
  int64_t FKey = 0;
  std::vector<RRun> FRuns;  // of the minute (the day) gathered, in order
  int64_t FReached = 0;
  RRuleTimesEnd FEnd;
};

// The first period of a rule of a day or longer that the walk from the day FromDays looks at.
int64_t FirstPeriodFrom(const TRule& Rule, int64_t FromDays) {
  return FirstOnGrid(Rule.PeriodOf(Rule.StartDays()), Rule.Interval(), Rule.PeriodOf(FromDays));
}

// Rules of a day or longer, period by period.
void WalkPeriods(const TRule& Rule, int64_t FromDays, int64_t LastDays, TTimeWalk& Walk) {
  const int64_t interval = Rule.Interval();
  std::vector<int64_t> days;
  const std::vector<int32_t>& times = Rule.Times();
  const int64_t perDay = static_cast<int64_t>(times.size());
  for (int64_t period = FirstPeriodFrom(Rule, FromDays);; period += interval) {
    int64_t start = 0;
    int64_t end = 0;
    Rule.PeriodDays(period, start, end);
    if (start > LastDays || Walk.After(start * DaySeconds)) break;
    if (!Walk.Step(start * DaySeconds)) return;
    Rule.FittingDays(period, days);
    if (days.empty()) continue;
    const int64_t size = static_cast<int64_t>(days.size()) * perDay;
    const auto give = [&](int64_t I) {
      const int64_t t = days[static_cast<size_t>(I / perDay)] * DaySeconds + times[static_cast<size_t>(I % perDay)];
      if (Walk.Before(t)) return true;
      if (Walk.After(t)) {
        Walk.Flush();
        return false;
      }
      return Walk.Give(t, 1);
    };
    if (Rule.SetPositions().empty()) {
      for (int64_t i = 0; i < size; ++i)
        if (!give(i)) return;
    } else {
      for (const int64_t i : Chosen(Rule.SetPositions(), size))
        if (!give(i)) return;
    }
  }
  Walk.Flush();
}

// Rules of hours, minutes or seconds, day by day over the days that can hold them.
void WalkDays(const TRule& Rule, int64_t FromDays, int64_t LastDays, TTimeWalk& Walk) {
  const int64_t unit = Rule.Unit();
  const int64_t interval = Rule.Interval();
  const int64_t perDay = DaySeconds / unit;
  const int64_t first = FloorDivide(Rule.Start(), unit);  // the start's period
  const std::vector<int64_t> dayPeriods = Rule.DayPeriods();
  // Each day's periods are found from the grid when it has fewer of them.
  const bool byGrid = perDay / interval + 1 < static_cast<int64_t>(dayPeriods.size());
  const std::vector<int32_t>& offsets = Rule.Offsets();
  RDay day = DayOf(std::max(Rule.StartDays(), FromDays));
  // One period's occurrences; false when no more are wanted.
  const auto give = [&](int64_t Period) {
    const int64_t base = Period * unit;
    for (const int32_t offset : offsets) {
      const int64_t t = base + offset;
      if (Walk.Before(t)) continue;
      if (Walk.After(t)) {
        Walk.Flush();
        return false;
      }
      if (!Walk.Give(t, 1)) return false;
    }
    return true;
  };
  while (day.Days <= LastDays) {
    const int64_t dayStart = day.Days * perDay;
    if (Walk.After(day.Days * DaySeconds)) break;
    // The day of the next period of the grid.
    const int64_t next = FirstOnGrid(first, interval, dayStart);
    if (next >= dayStart + perDay) {
      day = DayOf(FloorDivide(next, perDay));
      continue;
    }
    if (!Walk.Step(day.Days * DaySeconds)) return;
    if (!Rule.Fits(day)) {
      if (!Rule.MonthFits(day.Month)) day = DayOf(day.Days + day.MonthLength - day.Day + 1);
      else NextDay(day);
      continue;
    }
    if (unit == 1 && Rule.EverySecond() && interval < 60) {
      // Every second of the grid in the minutes that keep to the rule, a minute at a time.
      for (const int32_t h : Rule.Hours())
        for (const int32_t m : Rule.Minutes()) {
          const int64_t minute = day.Days * DaySeconds + (h * 60 + m) * 60;
          if (Walk.After(minute)) return void(Walk.Flush());
          const int64_t low = FirstOnGrid(first, interval, std::max(minute, Walk.Start() + 1));
          const int64_t high = std::min(minute + 59, Walk.Until());
          if (low > high) continue;
          if (!Walk.Step(minute)) return;
          if (!Walk.Give(low, (high - low) / interval + 1, interval)) return;
        }
    } else if (byGrid) {
      for (int64_t period = next; period < dayStart + perDay; period += interval) {
        if (!Rule.PeriodFits(period - dayStart)) continue;
        if (!Walk.Step(period * unit)) return;
        if (!give(period)) return;
      }
    } else {
      for (const int64_t offset : dayPeriods) {
        const int64_t period = dayStart + offset;
        if (period < first || (period - first) % interval != 0) continue;
        if (!Walk.Step(period * unit)) return;
        if (!give(period)) return;
      }
    }
    NextDay(day);
  }
  Walk.Flush();
}

// Counts the occurrences of a rule in stretches of wall time without looking at them one by one.
class TTimeCount {
public:
  explicit TTimeCount(const TRule& Rule) : FRule(Rule) {}

  // The occurrences at the wall times [From, To).
  int64_t Count(int64_t From, int64_t To) {
    if (From >= To) return 0;
    return FRule.Shorter() ? ShortTimes(From, To) : PeriodTimes(From, To);
  }

private:
  // Rules of a day or longer, period by period: the days of each period that fit, and of its set
  // the indexes of those times.
  int64_t PeriodTimes(int64_t From, int64_t To) {
    const int64_t interval = FRule.Interval();
    const std::vector<int32_t>& times = FRule.Times();
    const int64_t perDay = static_cast<int64_t>(times.size());
    int64_t count = 0;
    for (int64_t period = FirstPeriodFrom(FRule, FloorDivide(From, DaySeconds));; period += interval) {
      int64_t start = 0;
      int64_t end = 0;
      FRule.PeriodDays(period, start, end);
      if (start * DaySeconds >= To) break;
      FRule.FittingDays(period, FDays);
      const int64_t size = static_cast<int64_t>(FDays.size()) * perDay;
      // The index in the period's set (in order) of its first time not before T.
      const auto indexOf = [&](int64_t T) {
        int64_t low = 0;
        for (int64_t high = size; low < high;) {
          const int64_t middle = low + (high - low) / 2;
          const int64_t t =
              FDays[static_cast<size_t>(middle / perDay)] * DaySeconds + times[static_cast<size_t>(middle % perDay)];
          if (t < T) low = middle + 1;
          else high = middle;
        }
        return low;
      };
      const int64_t first = indexOf(From);
      const int64_t last = indexOf(To);
      if (FRule.SetPositions().empty()) {
        count += last - first;
      } else {
        const std::vector<int64_t> chosen = Chosen(FRule.SetPositions(), size);
        const auto at = [&](int64_t I) { return std::lower_bound(chosen.begin(), chosen.end(), I) - chosen.begin(); };
        count += at(last) - at(first);
      }
    }
    return count;
  }

  // Rules of hours, minutes or seconds: period by period in the parts of a day, and for whole days
  // by the periods of the grid that each holds among those of the day that keep to the rule.
  int64_t ShortTimes(int64_t From, int64_t To) {
    const int64_t firstDay = FloorDivide(From + DaySeconds - 1, DaySeconds);  // the first whole day
    const int64_t endDay = FloorDivide(To, DaySeconds);
    if (firstDay >= endDay) return PeriodByPeriod(From, To);
    int64_t count = PeriodByPeriod(From, firstDay * DaySeconds) + PeriodByPeriod(endDay * DaySeconds, To);
    const int64_t unit = FRule.Unit();
    const int64_t interval = FRule.Interval();
    const int64_t perDay = DaySeconds / unit;
    const int64_t first = FloorDivide(FRule.Start(), unit);
    // The periods of a day that keep to the rule, by their place on the grid: a day whose first
    // period of the grid lies R after its start holds those R apart from a multiple of INTERVAL.
    if (FByClass.empty())
      for (const int64_t period : FRule.DayPeriods()) ++FByClass[period % interval];
    const int64_t each = static_cast<int64_t>(FRule.Offsets().size());
    for (RDay day = DayOf(firstDay); day.Days < endDay;) {
      const int64_t dayStart = day.Days * perDay;
      const int64_t next = FirstOnGrid(first, interval, dayStart);
      if (next >= dayStart + perDay) {
        day = DayOf(FloorDivide(next, perDay));
      } else if (!FRule.MonthFits(day.Month)) {
        day = DayOf(day.Days + day.MonthLength - day.Day + 1);
      } else {
        if (FRule.Fits(day))
          if (const auto found = FByClass.find(next - dayStart); found != FByClass.end()) count += found->second * each;
        NextDay(day);
      }
    }
    return count;
  }

  // The occurrences at [From, To), less than a day, of the periods of the grid one by one.
  int64_t PeriodByPeriod(int64_t From, int64_t To) const {
    const int64_t unit = FRule.Unit();
    const int64_t interval = FRule.Interval();
    const int64_t perDay = DaySeconds / unit;
    int64_t count = 0;
    RDay day = DayOf(FloorDivide(From, DaySeconds));
    bool fits = FRule.Fits(day);
    for (int64_t period = FirstOnGrid(FloorDivide(FRule.Start(), unit), interval, FloorDivide(From, unit));
         period * unit < To; period += interval) {
      const int64_t days = FloorDivide(period, perDay);
      if (days != day.Days) {
        day = DayOf(days);
        fits = FRule.Fits(day);
      }
      if (!fits || !FRule.PeriodFits(period - days * perDay)) continue;
      for (const int32_t offset : FRule.Offsets()) {
        const int64_t t = period * unit + offset;
        count += t >= From && t < To;
      }
    }
    return count;
  }

  const TRule& FRule;
  std::vector<int64_t> FDays;                        // of a period that fit
  std::unordered_map<int64_t, int64_t> FByClass;     // the periods of a day by their place on the grid
};

// The longest stretch of days counted at once: about the stretch for which a zone's changes are
// found at a time, so that they are found only where the rule has occurrences.
constexpr int64_t CountStretchDays = 256;

// Counts the occurrences of a counted rule after its start and before the walk from the day
// FromDays (before the period that holds it, for a rule of a day or longer) begins, but for the
// wall times that Gaps skips; false when they use up the count or the rule ends before. They are
// counted in stretches of days that double in length, so that a count used up early is not counted
// on up to the window.
bool CountBefore(const TRule& Rule, int64_t FromDays, const TWallGaps& Gaps, TTimeWalk& Walk) {
  int64_t end = FromDays * DaySeconds;
  if (!Rule.Shorter()) {
    int64_t periodEnd = 0;
    Rule.PeriodDays(FirstPeriodFrom(Rule, FromDays), end, periodEnd);
    end *= DaySeconds;
  }
  const int64_t begin = Walk.Start() + 1;
  if (end <= begin) return true;
  if (Walk.After(end)) return false;
  TTimeCount times(Rule);
  // The rest of the start's day first.
  int64_t to = (FloorDivide(begin, DaySeconds) + 1) * DaySeconds;
  for (int64_t from = begin, days = 1; from < end;
       from = to, to += days * DaySeconds, days = std::min(days * 2, CountStretchDays)) {
    const int64_t stretchEnd = std::min(to, end);
    int64_t count = times.Count(from, stretchEnd);
    if (count > 0 && Gaps)
      Gaps(from, stretchEnd, [&](int64_t First, int64_t End) {
        count -= times.Count(std::max(First, from), std::min(End, stretchEnd));
      });
    if (!Walk.Counted(count)) return false;
  }
  return true;
}

bool IsGregorian(const icalrecurrencetype& Rule) {
  return !Rule.rscale || std::string_view(Rule.rscale) == "GREGORIAN" || std::string_view(Rule.rscale) == "gregorian";
}

}  // namespace ruleexpansion

int64_t FloorDivide(int64_t A, int64_t B) { return A / B - (A % B < 0 ? 1 : 0); }

int64_t WallSeconds(const icaltimetype& T) {
  using namespace ruleexpansion;
  return CivilDays(T.year, T.month, T.day) * DaySeconds + (T.is_date ? 0 : T.hour * 3600 + T.minute * 60 + T.second);
}

RRuleTimesEnd ForEachRuleTime(const icalrecurrencetype& Rule, int64_t Interval, const RRuleSpan& Span,
                              const std::function<TRuleTime(const icaltimetype&)>& Each, const TWallGaps& Gaps) {
  using namespace ruleexpansion;
  const TRule rule(Rule, Interval, Span.Start);
  TTimeWalk walk(Rule, Span.Start, Span.Until, Span.StepLimit, Each);
  if (!rule.Gives() || walk.Done() || !IsGregorian(Rule)) return walk.End();
  const int64_t from = CivilDays(Span.From.year, Span.From.month, Span.From.day);
  const int64_t last = CivilDays(Span.Last.year, Span.Last.month, Span.Last.day);
  if (Rule.count > 0 && !CountBefore(rule, from, Gaps, walk)) return walk.End();
  if (rule.Shorter()) WalkDays(rule, from, last, walk);
  else WalkPeriods(rule, from, last, walk);
  return walk.End();
}

bool RuleNeverMatches(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start) {
  using namespace ruleexpansion;
  if (!IsGregorian(Rule)) return false;
  const TRule rule(Rule, Interval, Start);
  if (!rule.Gives()) return true;
  // The periods a step of INTERVAL reaches in a cycle are those of the start's class modulo the
  // greatest common divisor of the two. When that is every period, the 28 years from 2001 on hold
  // every kind of year (its length, its first weekday, those of the years beside it) that a rule
  // not numbering weeks can tell apart; a rule that numbers weeks is looked at over the cycle.
  const int64_t cycle = rule.CyclePeriods();
  const int64_t step = std::gcd(rule.Interval(), cycle);
  const bool everyPeriod = step == 1 && !rule.NumbersWeeks();
  const int64_t firstDay = everyPeriod ? CivilDays(2001, 1, 1) : rule.StartDays();
  const int64_t days28 = CivilDays(2029, 1, 1) - CivilDays(2001, 1, 1);
  if (!rule.Shorter() && cycle != CycleDays) {
    // Years, months or weeks: each period's own set, at the positions asked.
    const int64_t first = rule.PeriodOf(firstDay);
    const int64_t end = everyPeriod ? rule.PeriodOf(firstDay + days28) : first + cycle;
    std::vector<int64_t> days;
    for (int64_t period = first; period < end; period += step) {
      rule.FittingDays(period, days);
      const int64_t size = static_cast<int64_t>(days.size() * rule.Times().size());
      if (size > 0 && (rule.SetPositions().empty() || !Chosen(rule.SetPositions(), size).empty())) return false;
    }
    return true;
  }
  // Days, hours, minutes, seconds: every period that fits gives the same offsets, so some day that
  // fits must hold a period of the class, among the periods of the day that fit.
  const int64_t unit = rule.Shorter() ? rule.Unit() : DaySeconds;
  const int64_t perDay = DaySeconds / unit;
  const int64_t first = FloorDivide(rule.Start(), unit);
  std::unordered_set<int64_t> classes;
  if (rule.Shorter()) {
    for (const int64_t offset : rule.DayPeriods()) classes.insert(offset % step);
  } else {
    // A day gives its times, at the positions asked.
    if (!rule.SetPositions().empty() && Chosen(rule.SetPositions(), static_cast<int64_t>(rule.Times().size())).empty())
      return true;
    classes.insert(0);
  }
  RDay day = DayOf(firstDay);
  for (int64_t n = 0, end = everyPeriod ? days28 : CycleDays; n < end; ++n, NextDay(day)) {
    if (!rule.Fits(day)) continue;
    const int64_t wanted = FloorDivide(first - day.Days * perDay, step);
    if (classes.count(first - day.Days * perDay - wanted * step) != 0) return false;
  }
  return true;
}
