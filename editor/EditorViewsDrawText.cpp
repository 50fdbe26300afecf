// Drawing of the editor view: pages, columns, display lines and their runs of equally marked text.
#include <algorithm>
#include <cmath>

#include "foundation/drawing/DrawUtils.h"
#include "editor/EditorViews.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// The flags of a run in the order their values are laid over Normal: later values win.
const int32_t SpanFlagValues[][2] = {
    {lfSerifu, eiSerifu},         {lfHeading, eiHeading},           {lfCaretLine, eiCaretLine},
    {lfZenkakuSpace, eiZenkakuSpace}, {lfHankakuSpace, eiHankakuSpace}, {lfKeisen, eiConnectKeisen},
    {lfVerticalRow, eiVerticalRow}, {lfKeyWord, eiKeyWord},         {lfMail, eiMail},
    {lfUrl, eiUrl},               {lfFind, eiFind},                 {lfSelect, eiSelect},
};

// The lf constants are bit numbers, not masks: flag 3 tests the value 8. A run has sixteen bits,
// so a flag must lie between 0 and 15.
bool HasFlag(uint16_t Flags, int32_t Flag) { return (Flags & (1u << Flag)) != 0; }

// The ruled-line characters become full-width spaces: one line is drawn through all of them.
void BlankRuledLineChars(std::string& Text) {
  // Both the blank and the characters compared below have to be two bytes long in the text's own
  // double-byte encoding. The text then keeps its length, and the advances DrawSpan works out per
  // byte still fit.
  const std::string space = "　";
  for (size_t i = 0; i < Text.size(); ++i) {
    // A lead byte that is the last byte of the run has no partner to compare and is left as it is.
    if (!IsLeadByteValue(static_cast<unsigned char>(Text[i])) || i + 1 >= Text.size()) continue;
    const std::string c = Text.substr(i, 2);
    if (c == "―" || c == "─") Text.replace(i, 2, space);
    // Steps over the trail byte as well, whether or not it was replaced. A trail byte can have the
    // value of a lead byte, and the walk would otherwise fall out of step with the characters.
    ++i;
  }
}

}  // namespace

// Where the unfilled area has no look of its own, it takes the background of normal text.
TColor TEditorView::UnfilledColor() const {
  return Info(Drawable(eiUnfilled) ? eiUnfilled : eiNormal)->GetBackColor();
}

// Paints with the brush the caller has set on the canvas, so the brush must be chosen before the
// call. With a background picture the brush plays no part, and the piece of the picture under the
// rectangle is drawn instead.
void TEditorView::FillBackground(TRect Rect, const TRect& ClipRect) {
  // In horizontal writing the fill reaches one pixel row further down. Rect is a copy, so the
  // caller's rectangle stays as it was.
  if (!Vertical()) ++Rect.Bottom;
  if (!BackBitmapShown()) {
    FillClippedBrush(FDrawCanvas, Rect, ClipRect);
    return;
  }
  TRect clipped;
  IntersectRects(Rect, ClipRect, clipped);
  DrawBackBitmap(clipped);
}

// From and To are distances along the line from its start, and a negative value leaves that side
// at the edge of the pitch rectangle. From 40 and To -1 fill everything from dot 40 to the end of
// the line.
void TEditorView::FillLineBand(int32_t From, int32_t To, const TRect& ClipRect, const TRect& LineRect,
                               TColor Color) {
  // The order is checked for two real distances; a negative one stands for an open side and must
  // not count as smaller.
  if (From >= 0 && To >= 0 && To < From) return;
  TRect band = LinePitchRect(LineRect);
  if (Vertical()) {
    if (From >= 0) band.Top = LineRect.Top + From;
    if (To >= 0) band.Bottom = LineRect.Top + To;
  } else {
    if (From >= 0) band.Left = LineRect.Left + From;
    if (To >= 0) band.Right = LineRect.Left + To;
  }
  // A disabled view skips the picture and gets the flat button colour below, whatever colour was
  // asked for.
  if (BackBitmapShown() && FEnabled) {
    FDrawCanvas->Brush = {Color, bsSolid};
    FillBackground(band, ClipRect);
    return;
  }
  FillRectClipped(FDrawCanvas, band, ClipRect, FEnabled ? Color : clBtnFace);
}

// ---------------------------------------------------------------------------------------------
// Pages and columns

