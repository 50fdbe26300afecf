#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the group runner on the sample program (testsupport/tests/sample), whose cases end in
// every way a case can, and the closing list on the records it wrote. The runners of a case run
// side by side, each with the records folder and the environment it is given.
class RunGroupTest : public testing::Test {
protected:
  void SetUp() override { EnsureQtApp(); }

  // Starts RunGroup.sh with Args; Env adds to the environment ("" removes a variable).
  void Start(const fs::path& Records, const QStringList& Args,
             const std::vector<std::pair<QString, QString>>& Env = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("VELMORA_TEST_DEADLINE");
    env.remove("VELMORA_CASE_LIMIT");
    env.insert("VELMORA_TEST_RECORDS", QString::fromStdString(Records.string()));
    for (const auto& [name, value] : Env) {
      if (value.isEmpty()) env.remove(name);
      else env.insert(name, value);
    }
    auto& process = FRunners.emplace_back(std::make_unique<QProcess>());
    process->setProcessEnvironment(env);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start("bash", QStringList{VELMORA_RUN_GROUP} + Args);
    ASSERT_TRUE(process->waitForStarted()) << Args.join(' ').toStdString();
  }

  // Waits for every runner started and gives their exit statuses in the order they started (-1 for
  // one that a signal ended); the output of each goes to the test's output.
  std::vector<int> WaitForRunners() {
    std::vector<int> statuses;
    for (auto& process : FRunners) {
      EXPECT_TRUE(process->waitForFinished(-1));
      std::printf("%s", process->readAll().constData());
      statuses.push_back(process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1);
    }
    FRunners.clear();
    return statuses;
  }

  // The closing list of the records in Folders, which ends with Status (1 where no case ran).
  static std::string ClosingList(const QStringList& Folders, int Status = 0) {
    QProcess list;
    list.start("bash", QStringList{VELMORA_CLOSING_LIST} + Folders);
    EXPECT_TRUE(list.waitForFinished(-1));
    EXPECT_EQ(list.exitCode(), Status) << list.readAllStandardError().constData();
    return list.readAllStandardOutput().toStdString();
  }

  static QString Text(const fs::path& Path) { return QString::fromStdString(Path.string()); }

  TTempDir tmp;

private:
  std::vector<std::unique_ptr<QProcess>> FRunners;
};

