/*
 * Checks a paged view on the screen and in print by comparing its sizes, pixels, drawn pages and
 * PDF output with worked numbers. Each test builds its own TViewHost, sets paper, zoom and
 * division through the style (usually with Papers), then drives the view directly or with Qt
 * events. The pixel numbers rest on an A4 paper of 794 x 1122 at full size, with 8 pixels around
 * and between papers. The view records page numbers in Drawn and Printed, so tests clear those
 * lists just before the step they examine. Print takes no printer argument; a TAppPrinterSet in
 * scope supplies it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QPainter>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QWidget>
#include <regex>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Dates.h"
#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "testsupport/TestSupport.h"
#include "foundation/tests/TodayFixture.h"
#include "foundation/tests/ViewHost.h"

namespace {

// Compares resolved colours, because a pixel read back holds a plain RGB value while a constant
// such as clAppWorkSpace names a system colour.
bool SameColor(TColor A, TColor B) { return ColorToRGB(A) == ColorToRGB(B); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout

TEST(BaseViewLayout, PapersAndPagesForZoomTilingAndDivision) {
  struct Case {
    const char* name;
    int32_t w, h, ratio, level, vertical, pages;
    bool tileVertical;
    TPoint paper, paperPos;
    int32_t papers;
    TPoint area, page;
  };
  // The area is the papers plus 8 pixels before, between and after them: three papers of 561 give
  // 3 * 561 + 4 * 8 = 1715. A paper smaller than the view is centred, (400 - 397) / 2 = 1, and
  // otherwise starts at 8. Ratio 0 fits the paper: 400 - 16 = 384 wide gives 384 * 1122 / 794 =
  // 543 high. Five pages at two to a paper need three papers.
  const Case cases[] = {
      {"half size, three papers", 400, 600, 50, 1, 1, 3, true, {397, 561}, {1, 8}, 3, {413, 1715}, {397, 561}},
      {"full size, 2 x 2 pages", 400, 600, 100, 2, 2, 3, true, {794, 1122}, {8, 8}, 1, {810, 1138}, {397, 561}},
      {"fit in a tall window: width", 400, 600, 0, 1, 1, 1, true, {384, 543}, {8, 8}, 1, {400, 559}, {384, 543}},
      {"fit in a wide window: height", 800, 400, 0, 1, 1, 1, true, {272, 384}, {264, 8}, 1, {288, 400}, {272, 384}},
      {"tiled sideways, 1 x 2 pages", 400, 600, 50, 1, 2, 5, false, {397, 561}, {8, 19}, 3, {1223, 577}, {397, 280}},
  };
  for (const Case& c : cases) {
    TViewHost host(c.w, c.h, c.pages);
    host.Papers(c.ratio, c.level, c.vertical, c.tileVertical);
    TBaseView* v = host.View;
    SCOPED_TRACE(c.name);
    EXPECT_EQ((TPoint{v->GetPaperWidth(), v->GetPaperHeight()}), c.paper);
    EXPECT_EQ(v->GetPaperPos(), c.paperPos);
    EXPECT_EQ(v->GetPaperCount(), c.papers);
    EXPECT_EQ(v->GetPageCount(), c.pages);
    EXPECT_EQ((TPoint{v->GetPageAreaWidth(), v->GetPageAreaHeight()}), c.area);
    EXPECT_EQ((TPoint{v->GetPageWidth(), v->GetPageHeight()}), c.page);
    EXPECT_EQ(v->GetScrollStepY(), 19);  // five millimetres at any zoom
    // The limit is the area less one scroll step, so 19 pixels of the area can still be seen at
    // the far end.
    EXPECT_EQ((TPoint{v->GetOffsetLimitX(), v->GetOffsetLimitY()}), (TPoint{c.area.X - 19, c.area.Y - 19}));
  }
}

// With no paper the zoom is still kept as a factor, but the page takes the client rectangle
// unscaled, and every page has that same rectangle.
TEST(BaseViewLayout, WithoutPaperThePageFillsTheView) {
  TViewHost host(300, 200, 4);
  host.Style()->SetRatioValue(150);
  TBaseView* v = host.View;
  EXPECT_DOUBLE_EQ(v->GetRatio(), 1.5);
  EXPECT_EQ(v->GetPageClientBounds(), (RBounds{0, 0, 300, 200}));
  EXPECT_EQ((TPoint{v->GetPageAreaWidth(), v->GetPageAreaHeight()}), (TPoint{0, 0}));
  TPageInfo info;
  v->GetPageInfo(2, info);
  EXPECT_EQ(info.PageClientRect, (TRect{0, 0, 300, 200}));
  // The page area is 0 x 0 here, so there is no room to scroll and the command must leave the
  // offset alone.
  v->ExecuteCommand(cmScrollDown, 0);
  EXPECT_EQ(v->GetOffset(), (TPoint{0, 0}));
}

// With paper, lengths are millimetres: 20 mm is 75.6 pixels at 96 dpi, and half of that rounds to
// 38. Without paper the same 20 counts as pixels, so only the zoom applies: 20 * 0.5 = 10.
TEST(BaseViewLayout, LengthsFollowTheZoomOnScreen) {
  TViewHost host(400, 600, 1);
  host.Papers(50);
  EXPECT_EQ(host.View->MmToDot(20), 38);
  EXPECT_EQ(host.View->ToDot(20), 38);
  host.Style()->SetPaperVisible(false);
  EXPECT_EQ(host.View->ToDot(20), 10);  // pixels without paper, at the same zoom
}

TEST(BaseViewLayout, RectangleFamiliesOfADividedPaper) {
  TViewHost host(900, 1200, 3);
  host.Style()->SetMarginLeft(30);
  host.Style()->SetMarginRight(10);
  host.Papers(100, 2, 2);
  struct Case {
    int32_t page;
    bool levelReverse;
    TRect pageRect, pageClient;
  };
  // Paper at (53, 8), 794 x 1122; pages 397 x 561; margins 113, 76, 38, 76 pixels.
  const Case cases[] = {
      {0, false, {53, 8, 450, 569}, {166, 84, 412, 493}},
      {1, false, {450, 8, 847, 569}, {563, 84, 809, 493}},
      {1, true, {450, 8, 847, 569}, {488, 84, 734, 493}},
      {2, true, {53, 569, 450, 1130}, {166, 645, 412, 1054}},
  };
  for (const Case& c : cases) {
    // Level reversal swaps the left and right margins of the second column only. Page 1 then
    // starts at 450 + 38 = 488 and ends at 847 - 113 = 734, instead of 563 and 809. Page 2 stands
    // in the first column of the lower row, so it keeps its margins although the flag is on.
    host.Style()->SetPageLevelReverse(c.levelReverse);
    TPageInfo info;
    host.View->GetPageInfo(c.page, info);
    SCOPED_TRACE(c.page);
    EXPECT_EQ(info.PaperRect, (TRect{53, 8, 847, 1130}));
    EXPECT_EQ(info.PaperClientRect, info.PaperRect);
    EXPECT_EQ(info.AreaRect, (TRect{0, 0, 900, 1200}));
    EXPECT_EQ(info.PrintableRect, info.PaperRect);
    EXPECT_EQ(info.PageRect, c.pageRect);
    EXPECT_EQ(info.PageClientRect, c.pageClient);
  }
}

TEST(BaseViewLayout, PaperBandsAndVisiblePapers) {
  TViewHost host(400, 600, 3);
  host.Papers(50);
  TBaseView* v = host.View;
  TRect paper, band;
  v->GetPaperRect(1, paper);
  EXPECT_EQ(paper, (TRect{1, 577, 398, 1138}));
  v->GetPaperAreaRect(1, paper, band);
  // Paper 0 ends at 569 and paper 1 starts at 577. A band runs 8 pixels below its paper, and the
  // next band begins at 570, so neighbouring bands overlap inside the gap.
  EXPECT_EQ(band, (TRect{0, 570, 400, 1146}));
  v->GetPaperRect(0, paper);
  v->GetPaperAreaRect(0, paper, band);
  EXPECT_EQ(band, (TRect{0, 0, 400, 577}));

  int32_t firstPaper, lastPaper, firstPage, lastPage;
  // Scrolled up by 600, paper 0 ends at 569 - 600 = -31 and is gone. Paper 1 covers -23 to 538,
  // and paper 2 starts at 546, still inside the 600 pixel view. With one page to a paper, the page
  // range equals the paper range.
  v->SetOffset({0, -600});
  v->GetVisibleRange(firstPaper, lastPaper, firstPage, lastPage);
  EXPECT_EQ((std::vector<int32_t>{firstPaper, lastPaper, firstPage, lastPage}), (std::vector<int32_t>{1, 2, 1, 2}));
}

// ---------------------------------------------------------------------------------------------
// Header and footer texts

class BaseViewHeaderFooter : public TodayFixture {
protected:
  // This day differs from the clock the test sets later, so the expected 2026/12/13 shows that the
  // date code does not take the fixture's day.
  BaseViewHeaderFooter() : TodayFixture({2000, 1, 1}) {}
};

TEST_F(BaseViewHeaderFooter, TemplatesExpand) {
  TViewHost host(400, 600, 3);
  host.Papers(50, 2, 1);
  // The date code reads the clock anew.
  TFixedClock clock(TDateTime{2026, 12, 13, 9, 5, 0, 0});
  struct Case {
    std::string templ;
    int32_t page;
    bool levelReverse;
    int32_t startPage;
    std::string left, center, right;
  };
  // &b moves on to the next of the three parts, and a part without text stays empty. Pages count
  // from 0 in the call and from 1 in the text, so page 2 prints 3. Two pages share a paper here:
  // reversal swaps left and right for page 1, the second on its paper, but not for page 2, the
  // first on the next. A start number of 0 blanks the page number, an unknown code vanishes, and a
  // lone & at the end stays.
  const Case cases[] = {
      {"&b－ &p －&b", 2, false, 1, "", "－ 3 －", ""},
      {"&p / &P", 0, false, 1, "1 / 3", "", ""},
      {"L&bC&bR", 1, true, 1, "R", "C", "L"},
      {"L&bC&bR", 2, true, 1, "L", "C", "R"},
      {"odd&o even&e", 0, false, 1, "odd1 even", "", ""},
      {"&p", 0, false, 0, "", "", ""},
      {"end&", 0, false, 1, "end&", "", ""},
      {"A&&pB", 0, false, 1, "ApB", "", ""},
      {"&x&b&d", 0, false, 1, "", "2026/12/13", ""},
      {"&d &t", 0, false, 1, "2026/12/13 9:05", "", ""},
      {"&d&t", 1, false, 1, "", "", ""},  // the second page of a paper has no date or time
  };
  for (const Case& c : cases) {
    host.Style()->SetPageLevelReverse(c.levelReverse);
    host.Style()->SetStartPageNo(c.startPage);
    std::string left, center, right;
    host.View->ExpandHeaderFooter(c.templ, c.page, left, center, right);
    SCOPED_TRACE(c.templ);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(center, c.center);
    EXPECT_EQ(right, c.right);
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST(BaseViewPainting, PapersMarginsHeadersAndFooters) {
  // The view is as wide as the page area (413) and a little taller than its 1715, so all three
  // papers can be probed without scrolling.
  TViewHost host(413, 1720, 3);
  TBaseStyle* style = host.Style();
  style->GetMarginInfo()->SetBackColor(clYellow);
  style->GetHeaderInfo()->SetFontSize(24);
  style->GetFooterInfo()->SetFontSize(24);
  style->SetHeaderStr("&p");
  host.Papers(50);
  TBaseView* v = host.View;
  v->Invalidate();
  v->Update();
  TCanvas* c = v->GetCanvas();

  // Papers at (8, 8), (8, 577) and (8, 1146), 397 x 561, page margins of 38 pixels.
  struct Probe {
    int32_t x, y;
    TColor color;
  };
  // The probes sit on both sides of each edge. The margin ends at 8 + 38 = 46, so x 45 is still
  // yellow and 46 is white. The right frame line is drawn at 8 + 397 = 405, and 406 is background
  // again. Row 572 lies in the gap between 569 and 577.
  const Probe probes[] = {
      {4, 300, clAppWorkSpace}, {8, 300, clBlack},  {20, 300, clYellow},  {45, 300, clYellow},
      {46, 300, clWhite},       {200, 572, clAppWorkSpace},             {200, 577, clBlack},
      {20, 1200, clYellow},     {200, 1400, clWhite}, {405, 1400, clBlack}, {406, 1400, clAppWorkSpace},
      {200, 1710, clAppWorkSpace},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(SameColor(c->GetPixel(p.x, p.y), p.color)) << p.x << "," << p.y;

  // Dark text pixels of a header and a footer lie where their templates put them.
  const auto darkRows = [&](int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t& first, int32_t& last) {
    // Both stay -1 when the block has no dark pixel, which the checks below rely on to notice a
    // missing text.
    first = last = -1;
    for (int32_t y = y1; y < y2; ++y)
      for (int32_t x = x1; x < x2; ++x)
        if ((ColorToRGB(c->GetPixel(x, y)) & 0xFF) < 0x80) {
          if (first < 0) first = y;
          last = y;
        }
  };
  int32_t first, last;
  for (int32_t paperTop : {8, 577, 1146}) {
    // The block starts one row below the paper's top, because the black frame line there would
    // count as dark text.
    darkRows(17, 120, paperTop + 1, paperTop + 38, first, last);  // header: 5 mm in, left
    EXPECT_GE(first, paperTop + 9);
    darkRows(150, 260, paperTop + 38 + 485, paperTop + 560, first, last);  // footer: centred
    // Needed beside the next check: with no footer at all, last would be -1 and would pass that
    // one unnoticed.
    EXPECT_GT(first, 0);
    EXPECT_LT(last, paperTop + 561 - 28);
  }
  EXPECT_EQ(v->GetPageCount(), 3);
}

TEST(BaseViewPainting, EveryPageSlotOfAPartlyFilledPaperIsDrawn) {
  TViewHost host(900, 1200, 3);
  host.Papers(100, 2, 2);
  host.View->Drawn.clear();
  host.View->Invalidate();
  host.View->Update();
  // A 2 x 2 paper has four slots but the view has three pages, so drawing is also called with page
  // 3, past the last. Page drawing code must accept such a number.
  EXPECT_EQ(host.View->Drawn, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(BaseViewPainting, PaintLockKeepsTheImage) {
  TViewHost host(400, 600, 1);
  host.Papers(50);
  TPagedView* v = host.View;
  v->BeginUpdate();
  v->EndUpdate(false);
  // If the surplus end took the count to -1, the next BeginUpdate would only bring it back to 0
  // and the lock tested below would not hold.
  v->EndUpdate(true);  // more ends than begins stay at 0
  EXPECT_TRUE(v->CanRedraw());
  v->BeginUpdate();
  v->Drawn.clear();
  v->Invalidate();
  v->Update();
  EXPECT_TRUE(v->Drawn.empty());
  v->EndUpdate(true);
  // Painting asked for under the lock is not lost: after the last EndUpdate(true) a plain Update
  // draws the page, with no new Invalidate here.
  v->Update();
  EXPECT_EQ(v->Drawn, (std::vector<int32_t>{0}));
}

// ---------------------------------------------------------------------------------------------
// Printing

TEST(BaseViewPrinting, PagesGoToAPdfOfThePapersSize) {
  struct Case {
    int32_t paperSize;
    bool landscape;
    int32_t fromPage, toPage, pages;
    int32_t mediaWidth, mediaHeight;  // points
  };
  // A range of 0 to 0 prints all pages, while 2 to 2 prints just the second, since the range
  // counts from 1. Sizes are in points, 72 to the inch: 210 mm is 595. A5 is 148 x 210 mm, so on
  // its side it gives 595 x 420.
  const Case cases[] = {
      {DMPAPER_A4, false, 0, 0, 2, 595, 842},
      {DMPAPER_A5, true, 2, 2, 1, 595, 420},
  };
  for (const Case& c : cases) {
    TTempDir dir;
    TViewHost host(400, 600, 2);
    TOwned<TNkPrinter> printer(New<TNkPrinter>());
    printer->SetOutputFileName(dir.File("out.pdf"));
    {
      TAppPrinterSet set(printer.get());
      host.Style()->SetPaperSize(c.paperSize);
      host.Style()->SetOrientation(c.landscape);
      host.Papers(50);
      host.View->Drawn.clear();
      host.View->Print("テスト", c.fromPage, c.toPage, 0, 0);
    }
    EXPECT_FALSE(host.View->GetPrinting());
    EXPECT_EQ(host.View->Drawn.size(), static_cast<size_t>(c.pages));

    const std::string pdf = ReadFileBytes(dir.Path() / "out.pdf");
    // The last part keeps out the /Pages node of the PDF's page tree, which would otherwise be
    // counted as one more page.
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), c.pages);
    std::smatch box;
    const std::regex media(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
    ASSERT_TRUE(std::regex_search(pdf, box, media));
    EXPECT_EQ(static_cast<int32_t>(std::lround(std::stod(box[1]))), c.mediaWidth);
    EXPECT_EQ(static_cast<int32_t>(std::lround(std::stod(box[2]))), c.mediaHeight);
  }
}

// Copies asked of a PDF file, which makes none itself, are printed as copies: each copy whole
// (collated) or each page repeated.
TEST(BaseViewPrinting, CopiesAskedOfAPdfFileArePrinted) {
  struct TCopyingPrinter : TNkPrinter {
    void Ask(int32_t Copies, bool Collate) {
      Printer()->setCopyCount(Copies);
      Printer()->setCollateCopies(Collate);
    }
  };
  struct Case {
    int32_t copies;
    bool collate;
    std::vector<int32_t> drawn;
  };
  // Collated copies repeat the whole run 0, 1. Uncollated ones repeat each page before the next,
  // so three copies of two pages draw 0, 0, 0, 1, 1, 1. Each repeat must also become a page of its
  // own in the PDF, which the count below checks.
  const Case cases[] = {
      {1, true, {0, 1}},
      {2, true, {0, 1, 0, 1}},
      {3, false, {0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    TTempDir dir;
    TViewHost host(400, 600, 2);
    TOwned<TCopyingPrinter> printer(New<TCopyingPrinter>());
    printer->SetOutputFileName(dir.File("out.pdf"));
    printer->Ask(c.copies, c.collate);
    {
      TAppPrinterSet set(printer.get());
      host.Papers(50);
      host.View->Drawn.clear();
      host.View->Print("テスト", 0, 0, 0, 0);
    }
    EXPECT_EQ(host.View->Drawn, c.drawn);
    const std::string pdf = ReadFileBytes(dir.Path() / "out.pdf");
    const std::regex page(R"(/Type\s*/Page[^s])");
    EXPECT_EQ(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()),
              static_cast<std::ptrdiff_t>(c.drawn.size()));
  }
}

