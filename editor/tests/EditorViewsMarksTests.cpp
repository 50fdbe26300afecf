#include <gtest/gtest.h>

#include <QImage>
#include <regex>

#include "editor/tests/EditorHost.h"
#include "editor/tests/PaintProbes.h"
#include "platform/painting/Printers.h"

namespace {

void SetValue(TEditorStyle* Style, int32_t ID, int32_t Status, TColor Text, TColor Back) {
  TViewInfo* v = Style->Info(ID);
  v->SetStatus(Status);
  v->SetTextColor(Text);
  v->SetBackColor(Back);
}

// A view of twenty-cell lines, black on white, without margins before the text and without the
// caret line's colours; the buffer follows the style as the view hands it over.
struct TMarkedView : TEditorHost {
  explicit TMarkedView(bool Vertical) : TEditorHost(420, 320) {
    TEditorStyle* s = Style();
    s->FVertical = Vertical;
    s->FTextLeftMargin = 0;
    s->FLineSpace = 16;
    SetValue(s, eiNormal, 1, clBlack, clWhite);
    s->Info(eiCaretLine)->SetStatus(0);
    s->Info(eiCaretLineInfo)->SetStatus(0);
    s->Info(eiReturn)->SetStatus(0);
    s->Info(eiLineInfo)->SetStatus(0);
  }
  // Lays out with the style as it is now and shows Paragraphs.
  void Show(const std::vector<std::string>& Paragraphs) {
    FixedColumns(20);
    View->GetLines()->SetStyle(Style());
    SetText(Paragraphs);
    View->Invalidate();
    View->Update();
  }
  TCanvas* Canvas() const { return View->GetCanvas(); }
  bool Vertical() const { return Style()->FVertical; }
  TRect Line(int32_t N) const {
    TRect r;
    View->GetLineRect(N, r);
    return r;
  }
  // Cells From to To - 1 of a line: on the side of the marks (right of vertical text, above
  // horizontal text) or on the side of the glyphs.
  TRect Cells(int32_t N, int32_t From, int32_t To, bool MarkSide) const {
    const TRect r = Line(N);
    const int32_t start = View->GetLineInfoWidth(), cell = View->GetCellWidth();
    const int32_t edge = View->GetCharSize() + 4;
    if (Vertical()) {
      const int32_t top = r.Top + start;
      return MarkSide ? TRect{r.Left + edge, top + From * cell, r.Right, top + To * cell}
                      : TRect{r.Left, top + From * cell, r.Left + edge, top + To * cell};
    }
    const int32_t left = r.Left + start;
    return MarkSide ? TRect{left + From * cell, r.Top, left + To * cell, r.Bottom - edge}
                    : TRect{left + From * cell, r.Bottom - edge, left + To * cell, r.Bottom};
  }
  TRect NumberArea(int32_t N) const {
    TRect r = Line(N);
    (Vertical() ? r.Bottom = r.Top : r.Right = r.Left) += View->GetLineInfoWidth();
    return r;
  }
  bool Has(const TRect& R, TColor Color) const { return AnyColor(Canvas(), R, Color); }
  // The painted view as a picture file for a person to look at.
  void SavePicture(const std::string& FileName) const {
    TOwned<TBitmap> bitmap = MakeTestBitmap(View->GetWidth(), View->GetHeight());
    const TRect all{0, 0, View->GetWidth(), View->GetHeight()};
    bitmap->GetCanvas()->CopyRect(all, *Canvas(), all);
    ASSERT_TRUE(bitmap->Image().save(QString::fromStdString(FileName), "PNG"));
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// A page with everything beside the text

TEST(EditorViewMarks, RubyEmphasisNumbersAndGridOnHorizontalAndVerticalPages) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TMarkedView page(vertical);
    TEditorStyle* s = page.Style();
    SetValue(s, eiLineInfo, 1, clBlack, clYellow);
    SetValue(s, eiRubi, 1, clRed, clDefault);
    SetValue(s, eiBoten, 1, clBlue, clDefault);
    // Shown footnotes hide the annotations, emphasis annotations included.
    s->Info(eiFootNote)->SetStatus(1);
    s->Info(eiFootNoteMark)->SetStatus(0);
    s->FGapLineStyle = 1;
    TViewInfo* gap = s->Info(eiGapLine);
    gap->SetStatus(1);
    gap->SetDecorate(1);
    gap->SetDecorateColor(clLime);
    page.Show({"漢字《かんじ》の", "の強調［＃「強調」に丸傍点］"});
    ASSERT_TRUE(page.View->GetAnnotationRoom());

    // The reading over its two-character base, and nowhere else.
    EXPECT_TRUE(page.Has(page.Cells(0, 0, 4, true), clRed));
    EXPECT_FALSE(page.Has(page.Cells(0, 6, 20, true), clRed));
    EXPECT_FALSE(page.Has(page.Cells(0, 0, 20, false), clRed));
    EXPECT_TRUE(page.Has(page.Cells(0, 0, 4, false), clBlack));
    // One mark beside each emphasised character, none beside the first one.
    EXPECT_FALSE(page.Has(page.Cells(1, 0, 2, true), clBlue));
    EXPECT_TRUE(page.Has(page.Cells(1, 2, 4, true), clBlue));
    EXPECT_TRUE(page.Has(page.Cells(1, 4, 6, true), clBlue));
    EXPECT_FALSE(page.Has(page.Cells(1, 7, 20, true), clBlue));
    EXPECT_FALSE(page.Has(page.Cells(0, 0, 20, true), clBlue));
    // The markup itself is not drawn: nothing dark after the visible text.
    EXPECT_FALSE(page.Has(page.Cells(0, 7, 20, false), clBlack));
    // Line numbers on their own background.
    for (const int32_t n : {0, 1}) {
      EXPECT_TRUE(page.Has(page.NumberArea(n), clYellow));
      EXPECT_TRUE(page.Has(page.NumberArea(n), clBlack));
    }
    // Twenty cells make ten squares: across the middle of the glyphs lie two short sides and
    // nine lines between the squares.
    const TRect glyphs = page.Cells(0, 0, 20, false);
    const int32_t middle = vertical ? (glyphs.Left + glyphs.Right) / 2 : (glyphs.Top + glyphs.Bottom) / 2;
    int32_t lines = 0;
    bool previous = false;
    const int32_t from = vertical ? glyphs.Top - 2 : glyphs.Left - 2;
    const int32_t to = vertical ? glyphs.Bottom + 2 : glyphs.Right + 2;
    for (int32_t along = from; along < to; ++along) {
      const bool lime = vertical ? IsColor(page.Canvas(), middle, along, clLime)
                                 : IsColor(page.Canvas(), along, middle, clLime);
      if (lime && !previous) ++lines;
      previous = lime;
    }
    EXPECT_EQ(lines, 11);

    TTempDir dir;
    page.SavePicture(dir.File(vertical ? "vertical.png" : "horizontal.png"));
    QImage saved(QString::fromStdString(dir.File(vertical ? "vertical.png" : "horizontal.png")));
    EXPECT_EQ(saved.width(), page.View->GetWidth());
  }
}

TEST(EditorViewMarks, SmoothedEmphasisMarksKeepTheirPlace) {
  // The bounds of the bluish pixels of the marks with and without smoothing.
  const auto bounds = [](int32_t AntiArius) {
    TMarkedView page(false);
    TEditorStyle* s = page.Style();
    s->FAntiArius = AntiArius;
    SetValue(s, eiBoten, 1, clBlue, clDefault);
    s->Info(eiFootNote)->SetStatus(1);
    page.Show({"強調［＃「強調」に丸傍点］"});
    TRect found{10000, 10000, -1, -1};
    const TRect r = page.Cells(0, 0, 20, true);
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) {
        const TColor c = ColorToRGB(page.Canvas()->GetPixel(x, y));
        if (GetBValue(c) < GetRValue(c) + 60) continue;
        found = {std::min(found.Left, x), std::min(found.Top, y), std::max(found.Right, x), std::max(found.Bottom, y)};
      }
    return found;
  };
  const TRect plain = bounds(1);
  const TRect smooth = bounds(2);
  ASSERT_GE(plain.Right, plain.Left);
  ASSERT_GE(smooth.Right, smooth.Left);
  EXPECT_NEAR(smooth.Left, plain.Left, 2);
  EXPECT_NEAR(smooth.Right, plain.Right, 2);
  EXPECT_NEAR(smooth.Top, plain.Top, 2);
  EXPECT_NEAR(smooth.Bottom, plain.Bottom, 2);
}

