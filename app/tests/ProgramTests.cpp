// The program itself, started as real processes from its program folder: one instance per user,
// the handing over of later starts' arguments, and a real window under a plain X server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/system/Cp932.h"
#include "platform/system/SingleInstance.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int StartTimeoutMs = 60000;

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
  bool Finished = false;
};

// A home, settings, runtime and data folder of their own for the started programs.
class ProgramTest : public testing::Test {
protected:
  ProgramTest() {
    EnsureQtApp();
    for (const char* d : {"home", "config", "run", "tmp", "data"}) fs::create_directories(FRoot.Path() / d);
    fs::permissions(FRoot.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert("HOME", Path("home"));
    Env.insert("XDG_CONFIG_HOME", Path("config"));
    // A runtime folder of a short path, whatever the temporary folder's: the socket lies in it.
    std::string runtime = (ShortTestFolder() / "run.XXXXXX").string();
    EXPECT_TRUE(mkdtemp(runtime.data()));
    Env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime));
    Env.insert("TMPDIR", Path("tmp"));
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Env.remove("DISPLAY");
  }
  ~ProgramTest() override {
    for (QProcess* p : FStarted) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(StartTimeoutMs);
      }
      delete p;
    }
  }
  QString Path(const char* Sub) const { return QString::fromStdString((FRoot.Path() / Sub).string()); }
  fs::path Data() const { return FRoot.Path() / "data"; }
  fs::path Ini() const { return FRoot.Path() / "config" / "Tarnwick" / "Velmora" / "Velmora.ini"; }
  void PrepareData() {
    WriteFileBytes(Data() / "a.vld", "=?/?/? \"a\"\r\n5/3 \"one\"\r\n");
    WriteFileBytes(Data() / "b.vld", "=?/?/? \"b\"\r\n5/4 \"two\"\r\n");
    fs::create_directories(Ini().parent_path());
    WriteFileBytes(Ini(), "[Option]\r\nDataPath=" + Data().string() + "/\r\nBooks=a.vld\r\n");
  }
  QProcess* Start(const QStringList& Args) {
    auto* p = new QProcess();
    FStarted.push_back(p);
    p->setProcessEnvironment(Env);
    p->setWorkingDirectory(Path("tmp"));
    p->start(VELMORA_PROGRAM_DIR "/Velmora", Args);
    EXPECT_TRUE(p->waitForStarted(StartTimeoutMs));
    return p;
  }
  static TRun Finish(QProcess* P) {
    TRun r;
    // A process seen to end before (while waiting for it to listen) has finished too.
    r.Finished = P->waitForFinished(StartTimeoutMs) || P->state() == QProcess::NotRunning;
    r.ExitCode = P->exitStatus() == QProcess::NormalExit ? P->exitCode() : -1;
    r.Out = P->readAllStandardOutput().toStdString();
    r.Err = P->readAllStandardError().toStdString();
    return r;
  }
  TRun Run(const QStringList& Args) { return Finish(Start(Args)); }
  // Makes the runtime folder of the started programs one whose path is too long for a socket.
  void UseLongRuntimeFolder() {
    const fs::path deep = FRoot.Path() / "run" / std::string(120, 'r');
    fs::create_directories(deep);
    fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
    Env.insert("XDG_RUNTIME_DIR", QString::fromStdString(deep.string()));
  }
  // Waits until the running instance listens for later starts (or has ended).
  bool WaitListening(QProcess* First) {
    // The started program's socket, where later starts look for it: where the runtime folder's
    // path is too long, in the short folder that the program names once it has made it.
    const TEnvVar runtime("XDG_RUNTIME_DIR", Env.value("XDG_RUNTIME_DIR").toStdString());
    for (int i = 0; i < StartTimeoutMs / 20; ++i) {
      const std::string socket = InstanceSocketPath("TVelmoraMain");
      if (!socket.empty() && fs::exists(socket)) return true;
      if (First->state() == QProcess::NotRunning) return false;
      First->waitForFinished(20);
    }
    return false;
  }
  static std::pair<ino_t, int64_t> Stamp(const fs::path& File) {
    struct stat st {};
    if (stat(File.c_str(), &st) != 0) return {0, 0};
    return {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  }

  TTempDir FRoot;
  QProcessEnvironment Env;
  std::vector<QProcess*> FStarted;
};

// A row for a runtime folder of a usual length and one for a folder whose path is too long for a
// socket.
class ProgramRuntimeTest : public ProgramTest, public testing::WithParamInterface<bool> {
protected:
  ProgramRuntimeTest() {
    if (GetParam()) UseLongRuntimeFolder();
  }
};

INSTANTIATE_TEST_SUITE_P(RuntimeFolders, ProgramRuntimeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& Info) { return Info.param ? "Long" : "Short"; });