void TEditorView::DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) {
  if (!FLines) return;
  const int32_t count = static_cast<int32_t>(FColumnRects.size());
  TViewInfo* divide = Info(eiPartationDivideLine);
  for (int32_t i = 0; i < count; ++i) {
    TRect column;
    GetColumnRect(PageNo, i, column);
    DrawColumn(PageNo, i, ClipRect, column);
    // The last column has no neighbour, so no band follows it.
    if (i + 1 >= count) continue;
    // The band between this column and the next, across the whole page.
    TRect band = PageClientRect;
    // In vertical writing the columns lie one below the other, otherwise side by side. A column
    // ending at 300 with a margin of 20 gives the band 300 to 320 and a divide line at 310.
    if (Vertical()) {
      band.Top = column.Bottom;
      band.Bottom = column.Bottom + FPartationMarginDots;
    } else {
      band.Left = column.Right;
      band.Right = column.Right + FPartationMarginDots;
    }
    // FillBackground takes its colour from the canvas brush, which drawing the column may have
    // changed.
    FDrawCanvas->Brush = {UnfilledColor(), bsSolid};
    FillBackground(band, ClipRect);
    if (!Drawable(eiPartationDivideLine)) continue;
    SetCanvasPen(divide);
    if (Vertical())
      DrawHLine(FDrawCanvas, band.Left, band.Right, (band.Top + band.Bottom) / 2, ClipRect, divide->IsDoubleLine());
    else
      DrawVLine(FDrawCanvas, band.Top, band.Bottom, (band.Left + band.Right) / 2, ClipRect, divide->IsDoubleLine());
  }
}

void TEditorView::DrawColumn(int32_t PageNo, int32_t ColumnNo, TRect ClipRect, const TRect& ColumnRect) {
  if (!RectsOverlap(ColumnRect, ClipRect)) return;
  // ClipRect is the method's own copy. Narrowed to the column, it keeps the lines from painting
  // into the neighbouring column.
  IntersectRects(ClipRect, ColumnRect, ClipRect);
  const TEditorStyle* style = EditorStyle();
  // These start values describe an empty range, for which the loop below draws nothing.
  // GetLineRange takes the last line before the first one.
  int32_t first = 0, last = -1;
  GetLineRange(PageNo, ColumnNo, last, first);
  const int32_t columnFirst = first;
  // In a scrolling view the lines outside the clip are skipped by calculation, not tested one by
  // one. The pitch must be above zero because it is the divisor.
  if (!PaperMode() && !style->FPageRoll && FLinePitch > 0) {
    // Vertical lines follow one another from right to left, so the hidden part is measured from
    // the right edge.
    const int32_t hidden = Vertical() ? ColumnRect.Right - ClipRect.Right : ClipRect.Top - ColumnRect.Top;
    const int32_t extent = Vertical() ? ClipRect.Width() : ClipRect.Height();
    // With a pitch of 20, a clip starting 110 dots into the column and 50 dots high, five lines
    // are skipped and last becomes at most first + 4. The two extra lines cover those cut by the
    // edges of the clip.
    first += std::max(0, hidden) / FLinePitch;
    last = std::min(last, first + extent / FLinePitch + 2);
  }
  for (int32_t line = first; line <= last; ++line) {
    TRect r;
    GetLineRect(line, r);
    DrawLine(line, r, ClipRect);
  }
  const bool lastOfSeveral = static_cast<int32_t>(FColumnRects.size()) > 1 &&
                             ColumnNo == static_cast<int32_t>(FColumnRects.size()) - 1;
  const bool severalNotLast = static_cast<int32_t>(FColumnRects.size()) > 1 && !lastOfSeveral;
  // In a plain scrolling view with one column, or in its last column, the drawing ends here. The
  // remainder is filled for paper, page rolling, columns before the last and the style that shows
  // the area after the text as unfilled.
  if (!(PaperMode() || style->FEofOverUnfilled || style->FPageRoll || severalNotLast)) return;
  // The rest of the column beyond the drawn lines, measured from the column's first line even
  // when only the lines under the clip were drawn.
  const int32_t used = (last >= columnFirst ? GetLinesExtent(columnFirst, last) : 0) + GetGapLineOffset();
  // The remainder starts where the lines stop: to the left of them in vertical writing, below them
  // in horizontal writing.
  TRect rest = ColumnRect;
  if (Vertical()) rest.Right = ColumnRect.Right - used;
  else rest.Top = ColumnRect.Top + used;
  // The grey of a disabled view belongs to the screen; a printout keeps the unfilled colour.
  const TColor color = !FEnabled && !FPrinting ? clBtnFace : UnfilledColor();
  FillRectClipped(FDrawCanvas, rest, ClipRect, color);
  if (PaperMode() && Drawable(eiGapLine) && style->FGapLineStyle == 2)
    DrawColumnHeadingBands(first, last, ClipRect, ColumnRect);
}

