/*
 * Lays out the papers and pages of a style, paints them on the screen or the printer, and turns
 * mouse, timer and command input into scrolling and zooming. CalcPageLayout sets the zoom and the
 * sizes, CalcPages derives the counts and scroll limits from them, and CalcVisiblePages picks the
 * range that DrawPapers walks; Resize runs the three in that order. Painting and hit testing get
 * their rectangles from the same chain, from paper to page to page client. FPrinting switches
 * lengths to printer dots while FDrawCanvas names the canvas drawn on, so the two change together
 * and are put back after use. Papers and pages count from 0 inside, but from 1 in Print and
 * OnPaint.
 */
#include "foundation/view/BaseViews.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Dates.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/HintWindows.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/calendar/Times.h"

namespace {

// An offset along one axis kept between the start (0) and the end (-Limit, or +Limit when the
// papers are tiled the other way).
int32_t ClampOffset(int32_t Value, int32_t Limit, bool Reverse) {
  // A limit of 0 or less means there is nothing to scroll; returning here also keeps std::clamp
  // from getting a low bound above its high one. With a limit of 300, -500 becomes -300 and 40
  // becomes 0; in reverse, 500 becomes 300.
  if (Limit <= 0) return 0;
  return Reverse ? std::clamp(Value, 0, Limit) : std::clamp(Value, -Limit, 0);
}

// The part Index of Count parts of Size between Low and High, counted from High when Reverse; the
// last part takes what the rounding left.
void SplitPaperSpan(int32_t Low, int32_t High, int32_t Size, int32_t Index, int32_t Count, bool Reverse,
                    int32_t& First, int32_t& Last) {
  // A span of 0 to 100 in 3 parts of 33 gives 0-33, 33-66 and 66-100. In reverse it gives 67-100,
  // 34-67 and 0-34, so the wider part is still the last one counted.
  const bool lastPart = Index == Count - 1;
  if (!Reverse) {
    First = Low + Index * Size;
    Last = lastPart ? High : First + Size;
  } else {
    Last = High - Index * Size;
    First = lastPart ? Low : Last - Size;
  }
}

// B is relative to the corner of Origin, whose own size plays no part.
TRect MovedBounds(const TRect& Origin, const RBounds& B) {
  return Bounds(Origin.Left + B.Left, Origin.Top + B.Top, B.Width, B.Height);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

TBaseView::TBaseView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style) : TGraphicControl(AOwner) {
  FWidth = 200;
  FHeight = 200;
  FShowHint = true;
  // Drawing goes through FDrawCanvas, which starts as the view's own canvas and is replaced for
  // printing and the scaled preview.
  FDrawCanvas = GetCanvas();
  FTimer.reset(New<TTimer>());
  // The timer stays off until DoDragOver sees a drag leave the view.
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject*) { AutoScrollTimer(); };
  // A style handed in stays the caller's: no events are hooked to it here, and the destructor will
  // not free it.
  if (Style) {
    FStyle = Style;
    return;
  }
  // Without a style the view makes its own, with no owner, and listens to its changes; FOwnStyle
  // records that the destructor must free it and that SetStyle copies into it.
  FStyle = static_cast<TBaseStyle*>(StyleClass.Create(nullptr));
  FStyle->Events().OnChanging = [this](TDataItem* Sender, int32_t ValueNo) { StyleChanging(Sender, ValueNo); };
  FStyle->Events().OnChange = [this](TDataItem* Sender, int32_t ValueNo) { StyleChange(Sender, ValueNo); };
  FOwnStyle = true;
}

TBaseView::TBaseView(TControl* AOwner) : TBaseView(AOwner, TDataItemClass::Of<TBaseStyle>(), nullptr) {}

TBaseView::~TBaseView() {
  // The lock makes a Resize that arrives during teardown return at once.
  FResizeLockCount = 1;
  // The timer goes before the style, because its tick runs scroll commands that read FStyle.
  FTimer.reset();
  if (FOwnStyle && FStyle) {
    // The handlers are cut before Free, so that an event raised while the style goes away cannot
    // reach a view that is being destroyed.
    FStyle->Events().OnChanging = nullptr;
    FStyle->Events().OnChange = nullptr;
    FStyle->Free();
  }
  FStyle = nullptr;
}

void TBaseView::GetVisibleRange(int32_t& FirstPaper, int32_t& LastPaper, int32_t& FirstPage, int32_t& LastPage) const {
  FirstPaper = FFirstPaper;
  LastPaper = FLastPaper;
  FirstPage = FFirstPage;
  LastPage = FLastPage;
}

bool TBaseView::PaperMode() const { return FStyle && FStyle->GetPaperVisible(); }

// At least 1, since callers divide by it and take remainders of it.
int32_t TBaseView::PagesPerPaper() const { return FStyle ? std::max(1, FStyle->GetPaperDivideCount()) : 1; }

// ---------------------------------------------------------------------------------------------
// Lengths

int32_t TBaseView::MmToDot(double Mm) const { return MmToDotOn(Mm, FPrinting || FPrinterLayout); }

// Printer lengths ignore the zoom, screen lengths include it. At 96 dots an inch and a zoom of
// 0.5, 20 mm is 96 * 20 / 25.4 * 0.5 = 37.8, so 38 pixels; on a printer of 600 dots it is 472 at
// any zoom.
int32_t TBaseView::MmToDotOn(double Mm, bool Printer) const {
  if (Printer) return RoundEven(PrinterDpi * Mm / 25.4);
  return RoundEven(ScreenDpi * Mm / 25.4 * FRatio);
}

// The unit depends on the mode: with papers Value is in millimetres, without them it is in pixels
// at 100 % and only the zoom applies.
int32_t TBaseView::ToDot(double Value) const { return PaperMode() ? MmToDot(Value) : RoundEven(Value * FRatio); }

void TBaseView::CalcMargins(const RBounds& Bounds, RBounds& Result, double Left, double Top, double Right,
                            double Bottom) const {
  CalcMarginsOn(Bounds, Result, Left, Top, Right, Bottom, FPrinting || FPrinterLayout);
}

void TBaseView::CalcMarginsOn(const RBounds& Bounds, RBounds& Result, double Left, double Top, double Right,
                              double Bottom, bool Printer) const {
  // Left and Top of the result are the margins alone; those of Bounds are not added, so the result
  // is relative to its corner. A width of 1000 with margins of 100 and 50 dots gives Left 100 and
  // Width 850. Margins wider than the area give a negative size.
  Result.Left = MmToDotOn(Left, Printer);
  Result.Top = MmToDotOn(Top, Printer);
  Result.Width = Bounds.Width - Result.Left - MmToDotOn(Right, Printer);
  Result.Height = Bounds.Height - Result.Top - MmToDotOn(Bottom, Printer);
}

// Takes the same steps as CalcPageLayout but with printer lengths forced and into local variables,
// so it can be asked at any time without disturbing the current layout. It needs PaperDots to be
// filled.
TPoint TBaseView::PrinterPageClientSize() const {
  RBounds paperClient, page, pageClient;
  CalcMarginsOn({0, 0, PaperDots.X, PaperDots.Y}, paperClient, FStyle->GetPaperMarginLeft(), FStyle->GetPaperMarginTop(),
                FStyle->GetPaperMarginRight(), FStyle->GetPaperMarginBottom(), true);
  DividePaperRect(paperClient, page);
  CalcMarginsOn({0, 0, page.Width, page.Height}, pageClient, FStyle->GetMarginLeft(), FStyle->GetMarginTop(),
                FStyle->GetMarginRight(), FStyle->GetMarginBottom(), true);
  return {pageClient.Width, pageClient.Height};
}

// Gives the size of one page, not its place. What the rounding leaves over is handed to the last
// page of a row or column by SplitPaperSpan.
void TBaseView::DividePaperRect(const RBounds& Bounds, RBounds& Result) const {
  Result = Bounds;
  Result.Width = RoundEven(static_cast<double>(Bounds.Width) / std::max(1, FStyle->GetPaperLevelDivide()));
  Result.Height = RoundEven(static_cast<double>(Bounds.Height) / std::max(1, FStyle->GetPaperVerticalDivide()));
}

// ---------------------------------------------------------------------------------------------
// Layout

