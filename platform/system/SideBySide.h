// Work spread over the machine's cores: parts of one job run on threads of their own, each holding
// a store slot of its own (BlockStores.h), while the calling thread runs the first part and waits.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#include "platform/system/BlockStores.h"

// The threads a job may spread over: the cores the process may run on (a process held to some of
// the machine's cores gains nothing from more threads, which only wait for each other's turns), at
// most one for each worker store slot.
inline int32_t SideBySideThreads() {
  int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) cores = CPU_COUNT(&allowed);
  return std::clamp(cores, 1, StoreSlots - 1);
}

// Runs Part(Work, 0) .. Part(Work, Count - 1) side by side, part 0 on the calling thread and the
// others on threads kept for the purpose (started when a job first needs them, ended two seconds
// after their last job), and returns when all have ended. Without threads to be had the calling
// thread runs the rest in turn; a job that starts while another runs (a part that spreads a job of
// its own) gets threads of its own, started and ended for it. Part must not throw.
void RunPartsSideBySide(int32_t Count, void (*Part)(const void* Work, int32_t K), const void* Work);

// Runs Work(0) .. Work(Count - 1) side by side (RunPartsSideBySide), each holding store slot K + 1
// (Count at most StoreSlots - 1), and waits for all; the first part that failed throws its error
// again once all have ended. Nothing may run the event loop meanwhile: the parts free nothing that
// another part made.
template <class F>
void RunSideBySide(int32_t Count, const F& Work) {
  std::vector<std::exception_ptr> errors(static_cast<size_t>(std::max(Count, 0)));
  auto run = [&](int32_t K) {
    const TStoreSlot slot(K + 1);
    try {
      Work(K);
    } catch (...) {
      errors[static_cast<size_t>(K)] = std::current_exception();
    }
  };
  using TRun = decltype(run);
  RunPartsSideBySide(Count, [](const void* Run, int32_t K) { (*static_cast<const TRun*>(Run))(K); }, &run);
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

// Work parted into runs that the threads take in turn (RunInTurns) has this many runs a thread: a
// thread the machine holds back then keeps the others waiting for one run at most, not for a
// share of the whole.
inline constexpr size_t RunsPerThread = 16;

// Runs Work(K, R) for every run R from 0 to Runs - 1 on Count threads side by side
// (RunSideBySide): thread K takes the next run not yet taken whenever it is done with one.
template <class F>
void RunInTurns(int32_t Count, size_t Runs, const F& Work) {
  std::atomic<size_t> next{0};
  RunSideBySide(Count, [&](int32_t K) {
    for (size_t r = next.fetch_add(1, std::memory_order_relaxed); r < Runs; r = next.fetch_add(1, std::memory_order_relaxed))
      Work(K, r);
  });
}
