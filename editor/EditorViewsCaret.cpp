// The caret and the selection of the editor view: the one caret setter and the moves built on it,
// scrolling the caret into view, stream, box and sticky selections, bookmarks, the state kept per
// document, and the small repaints a move needs.
#include <algorithm>
#include <climits>

#include "editor/EditorViews.h"
#include "foundation/text/Strs.h"

namespace {

// Keeps the caret, the selection, the scroll offset and the bookmarks of the view in step. The
// character, word, line and page moves and the mouse placements end in SetCaret, which clamps the
// position, snaps it to a permitted column, stores it, lets the selection follow, scrolls or
// repaints, and records a jump for undo. Positions are a 1-based byte column in X and a 0-based
// display line in Y. FExtending decides whether a move stretches the selection or collapses it on
// the caret. Scroll commands work the other way round: the view moves first and the caret is then
// put back at the same client point.
bool Before(const TPoint& A, const TPoint& B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); }

}  // namespace

bool TEditorView::IsReadOnly() const { return EditorStyle()->FReadOnly || FLines->GetReadOnly(); }

// Changes the style's flag alone; a buffer that is read-only itself keeps IsReadOnly true whatever
// is set here.
void TEditorView::SetReadOnly(bool Value) { EditorStyle()->SetReadOnly(Value); }

// ---------------------------------------------------------------------------------------------
// The caret setter

bool TEditorView::ClampPosition(TPoint& P, int32_t Direction) const {
  TEditorStyle* s = EditorStyle();
  const bool free = s->FFreeCaret;
  const int32_t last = LastLine();
  switch (Direction) {
    case 1:
      if (P.Y <= 0) {
        P.X = std::max(P.X, 1);
      } else if (P.X < 1) {
        --P.Y;
        P.X = free ? FCharsPerLine : FLines->GetMaxCaretColumn(P.Y);
      }
      break;
    case 2:
      // With a free caret the column may lie beyond the text; AdjustColumn decides where such a
      // move wraps.
      if (free) break;
      if (P.Y >= last)
        P.X = std::min(P.X, LineLength(last) + 1);
      else if (P.X > FLines->GetMaxCaretColumn(P.Y))
        P = {1, P.Y + 1};
      break;
    case 3:
    case 4:
      if (P.Y < 0) {
        if (FCaret.Y == 0) return false;
        P.Y = 0;
      }
      if (P.Y > last) {
        if (FCaret.Y == last) return false;
        P.Y = last;
      }
      // Moves across lines ignore the incoming column and aim for the remembered one. With a goal
      // of 30, a line of 10 bytes puts the caret at 11, and the next long line brings it back to
      // 30.
      P.X = std::max(FGoalColumn, 1);
      if (!free) P.X = std::min(P.X, LineLength(P.Y) + 1);
      break;
    default:
      P.X = std::max(P.X, 1);
      P.Y = std::clamp(P.Y, 0, last);
      if (!free) P.X = std::min(P.X, LineLength(P.Y) + 1);
      break;
  }
  // A position always lies on a display line.
  P.Y = std::clamp(P.Y, 0, last);
  P.X = std::max(P.X, 1);
  return true;
}