// A case that passes, fails, crashes, hangs, skips or throws is named with how it ended, the cases
// after one that ended the process still run, a hang in the set-up every case of a suite shares
// names the cases left as not run after the second, and a program that cannot list its cases is
// named with the reason, also one that lists none. A closing list of no case says so and fails.
TEST_F(RunGroupTest, TheClosingListNamesEveryCaseWithHowItEnded) {
  const fs::path records = tmp.Path() / "records", listsNone = tmp.Path() / "lists-none";
  const std::pair<QString, QString> shortHang{"VELMORA_CASE_LIMIT", "3"};
  Start(records, {VELMORA_RUNNER_SAMPLE, "Sample", "600", "7"}, {shortHang});
  Start(records, {VELMORA_RUNNER_SAMPLE, "HangingSetUp", "600", "3"}, {shortHang});
  Start(records, {"--cannot-list", VELMORA_RUNNER_SAMPLE}, {{"VELMORA_SAMPLE_CRASH_AT_START", "1"}});
  Start(records, {"--cannot-list", Text(tmp.Path() / "unbuilt_tests")});
  Start(listsNone, {"--cannot-list", VELMORA_RUNNER_SAMPLE}, {{"VELMORA_SAMPLE_EXIT_AT_START", "always"}});
  EXPECT_EQ(WaitForRunners(), (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(ClosingList({Text(listsNone)}),
            "\n"
            "Failed cases:\n"
            "  velmora_runner_sample (cannot list its cases: it lists no case it runs)\n"
            "\n"
            "0 passed, 1 failed, 0 skipped\n");
  EXPECT_EQ(ClosingList({Text(tmp.Path() / "nothing")}, 1), "\nNo case ran.\n\n0 passed, 0 failed, 0 skipped\n");
  EXPECT_EQ(ClosingList({Text(records)}),
            "\n"
            "Skipped cases:\n"
            "  Sample.Skips (nothing to do here)\n"
            "\n"
            "Failed cases:\n"
            "  unbuilt_tests (cannot list its cases: the program was not built)\n"
            "  HangingSetUp.First (hung: ran longer than 3 seconds)\n"
            "  HangingSetUp.Second (hung: ran longer than 3 seconds)\n"
            "  HangingSetUp.Third (not run: the suite's cases hang alike (First and Second hung one after the "
            "other))\n"
            "  Sample.Fails\n"
            "  Sample.Crashes (crashed: signal SIGABRT)\n"
            "  Sample.Hangs (hung: ran longer than 3 seconds)\n"
            "  Sample.Throws\n"
            "  velmora_runner_sample (cannot list its cases: crashed: signal SIGABRT)\n"
            "\n"
            "2 passed, 9 failed, 1 skipped\n");
}

// The suites of a group share a process and each keeps what its own would give: a crash or a hang
// in one suite hides no case of the others, a hang that one suite's cases share (and no hang at
// the end of one suite and the start of the next) names that suite's cases left as not run, a
// crash or a hang in a suite's set-up names that suite's cases as not run and one in its tear-down
// names the suite, the suites after either still run, a case that forks a child that returns into
// the program is counted once, a group that runs fewer cases than were listed for it fails (also
// where the program ends well before it planned a case), a program that cannot start names each
// suite, the disabled cases given are named as skipped, and a case that writes a record where the
// records are kept adds nothing. The exit status goes with the closing list. The groups run side by
// side, each into a folder of its own.
TEST_F(RunGroupTest, TheSuitesOfAGroupEndEachAsItsOwnProcessWould) {
  const std::pair<QString, QString> none{"VELMORA_SAMPLE_CRASH_AT_START", ""};
  const struct {
    const char* Group;
    const char* Limit;
    const char* Listed;
    std::pair<QString, QString> Env;
    int Status;
    std::string Closing;
    QString Disabled = "";
  } cases[] = {
      {"Sample+EndsInAHang+HangingSetUp+CrashingSuiteSetUp+Later", "600", "14", none, 1,
       "\n"
       "Skipped cases:\n"
       "  Sample.Skips (nothing to do here)\n"
       "\n"
       "Failed cases:\n"
       "  Sample.Fails\n"
       "  Sample.Crashes (crashed: signal SIGABRT)\n"
       "  Sample.Hangs (hung: ran longer than 3 seconds)\n"
       "  Sample.Throws\n"
       "  EndsInAHang.Hangs (hung: ran longer than 3 seconds)\n"
       "  HangingSetUp.First (hung: ran longer than 3 seconds)\n"
       "  HangingSetUp.Second (hung: ran longer than 3 seconds)\n"
       "  HangingSetUp.Third (not run: the suite's cases hang alike (First and Second hung one after the "
       "other))\n"
       "  CrashingSuiteSetUp.First (not run: the process ended in the suite's set-up, crashed: signal SIGABRT)\n"
       "  CrashingSuiteSetUp.Second (not run: the process ended in the suite's set-up, crashed: signal SIGABRT)\n"
       "\n"
       "3 passed, 10 failed, 1 skipped\n"},
      {"CrashingSuiteTearDown+HangingSuiteSetUp+Later", "120", "4", none, 1,
       "\n"
       "Failed cases:\n"
       "  CrashingSuiteTearDown (the process ended in the suite's tear-down, crashed: signal SIGABRT)\n"
       "  HangingSuiteSetUp.First (not run: the process ended in the suite's set-up, hung: ran longer than 3 "
       "seconds)\n"
       "  HangingSuiteSetUp.Second (not run: the process ended in the suite's set-up, hung: ran longer than 3 "
       "seconds)\n"
       "\n"
       "2 passed, 3 failed, 0 skipped\n"},
      {"Forks+Later", "600", "2", none, 0, "\n2 passed, 0 failed, 0 skipped\n"},
      {"Later+Gone", "600", "2", none, 1,
       "\n"
       "Failed cases:\n"
       "  Later+Gone (never run: the group ran 1 of the 2 cases listed for it)\n"
       "\n"
       "1 passed, 1 failed, 0 skipped\n"},
      {"Sample+HangingSetUp", "600", "10", {"VELMORA_SAMPLE_CRASH_AT_START", "1"}, 1,
       "\n"
       "Failed cases:\n"
       "  Sample (the program ended before its first case, crashed: signal SIGABRT)\n"
       "  HangingSetUp (the program ended before its first case, crashed: signal SIGABRT)\n"
       "\n"
       "0 passed, 2 failed, 0 skipped\n"},
      {"Later", "600", "1", {"VELMORA_SAMPLE_EXIT_AT_START", "run"}, 1,
       "\n"
       "Failed cases:\n"
       "  Later.Passes (never run: the group ran 0 of the 1 cases listed for it)\n"
       "\n"
       "0 passed, 1 failed, 0 skipped\n"},
      {"Later", "600", "1", none, 0,
       "\n"
       "Skipped cases:\n"
       "  Later.DISABLED_Waits (disabled)\n"
       "  Off.DISABLED_Case (disabled)\n"
       "\n"
       "1 passed, 0 failed, 2 skipped\n",
       "Later.DISABLED_Waits:Off.DISABLED_Case"},
      {"WritesIntoTheRecords", "600", "1", none, 0, "\n1 passed, 0 failed, 0 skipped\n"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    QStringList args{VELMORA_RUNNER_SAMPLE, cases[i].Group, cases[i].Limit, cases[i].Listed};
    if (!cases[i].Disabled.isEmpty()) args << cases[i].Disabled;
    Start(tmp.Path() / std::to_string(i), args, {{"VELMORA_CASE_LIMIT", "3"}, cases[i].Env});
  }
  const std::vector<int> statuses = WaitForRunners();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].Group);
    EXPECT_EQ(statuses.at(i), cases[i].Status);
    EXPECT_EQ(ClosingList({Text(tmp.Path() / std::to_string(i))}), cases[i].Closing);
  }
}

