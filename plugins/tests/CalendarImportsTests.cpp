#include <gtest/gtest.h>

#include "plugins/import/CalendarImports.h"
#include <chrono>
#include <random>

#include "plugins/import/RuleExpansion.h"
#include "plugins/import/ZoneTimes.h"
#include "plugins/tests/PluginTestSupport.h"

using namespace plugintest;

namespace {

struct CalendarImportTest : testing::Test {
  TEnvVar Zone{"TZ", "Asia/Tokyo"};
  TFixedClock Clock{TDateTime{2026, 6, 15, 12, 0, 0, 0}};

  static std::vector<RReadItem> Import(const std::string& Body) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ImportCalendarLines("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + Body + "END:VCALENDAR\r\n",
                                    MakeDate(2026, 6, 15), lines));
    return ReadItems(lines);
  }
};

}  // namespace

TEST_F(CalendarImportTest, EveryKindOfEventReadsBackThroughTheBookReader) {
  std::vector<std::string> lines;
  ASSERT_TRUE(ImportCalendarLines(FixtureCalendar(2026), MakeDate(2026, 6, 15), lines));
  EXPECT_EQ(ReadItems(lines), FixtureItems(2026));
}

TEST_F(CalendarImportTest, RepeatsAreExpandedFromAYearBeforeToTwoYearsAfterTheImportDay) {
  const std::string yearly =
      "BEGIN:VEVENT\r\nUID:a\r\nDTSTART;VALUE=DATE:20000615\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Y\r\nEND:VEVENT\r\n";
  const std::string once = "BEGIN:VEVENT\r\nUID:b\r\nDTSTART;VALUE=DATE:19990101\r\nSUMMARY:O\r\nEND:VEVENT\r\n";
  const std::string daily =
      "BEGIN:VEVENT\r\nUID:c\r\nDTSTART:19700101T235900Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=1440\r\n"
      "EXDATE:20250615T235900Z\r\nSUMMARY:D\r\nEND:VEVENT\r\n";
  const std::vector<RReadItem> items = Import(yearly + once);
  EXPECT_EQ(items, (std::vector<RReadItem>{{"1999/1/1", "", "O", ""},
                                           {"2025/6/15", "", "Y", ""},
                                           {"2026/6/15", "", "Y", ""},
                                           {"2027/6/15", "", "Y", ""},
                                           {"2028/6/15", "", "Y", ""}}));
  // A rule by the minute from 1970 reaches the window without stepping through every minute; the
  // window is counted in local days (08:59 in Tokyo), and an excluded start is left out.
  const std::vector<RReadItem> minutely = Import(daily);
  ASSERT_FALSE(minutely.empty());
  EXPECT_EQ(minutely.front(), (RReadItem{"2025/6/15", "08:59", "D", ""}));
  EXPECT_EQ(minutely[1].Dates, "2025/6/17");
  EXPECT_EQ(minutely.back().Dates, "2028/6/15");
}

TEST_F(CalendarImportTest, CancelledSeriesAndOccurrencesAreLeftOut) {
  const std::string body =
      "BEGIN:VEVENT\r\nUID:s\r\nDTSTART:20260701T100000\r\nDTEND:20260701T110000\r\nRRULE:FREQ=DAILY;COUNT=3\r\n"
      "SUMMARY:S\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID:20260702T100000\r\nSTATUS:CANCELLED\r\nDTSTART:20260702T100000\r\n"
      "SUMMARY:S\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:t\r\nSTATUS:CANCELLED\r\nDTSTART:20260701T100000\r\nSUMMARY:T\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nUID:u\r\nSUMMARY:no start\r\nEND:VEVENT\r\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(Import(body), (std::vector<RReadItem>{{"2026/7/1", "10:00~11:00", "S", ""},
                                                  {"2026/7/3", "10:00~11:00", "S", ""}}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VelmoraImport: event \"u\" left out: no start\nVelmoraImport: 1 event left out\n");
}

