// Points and rectangles of the drawing code, the rounding the system uses for pixel values, and
// small sets of enumeration values.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>

// The largest 32-bit integer, the "no limit" of extents and counts.
constexpr int32_t MaxInt = INT32_MAX;

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A pixel rectangle: Left and Top are inside it, Right and Bottom are the first column and row
// outside it.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  bool operator==(const TRect&) const = default;
};

// As numbers, for failure messages and logs: "(52,246)", and a rectangle as its corners,
// "(52,246)-(256,283)".
std::ostream& operator<<(std::ostream& Out, const TPoint& P);
std::ostream& operator<<(std::ostream& Out, const TRect& R);

inline TPoint Point(int32_t X, int32_t Y) { return {X, Y}; }
inline TRect Rect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) { return {Left, Top, Right, Bottom}; }
inline TRect Bounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  return {Left, Top, Left + Width, Top + Height};
}

// Left and top edges inside, right and bottom edges outside (as a pixel rectangle covers).
inline bool PtInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}
// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.Width() <= 0 || A.Height() <= 0) return B;
  if (B.Width() <= 0 || B.Height() <= 0) return A;
  return {A.Left < B.Left ? A.Left : B.Left, A.Top < B.Top ? A.Top : B.Top, A.Right > B.Right ? A.Right : B.Right,
          A.Bottom > B.Bottom ? A.Bottom : B.Bottom};
}

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int32_t RoundEven(double X) { return static_cast<int32_t>(std::nearbyint(X)); }

// A * B / C rounded half away from zero, computed in 64 bits; -1 when C is 0.
inline int32_t MulDiv(int32_t A, int32_t B, int32_t C) {
  if (C == 0) return -1;
  int64_t p = static_cast<int64_t>(A) * B;
  const bool neg = (p < 0) != (C < 0);
  const int64_t n = p < 0 ? -p : p;
  const int64_t d = C < 0 ? -static_cast<int64_t>(C) : C;
  const int64_t q = (n + d / 2) / d;
  return static_cast<int32_t>(neg ? -q : q);
}

// A set of the values of a small enumeration E (values 0 .. bits of Bits - 1).
template <class E, class Bits>
class TEnumSet {
public:
  TEnumSet() = default;
  TEnumSet(std::initializer_list<E> Values) {
    for (E v : Values) Include(v);
  }
  bool Contains(E Value) const { return (FBits >> Value) & 1u; }
  void Include(E Value) { FBits = static_cast<Bits>(FBits | (1u << Value)); }
  void Exclude(E Value) { FBits = static_cast<Bits>(FBits & ~(1u << Value)); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TEnumSet&) const = default;

private:
  Bits FBits = 0;
};
