// Date pattern frames and the date set dialog.
#include "app/editors/DateSetEditors.h"

#include <algorithm>

#include "platform/controls/ComboBoxes.h"
#include "foundation/calendar/Dates.h"
#include "foundation/drawing/Fonts.h"

// Indexed by end flag, mode and list entry minus one. Entry 0 of the lists, （なし）, has no slot
// because it stands for a plain number; a 0 fills the slots of shorter lists. In a start pattern
// in mode 0 the fourth entry, 設定年, is code -7.
const TYearCodes YearCodes = {{
    {{{-1, -2, -3, -7, 0}, {-1, -2, -3, 0, 0}, {-1, -2, -3, -5, -6}}},
    {{{-1, -2, -4, -7, 0}, {-1, -2, -4, 0, 0}, {-1, -2, -4, -5, -6}}},
}};
// Months use the same codes in the same order; being a copy, this has to stand after YearCodes.
const TYearCodes MonthCodes = YearCodes;
// Days have one slot more: 32, just past the longest month, stands for the last day of the month,
// and mode 1 adds the holiday entry 祝日 as -11 before the endless past or future.
const TDayCodes DayCodes = {{
    {{{-1, -2, 32, -3, -7, 0}, {-1, -2, 32, -11, -3, 0}, {-1, -2, 32, -3, -5, -6}}},
    {{{-1, -2, 32, -4, -7, 0}, {-1, -2, 32, -11, -4, 0}, {-1, -2, 32, -4, -5, -6}}},
}};
// The offsets follow the era box from entry 1 on: offset plus era year gives the western year, as
// 2018 + 6 = 2024 for 令和 6.
const std::array<int32_t, 5> EraOffsets = {1867, 1911, 1925, 1988, 2018};

