/*
 * Exercises a date editor that shows years either in Western form or by Japanese era, together
 * with the dialog that hosts it. The conversion functions are checked directly on era boundaries,
 * while the control is driven through setters, simulated mouse and key events, and its era menu.
 * Expectations follow a date from input through commit to the displayed era, the button caption
 * and the number of OnChange calls. In the dialog the number fields stay open, so edits reach the
 * date without the click that the plain control needs.
 */
#include <gtest/gtest.h>

#include "app/tests/ControlHosts.h"
#include "app/dialogs/EditDateDialogs.h"
#include "app/controls/EditDates.h"
#include "testsupport/TestSupport.h"

TEST(EditDate, ErasAndTheDisplayedYear) {
  struct TCase {
    RDate date;
    int32_t gengo;       // the date's own era
    int32_t shownGengo;  // the era displayed
    int32_t shown;       // the year shown
    int32_t year;        // the date's year afterwards
  };
  // Boundary days decide the era: 1989-01-08 is year 1 of era 4, while the day before is still
  // year 64 of era 3. The 1995 row asks for era 3, where 1995 - 1925 = 70 lies past that era's
  // last year, so 2 is shown and the date itself moves to 1927.
  const TCase cases[] = {
      {{1989, 1, 8}, 4, 4, 1, 1989},   {{1989, 1, 7}, 3, 3, 64, 1989}, {{2019, 5, 1}, 5, 5, 1, 2019},
      {{2019, 4, 30}, 4, 4, 31, 2019}, {{1912, 7, 30}, 2, 2, 1, 1912}, {{1850, 3, 1}, 0, 0, 1850, 1850},
      {{1995, 6, 1}, 4, 3, 2, 1927},   {{2024, 2, 1}, 5, 0, 2024, 2024},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(GengoOfDate(c.date), c.gengo) << c.date.Year;
    // DisplayedYear can rewrite the year of the date it is given, so it works on a copy and the
    // table row stays intact.
    RDate d = c.date;
    EXPECT_EQ(DisplayedYear(d, c.shownGengo), c.shown) << c.date.Year;
    EXPECT_EQ(d.Year, c.year);
  }
  // Typed years are not held to the era's length: 70 in era 3 gives 1925 + 70 = 1995. With era 0
  // the number is taken as the Western year.
  EXPECT_EQ(TypedYearToYear(70, 3), 1995);
  EXPECT_EQ(TypedYearToYear(2, 5), 2020);
  EXPECT_EQ(TypedYearToYear(2001, 0), 2001);
}

TEST(EditDate, SettingAndSteppingFollowTheDatesOwnEra) {
  TControlHost h;
  auto* edit = h.Add<TEditDate>();
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetDate({1989, 6, 1});
  edit->SetGengo(4);
  EXPECT_EQ(edit->EraButton()->GetCaption(), "平成");
  // Clears whatever the setters above raised, so the count below belongs to the step alone.
  changes = 0;
  edit->StepField(dkYear, false);
  EXPECT_EQ(edit->GetDate(), (RDate{1988, 6, 1}));
  EXPECT_EQ(edit->GetGengo(), 3);
  EXPECT_EQ(edit->EraButton()->GetCaption(), "昭和");
  // This step moves the date and also switches the era from 4 to 3, and two notifications are
  // expected for it.
  EXPECT_EQ(changes, 2);
  edit->SetDate({1850, 1, 1});
  EXPECT_EQ(edit->GetGengo(), 0);
  edit->SetDate({2021, 1, 31});
  edit->StepField(dkMonth, true);
  // Stepping the month pulls the day back to the new month's last day: 31 January becomes 28
  // February, or 29 in leap year 2024.
  EXPECT_EQ(edit->GetDate(), (RDate{2021, 2, 28}));
  edit->SetDate({2024, 1, 31});
  edit->StepField(dkMonth, true);
  EXPECT_EQ(edit->GetDate(), (RDate{2024, 2, 29}));
  edit->SetDate({2024, 3, 1});
  edit->StepField(dkDay, false);
  EXPECT_EQ(edit->GetDate(), (RDate{2024, 2, 29}));
}

TEST(EditDate, ClickTypeAndEnterCommitTheField) {
  TControlHost h;
  auto* edit = h.Add<TEditDate>();
  edit->SetBounds(10, 10, 165, 40);
  edit->SetDate({2024, 5, 10});
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  const TRect day = edit->DateRect(dkDay);
  // DateRect is relative to the control, so its origin (10, 10) is added; the extra 2 pixels land
  // inside the field.
  h.Click({10 + day.Left + 2, 10 + day.Top + 2});
  TKivoNumberEdit* dayEdit = edit->NumberEdit(dkDay);
  ASSERT_NE(dayEdit, nullptr);
  EXPECT_TRUE(dayEdit->GetVisible());
  EXPECT_FALSE(edit->NumberEdit(dkMonth)->GetVisible());
  EXPECT_EQ(edit->FocusNumberEdit(), dayEdit);
  // The old value is selected on opening, so typing 25 replaces 10 instead of adding to it.
  EXPECT_EQ(dayEdit->GetSelText(), "10");
  TControlHost::Type(dayEdit->Handle(), "25");
  EXPECT_EQ(changes, 0);
  TControlHost::Key(dayEdit->Handle(), Qt::Key_Return, "\r");
  EXPECT_EQ(edit->GetDate(), (RDate{2024, 5, 25}));
  EXPECT_FALSE(dayEdit->GetVisible());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->FocusNumberEdit(), nullptr);

  // A day that the month lacks is kept as typed.
  const TRect month = edit->DateRect(dkMonth);
  h.Click({10 + month.Left + 2, 10 + month.Top + 2});
  TControlHost::Type(edit->NumberEdit(dkMonth)->Handle(), "2");
  // Leaving the editor commits the typed month without Return.
  edit->EditExit();
  EXPECT_EQ(edit->GetDate(), (RDate{2024, 2, 25}));
}

