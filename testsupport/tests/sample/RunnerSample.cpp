// A test program of the test main whose cases end in every way a case can, for the tests of the
// group runner and its records (testsupport/tests/RunGroupTests.cpp). Its cases are run by those
// tests only, never as tests of their own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "testsupport/TestSandbox.h"

extern char** environ;

namespace {

// A static initialiser that takes the program down before it can list its cases, when asked to.
[[maybe_unused]] const bool CrashedAtStart = std::getenv("VELMORA_SAMPLE_CRASH_AT_START") && (std::abort(), true);

// Whether the program was asked for the list of its cases.
bool Listing() {
  std::ifstream file("/proc/self/cmdline");
  std::string argument;
  while (std::getline(file, argument, '\0'))
    if (argument == "--gtest_list_tests") return true;
  return false;
}

// A static initialiser that ends the program well before its first case, when asked to: where
// VELMORA_SAMPLE_EXIT_AT_START is "run", only when it is to run its cases (it lists them); where
// it is "always", also when it is to list them (it lists nothing).
[[maybe_unused]] const bool ExitedAtStart = [] {
  const char* when = std::getenv("VELMORA_SAMPLE_EXIT_AT_START");
  if (when && (std::string(when) == "always" || (std::string(when) == "run" && !Listing()))) _exit(0);
  return false;
}();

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
TEST(Later, DISABLED_Waits) {}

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

// The case starts two processes that leave the program's session and outlive it: a child that
// calls setsid, and the grandchild of a child that calls setsid and ends at once (a daemon, which
// the subreaper takes over). It writes their numbers into the file VELMORA_SAMPLE_LEFTOVER names.
TEST(LeavesASession, Behind) {
  const char* file = std::getenv("VELMORA_SAMPLE_LEFTOVER");
  if (!file) GTEST_SKIP() << "no file for the numbers of the processes";
  int numbers[2];
  ASSERT_EQ(pipe2(numbers, O_CLOEXEC), 0);
  for (const bool daemon : {false, true}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setsid();
      if (daemon && fork() != 0) _exit(0);
      const std::string self = std::to_string(getpid()) + "\n";
      if (write(numbers[1], self.data(), self.size()) < 0) _exit(1);
      execlp("sleep", "sleep", "1100", static_cast<char*>(nullptr));
      _exit(1);
    }
    if (daemon) waitpid(child, nullptr, 0);
  }
  close(numbers[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = read(numbers[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(numbers[0]);
  std::ofstream(file) << text;
}

// The case writes a record of a case that never ran into the folder of the runners' records, where
// it is told of it.
TEST(WritesIntoTheRecords, AFakePass) {
  if (const char* records = std::getenv("VELMORA_TEST_RECORDS"))
    std::ofstream(std::string(records) + "/fake.Fake.txt") << "group Fake\npassed Fake.Case\nfinished\n";
}

// The case leaves a file in the folder that holds the temporary folder the program was started
// with, outside the sandbox, when VELMORA_SAMPLE_LEAVE_FILE is set (at the path it names, when it
// names one); else in the sandbox.
TEST(LeavesAFile, BesideItsSandbox) {
  const std::optional<std::string> tmp = OriginalEnvironment("TMPDIR");
  ASSERT_TRUE(tmp);
  const char* leave = std::getenv("VELMORA_SAMPLE_LEAVE_FILE");
  if (leave && leave[0] == '/') {
    std::ofstream(leave) << "x";
    return;
  }
  const std::filesystem::path folder = leave ? std::filesystem::path(*tmp).parent_path() : TestSandboxFolder();
  std::ofstream(folder / "left behind") << "x";
}
