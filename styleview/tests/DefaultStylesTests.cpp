/*
 * Checks the table of 29 built-in styles and the way preset rows set up the parts of a style. A
 * small option class with its own value table and rows is used for this, which keeps the row
 * matching apart from the presets of real parts. Its ApplyPreset hands the rows to
 * ApplyPresetRows, where the style number and the part's index in its list decide which rows
 * count. A part must therefore be in a list before rows for one part index can reach it. Which
 * fonts count as installed is shared state, replaced while a TFontsInstalled object lives.
 */
#include <gtest/gtest.h>

#include <set>

#include "styleview/options/DefaultStyles.h"
#include "foundation/drawing/DrawUtils.h"
#include "styleview/tests/OptionTestSupport.h"

namespace {

// A part whose preset is a few rows: every style and part gets a back colour first, style 2
// part 4 a mark colour and a font that depends on the installed fonts, style 2 every part a size.
class TPresetProbe : public TLayoutOptionOf<TPresetProbe, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;
  // Starts from the table of the base class, so inherited values such as IsMain can be named in
  // rows too. The table is built on the first call and then shared by all probes.
  static const TOptionValueTableOf<TPresetProbe>& ValueTable() {
    static const TOptionValueTableOf<TPresetProbe> table(
        TLayoutOption::ValueTable(),
        {
            {"Size", &TPresetProbe::FSize, 0},
            {"Mark", &TPresetProbe::FMark, RViewInfo{1, "", 0, feNormal, 0, 0, 0, 0xFFFFFF, 0}},
        });
    return table;
  }
  // A style or part number of -1 matches any: {2, -1} reaches each part of style 2, {3, 4} only
  // the part at index 4 of style 3.
  static const std::vector<RPresetRow>& PresetRows() {
    using enum TPresetAttribute;
    static const std::vector<RPresetRow> rows = {
        {-1, -1, AllViewInfos, paBackColor, 0x010203},
        {2, 4, "Mark", paTextColor, 0x0000FF},
        {2, 4, "Mark", paFontName, RFontChoice{"Comic Sans MS", "Arial Black"}},
        {2, -1, "Size", paNone, 7},
        {3, 4, "Size", paNone, 9},
    };
    return rows;
  }
  // With NameOnly set the probe changes nothing.
  void ApplyPreset(int32_t PresetNo, bool NameOnly) override {
    if (!NameOnly) ApplyPresetRows(PresetNo, PresetRows());
  }
  int32_t FSize = 0;
  // The probe never assigns this itself; the tests use it right after making a part and rely on
  // the base class to create it for the "Mark" entry.
  TViewInfo* FMark = nullptr;
};

// A list holding the parts of built-in style StyleNo, each made as a TPresetProbe.
TOwned<TLayoutOptionList> ProbeParts(int32_t StyleNo) {
  EnsureQtApp();
  TOwned<TLayoutOptionList> list(New<TLayoutOptionList>());
  // StyleNo must be a valid index, 0 to DefaultStyleCount - 1.
  const RDefaultStyle& style = DefaultStyles()[StyleNo];
  // Each part gets its kind from the table, since ApplyPreset takes the table's rectangle only
  // where the kinds agree.
  for (int32_t i = 0; i < style.PartCount(); ++i)
    list->Add(TLayoutOptionClass::Of<TPresetProbe>())->SetLayoutKind(style.PartKind(i));
  return list;
}

}  // namespace

