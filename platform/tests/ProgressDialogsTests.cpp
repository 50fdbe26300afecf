#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWidget>

#include "platform/controls/Applications.h"
#include "platform/system/DateTimes.h"
#include "platform/controls/ProgressDialogs.h"
#include "platform/system/Timers.h"
#include "testsupport/TestSupport.h"

namespace {

struct THeldClock {
  THeldClock() { At(0); }
  ~THeldClock() { SetNowOverride(std::nullopt); }
  // Holds the clock Ms milliseconds after 23:59:59 of a day, so that the work crosses midnight.
  void At(int32_t Ms) {
    const int32_t total = 999 + Ms;
    SetNowOverride(total < 1000 ? TDateTime{2025, 12, 31, 23, 59, 59, total}
                                : TDateTime{2026, 1, 1, 0, 0, (total - 1000) / 1000, (total - 1000) % 1000});
  }
};

}  // namespace

// The dialog shows only once the work has taken a second, names the subject of the work, and
// stops the work at the next step once the user pressed its button or the program is to end.
TEST(ProgressDialog, ShowsAfterASecondAndStopsWhenAsked) {
  EnsureQtApp();
  const struct {
    const char* Name;
    bool Terminate;
  } cases[] = {{"the button", false}, {"the end of the program", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TApplication> app(New<TApplication>());
    THeldClock clock;
    TProgressDialog progress("Velmora", "予定帳を開いています", "終了");
    progress.Step("a.vld");
    clock.At(999);
    progress.Step("");
    EXPECT_FALSE(progress.GetShowing());
    clock.At(1000);
    progress.Step("b.vld");
    EXPECT_TRUE(progress.GetShowing());
    EXPECT_EQ(progress.GetText(), "予定帳を開いています\nb.vld");
    clock.At(1010);
    progress.Step("");
    if (c.Terminate)
      app->Terminate();
    else
      progress.Stop();
    EXPECT_THROW(progress.Step(""), EAbort);
    EXPECT_EQ(progress.GetStopped(), !c.Terminate);
  }
}

// The work that shows a progress is a held step that lets the dialog alone take the person's
// input: the dialog keeps it from every other window, and the program's timers wait until the
// work has ended, however often its steps run the events.
TEST(ProgressDialog, ItsStepsHoldTheTimersAndTheOtherWindowsInput) {
  EnsureQtApp();
  TOwned<TApplication> app(New<TApplication>());
  THeldClock clock;
  TOwned<TTimer> timer(New<TTimer>());
  int32_t ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetInterval(5);
  {
    TProgressDialog progress("Velmora", "予定帳を開いています", "終了");
    for (int32_t step = 0; step < 4; ++step) {
      QElapsedTimer due;
      due.start();
      while (due.elapsed() < 20) {
      }
      clock.At(1000 + step * static_cast<int32_t>(TProgressDialog::EventInterval));
      progress.Step("");
    }
    ASSERT_TRUE(progress.GetShowing());
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(ticks, 0);
  }
  QElapsedTimer waited;
  waited.start();
  while (ticks == 0 && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GT(ticks, 0);
}

// Only the button stops the work, by a click or by its access key: Return, Enter and Escape (typed
// by a person who only meant to get on, or into another window) and a space stop nothing.
TEST(ProgressDialog, OnlyItsButtonStopsTheWork) {
  EnsureQtApp();
  const struct {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    bool Stops;
  } cases[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier, "\r", false},
      {"Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", false},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", false},
      {"Space", Qt::Key_Space, Qt::NoModifier, " ", false},
      {"the access key", Qt::Key_X, Qt::AltModifier, "x", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TApplication> app(New<TApplication>());
    THeldClock clock;
    TProgressDialog progress("Velmora", "予定帳を開いています", "終了(&X)");
    clock.At(1000);
    progress.Step("b.vld");
    ASSERT_TRUE(progress.GetShowing());
    QWidget* window = progress.GetWindow();
    window->activateWindow();
    QApplication::processEvents();
    DesktopKey(window, c.Key, c.Modifiers, QString::fromLatin1(c.Text));
    // The access key presses the button as a click does, released a moment later.
    for (QDeadlineTimer deadline(30000); c.Stops && !progress.GetStopped() && !deadline.hasExpired();)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    clock.At(1100);
    if (c.Stops)
      EXPECT_THROW(progress.Step(""), EAbort);
    else
      EXPECT_NO_THROW(progress.Step(""));
    EXPECT_EQ(progress.GetStopped(), c.Stops);
    EXPECT_EQ(progress.GetShowing(), !c.Stops);
  }
}