namespace {

// The list texts, by end flag and mode.
const char* const YearLists[2][3] = {
    {"（なし）,毎年,今年,永久過去,設定年", "（なし）,毎年,今年,永久過去", "（なし）,毎年,今年,永久過去,開始年,終了年"},
    {"（なし）,同年,今年,永久未来,設定年", "（なし）,同年,今年,永久未来", "（なし）,同年,今年,永久未来,開始年,終了年"},
};
const char* const MonthLists[2][3] = {
    {"（なし）,毎月,今月,永久過去,設定月", "（なし）,毎月,今月,永久過去", "（なし）,毎月,今月,永久過去,開始月,終了月"},
    {"（なし）,同月,今月,永久未来,設定月", "（なし）,同月,今月,永久未来", "（なし）,同月,今月,永久未来,開始月,終了月"},
};
const char* const DayLists[2][3] = {
    {"（なし）,毎日,今日,末日,永久過去,設定日", "（なし）,毎日,今日,末日,祝日,永久過去",
     "（なし）,毎日,今日,末日,永久過去,開始日,終了日"},
    {"（なし）,同日,今日,末日,永久未来,設定日", "（なし）,同日,今日,末日,祝日,永久未来",
     "（なし）,同日,今日,末日,永久未来,開始日,終了日"},
};

// A weekday rule is packed into the day as 33 + 7 * week entry + weekday, Sunday being 0. The
// second Monday has week entry 3 and weekday 1, so it is 33 + 21 + 1 = 55.
constexpr int32_t FirstWeekdayCode = 33;
constexpr int32_t LastWeekdayCode = 89;

// The entry of a list whose code is Code: 0 for a plain number, -1 when the list lacks it.
template <size_t N>
int32_t EntryOfCode(const std::array<int32_t, N>& Codes, int32_t Code, bool Plain) {
  if (Plain) return 0;
  // The fillers are passed over, so a field of 0 matches no entry.
  for (size_t i = 0; i < N; ++i)
    if (Codes[i] != 0 && Codes[i] == Code) return static_cast<int32_t>(i) + 1;
  return -1;
}

// The code of entry Entry (1..N), else 0.
template <size_t N>
int32_t CodeOfEntry(const std::array<int32_t, N>& Codes, int32_t Entry) {
  // ApplyChange takes a 0 as nothing to write, so a filler slot leaves the pattern alone.
  return Entry >= 1 && Entry <= static_cast<int32_t>(N) ? Codes[static_cast<size_t>(Entry - 1)] : 0;
}

// The entry of ComboBoxYearType (0 西暦, 1 明治 ...) for the era of a date, and the year in it.
void EraEntryOf(const RDate& Date, int32_t& Entry, int32_t& EraYear) {
  uint8_t era = 0;
  int32_t year = 0;
  DateToEra(Date, era, year);
  Entry = 0;
  EraYear = Date.Year;
  // The era number just before 明治 counts as 明治 too; other eras keep entry 0 and the western year.
  if (era >= EraMeiji - 1 && era <= EraReiwa) {
    Entry = era < EraMeiji ? 1 : era - EraMeiji + 1;
    // Taken from the offset table and not from DateToEra's year, so that BoxYear, adding the same
    // offset, gets back exactly this year.
    EraYear = Date.Year - EraOffsets[static_cast<size_t>(Entry - 1)];
  }
}

// A real date near the pattern's, for finding its era: the month and day where they are plain.
RDate ProbeDate(int32_t Year, const RDate& Date) {
  // Eras change within a year, so month and day count: April 2019 is still 平成, May 2019 is 令和.
  // Codes fall back to 1, and a day past the month's end, such as 31 in a 30-day month, is cut to
  // its last day.
  const int32_t month = Date.Month >= 1 && Date.Month <= 12 ? Date.Month : 1;
  const int32_t day = Date.Day >= 1 && Date.Day <= 31 ? std::min(Date.Day, DaysInMonthOf(Year, month)) : 1;
  return {Year, month, day};
}

// The week boxes' entries for the day a pattern names: its count in the month (entry 2 the first,
// 6 the fifth; the last day of the month, entry 7 the last) and its weekday. Fields that are
// codes take today's year, month or day.
void WeekEntriesOf(const RDate& Pattern, int32_t& WeekNo, int32_t& Week) {
  const int32_t year = Pattern.Year > 0 ? Pattern.Year : TodayDate.Year;
  const int32_t month = Pattern.Month >= 1 && Pattern.Month <= 12 ? Pattern.Month : TodayDate.Month;
  const int32_t length = DaysInMonthOf(year, month);
  const bool last = Pattern.Day == 32;
  // Cut to the month's length, so WeekdayOf gets a real date. The 15th gives (15 - 1) / 7 + 2 = 4,
  // the entry 第３.
  const int32_t day = last ? length : std::min(Pattern.Day >= 1 && Pattern.Day <= 31 ? Pattern.Day : TodayDate.Day, length);
  WeekNo = last ? 7 : (day - 1) / 7 + 2;
  Week = WeekdayOf({year, month, day});
}

}  // namespace

