/*
 * Lays out the current document: turns the style into character, line and column sizes, wraps the
 * text to them and maps display lines to rectangles. With paper visible, CalcPageLayout first runs
 * itself at printer resolution, and the screen pass then follows the line length, line count and
 * proportions found there. CalcPageCount brings the wrapping up to date before it counts lines.
 * The location and rectangle methods work from the resulting pitch, column rectangles and scroll
 * offset, so they need a finished layout. Around a resize the caret and selection are held as text
 * positions, since display positions change with the wrapping.
 */
#include "editor/EditorViews.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "platform/painting/Types.h"

// ---------------------------------------------------------------------------------------------
// Creation

TEditorView::TEditorView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style)
    : TBaseView(AOwner, StyleClass, Style) {
  FDocuments.reset(New<TEditListInfoList>());
  FDocuments->SetView(this);
  // The state is saved while the old document is still current and loaded once the new one is.
  FDocuments->OnItemIndexChanging = [this](TObject*) { SaveDocumentState(); };
  FDocuments->OnItemIndexChange = [this](TObject*) { LoadDocumentState(); };
  FDocuments->OnReset = [this](TObject* Sender) { DocumentReset(Sender); };
  RelayBufferEvents();
  // The view starts with one document, so that FLines and FUndo point to something from here on;
  // the layout code uses FLines without a null test.
  FDocuments->AddDocument(std::string());
  TakeDocument(FDocuments->GetItem(0));
  FLineViewInfo.reset(New<TViewInfo>());
  FSpanViewInfo.reset(New<TViewInfo>());
  FLineStatuses.reset(New<TEditorLineStatusList>());
  FPageLines = 1;
  FScrollMarginY = 16;
  FScrollMarginX = 32;
  FCaret = FSelectAnchor = FSelectEnd = {1, 0};
  FPrinterPaperWidth = PaperDots.X;
  Screen().SetCursors(crVerticalIBeam, LoadCursorA("VERTICALCURSOR"));
  Screen().SetCursors(crReverseArrow, LoadCursorA("REVERSECURSOR"));
}

TEditorView::TEditorView(TControl* AOwner) : TEditorView(AOwner, TDataItemClass::Of<TEditorStyle>(), nullptr) {}

TEditorView::~TEditorView() {
  // Resize, GetFirstLine and the caret keepers turn back while this is above 0, so that they do
  // not reach FLines during the teardown. FLines and FUndo are borrowed from the documents
  // released next.
  FResizeLockCount = 1;
  FDocuments.reset();
  FLineStatuses.reset();
  FLineViewInfo.reset();
  FNextLineViewInfo.reset();
  FSpanViewInfo.reset();
}

// Makes Info the document the view works on. Info keeps ownership of both objects, so this has to
// run again whenever the current document is replaced.
void TEditorView::TakeDocument(TEditListInfo* Info) {
  FLines = Info->FLines.get();
  FUndo = Info->FUndo.get();
  FLines->SetStyle(EditorStyle());
  // An empty document gets one empty line, which gives the caret position {1, 0} a line to stand
  // on.
  if (FLines->GetCount() == 0) FLines->AddEmptyLine();
}

// ---------------------------------------------------------------------------------------------
// Layout

int32_t TEditorView::ExtraCells() const {
  // Cells a line needs beyond its text columns: two for hanging characters and one for the
  // eiReturn item, so 0 to 3.
  return 2 * (EditorStyle()->FTailHang ? 1 : 0) + (Shown(eiReturn) ? 1 : 0);
}

void TEditorView::SetNormalFont(int32_t Height, bool Rotated) {
  SetCanvasFont(EditorStyle()->Info(eiNormal), Rotated, Height, !Rotated);
}

// Reads the font now on the drawing canvas, so SetNormalFont and the spacing fields must come
// first. Height 16, column space 1, line space 4 and a gap line of 1 give cells of 9 and a pitch
// of 21. Both stay at 1 or more because they serve as divisors.
void TEditorView::TakeCharMetrics() {
  FCharSize = std::abs(FDrawCanvas->Font.GetHeight());
  FCellWidth = std::max(RoundEven(FCharSize / 2.0) + FColumnSpaceDots, 1);
  FLinePitch = std::max(FCharSize + FLineSpaceDots + FGapLineWidth, 1);
}