void TBaseView::CalcPageLayout(const TRect& ClientRect) {
  // CalcPageCount fills the area again in paper mode only. Without papers it stays 0, the offset
  // limits then come out negative, and ClampOffset holds the view at 0.
  FPageAreaWidth = 0;
  FPageAreaHeight = 0;
  const double oldRatio = FRatio;
  const int32_t cw = ClientRect.Width();
  const int32_t ch = ClientRect.Height();
  // Works inwards from the paper to its client area, one page and the page's client area. The
  // paper size and, on the screen, FRatio must be set before the call, because the margins are
  // scaled by them.
  const auto paperBounds = [this]() {
    CalcMargins({0, 0, FPaperWidth, FPaperHeight}, FPaperClientBounds, FStyle->GetPaperMarginLeft(),
                FStyle->GetPaperMarginTop(), FStyle->GetPaperMarginRight(), FStyle->GetPaperMarginBottom());
    RBounds page;
    DividePaperRect(FPaperClientBounds, page);
    FPageWidth = page.Width;
    FPageHeight = page.Height;
    CalcMargins({0, 0, FPageWidth, FPageHeight}, FPageClientBounds, FStyle->GetMarginLeft(), FStyle->GetMarginTop(),
                FStyle->GetMarginRight(), FStyle->GetMarginBottom());
  };

  if (FPrinting || FPrinterLayout) {
    FPaperWidth = PaperDots.X;
    FPaperHeight = PaperDots.Y;
    paperBounds();
    // The printer's origin is the corner of its printable area, not of the paper, so page contents
    // move back by that offset: a margin of 472 dots with an offset of 100 starts at 372. A mere
    // printer layout keeps paper coordinates.
    if (FPrinting) {
      FPageClientBounds.Left -= PrintableOffset.X;
      FPageClientBounds.Top -= PrintableOffset.Y;
    }
    // Leaving 1 here makes the next screen layout at another zoom count as a change, so the canvas
    // font is scaled again after printing.
    FRatio = 1.0;
    return;
  }

  // Without papers the whole client area is one page without margins. Only a ratio of 1 or more is
  // taken as a percentage; 0 and the fitting values below it mean 100 %.
  if (!FStyle->GetPaperVisible()) {
    const int32_t r = FStyle->GetRatioValue();
    FRatio = r >= 1 ? r / 100.0 : 1.0;
    FPaperWidth = cw;
    FPaperHeight = ch;
    FPaperLeft = 0;
    FPaperTop = 0;
    FPaperClientBounds = FPageClientBounds = {0, 0, cw, ch};
    FPageWidth = cw;
    FPageHeight = ch;
  } else {
    // With no paper metrics yet the sizes stay as they are, which also avoids dividing by zero
    // below.
    if (PaperPixels.X < 1 || PaperPixels.Y < 1) return;
    const int32_t r = FStyle->GetRatioValue();
    const double paperShape = static_cast<double>(PaperPixels.X) / PaperPixels.Y;
    // A positive value is a percentage, -1 fits the width, -2 the height, and 0 the whole paper by
    // whichever side is tighter. For a paper of 800 x 1000 in a window of 616 x 816, the shape 0.8
    // is not below 600 / 800 = 0.75, so the width decides: 600 x 750 at a zoom of 0.75.
    if (r > 0 || r < -2) {
      FPaperWidth = RoundEven(PaperPixels.X * r / 100.0);
      FPaperHeight = RoundEven(PaperPixels.Y * r / 100.0);
      FRatio = r / 100.0;
    } else if (r == -1 || (r == 0 && paperShape >= static_cast<double>(cw - 16) / (ch - 16))) {
      // A window smaller than the gaps still shows a paper of one pixel, so the zoom stays above 0.
      FPaperWidth = std::max(1, cw - 16);
      FPaperHeight = RoundEven(static_cast<double>(FPaperWidth) * PaperPixels.Y / PaperPixels.X);
      FRatio = static_cast<double>(FPaperWidth) / PaperPixels.X;
    } else {
      FPaperHeight = std::max(1, ch - 16);
      FPaperWidth = RoundEven(static_cast<double>(FPaperHeight) * PaperPixels.X / PaperPixels.Y);
      FRatio = static_cast<double>(FPaperWidth) / PaperPixels.X;
    }
    // The printable area comes in printer dots, so it is brought to screen pixels first and then
    // zoomed. DrawPapers hatches what lies outside it.
    FPrintableBounds = {RoundEven(PrintableOffset.X * ScreenPerPrinter * FRatio),
                        RoundEven(PrintableOffset.Y * ScreenPerPrinter * FRatio),
                        RoundEven(PrintableExtent.X * ScreenPerPrinter * FRatio),
                        RoundEven(PrintableExtent.Y * ScreenPerPrinter * FRatio)};
    paperBounds();

    // Places the first paper; GetPaperRect steps the others from it. A column of papers is centred
    // across the window while it fits, so a paper of 600 in a window of 1000 starts at 200; a
    // wider one starts at the gap, or ends at it when tiled in reverse.
    const bool vertical = FStyle->GetPaperTileVertical();
    if (vertical && FPaperWidth <= cw) FPaperLeft = (cw - FPaperWidth) / 2;
    else FPaperLeft = FStyle->GetPaperTileHReverse() ? cw - FPaperWidth - PaperGap : PaperGap;
    // A row of papers is centred vertically in the same way, while a column starts at the top gap,
    // or at the bottom one in reverse.
    if (vertical || FPaperHeight > ch) FPaperTop = FStyle->GetPaperTileVReverse() ? ch - FPaperHeight - PaperGap : PaperGap;
    else FPaperTop = (ch - FPaperHeight) / 2;
  }

  // The font is scaled from the unzoomed Font, so repeated zooming does not add up rounding
  // errors. The cap at -1 keeps a small zoom from rounding the height to 0: -12 at a zoom of 0.02
  // would give 0.
  if (FRatio != oldRatio && FDrawCanvas) {
    FDrawCanvas->Font.Assign(Font);
    FDrawCanvas->Font.SetHeight(std::min(-1, RoundEven(Font.GetHeight() * FRatio)), Font.GetExactHeight() * FRatio);
  }
}

void TBaseView::CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX,
                              TPoint& AreaSize, TPoint& OffsetLimit) {
  // A count of 0 stands for one full paper. Otherwise papers are rounded up: 5 pages with 2 to a
  // paper give (5 + 1) / 2 = 3 papers.
  const int32_t perPaper = PagesPerPaper();
  if (PageCount == 0) PageCount = perPaper;
  PaperCount = std::max(1, (PageCount + perPaper - 1) / perPaper);
  // The area holds a gap before the first paper, between papers and after the last. Across the
  // tiling there is one gap on each side.
  if (PaperMode()) {
    if (FStyle->GetPaperTileVertical())
      AreaSize = {FPaperWidth + 2 * PaperGap, (FPaperHeight + PaperGap) * PaperCount + PaperGap};
    else
      AreaSize = {(FPaperWidth + PaperGap) * PaperCount + PaperGap, FPaperHeight + 2 * PaperGap};
  }
  // MmToDot multiplies by the zoom on the screen, so dividing by it here makes the step 5 mm of
  // screen at any zoom: at a zoom of 2, 2.5 mm is asked for and doubled again.
  StepY = StepX = MmToDot(10 / (2 * FRatio));
  // The limit stops one step short of the area's size, so scrolling to the end still leaves a
  // strip of it in view.
  OffsetLimit = {AreaSize.X - StepX, AreaSize.Y - StepY};
}

void TBaseView::CalcPages() {
  // Clearing the count makes CalcPageCount work it out afresh instead of keeping the last result.
  FPageCount = 0;
  TPoint area{FPageAreaWidth, FPageAreaHeight};
  TPoint limit{FOffsetLimitX, FOffsetLimitY};
  CalcPageCount(FPaperCount, FPageCount, FScrollStepY, FScrollStepX, area, limit);
  FPageAreaWidth = area.X;
  FPageAreaHeight = area.Y;
  FOffsetLimitX = limit.X;
  FOffsetLimitY = limit.Y;
  // Fires after each calculation, even when the counts are the same as before.
  if (OnPagesChange) OnPagesChange(this);
}