TDatePartsFrame::TDatePartsFrame(TControl* AOwner) : TDataFrame(AOwner) {
  SetBounds(0, 0, 400, 300);
  auto* yearGroup = New<TGroupBox>(this);
  yearGroup->SetParent(this);
  yearGroup->SetCaption("年");
  yearGroup->SetBounds(4, 0, 392, 76);
  ComboBoxYearType = AddCombo(yearGroup, 8, 18, 64, -1);
  ComboBoxYearType->SetItemsText("西暦,明治,大正,昭和,平成,令和");
  // Only a switch between western and era counting is a change of the pattern. Going from one era
  // to another writes nothing yet; the next write of the year box adds the new era's offset.
  ComboBoxYearType->OnChange = [this](TObject*) {
    if (!GetDateParts() || FUpdating) return;
    if ((ComboBoxYearType->GetItemIndex() > 0) != GetDateParts()->IsGengo()) Change(0);
  };
  UpdownNumberEditYear = AddBox(yearGroup, 76, 18, 1);
  LabelRelativeYear = NewLabel(yearGroup, "±指定：", 8, 20);
  LabelSpecialYear = NewLabel(yearGroup, "特殊な年：", 160, 20);
  ComboBoxYear = AddCombo(yearGroup, 230, 18, 150, 2);
  NewLabel(yearGroup, "年の増減：", 8, 48);
  UpdownNumberEditYearIcmt = AddBox(yearGroup, 76, 46, 3);
  NewLabel(yearGroup, "年の間隔：", 160, 48);
  UpdownNumberEditYearStep = AddBox(yearGroup, 230, 46, 4);

  auto* monthGroup = New<TGroupBox>(this);
  monthGroup->SetParent(this);
  monthGroup->SetCaption("月");
  monthGroup->SetBounds(4, 80, 392, 76);
  LabelRelativeMonth = NewLabel(monthGroup, "±指定：", 8, 20);
  UpdownNumberEditMonth = AddBox(monthGroup, 76, 18, 5);
  LabelSpecialMonth = NewLabel(monthGroup, "特殊な月：", 160, 20);
  ComboBoxMonth = AddCombo(monthGroup, 230, 18, 150, 6);
  NewLabel(monthGroup, "月の増減：", 8, 48);
  UpdownNumberEditMonthIcmt = AddBox(monthGroup, 76, 46, 7);
  NewLabel(monthGroup, "月の間隔：", 160, 48);
  UpdownNumberEditMonthStep = AddBox(monthGroup, 230, 46, 8);

  auto* dayGroup = New<TGroupBox>(this);
  dayGroup->SetParent(this);
  dayGroup->SetCaption("日");
  dayGroup->SetBounds(4, 160, 392, 104);
  CheckBoxWeekDay = New<TCheckBox>(dayGroup);
  CheckBoxWeekDay->SetCaption("曜日指定");
  CheckBoxWeekDay->SetBounds(8, 18, 100, 20);
  CheckBoxWeekDay->OnClick = [this](TObject* Sender) { CheckBoxWeekDayClick(Sender); };
  PanelDay = New<TFrame>(dayGroup);
  PanelDay->SetParent(dayGroup);
  PanelDay->SetBounds(4, 40, 384, 28);
  LabelRelativeDay = NewLabel(PanelDay, "±指定：", 4, 4);
  UpdownNumberEditDay = AddBox(PanelDay, 72, 2, 9);
  LabelSpecialDay = NewLabel(PanelDay, "特殊な日：", 156, 4);
  ComboBoxDay = AddCombo(PanelDay, 226, 2, 150, 10);
  PanelWeek = New<TFrame>(dayGroup);
  PanelWeek->SetParent(dayGroup);
  PanelWeek->SetBounds(4, 40, 384, 28);
  PanelWeek->SetVisible(false);
  NewLabel(PanelWeek, "第ｎ週：", 4, 4);
  // Both week boxes report 11, because the two choices go into a single day code.
  ComboBoxWeekNo = AddCombo(PanelWeek, 72, 2, 80, 11);
  ComboBoxWeekNo->SetItemsText("今週,毎週,第１,第２,第３,第４,第５,最終");
  NewLabel(PanelWeek, "曜日：", 156, 4);
  ComboBoxWeek = AddCombo(PanelWeek, 226, 2, 100, 11);
  ComboBoxWeek->SetItemsText("日曜日,月曜日,火曜日,水曜日,木曜日,金曜日,土曜日");
  NewLabel(dayGroup, "日の増減：", 8, 76);
  UpdownNumberEditDayIcmt = AddBox(dayGroup, 76, 74, 12);
  NewLabel(dayGroup, "日の間隔：", 160, 76);
  UpdownNumberEditDayStep = AddBox(dayGroup, 230, 74, 13);
  LabelRelativeYear->SetVisible(false);
  LabelRelativeMonth->SetVisible(false);
  LabelRelativeDay->SetVisible(false);
  UpdownNumberEditYear->SetMin(1);
  UpdownNumberEditYear->SetMax(9999);
  UpdownNumberEditMonth->SetMin(1);
  UpdownNumberEditMonth->SetMax(12);
  UpdownNumberEditDay->SetMin(1);
  UpdownNumberEditDay->SetMax(31);
  SetBoxLimits(true);
  // Comes last, as it fills controls that all have to exist; with no data yet this runs ShowEmpty
  // and disables the frame.
  UpdateControls();
}

