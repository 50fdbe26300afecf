#include "platform/system/SideBySide.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Part 0 and the parts from First on, which no thread took, on the calling thread in turn.
void RunOnCaller(int32_t First, int32_t Count, void (*Part)(const void*, int32_t), const void* Work) {
  Part(Work, 0);
  for (int32_t k = First; k < Count; ++k) Part(Work, k);
}

// Starting threads and waiting for their end costs the better part of a millisecond for a handful
// of them, and a rebuild of a large book spreads a score of jobs: the threads stay and wait for the
// next job instead, and end a while after the last one, so that a process that spreads work seldom
// keeps no threads that do nothing.
class TPartThreads {
public:
  ~TPartThreads() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping.store(true);
    }
    FWake.notify_all();
    for (RThread& thread : FThreads)
      if (thread.Thread.joinable()) thread.Thread.join();
  }

  // Runs the job with the kept threads; false when they are taken (a job from one of them, or from
  // another thread meanwhile).
  bool Run(int32_t Count, void (*Part)(const void*, int32_t), const void* Work) {
    if (InPart || Count > static_cast<int32_t>(FThreads.size()) + 1) return false;
    std::unique_lock<std::mutex> taken(FTaken, std::try_to_lock);
    if (!taken.owns_lock()) return false;
    InPart = true;
    struct RLeave {
      ~RLeave() { InPart = false; }
    } leave;
    // Thread K runs part K. A thread that ended for want of jobs is started anew; from the first
    // part whose thread cannot be had on, the parts are left to this thread.
    int32_t started = 1;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      for (; started < Count; ++started) {
        RThread& thread = FThreads[static_cast<size_t>(started - 1)];
        if (thread.Ended) {
          thread.Thread.join();
          thread.Ended = false;
        }
        if (thread.Thread.joinable()) continue;
        try {
          thread.Thread = std::thread([this, index = started, seen = FJob.load()] { Serve(index, seen); });
        } catch (const std::system_error&) {
          break;
        }
      }
      // The job is given out under the same lock, so that no thread counted here leaves before it
      // sees the job. Its description is written before its number, which the threads read first;
      // no thread reads it again once the job has ended.
      FPart = Part;
      FWork = Work;
      FRunning.store(started - 1, std::memory_order_relaxed);
      FJob.store(Next(FJob.load(std::memory_order_relaxed), started), std::memory_order_release);
    }
    FWake.notify_all();
    RunOnCaller(started, Count, Part, Work);
    const auto ended = [this] { return FRunning.load(std::memory_order_acquire) == 0; };
    if (!SpinUntil(ended)) {
      std::unique_lock<std::mutex> lock(FMutex);
      FDone.wait(lock, ended);
    }
    return true;
  }

private:
  // A job is its number and its count of parts in one value, so that a thread reads both at once.
  static uint64_t Next(uint64_t Job, int32_t Parts) { return ((Job >> 8) + 1) << 8 | static_cast<uint64_t>(Parts); }
  static int32_t PartsOf(uint64_t Job) { return static_cast<int32_t>(Job & 0xFF); }

  void Serve(int32_t Index, uint64_t Seen) {
    InPart = true;
    const auto called = [&] { return FStopping.load(std::memory_order_relaxed) || FJob.load(std::memory_order_acquire) != Seen; };
    for (;;) {
      // Jobs often follow each other closely (the steps of a rebuild): the thread looks for the
      // next one a little while before it sleeps.
      if (!SpinUntil(called)) {
        std::unique_lock<std::mutex> lock(FMutex);
        if (!FWake.wait_for(lock, Linger, called)) {
          // The next job starts the thread anew.
          FThreads[static_cast<size_t>(Index - 1)].Ended = true;
          return;
        }
      }
      if (FStopping.load()) return;
      Seen = FJob.load(std::memory_order_acquire);
      if (Index >= PartsOf(Seen)) continue;
      FPart(FWork, Index);
      if (FRunning.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Under the lock, so that the waiting thread cannot miss the notice between its test and
        // its sleep.
        std::lock_guard<std::mutex> lock(FMutex);
        FDone.notify_one();
      }
    }
  }

  // Whether Ready became true within a short while of looking.
  template <class F>
  static bool SpinUntil(const F& Ready) {
    const auto until = std::chrono::steady_clock::now() + Spin;
    do {
      for (int i = 0; i < 64; ++i) {
        if (Ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
    } while (std::chrono::steady_clock::now() < until);
    return Ready();
  }

  static constexpr std::chrono::microseconds Spin{100};
  static constexpr std::chrono::seconds Linger{2};
  // The thread runs a part of a job: a job it starts gets threads of its own.
  static thread_local bool InPart;
  // Held while a job runs on the kept threads.
  std::mutex FTaken;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FDone;
  // Thread K + 1 at K; Ended once it has left (under FMutex), to be joined.
  struct RThread {
    std::thread Thread;
    bool Ended = false;
  };
  std::array<RThread, StoreSlots - 1> FThreads;
  std::atomic<uint64_t> FJob{0};
  void (*FPart)(const void*, int32_t) = nullptr;
  const void* FWork = nullptr;
  // The parts of the job still running on the kept threads.
  std::atomic<int32_t> FRunning{0};
  std::atomic<bool> FStopping{false};
};

thread_local bool TPartThreads::InPart = false;

TPartThreads& PartThreads() {
  static TPartThreads threads;
  return threads;
}

}  // namespace

void RunPartsSideBySide(int32_t Count, void (*Part)(const void* Work, int32_t K), const void* Work) {
  if (Count <= 1) {
    if (Count == 1) Part(Work, 0);
    return;
  }
  if (PartThreads().Run(Count, Part, Work)) return;
  std::vector<std::thread> threads;
  int32_t started = 1;
  try {
    threads.reserve(static_cast<size_t>(Count));
    for (; started < Count; ++started) threads.emplace_back(Part, Work, started);
  } catch (const std::system_error&) {
  }
  RunOnCaller(started, Count, Part, Work);
  for (std::thread& thread : threads) thread.join();
}
