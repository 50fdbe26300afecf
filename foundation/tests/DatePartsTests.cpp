/*
 * Checks the date pattern class in both directions: tables of texts are read into date, offset,
 * step and flags, and tables of such values are written back to text. A seeded generator then
 * builds thousands of patterns to check that reading undoes writing and that written text is
 * stable. The remaining tests cover merging with a header, replacing "?" placeholders by a
 * customer date, and counting change notifications. The fixture fixes today and supplies Read and
 * Make, the two ways the table tests build a pattern.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/model/DateParts.h"
#include "foundation/tests/DatePrint.h"
#include "foundation/tests/TextErrors.h"
#include "foundation/tests/TodayFixture.h"

namespace {

// Date patterns read and written with today fixed in 2026.
class DatePartsTest : public TodayFixture {
protected:
  DatePartsTest() : TodayFixture({2026, 6, 10}) {}

  // A pattern read from Text.
  static TOwned<TDateParts> Read(const std::string& Text) {
    TOwned<TDateParts> p = MakeOwned<TDateParts>();
    p->SetText(Text);
    return p;
  }

  // Builds a pattern straight from its values, without the reader, so the writing test does not
  // depend on parsing.
  static TOwned<TDateParts> Make(const RDate& Date, const RDate& Icmt = NoDate, const RDate& Step = NoDate,
                                 bool Relative = false, bool Gengo = false) {
    TOwned<TDateParts> p = MakeOwned<TDateParts>();
    // Must come before SetDate: changing this flag resets the date, as the Notifications test
    // shows. With the order reversed, {0, 0, 3} and Relative true would end as NoDate and be
    // written as a zero count instead of "+3".
    p->SetIsRelative(Relative);
    p->SetDate(Date);
    p->SetIcmt(Icmt);
    p->SetStep(Step);
    p->SetIsGengo(Gengo);
    return p;
  }
};

// One row of the reading table: a text and the five values it must give. An offset or step of {}
// means the text has none.
struct RPatternCase {
  const char* Text;
  // A field holds a number or a code. Code -1 is every, -2 to -7 stand for * < > [ ] ?, and the
  // day has more, down to -14. Weekday days are 40 + 7 * ordinal + weekday with Sunday 0: Su2 is
  // 40 + 14 + 0 = 54. The ordinal is 6 for a trailing "_" and -1 for "*", so Fr_ is 87 and Mo* is
  // 34.
  RDate Date;
  RDate Icmt;
  // The repetition after "^", kept per field. A "w" multiplies by seven, so "^2W" gives 14 days; a
  // bare "^" counts as 1 and "^_" as MaxDateStep.
  RDate Step;
  // When true, the date fields are signed counts and not codes: -7 then means minus seven, not the
  // "?" placeholder.
  bool Relative;
  // Marks a year given with an era letter. Date still holds the western year: H22 is 1988 + 22 =
  // 2010.
  bool Gengo;
};

}  // namespace

// Fields are filled from the right: a lone part is the day, two parts are month and day. An
// omitted leading field reads as every (-1) in an absolute pattern and as 0 in a relative one, so
// "5/3" gives {-1, 5, 3} while "+5/-1" gives {0, 5, -1}.
TEST_F(DatePartsTest, Reading) {
  const RPatternCase cases[] = {
      {"5/3", {-1, 5, 3}, {}, {}, false, false},
      {"2010/5/3", {2010, 5, 3}, {}, {}, false, false},
      {"0", {-1, -1, -1}, {}, {}, false, false},
      {"10/5/3", {2010, 5, 3}, {}, {}, false, false},
      {"99/1/1", {2099, 1, 1}, {}, {}, false, false},
      {"2010//3", {2010, -1, 3}, {}, {}, false, false},
      {"2010/5/", {2010, 5, -1}, {}, {}, false, false},
      {"SU", {-1, -1, 40}, {}, {}, false, false},
      {"SU0", {-1, -1, 40}, {}, {}, false, false},
      {"su2", {-1, -1, 54}, {}, {}, false, false},
      {"Fr_", {-1, -1, 87}, {}, {}, false, false},
      {"Mo*", {-1, -1, 34}, {}, {}, false, false},
      {"9/Mo3", {-1, 9, 62}, {}, {}, false, false},
      {"Su2+1", {-1, -1, 54}, {0, 0, 1}, {}, false, false},
      {"3/Sd+1", {-1, 3, -13}, {0, 0, 1}, {}, false, false},
      {"9/ad", {-1, 9, -14}, {}, {}, false, false},
      {"?w", {-1, -1, -8}, {}, {}, false, false},
      {"?N", {-1, -1, -9}, {}, {}, false, false},
      {"?b", {-1, -1, -10}, {}, {}, false, false},
      {"hD", {-1, -1, -11}, {}, {}, false, false},
      {"Ph", {-1, -1, -12}, {}, {}, false, false},
      {"_", {-1, -1, 32}, {}, {}, false, false},
      {"*/*/*", {-2, -2, -2}, {}, {}, false, false},
      {"</>/[", {-3, -4, -5}, {}, {}, false, false},
      {"]/?/>", {-6, -7, -4}, {}, {}, false, false},
      {"?", {-1, -1, -7}, {}, {}, false, false},
      {"H22/5/3", {2010, 5, 3}, {}, {}, false, true},
      {"s64/1/7", {1989, 1, 7}, {}, {}, false, true},
      {"R6/5/3", {2024, 5, 3}, {}, {}, false, true},
      {"m45/7/29", {1912, 7, 29}, {}, {}, false, true},
      {"t2/1/1", {1913, 1, 1}, {}, {}, false, true},
      {"5/3+1", {-1, 5, 3}, {0, 0, 1}, {}, false, false},
      {"5/3-10", {-1, 5, 3}, {0, 0, -10}, {}, false, false},
      {"2010/5/0+3", {2010, 5, -1}, {0, 0, 3}, {}, false, false},
      {"*+1/1/1", {-2, 1, 1}, {1, 0, 0}, {}, false, false},
      {"2010^2/5/3", {2010, 5, 3}, {}, {2, 0, 0}, false, false},
      {"0^2/5/3", {-1, 5, 3}, {}, {2, 0, 0}, false, false},
      {"5/SU^w", {-1, 5, 40}, {}, {0, 0, 7}, false, false},
      {"Su^-w", {-1, -1, 40}, {}, {0, 0, -7}, false, false},
      {"Su^2W", {-1, -1, 40}, {}, {0, 0, 14}, false, false},
      {"1^_", {-1, -1, 1}, {}, {0, 0, MaxDateStep}, false, false},
      {"1^", {-1, -1, 1}, {}, {0, 0, 1}, false, false},
      {"1^+", {-1, -1, 1}, {}, {0, 0, 1}, false, false},
      {"1^-", {-1, -1, 1}, {}, {0, 0, -1}, false, false},
      {"1^-3", {-1, -1, 1}, {}, {0, 0, -3}, false, false},
      {"5/3+2^3", {-1, 5, 3}, {0, 0, 2}, {0, 0, 3}, false, false},
      {"+3", {0, 0, 3}, {}, {}, true, false},
      {"-3", {0, 0, -3}, {}, {}, true, false},
      {"+1/2/", {1, 2, 0}, {}, {}, true, false},
      {"+10/5/3", {10, 5, 3}, {}, {}, true, false},
      {"+5/-1", {0, 5, -1}, {}, {}, true, false},
      {"+0", {0, 0, 0}, {}, {}, true, false},
      {"+1/0/", {1, -1, 0}, {}, {}, true, false},
      {"+1-2", {0, 0, 1}, {0, 0, -2}, {}, true, false},
      // A sign in front belongs to the count, so a second sign starts the offset.
      {"+1+2", {0, 0, 1}, {0, 0, 2}, {}, true, false},
      {"-1-2", {0, 0, -1}, {0, 0, -2}, {}, true, false},
      {"+1//+0+2^3", {1, 0, 0}, {0, 0, 2}, {0, 0, 3}, true, false},
      // Fields run to the end of the text.
      {"2010/12^_/Su_+100^-2w", {2010, 12, 82}, {0, 0, 100}, {0, MaxDateStep, -14}, false, false},
      {"", {0, 0, 0}, {}, {}, false, false},
      // Plain digits about the limits of the direct reading of plain dates: leading zeros, the longest
      // year it takes and one digit more, a lone day.
      {"0005/1/1", {2005, 1, 1}, {}, {}, false, false},
      {"5/03", {-1, 5, 3}, {}, {}, false, false},
      {"123456789/12/31", {123456789, 12, 31}, {}, {}, false, false},
      {"1234567890/1/1", {1234567890, 1, 1}, {}, {}, false, false},
      {"13", {-1, -1, 13}, {}, {}, false, false},
  };
  for (const RPatternCase& c : cases) {
    // Adds the row's text to a failure message; without it the five checks below would not tell
    // which row failed.
    SCOPED_TRACE(c.Text);
    TOwned<TDateParts> p = Read(c.Text);
    EXPECT_EQ(p->Date(), c.Date);
    EXPECT_EQ(p->Icmt(), c.Icmt);
    EXPECT_EQ(p->Step(), c.Step);
    EXPECT_EQ(p->IsRelative(), c.Relative);
    EXPECT_EQ(p->IsGengo(), c.Gengo);
  }
}

// Each row gives a bad text, the message of its error and the date the pattern is left with. The
// number closing a day message tells the kind: (1) a bad number, (2) an unknown name such as "Xy",
// (3) a known name with a bad ending such as "Su9".
TEST_F(DatePartsTest, ReadingErrors) {
  // dateLeft records how far reading got. "5/32" keeps month 5 because only the day failed, while
  // "13/3" fails on the month and never stores the day. A bad offset or step leaves no date field
  // set at all: {-1, -1, -1}, or zeros for a relative text.
  struct Case { const char* text; const char* message; RDate dateLeft; };
  const Case cases[] = {
      {"5/-1", "日の部分 \"-1\" が間違っています。(1)", {-1, 5, -1}},
      {"5/32", "日の部分 \"32\" が間違っています。(1)", {-1, 5, -1}},
      {"5/3x", "日の部分 \"3x\" が間違っています。(1)", {-1, 5, -1}},
      {"5/Xy2", "日の部分 \"Xy2\" が間違っています。(2)", {-1, 5, -1}},
      {"5/S", "日の部分 \"S\" が間違っています。(2)", {-1, 5, -1}},
      {"5/Su9", "日の部分 \"Su9\" が間違っています。(3)", {-1, 5, -1}},
      {"5/Sux^2", "日の部分 \"Sux^2\" が間違っています。(3)", {-1, 5, -1}},
      {"13/3", "月の部分 \"13\" が間違っています。", {-1, -1, -1}},
      {"00/3", "月の部分 \"00\" が間違っています。", {-1, -1, -1}},
      {"x/5/3", "年の部分 \"x\" が間違っています。", {-1, -1, -1}},
      {"Hx/5/3", "年の部分 \"Hx\" が間違っています。", {-1, -1, -1}},
      {"2010/5/3+x^2", "加減日 \"3+x\" が間違っています。", {-1, -1, -1}},
      {"5+1-1/3", "加減月 \"5+1-1\" が間違っています。", {-1, -1, -1}},
      {"5/3^x", "隔日 \"3^x\" が間違っています。", {-1, -1, -1}},
      {"2010^a/5/3", "隔年 \"2010^a\" が間違っています。", {-1, -1, -1}},
      {"1^_w", "隔日 \"1^_w\" が間違っています。", {-1, -1, -1}},
      {"+1+2+3", "加減日 \"+1+2+3\" が間違っています。", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TDateParts> p = MakeOwned<TDateParts>();
    EXPECT_EQ(TextError(p.get(), c.text), c.message);
    // The same object is looked at after the failure, so these rows also fix the state a caller
    // finds once the error has been caught.
    EXPECT_EQ(p->Date(), c.dateLeft);
  }
}

// Covers the one spelling the writer chooses where the reader accepts several: "?N" comes back as
// "?n", "1^-" as "1^-1" and a step of 14 as "^2w". An every-day is left blank after a month, as in
// "2010/5/", but becomes "0" when it stands alone or carries an offset, as in "2010/5/0+3". A
// relative zero in front of an offset is kept, since "+0+2" without it would read as a count of 2.
TEST_F(DatePartsTest, Writing) {
  // The values stand in the order of Make's parameters, with the expected text last. With gengo
  // set, the era follows the full date, not just the year: 2019/4/30 is still H31. A date with a
  // code in it, such as {2010, -2, 3}, keeps its western year.
  struct Case { RDate date, icmt, step; bool relative, gengo; const char* text; };
  const Case cases[] = {
      {{-1, 5, 3}, {}, {}, false, false, "5/3"},
      {{2010, 5, 3}, {}, {}, false, false, "2010/5/3"},
      {{-1, -1, -1}, {}, {}, false, false, "0"},
      {{-1, -1, 54}, {}, {}, false, false, "Su2"},
      {{-1, -1, 87}, {}, {}, false, false, "Fr_"},
      {{-1, -1, 34}, {}, {}, false, false, "Mo*"},
      {{-1, 9, 62}, {}, {}, false, false, "9/Mo3"},
      {{-1, 3, -13}, {0, 0, 1}, {}, false, false, "3/Sd+1"},
      {{-1, 9, -14}, {}, {}, false, false, "9/Ad"},
      {{-1, -1, 32}, {}, {}, false, false, "_"},
      {{-1, -1, -8}, {}, {}, false, false, "?w"},
      {{-1, -1, -9}, {}, {}, false, false, "?n"},
      {{-1, -1, -10}, {}, {}, false, false, "?b"},
      {{-1, -1, -11}, {}, {}, false, false, "Hd"},
      {{-1, -1, -12}, {}, {}, false, false, "Ph"},
      {{-1, -1, -7}, {}, {}, false, false, "?"},
      {{-7, -7, -7}, {}, {}, false, false, "?/?/?"},
      {{-2, -3, -4}, {}, {}, false, false, "*/</>"},
      {{-5, -6, -5}, {}, {}, false, false, "[/]/["},
      {{2010, -1, 3}, {}, {}, false, false, "2010//3"},
      {{2010, 5, -1}, {}, {}, false, false, "2010/5/"},
      {{2010, 5, 3}, {}, {2, 0, 0}, false, false, "2010^2/5/3"},
      // A step on an "every" field is written too: on the blank end of a range it is the end's
      // own repetition.
      {{-1, 5, 3}, {}, {2, 0, 0}, false, false, "^2/5/3"},
      {{2026, 5, -1}, {}, {0, 0, 1}, false, false, "2026/5/^"},
      {{-1, -1, -1}, {}, {0, 0, 1}, false, false, "0^"},
      {{-1, -1, 10}, {}, {0, 1, 0}, false, false, "^/10"},
      {{2026, 5, -1}, {}, {0, 0, 7}, false, false, "2026/5/^w"},
      {{-1, -1, -1}, {}, {2, 0, 0}, false, false, "^2//0"},
      {{-1, 5, 40}, {}, {0, 0, 7}, false, false, "5/Su^w"},
      {{-1, -1, 1}, {}, {0, 0, 1}, false, false, "1^"},
      {{-1, -1, 1}, {}, {0, 0, -1}, false, false, "1^-1"},
      {{-1, -1, 1}, {}, {0, 0, -7}, false, false, "1^-w"},
      {{-1, -1, 1}, {}, {0, 0, 14}, false, false, "1^2w"},
      {{-1, -1, 1}, {}, {0, 0, -14}, false, false, "1^-2w"},
      {{-1, -1, 1}, {}, {0, 0, MaxDateStep}, false, false, "1^_"},
      {{2010, 5, -1}, {0, 0, 3}, {}, false, false, "2010/5/0+3"},
      {{-1, -1, -1}, {2, 0, 0}, {}, false, false, "0+2//0"},
      {{2010, 5, 3}, {}, {}, false, true, "H22/5/3"},
      {{2024, 5, 3}, {}, {}, false, true, "R6/5/3"},
      {{2019, 4, 30}, {}, {}, false, true, "H31/4/30"},
      {{1989, 1, 7}, {}, {}, false, true, "S64/1/7"},
      {{1912, 7, 30}, {}, {}, false, true, "T1/7/30"},
      {{1870, 5, 3}, {}, {}, false, true, "M3/5/3"},
      {{2010, -2, 3}, {}, {}, false, true, "2010/*/3"},
      {{0, 0, 3}, {}, {}, true, false, "+3"},
      {{0, 0, -3}, {}, {}, true, false, "-3"},
      {{1, 2, 0}, {}, {}, true, false, "+1/2/"},
      {{0, 0, 0}, {}, {}, true, false, "+0"},
      {{0, 5, -1}, {}, {}, true, false, "+5/-1"},
      {{0, 0, 1}, {0, 0, 2}, {}, true, false, "+1+2"},
      {{0, 0, 0}, {0, 0, 2}, {}, true, false, "+0+2"},
      {{1, 0, 0}, {0, 0, 2}, {0, 0, 3}, true, false, "+1//+0+2^3"},
      {{-1, 0, 0}, {}, {2, 0, 0}, true, false, "-1^2//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Make(c.date, c.icmt, c.step, c.relative, c.gengo)->GetText(), c.text);
  }
}