TUpdownNumberEdit* TDatePartsFrame::AddBox(TWinControl* Parent, int32_t Left, int32_t Top, int32_t ValueNo) {
  auto* box = New<TUpdownNumberEdit>(Parent);
  box->SetValidMinus(true);
  box->SetBounds(Left, Top, 72, 22);
  box->OnChange = [this, ValueNo](TObject*) { Change(ValueNo); };
  return box;
}

TComboBox* TDatePartsFrame::AddCombo(TWinControl* Parent, int32_t Left, int32_t Top, int32_t Width, int32_t ValueNo) {
  auto* combo = New<TComboBox>(Parent);
  combo->SetBounds(Left, Top, Width, 22);
  if (ValueNo >= 0) combo->OnChange = [this, ValueNo](TObject*) { Change(ValueNo); };
  return combo;
}

// Has to run before an entry is selected, since it replaces the lists. Modes above 2 share the
// last column.
void TDatePartsFrame::FillLists(bool IsEnd) {
  const size_t end = IsEnd ? 1 : 0;
  const size_t mode = std::min<size_t>(EditMode, 2);
  ComboBoxYear->SetItemsText(YearLists[end][mode]);
  ComboBoxMonth->SetItemsText(MonthLists[end][mode]);
  ComboBoxDay->SetItemsText(DayLists[end][mode]);
}

// The limits of 1 to 9999, 12 and 31 fit real dates only; a relative pattern holds offsets, which
// may be 0 or negative.
void TDatePartsFrame::SetBoxLimits(bool Limited) {
  UpdownNumberEditYear->SetLimit(Limited);
  UpdownNumberEditMonth->SetLimit(Limited);
  UpdownNumberEditDay->SetLimit(Limited);
}

void TDatePartsFrame::CheckBoxWeekDayClick(TObject*) {
  const bool week = CheckBoxWeekDay->GetChecked();
  PanelDay->SetVisible(!week);
  PanelWeek->SetVisible(week);
  // A day turned into a weekday rule starts from its own weekday and its count in the month.
  const TDateParts* p = GetDateParts();
  // A pattern that already holds a weekday code keeps its boxes, which also covers a tick set by
  // ShowData.
  if (week && p && !(p->Date().Day >= FirstWeekdayCode && p->Date().Day <= LastWeekdayCode)) {
    int32_t weekNo = 0, weekday = 0;
    WeekEntriesOf(p->Date(), weekNo, weekday);
    ComboBoxWeekNo->SetItemIndex(weekNo);
    ComboBoxWeek->SetItemIndex(weekday);
  }
  // Unticking writes the number in the day box, so the weekday rule is replaced by a plain day.
  Change(week ? 11 : 9);
}

void TDatePartsFrame::ShowEmpty() {
  FillLists(false);
  // Should setting the boxes fire their handlers, FUpdating is on and Change drops the call.
  UpdownNumberEditYear->SetValue(TodayDate.Year);
  UpdownNumberEditMonth->SetValue(1);
  UpdownNumberEditDay->SetValue(1);
  for (TComboBox* combo : {ComboBoxYearType, ComboBoxYear, ComboBoxMonth, ComboBoxDay}) combo->SetItemIndex(0);
  for (TUpdownNumberEdit* box : {UpdownNumberEditYearIcmt, UpdownNumberEditYearStep, UpdownNumberEditMonthIcmt,
                                 UpdownNumberEditMonthStep, UpdownNumberEditDayIcmt, UpdownNumberEditDayStep})
    box->SetValue(0);
}

