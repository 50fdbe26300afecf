/*
 * Describes the editor's style values for the option dialogs and storage: each value ID leads to a
 * key, a caption, a group and the kind of control that edits it. One table, built on first use,
 * holds all of this, and the lookups index it by the distance of the ID from EditorFirstValueID.
 * The order of the rows must therefore be the order of the IDs. IDs outside the editor's range get
 * a default or empty answer instead of a row.
 */
#include "editor/EditorStyleValues.h"

#include <array>

#include "foundation/view/BaseOptions.h"
#include "foundation/view/BaseStyles.h"

namespace {

// Both ends of the ID range count, hence the + 1. The table takes its size from here: a surplus
// row does not compile, but a missing one leaves a null Key at the end, which must not reach the
// string conversion in EditorStyleValueKey.
constexpr int32_t RowCount = EditorLastValueID - EditorFirstValueID + 1;

struct RValueRow {
  const char* Key;
  RValueInfo Info;
};

// Limits that a row leaves out are passed on as 0 and 0.
RValueInfo Plain(const char* NM, int32_t GP, TControlType CT, const char* US = "", double MN = 0, double MX = 0) {
  return MakeValueInfo(NM, GP, CT, US, MN, MX);
}

// SL holds the choices in one string, separated by commas and in the order of the choices.
RValueInfo Radio(const char* NM, int32_t GP, const char* SL) {
  return MakeValueInfo(NM, GP, TControlType::ctRadio, "", 0, 0, SL);
}

// Two-way choice in group 4, with the disabled text first and the enabled one second.
RValueInfo OnOff(const char* NM) { return Radio(NM, 4, "無効,有効"); }

// A display value with the attribute flags named in Flags ("ST FN ...").
RValueInfo View(const char* NM, const std::string& Flags) {
  // Flags narrows the value to the attributes that make sense for it: "Boten" names only ST and
  // TC, while "LineInfo" names eight. "Normal" is the one display row without ST.
  return KeepValueFlags(Plain(NM, 2, TControlType::ctViewInfo, "Mmm"), Flags);
}

const std::array<RValueRow, RowCount>& Rows() {
  using enum TControlType;
  // A new value needs its ID and its row at the same place; a row put elsewhere shifts the keys
  // and captions of the rows between. The table is local and static, so it is built once, at the
  // first call, and references into it stay valid afterwards.
  static const std::array<RValueRow, RowCount> rows = {{
      {"PartationCount", Plain("段組み", 3, ctUpDown, "段", 1, 100)},
      {"LineCountInPage", Plain("１頁あたりの行数", 3, ctUpDown, "行", 0, 10000)},
      {"ColumnCountAuto", Radio("折り返し方法", 3, "右端で折り返す,折り返さない,桁数を指定する")},
      {"ColumnCount", Plain("１行あたりの桁数", 3, ctUpDown, "桁", 0, 10000)},
      {"FontSizeAuto", Radio("フォントサイズ自動調整", 3, "しない,する")},
      {"LineInfoStartLineNo", Plain("行番号開始", 3, ctUpDown, "行目から")},
      {"LineInfoInterval", Plain("行番号間隔", 3, ctUpDown, "行", 1, 10000)},
      {"StartLineInfoNo", Plain("先頭行番号", 3, ctUpDown, "行", 0, 10000)},
      {"MaxPageCount", Plain("規定頁数", 3, ctUpDown, "頁")},
      {"MaxStrCount", Plain("規定字数", 3, ctUpDown, "字")},
      {"HashiraIndentCount", Plain("シナリオ柱インデント", 3, ctUpDown, "桁", 1, 10000)},
      {"TogakiIndentCount", Plain("シナリオト書きインデント", 3, ctUpDown, "桁", 1, 10000)},
      {"SerifuIndentCount", Plain("シナリオ台詞インデント", 3, ctUpDown, "桁", 1, 10000)},
      {"TabLength", Plain("タブ桁数", 3, ctUpDown, "桁", 1, 10000)},
      {"PartationMargin", Plain("段組み間", 3, ctUpDown, "DotMmm")},
      {"LineSpace", Plain("行間", 3, ctUpDown, "DotMmm")},
      {"ColumnSpace", Plain("文字間", 3, ctUpDown, "DotMmm")},
      {"TextLeftMargin", Plain("行頭隙間", 3, ctUpDown, "DotMmm")},
      {"TextRightMargin", Plain("行末隙間", 3, ctUpDown, "DotMmm")},
      {"Vertical", Radio("文字方向", 4, "横書き,縦書き")},
      {"ProportionalFont", OnOff("プロポーショナルフォント")},
      {"ReadOnly", OnOff("閲覧専用")},
      {"PageRoll", OnOff("ページめくり")},
      {"FreeCaret", OnOff("フリーカーソル")},
      {"EditIndent", OnOff("改行時のインデント合わせ")},
      {"ItemizedStatement", OnOff("箇条書き番号自動記入")},
      {"TailHang", OnOff("禁則処理 ぶら下げ")},
      {"TailAdjust", OnOff("禁則処理 行末調整")},
      {"WordWrap", OnOff("ワードラップ")},
      {"BigCaret", OnOff("カーソルを大きくする")},
      {"LineInfoVerticalRow", OnOff("行番号縦中横")},
      {"EofOverUnfilled", OnOff("終端以降余白")},
      {"UseZenkaku", OnOff("補完空白に全角使用")},
      {"SerifuNameRestore", OnOff("台詞名前３文字整形")},
      {"AntiArius", Radio("アンチエイリアス", 4, "なし（高速）,低品質（中速）,高品質（低速）")},
      {"LineInfoStyle", Radio("行番号種別", 4, "行単位,段落単位,ページ内行番号,ページ番号,見出し番号")},
      {"GapLineStyle", Radio("罫線種別", 4, "下線,原稿用紙,台本")},
      {"ViewIndent", Radio("表示インデント種別", 4, "しない,箇条書き,シナリオ")},
      {"ViewIndentStr", Plain("表示インデント文字", 4, ctEdit)},
      {"HangStr", Plain("ぶら下げ文字", 4, ctEdit)},
      {"ProhibitTopStr", Plain("行頭禁則文字", 4, ctEdit)},
      {"ProhibitBottomStr", Plain("行末禁則文字", 4, ctEdit)},
      {"Quote", Plain("引用記号", 4, ctEdit)},
      {"ImeControl", Radio("IME制御", 4, "制御しない,ON,OFF")},
      {"HeadingStrs", Plain("見出し先頭文字", 4, ctMemo)},
      {"KeyWordStrs", Plain("キーワード文字", 4, ctMemo)},
      {"HashiraHeader", Plain("シナリオ柱文字", 4, ctEdit)},
      {"SerifuHeader", Plain("シナリオ台詞開始文字", 4, ctEdit)},
      {"SerifuFooter", Plain("シナリオ台詞終了文字", 4, ctEdit)},
      {"Exts", Plain("拡張子", 0, ctMemo)},
      {"BackBmp", Plain("背景画像", 2, ctCombo)},
      {"BackBmpPosition", Radio("背景画像位置", 2, "中央,左上,右上,左下,右下")},
      {"Normal", View("通常文字", "FN FS DR LW TC BC DC")},
      {"CaretLine", View("カーソル行", "ST FN DR LW TC BC DC")},
      {"Select", View("選択文字", "ST FN DR LW TC BC DC")},
      {"Find", View("検索文字", "ST FN DR LW TC BC DC")},
      {"Heading", View("見出し行", "ST FN DR LW TC BC DC")},
      {"Serifu", View("台詞", "ST FN DR LW TC BC DC")},
      {"Url", View("URL", "ST FN DR LW TC BC DC")},
      {"Mail", View("メールアドレス", "ST FN DR LW TC BC DC")},
      {"KeyWord", View("キーワード", "ST FN DR LW TC BC DC")},
      {"VerticalRow", View("縦中横", "ST FN TC")},
      {"ConnectKeisen", View("連続罫線", "ST DR LW DC")},
      {"LineInfo", View("行番号（通常）", "ST FN FS DR LW TC BC DC")},
      {"CaretLineInfo", View("行番号（カーソル行）", "ST FN DR LW TC BC DC")},
      {"MarkLineInfo", View("行番号（しおり）", "ST FN DR LW TC BC DC")},
      {"ShootedLineInfo", View("行番号（撮済み）", "ST FN DR LW TC BC DC")},
      {"DontShootLineInfo", View("行番号（欠番）", "ST FN DR LW TC BC DC")},
      {"Rubi", View("ふりがな", "ST FN FS TC")},
      {"Boten", View("傍点・傍線", "ST TC")},
      {"FootNote", View("脚注文", "ST FN FS TC BC")},
      {"FootNoteMark", View("脚注マーク", "ST FN FS TC")},
      {"Unfilled", View("余白", "ST BC")},
      {"Caret", View("非点滅カーソル", "ST DC")},
      {"GapLine", View("罫線", "ST DR LW BC DC")},
      {"PageDivideLine", View("頁区切り線", "ST DR LW DC")},
      {"MaxPageDivideLine", View("最大頁線", "ST DR LW DC")},
      {"PartationDivideLine", View("段組区切り線", "ST DR LW DC")},
      {"LineInfoTailLine", View("行番号区切り線", "ST DR LW DC")},
      {"ColumnTailLine", View("桁末尾線", "ST DR LW DC")},
      {"ZenkakuSpace", View("全角空白", "ST DR LW BC DC")},
      {"HankakuSpace", View("半角空白", "ST DR LW BC DC")},
      {"Return", View("改行", "ST DC")},
      {"Tab", View("タブ", "ST DC")},
      {"Eof", View("終端", "ST DC")},
  }};
  return rows;
}

// Guards the table access: operator[] of std::array does not check its index, so the lookups must
// ask here first.
bool IsEditorID(int32_t ValueID) { return ValueID >= EditorFirstValueID && ValueID <= EditorLastValueID; }

}  // namespace

