/*
 * Sends mouse, key, tooltip and command input to an editor view and checks the caret, selection,
 * text, hints and started programs that result. Many tests are tables whose rows get a fresh host,
 * so one row leaves no view state to the next; text positions become pixels through CellPoint.
 * Click and DoubleClick call the view's handlers directly, while TInput delivers Qt events to the
 * host window, which the tests use for drags, held keys and the cursor image. Positions are a
 * column from 1 and a display line from 0. Style changes made before loading the text are followed
 * by a relayout where the layout depends on them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>

#include "platform/system/Cp932.h"
#include "foundation/calendar/DateStrs.h"
#include "editor/tests/EditorHost.h"
#include "foundation/model/Files.h"
#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"
#include "testsupport/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

// A point inside the cell of a text position.
TPoint CellPoint(TEditorView* V, TPoint Pos) {
  TPoint p;
  V->GetCharPoint(Pos, false, p, false);
  // The small offset moves the point off the edge of the cell, where the neighbouring position
  // could answer instead.
  return {p.X + 2, p.Y + 4};
}

// A point on the line number of a display line.
TPoint LineNumberPoint(TEditorView* V, int32_t Line) { return {4, CellPoint(V, {1, Line}).Y}; }

// The mouse and the keys as the desktop delivers them to the host window.
struct TInput {
  // Keeps just a pointer to the window, so the host has to outlive this object.
  explicit TInput(TEditorHost& Host) : W(Host.Host->Handle()) {}
  void Mouse(QEvent::Type Type, TPoint P, Qt::MouseButtons Buttons) const {
    const QPoint local(P.X, P.Y);
    const QPoint global = W->mapToGlobal(local);
    // Moves the real pointer as well, so that code asking for the pointer and code reading the
    // event see the same place.
    SetCursorPos({global.x(), global.y()});
    QMouseEvent e(Type, QPointF(local), QPointF(global), Qt::LeftButton, Buttons, Qt::NoModifier);
    // Delivered at once and not queued: the view has finished handling the event when this
    // returns, and the event may live on the stack.
    QApplication::sendEvent(W, &e);
  }
  void Hover(TPoint P) const { Mouse(QEvent::MouseMove, P, Qt::NoButton); }
  void Press(TPoint P) const { Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton); }
  void Move(TPoint P) const { Mouse(QEvent::MouseMove, P, Qt::LeftButton); }
  // Qt reports the buttons still down after the event, so a release of the only pressed button
  // passes none.
  void Release(TPoint P) const { Mouse(QEvent::MouseButtonRelease, P, Qt::NoButton); }
  // Presses at From, drags to To in two steps and lets go there.
  void Drag(TPoint From, TPoint To) const {
    Press(From);
    // The halfway point, one pixel lower: a drag from y 10 to y 50 stops at 31 on the way.
    Move({(From.X + To.X) / 2, (From.Y + To.Y) / 2 + 1});
    Move(To);
    Release(To);
  }
  void SendKey(QEvent::Type Type, int QtKey) const {
    QKeyEvent e(Type, QtKey, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
  }
  // The key counts as held until Let is called for it, so every Hold needs its Let, or the
  // commands that follow run as if the key were still down.
  void Hold(int QtKey) const { SendKey(QEvent::KeyPress, QtKey); }
  void Let(int QtKey) const { SendKey(QEvent::KeyRelease, QtKey); }
  QWidget* W;
};

// Runs press, release and click on the view itself. The window, the pointer and the state of the
// held keys are not involved, so Shift has to be passed in.
void Click(TEditorView* V, TPoint P, TShiftState Shift = {}) {
  V->MouseDown(mbLeft, Shift, P.X, P.Y);
  V->MouseUp(mbLeft, Shift, P.X, P.Y);
  V->Click();
}

// The view sees a complete single click before the double click, so whatever the first click does
// has already happened.
void DoubleClick(TEditorView* V, TPoint P) {
  Click(V, P);
  V->DblClick();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Presses, clicks and double clicks

TEST(EditorViewMouse, PressesPlaceTheCaretAndKeepOrDropTheSelection) {
  struct Case {
    const char* name;
    bool readOnly;
    bool selectFirst;  // (2, 0) to (6, 0) selected before the press
    TShiftState shift;
    TPoint at;
    bool pendingAfterDown;
    TPoint caret;
    bool selected;
    TPoint anchor;
  };
  const Case cases[] = {
      {"a plain press places the caret", false, false, {}, {4, 0}, false, {4, 0}, false, {4, 0}},
      {"shift and a press extend from the anchor", false, true, {ssShift}, {3, 1}, false, {3, 1}, true, {2, 0}},
      {"a plain press outside removes the selection", false, true, {}, {3, 1}, false, {3, 1}, false, {3, 1}},
      {"a press inside and a release remove it too", false, true, {}, {4, 0}, true, {4, 0}, false, {4, 0}},
      {"read-only: a press inside starts no text drag", true, true, {}, {4, 0}, false, {4, 0}, false, {4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.SetText({"abcdefgh", "ijklmnop"});
    TEditorView* v = host.View;
    if (c.selectFirst) v->SelectRange({2, 0}, {6, 0}, false);
    host.Style()->FReadOnly = c.readOnly;
    const TPoint p = CellPoint(v, c.at);
    v->MouseDown(mbLeft, c.shift, p.X, p.Y);
    // Has to be read between press and release, because the release ends the pending state.
    EXPECT_EQ(v->GetDragPending(), c.pendingAfterDown);
    v->MouseUp(mbLeft, c.shift, p.X, p.Y);
    EXPECT_EQ(v->GetCaret(), c.caret);
    EXPECT_EQ(v->GetSelected(), c.selected);
    EXPECT_EQ(v->GetSelectAnchor(), c.anchor);
    EXPECT_FALSE(v->GetDragPending());
  }
}

TEST(EditorViewMouse, ClicksAndDoubleClicksSelectUnits) {
  struct Case {
    const char* name;
    bool onNumber;
    bool twice;
    TPoint first, last;
  };
  // Lines of 20 cells: the first paragraph covers display lines 0 and 1.
  const Case cases[] = {
      {"a double click selects the word", false, true, {5, 1}, {8, 1}},
      {"a click on a number selects the display line", true, false, {1, 1}, {11, 1}},
      {"a double click on a number selects the paragraph", true, true, {1, 0}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.FixedColumns(20);
    host.SetText({"abcdefghijklmnopqrstuvw xyz ab", "next"});
    TEditorView* v = host.View;
    ASSERT_EQ(v->GetLines()->GetLineCount(), 3);
    const TPoint p = c.onNumber ? LineNumberPoint(v, 1) : CellPoint(v, {6, 1});
    c.twice ? DoubleClick(v, p) : Click(v, p);
    TPoint first, last;
    v->GetSelection(first, last);
    EXPECT_TRUE(v->GetSelected());
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

// In vertical writing the user aims with the middle of the I-beam lying across the line; a press
// there puts the caret into the cell under it.
TEST(EditorViewMouse, APressInVerticalWritingLandsUnderTheDrawnBeam) {
  TEditorHost host(400, 400);
  host.Style()->FVertical = true;
  host.Relayout();
  host.SetText({"abcdefgh", "ijklmnop", "qrstuvwx"});
  TEditorView* v = host.View;
  const TPoint cell{5, 1};
  const TPoint aim = CellPoint(v, cell);
  TPoint under;
  v->GetPosAtPoint(aim, under);
  // Makes sure that the aimed point really belongs to the wanted cell before the beam is brought
  // into it.
  ASSERT_EQ(under, cell);
  TInput in(host);
  in.Hover(aim);
  in.Hover(aim);
  ASSERT_EQ(v->GetCursor(), crVerticalIBeam);
  // The middle of the beam as the cursor image draws it, and the pointer it belongs to.
  const QCursor cursor = in.W->cursor();
  const QImage image = cursor.pixmap().toImage();
  QRect drawn;
  // Unites all pixels that are not fully transparent into the rectangle that the beam covers in
  // its image.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) drawn |= QRect(x, y, 1, 1);
  ASSERT_FALSE(drawn.isEmpty());
  // How far the middle of the drawn beam lies from the hot spot. With a middle at (16, 20) and a
  // hot spot at (16, 10) it is (0, 10), so the pointer has to stand 10 pixels above the aim for
  // the beam to cover it.
  const QPoint beam = drawn.center() - cursor.hotSpot();
  const TPoint pointer{aim.X - beam.x(), aim.Y - beam.y()};
  in.Press(pointer);
  in.Release(pointer);
  EXPECT_EQ(v->GetCaret(), cell);
}

// ---------------------------------------------------------------------------------------------
// Drags

TEST(EditorViewDrag, DragsOverTheLineNumbersSelectWholeLines) {
  struct Case {
    const char* name;
    int32_t from, to;
    TPoint anchor, caret;
  };
  const Case cases[] = {
      {"downward: start of the pressed line to the end of the last", 1, 3, {1, 1}, {5, 3}},
      {"upward: end of the pressed line to the start of the last", 3, 1, {5, 3}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.SetText({"aaaa", "bbbb", "cccc", "dddd", "eeee"});
    TEditorView* v = host.View;
    TInput(host).Drag(LineNumberPoint(v, c.from), LineNumberPoint(v, c.to));
    EXPECT_TRUE(v->GetSelected());
    EXPECT_EQ(v->GetSelectAnchor(), c.anchor);
    EXPECT_EQ(v->GetCaret(), c.caret);
  }
}

TEST(EditorViewDrag, TheSelectionDropsWhereTheMouseLetsGo) {
  enum TEnd { etDrop, etEscape, etOutside };
  struct Case {
    const char* name;
    bool box;
    bool ctrl;
    TPoint to;
    TEnd end;
    std::string text;
    TPoint selFirst, selLast;
  };
  // "bcd" selected in the first line; as a box, columns 2 to 4 of both lines.
  const Case cases[] = {
      {"onto itself nothing moves", false, false, {3, 0}, etDrop, "abcdefgh\r\nijklmnop", {2, 0}, {5, 0}},
      {"behind the selection it moves there", false, false, {7, 0}, etDrop, "aefbcdgh\r\nijklmnop", {4, 0}, {7, 0}},
      {"with Ctrl it is copied", false, true, {3, 1}, etDrop, "abcdefgh\r\nijbcdklmnop", {3, 1}, {6, 1}},
      {"a box moves as a box", true, false, {1, 0}, etDrop, "bcdaefgh\r\njklimnop", {1, 0}, {4, 1}},
      {"Esc puts the selection back", false, false, {7, 0}, etEscape, "abcdefgh\r\nijklmnop", {2, 0}, {5, 0}},
      {"let go outside the view", false, false, {7, 0}, etOutside, "abcdefgh\r\nijklmnop", {2, 0}, {5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.SetText({"abcdefgh", "ijklmnop"});
    TEditorView* v = host.View;
    v->SelectRange({2, 0}, c.box ? TPoint{5, 1} : TPoint{5, 0}, c.box);
    TInput in(host);
    // Ctrl goes down before the press and up after the release, so it is held at the moment of the
    // drop.
    if (c.ctrl) in.Hold(Qt::Key_Control);
    const TPoint from = CellPoint(v, {3, 0});
    // The point (600, 600) lies beyond the 400 by 400 host, so the button is released where no
    // text can take the drop.
    const TPoint to = c.end == etOutside ? TPoint{600, 600} : CellPoint(v, c.to);
    in.Press(from);
    // A press inside the selection is only a pending drag. This first move of 20 pixels takes it
    // away from the press point before it heads for the target.
    in.Move({from.X + 20, from.Y + 1});
    in.Move(to);
    in.Move(to);
    if (c.end == etEscape) {
      in.Hold(Qt::Key_Escape);
      in.Let(Qt::Key_Escape);
    }
    // Also sent after Esc, since the button is still down then. This late release must not drop
    // the text after all.
    in.Release(to);
    if (c.ctrl) in.Let(Qt::Key_Control);
    EXPECT_EQ(v->GetLines()->GetTextStr(), c.text);
    EXPECT_TRUE(v->GetSelected());
    TPoint first, last;
    v->GetSelection(first, last);
    EXPECT_EQ(first, c.selFirst);
    EXPECT_EQ(last, c.selLast);
    EXPECT_FALSE(v->GetDragPending());
    // Scrolling at the edge has to stop however the drag ended, or the view would go on moving
    // without a pressed button.
    EXPECT_FALSE(v->AutoScrollEnabled());
    // A drop is one step: its undo takes the text back (a moved text returns selected where it
    // was), its redo drops it again, selected.
    if (c.text == "abcdefgh\r\nijklmnop") continue;
    v->GetUndo()->Undo();
    EXPECT_EQ(v->GetLines()->GetTextStr(), "abcdefgh\r\nijklmnop");
    // A copy left its source in place, so only a move is checked for getting its old selection
    // back.
    if (!c.ctrl) {
      EXPECT_TRUE(v->GetSelected());
      v->GetSelection(first, last);
      EXPECT_EQ(first, (TPoint{2, 0}));
      EXPECT_EQ(last, (c.box ? TPoint{5, 1} : TPoint{5, 0}));
    }
    v->GetUndo()->Redo();
    EXPECT_EQ(v->GetLines()->GetTextStr(), c.text);
    EXPECT_TRUE(v->GetSelected());
    v->GetSelection(first, last);
    EXPECT_EQ(first, c.selFirst);
    EXPECT_EQ(last, c.selLast);
  }
}

// ---------------------------------------------------------------------------------------------
// Links

TEST(EditorViewLinks, LinksOpenThroughTheDesktopOnlyWhenSafe) {
  // A link ends at a space, which the temporary folder's path may hold: the files lie in the short
  // folder of the test.
  const fs::path folder = ShortTestFolder() / "links";
  fs::create_directories(folder);
  WriteFileBytes(folder / "memo.txt", "x");
  WriteFileBytes(folder / "tool", "#!/bin/sh\n");
  // The execute permission makes this a program to the system; the name has no extension that
  // would tell.
  fs::permissions(folder / "tool", fs::perms::owner_all);
  // The link in the text carries the path in the form the memo uses, while the started program
  // must receive the native one.
  const std::string dir = SystemFileName(folder.string());
  const std::string native = folder.string();
  struct Case {
    const char* name;
    std::string text;
    bool readOnly;
    bool twice;
    std::vector<std::string> args;  // of the one "xdg-open" start; empty: nothing started
  };
  const Case cases[] = {
      {"read-only: one click opens a web link", "see http://a.example/x", true, false, {"http://a.example/x"}},
      {"editable: one click does not", "see http://a.example/x", false, false, {}},
      {"editable: a double click does", "see https://a.example/x", false, true, {"https://a.example/x"}},
      {"a mail address gets its scheme", "to me@a.example.org", true, false, {"mailto:me@a.example.org"}},
      {"a file link opens the file", "go file://" + dir + "/memo.txt", true, false, {native + "/memo.txt"}},
      {"a file link to a program is not run", "go file://" + dir + "/tool", true, false, {}},
      {"a link behind hidden ruby", "漢字《かんじ》 http://a.example/x", true, false, {"http://a.example/x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(600, 400);
    Show(host.Style(), eiUrl, true);
    Show(host.Style(), eiMail, true);
    Show(host.Style(), eiRubi, true);
    host.Style()->FReadOnly = c.readOnly;
    host.Relayout();
    host.SetText({c.text});
    TEditorView* v = host.View;
    // Column 6 lies in the link in every case. In the last one this holds only because the hidden
    // ruby takes no columns: 漢字 and the blank fill columns 1 to 5, and the link starts at 6.
    const TPoint p = CellPoint(v, {6, 0});
    v->HitTest(p);
    // If the point missed the link, the cases that expect no start would pass without testing
    // anything.
    ASSERT_TRUE(v->GetHitKind() == hkUrl || v->GetHitKind() == hkMail);
    // Must exist before the click, since it collects the program starts that the click causes.
    TRecordedStarts rec;
    c.twice ? DoubleClick(v, p) : Click(v, p);
    if (c.args.empty()) {
      EXPECT_TRUE(rec.Starts.empty());
      continue;
    }
    ASSERT_EQ(rec.Starts.size(), 1u);
    EXPECT_EQ(rec.Starts[0].Program, "xdg-open");
    EXPECT_EQ(rec.Starts[0].Args, c.args);
  }
}

TEST(EditorViewLinks, AMissingFileIsReportedAndNothingOpens) {
  TEditorHost host(600, 400);
  Show(host.Style(), eiUrl, true);
  // In read-only text a single click is enough to follow a link.
  host.Style()->FReadOnly = true;
  host.Relayout();
  host.SetText({"go file:///no/such/folder/memo.txt"});
  TEditorView* v = host.View;
  std::string shown;
  // Set up before the click, because the modal box holds up the click until its button is pressed.
  // A window without buttons leaves the text empty and fails the check.
  WhenModalShown([&shown](QWidget* Window) {
    shown = ButtonTexts(Window).empty() ? "" : "box";
    ClickButton(Window, "OK");
  });
  TRecordedStarts rec;
  Click(v, CellPoint(v, {6, 0}));
  EXPECT_EQ(shown, "box");
  EXPECT_TRUE(rec.Starts.empty());
}

// ---------------------------------------------------------------------------------------------
// Hints

// Resting the mouse on a footnote mark shows that mark's annotation.
TEST(EditorViewHints, AFootnoteMarkShowsItsOwnAnnotation) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> hints;  // one per mark, in order
  };
  const Case cases[] = {
      {"at the end of the line", "注記［＃注の本文］", {"注の本文"}},
      {"before more text", "注記［＃注の本文］あと", {"注の本文"}},
      {"at the start of the line", "［＃先頭注］本文", {"先頭注"}},
      {"two in one line", "ab［＃一］cd［＃二］ef", {"一", "二"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(420, 320);
    Show(host.Style(), eiFootNote, true);
    Show(host.Style(), eiFootNoteMark, true);
    host.FixedColumns(20);
    host.SetText({c.text, "次"});
    TEditorView* v = host.View;
    TRects marks;
    v->GetFootNoteMarkRects(0, marks);
    // Ends the test on a wrong number of marks, since the loop uses the same index for both lists.
    ASSERT_EQ(marks.size(), c.hints.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
      // Aims at the middle of the mark. Qt's tooltip event needs the point both in the window and
      // on the screen.
      const QPoint at((marks[i].Left + marks[i].Right) / 2, (marks[i].Top + marks[i].Bottom) / 2);
      QWidget* w = host.Host->Handle();
      QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
      QApplication::sendEvent(w, &e);
      THintWindow* hint = CurrentHintWindow();
      ASSERT_NE(hint, nullptr) << "mark " << i;
      EXPECT_EQ(hint->GetCaption(), c.hints[i]) << "mark " << i;
      // Removes the hint before the next mark is tried; otherwise the window left over from this
      // one could pass for the next.
      HideHintWindow(true);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Keys and commands

TEST(EditorViewCommands, KeysMapToTheViewsCommands) {
  struct Case {
    uint16_t key;
    TShiftState shift;
    int32_t command;
  };
  // Command 0 means that the key has no command with these modifiers, as for a plain A, which must
  // stay free for typing. The modifiers have to match as a set: Page Up gives 8 with Ctrl, but 34
  // with Ctrl and Shift or with none. VK_F1 + 2 is F3.
  const Case cases[] = {
      {VK_PRIOR, {ssCtrl}, 8},           {VK_NEXT, {ssCtrl}, 9},           {VK_PRIOR, {ssCtrl, ssShift}, 34},
      {VK_NEXT, {ssCtrl, ssShift}, 35},  {VK_PRIOR, {}, 34},               {VK_LEFT, {ssAlt}, 10},
      {VK_DOWN, {ssShift}, 13},          {VK_RIGHT, {ssCtrl, ssShift}, 15}, {VK_LEFT, {ssAlt, ssShift}, 0},
      {VK_HOME, {ssCtrl}, 28},           {VK_END, {ssShift}, 27},          {'A', {ssCtrl}, 45},
      {'H', {ssCtrl}, 46},               {VK_BACK, {ssShift}, 48},         {VK_DELETE, {ssCtrl}, 53},
      {'Z', {ssCtrl}, 79},               {VK_F1 + 2, {ssShift}, 81},       {VK_F1 + 2, {}, 82},
      {'F', {ssCtrl}, 84},               {VK_INSERT, {}, 0},               {VK_INSERT, {ssShift}, 88},
      {VK_INSERT, {ssAlt}, 89},          {'A', {}, 0},
  };
  TEditorHost host(400, 400);
  for (const Case& c : cases) EXPECT_EQ(host.View->KeyToCommandNo(c.key, c.shift), c.command) << "key " << c.key;
  // Having a number does not mean that the view carries it out: 84 is what Ctrl+F gives above, yet
  // the view answers false and leaves it to the caller.
  for (int32_t unhandled : {40, 84, 90}) EXPECT_FALSE(host.View->ExecuteCommand(unhandled, 0)) << unhandled;
}

TEST(EditorViewCommands, CtrlPageUpZoomsWhileCtrlShiftPageUpScrolls) {
  TEditorHost host(400, 200);
  std::vector<std::string> lines(60, "text");
  host.SetText(lines);
  TEditorView* v = host.View;
  // Sixty lines are taller than the 200 pixel host, so there is room to scroll. A negative Y means
  // scrolled down, and paging up must bring it closer to 0.
  v->SetOffset({0, -300});
  const double ratio = v->GetRatio();
  EXPECT_TRUE(v->ExecuteCommand(v->KeyToCommandNo(VK_PRIOR, {ssCtrl, ssShift}), 0));
  EXPECT_GT(v->GetOffset().Y, -300);
  // Scrolling must leave the zoom exactly as it was, which is why the two values are compared for
  // equality.
  EXPECT_EQ(v->GetRatio(), ratio);
  EXPECT_TRUE(v->ExecuteCommand(v->KeyToCommandNo(VK_PRIOR, {ssCtrl}), 0));
  EXPECT_GT(v->GetRatio(), ratio);
}

TEST(EditorViewCommands, ShiftExtendsOneCommandAndStickyModeStays) {
  TEditorHost host(400, 400);
  host.SetText({"abc", "def", "ghi"});
  TEditorView* v = host.View;
  TInput in(host);
  in.Hold(Qt::Key_Shift);
  v->ExecuteCommand(13, 0);
  in.Let(Qt::Key_Shift);
  EXPECT_TRUE(v->GetSelected());
  EXPECT_EQ(v->GetSelectAnchor(), (TPoint{1, 0}));
  EXPECT_EQ(v->GetCaret(), (TPoint{1, 1}));
  v->ExecuteCommand(13, 0);
  EXPECT_FALSE(v->GetSelected());

  v->ExecuteCommand(89, 0);
  in.Hold(Qt::Key_Shift);
  v->ExecuteCommand(12, 0);
  in.Let(Qt::Key_Shift);
  v->ExecuteCommand(11, 0);
  EXPECT_TRUE(v->GetStickySelect());
  EXPECT_TRUE(v->GetSelected());
  EXPECT_EQ(v->GetSelectAnchor(), (TPoint{1, 2}));
  EXPECT_EQ(v->GetCaret(), (TPoint{2, 1}));
}

// ---------------------------------------------------------------------------------------------
// Header and footer codes, style changes, buffer notifications

TEST(EditorViewHeaderFooter, FileCodesAndHeadings) {
  TTempDir tmp;
  const std::string file = tmp.File("予定 メモ.txt");
  WriteFileBytes(NativeFileName(file), "x");
  // Gives the file a known write time, so that the expanded date can be compared with a fixed
  // text.
  ASSERT_TRUE(SetFileLocalTime(NativeFileName(file), TDateTime{2025, 11, 28, 17, 30, 0, 0}));
  TEditorHost host(400, 400);
  host.SetText({"本文", "■見出し一", "本文", "■見出し二"});
  TEditorView* v = host.View;
  v->GetLines()->SetFileName(file);
  std::string left, center, right;
  // The &b codes split the template into its left, centre and right parts, and the bar is plain
  // text. &f gives the file name and &F the name without its extension. &h gives "2,4", the places
  // of the two ■ lines counted from 1.
  v->ExpandHeaderFooter("&f|&F&b&D&b&h", 0, left, center, right);
  EXPECT_EQ(left, "予定 メモ.txt|予定 メモ");
  EXPECT_EQ(center, "2025/11/28");  // the file's last write
  EXPECT_EQ(right, "2,4");

  // Two pages on a paper: the file codes stand only on the first.
  host.Style()->SetPaperLevelDivide(2);
  // Page index 1 is the second page on the same paper, so neither code may leave anything there.
  v->ExpandHeaderFooter("&f&D", 1, left, center, right);
  EXPECT_EQ(left, "");
}

TEST(EditorViewStyle, AStyleChangeSetsTheDragScrollingAndClearsTheHistory) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    TEditorHost host(400, 400);
    host.SetText({"abc", "def"});
    TEditorView* v = host.View;
    // Moving the caret puts an entry into the history. Without one, the check after the relayout
    // would pass even if nothing were cleared.
    v->SetCaretPos({2, 1});
    ASSERT_TRUE(v->GetUndo()->CanUndo());
    host.Style()->FVertical = vertical;
    host.Relayout();
    EXPECT_FALSE(v->GetUndo()->CanUndo());
    // The order is up, down, left, right. Vertical lines follow each other from right to left, so
    // going on in the text means scrolling left: 21, the command for down in horizontal writing,
    // moves to left, and 20 moves from up to right.
    const int32_t expected[4] = {vertical ? 0 : 20, vertical ? 0 : 21, vertical ? 21 : 0, vertical ? 20 : 0};
    EXPECT_EQ(v->FAutoScrollUpCommand, expected[0]);
    EXPECT_EQ(v->FAutoScrollDownCommand, expected[1]);
    EXPECT_EQ(v->FAutoScrollLeftCommand, expected[2]);
    EXPECT_EQ(v->FAutoScrollRightCommand, expected[3]);
  }
}

TEST(EditorViewEvents, BufferNotificationsReachTheViewsEvents) {
  TEditorHost host(400, 400);
  TEditorView* v = host.View;
  std::vector<std::string> heard;
  // The change happens in the buffer, but listeners must get the view as the sender. Any other
  // sender is noted as "?" and breaks the comparison below, which also checks the order and that
  // each event comes once.
  v->OnModifiedChange = [&](TObject* Sender) { heard.push_back(Sender == v ? "modified" : "?"); };
  v->OnFileNameChange = [&](TObject* Sender) { heard.push_back(Sender == v ? "name" : "?"); };
  v->GetLines()->SetModified(true);
  v->GetLines()->SetFileName("a.txt");
  EXPECT_EQ(heard, (std::vector<std::string>{"modified", "name"}));
}

// Runs once the editing operations are in: until then the view leaves the text as it is.
TEST(EditorViewCommands, EditingKeysChangeTheText) {
  struct Case {
    const char* name;
    uint16_t key;
    TShiftState shift;
    std::string text;
  };
  const Case cases[] = {
      {"Backspace deletes the character before the caret", VK_BACK, {}, "acdef"},
      {"Delete deletes the one at it", VK_DELETE, {}, "abdef"},
      {"Ctrl+Z takes back the deletion", 'Z', {ssCtrl}, "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorHost host(400, 400);
    host.SetText({"abcdef"});
    TEditorView* v = host.View;
    // Column 3 is between b and c, so Backspace takes the b and Delete the c.
    v->SetCaret({3, 0}, 0, false, false, 0);
    // An undo needs something to take back, so the c is deleted first; Ctrl+Z then has to restore
    // the full text.
    if (c.key == 'Z') v->ExecuteCommand(v->KeyToCommandNo(VK_DELETE, {}), 0);
    // Goes from the key to its number and from there to the action, so a wrong mapping fails here
    // as well as a command that does nothing.
    EXPECT_TRUE(v->ExecuteCommand(v->KeyToCommandNo(c.key, c.shift), 0));
    EXPECT_EQ(v->GetLines()->GetTextStr(), c.text);
  }
}