// A process a case starts and leaves behind, with the program's output, ends with its group: the
// runner ends, and the process is gone once it has (a zombie at most, until it is reaped). So do
// processes that left the program's session, a child that called setsid and a daemon's grandchild
// whose parent ended, and the group names them as failed.
TEST_F(RunGroupTest, AProcessACaseLeavesBehindEndsWithItsGroup) {
  const struct {
    const char* Group;
    int Status;
    std::string Closing;
  } cases[] = {
      {"LeavesAProcess", 0, "\n1 passed, 0 failed, 0 skipped\n"},
      {"LeavesASession", 1,
       "\n"
       "Failed cases:\n"
       "  LeavesASession (left processes running outside the program's process group, killed: N (sleep), N "
       "(sleep))\n"
       "\n"
       "1 passed, 1 failed, 0 skipped\n"},
  };
  for (const auto& c : cases)
    Start(tmp.Path() / c.Group, {VELMORA_RUNNER_SAMPLE, c.Group, "600", "1"},
          {{"VELMORA_SAMPLE_LEFTOVER", Text(tmp.Path() / (std::string(c.Group) + ".pid"))}});
  const std::vector<int> statuses = WaitForRunners();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.Group);
    EXPECT_EQ(statuses.at(i), c.Status);
    std::istringstream numbers(ReadFileBytes(tmp.Path() / (std::string(c.Group) + ".pid")));
    int count = 0;
    for (long number; numbers >> number; ++count) {
      const pid_t leftover = static_cast<pid_t>(number);
      ASSERT_GT(leftover, 1);
      // The process's descriptor is readable once it has ended; a killed one ends at once, a sleep
      // left alive would keep it unreadable past the wait.
      const int process = static_cast<int>(syscall(SYS_pidfd_open, leftover, 0));
      if (process >= 0) {
        pollfd ended{process, POLLIN, 0};
        const bool endedWithTheRunner = poll(&ended, 1, 30000) == 1;
        if (!endedWithTheRunner) kill(leftover, SIGKILL);
        EXPECT_TRUE(endedWithTheRunner) << "sleep " << leftover << " outlived its group";
        close(process);
      } else {
        EXPECT_EQ(errno, ESRCH);
      }
    }
    EXPECT_EQ(count, c.Status ? 2 : 1);
    EXPECT_EQ(std::regex_replace(ClosingList({Text(tmp.Path() / c.Group)}), std::regex("[0-9]+ \\(sleep"), "N (sleep"),
              c.Closing);
  }
}