bool TEditorView::PrinterAvailable() { return AppPrinter && AppPrinter->ExistsPrinter(); }

void TEditorView::PrinterPass(const TRect& ClientRect) {
  // Keeps the nested CalcPageLayout from starting another printer pass and makes it stop once the
  // ratios are stored.
  FPrinterPass = true;
  if (PrinterAvailable()) {
    SetPrinting(true);
    CalcPageLayout(ClientRect);
    SetPrinting(false);
  } else {
    // No printer: the same pass at the printer resolution on the view's own canvas, so that the
    // screen still wraps and pages as a print would.
    const bool old = FPrinterLayout;
    FPrinterLayout = true;
    FDrawCanvas->Font.SetPixelsPerInch(PrinterDpi);
    CalcPageLayout(ClientRect);
    FDrawCanvas->Font.SetPixelsPerInch(ScreenDpi);
    FPrinterLayout = old;
  }
  FPrinterPass = false;
}

void TEditorView::CalcPageLayout(const TRect& ClientRect) {
  TEditorStyle* s = EditorStyle();
  // Zero means undecided. A printer pass leaves FCharsPerLine at 1 or more, which later selects
  // the branch that fits the screen to the print.
  FCharsPerLine = 0;
  FLinesFit = 0;
  // Has to come before the conversions below: the nested pass fills the same fields with printer
  // dots, and this pass then overwrites them with its own.
  if (!FPrinterPass && !FPrinting && s->GetPaperVisible()) PrinterPass(ClientRect);
  TBaseView::CalcPageLayout(ClientRect);
  FPartationMarginDots = ToDot(s->FPartationMargin);
  FTextLeftMarginDots = ToDot(s->FTextLeftMargin);
  FTextRightMarginDots = ToDot(s->FTextRightMargin);
  FLineSpaceDots = ToDot(s->FLineSpace);
  FColumnSpaceDots = ToDot(s->FColumnSpace);
  // Only style 0 gives the gap line room of its own, at least one dot; TakeCharMetrics adds it to
  // the pitch.
  FGapLineWidth = Shown(eiGapLine) && s->FGapLineStyle == 0
                      ? std::max(ToDot(s->Info(eiGapLine)->GetLineWidth()), 1)
                      : 0;

  // Columns: the divided extent is the length of a line, the other the depth of a column.
  const int32_t count = std::max(1, s->FPartationCount);
  const RBounds pc = FPageClientBounds;
  const bool vertical = Vertical();
  const int32_t divided = vertical ? pc.Height : pc.Width;
  // The last column takes what the division leaves over. An extent of 1001 with three columns and
  // margins of 20 gives size 320, starts at 0, 340 and 680, and a last column of 321.
  const int32_t size = (divided - (count - 1) * FPartationMarginDots) / count;
  FColumnRects.assign(static_cast<std::size_t>(count), RBounds{});
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = i * (size + FPartationMarginDots);
    const int32_t extent = i == count - 1 ? divided - start : size;
    FColumnRects[static_cast<std::size_t>(i)] =
        vertical ? RBounds{0, start, pc.Width, extent} : RBounds{start, 0, extent, pc.Height};
  }
  const int32_t along = size;
  const int32_t across = vertical ? pc.Width : pc.Height;

  if (Shown(eiLineInfo)) {
    // Room for at least three digits, or two in the vertical row form, and one more for styles 2
    // and 3. A font height of 12 with three digits gives 18, plus 8 for a width of 26.
    FLineInfoDigits = vertical && s->FLineInfoVerticalRow ? 2 : std::max(FLines->GetLineNumberDigits(), 3);
    if (s->FLineInfoStyle == 2 || s->FLineInfoStyle == 3) ++FLineInfoDigits;
    SetCanvasFont(s->Info(eiLineInfo), false, 0, true);
    FLineInfoFontHeight = FDrawCanvas->Font.GetHeight();
    FLineInfoWidth = RoundEven(std::abs(FLineInfoFontHeight) * FLineInfoDigits / 2.0) + 8;
  } else {
    FLineInfoWidth = 0;
  }
  const int32_t textLen = along - FLineInfoWidth - FTextLeftMarginDots - FTextRightMarginDots;
  const int32_t extra = ExtraCells();

  if (FCharsPerLine < 1) {
    int32_t height = 0;
    // Solves the cell width of TakeCharMetrics for the font height. A text length of 640 for 40
    // cells gives 16 per cell; less a column space of 1 that is 15, doubled 30, and a height of 30
    // leads back to cells of 15 + 1.
    if (s->FFontSizeAuto && s->FColumnCount >= 1 && !s->FColumnCountAuto) {
      const double cells = s->FColumnCount + extra;
      // A character height: the font then fills the cells exactly. The text length is already in
      // pixels of the zoomed canvas, so the zoom is not applied again.
      height = -static_cast<int32_t>(std::trunc((textLen / cells - FColumnSpaceDots) * 2));
    }
    SetNormalFont(height, vertical);
    TakeCharMetrics();
    // Without a fixed column count, as many cells as fit less the extra ones: 650 dots at 16 per
    // cell hold 40, and one extra cell leaves 39. A manuscript grid needs an even number and would
    // take 38.
    FCharsPerLine = s->FColumnCount >= 1 && !s->FColumnCountAuto ? s->FColumnCount : textLen / FCellWidth - extra;
    if (ManuscriptGrid() && FCharsPerLine % 2 != 0) --FCharsPerLine;
    FCharsPerLine = std::max(FCharsPerLine, 1);
    FLinesFit = std::max(across / FLinePitch, 1);
    // The other branch leaves this alone, so after a printer pass it stays in printer dots, the
    // resolution at which UpdateWrapping measures in paper mode.
    FWrapWidth = textLen;
    // The results are stored as shares of the paper size, which makes them independent of
    // resolution and zoom. The rest of the method belongs to the screen pass.
    if (FPrinterPass) {
      FLineRatio = static_cast<double>(FCharsPerLine + extra) * FCellWidth / FPaperWidth;
      FColumnRatio = static_cast<double>(FLinePitch) * FLinesFit / FPaperHeight;
      FFontRatio = static_cast<double>(FCharSize) / FPaperHeight;
      FPrinterPaperWidth = FPaperWidth;
      FPrinterColumnSpace = FColumnSpaceDots;
      return;
    }
    FLineRemainder = 0;
    FColumnRemainder = 0;
  } else {
    SetNormalFont(-std::max(1, RoundEven(FPaperHeight * FFontRatio)), vertical);
    TakeCharMetrics();
    // What rounding the cells to whole dots leaves of the printed line length: a ratio of 0.8 on
    // 800 dots asks for 640, 41 cells of 15 fill 615, and 25 remain.
    FLineRemainder = RoundEven(FPaperWidth * FLineRatio) - (FCharsPerLine + extra) * FCellWidth;
    // Spreads the height missing against the print over the lines. For 1010 dots and 50 lines of
    // 19, r is 60: each line gains 1 and 10 dots remain, which GetLinePitch hands to the first ten
    // lines. A negative r is kept whole and taken off there.
    const int32_t r = RoundEven(FPaperHeight * FColumnRatio) - FLinePitch * FLinesFit;
    if (r > 0) {
      const int32_t q = r / FLinesFit;
      FLineSpaceDots += q;
      if (q > 0) FLinePitch += q;
      FColumnRemainder = r % FLinesFit;
    } else {
      FColumnRemainder = r;
    }
  }

  if (Shown(eiLineInfo) && Shown(eiGapLine) && s->FGapLineStyle == 2 && vertical)
    FLineInfoWidth = RoundEven(FLinePitch * 1.5);
  FFontHeight = FDrawCanvas->Font.GetHeight();
  FHalfLineSpace = FLineSpaceDots / 2;
  FHalfCharSize = std::max(FCharSize / 2, 1);
  FHalfColumnSpace = FColumnSpaceDots / 2;
  FEndMarkWidth = RoundEven(FCharSize / 2.0);
  FLinesPerColumn = GetLinesPerColumn();
  FLinesPerPage = GetLinesPerPage();
  FPageLines = count * FLinesFit;
  FHeadingInset = RoundEven(FLinePitch * 0.14);
  FHeadingGap = RoundEven(FLinePitch * 0.2);
  TCanvas* own = GetCanvas();
  const int32_t h = own->TextHeight("0");
  const int32_t fontHeight = std::abs(own->Font.GetHeight());
  // Half the difference between the measured text height and the font height: 20 against 16 gives
  // 2.
  FBaselineAdjust = h != fontHeight ? RoundEven((h - fontHeight) * 0.5) : 0;
  FGridGap = ManuscriptGrid() ? std::max(RoundEven(FCharSize * 0.1), 1) : 0;
  // Widths and flags were measured with the old metrics and style.
  ClearStatuses();
  // One and a half cells along the line and 0.7 of a pitch across it; in vertical writing the line
  // runs along Y, so the two change places.
  if (vertical) {
    FScrollMarginY = RoundEven(FCellWidth * 1.5);
    FScrollMarginX = RoundEven(FLinePitch * 0.7);
  } else {
    FScrollMarginY = RoundEven(FLinePitch * 0.7);
    FScrollMarginX = RoundEven(FCellWidth * 1.5);
  }
}

