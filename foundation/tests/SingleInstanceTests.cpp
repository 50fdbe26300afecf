#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QProcess>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "platform/system/Processes.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

TEST(ReadCopyDataParams, ReadsLinesWithinTheBlock) {
  const std::string block(1030, 'x');
  const struct {
    std::string Data;
    std::string Expected;
  } cases[] = {
      {std::string("@\r\n\0junk", 8), "kept"},
      {std::string("/R\r\n予定.vld\r\n\0/Q\r\n", 19), "/R\r\n予定.vld\r\n"},
      {"/Z", "/Z\r\n"},
      {"", "kept"},
      // No zero in the block: reading stops at its end.
      {block, std::string(1025, 'x') + "\r\n"},
  };
  for (const auto& c : cases) {
    std::string params = "kept";
    ReadCopyDataParams({0, c.Data}, params);
    EXPECT_EQ(params, c.Expected);
  }
}

// A running first start in this process: it holds the lock and listens with its window class;
// second starts are the helper program.
class SingleInstanceTest : public testing::Test {
protected:
  void SetUp() override {
    EnsureQtApp();
    FRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    // A short runtime folder, whatever the temporary folder's path: the socket lies in it.
    setenv("XDG_RUNTIME_DIR", PrivateRuntimeFolder().c_str(), 1);
    setenv("FILES_TEST_WINDOW", "TVelmoraMain", 1);
    setenv("FILES_TEST_MUTEX", "Velmora", 1);
    unsetenv("FILES_TEST_MODE");
    // The short folders of sockets go to the sandbox, not to the system's temporary folder.
    SetShortSocketFolderOverride(ShortTestFolder().string());
    setenv("FILES_TEST_SHORT_FOLDERS", ShortTestFolder().c_str(), 1);
  }
  void TearDown() override {
    SetShortSocketFolderOverride("");
    unsetenv("FILES_TEST_SHORT_FOLDERS");
    unsetenv("FILES_TEST_WINDOW");
    unsetenv("FILES_TEST_MUTEX");
    setenv("XDG_RUNTIME_DIR", FRuntime.c_str(), 1);
  }
  // Runs a second start with Args (UTF-8) while this process keeps handling events.
  int SecondStart(const std::vector<std::string>& Args) {
    int code = -1;
    EXPECT_TRUE(RunProcessAndWait({FILES_TEST_HELPER, Args, ""}, &code));
    return code;
  }
  // A folder below the short folder of the test whose path has Length bytes.
  static fs::path FolderOfLength(std::size_t Length) {
    std::string base = (ShortTestFolder() / "f.XXXXXX").string();
    EXPECT_TRUE(mkdtemp(base.data()));
    EXPECT_GT(Length, base.size() + 1);
    const fs::path folder = fs::path(base) / std::string(Length - base.size() - 1, 'f');
    fs::create_directories(folder);
    return folder;
  }
  // A private runtime folder whose socket's path has SocketLength bytes; without a length, a folder
  // as short as the test's short folder allows.
  static fs::path PrivateRuntimeFolder(std::size_t SocketLength = 0) {
    std::string base = (ShortTestFolder() / "r.XXXXXX").string();
    EXPECT_TRUE(mkdtemp(base.data()));
    const std::size_t socket = std::string("/TVelmoraMain.socket").size();
    fs::path folder = base;
    if (SocketLength > 0) {
      EXPECT_GT(SocketLength, base.size() + 1 + socket);
      folder /= std::string(SocketLength - base.size() - 1 - socket, 'r');
    }
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return folder;
  }
  void StartReceiver() {
    Receiver = std::make_unique<TCopyDataReceiver>("TVelmoraMain");
    Receiver->OnCopyData = [this](const TCopyDataMessage& M) { Received.push_back(M); };
    ASSERT_TRUE(Receiver->Listen());
  }
  TTempDir tmp;
  std::unique_ptr<TCopyDataReceiver> Receiver;
  std::vector<TCopyDataMessage> Received;

private:
  std::string FRuntime;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverItsArgumentsAndEnds) {
  const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
  ASSERT_TRUE(first && first->Held());
  StartReceiver();
  const struct {
    std::vector<std::string> Args;
    std::string Text;
    std::string Params;
  } cases[] = {
      {{}, "@\r\n", ""},
      {{"/R", Cp932ToUtf8("予定 帳.vld")}, "/R\r\n予定 帳.vld\r\n", "/R\r\n予定 帳.vld\r\n"},
  };
  for (const auto& c : cases) {
    Received.clear();
    EXPECT_EQ(SecondStart(c.Args), 0);
    ASSERT_EQ(Received.size(), 1u);
    const TCopyDataMessage& m = Received[0];
    EXPECT_EQ(m.Data.size(), 1025u);
    EXPECT_EQ(m.Data.substr(0, c.Text.size() + 1), c.Text + '\0');
    EXPECT_EQ(m.dwData & CopyDataShowWindow, CopyDataShowWindow);
    std::string params;
    ReadCopyDataParams(m, params);
    EXPECT_EQ(params, c.Params);
  }
}

