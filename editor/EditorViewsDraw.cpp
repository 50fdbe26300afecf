// Drawing of the editor view: the line-number area with its number texts, the ruled lines under
// the lines, the squares of manuscript paper and the lines enclosing heading paragraphs.
#include "editor/EditorViews.h"

#include <algorithm>
#include <cmath>

#include "foundation/drawing/DrawUtils.h"
#include "platform/system/SysUtils.h"

namespace {

// The number of a display line before the start number and the interval are applied, with its
// prefix and suffix; 0 or less when the line has none.
int32_t LineNumber(const TEditList* Lines, const TEditorStyle* Style, int32_t Line, std::string& Prefix,
                   std::string& Suffix) {
  // Line counts display lines from 0, whereas info.Line counts paragraphs, so a wrapped paragraph
  // has several display lines with the same info.Line.
  const int32_t perPage = Style->FLineCountInPage;
  const RLineInfo info = Lines->GetLineInfo(Line);
  switch (Style->FLineInfoStyle) {
    case 0:
      return Line + 1;
    case 1:
      // The previous display line belongs to the same paragraph, so this is a continuation row.
      // Only the first row of a paragraph carries its number.
      if (Line > 0 && Lines->GetLineInfo(Line - 1).Line == info.Line) return 0;
      return info.Line + 1;
    case 2:
      if (perPage <= 0) return Line + 1;
      if (Line % perPage != 0) return Line % perPage + 1;
      Prefix = "P";
      return Line / perPage + 1;
    case 3:
      if (perPage <= 0 || Line % perPage != 0) return 0;
      Prefix = "P";
      return Line / perPage + 1;
    case 4:
      // Only the first row of a heading paragraph is numbered. A sub-number from 100 up adds a
      // letter taken from its last two digits, so 200 gives "A" and 203 gives "D". Sub-number 3
      // yields 0 and leaves the heading without a number.
      if (info.Row != 0 || !Lines->IsHeading(info.Line)) return 0;
      if (info.SubNo >= 100) Suffix = std::string(1, static_cast<char>('A' + info.SubNo % 100));
      return info.SubNo == 3 ? 0 : info.HeadingNo;
    default:
      return 0;
  }
}

// Headings of these sub-numbers are not boxed.
bool BoxedSubNo(int32_t SubNo) { return SubNo != 1 && SubNo < 300; }

}  // namespace

// Text comes back empty when the line has no number or the interval skips it. Callers still draw
// with the empty text, because the background of the number area has to be painted all the same.
void TEditorView::GetLineInfoText(int32_t Line, std::string& Text) const {
  Text.clear();
  const TEditorStyle* style = EditorStyle();
  std::string prefix, suffix;
  const int32_t number = LineNumber(FLines, style, Line, prefix, suffix);
  if (number <= 0) return;
  // The start number is subtracted, so 0 keeps the count as it is. The test for "no number" has to
  // come before this, since the difference may itself be 0 or negative and is still shown.
  const int32_t shown = number - style->FLineInfoStartLineNo;
  const int32_t interval = style->FLineInfoInterval;
  // With interval 5 and first number 5, the numbers 5, 10 and 15 are shown; with first number 1
  // they are 1, 6 and 11. An interval of 1 or less shows every number and ignores the first
  // number.
  if (interval > 1 && (shown < style->FStartLineInfoNo || (shown - style->FStartLineInfoNo) % interval != 0)) return;
  Text = prefix + IntToStr(shown) + suffix;
}

// ---------------------------------------------------------------------------------------------
// Small drawing steps