void TEditorView::CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX,
                                TPoint& AreaSize, TPoint& OffsetLimit) {
  // The line count below depends on the wrapping, so this must come first.
  UpdateWrapping();
  TEditorStyle* s = EditorStyle();
  const int32_t lines = FLines->GetLineCount();
  if (PaperMode()) {
    // A count other than 0 given by the caller is kept. Otherwise it is rounded up: 101 lines at
    // 50 per page need 3 pages.
    if (PageCount == 0) {
      const int32_t perPage = std::max(1, GetLinesPerPage());
      PageCount = std::max(1, (lines + perPage - 1) / perPage);
    }
    TBaseView::CalcPageCount(PaperCount, PageCount, StepY, StepX, AreaSize, OffsetLimit);
    return;
  }
  PaperCount = PageCount = 1;
  const int32_t count = std::max(1, s->FPartationCount);
  // The line length in cells: what fits, the longest line when the style sets no limit, or the
  // fixed count.
  const int32_t cells = s->FColumnCountAuto ? FCharsPerLine
                        : s->FColumnCount <= 0 ? FLines->GetMaxLineLength()
                                                : s->FColumnCount;
  // Each column brings its margin, and with several columns the one behind the last is taken off
  // again: three columns of 400 with margins of 20 make 1240. Width and height are reckoned for
  // horizontal writing and exchanged below for vertical.
  int32_t w = count * (cells * FCellWidth + FPartationMarginDots) + FLineInfoWidth + FTextLeftMarginDots -
              (count > 1 ? FPartationMarginDots : 0);
  int32_t h = lines * FLinePitch;
  StepX = 2 * FCellWidth;
  StepY = FLinePitch;
  if (Vertical()) {
    std::swap(w, h);
    std::swap(StepX, StepY);
  }
  AreaSize = {w, h};
  // Stops one step short of the full extent, so that a last piece of the text stays in view.
  OffsetLimit = {w - StepX, h - StepY};
}

