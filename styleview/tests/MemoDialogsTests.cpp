/*
 * Drives the memo dialog through its widgets and checks its layout, results, button states and
 * clipboard actions. GetMemoDialog returns one shared object, so text and flags set by one case
 * are still there in the next. Execute returns only after the dialog closes, so a case first hands
 * WhenModalShown a callback that works on the open window and then closes it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/system/Clipboard.h"
#include "platform/system/Cp932.h"
#include "styleview/layout/MemoDialogs.h"
#include "testsupport/TestSupport.h"

namespace {

// Types Text (ASCII) into the dialog's box as the keyboard does.
void Type(TMemoDialog* Dialog, const std::string& Text) {
  QWidget* box = Dialog->Memo->Handle();
  for (char ch : Text) {
    // Each event carries the code Key_A; the box takes the character from the event's string,
    // which is how "!" arrives as "!".
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(QChar(ch)));
    QApplication::sendEvent(box, &key);
  }
}

}  // namespace

TEST(MemoDialog, LayoutCaptionAndButtons) {
  EnsureQtApp();
  TMemoDialog* d = GetMemoDialog();
  EXPECT_EQ(GetMemoDialog(), d);  // made once
  EXPECT_EQ(d->GetClientWidth(), 339);
  EXPECT_EQ(d->GetClientHeight(), 261);
  EXPECT_EQ(d->Memo->GetBoundsRect(), Bounds(8, 29, 323, 189));
  EXPECT_EQ(d->Memo->GetScrollBars(), ssVertical);
  EXPECT_EQ(d->ToolBar->GetHeight(), 23);
  EXPECT_EQ(d->ToolBar->ButtonCount(), 4);
  EXPECT_EQ(d->ToolButtonUndo->GetCaption(), "元に戻す");
  EXPECT_EQ(d->ImageList->GetCount(), 5);
  EXPECT_EQ(d->ButtonDel->GetCaption(), "メモの削除");
  EXPECT_TRUE(d->OKBtn->Default);
  EXPECT_TRUE(d->CancelBtn->Cancel);
}

TEST(MemoDialog, ResultsAndTextForEachWayOfClosing) {
  EnsureQtApp();
  TMemoDialog* d = GetMemoDialog();
  struct Case {
    const char* Press;
    int32_t Result;
  };
  const Case cases[] = {{"OK", mdOk}, {"キャンセル", mdCancel}, {"メモの削除", mdDelete}, {"Esc", mdCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Press);
    std::string caption;
    std::string press = c.Press;
    WhenModalShown([d, press, &caption](QWidget* Window) {
      caption = QStringToCp932(Window->windowTitle());
      d->Memo->SetText("買い物");
      Type(d, "!");
      // Esc is sent to the memo box, not the window, so mdCancel shows that the dialog gets the
      // key from there.
      if (press == "Esc") {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(d->Memo->Handle(), &esc);
      } else {
        EXPECT_TRUE(ClickButton(Window, press));
      }
    });
    // Differs from what the callback leaves in the box: Execute writes the box's text back on all
    // four ways out, cancel and delete included, so callers must go by the result.
    std::string text = "元のメモ";
    EXPECT_EQ(d->Execute("会議のメモ", text), c.Result);
    EXPECT_EQ(caption, "会議のメモ");
    EXPECT_EQ(text, "!買い物");  // typed at the start, where the caret is after loading
  }
}

TEST(MemoDialog, DeleteIsOffForAnEmptyMemoUntilTextIsTyped) {
  EnsureQtApp();
  TMemoDialog* d = GetMemoDialog();
  bool offAtFirst = true, onAfterTyping = false, offWhenEmptied = true;
  WhenModalShown([&](QWidget* Window) {
    offAtFirst = !d->ButtonDel->GetEnabled();
    Type(d, "x");
    onAfterTyping = d->ButtonDel->GetEnabled();
    // A change made by code must switch the button just as a key does.
    d->Memo->SetText("");
    offWhenEmptied = !d->ButtonDel->GetEnabled();
    ClickButton(Window, "キャンセル");
  });
  std::string text;
  EXPECT_EQ(d->Execute("メモ", text), mdCancel);
  EXPECT_TRUE(offAtFirst);
  EXPECT_TRUE(onAfterTyping);
  EXPECT_TRUE(offWhenEmptied);

  WhenModalShown([&](QWidget* Window) {
    // Nothing is typed this time: the loaded text alone must turn the button on, though the last
    // run left it off.
    onAfterTyping = d->ButtonDel->GetEnabled();
    ClickButton(Window, "キャンセル");
  });
  text = "あり";
  d->Execute("メモ", text);
  EXPECT_TRUE(onAfterTyping);
}

TEST(MemoDialog, ActionsFollowTheSelectionAndTheClipboard) {
  EnsureQtApp();
  TMemoDialog* d = GetMemoDialog();
  d->Memo->SetText("メモ");
  SetClipboardText("");
  // The dialog is not running here, so the test refreshes the actions itself before reading their
  // states.
  d->ToolBar->UpdateActions();
  EXPECT_FALSE(d->ActionCut->GetEnabled());
  EXPECT_FALSE(d->ActionCopy->GetEnabled());
  EXPECT_FALSE(d->ActionPaste->GetEnabled());
  EXPECT_FALSE(d->ToolButtonPaste->GetEnabled());

  d->ActionSelectAll->Execute();
  d->ToolBar->UpdateActions();
  EXPECT_TRUE(d->ActionCut->GetEnabled());
  EXPECT_TRUE(d->ActionCopy->GetEnabled());
  d->ToolButtonCopy->Click();
  EXPECT_EQ(GetClipboardText(), "メモ");
  d->ToolBar->UpdateActions();
  EXPECT_TRUE(d->ActionPaste->GetEnabled());

  d->ToolButtonCut->Click();
  EXPECT_EQ(d->Memo->GetText(), "");
  d->ToolButtonUndo->Click();
  EXPECT_EQ(d->Memo->GetText(), "メモ");

  // The cut left text on the clipboard, so only the simulated failure can turn Paste off.
  SetClipboardFailing(true);
  d->ToolBar->UpdateActions();
  SetClipboardFailing(false);
  EXPECT_FALSE(d->ActionPaste->GetEnabled());
}

TEST(MemoDialog, TheImeFlagOpensTheInputMethodOfTheBox) {
  EnsureQtApp();
  TMemoDialog* d = GetMemoDialog();
  for (bool ime : {true, false}) {
    d->FIme = ime;
    // Starts at a mode that neither pass expects, so a callback that did not run cannot pass.
    TImeMode mode = imClose;
    WhenModalShown([&](QWidget* Window) {
      mode = d->Memo->GetImeMode();
      ClickButton(Window, "OK");
    });
    std::string text = "x";
    d->Execute("メモ", text);
    EXPECT_EQ(mode, ime ? imOpen : imDontCare);
  }
}