void TEditorView::AdjustColumn(TPoint& P, int32_t Direction) const {
  TEditorStyle* s = EditorStyle();
  // The way out of a forbidden column: onwards for a step right, back for anything else. Snapping
  // back on a step right would return the caret to where it came from.
  const int32_t step = Direction == 2 ? 1 : -1;
  std::string text;
  FLines->GetLineViewText(P.Y, text);
  int32_t length = static_cast<int32_t>(text.size());
  if (IsTrailByte(text, P.X)) P.X += step;
  // Behind the text the manuscript grid has squares of two columns, so the caret stops on odd
  // columns there. With 3 bytes of text, column 8 becomes 9 on a step right and 7 otherwise.
  if (ManuscriptGrid() && P.X > length + 1 && P.X % 2 == 0) P.X += step;
  // Limits a free caret to the line's capacity unless the text itself reaches that far. With 40
  // characters per line and 10 bytes of text, column 41 wraps to the next line on a step right; a
  // click at 60 is put at 41.
  if (s->FFreeCaret && P.X > FCharsPerLine && length + 1 < P.X) {
    if (Direction == 2 && P.Y < LastLine())
      P = {1, P.Y + 1};
    else
      P.X = FCharsPerLine + 1;
  }
  // The wrap above may have changed the line, so its text and length are read again before the
  // following rules use them.
  FLines->GetLineViewText(P.Y, text);
  length = static_cast<int32_t>(text.size());
  RLineInfo info = FLines->GetLineInfo(P.Y);
  // On the first row of a paragraph, where the dialogue header is found decides which of the first
  // six columns the caret skips. With the header at 3, columns 5 and 6 lead to 3 on a step left
  // and to 7 otherwise; with it at 5, columns 3 and 4 lead to 5 on a step right and to 1
  // otherwise.
  if (s->FSerifuNameRestore && P.X <= 6 && info.Row == 0 && !s->FSerifuHeader.empty()) {
    const int32_t p = PosText(s->FSerifuHeader, FLines->Get(info.Line));
    if (p == 1) {
      P.X = 7;
    } else if (p == 3) {
      if (P.X <= 2) {
        if (Direction != 1)
          P.X = 3;
        else if (P.Y >= 2)
          P = {FLines->GetMaxCaretColumn(P.Y - 1), P.Y - 1};
      } else if (P.X == 5 || P.X == 6) {
        P.X = Direction == 1 ? 3 : 7;
      }
    } else if (p == 5 && (P.X == 3 || P.X == 4)) {
      P.X = Direction == 2 ? 5 : 1;
    }
    // The dialogue rule can move to the line above, so the tab and indent rules need that line's
    // text and info.
    FLines->GetLineViewText(P.Y, text);
    length = static_cast<int32_t>(text.size());
    info = FLines->GetLineInfo(P.Y);
  }
  if (Shown(eiTab)) {
    // The lower bound of 1 keeps the modulo below from dividing by zero.
    const int32_t tabLength = std::max(1, s->FTabLength);
    // Passes over the inside of a run of tab characters up to the next tab stop. With a tab length
    // of 4 and tabs in columns 1 to 4, a step right from 1 runs through 2, 3 and 4 to 5, and a
    // step left from 5 runs back to 1.
    while (P.X > 1 && P.X <= length && text[P.X - 2] == '\t' && text[P.X - 1] == '\t' && P.X % tabLength != 1)
      P.X += step;
  }
  // The indent of a display line is no place for the caret: a step left into it goes to the end of
  // the line above, other moves go to the first column behind it.
  if (P.X <= info.Indent) {
    if (Direction == 1 && P.Y > 0)
      P = {FLines->GetMaxCaretColumn(P.Y - 1), P.Y - 1};
    else
      P.X = info.Indent + 1;
  }
}

void TEditorView::SetCaret(TPoint Pos, int32_t Direction, bool RecordJump, bool KeepScroll, int32_t ScrollMode) {
  // Without lines the last line would be -1, and the clamp to the range 0 to -1 would be
  // undefined.
  if (FLines->GetLineCount() == 0) return;
  TEditorStyle* s = EditorStyle();
  // Taken before SetSelecting collapses the selection, because the jump record must hold the state
  // from before the move.
  const bool selectedBefore = FSelected, boxBefore = FBoxSelect;
  const TPoint anchorBefore = FSelectAnchor, endBefore = FSelectEnd;
  // A plain move drops the selection even when the caret then cannot move, as with a step left at
  // the start of the text. While a drag is pending the selection stays.
  if (FSelected && !FExtending && !FDragPending) SetSelecting(false);
  if (!ClampPosition(Pos, Direction)) return;
  AdjustColumn(Pos, Direction);
  // A caret that stays put ends here without events or a jump record, unless a scroll mode was
  // asked for; TextStart and TextEnd pass 1 and so still scroll.
  if (Pos == FCaret && ScrollMode == 0) return;

  if (OnCaretMoving) OnCaretMoving(this);
  const TPoint offsetBefore = FOffset, oldCaret = FCaret;
  FCaret = Pos;
  FollowCaret();
  bool whole = false;
  if (s->FPageRoll && !PaperMode()) {
    const int32_t unit = std::max(1, s->FPartationCount > 1 && FSelected ? FLinesPerColumn : FLinesPerPage);
    whole = oldCaret.Y / unit != FCaret.Y / unit;
    // Must be set before ScrollToCaret, which reads it to choose the end of the view a rolled page
    // is aligned to.
    if (whole) FRollBackward = Direction == 1 || Direction == 3;
  }
  if (whole) Invalidate();
  bool repainted = whole;
  if (!KeepScroll && ScrollToCaret(ScrollMode)) repainted = true;
  if (!repainted) RepaintAfterMove(oldCaret, Direction);

  // With a proportional font equal columns do not lie at equal distances, so a move across lines
  // looks up the character at the remembered pixel position on the new line.
  if (s->FProportionalFont && (Direction == 3 || Direction == 4)) {
    TPoint first, at;
    GetCharPoint({1, FCaret.Y}, false, first, false);
    GetPosAtPoint(Vertical() ? TPoint{first.X, FGoalDot} : TPoint{FGoalDot, first.Y}, at);
    // The hit counts when it falls on the caret's own line and, without a free caret, within its
    // text; otherwise the column from ClampPosition stands.
    if (at.Y == FCaret.Y && at.X >= 1 && (s->FFreeCaret || at.X <= LineLength(FCaret.Y) + 1)) {
      FCaret.X = at.X;
      FollowCaret();
    }
  }
  TPoint point;
  // Moves up and down leave the goal alone, so passing a short line does not lose the column.
  if (Direction <= 2) {
    FGoalColumn = FCaret.X;
    GetCharPoint(FCaret, false, point, false);
    FGoalDot = Vertical() ? point.Y : point.X;
  }
  // The client point that later scrolls hold the caret at. A KeepScroll call leaves it unchanged,
  // so repeated scrolling does not let it drift.
  if (!KeepScroll) {
    GetCharPoint(FCaret, false, point, false);
    FCaretDot = {std::max(point.X, FScrollMarginX), std::max(point.Y, FScrollMarginY)};
  }
  if (RecordJump && !FDragPending)
    AddJumpTask(FUndo,
                {.Offset = offsetBefore,
                 .Caret = oldCaret,
                 .Selected = selectedBefore,
                 .BoxSelect = boxBefore,
                 .Anchor = anchorBefore,
                 .SelectEnd = endBefore},
                {.Offset = FOffset,
                 .Caret = FCaret,
                 .Selected = FSelected,
                 .BoxSelect = FBoxSelect,
                 .Anchor = FSelectAnchor,
                 .SelectEnd = FSelectEnd});
  if (OnCaretMove) OnCaretMove(this);
}