void TBaseView::CalcVisiblePages() {
  // The range being printed was chosen by Print or DrawCopies and must not be replaced by what the
  // scroll position shows.
  if (FPrinting) return;
  if (!PaperMode()) {
    FFirstPaper = FLastPaper = FFirstPage = FLastPage = 0;
    return;
  }
  const bool vertical = FStyle->GetPaperTileVertical();
  // One paper with its gap is the distance between the starts of two neighbours.
  const int32_t extent = (vertical ? FPaperHeight : FPaperWidth) + PaperGap;
  const int32_t client = vertical ? FHeight : FWidth;
  // The offset is 0 or negative, but 0 or positive when papers are tiled the other way; only the
  // distance scrolled counts here.
  const int32_t offset = std::abs(vertical ? FOffset.Y : FOffset.X);
  const int32_t perPaper = PagesPerPaper();
  // Scrolled past the last paper, the last paper still paints the band that reaches the bottom.
  FFirstPaper = std::min(offset / extent, std::max(0, FPaperCount - 1));
  // The extra paper covers one that is cut at the far edge. With an extent of 500, a window of
  // 1200 and an offset of 700, papers 1 to 4 are taken although 3 is the last in view; the clip
  // takes care of the surplus.
  FLastPaper = client / extent + FFirstPaper + 1;
  FFirstPage = FFirstPaper * perPaper;
  FLastPage = FLastPaper * perPaper + perPaper - 1;
  // Cut only after the last page was derived from it; the page range has its own limit.
  FLastPaper = std::min(FLastPaper, FPaperCount - 1);
  FLastPage = std::min(FLastPage, FPageCount - 1);
}

void TBaseView::Resize() {
  // Nothing is laid out before the view has a usable parent, while EndResize has not yet released
  // the lock, or without a canvas or style.
  if (!FParent || (!FParent->GetParent() && dynamic_cast<TCustomControl*>(FParent)) || FResizeLockCount > 0 ||
      !FDrawCanvas || !FStyle)
    return;
  // The order matters: the counts need the paper size and zoom of the layout, and the visible
  // range needs the counts.
  CalcPageLayout(GetClientRect());
  CalcPages();
  CalcVisiblePages();
  TGraphicControl::Resize();
}

void TBaseView::EndResize(bool Redo) {
  // The count does not go below 0 on an unmatched call, and only the outermost call lays the view
  // out again.
  FResizeLockCount = std::max(0, FResizeLockCount - 1);
  if (FResizeLockCount == 0 && Redo) Resize();
}

void TBaseView::GetPaperRect(int32_t PaperNo, TRect& Rect) const {
  // Each printed paper is a sheet of its own, so all of them start at 0,0 whatever their number.
  if (FPrinting || FPrinterLayout) {
    Rect = {0, 0, FPaperWidth, FPaperHeight};
    return;
  }
  if (!PaperMode()) {
    Rect = GetClientRect();
    return;
  }
  // Scroll offset, place of the first paper, then PaperNo whole steps; reverse tiling walks up or
  // to the left instead.
  int32_t left = FOffset.X + FPaperLeft;
  int32_t top = FOffset.Y + FPaperTop;
  if (FStyle->GetPaperTileVertical()) {
    const int32_t step = PaperNo * (FPaperHeight + PaperGap);
    top += FStyle->GetPaperTileVReverse() ? -step : step;
  } else {
    const int32_t step = PaperNo * (FPaperWidth + PaperGap);
    left += FStyle->GetPaperTileHReverse() ? -step : step;
  }
  Rect = Bounds(left, top, FPaperWidth, FPaperHeight);
}

void TBaseView::GetPaperAreaRect(int32_t PaperNo, const TRect& PaperRect, TRect& Rect) const {
  Rect = GetClientRect();
  if (!PaperMode() || FPrinting || FPrinterLayout) return;
  const int32_t last = FPaperCount - 1;
  if (FStyle->GetPaperTileVertical()) {
    const bool reverse = FStyle->GetPaperTileVReverse();
    // The band is the background DrawPapers paints around one paper. The first and last papers let
    // theirs run to the window's edge, the others stop a few pixels outside the paper. In reverse
    // tiling the last paper is the topmost, so the ends change places.
    if (PaperNo != (reverse ? last : 0)) Rect.Top = PaperRect.Top - 7;
    if (PaperNo != (reverse ? 0 : last)) Rect.Bottom = PaperRect.Bottom + 8;
  } else {
    const bool reverse = FStyle->GetPaperTileHReverse();
    if (PaperNo != (reverse ? last : 0)) Rect.Left = PaperRect.Left - 7;
    if (PaperNo != (reverse ? 0 : last)) Rect.Right = PaperRect.Right + 7;
  }
}

void TBaseView::GetPaperClientRect(const TRect& PaperRect, TRect& Rect) const {
  Rect = FPrinting || FPrinterLayout || PaperMode() ? MovedBounds(PaperRect, FPaperClientBounds) : GetClientRect();
}

void TBaseView::GetPageRect(int32_t PageNo, const TRect& PaperClientRect, TRect& Rect) const {
  if (!(FPrinting || FPrinterLayout || PaperMode())) {
    Rect = GetClientRect();
    return;
  }
  // Pages fill a paper row by row. With 2 columns and 2 rows, page 7 is in column 7 % 2 = 1 and
  // row (7 % 4) / 2 = 1, the last place on its paper. Reverse tiling counts columns or rows from
  // the far side.
  const int32_t cols = std::max(1, FStyle->GetPaperLevelDivide());
  const int32_t rows = std::max(1, FStyle->GetPaperVerticalDivide());
  // An undivided paper gives its client area as it is, with no splitting.
  if (cols * rows == 1) {
    Rect = PaperClientRect;
    return;
  }
  SplitPaperSpan(PaperClientRect.Left, PaperClientRect.Right, FPageWidth, PageNo % cols, cols,
                 FStyle->GetPaperTileHReverse(), Rect.Left, Rect.Right);
  SplitPaperSpan(PaperClientRect.Top, PaperClientRect.Bottom, FPageHeight, (PageNo % (cols * rows)) / cols, rows,
                 FStyle->GetPaperTileVReverse(), Rect.Top, Rect.Bottom);
}

void TBaseView::GetPageClientRect(int32_t PageNo, const TRect& PageRect, TRect& Rect) const {
  if (!(FPrinting || FPrinterLayout || PaperMode())) {
    Rect = GetClientRect();
    return;
  }
  const RBounds& b = FPageClientBounds;
  Rect.Left = PageRect.Left + b.Left;
  Rect.Right = Rect.Left + b.Width;
  // Pages with an odd index, the even numbers when counting from 1, swap inner and outer margins.
  // On a page from 0 to 200 with a left margin of 30 and a width of 150, page 0 uses 30-180 and
  // page 1 uses 20-170.
  if (FStyle->GetPageLevelReverse() && PageNo % 2 == 1) {
    Rect.Right = PageRect.Right - b.Left;
    Rect.Left = Rect.Right - b.Width;
  }
  Rect.Top = PageRect.Top + b.Top;
  Rect.Bottom = Rect.Top + b.Height;
}

void TBaseView::GetPrintableRect(const TRect& PaperRect, TRect& Rect) const {
  Rect = FPrinting || FPrinterLayout || PaperMode() ? MovedBounds(PaperRect, FPrintableBounds) : GetClientRect();
}

void TBaseView::CalcPageClientRect(int32_t PageNo, TRect& Rect) const {
  TPageInfo info;
  GetPageInfo(PageNo, info);
  Rect = info.PageClientRect;
}

