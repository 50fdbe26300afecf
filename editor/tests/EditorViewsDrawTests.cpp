#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>

#include "editor/tests/EditorHost.h"
#include "editor/tests/PaintProbes.h"
#include "testsupport/TestSandbox.h"

namespace {

std::string Wide(int32_t N) {
  std::string s;
  for (int32_t i = 0; i < N; ++i) s += "あ";
  return s;
}

std::vector<std::string> LineInfoTexts(TEditorView* View) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i < View->GetLines()->GetLineCount(); ++i) {
    std::string t;
    View->GetLineInfoText(i, t);
    texts.push_back(t);
  }
  return texts;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Line numbers

TEST(EditorViewLineInfo, NumberTextsForEveryStyle) {
  struct Case {
    const char* name;
    int32_t style, perPage, startLineNo, interval, startInfoNo;
    std::vector<std::string> paragraphs;
    std::vector<std::string> texts;
  };
  // Lines hold 20 cells: the wide paragraph of fourteen characters takes two display lines.
  const std::vector<std::string> seven{"a", "b", "c", "d", "e", "f", "g"};
  const Case cases[] = {
      {"every display line", 0, 0, 0, 1, 1, {"a", Wide(14), "b"}, {"1", "2", "3", "4"}},
      {"numbers shifted by the start line number", 0, 0, -9, 1, 1, {"a", "b"}, {"10", "11"}},
      {"paragraphs: continuation rows have none", 1, 0, 0, 1, 1, {"a", Wide(14), "b"}, {"1", "2", "", "3"}},
      {"blocks: P and the block number opens each", 2, 3, 0, 1, 1, seven, {"P1", "2", "3", "P2", "2", "3", "P3"}},
      {"blocks without a block size count every line", 2, 0, 0, 1, 1, {"a", "b"}, {"1", "2"}},
      {"only the block numbers", 3, 3, 0, 1, 1, seven, {"P1", "", "", "P2", "", "", "P3"}},
      {"block numbers need a block size", 3, 0, 0, 1, 1, {"a", "b"}, {"", ""}},
      {"every fifth line from 1", 0, 0, 0, 5, 1, {"a", "b", "c", "d", "e", "f", "g"},
       {"1", "", "", "", "", "6", ""}},
      {"every second line from 3", 0, 0, 0, 2, 3, seven, {"", "", "3", "", "5", "", "7"}},
      {"an interval of 1 ignores the start number", 0, 0, 0, 1, 5, {"a", "b"}, {"1", "2"}},
      {"an unknown style numbers nothing", 7, 0, 0, 1, 1, {"a", "b"}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 300);
    TEditorStyle* s = host.Style();
    s->FLineInfoStyle = c.style;
    s->FLineCountInPage = c.perPage;
    s->FLineInfoStartLineNo = c.startLineNo;
    s->FLineInfoInterval = c.interval;
    s->FStartLineInfoNo = c.startInfoNo;
    host.FixedColumns(20);
    host.SetText(c.paragraphs);
    EXPECT_EQ(LineInfoTexts(host.View), c.texts);
  }
}

TEST(EditorViewLineInfo, HeadingNumbersWithSuffixesAndUnnumberedLevels) {
  TEditorHost host(400, 300);
  TEditorStyle* s = host.Style();
  s->FLineInfoStyle = 4;
  s->Info(eiLineInfo)->SetStatus(1);
  host.FixedColumns(20);
  host.SetText({"□章", "本文", "■" + Wide(13), "○節", "●節"});
  TEditList* lines = host.View->GetLines();
  // Sub-numbers from 100 on carry a letter; level 3 shows no number; continuation rows and
  // paragraphs that are no headings show none.
  const struct {
    int32_t line, headingNo, subNo;
  } numbers[] = {{0, 1, 0}, {1, 9, 0}, {2, 2, 0}, {3, 2, 0}, {4, 3, 101}, {5, 4, 3}};
  for (const auto& n : numbers) {
    RLineInfo info = lines->GetLineInfo(n.line);
    info.HeadingNo = n.headingNo;
    info.SubNo = n.subNo;
    lines->SetLineInfo(n.line, info);
  }
  EXPECT_EQ(LineInfoTexts(host.View), (std::vector<std::string>{"1", "", "2", "", "3B", ""}));
}