// ---------------------------------------------------------------------------------------------
// Lines

void TEditorView::DrawLine(int32_t Line, const TRect& LineRect, TRect ClipRect) {
  // The test and the clip use the pitch rectangle, the same one FillLineBand fills, so that what
  // is drawn for this line stays out of the next.
  const TRect pitchRect = LinePitchRect(LineRect);
  if (!RectsOverlap(pitchRect, ClipRect)) return;
  IntersectRects(ClipRect, pitchRect, ClipRect);
  const TEditorStyle* style = EditorStyle();
  // Lines after the end of the text are drawn as well, as empty lines. Whatever asks the buffer
  // for this line must check this flag first.
  const bool exists = Line >= 0 && Line <= LastLine();
  const bool caretLine = Line == FCaret.Y && !IsReadOnly();

  // The line information takes the first FLineInfoWidth dots along the line; text, fills and gap
  // line start behind it.
  TRect infoRect = LineRect;
  if (Vertical()) infoRect.Bottom = LineRect.Top + FLineInfoWidth;
  else infoRect.Right = LineRect.Left + FLineInfoWidth;
  if (FLineInfoWidth > 0) DrawLineInfo(Line, caretLine, ClipRect, infoRect);

  // FLineViewInfo is shared by the drawing of this line. DrawSpan falls back on its background
  // colour, so it has to be built before the first run is drawn.
  BuildLineViewInfo(FLineViewInfo.get(), Line);
  // The soft ruled line blends from this line's colour to the next one's.
  const bool softGap = Shown(eiGapLine) && Info(eiGapLine)->GetDecorate() == 5;
  if (softGap) {
    // The second value is created when a soft ruled line first needs it and is kept for later
    // lines. For the line after the last, BuildLineViewInfo yields the normal look.
    if (!FNextLineViewInfo) FNextLineViewInfo.reset(New<TViewInfo>());
    BuildLineViewInfo(FNextLineViewInfo.get(), Line + 1);
  }
  const TColor lineBack = FLineViewInfo->GetBackColor();
  // Both values are distances from the start of the line: textStart is where the first character
  // goes, fullExtent is where the writing limit of FCharsPerLine characters lies.
  const int32_t textStart = FLineInfoWidth + FTextLeftMarginDots;
  const int32_t fullExtent = GetCharsExtent(Line, 1, FCharsPerLine) + textStart;
  FillLineBand(FLineInfoWidth, textStart, ClipRect, LineRect, lineBack);

  // The value is -1 for no mark, 0 for the paragraph break and 1 for the end of the text. The end
  // mark is tested first, so the last line does not show a break mark while the end mark is shown.
  int32_t endMark = -1;
  if (Shown(eiEof) && Line == LastLine()) endMark = 1;
  else if (Shown(eiReturn) && exists && FLines->GetLineInfo(Line).Last) endMark = 0;
  int32_t fillStart = textStart;
  // An empty line after the text passes through here too, with an empty string: the loop does not
  // run, and fillStart stays at textStart.
  if (exists || !style->FEofOverUnfilled) {
    std::string text;
    if (exists) FLines->GetLineViewText(Line, text);
    TEditorLineStatus* status = GetLineStatus(Line, text, true);
    if (!status) return;
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t textEnd = GetCharsExtent(Line, 1, length) + textStart;
    // DrawLineEndMark paints its own background, so the fill of the remaining line starts behind
    // the room for the mark.
    fillStart = textEnd + (endMark >= 0 ? FEndMarkWidth : 0);
    TEditorColumnStatusList* columns = status->FColumns.get();
    int32_t along = textStart;
    // Positions count bytes from 1. A run is a stretch of equally marked bytes, and the loop stops
    // at the end of the text or of the column statuses, whichever comes first.
    for (int32_t pos = 1; pos <= length && pos < columns->GetCount();) {
      const int32_t run = columns->GetRunLength(pos);
      std::string part = text.substr(pos - 1, run);
      // A run can begin with the second half of a double-byte character. Drawn alone it would show
      // as a wrong character, so a blank takes its place and the byte count still matches the
      // advances.
      if (IsTrailByte(text, pos)) part[0] = ' ';
      const int32_t extent = GetCharsExtent(Line, pos, pos + run - 1);
      const TRect span = LineBand(LineRect, along, along + extent);
      DrawSpan(part, columns->GetColumn(pos)->FFlags, ClipRect, span, pos, Line);
      // The runs are laid end to end: from dot 50, extents of 32 and 16 give the bands 50 to 82
      // and 82 to 98.
      along += extent;
      pos += run;
    }
    if (endMark >= 0) {
      // A selected break takes the colours of the selection. clDefault tells DrawLineEndMark to
      // use the mark's own colour.
      const bool selected = IsBreakSelected(Line);
      const TRect band = LineBand(LineRect, textEnd, textEnd + FEndMarkWidth);
      DrawLineEndMark(endMark, selected ? Info(eiSelect)->GetTextColor() : clDefault, ClipRect, band,
                      selected ? Info(eiSelect)->GetBackColor() : lineBack);
    }
  }
  const bool fixedPitch = !style->FProportionalFont;
  const bool limited = style->FColumnCountAuto || style->FColumnCount > 0;
  // The area after the writing limit is set apart only with a fixed pitch and a limited column
  // count.
  if (fixedPitch && Drawable(eiUnfilled) && limited) {
    // With the text ending at 120 and the limit at 400, 120 to 400 gets the line's colour and the
    // rest the unfilled colour. Text that reaches 410 makes this band empty, and the unfilled part
    // starts at 410.
    FillLineBand(fillStart, std::max(fullExtent, fillStart), ClipRect, LineRect, lineBack);
    FillLineBand(std::max(fullExtent, fillStart), -1, ClipRect, LineRect, Info(eiUnfilled)->GetBackColor());
  } else {
    FillLineBand(fillStart, -1, ClipRect, LineRect, lineBack);
  }
  // The last dot of the information area carries this line, so it takes no room from the text
  // margin.
  if (Drawable(eiLineInfoTailLine)) DrawCrossLine(FLineInfoWidth - 1, Info(eiLineInfoTailLine), ClipRect, LineRect);
  if (fixedPitch && limited && Shown(eiColumnTailLine) && Drawable(eiColumnTailLine))
    DrawCrossLine(fullExtent, Info(eiColumnTailLine), ClipRect, LineRect);
  // The gap line and the page divide line end at the writing limit when the rest is marked off.
  const int32_t lineExtent = Vertical() ? LineRect.Height() : LineRect.Width();
  const bool limitShown = fixedPitch && (Shown(eiColumnTailLine) || Shown(eiUnfilled));
  // One pixel more keeps the closing edge of the manuscript squares.
  const int32_t gapEnd = limitShown ? std::min(std::max(fillStart, fullExtent) + 1, lineExtent) : lineExtent;
  // The gap line, the page divide line and the decoration of the caret line come after the fills,
  // which would paint over them.
  if (Shown(eiGapLine)) {
    TRect gapRect = LineRect;
    if (Vertical()) {
      gapRect.Top += FLineInfoWidth;
      gapRect.Bottom = LineRect.Top + gapEnd;
    } else {
      gapRect.Left += FLineInfoWidth;
      gapRect.Right = LineRect.Left + gapEnd;
    }
    DrawGapLine(Line, softGap ? FNextLineViewInfo.get() : nullptr, FLineViewInfo.get(), ClipRect, gapRect);
  }
  DrawPageDivideLine(Line, LineRect, ClipRect, gapEnd);
  // The caret line is decorated once along its whole text area. DrawSpan leaves the decoration out
  // for runs that carry lfCaretLine, which would otherwise get it twice.
  if (caretLine && Drawable(eiCaretLine)) {
    TRect text = LineRect;
    // The strip of the gap line is left out: it lies at the left of a vertical line and at the
    // bottom of a horizontal one.
    if (Vertical()) {
      text.Top += FLineInfoWidth;
      text.Left += FGapLineWidth;
    } else {
      text.Left += FLineInfoWidth;
      text.Bottom -= FGapLineWidth;
    }
    DrawDecoration(Info(eiCaretLine), nullptr, ClipRect, text);
  }
  if (exists) {
    // Ruby, emphasis and footnote marks beside the text part of the line.
    TRect marks = LineRect;
    if (Vertical()) marks.Top += textStart;
    else marks.Left += textStart;
    // Ruby and emphasis marks get the whole paragraph, of which this display line may be just a
    // part; footnote marks get the text of the line itself.
    const std::string& paragraph = FLines->Get(FLines->GetLineInfo(Line).Line);
    DrawRubi(paragraph, Line, FLineViewInfo.get(), ClipRect, marks);
    DrawBoten(paragraph, Line, FLineViewInfo.get(), ClipRect, marks);
    std::string raw;
    FLines->GetLineText(Line, raw);
    DrawFootNoteMarks(raw, Line, FLineViewInfo.get(), ClipRect, marks);
  }
  // The caret is painted last so that no fill, text or mark of its line covers it.
  if (exists && Line == FCaret.Y) DrawCaret(ClipRect);
}

