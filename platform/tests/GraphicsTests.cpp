#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <algorithm>
#include <set>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "platform/painting/Graphics.h"
#include "platform/painting/Printers.h"
#include "testsupport/TestSupport.h"

using Rows = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Colours

TEST(Colors, TextForms) {
  struct Case { TColor color; std::string text; };
  const Case cases[] = {
      {clRed, "clRed"},           {clBlack, "clBlack"},      {clWhite, "clWhite"},
      {clBtnFace, "clBtnFace"},   {clInfoBk, "clInfoBk"},    {clMoneyGreen, "clMoneyGreen"},
      {clNone, "clNone"},         {clDefault, "clDefault"},  {0x00FF8040, "$00FF8040"},
      {0x00000001, "$00000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.color), c.text);
    EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  }
}

TEST(Colors, ReadingAcceptsCaseAndNumbers) {
  struct Case { std::string text; TColor color; };
  const Case cases[] = {
      {"CLRED", clRed}, {"clbtnface", clBtnFace}, {"255", 255}, {"$FF", 255}, {"0x10", 16},
      {"$FF00000F", clBtnFace}, {"-1", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
  for (const char* bad : {"", "red", "$", "12x", "$1FFFFFFFF", "clRedd"})
    EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
}

TEST(Colors, SystemColoursResolve) {
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and lines

TEST(Canvas, FillAndRectangleExcludeRightAndBottom) {
  auto b = MakeTestBitmap(6, 5);
  TCanvas* c = b->GetCanvas();
  c->Brush = {clRed, bsSolid};
  c->FillRect({1, 1, 3, 3});
  c->Pen = {clBlack, 1, psSolid};
  c->Brush.Color = clBlue;
  c->Rectangle(2, 2, 6, 5);
  EXPECT_EQ(PixelRows(*b), (Rows{"......",
                                 ".rr...",
                                 ".r####",
                                 "..#bb#",
                                 "..####"}));
}

TEST(Canvas, LinesLeaveOutTheirLastPoint) {
  auto b = MakeTestBitmap(6, 6);
  TCanvas* c = b->GetCanvas();
  c->MoveTo(0, 0);
  c->LineTo(4, 0);
  c->LineTo(4, 3);
  c->Polyline({{0, 5}, {3, 2}});
  EXPECT_EQ(PixelRows(*b), (Rows{"#####.",
                                 "....#.",
                                 "....#.",
                                 "..#...",
                                 ".#....",
                                 "#....."}));
  EXPECT_EQ(c->GetPenPos(), (TPoint{3, 2}));
}

TEST(Canvas, PenPatterns) {
  // A line of 30 pixels, longer than one round of every pattern; its last point stays out.
  struct Case { TPenStyle style; int32_t width; std::string row; };
  const Case cases[] = {
      {psSolid, 1, "##############################.."},
      {psDot, 1, "###...###...###...###...###....."},
      {psAlternate, 1, "#.#.#.#.#.#.#.#.#.#.#.#.#.#.#..."},
      {psDash, 1, "##################......######.."},
      {psDashDot, 1, "#########......###......######.."},
      {psDashDotDot, 1, "#########...###...###...######.."},
      {psClear, 1, "................................"},
  };
  for (const Case& k : cases) {
    auto b = MakeTestBitmap(32, 1);
    TCanvas* c = b->GetCanvas();
    c->Pen = {clBlack, k.width, k.style};
    c->MoveTo(0, 0);
    c->LineTo(30, 0);
    EXPECT_EQ(PixelRows(*b)[0], k.row) << k.style;
  }
}

TEST(Canvas, DottedPatternRunsOnAcrossPolylineCorners) {
  auto b = MakeTestBitmap(4, 4);
  TCanvas* c = b->GetCanvas();
  c->Pen = {clBlack, 1, psAlternate};
  c->Polyline({{0, 0}, {3, 0}, {3, 3}});
  // Pixels in drawing order: (0,0) on, (1,0) off, (2,0) on, (3,0) off, (3,1) on, (3,2) off.
  EXPECT_EQ(PixelRows(*b), (Rows{"#.#.", "...#", "....", "...."}));
}

TEST(Canvas, HatchesFollowTheDeviceOriginAndLeaveGapsAlone) {
  struct Case { TBrushStyle style; Rows rows; };
  const Case cases[] = {
      {bsHorizontal, {"bbbbbbbbb", "bbbbbbbbb", "bbbbbbbbb", "rrrrrrrrr", "bbbbbbbbb"}},
      {bsVertical, {"bbbbrbbbb", "bbbbrbbbb", "bbbbrbbbb", "bbbbrbbbb", "bbbbrbbbb"}},
      {bsFDiagonal, {"rbbbbbbbr", "brbbbbbbb", "bbrbbbbbb", "bbbrbbbbb", "bbbbrbbbb"}},
      {bsBDiagonal, {"bbbbbbbrb", "bbbbbbrbb", "bbbbbrbbb", "bbbbrbbbb", "bbbrbbbbb"}},
      {bsCross, {"bbbbrbbbb", "bbbbrbbbb", "bbbbrbbbb", "rrrrrrrrr", "bbbbrbbbb"}},
  };
  for (const Case& k : cases) {
    auto b = MakeTestBitmap(9, 5);
    TCanvas* c = b->GetCanvas();
    c->Brush = {clBlue, bsSolid};
    c->FillRect({0, 0, 9, 5});
    c->Brush = {clRed, k.style};
    c->FillRect({0, 0, 9, 5});
    EXPECT_EQ(PixelRows(*b), k.rows) << k.style;
  }
}

TEST(Canvas, ClipRectangleBoundsEveryDrawing) {
  auto b = MakeTestBitmap(6, 4);
  TCanvas* c = b->GetCanvas();
  c->SetClipRect({1, 1, 4, 3});
  EXPECT_EQ(c->GetClipRect(), (TRect{1, 1, 4, 3}));
  c->Brush = {clRed, bsSolid};
  c->FillRect({0, 0, 6, 4});
  c->MoveTo(0, 3);
  c->LineTo(6, 3);
  c->IntersectClipRect({2, 0, 6, 4});
  c->SetPixel(1, 1, clBlack);
  EXPECT_EQ(PixelRows(*b), (Rows{"......", ".rrr..", ".rrr..", "......"}));
  c->ResetClip();
  EXPECT_EQ(c->GetClipRect(), (TRect{0, 0, 6, 4}));
  c->SetPixel(0, 0, clBlack);
  EXPECT_EQ(c->GetPixel(0, 0), clBlack);
  EXPECT_EQ(c->GetPixel(6, 0), clNone);
}

TEST(Canvas, DrawEdgeSunken) {
  auto b = MakeTestBitmap(5, 5);
  b->GetCanvas()->DrawEdge({0, 0, 5, 5}, EDGE_SUNKEN, BF_RECT);
  const Rows rows = PixelRows(*b, {{clBtnShadow, 's'}, {clBtnHighlight, 'h'}, {cl3DDkShadow, 'd'}, {cl3DLight, 'l'}});
  // The untouched middle is white, the button highlight colour.
  EXPECT_EQ(rows, (Rows{"ssssh", "sddlh", "sdhlh", "slllh", "hhhhh"}));
}

// ---------------------------------------------------------------------------------------------
// Text

TEST(Canvas, PerByteAdvancesPlaceEachCharacter) {
  // "ア" is a double-byte character: its advance is carried by its two bytes together.
  const std::string text = "アbア";
  const int32_t dx[] = {20, 0, 12, 14, 6};
  auto together = MakeTestBitmap(80, 30);
  auto apart = MakeTestBitmap(80, 30);
  for (TBitmap* b : {together.get(), apart.get()}) {
    b->GetCanvas()->Font.SetName("ＭＳ ゴシック");
    b->GetCanvas()->Font.SetHeight(-16);
    b->GetCanvas()->Brush.Style = bsClear;
  }
  together->GetCanvas()->ExtTextOut(4, 2, 0, nullptr, text, dx);
  apart->GetCanvas()->TextOut(4, 2, "ア");
  apart->GetCanvas()->TextOut(24, 2, "b");
  apart->GetCanvas()->TextOut(36, 2, "ア");
  EXPECT_EQ(PixelRows(*together), PixelRows(*apart));
  EXPECT_NE(PixelRows(*together), PixelRows(*MakeTestBitmap(80, 30)));
}

TEST(TextCoverage, MarksOnlyTheBitsThatFallInsideTheArea) {
  // A row of 70 pixels (two words); a source word of bits 0, 1 and 63 put at several places.
  const uint64_t source = 0x8000000000000003ull;
  struct Case {
    int32_t X, Y;
    std::vector<int32_t> Marked;
  };
  const Case cases[] = {
      {0, 1, {0, 1, 63}},   {5, 1, {5, 6, 68}},   {-1, 1, {0, 62}},  {-63, 1, {0}},
      {-64, 1, {}},         {64, 1, {64, 65}},    {69, 1, {69}},     {70, 1, {}},
      {0, -1, {}},          {0, 3, {}},
  };
  for (const Case& c : cases) {
    TTextCoverage coverage;
    coverage.Reset(70, 3);
    coverage.Mark(c.X, c.Y, &source, 1);
    std::vector<int32_t> marked;
    for (int32_t y = 0; y < coverage.Height; ++y)
      for (int32_t x = 0; x < coverage.Width; ++x)
        if ((coverage.Row(y)[x / 64] >> (x % 64)) & 1) marked.push_back(y == 1 ? x : -1000 - x);
    EXPECT_EQ(marked, c.Marked) << c.X << ", " << c.Y;
    for (int32_t y = 0; y < coverage.Height; ++y) EXPECT_EQ(coverage.Row(y)[1] >> 6, 0u) << "beyond the width";
  }
}

TEST(Canvas, TextWidthIsTheSumOfCharacterWidths) {
  auto b = MakeTestBitmap(4, 4);
  TCanvas* c = b->GetCanvas();
  c->Font.SetName("ＭＳ ゴシック");
  c->Font.SetHeight(-16);
  EXPECT_EQ(c->TextWidth("アア"), 2 * c->TextWidth("ア"));
  EXPECT_EQ(c->TextWidth("ab"), c->TextWidth("a") + c->TextWidth("b"));
  // A fixed-pitch Japanese face: a double-byte character is twice as wide as a single-byte one.
  EXPECT_EQ(c->TextWidth("ア"), 2 * c->TextWidth("a"));
  EXPECT_GT(c->TextHeight("ア"), 14);
}

TEST(Canvas, TextBackgroundFollowsTheBrush) {
  auto opaque = MakeTestBitmap(40, 24);
  TCanvas* c = opaque->GetCanvas();
  c->Font.SetHeight(-12);
  c->Font.SetColor(clBlack);
  c->Brush = {clRed, bsSolid};
  c->TextOut(2, 2, "  ");
  const TPoint cell = c->TextExtent("  ");
  EXPECT_EQ(c->GetPixel(2, 2), clRed);
  EXPECT_EQ(c->GetPixel(2 + cell.X - 1, 2 + cell.Y - 1), clRed);
  EXPECT_EQ(c->GetPixel(2 + cell.X, 2), clWhite);
  EXPECT_EQ(c->GetPenPos(), (TPoint{2 + cell.X, 2}));
  c->Brush.Style = bsClear;
  c->TextOut(2, 2 + cell.Y, "  ");
  EXPECT_EQ(c->GetPixel(2, 2 + cell.Y), clWhite);
}

TEST(Canvas, TextRectClipsAndFills) {
  auto b = MakeTestBitmap(40, 20);
  TCanvas* c = b->GetCanvas();
  c->Font.SetHeight(-16);
  c->Brush = {clRed, bsSolid};
  c->TextRect({2, 2, 10, 18}, 2, 2, "ＷＷＷＷ");
  const Rows rows = PixelRows(*b);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 2 && x < 10 && y >= 2 && y < 18;
      if (!inside) {
        EXPECT_EQ(rows[y][x], '.') << x << "," << y;
      }
    }
  }
  EXPECT_EQ(rows[17][9], 'r');
}

TEST(Canvas, VerticalFaceRunsDownwardLeftOfItsOrigin) {
  auto b = MakeTestBitmap(40, 60);
  TCanvas* c = b->GetCanvas();
  c->Font.SetName("@ＭＳ ゴシック");
  c->Font.SetHeight(-16);
  c->Font.SetEscapement(2700);
  c->Brush.Style = bsClear;
  c->TextOut(30, 4, "あー");
  const Rows rows = PixelRows(*b);
  int32_t minX = 40, maxX = -1, minY = 60, maxY = -1;
  for (int32_t y = 0; y < 60; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      if (rows[y][x] == '.') continue;
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  EXPECT_LE(maxX, 30);
  EXPECT_GE(minX, 30 - c->TextHeight("あ"));
  EXPECT_GE(minY, 4);
  EXPECT_GT(maxY, 4 + 16);  // the second character lies below the first
  EXPECT_LE(maxY, 4 + c->TextWidth("あー"));
}

// ---------------------------------------------------------------------------------------------
// Fonts

TEST(Font, SizeAndHeightFollowPixelsPerInch) {
  EnsureQtApp();
  TOwned<TFont> f(New<TFont>());
  f->SetPixelsPerInch(96);
  f->SetSize(9);
  EXPECT_EQ(f->GetHeight(), -12);
  f->SetHeight(-16);
  EXPECT_EQ(f->GetSize(), 12);
  TOwned<TFont> printer(New<TFont>());
  printer->SetPixelsPerInch(600);
  printer->Assign(*f);
  EXPECT_EQ(printer->GetHeight(), -100);  // the same physical size
  EXPECT_EQ(printer->GetSize(), 12);
  int changes = 0;
  f->OnChange = [&](TObject*) { ++changes; };
  f->SetColor(clRed);
  f->SetColor(clRed);
  EXPECT_EQ(changes, 1);
}

TEST(Font, WindowsFacesDrawWithInstalledOnes) {
  EnsureQtApp();
  struct Case { std::string face, installed; };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ 明朝", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"メイリオ", "IPAPGothic"},      {"Ms UI Gothic", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"}, {"@ＭＳ 明朝", "IPAMincho"},     {"IPAexGothic", "IPAexGothic"},
      {"Unknown Face", "Unknown Face"},
  };
  for (const Case& c : cases) EXPECT_EQ(SubstituteFontFace(c.face), c.installed) << c.face;
  auto b = MakeTestBitmap(2, 2);
  b->GetCanvas()->Font.SetName("ＭＳ ゴシック");
  EXPECT_EQ(b->GetCanvas()->Font.GetName(), "ＭＳ ゴシック");
}

TEST(Font, ScreenFacesListVerticalFormsOfJapaneseFaces) {
  EnsureQtApp();
  for (const char* name : {"IPAGothic", "@IPAGothic", "ＭＳ ゴシック", "@ＭＳ ゴシック", "@メイリオ", "DejaVu Sans"})
    EXPECT_TRUE(ScreenHasFont(name)) << name;
  EXPECT_FALSE(ScreenHasFont("@DejaVu Sans"));
  EXPECT_TRUE(ScreenHasFont("ipagothic"));
}

// ---------------------------------------------------------------------------------------------
// Smoothed text

namespace {

// Text smoothing on while it lives (the test main switches it off).
struct TSmoothing {
  explicit TSmoothing(bool On) { SetTextSmoothing(On); }
  ~TSmoothing() { SetTextSmoothing(false); }
};

// The colours of the pixels of a bitmap.
std::set<TColor> Colours(TBitmap& B) {
  std::set<TColor> colours;
  for (int32_t y = 0; y < B.GetHeight(); ++y)
    for (int32_t x = 0; x < B.GetWidth(); ++x) colours.insert(B.GetCanvas()->GetPixel(x, y));
  return colours;
}

void SetTextFont(TCanvas* C, const std::string& Name, int32_t Escapement) {
  C->Font.SetName(Name);
  C->Font.SetHeight(-16);
  C->Font.SetColor(clNavy);
  C->Font.SetEscapement(Escapement);
  C->Brush.Style = bsClear;
}

// The box of the pixels in rows From to To - 1 that are not white: left, top, right, bottom.
TRect InkBox(TBitmap& B, int32_t From, int32_t To) {
  TRect box{B.GetWidth(), To, -1, -1};
  for (int32_t y = From; y < To; ++y)
    for (int32_t x = 0; x < B.GetWidth(); ++x) {
      if (B.GetCanvas()->GetPixel(x, y) == clWhite) continue;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
    }
  return box;
}

}  // namespace

TEST(TextSmoothing, GlyphEdgesBlendOnlyWhenSwitchedOn) {
  const std::string text = "漢字かなＡｂ";
  int32_t widths[2] = {};
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    TSmoothing smoothing(on);
    auto b = MakeTestBitmap(120, 24);
    TCanvas* c = b->GetCanvas();
    SetTextFont(c, "ＭＳ 明朝", 0);
    EXPECT_EQ(c->SmoothsText(), on);
    c->TextOut(2, 2, text);
    const std::set<TColor> colours = Colours(*b);
    EXPECT_TRUE(colours.count(clNavy));
    if (on) EXPECT_GT(colours.size(), 2u) << "no blended edge colours";
    else EXPECT_EQ(colours, (std::set<TColor>{clWhite, clNavy}));
    widths[on] = c->TextWidth(text);
  }
  // Smoothing moves no character: the widths are those of the sharp font.
  EXPECT_EQ(widths[0], widths[1]);
}

