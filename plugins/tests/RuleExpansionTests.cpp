#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "plugins/import/CalendarImports.h"
#include "plugins/import/RuleExpansion.h"
#include "plugins/tests/PluginTestSupport.h"

using namespace plugintest;

namespace {

// A repeating event and the book lines it writes over one or more windows of the import.
struct RRuleRow {
  const char* Name;
  const char* Start;  // DTSTART and its parameters, after "DTSTART"
  const char* Lines;  // the event's RRULE, EXDATE ... lines, "|" between them
  // The occurrences: "1997/9/2" at the start's time; "1997/9/2 09:00 09:20" at those times; a month
  // and day ("9/3") or a day alone ("4") in the year (and month) before. After "..." the last ones.
  const char* Expected;
  RDate From = {1997, 9, 1};  // the first day of the first window
  int32_t Windows = 1;        // windows of three years, one after the other
  int32_t Total = 0;          // with "...": how many there are in all
};

// The book lines of Expected, for a start at StartTime.
std::vector<std::string> BookLines(const std::string& Expected, const std::string& StartTime, bool& Ends,
                                   std::vector<std::string>& Last) {
  std::vector<std::string> lines;
  std::vector<std::string>* out = &lines;
  std::istringstream in(Expected);
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  bool pending = false;  // a date given without a time
  const auto date = [&] { return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day); };
  const auto flush = [&] {
    if (pending) out->push_back(date() + (StartTime.empty() ? "" : " " + StartTime) + " \"R\"");
    pending = false;
  };
  Ends = false;
  for (std::string token; in >> token;) {
    if (token == "...") {
      flush();
      Ends = true;
      out = &Last;
      continue;
    }
    if (token.find(':') != std::string::npos) {
      out->push_back(date() + " " + token + " \"R\"");
      pending = false;
      continue;
    }
    flush();
    std::vector<int32_t> parts;
    std::istringstream p(token);
    for (std::string part; std::getline(p, part, '/');) parts.push_back(std::stoi(part));
    if (parts.size() == 3) year = parts[0], month = parts[1], day = parts[2];
    else if (parts.size() == 2) month = parts[0], day = parts[1];
    else day = parts[0];
    pending = true;
  }
  flush();
  return lines;
}

struct RuleExpansionTest : testing::Test {
  TEnvVar Zone{"TZ", "America/New_York"};
};

}  // namespace

