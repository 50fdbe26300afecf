#include "Strs.h"

#include <cstring>

#include "Nls.h"

namespace {

// Kind of the byte at the 0-based index i: 0 single, 1 lead, 2 trail, -1 outside.
int ByteKind(const std::string& text, int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(text.size())) return -1;
  int32_t p = 0;
  while (p < i) {
    if (IsLeadByteValue(static_cast<unsigned char>(text[p])) && p + 1 < static_cast<int32_t>(text.size()))
      p += 2;
    else
      p += 1;
  }
  if (p > i) return 2;
  if (IsLeadByteValue(static_cast<unsigned char>(text[i])) && i + 1 < static_cast<int32_t>(text.size())) return 1;
  return 0;
}

}  // namespace

bool IsLeadByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 1; }

bool IsTrailByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 2; }

bool IsSingleByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 0; }

int32_t CharCount(const std::string& Text, int32_t N) {
  const int32_t len = static_cast<int32_t>(Text.size());
  const int32_t limit = (N <= 0 || N > len) ? len : N;
  int32_t count = 0;
  for (int32_t p = 0; p < limit; ++count)
    p += IsLeadByteValue(static_cast<unsigned char>(Text[p])) ? 2 : 1;
  return count;
}

int32_t PosText(const std::string& SubText, const std::string& Text) {
  const std::size_t m = SubText.size(), n = Text.size();
  if (m == 0 || m > n) return 0;
  const char first = SubText[0];
  std::size_t p = 0;
  while (p + m <= n) {
    // Jump to the next byte equal to the first byte of SubText, then walk the characters up to
    // it so that a trail byte is never taken as a start.
    const void* hit = std::memchr(Text.data() + p, first, n - m + 1 - p);
    if (!hit) return 0;
    const std::size_t h = static_cast<const char*>(hit) - Text.data();
    while (p < h) p += IsLeadByteValue(static_cast<unsigned char>(Text[p])) ? 2 : 1;
    if (p == h && std::memcmp(Text.data() + p, SubText.data(), m) == 0) return static_cast<int32_t>(p + 1);
    if (p == h) p += IsLeadByteValue(static_cast<unsigned char>(Text[p])) ? 2 : 1;
  }
  return 0;
}

int CompareTextLocale(const std::string& A, const std::string& B) { return CompareStringLocale(A, B, false); }
