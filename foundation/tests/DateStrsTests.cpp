/*
 * Checks the Japanese and English texts that the calendar code makes from dates: single fields,
 * whole dates, templates, periods, names of anniversaries and the parsing of plain dates. The
 * tests are tables of input and expected text, and EXPECT_TEXT turns both sides from code page 932
 * into UTF-8 before comparing them. Routines with the same signature share RFieldCase rows, which
 * ExpectFieldTexts runs one after another. Tests that read holidays first call Analyze on the
 * shared GlobalHoliday, so none of them depends on another test having run before it.
 */
#include <gtest/gtest.h>

#include "platform/system/Cp932.h"
#include "foundation/tests/DatePrint.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/calendar/SunRise.h"

namespace {

// Compares texts as UTF-8 so that a failure prints readable Japanese.
#define EXPECT_TEXT(actual, expected) EXPECT_EQ(Cp932ToUtf8(actual), Cp932ToUtf8(expected))

using TFieldRoutine = std::string (*)(const RDate&, int32_t, bool);

// A row can hold any routine that takes a date, a style and the sample flag, which lets month and
// day routines stand in one table. WeekdayToStr takes a weekday number instead of a date, so its
// test calls it directly.
struct RFieldCase {
  TFieldRoutine routine;
  RDate date;
  int32_t style;
  bool sample;
  const char* text;
};

// Goes on after a mismatch, so one run reports each wrong row of the table.
void ExpectFieldTexts(const RFieldCase* Cases, size_t Count) {
  for (size_t i = 0; i < Count; ++i) {
    const RFieldCase& c = Cases[i];
    // The index counts from 0 through the whole table. It is needed to find a row, because the
    // message does not name the routine and the same date and style may occur under several
    // routines.
    EXPECT_TEXT(c.routine(c.date, c.style, c.sample), c.text) << "case " << i << ": " << Show(c.date) << " style " << c.style;
  }
}

// An ordinary date, not to be confused with the sample flag of RFieldCase. The flag makes a
// routine answer with a fixed specimen such as 平成99年, whatever the date says.
constexpr RDate Sample = SampleDate;  // 2000-12-31, a Sunday

}  // namespace

// Styles 0 to 4 write the western year and 5 to 10 the year of the era, here 2000 - 1988 = 12.
// Eras change on a day, not at New Year: 1989-01-07 is still 昭和64年 and the next day is H1. Before
// 1873 an era style falls back to the western year. A negative year is a code with its own word,
// which wins over the style: -1 gives 毎 even in style 7.
TEST(DateStrs, YearTexts) {
  const RFieldCase cases[] = {
      {YearToStr, Sample, 0, false, "2000"},          {YearToStr, Sample, 1, false, "00"},
      {YearToStr, Sample, 2, false, "'00"},           {YearToStr, Sample, 3, false, "２０００"},
      {YearToStr, Sample, 4, false, "０"},             {YearToStr, Sample, 5, false, "H12"},
      {YearToStr, Sample, 6, false, "H１２"},          {YearToStr, Sample, 7, false, "平成12年"},
      {YearToStr, Sample, 8, false, "平成１２年"},     {YearToStr, Sample, 9, false, "平成十二年"},
      {YearToStr, Sample, 10, false, "12"},           {YearToStr, Sample, 7, true, "平成99年"},
      {YearToStr, {1872, 12, 31}, 7, false, "1872"},  {YearToStr, {1873, 1, 1}, 7, false, "明治6年"},
      {YearToStr, {1873, 1, 1}, 5, false, "M6"},      {YearToStr, {1912, 7, 30}, 6, false, "T１"},
      {YearToStr, {1989, 1, 7}, 7, false, "昭和64年"}, {YearToStr, {1989, 1, 8}, 5, false, "H1"},
      {YearToStr, {2019, 4, 30}, 7, false, "平成31年"}, {YearToStr, {2019, 5, 1}, 7, false, "令和1年"},
      {YearToStr, {2019, 5, 1}, 5, false, "R1"},      {YearToStr, {2024, 6, 1}, 9, false, "令和六年"},
      {YearToStr, {-1, 5, 3}, 7, false, "毎"},        {YearToStr, {-2, 5, 3}, 0, false, "今"},
      {YearToStr, {-7, 5, 3}, 0, false, "設定"},
      // A pattern whose month or day holds a code has no real date and so no era.
      {YearToStr, {2010, -1, 3}, 7, false, "2010"},   {YearToStr, {2019, 4, 55}, 5, false, "2019"},
  };
  // The size has to be taken here, where the array type is known; ExpectFieldTexts receives just a
  // pointer.
  ExpectFieldTexts(cases, std::size(cases));
}

