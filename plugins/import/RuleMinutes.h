// The minutes of a repeating rule by the hour, minute or second (RFC 5545 RRULE), reckoned in the
// wall time of its start. A book's times have no seconds, so each minute that holds occurrences is
// given once, and no second is stepped through one by one: a rule by the second over years costs
// one step a minute.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <functional>

// A ÷ B rounded down (B > 0), for times before 1970 too.
int64_t FloorDivide(int64_t A, int64_t B);

// Whether ForEachRuleMinute steps Rule: a rule by the hour, minute or second of the Gregorian
// calendar, without BYSETPOS, BYWEEKNO or numbered weekdays.
bool IsMinuteRule(const icalrecurrencetype& Rule);

// How ForEachRuleMinute ended.
struct RRuleMinutesEnd {
  bool Cut = false;  // the step limit ended it before the last day
  int64_t Steps = 0;  // the days and minutes looked at
  icaltimetype Reached = icaltime_null_time();  // the last of them
};

// Calls Each, in order, with the first occurrence (the wall time of Start, floating) of every
// minute after Start's own one that holds occurrences of Rule, up to the day of Last; Each returns
// false to stop. Start counts as the first occurrence of a COUNT whether or not it fits the rule;
// Until is the rule's end in the wall time of Start (a null time for none). A rule without a count
// is stepped from the day of From on. At most StepLimit days and minutes are looked at.
RRuleMinutesEnd ForEachRuleMinute(const icalrecurrencetype& Rule, const icaltimetype& Start,
                                  const icaltimetype& Until, const icaltimetype& From, const icaltimetype& Last,
                                  int64_t StepLimit, const std::function<bool(const icaltimetype&)>& Each);
