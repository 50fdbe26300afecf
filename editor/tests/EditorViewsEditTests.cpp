/*
 * Loads text into a live editor view, edits it through the view's own calls, and checks the
 * resulting text, caret, change events and undo steps. The fixture owns the host window and counts
 * the text events; a test first loads its paragraphs through Start, which empties the history and
 * zeroes the counters, and then acts and compares. Text is compared as paragraphs joined by CR LF.
 * A position is a column counted in bytes from 1 and a display line counted from 0, so a
 * double-byte character takes two columns and a range ends before its last column. Settings such
 * as overwrite mode or the style are made before Start, read-only mode after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <QClipboard>
#include <QGuiApplication>

#include "platform/system/Clipboard.h"
#include "platform/controls/TypedTexts.h"
#include "editor/tests/EditorHost.h"
#include "foundation/text/Strs.h"

namespace {

// A view of plain text whose text events are counted.
class EditorEdit : public testing::Test {
protected:
  EditorEdit() {
    V->OnTextChanging = [this](TObject*) { ++Changing; };
    V->OnTextChange = [this](TObject*) { ++Changes; };
  }
  // Repeats the reset that the failing-clipboard test does itself, so that a test ending early
  // cannot leave the clipboard failing for the next one.
  ~EditorEdit() override { SetClipboardFailing(false); }

  // Sets the text and the caret, with an empty history and no counted events.
  void Start(const std::vector<std::string>& Paragraphs, TPoint Caret = {1, 0}) {
    Host.SetText(Paragraphs);
    V->SetCaretPos(Caret);
    // Setting the caret is itself recorded in the history, so the clear has to come after it. The
    // counters are zeroed last, which drops whatever the calls above raised.
    V->GetUndo()->Clear();
    Changing = Changes = 0;
  }
  std::string Text() const { return V->GetLines()->GetTextStr(); }
  // Types Keys one character at a time.
  void Type(const std::string& Keys) const {
    for (std::size_t i = 0; i < Keys.size();) {
      // IsLeadByte counts bytes from 1, hence i + 1. A lead byte takes its trail byte along: "xあ"
      // goes in as one call with one byte and one with two. Splitting the pair would insert half a
      // character.
      const std::size_t n = IsLeadByte(Keys, static_cast<int32_t>(i) + 1) ? 2 : 1;
      V->InsertAtCaret(Keys.substr(i, n), true, false, false);
      i += n;
    }
  }
  // The text steps on the history (caret jumps left out).
  int32_t Steps() const {
    // The history holds its tasks as base pointers, so only the run-time type tells a text step
    // from a caret jump.
    const auto& tasks = V->GetUndo()->Tasks();
    return static_cast<int32_t>(std::count_if(tasks.begin(), tasks.end(), [](TTask* Task) {
      return dynamic_cast<EditorUndos::TTaskEdit*>(Task) || dynamic_cast<TTaskRestore*>(Task);
    }));
  }
  void Undo() const { V->GetUndo()->Undo(); }
  void Redo() const { V->GetUndo()->Redo(); }

  TEditorHost Host{400, 300};
  // Reads Host.View, so it must stay declared after Host: members are initialised in the order of
  // their declaration.
  TEditorView* V = Host.View;
  int32_t Changing = 0;
  int32_t Changes = 0;
};

std::string Joined(const std::vector<std::string>& Paragraphs) {
  std::string s;
  // The break goes before every paragraph but the first, so the result has none at its end, just
  // like Text().
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) s += (i > 0 ? "\r\n" : "") + Paragraphs[i];
  return s;
}

// Closes the next message box and keeps its texts.
std::shared_ptr<std::vector<std::string>> CloseNextBox() {
  // Shared with the handler, which runs when a box opens, after this function has returned. Call
  // this before the action that opens the box. If no box opens, the list stays empty and a check
  // with Shows fails.
  auto labels = std::make_shared<std::vector<std::string>>();
  WhenModalShown([labels](QWidget* Window) {
    *labels = LabelTexts(Window);
    EXPECT_TRUE(ClickButton(Window, "OK"));
  });
  return labels;
}

// The whole label has to equal Text; a label that merely contains it does not count.
bool Shows(const std::vector<std::string>& Labels, const std::string& Text) {
  return std::find(Labels.begin(), Labels.end(), Text) != Labels.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Typing and overwriting

TEST_F(EditorEdit, TypingIsOneUndoStepUntilTheCaretIsMoved) {
  Start({"xy"}, {2, 0});
  // Column 2 lies before the y, so three letters move the caret to column 5. Each key raises both
  // events once, although the history merges the three into one step.
  Type("abc");
  EXPECT_EQ(Text(), "xabcy");
  EXPECT_EQ(V->GetCaret(), (TPoint{5, 0}));
  EXPECT_EQ(Changes, 3);
  EXPECT_EQ(Changing, 3);
  Undo();
  EXPECT_EQ(Text(), "xy");
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 0}));
  Redo();
  EXPECT_EQ(Text(), "xabcy");

  // An arrow key ends the run: typing after it is undone on its own.
  V->PrevChar();
  // The arrow took the caret from column 5 to 4, so the d lands between b and c.
  Type("d");
  EXPECT_EQ(Text(), "xabdcy");
  Undo();
  EXPECT_EQ(Text(), "xabcy");
}

TEST_F(EditorEdit, OverwriteReplacesCharactersButNeverHalfOfOne) {
  // A key replaces as many whole characters as its own bytes need. The one-byte x over あ removes
  // both bytes and fills the second with a blank; the two-byte あ over "abc" removes a and b. At
  // the end of a line nothing is left to replace, so the break to "cd" must survive.
  const struct {
    const char* name;
    std::vector<std::string> text;
    TPoint caret;
    std::string keys;
    std::string expected;
    TPoint caretAfter;
  } cases[] = {
      {"two letters over three", {"abc"}, {1, 0}, "xy", "xyc", {3, 0}},
      {"a letter over a double-byte character", {"あいう"}, {1, 0}, "x", "x いう", {2, 0}},
      {"a double-byte character over two letters", {"abc"}, {1, 0}, "あ", "あc", {3, 0}},
      {"behind the last character it inserts", {"ab", "cd"}, {3, 0}, "x", "abx\r\ncd", {4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    V->SetOverwrite(true);
    Start(c.text, c.caret);
    Type(c.keys);
    EXPECT_EQ(Text(), c.expected);
    EXPECT_EQ(V->GetCaret(), c.caretAfter);
    // One undo has to bring back the overwritten characters together with removing the typed ones,
    // also where two keys were typed.
    Undo();
    EXPECT_EQ(Text(), Joined(c.text));
  }
}

TEST_F(EditorEdit, EnterInOverwriteModeBreaksTheLineAndOverwritesNothing) {
  V->SetOverwrite(true);
  Start({"abc"}, {2, 0});
  // Column 2 is before the b. Replacing a character here would lose the b; the break must only
  // split the line.
  V->InsertAtCaret("\r\n", true, false, false);
  EXPECT_EQ(Text(), "a\r\nbc");
  V->ToggleOverwrite();
  EXPECT_FALSE(V->GetOverwrite());
}

// A new paragraph takes an indent and the next item number only when the user makes it: the
// history brings back and repeats exactly the text it recorded.
TEST_F(EditorEdit, UndoAndRedoOfLineBreaksAddNoIndentOrItemNumber) {
  // The joins show the danger best: undoing the Backspace puts a break back after "  ab". If that
  // break copied the indent as Enter does, the second line would become "    cd" instead of "
  // cd".
  const struct {
    const char* name;
    bool indent, numbers;
    std::vector<std::string> text;
    TPoint caret;
    std::function<void(TEditorView*)> edit;
    std::string expected;
  } cases[] = {
      {"Enter copies the indent", true, false, {"  ab", "cd"}, {5, 0},
       [](TEditorView* V) { V->InsertAtCaret("\r\n", false, false, false); }, "  ab\r\n  \r\ncd"},
      {"Enter numbers the next item", false, true, {"1. ab", "cd"}, {6, 0},
       [](TEditorView* V) { V->InsertAtCaret("\r\n", false, false, false); }, "1. ab\r\n2.\r\ncd"},
      {"Backspace joins an indented line", true, false, {"  ab", "  cd"}, {1, 1},
       [](TEditorView* V) { V->DeleteBackward(1); }, "  ab  cd"},
      {"Delete joins a numbered line", false, true, {"1. ab", "2. cd"}, {6, 0},
       [](TEditorView* V) { V->DeleteForward(1); }, "1. ab2. cd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The host lives through all cases, so both flags are set every time. Start follows the
    // relayout, so the text is loaded under the style being tested.
    Host.Style()->FEditIndent = c.indent;
    Host.Style()->FItemizedStatement = c.numbers;
    Host.Relayout();
    Start(c.text, c.caret);
    c.edit(V);
    EXPECT_EQ(Text(), c.expected);
    Undo();
    EXPECT_EQ(Text(), Joined(c.text));
    Redo();
    EXPECT_EQ(Text(), c.expected);
    // A second undo shows that the redo added nothing of its own to the text that the step takes
    // back.
    Undo();
    EXPECT_EQ(Text(), Joined(c.text));
  }
}

TEST_F(EditorEdit, UndoTakesAwayTheBlanksBeforeTextTypedBeyondTheLineEnd) {
  Host.Style()->FFreeCaret = true;
  Host.Relayout();
  for (const std::string text : {"X", "1\r\n2"}) {
    SCOPED_TRACE(text);
    Start({"ab", "cd"}, {6, 0});
    // The line ends at column 3. If the caret were pulled back there, no blanks would be needed
    // and the rest would prove nothing.
    ASSERT_EQ(V->GetCaret(), (TPoint{6, 0}));
    V->InsertAtCaret(text, true, false, false);
    // Three blanks fill columns 3 to 5, so the text starts at column 6. They belong to the same
    // step as the text, also when it holds a line break, and a single undo removes both.
    const std::string typed = "ab   " + text + "\r\ncd";
    EXPECT_EQ(Text(), typed);
    Undo();
    EXPECT_EQ(Text(), "ab\r\ncd");
    Redo();
    EXPECT_EQ(Text(), typed);
  }
}

// ---------------------------------------------------------------------------------------------
// Deleting

TEST_F(EditorEdit, DeletesByUnitForwardAndBackward) {
  // The numbers for the unit, as the cases show them: 1 is a character, 2 a word, 3 the line up to
  // the caret, 4 the rest of the paragraph with its break, 6 the rest of the text. At column 1
  // going backward, 1 and 2 take the line break, while 3 leaves it.
  const struct {
    const char* name;
    std::vector<std::string> text;
    TPoint caret;
    bool forward;
    int32_t kind;
    std::string expected;
    TPoint caretAfter;
  } cases[] = {
      {"Backspace at the start of the text", {"ab"}, {1, 0}, false, 1, "ab", {1, 0}},
      {"Backspace at column 1 joins the lines", {"ab", "cd"}, {1, 1}, false, 1, "abcd", {3, 0}},
      {"Backspace takes a double-byte character whole", {"あい"}, {5, 0}, false, 1, "あ", {3, 0}},
      {"Ctrl+Backspace at column 1 takes the line break", {"ab", "cd"}, {1, 1}, false, 2, "abcd", {3, 0}},
      {"Shift+Backspace at column 1 does nothing", {"ab", "cd"}, {1, 1}, false, 3, "ab\r\ncd", {1, 1}},
      {"Shift+Backspace takes the line up to the caret", {"abcd"}, {3, 0}, false, 3, "cd", {1, 0}},
      {"Delete behind the last character does nothing", {"ab"}, {3, 0}, true, 1, "ab", {3, 0}},
      {"Delete at a line end takes the line break", {"ab", "cd"}, {3, 0}, true, 1, "abcd", {3, 0}},
      {"Ctrl+Delete takes the word", {"abc def"}, {1, 0}, true, 2, " def", {1, 0}},
      {"Delete of a paragraph runs from the caret over its break", {"ab", "cd"}, {2, 0}, true, 4, "acd", {2, 0}},
      {"Delete of the text runs from the caret to its end", {"ab", "cd"}, {2, 0}, true, 6, "a", {2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.text, c.caret);
    c.forward ? V->DeleteForward(c.kind) : V->DeleteBackward(c.kind);
    EXPECT_EQ(Text(), c.expected);
    EXPECT_EQ(V->GetCaret(), c.caretAfter);
    // Nothing deleted is no change: no event, no step.
    const bool changed = c.expected != Joined(c.text);
    EXPECT_EQ(Changes, changed ? 1 : 0);
    EXPECT_EQ(Steps(), changed ? 1 : 0);
  }
}

TEST_F(EditorEdit, DeletesOfOneKindMergeAndAnotherKindStartsANewStep) {
  Start({"abcdef"}, {3, 0});
  V->DeleteForward(1);
  V->DeleteForward(1);
  EXPECT_EQ(Text(), "abef");
  EXPECT_EQ(Steps(), 1);
  // The two forward deletes took c and d as one step. Backspace now takes the b, and the change of
  // direction opens a second step.
  V->DeleteBackward(1);
  EXPECT_EQ(Text(), "aef");
  EXPECT_EQ(Steps(), 2);
  Undo();
  Undo();
  EXPECT_EQ(Text(), "abcdef");
  EXPECT_EQ(V->GetCaret(), (TPoint{3, 0}));
  // Only the older step is repeated, so c and d go again while the b stays.
  Redo();
  EXPECT_EQ(Text(), "abef");
}

TEST_F(EditorEdit, ASelectionIsDeletedWhateverTheKind) {
  Start({"abcdef"});
  V->SelectRange({2, 0}, {5, 0}, false);
  // Without a selection kind 3 would take everything before the caret, the a included. The
  // selection covers columns 2 to 4, so only "bcd" may go.
  V->DeleteBackward(3);
  EXPECT_EQ(Text(), "aef");
  EXPECT_FALSE(V->GetSelected());
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 0}));
}

// ---------------------------------------------------------------------------------------------
// Clipboard

TEST_F(EditorEdit, CutCopyAndPasteGoThroughTheClipboard) {
  Start({"abc", "def"});
  V->SelectRange({2, 0}, {2, 1}, false);
  V->CopyToClipboard(0);
  EXPECT_EQ(GetClipboardText(), "bc\r\nd");
  EXPECT_EQ(Text(), "abc\r\ndef");

  V->CutToClipboard(0);
  EXPECT_EQ(Text(), "aef");
  EXPECT_EQ(GetClipboardText(), "bc\r\nd");

  // Pasting over a selection: the selection goes in a step of its own.
  V->SelectRange({2, 0}, {3, 0}, false);
  V->PasteFromClipboard();
  // The e was selected, so the clipboard's "bc", break and "d" land between a and f. The first
  // undo removes the pasted text and gives "af"; the second brings back the e.
  EXPECT_EQ(Text(), "abc\r\ndf");
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 1}));
  Undo();
  EXPECT_EQ(Text(), "af");
  Undo();
  EXPECT_EQ(Text(), "aef");

  // Without a selection the unit of the kind at the caret is copied; kind 0 copies nothing.
  V->SetCaretPos({1, 0});
  V->CopyToClipboard(2);
  EXPECT_EQ(GetClipboardText(), "aef");
  // A copy of nothing must leave the clipboard as it was, not empty it.
  V->CopyToClipboard(0);
  EXPECT_EQ(GetClipboardText(), "aef");
}

// A paste of characters the memo cannot keep takes "?" for each and says which they were.
TEST_F(EditorEdit, APasteOfCharactersTheMemoCannotKeepSaysSo) {
  Start({"ab"}, {2, 0});
  // Set through Qt because a Unicode string can carry the é, which the memo's own strings cannot
  // hold.
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"\u00E9\u301C"));
  // Closes a notice that may still be open, so that the text read below comes from this paste.
  CloseUnholdableNotice();
  V->PasteFromClipboard();
  // Only the é turns into "?". U+301C comes out as the full-width ～.
  EXPECT_EQ(Text(), "a?～b");
  EXPECT_TRUE(UnholdableNoticeText().contains(QString::fromUtf16(u"\u00E9")));
  CloseUnholdableNotice();
}

TEST_F(EditorEdit, ABoxCopyPastesAsABoxUntilTheClipboardHoldsOtherText) {
  Start({"abcd", "efgh", "ijkl"});
  V->SelectRange({2, 0}, {4, 1}, true);
  V->CopyToClipboard(0);
  EXPECT_EQ(GetClipboardText(), "bc\r\nfg");
  EXPECT_EQ(V->GetClipBoxText(), "bc\r\nfg");

  V->SetCaretPos({1, 1});
  V->PasteFromClipboard();
  EXPECT_EQ(Text(), "abcd\r\nbcefgh\r\nfgijkl");
  Undo();
  EXPECT_EQ(Text(), "abcd\r\nefgh\r\nijkl");

  // The new text begins with the whole box text and differs only in the last letter, so comparing
  // just the beginning would still paste it as a box. It has to go in as running text.
  SetClipboardText("bc\r\nfgh");
  V->SetCaretPos({1, 1});
  V->PasteFromClipboard();
  EXPECT_EQ(Text(), "abcd\r\nbc\r\nfghefgh\r\nijkl");
}

TEST_F(EditorEdit, ABoxPastedNearTheEndGetsLinesAddedAtTheEndOfTheText) {
  Start({"12", "34", "56"});
  V->SelectRange({1, 0}, {3, 2}, true);
  V->CopyToClipboard(0);
  ASSERT_EQ(V->GetClipBoxText(), "12\r\n34\r\n56");

  // The rest of the caret line stays where it is; the two rows below go into new lines.
  Start({"abcd", "efgh"}, {3, 1});
  // Start replaced the text but not the clipboard, so the copied box is still the one pasted.
  V->PasteFromClipboard();
  // The caret stands at column 3, so the rows in the new lines get two blanks in front to line up
  // under the "12".
  EXPECT_EQ(Text(), "abcd\r\nef12gh\r\n  34\r\n  56");
  EXPECT_EQ(Changes, 2);
  EXPECT_EQ(Steps(), 2);
  Undo();
  // The added lines are a step and a change event of their own, made before the rows are filled
  // in. The first undo therefore leaves two empty lines at the end, and the second removes them.
  EXPECT_EQ(Text(), "abcd\r\nefgh\r\n\r\n");
  Undo();
  EXPECT_EQ(Text(), "abcd\r\nefgh");
}

TEST_F(EditorEdit, AFailingClipboardIsReportedAndCutKeepsTheText) {
  Start({"abc"});
  SetClipboardText("old");
  SetClipboardFailing(true);
  V->SelectRange({2, 0}, {4, 0}, false);
  // Has to be set up before the cut, because the message box is modal and holds up the call until
  // it is closed.
  auto labels = CloseNextBox();
  V->CutToClipboard(0);
  EXPECT_TRUE(Shows(*labels, "クリップボードバグの発生。作者にお知らせください。3"));
  // A cut deletes only after its copy has succeeded; otherwise the selected text would be lost.
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Changes, 0);

  labels = CloseNextBox();
  V->PasteFromClipboard();
  EXPECT_TRUE(Shows(*labels, "クリップボードバグの発生。作者にお知らせください。4"));
  EXPECT_EQ(Text(), "abc");

  // The failure must be lifted before the clipboard can be read back. The "old" shows that the
  // failed cut did not touch it.
  SetClipboardFailing(false);
  EXPECT_EQ(GetClipboardText(), "old");
}

TEST_F(EditorEdit, WindowTextMessagesAnswerTheSelection) {
  Start({"abcdefgh"});
  char buffer[5];
  // The filler makes a missing terminator visible, since an untouched buffer would not compare
  // equal to the empty string.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(V->WMGetText(5, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(V->WMGetTextLength(), 0);

  V->SelectRange({1, 0}, {8, 0}, false);
  // The size includes the terminator, so five bytes hold four of the seven selected characters.
  // The length query below is not limited by a buffer and answers 7.
  EXPECT_EQ(V->WMGetText(5, buffer), 4);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(V->WMGetTextLength(), 7);

  V->WMCut();
  EXPECT_EQ(Text(), "h");
  V->WMPaste();
  EXPECT_EQ(Text(), "abcdefgh");
}

// ---------------------------------------------------------------------------------------------
// Conversions and line structure

TEST_F(EditorEdit, ConversionsReplaceTheSelectionInOneStep) {
  const struct {
    int32_t mapKind;
    std::string text, expected;
  } cases[] = {
      {0, "abc", "ABC"},     {1, "ABC", "abc"},   {2, "カナ", "かな"},
      {3, "かな", "カナ"},   {4, "ab", "ａｂ"},   {5, "ＡＢ", "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapKind);
    // The brackets stay outside the selection and show that nothing beyond it is converted.
    Start({"[" + c.text + "]"});
    V->ConvertText(c.mapKind, 7);
    EXPECT_EQ(Text(), "[" + c.text + "]") << "nothing without a selection";
    // Columns count bytes, so the size of the text gives the end: the four bytes of "カナ" are
    // selected from column 2 to 6.
    V->SelectRange({2, 0}, {2 + static_cast<int32_t>(c.text.size()), 0}, false);
    V->ConvertText(c.mapKind, 7);
    EXPECT_EQ(Text(), "[" + c.expected + "]");
    // Counts since Start, so it also shows that the call without a selection recorded nothing.
    EXPECT_EQ(Steps(), 1);
    Undo();
    EXPECT_EQ(Text(), "[" + c.text + "]");
  }
}

TEST_F(EditorEdit, ABoxSelectionIsConvertedInPlace) {
  Start({"abcd", "efgh", "ijkl"});
  V->SelectRange({2, 1}, {4, 2}, true);
  V->ConvertText(0, 7);
  EXPECT_EQ(Text(), "abcd\r\neFGh\r\niJKl");
  Undo();
  EXPECT_EQ(Text(), "abcd\r\nefgh\r\nijkl");
}

TEST_F(EditorEdit, HardWrapAndJoinAreUndone) {
  Host.FixedColumns(10);
  const std::string long_ = "あいうえおかきくけこさしすせそたちつてとなにぬねの";
  Start({long_, "end"});
  // One less than the display lines, because the last one belongs to "end".
  const int32_t rows = V->GetLines()->GetLineCount() - 1;
  ASSERT_EQ(rows, 3);
  // Ends at column 1 of the line with "end", so the selection takes in the whole wrapped paragraph
  // and nothing of the next.
  V->SelectRange({1, 0}, {1, rows}, false);
  V->FixLineBreaks(0, 7);
  // Every display line of the paragraph became a paragraph of its own.
  TEditList* lines = V->GetLines();
  EXPECT_EQ(lines->GetCount(), rows + 1);
  EXPECT_EQ(lines->GetLineCount(), rows + 1);
  std::string rejoined;
  // Joined without breaks, the new paragraphs must give the old text again: no character was lost,
  // doubled or cut in half.
  for (int32_t i = 0; i < rows; ++i) rejoined += lines->Get(i);
  EXPECT_EQ(rejoined, long_);
  EXPECT_EQ(Changes, 1);
  Undo();
  EXPECT_EQ(Text(), long_ + "\r\nend");
  Redo();
  EXPECT_EQ(lines->GetCount(), rows + 1);

  Start({"ab", "cd", "ef"});
  // The selection stops before the first character of "ef", so the break in front of it is kept
  // and only "ab" and "cd" are joined.
  V->SelectRange({1, 0}, {1, 2}, false);
  V->JoinParagraphs(7);
  EXPECT_EQ(Text(), "abcd\r\nef");
  EXPECT_EQ(Changes, 1);
  Undo();
  EXPECT_EQ(Text(), "ab\r\ncd\r\nef");

  // Within one paragraph there is nothing to join; a width of 3 or less is refused.
  V->SelectRange({1, 0}, {2, 0}, false);
  V->JoinParagraphs(7);
  V->FixLineBreaks(3, 6);
  EXPECT_EQ(Text(), "ab\r\ncd\r\nef");
}

// ---------------------------------------------------------------------------------------------
// Searching

TEST_F(EditorEdit, FindSelectsAndFindNextAndPreviousStepThroughTheHits) {
  Start({"abc abc", "xabc"});
  TPoint found;
  V->Find("abc", true, true, 1, 0, true, found);
  EXPECT_EQ(found, (TPoint{1, 0}));
  EXPECT_EQ(V->GetFindText(), "abc");
  const auto selection = [this] {
    TPoint a, b;
    V->GetSelection(a, b);
    return std::vector<TPoint>{a, b};
  };
  EXPECT_EQ(selection(), (std::vector<TPoint>{{1, 0}, {4, 0}}));
  // The search goes on behind the selected hit: from columns 1 to 4 to the one at column 5, then
  // to the one in the next line.
  V->FindNext();
  EXPECT_EQ(selection(), (std::vector<TPoint>{{5, 0}, {8, 0}}));
  V->FindNext();
  EXPECT_EQ(selection(), (std::vector<TPoint>{{2, 1}, {5, 1}}));
  // Past the last hit: the caret stays, the selection goes.
  V->FindNext();
  EXPECT_FALSE(V->GetSelected());
  EXPECT_EQ(V->GetCaret(), (TPoint{5, 1}));
  // The failed search removed the selection, so the last hit is selected again before stepping
  // back from it.
  V->SelectRange({2, 1}, {5, 1}, false);
  V->FindPrevious();
  EXPECT_EQ(selection(), (std::vector<TPoint>{{5, 0}, {8, 0}}));
  V->FindPrevious();
  EXPECT_EQ(selection(), (std::vector<TPoint>{{1, 0}, {4, 0}}));

  // This call reports the second hit through found and leaves nothing selected.
  V->Find("abc", false, true, 2, 0, false, found);
  EXPECT_EQ(found, (TPoint{5, 0}));
  EXPECT_FALSE(V->GetSelected());
  V->ClearFindText();
  EXPECT_EQ(V->GetFindText(), "");
}

TEST_F(EditorEdit, FindPreviousPassesOverTheHitItStandsBehind) {
  Start({"a b a"});
  TPoint found;
  V->Find("a", true, true, 1, 0, true, found);
  V->FindNext();
  EXPECT_EQ(V->GetCaret(), (TPoint{6, 0}));
  // The caret is at column 6, right behind the hit at column 5. Without passing over that one, the
  // step back would find the same hit again and never reach column 1.
  V->FindPrevious();
  EXPECT_EQ(V->GetCaret(), (TPoint{2, 0}));
  EXPECT_TRUE(V->GetSelected());
}

TEST_F(EditorEdit, FindWithoutATextTakesTheWordAtTheCaret) {
  Start({"foo bar foo"}, {2, 0});
  TPoint found;
  V->Find("", true, false, 1, 0, true, found);
  EXPECT_EQ(V->GetFindText(), "foo");
  // The caret is inside the first "foo", which supplies the word. The search moves on from there
  // and reports the second one at column 9.
  EXPECT_EQ(found, (TPoint{9, 0}));
}

TEST_F(EditorEdit, AFoundTextIsReplacedByTypingOverItAndUndoneStepByStep) {
  Start({"one two one"});
  TPoint found;
  V->Find("two", true, true, 1, 0, true, found);
  V->InsertAtCaret("2", true, false, false);
  EXPECT_EQ(Text(), "one 2 one");
  // Typing over a selection takes two steps. The first undo removes the 2 and leaves both blanks
  // around the gap; the second restores the word.
  Undo();
  EXPECT_EQ(Text(), "one  one");
  Undo();
  EXPECT_EQ(Text(), "one two one");
}

// ---------------------------------------------------------------------------------------------
// Read-only

TEST_F(EditorEdit, AReadOnlyViewRefusesEveryEdit) {
  Start({"abc", "def"}, {2, 0});
  SetClipboardText("zz");
  V->SetReadOnly(true);
  // Gives the deletes, the cut and the conversions something to work on, so that they are held
  // back by the read-only state and not by an empty selection.
  V->SelectRange({1, 0}, {3, 1}, false);
  const std::function<void()> edits[] = {
      [this] { V->InsertAtCaret("x", true, false, false); },
      [this] { V->DeleteForward(1); },
      [this] { V->DeleteBackward(1); },
      [this] { V->CutToClipboard(0); },
      [this] { V->PasteFromClipboard(); },
      [this] { V->ConvertText(0, 7); },
      [this] { V->FixLineBreaks(4, 6); },
      [this] { V->JoinParagraphs(6); },
      [this] {
        V->ReplaceText({.From = {1, 0}, .To = {2, 0}, .InsertPos = {1, 0}, .CaretBefore = {1, 0}}, "q");
      },
  };
  // The edits run one after another on the same text. An edit that got through would leave a
  // changed text, an event or a step, so one check at the end covers them all.
  for (const auto& edit : edits) edit();
  EXPECT_EQ(Text(), "abc\r\ndef");
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(GetClipboardText(), "zz");
}

// ---------------------------------------------------------------------------------------------
// Wrapping as the text changes

// In a proportional font wrapped at the window's width, a key lays out the paragraph it changed
// and moves the lines after it: no key re-wraps the whole text, and the display lines are those a
// full re-wrap gives, also after a paint left another font on the canvas (the line numbers'). A
// change of the width re-wraps the whole text.
TEST_F(EditorEdit, AKeyReWrapsOnlyTheParagraphItChanges) {
  TEditorStyle* s = Host.Style();
  s->FProportionalFont = true;
  s->FColumnCountAuto = true;
  Show(s, eiLineInfo, true);
  Host.Relayout();
  std::vector<std::string> paragraphs;
  for (int32_t i = 0; i < 300; ++i)
    paragraphs.push_back(i % 3 ? "Meeting notes と予定を書き写す。今日は朝から雨が降っていた。" : "short");
  Start(paragraphs, {1, 150});
  int32_t fullWraps = 0;
  // Counts a status of 0 as the start of one full wrap and ignores the other values.
  V->GetLines()->OnWorkingInfo = [&fullWraps](TObject*, int32_t Status, int32_t, bool&) { fullWraps += Status == 0; };
  // Copies the data of every display line, so that the state after typing can be compared with the
  // one after a full wrap.
  const auto lines = [this] {
    std::vector<RLineInfo> infos;
    for (int32_t i = 0; i < V->GetLines()->GetLineCount(); ++i) infos.push_back(V->GetLines()->GetLineInfo(i));
    return infos;
  };
  for (const char* keys : {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "全角の文字を続けて打つ"}) {
    // The paint draws the line numbers and so leaves their font on the canvas before the keys are
    // measured.
    V->Repaint();
    Type(keys);
    V->InsertAtCaret("\r\n", true, false, false);
  }
  EXPECT_EQ(fullWraps, 0);
  ASSERT_GT(V->GetLines()->GetLineCount(), 300);
  const std::vector<RLineInfo> typed = lines();
  // Forces a wrap of the whole text although nothing has changed, as the reference for the lines
  // that typing produced. The flag is cleared again so that later layouts do not wrap everything
  // too.
  V->FForceWrap = true;
  V->CalcPages();
  V->FForceWrap = false;
  EXPECT_EQ(fullWraps, 1);
  EXPECT_TRUE(lines() == typed);
  // Only the width changes, from 400 to 250, which must cause exactly one more full wrap.
  V->SetBounds(0, 0, 250, 300);
  EXPECT_EQ(fullWraps, 2);
}