namespace {

// A printer that makes the copies asked of it itself, as a print queue does: its engine answers as
// a PDF printer's would, but says that it makes copies, and it paints nothing and writes no file.
class TSelfCopyingEngine : public QPrintEngine, public QPaintEngine {
public:
  // Settings and measurements are answered by a second printer set to PDF, so the view lays its
  // pages out as for a PDF file while the drawing calls below do nothing.
  TSelfCopyingEngine() : QPaintEngine(AllFeatures) { FReference.setOutputFormat(QPrinter::PdfFormat); }
  void setProperty(PrintEnginePropertyKey Key, const QVariant& Value) override {
    FReference.printEngine()->setProperty(Key, Value);
  }
  QVariant property(PrintEnginePropertyKey Key) const override {
    // This is the answer that matters to the test: it tells the printing code that the device
    // repeats the document, so the program must draw it only once.
    if (Key == PPK_SupportsMultipleCopies) return true;
    if (Key == PPK_OutputFileName) return QString();
    return FReference.printEngine()->property(Key);
  }
  bool newPage() override { return true; }
  bool abort() override { return false; }
  int metric(QPaintDevice::PaintDeviceMetric Metric) const override { return FReference.printEngine()->metric(Metric); }
  QPrinter::PrinterState printerState() const override { return FActive ? QPrinter::Active : QPrinter::Idle; }
  // Assigns and returns true at once. The flag set here and cleared in end is what printerState
  // reports, so the printer counts as active exactly between the two calls.
  bool begin(QPaintDevice*) override { return FActive = true; }
  bool end() override {
    FActive = false;
    return true;
  }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  Type type() const override { return User; }

