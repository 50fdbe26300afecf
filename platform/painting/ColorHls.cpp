// Integer conversion between RGB and HLS on the 0 to 240 scale, rounding as the desktop does.
#include "platform/painting/ColorHls.h"

#include <algorithm>

namespace {

// Converts colours both ways between RGB and HLS in integer arithmetic, adding half the divisor
// before most divisions to round to nearest. Both directions work in sixths of the hue circle, 40
// units each, with red at 0, green at 80 and blue at 160. Rounding makes the round trip inexact:
// grey 128 gives luminance 120, which comes back as 127.
constexpr int HlsMax = 240;
constexpr int RgbMax = 255;
constexpr int UndefinedHue = HlsMax * 2 / 3;

// One wrap is enough for hues of 0 to 240, as the caller shifts them by at most 80 either way. N1
// and N2 are the lowest and highest channel levels, still on the 240 scale.
int HueToRgb(int N1, int N2, int Hue) {
  if (Hue < 0) Hue += HlsMax;
  if (Hue > HlsMax) Hue -= HlsMax;
  if (Hue < HlsMax / 6) return N1 + (((N2 - N1) * Hue + HlsMax / 12) / (HlsMax / 6));
  if (Hue < HlsMax / 2) return N2;
  if (Hue < HlsMax * 2 / 3) return N1 + (((N2 - N1) * (HlsMax * 2 / 3 - Hue) + HlsMax / 12) / (HlsMax / 6));
  return N1;
}

}  // namespace

void ColorRGBToHLS(TColor Color, uint16_t& Hue, uint16_t& Luminance, uint16_t& Saturation) {
  const int r = GetRValue(Color), g = GetGValue(Color), b = GetBValue(Color);
  const int cMax = std::max({r, g, b}), cMin = std::min({r, g, b});
  const int l = ((cMax + cMin) * HlsMax + RgbMax) / (2 * RgbMax);
  int h = UndefinedHue, s = 0;
  if (cMax != cMin) {
    const int sum = cMax + cMin, delta = cMax - cMin;
    if (l <= HlsMax / 2) s = (delta * HlsMax + sum / 2) / sum;
    else s = (delta * HlsMax + (2 * RgbMax - sum) / 2) / (2 * RgbMax - sum);
    const int rd = ((cMax - r) * (HlsMax / 6) + delta / 2) / delta;
    const int gd = ((cMax - g) * (HlsMax / 6) + delta / 2) / delta;
    const int bd = ((cMax - b) * (HlsMax / 6) + delta / 2) / delta;
    if (r == cMax) h = bd - gd;
    else if (g == cMax) h = HlsMax / 3 + rd - bd;
    else h = 2 * HlsMax / 3 + gd - rd;
    // Magenta has bd 0 and gd 40, so h is -40 and wraps to 200.
    if (h < 0) h += HlsMax;
    if (h > HlsMax) h -= HlsMax;
  }
  Hue = static_cast<uint16_t>(h);
  Luminance = static_cast<uint16_t>(l);
  Saturation = static_cast<uint16_t>(s);
}

TColor ColorHLSToRGB(uint16_t Hue, uint16_t Luminance, uint16_t Saturation) {
  const int h = Hue, l = std::min<int>(Luminance, HlsMax), s = std::min<int>(Saturation, HlsMax);
  if (s == 0) {
    const auto v = static_cast<uint8_t>(l * RgbMax / HlsMax);
    return RGB(v, v, v);
  }
  const int m2 = l <= HlsMax / 2 ? (l * (HlsMax + s) + HlsMax / 2) / HlsMax : l + s - (l * s + HlsMax / 2) / HlsMax;
  const int m1 = 2 * l - m2;
  auto channel = [&](int hue) {
    return static_cast<uint8_t>(std::clamp((HueToRgb(m1, m2, hue) * RgbMax + HlsMax / 2) / HlsMax, 0, RgbMax));
  };
  return RGB(channel(h + HlsMax / 3), channel(h), channel(h - HlsMax / 3));
}
