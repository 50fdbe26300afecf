#include <gtest/gtest.h>

#include "platform/system/Classes.h"
#include "foundation/text/Strs.h"

TEST(Strs, ByteKinds) {
  const std::string s = "aア表";  // 61 83 41 95 5C
  EXPECT_TRUE(IsSingleByte(s, 1));
  EXPECT_TRUE(IsLeadByte(s, 2));
  EXPECT_TRUE(IsTrailByte(s, 3));
  EXPECT_TRUE(IsLeadByte(s, 4));
  EXPECT_TRUE(IsTrailByte(s, 5));
  EXPECT_FALSE(IsSingleByte(s, 3));
  EXPECT_FALSE(IsLeadByte(s, 0));
  EXPECT_FALSE(IsSingleByte(s, 6));
}

TEST(Strs, CharCount) {
  EXPECT_EQ(CharCount("アイa"), 3);
  EXPECT_EQ(CharCount("アイa", 2), 1);
  EXPECT_EQ(CharCount("アイa", 5), 3);
  EXPECT_EQ(CharCount(""), 0);
}

TEST(Strs, PosTextNeverMatchesOnTrailByte) {
  struct Case { std::string sub, text; int32_t pos; };
  const Case cases[] = {
      {"A", "ア", 0},            // ア is 0x83 0x41
      {"A", "アA", 3},
      {"\\", "表", 0},           // 表 is 0x95 0x5C
      {"\\", "表\\", 3},
      {"ソ", "aソ", 2},
      {"", "abc", 0},
      {"abcd", "abc", 0},
      {"c", "abc", 3},
      {"\x83\x41", "\x83\x83\x41", 0},  // 0x83 0x83 is one character; the match would start on its trail
  };
  for (const Case& c : cases) EXPECT_EQ(PosText(c.sub, c.text), c.pos) << c.sub << " in " << c.text;
}

TEST(Strs, CompareTextLocale) {
  EXPECT_EQ(CompareTextLocale("あ", "い"), -1);
  EXPECT_EQ(CompareTextLocale("い", "い"), 0);
  EXPECT_EQ(CompareTextLocale(std::string("\xfd"), "a"), -2);
}