  // Puts the engine in the place of Printer's own (which goes).
  void Into(QPrinter* Printer) {
    // QPrinter::setEngines is protected. Naming it through a derived class gives a pointer to a
    // QPrinter member, which can then be called on a printer that is not a TEngines.
    struct TEngines : QPrinter {
      static void Set(QPrinter* P, QPrintEngine* Print, QPaintEngine* Paint) {
        (P->*&TEngines::setEngines)(Print, Paint);
      }
    };
    TEngines::Set(Printer, this, this);
  }

private:
  QPrinter FReference{QPrinter::HighResolution};
  bool FActive = false;
};

struct TCopiesAsked : TNkPrinter {
  void Ask(int32_t Copies) { Printer()->setCopyCount(Copies); }
  QPrinter* Device() { return Printer(); }
};

}  // namespace

// The document is drawn once where the copies are not the program's to make: for a printer that
// makes them itself, and for the print preview's recording, which shows the document once.
TEST(BaseViewPrinting, CopiesThatTheProgramDoesNotMakeAreNotDrawn) {
  TTempDir dir;
  {
    SCOPED_TRACE("a printer that makes its copies itself");
    // Lives on the stack and is declared before the printer, because QPrinter does not take
    // ownership of engines set this way. The engine must outlive the printer that points to it.
    TSelfCopyingEngine engine;
    TViewHost host(400, 600, 2);
    TOwned<TCopiesAsked> printer(New<TCopiesAsked>());
    printer->SetOutputFileName(dir.File("made.pdf"));
    engine.Into(printer->Device());
    // Has to follow Into, since changing the engines resets a QPrinter's properties. The count
    // goes through setProperty into FReference and is read back from there by the check below.
    printer->Ask(3);
    ASSERT_EQ(printer->Device()->copyCount(), 3);
    {
      TAppPrinterSet set(printer.get());
      host.Papers(50);
      host.View->Printed.clear();
      host.View->Print("テスト", 0, 0, 0, 0);
    }
    EXPECT_EQ(host.View->Printed, (std::vector<int32_t>{0, 1}));
    // Ends the printer while its engine is still alive.
    printer.reset();
  }
  {
    SCOPED_TRACE("the preview");
    TViewHost host(400, 600, 2);
    TOwned<TCopiesAsked> printer(New<TCopiesAsked>());
    printer->SetOutputFileName(dir.File("previewed.pdf"));
    printer->Ask(3);
    TAppPrinterSet set(printer.get());
    host.Papers(50);
    std::vector<int32_t> recorded;
    // Set up before Preview is called, because the modal window holds the program inside that call
    // until this handler closes it.
    WhenModalShown([&](QWidget* Window) {
      // Copied while the window is open, so it holds only the pages recorded for the preview: each
      // once, although three copies were asked for.
      recorded = host.View->Printed;
      Window->close();
    });
    host.View->Printed.clear();
    printer->Preview("テスト", [&](int32_t, int32_t) { host.View->Print("テスト", 0, 0, 0, 0); });
    EXPECT_EQ(recorded, (std::vector<int32_t>{0, 1}));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "previewed.pdf"));
  }
}

