/*
 * Tests the options of a layout part, whose values are described by tables instead of code for
 * each value, and the list that holds such parts. Each probe class passes its parent's table to
 * its own, and the tests follow that chain through numbering, ini reading and writing, clearing,
 * assigning and setting by name. The usual path is to make a part with MakePart, move values off
 * their defaults, act, and compare with numbers worked out from the tables. A change to a row or a
 * default therefore also changes the expected IDs, keys and values further down.
 */
#include <gtest/gtest.h>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/options/LayoutOptions.h"
#include "styleview/tests/OptionTestSupport.h"

namespace {

// A part kind with one value of every sort a table row can hold, and a class below it with one
// more display value, so that the numbering along a chain of three classes shows.
class TProbeOption : public TLayoutOptionOf<TProbeOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;
  // The table is built on the first call and shared by all parts of the class. The parent's table
  // is fetched while this one is being constructed, so it is complete first and is destroyed
  // later.
  static const TOptionValueTableOf<TProbeOption>& ValueTable() {
    // A row gives key, member and default, then optionally a read check and a flag. The order of
    // the rows fixes the numbering, and the false at the end of Hidden keeps it out of the value
    // IDs, though Clear and Assign still handle it.
    static const TOptionValueTableOf<TProbeOption> table(
        TLayoutOption::ValueTable(),
        {
            {"Flag", &TProbeOption::FFlag, true},
            {"Level", &TProbeOption::FLevel, 4, CheckAntiArius},
            {"Ink", &TProbeOption::FInk, RViewInfo{1, "Tahoma", 12, feNormal, 1, 0, 0x445550, 0xFFFFFF, 0xC0C0C0}},
            {"Ratio", &TProbeOption::FRatio, 0.05},
            {"Hidden", &TProbeOption::FHidden, false, nullptr, false},
            {"Title", &TProbeOption::FTitle, std::string("題名")},
            {"Pair", RTextAccess<TProbeOption>{PairText, SetPairText}, std::string("0:0")},
            {"Line", &TProbeOption::FLine, RViewInfo{0, "", 0, feNormal, -1, -1, 0x225030, 0xCBE9E0, 0x225030}},
        });
    return table;
  }

  bool FFlag = true;
  int32_t FLevel = 4;
  // Starts as null, yet the tests dereference it straight after MakePart, so creation must have
  // put a view info here.
  TViewInfo* FInk = nullptr;
  double FRatio = 0.05;
  bool FHidden = false;
  std::string FTitle;
  // FPairA and FPairB have no rows of their own. They are reached together as one text through the
  // Pair row.
  int32_t FPairA = 0;
  int32_t FPairB = 0;
  TViewInfo* FLine = nullptr;

private:
  static std::string PairText(const TProbeOption& O) { return std::to_string(O.FPairA) + ":" + std::to_string(O.FPairB); }
  // Splits at the first colon: "3:4" gives 3 and 4, and "3:" gives 3 and 0. A text without a colon
  // sets both to 0, which PairText then writes as "0:0".
  static void SetPairText(TProbeOption& O, const std::string& S) {
    const size_t colon = S.find(':');
    O.FPairA = colon == std::string::npos ? 0 : std::atoi(S.substr(0, colon).c_str());
    O.FPairB = colon == std::string::npos ? 0 : std::atoi(S.substr(colon + 1).c_str());
  }
};

class TProbeChild : public TLayoutOptionOf<TProbeChild, TProbeOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;
  static const TOptionValueTableOf<TProbeChild>& ValueTable() {
    // Linking to the probe's table makes this class's numbers continue where the probe's end, so
    // Count gets ID 11 and Mark ID 12.
    static const TOptionValueTableOf<TProbeChild> table(
        TProbeOption::ValueTable(),
        {
            {"Count", &TProbeChild::FCount, 7},
            {"Mark", &TProbeChild::FMark, RViewInfo{2, "", 0, feBold, 0, -1, clDefault, 0x808080, clDefault}},
        });
    return table;
  }
  int32_t FCount = 7;
  TViewInfo* FMark = nullptr;
};

