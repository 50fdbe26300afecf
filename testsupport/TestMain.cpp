#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

#include "platform/controls/Forms.h"
#include "platform/painting/Graphics.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

// Blocks that libraries outside the project keep to the end of the process are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return LeakSuppressions(); }

namespace {

std::string CaseName(const testing::TestInfo& Info) {
  return std::string(Info.test_suite_name()) + "." + Info.name();
}

// The course of the cases, one line each in the file that VELMORA_CASE_PROGRESS names, for the
// group's runner (testsupport/RunGroup.sh): first the cases the process will run ("planned"), then
// each suite as its set-up starts ("suite-started") and as its tear-down has ended
// ("suite-ended"), each case as it starts and as it ends ("passed", "failed" or "skipped" with the
// reason), and "ended" with what ended the process where it is ended on purpose. A case that
// started and did not end took the process with it: the runner names it as failed and runs the
// cases after it in a new process; a suite that started and did not end, with no case running,
// took the process down in its set-up or tear-down. Each line is one write to a file opened for
// appending, so that a line written while the process dies is whole or missing. Only the process
// that opened the file writes: a child a case forks that returns into the program (and runs the
// cases after it again) leaves the record alone.
class TCaseProgress : public testing::EmptyTestEventListener {
public:
  // The file of the variable, if any; the variable is removed, so that the programs a case starts
  // write into no file of this process.
  static TCaseProgress* FromEnvironment() {
    const char* path = std::getenv("VELMORA_CASE_PROGRESS");
    if (!path || !*path) return nullptr;
    FFile = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    FWriter = getpid();
    unsetenv("VELMORA_CASE_PROGRESS");
    return FFile < 0 ? nullptr : new TCaseProgress;
  }

  // The process ends now, for Why: "crashed: ..." or "hung: ...". Safe to call from a handler of
  // a fatal signal.
  static void Ended(const char* Why) {
    char line[256] = "ended ";
    size_t length = 6;
    for (const char* c = Why; *c && length < sizeof line - 1; ++c) line[length++] = *c;
    line[length++] = '\n';
    if (FFile >= 0 && getpid() == FWriter && write(FFile, line, length) < 0) return;
  }

private:
  void OnTestProgramStart(const testing::UnitTest& Unit) override {
    std::string lines;
    for (int s = 0; s < Unit.total_test_suite_count(); ++s) {
      const testing::TestSuite* suite = Unit.GetTestSuite(s);
      for (int c = 0; c < suite->total_test_count(); ++c)
        if (suite->GetTestInfo(c)->should_run()) lines += "planned " + CaseName(*suite->GetTestInfo(c)) + "\n";
    }
    Write(lines);
  }
  void OnTestSuiteStart(const testing::TestSuite& Suite) override {
    Write("suite-started " + std::string(Suite.name()) + "\n");
  }
  void OnTestSuiteEnd(const testing::TestSuite& Suite) override {
    Write("suite-ended " + std::string(Suite.name()) + "\n");
  }
  void OnTestStart(const testing::TestInfo& Info) override { Write("started " + CaseName(Info) + "\n"); }
  void OnTestEnd(const testing::TestInfo& Info) override {
    const testing::TestResult& result = *Info.result();
    if (result.Failed()) {
      Write("failed " + CaseName(Info) + "\n");
    } else if (result.Skipped()) {
      std::string reason;
      for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).skipped()) reason = result.GetTestPartResult(i).message();
      // One line, and no list separator for the runner's reader.
      for (char& c : reason)
        if (c == '\n' || c == '\r' || c == ';') c = ' ';
      Write("skipped " + CaseName(Info) + (reason.empty() ? "" : " " + reason) + "\n");
    } else {
      Write("passed " + CaseName(Info) + "\n");
    }
  }

  static void Write(const std::string& Lines) {
    if (getpid() == FWriter && write(FFile, Lines.data(), Lines.size()) < 0) return;
  }

  static inline int FFile = -1;
  static inline pid_t FWriter = 0;
};

// What a case leaves behind in the test helpers and in the application's shared objects (the
// dialogs a program makes once and keeps) ends with it: the next case of the process starts as it
// would in a process of its own.
class TCaseEnd : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    EndModalWatches();
    FreeApplicationObjects();
    ClearFilesMessages();
  }
};

