// Importing a downloaded calendar feed of 100,000 events into book lines, a feed of 20 rules that
// repeat every hour without an end, a feed of rules that no day matches, feeds whose own zones
// are looked up far from the window, in thousands of distinct years, or begin in year 1, a feed of
// 120,000 components nested in one another, rules by the minute or second that keep to a rare
// day, and counted rules by the minute or many times a day from years before the window.
//
// The feed comes from the fixed-seed generator; --keep_feed=PATH writes it to PATH as well, so that
// the importer program can be measured on the same file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/system/Cp932.h"
#include "plugins/import/CalendarImports.h"

namespace {

constexpr int EventCount = 100000;
constexpr int HourlyCount = 20;
const RDate ImportDay{2026, 6, 15};

std::string& KeptFeedPath() {
  static std::string path;
  return path;
}

std::string Two(int N) { return (N < 10 ? "0" : "") + Num(N); }

const char* const Header =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velmora bench//JA\r\nCALSCALE:GREGORIAN\r\n"
    "X-WR-CALNAME:Events\r\nX-WR-TIMEZONE:Europe/Berlin\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19810329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19961027T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// The events of a busy public feed: timed events in the feed's zone and in UTC, all-day spans,
// weekly series with an exception and a moved instance, daily series to a last day; each with the
// stamps, texts and links such feeds carry.
std::string Feed() {
  TGenerator g;
  std::string text = Header;
  text.reserve(static_cast<size_t>(EventCount) * 600);
  for (int n = 0; n < EventCount; ++n) {
    const int year = 2024 + g.Below(5);
    const int month = 1 + g.Below(12);
    const int day = 1 + g.Below(20);
    const int hour = 8 + g.Below(12);
    const std::string date = Num(year) + Two(month) + Two(day);
    const std::string uid = "event-" + Num(n) + "@bench.velmora.test";
    text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T090000Z\r\nCREATED:20250101T090000Z\r\n"
            "LAST-MODIFIED:20251201T090000Z\r\nSEQUENCE:0\r\nSTATUS:CONFIRMED\r\nTRANSP:OPAQUE\r\n";
    const int kind = g.Below(10);
    if (kind < 5) {
      text += "DTSTART;TZID=Europe/Berlin:" + date + "T" + Two(hour) + "0000\r\n";
      text += "DTEND;TZID=Europe/Berlin:" + date + "T" + Two(hour + 1 + g.Below(3)) + "3000\r\n";
    } else if (kind < 7) {
      text += "DTSTART;VALUE=DATE:" + date + "\r\nDTEND;VALUE=DATE:" + Num(year) + Two(month) + Two(day + 1 + g.Below(3)) +
              "\r\n";
    } else if (kind == 7) {
      text += "DTSTART:" + date + "T" + Two(hour) + "1500Z\r\nDURATION:PT1H30M\r\n";
    } else if (kind == 8) {
      text += "DTSTART;TZID=Europe/Berlin:" + date + "T190000\r\nDTEND;TZID=Europe/Berlin:" + date + "T203000\r\n";
      text += "RRULE:FREQ=WEEKLY;COUNT=10\r\nEXDATE;TZID=Europe/Berlin:" + date + "T190000\r\n";
    } else {
      text += "DTSTART;VALUE=DATE:" + date + "\r\nRRULE:FREQ=DAILY;INTERVAL=2;UNTIL=" + Num(year) + Two(month) +
              "28T235959Z\r\n";
    }
    text += "SUMMARY:Community meeting " + Num(n) + " – 定例会\r\n";
    text += "DESCRIPTION:Agenda: reports\\, plans and questions.\\nPlease bring your notes\\; "
            "doors open 30 minutes early.\\n詳しくは案内をご覧ください。\r\n";
    text += "LOCATION:Hall " + Num(g.Below(40)) + "\\, Main Street " + Num(g.Below(200)) + "\r\n";
    text += "URL:https://events.example.org/e/" + Num(n) + "\r\nCATEGORIES:Meeting,Public\r\nEND:VEVENT\r\n";
    if (kind == 8) {
      // The second week an hour later.
      const std::string moved = Num(year) + Two(month) + Two(day + 7);
      text += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T090000Z\r\nSEQUENCE:1\r\n";
      text += "RECURRENCE-ID;TZID=Europe/Berlin:" + moved + "T190000\r\n";
      text += "DTSTART;TZID=Europe/Berlin:" + moved + "T200000\r\nDTEND;TZID=Europe/Berlin:" + moved + "T210000\r\n";
      text += "SUMMARY:Community meeting " + Num(n) + " (moved)\r\nEND:VEVENT\r\n";
      ++n;
    }
  }
  text += "END:VCALENDAR\r\n";
  // The literals are code page 932, as the program's are; feeds are UTF-8.
  return Cp932ToUtf8(text);
}

// Rules by the hour from years before the window, with no end.
std::string HourlyFeed() {
  std::string text = Header;
  for (int n = 0; n < HourlyCount; ++n)
    text += "BEGIN:VEVENT\r\nUID:hourly-" + Num(n) + "\r\nDTSTART;TZID=Europe/Berlin:20200101T" + Two(n % 24) +
            "0000\r\nDURATION:PT15M\r\nRRULE:FREQ=HOURLY;INTERVAL=" + Num(1 + n % 3) + "\r\nSUMMARY:Ping " + Num(n) +
            "\r\nEND:VEVENT\r\n";
  return text + "END:VCALENDAR\r\n";
}

// Rules that no day matches (a day their months do not have, a position beyond their set), each
// beside an ordinary weekly event.
std::string NeverMatchingFeed(int Count) {
  static const char* const Rules[] = {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31",
                                      "FREQ=YEARLY;BYMONTH=6;BYMONTHDAY=31", "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6",
                                      "FREQ=WEEKLY;BYDAY=MO,TU;BYSETPOS=-3"};
  std::string text = Header;
  for (int n = 0; n < Count; ++n) {
    text += "BEGIN:VEVENT\r\nUID:never-" + Num(n) + "\r\nDTSTART;TZID=Europe/Berlin:20260105T" + Two(8 + n % 10) +
            "0000\r\nRRULE:" + Rules[n % 5] + "\r\nSUMMARY:Never " + Num(n) + "\r\nEND:VEVENT\r\n";
    text += "BEGIN:VEVENT\r\nUID:weekly-" + Num(n) + "\r\nDTSTART;TZID=Europe/Berlin:20260105T" + Two(8 + n % 10) +
            "0000\r\nRRULE:FREQ=WEEKLY;COUNT=20\r\nSUMMARY:Weekly " + Num(n) + "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

const char* const CalendarStart = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velmora bench//JA\r\n";

// A zone of the file's own named Name, of the usual two yearly rules from 1970.
std::string OwnZone(const std::string& Name) {
  return "BEGIN:VTIMEZONE\r\nTZID:" + Name + "\r\n"
         "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nDTSTART:19700308T020000\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
         "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nDTSTART:19701101T020000\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

// Zones of the file's own (with FromYearOne, each of two monthly rules from year 1), and events in
// them whose moved instance, excluded start or start lies far from the window (with FromYearOne,
// in the window).
std::string FarZonesFeed(int Count, bool FromYearOne) {
  std::string text = CalendarStart;
  for (int n = 0; n < Count; ++n) {
    const std::string zone = "Z" + Num(n);
    if (FromYearOne)
      text += "BEGIN:VTIMEZONE\r\nTZID:" + zone + "\r\n"
              "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:00010101T020000\r\n"
              "RRULE:FREQ=MONTHLY;BYMONTH=1,3,5,7,9,11;BYMONTHDAY=1\r\nEND:DAYLIGHT\r\n"
              "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:00010201T030000\r\n"
              "RRULE:FREQ=MONTHLY;BYMONTH=2,4,6,8,10,12;BYMONTHDAY=1\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
    else
      text += OwnZone(zone);
    const std::string in = ";TZID=" + zone + ":";
    text += "BEGIN:VEVENT\r\nUID:far-" + Num(n) + "\r\nDTSTART" + in + "20270601T200000\r\nRRULE:FREQ=WEEKLY\r\n";
    if (!FromYearOne) text += "EXDATE" + in + (n % 2 ? "99990601T200000" : "38940601T200000") + "\r\n";
    text += "SUMMARY:Far " + Num(n) + "\r\nEND:VEVENT\r\n";
    if (!FromYearOne)
      text += "BEGIN:VEVENT\r\nUID:far-" + Num(n) + "\r\nRECURRENCE-ID" + in + (n % 2 ? "38940601T200000" : "99990601T200000") +
              "\r\nDTSTART" + in + "20270601T210000\r\nSUMMARY:Moved " + Num(n) + "\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:start-" + Num(n) + "\r\nDTSTART" + in + "29990101T090000\r\nSUMMARY:Later " +
              Num(n) + "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// Short series in Zones zones of the file's own, each with an excluded start in a year of its own
// from FirstYear on: Count events in all, the zones in turn.
std::string FarYearsFeed(int Count, int Zones, int FirstYear) {
  std::string text = CalendarStart;
  for (int z = 0; z < Zones; ++z) text += OwnZone("Z" + Num(z));
  for (int n = 0; n < Count; ++n) {
    const std::string in = ";TZID=Z" + Num(n % Zones) + ":";
    const int year = FirstYear + n / Zones;
    const std::string far = std::string(year < 1000 ? "0" : "") + (year < 100 ? "0" : "") + (year < 10 ? "0" : "") + Num(year);
    text += "BEGIN:VEVENT\r\nUID:years-" + Num(n) + "\r\nDTSTART" + in + "20270601T200000\r\n"
            "RRULE:FREQ=WEEKLY;COUNT=2\r\nEXDATE" + in + far + "0601T200000\r\nSUMMARY:Year " + Num(year) +
            "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

// An event in which Count components open one inside the other and never close; with Closed, the
// calendar's END closes them all, else the text ends with them open.
std::string NestedFeed(int Count, bool Closed) {
  std::string text = std::string(CalendarStart) + "BEGIN:VEVENT\r\nUID:nested\r\nDTSTART:20270601T200000Z\r\n"
                     "SUMMARY:Nested\r\n";
  for (int n = 0; n < Count; ++n) text += "BEGIN:X-" + Num(n) + "\r\n";
  return Closed ? text + "END:VCALENDAR\r\n" : text;
}

// A rule by the minute or by the second (Kind 0 or 1) that keeps to a rare day, 29 February on a
// Monday, from 1900, with a count (Counted) or without.
std::string RareDayFeed(int Kind, bool Counted) {
  return std::string(Header) + "BEGIN:VEVENT\r\nUID:rare\r\nDTSTART;TZID=Europe/Berlin:19000101T090000\r\nRRULE:FREQ=" +
         (Kind == 0 ? "MINUTELY" : "SECONDLY") + ";BYMONTH=2;BYMONTHDAY=29;BYDAY=MO;BYSETPOS=1" +
         (Counted ? ";COUNT=100000" : "") + "\r\nSUMMARY:Rare\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// A rule counted from years before the window, which its count lasts into: by the minute on
// weekdays (Kind 0), on the minute and the half minute (1), every ten minutes a day (2).
std::string CountedFeed(int Kind) {
  static const char* const Rules[] = {
      "DTSTART:20210104T000000Z\r\nRRULE:FREQ=MINUTELY;BYDAY=MO,TU,WE,TH,FR;COUNT=3000000",
      "DTSTART:20220101T000000Z\r\nRRULE:FREQ=MINUTELY;BYSECOND=0,30;COUNT=5000000",
      "DTSTART;TZID=Europe/Berlin:19900101T000000\r\nRRULE:FREQ=DAILY;BYHOUR=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,"
      "17,18,19,20,21,22,23;BYMINUTE=0,10,20,30,40,50;COUNT=1950000"};
  return std::string(Header) + "BEGIN:VEVENT\r\nUID:counted\r\n" + Rules[Kind] +
         "\r\nSUMMARY:Counted\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Imports Text once per iteration; with Refused, the feed is one the import must refuse.
void Import(benchmark::State& State, const std::string& Text, bool Refused) {
  setenv("TZ", "Asia/Tokyo", 1);
  tzset();
  std::vector<std::string> lines;
  for (auto _ : State) {
    if (ImportCalendarLines(Text, ImportDay, lines) == Refused)
      State.SkipWithError(Refused ? "the feed was read" : "the feed was not read");
  }
  State.counters["lines"] = static_cast<double>(lines.size());
  State.counters["feed_MB"] = static_cast<double>(Text.size()) / 1e6;
}

void Import(benchmark::State& State, const std::string& Text) {
  Import(State, Text, false);
}

void ImportFeed(benchmark::State& State) {
  const std::string text = Feed();
  if (!KeptFeedPath().empty()) std::ofstream(KeptFeedPath(), std::ios::binary) << text;
  Import(State, text);
  State.SetItemsProcessed(State.iterations() * EventCount);
}

void ImportHourlyRules(benchmark::State& State) { Import(State, HourlyFeed()); }

void ImportNeverMatchingRules(benchmark::State& State) { Import(State, NeverMatchingFeed(static_cast<int>(State.range(0)))); }

void ImportFarZoneTimes(benchmark::State& State) { Import(State, FarZonesFeed(static_cast<int>(State.range(0)), false)); }

void ImportZonesFromYearOne(benchmark::State& State) { Import(State, FarZonesFeed(static_cast<int>(State.range(0)), true)); }

// 2,000 events with excluded starts in 2,000 far years, in one zone.
void ImportDistinctFarYears(benchmark::State& State) { Import(State, FarYearsFeed(2000, 1, 3001)); }

// An excluded start in each year from 1 to 9999, in each of three zones.
void ImportEveryYearInThreeZones(benchmark::State& State) { Import(State, FarYearsFeed(3 * 9999, 3, 1)); }

// 120,000 components opened one inside the other: closed by the calendar's END (1), or never (0).
void ImportNestedComponents(benchmark::State& State) {
  const bool closed = State.range(0) != 0;
  Import(State, NestedFeed(120000, closed), !closed);
}

void ImportRareDayRules(benchmark::State& State) {
  Import(State, RareDayFeed(static_cast<int>(State.range(0)), State.range(1) != 0));
}

void ImportCountedRules(benchmark::State& State) { Import(State, CountedFeed(static_cast<int>(State.range(0)))); }

}  // namespace

BENCHMARK(ImportFeed)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportHourlyRules)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportNeverMatchingRules)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportFarZoneTimes)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportZonesFromYearOne)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportDistinctFarYears)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportEveryYearInThreeZones)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportNestedComponents)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportRareDayRules)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"secondly", "counted"})->Unit(benchmark::kMillisecond);
BENCHMARK(ImportCountedRules)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return RunBenchmarksKeeping(argc, argv, "--keep_feed=", KeptFeedPath()); }