namespace {

// Random patterns of every kind the reader produces.
class PatternGenerator {
public:
  // A fixed seed repeats the same patterns on each run with the same standard library, so a
  // failure can be reproduced. Another library may draw other values, since the standard does not
  // fix the algorithm of uniform_int_distribution.
  explicit PatternGenerator(uint32_t Seed) : FRandom(Seed) {}

  // With Normal false the pattern may also carry what the writer leaves out on purpose: a step on
  // an every-field and the era flag of a year that has no real date.
  TOwned<TDateParts> Next(bool Normal) {
    TOwned<TDateParts> p = MakeOwned<TDateParts>();
    // Repeating a value in the list gives it more weight: one pattern in three is relative on
    // average.
    const bool relative = Pick({false, false, true});
    // Set before the date, because changing the flag later would reset the date.
    p->SetIsRelative(relative);
    RDate date, icmt, step;
    if (relative) {
      // Initialisers in braces are evaluated left to right, so year, month and day are drawn in a
      // fixed order and the sequence stays repeatable.
      date = {Count(), Count(), Count()};
    } else {
      date = {Pick({-1, -2, -3, -4, -5, -6, -7, 1873, 1926, 1989, 2010, 2019, 2024, 150, 9999}),
              Pick({-1, -2, -3, -4, -5, -6, -7, 1, 2, 9, 12}), Day()};
    }
    // Goes through year, month and day. The references i and s point into icmt and step, so
    // assigning to them fills the field of this round.
    for (int f = 0; f < 3; ++f) {
      int32_t& i = f == 0 ? icmt.Year : (f == 1 ? icmt.Month : icmt.Day);
      int32_t& s = f == 0 ? step.Year : (f == 1 ? step.Month : step.Day);
      const int32_t value = f == 0 ? date.Year : (f == 1 ? date.Month : date.Day);
      // Zero has three of nine places, so about a third of the offsets are absent. The smallest
      // int32 is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int before the
      // minus is applied.
      i = Pick({0, 0, 0, 1, -1, 2, -30, 2147483647, -2147483647 - 1});
      // In a relative pattern -1 is a count of minus one, not every, so it may carry a step. Where
      // no step is drawn, the field keeps the value RDate starts with.
      if (relative || value != dcEvery || !Normal)
        s = Pick({0, 0, 0, 1, -1, 2, 7, -7, 14, -21, MaxDateStep, -2147483647 - 1});
    }
    p->SetDate(date);
    p->SetIcmt(icmt);
    p->SetStep(step);
    // Only bounds are tested, not the length of the month. Year 150 fails, and so does a day code
    // such as 54, because the era is meant for plain year, month and day numbers.
    const bool realDate = date.Year >= 1873 && date.Month >= 1 && date.Day >= 1 && date.Day <= 31;
    if (!relative && (realDate || !Normal)) p->SetIsGengo(Pick({false, true}));
    return p;
  }

private:
  // Draws one of the listed values with equal chance. The list must not be empty, as size() - 1
  // would wrap around, and its values must share one type or T cannot be deduced.
  template <class T>
  T Pick(std::initializer_list<T> Values) {
    std::uniform_int_distribution<size_t> d(0, Values.size() - 1);
    return *(Values.begin() + d(FRandom));
  }
  // Counts for relative patterns. Both ends of the int32 range are included, so that reading and
  // writing are tried where a careless negation or sum would overflow.
  int32_t Count() { return Pick({0, 0, 1, -1, 3, -12, 100, 2147483647, -2147483647 - 1}); }
  // The range -14 to 88 spans the day codes, the plain days and the weekday codes. Zero is
  // replaced by 1 because the reader takes day 0 of an absolute pattern as every day, so it could
  // not read back equal.
  int32_t Day() {
    std::uniform_int_distribution<int32_t> d(-14, 88);
    int32_t day = d(FRandom);
    return day == 0 ? 1 : day;
  }

