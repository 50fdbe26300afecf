/*
 * Works the controls of the time set dialog from code, without running it modally, and reads the
 * outcome from the TTimeSet the dialog holds. Each test gets a new dialog; Load gives it a set
 * parsed from text, Start reaches the controls of the start time and StartTime reads the time they
 * wrote. The entries of the form box are used by index: 0 is the 24-hour form, 1 morning, 2
 * afternoon, and 3 the relative form, which is there only after SetUseRelative(true).
 */
#include <gtest/gtest.h>

#include "app/tests/ControlHosts.h"
#include "app/editors/TimeSetEditors.h"
#include "foundation/calendar/Times.h"

namespace {

struct TimeEditors : testing::Test {
  // The comma makes the Qt application exist before the dialog creates its widgets.
  TimeEditors() : Dialog((EnsureQtApp(), New<TTimeSetDialog>())) {}
  TTimePartsFrame* Start() { return Dialog->StartTimePartsFrame; }
  RTime StartTime() { return Dialog->GetTimeSet()->StartTimeParts()->Time(); }
  void Load(const std::string& Text) {
    TOwned<TTimeSet> set(New<TTimeSet>());
    set->SetText(Text);
    // The local set is destroyed when Load returns, so the dialog has to keep a copy of its
    // contents.
    Dialog->SetTimeSet(set.get());
  }
  TOwned<TTimeSetDialog> Dialog;
};

}  // namespace

TEST_F(TimeEditors, NewSetShowsMidnight) {
  // Starts from a set with an end time and a start other than midnight, so that the reset has
  // something to clear.
  Load("9:30~10:00");
  Dialog->NewTimeSet();
  EXPECT_EQ(Start()->ComboBoxAmPm->GetText(), "２４時制");
  EXPECT_EQ(Start()->UpdownNumberEditHour->GetValue(), 0);
  EXPECT_EQ(Start()->UpdownNumberEditMinute->GetValue(), 0);
  EXPECT_EQ(Dialog->GetTimeSet()->EndTimeParts(), nullptr);
  EXPECT_FALSE(Dialog->CheckBoxEndTime->GetChecked());
  TOwned<TTimeSet> midnight(New<TTimeSet>());
  EXPECT_EQ(Dialog->GetTimeSet()->GetText(), midnight->GetText());
}

TEST_F(TimeEditors, MorningAndAfternoonSwitching) {
  struct TCase {
    const char* text;  // the loaded time
    int32_t entry;     // the form chosen
    int32_t shown;     // the hour box afterwards
    RTime time;        // the time afterwards
  };
  // Choosing a half of the day can move the time: 15:00 shows as hour 3, and read as morning that
  // is 3:00. Going back to the 24-hour form turns 3:00pm into hour 15 again.
  const TCase cases[] = {
      {"15:00", 2, 3, {15, 0}},
      {"15:00", 1, 3, {3, 0}},
      {"3:20", 2, 3, {15, 20}},
      {"3:00pm", 1, 3, {3, 0}},  // the box already shows 3: the hour is written all the same
      {"3:00pm", 0, 15, {15, 0}},
  };
  for (const TCase& c : cases) {
    Load(c.text);
    Start()->ComboBoxAmPm->Choose(c.entry);
    EXPECT_EQ(Start()->UpdownNumberEditHour->GetValue(), c.shown) << c.text << " " << c.entry;
    EXPECT_EQ(StartTime(), c.time) << c.text << " " << c.entry;
    EXPECT_EQ(Dialog->GetTimeSet()->StartTimeParts()->IsAmPm(), c.entry > 0);
    EXPECT_EQ(Dialog->LabelText->GetCaption(), Dialog->GetTimeSet()->GetText());
  }
  // 12 typed under either half of the day is noon, shown again as afternoon 12.
  for (int32_t entry : {1, 2}) {
    Load("9:00");
    Start()->ComboBoxAmPm->Choose(entry);
    Start()->UpdownNumberEditHour->SetValue(12);
    EXPECT_EQ(StartTime(), (RTime{12, 0}));
    // Loads the controls from the set once more. After the morning entry and 12 the set holds
    // noon, so the box changes over to afternoon.
    Start()->SetTimeParts(Dialog->GetTimeSet()->StartTimeParts());
    EXPECT_EQ(Start()->ComboBoxAmPm->GetText(), "午後");
    EXPECT_EQ(Start()->UpdownNumberEditHour->GetValue(), 12);
  }
}