void TEditorView::FollowCaret() {
  // During a drag of the selection the caret marks the drop position, and the dragged range must
  // stay as it is.
  if (FDragPending) return;
  FSelected = FExtending;
  if (!FExtending) FSelectAnchor = FCaret;
  FSelectEnd = FCaret;
}

void TEditorView::RepaintAfterMove(const TPoint& OldCaret, int32_t Direction) {
  if (FSelected) {
    // The column under the new caret is not part of the selection after a step right, so going
    // from 5 to 6 repaints column 5 alone.
    if (OldCaret.Y == FCaret.Y)
      RepaintColumns(FCaret.Y, OldCaret.X, FCaret.X - (Direction == 2 ? 1 : 0));
    else
      RepaintLines(OldCaret.Y, FCaret.Y);
    // A box takes its columns from both corners, so a move of one corner alters rows other than
    // the two the caret touched.
    if (FBoxSelect) RepaintSelection();
    return;
  }
  if ((Shown(eiCaretLine) || Shown(eiCaretLineInfo)) && OldCaret.Y != FCaret.Y) {
    RepaintLine(OldCaret.Y);
    RepaintLine(FCaret.Y);
  } else if (Shown(eiCaret) && !FPrinting) {
    TRect r;
    GetCaretRect(OldCaret, r);
    // The two extra pixels on each side clear the old caret completely before the new one is
    // painted.
    RepaintRect({r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2});
    GetCaretRect(FCaret, r);
    RepaintRect(r);
  }
}

// Passes the raw sum on, which may be column 0 or a line outside the text; ClampPosition resolves
// it by Direction.
void TEditorView::MoveCaret(int32_t DX, int32_t DY, int32_t ScrollMode, int32_t Direction) {
  SetCaret({FCaret.X + DX, FCaret.Y + DY}, Direction, true, false, ScrollMode);
}

void TEditorView::SetCaretAtPoint(const TPoint& Point, bool KeepScroll) {
  TPoint pos;
  GetPosAtPoint(Point, pos);
  // A point that yields no valid column or line leaves the caret where it is.
  if (pos.X > 0 && pos.Y >= 0) SetCaret(pos, 0, true, KeepScroll, 0);
}

void TEditorView::SetCaretAtMouse(TPoint Point) {
  AdjustCursorHotSpot(Point);
  SetCaretAtPoint(Point, false);
}

void TEditorView::AdjustCursorHotSpot(TPoint& Point) const {
  if (GetCursor() != crVerticalIBeam) return;
  Point.X += 7;
  Point.Y += 3;
}

// ---------------------------------------------------------------------------------------------
// Moves

bool TEditorView::EndsWithBreak(int32_t Line) const { return Line >= 0 && FLines->GetLineInfo(Line).Last; }