// Month and day numbers outside the calendar are codes with their own words. The rows for weekdays
// of a month fit 47 + 7 * (week - 1) + weekday, with Sunday as 0: 55 - 47 = 8 is one full week and
// one day, so 第2月曜, and 81 is 第5土曜. The last weekdays end at 88, 最終土曜. A month of 13 has no name
// and gives empty text. The sample flag swaps the value but keeps the style, so January in style 8
// becomes 師走.
TEST(DateStrs, MonthAndDayTexts) {
  const RFieldCase cases[] = {
      {MonthToStr, Sample, 0, false, "12"},          {MonthToStr, {2000, 1, 5}, 1, false, " 1"},
      {MonthToStr, {2000, 1, 5}, 2, false, "01"},    {MonthToStr, Sample, 3, false, "１２"},
      {MonthToStr, Sample, 4, false, "十二"},         {MonthToStr, Sample, 5, false, "12月"},
      {MonthToStr, Sample, 6, false, "１２月"},       {MonthToStr, Sample, 7, false, "十二月"},
      {MonthToStr, Sample, 8, false, "師走"},         {MonthToStr, Sample, 9, false, "しわす"},
      {MonthToStr, {2000, 4, 1}, 10, false, "卯月（うげつ）"}, {MonthToStr, Sample, 11, false, "December"},
      {MonthToStr, Sample, 12, false, "Dec"},         {MonthToStr, Sample, 13, false, "Dec."},
      {MonthToStr, Sample, 14, false, "@m"},          {MonthToStr, {2000, 1, 5}, 8, true, "師走"},
      {MonthToStr, {2000, -4, 5}, 0, false, "永久未来"}, {MonthToStr, {2000, 13, 5}, 8, false, ""},

      {DayToStr, Sample, 0, false, "31"},            {DayToStr, {2000, 1, 5}, 1, false, " 5"},
      {DayToStr, {2000, 1, 5}, 2, false, "05"},      {DayToStr, Sample, 3, false, "３１"},
      {DayToStr, Sample, 4, false, "三十一"},         {DayToStr, Sample, 5, false, "31日"},
      {DayToStr, Sample, 6, false, "３１日"},         {DayToStr, {2000, 1, 5}, 7, false, "五日"},
      {DayToStr, Sample, 8, false, "@d"},            {DayToStr, Sample, 0, true, "30"},
      {DayToStr, {2000, 1, 32}, 0, false, "末"},     {DayToStr, {2000, 1, 35}, 0, false, "今週火曜"},
      {DayToStr, {2000, 1, 40}, 0, false, "毎週日曜"}, {DayToStr, {2000, 1, 55}, 0, false, "第2月曜"},
      {DayToStr, {2000, 1, 81}, 0, false, "第5土曜"}, {DayToStr, {2000, 1, 88}, 0, false, "最終土曜"},
      {DayToStr, {2000, 1, 55}, 0, true, "第5水曜"},  {DayToStr, {2000, 1, 82}, 0, true, "最終水曜"},
      {DayToStr, {2000, 1, -5}, 0, false, "開始"},   {DayToStr, {2000, 1, -11}, 0, false, "祝"},
      {DayToStr, {2000, 1, -12}, 0, false, "私休"},  {DayToStr, {2000, 3, -13}, 0, false, "春分の"},
      {DayToStr, {2000, 9, -14}, 0, false, "秋分の"},
  };
  ExpectFieldTexts(cases, std::size(cases));
}

