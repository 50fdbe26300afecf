// The sandbox that every test program enters on its own (testsupport/TestSandbox.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool Inside(const std::string& Path, const fs::path& Folder) {
  const std::string folder = Folder.string() + "/";
  return Path.rfind(folder, 0) == 0;
}

// Every file and folder below Dir, as paths relative to it.
std::vector<std::string> Tree(const fs::path& Dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(Dir)) names.push_back(fs::relative(e.path(), Dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// A person's folder beside this program's sandbox, in the temporary folder the program was started
// with: the program started in it makes its own sandbox below, and a short path keeps the font
// library's cache paths within what it handles without a leak.
struct TPersonFolder {
  TPersonFolder() {
    const std::string base = OriginalEnvironment("TMPDIR").value_or("/tmp");
    std::string pattern = (base.empty() ? std::string("/tmp") : base) + "/velmora-p.XXXXXX";
    if (mkdtemp(pattern.data())) Path = pattern;
  }
  ~TPersonFolder() {
    std::error_code ec;
    if (!Path.empty()) fs::remove_all(Path, ec);
  }
  TPersonFolder(const TPersonFolder&) = delete;
  TPersonFolder& operator=(const TPersonFolder&) = delete;
  fs::path Path;
};

// Runs this test program with Args, in an environment of Env with the sanitizers' options of this
// one (the leak checker's list of this sandbox among them), its output into Log; its exit status
// as waitpid gives it.
int RunThisProgram(std::vector<std::string> Args, std::vector<std::string> Env, const fs::path& Log) {
  Env.insert(Env.end(), {"PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen"});
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    for (const char* options : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="})
      if (entry.rfind(options, 0) == 0) Env.push_back(entry);
  }
  const std::string program = fs::read_symlink("/proc/self/exe").string();
  Args.insert(Args.begin(), program);
  std::vector<char*> argv, envp;
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : Env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, Log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = -1;
  if (started != 0 || waitpid(pid, &status, 0) != pid) ADD_FAILURE() << "not started: " << program;
  return status;
}

}  // namespace

TEST(TestSandbox, ThePersonsPlacesAreReplaced) {
  const fs::path sandbox = TestSandboxFolder();
  ASSERT_FALSE(sandbox.empty());
  EXPECT_TRUE(fs::is_directory(sandbox));
  for (const char* name :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(name);
    ASSERT_NE(value, nullptr) << name;
    EXPECT_TRUE(Inside(value, sandbox)) << name << "=" << value;
    EXPECT_NE(OriginalEnvironment(name), std::optional<std::string>(value)) << name;
  }
  std::string path;
  GetAppDataFolder(path);
  EXPECT_TRUE(Inside(NativeFileName(path), sandbox)) << path;
  GetMyDocumentsFolder(path);
  EXPECT_TRUE(Inside(NativeFileName(path), sandbox)) << path;
  GetTempFolder(path);
  EXPECT_TRUE(Inside(NativeFileName(path), sandbox)) << path;
  // No window, pointer or clipboard of the person's display.
  EXPECT_EQ(std::getenv("DISPLAY"), nullptr);
  EXPECT_EQ(std::getenv("WAYLAND_DISPLAY"), nullptr);
  EnsureQtApp();
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
}

// Writes into every place of the user that the program uses: the application data, the documents,
// the temporary folder and the trash. Run only by the next test, in a program of its own.
TEST(TestSandbox, DISABLED_WritesIntoTheUsersPlaces) {
  std::string dir;
  GetAppDataFolder(dir);
  ASSERT_TRUE(ForceDirectories(dir + "Velmora"));
  WriteFileBytes(NativeFileName(dir + "Velmora/written.txt"), "x");
  GetMyDocumentsFolder(dir);
  ASSERT_TRUE(ForceDirectories(dir));
  WriteFileBytes(NativeFileName(dir + "written.txt"), "x");
  GetTempFolder(dir);
  WriteFileBytes(NativeFileName(dir + "written.txt"), "x");
  EnsureQtApp();
  TTempDir tmp;
  WriteFileBytes(tmp.Path() / "trashed.txt", "x");
  EXPECT_TRUE(DeleteToRecycleBin(tmp.File("trashed.txt")));
}

TEST(TestSandbox, AProgramStartedByHandLeavesThePersonsFoldersAlone) {
  // A person's home with its documents, settings and trash, and this program started by hand,
  // without the test script's sandbox, to run the test above.
  TPersonFolder person;
  ASSERT_FALSE(person.Path.empty());
  const fs::path home = person.Path / "home";
  const fs::path tmp = person.Path / "tmp";
  for (const fs::path& dir : {home / "Documents", home / ".config", home / ".local" / "share", tmp})
    fs::create_directories(dir);
  WriteFileBytes(home / "Documents" / "mine.txt", "mine");
  const std::vector<std::string> homeBefore = Tree(home);

  const fs::path log = person.Path / "output.txt";
  const int status = RunThisProgram({"--gtest_also_run_disabled_tests",
                                     "--gtest_filter=TestSandbox.DISABLED_WritesIntoTheUsersPlaces"},
                                    {"HOME=" + home.string(), "TMPDIR=" + tmp.string()}, log);
  ASSERT_TRUE(WIFEXITED(status)) << ReadFileBytes(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(log);

  EXPECT_EQ(Tree(home), homeBefore);
  EXPECT_EQ(ReadFileBytes(home / "Documents" / "mine.txt"), "mine");
  EXPECT_EQ(Tree(tmp), std::vector<std::string>{});  // the program's own sandbox is gone too
}

// Starts this program once more with the environment the sandbox made, as a test starts the
// program under test. Run only by the next test, in a program of its own.
TEST(TestSandbox, DISABLED_StartsAProgram) {
  TTempDir dir;
  const fs::path log = dir.Path() / "output.txt";
  const int status = RunThisProgram({"--gtest_filter=None"}, {"TMPDIR=" + std::string(std::getenv("TMPDIR"))}, log);
  ASSERT_TRUE(WIFEXITED(status)) << ReadFileBytes(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFileBytes(log);
}

// A temporary folder whose path holds spaces, a "$", a comma and a colon makes a sandbox whose
// options the programs the tests start read as they are. One whose path holds a line break, which
// the settings files the programs hand each other cannot hold, ends the program at once with why.
TEST(TestSandbox, AnyTemporaryFolderMakesASandbox) {
  TPersonFolder person;
  ASSERT_FALSE(person.Path.empty());
  const struct {
    const char* Name;
    int Status;
  } cases[] = {{"a b $HOME,c:d", 0}, {"line\nbreak", 1}, {"carriage\rreturn", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path tmp = person.Path / c.Name;
    fs::create_directories(tmp);
    const fs::path log = person.Path / "output.txt";
    const int status = RunThisProgram(
        {"--gtest_also_run_disabled_tests", "--gtest_filter=TestSandbox.DISABLED_StartsAProgram"},
        {"TMPDIR=" + tmp.string()}, log);
    ASSERT_TRUE(WIFEXITED(status)) << ReadFileBytes(log);
    EXPECT_EQ(WEXITSTATUS(status), c.Status) << ReadFileBytes(log);
    if (c.Status != 0) {
      EXPECT_EQ(ReadFileBytes(log), std::string("velmora tests: ") + TemporaryFolderLineBreak + "\n");
    }
    EXPECT_EQ(Tree(tmp), std::vector<std::string>{});
  }
}
