#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <vector>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/painting/StockGlyphs.h"
#include "testsupport/TestSupport.h"

namespace {

std::vector<uint32_t> Pixels(TBitmap& Bitmap) {
  std::vector<uint32_t> pixels;
  const QImage& image = Bitmap.Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
  return pixels;
}

}  // namespace

// Without any icon theme every button still gets a picture of its own, at every size asked for.
TEST(StockGlyphs, EveryDrawnPictureShowsAndDiffersFromTheOthers) {
  EnsureQtApp();
  for (int32_t size : {16, 24}) {
    std::set<std::vector<uint32_t>> seen;
    for (int32_t g = 0; g < static_cast<int32_t>(TStockGlyph::Count); ++g) {
      TBitmap bitmap;
      DrawStockGlyph(bitmap, static_cast<TStockGlyph>(g), size);
      EXPECT_EQ(bitmap.GetWidth(), size);
      EXPECT_EQ(bitmap.GetHeight(), size);
      EXPECT_TRUE(HasVisiblePixels(bitmap)) << g;
      // The corners stay open: the button face shows around the picture.
      EXPECT_EQ(bitmap.Image().pixel(0, size - 1) & 0xFFFFFF, 0xFF00FFu) << g;
      EXPECT_TRUE(seen.insert(Pixels(bitmap)).second) << "picture " << g << " repeats another";
    }
  }
}

// The theme's picture or the drawn one: a button made with either shows a picture and no caption,
// and greys it when disabled.
TEST(StockGlyphs, ASpeedButtonShowsItsPictureInPlaceOfItsCaption) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 100, 60);
  auto* button = New<TSpeedButton>(form.get());
  button->SetParent(form.get());
  button->SetBounds(0, 0, 24, 22);
  button->SetCaption("＋");
  EXPECT_FALSE(button->HasPicture());
  SetStockGlyph(*button, TStockGlyph::Add);
  EXPECT_TRUE(button->HasPicture());
  EXPECT_EQ(button->GetCaption(), "");
  TBitmap* picture = button->Images->GetImage(button->ImageIndex);
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(HasVisiblePixels(*picture));

  TBitmap enabled, disabled;
  for (auto [target, state] : {std::pair{&enabled, true}, std::pair{&disabled, false}}) {
    button->SetEnabled(state);
    target->SetSize(24, 22);
    target->Canvas()->Brush = {clWhite, bsSolid};
    target->Canvas()->FillRect({0, 0, 24, 22});
    button->Images->Draw(target->Canvas(), 4, 3, button->ImageIndex, state);
  }
  EXPECT_NE(Pixels(enabled), Pixels(disabled));
  // The open pixels of the picture leave the background as it was.
  EXPECT_EQ(enabled.Image().pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}
