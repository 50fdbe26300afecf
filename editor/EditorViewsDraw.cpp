// Drawing of the editor view: the line-number area with its number texts, the ruled lines under
// the lines, the squares of manuscript paper and the lines enclosing heading paragraphs.
#include "EditorViews.h"

#include <algorithm>
#include <cmath>

#include "DrawUtils.h"
#include "SysUtils.h"

namespace {

// The number of a display line before the start number and the interval are applied, with its
// prefix and suffix; 0 or less when the line has none.
int32_t LineNumber(const TEditList* Lines, const TEditorStyle* Style, int32_t Line, std::string& Prefix,
                   std::string& Suffix) {
  const int32_t perPage = Style->FLineCountInPage;
  const RLineInfo info = Lines->GetLineInfo(Line);
  switch (Style->FLineInfoStyle) {
    case 0:
      return Line + 1;
    case 1:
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
      if (info.Row != 0 || !Lines->IsHeading(info.Line)) return 0;
      if (info.SubNo >= 100) Suffix = std::string(1, static_cast<char>('A' + info.SubNo % 100));
      return info.SubNo == 3 ? 0 : info.HeadingNo;
    default:
      return 0;
  }
}

}  // namespace

void TEditorView::GetLineInfoText(int32_t Line, std::string& Text) const {
  Text.clear();
  const TEditorStyle* style = EditorStyle();
  std::string prefix, suffix;
  const int32_t number = LineNumber(FLines, style, Line, prefix, suffix);
  if (number <= 0) return;
  const int32_t shown = number - style->FLineInfoStartLineNo;
  const int32_t interval = style->FLineInfoInterval;
  if (interval > 1 && (shown < style->FStartLineInfoNo || (shown - style->FStartLineInfoNo) % interval != 0)) return;
  Text = prefix + IntToStr(shown) + suffix;
}

// ---------------------------------------------------------------------------------------------
// Small drawing steps

void TEditorView::TextOutWithAdvances(const std::string& Text, TRect Rect, bool Opaque, const int32_t* Advances,
                                      int32_t Y, int32_t X) {
  if (!Vertical()) ++Rect.Bottom;
  const bool opaque = Opaque || FDrawCanvas->Brush.Style != bsClear;
  FDrawCanvas->ExtTextOut(X, Y, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0), &Rect, Text, Advances);
}

void TEditorView::DrawDecoration(const TViewInfo* ViewInfo, const TViewInfo* BackViewInfo, const TRect& ClipRect,
                                 const TRect& Rect) {
  if (!ViewInfo || ViewInfo->GetDecorate() <= 0 || !RectsOverlap(Rect, ClipRect)) return;
  SetCanvasPen(ViewInfo);
  const int32_t width = std::max(1, FDrawCanvas->Pen.Width);
  const int32_t halfPen = static_cast<int32_t>(std::lround(width / 2.0));
  TRect band = Rect;
  if (Vertical()) {
    band.Left = FAnnotationRoom ? Rect.Left + FCharSize + 1 + halfPen
                                : std::min(Rect.Right - FHalfLineSpace - halfPen + 1, Rect.Right - 1);
    band.Right = band.Left + width;
  } else {
    band.Top = FAnnotationRoom ? Rect.Bottom - 1 : std::min(Rect.Bottom - FHalfLineSpace + 2, Rect.Bottom - 1);
    band.Bottom = band.Top + width;
  }
  IntersectRects(band, Rect, band);
  if (BackViewInfo) FDrawCanvas->Brush.Color = BackViewInfo->GetBackColor();
  DrawStyledLine(FDrawCanvas, band, ClipRect, Vertical(), ViewInfo->GetDecorate(), clNone, clNone);
}

// ---------------------------------------------------------------------------------------------
// The line-number area