TEST_P(ProgramRuntimeTest, LaterStartsHandTheirArgumentsOverEndWithZeroAndLeaveTheSettingsAlone) {
  PrepareData();
  QProcess* first = Start({});
  ASSERT_TRUE(WaitListening(first));
  // The socket lies in the sandbox, also where the runtime folder is too long for one: never in the
  // system's temporary folder.
  {
    const TEnvVar runtime("XDG_RUNTIME_DIR", Env.value("XDG_RUNTIME_DIR").toStdString());
    const std::string socket = InstanceSocketPath("TVelmoraMain");
    EXPECT_EQ(socket.rfind(ShortTestFolder().string() + "/", 0), 0u) << socket;
  }
  const auto before = Stamp(Ini());

  const TRun reload = Run({"/R", "b.vld"});
  EXPECT_TRUE(reload.Finished);
  EXPECT_EQ(reload.ExitCode, 0) << reload.Err;
  EXPECT_EQ(reload.Out, "");
  // A start that handed its arguments over does not write its stale copy of the settings.
  EXPECT_EQ(Stamp(Ini()), before);
  const TRun plain = Run({});
  EXPECT_EQ(plain.ExitCode, 0) << plain.Err;
  EXPECT_EQ(Stamp(Ini()), before);

  const TRun quit = Run({"/Q"});
  EXPECT_EQ(quit.ExitCode, 0) << quit.Err;
  const TRun ended = Finish(first);
  EXPECT_TRUE(ended.Finished);
  EXPECT_EQ(ended.ExitCode, 0) << ended.Err;
  const std::string ini = ReadFileBytes(Ini());
  EXPECT_NE(ini.find("Books=a.vld,b.vld\r\n"), std::string::npos) << ini;
}

// Two starts at the same moment: one runs, the other hands its arguments over to it, however far
// the one that runs has come with its start, and ends with 0 without a word.
TEST_P(ProgramRuntimeTest, TwoStartsAtOnceBothReachTheOneThatRuns) {
  PrepareData();
  WriteFileBytes(Data() / "c.vld", "=?/?/? \"c\"\r\n5/5 \"three\"\r\n");
  QProcess* starts[] = {Start({"/R", "b.vld"}), Start({"/R", "c.vld"})};
  const auto running = [&starts](int I) { return starts[I]->state() != QProcess::NotRunning; };
  for (QDeadlineTimer deadline(StartTimeoutMs); running(0) && running(1) && !deadline.hasExpired();) {
    starts[0]->waitForFinished(10);
    starts[1]->waitForFinished(10);
  }
  ASSERT_NE(running(0), running(1));
  QProcess* first = starts[running(0) ? 0 : 1];
  const TRun later = Finish(starts[running(0) ? 1 : 0]);
  EXPECT_EQ(later.ExitCode, 0) << later.Err;
  EXPECT_EQ(later.Out + later.Err, "");
  ASSERT_TRUE(WaitListening(first));
  EXPECT_EQ(Run({"/Q"}).ExitCode, 0);
  const TRun ended = Finish(first);
  EXPECT_EQ(ended.ExitCode, 0) << ended.Err;
  const std::string ini = ReadFileBytes(Ini());
  const std::string::size_type at = ini.find("Books=");
  ASSERT_NE(at, std::string::npos) << ini;
  const std::string books = ini.substr(at, ini.find('\r', at) - at);
  for (const char* book : {"a.vld", "b.vld", "c.vld"}) EXPECT_NE(books.find(book), std::string::npos) << books;
}