TEST(DefaultStyles, TableIsWhole) {
  std::set<std::string> names;
  for (int32_t n = 0; n < DefaultStyleCount; ++n) {
    const RDefaultStyle& s = DefaultStyles()[n];
    SCOPED_TRACE(s.Name);
    names.insert(s.Name);
    // Kinds holds one character per part: "400011222226" gives Daily 12 parts.
    EXPECT_EQ(static_cast<int32_t>(std::string(s.Kinds).size()), s.PartCount());
    for (int32_t p = 0; p < s.PartCount(); ++p) {
      EXPECT_GE(s.PartKind(p), 0);
      EXPECT_LE(s.PartKind(p), 6);
      EXPECT_EQ(s.Parts[p].IsMain, n == 0 && p == 3);
    }
    // The styles whose Tab flag is set. A style that gains or loses the flag has to be changed
    // here as well.
    const std::set<int32_t> tabs = {0, 6, 8, 11, 13, 18, 19, 23, 25, 27};
    EXPECT_EQ(s.Tab, tabs.count(n) > 0);
  }
  // The set drops duplicates, so 29 entries also prove that no two styles share a name.
  EXPECT_EQ(names.size(), 29u);
  EXPECT_EQ(DefaultStyle(-1), nullptr);
  EXPECT_EQ(DefaultStyle(29), nullptr);
  // Daily has parts 0 to 11, so 12 is the first index past the end.
  EXPECT_EQ(DefaultStylePart(0, 12), nullptr);
}

TEST(DefaultStyles, SamplesOfTheTable) {
  struct RCase {
    int32_t StyleNo;
    const char* Name;
    const char* Kinds;
    const char* Category;
    int32_t PartIndex;
    RLayout Layout;
  };
  // Some rows are tied to other tests: part 5 of style 17 is the analog clock whose rectangle 0.1,
  // 1, 15, 14 ClockOptionsTests expects after its preset.
  const RCase cases[] = {
      {0, "Daily", "400011222226", "Daily", 3, {67, 10, 30, 63.5}},
      {0, "Daily", "400011222226", "Daily", 11, {67, 75, 30, 23}},
      {5, "2Weekly", "011222", "Weekly", 5, {1, 26, 13, 4}},
      {6, "4Weekly", "0112223", "Weekly", 0, {15, 0.5, 83, 97.5}},
      {7, "4Weekly2", "0112223", "Weekly", 0, {15, 2, 83, 96}},
      {10, "Vertical4Weekly", "0112224", "VerticalWeekly", 6, {2, 35, 11, 5}},
      {12, "GroupVerticalWeekly", "0112223", "", 3, {40, 40, 20, 20}},
      {13, "BlockMonthly", "301222", "BlockMonthly", 4, {35, -2, 30, 21}},
      {17, "BlockMonthly5", "012223", "BlockMonthly", 5, {0.1, 1, 15, 14}},
      {22, "VerticalMonthly3", "0122", "VerticalMonthly", 1, {84, 1, 15, 14.5}},
      {23, "Yearly", "022", "その他", 1, {40, -0.5, 20, 8}},
      {24, "3YearsDaily", "0111222222", "その他", 3, {80.3, 1, 13, 15.5}},
      {27, "Calendars", "12", "その他", 0, {0.75, 5, 99, 95}},
      {28, "印刷用カレンダー", "2205", "印刷用", 3, {1, 1, 98, 59}},
  };
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const RDefaultStyle* s = DefaultStyle(c.StyleNo);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->Name, c.Name);
    EXPECT_STREQ(s->Kinds, c.Kinds);
    EXPECT_STREQ(s->Category, c.Category);
    EXPECT_TRUE(SameFloatRect(DefaultStylePart(c.StyleNo, c.PartIndex)->Layout, c.Layout));
  }
}

TEST(DefaultStyles, NamesAreFoundExactly) {
  EXPECT_EQ(IndexOfDefaultStyleName("Daily"), 0);
  EXPECT_EQ(IndexOfDefaultStyleName("印刷用カレンダー"), 28);
  // An unknown name and an empty one both give -1, for which DefaultStyle returns null.
  EXPECT_EQ(IndexOfDefaultStyleName("monthly"), -1);
  EXPECT_EQ(IndexOfDefaultStyleName(""), -1);
}

