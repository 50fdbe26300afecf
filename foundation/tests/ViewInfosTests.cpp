/*
 * Pins down the behaviour of TViewInfo, a bundle of display status, font, decoration, line width
 * and three colours: its two text forms, its change events, merging, and what it puts on a font or
 * canvas. Each test starts from MakeViewInfo, which sets the default font and calls EnsureQtApp
 * before the object is made, so the cleared values are the same throughout. Values often go in
 * through ReflectDefault or a text and are checked by writing them out again. The tests share
 * process-wide state: the default font, the two resolutions and AppFont.
 */
#include <gtest/gtest.h>

#include <utility>

#include "foundation/drawing/Fonts.h"
#include "foundation/drawing/Prints.h"
#include "testsupport/TestSupport.h"
#include "foundation/model/ViewInfos.h"

namespace {

struct TDefaultFont {
  TDefaultFont() {
    DefaultViewFontName = "ＭＳ Ｐゴシック";
    DefaultViewFontSize = 9;
  }
};

TOwned<TViewInfo> MakeViewInfo() {
  // The static runs the constructor on the first call only, and it stands before the New below
  // because the expected cleared texts contain this font name and size.
  static TDefaultFont defaults;
  EnsureQtApp();
  return TOwned<TViewInfo>(New<TViewInfo>());
}

}  // namespace

TEST(ViewInfo, ClearedTextForms) {
  auto v = MakeViewInfo();
  EXPECT_EQ(v->GetText(), "1,\"ＭＳ Ｐゴシック\",9,Normal,0,,clBlack,clWhite,clBlack");
  EXPECT_EQ(v->GetNoQuoteText(), "1,ＭＳ Ｐゴシック,9,Normal,0,,clBlack,clWhite,clBlack");
}

TEST(ViewInfo, TextFormsRoundTrip) {
  struct Case { RViewInfo values; std::string quoted, unquoted; };
  // The order is status, font name, size, style, decoration, line width, then text, back and
  // decoration colour. In the second case a size of 0 is written as 0 in the quoted form but as
  // nothing in the unquoted one, and a decoration of -1 is nothing in both.
  const Case cases[] = {
      {{2, "ＭＳ 明朝", 10.5, feBoldItalic, 3, 1.5, clRed, clDefault, 0x00123456},
       "2,\"ＭＳ 明朝\",10.5,BoldItalic,3,1.5,clRed,,$00123456",
       "2,ＭＳ 明朝,10.5,BoldItalic,3,1.5,clRed,,$00123456"},
      {{0, "", 0, feDefault, -1, 0, clDefault, clBtnFace, clDefault},
       "0,,0,,,,,clBtnFace,",
       "0,,,,,,,clBtnFace,"},
      {{1, "Font,Name", 12, feBold, 4, -1, clBlack, clWhite, clGray},
       "1,\"Font,Name\",12,Bold,4,,clBlack,clWhite,clGray",
       ""},
  };
  for (const Case& c : cases) {
    auto v = MakeViewInfo();
    v->ReflectDefault(c.values);
    EXPECT_EQ(v->GetText(), c.quoted);
    // A fresh object holds the cleared font, size and colours, so the empty fields of the second
    // case pass only if reading them replaces those values with the unset ones.
    auto back = MakeViewInfo();
    back->SetText(c.quoted);
    // A line width of 0 or below is written as nothing and read back as 0.
    RViewInfo expected = c.values;
    if (expected.LineWidth < 0) expected.LineWidth = 0;
    EXPECT_TRUE(back->EqualDefault(expected)) << c.quoted << " -> " << back->GetText();
    if (c.unquoted.empty()) continue;  // a name with a comma has no unquoted form
    EXPECT_EQ(v->GetNoQuoteText(), c.unquoted);
    auto fromLine = MakeViewInfo();
    fromLine->SetNoQuoteText(c.unquoted);
    EXPECT_TRUE(fromLine->EqualDefault(expected)) << c.unquoted << " -> " << fromLine->GetNoQuoteText();
  }
}

