// The occurrences of a repeating rule (RFC 5545 3.3.10 RRULE), reckoned from the parts libical has
// read, in the wall time of the rule's start; and the rules that never give one. A rule's periods
// (its years, months, weeks from WKST, days, hours, minutes or seconds, INTERVAL of them apart from
// the one that holds the start) each give the set of times their BY parts expand to and limit to,
// and BYSETPOS picks from that set. A book's times have no seconds, so each minute that holds
// occurrences is given once (by its first occurrence that is not excluded); the work goes by the
// periods and days that can hold occurrences, not by every minute or second in between, and a count
// is reckoned through the periods before the stretch asked for without looking at their times one
// by one.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <functional>

// A ÷ B rounded down (B > 0), for times before 1970 too.
int64_t FloorDivide(int64_t A, int64_t B);

// The wall time of T in seconds from 1970-01-01 00:00, its zone left aside (counted as if it were
// UTC), for any year: the line along which repeating rules step.
int64_t WallSeconds(const icaltimetype& T);

// What became of a time handed to ForEachRuleTime's Each.
enum TRuleTime {
  rtTaken,     // an occurrence: it counts
  rtExcluded,  // an occurrence left out (EXDATE): it counts, and the next of its minute is handed instead
  rtSkipped,   // no occurrence (its zone skips that wall time): it does not count, nor do the others of its minute
  rtStop,      // no more are wanted
};

// How ForEachRuleTime ended.
struct RRuleTimesEnd {
  bool Cut = false;   // the step limit ended it before the last day
  int64_t Steps = 0;  // the periods, days and minutes looked at
  icaltimetype Reached = icaltime_null_time();  // the last of them (a date for a start that is one)
};

// The wall times [First, End) that the zone of a rule's start skips, between the wall times From
// and To, each handed to Each (as ForEachSkippedWallTime gives them); none for a rule without a zone.
using TWallGaps =
    std::function<void(int64_t From, int64_t To, const std::function<void(int64_t First, int64_t End)>& Each)>;

// Where a rule is walked: from its Start (the wall time of the rule's start, floating; a date for
// a start that is a date) to Until (the rule's last time in the wall time of Start, a date meaning
// its whole day; a null time for none), handing on the times from the day of From to the day of
// Last, looking at no more than StepLimit periods, days and minutes.
struct RRuleSpan {
  icaltimetype Start = icaltime_null_time();
  icaltimetype Until = icaltime_null_time();
  icaltimetype From = icaltime_null_time();
  icaltimetype Last = icaltime_null_time();
  int64_t StepLimit = INT64_MAX;
};

// Calls Each, in order, with the first occurrence of Rule of every minute after Span.Start that
// holds occurrences (of every day, for a start that is a date), Start's own minute too, up to the
// day of Span.Last; when Each excludes it, the next occurrence of that minute in its place, until
// one is taken. Start counts as the first occurrence of a COUNT whether or not it fits the rule,
// and an occurrence that Each skips counts for none (nor do the others of its minute), as do the
// wall times Gaps names. Interval is the rule's INTERVAL, which may be larger than the rule's own
// field holds. A rule is stepped from the day of Span.From on (the period that holds it, for a rule
// of a day or longer); the occurrences of a count before it are counted period by period (a day at
// a time for rules shorter than a day), not handed to Each. At most Span.StepLimit periods, days
// and minutes are looked at from there.
RRuleTimesEnd ForEachRuleTime(const icalrecurrencetype& Rule, int64_t Interval, const RRuleSpan& Span,
                              const std::function<TRuleTime(const icaltimetype&)>& Each,
                              const TWallGaps& Gaps = nullptr);

// Whether Rule, from Start, never gives a time after it: no period its INTERVAL reaches gives a
// time at the position BYSETPOS asks (BYMONTH=2;BYMONTHDAY=30, BYSETPOS=6 of a month's Mondays,
// BYDAY=MO of days seven apart that fall on Tuesdays). Exact: found from one 400-year cycle of the
// calendar, which every later one repeats, in the steps of INTERVAL that reach its periods.
bool RuleNeverMatches(const icalrecurrencetype& Rule, int64_t Interval, const icaltimetype& Start);