// ---------------------------------------------------------------------------------------------
// Drawing on the view's canvas

namespace {

// A horizontal view of ten-cell lines on a white canvas, its ruled lines solid red.
struct TDrawHost : TEditorHost {
  explicit TDrawHost(int32_t GapLineStyle) : TEditorHost(400, 300) {
    TEditorStyle* s = Style();
    s->FGapLineStyle = GapLineStyle;
    TViewInfo* gap = s->Info(eiGapLine);
    gap->SetStatus(1);
    gap->SetDecorate(1);
    gap->SetDecorateColor(clRed);
    FixedColumns(10);
    SetText({"a", "b", "c", "d"});
    Canvas()->Brush = {clWhite, bsSolid};
    Canvas()->FillRect({0, 0, 400, 300});
  }
  TCanvas* Canvas() const { return View->GetCanvas(); }
  TRect LineRect(int32_t Line) const {
    TRect r;
    View->GetLineRect(Line, r);
    return r;
  }
  // The text part of a line, after the line-number area.
  TRect TextRect(int32_t Line) const {
    TRect r = LineRect(Line);
    r.Left += View->GetLineInfoWidth();
    return r;
  }
  std::vector<int32_t> RedRows(int32_t X, const TRect& R) const {
    std::vector<int32_t> rows;
    for (int32_t y = R.Top; y < R.Bottom; ++y)
      if (IsColor(Canvas(), X, y, clRed)) rows.push_back(y);
    return rows;
  }
  std::vector<int32_t> RedColumns(int32_t Y, const TRect& R) const {
    std::vector<int32_t> columns;
    for (int32_t x = R.Left; x < R.Right; ++x)
      if (IsColor(Canvas(), x, Y, clRed)) columns.push_back(x);
    return columns;
  }
};

}  // namespace

TEST(EditorViewLineInfo, NumberRightAlignedOnItsBackgroundWithCaretFrame) {
  TDrawHost host(0);
  TEditorStyle* s = host.Style();
  s->Info(eiLineInfo)->SetStatus(1);
  s->Info(eiLineInfo)->SetBackColor(clYellow);
  s->Info(eiLineInfo)->SetTextColor(clBlack);
  host.Relayout();
  TRect area = host.LineRect(1);
  area.Right = area.Left + host.View->GetLineInfoWidth();
  host.View->DrawLineInfo(1, false, area, area);
  TCanvas* c = host.Canvas();
  EXPECT_TRUE(IsColor(c, area.Left + 1, area.Top + 1, clYellow));
  // "2" ends four pixels before the text; nothing is drawn left of the half-width digit cell.
  int32_t firstDark = -1, lastDark = -1;
  for (int32_t x = area.Left; x < area.Right; ++x)
    for (int32_t y = area.Top; y < area.Bottom; ++y)
      if (IsDark(c, x, y)) {
        if (firstDark < 0) firstDark = x;
        lastDark = x;
      }
  ASSERT_GE(firstDark, 0);
  EXPECT_LE(lastDark, area.Right - 4);
  EXPECT_GE(firstDark, area.Right - 4 - area.Width() / 2);

  // On the caret line the area gets a raised frame: light top-left, dark bottom-right.
  s->Info(eiCaretLineInfo)->SetStatus(1);
  s->Info(eiCaretLineInfo)->SetBackColor(clAqua);
  host.View->DrawLineInfo(1, true, area, area);
  EXPECT_FALSE(IsColor(c, area.Left, area.Top + 2, clAqua));
  EXPECT_FALSE(IsColor(c, area.Right - 1, area.Top + 2, clAqua));
  EXPECT_TRUE(IsColor(c, area.Left + 3, area.Top + 3, clAqua));
}

