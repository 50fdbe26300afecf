/*
 * Drives an editor view through a test host and checks its layout, the mapping between positions
 * and pixels, the caret and selection, undo and the flags kept for display lines. The usual order
 * is to write the style fields, have the host lay out again, set the text, and then move or query
 * the view. Positions are points with a column from 1 in X and a display line from 0 in Y, so a
 * paragraph that wraps takes several Y values. Expected numbers rest on the default metrics of an
 * 8 pixel cell and a 26 pixel line pitch unless a test changes the font or zoom.
 */
#include <gtest/gtest.h>

#include "editor/tests/EditorHost.h"
#include "foundation/text/Strs.h"

#include <cstdlib>
#include <map>

namespace {

// A line of N full-width characters.
std::string Wide(int32_t N) {
  // The tests count in columns, and each character added here takes two: Wide(14) is 28 columns,
  // which wrap at 20 cells into lines of 20 and 8.
  std::string s;
  for (int32_t i = 0; i < N; ++i) s += "あ";
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pages, columns and lines

TEST(EditorViewLayout, CellsLinesAndColumnsForStylesAndDirections) {
  // For a width of 400, (400 - 32 - 8) / 8 is 45 cells, less two hanging and one for the return
  // mark leaves 42; 300 / 26 gives 11 lines. In the grown font 43 cells share 460 pixels, so the
  // size is 21, the cell 10 and the pitch 31, and only 9 lines fit. A width of 408 would give 43
  // cells, which the grid makes even. Two columns leave a gap of 12 pixels: (194 - 40) / 8 is 19
  // cells, less 3 is 16, and an odd pixel goes to the second column.
  struct Case {
    const char* name;
    int32_t width, height;
    bool vertical, auto_;
    int32_t columnCount;
    bool fontSizeAuto, grid;
    int32_t partitions;
    int32_t charsPerLine, linesFit, cellWidth;
    std::vector<RBounds> columns;
  };
  // The text font is 16 pixels high (a cell of 8), lines are 10 pixels apart, the line numbers take
  // 32 pixels and the text margin 8; a line hangs two cells and holds the return mark.
  const Case cases[] = {
      {"horizontal, fitted to the window", 400, 300, false, true, 0, false, false, 1, 42, 11, 8, {{0, 0, 400, 300}}},
      {"vertical, fitted to the window", 300, 400, true, true, 0, false, false, 1, 42, 11, 8, {{0, 0, 300, 400}}},
      {"forty cells whatever the width", 300, 300, false, false, 40, false, false, 1, 40, 11, 8, {{0, 0, 300, 300}}},
      {"the font grows to fill forty cells", 500, 300, false, false, 40, true, false, 1, 40, 9, 10, {{0, 0, 500, 300}}},
      {"the manuscript grid drops an odd cell", 408, 300, false, true, 0, false, true, 1, 42, 11, 8, {{0, 0, 408, 300}}},
      {"two columns side by side", 400, 300, false, true, 0, false, false, 2, 16, 11, 8,
       {{0, 0, 194, 300}, {206, 0, 194, 300}}},
      {"two columns stacked in vertical writing", 300, 401, true, true, 0, false, false, 2, 16, 11, 8,
       {{0, 0, 300, 194}, {0, 206, 300, 195}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh host for each case keeps the style of one case out of the next.
    TEditorHost host(c.width, c.height);
    TEditorStyle* s = host.Style();
    s->FVertical = c.vertical;
    s->FColumnCountAuto = c.auto_;
    s->FColumnCount = c.columnCount;
    s->FFontSizeAuto = c.fontSizeAuto;
    s->FPartationCount = c.partitions;
    s->FGapLineStyle = 1;
    Show(s, eiGapLine, c.grid);
    // The fields above are written directly, so the view has to be laid out again before it is
    // asked for its metrics.
    host.Relayout();
    TEditorView* v = host.View;
    EXPECT_EQ(v->GetCharsPerLine(), c.charsPerLine);
    EXPECT_EQ(v->GetLinesFit(), c.linesFit);
    EXPECT_EQ(v->GetCellWidth(), c.cellWidth);
    EXPECT_EQ(v->GetColumnRects(), c.columns);
    // With two columns a page holds both of them, 2 * 11 = 22 lines, while the lines that fit are
    // still counted for one column.
    EXPECT_EQ(v->GetLinesPerPage(), c.linesFit * c.partitions);
    EXPECT_EQ(v->GetPageLines(), c.linesFit * c.partitions);
  }
}

TEST(EditorViewLayout, ScrollMarginsFollowTheCellAndThePitch) {
  for (bool vertical : {false, true}) {
    TEditorHost host(400, 400);
    host.Style()->FVertical = vertical;
    host.Relayout();
    // A cell of 8 and a pitch of 26.
    EXPECT_EQ(host.View->GetScrollMargins(), vertical ? (TPoint{18, 12}) : (TPoint{12, 18}));
  }
}

TEST(EditorViewLayout, PaperShowsThePrintedLinesAtEveryZoom) {
  TEditorHost host(600, 800);
  TEditorStyle* s = host.Style();
  // Ten lines are fewer than the paper has room for, which lets the checks below tell the set
  // count from the fitting count.
  s->FLineCountInPage = 10;
  std::vector<std::string> text(45, "行");
  host.SetText(text);
  s->SetPaperVisible(true);
  // The first zoom supplies the values that the other zooms must repeat, since a zoom may not
  // change how the text wraps or how many lines fit.
  int32_t cells = 0, fit = 0;
  for (int32_t ratio : {100, 50, 75}) {
    SCOPED_TRACE(ratio);
    s->SetRatioValue(ratio);
    TEditorView* v = host.View;
    if (cells == 0) {
      cells = v->GetCharsPerLine();
      fit = v->GetLinesFit();
      EXPECT_GT(fit, 10);
    }
    EXPECT_EQ(v->GetCharsPerLine(), cells);
    EXPECT_EQ(v->GetLinesFit(), fit);
    EXPECT_EQ(v->GetLinesPerColumn(), 10);  // not the lines that would fit
    EXPECT_EQ(v->GetPageCount(), 5);
    RLineLocation loc;
    v->GetLineLocation(41, loc);
    EXPECT_EQ(loc.PageNo, 4);
    EXPECT_EQ(loc.PageTopLine, 40);
    EXPECT_EQ(loc.LineInColumn, 1);
    // The leftover pixels go one by one to the first lines of a column.
    EXPECT_LE(std::abs(v->GetLinePitch(40) - v->GetLinePitch(49)), 1);
  }
}

TEST(EditorViewLayout, AFittedFontFillsItsCellsAtEveryZoom) {
  // Forty cells, two hanging cells and the return mark.
  const int32_t cells = 43;
  for (bool paper : {false, true}) {
    TEditorHost host(600, 800);
    TEditorStyle* s = host.Style();
    s->FFontSizeAuto = true;
    host.FixedColumns(40);
    s->SetPaperVisible(paper);
    TEditorView* v = host.View;
    int32_t sizeAt100 = 0;
    // 100 has to come first, because the paper sizes at 200 and 50 are compared with the one
    // stored there.
    for (int32_t ratio : {100, 200, 50}) {
      SCOPED_TRACE(testing::Message() << (paper ? "paper" : "screen") << " zoom " << ratio);
      s->SetRatioValue(ratio);
      const int32_t size = std::abs(v->GetFontHeight());
      EXPECT_EQ(v->GetCharsPerLine(), 40);
      if (paper) {
        // The paper grows with the zoom and the font with it, once.
        if (ratio == 100) sizeAt100 = size;
        else EXPECT_NEAR(size, sizeAt100 * ratio / 100.0, 1.0);
        // The cells still take the printed length of a line.
        const int32_t line = cells * v->GetCellWidth() + v->GetLineRemainder();
        // A cell is half the font size, so rounding can lose half a pixel per cell. Doubled, that
        // is one pixel for each of the 43 cells, hence the added term.
        EXPECT_LE(size * cells, 2 * line + cells);
      } else {
        // The window keeps its size: the largest font whose cells fit the line.
        const int32_t line = v->GetWrapWidth();
        // Both sides are doubled to avoid halving the font size. On a line of 560 pixels the size
        // would be 26, as 26 * 43 = 1118 fits into 1120 and 27 * 43 = 1161 does not.
        EXPECT_LE(size * cells, 2 * line);
        EXPECT_GT((size + 1) * cells, 2 * line);
        // A cell rounded up from half an odd size may overrun the line by half a pixel, 21 pixels
        // over all 43 cells.
        EXPECT_LE(cells * v->GetCellWidth(), line + cells / 2);
      }
    }
  }
}

TEST(EditorViewLayout, ScreenModeScrollsOverTheLinesOfTheText) {
  TEditorHost host(400, 300);
  host.SetText(std::vector<std::string>(30, "x"));
  TEditorView* v = host.View;
  // Off paper the text is one page as high as its lines, here 30 * 26 = 780 pixels, and it scrolls
  // by one pitch.
  EXPECT_EQ(v->GetPageCount(), 1);
  EXPECT_EQ(v->GetPageAreaHeight(), 30 * 26);
  EXPECT_EQ(v->GetScrollStepY(), 26);
  // Statuses are kept for the lines that fit and four more, not for the whole text.
  EXPECT_EQ(v->GetLineStatuses()->GetCount(), 11 + 4);
  v->SetOffset({0, -26 * 5});
  int32_t first = 0, last = 0;
  // The last line is returned before the first in the argument list. Scrolled by five lines the
  // range is 5 to 17, two lines more than the 11 that fit.
  v->GetLineRange(0, 0, last, first);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5 + 11 - 1 + 2);
  TRect r;
  v->GetLineRect(6, r);
  EXPECT_EQ(r.Top, 26);
  EXPECT_EQ(r.Bottom, 26 + 26 - 1);
}

// ---------------------------------------------------------------------------------------------
// Positions and points

TEST(EditorViewMetrics, EveryCharacterStartMapsToAPointAndBack) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TEditorHost host(400, 400);
    host.Style()->FVertical = vertical;
    Show(host.Style(), eiTab, true);
    host.Relayout();
    // The texts cover mixed widths, tabs, ruby, a wrapped line and an empty line. Wide(30) is 60
    // columns, more than a line holds, so four paragraphs give at least five display lines.
    host.SetText({"漢字とabc\tdef", "｜東京《とうきょう》の\t空", Wide(30), ""});
    TEditorView* v = host.View;
    TEditList* lines = v->GetLines();
    ASSERT_GT(lines->GetLineCount(), 4);
    for (int32_t y = 0; y < lines->GetLineCount(); ++y) {
      std::string text;
      lines->GetLineViewText(y, text);
      // The range runs one past the text because the caret may stand behind the last character. An
      // empty line is therefore still tested at column 1.
      for (int32_t x = 1; x <= static_cast<int32_t>(text.size()) + 1; ++x) {
        // The second byte of a full-width character is not a caret position, so it cannot map back
        // to itself.
        if (IsTrailByte(text, x)) continue;
        TPoint p, back;
        v->GetCharPoint({x, y}, false, p, false);
        // One pixel inside the cell keeps the point in the half that belongs to this character;
        // the far half would give the next position.
        v->GetPosAtPoint({p.X + 1, p.Y + 1}, back);
        EXPECT_EQ(back, (TPoint{x, y})) << "line " << y << " column " << x;
      }
    }
  }
}

TEST(EditorViewMetrics, AClickChoosesTheNearerSideOfACharacter) {
  TEditorHost host(400, 400);
  host.SetText({"ab漢字"});
  TEditorView* v = host.View;
  TPoint start;
  v->GetCharPoint({1, 0}, false, start, false);
  // The middle of a character decides, whatever its width: "漢" covers 16-31 with its middle at 24,
  // so 20 gives its own column 3 and 26 gives column 5, past both of its bytes.
  struct Case {
    const char* name;
    int32_t dx;
    int32_t column;
  };
  // Cells of 8 pixels: "a" 0-7, "b" 8-15, "漢" 16-31.
  const Case cases[] = {
      {"left half of a", 2, 1}, {"right half of a", 6, 2},          {"left half of b", 9, 2},
      {"first cell of a wide character", 20, 3}, {"second cell of a wide character", 26, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPoint pos;
    v->GetPosAtPoint({start.X + c.dx, start.Y + 5}, pos);
    EXPECT_EQ(pos, (TPoint{c.column, 0}));
  }
  TPoint none;
  // A point outside the text gives line -1, which no real line has.
  v->GetPosAtPoint({-5, -5}, none);
  EXPECT_EQ(none, (TPoint{0, -1}));
}

TEST(EditorViewMetrics, HitsOnLineNumbersTextAndSelection) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TEditorHost host(400, 400);
    host.Style()->FVertical = vertical;
    host.Relayout();
    host.SetText({"abcdef", "ghi"});
    TEditorView* v = host.View;
    TPoint p;
    v->GetCharPoint({3, 0}, false, p, false);
    // Two pixels into the cell is still its near half, so the hit is column 3 itself.
    v->HitTest({p.X + 2, p.Y + 2});
    EXPECT_EQ(v->GetHitKind(), hkText);
    EXPECT_EQ(v->GetHitPos(), (TPoint{3, 0}));
    // The numbers stand above vertical lines and left of horizontal ones.
    v->HitTest(vertical ? TPoint{p.X + 2, 10} : TPoint{10, p.Y + 2});
    EXPECT_EQ(v->GetHitKind(), hkLineInfo);
    // The selection ends before column 5 and so covers columns 2 to 4. The same point as before
    // now reports the selection instead of plain text.
    v->SelectRange({2, 0}, {5, 0}, false);
    v->HitTest({p.X + 2, p.Y + 2});
    EXPECT_EQ(v->GetHitKind(), hkSelection);
  }
}