TEST_F(CalendarImportTest, OnlyICalendarTextIsImported) {
  std::vector<std::string> lines{"old"};
  for (const char* text : {"", "<html><body>Not Found</body></html>", "BEGIN:VCARD\r\nEND:VCARD\r\n"}) {
    EXPECT_FALSE(ImportCalendarLines(text, MakeDate(2026, 6, 15), lines)) << text;
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_TRUE(ImportCalendarLines("\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", MakeDate(2026, 6, 15), lines));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(ImportCalendarLines("begin:vcalendar\r\nend:vcalendar\r\n", MakeDate(2026, 6, 15), lines));
  EXPECT_FALSE(ImportCalendarLines("BEGIN:VCALENDARS\r\nEND:VCALENDARS\r\n", MakeDate(2026, 6, 15), lines));
}

namespace {

std::string Calendar(const std::string& Body) { return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + Body + "END:VCALENDAR\r\n"; }

std::string Event(const std::string& Props) { return "BEGIN:VEVENT\r\n" + Props + "END:VEVENT\r\n"; }

// A zone of one fixed offset.
std::string FixedZone(const std::string& Id, const std::string& Offset) {
  return "BEGIN:VTIMEZONE\r\nTZID:" + Id + "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:" + Offset +
         "\r\nTZOFFSETTO:" + Offset + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

struct RFeedCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Lines;
  std::string Errors = "";  // what the import says on the error output
};

}  // namespace

// Feeds of many generators, in Tokyo, imported on 2026-06-15 (window 2025-06-15 to 2028-06-15).
TEST_F(CalendarImportTest, FeedsOfEveryGeneratorLandInTheirPlace) {
  const RFeedCase cases[] = {
      {"a start named twice and a date excluding its whole day",
       Calendar(Event("UID:a\r\nDTSTART:20260701T100000Z\r\nRRULE:FREQ=DAILY;COUNT=3\r\nRDATE:20260702T100000Z\r\n"
                      "RDATE:20260710T100000Z\r\nEXDATE;VALUE=DATE:20260703\r\nSUMMARY:A\r\n")),
       {"2026/7/1 19:00 \"A\"", "2026/7/2 19:00 \"A\"", "2026/7/10 19:00 \"A\""}},
      {"rules of other calendars: the Hebrew year, a day the Gregorian month lacks moved back",
       Calendar(Event("UID:h\r\nDTSTART:20260701T100000Z\r\nRRULE:RSCALE=HEBREW;FREQ=YEARLY\r\nSUMMARY:H\r\n") +
                Event("UID:s\r\nDTSTART:20240229T000000Z\r\n"
                      "RRULE:RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD\r\nSUMMARY:S\r\n")),
       {"2026/2/28 09:00 \"S\"", "2026/7/1 19:00 \"H\"", "2027/2/28 09:00 \"S\"", "2027/7/21 19:00 \"H\"",
        "2028/2/29 09:00 \"S\""}},
      {"start and end in different zones",
       Calendar(Event("UID:a\r\nDTSTART;TZID=Asia/Tokyo:20260115T100000\r\n"
                      "DTEND;TZID=America/Los_Angeles:20260115T080000\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART;TZID=Asia/Tokyo:20260116T100000\r\nDTEND:20260116T020000Z\r\nSUMMARY:B\r\n") +
                Event("UID:c\r\nDTSTART;TZID=America/New_York:20260117T080000\r\n"
                      "DTEND;TZID=America/Los_Angeles:20260117T080000\r\nSUMMARY:C\r\n")),
       {"2026/1/15~2026/1/16 10:00~01:00 \"A\"", "2026/1/16 10:00~11:00 \"B\"",
        "2026/1/17~2026/1/18 22:00~01:00 \"C\""}},
      {"zone names with blanks, prefixes, Windows names and unknown names",
       Calendar(FixedZone("1", "+0100") +
                Event("UID:a\r\nDTSTART;TZID= 1:20260115T100000\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART;TZID=/mozilla.org/20050126_1/America/New_York:20260116T080000\r\nSUMMARY:B\r\n") +
                Event("UID:c\r\nDTSTART;TZID=/freeassociation.sourceforge.net/Tzfile/Europe/London:20260117T090000\r\n"
                      "SUMMARY:C\r\n") +
                Event("UID:d\r\nDTSTART;TZID=W. Europe Standard Time:20260118T100000\r\nSUMMARY:D\r\n") +
                Event("UID:e\r\nDTSTART;TZID=\"(UTC+10:00) Canberra, Melbourne, Sydney\":20260119T100000\r\n"
                      "SUMMARY:E\r\n") +
                Event("UID:f\r\nDTSTART;TZID=\"(UTC-05:00) Eastern Time (US & Canada)\":20260120T080000\r\nSUMMARY:F\r\n") +
                Event("UID:g\r\nDTSTART;TZID=Mars/Olympus:20260121T100000\r\nSUMMARY:G\r\n") +
                Event("UID:h\r\nDTSTART;TZID=Mars/Olympus:20260122T100000\r\nSUMMARY:H\r\n")),
       {"2026/1/15 18:00 \"A\"", "2026/1/16 22:00 \"B\"", "2026/1/17 18:00 \"C\"", "2026/1/18 18:00 \"D\"",
        "2026/1/19 08:00 \"E\"", "2026/1/20 22:00 \"F\"", "2026/1/21 10:00 \"G\"", "2026/1/22 10:00 \"H\""},
       "VelmoraImport: unknown time zone \"Mars/Olympus\", read as local time\n"},
      {"rules by the hour and the minute whose BY parts the start does not fit",
       Calendar(Event("UID:a\r\nDTSTART:20270203T100000Z\r\nRRULE:FREQ=MINUTELY;BYMINUTE=5;COUNT=3\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART:20270204T010000Z\r\nRRULE:FREQ=HOURLY;BYHOUR=5,7;UNTIL=20270205T060000Z\r\n"
                      "SUMMARY:B\r\n") +
                Event("UID:c\r\nDTSTART:20270205T100000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=2;BYMINUTE=4,5,6;COUNT=3\r\n"
                      "SUMMARY:C\r\n") +
                Event("UID:d\r\nDTSTART:20270131T230000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=25;BYDAY=MO,SU;BYMONTHDAY=-1,1,2;"
                      "COUNT=3\r\nSUMMARY:D\r\n")),
       {"2027/2/1 08:00 \"D\"", "2027/2/3 19:00 \"A\"", "2027/2/3 19:05 \"A\"", "2027/2/3 20:05 \"A\"",
        "2027/2/4 10:00 \"B\"", "2027/2/4 14:00 \"B\"", "2027/2/4 16:00 \"B\"", "2027/2/5 14:00 \"B\"",
        "2027/2/5 19:00 \"C\"", "2027/2/5 19:04 \"C\"", "2027/2/5 19:06 \"C\"", "2027/2/28 10:00 \"D\"",
        "2027/3/1 11:00 \"D\""}},
      {"blank lines and spaces before the calendar",
       "\r\n \r\n  " + Calendar(Event("UID:a\r\nDTSTART;VALUE=DATE:20260701\r\nSUMMARY:A\r\n")),
       {"2026/7/1 \"A\""}},
      {"an hourly rule whose step does not divide a day",
       Calendar(Event("UID:a\r\nDTSTART:20250101T000000\r\nRRULE:FREQ=HOURLY;INTERVAL=7;UNTIL=20250616T120000\r\n"
                      "SUMMARY:A\r\n")),
       {"2025/6/15 02:00 \"A\"", "2025/6/15 09:00 \"A\"", "2025/6/15 16:00 \"A\"", "2025/6/15 23:00 \"A\"",
        "2025/6/16 06:00 \"A\""}},
      {"spans to the last date a book holds",
       Calendar(Event("UID:a\r\nDTSTART;VALUE=DATE:20270101\r\nDTEND;VALUE=DATE:99991231\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART:20270102T000000Z\r\nDTEND:99991231T235900Z\r\nSUMMARY:B\r\n") +
                Event("UID:c\r\nDTSTART:20270103T000000Z\r\nDTEND:21000101T000000Z\r\nSUMMARY:C\r\n")),
       {"2027/1/1~9999/12/30 \"A\"", "2027/1/2~9999/12/31 09:00~23:59 \"B\"", "2027/1/3~2100/1/1 09:00~09:00 \"C\""}},
      {"moved instances keep to the window of their series",
       Calendar(Event("UID:a\r\nDTSTART;VALUE=DATE:20200701\r\nRRULE:FREQ=YEARLY;COUNT=10\r\nSUMMARY:A\r\n") +
                Event("UID:a\r\nRECURRENCE-ID;VALUE=DATE:20210701\r\nDTSTART;VALUE=DATE:20210702\r\nSUMMARY:old\r\n") +
                Event("UID:a\r\nRECURRENCE-ID;VALUE=DATE:20260701\r\nDTSTART;VALUE=DATE:20260702\r\nSUMMARY:B\r\n")),
       {"2025/7/1 \"A\"", "2026/7/2 \"B\"", "2027/7/1 \"A\""}},
      {"a higher sequence replaces the older version",
       Calendar(Event("UID:a\r\nSEQUENCE:0\r\nDTSTART;VALUE=DATE:20260701\r\nSUMMARY:old A\r\n") +
                Event("UID:a\r\nSEQUENCE:2\r\nDTSTART;VALUE=DATE:20260703\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nSEQUENCE:1\r\nDTSTART;VALUE=DATE:20260705\r\nSUMMARY:B\r\n") +
                Event("UID:b\r\nDTSTART;VALUE=DATE:20260704\r\nSUMMARY:old B\r\n")),
       {"2026/7/3 \"A\"", "2026/7/5 \"B\""}},
      {"a zone whose first observance comes after the event",
       Calendar("BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                "BEGIN:STANDARD\r\nDTSTART:20261025T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                "BEGIN:DAYLIGHT\r\nDTSTART:20270328T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                "END:VTIMEZONE\r\n" +
                Event("UID:a\r\nDTSTART;TZID=Europe/Berlin:20260115T100000\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART;TZID=Europe/Berlin:20260701T100000\r\nSUMMARY:B\r\n") +
                Event("UID:c\r\nDTSTART;TZID=Europe/Berlin:20261201T100000\r\nSUMMARY:C\r\n")),
       {"2026/1/15 18:00 \"A\"", "2026/7/1 17:00 \"B\"", "2026/12/1 18:00 \"C\""}},
      {"each event read apart from its alarms, the other components and the other calendars of the file",
       Calendar(Event("UID:lo\r\n ng\r\nDTSTART;VALUE=DATE:20260701\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:A\r\n"
                      "BEGIN:VALARM\r\nUID:alarm\r\nSEQUENCE:9\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n") +
                "BEGIN:VTODO\r\nUID:long\r\nSEQUENCE:5\r\nDTSTART;VALUE=DATE:20260702\r\nSUMMARY:todo\r\nEND:VTODO\r\n" +
                Event("UID:long\r\nRECURRENCE-ID;VALUE=DATE:20260708\r\nDTSTART;VALUE=DATE:20260709\r\nSUMMARY:B\r\n")) +
           Calendar(Event("UID:long\r\nDTSTART;VALUE=DATE:20260710\r\nSUMMARY:C\r\n")),
       {"2026/7/1 \"A\"", "2026/7/9 \"B\"", "2026/7/10 \"C\""}},
      {"component and property names in any case",
       "begin:vcalendar\r\nversion:2.0\r\nbegin:vtimezone\r\ntzid:Z\r\nbegin:standard\r\ndtstart:19700101T000000\r\n"
       "tzoffsetfrom:+0100\r\ntzoffsetto:+0100\r\nend:standard\r\nEnd:VTimezone\r\n"
       "begin:vevent\r\nuid:a\r\ndtstart;tzid=Z:20260701T100000\r\nsummary:A\r\nBEGIN:VALARM\r\n"
       "trigger:-PT15M\r\nend:valarm\r\nEND:vevent\r\n"
       "Begin:VEvent\r\nUid:b\r\nDtStart;Value=Date:20260702\r\nRRule:Freq=Daily;Count=2\r\nSummary:B\r\n"
       "end:VEVENT\r\nend:vcalendar\r\n",
       {"2026/7/1 18:00 \"A\"", "2026/7/2 \"B\"", "2026/7/3 \"B\""}},
      {"components of one name at several levels of an event",
       Calendar(Event("UID:a\r\nDTSTART;VALUE=DATE:20260701\r\nBEGIN:X-A\r\nBEGIN:X-B\r\nBEGIN:X-A\r\nEND:X-B\r\n"
                      "END:X-A\r\nSUMMARY:A\r\n") +
                Event("UID:b\r\nDTSTART;VALUE=DATE:20260702\r\nSUMMARY:B\r\n")),
       {"2026/7/1 \"A\"", "2026/7/2 \"B\""},
       "VelmoraImport: \"END:X-B\" without its BEGIN left out (in event \"a\")\n"},
  };
  for (const RFeedCase& c : cases) {
    std::vector<std::string> lines;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ImportCalendarLines(c.Text, MakeDate(2026, 6, 15), lines)) << c.Name;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Errors) << c.Name;
    EXPECT_EQ(lines, c.Lines) << c.Name;
  }
}

