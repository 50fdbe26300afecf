/*
 * Drives a live editor control through its setters, its style object and Qt events, then compares
 * the text, bars, carets and pictures that result. Nearly every test builds TEditorWindow, which
 * shows and focuses one editor. From there style changes pass through Restyle, key strokes through
 * Key and input method events through Compose, and the checks read the editor, its view or the
 * shared system caret. Table tests mostly build a new window per row, so a style set by one row
 * can't reach the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>
#include <cstdlib>

#include "platform/system/AppPaths.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/Carets.h"
#include "platform/system/Cp932.h"
#include "editor/Editors.h"
#include "foundation/model/Files.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

namespace {

// A shown, focused editor on a window.
struct TEditorWindow {
  // The order matters: the Qt application must exist before a widget is made, and the window is
  // shown and activated before SetFocus, because a Qt widget gets keyboard focus only inside an
  // active window. The final processEvents delivers the pending activation and focus events, so a
  // test starts with a settled editor.
  TEditorWindow() {
    EnsureQtApp();
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, 420, 320);
    Window->Show();
    Editor = New<TEditor>(Window.get());
    Editor->SetParent(Window.get());
    Editor->SetBounds(0, 0, 400, 300);
    Window->Handle()->activateWindow();
    Editor->SetFocus();
    QApplication::processEvents();
  }
  TEditorStyle* Style() const { return Editor->GetStyle(); }
  // Changes plain style values and lets the control hear of it.
  template <class F>
  void Restyle(F Change) const {
    // Plain fields such as FVertical are written without any notice, so the change is bracketed by
    // Changing and Changed. Tests that write such fields should go through here, or the control
    // would not hear of the new values.
    Style()->Changing(-1);
    Change(*Style());
    Style()->Changed(-1);
  }
  void ShowValue(int32_t ValueID, bool Shown) const {
    // Status 1 shows the value and 0 hides it.
    Restyle([&](TEditorStyle& s) { s.Info(ValueID)->SetStatus(Shown ? 1 : 0); });
  }
  std::string Text() const {
    std::string s;
    Editor->GetText(s);
    return s;
  }
  // Text and compositions in code page 932.
  void Key(int QtKey, const std::string& Text = {}, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) const {
    // sendEvent runs the handlers before it returns, so the text can be checked right after Key
    // without processing the event queue.
    QKeyEvent press(QEvent::KeyPress, QtKey, Modifiers, Cp932ToQString(Text));
    QApplication::sendEvent(Editor->Handle(), &press);
    QKeyEvent release(QEvent::KeyRelease, QtKey, Modifiers, Cp932ToQString(Text));
    QApplication::sendEvent(Editor->Handle(), &release);
  }
  void Compose(const std::string& Preedit, const std::string& Commit = {}) const {
    // With both strings empty the event ends a running composition without inserting anything.
    // With both filled, a single event commits one text and opens the next composition.
    QInputMethodEvent e(Cp932ToQString(Preedit), {});
    if (!Commit.empty()) e.setCommitString(Cp932ToQString(Commit));
    QApplication::sendEvent(Editor->Handle(), &e);
  }

  TOwned<TWinControl> Window;
  TEditor* Editor = nullptr;
};

// The lines of a style file that sets Vertical, as a style block carries them.
std::string VerticalStyleLines() {
  // The lines come from a real SaveToFile, so the block in the tests keeps to whatever format the
  // style class writes.
  TTempDir dir;
  TOwned<TEditorStyle> style(static_cast<TEditorStyle*>(TDataItemClass::Of<TEditorStyle>().Create(nullptr)));
  style->FVertical = true;
  style->SaveToFile(dir.File("v.kes"), "", false);
  std::string text = ReadFileBytes(dir.Path() / "v.kes");
  while (text.size() >= 2 && text.ends_with("\r\n")) text.resize(text.size() - 2);
  // The trailing CR LF pairs are gone by now, so that callers place their own breaks: text ending
  // in "x\r\n\r\n" comes back ending in "x".
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Text, documents and the style block

TEST(Editor, StyleBlockAtTheEndOfTheText) {
  // A block counts only when it closes the text: a marker line, the style lines and a second
  // marker line with its break. The rows each spoil one of these conditions and expect the text to
  // stay whole. When the block is taken, the break before its opening marker goes too, which
  // leaves "本文" without a line end.
  const std::string style = VerticalStyleLines();
  struct RCase {
    const char* Name;
    bool BottomStyleInfo;
    std::string Text;
    std::string Kept;  // the text afterwards
    bool Vertical;
  } cases[] = {
      {"block taken", true, "本文\r\n@@@\r\n" + style + "\r\n@@@\r\n", "本文", true},
      {"option off", false, "本文\r\n@@@\r\n" + style + "\r\n@@@\r\n", "本文\r\n@@@\r\n" + style + "\r\n@@@\r\n", false},
      {"no final break", true, "本文\r\n@@@\r\n" + style + "\r\n@@@", "本文\r\n@@@\r\n" + style + "\r\n@@@", false},
      {"no opening marker", true, "本文\r\n" + style + "\r\n@@@\r\n", "本文\r\n" + style + "\r\n@@@\r\n", false},
      {"text after the block", true, "@@@\r\n" + style + "\r\n@@@\r\n末尾", "@@@\r\n" + style + "\r\n@@@\r\n末尾", false},
      {"block is the whole text", true, "@@@\r\n" + style + "\r\n@@@\r\n", "", true},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditorWindow w;
    w.Editor->SetBottomStyleInfo(c.BottomStyleInfo);
    w.Editor->SetText(c.Text);
    EXPECT_EQ(w.Text(), c.Kept);
    EXPECT_EQ(w.Style()->FVertical, c.Vertical);
    // The last row leaves an empty text, and even then the view must have a line for the caret to
    // stand on.
    EXPECT_GE(w.Editor->GetView()->GetLines()->GetCount(), 1);
  }
  std::string temp;
  GetTempFolder(temp);
  // The temporary style file holds the bare style lines with one final break, without markers or
  // text. Both accepted rows carry the same lines, so it doesn't matter which of them wrote the
  // file last.
  EXPECT_EQ(ReadFileBytes(NativeFileName(temp + TempEditorStyleName)), style + "\r\n");
}

// The second argument of OpenFile decides between replacing the shown document (false) and adding
// another one (true). The document count tells the two apart.
TEST(Editor, OpenFileKeepsOrReplacesTheBuffer) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "memo.txt", "一行目\r\n二行目");
  TEditorWindow w;
  TEditListInfoList* docs = w.Editor->GetView()->GetDocuments();
  w.Editor->SetText("古い本文");

  // A missing file must not cost the user the text on screen when it would have replaced it.
  w.Editor->OpenFile(dir.File("missing.txt"), false);
  EXPECT_EQ(w.Text(), "古い本文");

  // This name stands for no file on disk: it empties the buffer and becomes its file name, while
  // the count stays at 1.
  w.Editor->OpenFile(NewDocumentName, false);
  EXPECT_EQ(w.Text(), "");
  EXPECT_EQ(w.Editor->GetView()->GetLines()->GetFileName(), NewDocumentName);
  EXPECT_EQ(docs->GetCount(), 1);

  w.Editor->SetText("残る文書");
  // When a document is added, the missing file still gives a new, empty one, so the count goes
  // from 1 to 2.
  w.Editor->OpenFile(dir.File("missing.txt"), true);
  EXPECT_EQ(docs->GetCount(), 2);
  EXPECT_EQ(w.Text(), "");
  w.Editor->OpenFile(dir.File("memo.txt"), true);
  EXPECT_EQ(docs->GetCount(), 3);
  EXPECT_EQ(w.Text(), "一行目\r\n二行目");
  // The first document keeps its text behind the two that were added after it.
  EXPECT_EQ(docs->GetItem(0)->FLines->GetTextStr(), "残る文書");
}

TEST(Editor, ReadOnlyBackToFalseClearsTheStyleKey) {
  TEditorWindow w;
  w.Editor->SetReadOnly(true);
  // The flag is checked in the style and in the view as well as on the control, since setting it
  // on the control has to reach both.
  EXPECT_TRUE(w.Style()->FReadOnly);
  EXPECT_TRUE(w.Editor->GetView()->IsReadOnly());
  w.Editor->SetReadOnly(false);
  EXPECT_FALSE(w.Style()->FReadOnly);
  EXPECT_FALSE(w.Editor->GetReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Background picture

TEST(Editor, BackgroundPictureByPlaceAndExtension) {
  TTempDir dir;
  std::string appData;
  GetAppDataFolder(appData);
  // The picture folder is appended to the application data folder as it stands, with no separator
  // put in between.
  const std::string imageFolder = appData + EditorImageFolder;
  ForceDirectories(imageFolder);
  SetProgramFolderOverride(dir.SysPath() + "/");
  // The widths identify the picture found: 3 for the bitmaps and 4 for the JPEG files.
  auto bmp = MakeTestBitmap(3, 2);
  bmp->SaveToFile(dir.File("back.bmp"));
  bmp->SaveToFile(imageFolder + "folder.bmp");
  const std::string jpeg = MakeJpeg(4, 5, 10, 200, 10, false);
  for (const char* name : {"a.jpg", "b.JPG", "c.jpeg"}) WriteFileBytes(dir.Path() / name, jpeg);
  // These bytes are no picture at all, and the row expects no picture rather than an exception, so
  // the extension alone has to rule the file out.
  WriteFileBytes(dir.Path() / "d.png", "not looked at");

  struct RCase {
    std::string BackBmp;
    int32_t Width;  // 0: no picture
  } cases[] = {
      {dir.File("back.bmp"), 3},  // the name as it is
      {"folder.bmp", 3},          // the picture folder of the application data
      {"a.jpg", 4},               // the program folder
      {"b.JPG", 4},
      {"c.jpeg", 0},
      {"d.png", 0},
      {"missing.bmp", 0},
      {"", 0},
  };
  TEditorWindow w;
  // One editor serves all rows, so the rows without a picture also prove that the one loaded
  // before is dropped: "c.jpeg" follows "b.JPG", which had loaded.
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.BackBmp);
    w.Style()->SetBackBmp(c.BackBmp);
    TBitmap* picture = w.Editor->GetView()->GetBackgroundBitmap();
    if (c.Width == 0) {
      EXPECT_EQ(picture, nullptr);
    } else {
      // An assertion, not an expectation, because the next line reads through the pointer.
      ASSERT_NE(picture, nullptr);
      EXPECT_EQ(picture->GetWidth(), c.Width);
    }
  }
  SetProgramFolderOverride("");
  // This file lies outside the temporary directory, so it has to be removed here.
  DeleteFile(imageFolder + "folder.bmp");
}

TEST(Editor, BrokenPictureRaises) {
  TTempDir dir;
  // The "BM" signature and the extension both announce a bitmap, and only the rest is broken.
  // Unlike a missing file, which quietly gives no picture, this raises out of SetBackBmp itself.
  WriteFileBytes(dir.Path() / "bad.bmp", "BMnot a picture");
  TEditorWindow w;
  EXPECT_THROW(w.Style()->SetBackBmp(dir.File("bad.bmp")), EInvalidGraphic);
}

// ---------------------------------------------------------------------------------------------
// Scroll bars, wheel and tabs

TEST(Editor, ScrollBarsAndWheelFollowTheWritingDirection) {
  // The first and last rows differ only in Paper. The second bar and the other Ctrl+wheel commands
  // of the last row therefore come from the visible paper, not from the tiling, which is switched
  // on in every row.
  struct RCase {
    const char* Name;
    bool Paper, Vertical, PageRoll;
    bool VBar, HBar;
    int32_t Up, Down, CtrlUp, CtrlDown;
    bool SystemLines;
  } cases[] = {
      {"horizontal", false, false, false, true, false, 2, 1, 37, 36, true},
      {"vertical", false, true, false, false, true, 4, 3, 39, 38, true},
      {"page roll", false, false, true, true, false, 34, 35, 0, 0, false},
      {"paper tiled downward", true, false, false, true, true, 2, 1, 4, 3, true},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditorWindow w;
    w.Restyle([&](TEditorStyle& s) {
      s.SetPaperVisible(c.Paper);
      s.SetPaperTileVertical(true);
      s.FVertical = c.Vertical;
      s.FPageRoll = c.PageRoll;
    });
    EXPECT_EQ(w.Editor->GetVScrollBar()->GetVisible(), c.VBar);
    EXPECT_EQ(w.Editor->GetHScrollBar()->GetVisible(), c.HBar);
    EXPECT_EQ(w.Editor->FWheelUpCommand, c.Up);
    EXPECT_EQ(w.Editor->FWheelDownCommand, c.Down);
    EXPECT_EQ(w.Editor->FCtrlWheelUpCommand, c.CtrlUp);
    EXPECT_EQ(w.Editor->FCtrlWheelDownCommand, c.CtrlDown);
    // The expected line count is asked of the system at run time, so the test doesn't depend on
    // the desktop's wheel setting. Page roll uses 1 instead.
    EXPECT_EQ(w.Editor->FWheelLines, c.SystemLines ? WheelScrollLines() : 1);
  }
}

TEST(Editor, InputMethodFollowsTheStyle) {
  TEditorWindow w;
  EXPECT_EQ(w.Editor->GetImeMode(), imDontCare);
  EXPECT_TRUE(GetImeOpenStatus(w.Editor->Handle()));
  // The input method is open at the start, so it is closed first. Opening it first would show no
  // difference.
  w.Restyle([](TEditorStyle& s) { s.FImeControl = 2; });
  EXPECT_EQ(w.Editor->GetImeMode(), imClose);
  EXPECT_FALSE(GetImeOpenStatus(w.Editor->Handle()));
  w.Restyle([](TEditorStyle& s) { s.FImeControl = 1; });
  EXPECT_EQ(w.Editor->GetImeMode(), imOpen);
  EXPECT_TRUE(GetImeOpenStatus(w.Editor->Handle()));
}

// ---------------------------------------------------------------------------------------------
// System caret and composition

TEST(Editor, SystemCaretOnlyWithoutTheViewsCaret) {
  TEditorWindow w;
  // The system caret goes with the keyboard focus, so without it the checks below would say
  // nothing about the style.
  ASSERT_TRUE(w.Editor->Focused());
  w.ShowValue(eiCaret, true);
  EXPECT_FALSE(w.Editor->GetCaretCreated());
  EXPECT_NE(SystemCaret().Owner, w.Editor);

  w.ShowValue(eiCaret, false);
  ASSERT_TRUE(w.Editor->GetCaretCreated());
  EXPECT_EQ(SystemCaret().Owner, w.Editor);
  EXPECT_TRUE(SystemCaret().Visible());
  TRect caret;
  w.Editor->GetView()->GetCurrentCaretRect(caret);
  // The caret rectangle is in the view's coordinates and the control adds 2 each way: a caret at
  // 10, 20 in the view puts the system caret at 12, 22.
  EXPECT_EQ(SystemCaret().Pos, (TPoint{caret.Left + 2, caret.Top + 2}));

  // Composing hides the system caret until the composition ends.
  w.Compose("かな");
  EXPECT_FALSE(SystemCaret().Visible());
  w.Compose("");
  EXPECT_TRUE(SystemCaret().Visible());

  // Read-only takes the system caret away even though the view's own caret is still switched off.
  w.Editor->SetReadOnly(true);
  EXPECT_FALSE(w.Editor->GetCaretCreated());
  EXPECT_NE(SystemCaret().Owner, w.Editor);
}

TEST(Editor, CompositionHidesTheViewsCaret) {
  TEditorWindow w;
  w.ShowValue(eiCaret, true);
  w.Compose("にほん");
  EXPECT_TRUE(w.Editor->GetView()->GetImeComposing());
  EXPECT_EQ(w.Editor->GetImeComposition()->GetText(), "にほん");
  // An empty preedit without a commit abandons the composition, which must clear both the view's
  // flag and the stored text.
  w.Compose("");
  EXPECT_FALSE(w.Editor->GetView()->GetImeComposing());
  EXPECT_EQ(w.Editor->GetImeComposition()->GetText(), "");
}

TEST(Editor, CompositionStandsAtTheCaretInBothDirections) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical);
    TEditorWindow w;
    w.Restyle([&](TEditorStyle& s) { s.FVertical = vertical; });
    w.Compose("漢字");
    TPoint point;
    w.Editor->GetView()->GetImeCaretPoint(point);
    // In vertical writing the composition hangs from the right edge of its column, one font height
    // further right. The height can be negative, hence abs. A point at 100, 50 with a height of
    // -16 gives 118, 52 when vertical and 102, 52 when horizontal.
    const int32_t across = vertical ? std::abs(w.Editor->GetView()->GetFontHeight()) : 0;
    const TImeComposition* composition = w.Editor->GetImeComposition();
    EXPECT_EQ(composition->GetPos(), (TPoint{point.X + 2 + across, point.Y + 2}));
    EXPECT_EQ(composition->Vertical(), vertical);
    // The input method hears of a caret that lies inside the column or line of the composition.
    const QRect r = w.Editor->Handle()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // The right edge is computed as x plus width because QRect::right() returns one less than
    // that.
    EXPECT_EQ(vertical ? r.x() + r.width() : r.x(), composition->GetPos().X);
    EXPECT_EQ(r.y(), composition->GetPos().Y);
    const TRect box = composition->BoxRect();
    EXPECT_EQ(vertical ? box.Right : box.Left, composition->GetPos().X);
    // Two full-width characters stand on top of each other or side by side, so the box shape shows
    // which way they were laid out.
    EXPECT_EQ(vertical, box.Height() > box.Width());
  }
}

// ---------------------------------------------------------------------------------------------
// Typing

TEST(Editor, TypedCharactersAreInserted) {
  // Return arrives as a bare CR and must be stored as CR LF. Escape and Alt+A carry text as well,
  // yet nothing of it may be inserted.
  struct RCase {
    int QtKey;
    std::string Text;
    Qt::KeyboardModifiers Modifiers;
    std::string Inserted;
  } cases[] = {
      {Qt::Key_A, "a", Qt::NoModifier, "a"},
      {Qt::Key_Exclam, "!", Qt::ShiftModifier, "!"},
      {Qt::Key_unknown, "ｱ", Qt::NoModifier, "ｱ"},  // half-width katakana: one byte
      {Qt::Key_unknown, "全角", Qt::NoModifier, "全角"},  // double-byte text arrives whole
      {Qt::Key_Return, "\r", Qt::NoModifier, "\r\n"},
      {Qt::Key_Escape, "\x1b", Qt::NoModifier, ""},
      {Qt::Key_A, "a", Qt::AltModifier, ""},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Inserted);
    TEditorWindow w;
    w.Key(c.QtKey, c.Text, c.Modifiers);
    EXPECT_EQ(w.Text(), c.Inserted);
  }
}

TEST(Editor, ComposedTextIsInsertedOnce) {
  TEditorWindow w;
  int32_t changes = 0;
  w.Editor->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, w.Editor);
    ++changes;
  };
  w.Compose("にほんご");
  EXPECT_EQ(w.Text(), "");
  w.Compose("", "日本語");
  EXPECT_EQ(w.Text(), "日本語");
  // Composing alone reports no change, and the commit of three characters reports one, not three.
  EXPECT_EQ(changes, 1);
  // A commit that opens the next composition at once.
  w.Compose("か", "です");
  // The "か" of the new composition is still uncommitted and must not show up in the text.
  EXPECT_EQ(w.Text(), "日本語です");
  EXPECT_EQ(changes, 2);
  w.Key(Qt::Key_B, "b");
  EXPECT_EQ(w.Text(), "日本語ですb");
  EXPECT_EQ(changes, 3);
}

TEST(Editor, TabIsTypedOnlyWhenTabsAreShown) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    TEditorWindow w;
    w.ShowValue(eiTab, shown);
    // WantTabs has to follow the style value, since it decides whether the control gets the Tab
    // key.
    EXPECT_EQ(w.Editor->GetWantTabs(), shown);
    w.Key(Qt::Key_Tab, "\t");
    EXPECT_EQ(w.Text(), shown ? "\t" : "");
  }
}

// What an editor on a form writes is the editor's alone: a Return that breaks a line presses no
// default button and a Tab moves no focus. A read-only editor writes nothing, and its Return goes
// on to the form's default button.
TEST(Editor, KeysTheEditorWritesStayWithIt) {
  struct RCase {
    const char* Name;
    bool ReadOnly;
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    const char* Written;
    int Clicks;
  };
  // Shift+Tab comes as a back tab without text, as the desktop sends it.
  const RCase cases[] = {
      {"Return", false, Qt::Key_Return, Qt::NoModifier, "\r", "\r\n", 0},
      {"Tab", false, Qt::Key_Tab, Qt::NoModifier, "\t", "\t", 0},
      {"Shift+Tab", false, Qt::Key_Backtab, Qt::ShiftModifier, "", "", 0},
      {"Tab, read-only", true, Qt::Key_Tab, Qt::NoModifier, "\t", "", 0},
      {"Return, read-only", true, Qt::Key_Return, Qt::NoModifier, "\r", "", 1},
  };
  EnsureQtApp();
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TForm> form(New<TForm>());
    form->SetBounds(0, 0, 420, 360);
    // A second control gives Tab somewhere to go. Without it the focus check at the end would
    // prove nothing.
    TEdit* other = New<TEdit>(form.get());
    other->SetBounds(0, 0, 200, 24);
    TEditor* editor = New<TEditor>(form.get());
    editor->SetParent(form.get());
    editor->SetBounds(0, 30, 400, 280);
    TButton* ok = New<TButton>(form.get());
    ok->SetCaption("OK");
    // The default button receives a Return that the editor doesn't use, and its click count shows
    // whether the key was passed on.
    ok->Default = true;
    ok->SetBounds(300, 320, 80, 30);
    int clicks = 0;
    ok->OnClick = [&clicks](TObject*) { ++clicks; };
    form->Show();
    form->Handle()->activateWindow();
    editor->SetFocus();
    editor->SetReadOnly(c.ReadOnly);
    QApplication::processEvents();
    ASSERT_TRUE(editor->Focused());
    // Latin-1 is enough here, as the texts of this table are plain ASCII.
    QKeyEvent press(QEvent::KeyPress, c.QtKey, c.Modifiers, QString::fromLatin1(c.Text));
    QApplication::sendEvent(editor->Handle(), &press);
    QKeyEvent release(QEvent::KeyRelease, c.QtKey, c.Modifiers, QString::fromLatin1(c.Text));
    QApplication::sendEvent(editor->Handle(), &release);
    // Lets a queued click or focus change take effect before the checks, so that a late one is not
    // missed.
    QApplication::processEvents();
    std::string written;
    editor->GetText(written);
    EXPECT_EQ(written, c.Written);
    EXPECT_EQ(clicks, c.Clicks);
    EXPECT_TRUE(editor->Focused());
  }
}