void TEditorView::PrevWord() {
  // Behind a paragraph break the break itself is the step, so the caret stops at the end of the
  // paragraph above. A merely wrapped line goes on and searches the line above.
  if (FCaret.X == 1 && EndsWithBreak(FCaret.Y - 1)) return PrevChar();
  TPoint before = {FCaret.X - 1, FCaret.Y}, first, last;
  if (before.X < 1) {
    if (FCaret.Y == 0) return PrevChar();
    before = {FLines->GetMaxCaretColumn(FCaret.Y - 1), FCaret.Y - 1};
  }
  std::string text;
  FLines->GetLineViewText(before.Y, text);
  // The byte before the caret may be the second half of a double-byte character; the lookup starts
  // from its first byte.
  if (IsTrailByte(text, before.X)) --before.X;
  FLines->GetTextRange(2, before, first, last);
  SetCaret(first, 1, true, false, 0);
}

void TEditorView::NextWord() {
  if (FCaret.X == LineLength(FCaret.Y) + 1 && EndsWithBreak(FCaret.Y)) return NextChar();
  TPoint first, last;
  FLines->GetTextRange(2, FCaret, first, last);
  SetCaret(last, 2, true, false, 0);
}

void TEditorView::LineStart() { SetCaret({1, FCaret.Y}, 0, true, false, 0); }

// Direction 0 makes the line's end the new goal column for the following moves up and down.
void TEditorView::LineEnd() { SetCaret({LineLength(FCaret.Y) + 1, FCaret.Y}, 0, true, false, 0); }

void TEditorView::TextStart() { SetCaret({1, 0}, 0, true, false, 1); }

void TEditorView::TextEnd() { SetCaret({LineLength(LastLine()) + 1, LastLine()}, 0, true, false, 1); }

// ---------------------------------------------------------------------------------------------
// Scrolling