TEST(EditorViewMetrics, AProportionalLineOnScreenTakesThePrintedLength) {
  TEditorHost host(600, 800);
  TEditorStyle* s = host.Style();
  s->FProportionalFont = true;
  s->Info(eiNormal)->SetFontName("ＭＳ Ｐゴシック");
  host.SetText({"iiiiiiiiiiiiiiiiiiii", "WWWWWWWWWWWWWWW", "漢字かなカナabcdefghijk"});
  s->SetPaperVisible(true);
  TEditorView* v = host.View;
  // Records that at least one line needed a correction. If none did, the comparisons below would
  // hold without testing the adjustment.
  bool adjusted = false;
  struct RLine { std::string text; int32_t length; int32_t paperWidth; };
  std::map<int32_t, std::vector<RLine>> byZoom;
  for (int32_t ratio : {50, 100, 400}) {
    s->SetRatioValue(ratio);
    for (int32_t y = 0; y < 3; ++y) {
      SCOPED_TRACE(testing::Message() << "zoom " << ratio << " line " << y);
      std::string text;
      v->GetLines()->GetLineViewText(y, text);
      const int32_t adjust = v->GetWidthAdjust(text);
      adjusted = adjusted || adjust != 0;
      TEditorLineStatus* status = v->GetLineStatus(y, std::string(), true);
      ASSERT_NE(status, nullptr);
      int32_t measured = 0, stored = 0;
      // Runs over bytes, so both columns of a full-width character enter the sums.
      for (int32_t i = 1; i <= static_cast<int32_t>(text.size()); ++i) {
        measured += v->GetCharWidth(text, i);
        EXPECT_GE(status->FColumns->GetColumn(i)->FWidth, 0);
        stored += status->FColumns->GetColumn(i)->FWidth;
      }
      // The correction is spread over the stored widths: they must add up to the measured ones
      // plus the adjustment, and no single width may become negative.
      EXPECT_EQ(stored, measured + adjust);
      EXPECT_EQ(v->GetCharsExtent(y, 1, static_cast<int32_t>(text.size())), stored);
      byZoom[ratio].push_back({text, stored, v->GetPaperWidth()});
    }
  }
  EXPECT_TRUE(adjusted);  // the screen font does not scale exactly like the printer's
  // The printed length is the same at every zoom, so each line takes the same share of the paper
  // as drawn: the share at 400% gives the lengths at 50% and 100% within a pixel of rounding.
  for (size_t y = 0; y < 3; ++y) {
    // 400% has the finest pixels and so the smallest rounding error. A line of 1200 on a paper
    // 2400 wide there should take 150 on a paper 300 wide.
    const RLine& fine = byZoom[400][y];
    ASSERT_GT(fine.paperWidth, 0);
    for (int32_t ratio : {50, 100}) {
      const RLine& line = byZoom[ratio][y];
      SCOPED_TRACE(testing::Message() << "zoom " << ratio << " line " << y);
      // Lengths can be compared only if the line broke at the same place at both zooms.
      ASSERT_EQ(line.text, fine.text);
      EXPECT_NEAR(line.length, static_cast<double>(fine.length) * line.paperWidth / fine.paperWidth, 1.0);
    }
  }
}