TEST(TextSmoothing, TextStaysSharpForKeyColoursXorAndWorkBitmaps) {
  TSmoothing smoothing(true);
  // Text drawn into a bitmap that is copied with a key colour leaves no fringe around the glyphs.
  auto keyed = MakeTestBitmap(120, 24);
  keyed->Transparent = true;
  keyed->TransparentColor = clWhite;
  SetTextFont(keyed->GetCanvas(), "ＭＳ ゴシック", 0);
  keyed->GetCanvas()->TextOut(2, 2, "漢字かな");
  auto page = MakeTestBitmap(120, 24);
  page->GetCanvas()->Brush = {clYellow, bsSolid};
  page->GetCanvas()->FillRect({0, 0, 120, 24});
  page->GetCanvas()->Draw(0, 0, *keyed);
  EXPECT_EQ(Colours(*page), (std::set<TColor>{clYellow, clNavy}));
  // A canvas that smooths by its own means, and XOR drawing.
  auto work = MakeTestBitmap(4, 4);
  work->GetCanvas()->SharpText = true;
  EXPECT_FALSE(work->GetCanvas()->SmoothsText());
  auto xored = MakeTestBitmap(4, 4);
  xored->GetCanvas()->Painter()->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  EXPECT_FALSE(xored->GetCanvas()->SmoothsText());
}