TEST(EditorViewMarks, EmphasisOverThreeLinesMarksTheMiddleOneToo) {
  TMarkedView page(false);
  SetValue(page.Style(), eiBoten, 1, clBlue, clDefault);
  page.Style()->Info(eiFootNote)->SetStatus(1);
  std::string words;
  for (int32_t i = 0; i < 25; ++i) words += "強";
  page.Show({words + "［＃「" + words + "」に丸傍点］"});
  ASSERT_EQ(page.View->GetLines()->GetLineCount(), 3);
  for (int32_t line = 0; line < 3; ++line) EXPECT_TRUE(page.Has(page.Cells(line, 0, 10, true), clBlue)) << line;
}

TEST(EditorViewMarks, DoubleSideLineIsTwoLinesOverTheLinesOwnGround) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TMarkedView page(vertical);
    TViewInfo* boten = page.Style()->Info(eiBoten);
    SetValue(page.Style(), eiBoten, 1, clBlue, clDefault);
    boten->SetDecorate(1);
    boten->SetDecorateColor(clBlue);
    page.Style()->Info(eiFootNote)->SetStatus(1);
    page.Show({"の強調の文字［＃「強調の文字」に二重傍線］", "次の行"});
    // Across the view in the middle of the fourth character: two blue lines, and between them
    // the white of the text's ground.
    const TRect box = page.Line(0);
    const int32_t along = (vertical ? box.Top : box.Left) + page.View->GetLineInfoWidth() +
                          page.View->GetCellWidth() * 7;
    std::string across;
    for (int32_t i = 0; i < (vertical ? page.View->GetWidth() : page.View->GetHeight()); ++i) {
      const int32_t x = vertical ? i : along, y = vertical ? along : i;
      across += IsColor(page.Canvas(), x, y, clBlue) ? 'b' : IsColor(page.Canvas(), x, y, clWhite) ? '.' : '?';
    }
    const size_t first = across.find('b'), last = across.rfind('b');
    ASSERT_NE(first, std::string::npos) << across;
    EXPECT_EQ(across.substr(first, last - first + 1), "b.b") << across;
  }
}

