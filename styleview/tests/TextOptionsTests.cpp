/*
 * Checks which keys text and date options write and read back, which colour a date option gives a
 * day, and what the built-in style presets put into their date parts. The storage tests go through
 * WrittenValues and ReadBackPart, so they compare key and value pairs, including their order. The
 * preset tests build a whole part list by style number and pick parts by position, so reordering a
 * preset's parts breaks them even if no setting changes.
 */
#include <gtest/gtest.h>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/options/TextOptions.h"

namespace {

// Gives null when the part at Index is of another class; the preset loops assert on that before
// reading any setting.
TDateOption* DatePart(TLayoutOptionList* List, int32_t Index) { return dynamic_cast<TDateOption*>(List->Items(Index)); }

}  // namespace

TEST(TextOption, SpacesAreStoredColumnsFirst) {
  auto o = MakePart<TTextOption>();
  o->SetLineSpace(-2);
  o->SetColumnSpace(5);
  o->SetCaption("予定");
  const TKeyValues written = WrittenValues(o.get());
  // The keys common to all layouts are written first, so skipping as many entries as
  // LayoutKeyNames holds leaves the option's own. LineSpace is set before ColumnSpace above, yet
  // must come out after it.
  const TKeyValues own(written.begin() + LayoutKeyNames.size(), written.end());
  EXPECT_EQ(own, (TKeyValues{{"Caption", "予定"}, {"ColumnSpace", "5"}, {"LineSpace", "-2"}}));
}

TEST(DateOption, DateIsStoredOnlyWhenSet) {
  auto o = MakePart<TDateOption>();
  EXPECT_EQ(o->GetDate(), NoDate);
  for (const auto& [key, value] : WrittenValues(o.get())) EXPECT_NE(key, "Date");

  auto read = ReadBackPart<TDateOption>("Date", "2024/5/6");
  EXPECT_EQ(read->GetDate(), (RDate{2024, 5, 6}));
  // Date has to be the last pair written, in the same unpadded form it was read from.
  EXPECT_EQ(WrittenValues(read.get()).back(), (std::pair<std::string, std::string>{"Date", "2024/5/6"}));
  auto copy = MakePart<TDateOption>();
  copy->Assign(read.get());
  EXPECT_EQ(copy->GetDate(), (RDate{2024, 5, 6}));
  copy->Clear();
  EXPECT_EQ(copy->GetDate(), NoDate);

  // A damaged date reads as no date and loses nothing else.
  for (const char* damaged : {"", "2024/5", "abc", "2024/x/1", "0/0/0"}) {
    SCOPED_TRACE(damaged);
    EXPECT_EQ(ReadBackPart<TDateOption>("Date", damaged)->GetDate(), NoDate);
  }
}

TEST(DateOption, DayTextColourPrecedence) {
  auto o = MakePart<TDateOption>();
  // Four distinct colours, so that each result tells which info supplied it.
  o->GetViewInfoView()->SetTextColor(0x000001);
  o->GetSaturdayInfo()->SetTextColor(0x000002);
  o->GetSundayInfo()->SetTextColor(0x000003);
  o->GetHolidayInfo()->SetTextColor(0x000004);
  const RDate saturday{2024, 5, 4}, sunday{2024, 5, 5}, monday{2024, 5, 6};
  // Hidden at their default status: every day in the View colour.
  EXPECT_EQ(o->GetDayTextColor(sunday, true), 0x000001);
  EXPECT_EQ(o->GetDayTextColor(saturday, false), 0x000001);
  o->GetSaturdayInfo()->SetStatus(1);
  // Status 2 here, against 1 for the others: both values count as shown.
  o->GetSundayInfo()->SetStatus(2);
  o->GetHolidayInfo()->SetStatus(1);
  struct RCase {
    RDate Date;
    bool Holiday;
    TColor Color;
  };
  // The holiday flag outranks the weekday and is taken from the caller, not worked out from the
  // date: the same Monday gives 0x000001 without it and 0x000004 with it.
  const RCase cases[] = {
      {sunday, true, 0x000004}, {saturday, true, 0x000004}, {sunday, false, 0x000003},
      {saturday, false, 0x000002}, {monday, false, 0x000001}, {monday, true, 0x000004},
  };
  for (const RCase& c : cases) EXPECT_EQ(o->GetDayTextColor(c.Date, c.Holiday), c.Color);
}

