/*
 * Tests the application object, the tray icon and the Japanese texts of Qt's own windows. The
 * tests of ApplicationTest get a new application and form each. Those that call Run queue their
 * steps with zero-delay timers beforehand, since Run returns only when its loop has ended, and
 * check the outcome after it. The tray and translation tests call their objects directly, without
 * a loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include "platform/controls/Applications.h"
#include "platform/controls/Forms.h"
#include "testsupport/TestSupport.h"
#include "platform/controls/TrayIcons.h"

namespace {

class ApplicationTest : public testing::Test {
protected:
  ApplicationTest() {
    EnsureQtApp();
    App.reset(New<TApplication>());
    Form.reset(New<TForm>());
    Form->SetBounds(0, 0, 200, 100);
  }
  ~ApplicationTest() override {
    // The application lets go of the form before the form is freed, and the form goes before the
    // application. App is already empty where a test freed it itself.
    if (App) App->SetMainForm(nullptr);
    Form.reset();
    App.reset();
  }
  TOwned<TApplication> App;
  TOwned<TForm> Form;
};

TEST_F(ApplicationTest, IsTheGlobalApplicationWhileItLives) {
  EXPECT_EQ(Application, App.get());
  App.reset();
  EXPECT_EQ(Application, nullptr);
}

TEST_F(ApplicationTest, TerminateBeforeRunEndsAfterOnePassWithoutTheHiddenMainForm) {
  App->SetMainForm(Form.get());
  App->SetShowMainForm(false);
  App->Terminate();
  bool handled = false;
  // Queued before Run, so handled turns true only if the loop still makes a pass although
  // Terminate came first.
  QTimer::singleShot(0, [&] { handled = true; });
  App->Run();
  EXPECT_TRUE(handled);
  EXPECT_FALSE(Form->GetVisible());
  EXPECT_TRUE(App->GetTerminated());
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItCloses) {
  App->SetMainForm(Form.get());
  bool shownInLoop = false;
  // Runs inside the loop, after Run has had its chance to show the form. Nothing here calls
  // Terminate, so closing the main form has to end Run by itself.
  QTimer::singleShot(0, [&] {
    shownInLoop = Form->GetVisible();
    Form->Close();
  });
  App->Run();
  EXPECT_TRUE(shownInLoop);
  EXPECT_TRUE(App->GetTerminated());
}

TEST_F(ApplicationTest, TerminateEndsTheRunningLoopAndAClosedOtherWindowDoesNot) {
  App->SetMainForm(Form.get());
  App->SetShowMainForm(false);
  TOwned<TForm> other(New<TForm>());
  other->Show();
  QTimer::singleShot(0, [&] {
    other->Close();
    // Terminate is put off to a later pass of the loop, so Run has to outlast the closing of the
    // other window to reach it.
    QTimer::singleShot(0, [&] { App->Terminate(); });
  });
  App->Run();
  EXPECT_TRUE(App->GetTerminated());
  EXPECT_FALSE(Form->GetVisible());
}

TEST_F(ApplicationTest, AFreedMainFormIsForgotten) {
  App->SetMainForm(Form.get());
  Form.reset();
  EXPECT_EQ(App->GetMainForm(), nullptr);
}

TEST_F(ApplicationTest, IconIsAPictureWithATransparentSurround) {
  TBitmap* icon = App->GetIcon();
  // The size is asserted first because the pixels read below must lie inside the picture.
  ASSERT_EQ(icon->GetWidth(), 32);
  ASSERT_EQ(icon->GetHeight(), 32);
  EXPECT_TRUE(icon->Transparent);
  // Pixel (0, 31) is a corner of the 32 by 32 icon and must be surround; (16, 20) lies near the
  // middle and must be drawn.
  EXPECT_EQ(icon->GetCanvas()->GetPixel(0, 31), IconTransparentColor);
  EXPECT_NE(icon->GetCanvas()->GetPixel(16, 20), IconTransparentColor);
}

TEST(TrayIconTest, ReportsActivationsAndStaysQuietWithoutATray) {
  EnsureQtApp();
  TOwned<TTrayIcon> tray(New<TTrayIcon>());
  std::vector<TTrayActivation> kinds;
  tray->OnActivate = [&](TTrayActivation Kind, TPoint) { kinds.push_back(Kind); };
  // Qt takes the message handler as a plain function pointer, so its lambda can capture nothing
  // and the list has to be static. It is cleared because it outlives one run of the test.
  static std::vector<std::string> messages;
  messages.clear();
  const QtMessageHandler saved =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& Msg) {
        messages.push_back(Msg.toStdString());
      });
  tray->SetTip("C:/Velmora");
  tray->Add();
  tray->Delete();
  // The former handler is put back before the checks, so that it is in place again however they
  // turn out.
  qInstallMessageHandler(saved);
  EXPECT_TRUE(messages.empty());
  // The icon has been deleted by now; activations must still reach OnActivate, one for each call
  // and in the order of the calls.
  tray->Activate(taClick);
  tray->Activate(taDoubleClick);
  tray->Activate(taContext);
  EXPECT_EQ(kinds, (std::vector<TTrayActivation>{taClick, taDoubleClick, taContext}));
}

}  // namespace

// The application object makes Qt's own windows speak Japanese whatever the locale: the texts of
// the print, file and colour dialogs, the print preview and the standard buttons come translated.
// A folder without translations installs nothing and leaves those in place.
TEST_F(ApplicationTest, QtsOwnWindowsSpeakJapanese) {
  // Qt looks a text up by its context, source text and disambiguation together, so each entry must
  // match Qt's own source letter for letter, "&" and line break included. Only the folder entry
  // has a disambiguation; the others pass null.
  const struct {
    const char* Context;
    const char* Text;
    const char* Disambiguation = nullptr;
  } texts[] = {
      {"QPrintDialog", "Print"},          {"QPrintPreviewDialog", "Print Preview"},
      {"QFileDialog", "File &name:"},     {"QFileDialog", "Look in:"},
      {"QColorDialog", "Select Color"},   {"QPlatformTheme", "Cancel"},
      {"QPrintPreviewDialog", "Page setup"},
      {"QPrintDialog", "File %1 is not writable.\nPlease choose a different file name."},
      // Words Qt's own catalogue lacks.
      {"QPrintSettingsOutput", "Pages"},  {"QPrintSettingsOutput", "Double Sided Printing"},
      {"QPrintSettingsOutput", "Off"},    {"QPrintSettingsOutput", "Long side binding"},
      {"QPrintSettingsOutput", "Short side binding"}, {"QPrintPropertiesWidget", "Advanced"},
      {"QAbstractFileIconProvider", "Folder", "All other platforms"},
  };
  auto allJapanese = [&] {
    // Gathers every entry that fails, so that one failed run names them all; an empty result means
    // all are translated.
    std::string wrong;
    for (const auto& t : texts) {
      // Without a translation Qt gives back the source text, here plain English, which the ASCII
      // test below catches. An empty text counts as wrong too.
      const QString shown = QCoreApplication::translate(t.Context, t.Text, t.Disambiguation);
      // A Japanese text holds characters beyond ASCII.
      if (std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() < 0x80; }))
        wrong += std::string(t.Context) + " \"" + t.Text + "\" ";
    }
    return wrong;
  };
  EXPECT_EQ(allJapanese(), "");
  TTempDir empty;
  EXPECT_FALSE(InstallQtTranslations(empty.SysPath()));
  EXPECT_EQ(allJapanese(), "");
  // Installing once more over translations already in place must succeed as well.
  EXPECT_TRUE(InstallQtTranslations());
  EXPECT_EQ(allJapanese(), "");

  // In the windows themselves: the print dialog's page range and two-sided printing, and the type
  // the file chooser gives a folder.
  auto japanese = [](const QString& Text) {
    return std::any_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() >= 0x80; });
  };
  QPrinter printer;
  // The dialog is built but never shown; its widgets get their texts as they are made, with the
  // translations already installed.
  QPrintDialog dialog(&printer);
  for (const char* name : {"pagesRadioButton", "duplex", "noDuplex", "duplexLong", "duplexShort"}) {
    // These are the object names Qt gives the widgets inside its dialog. A name that is not found
    // stops the test before the pointer is used.
    auto* widget = dialog.findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr) << name;
    auto* box = qobject_cast<QGroupBox*>(widget);
    // A group box carries its words in its title, a button in its text.
    const QString text = box ? box->title() : qobject_cast<QAbstractButton*>(widget)->text();
    EXPECT_TRUE(japanese(text)) << name << ": " << text.toStdString();
  }
  TTempDir folder;
  // The folder has to exist on disk, since Qt looks there to tell a folder from a file.
  const QString type = QFileIconProvider().type(QFileInfo(QString::fromStdString(folder.Path().string())));
  EXPECT_TRUE(japanese(type)) << type.toStdString();
}

