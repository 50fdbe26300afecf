// The dialog "予定の直接記述": the whole item typed as one book line, checked while it is typed.
#pragma once

#include "platform/controls/Forms.h"
#include "app/controls/MemoLabels.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/controls/StdCtrls.h"

class TScheduleItemDialog : public TForm {
public:
  TScheduleItemDialog();
  ~TScheduleItemDialog() override;

  TLabel* LabeledEditLabel;
  TEdit* LabeledEdit;
  TMemoLabel* MemoLabelError;
  TButton* OKBtn;
  TButton* CancelBtn;

  // The item the typed line reads as.
  TScheduleItem* GetScheduleItem() const { return FScheduleItem.get(); }
  // Empties the box and, with a Source, fills it with the source's book line.
  void SetItem(TScheduleItem* Source);
  bool Execute() { return ShowModal() == mrOk; }
  void EditChange(TObject* Sender);

private:
  TOwned<TScheduleItem> FScheduleItem;
};

// The dialog of the program: made on first use by GetScheduleItemDialog, kept until the program ends.
extern TScheduleItemDialog* ScheduleItemDialog;
TScheduleItemDialog* GetScheduleItemDialog();
