// Counted handles: TShared<T>, a value that the copies of its handle share, and TSharedText, a
// copy-on-write text built on it.
//
// Which way to own an object: TOwned<T> (Classes.h) when one scope or one owner holds it;
// TShared<T> when several holders share one value, the last one freeing it (a holder copies it
// before changing it while others hold it); a block store (BlockStores.h) for objects made by the
// hundred thousand, which their owning list frees.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/system/BlockStores.h"
#include "platform/system/Classes.h"

// A value that copies of the handle share, its count in the same allocation: eight bytes where a
// std::shared_ptr takes 16. The value goes with the last handle; a system object (TObject) gets
// its hooks after construction and before destruction as New and Free give them. A value and its
// handles are used by one thread at a time (the analysis' threads make their own, which the main
// thread takes over once they are done): the count is plain.
template <class T>
class TShared {
public:
  TShared() = default;
  template <class... A>
  static TShared Make(A&&... Args) {
    TShared shared;
    shared.FBlock = new RBlock(std::forward<A>(Args)...);
    if constexpr (std::is_base_of_v<TObject, T>) {
      try {
        shared.FBlock->Value.AfterConstruction();
      } catch (...) {
        delete std::exchange(shared.FBlock, nullptr);
        throw;
      }
    }
    return shared;
  }
  TShared(const TShared& Other) : FBlock(Other.FBlock) {
    if (FBlock) ++FBlock->Count;
  }
  TShared(TShared&& Other) noexcept : FBlock(std::exchange(Other.FBlock, nullptr)) {}
  TShared& operator=(TShared Other) noexcept {
    std::swap(FBlock, Other.FBlock);
    return *this;
  }
  ~TShared() { Reset(); }

  void Reset() {
    RBlock* block = std::exchange(FBlock, nullptr);
    if (!block || --block->Count > 0) return;
    if constexpr (std::is_base_of_v<TObject, T>) block->Value.BeforeDestruction();
    delete block;
  }
  T* Get() const { return FBlock ? &FBlock->Value : nullptr; }
  T* operator->() const { return Get(); }
  int32_t UseCount() const { return FBlock ? FBlock->Count : 0; }
  // Letting go of the value on a thread that holds store slot Slot gives the block of value and
  // count back to that slot's store or to the heap, never to another slot's store (where the
  // value's own parts go is the value's matter).
  bool FreesOnSlot(int Slot) const {
    if constexpr (InStores)
      return !FBlock || TClassStore<RBlock>::TakenIn(FBlock, Slot);
    else
      return true;
  }
  explicit operator bool() const { return FBlock != nullptr; }

private:
  static constexpr bool InStores = std::is_same_v<T, std::string>;
  struct RNoStore {};
  // A text's block is made in the class store of the thread's store slot: an analysis makes the
  // titles of its pieces by the hundred thousand on its threads, and the heap of each would take a
  // lock for every title the main thread frees. Other values, a few for each item, stay on the heap,
  // where no store's part-filled blocks take room for them.
  struct RBlock : std::conditional_t<InStores, TMadeInClassStore<RBlock>, RNoStore> {
    template <class... A>
    explicit RBlock(A&&... Args) : Value(std::forward<A>(Args)...) {}
    int32_t Count = 1;
    T Value;
  };
  RBlock* FBlock = nullptr;
};

// A text that copies share until a holder changes its own (copy on write), nothing held for an
// empty text: one buffer for all the pieces of an item that have the same title.
class TSharedText {
public:
  TSharedText() = default;
  TSharedText(std::string S) { *this = std::move(S); }
  TSharedText(const char* S) : TSharedText(std::string(S)) {}
  TSharedText& operator=(std::string S);
  TSharedText& operator=(const char* S) { return *this = std::string(S); }
  TSharedText& operator+=(const std::string& S);

  const std::string& Text() const;
  operator const std::string&() const { return Text(); }
  bool IsEmpty() const { return !FText; }
  bool FreesOnSlot(int Slot) const { return FText.FreesOnSlot(Slot); }
  friend bool operator==(const TSharedText& A, const std::string& B) { return A.Text() == B; }
  friend bool operator==(const TSharedText& A, const char* B) { return A.Text() == B; }

private:
  TShared<std::string> FText;
};
