/*
 * Implements a page style (paper, margins, header and footer, scale, scroll bars) and a list of
 * such styles with presets. Two tables drive it: one describes values by ValueID, the other links
 * plain fields to file keys and defaults, and clearing, copying, reading and writing all walk the
 * second. The six display values go through the base option's loops by ValueNo, which is ValueID
 * minus 30. Setters report a change before and after storing. In a list, a preset first gets only
 * its number and name; its values are built when GetStyle hands it out.
 */
#include "foundation/view/BaseStyles.h"

#include <algorithm>
#include <array>
#include <variant>

#include "foundation/model/Files.h"
#include "foundation/drawing/Prints.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/view/VerInfos.h"

// Also the default of the FooterStr key, so a footer equal to this text is not written to the
// file.
const char* const DefaultFooterStr = "&b－ &p －&b";

namespace {

const char* const StyleFileExt = ".k_s";
const char* const StyleFileFilter = "Kivo Xxxx スタイルファイル(*.k_s)|*.k_s";

// Rows 0 to 29 of ValueRows are plain values and rows 30 to 35 the display values. These numbers
// follow the row order and must change with it.
constexpr int32_t FirstViewInfoID = 30;
constexpr int32_t ViewInfoCount = 6;
constexpr int32_t PaperLevelDivideID = 8;
constexpr int32_t PaperVerticalDivideID = 9;
// The one paper size whose width and height are kept; SetPaperSize zeroes both sides for any
// other.
constexpr int32_t UserPaperSize = 256;

// A row's position is its ValueID. GetValueKey takes the file keys of the display values from
// here, while plain values are stored under the keys in StoredKeys.
struct RValueRow {
  const char* Key;
  RValueInfo Info;
};

RValueInfo Row(const char* NM, int32_t GP, TControlType CT, const char* US = "", double MN = 0, double MX = 0,
               const char* SL = "") {
  return MakeValueInfo(NM, GP, CT, US, MN, MX, SL);
}

// A display-value row with only the named attribute flags.
RValueInfo ViewRow(const char* NM, const std::string& Flags) {
  // An empty Flags keeps every attribute, as the header and footer rows use it.
  return KeepValueFlags(Row(NM, 1, TControlType::ctViewInfo, "Mmm"), Flags);
}

// Inserting or moving a row shifts the ValueIDs after it, so FirstViewInfoID, the two divide IDs
// and the cases in GetViewInfoByID must follow. Built on the first call and kept, which lets
// callers hold references into it.
const std::array<RValueRow, BaseStyleValueIDCount>& ValueRows() {
  using enum TControlType;
  static const std::array<RValueRow, BaseStyleValueIDCount> rows = {{
      {"Name", Row("スタイル名", -1, ctEdit)},
      {"Version", Row("バージョン", -1, ctLabel)},
      {"PaperVisible", Row("用紙の表示", 1, ctRadio, "", 0, 0, "表示しない,表示する")},
      {"Orientation", Row("用紙の方向", 1, ctRadio, "", 0, 0, "縦,横")},
      {"PaperTileVertical", Row("用紙の並び", 1, ctRadio, "", 0, 0, "横方向,縦方向")},
      {"PaperSize", Row("用紙サイズ", 1, ctCombo)},
      {"PaperWidth", Row("用紙サイズ（横）", 1, ctUpDown, "Mm")},
      {"PaperHeight", Row("用紙サイズ（縦）", 1, ctUpDown, "Mm")},
      {"PaperLevelDivide", Row("用紙分割（横）", 1, ctUpDown, "", 1, 100)},
      {"PaperVerticalDivide", Row("用紙分割（縦）", 1, ctUpDown, "", 1, 100)},
      {"PaperMarginLeft", Row("用紙マージン左", 1, ctUpDown, "Mm")},
      {"PaperMarginTop", Row("用紙マージン上", 1, ctUpDown, "Mm")},
      {"PaperMarginRight", Row("用紙マージン右", 1, ctUpDown, "Mm")},
      {"PaperMarginBottom", Row("用紙マージン下", 1, ctUpDown, "Mm")},
      {"MarginLeft", Row("頁マージン左", 1, ctUpDown, "Mm")},
      {"MarginTop", Row("頁マージン上", 1, ctUpDown, "Mm")},
      {"MarginRight", Row("頁マージン右", 1, ctUpDown, "Mm")},
      {"MarginBottom", Row("頁マージン下", 1, ctUpDown, "Mm")},
      {"PageLevelReverse", Row("頁レイアウト左右", 1, ctRadio, "", 0, 0, "そのまま,偶数頁は左右入替")},
      {"HeaderStr", Row("ヘッダ書式", 1, ctEdit)},
      {"HeaderDistanceX", Row("ヘッダ横端から", 1, ctUpDown, "Mm")},
      {"HeaderDistanceY", Row("ヘッダ上端から", 1, ctUpDown, "Mm")},
      {"FooterStr", Row("フッタ書式", 1, ctEdit)},
      {"FooterDistanceX", Row("フッタ横端から", 1, ctUpDown, "Mm")},
      {"FooterDistanceY", Row("フッタ下端から", 1, ctUpDown, "Mm")},
      {"HeaderFooterViewPageCount", Row("ヘッダフッタ表示最低頁数", 1, ctUpDown)},
      {"StartPageNo", Row("先頭頁番号", 1, ctUpDown)},
      {"RatioValue", Row("倍率", 2, ctCombo, "", 0, 0,
                         "画面いっぱい,横幅いっぱい,縦幅いっぱい,400%,200%,150%,125%,100%,75%,50%,25%")},
      {"VScrollBarVisible", Row("スクロールバー縦", 2, ctRadio, "", 0, 0, "表示しない,表示する")},
      {"HScrollBarVisible", Row("スクロールバー横", 2, ctRadio, "", 0, 0, "表示しない,表示する")},
      {"PaperMargin", ViewRow("用紙マージン", "ST BC")},
      {"Margin", ViewRow("頁マージン", "ST BC")},
      {"Header", ViewRow("ヘッダ", "")},
      {"Footer", ViewRow("フッタ", "")},
      {"PaperDivideLine", ViewRow("用紙分割線", "ST DR LW BC DC")},
      {"PrintRange", ViewRow("印刷不可領域", "ST DR DC")},
  }};
  return rows;
}

// Indexed by ValueNo, in the order of rows 30 to 35. An attribute that a row's flags switch off
// must be "not set" here: ReflectValueInfo resets it after reading, and a different default would
// make the value look changed and be written.
const std::array<RViewInfo, ViewInfoCount> DefaultViewInfos = {{
    {2, "", 0, feDefault, -1, -1.0, clDefault, 0xFFFFFF, clDefault},
    {2, "", 0, feDefault, -1, -1.0, clDefault, 0xFFFFFF, clDefault},
    {1, "ＭＳ Ｐゴシック", 9, feNormal, 0, 0.0, 0x000000, 0xFFFFFF, 0x000000},
    {1, "ＭＳ Ｐゴシック", 9, feNormal, 0, 0.0, 0x000000, 0xFFFFFF, 0x000000},
    {2, "", 0, feDefault, 1, 0.0, clDefault, 0xFFFFFF, 0xAAAAAA},
    {2, "", 0, feDefault, 5, -1.0, clDefault, clDefault, 0xF0CAA6},
}};

// Numbers 0 to 5 belong to this class; the callers pass any other number on to TBaseOption.
bool IsOwnValueNo(int32_t ValueNo) { return ValueNo >= 0 && ValueNo < ViewInfoCount; }

int32_t Clamped(int32_t Value, const RValueInfo& Info) {
  // Rows without limits have MN and MX both 0 and pass unchanged. It also keeps std::clamp within
  // its rule that the lower bound is not above the upper. With 1 to 100, 0 becomes 1 and 250
  // becomes 100.
  if (Info.MN >= Info.MX) return Value;
  return std::clamp(Value, static_cast<int32_t>(Info.MN), static_cast<int32_t>(Info.MX));
}

}  // namespace