// Counts the calls of PrintViewReady.
class TPrintProbe : public TLayoutOption {
public:
  using TLayoutOption::TLayoutOption;
  void PrintViewReady() override { ++Calls; }
  int Calls = 0;
};

// Compares field by field, with LineWidth matched exactly and no tolerance, so a record has to
// come back unrounded.
bool SameViewInfo(const RViewInfo& A, const RViewInfo& B) {
  return A.Status == B.Status && A.FontName == B.FontName && A.FontSize == B.FontSize &&
         A.FontStyleEx == B.FontStyleEx && A.Decorate == B.Decorate && A.LineWidth == B.LineWidth &&
         A.TextColor == B.TextColor && A.BackColor == B.BackColor && A.DecorateColor == B.DecorateColor;
}

}  // namespace

TEST(LayoutOption, CreationValues) {
  auto o = MakePart<TLayoutOption>();
  EXPECT_EQ(o->GetLayoutKind(), 0);
  EXPECT_FALSE(o->GetIsMain());
  EXPECT_TRUE(SameFloatRect(o->GetLayout(), RLayout{40, 40, 20, 20}));
  // The rectangle counts as one ID although it is stored under four ini keys. With LayoutKind,
  // IsMain and Back that makes four, of which only Back is a display value.
  EXPECT_EQ(o->GetValueIDCount(), 4);
  EXPECT_EQ(o->GetValueCount(), 1);
  EXPECT_EQ(o->GetBackInfo()->GetText(), o->GetViewInfo(0)->GetText());
  EXPECT_EQ(o->GetBackInfo()->GetTextColor(), 0x000000);
  EXPECT_EQ(o->GetBackInfo()->GetBackColor(), 0xFFFFFF);
  EXPECT_EQ(o->GetBackInfo()->GetFontStyleEx(), feNormal);
}

// The numbering of a chain: IDs 0-3 the layout option's, then 4-11 the probe's (Hidden is no
// value), then 12-13 the child's; value numbers 0 Back, 1-2 Ink and Line, 3 Mark.
TEST(LayoutOption, ValuesAreNumberedAlongTheClassChain) {
  auto o = MakePart<TProbeChild>();
  // Four IDs from the layout option, seven from the probe (eight rows less Hidden) and two from
  // the child make 13, so the IDs run from 0 to 12.
  EXPECT_EQ(o->GetValueIDCount(), 13);
  EXPECT_EQ(o->GetValueCount(), 4);
  struct RCase {
    int32_t ValueID;
    // The number among display values only, or -1 for a plain value, which has no view info and
    // whose key is not looked up by number.
    int32_t ValueNo;
    const char* Key;
    TViewInfo* Info;
  };
  const RCase cases[] = {
      {0, -1, "LayoutKind", nullptr}, {1, -1, "IsMain", nullptr},   {2, -1, "Layout", nullptr},
      {3, 0, "Back", o->GetBackInfo()}, {4, -1, "Flag", nullptr},     {5, -1, "Level", nullptr},
      {6, 1, "Ink", o->FInk},           {7, -1, "Ratio", nullptr},    {8, -1, "Title", nullptr},
      {9, -1, "Pair", nullptr},         {10, 2, "Line", o->FLine},    {11, -1, "Count", nullptr},
      {12, 3, "Mark", o->FMark},
  };
  // Count follows Line: its ID is the probe's count.
  EXPECT_EQ(TProbeChild::ValueTable().FirstValueID(), 11);
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.ValueID);
    EXPECT_EQ(o->GetViewInfoByID(c.ValueID), c.Info);
    if (c.ValueNo < 0) continue;
    EXPECT_EQ(o->GetViewInfo(c.ValueNo), c.Info);
    std::string key;
    o->GetValueKey(c.ValueNo, key);
    EXPECT_EQ(key, c.Key);
  }
  EXPECT_STREQ(TProbeOption::ValueTable().KeyOfID(9), "Pair");
  EXPECT_EQ(TProbeOption::ValueTable().ValueNoOf(10), 2);
  // Past the chain the root answers: no view info, no key, the nothing-set record.
  EXPECT_EQ(o->GetViewInfo(4), nullptr);
  EXPECT_EQ(o->GetViewInfoByID(13), nullptr);
  // Starts non-empty so that the check shows GetValueKey clearing the text for an unknown number,
  // not just leaving it alone.
  std::string key = "x";
  o->GetValueKey(4, key);
  EXPECT_EQ(key, "");
  RViewInfo rec;
  o->GetDefaultViewInfo(3, rec);
  EXPECT_TRUE(SameViewInfo(rec, RViewInfo{2, "", 0, feBold, 0, -1, clDefault, 0x808080, clDefault}));
  o->GetDefaultViewInfo(4, rec);
  EXPECT_TRUE(SameViewInfo(rec, RViewInfo{0, "", 0, feDefault, -1, -1.0, clDefault, clDefault, clDefault}));
}

