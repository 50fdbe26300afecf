// The group box that enables and disables its children.
#include "app/controls/EnabledGroupBoxes.h"

#include <typeinfo>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/StdCtrls.h"

TEnabledGroupBox::TEnabledGroupBox(TControl* AOwner, bool Enabled) : TGroupBox(AOwner) {
  // Only a box that starts disabled goes through SetEnabled; one that starts enabled keeps the
  // colours set elsewhere until the first SetEnabled call.
  if (!Enabled) SetEnabled(false);
}

void TEnabledGroupBox::SetEnabled(bool Value) {
  TGroupBox::SetEnabled(Value);
  PropagateEnabled();
}

// Reaches the children present at the time of the call, so one added later follows at the next
// SetEnabled. Enabling overwrites a child's own state: a child disabled separately comes back
// enabled.
void TEnabledGroupBox::PropagateEnabled() {
  const bool enabled = GetEnabled();
  Font.SetColor(enabled ? clBlack : 0x808080);
  for (int32_t i = 0; i < ControlCount(); ++i) {
    TControl* c = GetControl(i);
    c->SetEnabled(enabled);
    c->Invalidate();
    if (auto* label = dynamic_cast<TLabel*>(c)) {
      // Labels stay enabled and only grey their text.
      label->SetEnabled(true);
      label->Font.SetColor(enabled ? clWindowText : clInactiveCaption);
    } else if (auto* edit = dynamic_cast<TEdit*>(c); edit && typeid(*edit) == typeid(TEdit)) {
      // The exact type test leaves classes derived from TEdit with their own colour, though they
      // are still enabled and disabled above.
      edit->SetColor(enabled ? clWindow : clBtnFace);
    } else if (auto* combo = dynamic_cast<TComboBox*>(c)) {
      combo->SetColor(enabled ? clWindow : clBtnFace);
    }
  }
  Repaint();
}
