// A test program of the test main whose cases end in every way a case can, for the tests of the
// group runner and its records (testsupport/tests/RunGroupTests.cpp). Its cases are run by those
// tests only, never as tests of their own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "testsupport/TestSandbox.h"

extern char** environ;

namespace {

// A static initialiser that takes the program down before it can list its cases, when asked to.
[[maybe_unused]] const bool CrashedAtStart = std::getenv("VELMORA_SAMPLE_CRASH_AT_START") && (std::abort(), true);

[[noreturn]] void Hang() {
  for (;;) pause();
}

}  // namespace

TEST(Sample, Passes) {}
TEST(Sample, Fails) { EXPECT_EQ(1 + 1, 3); }
TEST(Sample, Crashes) { std::abort(); }
TEST(Sample, Hangs) { Hang(); }
TEST(Sample, Skips) { GTEST_SKIP() << "nothing to do here"; }
TEST(Sample, Throws) { throw std::runtime_error("thrown"); }
TEST(Sample, PassesAfterTheOthers) {}

// Its last case hangs, as does the first of the suite after it: no hang the two suites share.
TEST(EndsInAHang, Hangs) { Hang(); }

// Every case of the suite hangs in the set-up they share.
class HangingSetUp : public testing::Test {
protected:
  void SetUp() override { Hang(); }
};

TEST_F(HangingSetUp, First) {}
TEST_F(HangingSetUp, Second) {}
TEST_F(HangingSetUp, Third) {}

// The set-up of the whole suite takes the process down before its first case.
class CrashingSuiteSetUp : public testing::Test {
protected:
  static void SetUpTestSuite() { std::abort(); }
};

TEST_F(CrashingSuiteSetUp, First) {}
TEST_F(CrashingSuiteSetUp, Second) {}

TEST(Later, Passes) {}

// The tear-down of the whole suite takes the process down after its cases passed.
class CrashingSuiteTearDown : public testing::Test {
protected:
  static void TearDownTestSuite() { std::abort(); }
};

TEST_F(CrashingSuiteTearDown, Passes) {}

// The set-up of the whole suite hangs before its first case.
class HangingSuiteSetUp : public testing::Test {
protected:
  static void SetUpTestSuite() { Hang(); }
};

TEST_F(HangingSuiteSetUp, First) {}
TEST_F(HangingSuiteSetUp, Second) {}

// The case forks a child that returns into the program, as the parent does once the child has
// ended: the child runs the cases after it a second time, and leaves the sandbox to the parent.
TEST(Forks, AChildThatReturns) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) return;
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(std::filesystem::is_directory(TestSandboxFolder()));
}

// The case starts a process that outlives it with the program's output, and writes its number into
// the file VELMORA_SAMPLE_LEFTOVER names.
TEST(LeavesAProcess, Behind) {
  const char* file = std::getenv("VELMORA_SAMPLE_LEFTOVER");
  if (!file) GTEST_SKIP() << "no file for the number of the process";
  char sleep[] = "sleep", seconds[] = "1100";
  char* argv[] = {sleep, seconds, nullptr};
  pid_t leftover = 0;
  ASSERT_EQ(posix_spawnp(&leftover, "sleep", nullptr, nullptr, argv, environ), 0);
  FILE* f = std::fopen(file, "w");
  ASSERT_NE(f, nullptr);
  std::fprintf(f, "%d\n", static_cast<int>(leftover));
  std::fclose(f);
}
