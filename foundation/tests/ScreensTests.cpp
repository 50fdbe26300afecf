#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <set>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/drawing/Screens.h"
#include "testsupport/TestSupport.h"

namespace {

// A white picture whose canvas draws black 16-pixel text of a fixed-pitch Japanese face.
class ScreensTest : public ::testing::Test {
protected:
  void SetUp() override { Use(200, 120); }

  void Use(int32_t Width, int32_t Height) {
    Bitmap = MakeTestBitmap(Width, Height);
    Canvas = Bitmap->GetCanvas();
    Canvas->Font.SetName("ＭＳ ゴシック");
    Canvas->Font.SetHeight(-16);
    Canvas->Font.SetColor(clBlack);
    Canvas->Brush.Color = clWhite;
    UseCharWidthCache = false;
  }

  TOwned<TBitmap> Bitmap;
  TCanvas* Canvas = nullptr;
};

struct WrapOptions {
  int32_t MaxExtent = 1000;
  bool IndentFirst = false;
  int32_t Indent = 0;
  bool PixelMode = false;
  bool WrapToExtent = false;
  int32_t MaxChars = 0;
  bool ExpandTabs = false;
  int32_t TabSize = 8;
  bool RemoveRuby = false;
  bool KeepWords = false;
  bool Hang = false;
  bool Kinsoku = false;
  bool ReserveHalf = false;
  std::string HangChars = "";
  std::string NoLineEnd = "";
  std::string NoLineStart = "";
  bool SkipLeadingMark = false;
  bool DialogueIndent = false;
};

// The display lines of Text as texts.
std::vector<std::string> Wrap(TCanvas* Canvas, const std::string& Text, const WrapOptions& O) {
  const RLineBreaking breaking{.Indent = O.Indent,
                               .IndentFirst = O.IndentFirst,
                               .PixelMode = O.PixelMode,
                               .WrapToExtent = O.WrapToExtent,
                               .MaxChars = O.MaxChars,
                               .ExpandTabs = O.ExpandTabs,
                               .TabSize = O.TabSize,
                               .RemoveRuby = O.RemoveRuby,
                               .KeepWords = O.KeepWords,
                               .Hang = O.Hang,
                               .HangChars = O.HangChars,
                               .Kinsoku = O.Kinsoku,
                               .NoLineStart = O.NoLineStart,
                               .NoLineEnd = O.NoLineEnd,
                               .ReserveHalf = O.ReserveHalf,
                               .SkipLeadingMark = O.SkipLeadingMark,
                               .Marks = "■",
                               .DialogueIndent = O.DialogueIndent,
                               .DialogueMark = "「"};
  TIntegers lines;
  WrapTextLines(Canvas, Text, O.MaxExtent, breaking, lines);
  std::vector<std::string> texts;
  std::size_t at = 0;
  for (int32_t n : lines) {
    texts.push_back(Text.substr(at, n));
    at += n;
  }
  EXPECT_EQ(at, Text.size()) << "the lines cover the text";
  return texts;
}

bool IsInk(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 3 * 160; }

// The smallest rectangle holding every dark pixel of Area; empty when there is none.
TRect InkBounds(TBitmap& Bitmap, const TRect& Area) {
  TRect ink{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  TCanvas* c = Bitmap.GetCanvas();
  for (int32_t y = Area.Top; y < Area.Bottom; ++y)
    for (int32_t x = Area.Left; x < Area.Right; ++x)
      if (IsInk(c->GetPixel(x, y))) ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                                           std::max(ink.Bottom, y + 1)};
  return ink.Left == INT32_MAX ? TRect{} : ink;
}

TRect WholeBitmap(TBitmap& Bitmap) { return {0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()}; }

// DrawTextBox with the options the tests vary; the rest plain.
struct BoxOptions {
  bool Vertical = false;
  TTextSmoothing Smooth = smPlain;
  bool Transparent = false;
  TBoxAlign HorzAlign = baStart;
  TBoxAlign VertAlign = baStart;
  int32_t LineSpace = 0;
  int32_t Margins = 0;
  bool WordWrap = true;
  bool MeasureOnly = false;
};

TPoint DrawBox(TCanvas* Canvas, const TRect& R, const std::string& Text, const BoxOptions& O) {
  const RTextLayout layout{.Vertical = O.Vertical,
                           .WordWrap = O.WordWrap,
                           .Breaking = {.ExpandTabs = true,
                                        .RemoveRuby = true,
                                        .RemoveAnnotations = true,
                                        .KeepWords = true,
                                        .Hang = true,
                                        .HangChars = "、。",
                                        .Kinsoku = true,
                                        .NoLineStart = "。」",
                                        .NoLineEnd = "「",
                                        .DialogueMark = "「"},
                           .StartMargin = O.Margins,
                           .EndMargin = O.Margins,
                           .BeforeMargin = O.Margins,
                           .AfterMargin = O.Margins,
                           .HorzAlign = O.HorzAlign,
                           .VertAlign = O.VertAlign,
                           .LineSpace = O.LineSpace,
                           .Transparent = O.Transparent,
                           .Smooth = O.Smooth,
                           .MeasureOnly = O.MeasureOnly};
  TPoint size;
  DrawTextBox(Canvas, R, R, Text, layout, size);
  return size;
}

}  // namespace