  // Each draw advances this state. Adding, removing or reordering a Pick therefore changes the
  // patterns that follow.
  std::mt19937 FRandom;
};

}  // namespace

// Whatever the writer writes, the reader takes back to an equal pattern.
TEST_F(DatePartsTest, WrittenPatternsReadBackEqual) {
  PatternGenerator generator(20260610);
  for (int n = 0; n < 5000; ++n) {
    TOwned<TDateParts> p = generator.Next(true);
    const std::string text = p->GetText();
    SCOPED_TRACE(text);
    TOwned<TDateParts> back = MakeOwned<TDateParts>();
    // A fatal check: a text the reader refuses ends the test here, with the text in the trace,
    // instead of going on to compare a half-read pattern.
    ASSERT_NO_THROW(back->SetText(text));
    ASSERT_TRUE(back->Equals(p.get())) << Show(back->Date()) << " " << Show(back->Icmt()) << " " << Show(back->Step());
  }
}

// A step on an every-field and the era of a year without a real date are not written; what is
// written stays the same text through reading and writing again.
TEST_F(DatePartsTest, WrittenTextsAreStable) {
  PatternGenerator generator(7);
  for (int n = 0; n < 5000; ++n) {
    const std::string text = generator.Next(false)->GetText();
    // Compares texts, not patterns, because the generated pattern may hold something its text does
    // not show. Reading that text and writing it again must change nothing more.
    ASSERT_EQ(Read(text)->GetText(), text);
  }
}