void TDatePartsFrame::ShowYear(const TDateParts* P) {
  // A code in place of the year shows today's year, so the box offers a usable number when the
  // user turns to a plain one.
  const int32_t year = P->Date().Year > 0 ? P->Date().Year : TodayDate.Year;
  int32_t entry = 0;
  int32_t shown = year;
  if (P->IsGengo()) EraEntryOf(ProbeDate(year, P->Date()), entry, shown);
  ComboBoxYearType->SetItemIndex(entry);
  UpdownNumberEditYear->SetValue(shown);
}

void TDatePartsFrame::ShowData() {
  const TDateParts* p = GetDateParts();
  const bool r = p->IsRelative();
  const RDate& d = p->Date();
  LabelRelativeYear->SetVisible(r);
  LabelRelativeMonth->SetVisible(r);
  LabelRelativeDay->SetVisible(r);
  for (TControl* c : std::initializer_list<TControl*>{ComboBoxYearType, LabelSpecialYear, ComboBoxYear,
                                                      LabelSpecialMonth, ComboBoxMonth, CheckBoxWeekDay,
                                                      LabelSpecialDay, ComboBoxDay})
    c->SetVisible(!r);
  CheckBoxWeekDay->SetChecked(d.Day >= FirstWeekdayCode && d.Day <= LastWeekdayCode);
  // A relative offset may happen to lie among the weekday codes, such as 40 days, so the relative
  // flag wins over the tick.
  PanelDay->SetVisible(!CheckBoxWeekDay->GetChecked() || r);
  PanelWeek->SetVisible(CheckBoxWeekDay->GetChecked() && !r);
  // Lifted or set before the values go in, so that a relative 0 or -3 is not held to the limits.
  SetBoxLimits(!r);
  FillLists(p->IsEnd());
  if (r) {
    UpdownNumberEditYear->SetValue(d.Year);
    UpdownNumberEditMonth->SetValue(d.Month);
    UpdownNumberEditDay->SetValue(d.Day);
    for (TComboBox* combo : {ComboBoxYearType, ComboBoxYear, ComboBoxMonth, ComboBoxDay}) combo->SetItemIndex(0);
  } else {
    const size_t end = p->IsEnd() ? 1 : 0;
    const size_t mode = std::min<size_t>(EditMode, 2);
    ShowYear(p);
    UpdownNumberEditMonth->SetValue(d.Month >= 1 && d.Month <= 12 ? d.Month : 1);
    UpdownNumberEditDay->SetValue(d.Day >= 1 && d.Day <= 31 ? d.Day : 1);
    // A code this mode's list lacks gives -1 and selects nothing: -7 is entry 4 in mode 0 but has
    // no entry in mode 1.
    ComboBoxYear->SetItemIndex(EntryOfCode(YearCodes[end][mode], d.Year, d.Year > 0));
    ComboBoxMonth->SetItemIndex(EntryOfCode(MonthCodes[end][mode], d.Month, d.Month >= 1 && d.Month <= 12));
    ComboBoxDay->SetItemIndex(EntryOfCode(DayCodes[end][mode], d.Day, d.Day >= 1 && d.Day <= 31));
    if (d.Day >= FirstWeekdayCode && d.Day <= LastWeekdayCode) {
      // Undoes the packing: 55 - 33 = 22 gives 22 / 7 = 3, the second week, and 22 % 7 = 1,
      // Monday.
      ComboBoxWeekNo->SetItemIndex((d.Day - FirstWeekdayCode) / 7);
      ComboBoxWeek->SetItemIndex((d.Day - FirstWeekdayCode) % 7);
    }
  }
  UpdownNumberEditYearIcmt->SetValue(p->Icmt().Year);
  UpdownNumberEditMonthIcmt->SetValue(p->Icmt().Month);
  UpdownNumberEditDayIcmt->SetValue(p->Icmt().Day);
  UpdownNumberEditYearStep->SetValue(p->Step().Year);
  UpdownNumberEditMonthStep->SetValue(p->Step().Month);
  UpdownNumberEditDayStep->SetValue(p->Step().Day);
}

