// Colours as hue, luminance and saturation on the 0 to 240 scale of the desktop's colour dialog.
#pragma once

#include <cstdint>

#include "platform/painting/Graphics.h"

// Hue, luminance and saturation of the plain colour Color ($00BBGGRR), each 0 to 240. A grey has
// saturation 0 and hue 160.
void ColorRGBToHLS(TColor Color, uint16_t& Hue, uint16_t& Luminance, uint16_t& Saturation);
// The plain colour of hue, luminance and saturation on the 0 to 240 scale.
TColor ColorHLSToRGB(uint16_t Hue, uint16_t Luminance, uint16_t Saturation);