TEST(DateStrs, WeekdayAndWeekTexts) {
  // The position in this array is the style number, so the order matters. The empty last entry
  // stands for style 9, which has no text.
  const char* const weekdays[] = {"日", "日曜", "日曜日", "Sunday", "Sun.", "Sun", "Su", "S", "s", ""};
  for (int32_t style = 0; style < static_cast<int32_t>(std::size(weekdays)); ++style)
    EXPECT_TEXT(WeekdayToStr(0, style), weekdays[style]) << style;
  // The sample weekday is Wednesday, although weekday 0 is Sunday.
  EXPECT_TEXT(WeekdayToStr(0, 2, true), "水曜日");
  // 7 and -1 lie just outside the weekdays 0 to 6 and give empty text instead of wrapping round.
  EXPECT_TEXT(WeekdayToStr(7, 0), "");
  EXPECT_TEXT(WeekdayToStr(-1, 3), "");

  // Weeks start on Sunday, and the days before the first Sunday form week 1. December 31 is day 31
  // of a month that starts on weekday 5: (31 + 5 - 1) / 7 + 1 = 6. In the year it is day 366 after
  // a start on weekday 6: (366 + 6 - 1) / 7 + 1 = 54. Styles 0 to 5 give the week of the month, 6
  // to 11 the week of the year, and the samples are 5 and 50.
  const RFieldCase cases[] = {
      {DateWeekdayToStr, {2019, 5, 1}, 2, false, "水曜日"}, {DateWeekdayToStr, Sample, 8, false, "s"},
      // December 2000 starts on a Friday; January 1 2000 is a Saturday.
      {WeekNoToStr, Sample, 0, false, "6"},     {WeekNoToStr, Sample, 1, false, "６"},
      {WeekNoToStr, Sample, 2, false, "6w"},    {WeekNoToStr, Sample, 3, false, "6週"},
      {WeekNoToStr, Sample, 4, false, "第6週"}, {WeekNoToStr, Sample, 5, false, "第６週"},
      {WeekNoToStr, Sample, 6, false, "54"},    {WeekNoToStr, Sample, 7, false, "54w"},
      {WeekNoToStr, Sample, 8, false, "54週"},  {WeekNoToStr, Sample, 9, false, "５４週"},
      {WeekNoToStr, Sample, 10, false, "第54週"}, {WeekNoToStr, Sample, 11, false, "第５４週"},
      {WeekNoToStr, Sample, 12, false, ""},     {WeekNoToStr, Sample, 3, true, "5週"},
      {WeekNoToStr, Sample, 10, true, "第50週"},
  };
  ExpectFieldTexts(cases, std::size(cases));
}

// The 六曜 follows from the month and day of the old calendar, added and taken modulo 6; a leap
// month counts with the number of the month it repeats. 2020-05-23 is 閏4/1, so 4 + 1 = 5 gives 仏滅,
// and 閏11月1日 in 2033 gives 12 mod 6 = 0, 大安. Dates outside the range of the old calendar, such as
// 1870-11-22 or 2101-01-01, give empty text.
TEST(DateStrs, CalendarItems) {
  // The holiday rows below lie in 2000 and 2019, inside the years passed here. A new row for a
  // year outside them needs a wider range.
  GlobalHoliday->Analyze(1999, 2021, false);
  // The 干支 repeats every 12 years: 2000 and 2019 are 19 years apart, which is 7 steps on from 辰 to
  // 亥. It starts with 1873, so 1872-12-31 gives empty text. The 星座 rows come in pairs on both
  // sides of a change, such as July 23 and 24. A date with a code for its month has neither a 星座
  // nor a solar term.
  const RFieldCase cases[] = {
      {HolidayToStr, {2000, 2, 11}, 0, false, "建国記念の日"}, {HolidayToStr, {2000, 1, 10}, 0, false, "成人の日"},
      {HolidayToStr, {2019, 5, 1}, 0, false, "天皇の即位の日"}, {HolidayToStr, Sample, 0, false, ""},
      {HolidayToStr, Sample, 0, true, "建国記念の日"},          {PHolidayToStr, Sample, 0, true, "私休日の名前"},
      {PHolidayToStr, Sample, 0, false, ""},

      {KyurekiToStr, {2020, 5, 23}, 0, false, "閏4/1"},     {KyurekiToStr, {2020, 6, 20}, 1, false, "閏4月29日"},
      {KyurekiToStr, {2021, 1, 14}, 2, false, "旧12月2日"}, {KyurekiToStr, {2021, 1, 14}, 3, false, ""},
      {KyurekiToStr, {1870, 11, 22}, 0, false, ""},        {KyurekiToStr, Sample, 2, true, "旧00月00日"},
      {KyurekiToStr, Sample, 0, true, "00/00"},
      {RokuyoToStr, {2020, 5, 23}, 0, false, "仏滅"},       {RokuyoToStr, {2021, 1, 13}, 0, false, "赤口"},
      {RokuyoToStr, {2101, 1, 1}, 0, false, ""},           {RokuyoToStr, Sample, 0, true, "大安"},
      // 2033 as printed calendars give it: a regular 8月, and 閏11月 after 11月.
      {KyurekiToStr, {2033, 8, 25}, 1, false, "8月1日"},    {RokuyoToStr, {2033, 8, 25}, 0, false, "友引"},
      {KyurekiToStr, {2033, 12, 22}, 1, false, "閏11月1日"}, {RokuyoToStr, {2033, 12, 22}, 0, false, "大安"},

      {SolarTermToStr, {2000, 1, 6}, 0, false, "小寒"},    {SolarTermToStr, {2000, 3, 20}, 0, false, "春分"},
      {SolarTermToStr, {2000, 12, 21}, 0, false, "冬至"},  {SolarTermToStr, Sample, 0, false, ""},
      {SolarTermToStr, {-1, -1, -1}, 0, false, ""},        {SolarTermToStr, Sample, 0, true, "寒露"},
      {SolarTermToStr, {2026, 9, 7}, 0, false, "白露"},    {SolarTermToStr, {2026, 9, 8}, 0, false, ""},

      {EtoToStr, Sample, 0, false, "辰"},            {EtoToStr, Sample, 1, false, "たつ"},
      {EtoToStr, Sample, 2, false, "辰（たつ）"},    {EtoToStr, Sample, 3, false, ""},
      {EtoToStr, {2019, 1, 1}, 0, false, "亥"},      {EtoToStr, {1873, 1, 1}, 0, false, "酉"},
      {EtoToStr, {1872, 12, 31}, 0, false, ""},      {EtoToStr, Sample, 2, true, "戌（いぬ）"},

      {ZodiacToStr, {2000, 1, 20}, 0, false, "山羊座"}, {ZodiacToStr, {2000, 1, 21}, 0, false, "水瓶座"},
      {ZodiacToStr, {2000, 2, 20}, 0, false, "魚座"},   {ZodiacToStr, {2000, 7, 23}, 0, false, "蟹座"},
      {ZodiacToStr, {2000, 7, 24}, 0, false, "獅子座"}, {ZodiacToStr, {2000, 11, 23}, 0, false, "射手座"},
      {ZodiacToStr, {2000, 12, 22}, 0, false, "射手座"}, {ZodiacToStr, {2000, 12, 23}, 0, false, "山羊座"},
      {ZodiacToStr, {2000, -1, 5}, 0, false, ""},       {ZodiacToStr, {2000, 5, 1}, 0, true, "射手座"},
  };
  ExpectFieldTexts(cases, std::size(cases));
}

