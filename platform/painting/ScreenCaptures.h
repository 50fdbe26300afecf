// A copy of what the desktop shows, and the program's bitmap resources.
#pragma once

#include <string>

#include "platform/painting/Graphics.h"

// Copies the desktop's pixels in R (desktop coordinates) into Bitmap, sized to R. False, with
// Bitmap untouched, where the display gives no copy (an offscreen or Wayland display).
bool CaptureScreenRect(const TRect& R, TBitmap& Bitmap);

// The program's bitmap resource Name into Bitmap: "Close0" and "Close1", the 13 x 13 pictures
// of a close button under the mouse and pressed, on the transparent colour $C0C0C0. False for
// any other name.
bool LoadBitmapResource(const std::string& Name, TBitmap& Bitmap);
