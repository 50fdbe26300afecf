// The diary plug-in's settings dialog: target book and rank on the first page, the editor's font
// and the input method on the second.
#pragma once

#include <string>

#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Forms.h"

class TButton;
class TCheckBox;
class TLabel;
class TPageControl;
class TRadioGroup;
class TComboBox;
class TTabSheet;
class TUpdownNumberEdit;
struct RDiarySettings;

class TVelmoraAddDiaryDialog : public TForm {
public:
  TVelmoraAddDiaryDialog();
  // Fills the book list with the names (without ".vld") of the data folder's books.
  void SetDataPath(const std::string& Value);
  const std::string& GetDataPath() const { return FDataPath; }
  // Shows Settings; the book and font entries of those names are selected (none when missing).
  void SetSettings(const RDiarySettings& Settings);
  // The settings as the dialog shows them. A book or font name typed in the box is taken as typed;
  // an emptied box keeps the value in Settings.
  void GetSettings(RDiarySettings& Settings) const;

  TPageControl* PageControl;
  TTabSheet* TabSheetBasic;
  TTabSheet* TabSheetEdit;
  TLabel* LabelSaveFileName;
  TComboBox* ComboBoxSaveFileName;
  TRadioGroup* RadioGroupRank;
  TLabel* LabelFontName;
  TComboBox* ComboBoxFontName;
  TLabel* LabelFontSize;
  TUpdownNumberEdit* UpdownNumberEditFontSize;
  TCheckBox* CheckBoxImeOpen;
  TButton* OKBtn;
  TButton* CancelBtn;

private:
  std::string FDataPath;
};