TEST(EditorViewMetrics, OnlyTwoDigitsStandUprightInAVerticalLine) {
  TEditorHost host(400, 400);
  host.Style()->FVertical = true;
  Show(host.Style(), eiVerticalRow, true);
  host.Relayout();
  // A pair is set upright only when exactly two stand together: one digit or three give no flags.
  // "第" takes columns 1-2, so the digits of "第12回" are at 3 and 4. Pairs of "?" and "!" count as
  // well.
  const struct {
    const char* text;
    std::vector<int32_t> upright;
  } cases[] = {{"第12回", {3, 4}}, {"第123回", {}}, {"第1回", {}}, {"12時", {1, 2}}, {"?!と!?", {1, 2, 5, 6}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    host.SetText({c.text});
    TEditorLineStatus* status = host.View->GetLineStatus(0, std::string(), true);
    ASSERT_NE(status, nullptr);
    std::vector<int32_t> upright;
    for (int32_t i = 1; i < status->FColumns->GetCount(); ++i)
      if ((status->FColumns->GetColumn(i)->FFlags >> lfVerticalRow) & 1u) upright.push_back(i);
    EXPECT_EQ(upright, c.upright);
  }
}

TEST(EditorViewMetrics, TheOverwriteCaretIsABlockOnlyOverACharacter) {
  TEditorHost host(400, 400);
  host.SetText({"ab"});
  TEditorView* v = host.View;
  v->SetOverwrite(true);
  TRect r;
  v->GetCaretRect({1, 0}, r);
  // The right edge of the rectangle belongs to the caret, so one is added to get its width in
  // pixels.
  EXPECT_EQ(r.Width() + 1, 8 + 2);  // the cell and a pixel on either side
  // Column 3 is behind "ab", where there is no character to cover, so the caret is a thin bar
  // although overwrite mode is on.
  v->SetCaret({3, 0}, 0, false, false, 0);
  EXPECT_FALSE(v->IsBlockCaret());
  v->GetCurrentCaretRect(r);
  EXPECT_LE(r.Width(), 3);
}

// ---------------------------------------------------------------------------------------------
// Caret and selection

namespace {

// Keys: L R U D char and line moves, b w words, H E line start and end, S T text start and end,
// a capital + before a key extends the selection with it.
void Press(TEditorView* V, const std::string& Keys) {
  for (std::size_t i = 0; i < Keys.size(); ++i) {
    const bool extend = Keys[i] == '+';
    // The plus sign covers just the key after it, so "+RR" extends once and then moves plainly. A
    // plus at the end of the string reads the terminating null, which matches no key.
    if (extend) ++i;
    if (extend) V->SetExtending(true);
    switch (Keys[i]) {
      case 'L': V->PrevChar(); break;
      case 'R': V->NextChar(); break;
      case 'U': V->PrevLine(); break;
      case 'D': V->NextLine(); break;
      case 'b': V->PrevWord(); break;
      case 'w': V->NextWord(); break;
      case 'H': V->LineStart(); break;
      case 'E': V->LineEnd(); break;
      case 'S': V->TextStart(); break;
      case 'T': V->TextEnd(); break;
      default: break;
    }
    if (extend) V->SetExtending(false);
  }
}

}  // namespace

TEST(EditorViewCaret, KeySequencesMoveTheCaret) {
  struct Case {
    const char* name;
    TPoint start;
    const char* keys;
    TPoint caret;
    bool selected;
    TPoint anchor;
  };
  // Lines of 20 cells: paragraph 0 wraps into display lines 0 and 1.
  const Case cases[] = {
      {"nothing before the text start", {1, 0}, "L", {1, 0}, false, {1, 0}},
      {"a wide character is one step", {1, 0}, "RR", {5, 0}, false, {5, 0}},
      {"and back over both bytes", {5, 0}, "L", {3, 0}, false, {3, 0}},
      {"a soft wrap goes straight to the next line", {19, 0}, "R", {1, 1}, false, {1, 1}},
      {"back over a soft wrap to the last character", {1, 1}, "L", {19, 0}, false, {19, 0}},
      {"a line break is a stop of its own", {7, 1}, "R", {9, 1}, false, {9, 1}},
      {"then the next paragraph", {9, 1}, "R", {1, 2}, false, {1, 2}},
      {"the goal column survives a short line", {7, 2}, "DD", {7, 4}, false, {7, 4}},
      {"and brings the caret back", {7, 2}, "DDUU", {7, 2}, false, {7, 2}},
      {"a short line cuts the column", {7, 2}, "D", {3, 3}, false, {3, 3}},
      {"no line above the first", {3, 0}, "U", {3, 0}, false, {3, 0}},
      {"no line below the last", {3, 4}, "D", {3, 4}, false, {3, 4}},
      {"line end and start", {3, 2}, "EH", {1, 2}, false, {1, 2}},
      {"text end", {3, 2}, "T", {10, 4}, false, {10, 4}},
      {"text start", {3, 2}, "S", {1, 0}, false, {1, 0}},
      {"next word", {1, 4}, "w", {4, 4}, false, {4, 4}},
      {"previous word", {8, 4}, "b", {5, 4}, false, {5, 4}},
      {"a blank before the caret is a word of its own", {9, 4}, "b", {8, 4}, false, {8, 4}},
      {"shift and right selects a character", {1, 2}, "+R", {2, 2}, true, {1, 2}},
      {"a plain move drops the selection", {1, 2}, "+RR", {3, 2}, false, {3, 2}},
      {"a selection over lines", {2, 2}, "+D+E", {3, 3}, true, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so that no goal column or selection is carried over.
    TEditorHost host(400, 400);
    host.FixedColumns(20);
    host.SetText({Wide(14), "abcdefgh", "ab", "abc def g"});
    TEditorView* v = host.View;
    ASSERT_EQ(v->GetLines()->GetLineCount(), 5);
    v->SetCaret(c.start, 0, false, false, 0);
    Press(v, c.keys);
    EXPECT_EQ(v->GetCaret(), c.caret);
    EXPECT_EQ(v->GetSelected(), c.selected);
    EXPECT_EQ(v->GetSelectAnchor(), c.anchor);
  }
}

TEST(EditorViewCaret, FreeCaretWrapsAtTheLineLength) {
  TEditorHost host(400, 400);
  host.Style()->FFreeCaret = true;
  host.FixedColumns(20);
  host.SetText({"ab", "cd"});
  TEditorView* v = host.View;
  // The text ends at column 3, so column 15 can be reached only with the free caret.
  v->SetCaret({15, 0}, 0, false, false, 0);
  EXPECT_EQ(v->GetCaret(), (TPoint{15, 0}));  // beyond the text
  v->SetCaret({21, 0}, 0, false, false, 0);
  v->NextChar();
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 1}));
  v->PrevChar();
  EXPECT_EQ(v->GetCaret(), (TPoint{20, 0}));
}

