/*
 * Checks the holiday calendar day by day against a reference list, then chosen dates for their
 * captions, numbers and kinds. The fixture tests take a fresh THoliday from MakeHoliday, which can
 * first put a Holiday.vld into a temporary folder. Dates are answered from the marks that Analyze
 * fills in for a span of years, so the order of AddPHoliday, ClearPHoliday and Analyze decides
 * what a query returns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/system/AppPaths.h"
#include "platform/system/Cp932.h"
#include "foundation/calendar/Holidays.h"
#include "testsupport/TestSupport.h"
#include "foundation/tests/DatePrint.h"

namespace {


// A holiday calendar made while the program's folder is a temporary folder, with the holiday list
// text given (none when empty).
class HolidayTest : public testing::Test {
protected:
  // Runs before FFolder is destroyed, so the program folder no longer points into it when the next
  // test starts.
  void TearDown() override { SetProgramFolderOverride(""); }

  // WriteList, not the text, decides whether a file is written, so an empty list file can be told
  // from no file. The file and the folder override are both in place before the THoliday is
  // constructed.
  TOwned<THoliday> MakeHoliday(const std::string& List = std::string(), bool WriteList = false) {
    if (WriteList) WriteFileBytes(FFolder.Path() / "Holiday.vld", List);
    SetProgramFolderOverride(FFolder.SysPath());
    return MakeOwned<THoliday>();
  }

  TTempDir FFolder;
};

// The dates of the published holiday list, "YYYY-MM-DD: caption" a line.
std::set<int32_t> ReferenceHolidays() {
  std::ifstream in(std::string(VELMORA_REFERENCE_DIR) + "/holidays-jp-1970-2050.yml");
  std::set<int32_t> days;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 11 || line[4] != '-' || line[10] != ':') continue;
    days.insert(EncodeMJD(std::stoi(line.substr(0, 4)), std::stoi(line.substr(5, 2)), std::stoi(line.substr(8, 2))));
  }
  return days;
}

}  // namespace

TEST_F(HolidayTest, AgreesWithThePublishedHolidays1970To2050) {
  const std::set<int32_t> expected = ReferenceHolidays();
  ASSERT_GT(expected.size(), 1000u) << "reference list not found in " << VELMORA_REFERENCE_DIR;
  TOwned<THoliday> h = MakeHoliday();
  h->Analyze(1970, 2050, true);
  // Each day is compared both ways, so a holiday too many fails just like a missing one.
  for (RDate d{1970, 1, 1}; d.Year <= 2050; d = IncDateEx(d, 0, 0, 1)) {
    EXPECT_EQ(h->IsHoliday(d), expected.count(DateToMJD(d)) == 1) << Show(d) << " " << Cp932ToUtf8(h->GetHolidayCaption(d));
  }
}

TEST_F(HolidayTest, Captions) {
  TOwned<THoliday> h = MakeHoliday();
  h->Analyze(1959, 2026, false);
  struct Case { RDate date; const char* caption; };
  // 2009-05-03 is a Sunday and the 4th and 5th are holidays too, so its substitute falls on the
  // 6th. 2009-09-22 is a holiday because it lies between two others. 1973-02-12 follows a Sunday
  // holiday but comes before the substitute rule took effect.
  const Case cases[] = {
      {{2009, 5, 3}, "憲法記念日"},      {{2009, 5, 6}, "振替休日"},      {{2009, 9, 21}, "敬老の日"},
      {{2009, 9, 22}, "国民の休日"},     {{2009, 9, 23}, "秋分の日"},     {{1988, 5, 4}, "国民の休日"},
      {{1985, 5, 4}, ""},                {{2007, 5, 4}, "みどりの日"},    {{2010, 3, 21}, "春分の日"},
      {{2012, 9, 22}, "秋分の日"},       {{1973, 4, 30}, "振替休日"},     {{1973, 2, 12}, ""},
      {{1959, 4, 10}, "結婚の儀"},       {{1989, 2, 24}, "大喪の礼"},     {{2019, 4, 30}, "国民の休日"},
      {{2019, 5, 1}, "天皇の即位の日"},  {{2019, 5, 2}, "国民の休日"},    {{2019, 5, 6}, "振替休日"},
      {{2019, 10, 22}, "即位礼正殿の儀"}, {{2018, 12, 23}, "天皇誕生日"},  {{2019, 12, 23}, ""},
      {{2020, 2, 23}, "天皇誕生日"},     {{2020, 2, 24}, "振替休日"},     {{2020, 7, 23}, "海の日"},
      {{2020, 7, 24}, "スポーツの日"},   {{2020, 8, 10}, "山の日"},       {{2020, 10, 12}, ""},
      {{2021, 8, 8}, "山の日"},          {{2021, 8, 9}, "振替休日"},      {{2021, 7, 19}, ""},
      {{2022, 10, 10}, "スポーツの日"},  {{2026, 9, 22}, "国民の休日"},   {{2026, 1, 2}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cp932ToUtf8(h->GetHolidayCaption(c.date)), Cp932ToUtf8(c.caption)) << Show(c.date);
}

TEST_F(HolidayTest, AnalysedSpan) {
  TOwned<THoliday> h = MakeHoliday();
  EXPECT_EQ(h->GetHolidayKind({2010, 1, 1}), hkNone);  // nothing analysed yet
  h->Analyze(2000, 2020, false);
  // This span lies within the analysed one and the last argument is false, so 2000 to 2020 stays
  // in force.
  h->Analyze(2010, 2012, false);
  EXPECT_EQ(h->AnalyzeTopYear(), 2000);
  EXPECT_EQ(h->AnalyzeBottomYear(), 2020);
  // An ordinary Monday: hkAuto says that the day was analysed, not that it is a holiday.
  EXPECT_EQ(h->GetHolidayKind({2010, 1, 4}), hkAuto);
  EXPECT_EQ(h->GetHolidayNo({2010, 1, 1}), 23);
  // A last year of 0 means the first year again. The new span replaces the old one, so 2010
  // answers as if it had never been analysed.
  h->Analyze(2021, 0, false);
  EXPECT_EQ(h->AnalyzeTopYear(), 2021);
  EXPECT_EQ(h->AnalyzeBottomYear(), 2021);
  EXPECT_FALSE(h->IsHoliday({2010, 1, 1}));
  EXPECT_EQ(h->GetHolidayKind({2010, 1, 1}), hkNone);
  EXPECT_EQ(h->GetHolidayCaption({2010, 1, 1}), "");
  h->Analyze(2030, 2025, true);  // a reversed span changes nothing
  EXPECT_EQ(h->AnalyzeTopYear(), 2021);
  // Two zeros stand for the current year.
  h->Analyze(0, 0, true);
  EXPECT_EQ(h->AnalyzeTopYear(), TodayDate.Year);
  EXPECT_EQ(h->AnalyzeBottomYear(), TodayDate.Year);
  // A substitute holiday is looked for inside the analysed span only: 2017-01-01 is a Sunday.
  h->Analyze(2017, 2017, true);
  EXPECT_TRUE(h->IsHoliday({2017, 1, 2}));
  h->Analyze(2016, 2016, true);
  EXPECT_FALSE(h->IsHoliday({2017, 1, 2}));
}

TEST_F(HolidayTest, PrivateHolidays) {
  TOwned<THoliday> h = MakeHoliday();
  h->AddPHoliday({2010, 6, 1}, "創立記念日");  // before the analysis: marked by it
  h->Analyze(2010, 2010, false);
  // Added after the analysis, it is marked at once and hides the public holiday of that day:
  // IsHoliday turns false and the public caption is empty.
  h->AddPHoliday({2010, 5, 3}, "休業日");
  struct Case { RDate date; uint16_t number; bool holiday, privateHoliday; const char* caption; const char* privateCaption; };
  // Private numbers count up from PrivateHolidayBase in the order of adding.
  const Case cases[] = {
      {{2010, 6, 1}, PrivateHolidayBase, false, true, "", "創立記念日"},
      {{2010, 5, 3}, PrivateHolidayBase + 1, false, true, "", "休業日"},
      {{2010, 5, 4}, 31, true, false, "みどりの日", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h->GetHolidayNo(c.date), c.number) << Show(c.date);
    EXPECT_EQ(h->IsHoliday(c.date), c.holiday) << Show(c.date);
    EXPECT_EQ(h->IsPHoliday(c.date), c.privateHoliday) << Show(c.date);
    EXPECT_EQ(h->GetHolidayCaption(c.date), std::string(c.caption)) << Show(c.date);
    EXPECT_EQ(h->GetPHolidayCaption(c.date), std::string(c.privateCaption)) << Show(c.date);
  }
  h->ClearPHoliday();
  EXPECT_TRUE(h->IsPHoliday({2010, 5, 3}));  // marked until the next filling
  // The last argument forces a new filling although 2010 is already analysed, and the public
  // holiday comes back.
  h->Analyze(2010, 2010, true);
  EXPECT_FALSE(h->IsPHoliday({2010, 5, 3}));
  EXPECT_EQ(h->GetHolidayCaption({2010, 5, 3}), "憲法記念日");
}

TEST_F(HolidayTest, HolidayListReplacesTheRules) {
  TOwned<THoliday> h = MakeHoliday("2011/01/10 成人の日\r\n"
                                   "2011/02/30 存在しない日\r\n"
                                   "2011/xx/05 読めない月\r\n"
                                   "abcd/03/03 読めない年\r\n"
                                   "2011/01/09 日曜日の祝日\r\n",
                                   true);
  h->Analyze(2011, 2011, false);
  EXPECT_EQ(h->GetHolidayCaption({2011, 1, 10}), "成人の日");
  EXPECT_EQ(h->GetHolidayNo({2011, 1, 10}), 1);
  EXPECT_EQ(h->GetHolidayKind({2011, 1, 10}), hkManual);
  EXPECT_TRUE(h->IsHoliday({2011, 1, 9}));
  EXPECT_FALSE(h->IsHoliday({2011, 1, 1}));  // built-in rules are off
  EXPECT_EQ(h->GetHolidayCaption({2011, 1, 1}), "");
  EXPECT_EQ(h->GetHolidayKind({2011, 1, 1}), hkAuto);
  // 9 January 2011 is a Sunday and the 10th is a holiday, so a substitute would fall on the 11th.
  EXPECT_FALSE(h->IsHoliday({2011, 1, 11}));  // no substitute holidays
  EXPECT_FALSE(h->IsHoliday({2011, 3, 1}));
  EXPECT_FALSE(h->IsHoliday({2011, 3, 3}));
  // The unreadable year was stored as 9999, so that line turns up there and not in 2011.
  h->Analyze(9999, 9999, false);
  EXPECT_EQ(h->GetHolidayCaption({9999, 3, 3}), "読めない年");
}

TEST_F(HolidayTest, EmptyHolidayListKeepsTheRules) {
  TOwned<THoliday> h = MakeHoliday("", true);
  h->Analyze(2011, 2011, false);
  EXPECT_EQ(h->GetHolidayCaption({2011, 1, 1}), "元日");
}

TEST_F(HolidayTest, PrivateHolidayNumberIsNoListLine) {
  std::string list;
  // Makes 84 lines, using only days that February has too. 1 January gets the caption number 1 *
  // 100 + 1 = 101.
  for (int32_t day = 1; day <= 28; ++day)
    for (int32_t month = 1; month <= 3; ++month)
      list += "2011/" + std::string(month < 10 ? "0" : "") + std::to_string(month) + "/" + (day < 10 ? "0" : "") +
              std::to_string(day) + " 休日" + std::to_string(month * 100 + day) + "\r\n";
  TOwned<THoliday> h = MakeHoliday(list, true);
  h->Analyze(2011, 2011, false);
  h->AddPHoliday({2011, 6, 1}, "私の休日");
  // The number of a private holiday must not be looked up as a line of the list, which would yield
  // a public caption.
  EXPECT_EQ(h->GetHolidayCaption({2011, 6, 1}), "");
  EXPECT_EQ(h->GetPHolidayCaption({2011, 6, 1}), "私の休日");
  EXPECT_EQ(h->GetPHolidayCaption({2011, 1, 1}), "");
  EXPECT_EQ(h->GetHolidayCaption({2011, 1, 1}), "休日101");
}

TEST(Holidays, GlobalHolidayExists) {
  ASSERT_NE(GlobalHoliday, nullptr);
  GlobalHoliday->Analyze(2010, 2010, false);
  EXPECT_TRUE(GlobalHoliday->IsHoliday({2010, 1, 1}));
}
