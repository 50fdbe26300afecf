/*
 * Tests the font helpers: conversion between style names, style values and style sets, sizes in
 * points, filtered font lists, rotated text, the shared application font and character widths. The
 * expected faces and widths depend on the fonts installed on the test machine. AppFont and
 * CharWidthCache are global state, so the tests that use them create or clear them first and free
 * or clear them at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>


#include "foundation/drawing/Fonts.h"
#include "testsupport/TestSupport.h"

// Reading ignores case and writing gives one fixed spelling. Unknown text, including "Bold Italic"
// with a space, reads as feDefault, which is written as an empty string.
TEST(Fonts, StyleTexts) {
  struct Case { std::string text; TFontStyleEx style; std::string written; };
  const Case cases[] = {
      {"Normal", feNormal, "Normal"},         {"bold", feBold, "Bold"},
      {"ITALIC", feItalic, "Italic"},         {"bOlDiTaLiC", feBoldItalic, "BoldItalic"},
      {"Heavy", feDefault, ""},               {"", feDefault, ""},
      {"Bold Italic", feDefault, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StrToFontStyleEx(c.text), c.style) << c.text;
    std::string written = "x";
    FontStyleExToStr(c.style, written);
    EXPECT_EQ(written, c.written);
  }
  std::string s = "x";
  // A value outside the enumeration must also clear the old text.
  FontStyleExToStr(static_cast<TFontStyleEx>(9), s);
  EXPECT_EQ(s, "");
}

// Only bold and italic can be expressed as a style value. A set with underline or strikeout turns
// into feNormal even when it contains bold, so converting there and back can lose styles.
TEST(Fonts, StyleSets) {
  EXPECT_EQ(FontStyleExToFontStyles(feBoldItalic), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(FontStyleExToFontStyles(feNormal), TFontStyles{});
  EXPECT_EQ(FontStyleExToFontStyles(feDefault), TFontStyles{});
  struct Case { TFontStyles styles; TFontStyleEx style; };
  const Case cases[] = {
      {{fsBold}, feBold}, {{fsItalic}, feItalic}, {{fsBold, fsItalic}, feBoldItalic}, {{}, feNormal},
      {{fsBold, fsUnderline}, feNormal}, {{fsStrikeOut}, feNormal},
  };
  for (const Case& c : cases) EXPECT_EQ(FontStylesToFontStyleEx(c.styles), c.style);
}

TEST(Fonts, PointSizes) {
  EnsureQtApp();
  TOwned<TFont> f(New<TFont>());
  f->SetPixelsPerInch(96);
  // Height is points times pixels per inch over 72, stored negative: 10.5 * 96 / 72 = 14 gives
  // -14.
  SetFontPointSize(f.get(), 10.5);
  EXPECT_EQ(f->GetHeight(), -14);
  SetFontPointSize(f.get(), 12);
  EXPECT_EQ(f->GetSize(), 12);
  EXPECT_EQ(f->GetHeight(), -16);
  // Size 0 falls back to 9 points.
  SetFontPointSize(f.get(), 0);
  EXPECT_EQ(f->GetSize(), 9);
  f->SetPixelsPerInch(360);
  SetFontPointSize(f.get(), 10.1);  // 50.5 pixels: halves go to the even neighbour
  EXPECT_EQ(f->GetHeight(), -50);
  // A null font is ignored.
  SetFontPointSize(nullptr, 3);
}

TEST(Fonts, FontListFilters) {
  EnsureQtApp();
  TStringList all, vertical, horizontal, outline, none, unsorted;
  // A zero filter means no restriction. The second argument filters by font kind, the third by
  // pitch (1 fixed, 2 variable) and the fourth by direction (1 for "@" faces, 2 for the others);
  // the last one asks for sorting.
  GetFontNames(&all, 0, 0, 0, true);
  GetFontNames(&vertical, 0, 0, 1, true);
  GetFontNames(&horizontal, 0, 0, 2, true);
  GetFontNames(&outline, 2, 0, 0, true);
  none.Add("stale");
  GetFontNames(&none, 3, 0, 0, true);
  GetFontNames(&unsorted, 0, 0, 0, false);
  EXPECT_EQ(none.GetCount(), 0);
  // The two directions split the full list with no overlap and no remainder.
  EXPECT_EQ(vertical.GetCount() + horizontal.GetCount(), all.GetCount());
  EXPECT_GE(vertical.IndexOf("@ＭＳ ゴシック"), 0);
  EXPECT_GE(horizontal.IndexOf("ＭＳ ゴシック"), 0);
  EXPECT_GE(horizontal.IndexOf("IPAPGothic"), 0);
  for (int32_t i = 0; i < vertical.GetCount(); ++i) EXPECT_EQ(vertical[i][0], '@');
  for (int32_t i = 0; i < horizontal.GetCount(); ++i) EXPECT_NE(horizontal[i][0], '@');
  EXPECT_EQ(outline.GetCount(), all.GetCount());  // every installed face is an outline font
  EXPECT_EQ(unsorted.GetCount(), all.GetCount());
  TStringList fixed, variable;
  GetFontNames(&fixed, 0, 1, 2, true);
  GetFontNames(&variable, 0, 2, 2, true);
  EXPECT_GE(fixed.IndexOf("ＭＳ ゴシック"), 0);
  EXPECT_GE(variable.IndexOf("ＭＳ Ｐゴシック"), 0);
  // The proportional face differs from the fixed one by a single letter, so this catches a pitch
  // filter that lets everything through.
  EXPECT_LT(fixed.IndexOf("ＭＳ Ｐゴシック"), 0);
  GetFontNames(nullptr, 0, 0, 0, true);
}

// Escapement is in tenths of a degree, so 270 becomes 2700. The "@" face is chosen only at 270
// degrees and on request; it is not prefixed twice, and DejaVu Sans keeps its plain name.
TEST(Fonts, AngleAndVerticalFace) {
  EnsureQtApp();
  struct Case { std::string name; int32_t angle; bool useVertical; std::string face; int32_t escapement; };
  const Case cases[] = {
      {"ＭＳ 明朝", 270, true, "@ＭＳ 明朝", 2700},
      {"@ＭＳ 明朝", 270, true, "@ＭＳ 明朝", 2700},
      {"ＭＳ 明朝", 270, false, "ＭＳ 明朝", 2700},
      {"ＭＳ 明朝", 90, true, "ＭＳ 明朝", 900},
      {"DejaVu Sans", 270, true, "DejaVu Sans", 2700},
  };
  for (const Case& c : cases) {
    TOwned<TFont> f(New<TFont>());
    f->SetName(c.name);
    SetFontAngle(f.get(), c.angle, c.useVertical);
    EXPECT_EQ(f->GetName(), c.face) << c.name << " " << c.angle;
    EXPECT_EQ(f->GetEscapement(), c.escapement);
  }
  SetFontAngle(nullptr, 270, true);
}

TEST(Fonts, AppFont) {
  EnsureQtApp();
  CreateAppFont();
  ASSERT_NE(AppFont, nullptr);
  TFont* first = AppFont;
  // A second call must keep the existing object, since others may already hold the pointer.
  CreateAppFont();
  EXPECT_EQ(AppFont, first);
  EXPECT_EQ(AppFont->GetName(), "メイリオ");  // listed through its installed stand-in
  EXPECT_EQ(AppFont->GetSize(), 9);
  EXPECT_EQ(AppFont->GetColor(), clBlack);
  // Qt's own windows take it too, and some size their texts from its point size (the page setup's
  // sample page a quarter of it): a font set only by its pixels has none (-1), and a quarter of that
  // is a size below zero.
  EXPECT_GT(QApplication::font().pointSizeF(), 0);
  // One pixel of tolerance allows for rounding between points and pixels.
  EXPECT_NEAR(QFontInfo(QApplication::font()).pixelSize(), -AppFont->GetHeight(), 1);
  FreeAppFont();
  EXPECT_EQ(AppFont, nullptr);
}

TEST(Fonts, CharacterWidths) {
  auto b = MakeTestBitmap(4, 4);
  TCanvas* c = b->GetCanvas();
  c->Font.SetName("ＭＳ ゴシック");
  c->Font.SetHeight(-16);
  // The cache is indexed by character alone and knows nothing of the font, so widths left from
  // another font must go first.
  ClearCharWidthCache();
  const std::string text = "aア\tb";
  int32_t len = 0, width = 0;
  // Positions are bytes counted from 1: a is 1, ア takes 2 and 3, the tab is 4. The last argument
  // is the width given to a tab.
  MeasureCharAt(c, text, 1, len, width, true, 40);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(width, 8);
  MeasureCharAt(c, text, 2, len, width, true, 40);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(width, 16);
  // The cache index is the UTF-16 character, not its code page bytes.
  EXPECT_EQ(CharWidthCache[u'ア'], 16);
  MeasureCharAt(c, text, 4, len, width, true, 40);
  EXPECT_EQ(len, 1);
  EXPECT_EQ(width, 40);
  MeasureCharAt(c, std::string("a\x83"), 2, len, width, true, 40);  // a lead byte without trail
  EXPECT_EQ(len, 1);
  // A character that measures narrower than 2 pixels counts as 2.
  c->Font.SetHeight(-1);
  EXPECT_EQ(GetCharWidth(c, u'i', false), 2);
  EXPECT_EQ(CharWidthCache[u'i'], 2);
  c->Font.SetHeight(-16);
  // The cache is read only when asked; a measurement always refreshes it.
  CharWidthCache[u'W'] = 77;
  EXPECT_EQ(GetCharWidth(c, u'W', true), 77);
  EXPECT_EQ(GetCharWidth(c, u'W', false), 8);
  EXPECT_EQ(CharWidthCache[u'W'], 8);
  ClearCharWidthCache();
  // Zero marks a character with no stored width.
  EXPECT_EQ(CharWidthCache[u'W'], 0);
}
