// The minutes of a repeating rule by the hour, minute or second (RFC 5545 RRULE), reckoned in the
// wall time of its start; and the rules that never match. A book's times have no seconds, so each minute that holds occurrences is
// given once, and no second is stepped through one by one: a rule by the second over years costs
// one step a minute.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <functional>

// A ÷ B rounded down (B > 0), for times before 1970 too.
int64_t FloorDivide(int64_t A, int64_t B);

// The wall time of T in seconds from 1970-01-01 00:00, its zone left aside (counted as if it were
// UTC), for any year: the line along which repeating rules step.
int64_t WallSeconds(const icaltimetype& T);

// Whether ForEachRuleMinute steps Rule: a rule by the hour, minute or second of the Gregorian
// calendar, without BYSETPOS, BYWEEKNO or numbered weekdays.
bool IsMinuteRule(const icalrecurrencetype& Rule);

// What became of a minute handed to ForEachRuleMinute's Each.
enum TRuleMinute {
  rmTaken,    // an occurrence: it counts
  rmSkipped,  // no occurrence (its zone skips that wall time): it does not count
  rmStop,     // no more are wanted
};

// How ForEachRuleMinute ended.
struct RRuleMinutesEnd {
  bool Cut = false;  // the step limit ended it before the last day
  int64_t Steps = 0;  // the days and minutes looked at
  icaltimetype Reached = icaltime_null_time();  // the last of them
};

// Calls Each, in order, with the first occurrence (the wall time of Start, floating) of every
// minute after Start's own one that holds occurrences of Rule, up to the day of Last. Start counts
// as the first occurrence of a COUNT whether or not it fits the rule, and a minute that Each skips
// counts for none; Until is the rule's end in the wall time of Start (a null time for none).
// Interval is the rule's INTERVAL, which may be larger than the rule's own field holds. A rule
// without a count is stepped from the day of From on. At most StepLimit days and minutes are
// looked at.
RRuleMinutesEnd ForEachRuleMinute(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start,
                                  const icaltimetype& Until, const icaltimetype& From, const icaltimetype& Last,
                                  int64_t StepLimit, const std::function<TRuleMinute(const icaltimetype&)>& Each);

// Whether Rule, from Start, never gives a time: its BY parts name a day that its months do not
// have (BYMONTH=2;BYMONTHDAY=30), a position beyond every set of its periods (BYSETPOS=6 of a
// month's Mondays), or days that its periods of INTERVAL steps never reach. Found from one 400-year
// cycle of the calendar, which every later one repeats. False for a rule of parts it does not
// read (BYWEEKNO, a numbered BYDAY of a rule by the year beside BYMONTHDAY).
bool RuleNeverMatches(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start);