const RValueInfo& BaseStyleValueInfo(int32_t ValueID) {
  // An ID outside the table gives the shared default description, so callers need no check of
  // their own.
  if (ValueID < 0 || ValueID >= BaseStyleValueIDCount) return DefaultValueInfo;
  return ValueRows()[ValueID].Info;
}

const std::string& BaseStyleValueKey(int32_t ValueID) {
  // The table holds plain character pointers, so strings are made once for the references returned
  // here.
  static const std::array<std::string, BaseStyleValueIDCount> keys = [] {
    std::array<std::string, BaseStyleValueIDCount> k;
    for (int32_t i = 0; i < BaseStyleValueIDCount; ++i) k[i] = ValueRows()[i].Key;
    return k;
  }();
  static const std::string none;
  return ValueID < 0 || ValueID >= BaseStyleValueIDCount ? none : keys[ValueID];
}

const std::string& BaseStyleGroupName(int32_t Group) {
  static const std::array<std::string, 3> names = {"基本", "印刷", "表示"};
  static const std::string none;
  // Groups 0 to 2 have names; any other number, -1 included, gives an empty string.
  return Group < 0 || Group >= 3 ? none : names[Group];
}

// ---------------------------------------------------------------------------------------------
// Stored plain values

// A plain value with its key and default, in the order the keys are written.
struct TBaseStyle::RStoredKey {
  const char* Key;
  // A pointer to member, so one table serves every style object; std::visit picks the code for the
  // field's type.
  std::variant<bool TBaseStyle::*, int32_t TBaseStyle::*, double TBaseStyle::*, std::string TBaseStyle::*> Field;
  // Must hold exactly the type of Field, because std::get<T> throws on a mismatch. A double field
  // needs 20.0, as 20 would be kept as int32_t.
  std::variant<bool, int32_t, double, std::string> Default;
  bool Cleared = true;  // Clear puts it back to the default
};

