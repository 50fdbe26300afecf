/*
 * Checks the version dialog's captions, size, colours and ways of closing, through the instance
 * GetVersionDialog returns. Each test hands WhenModalShown a callback before it calls
 * ShowVersionDialog, because the closing has to happen while the dialog is up. The fixture saves
 * the global TodayDate and puts it back, so a test may set the day freely.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/system/AppEvents.h"
#include "app/tests/AppFixture.h"
#include "app/controls/GradBoxes.h"
#include "foundation/calendar/Dates.h"
#include "testsupport/TestSupport.h"
#include "app/options/VelmoraOptions.h"
#include "foundation/view/VerInfos.h"
#include "app/dialogs/VersionDialogs.h"

namespace {

class VersionDialogTest : public AppFixture {
protected:
  VersionDialogTest() : FSavedToday(TodayDate) { MakeOption(); }
  ~VersionDialogTest() override { TodayDate = FSavedToday; }
  // Shows the dialog and lets Close close it once it is up; true when it closed.
  bool ShowAndClose(const std::function<void(QWidget* Window)>& Close) {
    bool closed = false;
    WhenModalShown([&](QWidget* Window) {
      Close(Window);
      // Read right after Close, inside the callback: a hidden window or an ended modal state
      // counts as closed. If the callback never runs, closed stays false.
      closed = !Window->isVisible() || !GetVersionDialog()->Modal();
    });
    ShowVersionDialog(Option.get(), KeepDialogColor, KeepDialogColor, KeepDialogColor);
    return closed;
  }

  RDate FSavedToday;
};

TEST_F(VersionDialogTest, LabelsShowTheVersionDataAndTheYearsOfTheRights) {
  TVersionDialog* d = GetVersionDialog();
  TodayDate = {2001, 5, 1};
  WhenModalShown([](QWidget* Window) { Window->close(); });
  ShowVersionDialog(Option.get(), KeepDialogColor, KeepDialogColor, KeepDialogColor);
  EXPECT_EQ(d->YearRange(), "2001");
  EXPECT_EQ(d->LabelRights.Caption, "Copyright (C) 2001 The Velmora Project");
  // A later year turns the single year into a range, 2001 into 2001-2026; UpdateLabels alone
  // refreshes the captions, without a second showing.
  TodayDate = {2026, 12, 13};
  d->UpdateLabels();
  EXPECT_EQ(d->YearRange(), "2001-2026");
  EXPECT_EQ(d->LabelTitle.Caption, AppVerInfo->GetProductName());
  EXPECT_EQ(d->LabelComment.Caption, AppVerInfo->GetComments());
  EXPECT_FALSE(d->LabelComment.Caption.empty());
  EXPECT_EQ(d->LabelOs.Caption, "for Linux");
  EXPECT_EQ(d->LabelVersion.Caption, "Version " + AppVerInfo->GetFileVersion());
  EXPECT_EQ(d->GetClientWidth(), 340);
  EXPECT_EQ(d->GetClientHeight(), 218);
}

TEST_F(VersionDialogTest, ColoursChangeUnlessKept) {
  TVersionDialog* d = GetVersionDialog();
  WhenModalShown([](QWidget* Window) { Window->close(); });
  // Only the third colour is KeepDialogColor, so the title stays at 3644148 while both gradient
  // ends take the values passed.
  ShowVersionDialog(Option.get(), 9678442, 3425822, KeepDialogColor);
  EXPECT_EQ(d->GetGradBox()->GetStartColor(), 9678442);
  EXPECT_EQ(d->GetGradBox()->GetEndColor(), 3425822);
  EXPECT_EQ(d->GetTitleColor(), 3644148);
}

TEST_F(VersionDialogTest, EnterEscapeDeactivationAndOkClose) {
  const std::vector<std::function<void(QWidget*)>> closers = {
      [](QWidget* W) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(W, &e);
      },
      [](QWidget* W) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(W, &e);
      },
      [](QWidget*) { NotifyApplicationDeactivated(); },
      [](QWidget* W) { EXPECT_TRUE(ClickButton(W, "OK")); },
  };
  for (size_t i = 0; i < closers.size(); ++i) {
    // The index names the failing closer: 0 Return, 1 Escape, 2 deactivation, 3 the OK button.
    SCOPED_TRACE(i);
    EXPECT_TRUE(ShowAndClose(closers[i]));
  }
}

}  // namespace