void TEditorView::CalcVisiblePages() {
  TBaseView::CalcVisiblePages();
  if (FPrinting) return;
  const int32_t count = std::max(1, EditorStyle()->FPartationCount);
  // Enough status entries for all lines that can be in view: per visible page in paper mode, with
  // four to spare otherwise.
  int32_t n = std::max(GetLinesPerPage(), count * FLinesFit);
  if (PaperMode())
    n *= PagesPerPaper() * std::max(1, FLastPaper - FFirstPaper + 1);
  else
    n += 4;
  FLineStatuses->SetCount(std::max(n, 1));
  const int32_t top = std::max(0, GetFirstLine(FFirstPage, 0));
  // The entries belong to lines counted from FTopLine, so when it moves they no longer describe
  // the lines they stand for.
  if (top != FLineStatuses->FTopLine) {
    FLineStatuses->FTopLine = top;
    for (int32_t i = 0; i < FLineStatuses->GetCount(); ++i) FLineStatuses->GetStatus(i)->Clear();
  }
}

void TEditorView::UpdateWrapping() {
  if (FPrinting || Dragging()) return;
  // Past this limit the text is not wrapped again from here, whatever else has changed.
  if (FLines->GetFormatTime() >= 0.1) return;
  TEditorStyle* s = EditorStyle();
  // 0 stands for wrapping by pixel width alone, used for a proportional font with an automatic
  // column count.
  const int32_t wrap = s->FColumnCountAuto ? (s->FProportionalFont ? 0 : FCharsPerLine) : s->FColumnCount;
  if (!FForceWrap && !FLines->GetNeedsReformat() && wrap == FLines->FWrapCount &&
      !(s->FProportionalFont && s->FColumnCountAuto))
    return;
  TCanvas* canvas = PaperMode() ? PrinterMeasureCanvas() : GetCanvas();
  // Whatever the pixel wrapping depends on besides the text, gathered so that one comparison tells
  // whether the last result still holds.
  const RWrapInputs inputs{canvas,
                           canvas ? canvas->GetDevice() : nullptr,
                           FWrapWidth - (Shown(eiReturn) ? FEndMarkWidth : 0),
                           wrap,
                           PaperMode() ? FPrinterColumnSpace : FColumnSpaceDots,
                           FontFaceGeneration()};
  // A proportional font wraps by the pixel width alone: the text is wrapped again when what it is
  // measured by changed. A change of the text lays out the paragraphs it touched as it happens, and
  // the paragraphs after them only move, so a key costs no re-wrap of the whole text.
  if (s->FProportionalFont && s->FColumnCountAuto && !FForceWrap && !FLines->GetNeedsReformat() &&
      !FLines->LayoutStale() && inputs == FWrappedFor)
    return;
  FLines->FWrapCount = wrap;
  FLines->FCanvas = canvas;
  FLines->FCharSpacing = inputs.CharSpacing;
  FLines->FMaxWidth = inputs.MaxWidth;
  // Must follow the choice of FCanvas, which it tests, and precede Reformat, which measures.
  MeasureWithNormalFont();
  FLines->Reformat();
  // A layout that is still stale is remembered with blank inputs, so that it does not pass for one
  // wrapped with the present ones.
  FWrappedFor = FLines->LayoutStale() ? RWrapInputs{} : inputs;
}

