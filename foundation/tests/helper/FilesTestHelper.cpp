// Started by the file tests. FILES_TEST_MODE selects what it does:
// "wait": waits (a bounded time) until the file argv[1] + ".go" exists, then writes argv[1].
// otherwise: runs the single-instance check of a second start with the window class and lock
// names FILES_TEST_WINDOW and FILES_TEST_MUTEX and its own arguments, waiting FILES_TEST_START_WAIT
// milliseconds (when set) for a running start to listen, as a start that only asks the running one
// to end when FILES_TEST_QUITS is set. Exit code 1: this start would run; 3: it
// ended after a message, written to the output; 4: it ended unheard without one; 0: it handed its
// arguments over. The short folders of sockets lie in FILES_TEST_SHORT_FOLDERS when it is set, as
// in the test that started it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/model/Files.h"
#include "platform/system/Cp932.h"

namespace {

int WaitForParent(const std::string& Done) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(Done + ".go"); ++i) usleep(10000);
  std::ofstream(Done) << "done";
  return 0;
}

std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? v : "";
}

}  // namespace

int main(int argc, char** argv) {
  if (Env("FILES_TEST_MODE") == "wait") return argc > 1 ? WaitForParent(argv[1]) : 2;
  SetShortSocketFolderOverride(Env("FILES_TEST_SHORT_FOLDERS"));
  if (!Env("FILES_TEST_START_WAIT").empty()) SetInstanceStartWait(std::atoi(Env("FILES_TEST_START_WAIT").c_str()));
  bool messaged = false;
  OnFilesMessage = [&messaged](const std::string& Message) {
    messaged = true;
    std::printf("%s\n", Cp932ToUtf8(Message).c_str());
  };
  bool failed = false;
  const TInstanceHandle handle = CheckSingleInstance(Env("FILES_TEST_WINDOW"), true, true, Env("FILES_TEST_MUTEX"),
                                                     &failed, !Env("FILES_TEST_QUITS").empty());
  if (handle) return 1;
  if (messaged) return 3;
  return failed ? 4 : 0;
}