// Rules by the hour that never end, or end only after a huge count, write one line for every hour
// of the window's 1,097 days; a rule without an end reaches the window from decades before it.
TEST_F(CalendarImportTest, HourlyRulesWithoutAnEndFillTheWindowOnce) {
  const struct {
    const char* Start;
    const char* Rule;
  } cases[] = {{"20250101T000000", "FREQ=HOURLY"},
               {"20250101T000000", "FREQ=HOURLY;COUNT=100000000"},
               {"19900101T000000", "FREQ=HOURLY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + " " + c.Rule);
    std::vector<std::string> lines;
    ASSERT_TRUE(ImportCalendarLines(Calendar(Event("UID:h\r\nDTSTART;TZID=Asia/Tokyo:" + std::string(c.Start) +
                                                   "\r\nRRULE:" + c.Rule + "\r\nSUMMARY:H\r\n")),
                                    MakeDate(2026, 6, 15), lines));
    ASSERT_EQ(lines.size(), 1097u * 24);
    EXPECT_EQ(lines.front(), "2025/6/15 00:00 \"H\"");
    EXPECT_EQ(lines.back(), "2028/6/15 23:00 \"H\"");
  }
}

// A counted rule by the hour in New York reaches the window (from 2025-06-15 in Tokyo, 2025-06-14
// 11:00 in New York) through the wall times of its zone: 6168 of them from its start to
// 2025-06-15 00:00 EDT, of which 2025-03-09 02:00 does not exist and 2024-11-03 01:00 comes once;
// so its 6170th and last is 2025-06-15 02:00 EDT, 15:00 in Tokyo.
TEST_F(CalendarImportTest, ACountedRuleByTheHourCountsTheWallTimesOfItsZone) {
  std::vector<std::string> lines;
  ASSERT_TRUE(ImportCalendarLines(Calendar(Event("UID:h\r\nDTSTART;TZID=America/New_York:20241001T000000\r\n"
                                                 "RRULE:FREQ=HOURLY;COUNT=6170\r\nSUMMARY:H\r\n")),
                                  MakeDate(2026, 6, 15), lines));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.front(), "2025/6/15 00:00 \"H\"");
  EXPECT_EQ(lines.back(), "2025/6/15 15:00 \"H\"");
}

