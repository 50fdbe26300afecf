// The base of the frames that edit one data object: the controls are filled from the object
// (ignoring their own change events meanwhile), and every change of a control is written into
// the object between a changing and a changed notice that carry the control's value number.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/controls/ExtCtrls.h"

using TDataChangeEvent = std::function<void(TObject* Sender, int32_t ValueNo)>;

class TDataFrame : public TFrame {
public:
  explicit TDataFrame(TControl* AOwner);

  // Shows Obj (not owned; null shows nothing and disables the frame). Refused while a change is
  // being applied, so that a change handler that reloads the frame does not disturb it.
  void SetData(TObject* Obj);
  TObject* GetData() const { return FData; }
  void UpdateControls();
  // A control's change: written into the data between OnChanging and OnChange.
  void Change(int32_t ValueNo);
  bool Updating() const { return FUpdating; }

  TDataChangeEvent OnChanging;
  TDataChangeEvent OnChange;

protected:
  virtual void BeforeShow() {}
  virtual void ShowEmpty() {}
  virtual void ShowData() {}
  virtual void ApplyChange(int32_t /*ValueNo*/) {}
  virtual void DoChanging(int32_t ValueNo);
  virtual void DoChange(int32_t ValueNo);

  TObject* FData = nullptr;
  bool FUpdating = false;
  bool FChanging = false;
};