// A new row is enough for a plain value to be cleared, copied, read and written. Since a key equal
// to its default is left out of files, changing a default here also changes what existing files
// mean.
const std::vector<TBaseStyle::RStoredKey>& TBaseStyle::StoredKeys() {
  static const std::vector<RStoredKey> keys = {
      {"PaperTileVReverse", &TBaseStyle::FPaperTileVReverse, false},
      {"PaperTileHReverse", &TBaseStyle::FPaperTileHReverse, false},
      {"VScrollBarVisible", &TBaseStyle::FVScrollBarVisible, true},
      {"HScrollBarVisible", &TBaseStyle::FHScrollBarVisible, true},
      {"Category", &TBaseStyle::FCategory, std::string(), false},
      {"PaperVisible", &TBaseStyle::FPaperVisible, false},
      {"Orientation", &TBaseStyle::FOrientation, false},
      {"PaperTileVertical", &TBaseStyle::FPaperTileVertical, true},
      {"PageLevelReverse", &TBaseStyle::FPageLevelReverse, false},
      {"RatioValue", &TBaseStyle::FRatioValue, 0},
      {"PaperSize", &TBaseStyle::FPaperSize, 9},
      {"PaperWidth", &TBaseStyle::FPaperWidth, 0},
      {"PaperHeight", &TBaseStyle::FPaperHeight, 0},
      {"PaperLevelDivide", &TBaseStyle::FPaperLevelDivide, 1},
      {"PaperVerticalDivide", &TBaseStyle::FPaperVerticalDivide, 1},
      {"StartPageNo", &TBaseStyle::FStartPageNo, 1},
      {"HeaderFooterViewPageCount", &TBaseStyle::FHeaderFooterViewPageCount, 2},
      {"PaperMarginLeft", &TBaseStyle::FPaperMarginLeft, 0.0},
      {"PaperMarginTop", &TBaseStyle::FPaperMarginTop, 0.0},
      {"PaperMarginRight", &TBaseStyle::FPaperMarginRight, 0.0},
      {"PaperMarginBottom", &TBaseStyle::FPaperMarginBottom, 0.0},
      {"MarginLeft", &TBaseStyle::FMarginLeft, 20.0},
      {"MarginTop", &TBaseStyle::FMarginTop, 20.0},
      {"MarginRight", &TBaseStyle::FMarginRight, 20.0},
      {"MarginBottom", &TBaseStyle::FMarginBottom, 20.0},
      {"HeaderDistanceX", &TBaseStyle::FHeaderDistanceX, 5.0},
      {"HeaderDistanceY", &TBaseStyle::FHeaderDistanceY, 5.0},
      {"FooterDistanceX", &TBaseStyle::FFooterDistanceX, 5.0},
      {"FooterDistanceY", &TBaseStyle::FFooterDistanceY, 15.0},
      {"HeaderStr", &TBaseStyle::FHeaderStr, std::string()},
      {"FooterStr", &TBaseStyle::FFooterStr, std::string(DefaultFooterStr)},
  };
  return keys;
}


