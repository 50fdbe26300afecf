#include "platform/system/BlockStores.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
bool BlockStoresInUse() {
  static const bool inUse = [] {
    const char* value = std::getenv("VELMORA_BLOCK_STORES");
    return value && std::strcmp(value, "1") == 0;
  }();
  return inUse;
}
#endif

namespace {

size_t RoundUp(size_t N, size_t Alignment) { return (N + Alignment - 1) / Alignment * Alignment; }

// Bytes (a whole number of huge pages) mapped from the system on their own size, with the system
// asked for huge pages; a part of it may go back on its own (UnmapRoom).
char* MapRoom(size_t Bytes) {
  void* raw = mmap(nullptr, Bytes + HugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto at = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t start = (at + HugePageSize - 1) & ~(uintptr_t{HugePageSize} - 1);
  const size_t head = start - at;
  if (head > 0) munmap(raw, head);
  if (HugePageSize - head > 0) munmap(reinterpret_cast<char*>(start) + Bytes, HugePageSize - head);
  auto* room = reinterpret_cast<char*>(start);
  madvise(room, Bytes, MADV_HUGEPAGE);
  return room;
}

void UnmapRoom(void* Room, size_t Bytes) { munmap(Room, Bytes); }

// The system clears every page it hands out, on the first touch; for a process that fills its
// stores with a large book that clearing costs as much as everything else the opening does. While
// blocks are taken one after another, a thread of its own maps the next ones and has them cleared
// ahead of need, so that the thread that fills the stores finds them ready. A second after the last
// block was taken the blocks made ahead go back; a process that takes blocks seldom never starts
// the thread.
class TBlockReserve {
public:
  ~TBlockReserve() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
    for (char* block : FReady) UnmapRoom(block, HugePageSize);
  }

  char* Take() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      const auto now = std::chrono::steady_clock::now();
      // Blocks taken within a short while of each other start the making ahead.
      FBusy = now - FLastTake < Burst;
      FLastTake = now;
      if (FBusy && !FStopping && !FThread.joinable()) FThread = std::thread([this] { Run(); });
      if (!FReady.empty()) {
        char* block = FReady.back();
        FReady.pop_back();
        FWake.notify_one();
        return block;
      }
      if (FBusy) FWake.notify_one();
    }
    return MapRoom(HugePageSize);
  }

  // The blocks made ahead go back now.
  void GiveBack() {
    std::vector<char*> ready;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      ready.swap(FReady);
    }
    for (char* block : ready) UnmapRoom(block, HugePageSize);
  }

private:
  static constexpr size_t Ahead = 4;
  static constexpr std::chrono::milliseconds Burst{250};
  static constexpr std::chrono::milliseconds Linger{1000};

  void Run() {
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStopping) {
      const auto now = std::chrono::steady_clock::now();
      if (FBusy && now - FLastTake < Linger && FReady.size() < Ahead) {
        lock.unlock();
        char* block = nullptr;
        try {
          block = MapRoom(HugePageSize);
          Clear(block);
        } catch (const std::bad_alloc&) {
        }
        lock.lock();
        // With no room to be had the making ahead stops until the next quick takes.
        if (block)
          FReady.push_back(block);
        else
          FBusy = false;
        continue;
      }
      // A while after the last take the thread rests until blocks are taken quickly again.
      if (now - FLastTake >= Linger && (FBusy || !FReady.empty())) {
        std::vector<char*> ready;
        ready.swap(FReady);
        FBusy = false;
        lock.unlock();
        for (char* block : ready) UnmapRoom(block, HugePageSize);
        lock.lock();
        continue;
      }
      if (FReady.empty() && !FBusy)
        FWake.wait(lock);
      else
        FWake.wait_for(lock, Linger);
    }
  }

  // Has the system back the block with cleared pages now.
  static void Clear(char* Block) {
    if (madvise(Block, HugePageSize, MADV_POPULATE_WRITE) == 0) return;
    for (size_t at = 0; at < HugePageSize; at += 4096) static_cast<volatile char*>(Block)[at] = 0;
  }

  std::mutex FMutex;
  std::condition_variable FWake;
  std::vector<char*> FReady;
  std::chrono::steady_clock::time_point FLastTake;
  bool FBusy = false;
  bool FStopping = false;
  std::thread FThread;
};

TBlockReserve& Reserve() {
  static TBlockReserve reserve;
  return reserve;
}

// Every store of the process; stores are made by the workers' threads too.
std::vector<TBlockStore*>& Stores() {
  static auto* stores = new std::vector<TBlockStore*>();
  return *stores;
}

std::mutex& StoresMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
}

}  // namespace

TBlockStore::TBlockStore(size_t SlotSize, size_t Alignment) {
  const size_t alignment = std::max(Alignment, alignof(void*));
  FSlotSize = RoundUp(SlotSize == 0 ? 1 : SlotSize, alignment);
  FFirstSlot = RoundUp(sizeof(TBlockStore*), alignment);
  std::lock_guard<std::mutex> lock(StoresMutex());
  Stores().push_back(this);
}

TBlockStore::~TBlockStore() {
  for (char* block : FBlocks) UnmapRoom(block, BlockSize);
  std::lock_guard<std::mutex> lock(StoresMutex());
  auto& stores = Stores();
  stores.erase(std::find(stores.begin(), stores.end(), this));
}

TBlockStore* TBlockStore::Of(const void* Slot) { return *reinterpret_cast<TBlockStore* const*>(BlockOf(Slot)); }

