/*
 * Checks arithmetic on hour and minute pairs, their text styles, and the recognition of times in
 * text. The same pair serves as a clock time and as a duration, so hours may pass 24 or be
 * negative. Tables give the input and the exact result, including what comes back for input that
 * cannot be used.
 */
#include <gtest/gtest.h>

#include "foundation/tests/DatePrint.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/calendar/Times.h"

TEST(Times, Arithmetic) {
  struct Case { RTime a, b, sum; };
  // Minutes are carried into 0 to 59, but hours do not wrap at 24: 10:00 plus -130 minutes is 470
  // minutes, so 7:50, while 23:30 plus 1:00 stays 24:30.
  const Case sums[] = {
      {{9, 50}, {0, 20}, {10, 10}}, {{10, 10}, {0, -20}, {9, 50}}, {{10, 0}, {0, -60}, {9, 0}},
      {{23, 30}, {1, 0}, {24, 30}}, {{10, 0}, {0, -130}, {7, 50}}, {{1, 59}, {0, 121}, {4, 0}},
  };
  for (const Case& c : sums) EXPECT_EQ(AddTime(c.a, c.b), c.sum) << c.a.Hour << ":" << c.a.Min << " + " << c.b.Min;

  // The result is b minus a, here in the field named sum. A negative one has its sign in the hour
  // only: -20 minutes is -1 hour plus 40 minutes.
  const Case diffs[] = {
      {{9, 50}, {10, 10}, {0, 20}}, {{10, 10}, {9, 50}, {-1, 40}}, {{9, 0}, {12, 30}, {3, 30}},
  };
  for (const Case& c : diffs) EXPECT_EQ(TimeDiff(c.a, c.b), c.sum) << c.a.Hour << ":" << c.a.Min;

  EXPECT_EQ(CompareTimes({9, 59}, {10, 0}), -1);
  EXPECT_EQ(CompareTimes({10, 1}, {10, 0}), 1);
  EXPECT_EQ(CompareTimes({10, 0}, {10, 0}), 0);
  EXPECT_TRUE(IsNoTime(NoTime));
  EXPECT_FALSE(IsNoTime(ZeroTime));
  RTime a{1, 2}, b{3, 4};
  SwapTimes(a, b);
  EXPECT_EQ(a, (RTime{3, 4}));
  // Seconds are cut off, not rounded up to 13:46.
  EXPECT_EQ(DateTimeToTime(TDateTime{2024, 1, 2, 13, 45, 59, 999}), (RTime{13, 45}));
}

TEST(TimeStrs, Styles) {
  struct Case { RTime time; int32_t style; const char* text; };
  // Noon is written as 12 here, where TTimeParts writes 0 with pm. Style 8 gives a duration and
  // leaves out zero hours, but keeps the minutes so that 0:00 is not blank. A style outside the
  // known ones gives an empty text.
  const Case cases[] = {
      {{13, 5}, 0, "13:05"},      {{9, 5}, 0, "9:05"},            {{9, 5}, 1, "09:05"},
      {{13, 5}, 2, "1:05pm"},     {{0, 5}, 2, "0:05am"},          {{12, 0}, 2, "12:00pm"},
      {{13, 5}, 3, "PM1:05"},     {{9, 5}, 3, "AM9:05"},          {{13, 5}, 4, "13時05分"},
      {{13, 5}, 5, "午後1時05分"}, {{12, 0}, 5, "午後12時00分"},   {{9, 30}, 5, "午前9時30分"},
      {{13, 5}, 6, "１３時５分"},  {{13, 5}, 7, "午後１時５分"},    {{13, 5}, 8, "１３時間５分"},
      {{0, 30}, 8, "３０分間"},    {{0, 0}, 8, "０分間"},          {{13, 5}, 9, ""},
      {{13, 5}, -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeToStrStyle(c.time, c.style), c.text) << c.style;
  EXPECT_EQ(TimeToStrHM({7, 0}), "07:00");
}

TEST(TimeStrs, SpansAndDistances) {
  struct Case { RTime a, b; int32_t style; const char* span; const char* distance; };
  // Style 0 leaves out zero parts and style 1 counts total minutes, so 9:00 to 10:30 is 90. When b
  // is earlier, the style 0 span is empty, while the distance drops the sign and changes its
  // wording.
  const Case cases[] = {
      {{9, 0}, {10, 30}, 0, "1時間30分", "1時間30分前"},
      {{11, 0}, {10, 30}, 0, "", "から30分経過"},
      {{9, 0}, {11, 0}, 0, "2時間", "2時間前"},
      {{10, 0}, {10, 45}, 0, "45分", "45分前"},
      {{10, 0}, {10, 0}, 0, "", ""},
      {{10, 0}, {9, 0}, 1, "-60分", "から60分経過"},
      {{9, 0}, {10, 30}, 1, "90分", "90分前"},
      {{9, 0}, {10, 30}, 2, "", "前"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSpanToStr(c.a, c.b, c.style), c.span) << c.a.Hour << " " << c.style;
    EXPECT_EQ(TimeDistanceToStr(c.a, c.b, c.style), c.distance) << c.a.Hour << " " << c.style;
  }
}

TEST(TimeStrs, Parsing) {
  struct Case { const char* text; RTime time; };
  // A part that is not a number counts as 0 instead of raising an error. This differs from
  // TTimeParts, which reads "9" as 0:00 and "9:30:15" as 9:30.
  const Case cases[] = {
      {"9:30", {9, 30}}, {"9", {9, 0}}, {"9:30:15", {9, 0}}, {"", {0, 0}}, {"x:30", {0, 30}}, {"-1:-5", {-1, -5}},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToTimeEx(c.text), c.time) << c.text;
}

TEST(TimeStrs, TimeWords) {
  struct Case { const char* text; bool isTime; };
  // The whole text has to be a time, so a single trailing space is enough to refuse it.
  const Case cases[] = {
      {"10:00~11:30", true}, {"a9:00", true},  {"9:00am", true}, {"?:30", true},   {"10:00,15:00", true},
      {"ax9:00~+1:+30", true}, {":30", false}, {"9時30分", false}, {"930", false}, {"9:30 ", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTimeText(c.text), c.isTime) << c.text;

  struct SplitCase { const char* text; const char* word; const char* rest; };
  const SplitCase splits[] = {
      {"10:00 会議", "10:00", "会議"},       {"10:00", "10:00", ""},  {"会議 10:00", "", "会議 10:00"},
      {" 10:00 会議", "", " 10:00 会議"},    {"10:00  会議 ", "10:00", "会議"}, {"会議:10 x", "", "会議:10 x"},
      {"abc 10:00", "", "abc 10:00"},
  };
  for (const SplitCase& c : splits) {
    std::string text = c.text;
    // The old value shows that word is emptied when no time leads the text. In that case text
    // stays as it was, spaces included; otherwise it keeps the trimmed rest.
    std::string word = "old";
    SplitTimeText(text, word);
    EXPECT_EQ(word, c.word) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}
