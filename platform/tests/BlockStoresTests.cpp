#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string_view>
#include <vector>

#include "platform/system/BlockStores.h"
#include "testsupport/TestSupport.h"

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
  // Slots given back are taken again, the last given first.
  store.Give(first);
  store.Give(third);
  EXPECT_EQ(store.Take(), third);
  EXPECT_EQ(store.Take(), first);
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

namespace {
struct RStoredThing {
  char Bytes[40];
};
}  // namespace

TEST(BlockStore, AClassStoreHoldsObjectsOfItsClassSizeAndLeavesOthersToTheHeap) {
  using TStore = TClassStore<RStoredThing, true>;
  void* a = TStore::Take(sizeof(RStoredThing));
  void* b = TStore::Take(sizeof(RStoredThing));
  EXPECT_NE(a, b);
  EXPECT_EQ(TBlockStore::Of(a), TBlockStore::Of(b));
  // An object of a derived class of another size comes from the heap and goes back there (the
  // heap checks of the test build would see it given to the wrong one).
  void* derived = TStore::Take(sizeof(RStoredThing) + 16);
  TStore::Give(derived, sizeof(RStoredThing) + 16);
  TStore::Give(b, sizeof(RStoredThing));
  EXPECT_EQ(TStore::Take(sizeof(RStoredThing)), b);
  TStore::Give(a, sizeof(RStoredThing));
  TStore::Give(b, sizeof(RStoredThing));
}

TEST(BlockStore, EmptyBlocksGoBackAndTheRestKeepTheirObjects) {
  TBlockStore store(64);
  const size_t perBlock = (HugePageSize - 16) / 64;
  // Three blocks and a part of a fourth; every slot holds its own number.
  std::vector<uint64_t*> taken;
  for (size_t i = 0; i < 3 * perBlock + 10; ++i) {
    taken.push_back(static_cast<uint64_t*>(store.Take()));
    *taken.back() = i;
  }
  ASSERT_EQ(store.BlockCount(), 4u);
  // The second block empties, the first and the last keep a few slots in use.
  std::vector<uint64_t*> kept;
  for (size_t i = 0; i < taken.size(); ++i) {
    if (i % 97 == 0 && (i < perBlock || i >= 2 * perBlock))
      kept.push_back(taken[i]);
    else
      store.Give(taken[i]);
  }
  store.GiveBackEmptyBlocks();
  // The second block and the last one went.
  EXPECT_EQ(store.BlockCount(), 2u);
  EXPECT_EQ(store.Live(), kept.size());
  for (uint64_t* k : kept) {
    EXPECT_TRUE(store.Holds(k));
    EXPECT_EQ((*k) % 97, 0u);
  }
  // New slots never meet a slot in use, and come from the blocks left before new ones.
  std::set<uint64_t*> inUse(kept.begin(), kept.end());
  std::vector<uint64_t*> again;
  for (size_t i = 0; i < 2 * perBlock; ++i) {
    again.push_back(static_cast<uint64_t*>(store.Take()));
    EXPECT_TRUE(inUse.insert(again.back()).second);
  }
  EXPECT_EQ(store.BlockCount(), 3u);
  for (uint64_t* k : kept) EXPECT_EQ((*k) % 97, 0u);
  for (uint64_t* a : again) store.Give(a);
  for (uint64_t* k : kept) store.Give(k);
  // Nothing in use: every block goes.
  store.GiveBackEmptyBlocks();
  EXPECT_EQ(store.BlockCount(), 0u);
  void* first = store.Take();
  EXPECT_TRUE(store.Holds(first));
  store.Give(first);
}

