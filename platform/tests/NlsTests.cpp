#include <gtest/gtest.h>

#include <QWidget>

#include "platform/controls/Ime.h"
#include "platform/system/Nls.h"
#include "testsupport/TestSupport.h"

TEST(Nls, LocaleMappings) {
  using enum TLocaleMap;
  struct Case { std::string text; TLocaleMap map; std::string mapped; };
  const Case cases[] = {
      {"abcＡｂｃαⅰ表", lmUpperCase, "ABCＡＢＣΑⅠ表"},
      {"ABCＡｂＣΑЖⅠ", lmLowerCase, "abcａｂｃαжⅰ"},
      {"アイウヴヶヽｱ", lmHiragana, "あいうヴヶゝｱ"},  // ヴ and ヶ have no hiragana in the code page
      {"あいうゝア", lmKatakana, "アイウヽア"},
      {"aZ 1~\\", lmFullWidth, "ａＺ　１～＼"},
      {"ｶﾞｷﾞﾊﾟｳﾞｱﾞﾞ｡ｰ", lmFullWidth, "ガギパヴア゛゛。ー"},
      {"ａＺ　１～＼", lmHalfWidth, "aZ 1~\\"},
      {"ガギパヴア゛。ーあヶ", lmHalfWidth, "ｶﾞｷﾞﾊﾟｳﾞｱﾞ｡ｰあヶ"},
      // Bytes that are not code page 932 and a lead byte at the end come back unchanged.
      {"a\x80" "b\x82", lmUpperCase, "A\x80" "B\x82"},
      // A character the mapping leaves alone keeps its code (纊 of the NEC-selected rows).
      {"\xED\x40" "a", lmUpperCase, "\xED\x40" "A"},
      {std::string("a\0b", 3), lmUpperCase, std::string("A\0B", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(MapStringLocale(c.text, c.map), c.mapped) << c.text;
}

TEST(Nls, Separators) {
  EXPECT_EQ(LocaleDecimalSeparator(), '.');
  EXPECT_EQ(LocaleThousandSeparator(), ',');
}

TEST(Ime, OpenStatusFollowsTheWindow) {
  EnsureQtApp();
  QWidget window;
  SetImeOpenStatus(&window, true);
  EXPECT_TRUE(window.testAttribute(Qt::WA_InputMethodEnabled));
  SetImeOpenStatus(&window, false);
  EXPECT_FALSE(window.testAttribute(Qt::WA_InputMethodEnabled));
  SetImeOpenStatus(nullptr, true);  // a missing window does nothing
}
