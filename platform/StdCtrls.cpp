// Labels, edits and buttons over Qt's own widgets.
#include "StdCtrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Cp932.h"
#include "Forms.h"

TLabel::TLabel(TWinControl* Parent) : TControl(Parent, new QLabel()) {
  FLabel = static_cast<QLabel*>(Handle());
  FLabel->setTextFormat(Qt::PlainText);
  AdjustSize();
}

void TLabel::CaptionChanged() {
  FLabel->setText(Cp932ToQString(GetCaption()));
  AdjustSize();
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!AutoSize) return;
  const QFontMetrics fm(FontToQFont(Font));
  const QSize size = fm.size(0, FLabel->text());
  FLabel->resize(size.width(), std::max(size.height(), fm.height()));
}

TEdit::TEdit(TWinControl* Parent) : TControl(Parent, new QLineEdit()) { FEdit = static_cast<QLineEdit*>(Handle()); }

std::string TEdit::GetText() const { return QStringToCp932(FEdit->text()); }

void TEdit::SetText(const std::string& Value) { FEdit->setText(Cp932ToQString(Value)); }

void TEdit::SelectAll() { FEdit->selectAll(); }

TButton::TButton(TWinControl* Parent) : TControl(Parent, new QPushButton()) {
  FButton = static_cast<QPushButton*>(Handle());
  FButton->setAutoDefault(false);
  QObject::connect(FButton, &QPushButton::clicked, [this] { Click(); });
}

void TButton::Click() {
  if (OnClick) OnClick(this);
  if (ModalResult == mrNone) return;
  for (TWinControl* p = GetParent(); p; p = p->GetParent()) {
    if (auto* form = dynamic_cast<TForm*>(p)) {
      form->SetModalResult(ModalResult);
      return;
    }
  }
}

void TButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }
