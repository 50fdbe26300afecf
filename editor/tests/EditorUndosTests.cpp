#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "editor/EditorUndos.h"
#include "testsupport/TestSupport.h"
#include "editor/tests/UndoView.h"
#include "editor/tests/WrapBuffer.h"

namespace {

using TParagraphs = std::vector<std::string>;
using TCaptions = std::vector<std::string>;

// A view on a buffer that wraps at 20 half-width cells, with the document's history.
class EditorUndoTest : public ::testing::Test {
protected:
  void SetUp() override {
    FBitmap = MakeTestBitmap(8, 8);
    L->GetStyle()->Clear();
    ConfigureWrap(*L, FBitmap->GetCanvas());
    V->Show(L.get(), U.get());
  }
  void SetText(const TParagraphs& Paragraphs, TPoint Caret = {1, 0}) {
    SetParagraphs(*L, Paragraphs);
    V->FCaret = Caret;
    V->FSelected = false;
  }
  TCaptions UndoCaptions() const {
    TCaptions captions;
    for (TTask* t : U->Tasks()) captions.push_back(t->UndoCaption());
    return captions;
  }

  TOwned<TBitmap> FBitmap;
  TOwned<TEditList> L{New<TEditList>()};
  TOwned<TEditorUndo> U{New<TEditorUndo>()};
  TOwned<TUndoViewStandIn> V{New<TUndoViewStandIn>()};
};

void TypeEach(TUndoViewStandIn& V, const std::string& Text) {
  for (char c : Text) V.Insert(std::string(1, c));
}

}  // namespace

TEST_F(EditorUndoTest, TypingRunUndoneAndRedoneAsOneStep) {
  SetText({"ab"}, {2, 0});
  V->FOffset = {0, 7};
  TypeEach(*V, "x");
  V->FOffset = {0, 12};
  TypeEach(*V, "yz");
  V->FOffset = {0, 40};
  ASSERT_EQ(U->Tasks().size(), 1u);
  EXPECT_EQ(U->Tasks()[0]->UndoCaption(), "【文字挿入】\"xyz\"");
  EXPECT_EQ(L->Strings(), (TParagraphs{"axyzb"}));

  U->Undo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"ab"}));
  EXPECT_EQ(V->FCaret, (TPoint{2, 0}));
  EXPECT_EQ(V->FOffset, (TPoint{0, 7}));
  EXPECT_EQ(V->FUpdateCount, 0);

  U->Redo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"axyzb"}));
  EXPECT_EQ(V->FCaret, (TPoint{5, 0}));
  EXPECT_EQ(V->FOffset, (TPoint{0, 12}));
  EXPECT_EQ(U->Tasks().size(), 1u);
}