TEST(Strs, CuttingAndLengths) {
  struct Case { std::string text; int32_t n; bool ellipsis; std::string cut; };
  const Case cases[] = {
      {"あいう", 3, false, "あ"},  // byte 3 is a lead byte
      {"あいう", 3, true, "あ..."},
      {"あいう", 6, true, "あいう"},
      {"abc", 10, true, "abc"},
      {"abc", 0, true, ""},
      {"abc", -2, false, ""},
      {"aあ", 2, false, "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(CutText(c.text, c.n, c.ellipsis), c.cut) << c.text << " " << c.n;
  EXPECT_EQ(DupeText("ab", 3), "ababab");
  EXPECT_EQ(DupeText("ab", -1), "");
  EXPECT_EQ(SpaceText(2, true), "　　");
  EXPECT_EQ(SpaceText(3, false), "   ");
  EXPECT_EQ(MaxLineLength("ab\r\nあいう\rx\nabcd"), 6);
  EXPECT_EQ(MaxLineLength(""), 0);
}

TEST(Strs, PosAllAndRanges) {
  struct Case { std::string sub, text; int32_t options; TIntegers found; };
  const Case cases[] = {
      {"aa", "aaaa", 0, {1, 3}},
      {"", "abc", 0, {}},
      {"a", "", 0, {}},
      {"A", "アaA", 0, {4}},
      {"cat", "Cat cat category", 1, {1, 5, 9}},
      {"cat", "Cat cat category", 2, {5}},  // rejected matches do not stop the walk
      {"cat", "Cat cat category", 3, {1, 5}},
      {"ｂ", "ＢｂＢ", 1, {1, 3, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(PosAll(c.sub, c.text, c.options), c.found) << c.sub << " in " << c.text;
  EXPECT_EQ(FindAllRanges("ab", "xabab", 0), (TPoints{{2, 3}, {4, 5}}));
}

TEST(Strs, WholeWords) {
  struct Case { std::string text, sub; int32_t pos; bool whole; };
  const Case cases[] = {
      {"a cat.", "cat", 3, true},
      {"category", "cat", 1, false},
      {"あcatあ", "cat", 3, true},  // the trail byte of あ is 0xA0
      {"猫cat", "cat", 3, false},   // the trail byte of 猫 is "L"
      {"cat", "cat", 1, true},
      {"(cat)", "cat", 2, true},
      {"\tcat\r", "cat", 2, false},  // TAB counts as printable
      {"cat", "cat", 0, false},
      {"cat", "cat", 4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWholeWord(c.text, c.sub, c.pos), c.whole) << c.text << " " << c.pos;
  EXPECT_TRUE(IsPrintableAscii("\x7f", 1));
  EXPECT_FALSE(IsPrintableAscii("\x1f", 1));
  EXPECT_FALSE(IsPrintableAscii("a", 2));
}

TEST(Strs, IndexOfPrefix) {
  TStringList lines;
  lines.SetText("\r\nab\r\nabc\r\nx\r\n");
  EXPECT_EQ(IndexOfPrefix("abcd", &lines), 1);  // the empty line 0 never matches; the first fit wins
  EXPECT_EQ(IndexOfPrefix("xyz", &lines), 3);
  EXPECT_EQ(IndexOfPrefix("zz", &lines), -1);
  EXPECT_EQ(IndexOfPrefix("", &lines), -1);
  EXPECT_EQ(IndexOfPrefix("ab", nullptr), -1);
}

TEST(Strs, SplittingAndJoining) {
  struct Case { std::string text, separator; std::vector<std::string> lines; };
  const Case cases[] = {
      {"", ",", {}},
      {"abc", ",", {"abc"}},
      {"a,b,", ",", {"a", "b", ""}},
      {"a,,b", ",", {"a", "", "b"}},
      {"表|ソ||x", "|", {"表", "ソ", "", "x"}},
      {"表\\x", "\\", {"表", "x"}},  // the 0x5C trail byte of 表 is no separator
      {"a::b::", "::", {"a", "b", ""}},
  };
  for (const Case& c : cases) {
    TStringList lines;
    lines.Add("old");
    SplitText(c.text, &lines, c.separator);
    EXPECT_EQ(lines.Strings(), c.lines) << c.text;
    if (!c.text.empty()) {
      EXPECT_EQ(JoinText(&lines, c.separator), c.text);
    }
  }
  SplitText("a", nullptr, ",");
  EXPECT_EQ(JoinText(nullptr, ","), "");

  struct CharCase { std::string text; char ch; TArrayString pieces; };
  const CharCase charCases[] = {
      {"1::2", ':', {"1", "", "2"}},
      {"", ':', {""}},
      {"a:", ':', {"a", ""}},
      {"表\\1", '\\', {"表", "1"}},
  };
  for (const CharCase& c : charCases) EXPECT_EQ(SplitTextByChar(c.text, c.ch), c.pieces) << c.text;

  EXPECT_EQ(TextBefore("key=value=x", "="), "key");
  EXPECT_EQ(TextAfter("key=value=x", "="), "value=x");
  EXPECT_EQ(TextBefore("novalue", "="), "novalue");
  EXPECT_EQ(TextAfter("novalue", "="), "");
}

TEST(Strs, ReplacingAndEscaping) {
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // inserted text is not searched again
  EXPECT_EQ(ReplaceAll("Abc abc", "abc", "x"), "Abc x");
  EXPECT_EQ(ReplaceAll("アA", "A", "B"), "アB");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceLineBreaks("a\r\nb\nc", "|"), "a|b\nc");

  // Line breaks inside book lines: a "\n" inside a double-byte character is text, not a break.
  const std::string multiLine = "一行目\r\n表n\r\n";
  EXPECT_EQ(EscapeLineBreaks(multiLine), "一行目\\n表n\\n");
  EXPECT_EQ(UnescapeLineBreaks(EscapeLineBreaks(multiLine)), multiLine);

  struct TabCase { std::string text; int32_t width; std::string expanded; };
  const TabCase tabCases[] = {
      {"a\tb", 4, "a...b"},
      {"\t", 4, "...."},
      {"abcd\t", 4, "abcd...."},
      {"ab\t\tc", 3, "ab....c"},
      {"a\tb", 0, "a.b"},  // a width below 1 counts as 1
      {"a\tb", -3, "a.b"},
  };
  for (const TabCase& c : tabCases) EXPECT_EQ(ExpandTabs(c.text, c.width, '.'), c.expanded) << c.text << " " << c.width;
}

TEST(Strs, UrlEncode) {
  struct Case { std::string text, encoded; };
  const Case cases[] = {
      {"a b", "a+b"},
      {"&", "%26"},
      {"あ", "%82%a0"},
      {"Az09!$'()*-.@_", "Az09!$'()*-.@_"},
      {"~/\r", "%7e%2f%0d"},
      {std::string("ab\0cd", 5), "ab"},  // a zero byte ends the text
  };
  for (const Case& c : cases) EXPECT_EQ(UrlEncode(c.text), c.encoded);
}

TEST(Strs, UnscrambleText) {
  // The alphabet runs "1SK7HIXTBLDE4:MJ.CRGY9/ZNQUO2F3- A068P,V5W": each byte becomes the one before
  // it; the first and unknown bytes become the last, "W".
  EXPECT_EQ(UnscrambleText("SK7"), "1SK");
  EXPECT_EQ(UnscrambleText("sk1"), "1SW");  // lower case folds
  // Longer than four bytes: the last four move to the front. "あ" is two unknown bytes.
  EXPECT_EQ(UnscrambleText("SK7HIX"), "K7HI1S");
  EXPECT_EQ(UnscrambleText("sk1あ"), "SWWW1");
  EXPECT_EQ(UnscrambleText(""), "");
}

TEST(Strs, IntToText) {
  struct Case { int64_t number; int32_t width, fillKind; bool padRight, thousands, plus; std::string text; };
  const Case cases[] = {
      {1234567, 0, 0, false, true, false, "1,234,567"},
      {5, 2, 1, false, false, false, "05"},
      {7, 2, 0, false, false, false, " 7"},
      {7, 3, 0, true, false, false, "7  "},
      {-1234, 0, 0, false, true, false, "-1,234"},
      {-123, 0, 0, false, true, false, "-123"},
      {-123456, 0, 0, false, true, false, "-123,456"},
      {5, 3, 1, false, false, true, "+005"},
      {0, 0, 0, false, false, true, "+0"},
      {12345, 3, 1, false, false, false, "12345"},  // never cut
      {-5, 4, 1, false, false, false, "-005"},       // zeros go behind the minus sign
      {-5, 4, 0, false, false, false, "  -5"},
      {INT64_MIN, 0, 0, false, false, false, "-9223372036854775808"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IntToText(c.number, c.width, c.fillKind, c.padRight, c.thousands, c.plus), c.text) << c.number;
}

TEST(Strs, NumberTexts) {
  struct KanjiCase { int64_t number; std::string kanji; };
  const KanjiCase kanjiCases[] = {
      {0, ""},           {-5, ""},          {1, "一"},           {10, "十"},
      {11, "十一"},      {1000, "千"},      {1234, "千二百三十四"}, {11000, "一万千"},
      {20010, "二万十"}, {100000, "十万"},  {100000000, "一億"}, {100010000, "一億一万"},
      {INT64_MAX, "九百二十二京三千三百七十二兆三百六十八億五千四百七十七万五千八百七"},
  };
  for (const KanjiCase& c : kanjiCases) EXPECT_EQ(IntToKanji(c.number), c.kanji) << c.number;

  EXPECT_EQ(IntToRoman(0), "ⅩⅡ");
  EXPECT_EQ(IntToRoman(12), "ⅩⅡ");
  EXPECT_EQ(IntToRoman(4), "Ⅳ");
  EXPECT_EQ(IntToRoman(13), "");
  EXPECT_EQ(IntToRoman(-1), "");

  EXPECT_EQ(IntToZenkaku(12), "１２");
  EXPECT_EQ(IntToZenkaku(-3), "－３");

  const std::pair<int32_t, char> accelerators[] = {{0, '1'}, {8, '9'}, {9, '0'}, {10, 'A'}, {11, 'B'}, {35, 'Z'}};
  for (const auto& [n, ch] : accelerators) EXPECT_EQ(IndexToAccelChar(n), ch) << n;

  EXPECT_EQ(GetDecimalSeparator(), '.');
  EXPECT_EQ(GetThousandSeparator(), ',');
}

TEST(Strs, MapText) {
  struct Case { std::string text; int32_t kind; std::string mapped; };
  const Case cases[] = {
      {"abＣ", 0, "ABＣ"},     {"ABｃ", 1, "abｃ"},       {"カタカナ", 2, "かたかな"},
      {"ひらがな", 3, "ヒラガナ"}, {"ｶﾞ1", 4, "ガ１"},      {"パＡ", 5, "ﾊﾟA"},
      {"abc", 6, "abc"},        {"abc", -1, "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapText(c.text, c.kind), c.mapped) << c.text << " " << c.kind;
}

// A lead byte without its trail byte, as damaged files hold it, is one byte: it does not take
// the quote, comma or bracket after it with it.
TEST(Strs, LeadByteWithoutTrailByteIsOneByte) {
  EXPECT_EQ(PosText("\"", "a\x82\"b"), 3);
  EXPECT_EQ(PosText(")", "a\x82)"), 3);
  EXPECT_EQ(PosText("\\", "ソ\\"), 3);  // a real trail byte still belongs to its character
  EXPECT_EQ(CharCount("a\x82\"", 0), 3);
  EXPECT_TRUE(IsSingleByte("a\x82,", 2));
  const struct {
    const char* Text;
    std::vector<std::string> Entries;
  } cases[] = {
      {"\"a\x82\",b", {"a\x82", "b"}},
      {"a\x82,b", {"a\x82", "b"}},
      {"\"x y\x82\",\"\x82\"", {"x y\x82", "\x82"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TStringList list;
    list.SetCommaText(c.Text);
    EXPECT_EQ(list.Strings(), c.Entries);
    TStringList back;
    back.SetCommaText(list.GetCommaText());
    EXPECT_EQ(back.Strings(), c.Entries);
  }
}
