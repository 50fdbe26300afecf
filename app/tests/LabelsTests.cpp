/*
 * Checks the small self-painted controls and helpers of the sidebar and popups: measured label
 * text, drop-shadow geometry and pixels, mouse states, gradient colours and disabled images. The
 * expected values are mostly worked out in the tests themselves, from font metrics, fade formulas
 * or the colours just set. Where painted pixels of a control are read, Update comes first so that
 * the canvas holds the current state.
 */
#include <gtest/gtest.h>

#include "app/controls/CloseButtons.h"
#include "app/controls/CoolImageLists.h"
#include "platform/painting/ColorHls.h"
#include "app/tests/ControlHosts.h"
#include "app/controls/GradBoxes.h"
#include "app/controls/MemoLabels.h"
#include "app/controls/ShadowWindows.h"

// The default width starts to matter when the line is too long for it. Height is 8 for the margins
// plus the lines with gaps of 6 between them and none after the last: three lines of 12 give 8 + 3
// * 18 - 6 = 56.
TEST(MemoLabel, AutoSizeGrowsToTheLineOrWrapsAtTheDefaultWidth) {
  TControlHost h;
  TMemoLabel* label = h.Add<TMemoLabel>();
  label->Font.SetName("IPAGothic");
  label->Font.SetHeight(-12);
  const std::string text = "これは長い一行の説明文で、二百ピクセルには収まらない長さがあります。";
  label->SetCaption(text);
  label->SetAutoSize(true);
  const int32_t lineHeight = label->GetCanvas()->TextHeight("0");
  const int32_t textWidth = label->GetCanvas()->TextWidth(text);
  EXPECT_EQ(label->GetWidth(), textWidth + 8);  // the whole line and both margins
  EXPECT_EQ(label->GetHeight(), lineHeight + 8);
  EXPECT_EQ(label->Columns().size(), 1u);

  label->SetDefaultWidth(200);
  EXPECT_LE(label->GetWidth(), 200);
  EXPECT_GT(label->Columns().size(), 1u);
  const auto lines = static_cast<int32_t>(label->Columns().size());
  EXPECT_EQ(label->GetHeight(), 8 + lines * (lineHeight + 6) - 6);
}

// The mark is a typed backslash and n, turned into a real CR LF. Columns are counted before and
// after Update, so measuring and painting have to split the caption alike.
TEST(MemoLabel, LineBreakMarksAreMeasuredAsPainted) {
  EXPECT_EQ(ExpandLineBreakMarks("一行目\\n二行目"), "一行目\r\n二行目");
  // The trail byte of ソ is a backslash: it starts no mark.
  EXPECT_EQ(ExpandLineBreakMarks("ソn"), "ソn");
  TControlHost h;
  TMemoLabel* label = h.Add<TMemoLabel>();
  label->SetAutoSize(true);
  label->SetCaption("一行目\\n二行目");
  EXPECT_EQ(label->Columns().size(), 2u);
  label->Update();
  EXPECT_EQ(label->Columns().size(), 2u);
}

// The right strip starts 4 below the control's top and ends at its bottom, 104 + 56 = 160, where
// the bottom strip begins. That one is shifted 4 to the right and reaches x = 184, so it fills the
// corner without overlapping.
TEST(ShadowWindow, BoundsFollowTheControl) {
  EXPECT_EQ(ShadowBounds(ssRightSide, {100, 100}, 80, 60), Bounds(180, 104, 4, 56));
  EXPECT_EQ(ShadowBounds(ssBottomSide, {100, 100}, 80, 60), Bounds(104, 160, 80, 4));
}

TEST(ShadowWindow, DarkensLightPixelsAlongTheFadeAndKeepsDarkOnes) {
  const TColor light = RGB(200, 180, 160), dark = RGB(40, 50, 60);
  uint16_t hue, lum, sat;
  ColorRGBToHLS(light, hue, lum, sat);
  struct TCase {
    TShadowSide side;
    int32_t w, h, row, col;
    bool changed;
    // Added to the lightness, and negative wherever a pixel changes: 10 * 4 - 58 = -18 at the
    // diagonal start. The light colour's lightness must exceed the largest drop, 38, or the cast
    // to uint16_t below would wrap.
    int32_t fade;
  };
  const TCase cases[] = {
      {ssRightSide, 4, 20, 0, 0, true, 10 * 4 - 58},   // the diagonal start
      {ssRightSide, 4, 20, 0, 1, false, 0},
      {ssRightSide, 4, 20, 3, 2, true, 30 + 10 - 58},
      {ssRightSide, 4, 20, 10, 3, true, 45 - 58},
      {ssBottomSide, 40, 4, 0, 2, true, 20 - 58},
      {ssBottomSide, 40, 4, 1, 0, false, 0},           // the diagonal ends
      {ssBottomSide, 40, 4, 1, 39, false, 0},
      {ssBottomSide, 40, 4, 1, 38, true, (38 + 1 - 44) * 15 + 62},
      {ssBottomSide, 40, 4, 2, 20, true, 30 - 58},
      {ssBottomSide, 40, 4, 0, 39, true, (39 - 44) * 15 + 62},
  };
  for (const TCase& c : cases) {
    std::vector<TColor> pixels(static_cast<size_t>(c.w * c.h), light);
    DarkenShadowPixels(pixels, c.w, c.h, c.side);
    std::vector<TColor> darkPixels(static_cast<size_t>(c.w * c.h), dark);
    DarkenShadowPixels(darkPixels, c.w, c.h, c.side);
    EXPECT_EQ(darkPixels, std::vector<TColor>(static_cast<size_t>(c.w * c.h), dark));
    // Pixels lie row by row, so row 10, column 3 of the strip 4 wide is element 43.
    const TColor p = pixels[static_cast<size_t>(c.row * c.w + c.col)];
    if (!c.changed) {
      EXPECT_EQ(p, light) << c.row << "," << c.col;
      continue;
    }
    EXPECT_EQ(p, ColorHLSToRGB(hue, static_cast<uint16_t>(lum + c.fade), sat)) << c.row << "," << c.col;
  }
}

