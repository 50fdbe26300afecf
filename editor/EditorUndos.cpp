/*
 * Records caret moves, text replacements and reformats as undo steps and plays them back on the
 * view that owns the history. The recorders at the end extend the newest step or fill a new one
 * and hand it to AddTask. A jump or an edit keeps the state before and after, and its undo and
 * redo drive the same view calls with the two halves exchanged. Recorded positions hold only for
 * the text as it stood at that moment, so steps have to be undone and redone in strict order.
 */
#include "editor/EditorUndos.h"

#include <numeric>

#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

const char* const UndoArrow = "←";
const char* const RedoArrow = "→";

// A text as a caption shows it: its first 20 bytes, line breaks as \n, in double quotes.
std::string QuotedPart(const std::string& Text) { return "\"" + EscapeLineBreaks(CutText(Text, 20, false)) + "\""; }

// Y counts from 0 and X from 1, so only the line gets one added: {5, 2} reads [3:5].
std::string PosText(const TPoint& Pos) { return "[" + IntToStr(Pos.Y + 1) + ":" + IntToStr(Pos.X) + "]"; }

// The newest step as a step of class T, when the history may still extend it.
template <class T>
T* LastTaskAs(TUndo* Undo) {
  // Null when LastTask gives none or a step of another class, so one test covers both.
  return dynamic_cast<T*>(Undo->LastTask());
}

}  // namespace