void TEditorView::TextOutWithAdvances(const std::string& Text, TRect Rect, bool Opaque, const int32_t* Advances,
                                      int32_t Y, int32_t X) {
  // Rect is a copy, so the extra pixel row at the bottom in horizontal writing stays local to this
  // call. Note that Y comes before X in the parameter list.
  if (!Vertical()) ++Rect.Bottom;
  bool opaque = Opaque || FDrawCanvas->Brush.Style != bsClear;
  // The bitmap has to be painted before the text, and the text must then be output without a
  // filled background or it would cover the bitmap. The brush stays clear after the return, so
  // later steps that need a fill set it themselves.
  if (BackBitmapShown() && !Opaque) {
    DrawBackBitmap(Rect);
    FDrawCanvas->Brush.Style = bsClear;
    opaque = false;
  }
  FDrawCanvas->ExtTextOut(X, Y, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0), &Rect, Text, Advances);
}

// Draws the underline or side line of a style within the rectangle of one line. ViewInfo supplies
// the pen and the kind of decoration; BackViewInfo, when it has a background colour, supplies the
// brush.
void TEditorView::DrawDecoration(const TViewInfo* ViewInfo, const TViewInfo* BackViewInfo, const TRect& ClipRect,
                                 const TRect& Rect) {
  if (!ViewInfo || ViewInfo->GetDecorate() <= 0 || !RectsOverlap(Rect, ClipRect)) return;
  SetCanvasPen(ViewInfo);
  // A value without a background colour leaves what lies under the band as it is.
  if (FDrawCanvas->Brush.Color == clDefault) FDrawCanvas->Brush.Style = bsClear;
  const int32_t width = std::max(1, FDrawCanvas->Pen.Width);
  // Rounds half up, so a pen of width 1 gives 1, width 2 gives 1 and width 3 gives 2.
  const int32_t halfPen = static_cast<int32_t>(std::lround(width / 2.0));
  TRect band = Rect;
  if (Vertical()) {
    // With annotation room the band sits just beyond the character cell, which begins at the left
    // of the rectangle. Otherwise it lies in the half line space on the right, moved back if
    // needed so that it starts inside the rectangle.
    band.Left = FAnnotationRoom ? Rect.Left + FCharSize + 1 + halfPen
                                : std::min(Rect.Right - FHalfLineSpace - halfPen + 1, Rect.Right - 1);
    band.Right = band.Left + width;
  } else {
    band.Top = FAnnotationRoom ? Rect.Bottom - 1 : std::min(Rect.Bottom - FHalfLineSpace + 2, Rect.Bottom - 1);
    band.Bottom = band.Top + width;
  }
  // A thick pen could push the band past the line's own rectangle. Cutting it here keeps it off
  // the neighbouring line, which may not be redrawn in the same pass.
  IntersectRects(band, Rect, band);
  // This comes after the clear brush was chosen above, so a background colour from BackViewInfo
  // takes precedence over it.
  if (BackViewInfo && BackViewInfo->GetBackColor() != clDefault)
    FDrawCanvas->Brush = {BackViewInfo->GetBackColor(), bsSolid};
  DrawStyledLine(FDrawCanvas, band, ClipRect, Vertical(), ViewInfo->GetDecorate(), clNone, clNone);
}

// ---------------------------------------------------------------------------------------------
// The line-number area

