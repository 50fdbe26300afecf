/*
 * Checks the drawing helpers in two ways: rectangle and colour arithmetic by comparing returned
 * values, and painting by drawing into small bitmaps and reading the pixels back. A picture test
 * sets the canvas pen or brush, calls a helper with a target rectangle and usually a clip, then
 * compares PixelRows with rows of characters: '.' for white, '#' for black, 'r' for red and 'b'
 * for blue, plus letters a test maps itself. A test bitmap starts white, so '.' also proves that
 * nothing was drawn there. The smoothing helpers share work bitmaps that outlive a call, so the
 * tests that depend on this state call FreeWorkBitmaps.
 */
#include <gtest/gtest.h>

#include "foundation/drawing/DrawUtils.h"
#include "testsupport/TestSupport.h"

using Rows = std::vector<std::string>;

namespace {

// Leaves its colour in the canvas brush, so a test that draws with another brush afterwards has to
// set it again.
void Fill(TBitmap& B, TColor Color) {
  B.GetCanvas()->Brush = {Color, bsSolid};
  B.GetCanvas()->FillRect({0, 0, B.GetWidth(), B.GetHeight()});
}

// Larger than every bitmap used here, so passing it as the clip takes clipping out of the result.
const TRect Everywhere = {0, 0, 1000, 1000};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Rectangles and colours

TEST(DrawUtils, RectangleArithmetic) {
  TRect r;
  IntersectRects({0, 0, 10, 10}, {5, 5, 20, 20}, r);
  EXPECT_EQ(r, (TRect{5, 5, 10, 10}));
  // Disjoint rectangles still write a result, and the caller has to ask IsRectValid whether it
  // means anything. ClipRectTo differs: without an overlap it hands back its first rectangle.
  IntersectRects({0, 0, 4, 4}, {6, 6, 9, 9}, r);
  EXPECT_FALSE(IsRectValid(r));
  ClipRectTo({0, 0, 10, 10}, {2, 3, 8, 20}, r);
  EXPECT_EQ(r, (TRect{2, 3, 8, 10}));
  ClipRectTo({0, 0, 4, 4}, {6, 6, 9, 9}, r);  // no overlap: the first unchanged
  EXPECT_EQ(r, (TRect{0, 0, 4, 4}));
  // A negative amount shrinks: each side moves in by 1, so 2..5 becomes 3..4.
  GrowRect({2, 2, 5, 5}, -1, r);
  EXPECT_EQ(r, (TRect{3, 3, 4, 4}));
  MoveRect({2, 2, 5, 5}, 3, -2, r);
  EXPECT_EQ(r, (TRect{5, 0, 8, 3}));
  MakeRect(1, 2, 3, 4, r);
  EXPECT_EQ(r, (TRect{1, 2, 3, 4}));

  struct Case { TRect a, b; bool overlap; };
  // Sharing only an edge, as at x 5, is no overlap. A rectangle without width that lies inside the
  // other one, as at x 2, does overlap, while a reversed one does not.
  const Case cases[] = {
      {{0, 0, 5, 5}, {4, 4, 9, 9}, true},   {{0, 0, 5, 5}, {5, 0, 9, 5}, false},
      {{0, 0, 5, 5}, {2, 2, 2, 8}, true},  {{5, 5, 0, 0}, {0, 0, 9, 9}, false},
      {{0, 0, 9, 9}, {3, 3, 4, 4}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap);
  EXPECT_TRUE(RectInside({1, 1, 5, 5}, {1, 1, 5, 5}));
  EXPECT_FALSE(RectInside({0, 1, 5, 5}, {1, 1, 5, 5}));
  // Right and bottom count as inside here, so (5,5) belongs to {1,1,5,5}. The fills treat the same
  // edges as outside.
  EXPECT_TRUE(PointInRect({5, 5}, {1, 1, 5, 5}));
  EXPECT_FALSE(PointInRect({6, 5}, {1, 1, 5, 5}));
  EXPECT_TRUE(IsZeroRect({}));
  EXPECT_TRUE(SameRect({1, 2, 3, 4}, {1, 2, 3, 4}));
  EXPECT_TRUE(SameFloatRect({1, 2.5, 3, 4}, {1, 2.5, 3, 4}));
  EXPECT_FALSE(SameFloatRect({1, 2.5, 3, 4}, {1, 2.5, 3, 4.1}));
}

TEST(DrawUtils, GridCells) {
  struct Case { TRect rect; int32_t gap, cols, rows, col, row; bool outer; TRect cell; };
  const Case cases[] = {
      {{0, 0, 100, 10}, 2, 3, 1, 0, 0, false, {0, 0, 32, 10}},
      {{0, 0, 100, 10}, 2, 3, 1, 1, 0, false, {34, 0, 66, 10}},
      {{0, 0, 100, 10}, 2, 3, 1, 2, 0, false, {68, 0, 100, 10}},  // 102 cut back to the edge
      {{0, 0, 100, 100}, 4, 2, 2, 1, 1, true, {52, 52, 96, 96}},
      {{10, 10, 50, 50}, 3, 1, 1, 0, 0, true, {13, 13, 47, 47}},
      {{10, 10, 50, 50}, 3, 1, 1, 0, 0, false, {10, 10, 50, 50}},
      {{0, 0, 10, 10}, 0, 4, 1, 1, 0, false, {2, 0, 5, 10}},  // 2.5 and 5: halves to even
  };
  for (const Case& c : cases) {
    TRect cell;
    // Without outer gaps the step is (100 + 2) / 3 = 34, so cells start at 0, 34 and 68 and are 34
    // - 2 = 32 wide. With outer gaps of 4, two columns share 100 - 3 * 4 = 88, which makes 44
    // each: the second starts at 4 + 44 + 4 = 52 and ends at 96.
    GetGridCellRect(c.rect, c.gap, c.cols, c.rows, c.col, c.row, c.outer, cell);
    EXPECT_EQ(cell, c.cell) << c.col << "," << c.row;
  }
}

TEST(DrawUtils, AspectFit) {
  struct Case { TRect src; TPoint size; TRect dst; };
  const Case cases[] = {
      {{0, 0, 100, 50}, {1, 1}, {25, 0, 75, 50}},
      {{0, 0, 100, 100}, {2, 1}, {0, 25, 100, 75}},
      {{10, 10, 20, 20}, {1, 1}, {10, 10, 20, 20}},
      {{0, 0, 100, 50}, {0, 0}, {0, 0, 100, 50}},  // no aspect: the rectangle itself
  };
  for (const Case& c : cases) {
    // Starts with values no case expects, so the case without an aspect also proves that the
    // result is written.
    TRect dst{-1, -1, -1, -1};
    // The largest rectangle of the wanted shape is centred in the source: a square in 100 by 50 is
    // 50 wide, leaving 25 on either side.
    FitRectToAspect(c.src, c.size, dst);
    EXPECT_EQ(dst, c.dst);
  }
  TRect untouched{7, 7, 7, 7};
  // A reversed source leaves the result variable as it was, so a caller must give it a usable
  // value beforehand.
  FitRectToAspect({5, 5, 0, 0}, {1, 1}, untouched);
  EXPECT_EQ(untouched, (TRect{7, 7, 7, 7}));
}

TEST(DrawUtils, ColourBlends) {
  EXPECT_EQ(BlendColor(clBlack, clWhite, 0.5), RGB(128, 128, 128));  // 127.5 to even
  // The factor is the share of the second colour, rounded per channel: red 255 * 0.75 = 191.25
  // gives 191, blue 255 * 0.25 = 63.75 gives 64.
  EXPECT_EQ(BlendColor(clRed, clBlue, 0.25), RGB(191, 0, 64));
  // With a share of 0 the first colour comes back, but as plain RGB: the system colour is resolved
  // on the way.
  EXPECT_EQ(BlendColor(clBtnFace, clBlack, 0), RGB(240, 240, 240));
  // True goes halfway to white, false halfway to black: a channel of 0 becomes 127.5 and rounds to
  // 128, while 100 becomes 50.
  EXPECT_EQ(HalfwayColor(clRed, true), RGB(255, 128, 128));
  EXPECT_EQ(HalfwayColor(RGB(100, 0, 50), false), RGB(50, 0, 25));
}

// ---------------------------------------------------------------------------------------------
// Fills

TEST(DrawUtils, ClippedFillsAndRing) {
  auto b = MakeTestBitmap(7, 6);
  TCanvas* c = b->GetCanvas();
  // Rectangle and clip both end before their right and bottom, so only columns 1 and 2 of rows 0
  // and 1 turn red.
  FillRectClipped(c, {0, 0, 7, 2}, {1, 0, 3, 6}, clRed);
  FillRectClipped(c, {0, 0, 7, 2}, {7, 0, 9, 6}, clBlack);  // no overlap: nothing
  c->Brush = {clBlue, bsSolid};
  FillRectRing(c, {2, 2, 7, 6}, {3, 3, 5, 5}, Everywhere);
  FillRectRing(c, {0, 2, 2, 6}, {1, 3, 1, 3}, {0, 0, 1, 5});  // no inner area: the clipped whole
  EXPECT_EQ(PixelRows(*b), (Rows{".rr....",
                                 ".rr....",
                                 "b.bbbbb",
                                 "b.b..bb",
                                 "b.b..bb",
                                 "..bbbbb"}));
  FillRectRing(c, {0, 0, 7, 6}, {1, 1, 6, 5}, {2, 2, 4, 4});  // the clip lies inside the hole
  EXPECT_EQ(c->GetPixel(0, 0), clWhite);
}

TEST(DrawUtils, GradientRows) {
  auto b = MakeTestBitmap(1, 11);
  Fill(*b, clRed);
  FillGradientRect(b->GetCanvas(), {0, 0, 1, 10}, clBlack, clWhite, true);
  // Row y gets 255 * y / 10 with halves rounded to even: 25.5 gives 26, but 76.5 gives 76. The end
  // colour is not reached inside the rectangle, because the last row stands at 9/10.
  const int expected[] = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230};
  for (int y = 0; y < 10; ++y) EXPECT_EQ(b->GetCanvas()->GetPixel(0, y), RGB(expected[y], expected[y], expected[y]));
  // The bottom edge is exclusive, so the row just below keeps its red.
  EXPECT_EQ(b->GetCanvas()->GetPixel(0, 10), clRed);
  FillGradientRect(b->GetCanvas(), {0, 0, 0, 10}, clBlack, clWhite, false);  // no columns: nothing
}

TEST(DrawUtils, TranslucentFills) {
  auto b = MakeTestBitmap(6, 3);
  TCanvas* c = b->GetCanvas();
  // The clip only decides whether to draw: the whole rectangle is blended.
  FillRectAlpha(c, {0, 0, 3, 1}, {2, 0, 3, 1}, clBlack, 0.5);
  FillRectAlpha(c, {3, 0, 6, 1}, {0, 2, 1, 3}, clBlack, 0.5);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(GetGValue(c->GetPixel(x, 0)), 127, 1) << x;
  EXPECT_EQ(c->GetPixel(3, 0), clWhite);
  // A frame whose parts meet at the corners blends every pixel once.
  FrameRectsAlpha(c, {{0, 1, 6, 3}}, Everywhere, 1, clBlack, 0.5);
  // Black at half strength over white gives about 127. A pixel blended twice would drop to about
  // 64, which is how overlapping frame parts would show.
  for (int x = 0; x < 6; ++x) EXPECT_NEAR(GetGValue(c->GetPixel(x, 2)), 127, 1) << x;
  EXPECT_NEAR(GetGValue(c->GetPixel(5, 1)), 127, 1);
  // Unlike FillRectAlpha, this one does cut to the clip: only columns 4 and 5 of row 0 turn black,
  // and column 3 stays outside.
  FillRectsAlpha(c, {{0, 0, 6, 3}}, {4, 0, 6, 1}, clBlack, 1);
  EXPECT_EQ(PixelRows(*b)[0].substr(4), "##");
  EXPECT_NE(c->GetPixel(3, 0), clBlack);
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST(DrawUtils, StyledLineKinds) {
  struct Case { int32_t kind; bool vertical; int32_t width; TRect rect; Rows rows; };
  // Across the line both edges of the rectangle are covered, along it the end is left out:
  // {0,0,5,2} paints rows 0 to 2 but columns 0 to 4. A rectangle without thickness is a single
  // stroke that includes its end, so {1,1,4,1} reaches column 4. Kind 3 has solid edges with the
  // brush between them, kind 4 dotted edges, kind 2 a dotted middle on a brush band, and kind 0
  // draws nothing.
  const Case cases[] = {
      {1, false, 1, {1, 1, 4, 2}, {"......", ".###..", ".###..", "......"}},
      {1, false, 1, {1, 1, 4, 1}, {"......", ".####.", "......", "......"}},
      {1, true, 1, {2, 0, 2, 2}, {"..#...", "..#...", "..#...", "......"}},
      {2, false, 1, {0, 0, 6, 2}, {"bbbbbb", "b#b#b#", "bbbbbb", "......"}},
      {3, false, 1, {0, 0, 5, 2}, {"#####.", "bbbbb.", "#####.", "......"}},
      {4, false, 1, {0, 0, 5, 2}, {"#b#b#.", "bbbbb.", "#b#b#.", "......"}},
      {3, true, 2, {0, 0, 5, 3}, {"##bb##", "##bb##", "##bb##", "......"}},
      {0, false, 1, {0, 0, 5, 2}, {"......", "......", "......", "......"}},
  };
  for (const Case& k : cases) {
    auto b = MakeTestBitmap(6, 4);
    TCanvas* c = b->GetCanvas();
    c->Pen = {clBlack, k.width, psSolid};
    c->Brush = {clBlue, bsSolid};
    // With clDefault for both colours, the pen and brush of the canvas supply them.
    DrawStyledLine(c, k.rect, Everywhere, k.vertical, k.kind, clDefault, clDefault);
    EXPECT_EQ(PixelRows(*b), k.rows) << "kind " << k.kind;
  }
}

TEST(DrawUtils, DoubleLineIsPenWidthThickOnBothEdges) {
  for (const bool vertical : {false, true}) {
    auto b = MakeTestBitmap(10, 10);
    TCanvas* c = b->GetCanvas();
    c->Pen = {clBlack, 3, psSolid};
    c->Brush = {clBlue, bsSolid};
    DrawStyledLine(c, vertical ? TRect{0, 0, 9, 10} : TRect{0, 0, 10, 9}, {0, 0, 10, 10}, vertical, 3, clDefault,
                   clDefault);
    const Rows rows = PixelRows(*b);
    for (int i = 0; i < 10; ++i) {
      // Pixels 0 to 9 across hold 3 of pen, 4 of brush and 3 of pen. Sampling at 5 along the line
      // keeps the ends out of the check.
      const char expected = i < 3 || i > 6 ? '#' : 'b';
      EXPECT_EQ(vertical ? rows[5][i] : rows[i][5], expected) << i;
    }
  }
}

TEST(DrawUtils, DoubleLinesAreTwoLinesWithAGapInTheBrushColour) {
  // A vertical double line at x 3 from y 1 to 7 and a horizontal one at y 4 from x 8 to 12, one
  // after the other on the same canvas: the second gap shows the brush as the first one does.
  struct Case { int32_t width; TColor brush; Rows rows; };
  // Both strokes and the gap are each one pen width thick, and the end coordinates are included.
  // At x 3, width 1 gives strokes in columns 2 and 4 around the gap; width 2 gives columns 1-2 and
  // 5-6 with the gap in 3-4.
  const Case cases[] = {
      {1, clYellow,
       {"..............", "..#y#.........", "..#y#.........", "..#y#...#####.", "..#y#...yyyyy.",
        "..#y#...#####.", "..#y#.........", "..#y#.........", ".............."}},
      // Without a colour of its own the brush leaves the gap as it was.
      {2, clDefault,
       {"..............", ".##..##.......", ".##..##.#####.", ".##..##.#####.", ".##..##.......",
        ".##..##.......", ".##..##.#####.", ".##..##.#####.", ".............."}},
  };
  for (const Case& k : cases) {
    auto b = MakeTestBitmap(14, 9);
    TCanvas* c = b->GetCanvas();
    c->Pen = {clBlack, k.width, psSolid};
    c->Brush = {k.brush, bsSolid};
    DrawVLine(c, 1, 7, 3, Everywhere, true);
    DrawHLine(c, 8, 12, 4, Everywhere, true);
    EXPECT_EQ(PixelRows(*b, {{clYellow, 'y'}}), k.rows) << "pen width " << k.width;
  }
}

TEST(DrawUtils, FramesLinesAndArrows) {
  auto b = MakeTestBitmap(6, 6);
  TCanvas* c = b->GetCanvas();
  // The frame covers its right and bottom coordinates too, so {1,1,4,4} is four pixels a side, and
  // its inside stays unpainted.
  DrawRectFrame(c, {1, 1, 4, 4}, {0, 0, 6, 4}, false);
  EXPECT_EQ(PixelRows(*b), (Rows{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));

  auto g = MakeTestBitmap(8, 3);
  c = g->GetCanvas();
  c->Brush.Style = bsClear;
  DrawGrayDotHLine(c, 1, 6, 0, Everywhere);
  DrawDottedPolyline(c, {{0, 2}, {5, 2}});
  // Between the black dots what lies beneath shows: the gray stroke in row 0, the white background
  // in row 2.
  EXPECT_EQ(PixelRows(*g, {{clGray, 'g'}}), (Rows{".g#g#gg.", "........", "#g#g#..."}));

  auto a = MakeTestBitmap(13, 13);
  DrawArrow(a->GetCanvas(), {0, 0, 13, 13}, {0, 0, 13, 13}, drRight);
  const Rows rows = PixelRows(*a);
  EXPECT_EQ(rows[6], "#############");
  // Counts the black pixels off the shaft row. Together with the positions checked below, a total
  // of 6 proves that the head has no stray pixels.
  int head = 0;
  for (int y = 0; y < 13; ++y) {
    for (int x = 0; x < 13; ++x) head += y != 6 && rows[y][x] == '#';
  }
  EXPECT_EQ(head, 6);  // three pairs
  for (int i = 0; i < 3; ++i) {
    // The tip is at column 12, and each pair lies one column further back and one row further out:
    // rows 5 and 7 at column 11, then 4 and 8 at 10, then 3 and 9 at 9.
    EXPECT_EQ(rows[6 - i - 1][11 - i], '#');
    EXPECT_EQ(rows[6 + i + 1][11 - i], '#');
  }
}

TEST(DrawUtils, BevelAnd3DFrames) {
  auto b = MakeTestBitmap(5, 5);
  TCanvas* c = b->GetCanvas();
  c->Brush.Color = clGray;
  TRect inner;
  DrawBevelFrame(c, {0, 0, 4, 4}, Everywhere, 2, inner);
  // A width of 2 moves every side in by 2, although the picture below shows a bevel only one pixel
  // thick. Callers should place content by the returned rectangle.
  EXPECT_EQ(inner, (TRect{2, 2, 2, 2}));
  // Halfway from the gray brush, 128, to white and to black. The two corners where light and dark
  // meet come out dark.
  const TColor light = RGB(192, 192, 192), dark = RGB(64, 64, 64);
  EXPECT_EQ(PixelRows(*b, {{light, 'l'}, {dark, 'd'}}), (Rows{"lllld", "l...d", "l...d", "l...d", "ddddd"}));
  DrawBevelFrame(c, {0, 0, 4, 4}, Everywhere, 0, inner);
  EXPECT_EQ(inner, (TRect{0, 0, 4, 4}));

  auto f = MakeTestBitmap(5, 5);
  c = f->GetCanvas();
  c->Brush.Color = clGray;
  Draw3DFrame(c, {0, 0, 4, 4}, Everywhere, true);
  // The outer ring goes halfway once more, from 192 to 224 on the light side and from 64 to 32 on
  // the dark side, around an inner ring in the plain bevel colours.
  EXPECT_EQ(c->GetPixel(0, 0), HalfwayColor(light, true));
  EXPECT_EQ(c->GetPixel(1, 1), light);
  EXPECT_EQ(c->GetPixel(3, 3), dark);
  EXPECT_EQ(c->GetPixel(4, 4), HalfwayColor(dark, false));
}

// ---------------------------------------------------------------------------------------------
// Separators

TEST(DrawUtils, CellSeparatorsLeaveOutUnaskedBorders) {
  auto b = MakeTestBitmap(10, 6);
  // The border set {1, 3, 4} yields the top, left and right borders. Row 5 stays white under the
  // cells, while the gap between them, columns 4 and 5, is still drawn down to the edge.
  DrawCellSeparators(b->GetCanvas(), {0, 0, 10, 6}, Everywhere, {{1, 1, 4, 5}, {6, 1, 9, 5}}, clBlack, clWhite, 1,
                     {1, 3, 4});
  EXPECT_EQ(PixelRows(*b), (Rows{"##########", "#...##...#", "#...##...#", "#...##...#", "#...##...#",
                                 "#...##...#"}));
  // No cells and no borders: the call only has to return normally.
  DrawCellSeparators(b->GetCanvas(), {0, 0, 10, 6}, Everywhere, {}, clBlack, clWhite, 1, {});
}

TEST(DrawUtils, BlockSeparators) {
  auto b = MakeTestBitmap(15, 5);
  // Nested as block column, block row, cell column, cell row. Here two blocks stand side by side,
  // each with two columns of one cell, and everything outside the cells is painted.
  const TXYXYRects blocks = {{{{{1, 1, 3, 4}}, {{4, 1, 6, 4}}}}, {{{{8, 1, 10, 4}}, {{11, 1, 13, 4}}}}};
  DrawBlockSeparators(b->GetCanvas(), {0, 0, 15, 5}, Everywhere, blocks, clBlack, clWhite, 1);
  EXPECT_EQ(PixelRows(*b), (Rows{"###############", "#..#..##..#..##", "#..#..##..#..##", "#..#..##..#..##",
                                 "###############"}));
  // A ragged grid draws nothing rather than reading past its rows.
  auto r = MakeTestBitmap(15, 5);
  DrawBlockSeparators(r->GetCanvas(), {0, 0, 15, 5}, Everywhere, {{{{{1, 1, 3, 4}}, {}}}}, clBlack, clWhite, 1);
  EXPECT_EQ(PixelRows(*r)[0], "...............");
}

TEST(DrawUtils, SoftSeparatorDrawsASmoothedStroke) {
  auto b = MakeTestBitmap(60, 14);
  DrawHSeparator(b->GetCanvas(), {0, 2, 60, 12}, Everywhere, clBlack, clWhite, 5);
  const Rows rows = PixelRows(*b, {{RGB(0, 0, 0), '#'}});
  EXPECT_EQ(rows[0], std::string(60, '.'));
  EXPECT_EQ(rows[13], std::string(60, '.'));
  // A band 10 pixels high gets a 4-pixel pen: every column holds a dark core of about that size.
  for (int x = 4; x < 56; x += 7) {
    int dark = 0;
    for (int y = 0; y < 14; ++y) dark += GetGValue(b->GetCanvas()->GetPixel(x, y)) < 128;
    EXPECT_GE(dark, 3) << x;
    EXPECT_LE(dark, 6) << x;
  }
}

TEST(DrawUtils, SoftBandWithOneColourShowsNoEarlierDrawing) {
  auto b = MakeTestBitmap(40, 24);
  TCanvas* c = b->GetCanvas();
  DrawSoftHBand(c, {0, 0, 40, 19}, Everywhere, 2, clBlack, clWhite, clRed, clBlue);
  // Repeats the band with no lower colour of its own. Row 19 must come out white and not keep the
  // blue of the call before; the third call checks the same for the upper colour.
  DrawSoftHBand(c, {0, 0, 40, 19}, Everywhere, 2, clBlack, clWhite, clRed, clDefault);
  const Rows rows = PixelRows(*b);
  EXPECT_EQ(rows[0], std::string(40, 'r'));
  EXPECT_EQ(rows[19], std::string(40, '.'));
  DrawSoftHBand(c, {0, 0, 40, 19}, Everywhere, 2, clBlack, clWhite, clNone, clBlue);
  EXPECT_EQ(PixelRows(*b)[0], std::string(40, '.'));
  EXPECT_EQ(PixelRows(*b)[19], std::string(40, 'b'));
}

// A band drawn again, kept or made anew after many others, is the band drawn the first time.
TEST(DrawUtils, SoftBandsDrawnAgainMatchTheirFirstDrawing) {
  // Starts without kept bitmaps, so the first bands below are really built and can serve as the
  // reference.
  FreeWorkBitmaps();
  // Draws one band on a fresh bitmap and returns its pixels row by row. Width is the length of the
  // band, whichever way it runs.
  auto band = [](int32_t Width, TColor Pen, bool Vertical) {
    auto b = MakeTestBitmap(Vertical ? 12 : Width, Vertical ? Width : 12);
    if (Vertical) DrawSoftVBand(b->GetCanvas(), {1, 0, 11, Width}, Everywhere, 2, Pen, clWhite);
    else DrawSoftHBand(b->GetCanvas(), {0, 1, Width, 11}, Everywhere, 2, Pen, clWhite, clNone, clNone);
    std::vector<TColor> pixels;
    for (int32_t y = 0; y < b->GetHeight(); ++y)
      for (int32_t x = 0; x < b->GetWidth(); ++x) pixels.push_back(b->GetCanvas()->GetPixel(x, y));
    return pixels;
  };
  const std::vector<TColor> first = band(50, clBlack, false);
  const std::vector<TColor> down = band(50, clBlack, true);
  // An empty drawing would pass all the equality checks, so the band must differ from plain white,
  // and the vertical one from the horizontal one.
  EXPECT_NE(first, std::vector<TColor>(first.size(), clWhite));
  EXPECT_NE(first, down);
  EXPECT_EQ(band(50, clBlack, false), first);
  EXPECT_EQ(band(50, clBlack, true), down);
  // Twenty other bands in alternating directions, enough variety to put pressure on whatever is
  // kept between calls.
  for (int32_t width = 20; width < 40; ++width) band(width, clRed, width % 2 == 0);
  EXPECT_EQ(band(50, clBlack, false), first);
  EXPECT_EQ(band(50, clBlack, true), down);
}

// ---------------------------------------------------------------------------------------------
// Smoothing

TEST(DrawUtils, ShrinkAveragesBlocksOfAnyFactor) {
  for (const int32_t factor : {1, 2, 4, 5, 8}) {
    auto src = MakeTestBitmap(2 * factor, factor);
    src->GetCanvas()->Brush = {RGB(0, 100, 200), bsSolid};
    src->GetCanvas()->FillRect({0, 0, factor, factor});
    // One pixel of the left block has a red of factor squared and the rest have 0, so the average
    // is exactly 1: with factor 4, 16 / 16. Missing or double counting that pixel would change the
    // result.
    src->GetCanvas()->SetPixel(0, 0, RGB(factor * factor, 100, 200));
    auto dst = MakeTestBitmap(2, 1);
    ShrinkBitmap(factor, src.get(), dst.get());
    EXPECT_EQ(dst->GetCanvas()->GetPixel(0, 0), RGB(1, 100, 200)) << factor;
    EXPECT_EQ(dst->GetCanvas()->GetPixel(1, 0), clWhite) << factor;
  }
  auto src = MakeTestBitmap(3, 3);
  auto dst = MakeTestBitmap(2, 2);
  Fill(*dst, clRed);
  // A 2 by 2 target at factor 2 needs a source of 4 by 4. This call and the one with factor 0 must
  // leave the target red.
  ShrinkBitmap(2, src.get(), dst.get());  // the source is too small
  ShrinkBitmap(0, src.get(), dst.get());
  EXPECT_EQ(dst->GetCanvas()->GetPixel(0, 0), clRed);
}

TEST(DrawUtils, SmoothWorkBitmaps) {
  // Begin hands out a work bitmap enlarged by the factor, the caller draws on it, and End shrinks
  // it onto the target at the given point. The test does not own the pointer and so never frees
  // it.
  TBitmap* large = BeginSmoothBitmap(2, 1, 2, clRed);
  ASSERT_EQ(large->GetWidth(), 4);
  ASSERT_EQ(large->GetHeight(), 2);
  EXPECT_EQ(large->GetCanvas()->Brush.Color, clRed);
  Fill(*large, clWhite);
  large->GetCanvas()->Brush.Color = clBlack;
  large->GetCanvas()->FillRect({0, 0, 3, 2});
  auto target = MakeTestBitmap(4, 1);
  EndSmoothBitmap(target->GetCanvas(), {1, 0}, 2);
  EXPECT_EQ(target->GetCanvas()->GetPixel(0, 0), clWhite);
  EXPECT_EQ(target->GetCanvas()->GetPixel(1, 0), clBlack);
  // This pixel averages two black and two white ones: 510 / 4 = 127.5 comes out as 127, whereas
  // BlendColor rounds the same value to 128.
  EXPECT_EQ(target->GetCanvas()->GetPixel(2, 0), RGB(127, 127, 127));
  EXPECT_EQ(BeginSmoothBitmap(3, 2, 0, clRed)->GetWidth(), 3);  // factor 0 counts as 1
  FreeWorkBitmaps();
}