// A file a case leaves outside its sandbox, in the folder that holds the temporary folder or among
// the short folders of sockets ("velmora-<uid>..." in the folder the programs are told of, here
// this program's own), fails its group, named; one left in the sandbox goes with it.
TEST_F(RunGroupTest, AFileLeftOutsideTheSandboxFailsItsGroup) {
  const std::string socketPlace = (ShortTestFolder() / ("velmora-" + std::to_string(geteuid()) + "-left")).string();
  const struct {
    std::string Leave;
    int Status;
    std::string Closing;
  } cases[] = {
      {"", 0, "\n1 passed, 0 failed, 0 skipped\n"},
      {"1", 1,
       "\n"
       "Failed cases:\n"
       "  LeavesAFile (left files outside its sandbox: FOLDER/left behind)\n"
       "\n"
       "1 passed, 1 failed, 0 skipped\n"},
      {socketPlace, 1,
       "\n"
       "Failed cases:\n"
       "  LeavesAFile (left files outside its sandbox: PLACE)\n"
       "\n"
       "1 passed, 1 failed, 0 skipped\n"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.Leave);
    const fs::path folder = tmp.Path() / ("leave" + std::to_string(i));
    fs::create_directories(folder / "tmp");
    Start(folder / "records", {VELMORA_RUNNER_SAMPLE, "LeavesAFile", "600", "1"},
          {{"TMPDIR", Text(folder / "tmp")}, {"VELMORA_SAMPLE_LEAVE_FILE", QString::fromStdString(c.Leave)}});
    EXPECT_EQ(WaitForRunners(), std::vector<int>{c.Status});
    std::string closing = ClosingList({Text(folder / "records")});
    if (const auto at = closing.find(folder.string()); at != std::string::npos)
      closing.replace(at, folder.string().size(), "FOLDER");
    if (const auto at = closing.find(socketPlace); at != std::string::npos)
      closing.replace(at, socketPlace.size(), "PLACE");
    EXPECT_EQ(closing, c.Closing);
  }
  fs::remove(socketPlace);
}

// A temporary folder whose path holds a line break: the runner starts no program, and names the
// group, and a program that could not list its cases, with the reason at once.
TEST_F(RunGroupTest, ATemporaryFolderWithALineBreakRunsNothingAndSaysWhy) {
  const fs::path folder = tmp.Path() / "line\nbreak";
  fs::create_directories(folder);
  const fs::path records = tmp.Path() / "records";
  const std::pair<QString, QString> broken{"TMPDIR", Text(folder)};
  Start(records, {VELMORA_RUNNER_SAMPLE, "Later", "600", "1"}, {broken});
  Start(records, {"--cannot-list", VELMORA_RUNNER_SAMPLE}, {broken});
  EXPECT_EQ(WaitForRunners(), (std::vector<int>{1, 1}));
  const std::string why =
      "not run: the temporary folder's path (TMPDIR) holds a line break, which the settings files that the "
      "programs hand each other cannot hold";
  EXPECT_EQ(ClosingList({Text(records)}), "\n"
                                          "Failed cases:\n"
                                          "  Later (" + why + ")\n"
                                          "  velmora_runner_sample (" + why + ")\n"
                                          "\n"
                                          "0 passed, 2 failed, 0 skipped\n");
  EXPECT_TRUE(fs::is_empty(folder));
}

