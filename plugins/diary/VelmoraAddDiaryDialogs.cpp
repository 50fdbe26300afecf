/*
 * Shows the diary settings on two pages and reads them back. The caller first gives the data
 * folder, which fills the book list, then the settings to show, and after OK collects them with
 * GetSettings. The dialog stores nothing itself: it changes only the structure passed to it, and
 * writing the file is left to the caller.
 */
#include "plugins/diary/VelmoraAddDiaryDialogs.h"

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/painting/Graphics.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/Choices.h"
#include "platform/controls/StdCtrls.h"
#include "plugins/common/PluginPrograms.h"
#include "plugins/common/VelmoraPlugins.h"
#include "plugins/diary/VelmoraAddDiaryMains.h"

TVelmoraAddDiaryDialog::TVelmoraAddDiaryDialog() {
  OpenSettingsDialog(*this, "日記プラグインダイアログの設定", 300, 320);
  PageControl = new TPageControl(this);
  // The pages end at 292, which is also the right edge given to the buttons below.
  PageControl->SetBounds(8, 8, 284, 268);
  TabSheetBasic = new TTabSheet(PageControl);
  TabSheetBasic->SetCaption("基本");
  TabSheetEdit = new TTabSheet(PageControl);
  TabSheetEdit->SetCaption("編集");

  AddBookChoice(*this, TabSheetBasic, {8, 8}, 260, 96, LabelSaveFileName, ComboBoxSaveFileName);
  RadioGroupRank = new TRadioGroup(TabSheetBasic);
  RadioGroupRank->SetCaption("重要度");
  // The position in this list is the stored rank, 0 for the first entry to 3 for the last, so
  // reordering the entries would change the meaning of saved settings.
  RadioGroupRank->SetItems({"Ａランク（重要）", "Ｂランク（通常）", "Ｃランク（日常）", "Ｄランク（記録）"});
  RadioGroupRank->SetBounds(8, 130, 260, 100);

  LabelFontName = new TLabel(TabSheetEdit);
  LabelFontName->SetCaption("フォント名（&N):");
  LabelFontName->SetBounds(8, 8, 260, 18);
  ComboBoxFontName = New<TComboBox>(this, csSimple);
  ComboBoxFontName->SetParent(TabSheetEdit);
  ComboBoxFontName->SetBounds(8, 28, 260, 120);
  // Only the face names are offered; the box shows them in the order ScreenFontFaces delivers
  // them.
  std::vector<std::string> fonts;
  for (const TFontFace& face : ScreenFontFaces()) fonts.push_back(face.Name);
  ComboBoxFontName->SetItems(fonts);
  LabelFontSize = new TLabel(TabSheetEdit);
  LabelFontSize->SetCaption("フォントサイズ(&S):");
  LabelFontSize->SetBounds(8, 156, 120, 18);
  UpdownNumberEditFontSize = New<TUpdownNumberEdit>(this, TabSheetEdit);
  UpdownNumberEditFontSize->SetBounds(132, 154, 80, 22);
  CheckBoxImeOpen = new TCheckBox(TabSheetEdit);
  CheckBoxImeOpen->SetCaption("IME自動起動(&J)");
  CheckBoxImeOpen->SetBounds(8, 186, 200, 20);

  AddOkCancelButtons(*this, 292, 286, OKBtn, CancelBtn);
  PageControl->SetActivePageIndex(0);
}

void TVelmoraAddDiaryDialog::SetDataPath(const std::string& Value) {
  FDataPath = Value;
  ComboBoxSaveFileName->SetItems(BookNames(Value));
}

void TVelmoraAddDiaryDialog::SetSettings(const RDiarySettings& Settings) {
  std::string book;
  // The list holds titles without extension, so a name is reduced to its base name before it is
  // shown.
  ExtractFileBaseName(Settings.SaveFileName, book);
  ComboBoxSaveFileName->SetText(book);
  RadioGroupRank->SetItemIndex(Settings.Rank);
  ComboBoxFontName->SetText(Settings.FontName);
  UpdownNumberEditFontSize->SetValue(Settings.FontSize);
  CheckBoxImeOpen->SetChecked(Settings.ImeOpen);
}

void TVelmoraAddDiaryDialog::GetSettings(RDiarySettings& Settings) const {
  // Settings should arrive holding the current values, since an empty box or a rank group without
  // a selection (-1) leaves its field untouched. Font size and input method are overwritten in any
  // case.
  if (!ComboBoxSaveFileName->GetText().empty()) Settings.SaveFileName = ComboBoxSaveFileName->GetText();
  if (RadioGroupRank->GetItemIndex() >= 0) Settings.Rank = RadioGroupRank->GetItemIndex();
  if (!ComboBoxFontName->GetText().empty()) Settings.FontName = ComboBoxFontName->GetText();
  Settings.FontSize = UpdownNumberEditFontSize->AsInteger();
  Settings.ImeOpen = CheckBoxImeOpen->GetChecked();
}