void TEditorView::DrawLineInfo(int32_t Line, bool IsCaretLine, TRect ClipRect, const TRect& Rect) {
  if (!Drawable(eiLineInfo) || !RectsOverlap(Rect, ClipRect)) return;
  // ClipRect is a copy. Narrowing it to the line's rectangle confines all the steps below,
  // including the frame and the heading box.
  IntersectRects(ClipRect, Rect, ClipRect);
  const TEditorStyle* style = EditorStyle();
  // FSpanViewInfo is a shared work object. Assigning the base style first removes whatever the
  // previous use left in it; the states of this line are then laid over it one after another, with
  // the caret line last.
  FSpanViewInfo->Assign(Info(eiLineInfo));
  const bool marked = Drawable(eiMarkLineInfo) && BookmarkIndex(Line) >= 0;
  const bool caretMark = IsCaretLine && Drawable(eiCaretLineInfo) && !IsReadOnly();
  if (FLines->GetLineCount() > 0) {
    const int32_t subNo = FLines->GetLineInfo(Line).SubNo;
    if (Drawable(eiDontShootLineInfo) && (subNo == 4 || subNo == 200))
      FSpanViewInfo->ReflectViewInfo(Info(eiDontShootLineInfo));
    if (Drawable(eiShootedLineInfo) && subNo == 2) FSpanViewInfo->ReflectViewInfo(Info(eiShootedLineInfo));
    if (marked) FSpanViewInfo->ReflectViewInfo(Info(eiMarkLineInfo));
    if (caretMark) FSpanViewInfo->ReflectViewInfo(Info(eiCaretLineInfo));
  }
  const bool upright = style->FLineInfoVerticalRow;
  // In vertical writing the number is turned with the text unless the style asks for upright
  // numbers; this choice must match the branch that computes the position below.
  SetCanvasFont(FSpanViewInfo.get(), Vertical() && !upright, FLineInfoFontHeight, false);
  // The font height can be negative by the usual font convention, hence the absolute value.
  const int32_t fontHeight = std::abs(FDrawCanvas->Font.GetHeight());
  const int32_t half = fontHeight / 2;

  std::string text;
  GetLineInfoText(Line, text);
  const int32_t len = static_cast<int32_t>(text.size());
  // Each character advances by half the font height, so the width is known without measuring:
  // "P12" at height 12 takes 3 * 6 = 18 pixels. At least one element is kept so that data() points
  // to a real entry for an empty text.
  const std::vector<int32_t> advances(std::max<size_t>(text.size(), 1), half);
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  int32_t x, y;
  if (Vertical()) {
    if (upright) {
      // Upright numbers are centred across the line: over the character cell when there is
      // annotation room, otherwise over the whole width of the rectangle.
      x = FAnnotationRoom ? Rect.Left + 1 + (FCharSize + 1 - len * half) / 2 + gridGap
                          : Rect.Left + (Rect.Width() - len * half + 1) / 2;
      y = Rect.Top + (Rect.Height() - FDrawCanvas->TextHeight(text)) / 2;
    } else {
      // For turned text x is the right edge of the digits, which is why the font height is added
      // to the left side. In y the text ends half a digit above the bottom: with a digit advance
      // of 6, three digits and a bottom of 100, y is 100 - 3 - 18 = 79 and the text ends at 97.
      x = FAnnotationRoom ? Rect.Left + fontHeight + 1 + gridGap : Rect.Right - FHalfLineSpace;
      y = Rect.Bottom - half / 2 - len * half;
    }
    // Adding to x here and subtracting from y in horizontal writing both move the number the same
    // way, towards the previous line.
    x += FBaselineAdjust;
  } else {
    // Heading numbers are centred when heading boxes are shown, since they then stand inside a
    // box. Other numbers are aligned to the right with 4 pixels left free: a right edge of 60 and
    // 18 pixels of text give x = 38.
    const bool centred = style->FLineInfoStyle == 4 && Shown(eiGapLine) && style->FGapLineStyle == 2;
    x = centred ? Rect.Left + (Rect.Width() - len * half) / 2 : Rect.Right - 4 - len * half;
    y = FAnnotationRoom ? Rect.Bottom - fontHeight - 1 - gridGap : Rect.Top + FHalfLineSpace;
    y -= FBaselineAdjust;
  }
  TRect textRect;
  IntersectRects(ClipRect, Rect, textRect);
  // Runs for an empty text too, because the opaque output or the bitmap fills the background of
  // the line. The decoration, frame and box lines must follow it or they would be painted over.
  TextOutWithAdvances(text, textRect, FSpanViewInfo->GetBackColor() != clDefault, advances.data(), y, x);
  DrawDecoration(FSpanViewInfo.get(), Info(eiLineInfo), ClipRect, Rect);

  // One frame serves both states. On a line that is both bookmarked and the caret line, the
  // bookmark decides the last argument.
  if (marked || caretMark) {
    TRect frame = Rect;
    if (Vertical()) {
      --frame.Right;
      --frame.Bottom;
    }
    Draw3DFrame(FDrawCanvas, frame, ClipRect, !marked);
  }
  DrawLineInfoHeadingBox(Line, ClipRect, Rect);
}

