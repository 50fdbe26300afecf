// Radio button over Qt's widget.
#include "platform/controls/ChoiceGroups.h"

#include <QRadioButton>

#include "platform/system/Cp932.h"

// ---------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TWinControl* Parent) : TRadioButton(Parent, Parent) {}

TRadioButton::TRadioButton(TControl* AOwner, TWinControl* Parent) : TWinControl(AOwner, new QRadioButton()) {
  FButton = static_cast<QRadioButton*>(Handle());
  QObject::connect(FButton, &QRadioButton::toggled, [this](bool On) {
    // Only a button that becomes checked clicks. A sibling that Qt unchecks in the same step
    // reports false and stays quiet, even though its own FSetting is not set.
    if (On && !FSetting) Click();
  });
  SetParent(Parent);
}

bool TRadioButton::GetChecked() const { return FButton->isChecked(); }

void TRadioButton::SetChecked(bool Value) {
  Quietly(FSetting, [&] {
    // Qt keeps one button of an exclusive set checked; unchecking goes around that.
    FButton->setAutoExclusive(Value);
    FButton->setChecked(Value);
    // Turned on again so that the user's next choice clears the siblings.
    FButton->setAutoExclusive(true);
  });
}

void TRadioButton::Choose() {
  if (GetChecked()) return;
  SetChecked(true);
  // SetChecked is quiet, so this is the one Click of the choice.
  Click();
}

void TRadioButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }
