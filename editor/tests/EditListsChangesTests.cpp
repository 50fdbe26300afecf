/*
 * Checks text changes in a wrapping buffer: inserting and deleting as a stream or as a box,
 * heading numbers that follow typed marks, and turning display lines into paragraphs and back.
 * Each test sets paragraphs, makes a change, and compares both the text and the result record with
 * its caret, changed text and range of affected lines. Columns are bytes counted from 1, so a
 * double-byte character takes two; lines count from 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "editor/EditLists.h"
#include "editor/tests/WrapBuffer.h"
#include "testsupport/TestSupport.h"

namespace {

using TParagraphs = std::vector<std::string>;
using TStyleSet = std::function<void(TEditorStyle&)>;

// A buffer that wraps at 20 half-width cells.
class TextChangeTest : public ::testing::Test {
protected:
  // InsertStream calls this again for each case, so it must also clear the style settings left by
  // the case before.
  void SetUp() override {
    FBitmap = MakeTestBitmap(8, 8);
    L.GetStyle()->Clear();
    ConfigureWrap(L, FBitmap->GetCanvas());
  }
  void SetText(const TParagraphs& Paragraphs) { SetParagraphs(L, Paragraphs); }
  TPoint LineOf(int32_t Paragraph, int32_t X = 1) { return {X, L.FirstLineOf(Paragraph)}; }

  TOwned<TBitmap> FBitmap;
  TEditList L;
};

TPoint Caret(const REditResult& R) { return {R.CaretX, R.CaretY}; }

}  // namespace

// In "rewraps" 19 letters and "xyz" make 22 columns, so the caret at column 23 lands in column 3
// of the second line. InsertedText includes a generated indent or item number, but not the blanks
// that fill the gap to a position beyond the line end.
TEST_F(TextChangeTest, InsertStream) {
  const struct {
    const char* name;
    TStyleSet style;
    TParagraphs before;
    TPoint pos;
    const char* text;
    TParagraphs after;
    TPoint caret;
    const char* inserted;
    bool toEnd;
  } cases[] = {
      {"plain", nullptr, {"abc"}, {2, 0}, "XY", {"aXYbc"}, {4, 0}, "XY", false},
      {"break with indent", [](TEditorStyle& s) { s.FEditIndent = true; }, {"  ab"}, {5, 0}, "\r\n",
       {"  ab", "  "}, {3, 1}, "\r\n  ", true},
      {"full-width indent", [](TEditorStyle& s) { s.FEditIndent = s.FUseZenkaku = true; }, {" 　x"}, {5, 0}, "\r\n",
       {" 　x", "　 "}, {4, 1}, "\r\n　 ", true},
      {"item numbers", [](TEditorStyle& s) { s.FItemizedStatement = true; }, {"1.買い物"}, {3, 0}, "牛乳\r\n卵",
       {"1.牛乳", "2.卵買い物"}, {5, 1}, "牛乳\r\n2.卵", true},
      {"ends with a break", nullptr, {"abcd"}, {3, 0}, "X\r\n", {"abX", "cd"}, {1, 1}, "X\r\n", true},
      {"beyond the line end", nullptr, {"ab"}, {6, 0}, "Z", {"ab   Z"}, {7, 0}, "Z", false},
      {"beyond with full-width blanks", [](TEditorStyle& s) { s.FUseZenkaku = true; }, {"ab"}, {7, 0}, "Z",
       {"ab　　Z"}, {8, 0}, "Z", false},
      {"rewraps", nullptr, {std::string(19, 'a'), "b"}, {20, 0}, "xyz", {std::string(19, 'a') + "xyz", "b"}, {3, 1},
       "xyz", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.style) c.style(*L.GetStyle());
    SetText(c.before);
    REditResult r;
    L.InsertText(c.pos, c.text, r, false);
    EXPECT_EQ(L.Strings(), c.after);
    EXPECT_EQ(Caret(r), c.caret);
    EXPECT_EQ(r.InsertedText, c.inserted);
    EXPECT_EQ(r.FirstLine, c.pos.Y);
    // INT32_MAX as LastLine means that everything down to the end is affected, as when the number
    // of lines changes.
    EXPECT_EQ(r.LastLine == INT32_MAX, c.toEnd);
  }
}

// Each inserted row goes in at column 3 of its own line. The one-letter line "e" is first filled
// with a blank, giving "e Z".
TEST_F(TextChangeTest, InsertBox) {
  SetText({"abcd", "e", "fghi"});
  REditResult r;
  L.InsertText({3, 0}, "XY\r\nZ\r\nW", r, true);
  EXPECT_EQ(L.Strings(), (TParagraphs{"abXYcd", "e Z", "fgWhi"}));
  EXPECT_EQ(r.InsertedText, "XY\r\nZ\r\nW");
  ASSERT_EQ(r.Carets.size(), 3u);
  EXPECT_EQ(r.Carets[0][0], (TPoint{3, 0}));
  EXPECT_EQ(r.Carets[0][1], (TPoint{5, 0}));
  EXPECT_EQ(r.Carets[1][0], (TPoint{2, 1}));  // the blank fill is part of the row
  EXPECT_EQ(r.Carets[1][1], (TPoint{4, 1}));
  EXPECT_EQ(Caret(r), (TPoint{4, 2}));
  EXPECT_EQ(r.LastLine, INT32_MAX);
}

TEST_F(TextChangeTest, HeadingsFollowTypedMarks) {
  L.GetStyle()->FLineInfoStyle = 4;
  SetText({"ab", "□章"});
  EXPECT_EQ(L.GetLineInfo(1).HeadingNo, 1);
  REditResult r;
  L.InsertText({1, 0}, "■", r, false);
  EXPECT_EQ(L.GetLineInfo(0).HeadingNo, 1);
  EXPECT_EQ(L.GetLineInfo(1).HeadingNo, 2);
  EXPECT_EQ(r.LastLine, INT32_MAX);
  r = {};
  L.DeleteText({1, 0}, {3, 0}, r, false);
  EXPECT_EQ(L.GetLineInfo(0).HeadingNo, 0);
  // The mark takes columns 1 and 2; deleting it gives the following heading its number 1 back.
  EXPECT_EQ(L.GetLineInfo(1).HeadingNo, 1);
  EXPECT_EQ(r.LastLine, INT32_MAX);
}

TEST_F(TextChangeTest, DeleteStream) {
  const struct {
    const char* name;
    TParagraphs before;
    TPoint first, last, other;
    TParagraphs after;
    const char* deleted;
    TPoint caret, movedOther;
    bool toEnd;
  } cases[] = {
      {"across paragraphs", {"p0", "ab12cd", "e", "fg34hi", "p4"}, {3, 1}, {3, 3}, {7, 3},
       {"p0", "ab34hi", "p4"}, "12cd\r\ne\r\nfg", {3, 1}, {7, 1}, true},
      {"point below", {"p0", "ab12cd", "e", "fg34hi", "p4"}, {3, 1}, {3, 3}, {2, 4},
       {"p0", "ab34hi", "p4"}, "12cd\r\ne\r\nfg", {3, 1}, {2, 2}, true},
      {"within a paragraph", {"abcdef"}, {2, 0}, {4, 0}, {6, 0}, {"adef"}, "bc", {2, 0}, {4, 0}, false},
      {"line break", {"ab", "cd"}, {3, 0}, {1, 1}, {3, 1}, {"abcd"}, "\r\n", {3, 0}, {5, 0}, true},
      {"unwraps", {std::string(25, 'a')}, {1, 0}, {10, 0}, {1, 0}, {std::string(16, 'a')},
       "aaaaaaaaa", {1, 0}, {1, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.before);
    REditResult r;
    // A second point goes in and comes back adjusted. In the first case {7, 3} lies four columns
    // behind the end of the deletion, so it ends four columns behind column 3, at {7, 1}; a point
    // further below only moves up by two lines.
    r.OtherX = c.other.X;
    r.OtherY = c.other.Y;
    L.DeleteText(c.first, c.last, r, false);
    EXPECT_EQ(L.Strings(), c.after);
    EXPECT_EQ(r.DeletedText, c.deleted);
    EXPECT_EQ(Caret(r), c.caret);
    EXPECT_EQ((TPoint{r.OtherX, r.OtherY}), c.movedOther);
    EXPECT_EQ(r.LastLine == INT32_MAX, c.toEnd);
  }
}

// The row "hi" ends before column 3, so it contributes an empty piece and stays unchanged.
TEST_F(TextChangeTest, DeleteBox) {
  SetText({"abcdefg", "hi", "あいうえ"});
  REditResult r;
  L.DeleteText({3, 0}, {6, 2}, r, true);
  // Columns 3 to 5; on the last row column 6 is a second byte, so the range takes its character.
  EXPECT_EQ(r.DeletedText, "cde\r\n\r\nいう");
  EXPECT_EQ(L.Strings(), (TParagraphs{"abfg", "hi", "あえ"}));
  EXPECT_EQ(Caret(r), (TPoint{3, 0}));
  EXPECT_EQ(r.LastLine, INT32_MAX);
}

// The 44 columns split into 4 + 16, then 4 + 16 and 4 + 8 with the indent repeated. Joining
// removes four columns from the continuation lines and reports the lengths 20, 20 and 12, indents
// included.
TEST_F(TextChangeTest, HardWrapAndJoinUndoEachOther) {
  // A bullet and two blanks indent the continuation lines by four columns.
  const std::string p = "・  " + std::string(40, 'a');
  SetText({"top", p, "next"});
  RRestoreResult r;
  L.HardWrap(LineOf(1), LineOf(2), r, {}, 20);
  EXPECT_EQ(L.Strings(), (TParagraphs{"top", "・  " + std::string(16, 'a'), "    " + std::string(16, 'a'),
                                      "    " + std::string(8, 'a'), "next"}));
  EXPECT_EQ(r.LineCounts, (TIntegers{3}));
  EXPECT_EQ(r.Indents, (TIntegers{4}));
  EXPECT_EQ((TPoint{r.CaretX, r.CaretY}), LineOf(4));

  RRestoreResult j;
  L.JoinLines(LineOf(1), LineOf(4), j, 4);
  EXPECT_EQ(L.Strings(), (TParagraphs{"top", p, "next"}));
  EXPECT_EQ(j.LineCounts, (TIntegers{20, 20, 12}));
  EXPECT_EQ((TPoint{j.CaretX, j.CaretY}), LineOf(2));

  // Recorded lengths split the paragraph back without indents.
  L.HardWrap(LineOf(1), LineOf(2), r, {20, 24}, 20);
  // The second piece keeps its recorded 24 columns although the wrap width is 20.
  EXPECT_EQ(L.Strings(), (TParagraphs{"top", "・  " + std::string(16, 'a'), std::string(24, 'a'), "next"}));
  EXPECT_EQ(r.Indents, (TIntegers{0}));

  // First and last in one paragraph: nothing happens.
  const TParagraphs before = L.Strings();
  L.HardWrap(LineOf(3), LineOf(3, 2), r, {}, 20);
  L.JoinLines(LineOf(3), LineOf(3, 2), j, 0);
  EXPECT_EQ(L.Strings(), before);
}
