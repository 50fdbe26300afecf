/*
 * Switches a widget's input-method attribute and shows the text being composed as a picture in a
 * small child box over that widget. Position, font and text are stored by their setters, each of
 * which then lays the box out again. That step hides the box for empty text; otherwise it makes
 * the box if needed, measures and paints the text, and moves the box to the point.
 */
#include "platform/controls/Ime.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QWidget>
#include <cstdlib>

void SetImeOpenStatus(QWidget* Window, bool Open) {
  if (!Window || Window->testAttribute(Qt::WA_InputMethodEnabled) == Open) return;
  Window->setAttribute(Qt::WA_InputMethodEnabled, Open);
  // The input context of the focused window has to hear of the change at once.
  if (Window->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool GetImeOpenStatus(QWidget* Window) { return Window && Window->testAttribute(Qt::WA_InputMethodEnabled); }

namespace {

// Shows a picture of the composed text; the mouse goes through it to the window below.
class TCompositionBox : public QWidget {
public:
  explicit TCompositionBox(QWidget* Parent) : QWidget(Parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }
  QImage Picture;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture);
  }
};

}  // namespace

TImeComposition::TImeComposition(QWidget* Window) : FWindow(Window) {}

// The box is a child of the window, which may have deleted it already; the QPointer is then null
// and the delete does nothing.
TImeComposition::~TImeComposition() { delete FBox.data(); }

void TImeComposition::SetPos(TPoint Pos) {
  FPos = Pos;
  Place();
}

void TImeComposition::SetFont(const TFont& Font) {
  FFont.Assign(Font);
  Place();
}

void TImeComposition::SetText(const std::string& Text) {
  FText = Text;
  Place();
}

// Measured with the font unturned, so that the cell is the line's thickness in both writing
// directions. At least 1, so that the picture is never empty.
int32_t TImeComposition::CellHeight() const {
  TBitmap measure;
  TCanvas* canvas = measure.GetCanvas();
  canvas->Font.Assign(FFont);
  canvas->Font.SetEscapement(0);
  return std::max(canvas->TextHeight("あ"), 1);
}

TRect TImeComposition::CursorRect() const {
  const int32_t cell = CellHeight();
  // With the point (100, 50) and a cell of 16, vertical text gives (84, 50, 100, 51), a flat caret
  // left of the point; horizontal text gives (100, 50, 101, 66).
  if (Vertical()) return {FPos.X - cell, FPos.Y, FPos.X, FPos.Y + 1};
  return {FPos.X, FPos.Y, FPos.X + 1, FPos.Y + cell};
}

TRect TImeComposition::BoxRect() const {
  if (!FBox || FBox->isHidden()) return {};
  const QRect r = FBox->geometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TImeComposition::Place() {
  if (FText.empty() || !FWindow) {
    if (FBox) FBox->hide();
    return;
  }
  if (!FBox) FBox = new TCompositionBox(FWindow);
  auto* box = static_cast<TCompositionBox*>(FBox.data());
  const int32_t cell = CellHeight();
  TBitmap picture;
  TCanvas* canvas = picture.GetCanvas();
  canvas->Font.Assign(FFont);
  // The underline goes on the canvas's font alone, so GetFont still returns the font as it was
  // set.
  canvas->Font.SetStyle([this] {
    TFontStyles s = FFont.GetStyle();
    s.Include(fsUnderline);
    return s;
  }());
  canvas->Font.SetColor(clBlack);
  const int32_t length = std::max(canvas->TextWidth(FText), 1);
  if (Vertical()) picture.SetSize(cell, length);
  else picture.SetSize(length, cell);
  canvas->Brush = {clWhite, bsSolid};
  // Text turned by 270 degrees runs down and lies to the left of its origin, so it starts at the
  // picture's right edge.
  canvas->TextOut(Vertical() ? cell : 0, 0, FText);
  // A copy of its own, since the bitmap ends with this call and the box paints later.
  box->Picture = picture.Image().copy();
  if (Vertical()) box->setGeometry(FPos.X - cell, FPos.Y, cell, length);
  else box->setGeometry(FPos.X, FPos.Y, length, cell);
  box->raise();
  box->show();
  box->update();
}
