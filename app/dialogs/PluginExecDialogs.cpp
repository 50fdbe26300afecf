/*
 * Lets the user choose a run cycle and the time details that go with it, and hands them back as
 * plain numbers. Every value is held as the position in a combo box: the setters turn a value into
 * a position and the getters turn it back, so the order of the list entries is part of the
 * meaning. Callers fill in the values, call Execute and read the getters after true. The cycle
 * decides which lists are visible, both before the dialog opens and whenever the user changes it.
 * One shared instance is made on demand and keeps its choices between showings.
 */
#include "app/dialogs/PluginExecDialogs.h"

#include "platform/system/AppEvents.h"
#include "platform/controls/ComboBoxes.h"
#include "foundation/drawing/Fonts.h"
#include "platform/system/SysUtils.h"

namespace {

constexpr int32_t DialogWidth = 360;
constexpr int32_t DialogHeight = 200;

TPluginExecDialog* ExecDialog = nullptr;

// Both ends are included. Numbers(0, 59, true) gives "00" to "59", where the position equals the
// value; Numbers(1, 12, false) gives "1" to "12", where the position is the value less one.
std::vector<std::string> Numbers(int32_t First, int32_t Last, bool TwoDigits) {
  std::vector<std::string> items;
  for (int32_t i = First; i <= Last; ++i) items.push_back(TwoDigits && i < 10 ? "0" + IntToStr(i) : IntToStr(i));
  return items;
}

TLabel* MakeLabel(TWinControl* Parent, const std::string& Caption, int32_t Left, int32_t Top) {
  auto* label = New<TLabel>(Parent);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetBounds(Left, Top, 24, 16);
  return label;
}

TComboBox* MakeCombo(TWinControl* Parent, const std::vector<std::string>& Items, int32_t Left, int32_t Top,
                     int32_t Width) {
  auto* combo = New<TComboBox>(Parent);
  combo->SetParent(Parent);
  combo->SetItems(Items);
  // The first entry is chosen from the start, so a list that is never set still yields a value.
  combo->SetItemIndex(0);
  combo->SetBounds(Left, Top, Width, 22);
  return combo;
}

// No choice (-1) reads as the first entry, which keeps the getters within their ranges.
int32_t Index(const TComboBox* Combo) { return std::max(0, Combo->GetItemIndex()); }

// A position outside the list is ignored and the earlier choice stays.
void Select(TComboBox* Combo, int32_t Position) {
  if (Position >= 0 && Position < Combo->ItemCount()) Combo->SetItemIndex(Position);
}

}  // namespace