TEST(TextSmoothing, VerticalFormsKeepTheirPlace) {
  // Brackets, the long vowel mark and the full stop turn or move in a vertical line; smoothed,
  // each stays in its cell where the sharp glyph is.
  const std::string text = "「ー。」あ";
  const int32_t count = 5;
  TRect boxes[2][count];
  int32_t advance = 0;
  for (bool on : {false, true}) {
    TSmoothing smoothing(on);
    auto b = MakeTestBitmap(40, 120);
    TCanvas* c = b->GetCanvas();
    SetTextFont(c, "@ＭＳ 明朝", 2700);
    advance = c->TextWidth("あ");
    c->TextOut(30, 4, text);
    for (int32_t i = 0; i < count; ++i) boxes[on][i] = InkBox(*b, 4 + i * advance, 4 + (i + 1) * advance);
  }
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    const TRect& sharp = boxes[0][i];
    const TRect& smooth = boxes[1][i];
    ASSERT_GE(sharp.Right, 0);
    EXPECT_LE(std::abs(sharp.Left - smooth.Left), 1);
    EXPECT_LE(std::abs(sharp.Right - smooth.Right), 1);
    EXPECT_LE(std::abs(sharp.Top - smooth.Top), 1);
    EXPECT_LE(std::abs(sharp.Bottom - smooth.Bottom), 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures

TEST(Bitmap, ColourKeyAndAlphaDrawing) {
  auto src = MakeTestBitmap(3, 1);
  src->GetCanvas()->SetPixel(0, 0, clRed);
  src->GetCanvas()->SetPixel(2, 0, clBlue);  // white in the middle is the key
  auto dst = MakeTestBitmap(3, 2);
  dst->GetCanvas()->Brush = {clBlack, bsSolid};
  dst->GetCanvas()->FillRect({0, 0, 3, 2});
  src->Transparent = true;
  src->TransparentColor = clWhite;
  dst->GetCanvas()->Draw(0, 0, *src);
  src->Transparent = false;
  dst->GetCanvas()->Draw(0, 1, *src);
  EXPECT_EQ(PixelRows(*dst), (Rows{"r#b", "r.b"}));

  auto white = MakeTestBitmap(2, 1);
  auto red = MakeTestBitmap(1, 1);
  red->GetCanvas()->SetPixel(0, 0, clRed);
  white->GetCanvas()->AlphaBlend({0, 0, 1, 1}, *red, {0, 0, 1, 1}, 128);
  const TColor c = white->GetCanvas()->GetPixel(0, 0);
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_NEAR(GetGValue(c), 127, 1);
  EXPECT_NEAR(GetBValue(c), 127, 1);
  EXPECT_EQ(white->GetCanvas()->GetPixel(1, 0), clWhite);
}

// The print preview records its pages to draw them later; each picture keeps what it was when
// drawn: a work bitmap drawn over between its drawings, plainly, stretched and blended, shows each
// of its pictures in its own place.
TEST(Bitmap, ThePrintPreviewShowsEachDrawingOfAWorkBitmap) {
  EnsureQtApp();
  TTempDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(dir.File("page.pdf")));
  QPrintPreviewWidget preview(&printer);
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* Target) {
    QPainter recorder(Target);
    TCanvas canvas(&recorder);
    TBitmap work;
    const int32_t size = Target->resolution();  // an inch
    for (int32_t i = 0; i < 3; ++i) {
      work.SetWorkSize(size, size);
      work.GetCanvas()->Brush = {RGB(qRed(colours[i]), qGreen(colours[i]), qBlue(colours[i])), bsSolid};
      work.GetCanvas()->FillRect({0, 0, size, size});
      canvas.Draw(0, i * size, work);
      canvas.StretchDraw({size, i * size, 3 * size, (i + 1) * size}, work);
      canvas.AlphaBlend({3 * size, i * size, 4 * size, (i + 1) * size}, work, {0, 0, size, size}, 255);
    }
  });
  preview.resize(600, 800);
  preview.setZoomMode(QPrintPreviewWidget::FitInView);
  preview.updatePreview();
  const QImage shown = preview.grab().toImage();
  for (QRgb c : colours) {
    int32_t count = 0;
    for (int32_t y = 0; y < shown.height(); ++y)
      for (int32_t x = 0; x < shown.width(); ++x) count += (shown.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF);
    // Three places of an inch square each, the page shown at about 70 pixels an inch.
    EXPECT_GT(count, 3 * 40 * 40) << std::hex << c;
  }
}

