/*
 * Drives the date editing controls the way a user would and checks what each choice writes into
 * the edited objects. TDatePartsFrame edits one TDateParts in place, TDateSetFrame switches such a
 * frame between the start and end of a TDateSet, and TDateSetDialog wraps that around a copy with
 * a text line. The tests follow one path: hand an object over, operate a box, then read the
 * object, the notices or the reopened controls. They share the global TodayDate, which the fixture
 * pins, because several defaults are derived from it.
 */
#include <gtest/gtest.h>

#include "app/tests/ControlHosts.h"
#include "app/editors/DateSetEditors.h"

namespace {

// Pins TodayDate to 2026/3/4 for one test and puts the former value back afterwards, so
// expectations that depend on today hold on whatever day the tests run and later tests are not
// affected.
struct DateEditors : testing::Test {
  DateEditors() {
    SavedToday = TodayDate;
    TodayDate = {2026, 3, 4};
  }
  ~DateEditors() override { TodayDate = SavedToday; }
  // A set read from its text.
  static TOwned<TDateSet> SetOf(const std::string& Text) {
    TOwned<TDateSet> set(New<TDateSet>());
    // Empty text skips the parse, so the caller gets the set as New made it.
    if (!Text.empty()) set->SetText(Text);
    return set;
  }
  RDate SavedToday;
  TControlHost Host{500, 400};
};

}  // namespace

// Each row chooses one entry and expects its code in the day alone. The same entry number means
// different codes per mode and end flag: entry 5 is -7 for an item's end, but -4 for a condition's
// end and -5 for a notice's start.
TEST_F(DateEditors, CodeListsFollowModeAndEndFlag) {
  struct TCase {
    uint8_t mode;
    bool end;
    int32_t dayEntry;  // the day entry chosen
    int32_t dayCode;   // the code written
    const char* dayList;
  };
  const TCase cases[] = {
      {dmItemDates, false, 4, -3, "（なし）,毎日,今日,末日,永久過去,設定日"},
      {dmItemDates, true, 5, -7, "（なし）,同日,今日,末日,永久未来,設定日"},
      {dmConditionDates, false, 4, -11, "（なし）,毎日,今日,末日,祝日,永久過去"},
      {dmConditionDates, true, 5, -4, "（なし）,同日,今日,末日,祝日,永久未来"},
      {dmNoticeDates, false, 5, -5, "（なし）,毎日,今日,末日,永久過去,開始日,終了日"},
      {dmNoticeDates, true, 6, -6, "（なし）,同日,今日,末日,永久未来,開始日,終了日"},
  };
  auto* frame = Host.Add<TDatePartsFrame>();
  for (const TCase& c : cases) {
    TOwned<TDateParts> p(New<TDateParts>());
    p->SetIsEnd(c.end);
    p->SetDate({2010, 5, 6});
    frame->EditMode = c.mode;
    frame->SetDateParts(p.get());
    std::string list;
    for (int32_t i = 0; i < frame->ComboBoxDay->ItemCount(); ++i)
      list += (i ? "," : "") + frame->ComboBoxDay->Item(i);
    EXPECT_EQ(list, c.dayList);
    // Day 6 is a plain number, which the list shows as its first entry, "（なし）".
    EXPECT_EQ(frame->ComboBoxDay->GetItemIndex(), 0);
    int32_t changes = 0;
    // Set only after the slot was handed over, so the count covers the choice below and nothing
    // from the loading.
    frame->OnChange = [&](TObject*, int32_t ValueNo) {
      ++changes;
      EXPECT_EQ(ValueNo, 10);
    };
    frame->ComboBoxDay->Choose(c.dayEntry);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(p->Date(), (RDate{2010, 5, c.dayCode}));
    EXPECT_EQ(changes, 1);
    // Reopening selects the entry again.
    frame->SetDateParts(p.get());
    EXPECT_EQ(frame->ComboBoxDay->GetItemIndex(), c.dayEntry);
    // The handler refers to this round's counter and the frame to this round's p. Both end with
    // the round while the frame lives on, so they are detached first.
    frame->OnChange = nullptr;
    frame->SetDateParts(nullptr);
  }
  // A holiday code outside the condition mode leaves the day list without a selection; years and
  // months offer "設定年" only for item dates, and a missing slot changes nothing.
  TOwned<TDateParts> p(New<TDateParts>());
  p->SetDate({-1, -1, -11});
  frame->EditMode = dmItemDates;
  frame->SetDateParts(p.get());
  EXPECT_EQ(frame->ComboBoxDay->GetItemIndex(), -1);
  EXPECT_EQ(frame->ComboBoxYear->GetItemIndex(), 1);
  frame->ComboBoxYear->Choose(4);
  EXPECT_EQ(p->Date().Year, -7);
  frame->EditMode = dmConditionDates;
  frame->SetDateParts(p.get());
  // The year still holds -7, which was written as entry 4 in the item mode. The condition mode has
  // no entry for it, hence no selection.
  EXPECT_EQ(frame->ComboBoxYear->GetItemIndex(), -1);
  EXPECT_EQ(frame->ComboBoxDay->GetItemIndex(), 4);
  EXPECT_EQ(frame->ComboBoxMonth->ItemCount(), 4);
}