// The feeds of the fixture files, each written by the importer's own work on 2026-06-15 (Tokyo)
// into a book of the data folder: every well-formed line read whatever its line ends and folds, a
// control byte dropped from its text and an event without a start said, DTSTART the first of a
// COUNT, Windows zone names (by their table of display names, with their daylight time), each
// minute once, the newest version of a series deciding its moved instances; the times of rules in
// zones whose clocks go forward or back, reckoned in the zones' wall time (RFC 5545 3.3.5,
// 3.3.10); intervals beyond 32767; BEGIN and END matched by name; a zone rule by the minute; an
// event of endless lines cut off; lines without a colon and text that is not UTF-8 said; a text
// cut off refused; rules that never match said; zones looked up far from their start; the exact
// hours of a DURATION (RFC 5545 3.3.6).
TEST_F(CalendarImportTest, FixtureFeedsWriteTheseBooks) {
  const struct {
    const char* File;
    std::vector<std::string> Lines;  // after the header; with Total, the first and the last of them
    std::string Errors = "";
    int32_t Total = 0;
    TImportResult Result = irWritten;
  } cases[] = {
      {"cr-only.ics", {"2027/1/5 \"one\"", "2027/1/6 18:00 \"two\""}},
      {"folds.ics",
       {"2027/1/5 \"text\"", "2027/1/6 18:00 \"折り返しの途中\"", "2027/1/10 \"second calendar\"",
        "2027/1/11 \"second calendar\""}},
      {"controls.ics",
       {"2027/1/5 \"first\"", "2027/1/6 \"middle|bell and escape[31m\"", "2027/1/7 \"third\""},
       "VelmoraImport: event \"too-early\" left out: a date a book cannot hold\n"
       "VelmoraImport: event \"no-start\" left out: no start\nVelmoraImport: 2 events left out\n"},
      {"count.ics",
       {"2026/12/7 \"off the rule\"", "2026/12/9 \"off the rule\"", "2026/12/16 \"off the rule\"",
        "2026/12/23 \"off the rule\"", "2026/12/30 \"off the rule\"", "2027/1/6 \"off the rule\"",
        "2027/2/3 10:00 \"on the rule\"", "2027/2/10 10:00 \"on the rule\"", "2027/3/1 \"monthly\"",
        "2027/3/15 \"monthly\""}},
      {"zones.ics",
       {"2027/1/15 17:00 \"offset\"", "2027/1/16 17:00 \"cities\"", "2027/1/17 12:30 \"display name\"",
        "2027/1/18 21:30 \"offset of a display name\"", "2027/1/19 18:00 \"UTC\"", "2027/1/20 09:00 \"Windows ID\"",
        "2027/1/21 09:00 \"unknown\"", "2027/1/22 09:00 \"unknown again\"", "2027/7/16 16:00 \"cities in summer\""},
       "VelmoraImport: unknown time zone \"(GMT +01:00)\", read as UTC+01:00 all year\n"
       "VelmoraImport: unknown time zone \"(UTC-03:30) Somewhere\", read as UTC-03:30 all year\n"
       "VelmoraImport: unknown time zone \"Atlantis Standard Time\", read as local time\n"},
      {"moved.ics",
       {"2027/1/4 \"weekly\"", "2027/1/19 \"moved in the newest version\"", "2027/1/26 \"moved and not excluded\""}},
      {"minutes.ics",
       {"2027/2/1 19:00 \"every second\"", "2027/2/1 19:01 \"every second\"", "2027/2/1 19:02 \"every second\"",
        "2027/2/2 19:00 \"three a minute\"", "2027/2/2 19:01 \"three a minute\"", "2027/2/2 19:02 \"three a minute\"",
        "2027/2/3 19:00 \"by minute of the hour\"", "2027/2/3 19:01 \"by minute of the hour\"",
        "2027/2/3 19:02 \"by minute of the hour\"", "2027/2/4 19:00 \"off the grid\""},
       "VelmoraImport: event \"v\": rule FREQ=SECONDLY;INTERVAL=2;BYSECOND=1 left out, as it never matches\n"},
      // New York goes from 02:00 EST to 03:00 EDT on 2027-03-14, Berlin from 02:00 CET to 03:00
      // CEST on 2027-03-28: 02:30 does not exist there that day, and does not count.
      {"spring-forward.ics",
       {"2027/2/14 16:30 \"monthly at 02:30\"", "2027/3/13 16:30 \"daily at 02:30\"", "2027/3/14 15:00 \"hourly\"",
        "2027/3/14 15:30 \"by the hour\"", "2027/3/14 16:00 \"hourly\"", "2027/3/14 16:30 \"by the hour\"",
        "2027/3/14 16:30 \"start in the gap\"", "2027/3/14 17:00 \"hourly\"", "2027/3/15 14:30 \"by the hour\"",
        "2027/3/15 15:30 \"daily at 02:30\"", "2027/3/15 15:30 \"start in the gap\"",
        "2027/3/16 15:30 \"daily at 02:30\"", "2027/3/21 10:30 \"weekly at 02:30\"",
        "2027/4/4 09:30 \"weekly at 02:30\"", "2027/4/11 09:30 \"weekly at 02:30\"",
        "2027/4/14 15:30 \"monthly at 02:30\"", "2027/5/14 15:30 \"monthly at 02:30\""}},
      // New York goes from 02:00 EDT back to 01:00 EST on 2027-11-07, Berlin from 03:00 CEST back
      // to 02:00 CET on 2027-10-31: a time of that hour is its first, in daylight time.
      {"fall-back.ics",
       {"2027/10/30 09:30 \"daily at 02:30\"", "2027/10/31 09:30 \"daily at 02:30\"",
        "2027/11/1 10:30 \"daily at 02:30\"", "2027/11/7 14:30 \"01:30 twice\""}},
      // In daylight time: Newfoundland -02:30, Alaska -08:00, Lord Howe +11:00, Chatham +13:45;
      // the file's own zone of a display name is -05:00 all year.
      // Nuku'alofa keeps to +13:00 and Kiritimati to +14:00 all year; a display name in capitals is
      // the same name.
      {"windows-names.ics",
       {"2027/1/7 04:00 \"Kiritimati\"", "2027/1/7 04:15 \"Chatham\"", "2027/1/7 05:00 \"Nuku'alofa\"",
        "2027/1/7 07:00 \"Lord Howe\"", "2027/7/7 20:30 \"Newfoundland\"", "2027/7/7 20:30 \"Newfoundland in capitals\"",
        "2027/7/7 23:00 \"the file's own zone\"", "2027/7/8 02:00 \"Alaska\""}},
      // 40000 minutes are 27 days 18:40, 36000 minutes 25 days; the next of every 65537 days lies
      // 179 years on, of every 32767 days 89; an INTERVAL of 0 is none.
      {"intervals.ics",
       {"2027/1/10 \"every 65537 days\"", "2027/1/11 09:00 \"every 86400 seconds\"",
        "2027/1/12 09:00 \"every 86400 seconds\"", "2027/1/13 09:00 \"every 86400 seconds\"",
        "2027/1/15 \"no interval\"", "2027/1/16 \"every 32767 days\"", "2027/2/1 09:00 \"every 40000 minutes\"", "2027/3/1 03:40 \"every 40000 minutes\"",
        "2027/3/1 09:00 \"every 36000 minutes\"", "2027/3/26 09:00 \"every 36000 minutes\"",
        "2027/3/28 22:20 \"every 40000 minutes\""},
       "VelmoraImport: event \"zero\": a rule that cannot be read left out: \"RRULE:FREQ=DAILY;INTERVAL=0;COUNT=2\"\n"},
      // A BEGIN of an event while one is open closes that one.
      {"stray-end.ics",
       {"2027/1/5 \"stray END\"", "2027/1/6 \"alarm not closed\"", "2027/1/7 \"after them\"", "2027/1/8 \"END missing\"",
        "2027/1/9 \"after the missing END\""},
       "VelmoraImport: \"END:VALARM\" without its BEGIN left out (in event \"a\")\n"},
      // Without its daylight rule the zone keeps to -05:00 after 1970.
      {"zone-rules.ics",
       {"2027/7/7 23:00 \"in a zone of a minutely rule\""},
       "VelmoraImport: time zone \"Eastern\": rule FREQ=MINUTELY;BYDAY=2SU;BYMONTH=3 left out, as no zone changes "
       "its offset that often\n"},
      // 100,000 minutes from 2027-01-01 09:00 are 69 days 10:40.
      {"endless.ics",
       {"2027/1/1 09:00 \"every second\"", "2027/3/11 19:39 \"every second\""},
       "VelmoraImport: repeating event \"s\" cut off after 100000 lines at 2027/3/11 19:40\n",
       MaxEventLines,
       irWrittenCut},
      {"damaged-lines.ics",
       {"2027/1/20 \"caf?\""},
       "VelmoraImport: event \"a\": a line without a colon left out: \"LOCATION Hall 3\"\n"
       "VelmoraImport: event \"a\": text that is not UTF-8, read with \"?\"\n"},
      // A transfer cut off inside an event, or after one, leaves the book of the row before as it was.
      {"cut-in-event.ics",
       {},
       "VelmoraImport: the text ends inside event \"m2\", before END:VCALENDAR: cut off, nothing read\n",
       0,
       irCutOff},
      {"cut-before-end.ics", {}, "VelmoraImport: the text ends before END:VCALENDAR: cut off, nothing read\n", 0, irCutOff},
      // A day that no month of a rule has, a sixth Monday of a month, a Monday of a rule whose steps
      // of a week fall on Tuesdays, a first Monday on a 15th, 29 February in years 32768 apart from
      // one that is no leap year: each event its start alone, each rule named as written; a fifth
      // Monday and 29 February come.
      {"never-matching.ics",
       {"2027/1/1 \"fifth Monday\"", "2027/1/5 09:00 \"30 February\"", "2027/1/6 \"31 April\"", "2027/1/7 \"sixth Monday\"",
        "2027/1/8 \"first Monday on the 15th\"", "2027/1/12 \"Mondays of a Tuesday's weeks\"",
        "2027/1/13 \"29 February every 32768 years\"", "2027/3/29 \"fifth Monday\"", "2027/5/31 \"fifth Monday\"",
        "2028/2/29 \"29 February\""},
       "VelmoraImport: event \"feb30\": rule FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30 left out, as it never matches\n"
       "VelmoraImport: event \"apr31\": rule FREQ=MONTHLY;BYMONTH=4;BYMONTHDAY=31;UNTIL=99991231 left out, as it never "
       "matches\n"
       "VelmoraImport: event \"sixth\": rule FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6;COUNT=100 left out, as it never matches\n"
       "VelmoraImport: event \"tuesdays\": rule FREQ=DAILY;INTERVAL=7;BYDAY=MO left out, as it never matches\n"
       "VelmoraImport: event \"first-on-15th\": rule FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=15 left out, as it never matches\n"
       "VelmoraImport: event \"every-32768-years\": rule FREQ=YEARLY;INTERVAL=32768;BYMONTH=2;BYMONTHDAY=29 left out, as "
       "it never matches\n"},
      // Z0 keeps daylight time (-04:00) from the second Sunday of March to the first of November in
      // every year, 2999 too, and a time of 3894 or 9999 only names what it moves or excludes; Z1,
      // from year 1, is +02:00 in the odd months and +01:00 in the even ones.
      {"far-zone-times.ics",
       {"2027/1/15 19:00 \"odd month\"", "2027/2/15 20:00 \"even month\"", "2027/6/2 09:00 \"weekly\"",
        "2027/6/9 09:00 \"weekly\"", "2027/6/10 10:00 \"moved from 3894\"", "2027/6/16 09:00 \"weekly\"",
        "2999/6/2 09:00 \"summer of 2999\""}},
      // A count that the centuries before the window cannot use up does not make the rule step
      // through them (libical's iterator would stop at the step limit in the year 1089).
      {"count-from-year-one.ics",
       {"2025/6/15 00:00 \"four times a day from year 1\"", "2028/6/15 03:00 \"four times a day from year 1\""},
       "",
       4 * 1097},
      // The steps of an INTERVAL keep to their grid from a start before the Gregorian calendar
      // (proleptic, as iCalendar counts): 2025-06-17 is 191,920 days after 1500-01-01.
      {"steps-from-1500.ics",
       {"2025/6/17 \"every fifth day from 1500\"", "2028/6/11 \"every fifth day from 1500\""},
       "",
       219},
      // The hours of a DURATION are exact over the changes of New York's clocks (2027-03-14 and
      // 2027-11-07), its days and weeks go by the calendar.
      {"durations.ics",
       {"2027/3/13~2027/3/14 15:30~17:30 \"a day and two hours\"", "2027/3/14 15:30~17:30 \"two hours over the spring change\"",
        "2027/11/2~2027/11/9 01:00~02:00 \"a week\"", "2027/11/7 13:30~15:30 \"two hours over the autumn change\""}},
  };
  TMainSettings settings;
  for (const auto& c : cases) {
    const std::string before = ReadFileBytes(settings.DataFile("本.vld"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCalendarImport({"/s", std::string(PLUGINS_FIXTURES) + "/" + c.File, "本.vld"}), c.Result) << c.File;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Errors) << c.File;
    if (c.Result == irCutOff) {
      EXPECT_FALSE(before.empty()) << c.File;
      EXPECT_EQ(ReadFileBytes(settings.DataFile("本.vld")), before) << c.File;
      continue;
    }
    std::vector<std::string> book = SplitLines(ReadFileBytes(settings.DataFile("本.vld")));
    ASSERT_FALSE(book.empty()) << c.File;
    EXPECT_EQ(book.front(), "=?/?/? \"本\"") << c.File;
    book.erase(book.begin());
    if (c.Total > 0) {
      EXPECT_EQ(book.size(), static_cast<size_t>(c.Total)) << c.File;
      book = {book.front(), book.back()};
    }
    EXPECT_EQ(book, c.Lines) << c.File;
  }
}