int32_t TDatePartsFrame::BoxYear() const {
  const int32_t entry = ComboBoxYearType->GetItemIndex();
  const int32_t value = BoxValue(UpdownNumberEditYear);
  // For relative patterns ShowData puts the era box at entry 0, so their year offset comes back
  // unchanged.
  if (entry >= 1 && entry <= static_cast<int32_t>(EraOffsets.size())) return value + EraOffsets[static_cast<size_t>(entry - 1)];
  return value;
}

void TDatePartsFrame::ApplyChange(int32_t ValueNo) {
  TDateParts* p = GetDateParts();
  if (!p) return;
  // SetDate, SetIcmt and SetStep take whole triples, so these copies supply the two parts that a
  // case does not replace.
  const RDate d = p->Date();
  const RDate icmt = p->Icmt();
  const RDate step = p->Step();
  const size_t end = p->IsEnd() ? 1 : 0;
  const size_t mode = std::min<size_t>(EditMode, 2);
  switch (ValueNo) {
    case 0: {
      const bool era = ComboBoxYearType->GetItemIndex() > 0;
      p->SetIsGengo(era);
      const int32_t year = d.Year > 0 ? d.Year : TodayDate.Year;
      int32_t entry = 0;
      int32_t shown = year;
      if (era) {
        // The list shows the era the date falls in, so that the box and the offset agree.
        EraEntryOf(ProbeDate(year, d), entry, shown);
        if (entry == 0) entry = ComboBoxYearType->GetItemIndex();
        ComboBoxYearType->SetItemIndex(entry);
        shown = year - EraOffsets[static_cast<size_t>(entry - 1)];
      }
      UpdownNumberEditYear->SetValue(shown);
      // Writes the year through case 1, with notices of its own. For 2024 the era box turns to 令和
      // and the year box to 6, and 6 + 2018 writes 2024 again; a year code becomes today's year.
      Change(1);
      break;
    }
    case 1:
      p->SetDate({BoxYear(), d.Month, d.Day});
      // A typed number ends the special year, so its list returns to （なし）.
      ComboBoxYear->SetItemIndex(0);
      break;
    case 2: {
      const int32_t entry = ComboBoxYear->GetItemIndex();
      // Going back to （なし） writes the number still in the box. Entry 3 writes -3 in a start
      // pattern and -4 in an end pattern.
      const int32_t year = entry <= 0 || entry > 5 ? BoxYear() : CodeOfEntry(YearCodes[end][mode], entry);
      if (year != 0) p->SetDate({year, d.Month, d.Day});
      break;
    }
    case 3: p->SetIcmt({BoxValue(UpdownNumberEditYearIcmt), icmt.Month, icmt.Day}); break;
    case 4: p->SetStep({BoxValue(UpdownNumberEditYearStep), step.Month, step.Day}); break;
    case 5:
      p->SetDate({d.Year, BoxValue(UpdownNumberEditMonth), d.Day});
      ComboBoxMonth->SetItemIndex(0);
      break;
    case 6: {
      const int32_t entry = ComboBoxMonth->GetItemIndex();
      const int32_t month =
          entry <= 0 || entry > 5 ? BoxValue(UpdownNumberEditMonth) : CodeOfEntry(MonthCodes[end][mode], entry);
      if (month != 0) p->SetDate({d.Year, month, d.Day});
      break;
    }
    case 7: p->SetIcmt({icmt.Year, BoxValue(UpdownNumberEditMonthIcmt), icmt.Day}); break;
    case 8: p->SetStep({step.Year, BoxValue(UpdownNumberEditMonthStep), step.Day}); break;
    case 9:
      p->SetDate({d.Year, d.Month, BoxValue(UpdownNumberEditDay)});
      ComboBoxDay->SetItemIndex(0);
      break;
    case 10: {
      const int32_t entry = ComboBoxDay->GetItemIndex();
      const int32_t day = entry <= 0 || entry > 6 ? BoxValue(UpdownNumberEditDay) : CodeOfEntry(DayCodes[end][mode], entry);
      if (day != 0) p->SetDate({d.Year, d.Month, day});
      break;
    }
    case 11: {
      // An empty selection is -1 and counts as entry 0; unguarded, two of them would make 33 - 7 -
      // 1 = 25, a plain day.
      const int32_t weekNo = std::max(0, ComboBoxWeekNo->GetItemIndex());
      const int32_t week = std::max(0, ComboBoxWeek->GetItemIndex());
      p->SetDate({d.Year, d.Month, FirstWeekdayCode + 7 * weekNo + week});
      break;
    }
    case 12: p->SetIcmt({icmt.Year, icmt.Month, BoxValue(UpdownNumberEditDayIcmt)}); break;
    case 13: p->SetStep({step.Year, step.Month, BoxValue(UpdownNumberEditDayStep)}); break;
    default: break;
  }
}

