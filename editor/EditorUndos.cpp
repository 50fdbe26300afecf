#include "editor/EditorUndos.h"

#include <numeric>

#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

const char* const UndoArrow = "←";
const char* const RedoArrow = "→";

// A text as a caption shows it: its first 20 bytes, line breaks as \n, in double quotes.
std::string QuotedPart(const std::string& Text) { return "\"" + EscapeLineBreaks(CutText(Text, 20, false)) + "\""; }

std::string PosText(const TPoint& Pos) { return "[" + IntToStr(Pos.Y + 1) + ":" + IntToStr(Pos.X) + "]"; }

// The newest step as a step of class T, when the history may still extend it.
template <class T>
T* LastTaskAs(TUndo* Undo) {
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
  return "カーソル移動 " + PosText(FCaretBefore) + " " + Arrow + " " + PosText(FCaretAfter);
}

std::string TTaskJump::GetUndoCaption() { return Caption(UndoArrow); }

std::string TTaskJump::GetRedoCaption() { return Caption(RedoArrow); }

void TTaskJump::Restore(const TPoint& Offset, const TPoint& Caret, bool Selected, bool Box, const TPoint& Anchor,
                        const TPoint& SelectEnd) {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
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
  if (!FDeletedText.empty() && !FInsertedText.empty())
    return "【文字上書き】" + QuotedPart(FDeletedText) + " " + Arrow + " " + QuotedPart(FInsertedText);
  if (FDeletedText.empty()) return "【文字挿入】" + QuotedPart(FInsertedText);
  return "【文字削除】" + QuotedPart(FDeletedText);
}

std::string TTaskEdit::GetUndoCaption() { return Caption(UndoArrow); }

std::string TTaskEdit::GetRedoCaption() { return Caption(RedoArrow); }

void TTaskEdit::ExecuteUndo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  TPoint removeEnd = FInsertEnd;
  if (FBoxInsert) {
    for (auto row = FBoxCarets.rbegin(); row != FBoxCarets.rend(); ++row) view->DeleteRange((*row)[0], (*row)[1]);
    removeEnd = FInsertStart;
  }
  const TPoint end = view->ReplaceText(FInsertStart, removeEnd, ekOther, FBoxDelete, FBoxInsert, false, true,
                                       FSelectedBefore, FDeletedText, FCaretBefore, FCaretAfter, FFrom);
  // A merged run leaves the recorded end short of what it deleted (a run of forward deletes, a run
  // of overwriting keystrokes): the redo deletes exactly the text brought back.
  if (FKind != ekOther) FTo = end;
  view->SetOffset(FOffsetBefore);
}

void TTaskEdit::ExecuteRedo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
  view->ReplaceText(FFrom, FTo, ekOther, FBoxInsert, FBoxDelete, false, false, FSelectedAfter, FInsertedText,
                    FCaretAfter, FCaretBefore, FInsertPos);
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
  int32_t next = lines->GetLineInfo(FCaretAfter.Y).Line;
  if (next < 0) return;
  auto lineStart = [lines](int32_t Paragraph) { return TPoint{1, lines->FirstLineOf(Paragraph)}; };
  for (int32_t i = static_cast<int32_t>(FLineCounts.size()) - 1; i >= 0; --i) {
    const int32_t first = next - FLineCounts[i];
    if (first < 0) return;
    if (FLineCounts[i] > 1)
      View->ReformatRange(lineStart(first), lineStart(next), i < static_cast<int32_t>(FIndents.size()) ? FIndents[i] : 0,
                          nullptr, 0);
    const int32_t firstIndent = i < static_cast<int32_t>(FFirstIndents.size()) ? FFirstIndents[i] : 0;
    if (firstIndent > 0) {
      TPoint from, to;
      lines->TextToDisplay({1, first}, false, from);
      lines->TextToDisplay({1 + firstIndent, first}, false, to);
      View->ReplaceText(from, to, ekOther, false, false, false, false, false, std::string(), {0, from.Y}, from, from);
    }
    next = first;
  }
}