// The worked examples of RFC 5545 (3.8.5.3), started in New York and written in New York's time;
// then rules that land on the days RFC 5545 3.3.10 gives where a reading of the periods from the
// start's weekday, of weeks not from WKST, of BYSETPOS in the shorter periods or a check of rules
// that never match goes wrong.
TEST_F(RuleExpansionTest, RulesGiveTheDaysOfTheirPeriods) {
  const char* const ny = ";TZID=America/New_York:";
  const RRuleRow rows[] = {
      {"daily for 10 occurrences", "19970902T090000", "RRULE:FREQ=DAILY;COUNT=10", "1997/9/2 3 4 5 6 7 8 9 10 11"},
      {"daily until December 24, 1997", "19970902T090000", "RRULE:FREQ=DAILY;UNTIL=19971224T000000Z",
       "1997/9/2 3 4 ... 12/22 23", {1997, 9, 1}, 1, 113},
      {"every other day", "19970902T090000", "RRULE:FREQ=DAILY;INTERVAL=2",
       "1997/9/2 4 6 8 10 12 14 16 18 20 22 24 26 28 30 10/2 4 6 8 10 12 14 16 18 20 22 24 ... 2000/8/31", {1997, 9, 1}, 1, 548},
      {"every 10 days, 5 occurrences", "19970902T090000", "RRULE:FREQ=DAILY;INTERVAL=10;COUNT=5",
       "1997/9/2 12 22 10/2 12"},
      {"every day in January, for 3 years, by the year", "19980101T090000",
       "RRULE:FREQ=YEARLY;UNTIL=20000131T140000Z;BYMONTH=1;BYDAY=SU,MO,TU,WE,TH,FR,SA",
       "1998/1/1 2 3 ... 2000/1/30 31", {1997, 9, 1}, 1, 93},
      {"every day in January, for 3 years, by the day", "19980101T090000",
       "RRULE:FREQ=DAILY;UNTIL=20000131T140000Z;BYMONTH=1", "1998/1/1 2 3 ... 2000/1/30 31",
       {1997, 9, 1}, 1, 93},
      {"weekly for 10 occurrences", "19970902T090000", "RRULE:FREQ=WEEKLY;COUNT=10",
       "1997/9/2 9 16 23 30 10/7 14 21 28 11/4"},
      {"weekly until December 24, 1997", "19970902T090000", "RRULE:FREQ=WEEKLY;UNTIL=19971224T000000Z",
       "1997/9/2 9 16 23 30 10/7 14 21 28 11/4 11 18 25 12/2 9 16 23"},
      {"every other week", "19970902T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;WKST=SU",
       "1997/9/2 16 30 10/14 28 11/11 25 12/9 23 1998/1/6 20 2/3 17 ...", {1997, 9, 1}, 1, 79},
      {"weekly on Tuesday and Thursday for five weeks, until", "19970902T090000",
       "RRULE:FREQ=WEEKLY;UNTIL=19971007T000000Z;WKST=SU;BYDAY=TU,TH", "1997/9/2 4 9 11 16 18 23 25 30 10/2"},
      {"weekly on Tuesday and Thursday for five weeks, counted", "19970902T090000",
       "RRULE:FREQ=WEEKLY;COUNT=10;WKST=SU;BYDAY=TU,TH", "1997/9/2 4 9 11 16 18 23 25 30 10/2"},
      {"every other week on Monday, Wednesday and Friday until December 24, 1997", "19970901T090000",
       "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=19971224T000000Z;WKST=SU;BYDAY=MO,WE,FR",
       "1997/9/1 3 5 15 17 19 29 10/1 3 13 15 17 27 29 31 11/10 12 14 24 26 28 12/8 10 12 22"},
      {"every other week on Tuesday and Thursday, for 8 occurrences", "19970902T090000",
       "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=8;WKST=SU;BYDAY=TU,TH", "1997/9/2 4 16 18 30 10/2 14 16"},
      {"monthly on the first Friday for 10 occurrences", "19970905T090000", "RRULE:FREQ=MONTHLY;COUNT=10;BYDAY=1FR",
       "1997/9/5 10/3 11/7 12/5 1998/1/2 2/6 3/6 4/3 5/1 6/5"},
      {"monthly on the first Friday until December 24, 1997", "19970905T090000",
       "RRULE:FREQ=MONTHLY;UNTIL=19971224T000000Z;BYDAY=1FR", "1997/9/5 10/3 11/7 12/5"},
      {"every other month on the first and last Sunday for 10 occurrences", "19970907T090000",
       "RRULE:FREQ=MONTHLY;INTERVAL=2;COUNT=10;BYDAY=1SU,-1SU", "1997/9/7 28 11/2 30 1998/1/4 25 3/1 29 5/3 31"},
      {"monthly on the second-to-last Monday for 6 months", "19970922T090000", "RRULE:FREQ=MONTHLY;COUNT=6;BYDAY=-2MO",
       "1997/9/22 10/20 11/17 12/22 1998/1/19 2/16"},
      {"monthly on the third-to-last day", "19970928T090000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-3",
       "1997/9/28 10/29 11/28 12/29 1998/1/29 2/26 ...", {1997, 9, 1}, 1, 36},
      {"monthly on the 2nd and 15th for 10 occurrences", "19970902T090000", "RRULE:FREQ=MONTHLY;COUNT=10;BYMONTHDAY=2,15",
       "1997/9/2 15 10/2 15 11/2 15 12/2 15 1998/1/2 15"},
      {"monthly on the first and last day for 10 occurrences", "19970930T090000",
       "RRULE:FREQ=MONTHLY;COUNT=10;BYMONTHDAY=1,-1", "1997/9/30 10/1 31 11/1 30 12/1 31 1998/1/1 31 2/1"},
      {"every 18 months on the 10th to 15th for 10 occurrences", "19970910T090000",
       "RRULE:FREQ=MONTHLY;INTERVAL=18;COUNT=10;BYMONTHDAY=10,11,12,13,14,15",
       "1997/9/10 11 12 13 14 15 1999/3/10 11 12 13"},
      {"every Tuesday, every other month", "19970902T090000", "RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=TU",
       "1997/9/2 9 16 23 30 11/4 11 18 25 1998/1/6 13 20 27 3/3 10 17 24 31 ...", {1997, 9, 1}, 1, 78},
      {"yearly in June and July for 10 occurrences", "19970610T090000", "RRULE:FREQ=YEARLY;COUNT=10;BYMONTH=6,7",
       "1997/6/10 7/10 1998/6/10 7/10 1999/6/10 7/10 2000/6/10 7/10 2001/6/10 7/10", {1997, 6, 1}, 2},
      {"every other year on January, February and March for 10 occurrences", "19970310T090000",
       "RRULE:FREQ=YEARLY;INTERVAL=2;COUNT=10;BYMONTH=1,2,3",
       "1997/3/10 1999/1/10 2/10 3/10 2001/1/10 2/10 3/10 2003/1/10 2/10 3/10", {1997, 3, 1}, 3},
      {"every third year on the 1st, 100th and 200th day for 10 occurrences", "19970101T090000",
       "RRULE:FREQ=YEARLY;INTERVAL=3;COUNT=10;BYYEARDAY=1,100,200",
       "1997/1/1 4/10 7/19 2000/1/1 4/9 7/18 2003/1/1 4/10 7/19 2006/1/1", {1997, 1, 1}, 4},
      {"every 20th Monday of the year", "19970519T090000", "RRULE:FREQ=YEARLY;BYDAY=20MO",
       "1997/5/19 1998/5/18 1999/5/17", {1997, 5, 1}},
      {"Monday of week number 20", "19970512T090000", "RRULE:FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO",
       "1997/5/12 1998/5/11 1999/5/17", {1997, 5, 1}},
      {"every Thursday in March", "19970313T090000", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=TH",
       "1997/3/13 20 27 1998/3/5 12 19 26 1999/3/4 11 18 25", {1997, 3, 1}},
      {"every Thursday, but only during June, July, and August", "19970605T090000",
       "RRULE:FREQ=YEARLY;BYDAY=TH;BYMONTH=6,7,8",
       "1997/6/5 12 19 26 7/3 10 17 24 31 8/7 14 21 28 1998/6/4 11 18 25 7/2 9 16 23 30 8/6 13 20 27 "
       "1999/6/3 10 17 24 7/1 8 15 22 29 8/5 12 19 26",
       {1997, 5, 31}},
      {"every Friday the 13th, the start left out", "19970902T090000",
       "EXDATE;TZID=America/New_York:19970902T090000|RRULE:FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13",
       "1998/2/13 3/13 11/13 1999/8/13 2000/10/13", {1997, 11, 1}},
      {"the first Saturday that follows the first Sunday of the month", "19970913T090000",
       "RRULE:FREQ=MONTHLY;BYDAY=SA;BYMONTHDAY=7,8,9,10,11,12,13",
       "1997/9/13 10/11 11/8 12/13 1998/1/10 2/7 3/7 4/11 5/9 6/13 ...", {1997, 9, 1}, 1, 36},
      {"US presidential election day", "19961105T090000",
       "RRULE:FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8", "1996/11/5 2000/11/7 2004/11/2",
       {1996, 11, 1}, 3},
      {"the third instance of Tuesday, Wednesday or Thursday, for the next 3 months", "19970904T090000",
       "RRULE:FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", "1997/9/4 10/7 11/6"},
      {"the second-to-last weekday of the month", "19970929T090000",
       "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2", "1997/9/29 10/30 11/27 12/30 1998/1/29 2/26 3/30 ...",
       {1997, 9, 1}, 1, 36},
      // The example's own UNTIL, 17:00 UTC, is 13:00 in New York: 15:00 comes after it.
      {"every 3 hours from 9:00 to 17:00 on a day", "19970902T090000",
       "RRULE:FREQ=HOURLY;INTERVAL=3;UNTIL=19970902T170000Z", "1997/9/2 09:00 12:00"},
      {"every 15 minutes for 6 occurrences", "19970902T090000", "RRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=6",
       "1997/9/2 09:00 09:15 09:30 09:45 10:00 10:15"},
      {"every hour and a half for 4 occurrences", "19970902T090000", "RRULE:FREQ=MINUTELY;INTERVAL=90;COUNT=4",
       "1997/9/2 09:00 10:30 12:00 13:30"},
      {"every 20 minutes from 9:00 to 16:40 every day, by the day", "19970902T090000",
       "RRULE:FREQ=DAILY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40",
       "1997/9/2 09:00 09:20 09:40 10:00 10:20 10:40 11:00 11:20 11:40 12:00 12:20 12:40 13:00 13:20 13:40 14:00 "
       "14:20 14:40 15:00 15:20 15:40 16:00 16:20 16:40 9/3 09:00 09:20 ... 2000/9/1 16:20 16:40",
       {1997, 9, 1}, 1, 1096 * 24},
      {"every 20 minutes from 9:00 to 16:40 every day, by the minute", "19970902T090000",
       "RRULE:FREQ=MINUTELY;INTERVAL=20;BYHOUR=9,10,11,12,13,14,15,16",
       "1997/9/2 09:00 09:20 09:40 10:00 10:20 10:40 11:00 11:20 11:40 12:00 12:20 12:40 13:00 13:20 13:40 14:00 "
       "14:20 14:40 15:00 15:20 15:40 16:00 16:20 16:40 9/3 09:00 09:20 ... 2000/9/1 16:20 16:40",
       {1997, 9, 1}, 1, 1096 * 24},
      {"every 20 minutes from 9:00 to 16:40 every day, by the hour", "19970902T090000",
       "RRULE:FREQ=HOURLY;BYHOUR=9,10,11,12,13,14,15,16;BYMINUTE=0,20,40",
       "1997/9/2 09:00 09:20 09:40 10:00 10:20 10:40 11:00 11:20 11:40 12:00 12:20 12:40 13:00 13:20 13:40 14:00 "
       "14:20 14:40 15:00 15:20 15:40 16:00 16:20 16:40 9/3 09:00 09:20 ... 2000/9/1 16:20 16:40",
       {1997, 9, 1}, 1, 1096 * 24},
      {"weeks from Monday", "19970805T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO",
       "1997/8/5 10 19 24", {1997, 8, 1}},
      {"weeks from Sunday", "19970805T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU",
       "1997/8/5 17 19 31", {1997, 8, 1}},
      {"an invalid date is left out, not moved", "20070115T090000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15,30;COUNT=5",
       "2007/1/15 30 2/15 3/15 30", {2007, 1, 1}},

      // The weeks of a rule by the week start on WKST; the first is the start's.
      {"every other Sunday from a Tuesday", "20270803T090000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SU;COUNT=3",
       "2027/8/3 8 22", {2027, 8, 1}},
      // Week 1 holds four days of its year; 2025 has 52 weeks, 2026 53.
      {"Monday of week 1", "20251201T090000", "RRULE:FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO", "2025/12/1 29 2027/1/4 2028/1/3",
       {2025, 12, 1}},
      {"Monday of week 53", "20251201T090000", "RRULE:FREQ=YEARLY;BYWEEKNO=53;BYDAY=MO", "2025/12/1 2026/12/28",
       {2025, 12, 1}},
      {"Sunday of the last week", "20261201T090000", "RRULE:FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU",
       "2026/12/1 2027/1/3 2028/1/2 12/31", {2026, 12, 1}},
      {"Friday the 13th by the year", "20250613T090000", "RRULE:FREQ=YEARLY;BYDAY=FR;BYMONTHDAY=13",
       "2026/2/13 3/13 11/13 2027/8/13 2028/10/13", {2025, 12, 14}},
      {"the second of a day's hours", "20261214T090000", "RRULE:FREQ=DAILY;BYHOUR=9,17;BYSETPOS=2;COUNT=5",
       "2026/12/14 09:00 17:00 15 17:00 16 17:00 17 17:00", {2026, 12, 1}},
      {"the last of an hour's minutes", "20261214T090000",
       "RRULE:FREQ=HOURLY;BYMINUTE=0,15,45;BYSETPOS=-1;UNTIL=20261215T000000",
       "2026/12/14 09:00 09:45 10:45 11:45 12:45 13:45 14:45 15:45 16:45 17:45 18:45 19:45 20:45 21:45 22:45 23:45",
       {2026, 12, 1}},
      {"the second of an hour's minutes", "20261214T090000",
       "RRULE:FREQ=HOURLY;BYMINUTE=0,30;BYSETPOS=2;UNTIL=20261215T000000",
       "2026/12/14 09:00 09:30 10:30 11:30 12:30 13:30 14:30 15:30 16:30 17:30 18:30 19:30 20:30 21:30 22:30 23:30",
       {2026, 12, 1}},
      {"the second of the minutes of every sixth hour", "20261214T090000",
       "RRULE:FREQ=HOURLY;INTERVAL=6;BYMINUTE=10,20;BYSETPOS=2;COUNT=10",
       "2026/12/14 09:00 09:20 15:20 21:20 15 03:20 09:20 15:20 21:20 16 03:20 09:20", {2026, 12, 1}},
      // The first of the ten is the start's own minute, which the start writes.
      {"the second of the seconds of every thirtieth minute", "20261214T090000",
       "RRULE:FREQ=MINUTELY;INTERVAL=30;BYSECOND=0,30;BYSETPOS=2;COUNT=10",
       "2026/12/14 09:00 09:30 10:00 10:30 11:00 11:30 12:00 12:30 13:00", {2026, 12, 1}},
      // Found beside a recurrence library that reads them otherwise: a numbered weekday beside
      // plain ones is either; the first days of 2022 lie in week 52 of 2021; BYSETPOS picks from the
      // whole week of the start, days before the start too.
      {"the second Monday and every Tuesday", "19970902T090000", "RRULE:FREQ=MONTHLY;COUNT=8;BYDAY=2MO,TU",
       "1997/9/2 8 9 16 23 30 10/7 13"},
      {"the days of week 53", "20201201T090000", "RRULE:FREQ=YEARLY;BYWEEKNO=53",
       "2020/12/1 28 29 30 31 2021/1/1 2 3", {2020, 12, 1}},
      {"the first of a week's days from the middle of the week", "20200616T085930",
       "RRULE:FREQ=WEEKLY;INTERVAL=13;BYDAY=MO,SU;BYSETPOS=1,10;COUNT=3", "2020/6/16 9/14 12/14", {2020, 6, 1}},
      // An end that is a date bounds the times of a start with a time inclusively: its whole day.
      {"until a date", "19970902T090000", "RRULE:FREQ=DAILY;UNTIL=19970904", "1997/9/2 3 4"},
      {"29 February on a Tuesday", "20000101T090000", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;BYDAY=TU",
       "2000/1/1 2/29 2028/2/29", {1999, 6, 1}, 11},
      {"29 February every hundred years", "21000101T090000", "RRULE:FREQ=YEARLY;INTERVAL=100;BYMONTH=2;BYMONTHDAY=29",
       "2100/1/1 2400/2/29", {2099, 6, 1}, 101},
      // Seven hours apart from a Monday's 09:00: a Tuesday's 06:00, 13:00 and 20:00 every week.
      {"Tuesdays every seventh hour", "20240101T090000", "RRULE:FREQ=HOURLY;INTERVAL=7;BYDAY=TU",
       "2024/1/1 09:00 2 06:00 13:00 20:00 9 06:00 13:00 20:00 ... 2026/12/29 06:00 13:00 20:00", {2024, 1, 1}, 1,
       1 + 157 * 3},
      // Every 32nd month reaches a May whose 31st is a Sunday first in 2054.
      {"every 32nd month on a Sunday the 31st of May", "20010101T090000",
       "RRULE:FREQ=MONTHLY;INTERVAL=32;BYMONTH=5;BYMONTHDAY=31;BYDAY=SU", "2054/5/31", {2053, 6, 1}},

      // Occurrences within one minute are each in the set on their own: an EXDATE takes out its
      // own second, and the minute keeps its line while another of its occurrences stays; an RDATE
      // in a minute that has its line adds none. By the day, along the grid of a rule without BY
      // parts, and through libical's iterator (a Gregorian RSCALE that moves the days months lack).
      {"an EXDATE on the first second of a minute", "20270101T100000",
       "RRULE:FREQ=DAILY;BYSECOND=0,30;COUNT=4|EXDATE;TZID=America/New_York:20270102T100000", "2027/1/1 2",
       {2026, 12, 1}},
      {"an EXDATE on the start", "20270101T100000",
       "RRULE:FREQ=DAILY;BYSECOND=0,30;COUNT=4|EXDATE;TZID=America/New_York:20270101T100000", "2027/1/1 2",
       {2026, 12, 1}},
      {"every occurrence of a minute excluded", "20270101T100000",
       "RRULE:FREQ=DAILY;BYSECOND=0,30;COUNT=4|EXDATE;TZID=America/New_York:20270102T100000,20270102T100030",
       "2027/1/1", {2026, 12, 1}},
      {"RDATEs in minutes the rule gives", "20270101T100000",
       "RRULE:FREQ=DAILY;BYSECOND=0,30;COUNT=4|RDATE;TZID=America/New_York:20270102T100030,20270102T100045,"
       "20270103T100045",
       "2027/1/1 2 3", {2026, 12, 1}},
      {"EXDATEs along the grid", "20270101T100000",
       "RRULE:FREQ=SECONDLY;INTERVAL=30;COUNT=4|EXDATE;TZID=America/New_York:20270101T100000,20270101T100100",
       "2027/1/1 10:00 10:01", {2026, 12, 1}},
      {"an EXDATE on the start through the iterator", "20270101T100000",
       "RRULE:RSCALE=GREGORIAN;FREQ=DAILY;SKIP=FORWARD;BYSECOND=0,30;COUNT=4|"
       "EXDATE;TZID=America/New_York:20270101T100000",
       "2027/1/1 2", {2026, 12, 1}},
      // A count reckoned period by period through the years before the window: the weekday minutes
      // from 2021-01-04 up to 2026 are 1,303 × 1,440; the half minutes from 2022 are 1,461 × 2,880,
      // and the times at 02:00 and 02:30 of every day from 2022 are 1,461 × 2, but for those of the
      // four hours that the clocks skip in spring, which do not count.
      {"a count of weekday minutes from years back", "20210104T000000",
       "RRULE:FREQ=MINUTELY;BYDAY=MO,TU,WE,TH,FR;COUNT=1876323", "2026/1/1 00:00 00:01 00:02", {2026, 1, 1}},
      {"a count of half minutes from years back", "20220101T000000", "RRULE:FREQ=MINUTELY;BYSECOND=0,30;COUNT=4207206",
       "2026/1/1 00:00 00:01 00:02", {2026, 1, 1}},
      {"a count of two times a day from years back", "20220101T020000",
       "RRULE:FREQ=DAILY;BYMINUTE=0,30;COUNT=2916", "2026/1/1 02:00 02:30", {2026, 1, 1}},
      // 02:30 of 2026-03-08 does not exist in New York: the fourth is on the 11th.
      {"a count past a skipped time just after its start", "20260307T023000", "RRULE:FREQ=DAILY;COUNT=4",
       "2026/3/11", {2026, 3, 11}},
  };
  for (const RRuleRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string props = "UID:r\r\nDTSTART" + std::string(ny) + row.Start + "\r\nSUMMARY:R\r\n";
    for (std::string lines = row.Lines; !lines.empty();) {
      const size_t bar = lines.find('|');
      props += lines.substr(0, bar) + "\r\n";
      lines = bar == std::string::npos ? std::string() : lines.substr(bar + 1);
    }
    const std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n" + props + "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // The windows one after the other, each line of a window that the windows before did not write.
    std::vector<std::string> book;
    std::set<std::string> seen;
    for (int32_t w = 0; w < row.Windows; ++w) {
      std::vector<std::string> lines;
      testing::internal::CaptureStderr();
      ASSERT_TRUE(ImportCalendarLines(text, IncDateEx(row.From, 1 + 3 * w, 0, 0), lines));
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      for (const std::string& line : lines)
        if (seen.count(line) == 0) book.push_back(line);
      seen.insert(lines.begin(), lines.end());
    }
    const std::string start = row.Start;
    bool ends = false;
    std::vector<std::string> last;
    const std::vector<std::string> first = BookLines(row.Expected, start.substr(9, 2) + ":" + start.substr(11, 2), ends, last);
    if (!ends) {
      EXPECT_EQ(book, first);
      continue;
    }
    EXPECT_EQ(book.size(), static_cast<size_t>(row.Total));
    ASSERT_GE(book.size(), first.size() + last.size());
    EXPECT_EQ(std::vector<std::string>(book.begin(), book.begin() + static_cast<ptrdiff_t>(first.size())), first);
    EXPECT_EQ(std::vector<std::string>(book.end() - static_cast<ptrdiff_t>(last.size()), book.end()), last);
  }
}

