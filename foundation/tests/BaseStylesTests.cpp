/*
 * Checks how a style is stored in ini files and how its values depend on each other, then how a
 * style list sorts and builds its presets. Most file tests change a style, save it, and compare
 * the whole text or load it into a fresh style, so a value that is lost or written needlessly
 * shows up. Values at their defaults are left out of the file, and a preset is stored as its index
 * alone. Two small derived styles make visible when a preset is built and when the old-format hook
 * runs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/view/BaseStyles.h"
#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"
#include "foundation/view/VerInfos.h"

namespace {

// The application object has to exist before the style is created. The style gets no owner, so the
// returned holder is what keeps it.
TOwned<TBaseStyle> MakeStyle() {
  EnsureQtApp();
  return TOwned<TBaseStyle>(New<TBaseStyle>(nullptr));
}

std::string FileText(const std::string& FileName) { return ReadFileBytes(NativeFileName(FileName)); }

// The line is built from the running version number, so the expected file texts stay right when
// that number changes.
std::string VersionLine() { return "Version=" + FloatToStr(GetVersionNumber()) + "\r\n"; }

// Presets named "晴れ", "曇り" and "雨"; building one sets its category and its first page number.
class TPresetStyle : public TBaseStyle {
public:
  using TBaseStyle::TBaseStyle;
  // PresetNo indexes the names unchecked and must be 0 to 2. With NameOnly the category and page
  // number stay as they were, which is how a test tells a named preset from a built one; preset 1
  // gets page number 11 when built.
  void ApplyPreset(int32_t PresetNo, bool NameOnly) override {
    static const char* const names[] = {"晴れ", "曇り", "雨"};
    SetName(names[PresetNo]);
    if (NameOnly) return;
    SetCategory("天気");
    SetStartPageNo(PresetNo + 10);
  }
};

// Records when the old-format hook runs and what the style held then.
class TOldFormatStyle : public TBaseStyle {
public:
  using TBaseStyle::TBaseStyle;
  void ReadOldFormat(TCustomIniFile* IniFile, const std::string& Section) override {
    Called = true;
    // The paper size is noted here to show that the stored values have not been read yet when the
    // hook runs.
    PaperSizeThen = GetPaperSize();
    OldKey = IniFile->ReadString(Section, "OldKey", "");
  }
  bool Called = false;
  int32_t PaperSizeThen = 0;
  std::string OldKey;
};

}  // namespace

TEST(BaseStyle, DefaultStyleFile) {
  TTempDir dir;
  auto s = MakeStyle();
  EXPECT_EQ(s->GetSection(), "Style");
  EXPECT_EQ(s->GetValueCount(), 6);
  EXPECT_EQ(s->GetFooterStr(), "&b－ &p －&b");
  EXPECT_EQ(s->GetPrintRangeInfo()->GetDecorateColor(), 0xF0CAA6);
  s->SaveToFile(dir.File("s.k_s"), "", false);
  // Name, version and preset index are written even for an untouched style; nothing else is, since
  // everything else is at its default.
  EXPECT_EQ(FileText(dir.File("s.k_s")), "[Style]\r\nName=\r\n" + VersionLine() + "DefaultIndex=-1\r\n\r\n");
  EXPECT_EQ(s->GetVersion(), GetVersionNumber());
}

// Each case changes one value, so exactly one line may follow the fixed ones. The loaded style is
// then saved again: a value that did not survive loading would be back at its default, its line
// would be gone, and the two texts would differ.
TEST(BaseStyle, ValuesRoundTripThroughAFile) {
  using TSet = std::function<void(TBaseStyle&)>;
  struct Case { const char* line; TSet set; };
  const Case cases[] = {
      {"PaperTileHReverse=1", [](TBaseStyle& s) { s.SetPaperTileHReverse(true); }},
      {"VScrollBarVisible=0", [](TBaseStyle& s) { s.SetVScrollBarVisible(false); }},
      {"Category=行事", [](TBaseStyle& s) { s.SetCategory("行事"); }},
      {"Orientation=1", [](TBaseStyle& s) { s.SetOrientation(true); }},
      {"PaperTileVertical=0", [](TBaseStyle& s) { s.SetPaperTileVertical(false); }},
      {"RatioValue=-2", [](TBaseStyle& s) { s.SetRatioValue(-2); }},
      {"PaperSize=13", [](TBaseStyle& s) { s.SetPaperSize(13); }},
      {"PaperLevelDivide=3", [](TBaseStyle& s) { s.SetPaperLevelDivide(3); }},
      {"HeaderFooterViewPageCount=1", [](TBaseStyle& s) { s.SetHeaderFooterViewPageCount(1); }},
      {"PaperMarginTop=2.5", [](TBaseStyle& s) { s.SetPaperMarginTop(2.5); }},
      {"MarginRight=0", [](TBaseStyle& s) { s.SetMarginRight(0); }},
      {"FooterDistanceY=7.25", [](TBaseStyle& s) { s.SetFooterDistanceY(7.25); }},
      {"HeaderStr=&d 予定表&b&p", [](TBaseStyle& s) { s.SetHeaderStr("&d 予定表&b&p"); }},
      {"FooterStr=", [](TBaseStyle& s) { s.SetFooterStr(""); }},  // cleared, not the default
      {"Header=1,\"ＭＳ 明朝\",9,Normal,0,,clBlack,clWhite,clBlack",
       [](TBaseStyle& s) { s.GetHeaderInfo()->SetFontName("ＭＳ 明朝"); }},
      {"PaperMargin=0,,0,,,,,clWhite,", [](TBaseStyle& s) { s.GetPaperMarginInfo()->SetStatus(0); }},
  };
  TTempDir dir;
  const std::string file = dir.File("s.k_s");
  for (const Case& c : cases) {
    auto s = MakeStyle();
    s->SetName("テスト");
    c.set(*s);
    s->SaveToFile(file, "", false);
    const std::string text = FileText(file);
    EXPECT_EQ(text, "[Style]\r\nName=テスト\r\n" + VersionLine() + "DefaultIndex=-1\r\n" + c.line + "\r\n\r\n");

    auto back = MakeStyle();
    ASSERT_TRUE(back->LoadFromFile(file, "Style"));
    back->SaveToFile(file, "", false);
    EXPECT_EQ(FileText(file), text) << c.line;
    EXPECT_EQ(back->GetName(), "テスト");
  }
}

TEST(BaseStyle, PaperSizeSetters) {
  auto s = MakeStyle();
  // Setting a width moves the paper size to 256, the size that goes with free dimensions, and
  // leaves the height at 0.
  s->SetPaperWidth(150);
  EXPECT_EQ(s->GetPaperSize(), 256);
  EXPECT_EQ(s->GetPaperHeight(), 0);
  // Choosing another size drops the free dimensions again.
  s->SetPaperSize(9);
  EXPECT_EQ(s->GetPaperWidth(), 0);
  // With no dimensions set, choosing 256 fills in 100 by 148.
  s->SetPaperSize(256);
  EXPECT_EQ(s->GetPaperWidth(), 100);
  EXPECT_EQ(s->GetPaperHeight(), 148);
  s->SetPaperHeight(0);
  EXPECT_EQ(s->GetPaperSize(), 256);
}

TEST(BaseStyle, DividesFromFiles) {
  struct Case { const char* keys; int32_t level, vertical; bool oldKeyLeft; };
  // PaperDevide is an older key for both divides. 9 gives 3 by 3 and overrides the stored level of
  // 5; 2 gives two levels, or two vertical parts when Orientation is 1, and the other divide still
  // comes from its own key. 3 is no known division, so the newer keys or the defaults count.
  const Case cases[] = {
      {"PaperDevide=9\r\nPaperLevelDivide=5", 3, 3, false},
      {"PaperDevide=2", 2, 1, false},
      {"PaperDevide=2\r\nOrientation=1\r\nPaperLevelDivide=4", 4, 2, false},
      {"PaperDevide=16", 4, 4, false},
      {"PaperDevide=3\r\nPaperVerticalDivide=2", 1, 2, false},
      {"PaperDevide=1", 1, 1, true},
      // Divides outside 1 to 100 are brought into that range.
      {"PaperLevelDivide=0\r\nPaperVerticalDivide=-4", 1, 1, false},
      {"PaperLevelDivide=500\r\nPaperVerticalDivide=100", 100, 100, false},
  };
  for (const Case& c : cases) {
    auto s = MakeStyle();
    TMemIniFile ini("");
    TStringList lines;
    // The Version key makes this count as a file of the newer format, so the old-format hook stays
    // out of the reading.
    lines.SetText(std::string("Version=1\r\n") + c.keys);
    for (int32_t i = 0; i < lines.GetCount(); ++i) ini.WriteString("Style", lines.Names(i), lines.ValueFromIndex(i));
    ASSERT_TRUE(s->LoadFromIniFile(&ini, ""));
    EXPECT_EQ(s->GetPaperLevelDivide(), c.level) << c.keys;
    EXPECT_EQ(s->GetPaperVerticalDivide(), c.vertical) << c.keys;
    EXPECT_EQ(s->GetPaperDivideCount(), c.level * c.vertical);
    // Loading takes the old key out of the ini data, even for the 3 it cannot use; only a value of
    // 1 leaves it there.
    EXPECT_EQ(ini.ReadString("Style", "PaperDevide", "") != "", c.oldKeyLeft) << c.keys;
  }
}

TEST(BaseStyle, OldFormatHookRunsFirst) {
  EnsureQtApp();
  for (const bool withVersion : {false, true}) {
    TOwned<TOldFormatStyle> s(New<TOldFormatStyle>(nullptr));
    TMemIniFile ini("");
    ini.WriteString("Style", "OldKey", "old");
    ini.WriteInteger("Style", "PaperSize", 13);
    if (withVersion) ini.WriteFloat("Style", "Version", 1.47);
    s->LoadFromIniFile(&ini, "");
    // The hook runs only for data without a Version key. It comes in addition to the normal
    // reading, so the size ends as 13 either way.
    EXPECT_EQ(s->Called, !withVersion);
    if (!withVersion) {
      EXPECT_EQ(s->PaperSizeThen, 9);
      EXPECT_EQ(s->OldKey, "old");
    }
    EXPECT_EQ(s->GetPaperSize(), 13);
  }
}

TEST(BaseStyle, StyleNamesAsFileNames) {
  TTempDir dir;
  const std::string folder = dir.SysPath() + "/";
  // This file stands in the way on purpose: if a bad name such as "sub/x" were cut down to its
  // last part, it would be loaded or overwritten, and the checks after the loop would show it.
  WriteFileBytes(dir.Path() / "x.k_s", "[Style]\r\nName=x\r\n");
  // Refused are the empty name, the two dot names, names holding a slash or backslash, and names
  // holding a tab. Saving throws, while loading just returns false.
  const char* const bad[] = {"", ".", "..", "../x", "sub/x", "a\\x", "行\t事"};
  for (const char* name : bad) {
    auto s = MakeStyle();
    s->SetName(name);
    EXPECT_THROW(s->SaveToFolder(folder), EStyleNameError) << name;
    EXPECT_FALSE(s->LoadFromFolder(folder, name)) << name;
  }
  EXPECT_EQ(FileText(folder + "x.k_s"), "[Style]\r\nName=x\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  // Two dots inside a longer name are allowed; only a name that is nothing but dots is refused
  // above.
  auto s = MakeStyle();
  s->SetName("表..予定");  // 表 ends in the byte "\", which is no delimiter
  s->SetPaperVisible(true);
  s->SaveToFolder(folder);
  auto back = MakeStyle();
  ASSERT_TRUE(back->LoadFromFolder(folder, "表..予定"));
  EXPECT_TRUE(back->GetPaperVisible());
  EXPECT_FALSE(back->LoadFromFolder("", "表..予定"));
  EXPECT_FALSE(back->LoadFromFolder(folder, "none"));
}

TEST(BaseStyle, BackupAndPrintView) {
  auto s = MakeStyle();
  s->SetMarginLeft(12);
  s->SaveBackup();
  s->SetMarginLeft(3);
  s->SetupPrintView();
  EXPECT_TRUE(s->GetPaperVisible());
  EXPECT_EQ(s->GetHeaderInfo()->GetTextColor(), 0x000000);
  EXPECT_EQ(s->GetPrintRangeInfo()->GetBackColor(), clDefault);  // page values keep their colours
  // The backup was taken before the margin became 3 and the paper was shown, so both changes are
  // undone.
  s->RestoreBackup();
  EXPECT_FALSE(s->GetPaperVisible());
  EXPECT_EQ(s->GetMarginLeft(), 12);

  s->SetPaperVisible(true);
  int changes = 0;
  // The counter is attached after the paper is made visible, so it sees only what the print view
  // setup itself reports.
  s->Events().OnChange = [&](TDataItem*, int32_t) { ++changes; };
  s->SetupPrintView();
  EXPECT_EQ(changes, 0);
}

TEST(BaseStyleList, SortsByCategoryThenName) {
  EnsureQtApp();
  TOwned<TBaseStyleList> list(New<TBaseStyleList>());
  struct Entry { const char* category; const char* name; };
  const Entry entries[] = {{"B", "A"}, {"A", "B"}, {"", "Z"}, {"A", "A"}, {"行事", "あ"}};
  for (const Entry& e : entries) {
    TBaseStyle* s = list->AddStyle("");
    s->SetCategory(e.category);
    s->SetName(e.name);
  }
  list->Sort();
  // Only the names are listed, but categories order them: the empty category gives Z, category A
  // gives A and B, category B gives A, and 行事 comes last.
  EXPECT_EQ(list->DisplayNames()->GetCommaText(), "Z,A,B,A,あ");
  EXPECT_EQ(list->GetStyle(1)->GetCategory(), "A");
  EXPECT_EQ(list->GetStyle(3)->GetCategory(), "B");
  // The search goes by name, not by category: index 2 is the style named B in category A.
  EXPECT_EQ(list->FindItem("B"), list->GetStyle(2));
  EXPECT_EQ(list->GetStyle(5), nullptr);
  EXPECT_EQ(CompareStyle(list->GetStyle(0), nullptr), 0);
}

TEST(BaseStyleList, PresetsAreNamedFirstAndBuiltOnFirstUse) {
  EnsureQtApp();
  TTempDir dir;
  const std::string folder = dir.SysPath() + "/";
  TOwned<TBaseStyleList> list(New<TBaseStyleList>(TDataItemClass::Of<TPresetStyle>(), 3));
  list->CreatePresets();
  EXPECT_EQ(list->DisplayNames()->GetCommaText(), "晴れ,曇り,雨");
  // GetItem hands out the preset without building it, while GetStyle builds it first. The raw
  // pointer therefore has to be checked before the GetStyle call below; afterwards the same object
  // holds page number 1 + 10.
  auto* raw = dynamic_cast<TBaseStyle*>(list->GetItem(1));
  EXPECT_EQ(raw->GetCategory(), "");
  EXPECT_EQ(list->GetStyle(1)->GetCategory(), "天気");
  EXPECT_EQ(raw->GetStartPageNo(), 11);

  // A file that is already there keeps its content when the second argument is false and is
  // replaced when it is true.
  WriteFileBytes(NativeFileName(folder + "雨.k_s"), "mine");
  list->SavePresetFiles(folder, false);
  EXPECT_EQ(FileText(folder + "雨.k_s"), "mine");
  // The category and page number differ from a plain style's defaults but are not written, because
  // index 0 is enough to build them again.
  EXPECT_EQ(FileText(folder + "晴れ.k_s"), "[Style]\r\nName=晴れ\r\n" + VersionLine() + "DefaultIndex=0\r\n\r\n");
  list->SavePresetFiles(folder, true);
  EXPECT_EQ(FileText(folder + "雨.k_s"), "[Style]\r\nName=雨\r\n" + VersionLine() + "DefaultIndex=2\r\n\r\n");

  // A preset file loads into the preset built in code.
  TOwned<TPresetStyle> loaded(New<TPresetStyle>(nullptr));
  ASSERT_TRUE(loaded->LoadFromFolder(folder, "曇り"));
  EXPECT_EQ(loaded->GetDefaultIndex(), 1);
  EXPECT_EQ(loaded->GetStartPageNo(), 11);
}

TEST(BaseStyle, PageValuesKeepOnlyWhatTheyAllow) {
  auto s = MakeStyle();
  TMemIniFile ini("");
  ini.WriteString("Style", "PaperMargin", "0,Font,9,Bold,3,1.5,clRed,clBlue,clGreen");
  ini.WriteString("Style", "PaperDivideLine", "1,Font,9,Bold,3,1.5,clRed,clBlue,clGreen");
  ASSERT_TRUE(s->LoadFromIniFile(&ini, ""));
  // The margin keeps its status, font style and background colour. The font size falls to 0 and
  // the other fields become empty.
  EXPECT_EQ(s->GetPaperMarginInfo()->GetText(), "0,,0,Bold,,,,clBlue,");
  // The divide line also keeps its decoration, line width and decoration colour, as it is drawn as
  // a line; font name, font size and text colour are dropped here too.
  EXPECT_EQ(s->GetPaperDivideLineInfo()->GetText(), "1,,0,Bold,3,1.5,,clBlue,clGreen");
}
