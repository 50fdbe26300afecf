// Room for many objects of one size, in large blocks that the system is asked to back with huge
// pages where it can: a process that makes hundreds of thousands of small objects then takes a
// page fault per two megabytes instead of one per four kilobytes, and no allocation per object.
// Blocks are mapped from the system and unmapped again, so that a block given back leaves the
// process at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/system/Classes.h"

// The size of a huge page: a store's block, and the size from which a large room is made of them.
inline constexpr size_t HugePageSize = size_t{2} << 20;

class TBlockStore {
public:
  // Slots of SlotSize bytes, rounded up to Alignment (at least that of a pointer).
  explicit TBlockStore(size_t SlotSize, size_t Alignment = alignof(std::max_align_t));
  // The blocks go back to the system: no slot may be in use any more.
  ~TBlockStore();
  TBlockStore(const TBlockStore&) = delete;
  TBlockStore& operator=(const TBlockStore&) = delete;

  // The store that holds Slot, read from the head of its block.
  static TBlockStore* Of(const void* Slot);
  // Where the block holding Slot would begin, were Slot in a store: nothing is read there.
  static const char* BlockOf(const void* Slot) {
    return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(Slot) & ~(uintptr_t{BlockSize} - 1));
  }

  // Room for one object: a slot given back before, else the next slot never taken.
  void* Take();
  // Slot is free again. When every slot is free the blocks are taken again from the start, in
  // order, so that objects made together lie together.
  void Give(void* Slot);
  // The slots in use.
  size_t Live() const { return FLive; }
  // The blocks the store holds.
  size_t BlockCount() const { return FBlocks.size(); }
  // Every block without a slot in use goes back to the system.
  void GiveBackEmptyBlocks();
  // The pages of the block being filled after its last slot ever taken go back to the system;
  // taken again, they come back as small pages.
  void GiveBackUntakenRoom();
  // Object lies in a block of this store.
  bool Holds(const void* Object) const;
  // The blocks, in the order the store took them.
  const std::vector<char*>& Blocks() const { return FBlocks; }

private:
  static constexpr size_t BlockSize = HugePageSize;

  // The slots taken since the last start in block Index, free or in use.
  size_t TakenIn(size_t Index) const;

  size_t FSlotSize;
  // Slots after the block head.
  size_t FFirstSlot;
  std::vector<char*> FBlocks;
  // The next slot never taken since the last start: its block and its offset there.
  size_t FBlock = 0;
  size_t FOffset = 0;
  // The slots given back, each holding the one given back before it.
  void* FFree = nullptr;
  size_t FLive = 0;
};

// Whether the stores hand out slots, for every user of a store alike (the class stores below and
// the objects made by NewStored). Under AddressSanitizer every object comes from the heap instead,
// so that a use after free or a leak of one is still caught, unless the environment variable
// VELMORA_BLOCK_STORES is "1" when the process starts: the test run then runs the tests of what the
// stores hold a second time, with the stores in use as in the program people run. The answer never
// changes within a process. (TBlockStore itself always works as a store, for its own tests.)
#if defined(__SANITIZE_ADDRESS__)
bool BlockStoresInUse();
#else
constexpr bool BlockStoresInUse() { return true; }
#endif

// Object lies in a block of one of the process's stores.
bool InBlockStore(const void* Object);
// What the process holds and no longer uses goes back to the system: the empty blocks of every
// store and the free pages of the heap. For the moment after a large part of the data went (a
// book closed).
void GiveBackFreeMemory();
// Every store gives back the room of its block being filled that no slot was ever taken from
// (GiveBackUntakenRoom): for the moment after many threads filled stores of their own, each of
// which ends in a block of two megabytes that is mostly untouched.
void GiveBackUntakenRoom();

// Room for one large array (a vector's) that the system is asked to back with huge pages where it
// is two megabytes or more, so that filling it first takes a page fault per two megabytes; smaller
// arrays come from the heap as usual.
void* TakeLargeRoom(size_t Bytes);
void GiveLargeRoom(void* Room, size_t Bytes);