TPluginExecDialog::TPluginExecDialog() {
  SetCaption("プラグイン自動実行の設定");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, DialogWidth, DialogHeight);
  if (AppFont) Font.Assign(*AppFont);

  FLabelCaption = MakeLabel(this, "【プラグイン名】", 12, 12);
  FLabelCaption->SetWidth(120);
  FLabelTitle = MakeLabel(this, "", 12, 32);
  FLabelTitle->SetWidth(DialogWidth - 24);
  FLabelTitle->Font.SetHeight(-16);

  // The position is the cycle number: 0 never, 1 minute, 2 hour, 3 day, 4 week, 5 month, 6 year, 7
  // at start, 8 at exit. ComboBoxCycleChange compares these numbers, so entries cannot be
  // reordered on their own.
  FComboBoxCycle = MakeCombo(this, {"自動実行は行わない", "毎分", "毎時", "毎日", "毎週", "毎月", "毎年", "起動時", "終了時"},
                             12, 64, 150);
  FComboBoxCycle->OnChange = [this](TObject*) { ComboBoxCycleChange(); };
  // Sunday is weekday 0 and Saturday 6.
  FComboBoxWeek = MakeCombo(this, {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"}, 172, 64, 90);
  FComboBoxMonth = MakeCombo(this, Numbers(1, 12, false), 12, 100, 48);
  FLabelMonth = MakeLabel(this, "月", 62, 104);
  FComboBoxDay = MakeCombo(this, Numbers(1, 31, false), 88, 100, 48);
  FLabelDay = MakeLabel(this, "日", 138, 104);
  FComboBoxHour = MakeCombo(this, Numbers(0, 23, true), 164, 100, 48);
  FLabelHour = MakeLabel(this, "時", 214, 104);
  FComboBoxMin = MakeCombo(this, Numbers(0, 59, true), 240, 100, 48);
  FLabelMin = MakeLabel(this, "分", 290, 104);

  FOKBtn = New<TButton>(this);
  FOKBtn->SetParent(this);
  FOKBtn->SetCaption("OK");
  FOKBtn->Default = true;
  FOKBtn->ModalResult = mrOk;
  FOKBtn->SetBounds(DialogWidth - 12 - 160, DialogHeight - 12 - 25, 75, 25);
  FCancelBtn = New<TButton>(this);
  FCancelBtn->SetParent(this);
  FCancelBtn->SetCaption("キャンセル");
  FCancelBtn->Cancel = true;
  FCancelBtn->ModalResult = mrCancel;
  FCancelBtn->SetBounds(DialogWidth - 12 - 75, DialogHeight - 12 - 25, 75, 25);
}

TPluginExecDialog::~TPluginExecDialog() {
  if (ExecDialog == this) ExecDialog = nullptr;
}

void TPluginExecDialog::SetTitle(const std::string& Text) { FLabelTitle->SetCaption(Text); }
std::string TPluginExecDialog::GetTitle() const { return FLabelTitle->GetCaption(); }

// A kind of 0x83 selects 0x83 & 0x7F = 3, daily. GetCycle returns 3 without the top bit, so a
// caller that needs the bit must keep it.
void TPluginExecDialog::SetCycle(uint8_t Kind) { Select(FComboBoxCycle, Kind & 0x7F); }
uint8_t TPluginExecDialog::GetCycle() const { return static_cast<uint8_t>(Index(FComboBoxCycle)); }

// March 5 selects positions 2 and 4. A month or day of 0 gives -1, which leaves that list as it
// was.
void TPluginExecDialog::SetDate(const RDate& Date) {
  Select(FComboBoxMonth, Date.Month - 1);
  Select(FComboBoxDay, Date.Day - 1);
}

RDate TPluginExecDialog::GetDate() const { return RDate{0, Index(FComboBoxMonth) + 1, Index(FComboBoxDay) + 1}; }

void TPluginExecDialog::SetWeekday(int32_t Weekday) { Select(FComboBoxWeek, Weekday); }
int32_t TPluginExecDialog::GetWeekday() const { return Index(FComboBoxWeek); }

// Both lists start at 0, so hour and minute are positions as they are.
void TPluginExecDialog::SetTime(const RTime& Time) {
  Select(FComboBoxHour, Time.Hour);
  Select(FComboBoxMin, Time.Min);
}

RTime TPluginExecDialog::GetTime() const { return MakeTime(Index(FComboBoxHour), Index(FComboBoxMin)); }

void TPluginExecDialog::Reset() {
  FComboBoxCycle->SetItemIndex(0);
  FComboBoxHour->SetItemIndex(0);
  FComboBoxMin->SetItemIndex(0);
}

bool TPluginExecDialog::Execute() {
  // Fits the visible lists to a cycle set from code before the dialog appears.
  ComboBoxCycleChange();
  return ShowModal() == mrOk;
}

// Each longer cycle needs more detail: hourly shows the minute, daily adds the hour, weekly the
// weekday, monthly the day instead, yearly the month as well. Cycles 0, 1, 7 and 8 show none of
// them. A hidden list keeps its choice, and its getter still returns it, so callers must go by the
// cycle.
void TPluginExecDialog::ComboBoxCycleChange() {
  const int32_t cycle = GetCycle();
  FComboBoxWeek->SetVisible(cycle == 4);
  const bool month = cycle == 6;
  FComboBoxMonth->SetVisible(month);
  FLabelMonth->SetVisible(month);
  const bool day = cycle == 5 || cycle == 6;
  FComboBoxDay->SetVisible(day);
  FLabelDay->SetVisible(day);
  const bool hour = cycle >= 3 && cycle <= 6;
  FComboBoxHour->SetVisible(hour);
  FLabelHour->SetVisible(hour);
  const bool minute = cycle >= 2 && cycle <= 6;
  FComboBoxMin->SetVisible(minute);
  FLabelMin->SetVisible(minute);
}

TPluginExecDialog* GetPluginExecDialog() {
  if (!ExecDialog) {
    ExecDialog = New<TPluginExecDialog>();
    AddApplicationObject(ExecDialog);
  }
  return ExecDialog;
}