// A rule by the minute without an end fills the whole window (one line every sixteen minutes here,
// fewer than MaxEventLines); a rule that the step limit still ends before the window's end is said.
TEST_F(CalendarImportTest, NoRuleIsCutInSilence) {
  std::vector<std::string> lines;
  RImportReport report;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ImportCalendarLines(
      Calendar(Event("UID:m\r\nDTSTART:20250101T000000\r\nRRULE:FREQ=MINUTELY;INTERVAL=16\r\nSUMMARY:M\r\n")),
      MakeDate(2026, 6, 15), lines, &report));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(report.CutRules, 0);
  ASSERT_EQ(lines.size(), 98730u);
  EXPECT_EQ(lines.front(), "2025/6/15 00:00 \"M\"");
  EXPECT_EQ(lines.back(), "2028/6/15 23:44 \"M\"");

  testing::internal::CaptureStderr();
  ASSERT_TRUE(ImportCalendarLines(
      Calendar(Event("UID:d\r\nDTSTART;VALUE=DATE:20260601\r\nRRULE:FREQ=DAILY;BYMONTH=6,7\r\nSUMMARY:D\r\n") +
               Event("UID:w\r\nDTSTART;VALUE=DATE:20260601\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:W\r\n")),
      MakeDate(2026, 6, 15), lines, &report, 4));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VelmoraImport: repeating event \"d\" cut off after 4 steps at 2026/6/4\n");
  EXPECT_EQ(report.CutRules, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"2026/6/1 \"D\"", "2026/6/1 \"W\"", "2026/6/2 \"D\"", "2026/6/3 \"D\"",
                                             "2026/6/4 \"D\"", "2026/6/8 \"W\"", "2026/6/15 \"W\""}));
}