template <class T>
struct THugePageAllocator {
  using value_type = T;
  THugePageAllocator() = default;
  template <class U>
  THugePageAllocator(const THugePageAllocator<U>& /*Other*/) {}
  T* allocate(size_t Count) { return static_cast<T*>(TakeLargeRoom(Count * sizeof(T))); }
  void deallocate(T* Room, size_t Count) { GiveLargeRoom(Room, Count * sizeof(T)); }
  template <class U>
  bool operator==(const THugePageAllocator<U>& /*Other*/) const {
    return true;
  }
};

// Objects that may live in a store: their class keeps a flag of its own that says so, and its
// destroying operator delete calls DeleteStoredOrHeap with it.
//
// A T made in a slot of Store the way New<T> makes one on the heap (the constructor, then
// AfterConstruction), or on the heap when the stores are not in use. Stored names the class's
// flag; it is set before AfterConstruction runs, so that a failure there gives the slot back
// through the class's operator delete.
template <class T, class... A>
T* NewStored(TBlockStore& Store, bool T::*Stored, A&&... Args) {
  if (!BlockStoresInUse()) {
    return AfterConstructed(new T(std::forward<A>(Args)...));
  } else {
    void* slot = Store.Take();
    T* object;
    try {
      object = ::new (slot) T(std::forward<A>(Args)...);
    } catch (...) {
      Store.Give(slot);
      throw;
    }
    object->*Stored = true;
    return AfterConstructed(object);
  }
}

// Destroys Object and gives its room back to the store it came from (Stored) or the heap.
template <class T>
void DeleteStoredOrHeap(T* Object, bool Stored) {
  TBlockStore* store = Stored ? TBlockStore::Of(Object) : nullptr;
  Object->~T();
  if (store)
    store->Give(Object);
  else
    ::operator delete(Object);
}

// The store slot of the calling thread. Slot 0 serves every thread but the workers that fill
// lists side by side; each of those holds a slot of its own while it runs (TStoreSlot), so that no
// two threads ever take from one class store at the same time. The thread that starts the workers
// waits for them, and nothing is freed while they run but by the worker that made it.
inline constexpr int StoreSlots = 17;
inline thread_local int ThreadStoreSlot = 0;

// The calling thread takes slot Slot (1 .. StoreSlots - 1) for its life in scope.
class TStoreSlot {
public:
  explicit TStoreSlot(int Slot) : FBefore(ThreadStoreSlot) { ThreadStoreSlot = Slot; }
  ~TStoreSlot() { ThreadStoreSlot = FBefore; }
  TStoreSlot(const TStoreSlot&) = delete;
  TStoreSlot& operator=(const TStoreSlot&) = delete;

private:
  int FBefore;
};

// One store for the objects of class T for each store slot, for a class whose objects are made
// and freed in great numbers and may outlive whatever made them (a schedule item moves between
// books and waits in undo steps): the class's own operator new and delete call Take and Give. An
// object goes back to the store that made it, read from the head of its block. Objects of a
// derived class of another size come from the heap. The stores are never destroyed, so that an
// object may still be freed while the process ends; a store's blocks are used again from the start
// whenever every object of it is gone. (AlwaysInUse is for the tests of the store itself.)
template <class T, bool AlwaysInUse = false>
class TClassStore {
public:
  static void* Take(size_t Size) {
    return InUse() && Size == sizeof(T) ? Store(ThreadStoreSlot).Take() : ::operator new(Size);
  }
  static void Give(void* Object, size_t Size) {
    if (InUse() && Size == sizeof(T))
      TBlockStore::Of(Object)->Give(Object);
    else
      ::operator delete(Object);
  }
  // Object, of this class, came from the store of slot Slot (false for one from the heap).
  static bool TakenIn(const void* Object, int Slot) { return InUse() && Store(Slot).Holds(Object); }

private:
  static bool InUse() { return AlwaysInUse || BlockStoresInUse(); }

  static TBlockStore& Store(int Slot) {
    // Each slot's store is made and used by the one thread holding the slot.
    static TBlockStore* stores[StoreSlots] = {};
    TBlockStore*& store = stores[Slot];
    if (!store) store = new TBlockStore(sizeof(T), alignof(T));
    return *store;
  }
};

// The base that makes a class's objects in its class store: class T : public TBase,
// public TMadeInClassStore<T>.
template <class T>
class TMadeInClassStore {
public:
  static void* operator new(size_t Size) { return TClassStore<T>::Take(Size); }
  static void operator delete(void* Object, size_t Size) { TClassStore<T>::Give(Object, Size); }
};
