// The jump-to-date dialog.
#include "app/dialogs/EditDateDialogs.h"

#include "foundation/drawing/Fonts.h"

TEditDateDialog::TEditDateDialog() {
  SetCaption("日付");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(GetLeft(), GetTop(), 262, 134);
  // Runs before the controls are made; the date edit then gets its own font name and height below.
  FormCreate();
  EditDate = New<TEditDate>(this);
  EditDate->Font.SetName("メイリオ");
  EditDate->Font.SetHeight(-15);
  EditDate->SetColor(clBtnFace);
  EditDate->SetTriangleButtonColor(clWindowText);
  EditDate->SetSpace(12);
  EditDate->SetEditOnly(true);
  EditDate->SetBounds(32, 32, 203, 48);
  EditDate->SetParent(this);
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(91, 98, 75, 25);
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(172, 98, 75, 25);
}

// Without an AppFont the form keeps its default font.
void TEditDateDialog::FormCreate() {
  if (AppFont) Font.Assign(*AppFont);
}

// Any result but mrOk gives false. The edit is not put back after a cancel, so GetDate then
// returns what was last entered; callers should use it only after true.
bool TEditDateDialog::Execute() {
  // Every showing starts on the year, whichever field the last one ended in.
  EditDate->FocusField(dkYear);
  return ShowModal() == mrOk;
}