TEST(EditorViewCaret, TabRunsAndIndentsAreSkipped) {
  TEditorHost host(400, 400);
  Show(host.Style(), eiTab, true);
  host.Relayout();
  host.SetText({"a\tb"});
  TEditorView* v = host.View;
  std::string text;
  v->GetLines()->GetLineViewText(0, text);
  // In the view text a tab is repeated for each column it fills: "a" is column 1, the tab runs
  // from 2 to 4 and "b" is column 5. The caret has to cross that run in one step.
  ASSERT_EQ(text, "a\t\t\tb");
  v->SetCaret({2, 0}, 0, false, false, 0);
  v->NextChar();
  EXPECT_EQ(v->GetCaret(), (TPoint{5, 0}));  // the next tab stop
  v->PrevChar();
  EXPECT_EQ(v->GetCaret(), (TPoint{2, 0}));
}

TEST(EditorViewCaret, StickyAndBoxSelections) {
  TEditorHost host(400, 400);
  host.SetText({"abcdef", "ghijkl"});
  TEditorView* v = host.View;
  v->ToggleStickySelect();
  // No key carries a plus here; the sticky mode alone makes the plain moves extend.
  Press(v, "RRD");
  EXPECT_TRUE(v->GetSelected());
  TPoint first, last;
  v->GetSelection(first, last);
  EXPECT_EQ(first, (TPoint{1, 0}));
  EXPECT_EQ(last, (TPoint{3, 1}));
  std::string s;
  v->GetTextByKind(7, s);
  EXPECT_EQ(s, "abcdef\r\ngh");
  v->ToggleStickySelect();
  EXPECT_FALSE(v->GetSelected());

  v->SetCaret({4, 0}, 0, false, false, 0);
  // Alt must be in the shift state before the extending moves for them to make a box.
  v->SetLastShift({ssAlt});
  Press(v, "+L+L+D");
  EXPECT_TRUE(v->GetBoxSelect());
  v->GetSelection(first, last);
  // The caret ended at {2, 1}, below and left of the anchor {4, 0}. The selection is given as the
  // upper left and lower right corners, not as anchor and caret.
  EXPECT_EQ(first, (TPoint{2, 0}));
  EXPECT_EQ(last, (TPoint{4, 1}));
  int32_t from = 0, to = 0;
  v->GetSelectedColumns("ghijkl", 1, from, to);
  EXPECT_EQ(from, 2);
  // This end is inclusive, unlike that of the selection: a box from 2 to 4 covers columns 2 and 3.
  EXPECT_EQ(to, 3);
}