// The runner ends the test program itself when the test run's deadline comes or the group's own
// time runs out, long before the watch of a case would: the case it ran and the cases left of
// every suite of the group are named, also where the time was up before the runner started. (A
// suite of its own, so that it runs beside the others.)
class RunGroupTimeTest : public RunGroupTest {};

TEST_F(RunGroupTimeTest, TheRunnerNamesTheCasesLeftWhenTheTimeIsUp) {
  const long now = static_cast<long>(std::time(nullptr));
  const struct {
    const char* Name;
    QStringList Args;
    QString Deadline;
    const char* Ended;
    const char* Why;
  } cases[] = {
      {"the deadline", {"600"}, QString::number(now + 8), "ended", "the test run's deadline came"},
      {"the group's time", {"8"}, QString::number(now + 600), "ended", "the group ran out of its 8 seconds"},
      {"no group's time", {}, QString::number(now + 8), "ended", "the test run's deadline came"},
      {"the deadline before the start", {"600"}, QString::number(now - 1), "not run", "the test run's deadline came"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    Start(tmp.Path() / std::to_string(i), QStringList{VELMORA_RUNNER_SAMPLE, "HangingSetUp+Later"} + cases[i].Args,
          {{"VELMORA_TEST_DEADLINE", cases[i].Deadline}});
  WaitForRunners();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.Name);
    const std::string why = c.Why;
    EXPECT_EQ(ClosingList({Text(tmp.Path() / std::to_string(i))}),
              "\n"
              "Failed cases:\n"
              "  HangingSetUp.First (" + std::string(c.Ended) + ": " + why + ")\n"
              "  HangingSetUp.Second (not run: " + why + ")\n"
              "  HangingSetUp.Third (not run: " + why + ")\n"
              "  Later.Passes (not run: " + why + ")\n"
              "\n"
              "0 passed, 4 failed, 0 skipped\n");
  }
}

// The records of the builds carry the build's mark after each case; a case a record names twice
// counts once; a group whose runner was ended before it finished (by CTest's own limit, say) is
// named as failed whatever its record holds; a CTest case that failed is named where no record of
// its run stands for it.
TEST_F(RunGroupTest, TheClosingListNamesTheBuildAndARunnerThatDidNotFinish) {
  const fs::path test = tmp.Path() / "test", stores = tmp.Path() / "stores";
  fs::create_directories(test);
  fs::create_directories(stores);
  WriteFileBytes(test / "a.Whole.txt",
                 "group Whole\nplanned Whole.A\nstarted Whole.A\npassed Whole.A\npassed Whole.A\nfinished\n");
  WriteFileBytes(test / "a.Cut.txt",
                 "group Cut\nplanned Cut.A\nplanned Cut.B\nstarted Cut.A\nskipped Cut.A why not\nstarted Cut.B\n");
  WriteFileBytes(stores / "b.Stores.txt",
                 "group Stores\nplanned Stores.A\nstarted Stores.A\nfailed Stores.A\nfinished\n");
  WriteFileBytes(test / "ctest-failed.log", "2:Cut\n7:testsupport_tests\n9:a_cannot_list\n");
  WriteFileBytes(test / "a.cannot-list.txt", "group a\ncrashed a cannot list its cases: why\nfinished\n");
  WriteFileBytes(stores / "ctest-failed.log", "4:Stores\n");
  EXPECT_EQ(ClosingList({Text(test), "--label= [stores]", Text(stores), Text(tmp.Path() / "none")}),
            "\n"
            "Skipped cases:\n"
            "  Cut.A (why not)\n"
            "\n"
            "Failed cases:\n"
            "  a (cannot list its cases: why)\n"
            "  Stores.A [stores]\n"
            "  Cut (its runner was ended before it named every case)\n"
            "  testsupport_tests (its CTest case failed)\n"
            "\n"
            "1 passed, 4 failed, 1 skipped\n");
}

}  // namespace
