/*
 * Holds the editor style's settings together through clearing, copying and ini files by walking
 * one table, PlainKeys, so a plain value entered there takes part in each of these without further
 * code. The display values stand behind the base style's in one ValueNo sequence: the overrides
 * turn an own ValueNo into a ValueID or a table index and pass any other number on to TBaseStyle.
 * The notifying setters run Changing, the write and Changed in that order, and Changed also
 * derives the paper tiling from the writing direction. A style with FDefaultIndex of 0 or more
 * keeps its plain values and lists out of the ini file.
 */
#include "editor/EditorStyles.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "foundation/drawing/Prints.h"

namespace {

constexpr int32_t FirstOwnValueNo = 6;
// ValueNo 7 becomes 89, eiCaretLine, and the last one, 38, becomes 120, eiEof.
constexpr int32_t ValueNoToID = EditorFirstViewInfoID - FirstOwnValueNo;  // 82
constexpr TColor NS = clDefault;  // not set
const char* const DefaultHeadingStrs = "□,■,○,●,◎,△,▲,◇,◆,§";
const char* const Gothic = "ＭＳ ゴシック";
const char* const PGothic = "ＭＳ Ｐゴシック";

// The rows stand in the order of TEditorViewInfoID, because GetDefaultViewInfo indexes them by
// ValueNo - 6: ValueNo 8 reads row 2, Select. A value inserted into the enum needs its row at the
// same place, or the later values take their neighbour's defaults.
const RViewInfo DefaultViewInfos[EditorViewInfoCount] = {
    {1, Gothic, 12, feNormal, 0, 0, 0x432518, 0xEFFCFC, 0x432518},       // Normal
    {2, "", 0, feDefault, 2, 0, NS, NS, 0x0D85F2},                       // CaretLine
    {2, "", 0, feDefault, -1, 0, 0x432518, 0x8DC5F1, 0x432518},          // Select
    {2, "", 0, feDefault, 1, 2, NS, NS, 0x8866AA},                       // Find
    {1, "", 0, feBold, 0, 0, 0x432518, 0xE0DCDA, 0x432518},              // Heading
    {0, "", 0, feBold, 0, 0, 0x432518, 0xEFFCFC, 0x432518},              // Serifu
    {1, "", 0, feDefault, 1, 0, 0xFF0000, NS, 0xFF0000},                 // Url
    {1, "", 0, feDefault, 1, 0, 0x008000, NS, 0x008000},                 // Mail
    {1, "", 0, feBold, 0, 0, 0x0000FF, NS, 0x0000FF},                    // KeyWord
    {0, Gothic, 0, feNormal, -1, -1, 0x432518, NS, NS},                  // VerticalRow
    {1, "", 0, feDefault, 1, 0, NS, NS, 0x432518},                       // ConnectKeisen
    {1, PGothic, 12, feNormal, 0, 0, 0xEFE4DE, 0x512D1E, 0xEFE4DE},      // LineInfo
    {2, PGothic, 0, feNormal, 0, 0, 0xE1EFFD, 0x0D85F2, 0xE1EFFD},       // CaretLineInfo
    {2, PGothic, 0, feNormal, 0, 0, 0xEFE4DE, 0xAF6241, 0xEFE4DE},       // MarkLineInfo
    {0, PGothic, 0, feNormal, 0, 0, 0xFFFFFF, 0x6666FF, NS},             // ShootedLineInfo
    {0, PGothic, 0, feNormal, 0, 0, 0xFFFFFF, 0x666666, NS},             // DontShootLineInfo
    {0, Gothic, 8, feNormal, -1, -1, 0x432518, NS, NS},                  // Rubi
    {0, "", 0, feNormal, -1, -1, 0x432518, NS, NS},                      // Boten
    {0, PGothic, 9, feNormal, -1, -1, 0x432518, 0xEAE5D8, NS},           // FootNote
    {2, "ＭＳ 明朝", 9, feNormal, -1, -1, 0xB37855, NS, NS},             // FootNoteMark
    {2, "", 0, feNormal, -1, -1, NS, 0xB9E1E3, NS},                      // Unfilled
    {0, "", 0, feNormal, -1, -1, NS, NS, 0x0000FF},                      // Caret
    {0, "", 0, feNormal, 1, 0, NS, NS, 0xB9E1E3},                        // GapLine
    {0, "", 0, feNormal, 1, 0, NS, NS, 0xB9E1E3},                        // PageDivideLine
    {0, "", 0, feNormal, 2, 4, NS, NS, 0x0000FF},                        // MaxPageDivideLine
    {0, "", 0, feNormal, 1, 0, NS, NS, 0x63AAB4},                        // PartationDivideLine
    {0, "", 0, feNormal, 1, 0, NS, NS, 0x63AAB4},                        // LineInfoTailLine
    {0, "", 0, feNormal, 1, 0, NS, NS, 0x63AAB4},                        // ColumnTailLine
    {0, "", 0, feNormal, 1, 0, NS, NS, 0x63AAB4},                        // ZenkakuSpace
    {0, "", 0, feNormal, 1, 0, NS, NS, 0x63AAB4},                        // HankakuSpace
    {2, "", 0, feNormal, -1, -1, NS, NS, 0x63AAB4},                      // Return
    {2, "", 0, feNormal, -1, -1, NS, NS, 0x63AAB4},                      // Tab
    {2, "", 0, feNormal, -1, -1, NS, NS, 0x63AAB4},                      // Eof
};

// True for 6 to 38. Both -1 and 39 give false, so the overrides hand numbers on either side of the
// block to the base style.
bool IsOwnValueNo(int32_t ValueNo) {
  return ValueNo >= FirstOwnValueNo && ValueNo < FirstOwnValueNo + EditorViewInfoCount;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Plain values

// The plain values with their keys and defaults, in the order the keys are written.
const std::vector<TEditorStyle::RPlainKey>& TEditorStyle::PlainKeys() {
  using S = std::string;
  // The type of a default must be exactly the type of its field, since Clear, ReadIni and WriteIni
  // fetch it with std::get and a mismatch throws std::bad_variant_access. That is why a double
  // field has 10.0 and not 10, and why strings are wrapped in S. The string members have no
  // initialiser in the class and get their defaults only from here.
  static const std::vector<RPlainKey> keys = {
      {"Vertical", &TEditorStyle::FVertical, false},
      {"ProportionalFont", &TEditorStyle::FProportionalFont, false},
      {"FreeCaret", &TEditorStyle::FFreeCaret, false},
      {"ColumnCountAuto", &TEditorStyle::FColumnCountAuto, true},
      {"FontSizeAuto", &TEditorStyle::FFontSizeAuto, false},
      {"PageRoll", &TEditorStyle::FPageRoll, false},
      {"TailHang", &TEditorStyle::FTailHang, true},
      {"TailAdjust", &TEditorStyle::FTailAdjust, false},
      {"WordWrap", &TEditorStyle::FWordWrap, false},
      {"EditIndent", &TEditorStyle::FEditIndent, false},
      {"ItemizedStatement", &TEditorStyle::FItemizedStatement, false},
      {"ReadOnly", &TEditorStyle::FReadOnly, false},
      {"EofOverUnfilled", &TEditorStyle::FEofOverUnfilled, false},
      {"BigCaret", &TEditorStyle::FBigCaret, false},
      {"LineInfoVerticalRow", &TEditorStyle::FLineInfoVerticalRow, false},
      {"LineInfoFillZero", &TEditorStyle::FLineInfoFillZero, false},
      {"SerifuNameRestore", &TEditorStyle::FSerifuNameRestore, false},
      {"UseZenkaku", &TEditorStyle::FUseZenkaku, false},
      {"ImeControl", &TEditorStyle::FImeControl, 0},
      {"PartationCount", &TEditorStyle::FPartationCount, 1},
      {"ColumnCount", &TEditorStyle::FColumnCount, 0},
      {"LineInfoStyle", &TEditorStyle::FLineInfoStyle, 0},
      {"AntiArius", &TEditorStyle::FAntiArius, 1},
      {"LineCountInPage", &TEditorStyle::FLineCountInPage, 0},
      {"TabLength", &TEditorStyle::FTabLength, 4},
      {"ViewIndent", &TEditorStyle::FViewIndent, 1},
      {"GapLineStyle", &TEditorStyle::FGapLineStyle, 0},
      {"HashiraIndentCount", &TEditorStyle::FHashiraIndentCount, 4},
      {"TogakiIndentCount", &TEditorStyle::FTogakiIndentCount, 4},
      {"SerifuIndentCount", &TEditorStyle::FSerifuIndentCount, 2},
      {"LineInfoStartLineNo", &TEditorStyle::FLineInfoStartLineNo, 0},
      {"LineInfoInterval", &TEditorStyle::FLineInfoInterval, 1},
      {"StartLineInfoNo", &TEditorStyle::FStartLineInfoNo, 1},
      {"MaxPageCount", &TEditorStyle::FMaxPageCount, 0},
      {"MaxStrCount", &TEditorStyle::FMaxStrCount, 0},
      {"BackBmpPosition", &TEditorStyle::FBackBmpPosition, 0},
      {"LineSpace", &TEditorStyle::FLineSpace, 10.0},
      {"ColumnSpace", &TEditorStyle::FColumnSpace, 0.0},
      {"TextLeftMargin", &TEditorStyle::FTextLeftMargin, 8.0},
      {"TextRightMargin", &TEditorStyle::FTextRightMargin, 0.0},
      {"PartationMargin", &TEditorStyle::FPartationMargin, 12.0},
      {"ViewIndentStr", &TEditorStyle::FViewIndentStr, S("※・□■◇◆○●◎§①②③④⑤⑥⑦⑧⑨⑩")},
      {"HangStr", &TEditorStyle::FHangStr, S(";.､｡、。，．｣」』）〕］｝〉】")},
      {"ProhibitTopStr", &TEditorStyle::FProhibitTopStr, S("]}):;?!ﾞﾟ･~・：；？！゛゜‐’”）〕］｝〉」』】")},
      {"ProhibitBottomStr", &TEditorStyle::FProhibitBottomStr, S("[{(‘“（〔［｛〈「『【")},
      {"Quote", &TEditorStyle::FQuote, S(">")},
      {"HashiraHeader", &TEditorStyle::FHashiraHeader, S("○●◎□■△▲◇◆")},
      {"SerifuHeader", &TEditorStyle::FSerifuHeader, S("「")},
      {"SerifuFooter", &TEditorStyle::FSerifuFooter, S("」")},
      {"BackBmp", &TEditorStyle::FBackBmp, S()},
  };
  return keys;
}

// The -1 takes the place of a ValueNo, which a plain value does not have.
template <class T>
void TEditorStyle::SetPlain(T& Field, const T& Value) {
  // An equal value ends the call here, so setting the same value again raises no notification.
  if (Field == Value) return;
  // Changing runs while the field still holds the old value and Changed once it holds the new one,
  // so the write has to stay between them.
  Changing(-1);
  Field = Value;
  Changed(-1);
}

void TEditorStyle::SetLineSpace(double Value) { SetPlain(FLineSpace, Value); }
void TEditorStyle::SetPageRoll(bool Value) { SetPlain(FPageRoll, Value); }
void TEditorStyle::SetReadOnly(bool Value) { SetPlain(FReadOnly, Value); }
void TEditorStyle::SetTailAdjust(bool Value) { SetPlain(FTailAdjust, Value); }
void TEditorStyle::SetTextLeftMargin(double Value) { SetPlain(FTextLeftMargin, Value); }
void TEditorStyle::SetBackBmp(const std::string& Value) { SetPlain(FBackBmp, Value); }

// ---------------------------------------------------------------------------------------------
// Objects

void TEditorStyle::CreateObjects() {
  // The base creates its objects first, so that the addition to FValueCount below builds on the
  // base's own count.
  TBaseStyle::CreateObjects();
  FExts = New<TStringList>();
  FHeadingStrs = CreateLinkedStrings();
  FKeyWordStrs = CreateLinkedStrings();
  // The reference to the pointer lets the loop fill the array itself. Slot i serves ValueID 88 +
  // i, and Info returns the slot without a check, so no slot may stay null.
  for (TViewInfo*& v : FViewInfos) v = CreateViewInfo();
  // SetFont and SetShownValues loop over ValueNo up to FValueCount and would miss the editor's
  // values without this.
  FValueCount += EditorViewInfoCount;
}

// The reverse of CreateObjects: the editor's lists go before the base's objects.
void TEditorStyle::DestroyObjects() {
  FreeAndNil(FExts);
  FreeAndNil(FHeadingStrs);
  FreeAndNil(FKeyWordStrs);
  TBaseStyle::DestroyObjects();
}

// Fields are written directly, so the plain values return to their defaults without a Changing or
// Changed for each.
void TEditorStyle::Clear() {
  TBaseStyle::Clear();
  FPaperTileVertical = false;
  for (const RPlainKey& k : PlainKeys()) {
    // The visit yields the member pointer with its real type, so one lambda serves bool, int32_t,
    // double and string fields, with T as the type of the field.
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          this->*Field = std::get<T>(k.Default);
        },
        k.Field);
  }
  FExts->Clear();
  FHeadingStrs->SetCommaText(DefaultHeadingStrs);
  FKeyWordStrs->Clear();
}