// Builds the look of a line in layers over Normal: speech, then heading, then caret line, a later
// layer going over an earlier one. Target is overwritten, and a line outside the text keeps the
// plain normal look.
void TEditorView::BuildLineViewInfo(TViewInfo* Target, int32_t Line) {
  const TEditorStyle* style = EditorStyle();
  Target->Assign(Info(eiNormal));
  if (Line < 0 || Line > LastLine()) return;
  // The enclosing marks are looked for in the whole paragraph, so each of its display lines gets
  // the same look, even one that shows neither mark.
  if (Drawable(eiSerifu) &&
      IsEnclosedText(FLines->Get(FLines->GetLineInfo(Line).Line), style->FSerifuHeader, style->FSerifuFooter))
    Target->ReflectViewInfo(Info(eiSerifu));
  if (Drawable(eiHeading) && FLines->IsHeadingLine(Line)) Target->ReflectViewInfo(Info(eiHeading));
  if (Line == FCaret.Y && !IsReadOnly() && Drawable(eiCaretLine)) Target->ReflectViewInfo(Info(eiCaretLine));
}

void TEditorView::DrawPageDivideLine(int32_t Line, const TRect& LineRect, const TRect& ClipRect, int32_t End) {
  const TEditorStyle* style = EditorStyle();
  const int32_t block = style->FLineCountInPage;
  if (!(Drawable(eiPageDivideLine) || Drawable(eiMaxPageDivideLine)) || block <= 0 || Line % block != block - 1)
    return;
  const bool atMax = Shown(eiMaxPageDivideLine) && (Line + 1) / block == style->FMaxPageCount;
  TViewInfo* value = Info(atMax ? eiMaxPageDivideLine : eiPageDivideLine);
  if (!CanDrawViewInfo(value)) return;
  SetCanvasPen(value);
  // The line is moved inwards by half its thickness, one dot for a pen of 3, so that it does not
  // reach over the edge of the line.
  const int32_t halfPen = std::max(1, FDrawCanvas->Pen.Width) / 2;
  if (Vertical())
    DrawVLine(FDrawCanvas, LineRect.Top, LineRect.Bottom, LineRect.Left + halfPen, ClipRect, value->IsDoubleLine());
  else
    DrawHLine(FDrawCanvas, LineRect.Left + FLineInfoWidth, LineRect.Left + End, LineRect.Bottom - 1 - halfPen,
              ClipRect, value->IsDoubleLine());
}

