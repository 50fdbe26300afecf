/*
 * Tests the application's own hint windows: size, wrapping, placement, painting and hiding. A test
 * puts its wishes into the global OtherHintInfo first; Show then lets SetBaseHintInfo complete the
 * request and ShowHintWindow bring up the window, which sizes and paints itself from that global
 * data. Settings made after Show affect only the next window. Expected widths are measured with
 * the same hint font on a separate canvas, so they follow the installed font.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"
#include "testsupport/TestSupport.h"

namespace {

class HintWindowsTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQtApp();
    // HintFont must exist before its settings are copied to the measuring canvas below.
    CreateHintFont();
    Measure = MakeTestBitmap(1, 1);
    Measure->GetCanvas()->Font.Assign(*HintFont);
  }
  void TearDown() override {
    // Forced, because a window whose HideHint is false would stay open otherwise, and done before
    // the font it draws with is freed.
    HideHintWindow(true);
    FreeHintFont();
  }

  // The window of a hint for Text (shown at Pos).
  TBaseHintWindow* Show(const std::string& HintStr, TPoint Pos = {100, 100}) {
    THintInfo info;
    info.HintStr = HintStr;
    TCMHintShow message{&info, 0};
    // Fills in the position and the window class, so it has to run before the hint is shown. The
    // empty text leaves HintStr as it was set.
    SetBaseHintInfo("", {}, Pos, message);
    return dynamic_cast<TBaseHintWindow*>(ShowHintWindow(info));
  }

  int32_t TextWidth(const std::string& S) { return Measure->GetCanvas()->TextWidth(S); }
  // The distance from one line to the next: 13 + 4 = 17 pixels with the default spacing.
  int32_t Pitch() { return Measure->GetCanvas()->TextHeight("0") + OtherHintInfo.LineSpace; }

  // Serves only for its canvas, so a single pixel is enough.
  TOwned<TBitmap> Measure;
};

// Qt packs its colour channels in another order than TColor, so the pixel is rebuilt through RGB
// before it is compared with the cl constants.
TColor PixelAt(const QImage& Image, int X, int Y) {
  const QRgb c = Image.pixel(X, Y);
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}

}  // namespace

TEST_F(HintWindowsTest, AHintIsSizedToItsLines) {
  struct TCase {
    std::string Text;
    int32_t Width;
    int32_t Height;
  };
  // The 9-point hint font at 96 dpi: lines 13 pixels high, 4 apart; "予定 abc" is 48 pixels wide,
  // "二行目は長い" 70. Margins 2 and an inset 2 on each side; the height is the lines with their
  // spacing but the last, and the margins and inset.
  const TCase cases[] = {{"予定 abc", 48 + 8, 2 + 13 + 2}, {"一行目\r\n二行目は長い", 70 + 8, 2 + 13 + 4 + 13 + 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    OtherHintInfo.Text = c.Text;
    TBaseHintWindow* w = Show(c.Text);
    EXPECT_EQ(w->GetWidth(), c.Width);
    EXPECT_EQ(w->GetHeight(), c.Height);
    EXPECT_EQ(w->TextRect.Left, 2);
    // The window starts 2 pixels above and left of the requested 100, 100.
    EXPECT_EQ(w->GetBoundsRect().TopLeft(), Point(98, 98));
  }
}

TEST_F(HintWindowsTest, ALongHintWrapsOnlyWithLimitWidth) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "予定";
  OtherHintInfo.Text = text;
  TBaseHintWindow* w = Show(text);
  // MaxInt stands for one line that runs to the end of the text, however long it is.
  EXPECT_EQ(w->Lines, TIntegers{MaxInt});
  EXPECT_EQ(w->GetWidth(), TextWidth(text) + 8);

  OtherHintInfo.LimitWidth = true;
  OtherHintInfo.MaxWidth = 200;
  w = Show(text);
  ASSERT_GT(w->Lines.size(), 1u);
  size_t from = 0;
  int32_t widest = 0;
  for (int32_t n : w->Lines) {
    // Lines holds the byte count of each line, so adding them up walks through the text.
    const int32_t width = TextWidth(text.substr(from, static_cast<size_t>(n)));
    EXPECT_LE(width, 200 - 4);
    widest = std::max(widest, width);
    from += static_cast<size_t>(n);
  }
  // Wrapping must neither lose nor repeat a byte.
  EXPECT_EQ(from, text.size());
  // The window shrinks to its widest line and does not keep the full 200 pixels.
  EXPECT_EQ(w->GetWidth(), widest + 8);
  EXPECT_EQ(w->GetHeight(), Pitch() * static_cast<int32_t>(w->Lines.size()));
}

TEST_F(HintWindowsTest, AVerticalHintLiesLeftOfItsPosition) {
  OtherHintInfo.Text = "縦書きの予定";
  OtherHintInfo.Vertical = true;
  TOwned<TBaseHintWindow> w(New<TBaseHintWindow>());
  const TRect r = w->CalcHintRect(0, "", nullptr);
  // The rectangle is relative to the hint position, so a right edge at the inset puts nearly the
  // whole window on the left of it.
  EXPECT_EQ(r.Right, OtherHintInfo.Inset);
  EXPECT_GT(r.Height(), r.Width());
  TBaseHintWindow* shown = Show(OtherHintInfo.Text, {400, 100});
  EXPECT_EQ(shown->GetLeft() + shown->GetWidth(), 400 + OtherHintInfo.Inset);
}

TEST_F(HintWindowsTest, HintRequestsAreFilledIn) {
  struct TCase {
    const char* Name;
    std::string Text;
    TPoint Pos;
    std::string HintStr;
    int32_t HideTimeout;
    TPoint HintPos;
  };
  // The time shown is one second per byte: ten single-byte letters give 10000, five repeats of 予定
  // take 20 bytes and give 20000. Without a text the platform's own string counts, 8 bytes for
  // 8000, and an X of -1 keeps the platform's position.
  const std::vector<TCase> cases = {
      {"single-byte text", "abcdefghij", {5, 6}, "abcdefghij", 10000, {5, 6}},
      {"double-byte text", "予定予定予定予定予定", {5, 6}, "予定予定予定予定予定", 20000, {5, 6}},
      {"no text and no position", "", {-1, 6}, "platform", 8000, {7, 8}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clears what the previous case stored, so an empty text really is empty.
    ResetOtherHintInfo();
    THintInfo info;
    info.HintStr = "platform";
    info.HintPos = {7, 8};
    TCMHintShow message{&info, 0};
    SetBaseHintInfo(c.Text, Rect(1, 2, 3, 4), c.Pos, message);
    EXPECT_EQ(info.HintStr, c.HintStr);
    EXPECT_EQ(OtherHintInfo.Text, c.Text);
    EXPECT_EQ(info.HideTimeout, c.HideTimeout);
    EXPECT_EQ(info.HintPos, c.HintPos);
    EXPECT_EQ(info.CursorRect, Rect(1, 2, 3, 4));
    ASSERT_TRUE(info.HintWindowClass);
    EXPECT_NE(dynamic_cast<TBaseHintWindow*>(info.HintWindowClass().get()), nullptr);
  }
}

TEST_F(HintWindowsTest, WithoutTextTheWindowShowsAndFitsItsCaption) {
  // With no text in OtherHintInfo, the window falls back to its caption for both content and
  // width.
  TBaseHintWindow* w = Show("caption text");
  EXPECT_EQ(w->GetCaption(), "caption text");
  EXPECT_EQ(w->GetWidth(), TextWidth("caption text") + 8);
}

TEST_F(HintWindowsTest, PaintingFramesFillsAndDrawsTheText) {
  OtherHintInfo.Text = "予定";
  OtherHintInfo.Color = clYellow;
  const QImage image = Show("予定")->Handle()->grab().toImage();
  const int32_t w = image.width(), h = image.height();
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}})
    EXPECT_EQ(PixelAt(image, x, y), clBlack) << x << "," << y;
  EXPECT_EQ(PixelAt(image, 1, 1), clYellow);
  int32_t textPixels = 0;
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) textPixels += PixelAt(image, x, y) != clYellow;
  }
  // The exact shapes depend on the font, so a modest number of pixels unlike the background is
  // taken as proof of text.
  EXPECT_GT(textPixels, 10);
}

TEST_F(HintWindowsTest, AViewCanMeasureAndDrawItsOwnHint) {
  std::vector<std::pair<TRect, bool>> calls;
  OtherHintInfo.Color = clYellow;
  // The same callback serves two passes: with Measure set it only reports a size, otherwise it
  // draws inside R.
  OtherHintInfo.OnPaint = [&calls](TCanvas* Canvas, const TRect& R, bool Measure, TPoint& Size) {
    calls.emplace_back(R, Measure);
    if (Measure) {
      Size = {50, 24};
      return;
    }
    Canvas->Brush = {clRed, bsSolid};
    Canvas->FillRect(R);
    Canvas->Brush.Color = clLime;
  };
  TBaseHintWindow* w = Show("");
  // The reported width grows by 2 pixels on each side (50 + 4 = 54), but the height of 24 already
  // includes them. The drawing area below is therefore 50 by 20.
  EXPECT_EQ(w->GetBoundsRect(), Rect(98, 98, 152, 122));
  const QImage image = w->Handle()->grab().toImage();
  ASSERT_EQ(calls.size(), 2u);
  // Measuring comes first and with no limit on the space.
  EXPECT_EQ(calls[0], std::make_pair(Rect(0, 0, MaxInt, MaxInt), true));
  EXPECT_EQ(calls[1], std::make_pair(Rect(2, 2, 52, 22), false));
  // The ring around the view's drawing takes the brush the drawing left; the frame is drawn in
  // the window text colour after it.
  EXPECT_EQ(PixelAt(image, 0, 0), clBlack);
  EXPECT_EQ(PixelAt(image, 53, 23), clBlack);
  EXPECT_EQ(PixelAt(image, 1, 1), clLime);
  EXPECT_EQ(PixelAt(image, 2, 2), clRed);
  EXPECT_EQ(PixelAt(image, 52, 21), clLime);
}

TEST_F(HintWindowsTest, TheWindowDecidesWhetherTheHintMayBeHidden) {
  for (const bool hide : {false, true}) {
    SCOPED_TRACE(hide);
    OtherHintInfo.Text = "予定";
    OtherHintInfo.HideHint = hide;
    TBaseHintWindow* w = Show("予定");
    // An unforced request leaves the decision to the window: it goes only if HideHint is true.
    HideHintWindow(false);
    EXPECT_EQ(w->Handle()->isVisible(), !hide);
  }
}
