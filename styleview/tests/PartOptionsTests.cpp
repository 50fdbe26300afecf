// What every part option class shares: the value numbering, the stored keys, the setters' notices,
// the anti-alias levels read from files, and the preset rows.
#include <gtest/gtest.h>

#include <functional>

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/LayoutKinds.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/options/TextOptions.h"

namespace {

// Compares field by field, so a field added to RViewInfo goes unnoticed by these tests until it is
// listed here as well.
bool SameViewInfo(const RViewInfo& A, const RViewInfo& B) {
  return A.Status == B.Status && A.FontName == B.FontName && A.FontSize == B.FontSize &&
         A.FontStyleEx == B.FontStyleEx && A.Decorate == B.Decorate && A.LineWidth == B.LineWidth &&
         A.TextColor == B.TextColor && A.BackColor == B.BackColor && A.DecorateColor == B.DecorateColor;
}

// C's own values are IDs FirstID to LastID and value numbers FirstNo to FirstNo + ViewCount - 1;
// on a part of class T every one answers with its own view info, key and default.
template <class C, class T>
void ExpectOwnRange(int32_t FirstID, int32_t LastID, int32_t FirstNo, int32_t ViewCount) {
  const auto& table = C::ValueTable();
  EXPECT_EQ(table.FirstValueID(), FirstID);
  // NextValueID is one past the last ID, the place where a derived class goes on: TTextOption ends
  // at 15, so TDateOption starts at 16.
  EXPECT_EQ(table.NextValueID(), LastID + 1);
  EXPECT_EQ(table.FirstValueNo(), FirstNo);
  EXPECT_EQ(table.ViewInfoCount(), ViewCount);
  auto part = MakePart<T>();
  // The expected ID is counted here rather than read from the table. It grows by one per value
  // row, so the order of the rows decides the IDs, and a row moved or inserted shifts the IDs of
  // those after it.
  int32_t id = FirstID;
  for (const auto& row : table.Rows()) {
    // Rows that are not values take no ID, so they must not advance the counter.
    if (!row.IsValue) continue;
    SCOPED_TRACE(row.Key);
    EXPECT_STREQ(table.KeyOfID(id), row.Key);
    const int32_t no = table.ValueNoOf(id);
    TViewInfo* byID = part->GetViewInfoByID(id);
    // The type held in the row's default tells the two sorts of value apart. A row whose default
    // is an RViewInfo has a value number and a view info; any other has an ID only and answers
    // with -1 and null.
    if (const RViewInfo* def = std::get_if<RViewInfo>(&row.Default)) {
      // The two ASSERT checks leave this function at once, because the number and the pointer are
      // used right below. Only this range is given up; the calling test goes on with its next one.
      ASSERT_GE(no, FirstNo);
      ASSERT_NE(byID, nullptr);
      EXPECT_EQ(part->GetViewInfo(no), byID);
      std::string key;
      part->GetValueKey(no, key);
      EXPECT_EQ(key, row.Key);
      RViewInfo rec;
      part->GetDefaultViewInfo(no, rec);
      EXPECT_TRUE(SameViewInfo(rec, *def));
      // Nothing has been set on the new part, so its live view info must match the row's default
      // too, not just the record filled in by number.
      EXPECT_TRUE(byID->EqualDefault(*def));
    } else {
      EXPECT_EQ(no, -1);
      EXPECT_EQ(byID, nullptr);
    }
    ++id;
  }
  // Ending one past LastID shows that the table has exactly as many value rows as the range has
  // IDs: for 16 to 24 that is nine rows and a final id of 25.
  EXPECT_EQ(id, LastID + 1);
}

}  // namespace

