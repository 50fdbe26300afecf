// The Qt widget behind the program's windowed controls: it hands its events to its control.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "platform/controls/Controls.h"
#include "platform/painting/Types.h"

class QHelpEvent;
class TControl;
class TWinControl;

// The virtual key of a Qt key (0 when there is none), the held keys of Qt's modifiers, and the
// key state that IsKeyDown answers, for the platform's widgets that take keys themselves.
uint16_t VirtualKeyOf(int QtKey);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers);
void SetKeyDownState(uint16_t Key, bool Down);

// Makes one event filter of class T (a QObject made with its parent) for the running application,
// which owns it, and installs it; later calls find it there.
template <class T>
void WatchApplication() {
  static QPointer<T> watch;
  QCoreApplication* app = QCoreApplication::instance();
  if (watch || !app) return;
  watch = new T(app);
  app->installEventFilter(watch);
}

// A framed view (a memo, a list, a tree) whose frame takes the highlight colour while it has the
// keyboard, as a line edit's does: a Tab that reaches it shows where the keyboard is, whatever its
// content shows (no row current, a caret blinking off).
template <class TView>
class TFocusFramed : public TView {
public:
  using TView::TView;

protected:
  bool event(QEvent* E) override {
    const bool handled = TView::event(E);
    if (E->type() == QEvent::Paint && this->hasFocus()) {
      QPainter painter(this);
      painter.setPen(this->palette().color(QPalette::Highlight));
      painter.drawRect(this->rect().adjusted(0, 0, -1, -1));
    } else if (E->type() == QEvent::FocusIn || E->type() == QEvent::FocusOut) {
      this->update();
    }
    return handled;
  }
};

class TControlWidget : public QWidget {
public:
  explicit TControlWidget(Qt::WindowFlags Flags = {});
  // Events reach Control from now on (once it is fully made); Detach stops them.
  void Attach(TWinControl* Control) { FControl = Control; }
  void Detach() { FControl = nullptr; }

protected:
  bool event(QEvent* E) override;
  void paintEvent(QPaintEvent* E) override;
  void moveEvent(QMoveEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  void showEvent(QShowEvent* E) override;
  // Hears the exposure of the window's desktop window (the widget itself is not told).
  bool eventFilter(QObject* Watched, QEvent* E) override;
  void closeEvent(QCloseEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void mouseDoubleClickEvent(QMouseEvent* E) override;
  void mouseMoveEvent(QMouseEvent* E) override;
  void mouseReleaseEvent(QMouseEvent* E) override;
  void leaveEvent(QEvent* E) override;
  void wheelEvent(QWheelEvent* E) override;
  void keyPressEvent(QKeyEvent* E) override;
  void keyReleaseEvent(QKeyEvent* E) override;
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
  void inputMethodEvent(QInputMethodEvent* E) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

private:
  // The control under a client point: a graphic child there, else the control itself.
  TControl* Target(TPoint P) const;
  TPoint Offset(TControl* C) const;
  void ShowHint(QHelpEvent* E);
  // Whether a key comes from a control inside this one that holds the focus.
  bool KeyOfControlInside() const;
  void MoveDrag(TPoint Screen);
  // A button going down; a second press of a double click first fires the double click.
  void Press(QMouseEvent* E, bool Double);

  // The desktop moved or sized the window. One that arrives while the last one is still being
  // laid out (a layout or a paint may let pending events run) is taken up once that one is done.
  void WindowMoved();

  TWinControl* FControl = nullptr;
  TControl* FCapture = nullptr;
  bool FClicked = false;
  bool FInWindowMoved = false;
  bool FWindowMovedAgain = false;
  // Whether the window is on the screen, as its last exposure said.
  bool FOnScreen = false;
};