TEST_F(ScreensTest, WrapSplits) {
  const std::string fifteen = "あいうえおかきくけこさしすせそ";
  struct Case { std::string name, text; WrapOptions options; std::vector<std::string> lines; };
  const Case cases[] = {
      {"columns", fifteen, {.MaxChars = 20}, {"あいうえおかきくけこ", "さしすせそ"}},
      {"fewer than 20 columns count as 20", fifteen, {.MaxChars = 10}, {"あいうえおかきくけこ", "さしすせそ"}},
      {"a character is never split", "aあいうえおかきくけこさ", {.MaxChars = 20}, {"aあいうえおかきくけ", "こさ"}},
      {"short text", "short", {.MaxChars = 20}, {"short"}},
      {"no wrapping asked", fifteen, {}, {fifteen}},
      {"hanging", "あいうえおかきくけこ。さし", {.MaxChars = 20, .Hang = true, .HangChars = ",.、。"},
       {"あいうえおかきくけこ。", "さし"}},
      {"no line start", "あいうえおかきくけこ。さし", {.MaxChars = 20, .Kinsoku = true, .NoLineStart = "、。"},
       {"あいうえおかきくけ", "こ。さし"}},
      {"no line end", "あいうえおかきくけ「こさし」", {.MaxChars = 20, .Kinsoku = true, .NoLineEnd = "「"},
       {"あいうえおかきくけ", "「こさし」"}},
      {"hanging wins over kinsoku", "あいうえおかきくけこ。さし",
       {.MaxChars = 20, .Hang = true, .Kinsoku = true, .HangChars = "。", .NoLineStart = "。"},
       {"あいうえおかきくけこ。", "さし"}},
      {"kept word", "abc def", {.MaxExtent = 40, .WrapToExtent = true, .KeepWords = true}, {"abc ", "def"}},
      {"kept word too long", "abcdefgh", {.MaxExtent = 40, .WrapToExtent = true, .KeepWords = true},
       {"abcde", "fgh"}},
      {"kept number", "ab 12345", {.MaxExtent = 40, .WrapToExtent = true, .KeepWords = true}, {"ab ", "12345"}},
      {"words not kept", "abc def", {.MaxExtent = 40, .WrapToExtent = true}, {"abc d", "ef"}},
      {"hang and reserve take columns", "abcdefghijklmnop",
       {.MaxExtent = 96, .WrapToExtent = true, .Hang = true, .ReserveHalf = true}, {"abcdefghi", "jklmnop"}},
      {"one column holds one whole character", "あい", {.MaxExtent = 8, .WrapToExtent = true}, {"あ", "い"}},
      {"a rule never empties a line", "あ。い。",
       {.MaxExtent = 16, .WrapToExtent = true, .Kinsoku = true, .NoLineStart = "。"}, {"あ", "。", "い", "。"}},
      {"tabs", "a\tb\tc\td", {.MaxChars = 20, .ExpandTabs = true}, {"a\tb\tc\t", "d"}},
      {"ruby takes no room", "漢字《かんじ》あいうえおかきくけこさし", {.MaxChars = 20, .RemoveRuby = true},
       {"漢字《かんじ》あいうえおかきく", "けこさし"}},
      {"leading mark takes no room", "■あいうえおかきくけこさ", {.MaxChars = 20, .SkipLeadingMark = true},
       {"■あいうえおかきくけこ", "さ"}},
      {"dialogue lines stay under the opening mark", "「あいうえおかきくけこ」",
       {.MaxChars = 20, .DialogueIndent = true}, {"「あいうえおか", "きくけこ」"}},
      {"indent after the first line", fifteen + "たちつてとなに", {.Indent = 4, .MaxChars = 20},
       {"あいうえおかきくけこ", "さしすせそたちつ", "てとなに"}},
      {"indent of the first line too", fifteen, {.IndentFirst = true, .Indent = 4, .MaxChars = 20},
       {"あいうえおかきく", "けこさしすせそ"}},
      {"hard breaks", "ab\r\ncd", {.MaxChars = 20}, {"ab\r\n", "cd"}},
      {"hard break after a wrap", "あいうえおかきくけこさ\r\nx", {.MaxChars = 20},
       {"あいうえおかきくけこ", "さ\r\n", "x"}},
      {"nothing hangs across a hard break", "あいう\r\n。え",
       {.MaxChars = 20, .Hang = true, .Kinsoku = true, .HangChars = "。", .NoLineStart = "。"},
       {"あいう\r\n", "。え"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(Canvas, c.text, c.options), c.lines) << c.name;
}

// A text wider than its length takes a smaller font, its sign kept, until its longest line fits;
// a text that fits keeps its font.
TEST_F(ScreensTest, FitFontToLengthShrinksOnlyWhatDoesNotFit) {
  const std::string texts[] = {"あいうえおかきくけこ", "短い\r\nずっと長い行のテキスト"};
  for (const std::string& text : texts) {
    for (const int32_t part : {1, 2, 3}) {
      Canvas->Font.SetHeight(-16);
      const int32_t width = LongestLineWidth(Canvas, text);
      const int32_t length = width * part / 3;
      FitFontToLength(Canvas, text, length);
      SCOPED_TRACE(std::to_string(part) + "/3");
      EXPECT_LE(LongestLineWidth(Canvas, text), length);
      EXPECT_LT(Canvas->Font.GetHeight(), 0);
      EXPECT_EQ(Canvas->Font.GetHeight() == -16, part == 3);
    }
  }
}

TEST_F(ScreensTest, PixelWrapFollowsMeasuredWidths) {
  const int32_t w = Canvas->TextWidth("あ");
  ASSERT_GT(w, 4);
  const WrapOptions six{.MaxExtent = 6 * w + w / 2, .PixelMode = true, .WrapToExtent = true};
  EXPECT_EQ(Wrap(Canvas, "あいうえおかきくけこ", six), (std::vector<std::string>{"あいうえおか", "きくけこ"}));
  // Hanging punctuation takes its room off every line first.
  WrapOptions hang = six;
  hang.MaxExtent = 5 * w + 16 + w / 2;
  hang.Hang = true;
  hang.HangChars = "。";
  EXPECT_EQ(Wrap(Canvas, "あいうえお。かきくけこさ", hang), (std::vector<std::string>{"あいうえお。", "かきくけこ", "さ"}));
  // A box narrower than one character still takes one character a line.
  EXPECT_EQ(Wrap(Canvas, "あい", {.MaxExtent = 5, .PixelMode = true, .WrapToExtent = true}),
            (std::vector<std::string>{"あ", "い"}));
  // Without a canvas, an extent or a way to wrap the text is one line.
  TIntegers lines;
  WrapTextLines(nullptr, "あいうえおかきくけこ", 20, {}, lines);
  EXPECT_EQ(lines, TIntegers{20});
}

// A plain text is read a window at a time, a text with markup to take off whole: with no tab in
// it, asking for tabs to be expanded changes nothing but the way, so both must break alike.
TEST_F(ScreensTest, PixelWrapOfAPlainTextReadInWindowsBreaksAsAWholeRead) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"あ", "い", "a",  "b",    " ", "。",
                                           "\r\n", "ｱ", "漢字", "W", "\x82", "、"};
  for (int32_t round = 0; round < 400; ++round) {
    Canvas->Font.SetHeight(-static_cast<int32_t>(8 + random() % 20));
    std::string text;
    const uint32_t count = 1 + random() % (round % 10 == 0 ? 3000 : 200);
    for (uint32_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    if (random() % 5 == 0) text += "\x82";  // a lone lead byte at the end
    const int32_t extent = static_cast<int32_t>(1 + random() % (round % 3 == 0 ? 5000 : 400));
    const int32_t space = static_cast<int32_t>(random() % 7) - 2;
    const int32_t indent = random() % 3 == 0 ? static_cast<int32_t>(random() % 4) : 0;
    const bool indentFirst = random() % 2, hang = random() % 2, kinsoku = random() % 2, reserve = random() % 2;
    TIntegers lines[2];
    for (bool tabs : {false, true})
      WrapTextLines(Canvas, text, extent,
                    {.Indent = indent,
                     .IndentFirst = indentFirst,
                     .CharSpace = space,
                     .ExpandTabs = tabs,
                     .Hang = hang,
                     .HangChars = "。、",
                     .Kinsoku = kinsoku,
                     .NoLineStart = "。",
                     .ReserveHalf = reserve},
                    lines[tabs]);
    ASSERT_EQ(lines[0], lines[1]) << "round " << round << ", extent " << extent << ", spacing " << space;
  }
}

TEST_F(ScreensTest, CharsFittingWidth) {
  const int32_t w = Canvas->TextWidth("あ");
  struct Case { std::string text; int32_t maxWidth, charSpace, tabWidth, bytes; };
  const Case cases[] = {
      {"あいう", 3 * w, 0, 0, 6},      {"あいう", 3 * w - 1, 0, 0, 4}, {"あいう", 3 * w + 4, 2, 0, 6},
      {"あいう", 3 * w + 3, 2, 0, 4},  {"\t\t\t", 25, 0, 10, 2},     {"あ", 0, 0, 0, 0},
      {"", 100, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CharsFittingWidth(Canvas, c.text, c.maxWidth, c.charSpace, c.tabWidth), c.bytes) << c.maxWidth;
  // The cache is read only when switched on.
  CharWidthCache[0x3042] = 1;  // "あ"
  UseCharWidthCache = true;
  EXPECT_EQ(CharsFittingWidth(Canvas, "ああ", 2, 0, 0), 4);
  UseCharWidthCache = false;
  EXPECT_EQ(CharsFittingWidth(Canvas, "ああ", 2, 0, 0), 0);
  ClearCharWidthCache();
}

TEST_F(ScreensTest, LinesWithoutWordWrapBreakAtLineEnds) {
  struct Case { std::string text; TIntegers lines; };
  const Case cases[] = {{"a\r\nb", {3, 1}}, {"a\r\n", {3, 0}}, {"ab", {INT32_MAX}}};
  for (const Case& c : cases) {
    RTextLines lines;
    DrawMultiLineText(Canvas, {0, 0, 100, 100}, {0, 0, 100, 100}, c.text, {.WordWrap = false, .MeasureOnly = true},
                      lines);
    EXPECT_EQ(lines.Lines, c.lines);
  }
}

TEST_F(ScreensTest, MeasuredSizes) {
  const int32_t pitch = Canvas->TextHeight("0");
  const int32_t w = Canvas->TextWidth("あいう");
  TPoint size;
  RTextLayout margins{.StartMargin = 3, .EndMargin = 5, .BeforeMargin = 7, .AfterMargin = 11, .LineSpace = 4};
  MeasureTextBox(Canvas, "あいう\r\nあ", 0, margins, size);
  EXPECT_EQ(size, (TPoint{3 + 5 + w, 7 + 2 * (pitch + 4) + 11 - 4}));
  // Vertical writing exchanges the two.
  margins.Vertical = true;
  MeasureTextBox(Canvas, "あいう\r\nあ", 0, margins, size);
  EXPECT_EQ(size, (TPoint{7 + 2 * (pitch + 4) + 11 - 4, 3 + 5 + w}));
  // A limited extent wraps: three characters a line.
  MeasureTextBox(Canvas, "あいうえおか", w + 2, {}, size);
  EXPECT_EQ(size, (TPoint{w, 2 * pitch}));
  // Character spacing is part of the width.
  MeasureTextBox(Canvas, "あいう", 0, {.Breaking = {.CharSpace = 2}}, size);
  EXPECT_EQ(size.X, w + 6);
  // An italic font reports half its height more.
  Canvas->Font.SetStyle({fsItalic});
  const int32_t italicW = Canvas->TextWidth("あいう");
  MeasureTextBox(Canvas, "あいう", 0, {}, size);
  EXPECT_EQ(size.X, italicW + 8);
  // How the box would be drawn is not read: an empty text measures nothing, even in a box that
  // leaves its background as it is.
  MeasureTextBox(Canvas, "", 0, {.Transparent = true, .Smooth = smThreefold}, size);
  EXPECT_EQ(size, (TPoint{0, 0}));
}

TEST_F(ScreensTest, EmptyText) {
  const TRect r{10, 10, 60, 40};
  Canvas->Brush.Color = clRed;
  EXPECT_EQ(DrawBox(Canvas, r, "", {}), (TPoint{0, 0}));
  EXPECT_EQ(Canvas->GetPixel(10, 10), clRed);
  EXPECT_EQ(Canvas->GetPixel(59, 39), clRed);
  EXPECT_EQ(Canvas->GetPixel(60, 40), clWhite);

  Use(80, 60);
  Canvas->Brush.Color = clRed;
  const int32_t pitch = Canvas->TextHeight("0");
  EXPECT_EQ(DrawBox(Canvas, r, "", {.Transparent = true, .LineSpace = 3, .Margins = 2}), (TPoint{4, 2 + pitch + 2}));
  EXPECT_EQ(InkBounds(*Bitmap, WholeBitmap(*Bitmap)), TRect{});
  EXPECT_EQ(Canvas->GetPixel(20, 20), clWhite);
}

TEST_F(ScreensTest, LinesFollowEachOtherInTheirWritingDirection) {
  // Only the first line has ink: it must lie on the side where the writing starts.
  const TRect r{0, 0, 200, 120};
  struct Case { bool vertical; int32_t horz, vert; std::string text; bool first; };
  const Case cases[] = {
      {true, 0, 0, "あ\r\n\r\n", true},   {true, 0, 0, "\r\n\r\nあ", false},
      {true, 1, 1, "あ\r\n\r\n", true},   {true, 2, 2, "あ\r\n\r\n", true},
      {false, 1, 2, "あ\r\n\r\n", true},  {false, 1, 2, "\r\n\r\nあ", false},
      {false, 0, 0, "あ\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    Use(200, 120);
    DrawBox(
        Canvas, r, c.text,
        {.Vertical = c.vertical, .HorzAlign = BoxAlignOf(c.horz), .VertAlign = BoxAlignOf(c.vert), .WordWrap = false});
    const TRect ink = InkBounds(*Bitmap, r);
    ASSERT_FALSE(ink == TRect{}) << c.text;
    const int32_t pitch = Canvas->TextHeight("0");
    // Three lines side by side: the block is centred unless aligned, and the first line is
    // the rightmost column or the top row.
    if (c.vertical) {
      const int32_t blockRight = c.horz == 1 ? r.Right : c.horz == 2 ? 3 * pitch : (r.Width() + 3 * pitch) / 2;
      if (c.first) EXPECT_GE(ink.Left, blockRight - pitch) << c.horz;
      else EXPECT_LT(ink.Right, blockRight - 2 * pitch + 3) << c.horz;
    } else {
      const int32_t blockTop = c.vert == 2 ? r.Bottom - 3 * pitch : c.vert == 1 ? 0 : (r.Height() - 3 * pitch) / 2;
      if (c.first) EXPECT_LT(ink.Bottom, blockTop + pitch + 1) << c.vert;
      else EXPECT_GE(ink.Top, blockTop + 2 * pitch) << c.vert;
    }
  }
}

TEST_F(ScreensTest, VerticalWritingKeepsFullWidthUprightAndTurnsHalfWidth) {
  // "一" is a flat stroke and "I" a standing one: upright in vertical writing only the first
  // stays flat, turned the second lies flat too.
  struct Case { std::string text; bool vertical; bool flat; };
  const Case cases[] = {{"一", false, true}, {"I", false, false}, {"一", true, true}, {"I", true, true}};
  for (const Case& c : cases) {
    Use(60, 60);
    Canvas->Font.SetHeight(-32);
    DrawBox(Canvas, {0, 0, 60, 60}, c.text, {.Vertical = c.vertical, .WordWrap = false});
    const TRect ink = InkBounds(*Bitmap, WholeBitmap(*Bitmap));
    ASSERT_FALSE(ink == TRect{}) << c.text;
    EXPECT_EQ(ink.Width() > ink.Height(), c.flat) << c.text << (c.vertical ? " vertical" : " horizontal");
  }
}

TEST_F(ScreensTest, SmoothingProducesGreyLevels) {
  for (int32_t smooth : {1, 3}) {
    Use(120, 40);
    DrawBox(Canvas, {0, 0, 120, 40}, "漢字かな", {.Smooth = SmoothingOf(smooth)});
    std::set<TColor> greys;
    for (int32_t y = 0; y < 40; ++y)
      for (int32_t x = 0; x < 120; ++x)
        if (const TColor c = Canvas->GetPixel(x, y); c != clWhite && c != clBlack) greys.insert(c);
    if (smooth == 1) EXPECT_TRUE(greys.empty());
    else EXPECT_GT(greys.size(), 3u);
    EXPECT_FALSE(InkBounds(*Bitmap, WholeBitmap(*Bitmap)) == TRect{});
  }
}

TEST_F(ScreensTest, SmoothTextKeepsTheBackgroundWhenTransparent) {
  Use(80, 30);
  FillRectClipped(Canvas, {0, 0, 80, 30}, {0, 0, 80, 30}, clRed);
  Canvas->Brush.Color = clWhite;
  int32_t calls = 0;
  const TSmoothTextCallback mark = [&](TCanvas* Big, const TRect& Area, const std::string& Text, const int32_t*,
                                       int32_t Factor, int32_t Y, int32_t X) {
    ++calls;
    EXPECT_EQ(Factor, 2);
    EXPECT_EQ(Area, (TRect{0, 0, 2 * 60, 2 * 20}));
    EXPECT_EQ(Text, "ab");
    EXPECT_EQ(X, 2 * 5);
    EXPECT_EQ(Y, 2 * 2);
    Big->Brush.Color = clBlue;
    Big->FillRect({0, 0, 2, 2});  // a mark at the large scale: one pixel after shrinking
  };
  DrawSmoothText(Canvas, {10, 5, 70, 25}, {0, 0, 80, 30}, {15, 7}, "ab",
                 {.Factor = 2, .Callback = mark, .Transparent = true});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Canvas->GetPixel(10, 5), clBlue);   // the callback's mark
  EXPECT_EQ(Canvas->GetPixel(69, 24), clRed);  // the background shows through
  EXPECT_EQ(Canvas->GetPixel(5, 5), clRed);
  EXPECT_FALSE(InkBounds(*Bitmap, {15, 7, 70, 25}) == TRect{});
}

TEST_F(ScreensTest, SmoothTextIsTheSameWhetherDrawnLargeOrOnlyCovered) {
  // Without a callback the large picture is never drawn: only which of its pixels the text covers
  // is found. The result must be the picture that drawing and shrinking gives (a callback that
  // adds nothing forces that way), upright and vertical, with odd advances that put characters
  // on half pixels, large and small glyphs, and a clip that cuts the text at the start.
  struct Case {
    const char* Face;
    int32_t Height;
    TFontStyles Style;
    int32_t Factor;
    bool Advances;
    TRect Clip;
  };
  const Case cases[] = {
      {"@ＭＳ 明朝", -21, {fsBold}, 4, true, {0, 0, 60, 300}},
      {"@ＭＳ 明朝", -21, {}, 3, true, {0, 37, 60, 300}},
      {"@ＭＳ 明朝", -9, {fsBold}, 4, true, {0, 0, 60, 300}},
      {"ＭＳ 明朝", -16, {}, 4, false, {0, 0, 400, 40}},
      {"Times New Roman", -15, {}, 2, true, {23, 0, 400, 40}},
      {"ＭＳ Ｐゴシック", -12, {fsItalic}, 2, false, {0, 0, 400, 40}},
      {"ＭＳ ゴシック", -16, {fsUnderline}, 2, true, {0, 0, 400, 40}},  // drawn: the line is Qt's
  };
  const std::string text = "「漢字ー」、かな。ABC 12 fox―ｱｲ";
  std::vector<int32_t> advances(text.size());
  for (size_t i = 0; i < advances.size(); ++i) advances[i] = 13 + static_cast<int32_t>(i % 4);
  for (const Case& c : cases) {
    const bool vertical = c.Face[0] == '@';
    const TRect box = vertical ? TRect{5, 3, 45, 290} : TRect{3, 5, 390, 35};
    std::vector<QImage> pictures;
    for (bool drawn : {false, true}) {
      Use(vertical ? 60 : 400, vertical ? 300 : 40);
      Canvas->Font.SetName(c.Face);
      Canvas->Font.SetHeight(c.Height);
      Canvas->Font.SetStyle(c.Style);
      Canvas->Font.SetColor(RGB(0x20, 0x40, 0x90));
      if (vertical) SetFontAngle(&Canvas->Font, 270, true);
      Canvas->Brush = {RGB(0xEC, 0xFF, 0xFE), bsSolid};
      const TSmoothTextCallback nothing = [](TCanvas*, const TRect&, const std::string&, const int32_t*, int32_t,
                                             int32_t, int32_t) {};
      DrawSmoothText(Canvas, box, c.Clip, vertical ? TPoint{30, 4} : TPoint{6, 8}, text,
                     {.Factor = c.Factor,
                      .Advances = c.Advances ? advances.data() : nullptr,
                      .Callback = drawn ? nothing : nullptr});
      pictures.push_back(Bitmap->Image().copy());
    }
    TTextCoverage coverage;
    coverage.Reset(8, 8);
    EXPECT_EQ(Canvas->TextCoverage(0, 0, text, nullptr, coverage), !c.Style.Contains(fsUnderline)) << c.Face;
    EXPECT_TRUE(pictures[0] == pictures[1]) << c.Face << " " << c.Height << " x" << c.Factor;
    EXPECT_FALSE(InkBounds(*Bitmap, WholeBitmap(*Bitmap)) == TRect{}) << c.Face;
  }
}

TEST_F(ScreensTest, BoxesMeasureAndDrawInsideTheirRectangles) {
  // A horizontal and a vertical box of the same text, side by side; the picture is kept in the
  // temporary folder for a person to look at.
  Use(420, 260);
  const std::string text = "縦書きと横書きの見本です。ABC 123は横に寝ます。「かぎ括弧」も、句読点も。";
  const TRect horizontal{10, 10, 210, 250}, vertical{230, 10, 410, 250};
  for (const auto& [r, isVertical] : {std::pair{horizontal, false}, std::pair{vertical, true}}) {
    FillRectClipped(Canvas, r, r, RGB(0xF4, 0xF0, 0xE6));
    Canvas->Font.SetName("ＭＳ 明朝");
    Canvas->Font.SetHeight(-20);
    Canvas->Brush.Color = RGB(0xF4, 0xF0, 0xE6);
    const BoxOptions options{.Vertical = isVertical, .Smooth = smTwofold, .Margins = 6};
    BoxOptions measure = options;
    measure.MeasureOnly = true;
    const TPoint measured = DrawBox(Canvas, r, text, measure);
    const TPoint drawn = DrawBox(Canvas, r, text, options);
    EXPECT_EQ(measured, drawn);
    EXPECT_LE(drawn.X, r.Width());
    EXPECT_LE(drawn.Y, r.Height());
    const TRect ink = InkBounds(*Bitmap, {r.Left - 10, 0, r.Right + 10, 260});
    ASSERT_FALSE(ink == TRect{});
    EXPECT_TRUE(RectInside(ink, r)) << (isVertical ? "vertical" : "horizontal");
    // Several lines: the text is longer than one line of either box.
    EXPECT_GT(isVertical ? ink.Width() : ink.Height(), 2 * Canvas->TextHeight("0"));
  }
  TTempDir dir;
  const std::filesystem::path file = dir.Path() / "text-sample.png";
  EXPECT_TRUE(Bitmap->Image().save(QString::fromStdString(file.string()), "PNG"));
  EXPECT_EQ(QImage(QString::fromStdString(file.string())).size(), Bitmap->Image().size());
}

// A text far longer than its box is laid out only as far as the box shows it, and one line
// more: what shows is drawn as the whole layout draws it, and the size tells that the text goes
// on past the box. A text that fits, or one placed from the far side or the middle, is laid out
// whole.
TEST_F(ScreensTest, ALongTextIsLaidOutOnlyAsFarAsItShows) {
  Use(240, 240);
  std::string text;
  while (text.size() < 3000) text += "長い文章の行。abc def ";
  const int32_t pitch = Canvas->TextHeight("0");
  const RLineBreaking breaking{.HangChars = PunctuationHangChars, .Kinsoku = true};

  TIntegers whole, first;
  WrapTextLines(Canvas, text, 100, breaking, whole);
  WrapTextLines(Canvas, text, 100, breaking, first, 4);
  ASSERT_GT(whole.size(), 40u);
  ASSERT_EQ(first.size(), 5u);
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + 4, whole.begin()));
  EXPECT_EQ(std::accumulate(first.begin(), first.end(), 0), static_cast<int32_t>(text.size()));

  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const RTextLayout layout{.Vertical = vertical, .Breaking = breaking, .BeforeMargin = 3};
    const TRect box = vertical ? TRect{150, 0, 210, 100} : TRect{0, 0, 100, 60};
    // The same text in a box long enough for all its lines, seen through the small box.
    const TRect large = vertical ? TRect{-2000, 0, 210, 100} : TRect{0, 0, 100, 2000};
    FillRectClipped(Canvas, {0, 0, 240, 240}, {0, 0, 240, 240}, clWhite);
    RTextLines largeLines;
    DrawMultiLineText(Canvas, large, box, text, layout, largeLines);
    const QImage expected = Bitmap->Image().copy();
    FillRectClipped(Canvas, {0, 0, 240, 240}, {0, 0, 240, 240}, clWhite);
    RTextLines drawn;
    DrawMultiLineText(Canvas, box, box, text, layout, drawn);
    const int32_t w = drawn.Width, h = drawn.Height;
    EXPECT_EQ(Bitmap->Image(), expected);
    const int32_t across = vertical ? box.Width() : box.Height();
    EXPECT_EQ(drawn.Lines.size(), static_cast<size_t>((across - 3) / pitch + 3));
    EXPECT_GT(vertical ? w : h, across);
    EXPECT_LE(vertical ? w : h, across + 2 * pitch);

    TPoint measured, full;
    MeasureTextBox(Canvas, text, 100, layout, full);
    MeasureTextBox(Canvas, text, 100, layout, measured, across);
    EXPECT_LE(vertical ? measured.Y : measured.X, vertical ? full.Y : full.X);
    EXPECT_GT(vertical ? measured.X : measured.Y, across);
    EXPECT_LT(vertical ? measured.X : measured.Y, vertical ? full.X : full.Y);
    // A short text measures the same either way.
    MeasureTextBox(Canvas, "短い文章", 100, layout, full);
    MeasureTextBox(Canvas, "短い文章", 100, layout, measured, across);
    EXPECT_EQ(measured, full);

    // Placed from the far side or the middle, every line counts for where the first one goes.
    for (const TBoxAlign align : {baEnd, baCentre}) {
      RTextLayout placed = layout;
      (vertical ? placed.HorzAlign : placed.VertAlign) = align;
      RTextLines lines;
      DrawMultiLineText(Canvas, box, box, text, placed, lines);
      EXPECT_EQ(lines.Lines, whole);
    }

    // Unwrapped, a line far longer than the box is measured and drawn only as far as it shows.
    const std::string line = "見出し" + std::string(20000, 'L');
    const RTextLayout unwrapped{.Vertical = vertical, .WordWrap = false};
    const TRect longer = vertical ? TRect{150, 0, 210, 5000} : TRect{0, 0, 5000, 60};
    FillRectClipped(Canvas, {0, 0, 240, 240}, {0, 0, 240, 240}, clWhite);
    DrawTextBox(Canvas, longer, box, line, unwrapped, full);
    const QImage longerImage = Bitmap->Image().copy();
    FillRectClipped(Canvas, {0, 0, 240, 240}, {0, 0, 240, 240}, clWhite);
    DrawTextBox(Canvas, box, box, line, unwrapped, measured);
    EXPECT_EQ(Bitmap->Image(), longerImage);
    const int32_t along = vertical ? box.Height() : box.Width();
    MeasureTextBox(Canvas, line, along, unwrapped, measured);
    MeasureTextBox(Canvas, line, 0, unwrapped, full);
    EXPECT_GT(vertical ? measured.Y : measured.X, along);
    EXPECT_LT(vertical ? measured.Y : measured.X, vertical ? full.Y : full.X);
  }
}