// ---------------------------------------------------------------------------------------------
// Objects and values

void TBaseStyle::CreateObjects() {
  TBaseOption::CreateObjects();
  // Replaces the "Option" set by the base, so it has to come after the base call.
  FSection = "Style";
  FCategory.clear();
  // These three settings have no row in StoredKeys: AssignData copies them, but they are neither
  // cleared nor stored in a file.
  FKeyAccel = true;
  FKeyAccelCount = 100;
  FHintPause = 500;
  FPaperMarginInfo = CreateViewInfo();
  FMarginInfo = CreateViewInfo();
  FHeaderInfo = CreateViewInfo();
  FFooterInfo = CreateViewInfo();
  FPaperDivideLineInfo = CreateViewInfo();
  FPrintRangeInfo = CreateViewInfo();
  // Added to the count rather than assigned, so that each class in the chain appends its values.
  // The base's loops reach the six view infos only through this count.
  FValueCount += ViewInfoCount;
}

void TBaseStyle::DestroyObjects() {
  // The backup is a complete style owned by this one, with view infos of its own.
  FreeAndNil(FBackup);
  TBaseOption::DestroyObjects();
}

void TBaseStyle::Clear() {
  TBaseOption::Clear();
  for (const RStoredKey& k : StoredKeys()) {
    // Category is the one row marked to stay, so a style keeps it when ApplyDefaultIndex clears
    // and rebuilds the values.
    if (!k.Cleared) continue;
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          this->*Field = std::get<T>(k.Default);
        },
        k.Field);
  }
  FVersion = 0;
  // The name goes too, so a preset's ApplyPreset has to set it again when the values are built
  // after Clear.
  FName.clear();
}

void TBaseStyle::AssignData(TDataItem* Source) {
  TBaseOption::AssignData(Source);
  auto* source = dynamic_cast<TBaseStyle*>(Source);
  // An option of another class gives only what the base could copy.
  if (!source) return;
  // Fields are set directly, without the setters and their reports. FBackup is not copied, so
  // RestoreBackup leaves the backup in place.
  for (const RStoredKey& k : StoredKeys())
    std::visit([&](auto Field) { this->*Field = source->*Field; }, k.Field);
  FKeyAccel = source->FKeyAccel;
  FKeyAccelCount = source->FKeyAccelCount;
  FHintPause = source->FHintPause;
  FVersion = source->FVersion;
  FName = source->FName;
}

std::string TBaseStyle::GetDisplayName() { return FName; }

// An exact comparison of the whole name, unlike the locale comparison that CompareStyle sorts by.
bool TBaseStyle::Finded(const std::string& S) { return S == FName; }

void TBaseStyle::GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) {
  if (IsOwnValueNo(ValueNo))
    Rec = DefaultViewInfos[ValueNo];
  else
    TBaseOption::GetDefaultViewInfo(ValueNo, Rec);
}

TViewInfo* TBaseStyle::GetViewInfo(int32_t ValueNo) {
  // ValueNo 2 becomes ValueID 32, the header's view info.
  if (IsOwnValueNo(ValueNo)) return GetViewInfoByID(FirstViewInfoID + ValueNo);
  return TBaseOption::GetViewInfo(ValueNo);
}

