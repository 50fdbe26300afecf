// The dialog "日付": a date edit in edit-only mode with OK and キャンセル, for jumping to a date.
#pragma once

#include "app/controls/EditDates.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TEditDateDialog : public TForm {
public:
  TEditDateDialog();

  TEditDate* EditDate;
  TButton* OKBtn;
  TButton* CancelBtn;

  // Shows the dialog modally; true after OK.
  bool Execute();
  RDate GetDate() const { return EditDate->GetDate(); }
  void SetDate(const RDate& Value) { EditDate->SetDate(Value); }

private:
  void FormCreate();
};
