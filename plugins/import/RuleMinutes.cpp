#include "plugins/import/RuleMinutes.h"

#include <algorithm>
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
