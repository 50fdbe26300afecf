/*
 * Checks whole schedule styles: the table of built-in styles, the parts a style is made of, and
 * the files it is saved to and loaded from. BuiltIn gives a style a number from the table, which
 * fills in its name, category and parts. Setting the index to -1 keeps those as the style's own
 * values, and its file then carries the parts in sections Layout00, Layout01 and so on. SavedBytes
 * and the loading helpers take a style through a file and back, and several tests compare the
 * bytes of a second save with the first. Parts belong to their style, so pointers from TablePart
 * are good only while it lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/options/TextOptions.h"
#include "foundation/view/VerInfos.h"
#include "platform/system/Cp932.h"

namespace {

using TStyle = TOwned<TScheduleStyle>;

// EnsureQtApp runs before the style is constructed, so tests that start from this helper need not
// call it themselves. The new style has no parts and starts in landscape.
TStyle MakeStyle() {
  EnsureQtApp();
  return TStyle(New<TScheduleStyle>(nullptr));
}

// Setting the index is enough to build the parts; callers read the part count straight away
// without applying anything further.
TStyle BuiltIn(int32_t StyleNo) {
  TStyle style = MakeStyle();
  style->SetDefaultIndex(StyleNo);
  return style;
}

// The bytes of the style's file.
std::string SavedBytes(TScheduleStyle* Style, const TTempDir& Dir, const std::string& Name = "s.vls") {
  // Some callers drop the returned bytes and want just the file. The default name is reused within
  // a test, so a later call overwrites the earlier file.
  Style->SaveToFile(Dir.File(Name), "Style", false);
  return ReadFileBytes(Dir.Path() / Name);
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and do not compile in a
// function that returns one. A file without a section "Style" makes LoadFromFile return false, so
// such a file cannot go through this helper.
TStyle LoadedFrom(const TTempDir& Dir, const std::string& Name) {
  TStyle style = MakeStyle();
  EXPECT_TRUE(style->LoadFromFile(Dir.File(Name), "Style"));
  return style;
}

// Text has to be a complete ini file with section headers and CRLF line ends, as it is written to
// disk byte for byte and read back from there. The style is filled through LoadFromIniFile, so
// there is no result to check.
TStyle LoadedFromText(const std::string& Text) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "f.vls", Text);
  TOwned<TMemIniFile> ini(New<TMemIniFile>(dir.File("f.vls")));
  TStyle style = MakeStyle();
  style->LoadFromIniFile(ini.get(), "Style");
  return style;
}

// Gives null when the part is of another kind, so a test that needs a table asserts the result or
// relies on knowing the style's parts. The style keeps ownership.
TScheduleOption* TablePart(TScheduleStyle* Style, int32_t Index) {
  return dynamic_cast<TScheduleOption*>(Style->GetLayoutOption(Index));
}

// Moves every value of class C's own table off its default; texts take Text.
template <class C>
void MoveOffDefaults(C& Part, const std::string& Text) {
  // Covers the rows of C's own table and not those of its base classes. A caller therefore runs it
  // once per class in the chain, naming the base as the template argument.
  for (const auto& row : C::ValueTable().Rows()) {
    // Rows that have no field behind them, or are not marked as values, have nothing to be moved.
    if (std::holds_alternative<std::monostate>(row.Field) || !row.IsValue) continue;
    // The field is a pointer to a member that itself holds a pointer, so the display value is
    // changed in place and its object stays the same.
    if (auto* view = std::get_if<TViewInfo* C::*>(&row.Field)) {
      TViewInfo* v = Part.*(*view);
      v->SetTextColor(0x102030);
      // The blanks at both ends are part of the name, so the test fails if writing or reading
      // trims them.
      v->SetFontName(" " + Text + " ");
      v->SetLineWidth(1.5);
    } else if (std::holds_alternative<RTextAccess<C>>(row.Field)) {
      // A value reached through a text accessor, such as a set or a division, has a syntax of its
      // own and would not accept Text. The caller sets those by hand.
      continue;
    } else if (std::holds_alternative<std::string C::*>(row.Field)) {
      C::ValueTable().SetByKey(Part, row.Key, Text);
    } else {
      // The read check goes along with the default because a value outside the range would be
      // altered on loading, and the second file would then differ from the first.
      C::ValueTable().SetByKey(Part, row.Key, OtherValue(row.Default, row.ReadCheck));
    }
  }
}

}  // namespace

TEST(ScheduleStyles, EveryBuiltInStyle) {
  // The numbers of the styles that carry a tab mark. A change to the order of the built-in table
  // has to be carried over here, and to the number 28 below, the one style in portrait and the one
  // with its paper visible.
  const std::set<int32_t> tabs = {0, 6, 8, 11, 13, 18, 19, 23, 25, 27};
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    SCOPED_TRACE(n);
    const RDefaultStyle& table = DefaultStyles()[n];
    TStyle style = BuiltIn(n);
    EXPECT_EQ(style->GetName(), table.Name);
    EXPECT_EQ(style->GetDefaultIndex(), n);
    EXPECT_EQ(style->GetCategory(), table.Category);
    EXPECT_EQ(style->TabMark, tabs.count(n) > 0);
    EXPECT_EQ(style->GetOrientation(), n != 28);
    EXPECT_EQ(style->GetPaperVisible(), n == 28);
    ASSERT_EQ(style->GetLayoutOptionCount(), table.PartCount());
    for (int32_t p = 0; p < table.PartCount(); ++p) {
      SCOPED_TRACE(p);
      TLayoutOption* part = style->GetLayoutOption(p);
      EXPECT_EQ(part->GetLayoutKind(), table.PartKind(p));
      // The parts carry the style's number as well, not just the style.
      EXPECT_EQ(part->GetDefaultIndex(), n);
      EXPECT_TRUE(SameFloatRect(part->GetLayout(), table.Parts[p].Layout));
      EXPECT_EQ(part->GetIsMain(), table.Parts[p].IsMain);
      // A part must have exactly the class that the style would create for its kind, since loading
      // from a file makes its parts by that same mapping.
      EXPECT_EQ(part->GetLayoutOptionClass(), style->GetOptionClass(table.PartKind(p)));
      EXPECT_EQ(dynamic_cast<TScheduleOption*>(part) != nullptr, table.PartKind(p) == lkSchedule);
    }
  }
  EXPECT_EQ(BuiltIn(28)->GetLayoutOptionCount(), 4);
  EXPECT_EQ(BuiltIn(12)->GetCategory(), "");
}

TEST(ScheduleStyles, KindsCaptionsAndFiles) {
  TStyle style = MakeStyle();
  // The position of a caption is the number of its kind, from 0 for the table to 6 for the memo,
  // so the order counts as much as the words.
  EXPECT_EQ(style->GetLayoutKindNames(),
            (std::vector<std::string>{"スケジュール", "カレンダー", "暦文字", "アナログ時計", "デジタル時計", "画像", "メモ"}));
  EXPECT_EQ(style->GetFileExt(), ".vls");
  EXPECT_EQ(style->GetFileFilter(), "Velmora スタイルファイル(*.vls)|*.vls");
  EXPECT_TRUE(style->GetOrientation());
  EXPECT_EQ(style->GetValueCount(), 8);
  std::string key;
  style->GetValueKey(6, key);
  EXPECT_EQ(key, "BackAll");
  style->GetValueKey(7, key);
  EXPECT_EQ(key, "LayoutLine");
  EXPECT_EQ(style->GetViewInfoByID(38), style->GetLayoutLineInfo());
  EXPECT_EQ(style->GetViewInfo(6)->GetBackColor(), 0xFFFFFF);
  struct Case {
    int32_t Kind;
    bool (*Is)(TLayoutOption*);
  };
  const Case cases[] = {
      {0, [](TLayoutOption* o) { return dynamic_cast<TScheduleOption*>(o) != nullptr; }},
      {1, [](TLayoutOption* o) { return dynamic_cast<TCalendarOption*>(o) != nullptr; }},
      {2, [](TLayoutOption* o) { return dynamic_cast<TDateOption*>(o) != nullptr; }},
      {3, [](TLayoutOption* o) { return dynamic_cast<TAnalogClockOption*>(o) != nullptr; }},
      {4, [](TLayoutOption* o) { return dynamic_cast<TDigitalClockOption*>(o) != nullptr; }},
      {5, [](TLayoutOption* o) { return dynamic_cast<TImageOption*>(o) != nullptr; }},
      {6, [](TLayoutOption* o) { return dynamic_cast<TMemoOption*>(o) != nullptr; }},
      {7, [](TLayoutOption* o) { return typeid(*o) == typeid(TLayoutOption); }},
  };
  for (const Case& c : cases) {
    TLayoutOption* part = style->GetLayoutOptionList()->Add(style->GetOptionClass(c.Kind));
    EXPECT_TRUE(c.Is(part)) << c.Kind;
  }
  // The base style knows no kinds: it has no captions, gives TLayoutOption even for kind 0, and
  // starts in portrait where a schedule style starts in landscape.
  TOwned<TLayoutStyle> plain(New<TLayoutStyle>(nullptr));
  EXPECT_FALSE(plain->GetOrientation());
  EXPECT_TRUE(plain->GetLayoutKindNames().empty());
  EXPECT_EQ(plain->GetOptionClass(0), TLayoutOptionClass::Of<TLayoutOption>());
}

// The part's section of "Weekly" once the style has own values.
TEST(ScheduleStyles, WeeklyPartSection) {
  TStyle style = BuiltIn(2);
  TScheduleOption* table = TablePart(style.get(), 0);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetCycle(), 7);
  EXPECT_EQ(table->GetTerm(), 1);
  EXPECT_TRUE(table->GetTimeAreaVisible());
  EXPECT_TRUE(table->GetScheduleReturn());
  // While the style follows a built-in number its file holds that number and no parts. With -1 the
  // values stay as they are but are now written out.
  style->SetDefaultIndex(-1);
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  style->SaveToIniFile(ini.get(), "Style");
  // Values equal to their defaults are left out: Cycle is 7 here and does not appear, while Term
  // is 1 against a default of 4 and does. The two display values are taken from the part itself,
  // and a few of their details are checked separately below.
  const TKeyValues expected = {
      {"DefaultIndex", "-1"},
      {"DateAreaLine", table->GetDateAreaLineInfo()->GetText()},
      {"ColumnLevel", table->GetColumnLevelInfo()->GetText()},
      {"LayoutKind", "0"},
      {"IsMain", "0"},
      {"LayoutLeft", "15"},
      {"LayoutTop", "2"},
      {"LayoutWidth", "83"},
      {"LayoutHeight", "96"},
      {"ScheduleReturn", "1"},
      {"TimeAreaVisible", "1"},
      {"TimeAreaVerticalDivide", "1"},
      {"TimeScaleVertical", "0"},
      {"Term", "1"},
  };
  EXPECT_EQ(SectionValues(*ini, "Layout00"), expected);
  EXPECT_EQ(table->GetColumnLevelInfo()->GetStatus(), 0);
  EXPECT_EQ(table->GetDateAreaLineInfo()->GetDecorate(), 2);
  // The style has six parts, numbered from 00, so Layout05 is the last section and Layout06 must
  // not exist.
  EXPECT_EQ(SectionKeys(*ini, "Layout05").front(), "DefaultIndex");
  EXPECT_TRUE(SectionKeys(*ini, "Layout06").empty());
}

TEST(ScheduleStyles, DailyTablesUseOneFont) {
  TStyle style = BuiltIn(0);
  struct Case {
    int32_t Part;
    const char* Other;
    double OtherSize;
  };
  // Each of these tables has one display value in a size of its own; the others share size 14.
  const Case cases[] = {{1, "ScheduleAlmanac", 12}, {2, "TimeSchedule", 11}, {3, "ScheduleRankC", 9}};
  for (const Case& c : cases) {
    TScheduleOption* table = TablePart(style.get(), c.Part);
    ASSERT_NE(table, nullptr) << c.Part;
    // Runs over all the display values of the table, including the one that comes before its own
    // numbering, so the shared font has to reach that one too.
    for (int32_t i = 0; i < table->GetValueCount(); ++i) {
      std::string key;
      table->GetValueKey(i, key);
      SCOPED_TRACE(testing::Message() << c.Part << " " << key);
      EXPECT_EQ(table->GetViewInfo(i)->GetFontName(), "メイリオ");
      EXPECT_EQ(table->GetViewInfo(i)->GetFontSize(), key == c.Other ? c.OtherSize : 14);
    }
  }
  EXPECT_TRUE(style->GetLayoutOption(3)->GetIsMain());
  EXPECT_EQ(ByteSetToText(TablePart(style.get(), 1)->GetTodoFilter()), "1");
  EXPECT_EQ(ByteSetToText(TablePart(style.get(), 1)->GetAlmanacFilter()), "0,5,7,8,9,10,11,12,13,14,15,16,17");
}

TEST(ScheduleStyles, BlockMonthly3ShowsThreeMonths) {
  TStyle style = BuiltIn(15);
  // The first table shows the current month as 6 lines of 7 days; the other two show the month
  // before and the month after as a single line of 31.
  const int32_t months[] = {0, -1, 1};
  const int32_t terms[] = {6, 1, 1};
  for (int32_t p = 0; p < 3; ++p) {
    TScheduleOption* table = TablePart(style.get(), p);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetAddMonth(), months[p]);
    EXPECT_EQ(table->GetTerm(), terms[p]);
    EXPECT_EQ(table->GetCycle(), p == 0 ? 7 : 31);
  }
  EXPECT_EQ(ByteSetToText(style->GetAlmanacFilter()), "0,7,8,11");
}

TEST(ScheduleStyles, PresetWithJustNameChangesNoPart) {
  TStyle style = BuiltIn(14);
  TScheduleOption* table = TablePart(style.get(), 0);
  table->SetDefaultIndex(-1);
  const TKeyValues before = WrittenValues(table);
  // The second argument limits the preset to the name. Comparing all written values shows that
  // nothing else of style 3 came over, and the division, six records that each cut a block into 1
  // by 2, is still the one given by style 14.
  table->ApplyPreset(3, true);
  EXPECT_EQ(WrittenValues(table), before);
  EXPECT_EQ(table->GetBlockDivideInfo().GetText(), "5:0:1:2;5:1:1:2;5:2:1:2;5:3:1:2;5:4:1:2;5:5:1:2");
}

// Counts derived from the values are current after the next change of a part built by a preset.
TEST(ScheduleStyles, DerivedCountsAfterAPreset) {
  TStyle style = BuiltIn(18);
  TScheduleOption* table = TablePart(style.get(), 0);
  // The height has nothing to do with months; it is set just to have a change reported. The value
  // must differ from the present one, as a setter given an equal value reports nothing and the
  // counts would not be worked out.
  table->SetHintBlockSizeHeight(201);
  EXPECT_TRUE(table->GetIsMonthly());
  EXPECT_EQ(table->GetColumnKind(true), ckMonth);
}

TEST(ScheduleStyles, YearRangeAndAlmanacFilter) {
  struct Case {
    int32_t StyleNo, First, Last;
    const char* Almanac;
  };
  // Styles 24 and 26 give the ranges that a multi-year table has with 3 and 10 lines: 2011 - 3 + 1
  // = 2009 and 2011 - 10 + 1 = 2002. The others answer with the year asked for. Style 27 shows
  // that the filter may also be empty.
  const Case cases[] = {
      {24, 2009, 2011, "0,7,8"}, {26, 2002, 2011, "0,7,8"}, {27, 2010, 2010, ""}, {13, 2010, 2010, "0,8,11"},
      {0, 2010, 2010, "0,5,7,8,9,10,11,12,13,14,15,16,17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.StyleNo);
    TStyle style = BuiltIn(c.StyleNo);
    int32_t first = 0, last = 0;
    style->GetYearRange(2010, first, last);
    EXPECT_EQ(first, c.First);
    EXPECT_EQ(last, c.Last);
    EXPECT_EQ(ByteSetToText(style->GetAlmanacFilter()), c.Almanac);
  }
}

TEST(ScheduleStyles, BuiltInStyleFileHoldsItsNumberOnly) {
  TTempDir dir;
  TStyle style = BuiltIn(5);
  const std::string bytes = SavedBytes(style.get(), dir);
  TOwned<TMemIniFile> ini(New<TMemIniFile>(dir.File("s.vls")));
  // The name is written although loading takes it from the table by the number. No part section
  // may follow, which the search for "[Layout" confirms.
  EXPECT_EQ(SectionKeys(*ini, "Style"), (std::vector<std::string>{"Name", "Version", "DefaultIndex"}));
  EXPECT_EQ(bytes.find("[Layout"), std::string::npos);

  // The name comes from the built-in table whatever the file says.
  TStyle loaded = LoadedFromText("[Style]\r\nName=Mine\r\nVersion=1.5\r\nDefaultIndex=3\r\n");
  EXPECT_EQ(loaded->GetName(), "Weekly2");
  EXPECT_EQ(loaded->GetLayoutOptionCount(), 6);
  EXPECT_EQ(TablePart(loaded.get(), 0)->GetCycle(), 6);
}

TEST(ScheduleStyles, PartSectionsEndAtTheFirstGap) {
  const std::string part = "DefaultIndex=-1\r\nLayoutKind=1\r\n";
  // Layout02 is missing, so reading stops there and Layout03 is never reached: two parts, not
  // three.
  TStyle gap = LoadedFromText("[Style]\r\nName=a\r\nVersion=1\r\n[Layout00]\r\n" + part + "[Layout01]\r\n" + part +
                              "[Layout03]\r\n" + part);
  EXPECT_EQ(gap->GetLayoutOptionCount(), 2);
  // Layout01 exists but names no kind. It yields no part, yet it does not end the reading, so the
  // table in Layout02 moves up to index 1.
  TStyle skipped = LoadedFromText("[Style]\r\nName=a\r\nVersion=1\r\n[Layout00]\r\n" + part +
                                  "[Layout01]\r\nDefaultIndex=-1\r\n[Layout02]\r\nDefaultIndex=-1\r\nLayoutKind=0\r\n");
  ASSERT_EQ(skipped->GetLayoutOptionCount(), 2);
  EXPECT_NE(TablePart(skipped.get(), 1), nullptr);
  // Without a section "Style" the parts are read all the same.
  TTempDir dir;
  WriteFileBytes(dir.Path() / "f.vls", "[Layout00]\r\n" + part);
  TStyle style = MakeStyle();
  // The result is false because the style's own section was not found, yet the part counts. A
  // false return therefore does not mean that the style was left empty.
  EXPECT_FALSE(style->LoadFromFile(dir.File("f.vls"), "Style"));
  EXPECT_EQ(style->GetLayoutOptionCount(), 1);
}

TEST(ScheduleStyles, OldFormatFileIsRewrittenOnLoad) {
  TTempDir dir;
  // A file without a Version key is of the old format, where the name outranks the number:
  // "Monthly" is found in the built-in table as 18, and the 5 in the file is given up. The file
  // itself is then rewritten with 18 and the present version, so the next load takes the ordinary
  // path.
  WriteFileBytes(dir.Path() / "Monthly.vls", "[Style]\r\nName=Monthly\r\nDefaultIndex=5\r\n");
  TStyle style = LoadedFrom(dir, "Monthly.vls");
  EXPECT_EQ(style->GetName(), "Monthly");
  EXPECT_EQ(style->GetDefaultIndex(), 18);
  EXPECT_EQ(style->GetLayoutOptionCount(), 8);
  TOwned<TMemIniFile> ini(New<TMemIniFile>(dir.File("Monthly.vls")));
  EXPECT_EQ(ini->ReadInteger("Style", "DefaultIndex", 0), 18);
  EXPECT_EQ(ini->ReadFloat("Style", "Version", 0), GetVersionNumber());

  // An unknown name keeps its number; an own-value style of the old format is left as it is.
  WriteFileBytes(dir.Path() / "x.vls", "[Style]\r\nName=Other\r\nDefaultIndex=5\r\n");
  // Number 5 stands, and the name then comes from the table, so "Other" turns into "2Weekly".
  EXPECT_EQ(LoadedFrom(dir, "x.vls")->GetName(), "2Weekly");
  EXPECT_EQ(TOwned<TMemIniFile>(New<TMemIniFile>(dir.File("x.vls")))->ReadInteger("Style", "DefaultIndex", 0), 5);
  const std::string own = "[Style]\r\nName=Own\r\nDefaultIndex=-1\r\n";
  WriteFileBytes(dir.Path() / "own.vls", own);
  EXPECT_EQ(LoadedFrom(dir, "own.vls")->GetName(), "Own");
  EXPECT_EQ(ReadFileBytes(dir.Path() / "own.vls"), own);
}

TEST(ScheduleStyles, OrientationIsStoredOnlyForLandscape) {
  TTempDir dir;
  TStyle landscape = MakeStyle();
  landscape->SetName("L");
  SavedBytes(landscape.get(), dir, "l.vls");
  TOwned<TMemIniFile> l(New<TMemIniFile>(dir.File("l.vls")));
  // "none" is the fallback for a missing key, which tells a key that was not written from one that
  // holds a value.
  EXPECT_EQ(l->ReadString("Style", "Orientation", "none"), "1");
  EXPECT_TRUE(LoadedFrom(dir, "l.vls")->GetOrientation());

  TStyle portrait = MakeStyle();
  portrait->SetName("P");
  portrait->SetOrientation(false);
  SavedBytes(portrait.get(), dir, "p.vls");
  TOwned<TMemIniFile> p(New<TMemIniFile>(dir.File("p.vls")));
  EXPECT_EQ(p->ReadString("Style", "Orientation", "none"), "none");
  // A new style starts in landscape, so loading has to set portrait when the key is missing;
  // leaving the orientation untouched would give the wrong result here.
  EXPECT_FALSE(LoadedFrom(dir, "p.vls")->GetOrientation());
}

TEST(ScheduleStyles, FilesRoundTripByteForByte) {
  TTempDir dir;
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    // The two passes cover both shapes of file: one with just the style's number, and one with
    // index -1 that spells out its parts.
    for (bool own : {false, true}) {
      SCOPED_TRACE(testing::Message() << n << (own ? " own" : ""));
      TStyle style = BuiltIn(n);
      if (own) style->SetDefaultIndex(-1);
      const std::string first = SavedBytes(style.get(), dir);
      TStyle back = LoadedFrom(dir, "s.vls");
      // The second save goes to another name so that the file just read stays as it was. Comparing
      // bytes also catches changes in key order and number format that comparing values would
      // miss.
      EXPECT_EQ(SavedBytes(back.get(), dir, "t.vls"), first);
    }
  }
}

TEST(ScheduleStyles, MadeUpStyleRoundTripsByteForByte) {
  TTempDir dir;
  const std::string text = " 表=予定\\ ";  // blanks at the ends, "=", a double-byte character ending in "\"
  TStyle style = MakeStyle();
  style->SetName("made up");
  style->SetCategory(text);
  style->SetHeaderStr(text);
  style->SetBackImageFileName(text);
  style->GetBackAllInfo()->SetBackColor(0x010203);
  style->SetOrientation(false);
  style->SetPaperMarginLeft(1.25);
  // Adds one part of each kind, so a part's index equals its kind, which the casts further down
  // rely on. The layout has fractions and a negative number, as these have to survive being turned
  // into text.
  for (int32_t kind = 0; kind <= 6; ++kind) {
    TLayoutOption* part = style->GetLayoutOptionList()->Add(style->GetOptionClass(kind));
    part->SetLayoutKind(kind);
    part->SetLayout(RLayout{1.5, -2, 33.3, 12});
    MoveOffDefaults<TLayoutOption>(*part, text);
  }
  auto* table = TablePart(style.get(), 0);
  MoveOffDefaults(*table, text);
  // Both records name block 0:1. The two are kept in the file, but the later one holds, which is
  // why the division read back at the end is 3 by 1.
  table->GetBlockDivideInfo().SetText("0:1:2:2;0:1:3:1");
  // The sets are emptied since their defaults have members: if an empty set were written as a
  // missing key, the members would be back after loading.
  table->GetTodoFilter().reset();
  table->GetAlmanacFilter().reset();
  MoveOffDefaults(*dynamic_cast<TCalendarOption*>(style->GetLayoutOption(1)), text);
  // The date part has two tables above the layout's, one from TTextOption and one of its own, so
  // it takes two calls.
  MoveOffDefaults<TTextOption>(*dynamic_cast<TDateOption*>(style->GetLayoutOption(2)), text);
  MoveOffDefaults(*dynamic_cast<TDateOption*>(style->GetLayoutOption(2)), text);
  MoveOffDefaults(*dynamic_cast<TAnalogClockOption*>(style->GetLayoutOption(3)), text);
  MoveOffDefaults(*dynamic_cast<TDigitalClockOption*>(style->GetLayoutOption(4)), text);
  MoveOffDefaults(*dynamic_cast<TImageOption*>(style->GetLayoutOption(5)), text);
  MoveOffDefaults(*dynamic_cast<TMemoOption*>(style->GetLayoutOption(6)), text);

  const std::string first = SavedBytes(style.get(), dir);
  TStyle back = LoadedFrom(dir, "s.vls");
  EXPECT_EQ(SavedBytes(back.get(), dir, "t.vls"), first);
  EXPECT_EQ(back->GetHeaderStr(), text);
  EXPECT_EQ(back->GetBackImageFileName(), text);
  EXPECT_EQ(TablePart(back.get(), 0)->GetDateInfoStr(), text);
  EXPECT_TRUE(TablePart(back.get(), 0)->GetTodoFilter().none());
  EXPECT_EQ(TablePart(back.get(), 0)->GetBlockDivideInfo().GetDivide(0, 1), (TPoint{3, 1}));
  EXPECT_FALSE(back->GetOrientation());
  EXPECT_EQ(back->GetLayoutOptionCount(), 7);
}

TEST(ScheduleStyles, AssignCopiesPartsOfTheirOwnClass) {
  TStyle style = BuiltIn(0);
  style->SetBackImageFileName("a.png");
  TOwned<TLayoutStyle> copy(New<TLayoutStyle>(nullptr));
  // The target is a plain TLayoutStyle, whose own mapping knows no special kinds. The copied parts
  // must take their class from the source's parts, or the table and the clock would arrive as bare
  // TLayoutOption objects.
  copy->Assign(style.get());
  ASSERT_EQ(copy->GetLayoutOptionCount(), 12);
  EXPECT_NE(dynamic_cast<TDigitalClockOption*>(copy->GetLayoutOption(0)), nullptr);
  EXPECT_NE(dynamic_cast<TScheduleOption*>(copy->GetLayoutOption(3)), nullptr);
  EXPECT_EQ(copy->GetBackImageFileName(), "a.png");
  EXPECT_EQ(WrittenValues(copy->GetLayoutOption(3)), WrittenValues(style->GetLayoutOption(3)));
  TNoticeCount notices(style.get());
  // Repeats the name already set, so no notice may come; clearing it is a real change and gives
  // one.
  style->SetBackImageFileName("a.png");
  EXPECT_EQ(notices.Changed, 0);
  style->SetBackImageFileName("");
  EXPECT_EQ(notices.Changed, 1);
}

TEST(ScheduleStyles, ListIsSortedByCategoryThenName) {
  EnsureQtApp();
  TOwned<TScheduleStyleList> list(New<TScheduleStyleList>());
  EXPECT_EQ(list->GetFileExt(), ".vls");
  EXPECT_EQ(list->GetPresetCount(), 29);
  list->CreatePresets();
  list->Sort();
  ASSERT_EQ(list->GetCount(), 29);
  // Neighbours are compared in pairs, and a result of 0 is allowed because the order need not tell
  // two styles apart. Stopping at i + 1 keeps the last comparison inside the list.
  for (int32_t i = 0; i + 1 < list->GetCount(); ++i)
    EXPECT_LE(CompareStyle(list->GetItem(i), list->GetItem(i + 1)), 0) << i;
  TScheduleStyle* first = list->Items(0);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->GetLayoutOptionCount(), 0);
}

// A renamed style that followed a built-in style keeps its new name, and its parts, through a
// reload of the style folder.
TEST(ScheduleStyles, RenamedBuiltInStyleKeepsItsName) {
  TTempDir dir;
  const std::string folder = dir.SysPath() + "/";
  EnsureQtApp();
  TOwned<TScheduleStyleList> list(New<TScheduleStyleList>());
  list->CreatePresets();
  TScheduleStyle* style = nullptr;
  // An item may be null, so it is tested before its name is read. The list keeps ownership of the
  // style found here.
  for (int32_t i = 0; i < list->GetCount(); ++i)
    if (list->GetItem(i) && dynamic_cast<TScheduleStyle*>(list->GetItem(i))->GetName() == "Weekly3")
      style = dynamic_cast<TScheduleStyle*>(list->GetItem(i));
  ASSERT_NE(style, nullptr);
  style->Rename("My week");
  style->SaveToFolder(folder);
  // The style must have let go of its number. With a built-in number in the file, loading would
  // take the name from the table and "My week" would be lost.
  EXPECT_EQ(style->GetDefaultIndex(), -1);

  TStyle back = MakeStyle();
  ASSERT_TRUE(back->LoadFromFolder(folder, "My week"));
  EXPECT_EQ(back->GetName(), "My week");
  ASSERT_EQ(back->GetLayoutOptionCount(), 6);
  // The cycle of 3 and the division come from the built-in style, so they prove that the values
  // were written to the file in full once the number was gone.
  EXPECT_EQ(TablePart(back.get(), 0)->GetCycle(), 3);
  EXPECT_EQ(TablePart(back.get(), 0)->GetBlockDivideInfo().GetText(), "1:2:2:1");
  EXPECT_EQ(back->GetCategory(), "Weekly");
}

// Reading a style's file into the style itself builds the built-in parts again.
TEST(ScheduleStyles, ReloadIntoTheSameStyleKeepsItsParts) {
  TTempDir dir;
  TStyle style = BuiltIn(3);
  SavedBytes(style.get(), dir);
  // This name is set after the save and must be overwritten by loading. The part count of 6 shows
  // that the parts are neither added a second time nor lost when the style already has the same
  // number.
  style->SetName("changed");
  ASSERT_TRUE(style->LoadFromFile(dir.File("s.vls"), "Style"));
  EXPECT_EQ(style->GetName(), "Weekly2");
  ASSERT_EQ(style->GetLayoutOptionCount(), 6);
  EXPECT_EQ(TablePart(style.get(), 0)->GetCycle(), 6);
}

// What a style file holds comes back whole after a save: a built-in part in a style of its own
// values keeps its section and the parts after it keep theirs; part sections beside a built-in
// style stay with the built-in parts.
TEST(ScheduleStyles, StyleFilesRoundTripWithBuiltInParts) {
  TTempDir dir;
  // Make builds the style anew for the case, and Parts is the number it must have before anything
  // is saved. The second case ends at 13: the 12 parts of style 0 and the one from the added
  // section.
  const struct {
    const char* Name;
    std::function<TStyle()> Make;
    int32_t Parts;
  } cases[] = {
      {"a built-in part in an own style",
       [] {
         TStyle style = MakeStyle();
         style->SetName("own");
         TLayoutOption* table = style->GetLayoutOptionList()->Add(style->GetOptionClass(lkSchedule));
         table->SetLayoutKind(lkSchedule);
         // The part follows built-in style 3 while the style around it has values of its own, so
         // the number has to be stored in the part's section.
         table->SetDefaultIndex(3);
         TLayoutOption* calendar = style->GetLayoutOptionList()->Add(style->GetOptionClass(lkCalendar));
         calendar->SetLayoutKind(lkCalendar);
         calendar->SetLayout(RLayout{10, 20, 30, 40});
         return style;
       },
       2},
      {"a built-in style with a part section of its own",
       [&dir] {
         TStyle builtIn = BuiltIn(0);
         SavedBytes(builtIn.get(), dir, "b.vls");
         const std::string extra = "[Layout00]\r\nDefaultIndex=-1\r\nLayoutKind=1\r\nLayoutLeft=1\r\nLayoutTop=2\r\nLayoutWidth=3\r\nLayoutHeight=4\r\n";
         // The section is added behind the saved text because a built-in style writes no part
         // sections itself. Its kind 1 makes it a calendar beside the built-in parts.
         WriteFileBytes(dir.Path() / "b.vls", ReadFileBytes(dir.Path() / "b.vls") + extra);
         return LoadedFrom(dir, "b.vls");
       },
       13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TStyle style = c.Make();
    ASSERT_EQ(style->GetLayoutOptionCount(), c.Parts);
    // Each part as drawn: its kind, its place and a table's line length.
    const auto parts = [](TScheduleStyle* Style) {
      std::vector<std::string> out;
      for (int32_t i = 0; i < Style->GetLayoutOptionCount(); ++i) {
        TLayoutOption* p = Style->GetLayoutOption(i);
        // A part that follows a number has its preset's values put in before they are read, so
        // both styles are compared in the state in which they would be drawn.
        p->ApplyDefaultIndex();
        const RLayout l = p->GetLayout();
        std::string text = std::to_string(p->GetLayoutKind()) + " " + std::to_string(l.Left) + " " + std::to_string(l.Width);
        if (auto* table = dynamic_cast<TScheduleOption*>(p)) text += " cycle " + std::to_string(table->GetCycle());
        out.push_back(text);
      }
      return out;
    };
    const std::string first = SavedBytes(style.get(), dir);
    TStyle back = LoadedFrom(dir, "s.vls");
    EXPECT_EQ(parts(back.get()), parts(style.get()));
    // This save comes after ApplyDefaultIndex has run on the parts of back, while the first one
    // was made before it ran on style. Equal bytes mean that applying a preset does not change
    // what is stored.
    EXPECT_EQ(SavedBytes(back.get(), dir, "t.vls"), first);
  }
}

// A style file's bad values cost those values alone: a misspelt colour, a number that is none and
// a font style of no such name each take their key's default, every other value and part reads as
// written, and the file counts as read in part. The first save over it keeps the file as it was
// read in a dated copy in the data folder's Backup/, once.
TEST(ScheduleStyles, ABadValueCostsThatValueAlone) {
  TTempDir dir;
  // The folder is laid out like a data folder, with the styles in Style, because the copy is
  // expected in Backup beside it.
  std::filesystem::create_directories(dir.Path() / "Style");
  TStyle weekly = BuiltIn(2);
  // The preset is applied while the number is still known; afterwards -1 turns the values into the
  // style's own and the file spells them out, which gives the lines to be spoilt.
  weekly->ApplyDefaultIndex();
  weekly->SetDefaultIndex(-1);
  const std::string builtIn = SavedBytes(weekly.get(), dir, "Style/w.vls");
  const struct {
    const char* Name;
    std::string Text;
    // Each bad value: the line that holds it and the same line spoilt.
    std::vector<std::pair<std::string, std::string>> Bad;
  } cases[] = {
      {"a built-in style",
       builtIn,
       {{"DateAreaLine=1,,0,Normal,2,1,,,$00223330", "DateAreaLine=1,,0,Normal,2,1,,,glWhite"},
        {"LayoutWidth=83", "LayoutWidth=8x3"},
        {"View=1,Tahoma,12,Bold,", "View=1,Tahoma,12,Bould,"}}},
      {"the sample style",
       ReadFileBytes(std::filesystem::path(VELMORA_DATA_DIR) / "Source" / "Style" / NativeFileName("サンプル.vls")),
       {{"ColumnLevel=0,\"ＭＳ Ｐゴシック\",11,Normal,,,$00334440,clWhite,", "ColumnLevel=0,\"ＭＳ Ｐゴシック\",11,Normal,,,$00334440,glWhite,"}}},
      // A division cut short, a count that is no number, and values of control bytes only.
      {"the sample style, divisions and control bytes",
       ReadFileBytes(std::filesystem::path(VELMORA_DATA_DIR) / "Source" / "Style" / NativeFileName("サンプル.vls")),
       {{"BlockDivideInfo=0:5:2:1", "BlockDivideInfo=[4"},
        {"LayoutHeight=96", "LayoutHeight=\x02"},
        {"View=1,Tahoma,12,Bold,1,,$00334440,clWhite,clSilver", "View=\x02"}}},
      // A filter with an item that is no member stands in for the height of the same part.
      {"the sample style, a division's count, a filter and a NUL",
       ReadFileBytes(std::filesystem::path(VELMORA_DATA_DIR) / "Source" / "Style" / NativeFileName("サンプル.vls")),
       {{"BlockDivideInfo=0:5:2:1", "BlockDivideInfo=0:5:x:1"},
        {"LayoutHeight=96", "RankFilter=0,x"},
        {"View=1,Tahoma,12,Normal,1,,$00334440,clWhite,clSilver", std::string("View=\0", 6)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file with the bad values, and the file without their lines: the style it gives is the
    // one to come out.
    std::string spoilt = c.Text;
    std::string without = c.Text;
    for (const auto& [line, bad] : c.Bad) {
      // The text may be just the beginning of a line, so the replacement leaves the rest of that
      // line in place. The assertion stops the test when a sample no longer holds the line, before
      // npos is used as a position.
      const size_t at = spoilt.find(line);
      ASSERT_NE(at, std::string::npos) << line;
      spoilt.replace(at, line.size(), bad);
      const size_t start = without.find(line);
      // Removes the line up to and including its CRLF: with the line at 100 and the CRLF at 120,
      // 120 + 2 - 100 = 22 characters go. The key is then missing and reads as its default, which
      // is what a bad value must read as too.
      without.erase(start, without.find("\r\n", start) + 2 - start);
    }
    WriteFileBytes(dir.Path() / "Style" / "without.vls", without);
    // The loaded style is a temporary that lives until the end of this statement, long enough for
    // SavedBytes to use the pointer.
    const std::string expected = SavedBytes(LoadedFrom(dir, "Style/without.vls").get(), dir, "Style/expected.vls");
    WriteFileBytes(dir.Path() / "Style" / "s.vls", spoilt);
    TStyle style = LoadedFrom(dir, "Style/s.vls");
    EXPECT_EQ(style->DamagedFile(), dir.File("Style/s.vls"));
    EXPECT_GE(style->GetLayoutOptionCount(), 4);
    // Clears copies left by earlier saves, so the count below belongs to this case alone.
    std::filesystem::remove_all(dir.Path() / "Backup");
    // This save writes over the file that was read, which is what sets off the copy. Its bytes
    // must equal those of the style whose bad lines were taken out.
    EXPECT_EQ(SavedBytes(style.get(), dir, "Style/s.vls"), expected);
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "Backup")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    // The file name is converted before it is compared because the prefix holds Japanese text.
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the date open.
    EXPECT_EQ(SystemFileName(copies[0].filename().string()).rfind("s（読み込んだときの内容 ", 0), 0u);
    // The copy holds the spoilt text exactly as it was, control bytes and NUL included, so what
    // the user had written can still be recovered from it.
    EXPECT_EQ(ReadFileBytes(copies[0]), spoilt);
    SavedBytes(style.get(), dir, "Style/s.vls");
    // The second save finds the copy already made and must not add another, which by then would
    // hold the repaired text.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path() / "Backup"), {}), 1);
  }
  // A whole file is no damaged one.
  EXPECT_EQ(LoadedFrom(dir, "Style/w.vls")->DamagedFile(), "");
}