void TEditorStyle::AssignData(TDataItem* Source) {
  TBaseStyle::AssignData(Source);
  // A source of another style class gives null here, and then only the base style's part has been
  // copied.
  auto* source = dynamic_cast<TEditorStyle*>(Source);
  if (!source) return;
  for (const RPlainKey& k : PlainKeys()) std::visit([&](auto Field) { this->*Field = source->*Field; }, k.Field);
  // The contents are copied and not the pointers, because each style frees its own lists in
  // DestroyObjects.
  FExts->Assign(*source->FExts);
  FHeadingStrs->Assign(*source->FHeadingStrs);
  FKeyWordStrs->Assign(*source->FKeyWordStrs);
}

// Derives the paper tiling from the writing direction before the base style hears of the change.
void TEditorStyle::Changed(int32_t ValueNo) {
  if (!GetCanReflectChange()) return;
  // While the flag is off, a nested call of Changed returns at its first line, which prevents
  // recursion.
  SetCanReflectChange(false);
  // With visible paper the tiling is left as it stands; ApplyPreset then sets it from the
  // orientation. Without paper, horizontal writing (FVertical false) gives true.
  if (!FPaperVisible) FPaperTileVertical = !FVertical;
  FPaperTileHReverse = FVertical;  // vertical writing lays pages out from right to left
  // The flag must be on again before the base runs, or changes would stay suppressed after this
  // call.
  SetCanReflectChange(true);
  TBaseStyle::Changed(ValueNo);
}

