// Editors of date patterns: a frame for one pattern (number boxes and lists of special codes), a
// frame for a date set (start and end pattern under two tabs, and the kind of end date) and the
// dialog "日付の編集" that edits a set of its own and shows its text as it changes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "app/editors/DataFrames.h"
#include "foundation/model/DateSetLists.h"
#include "platform/controls/Forms.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"

// Which special codes the lists offer: the dates of an item, condition dates, advance notices.
enum : uint8_t { dmItemDates = 0, dmConditionDates = 1, dmNoticeDates = 2 };

// The codes of the entries after "（なし）" of the year, month and day lists, by end flag and mode;
// a slot beyond a shorter list holds 0 (choosing it changes nothing).
using TYearCodes = std::array<std::array<std::array<int32_t, 5>, 3>, 2>;
using TDayCodes = std::array<std::array<std::array<int32_t, 6>, 3>, 2>;
extern const TYearCodes YearCodes;
extern const TYearCodes MonthCodes;
extern const TDayCodes DayCodes;
// The eras offered after "西暦", and the year before the first year of each.
extern const std::array<int32_t, 5> EraOffsets;

class TDatePartsFrame : public TDataFrame {
public:
  explicit TDatePartsFrame(TControl* AOwner);

  TDateParts* GetDateParts() const { return static_cast<TDateParts*>(FData); }
  void SetDateParts(TDateParts* Value) { SetData(Value); }
  // Takes effect at the next display.
  uint8_t EditMode = dmItemDates;

  TComboBox* ComboBoxYearType;
  TUpdownNumberEdit* UpdownNumberEditYear;
  TComboBox* ComboBoxYear;
  TUpdownNumberEdit* UpdownNumberEditYearIcmt;
  TUpdownNumberEdit* UpdownNumberEditYearStep;
  TLabel* LabelSpecialYear;
  TLabel* LabelRelativeYear;
  TUpdownNumberEdit* UpdownNumberEditMonth;
  TComboBox* ComboBoxMonth;
  TUpdownNumberEdit* UpdownNumberEditMonthIcmt;
  TUpdownNumberEdit* UpdownNumberEditMonthStep;
  TLabel* LabelSpecialMonth;
  TLabel* LabelRelativeMonth;
  TFrame* PanelDay;
  TUpdownNumberEdit* UpdownNumberEditDay;
  TComboBox* ComboBoxDay;
  TLabel* LabelSpecialDay;
  TLabel* LabelRelativeDay;
  TFrame* PanelWeek;
  TComboBox* ComboBoxWeekNo;
  TComboBox* ComboBoxWeek;
  TUpdownNumberEdit* UpdownNumberEditDayIcmt;
  TUpdownNumberEdit* UpdownNumberEditDayStep;
  TCheckBox* CheckBoxWeekDay;

  void CheckBoxWeekDayClick(TObject* Sender);

protected:
  void ShowEmpty() override;
  void ShowData() override;
  void ApplyChange(int32_t ValueNo) override;

private:
  TUpdownNumberEdit* AddBox(TWinControl* Parent, int32_t Left, int32_t Top, int32_t ValueNo);
  TComboBox* AddCombo(TWinControl* Parent, int32_t Left, int32_t Top, int32_t Width, int32_t ValueNo);
  void FillLists(bool IsEnd);
  void SetBoxLimits(bool Limited);
  void ShowYear(const TDateParts* P);
  // The year the year box means: its value, plus the chosen era's offset.
  int32_t BoxYear() const;
  static int32_t BoxValue(const TUpdownNumberEdit* Box) { return static_cast<int32_t>(Box->GetValue()); }
};

class TDateSetFrame : public TDataFrame {
public:
  explicit TDateSetFrame(TControl* AOwner);

  TDateSet* GetDateSet() const { return static_cast<TDateSet*>(FData); }
  void SetDateSet(TDateSet* Value) { SetData(Value); }
  void SetEditMode(uint8_t Mode) { DatePartsFrame->EditMode = Mode; }
  void UpdateTabs();

  TTabControl* TabControl;
  TDatePartsFrame* DatePartsFrame;
  TComboBox* ComboBoxEndDateKind;

  void TabControlChange(TObject* Sender);
  void ComboBoxEndDateKindChange(TObject* Sender);
  void DatePartsFrameChange(TObject* Sender, int32_t ValueNo);

protected:
  void ShowEmpty() override;
  void ShowData() override;
  void ApplyChange(int32_t ValueNo) override;
};

class TDateSetDialog : public TForm {
public:
  TDateSetDialog();
  ~TDateSetDialog() override;

  TDateSetFrame* DateSetFrame;
  TLabel* LabelText;
  TButton* OKBtn;
  TButton* CancelBtn;

  TDateSet* GetDateSet() const { return FDateSet.get(); }
  void SetEditMode(uint8_t Mode) { DateSetFrame->SetEditMode(Mode); }
  // A copy of Source, or today's date without one.
  void SetDateSet(const TDateSet* Source);
  // Every week on the weekday of Date.
  void SetWeeklyPreset(const RDate& Date);
  // Seven days before the start of the item.
  void SetNoticePreset();
  bool Execute() { return ShowModal() == mrOk; }

  void DateSetFrameChange(TObject* Sender, int32_t ValueNo);

private:
  void ShowSet();

  TOwned<TDateSet> FDateSet;
};

// The dialog of the program: made on first use by GetDateSetDialog, kept until the program ends.
extern TDateSetDialog* DateSetDialog;
TDateSetDialog* GetDateSetDialog();