namespace EditorUndos {

TEditorUndoView* TEditorTask::View() const {
  return UndoList() ? dynamic_cast<TEditorUndoView*>(UndoList()->UndoOwner()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// TTaskJump

std::string TTaskJump::Caption(const char* Arrow) const {
  // Both captions name the old position first and the arrow alone tells the direction: a move from
  // {1, 0} to {5, 2} reads [1:1] ← [3:5] as undo and [1:1] → [3:5] as redo.
  return "カーソル移動 " + PosText(FCaretBefore) + " " + Arrow + " " + PosText(FCaretAfter);
}

std::string TTaskJump::GetUndoCaption() { return Caption(UndoArrow); }

std::string TTaskJump::GetRedoCaption() { return Caption(RedoArrow); }

void TTaskJump::Restore(const TPoint& Offset, const TPoint& Caret, bool Selected, bool Box, const TPoint& Anchor,
                        const TPoint& SelectEnd) {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  // The present selection goes first, so that a state recorded without one comes back without one.
  view->SetSelecting(false);
  view->SetOffset(Offset);
  view->SetCaretPos(Caret);
  if (Selected) view->SelectRange(Anchor, SelectEnd, Box);
}

void TTaskJump::ExecuteUndo() {
  Restore(FOffsetBefore, FCaretBefore, FSelectedBefore, FBoxSelectBefore, FAnchorBefore, FSelectEndBefore);
}

void TTaskJump::ExecuteRedo() {
  Restore(FOffsetAfter, FCaretAfter, FSelectedAfter, FBoxSelectAfter, FAnchorAfter, FSelectEndAfter);
}

// ---------------------------------------------------------------------------------------------
// TTaskEdit

std::string TTaskEdit::Caption(const char* Arrow) const {
  // Two texts make an overwrite, and there alone the arrow appears. A step with neither text falls
  // under insertion and shows empty quotes.
  if (!FDeletedText.empty() && !FInsertedText.empty())
    return "【文字上書き】" + QuotedPart(FDeletedText) + " " + Arrow + " " + QuotedPart(FInsertedText);
  if (FDeletedText.empty()) return "【文字挿入】" + QuotedPart(FInsertedText);
  return "【文字削除】" + QuotedPart(FDeletedText);
}

std::string TTaskEdit::GetUndoCaption() { return Caption(UndoArrow); }

std::string TTaskEdit::GetRedoCaption() { return Caption(RedoArrow); }

// Takes the inserted text out and puts the deleted text back in one ReplaceText call. A box
// insertion has no single range to delete, so its rows are removed one by one beforehand.
void TTaskEdit::ExecuteUndo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  TPoint removeEnd = FInsertEnd;
  if (FBoxInsert) {
    // The rows go in the reverse of their recorded order, so that a deletion does not move the
    // recorded positions of rows still to come.
    for (auto row = FBoxCarets.rbegin(); row != FBoxCarets.rend(); ++row) view->DeleteRange((*row)[0], (*row)[1]);
    // The rows are gone by now: an empty range makes ReplaceText delete nothing more and just
    // insert.
    removeEnd = FInsertStart;
  }
  // FFrom is a position in the text without the insertion, hence KeepInsertPos. If columns 9 to 11
  // were deleted and two bytes inserted at column 3, the undo deletes 3 to 5 and must insert at 9;
  // moved along with that deletion it would insert at 7. The box flags change places, since what
  // was deleted as a box has to be inserted as one.
  const TPoint end = view->ReplaceText({.From = FInsertStart,
                                        .To = removeEnd,
                                        .InsertPos = FFrom,
                                        .CaretBefore = FCaretAfter,
                                        .CaretAfter = FCaretBefore,
                                        .BoxInsert = FBoxDelete,
                                        .BoxDelete = FBoxInsert,
                                        .KeepInsertPos = true,
                                        .SelectInserted = FSelectedBefore},
                                       FDeletedText);
  // A merged run leaves the recorded end short of what it deleted (a run of forward deletes, a run
  // of overwriting keystrokes): the redo deletes exactly the text brought back.
  if (FKind != ekOther) FTo = end;
  // Set after the edit, so that the recorded scroll position is the one that remains.
  view->SetOffset(FOffsetBefore);
}

// Repeats the recorded replacement. FInsertPos belongs to the text before the deletion, so here it
// does move along with it. For a merged run, FTo is the end that ExecuteUndo found when it brought
// the text back.
void TTaskEdit::ExecuteRedo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  view->ReplaceText({.From = FFrom,
                     .To = FTo,
                     .InsertPos = FInsertPos,
                     .CaretBefore = FCaretBefore,
                     .CaretAfter = FCaretAfter,
                     .BoxInsert = FBoxInsert,
                     .BoxDelete = FBoxDelete,
                     .SelectInserted = FSelectedAfter},
                    FInsertedText);
  view->SetOffset(FOffsetAfter);
}

// ---------------------------------------------------------------------------------------------
// TTaskRestore

std::string TTaskRestore::GetUndoCaption() { return "整形"; }

// The pieces are found by paragraph, not by display line, so that the split comes back exactly
// whatever width it was made at and wherever the range ended: the paragraph of the caret after the
// split is the one that followed the range, and the pieces stand right before it.
void TTaskRestore::UndoSplit(TEditorUndoView* View) {
  TEditList* lines = View->GetLines();
  if (!lines) return;
  // The paragraph number right behind the last piece; the loop counts back from it.
  int32_t next = lines->GetLineInfo(FCaretAfter.Y).Line;
  if (next < 0) return;
  // Looked up anew at each call, because every join can change the display lines.
  auto lineStart = [lines](int32_t Paragraph) { return TPoint{1, lines->FirstLineOf(Paragraph)}; };
  // Works from the last paragraph to the first, as a join renumbers only what follows it. With
  // counts {3, 1, 2} and next 10 it joins 8 and 9, leaves 7 alone, then joins 4 to 6.
  for (int32_t i = static_cast<int32_t>(FLineCounts.size()) - 1; i >= 0; --i) {
    const int32_t first = next - FLineCounts[i];
    if (first < 0) return;
    if (FLineCounts[i] > 1)
      View->ReformatRange(lineStart(first), lineStart(next), i < static_cast<int32_t>(FIndents.size()) ? FIndents[i] : 0,
                          nullptr, 0);
    // Taken off after the join and also for a paragraph that was never split. An indent of 2
    // deletes text columns 1 up to 3 of the paragraph, which are its first two bytes.
    const int32_t firstIndent = i < static_cast<int32_t>(FFirstIndents.size()) ? FFirstIndents[i] : 0;
    if (firstIndent > 0) {
      TPoint from, to;
      lines->TextToDisplay({1, first}, false, from);
      lines->TextToDisplay({1 + firstIndent, first}, false, to);
      View->ReplaceText({.From = from, .To = to, .InsertPos = from, .CaretBefore = from, .CaretAfter = {0, from.Y}},
                        {});
    }
    next = first;
  }
}

void TTaskRestore::ExecuteUndo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  // FWidth tells what the step did, and the undo does the opposite. A join is split again at the
  // recorded byte lengths: {5, 3} gives back paragraphs of 5 and 3 bytes. The width 1 passed there
  // just asks for a split, since the lengths given take its place.
  if (FWidth != 0) {
    UndoSplit(view);
  } else {
    // The caret after a join stands at the start of the paragraph that follows the joined one.
    view->ReformatRange(FFrom, FCaretAfter, 0, &FLineCounts, 1);
  }
  view->SetOffset(FOffsetBefore);
  view->SelectRange(FFrom, FTo, false);
}