TBaseStyle* TEditorStyle::NewStyle() { return New<TEditorStyle>(nullptr); }

std::string TEditorStyle::GetFileExt() { return ".kes"; }

std::string TEditorStyle::GetFileFilter() { return "エディタスタイルファイル(*.kes)|*.kes"; }

int32_t TEditorStyle::LocalValueNo(int32_t ValueNo) { return IsOwnValueNo(ValueNo) ? ValueNo - FirstOwnValueNo : -1; }

// ---------------------------------------------------------------------------------------------
// Display values

void TEditorStyle::GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) {
  if (IsOwnValueNo(ValueNo))
    Rec = DefaultViewInfos[ValueNo - FirstOwnValueNo];
  else
    TBaseStyle::GetDefaultViewInfo(ValueNo, Rec);
}

// Goes through the ValueID: ValueNo 6 becomes 88, which is slot 0 of FViewInfos.
TViewInfo* TEditorStyle::GetViewInfo(int32_t ValueNo) {
  if (IsOwnValueNo(ValueNo)) return GetViewInfoByID(ValueNo + ValueNoToID);
  return TBaseStyle::GetViewInfo(ValueNo);
}

TViewInfo* TEditorStyle::GetViewInfoByID(int32_t ValueID) {
  // The base is asked first, so its own IDs are answered there and just the ones it does not know
  // go on to the range check.
  if (TViewInfo* v = TBaseStyle::GetViewInfoByID(ValueID)) return v;
  // Info does not check its index; ValueID 87 would read slot -1.
  if (ValueID < EditorFirstViewInfoID || ValueID > EditorLastValueID) return nullptr;
  return Info(ValueID);
}