TEST(BlockStore, TheUntakenRoomGoesBackAndTheTakenSlotsKeepWhatTheyHold) {
  TBlockStore store(64);
  // A block filled for a sixth and a half page more: the rest has been touched, as a block made
  // ahead of need is.
  const size_t count = (HugePageSize / 6 + 2048) / 64;
  std::vector<uint64_t*> taken;
  for (size_t i = 0; i < count; ++i) {
    taken.push_back(static_cast<uint64_t*>(store.Take()));
    *taken.back() = i;
  }
  auto* const block = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(taken[0]) & ~(uintptr_t{HugePageSize} - 1));
  for (size_t at = 0; at < HugePageSize; at += 4096) static_cast<volatile char*>(block)[at] = block[at];
  auto resident = [&](size_t At) {
    unsigned char in = 0;
    EXPECT_EQ(mincore(block + At, 4096, &in), 0);
    return (in & 1) != 0;
  };
  store.GiveBackUntakenRoom();
  // The page of the last slot stays, the pages after it go.
  const size_t lastPage = (reinterpret_cast<char*>(taken.back()) - block) / 4096 * 4096;
  EXPECT_TRUE(resident(lastPage));
  EXPECT_FALSE(resident(lastPage + 4096));
  EXPECT_FALSE(resident(HugePageSize - 4096));
  for (size_t i = 0; i < count; ++i) ASSERT_EQ(*taken[i], i);
  // The slots after them are taken as before, in the same block.
  for (size_t i = count; i < 2 * count; ++i) {
    taken.push_back(static_cast<uint64_t*>(store.Take()));
    EXPECT_EQ(reinterpret_cast<char*>(taken.back()) - block, reinterpret_cast<char*>(taken[i - 1]) - block + 64);
    *taken.back() = i;
  }
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(*taken[i], i);
  for (uint64_t* t : taken) store.Give(t);
}

namespace {
struct RSwitchProbe {
  char Bytes[24];
};
}  // namespace

// The stores are in use exactly where the run asks for them: always in the program people run and,
// under AddressSanitizer, where VELMORA_BLOCK_STORES is "1" as the process starts. The test run's
// second run of the stores' tests asks for them; were they not in use there it would test the heap
// a second time and pass.
TEST(BlockStore, TheStoresAreInUseExactlyWhereTheRunAsksForThem) {
#if defined(__SANITIZE_ADDRESS__)
  const char* value = std::getenv("VELMORA_BLOCK_STORES");
  const bool asked = value && std::string_view(value) == "1";
#else
  const bool asked = true;
#endif
  EXPECT_EQ(BlockStoresInUse(), asked);
  // An object of a class store lies in a store's block exactly then.
  using TStore = TClassStore<RSwitchProbe>;
  void* object = TStore::Take(sizeof(RSwitchProbe));
  EXPECT_EQ(InBlockStore(object), asked);
  TStore::Give(object, sizeof(RSwitchProbe));
}

TEST(BlockStore, LargeArraysKeepTheirValuesAsTheyGrow) {
  std::vector<int64_t, THugePageAllocator<int64_t>> large(size_t{3} << 18);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<int64_t>(i);
  // Growing past its room moves every value to the new room.
  large.push_back(-1);
  EXPECT_EQ(large[12345], 12345);
  EXPECT_EQ(large.back(), -1);
  std::vector<int64_t, THugePageAllocator<int64_t>> small{1, 2, 3};
  EXPECT_EQ(small[2], 3);
}

// Where the stores are in use large arrays lie on huge pages; under AddressSanitizer without them
// they come from the heap, where the sanitizer watches them.
TEST(BlockStore, LargeArraysLieOnHugePagesWhereTheStoresAreInUse) {
  std::vector<int64_t, THugePageAllocator<int64_t>> large(size_t{3} << 18);
  const auto onHugePages = [&] {
#if defined(__SANITIZE_ADDRESS__)
    if (!BlockStoresInUse()) return __sanitizer_get_ownership(large.data()) != 0;
#endif
    return reinterpret_cast<uintptr_t>(large.data()) % HugePageSize == 0;
  };
  EXPECT_TRUE(onHugePages());
  // The new room of a grown array as well.
  large.push_back(-1);
  EXPECT_TRUE(onHugePages());
}
