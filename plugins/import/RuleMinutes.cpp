#include "plugins/import/RuleMinutes.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr int64_t SecondsPerDay = 24 * 60 * 60;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, as iCalendar counts them.
int64_t CivilDays(int64_t Year, int64_t Month, int64_t Day) {
  Year -= Month <= 2;
  const int64_t era = FloorDivide(Year, 400);
  const int64_t yearOfEra = Year - era * 400;
  const int64_t dayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

struct RCivil {
  int32_t Year;
  int32_t Month;
  int32_t Day;
};

RCivil CivilOfDays(int64_t Days) {
  Days += 719468;
  const int64_t era = FloorDivide(Days, 146097);
  const int64_t dayOfEra = Days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t mp = (5 * dayOfYear + 2) / 153;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int32_t>(yearOfEra + era * 400 + (month <= 2)), static_cast<int32_t>(month),
          static_cast<int32_t>(dayOfYear - (153 * mp + 2) / 5 + 1)};
}

// 0 for Sunday to 6 for Saturday.
int32_t WeekdayOfDays(int64_t Days) { return static_cast<int32_t>(Days + 4 - FloorDivide(Days + 4, 7) * 7); }

bool IsLeapYear(int32_t Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int64_t DaysOf(const icaltimetype& T) { return CivilDays(T.year, T.month, T.day); }

// The values of a BY list from Low to High, in order and each once.
std::vector<int32_t> ListValues(const short* List, int32_t Size, int32_t Low, int32_t High) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < Size && List[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    if (List[i] >= Low && List[i] <= High) values.push_back(List[i]);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

bool IsEmpty(const short* List) { return List[0] == ICAL_RECURRENCE_ARRAY_MAX; }

std::vector<int32_t> AllValues(int32_t Count) {
  std::vector<int32_t> values(static_cast<size_t>(Count));
  for (int32_t i = 0; i < Count; ++i) values[static_cast<size_t>(i)] = i;
  return values;
}

// The days of the calendar a rule keeps to (its BYMONTH, BYMONTHDAY, BYYEARDAY and BYDAY).
class TDayFilter {
public:
  explicit TDayFilter(const icalrecurrencetype& Rule)
      : FMonths(ListValues(Rule.by_month, ICAL_BY_MONTH_SIZE, 1, 12)),
        FMonthDays(ListValues(Rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, -31, 31)),
        FYearDays(ListValues(Rule.by_year_day, ICAL_BY_YEARDAY_SIZE, -366, 366)),
        FAny(IsEmpty(Rule.by_month) && IsEmpty(Rule.by_month_day) && IsEmpty(Rule.by_year_day) &&
             IsEmpty(Rule.by_day)),
        FAnyMonth(IsEmpty(Rule.by_month)),
        FAnyMonthDay(IsEmpty(Rule.by_month_day)),
        FAnyYearDay(IsEmpty(Rule.by_year_day)),
        FAnyWeekday(IsEmpty(Rule.by_day)) {
    for (int32_t i = 0; i < ICAL_BY_DAY_SIZE && Rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      const int32_t weekday = icalrecurrencetype_day_day_of_week(Rule.by_day[i]) - 1;  // 0 Sunday
      if (weekday >= 0 && weekday < 7) FWeekdays[weekday] = true;
    }
  }

  bool Keeps(int64_t Days) const {
    if (FAny) return true;
    const RCivil day = CivilOfDays(Days);
    if (!FAnyMonth && !std::binary_search(FMonths.begin(), FMonths.end(), day.Month)) return false;
    if (!FAnyWeekday && !FWeekdays[WeekdayOfDays(Days)]) return false;
    if (!FAnyMonthDay) {
      static constexpr int32_t MonthLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const int32_t length = MonthLength[day.Month - 1] + (day.Month == 2 && IsLeapYear(day.Year) ? 1 : 0);
      if (!Holds(FMonthDays, day.Day, length)) return false;
    }
    if (!FAnyYearDay) {
      const int64_t yearDay = Days - CivilDays(day.Year, 1, 1) + 1;
      if (!Holds(FYearDays, static_cast<int32_t>(yearDay), IsLeapYear(day.Year) ? 366 : 365)) return false;
    }
    return true;
  }

private:
  // Whether Values names Number of 1..Length, counting negative values from the end.
  static bool Holds(const std::vector<int32_t>& Values, int32_t Number, int32_t Length) {
    return std::binary_search(Values.begin(), Values.end(), Number) ||
           std::binary_search(Values.begin(), Values.end(), Number - Length - 1);
  }

  std::vector<int32_t> FMonths;
  std::vector<int32_t> FMonthDays;
  std::vector<int32_t> FYearDays;
  bool FWeekdays[7] = {};
  bool FAny;
  bool FAnyMonth;
  bool FAnyMonthDay;
  bool FAnyYearDay;
  bool FAnyWeekday;
};

// The days that a rule by the day, week, month or year gives in each of its periods, as its BY
// parts expand and limit them (RFC 5545 3.3.10), its times left aside. Known is false for a rule
// of parts whose reading is not plain (BYWEEKNO, a numbered BYDAY of a rule by the year beside
// BYMONTHDAY or BYYEARDAY, a part the frequency does not take).
class TRuleDays {
public:
  TRuleDays(const icalrecurrencetype& Rule, const icaltimetype& Start) : FFreq(Rule.freq) {
    const bool daily = Rule.freq == ICAL_DAILY_RECURRENCE;
    const bool weekly = Rule.freq == ICAL_WEEKLY_RECURRENCE;
    const bool monthly = Rule.freq == ICAL_MONTHLY_RECURRENCE;
    const bool yearly = Rule.freq == ICAL_YEARLY_RECURRENCE;
    const bool shorter = Rule.freq == ICAL_HOURLY_RECURRENCE || Rule.freq == ICAL_MINUTELY_RECURRENCE ||
                         Rule.freq == ICAL_SECONDLY_RECURRENCE;
    FMonths = ListValues(Rule.by_month, ICAL_BY_MONTH_SIZE, 1, 12);
    FMonthDays = ListValues(Rule.by_month_day, ICAL_BY_MONTHDAY_SIZE, -31, 31);
    FYearDays = ListValues(Rule.by_year_day, ICAL_BY_YEARDAY_SIZE, -366, 366);
    bool numbered = false;
    for (int32_t i = 0; i < ICAL_BY_DAY_SIZE && Rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
      const int32_t weekday = icalrecurrencetype_day_day_of_week(Rule.by_day[i]) - 1;  // 0 Sunday
      const int32_t position = icalrecurrencetype_day_position(Rule.by_day[i]);
      if (weekday < 0 || weekday > 6) return;
      if (position == 0) FWeekdays[weekday] = true;
      else FNumbered.push_back({weekday, position});
      numbered = numbered || position != 0;
      FAnyWeekday = false;
    }
    const bool byMonthDay = !IsEmpty(Rule.by_month_day);
    const bool byYearDay = !IsEmpty(Rule.by_year_day);
    // A BY list whose values are all out of range gives nothing that can be told here.
    if ((!IsEmpty(Rule.by_month) && FMonths.empty()) || (byMonthDay && FMonthDays.empty()) ||
        (byYearDay && FYearDays.empty()))
      return;
    if (Rule.rscale || !IsEmpty(Rule.by_week_no) || Start.year <= 0) return;
    if ((daily || weekly || shorter) && (numbered || byYearDay)) return;
    if (weekly && byMonthDay) return;
    if (monthly && byYearDay) return;
    if (yearly && numbered && (byMonthDay || byYearDay)) return;
    if (!daily && !weekly && !monthly && !yearly && !shorter) return;
    const int64_t startDays = DaysOf(Start);
    // What the start gives a rule that names no day of its period.
    if (weekly && FAnyWeekday) {
      FWeekdays[WeekdayOfDays(startDays)] = true;
      FAnyWeekday = false;
    }
    if (monthly && !byMonthDay && FAnyWeekday) FMonthDays = {Start.day};
    if (yearly && !byMonthDay && !byYearDay && FAnyWeekday) {
      FMonthDays = {Start.day};
      if (FMonths.empty()) FMonths = {Start.month};
    }
    FNumberedInYear = yearly && FMonths.empty();
    const int32_t weekStart = Rule.week_start >= ICAL_SUNDAY_WEEKDAY && Rule.week_start <= ICAL_SATURDAY_WEEKDAY
                                  ? Rule.week_start - 1
                                  : 1;  // Monday
    FWeekShift = weekStart - 4;  // day 0 (1970-01-01) was a Thursday
    FTimes = 1;
    if (!shorter) {
      const auto count = [](const short* List, int32_t Size, int32_t High) {
        return IsEmpty(List) ? 1 : static_cast<int64_t>(ListValues(List, Size, 0, High).size());
      };
      FTimes = count(Rule.by_hour, ICAL_BY_HOUR_SIZE, 23) * count(Rule.by_minute, ICAL_BY_MINUTE_SIZE, 59) *
               count(Rule.by_second, ICAL_BY_SECOND_SIZE, 60);
      if (FTimes == 0) return;
    }
    FSetPositions = ListValues(Rule.by_set_pos, ICAL_BY_SETPOS_SIZE, -366, 366);
    FSetPositions.erase(std::remove(FSetPositions.begin(), FSetPositions.end(), 0), FSetPositions.end());
    if (!IsEmpty(Rule.by_set_pos) && FSetPositions.empty()) return;
    FKnown = true;
  }

  bool Known() const { return FKnown; }

  // The periods of one 400-year cycle of the calendar (146,097 days, whole weeks): after it the
  // periods give the same days again.
  int64_t CyclePeriods() const {
    switch (FFreq) {
      case ICAL_YEARLY_RECURRENCE: return 400;
      case ICAL_MONTHLY_RECURRENCE: return 4800;
      case ICAL_WEEKLY_RECURRENCE: return 20871;
      default: return 146097;
    }
  }

  // The period that holds the day Days, counted from 1970 (the year for rules by the year).
  int64_t PeriodOf(int64_t Days) const {
    const RCivil day = CivilOfDays(Days);
    switch (FFreq) {
      case ICAL_YEARLY_RECURRENCE: return day.Year;
      case ICAL_MONTHLY_RECURRENCE: return int64_t{day.Year} * 12 + day.Month - 1;
      case ICAL_WEEKLY_RECURRENCE: return FloorDivide(Days - FWeekShift, 7);
      default: return Days;
    }
  }

  // Whether the period Period gives an occurrence: a day of its BY parts, and, with BYSETPOS, a
  // position that its set of days and times has.
  bool Gives(int64_t Period) const {
    int64_t first = Period;
    int64_t end = Period + 1;
    if (FFreq == ICAL_YEARLY_RECURRENCE) {
      first = CivilDays(Period, 1, 1);
      end = CivilDays(Period + 1, 1, 1);
    } else if (FFreq == ICAL_MONTHLY_RECURRENCE) {
      const int64_t year = FloorDivide(Period, 12);
      const int64_t month = Period - year * 12 + 1;
      first = CivilDays(year, month, 1);
      end = month == 12 ? CivilDays(year + 1, 1, 1) : CivilDays(year, month + 1, 1);
    } else if (FFreq == ICAL_WEEKLY_RECURRENCE) {
      first = Period * 7 + FWeekShift;
      end = first + 7;
    }
    int64_t days = 0;
    for (int64_t d = first; d < end; ++d) days += Keeps(d) ? 1 : 0;
    if (days == 0) return false;
    if (FSetPositions.empty()) return true;
    const int64_t size = days * FTimes;
    return std::any_of(FSetPositions.begin(), FSetPositions.end(),
                       [&](int32_t P) { return P > 0 ? P <= size : -P <= size; });
  }

private:
  bool Keeps(int64_t Days) const {
    const RCivil day = CivilOfDays(Days);
    if (!FMonths.empty() && !std::binary_search(FMonths.begin(), FMonths.end(), day.Month)) return false;
    const int32_t monthLength = MonthLength(day.Year, day.Month);
    if (!FMonthDays.empty() && !Holds(FMonthDays, day.Day, monthLength)) return false;
    const int32_t yearLength = IsLeapYear(day.Year) ? 366 : 365;
    const int32_t yearDay = static_cast<int32_t>(Days - CivilDays(day.Year, 1, 1) + 1);
    if (!FYearDays.empty() && !Holds(FYearDays, yearDay, yearLength)) return false;
    if (FAnyWeekday) return true;
    const int32_t weekday = WeekdayOfDays(Days);
    if (FWeekdays[weekday]) return true;
    // A numbered weekday counts in its month, or in its year for a rule by the year without BYMONTH.
    const int32_t number = FNumberedInYear ? yearDay : day.Day;
    const int32_t length = FNumberedInYear ? yearLength : monthLength;
    return std::any_of(FNumbered.begin(), FNumbered.end(), [&](const std::pair<int32_t, int32_t>& N) {
      return N.first == weekday &&
             (N.second > 0 ? (number - 1) / 7 + 1 == N.second : (length - number) / 7 + 1 == -N.second);
    });
  }

  static int32_t MonthLength(int32_t Year, int32_t Month) {
    static constexpr int32_t Lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return Lengths[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
  }

  static bool Holds(const std::vector<int32_t>& Values, int32_t Number, int32_t Length) {
    return std::binary_search(Values.begin(), Values.end(), Number) ||
           std::binary_search(Values.begin(), Values.end(), Number - Length - 1);
  }

  icalrecurrencetype_frequency FFreq;
  bool FKnown = false;
  std::vector<int32_t> FMonths;
  std::vector<int32_t> FMonthDays;
  std::vector<int32_t> FYearDays;
  bool FWeekdays[7] = {};
  std::vector<std::pair<int32_t, int32_t>> FNumbered;  // weekday, number
  bool FAnyWeekday = true;
  bool FNumberedInYear = false;
  int64_t FWeekShift = 0;  // the first day of the week 0
  int64_t FTimes = 1;      // the times of each day
  std::vector<int32_t> FSetPositions;
};

}  // namespace

int64_t FloorDivide(int64_t A, int64_t B) { return A / B - (A % B < 0 ? 1 : 0); }

int64_t WallSeconds(const icaltimetype& T) {
  return DaysOf(T) * SecondsPerDay + (T.is_date ? 0 : T.hour * 3600 + T.minute * 60 + T.second);
}

bool IsMinuteRule(const icalrecurrencetype& Rule) {
  if (Rule.freq != ICAL_HOURLY_RECURRENCE && Rule.freq != ICAL_MINUTELY_RECURRENCE &&
      Rule.freq != ICAL_SECONDLY_RECURRENCE)
    return false;
  if (Rule.rscale || !IsEmpty(Rule.by_set_pos) || !IsEmpty(Rule.by_week_no)) return false;
  for (int32_t i = 0; i < ICAL_BY_DAY_SIZE && Rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    if (icalrecurrencetype_day_position(Rule.by_day[i]) != 0) return false;
  return true;
}

RRuleMinutesEnd ForEachRuleMinute(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start,
                                  const icaltimetype& Until, const icaltimetype& From, const icaltimetype& Last,
                                  int64_t StepLimit, const std::function<TRuleMinute(const icaltimetype&)>& Each) {
  RRuleMinutesEnd end;
  const int64_t interval = std::max<int64_t>(Interval, 1);
  const bool hourly = Rule.freq == ICAL_HOURLY_RECURRENCE;
  const bool secondly = Rule.freq == ICAL_SECONDLY_RECURRENCE;
  const int64_t start = WallSeconds(Start);
  const int64_t startMinute = FloorDivide(start, 60);
  const bool until = !icaltime_is_null_time(Until);
  const int64_t last = until ? WallSeconds(Until) : 0;
  // A rule by the hour keeps the minute and second of its start, one by the minute its second,
  // unless its BY parts name others; every one of them limits a rule by the second.
  const std::vector<int32_t> hours = IsEmpty(Rule.by_hour) ? AllValues(24) : ListValues(Rule.by_hour, ICAL_BY_HOUR_SIZE, 0, 23);
  const std::vector<int32_t> minutes = !IsEmpty(Rule.by_minute) ? ListValues(Rule.by_minute, ICAL_BY_MINUTE_SIZE, 0, 59)
                                       : hourly                 ? std::vector<int32_t>{Start.minute}
                                                                : AllValues(60);
  const bool everySecond = secondly && IsEmpty(Rule.by_second);
  const std::vector<int32_t> seconds = !IsEmpty(Rule.by_second) ? ListValues(Rule.by_second, ICAL_BY_SECOND_SIZE, 0, 59)
                                                                : std::vector<int32_t>{Start.second};
  const TDayFilter days(Rule);
  // The occurrences after Start that a count still allows; -1 for no count.
  int64_t left = Rule.count > 0 ? Rule.count - 1 : -1;
  if (left == 0) return end;
  int64_t day = DaysOf(Start);
  if (Rule.count <= 0) day = std::max(day, DaysOf(From));
  const auto reached = [&](int64_t Seconds) {
    end.Reached = icaltime_from_timet_with_zone(static_cast<time_t>(Seconds), 0, nullptr);
  };
  for (const int64_t lastDay = DaysOf(Last); day <= lastDay; ++day) {
    reached(day * SecondsPerDay);
    if (end.Steps == StepLimit) {
      end.Cut = true;
      return end;
    }
    ++end.Steps;
    if (until && day * SecondsPerDay > last) return end;
    if (!days.Keeps(day)) continue;
    for (const int32_t hour : hours) {
      // The hours of a rule by the hour lie on its grid from the start's hour.
      const int64_t hourNo = day * 24 + hour - FloorDivide(start, 3600);
      if (hourNo < 0 || (hourly && hourNo % interval != 0)) continue;
      for (const int32_t minute : minutes) {
        const int64_t base = (day * 24 + hour) * 3600 + minute * 60;
        const int64_t minuteNo = base / 60 - startMinute;
        if (minuteNo < 0 || (Rule.freq == ICAL_MINUTELY_RECURRENCE && minuteNo % interval != 0)) continue;
        reached(base);
        if (end.Steps == StepLimit) {
          end.Cut = true;
          return end;
        }
        ++end.Steps;
        if (until && base > last) return end;
        // The occurrences of this minute after the start (and not after the end): how many, and
        // the first.
        const int64_t low = std::max(base, start + 1);
        const int64_t high = until ? std::min(base + 59, last) : base + 59;
        int64_t count = 0;
        int64_t first = 0;
        if (everySecond) {
          first = start + (low - start + interval - 1) / interval * interval;
          if (first <= high) count = (high - first) / interval + 1;
        } else {
          for (const int32_t second : seconds) {
            const int64_t t = base + second;
            if (t < low || t > high || (secondly && (t - start) % interval != 0)) continue;
            if (count++ == 0) first = t;
          }
        }
        if (count == 0) continue;
        if (minuteNo != 0) {
          const TRuleMinute taken = Each(icaltime_from_timet_with_zone(static_cast<time_t>(first), 0, nullptr));
          if (taken == rmStop) return end;
          if (taken == rmSkipped) continue;
        }
        if (left >= 0 && count >= left) return end;
        if (left >= 0) left -= count;
      }
    }
  }
  return end;
}

bool RuleNeverMatches(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start) {
  const TRuleDays days(Rule, Start);
  if (!days.Known()) return false;
  // Every kind of period (a year's length and first weekday, a month's, a week's months) comes in
  // the 28 years from 2001 on: a rule that none of them gives gives nothing.
  bool gives = false;
  for (int64_t period = days.PeriodOf(CivilDays(2001, 1, 1)), last = days.PeriodOf(CivilDays(2028, 12, 31));
       period <= last && !gives; ++period)
    gives = days.Gives(period);
  if (!gives) return true;
  // A rule of several periods a step looks only at some of them; times shorter than a day step
  // through their hours, which this leaves to the rule's expansion.
  const int64_t interval = std::max<int64_t>(Interval, 1);
  const bool shorter = Rule.freq == ICAL_HOURLY_RECURRENCE || Rule.freq == ICAL_MINUTELY_RECURRENCE ||
                       Rule.freq == ICAL_SECONDLY_RECURRENCE;
  if (interval == 1 || shorter) return false;
  const int64_t cycle = days.CyclePeriods();
  const int64_t first = days.PeriodOf(DaysOf(Start)) - FloorDivide(days.PeriodOf(DaysOf(Start)), cycle) * cycle;
  const int64_t step = interval % cycle;
  const int64_t steps = cycle / std::gcd(step == 0 ? cycle : step, cycle);
  for (int64_t k = 0, period = first; k < steps; ++k, period = (period + step) % cycle)
    if (days.Gives(period)) return false;
  return true;
}