TEST_F(TimeEditors, MinuteArrowsWrapAndRelativeForm) {
  Load("10:00");
  TInnerUpdown* arrows = Start()->UpdownNumberEditMinute->Updown();
  // From 0 the minute goes to 59 without borrowing from the hour, so 10:00 becomes 10:59 and not
  // 9:59.
  arrows->Press(updDown);
  EXPECT_EQ(Start()->UpdownNumberEditMinute->GetValue(), 59);
  EXPECT_EQ(StartTime(), (RTime{10, 59}));
  arrows->Press(updUp);
  EXPECT_EQ(Start()->UpdownNumberEditMinute->GetValue(), 0);
  EXPECT_EQ(StartTime(), (RTime{10, 0}));

  EXPECT_EQ(Start()->ComboBoxAmPm->ItemCount(), 3);
  Dialog->SetUseRelative(true);
  ASSERT_EQ(Start()->ComboBoxAmPm->ItemCount(), 4);
  Start()->ComboBoxAmPm->Choose(3);
  EXPECT_TRUE(Dialog->GetTimeSet()->StartTimeParts()->IsRelative());
  // Relative times may be negative, so the limits of both boxes have to be lifted.
  EXPECT_FALSE(Start()->UpdownNumberEditHour->GetLimit());
  EXPECT_FALSE(Start()->UpdownNumberEditMinute->GetLimit());
  Start()->UpdownNumberEditHour->SetValue(-2);
  Start()->UpdownNumberEditMinute->SetValue(-30);
  EXPECT_EQ(StartTime(), (RTime{-2, -30}));
  // Without limits the arrow just counts on, from -30 to -31, and does not wrap.
  arrows->Press(updDown);
  EXPECT_EQ(Start()->UpdownNumberEditMinute->GetValue(), -31);
  // Loading a relative time selects the fourth entry.
  Start()->SetTimeParts(Dialog->GetTimeSet()->StartTimeParts());
  EXPECT_EQ(Start()->ComboBoxAmPm->GetItemIndex(), 3);
}

TEST_F(TimeEditors, EndTimeFlagsAndStartOnly) {
  Load("9:00");
  EXPECT_FALSE(Dialog->TabSheetEndTime->GetTabVisible());
  // Ticking the box creates the end time, shows its page and turns to it.
  Dialog->CheckBoxEndTime->SetChecked(true);
  ASSERT_NE(Dialog->GetTimeSet()->EndTimeParts(), nullptr);
  EXPECT_TRUE(Dialog->TabSheetEndTime->GetTabVisible());
  EXPECT_EQ(Dialog->PageControl->GetActivePage(), Dialog->TabSheetEndTime);
  Dialog->EndTimePartsFrame->UpdownNumberEditHour->SetValue(11);
  EXPECT_EQ(Dialog->GetTimeSet()->EndTimeParts()->Time().Hour, 11);
  Dialog->CheckBoxAlarm->SetChecked(true);
  Dialog->CheckBoxAttach->SetChecked(true);
  EXPECT_TRUE(Dialog->GetTimeSet()->Alarm());
  EXPECT_TRUE(Dialog->GetTimeSet()->Attach());
  EXPECT_EQ(Dialog->LabelText->GetCaption(), Dialog->GetTimeSet()->GetText());

  // Loading a set with an end time shows the first page with the flags.
  TOwned<TTimeSet> copy(New<TTimeSet>());
  // NewTimeSet empties the dialog's own set, so its contents are copied out first.
  copy->Assign(Dialog->GetTimeSet());
  Dialog->NewTimeSet();
  EXPECT_FALSE(Dialog->GetTimeSet()->Alarm());
  Dialog->SetTimeSet(copy.get());
  EXPECT_TRUE(Dialog->CheckBoxEndTime->GetChecked());
  EXPECT_TRUE(Dialog->CheckBoxAlarm->GetChecked());
  EXPECT_EQ(Dialog->PageControl->GetActivePageIndex(), 0);
  EXPECT_EQ(Dialog->EndTimePartsFrame->UpdownNumberEditHour->GetValue(), 11);

  Dialog->CheckBoxEndTime->SetChecked(false);
  EXPECT_EQ(Dialog->GetTimeSet()->EndTimeParts(), nullptr);
  EXPECT_FALSE(Dialog->TabSheetEndTime->GetTabVisible());

  // With the start only, the box that could add an end time is hidden too, and it comes back when
  // the mode is switched off.
  Dialog->SetStartOnly(true);
  EXPECT_FALSE(Dialog->CheckBoxEndTime->GetVisible());
  EXPECT_FALSE(Dialog->TabSheetEndTime->GetTabVisible());
  Dialog->SetStartOnly(false);
  EXPECT_TRUE(Dialog->CheckBoxEndTime->GetVisible());
}

TEST_F(TimeEditors, NowButtonAndKeptDialog) {
  // Starts from a relative time, so the button also has to leave the relative form.
  Load("-2:00");
  const RTime before = GetNowTime();
  Dialog->SpeedButtonStartNowTime->Click();
  const RTime after = GetNowTime();
  // The clock may move on during the click, so the reading before or the one after is accepted.
  EXPECT_TRUE(StartTime() == before || StartTime() == after);
  EXPECT_FALSE(Dialog->GetTimeSet()->StartTimeParts()->IsRelative());
  TTimeSetDialog* kept = GetTimeSetDialog();
  EXPECT_EQ(GetTimeSetDialog(), kept);
  // The dialog is created once and shared. Freeing it must also clear the global pointer, or the
  // next caller would get a dead object.
  kept->Free();
  EXPECT_EQ(TimeSetDialog, nullptr);
}
