/*
 * Builds the settings form from shared helpers and keeps the book name in the combo box alone, so
 * SetDataPath has to fill the list before SetSaveFileName looks for an entry in it.
 */
#include "plugins/birthday/VelmoraAddBirthdayDialogs.h"

#include "platform/controls/ComboBoxes.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/Choices.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "plugins/common/PluginPrograms.h"
#include "plugins/common/VelmoraPlugins.h"

TVelmoraAddBirthdayDialog::TVelmoraAddBirthdayDialog() {
  OpenSettingsDialog(*this, "誕生日プラグインダイアログの設定", 280, 240);
  AddBookChoice(*this, this, {12, 12}, 256, 160, LabelSaveFileName, ComboBoxSaveFileName);
  AddOkCancelButtons(*this, 268, 204, OKBtn, CancelBtn);
}

void TVelmoraAddBirthdayDialog::SetDataPath(const std::string& Value) {
  FDataPath = Value;
  ComboBoxSaveFileName->SetItems(BookNames(Value));
}

std::string TVelmoraAddBirthdayDialog::GetSaveFileName() const { return ComboBoxSaveFileName->GetText(); }

void TVelmoraAddBirthdayDialog::SetSaveFileName(const std::string& Value) {
  std::string name;
  // The list holds bare names, so 誕生日.vld must lose its extension before it can match an entry.
  ExtractFileBaseName(Value, name);
  ComboBoxSaveFileName->SetText(name);
}
