#include <gtest/gtest.h>

#include "app/tests/ControlHosts.h"
#include "app/editors/ViewInfoFrames.h"
#include "app/tests/SidebarTestSupport.h"

namespace {

struct ViewInfoEditor : testing::Test {
  ViewInfoEditor() {
    Frame = Host.Add<TViewInfoFrame>();
    Frame->OnChanging = [this](TObject*, int32_t ValueNo) { Changing.push_back(ValueNo); };
    Frame->OnChange = [this](TObject*, int32_t ValueNo) { Changed.push_back(ValueNo); };
  }
  TOwned<TViewInfo> Info(const std::string& Text) {
    TOwned<TViewInfo> v(New<TViewInfo>());
    v->SetNoQuoteText(Text);
    return v;
  }
  TControlHost Host{300, 300};
  TViewInfoFrame* Frame;
  std::vector<int32_t> Changing, Changed;
};

}  // namespace

TEST_F(ViewInfoEditor, FontNamesAndStatus) {
  auto v = Info("1,存在しないフォント名,10,Normal,0,1,0,16777215,0");
  Frame->SetViewInfo(v.get());
  EXPECT_EQ(Frame->ComboBoxFontName->GetItemIndex(), 0);
  EXPECT_EQ(Frame->ComboBoxFontName->GetText(), "×設定なし");
  if (Frame->ComboBoxFontName->ItemCount() > 1) {
    Frame->ComboBoxFontName->Choose(1);
    EXPECT_EQ(Frame->GetViewInfo()->GetFontName(), Frame->ComboBoxFontName->Item(1));
    Frame->SetViewInfo(Frame->GetViewInfo());
    EXPECT_EQ(Frame->ComboBoxFontName->GetItemIndex(), 1);
  }
  Frame->ComboBoxFontName->Choose(0);
  EXPECT_EQ(Frame->GetViewInfo()->GetFontName(), "");

  Frame->ComboBoxStatus->Choose(0);
  EXPECT_EQ(Frame->GetViewInfo()->GetStatus(), 0);
  EXPECT_TRUE(Frame->ComboBoxStatus->GetEnabled());
  for (TControl* c : std::initializer_list<TControl*>{Frame->ComboBoxFontName, Frame->UpdownNumberEditFontSize,
                                                      Frame->ComboBoxDecorate, Frame->BitBtnBackColor,
                                                      Frame->PaintBoxSample})
    EXPECT_FALSE(c->GetEnabled());
  Frame->ComboBoxStatus->Choose(1);
  EXPECT_TRUE(Frame->ComboBoxFontName->GetEnabled());
  EXPECT_TRUE(Frame->BitBtnDecorateColor->GetEnabled());
  // Without a view info the frame shows status 0.
  Frame->SetViewInfo(nullptr);
  EXPECT_EQ(Frame->ComboBoxStatus->GetItemIndex(), 0);
  EXPECT_FALSE(Frame->ComboBoxBoldItalic->GetEnabled());
}