TEST(DateStrs, WholeDates) {
  // Styles -2 and -1 pad month and day to two digits, while styles 0 to 9 leave them as they are.
  // Styles -3 and 12 lie outside the known ones and answer （なし）. The long styles 10 and 11 have
  // their own test, CalendarInformation.
  struct Case { RDate date; int32_t style; const char* text; };
  const Case cases[] = {
      {Sample, -2, "20001231"},              {{2000, 1, 5}, -2, "20000105"},
      {Sample, -1, "2000/12/31"},            {{2000, 1, 5}, -1, "2000/01/05"},
      {Sample, 0, "2000/12/31"},             {Sample, 1, "'00/12/31"},
      {Sample, 2, "H１２/12/31"},            {Sample, 3, "2000年12月31日"},
      {Sample, 4, "平成１２年12月31日"},     {Sample, 5, "2000/12/31(Sunday)"},
      {Sample, 6, "'00/12/31(Sun)"},         {Sample, 7, "H１２/12/31(Sun)"},
      {Sample, 8, "2000年12月31日（日）"},   {Sample, 9, "平成１２年12月31日（日）"},
      {Sample, 12, "（なし）"},              {Sample, -3, "（なし）"},
      {{2019, 4, 30}, 9, "平成３１年4月30日（火）"}, {{2019, 5, 1}, 9, "令和１年5月1日（水）"},
      {{2019, 5, 1}, 2, "R１/5/1"},
  };
  for (const Case& c : cases) EXPECT_TEXT(DateToStrStyle(c.date, c.style), c.text) << Show(c.date) << " style " << c.style;
  // The sample flag reaches only the weekday in styles 5..9 and nothing in styles 0..4.
  EXPECT_TEXT(DateToStrStyle(Sample, 9, true), "平成１２年12月31日（水）");
  EXPECT_TEXT(DateToStrStyle(Sample, 4, true), "平成１２年12月31日");
  // The padded style does take the sample month and day, 12 and 30, but keeps the year of the
  // date.
  EXPECT_TEXT(DateToStrStyle({2000, 1, 5}, -1, true), "2000/12/30");

  // Each number is the style of that part, and -1 leaves the part out. With an empty separator the
  // units 年, 月 and 日 are filled in, but not twice: year style 8 already ends in 年. A given
  // separator follows the year even when no month or day comes after it, as in 平成12年-, and is not
  // written in front when the year is left out. Weekday style 0 is put in brackets, styles 2 and 3
  // follow a blank.
  struct PartsCase { std::string separator; int32_t year, month, day, weekday; const char* text; };
  const PartsCase parts[] = {
      {".", 0, 0, 0, -1, "2000.12.31"},         {"", 0, 0, 0, 0, "2000年12月31日(日)"},
      {"", 8, 4, 4, 2, "平成１２年十二月三十一日 日曜日"}, {"/", -1, 2, 2, 3, "12/31 Sunday"},
      {"", -1, 0, 0, -1, "12月31日"},           {"-", 7, -1, -1, -1, "平成12年-"},
  };
  for (const PartsCase& c : parts)
    EXPECT_TEXT(DatePartsToStr(Sample, c.separator, c.year, c.month, c.day, c.weekday), c.text) << Cp932ToUtf8(c.text);

  EXPECT_TEXT(MonthDayToStr(Sample, 0), "12/31");
  EXPECT_TEXT(MonthDayToStr(Sample, 5), "12月31日");
  // Style 4 writes numbers in kanji, but 55 is a day code, so its own words replace the number.
  EXPECT_TEXT(MonthDayToStr({2000, 1, 55}, 4), "一/第2月曜");
}

