// The fixed-seed generator of the benchmark data, shared with the tests that check results on the
// same generated books.
#pragma once

#include <cstdint>
#include <string>

// A small generator of fixed seed (xorshift), the same on every machine and library.
class TGenerator {
public:
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  int Below(int N) { return static_cast<int>(Next() % static_cast<uint32_t>(N)); }

private:
  uint32_t FState = 2463534242u;
};

inline std::string Num(int N) { return std::to_string(N); }