TEST_F(DatePartsTest, EqualsMergeAndDisMerge) {
  TOwned<TDateParts> a = Read("2010/5/3+1^2");
  TOwned<TDateParts> b = Read("2010/5/3+1^2");
  // Equals passes over the end-of-range mark, so the start and the end of a range can compare
  // equal. The era flag set below does count.
  b->SetIsEnd(true);
  EXPECT_TRUE(a->Equals(b.get()));
  EXPECT_FALSE(a->Equals(nullptr));
  b->SetIsGengo(true);
  EXPECT_FALSE(a->Equals(b.get()));

  // The header fills the fields the item left open, and an offset and step it has none of.
  TOwned<TDateParts> item = Read("?/5/3");
  // Only the item's "?" year is taken from here. Its month 5 and day 3 win over the header's 6 and
  // "?", and the offset 2 and step 3 go in because the item has neither.
  TOwned<TDateParts> header = Read("2024/6/?+2^3");
  int changes = 0;
  item->OnChange = [&changes](TObject*) { ++changes; };
  item->Merge(header.get());
  EXPECT_EQ(item->Date(), (RDate{2024, 5, 3}));
  EXPECT_EQ(item->Icmt(), (RDate{0, 0, 2}));
  EXPECT_EQ(item->Step(), (RDate{0, 0, 3}));
  // A merge that fills the year, the offset and the step still notifies once.
  EXPECT_EQ(changes, 1);
  // Takes out the offset and step that equal the header's but keeps the year 2024 that was merged
  // in, and does so without a notification.
  item->DisMerge(header.get());
  EXPECT_EQ(item->GetText(), "2024/5/3");
  EXPECT_EQ(changes, 1);

  // An item's own date, offset and step survive a header that has others, and stripping keeps them.
  TOwned<TDateParts> own = Read("2010/5/3-1^2");
  own->Merge(header.get());
  EXPECT_EQ(own->GetText(), "2010/5/3-1^2");
  // A null header is accepted and changes nothing.
  own->Merge(nullptr);
  own->DisMerge(header.get());
  EXPECT_EQ(own->GetText(), "2010/5/3-1^2");
}

