#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/controls/Forms.h"
#include "platform/painting/Graphics.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"

// Blocks that libraries outside the project keep to the end of the process are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return LeakSuppressions(); }

namespace {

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

// The cases of a suite run in one process: a case that hangs is ended after CaseLimit with its
// name, so that the others' time is not lost to it and the output says which case it was.
class TCaseWatch : public testing::EmptyTestEventListener {
public:
  static constexpr std::chrono::seconds CaseLimit{300};

  TCaseWatch() : FThread([this] { Watch(); }) {}
  ~TCaseWatch() override {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStop = true;
    }
    FChanged.notify_all();
    FThread.join();
  }

private:
  void OnTestStart(const testing::TestInfo& Info) override {
    std::lock_guard<std::mutex> lock(FMutex);
    FCase = std::string(Info.test_suite_name()) + "." + Info.name();
    FDeadline = std::chrono::steady_clock::now() + CaseLimit;
    FChanged.notify_all();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(FMutex);
    FCase.clear();
    FChanged.notify_all();
  }

  void Watch() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStop) {
      if (FCase.empty()) {
        FChanged.wait(lock);
      } else if (FChanged.wait_until(lock, FDeadline) == std::cv_status::timeout && !FCase.empty() &&
                 std::chrono::steady_clock::now() >= FDeadline) {
        std::fflush(stdout);
        std::fprintf(stderr, "[  TIMEOUT ] %s ran longer than %lld seconds\n", FCase.c_str(),
                     static_cast<long long>(CaseLimit.count()));
        std::fflush(stderr);
        _exit(1);
      }
    }
  }

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::string FCase;
  std::chrono::steady_clock::time_point FDeadline;
  bool FStop = false;
  std::thread FThread;
};

}  // namespace

int main(int argc, char** argv) {
  // The sandbox was entered before the program's static objects were made (TestSandbox.cpp).
  testing::InitGoogleTest(&argc, argv);
  testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
  listeners.Append(new TCaseEnd);
  auto* watch = new TCaseWatch;
  listeners.Append(watch);
  // Tests compare exact text pixels; the few that look at smoothed text switch it on.
  SetTextSmoothing(false);
  // What would show in the program's error box is kept for the cases to look at.
  RecordFilesMessages();
  const int result = RUN_ALL_TESTS();
  delete listeners.Release(watch);
  ReleaseQtApp();
  LeaveTestSandbox();
  return result;
}