TEST(LayoutOption, EmptySectionGivesDefaultsAndWritesOnlyLayoutKeys) {
  ExpectEmptySectionGivesDefaults<TLayoutOption>();
  ExpectEmptySectionGivesDefaults<TProbeChild>();
}

TEST(LayoutOption, EveryKeyOffItsDefaultIsWrittenAloneAndReadsBack) {
  ExpectEachKeyRoundTrips<TLayoutOption, TLayoutOption>();
  // "3:4" differs from the default "0:0" and has the form SetPairText can split, so it comes back
  // unchanged.
  ExpectEachKeyRoundTrips<TProbeOption, TProbeChild>({{"Pair", "3:4"}});
  ExpectEachKeyRoundTrips<TProbeChild, TProbeChild>();
}

TEST(LayoutOption, LayoutKeysAreWrittenAlwaysAndReadOnlyForOwnValues) {
  auto o = MakePart<TLayoutOption>();
  o->SetLayoutKind(9);  // no part kind: a plain layout option
  o->SetLayout(RLayout{1.5, -2, 100, 33.25});
  o->GetBackInfo()->SetBackColor(0x00FF00);
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  o->SaveToIniFile(ini.get(), "Layout00");
  // The text of Back is taken from the section itself, so this comparison fixes only the place and
  // name of that key. Its content is checked by the colour read back below.
  const TKeyValues expected = {{"DefaultIndex", "-1"}, {"Back", SectionValues(*ini, "Layout00")[1].second},
                               {"LayoutKind", "9"},    {"IsMain", "0"},
                               {"LayoutLeft", "1.5"},  {"LayoutTop", "-2"},
                               {"LayoutWidth", "100"}, {"LayoutHeight", "33.25"}};
  EXPECT_EQ(SectionValues(*ini, "Layout00"), expected);
  auto back = MakePart<TLayoutOption>();
  ASSERT_TRUE(back->LoadFromIniFile(ini.get(), "Layout00"));
  EXPECT_EQ(back->GetLayoutKind(), 9);
  EXPECT_TRUE(SameFloatRect(back->GetLayout(), RLayout{1.5, -2, 100, 33.25}));
  EXPECT_EQ(back->GetBackInfo()->GetBackColor(), 0x00FF00);

  // Missing layout keys give the creation rectangle, one by one.
  TOwned<TMemIniFile> partial(New<TMemIniFile>(""));
  // The part is reused on purpose. It still holds kind 9 and a left edge of 1.5 from the first
  // load, so getting 0 and 40 shows that missing keys reset values and do not keep the old ones.
  partial->WriteString("P", "LayoutTop", "7");
  partial->WriteString("P", "IsMain", "1");
  ASSERT_TRUE(back->LoadFromIniFile(partial.get(), "P"));
  EXPECT_TRUE(SameFloatRect(back->GetLayout(), RLayout{40, 7, 20, 20}));
  EXPECT_TRUE(back->GetIsMain());
  EXPECT_EQ(back->GetLayoutKind(), 0);
}