TEST_F(EditorUndoTest, RunsOfEditsAndMovesMergeUntilSomethingElseComesBetween) {
  const struct {
    const char* name;
    std::function<void(TUndoViewStandIn&, TUndo&)> actions;
    TCaptions captions;
  } cases[] = {
      {"typing, move, typing",
       [](TUndoViewStandIn& v, TUndo&) {
         TypeEach(v, "ab");
         v.MoveCaret({1, 0});
         TypeEach(v, "c");
       },
       {"【文字挿入】\"ab\"", "カーソル移動 [1:5] ← [1:1]", "【文字挿入】\"c\""}},
      {"delete then backspace",
       [](TUndoViewStandIn& v, TUndo&) {
         v.DeleteChar();
         v.BackspaceChar();
       },
       {"【文字削除】\"3\"", "【文字削除】\"2\""}},
      {"pastes never merge",
       [](TUndoViewStandIn& v, TUndo&) {
         v.Insert("P", false);
         v.Insert("Q", false);
       },
       {"【文字挿入】\"P\"", "【文字挿入】\"Q\""}},
      {"typing after an undo",
       [](TUndoViewStandIn& v, TUndo& u) {
         TypeEach(v, "ab");
         u.Undo();
         TypeEach(v, "cd");
       },
       {"【文字挿入】\"cd\""}},
      {"moves, then a selection",
       [](TUndoViewStandIn& v, TUndo&) {
         v.MoveCaret({2, 0});
         v.MoveCaret({4, 0});
         v.MoveCaret({5, 0}, true);
         v.MoveCaret({6, 0}, true);
       },
       {"カーソル移動 [1:3] ← [1:4]", "カーソル移動 [1:4] ← [1:6]"}},
      {"typing over a selection",
       [](TUndoViewStandIn& v, TUndo&) {
         v.MoveCaret({5, 0}, true);
         TypeEach(v, "X");
       },
       {"カーソル移動 [1:3] ← [1:5]", "【文字削除】\"34\"", "【文字挿入】\"X\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    U->Clear();
    SetText({"123456"}, {3, 0});
    c.actions(*V, *U);
    EXPECT_EQ(UndoCaptions(), c.captions);
  }
}

TEST_F(EditorUndoTest, DeleteRunsBringEveryCharacterBack) {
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
    U->Clear();
    SetText(c.text, c.caret);
    for (int i = 0; i < c.presses; ++i) c.backward ? V->BackspaceChar() : V->DeleteChar();
    ASSERT_EQ(U->Tasks().size(), 1u);
    EXPECT_EQ(U->Tasks()[0]->UndoCaption(), c.caption);
    EXPECT_EQ(L->GetTextStr(), c.afterDelete);
    const TPoint caretAfter = V->FCaret;

    U->Undo();
    EXPECT_EQ(L->Strings(), c.text);
    EXPECT_EQ(V->FCaret, c.caret);
    U->Redo();
    EXPECT_EQ(L->GetTextStr(), c.afterDelete);
    EXPECT_EQ(V->FCaret, caretAfter);
  }
}

TEST_F(EditorUndoTest, CaretRunsAndSelectionsComeBack) {
  SetText({"0123456789", "abcdef"}, {1, 0});
  V->MoveCaret({3, 0});
  V->MoveCaret({3, 1});
  V->MoveCaret({5, 1}, true);
  ASSERT_EQ(U->Tasks().size(), 2u);
  EXPECT_EQ(U->Tasks()[0]->RedoCaption(), "カーソル移動 [1:1] → [2:3]");

  U->Undo();
  EXPECT_FALSE(V->FSelected);
  EXPECT_EQ(V->FCaret, (TPoint{3, 1}));
  U->Undo();
  EXPECT_EQ(V->FCaret, (TPoint{1, 0}));
  U->Redo();
  U->Redo();
  EXPECT_TRUE(V->FSelected);
  EXPECT_EQ(V->FSelectAnchor, (TPoint{3, 1}));
  EXPECT_EQ(V->FSelectEnd, (TPoint{5, 1}));
  EXPECT_EQ(V->FCaret, (TPoint{5, 1}));
}

TEST_F(EditorUndoTest, UndoOfADeletedSelectionShowsItAgain) {
  SetText({"abcde"}, {2, 0});
  V->MoveCaret({4, 0}, true);
  V->Insert("XY", false);
  EXPECT_EQ(L->GetTextStr(), "aXYde");
  U->Undo();
  U->Undo();
  EXPECT_EQ(L->GetTextStr(), "abcde");
  EXPECT_TRUE(V->FSelected);
  EXPECT_EQ(V->FSelectAnchor, (TPoint{2, 0}));
  EXPECT_EQ(V->FSelectEnd, (TPoint{4, 0}));
}

TEST_F(EditorUndoTest, BoxInsertionUndoneRowByRow) {
  SetText({"abcd", "efgh"}, {2, 0});
  V->Insert("XY\r\nZW", false, true);
  EXPECT_EQ(L->Strings(), (TParagraphs{"aXYbcd", "eZWfgh"}));
  U->Undo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"abcd", "efgh"}));
  U->Redo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"aXYbcd", "eZWfgh"}));
}

