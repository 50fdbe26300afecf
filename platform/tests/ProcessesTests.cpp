#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "platform/controls/Applications.h"
#include "platform/system/Processes.h"
#include "platform/system/Timers.h"
#include "testsupport/TestSupport.h"

TEST(SplitCommandLine, BlanksSeparateAndQuotesGroup) {
  const struct {
    const char* Params;
    std::vector<std::string> Args;
  } cases[] = {
      {"", {}},
      {"  /a\t/c  ", {"/a", "/c"}},
      {"/R \"My Books/予定.vld\"", {"/R", "My Books/予定.vld"}},
      {"\"say \"\"hi\"\"\" x", {"say \"hi\"", "x"}},
      {"\"\" end", {"", "end"}},
      {"pre\"quoted part\"post", {"prequoted partpost"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.Params), c.Args) << c.Params;
}

TEST(RunProcessAndWait, ReportsExitCodeAndFailedStart) {
  int code = 0;
  EXPECT_TRUE(RunProcessAndWait({"false", {}, ""}, &code));
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(RunProcessAndWait({"/nonexistent/program", {}, ""}, &code));
  // A program that outlasts its limit is ended and said to be overdue; one that ends is not.
  bool overdue = false;
  EXPECT_TRUE(RunProcessAndWait({"sleep", {"600"}, ""}, &code, 200, &overdue));
  EXPECT_EQ(code, -1);
  EXPECT_TRUE(overdue);
  EXPECT_TRUE(RunProcessAndWait({"sh", {"-c", "kill -9 $$"}, ""}, &code, 60000, &overdue));
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(overdue);
}

// A watched start is heard when it ends, with its exit code; a program that is not there does not
// start at all.
TEST(StartProcessDetached, AWatchedStartTellsItsExitCode) {
  EnsureQtApp();
  std::vector<int> ends;
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    ADD_FAILURE() << "the end never came";
    loop.quit();
  });
  TProcessStart start{"sh", {"-c", "exit 3"}, "", [&](int ExitCode) {
                        ends.push_back(ExitCode);
                        loop.quit();
                      }};
  ASSERT_TRUE(StartProcessDetached(start));
  guard.start(20000);
  loop.exec();
  EXPECT_EQ(ends, std::vector<int>{3});
  start.Program = "/nonexistent/program";
  EXPECT_FALSE(StartProcessDetached(start));
  EXPECT_EQ(ends, std::vector<int>{3});
}

// A step that lets pending events run in its middle but holds them (a control laid out anew, a
// read with its progress) runs no timer inside: neither when it asks for the pending events nor
// when a progress inside it runs them all (then only the program's own timers wait). Calls posted
// to the loop still run. A tick that came due inside fires once the step has ended, and only then.
TEST(EventHoldScope, TimersWaitUntilTheStepHasEnded) {
  EnsureQtApp();
  TOwned<TTimer> timer(New<TTimer>());
  int32_t ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  timer->SetInterval(5);
  QTimer plain;
  plain.setSingleShot(true);
  bool plainFired = false;
  QObject::connect(&plain, &QTimer::timeout, [&] { plainFired = true; });
  const auto dueNow = [] {
    QElapsedTimer due;
    due.start();
    while (due.elapsed() < 20) {
    }
  };
  {
    const TEventHoldScope step;
    EXPECT_TRUE(EventsHeld());
    // Nothing that waits for the program to be idle (the book watch) starts inside the step.
    EXPECT_FALSE(ProgramIsIdle());
    plain.start(1);
    bool posted = false;
    QMetaObject::invokeMethod(&plain, [&] { posted = true; }, Qt::QueuedConnection);
    dueNow();
    ProcessMessages();
    EXPECT_TRUE(posted);
    EXPECT_FALSE(plainFired);
    EXPECT_EQ(ticks, 0);
    {
      const TEventHoldScope nested;
      dueNow();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(EventsHeld());
    EXPECT_EQ(ticks, 0);
  }
  EXPECT_FALSE(EventsHeld());
  EXPECT_TRUE(ProgramIsIdle());
  QElapsedTimer waited;
  waited.start();
  while ((ticks == 0 || !plainFired) && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_GT(ticks, 0);
  EXPECT_TRUE(plainFired);
}