TEST(EditorViewMarks, SecondPassesFillTheBullsEyeAndHollowTheSesame) {
  // The blue pixels of the marks of an emphasis ending.
  const auto bluePixels = [](const std::string& Ending) {
    TMarkedView page(false);
    TEditorStyle* s = page.Style();
    SetValue(s, eiBoten, 1, clBlue, clDefault);
    s->Info(eiFootNote)->SetStatus(1);
    page.Show({"強調［＃「強調」に" + Ending + "］"});
    const TRect r = page.Cells(0, 0, 6, true);
    int32_t n = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x) n += IsColor(page.Canvas(), x, y, clBlue) ? 1 : 0;
    return n;
  };
  EXPECT_GT(bluePixels("蛇の目傍点"), bluePixels("二重丸傍点"));
  EXPECT_LT(bluePixels("白ゴマ傍点"), bluePixels("傍点"));
  EXPECT_GT(bluePixels("白ゴマ傍点"), 0);
}

// ---------------------------------------------------------------------------------------------
// Footnote marks

TEST(EditorViewMarks, FootNoteMarkStandsAfterTheTextAndIsHit) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TMarkedView page(vertical);
    TEditorStyle* s = page.Style();
    s->Info(eiFootNote)->SetStatus(1);
    SetValue(s, eiFootNoteMark, 1, clRed, clDefault);
    page.Show({"注記［＃注の本文］", "次"});
    TRects rects;
    page.View->GetFootNoteMarkRects(0, rects);
    ASSERT_EQ(rects.size(), 1u);
    const TRect mark = rects[0];
    // After the two characters, on the side of the marks.
    const TRect line = page.Line(0);
    const int32_t along = vertical ? mark.Top - line.Top : mark.Left - line.Left;
    EXPECT_EQ(along, page.View->GetLineInfoWidth() + 4 * page.View->GetCellWidth());
    if (vertical) EXPECT_GT(mark.Left, line.Left + page.View->GetCharSize());
    else EXPECT_LT(mark.Bottom, line.Bottom - page.View->GetCharSize());
    EXPECT_TRUE(page.Has(mark, clRed));
    page.View->GetFootNoteMarkRects(1, rects);
    EXPECT_TRUE(rects.empty());

    page.View->HitTest({(mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2});
    EXPECT_EQ(page.View->GetHitKind(), hkFootNoteMark);
    EXPECT_EQ(page.View->GetHitRect(), mark);
  }
}

// ---------------------------------------------------------------------------------------------
// Marks of spaces and tabs, upright digits