// Each rectangle is made from the ones before it, so the calls must stay in this order. The layout
// has to be current, since only stored sizes are read.
void TBaseView::GetPageInfo(int32_t PageNo, TPageInfo& Info) const {
  const int32_t paperNo = PageNo / PagesPerPaper();
  GetPaperRect(paperNo, Info.PaperRect);
  GetPaperAreaRect(paperNo, Info.PaperRect, Info.AreaRect);
  GetPaperClientRect(Info.PaperRect, Info.PaperClientRect);
  GetPageRect(PageNo, Info.PaperClientRect, Info.PageRect);
  GetPageClientRect(PageNo, Info.PageRect, Info.PageClientRect);
  GetPrintableRect(Info.PaperRect, Info.PrintableRect);
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TBaseView::CanDrawViewInfo(const TViewInfo* ViewInfo) const { return ViewInfo && ViewInfo->CanDraw(FPrinting); }

void TBaseView::SetCanvasFont(TViewInfo* ViewInfo, bool Vertical, int32_t Height, bool FontOnly) {
  if (!ViewInfo) return;
  TFont& font = FDrawCanvas->Font;
  font.Assign(*ViewInfo->GetFont());
  // A height given by the caller is used as it is, without the zoom; 0 takes the font's own height
  // and scales it.
  if (Height != 0) font.SetHeight(Height);
  else if (FRatio != 1)
    font.SetHeight(std::min(-1, RoundEven(font.GetHeight() * FRatio)), font.GetExactHeight() * FRatio);
  // Callers that only need the font for measuring leave the brush, angle and colours untouched.
  if (FontOnly) return;
  if (Vertical) SetFontAngle(&font, 270, true);
  const TColor text = FEnabled ? ViewInfo->GetTextColor() : static_cast<TColor>(0x808080);
  const TColor back = FEnabled ? ViewInfo->GetBackColor() : clBtnFace;
  font.SetColor(text == clDefault ? clBlack : text);
  // A default background means transparent, so what is already painted stays visible behind the
  // text.
  if (back == clDefault) {
    FDrawCanvas->Brush.Style = bsClear;
  } else {
    FDrawCanvas->Brush = {back, bsSolid};
  }
}

void TBaseView::SetCanvasPen(const TViewInfo* ViewInfo) {
  // Without a decoration the pen stays as the last drawing left it, so callers test whether the
  // line can be drawn first.
  if (!ViewInfo || ViewInfo->GetDecorate() <= 0) return;
  FDrawCanvas->Brush.Color = ViewInfo->GetBackColor();
  TPen& pen = FDrawCanvas->Pen;
  pen.Style = DecorateToPenStyle(ViewInfo->GetDecorate());
  // A width of 0 or less gives one pixel. A double line ignores its own width and takes 0.15 mm on
  // paper or one pixel without papers; a single line never falls below one pixel, however small
  // the zoom.
  if (ViewInfo->GetLineWidth() <= 0) pen.Width = 1;
  else if (ViewInfo->IsDoubleLine()) pen.Width = PaperMode() ? ToDot(0.15) : 1;
  else pen.Width = std::max(1, ToDot(ViewInfo->GetLineWidth()));
  pen.Color = ViewInfo->GetDecorateColor();
}

void TBaseView::GetHeaderFooterText(char Code, int32_t PageNo, std::string& Text) {
  // The number shown is the index plus the first page number. With a first number of -1, the first
  // two pages give -1 and 0 and stay blank, and the third shows 1.
  const int32_t number = PageNo + FStyle->GetStartPageNo();
  const int32_t perPaper = PagesPerPaper();
  // Date and time appear only on the first page of each paper, while page numbers may appear on
  // each page.
  const bool firstOfPaper = perPaper <= 1 || PageNo % perPaper == 0;
  Text.clear();
  switch (Code) {
    // The total is the plain page count, not shifted by the first page number. Codes that are not
    // listed expand to nothing.
    case 'P': Text = IntToStr(FPageCount); break;
    case 'p': if (number > 0) Text = IntToStr(number); break;
    case 'o': if (number > 0 && number % 2 == 1) Text = IntToStr(number); break;
    case 'e': if (number > 0 && number % 2 == 0) Text = IntToStr(number); break;
    case 'd':
      if (firstOfPaper) {
        UpdateToday();
        Text = DateToStrStyle(TodayDate, 0);
      }
      break;
    case 't': if (firstOfPaper) Text = TimeToStrStyle(GetNowTime(), 0); break;
    default: break;
  }
}

void TBaseView::ExpandHeaderFooter(const std::string& Template, int32_t PageNo, std::string& LeftText,
                                   std::string& CenterText, std::string& RightText) {
  // The marks split the template into left, centre and right. Positions count from 1, hence the
  // -1: in "A&bB&bC" the marks are 2 and 5, giving "A", "B" and "C". Without a mark everything
  // goes left, and with one mark the rest is the centre.
  const TIntegers marks = PosAll("&b", Template, 0);
  std::string sections[3];
  if (marks.empty()) {
    sections[0] = Template;
  } else {
    const size_t first = static_cast<size_t>(marks[0] - 1);
    sections[0] = Template.substr(0, first);
    if (marks.size() == 1) {
      sections[1] = Template.substr(first + 2);
    } else {
      const size_t second = static_cast<size_t>(marks[1] - 1);
      sections[1] = Template.substr(first + 2, second - first - 2);
      sections[2] = Template.substr(second + 2);
    }
  }
  for (std::string& s : sections) {
    const std::string original = s;
    // Walking backwards keeps the positions of the unexpanded copy valid in s, because a
    // replacement only moves what lies after it. The inserted text is not scanned for codes
    // either.
    for (size_t i = original.size(); i-- > 0;) {
      if (original[i] != '&' || i + 1 >= original.size() || (i > 0 && original[i - 1] == '&')) continue;
      std::string text;
      GetHeaderFooterText(original[i + 1], PageNo, text);
      s.replace(i, 2, text);
    }
  }
  LeftText = sections[0];
  CenterText = sections[1];
  RightText = sections[2];
  // On mirrored pages the outer text stays on the outside, in step with the margins swapped in
  // GetPageClientRect.
  if (FStyle->GetPageLevelReverse() && PageNo % 2 == 1) std::swap(LeftText, RightText);
}

void TBaseView::DrawHeaderFooter(bool IsHeader, const TRect& PageRect, const TRect& PageClientRect,
                                 const TRect& ClipRect, int32_t PageNo) {
  TViewInfo* info = IsHeader ? FStyle->GetHeaderInfo() : FStyle->GetFooterInfo();
  const std::string& templ = IsHeader ? FStyle->GetHeaderStr() : FStyle->GetFooterStr();
  // With the default minimum of 2 pages, a document of one page shows neither header nor footer.
  if (FPageCount < FStyle->GetHeaderFooterViewPageCount() || !CanDrawViewInfo(info) || templ.empty()) return;
  // The band between the page's edge and its client area; if it is outside the clip, the texts are
  // not even expanded.
  TRect area = PageRect;
  if (IsHeader) area.Bottom = PageClientRect.Top;
  else area.Top = PageClientRect.Bottom;
  if (!RectsOverlap(area, ClipRect)) return;

  std::string texts[3];
  ExpandHeaderFooter(templ, PageNo, texts[0], texts[1], texts[2]);
  const int32_t dx = MmToDot(IsHeader ? FStyle->GetHeaderDistanceX() : FStyle->GetFooterDistanceX());
  TFont& font = FDrawCanvas->Font;
  font.Assign(*info->GetFont());
  // The positive height also places the footer, whose distance is measured up to the foot of the
  // text: with a bottom of 1100, a distance of 57 and a height of 15, y is 1028.
  const int32_t height = std::max(1, std::abs(RoundEven(font.GetHeight() * FRatio)));
  font.SetHeight(height);
  int32_t y = IsHeader ? area.Top + MmToDot(FStyle->GetHeaderDistanceY())
                       : area.Bottom - MmToDot(FStyle->GetFooterDistanceY()) - height;
  int32_t shiftX = 0;
  // The printer canvas starts at the printable corner, so the positions on the paper are moved
  // back by its offset.
  if (FPrinting) {
    shiftX = PrintableOffset.X;
    y -= PrintableOffset.Y;
  }
  FDrawCanvas->Brush.Style = bsClear;
  for (int32_t i = 0; i < 3; ++i) {
    if (texts[i].empty()) continue;
    const int32_t width = FDrawCanvas->TextWidth(texts[i]);
    // The left text starts dx inside the page and the right one ends dx inside it; the centred one
    // ignores the distance.
    int32_t x = area.Left + dx;
    if (i == 1) x = area.Left + (area.Width() - width) / 2;
    if (i == 2) x = area.Right - dx - width;
    FDrawCanvas->TextRect(ClipRect, x - shiftX, y, texts[i]);
  }
}

// An empty step for derived views, run after the paper margin is filled and before the pages are
// drawn.
void TBaseView::DrawPaperBack(int32_t, const TRect&, const TRect&, const TRect&) {}

void TBaseView::DrawPaperFore(int32_t, const TRect& PaperRect, const TRect&, const TRect& ClipRect) {
  // The frame marks the paper's edge on the screen and is left out on a real sheet.
  if (!PaperMode() || FPrinting) return;
  FDrawCanvas->Pen = {clBlack, 1, psSolid};
  DrawRectFrame(FDrawCanvas, PaperRect, ClipRect, false);
}

void TBaseView::DrawPageBack(int32_t, const TRect&, const TRect& PageRect, const TRect& PageClientRect,
                             const TRect& ClipRect) {
  TViewInfo* margin = FStyle->GetMarginInfo();
  // Fills only the ring around the page's client area, since DrawPage paints the inside. Margins
  // that cannot be drawn become white.
  FDrawCanvas->Brush = {CanDrawViewInfo(margin) ? margin->GetBackColor() : clWhite, bsSolid};
  FillRectRing(FDrawCanvas, PageRect, PageClientRect, ClipRect);
}

void TBaseView::DrawPageFore(int32_t, const TRect&, const TRect&, const TRect&, const TRect&) {}

void TBaseView::DrawPage(int32_t, const TRect& PageClientRect, const TRect& ClipRect) {
  FillRectClipped(FDrawCanvas, PageClientRect, ClipRect, clWhite);
}

void TBaseView::DoPainting() {
  if (OnPainting) OnPainting(this);
}

void TBaseView::DoPainted() {
  if (OnPainted) OnPainted(this);
}

void TBaseView::DrawPaper(int32_t PaperNo, const TRect& PaperRect, const TRect& Clip) {
  const bool paper = PaperMode();
  // Without papers there is one page in the window, even if the style divides its paper.
  const int32_t perPaper = paper ? PagesPerPaper() : 1;
  TRect clientRect;
  GetPaperClientRect(PaperRect, clientRect);
  if (CanDrawViewInfo(FStyle->GetPaperMarginInfo())) {
    FDrawCanvas->Brush = {FStyle->GetPaperMarginInfo()->GetBackColor(), bsSolid};
    FillRectRing(FDrawCanvas, PaperRect, clientRect, Clip);
  }
  DrawPaperBack(PaperNo, PaperRect, clientRect, Clip);
  // The loop covers each place on the paper, so on a partly used last paper j passes the last
  // page, and DrawPage and OnPaint get those numbers too. Back, header and footer, contents, fore
  // and dividing line are painted in this order, later ones on top.
  for (int32_t j = PaperNo * perPaper; j < PaperNo * perPaper + perPaper; ++j) {
    TRect pageRect, pageClient;
    GetPageRect(j, clientRect, pageRect);
    if (!RectsOverlap(pageRect, Clip)) continue;
    GetPageClientRect(j, pageRect, pageClient);
    DrawPageBack(j, PaperRect, pageRect, pageClient, Clip);
    if (paper) {
      DrawHeaderFooter(true, pageRect, pageClient, Clip, j);
      DrawHeaderFooter(false, pageRect, pageClient, Clip, j);
    }
    if (RectsOverlap(pageClient, Clip)) {
      FDrawCanvas->Brush.Color = clWhite;
      DrawPage(j, pageClient, Clip);
      // Handlers get the page number counted from 1, after the view has painted its own contents.
      if (OnPaint) OnPaint(this, FDrawCanvas, j + 1, pageClient, Clip);
    }
    DrawPageFore(j, PaperRect, pageRect, pageClient, Clip);
    if (paper && perPaper > 1) {
      TViewInfo* line = FStyle->GetPaperDivideLineInfo();
      const bool drawable = CanDrawViewInfo(line);
      if (drawable) SetCanvasPen(line);
      else FDrawCanvas->Pen = {clWhite, 1, psSolid};
      DrawRectFrame(FDrawCanvas, pageRect, Clip, drawable && line->IsDoubleLine());
    }
  }
}

void TBaseView::DrawPaperThroughScale(int32_t PaperNo, const TRect& PaperRect, const TRect& Clip) {
  TCanvas* screen = FDrawCanvas;
  QPainter* painter = screen->Painter();
  if (!painter || PaperDots.X < 1 || PaperDots.Y < 1) return;
  // The printer's page starts at its printable area: the paper's dots are drawn as printed, that
  // corner put where it lies on the shown paper.
  const double scale = static_cast<double>(PaperRect.Width()) / PaperDots.X;
  // A paper of 6000 dots shown 600 pixels wide gives a scale of 0.1, so a printable offset of 100
  // dots puts the origin 10 pixels inside the paper.
  const double originX = PaperRect.Left + PrintableOffset.X * scale, originY = PaperRect.Top + PrintableOffset.Y * scale;
  // What the clip leaves of the paper, in dots, with the dot a pixel cuts into.
  TRect shown;
  IntersectRects(Clip, PaperRect, shown);
  if (!IsRectValid(shown) || shown.Width() <= 0 || shown.Height() <= 0) return;
  const TRect dots{static_cast<int32_t>(std::floor((shown.Left - originX) / scale)),
                   static_cast<int32_t>(std::floor((shown.Top - originY) / scale)),
                   static_cast<int32_t>(std::ceil((shown.Right - originX) / scale)),
                   static_cast<int32_t>(std::ceil((shown.Bottom - originY) / scale))};
  // Declared before the guard below, so it is destroyed after it: FDrawCanvas already points to
  // the screen again when this canvas goes.
  TOwned<TCanvas> canvas(New<TCanvas>(painter, RCanvasScale{.Scale = scale,
                                                            .OriginX = originX,
                                                            .OriginY = originY,
                                                            .Resolution = PrinterDpi,
                                                            .Clip = dots}));
  // The paper's own layout, as the print lays it out; the screen's again after, whatever happens.
  struct TBackToScreen {
    TBaseView& View;
    TCanvas* Screen;
    ~TBackToScreen() {
      // FPrinting must be off before the layout is calculated, or the sizes would come out in
      // printer dots again. DrawPapers goes on with the screen layout for the frame and the next
      // paper.
      View.FPrinting = false;
      View.SetDrawCanvas(Screen == View.GetCanvas() ? nullptr : Screen);
      View.FDrawCanvas->Font.SetPixelsPerInch(ScreenDpi);
      View.FDrawCanvas->Font.Assign(View.Font);
      View.CalcPageLayout(View.GetClientRect());
    }
  } back{*this, screen};
  // Set directly, because SetPrinting would choose the printer's canvas. From here lengths are in
  // dots and CalcVisiblePages leaves the range alone.
  FPrinting = true;
  SetDrawCanvas(canvas.get());
  FDrawCanvas->Font.SetPixelsPerInch(PrinterDpi);
  FDrawCanvas->Font.Assign(Font);
  CalcPageLayout({0, 0, PaperDots.X, PaperDots.Y});
  TRect paperRect;
  GetPaperRect(PaperNo, paperRect);
  DrawPaper(PaperNo, paperRect, dots);
}

void TBaseView::DrawPapers(const TRect& Rect) {
  // While a document prints, a paint meant for the screen stops here, as only DrawCopies sets
  // FDrawingPrint. The checks come before DoPainting, so OnPainting and OnPainted stay paired.
  if (!FDrawCanvas || !FParent || !CanRedraw() || !FStyle || (FPrinting && !FDrawingPrint)) return;
  TRect clip = FDrawCanvas->GetClipRect();
  if (!IsRectValid(Rect) || !RectsOverlap(Rect, clip)) return;
  DoPainting();
  if (!FPrinting) ClipRectTo(Rect, FDrawCanvas->GetClipRect(), clip);
  const bool paper = PaperMode();
  const bool screenPaper = paper && !FPrinting;
  const bool vertical = FStyle->GetPaperTileVertical();

  for (int32_t i = FFirstPaper; i <= FLastPaper; ++i) {
    TRect paperRect, clientRect;
    GetPaperRect(i, paperRect);
    if (screenPaper) {
      TRect band, inClient;
      GetPaperAreaRect(i, paperRect, band);
      IntersectRects(band, GetClientRect(), inClient);
      FDrawCanvas->Brush = {clAppWorkSpace, bsSolid};
      // The paper may reach past the client area (zoomed in, scrolled): the ring is cut to the
      // part of it that shows, and a band the paper does not reach is filled whole.
      TRect shown;
      IntersectRects(paperRect, inClient, shown);
      if (RectsOverlap(paperRect, inClient))
        FillRectRing(FDrawCanvas, inClient, shown, clip);
      else
        FillClippedBrush(FDrawCanvas, inClient, clip);
    }
    GetPaperClientRect(paperRect, clientRect);
    if (screenPaper && FPrintView && FPreviewThroughScale) DrawPaperThroughScale(i, paperRect, clip);
    else DrawPaper(i, paperRect, clip);
    // The rectangles are screen ones in a preview too, as DrawPaperThroughScale has restored the
    // layout by now.
    DrawPaperFore(i, paperRect, clientRect, clip);

    if (screenPaper) {
      TRect band;
      GetPaperAreaRect(i, paperRect, band);
      if (i > 0 && i == FMarkerPaperNo && CanDrawViewInfo(FMarkerInfo)) {
        SetCanvasPen(FMarkerInfo);
        const bool dbl = FMarkerInfo->IsDoubleLine();
        if (vertical) {
          const int32_t y = FStyle->GetPaperTileVReverse() ? clientRect.Bottom + 4 : clientRect.Top - 4;
          DrawHLine(FDrawCanvas, band.Left, band.Right, y, clip, dbl);
        } else {
          const int32_t x = FStyle->GetPaperTileHReverse() ? clientRect.Right + 4 : clientRect.Left - 4;
          DrawVLine(FDrawCanvas, band.Top, band.Bottom, x, clip, dbl);
        }
      }
      // Hatches the part of the paper the printer cannot reach. It is left out in print view,
      // without a printer, and for a user paper size.
      TViewInfo* range = FStyle->GetPrintRangeInfo();
      if (!FPrintViewOn && AppPrinter && AppPrinter->ExistsPrinter() && CanDrawViewInfo(range) &&
          FStyle->GetPaperSize() != DMPAPER_USER) {
        // The clamp keeps the result among the hatch styles whatever decoration the style holds.
        const int32_t hatch = std::clamp(range->GetDecorate() + 2, static_cast<int32_t>(bsHorizontal),
                                         static_cast<int32_t>(bsDiagCross));
        FDrawCanvas->Brush = {range->GetDecorateColor(), static_cast<TBrushStyle>(hatch)};
        TRect printable, moved;
        GetPrintableRect(paperRect, printable);
        MoveRect(paperRect, 1, 1, moved);
        FillRectRing(FDrawCanvas, moved, printable, clip);
      }
    }
    // A new sheet comes only between papers, so none is left blank at the end; DrawCopies adds the
    // break between its own runs. In a preview FPrinting is false again here, so the printer is
    // not touched.
    if (FPrinting && i < FLastPaper) AppPrinter->NewPage();
  }
  DoPainted();
}

void TBaseView::Paint() {
  DrawPapers(GetCanvas()->GetClipRect());
  TGraphicControl::Paint();
}

void TBaseView::Invalidate() {
  if (CanRedraw()) TGraphicControl::Invalidate();
}

void TBaseView::EndUpdate(bool Redraw) {
  // A call without its BeginUpdate is ignored. Only the outermost call repaints, and only when
  // asked to.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0 && Redraw) TGraphicControl::Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Style

void TBaseView::SetStyle(TBaseStyle* Style) {
  if (!Style) return;
  // A view with its own style copies the values and keeps the object, so its event handlers stay
  // attached and the argument remains the caller's.
  if (FOwnStyle) {
    FStyle->Assign(Style);
    return;
  }
  // A shared style is taken by pointer, and as nothing in it changes, the two notifications are
  // made by hand, with no sender and -1 in place of a value number.
  StyleChanging(nullptr, -1);
  FStyle = Style;
  StyleChange(nullptr, -1);
}

void TBaseView::StyleChanging(TDataItem*, int32_t) {}

void TBaseView::StyleChange(TDataItem*, int32_t) {
  // Drawing is held back until the metrics and the layout are both new. UpdateStyle must come
  // first, because Resize lays out with the paper size it reads.
  BeginUpdate();
  UpdateStyle();
  Resize();
  EndUpdate(true);
  Update();
}

void TBaseView::UpdateStyle() {
  const bool paper = FStyle->GetPaperVisible();
  // The printer is asked only when the paper appears or its size or orientation differs from last
  // time, so other style changes do not touch it. Papers shown again after being hidden force a
  // full read.
  if (paper && (!FLastPaperVisible || FStyle->GetPaperSize() != FLastPaperSize ||
                FStyle->GetPaperWidth() != FLastPaperWidth || FStyle->GetPaperHeight() != FLastPaperHeight ||
                FStyle->GetOrientation() != FLastOrientation))
    ReadPrinterMetrics(!FLastPaperVisible);
  SetHintPause(FStyle->GetHintPause());
  // Each style change goes back to the start, where the offset is valid whatever the new limits
  // will be.
  SetOffset({0, 0});
  FLastPaperVisible = paper;
  FLastPaperSize = FStyle->GetPaperSize();
  FLastOrientation = FStyle->GetOrientation();
  FLastPaperWidth = FStyle->GetPaperWidth();
  FLastPaperHeight = FStyle->GetPaperHeight();
}

void TBaseView::SwitchPrintView(bool Value) {
  if (Value == FPrintViewOn) return;
  BeginUpdate();
  FPrintViewOn = Value;
  if (Value) {
    // The backup must be taken before SetupPrintView alters the style, as leaving the print view
    // restores from it.
    FStyle->SaveBackup();
    FStyle->SetupPrintView();
  } else {
    FStyle->RestoreBackup();
  }
  Resize();
  PrintViewSwitched();
  EndUpdate(true);
}

void TBaseView::SetPrintView(bool Value) {
  if (Value == FPrintView) return;
  FPrintView = Value;
  SwitchPrintView(Value);
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Printing

void TBaseView::ReadPrinterMetrics(bool Force) {
  const bool exists = AppPrinter && AppPrinter->ExistsPrinter();
  // Remembered so that the printer's settings are applied at the end only if its paper or
  // orientation really moved.
  int32_t oldNumber = 0;
  bool oldLandscape = false;
  if (exists) {
    oldNumber = AppPrinter->PaperSizeNumber();
    oldLandscape = AppPrinter->Orientation() == poLandscape;
  }
  ResetPageMetrics(FStyle->GetOrientation());
  if (!exists || !(AppPrinter->PrintCaps() & nkPcPaperSize)) {
    // The paper of no printer at the screen's own resolution, like the margins.
    ScreenPerPrinter = static_cast<double>(ScreenDpi) / PrinterDpi;
    PrinterPerScreen = static_cast<double>(PrinterDpi) / ScreenDpi;
    PaperPixels = {RoundEven(PaperDots.X * ScreenPerPrinter), RoundEven(PaperDots.Y * ScreenPerPrinter)};
    return;
  }
  UpdatePrinterMetrics();
  const bool user = FStyle->GetPaperSize() == DMPAPER_USER;
  bool changed = false;
  if (user) {
    // The wanted size is compared in printer dots, so an equal user size does not count as a
    // change.
    const TPoint wanted{MmToPrinterDots(FStyle->GetPaperWidth()), MmToPrinterDots(FStyle->GetPaperHeight())};
    if (AppPrinter->PaperSizeNumber() != DMPAPER_USER || !(AppPrinter->UserPaperExtent() == wanted)) {
      if (AppPrinter->PaperSizeNumber() != DMPAPER_USER) AppPrinter->SetPaperSizeNumber(DMPAPER_USER);
      AppPrinter->SetUserPaperExtent(wanted);
      changed = true;
    }
  } else if (AppPrinter->PaperSizeNumber() != FStyle->GetPaperSize() &&
             AppPrinter->HasPaperSizeNumber(FStyle->GetPaperSize())) {
    // Reached only for a size the printer offers; with any other number it keeps its present
    // paper.
    AppPrinter->SetPaperSizeNumber(FStyle->GetPaperSize());
    changed = true;
  }
  if ((AppPrinter->Orientation() == poLandscape) != FStyle->GetOrientation()) {
    AppPrinter->SetOrientation(FStyle->GetOrientation() ? poLandscape : poPortrait);
    changed = true;
  }
  if (!changed && !Force) return;
  // The printer takes a user size only through its settings as well.
  if (user ? changed
           : AppPrinter->PaperSizeNumber() != oldNumber ||
                 (AppPrinter->Orientation() == poLandscape) != oldLandscape)
    AppPrinter->ApplySettings();
  UpdatePaperMetrics(user);
}

void TBaseView::SetDrawCanvas(TCanvas* Canvas) {
  // Character widths measured on one canvas do not hold on another, so the cache is emptied on
  // both sides of the switch. A null canvas means the view's own.
  ClearCharWidthCache();
  FDrawCanvas = Canvas ? Canvas : GetCanvas();
  ClearCharWidthCache();
}

void TBaseView::SetPrinting(bool Value) {
  if (Value == FPrinting) return;
  FPrinting = Value;
  // The canvas changes first, as the resolution and font below go to whichever one is now current.
  // Switching printing on needs AppPrinter, which Print checks beforehand.
  SetDrawCanvas(Value ? AppPrinter->Canvas() : nullptr);
  FDrawCanvas->Font.SetPixelsPerInch(Value ? PrinterDpi : ScreenDpi);
  FDrawCanvas->Font.Assign(Font);
}

void TBaseView::DrawCopies(const TRect& Rect) {
  const int32_t copies = AppPrinter->Copies();
  // Papers 2 to 4 in 2 copies make (4 - 2 + 1) * 2 = 6 sheets.
  AppPrinter->SetPageTotal((FLastPaper - FFirstPaper + 1) * copies);
  // Only this walk draws on the printer: a paint asked for meanwhile (a clock's tick while the
  // progress of a long print lets events run) waits for the screen.
  FDrawingPrint = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FDrawingPrint};
  if (copies <= 1) {
    DrawPapers(Rect);
    return;
  }
  // The range of papers drawn again for each copy: whole (collated) or each paper in turn.
  const int32_t firstPaper = FFirstPaper, lastPaper = FLastPaper, firstPage = FFirstPage, lastPage = FLastPage;
  const int32_t perPaper = PagesPerPaper();
  bool started = false;
  auto draw = [&](int32_t FromPaper, int32_t ToPaper) {
    // DrawPapers breaks only between the papers of one run, so the break between two runs is made
    // here, and none before the first.
    if (started) AppPrinter->NewPage();
    started = true;
    FFirstPaper = FromPaper;
    FLastPaper = ToPaper;
    // The pages are cut to both the papers of this run and the range asked for: with 2 pages to a
    // paper and a first page of 3, paper 1 starts at 3, not 2.
    FFirstPage = std::max(firstPage, FromPaper * perPaper);
    FLastPage = std::min(lastPage, ToPaper * perPaper + perPaper - 1);
    DrawPapers(Rect);
  };
  // Collated, 2 copies of 3 papers come out as 1 2 3 1 2 3, otherwise as 1 1 2 2 3 3.
  if (AppPrinter->CollateCopies()) {
    for (int32_t c = 0; c < copies; ++c) draw(firstPaper, lastPaper);
  } else {
    for (int32_t paper = firstPaper; paper <= lastPaper; ++paper)
      for (int32_t c = 0; c < copies; ++c) draw(paper, paper);
  }
  // The walk changed the view's own range, so the one chosen by Print is put back.
  FFirstPaper = firstPaper;
  FLastPaper = lastPaper;
  FFirstPage = firstPage;
  FLastPage = lastPage;
}

void TBaseView::Print(const std::string& Title, int32_t FromPage, int32_t ToPage, int32_t FromPaper, int32_t ToPaper) {
  if (!AppPrinter || !AppPrinter->ExistsPrinter()) return;
  // Printing is switched on first: the layout then works in printer dots, and CalcVisiblePages
  // keeps the range set below.
  SetPrinting(true);
  ReadPrinterMetrics(true);
  const int32_t perPaper = PagesPerPaper();
  // Numbers count from 1, 0 means no limit, and a page number wins over a paper number. With 2
  // pages to a paper, page 5 has index 4 and starts on paper 2.
  if (FromPage > 0) {
    FFirstPage = FromPage - 1;
    FFirstPaper = FFirstPage / perPaper;
  } else if (FromPaper > 0) {
    FFirstPaper = FromPaper - 1;
    FFirstPage = FFirstPaper * perPaper;
  } else {
    FFirstPage = FFirstPaper = 0;
  }
  if (ToPage > 0) {
    FLastPage = ToPage - 1;
    FLastPaper = FLastPage / perPaper;
  } else if (ToPaper > 0) {
    // With 2 pages to a paper, a last paper of 3 becomes index 2 and its last page index 5.
    FLastPaper = ToPaper - 1;
    FLastPage = ToPaper * perPaper - 1;
  } else {
    FLastPage = FPageCount - 1;
    FLastPaper = FPaperCount - 1;
  }
  // Back to the screen however the document ends; an error of drawing or of ending the document
  // (a file that could not be written) is raised after.
  struct TBackToScreen {
    TBaseView& View;
    ~TBackToScreen() {
      View.SetPrinting(false);
      View.Resize();
      View.Invalidate();
    }
  } back{*this};
  try {
    AppPrinter->BeginDoc(Title);
    const TPoint extent = AppPrinter->PaperExtent();
    const TRect rect{0, 0, extent.X, extent.Y};
    CalcPageLayout(rect);
    CalcPages();
    CalcVisiblePages();
    DrawCopies(rect);
  } catch (...) {
    // The document is closed after a failed drawing as well; an error of closing it is dropped
    // here, so that the first error is the one raised.
    try {
      AppPrinter->EndDoc();
    } catch (...) {
    }
    throw;
  }
  // Outside the try block, so that a failure here is raised without ending the document a second
  // time.
  AppPrinter->EndDoc();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void TBaseView::SetOffset(TPoint Point) {
  const TPoint p{ClampOffset(Point.X, FOffsetLimitX, FStyle->GetPaperTileHReverse()),
                 ClampOffset(Point.Y, FOffsetLimitY, FStyle->GetPaperTileVReverse())};
  // Compared after clamping, so scrolling against an end raises no events and draws nothing.
  if (p == FOffset) return;
  if (OnOffsetChanging) OnOffsetChanging(this);
  const int32_t dx = p.X - FOffset.X;
  const int32_t dy = p.Y - FOffset.Y;
  // Only a move along one axis can reuse the pixels already shown; a diagonal one repaints
  // everything.
  if ((dx != 0 && dy != 0) || FFullRedrawOnScroll) {
    FOffset = p;
    CalcVisiblePages();
    Invalidate();
    Update();
  } else {
    TRect c = GetClientRect();
    if (FUpdateCount == 0) {
      DoPainting();
      // Shifts what is on the canvas, leaving only a strip to paint. FOffset changes after this
      // and before DrawPapers, which takes the paper positions from it. While updates are locked
      // only the offset moves.
      ScrollDC(FDrawCanvas, dx, dy, c, FDrawCanvas->GetClipRect());
      DoPainted();
    }
    FOffset = p;
    CalcVisiblePages();
    if (FUpdateCount == 0) {
      // Keeps just the strip uncovered by the move: in a client area from 0 to 500, a dy of -20
      // leaves 479 to 500 and a dy of 20 leaves 0 to 20. Upward and rightward moves take one extra
      // pixel.
      if (dy < 0) c.Top = c.Bottom + dy - 1;
      else if (dy > 0) c.Bottom = c.Top + dy;
      else if (dx < 0) c.Left = c.Right + dx;
      else c.Right = c.Left + dx + 1;
      DrawPapers(c);
      ShowCanvas();
    }
  }
  OffsetChanged();
  if (OnOffsetChange) OnOffsetChange(this);
}

void TBaseView::ScrollByDirection(int32_t Direction) {
  FScrolling = true;
  // Directions are 1 right, 2 left, 3 down and 4 up. Reverse tiling has offsets of the opposite
  // sign, so 3 and 4 change places through 7 - Direction, and 1 and 2 through 3 - Direction.
  if (FStyle->GetPaperTileVReverse() && (Direction == 3 || Direction == 4)) Direction = 7 - Direction;
  if (FStyle->GetPaperTileHReverse() && (Direction == 1 || Direction == 2)) Direction = 3 - Direction;
  switch (Direction) {
    case 1: SetOffset({FOffset.X - FScrollStepX, FOffset.Y}); break;
    case 2: SetOffset({FOffset.X + FScrollStepX, FOffset.Y}); break;
    case 3: SetOffset({FOffset.X, FOffset.Y - FScrollStepY}); break;
    case 4: SetOffset({FOffset.X, FOffset.Y + FScrollStepY}); break;
    default: break;
  }
  FScrolling = false;
}

void TBaseView::ScrollToTop() { SetOffset({0, 0}); }

// For papers tiled downwards this brings the top of the last one to the top of the window, before
// SetOffset clamps it. The horizontal offset returns to 0.
void TBaseView::ScrollToBottom() { SetOffset({0, FPaperHeight - FPageAreaHeight + PaperGap}); }

void TBaseView::ScrollBy(int32_t DX, int32_t DY) {
  // Tells code run by the offset change that it comes from a scroll rather than a jump.
  FScrolling = true;
  SetOffset({FOffset.X + DX, FOffset.Y + DY});
  FScrolling = false;
}

// ---------------------------------------------------------------------------------------------
// Hit test, mouse, drag and drop

void TBaseView::HitTest(TPoint Point) {
  FHitParts.clear();
  const int32_t perPaper = PagesPerPaper();
  for (int32_t i = 0; i < FPageCount; ++i) {
    TPageInfo info;
    GetPageInfo(i, info);
    // Pages of one paper share its rectangle, so each of them is tested for the client area while
    // the paper itself is entered once.
    if (!PointInRect(Point, info.PaperRect)) continue;
    FHitParts.insert(hpPaper);
    if (PointInRect(Point, info.PrintableRect)) FHitParts.insert(hpPrintable);
    if (PointInRect(Point, info.PageClientRect)) FHitParts.insert(hpPageClient);
    // After the last page of the paper that was hit no other paper needs testing: with 4 pages to
    // a paper, a hit on paper 1 ends at page 7.
    if (i % perPaper == perPaper - 1 || i == FPageCount - 1) break;
  }
  if (FHitParts.empty()) FHitParts.insert(hpNoPaper);
}

void TBaseView::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // DblClick sets the flag, so one press after a double click is swallowed.
  if (FSkipMouseDown) {
    FSkipMouseDown = false;
    return;
  }
  if (FParent && !FParent->Focused()) FParent->SetFocus();
  // Hints stay off until MouseUp turns them on again.
  SetShowHint(false);
  if (Button == mbLeft) FLeftDown = true;
  FMouseDownPos = {X, Y};
  FMouseDownButton = Button;
  FMouseDownShift = Shift;
  DoMouseDown(Button, Shift, X, Y);
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TBaseView::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  // A release handled before its press (an event loop ran while the press moved the focus here)
  // leaves no button down: a move drags only while the button is held.
  if (!Shift.Contains(ssLeft)) FLeftDown = false;
  const int32_t threshold = DragThreshold();
  // A drag starts once the pointer has moved more than the threshold from the press along either
  // axis, so a slight shake still counts as a click.
  if (FLeftDown && (std::abs(X - FMouseDownPos.X) > threshold || std::abs(Y - FMouseDownPos.Y) > threshold) &&
      CanBeginDrag()) {
    DoStartDrag();
    // MouseUp and Click do nothing while this is set, so events raised inside BeginDrag are not
    // taken for a real release or click.
    FBeginningDrag = true;
    BeginDrag(true);
    FBeginningDrag = false;
  }
  DoMouseMove(Shift, X, Y);
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TBaseView::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FBeginningDrag) return;
  FLeftDown = false;
  DoMouseUp(Button, Shift, X, Y);
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  SetShowHint(true);
}

void TBaseView::Click() {
  if (FBeginningDrag) return;
  // With a delayed click, another press within the double-click time drops the single click.
  if (FDelayClick && WaitForMouseButton(DoubleClickTime())) return;
  DoClick();
  TGraphicControl::Click();
}

void TBaseView::DblClick() {
  DoDblClick();
  TGraphicControl::DblClick();
  FSkipMouseDown = true;
}

bool TBaseView::CanBeginDrag() { return !FDragDisabled; }

void TBaseView::DoDragOver(TObject*, int32_t, int32_t, TDragState State, TCursor&, bool&) {
  // The timer runs only while the drag is outside the view, and coming back in stops it.
  FTimer->SetEnabled(State == dsDragLeave);
}

void TBaseView::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  // Ignored unless this view is the source of the drag or accepts drops.
  if (!Dragging() && !FAcceptDrag) return;
  TCursor cursor = GetDragCursor();
  DoDragOver(Source, X, Y, State, cursor, Accept);
  // The cursor goes through a local variable, so an override of DoDragOver can choose it.
  SetDragCursor(cursor);
}