// Rules that never give a time are told from those that give one rarely: the 29th of February,
// the 53rd Monday of a year, the 31st counted from a month's end, a step of several periods that
// reaches the days of the rule only from some starts. Rules of parts not read are never called so.
TEST(RuleNeverMatches, TellsRulesThatNeverMatchFromRareOnes) {
  const struct {
    const char* Rule;
    const char* Start;
    bool Never;
  } cases[] = {
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", "20240229", false},
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "20240229", true},
      {"FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29", "20240101", false},
      {"FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29", "20250101", true},
      {"FREQ=YEARLY;INTERVAL=100;BYMONTH=2;BYMONTHDAY=29", "20000101", false},
      {"FREQ=YEARLY;BYDAY=53MO", "20240101", false},
      {"FREQ=YEARLY;BYDAY=54MO", "20240101", true},
      {"FREQ=YEARLY;BYYEARDAY=366", "20240101", false},
      {"FREQ=YEARLY;BYMONTH=12;BYYEARDAY=-366", "20240101", true},
      {"FREQ=YEARLY", "20240229", false},
      {"FREQ=MONTHLY;BYMONTHDAY=-31", "20240101", false},
      {"FREQ=MONTHLY;BYMONTH=2,4,6,9,11;BYMONTHDAY=-31", "20240101", true},
      {"FREQ=MONTHLY;INTERVAL=12;BYMONTH=2", "20240115", true},
      {"FREQ=MONTHLY;INTERVAL=12;BYMONTH=2", "20240215", false},
      {"FREQ=MONTHLY;BYDAY=5FR", "20240101", false},
      {"FREQ=MONTHLY;BYMONTH=2;BYDAY=5MO", "20240101", false},
      {"FREQ=MONTHLY;BYDAY=-1MO;BYMONTHDAY=1,2,3", "20240101", true},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "20240101", false},
      {"FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=10", "20240101", false},
      {"FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=11", "20240101", true},
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE", "20240101", false},
      {"FREQ=WEEKLY;BYMONTH=3;BYDAY=MO,TU;BYSETPOS=2", "20240101", false},
      {"FREQ=DAILY;INTERVAL=3;BYDAY=SU", "20240101", false},
      {"FREQ=DAILY;INTERVAL=14;BYDAY=SU", "20240101", true},
      {"FREQ=DAILY;BYHOUR=9,10;BYSETPOS=2", "20240101T090000", false},
      {"FREQ=DAILY;BYHOUR=9,10;BYSETPOS=3", "20240101T090000", true},
      {"FREQ=HOURLY;BYMONTH=4;BYMONTHDAY=31;BYSETPOS=1", "20240101T090000", true},
      {"FREQ=YEARLY;BYWEEKNO=54", "20240101", true},
      // Every 32nd month reaches a May whose 31st is a Sunday only in 2054.
      {"FREQ=MONTHLY;INTERVAL=32;BYMONTH=5;BYMONTHDAY=31;BYDAY=SU", "20010101", false},
      {"FREQ=YEARLY;BYWEEKNO=53", "20240101", false},
  };
  for (const auto& c : cases) {
    const icalrecurrencetype rule = icalrecurrencetype_from_string(c.Rule);
    ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE) << c.Rule;
    EXPECT_EQ(RuleNeverMatches(rule, rule.interval, icaltime_from_string(c.Start)), c.Never) << c.Rule << " from " << c.Start;
  }
}