TEST(EditDate, HoveringShowsTheFieldsTriangles) {
  TControlHost h;
  auto* edit = h.Add<TEditDate>();
  edit->SetBounds(10, 10, 165, 40);
  const TRect year = edit->DateRect(dkYear);
  TControlHost::Mouse(h.Window->Handle(), QEvent::MouseMove, {10 + year.Left + 2, 12});
  EXPECT_EQ(edit->ExpandDateKind(), dkYear);
  EXPECT_TRUE(edit->TriangleButton(dkYear, false)->GetVisible());
  EXPECT_TRUE(edit->TriangleButton(dkYear, true)->GetVisible());
  EXPECT_FALSE(edit->TriangleButton(dkDay, true)->GetVisible());
  // This point is beyond the control, which ends at x 175 and y 50, so the hover state must clear.
  TControlHost::Mouse(h.Window->Handle(), QEvent::MouseMove, {300, 200});
  EXPECT_EQ(edit->ExpandDateKind(), dkNone);
  EXPECT_FALSE(edit->TriangleButton(dkYear, false)->GetVisible());
}

TEST(EditDate, EraMenuMarksTheDatesOwnEraAndOffersReiwa) {
  TControlHost h;
  auto* edit = h.Add<TEditDate>();
  edit->SetDate({1970, 4, 1});
  edit->PopupEraMenu();
  TMenuItem* items = edit->EraMenu()->Items();
  std::vector<std::string> captions;
  for (int32_t i = 0; i < items->GetCount(); ++i) captions.push_back(items->GetItem(i)->GetCaption());
  // Items 0 to 5 sit at the index of their era number. The arrow marks the date's own era while
  // another one is displayed; here the display is still Western, hence the check on item 0.
  EXPECT_EQ(captions, (std::vector<std::string>{"西暦", "明治", "大正", "昭和 ←", "平成", "令和", "-", "今日", "暦情報"}));
  EXPECT_TRUE(items->GetItem(0)->GetChecked());
  edit->EraMenu()->CloseMenu();

  edit->SetDate({2019, 5, 1});
  edit->PopupEraMenu();
  EXPECT_EQ(items->GetItem(5)->GetCaption(), "令和 ←");
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  items->GetItem(5)->Click();
  edit->EraMenu()->CloseMenu();
  EXPECT_EQ(edit->GetGengo(), 5);
  EXPECT_EQ(edit->EraButton()->GetCaption(), "令和");
  // The date stays the same, yet choosing another era still counts as one change.
  EXPECT_EQ(changes, 1);
  edit->PopupEraMenu();
  EXPECT_EQ(items->GetItem(5)->GetCaption(), "令和");
  EXPECT_TRUE(items->GetItem(5)->GetChecked());
  EXPECT_FALSE(items->GetItem(0)->GetChecked());
  edit->EraMenu()->CloseMenu();
}

TEST(EditDateDialog, EditOnlyFieldsWriteTheDateAtOnce) {
  EnsureQtApp();
  TOwned<TEditDateDialog> dialog(New<TEditDateDialog>());
  dialog->SetDate({2020, 3, 4});
  TEditDate* edit = dialog->EditDate;
  ASSERT_NE(edit->NumberEdit(dkMonth), nullptr);
  EXPECT_TRUE(edit->NumberEdit(dkMonth)->GetVisible());
  EXPECT_TRUE(edit->TriangleButton(dkDay, true)->GetVisible());
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  // No Return or focus change follows: setting the text alone must update the month.
  edit->NumberEdit(dkMonth)->SetText("7");
  EXPECT_EQ(dialog->GetDate(), (RDate{2020, 7, 4}));
  EXPECT_EQ(changes, 1);
}

// Return in any field of the jump dialog takes the date typed there and closes the dialog with OK,
// as the OK button would.
TEST(EditDateDialog, ReturnInEveryFieldClosesItWithTheDateTyped) {
  const struct {
    TDateKind Field;
    const char* Typed;
    RDate Date;
  } cases[] = {
      {dkYear, "2031", {2031, 3, 4}},
      {dkMonth, "7", {2020, 7, 4}},
      {dkDay, "21", {2020, 3, 21}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    EnsureQtApp();
    TOwned<TEditDateDialog> dialog(New<TEditDateDialog>());
    dialog->SetDate({2020, 3, 4});
    bool shown = false;
    // Registered before Execute, which does not return until the dialog closes; the flag proves
    // that the callback really ran.
    WhenModalShown([&](QWidget*) {
      shown = true;
      TKivoNumberEdit* field = dialog->EditDate->NumberEdit(c.Field);
      field->SetFocus();
      field->SelectAll();
      TControlHost::Type(field->Handle(), c.Typed);
      TControlHost::Key(field->Handle(), Qt::Key_Return, "\r");
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog->GetDate(), c.Date);
  }
}