// ReflectCustDate replaces "?" placeholders by what fits the customer date. June 8 2024 is a
// Saturday (6): "?w" gives 40 + 6 = 46, and "?n" gives 40 + 14 + 6 = 60, since day 8 falls in the
// second run of seven days.
TEST_F(DatePartsTest, ReflectCustDate) {
  // holdsOnCust tells whether the filled pattern must resolve back to cust. It is false for "?b"
  // on June 8, because that code means the last Saturday, which is June 29.
  struct Case { const char* text; RDate cust; RDate result; bool holdsOnCust; };
  const Case cases[] = {
      {"?/?/?", {2024, 6, 8}, {2024, 6, 8}, true},
      {"?w", {2024, 6, 8}, {-1, -1, 46}, true},
      {"?n", {2024, 6, 8}, {-1, -1, 60}, true},   // second Saturday
      {"?b", {2024, 6, 8}, {-1, -1, 88}, false},
      {"?b", {2024, 6, 29}, {-1, -1, 88}, true},
      // June 10 2024 is the second Monday, though it lies in the third week of the month.
      {"?n", {2024, 6, 10}, {-1, -1, EncodeWeekdayCode(2, 1)}, true},
      {"?n", {2024, 6, 29}, {-1, -1, EncodeWeekdayCode(5, 6)}, true},
      {"?n", {2024, 6, 1}, {-1, -1, EncodeWeekdayCode(1, 6)}, true},
      // January 7 2027 is the first Thursday though it lies in the second week; the 28th the fourth.
      {"?n", {2027, 1, 7}, {-1, -1, EncodeWeekdayCode(1, 4)}, true},
      {"?n", {2027, 1, 28}, {-1, -1, EncodeWeekdayCode(4, 4)}, true},
      {"2010/5/3", {2024, 6, 8}, {2010, 5, 3}, false},
      // Distances are counts, never placeholders, whatever their value.
      {"-7", {2027, 1, 5}, {0, 0, -7}, false},
      {"-10", {2027, 1, 5}, {0, 0, -10}, false},
      {"-7/-8/-9", {2027, 1, 5}, {-7, -8, -9}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + Show(c.cust));
    TOwned<TDateParts> p = Read(c.text);
    p->ReflectCustDate(c.cust);
    EXPECT_EQ(p->Date(), c.result);
    if (c.holdsOnCust) {
      EXPECT_EQ(ResolveDate(p->Date(), c.cust, nullptr), c.cust);
    }
  }
}

TEST_F(DatePartsTest, Notifications) {
  TOwned<TDateParts> p = MakeOwned<TDateParts>();
  int changes = 0;
  p->OnChange = [&changes](TObject* Sender) {
    EXPECT_NE(Sender, nullptr);
    ++changes;
  };
  p->SetText("");
  EXPECT_EQ(changes, 0);
  // Month and day both change here, yet the listener hears of the text once.
  p->SetText("5/3");
  EXPECT_EQ(changes, 1);
  p->SetIsRelative(true);
  EXPECT_EQ(p->Date(), NoDate);
  EXPECT_EQ(changes, 2);
  // Setting the value it already has must stay silent.
  p->SetIsRelative(true);
  EXPECT_EQ(changes, 2);
  // Turning absolute clears to every day and notifies twice.
  p->SetIsRelative(false);
  EXPECT_EQ(p->Date(), EveryDate);
  EXPECT_EQ(changes, 4);
  // The pattern is already clear and holds no placeholder, so neither this call nor the next
  // changes anything or notifies.
  p->Clear();
  p->ReflectCustDate({2024, 1, 1});
  EXPECT_EQ(changes, 4);
}