TEST(DateStrs, DateItems) {
  GlobalHoliday->Analyze(1999, 2021, false);
  const RDate day{2020, 5, 23};  // a Saturday, 閏4月1日 of the old calendar
  // The position is the kind of item. Kind 7, the holiday, and kind 11, the solar term, are empty
  // because this day is neither; the dates further down fill them.
  const char* const items[] = {
      "",   "2020/5/23", "2020", "5", "23", "土曜日", "第21週", "", "", "旧閏4月1日", "仏滅", "",
      "子（ね）", "双子座",
  };
  for (int32_t kind = 0; kind < static_cast<int32_t>(std::size(items)); ++kind)
    EXPECT_TEXT(DateItemToStr(kind, day), items[kind]) << kind;
  EXPECT_TEXT(DateItemToStr(7, {2020, 5, 4}), "みどりの日");
  EXPECT_TEXT(DateItemToStr(11, {2020, 5, 5}), "立夏");
  // The day of the year counts from 1, so December 31 of the leap year 2000 is day 366.
  EXPECT_TEXT(DateItemToStr(16, {2020, 1, 1}), "年 1日目");
  EXPECT_TEXT(DateItemToStr(16, Sample), "年 366日目");
  EXPECT_TEXT(DateItemToStr(17, Sample), "年 54週目");
  EXPECT_TEXT(DateItemToStr(18, day), "");
}

TEST(DateStrs, Templates) {
  GlobalHoliday->Analyze(1999, 2021, false);
  struct Case { RDate date; const char* templ; const char* text; };
  // A style code is exactly two digits, so in %Y1年 the 1 stays as text. In "%Y %Y07" the first %Y
  // has no code and selects style 0; both %Y are then replaced and 07 is left behind. Letters are
  // case-sensitive, %% is no escape, and an item without a value leaves nothing: the slash before
  // %P remains.
  const Case cases[] = {
      {{2000, 1, 5}, "%Y年%M02月%D日", "2000年01月5日"},
      // The first code of a letter decides its style; other styles of the letter stay.
      {{2000, 1, 5}, "%Y07 %Y", "平成12年 %Y"},
      {{2000, 1, 5}, "%Y %Y07", "2000 200007"},
      {{2000, 1, 5}, "%Y07%Y07", "平成12年平成12年"},
      {{2000, 1, 5}, "%Y-1", "2000-1"},
      {{2000, 1, 5}, "%Y1年", "20001年"},
      {{2000, 1, 5}, "%y %%D 100%", "%y %5 100%"},
      {{2019, 5, 1}, "%A09 %H", "令和１年5月1日（水） 天皇の即位の日"},
      {{2020, 5, 23}, "%K02 %R %W02 %N10 %E02 %S", "旧閏4月1日 仏滅 土曜日 第21週 子（ね） 双子座"},
      {{2000, 3, 20}, "%F/%H/%P", "春分/春分の日/"},
      {{2000, 3, 21}, "[%F]", "[]"},
  };
  for (const Case& c : cases) EXPECT_TEXT(ExpandDateTemplate(c.templ, c.date), c.text) << Cp932ToUtf8(c.templ);
  // No date is passed, so the letters show their specimens. %Y07 gives 平成99年 while %A09 keeps
  // 平成１２年, since in a whole date of that style the flag changes just the weekday.
  EXPECT_TEXT(ExpandDateTemplateSample("%Y07 %M08 %D %W02 %N10 %H %P %K02 %R %F %E02 %S %A09"),
              "平成99年 師走 30 水曜日 第50週 建国記念の日 私休日の名前 旧00月00日 大安 寒露 戌（いぬ） 射手座 "
              "平成１２年12月31日（水）");
}