TEST(CalendarImportNames, OnlyPlainBookNamesAreWritten) {
  for (const char* name : {"予定.vld", "表.vld", "a..b.VLD", "film.example.jp.vld"})
    EXPECT_TRUE(IsPlainBookFileName(name)) << name;
  for (const char* name : {"", ".vld", "../x.vld", "a/b.vld", "a\\b.vld", "..", "\"x\".vld", "x.txt", "x\r.vld"})
    EXPECT_FALSE(IsPlainBookFileName(name)) << name;
}

// The program itself, as the download plug-in starts it.
struct ImportProgramTest : testing::Test {
  TEnvVar Zone{"TZ", "Asia/Tokyo"};
  int32_t Year = Now().Year;
  TTempDir Downloads;
  std::string Feed() {
    const std::string file = Downloads.File("feed.ics");
    WriteFileBytes(NativeFileName(file), FixtureCalendar(Year));
    return file;
  }
};

TEST_F(ImportProgramTest, WritesTheWholeBookAndKeepsThePreviousOne) {
  TMainSettings settings;
  WriteFileBytes(settings.DataFile("予定.vld"), "=?/?/? \"前の\"\r\n2020/1/1 \"old\"\r\n");
  ASSERT_EQ(RunHelper("VelmoraImport", {"/s", Feed(), "予定.vld"}), 0);
  const std::vector<std::string> lines = SplitLines(ReadFileBytes(settings.DataFile("予定.vld")));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "=?/?/? \"予定\"");
  EXPECT_EQ(ReadItems(lines, 1), FixtureItems(Year));
  EXPECT_EQ(ReadFileBytes(settings.Data.Path() / "Backup" / NativeFileName("予定.vld")),
            "=?/?/? \"前の\"\r\n2020/1/1 \"old\"\r\n");
}