void TEditorView::DrawLineInfo(int32_t Line, bool IsCaretLine, TRect ClipRect, const TRect& Rect) {
  if (!Drawable(eiLineInfo) || !RectsOverlap(Rect, ClipRect)) return;
  IntersectRects(ClipRect, Rect, ClipRect);
  const TEditorStyle* style = EditorStyle();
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
  SetCanvasFont(FSpanViewInfo.get(), Vertical() && !upright, FLineInfoFontHeight, false);
  const int32_t fontHeight = std::abs(FDrawCanvas->Font.GetHeight());
  const int32_t half = fontHeight / 2;

  std::string text;
  GetLineInfoText(Line, text);
  const int32_t len = static_cast<int32_t>(text.size());
  const std::vector<int32_t> advances(std::max<size_t>(text.size(), 1), half);
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  int32_t x, y;
  if (Vertical()) {
    if (upright) {
      x = FAnnotationRoom ? Rect.Left + 1 + (FCharSize + 1 - len * half) / 2 + gridGap
                          : Rect.Left + (Rect.Width() - len * half + 1) / 2;
      y = Rect.Top + (Rect.Height() - FDrawCanvas->TextHeight(text)) / 2;
    } else {
      x = FAnnotationRoom ? Rect.Left + fontHeight + 1 + gridGap : Rect.Right - FHalfLineSpace;
      y = Rect.Bottom - half / 2 - len * half;
    }
    x += FBaselineAdjust;
  } else {
    const bool centred = style->FLineInfoStyle == 4 && Shown(eiGapLine) && style->FGapLineStyle == 2;
    x = centred ? Rect.Left + (Rect.Width() - len * half) / 2 : Rect.Right - 4 - len * half;
    y = FAnnotationRoom ? Rect.Bottom - fontHeight - 1 - gridGap : Rect.Top + FHalfLineSpace;
    y -= FBaselineAdjust;
  }
  TRect textRect;
  IntersectRects(ClipRect, Rect, textRect);
  TextOutWithAdvances(text, textRect, FSpanViewInfo->GetBackColor() != clDefault, advances.data(), y, x);
  DrawDecoration(FSpanViewInfo.get(), Info(eiLineInfo), ClipRect, Rect);

  if (marked || caretMark) {
    TRect frame = Rect;
    if (Vertical()) {
      --frame.Right;
      --frame.Bottom;
    }
    Draw3DFrame(FDrawCanvas, frame, ClipRect, !marked);
  }
}

// ---------------------------------------------------------------------------------------------
// Ruled lines

void TEditorView::DrawGapLine(int32_t Line, const TViewInfo* NextLineViewInfo, const TViewInfo* LineViewInfo,
                              TRect ClipRect, const TRect& Rect) {
  if (!Drawable(eiGapLine) || !RectsOverlap(Rect, ClipRect)) return;
  IntersectRects(ClipRect, Rect, ClipRect);
  TViewInfo* gap = Info(eiGapLine);
  SetCanvasPen(LineViewInfo);
  SetCanvasPen(gap);
  switch (EditorStyle()->FGapLineStyle) {
    case 0: {
      TRect band = Rect;
      if (Vertical()) {
        band.Right = band.Left + FGapLineWidth;
      } else {
        if (PaperMode()) --band.Bottom;
        band.Top = band.Bottom - FGapLineWidth;
      }
      FDrawCanvas->Brush = {Info(eiNormal)->GetBackColor(), bsSolid};
      const TColor next = NextLineViewInfo ? NextLineViewInfo->GetBackColor() : clNone;
      const TColor own = LineViewInfo ? LineViewInfo->GetBackColor() : clNone;
      DrawStyledLine(FDrawCanvas, band, ClipRect, Vertical(), gap->GetDecorate(), next, own);
      break;
    }
    case 1:
      if (!EditorStyle()->FProportionalFont) DrawManuscriptGrid(Line, ClipRect, Rect);
      break;
    case 2:
      DrawHeadingBoxLines(Line, ClipRect, Rect);
      break;
    default:
      break;
  }
}

namespace {

// Headings of these sub-numbers are not boxed.
bool BoxedSubNo(int32_t SubNo) { return SubNo != 1 && SubNo < 300; }

}  // namespace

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
    nearEdge = right, farEdge = left, nearLimit = Rect.Right, farLimit = Rect.Left;
  } else {
    const int32_t top = FAnnotationRoom ? Rect.Bottom - 2 * FGridGap - FCharSize : Rect.Top + inset + 1;
    const int32_t bottom = FAnnotationRoom ? Rect.Bottom - pen - 1 : Rect.Bottom - inset - 2;
    nearEdge = top, farEdge = bottom, nearLimit = Rect.Top, farLimit = Rect.Bottom;
  }
  const int32_t start = (Vertical() ? Rect.Top : Rect.Left) + FTextLeftMarginDots;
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
    const int32_t squareEnd = start + GetCharsExtent(Line, 1, cell + 2);
    const int32_t square = GetCharsExtent(Line, cell + 1, cell + 2);
    const int32_t at = squareEnd - static_cast<int32_t>(std::lround((square - FCharSize + 1) / 2.0));
    const int32_t from = std::min(nearEdge, farEdge), to = std::max(nearEdge, farEdge);
    if (Vertical()) DrawHLine(FDrawCanvas, from, to, at, ClipRect, false);
    else DrawVLine(FDrawCanvas, from, to, at, ClipRect, false);
  }
}