// Uses the same sub-numbers as DrawLineInfo, so the strip beside a heading matches the background
// of its number. clDefault means no strip, and FillStrip then draws nothing.
TColor TEditorView::HeadingStripColor(int32_t SubNo) const {
  if (Drawable(eiShootedLineInfo) && SubNo == 2) return Info(eiShootedLineInfo)->GetBackColor();
  if (Drawable(eiDontShootLineInfo) && (SubNo == 4 || SubNo == 200)) return Info(eiDontShootLineInfo)->GetBackColor();
  return clDefault;
}

namespace {

// A strip inside a heading box; nothing without a colour.
void FillStrip(TCanvas* Canvas, const TRect& Strip, const TRect& ClipRect, TColor Color) {
  if (Color != clDefault) FillRectClipped(Canvas, Strip, ClipRect, Color);
}

}  // namespace

// Continues the heading box through the number area. The edges across the lines are drawn in the
// rectangles of the lines just before and after the heading, and the outer side is drawn along the
// heading's own rows. Line may lie outside the text, so the range is tested before any line
// information is read.
void TEditorView::DrawLineInfoHeadingBox(int32_t Line, const TRect& ClipRect, const TRect& Rect) {
  const TEditorStyle* style = EditorStyle();
  if (Line < 0 || Line > LastLine() || style->FLineInfoStyle != 4 || !Drawable(eiGapLine) ||
      style->FGapLineStyle != 2)
    return;
  TViewInfo* gap = Info(eiGapLine);
  SetCanvasPen(gap);
  // Must follow SetCanvasPen, since the width is read back from the canvas pen.
  const int32_t pen = std::max(1, FDrawCanvas->Pen.Width);
  const bool dbl = gap->IsDoubleLine();
  TCanvas* c = FDrawCanvas;
  if (IsBeforeHeadingBox(Line)) {
    // The strip belongs to the heading on the next line, so its colour comes from Line + 1. That
    // line exists because IsBeforeHeadingBox rejects the last line.
    const TColor color = HeadingStripColor(FLines->GetLineInfo(Line + 1).SubNo);
    if (Vertical()) {
      // e is where the box edge runs; the strip fills the part between it and the heading. In
      // vertical writing the next line is on the left, so this part lies at the left of the
      // rectangle. The position has to agree with DrawHeadingBoxLines, which draws the same edge
      // beside the text.
      const int32_t e = Rect.Left + (FAnnotationRoom ? pen : FHeadingInset);
      FillStrip(c, {Rect.Left, Rect.Top + 1, e, Rect.Bottom - 1}, ClipRect, color);
      DrawVLine(c, Rect.Top, Rect.Bottom, e, ClipRect, dbl);
      DrawHLine(c, Rect.Left, e, Rect.Top, ClipRect, dbl);
    } else {
      const int32_t e = FAnnotationRoom ? Rect.Bottom - pen - 1 : Rect.Bottom - FHeadingInset - 1;
      FillStrip(c, {Rect.Left + 1, e + 1, Rect.Right, Rect.Bottom + 1}, ClipRect, color);
      DrawHLine(c, Rect.Left, Rect.Right, e, ClipRect, dbl);
      DrawVLine(c, e, Rect.Bottom + 1, Rect.Left, ClipRect, dbl);
    }
  }
  if (IsAfterHeadingBox(Line)) {
    const TColor color = HeadingStripColor(FLines->GetLineInfo(Line - 1).SubNo);
    if (Vertical()) {
      const int32_t e = FAnnotationRoom ? Rect.Right + FCharSize - FLinePitch : Rect.Right - FHeadingInset - 1;
      FillStrip(c, {e + 1, Rect.Top + 1, Rect.Right, Rect.Bottom - 1}, ClipRect, color);
      DrawVLine(c, Rect.Top, Rect.Bottom, e, ClipRect, dbl);
      DrawHLine(c, e, Rect.Right, Rect.Top, ClipRect, dbl);
    } else {
      const int32_t e = FAnnotationRoom ? Rect.Top + FLinePitch - FCharSize : Rect.Top + FHeadingInset;
      FillStrip(c, {Rect.Left + 1, Rect.Top, Rect.Right, e}, ClipRect, color);
      DrawHLine(c, Rect.Left, Rect.Right, e, ClipRect, dbl);
      DrawVLine(c, Rect.Top, e, Rect.Left, ClipRect, dbl);
    }
  }
  const RLineInfo info = FLines->GetLineInfo(Line);
  // Every row of a boxed heading draws its piece of the outer side, so a wrapped heading gets an
  // unbroken line.
  if (FLines->IsHeadingLine(Line) && BoxedSubNo(info.SubNo)) {
    if (Vertical()) DrawHLine(c, Rect.Left, Rect.Right, Rect.Top, ClipRect, dbl);
    else DrawVLine(c, Rect.Top, Rect.Bottom + 1, Rect.Left, ClipRect, dbl);
  }
}

