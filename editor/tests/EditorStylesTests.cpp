/*
 * Checks how an editor style is saved, loaded, copied, changed and described. Storage tests write
 * a style to a temporary folder or an in-memory INI file and compare the text or a style read back
 * from it. Others change values and watch the change event, the common font and colour commands,
 * or the page tiling that follows the writing direction. Many tests assign fields directly, which
 * bypasses the setters, and call a setter only where its effect is wanted.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/Cp932.h"
#include "editor/EditorStyles.h"
#include "testsupport/TestSupport.h"

namespace {

TOwned<TEditorStyle> MakeStyle() {
  EnsureQtApp();
  return TOwned<TEditorStyle>(New<TEditorStyle>(nullptr));
}

std::string FileText(const std::string& FileName) { return ReadFileBytes(NativeFileName(FileName)); }

// The file's lines after "DefaultIndex=...", the keys the editor style adds.
std::string KeysAfterIndex(const std::string& Text) {
  // Expects text that holds the key on a line ending in CRLF; the 2 skips those two characters.
  // Without the key the searches fail and the result is meaningless.
  const std::size_t at = Text.find("DefaultIndex=");
  const std::size_t from = Text.find("\r\n", at) + 2;
  return Text.substr(from);
}

}  // namespace

TEST(EditorStyle, DefaultsWriteNoPlainKey) {
  TTempDir dir;
  auto s = MakeStyle();
  EXPECT_EQ(s->GetValueCount(), 39);
  EXPECT_FALSE(s->GetPaperTileVertical());
  s->SaveToFile(dir.File("a.kes"), "", false);
  // The editor's pages tile sideways by default, which the base style stores.
  EXPECT_EQ(KeysAfterIndex(FileText(dir.File("a.kes"))), "PaperTileVertical=0\r\n\r\n");
  // The file lists keys in the style's own order, not in the order of assignment: FVertical is set
  // last here, yet Vertical comes before ColumnCountAuto and TailHang.
  s->FColumnCountAuto = false;
  s->FTailHang = false;
  s->FVertical = true;
  s->SaveToFile(dir.File("a.kes"), "", false);
  EXPECT_EQ(KeysAfterIndex(FileText(dir.File("a.kes"))), "PaperTileVertical=0\r\nVertical=1\r\nColumnCountAuto=0\r\nTailHang=0\r\n\r\n");
}

TEST(EditorStyle, EveryPlainValueAndListRoundTrips) {
  TTempDir dir;
  auto s = MakeStyle();
  // Values at their default are left out of the file, so a new field should be given some other
  // value here, or its key would not be tested.
  s->FProportionalFont = s->FFreeCaret = s->FFontSizeAuto = s->FPageRoll = s->FTailAdjust = s->FWordWrap = true;
  s->FEditIndent = s->FItemizedStatement = s->FReadOnly = s->FEofOverUnfilled = s->FBigCaret = true;
  s->FLineInfoVerticalRow = s->FLineInfoFillZero = s->FSerifuNameRestore = s->FUseZenkaku = true;
  s->FImeControl = 2;
  s->FPartationCount = 3;
  s->FColumnCount = 40;
  s->FLineInfoStyle = 4;
  s->FAntiArius = 2;
  s->FLineCountInPage = 20;
  s->FTabLength = 8;
  s->FViewIndent = 2;
  s->FGapLineStyle = 1;
  s->FHashiraIndentCount = 5;
  s->FTogakiIndentCount = 6;
  s->FSerifuIndentCount = 7;
  s->FLineInfoStartLineNo = 3;
  s->FLineInfoInterval = 5;
  s->FStartLineInfoNo = 0;
  s->FMaxPageCount = 9;
  s->FMaxStrCount = 400;
  s->FBackBmpPosition = 4;
  s->FLineSpace = 2.5;
  s->FColumnSpace = 0.3;
  s->FTextLeftMargin = 0;
  s->FTextRightMargin = 1.25;
  s->FPartationMargin = 6;
  s->FViewIndentStr = "・";
  s->FHangStr = "、。";
  s->FProhibitTopStr = "」";
  s->FProhibitBottomStr = "「";
  s->FQuote = "|";
  s->FHashiraHeader = "○●";
  s->FSerifuHeader = "『";
  s->FSerifuFooter = "』";
  s->FBackBmp = "背景.jpg";
  s->GetExts()->SetCommaText("txt,snr");
  s->GetHeadingStrs()->SetCommaText("■");
  // The trailing space forces quoting in the comma text, which is why the expected list below
  // reads "> " in quotes.
  s->GetHeadingStrs()->Add("> ");
  s->GetKeyWordStrs()->SetCommaText("予定,締切");
  s->Info(eiFind)->SetTextColor(0x123456);
  s->SaveToFile(dir.File("b.kes"), "", false);

  auto t = MakeStyle();
  ASSERT_TRUE(t->LoadFromFile(dir.File("b.kes"), "Style"));
  auto u = MakeStyle();
  u->Assign(s.get());
  // Runs the same checks on the style read from the file and on the one filled by Assign.
  for (TEditorStyle* r : {t.get(), u.get()}) {
    SCOPED_TRACE(r == t.get() ? "file" : "copy");
    TOwned<TMemIniFile> a(New<TMemIniFile>(""));
    TOwned<TMemIniFile> b(New<TMemIniFile>(""));
    s->SaveToIniFile(a.get(), "");
    r->SaveToIniFile(b.get(), "");
    // Comparing the full stored text catches a value lost on the way without naming each field. A
    // value the writer itself left out would be missing from both texts, so a few are also read
    // directly.
    EXPECT_EQ(b->GetText(), a->GetText());
    EXPECT_EQ(r->GetHeadingStrs()->GetCommaText(), "■,\"> \"");
    EXPECT_EQ(r->FBackBmp, "背景.jpg");
    EXPECT_EQ(r->FLineSpace, 2.5);
    EXPECT_EQ(r->Info(eiFind)->GetTextColor(), 0x123456);
  }
}

TEST(EditorStyle, PresetStyleKeepsOnlyItsIndex) {
  TTempDir dir;
  auto s = MakeStyle();
  s->SetDefaultIndex(6);
  EXPECT_EQ(s->GetName(), "シナリオ");
  EXPECT_EQ(s->FViewIndent, 2);
  s->SaveToFile(dir.File("p.kes"), "", false);
  // Only the blank line that closes the section follows the index; none of the preset's values are
  // written, not even the view indent of 2.
  EXPECT_EQ(KeysAfterIndex(FileText(dir.File("p.kes"))), "\r\n");
  // A plain key in the file of a built-in style is not read: the style's own values stand.
  WriteFileBytes(NativeFileName(dir.File("p.kes")), "[Style]\r\nDefaultIndex=6\r\nViewIndent=0\r\n");
  auto t = MakeStyle();
  ASSERT_TRUE(t->LoadFromFile(dir.File("p.kes"), "Style"));
  EXPECT_EQ(t->FViewIndent, 2);
}

TEST(EditorStyle, NormalTakesFallbacksWhenReadEmpty) {
  TTempDir dir;
  WriteFileBytes(NativeFileName(dir.File("n.kes")), "[Style]\r\nNormal=1,,,,,,$000000,$FFFFFF,\r\n");
  auto s = MakeStyle();
  ASSERT_TRUE(s->LoadFromFile(dir.File("n.kes"), "Style"));
  // The font fields in the line above are empty, so name, size, style and decoration must come
  // from the fallbacks instead of staying blank or zero-sized.
  TViewInfo* n = s->Info(eiNormal);
  EXPECT_EQ(n->GetFontName(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(n->GetFontSize(), 12);
  EXPECT_EQ(n->GetFontStyleEx(), feNormal);
  EXPECT_EQ(n->GetDecorate(), 0);
}

TEST(EditorStyle, LinkedListsReportChanges) {
  auto s = MakeStyle();
  int changes = 0;
  s->Events().OnChange = [&](TDataItem*, int32_t) { ++changes; };
  s->GetExts()->Add("txt");
  // The extension list is not linked to the change event, unlike the heading and keyword lists,
  // which each raise it once per added entry.
  EXPECT_EQ(changes, 0);
  s->GetHeadingStrs()->Add("＃");
  EXPECT_EQ(changes, 1);
  s->GetKeyWordStrs()->Add("会議");
  EXPECT_EQ(changes, 2);
  s->SetLineSpace(10);  // equal: no change
  s->SetReadOnly(true);
  EXPECT_EQ(changes, 3);
}

TEST(EditorStyle, WhatTheCommonCommandsMaySet) {
  auto s = MakeStyle();
  // Turns a global value ID into the style's own number: 120 becomes 38, and ValueDescriptions
  // finds the key Eof under both.
  const auto no = [](int32_t ID) { return ID - 82; };
  for (int32_t id : {eiSelect, eiFootNote, eiFootNoteMark})
    for (int32_t c = 0; c < 3; ++c) EXPECT_FALSE(s->CanSetColor(no(id), c)) << id << " " << c;
  EXPECT_TRUE(s->CanSetColor(no(eiNormal), 1));
  EXPECT_FALSE(s->CanSetColor(no(eiCaret), 0));
  EXPECT_TRUE(s->CanSetColor(no(eiCaret), 2));
  EXPECT_TRUE(s->CanSetFont(no(eiRubi)));
  // Relies on the IDs from eiBoten to eiEof being consecutive; one added between them is held to
  // the same rule.
  for (int32_t id = eiBoten; id <= eiEof; ++id) EXPECT_FALSE(s->CanSetFont(no(id))) << id;
  EXPECT_FALSE(s->CanSetFont(no(eiConnectKeisen)));
  EXPECT_FALSE(s->CanSetLineWidth(no(eiRubi)));
  EXPECT_TRUE(s->CanSetLineWidth(no(eiGapLine)));
  EXPECT_FALSE(s->CanSetFont(0));  // the page's values never take a common font
  EXPECT_EQ(TEditorStyle::LocalValueNo(6), 0);
  // The style has 39 values, numbered 0 to 38, so 39 is the first number out of range and gives
  // -1.
  EXPECT_EQ(TEditorStyle::LocalValueNo(39), -1);
}

TEST(EditorStyle, SetFontLeavesMarksAlone) {
  auto s = MakeStyle();
  TOwned<TFont> font(New<TFont>());
  font->SetName("ＭＳ 明朝");
  font->SetSize(12);
  font->SetStyle({fsBold});
  s->SetFont(font.get());
  // The common font has size 12, so 8 here shows that only the name, or nothing, was taken for
  // this part. The footnote below likewise keeps its own font and size.
  EXPECT_EQ(s->Info(eiRubi)->GetFontSize(), 8);
  EXPECT_EQ(s->Info(eiNormal)->GetFontName(), "ＭＳ 明朝");
  EXPECT_EQ(s->Info(eiNormal)->GetFontStyleEx(), feBold);
  EXPECT_EQ(s->GetHeaderInfo()->GetFontName(), "ＭＳ 明朝");
  EXPECT_EQ(s->Info(eiBoten)->GetFontName(), "");
  EXPECT_EQ(s->Info(eiFootNote)->GetFontName(), "ＭＳ Ｐゴシック");
  EXPECT_EQ(s->Info(eiFootNote)->GetFontSize(), 9);
}

TEST(EditorStyle, VerticalWritingTilesPagesFromTheRight) {
  auto s = MakeStyle();
  s->FVertical = true;
  // Assigning FVertical runs no code. The read-only setter, called with a new value, is the change
  // after which the tiling must have followed the writing direction.
  s->SetReadOnly(true);
  EXPECT_FALSE(s->GetPaperTileVertical());
  EXPECT_TRUE(s->GetPaperTileHReverse());
  s->FVertical = false;
  s->SetReadOnly(false);
  // A new style reports false here, as DefaultsWriteNoPlainKey shows, so true is a result of the
  // change just made.
  EXPECT_TRUE(s->GetPaperTileVertical());
  EXPECT_FALSE(s->GetPaperTileHReverse());
}

TEST(EditorStyle, ValueDescriptions) {
  EXPECT_EQ(EditorStyleValueKey(36), "PartationCount");
  EXPECT_EQ(EditorStyleValueKey(85), "Exts");
  EXPECT_EQ(EditorStyleValueKey(120), "Eof");
  // 120 is the last known ID; one past it gives an empty key.
  EXPECT_EQ(EditorStyleValueKey(121), "");
  EXPECT_EQ(EditorStyleValueInfo(39).NM, "１行あたりの桁数");
  EXPECT_EQ(EditorStyleValueInfo(39).MX, 10000);
  EXPECT_EQ(EditorStyleValueInfo(55).GP, 4);
  EXPECT_EQ(EditorStyleValueInfo(85).GP, 0);
  EXPECT_EQ(EditorStyleValueInfo(87).SL, "中央,左上,右上,左下,右下");
  const RValueInfo& rubi = EditorStyleValueInfo(eiRubi);
  EXPECT_TRUE(rubi.ST && rubi.FN && rubi.FS && rubi.TC);
  EXPECT_FALSE(rubi.BC || rubi.DR || rubi.LW || rubi.DC);
  // These names belong to the group numbers in GP above: value 55 is in group 4, その他, and value 85
  // in group 0, 基本.
  EXPECT_EQ(EditorStyleGroupName(3), "字数");
  EXPECT_EQ(EditorStyleGroupName(4), "その他");
  EXPECT_EQ(EditorStyleGroupName(0), "基本");
  auto s = MakeStyle();
  std::string key;
  s->GetValueKey(38, key);
  EXPECT_EQ(key, "Eof");
  EXPECT_EQ(s->GetFileExt(), ".kes");
}