void TEditorStyle::GetValueKey(int32_t ValueNo, std::string& Key) {
  if (IsOwnValueNo(ValueNo))
    Key = EditorStyleValueKey(ValueNo + ValueNoToID);
  else
    TBaseStyle::GetValueKey(ValueNo, Key);
}

void TEditorStyle::GetValueInfo(int32_t ValueNo, RValueInfo& Rec) {
  if (IsOwnValueNo(ValueNo))
    Rec = EditorStyleValueInfo(ValueNo + ValueNoToID);
  else
    TBaseStyle::GetValueInfo(ValueNo, Rec);
}

// The description must allow a font name and the ID must not lie beyond eiRubi (104). Boten,
// FootNote and FootNoteMark, 105 to 107, are therefore refused whatever their description says.
bool TEditorStyle::CanSetFont(int32_t ValueNo) {
  if (!IsOwnValueNo(ValueNo)) return TBaseStyle::CanSetFont(ValueNo);
  const int32_t id = ValueNo + ValueNoToID;
  return EditorStyleValueInfo(id).FN && id <= eiRubi;
}

bool TEditorStyle::CanSetColor(int32_t ValueNo, int32_t ColorNo) {
  if (!IsOwnValueNo(ValueNo)) return TBaseStyle::CanSetColor(ValueNo, ColorNo);
  const int32_t id = ValueNo + ValueNoToID;
  // These three are refused before their descriptions are looked at. Preset rows that colour them
  // name them one by one.
  if (id == eiSelect || id == eiFootNote || id == eiFootNoteMark) return false;
  const RValueInfo& rec = EditorStyleValueInfo(id);
  switch (ColorNo) {
    case 0: return rec.TC;
    case 1: return rec.BC;
    case 2: return rec.DC;
    default: return false;
  }
}