// Draws the box edges at the two ends of a column. IsBeforeHeadingBox and IsAfterHeadingBox leave
// these out in paper mode, because the neighbouring line stands in another column and there is no
// line rectangle here to draw them in.
void TEditorView::DrawColumnHeadingBands(int32_t First, int32_t Last, const TRect& ClipRect, const TRect& ColumnRect) {
  const TRect& r = ColumnRect;
  const int32_t w = FLineInfoWidth;
  const int32_t offset = GetGapLineOffset();
  TViewInfo* gap = Info(eiGapLine);
  TViewInfo* tail = Info(eiLineInfoTailLine);
  const bool dbl = gap->IsDoubleLine();
  TCanvas* c = FDrawCanvas;
  // At the start of the column the heading must begin with this row, and at the end it must finish
  // with it. A heading that runs on from or into another column therefore stays open on that side.
  const auto headingRow = [this](int32_t Line, bool LastRow) {
    if (Line < 0 || Line > LastLine()) return false;
    const RLineInfo info = FLines->GetLineInfo(Line);
    return (LastRow ? info.Last : info.Row == 0) && FLines->IsHeading(info.Line);
  };
  // Carries the line between the number area and the text through a band. It changes the canvas
  // pen, so the heading pen has to be set again afterwards.
  const auto tailLine = [&](const TRect& Band) {
    if (!Drawable(eiLineInfoTailLine) || tail->GetDecorate() <= 0) return;
    SetCanvasPen(tail);
    if (Vertical()) DrawHLine(c, Band.Left, Band.Right, r.Top + w - 1, ClipRect, tail->IsDoubleLine());
    else DrawVLine(c, Band.Top, Band.Bottom + 1, r.Left + w - 1, ClipRect, tail->IsDoubleLine());
  };
  // An empty range has no extent, which places the end band directly after the offset.
  const int32_t used = Last >= First ? GetLinesExtent(First, Last) : 0;
  const int32_t endDepth = (FAnnotationRoom ? FHalfLineSpace : 0) + FHeadingInset + FHeadingGap;
  TRect start = r, end = r;
  // Vertical columns fill from right to left. With a right edge of 500, an offset of 20 and 300
  // pixels of lines, the start band covers 480 to 500 and the end band reaches leftwards from 180.
  if (Vertical()) {
    start.Left = r.Right - offset;
    end.Right = r.Right - used - offset;
    end.Left = end.Right - endDepth;
  } else {
    start.Bottom = r.Top + offset;
    end.Top = r.Top + used + offset;
    end.Bottom = end.Top + endDepth;
  }
  // Clears the band first, as the strip and lines below are drawn on top of it.
  FillRectClipped(c, start, ClipRect, Info(eiNormal)->GetBackColor());
  SetCanvasPen(gap);
  const int32_t pen = std::max(1, c->Pen.Width);
  if (headingRow(First, false)) {
    const TColor color = HeadingStripColor(FLines->GetLineInfo(First).SubNo);
    if (Vertical()) {
      const int32_t e = start.Left + (FAnnotationRoom ? pen : FHeadingInset);
      FillStrip(c, {start.Left, r.Top + 1, e, r.Top + w - 1}, ClipRect, color);
      // The edge runs the full length of the column, while the coloured strip above stays within
      // the width of the number area.
      DrawVLine(c, r.Top, r.Bottom, e, ClipRect, dbl);
      DrawHLine(c, start.Left, e, r.Top, ClipRect, dbl);
    } else {
      const int32_t e = FAnnotationRoom ? start.Bottom - pen - 1 : start.Bottom - FHeadingInset - 1;
      FillStrip(c, {r.Left + 1, e, r.Left + w - 1, start.Bottom}, ClipRect, color);
      DrawHLine(c, r.Left, r.Right, e, ClipRect, dbl);
      DrawVLine(c, e, start.Bottom + 1, r.Left, ClipRect, dbl);
    }
  }
  tailLine(start);
  // tailLine may have left its own pen on the canvas.
  SetCanvasPen(gap);
  if (headingRow(Last, true)) {
    const TColor color = HeadingStripColor(FLines->GetLineInfo(Last).SubNo);
    if (Vertical()) {
      const int32_t e = FAnnotationRoom ? end.Right + FCharSize - FLinePitch : end.Right - FHeadingInset - 1;
      FillStrip(c, {e + 1, r.Top + 1, end.Right, r.Top + w - 1}, ClipRect, color);
      DrawVLine(c, r.Top, r.Bottom, e, ClipRect, dbl);
      DrawHLine(c, e, end.Right, r.Top, ClipRect, dbl);
    } else {
      const int32_t e = FAnnotationRoom ? FLinePitch + end.Top - FCharSize : end.Top + FHeadingInset;
      FillStrip(c, {r.Left + 1, end.Top, r.Left + w - 1, e}, ClipRect, color);
      DrawHLine(c, r.Left, r.Right, e, ClipRect, dbl);
      DrawVLine(c, end.Top - 1, e, r.Left, ClipRect, dbl);
    }
  }
  tailLine(end);
}