// IDs and value numbers run on from base to derived class. TLayoutOption takes IDs 0 to 3 and
// number 0, so the ranges given for its direct descendants start at ID 4 and number 1. Ranges of
// sibling classes overlap, which means an ID has a meaning only together with the class of the
// part.
TEST(PartOptions, ValueRangesAlongTheClassChains) {
  ExpectOwnRange<TLayoutOption, TLayoutOption>(0, 3, 0, 1);
  ExpectOwnRange<TTextOption, TTextOption>(4, 15, 1, 1);
  // The text values are checked again on a date part: a derived class must leave the inherited IDs
  // and numbers where they were.
  ExpectOwnRange<TTextOption, TDateOption>(4, 15, 1, 1);
  ExpectOwnRange<TDateOption, TDateOption>(16, 24, 2, 3);
  ExpectOwnRange<TCalendarOption, TCalendarOption>(4, 26, 1, 9);
  ExpectOwnRange<TAnalogClockOption, TAnalogClockOption>(4, 43, 1, 6);
  ExpectOwnRange<TDigitalClockOption, TDigitalClockOption>(4, 9, 1, 1);
  ExpectOwnRange<TImageOption, TImageOption>(4, 8, 1, 1);
  ExpectOwnRange<TMemoOption, TMemoOption>(4, 5, 1, 1);
  // The counts include the inherited values. A date part has IDs 0 to 24, hence 25, and 1 + 1 + 3
  // = 5 view infos from its three classes.
  EXPECT_EQ(MakePart<TDateOption>()->GetValueIDCount(), 25);
  EXPECT_EQ(MakePart<TDateOption>()->GetValueCount(), 5);
  EXPECT_EQ(MakePart<TCalendarOption>()->GetValueIDCount(), 27);
  EXPECT_EQ(MakePart<TAnalogClockOption>()->GetValueCount(), 7);
}

TEST(PartOptions, EmptySectionGivesDefaultsAndWritesNoOwnKey) {
  ExpectEmptySectionGivesDefaults<TTextOption>();
  ExpectEmptySectionGivesDefaults<TDateOption>();
  ExpectEmptySectionGivesDefaults<TCalendarOption>();
  ExpectEmptySectionGivesDefaults<TAnalogClockOption>();
  ExpectEmptySectionGivesDefaults<TDigitalClockOption>();
  ExpectEmptySectionGivesDefaults<TImageOption>();
  ExpectEmptySectionGivesDefaults<TMemoOption>();
}

TEST(PartOptions, EveryKeyOffItsDefaultIsWrittenAloneAndReadsBack) {
  ExpectEachKeyRoundTrips<TTextOption, TTextOption>();
  ExpectEachKeyRoundTrips<TTextOption, TDateOption>();
  ExpectEachKeyRoundTrips<TDateOption, TDateOption>({{"Date", "2024/5/6"}});
  ExpectEachKeyRoundTrips<TCalendarOption, TCalendarOption>();
  ExpectEachKeyRoundTrips<TAnalogClockOption, TAnalogClockOption>();
  ExpectEachKeyRoundTrips<TDigitalClockOption, TDigitalClockOption>();
  ExpectEachKeyRoundTrips<TImageOption, TImageOption>();
  ExpectEachKeyRoundTrips<TMemoOption, TMemoOption>();
}

TEST(PartOptions, PresetOfAPartStoresOnlyItsNumber) {
  auto list = BuildDefaultStyleParts(0);
  for (int32_t i = 0; i < list->Count(); ++i) {
    SCOPED_TRACE(i);
    // The whole map is compared, so one preset value written beside DefaultIndex fails the test.
    // The file holds just the number, and the values themselves have to come from the preset
    // table.
    EXPECT_EQ(WrittenValues(list->Items(i)), (TKeyValues{{"DefaultIndex", "0"}}));
  }
}