// Ticking "曜日指定" on a plain day starts from that day's weekday and its count in the month.
TEST_F(DateEditors, AWeekdayRuleStartsFromTheDaysOwnWeekday) {
  struct TCase {
    RDate date;
    // weekNo and weekday are list entries: 2 to 6 stand for the first to the fifth week, 7 for the
    // last, and Tuesday is 2. The codes here equal 33 + 7 * weekNo + weekday, so the third
    // Thursday is 33 + 28 + 4 = 65.
    int32_t weekNo, weekday, code;
  };
  // The count comes from the day number: the 17th lies in the third run of seven days, which is
  // entry 4. Day 31 gives the fifth week although it is also the last day; only code 32 gives
  // "last".
  const TCase cases[] = {
      {{2026, 12, 17}, 4, 4, 65},  // the third Thursday
      {{2026, 12, 31}, 6, 4, 79},  // the fifth Thursday
      {{2026, 12, 1}, 2, 2, 49},   // the first Tuesday
      {{2026, 12, 32}, 7, 4, 86},  // the month's last day: the last Thursday
      {{-1, -1, 4}, 2, 3, 50},     // every month: today's month, 2026/3/4 a Wednesday
  };
  auto* frame = Host.Add<TDatePartsFrame>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.code);
    TOwned<TDateParts> p(New<TDateParts>());
    p->SetDate(c.date);
    frame->SetDateParts(p.get());
    frame->CheckBoxWeekDay->SetChecked(true);
    EXPECT_EQ(frame->ComboBoxWeekNo->GetItemIndex(), c.weekNo);
    EXPECT_EQ(frame->ComboBoxWeek->GetItemIndex(), c.weekday);
    // Year and month keep their codes, even -1: today's month serves only to find the weekday.
    EXPECT_EQ(p->Date(), (RDate{c.date.Year, c.date.Month, c.code}));
    frame->SetDateParts(nullptr);
  }
}