// The print preview window shows the page smaller than printed; each line one dot wide still
// shows there, as a line of its own: fitted into the window, and at half the paper's size, where a
// dot of the page is a quarter of a pixel of the screen.
TEST(Bitmap, ThePrintPreviewWindowShowsEveryOneDotLine) {
  EnsureQtApp();
  TTempDir dir;
  TOwned<TNkPrinter> printer(New<TNkPrinter>());
  printer->SetOutputFileName(dir.File("lines.pdf"));
  constexpr int32_t lines = 40, gap = 12;
  for (const double zoom : {0.0, 0.5}) {
    SCOPED_TRACE(zoom == 0 ? "fitted into the window" : "at half the paper's size");
    std::vector<int32_t> runs;
    WhenModalShown([&](QWidget* Window) {
      Window->resize(600, 800);
      auto* preview = Window->findChild<QPrintPreviewWidget*>();
      ASSERT_NE(preview, nullptr);
      if (zoom > 0)
        preview->setZoomFactor(zoom);
      else
        preview->setZoomMode(QPrintPreviewWidget::FitInView);
      QCoreApplication::processEvents();
      const QImage shown = preview->grab().toImage();
      // Dark runs down every column: the column that crosses the lines has one a line.
      for (int32_t x = 0; x < shown.width(); ++x) {
        int32_t count = 0;
        bool inRun = false;
        for (int32_t y = 0; y < shown.height(); ++y) {
          const bool dark = qGray(shown.pixel(x, y)) < 224 && qGray(shown.pixel(x, y)) > 0 &&
                            qRed(shown.pixel(x, y)) == qBlue(shown.pixel(x, y));
          if (dark && !inRun) ++count;
          inRun = dark;
        }
        runs.push_back(count);
      }
      Window->close();
    });
    printer->Preview("線", [&](int32_t, int32_t) {
      printer->BeginDoc("線");
      TCanvas* canvas = printer->Canvas();
      canvas->Brush = {clBlack, bsSolid};
      const int32_t top = printer->PageExtent().Y / 4, left = printer->PageExtent().X / 4;
      // A text first, as every page has: its drawing sets the text's smoothing on the page.
      canvas->TextOut(left, top / 2, "線");
      // Filled one dot high on the left, drawn with a pen one dot wide on the right.
      for (int32_t i = 0; i < lines; ++i) canvas->FillRect({left, top + i * gap, left + 400, top + i * gap + 1});
      canvas->Pen = {clBlack, 1, psSolid};
      for (int32_t i = 0; i < lines; ++i) {
        canvas->MoveTo(left + 600, top + i * gap);
        canvas->LineTo(left + 1000, top + i * gap);
      }
      printer->EndDoc();
    });
    ASSERT_FALSE(runs.empty());
    const auto middle = runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2);
    EXPECT_GE(*std::max_element(runs.begin(), middle), lines) << "filled";
    EXPECT_GE(*std::max_element(middle, runs.end()), lines) << "drawn with a pen";
  }
}

