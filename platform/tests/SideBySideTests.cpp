#include "platform/system/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs a job of Count parts; each part notes its store slot and how often it ran.
void RunCounting(int32_t Count, std::vector<std::atomic<int32_t>>& Runs, std::vector<int32_t>& Slots) {
  RunSideBySide(Count, [&](int32_t K) {
    Runs[static_cast<size_t>(K)].fetch_add(1);
    Slots[static_cast<size_t>(K)] = ThreadStoreSlot;
  });
}

}  // namespace

// The threads are kept from job to job: jobs of more and of fewer parts one after another, each
// part run once, on its own store slot, and the calling thread's slot as it was.
TEST(SideBySide, EveryPartRunsOnceOnItsSlotWhateverTheJobsBefore) {
  for (const int32_t count : {2, 6, 3, StoreSlots - 1, 1, 4, 2, 5}) {
    SCOPED_TRACE(count);
    for (int32_t repeat = 0; repeat < 50; ++repeat) {
      std::vector<std::atomic<int32_t>> runs(static_cast<size_t>(count));
      std::vector<int32_t> partSlots(static_cast<size_t>(count), -1);
      RunCounting(count, runs, partSlots);
      for (int32_t k = 0; k < count; ++k) {
        ASSERT_EQ(runs[static_cast<size_t>(k)].load(), 1) << k;
        ASSERT_EQ(partSlots[static_cast<size_t>(k)], k + 1) << k;
      }
      ASSERT_EQ(ThreadStoreSlot, 0);
    }
  }
}

// A part that fails: the others still run to their end, then its error reaches the caller, and the
// next job runs as ever.
TEST(SideBySide, AFailedPartThrowsOnceAllHaveEnded) {
  std::atomic<int32_t> ended{0};
  EXPECT_THROW(RunSideBySide(4,
                             [&](int32_t K) {
                               if (K == 2) throw std::runtime_error("part");
                               std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               ended.fetch_add(1);
                             }),
               std::runtime_error);
  EXPECT_EQ(ended.load(), 3);
  std::vector<std::atomic<int32_t>> runs(4);
  std::vector<int32_t> partSlots(4, -1);
  RunCounting(4, runs, partSlots);
  for (const auto& run : runs) EXPECT_EQ(run.load(), 1);
}

// A part that spreads a job of its own, and jobs started from two threads at once: each finishes
// with every part run once.
TEST(SideBySide, JobsWithinJobsAndFromOtherThreadsFinish) {
  std::vector<std::atomic<int32_t>> inner(3 * 4);
  RunSideBySide(3, [&](int32_t K) {
    RunSideBySide(4, [&](int32_t J) { inner[static_cast<size_t>(K * 4 + J)].fetch_add(1); });
  });
  for (const auto& run : inner) EXPECT_EQ(run.load(), 1);

  std::vector<std::atomic<int32_t>> a(5), b(5);
  std::vector<int32_t> slotsA(5), slotsB(5);
  std::thread other([&] {
    for (int32_t repeat = 0; repeat < 200; ++repeat) RunCounting(5, b, slotsB);
  });
  for (int32_t repeat = 0; repeat < 200; ++repeat) RunCounting(5, a, slotsA);
  other.join();
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(a[k].load(), 200);
    EXPECT_EQ(b[k].load(), 200);
  }
}

// The kept threads end a while after the last job, and the next job has them started anew.
TEST(SideBySide, IdleThreadsEndAndTheNextJobStartsThemAgain) {
  const auto threadsOfProcess = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator{});
  };
  std::vector<std::atomic<int32_t>> runs(5);
  std::vector<int32_t> partSlots(5);
  RunCounting(5, runs, partSlots);
  const auto busy = threadsOfProcess();
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  EXPECT_LE(threadsOfProcess(), busy - 4);
  RunCounting(5, runs, partSlots);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(runs[k].load(), 2);
    EXPECT_EQ(partSlots[k], static_cast<int32_t>(k) + 1);
  }
}

// Runs taken in turn: every run once, by one of the job's threads on its own slot.
TEST(SideBySide, RunsTakenInTurnAreEachRunOnce) {
  for (const size_t runs : {size_t{0}, size_t{1}, size_t{7}, size_t{500}}) {
    SCOPED_TRACE(runs);
    std::vector<std::atomic<int32_t>> taken(runs);
    std::atomic<bool> wrongSlot{false};
    RunInTurns(4, runs, [&](int32_t K, size_t R) {
      taken[R].fetch_add(1);
      if (K < 0 || K >= 4 || ThreadStoreSlot != K + 1) wrongSlot = true;
    });
    for (const auto& run : taken) EXPECT_EQ(run.load(), 1);
    EXPECT_FALSE(wrongSlot.load());
  }
}