TEST(EditorViewGapLine, NotebookLineAlongTheBottomOfEachLine) {
  TDrawHost host(0);
  const TRect r = host.TextRect(1);
  host.View->DrawGapLine(1, nullptr, host.Style()->Info(eiNormal), r, r);
  const int32_t x = (r.Left + r.Right) / 2;
  const std::vector<int32_t> rows = host.RedRows(x, r);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), r.Bottom - 1);
  EXPECT_GT(rows.front(), (r.Top + r.Bottom) / 2);
  // Only the given line is ruled.
  EXPECT_TRUE(host.RedRows(x, host.TextRect(0)).empty());
}

TEST(EditorViewGapLine, ManuscriptSquaresCloseAtTheEndOfEachBlock) {
  TDrawHost host(1);
  host.Style()->FLineCountInPage = 2;
  host.Relayout();
  for (int32_t line = 0; line < 2; ++line) {
    SCOPED_TRACE(line);
    host.Canvas()->FillRect({0, 0, 400, 300});
    const TRect r = host.TextRect(line);
    host.View->DrawGapLine(line, nullptr, host.Style()->Info(eiNormal), r, r);
    // Ten cells make five squares: two short sides and four lines between the squares.
    const int32_t mid = (r.Top + r.Bottom) / 2;
    const std::vector<int32_t> columns = host.RedColumns(mid, r);
    ASSERT_EQ(columns.size(), 6u);
    // The two long sides, one above and one below the middle.
    const std::vector<int32_t> rows = host.RedRows((columns[0] + columns[1]) / 2, r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_LT(rows[0], mid);
    EXPECT_GT(rows[1], mid);
    // The first line of a block opens the frame, the last one closes it; in between the short
    // sides run on into the gap towards the neighbouring line.
    const int32_t side = columns.front();
    EXPECT_EQ(IsColor(host.Canvas(), side, r.Top, clRed), line == 1);
    EXPECT_EQ(IsColor(host.Canvas(), side, r.Bottom - 1, clRed), line == 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Lines and runs

namespace {

// A painted view of twenty-cell lines, black on white, without the caret line's colours.
struct TPaintedLines : TEditorHost {
  explicit TPaintedLines(bool Vertical) : TEditorHost(400, 300) {
    TEditorStyle* s = Style();
    s->FVertical = Vertical;
    s->Info(eiNormal)->SetBackColor(clWhite);
    s->Info(eiNormal)->SetTextColor(clBlack);
    s->Info(eiCaretLine)->SetStatus(0);
    FixedColumns(20);
  }
  void Paint() const {
    View->Invalidate();
    View->Update();
  }
  // Whether a pixel of the cells From to To - 1 of a line, anywhere across it, passes Test.
  bool Any(int32_t Line, int32_t From, int32_t To, const std::function<bool(TCanvas*, int32_t, int32_t)>& Test) const {
    TRect r;
    View->GetLineRect(Line, r);
    const int32_t start = View->GetLineInfoWidth(), cell = View->GetCellWidth();
    for (int32_t along = From * cell; along < To * cell; ++along)
      for (int32_t across = 0; across < View->GetLinePitch(); ++across) {
        const TPoint p = Style()->FVertical ? TPoint{r.Right - 1 - across, r.Top + start + along}
                                            : TPoint{r.Left + start + along, r.Top + across};
        if (Test(View->GetCanvas(), p.X, p.Y)) return true;
      }
    return false;
  }
  bool Has(int32_t Line, int32_t From, int32_t To, TColor Color) const {
    return Any(Line, From, To, [Color](TCanvas* C, int32_t X, int32_t Y) { return IsColor(C, X, Y, Color); });
  }
};

}  // namespace

TEST(EditorViewText, RunsTakeTheColoursOfTheirFlagsAndTheRestOfTheLineItsBackground) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TPaintedLines host(vertical);
    host.Style()->Info(eiSelect)->SetBackColor(clNavy);
    host.Style()->Info(eiUnfilled)->SetStatus(0);
    host.SetText({"ab", "xxxx"});
    host.View->SelectRange({3, 1}, {5, 1}, false);
    host.Paint();
    EXPECT_TRUE(host.Any(0, 0, 2, IsDark));
    // Far beyond the text the line keeps its background.
    EXPECT_TRUE(host.Has(0, 15, 16, clWhite));
    EXPECT_FALSE(host.Any(0, 15, 16, IsDark));
    // The selected cells 3 and 4 of the second line carry the selection's background.
    EXPECT_TRUE(host.Has(1, 2, 4, clNavy));
    EXPECT_FALSE(host.Has(1, 0, 2, clNavy));
  }
}

TEST(EditorViewText, ReturnMarkBehindTheTextAndTheCaretAtItsCell) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TPaintedLines host(vertical);
    TEditorStyle* s = host.Style();
    s->Info(eiReturn)->SetStatus(1);
    s->Info(eiReturn)->SetDecorateColor(clRed);
    s->Info(eiCaret)->SetStatus(1);
    s->Info(eiCaret)->SetDecorateColor(clBlue);
    host.SetText({"ab", "cd"});
    host.View->SetCaret({2, 1}, 0, false, false, 0);
    host.Paint();
    EXPECT_TRUE(host.Has(0, 2, 4, clRed));
    EXPECT_FALSE(host.Has(0, 0, 2, clRed));
    EXPECT_FALSE(host.Has(0, 5, 20, clRed));
    // The caret stands between c and d of the second line, and nowhere on the first.
    EXPECT_TRUE(host.Has(1, 0, 2, clBlue));
    EXPECT_FALSE(host.Has(0, 0, 20, clBlue));
  }
}