TEST_F(SingleInstanceTest, OversizedListIsRefusedAndNothingIsSent) {
  const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
  StartReceiver();
  // 341 arguments of one character: exactly 1023 bytes of text fit, one more does not.
  EXPECT_EQ(SecondStart(std::vector<std::string>(341, "a")), 0);
  EXPECT_EQ(Received.size(), 1u);
  EXPECT_EQ(SecondStart(std::vector<std::string>(342, "a")), 3);
  EXPECT_EQ(Received.size(), 1u);
}

TEST_F(SingleInstanceTest, StartsWithoutLockHolderOrWindow) {
  // Nobody holds the lock: the start runs.
  EXPECT_EQ(SecondStart({"/R"}), 1);
  // Without NotifyOther every start runs.
  const TInstanceHandle held = CheckSingleInstance("TVelmoraMain", false, false, "Velmora");
  const TInstanceHandle again = CheckSingleInstance("TVelmoraMain", false, false, "Velmora");
  ASSERT_TRUE(held && again);
  EXPECT_TRUE(held->Held());
  EXPECT_FALSE(again->Held());
}

// A later start that finds the lock held and nothing listening (the first start takes its lock
// before it makes its socket) waits: it hands over once the first start listens, runs itself when
// the first start ends meanwhile, also one that took the message up and ended without answering it,
// and when its wait ends unheard says so, naming the place the first start listens at (in a short
// folder where the runtime folder's path is too long for a socket, as none was named yet), and ends
// with a failure. A start that only asks the first to end, finding it gone or ending, ends without a
// word: nothing is left to do. Each runtime folder of its own length, whatever TMPDIR is: a short
// one, a long one, and none, where the folder lies in a temporary folder of 100 characters.
TEST_F(SingleInstanceTest, ALaterStartWaitsForAFirstStartThatDoesNotListenYet) {
  enum TFirst { fListens, fEnds, fEndsUnanswered, fNeverListens };
  const struct {
    const char* Name;
    TFirst First;
    bool Quits;
    int Exit;
  } cases[] = {
      {"the first start listens", fListens, false, 0},
      {"the first start ends", fEnds, false, 1},
      {"the first start ends without answering", fEndsUnanswered, false, 1},
      {"the first start never listens", fNeverListens, false, 3},
      {"a quit, the first start ends", fEnds, true, 0},
      {"a quit, the first start ends without answering", fEndsUnanswered, true, 0},
  };
  enum TRuntime { rShort, rLong, rNoneInALongTemporaryFolder };
  const std::string foreseen = (ShortTestFolder() / ("velmora-" + std::to_string(geteuid()))).string();
  for (const TRuntime kind : {rShort, rLong, rNoneInALongTemporaryFolder}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (kind == rShort  ? ""
                                          : kind == rLong ? ", long runtime folder"
                                                          : ", no runtime folder, TMPDIR of 100 characters"));
      // Folders of their own for each row: the socket's place named in one is not another's.
      const fs::path runtime = kind == rShort ? PrivateRuntimeFolder() : PrivateRuntimeFolder(200);
      const TEnvVar runtimeVar("XDG_RUNTIME_DIR", kind == rNoneInALongTemporaryFolder
                                                      ? std::nullopt
                                                      : std::optional<std::string>(runtime.string()));
      const TEnvVar tmpdir("TMPDIR", FolderOfLength(100).string());
      TEnvVar wait("FILES_TEST_START_WAIT", c.First == fNeverListens ? "0" : "600000");
      TEnvVar quits("FILES_TEST_QUITS", c.Quits ? std::optional<std::string>("1") : std::nullopt);
      Received.clear();
      TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
      ASSERT_TRUE(first && first->Held());
      QProcess later;
      later.start(FILES_TEST_HELPER, {c.Quits ? "/Q" : "/R"});
      ASSERT_TRUE(later.waitForStarted(60000));
      if (c.First != fNeverListens) {
        ASSERT_TRUE(WaitUntilOpenedBy(later.processId(), InstanceLockPath("Velmora")));
        if (c.First == fListens) StartReceiver();
        if (c.First == fEndsUnanswered) {
          // The message is taken up and kept; then the first start ends.
          StartReceiver();
          Receiver->MayHandle = [](const TCopyDataMessage&) { return false; };
          for (QDeadlineTimer deadline(60000); Receiver->WaitingCount() == 0 && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
          ASSERT_EQ(Receiver->WaitingCount(), 1);
          Receiver.reset();
        }
        if (c.First != fListens) first.reset();
      }
      for (QDeadlineTimer deadline(60000); later.state() != QProcess::NotRunning && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        later.waitForFinished(10);
      }
      EXPECT_EQ(later.exitCode(), c.Exit);
      EXPECT_EQ(Received.size(), c.First == fListens ? 1u : 0u);
      const std::string said = later.readAllStandardOutput().toStdString();
      if (c.First == fNeverListens) {
        const std::string place = kind == rShort ? (runtime / "TVelmoraMain.socket").string() : foreseen;
        EXPECT_NE(said.find(Cp932ToUtf8("実行中のプログラムが応答しないため、起動時の引数を渡せませんでした（\"") +
                            place + "\""),
                  std::string::npos)
            << said;
      } else {
        EXPECT_EQ(said, "");
      }
      Receiver.reset();
    }
  }
}