// A PDF file that cannot be written (its disk full) is said, naming the file, and the view is back
// on the screen; the place keeps what it was, and a file that was there before a failed print
// keeps its old content.
TEST(BaseViewPrinting, AFileThatCannotBeWrittenIsSaid) {
  TViewHost host(400, 600, 2);
  host.Papers(50);
  TTempDir dir;
  TOwned<TNkPrinter> printer(New<TNkPrinter>());
  printer->SetOutputFileName(dir.File("full.pdf"));
  TAppPrinterSet set(printer.get());
  {
    // The failure is limited to this block, so the second half of the test fails only through its
    // own cut spool.
    TSavesCannotWrite full;
    try {
      host.View->Print("テスト", 0, 0, 0, 0);
      ADD_FAILURE() << "printed";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "ファイル \"" + dir.File("full.pdf") + "\" に書き込めません");
    }
  }
  EXPECT_FALSE(host.View->GetPrinting());
  EXPECT_FALSE(printer->Printing());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "full.pdf"));

  // A painter that cannot finish its document: the old file stays whole.
  const std::string file = dir.File("kept.pdf");
  WriteFileBytes(dir.Path() / "kept.pdf", "old");
  struct TUnfinished : TNkPrinter {
    void EndDoc() override {
      // The spool cut short, as a full temporary disk leaves it.
      QFile spool(Printer()->outputFileName());
      TNkPrinter::NewPage();
      // Ending the painter makes Qt finish the PDF, so the spool has its content before it is cut
      // to half. The base EndDoc then meets a damaged spool and must throw rather than put it in
      // the place of kept.pdf.
      if (Canvas()->Painter()) Canvas()->Painter()->end();
      spool.resize(spool.size() / 2);
      TNkPrinter::EndDoc();
    }
  };
  TOwned<TUnfinished> cut(New<TUnfinished>());
  cut->SetOutputFileName(file);
  // Stands over the earlier set, which is still in scope, so the next print goes to the cut
  // printer. The two are undone in reverse order at the end of the test.
  TAppPrinterSet cutSet(cut.get());
  EXPECT_THROW(host.View->Print("テスト", 0, 0, 0, 0), Exception);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "kept.pdf"), "old");
}