namespace {

// A plain reading of a rule, day by day, for the check below: its parts as drawn, not as libical
// read them, and every date reckoned by counting.
struct RPlainRule {
  icalrecurrencetype_frequency Freq = ICAL_DAILY_RECURRENCE;
  int32_t Interval = 1;
  std::vector<int32_t> Months, MonthDays, YearDays, WeekNumbers, Hours, Minutes, Seconds, SetPositions;
  std::vector<std::pair<int32_t, int32_t>> Days;  // number (0 for every), weekday (0 Sunday)
  int32_t WeekStart = 1;                          // 0 Sunday
};

bool Leap(int32_t Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }
int32_t DaysInMonth(int32_t Y, int32_t M) { return M == 2 ? 28 + Leap(Y) : M == 4 || M == 6 || M == 9 || M == 11 ? 30 : 31; }
// Days since 1970-01-01, by adding up years and months.
int64_t Serial(int32_t Y, int32_t M, int32_t D) {
  int64_t n = 0;
  for (int32_t y = 1970; y < Y; ++y) n += 365 + Leap(y);
  for (int32_t m = 1; m < M; ++m) n += DaysInMonth(Y, m);
  return n + D - 1;
}
struct RPlainDay {
  int32_t Y, M, D;
  int64_t N;  // Serial
};
RPlainDay PlainDay(int64_t N) {
  RPlainDay d{1970, 1, 1, N};
  for (int64_t left = N;;) {
    if (left >= 365 + Leap(d.Y)) left -= 365 + Leap(d.Y++);
    else if (left >= DaysInMonth(d.Y, d.M)) left -= DaysInMonth(d.Y, d.M++);
    else return d.D = static_cast<int32_t>(left) + 1, d;
  }
}
int32_t Weekday(int64_t N) { return static_cast<int32_t>((N + 4) % 7); }  // 1970-01-01 was a Thursday
bool Named(const std::vector<int32_t>& List, int32_t Number, int32_t Length) {
  return std::find(List.begin(), List.end(), Number) != List.end() ||
         std::find(List.begin(), List.end(), Number - Length - 1) != List.end();
}
// The first day of week 1 of Y: the week-start day from 29 December to 4 January.
int64_t Week1(const RPlainRule& R, int32_t Y) {
  for (int64_t n = Serial(Y, 1, 1) - 3;; ++n)
    if (Weekday(n) == R.WeekStart) return n;
}

bool PlainFits(const RPlainRule& R, const RPlainDay& Day) {
  if (!R.Months.empty() && std::find(R.Months.begin(), R.Months.end(), Day.M) == R.Months.end()) return false;
  if (!R.MonthDays.empty() && !Named(R.MonthDays, Day.D, DaysInMonth(Day.Y, Day.M))) return false;
  const int32_t yearDay = static_cast<int32_t>(Day.N - Serial(Day.Y, 1, 1) + 1);
  if (!R.YearDays.empty() && !Named(R.YearDays, yearDay, 365 + Leap(Day.Y))) return false;
  if (!R.WeekNumbers.empty()) {
    int32_t y = Day.Y;
    if (Day.N >= Week1(R, y + 1)) ++y;
    else if (Day.N < Week1(R, y)) --y;
    if (!Named(R.WeekNumbers, static_cast<int32_t>((Day.N - Week1(R, y)) / 7 + 1),
               static_cast<int32_t>((Week1(R, y + 1) - Week1(R, y)) / 7)))
      return false;
  }
  if (R.Days.empty()) return true;
  const bool inYear = R.Freq == ICAL_YEARLY_RECURRENCE && R.Months.empty();
  const int64_t first = inYear ? Serial(Day.Y, 1, 1) : Serial(Day.Y, Day.M, 1);
  const int64_t end = inYear ? Serial(Day.Y + 1, 1, 1) : first + DaysInMonth(Day.Y, Day.M);
  for (const auto& [number, weekday] : R.Days) {
    if (weekday != Weekday(Day.N)) continue;
    const bool numbered = R.Freq == ICAL_YEARLY_RECURRENCE || R.Freq == ICAL_MONTHLY_RECURRENCE;
    if (number == 0 || !numbered) return true;
    int32_t before = 0;  // the same weekdays before Day in its month or year, or after it
    if (number > 0)
      for (int64_t n = first; n < Day.N; ++n) before += Weekday(n) == weekday;
    else
      for (int64_t n = Day.N + 1; n < end; ++n) before += Weekday(n) == weekday;
    if (before + 1 == std::abs(number)) return true;
  }
  return false;
}

// The wall times [First, End) that a zone skips.
using RPlainGaps = std::vector<std::pair<int64_t, int64_t>>;

bool InGap(const RPlainGaps& Gaps, int64_t T) {
  return std::any_of(Gaps.begin(), Gaps.end(), [&](const auto& G) { return T >= G.first && T < G.second; });
}

// The wall times (seconds from 1970) after Start and not after Until that R gives, each second
// of them, but those in Gaps.
std::vector<int64_t> PlainTimes(RPlainRule R, const RPlainDay& Start, int32_t StartHour, int32_t StartMinute,
                                int32_t StartSecond, int64_t Until, const RPlainGaps& Gaps) {
  const int64_t start = Start.N * 86400 + StartHour * 3600 + StartMinute * 60 + StartSecond;
  const bool dayPart = !R.MonthDays.empty() || !R.YearDays.empty() || !R.WeekNumbers.empty() || !R.Days.empty();
  if (!dayPart && R.Freq == ICAL_YEARLY_RECURRENCE) {
    if (R.Months.empty()) R.Months = {Start.M};
    R.MonthDays = {Start.D};
  } else if (!dayPart && R.Freq == ICAL_MONTHLY_RECURRENCE) {
    R.MonthDays = {Start.D};
  } else if (!dayPart && R.Freq == ICAL_WEEKLY_RECURRENCE) {
    R.Days = {{0, Weekday(Start.N)}};
  }
  const int64_t unit = R.Freq == ICAL_HOURLY_RECURRENCE     ? 3600
                       : R.Freq == ICAL_MINUTELY_RECURRENCE ? 60
                       : R.Freq == ICAL_SECONDLY_RECURRENCE ? 1
                                                            : 0;
  // The hours, minutes and seconds of a day that the rule names, or the start's.
  const auto values = [](const std::vector<int32_t>& List, int32_t High, int32_t Default) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i <= High; ++i)
      if (List.empty() ? Default < 0 || i == Default : std::find(List.begin(), List.end(), i) != List.end())
        v.push_back(i);
    return v;
  };
  const std::vector<int32_t> hours = values(R.Hours, 23, unit > 0 ? -1 : StartHour);
  const std::vector<int32_t> minutes = values(R.Minutes, 59, unit > 0 && unit < 3600 ? -1 : StartMinute);
  const std::vector<int32_t> seconds = values(R.Seconds, 59, unit == 1 ? -1 : StartSecond);
  int64_t lastDay = -1;  // the day looked at last, and whether it fits
  bool lastFits = false;
  const auto dayFits = [&](int64_t Day) {
    if (Day != lastDay) lastFits = PlainFits(R, PlainDay(Day));
    lastDay = Day;
    return lastFits;
  };
  const auto named = [](const std::vector<int32_t>& List, int32_t V) {
    return std::binary_search(List.begin(), List.end(), V);
  };
  std::vector<int64_t> times;
  std::vector<int64_t> set;     // of a period
  std::vector<int64_t> chosen;  // by BYSETPOS
  for (int64_t k = 0;; ++k) {
    // The period's first second and end.
    int64_t from = 0;
    int64_t to = 0;
    if (R.Freq == ICAL_YEARLY_RECURRENCE) {
      const int32_t y = Start.Y + static_cast<int32_t>(k) * R.Interval;
      from = Serial(y, 1, 1) * 86400, to = Serial(y + 1, 1, 1) * 86400;
    } else if (R.Freq == ICAL_MONTHLY_RECURRENCE) {
      const int32_t months = Start.Y * 12 + Start.M - 1 + static_cast<int32_t>(k) * R.Interval;
      from = Serial(months / 12, months % 12 + 1, 1) * 86400;
      to = from + DaysInMonth(months / 12, months % 12 + 1) * 86400;
    } else if (R.Freq == ICAL_WEEKLY_RECURRENCE) {
      from = (Start.N - (Weekday(Start.N) - R.WeekStart + 7) % 7 + 7 * k * R.Interval) * 86400, to = from + 7 * 86400;
    } else if (R.Freq == ICAL_DAILY_RECURRENCE) {
      from = (Start.N + k * R.Interval) * 86400, to = from + 86400;
    } else {
      from = (start / unit + k * R.Interval) * unit, to = from + unit;
    }
    if (from > Until) break;
    set.clear();
    if (unit > 0) {
      // The period's hour (minute, second), and the named minutes and seconds inside it.
      const int64_t day = from / 86400;
      const int32_t h = static_cast<int32_t>(from / 3600 % 24);
      const int32_t m = static_cast<int32_t>(from / 60 % 60);
      const int32_t s = static_cast<int32_t>(from % 60);
      // On to the first period from Wall on, past a day, hour or minute that the rule leaves out.
      const auto skipTo = [&](int64_t Wall) {
        k = (Wall / unit - start / unit + R.Interval - 1) / R.Interval - 1;
      };
      if (!dayFits(day)) {
        skipTo((day + 1) * 86400);
        continue;
      }
      if (unit < 3600 && !named(hours, h)) {
        skipTo(from / 3600 * 3600 + 3600);
        continue;
      }
      if (unit == 1 && !named(minutes, m)) {
        skipTo(from / 60 * 60 + 60);
        continue;
      }
      if (named(hours, h) && (unit == 3600 || named(minutes, m)) && (unit > 1 || named(seconds, s))) {
        if (unit == 1) set.push_back(from);
        else if (unit == 60)
          for (const int32_t inSecond : seconds) set.push_back(from + inSecond);
        else
          for (const int32_t inMinute : minutes)
            for (const int32_t inSecond : seconds) set.push_back(from + inMinute * 60 + inSecond);
      }
    } else {
      for (int64_t day = from / 86400; day * 86400 < to; ++day)
        if (dayFits(day))
          for (const int32_t h : hours)
            for (const int32_t m : minutes)
              for (const int32_t s : seconds) set.push_back(day * 86400 + h * 3600 + m * 60 + s);
    }
    chosen = set;
    if (!R.SetPositions.empty()) {
      chosen.clear();
      for (size_t i = 0; i < set.size(); ++i)
        for (const int32_t p : R.SetPositions)
          if (p == static_cast<int32_t>(i) + 1 || p == static_cast<int32_t>(i) - static_cast<int32_t>(set.size())) {
            chosen.push_back(set[i]);
            break;
          }
    }
    for (const int64_t t : chosen) {
      if (t <= start || InGap(Gaps, t)) continue;
      if (t > Until) return times;
      times.push_back(t);
    }
  }
  return times;
}

}  // namespace