// Pages are laid out on paper in 192 dots an inch, two pixels of a 96-dpi screen a dot, whatever
// the device: a printer of a file has that resolution, and its A4 sheet that many dots.
TEST(Bitmap, APrinterLaysPagesOutIn192DotsAnInch) {
  EnsureQtApp();
  TTempDir dir;
  TOwned<TNkPrinter> printer(New<TNkPrinter>());
  printer->SetOutputFileName(dir.File("a4.pdf"));
  printer->SetPaperSizeNumber(DMPAPER_A4);
  printer->ApplySettings();
  EXPECT_EQ(printer->DPI().X, 192);
  EXPECT_EQ(printer->DPI().Y, 192);
  // 210 x 297 mm.
  EXPECT_EQ(printer->PaperExtent().X, 1587);
  EXPECT_EQ(printer->PaperExtent().Y, 2245);
}

TEST(Bitmap, ResizeKeepsPixelsAndRowsAreBlueGreenRed) {
  auto b = MakeTestBitmap(2, 2);
  b->GetCanvas()->SetPixel(1, 1, RGB(10, 20, 30));
  b->SetSize(3, 3);
  const uint8_t* row = b->ScanLine(1);
  EXPECT_EQ(row[4], 30);
  EXPECT_EQ(row[5], 20);
  EXPECT_EQ(row[6], 10);
  EXPECT_EQ(b->GetCanvas()->GetPixel(2, 2), clWhite);
  EXPECT_EQ(b->ScanLine(3), nullptr);
  b->ScanLine(0)[0] = 0;  // blue of (0, 0)
  EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), RGB(255, 255, 0));
}

