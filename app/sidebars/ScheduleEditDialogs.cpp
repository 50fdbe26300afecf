// The item edit dialog.
#include "app/sidebars/ScheduleEditDialogs.h"

#include "foundation/calendar/Dates.h"
#include "foundation/drawing/Fonts.h"

// Lets callers edit a schedule item in a modal form without touching the original. NewItem or
// SetItem fills the dialog's own item and hands it to the edit frame, Execute runs the form, and
// the caller reads the item back after OK. The mode has to be set before NewItem, which picks the
// date by it. One shared instance is made on demand and registered with the application.
TScheduleEditDialog* ScheduleEditDialog = nullptr;

TScheduleEditDialog::TScheduleEditDialog() : FScheduleItem(New<TScheduleItem>()) {
  SetCaption("タイトル");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  SetBounds(0, 0, 233, 584);
  FEditFrame = New<TScheduleEditFrame>(this);
  FEditFrame->SetParent(this);
  FEditFrame->SetAlign(alNone);
  FEditFrame->PanelTop->SetVisible(false);
  FEditFrame->CloseButton->SetVisible(false);
  FEditFrame->PageControl->SetTabWidth(40);
  FEditFrame->SetBounds(4, 4, 225, 540);
  FEditFrame->SetVisible(true);
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->SetBounds(72, 552, 75, 25);
  OKBtn->ModalResult = mrOk;
  OKBtn->Default = true;
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->SetBounds(152, 552, 75, 25);
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->Cancel = true;
  FEditFrame->SetScheduleItem(FScheduleItem.get());
}

TScheduleEditDialog::~TScheduleEditDialog() {
  // The frame lets go of the item, writing a pending memo, while FScheduleItem still exists.
  FEditFrame->SetScheduleItem(nullptr);
  if (ScheduleEditDialog != this) return;
  ScheduleEditDialog = nullptr;
  RemoveApplicationObject(this);
}

void TScheduleEditDialog::NewItem() {
  FScheduleItem->Clear();
  const uint8_t mode = GetMode();
  FScheduleItem->Date()->SetMainDate(mode == 0 || mode == 3 ? TodayDate : UnspecifiedDate);
  FScheduleItem->SetCaption("新しい予定");
  // The frame ignores an item it already shows, so it is detached first to make it read the
  // changed values.
  FEditFrame->SetScheduleItem(nullptr);
  FEditFrame->SetScheduleItem(FScheduleItem.get());
}

void TScheduleEditDialog::SetItem(TScheduleItem* Source) {
  FEditFrame->SetScheduleItem(nullptr);
  // Without a source the frame stays empty and disabled.
  if (!Source) return;
  FScheduleItem->Assign(Source);
  FEditFrame->SetScheduleItem(FScheduleItem.get());
}

bool TScheduleEditDialog::Execute() {
  FEditFrame->PageControl->SetActivePageIndex(0);
  return ShowModal() == mrOk;
}

void TScheduleEditDialog::DoShow() {
  TForm::DoShow();
  FEditFrame->EditCaption->SetFocus();
}

TScheduleEditDialog* GetScheduleEditDialog() {
  if (!ScheduleEditDialog) {
    ScheduleEditDialog = New<TScheduleEditDialog>();
    AddApplicationObject(ScheduleEditDialog);
  }
  return ScheduleEditDialog;
}