TViewInfo* TBaseStyle::GetViewInfoByID(int32_t ValueID) {
  // The base is asked first, and its answer wins over the cases below. TBaseOption itself gives
  // null for every ID.
  if (TViewInfo* v = TBaseOption::GetViewInfoByID(ValueID)) return v;
  switch (ValueID) {
    case 30: return FPaperMarginInfo;
    case 31: return FMarginInfo;
    case 32: return FHeaderInfo;
    case 33: return FFooterInfo;
    case 34: return FPaperDivideLineInfo;
    case 35: return FPrintRangeInfo;
    default: return nullptr;
  }
}

void TBaseStyle::GetValueKey(int32_t ValueNo, std::string& Key) {
  if (IsOwnValueNo(ValueNo))
    Key = BaseStyleValueKey(FirstViewInfoID + ValueNo);
  else
    TBaseOption::GetValueKey(ValueNo, Key);
}

void TBaseStyle::GetValueInfo(int32_t ValueNo, RValueInfo& Rec) {
  if (IsOwnValueNo(ValueNo))
    Rec = BaseStyleValueInfo(FirstViewInfoID + ValueNo);
  else
    TBaseOption::GetValueInfo(ValueNo, Rec);
}

// With this and the next two answers, SetFontAll, SetColorAll and ConvertLineWidths pass over the
// style's values unless a derived class answers otherwise.
bool TBaseStyle::CanSetFont(int32_t /*ValueNo*/) { return false; }

bool TBaseStyle::CanSetColor(int32_t /*ValueNo*/, int32_t /*ColorNo*/) { return false; }

bool TBaseStyle::CanSetLineWidth(int32_t /*ValueNo*/) { return false; }

// ---------------------------------------------------------------------------------------------
// Setters

template <class T>
void TBaseStyle::SetField(T& Field, const T& Value) {
  // Storing an equal value reports nothing. Otherwise Changing runs while the old value is still
  // in place and Changed after the new one is. A plain value has no ValueNo, hence -1.
  if (Field == Value) return;
  Changing(-1);
  Field = Value;
  Changed(-1);
}

void TBaseStyle::SetName(const std::string& Value) { SetField(FName, Value); }
void TBaseStyle::SetCategory(const std::string& Value) { SetField(FCategory, Value); }
void TBaseStyle::SetPaperVisible(bool Value) { SetField(FPaperVisible, Value); }
void TBaseStyle::SetOrientation(bool Value) { SetField(FOrientation, Value); }
void TBaseStyle::SetPaperTileVertical(bool Value) { SetField(FPaperTileVertical, Value); }
void TBaseStyle::SetPaperTileHReverse(bool Value) { SetField(FPaperTileHReverse, Value); }
void TBaseStyle::SetVScrollBarVisible(bool Value) { SetField(FVScrollBarVisible, Value); }
void TBaseStyle::SetHScrollBarVisible(bool Value) { SetField(FHScrollBarVisible, Value); }
void TBaseStyle::SetPageLevelReverse(bool Value) { SetField(FPageLevelReverse, Value); }
void TBaseStyle::SetRatioValue(int32_t Value) { SetField(FRatioValue, Value); }
void TBaseStyle::SetPaperLevelDivide(int32_t Value) { SetField(FPaperLevelDivide, Value); }
void TBaseStyle::SetPaperVerticalDivide(int32_t Value) { SetField(FPaperVerticalDivide, Value); }
void TBaseStyle::SetStartPageNo(int32_t Value) { SetField(FStartPageNo, Value); }
void TBaseStyle::SetHeaderFooterViewPageCount(int32_t Value) { SetField(FHeaderFooterViewPageCount, Value); }
void TBaseStyle::SetPaperMarginLeft(double Value) { SetField(FPaperMarginLeft, Value); }
void TBaseStyle::SetPaperMarginTop(double Value) { SetField(FPaperMarginTop, Value); }
void TBaseStyle::SetPaperMarginRight(double Value) { SetField(FPaperMarginRight, Value); }
void TBaseStyle::SetPaperMarginBottom(double Value) { SetField(FPaperMarginBottom, Value); }
void TBaseStyle::SetMarginLeft(double Value) { SetField(FMarginLeft, Value); }
void TBaseStyle::SetMarginTop(double Value) { SetField(FMarginTop, Value); }
void TBaseStyle::SetMarginRight(double Value) { SetField(FMarginRight, Value); }
void TBaseStyle::SetMarginBottom(double Value) { SetField(FMarginBottom, Value); }
void TBaseStyle::SetHeaderDistanceX(double Value) { SetField(FHeaderDistanceX, Value); }
void TBaseStyle::SetHeaderDistanceY(double Value) { SetField(FHeaderDistanceY, Value); }
void TBaseStyle::SetFooterDistanceX(double Value) { SetField(FFooterDistanceX, Value); }
void TBaseStyle::SetFooterDistanceY(double Value) { SetField(FFooterDistanceY, Value); }
void TBaseStyle::SetHeaderStr(const std::string& Value) { SetField(FHeaderStr, Value); }
void TBaseStyle::SetFooterStr(const std::string& Value) { SetField(FFooterStr, Value); }