// Setters store a new value inside one pair of notices and do nothing for the current value.
TEST(PartOptions, SettersNotifyOnlyOnChange) {
  using TSetter = std::function<void(TLayoutOption*, bool Change)>;
// Builds a lambda that sets Other when change is true and otherwise sets the value the getter
// returns. Other must differ from what the part holds at that moment, or the setter rightly stays
// silent and the test fails. The static_cast is unchecked, so Class must be the class of the
// case's part or one of its bases, as TTextOption is for a date part.
#define SETTER(Class, Name, Other)                                           \
  [](TLayoutOption* o, bool change) {                                        \
    auto* c = static_cast<Class*>(o);                                        \
    c->Set##Name(change ? Other : c->Get##Name());                           \
  }
  struct RCase {
    TLayoutOptionClass Class;
    std::vector<TSetter> Setters;
  };
  const RCase cases[] = {
      {TLayoutOptionClass::Of<TDateOption>(),
       {SETTER(TTextOption, Caption, std::string("%%年")), SETTER(TTextOption, Transparent, false),
        SETTER(TTextOption, AntiArius, 2), SETTER(TTextOption, Vertical, true), SETTER(TTextOption, VerticalAngle, 90),
        SETTER(TTextOption, Return, true), SETTER(TTextOption, FontSizeAuto, false),
        SETTER(TTextOption, LevelAlignment, 1), SETTER(TTextOption, VerticalAlignment, 2),
        SETTER(TTextOption, ColumnSpace, -3), SETTER(TTextOption, LineSpace, 4), SETTER(TDateOption, Kind, 5),
        SETTER(TDateOption, Style, 2), SETTER(TDateOption, UseStartDate, true), SETTER(TDateOption, AddYear, 1),
        SETTER(TDateOption, AddMonth, -1), SETTER(TDateOption, AddDay, 7)}},
      {TLayoutOptionClass::Of<TCalendarOption>(),
       {SETTER(TCalendarOption, ColCount, 4), SETTER(TCalendarOption, RowCount, 3), SETTER(TCalendarOption, TopWeek, 1),
        SETTER(TCalendarOption, ExceptDayVisible, true), SETTER(TCalendarOption, AllYearVisible, true),
        SETTER(TCalendarOption, Transparent, true), SETTER(TCalendarOption, UseStartDate, true),
        SETTER(TCalendarOption, AddMonth, 12), SETTER(TCalendarOption, StartMonth, 1),
        SETTER(TCalendarOption, YearStyle, 3), SETTER(TCalendarOption, MonthStyle, 2),
        SETTER(TCalendarOption, Month2Style, 11), SETTER(TCalendarOption, WeekStyle, 0),
        SETTER(TCalendarOption, Margin, 0.1)}},
      {TLayoutOptionClass::Of<TAnalogClockOption>(),
       {SETTER(TAnalogClockOption, Smooth, true), SETTER(TAnalogClockOption, FrameGradation, false),
        SETTER(TAnalogClockOption, Transparent, true), SETTER(TAnalogClockOption, ScaleText24Hour, true),
        SETTER(TAnalogClockOption, AntiArius, 1), SETTER(TAnalogClockOption, HourSpokeStyle, 0),
        SETTER(TAnalogClockOption, MinSpokeStyle, 0), SETTER(TAnalogClockOption, SecSpokeStyle, 0),
        SETTER(TAnalogClockOption, ScaleStyle, 0), SETTER(TAnalogClockOption, ScaleTextStyle, 8),
        SETTER(TAnalogClockOption, ScaleFramePercent, 5.0), SETTER(TAnalogClockOption, HourWidthPercent, 3.0),
        SETTER(TAnalogClockOption, HourRadiusStartPercent, 0.0), SETTER(TAnalogClockOption, HourRadiusEndPercent, 60.0),
        SETTER(TAnalogClockOption, MinWidthPercent, 3.0), SETTER(TAnalogClockOption, MinRadiusStartPercent, 0.0),
        SETTER(TAnalogClockOption, MinRadiusEndPercent, 80.0), SETTER(TAnalogClockOption, SecWidthPercent, 1.0),
        SETTER(TAnalogClockOption, SecRadiusStartPercent, 0.0), SETTER(TAnalogClockOption, SecRadiusEndPercent, 90.0),
        SETTER(TAnalogClockOption, Scale15WidthPercent, 1.0), SETTER(TAnalogClockOption, Scale15RadiusStartPercent, 85.0),
        SETTER(TAnalogClockOption, Scale15RadiusEndPercent, 96.0), SETTER(TAnalogClockOption, Scale5WidthPercent, 1.0),
        SETTER(TAnalogClockOption, Scale5RadiusStartPercent, 85.0),
        SETTER(TAnalogClockOption, Scale5RadiusEndPercent, 96.0), SETTER(TAnalogClockOption, Scale1WidthPercent, 1.0),
        SETTER(TAnalogClockOption, Scale1RadiusStartPercent, 85.0),
        SETTER(TAnalogClockOption, Scale1RadiusEndPercent, 96.0), SETTER(TAnalogClockOption, ScaleTextWidthPercent, 1.0),
        SETTER(TAnalogClockOption, ScaleTextPositionPercent, 70.0),
        SETTER(TAnalogClockOption, ScaleTextHeightPercent, 20.0), SETTER(TAnalogClockOption, CenterCirclePercent, 3.0),
        SETTER(TAnalogClockOption, CenterCircleOutlinePercent, 1.0)}},
      {TLayoutOptionClass::Of<TDigitalClockOption>(),
       {SETTER(TDigitalClockOption, DrawGray, false), SETTER(TDigitalClockOption, Hour24, false),
        SETTER(TDigitalClockOption, SecVisible, true), SETTER(TDigitalClockOption, Transparent, true),
        SETTER(TDigitalClockOption, AntiArius, 2)}},
      {TLayoutOptionClass::Of<TImageOption>(),
       {SETTER(TImageOption, Transparent, false), SETTER(TImageOption, AlignmentL, 1),
        SETTER(TImageOption, AlignmentV, 2), SETTER(TImageOption, Filename, std::string("photo.jpg"))}},
  };
#undef SETTER
  EnsureQtApp();
  for (const RCase& c : cases) {
    // One part serves all setters of its case, so their changes pile up. This is why the stored
    // values are taken anew before each change instead of once at the start.
    TOwned<TLayoutOption> part(c.Class.Create(nullptr));
    for (size_t i = 0; i < c.Setters.size(); ++i) {
      // The ID count stands for the class in the failure message: "25/3" is the date part's fourth
      // setter, Vertical.
      SCOPED_TRACE(std::to_string(part->GetValueIDCount()) + "/" + std::to_string(i));
      // A new counter for each setter keeps the notices of the earlier ones out of the counts.
      TNoticeCount notices(part.get());
      c.Setters[i](part.get(), false);
      EXPECT_EQ(notices.Changed, 0);
      const TKeyValues before = WrittenValues(part.get());
      c.Setters[i](part.get(), true);
      // The counter has been running since before the call with the current value, so exactly one
      // notice here also proves that this first call sent no Changing.
      EXPECT_EQ(notices.Changing, 1);
      EXPECT_EQ(notices.Changed, 1);
      // Notices alone could come from a setter that stores nothing; the written values must differ
      // as well.
      EXPECT_NE(WrittenValues(part.get()), before);
    }
  }
}