// The cases of a suite run in one process: a case that hangs is ended after the case limit with
// its name, so that the others' time is not lost to it and the output says which case it was. The
// suite's set-up (to its first case) and what follows each case (the next case's start, or the
// suite's tear-down) are watched alike, each with a limit of its own. The limit is 300 seconds,
// or the whole seconds VELMORA_CASE_LIMIT gives (the runner's own tests make a hang short).
class TCaseWatch : public testing::EmptyTestEventListener {
public:
  TCaseWatch() : FLimit(CaseLimit()), FThread([this] { Run(); }) {}
  ~TCaseWatch() override {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

private:
  void OnTestSuiteStart(const testing::TestSuite& Suite) override {
    Watch("the set-up of suite " + std::string(Suite.name()));
  }
  void OnTestStart(const testing::TestInfo& Info) override { Watch(CaseName(Info)); }
  void OnTestEnd(const testing::TestInfo& Info) override {
    Watch("suite " + std::string(Info.test_suite_name()) + " after " + CaseName(Info) + " (its tear-down)");
  }
  void OnTestSuiteEnd(const testing::TestSuite&) override { Watch(""); }

  // Watches What from now on; "" watches nothing. A forked child has no watching thread, and its
  // copy of the lock may be one the thread held as the case forked.
  void Watch(std::string What) {
    if (getpid() != FOwner) return;
    std::lock_guard<std::mutex> lock(FMutex);
    FWhat = std::move(What);
    FDeadline = std::chrono::steady_clock::now() + FLimit;
    FChanged.notify_all();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStop) {
      if (FWhat.empty()) {
        FChanged.wait(lock);
      } else if (FChanged.wait_until(lock, FDeadline) == std::cv_status::timeout && !FWhat.empty() &&
                 std::chrono::steady_clock::now() >= FDeadline) {
        std::fflush(stdout);
        const std::string why = "ran longer than " + std::to_string(FLimit.count()) + " seconds";
        std::fprintf(stderr, "[  TIMEOUT ] %s %s\n", FWhat.c_str(), why.c_str());
        std::fflush(stderr);
        TCaseProgress::Ended(("hung: " + why).c_str());
        _exit(1);
      }
    }
  }

  static std::chrono::seconds CaseLimit() {
    const char* text = std::getenv("VELMORA_CASE_LIMIT");
    char* end = nullptr;
    const long seconds = text ? std::strtol(text, &end, 10) : 0;
    return std::chrono::seconds(text && *text && !*end && seconds > 0 ? seconds : 300);
  }

  const std::chrono::seconds FLimit;
  const pid_t FOwner = getpid();
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::string FWhat;
  std::chrono::steady_clock::time_point FDeadline;
  bool FStop = false;
  std::thread FThread;
};

// The processes of the cases stay the program's own, whatever session or process group they put
// themselves in: the group runner kills the program's process group once it ended, and a process
// that left it (setsid, a daemon) would live on. Where the runner runs the cases (it names the
// progress file), the program forks at its start: the child runs the cases, and the parent, a
// child subreaper that every orphan of the cases comes to, waits for it, then kills what is left
// of its processes and records each that had left the program's process group ("left PID NAME")
// for the runner to name. It ends as the child ended (128 + the signal's number where a signal
// ended it); a signal to end it (the runner's time is up) ends the child at once.
class TProcessKeeper {
public:
  // Returns in the process that runs the cases; the keeper never returns.
  static void Start(int Argc, char** Argv) {
    const char* progress = std::getenv("VELMORA_CASE_PROGRESS");
    if (!progress || !*progress) return;
    for (int i = 1; i < Argc; ++i)
      if (std::strcmp(Argv[i], "--gtest_list_tests") == 0) return;
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return;
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : {SIGCHLD, SIGTERM, SIGINT, SIGHUP}) sigaddset(&ending, signal);
    sigset_t before;
    sigprocmask(SIG_BLOCK, &ending, &before);
    const pid_t cases = fork();
    if (cases <= 0) {
      // The cases run as without a keeper (a failed fork too).
      sigprocmask(SIG_SETMASK, &before, nullptr);
      if (cases < 0) prctl(PR_SET_CHILD_SUBREAPER, 0);
      return;
    }
    const int record = open(progress, O_WRONLY | O_APPEND | O_CLOEXEC);
    int status = 0;
    for (;;) {
      const pid_t ended = waitpid(-1, &status, WNOHANG);
      if (ended == cases) break;
      if (ended > 0) continue;
      if (ended < 0 && errno == ECHILD) {
        status = 1 << 8;
        break;
      }
      siginfo_t info{};
      const timespec second{1, 0};
      if (sigtimedwait(&ending, &info, &second) > 0 && info.si_signo != SIGCHLD) kill(cases, SIGKILL);
    }
    KillWhatIsLeft(record);
    _exit(WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status));
  }

