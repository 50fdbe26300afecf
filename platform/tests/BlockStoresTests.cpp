#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "BlockStores.h"

TEST(BlockStore, SlotsAreApartAlignedAndKnowTheirStoreAcrossBlocks) {
  TBlockStore store(100);
  TBlockStore other(100);
  std::vector<void*> taken;
  // More than one block of two megabytes.
  for (int i = 0; i < 30000; ++i) taken.push_back(store.Take());
  void* foreign = other.Take();
  EXPECT_EQ(store.Live(), taken.size());
  std::set<uintptr_t> starts;
  for (void* s : taken) {
    const auto a = reinterpret_cast<uintptr_t>(s);
    EXPECT_EQ(a % alignof(std::max_align_t), 0u);
    EXPECT_EQ(TBlockStore::Of(s), &store);
    starts.insert(a);
  }
  ASSERT_EQ(starts.size(), taken.size());
  // Each slot has its whole size: the next one starts at least 100 bytes on.
  for (auto it = starts.begin(), next = std::next(it); next != starts.end(); ++it, ++next)
    EXPECT_GE(*next - *it, 100u);
  EXPECT_EQ(TBlockStore::Of(foreign), &other);
  other.Give(foreign);
  for (void* s : taken) store.Give(s);
  EXPECT_EQ(store.Live(), 0u);
}

TEST(BlockStore, AGivenSlotIsTakenAgainAndAnEmptyStoreStartsOver) {
  TBlockStore store(48);
  void* first = store.Take();
  void* second = store.Take();
  void* third = store.Take();
  store.Give(second);
  EXPECT_EQ(store.Take(), second);
  store.Give(first);
  store.Give(second);
  store.Give(third);
  EXPECT_EQ(store.Live(), 0u);
  // Everything back: the taken are taken from the start again, in order.
  EXPECT_EQ(store.Take(), first);
  EXPECT_EQ(store.Take(), second);
  store.Give(first);
  store.Give(second);
}