// An anti-alias level read from a file that is not 1, 2 or 4 reads as 1: the drawing scales its
// work bitmap by the level.
TEST(PartOptions, StoredAntiAliasLevelsOutsideOneTwoFourReadAsOne) {
  struct RCase {
    const char* Stored;
    int32_t Level;
  };
  // The 3 matters most: it lies between the allowed levels, so a plain range check from 1 to 4
  // would let it through. The others cover too large, zero and negative.
  const RCase cases[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"1000", 1}, {"3", 1}, {"0", 1}, {"-2", 1}};
  // Each of the three classes has its own AntiArius key. The lambdas hide the class, so one loop
  // can run all the cases on each of them.
  const std::vector<std::function<int32_t(const char*)>> readers = {
      [](const char* s) { return ReadBackPart<TTextOption>("AntiArius", s)->GetAntiArius(); },
      [](const char* s) { return ReadBackPart<TAnalogClockOption>("AntiArius", s)->GetAntiArius(); },
      [](const char* s) { return ReadBackPart<TDigitalClockOption>("AntiArius", s)->GetAntiArius(); },
  };
  for (const auto& read : readers)
    for (const RCase& c : cases) {
      SCOPED_TRACE(c.Stored);
      EXPECT_EQ(read(c.Stored), c.Level);
    }
  // A level set by the program stays what it is.
  auto text = MakePart<TTextOption>();
  text->SetAntiArius(4);
  EXPECT_EQ(text->GetAntiArius(), 4);
}

// Every row of every preset table names a value of its class that takes such a value.
TEST(PartOptions, PresetRowsNameValuesOfTheirClass) {
  // Kind is the layout kind that a style's part must have for the rows of Class to fit it.
  struct RCase {
    TLayoutOptionClass Class;
    const std::vector<RPresetRow>* Rows;
    int32_t Kind;
  };
  const RCase cases[] = {
      {TLayoutOptionClass::Of<TDateOption>(), &TDateOption::PresetRows(), lkDate},
      {TLayoutOptionClass::Of<TCalendarOption>(), &TCalendarOption::PresetRows(), lkCalendar},
      {TLayoutOptionClass::Of<TAnalogClockOption>(), &TAnalogClockOption::PresetRows(), lkAnalogClock},
      {TLayoutOptionClass::Of<TDigitalClockOption>(), &TDigitalClockOption::PresetRows(), lkDigitalClock},
      {TLayoutOptionClass::Of<TMemoOption>(), &TMemoOption::PresetRows(), lkMemo},
  };
  EnsureQtApp();
  for (const RCase& c : cases) {
    TOwned<TLayoutOption> part(c.Class.Create(nullptr));
    for (const RPresetRow& row : *c.Rows) {
      SCOPED_TRACE(std::to_string(row.StyleNo) + "/" + std::to_string(row.PartIndex) + " " + row.Name);
      // The rows of all styles go onto the same part one after another. Only the answer counts
      // here, that the part knows the name and accepts the value, not the mix of values it ends up
      // with.
      EXPECT_TRUE(part->ApplyPresetRow(row));
      // A negative StyleNo belongs to no single style, so there is no style to look up and no part
      // to compare.
      if (row.StyleNo < 0) continue;
      // The style has a part of the class's kind there (anywhere for a row of every part).
      const RDefaultStyle* style = DefaultStyle(row.StyleNo);
      // Stops the whole test on an unknown style number, since the style is read through this
      // pointer next.
      ASSERT_NE(style, nullptr);
      if (row.PartIndex >= 0) {
        // The index must be within the style before PartKind is asked about it.
        ASSERT_LT(row.PartIndex, style->PartCount());
        EXPECT_EQ(style->PartKind(row.PartIndex), c.Kind);
      } else {
        // Kinds is text with one digit per part, so kind 2 is looked for as the character '2'.
        // This works for kinds of a single digit only.
        EXPECT_NE(std::string(style->Kinds).find(char('0' + c.Kind)), std::string::npos);
      }
    }
  }
}