TEST_F(ImportProgramTest, AnEmptyCalendarGivesTheHeaderAlone) {
  TMainSettings settings;
  const std::string file = Downloads.File("empty.ics");
  WriteFileBytes(NativeFileName(file), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(RunHelper("VelmoraImport", {"/S", file, "空.vld"}), 0);
  EXPECT_EQ(ReadFileBytes(settings.DataFile("空.vld")), "=?/?/? \"空\"\r\n");
}

TEST_F(ImportProgramTest, WritesNothingOnWrongStarts) {
  TMainSettings settings;
  const std::string feed = Feed();
  const std::string html = Downloads.File("page.html");
  WriteFileBytes(NativeFileName(html), "<html>Not Found</html>");
  struct Case {
    std::vector<std::string> Args;
    int Code;
  };
  const Case cases[] = {
      {{}, irBadArguments},                                        // from the plug-in menu
      {{"/s", feed}, irBadArguments},
      {{"/a", feed, "x.vld"}, irBadArguments},
      {{"/s", feed, "../x.vld"}, irBadArguments},
      {{"/s", feed, "x.txt"}, irBadArguments},
      {{"/s", feed, "x.vld", "more"}, irBadArguments},
      {{"/s", html, "x.vld"}, irNotCalendar},
      {{"/s", Downloads.File("missing.ics"), "x.vld"}, irNotCalendar},
  };
  for (const Case& c : cases) EXPECT_EQ(RunHelper("VelmoraImport", c.Args), c.Code) << c.Args.size();
  EXPECT_TRUE(fs::is_empty(settings.Data.Path()));
  EXPECT_FALSE(fs::exists(settings.Data.Path().parent_path() / "x.vld"));

  TMainSettings noData(std::string(), false);
  EXPECT_EQ(RunHelper("VelmoraImport", {"/s", feed, "x.vld"}), irNoDataFolder);
}

namespace {

// Texts of every form a book line writes them in: plain with line breaks, escaped for quotes,
// bars, typed "\n" and empty captions, double-byte characters whose second byte is "\" or "|",
// and characters code page 932 lacks.
std::string TextsFeed() {
  // Japanese texts as UTF-8 from the code page 932 literals; the rest in escapes: an emoji, a byte
  // that is no UTF-8, half-width katakana, a circled one, a full-width tilde, a wave dash and a
  // minus sign.
  return Cp932ToUtf8(Calendar(
             Event("UID:t1\r\nDTSTART;VALUE=DATE:20260701\r\nSUMMARY:定例会 - 報告\r\n"
                   "DESCRIPTION:Agenda: reports\\, plans.\\nPlease bring notes\\; doors open early.\\n"
                   "詳しくは案内をご覧ください。\r\n") +
             Event("UID:t2\r\nDTSTART:20260702T100000Z\r\nDTEND:20260702T113000Z\r\n"
                   "SUMMARY:Say \"hi\" | bye (x) back\\\\slash\r\nDESCRIPTION:a|b\r\n") +
             Event("UID:t3\r\nDTSTART;VALUE=DATE:20260703\r\nDTEND;VALUE=DATE:20260706\r\nSUMMARY:表ソ能\r\n"
                   "DESCRIPTION:ポ十\r\n") +
             Event("UID:t4\r\nDTSTART;VALUE=DATE:20260704\r\nSUMMARY:C:\\\\new\r\nDESCRIPTION:m\r\n") +
             Event("UID:t5\r\nDTSTART;VALUE=DATE:20260705\r\nSUMMARY:C:\\\\new\r\n") +
             Event("UID:t6\r\nDTSTART;VALUE=DATE:20260706\r\nDESCRIPTION:only a memo\r\n") +
             Event("UID:t8\r\nDTSTART:20260708T090000\r\nSUMMARY:one\\ntwo\r\n") +
             Event("UID:t9\r\nDTSTART:20260709T090000\r\nDURATION:PT0S\r\nSUMMARY:\"\r\nDESCRIPTION:\\n\r\n"))) +
         Calendar(Event("UID:t7\r\nDTSTART:20260707T230000\r\nDTEND:20260708T010000\r\n"
                        "SUMMARY:emoji \xF0\x9F\x8E\x89 and \xFF bad\r\n"
                        "DESCRIPTION:\xEF\xBD\xB6\xE2\x91\xA0\xEF\xBD\x9E\xE3\x80\x9C\xE2\x88\x92\r\n"));
}
}  // namespace

// The exact lines, byte for byte: the same feed always writes the same book.
TEST_F(CalendarImportTest, FeedsWriteTheseExactLines) {
  const struct {
    std::string Text;
    std::vector<std::string> Lines;
  } cases[] = {
      {FixtureCalendar(2026),
       {"2026/5/3 \"憲法記念日の集まり\"", "2026/6/2 09:00~10:30 \"英会話\"", "2026/6/17 08:00~09:30 \"英会話（振替）\"",
        "2026/6/23 09:00~10:30 \"英会話\"", "2026/7/20~2026/7/22 \"夏合宿|持ち物: 水筒, 帽子\\n集合は駅前\"",
        "2026/9/10 10:30~12:00 &e(1) \"Call \\qquoted\\q \\b piped (paren\\p back\\\\slash|first line\\nsecond, with "
        "comma\"",
        "2026/11/3 \"文化の日\"", "2026/12/24 18:00~20:00 \"折り返された長い件名のクリスマス会?\"", "2027/11/5 \"文化の日\""}},
      {TextsFeed(),
       {"2026/7/1 \"定例会 - 報告|Agenda: reports, plans.\\nPlease bring notes; doors open early.\\n"
        "詳しくは案内をご覧ください。\"",
        "2026/7/2 19:00~20:30 &e(1) \"Say \\qhi\\q \\b bye (x\\p back\\\\slash|a\\bb\"",
        "2026/7/3~2026/7/5 \"表ソ能|ポ十\"", "2026/7/4 &e(1) \"C:\\\\new|m\"", "2026/7/5 \"C:\\new\"",
        "2026/7/6 &e(1) \"|only a memo\"",
        "2026/7/7~2026/7/8 23:00~01:00 \"emoji ? and ? bad|\xB6" "①～～－\"", "2026/7/8 09:00 &e(1) \"one\\ntwo\"",
        "2026/7/9 09:00 &e(1) \"\\q|\\n\""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    ASSERT_TRUE(ImportCalendarLines(c.Text, MakeDate(2026, 6, 15), lines));
    EXPECT_EQ(lines, c.Lines);
  }
}

// A zone's own rules reckoned for any year up to 9999 (the changes of far years come through the
// 400-year cycle of the calendar, 146,097 days) beside the calendar's own reckoning of the days
// the rules name: the second Sunday of March and the first Sunday of November.
TEST(ZoneTimes, FarYearsChangeOnTheDaysTheirRulesName) {
  using namespace std::chrono;
  icalcomponent* component = icalparser_parse_string(
      "BEGIN:VTIMEZONE\nTZID:Z0\nBEGIN:DAYLIGHT\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nDTSTART:19700308T020000\n"
      "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\nEND:DAYLIGHT\nBEGIN:STANDARD\nTZOFFSETFROM:-0400\nTZOFFSETTO:-0500\n"
      "DTSTART:19701101T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\nEND:STANDARD\nEND:VTIMEZONE\n");
  ASSERT_NE(component, nullptr);
  icaltimezone* zone = icaltimezone_new();
  ASSERT_TRUE(icaltimezone_set_component(zone, component));
  ForgetZoneOffsets();
  std::vector<int> samples = {1971, 1973, 2372, 2373, 2999, 3894, 9999};
  std::mt19937 random(97);
  for (int n = 0; n < 200; ++n) samples.push_back(std::uniform_int_distribution<int>(1971, 9999)(random));
  for (const int y : samples) {
    const sys_days springs = sys_days(year(y) / March / Sunday[2]);
    const sys_days autumns = sys_days(year(y) / November / Sunday[1]);
    // Noon on the days around each change.
    for (const sys_days change : {springs, autumns}) {
      for (int d = -3; d <= 3; ++d) {
        const sys_days day = change + days(d);
        const bool summer = day >= springs && day < autumns;
        const year_month_day date(day);
        icaltimetype t = icaltime_null_time();
        t.year = y;
        t.month = static_cast<int>(static_cast<unsigned>(date.month()));
        t.day = static_cast<int>(static_cast<unsigned>(date.day()));
        t.hour = 12;
        t.zone = zone;
        const int64_t expected = day.time_since_epoch().count() * int64_t{86400} + 12 * 3600 + (summer ? 4 : 5) * 3600;
        EXPECT_EQ(InstantSeconds(t), expected) << y << "-" << t.month << "-" << t.day;
      }
    }
  }
  ForgetZoneOffsets();
  icaltimezone_free(zone, 1);
}
