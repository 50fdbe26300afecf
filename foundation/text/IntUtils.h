// Integer comparison and exchange.
#pragma once

#include <cstdint>
#include <utility>

// -1, 0 or 1 as A is less than, equal to or greater than B.
inline int CompareInt(int64_t A, int64_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

inline void SwapInt(int32_t& A, int32_t& B) { std::swap(A, B); }