TEST(DateStrs, Periods) {
  struct Case { RDate from, to; int32_t offset, style; const char* text; };
  // Full months are counted first and the days left over after them. From 2000-05-20, 11 months
  // lead to 2001-04-20, and 20 more days to 2001-05-10. From January 31, one month is cut to
  // February 29, which leaves 1 day to March 1. The offset is added to the days, so 1 counts both
  // ends: the same day twice gives 1日. Style 3 leaves out parts that are zero, so equal dates
  // without an offset give empty text.
  const Case cases[] = {
      {{2000, 5, 20}, {2001, 5, 10}, 0, 0, "355日"},      {{2000, 5, 20}, {2001, 5, 10}, 0, 1, "11ヶ月"},
      {{2000, 5, 20}, {2001, 5, 10}, 0, 2, "0年"},        {{2000, 5, 20}, {2001, 5, 10}, 0, 3, "11ヶ月と20日"},
      {{2000, 5, 20}, {2001, 5, 10}, 0, 4, "11ヶ月"},     {{2000, 5, 20}, {2001, 5, 10}, 0, 5, "11ヶ月と20日（355日）"},
      {{2000, 5, 20}, {2001, 5, 10}, 0, 6, "11ヶ月（355日）"}, {{2000, 5, 20}, {2001, 5, 10}, 0, 7, "（355日）"},
      {{2000, 5, 20}, {2001, 5, 10}, 0, 8, ""},
      {{2000, 1, 31}, {2000, 3, 1}, 0, 3, "1ヶ月と1日"},  // February 2000 is shorter than 31 days
      {{2001, 1, 20}, {2001, 3, 5}, 0, 3, "1ヶ月と13日"}, {{2001, 1, 20}, {2001, 3, 5}, 1, 3, "1ヶ月と14日"},
      {{1999, 3, 10}, {2001, 5, 15}, 0, 3, "2年2ヶ月と5日"}, {{1999, 3, 10}, {2001, 5, 15}, 0, 1, "26ヶ月"},
      {{1999, 3, 10}, {2001, 5, 15}, 0, 7, "2年（797日）"},  {{1999, 5, 15}, {2001, 5, 15}, 0, 3, "2年"},
      {{1999, 5, 15}, {2001, 5, 15}, 0, 5, "2年（731日）"},  {{2001, 5, 15}, {2001, 5, 15}, 0, 3, ""},
      {{2001, 5, 10}, {2001, 5, 15}, 0, 3, "5日"},          {{2000, 1, 1}, {2000, 1, 1}, 1, 0, "1日"},
  };
  for (const Case& c : cases)
    EXPECT_TEXT(PeriodToStr(c.from, c.to, c.offset, c.style), c.text) << Show(c.from) << " - " << Show(c.to) << " style " << c.style;

  // The length of the month before the given one; January looks back to December. This is the
  // borrow in a hand count of leftover days: from the 20th to May 10, 2001 it is 10 + 30 - 20 =
  // 20.
  EXPECT_EQ(DaysOfPrevMonth(2000, 1), 31);
  EXPECT_EQ(DaysOfPrevMonth(2000, 3), 29);
  EXPECT_EQ(DaysOfPrevMonth(2001, 3), 28);
  EXPECT_EQ(DaysOfPrevMonth(2001, 5), 30);
}