TEST(EditorViewText, CaretLineUnderlineWithoutABackgroundKeepsTheLineColour) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TPaintedLines host(vertical);
    TViewInfo* caretLine = host.Style()->Info(eiCaretLine);
    caretLine->SetStatus(1);
    caretLine->SetBackColor(clDefault);
    caretLine->SetDecorate(2);
    caretLine->SetDecorateColor(clRed);
    host.SetText({"ab", "cd"});
    host.View->SetCaret({1, 0}, 0, false, false, 0);
    host.Paint();
    // A dotted red underline on the line's own background, with nothing dark beside the dots.
    EXPECT_TRUE(host.Has(0, 4, 20, clRed));
    EXPECT_FALSE(host.Any(0, 4, 20, IsDark));
  }
}

TEST(EditorViewText, RepaintingTheLowerLinesKeepsThemClearOfTheUnfilledColour) {
  TPaintedLines host(false);
  TEditorStyle* s = host.Style();
  s->FEofOverUnfilled = true;
  s->Info(eiUnfilled)->SetStatus(1);
  s->Info(eiUnfilled)->SetBackColor(clGray);
  host.Relayout();
  host.SetText({"a", "b", "c", "d", "e", "f", "g", "h"});
  host.Paint();
  // Only the lines from 4 on need painting: they keep their own background, and the unfilled
  // colour starts after the last line of the text.
  TRect column, line4, line7;
  host.View->GetColumnRect(0, 0, column);
  host.View->GetLineRect(4, line4);
  host.View->GetLineRect(7, line7);
  TRect clip = column;
  clip.Top = line4.Top;
  host.View->DrawColumn(0, 0, clip, column);
  for (int32_t line = 4; line < 8; ++line) {
    TRect r;
    host.View->GetLineRect(line, r);
    EXPECT_TRUE(IsColor(host.View->GetCanvas(), r.Left + 80, (r.Top + r.Bottom) / 2, clWhite)) << line;
  }
  EXPECT_TRUE(IsColor(host.View->GetCanvas(), column.Left + 80, line7.Bottom + 4, clGray));
}

