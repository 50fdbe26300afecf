/*
 * Checks the options of the analog and digital clock parts: how a stored key loads and is written
 * back, and what the presets of the built-in styles set. Parts come either from
 * BuildDefaultStyleParts, as members of a whole style, or alone from MakePart with the style given
 * through SetDefaultIndex.
 */
#include <gtest/gtest.h>

#include "styleview/options/ClockOptions.h"
#include "foundation/drawing/DrawUtils.h"
#include "styleview/tests/OptionTestSupport.h"

TEST(AnalogClockOption, OneKeyLoadsAloneAndWritesBackAlone) {
  auto o = ReadBackPart<TAnalogClockOption>("HourRadiusEndPercent", "60");
  EXPECT_EQ(o->GetHourRadiusEndPercent(), 60);
  // Only one key was read, so these getters show the defaults: -10, 89.5 and 4.
  EXPECT_EQ(o->GetHourRadiusStartPercent(), -10);
  EXPECT_EQ(o->GetSecRadiusEndPercent(), 89.5);
  EXPECT_EQ(o->GetAntiArius(), 4);
  const TKeyValues written = WrittenValues(o.get());
  // Past the common layout keys a single pair is left, because values still at their default are
  // not written.
  EXPECT_EQ(TKeyValues(written.begin() + LayoutKeyNames.size(), written.end()),
            (TKeyValues{{"HourRadiusEndPercent", "60"}}));
}

TEST(AnalogClockOption, BlockMonthly5ClockHasSquareHandsAndNoDialNumbers) {
  auto list = BuildDefaultStyleParts(17);
  auto* c = dynamic_cast<TAnalogClockOption*>(list->Items(5));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetHourSpokeStyle(), 0);
  EXPECT_EQ(c->GetMinSpokeStyle(), 0);
  EXPECT_EQ(c->GetSecSpokeStyle(), 0);
  EXPECT_EQ(c->GetScaleStyle(), 0);
  EXPECT_EQ(c->GetScaleTextInfo()->GetStatus(), 0);
  EXPECT_EQ(c->GetBackInfo()->GetDecorateColor(), 0x555555);
  EXPECT_EQ(c->GetHourInfo()->GetDecorateColor(), 0x555555);
  EXPECT_EQ(c->GetSecInfo()->GetDecorateColor(), 0x4444DD);
  EXPECT_TRUE(SameFloatRect(c->GetLayout(), RLayout{0.1, 1, 15, 14}));
}

// An analog clock takes its rectangle by the style alone, wherever it stands.
TEST(AnalogClockOption, PresetIsChosenByStyle) {
  struct RCase {
    int32_t StyleNo;
    RLayout Layout;
    const char* DialFont;
  };
  // Style 2 ends at 40, 40, 20, 20, the rectangle a lone part also keeps in DefaultStylesTests.
  const RCase cases[] = {
      {6, {0.1, 35, 14.8, 14.8}, "Tahoma"},
      {12, {0.1, 35, 14.8, 14.8}, "Tahoma"},
      {13, {0.1, 1, 16, 16}, "Comic Sans MS"},
      {2, {40, 40, 20, 20}, "Tahoma"},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.StyleNo);
    // A fresh part for each row keeps one preset from showing through in the next. It stands in no
    // list, so the style number is all the preset can go by.
    auto o = MakePart<TAnalogClockOption>();
    o->SetDefaultIndex(c.StyleNo);
    EXPECT_TRUE(SameFloatRect(o->GetLayout(), c.Layout));
    EXPECT_EQ(o->GetScaleTextInfo()->GetFontName(), c.DialFont);
  }
}

TEST(DigitalClockOption, Presets) {
  auto daily = BuildDefaultStyleParts(0);
  auto* d = dynamic_cast<TDigitalClockOption*>(daily->Items(0));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->GetSecVisible());
  EXPECT_TRUE(d->GetTransparent());
  EXPECT_EQ(d->GetViewInfoView()->GetTextColor(), 0x223330);
  EXPECT_TRUE(SameFloatRect(d->GetLayout(), RLayout{72, 2, 20, 7}));

  // The same class under another style: here the seconds are hidden and the background is opaque.
  auto weekly = BuildDefaultStyleParts(9);
  auto* w = dynamic_cast<TDigitalClockOption*>(weekly->Items(6));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->GetSecVisible());
  EXPECT_FALSE(w->GetTransparent());
  EXPECT_EQ(w->GetViewInfoView()->GetTextColor(), 0x888888);
  EXPECT_TRUE(SameFloatRect(w->GetLayout(), RLayout{2, 35, 11, 5}));
}