TEST(EditorViewCaret, CaretJumpsAreUndoneAndRedone) {
  TEditorHost host(400, 400);
  host.SetText({"abcdef", "ghijkl"});
  TEditorView* v = host.View;
  v->SetCaretPos({4, 1});
  v->SetCaretPos({2, 0});
  // Undo goes back to the caret from before both jumps, and redo goes to the final target without
  // a stop at {4, 1}.
  v->GetUndo()->Undo();  // one step for the run of moves
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 0}));
  v->GetUndo()->Redo();
  EXPECT_EQ(v->GetCaret(), (TPoint{2, 0}));
}

TEST(EditorViewCaret, BookmarksStayOnTheirTextAcrossARewrap) {
  TEditorHost host(400, 400);
  host.FixedColumns(20);
  host.SetText({Wide(25), "abc"});
  TEditorView* v = host.View;
  v->SetCaret({1, 3}, 0, false, false, 0);
  v->ToggleBookmark();
  EXPECT_EQ(v->BookmarkIndex(3), 0);
  // The document stores column and paragraph, not the display line, which is what lets the
  // bookmark survive a new wrap.
  EXPECT_EQ(v->GetDocuments()->GetCurrent()->FBookmarks, (TPoints{{1, 1}}));
  host.FixedColumns(40);
  EXPECT_EQ(v->BookmarkIndex(3), -1);
  EXPECT_EQ(v->BookmarkIndex(2), 0);
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 2}));  // the caret kept its character as well
  // The caret is still on the marked text, so the same command now removes the bookmark.
  v->ToggleBookmark();
  EXPECT_TRUE(v->GetBookmarks().empty());
}