bool TEditorStyle::CanSetLineWidth(int32_t ValueNo) {
  if (!IsOwnValueNo(ValueNo)) return TBaseStyle::CanSetLineWidth(ValueNo);
  return EditorStyleValueInfo(ValueNo + ValueNoToID).LW;
}

void TEditorStyle::SetFont(TFont* Font) {
  // Leaves before BeginUpdate, so that each BeginUpdate has its EndUpdate.
  if (!Font) return;
  BeginUpdate();
  for (int32_t i = 0; i < FValueCount; ++i) {
    TViewInfo* v = GetViewInfo(i);
    if (!v || v == Info(eiBoten) || v == Info(eiFootNote)) continue;
    v->SetFontName(Font->GetName());
    v->SetFontSize(Font->GetSize());
    v->SetFontStyleEx(FontStylesToFontStyleEx(Font->GetStyle()));
  }
  // This comes after the loop, which has just given Rubi the full size; done earlier it would be
  // overwritten. A font of size 12 leaves Rubi at 8.
  TViewInfo* rubi = Info(eiRubi);
  rubi->SetFontSize(std::nearbyint(rubi->GetFontSize() * 2 / 3));
  EndUpdate();
}

// The base style's display values are covered too, so a caller has to list those as well if they
// are to be shown; an empty list hides everything.
void TEditorStyle::SetShownValues(const std::vector<int32_t>& Values) {
  BeginUpdate();
  for (int32_t i = 0; i < FValueCount; ++i) {
    TViewInfo* v = GetViewInfo(i);
    if (!v) continue;
    // The base's six IDs are the last below BaseStyleValueIDCount: ValueNo 0 gives that count less
    // 6 and ValueNo 5 the count less 1. From ValueNo 6 on, 82 is added.
    const int32_t id = i < FirstOwnValueNo ? BaseStyleValueIDCount - FirstOwnValueNo + i : i + ValueNoToID;
    v->SetStatus(std::find(Values.begin(), Values.end(), id) != Values.end() ? 1 : 0);
  }
  if (Info(eiSelect)->GetStatus() == 1) Info(eiSelect)->SetStatus(2);
  EndUpdate();
}

