#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "platform/system/Processes.h"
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