TEST(BaseViewPrinting, WithoutPrinterNothingIsPrinted) {
  TViewHost host(400, 600, 2);
  // With a null printer Print must return quietly: it throws nothing and draws no page.
  TAppPrinterSet none(nullptr);
  host.Papers(50);
  host.View->Drawn.clear();
  host.View->Print("", 0, 0, 0, 0);
  EXPECT_TRUE(host.View->Drawn.empty());
}

// ---------------------------------------------------------------------------------------------
// Scrolling, hit test, zoom and commands

TEST(BaseViewScrolling, OffsetClampsAndReportsRealChangesOnly) {
  TViewHost host(400, 600, 3);
  host.Papers(50);
  TBaseView* v = host.View;
  int32_t changing = 0, changed = 0;
  v->OnOffsetChanging = [&](TObject*) { ++changing; };
  v->OnOffsetChange = [&](TObject*) { ++changed; };
  v->SetOffset({0, -5000});
  // The area is 1715 high and the limit is 19 less, so -5000 is held at -1696.
  EXPECT_EQ(v->GetOffset(), (TPoint{0, -1696}));
  // Clamped, this is the offset the view already has, so neither event may fire a second time.
  v->SetOffset({0, -5000});
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  v->SetOffset({3000, 3000});
  EXPECT_EQ(v->GetOffset(), (TPoint{0, 0}));
}