TEST(EditorViewText, HorizontalLinesOwnTheirLastRowWhenPaintedAndWhenTheCaretLeaves) {
  TPaintedLines host(false);
  TEditorStyle* s = host.Style();
  s->Info(eiUnfilled)->SetStatus(1);
  s->Info(eiUnfilled)->SetBackColor(clGray);
  TViewInfo* caretLine = s->Info(eiCaretLine);
  caretLine->SetStatus(1);
  caretLine->SetBackColor(clYellow);
  caretLine->SetDecorate(0);
  host.Relayout();
  host.SetText({"ab", "cd", "ef"});
  host.View->SetCaret({1, 0}, 0, false, false, 0);
  host.Paint();
  // The row right above the next line, over the empty cells 4 to 19 of the writing width.
  const auto lastRowIs = [&](int32_t Line, TColor Color) {
    TRect r;
    host.View->GetLineRect(Line, r);
    const int32_t y = r.Top + host.View->GetLinePitch() - 1;
    const int32_t start = r.Left + host.View->GetLineInfoWidth(), cell = host.View->GetCellWidth();
    for (int32_t x = start + 4 * cell; x < start + 20 * cell; ++x)
      if (!IsColor(host.View->GetCanvas(), x, y, Color)) return false;
    return true;
  };
  EXPECT_TRUE(lastRowIs(0, clYellow));
  EXPECT_TRUE(lastRowIs(1, clWhite));
  // Moving the caret repaints both lines over their whole height.
  host.View->SetCaret({1, 1}, 0, false, false, 0);
  EXPECT_TRUE(lastRowIs(0, clWhite));
  EXPECT_TRUE(lastRowIs(1, clYellow));
}

TEST(EditorViewText, LaterMarksWinWhereTheySetAColour) {
  struct Case {
    const char* name;
    std::vector<int32_t> flags;
    TColor text, back;
  };
  // Normal: black on white; keyword: red text only; URL: blue on yellow; find: green background
  // only; selection: white on navy.
  const Case cases[] = {
      {"plain text", {}, clBlack, clWhite},
      {"a keyword keeps the background", {lfKeyWord}, clRed, clWhite},
      {"a find match inside a URL takes the find background", {lfUrl, lfFind}, clBlue, clGreen},
      {"a selection inside a keyword takes the selection colours", {lfKeyWord, lfSelect}, clWhite, clNavy},
  };
  TEditorHost host(400, 300);
  TEditorStyle* s = host.Style();
  const auto set = [&](int32_t ID, TColor Text, TColor Back) {
    s->Info(ID)->SetStatus(1);
    s->Info(ID)->SetTextColor(Text);
    s->Info(ID)->SetBackColor(Back);
  };
  set(eiNormal, clBlack, clWhite);
  set(eiKeyWord, clRed, clDefault);
  set(eiUrl, clBlue, clYellow);
  set(eiFind, clDefault, clGreen);
  set(eiSelect, clWhite, clNavy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t flags = 0;
    for (const int32_t f : c.flags) flags = static_cast<uint16_t>(flags | (1u << f));
    host.View->MakeSpanViewInfo(flags);
    EXPECT_EQ(host.View->GetSpanViewInfo()->GetTextColor(), c.text);
    EXPECT_EQ(host.View->GetSpanViewInfo()->GetBackColor(), c.back);
  }
}

TEST(EditorViewText, PageDivideLineClosesEachBlockOfLines) {
  TPaintedLines host(false);
  TEditorStyle* s = host.Style();
  s->FLineCountInPage = 2;
  TViewInfo* divide = s->Info(eiPageDivideLine);
  divide->SetStatus(1);
  divide->SetDecorate(1);
  divide->SetDecorateColor(clRed);
  host.Relayout();
  host.SetText({"a", "b", "c", "d"});
  host.Paint();
  // Along lines 1 and 3, not along lines 0 and 2.
  for (int32_t line = 0; line < 4; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(host.Has(line, 4, 8, clRed), line % 2 == 1);
  }
}