// A part that follows a built-in style stores only its number; reading it takes a display value
// whose key holds a text but none of the other keys.
TEST(LayoutOption, PresetPartStoresOnlyItsNumber) {
  auto o = MakePart<TProbeOption>();
  o->SetDefaultIndex(2);
  // Title and Ink are moved off their defaults so that they would be written if the part did not
  // follow a built-in style.
  o->FTitle = "自前";
  o->FInk->SetTextColor(0x111111);
  EXPECT_EQ(WrittenKeys(o.get()), std::vector<std::string>{"DefaultIndex"});

  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  ini->WriteString("P", "DefaultIndex", "2");
  ini->WriteString("P", "Ink", "1,Arial,9,Bold,,,$000000,$FFFFFF,$000000");
  ini->WriteString("P", "Title", "読まない");
  ini->WriteString("P", "LayoutLeft", "3");
  auto back = MakePart<TProbeOption>();
  ASSERT_TRUE(back->LoadFromIniFile(ini.get(), "P"));
  EXPECT_EQ(back->FInk->GetFontName(), "Arial");
  EXPECT_EQ(back->FTitle, "題名");
  EXPECT_EQ(back->GetLayout().Left, 40);
}

TEST(LayoutOption, ReadCheckRepairsStoredIntegers) {
  struct RCase {
    const char* Stored;
    int32_t Level;
  };
  // 1, 2 and 4 pass the check unchanged, and the other numbers become 1. A text that is no number
  // gives the row's default of 4, not the repair value.
  const RCase cases[] = {{"1", 1}, {"2", 2}, {"4", 4}, {"1000", 1}, {"0", 1}, {"-4", 1}, {"3", 1}, {"x", 4}};
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Stored);
    TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
    ini->WriteString("P", "Level", c.Stored);
    auto o = MakePart<TProbeOption>();
    ASSERT_TRUE(o->LoadFromIniFile(ini.get(), "P"));
    EXPECT_EQ(o->FLevel, c.Level);
  }
}

TEST(LayoutOption, ClearResetsValuesButKeepsKindMainAndRectangle) {
  auto o = MakePart<TProbeOption>();
  o->SetLayoutKind(3);
  o->SetIsMain(true);
  o->SetLayout(RLayout{1, 2, 3, 4});
  o->GetBackInfo()->SetTextColor(0x0000FF);
  o->FFlag = false;
  o->FHidden = true;
  // Pair is reset through its text: the default "0:0" goes through SetPairText and brings this 5
  // back to 0.
  o->FPairA = 5;
  o->Clear();
  EXPECT_EQ(o->GetLayoutKind(), 3);
  EXPECT_TRUE(o->GetIsMain());
  EXPECT_TRUE(SameFloatRect(o->GetLayout(), RLayout{1, 2, 3, 4}));
  EXPECT_EQ(o->GetBackInfo()->GetTextColor(), 0x000000);
  EXPECT_TRUE(o->FFlag);
  EXPECT_FALSE(o->FHidden);
  EXPECT_EQ(o->FPairA, 0);
}

TEST(LayoutOption, AssignCopiesEverything) {
  auto from = MakePart<TProbeChild>();
  from->SetLayoutKind(5);
  from->SetIsMain(true);
  from->SetLayout(RLayout{5, 6, 7, 8});
  // Mark's default status is 2, so 0 shows that the content of the view info is copied. The other
  // values are also moved off their defaults, since a skipped copy would otherwise go unnoticed.
  from->FMark->SetStatus(0);
  from->FRatio = 0.5;
  from->FHidden = true;
  from->FPairB = 9;
  from->FCount = 1;
  auto to = MakePart<TProbeChild>();
  to->Assign(from.get());
  EXPECT_EQ(to->GetLayoutKind(), 5);
  EXPECT_TRUE(to->GetIsMain());
  EXPECT_TRUE(SameFloatRect(to->GetLayout(), RLayout{5, 6, 7, 8}));
  EXPECT_EQ(to->FMark->GetStatus(), 0);
  EXPECT_EQ(to->FRatio, 0.5);
  EXPECT_TRUE(to->FHidden);
  EXPECT_EQ(to->FPairB, 9);
  EXPECT_EQ(to->FCount, 1);
  // From a plain layout option only the layout values come over.
  auto plain = MakePart<TLayoutOption>();
  plain->SetLayout(RLayout{0, 0, 1, 1});
  to->Assign(plain.get());
  EXPECT_TRUE(SameFloatRect(to->GetLayout(), RLayout{0, 0, 1, 1}));
  // A plain layout option has no Count, so the 1 from the first Assign stays and does not fall
  // back to the default of 7.
  EXPECT_EQ(to->FCount, 1);
}