// ---------------------------------------------------------------------------------------------
// Ruled lines

void TEditorView::DrawGapLine(int32_t Line, const TViewInfo* NextLineViewInfo, const TViewInfo* LineViewInfo,
                              TRect ClipRect, const TRect& Rect) {
  if (!Drawable(eiGapLine) || !RectsOverlap(Rect, ClipRect)) return;
  // From here on nothing is drawn outside this line's rectangle, whichever style is chosen.
  IntersectRects(ClipRect, Rect, ClipRect);
  TViewInfo* gap = Info(eiGapLine);
  SetCanvasPen(LineViewInfo);
  SetCanvasPen(gap);
  switch (EditorStyle()->FGapLineStyle) {
    case 0: {
      TRect band = Rect;
      if (Vertical()) {
        // The ruled line lies on the side of the next line: the left edge in vertical writing, the
        // bottom edge in horizontal writing.
        band.Right = band.Left + FGapLineWidth;
      } else {
        if (PaperMode()) --band.Bottom;
        band.Top = band.Bottom - FGapLineWidth;
      }
      FDrawCanvas->Brush = {Info(eiNormal)->GetBackColor(), bsSolid};
      // The colours of the next line and of this one are passed on separately, as the band lies
      // between the two. clNone stands for a line without a style.
      const TColor next = NextLineViewInfo ? NextLineViewInfo->GetBackColor() : clNone;
      const TColor own = LineViewInfo ? LineViewInfo->GetBackColor() : clNone;
      DrawStyledLine(FDrawCanvas, band, ClipRect, Vertical(), gap->GetDecorate(), next, own);
      break;
    }
    case 1:
      // The squares assume cells of a fixed width, so a proportional font gets no grid.
      if (!EditorStyle()->FProportionalFont) DrawManuscriptGrid(Line, ClipRect, Rect);
      break;
    case 2:
      DrawHeadingBoxLines(Line, ClipRect, Rect);
      break;
    default:
      break;
  }
}

