/*
 * Checks the built-in editor styles, first by a few telling values of each and then by everything
 * they store. The hand-written cases load a style by index and read its fields and view infos. The
 * full comparison turns each style into key lines through an in-memory INI file, with and without
 * a user-interface font, and matches the resulting sections by name against a fixture. Since the
 * application font is a shared global that alters some styles, the plain pass has to run before
 * the override is put in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Cp932.h"
#include "editor/EditorStyles.h"
#include "foundation/drawing/Fonts.h"
#include "platform/system/IniFiles.h"
#include "testsupport/TestSupport.h"

namespace {

// The application object is set up before the style is created, and the caller owns the result.
// Each call gives a new style, so values changed by one case can't reach another.
TOwned<TEditorStyle> Preset(int32_t Index) {
  EnsureQtApp();
  TOwned<TEditorStyle> s(New<TEditorStyle>(nullptr));
  s->SetDefaultIndex(Index);
  return s;
}

int32_t Status(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetStatus(); }
TColor Text(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetTextColor(); }
TColor Back(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetBackColor(); }
TColor Deco(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetDecorateColor(); }
// Hands back a reference, not a copy, so use the result while S and its view info are still alive.
const std::string& FontName(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetFontName(); }
double FontSize(TEditorStyle& S, int32_t ID) { return S.GetViewInfoByID(ID)->GetFontSize(); }

// These go through the same ID lookup as the ei constants, so Status, Text, FontName and the other
// helpers accept them too.
constexpr int32_t HeaderID = 32, FooterID = 33, PaperDivideLineID = 34;

// The paper of a print-oriented style and the common look PrintBase gives it.
void ExpectPrintBase(TEditorStyle& S) {
  EXPECT_TRUE(S.GetPaperVisible());
  EXPECT_TRUE(S.FPageRoll);
  // Compares two values of the style with each other, not with a constant, because the print
  // styles include both orientations and the tiling has to follow whichever one is set.
  EXPECT_EQ(S.GetPaperTileVertical(), S.GetOrientation());
  EXPECT_EQ(Status(S, eiSelect), 2);
  EXPECT_EQ(Status(S, eiCaretLine), 0);
  EXPECT_EQ(Back(S, eiNormal), 0xFFFFFF);
  EXPECT_EQ(S.GetViewInfoByID(eiFind)->GetLineWidth(), 1);
}

}  // namespace

TEST(BuiltInEditorStyles, DistinctiveValues) {
  using TCheck = std::function<void(TEditorStyle&)>;
  // One built-in style: the index to load, the name it must report, and the checks to run on it
  // after loading. The checks use EXPECT macros, so one wrong value doesn't hide those after it.
  struct Case {
    int32_t index;
    const char* name;
    TCheck check;
  };
  const Case cases[] = {
      {0, "標準スタイル",
       [](TEditorStyle& s) {
         EXPECT_FALSE(s.GetPaperVisible());
         EXPECT_EQ(s.FLineSpace, 10);
         EXPECT_EQ(Text(s, eiNormal), 0x432518);
       }},
      {1, "Ａ４縦（横書き）",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.FLineSpace, 2.5);
         EXPECT_EQ(s.FTextLeftMargin, 0);
         EXPECT_EQ(Text(s, eiNormal), 0x000000);
         EXPECT_EQ(Deco(s, eiGapLine), 0x000000);
         EXPECT_EQ(Text(s, eiCaretLine), clDefault);
         // Compared with the small tolerance EXPECT_DOUBLE_EQ allows, because 1.2 has no exact
         // binary form.
         EXPECT_DOUBLE_EQ(s.GetViewInfoByID(eiMaxPageDivideLine)->GetLineWidth(), 1.2);
       }},
      {2, "大学ノート",
       [](TEditorStyle& s) {
         // Both flags must be set. They share one expectation, so a failure doesn't tell which of
         // them is off.
         EXPECT_TRUE(s.FProportionalFont && s.FBigCaret);
         EXPECT_EQ(s.FLineSpace, 12);
         EXPECT_EQ(FontName(s, eiNormal), "ＭＳ ゴシック");  // no user-interface font in this run
         EXPECT_EQ(Back(s, eiNormal), 0xFFFFFF);
         EXPECT_EQ(Status(s, eiGapLine), 1);
         EXPECT_EQ(Deco(s, eiGapLine), 0xEBD7A9);
         EXPECT_EQ(Deco(s, eiTab), 0x997755);
       }},
      {3, "黒板",
       [](TEditorStyle& s) {
         EXPECT_EQ(FontSize(s, eiMarkLineInfo), 14);
         EXPECT_EQ(Back(s, eiNormal), 0x335540);
         EXPECT_EQ(Deco(s, eiConnectKeisen), 0xF6FFFC);
         EXPECT_EQ(Deco(s, eiMail), 0x99FF99);
         EXPECT_EQ(s.FTextLeftMargin, 20);
         EXPECT_EQ(Deco(s, eiCaret), 0x6688DD);
       }},
      {4, "原稿用紙",
       [](TEditorStyle& s) {
         EXPECT_TRUE(s.GetOrientation() && s.FVertical && s.FFreeCaret && s.FFontSizeAuto);
         EXPECT_FALSE(s.FColumnCountAuto);
         EXPECT_EQ(s.FColumnCount, 40);
         EXPECT_EQ(s.FGapLineStyle, 1);
         EXPECT_EQ(s.GetHeaderStr(), "< &p >&b");
         EXPECT_EQ(Status(s, eiGapLine), 1);
         EXPECT_EQ(Status(s, eiLineInfo), 0);
         EXPECT_EQ(Status(s, eiSelect), 2);
         // On Windows a leading @ selects the vertical-writing form of a font, which fits the
         // vertical setting checked above. The @ is part of the stored name and must be in the
         // expected text.
         EXPECT_EQ(FontName(s, eiNormal), "@ＭＳ 明朝");
         EXPECT_EQ(Back(s, eiSelect), 0x9AE4BF);
       }},
      {5, "原稿用紙印刷",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(FontSize(s, eiNormal), 18);
         EXPECT_EQ(Text(s, eiNormal), 0x462C20);
         EXPECT_EQ(Text(s, HeaderID), 0x000000);
         EXPECT_EQ(s.GetViewInfoByID(eiConnectKeisen)->GetLineWidth(), 0.2);
       }},
      {6, "シナリオ",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.FViewIndent, 2);
         EXPECT_EQ(s.FLineInfoStyle, 3);
         EXPECT_EQ(s.GetExts()->GetCommaText(), "snr");
         // The ID is streamed into the message because the loop shares one source line for all the
         // IDs, and the line alone wouldn't tell which part failed.
         for (int32_t id : {eiUrl, eiMail, eiColumnTailLine}) EXPECT_EQ(Status(s, id), 1) << id;
         for (int32_t id : {eiCaretLine, eiUnfilled}) EXPECT_EQ(Status(s, id), 0) << id;
         EXPECT_EQ(FontSize(s, eiLineInfo), 12);
         EXPECT_EQ(FontSize(s, eiNormal), 14);
         EXPECT_EQ(Status(s, PaperDivideLineID), 2);
       }},
      {7, "シナリオ印刷",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_TRUE(s.FLineInfoVerticalRow);
         EXPECT_EQ(FontName(s, eiHeading), "ＭＳ ゴシック");
         EXPECT_EQ(Status(s, eiVerticalRow), 1);
         EXPECT_EQ(FontName(s, eiVerticalRow), "ＭＳ 明朝");
       }},
      {8, "台本",
       [](TEditorStyle& s) {
         EXPECT_TRUE(s.FSerifuNameRestore);
         EXPECT_EQ(s.FColumnCount, 58);
         EXPECT_EQ(s.FTogakiIndentCount, 12);
         EXPECT_EQ(Text(s, eiLineInfo), 0x607080);
         EXPECT_EQ(Deco(s, eiLineInfoTailLine), 0x607080);
         EXPECT_EQ(Text(s, eiDontShootLineInfo), 0xFAF4EA);
         EXPECT_EQ(Deco(s, PaperDivideLineID), 0xC0D0D9);
       }},
      {9, "台本印刷",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.GetPaperSize(), 13);
         EXPECT_TRUE(s.GetPageLevelReverse());
         EXPECT_EQ(s.GetMarginTop(), 83);
         EXPECT_EQ(FontName(s, HeaderID), "ＭＳ Ｐ明朝");
         EXPECT_EQ(FontSize(s, HeaderID), 8);
         EXPECT_EQ(Text(s, eiDontShootLineInfo), 0xFFFFFF);
       }},
      {10, "英文",
       [](TEditorStyle& s) {
         EXPECT_TRUE(s.FWordWrap);
         EXPECT_EQ(s.FAntiArius, 2);
         EXPECT_EQ(FontName(s, eiNormal), "Times New Roman");
         EXPECT_EQ(FontName(s, eiLineInfo), "Arial");
         EXPECT_EQ(Deco(s, eiUrl), 0x772222);
       }},
      {11, "読書",
       [](TEditorStyle& s) {
         EXPECT_TRUE(s.FReadOnly);
         EXPECT_EQ(s.FAntiArius, 4);
         EXPECT_EQ(FontSize(s, eiNormal), 16);
         EXPECT_EQ(Text(s, eiSelect), clDefault);
         EXPECT_EQ(FontSize(s, eiRubi), 9);
         EXPECT_EQ(Status(s, eiFootNote), 2);
         EXPECT_EQ(FontName(s, eiFootNote), "@ＭＳ Ｐゴシック");
         EXPECT_EQ(s.GetViewInfoByID(eiBoten)->GetDecorate(), 1);
       }},
      {12, "背景画像付き",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.FBackBmp, "Back.jpg");
         EXPECT_EQ(Back(s, eiNormal), 0x664A42);
         EXPECT_EQ(Status(s, eiUnfilled), -1);
         EXPECT_EQ(Back(s, eiUnfilled), 0x000000);
       }},
      {13, "青空文庫入力校正",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.FViewIndent, 0);
         EXPECT_EQ(s.FColumnSpace, 3);
         EXPECT_EQ(FontSize(s, eiLineInfo), 11);
         EXPECT_EQ(Back(s, eiFootNote), 0x6051B5);
         EXPECT_EQ(FontSize(s, eiFootNote), 10);
       }},
      {14, "シンプル",
       [](TEditorStyle& s) {
         // Requires all three flags to be off, since one that is on makes the whole condition
         // true.
         EXPECT_FALSE(s.FColumnCountAuto || s.FTailHang || s.FEditIndent);
         EXPECT_EQ(s.GetExts()->GetCommaText(), "html,htm,kes,kmw");
         EXPECT_EQ(Status(s, eiHankakuSpace), 1);
         EXPECT_EQ(Back(s, eiSelect), 0x337755);
       }},
      {15, "Ａ４横（横書き二段組）",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.FPartationCount, 2);
         EXPECT_EQ(s.GetFooterDistanceY(), 7);
       }},
      {16, "Ａ４縦（縦書き三段組）",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.FPartationCount, 3);
         EXPECT_EQ(Status(s, eiPartationDivideLine), 1);
       }},
      {17, "袋とじ（横書き）", [](TEditorStyle& s) { EXPECT_EQ(s.GetFooterStr(), "&e&b&b&o"); }},
      {18, "袋とじ（縦書き）",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.GetPaperLevelDivide(), 2);
         EXPECT_TRUE(s.FVertical);
       }},
      {19, "便箋（横書き）",
       [](TEditorStyle& s) {
         EXPECT_EQ(Status(s, eiRubi), 1);
         EXPECT_EQ(FontSize(s, FooterID), 8);
         EXPECT_EQ(s.GetHeaderStr(), "&b&b< &p >");
       }},
      {20, "便箋（縦書き）", [](TEditorStyle& s) { EXPECT_EQ(s.FColumnSpace, 0.2); }},
      {21, "台本印刷（Ａ４袋とじ）",
       [](TEditorStyle& s) {
         ExpectPrintBase(s);
         EXPECT_EQ(s.GetPaperMarginLeft(), 13.5);
         EXPECT_EQ(Status(s, HeaderID), 2);
         EXPECT_EQ(FontSize(s, eiNormal), 11);
       }},
      {22, "台本印刷（Ａ４４分割）",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.GetPaperVerticalDivide(), 2);
         EXPECT_EQ(FontSize(s, HeaderID), 6);
         EXPECT_EQ(Status(s, eiLineInfoTailLine), 1);
       }},
      {23, "Ａ４縦４分割", [](TEditorStyle& s) { EXPECT_EQ(FontName(s, eiNormal), "ＭＳ Ｐゴシック"); }},
      {24, "白紙",
       [](TEditorStyle& s) {
         EXPECT_EQ(Status(s, eiReturn), 0);
         EXPECT_EQ(Back(s, eiSelect), 0x8DC5F1);
       }},
      {25, "旧標準スタイル",
       [](TEditorStyle& s) {
         EXPECT_TRUE(s.FEofOverUnfilled);
         EXPECT_EQ(Back(s, eiHeading), 0x558866);
       }},
      {26, "キッズ",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.GetViewInfoByID(eiGapLine)->GetLineWidth(), 5);
         EXPECT_EQ(Deco(s, eiEof), 0x4444DD);
         EXPECT_EQ(Text(s, eiSelect), 0x002211);
       }},
      {27, "メモ",
       [](TEditorStyle& s) {
         EXPECT_FALSE(s.GetVScrollBarVisible());
         EXPECT_TRUE(s.FTailAdjust);
         EXPECT_EQ(Text(s, eiSelect), clHighlightText);
         EXPECT_EQ(Status(s, eiGapLine), 2);
         EXPECT_EQ(Status(s, eiUrl), 0);
         EXPECT_EQ(FontName(s, eiNormal), "メイリオ");
       }},
      {28, "メール本文",
       [](TEditorStyle& s) {
         EXPECT_EQ(s.GetHeadingStrs()->GetCount(), 11);
         // Index 10 is the last of the eleven entries. The trailing space belongs to the heading
         // mark and must survive.
         EXPECT_EQ(s.GetHeadingStrs()->Get(10), "> ");
         EXPECT_EQ(Back(s, eiFind), 0xBBAADD);
         EXPECT_EQ(Status(s, eiEof), 0);
       }},
      {29, "TALVERO", [](TEditorStyle& s) { EXPECT_EQ(s.FLineSpace, 10); }},
  };
  // The index is put in the trace so that a failure inside a shared check such as ExpectPrintBase
  // can be tied to its style.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    auto s = Preset(c.index);
    EXPECT_EQ(s->GetName(), c.name);
    c.check(*s);
  }
}

TEST(BuiltInEditorStyles, NameOnlyAndUnknownIndexes) {
  EnsureQtApp();
  TOwned<TEditorStyle> s(New<TEditorStyle>(nullptr));
  // With true as second argument only the name is taken: the style is now called 原稿用紙, yet
  // FVertical stays false, although loading index 4 in full sets it, as the case table shows.
  s->ApplyPreset(4, true);
  EXPECT_EQ(s->GetName(), "原稿用紙");
  EXPECT_FALSE(s->FVertical);
  // The last style has index 29, so 30 is the first unknown one. Applying it must leave the
  // earlier name in place, and asking for its name gives an empty string.
  s->ApplyPreset(30, false);
  EXPECT_EQ(s->GetName(), "原稿用紙");
  EXPECT_EQ(TEditorStyle::PresetName(30), "");
}

namespace {

// Puts a user-interface font of its own in place while it lives.
class TAppFontOverride {
public:
  // Remembers the current pointer before replacing it, so overrides can be nested as long as they
  // end in reverse order.
  TAppFontOverride() : FSaved(AppFont) {
    FFont.SetName("テスト明朝");
    FFont.SetSize(11);
    FFont.SetStyle(TFontStyles{fsItalic});
    // The global points into this object, so the object has to outlive each use of the font.
    AppFont = &FFont;
  }
  ~TAppFontOverride() { AppFont = FSaved; }
  // A copy would hold the same saved pointer and put it back when destroyed, ending the override
  // while the first object is still alive.
  TAppFontOverride(const TAppFontOverride&) = delete;
  TAppFontOverride& operator=(const TAppFontOverride&) = delete;

private:
  // Not owned, only put back by the destructor.
  TFont* FSaved;
  TFont FFont;
};

// The keys and values built-in style Index writes when it is stored as a style of its own (a
// built-in style itself stores only its index), as UTF-8 lines.
std::string StoredPreset(int32_t Index) {
  // The preset is loaded under its real index first, because that is what fills in the values.
  // Only then is the index dropped, which makes the save write them out.
  auto s = Preset(Index);
  s->SetDefaultIndex(-1);  // keeps the values
  TOwned<TMemIniFile> ini(New<TMemIniFile>(""));
  s->SaveToIniFile(ini.get(), "Style");
  std::string text = Cp932ToUtf8(ini->GetText());
  // Cuts through the first line feed. Each section gets its own name later, so the constant
  // "Style" header would only get in the way.
  text.erase(0, text.find('\n') + 1);  // the section line
  std::string lines;
  // Drops carriage returns, leaving line feeds only, the form in which the fixture's lines are
  // compared.
  for (char c : text)
    if (c != '\r') lines += c;
  return lines;
}

using TSections = std::vector<std::pair<std::string, std::string>>;

// Every built-in style by its index; then, under "<index> app font", each one that a
// user-interface font changes, stored with that font in place.
TSections StoredPresets() {
  TSections sections;
  // Section i must sit at position i, because the second pass below looks up its plain counterpart
  // by that index.
  for (int32_t i = 0; i < EditorPresetCount; ++i) sections.emplace_back(std::to_string(i), StoredPreset(i));
  // Stays in force until the function returns. Creating it before the first loop would put the
  // override's font into the plain sections as well.
  TAppFontOverride font;
  for (int32_t i = 0; i < EditorPresetCount; ++i) {
    std::string text = StoredPreset(i);
    // Additions go to the end, so the first EditorPresetCount positions stay valid for the
    // comparison. A style with the same text under both fonts gets no second section.
    if (text != sections[i].second) sections.emplace_back(std::to_string(i) + " app font", std::move(text));
  }
  return sections;
}

// Writes the form ParseSections reads. Each text has to end with a line feed, or the next header
// would be glued to its last line.
std::string SectionsText(const TSections& Sections) {
  std::string out;
  for (const auto& [name, text] : Sections) out += "[" + name + "]\n" + text;
  return out;
}

// Splits the text back into named sections, keeping the line feed of each line so that the bodies
// compare byte for byte. Lines before the first header are dropped. Carriage returns are kept too,
// so a fixture with CRLF line ends would not match the stored texts.
TSections ParseSections(const std::string& Text) {
  TSections sections;
  for (size_t at = 0; at < Text.size();) {
    size_t end = Text.find('\n', at);
    // Moves past the line feed, or to the end of the text when the last line has none. Either way
    // the position advances, so the loop ends.
    end = end == std::string::npos ? Text.size() : end + 1;
    const std::string line = Text.substr(at, end - at);
    // For "[12 app font]" the bracket is found at 12, so 11 characters from position 1 give "12
    // app font". A bare "[]" is too short for a header and counts as content. A stored line that
    // began with a bracket would start a new section.
    if (line.starts_with("[") && line.size() > 2)
      sections.emplace_back(line.substr(1, line.find(']') - 1), std::string());
    else if (!sections.empty())
      sections.back().second += line;
    at = end;
  }
  return sections;
}

}  // namespace

// Every value of every built-in style, against the record in fixtures/EditorPresetStyles.txt.
// With VELMORA_DIGEST_DUMP set to a folder, the stored texts are written there under the
// fixture's name, so that two builds can be compared line by line.
TEST(BuiltInEditorStyles, StoredValuesOfEveryStyle) {
  const TSections actual = StoredPresets();
  // Written before the fixture is read and compared, so the new texts are there to look at even
  // when the comparison fails.
  if (const char* dump = std::getenv("VELMORA_DIGEST_DUMP"))
    WriteFileBytes(std::filesystem::path(dump) / "EditorPresetStyles.txt", SectionsText(actual));
  const std::filesystem::path fixture =
      std::filesystem::path(VELMORA_EDITOR_TESTS_DIR) / "fixtures" / "EditorPresetStyles.txt";
  const TSections expected = ParseSections(ReadFileBytes(fixture));
  std::vector<std::string> actualNames, expectedNames;
  for (const auto& [name, text] : actual) actualNames.push_back(name);
  for (const auto& [name, text] : expected) expectedNames.push_back(name);
  // The loop below goes through the actual sections only, so this is what catches a section that
  // exists in the fixture alone, as well as a changed order.
  EXPECT_EQ(actualNames, expectedNames);
  for (const auto& [name, text] : actual) {
    auto it = std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.first == name; });
    // A section missing from the fixture is compared with an empty string, so the failure prints
    // its whole text.
    EXPECT_EQ(text, it == expected.end() ? std::string() : it->second) << "built-in style " << name;
  }
}
