// What a person types, pastes or gives through the input method: a character code page 932
// cannot hold is said once, naming it, and becomes "?" before the text is taken; a look-alike it
// holds is taken without a word.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TypedTexts.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Cp932.h"
#include "testsupport/TestSupport.h"

namespace {

// Sources are compiled to code page 932, which cannot hold these characters: they are written
// as UTF-16 literals.
QString Utf16Text(const char16_t* S) { return QString::fromUtf16(S); }

// 𠮷 😀 é ç ½ € ™
const QString UnholdableSample = Utf16Text(u"\U00020BB7\U0001F600\u00E9\u00E7\u00BD\u20AC\u2122");
// 〜 (U+301C) and − (U+2212), which code page 932 holds as ～ and －.
const QString LookAlikes = Utf16Text(u"\u301C\u2212");

void CommitThroughInputMethod(QWidget* Widget, const QString& Text) {
  QInputMethodEvent e;
  e.setCommitString(Text);
  QApplication::sendEvent(Widget, &e);
}

// The notice names every character of Characters and what it becomes.
void ExpectNamed(const QString& Characters) {
  const QString notice = UnholdableNoticeText();
  EXPECT_TRUE(notice.contains(QStringLiteral("\u300C?\u300D"))) << notice.toStdString();
  for (const uint code : Characters.toUcs4()) {
    const char32_t c = code;
    EXPECT_TRUE(notice.contains(QString::fromUcs4(&c, 1))) << std::hex << code << " in " << notice.toStdString();
  }
}

// A shown window with Put's controls in it, as the person has it in front of them.
TOwned<TForm> FormInFront(const std::function<void(TForm*)>& Put) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 300, 200);
  Put(form.get());
  form->Show();
  form->Handle()->activateWindow();
  return form;
}

// A control of its own drawing, as the memo part is: what reaches it as typed characters.
class TTypingControl : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  std::string Typed;
  void KeyPress(char& Key) override { Typed += Key; }
  void WMImeComposition(const std::string& Result) override { Typed += Result; }
};

}  // namespace

TEST(UnholdableCharacters, NamesEachCharacterCodePage932CannotHoldOnce) {
  const struct {
    QString Text;
    QString Unholdable;
  } cases[] = {
      {UnholdableSample, UnholdableSample},
      {Utf16Text(u"a\u00E9b \u00E9\U0001F600\u00E9"), Utf16Text(u"\u00E9\U0001F600")},
      {LookAlikes, ""},
      {Cp932ToQString("予定\tメモ\r\n"), ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UnholdableCharacters(c.Text), c.Unholdable) << c.Text.toStdString();
}

// Typed by a key, given by the input method or pasted, into a one-line and a multi-line box: the
// box shows at once what the program keeps, and the notice names what it could not.
TEST(TypedText, ACharacterTheBoxCannotKeepIsSaidAndBecomesAQuestionMark) {
  TEdit* edit = nullptr;
  TMemo* memo = nullptr;
  TOwned<TForm> form = FormInFront([&](TForm* F) {
    edit = New<TEdit>(F);
    edit->SetBounds(8, 8, 200, 24);
    edit->AutoSelect = false;
    memo = New<TMemo>(F);
    memo->SetBounds(8, 40, 200, 100);
  });
  const struct {
    const char* Name;
    std::function<void(QWidget*)> Put;
  } ways[] = {
      {"typed", [](QWidget* Q) { DesktopKey(Q, Qt::Key_unknown, Qt::NoModifier, Utf16Text(u"\u00E9")); }},
      {"input method", [](QWidget* Q) { CommitThroughInputMethod(Q, Utf16Text(u"\u00E9")); }},
      {"pasted", [](QWidget* Q) {
         QGuiApplication::clipboard()->setText(Utf16Text(u"\u00E9"));
         DesktopKey(Q, Qt::Key_V, Qt::ControlModifier, "\x16");
       }},
  };
  for (const bool multiLine : {false, true}) {
    TWinControl* box = multiLine ? static_cast<TWinControl*>(memo) : edit;
    const auto text = [&] { return multiLine ? memo->GetText() : edit->GetText(); };
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(multiLine ? "memo " : "edit ") + way.Name);
      CloseUnholdableNotice();
      form->Handle()->activateWindow();
      box->SetFocus();
      QApplication::processEvents();
      multiLine ? memo->SetText("a") : edit->SetText("a");
      if (multiLine) static_cast<QPlainTextEdit*>(memo->Handle())->moveCursor(QTextCursor::End);
      way.Put(box->Handle());
      EXPECT_EQ(text(), "a?");
      ExpectNamed(Utf16Text(u"\u00E9"));

      CloseUnholdableNotice();
      multiLine ? memo->SetText("") : edit->SetText("");
      if (std::string(way.Name) == "pasted") {
        QGuiApplication::clipboard()->setText(LookAlikes);
        DesktopKey(box->Handle(), Qt::Key_V, Qt::ControlModifier, "\x16");
      } else if (std::string(way.Name) == "typed") {
        DesktopKey(box->Handle(), Qt::Key_unknown, Qt::NoModifier, LookAlikes);
      } else {
        CommitThroughInputMethod(box->Handle(), LookAlikes);
      }
      EXPECT_EQ(text(), "～－");
      EXPECT_TRUE(UnholdableNoticeText().isEmpty());
    }
  }
  // A text of many such characters names each once.
  CloseUnholdableNotice();
  memo->SetText("");
  QGuiApplication::clipboard()->setText(UnholdableSample + UnholdableSample);
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->GetText(), std::string(14, '?'));
  ExpectNamed(UnholdableSample);
  EXPECT_EQ(UnholdableNoticeText().count(Utf16Text(u"\u00E9")), 1);
  CloseUnholdableNotice();
}

// A control that draws its own text (the memo part) gets "?" for such a character, typed or from
// the input method, and the clipboard's text comes to a paste the same way.
TEST(TypedText, AControlOfItsOwnDrawingGetsWhatIsKept) {
  TTypingControl* control = nullptr;
  TOwned<TForm> form = FormInFront([&](TForm* F) {
    control = New<TTypingControl>(F);
    control->SetParent(F);
    control->SetBounds(0, 0, 200, 100);
    control->SetTabStop(true);
  });
  control->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(control->Focused());

  CloseUnholdableNotice();
  DesktopKey(control->Handle(), Qt::Key_unknown, Qt::NoModifier, Utf16Text(u"\u00E7"));
  EXPECT_EQ(control->Typed, "?");
  ExpectNamed(Utf16Text(u"\u00E7"));
  // While the notice shows, it names every character since it opened.
  CommitThroughInputMethod(control->Handle(), Cp932ToQString("予") + Utf16Text(u"\u2122"));
  EXPECT_EQ(control->Typed, "?予?");
  ExpectNamed(Utf16Text(u"\u00E7\u2122"));
  CloseUnholdableNotice();
  CommitThroughInputMethod(control->Handle(), LookAlikes);
  EXPECT_EQ(control->Typed, "?予?～－");
  EXPECT_TRUE(UnholdableNoticeText().isEmpty());

  QGuiApplication::clipboard()->setText(Utf16Text(u"1\u00BD\n2"));
  EXPECT_EQ(TakeClipboardText(), "1?\r\n2");
  ExpectNamed(Utf16Text(u"\u00BD"));
  CloseUnholdableNotice();
}