namespace {

// The texts put on a canvas while a case runs: where each starts and the rectangle it is cut to.
struct RCutText {
  std::string Text;
  TPoint At;
  TRect Clip;
};
std::vector<RCutText>* CutTexts = nullptr;

void RecordCutText(TCanvas&, int32_t X, int32_t Y, const std::string& Text, const TRect& Clip, const int32_t*) {
  if (CutTexts) CutTexts->push_back({Text, {X, Y}, Clip});
}

std::vector<RCutText> DrawnCut(TCanvas* Canvas, const TRect& R, const std::string& Text, const RTextLayout& Layout,
                               double* Across = nullptr) {
  std::vector<RCutText> texts;
  CutTexts = &texts;
  TCanvas::TextDrawn = RecordCutText;
  RTextLines lines;
  DrawMultiLineText(Canvas, R, R, Text, Layout, lines);
  if (Across) *Across = lines.ExactAcross;
  TCanvas::TextDrawn = nullptr;
  CutTexts = nullptr;
  return texts;
}

}  // namespace

// Lines placed unrounded lie at the exact line height from the exact margin, each at the pixel
// nearest its place, whatever the whole pixels of the font; the size across them is unrounded too.
// Within a room, a line less than half of whose height lies inside is not drawn (its ground is),
// nor a character less than half of whose width does.
TEST_F(ScreensTest, ExactLinesAndTheRoomDecideWhatShows) {
  Use(200, 200);
  // A font of 12.6 pixels drawn at 13: whole-pixel lines would drift from the unrounded ones.
  Canvas->Font.SetHeight(-13, -12.6);
  const double pitch = Canvas->ExactTextHeight() + 0.7;
  ASSERT_NE(pitch - 0.7, Canvas->TextHeight("0"));
  const RTextLayout exact{.WordWrap = false,
                          .BeforeMargin = 2,
                          .AfterMargin = 2,
                          .ExactLines = true,
                          .ExactBefore = 1.6,
                          .ExactAfter = 2.4,
                          .ExactLineSpace = 0.7,
                          .ExactShift = 0.3};
  const std::string text = "あ\r\nい\r\nう\r\nえ\r\nお\r\nか";
  double across = 0;
  const std::vector<RCutText> all = DrawnCut(Canvas, {10, 10, 190, 190}, text, exact, &across);
  ASSERT_EQ(all.size(), 6u);
  for (int32_t i = 0; i < 6; ++i)
    EXPECT_EQ(all[i].At.Y, static_cast<int32_t>(std::floor(10 + 0.3 + 1.6 + i * pitch + 0.5))) << i;
  EXPECT_NEAR(across, 1.6 + 6 * pitch + 2.4 - 0.7, 1e-9);

  // The room ends 60 % into the fourth line: it is drawn cut there, and nothing is drawn or
  // painted past the room.
  const double fourth = 10 + 0.3 + 1.6 + 3 * pitch, height = Canvas->ExactTextHeight();
  RTextLayout roomed = exact;
  roomed.Room = {0, 0, 200, static_cast<int32_t>(std::lround(fourth + 0.6 * height))};
  FillRectClipped(Canvas, {0, 0, 200, 200}, {0, 0, 200, 200}, clRed);
  Canvas->Brush.Color = clWhite;
  std::vector<RCutText> cut = DrawnCut(Canvas, {10, 10, 190, 190}, text, roomed);
  ASSERT_EQ(cut.size(), 4u);
  EXPECT_EQ(cut[3].Text, "え");
  EXPECT_EQ(cut[3].Clip.Bottom, roomed.Room.Bottom);
  EXPECT_EQ(Canvas->GetPixel(100, roomed.Room.Bottom), clRed);
  // The rectangle ends 40 % into the fifth line: it is not drawn, but its ground is.
  roomed.Room = {0, 0, 200, 200};
  const TRect rect{10, 10, 190, static_cast<int32_t>(std::lround(fourth + pitch + 0.4 * height))};
  cut = DrawnCut(Canvas, rect, text, roomed);
  ASSERT_EQ(cut.size(), 4u);
  EXPECT_EQ(Canvas->GetPixel(100, rect.Bottom - 1), clWhite);

  // Along a line: the room ends 40 % into the third character, then 60 % into it.
  const int32_t w = Canvas->TextWidth("あ");
  for (const double share : {0.4, 0.6}) {
    SCOPED_TRACE(share);
    RTextLayout along = exact;
    along.Room = {0, 0, 10 + static_cast<int32_t>(std::lround((2 + share) * w)), 200};
    cut = DrawnCut(Canvas, {10, 10, 190, 190}, "ああああ", along);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Clip.Right, share < 0.5 ? 10 + 2 * w : along.Room.Right);
  }
  // A room that leaves no character half of itself draws nothing.
  RTextLayout none = exact;
  none.Room = {0, 0, 10 + w / 3, 200};
  EXPECT_TRUE(DrawnCut(Canvas, {10, 10, 190, 190}, "ああああ", none).empty());
}

