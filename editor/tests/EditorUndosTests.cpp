/*
 * Drives an editor view through typing, deletions, caret moves and reformats, and checks which
 * steps its undo history records and what undo and redo bring back. TUndoHost::Start sets text and
 * caret and then empties the history, so the tasks counted afterwards come from the actions under
 * test. The usual path is to act, compare captions or the task count, undo and compare with the
 * start, then redo and compare with the state after the edit. Positions are {column, row} with
 * columns from 1 and rows from 0, while captions write [row:column] with both from 1, so {5, 0}
 * reads [1:5].
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/EditorUndos.h"
#include "editor/tests/EditorHost.h"

namespace {

using TParagraphs = std::vector<std::string>;
using TCaptions = std::vector<std::string>;

// An editor view whose lines hold 20 half-width cells; its history is that of its current
// document.
struct TUndoHost : TEditorHost {
  TUndoHost() : TEditorHost(400, 300) { FixedColumns(20); }

  TEditorUndo* Undo() const { return View->GetUndo(); }
  // The text, the caret (a move of its own) and an empty history.
  void Start(const TParagraphs& Paragraphs, TPoint Caret = {1, 0}) const {
    SetText(Paragraphs);
    View->SetCaret(Caret, 0, false, false, 0);
    // Has to come last: whatever the two calls above recorded is dropped, and the tests count
    // tasks from zero.
    Undo()->Clear();
  }
  TParagraphs Paragraphs() const { return View->GetLines()->Strings(); }
  // The position in the text (byte column, paragraph) of a display position.
  TPoint TextPos(const TPoint& Pos) const {
    TPoint t;
    View->GetLines()->DisplayToText(Pos, t);
    return t;
  }
  std::string Text() const { return View->GetLines()->GetTextStr(); }
  TCaptions UndoCaptions() const {
    TCaptions captions;
    for (TTask* t : Undo()->Tasks()) captions.push_back(t->UndoCaption());
    return captions;
  }
  // A caret move by key or mouse; Extend moves the selection's end with it (Shift held).
  void MoveCaret(const TPoint& To, bool Extend = false) const {
    // Extending is on for this one move, so a later plain move does not go on stretching the
    // selection.
    if (Extend) View->SetExtending(true);
    View->SetCaret(To, 0, true, false, 0);
    if (Extend) View->SetExtending(false);
  }
  // Types Keys one key at a time.
  void Type(const std::string& Keys) const {
    // Goes byte by byte, so Keys must hold single-byte characters; a double-byte one would arrive
    // in pieces.
    for (char c : Keys) View->InsertAtCaret(std::string(1, c), true, false, false);
  }
  // The second argument is what sets this apart from Type: it is false here, and two pastes in a
  // row stay two steps where two typed keys become one.
  void Paste(const std::string& Text, bool Box = false) const { View->InsertAtCaret(Text, false, Box, false); }
};

class EditorUndoTest : public ::testing::Test {
protected:
  // Must stay the first member: the initializers of V and U below read it, and members are
  // initialized in the order of their declaration.
  TUndoHost H;
  TEditorView* V = H.View;
  // Fetched once, so it stays the history of the document that was current at construction. A test
  // that switches documents has to ask V->GetUndo() again.
  TEditorUndo* U = H.Undo();
};

// Paragraphs followed by lines enough to scroll the view a long way.
TParagraphs Tall(TParagraphs Paragraphs) {
  // The filler goes behind the given paragraphs, so their indexes stay valid.
  Paragraphs.insert(Paragraphs.end(), 40, "line");
  return Paragraphs;
}

}  // namespace

// A merged step keeps the scroll offset from before its first key and the one from after its last
// key. Scrolling between "x" and "yz" makes the two differ and must not break the run.
TEST_F(EditorUndoTest, TypingRunUndoneAndRedoneAsOneStep) {
  TParagraphs text = Tall({});
  text[20] = "ab";
  // Column 2 is between "a" and "b"; three typed characters take the caret to column 5.
  H.Start(text, {2, 20});
  // Scrolled so far that line 20 shows 100 and then 120 dots from the top.
  const int32_t line20 = 20 * V->GetLinePitch();
  V->SetOffset({0, -(line20 - 100)});
  const TPoint offsetBefore = V->GetOffset();
  H.Type("x");
  V->SetOffset({0, -(line20 - 120)});
  H.Type("yz");
  const TPoint offsetAfter = V->GetOffset();
  // Moves away from both remembered offsets, so the undo has to restore one rather than find it in
  // place.
  V->SetOffset({0, 0});
  // Guards the checks below: were the offsets zero or equal, those would pass without any
  // restoring.
  ASSERT_NE(offsetBefore, (TPoint{0, 0}));
  ASSERT_NE(offsetBefore, offsetAfter);
  ASSERT_EQ(U->Tasks().size(), 1u);
  EXPECT_EQ(U->Tasks()[0]->UndoCaption(), "【文字挿入】\"xyz\"");
  EXPECT_EQ(H.Paragraphs()[20], "axyzb");

  U->Undo();
  EXPECT_EQ(H.Paragraphs(), text);
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 20}));
  EXPECT_EQ(V->GetOffset(), offsetBefore);
  EXPECT_TRUE(V->CanRedraw());

  U->Redo();
  EXPECT_EQ(H.Paragraphs()[20], "axyzb");
  EXPECT_EQ(V->GetCaret(), (TPoint{5, 20}));
  EXPECT_EQ(V->GetOffset(), offsetAfter);
  EXPECT_EQ(U->Tasks().size(), 1u);
  EXPECT_TRUE(V->CanRedraw());
}

TEST_F(EditorUndoTest, RunsOfEditsAndMovesMergeUntilSomethingElseComesBetween) {
  // Each case starts from "123456" with the caret between "2" and "3"; captions lists the
  // resulting tasks, oldest first.
  const struct {
    const char* name;
    std::function<void(const TUndoHost&)> actions;
    TCaptions captions;
  } cases[] = {
      {"typing, move, typing",
       [](const TUndoHost& h) {
         // The two keys leave "12ab3456" with the caret at column 5, which is where the recorded
         // move starts. The move separates the keystrokes, so "c" gets a task of its own.
         h.Type("ab");
         h.MoveCaret({1, 0});
         h.Type("c");
       },
       {"【文字挿入】\"ab\"", "カーソル移動 [1:5] ← [1:1]", "【文字挿入】\"c\""}},
      {"delete then backspace",
       [](const TUndoHost& h) {
         // Delete takes the "3" behind the caret and Backspace the "2" before it. They touch, but
         // runs in opposite directions stay apart.
         h.View->DeleteForward(1);
         h.View->DeleteBackward(1);
       },
       {"【文字削除】\"3\"", "【文字削除】\"2\""}},
      {"pastes never merge",
       [](const TUndoHost& h) {
         h.Paste("P");
         h.Paste("Q");
       },
       {"【文字挿入】\"P\"", "【文字挿入】\"Q\""}},
      {"typing after an undo",
       [](const TUndoHost& h) {
         // Typing after an undo discards the undone step, so "ab" is gone from the list and "cd"
         // does not join it.
         h.Type("ab");
         h.Undo()->Undo();
         h.Type("cd");
       },
       {"【文字挿入】\"cd\""}},
      {"moves, then a selection",
       [](const TUndoHost& h) {
         // The plain moves 3 to 2 to 4 become one step from 3 to 4, without the stop in between.
         // The extending moves to 5 and 6 form a second step, as a selection does not merge with
         // plain moves.
         h.MoveCaret({2, 0});
         h.MoveCaret({4, 0});
         h.MoveCaret({5, 0}, true);
         h.MoveCaret({6, 0}, true);
       },
       {"カーソル移動 [1:3] ← [1:4]", "カーソル移動 [1:4] ← [1:6]"}},
      {"typing over a selection",
       [](const TUndoHost& h) {
         // Columns 3 to 5 cover "34". One key gives two tasks here, the deletion of the selection
         // and the insertion, after the task for the selecting move.
         h.MoveCaret({5, 0}, true);
         h.Type("X");
       },
       {"カーソル移動 [1:3] ← [1:5]", "【文字削除】\"34\"", "【文字挿入】\"X\""}},
      {"Delete at the end and Backspace at the start delete nothing",
       [](const TUndoHost& h) {
         // Column 7 is behind the last character. Neither key finds anything to delete and so
         // records nothing, which leaves the two moves adjacent: 3 to 7 to 1 merges into 3 to 1.
         h.MoveCaret({7, 0});
         h.View->DeleteForward(1);
         h.MoveCaret({1, 0});
         h.View->DeleteBackward(1);
       },
       {"カーソル移動 [1:3] ← [1:1]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    H.Start({"123456"}, {3, 0});
    c.actions(H);
    EXPECT_EQ(H.UndoCaptions(), c.captions);
  }
}

TEST_F(EditorUndoTest, DeleteRunsBringEveryCharacterBack) {
  // Captions give the deleted text in text order, whatever the direction: Backspace from column 4
  // takes "c", "b", "a" and still shows "abc". A paragraph break costs one press, so three Deletes
  // take "c", the break and "d" and leave "ab" + "e".
  const struct {
    const char* name;
    TParagraphs text;
    bool backward;
    int presses;
    TPoint caret;
    const char* caption;
    const char* afterDelete;
  } cases[] = {
      {"delete", {"abcde"}, false, 2, {2, 0}, "【文字削除】\"bc\"", "ade"},
      {"backspace", {"abcde"}, true, 3, {4, 0}, "【文字削除】\"abc\"", "de"},
      {"delete across a break", {"abc", "de"}, false, 3, {3, 0}, "【文字削除】\"c\\nd\"", "abe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    H.Start(c.text, c.caret);
    for (int i = 0; i < c.presses; ++i) c.backward ? V->DeleteBackward(1) : V->DeleteForward(1);
    ASSERT_EQ(U->Tasks().size(), 1u);
    EXPECT_EQ(U->Tasks()[0]->UndoCaption(), c.caption);
    EXPECT_EQ(H.Text(), c.afterDelete);
    const TPoint caretAfter = V->GetCaret();

    U->Undo();
    EXPECT_EQ(H.Paragraphs(), c.text);
    EXPECT_EQ(V->GetCaret(), c.caret);
    U->Redo();
    EXPECT_EQ(H.Text(), c.afterDelete);
    EXPECT_EQ(V->GetCaret(), caretAfter);
  }
}

TEST_F(EditorUndoTest, CaretRunsAndSelectionsComeBack) {
  H.Start({"0123456789", "abcdef"}, {1, 0});
  H.MoveCaret({3, 0});
  H.MoveCaret({3, 1});
  // Starts a second task, so the first undo below drops just the selection and leaves the caret at
  // its anchor.
  H.MoveCaret({5, 1}, true);
  ASSERT_EQ(U->Tasks().size(), 2u);
  EXPECT_EQ(U->Tasks()[0]->RedoCaption(), "カーソル移動 [1:1] → [2:3]");

  U->Undo();
  EXPECT_FALSE(V->GetSelected());
  EXPECT_EQ(V->GetCaret(), (TPoint{3, 1}));
  U->Undo();
  EXPECT_EQ(V->GetCaret(), (TPoint{1, 0}));
  U->Redo();
  U->Redo();
  EXPECT_TRUE(V->GetSelected());
  EXPECT_EQ(V->GetSelectAnchor(), (TPoint{3, 1}));
  EXPECT_EQ(V->GetSelectEnd(), (TPoint{5, 1}));
  EXPECT_EQ(V->GetCaret(), (TPoint{5, 1}));
}

TEST_F(EditorUndoTest, UndoOfADeletedSelectionShowsItAgain) {
  H.Start({"abcde"}, {2, 0});
  H.MoveCaret({4, 0}, true);
  H.Paste("XY");
  EXPECT_EQ(H.Text(), "aXYde");
  // The history holds the selecting move, the deletion of "bc" and the insertion of "XY". Two
  // undos take back the last two; the move stays done, hence the selection is expected again.
  U->Undo();
  U->Undo();
  EXPECT_EQ(H.Text(), "abcde");
  EXPECT_TRUE(V->GetSelected());
  EXPECT_EQ(V->GetSelectAnchor(), (TPoint{2, 0}));
  EXPECT_EQ(V->GetSelectEnd(), (TPoint{4, 0}));
}

// A box goes in row by row, below the text's end on rows it adds there, and comes out again the
// same way.
TEST_F(EditorUndoTest, BoxInsertionUndoneRowByRow) {
  const struct {
    const char* name;
    TParagraphs text;
    TParagraphs pasted;
  } cases[] = {
      {"on rows of the text", {"abcd", "efgh"}, {"aXYbcd", "eZWfgh"}},
      {"on a row added at the text's end", {"abcd"}, {"aXYbcd", " ZW"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    H.Start(c.text, {2, 0});
    H.Paste("XY\r\nZW", true);
    EXPECT_EQ(H.Paragraphs(), c.pasted);
    // How many steps a box takes is left open here; the test undoes them all.
    U->DoUndo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(H.Paragraphs(), c.text);
    // The count is read afresh after the undo, so this relies on undone steps staying in Tasks()
    // until they are redone.
    U->DoRedo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(H.Paragraphs(), c.pasted);
  }
}

// Overwriting keystrokes merge into one step; its undo brings every overwritten character back
// and its redo overwrites the whole range again, also where a double-byte character is replaced
// by a half-width one and a blank. A text put in at once (an input method's) overwrites up to the
// line break at most, never across it.
TEST_F(EditorUndoTest, OverwriteRunBringsEveryOverwrittenCharacterBack) {
  // In the double-byte case "x" replaces the two cells of "あ" and a blank fills the second. The
  // caret then stands before that blank, so "y" overwrites it in a new step, and "z" replaces "い"
  // in the same way, giving "xyz う". Past the paragraph's end there is nothing left to replace,
  // and the keys simply add to the run.
  const struct {
    const char* name;
    TParagraphs text;
    TPoint caret;
    const char* typed;
    bool atOnce;
    const char* after;
    TCaptions captions;
  } cases[] = {
      {"half-width", {"abcdef"}, {2, 0}, "XYZ", false, "aXYZef", {"【文字上書き】\"bcd\" ← \"XYZ\""}},
      {"running past the paragraph end", {"abc"}, {2, 0}, "XYZ", false, "aXYZ", {"【文字上書き】\"bc\" ← \"XYZ\""}},
      {"over double-byte characters", {"あいう"}, {1, 0}, "xyz", false, "xyz う",
       {"【文字上書き】\"あ\" ← \"x \"", "【文字上書き】\" い\" ← \"yz \""}},
      {"at once, up to a line break", {"abc", "def"}, {3, 0}, "XYZ", true, "abXYZ\r\ndef",
       {"【文字上書き】\"c\" ← \"XYZ\""}},
      {"at once, up to the text's end", {"abc"}, {3, 0}, "XYZ", true, "abXYZ", {"【文字上書き】\"c\" ← \"XYZ\""}},
  };
  // Set once for the whole table, since Start changes text, caret and history but not this mode.
  V->SetOverwrite(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    H.Start(c.text, c.caret);
    if (c.atOnce)
      V->InsertAtCaret(c.typed, true, false, false);
    else
      H.Type(c.typed);
    EXPECT_EQ(H.Text(), c.after);
    EXPECT_EQ(H.UndoCaptions(), c.captions);
    const TPoint caretAfter = V->GetCaret();

    U->DoUndo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(H.Paragraphs(), c.text);
    EXPECT_EQ(V->GetCaret(), c.caret);
    U->DoRedo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(H.Text(), c.after);
    EXPECT_EQ(V->GetCaret(), caretAfter);
  }
}

TEST(EditorUndoCaptions, CaptionsCutLongTextsAndShowLineBreaks) {
  // Which of the two texts is empty decides the wording: insertion, deletion, or overwriting when
  // both are set. The 26 letters are cut after 20. Behind 19 letters a double-byte character no
  // longer fits and is left out whole instead of being cut in half.
  const struct {
    const char* deleted;
    const char* inserted;
    const char* undo;
    const char* redo;
  } cases[] = {
      {"", "abcdefghijklmnopqrstuvwxyz", "【文字挿入】\"abcdefghijklmnopqrst\"", "【文字挿入】\"abcdefghijklmnopqrst\""},
      {"", "abcdefghijklmnopqrsあ", "【文字挿入】\"abcdefghijklmnopqrs\"", "【文字挿入】\"abcdefghijklmnopqrs\""},
      {"a\r\nb", "", "【文字削除】\"a\\nb\"", "【文字削除】\"a\\nb\""},
      {"abc", "ＡＢＣ", "【文字上書き】\"abc\" ← \"ＡＢＣ\"", "【文字上書き】\"abc\" → \"ＡＢＣ\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.undo);
    TOwned<TTask> task(New<EditorUndos::TTaskEdit>());
    // Points into the object that task holds; it is needed just to reach the two text fields. No
    // view is involved, as the captions come from these fields alone.
    auto* edit = static_cast<EditorUndos::TTaskEdit*>(task.get());
    edit->FDeletedText = c.deleted;
    edit->FInsertedText = c.inserted;
    EXPECT_EQ(task->UndoCaption(), c.undo);
    EXPECT_EQ(task->RedoCaption(), c.redo);
  }
  TOwned<TTask> restore(New<TTaskRestore>());
  EXPECT_EQ(restore->UndoCaption(), "整形");
  EXPECT_EQ(restore->RedoCaption(), "整形");
}

TEST_F(EditorUndoTest, NothingRecordedWhileDisabled) {
  H.Start({"ab", "c", "d"}, {1, 0});
  U->SetDontAddUndo(true);
  H.Type("x");
  H.MoveCaret({2, 0});
  // The edits themselves still take effect. "x" makes "xab", and width 0 joins the paragraphs
  // before row 2, giving "xabc", while "d" stays as it was.
  V->ReformatRange({1, 0}, {1, 2}, 0, nullptr, 0);
  EXPECT_EQ(H.Paragraphs(), (TParagraphs{"xabc", "d"}));
  EXPECT_TRUE(U->Tasks().empty());
}

// A split undone gives back every paragraph exactly and selects the range again; the redo splits
// again. The range may end inside a paragraph, the width may differ from the view's, and an
// indent put in front of the pieces is taken off again.
TEST(EditorUndoReformat, SplitUndoneExactly) {
  const std::string a45(45, 'a'), b30(30, 'b'), a70(70, 'a');
  const struct {
    const char* name;
    std::function<void(TEditorStyle&)> style;
    TParagraphs text;
    // Display positions in the view's own 20-cell lines, whatever width says: 45 letters fill rows
    // 0 to 2, so {1, 3} is the start of "b"; 70 letters fill rows 0 to 3, so there it is {1, 4}.
    TPoint from, to;
    int32_t width;
    // Does not count the 40 lines that Tall adds. For example, 45 letters at 20 give 20 + 20 + 5,
    // four paragraphs with "b"; 70 letters at 30 give 30 + 30 + 10, again four.
    size_t paragraphsAfter;
  } cases[] = {
      {"view width, to a paragraph start", nullptr, {a45, "b"}, {1, 0}, {1, 3}, 20, 4},
      {"range ending inside a paragraph", nullptr, {a45, b30}, {1, 0}, {5, 4}, 20, 4},
      {"another width", nullptr, {a70, "b"}, {1, 0}, {1, 4}, 30, 4},
      {"two paragraphs", nullptr, {a45, a45, "b"}, {3, 1}, {1, 6}, 20, 7},
      {"item numbers indent the pieces", [](TEditorStyle& s) { s.FItemizedStatement = true; },
       {"1." + a45, "b"}, {1, 0}, {1, 3}, 20, 4},
      {"screenplay directions indent every piece",
       [](TEditorStyle& s) {
         s.FViewIndent = 2;
         s.FTogakiIndentCount = 4;
       },
       {a45, "b"}, {1, 0}, {1, 3}, 20, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so that one case's style does not carry over into the next.
    TUndoHost h;
    TEditorView* v = h.View;
    // A case given nullptr holds an empty std::function, which tests false and keeps the default
    // style.
    if (c.style) {
      c.style(*h.Style());
      h.Relayout();
    }
    const TParagraphs text = Tall(c.text);
    h.Start(text);
    v->SetOffset({0, -30});
    const TPoint offsetBefore = v->GetOffset();
    v->ReformatRange(c.from, c.to, 0, nullptr, c.width);
    const TParagraphs split = h.Paragraphs();
    ASSERT_EQ(split.size(), c.paragraphsAfter + 40);
    ASSERT_EQ(h.Undo()->Tasks().size(), 1u);
    // Scrolls on after the split, so the undo has to bring the earlier offset back itself.
    v->SetOffset({0, -60});
    ASSERT_NE(v->GetOffset(), offsetBefore);

    h.Undo()->Undo();
    EXPECT_EQ(h.Paragraphs(), text);
    EXPECT_EQ(v->GetOffset(), offsetBefore);
    EXPECT_TRUE(v->GetSelected());
    // The caret stands behind a line's indent: the selection's ends are those of the text.
    EXPECT_EQ(h.TextPos(v->GetSelectAnchor()), h.TextPos(c.from));
    EXPECT_EQ(h.TextPos(v->GetSelectEnd()), h.TextPos(c.to));
    h.Undo()->Redo();
    EXPECT_EQ(h.Paragraphs(), split);
    EXPECT_EQ(h.Undo()->Tasks().size(), 1u);
  }
}

TEST_F(EditorUndoTest, JoinUndoneBySplittingAtTheJoinedLengths) {
  H.Start({"ab", "", "cde", "f"});
  // Width 0 joins. The paragraphs have lengths 2, 0 and 3, and the undo must split twice at the
  // same place, or the empty one would be lost.
  V->ReformatRange({1, 0}, {1, 3}, 0, nullptr, 0);
  EXPECT_EQ(H.Paragraphs(), (TParagraphs{"abcde", "f"}));
  U->Undo();
  EXPECT_EQ(H.Paragraphs(), (TParagraphs{"ab", "", "cde", "f"}));
  EXPECT_EQ(V->GetSelectEnd(), (TPoint{1, 3}));
  U->Redo();
  EXPECT_EQ(H.Paragraphs(), (TParagraphs{"abcde", "f"}));
  // The caret goes to the start of "f", the paragraph behind the range, which has moved up from
  // row 3 to row 1.
  EXPECT_EQ(V->GetCaret(), (TPoint{1, 1}));
}

// The view switches to the history of the document it shows: each document's steps undo its own
// text and bring back its own caret.
TEST_F(EditorUndoTest, EveryDocumentKeepsItsOwnUndoAndCaret) {
  TEditListInfoList* docs = V->GetDocuments();
  TEditListInfo* first = docs->GetCurrent();
  H.Start({""});
  H.Type("abc");
  // Adding a document also makes it the current one, so the keys below go into it.
  TEditListInfo* second = docs->AddDocument("");
  EXPECT_EQ(second->FUndo->UndoOwner(), V);
  EXPECT_EQ(V->GetCaret(), (TPoint{1, 0}));
  H.Type("xy");
  // Recorded as a step of its own after the typing, which makes the two tasks counted and undone
  // for this document later.
  H.MoveCaret({2, 0});

  docs->SetItemIndex(0);
  EXPECT_EQ(V->GetCaret(), (TPoint{4, 0}));
  V->GetUndo()->Undo();
  EXPECT_EQ(first->FLines->GetTextStr(), "");
  EXPECT_EQ(second->FLines->GetTextStr(), "xy");
  // The undo in the first document must not have used up or dropped steps of this one.
  EXPECT_EQ(second->FUndo->Tasks().size(), 2u);

  docs->SetItemIndex(1);
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 0}));
  V->GetUndo()->DoUndo(2);
  EXPECT_EQ(second->FLines->GetTextStr(), "");
  EXPECT_EQ(V->GetCaret(), (TPoint{1, 0}));
}
