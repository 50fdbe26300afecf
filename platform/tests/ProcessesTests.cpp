#include <gtest/gtest.h>

#include "Processes.h"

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
}