TEST(LayoutOption, MainFlagAndRectangleNotifyEvenWhenUnchanged) {
  auto o = MakePart<TLayoutOption>();
  TNoticeCount notices(o.get());
  o->SetLayout(o->GetLayout());
  EXPECT_EQ(notices.Changing, 1);
  EXPECT_EQ(notices.Changed, 1);
  // The flag is already false, yet the count of Changed goes from 1 to 2. Code that listens must
  // expect notices without a real change.
  o->SetIsMain(false);
  EXPECT_EQ(notices.Changed, 2);
}

TEST(LayoutOption, PresetValuesAreSetByName) {
  auto o = MakePart<TProbeChild>();
  EXPECT_TRUE(o->SetPresetValue("Count", 3));
  EXPECT_TRUE(o->SetPresetValue("Ratio", 1));  // a whole number for a fraction
  EXPECT_TRUE(o->SetPresetValue("Title", std::string("週")));
  EXPECT_TRUE(o->SetPresetValue("Pair", std::string("1:2")));
  EXPECT_TRUE(o->SetPresetValue("IsMain", true));
  EXPECT_FALSE(o->SetPresetValue("Pair", 3));  // a text value takes a text only
  EXPECT_FALSE(o->SetPresetValue("Nothing", 1));
  EXPECT_FALSE(o->SetPresetValue("Ink", 1));  // a display value is no plain value
  EXPECT_EQ(o->FCount, 3);
  EXPECT_EQ(o->FRatio, 1.0);
  EXPECT_EQ(o->FTitle, "週");
  // Still 2 from "1:2", which also shows that the refused whole number above left the pair
  // untouched.
  EXPECT_EQ(o->FPairB, 2);
  EXPECT_TRUE(o->GetIsMain());
  EXPECT_EQ(o->FindViewInfo("Mark"), o->FMark);
  EXPECT_EQ(o->FindViewInfo("Back"), o->GetBackInfo());
  EXPECT_EQ(o->FindViewInfo("Nothing"), nullptr);
}

TEST(LayoutOptionList, AddsPartsOfAClassInPageOrder) {
  EnsureQtApp();
  TOwned<TLayoutOptionList> list(New<TLayoutOptionList>());
  TLayoutOption* a = list->Add(TLayoutOptionClass::Of<TPrintProbe>());
  TLayoutOption* b = list->Add(TLayoutOptionClass::Of<TProbeOption>());
  // The same class is added twice, and each call makes a separate part.
  TLayoutOption* c = list->Add(TLayoutOptionClass::Of<TPrintProbe>());
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Items(0), a);
  EXPECT_EQ(list->Items(1), b);
  EXPECT_EQ(list->Items(2), c);
  EXPECT_EQ(b->GetDataList(), list.get());
  EXPECT_NE(dynamic_cast<TProbeOption*>(b), nullptr);
  list->PrintViewReady();
  // Exactly one call for each probe: the list passes PrintViewReady on to its parts, the last one
  // included, and does not repeat it.
  EXPECT_EQ(static_cast<TPrintProbe*>(a)->Calls, 1);
  EXPECT_EQ(static_cast<TPrintProbe*>(c)->Calls, 1);
}