// Works through one frame in sequence, each step starting from the date the step before left
// behind.
TEST_F(DateEditors, NumberBoxesWeekdaysAndEras) {
  auto* frame = Host.Add<TDatePartsFrame>();
  EXPECT_FALSE(frame->GetEnabled());
  // Without a slot the frame is disabled and shows the year of TodayDate.
  EXPECT_EQ(frame->UpdownNumberEditYear->GetValue(), 2026);
  TOwned<TDateParts> p(New<TDateParts>());
  p->SetDate({2010, 1, 1});
  p->SetIsGengo(true);
  frame->SetDateParts(p.get());
  EXPECT_TRUE(frame->GetEnabled());
  EXPECT_EQ(frame->ComboBoxYearType->GetText(), "平成");
  // Heisei years count from 1988, so 2010 shows as 22, and 23 below writes 2011.
  EXPECT_EQ(frame->UpdownNumberEditYear->GetValue(), 22);
  frame->UpdownNumberEditYear->SetValue(23);
  EXPECT_EQ(p->Date(), (RDate{2011, 1, 1}));
  // The era list goes on to 令和.
  p->SetDate({2021, 6, 1});
  // The date was changed behind the frame's back, so the slot is handed over again to reload the
  // boxes.
  frame->SetDateParts(p.get());
  EXPECT_EQ(frame->ComboBoxYearType->GetText(), "令和");
  // Reiwa years count from 2018: 2021 shows as 3, and 5 below writes 2023.
  EXPECT_EQ(frame->UpdownNumberEditYear->GetValue(), 3);
  frame->UpdownNumberEditYear->SetValue(5);
  EXPECT_EQ(p->Date(), (RDate{2023, 6, 1}));
  // Back to the western year and to an era again keeps the date.
  frame->ComboBoxYearType->Choose(0);
  EXPECT_FALSE(p->IsGengo());
  EXPECT_EQ(frame->UpdownNumberEditYear->GetValue(), 2023);
  frame->ComboBoxYearType->Choose(3);
  EXPECT_TRUE(p->IsGengo());
  EXPECT_EQ(frame->ComboBoxYearType->GetText(), "令和");
  EXPECT_EQ(p->Date(), (RDate{2023, 6, 1}));

  // Weekday: the second Tuesday is 56; unchecking writes the day box.
  frame->CheckBoxWeekDay->SetChecked(true);
  EXPECT_TRUE(frame->PanelWeek->GetVisible());
  EXPECT_FALSE(frame->PanelDay->GetVisible());
  frame->ComboBoxWeekNo->Choose(3);
  frame->ComboBoxWeek->Choose(2);
  // 33 + 7 * 3 + 2 = 56.
  EXPECT_EQ(p->Date().Day, 56);
  frame->SetDateParts(p.get());
  EXPECT_TRUE(frame->CheckBoxWeekDay->GetChecked());
  EXPECT_EQ(frame->ComboBoxWeekNo->GetItemIndex(), 3);
  EXPECT_EQ(frame->ComboBoxWeek->GetItemIndex(), 2);
  frame->CheckBoxWeekDay->SetChecked(false);
  // The day box still holds the 1 from before the tick.
  EXPECT_EQ(p->Date().Day, 1);

  // Increments and steps; the month box writes its number and the list returns to "（なし）".
  frame->UpdownNumberEditDayIcmt->SetValue(-7);
  frame->UpdownNumberEditMonthStep->SetValue(2);
  EXPECT_EQ(p->Icmt(), (RDate{0, 0, -7}));
  EXPECT_EQ(p->Step(), (RDate{0, 2, 0}));
  frame->ComboBoxMonth->Choose(1);
  EXPECT_EQ(p->Date().Month, -1);
  frame->UpdownNumberEditMonth->SetValue(9);
  EXPECT_EQ(p->Date().Month, 9);
  EXPECT_EQ(frame->ComboBoxMonth->GetItemIndex(), 0);
}