// Gives the part of the line between two distances from its start, without the strip of the gap
// line. Unlike in FillLineBand, negative distances have no special meaning here.
TRect TEditorView::LineBand(const TRect& LineRect, int32_t From, int32_t To) const {
  TRect band = LineRect;
  if (Vertical()) {
    band.Top = LineRect.Top + From;
    band.Bottom = LineRect.Top + To;
    band.Left += FGapLineWidth;
  } else {
    band.Left = LineRect.Left + From;
    band.Right = LineRect.Left + To;
    band.Bottom -= FGapLineWidth;
  }
  return band;
}

// ---------------------------------------------------------------------------------------------
// Marks

void TEditorView::DrawCrossLine(int32_t Offset, const TViewInfo* ViewInfo, const TRect& ClipRect,
                                const TRect& LineRect) {
  // A decoration of 0 or below stands for no line.
  if (!ViewInfo || ViewInfo->GetDecorate() <= 0 || !RectsOverlap(LineRect, ClipRect)) return;
  SetCanvasPen(ViewInfo);
  if (Vertical())
    DrawHLine(FDrawCanvas, LineRect.Left, LineRect.Right, LineRect.Top + Offset, ClipRect, ViewInfo->IsDoubleLine());
  else
    DrawVLine(FDrawCanvas, LineRect.Top, LineRect.Bottom, LineRect.Left + Offset, ClipRect, ViewInfo->IsDoubleLine());
}