// A first start that is ending closes a later start's message unanswered, and may hold its lock a
// while after: a start that only asks it to end ends at once without a word, not waiting for the
// lock; a plain start waits for the first start's end afresh from then, however long its message
// was kept (longer than the whole wait here), and runs once the first start has gone.
TEST_F(SingleInstanceTest, ALaterStartWhoseMessageWasClosedUnansweredWaitsAfresh) {
  const struct {
    const char* Name;
    bool Quits;
    int WaitMs;         // the later start's wait
    int ListensAfterMs;  // how long after the later start took its turn the first start listens
    int KeptMs;         // how long the first start keeps the message before it closes it
    int Exit;
  } cases[] = {
      {"a quit", true, 600000, 0, 0, 0},
      {"a plain start", false, 3000, 1000, 3000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEnvVar wait("FILES_TEST_START_WAIT", std::to_string(c.WaitMs));
    TEnvVar quits("FILES_TEST_QUITS", c.Quits ? std::optional<std::string>("1") : std::nullopt);
    TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
    ASSERT_TRUE(first && first->Held());
    QProcess later;
    later.start(FILES_TEST_HELPER, {c.Quits ? "/Q" : "/R"});
    ASSERT_TRUE(later.waitForStarted(60000));
    ASSERT_TRUE(WaitUntilOpenedBy(later.processId(), InstanceLockPath("Velmora")));
    // The later start found nothing listening first, and its wait began then.
    for (QDeadlineTimer listens(c.ListensAfterMs); !listens.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    StartReceiver();
    Receiver->MayHandle = [](const TCopyDataMessage&) { return false; };
    for (QDeadlineTimer deadline(60000); Receiver->WaitingCount() == 0 && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Receiver->WaitingCount(), 1);
    for (QDeadlineTimer kept(c.KeptMs); !kept.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Receiver.reset();
    if (c.Quits) {
      // The first start still holds its lock: the quit ends meanwhile.
      EXPECT_TRUE(later.waitForFinished(60000));
    }
    first.reset();
    EXPECT_TRUE(later.state() == QProcess::NotRunning || later.waitForFinished(60000));
    EXPECT_EQ(later.exitCode(), c.Exit);
    EXPECT_EQ(later.readAllStandardOutput().toStdString(), "");
    EXPECT_TRUE(Received.empty());
  }
}

// Another user reaching the socket (the folder and socket opened up for the test) is turned away
// unheard; with the private folder it cannot even connect.
TEST_F(SingleInstanceTest, ConnectionOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  StartReceiver();
  const fs::path path = InstanceSocketPath("TVelmoraMain");
  const fs::path folder = path.parent_path();
  const std::string name = path.filename().string();
  const struct {
    fs::perms FolderMode;
    int Expected;  // child's exit: 2 cannot connect, 1 connected but no answer, 0 answered
  } cases[] = {{fs::perms(0700), 2}, {fs::perms(0711), 1}};
  for (const auto& c : cases) {
    fs::permissions(folder, c.FolderMode, fs::perm_options::replace);
    fs::permissions(path, fs::perms(0777), fs::perm_options::replace);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // From inside the folder, so that only its own mode matters, not that of the test's folders.
      if (chdir(folder.c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
      const int fd = ConnectLocalSocket(name, true);
      if (fd < 0) _exit(2);
      const std::string block = CopyDataBytes("/Q\r\n");
      (void)send(fd, block.data(), block.size(), MSG_NOSIGNAL);
      char ack = 0;
      _exit(recv(fd, &ack, 1, 0) == 1 ? 0 : 1);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(WEXITSTATUS(status), c.Expected);
  }
  fs::permissions(folder, fs::perms(0700), fs::perm_options::replace);
  EXPECT_TRUE(Received.empty());
}

// Without a runtime folder of the desktop the lock and the socket go to the user's folder of the
// temporary folder; when that is not safely the user's own, to one in the user's cache folder.
// Never to no folder at all: then no check would keep a second program off the same data.
TEST_F(SingleInstanceTest, TheRuntimeFolderIsAlwaysTheUsersOwn) {
  const std::string uid = std::to_string(geteuid());
  for (const RFolderCase& c : PrivateFolderCases()) {
    TTempDir dir;
    TEnvVar tmpdir("TMPDIR", (dir.Path() / "t").string());
    TEnvVar cache("XDG_CACHE_HOME", (dir.Path() / "cache").string());
    TEnvVar runtime("XDG_RUNTIME_DIR", (dir.Path() / "no-runtime").string());
    fs::create_directory(dir.Path() / "t");
    const fs::path temp = dir.Path() / "t" / ("velmora-" + uid);
    c.Prepare(temp);
    const fs::path expected = c.Usable ? temp : dir.Path() / "cache" / ("velmora-" + uid);
    EXPECT_EQ(RuntimeFolder(), expected.string()) << c.Name;
    struct stat st {};
    ASSERT_EQ(lstat(expected.c_str(), &st), 0) << c.Name;
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700) << c.Name;
    const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
    ASSERT_TRUE(first) << c.Name;
    EXPECT_TRUE(first->Held()) << c.Name;
    // The second start finds the first through the same folder.
    Received.clear();
    StartReceiver();
    EXPECT_EQ(SecondStart({"/R"}), 0) << c.Name;
    EXPECT_EQ(Received.size(), 1u) << c.Name;
    Receiver.reset();
  }
}

// A client that sends part of a message and stops is closed after the wait for a whole message;
// a whole message is answered however slowly its parts came within it.
TEST_F(SingleInstanceTest, AStalledClientIsClosedAfterTheWait) {
  StartReceiver();
  const std::string path = InstanceSocketPath("TVelmoraMain");
  const std::string whole = CopyDataBytes("/Q\r\n");
  const struct {
    const char* Name;
    std::string Sent;
    bool Answered;
  } cases[] = {
      {"part of a header", whole.substr(0, 4), false},
      {"header without the block", whole.substr(0, 10), false},
      {"nothing", "", false},
      {"a whole message", whole, true},
  };
  std::vector<int> fds;
  for (const auto& c : cases) {
    const int fd = ConnectLocalSocket(path, false);
    ASSERT_GE(fd, 0) << c.Name;
    if (!c.Sent.empty()) {
      ASSERT_EQ(send(fd, c.Sent.data(), c.Sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.Sent.size()));
    }
    fds.push_back(fd);
  }
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(Received.size(), 1u);
  EXPECT_EQ(Receiver->PendingCount(), 3);
  // Reads what the receiver did with a connection: 1 answered, 0 closed, -1 still open.
  const auto state = [](int Fd) {
    char byte = 0;
    const ssize_t n = recv(Fd, &byte, 1, 0);
    return n == 1 ? 1 : n == 0 ? 0 : -1;
  };
  for (int t = 1; t < TCopyDataReceiver::MessageTicks; ++t) Receiver->GetTimer()->OnTimer(Receiver->GetTimer());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (std::size_t i = 0; i < fds.size(); ++i) EXPECT_EQ(state(fds[i]), cases[i].Answered ? 1 : -1) << cases[i].Name;
  Receiver->GetTimer()->OnTimer(Receiver->GetTimer());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (std::size_t i = 0; i + 1 < fds.size(); ++i) EXPECT_EQ(state(fds[i]), 0) << cases[i].Name;
  EXPECT_EQ(Receiver->PendingCount(), 0);
  EXPECT_FALSE(Receiver->GetTimer()->GetEnabled());
  EXPECT_EQ(Received.size(), 1u);
  for (int fd : fds) close(fd);
}

// A client may leave at any moment: while its message is handled (the handling running an event
// loop of its own, as a modal dialog or a long reload does, in which the connection goes) or
// before the handling begins; and the handling may end the receiver itself. The receiver lives on
// and answers the next client.
TEST_F(SingleInstanceTest, AClientThatLeavesNeverHarmsTheReceiver) {
  enum TWhen { wDuringTheHandling, wBeforeTheHandling, wNever };
  const struct {
    const char* Name;
    TWhen Leaves;
    bool EndsTheReceiver;
  } cases[] = {
      {"leaves during the handling", wDuringTheHandling, false},
      {"leaves before the handling", wBeforeTheHandling, false},
      {"the handling ends the receiver", wNever, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Received.clear();
    StartReceiver();
    const std::string path = InstanceSocketPath("TVelmoraMain");
    const std::string message = CopyDataBytes("/P\r\n");
    int client = ConnectLocalSocket(path, false);
    ASSERT_GE(client, 0);
    ASSERT_EQ(send(client, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    bool first = true;
    Receiver->OnCopyData = [&](const TCopyDataMessage& M) {
      Received.push_back(M);
      if (!std::exchange(first, false)) return;
      if (c.EndsTheReceiver) Receiver.reset();
      if (c.Leaves == wDuringTheHandling) LeaveWhileEventsRun(client, Receiver.get());
    };
    if (c.Leaves == wBeforeTheHandling) {
      close(client);
      client = -1;
    }
    if (c.Leaves == wNever) {
      EXPECT_FALSE(AnsweredWhileEventsRun(client));
      close(client);
    } else {
      for (QDeadlineTimer deadline(60000); (Received.empty() || client >= 0) && !deadline.hasExpired();)
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Received.size(), 1u);
    if (!Receiver) StartReceiver();
    // The next client is answered.
    const int next = ConnectLocalSocket(path, false);
    ASSERT_GE(next, 0);
    ASSERT_EQ(send(next, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
    EXPECT_TRUE(AnsweredWhileEventsRun(next));
    close(next);
  }
}

// A message that comes whole while another is handled (the handling runs an event loop of its own,
// as the data folder dialog does) waits until that handling has ended, also when its start is
// killed meanwhile. The waiting start is answered when its handling ends, the killed start's
// message is handled after it, and the next start is answered.
TEST_F(SingleInstanceTest, AMessageWaitsForTheHandlingBeforeItWhateverBecomesOfItsStart) {
  const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
  StartReceiver();
  QProcess killed;
  std::size_t handledMeanwhile = 0;
  Receiver->OnCopyData = [&](const TCopyDataMessage& M) {
    Received.push_back(M);
    if (Received.size() > 1) return;
    killed.start(FILES_TEST_HELPER, {"/Q"});
    for (QDeadlineTimer deadline(60000); Receiver->WaitingCount() == 0 && Received.size() == 1 && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Receiver->WaitingCount(), 1);
    // Killed by its process id while it waits for its answer.
    ASSERT_EQ(kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
    for (QDeadlineTimer deadline(60000); killed.state() != QProcess::NotRunning && !deadline.hasExpired();) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      killed.waitForFinished(10);
    }
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    handledMeanwhile = Received.size() - 1;
  };
  const std::string path = InstanceSocketPath("TVelmoraMain");
  const std::string message = CopyDataBytes("/P\r\n");
  const int waiting = ConnectLocalSocket(path, false);
  ASSERT_GE(waiting, 0);
  ASSERT_EQ(send(waiting, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
  EXPECT_TRUE(AnsweredWhileEventsRun(waiting));
  close(waiting);
  EXPECT_EQ(handledMeanwhile, 0u);
  for (QDeadlineTimer deadline(60000); Received.size() < 2 && !deadline.hasExpired();) QCoreApplication::processEvents();
  ASSERT_EQ(Received.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    std::string params;
    ReadCopyDataParams(Received[i], params);
    EXPECT_EQ(params, i == 0 ? "/P\r\n" : "/Q\r\n");
  }
  EXPECT_EQ(Receiver->WaitingCount(), 0);
  EXPECT_EQ(SecondStart({"/R"}), 0);
  EXPECT_EQ(Received.size(), 3u);
}

// A later start's message that comes while a step holds the events (a read with its progress, a
// page laid out anew) is handled once the step has ended, not inside it, where a "/R" would read
// the books again under the step; its start waits for the answer meanwhile.
TEST_F(SingleInstanceTest, AMessageThatComesInsideAHeldStepWaitsForItsEnd) {
  const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
  StartReceiver();
  const std::string message = CopyDataBytes("/R\r\n");
  const int client = ConnectLocalSocket(InstanceSocketPath("TVelmoraMain"), false);
  ASSERT_GE(client, 0);
  ASSERT_EQ(send(client, message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
  {
    const TEventHoldScope step;
    for (QDeadlineTimer deadline(60000); Receiver->WaitingCount() == 0 && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(Receiver->WaitingCount(), 1);
    for (QDeadlineTimer deadline(200); !deadline.hasExpired();) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Received.empty());
  }
  EXPECT_TRUE(AnsweredWhileEventsRun(client));
  close(client);
  ASSERT_EQ(Received.size(), 1u);
  std::string params;
  ReadCopyDataParams(Received[0], params);
  EXPECT_EQ(params, "/R\r\n");
}

// The socket lies in the runtime folder while its path leaves room in a socket address for what
// the local server adds (106 bytes of the 108). However long the runtime folder's path beyond
// that, the socket's path fits: it then lies in a short private folder of the user's own, a socket
// of its own for each runtime folder, and a second start still finds the first.
TEST_F(SingleInstanceTest, ALongRuntimeFolderStillHandsOver) {
  const struct {
    std::size_t Length;  // of the socket's path in the runtime folder
    bool InTheRuntimeFolder;
  } cases[] = {{106, true}, {107, false}, {108, false}, {200, false}, {201, false}};
  std::vector<std::string> elsewhere;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Length);
    const fs::path runtime = PrivateRuntimeFolder(c.Length);
    const std::string own = (runtime / "TVelmoraMain.socket").string();
    ASSERT_EQ(own.size(), c.Length);
    TEnvVar runtimeVar("XDG_RUNTIME_DIR", runtime.string());
    const std::string path = InstanceSocketPath("TVelmoraMain", true);
    EXPECT_EQ(path == own, c.InTheRuntimeFolder) << path;
    EXPECT_LE(path.size(), sizeof(sockaddr_un::sun_path) - 2) << path;
    // Later starts find the socket where the listening start put it.
    EXPECT_EQ(InstanceSocketPath("TVelmoraMain"), path);
    struct stat st {};
    ASSERT_EQ(lstat(fs::path(path).parent_path().c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700) << path;
    if (!c.InTheRuntimeFolder) elsewhere.push_back(path);
    Received.clear();
    const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
    ASSERT_TRUE(first && first->Held());
    StartReceiver();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(SecondStart({"/R"}), 0);
    EXPECT_EQ(Received.size(), 1u);
    Receiver.reset();
  }
  std::sort(elsewhere.begin(), elsewhere.end());
  EXPECT_EQ(std::unique(elsewhere.begin(), elsewhere.end()), elsewhere.end());
}

// The short folder under the temporary folder that a long runtime folder's socket goes to may be
// taken by another user first (a folder or a link of theirs): the socket then lies in a folder of
// the user's own whose name no one can foresee, later starts find it and hand over without a word,
// and a new first start uses the same folder again. Where no folder can be made at all, the first
// start cannot listen (it says so itself, naming the place it tried) and later starts say that
// their arguments went nowhere, naming the same place, and end with a failure.
TEST_F(SingleInstanceTest, AShortFolderTakenByAnotherUserStillHandsOver) {
  const std::string uid = std::to_string(geteuid());
  // The short folders' place of the test: short, as the system's temporary folder is.
  struct TShortFolders {
    std::string Base = (ShortTestFolder() / "t.XXXXXX").string();
    TShortFolders() { EXPECT_TRUE(mkdtemp(Base.data())); }
  } shortFolders;
  std::vector<RFolderCase> cases = PrivateFolderCases();
  // The short folders' place is a file.
  const RFolderCase noPlace{"no folder can be made", [](const fs::path& P) {
                              fs::remove(P.parent_path());
                              WriteFileBytes(P.parent_path(), "");
                            },
                            false};
  cases.push_back(noPlace);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RFolderCase& c = cases[i];
    SCOPED_TRACE(c.Name);
    const bool listens = c.Name != noPlace.Name;
    const fs::path base = fs::path(shortFolders.Base) / std::to_string(i);
    fs::create_directory(base);
    SetShortSocketFolderOverride(base.string());
    TEnvVar shortFolders("FILES_TEST_SHORT_FOLDERS", base.string());
    const fs::path predictable = base / ("velmora-" + uid);
    c.Prepare(predictable);
    const fs::path deep = tmp.Path() / std::string(150, 'r') / std::to_string(i);
    fs::create_directories(deep);
    fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
    TEnvVar runtime("XDG_RUNTIME_DIR", deep.string());
    Received.clear();
    const TInstanceHandle first = CheckSingleInstance("TVelmoraMain", true, true, "Velmora");
    ASSERT_TRUE(first && first->Held());
    Receiver = std::make_unique<TCopyDataReceiver>("TVelmoraMain");
    Receiver->OnCopyData = [this](const TCopyDataMessage& M) { Received.push_back(M); };
    EXPECT_EQ(Receiver->Listen(), listens);
    if (!listens) {
      EXPECT_EQ(Receiver->GetPlace(), predictable.string());
      QProcess later;
      later.start(FILES_TEST_HELPER, {"/Q"});
      ASSERT_TRUE(later.waitForFinished(60000));
      EXPECT_EQ(later.exitCode(), 3);
      // Named as the first start named it, not as the runtime folder's socket that is never tried.
      const std::string said = later.readAllStandardOutput().toStdString();
      EXPECT_EQ(said, Cp932ToUtf8("実行中のプログラムに起動時の引数を渡せませんでした（\"") + predictable.string() +
                          Cp932ToUtf8("\" のソケットに届きません）。\n"));
      EXPECT_TRUE(Received.empty());
      Receiver.reset();
      continue;
    }
    // A later start hands over.
    EXPECT_EQ(SecondStart({"/R"}), 0);
    EXPECT_EQ(Received.size(), 1u);
    Receiver.reset();
    const fs::path path = InstanceSocketPath("TVelmoraMain");
    EXPECT_LE(path.string().size(), sizeof(sockaddr_un::sun_path) - 1) << path;
    const fs::path folder = path.parent_path();
    struct stat st {};
    ASSERT_EQ(lstat(folder.c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 0777) == 0700) << folder;
    EXPECT_EQ(folder == predictable, c.Usable) << folder;
    if (!c.Usable) {
      EXPECT_EQ(folder.filename().string().rfind("velmora-" + uid + "-", 0), 0u) << folder;
    }
    // The next first start listens in the same folder.
    StartReceiver();
    EXPECT_EQ(InstanceSocketPath("TVelmoraMain"), path.string());
    EXPECT_EQ(SecondStart({"/R"}), 0);
    EXPECT_EQ(Received.size(), 2u);
    Receiver.reset();
  }
  if (!AnotherUsersFolderCanBeMade())
    GTEST_SKIP() << "the other rows passed; a folder of another user can be made only where the tests run as root";
}

// A handling that throws still answers its start (the exception goes on to the application, which
// shows it), and the message after it is handled and answered.
TEST_F(SingleInstanceTest, AHandlingThatThrowsStillAnswersItsStart) {
  StartReceiver();
  int thrown = 0;
  Receiver->OnCopyData = [this](const TCopyDataMessage& M) {
    Received.push_back(M);
    if (Received.size() == 1) throw std::runtime_error("the handling failed");
  };
  const std::string path = InstanceSocketPath("TVelmoraMain");
  std::vector<int> clients;
  for (const char* sent : {"/P\r\n", "/R\r\n"}) {
    const std::string message = CopyDataBytes(sent);
    clients.push_back(ConnectLocalSocket(path, false));
    ASSERT_GE(clients.back(), 0);
    ASSERT_EQ(send(clients.back(), message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
  }
  std::vector<int> answers(clients.size(), -1);
  const auto answered = [&] {
    for (std::size_t i = 0; i < clients.size(); ++i) {
      char byte = 0;
      if (answers[i] < 0) answers[i] = recv(clients[i], &byte, 1, MSG_DONTWAIT) == 1 ? byte : answers[i];
    }
    return std::find(answers.begin(), answers.end(), -1) == answers.end();
  };
  for (QDeadlineTimer deadline(60000); !answered() && !deadline.hasExpired();) {
    try {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } catch (const std::runtime_error&) {
      ++thrown;
    }
  }
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(Received.size(), 2u);
  EXPECT_EQ(answers, std::vector<int>(2, 1));
  for (int fd : clients) close(fd);
}