// The end kind decides whether the set has an end at all: 0 removes it, 1 is a plain date, 2 is
// relative to the start.
TEST_F(DateEditors, EndKindsAndTabs) {
  auto* frame = Host.Add<TDateSetFrame>();
  auto set = SetOf("2026/5/1");
  std::vector<int32_t> notices;
  frame->OnChange = [&](TObject*, int32_t ValueNo) { notices.push_back(ValueNo); };
  frame->SetDateSet(set.get());
  EXPECT_EQ(frame->TabControl->TabCount(), 1);
  EXPECT_EQ(frame->TabControl->Tab(0), "年月日");
  EXPECT_EQ(frame->ComboBoxEndDateKind->GetItemIndex(), 0);

  frame->ComboBoxEndDateKind->Choose(2);
  // Stops the test here on null, since the lines below dereference the end.
  ASSERT_NE(set->EndDateParts(), nullptr);
  EXPECT_TRUE(set->EndDateParts()->IsRelative());
  EXPECT_EQ(frame->TabControl->Tab(1), "終了年月日");
  EXPECT_EQ(frame->TabControl->GetTabIndex(), 1);
  TDatePartsFrame* inner = frame->DatePartsFrame;
  EXPECT_EQ(inner->GetDateParts(), set->EndDateParts());
  EXPECT_TRUE(inner->LabelRelativeYear->GetVisible());
  EXPECT_FALSE(inner->ComboBoxYear->GetVisible());
  // The limit is off for a relative part, so the box takes the -3 set next.
  EXPECT_FALSE(inner->UpdownNumberEditDay->GetLimit());
  inner->UpdownNumberEditDay->SetValue(-3);
  EXPECT_EQ(set->EndDateParts()->Date().Day, -3);

  frame->TabControl->SelectTab(0);
  // One inner frame serves both tabs; selecting a tab only points it at the other part.
  EXPECT_EQ(inner->GetDateParts(), set->StartDateParts());
  inner->UpdownNumberEditDay->SetValue(9);
  EXPECT_EQ(set->StartDateParts()->Date(), (RDate{2026, 5, 9}));

  frame->ComboBoxEndDateKind->Choose(0);
  EXPECT_EQ(set->EndDateParts(), nullptr);
  EXPECT_EQ(frame->TabControl->TabCount(), 1);
  // A change of kind reports 1000. The day box reports 9 for the start and 109 for the end, so the
  // end's numbers are shifted by 100. Selecting a tab reports nothing.
  EXPECT_EQ(notices, (std::vector<int32_t>{1000, 109, 9, 1000}));
  // A set whose end is plain selects kind 1.
  auto ranged = SetOf("2026/5/1~2026/5/3");
  frame->SetDateSet(ranged.get());
  EXPECT_EQ(frame->ComboBoxEndDateKind->GetItemIndex(), 1);
  EXPECT_EQ(frame->TabControl->Tab(0), "開始年月日");
}

TEST_F(DateEditors, DialogPresetsAndLiveText) {
  TOwned<TDateSetDialog> dialog(New<TDateSetDialog>());
  // With no source the dialog makes a set of its own that starts today.
  dialog->SetDateSet(nullptr);
  EXPECT_EQ(dialog->GetDateSet()->StartDateParts()->Date(), TodayDate);
  auto today = SetOf("");
  today->StartDateParts()->SetDate(TodayDate);
  EXPECT_EQ(dialog->LabelText->GetCaption(), today->GetText());

  dialog->SetWeeklyPreset({2026, 3, 4});  // a Wednesday
  // Any year and month, with the weekday rule 33 + 7 * 1 + 3 = 43: Wednesday under week entry 1.
  EXPECT_EQ(dialog->GetDateSet()->StartDateParts()->Date(), (RDate{-1, -1, 43}));
  EXPECT_EQ(dialog->LabelText->GetCaption(), dialog->GetDateSet()->GetText());

  dialog->SetNoticePreset();
  EXPECT_EQ(dialog->GetDateSet()->StartDateParts()->Date(), (RDate{-5, -5, -5}));
  // -5 is the code behind "開始日" in the notice mode, so with this increment the preset means seven
  // days before the start.
  EXPECT_EQ(dialog->GetDateSet()->StartDateParts()->Icmt(), (RDate{0, 0, -7}));
  const std::string notice = dialog->LabelText->GetCaption();
  EXPECT_EQ(notice, dialog->GetDateSet()->GetText());

  // A source is copied, and the text follows every change.
  auto source = SetOf("2026/5/1");
  dialog->SetEditMode(dmNoticeDates);
  dialog->SetDateSet(source.get());
  dialog->DateSetFrame->DatePartsFrame->UpdownNumberEditDay->SetValue(20);
  // The edit went to the dialog's own copy, so the source keeps day 1.
  EXPECT_EQ(source->StartDateParts()->Date().Day, 1);
  EXPECT_EQ(dialog->LabelText->GetCaption(), dialog->GetDateSet()->GetText());
  EXPECT_NE(dialog->LabelText->GetCaption(), source->GetText());
}

// The dialog is made once and shared through the global DateSetDialog. Freeing it clears that
// global, so no pointer to the freed dialog stays there.
TEST_F(DateEditors, OneKeptDialog) {
  TDateSetDialog* first = GetDateSetDialog();
  EXPECT_EQ(GetDateSetDialog(), first);
  EXPECT_EQ(DateSetDialog, first);
  first->Free();
  EXPECT_EQ(DateSetDialog, nullptr);
}
