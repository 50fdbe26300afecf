// Whole-window transparency of a top-level window (a layered window's alpha value).
#pragma once

#include <cstdint>

class TWinControl;

// 0 shows nothing of the window, 255 shows it opaque.
void SetWindowAlpha(TWinControl* Window, uint8_t Alpha);