// True when Line is the last row of its paragraph and a boxed heading starts on the next line. The
// last line of the text is excluded because Line + 1 is read.
bool TEditorView::IsBeforeHeadingBox(int32_t Line) const {
  if (Line < 0 || Line >= LastLine()) return false;
  const RLineInfo info = FLines->GetLineInfo(Line);
  const RLineInfo next = FLines->GetLineInfo(Line + 1);
  if (!info.Last || !FLines->IsHeading(next.Line) || !BoxedSubNo(next.SubNo)) return false;
  if (!PaperMode()) return true;
  RLineLocation location;
  GetLineLocation(Line, location);
  return location.LineInColumn != GetLinesPerColumn() - 1;
}

// The mirror of IsBeforeHeadingBox: a paragraph starts here and the one before it is a boxed
// heading. Between two adjacent boxed headings both tests hold, each for its own line, so both
// boxes get their edge.
bool TEditorView::IsAfterHeadingBox(int32_t Line) const {
  if (Line <= 0 || Line > LastLine()) return false;
  const RLineInfo info = FLines->GetLineInfo(Line);
  const RLineInfo previous = FLines->GetLineInfo(Line - 1);
  if (info.Row != 0 || !FLines->IsHeading(previous.Line) || !BoxedSubNo(previous.SubNo)) return false;
  if (!PaperMode()) return true;
  RLineLocation location;
  GetLineLocation(Line, location);
  return location.LineInColumn != 0;
}

// Relies on the caller having set the heading pen, whose width is read from the canvas. Both edges
// may fall in one line when it stands alone between two headings.
void TEditorView::DrawHeadingBoxLines(int32_t Line, const TRect& ClipRect, const TRect& Rect) {
  const int32_t pen = std::max(1, FDrawCanvas->Pen.Width);
  const bool dbl = Info(eiGapLine)->IsDoubleLine();
  if (IsBeforeHeadingBox(Line)) {
    if (Vertical())
      DrawVLine(FDrawCanvas, Rect.Top, Rect.Bottom, FAnnotationRoom ? Rect.Left + pen : Rect.Left + FHeadingInset,
                ClipRect, dbl);
    else
      DrawHLine(FDrawCanvas, Rect.Left, Rect.Right,
                FAnnotationRoom ? Rect.Bottom - pen : Rect.Bottom - FHeadingInset - 1, ClipRect, dbl);
  }
  if (IsAfterHeadingBox(Line)) {
    if (Vertical())
      DrawVLine(FDrawCanvas, Rect.Top, Rect.Bottom,
                FAnnotationRoom ? Rect.Right + FCharSize - FLinePitch : Rect.Right - FHeadingInset - 1, ClipRect, dbl);
    else
      DrawHLine(FDrawCanvas, Rect.Left, Rect.Right,
                FAnnotationRoom ? Rect.Top + FLinePitch - FCharSize : Rect.Top + FHeadingInset, ClipRect, dbl);
  }
}

