// The birthday plug-in's form: a person's name, birth and death dates become a yearly birthday
// (or death-day) item, optionally a 49th-day memorial and a yearly birth anniversary after the
// death, handed to the main program through Add.vld. Started with "/c" it shows only its settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "foundation/model/ScheduleLists.h"

class TButton;
class TCheckBox;
class TEdit;
class TEditDate;
class TEnabledGroupBox;
class TLabel;
class TMemIniFile;
class TMemoLabel;
class TSpeedButton;

// The icon file of the items the plug-in writes (the default data's Icon/ holds it).
extern const char BirthdayIcon[];

class TVelmoraAddBirthdayMain : public TForm {
public:
  explicit TVelmoraAddBirthdayMain(const std::vector<std::string>& Args);
  ~TVelmoraAddBirthdayMain() override;

  // The start was for the settings only: they are done and the form is not to be shown.
  bool SettingsOnly() const { return FSettingsOnly; }
  // The items being built, the main item first; null in the settings mode.
  TScheduleList* ScheduleList() const { return FScheduleList.get(); }
  const std::string& DataPath() const { return FDataPath; }
  const std::string& SaveFileName() const { return FSaveFileName; }

  void RebuildItems();
  void OKBtnClick();
  void CancelBtnClick();
  void ActionFormatExecute();
  void ActionFormatUpdate();

  TLabel* LabelName;
  TEdit* LabeledEditName;
  TCheckBox* CheckBoxBirthDate;
  TEnabledGroupBox* EnabledGroupBoxBirthDate;
  TEditDate* EditDateStart;
  TCheckBox* CheckBoxOptionDetails;
  TCheckBox* CheckBoxUnknownBirthYear;
  TCheckBox* CheckBoxDeathDate;
  TEnabledGroupBox* EnabledGroupBoxDeathDate;
  TEditDate* EditDateEnd;
  TCheckBox* CheckBoxDeath49Days;
  TCheckBox* CheckBoxSeitan;
  TCheckBox* CheckBoxDeath1Year;
  TCheckBox* CheckBoxUnknownDeathYear;
  TCheckBox* CheckBoxKyounen;
  TMemoLabel* MemoLabel;
  TSpeedButton* SpeedButtonFormat;
  TButton* OKBtn;
  TButton* CancelBtn;

private:
  void CreateControls();
  void RunSettings(TMemIniFile& Ini);
  void LoadAddFile();
  void DateBoxClick();
  void UpdateEnabled();

  bool FSettingsOnly = false;
  bool FLoading = true;
  std::string FDataPath;
  std::string FSaveFileName;
  TOwned<TScheduleList> FScheduleList;
};
