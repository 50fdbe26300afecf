/*
 * Tests the flag and width records kept for the columns of the visible lines. The column tests
 * build a list of a given length, set flag bits through it, and read them back as raw bits, marked
 * indexes or run lengths. The last test places a column list inside a line status and looks widths
 * up by document line, which depends on the list's top line and on the line number stored in the
 * status.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/EditorLineStatuses.h"

namespace {

// A column list of Count positions.
TOwned<TEditorColumnStatusList> Columns(int32_t Count) {
  TOwned<TEditorColumnStatusList> list(New<TEditorColumnStatusList>());
  list->SetCount(Count);
  return list;
}

// Tests one bit of each column's flag word and returns the matching indexes in ascending order, so
// the order in the expected lists matters.
std::vector<int32_t> Flagged(const TEditorColumnStatusList& List, int32_t Flag) {
  std::vector<int32_t> marked;
  for (int32_t i = 0; i < List.GetCount(); ++i)
    if (List.GetColumn(i)->FFlags & (1u << Flag)) marked.push_back(i);
  return marked;
}

}  // namespace

TEST(EditorColumnStatus, FlagsAreASetOfSixteen) {
  TOwned<TEditorColumnStatusList> list = Columns(1);
  TEditorColumnStatus* c = list->GetColumn(0);
  c->AddFlag(3);
  // Adding a flag twice must leave it set: bit 3 is 0x0008, and bit 15 then makes 0x8008.
  c->AddFlag(3);
  EXPECT_EQ(c->FFlags, 0x0008);
  c->AddFlag(15);
  EXPECT_EQ(c->FFlags, 0x8008);
  c->FWidth = 9;
  c->Clear();
  EXPECT_EQ(c->FFlags, 0);
  EXPECT_EQ(c->FWidth, 0);
}

TEST(EditorColumnStatus, FlagRangesAreLimitedToTheColumns) {
  const struct {
    int32_t count, from, to;
    std::vector<int32_t> marked;
  } cases[] = {
      {5, 1, 3, {1, 2, 3}},       {5, -4, 99, {0, 1, 2, 3, 4}}, {5, 3, 2, {}},
      {5, 4, 9, {4}},             {0, 0, 5, {}},                {5, -3, -1, {}},
  };
  // Ranges include both ends and are clipped to the list: -4..99 over five columns marks 0 to 4,
  // while 3..2 and -3..-1 mark nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " of " << c.count);
    TOwned<TEditorColumnStatusList> list = Columns(c.count);
    list->AddFlagRange(c.from, c.to, 7);
    EXPECT_EQ(Flagged(*list, 7), c.marked);
  }
  TOwned<TEditorColumnStatusList> list = Columns(3);
  list->AddFlagAll(2);
  EXPECT_EQ(Flagged(*list, 2), (std::vector<int32_t>{0, 1, 2}));
}

TEST(EditorColumnStatus, RunLengthCountsEqualFlagsFromAnIndex) {
  TOwned<TEditorColumnStatusList> list = Columns(9);
  list->AddFlagRange(1, 5, 4);
  list->AddFlagRange(6, 6, 1);
  list->AddFlagRange(7, 8, 1);
  // A run goes from the given index to the last neighbour with equal flags, so index 3 in 1..5
  // gives 3. The separate ranges 6..6 and 7..8 carry the same flag and count as one run of 3.
  // Indexes outside the list give 1.
  const struct {
    int32_t index, length;
  } cases[] = {{1, 5}, {3, 3}, {6, 3}, {8, 1}, {0, 1}, {-2, 1}, {9, 1}, {40, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(list->GetRunLength(c.index), c.length);
  }
}

TEST(EditorLineStatus, ColumnWidthsOfTheVisibleWindow) {
  TOwned<TEditorLineStatusList> lines(New<TEditorLineStatusList>());
  lines->SetCount(2);
  lines->FTopLine = 10;
  TEditorLineStatus* s = lines->GetStatus(1);
  EXPECT_EQ(s->FLine, -1);
  s->FLine = 11;
  s->FColumns->SetCount(3);
  s->FColumns->GetColumn(2)->FWidth = 14;
  const struct {
    int32_t line, column, width;
  } cases[] = {{11, 2, 14}, {11, 1, 0}, {11, 3, -1}, {11, -1, -1}, {9, 0, -1}, {12, 0, -1}, {10, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line << ":" << c.column);
    EXPECT_EQ(lines->GetColumnWidth(c.line, c.column), c.width);
  }

  s->FFootNoteMarkRects.push_back({1, 2, 3, 4});
  // Moves the line number off 11 so that the check below shows Clear putting back -1, not 0.
  s->FLine = 0;
  s->Clear();
  EXPECT_EQ(s->FLine, -1);
  EXPECT_EQ(s->FColumns->GetCount(), 0);
  EXPECT_TRUE(s->FFootNoteMarkRects.empty());
}