TEST(DateStrs, DistancesOffsetsAndAnniversaries) {
  struct UntilCase { RDate from, to; const char* text; };
  // Year and month are dropped as far as both dates share them. A start with day 0 is no real
  // date, so the end is written in full although year and month agree.
  const UntilCase untils[] = {
      {{2000, 5, 1}, {2000, 5, 20}, "20日まで"},     {{2000, 4, 30}, {2000, 5, 20}, "5月20日まで"},
      {{1999, 12, 1}, {2000, 5, 20}, "2000年5月20日まで"}, {{2000, 5, 0}, {2000, 5, 20}, "2000年5月20日まで"},
  };
  for (const UntilCase& c : untils) EXPECT_TEXT(UntilDateToStr(c.from, c.to), c.text) << Cp932ToUtf8(c.text);

  auto range = std::make_unique<TDateRange>();
  range->StartDate = {2000, 5, 10};
  range->EndDate = {2000, 5, 20};
  struct RangeCase { RDate date; int32_t style; const char* text; };
  // Before the range the distance runs to its start, after it from its end: May 22 is 2 days past
  // May 20. Both end days belong to the range and give empty text.
  const RangeCase ranges[] = {
      {{2000, 5, 7}, 0, "まであと3日"}, {{2000, 4, 7}, 3, "まであと1ヶ月と3日"}, {{2000, 5, 10}, 0, ""},
      {{2000, 5, 20}, 0, ""},           {{2000, 5, 22}, 0, "から2日経過"},       {{2001, 6, 22}, 4, "から1年1ヶ月経過"},
  };
  for (const RangeCase& c : ranges) EXPECT_TEXT(RangeDistanceToStr(c.date, range.get(), c.style), c.text) << Show(c.date);
  // Having no range is allowed and gives empty text.
  EXPECT_TEXT(RangeDistanceToStr({2000, 5, 7}, nullptr, 0), "");

  struct OffsetCase { RDate offset; const char* text; };
  // The RDate holds signed counts of years, months and days here, not a date. Negative counts
  // become 前, positive ones 後, and zero parts are skipped.
  const OffsetCase offsets[] = {
      {{0, -1, 3}, "1ヶ月前の3日後"}, {{2, 0, 0}, "2年後"}, {{0, 0, 0}, ""}, {{-1, 2, -7}, "1年前の2ヶ月後の7日前"},
  };
  for (const OffsetCase& c : offsets) EXPECT_TEXT(DateOffsetToStr(c.offset), c.text) << Cp932ToUtf8(c.text);

  struct NumberCase { int32_t n; const char* wedding; const char* grade; };
  // One number serves both routines. Grades run from 6 to 14: up to 11 the primary grade is n - 5,
  // from 12 the middle school grade is n - 11, so 14 gives 中学3年生. Not every year of marriage has a
  // name; 16 gives empty text.
  const NumberCase numbers[] = {
      {0, "", ""},           {1, "紙婚式", ""},       {5, "木婚式", ""},        {6, "鉄婚式", "小学1年生"},
      {11, "鋼鉄婚式", "小学6年生"}, {12, "絹婚式", "中学1年生"}, {14, "象牙婚式", "中学3年生"},
      {15, "水晶婚式", ""},   {16, "", ""},            {25, "銀婚式", ""},       {60, "ダイヤモンド婚式", ""},
  };
  for (const NumberCase& c : numbers) {
    EXPECT_TEXT(WeddingAnniversaryToStr(c.n), c.wedding) << c.n;
    EXPECT_TEXT(SchoolGradeToStr(c.n), c.grade) << c.n;
  }
}