// Kind 0 is the paragraph break, other values the end of the text. Rect is the band behind the
// last character, and the method paints both its background and the arrow.
void TEditorView::DrawLineEndMark(int32_t Kind, TColor PenColor, const TRect& ClipRect, const TRect& Rect,
                                  TColor BackColor) {
  TViewInfo* mark = Info(Kind == 0 ? eiReturn : eiEof);
  if (!CanDrawViewInfo(mark) || !RectsOverlap(Rect, ClipRect)) return;
  FDrawCanvas->Brush = {BackColor, bsSolid};
  FillBackground(Rect, ClipRect);
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  TRect box = Rect;
  // The arrow box has to stand where DrawSpan puts the characters. Without annotation room, a
  // right edge of 200, a half line space of 5 and a character size of 16 give a box from 179 to
  // 194.
  if (Vertical()) {
    box.Right = FAnnotationRoom ? Rect.Left + FCharSize + 1 + gridGap : Rect.Right - FHalfLineSpace - 1;
    box.Left = box.Right - FCharSize + 1;
  } else {
    box.Top = FAnnotationRoom ? Rect.Bottom - FCharSize - 1 - gridGap : Rect.Top + FHalfLineSpace;
    box.Bottom = box.Top + FCharSize - 1;
  }
  FDrawCanvas->Pen = {PenColor == clDefault ? mark->GetDecorateColor() : PenColor, 1, psSolid};
  TDirection direction;
  // The break arrow points to where the next line follows, the end arrow back towards the text.
  if (Kind == 0) direction = Vertical() ? drLeft : drDown;
  else direction = Vertical() ? drUp : drLeft;
  DrawArrow(FDrawCanvas, box, ClipRect, direction);
}

void TEditorView::DrawCaret(const TRect& ClipRect) {
  // During input composition the caret is left out; SetImeComposing repaints the line when this
  // state changes.
  if (!Drawable(eiCaret) || FPrinting || IsReadOnly() || FImeComposing) return;
  TRect r;
  GetCurrentCaretRect(r);
  // The pen grows with the zoom but stays at least one dot wide: a ratio of 1.5 gives 2, a ratio
  // of 0.4 rounds to 0 and gives 1.
  const int32_t pen = std::max(1, static_cast<int32_t>(std::lround(FRatio)));
  // A pen draws half its width outside the rectangle, so the big caret is drawn in by that half
  // across the line.
  if (EditorStyle()->FBigCaret) {
    if (Vertical()) {
      r.Left += pen / 2;
      r.Right -= pen / 2;
    } else {
      r.Top += pen / 2;
      r.Bottom -= pen / 2;
    }
  }
  if (!RectsOverlap(r, ClipRect)) return;
  const TColor color = Info(eiCaret)->GetDecorateColor();
  FDrawCanvas->Pen = {color, pen, psSolid};
  // The clear brush leaves the character under a block caret readable; the other caret is a filled
  // bar.
  if (IsBlockCaret()) FDrawCanvas->Brush.Style = bsClear;
  else FDrawCanvas->Brush = {color, bsSolid};
  FDrawCanvas->Rectangle(r);
}

// The result stays in FSpanViewInfo, which DrawSpan reads for font, colours and decoration. The
// table order decides conflicts: a selected key word ends with the selection's values on top.
void TEditorView::MakeSpanViewInfo(uint16_t Flags) {
  FSpanViewInfo->Assign(Info(eiNormal));
  for (const auto& fv : SpanFlagValues)
    if (HasFlag(Flags, fv[0])) FSpanViewInfo->ReflectViewInfo(Info(fv[1]));
}