TEST_F(ViewInfoEditor, CopyPasteUnifyAndClear) {
  auto v = Info("1,,10,Normal,0,1,255,16777215,0");
  Frame->SetViewInfo(v.get());
  Frame->PopupColorMenu(1);
  EXPECT_FALSE(Frame->ColorItem(1)->GetVisible());
  EXPECT_EQ(Frame->ColorItem(3)->GetCaption(), "背景色をこの色で統一(&U)");
  Frame->PopupColorMenu(0);
  Frame->ColorItem(0)->Click();
  Frame->PopupColorMenu(1);
  EXPECT_TRUE(Frame->ColorItem(1)->GetVisible());
  EXPECT_EQ(Frame->ColorItem(3)->GetCaption(), "背景色をこの色で統一(&U)");
  Changing.clear();
  Changed.clear();
  Frame->ColorItem(1)->Click();
  EXPECT_EQ(Frame->GetViewInfo()->GetBackColor(), 255);
  // The paste pair comes around the setter's own pair.
  EXPECT_EQ(Changing.front(), 5);
  EXPECT_EQ(Changed.back(), 5);
  EXPECT_GE(Changed.size(), 2u);

  int32_t unifiedNo = -1;
  TColor unified = 0;
  Frame->OnUnifyColor = [&](int32_t Index, TColor Color) {
    unifiedNo = Index;
    unified = Color;
  };
  Frame->ColorItem(3)->Click();
  EXPECT_EQ(unifiedNo, 1);
  EXPECT_EQ(unified, 255);
  Frame->ColorItem(4)->Click();
  EXPECT_EQ(Frame->GetViewInfo()->GetBackColor(), clNone);
  // A copied "none" is still a copy.
  Frame->ColorItem(0)->Click();
  Frame->PopupColorMenu(2);
  EXPECT_TRUE(Frame->ColorItem(1)->GetVisible());

  Frame->PopupFontNameMenu();
  EXPECT_FALSE(Frame->FontNameItem(1)->GetVisible());
  Frame->GetViewInfo()->SetFontName("Sans");
  Frame->FontNameItem(0)->Click();
  Frame->FontNameItem(4)->Click();
  EXPECT_EQ(Frame->GetViewInfo()->GetFontName(), "");
  EXPECT_EQ(Frame->ComboBoxFontName->GetItemIndex(), 0);
  Frame->PopupFontNameMenu();
  EXPECT_TRUE(Frame->FontNameItem(1)->GetVisible());
  Frame->FontNameItem(1)->Click();
  EXPECT_EQ(Frame->GetViewInfo()->GetFontName(), "Sans");
}

TEST_F(ViewInfoEditor, DecorationListsOnOffModeAndUnits) {
  for (int32_t kind : {0, 1}) {
    Frame->DecorateKind = kind;
    for (int32_t decorate : {-1, 0}) {
      auto v = Info("1,,10,Normal," + std::to_string(decorate) + ",1,0,16777215,0");
      Frame->SetViewInfo(v.get());
      const char* expected = decorate < 0 ? "×設定なし" : kind == 0 ? "装飾なし" : "横縞";
      EXPECT_EQ(Frame->ComboBoxDecorate->GetText(), expected);
    }
  }
  Frame->ComboBoxDecorate->Choose(3);
  EXPECT_EQ(Frame->GetViewInfo()->GetDecorate(), 2);

  Frame->SetStatusIsOnOff(true);
  EXPECT_EQ(Frame->LabelStatus->GetCaption(), "文字設定を");
  EXPECT_EQ(Frame->ComboBoxStatus->Item(2), "予告にも適用");
  EXPECT_EQ(Frame->GetViewInfo()->GetBackColor(), clNone);
  EXPECT_EQ(Frame->GetViewInfo()->GetDecorateColor(), clNone);

  Frame->SetLineWidthUnit(3);
  EXPECT_EQ(Frame->LabelLineWidthUnit->GetCaption(), " ㎜");
  EXPECT_DOUBLE_EQ(static_cast<double>(Frame->UpdownNumberEditLineWidth->GetIncrement()), 0.1);
  EXPECT_EQ(UnitKindOf("%m"), 5);
  EXPECT_EQ(UnitKindOf("日"), 0);
  Frame->SetItemVisible(viLineWidth, false);
  EXPECT_FALSE(Frame->UpdownNumberEditLineWidth->GetVisible());
  Frame->SetItemVisible(9, false);
}

TEST_F(ViewInfoEditor, SampleAndGlyphs) {
  auto glyph = MakeTestBitmap(16, 16);
  TViewInfoFrame::DrawColorGlyph(glyph.get(), clNone);
  auto rows = PixelRows(*glyph, {{clBlack, '#'}, {ColorToRGB(clBtnFace), '-'}});
  EXPECT_EQ(rows[3][3], '#');    // the cross
  EXPECT_EQ(rows[8][8], '#');
  TViewInfoFrame::DrawColorGlyph(glyph.get(), 255);
  rows = PixelRows(*glyph, {{clBlack, '#'}, {255, 'r'}});
  EXPECT_EQ(rows[8][8], 'r');
  EXPECT_EQ(rows[8][2], '#');

  // Hatch sample: no text, the hatch of the decoration in its colour.
  Frame->DecorateKind = 1;
  Frame->SetItemVisible(viFontName, false);
  auto v = Info("1,,10,Normal,2,1,0,16777215,255");
  Frame->SetViewInfo(v.get());
  Frame->PaintBoxSample->Repaint();
  TCanvas* c = Frame->PaintBoxSample->Canvas();
  int32_t red = 0;
  for (int32_t y = 1; y < 40; ++y)
    for (int32_t x = 1; x < 40; ++x) red += c->GetPixel(x, y) == 255 ? 1 : 0;
  EXPECT_GT(red, 20);
  bool called = false;
  Frame->OnPaintSample = [&](TCanvas*, const TRect&, std::string& Text, bool& Drawed) {
    called = true;
    EXPECT_EQ(Text, "");
    Drawed = true;
  };
  Frame->PaintBoxSample->Repaint();
  EXPECT_TRUE(called);
}