// Random rules of every part, to the second, expanded by the periods' sets and read day by day,
// second by second, from their plain meaning: the two agree on the first time of each minute that
// is not excluded, from a day on which the expansion starts (a count reckoned up to there), with
// times that a zone skips, which count for none.
TEST(RuleExpansion, AgreesWithEverySecondCheckedOneByOne) {
  std::mt19937 random(20261217);
  const auto below = [&](int32_t N) { return static_cast<int32_t>(random() % static_cast<uint32_t>(N)); };
  static const char* const Weekdays[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  static const icalrecurrencetype_frequency Freqs[] = {
      ICAL_YEARLY_RECURRENCE, ICAL_MONTHLY_RECURRENCE,  ICAL_WEEKLY_RECURRENCE,  ICAL_DAILY_RECURRENCE,
      ICAL_HOURLY_RECURRENCE, ICAL_MINUTELY_RECURRENCE, ICAL_SECONDLY_RECURRENCE};
  static const char* const FreqNames[] = {"YEARLY", "MONTHLY", "WEEKLY", "DAILY", "HOURLY", "MINUTELY", "SECONDLY"};
  static const int32_t SpanHours[] = {2200 * 24, 700 * 24, 400 * 24, 120 * 24, 20 * 24, 6 * 24, 36};
  for (int32_t n = 0; n < 700; ++n) {
    RPlainRule r;
    const int32_t f = below(7);
    r.Freq = Freqs[f];
    std::string text = std::string("FREQ=") + FreqNames[f];
    const auto list = [&](const char* Name, std::vector<int32_t>& Values, int32_t Low, int32_t High, bool Negative) {
      for (int32_t i = below(3) + 1; i > 0; --i) {
        int32_t v = Low + below(High - Low + 1);
        if (Negative && below(3) == 0) v = -v;
        if (std::find(Values.begin(), Values.end(), v) == Values.end()) Values.push_back(v);
      }
      text += std::string(";") + Name + "=";
      for (size_t i = 0; i < Values.size(); ++i) text += (i ? "," : "") + std::to_string(Values[i]);
    };
    if (below(2)) text += ";INTERVAL=" + std::to_string(r.Interval = 1 + below(f == 6 && below(2) ? 90 : 5));
    if (below(3) == 0) list("BYMONTH", r.Months, 1, 12, false);
    if (below(3) == 0) list("BYMONTHDAY", r.MonthDays, 1, 31, true);
    if (f == 0 && below(5) == 0) list("BYYEARDAY", r.YearDays, 1, 366, true);
    if (f == 0 && below(4) == 0) list("BYWEEKNO", r.WeekNumbers, 1, 53, true);
    if (below(2)) {
      const bool numbered = f < 2 && below(2);
      text += ";BYDAY=";
      for (int32_t i = below(3) + 1; i > 0; --i) {
        const int32_t weekday = below(7);
        const int32_t number = numbered ? (1 + below(f == 0 ? 53 : 5)) * (below(2) ? 1 : -1) : 0;
        if (std::find(r.Days.begin(), r.Days.end(), std::make_pair(number, weekday)) != r.Days.end()) continue;
        text += std::string(r.Days.empty() ? "" : ",") + (number ? std::to_string(number) : "") + Weekdays[weekday];
        r.Days.push_back({number, weekday});
      }
    }
    if (below(3) == 0) list("BYHOUR", r.Hours, 0, 23, false);
    if (below(4) == 0) list("BYMINUTE", r.Minutes, 0, 59, false);
    if (below(3) == 0) list("BYSECOND", r.Seconds, 0, 59, false);
    if (below(3) == 0) list("BYSETPOS", r.SetPositions, 1, 4, true);
    if (below(3) == 0) text += std::string(";WKST=") + Weekdays[r.WeekStart = below(7)];
    const RPlainDay start = PlainDay(Serial(1999 + below(30), 1 + below(12), 1 + below(28)));
    const int32_t hour = below(24);
    const int32_t minute = below(4) * 15;
    const int32_t second = below(3) == 0 ? below(60) : 0;
    const int64_t until = start.N * 86400 + hour * 3600 + minute * 60 + second + 1 + below(SpanHours[f] * 3600);
    // Hours that a zone skips, on whole minutes, at the start's time of a day or at any; the day
    // the expansion starts on, before the count's last time; and the times left out.
    RPlainGaps gaps;
    const int32_t spanDays = static_cast<int32_t>(until / 86400 - start.N + 1);
    for (int32_t i = below(4); i > 0; --i) {
      const int64_t first =
          (start.N + below(spanDays)) * 86400 + (below(2) ? hour * 3600 + minute * 60 : below(1440) * 60);
      const int64_t end = first + 60 * (1 + below(120));
      // Apart from the others, as a zone's are.
      if (std::none_of(gaps.begin(), gaps.end(), [&](const auto& G) { return first <= G.second && end >= G.first; }))
        gaps.push_back({first, end});
    }
    std::vector<int64_t> all = PlainTimes(r, start, hour, minute, second, until, gaps);
    // A count that ends among them (the start is the first), or after them.
    if (below(2)) {
      const int32_t count = 1 + below(static_cast<int32_t>(all.size()) + 2);
      text += ";COUNT=" + std::to_string(count);
      all.resize(std::min(all.size(), static_cast<size_t>(count - 1)));
    }
    const int64_t lastDay = all.empty() ? start.N : all.back() / 86400;
    const int64_t fromDay = start.N + (below(3) == 0 ? 0 : below(static_cast<int32_t>(lastDay - start.N + 1)));
    const int32_t leftOut = below(3) == 0 ? 1 + below(4) : 0;  // one in so many, or none
    SCOPED_TRACE(text + " from " + std::to_string(start.Y) + "-" + std::to_string(start.M) + "-" + std::to_string(start.D) +
                 " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) +
                 ", stepped from day " + std::to_string(fromDay - start.N) + ", " + std::to_string(gaps.size()) +
                 " gaps, one in " + std::to_string(leftOut) + " left out");

    const icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
    ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE);
    icaltimetype t = icaltime_null_time();
    t.year = start.Y, t.month = start.M, t.day = start.D, t.hour = hour, t.minute = minute, t.second = second;
    const icaltimetype end = icaltime_from_timet_with_zone(static_cast<time_t>(until), 0, nullptr);
    icaltimetype from = icaltime_from_timet_with_zone(static_cast<time_t>(fromDay * 86400), 0, nullptr);
    from.is_date = 1;
    icaltimetype last = end;
    last.is_date = 1;
    std::set<int64_t> excluded;
    for (size_t i = 0; leftOut > 0 && i < all.size(); ++i)
      if (below(leftOut) == 0) excluded.insert(all[i]);
    // Of each minute from the day the expansion starts, the first time not left out.
    std::vector<int64_t> expected;
    std::set<int64_t> minutes;
    for (const int64_t time : all)
      if (time >= fromDay * 86400 && excluded.count(time) == 0 && minutes.insert(time / 60).second)
        expected.push_back(time);
    std::vector<int64_t> got;
    ForEachRuleTime(
        rule, r.Interval, {.Start = t, .Until = end, .From = from, .Last = last},
        [&](const icaltimetype& T) {
          const int64_t time = WallSeconds(T);
          if (InGap(gaps, time)) return rtSkipped;
          if (excluded.count(time) != 0) return rtExcluded;
          if (time >= fromDay * 86400) got.push_back(time);
          return rtTaken;
        },
        [&](int64_t From, int64_t To, const std::function<void(int64_t, int64_t)>& Each) {
          for (const auto& [first, end] : gaps)
            if (end > From && first < To) Each(first, end);
        });
    EXPECT_EQ(got, expected);
    EXPECT_EQ(RuleNeverMatches(rule, r.Interval, t) && !all.empty(), false);
  }
}