bool TEditorView::ScrollToCaret(int32_t ScrollMode) {
  // Mode 3 asks for no scrolling. Without a parent or a line pitch there is no geometry to scroll
  // by.
  if (!FParent || ScrollMode == 3 || FLinePitch <= 0) return false;
  TEditorStyle* s = EditorStyle();
  const bool paper = PaperMode();
  const int32_t count = std::max(1, s->FPartationCount);
  // Page roll shows fixed pages, so centring and aligning to the start give way to the page rule
  // at the end.
  if (s->FPageRoll && !paper && (ScrollMode == 1 || ScrollMode == 2)) ScrollMode = 0;
  TPoint off = FOffset, p;
  GetCharPoint(FCaret, false, p, false);
  RLineLocation loc;
  GetLineLocation(FCaret.Y, loc);
  const int32_t cw = GetClientWidth(), ch = GetClientHeight();
  const bool vertical = Vertical();
  // The offset across the lines that shows line Line first.
  const auto acrossFor = [&](int32_t Line) {
    if (vertical)
      off.X = Line * FLinePitch;
    else
      off.Y = -Line * FLinePitch;
  };
  bool full = false;
  if (ScrollMode == 1) {
    if (paper || count == 1) {
      // Centres the caret by adding the distance still missing. In a client height of 600 with the
      // caret at 900, Y changes by 300 - 900 = -600.
      off = {off.X + cw / 2 - p.X, off.Y + ch / 2 - p.Y};
      // An axis on which the page fits, or along which the columns are fitted to the window, stays
      // at 0 instead of being centred.
      if (FPageAreaWidth <= cw || (!paper && s->FColumnCountAuto && !vertical)) off.X = 0;
      if (FPageAreaHeight <= ch || (!paper && s->FColumnCountAuto && vertical)) off.Y = 0;
    } else {
      acrossFor(FCaret.Y - FLinesPerPage / 2);
      full = true;
    }
  } else if (ScrollMode == 2) {
    const int32_t start = FLineInfoWidth + FTextLeftMarginDots;
    if (vertical)
      off = {off.X - p.X, off.Y + start - p.Y};
    else
      off = {off.X + start - p.X, off.Y - p.Y};
  } else if (paper || count == 1) {
    const int32_t advance = GetCharAdvance(FCaret.Y, FCaret.X);
    const TRect cell = vertical ? Bounds(p.X, p.Y, FLinePitch, advance) : Bounds(p.X, p.Y, advance, FLinePitch);
    if (paper) {
      // On paper a cell that enters the margin zone recentres the view on that axis rather than
      // shifting it by the smallest amount.
      if (cell.Left < FScrollMarginX || cell.Right > cw - FScrollMarginX) off.X += cw / 2 - p.X;
      if (cell.Top < FScrollMarginY || cell.Bottom > ch - FScrollMarginY) off.Y += ch / 2 - p.Y;
      if (loc.PageNo == 0) {
        if (FCaret.X == 1) (vertical ? off.Y : off.X) = 0;
        if (FCaret.Y == 0) (vertical ? off.X : off.Y) = 0;
      }
    } else {
      // When the line is fitted to the window, its far end has no margin to keep, and a check
      // there would scroll a line that already fits.
      const bool fitted = s->FColumnCountAuto || (s->FFontSizeAuto && s->FColumnCount != 0);
      // Margins left, top, right, bottom; -1 where the caret may reach the edge.
      const int32_t m[4] = {vertical ? FScrollMarginY : FScrollMarginX, vertical ? FScrollMarginX : FScrollMarginY,
                            vertical ? FScrollMarginX : (fitted ? -1 : FScrollMarginX),
                            vertical ? (fitted ? -1 : FScrollMarginY) : FScrollMarginY};
      // Scrolls by just enough to clear the margin: at a width of 800 and a margin of 32, a cell
      // ending at 790 passes the limit of 768 and moves X by -22.
      if (cell.Left < m[0])
        off.X += m[0] - cell.Left;
      else if (m[2] >= 0 && cell.Right > cw - m[2])
        off.X -= cell.Right - (cw - m[2]);
      if (cell.Top < m[1])
        off.Y += m[1] - cell.Top;
      else if (m[3] >= 0 && cell.Bottom > ch - m[3])
        off.Y -= cell.Bottom - (ch - m[3]);
      // At the first column or line the view goes back fully, so that what lies before the text
      // shows as well.
      if (FCaret.X == 1) (vertical ? off.Y : off.X) = 0;
      if (FCaret.Y == 0) (vertical ? off.X : off.Y) = 0;
    }
  } else {
    const int32_t first = FirstLineUnderOffset();
    if (FCaret.Y < first)
      acrossFor(FCaret.Y);
    else if (FCaret.Y >= first + FLinesPerPage)
      acrossFor(FCaret.Y - FLinesPerPage + 1);
    full = true;
  }
  if (s->FPageRoll && !paper && ScrollMode == 0) {
    const int32_t line = FCaret.Y, perPage = std::max(1, FLinesPerPage);
    if (FPageLines >= FLinesPerPage || line % perPage < FLinesFit) {
      acrossFor(line - line % perPage);
    } else if (FRollBackward) {
      if (vertical)
        off.X = (line - (count - 1) * FLinesFit) * FLinePitch + FScrollMarginX + FLinePitch - cw;
      else
        off.Y = ((count - 1) * FLinesFit - line) * FLinePitch + ch - FScrollMarginY - FLinePitch;
    }
  }
  const TPoint before = FOffset;
  if (full) TBaseView::BeginUpdate();
  SetOffset(off);
  if (full) TBaseView::EndUpdate(!(FOffset == before));
  // Compares the offset really reached, not the one asked for. A scroll on one axis alone returns
  // false outside the several-column case, so SetCaret still makes its small repaints.
  return (FOffset.X != before.X && FOffset.Y != before.Y) || (full && !(FOffset == before));
}

void TEditorView::KeepCaretOnScroll() {
  // A read-only view lets the caret scroll away, and a selection is left alone because SetCaret
  // would drop it. KeepScroll stops the caret from pulling the view back.
  if (!IsReadOnly() && !FSelected) SetCaretAtPoint(FCaretDot, true);
}

void TEditorView::ScrollByKeepCaret(int32_t DX, int32_t DY) {
  ScrollBy(DX, DY);
  KeepCaretOnScroll();
}

void TEditorView::ScrollDirectionKeepCaret(int32_t Direction) {
  ScrollByDirection(Direction);
  KeepCaretOnScroll();
}

void TEditorView::ScrollAcross(int32_t Distance) {
  if (Vertical())
    ScrollByKeepCaret(Distance, 0);
  else
    ScrollByKeepCaret(0, -Distance);
}

void TEditorView::ScrollForwardDot() { ScrollAcross(1); }
void TEditorView::ScrollBackDot() { ScrollAcross(-1); }
void TEditorView::ScrollForwardLine() { ScrollAcross(FLinePitch); }
void TEditorView::ScrollBackLine() { ScrollAcross(-FLinePitch); }
void TEditorView::ScrollBackPage() { PageScroll(false); }
void TEditorView::ScrollForwardPage() { PageScroll(true); }