void TEditorView::DrawSpan(const std::string& Text, uint16_t Flags, TRect ClipRect, const TRect& SpanRect,
                           int32_t FirstChar, int32_t Line) {
  // Must run after DrawLine has built FLineViewInfo. FirstChar is the position of the run's first
  // byte in the line, counted from 1, and is needed to look up the advances.
  if (!RectsOverlap(SpanRect, ClipRect)) return;
  IntersectRects(ClipRect, SpanRect, ClipRect);
  MakeSpanViewInfo(Flags);
  // Two half-width digits stand upright in one full-width cell, except while a selection is dragged.
  const bool upright = HasFlag(Flags, lfVerticalRow) && !FExtending;
  // Vertical text needs the vertical font; upright digits are the exception and use the horizontal
  // one.
  SetCanvasFont(FSpanViewInfo.get(), Vertical() && !upright, FFontHeight, false);
  // Changes for display go into this copy. The unchanged Text is needed again at the end to find
  // the spaces.
  std::string text = Text;
  if (Shown(eiTab)) std::replace(text.begin(), text.end(), '\t', ' ');
  const bool keisen = Shown(eiConnectKeisen) && HasFlag(Flags, lfKeisen);
  if (keisen) BlankRuledLineChars(text);
  // The factor enlarges the text for smoothing. Printing uses 1 and so takes the direct output
  // below.
  const int32_t factor = FPrinting ? 1 : std::max(1, EditorStyle()->FAntiArius);
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  int32_t x, y;
  if (Vertical()) {
    y = SpanRect.Top;
    // In vertical writing x is the right side of the character cell, in horizontal writing y is
    // its top. Annotation room moves the characters to the gap line's side of the line.
    x = FAnnotationRoom ? SpanRect.Left + FCharSize + 1 + gridGap : SpanRect.Right - FHalfLineSpace;
    // Upright text starts at its left side, hence one character size back. A single digit left
    // after trimming is moved to the middle: with a half width of 8 by 4 dots.
    if (upright) {
      text = Trim(text);
      x -= FCharSize;
      if (CharCount(text) == 1) x += FHalfCharSize / 2;
    }
    x += FBaselineAdjust;
  } else {
    x = SpanRect.Left;
    y = FAnnotationRoom ? SpanRect.Bottom - FCharSize - 1 - gridGap : SpanRect.Top + FHalfLineSpace;
    y -= FBaselineAdjust;
  }
  // At least one element, so that an empty text also has an array to pass on.
  std::vector<int32_t> advances(std::max<size_t>(text.size(), 1));
  // There is one advance for each byte, not for each character, in the enlarged scale of the
  // smoothing.
  for (size_t i = 0; i < text.size(); ++i)
    advances[i] = factor * (upright ? FHalfCharSize : GetCharAdvance(Line, FirstChar + static_cast<int32_t>(i)));
  // Opaque output is kept for a selection with a background colour of its own.
  const bool opaque = HasFlag(Flags, lfSelect) && FSpanViewInfo->GetBackColor() != clDefault;
  if (factor == 1) {
    TextOutWithAdvances(text, ClipRect, opaque, advances.data(), y, x);
  } else {
    FDrawCanvas->Font.SetColor(FSpanViewInfo->GetTextColor() == clDefault ? clBlack : FSpanViewInfo->GetTextColor());
    // Over a background picture the piece behind the run is drawn first and the text laid on it
    // transparently. A selection with its own background colour covers the picture.
    const bool picture = BackBitmapShown() && !opaque;
    if (picture) DrawBackBitmap(ClipRect);
    const TColor back = FSpanViewInfo->GetBackColor();
    // A run without its own background takes that of the line, so headings and the caret line stay
    // evenly coloured.
    FDrawCanvas->Brush = {back == clDefault ? FLineViewInfo->GetBackColor() : back, bsSolid};
    DrawSmoothText(
        FDrawCanvas, ClipRect, ClipRect, {x, y}, text,
        {.Factor = factor, .Advances = advances.data(), .Transparent = picture, .Extra = Vertical() ? 0 : 1});
  }
  // These runs get no general decoration: spaces, tabs and ruled lines have drawing of their own,
  // and the caret line is decorated as a whole in DrawLine.
  const bool marked = HasFlag(Flags, lfCaretLine) || HasFlag(Flags, lfIndent) || HasFlag(Flags, lfZenkakuSpace) ||
                      HasFlag(Flags, lfHankakuSpace) || HasFlag(Flags, lfTab) || HasFlag(Flags, lfKeisen);
  if (keisen) DrawKeisenLine(HasFlag(Flags, lfSelect), ClipRect, SpanRect);
  if (!marked) DrawDecoration(FSpanViewInfo.get(), nullptr, ClipRect, SpanRect);
  // Gets the original text. In the changed copy a blanked ruled-line character would look like a
  // full-width space.
  DrawSpaceMarks(Text, Flags, ClipRect, SpanRect, FirstChar, Line);
}