// Converts the distances in place, so it may run once per style; a second call would treat
// millimetres as pixels.
void TEditorStyle::PrintViewReady() {
  FLineSpace = PixelsToMm(FLineSpace);
  FColumnSpace = PixelsToMm(FColumnSpace);
  FTextLeftMargin = PixelsToMm(FTextLeftMargin);
  FTextRightMargin = PixelsToMm(FTextRightMargin);
  FPartationMargin = PixelsToMm(FPartationMargin);
  FAntiArius = 1;
  // Shown accepts status 1 or 2, so -1 keeps these screen aids out of the view.
  for (int32_t id : {eiCaretLine, eiCaretLineInfo, eiReturn, eiTab, eiEof}) Info(id)->SetStatus(-1);
}

// ---------------------------------------------------------------------------------------------
// Style files

void TEditorStyle::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseStyle::ReadIni(IniFile, Section);
  // A style standing for a built-in one stops here and takes no plain values or lists from the
  // file.
  if (FDefaultIndex >= 0) return;
  // Other display values may leave their font name, size, style or decoration unset, as the
  // default table does. Normal may not, so whatever the file left open gets a concrete value here.
  TViewInfo* normal = Info(eiNormal);
  if (normal->GetFontName().empty()) normal->SetFontName(PGothic);
  if (normal->GetFontSize() == 0) normal->SetFontSize(12);
  if (normal->GetFontStyleEx() == feDefault) normal->SetFontStyleEx(feNormal);
  if (normal->GetDecorate() < 0) normal->SetDecorate(0);
  for (const RPlainKey& k : PlainKeys()) {
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          // A missing key yields the table's default, which is what allows WriteIni to leave
          // default values out.
          this->*Field = ReadIniValue<T>(*IniFile, Section, k.Key, std::get<T>(k.Default));
        },
        k.Field);
  }
  FExts->SetCommaText(IniFile->ReadString(Section, "Exts", ""));
  FHeadingStrs->SetCommaText(IniFile->ReadString(Section, "HeadingStrs", DefaultHeadingStrs));
  FKeyWordStrs->SetCommaText(IniFile->ReadString(Section, "KeyWordStrs", ""));
}

void TEditorStyle::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseStyle::WriteIni(IniFile, Section);
  if (FDefaultIndex >= 0) return;
  for (const RPlainKey& k : PlainKeys()) {
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          // Only values that differ from the default are written. Changing a default in PlainKeys
          // therefore also changes what existing files without that key mean.
          if (this->*Field != std::get<T>(k.Default)) WriteIniValue<T>(*IniFile, Section, k.Key, this->*Field);
        },
        k.Field);
  }
  if (!FExts->GetCommaText().empty()) IniFile->WriteString(Section, "Exts", FExts->GetCommaText());
  // The comparison is made on the joined text, so the same marks in another order count as changed
  // and are written.
  if (FHeadingStrs->GetCommaText() != DefaultHeadingStrs)
    IniFile->WriteString(Section, "HeadingStrs", FHeadingStrs->GetCommaText());
  if (!FKeyWordStrs->GetCommaText().empty())
    IniFile->WriteString(Section, "KeyWordStrs", FKeyWordStrs->GetCommaText());
}