void TTaskRestore::ExecuteUndo() {
  TEditorUndoView* view = View();
  if (!view) return;
  TUpdateHold<TEditorUndoView> update(view);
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

void AddJumpTask(TUndo* Undo, const TPoint& OffsetBefore, const TPoint& OffsetAfter, const TPoint& CaretBefore,
                 const TPoint& CaretAfter, bool SelectedBefore, bool BoxSelectBefore, const TPoint& AnchorBefore,
                 const TPoint& SelectEndBefore, bool SelectedAfter, bool BoxSelectAfter, const TPoint& AnchorAfter,
                 const TPoint& SelectEndAfter) {
  if (!Undo || Undo->DontAddUndo()) return;
  TTaskJump* task = LastTaskAs<TTaskJump>(Undo);
  const bool extend = task && task->FSelectedAfter == SelectedAfter;
  if (!extend) {
    task = New<TTaskJump>();
    task->FOffsetBefore = OffsetBefore;
    task->FCaretBefore = CaretBefore;
    task->FSelectedBefore = SelectedBefore;
    task->FBoxSelectBefore = BoxSelectBefore;
    task->FAnchorBefore = AnchorBefore;
    task->FSelectEndBefore = SelectEndBefore;
  }
  task->FOffsetAfter = OffsetAfter;
  task->FCaretAfter = CaretAfter;
  task->FSelectedAfter = SelectedAfter;
  task->FBoxSelectAfter = BoxSelectAfter;
  task->FAnchorAfter = AnchorAfter;
  task->FSelectEndAfter = SelectEndAfter;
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
      Task->FDeletedText += DeletedText;
      return true;
    case ekDeleteBackward:
      Task->FDeletedText = DeletedText + Task->FDeletedText;
      Task->FFrom = Task->FInsertStart = Task->FInsertEnd = From;
      return true;
    case ekTyping:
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

void AddEditTask(TUndo* Undo, const std::string& DeletedText, const std::string& InsertedText, const TPoint& From,
                 const TPoint& To, const TPoint& InsertStart, const TPoint& InsertEnd, const TPoint& InsertPos,
                 const TPoint& CaretBefore, const TPoint& CaretAfter, const TPoint& OffsetBefore,
                 const TPoint& OffsetAfter, bool SelectedBefore, bool SelectedAfter, bool BoxDelete, bool BoxInsert,
                 const std::vector<T2Carets>& BoxCarets, uint8_t Kind) {
  if (!Undo || Undo->DontAddUndo()) return;
  TTaskEdit* last = Kind != ekOther ? LastTaskAs<TTaskEdit>(Undo) : nullptr;
  if (last && last->FKind == Kind && MergeEdit(last, DeletedText, InsertedText, From, InsertEnd)) {
    last->FOffsetAfter = OffsetAfter;
    last->FCaretAfter = CaretAfter;
    return;
  }
  TTaskEdit* task = New<TTaskEdit>();
  task->FFrom = From;
  task->FTo = To;
  task->FInsertStart = InsertStart;
  task->FInsertEnd = InsertEnd;
  task->FBoxDelete = BoxDelete;
  task->FBoxInsert = BoxInsert;
  task->FDeletedText = DeletedText;
  task->FInsertedText = InsertedText;
  task->FKind = Kind;
  task->FOffsetBefore = OffsetBefore;
  task->FOffsetAfter = OffsetAfter;
  task->FCaretBefore = CaretBefore;
  task->FCaretAfter = CaretAfter;
  task->FSelectedBefore = SelectedBefore;
  task->FSelectedAfter = SelectedAfter;
  task->FBoxCarets = BoxCarets;
  task->FInsertPos = InsertPos;
  Undo->AddTask(task);
}

void AddRestoreTask(TUndo* Undo, const TPoint& From, const TPoint& To, int32_t Width, const TIntegers& LineCounts,
                    const TIntegers& Indents, const TPoint& OffsetBefore, const TPoint& OffsetAfter,
                    const TPoint& CaretAfter, const TIntegers& FirstIndents) {
  if (!Undo || Undo->DontAddUndo()) return;
  TTaskRestore* task = New<TTaskRestore>();
  task->FFrom = From;
  task->FTo = To;
  task->FLineCounts = LineCounts;
  task->FIndents = Indents;
  task->FFirstIndents = FirstIndents;
  task->FWidth = Width;
  task->FOffsetBefore = OffsetBefore;
  task->FOffsetAfter = OffsetAfter;
  task->FCaretAfter = CaretAfter;
  Undo->AddTask(task);
}