TDateSetFrame::TDateSetFrame(TControl* AOwner) : TDataFrame(AOwner) {
  SetBounds(0, 0, 400, 330);
  TabControl = New<TTabControl>(this);
  TabControl->SetBounds(0, 0, 400, 24);
  TabControl->OnChange = [this](TObject* Sender) { TabControlChange(Sender); };
  DatePartsFrame = New<TDatePartsFrame>(this);
  DatePartsFrame->SetParent(this);
  DatePartsFrame->SetTop(26);
  // The inner frame has already written its pattern when this fires; the set's frame passes the
  // notice on.
  DatePartsFrame->OnChange = [this](TObject* Sender, int32_t ValueNo) { DatePartsFrameChange(Sender, ValueNo); };
  ComboBoxEndDateKind = New<TComboBox>(this);
  ComboBoxEndDateKind->SetBounds(4, 300, 260, 22);
  ComboBoxEndDateKind->SetItemsText("終了年月日なし,終了年月日あり（通常指定）,終了年月日あり（±指定）");
  ComboBoxEndDateKind->OnChange = [this](TObject* Sender) { ComboBoxEndDateKindChange(Sender); };
  UpdateControls();
}

void TDateSetFrame::UpdateTabs() {
  const bool withEnd = GetDateSet() && GetDateSet()->EndDateParts();
  TabControl->SetTabsText(withEnd ? "開始年月日,終了年月日" : "年月日");
  TabControl->Repaint();
}

void TDateSetFrame::TabControlChange(TObject*) {
  if (!GetDateSet()) return;
  DatePartsFrame->SetDateParts(GetDateSet()->GetDateParts(TabControl->GetTabIndex()));
}

// 1000 lies beyond both ranges of forwarded numbers, 0 to 13 and 100 to 113.
void TDateSetFrame::ComboBoxEndDateKindChange(TObject*) { Change(1000); }

// Tab 1 shifts the number by 100: the month box of the end pattern reports 105, that of the start
// pattern 5.
void TDateSetFrame::DatePartsFrameChange(TObject*, int32_t ValueNo) { Change(ValueNo + 100 * TabControl->GetTabIndex()); }

void TDateSetFrame::ShowEmpty() {
  ComboBoxEndDateKind->SetItemIndex(0);
  DatePartsFrame->SetDateParts(nullptr);
  UpdateTabs();
  TabControl->SetTabIndex(0);
}

void TDateSetFrame::ShowData() {
  TDateSet* set = GetDateSet();
  UpdateTabs();
  TabControl->SetTabIndex(0);
  DatePartsFrame->SetDateParts(set->StartDateParts());
  const TDateParts* endParts = set->EndDateParts();
  ComboBoxEndDateKind->SetItemIndex(!endParts ? 0 : endParts->IsRelative() ? 2 : 1);
}