// The canvas from PrinterMeasureCanvas comes with its font already assigned, so only the view's
// own needs this. An FFontHeight of 0 means that no layout has set a font yet.
void TEditorView::MeasureWithNormalFont() {
  // The screen's canvas holds whatever font the last paint left on it: every paragraph is wrapped
  // by the text's own font, whichever paint came before.
  if (FLines->FCanvas == FDrawCanvas && FDrawCanvas && FFontHeight != 0) SetNormalFont(FFontHeight, Vertical());
}

TCanvas* TEditorView::PrinterMeasureCanvas() {
  TCanvas* canvas = nullptr;
  if (PrinterAvailable()) {
    canvas = AppPrinter->Canvas();
  } else {
    // One dot is enough, as the canvas is wanted for measuring; the bitmap is kept for later
    // calls.
    if (!FMeasureBitmap) {
      FMeasureBitmap.reset(New<TBitmap>());
      FMeasureBitmap->SetSize(1, 1);
    }
    canvas = FMeasureBitmap->GetCanvas();
  }
  canvas->Font.SetPixelsPerInch(PrinterDpi);
  canvas->Font.Assign(*EditorStyle()->Info(eiNormal)->GetFont());
  return canvas;
}

int32_t TEditorView::GetLinesPerColumn() const {
  TEditorStyle* s = EditorStyle();
  // The fixed line count applies only on paper or when rolling by pages; otherwise the lines that
  // fit decide.
  if (s->FLineCountInPage > 0 && (s->GetPaperVisible() || s->FPageRoll)) return s->FLineCountInPage;
  return FLinesFit;
}

int32_t TEditorView::GetLinesPerPage() const {
  return GetLinesPerColumn() * std::max(1, EditorStyle()->FPartationCount);
}

void TEditorView::GetColumnRect(int32_t PageNo, int32_t ColumnNo, TRect& Rect) const {
  // Rect stays as the caller passed it when there is no such column.
  if (ColumnNo < 0 || ColumnNo >= static_cast<int32_t>(FColumnRects.size())) return;
  // Off paper, several columns share one page area whatever page the line number works out to.
  if (!PaperMode() && FColumnRects.size() > 1) PageNo = 0;
  TRect page;
  CalcPageClientRect(PageNo, page);
  const RBounds& b = FColumnRects[static_cast<std::size_t>(ColumnNo)];
  Rect = Bounds(page.Left + b.Left, page.Top + b.Top, b.Width, b.Height);
}

int32_t TEditorView::FirstLineUnderOffset() const {
  if (FLinePitch <= 0) return 0;
  return Vertical() ? FOffset.X / FLinePitch : -FOffset.Y / FLinePitch;
}

