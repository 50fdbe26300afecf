// Pixel probes of the editor drawing tests.
#pragma once

#include "platform/painting/Graphics.h"

inline bool IsColor(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color) {
  return ColorToRGB(Canvas->GetPixel(X, Y)) == ColorToRGB(Color);
}

inline bool IsDark(TCanvas* Canvas, int32_t X, int32_t Y) {
  const TColor c = ColorToRGB(Canvas->GetPixel(X, Y));
  return (c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80;
}

// Whether a pixel of R has Color.
inline bool AnyColor(TCanvas* Canvas, const TRect& R, TColor Color) {
  for (int32_t y = R.Top; y < R.Bottom; ++y)
    for (int32_t x = R.Left; x < R.Right; ++x)
      if (IsColor(Canvas, x, y, Color)) return true;
  return false;
}
