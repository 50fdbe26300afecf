#include <gtest/gtest.h>

#include "Strs.h"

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