void TBaseStyle::SetPaperSize(int32_t Value) {
  if (Value == FPaperSize) return;
  Changing(-1);
  FPaperSize = Value;
  if (Value == UserPaperSize) {
    // Only a side that is still 0 gets a starting size. Going from size 9 with no sides to 256
    // gives 100 by 148; a side already set stays.
    if (FPaperWidth == 0) FPaperWidth = 100;
    if (FPaperHeight == 0) FPaperHeight = 148;
  } else {
    // Any other size clears both sides, so sides above 0 set through the setters always go with
    // UserPaperSize.
    FPaperWidth = 0;
    FPaperHeight = 0;
  }
  Changed(-1);
}

void TBaseStyle::SetPaperSide(int32_t& Field, int32_t Value) {
  if (Value == Field) return;
  Changing(-1);
  Field = Value;
  // Giving a side a length turns the paper into a user size; setting it to 0 leaves the size
  // number alone. Both fields change within one Changing and Changed pair.
  if (Value > 0) FPaperSize = UserPaperSize;
  Changed(-1);
}

void TBaseStyle::SetPaperWidth(int32_t Value) { SetPaperSide(FPaperWidth, Value); }

void TBaseStyle::SetPaperHeight(int32_t Value) { SetPaperSide(FPaperHeight, Value); }

// ---------------------------------------------------------------------------------------------
// Style files

void TBaseStyle::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  // Read before the base call, where a preset number may replace it with the preset's own name
  // through ApplyPreset.
  FName = IniFile->ReadString(Section, "Name", "");
  FVersion = IniFile->ReadFloat(Section, "Version", 0);
  // A missing or zero version marks the old format. The call comes before any other key is read,
  // so a conversion can still affect what the lines below find.
  if (FVersion == 0) ReadOldFormat(IniFile, Section);
  TBaseOption::ReadIni(IniFile, Section);
  // WriteIni stores no plain values for a preset, and reading on would overwrite the built ones
  // with defaults.
  if (FDefaultIndex >= 0) return;
  for (const RStoredKey& k : StoredKeys()) {
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          // A missing key gives the default from the table, whatever the field held before.
          this->*Field = ReadIniValue<T>(*IniFile, Section, k.Key, std::get<T>(k.Default));
        },
        k.Field);
  }
  // Must follow the loop, which has just set both divides and the orientation this call depends
  // on, and precede the clamping, which then covers its results too.
  ReadOldPaperDivide(IniFile, Section);
  // A divide outside its range would break the page layout (0 divides by zero).
  FPaperLevelDivide = Clamped(FPaperLevelDivide, BaseStyleValueInfo(PaperLevelDivideID));
  FPaperVerticalDivide = Clamped(FPaperVerticalDivide, BaseStyleValueInfo(PaperVerticalDivideID));
}

