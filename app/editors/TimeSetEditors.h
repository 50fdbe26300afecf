// Editors of time patterns: a frame for one time (24-hour, morning, afternoon or relative form,
// hour and minute) that edits a copy of its own, and the dialog "時刻の編集" for a whole time set
// with its end time, alarm and open-files flags, showing the set's text as it changes.
#pragma once

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"
#include "foundation/model/TimeSetLists.h"

class TTimePartsFrame : public TFrame {
public:
  explicit TTimePartsFrame(TControl* AOwner);

  // 0:00, both flags off.
  void Clear();
  // A copy of Source; null is ignored.
  void SetTimeParts(const TTimeParts* Source);
  // The current time of day, not relative; fires OnChange.
  void SetNow();
  bool GetUseRelative() const { return FUseRelative; }
  void SetUseRelative(bool Value);
  const TTimeParts* TimeParts() const { return FTimeParts.get(); }

  TComboBox* ComboBoxAmPm;
  TUpdownNumberEdit* UpdownNumberEditHour;
  TLabel* LabelCologne;
  TUpdownNumberEdit* UpdownNumberEditMinute;
  TNotifyEvent OnChange;

  void ComboBoxAmPmChange(TObject* Sender);
  void UpdownNumberEditHourChange(TObject* Sender);
  void UpdownNumberEditMinuteChange(TObject* Sender);
  void UpdownNumberEditMinuteUDChanged(TObject* Sender);

private:
  void UpdateControls();
  void SetBoxLimits(bool Limited);
  // Writes the hour box into the time as the chosen form reads it.
  void ApplyHour();
  void DoChange();

  TOwned<TTimeParts> FTimeParts;
  bool FUpdating = false;
  bool FUseRelative = false;
};

class TTimeSetDialog : public TForm {
public:
  TTimeSetDialog();
  ~TTimeSetDialog() override;

  TPageControl* PageControl;
  TTabSheet* TabSheetStartTime;  // "開始時刻"
  TTabSheet* TabSheetEndTime;    // "終了時刻"
  TTimePartsFrame* StartTimePartsFrame;
  TTimePartsFrame* EndTimePartsFrame;
  TSpeedButton* SpeedButtonStartNowTime;
  TSpeedButton* SpeedButtonEndNowTime;
  TCheckBox* CheckBoxEndTime;
  TCheckBox* CheckBoxAlarm;
  TCheckBox* CheckBoxAttach;
  TLabel* LabelText;
  TButton* OKBtn;
  TButton* CancelBtn;

  TTimeSet* GetTimeSet() const { return FTimeSet.get(); }
  // Shows the text, then the dialog modally; true after OK.
  bool Execute();
  void NewTimeSet();
  // A copy of Source; null is ignored.
  void SetTimeSet(const TTimeSet* Source);
  bool GetStartOnly() const { return FStartOnly; }
  void SetStartOnly(bool Value);
  void SetUseRelative(bool Value) { StartTimePartsFrame->SetUseRelative(Value); }

  void CheckBoxEndTimeClick(TObject* Sender);
  void StartTimePartsFrameChange(TObject* Sender);
  void EndTimePartsFrameChange(TObject* Sender);
  void CheckBoxAlarmClick(TObject* Sender);
  void CheckBoxAttachClick(TObject* Sender);

private:
  void ShowText();

  TOwned<TTimeSet> FTimeSet;
  bool FStartOnly = false;
};

// The dialog of the program: made on first use by GetTimeSetDialog, kept until the program ends.
extern TTimeSetDialog* TimeSetDialog;
TTimeSetDialog* GetTimeSetDialog();
