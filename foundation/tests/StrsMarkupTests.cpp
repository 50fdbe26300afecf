/*
 * Checks how code page 932 text is classified, cut into words and searched for links, paired
 * marks, emphasis and ruby notes, and how byte positions map to columns once markup is hidden.
 * Positions count bytes from 1, so a double-byte character takes two. Tables of cases hold exact
 * expected positions, and the column tests pass their settings through ColumnOptions, which
 * CountingOf turns into the routines' own options. HiddenFlags is a global that outlives a call,
 * so its test depends on the order of its build and clear calls.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/text/Strs.h"

// The three numbers are the kinds in modes 0, 1 and 2. Mode 1 folds digits into letters of the
// same width (1 to 2, 5 to 6). Mode 2 leaves three groups: 5, 10 for kana and kanji, and 12 for
// blanks of either width. 一 and 号 are plain kanji, yet mode 2 puts them in group 5 with the
// digits.
TEST(StrsMarkup, CharKindsInEveryMode) {
  struct Case { std::string ch; int32_t plain, merged, word; };
  const Case cases[] = {
      {"1", 1, 2, 5},   {"a", 2, 2, 5},    {"!", 3, 3, 5},   {"ｱ", 4, 4, 10}, {"１", 5, 6, 5},
      {"Ａ", 6, 6, 5},  {"、", 7, 7, 5},   {"・", 7, 7, 5},  {"ア", 8, 8, 10}, {"ー", 8, 8, 10},
      {"あ", 9, 9, 10}, {"漢", 10, 10, 10}, {"一", 10, 10, 5}, {"号", 10, 10, 5}, {" ", 12, 12, 12},
      {"　", 13, 13, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetCharKind(c.ch, 1, 0), c.plain) << c.ch;
    EXPECT_EQ(GetCharKind(c.ch, 1, 1), c.merged) << c.ch;
    EXPECT_EQ(GetCharKind(c.ch, 1, 2), c.word) << c.ch;
  }
  EXPECT_EQ(GetCharKind("aあ", 3, 0), 9);  // a trail byte stands for its character
  EXPECT_EQ(GetCharKind("a", 0, 0), 0);
  EXPECT_EQ(GetCharKind("a", 2, 0), 0);
  EXPECT_EQ(GetCharKind("ab", 1, 0), 2);
  // 0x6 is (1 << 2) | (1 << 1), one bit for each plain kind present: 2 for "a" and 1 for "1".
  EXPECT_EQ(GetCharTypeFlags("a1"), 0x6);
  EXPECT_EQ(GetCharTypeFlags(""), 0);
}

TEST(StrsMarkup, AsciiTextAndCompatibleKinds) {
  EXPECT_TRUE(IsAsciiText("Meeting at 10:30!"));
  EXPECT_TRUE(IsAsciiText(""));
  EXPECT_FALSE(IsAsciiText("abcｱ"));
  EXPECT_FALSE(IsAsciiText("会議"));
  EXPECT_FALSE(IsAsciiText("a・b"));
  // The argument order matters: a full-width symbol (7) may follow a full-width letter (6), but 7
  // then 6 is refused.
  EXPECT_TRUE(IsCompatibleCharKind(6, 7));
  EXPECT_TRUE(IsCompatibleCharKind(10, 5));
  EXPECT_TRUE(IsCompatibleCharKind(9, 9));
  EXPECT_FALSE(IsCompatibleCharKind(7, 6));
  EXPECT_FALSE(IsCompatibleCharKind(9, 10));
}

// Ranges hold the first byte and the byte after the last: "def" in "abc def" fills bytes 5 to 7
// and gives {5, 8}. A position outside the text gives an empty range with both ends at that
// position, so GetWordText returns "".
TEST(StrsMarkup, WordRanges) {
  struct Case { std::string text; int32_t pos, mode; TPoint range; };
  const Case cases[] = {
      {"abc def", 2, 0, {1, 4}},
      {"abc def", 6, 0, {5, 8}},
      {"ab12 cd", 1, 0, {1, 5}},      // digits count as letters
      {"ab12!cd", 1, 0, {1, 5}},
      {"ab12!cd", 1, 1, {1, 8}},      // only blanks end a word
      {"ab12!cd", 1, 2, {1, 8}},
      {"漢字かな", 1, 0, {1, 5}},
      {"漢字かな", 6, 0, {5, 9}},     // from a trail byte
      {"ＡＢ、ＣＤ", 1, 0, {1, 5}},
      {"ＡＢ、ＣＤ", 1, 3, {1, 11}},  // a full-width symbol continues a full-width word
      {"abc", 0, 0, {0, 0}},
      {"abc", 4, 0, {4, 4}},
      {"a b", 2, 1, {1, 2}},  // a blank under the position ends only the forward walk
  };
  for (const Case& c : cases) EXPECT_EQ(GetWordRange(c.text, c.pos, c.mode), c.range) << c.text << " " << c.pos;
  EXPECT_EQ(GetWordText("abc def", 6, 0), "def");
  EXPECT_EQ(GetWordText("abc", 0, 0), "");
}

TEST(StrsMarkup, Links) {
  EXPECT_EQ(GetUrlRanges("see http://abc.jp now"), (TPoints{{5, 17}}));
  EXPECT_EQ(GetUrlRanges("http://a"), TPoints{});
  EXPECT_EQ(GetUrlRanges("xhttp://abc.jp"), TPoints{});
  EXPECT_EQ(GetUrlRanges("https://a.example http://b.example"), (TPoints{{19, 34}, {1, 17}}));
  EXPECT_EQ(GetUrlRanges("file://c/x.txt"), (TPoints{{1, 14}}));

  struct Case { std::string text; bool mail; };
  const Case cases[] = {
      {"a@b.cde", true}, {"a@b.cd", false}, {"@ab.cde", false}, {"ab@cdef", false},
      {"ａ@b.cde", false}, {"a b@c.de", false}, {"taro.k@example.jp", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMailAddress(c.text), c.mail) << c.text;
  EXPECT_EQ(GetMailRanges("mail: taro@example.jp です"), (TPoints{{7, 21}}));
  EXPECT_EQ(GetMailRanges("a@b c@d"), TPoints{});
}

// Ranges take in both marks, up to the last byte of the closing one: 《 at 1-2, a at 3 and 》 at 4-5
// give {1, 5}. With an empty closing mark, each opening mark is a range of its own; with an empty
// opening mark there are none.
TEST(StrsMarkup, PairRanges) {
  struct Case { std::string text, open, close; TPoints ranges; };
  const Case cases[] = {
      {"《a》", "《", "》", {{1, 5}}},
      {"《a《b》c》", "《", "》", {{4, 8}}},  // the outer mark is closed only after the next one opens
      {"《a", "《", "》", {}},
      {"a》", "《", "》", {}},
      {"《a》《b", "《", "》", {{1, 5}}},
      {"》《a》", "《", "》", {{3, 7}}},
      {"｜a｜b", "｜", "", {{1, 2}, {4, 5}}},
      {"《a》", "", "》", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetPairRanges(c.text, c.open, c.close), c.ranges) << c.text;
  // The first annotation, bytes 1 to 10, reads 傍点 and is left out; the second starts at 14, after
  // abc.
  EXPECT_EQ(GetAnnotationRanges("［＃傍点］abc［＃注］"), (TPoints{{14, 21}}));
  EXPECT_EQ(GetRubiBarRanges("｜漢《か》"), (TPoints{{1, 2}}));
}

// Last is the byte before the annotation, and First lies back by the length of the quoted text,
// but not below 1. For "a［＃「猫が」に傍点］" the annotation starts at 2, so Last is 1 and First, 2 - 4 =
// -2, becomes 1. With nothing in front, First 1 and Last 0 make an empty range.
TEST(StrsMarkup, EmphasisRecords) {
  struct Case { std::string text; TBotenInfos infos; };
  const Case cases[] = {
      {"猫が［＃「猫が」に傍点］", {{0, 1, 4}}},
      {"犬［＃「犬」に二重傍線］と猫［＃「猫」に傍点］", {{0, 27, 28}, {9, 1, 2}}},  // grouped by kind
      {"［＃「猫」に傍点］", {{0, 1, 0}}},   // nothing before it: never before the first byte
      {"a［＃「猫が」に傍点］", {{0, 1, 1}}},
      {"［＃注］", {}},
  };
  for (const Case& c : cases) {
    const TBotenInfos infos = GetBotenInfos(c.text);
    // Stops here on a differing count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(infos.size(), c.infos.size()) << c.text;
    for (std::size_t i = 0; i < infos.size(); ++i) {
      EXPECT_EQ(infos[i].Kind, c.infos[i].Kind) << c.text;
      EXPECT_EQ(infos[i].First, c.infos[i].First) << c.text;
      EXPECT_EQ(infos[i].Last, c.infos[i].Last) << c.text;
    }
  }
}

// Each record holds the start and length of the base, then the start and length of the reading,
// marks excluded. Without a bar the base reaches back over the kanji only: in "ひらがな漢字《かんじ》" it
// starts at 9 with 4 bytes. A bar moves the start to just behind itself, so the kana join the
// base.
TEST(StrsMarkup, RubyRecords) {
  struct Case { std::string text; TRubiInfos infos; };
  const Case cases[] = {
      {"漢字《かんじ》", {{1, 4, 7, 6}}},
      {"ひらがな漢字《かんじ》", {{9, 4, 15, 6}}},
      {"｜ひらがな漢字《かんじ》", {{3, 12, 17, 6}}},
      {"｜A《a》B《b》", {{3, 1, 6, 1}, {9, 1, 12, 1}}},  // the bar belongs to the first pair only
      {"《よみ》", {{1, 0, 3, 4}}},                         // no base at the very start
      {"漢字《かんじ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetRubiInfos(c.text), c.infos) << c.text;
}

TEST(StrsMarkup, MarkupRemoval) {
  EXPECT_EQ(RemoveRubi("｜漢字《かんじ》です"), "漢字です");
  EXPECT_EQ(RemoveRubi("漢字《かんじ"), "漢字《かんじ");
  EXPECT_EQ(RemoveAnnotations("本文［＃注］です［＃未完"), "本文です［＃未完");
  EXPECT_EQ(DeletePairs("a｜b｜c", "｜", ""), "abc");
  EXPECT_EQ(DeletePairs("abc", "", "》"), "abc");
  // Overlapping pairs lose exactly the bytes of both, never the text after them.
  EXPECT_EQ(DeletePairs("《a《b》c》xyz", "《", "》"), "c》xyz");

  TBooleans flags;
  // The flags are indexed by byte position from 1, with a spare entry at each end, so 10 bytes
  // give 12 flags. The closed pair sets 2 to 6; the unclosed 《 at 8 stays visible.
  MarkHiddenPairs("a《b》c《d", "《", "》", flags);
  const TBooleans expected = {false, false, true, true, true, true, true, false, false, false, false, false};
  EXPECT_EQ(flags, expected);
}

TEST(StrsMarkup, HiddenFlagsFollowTheLastLine) {
  const std::string text = "■漢《か》";
  // The first switch hides the ruby pair at bytes 5 to 10, the second the leading mark at 1 and 2.
  // With both off, HiddenFlags is left empty instead of filled with false.
  BuildHiddenFlags(text, "■", true, true, false);
  EXPECT_EQ(HiddenFlags, (TBooleans{false, true, true, false, false, true, true, true, true, true, true, false}));
  BuildHiddenFlags(text, "■", false, false, false);
  EXPECT_TRUE(HiddenFlags.empty());
  // Back to the first options: the flags are built again, not taken from the empty analysis.
  BuildHiddenFlags(text, "■", true, false, false);
  EXPECT_EQ(HiddenFlags, (TBooleans{false, false, false, false, false, true, true, true, true, true, true, false}));
  // Wipes the flags by hand, so that flag 5, the first byte of 《, can be true again only if the
  // call after ClearHiddenFlags really rebuilds them for the same line and options.
  HiddenFlags.assign(HiddenFlags.size(), false);
  ClearHiddenFlags();
  BuildHiddenFlags(text, "■", true, false, false);
  EXPECT_TRUE(HiddenFlags[5]);
  BuildHiddenFlags("", "", true, false, false);
  EXPECT_EQ(HiddenFlags, (TBooleans{false, false}));
}

TEST(StrsMarkup, HeaderMarksAndEnclosedTexts) {
  const std::string marks = "■□◆◇○●◎△▲▽";
  struct Case { std::string text; int32_t index; };
  const Case cases[] = {
      {"■見出し", 0}, {"□", 1}, {"●見出し", 100}, {"◎", 200}, {"▲", 400}, {"▽", 9}, {"見出し", -1}, {"", -1},
  };
  // The result is the mark's place in the list, counted from 0 in characters, except that ● , ◎
  // and ▲ give 100, 200 and 400 instead of 5, 6 and 8. ▽ keeps its place, 9. No mark gives -1.
  for (const Case& c : cases) EXPECT_EQ(GetHeaderMarkIndex(c.text, marks), c.index) << c.text;
  EXPECT_TRUE(IsEnclosedText("「台詞」", "「", "」"));
  // A missing closing mark is accepted, but text after the closing mark is not.
  EXPECT_TRUE(IsEnclosedText("「台詞", "「", "」"));
  EXPECT_FALSE(IsEnclosedText("「台詞」だ", "「", "」"));
  EXPECT_FALSE(IsEnclosedText("台詞", "「", "」"));
}

namespace {

// The column routines with the options that matter here.
struct ColumnOptions {
  // Handed to the column routines as an argument of its own, outside RColumnCounting.
  int32_t StartPos = 1;
  int32_t Indent = 0;
  bool Tab = false;
  int32_t TabWidth = 4;
  bool Ruby = false;
  bool Header = false;
  bool Dialogue = false;
};

// Designated initializers must follow the order in which RColumnCounting declares its fields.
RColumnCounting CountingOf(const ColumnOptions& O) {
  return {.Indent = O.Indent,
          .ExpandTabs = O.Tab,
          .TabSize = O.TabWidth,
          .RemoveRuby = O.Ruby,
          .SkipLeadingMark = O.Header,
          .Marks = "■",
          .DialogueIndent = O.Dialogue,
          .DialogueMark = "「"};
}

int32_t PosOf(const std::string& Text, int32_t Column, const ColumnOptions& O) {
  return ColumnToCharPos(Text, O.StartPos, Column, CountingOf(O));
}

// AfterCount matters for a hidden byte, which has no column of its own: hcBefore gives the column
// before it, hcAfter the one after.
int32_t ColumnOf(const std::string& Text, int32_t Pos, const ColumnOptions& O, bool AfterCount = false) {
  return CharPosToColumn(Text, O.StartPos, Pos, CountingOf(O), AfterCount ? hcAfter : hcBefore);
}

}  // namespace

// With a tab width of 4, the tab in "a\tb" fills columns 2 to 4 and b lands on 5. In dialogue the
// opening 「 stands at column 7, and a short name is pushed right to end at column 4: 太郎 starts at
// 1, 太 at 3.
TEST(StrsMarkup, ColumnsAndPositions) {
  struct Case { std::string text; ColumnOptions options; int32_t pos, column; };
  const ColumnOptions plain, tabs{.Tab = true}, indented{.Indent = 2}, ruby{.Ruby = true},
      header{.Header = true}, dialogue{.Dialogue = true};
  // Each row holds both ways: the byte at a column and the column of that byte.
  const Case cases[] = {
      {"abc", plain, 2, 2},
      {"a\tb", tabs, 1, 1},      {"a\tb", tabs, 2, 2},      {"a\tb", tabs, 3, 5},
      {"abc", indented, 1, 3},   {"abc", indented, 2, 4},
      {"漢字《かんじ》です", ruby, 15, 5},
      {"■見出し", header, 3, 1},
      {"「台詞」", dialogue, 1, 7}, {"「台詞」", dialogue, 3, 9},
      {"太郎「はい」", dialogue, 5, 7}, {"太郎「はい」", dialogue, 1, 1},
      {"太「はい」", dialogue, 3, 7}, {"太「はい」", dialogue, 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PosOf(c.text, c.column, c.options), c.pos) << c.text << " column " << c.column;
    EXPECT_EQ(ColumnOf(c.text, c.pos, c.options), c.column) << c.text << " byte " << c.pos;
  }
  // Plain arithmetic without options, also from a later start.
  EXPECT_EQ(PosOf("abc", 3, {.StartPos = 2}), 4);
  EXPECT_EQ(ColumnOf("abc", 3, {.StartPos = 2}), 4);
  // With an option on, an empty line has no byte to return, so the result is 0.
  EXPECT_EQ(PosOf("", 3, tabs), 0);
  // The columns inside a tab and beyond the end.
  EXPECT_EQ(PosOf("a\tb", 3, tabs), 2);
  EXPECT_EQ(PosOf("a\tb", 4, tabs), 2);
  // A column past the end gives the position after the last byte, here 3 + 1.
  EXPECT_EQ(PosOf("a\tb", 9, tabs), 4);
  // The last visible byte before hidden markup stands for the markup too.
  EXPECT_EQ(PosOf("漢字《かんじ》です", 4, ruby), 14);
  // A hidden byte has the column before it, or after it at the end of a range.
  EXPECT_EQ(ColumnOf("漢字《かんじ》です", 8, ruby), 4);
  EXPECT_EQ(ColumnOf("漢字《かんじ》です", 8, ruby, true), 5);
  // The end of a range on a dialogue's first byte lies on the shifted column too.
  EXPECT_EQ(ColumnOf("「台詞」", 1, dialogue, true), 7);
}

TEST(StrsMarkup, TabWidthBelowOneCountsAsOne) {
  const ColumnOptions zero{.Tab = true, .TabWidth = 0}, negative{.Tab = true, .TabWidth = -3};
  for (const ColumnOptions& o : {zero, negative}) {
    EXPECT_EQ(PosOf("a\tb", 3, o), 3);
    EXPECT_EQ(ColumnOf("a\tb", 3, o), 3);
  }
}

// A bullet counts together with the blank behind it, 2 + 1 or 2 + 2, but a blank that ends the
// line is not counted. When a bullet is found, the number after it adds nothing: "・ 1. item" stays
// at 3.
TEST(StrsMarkup, LineIndents) {
  struct Case { std::string line; int32_t mode; bool numbers; int32_t indent; bool direction; };
  const Case cases[] = {
      {"・ item", 1, false, 3, false},  {"・　item", 1, false, 4, false}, {"・", 1, false, 2, false},
      {"・ ", 1, false, 2, false},      {"x item", 1, false, 0, false},  {"1. item", 1, true, 2, false},
      {"・ 1. item", 1, true, 3, false}, {"■場面", 2, false, 4, false},  {"「台詞」", 2, false, 8, false},
      {"ト書き", 2, false, 12, true},   {"", 2, true, 0, false},         {"(1) text", 0, true, 4, false},
  };
  for (const Case& c : cases) {
    // The three mode 2 indents differ, so the result tells which branch took the line.
    const RLineIndent got = GetLineIndent(c.line, {.Mode = c.mode,
                                                   .ItemNumbers = c.numbers,
                                                   .SceneIndent = 4,
                                                   .DialogueIndent = 8,
                                                   .DirectionIndent = 12,
                                                   .HeaderMarks = "■",
                                                   .OpenMark = "「",
                                                   .CloseMark = "」",
                                                   .Bullets = "・○"});
    EXPECT_EQ(got.Indent, c.indent) << c.line;
    EXPECT_EQ(got.IsDirection, c.direction) << c.line;
  }
}

// INT32_MAX marks a line without an item number, including one of digits alone, and both texts are
// then empty. A number too large for int32_t is read as 0 but keeps its suffix, so the next text
// is "1.".
TEST(StrsMarkup, ItemNumbers) {
  struct Case { std::string line, prefix; int32_t number; bool fullWidth; std::string suffix, text, next; };
  const Case cases[] = {
      {"1. item", "", 1, false, ".", "1.", "2."},
      {"(1) text", "(", 1, false, ") ", "(1) ", "(2) "},
      {"１．項目", "", 1, true, "．", "１．", "２．"},
      {"9. x", "", 9, false, ".", "9.", "10."},
      {"1.", "", 1, false, ".", "1.", "2."},
      {"1abcdefghij", "", 1, false, "", "1", "2"},  // no mark near the number: no suffix
      {"99999999999. x", "", 0, false, ".", "0.", "1."},
      {"12", "", INT32_MAX, false, "", "", ""},
      {"項目", "", INT32_MAX, false, "", "", ""},
      {"", "", INT32_MAX, false, "", "", ""},
  };
  for (const Case& c : cases) {
    // The starting values differ from what a line without a number yields, so an output left
    // unwritten would show.
    std::string prefix = "?", suffix = "?";
    int32_t number = -1;
    bool fullWidth = true;
    ParseItemNumber(c.line, prefix, number, fullWidth, suffix);
    EXPECT_EQ(prefix, c.prefix) << c.line;
    EXPECT_EQ(number, c.number) << c.line;
    EXPECT_EQ(fullWidth, c.fullWidth) << c.line;
    EXPECT_EQ(suffix, c.suffix) << c.line;
    EXPECT_EQ(GetItemNumberText(c.line), c.text) << c.line;
    EXPECT_EQ(GetNextItemNumberText(c.line), c.next) << c.line;
  }
}