TEST(EditorViewMarks, SpacesAndTabsCarryTheirMarks) {
  struct Case {
    const char* name;
    int32_t value;
    std::string text;
    int32_t from, to;  // the marked cells
  };
  const Case cases[] = {
      {"full-width space", eiZenkakuSpace, "a　b", 1, 3},
      {"half-width space", eiHankakuSpace, "a b", 1, 2},
      {"tab", eiTab, "a\tb", 1, 2},
  };
  for (const bool vertical : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (vertical ? " vertical" : " horizontal"));
      TMarkedView page(vertical);
      TViewInfo* v = page.Style()->Info(c.value);
      v->SetStatus(1);
      v->SetDecorate(1);
      v->SetDecorateColor(clRed);
      page.Show({c.text});
      const auto cells = [&](int32_t From, int32_t To) {
        TRect r = page.Cells(0, From, To, false);
        const TRect markSide = page.Cells(0, From, To, true);
        (vertical ? r.Right : r.Top) = vertical ? markSide.Right : markSide.Top;
        return r;
      };
      EXPECT_TRUE(page.Has(cells(c.from, c.to), clRed));
      EXPECT_FALSE(page.Has(cells(0, c.from), clRed));
      EXPECT_FALSE(page.Has(cells(c.to + 1, 20), clRed));
    }
}

TEST(EditorViewMarks, TwoDigitsStandUprightInOneCell) {
  TMarkedView page(true);
  TViewInfo* row = page.Style()->Info(eiVerticalRow);
  row->SetStatus(1);
  row->SetTextColor(clRed);
  // With room for ruby the glyphs stand at the left edge of their line.
  page.Style()->Info(eiRubi)->SetStatus(1);
  page.Show({"第12回", "第123回"});
  // The pair is drawn in the colour of upright digits within the one full-width cell of cells
  // 2 and 3; three digits stay in the text's own colour.
  EXPECT_TRUE(page.Has(page.Cells(0, 2, 4, false), clRed));
  EXPECT_FALSE(page.Has(page.Cells(0, 0, 2, false), clRed));
  EXPECT_FALSE(page.Has(page.Cells(0, 4, 20, false), clRed));
  EXPECT_FALSE(page.Has(page.Cells(1, 0, 20, false), clRed));
  // Upright, the two digits stand side by side across the line: both halves of the glyph box
  // hold red pixels within the cell.
  const TRect pair = page.Cells(0, 2, 4, false);
  const int32_t middle = pair.Left + 1 + page.View->GetCharSize() / 2;
  EXPECT_TRUE(page.Has({pair.Left, pair.Top, middle, pair.Bottom}, clRed));
  EXPECT_TRUE(page.Has({middle, pair.Top, pair.Right, pair.Bottom}, clRed));
}

// ---------------------------------------------------------------------------------------------
// Heading boxes in the number area

TEST(EditorViewMarks, HeadingBoxesColourTheirStripsInTheNumberArea) {
  TMarkedView page(false);
  TEditorStyle* s = page.Style();
  s->FLineInfoStyle = 4;
  SetValue(s, eiLineInfo, 1, clBlack, clWhite);
  SetValue(s, eiShootedLineInfo, 1, clBlack, clAqua);
  s->FGapLineStyle = 2;
  TViewInfo* gap = s->Info(eiGapLine);
  gap->SetStatus(1);
  gap->SetDecorate(1);
  gap->SetDecorateColor(clRed);
  page.Show({"a", "□章", "b", "c"});
  TEditList* lines = page.View->GetLines();
  RLineInfo info = lines->GetLineInfo(1);
  info.SubNo = 2;
  lines->SetLineInfo(1, info);
  page.View->Invalidate();
  page.View->Update();
  // The box opens at the bottom of the line before the heading and closes at the top of the
  // line after it; its strips take the colour of a shot scene.
  const TRect before = page.NumberArea(0), after = page.NumberArea(2);
  const int32_t half0 = (before.Top + before.Bottom) / 2, half2 = (after.Top + after.Bottom) / 2;
  EXPECT_TRUE(page.Has({before.Left, half0, before.Right, before.Bottom}, clAqua));
  EXPECT_FALSE(page.Has({before.Left, before.Top, before.Right, half0}, clAqua));
  EXPECT_TRUE(page.Has({after.Left, after.Top, after.Right, half2}, clAqua));
  EXPECT_FALSE(page.Has({after.Left, half2, after.Right, after.Bottom}, clAqua));
  EXPECT_TRUE(page.Has(before, clRed));
  EXPECT_TRUE(page.Has(after, clRed));
  EXPECT_FALSE(page.Has(page.NumberArea(3), clAqua));
}