TEST(DateStrs, ParsesPlainDates) {
  struct Case { const char* text; RDate date; };
  // Parsing checks the form and not the calendar: month 13 and day 40 pass, as do signs and
  // leading zeros. Callers that need a real day must test the result themselves.
  const Case cases[] = {
      {"2010/1/5", {2010, 1, 5}}, {"2010/13/40", {2010, 13, 40}}, {"-5/+3/007", {-5, 3, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToDateEx(c.text), c.date) << c.text;
  // Empty text means today and raises no error.
  EXPECT_EQ(StrToDateEx(""), TodayDate);

  // Three decimal numbers with single slashes between them are required. The rows cover missing,
  // empty and extra parts, both hexadecimal prefixes, a leading blank, a number too large for 32
  // bits and a full-width digit.
  for (const char* bad : {"2010-1-5", "2010/1", "2010//5", "2010/1/5/6", "2010/1/x", "/1/5", "0x10/1/1",
                          "$10/1/1", " 2010/1/5", "99999999999/1/1", "2010/1/５"}) {
    try {
      StrToDateEx(bad);
      // Reached when no exception was thrown, which would otherwise let the row pass unnoticed.
      ADD_FAILURE() << bad;
    } catch (const EDateToStrError& e) {
      EXPECT_TEXT(e.Message(), "\"" + std::string(bad) + "\" を日付に変換することができませんでした");
    }
  }
}

// The search for "?" goes byte by byte, yet cannot hit half a character: second bytes in code page
// 932 start at 0x40, above "?" at 0x3F.
TEST(DateStrs, NameTablesEncodeEveryCharacter) {
  // A character outside code page 932 would come out of the compiler as "?".
  for (const char* name : EraNames) EXPECT_EQ(std::string(name).find('?'), std::string::npos) << Cp932ToUtf8(name);
  // Written as bytes, the expected name does not depend on how the compiler stores Japanese
  // literals.
  EXPECT_EQ(Cp932ToUtf8(EraNames[1]), "\xE6\x96\x87\xE7\xA5\xBF");  // 文祿
  EXPECT_TEXT(EraNames[EraReiwa], "令和");
  EXPECT_TEXT(EraLetters[EraReiwa], "R");
  // 明治 has a second entry beside EraMeiji, for the years before 1873. Its letter is a small m,
  // whereas 1873 is written M6.
  EXPECT_TEXT(EraNames[38], "明治");
  EXPECT_TEXT(EraLetters[38], "m");
}

// Runs once the sunrise and sunset texts are written in the time styles.
TEST(DateStrs, CalendarInformation) {
  GlobalHoliday->Analyze(1999, 2021, false);
  // The times below hold for this place. ASSERT ends the test here, so another setting shows up as
  // one clear failure and not as a row of wrong times.
  ASSERT_EQ(SunrisePlaceIndex, 23);
  const RDate day{2010, 12, 22};  // the winter solstice, 旧11月17日; sunrise 6:47 and sunset 16:32 in Tokyo
  // The counts at the end follow the Sunday weeks: day 356 of a year that starts on weekday 5
  // gives (356 + 5 - 1) / 7 + 1 = 52.
  EXPECT_TEXT(DateToStrStyle(day, 10),
              "2010年12月22日　平成22年　寅(とら)年　師走(しわす)　December　水曜日　Wednesday　旧11月17日　先負　"
              "射手座　6:47出　16:32没　年356日目52週目　月4週目");
  // Lines end in CR LF, and a line without a value keeps its label, as 祝日 does. In the sample text
  // below, month, weekday and 星座 look unchanged because this day is itself a Wednesday in December
  // under 射手座.
  EXPECT_TEXT(DateToStrStyle(day, 11),
              "西暦: 2010年12月22日\r\n元号: 平成22年\r\n月名: 師走（しわす） December\r\n曜日: 水曜日 Wednesday\r\n"
              "祝日: \r\n旧暦: 旧11月17日\r\n六曜: 先負\r\n干支: 寅（とら）\r\n星座: 射手座\r\n日出: 6:47\r\n"
              "日没: 16:32\r\n通年: 52週目 356日目\r\n通月: 4週目");
  // Samples leave the date, sunrise, sunset and the day of the year real.
  EXPECT_TEXT(DateToStrStyle(day, 11, true),
              "西暦: 2010年12月22日\r\n元号: 平成99年\r\n月名: 師走（しわす） December\r\n曜日: 水曜日 Wednesday\r\n"
              "祝日: 建国記念の日\r\n旧暦: 旧00月00日\r\n六曜: 大安\r\n干支: 戌（いぬ）\r\n星座: 射手座\r\n日出: 6:47\r\n"
              "日没: 16:32\r\n通年: 50週目 356日目\r\n通月: 5週目");

  // The item pads the hour to two digits, whereas %U in a template writes 6:47.
  EXPECT_TEXT(DateItemToStr(14, day), "日出 06:47");
  EXPECT_TEXT(DateItemToStr(15, day), "日没 16:32");
  EXPECT_TEXT(ExpandDateTemplate("%F %U %Z04", day), "冬至 6:47 16時32分");
  EXPECT_TEXT(ExpandDateTemplate("%U01", {2010, 2, 30}), "");  // no sunrise for a day that does not exist
  // Style 01 puts the word before the time; without a code the time stands alone.
  EXPECT_TEXT(ExpandDateTemplateSample("%U|%Z01"), "6:50|日没 16:38");
}