TEST(ViewInfo, ReadingRules) {
  struct Case { std::string text; bool quoted; std::string written; };
  const Case cases[] = {
      // Missing trailing fields keep the cleared values; a bad number reads as 0.
      {"2,Arial", true, "2,Arial,9,Normal,0,,clBlack,clWhite,clBlack"},
      {"x,Arial,big,Heavy,y,z", true, "0,Arial,,,0,,clBlack,clWhite,clBlack"},
      {"1,,,,,", true, "1,,,,,,clBlack,clWhite,clBlack"},
      {"1,a,,,,", false, "1,a,,,,,clBlack,clWhite,clBlack"},
      {"1,a,3,normal,x", false, "1,a,3,Normal,,,clBlack,clWhite,clBlack"},
      {"1,a b,3", false, "1,a b,3,Normal,0,,clBlack,clWhite,clBlack"},
  };
  for (const Case& c : cases) {
    auto v = MakeViewInfo();
    // The two readers part on a bad decoration: y in the quoted text becomes 0, x in the unquoted
    // one becomes a value that is written as nothing.
    if (c.quoted) v->SetText(c.text);
    else v->SetNoQuoteText(c.text);
    EXPECT_EQ(v->GetNoQuoteText(), c.written) << c.text;
  }
  auto v = MakeViewInfo();
  // 2 is not the cleared status, so an empty text that reset the object would show up as 1.
  v->SetStatus(2);
  v->SetText("");
  v->SetNoQuoteText("");
  EXPECT_EQ(v->GetStatus(), 2);  // an empty text changes nothing
  // A bad colour throws, where a bad number in the table above is quietly accepted.
  EXPECT_THROW(v->SetText("1,a,9,Normal,0,,notacolour"), EConvertError);
  EXPECT_THROW(v->SetNoQuoteText("1,a,9,Normal,0,,clBlack,$xyz"), EConvertError);
  // A settings file takes a value whose every field reads as what it is, empty fields unset.
  const std::pair<const char*, bool> readable[] = {
      {"2,Arial", true},
      {"1,,,,,", true},
      {"0,\"ＭＳ Ｐゴシック\",11,Normal,,,$00334440,clWhite,$00334440", true},
      {"1,a,9.5,BoldItalic,3,1.5,$FF,-16777201,clNone", true},
      {"x,Arial,big,Heavy,y,z", false},
      {"0,a,11,Normal,,,$00334440,glWhite,$00334440", false},
      {"1,a,1x,Normal", false},
      {"1,a,9,Nromal", false},
      {"1,a,9,Normal,z", false},
      {"1,a,9,Normal,0,-w", false},
  };
  // Readable is stricter than reading: x,Arial,big,Heavy,y,z is refused here although SetText
  // accepts it above.
  for (const auto& [text, ok] : readable) EXPECT_EQ(TViewInfo::Readable(text), ok) << text;
}