void TEditorView::PageScroll(bool Forward) {
  TEditorStyle* s = EditorStyle();
  if (PaperMode()) {
    if (!s->GetPaperTileVertical()) {
      const int32_t d = FPaperWidth + PaperGap;
      // The reading direction and a reversed tiling each flip the sign, so forward in a reversed
      // row scrolls the same way as backward in a plain one.
      ScrollByKeepCaret(Forward != s->GetPaperTileHReverse() ? -d : d, 0);
    } else {
      const int32_t d = FPaperHeight + PaperGap;
      ScrollByKeepCaret(0, Forward != s->GetPaperTileVReverse() ? -d : d);
    }
    return;
  }
  if (s->FPageRoll) {
    const int32_t d = FLinesPerPage * FLinePitch;
    // A forward roll that would pass the scroll limit is skipped whole, so the view does not stop
    // in the middle of a page.
    if (Forward && (Vertical() ? FOffset.X + d > FOffsetLimitX : FOffset.Y - d < -FOffsetLimitY)) return;
    ScrollAcross(Forward ? d : -d);
    return;
  }
  const int32_t extent = Vertical() ? GetClientWidth() : GetClientHeight();
  const int32_t count = std::max(1, s->FPartationCount);
  // One window of lines per column, less the partly visible line. With an extent of 610, a pitch
  // of 20 and one column, d is 600; going forward moves 580 and so keeps one line in view.
  const int32_t d = extent * count - extent % std::max(1, FLinePitch);
  ScrollAcross(Forward ? d - FLinePitch : -d);
}

void TEditorView::SetOffset(TPoint Point) {
  // With several columns on screen a scroll carries lines from one column into another, so the
  // whole view is repainted at the end of the update.
  const bool batch = !PaperMode() && EditorStyle()->FPartationCount > 1 && !(Point == FOffset);
  if (batch) TBaseView::BeginUpdate();
  TBaseView::SetOffset(Point);
  if (batch) TBaseView::EndUpdate(true);
}

// ---------------------------------------------------------------------------------------------
// Selection

void TEditorView::GetSelection(TPoint& First, TPoint& Last) const {
  First = FSelectAnchor;
  Last = FSelectEnd;
  if (Before(Last, First)) std::swap(First, Last);
  // The corners of a box are sorted by line first and by column separately: {10, 2} and {4, 5}
  // give {4, 2} and {10, 5}.
  if (FBoxSelect && First.X > Last.X) std::swap(First.X, Last.X);
}

void TEditorView::GetRangeByKind(const TPoint& Pos, int32_t Kind, TPoint& First, TPoint& Last) const {
  if (Kind == 7) {
    // Kind 7 stands for the selection and falls back to kind 0 when there is none.
    if (FSelected) return GetSelection(First, Last);
    Kind = 0;
  }
  FLines->GetTextRange(Kind, Pos, First, Last);
}

void TEditorView::SetExtending(bool Value) {
  if (Value != FExtending) {
    FExtending = Value;
    // Box or stream is chosen once, when extending starts, from the Alt key of the last shift
    // state; sticky selection starts as a stream.
    if (Value) FBoxSelect = FLastShift.Contains(ssAlt) && !FStickySelect;
  }
  // ToggleStickySelect calls back into this method, but clears its flag first, so the second call
  // ends here.
  if (!FExtending && FStickySelect) ToggleStickySelect();
}

void TEditorView::SetSelecting(bool Value) {
  if (Value != FSelected) {
    FSelected = Value;
    // Must run while anchor and end still hold the old range; once they collapse below, the area
    // to clear is lost.
    RepaintSelection();
  }
  if (!Value) {
    FSelectAnchor = FSelectEnd = FCaret;
    FBoxSelect = false;
  }
  FExtending = false;
}

void TEditorView::ClearSelection() {
  SetSelecting(false);
  Invalidate();
}

void TEditorView::SelectRange(const TPoint& First, const TPoint& Last, bool Box) {
  // An empty range changes nothing, so an existing selection survives it.
  if (First == Last) return;
  TBaseView::BeginUpdate();
  // SetCaret scrolls to the end of the range; the saved offset is put back so that selecting does
  // not move the view.
  const TPoint offset = FOffset;
  FSelectAnchor = First;
  SetExtending(true);
  // Comes after SetExtending, which sets the flag from the Alt key.
  FBoxSelect = Box;
  SetCaret(Last, 0, true, false, 0);
  SetOffset(offset);
  // Needed when the caret already stood at Last: SetCaret then returns early and the selection has
  // not followed it.
  FSelectEnd = FCaret;
  FSelected = true;
  TBaseView::EndUpdate(false);
  RepaintSelection();
  SetExtending(false);
}

void TEditorView::SelectByKind(int32_t Kind) {
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  SelectRange(first, last, false);
}

