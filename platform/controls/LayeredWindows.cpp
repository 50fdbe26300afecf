#include "platform/controls/LayeredWindows.h"

#include <QGuiApplication>
#include <QWidget>

#include "platform/controls/Controls.h"

void SetWindowAlpha(TWinControl* Window, uint8_t Alpha) {
  // Screens without a window system (the offscreen one of the tests) have no window opacity.
  if (QGuiApplication::platformName() == "offscreen") return;
  if (Window && Window->Handle()) Window->Handle()->setWindowOpacity(Alpha / 255.0);
}
