// Editing of the memo text: the one text replacement every change goes through, typing and
// overwriting, deleting by unit, the clipboard, conversions, hard wrapping and joining, searching
// and the window-text messages.
#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/system/Clipboard.h"
#include "platform/controls/TypedTexts.h"
#include "editor/EditorViews.h"
#include "foundation/view/MessageBoxes.h"
#include "foundation/text/Strs.h"

namespace {

// The digit at the end is what tells a failed copy (3) from a failed paste (4).
const char* const CopyFailedMessage = "クリップボードバグの発生。作者にお知らせください。3";
const char* const PasteFailedMessage = "クリップボードバグの発生。作者にお知らせください。4";

int32_t CountBreaks(const std::string& Text) { return static_cast<int32_t>(PosAll(CrLf, Text, 0).size()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The text replacement

void TEditorView::DoTextChanging() {
  // Must be taken before the buffer changes: DoTextChange compares it with the new count to see
  // whether the number of pages is different.
  FLineCountBefore = FLines->GetLineCount();
  MeasureWithNormalFont();
  if (OnTextChanging) OnTextChanging(this);
}

void TEditorView::DoTextChange() {
  if (PaperMode()) {
    const int32_t perPage = std::max(1, FLinesPerPage);
    // With 20 lines to a page, going from 40 to 41 lines changes 39 / 20 = 1 into 40 / 20 = 2 and
    // lays the view out again. Going from 38 to 39 changes nothing.
    if ((FLines->GetLineCount() - 1) / perPage != (FLineCountBefore - 1) / perPage) {
      Resize();
      Invalidate();
    }
  } else {
    CalcPages();
  }
  if (OnTextChange) OnTextChange(this);
}

// The statuses of the visible lines describe the text before the change.
void TEditorView::TextChanged() { ClearStatuses(); }

// A box of text needs one line per row, starting at Row; the missing ones are added as breaks.
void TEditorView::MakeRowsForBox(int32_t Row, const std::string& Text) {
  const int32_t missing = Row + CountBreaks(Text) - FLines->GetLineCount() + 1;
  if (missing <= 0) return;
  // The lines go at the end of the text, so that no text after the insertion point moves into
  // the rows of the box.
  const TPoint end{LineLength(LastLine()) + 1, LastLine()};
  std::string breaks;
  for (int32_t i = 0; i < missing; ++i) breaks += CrLf;
  // A full replacement with an undo record of its own. BoxInsert is not set, so the call does not
  // come back here.
  ReplaceText({.From = end, .To = end, .InsertPos = end, .CaretBefore = FCaret}, breaks);
}

// With gap line style 2, a change at a heading also touches the lines beside it. The range grows
// by one line above a heading's first row and one below its last.
void TEditorView::WidenForHeadingLines(int32_t& First, int32_t& Last) const {
  if (!Shown(eiGapLine) || EditorStyle()->FGapLineStyle != 2) return;
  if (First > 0 && First <= LastLine() && FLines->IsHeadingLine(First) && FLines->GetLineInfo(First).Row == 0)
    --First;
  // INT_MAX stands for everything to the end of the text and must not be counted up.
  if (Last != INT_MAX && Last >= 0 && Last <= LastLine() && FLines->IsHeadingLine(Last) &&
      FLines->GetLineInfo(Last).Last)
    ++Last;
}

// Returns the end of the inserted text, or the insertion point unchanged in a read-only view. The
// order is fixed: announce, change the buffer, lay out, place the caret, repaint, record for undo,
// report.
TPoint TEditorView::ReplaceText(const RTextReplace& Replace, const std::string& Text) {
  if (IsReadOnly()) return Replace.InsertPos;
  // Comes before DoTextChanging because it runs a complete replacement itself, which would
  // overwrite the line count noted for this one.
  if (Replace.BoxInsert && !Text.empty()) MakeRowsForBox(Replace.InsertPos.Y, Text);
  DoTextChanging();
  // Scroll position and selection go into the undo record and have to be read before the steps
  // below change them.
  const TPoint offsetBefore = FOffset;
  const bool selectedBefore = FSelected;
  // Removing text ends the selection; a pure insertion leaves it alone at this point.
  if (!(Replace.From == Replace.To)) {
    FExtending = false;
    FSelected = false;
    FSelectAnchor = FCaret;
  }
  RReplaceResult r;
  // Undo and redo run with the history locked; they bring back recorded text as it was.
  FLines->FVerbatim = FUndo->Locked();
  FLines->ReplaceText(Replace.From, Replace.To, Text, Replace.InsertPos, Replace.BoxDelete, Replace.BoxInsert,
                      Replace.KeepInsertPos, r);
  FLines->FVerbatim = false;
  TextChanged();
  // The lines to repaint, as reported by the buffer.
  int32_t first = r.FirstLine, last = r.LastLine;
  WidenForHeadingLines(first, last);

  TBaseView::BeginUpdate();
  {
    // Keeps the caret movements out of the undo history. The lock ends with this block, since
    // AddReplaceTask below has to record.
    TUndoLock lock(FUndo);
    // The pages must fit the new text before the caret can be placed in it.
    CalcPages();
    // A column below 1 means that the caller gave no position, and the caret goes where the
    // replacement put it.
    if (Replace.CaretAfter.X < 1)
      SetCaret(r.Caret, 2, true, false, 0);
    else
      SetCaret(Replace.CaretAfter, 0, true, false, 0);
    if (!r.InsertedText.empty() && Replace.SelectInserted) SelectRange(r.InsertStart, r.InsertEnd, Replace.BoxInsert);
    // Steps back over the blank that InsertAtCaret adds when overwriting half a double-byte
    // character.
    if (Replace.CaretBack) PrevChar();
  }
  TBaseView::EndUpdate(false);

  TEditorStyle* s = EditorStyle();
  // When the change reaches to the end of the text and there are several columns or paper parts,
  // lines move between them, and repainting a range of lines is not enough. The same goes for a
  // view that has scrolled.
  if (last == INT_MAX && (s->FPartationCount > 1 || s->GetPaperDivideCount() >= 2))
    Invalidate();
  else if (FOffset == offsetBefore)
    RepaintLines(first, last);
  else
    Invalidate();

  // Holds the state before and after, so that undo and redo can bring back offset, caret and
  // selection along with the text.
  AddReplaceTask(FUndo, Replace, r, {.Offset = offsetBefore, .Selected = selectedBefore},
                 {.Offset = FOffset, .Caret = FCaret, .Selected = FSelected});
  DoTextChange();
  return r.InsertEnd;
}

// The caret noted for undo is To, the far end of the range, not the place where the caret stands
// now.
void TEditorView::DeleteRange(const TPoint& From, const TPoint& To) {
  ReplaceText({.From = From,
               .To = To,
               .InsertPos = From,
               .CaretBefore = To,
               .UndoKind = ekDeleteForward,
               .BoxDelete = FSelected && FBoxSelect},
              {});
}

void TEditorView::ReformatRange(const TPoint& From, const TPoint& To, int32_t StripCount, const TIntegers* Widths,
                                int32_t Width) {
  if (IsReadOnly()) return;
  // Splitting and joining need the range to span at least two paragraphs.
  const int32_t a = FLines->GetLineInfo(From.Y).Line, b = FLines->GetLineInfo(To.Y).Line;
  // A range inside a single paragraph ends here without a change or an undo record.
  if (a < 0 || b <= a) return;
  DoTextChanging();
  const TPoint offsetBefore = FOffset;
  RRestoreResult r;
  FLines->ReformatRange(From, To, StripCount, Widths, Width, r);
  TextChanged();
  TBaseView::BeginUpdate();
  {
    // As in ReplaceText, the caret movement stays out of the history, and the record is added
    // after the lock has ended.
    TUndoLock lock(FUndo);
    CalcPages();
    SetCaret({r.CaretX, r.CaretY}, 0, true, false, 0);
  }
  TBaseView::EndUpdate(true);
  // The lists that undo needs are moved out of r, so r must not be used for them afterwards.
  AddRestoreTask(FUndo, {.From = From,
                         .To = To,
                         .Width = Width,
                         .LineCounts = std::move(r.LineCounts),
                         .Indents = std::move(r.Indents),
                         .OffsetBefore = offsetBefore,
                         .OffsetAfter = FOffset,
                         .CaretAfter = FCaret,
                         .FirstIndents = std::move(r.FirstIndents)});
  DoTextChange();
}

// ---------------------------------------------------------------------------------------------
// Typing and deleting

void TEditorView::InsertAtCaret(const std::string& Text, bool Typed, bool Box, bool Select) {
  if (IsReadOnly()) return;
  const uint8_t kind = Typed ? ekTyping : ekOther;
  // The selection goes first, as a replacement of its own; the caret is read after that because
  // the deletion moves it.
  if (FSelected) DeleteForward(7);
  const TPoint caret = FCaret;
  // Behind the last character of a paragraph there is nothing to overwrite but the break, so the
  // text is inserted there even in overwrite mode.
  const bool atParagraphEnd = EndsWithBreak(caret.Y) && caret.X > LineLength(caret.Y);
  if (!FOverwrite || atParagraphEnd || Text == CrLf) {
    ReplaceText({.From = caret,
                 .To = caret,
                 .InsertPos = caret,
                 .CaretBefore = caret,
                 .UndoKind = kind,
                 .BoxInsert = Box,
                 .SelectInserted = Select},
                Text);
    return;
  }
  // Overwrite: the range runs on through the display lines of the paragraph as far as Text is long.
  TPoint end{caret.X + Len(Text), caret.Y};
  while (end.Y < LastLine() && !EndsWithBreak(end.Y) && LineLength(end.Y) < end.X) {
    end.X -= LineLength(end.Y);
    ++end.Y;
  }
  // Stops at the end of the paragraph at the latest, so the break stays. In a last line of 6
  // bytes, column 9 becomes 7.
  end.X = std::min(end.X, LineLength(end.Y) + 1);
  std::string text = Text;
  bool back = false;
  // Half a double-byte character is never left: it goes whole, and a blank keeps the columns
  // after it in place.
  if (FLines->GetLineInfo(end.Y).Line == FLines->GetLineInfo(caret.Y).Line && FLines->IsTrailByteAt(end)) {
    // One byte typed over a double-byte character at column 5 replaces columns 5 and 6 with the
    // byte and a blank, and the caret then returns from 7 to 6.
    text += ' ';
    ++end.X;
    back = true;
  }
  ReplaceText({.From = caret,
               .To = end,
               .InsertPos = caret,
               .CaretBefore = caret,
               .UndoKind = kind,
               .BoxInsert = Box,
               .CaretBack = back,
               .SelectInserted = Select},
              text);
}

void TEditorView::DeleteForward(int32_t Kind) {
  if (IsReadOnly() || FCaret.Y < 0 || FCaret.Y > LastLine()) return;
  const int32_t length = LineLength(FCaret.Y);
  if (FCaret.X > length + 1) return;
  // At the very end of the text there is no next character to delete.
  if (Kind == 1 && FCaret.Y == LastLine() && FCaret.X > length) return;
  // An existing selection takes precedence over the unit asked for; 7 stands for the selection.
  if (FSelected) Kind = 7;
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  // The unit may begin before the caret, but just the part from the caret on is deleted.
  if (Kind < 7) first = FCaret;
  if (first == last || last.Y < 0) return;
  ReplaceText({.From = first,
               .To = last,
               .InsertPos = first,
               .CaretBefore = FCaret,
               .UndoKind = ekDeleteForward,
               .BoxDelete = FSelected && FBoxSelect},
              {});
}

void TEditorView::DeleteBackward(int32_t Kind) {
  if (IsReadOnly() || FCaret.Y < 0 || FCaret.Y > LastLine()) return;
  // A caret standing beyond the end of the line has no text before it; it moves back, and nothing
  // is deleted.
  if (FCaret.X > LineLength(FCaret.Y) + 1) return PrevChar();
  // At the start of a line, kinds 3 and 4 do nothing and kind 2 turns into 1, so that it removes
  // one character instead of a larger unit.
  if (FCaret.X == 1) {
    if (Kind == 3 || Kind == 4) return;
    if (Kind == 2) Kind = 1;
  }
  if (FSelected) Kind = 7;
  // Kept from before the step back: it is the end of the deleted range and the caret position for
  // undo.
  const TPoint old = FCaret;
  // The range is looked up from the character before the caret. That step is a means to an end and
  // must not enter the undo history.
  if (Kind == 1) {
    TUndoLock lock(FUndo);
    PrevChar();
  }
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  if (Kind < 7) last = old;
  if (first == last || first.Y < 0) return;
  ReplaceText({.From = first,
               .To = last,
               .InsertPos = first,
               .CaretBefore = old,
               .UndoKind = ekDeleteBackward,
               .BoxDelete = FSelected && FBoxSelect},
              {});
}

void TEditorView::ToggleOverwrite() {
  FOverwrite = !FOverwrite;
  // The caret is painted as part of its line, so repainting this line is enough.
  RepaintLine(FCaret.Y);
}

// ---------------------------------------------------------------------------------------------
// Clipboard

bool TEditorView::CopyRange(int32_t Kind) {
  try {
    const bool box = FSelected && FBoxSelect;
    TPoint first, last;
    GetRangeByKind(FCaret, FSelected ? 7 : Kind, first, last);
    std::string text;
    if (last.Y >= 0) FLines->GetRangeText(first, last, text, box);
    // An empty range counts as success and leaves the clipboard as it was. The result is false
    // only after an exception.
    if (text.empty()) return true;
    SetClipboardText(text);
    // Remembered so that PasteFromClipboard can recognise the text as a box. It comes after the
    // clipboard call, so a failed copy does not change it.
    if (box) FClipBoxText = text;
    return true;
  } catch (const std::exception&) {
    ShowInfoMessage(CopyFailedMessage, true);
    return false;
  }
}

void TEditorView::CopyToClipboard(int32_t Kind) { CopyRange(Kind); }

void TEditorView::CutToClipboard(int32_t Kind) {
  // What could not be copied is not deleted.
  if (!IsReadOnly() && CopyRange(Kind)) DeleteForward(Kind);
}

void TEditorView::PasteFromClipboard() {
  if (IsReadOnly()) return;
  try {
    if (!ClipboardHasText()) return;
    const std::string text = TakeClipboardText();
    // The clipboard holds plain text; if it equals the last copied box, it goes in as a box again,
    // row by row.
    InsertAtCaret(text, false, text == FClipBoxText, false);
  } catch (const std::exception&) {
    ShowInfoMessage(PasteFailedMessage, true);
  }
}

// With a selection, the kind passed here is replaced by 7 in both copying and deleting.
void TEditorView::WMCut() { CutToClipboard(0); }

void TEditorView::WMCopy() { CopyToClipboard(0); }

void TEditorView::WMPaste() { PasteFromClipboard(); }

int32_t TEditorView::WMGetText(int32_t TextMax, char* Buffer) const {
  if (TextMax <= 0 || !Buffer) return 0;
  std::string text;
  GetTextByKind(7, text);
  // TextMax includes the closing zero: a buffer of 8 takes 7 bytes of a longer text, and 7 is
  // returned.
  const int32_t n = std::min(Len(text), TextMax - 1);
  std::memcpy(Buffer, text.data(), static_cast<std::size_t>(n));
  Buffer[n] = '\0';
  return n;
}

int32_t TEditorView::WMGetTextLength() const {
  std::string text;
  GetTextByKind(7, text);
  // Counts up to the first zero byte, without the closing zero.
  return static_cast<int32_t>(std::strlen(text.c_str()));
}

// ---------------------------------------------------------------------------------------------
// Conversions and line structure

void TEditorView::ConvertText(int32_t MapKind, int32_t Kind) {
  // Kind 7 needs a selection; the other kinds work from the caret.
  if (IsReadOnly() || (Kind == 7 && !FSelected)) return;
  // A box is read, removed and put back as a box, so the text beside it stays in place.
  const bool box = Kind == 7 && FBoxSelect;
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  if (first == last || last.Y < 0) return;
  std::string text;
  FLines->GetRangeText(first, last, text, box);
  ReplaceText(
      {.From = first, .To = last, .InsertPos = first, .CaretBefore = FCaret, .BoxInsert = box, .BoxDelete = box},
      MapText(text, MapKind));
}

void TEditorView::FixLineBreaks(int32_t Width, int32_t Kind) {
  if (Width == 0) Width = FCharsPerLine;
  // Besides refusing very narrow widths, this keeps 0 away from ReformatRange, where
  // JoinParagraphs uses it to join.
  if (IsReadOnly() || Width <= 3) return;
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  ReformatRange(first, last, 0, nullptr, Width);
}

void TEditorView::JoinParagraphs(int32_t Kind) {
  if (IsReadOnly()) return;
  TPoint first, last;
  GetRangeByKind(FCaret, Kind, first, last);
  ReformatRange(first, last, 0, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Searching

std::string TEditorView::RepeatSearchText() const {
  // The last search text comes first, then the selection, then the unit of kind 2 at the caret.
  if (!FFindText.empty()) return FFindText;
  std::string text;
  GetTextByKind(FSelected ? 7 : 2, text);
  return text;
}

// Looks in the whole paragraph, so a hit that runs over two display lines is recognised too.
bool TEditorView::HitEndsAt(const TPoint& Pos, const std::string& Text) const {
  TPoint t;
  FLines->DisplayToText(Pos, t);
  if (t.Y < 0) return false;
  const TIntegers hits = PosAll(Text, FLines->Get(t.Y), FLines->FSearchOptions);
  // Pos is the last byte of the hit: with the end at 10 and a text of 3 bytes, the hit must start
  // at 8.
  return std::find(hits.begin(), hits.end(), t.X - Len(Text) + 1) != hits.end();
}

void TEditorView::Find(const std::string& Text, bool Forward, bool FromEdge, int32_t Nth, int32_t ScrollMode,
                       bool Select, TPoint& FoundPos) {
  // This value stays when nothing is found; the caret then stays put too, though the search text
  // is already replaced.
  FoundPos = {-1, -1};
  // A copy, since FindNext passes FFindText itself. The selection may supply the text, so this
  // must come before SetSelecting(false).
  const std::string text = Text.empty() ? RepeatSearchText() : Text;
  if (text.empty()) return;
  FFindText = text;
  SetSelecting(false);
  // Marked hits have to be drawn anew for the new search text, and Update paints them before the
  // search moves the caret.
  if (Shown(eiFind)) {
    Invalidate();
    Update();
  }
  TPoint start = FCaret;
  if (FromEdge) start = Forward ? TPoint{1, 0} : TPoint{LineLength(LastLine()) + 1, LastLine()};
  // Backward, the buffer also counts a hit that ends on the start byte, which lies behind the
  // start: it is passed over.
  const int32_t nth = Nth + (!Forward && HitEndsAt(start, FFindText) ? 1 : 0);
  TPoint found;
  FLines->FindText(FFindText, start, found, nth, Forward);
  if (found.Y < 0) return;
  FoundPos = found;
  SetCaret(found, 0, true, false, ScrollMode);
  if (!Select) return;
  // The caret goes behind the hit also when the hit runs on into the next display line.
  TPoint t, end;
  FLines->DisplayToText(found, t);
  FLines->TextToDisplay({t.X + Len(FFindText), t.Y}, true, end);
  // Extending is switched on for the move from the start of the hit to its end alone, which makes
  // the hit the selection.
  SetExtending(true);
  SetCaret(end, 0, true, false, ScrollMode);
  SetExtending(false);
}

void TEditorView::FindNext() {
  TPoint found;
  // If no text has been searched for yet, Find chooses one by RepeatSearchText.
  Find(FFindText, true, false, 1, 1, true, found);
}

void TEditorView::FindPrevious() {
  // Read before the caret moves, because it may come from the selection.
  const std::string text = RepeatSearchText();
  // After a hit the caret stands behind it. Going back by its length keeps the search from finding
  // the same hit again.
  if (FSelected) MoveCaret(-Len(text), 0, 0, 0);
  TPoint found;
  Find(text, false, false, 1, 1, true, found);
}

void TEditorView::ClearFindText() {
  FFindText.clear();
  // The marks on earlier hits have to disappear from the whole view.
  Invalidate();
}
