// A shown window to put controls on, and mouse and key input sent to its widgets.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/system/Cp932.h"
#include "testsupport/TestSupport.h"

struct TControlHost {
  explicit TControlHost(int32_t Width = 400, int32_t Height = 300) {
    EnsureQtApp();
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, Width, Height);
    Window->Show();
  }
  template <class T, class... A>
  T* Add(A&&... Args) {
    T* c = New<T>(Window.get(), std::forward<A>(Args)...);
    c->SetParent(Window.get());
    return c;
  }
  // A mouse event at P of Widget's client area (the window's by default).
  static void Mouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button = Qt::LeftButton) {
    const Qt::MouseButtons buttons = Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove ? Qt::NoButton : Button;
    SetCursorPos({W->mapToGlobal(P).x(), W->mapToGlobal(P).y()});
    QMouseEvent e(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Button, buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
  }
  void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton) {
    Mouse(Window->Handle(), QEvent::MouseButtonPress, P, Button);
    Mouse(Window->Handle(), QEvent::MouseButtonRelease, P, Button);
  }
  // A key typed on Widget: Key with the text Text (code page 932).
  static void Key(QWidget* W, int Key, const std::string& Text = "", Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, Key, Mods, Cp932ToQString(Text));
    QApplication::sendEvent(W, &down);
    QKeyEvent up(QEvent::KeyRelease, Key, Mods, Cp932ToQString(Text));
    QApplication::sendEvent(W, &up);
  }
  static void Type(QWidget* W, const std::string& Text) {
    for (char c : Text) {
      const int key = c >= 'a' && c <= 'z' ? c - 'a' + Qt::Key_A : c;
      Key(W, key, std::string(1, c));
    }
  }
  TOwned<TWinControl> Window;
};