TEST(ViewInfo, SettersNotifyOnRealChangesOnly) {
  auto v = MakeViewInfo();
  std::vector<int32_t> changing, changed;
  v->Events().OnChanging = [&](TDataItem*, int32_t n) { changing.push_back(n); };
  v->Events().OnChange = [&](TDataItem*, int32_t n) { changed.push_back(n); };
  // The object already holds status 1 and size 9, so these two calls must raise nothing; the first
  // event comes from SetStatus(0).
  v->SetStatus(1);
  v->SetFontSize(9);
  v->SetStatus(0);
  v->SetFontName("x");
  v->SetFontSize(10);
  v->SetFontStyleEx(feBold);
  v->SetTextColor(clRed);
  v->SetBackColor(clBlue);
  v->SetDecorate(2);
  v->SetDecorateColor(clGray);
  v->SetLineWidth(2);
  // 7 is no index of a colour, so no tenth event may follow the nine before it.
  v->SetColor(7, clRed);
  // The event number names the changed value, and its order is not that of the text: 4 and 5 are
  // the text and back colour, 6 the decoration, 7 its colour and 8 the line width.
  EXPECT_EQ(changed, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(changing, changed);
  changed.clear();
  v->SetText("1,a,9");
  // This changes the style without adding an event: the list checked next holds only the entry of
  // SetText.
  v->SetFontStyles({fsItalic});
  EXPECT_EQ(changed, (std::vector<int32_t>{-1}));  // one change for the whole text
  EXPECT_EQ(v->GetFontStyleEx(), feItalic);
  // The back colour was set to blue above; the text without colour fields has put it back to the
  // cleared white.
  EXPECT_EQ(v->GetColor(1), clWhite);
  EXPECT_EQ(v->GetColor(3), 0);
}

TEST(ViewInfo, StatusAndDecoration) {
  auto v = MakeViewInfo();
  struct Case { int32_t status; bool view, print, drawScreen, drawPrinter; };
  // Status 1 draws on screen and printer, 2 on the screen only, 0 and 3 nowhere. CanDraw(true) has
  // to agree with CanPrint, and CanDraw(false) with CanView.
  const Case cases[] = {{0, false, false, false, false}, {1, true, true, true, true},
                        {2, true, false, true, false}, {3, false, false, false, false}};
  for (const Case& c : cases) {
    v->SetStatus(c.status);
    EXPECT_EQ(v->CanView(), c.view);
    EXPECT_EQ(v->CanPrint(), c.print);
    EXPECT_EQ(v->CanDraw(false), c.drawScreen);
    EXPECT_EQ(v->CanDraw(true), c.drawPrinter);
  }
  EXPECT_EQ(DecorateToPenStyle(0), psClear);
  EXPECT_EQ(DecorateToPenStyle(2), psDot);
  EXPECT_EQ(DecorateToPenStyle(4), psDot);
  EXPECT_EQ(DecorateToPenStyle(-1), psSolid);
  EXPECT_EQ(DecorateToPenStyle(3), psSolid);
}

TEST(ViewInfo, MergeAndCompare) {
  auto base = MakeViewInfo();
  auto over = MakeViewInfo();
  // Every field but the back colour holds its unset marker, so the merge may change only that one.
  over->ReflectDefault({-1, "", 0, feDefault, -1, -1, clDefault, clYellow, clDefault});
  base->ReflectViewInfo(over.get());
  EXPECT_EQ(base->GetNoQuoteText(), "1,ＭＳ Ｐゴシック,9,Normal,0,,clBlack,clYellow,clBlack");
  over->ReflectDefault({2, "Arial", 11, feItalic, 3, 2, clRed, clDefault, clBlue});
  base->ReflectViewInfo(over.get());
  EXPECT_EQ(base->GetNoQuoteText(), "2,Arial,11,Italic,3,2,clRed,clYellow,clBlue");
  EXPECT_TRUE(TViewInfo::EqualViewInfo(nullptr, nullptr));
  EXPECT_FALSE(TViewInfo::EqualViewInfo(base.get(), nullptr));
  // The back colour still differs: over has it unset, while base kept yellow from the first merge.
  EXPECT_FALSE(TViewInfo::EqualViewInfo(base.get(), over.get()));
  over->Assign(base.get());
  EXPECT_TRUE(TViewInfo::EqualViewInfo(base.get(), over.get()));
}

TEST(ViewInfo, FontAndCanvas) {
  auto v = MakeViewInfo();
  v->ReflectDefault({1, "ＭＳ 明朝", 10.5, feBold, 2, 3, clRed, clBlue, clGray});
  TFont* f = v->GetFont();
  f->SetPixelsPerInch(96);
  // The result is dropped because the call is made for its effect on f, whose height must now
  // follow 96 dots per inch: 10.5 × 96 / 72 = 14, negative as a character height.
  v->GetFont();
  EXPECT_EQ(f->GetName(), "ＭＳ 明朝");
  EXPECT_EQ(f->GetHeight(), -14);
  EXPECT_EQ(f->GetStyle(), TFontStyles{fsBold});
  EXPECT_EQ(f->GetColor(), clRed);

  auto b = MakeTestBitmap(2, 2);
  TCanvas* c = b->GetCanvas();
  c->Font.SetPixelsPerInch(96);
  // The ratio of 2 doubles the height to 28 and the pen width from 3 to 6. The angle of 270
  // becomes an escapement in tenths of a degree, and the @ before the name selects the font's
  // vertical face.
  v->ReflectViewInfoToCanvas(c, 2, false, false, false, 270, false, false);
  EXPECT_EQ(c->Font.GetName(), "@ＭＳ 明朝");
  EXPECT_EQ(c->Font.GetHeight(), -28);
  EXPECT_EQ(c->Font.GetEscapement(), 2700);
  EXPECT_EQ(c->Brush.Style, bsSolid);
  EXPECT_EQ(c->Brush.Color, clBlue);
  EXPECT_EQ(c->Pen.Style, psDot);
  EXPECT_EQ(c->Pen.Width, 6);
  EXPECT_EQ(c->Pen.Color, clGray);
  // A size it sets is scaled from the size, however often it is put on the canvas.
  v->ReflectViewInfoToCanvas(c, 2, false, false, false, 270, false, false);
  EXPECT_EQ(c->Font.GetHeight(), -28);

  // Values that are not set leave the canvas alone, or take the user-interface font's.
  CreateAppFont();
  auto unset = MakeViewInfo();
  unset->ReflectDefault({1, "", 0, feDefault, 0, 0, clDefault, clDefault, clDefault});
  c->Font.SetName("Arial");
  c->Font.SetColor(clBlue);
  unset->ReflectViewInfoToCanvas(c, 1, false, false, true, 0, false, false);
  EXPECT_EQ(c->Font.GetName(), "Arial");
  EXPECT_EQ(c->Font.GetColor(), clBlue);
  EXPECT_EQ(c->Brush.Style, bsClear);
  EXPECT_EQ(c->Brush.Color, clBlue);
  // A size it leaves alone is the canvas's, already at the view's scale: it is not scaled again.
  c->Font.SetHeight(-20);
  unset->ReflectViewInfoToCanvas(c, 2, false, false, true, 0, false, false);
  unset->ReflectViewInfoToCanvas(c, 0.5, false, false, true, 0, false, false);
  EXPECT_EQ(c->Font.GetHeight(), -20);
  // With the last argument true the unset name and size come from AppFont, so it has to exist by
  // now and may be freed only after the checks. A size taken from there is scaled, here by 0.01.
  unset->ReflectViewInfoToCanvas(c, 0.01, false, false, false, 0, false, true);
  EXPECT_EQ(c->Font.GetName(), AppFont->GetName());
  EXPECT_EQ(c->Font.GetColor(), clBlack);
  EXPECT_EQ(c->Font.GetHeight(), -1);  // a height that rounds to 0 becomes -1
  FreeAppFont();
}

TEST(ViewInfo, RealLineWidth) {
  auto v = MakeViewInfo();
  // Fixed resolutions keep the expected dot counts independent of the machine.
  PrinterDpi = 360;
  ScreenDpi = 96;
  struct Case { double width; int32_t decorate; double ratio; bool printing, paper, mm; int32_t expected; };
  // The result is at least 1, and decoration 3 gives 1 even for width 3 at ratio 2. The ratio does
  // not count when printing in millimetres, and millimetres do not count without paper: 1.25 × 2
  // is taken as 2.5 pixels.
  const Case cases[] = {
      {0, 1, 2, false, false, false, 1},     {3, 3, 2, false, false, false, 1},
      {1, 1, 2, true, true, true, 14},       // 360 × 1 / 25.4
      {1, 1, 2, false, true, true, 8},       // 96 / 25.4 × 2 = 7.56
      {1.25, 1, 2, false, false, true, 2},   // 2.5: halves to even
      {2, 1, 1, true, false, false, 8},      // 2 pixels as 7.5 printer dots
      {2, 1, 1.5, false, false, false, 3},   {0.2, 1, 1, false, false, false, 1},
  };
  for (const Case& c : cases) {
    v->ReflectDefault({1, "", 0, feNormal, c.decorate, c.width, 0, 0, 0});
    EXPECT_EQ(v->RealLineWidth(c.ratio, c.printing, c.paper, c.mm), c.expected) << c.width << " " << c.ratio;
  }
}