// Files of old versions kept one divide count: 2 splits along the paper's longer side, 4, 9 and
// 16 split both ways.
void TBaseStyle::ReadOldPaperDivide(TCustomIniFile* IniFile, const std::string& Section) {
  const int32_t divide = IniFile->ReadInteger(Section, "PaperDevide", 0);
  // A missing key reads as 0 and keeps the divides read from the new keys, as does 1, an undivided
  // paper.
  if (divide <= 1) return;
  if (divide == 2) {
    if (FOrientation)
      FPaperVerticalDivide = 2;
    else
      FPaperLevelDivide = 2;
  } else if (divide == 4 || divide == 9 || divide == 16) {
    // The old count is the number of sheets, so each side gets its square root: 9 becomes 3 by 3.
    const int32_t side = divide == 4 ? 2 : divide == 9 ? 3 : 4;
    FPaperLevelDivide = side;
    FPaperVerticalDivide = side;
  }
  // Any count above 1 is removed from the ini data, even one such as 6 that sets no divide.
  IniFile->DeleteKey(Section, "PaperDevide");
}

void TBaseStyle::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  // Name and version are written for a preset as well; the return below keeps back only the plain
  // values.
  IniFile->WriteString(Section, "Name", FName);
  IniFile->WriteFloat(Section, "Version", FVersion);
  TBaseOption::WriteIni(IniFile, Section);
  if (FDefaultIndex >= 0) return;
  for (const RStoredKey& k : StoredKeys()) {
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          // A left margin of 20.0 equals its default and gets no key, while 25.0 is written. This
          // relies on SaveToIniFile having erased the section.
          if (this->*Field != std::get<T>(k.Default)) WriteIniValue<T>(*IniFile, Section, k.Key, this->*Field);
        },
        k.Field);
  }
}

void TBaseStyle::ReadOldFormat(TCustomIniFile* /*IniFile*/, const std::string& /*Section*/) {}

std::string TBaseStyle::BackupFolder(const std::string& FileName) {
  // One folder higher than the base's choice: "data/Styles/a.k_s" gives "data/Backup/", so copies
  // do not land among the style files.
  return ExtractFilePath(ExcludeTrailingPathDelimiter(ExtractFilePath(FileName))) + "Backup/";
}

void TBaseStyle::SaveToFile(const std::string& FileName, const std::string& Section, bool Keep) {
  // Stamped before writing, since ReadIni decides by the stored version whether to call
  // ReadOldFormat. SaveToIniFile called directly writes the version the style already has.
  FVersion = GetVersionNumber();
  TBaseOption::SaveToFile(FileName, Section, Keep);
}

namespace {

// Folder + Name + Ext, when Name is a bare file name.
std::string StyleFileName(const std::string& Folder, const std::string& Name, const std::string& Ext) {
  // Refuses a name that would carry a path, so the file stays inside Folder. Folder must end with
  // its delimiter because the parts are simply joined.
  if (!IsPlainFileName(Name)) throw EStyleNameError("スタイル名 \"" + Name + "\" が間違っています。");
  return Folder + Name + Ext;
}

}  // namespace

bool TBaseStyle::LoadFromFolder(const std::string& Folder, const std::string& Name) {
  // The name is tested here as well, so loading answers false where StyleFileName would throw.
  if (Folder.empty() || !IsPlainFileName(Name)) return false;
  return LoadFromFile(StyleFileName(Folder, Name, GetFileExt()), "Style");
}

void TBaseStyle::SaveToFolder(const std::string& Folder) {
  if (Folder.empty()) return;
  // A wrong name throws EStyleNameError to the caller, whereas an empty folder quietly saves
  // nothing. With Keep false the file holds just this style's section.
  SaveToFile(StyleFileName(Folder, FName, GetFileExt()), "Style", false);
}

TBaseStyle* TBaseStyle::NewStyle() { return New<TBaseStyle>(nullptr); }

std::string TBaseStyle::GetFileExt() { return StyleFileExt; }

std::string TBaseStyle::GetFileFilter() { return StyleFileFilter; }

