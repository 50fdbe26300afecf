// A radio button over Qt's own widget, beside the choice controls of Choices.h. It is made on its
// parent, which owns it. As in Choices.h, setting a value from the program fires no event; the
// user's choice (and Choose) does.
#pragma once

#include <cstdint>

#include "platform/controls/Choices.h"
#include "platform/controls/Controls.h"

class QRadioButton;

// A round button with a caption. Buttons on one parent exclude each other: checking one unchecks
// the others. Unchecking from the program leaves the others alone (all may be unchecked).
class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TWinControl* Parent);
  TRadioButton(TControl* AOwner, TWinControl* Parent);
  bool GetChecked() const;
  void SetChecked(bool Value);
  // Checks the button as the user does: fires OnClick when it was not checked.
  void Choose();
  intptr_t Tag = 0;

protected:
  void CaptionChanged() override;

private:
  QRadioButton* FButton;
  bool FSetting = false;
};
