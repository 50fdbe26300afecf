// The direct line dialog.
#include "app/dialogs/ScheduleItemDialogs.h"

#include "foundation/drawing/Fonts.h"

// Null while no shared dialog exists; GetScheduleItemDialog sets it and the destructor clears it.
TScheduleItemDialog* ScheduleItemDialog = nullptr;

TScheduleItemDialog::TScheduleItemDialog() : FScheduleItem(New<TScheduleItem>()) {
  SetCaption("予定の直接記述");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  SetBounds(0, 0, 480, 150);
  LabeledEditLabel = New<TLabel>(this);
  LabeledEditLabel->SetCaption("予定の記述内容(&S):");
  LabeledEditLabel->SetLeft(8);
  LabeledEditLabel->SetTop(8);
  LabeledEdit = New<TEdit>(this);
  LabeledEdit->SetBounds(8, 26, 464, 22);
  LabeledEdit->Font.SetName("ＭＳ ゴシック");
  LabeledEdit->Font.SetSize(9);
  LabeledEdit->OnChange = [this](TObject* Sender) { EditChange(Sender); };
  MemoLabelError = New<TMemoLabel>(this);
  MemoLabelError->SetParent(this);
  MemoLabelError->SetBounds(8, 54, 464, 50);
  MemoLabelError->SetColor(clInfoBk);
  MemoLabelError->SetWordrap(true);
  MemoLabelError->Font.SetColor(clBlue);
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->SetBounds(316, 114, 75, 25);
  OKBtn->ModalResult = mrOk;
  OKBtn->Default = true;
  // OK starts disabled and only EditChange enables it, so no line can be accepted before one has
  // been checked.
  OKBtn->SetEnabled(false);
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->SetBounds(397, 114, 75, 25);
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->Cancel = true;
}

// Only the shared dialog was registered by GetScheduleItemDialog, so any other instance leaves the
// pointer and the registration alone. Clearing the pointer lets the next GetScheduleItemDialog
// make a new dialog instead of returning a dead one.
TScheduleItemDialog::~TScheduleItemDialog() {
  if (ScheduleItemDialog != this) return;
  ScheduleItemDialog = nullptr;
  RemoveApplicationObject(this);
}

// A null Source leaves the box empty. Only the text is handed over: FScheduleItem is not written
// here but in EditChange.
void TScheduleItemDialog::SetItem(TScheduleItem* Source) {
  LabeledEdit->SetText("");
  if (Source) LabeledEdit->SetText(Source->GetText());
}

// Reads the whole line anew into FScheduleItem, then takes message, colour and the OK button from
// that one result, so the three agree. While the line has an error, OK stays disabled.
void TScheduleItemDialog::EditChange(TObject*) {
  FScheduleItem->SetText(LabeledEdit->GetText());
  const bool error = FScheduleItem->IsError();
  MemoLabelError->Font.SetColor(error ? clRed : clBlue);
  MemoLabelError->SetCaption(error ? FScheduleItem->ErrorMessage() : std::string("Good!"));
  MemoLabelError->Invalidate();
  OKBtn->SetEnabled(!error);
}

TScheduleItemDialog* GetScheduleItemDialog() {
  if (!ScheduleItemDialog) {
    ScheduleItemDialog = New<TScheduleItemDialog>();
    AddApplicationObject(ScheduleItemDialog);
  }
  return ScheduleItemDialog;
}