// A value whose background is left to what lies under it (none, or the default of a table's
// item text) shows its sample on the page's background; its own background shows as set.
TEST_F(ViewInfoEditor, ASampleWithoutItsOwnBackgroundShowsThePagesBackground) {
  Frame->SampleBackColor = 0xF0FFFF;
  for (const TColor back : {clNone, clDefault, TColor{0x2250A0}}) {
    auto v = Info("1,,10,Normal,0,1,0,16777215,0");
    v->SetBackColor(back);
    Frame->SetViewInfo(v.get());
    Frame->PaintBoxSample->Repaint();
    EXPECT_EQ(Frame->PaintBoxSample->Canvas()->GetPixel(3, 3), back == 0x2250A0 ? back : Frame->SampleBackColor) << back;
  }
  // Its colour button shows it as unset, crossed, not as black.
  auto unset = MakeTestBitmap(16, 16);
  auto none = MakeTestBitmap(16, 16);
  TViewInfoFrame::DrawColorGlyph(unset.get(), clDefault);
  TViewInfoFrame::DrawColorGlyph(none.get(), clNone);
  EXPECT_EQ(PixelRows(*unset, {{clBlack, '#'}}), PixelRows(*none, {{clBlack, '#'}}));
}

// Every shown colour button shows its picture and caption whole inside the frame, in the frame's
// own font and in a larger one, with all three shown and with some hidden.
TEST_F(ViewInfoEditor, ColourButtonsAreWholeInsideTheFrame) {
  auto v = Info("1,,10,Normal,0,1,255,16777215,0");
  Frame->SetViewInfo(v.get());
  for (int32_t size : {8, 9, 11}) {
    Frame->Font.SetSize(size);
    for (int32_t hidden : {int32_t{-1}, int32_t{viTextColor}, int32_t{viBackColor}}) {
      for (int32_t item : {viTextColor, viBackColor, viDecorateColor}) Frame->SetItemVisible(item, item != hidden);
      EXPECT_EQ(ColorButtonFault(Frame), "") << "font size " << size << ", hidden item " << hidden;
    }
  }
  // The sample keeps the room below the buttons down to the frame's foot.
  const TRect sample = Frame->PaintBoxSample->GetBoundsRect();
  EXPECT_EQ(sample.Bottom, Frame->GetClientHeight() - 4);
  EXPECT_GE(sample.Top, Frame->BitBtnTextColor->GetBoundsRect().Bottom);
}


// An item's settings switched on where it had none (the frame in its on/off form, as the item
// sidebar holds it) set no font: the item keeps the font of the part that draws it, whichever
// item the frame showed before.
TEST_F(ViewInfoEditor, AnItemsOwnSettingsStartWithoutAFont) {
  Frame->SetStatusIsOnOff(true);
  for (const char* before : {"", "1,Sans,14,Bold,0,1,255,16777215,0"}) {
    SCOPED_TRACE(before);
    if (*before) {
      auto v = Info(before);
      Frame->SetViewInfo(v.get());
    }
    Frame->SetViewInfo(nullptr);
    Frame->ComboBoxStatus->Choose(1);
    const TViewInfo* shown = Frame->GetViewInfo();
    EXPECT_EQ(shown->GetStatus(), 1);
    EXPECT_EQ(shown->GetFontName(), "");
    EXPECT_EQ(shown->GetFontSize(), 0);
    EXPECT_EQ(shown->GetFontStyleEx(), feDefault);
    EXPECT_EQ(shown->GetBackColor(), clNone);
  }
}