TEST(EditorViewCaret, EachDocumentKeepsItsCaretAndSelectionEnds) {
  TEditorHost host(400, 400);
  host.SetText({"first document"});
  TEditorView* v = host.View;
  v->SetCaret({6, 0}, 0, false, false, 0);
  TEditListInfoList* docs = v->GetDocuments();
  docs->AddDocument(std::string());
  // Adding a document also makes it the current one, so the view shows its empty text.
  EXPECT_EQ(docs->GetItemIndex(), 1);
  EXPECT_EQ(v->GetLines()->GetTextStr(), "");
  docs->SetItemIndex(0);
  EXPECT_EQ(v->GetLines()->GetTextStr(), "first document");
  EXPECT_EQ(v->GetCaret(), (TPoint{6, 0}));
}

TEST(EditorViewCaret, PageDownScrollsByWholeLinesAndKeepsTheCaretPoint) {
  TEditorHost host(400, 300);
  host.SetText(std::vector<std::string>(60, "line"));
  TEditorView* v = host.View;
  v->SetCaret({2, 3}, 0, false, false, 0);
  v->ScrollForwardPage();
  // 300 less its remainder to whole pitches of 26, less one pitch.
  EXPECT_EQ(v->GetOffset(), (TPoint{0, -(300 - 300 % 26 - 26)}));
  // 300 - 14 - 26 is 260 pixels, ten lines of 26. The caret moves down by the same ten lines and
  // so stays at its place in the window.
  EXPECT_EQ(v->GetCaret(), (TPoint{2, 3 + 10}));
}