TEST(EditorViewMarks, AHeadingAtTheTopOfAColumnIsClosedInTheColumnsBand) {
  struct Case {
    const char* name;
    std::vector<std::string> paragraphs;
    bool closed;
  };
  const Case cases[] = {
      {"a heading first", {"□章", "a", "b"}, true},
      {"plain text first", {"a", "□章", "b"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMarkedView page(false);
    TEditorStyle* s = page.Style();
    s->SetPaperVisible(true);
    s->FGapLineStyle = 2;
    TViewInfo* gap = s->Info(eiGapLine);
    gap->SetStatus(1);
    gap->SetDecorate(1);
    gap->SetDecorateColor(clRed);
    page.Show(c.paragraphs);
    TRect column;
    page.View->GetColumnRect(0, 0, column);
    const int32_t band = page.View->GetGapLineOffset();
    ASSERT_GT(band, 0);
    EXPECT_EQ(page.Has({column.Left, column.Top, column.Right, column.Top + band}, clRed), c.closed);
  }
}

// ---------------------------------------------------------------------------------------------
// The background picture

TEST(EditorViewBackground, PictureUnderTheLinesAndUnfilledBesideIt) {
  TMarkedView page(false);
  TEditorStyle* s = page.Style();
  s->FBackBmpPosition = 1;
  s->Info(eiUnfilled)->SetBackColor(clGray);
  TOwned<TBitmap> picture = MakeTestBitmap(60, 60);
  picture->GetCanvas()->Brush = {clAqua, bsSolid};
  picture->GetCanvas()->FillRect({0, 0, 60, 60});
  page.View->SetBackgroundBitmap(picture.get());
  page.Show({"a"});
  const TRect line = page.Line(0);
  const int32_t y = (line.Top + line.Bottom) / 2;
  // Behind the text and after it within the picture; beside the picture the unfilled colour.
  EXPECT_TRUE(IsColor(page.Canvas(), 40, y, clAqua));
  EXPECT_TRUE(page.Has({line.Left, line.Top, line.Left + page.View->GetCellWidth(), line.Bottom}, clAqua));
  EXPECT_TRUE(page.Has({line.Left, line.Top, line.Left + page.View->GetCellWidth(), line.Bottom}, clBlack));
  EXPECT_TRUE(IsColor(page.Canvas(), 100, y, clGray));
  page.View->SetBackgroundBitmap(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Printing

TEST(EditorViewPrinting, AMemoPrintsOnePagePerBlockOfLines) {
  TTempDir dir;
  TMarkedView page(false);
  TEditorStyle* s = page.Style();
  s->SetPaperVisible(true);
  s->FLineCountInPage = 5;
  std::vector<std::string> paragraphs;
  for (int32_t i = 0; i < 12; ++i) paragraphs.push_back("行" + std::to_string(i));
  TOwned<TNkPrinter> printer(New<TNkPrinter>());
  printer->SetOutputFileName(dir.File("memo.pdf"));
  {
    TAppPrinterSet set(printer.get());
    page.Show(paragraphs);
    EXPECT_EQ(page.View->GetPageCount(), 3);
    page.View->Print("メモ", 0, 0, 0, 0);
  }
  const std::string pdf = ReadFileBytes(dir.Path() / "memo.pdf");
  const std::regex pageObject(R"(/Type\s*/Page[^s])");
  EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), pageObject), std::sregex_iterator()), 3);
}

TEST(EditorViewMarks, RubyOfAWrappedBaseIsSharedByBothLines) {
  TMarkedView page(false);
  SetValue(page.Style(), eiRubi, 1, clRed, clDefault);
  // 漢 ends the first line and 字 begins the second: each line carries its share of the reading.
  page.Show({"あいうえおかきくけ漢字《かんじ》です"});
  ASSERT_EQ(page.View->GetLines()->GetLineCount(), 2);
  EXPECT_TRUE(page.Has(page.Cells(0, 16, 20, true), clRed));
  EXPECT_FALSE(page.Has(page.Cells(0, 0, 15, true), clRed));
  EXPECT_TRUE(page.Has(page.Cells(1, 0, 2, true), clRed));
  EXPECT_FALSE(page.Has(page.Cells(1, 3, 20, true), clRed));
}

TEST(EditorViewText, SmoothingDrawsTheTextWithSoftEdges) {
  // Pixels of the glyph cells that are neither the text's nor the background's colour.
  const auto softPixels = [](int32_t AntiArius) {
    TMarkedView page(false);
    page.Style()->FAntiArius = AntiArius;
    page.Show({"漢字"});
    const TRect r = page.Cells(0, 0, 4, false);
    int32_t soft = 0;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
      for (int32_t x = r.Left; x < r.Right; ++x)
        if (!IsColor(page.Canvas(), x, y, clBlack) && !IsColor(page.Canvas(), x, y, clWhite)) ++soft;
    return soft;
  };
  EXPECT_EQ(softPixels(1), 0);
  EXPECT_GT(softPixels(2), 0);
}
