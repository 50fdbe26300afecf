// Time pattern frame and the time set dialog.
#include "app/editors/TimeSetEditors.h"

#include "platform/controls/ComboBoxes.h"
#include "foundation/drawing/Fonts.h"
#include "platform/painting/StockGlyphs.h"
#include "foundation/calendar/Times.h"

namespace {

// Edits a time through a list of forms with an hour and a minute box, and a whole time set through
// two such frames and three check boxes. Each frame owns its time: the box handlers write into it
// and fire OnChange, and the dialog answers by handing the frame's time to its set and showing the
// set's text again. Times loaded from outside take the opposite path through UpdateControls, where
// FUpdating keeps the handlers silent. The dialog's check boxes write straight into the set, and
// the end tab is shown only while an end time is wanted.
constexpr int32_t EntryHours24 = 0;
constexpr int32_t EntryPm = 2;
// The list holds this entry only after SetUseRelative(true).
constexpr int32_t EntryRelative = 3;

}  // namespace

TTimePartsFrame::TTimePartsFrame(TControl* AOwner) : TFrame(AOwner), FTimeParts(New<TTimeParts>()) {
  SetBounds(0, 0, 260, 30);
  ComboBoxAmPm = New<TComboBox>(this);
  ComboBoxAmPm->SetBounds(4, 4, 90, 22);
  ComboBoxAmPm->SetItemsText("２４時制,午前,午後");
  ComboBoxAmPm->OnChange = [this](TObject* Sender) { ComboBoxAmPmChange(Sender); };
  UpdownNumberEditHour = New<TUpdownNumberEdit>(this);
  UpdownNumberEditHour->SetBounds(100, 4, 64, 22);
  // A minus sign can only matter for relative times, for which SetBoxLimits takes the limits off;
  // for the other forms the minimum of 0 applies.
  UpdownNumberEditHour->SetValidMinus(true);
  UpdownNumberEditHour->SetMin(0);
  UpdownNumberEditHour->SetMax(48);
  UpdownNumberEditHour->OnChange = [this](TObject* Sender) { UpdownNumberEditHourChange(Sender); };
  LabelCologne = New<TLabel>(this);
  LabelCologne->SetCaption("：");
  LabelCologne->SetLeft(168);
  LabelCologne->SetTop(8);
  UpdownNumberEditMinute = New<TUpdownNumberEdit>(this);
  UpdownNumberEditMinute->SetBounds(184, 4, 64, 22);
  UpdownNumberEditMinute->SetValidMinus(true);
  // The range runs one step past 0 to 59 at both ends, so that a step of the arrows can leave it
  // and UpdownNumberEditMinuteUDChanged can wrap the number round.
  UpdownNumberEditMinute->SetMin(-1);
  UpdownNumberEditMinute->SetMax(60);
  UpdownNumberEditMinute->OnChange = [this](TObject* Sender) { UpdownNumberEditMinuteChange(Sender); };
  UpdownNumberEditMinute->OnUDChanged = [this](TObject* Sender) { UpdownNumberEditMinuteUDChanged(Sender); };
  UpdateControls();
}

void TTimePartsFrame::SetBoxLimits(bool Limited) {
  UpdownNumberEditHour->SetLimit(Limited);
  UpdownNumberEditMinute->SetLimit(Limited);
}

void TTimePartsFrame::UpdateControls() {
  // The old state is put back at the end rather than false, so a call made while FUpdating is
  // already set does not switch the handlers on early.
  const bool saved = FUpdating;
  FUpdating = true;
  const TTimeParts* t = FTimeParts.get();
  const int32_t hour = t->Time().Hour;
  // The limits are settled before the numbers go in, so that a relative time outside the clock
  // ranges is shown as it is.
  SetBoxLimits(!t->IsRelative());
  if (t->IsRelative()) {
    ComboBoxAmPm->SetItemIndex(EntryRelative);
    UpdownNumberEditHour->SetMax(48);
    UpdownNumberEditHour->SetValue(hour);
  } else if (t->IsAmPm()) {
    // Hour 15 shows as afternoon 3, hour 12 as afternoon 12 and hour 0 as morning 0.
    ComboBoxAmPm->SetItemIndex(hour > 11 ? EntryPm : 1);
    UpdownNumberEditHour->SetMax(12);
    UpdownNumberEditHour->SetValue(hour == 12 ? 12 : hour % 12);
  } else {
    ComboBoxAmPm->SetItemIndex(EntryHours24);
    UpdownNumberEditHour->SetMax(48);
    UpdownNumberEditHour->SetValue(hour);
  }
  UpdownNumberEditMinute->SetValue(t->Time().Min);
  FUpdating = saved;
}