// With JustName a preset changes nothing of a part; every part of every built-in style gets its
// rectangle from the table.
TEST(PartOptions, BuiltInPartsTakeTheirRectanglesAndJustNameChangesNothing) {
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    const RDefaultStyle& style = DefaultStyles()[n];
    SCOPED_TRACE(style.Name);
    auto list = BuildDefaultStyleParts(n);
    for (int32_t p = 0; p < list->Count(); ++p) {
      TLayoutOption* part = list->Items(p);
      // Schedule parts are left out of the comparison with the table's rectangle, but they still
      // go through the JustName check below.
      if (style.PartKind(p) != lkSchedule) {
        EXPECT_TRUE(SameFloatRect(part->GetLayout(), style.Parts[p].Layout)) << p;
      }
      // Moves the part off preset n first. If its number were n already, a call that wrongly
      // stored n would leave the written values the same and go unseen.
      part->SetDefaultIndex(-1);
      const TKeyValues before = WrittenValues(part);
      // Created after SetDefaultIndex, so that a notice from that call is not counted against
      // ApplyPreset.
      TNoticeCount notices(part);
      part->ApplyPreset(n, true);
      EXPECT_EQ(WrittenValues(part), before);
      EXPECT_EQ(notices.Changed, 0);
    }
  }
}

// Kinds 1 to 6 make their option classes; any other kind a plain layout option that stores only
// the layout keys and Back.
TEST(PartOptions, KindsMakeTheirOptionClasses) {
  EnsureQtApp();
  TOwned<TLayoutOptionList> list(New<TLayoutOptionList>());
  // The order fixes the list positions used below: kinds 1 to 6 stand at index kind - 1, and the
  // kinds without a class of their own, 7, -1 and 0, at 6 to 8.
  const std::vector<int32_t> kinds = {1, 2, 3, 4, 5, 6, 7, -1, 0};
  // The class is chosen from the kind, but the part is told its kind separately, by SetLayoutKind.
  for (int32_t kind : kinds) list->Add(PartOptionClassOfKind(kind))->SetLayoutKind(kind);
  EXPECT_NE(dynamic_cast<TCalendarOption*>(list->Items(0)), nullptr);
  EXPECT_NE(dynamic_cast<TDateOption*>(list->Items(1)), nullptr);
  EXPECT_NE(dynamic_cast<TAnalogClockOption*>(list->Items(2)), nullptr);
  EXPECT_NE(dynamic_cast<TDigitalClockOption*>(list->Items(3)), nullptr);
  EXPECT_NE(dynamic_cast<TImageOption*>(list->Items(4)), nullptr);
  EXPECT_NE(dynamic_cast<TMemoOption*>(list->Items(5)), nullptr);
  for (int32_t i = 6; i < 9; ++i) {
    TLayoutOption* plain = list->Items(i);
    // Four IDs are just TLayoutOption's own range of 0 to 3, so no derived class with further
    // values was made.
    EXPECT_EQ(plain->GetValueIDCount(), 4);
    // A value at its default is not written, so the colour is changed to make the Back key appear.
    plain->GetBackInfo()->SetTextColor(0x0000FF);
    std::vector<std::string> expected = LayoutKeyNames;
    // Back belongs right after the first layout key. The lists are compared in order, so a key
    // written in another place fails too.
    expected.insert(expected.begin() + 1, "Back");
    EXPECT_EQ(WrittenKeys(plain), expected);
  }
}