TEST(BaseViewScrolling, TheNineCommands) {
  struct Case {
    std::vector<int32_t> commands;
    bool reversed;
    TPoint offset;
    int32_t ratio;
  };
  // One scroll step is 19 pixels. Offsets run negative towards the end, and positive under the
  // reversed style. Scrolling to the bottom gives -1146, the top of the third paper (8 + 2 * 569),
  // which brings that paper to the top edge of the view instead of stopping where the area's end
  // comes into sight. Fitting stores ratio 0.
  const Case cases[] = {
      {{cmScrollDown}, false, {0, -19}, 50},
      {{cmScrollDown, cmScrollDown, cmScrollUp}, false, {0, -19}, 50},
      {{cmScrollRight}, false, {-19, 0}, 50},
      {{cmScrollRight, cmScrollLeft}, false, {0, 0}, 50},
      {{cmScrollBottom}, false, {0, -1146}, 50},
      {{cmScrollBottom, cmScrollTop}, false, {0, 0}, 50},
      {{cmScrollDown}, true, {0, 19}, 50},
      {{cmScrollRight}, true, {19, 0}, 50},
      {{cmZoomFit}, false, {0, 0}, 0},
      {{cmZoomIn}, false, {0, 0}, 60},
      {{cmZoomOut, cmZoomOut}, false, {0, 0}, 30},
  };
  for (const Case& c : cases) {
    TViewHost host(400, 600, 3, 0,
                   c.reversed ? TDataItemClass::Of<TReversedStyle>() : TDataItemClass::Of<TBaseStyle>());
    host.Papers(50);
    for (int32_t n : c.commands) EXPECT_TRUE(host.View->ExecuteCommand(n, 0));
    SCOPED_TRACE(testing::PrintToString(c.commands) + (c.reversed ? " reversed" : ""));
    EXPECT_EQ(host.View->GetOffset(), c.offset);
    EXPECT_EQ(host.Style()->GetRatioValue(), c.ratio);
  }
  TViewHost host(400, 600, 3);
  // A number that is none of the view's commands is answered with false, so a caller can tell that
  // it was not handled.
  EXPECT_FALSE(host.View->ExecuteCommand(10, 0));
}