void TTimePartsFrame::DoChange() {
  if (OnChange) OnChange(this);
}

void TTimePartsFrame::Clear() {
  // Neither this nor SetTimeParts fires OnChange: the owner is loading the frame and already knows
  // the time. SetNow does fire it.
  FTimeParts->Clear();
  UpdateControls();
}

void TTimePartsFrame::SetTimeParts(const TTimeParts* Source) {
  // The frame keeps its last time on null. The dialog relies on this when the end time is switched
  // off and its set has no end parts to pass.
  if (!Source) return;
  FTimeParts->Assign(Source);
  UpdateControls();
}

void TTimePartsFrame::SetNow() {
  const RTime now = GetNowTime();
  FTimeParts->SetTime(now);
  FTimeParts->SetIsRelative(false);
  UpdateControls();
  DoChange();
}

void TTimePartsFrame::SetUseRelative(bool Value) {
  if (FUseRelative == Value) return;
  FUseRelative = Value;
  const bool saved = FUpdating;
  FUpdating = true;
  ComboBoxAmPm->SetItemsText(Value ? "２４時制,午前,午後,相対指定" : "２４時制,午前,午後");
  // The entry is set without looking at FTimeParts, and FUpdating keeps the time itself unchanged,
  // so call this before loading a time.
  ComboBoxAmPm->SetItemIndex(EntryHours24);
  FUpdating = saved;
}

void TTimePartsFrame::ComboBoxAmPmChange(TObject*) {
  if (FUpdating) return;
  const int32_t entry = ComboBoxAmPm->GetItemIndex();
  const bool relative = entry == EntryRelative;
  FTimeParts->SetIsRelative(relative);
  // Changing the limits can make a box adjust its number; the flag keeps such an adjustment from
  // being taken for an edit.
  FUpdating = true;
  SetBoxLimits(!relative);
  if (relative) UpdownNumberEditHour->SetMax(48);
  FUpdating = false;
  if (!relative) {
    // Entries 1 and 2 are the two 12-hour forms; which half of the day is meant is not in this
    // flag but follows from the hour.
    FTimeParts->SetIsAmPm(entry > 0);
    RTime t = FTimeParts->Time();
    FUpdating = true;
    if (entry == EntryHours24) {
      UpdownNumberEditHour->SetMax(48);
      UpdownNumberEditHour->SetValue(t.Hour);
    } else {
      // Moves a morning hour to the afternoon: 9 becomes 21, the box shows 21 % 12 = 9, and
      // ApplyHour turns that 9 back into 21. Going from 15 to the morning form shows 3 and stores
      // 3. Hour 12 in the afternoon form shows 0, which ApplyHour stores as 12 again.
      if (entry == EntryPm && t.Hour < 12) t.Hour += 12;
      UpdownNumberEditHour->SetMax(12);
      UpdownNumberEditHour->SetValue(t.Hour % 12);
    }
    FUpdating = false;
    // The box may already have shown this number; the hour is written back either way.
    if (entry != EntryHours24) ApplyHour();
  }
  DoChange();
}

void TTimePartsFrame::ApplyHour() {
  const int32_t v = static_cast<int32_t>(UpdownNumberEditHour->GetValue());
  const int32_t minute = FTimeParts->Time().Min;
  // Only the afternoon form converts the number: 3 is stored as 15, while 0 and 12 both give 12.
  // The minute is passed through because SetTime takes both parts together.
  if (FTimeParts->IsRelative() || ComboBoxAmPm->GetItemIndex() != EntryPm) FTimeParts->SetTime({v, minute});
  else FTimeParts->SetTime({v == 12 ? 12 : v + 12, minute});
}

void TTimePartsFrame::UpdownNumberEditHourChange(TObject*) {
  if (FUpdating) return;
  ApplyHour();
  DoChange();
}

void TTimePartsFrame::UpdownNumberEditMinuteChange(TObject*) {
  if (FUpdating) return;
  FTimeParts->SetTime({FTimeParts->Time().Hour, static_cast<int32_t>(UpdownNumberEditMinute->GetValue())});
  DoChange();
}

