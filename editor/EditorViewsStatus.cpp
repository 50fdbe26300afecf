// Line statuses, character metrics, positions and points, the caret rectangle and the hit test of
// the editor view.
#include <algorithm>
#include <cstdlib>

#include "foundation/drawing/DrawUtils.h"
#include "editor/EditorViews.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "foundation/text/Strs.h"

namespace {

// Bytes that can stand side by side as an upright pair in vertical text.
bool IsUprightByte(char C) { return (C >= '0' && C <= '9') || C == '!' || C == '?'; }

// Whether the range has its first or its last position within First to Last.
bool HasEndWithin(const TPoint& Range, int32_t First, int32_t Last) {
  return (Range.X >= First && Range.X <= Last) || (Range.Y >= First && Range.Y <= Last);
}

// The columns of display line Line that byte ranges of its paragraph cover: each range with an end
// in the line is cut to the line and mapped past the indent, expanded tabs and hidden ruby and
// annotation markup, from the first visible byte it holds to the last (a tab to the end of its
// run). A range that holds only hidden markup covers no column.
TPoints LineColumnRanges(const TEditList& Lines, int32_t Line, const RLineInfo& Info, const TPoints& Ranges) {
  TPoints columns;
  const int32_t first = Info.Start, last = Info.Start + Info.Length - 1;
  for (const TPoint& r : Ranges) {
    if (!HasEndWithin(r, first, last)) continue;
    const int32_t from = Lines.RowPosToColumn(std::max(r.X, first) - first + 1, Line, true);
    // Takes the column of the byte after the range's last one and steps back by one, which
    // includes the full run of a final tab. For a line starting at byte 11 and a range of 5 to 14,
    // the positions looked up are 1 and 5.
    const int32_t to = Lines.RowPosToColumn(std::min(r.Y, last) - first + 2, Line, true) - 1;
    if (from <= to) columns.push_back({from, to});
  }
  return columns;
}

// The length of Text in pixels with Spacing between its characters.
int32_t SpacedWidth(TCanvas* Canvas, const std::string& Text, int32_t Spacing) {
  // Five characters have four gaps, so a spacing of 2 adds 8 pixels. Text must not be empty, or
  // the gap count would be -1.
  return Canvas->TextWidth(Text) + (CharCount(Text) - 1) * Spacing;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Line statuses

TEditorLineStatus* TEditorView::GetLineStatus(int32_t Line, const std::string& Text, bool Force) {
  // Statuses are kept for a window of lines counted from FTopLine; a line that has no entry there
  // gives null, which callers must expect. An entry is rebuilt only if it holds another line or
  // Force is set, so changes to the same line need Force to show up.
  const int32_t index = Line - FLineStatuses->FTopLine;
  TEditorLineStatus* status = FLineStatuses->GetStatus(index);
  if (!status) return nullptr;
  if (Force || status->FLine != Line) BuildLineStatus(status, Line, Text);
  return status;
}

void TEditorView::MarkRanges(const TPoints& Ranges, int32_t Offset, int32_t Flag, TEditorLineStatus* Status,
                             int32_t Indent, int32_t Length) {
  // Offset is the position of the line's first byte in the numbering of the ranges, and Indent
  // shifts the result. With Offset 11, Indent 2 and Length 10, a range of 9 to 14 flags columns 3
  // to 6.
  const int32_t last = Offset + Length - 1;
  for (const TPoint& r : Ranges) {
    if (!HasEndWithin(r, Offset, last)) continue;
    Status->FColumns->AddFlagRange(Indent + std::max(r.X, Offset) - Offset + 1,
                                   Indent + std::min(r.Y, last) - Offset + 1, Flag);
  }
}

void TEditorView::BuildLineStatus(TEditorLineStatus* Status, int32_t Line, std::string Text) {
  if (!Status) return;
  if (Text.empty()) FLines->GetLineViewText(Line, Text);
  const int32_t length = static_cast<int32_t>(Text.size());
  // A line with text gets one column more than it has bytes, for the position behind the last
  // character. An empty line gets no columns and no flags.
  Status->Reset(Line, length > 0 ? length + 1 : 0);
  if (Text.empty()) return;
  TEditorStyle* s = EditorStyle();
  TEditorColumnStatusList* columns = Status->FColumns.get();
  const RLineInfo info = FLines->GetLineInfo(Line);
  if (Drawable(eiCaretLine) && Line == FCaret.Y && !IsReadOnly()) columns->AddFlagAll(lfCaretLine);
  // Heading and enclosed text are judged on the whole paragraph, so each display line of a wrapped
  // paragraph gets the flag.
  if (Drawable(eiHeading) && FLines->IsHeading(info.Line)) columns->AddFlagAll(lfHeading);
  if (Drawable(eiSerifu) && IsEnclosedText(FLines->Get(info.Line), s->FSerifuHeader, s->FSerifuFooter))
    columns->AddFlagAll(lfSerifu);
  if (info.Indent > 0) columns->AddFlagRange(1, info.Indent, lfIndent);
  if (FSelected) {
    // Starts as an empty range, to be filled in by GetSelectedColumns.
    int32_t first = 1, last = -1;
    GetSelectedColumns(Text, Line, first, last);
    columns->AddFlagRange(first, last, lfSelect);
  }
  const struct {
    int32_t ID;
    const char* Text;
    int32_t Flag;
  } marks[] = {{eiZenkakuSpace, "　", lfZenkakuSpace},
               {eiHankakuSpace, " ", lfHankakuSpace},
               {eiConnectKeisen, "―", lfKeisen},
               {eiConnectKeisen, "─", lfKeisen}};
  // These searches run on the displayed text, where a byte position already is a column, hence
  // offset 1 and indent 0.
  for (const auto& m : marks)
    if (Shown(m.ID)) MarkRanges(FindAllRanges(m.Text, Text, 0), 1, m.Flag, Status, 0, length);
  if (Shown(eiTab)) {
    const TIntegers tabs = PosAll("\t", Text, 0);
    const int32_t tabLength = std::max(1, s->FTabLength);
    // A tab is shown as a run of tab characters and only the start of each run is flagged. With a
    // tab length of 4 and tab characters at 3 to 8, columns 3 and 5 get the flag: 3 as the first
    // found, 5 because it begins a new tab stop.
    for (std::size_t i = 0; i < tabs.size(); ++i)
      if (i == 0 || tabs[i] % tabLength == 1 || tabs[i] != tabs[i - 1] + 1) columns->AddFlagRange(tabs[i], tabs[i], lfTab);
  }
  if (Vertical() && Shown(eiVerticalRow)) {
    // Flags exactly two such characters in a row: "a12b" gives one pair, while "123" gives none
    // because each candidate has a further neighbour. The extra step passes over the second half
    // of a pair.
    for (int32_t i = 1; i < length; ++i) {
      const bool pair = IsUprightByte(Text[i - 1]) && IsUprightByte(Text[i]);
      const bool after = i + 1 <= length - 1 && IsUprightByte(Text[i + 1]);
      const bool before = i > info.Indent + 1 && IsUprightByte(Text[i - 2]);
      if (!pair || after || before) continue;
      columns->AddFlagRange(i, i + 1, lfVerticalRow);
      ++i;
    }
  }
  // Matches in the paragraph lie on byte positions of the text with its markup; the columns
  // count only what is shown.
  const std::string& paragraph = FLines->Get(info.Line);
  const auto mark = [&](const TPoints& Ranges, int32_t Flag) {
    MarkRanges(LineColumnRanges(*FLines, Line, info, Ranges), 1, Flag, Status, 0, length);
  };
  if (Shown(eiKeyWord)) {
    TStringList* words = s->GetKeyWordStrs();
    const int32_t options = s->FWordWrap ? 3 : 0;
    // An empty entry in the list is passed over instead of being searched for.
    for (int32_t i = 0; i < words->GetCount(); ++i)
      if (!words->Get(i).empty()) mark(FindAllRanges(words->Get(i), paragraph, options), lfKeyWord);
  }
  if (Shown(eiMail)) mark(GetMailRanges(paragraph), lfMail);
  if (Shown(eiUrl)) mark(GetUrlRanges(paragraph), lfUrl);
  if (Shown(eiFind) && !FFindText.empty()) mark(FindAllRanges(FFindText, paragraph, FLines->FSearchOptions), lfFind);
  // Widths must be stored before the footnote marks are placed, because their positions are summed
  // from these columns through GetCharsExtent.
  if (s->FProportionalFont) StoreWidths(columns, Text);
  if (Shown(eiFootNote) && Shown(eiFootNoteMark)) GetFootNoteMarkRects(Line, Status->FFootNoteMarkRects);
}

void TEditorView::StoreWidths(TEditorColumnStatusList* Columns, const std::string& Text) {
  // GetCharWidth measures with whatever font the canvas holds, so Normal's font must be selected
  // first.
  SetCanvasFont(EditorStyle()->Info(eiNormal), false, FFontHeight, true);
  const int32_t a = GetWidthAdjust(Text);
  const int32_t length = static_cast<int32_t>(Text.size());
  int32_t debt = 0;
  for (int32_t i = 1; i <= length; ++i) {
    int32_t w = GetCharWidth(Text, i);
    if (a != 0) {
      const int32_t add = std::abs(a) / length + (std::abs(a) >= i ? 1 : 0);
      w += a < 0 ? -add : add;
    }
    // A width cannot fall below zero. What a column could not give, including the trail bytes with
    // their width of 0, is collected in debt.
    if (w < 0) debt -= w;
    Columns->GetColumn(i)->FWidth = std::max(w, 0);
  }
  // A shrunk line pays the pixels its narrowest characters could not give from the others.
  bool paid = true;
  // Takes one pixel per column in each round. Widths 5, 0, 3 with a debt of 3 become 4, 0, 2 and
  // then 3, 0, 2. If no column has a pixel left, paid stays false and the loop ends.
  while (debt > 0 && paid) {
    paid = false;
    for (int32_t i = 1; i <= length && debt > 0; ++i) {
      TEditorColumnStatus* c = Columns->GetColumn(i);
      if (c->FWidth <= 0) continue;
      --c->FWidth;
      --debt;
      paid = true;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Character metrics

int32_t TEditorView::GetCharWidth(const std::string& Text, int32_t Index) {
  // Index is 1-based and must lie within the text. A trail byte counts 0 because its lead byte
  // carries the width of the whole character.
  if (!Placed() || Text.empty() || IsTrailByte(Text, Index)) return 0;
  if (Index >= 1 && Index <= static_cast<int32_t>(Text.size()) && Text[Index - 1] == '\t') return FCellWidth;
  if (!EditorStyle()->FProportionalFont) return 0;
  const std::string c = Text.substr(Index - 1, IsLeadByte(Text, Index) ? 2 : 1);
  // Even a very narrow glyph gets two pixels, so that it can still be hit and marked.
  return std::max(FDrawCanvas->TextWidth(c), 2) + FColumnSpaceDots;
}

// Returns the pixels to add to the line on screen so that it takes the same share of the paper as
// in print. If the printer needs 3000 of 4000 units and the paper is 800 pixels wide on screen,
// the line should take 600; measured at 590, it returns 10. Without a printer width the line is
// fitted to the full paper width. The canvas font is changed on the way.
int32_t TEditorView::GetWidthAdjust(const std::string& Text) {
  if (FPrinting || Text.empty() || !PaperMode()) return 0;
  TFont* normal = EditorStyle()->Info(eiNormal)->GetFont();
  double x = 1;
  if (FPrinterPaperWidth > 0) {
    TCanvas* printer = PrinterMeasureCanvas();
    x = static_cast<double>(SpacedWidth(printer, Text, FPrinterColumnSpace)) / FPrinterPaperWidth;
  }
  TFont& font = FDrawCanvas->Font;
  font.SetPixelsPerInch(ScreenDpi);
  font.Assign(*normal);
  if (FRatio != 1) font.SetHeight(std::min(-1, RoundEven(font.GetHeight() * FRatio)));
  return RoundEven(FPaperWidth * x) - SpacedWidth(FDrawCanvas, Text, FColumnSpaceDots);
}

int32_t TEditorView::GetCharAdvance(int32_t Line, int32_t Index) {
  if (!Placed()) return FCellWidth;
  if (EditorStyle()->FProportionalFont) {
    // Makes sure the widths are stored before they are read. A negative answer means there is none
    // for this column, and the cell width stands in.
    GetLineStatus(Line, std::string(), false);
    const int32_t w = FLineStatuses->GetColumnWidth(Line, Index);
    return w < 0 ? FCellWidth : w;
  }
  if (FLineRemainder == 0) return FCellWidth;
  const int32_t l = std::abs(FLineRemainder);
  const int32_t add = l / std::max(1, FCharsPerLine) + (Index < l ? 1 : 0);
  return FCellWidth + (FLineRemainder < 0 ? -add : add);
}

int32_t TEditorView::GetCharsExtent(int32_t Line, int32_t First, int32_t Last) {
  // Callers ask for the columns before a position as 1 to column - 1, so the first column gives an
  // empty range and an extent of 0.
  if (Last < First || !Placed()) return 0;
  if (!EditorStyle()->FProportionalFont && FLineRemainder == 0) return (Last - First + 1) * FCellWidth;
  int32_t sum = 0;
  for (int32_t i = First; i <= Last; ++i) sum += GetCharAdvance(Line, i);
  return sum;
}

// ---------------------------------------------------------------------------------------------
// Positions and points

bool TEditorView::ColumnsFromTop() const { return PaperMode() || EditorStyle()->FPartationCount > 1; }

void TEditorView::GetCharPoint(const TPoint& Pos, bool TextSide, TPoint& Point, bool LineSide) {
  RLineLocation loc;
  GetLineLocation(Pos.Y, loc);
  // Distance along the line to the character, past the line info area and the text margin. The
  // distance across the lines is worked out separately and the two are joined according to the
  // text direction.
  const int32_t along = GetCharsExtent(Pos.Y, 1, Pos.X - 1) + FLineInfoWidth + FTextLeftMarginDots;
  const int32_t across = GetLinesExtent(ColumnsFromTop() ? loc.ColumnTopLine : 0, Pos.Y - 1);
  const TRect& c = loc.ColumnRect;
  if (Vertical())
    Point = {c.Right - GetGapLineOffset() - across, c.Top + along};
  else
    Point = {c.Left + along, c.Top + GetGapLineOffset() + across};
  if (!ColumnsFromTop()) {
    Point.X += FOffset.X;
    Point.Y += FOffset.Y;
  }
  // So far the point lies on the edge where the line begins. TextSide moves it to the edge of the
  // characters, which depends on whether the line keeps room for annotations; otherwise vertical
  // text moves it to the line's left edge.
  const int32_t pitch = GetLinePitch(Pos.Y);
  if (Vertical()) {
    if (!TextSide)
      Point.X -= pitch;
    else if (FAnnotationRoom)
      Point.X += FGridGap - pitch + 1;
    else
      Point.X -= FHalfLineSpace + FCharSize;
  } else if (TextSide) {
    Point.Y += FAnnotationRoom ? pitch - FCharSize - 2 : FHalfLineSpace;
  }
  // Moves back by half the gap between characters, so that an insertion caret stands between two
  // of them.
  if (LineSide) (Vertical() ? Point.Y : Point.X) -= FHalfColumnSpace;
}

void TEditorView::FindColumnAt(const TPoint& Point, int32_t& PageNo, TRect& ColumnRect, int32_t& ColumnNo) const {
  // Both numbers stay -1 and ColumnRect stays untouched when the point is in no column, so callers
  // must test ColumnNo first. Edges belong to the column, and the first match wins.
  PageNo = ColumnNo = -1;
  const int32_t firstPage = PaperMode() ? FFirstPage : 0;
  const int32_t lastPage = PaperMode() ? FLastPage : 0;
  for (int32_t p = firstPage; p <= lastPage; ++p)
    for (int32_t c = 0; c < static_cast<int32_t>(FColumnRects.size()); ++c) {
      TRect r;
      GetColumnRect(p, c, r);
      if (Point.X < r.Left || Point.X > r.Right || Point.Y < r.Top || Point.Y > r.Bottom) continue;
      PageNo = p;
      ColumnNo = c;
      ColumnRect = r;
      return;
    }
}

void TEditorView::GetPosAtPoint(const TPoint& Point, TPoint& Pos) {
  // A line of -1 tells the caller that the point is outside the columns.
  Pos = {0, -1};
  int32_t pageNo = 0, columnNo = 0;
  TRect column;
  FindColumnAt(Point, pageNo, column, columnNo);
  if (columnNo < 0) return;
  TPoint p = Point;
  int32_t y = 0;
  if (PaperMode()) {
    // Starts one line before the column's first, since the loops below step forward before they
    // add a pitch. With 40 lines per page and 20 per column, page 1, column 1 starts at 59 and the
    // first step reaches 60.
    y = pageNo * GetLinesPerPage() + columnNo * GetLinesPerColumn() - 1;
  } else {
    y = columnNo * GetLinesPerColumn() - 1;
    if (!ColumnsFromTop()) {
      p.X -= FOffset.X;
      p.Y -= FOffset.Y;
    }
  }
  if (Vertical()) {
    for (int32_t edge = column.Right - GetGapLineOffset(); edge > p.X;) edge -= GetLinePitch(++y);
  } else {
    // Walks line by line because pitches can differ. From an edge of 0 with a pitch of 20, a point
    // at 45 passes 0, 20 and 40 and ends on the third line of the column.
    for (int32_t edge = column.Top + GetGapLineOffset(); edge <= p.Y;) edge += GetLinePitch(++y);
  }
  y = std::max(y, 0);
  const int32_t start = (Vertical() ? column.Top : column.Left) + FLineInfoWidth + FTextLeftMarginDots;
  const int32_t point = Vertical() ? p.Y : p.X;
  int32_t x = 0, edge = start, advance = 0;
  while (edge <= point) {
    ++x;
    advance = GetCharAdvance(y, x);
    edge += advance;
  }
  x = std::max(x, 1);
  std::string text;
  FLines->GetLineViewText(y, text);
  const bool single = x <= static_cast<int32_t>(text.size()) && IsSingleByte(text, x);
  // A point past the middle of a character belongs to the position after it: for a character from
  // 20 to 30, a point at 26 does. A double-byte character in a fixed font needs no such test,
  // since its second half is already the trail byte, which the next line steps over.
  if ((EditorStyle()->FProportionalFont || single) && advance > 0 && edge - advance / 2 < point) ++x;
  if (IsTrailByte(text, x)) ++x;
  Pos = {x, y};
}

bool TEditorView::IsBlockCaret() const {
  // The block stands on a character, so it is not used past the end of the line unless the caret
  // may move freely.
  return FOverwrite && !FSelected && (EditorStyle()->FFreeCaret || FCaret.X <= LineLength(FCaret.Y));
}

void TEditorView::GetCaretRect(const TPoint& Pos, TRect& Rect) {
  TEditorStyle* s = EditorStyle();
  const bool block = IsBlockCaret();
  int32_t t = 0, len = 0;
  if (s->FBigCaret) {
    // t is the caret's thickness along the line and len its length across it. Both thicknesses
    // follow the zoom within limits, so the caret neither vanishes nor grows too broad.
    t = std::clamp(RoundEven(FRatio * 5), 1, 8);
    len = FLinePitch - 1;
  } else {
    t = std::clamp(RoundEven(FRatio * 3), 1, 3);
    len = FCharSize;
  }
  if (block) {
    std::string text;
    FLines->GetLineViewText(Pos.Y, text);
    const bool wide = IsLeadByte(text, Pos.X);
    // In a fixed font or on manuscript paper a double-byte character fills the character size; in
    // a proportional font its real extent is measured.
    if (ManuscriptGrid() || (wide && !s->FProportionalFont))
      t = FCharSize;
    else if (wide)
      t = GetCharsExtent(Pos.Y, Pos.X, Pos.X + 1);
    else
      t = GetCharAdvance(Pos.Y, Pos.X);
    if (s->FProportionalFont && Shown(eiCaret)) t += 2;
    if (!s->FBigCaret) {
      t += 2;
      len += 2;
    }
  }
  TPoint p;
  // The big caret spans the line pitch and so starts at the line's edge, the normal one at the
  // characters. A thin caret of thickness 3 then starts one pixel earlier, so that it is centred
  // on the point.
  GetCharPoint(Pos, !s->FBigCaret, p, !FOverwrite);
  if (Vertical()) {
    Rect.Top = FOverwrite ? p.Y - 2 : p.Y - (t - 1) / 2;
    Rect.Bottom = Rect.Top + t - 1;
    Rect.Left = block && !s->FBigCaret ? p.X - 1 : p.X;
    Rect.Right = Rect.Left + len;
  } else {
    Rect.Left = block ? p.X - 2 : p.X - (t - 1) / 2;
    Rect.Right = Rect.Left + t - 1;
    Rect.Top = block && !s->FBigCaret ? p.Y - 1 : p.Y;
    Rect.Bottom = Rect.Top + len;
  }
}

void TEditorView::GetImeCaretPoint(TPoint& Point) {
  GetCharPoint(FCaret, true, Point, true);
  if (Vertical())
    Point.X += FBaselineAdjust;
  else
    Point.Y -= FBaselineAdjust;
}

void TEditorView::HitTest(TPoint Point) {
  FHitKind = hkNoHit;
  // The base class runs first because the page parts it reports decide whether the text is looked
  // at further.
  TBaseView::HitTest(Point);
  if (!FHitParts.count(hpPageClient)) return;
  int32_t pageNo = 0, columnNo = 0;
  TRect column;
  FindColumnAt(Point, pageNo, column, columnNo);
  if (columnNo < 0) return;
  const bool inLineInfo = Vertical() ? Point.Y <= column.Top + FLineInfoWidth : Point.X <= column.Left + FLineInfoWidth;
  if (FLineInfoWidth > 0 && inLineInfo) {
    FHitKind = hkLineInfo;
    return;
  }
  TPoint pos;
  GetPosAtPoint(Point, pos);
  FHitChar = pos.X;
  FHitLine = pos.Y;
  // Forced, so that selection, links and mark rectangles are up to date at the moment of the test
  // and not left from the last painting.
  TEditorLineStatus* status = GetLineStatus(FHitLine, std::string(), true);
  if (status)
    for (const TRect& r : status->FFootNoteMarkRects)
      if (PointInRect(Point, r)) {
        // Marks are tested before the text and win over a selection or link at the same place. The
        // rectangle is kept in FHitRect.
        FHitKind = hkFootNoteMark;
        FHitRect = r;
        return;
      }
  FHitKind = hkText;
  TEditorColumnStatus* c = status ? status->FColumns->GetColumn(FHitChar) : nullptr;
  if (!c) return;
  // Flags are bit numbers and not masks. The order of the tests below decides for a column with
  // several flags: selection comes before URL, and URL before mail.
  const auto has = [c](int32_t Flag) { return (c->FFlags >> Flag) & 1u; };
  if (has(lfSelect))
    FHitKind = hkSelection;
  else if (has(lfUrl))
    FHitKind = hkUrl;
  else if (has(lfMail))
    FHitKind = hkMail;
}