TEST(BaseViewScrolling, OneAxisScrollMovesThePictureAndRedrawsTheStrip) {
  TViewHost host(400, 600, 3);
  host.Papers(100);
  TBaseView* v = host.View;
  // Starts scrolled to the right by 120, because the offset cannot rise above 0 and the scroll by
  // +30 below needs room.
  v->SetOffset({-120, 0});
  v->Invalidate();
  v->Update();
  // This mark exists only in the canvas and no page draws it. Found 30 pixels further on after the
  // scroll, it proves that the picture was moved and not painted again.
  v->GetCanvas()->SetPixel(100, 300, clRed);
  std::vector<TRect> clips;
  v->OnPaint = [&](TObject*, TCanvas*, int32_t, const TRect&, const TRect& Clip) { clips.push_back(Clip); };
  v->ScrollBy(30, 0);
  EXPECT_TRUE(SameColor(v->GetCanvas()->GetPixel(130, 300), clRed));
  // One paint only, of the strip uncovered at the left. It is 31 wide, one more than the distance
  // scrolled.
  EXPECT_EQ(clips, (std::vector<TRect>{{0, 0, 31, 600}}));
}

TEST(BaseViewHitTest, PartsUnderAPoint) {
  struct Case {
    int32_t level, vertical;
    TPoint point;
    std::set<int32_t> parts;
  };
  // The parts add up from the outside in: a point inside a page also reports the paper and the
  // printable part. The fourth slot is drawn like the others, but with three pages it has no page
  // behind it, so it reports no page client.
  const Case cases[] = {
      {1, 1, {200, 572}, {hpNoPaper}},                           // the gap between papers
      {1, 1, {0, 20}, {hpNoPaper}},                              // left of the paper
      {1, 1, {5, 20}, {hpPaper, hpPrintable}},                   // the page margin
      {1, 1, {200, 200}, {hpPaper, hpPrintable, hpPageClient}},  // inside the page
      {2, 2, {100, 400}, {hpPaper, hpPrintable, hpPageClient}},  // the third page of a 2 x 2 paper
      {2, 2, {300, 400}, {hpPaper, hpPrintable}},                // the empty fourth slot
  };
  for (const Case& c : cases) {
    TViewHost host(400, 600, 3);
    host.Papers(50, c.level, c.vertical);
    host.View->HitTest(c.point);
    EXPECT_EQ(host.View->GetHitParts(), c.parts) << c.point.X << "," << c.point.Y;
  }
}

TEST(BaseViewZoom, StepsOfTenWithinTheLimits) {
  struct Case {
    int32_t ratio;
    bool in;
    int32_t result;
  };
  // A step that would pass a limit is dropped, not shortened: 795 + 10 goes beyond 800, so 795
  // stays. Likewise 20 does not go down to 10, while 25 may still become 15.
  const Case cases[] = {
      {100, true, 110}, {790, true, 800}, {795, true, 795}, {800, true, 800},
      {100, false, 90}, {25, false, 15},  {20, false, 20},
  };
  for (const Case& c : cases) {
    TViewHost host(300, 300, 1);
    host.Papers(c.ratio);
    if (c.in) host.View->ZoomIn();
    else host.View->ZoomOut();
    EXPECT_EQ(host.Style()->GetRatioValue(), c.result) << c.ratio << (c.in ? " in" : " out");
  }
  TViewHost fitted(400, 600, 1);
  fitted.Papers(0);
  // The stored ratio is 0, so the step has to start from the ratio in effect, 384 / 794 or 48 per
  // cent, and then stores a fixed 58.
  fitted.View->ZoomIn();  // from the fitted 48 per cent
  EXPECT_EQ(fitted.Style()->GetRatioValue(), 58);
}

TEST(BaseViewCommands, KeysAndCommandState) {
  TViewHost host(300, 300, 1);
  TBaseView* v = host.View;
  EXPECT_EQ(v->KeyToCommandNo(VK_PRIOR, {ssCtrl}), cmZoomIn);
  EXPECT_EQ(v->KeyToCommandNo(VK_NEXT, {ssCtrl}), cmZoomOut);
  EXPECT_EQ(v->KeyToCommandNo(VK_PRIOR, {}), 0);
  EXPECT_EQ(v->KeyToCommandNo(VK_DOWN, {}), 0);
  TOwned<TAction> action(New<TAction>());
  // Ratio 0 means the view is fitted already, so the fit command is disabled until a fixed ratio
  // is set.
  host.Papers(0);
  v->UpdateCommand(cmZoomFit, action.get());
  EXPECT_FALSE(action->GetEnabled());
  host.Style()->SetRatioValue(100);
  v->UpdateCommand(cmZoomFit, action.get());
  EXPECT_TRUE(action->GetEnabled());
}