TEST(Bitmap, BmpRoundTrip) {
  TTempDir dir;
  auto b = MakeTestBitmap(3, 2);
  b->GetCanvas()->SetPixel(2, 1, clRed);
  b->SaveToFile(dir.File("小さな絵.bmp"));
  auto back = MakeTestBitmap(1, 1);
  back->LoadFromFile(dir.File("小さな絵.bmp"));
  EXPECT_EQ(PixelRows(*back), (Rows{"...", "..r"}));
  WriteFileBytes(dir.Path() / "bad.bmp", "BMnot a picture");
  EXPECT_THROW(back->LoadFromFile(dir.File("bad.bmp")), EInvalidGraphic);
  EXPECT_THROW(back->LoadFromFile(dir.File("missing.bmp")), EInvalidGraphic);
}

TEST(Bitmap, JpegLoading) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "colour.jpg", MakeJpeg(5, 3, 200, 40, 10, false));
  auto b = MakeTestBitmap(1, 1);
  b->LoadFromJpegFile(dir.File("colour.jpg"));
  ASSERT_EQ(b->GetWidth(), 5);
  ASSERT_EQ(b->GetHeight(), 3);
  const TColor c = b->GetCanvas()->GetPixel(4, 2);
  EXPECT_NEAR(GetRValue(c), 200, 4);
  EXPECT_NEAR(GetGValue(c), 40, 4);
  EXPECT_NEAR(GetBValue(c), 10, 4);
  EXPECT_EQ(b->ScanLine(0)[3], 255);

  b->LoadFromJpegData(MakeJpeg(2, 2, 90, 0, 0, true));
  EXPECT_NEAR(GetGValue(b->GetCanvas()->GetPixel(1, 1)), 90, 3);

  std::string truncated = MakeJpeg(16, 16, 1, 2, 3, false);
  truncated.resize(truncated.size() - 8);
  for (const std::string& bad : {std::string("not a jpeg"), std::string(), truncated.substr(0, 20)})
    EXPECT_THROW(b->LoadFromJpegData(bad), EInvalidGraphic);
  EXPECT_NO_THROW(b->LoadFromJpegData(truncated));  // a cut-off picture shows what arrived
  EXPECT_EQ(b->GetWidth(), 16);
  EXPECT_THROW(b->LoadFromJpegFile(dir.File("missing.jpg")), EInvalidGraphic);
}