void TEditorView::GetLineLocation(int32_t Line, RLineLocation& Location) const {
  if (FLinePitch <= 0) return;
  const int32_t perPage = std::max(1, GetLinesPerPage());
  Location.PageNo = Line / perPage;
  Location.PageTopLine = PaperMode() ? Line - Line % perPage : FirstLineUnderOffset();
  Location.LineInPage = Line - Location.PageTopLine;
  const int32_t count = EditorStyle()->FPartationCount;
  if (count < 2) {
    Location.ColumnNo = 0;
    Location.ColumnTopLine = Location.PageTopLine;
    Location.LineInColumn = Location.LineInPage;
  } else {
    const int32_t perColumn = std::max(1, GetLinesPerColumn());
    // Lines outside the page are counted to the nearest column, so LineInColumn can be negative or
    // run past the column's end.
    Location.ColumnNo = std::clamp(Location.LineInPage / perColumn, 0, count - 1);
    Location.ColumnTopLine = Location.PageTopLine + Location.ColumnNo * perColumn;
    Location.LineInColumn = Line - Location.ColumnTopLine;
  }
  CalcPageClientRect(Location.PageNo, Location.PageClientRect);
  GetColumnRect(Location.PageNo, Location.ColumnNo, Location.ColumnRect);
}

int32_t TEditorView::GetFirstLine(int32_t PageNo, int32_t ColumnNo) const {
  // -1 says that there is no layout to answer from.
  if (FResizeLockCount > 0 || FLinePitch <= 0) return -1;
  const int32_t perColumn = std::max(1, GetLinesPerColumn());
  if (PaperMode()) return PageNo * GetLinesPerPage() + ColumnNo * perColumn;
  int32_t first = FirstLineUnderOffset();
  if (EditorStyle()->FPageRoll) first -= first % perColumn;
  return first + ColumnNo * perColumn;
}

// Both ends are inclusive, and Last comes before First in the parameters. Without a layout both
// come back as -1.
void TEditorView::GetLineRange(int32_t PageNo, int32_t ColumnNo, int32_t& Last, int32_t& First) const {
  First = GetFirstLine(PageNo, ColumnNo);
  if (First < 0) {
    Last = -1;
    return;
  }
  TEditorStyle* s = EditorStyle();
  Last = First + GetLinesPerColumn() - 1;
  // A freely scrolled view goes two lines beyond the full column, and only in its last column,
  // since elsewhere those lines belong to the next.
  if (!PaperMode() && !s->FPageRoll && ColumnNo == std::max(1, s->FPartationCount) - 1) Last += 2;
  if (s->FEofOverUnfilled) Last = std::min(Last, LastLine());
}

int32_t TEditorView::GetLinePitch(int32_t Line) const {
  if (FColumnRemainder == 0) return FLinePitch;
  RLineLocation loc;
  GetLineLocation(Line, loc);
  const int32_t r = std::abs(FColumnRemainder);
  const int32_t fit = std::max(1, FLinesFit);
  // Deals out the column's remainder dot by dot from the top. A remainder of 10 over 50 lines adds
  // 1 to the first ten; -60 takes 2 off the first ten and 1 off the others.
  const int32_t add = r / fit + (loc.LineInColumn < r % fit ? 1 : 0);
  return FLinePitch + (FColumnRemainder < 0 ? -add : add);
}

int32_t TEditorView::GetLinesExtent(int32_t FirstLine, int32_t LastLine) const {
  if (LastLine < FirstLine) return 0;
  // With an even pitch a product will do; otherwise the pitches differ by line and have to be
  // summed. Both ends count, and GetLineRect relies on the 0 for an empty range at the first line
  // of a column.
  if (FColumnRemainder == 0) return (LastLine - FirstLine + 1) * FLinePitch;
  int32_t sum = 0;
  for (int32_t i = FirstLine; i <= LastLine; ++i) sum += GetLinePitch(i);
  return sum;
}

int32_t TEditorView::GetGapLineOffset() const {
  if (PaperMode() && Drawable(eiGapLine) && EditorStyle()->FGapLineStyle == 2)
    return FAnnotationRoom ? FHeadingGap : FHeadingInset + FHeadingGap;
  return 0;
}