// Overwriting keystrokes merge into one step; its undo brings every overwritten character back
// and its redo overwrites the whole range again, also where a double-byte character is replaced
// by a half-width one and a blank.
TEST_F(EditorUndoTest, OverwriteRunBringsEveryOverwrittenCharacterBack) {
  const struct {
    const char* name;
    const char* text;
    TPoint caret;
    const char* typed;
    const char* after;
    TCaptions captions;
  } cases[] = {
      {"half-width", "abcdef", {2, 0}, "XYZ", "aXYZef", {"【文字上書き】\"bcd\" ← \"XYZ\""}},
      {"running past the paragraph end", "abc", {2, 0}, "XYZ", "aXYZ", {"【文字上書き】\"bc\" ← \"XYZ\""}},
      {"over double-byte characters", "あいう", {1, 0}, "xyz", "xyz う",
       {"【文字上書き】\"あ\" ← \"x \"", "【文字上書き】\" い\" ← \"yz \""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    U->Clear();
    SetText({c.text}, c.caret);
    V->FOverwrite = true;
    TypeEach(*V, c.typed);
    EXPECT_EQ(L->GetTextStr(), c.after);
    EXPECT_EQ(UndoCaptions(), c.captions);
    const TPoint caretAfter = V->FCaret;

    U->DoUndo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(L->GetTextStr(), c.text);
    EXPECT_EQ(V->FCaret, c.caret);
    U->DoRedo(static_cast<int32_t>(U->Tasks().size()));
    EXPECT_EQ(L->GetTextStr(), c.after);
    EXPECT_EQ(V->FCaret, caretAfter);
  }
}

TEST_F(EditorUndoTest, CaptionsCutLongTextsAndShowLineBreaks) {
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
  SetText({"ab", "c", "d"}, {1, 0});
  U->SetDontAddUndo(true);
  TypeEach(*V, "x");
  V->MoveCaret({2, 0});
  V->ReformatRange({1, 0}, {1, 2}, 0, nullptr, 0);
  EXPECT_EQ(L->Strings(), (TParagraphs{"xabc", "d"}));
  EXPECT_TRUE(U->Tasks().empty());
}

// A split undone gives back every paragraph exactly and selects the range again; the redo splits
// again. The range may end inside a paragraph, the width may differ from the view's, and an
// indent put in front of the pieces is taken off again.
TEST_F(EditorUndoTest, SplitUndoneExactly) {
  const std::string a45(45, 'a'), b30(30, 'b'), a70(70, 'a');
  const struct {
    const char* name;
    std::function<void(TEditorStyle&)> style;
    TParagraphs text;
    TPoint from, to;
    int32_t width;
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
    SetUp();
    U->Clear();
    if (c.style) c.style(*L->GetStyle());
    SetText(c.text);
    V->FOffset = {0, 3};
    V->ReformatRange(c.from, c.to, 0, nullptr, c.width);
    const TParagraphs split = L->Strings();
    ASSERT_EQ(split.size(), c.paragraphsAfter);
    ASSERT_EQ(U->Tasks().size(), 1u);
    V->FOffset = {0, 9};

    U->Undo();
    EXPECT_EQ(L->Strings(), c.text);
    EXPECT_EQ(V->FOffset, (TPoint{0, 3}));
    EXPECT_TRUE(V->FSelected);
    EXPECT_EQ(V->FSelectAnchor, c.from);
    EXPECT_EQ(V->FSelectEnd, c.to);
    U->Redo();
    EXPECT_EQ(L->Strings(), split);
    EXPECT_EQ(U->Tasks().size(), 1u);
  }
}

TEST_F(EditorUndoTest, JoinUndoneBySplittingAtTheJoinedLengths) {
  SetText({"ab", "", "cde", "f"});
  V->ReformatRange({1, 0}, {1, 3}, 0, nullptr, 0);
  EXPECT_EQ(L->Strings(), (TParagraphs{"abcde", "f"}));
  U->Undo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"ab", "", "cde", "f"}));
  EXPECT_EQ(V->FSelectEnd, (TPoint{1, 3}));
  U->Redo();
  EXPECT_EQ(L->Strings(), (TParagraphs{"abcde", "f"}));
  EXPECT_EQ(V->FCaret, (TPoint{1, 1}));
}