void TBaseStyle::SaveBackup() {
  // Made on the first call and reused, so there is one level of backup: a second SaveBackup
  // replaces the first state.
  if (!FBackup) FBackup = NewStyle();
  FBackup->Assign(this);
}

// Needs an earlier SaveBackup, which is what creates FBackup. The backup remains and can be
// restored again.
void TBaseStyle::RestoreBackup() { Assign(FBackup); }

// ---------------------------------------------------------------------------------------------
// Printing

void TBaseStyle::PrintViewReady() {}

void TBaseStyle::SetupPrintView() {
  // A shown paper means the widths are already in millimetres; going on would convert them a
  // second time.
  if (FPaperVisible) return;
  BeginUpdate();
  try {
    UpdatePrinterMetrics();
    FPaperVisible = true;
    // Number 0 is the text colour and 1 the back colour: black on white for every value that
    // accepts common colours.
    SetColorAll(0, 0x000000);
    SetColorAll(1, 0xFFFFFF);
    // Line widths are screen pixels while the paper is hidden and millimetres while it is shown.
    ConvertLineWidths([](double Width) { return PixelsToMm(Width); });
    // Called last, so it finds the paper shown and the colours and widths already converted.
    PrintViewReady();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// TBaseStyleList

int CompareStyle(TDataItem* A, TDataItem* B) {
  auto* a = dynamic_cast<TBaseStyle*>(A);
  auto* b = dynamic_cast<TBaseStyle*>(B);
  // Items that are not styles compare as equal, which gives them no order of their own.
  if (!a || !b) return 0;
  // Styles sort by category, and by name only within the same category.
  const int c = CompareTextLocale(a->GetCategory(), b->GetCategory());
  return c != 0 ? c : CompareTextLocale(a->GetName(), b->GetName());
}

// DataItemClass should make TBaseStyle objects or objects derived from it: AddStyle gives null for
// others, and CreatePresets uses its result directly.
TBaseStyleList::TBaseStyleList(TDataItemClass DataItemClass, int32_t PresetCount)
    : TDataList(DataItemClass), FPresetCount(PresetCount) {
  SetCompareDataItem(CompareStyle);
}

TBaseStyleList::TBaseStyleList() : TBaseStyleList(TDataItemClass::Of<TBaseStyle>(), 1) {}

TBaseStyle* TBaseStyleList::AddStyle(const std::string& Text) { return dynamic_cast<TBaseStyle*>(Add(Text)); }

TBaseStyle* TBaseStyleList::GetStyle(int32_t Index) {
  auto* style = dynamic_cast<TBaseStyle*>(GetItem(Index));
  // A preset in a list has only its number and name until this call builds its values. An item
  // taken by GetItem directly may still hold plain defaults.
  if (style) style->ApplyDefaultIndex();
  return style;
}

void TBaseStyleList::CreatePresets() {
  BeginSeting();
  try {
    Clear();
    // Each style is in the list before it gets its number, so SetDefaultIndex only names it and
    // leaves the values to GetStyle.
    for (int32_t i = 0; i < FPresetCount; ++i) AddStyle("")->SetDefaultIndex(i);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

void TBaseStyleList::SavePresetFiles(const std::string& Folder, bool Overwrite) {
  if (Folder.empty()) return;
  // Replaces the list's contents with the presets, so styles held before are gone afterwards.
  CreatePresets();
  for (int32_t i = 0; i < GetCount(); ++i) {
    // GetStyle builds the values, though the file stores only name, version and preset number, as
    // WriteIni does for any preset.
    TBaseStyle* style = GetStyle(i);
    const std::string fileName = StyleFileName(Folder, style->GetName(), style->GetFileExt());
    // Without Overwrite an existing file is kept. The empty section name stands for the style's
    // own section.
    if (Overwrite || !FileExists(fileName)) style->SaveToFile(fileName, "", false);
  }
}

std::string TBaseStyleList::GetFileExt() { return StyleFileExt; }

std::string TBaseStyleList::GetFileFilter() { return StyleFileFilter; }