// Starts from the column's rectangle and moves in by the lines before this one: leftwards from the
// right edge in vertical writing, downwards in horizontal. Paper lines take their individual
// pitch, the others the even one.
void TEditorView::GetLineRect(int32_t Line, TRect& Rect) const {
  RLineLocation loc;
  GetLineLocation(Line, loc);
  Rect = loc.ColumnRect;
  const bool several = EditorStyle()->FPartationCount > 1;
  if (Vertical()) {
    Rect.Right -= GetGapLineOffset();
    if (PaperMode()) {
      Rect.Right -= GetLinesExtent(loc.ColumnTopLine, Line - 1);
      Rect.Left = Rect.Right - GetLinePitch(Line);
      return;
    }
    if (!several)
      Rect.Right += FOffset.X - Line * FLinePitch;
    else
      Rect.Right -= loc.LineInColumn * FLinePitch;
    Rect.Left = Rect.Right - FLinePitch;
    Rect.Top += FOffset.Y;
    return;
  }
  Rect.Top += GetGapLineOffset();
  if (PaperMode()) {
    Rect.Top += GetLinesExtent(loc.ColumnTopLine, Line - 1);
    Rect.Bottom = Rect.Top + GetLinePitch(Line);
    return;
  }
  if (!several)
    Rect.Top += FOffset.Y + Line * FLinePitch;
  else
    Rect.Top += loc.LineInColumn * FLinePitch;
  Rect.Bottom = Rect.Top + FLinePitch - 1;
  Rect.Left += FOffset.X;
}

TRect TEditorView::LinePitchRect(const TRect& LineRect) const {
  TRect r = LineRect;
  // GetLineRect leaves these rectangles one dot short: a top of 40 at a pitch of 20 ends at 59,
  // and this makes it 60.
  if (!Vertical() && !PaperMode()) r.Bottom = r.Top + FLinePitch;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Re-layout

void TEditorView::Resize() {
  // Nothing is laid out before the view hangs in a complete parent chain and has a canvas and a
  // style.
  if (!FParent || (!FParent->GetParent() && dynamic_cast<TCustomControl*>(FParent)) || FResizeLockCount > 0 ||
      !FDrawCanvas || !FStyle)
    return;
  BeginKeepCaret();
  TBaseView::Resize();
  EndKeepCaret();
}

void TEditorView::BeginResize() { TBaseView::BeginResize(); }

void TEditorView::EndResize(bool Redo) { TBaseView::EndResize(Redo); }

// Remembers caret and selection as text positions, which a new wrapping does not change. In a
// paragraph of single-byte text, text column 50 is shown at {10, 1} when wrapped at 40 and at {50,
// 0} when wrapped at 60.
void TEditorView::BeginKeepCaret() {
  // The count rises before the other tests, so that each call pairs with an EndKeepCaret; only the
  // outermost one saves.
  if (FKeepCount++ > 0 || FResizeLockCount > 0 || FForceWrap) return;
  // A Y of -1 marks that nothing is kept, and EndKeepCaret then restores nothing.
  FKeepCaret = {0, -1};
  if (FLines->GetLineCount() == 0) return;
  FLines->DisplayToText(FCaret, FKeepCaret);
  FKeepSelected = FSelected;
  if (FSelected) {
    FKeepBox = FBoxSelect;
    FLines->DisplayToText(FSelectAnchor, FKeepAnchor);
    FLines->DisplayToText(FSelectEnd, FKeepEnd);
  }
}

void TEditorView::EndKeepCaret() {
  // The count goes down even when a lock or a forced wrap prevents the restoring, which keeps the
  // pairs balanced; a call without a partner is ignored.
  if (FKeepCount == 0 || --FKeepCount > 0 || FResizeLockCount > 0 || FForceWrap || FKeepCaret.Y < 0) return;
  TPoint caret;
  FLines->TextToDisplay(FKeepCaret, false, caret);
  FKeepCaret = {0, -1};
  SetCaret(caret, 0, false, false, 0);
  if (!FKeepSelected) return;
  TPoint anchor, end;
  FLines->TextToDisplay(FKeepAnchor, false, anchor);
  FLines->TextToDisplay(FKeepEnd, false, end);
  // An anchor that no longer lies in the text collapses the selection onto the caret.
  if (anchor.Y < 0 || anchor.Y > LastLine()) {
    anchor = end = caret;
  } else if (FLines->IsTrailByteAt(anchor)) {
    // An anchor must not split a double-byte character, so it steps back to the lead byte.
    --anchor.X;
  }
  SelectRange(anchor, end, FKeepBox);
}