private:
  // A process as /proc/PID/stat gives it.
  struct TProcess {
    pid_t Pid = 0;
    std::string Name;
    char State = 0;
    pid_t Parent = 0;
    pid_t Group = 0;
  };

  // Kills the keeper's children, and the children each leaves to it, until none is left; records
  // those outside the keeper's process group.
  static void KillWhatIsLeft(int Record) {
    const pid_t self = getpid(), group = getpgrp();
    std::set<pid_t> recorded;
    for (int round = 0; round < 1000; ++round) {
      const std::vector<TProcess> children = Children(self);
      if (children.empty()) break;
      std::vector<pid_t> killed;
      for (const TProcess& p : children) {
        if (p.State == 'Z') continue;
        if (kill(p.Pid, SIGKILL) == 0) killed.push_back(p.Pid);
        if (p.Group != group && recorded.insert(p.Pid).second && Record >= 0) {
          const std::string line = "left " + std::to_string(p.Pid) + " " + p.Name + "\n";
          if (write(Record, line.data(), line.size()) < 0) continue;
        }
      }
      // The killed end, and their children come to the keeper; those that ended on their own are
      // reaped.
      for (const pid_t child : killed) waitpid(child, nullptr, 0);
      while (waitpid(-1, nullptr, WNOHANG) > 0) {
      }
    }
  }

  // The processes whose parent is Parent.
  static std::vector<TProcess> Children(pid_t Parent) {
    std::vector<TProcess> out;
    DIR* proc = opendir("/proc");
    if (!proc) return out;
    while (const dirent* e = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(e->d_name, &end, 10);
      if (pid <= 0 || *end) continue;
      TProcess p;
      if (Describe(static_cast<pid_t>(pid), p) && p.Parent == Parent) out.push_back(p);
    }
    closedir(proc);
    return out;
  }

  // The process Pid as /proc/PID/stat gives it; false once it has gone.
  static bool Describe(pid_t Pid, TProcess& P) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(Pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    text[n] = 0;
    // "PID (NAME) STATE PARENT GROUP ...": the name may hold spaces and parentheses.
    const char* nameStart = std::strchr(text, '(');
    const char* nameEnd = std::strrchr(text, ')');
    if (!nameStart || !nameEnd || nameEnd < nameStart) return false;
    P.Name.assign(nameStart + 1, nameEnd);
    for (char& c : P.Name)
      if (c == ' ' || c == '\n') c = '_';
    int parent = 0, group = 0;
    if (std::sscanf(nameEnd + 1, " %c %d %d", &P.State, &parent, &group) != 3) return false;
    P.Pid = Pid;
    P.Parent = parent;
    P.Group = group;
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The sandbox was entered before the program's static objects were made (TestSandbox.cpp).
  TProcessKeeper::Start(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  // First, so that a case ends in the record after what TCaseEnd frees at its end (the listeners
  // hear of a case's end in the opposite order).
  if (TCaseProgress* progress = TCaseProgress::FromEnvironment()) listeners.Append(progress);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process. Each sanitizer's library keeps a callback of its own:
  // that of UndefinedBehaviorSanitizer is set through its library.
  void (*const onReport)() = [] { TCaseProgress::Ended("crashed: a sanitizer report"); };
  __sanitizer_set_death_callback(onReport);
  if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
    if (auto* set = reinterpret_cast<void (*)(void (*)())>(dlsym(ubsan, "__sanitizer_set_death_callback")))
      set(onReport);
    dlclose(ubsan);
  }
#endif
  listeners.Append(new TCaseEnd);
  auto* watch = new TCaseWatch;
  listeners.Append(watch);
  // Tests compare exact text pixels; the few that look at smoothed text switch it on.
  SetTextSmoothing(false);
  // What would show in the program's error box is kept for the cases to look at.
  RecordFilesMessages();
  const pid_t process = getpid();
  const int result = RUN_ALL_TESTS();
  if (getpid() != process) {
    // A child a case forked that returned into the program ran the cases after it: it ends here,
    // and leaves the sandbox, the shared objects and the leak check to the process that owns them.
    std::fflush(nullptr);
    _exit(result);
  }
  delete listeners.Release(watch);
  ReleaseQtApp();
  LeaveTestSandbox();
  return result;
}