void TTaskRestore::ExecuteRedo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  view->ReformatRange(FFrom, FTo, 0, nullptr, FWidth);
  view->SetOffset(FOffsetAfter);
  view->SelectRange(FFrom, FTo, false);
  view->SetCaretPos(FCaretAfter);
}

}  // namespace EditorUndos

using EditorUndos::TTaskEdit;

// ---------------------------------------------------------------------------------------------
// Recorders

void AddJumpTask(TUndo* Undo, const RCaretState& Before, const RCaretState& After) {
  if (!Undo || Undo->DontAddUndo()) return;
  TTaskJump* task = LastTaskAs<TTaskJump>(Undo);
  // A move joins the newest jump while the selected state stays the same, and then only the after
  // half is replaced. Moves from column 1 to 2 to 3 become one step from 1 to 3; starting or
  // dropping a selection begins a new step.
  const bool extend = task && task->FSelectedAfter == After.Selected;
  if (!extend) {
    task = New<TTaskJump>();
    task->FOffsetBefore = Before.Offset;
    task->FCaretBefore = Before.Caret;
    task->FSelectedBefore = Before.Selected;
    task->FBoxSelectBefore = Before.BoxSelect;
    task->FAnchorBefore = Before.Anchor;
    task->FSelectEndBefore = Before.SelectEnd;
  }
  task->FOffsetAfter = After.Offset;
  task->FCaretAfter = After.Caret;
  task->FSelectedAfter = After.Selected;
  task->FBoxSelectAfter = After.BoxSelect;
  task->FAnchorAfter = After.Anchor;
  task->FSelectEndAfter = After.SelectEnd;
  // An extended step is already in the history; adding it again would list it twice.
  if (!extend) Undo->AddTask(task);
}

namespace {

// Extends Task, the newest step of the same kind, by the next edit of a run; false when the edit
// cannot join it. Typing that overwrote text joins only where the run's inserted text ends, and
// then carries its overwritten text along, so that the undo of the run brings every overwritten
// character back.
bool MergeEdit(TTaskEdit* Task, const std::string& DeletedText, const std::string& InsertedText, const TPoint& From,
               const TPoint& InsertEnd) {
  switch (Task->FKind) {
    case ekDeleteForward:
      // The caret stays while the text moves up to it, so later text goes behind: "a", then "b",
      // gives "ab".
      Task->FDeletedText += DeletedText;
      return true;
    case ekDeleteBackward:
      // Deleting backwards meets the text from its end: "c", then "b", gives "bc". The insert
      // positions follow FFrom to the new front, because the undo starts from them.
      Task->FDeletedText = DeletedText + Task->FDeletedText;
      Task->FFrom = Task->FInsertStart = Task->FInsertEnd = From;
      return true;
    case ekTyping:
      // Tested before anything is changed, so a refused edit leaves the step intact. Typing "ab"
      // and then "x" over "c" right behind it gives deleted "c" and inserted "abx".
      if ((!DeletedText.empty() || !Task->FDeletedText.empty()) && !(From == Task->FInsertEnd)) return false;
      Task->FDeletedText += DeletedText;
      Task->FInsertedText += InsertedText;
      Task->FInsertEnd = InsertEnd;
      return true;
    default:
      return false;
  }
}

}  // namespace