void TBaseView::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  DoDragDrop(Source, X, Y);
  TGraphicControl::DragDrop(Source, X, Y);
}

void TBaseView::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  // Without this, the next move could still count as a held button and begin another drag.
  FLeftDown = false;
  StopAutoScroll();
  TGraphicControl::DoEndDrag(Target, X, Y);
}

void TBaseView::StopAutoScroll() { FTimer->SetEnabled(false); }

bool TBaseView::AutoScrollEnabled() const { return FTimer->GetEnabled(); }

int32_t TBaseView::AutoScrollInterval() const { return FTimer->GetInterval(); }

void TBaseView::CalcAutoScroll(const TRect& Rect, TPoint Cursor, int32_t& Command, int32_t& Interval) const {
  int32_t distance = 0;
  Command = 0;
  // The sides are tried in the order above, left, below, right, and the first match wins, so above
  // a corner the view scrolls up. Inside the rectangle the command stays 0.
  if (Cursor.Y < Rect.Top) {
    Command = FAutoScrollUpCommand;
    distance = Rect.Top - Cursor.Y;
  } else if (Cursor.X < Rect.Left) {
    Command = FAutoScrollLeftCommand;
    distance = Rect.Left - Cursor.X;
  } else if (Cursor.Y >= Rect.Bottom) {
    Command = FAutoScrollDownCommand;
    distance = Cursor.Y - Rect.Bottom;
  } else if (Cursor.X >= Rect.Right) {
    Command = FAutoScrollRightCommand;
    distance = Cursor.X - Rect.Right;
  }
  // The further out the cursor, the faster the scrolling, down to a tenth of the base interval.
  // With a base of 100, a distance of 30 gives 70 and one of 200 gives 10.
  Interval = FAutoScrollInterval - std::min(distance, RoundEven(FAutoScrollInterval * 0.9));
}