void TTimePartsFrame::UpdownNumberEditMinuteUDChanged(TObject*) {
  // Relative minutes may be negative or large, so they are not wrapped.
  if (FTimeParts->IsRelative()) return;
  const long double minute = UpdownNumberEditMinute->GetValue();
  // Stepping down from 0 gives -1 and then 59, stepping up from 59 gives 60 and then 0; the hour
  // is not carried. FUpdating is off here, so the corrected number reaches the time through the
  // minute box's change handler.
  if (minute < 0) UpdownNumberEditMinute->SetValue(59);
  else if (minute >= 60) UpdownNumberEditMinute->SetValue(0);
}

TTimeSetDialog::TTimeSetDialog() : FTimeSet(New<TTimeSet>()) {
  SetCaption("時刻の編集");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  PageControl = New<TPageControl>(this);
  PageControl->SetBounds(8, 8, 300, 80);
  TabSheetStartTime = New<TTabSheet>(PageControl);
  TabSheetStartTime->SetCaption("開始時刻");
  TabSheetEndTime = New<TTabSheet>(PageControl);
  TabSheetEndTime->SetCaption("終了時刻");
  // The tab appears when the end time box is ticked, see CheckBoxEndTimeClick.
  TabSheetEndTime->SetTabVisible(false);
  StartTimePartsFrame = New<TTimePartsFrame>(TabSheetStartTime);
  StartTimePartsFrame->SetParent(TabSheetStartTime);
  StartTimePartsFrame->OnChange = [this](TObject* Sender) { StartTimePartsFrameChange(Sender); };
  SpeedButtonStartNowTime = New<TSpeedButton>(TabSheetStartTime);
  SpeedButtonStartNowTime->SetParent(TabSheetStartTime);
  SpeedButtonStartNowTime->SetBounds(264, 6, 24, 22);
  SpeedButtonStartNowTime->SetHint("現在時刻を入力する");
  SetStockGlyph(*SpeedButtonStartNowTime, TStockGlyph::Clock);
  SpeedButtonStartNowTime->SetShowHint(true);
  // SetNow fires the frame's OnChange, and that is how the time set and the text follow; nothing
  // more is needed here.
  SpeedButtonStartNowTime->OnClick = [this](TObject*) { StartTimePartsFrame->SetNow(); };
  EndTimePartsFrame = New<TTimePartsFrame>(TabSheetEndTime);
  EndTimePartsFrame->SetParent(TabSheetEndTime);
  EndTimePartsFrame->OnChange = [this](TObject* Sender) { EndTimePartsFrameChange(Sender); };
  SpeedButtonEndNowTime = New<TSpeedButton>(TabSheetEndTime);
  SpeedButtonEndNowTime->SetParent(TabSheetEndTime);
  SpeedButtonEndNowTime->SetBounds(264, 6, 24, 22);
  SpeedButtonEndNowTime->SetHint("現在時刻を入力する");
  SetStockGlyph(*SpeedButtonEndNowTime, TStockGlyph::Clock);
  SpeedButtonEndNowTime->SetShowHint(true);
  SpeedButtonEndNowTime->OnClick = [this](TObject*) { EndTimePartsFrame->SetNow(); };
  CheckBoxEndTime = New<TCheckBox>(this);
  CheckBoxEndTime->SetCaption("終了時刻あり(&E)");
  CheckBoxEndTime->SetBounds(8, 94, 150, 20);
  CheckBoxEndTime->OnClick = [this](TObject* Sender) { CheckBoxEndTimeClick(Sender); };
  CheckBoxAlarm = New<TCheckBox>(this);
  CheckBoxAlarm->SetCaption("アラーム(&A)");
  CheckBoxAlarm->SetBounds(8, 116, 150, 20);
  CheckBoxAlarm->OnClick = [this](TObject* Sender) { CheckBoxAlarmClick(Sender); };
  CheckBoxAttach = New<TCheckBox>(this);
  CheckBoxAttach->SetCaption("関連ファイルの起動(&R)");
  CheckBoxAttach->SetBounds(8, 138, 200, 20);
  CheckBoxAttach->OnClick = [this](TObject* Sender) { CheckBoxAttachClick(Sender); };
  LabelText = New<TLabel>(this);
  LabelText->SetCaption("記述内容");
  LabelText->SetLeft(8);
  LabelText->SetTop(164);
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(152, 188, 75, 25);
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(233, 188, 75, 25);
  SetBounds(GetLeft(), GetTop(), 316, 221);
}