TEST(BaseViewCommands, TheViewsHintShowsInTheViewsHintWindow) {
  TViewHost host(300, 300, 1);
  host.View->SetHint("予定表");
  QWidget* w = host.Host->Handle();
  QHelpEvent e(QEvent::ToolTip, QPoint(50, 50), w->mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(w, &e);
  auto* hint = dynamic_cast<TBaseHintWindow*>(CurrentHintWindow());
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(OtherHintInfo.Text, "予定表");
  EXPECT_TRUE(hint->Handle()->isVisible());
  // The hint window and OtherHintInfo are shared by the whole program, so they are cleared here to
  // keep them out of later tests.
  HideHintWindow(true);
  ResetOtherHintInfo();
}

// ---------------------------------------------------------------------------------------------
// Automatic scrolling

TEST(BaseViewAutoScroll, CommandAndIntervalByTheCursor) {
  TViewHost host(300, 300, 1);
  struct Case {
    TPoint cursor;
    int32_t command, interval;
  };
  const TRect client{100, 100, 300, 400};
  // The interval is 150 less the distance outside the rectangle, but at least 15. At y 534 the
  // distance is 134, which gives 16, and at 535 or further it stays 15. The bottom edge itself,
  // 400, already scrolls, at distance 0. A cursor outside both at the top and at the left scrolls
  // up.
  const Case cases[] = {
      {{200, 50}, cmScrollUp, 100},      {{50, 200}, cmScrollLeft, 100}, {{200, 600}, cmScrollDown, 15},
      {{350, 200}, cmScrollRight, 100},  {{200, 200}, 0, 150},          {{50, 50}, cmScrollUp, 100},
      {{200, 400}, cmScrollDown, 150},   {{200, 535}, cmScrollDown, 15}, {{200, 534}, cmScrollDown, 16},
  };
  for (const Case& c : cases) {
    int32_t command, interval;
    host.View->CalcAutoScroll(client, c.cursor, command, interval);
    EXPECT_EQ(command, c.command) << c.cursor.X << "," << c.cursor.Y;
    EXPECT_EQ(interval, c.interval) << c.cursor.X << "," << c.cursor.Y;
  }
}

// A release handled before its press (an event loop ran while the press was handled) leaves no
// button held: a move past the drag threshold without the button drags nothing.
TEST(BaseViewAutoScroll, AMoveWithoutTheButtonStartsNoDrag) {
  TViewHost host(400, 700, 3, 600);
  host.Papers(50);
  TBaseView* v = host.View;
  v->MouseUp(mbLeft, {}, 200, 300);
  v->MouseDown(mbLeft, {ssLeft}, 200, 300);
  // The empty shift state says that no button is down. The 40 pixels would be enough to start a
  // drag, so only the missing button can prevent it.
  v->MouseMove({}, 200, 340);
  EXPECT_FALSE(v->Dragging());
  EXPECT_FALSE(v->GetLeftDown());
}

TEST(BaseViewAutoScroll, ADragHeldBelowTheViewScrollsTowardsTheEnd) {
  TViewHost host(400, 700, 3, 600);
  host.Papers(50);
  TBaseView* v = host.View;
  QWidget* w = host.Host->Handle();
  const auto send = [&](QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
    // Moves the real cursor along with the event, so both name the same place while scrolling runs
    // without further mouse events.
    SetCursorPos({w->mapToGlobal(P).x(), w->mapToGlobal(P).y()});
    QMouseEvent e(Type, QPointF(P), QPointF(w->mapToGlobal(P)), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(QEvent::MouseButtonPress, {200, 300}, Qt::LeftButton);
  EXPECT_TRUE(v->GetLeftDown());
  send(QEvent::MouseMove, {200, 340}, Qt::LeftButton);  // past the drag threshold
  EXPECT_TRUE(v->Dragging());
  EXPECT_FALSE(v->AutoScrollEnabled());
  send(QEvent::MouseMove, {200, 650}, Qt::LeftButton);  // below the view
  EXPECT_TRUE(v->AutoScrollEnabled());
  // No event is sent while this waits, so the offset can change only through the view's own
  // repeated scrolling.
  EXPECT_TRUE(WaitFor([&] { return v->GetOffset().Y < 0; }));
  // The view is 600 high inside a taller host, and the cursor at y 650 is 50 below it.
  EXPECT_EQ(v->AutoScrollInterval(), 150 - 50);
  send(QEvent::MouseButtonRelease, {200, 650}, Qt::NoButton);
  EXPECT_FALSE(v->Dragging());
  EXPECT_FALSE(v->AutoScrollEnabled());
  EXPECT_FALSE(v->GetLeftDown());
}
