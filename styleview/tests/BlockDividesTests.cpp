/*
 * Checks how a text of records is parsed into the number of cells for blocks of a grid, edited and
 * written back, and how those numbers cut a rectangle. A record reads "x:y:columns:rows", with
 * semicolons between records; the first two fields pick the block. Texts go in through Parsed and
 * are compared with GetText, which shows the order of the stored records as well. The rectangle
 * tests take GetGridCellRect as their measure for DivideRect and DivideBlockRects.
 */
#include <gtest/gtest.h>

#include "styleview/options/BlockDivides.h"
#include "foundation/drawing/DrawUtils.h"

namespace {

TBlockDivideInfo Parsed(const std::string& Text) {
  TBlockDivideInfo info;
  info.SetText(Text);
  return info;
}

bool SameRects(const TRect& A, const TRect& B) { return SameRect(A, B); }

}  // namespace

TEST(BlockDivides, EmptyTextGivesOneCellPerBlock) {
  TBlockDivideInfo info = Parsed("");
  EXPECT_EQ(info.GetText(), "");
  EXPECT_EQ(info.GetDivide(0, 0), (TPoint{1, 1}));
  EXPECT_EQ(info.GetDivide(5, 3), (TPoint{1, 1}));
}

// Duplicate records for a block are both stored. GetDivide answers from the last, here 3 by 1,
// while Delete removes the first, so "1:0:3:1" remains. Deleting a block that has no record
// changes nothing.
TEST(BlockDivides, TextRoundTripsAndTheLastRecordWins) {
  EXPECT_EQ(Parsed("0:1:2:2;3:0:1:3").GetText(), "0:1:2:2;3:0:1:3");
  TBlockDivideInfo info = Parsed("1:0:2:2;1:0:3:1");
  EXPECT_EQ(info.GetDivide(1, 0), (TPoint{3, 1}));
  info.Delete(1, 0);
  EXPECT_EQ(info.GetText(), "1:0:3:1");
  info.Delete(4, 4);
  EXPECT_EQ(info.GetText(), "1:0:3:1");
}

TEST(BlockDivides, SetDivideReplacesTheFirstRecord) {
  TBlockDivideInfo info = Parsed("0:1:2:2;2:2:1:2");
  info.SetDivide(0, 1, 2, 2);  // unchanged: nothing
  EXPECT_EQ(info.GetText(), "0:1:2:2;2:2:1:2");
  // A changed block loses its old record and gets a new one at the end, so the order of the text
  // changes. A division of 1 by 1 is stored too, though it equals the default.
  info.SetDivide(0, 1, 1, 1);
  EXPECT_EQ(info.GetText(), "2:2:1:2;0:1:1:1");
  EXPECT_EQ(info.GetDivide(0, 1), (TPoint{1, 1}));
  info.SetDivide(3, 3, 2, 1);  // a block without record: appended
  EXPECT_EQ(info.GetText(), "2:2:1:2;0:1:1:1;3:3:2:1");
  // A count below 1 would leave the block without cells.
  info.SetDivide(2, 2, 0, 2);
  info.SetDivide(2, 2, 2, -1);
  EXPECT_EQ(info.GetDivide(2, 2), (TPoint{1, 2}));

  TBlockDivideInfo copy;
  copy.Assign(info);
  EXPECT_EQ(copy.GetText(), info.GetText());
  copy.Clear();
  EXPECT_EQ(copy.GetText(), "");
}

TEST(BlockDivides, MalformedPiecesAreSkipped) {
  struct Case {
    const char* Text;
    const char* Stored;
  };
  // A record needs four fields, but they may be empty or no number: the block's position then
  // falls back to 0 and the counts to 1, so ":::" is stored as "0:0:1:1". A count that is a number
  // below 1 drops the record instead.
  const Case cases[] = {
      {"0:1:2", ""},                        // too few fields
      {"0:1:2;3:0:1:3", "3:0:1:3"},
      {"0:0:2:2:9", "0:0:2:2"},             // further fields ignored
      {"a:b:c:d", "0:0:1:1"},               // fields that are no number take their defaults
      {"x:1:2:2", "0:1:2:2"},
      {";;", ""},
      {"1:2:3:4;", "1:2:3:4"},
      {"0:0:0:2", ""},                      // no cells: skipped
      {"0:0:2:-1;1:1:2:2", "1:1:2:2"},
      {":::", "0:0:1:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Parsed(c.Text).GetText(), c.Stored);
  }
}

TEST(BlockDivides, DivideRectFollowsTheGrid) {
  const TRect rect{10, 20, 110, 80};
  TXYRects rects;
  DivideRect(rect, 3, 2, 4, true, rects);
  ASSERT_EQ(rects.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(rects[i].size(), 2u);
    for (int32_t j = 0; j < 2; ++j) {
      TRect cell;
      GetGridCellRect(rect, 4, 3, 2, i, j, true, cell);
      EXPECT_TRUE(SameRects(rects[i][j], cell)) << i << "," << j;
    }
  }
}

TEST(BlockDivides, DivideBlockRectsCutsEachBlockByItsRecord) {
  const TRect rect{0, 0, 200, 100};
  TXYXYRects rects;
  DivideBlockRects(rect, 2, 2, Parsed("1:0:2:3"), 2, rects);
  ASSERT_EQ(rects.size(), 2u);
  ASSERT_EQ(rects[0].size(), 2u);
  EXPECT_EQ(rects[0][0].size(), 1u);
  EXPECT_EQ(rects[0][0][0].size(), 1u);
  ASSERT_EQ(rects[1][0].size(), 2u);
  ASSERT_EQ(rects[1][0][0].size(), 3u);
  TRect block, cell;
  GetGridCellRect(rect, 2, 2, 2, 1, 0, true, block);
  // Block [0][1] has no record, so its single cell is the whole block.
  EXPECT_TRUE(SameRects(rects[0][1][0][0], [&] {
    TRect b;
    GetGridCellRect(rect, 2, 2, 2, 0, 1, true, b);
    return b;
  }()));
  // Blocks are measured with true, the cells inside a block with false; that way the last cell
  // ends exactly on the block's right and bottom edges.
  GetGridCellRect(block, 2, 2, 3, 1, 2, false, cell);
  EXPECT_TRUE(SameRects(rects[1][0][1][2], cell));
  EXPECT_EQ(rects[1][0][1][2].Right, block.Right);
  EXPECT_EQ(rects[1][0][1][2].Bottom, block.Bottom);
}