void AddEditTask(TUndo* Undo, REditStep Step) {
  if (!Undo || Undo->DontAddUndo()) return;
  // A step of ekOther never looks for a partner and so stays on its own.
  TTaskEdit* last = Step.Kind != ekOther ? LastTaskAs<TTaskEdit>(Undo) : nullptr;
  if (last && last->FKind == Step.Kind &&
      MergeEdit(last, Step.DeletedText, Step.InsertedText, Step.From, Step.InsertEnd)) {
    // Only the after half moves on; the before half still describes the start of the run.
    last->FOffsetAfter = Step.OffsetAfter;
    last->FCaretAfter = Step.CaretAfter;
    return;
  }
  TTaskEdit* task = New<TTaskEdit>();
  task->FFrom = Step.From;
  task->FTo = Step.To;
  task->FInsertStart = Step.InsertStart;
  task->FInsertEnd = Step.InsertEnd;
  task->FBoxDelete = Step.BoxDelete;
  task->FBoxInsert = Step.BoxInsert;
  task->FDeletedText = std::move(Step.DeletedText);
  task->FInsertedText = std::move(Step.InsertedText);
  task->FKind = Step.Kind;
  task->FOffsetBefore = Step.OffsetBefore;
  task->FOffsetAfter = Step.OffsetAfter;
  task->FCaretBefore = Step.CaretBefore;
  task->FCaretAfter = Step.CaretAfter;
  task->FSelectedBefore = Step.SelectedBefore;
  task->FSelectedAfter = Step.SelectedAfter;
  task->FBoxCarets = std::move(Step.BoxCarets);
  task->FInsertPos = Step.InsertPos;
  Undo->AddTask(task);
}

void AddReplaceTask(TUndo* Undo, const RTextReplace& Replace, RReplaceResult& Result, const RCaretState& Before,
                    const RCaretState& After) {
  // The texts and carets leave Result before AddEditTask looks at the history, so the caller loses
  // them even when nothing is recorded.
  AddEditTask(Undo, {.DeletedText = std::move(Result.DeletedText),
                     .InsertedText = std::move(Result.InsertedText),
                     .From = Replace.From,
                     .To = Replace.To,
                     .InsertStart = Result.InsertStart,
                     .InsertEnd = Result.InsertEnd,
                     .InsertPos = Replace.InsertPos,
                     .CaretBefore = Replace.CaretBefore,
                     .CaretAfter = After.Caret,
                     .OffsetBefore = Before.Offset,
                     .OffsetAfter = After.Offset,
                     .SelectedBefore = Before.Selected,
                     .SelectedAfter = After.Selected,
                     .BoxDelete = Replace.BoxDelete,
                     .BoxInsert = Replace.BoxInsert,
                     .BoxCarets = std::move(Result.Carets),
                     .Kind = Replace.UndoKind});
}

void AddRestoreTask(TUndo* Undo, RRestoreStep Step) {
  if (!Undo || Undo->DontAddUndo()) return;
  TTaskRestore* task = New<TTaskRestore>();
  task->FFrom = Step.From;
  task->FTo = Step.To;
  task->FLineCounts = std::move(Step.LineCounts);
  task->FIndents = std::move(Step.Indents);
  task->FFirstIndents = std::move(Step.FirstIndents);
  // Also decides the meaning of FLineCounts: pieces per paragraph for a split, byte lengths for a
  // join at 0.
  task->FWidth = Step.Width;
  task->FOffsetBefore = Step.OffsetBefore;
  task->FOffsetAfter = Step.OffsetAfter;
  task->FCaretAfter = Step.CaretAfter;
  Undo->AddTask(task);
}