TEST(EditorViewCaret, TheCaretScrollsIntoView) {
  TEditorHost host(400, 300);
  host.SetText(std::vector<std::string>(60, "line"));
  TEditorView* v = host.View;
  v->SetCaretPos({1, 30});
  TPoint p;
  v->GetCharPoint(v->GetCaret(), false, p, false);
  EXPECT_GE(p.Y, 0);
  EXPECT_LE(p.Y + 26, 300 - 18);  // the margin below the caret
  v->TextStart();
  EXPECT_EQ(v->GetOffset(), (TPoint{0, 0}));
  v->TextEnd();  // centred
  v->GetCharPoint(v->GetCaret(), false, p, false);
  // Half of the window height of 300, unlike the caret jump above, which only has to respect the
  // margins.
  EXPECT_EQ(p.Y, 150);
  EXPECT_EQ(v->GetOffset().X, 0);  // the lines fit the width
}

TEST(EditorViewCaret, SeveralColumnsScrollByWholeLines) {
  TEditorHost host(400, 300);
  host.Style()->FPartationCount = 2;
  host.Relayout();
  host.SetText(std::vector<std::string>(60, "line"));
  TEditorView* v = host.View;
  ASSERT_EQ(v->GetLinesPerPage(), 22);
  v->SetCaretPos({1, 30});
  EXPECT_EQ(v->GetOffset(), (TPoint{0, -(30 - 22 + 1) * 26}));  // the caret line is the last shown
  RLineLocation loc;
  v->GetLineLocation(30, loc);
  EXPECT_EQ(loc.ColumnNo, 1);
  EXPECT_EQ(loc.LineInColumn, 10);
  v->SetCaretPos({1, 4});
  EXPECT_EQ(v->GetOffset(), (TPoint{0, -4 * 26}));  // the first shown
}

TEST(EditorViewCaret, ArrowKeysFollowTheWritingDirection) {
  // Vertical lines follow each other from right to left, so left means the next line and up means
  // the previous character. The commands name the physical key, and the view translates it by
  // direction.
  struct Case {
    const char* name;
    bool vertical;
    int32_t command;
    TPoint caret;
  };
  // From the second character of the second line.
  const Case cases[] = {
      {"left, horizontal: back a character", false, 10, {1, 1}},
      {"right, horizontal: on a character", false, 11, {3, 1}},
      {"up, horizontal: the line before", false, 12, {2, 0}},
      {"down, horizontal: the line after", false, 13, {2, 2}},
      {"left, vertical: the line after", true, 10, {2, 2}},
      {"right, vertical: the line before", true, 11, {2, 0}},
      {"up, vertical: back a character", true, 12, {1, 1}},
      {"down, vertical: on a character", true, 13, {3, 1}},
      {"ctrl+right, horizontal: the next word", false, 15, {4, 1}},
      {"ctrl+down, vertical: the next word", true, 17, {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.Style()->FVertical = c.vertical;
    host.Relayout();
    host.SetText({"abc", "abc def", "abc"});
    TEditorView* v = host.View;
    v->SetCaret({2, 1}, 0, false, false, 0);
    EXPECT_TRUE(v->ExecuteCommand(c.command, 0));
    EXPECT_EQ(v->GetCaret(), c.caret);
  }
}

TEST(EditorViewCaret, ReadOnlyArrowsScrollInstead) {
  TEditorHost host(400, 300);
  host.SetText(std::vector<std::string>(60, "line"));
  TEditorView* v = host.View;
  v->SetReadOnly(true);
  EXPECT_TRUE(v->IsReadOnly());
  // The same command moved the caret down a line in the horizontal cases above; in a read-only
  // view it moves the offset and leaves the caret alone.
  v->ExecuteCommand(13, 0);
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 0}));
  EXPECT_EQ(v->GetOffset(), (TPoint{0, -26}));  // one step of a line pitch
}