TTimeSetDialog::~TTimeSetDialog() {
  // Only the shared dialog clears the pointer and leaves the application's list; another instance
  // must not disturb it. With the pointer null, GetTimeSetDialog makes a new dialog instead of
  // returning a destroyed one.
  if (TimeSetDialog != this) return;
  TimeSetDialog = nullptr;
  RemoveApplicationObject(this);
}

void TTimeSetDialog::ShowText() { LabelText->SetCaption(FTimeSet->GetText()); }

bool TTimeSetDialog::Execute() {
  // NewTimeSet does not refresh the label itself, so the text is brought up to date before the
  // dialog opens.
  ShowText();
  return ShowModal() == mrOk;
}

void TTimeSetDialog::NewTimeSet() {
  // The set is emptied before the boxes are unticked, so that click handlers run by them work on
  // the new set and not on the previous one.
  FTimeSet->Clear();
  StartTimePartsFrame->Clear();
  EndTimePartsFrame->Clear();
  CheckBoxEndTime->SetChecked(false);
  CheckBoxAlarm->SetChecked(false);
  CheckBoxAttach->SetChecked(false);
}

void TTimeSetDialog::SetTimeSet(const TTimeSet* Source) {
  if (!Source) return;
  FTimeSet->Assign(const_cast<TTimeSet*>(Source));
  StartTimePartsFrame->SetTimeParts(FTimeSet->StartTimeParts());
  EndTimePartsFrame->SetTimeParts(FTimeSet->EndTimeParts());
  // Both flags are read before any box is set, because a box that changes state can run its click
  // handler, and those handlers write to the set.
  const bool alarm = FTimeSet->Alarm();
  const bool attach = FTimeSet->Attach();
  CheckBoxEndTime->SetChecked(FTimeSet->EndTimeParts() != nullptr);
  CheckBoxAlarm->SetChecked(alarm);
  CheckBoxAttach->SetChecked(attach);
  ShowText();
  // This has to come last: ticking the end time box can run CheckBoxEndTimeClick, which turns to
  // the end page.
  PageControl->SetActivePageIndex(0);
}

void TTimeSetDialog::SetStartOnly(bool Value) {
  if (FStartOnly == Value) return;
  FStartOnly = Value;
  CheckBoxEndTime->SetVisible(!Value);
  // The end tab needs both an end time and permission to show it, so leaving start-only mode
  // brings it back only if the box is still ticked. The mode hides controls only; an end time in
  // the set stays there.
  TabSheetEndTime->SetTabVisible(!Value && CheckBoxEndTime->GetChecked());
  if (Value) PageControl->SetActivePageIndex(0);
}

void TTimeSetDialog::CheckBoxEndTimeClick(TObject*) {
  const bool checked = CheckBoxEndTime->GetChecked();
  // The set is touched only when it disagrees with the box. When SetTimeSet ticks the box for a
  // set that already has an end time, that time is therefore kept and not replaced by a new one.
  if (!checked && FTimeSet->EndTimeParts()) FTimeSet->DestroyEndTimeParts();
  else if (checked && !FTimeSet->EndTimeParts()) FTimeSet->CreateEndTimeParts();
  EndTimePartsFrame->SetTimeParts(FTimeSet->EndTimeParts());
  TabSheetEndTime->SetTabVisible(checked);
  PageControl->SetActivePageIndex(checked ? 1 : 0);
  ShowText();
}

void TTimeSetDialog::StartTimePartsFrameChange(TObject*) {
  FTimeSet->SetStartTimeParts(StartTimePartsFrame->TimeParts());
  ShowText();
}

void TTimeSetDialog::EndTimePartsFrameChange(TObject*) {
  FTimeSet->SetEndTimeParts(EndTimePartsFrame->TimeParts());
  ShowText();
}

void TTimeSetDialog::CheckBoxAlarmClick(TObject*) {
  FTimeSet->SetAlarm(CheckBoxAlarm->GetChecked());
  ShowText();
}

void TTimeSetDialog::CheckBoxAttachClick(TObject*) {
  FTimeSet->SetAttach(CheckBoxAttach->GetChecked());
  ShowText();
}

TTimeSetDialog* TimeSetDialog = nullptr;

TTimeSetDialog* GetTimeSetDialog() {
  if (!TimeSetDialog) {
    TimeSetDialog = New<TTimeSetDialog>();
    AddApplicationObject(TimeSetDialog);
  }
  return TimeSetDialog;
}
