// The undo history of one memo-editor document and its three kinds of step: caret jumps, text
// edits and reformats of line breaks. The view records them through AddJumpTask, AddEditTask and
// AddRestoreTask, which merge a run of typing, deleting or caret movement into one step; undoing
// or redoing a step drives the view again through TEditorUndoView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditLists.h"
#include "foundation/text/KivoTypes.h"
#include "foundation/model/Undos.h"

// Edit kinds of a text step: only 1 to 3 merge with a step of the same kind.
enum : uint8_t { ekOther = 0, ekDeleteForward = 1, ekDeleteBackward = 2, ekTyping = 3 };

// How the view's single edit goes: From..To deleted (a box with BoxDelete), the text inserted (a
// box with BoxInsert) at InsertPos, which moves along with the deletion unless KeepInsertPos; the
// caret placed at CaretAfter (a column below 1: behind the inserted text or at the deletion
// point), one character back with CaretBack; the inserted text selected with SelectInserted; a
// step of UndoKind recorded with CaretBefore.
struct RTextReplace {
  TPoint From = {};
  TPoint To = {};
  TPoint InsertPos = {};
  TPoint CaretBefore = {};
  TPoint CaretAfter = {0, 0};
  uint8_t UndoKind = ekOther;
  bool BoxInsert = false;
  bool BoxDelete = false;
  bool CaretBack = false;
  bool KeepInsertPos = false;
  bool SelectInserted = false;
};

// What the steps need from the editor view that owns the history (its UndoOwner). Positions are
// display positions (1-based column, 0-based display line); offsets are the view's scroll offset.
class TEditorUndoView {
public:
  virtual ~TEditorUndoView() = default;

  // The buffer of the current document.
  virtual TEditList* GetLines() = 0;
  virtual void BeginUpdate() = 0;
  // Repaint: draw the view again at once.
  virtual void EndUpdate(bool Repaint) = 0;
  virtual void SetOffset(TPoint Value) = 0;
  // False takes the selection away.
  virtual void SetSelecting(bool Value) = 0;
  virtual void SetCaretPos(const TPoint& Value) = 0;
  virtual void SelectRange(const TPoint& First, const TPoint& Last, bool Box) = 0;
  // The single edit of the view: deletes From..To, inserts Text (none when empty) as Replace
  // says. Answers the position behind the inserted text (where the text went when none was
  // inserted).
  virtual TPoint ReplaceText(const RTextReplace& Replace, const std::string& Text) = 0;
  // The undo of an insertion: deletes From..To as a forward delete.
  virtual void DeleteRange(const TPoint& From, const TPoint& To) = 0;
  // Width above 0 splits the paragraphs from that of From up to the one before that of To at their
  // wrapping for Width, or at Widths when given; Width 0 joins them, taking StripCount bytes off
  // the front of every joined paragraph after the first.
  virtual void ReformatRange(const TPoint& From, const TPoint& To, int32_t StripCount, const TIntegers* Widths,
                             int32_t Width) = 0;
};

// One history per document; the view attaches itself as UndoOwner.
class TEditorUndo : public TUndo {
public:
  TEditorUndo() = default;
};