TEST(EditorViewGapLine, HeadingParagraphsAreEnclosedBetweenTwoLines) {
  struct Case {
    const char* name;
    int32_t subNo;
    std::vector<bool> ruled;
  };
  const Case cases[] = {
      {"a boxed heading", 0, {true, false, true, false}},
      {"sub-number 1 is not boxed", 1, {false, false, false, false}},
      {"nor are sub-numbers from 300 on", 300, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPaintedLines host(false);
    TEditorStyle* s = host.Style();
    s->FGapLineStyle = 2;
    TViewInfo* gap = s->Info(eiGapLine);
    gap->SetStatus(1);
    gap->SetDecorate(1);
    gap->SetDecorateColor(clRed);
    host.Relayout();
    host.SetText({"a", "□章", "b", "c"});
    TEditList* lines = host.View->GetLines();
    RLineInfo info = lines->GetLineInfo(1);
    info.SubNo = c.subNo;
    lines->SetLineInfo(1, info);
    host.Paint();
    std::vector<bool> ruled;
    for (int32_t line = 0; line < 4; ++line) ruled.push_back(host.Has(line, 4, 8, clRed));
    EXPECT_EQ(ruled, c.ruled);
    EXPECT_EQ(host.View->IsBeforeHeadingBox(0), c.ruled[0]);
    EXPECT_EQ(host.View->IsAfterHeadingBox(2), c.ruled[2]);
  }
}

TEST(EditorViewText, RuledLineCharactersJoinIntoOneLine) {
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TPaintedLines host(vertical);
    TViewInfo* keisen = host.Style()->Info(eiConnectKeisen);
    keisen->SetStatus(1);
    keisen->SetDecorate(1);
    keisen->SetDecorateColor(clRed);
    host.Relayout();
    host.SetText({"a――――b"});
    host.Paint();
    // One unbroken red run over the four full-width characters, without gaps between them (in
    // vertical writing it stops short of the run's end by half the text margin).
    TRect r;
    host.View->GetLineRect(0, r);
    const int32_t start = host.View->GetLineInfoWidth();
    const int32_t extent = host.View->GetCellWidth() * 8;
    std::string along;
    for (int32_t a = 0; a < extent * 2; ++a) {
      bool found = false;
      for (int32_t across = 0; across < host.View->GetLinePitch() && !found; ++across) {
        const TPoint p = vertical ? TPoint{r.Right - 1 - across, r.Top + start + a}
                                  : TPoint{r.Left + start + a, r.Top + across};
        found = IsColor(host.View->GetCanvas(), p.X, p.Y, clRed);
      }
      along += found ? 'r' : '.';
    }
    const size_t first = along.find('r');
    ASSERT_NE(first, std::string::npos);
    const size_t end = along.find('.', first);
    const int32_t length = static_cast<int32_t>(end - first);
    EXPECT_GT(length, extent - host.View->GetCellWidth());
    EXPECT_LE(length, extent);
    EXPECT_EQ(along.find('r', end), std::string::npos);
  }
}

TEST(EditorViewLineInfo, HeadingNumbersFollowASwitchToHeadingNumbering) {
  TEditorHost host(400, 300);
  TEditorStyle* s = host.Style();
  s->Info(eiLineInfo)->SetStatus(1);
  host.FixedColumns(20);
  TEditList* lines = host.View->GetLines();
  lines->SetStyle(s);
  host.SetText({"□章", "本文", "■節"});
  // Only the numbering changes, not the wrapping: the buffer numbers its headings all the same.
  s->FLineInfoStyle = 4;
  lines->SetStyle(s);
  EXPECT_EQ(LineInfoTexts(host.View), (std::vector<std::string>{"1", "", "2"}));
}

// ---------------------------------------------------------------------------------------------
// Smoothed text

TEST(EditorViewSmoothing, MemoAndVerticalPagesAreWrittenForALook) {
  // The pictures stay in the test run's temporary folder for a person to look at.
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path folder =
      (tmp && *tmp ? std::filesystem::path(tmp) : TestSandboxFolder()) / "velmora-smoothed-text";
  std::filesystem::create_directories(folder);
  SetTextSmoothing(true);
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TEditorHost host(480, 360);
    host.Style()->FVertical = vertical;
    host.Relayout();
    host.SetText({"漢字《かんじ》の読みを確かめる。", "「明日の会議は何時からですか」と訊いた。",
                  "長音ー、読点、句点。（括弧）", "Latin words, 12 digits and a tab\there."});
    host.View->Invalidate();
    host.View->Update();
    TCanvas* canvas = host.View->GetCanvas();
    canvas->Release();
    const QImage& image = *static_cast<QImage*>(canvas->GetDevice());
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u) << "the text shows no blended edges";
    EXPECT_TRUE(image.save(QString::fromStdString((folder / (vertical ? "vertical.png" : "memo.png")).string())));
  }
  SetTextSmoothing(false);
}