void* TBlockStore::Take() {
  void* slot = nullptr;
  if (FFree) {
    slot = FFree;
    FFree = *static_cast<void**>(slot);
  } else {
    if (FOffset == 0 || FOffset + FSlotSize > BlockSize) {
      if (FOffset != 0) ++FBlock;
      if (FBlock == FBlocks.size()) {
        // Blocks lie on their own size, so that a slot finds the head of its block.
        char* block = Reserve().Take();
        *reinterpret_cast<TBlockStore**>(block) = this;
        FBlocks.push_back(block);
      }
      FOffset = FFirstSlot;
    }
    slot = FBlocks[FBlock] + FOffset;
    FOffset += FSlotSize;
  }
  ++FLive;
  return slot;
}

void TBlockStore::Give(void* Slot) {
  if (!Slot) return;
  --FLive;
  if (FLive == 0) {
    FFree = nullptr;
    FBlock = 0;
    FOffset = 0;
    return;
  }
  *static_cast<void**>(Slot) = FFree;
  FFree = Slot;
}

size_t TBlockStore::TakenIn(size_t Index) const {
  if (Index < FBlock) return (BlockSize - FFirstSlot) / FSlotSize;
  if (Index == FBlock && FOffset != 0) return (FOffset - FFirstSlot) / FSlotSize;
  return 0;
}

void TBlockStore::GiveBackEmptyBlocks() {
  if (FLive == 0) {
    for (char* block : FBlocks) UnmapRoom(block, BlockSize);
    FBlocks.clear();
    FFree = nullptr;
    FBlock = 0;
    FOffset = 0;
    return;
  }
  // A block is empty when every slot taken in it is on the free list.
  std::vector<std::pair<uintptr_t, size_t>> byAddress;
  byAddress.reserve(FBlocks.size());
  for (size_t i = 0; i < FBlocks.size(); ++i) byAddress.emplace_back(reinterpret_cast<uintptr_t>(FBlocks[i]), i);
  std::sort(byAddress.begin(), byAddress.end());
  auto blockOf = [&](const void* Slot) {
    const auto block = reinterpret_cast<uintptr_t>(Slot) & ~(uintptr_t{BlockSize} - 1);
    return std::lower_bound(byAddress.begin(), byAddress.end(), std::make_pair(block, size_t{0}))->second;
  };
  std::vector<size_t> freeIn(FBlocks.size());
  for (void* s = FFree; s; s = *static_cast<void**>(s)) ++freeIn[blockOf(s)];
  std::vector<char> empty(FBlocks.size());
  bool any = false;
  for (size_t i = 0; i < FBlocks.size(); ++i) {
    empty[i] = freeIn[i] == TakenIn(i);
    any = any || empty[i];
  }
  if (!any) return;
  // The free list keeps its order without the slots of the empty blocks.
  void** link = &FFree;
  for (void* s = FFree; s;) {
    void* next = *static_cast<void**>(s);
    if (!empty[blockOf(s)]) {
      *link = s;
      link = static_cast<void**>(s);
    }
    s = next;
  }
  *link = nullptr;
  // The blocks left keep their order; the next slot never taken stays where it was, or, when its
  // block went, lies in a new block after them.
  size_t kept = 0;
  size_t current = SIZE_MAX;
  for (size_t i = 0; i < FBlocks.size(); ++i) {
    if (empty[i]) {
      UnmapRoom(FBlocks[i], BlockSize);
      continue;
    }
    if (i == FBlock) current = kept;
    FBlocks[kept++] = FBlocks[i];
  }
  FBlocks.resize(kept);
  if (current != SIZE_MAX) {
    FBlock = current;
  } else {
    FBlock = kept;
    FOffset = 0;
  }
}

void TBlockStore::GiveBackUntakenRoom() {
  if (FBlock >= FBlocks.size() || FOffset == 0) return;
  constexpr size_t PageSize = 4096;
  const size_t from = RoundUp(FOffset, PageSize);
  if (from >= BlockSize) return;
  char* const room = FBlocks[FBlock] + from;
  // Kept from huge pages, so that the system does not gather the pages given back into one again.
  madvise(room, BlockSize - from, MADV_NOHUGEPAGE);
  madvise(room, BlockSize - from, MADV_DONTNEED);
}

bool TBlockStore::Holds(const void* Object) const {
  return std::find(FBlocks.begin(), FBlocks.end(), BlockOf(Object)) != FBlocks.end();
}

bool InBlockStore(const void* Object) {
  std::lock_guard<std::mutex> lock(StoresMutex());
  const auto& stores = Stores();
  return std::any_of(stores.begin(), stores.end(), [&](const TBlockStore* S) { return S->Holds(Object); });
}

void GiveBackFreeMemory() {
  Reserve().GiveBack();
  {
    std::lock_guard<std::mutex> lock(StoresMutex());
    for (TBlockStore* store : Stores()) store->GiveBackEmptyBlocks();
  }
  malloc_trim(0);
}

void GiveBackUntakenRoom() {
  std::lock_guard<std::mutex> lock(StoresMutex());
  for (TBlockStore* store : Stores()) store->GiveBackUntakenRoom();
}

void* TakeLargeRoom(size_t Bytes) {
  if (!BlockStoresInUse() || Bytes < HugePageSize) return ::operator new(Bytes);
  return MapRoom(RoundUp(Bytes, HugePageSize));
}

void GiveLargeRoom(void* Room, size_t Bytes) {
  if (!Room) return;
  if (!BlockStoresInUse() || Bytes < HugePageSize)
    ::operator delete(Room);
  else
    UnmapRoom(Room, RoundUp(Bytes, HugePageSize));
}
