// The automatic-run dialog: when one plug-in runs by itself (never, every minute, hour, day,
// week, month or year at a set time, at start or at exit).
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "foundation/calendar/Dates.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "foundation/calendar/Times.h"

class TPluginExecDialog : public TForm {
public:
  TPluginExecDialog();
  ~TPluginExecDialog() override;

  void SetTitle(const std::string& Text);
  std::string GetTitle() const;
  // The cycle is the kind with its top bit cleared.
  void SetCycle(uint8_t Kind);
  uint8_t GetCycle() const;
  // Year 0, the chosen month and day.
  void SetDate(const RDate& Date);
  RDate GetDate() const;
  void SetWeekday(int32_t Weekday);
  int32_t GetWeekday() const;
  void SetTime(const RTime& Time);
  RTime GetTime() const;
  // Cycle 0 and 00:00; the week, month and day keep their choices.
  void Reset();
  // Shows the lists that fit the cycle, then the dialog; true after OK.
  bool Execute();
  // Shows each list (with its label) exactly for the cycles that use it.
  void ComboBoxCycleChange();

  TComboBox* GetComboBoxCycle() const { return FComboBoxCycle; }
  TComboBox* GetComboBoxWeek() const { return FComboBoxWeek; }
  TComboBox* GetComboBoxMonth() const { return FComboBoxMonth; }
  TComboBox* GetComboBoxDay() const { return FComboBoxDay; }
  TComboBox* GetComboBoxHour() const { return FComboBoxHour; }
  TComboBox* GetComboBoxMin() const { return FComboBoxMin; }
  TButton* GetOKBtn() const { return FOKBtn; }

private:
  TLabel* FLabelCaption;
  TLabel* FLabelTitle;
  TComboBox* FComboBoxCycle;
  TComboBox* FComboBoxWeek;
  TComboBox* FComboBoxMonth;
  TLabel* FLabelMonth;
  TComboBox* FComboBoxDay;
  TLabel* FLabelDay;
  TComboBox* FComboBoxHour;
  TLabel* FLabelHour;
  TComboBox* FComboBoxMin;
  TLabel* FLabelMin;
  TButton* FOKBtn;
  TButton* FCancelBtn;
};

// The dialog, made on first use with the application as owner.
TPluginExecDialog* GetPluginExecDialog();
