#include "BlockStores.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t Alignment = alignof(std::max_align_t);

size_t RoundUp(size_t N) { return (N + Alignment - 1) / Alignment * Alignment; }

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
  if (!FFree.empty()) {
    slot = FFree.back();
    FFree.pop_back();
  } else {
    if (FOffset == 0 || FOffset + FSlotSize > BlockSize) {
      if (FOffset != 0) ++FBlock;
      if (FBlock == FBlocks.size()) {
        // Blocks lie on their own size, so that a slot finds the head of its block.
        char* block = static_cast<char*>(std::aligned_alloc(BlockSize, BlockSize));
        if (!block) throw std::bad_alloc();
        madvise(block, BlockSize, MADV_HUGEPAGE);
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
    FFree.clear();
    FBlock = 0;
    FOffset = 0;
    return;
  }
  FFree.push_back(Slot);
}
