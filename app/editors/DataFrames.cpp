// The data frame protocol.
#include "app/editors/DataFrames.h"

TDataFrame::TDataFrame(TControl* AOwner) : TFrame(AOwner) {}

void TDataFrame::SetData(TObject* Obj) {
  if (FChanging) return;
  FData = Obj;
  UpdateControls();
}

void TDataFrame::UpdateControls() {
  const bool saved = FUpdating;
  FUpdating = true;
  SetEnabled(FData != nullptr);
  BeforeShow();
  if (FData) ShowData();
  else ShowEmpty();
  // Restored rather than cleared, so a nested UpdateControls leaves the outer guard on.
  FUpdating = saved;
}

void TDataFrame::Change(int32_t ValueNo) {
  if (FUpdating) return;
  DoChanging(ValueNo);
  ApplyChange(ValueNo);
  DoChange(ValueNo);
}

void TDataFrame::DoChanging(int32_t ValueNo) {
  if (OnChanging) OnChanging(this, ValueNo);
  // Set after OnChanging, so that handler of an outermost change can still reload the frame with
  // SetData; DoChange clears it before OnChange likewise.
  FChanging = true;
}

void TDataFrame::DoChange(int32_t ValueNo) {
  FChanging = false;
  if (OnChange) OnChange(this, ValueNo);
}
