#include "plugins/birthday/VelmoraAddBirthdayDialogs.h"

#include "platform/controls/ComboBoxes.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/Choices.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "plugins/common/VelmoraPlugins.h"

TVelmoraAddBirthdayDialog::TVelmoraAddBirthdayDialog() {
  SetCaption("誕生日プラグインダイアログの設定");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  SetClientWidth(280);
  SetClientHeight(240);
  LabelSaveFileName = new TLabel(this);
  LabelSaveFileName->SetCaption("保存する予定帳(&F):");
  LabelSaveFileName->SetBounds(12, 12, 256, 18);
  ComboBoxSaveFileName = New<TComboBox>(this, csSimple);
  ComboBoxSaveFileName->SetParent(this);
  ComboBoxSaveFileName->SetBounds(12, 32, 256, 160);
  OKBtn = new TButton(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(112, 204, 75, 25);
  CancelBtn = new TButton(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(193, 204, 75, 25);
}

void TVelmoraAddBirthdayDialog::SetDataPath(const std::string& Value) {
  FDataPath = Value;
  ComboBoxSaveFileName->SetItems(BookNames(Value));
}

std::string TVelmoraAddBirthdayDialog::GetSaveFileName() const { return ComboBoxSaveFileName->GetText(); }

void TVelmoraAddBirthdayDialog::SetSaveFileName(const std::string& Value) {
  std::string name;
  ExtractFileBaseName(Value, name);
  ComboBoxSaveFileName->SetText(name);
}