void TEditorView::ToggleStickySelect() {
  FStickySelect = !FStickySelect;
  SetExtending(FStickySelect);
  // Sticky mode counts as selected from the start, even while the range is still empty.
  FSelected = FStickySelect;
  if (!FStickySelect) {
    FSelectAnchor = FSelectEnd = FCaret;
    Invalidate();
  }
}

bool TEditorView::IsInSelection(const TPoint& Pos) const {
  TPoint first, last;
  GetSelection(first, last);
  // Both ends count as inside, so the position just behind the last selected character does too.
  return !Before(Pos, first) && !Before(last, Pos);
}

void TEditorView::GetTextByKind(int32_t Kind, std::string& S) const {
  S.clear();
  // Without this test GetRangeByKind would fall back to kind 0 and return text that is not
  // selected.
  if (Kind == 7 && !FSelected) return;
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  FLines->GetRangeText(first, last, S, Kind == 7 && FBoxSelect);
}

void TEditorView::GetSelectedColumns(const std::string& Text, int32_t Line, int32_t& First, int32_t& Last) const {
  TPoint a, b;
  GetSelection(a, b);
  // First 1 and Last -1 are the empty result for a line outside the selection.
  First = 1;
  Last = -1;
  if (Line < a.Y || Line > b.Y) return;
  if (FBoxSelect) {
    // An edge that cuts a double-byte character moves one byte right, so the left edge leaves that
    // character out and the right edge takes it whole. A box from column 4 to 8 normally covers
    // bytes 4 to 7.
    First = a.X + (IsTrailByte(Text, a.X) ? 1 : 0);
    Last = b.X + (IsTrailByte(Text, b.X) ? 1 : 0) - 1;
    return;
  }
  // Lines after the first start behind their indent, and the end position itself is excluded: an
  // end at column 8 selects up to byte 7.
  First = Line == a.Y ? a.X : FLines->GetLineInfo(Line).Indent + 1;
  Last = Line == b.Y ? b.X - 1 : (Text.empty() ? -1 : static_cast<int32_t>(Text.size()));
}

