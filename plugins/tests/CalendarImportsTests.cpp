#include <gtest/gtest.h>

#include "CalendarImports.h"
#include "PluginTestSupport.h"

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
  EXPECT_EQ(Import(body), (std::vector<RReadItem>{{"2026/7/1", "10:00~11:00", "S", ""},
                                                  {"2026/7/3", "10:00~11:00", "S", ""}}));
}

TEST_F(CalendarImportTest, OnlyICalendarTextIsImported) {
  std::vector<std::string> lines{"old"};
  for (const char* text : {"", "<html><body>Not Found</body></html>", "BEGIN:VCARD\r\nEND:VCARD\r\n"}) {
    EXPECT_FALSE(ImportCalendarLines(text, MakeDate(2026, 6, 15), lines)) << text;
    EXPECT_TRUE(lines.empty());
  }
  EXPECT_TRUE(ImportCalendarLines("\xEF\xBB\xBF" "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", MakeDate(2026, 6, 15), lines));
  EXPECT_TRUE(lines.empty());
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
