#include "Ime.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

void SetImeOpenStatus(QWidget* Window, bool Open) {
  if (!Window || Window->testAttribute(Qt::WA_InputMethodEnabled) == Open) return;
  Window->setAttribute(Qt::WA_InputMethodEnabled, Open);
  // The input context of the focused window has to hear of the change at once.
  if (Window->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}
