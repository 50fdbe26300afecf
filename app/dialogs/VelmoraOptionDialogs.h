// The option dialog: the notices (hourly chime, alarm sound, sunrise and sunset and their place)
// and a few ways of the main window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TVelmoraOptionDialog : public TForm {
public:
  TVelmoraOptionDialog();
  ~TVelmoraOptionDialog() override;

  // True after OK.
  bool Execute();
  // Lists the folder's "*.wav" files in both sound boxes, read anew at every call.
  void SetSoundFolder(const std::string& Folder);

  bool GetChimeEnabled() const { return FCheckBoxChimeEnabled->GetChecked(); }
  void SetChimeEnabled(bool Value) { FCheckBoxChimeEnabled->SetChecked(Value); }
  // The sound boxes give their text and are set by choosing the entry of that name; a name the
  // list does not hold is shown as the box's text.
  std::string GetChimeFileName() const { return FComboBoxChime->GetText(); }
  void SetChimeFileName(const std::string& Value) { SelectSound(FComboBoxChime, Value); }
  std::string GetAlarmFileName() const { return FComboBoxAlarm->GetText(); }
  void SetAlarmFileName(const std::string& Value) { SelectSound(FComboBoxAlarm, Value); }
  bool GetSunriseEnabled() const { return FCheckBoxSunriseEnabled->GetChecked(); }
  void SetSunriseEnabled(bool Value) { FCheckBoxSunriseEnabled->SetChecked(Value); }
  bool GetSunsetEnabled() const { return FCheckBoxSunsetEnabled->GetChecked(); }
  void SetSunsetEnabled(bool Value) { FCheckBoxSunsetEnabled->SetChecked(Value); }
  int32_t GetSunriseAreaNo() const { return FComboBoxSunriseAreaNo->GetItemIndex(); }
  void SetSunriseAreaNo(int32_t Value) { FComboBoxSunriseAreaNo->SetItemIndex(Value); }
  bool GetClickSelectScheduleAndEdit() const { return FCheckBoxClickSelectScheduleAndEdit->GetChecked(); }
  void SetClickSelectScheduleAndEdit(bool Value) { FCheckBoxClickSelectScheduleAndEdit->SetChecked(Value); }
  bool GetImeOpen() const { return FCheckBoxIME->GetChecked(); }
  void SetImeOpen(bool Value) { FCheckBoxIME->SetChecked(Value); }
  bool GetStatusBarVisible() const { return FCheckBoxStatusBarVisible->GetChecked(); }
  void SetStatusBarVisible(bool Value) { FCheckBoxStatusBarVisible->SetChecked(Value); }
  bool GetLeftClickCursorShow() const { return FCheckBoxLeftClickCursorShow->GetChecked(); }
  void SetLeftClickCursorShow(bool Value) { FCheckBoxLeftClickCursorShow->SetChecked(Value); }

  TPageControl* GetPageControl() const { return FPageControl; }
  TComboBox* GetComboBoxChime() const { return FComboBoxChime; }
  TComboBox* GetComboBoxAlarm() const { return FComboBoxAlarm; }
  TComboBox* GetComboBoxSunriseAreaNo() const { return FComboBoxSunriseAreaNo; }

private:
  static void SelectSound(TComboBox* Combo, const std::string& Name);

  TPageControl* FPageControl;
  TCheckBox* FCheckBoxChimeEnabled;
  TComboBox* FComboBoxChime;
  TComboBox* FComboBoxAlarm;
  TCheckBox* FCheckBoxSunriseEnabled;
  TCheckBox* FCheckBoxSunsetEnabled;
  TComboBox* FComboBoxSunriseAreaNo;
  TCheckBox* FCheckBoxClickSelectScheduleAndEdit;
  TCheckBox* FCheckBoxIME;
  TCheckBox* FCheckBoxStatusBarVisible;
  TCheckBox* FCheckBoxLeftClickCursorShow;
  TButton* FOKBtn;
  TButton* FCancelBtn;
};

// The dialog, made on first use with the application as owner.
TVelmoraOptionDialog* GetVelmoraOptionDialog();
