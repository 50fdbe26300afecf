// Room for many objects of one size, in large blocks that the system is asked to back with huge
// pages where it can: a process that makes hundreds of thousands of small objects then takes a
// page fault per two megabytes instead of one per four kilobytes, and no allocation per object.
#pragma once

#include <cstddef>
#include <vector>

class TBlockStore {
public:
  // Slots of SlotSize bytes (rounded up to the alignment of any object).
  explicit TBlockStore(size_t SlotSize);
  // The blocks go back to the system: no slot may be in use any more.
  ~TBlockStore();
  TBlockStore(const TBlockStore&) = delete;
  TBlockStore& operator=(const TBlockStore&) = delete;

  // The store that holds Slot, read from the head of its block.
  static TBlockStore* Of(const void* Slot);

  // Room for one object: a slot given back before, else the next slot never taken.
  void* Take();
  // Slot is free again. When every slot is free the blocks are taken again from the start, in
  // order, so that objects made together lie together.
  void Give(void* Slot);
  // The slots in use.
  size_t Live() const { return FLive; }

private:
  static constexpr size_t BlockSize = size_t{2} << 20;

  size_t FSlotSize;
  // Slots after the block head.
  size_t FFirstSlot;
  std::vector<char*> FBlocks;
  // The next slot never taken since the last start: its block and its offset there.
  size_t FBlock = 0;
  size_t FOffset = 0;
  std::vector<void*> FFree;
  size_t FLive = 0;
};