bool TEditorView::IsBreakSelected(int32_t Line) const {
  if (!FSelected || FBoxSelect) return false;
  TPoint a, b;
  GetSelection(a, b);
  // The last selected line is left out, as the selection ends before its break; a line that merely
  // wraps has no break to select.
  return a.Y < b.Y && Line >= a.Y && Line < b.Y && EndsWithBreak(Line);
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

int32_t TEditorView::BookmarkIndex(int32_t Line) const {
  for (std::size_t i = 0; i < FBookmarks.size(); ++i) {
    TPoint d;
    // Bookmarks are held as positions in the text and converted on each lookup, so they stay with
    // their text when the wrapping changes its display lines.
    FLines->TextToDisplay(FBookmarks[i], false, d);
    if (d.Y == Line) return static_cast<int32_t>(i);
  }
  return -1;
}

void TEditorView::CopyBookmarks() {
  if (TEditListInfo* info = FDocuments->GetCurrent()) info->SetBookmarks(FBookmarks);
}

void TEditorView::ToggleBookmark() {
  if (BookmarkIndex(FCaret.Y) >= 0) return RemoveBookmark();
  TPoint t;
  FLines->DisplayToText(FCaret, t);
  // Inserts before the first bookmark that is not earlier, which keeps the list in text order.
  const auto at = std::find_if(FBookmarks.begin(), FBookmarks.end(), [&t](const TPoint& B) {
    return !(B.Y < t.Y || (B.Y == t.Y && B.X < t.X));
  });
  FBookmarks.insert(at, t);
  RepaintLine(FCaret.Y);
  CopyBookmarks();
}

void TEditorView::RemoveBookmark() {
  const int32_t i = BookmarkIndex(FCaret.Y);
  if (i >= 0) {
    FBookmarks.erase(FBookmarks.begin() + i);
    RepaintLine(FCaret.Y);
  }
  CopyBookmarks();
}

void TEditorView::ClearBookmarks() {
  FBookmarks.clear();
  Invalidate();
  CopyBookmarks();
}

// ---------------------------------------------------------------------------------------------
// Documents

void TEditorView::SaveDocumentState() {
  TEditListInfo* info = FDocuments->GetCurrent();
  if (!info) return;
  info->FOffset = FOffset;
  info->FCaret = FCaret;
  info->SetBookmarks(FBookmarks);
  info->FSelectAnchor = FSelectAnchor;
  info->FSelectEnd = FSelectEnd;
}

void TEditorView::LoadDocumentState() {
  TEditListInfo* info = FDocuments->GetCurrent();
  if (!info) return;
  TakeDocument(info);
  // The fields are assigned directly instead of through SetCaret, so switching documents fires no
  // caret events and records no jump.
  FSelected = false;
  FBoxSelect = false;
  // The cached line statuses describe the lines of the previous document.
  ClearStatuses();
  // The pages are laid out before the saved offset is applied, so that it meets the scroll range
  // of this document.
  CalcPages();
  FBookmarks = info->FBookmarks;
  FSelectAnchor = info->FSelectAnchor;
  FSelectEnd = info->FSelectEnd;
  FCaret = info->FCaret;
  SetOffset(info->FOffset);
}

void TEditorView::DocumentReset(TObject* Sender) {
  if (!FParent || !FDrawCanvas) return;
  if (FStickySelect) ToggleStickySelect();
  const int32_t before = FLines->GetLineNumberDigits();
  // Wraps the text again even if the wrap count is the same, since the text behind it has changed;
  // it stays set through both layouts.
  FForceWrap = true;
  ClearStatuses();
  Resize();
  TEditorStyle* s = EditorStyle();
  // Line numbers take room from an automatically fitted line. If the number of digits differs
  // after the first layout, the text width does too, and a second layout is due.
  if (s->FColumnCountAuto && Shown(eiLineInfo) && before != std::max(3, FLines->GetLineNumberDigits())) Resize();
  FForceWrap = false;
  if (Sender == FLines) {
    // TextStart records a jump, so the history is cleared after it and not before.
    TextStart();
    FUndo->Clear();
  }
  if (OnDocumentReset) OnDocumentReset(this);
}

void TEditorView::ClearStatuses() {
  for (int32_t i = 0; i < FLineStatuses->GetCount(); ++i) FLineStatuses->GetStatus(i)->Clear();
}

// ---------------------------------------------------------------------------------------------
// Repainting

void TEditorView::RepaintRect(const TRect& Rect) {
  if (!FParent || !CanRedraw() || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top) return;
  DrawPapers(Rect);
}

void TEditorView::RepaintLine(int32_t Line) {
  TRect r;
  GetLineRect(Line, r);
  RepaintRect(LinePitchRect(r));
}

void TEditorView::RepaintLines(int32_t FromLine, int32_t ToLine) {
  if (ToLine < FromLine) std::swap(FromLine, ToLine);
  RLineLocation a, b;
  GetLineLocation(FromLine, a);
  // INT_MAX asks for everything down to the end of the column that holds FromLine.
  const int32_t last = ToLine == INT_MAX ? a.ColumnTopLine + GetLinesPerColumn() - 1 : ToLine;
  GetLineLocation(last, b);
  // Lines in different columns or pages have no single rectangle that covers just them, so the
  // client area is repainted.
  if (a.PageNo != b.PageNo || a.ColumnNo != b.ColumnNo) {
    RepaintRect(GetClientRect());
    return;
  }
  TRect first, second;
  GetLineRect(FromLine, first);
  GetLineRect(last, second);
  second = LinePitchRect(second);
  // The minimum and maximum are taken on both axes because in vertical writing the later line lies
  // to the left of the earlier one.
  RepaintRect({std::min(first.Left, second.Left), std::min(first.Top, second.Top), std::max(first.Right, second.Right),
               std::max(first.Bottom, second.Bottom)});
}

void TEditorView::RepaintColumns(int32_t Line, int32_t FromCol, int32_t ToCol) {
  if (ToCol < FromCol) std::swap(FromCol, ToCol);
  TRect r;
  GetLineRect(Line, r);
  r = LinePitchRect(r);
  // Measures up to the character before FromCol, which gives the leading edge of FromCol, while
  // the end below includes ToCol itself.
  int32_t from = FLineInfoWidth + FTextLeftMarginDots + GetCharsExtent(Line, 1, FromCol - 1);
  const int32_t to = FLineInfoWidth + FTextLeftMarginDots + GetCharsExtent(Line, 1, ToCol);
  // Reaches back past the first column so that the caret drawn there is repainted too.
  if (Shown(eiCaret)) from -= FColumnSpaceDots + 8;
  if (Vertical())
    RepaintRect({r.Left, r.Top + from, r.Right, r.Top + to});
  else
    RepaintRect({r.Left + from, r.Top, r.Left + to, r.Bottom});
}

void TEditorView::RepaintSelection() {
  if (EditorStyle()->FPartationCount >= 2) {
    Invalidate();
    return;
  }
  TPoint a, b;
  GetSelection(a, b);
  RepaintLines(a.Y, b.Y);
}
