/*
 * Checks the buffer that holds paragraphs and divides them into display lines. The first tests
 * compare the layout and position conversions after edits, with ExpectConsistent as the general
 * check; the next cover searching, headings, ranges and view texts; the last cover loading, saving
 * and backups on real files. Most start from SetText on a fixture that wraps at 20 columns. Text
 * positions name a paragraph and a byte column from 1, display positions a line and a column on
 * it, and lines and paragraphs count from 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/system/Cp932.h"
#include "editor/EditLists.h"
#include "editor/tests/WrapBuffer.h"
#include "foundation/model/Files.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

namespace {

using TParagraphs = std::vector<std::string>;

// A buffer that wraps at 20 half-width cells on a measuring canvas.
class EditListTest : public ::testing::Test {
protected:
  void SetUp() override {
    FBitmap = MakeTestBitmap(8, 8);
    ConfigureWrap(L, FBitmap->GetCanvas());
  }
  void SetText(const TParagraphs& Paragraphs) { SetParagraphs(L, Paragraphs); }

  TOwned<TBitmap> FBitmap;
  TEditList L;
};

TParagraphs Paragraphs(const TEditList& L) { return L.Strings(); }

// The display-line lengths: "," between the lines of a paragraph, "|" behind its last one.
std::string Layout(const TEditList& L) {
  // A paragraph of 45 letters followed by an empty one reads "20,20,5|0|".
  std::string s;
  for (int32_t i = 0; i < L.GetLineCount(); ++i) {
    const RLineInfo r = L.GetLineInfo(i);
    s += std::to_string(r.Length) + (r.Last ? "|" : ",");
  }
  return s;
}

// The records cover every paragraph in order, each wholly and without gaps.
void ExpectConsistent(const TEditList& L) {
  int32_t line = 0;
  for (int32_t p = 0; p < L.GetCount(); ++p) {
    int32_t start = 1;
    for (int32_t row = 0;; ++row, ++line) {
      // Besides catching missing records, this ends the inner loop if no record is marked as the
      // last of its paragraph.
      ASSERT_LT(line, L.GetLineCount()) << "paragraph " << p;
      const RLineInfo r = L.GetLineInfo(line);
      ASSERT_EQ(r.Line, p) << "display line " << line;
      ASSERT_EQ(r.Row, row) << "display line " << line;
      ASSERT_EQ(r.Start, start) << "display line " << line;
      start += r.Length;
      if (r.Last) break;
    }
    // Start counts from 1, so after the last row it stands one behind the text; an empty paragraph
    // ends with 1.
    ASSERT_EQ(start, static_cast<int32_t>(L.Get(p).size()) + 1) << "paragraph " << p;
    // The break above skips the loop's own increment, so the paragraph's last line is counted
    // here.
    ++line;
  }
  EXPECT_EQ(line, L.GetLineCount());
}

TPoint DisplayPoint(const TEditList& L, TPoint T, bool AtEnd = false) {
  TPoint p;
  L.TextToDisplay(T, AtEnd, p);
  return p;
}

TPoint Text(const TEditList& L, TPoint Pos) {
  TPoint t;
  L.DisplayToText(Pos, t);
  return t;
}

std::string A(int32_t N) { return std::string(static_cast<std::size_t>(N), 'a'); }

}  // namespace

TEST_F(EditListTest, NewBufferHoldsOneEmptyParagraph) {
  EXPECT_EQ(L.GetCount(), 1);
  EXPECT_EQ(L.GetTextStr(), "");
  EXPECT_EQ(L.GetFileName(), "（新規文書）.txt");
  EXPECT_TRUE(L.GetNewFile());
  EXPECT_FALSE(L.GetModified());
  // The layout exists only after formatting, and even an empty paragraph then takes one display
  // line.
  L.Reformat();
  EXPECT_EQ(Layout(L), "0|");
}

// Each line break, CR LF or a bare LF, separates two paragraphs, so a final break leaves an empty
// one at the end and no text at all still gives one.
TEST_F(EditListTest, TextSplitsIntoParagraphs) {
  const struct {
    const char* text;
    TParagraphs paragraphs;
  } cases[] = {
      {"ab\r\n", {"ab", ""}},
      {"", {""}},
      {"\r\n", {"", ""}},
      {"一\r\n\r\n三", {"一", "", "三"}},
      {"a\nb\n", {"a", "b", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int resets = 0;
    L.OnReset = [&](TObject*) { ++resets; };
    // Leaves old text and a modified mark behind, so the checks show that SetTextStr replaces the
    // one and clears the other.
    L.Add("old");
    L.SetTextStr(c.text);
    EXPECT_EQ(Paragraphs(L), c.paragraphs);
    EXPECT_FALSE(L.GetModified());
    EXPECT_EQ(resets, 1);
  }
}

TEST_F(EditListTest, PositionsOfWrappedParagraphs) {
  // 45 single-byte characters; 18 characters, two double-byte ones and one more.
  SetText({A(45), A(18) + "あい" + "b"});
  // The second paragraph has 18 + 4 + 1 = 23 bytes. Its first line takes the letters and one
  // double-byte character, exactly 20, and the rest moves to a line of 3.
  EXPECT_EQ(Layout(L), "20,20,5|20,3|");
  const struct {
    TPoint text, display;
  } cases[] = {
      {{11, 0}, {11, 0}}, {{21, 0}, {1, 1}}, {{46, 0}, {6, 2}}, {{19, 1}, {19, 3}}, {{21, 1}, {1, 4}}, {{24, 1}, {4, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayPoint(L, c.text), c.display) << c.text.X << "," << c.text.Y;
    EXPECT_EQ(Text(L, c.display), c.text) << c.display.X << "," << c.display.Y;
  }
  // On a wrapped line the caret stops at column 20, since column 21 is already the start of the
  // next line. On a paragraph's last line it may stand behind the text, so 5 letters allow column
  // 6.
  EXPECT_EQ(L.GetMaxCaretColumn(0), 20);
  EXPECT_EQ(L.GetMaxCaretColumn(2), 6);
  EXPECT_EQ(L.GetMaxCaretColumn(3), 19);  // stops before the double-byte character at the wrap
  EXPECT_EQ(L.GetMaxCaretColumn(4), 4);
  // The double-byte character covers columns 19 and 20, so column 20 is its second byte.
  EXPECT_TRUE(L.IsTrailByteAt({20, 3}));
  EXPECT_TRUE(L.IsParagraphEnd({6, 2}));
  EXPECT_FALSE(L.IsParagraphEnd({6, 1}));
  // The count includes the line asked about.
  EXPECT_EQ(L.GetLinesToParagraphEnd(0), 3);
  EXPECT_EQ(L.GetLinesToParagraphEnd(4), 1);
  int32_t first = 0, last = 0;
  L.LinesOf(1, first, last);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 4);
  std::string s;
  L.GetLineText(1, s);
  EXPECT_EQ(s, A(20));
  // Outside the text: neutral answers.
  EXPECT_EQ(L.GetLineInfo(9).Line, -1);
  EXPECT_EQ(L.GetLineWidth(9), 0);
  EXPECT_EQ(L.FirstLineOf(9), -1);
  EXPECT_EQ(L.RowColumnToPos(7, 9), 7);
  EXPECT_EQ(L.RowPosToColumn(7, -1, false), 7);
  L.GetLineViewText(9, s);
  EXPECT_EQ(s, "");
  EXPECT_EQ(Text(L, {3, 9}), (TPoint{21, 1}));  // beyond the last line: the start of the last line
}

// No case calls Reformat after its change, so the layout compared here is the one the change
// itself maintained.
TEST_F(EditListTest, ParagraphChangesKeepTheLayout) {
  using TChange = std::function<void(TEditList&)>;
  const struct {
    const char* name;
    TChange change;
    const char* layout;
  } cases[] = {
      {"insert", [](TEditList& l) { l.Insert(1, A(25)); }, "20,20,5|20,5|3|"},
      {"insert first", [](TEditList& l) { l.Insert(0, ""); }, "0|20,20,5|3|"},
      {"put", [](TEditList& l) { l.Put(0, "short"); }, "5|3|"},
      {"put longer", [](TEditList& l) { l.Put(1, A(41)); }, "20,20,5|20,20,1|"},
      {"delete", [](TEditList& l) { l.Delete(0); }, "3|"},
      {"add", [](TEditList& l) { l.Add(A(40)); }, "20,20,5|3|20,20|"},
      {"move", [](TEditList& l) { l.Move(1, 0); }, "3|20,20,5|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetText({A(45), "abc"});
    // Clears the mark first, so that the final check proves the change set it.
    L.SetModified(false);
    c.change(L);
    EXPECT_EQ(Layout(L), c.layout);
    ExpectConsistent(L);
    EXPECT_TRUE(L.GetModified());
  }
}

// Unlike Move, Exchange swaps only the paragraphs. Until Reformat runs, the line records still
// describe the old order, so positions must not be converted in between.
TEST_F(EditListTest, ExchangeLeavesTheLinesUntilTheNextReformat) {
  SetText({A(45), "abc"});
  L.Exchange(0, 1);
  EXPECT_EQ(Layout(L), "20,20,5|3|");
  L.Reformat();
  EXPECT_EQ(Layout(L), "3|20,20,5|");
}

// 70000 columns exceed the 16-bit limit of 65535 and fill exactly 3500 lines. The last of them
// starts at column 69981, and the paragraph's end falls on column 21 of that line.
TEST_F(EditListTest, ParagraphsBeyondSixteenBitsKeepTheirLayout) {
  const int32_t n = 70000;
  SetText({"x", A(n), "y"});
  ExpectConsistent(L);
  EXPECT_EQ(L.GetLineCount(), 1 + n / 20 + 1);
  const int32_t last = n / 20;  // the paragraph's last display line
  EXPECT_EQ(L.GetLineInfo(last).Start, n - 19);
  EXPECT_EQ(DisplayPoint(L, {n + 1, 1}), (TPoint{21, last}));
  EXPECT_EQ(Text(L, {21, last}), (TPoint{n + 1, 1}));
  EXPECT_EQ(DisplayPoint(L, {1, 2}), (TPoint{1, last + 1}));
  // Unwrapped, the paragraph is one display line of its whole width.
  L.FWrapCount = 0;
  // Both the buffer's wrap count and the style's column count must be zero to switch wrapping off.
  L.GetStyle()->FColumnCount = 0;
  L.Reformat();
  EXPECT_EQ(Layout(L), "1|" + std::to_string(n) + "|1|");
  EXPECT_EQ(L.GetLineWidth(1), n);
  EXPECT_EQ(L.GetMaxLineLength(), n);
}

namespace {

// A clock that runs 100 seconds between two readings, so that Reformat finds a long estimate.
class TSlowEditList : public TEditList {
protected:
  uint32_t TickCount() const override { return FTicks += 100000; }

private:
  mutable uint32_t FTicks = 0;
};

}  // namespace

// The first Reformat has no handler that could cancel it and wraps each 30-letter paragraph into
// two lines. The second is cancelled at status 3: it must still leave gapless records, here one
// line per paragraph, and keep asking for a reformat.
TEST_F(EditListTest, CancelledReformatLeavesASoundLayout) {
  TSlowEditList l;
  ConfigureWrap(l, FBitmap->GetCanvas());
  l.Clear();
  for (int32_t i = 0; i < 30000; ++i) l.Add(A(30));
  l.Reformat();
  EXPECT_EQ(l.GetLineCount(), 60000);
  TOwned<TEditorStyle> unwrapped(New<TEditorStyle>(nullptr));
  unwrapped->Assign(l.GetStyle());
  unwrapped->FColumnCount = 0;
  l.SetStyle(unwrapped.get());
  l.FWrapCount = 0;
  // Makes sure that the changed style has left work for the Reformat below.
  ASSERT_TRUE(l.GetNeedsReformat());
  std::vector<int32_t> statuses;
  l.OnWorkingInfo = [&](TObject*, int32_t Status, int32_t, bool& Cancel) {
    statuses.push_back(Status);
    Cancel = Status == 3;
  };
  l.Reformat();
  EXPECT_EQ(statuses, (std::vector<int32_t>{0, 3}));
  EXPECT_GE(l.GetFormatTime(), 10.0);
  EXPECT_TRUE(l.GetNeedsReformat());
  ExpectConsistent(l);
  EXPECT_EQ(l.GetLineCount(), 30000);
}

// FindText looks for the n-th match. Forward, a match starting right at the given position counts.
// Backward, only matches starting before it do, even if they reach past it: from column 6 the
// match at 4 is found, from column 4 the one at 1. Option 1 also accepts "ABC", and {-1, -1} means
// not found.
TEST_F(EditListTest, FindTextBothWays) {
  SetText({"abcabc", "xabc", "", "ABC"});
  const struct {
    TPoint from;
    int32_t n;
    bool forward;
    uint8_t options;
    TPoint found;
  } cases[] = {
      {{1, 0}, 1, true, 0, {1, 0}},   {{1, 0}, 2, true, 0, {4, 0}},   {{1, 0}, 3, true, 0, {2, 1}},
      {{2, 0}, 1, true, 0, {4, 0}},   {{1, 0}, 4, true, 0, {-1, -1}}, {{1, 2}, 1, true, 1, {1, 3}},
      {{4, 0}, 1, false, 0, {1, 0}},  {{6, 0}, 1, false, 0, {4, 0}},  {{7, 0}, 1, false, 0, {4, 0}},
      {{1, 1}, 1, false, 0, {4, 0}},  {{1, 3}, 1, false, 0, {2, 1}},  {{1, 1}, 3, false, 0, {-1, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.X << "," << c.from.Y << " n" << c.n << (c.forward ? " fwd" : " back"));
    L.FSearchOptions = c.options;
    TPoint found;
    L.FindText("abc", c.from, found, c.n, c.forward);
    EXPECT_EQ(found, c.found);
  }
}

// Different marks share one running number, while the level tells them apart: 0 for the first, 9
// for the last. Lines without a mark, and lines outside the text, have level -1.
TEST_F(EditListTest, HeadingsAreNumberedAndCounted) {
  L.GetStyle()->FLineInfoStyle = 4;
  int changes = 0;
  L.OnHeadingChange = [&](TObject*) { ++changes; };
  SetText({"□第一章", "本文", "■節", "本文", "§付録"});
  const auto numbers = [this] {
    std::vector<int32_t> n;
    for (int32_t i = 0; i < L.GetLineCount(); ++i) n.push_back(L.GetLineInfo(i).HeadingNo);
    return n;
  };
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 0, 2, 0, 3}));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(L.GetHeadingLevel(0), 0);
  EXPECT_EQ(L.GetHeadingLevel(4), 9);
  EXPECT_EQ(L.GetHeadingLevel(1), -1);
  EXPECT_EQ(L.GetHeadingLevel(5), -1);
  // A heading put in the middle continues the count of the ones before it.
  L.Insert(2, "○新");
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 0, 2, 3, 0, 4}));
  // Deleting the first heading renumbers all that follow.
  L.Delete(0);
  EXPECT_EQ(numbers(), (std::vector<int32_t>{0, 1, 2, 0, 3}));
  EXPECT_EQ(L.GetLineNumberDigits(), 1);
  int32_t first = 0, last = 0;
  // The section ends on the line before the next heading. When no heading follows, as for the last
  // one, the end is -1.
  L.FindSection("本文", first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);
  L.FindSection("付録", first, last);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, -1);
  L.FindSection("無い", first, last);
  EXPECT_EQ(first, -1);
  // Without heading numbers nothing is numbered and nobody is told.
  L.GetStyle()->FLineInfoStyle = 0;
  changes = 0;
  // Plants the number 7 by hand, so that a NumberHeadings call which still numbered anything would
  // show.
  L.SetLineInfo(1, RLineInfo{1, 1, 4, 0, 0, true, 7, 0});
  L.NumberHeadings(0);
  EXPECT_EQ(L.GetLineInfo(1).HeadingNo, 7);
  EXPECT_EQ(changes, 0);
}

// HeadingNo carries the scene and the hundreds of SubNo the cut within it: the second cut reads
// 201, and the count begins again at 100 in scene 2. Marks without a cut number give SubNo values
// below 100.
TEST_F(EditListTest, ScreenplayScenesAndCuts) {
  TEditorStyle* s = L.GetStyle();
  s->FLineInfoStyle = 4;
  s->FViewIndent = 2;
  SetText({"○シーン", "△カット", "▲カット", "□補足", "●シーン", "△カット", "台詞"});
  std::vector<std::pair<int32_t, int32_t>> got;
  // Only a paragraph's first display line is collected, so a wrapped heading would not count
  // twice.
  for (int32_t i = 0; i < L.GetLineCount(); ++i)
    if (L.GetLineInfo(i).Row == 0) got.push_back({L.GetLineInfo(i).HeadingNo, L.GetLineInfo(i).SubNo});
  const std::vector<std::pair<int32_t, int32_t>> want = {{1, 0}, {1, 100}, {1, 201}, {1, 3}, {2, 1}, {2, 100}, {0, 0}};
  EXPECT_EQ(got, want);
}

// Empty paragraphs take one display line each, so there are 123 of both and the plain answer is
// three digits. The other rows show how the numbering style and the lines per page change the
// width.
TEST_F(EditListTest, LineNumberDigits) {
  SetText(TParagraphs(123, ""));
  const struct {
    int32_t style, perPage, digits;
  } cases[] = {{0, 5, 4}, {0, 10, 3}, {1, 0, 3}, {2, 5, 3}, {2, 0, 1}, {3, 5, 3}, {4, 0, 1}, {7, 0, 1}};
  for (const auto& c : cases) {
    L.GetStyle()->FLineInfoStyle = c.style;
    L.GetStyle()->FLineCountInPage = c.perPage;
    EXPECT_EQ(L.GetLineNumberDigits(), c.digits) << c.style << " " << c.perPage;
  }
}

// The last position lies behind the range. At the end of "ab あい", column 8, kind 1 steps over the
// line break to {1, 1}; at the end of the text it stays where it is. Kind 3 leaves out the line
// break that kind 4 includes.
TEST_F(EditListTest, RangesAndTheirTexts) {
  SetText({"ab あい", "cd", "efg"});
  const struct {
    int32_t kind;
    TPoint pos, first, last;
  } cases[] = {
      {1, {4, 0}, {4, 0}, {6, 0}}, {1, {8, 0}, {8, 0}, {1, 1}}, {1, {4, 2}, {4, 2}, {4, 2}},
      {2, {2, 0}, {1, 0}, {3, 0}}, {3, {2, 1}, {1, 1}, {3, 1}}, {4, {2, 1}, {1, 1}, {1, 2}},
      {4, {2, 2}, {1, 2}, {4, 2}}, {5, {2, 1}, {0, -1}, {0, -1}}, {6, {2, 1}, {1, 0}, {4, 2}},
      {0, {2, 1}, {2, 1}, {2, 1}},
  };
  for (const auto& c : cases) {
    TPoint first, last;
    L.GetTextRange(c.kind, c.pos, first, last);
    EXPECT_EQ(first, c.first) << "kind " << c.kind << " at " << c.pos.X << "," << c.pos.Y;
    EXPECT_EQ(last, c.last) << "kind " << c.kind << " at " << c.pos.X << "," << c.pos.Y;
  }
  L.GetStyle()->FLineCountInPage = 2;
  TPoint first, last;
  // With two lines to a page the third line begins the second page, so kind 5 now finds a range;
  // without a page length it answered {0, -1}.
  L.GetTextRange(5, {1, 2}, first, last);
  EXPECT_EQ(first, (TPoint{1, 2}));
  EXPECT_EQ(last, (TPoint{4, 2}));

  std::string s;
  L.GetRangeText({4, 0}, {2, 2}, s, false);
  EXPECT_EQ(s, "あい\r\ncd\r\ne");
  L.GetRangeText({1, 0}, {4, 2}, s, false);
  EXPECT_EQ(s, L.GetTextStr());
  // As a box, the range takes column 2 up to but not including column 3 from each line.
  L.GetRangeText({2, 0}, {3, 2}, s, true);
  EXPECT_EQ(s, "b\r\nd\r\nf");
  L.GetRangeText({5, 0}, {6, 0}, s, true);  // a column on a second byte moves behind its character
  EXPECT_EQ(s, "");
  // The "no range" answer of GetTextRange can be passed on and gives an empty text.
  L.GetRangeText({0, -1}, {3, 2}, s, false);
  EXPECT_EQ(s, "");
}

TEST_F(EditListTest, ViewTextsOfIndentsTabsAndMarkup) {
  TEditorStyle* s = L.GetStyle();
  s->Info(eiRubi)->SetStatus(1);
  SetText({"・ 項目", "a\tb", "漢字《かんじ》", "「台詞」"});
  std::string v;
  L.GetLineViewText(0, v);
  EXPECT_EQ(v, "・ 項目");
  L.GetLineViewText(1, v);
  // The tab after the first letter fills three cells, and the view text holds one tab character
  // for each of them.
  EXPECT_EQ(v, "a\t\t\tb");
  L.GetLineViewText(2, v);
  EXPECT_EQ(v, "漢字");
  // The reading in the brackets is not displayed, so only two double-byte characters count, four
  // columns.
  EXPECT_EQ(L.GetLineWidth(2), 4);
  s->FSerifuNameRestore = true;
  L.Put(3, "太郎「台詞」");
  L.GetLineViewText(L.FirstLineOf(3), v);
  EXPECT_EQ(v, "太  郎「台詞」");  // the name spread over three cells
}

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(EditListTest, LoadAndSaveByteForByte) {
  TTempDir dir;
  const std::string name = dir.File("メモ.txt");
  // Three whole file contents: without a final line break, with one, and empty. Each must come
  // back unchanged.
  for (const std::string& bytes : TParagraphs{"一行目\r\n\r\n三行目", "a\r\n", ""}) {
    SCOPED_TRACE(bytes);
    WriteFileBytes(NativeFileName(name), bytes);
    int resets = 0;
    L.OnReset = [&](TObject*) { ++resets; };
    L.LoadFromFile(name);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(L.GetNewFile());
    EXPECT_FALSE(L.GetModified());
    EXPECT_FALSE(L.GetLoading());
    EXPECT_EQ(L.GetFileName(), name);
    EXPECT_EQ(L.GetFileTitle(), "メモ.txt");
    L.Reformat();
    ExpectConsistent(L);
    // Putting the same text back still marks the document as modified.
    L.Put(0, L.Get(0));
    EXPECT_TRUE(L.GetModified());
    // The file is changed behind the buffer's back, so the comparison below can only succeed if
    // saving really writes. An empty name means the document's current file.
    WriteFileBytes(NativeFileName(name), "changed");
    L.SaveToFile("");
    EXPECT_EQ(ReadFileBytes(NativeFileName(name)), bytes);
    EXPECT_FALSE(L.GetModified());
  }
  // Loading a file that does not exist leaves the document and its name alone.
  L.LoadFromFile(dir.File("無い.txt"));
  EXPECT_EQ(L.GetFileName(), name);
}

// A read that fails on the way raises and leaves the document as it was: taken as the file's
// text, the part read (or nothing) would be saved back over the file. The memory of the process
// cannot be read from its first page, which is never mapped.
TEST_F(EditListTest, AReadThatFailsLeavesTheDocument) {
  TTempDir dir;
  const std::string name = dir.File("memo.txt");
  WriteFileBytes(NativeFileName(name), "kept\r\n");
  L.LoadFromFile(name);
  EXPECT_THROW(L.LoadFromFile("/proc/self/mem"), Exception);
  EXPECT_EQ(L.GetFileName(), name);
  EXPECT_EQ(L.Get(0), "kept");
  // The loading flag must be cleared on the error path too, or the document would appear to be
  // loading for good.
  EXPECT_FALSE(L.GetLoading());
}

TEST_F(EditListTest, SavingReplacesTheFileOnlyWhenWrittenWhole) {
  TTempDir dir;
  const std::string name = dir.File("doc.txt");
  WriteFileBytes(NativeFileName(name), "old");
  // A second name for the same file. Writing into the existing file would change the content under
  // both names; putting a new file in its place leaves "old" under this one.
  std::filesystem::create_hard_link(NativeFileName(name), dir.Path() / "keep.txt");
  L.SetTextStr("new");
  L.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(NativeFileName(name)), "new");
  EXPECT_EQ(ReadFileBytes(dir.Path() / "keep.txt"), "old");  // the old file was never rewritten

  // A name that cannot be written raises the error and leaves the document modified.
  std::filesystem::create_directory(dir.Path() / "folder");
  L.Put(0, "newer");
  // A directory already has this name, so the finished file cannot take its place.
  EXPECT_THROW(L.SaveToFile(dir.File("folder")), Exception);
  EXPECT_TRUE(L.GetModified());
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
}

// Mode 2 keeps the previous content beside the document with the extension .bak, so each save
// moves it on by one version. Mode 1 puts it in the backup folder under the document's own name.
TEST_F(EditListTest, BackupModes) {
  TTempDir dir;
  const std::string name = dir.File("doc.txt");
  WriteFileBytes(NativeFileName(name), "v1");
  L.FBackupMode = 2;
  L.SetTextStr("v2");
  L.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "doc.bak"), "v1");
  L.SetTextStr("v3");
  L.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "doc.bak"), "v2");
  L.FBackupMode = 1;
  L.FBackupFolder = dir.File("Backup") + "/";
  L.SaveToFile(name);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "Backup" / "doc.txt"), "v3");
  EXPECT_EQ(ReadFileBytes(NativeFileName(name)), "v3");
  // Takes away any messages so far, so that the later check sees only those of the failing backup.
  EXPECT_TRUE(TakeFilesMessages().empty());
  // A backup that fails is reported and the save goes on.
  L.FBackupFolder = dir.File("doc.txt") + "/";
  L.SetTextStr("v4");
  L.SaveToFile(name);
  // The backup folder given above is really a regular file, so nothing can be stored in it.
  EXPECT_EQ(TakeFilesMessages(), (std::vector<std::string>{"バックアップを作成することができませんでした！"}));
  EXPECT_EQ(ReadFileBytes(NativeFileName(name)), "v4");
}

// With an empty name a new document first takes the default name in the current directory. Once
// that is taken, the next one goes to the user's documents folder with a 1 added to its name.
TEST_F(EditListTest, NewDocumentSavesUnderAFreeName) {
  TTempDir dir;
  std::optional<TCurrentDir> inDir(dir.Path());
  L.SetTextStr("memo");
  L.SaveToFile("");
  EXPECT_EQ(L.GetFileName(), "（新規文書）.txt");
  EXPECT_EQ(ReadFileBytes(dir.Path() / NativeFileName("（新規文書）.txt")), "memo");
  L.NewDocument();
  EXPECT_TRUE(L.GetNewFile());
  L.SetTextStr("second");
  std::string docs;
  GetSpecialFolderPath(CSIDL_PERSONAL, docs);
  // The folder may not exist on the machine running the test.
  ForceDirectories(docs);
  L.SaveToFile("");
  inDir.reset();
  EXPECT_EQ(L.GetFileName(), docs + "（新規文書）1.txt");
  EXPECT_EQ(ReadFileBytes(NativeFileName(L.GetFileName())), "second");
  // This file lies outside the temporary directory, so it has to be removed by hand.
  DeleteFile(L.GetFileName());
}

// A document save stopped after any of its file operations leaves the document whole, old or
// new, in each backup mode; the backup holds the old content or the one before.
TEST_F(EditListTest, SaveStoppedAtAnyStepLeavesTheDocumentWhole) {
  TTempDir dir;
  const std::string name = dir.File("doc.txt");
  const std::filesystem::path doc = dir.Path() / "doc.txt";
  const struct {
    int Mode;
    std::filesystem::path Backup;
  } cases[] = {{1, dir.Path() / "Backup" / "doc.txt"}, {2, dir.Path() / "doc.bak"}, {3, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    L.FBackupMode = c.Mode;
    L.FBackupFolder = dir.File("Backup") + "/";
    // Takes three steps: one prepares the files, one saves, and one checks what is left after a
    // stop. An empty StoppedAfter means that the save ran to its end.
    StopSaveAtEachStep(
        [&] {
          // Fresh files: a stop may have left the backup a second name of the document.
          std::filesystem::remove(doc);
          WriteFileBytes(doc, "old\r\ntext");
          if (!c.Backup.empty()) {
            std::filesystem::remove(c.Backup);
            std::filesystem::create_directories(c.Backup.parent_path());
            WriteFileBytes(c.Backup, "older");
          }
          L.SetTextStr("new\r\ntext");
        },
        [&] { L.SaveToFile(name); },
        [&](const std::string& StoppedAfter) {
          const std::string now = ReadFileBytes(doc);
          EXPECT_TRUE(now == "old\r\ntext" || now == "new\r\ntext") << now;
          if (StoppedAfter.empty()) {
            EXPECT_EQ(now, "new\r\ntext");
          }
          // Mode 3 has no fixed backup path to inspect, so only the document is checked there.
          if (c.Backup.empty()) return;
          const std::string kept = ReadFileBytes(c.Backup);
          EXPECT_TRUE(kept == "older" || kept == "old\r\ntext") << kept;
          // The backup must be complete before the new document appears; otherwise a stop between
          // the two would lose the old text.
          if (now == "new\r\ntext") {
            EXPECT_EQ(kept, "old\r\ntext");
          }
        });
  }
  // A save that ran through leaves no private folder of the recycle-bin backup behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().starts_with(".doc.txt.trash-")) std::filesystem::remove_all(entry.path());
  // The buffer is still in mode 3 from the last case. Folders left by the stopped saves were
  // removed just above, so one found now would come from this complete save.
  L.SaveToFile(name);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".doc.txt.trash-")) << entry.path();
}