const RValueInfo& EditorStyleValueInfo(int32_t ValueID) {
  // The first ID gives row 0. The result refers to the static table or to the shared default, so
  // callers may keep the reference.
  return IsEditorID(ValueID) ? Rows()[ValueID - EditorFirstValueID].Info : DefaultValueInfo;
}

const std::string& EditorStyleValueKey(int32_t ValueID) {
  // The rows hold plain character pointers, but the function returns a string reference, so the
  // keys are copied once into strings that live on. EditorFirstValueID + 2 gives
  // "ColumnCountAuto".
  static const std::array<std::string, RowCount> keys = [] {
    std::array<std::string, RowCount> k;
    for (int32_t i = 0; i < RowCount; ++i) k[i] = Rows()[i].Key;
    return k;
  }();
  // Static as well, because a reference to a local string would dangle after the return.
  static const std::string none;
  return IsEditorID(ValueID) ? keys[ValueID - EditorFirstValueID] : none;
}

const std::string& EditorStyleGroupName(int32_t Group) {
  static const std::array<std::string, 2> names = {"字数", "その他"};
  // Only groups 3 and 4 are named here, at index 0 and 1 of the array. Other numbers, such as the
  // 0 and 2 used by some rows, are passed to the base styles.
  return Group == 3 || Group == 4 ? names[Group - 3] : BaseStyleGroupName(Group);
}
