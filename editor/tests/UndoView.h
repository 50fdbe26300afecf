// A minimal editor view for the undo tests: caret, selection, scroll offset and the edits of the
// real view, recorded on the history of the document it shows.
#pragma once

#include <string>

#include "editor/EditorUndos.h"
#include "foundation/text/Strs.h"

// Edits a TEditList and records each step on a TUndo, so that undo can be tested without a window.
// Insert and the delete methods describe their edit as an RTextReplace and pass it to ReplaceText,
// which changes the text, sets caret and selection and then adds the undo task; ReformatRange and
// MoveCaret add tasks of their own. Show must come first, because the edits use both pointers
// unchecked. Positions are display positions with X counted from 1 and Y from 0.
class TUndoViewStandIn : public TObject, public TEditorUndoView {
public:
  TEditList* FLines = nullptr;
  TUndo* FUndo = nullptr;
  TPoint FCaret{1, 0};
  TPoint FOffset;
  bool FSelected = false, FBoxSelect = false;
  TPoint FSelectAnchor, FSelectEnd;
  bool FOverwrite = false;
  int FUpdateCount = 0;

  // Registers this object as the undo owner, through which the history reaches the view. Neither
  // pointer is owned here, so both objects must stay alive while the view is used.
  void Show(TEditList* Lines, TUndo* Undo) {
    FLines = Lines;
    FUndo = Undo;
    FUndo->SetUndoOwner(this);
  }

  TEditList* GetLines() override { return FLines; }
  void BeginUpdate() override { ++FUpdateCount; }
  void EndUpdate(bool) override { --FUpdateCount; }
  void SetOffset(TPoint Value) override { FOffset = Value; }
  // True changes nothing, since a selection needs its two ends and those come only with
  // SelectRange.
  void SetSelecting(bool Value) override {
    if (!Value) FSelected = false;
  }
  void SetCaretPos(const TPoint& Value) override { FCaret = Value; }
  void SelectRange(const TPoint& First, const TPoint& Last, bool Box) override {
    FSelected = true;
    FBoxSelect = Box;
    FSelectAnchor = First;
    FSelectEnd = Last;
  }

  TPoint ReplaceText(const RTextReplace& Replace, const std::string& Text) override {
    // Offset and selection are copied before anything changes, because the undo task needs the
    // state from before the edit.
    const TPoint offsetBefore = FOffset;
    const bool selectedBefore = FSelected;
    // A pure insertion has an empty range and leaves the selection flag alone.
    if (!(Replace.From == Replace.To)) FSelected = false;
    RReplaceResult r;
    FLines->ReplaceText(Replace.From, Replace.To, Text, Replace.InsertPos, Replace.BoxDelete, Replace.BoxInsert,
                        Replace.KeepInsertPos, r);
    FUndo->BeginUpdate();
    // Valid columns start at 1, so an X below 1 means the caller gave no caret and the one
    // computed by the buffer is used.
    FCaret = Replace.CaretAfter.X < 1 ? r.Caret : Replace.CaretAfter;
    if (!r.InsertedText.empty() && Replace.SelectInserted) SelectRange(r.InsertStart, r.InsertEnd, Replace.BoxInsert);
    if (Replace.CaretBack) FCaret = PrevChar(FCaret);
    FUndo->EndUpdate();
    AddReplaceTask(FUndo, Replace, r, {.Offset = offsetBefore, .Selected = selectedBefore},
                   {.Offset = FOffset, .Caret = FCaret, .Selected = FSelected});
    return r.InsertEnd;
  }

  void DeleteRange(const TPoint& From, const TPoint& To) override {
    ReplaceText({.From = From,
                 .To = To,
                 .InsertPos = From,
                 .CaretBefore = To,
                 .UndoKind = ekDeleteForward,
                 .BoxDelete = FSelected && FBoxSelect},
                {});
  }

  void ReformatRange(const TPoint& From, const TPoint& To, int32_t StripCount, const TIntegers* Widths,
                     int32_t Width) override {
    const TPoint offsetBefore = FOffset;
    RRestoreResult r;
    FLines->ReformatRange(From, To, StripCount, Widths, Width, r);
    // Without line counts there is nothing to restore, so no task is added.
    if (r.LineCounts.empty()) return;
    FUndo->BeginUpdate();
    FCaret = {r.CaretX, r.CaretY};
    FUndo->EndUpdate();
    AddRestoreTask(FUndo, {.From = From,
                           .To = To,
                           .Width = Width,
                           .LineCounts = std::move(r.LineCounts),
                           .Indents = std::move(r.Indents),
                           .OffsetBefore = offsetBefore,
                           .OffsetAfter = FOffset,
                           .CaretAfter = FCaret,
                           .FirstIndents = std::move(r.FirstIndents)});
  }