TEST(DateOption, BlockMonthlyFontsFollowTheInstalledFonts) {
  struct RCase {
    std::set<std::string> Installed;
    const char* Fonts[3];
  };
  const RCase cases[] = {
      {{"Tahoma", "Arial Black"}, {"Arial Black", "Tahoma", "Arial Black"}},
      {{"Comic Sans MS"}, {"Comic Sans MS", "Comic Sans MS", "Comic Sans MS"}},
  };
  for (const RCase& c : cases) {
    // Must stand before the list is built, since the preset picks its fonts from the installed
    // set; with only Comic Sans MS there, all three parts fall back to it.
    TFontsInstalled fonts(c.Installed);
    auto list = BuildDefaultStyleParts(13);
    for (int32_t i = 0; i < 3; ++i) {
      TDateOption* part = DatePart(list.get(), 3 + i);
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(part->GetViewInfoView()->GetFontName(), c.Fonts[i]);
      EXPECT_EQ(part->GetViewInfoView()->GetFontStyleEx(), feBold);
      EXPECT_EQ(part->GetAntiArius(), 2);
      EXPECT_EQ(part->GetViewInfoView()->GetTextColor(), 0x334440);
    }
    EXPECT_EQ(DatePart(list.get(), 3)->GetLevelAlignment(), 2);
    EXPECT_EQ(DatePart(list.get(), 5)->GetStyle(), 11);
  }
}

// Each of the three year columns is labelled with its own year.
TEST(DateOption, ThreeYearStylesLabelEachColumn) {
  for (int32_t styleNo : {24, 25}) {
    SCOPED_TRACE(styleNo);
    auto list = BuildDefaultStyleParts(styleNo);
    // Parts 4 to 9 form two runs of three, each covering year offsets 0 to 2: i = 4 is part 8,
    // with AddYear 1 and, being in the second run, style 0.
    for (int32_t i = 0; i < 6; ++i) {
      TDateOption* part = DatePart(list.get(), 4 + i);
      ASSERT_NE(part, nullptr);
      EXPECT_TRUE(part->GetUseStartDate());
      EXPECT_FALSE(part->GetTransparent());
      EXPECT_EQ(part->GetKind(), 2);
      EXPECT_EQ(part->GetAddYear(), i % 3);
      EXPECT_EQ(part->GetStyle(), i < 3 ? 7 : 0);
      EXPECT_EQ(part->GetAntiArius(), i < 3 ? 4 : 1);
      EXPECT_EQ(part->GetLevelAlignment(), styleNo == 24 ? 1 : 0);
      EXPECT_EQ(part->GetViewInfoView()->GetFontStyleEx(), styleNo == 24 ? feBoldItalic : feBold);
    }
  }
}

TEST(DateOption, DailyPresets) {
  auto list = BuildDefaultStyleParts(0);
  TDateOption* day = DatePart(list.get(), 9);
  EXPECT_EQ(day->GetKind(), 4);
  EXPECT_EQ(day->GetViewInfoView()->GetTextColor(), 0x223330);
  EXPECT_EQ(day->GetSaturdayInfo()->GetStatus(), 1);
  EXPECT_EQ(day->GetHolidayInfo()->GetStatus(), 1);
  EXPECT_TRUE(SameFloatRect(day->GetLayout(), RLayout{16, 3, 18, 24}));
  TDateOption* weekday = DatePart(list.get(), 10);
  EXPECT_EQ(weekday->GetKind(), 5);
  EXPECT_EQ(weekday->GetStyle(), 3);
  EXPECT_EQ(weekday->GetLevelAlignment(), 2);
  // "GroupVerticalWeekly" gives its date parts only the common text colour.
  auto group = BuildDefaultStyleParts(12);
  TDateOption* plain = DatePart(group.get(), 4);
  // Repeats just the settings expected of the preset; equal written values then show that the
  // preset changed no other stored setting.
  auto fresh = MakePart<TDateOption>();
  fresh->SetLayoutKind(lkDate);
  fresh->GetViewInfoView()->SetTextColor(0x334440);
  plain->SetDefaultIndex(-1);
  EXPECT_EQ(WrittenValues(plain), WrittenValues(fresh.get()));
}