TEST(EditorViewCreation, TheViewFillsTheCursorTableAndStartsWithOneDocument) {
  TEditorHost host(200, 200);
  EXPECT_EQ(Screen().GetCursors(crVerticalIBeam), LoadCursorA("VERTICALCURSOR"));
  EXPECT_EQ(Screen().GetCursors(crReverseArrow), LoadCursorA("REVERSECURSOR"));
  // Two null handles would also be equal, so this shows that the comparison was made with a loaded
  // cursor.
  EXPECT_NE(Screen().GetCursors(crVerticalIBeam), nullptr);
  EXPECT_EQ(LoadCursorA("NOSUCHCURSOR"), nullptr);
  TEditorView* v = host.View;
  EXPECT_EQ(v->GetDocuments()->GetCount(), 1);
  EXPECT_EQ(v->GetLines()->GetLineCount(), 1);
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 0}));
  EXPECT_EQ(v->GetPageLines(), 1);  // until the first layout
}

TEST(EditorViewCaret, ARewrapKeepsTheSelectedText) {
  TEditorHost host(400, 400);
  host.FixedColumns(20);
  host.SetText({Wide(25) + "abc", "def"});
  TEditorView* v = host.View;
  v->SelectRange({3, 1}, {2, 3}, false);
  std::string before;
  v->GetTextByKind(7, before);
  host.FixedColumns(30);
  std::string after;
  v->GetTextByKind(7, after);
  EXPECT_TRUE(v->GetSelected());
  EXPECT_EQ(after, before);
  // The caret is one end of the selection and has to be moved together with it.
  EXPECT_EQ(v->GetCaret(), v->GetSelectEnd());
}

TEST(EditorViewUndo, TextReplacedByTheViewIsUndone) {
  TEditorHost host(400, 400);
  host.SetText({"abcdef"});
  TEditorView* v = host.View;
  // The end is exclusive: columns 2 and 3, "bc", are replaced. The result is the position behind
  // the new text, 2 + 3 = 5, where the caret is left too.
  const TPoint end = v->ReplaceText({.From = {2, 0}, .To = {4, 0}, .InsertPos = {2, 0}, .CaretBefore = {2, 0}}, "XYZ");
  EXPECT_EQ(v->GetLines()->GetTextStr(), "aXYZdef");
  EXPECT_EQ(end, (TPoint{5, 0}));
  EXPECT_EQ(v->GetCaret(), end);
  v->GetUndo()->Undo();
  EXPECT_EQ(v->GetLines()->GetTextStr(), "abcdef");
  v->GetUndo()->Redo();
  EXPECT_EQ(v->GetLines()->GetTextStr(), "aXYZdef");
}

TEST(EditorViewMetrics, ALinkIsMarkedOnTheLinesOfItsEnds) {
  TEditorHost host(400, 400);
  Show(host.Style(), eiUrl, true);
  host.FixedColumns(20);
  const struct {
    const char* name;
    std::string text;
    std::vector<bool> marked;
  } cases[] = {
      {"over two lines", "abcdefghij http://a.example/xyz", {true, true}},
      {"over three lines", "abcdefghij http://a.example/" + std::string(24, 'x') + " end", {true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.SetText({c.text});
    TEditorView* v = host.View;
    // The expected values are indexed by display line, so the wrap must give exactly as many
    // lines.
    ASSERT_EQ(v->GetLines()->GetLineCount(), static_cast<int32_t>(c.marked.size()));
    for (int32_t y = 0; y < v->GetLines()->GetLineCount(); ++y) {
      TEditorLineStatus* status = v->GetLineStatus(y, std::string(), true);
      bool marked = false;
      for (int32_t i = 1; i < status->FColumns->GetCount(); ++i)
        marked = marked || ((status->FColumns->GetColumn(i)->FFlags >> lfUrl) & 1u);
      EXPECT_EQ(marked, c.marked[static_cast<std::size_t>(y)]) << "line " << y;
    }
  }
}

TEST(EditorViewMetrics, AStyleChangeRebuildsTheKeptStatuses) {
  TEditorHost host(400, 400);
  Show(host.Style(), eiZenkakuSpace, false);
  host.Relayout();
  host.SetText({"あ　い"});
  TEditorView* v = host.View;
  // Passes false where the other tests pass true, because the status already kept for the line is
  // what is being tested. The full-width space follows "あ" and starts at column 3.
  const auto spaceMarked = [v] {
    TEditorLineStatus* status = v->GetLineStatus(0, std::string(), false);
    return ((status->FColumns->GetColumn(3)->FFlags >> lfZenkakuSpace) & 1u) != 0;
  };
  EXPECT_FALSE(spaceMarked());
  Show(host.Style(), eiZenkakuSpace, true);
  // The text is not set again, so the new flag can come only from this layout.
  host.Relayout();
  EXPECT_TRUE(spaceMarked());
}