TEST(ShadowWindow, AttachesBesideAFormAndShowsADarkenedPicture) {
  EnsureQtApp();
  TOwned<TWinControl> popup(New<TWinControl>(nullptr));
  popup->SetBounds(100, 100, 80, 60);
  popup->Show();
  TOwned<TShadowWindow> shadow(New<TShadowWindow>(ssBottomSide, nullptr));
  shadow->SetControl(popup.get());
  EXPECT_TRUE(shadow->GetVisible());
  EXPECT_EQ(shadow->GetWidth(), 80);
  EXPECT_EQ(shadow->GetHeight(), 4);
  // The plain face stands in for the desktop offscreen: darkened in the middle, kept at the ends.
  EXPECT_NE(shadow->GetBitmap()->GetCanvas()->GetPixel(40, 1), ColorToRGB(clBtnFace));
  // Column 0 of row 3 lies outside the diagonal start of the bottom strip, so it keeps the face
  // colour.
  EXPECT_EQ(shadow->GetBitmap()->GetCanvas()->GetPixel(0, 3), ColorToRGB(clBtnFace));
  // Destroying the control must make the shadow drop its pointer and hide, since the shadow
  // outlives it here.
  popup.reset();
  EXPECT_EQ(shadow->GetControl(), nullptr);
  EXPECT_FALSE(shadow->GetVisible());
}

TEST(CloseButton, StatesFollowTheMouse) {
  TControlHost h;
  TCloseButton* b = h.Add<TCloseButton>();
  b->SetBounds(20, 20, 13, 13);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  QWidget* w = h.Window->Handle();
  // Events go to the host window, so positions are the window's: the button covers 20 to 32, and
  // 26 is its pixel 6.
  TControlHost::Mouse(w, QEvent::MouseMove, {5, 5});
  EXPECT_EQ(b->GetState(), -1);
  TControlHost::Mouse(w, QEvent::MouseMove, {26, 26});
  EXPECT_EQ(b->GetState(), 0);
  TControlHost::Mouse(w, QEvent::MouseButtonPress, {26, 26});
  EXPECT_EQ(b->GetState(), 1);
  b->Update();
  // Taken while the button is held down, to compare with the hot look after the release.
  const TColor pressed = b->GetCanvas()->GetPixel(1, 6);
  TControlHost::Mouse(w, QEvent::MouseButtonRelease, {26, 26});
  EXPECT_EQ(b->GetState(), 0);
  EXPECT_EQ(clicks, 1);
  b->Update();
  EXPECT_NE(b->GetCanvas()->GetPixel(1, 6), pressed);  // hot is a lighter red
  EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), clWhite);
  TControlHost::Mouse(w, QEvent::MouseMove, {5, 5});
  EXPECT_EQ(b->GetState(), -1);
  b->SetXColor(clRed);
  b->Update();
  EXPECT_EQ(b->GetCanvas()->GetPixel(6, 6), clRed);  // the plain cross
  EXPECT_EQ(b->GetHint(), "閉じる");
}

TEST(GradBox, PaintsTheGradientAndReportsColourChanges) {
  TControlHost h;
  TGradBox* box = h.Add<TGradBox>();
  int changes = 0;
  box->OnColorChange = [&](TObject*) { ++changes; };
  box->SetStartColor(0x808080);
  // This first set raises no event, so the count of 2 below comes from black and white alone;
  // turning the direction adds none.
  EXPECT_EQ(changes, 0);
  box->SetStartColor(clBlack);
  box->SetEndColor(clWhite);
  box->SetVertical(true);
  EXPECT_EQ(changes, 2);
  box->Update();
  EXPECT_EQ(box->GetCanvas()->GetPixel(64, 0), clBlack);
  // No size is set, so finding mid grey at row 64 rests on the box's default height.
  EXPECT_EQ(box->GetCanvas()->GetPixel(0, 64), RGB(128, 128, 128));
}

TEST(CoolImageList, DisabledImagesComeFromTheDisabledLookList) {
  EnsureQtApp();
  auto red = MakeTestBitmap(16, 16), grey = MakeTestBitmap(16, 16);
  red->GetCanvas()->Brush = {clRed, bsSolid};
  red->GetCanvas()->FillRect({0, 0, 16, 16});
  grey->GetCanvas()->Brush = {clGray, bsSolid};
  grey->GetCanvas()->FillRect({0, 0, 16, 16});
  TCoolImageList images;
  TImageList disabledLook;
  images.Add(*red);
  disabledLook.Add(*grey);
  auto target = MakeTestBitmap(40, 20);
  images.Draw(target->GetCanvas(), 0, 0, 0, false);
  const TColor plainDisabled = target->GetCanvas()->GetPixel(5, 5);
  EXPECT_NE(plainDisabled, clRed);
  // Despite its name this list supplies the disabled look: a disabled draw takes the same index
  // from it, while an enabled draw still uses the list's own image.
  images.EnabledImageList = &disabledLook;
  images.Draw(target->GetCanvas(), 20, 0, 0, false);
  EXPECT_EQ(target->GetCanvas()->GetPixel(25, 5), clGray);
  images.Draw(target->GetCanvas(), 20, 0, 0, true);
  EXPECT_EQ(target->GetCanvas()->GetPixel(25, 5), clRed);
}