void TEditorView::DrawSpaceMarks(const std::string& Text, uint16_t Flags, const TRect& ClipRect,
                                 const TRect& SpanRect, int32_t FirstChar, int32_t Line) {
  const bool proportional = EditorStyle()->FProportionalFont;
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  const int32_t wide = FCharSize - 2;
  // One box per space, inset by a pixel along the line; Far is where the box ends across a
  // vertical line or starts across a horizontal one.
  const auto boxes = [&](const std::string& Space, int32_t Along, int32_t Far) {
    // The search goes in steps of the space's own length from the start of the run, so a run of
    // double-byte characters is compared character by character.
    for (size_t i = 0; i + Space.size() <= Text.size(); i += Space.size()) {
      if (Text.compare(i, Space.size(), Space) != 0) continue;
      // The extent covers the bytes of the run before this space. With spaces 8 dots wide, the
      // second one gets a box from 9 to 15.
      const int32_t from = GetCharsExtent(Line, FirstChar, FirstChar + static_cast<int32_t>(i) - 1) + 1;
      const int32_t to = from + Along - 2;
      const TRect r = Vertical() ? TRect{Far - wide, SpanRect.Top + from, Far, SpanRect.Top + to}
                                 : TRect{SpanRect.Left + from, Far, SpanRect.Left + to, Far + wide};
      if (RectsOverlap(r, ClipRect)) FDrawCanvas->Rectangle(r);
    }
  };
  const auto pen = [&](int32_t ValueID) {
    TViewInfo* v = Info(ValueID);
    FDrawCanvas->Pen = {v->GetDecorateColor(), 1, DecorateToPenStyle(v->GetDecorate())};
    // The boxes are drawn as outlines, which leaves the background of the run visible.
    FDrawCanvas->Brush.Style = bsClear;
  };
  if (HasFlag(Flags, lfZenkakuSpace) && Drawable(eiZenkakuSpace)) {
    pen(eiZenkakuSpace);
    // With a proportional font the width is measured on the canvas, which relies on the font
    // DrawSpan has set.
    const int32_t along = proportional ? FDrawCanvas->TextWidth("　") : FCharSize - 2;
    int32_t far = 0;
    if (Vertical()) far = FAnnotationRoom ? SpanRect.Left + FCharSize + gridGap : SpanRect.Right - FHalfLineSpace - 1;
    else far = FAnnotationRoom ? SpanRect.Bottom - FCharSize - gridGap : SpanRect.Top + FHalfLineSpace + 1;
    boxes("　", along, far);
  }
  // Half-width spaces that belong to an indent get no box.
  if (HasFlag(Flags, lfHankakuSpace) && !HasFlag(Flags, lfIndent) && Drawable(eiHankakuSpace)) {
    pen(eiHankakuSpace);
    const int32_t along = proportional ? FDrawCanvas->TextWidth(" ") : FCellWidth;
    int32_t far = 0;
    if (Vertical()) far = FAnnotationRoom ? SpanRect.Left + FCharSize + 2 : SpanRect.Right - FHalfLineSpace - 2;
    else far = FAnnotationRoom ? SpanRect.Bottom - FCharSize - 2 : SpanRect.Top + FHalfLineSpace + 1;
    boxes(" ", along, far);
  }
  // One arrow fills the whole band of the run and points in the writing direction.
  if (HasFlag(Flags, lfTab) && Drawable(eiTab)) {
    FDrawCanvas->Pen = {Info(eiTab)->GetDecorateColor(), 1, psSolid};
    DrawArrow(FDrawCanvas, SpanRect, ClipRect, Vertical() ? drDown : drRight);
  }
}

// Draws one unbroken line through the run, in place of the characters that BlankRuledLineChars
// turned into spaces, so no joints show between them.
void TEditorView::DrawKeisenLine(bool Selected, const TRect& ClipRect, const TRect& SpanRect) {
  TViewInfo* keisen = Info(eiConnectKeisen);
  if (keisen->GetDecorate() <= 0) return;
  SetCanvasPen(keisen);
  // On a selected run the line takes the text colour of the selection, to stand out from its
  // background.
  if (Selected) FDrawCanvas->Pen.Color = Info(eiSelect)->GetTextColor();
  const int32_t half = static_cast<int32_t>(std::lround(FCharSize / 2.0));
  if (Vertical()) {
    // With annotation room the line goes through the middle of the characters, half a character
    // from the edge; otherwise through the middle of the band.
    const int32_t x = FAnnotationRoom ? SpanRect.Left + half : (SpanRect.Left + SpanRect.Right) / 2;
    DrawVLine(FDrawCanvas, SpanRect.Top, SpanRect.Bottom - FTextLeftMarginDots / 2, x, ClipRect, false);
  } else {
    const int32_t y = FAnnotationRoom ? SpanRect.Bottom - half : (SpanRect.Top + SpanRect.Bottom) / 2;
    DrawHLine(FDrawCanvas, SpanRect.Left, SpanRect.Right, y, ClipRect, false);
  }
}

void TEditorView::SetImeComposing(bool Value) {
  // An unchanged state causes no repaint.
  if (FImeComposing == Value) return;
  FImeComposing = Value;
  RepaintLine(FCaret.Y);
}

void TEditorView::SetBackgroundBitmap(TBitmap* Bitmap) {
  // The pointer is taken over, not a copy of the picture made here. The whole view is repainted
  // because the picture lies behind all of the lines.
  FBackgroundBitmap = Bitmap;
  Invalidate();
}