// A line is drawn in the widths it was broken by: where the device's whole-pixel widths run wider
// than the exact ones (a font drawn at 13 pixels and laid out at 12.6, as a desktop's hinting
// widens a small font), every character a line was measured to hold is drawn whole, and the text
// goes on on the next line with the character after it.
TEST_F(ScreensTest, EveryCharacterALineHoldsIsDrawn) {
  Use(300, 300);
  Canvas->Font.SetHeight(-13, -12.6);
  std::vector<double> exact;
  Canvas->ExactCharWidths("0", exact);
  ASSERT_GT(Canvas->TextWidth("0"), exact[0] + 0.3);
  const std::string text = "同時3 0123456789012345678901234567890123";
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    const RTextLayout layout{.Vertical = vertical, .Breaking = {.ExactWidths = true}, .Room = {0, 0, 300, 300}};
    const TRect rect = vertical ? TRect{100, 10, 290, 110} : TRect{10, 10, 110, 290};
    const std::vector<RCutText> lines = DrawnCut(Canvas, rect, text, layout);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const RCutText& line : lines) {
      SCOPED_TRACE(line.Text);
      joined += line.Text;
      Canvas->ExactCharWidths(line.Text, exact);
      double length = 0;
      for (double w : exact) length += w;
      const int32_t start = vertical ? line.At.Y : line.At.X, end = vertical ? line.Clip.Bottom : line.Clip.Right;
      EXPECT_GE(end, start + std::floor(length + 0.5));
    }
    EXPECT_EQ(joined, text);
  }
}