void TBaseView::AutoScrollTimer() {
  const TPoint origin = ClientToScreen({0, 0});
  int32_t command = 0;
  int32_t interval = 0;
  // The cursor is in screen coordinates, so the view's rectangle is brought there too. A new
  // interval is set at each tick, and command 0 scrolls nothing.
  CalcAutoScroll(Bounds(origin.X, origin.Y, FWidth, FHeight), GetCursorPos(), command, interval);
  FTimer->SetInterval(interval);
  ExecuteCommand(command, 0);
}

void TBaseView::DoHintShow(TPoint, TCMHintShow& Message) {
  SetBaseHintInfo(GetHint(), GetClientRect(), {-1, -1}, Message);
}

void TBaseView::HintShow(TCMHintShow& Message) { DoHintShow(Message.HintInfo->CursorPos, Message); }

// ---------------------------------------------------------------------------------------------
// Zoom and commands

void TBaseView::ZoomIn() {
  // Starts from the zoom in effect, not the stored value, which may be 0 or negative for a fitted
  // paper. A paper fitted at 63 % goes to 73; above 790 nothing happens, so the result is at most
  // 800.
  const int32_t percent = RoundEven(FRatio * 100);
  if (percent > 790) return;
  FStyle->SetRatioValue(percent + 10);
  Resize();
  Invalidate();
}

