// Asking for memory ahead of its use: a walk over objects made long before (hundreds of thousands
// of pieces, items or entries) otherwise waits for each of them in turn.
#pragma once

#include <cstddef>

// Asks for the memory of an object of Bytes at Object.
inline void PrefetchObject(const void* Object, size_t Bytes) {
  const char* at = static_cast<const char*>(Object);
  for (size_t offset = 0; offset < Bytes; offset += 64) __builtin_prefetch(at + offset);
  __builtin_prefetch(at + Bytes - 1);
}
