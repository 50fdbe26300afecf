// A group box whose enabled state reaches all its children, with matching colours.
#pragma once

#include "platform/controls/ExtCtrls.h"

class TEnabledGroupBox : public TGroupBox {
public:
  explicit TEnabledGroupBox(TControl* AOwner, bool Enabled = true);
  void SetEnabled(bool Value) override;

private:
  void PropagateEnabled();
};