void TBaseView::ZoomOut() {
  const int32_t percent = RoundEven(FRatio * 100);
  // From 21 % one more step gives 11; at 20 or less the zoom stays.
  if (percent <= 20) return;
  FStyle->SetRatioValue(percent - 10);
  Resize();
  Invalidate();
}

bool TBaseView::ExecuteCommand(int32_t CommandNo, int32_t) {
  switch (CommandNo) {
    case cmScrollDown: ScrollByDirection(3); break;
    case cmScrollUp: ScrollByDirection(4); break;
    case cmScrollRight: ScrollByDirection(1); break;
    case cmScrollLeft: ScrollByDirection(2); break;
    case cmScrollTop: ScrollToTop(); break;
    case cmScrollBottom: ScrollToBottom(); break;
    // 0 fits the whole paper into the window, or means 100 % without papers.
    case cmZoomFit: FStyle->SetRatioValue(0); break;
    case cmZoomIn: ZoomIn(); break;
    case cmZoomOut: ZoomOut(); break;
    // False tells the caller that the command is not one of these, so it can be tried elsewhere.
    default: return false;
  }
  return true;
}

void TBaseView::UpdateCommand(int32_t CommandNo, TAction* Action) {
  // There is nothing to do when the paper is already fitted.
  if (CommandNo == cmZoomFit && Action) Action->SetEnabled(FStyle->GetRatioValue() != 0);
}

int32_t TBaseView::KeyToCommandNo(uint16_t Key, TShiftState Shift) {
  // Only combinations with Ctrl are mapped; 0 means no command.
  if (!Shift.Contains(ssCtrl)) return 0;
  if (Key == VK_PRIOR) return cmZoomIn;
  if (Key == VK_NEXT) return cmZoomOut;
  return 0;
}

std::ostream& operator<<(std::ostream& Out, const RBounds& B) {
  // Bounds at 5,7 of 100 by 50 come out as "(5,7) 100x50".
  return Out << '(' << B.Left << ',' << B.Top << ") " << B.Width << 'x' << B.Height;
}
