/*
 * Drives the message boxes, the input dialog and the helpers for form placement, colours and the
 * wait cursor. A modal call does not return until its window closes, so a test first registers a
 * WhenModalShown callback and then opens the window; the callback records what is shown and
 * presses a button or key, after which the answer can be checked. Tests that make windows call
 * EnsureQtApp first. The cursor, OnFilesMessage and MessageDlgAnswer are shared by the whole
 * program, so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <array>
#include <functional>

#include "platform/system/Cp932.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialogs.h"
#include "foundation/view/InputDialogs.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

namespace {

// What a driven modal window showed.
struct TShown {
  std::string Caption;
  std::vector<std::string> Labels;
  std::vector<std::string> Buttons;
};

// Drives the next modal window: records it and presses Press (a button caption, or "Esc").
TShown* DriveNextModal(const std::string& Press) {
  // The record lives on the heap because the callback fills it after this function has returned.
  // The caller owns it and must keep it until the modal call is over.
  auto* shown = new TShown();
  WhenModalShown([shown, Press](QWidget* Window) {
    shown->Caption = QStringToCp932(Window->windowTitle());
    shown->Labels = LabelTexts(Window);
    shown->Buttons = ButtonTexts(Window);
    if (Press == "Esc") {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      // The key goes to the focused control, as a real key press would, and to the window itself
      // if nothing has the focus.
      QCoreApplication::sendEvent(Window->focusWidget() ? Window->focusWidget() : Window, &esc);
    } else if (Press == "Close") {
      // "Close" shuts the window without using any of its buttons.
      Window->close();
    } else {
      EXPECT_TRUE(ClickButton(Window, Press)) << Press;
    }
  });
  return shown;
}

bool Contains(const std::vector<std::string>& Texts, const std::string& Text) {
  return std::find(Texts.begin(), Texts.end(), Text) != Texts.end();
}

struct TBoxCase {
  const char* Name;
  std::function<bool(const std::string& Msg)> Show;  // the box's answer; true for boxes without one
  std::string Caption;
  std::vector<std::string> Buttons;
  std::string Press;
  bool Answer;
};

}  // namespace

TEST(MessageBoxesTest, EachBoxShowsItsCaptionTextAndButtonsAndAnswersThePressedButton) {
  EnsureQtApp();
  // Wraps a box without an answer so that it fits the same table. The true is returned only after
  // the box has closed.
  auto shownOnly = [](void (*Box)(const std::string&, bool)) {
    return [Box](const std::string& Msg) {
      Box(Msg, true);
      return true;
    };
  };
  const auto confirm = [](const std::string& Msg) { return ConfirmMessage(Msg, true); };
  const auto ask = [](const std::string& Msg) {
    const TModalResult answer = AskYesNo(Msg, true);
    // Esc and closing must also come back as one of the two answers. Comparing with mrYes alone
    // would let a cancel result pass as No.
    EXPECT_TRUE(answer == mrYes || answer == mrNo) << answer;
    return answer == mrYes;
  };
  // The three-way question answers the result of the pressed button.
  const auto ask3 = [](TModalResult Expected) {
    // Here true means that the expected result came back, not that the user agreed. That is why
    // the Esc case, which expects mrCancel, has the answer true.
    return [Expected](const std::string& Msg) { return AskMessage(Msg, {mbRetry, mbIgnore, mbCancel}, true) == Expected; };
  };
  const std::vector<std::string> three = {"再試行(&R)", "無視(&I)", "キャンセル"};
  const std::vector<TBoxCase> cases = {
      {"information", shownOnly(ShowInfoMessage), "情報", {"OK"}, "OK", true},
      {"warning", shownOnly(ShowWarningMessage), "警告", {"OK"}, "OK", true},
      {"error", shownOnly(ShowErrorMessage), "エラー", {"OK"}, "OK", true},
      {"confirmation OK", confirm, "確認", {"OK", "キャンセル"}, "OK", true},
      {"confirmation cancelled", confirm, "確認", {"OK", "キャンセル"}, "キャンセル", false},
      {"confirmation Esc", confirm, "確認", {"OK", "キャンセル"}, "Esc", false},
      {"confirmation closed", confirm, "確認", {"OK", "キャンセル"}, "Close", false},
      {"question yes", ask, "確認", {"はい(&Y)", "いいえ(&N)"}, "はい(&Y)", true},
      {"question no", ask, "確認", {"はい(&Y)", "いいえ(&N)"}, "いいえ(&N)", false},
      {"question Esc", ask, "確認", {"はい(&Y)", "いいえ(&N)"}, "Esc", false},
      {"question closed", ask, "確認", {"はい(&Y)", "いいえ(&N)"}, "Close", false},
      {"three-way retry", ask3(mrRetry), "確認", three, "再試行(&R)", true},
      {"three-way ignore", ask3(mrIgnore), "確認", three, "無視(&I)", true},
      {"three-way Esc", ask3(mrCancel), "確認", three, "Esc", true},
  };
  for (const TBoxCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Markup in a message is shown as it is, not interpreted.
    const std::string msg = "予定を<b>削除</b>します";
    // Must come before the box is opened, since the call below blocks until the callback closes
    // the window.
    std::unique_ptr<TShown> shown(DriveNextModal(c.Press));
    EXPECT_EQ(c.Show(msg), c.Answer);
    EXPECT_EQ(shown->Caption, c.Caption);
    EXPECT_TRUE(Contains(shown->Labels, msg));
    EXPECT_EQ(shown->Buttons, c.Buttons);
  }
}

// The file messages of the program show in the error box; one that comes while an event is
// handled (a save that fails in the middle of a change) waits until that event is done.
TEST(MessageBoxesTest, FileMessagesShowInTheErrorBoxOnceTheEventIsDone) {
  EnsureQtApp();
  const auto saved = OnFilesMessage;
  ShowFilesMessagesInErrorBox();
  std::vector<std::string> shown;
  // Answers in place of a real box, so no window opens and each message is recorded with its type
  // and buttons.
  MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType Type, const std::vector<TMsgDlgBtn>& Buttons) {
    EXPECT_EQ(Type, mtError);
    EXPECT_EQ(Buttons, std::vector<TMsgDlgBtn>{mbOK});
    shown.push_back(Msg);
    return mrOk;
  };
  // No event is being handled yet, so the message comes through at once.
  ShowFilesMessage("起動前");
  EXPECT_EQ(shown, std::vector<std::string>{"起動前"});
  QEventLoop loop;
  // The timer makes the code run inside an event. The count is still 1 right after the call
  // because the message is put off.
  QTimer::singleShot(0, [&] {
    ShowFilesMessage("変更の途中");
    EXPECT_EQ(shown.size(), 1u);
    // Quitting is queued after the message was put off, which gives the loop a chance to deliver
    // it before it ends.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
  });
  loop.exec();
  EXPECT_EQ(shown, (std::vector<std::string>{"起動前", "変更の途中"}));
  // The handler refers to local variables of this test and must not outlive it.
  MessageDlgAnswer() = nullptr;
  OnFilesMessage = saved;
}

TEST(MessageBoxesTest, InputDialogReturnsTheTypedTextOrCancel) {
  EnsureQtApp();
  struct TCase {
    const char* Name;
    std::string Press;
    bool Result;
  };
  for (const TCase& c : {TCase{"OK", "OK", true}, TCase{"Enter", "Enter", true}, TCase{"Cancel", "キャンセル", false},
                         TCase{"Esc", "Esc", false}}) {
    SCOPED_TRACE(c.Name);
    std::string caption, startText, focused;
    std::vector<std::string> labels;
    WhenModalShown([&](QWidget* Window) {
      caption = QStringToCp932(Window->windowTitle());
      labels = LabelTexts(Window);
      auto* edit = Window->findChild<QLineEdit*>();
      // A failed assertion leaves only this callback, not the test.
      ASSERT_NE(edit, nullptr);
      startText = QStringToCp932(edit->text());
      EXPECT_EQ(Window->focusWidget(), edit);
      edit->setText(Cp932ToQString("新しい名前"));
      if (c.Press == "Enter" || c.Press == "Esc") {
        QKeyEvent key(QEvent::KeyPress, c.Press == "Enter" ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        // Sent to the input line, not the window, so this also proves that the line passes Enter
        // and Esc on to the dialog.
        QCoreApplication::sendEvent(edit, &key);
      } else {
        EXPECT_TRUE(ClickButton(Window, c.Press));
      }
    });
    std::string text = "古い名前";
    EXPECT_EQ(ShowInputDialog("名前の変更", "新しい名前を入力してください。", text), c.Result);
    EXPECT_EQ(caption, "名前の変更");
    EXPECT_EQ(labels, std::vector<std::string>{"新しい名前を入力してください。"});
    EXPECT_EQ(startText, "古い名前");
    // The typed text comes back in all four cases, cancelling included, so a caller must look at
    // the result before using it.
    EXPECT_EQ(text, "新しい名前");
  }
}

TEST(MessageBoxesTest, InputDialogWidensForALongPrompt) {
  EnsureQtApp();
  for (const bool longPrompt : {false, true}) {
    const std::string prompt = longPrompt ? std::string(60, 'W') : "名前";
    SCOPED_TRACE(prompt);
    int32_t width = 0, editRight = 0, cancelRight = 0;
    WhenModalShown([&](QWidget* Window) {
      width = Window->width();
      // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge.
      editRight = Window->findChild<QLineEdit*>()->geometry().right() + 1;
      cancelRight = InputDialog->CancelBtn->GetLeft() + InputDialog->CancelBtn->GetWidth();
      ClickButton(Window, "キャンセル");
    });
    std::string text;
    ShowInputDialog("入力", prompt, text);
    // Read after the call has returned: InputDialog and its controls still exist when the window
    // is closed.
    const int32_t labelWidth = InputDialog->LabelMes->GetWidth();
    EXPECT_EQ(width, longPrompt ? labelWidth + 32 : 339);
    // The input line and the buttons keep their distance to the right edge.
    EXPECT_EQ(width - editRight, MulDiv(10, ScreenPixelsPerInch(), 120));
    // At 96 pixels per inch the distance is 10 * 96 / 120 = 8 pixels.
    EXPECT_EQ(width - cancelRight, MulDiv(10, ScreenPixelsPerInch(), 120));
  }
}

TEST(MessageBoxesTest, PlacementTextsRoundTrip) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  std::string text;
  form->SetBounds(10, 20, 800, 600);
  // The fields are left, top, width, height and a flag for maximized. In the normal state the
  // form's own bounds are written and the numbers passed in are ignored.
  GetFormPlacementText(form.get(), 1, 2, 3, 4, text);
  EXPECT_EQ(text, "10|20|800|600|0");
  form->SetWindowState(wsMaximized);
  // For a maximized form the caller passes the normal bounds, so that the text does not record the
  // full-screen size.
  GetFormPlacementText(form.get(), 10, 20, 800, 600, text);
  EXPECT_EQ(text, "10|20|800|600|1");

  TOwned<TForm> restored(New<TForm>());
  SetFormPlacementText(text, restored.get());
  EXPECT_EQ(restored->GetWindowState(), wsMaximized);
  // The restored form is maximized as well, so its normal bounds have to be asked for separately.
  const TRect r = restored->GetRestoredBounds();
  GetFormPlacementText(restored.get(), r.Left, r.Top, r.Width(), r.Height(), text);
  EXPECT_EQ(text, "10|20|800|600|1");
}

TEST(MessageBoxesTest, ApplyingAPlacementTextSetsThePresentFields) {
  EnsureQtApp();
  struct TCase {
    std::string Text;
    TRect Bounds;
    TWindowState State;
  };
  // Missing fields leave the form as it was: "10|20" moves it but keeps 300 by 200. A field that
  // is no number counts as -1, as the left edge in the fourth case shows. Only a flag of 1
  // maximizes; 2 does not.
  const std::vector<TCase> cases = {
      {"", Bounds(30, 40, 300, 200), wsNormal},
      {"10|20", Bounds(10, 20, 300, 200), wsNormal},
      {"10|20|400|250|0", Bounds(10, 20, 400, 250), wsNormal},
      {"x|20|400|250|1", Bounds(-1, 20, 400, 250), wsMaximized},
      {"10|20|400|250|2", Bounds(10, 20, 400, 250), wsNormal},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TOwned<TForm> form(New<TForm>());
    form->SetBounds(30, 40, 300, 200);
    SetFormPlacementText(c.Text, form.get());
    EXPECT_EQ(form->GetRestoredBounds(), c.Bounds);
    EXPECT_EQ(form->GetWindowState(), c.State);
  }
  // A size beyond the whole desktop (a damaged settings file) takes the desktop's, and a window
  // wholly beside the desktop comes onto its nearest edge; one partly on it keeps its place.
  const TRect d = Screen().GetDesktopRect();
  ASSERT_GT(d.Width(), 0);
  // The second case uses the largest and smallest 32-bit values, so adding the width to the left
  // edge in 32 bits would overflow. The third window reaches to 100 across and 150 down, so it
  // still overlaps the desktop and is not moved.
  const std::vector<TCase> far = {
      {"10|20|99999999|99999999|0", Bounds(10, 20, d.Width(), d.Height()), wsNormal},
      {"2147483647|-2147483648|400|250|0", Bounds(d.Right - 400, d.Top, 400, 250), wsNormal},
      {"-300|-100|400|250|0", Bounds(-300, -100, 400, 250), wsNormal},
  };
  for (const TCase& c : far) {
    SCOPED_TRACE(c.Text);
    TOwned<TForm> form(New<TForm>());
    SetFormPlacementText(c.Text, form.get());
    EXPECT_EQ(form->GetRestoredBounds(), c.Bounds);
  }
}

TEST(MessageBoxesTest, ParsingAPlacementTextGivesMinusOneForMissingOrBadFields) {
  struct TCase {
    std::string Text;
    std::array<int32_t, 4> Values;
  };
  // A bad field does not disturb its neighbours: "5|a|7|8|1" loses just the second value, and the
  // fifth field is not returned. Negative positions are valid.
  for (const TCase& c : {TCase{"", {-1, -1, -1, -1}}, TCase{"5|6", {5, 6, -1, -1}},
                         TCase{"5|a|7|8|1", {5, -1, 7, 8}}, TCase{"-20|0|640|480|0", {-20, 0, 640, 480}}}) {
    SCOPED_TRACE(c.Text);
    // Starting from zeros proves that the -1 values are written by the parser.
    std::array<int32_t, 4> v{};
    ParseFormPlacementText(c.Text, v[0], v[1], v[2], v[3]);
    EXPECT_EQ(v, c.Values);
  }
}

TEST(MessageBoxesTest, AFormBeyondTheWorkAreaIsBroughtBackOntoIt) {
  EnsureQtApp();
  const TRect work = Screen().GetWorkAreaRect();
  // The work area must be larger than the 300 by 200 form, or the expected positions would not
  // hold.
  ASSERT_GT(work.Width(), 300);
  ASSERT_GT(work.Height(), 200);
  struct TCase {
    const char* Name;
    TRect Before;
    TRect After;
  };
  // Only the right and bottom edges pull a form back. The last form ends 100 pixels left of the
  // work area and still stays where it is.
  const std::vector<TCase> cases = {
      {"inside", Bounds(work.Left + 5, work.Top + 5, 300, 200), Bounds(work.Left + 5, work.Top + 5, 300, 200)},
      {"beyond the right and bottom edges", Bounds(work.Right - 50, work.Bottom - 20, 300, 200),
       Bounds(work.Right - 300, work.Bottom - 200, 300, 200)},
      {"left of the work area", Bounds(work.Left - 400, work.Top + 5, 300, 200),
       Bounds(work.Left - 400, work.Top + 5, 300, 200)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TForm> form(New<TForm>());
    form->SetBounds(c.Before.Left, c.Before.Top, c.Before.Width(), c.Before.Height());
    KeepFormInWorkArea(form.get());
    EXPECT_EQ(form->GetBoundsRect(), c.After);
  }
}

TEST(MessageBoxesTest, ColourTexts) {
  struct TCase {
    TColor Color;
    std::string Text;
  };
  // Named colours are written by name and others as "$" with eight hex digits. The default colour
  // becomes an empty text, and each text must read back as the same colour.
  for (const TCase& c : {TCase{clDefault, ""}, TCase{clRed, "clRed"}, TCase{clBtnFace, "clBtnFace"},
                         TCase{0x123456, "$00123456"}}) {
    SCOPED_TRACE(c.Text);
    // The old content shows that the default colour really clears the text.
    std::string text = "old";
    ColorToText(c.Color, text);
    EXPECT_EQ(text, c.Text);
    EXPECT_EQ(TextToColor(text), c.Color);
  }
  EXPECT_THROW(TextToColor("緑"), EConvertError);
}

TEST(MessageBoxesTest, WaitCursorAndWaitingWithMessages) {
  EnsureQtApp();
  // A cursor other than the default makes it visible that the saved one is restored.
  Screen().SetCursor(crIBeam);
  BeginWaitCursor();
  EXPECT_EQ(Screen().GetCursor(), crHourGlass);
  EndWaitCursor();
  EXPECT_EQ(Screen().GetCursor(), crIBeam);
  // The pair does not nest: a second begin saves the hourglass.
  BeginWaitCursor();
  BeginWaitCursor();
  EndWaitCursor();
  EXPECT_EQ(Screen().GetCursor(), crHourGlass);
  // The doubled begin has left the hourglass in place, so the shared cursor is reset by hand.
  Screen().SetCursor(crDefault);

  bool handled = false;
  QTimer::singleShot(0, [&handled] { handled = true; });
  // The queued timer can only fire if events are handled during the wait; a plain sleep would
  // leave the flag false.
  WaitWithMessages(20);
  EXPECT_TRUE(handled);
}