  // What the user does.

  // A caret move by key or mouse; Extend moves the selection's end with it (Shift held).
  void MoveCaret(const TPoint& To, bool Extend = false) {
    const TPoint offset = FOffset, caret = FCaret, anchor = FSelectAnchor, end = FSelectEnd;
    const bool selected = FSelected, box = FBoxSelect;
    if (Extend) {
      // The first extended move anchors the selection at the old caret, later ones move only its
      // end: from 3 to 5 and then to 8 selects 3 to 8.
      if (!FSelected) SelectRange(FCaret, To, false);
      FSelectEnd = To;
    } else {
      FSelected = false;
    }
    FCaret = To;
    AddJumpTask(
        FUndo,
        {.Offset = offset, .Caret = caret, .Selected = selected, .BoxSelect = box, .Anchor = anchor, .SelectEnd = end},
        {.Offset = FOffset,
         .Caret = FCaret,
         .Selected = FSelected,
         .BoxSelect = FBoxSelect,
         .Anchor = FSelectAnchor,
         .SelectEnd = FSelectEnd});
  }

  // Typed (or pasted, Typed false) at the caret, over the selection, in overwrite mode over what
  // follows the caret.
  void Insert(std::string Text, bool Typed = true, bool Box = false) {
    const uint8_t kind = Typed ? ekTyping : ekOther;
    if (FSelected) DeleteSelection();
    // Read only now, because deleting the selection has moved the caret.
    const TPoint caret = FCaret;
    if (!FOverwrite || FLines->IsParagraphEnd(caret) || Text == "\r\n") {
      ReplaceText(
          {.From = caret, .To = caret, .InsertPos = caret, .CaretBefore = caret, .UndoKind = kind, .BoxInsert = Box},
          Text);
      return;
    }
    TPoint end{caret.X + static_cast<int32_t>(Text.size()), caret.Y};
    while (!FLines->GetLineInfo(end.Y).Last && FLines->GetLineWidth(end.Y) < end.X) {
      end.X -= FLines->GetLineWidth(end.Y);
      ++end.Y;
    }
    bool back = false;
    // If the end would split a double-byte character, all of it is replaced and a blank fills the
    // spare byte. Typing "a" over "あ" stores "a " and CaretBack then puts the caret right behind
    // the "a".
    if (FLines->GetLineInfo(end.Y).Line == FLines->GetLineInfo(caret.Y).Line && FLines->IsTrailByteAt(end)) {
      Text += " ";
      ++end.X;
      back = true;
    }
    ReplaceText({.From = caret,
                 .To = end,
                 .InsertPos = caret,
                 .CaretBefore = caret,
                 .UndoKind = kind,
                 .BoxInsert = Box,
                 .CaretBack = back},
                Text);
  }

  // The Delete key on one character.
  void DeleteChar() {
    if (FSelected) return DeleteSelection();
    TPoint first, last;
    FLines->GetTextRange(1, FCaret, first, last);
    ReplaceText({.From = first, .To = last, .InsertPos = first, .CaretBefore = FCaret, .UndoKind = ekDeleteForward},
                {});
  }

  // The Backspace key on one character.
  void BackspaceChar() {
    // The old caret is both the end of the deleted range and the caret to return to on undo.
    const TPoint old = FCaret;
    const TPoint start = PrevChar(old);
    ReplaceText({.From = start, .To = old, .InsertPos = start, .CaretBefore = old, .UndoKind = ekDeleteBackward}, {});
  }

  void DeleteSelection() {
    const TPoint first = FSelectAnchor, last = FSelectEnd;
    ReplaceText({.From = first,
                 .To = last,
                 .InsertPos = first,
                 .CaretBefore = FCaret,
                 .UndoKind = ekDeleteForward,
                 .BoxDelete = FBoxSelect},
                {});
  }

  // One character before Pos, across a paragraph start.
  TPoint PrevChar(const TPoint& Pos) const {
    // Works in paragraph positions, so the step also crosses the start of a wrapped line.
    TPoint t;
    FLines->DisplayToText(Pos, t);
    if (t.X > 1) {
      const std::string& p = FLines->Get(t.Y);
      // Behind "aあ" X is 4 and byte 3 is a trail byte, so the step is 2 and X becomes 2.
      t.X -= t.X > 2 && IsTrailByte(p, t.X - 1) ? 2 : 1;
    } else if (t.Y > 0) {
      // The position behind the last byte: after "abc" that is X 4.
      t = {static_cast<int32_t>(FLines->Get(t.Y - 1).size()) + 1, t.Y - 1};
    }
    TPoint d;
    FLines->TextToDisplay(t, false, d);
    return d;
  }
};
