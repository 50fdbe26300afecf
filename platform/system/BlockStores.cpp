#include "BlockStores.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t Alignment = alignof(std::max_align_t);

size_t RoundUp(size_t N) { return (N + Alignment - 1) / Alignment * Alignment; }

// Bytes (a whole number of huge pages) on their own size, with the system asked for huge pages.
char* HugePageRoom(size_t Bytes) {
  auto* room = static_cast<char*>(std::aligned_alloc(HugePageSize, Bytes));
  if (!room) throw std::bad_alloc();
  madvise(room, Bytes, MADV_HUGEPAGE);
  return room;
}

}  // namespace

TBlockStore::TBlockStore(size_t SlotSize)
    : FSlotSize(RoundUp(SlotSize == 0 ? 1 : SlotSize)), FFirstSlot(RoundUp(sizeof(TBlockStore*))) {}

TBlockStore::~TBlockStore() {
  for (char* block : FBlocks) std::free(block);
}

TBlockStore* TBlockStore::Of(const void* Slot) {
  const auto block = reinterpret_cast<uintptr_t>(Slot) & ~(uintptr_t{BlockSize} - 1);
  return *reinterpret_cast<TBlockStore* const*>(block);
}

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
        char* block = HugePageRoom(BlockSize);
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

void* TakeLargeRoom(size_t Bytes) {
  if (Bytes < HugePageSize) return ::operator new(Bytes);
  return HugePageRoom((Bytes + HugePageSize - 1) / HugePageSize * HugePageSize);
}

void GiveLargeRoom(void* Room, size_t Bytes) {
  if (!Room) return;
  if (Bytes < HugePageSize)
    ::operator delete(Room);
  else
    std::free(Room);
}