void TDateSetFrame::ApplyChange(int32_t ValueNo) {
  TDateSet* set = GetDateSet();
  if (!set) return;
  if (ValueNo == 1000) {
    const int32_t kind = ComboBoxEndDateKind->GetItemIndex();
    if (kind == 1 || kind == 2) set->CreateEndDateParts()->SetIsRelative(kind == 2);
    else set->DestroyEndDateParts();
    // The second tab has to exist before it can be selected.
    UpdateTabs();
    TabControl->SetTabIndex(kind == 1 || kind == 2 ? 1 : 0);
    // The inner frame does not own its pattern and may still point to the end pattern just
    // destroyed, so it is given a living one at once.
    DatePartsFrame->SetDateParts(set->GetDateParts(TabControl->GetTabIndex()));
    return;
  }
  // The inner frame edits the set's own pattern; a foreign one is copied in.
  const int32_t index = ValueNo < 100 ? 0 : 1;
  TDateParts* inner = DatePartsFrame->GetDateParts();
  // For the set's own pattern nothing is left to do, as the inner frame wrote it directly; this
  // pass then only carries the notices.
  if (inner && inner != set->GetDateParts(index)) set->SetDateParts(index, inner);
}

TDateSetDialog::TDateSetDialog() : FDateSet(New<TDateSet>()) {
  SetCaption("日付の編集");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  DateSetFrame = New<TDateSetFrame>(this);
  DateSetFrame->SetParent(this);
  DateSetFrame->OnChange = [this](TObject* Sender, int32_t ValueNo) { DateSetFrameChange(Sender, ValueNo); };
  LabelText = New<TLabel>(this);
  LabelText->SetBounds(8, DateSetFrame->GetHeight() + 4, 0, 0);
  LabelText->SetCaption("");
  const int32_t buttons = DateSetFrame->GetHeight() + 28;
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(DateSetFrame->GetWidth() - 164, buttons, 75, 25);
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(DateSetFrame->GetWidth() - 84, buttons, 75, 25);
  SetBounds(GetLeft(), GetTop(), DateSetFrame->GetWidth(), buttons + 33);
}

void TDateSetDialog::ShowSet() {
  // The pointer stays the same; handing it over again refills the controls from the set's new
  // contents.
  DateSetFrame->SetDateSet(FDateSet.get());
  LabelText->SetCaption(FDateSet->GetText());
}

void TDateSetDialog::SetDateSet(const TDateSet* Source) {
  if (Source) {
    // Edits go to the dialog's own set and not to Source, so after Cancel the caller simply
    // ignores the result. The cast only meets Assign's parameter type.
    FDateSet->Assign(const_cast<TDateSet*>(Source));
  } else {
    FDateSet->Clear();
    FDateSet->StartDateParts()->SetDate(TodayDate);
  }
  ShowSet();
}

void TDateSetDialog::SetWeeklyPreset(const RDate& Date) {
  FDateSet->Clear();
  // Every year and every month; 40 = 33 + 7 is every week's Sunday, and a Wednesday adds 3 and
  // gives 43.
  FDateSet->StartDateParts()->SetDate({-1, -1, 40 + WeekdayOf(Date)});
  ShowSet();
}

void TDateSetDialog::SetNoticePreset() {
  FDateSet->Clear();
  FDateSet->StartDateParts()->SetDate(RangeStartCodeDate);
  // Shifts the date by seven days towards the past; year and month are not shifted.
  FDateSet->StartDateParts()->SetIcmt({0, 0, -7});
  ShowSet();
}

// The edit is already in FDateSet here, so only the text needs renewing.
void TDateSetDialog::DateSetFrameChange(TObject*, int32_t) { LabelText->SetCaption(FDateSet->GetText()); }

TDateSetDialog::~TDateSetDialog() {
  // GetDateSetDialog registers just the shared dialog with the application, so another instance
  // has nothing to take back.
  if (DateSetDialog != this) return;
  DateSetDialog = nullptr;
  RemoveApplicationObject(this);
}

TDateSetDialog* DateSetDialog = nullptr;

TDateSetDialog* GetDateSetDialog() {
  if (!DateSetDialog) {
    DateSetDialog = New<TDateSetDialog>();
    AddApplicationObject(DateSetDialog);
  }
  return DateSetDialog;
}
