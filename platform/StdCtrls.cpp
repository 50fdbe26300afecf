// Labels, edits and buttons over Qt's own widgets.
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Cp932.h"
#include "Forms.h"

TLabel::TLabel(TWinControl* Parent) : TWinControl(Parent, new QLabel()) {
  FLabel = static_cast<QLabel*>(Handle());
  SetParent(Parent);
  // Left to itself QLabel guesses the format, and a caption that looks like HTML would be rendered
  // as markup.
  FLabel->setTextFormat(Qt::PlainText);
  AdjustSize();
}

void TLabel::CaptionChanged() {
  FLabel->setText(Cp932ToQString(GetCaption()));
  AdjustSize();
}

// The same caption takes another size in a new font, so the label is measured again.
void TLabel::FontChanged() {
  TWinControl::FontChanged();
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!AutoSize) return;
  const QFontMetrics fm(FontToQFont(Font));
  const QSize size = fm.size(0, FLabel->text());
  // The position stays and only the size follows the text; the font's height is the minimum, so an
  // empty caption still keeps one line.
  SetBounds(GetLeft(), GetTop(), size.width(), std::max(size.height(), fm.height()));
}

TEdit::TEdit(TWinControl* Parent) : TWinControl(Parent, new QLineEdit()) {
  FEdit = static_cast<QLineEdit*>(Handle());
  SetParent(Parent);
}

std::string TEdit::GetText() const { return QStringToCp932(FEdit->text()); }

void TEdit::SetText(const std::string& Value) { FEdit->setText(Cp932ToQString(Value)); }

void TEdit::SelectAll() { FEdit->selectAll(); }

TButton::TButton(TWinControl* Parent) : TWinControl(Parent, new QPushButton()) {
  FButton = static_cast<QPushButton*>(Handle());
  SetParent(Parent);
  // In a dialog Qt makes push buttons auto-default, so Enter could press one that nobody marked as
  // the default.
  FButton->setAutoDefault(false);
  // Goes through the virtual Click, so a press by the user and a call from the program take the
  // same path.
  QObject::connect(FButton, &QPushButton::clicked, [this] { Click(); });
}

void TButton::Click() {
  // The inherited click comes first and ModalResult is read after it, so a click handler can still
  // set the result, or put it back to mrNone to leave the form alone.
  TWinControl::Click();
  if (ModalResult == mrNone) return;
  // The button may sit on nested containers, so the parents are climbed to the nearest form;
  // without one the result goes nowhere.
  for (TWinControl* p = GetParent(); p; p = p->GetParent()) {
    if (auto* form = dynamic_cast<TForm*>(p)) {
      form->SetModalResult(ModalResult);
      return;
    }
  }
}

void TButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }

TMemo::TMemo(TWinControl* Parent) : TWinControl(Parent, new QPlainTextEdit()) {
  FEdit = static_cast<QPlainTextEdit*>(Handle());
  SetParent(Parent);
  // Tab moves on to the next control instead of entering a tab character.
  FEdit->setTabChangesFocus(true);
  SetScrollBars(ssNone);
  QObject::connect(FEdit, &QPlainTextEdit::textChanged, [this] {
    if (OnChange) OnChange(this);
  });
}

std::string TMemo::GetText() const { return LfToCrLf(QStringToCp932(FEdit->toPlainText())); }

// The document holds bare LF line ends, so CR LF is folded here and restored by GetText.
// setPlainText also clears the undo history.
void TMemo::SetText(const std::string& Value) { FEdit->setPlainText(Cp932ToQString(CrLfToLf(Value))); }

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  // ssVertical, for example, gives v true and h false: a vertical bar that is always shown, and
  // lines that wrap.
  const bool v = Value == ssVertical || Value == ssBoth;
  const bool h = Value == ssHorizontal || Value == ssBoth;
  FEdit->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FEdit->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Without a horizontal bar the lines wrap at the edge.
  FEdit->setLineWrapMode(h ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

std::string TMemo::GetSelText() const {
  QString text = FEdit->textCursor().selectedText();
  // Qt separates the paragraphs of a selection with U+2029, not LF, so it is replaced before
  // LfToCrLf can find the line ends.
  text.replace(QChar(0x2029), QChar('\n'));
  return LfToCrLf(QStringToCp932(text));
}

// Counts bytes after conversion, not characters: "あ", a line break and "b" make 2 + 2 + 1 = 5.
int32_t TMemo::GetSelLength() const { return static_cast<int32_t>(GetSelText().size()); }

void TMemo::SelectAll() { FEdit->selectAll(); }

void TMemo::CutToClipboard() { FEdit->cut(); }

void TMemo::CopyToClipboard() { FEdit->copy(); }

void TMemo::PasteFromClipboard() { FEdit->paste(); }

bool TMemo::CanUndo() const { return FEdit->document()->isUndoAvailable(); }

void TMemo::Undo() { FEdit->undo(); }