// A picture's header can claim any size: one beyond the image readers' allocation limit (set to
// 128 MB here, as this Qt has it) is decoded at the first of a half, a quarter or an eighth of its size that fits, since parts
// stretch their pictures; one that fits at none is refused. 2 KB once asked for 3.6 GB.
TEST(Bitmap, AJpegBeyondTheAllocationLimitIsDecodedSmallerOrRefused) {
  const auto claiming = [](int Width, int Height) {
    std::string jpeg = MakeJpeg(16, 16, 1, 2, 3, false);
    for (size_t at = 2; at + 9 < jpeg.size();) {
      const auto marker = static_cast<unsigned char>(jpeg[at + 1]);
      if (marker == 0xC0) {
        jpeg[at + 5] = static_cast<char>(Height >> 8);
        jpeg[at + 6] = static_cast<char>(Height & 0xFF);
        jpeg[at + 7] = static_cast<char>(Width >> 8);
        jpeg[at + 8] = static_cast<char>(Width & 0xFF);
        break;
      }
      at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
    }
    return jpeg;
  };
  const struct {
    int Width, Height;  // claimed
    int DecodedWidth, DecodedHeight;  // 0: refused
  } cases[] = {
      {4000, 4000, 4000, 4000},
      {9000, 8000, 4500, 4000},
      {30000, 30000, 3750, 3750},
      {65000, 65000, 0, 0},
  };
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(128);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    auto b = MakeTestBitmap(1, 1);
    if (c.DecodedWidth == 0) {
      EXPECT_THROW(b->LoadFromJpegData(claiming(c.Width, c.Height)), EInvalidGraphic);
      continue;
    }
    b->LoadFromJpegData(claiming(c.Width, c.Height));
    EXPECT_EQ(b->GetWidth(), c.DecodedWidth);
    EXPECT_EQ(b->GetHeight(), c.DecodedHeight);
  }
  QImageReader::setAllocationLimit(limit);
}

TEST(Canvas, LongLinesAreCutToTheClip) {
  auto b = MakeTestBitmap(8, 3);
  TCanvas* c = b->GetCanvas();
  c->Pen = {clBlack, 1, psDot};
  c->MoveTo(-2000000001, 0);  // the pattern keeps its phase across the part left out
  c->LineTo(2000000000, 0);
  c->Pen.Style = psSolid;
  c->MoveTo(2000000000, 2);
  c->LineTo(3, 2);
  c->MoveTo(5, -2000000000);
  c->LineTo(5, 1);
  EXPECT_EQ(PixelRows(*b), (Rows{"...###..", "........", "....####"}));
}