void TEditorView::DrawManuscriptGrid(int32_t Line, const TRect& ClipRect, const TRect& Rect) {
  const TEditorStyle* style = EditorStyle();
  // The number of lines after which the grid breaks: the page length if one is set, else the lines
  // that fit when pages or paper are shown. 0 means the grid never breaks, and it also keeps the
  // remainders below from dividing by zero.
  const int32_t block = style->FLineCountInPage >= 1                        ? style->FLineCountInPage
                        : (style->FPageRoll || style->GetPaperVisible()) ? FLinesFit
                                                                          : 0;
  const bool firstOfBlock = block > 0 && Line % block == 0;
  const bool lastOfBlock = block > 0 && Line % block == block - 1;
  const bool towardPrevious = Line > 0 && !firstOfBlock;
  const bool towardNext = !lastOfBlock && !(style->FEofOverUnfilled && Line >= LastLine());
  const int32_t pen = std::max(1, FDrawCanvas->Pen.Width);
  const int32_t inset = FHalfLineSpace / 2;

  // Across the line: Near is the edge on the side of the previous line, Far on the next line's side.
  int32_t nearEdge, farEdge, nearLimit, farLimit;
  if (Vertical()) {
    const int32_t left = FAnnotationRoom ? Rect.Left + pen + 1 : Rect.Left + inset + 1;
    const int32_t right = FAnnotationRoom ? Rect.Left + FCharSize + 2 * FGridGap : Rect.Right - inset - 2;
    // In vertical writing the previous line is on the right, so the near edge has the larger
    // coordinate. Code that needs an ascending range therefore takes the minimum and maximum.
    nearEdge = right, farEdge = left, nearLimit = Rect.Right, farLimit = Rect.Left;
  } else {
    const int32_t top = FAnnotationRoom ? Rect.Bottom - 2 * FGridGap - FCharSize : Rect.Top + inset + 1;
    const int32_t bottom = FAnnotationRoom ? Rect.Bottom - pen - 1 : Rect.Bottom - inset - 2;
    nearEdge = top, farEdge = bottom, nearLimit = Rect.Top, farLimit = Rect.Bottom;
  }
  const int32_t start = (Vertical() ? Rect.Top : Rect.Left) + FTextLeftMarginDots;
  // Character positions passed to GetCharsExtent start at 1 and include the last one, so this is
  // the extent of the full line, however much text it holds.
  const int32_t end = start + GetCharsExtent(Line, 1, FCharsPerLine);
  const int32_t shortFrom = towardPrevious ? nearLimit : nearEdge;
  const int32_t shortTo = towardNext ? farLimit : farEdge;
  const auto across = [&](int32_t At) {
    if (Vertical()) DrawHLine(FDrawCanvas, std::min(shortFrom, shortTo), std::max(shortFrom, shortTo), At, ClipRect, false);
    else DrawVLine(FDrawCanvas, std::min(shortFrom, shortTo), std::max(shortFrom, shortTo), At, ClipRect, false);
  };
  if (Vertical()) {
    DrawVLine(FDrawCanvas, start - FColumnSpaceDots, end - FColumnSpaceDots, nearEdge, ClipRect, false);
    DrawVLine(FDrawCanvas, start - FColumnSpaceDots, end - FColumnSpaceDots, farEdge, ClipRect, false);
    across(start - FColumnSpaceDots);
    across(end - FColumnSpaceDots);
  } else {
    DrawHLine(FDrawCanvas, start - FColumnSpaceDots, end, nearEdge, ClipRect, false);
    DrawHLine(FDrawCanvas, start - FColumnSpaceDots, end, farEdge, ClipRect, false);
    across(start - FColumnSpaceDots);
    across(end);
  }
  // Between two squares, in the middle of the spacing.
  for (int32_t cell = 0; cell + 2 < FCharsPerLine; cell += 2) {
    // A square spans two character positions. The loop stops before the last square, which the end
    // line closes: 40 positions give 19 dividers between 20 squares.
    const int32_t squareEnd = start + GetCharsExtent(Line, 1, cell + 2);
    const int32_t square = GetCharsExtent(Line, cell + 1, cell + 2);
    // Steps back by half the spacing that follows the character. A square of 20 pixels with a
    // character size of 16 gives 5 / 2.0, rounded to 3, so the divider stands 3 pixels before the
    // square's end.
    const int32_t at = squareEnd - static_cast<int32_t>(std::lround((square - FCharSize + 1) / 2.0));
    const int32_t from = std::min(nearEdge, farEdge), to = std::max(nearEdge, farEdge);
    if (Vertical()) DrawHLine(FDrawCanvas, from, to, at, ClipRect, false);
    else DrawVLine(FDrawCanvas, from, to, at, ClipRect, false);
  }
}
