#include "testsupport/TestSandbox.h"

#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Made on first use: the sandbox is entered before the static objects of any file are made.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

std::filesystem::path& ShortFolder() {
  static std::filesystem::path folder;
  return folder;
}

std::map<std::string, std::optional<std::string>>& Originals() {
  static std::map<std::string, std::optional<std::string>> originals;
  return originals;
}

void SetVariable(const std::string& Name, const std::optional<std::string>& Value) {
  if (!Originals().count(Name)) {
    const char* old = std::getenv(Name.c_str());
    Originals()[Name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (Value)
    setenv(Name.c_str(), Value->c_str(), 1);
  else
    unsetenv(Name.c_str());
}

// Writes the leak checker's list into the sandbox for the programs the tests start.
void PassLeakSuppressions() {
  const std::filesystem::path file = Folder() / "lsan.supp";
  if (FILE* f = std::fopen(file.c_str(), "w")) {
    std::fputs(LeakSuppressions(), f);
    std::fclose(f);
  }
  // The sanitizers split their options at spaces, colons and commas, which a temporary folder's
  // path may hold: the path goes in quotes.
  const char quote = file.string().find('"') == std::string::npos ? '"' : '\'';
  const char* old = std::getenv("LSAN_OPTIONS");
  const std::string options = "suppressions=" + (quote + file.string() + quote) + ":print_suppressions=0";
  SetVariable("LSAN_OPTIONS", old && *old ? std::string(old) + ":" + options : options);
}

// Before the test main: no static object of the libraries reads the environment before it.
__attribute__((constructor(101))) void EnterBeforeStaticObjects() { EnterTestSandbox(); }

}  // namespace

void EnterTestSandbox() {
  if (!Folder().empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  // The program and its plug-ins pass the data folder through settings files of one value a line,
  // which no path with a line break fits: the tests would wait on programs asking for a folder.
  if (tmp && std::strpbrk(tmp, "\r\n")) {
    std::fprintf(stderr, "velmora tests: %s\n", TemporaryFolderLineBreak);
    _exit(1);
  }
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmora-tests.XXXXXX";
  if (!mkdtemp(pattern.data())) {
    pattern = "/tmp/velmora-tests.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("velmora tests: no sandbox folder");
      std::abort();
    }
  }
  Folder() = pattern;
  const struct {
    const char* Variable;
    const char* Folder;
  } folders[] = {{"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
                 {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"},  {"XDG_RUNTIME_DIR", "runtime"},
                 {"TMPDIR", "tmp"}};
  // The documents folder follows: its setting lives in the configuration folder, and the fresh one
  // has none, so documents go to the sandbox home.
  for (const auto& f : folders) {
    const std::filesystem::path dir = Folder() / f.Folder;
    mkdir(dir.c_str(), 0700);
    SetVariable(f.Variable, dir.string());
  }
  // The short folders of sockets, which the programs put in the system's temporary folder where
  // their runtime folder's path is too long, go to the sandbox's short folder, for this program and
  // every program it starts.
  SetVariable("VELMORA_SOCKET_FOLDERS", ShortTestFolder().string());
  // No window, pointer or clipboard of the person's display or session. A case that a desktop
  // check runs again in a program of its own on the check's own X server (VELMORA_TEST_DISPLAY
  // names that server's display) draws there, through the server, as the program does.
  const char* desktop = std::getenv("VELMORA_TEST_DISPLAY");
  const std::optional<std::string> display =
      desktop && *desktop ? std::optional<std::string>(desktop) : std::optional<std::string>();
  SetVariable("QT_QPA_PLATFORM", display ? "xcb" : "offscreen");
  for (const char* name : {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) SetVariable(name, std::nullopt);
  SetVariable("DISPLAY", display);
  // The same language for every run: Qt takes the process locale from the environment.
  SetVariable("LC_ALL", "C.UTF-8");
  SetVariable("LANGUAGE", std::nullopt);
  PassLeakSuppressions();
}

const char* LeakSuppressions() {
  // The FFmpeg libraries under Qt's sound playback keep a few small blocks for the life of the
  // process; fontconfig keeps strings of its configuration when the home's paths are long; the
  // desktop's D-Bus library keeps one buffer of a program that Qt connected to the bus.
  return "leak:libavutil.so\nleak:libavformat.so\nleak:libfontconfig.so\nleak:libdbus-1.so\n";
}

void LeaveTestSandbox() {
  if (Folder().empty()) return;
  std::error_code ec;
  if (!ShortFolder().empty()) std::filesystem::remove_all(ShortFolder(), ec);
  ShortFolder().clear();
  // Folders a test left read-only are opened first, so that everything goes.
  for (auto it = std::filesystem::recursive_directory_iterator(
           Folder(), std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(Folder(), ec);
  Folder().clear();
}

const std::filesystem::path& TestSandboxFolder() { return Folder(); }

const std::filesystem::path& ShortTestFolder() {
  if (ShortFolder().empty()) {
    const char* base = std::getenv("VELMORA_SHORT_SANDBOX");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velmora-s.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("velmora tests: no short sandbox folder");
      std::abort();
    }
    ShortFolder() = pattern;
  }
  return ShortFolder();
}

std::optional<std::string> OriginalEnvironment(const std::string& Name) {
  const auto it = Originals().find(Name);
  if (it != Originals().end()) return it->second;
  const char* value = std::getenv(Name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}
