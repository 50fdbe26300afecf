/*
 * Checks what memo and image parts write out, read back and take from built-in styles: a value
 * still at its default is left out of the written keys, and a key missing on reading leaves the
 * default.
 */
#include <gtest/gtest.h>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/tests/OptionTestSupport.h"

TEST(MemoOption, ItemTemplateIsStoredWhenChangedAndSetWithoutNotice) {
  auto o = MakePart<TMemoOption>();
  EXPECT_EQ(o->GetAddProperty(), "?/?/? 件名|メモ");
  EXPECT_EQ(WrittenKeys(o.get()), LayoutKeyNames);
  // Counting starts before the setter runs, so both the changing and the changed notice would be
  // caught.
  TNoticeCount notices(o.get());
  o->SetAddProperty("*/*/* 日記|");
  EXPECT_EQ(notices.Changing + notices.Changed, 0);
  // The changed template is expected as the last pair written, after the layout keys.
  EXPECT_EQ(WrittenValues(o.get()).back(), (std::pair<std::string, std::string>{"AddProperty", "*/*/* 日記|"}));
  EXPECT_EQ(ReadBackPart<TMemoOption>("Other", "")->GetAddProperty(), "?/?/? 件名|メモ");
}

TEST(ImageOption, MissingFileNameReadsEmptyAndIsNotWritten) {
  auto o = ReadBackPart<TImageOption>("AlignmentL", "2");
  EXPECT_EQ(o->GetFilename(), "");
  EXPECT_EQ(o->GetAlignmentL(), 2);
  for (const auto& key : WrittenKeys(o.get())) EXPECT_NE(key, "Filename");
}

TEST(ImageMemoOptions, Presets) {
  auto print = BuildDefaultStyleParts(28);
  auto* image = dynamic_cast<TImageOption*>(print->Items(3));
  // The cast gives null for a part of another type, so the test stops here before using it.
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(SameFloatRect(image->GetLayout(), RLayout{1, 1, 98, 59}));
  image->SetDefaultIndex(-1);
  const TKeyValues written = WrittenValues(image);
  // Only the number of keys is compared, not their names.
  EXPECT_EQ(written.size(), LayoutKeyNames.size());

  auto daily = BuildDefaultStyleParts(0);
  auto* memo = dynamic_cast<TMemoOption*>(daily->Items(11));
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(SameFloatRect(memo->GetLayout(), RLayout{67, 75, 30, 23}));
  EXPECT_EQ(memo->GetViewInfoView()->GetFontSize(), 9);
  // No other built-in style has a memo: a memo following another style keeps its defaults.
  auto other = MakePart<TMemoOption>();
  other->SetDefaultIndex(2);
  EXPECT_EQ(other->GetViewInfoView()->GetFontSize(), 11);
}