// Starts beside quits, each order a few rounds: a "/Q" and a plain start, a plain start and a
// "/Q", a plain start and three "/Q". Whichever takes the lock first, every start ends with 0
// without a word: a quit that finds the program ending or gone has nothing left to do, and a plain
// start whose first start ended without answering it runs itself, with its books, and listens. A
// book takes a while to read, so that quits come while the books are read. The settings keep the
// books. A window shown without its books would say so in a box, and its program would never end.
TEST_F(ProgramTest, StartsBesideQuitsEndWithZeroAndNeverRunWithoutTheirBooks) {
  PrepareData();
  std::string big = "=?/?/? \"b\"\r\n";
  for (int i = 0; i < 20000; ++i) big += "5/4 \"two\"\r\n";
  WriteFileBytes(Data() / "b.vld", big);
  WriteFileBytes(Ini(), "[Option]\r\nDataPath=" + Data().string() + "/\r\nBooks=a.vld,b.vld\r\n");
  const struct {
    const char* Name;
    std::vector<QStringList> Starts;
  } cases[] = {
      {"a quit, then a plain start", {{"/Q"}, {}}},
      {"a plain start, then a quit", {{}, {"/Q"}}},
      {"a plain start, then three quits", {{}, {"/Q"}, {"/Q"}, {"/Q"}}},
  };
  for (const auto& c : cases) {
    for (int round = 1; round <= 4; ++round) {
      SCOPED_TRACE(std::string(c.Name) + ", round " + std::to_string(round));
      std::vector<QProcess*> starts;
      for (const QStringList& args : c.Starts) starts.push_back(Start(args));
      QProcess* plain = nullptr;
      for (std::size_t i = 0; i < starts.size(); ++i) {
        if (c.Starts[i].isEmpty()) {
          plain = starts[i];
          continue;
        }
        const TRun quit = Finish(starts[i]);
        EXPECT_TRUE(quit.Finished);
        EXPECT_EQ(quit.ExitCode, 0);
        EXPECT_EQ(quit.Out + quit.Err, "");
      }
      // The plain start was ended by a quit, or it runs: then it listens, and a last quit ends it.
      if (WaitListening(plain)) {
        const TRun quit = Run({"/Q"});
        EXPECT_EQ(quit.ExitCode, 0);
        EXPECT_EQ(quit.Out + quit.Err, "");
      }
      // Its output holds what the offscreen platform says of its window.
      const TRun ended = Finish(plain);
      EXPECT_TRUE(ended.Finished);
      EXPECT_EQ(ended.ExitCode, 0) << ended.Err;
      const std::string ini = ReadFileBytes(Ini());
      EXPECT_NE(ini.find("Books=a.vld,b.vld\r\n"), std::string::npos) << ini;
    }
  }
}

TEST_F(ProgramTest, AQuitWithNoneRunningEndsWithoutAskingForTheDataFolder) {
  const TRun quit = Run({"/Q"});
  EXPECT_TRUE(quit.Finished);
  EXPECT_EQ(quit.ExitCode, 0) << quit.Err;
  EXPECT_EQ(ReadFileBytes(Ini()).find("DataPath"), std::string::npos);
}

// Under a plain X server (no tray): the window shows, a later /Q ends it, and neither start says
// anything on its outputs.
TEST_F(ProgramTest, UnderAPlainXServerTheWindowShowsAndAQuitEndsIt) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xwininfo").isEmpty())
    GTEST_SKIP() << "no Xvfb or xwininfo";
  PrepareData();
  // The server takes a free display itself and writes its number once it accepts clients.
  QProcess server;
  server.setProcessChannelMode(QProcess::SeparateChannels);
  // Reached through its abstract socket alone: nothing in the system's /tmp/.X11-unix.
  server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-nolisten", "unix", "-screen", "0", "1024x768x24"});
  ASSERT_TRUE(server.waitForStarted(StartTimeoutMs));
  QByteArray announced;
  for (QDeadlineTimer deadline(StartTimeoutMs); !announced.contains('\n') && !deadline.hasExpired();) {
    if (server.state() != QProcess::Running) break;
    server.waitForReadyRead(100);
    announced += server.readAllStandardOutput();
  }
  bool announcedNumber = false;
  const int display = announced.trimmed().toInt(&announcedNumber);
  ASSERT_TRUE(announcedNumber) << announced.toStdString() << server.readAllStandardError().toStdString();
  Env.insert("QT_QPA_PLATFORM", "xcb");
  Env.insert("DISPLAY", ":" + QString::number(display));

  QProcess* first = Start({});
  ASSERT_TRUE(WaitListening(first));
  // The main window is the top-level window of class "Velmora" that is mapped.
  const QString displayName = ":" + QString::number(display);
  bool viewable = false;
  for (int i = 0; i < 500 && !viewable; ++i) {
    QProcess tree;
    tree.start("xwininfo", {"-display", displayName, "-root", "-children"});
    tree.waitForFinished(StartTimeoutMs);
    for (const QByteArray& line : tree.readAllStandardOutput().split('\n')) {
      if (!line.contains("(\"Velmora\" \"Velmora\")")) continue;
      QProcess info;
      info.start("xwininfo", {"-display", displayName, "-id", QString::fromLatin1(line.trimmed().split(' ').value(0))});
      info.waitForFinished(StartTimeoutMs);
      viewable = viewable || info.readAllStandardOutput().contains("IsViewable");
    }
    if (!viewable) first->waitForFinished(20);
  }
  EXPECT_TRUE(viewable);
  const TRun quit = Run({"/Q"});
  EXPECT_EQ(quit.ExitCode, 0);
  EXPECT_EQ(quit.Out + quit.Err, "");
  const TRun ended = Finish(first);
  EXPECT_EQ(ended.ExitCode, 0);
  EXPECT_EQ(ended.Out + ended.Err, "");
  server.terminate();
  server.waitForFinished(StartTimeoutMs);
}

}  // namespace