// Rows apply by style and part index, in order; the rectangle comes from the table when the
// table's part there is of the part's kind.
TEST(DefaultStyles, PresetRowsApplyByStyleAndPart) {
  // Neither font of the "Mark" row counts as installed here. The second name, "Arial Black", is
  // then taken although it is missing too.
  TFontsInstalled fonts({"Tahoma"});
  auto list = ProbeParts(2);
  for (int32_t p = 0; p < list->Count(); ++p) static_cast<TPresetProbe*>(list->Items(p))->ApplyPreset(2, false);
  auto* part4 = static_cast<TPresetProbe*>(list->Items(4));
  EXPECT_TRUE(SameFloatRect(part4->GetLayout(), RLayout{1, 10, 13, 16}));
  EXPECT_EQ(part4->FMark->GetTextColor(), 0x0000FF);
  EXPECT_EQ(part4->FMark->GetFontName(), "Arial Black");
  EXPECT_EQ(part4->GetBackInfo()->GetBackColor(), 0x010203);
  // The AllViewInfos row reaches the probe's own view info as well as the inherited back info.
  EXPECT_EQ(part4->FMark->GetBackColor(), 0x010203);
  EXPECT_EQ(part4->FSize, 7);
  // Part 3 gets the size from the row for every part of style 2, but not the text colour meant for
  // part 4.
  auto* part3 = static_cast<TPresetProbe*>(list->Items(3));
  EXPECT_EQ(part3->FMark->GetTextColor(), 0);
  EXPECT_EQ(part3->FSize, 7);

  // Part 1 holds a calendar in the table: a part of another kind keeps its rectangle.
  list->Items(1)->SetLayoutKind(lkDate);
  // The loop above already gave this part the table's rectangle, so another is set to show that
  // the next ApplyPreset leaves it alone.
  list->Items(1)->SetLayout(RLayout{40, 40, 20, 20});
  static_cast<TPresetProbe*>(list->Items(1))->ApplyPreset(2, false);
  EXPECT_TRUE(SameFloatRect(list->Items(1)->GetLayout(), RLayout{40, 40, 20, 20}));

  // Now the first choice is installed, and applying the same rows again replaces "Arial Black"
  // with it.
  TFontsInstalled more({"Comic Sans MS"});
  part4->ApplyPreset(2, false);
  EXPECT_EQ(part4->FMark->GetFontName(), "Comic Sans MS");
  // Outside a list a part has no index: only the rows for every part apply.
  auto single = MakePart<TPresetProbe>();
  // Style 3 has a size row for part 4 only. Without an index the part does not match it, so FSize
  // stays 0 while the back colour still arrives.
  single->ApplyPreset(3, false);
  EXPECT_EQ(single->FSize, 0);
  EXPECT_EQ(single->GetBackInfo()->GetBackColor(), 0x010203);
  EXPECT_TRUE(SameFloatRect(single->GetLayout(), RLayout{40, 40, 20, 20}));
}

TEST(DefaultStyles, PresetRowsNameExistingValues) {
  auto o = MakePart<TPresetProbe>();
  using enum TPresetAttribute;
  // A single row is applied without matching its style and part numbers: this part is in no list,
  // yet {0, 0} takes effect.
  EXPECT_TRUE(o->ApplyPresetRow({0, 0, "Mark", paFontSize, 9}));
  EXPECT_TRUE(o->ApplyPresetRow({0, 0, "IsMain", paNone, true}));
  // The refused rows fail on an unknown name or on the type of the value: a number as font name, a
  // string as colour, a font choice for an integer.
  EXPECT_FALSE(o->ApplyPresetRow({0, 0, "Marks", paFontSize, 9}));
  EXPECT_FALSE(o->ApplyPresetRow({0, 0, "Mark", paFontName, 9}));
  EXPECT_FALSE(o->ApplyPresetRow({0, 0, "Mark", paTextColor, std::string("red")}));
  EXPECT_FALSE(o->ApplyPresetRow({0, 0, "Size", paNone, RFontChoice{"a", "b"}}));
  EXPECT_EQ(o->FMark->GetFontSize(), 9);
  EXPECT_TRUE(o->GetIsMain());
}

TEST(DefaultStyles, FontQueryAsksTheScreenUnlessReplaced) {
  // Qt can answer font queries only once the application object exists.
  EnsureQtApp();
  EXPECT_FALSE(FontInstalled("No Such Font Velmora"));
  {
    // The replacement ends with the inner block, so the last query asks the screen again and the
    // made-up font is gone.
    TFontsInstalled fonts({"No Such Font Velmora"});
    EXPECT_TRUE(FontInstalled("No Such Font Velmora"));
  }
  EXPECT_FALSE(FontInstalled("No Such Font Velmora"));
}
