/*
 * Keeps the program's single caret as one shared record with a blink phase and a timer, and paints
 * it by inverting pixels. CreateCaret must come first and leaves the caret hidden once, so a
 * ShowCaret has to follow. Showing, hiding, moving and the timer's ticks only change this state
 * and ask the owner's widget for a repaint; DrawSystemCaret then reads the state to put the bar on
 * the picture.
 */
#include "platform/controls/Carets.h"

#include <algorithm>

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

#include "platform/controls/Controls.h"

namespace {

TSystemCaret Caret;
// The blink phase; the timer lives on the owner's window and goes with it.
bool Lit = true;
QPointer<QTimer> BlinkTimer;

void RefreshCaret() {
  if (Caret.Owner && Caret.Owner->Handle()) Caret.Owner->Handle()->update(ToQRect(Caret.Rect()));
}

// Lights the caret again (it restarts its blink whenever it moves or shows).
void Relight() {
  Lit = true;
  if (BlinkTimer) BlinkTimer->start();
  RefreshCaret();
}

}  // namespace

const TSystemCaret& SystemCaret() { return Caret; }

bool CreateCaret(TWinControl* Owner, int32_t Width, int32_t Height) {
  if (!Owner || !Owner->Handle()) return false;
  DestroyCaret();
  // HideCount starts at 1, so the first ShowCaret brings it to 0 and Visible() becomes true.
  Caret = TSystemCaret{Owner, {0, 0}, {std::max(Width, 1), std::max(Height, 0)}, 1};
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (flash > 0) {
    BlinkTimer = new QTimer(Owner->Handle());
    // The flash time covers a whole on and off cycle: 1000 ms makes a phase change every 500 ms.
    // Without a positive time no timer exists and the caret stays lit.
    BlinkTimer->setInterval(flash / 2);
    QObject::connect(BlinkTimer, &QTimer::timeout, [] {
      Lit = !Lit;
      RefreshCaret();
    });
    BlinkTimer->start();
  }
  Lit = true;
  return true;
}

bool DestroyCaret() {
  if (!Caret.Owner) return false;
  // The area is marked for repaint while Owner and Rect() still describe it; the reset below loses
  // both.
  RefreshCaret();
  delete BlinkTimer.data();
  Caret = TSystemCaret{};
  return true;
}

bool ShowCaret(TWinControl* Owner) {
  if (!Owner || Owner != Caret.Owner) return false;
  if (Caret.HideCount > 0) --Caret.HideCount;
  Relight();
  return true;
}

bool HideCaret(TWinControl* Owner) {
  if (!Owner || Owner != Caret.Owner) return false;
  ++Caret.HideCount;
  RefreshCaret();
  return true;
}

bool SetCaretPos(int32_t X, int32_t Y) {
  if (!Caret.Owner) return false;
  // Marks the old place for repaint; Relight does the same for the new one.
  RefreshCaret();
  Caret.Pos = {X, Y};
  Relight();
  return true;
}

void ReleaseCaretOf(TWinControl* Control) {
  if (Control && Control == Caret.Owner) DestroyCaret();
}

void DrawSystemCaret(const TWinControl* Control, QPainter& Painter) {
  if (Control != Caret.Owner || !Caret.Visible() || !Lit) return;
  Painter.save();
  // White XORed over the picture inverts it, so the caret shows on light and dark ground alike.
  Painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  Painter.fillRect(ToQRect(Caret.Rect()), Qt::white);
  Painter.restore();
}
