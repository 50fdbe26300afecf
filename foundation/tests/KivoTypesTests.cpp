/*
 * Pins down how byte sets are read from and written to comma text, how a grid of rectangles is
 * emptied, and what the default value record holds.
 */
#include <gtest/gtest.h>

#include "foundation/text/KivoTypes.h"

TEST(KivoTypes, ByteSets) {
  struct Case { std::string text; std::vector<int> members; std::string written; };
  // Writing sorts the members and drops duplicates, so a text need not come back as it was. In the
  // last case the quotes are removed, the two nines become one, and "3x" is dropped whole instead
  // of being read as 3.
  const Case cases[] = {
      {"3,x,256,-1,7", {3, 7}, "3,7"},  // x is no number, 256 and -1 lie outside 0..255
      {"0,255", {0, 255}, "0,255"},
      {"", {}, ""},
      {"5 1,200", {1, 5, 200}, "1,5,200"},  // blanks separate items as in comma text
      {"\"9\",9,3x", {9}, "9"},
  };
  for (const Case& c : cases) {
    TByteSet expected;
    for (int b : c.members) expected.set(b);
    const TByteSet set = TextToByteSet(c.text);
    EXPECT_EQ(set, expected) << c.text;
    EXPECT_EQ(ByteSetToText(set), c.written);
  }
}

TEST(KivoTypes, ClearXYRectsKeepsRows) {
  TXYRects grid(3, TRects(4, TRect{1, 2, 3, 4}));
  ClearXYRects(grid);
  // Only the rectangles go; the three rows stay, so row indexes remain valid.
  ASSERT_EQ(grid.size(), 3u);
  for (const TRects& row : grid) EXPECT_TRUE(row.empty());
}

TEST(KivoTypes, DefaultValueInfo) {
  EXPECT_TRUE(DefaultValueInfo.NM.empty());
  EXPECT_EQ(DefaultValueInfo.GP, -1);
  EXPECT_EQ(DefaultValueInfo.CT, TControlType::ctNone);
  EXPECT_EQ(DefaultValueInfo.LO, MakeLayout(0, 0, 0, 0));
  EXPECT_FALSE(DefaultValueInfo.ST || DefaultValueInfo.FN || DefaultValueInfo.FS || DefaultValueInfo.DR ||
               DefaultValueInfo.LW || DefaultValueInfo.TC || DefaultValueInfo.BC || DefaultValueInfo.DC);
  EXPECT_TRUE(DefaultValueInfo.US.empty());
  EXPECT_EQ(DefaultValueInfo.MN, 0);
  EXPECT_EQ(DefaultValueInfo.MX, 0);
  EXPECT_TRUE(DefaultValueInfo.SL.empty());
}
