// The input method of a window.
#pragma once

class QWidget;

// Switches the input method of Window on or off. A missing window does nothing.
void SetImeOpenStatus(QWidget* Window, bool Open);