namespace EditorUndos {

// A step whose undo and redo drive the owning view.
class TEditorTask : public TTask {
protected:
  // Null when the history has no view.
  TEditorUndoView* View() const;
};

// One caret move or a merged run of them.
class TTaskJump : public TEditorTask {
public:
  std::string GetUndoCaption() override;
  std::string GetRedoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TPoint FOffsetBefore, FOffsetAfter;
  TPoint FCaretBefore, FCaretAfter;
  bool FSelectedBefore = false, FBoxSelectBefore = false;
  TPoint FAnchorBefore, FSelectEndBefore;
  bool FSelectedAfter = false, FBoxSelectAfter = false;
  TPoint FAnchorAfter, FSelectEndAfter;

private:
  std::string Caption(const char* Arrow) const;
  void Restore(const TPoint& Offset, const TPoint& Caret, bool Selected, bool Box, const TPoint& Anchor,
               const TPoint& SelectEnd);
};

// One text replacement (a range deleted, a text inserted) or a merged run of typing or deleting.
class TTaskEdit : public TEditorTask {
public:
  std::string GetUndoCaption() override;
  std::string GetRedoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TPoint FFrom, FTo;
  TPoint FInsertStart, FInsertEnd;
  bool FBoxDelete = false;
  bool FBoxInsert = false;
  std::string FDeletedText;
  std::string FInsertedText;
  uint8_t FKind = ekOther;
  TPoint FOffsetBefore, FOffsetAfter;
  TPoint FCaretBefore, FCaretAfter;
  bool FSelectedBefore = false, FSelectedAfter = false;
  // A box insertion: start and end of every inserted row.
  std::vector<T2Carets> FBoxCarets;
  TPoint FInsertPos;

private:
  std::string Caption(const char* Arrow) const;
};

// One reformat: paragraphs split at their wrapping (FWidth above 0) or joined (FWidth 0).
class TTaskRestore : public TEditorTask {
public:
  std::string GetUndoCaption() override;
  void ExecuteUndo() override;
  void ExecuteRedo() override;

  TPoint FFrom, FTo;
  // A split: the paragraphs each processed paragraph became; a join: each joined paragraph's
  // byte length.
  TIntegers FLineCounts;
  // A split: the indent columns put in front of the pieces after the first of each paragraph...
  TIntegers FIndents;
  // ...and in front of its first piece (a paragraph shown indented from its first line on).
  TIntegers FFirstIndents;
  int32_t FWidth = 0;
  TPoint FOffsetBefore, FOffsetAfter;
  TPoint FCaretAfter;

private:
  void UndoSplit(TEditorUndoView* View);
};

}  // namespace EditorUndos

using EditorUndos::TTaskJump;
using EditorUndos::TTaskRestore;

// Where a view's caret, selection and scroll stood before or after a caret move.
struct RCaretState {
  TPoint Offset = {};
  TPoint Caret = {};
  bool Selected = false;
  bool BoxSelect = false;
  TPoint Anchor = {};
  TPoint SelectEnd = {};
};

// One text replacement as the view made it (see TTaskEdit).
struct REditStep {
  std::string DeletedText = {};
  std::string InsertedText = {};
  TPoint From = {};  // the range replaced
  TPoint To = {};
  TPoint InsertStart = {};
  TPoint InsertEnd = {};
  TPoint InsertPos = {};
  TPoint CaretBefore = {};
  TPoint CaretAfter = {};
  TPoint OffsetBefore = {};
  TPoint OffsetAfter = {};
  bool SelectedBefore = false;
  bool SelectedAfter = false;
  bool BoxDelete = false;
  bool BoxInsert = false;
  std::vector<T2Carets> BoxCarets = {};
  uint8_t Kind = ekOther;  // typing and deleting merge into the step before of their kind
};

// One reformat as the view made it (see TTaskRestore). FirstIndents: a split's indents of the
// first pieces (RRestoreResult), empty when none was indented.
struct RRestoreStep {
  TPoint From = {};
  TPoint To = {};
  int32_t Width = 0;
  TIntegers LineCounts = {};
  TIntegers Indents = {};
  TPoint OffsetBefore = {};
  TPoint OffsetAfter = {};
  TPoint CaretAfter = {};
  TIntegers FirstIndents = {};
};

// The recorders: each does nothing while the history records nothing.
void AddJumpTask(TUndo* Undo, const RCaretState& Before, const RCaretState& After);
void AddEditTask(TUndo* Undo, REditStep Step);
// The step of the view's replacement Replace that made Result (whose texts and box carets it takes
// over), with the view's offset and selection before it and its caret, offset and selection after
// it.
void AddReplaceTask(TUndo* Undo, const RTextReplace& Replace, RReplaceResult& Result, const RCaretState& Before,
                    const RCaretState& After);
// Always a new step.
void AddRestoreTask(TUndo* Undo, RRestoreStep Step);
