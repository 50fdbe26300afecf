// The 30 built-in editor styles: each starts from the cleared style, from the print base or in the
// user-interface font, and then takes its rows, in the order they stand.
#include <array>
#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

#include "editor/EditorStyles.h"
#include "foundation/drawing/Fonts.h"

// The colour ColorNo (0 text, 1 back, 2 decoration) that display value ID has when the row applies.
struct REditorColorOf {
  // Must be a ValueID that GetViewInfoByID finds, since the result is used without a null check.
  // The colour is read when the row is applied, so the rows before it count: style 26 first sets
  // the decoration of eiReturn to 0x4444DD, and the eiTab row that refers to it then receives
  // 0x4444DD.
  int32_t ID;
  int32_t ColorNo;
};

using TEditorPresetValue = std::variant<bool, int32_t, double, std::string, REditorColorOf, std::vector<int32_t>>;

// The setter of a display value that a preset row calls.
using TDisplayValueSetter =
    std::variant<void (TViewInfo::*)(int32_t), void (TViewInfo::*)(double), void (TViewInfo::*)(const std::string&),
                 void (TViewInfo::*)(TFontStyleEx)>;

// One value a built-in style gives: a setting of the style by its stored key, or an attribute of a
// display value by its ValueID and setter. Two keys name steps instead: "ShownValues" shows the
// display values of the listed ValueIDs and hides the others (SetShownValues), "AddHeadingStr"
// adds one heading mark.
struct REditorPresetRow {
  // Makes a row for a setting. ID stays 0 and Setter unused; the non-null Key is what
  // ApplyPresetRow recognises this kind by. The way the value is written picks its alternative:
  // true is stored as bool, 12 as int32_t, 4.2 as double and a quoted text as std::string.
  REditorPresetRow(int32_t Preset, const char* Key, const TEditorPresetValue& Value)
      : Preset(Preset), Key(Key), Value(Value) {}
  // Makes a row for a display value. Key stays null, which sends the row to ApplyDisplayValueRow.
  // The parameter type of the given setter later decides how Value is read.
  REditorPresetRow(int32_t Preset, int32_t ID, const TDisplayValueSetter& Setter, const TEditorPresetValue& Value)
      : Preset(Preset), ID(ID), Setter(Setter), Value(Value) {}

  // The index of the style in PresetHeads. ApplyPresetValues selects rows by this number alone, so
  // a row with the wrong number changes another style, wherever it stands in the table.
  int32_t Preset;
  // Null marks a display value row. Otherwise it must match a key in PlainKeys or
  // BaseStyleSettings, or one of the names that ApplyPresetRow handles itself, letter for letter.
  const char* Key = nullptr;
  // Has a meaning only while Key is null. It may be one of the editor's IDs, one of the base
  // style's, or AllDisplayValues.
  int32_t ID = 0;
  TDisplayValueSetter Setter;
  // A whole number is accepted where a double is wanted, but a fraction for an int32_t setting, or
  // a number for a bool, throws std::bad_variant_access when the row is applied.
  TEditorPresetValue Value;
};

namespace {

using TPresetRows = std::vector<REditorPresetRow>;
using TValueIDs = std::vector<int32_t>;

// These three IDs lie below 88, so GetViewInfoByID gets their display values from the base style
// and not from the editor's array.
constexpr int32_t HeaderID = 32;
constexpr int32_t FooterID = 33;
constexpr int32_t PaperDivideLineID = 34;
// The ID of a row for every display value: a colour for all that take it (SetColorAll), a font
// name or size for all that take a font (SetFontAll).
constexpr int32_t AllDisplayValues = -1;

// These helpers only note where a colour is to come from; nothing is read until
// ApplyDisplayValueRow meets the row.
constexpr REditorColorOf SameAsText(int32_t ID) { return {ID, 0}; }
constexpr REditorColorOf SameAsBack(int32_t ID) { return {ID, 1}; }
constexpr REditorColorOf SameAsDecoration(int32_t ID) { return {ID, 2}; }

// What a built-in style starts from before its rows.
enum TPresetStart : uint8_t {
  // ApplyPresetValues does nothing for this start. The style must already be cleared when
  // ApplyPreset is called, or settings that the rows do not mention keep their earlier values.
  stCleared,    // the cleared style
  stPrintBase,  // PrintBase, the common base of the print-oriented styles
  stAppFont,    // the user-interface font (SetFont(AppFont)), when it exists
};

// What a built-in style has besides its rows. ApplyPreset gives the name to the style, and
// ApplyPresetValues acts on the start before it looks at the first row.
struct RPresetHead {
  std::string Name;
  TPresetStart Start;
};

// The position is the index of the style and has to agree with the Preset number of its rows:
// "大学ノート" stands at 2, and its rows begin with 2. An entry inserted in the middle would shift the
// later names and starts away from their rows. Styles 0, 1 and 29 have no rows and consist of
// their start alone. With fewer entries than EditorPresetCount the remaining names would be empty;
// with more the table does not compile.
const std::array<RPresetHead, EditorPresetCount> PresetHeads = {{
    {"標準スタイル", stCleared},
    {"Ａ４縦（横書き）", stPrintBase},
    {"大学ノート", stAppFont},
    {"黒板", stCleared},
    {"原稿用紙", stCleared},
    {"原稿用紙印刷", stPrintBase},
    {"シナリオ", stCleared},
    {"シナリオ印刷", stPrintBase},
    {"台本", stCleared},
    {"台本印刷", stPrintBase},
    {"英文", stCleared},
    {"読書", stCleared},
    {"背景画像付き", stCleared},
    {"青空文庫入力校正", stCleared},
    {"シンプル", stCleared},
    {"Ａ４横（横書き二段組）", stPrintBase},
    {"Ａ４縦（縦書き三段組）", stPrintBase},
    {"袋とじ（横書き）", stPrintBase},
    {"袋とじ（縦書き）", stPrintBase},
    {"便箋（横書き）", stPrintBase},
    {"便箋（縦書き）", stPrintBase},
    {"台本印刷（Ａ４袋とじ）", stPrintBase},
    {"台本印刷（Ａ４４分割）", stPrintBase},
    {"Ａ４縦４分割", stPrintBase},
    {"白紙", stCleared},
    {"旧標準スタイル", stCleared},
    {"キッズ", stCleared},
    {"メモ", stCleared},
    {"メール本文", stAppFont},
    {"TALVERO", stCleared},
}};

// Appends the parts in the order given. This order is kept up to the moment the rows are applied,
// where a later row overrides an earlier one for the same value.
TPresetRows JoinedRows(std::initializer_list<TPresetRows> Parts) {
  TPresetRows rows;
  for (const TPresetRows& part : Parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

// One row for each display value from First to Last.
TPresetRows ValuesFromTo(int32_t Preset, int32_t First, int32_t Last, const TDisplayValueSetter& Setter,
                         const TEditorPresetValue& Value) {
  TPresetRows rows;
  // Last is included, and the loop relies on the ValueIDs being consecutive: eiNormal to
  // eiMarkLineInfo, 88 to 101, gives 14 rows, and eiNormal to eiEof gives 33. If First is greater
  // than Last, no row results.
  for (int32_t id = First; id <= Last; ++id) rows.emplace_back(Preset, id, Setter, Value);
  return rows;
}

// The page of the script styles: vertical, 58 characters a line, 17 lines a page, and the indents
// of scene headings, lines and directions.
TPresetRows ScriptPageRows(int32_t Preset) {
  // Shared by styles 8, 9, 21 and 22, so a change here alters the screen version and the three
  // printed ones together. ColumnCountAuto is switched off along with the fixed ColumnCount. The
  // scene heading indent is not among these rows: styles 8 and 9 set it to 4 themselves, while 21
  // and 22 keep the default, which is also 4.
  return {
      {Preset, "Vertical", true},
      {Preset, "LineInfoVerticalRow", true},
      {Preset, "SerifuNameRestore", true},
      {Preset, "ColumnCountAuto", false},
      {Preset, "ColumnCount", 58},
      {Preset, "LineCountInPage", 17},
      {Preset, "ViewIndent", 2},
      {Preset, "LineInfoStyle", 4},
      {Preset, "GapLineStyle", 2},
      {Preset, "SerifuIndentCount", 8},
      {Preset, "TogakiIndentCount", 12},
  };
}

// The ruled lines and line numbers of the printed script styles.
TPresetRows ScriptPrintLineRows(int32_t Preset, double Width) {
  using V = TViewInfo;
  // Used by styles 9, 21 and 22, with a width of 0.2 for the first and 0 for the other two. These
  // rows must follow the style's font row for every display value, because they replace the "@"
  // font on eiLineInfo and eiVerticalRow. The tail line copies the decoration colour of eiGapLine,
  // and the DontShoot text copies the back colour of eiNormal, both as PrintBase and the earlier
  // rows have left them.
  return {
      {Preset, eiGapLine, &V::SetStatus, 1},
      {Preset, eiGapLine, &V::SetLineWidth, Width},
      {Preset, eiLineInfo, &V::SetStatus, 1},
      {Preset, eiLineInfo, &V::SetFontName, "ＭＳ 明朝"},
      {Preset, eiShootedLineInfo, &V::SetStatus, 1},
      {Preset, eiDontShootLineInfo, &V::SetStatus, 1},
      {Preset, eiShootedLineInfo, &V::SetBackColor, 0x6666FF},
      {Preset, eiDontShootLineInfo, &V::SetTextColor, SameAsBack(eiNormal)},
      {Preset, eiDontShootLineInfo, &V::SetBackColor, 0x666666},
      {Preset, eiLineInfoTailLine, &V::SetStatus, 1},
      {Preset, eiLineInfoTailLine, &V::SetLineWidth, Width},
      {Preset, eiLineInfoTailLine, &V::SetDecorateColor, SameAsDecoration(eiGapLine)},
      {Preset, eiVerticalRow, &V::SetStatus, 1},
      {Preset, eiVerticalRow, &V::SetFontName, "ＭＳ 明朝"},
  };
}

// The header's font and the size of header and footer of the printed script styles on divided paper.
TPresetRows ScriptHeaderFooterRows(int32_t Preset, double Size) {
  using V = TViewInfo;
  // Used by style 21 with size 8 and style 22 with size 6, after their font rows for every display
  // value, so that header and footer end up smaller than the text. The footer gets only a size
  // here and keeps the font name it has.
  return {
      {Preset, HeaderID, &V::SetFontName, "ＭＳ Ｐ明朝"},
      {Preset, HeaderID, &V::SetFontSize, Size},
      {Preset, FooterID, &V::SetFontSize, Size},
  };
}

// Within a style the rows go from the general to the particular. A row for every display value has
// to precede the exceptions to it: style 6 sets size 14 throughout and then 12 for the three kinds
// of line number, and the reverse order would leave 14 everywhere. "ShownValues" likewise resets
// the status of each display value, so single status rows belong after it.
TPresetRows MakeEditorPresetRows() {
  using V = TViewInfo;
  // The braces do not separate styles. A block ends where shared rows have to be joined in, so the
  // first one holds style 2 and the beginning of style 3, and the rows of style 3 go on after
  // ValuesFromTo. What a row belongs to is told by its first number.
  return JoinedRows({
      {
          // "大学ノート"
          {2, "ProportionalFont", true},
          {2, "BigCaret", true},
          {2, "LineSpace", 12},
          {2, "TextLeftMargin", 8},
          {2, eiCaret, &V::SetStatus, 2},
          {2, AllDisplayValues, &V::SetBackColor, 0xFFFFFF},
          {2, eiLineInfo, &V::SetStatus, 0},
          {2, eiLineInfo, &V::SetTextColor, 0x000000},
          {2, eiHeading, &V::SetTextColor, 0x000000},
          {2, eiGapLine, &V::SetStatus, 1},
          {2, eiGapLine, &V::SetDecorateColor, 0xEBD7A9},
          {2, eiUnfilled, &V::SetStatus, 0},
          {2, eiCaretLine, &V::SetStatus, 0},
          {2, eiReturn, &V::SetDecorateColor, 0x997755},
          {2, eiTab, &V::SetDecorateColor, 0x997755},
          {2, eiEof, &V::SetDecorateColor, 0x997755},
          // "黒板"
          {3, eiCaret, &V::SetStatus, 2},
      },
      ValuesFromTo(3, eiNormal, eiMarkLineInfo, &V::SetFontSize, 14),
      {
          {3, AllDisplayValues, &V::SetTextColor, 0xF6FFFC},
          {3, AllDisplayValues, &V::SetBackColor, 0x335540},
          {3, eiConnectKeisen, &V::SetDecorateColor, SameAsText(eiNormal)},
          {3, eiMail, &V::SetTextColor, 0x99FF99},
          {3, eiMail, &V::SetDecorateColor, 0x99FF99},
          {3, eiUrl, &V::SetTextColor, 0xFF9999},
          {3, eiUrl, &V::SetDecorateColor, 0xFF9999},
          {3, "TextLeftMargin", 20},
          {3, eiLineInfo, &V::SetStatus, 0},
          {3, eiCaretLine, &V::SetDecorate, 1},
          {3, eiCaretLine, &V::SetDecorateColor, 0x7799CC},
          {3, eiUnfilled, &V::SetStatus, 0},
          {3, eiCaret, &V::SetDecorateColor, 0x6688DD},
          // "原稿用紙"
          {4, "Orientation", true},
          {4, "MarginLeft", 25},
          {4, "MarginTop", 20},
          {4, "MarginRight", 25},
          {4, "MarginBottom", 20},
          {4, "HeaderStr", "< &p >&b"},
          {4, "FooterStr", ""},
          {4, "Vertical", true},
          {4, "FreeCaret", true},
          {4, "FontSizeAuto", true},
          {4, "WordWrap", false},
          {4, "ColumnCountAuto", false},
          {4, "LineCountInPage", 20},
          {4, "ColumnCount", 40},
          {4, "LineSpace", 20},
          {4, "ColumnSpace", 2},
          {4, "TextLeftMargin", 12},
          {4, "LineInfoStyle", 2},
          {4, "GapLineStyle", 1},
          {4, "ShownValues", TValueIDs{eiNormal, eiSelect, eiFind, eiConnectKeisen, eiGapLine, eiEof}},
          {4, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {4, AllDisplayValues, &V::SetTextColor, 0x633F2E},
          {4, AllDisplayValues, &V::SetBackColor, 0xFCFCFF},
          {4, eiSelect, &V::SetBackColor, 0x9AE4BF},
          {4, eiGapLine, &V::SetDecorateColor, 0x97D8F0},
          {4, eiConnectKeisen, &V::SetDecorateColor, SameAsText(eiNormal)},
          // "原稿用紙印刷"
          {5, "MarginLeft", 25},
          {5, "MarginTop", 18},
          {5, "MarginRight", 25},
          {5, "MarginBottom", 18},
          {5, "Orientation", true},
          {5, "HeaderStr", "< &p >&b"},
          {5, "FooterStr", ""},
          {5, HeaderID, &V::SetTextColor, SameAsText(eiNormal)},
          {5, FooterID, &V::SetTextColor, SameAsText(eiNormal)},
          {5, "Vertical", true},
          {5, "FreeCaret", true},
          {5, "TextLeftMargin", 4},
          {5, "ColumnCountAuto", false},
          {5, "WordWrap", false},
          {5, "ColumnCount", 40},
          {5, "LineSpace", 6},
          {5, "ColumnSpace", 1},
          {5, "LineCountInPage", 20},
          {5, "GapLineStyle", 1},
          {5, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {5, AllDisplayValues, &V::SetFontSize, 18},
          {5, AllDisplayValues, &V::SetTextColor, 0x462C20},
          {5, eiGapLine, &V::SetStatus, 1},
          {5, eiGapLine, &V::SetDecorateColor, 0x97D8F0},
          {5, eiSelect, &V::SetBackColor, 0x9AE4BF},
          {5, eiConnectKeisen, &V::SetDecorateColor, SameAsText(eiNormal)},
          {5, eiConnectKeisen, &V::SetLineWidth, 0.2},
          // "シナリオ"
          {6, "Orientation", true},
          {6, "MarginLeft", 25},
          {6, "MarginTop", 70},
          {6, "MarginRight", 25},
          {6, "MarginBottom", 30},
          {6, "Vertical", true},
          {6, "ColumnCountAuto", false},
          {6, "WordWrap", false},
          {6, "LineCountInPage", 10},
          {6, "ColumnCount", 40},
          {6, "LineSpace", 12},
          {6, "LineInfoStyle", 3},
          {6, "ViewIndent", 2},
          {6, "Exts", "snr"},
          {6, "ShownValues",
           TValueIDs{eiNormal, eiSelect, eiFind, eiHeading, eiSerifu, eiUrl, eiMail, eiKeyWord, eiVerticalRow,
                     eiConnectKeisen, eiLineInfo, eiCaretLineInfo, eiMarkLineInfo, eiPageDivideLine, eiColumnTailLine,
                     eiReturn, eiEof}},
          {6, AllDisplayValues, &V::SetFontName, "@ＭＳ ゴシック"},
          {6, AllDisplayValues, &V::SetFontSize, 14},
          {6, eiLineInfo, &V::SetFontSize, 12},
          {6, eiCaretLineInfo, &V::SetFontSize, 12},
          {6, eiMarkLineInfo, &V::SetFontSize, 12},
          {6, AllDisplayValues, &V::SetBackColor, 0xF8FEFE},
          {6, eiHeading, &V::SetTextColor, 0x554422},
          {6, eiHeading, &V::SetBackColor, 0xE0DDCF},
          {6, eiLineInfo, &V::SetTextColor, 0xE0DDCF},
          {6, eiLineInfo, &V::SetBackColor, 0x735335},
          {6, eiCaretLineInfo, &V::SetTextColor, 0x735335},
          {6, eiCaretLineInfo, &V::SetBackColor, 0xC0FAF7},
          {6, eiMarkLineInfo, &V::SetTextColor, 0x735335},
          {6, eiMarkLineInfo, &V::SetBackColor, 0xDDCFE0},
          {6, eiColumnTailLine, &V::SetDecorateColor, 0xE0DDCF},
          {6, eiReturn, &V::SetDecorateColor, 0x997755},
          {6, eiTab, &V::SetDecorateColor, 0x997755},
          {6, eiEof, &V::SetDecorateColor, 0x997755},
          {6, PaperDivideLineID, &V::SetStatus, 2},
          {6, PaperDivideLineID, &V::SetDecorateColor, 0xE0DDCF},
          // "シナリオ印刷"
          {7, "Orientation", true},
          {7, "MarginLeft", 25},
          {7, "MarginTop", 70},
          {7, "MarginRight", 25},
          {7, "MarginBottom", 30},
          {7, "Vertical", true},
          {7, "ColumnCountAuto", false},
          {7, "LineInfoVerticalRow", true},
          {7, "ViewIndent", 2},
          {7, "ColumnCount", 40},
          {7, "LineSpace", 3},
          {7, "TextLeftMargin", 5},
          {7, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {7, eiHeading, &V::SetStatus, 1},
          {7, eiHeading, &V::SetFontName, "ＭＳ ゴシック"},
          {7, eiHeading, &V::SetFontStyleEx, feNormal},
          {7, eiVerticalRow, &V::SetStatus, 1},
          {7, eiVerticalRow, &V::SetFontName, "ＭＳ 明朝"},
          // "台本"
          {8, "Orientation", true},
          {8, "MarginLeft", 18},
          {8, "MarginTop", 30},
          {8, "MarginRight", 18},
          {8, "MarginBottom", 23},
      },
      ScriptPageRows(8),
      {
          {8, "HashiraIndentCount", 4},
          {8, "TextLeftMargin", 8},
          {8, AllDisplayValues, &V::SetFontName, "@ＭＳ ゴシック"},
          {8, AllDisplayValues, &V::SetTextColor, 0x443333},
          {8, AllDisplayValues, &V::SetBackColor, 0xFAF4EA},
          {8, AllDisplayValues, &V::SetDecorateColor, 0xD0C0B0},
          {8, eiCaret, &V::SetStatus, 2},
          {8, eiCaret, &V::SetDecorateColor, 0x0000FF},
          {8, eiCaretLine, &V::SetStatus, 0},
          {8, eiHeading, &V::SetTextColor, SameAsText(eiNormal)},
          {8, eiHeading, &V::SetFontStyleEx, feNormal},
          {8, eiGapLine, &V::SetStatus, 1},
          {8, eiGapLine, &V::SetDecorateColor, 0x607080},
          {8, eiLineInfoTailLine, &V::SetStatus, 1},
          {8, eiLineInfoTailLine, &V::SetLineWidth, 0},
          {8, eiLineInfoTailLine, &V::SetDecorateColor, SameAsDecoration(eiGapLine)},
          {8, eiLineInfo, &V::SetFontName, "ＭＳ 明朝"},
          {8, eiLineInfo, &V::SetFontSize, 11},
          {8, eiLineInfo, &V::SetTextColor, SameAsDecoration(eiGapLine)},
          {8, eiMarkLineInfo, &V::SetBackColor, 0xFAE4E0},
          {8, eiShootedLineInfo, &V::SetStatus, 1},
          {8, eiDontShootLineInfo, &V::SetStatus, 1},
          {8, eiShootedLineInfo, &V::SetTextColor, SameAsDecoration(eiGapLine)},
          {8, eiShootedLineInfo, &V::SetBackColor, 0x6666FF},
          {8, eiDontShootLineInfo, &V::SetTextColor, SameAsBack(eiNormal)},
          {8, eiDontShootLineInfo, &V::SetBackColor, 0x666666},
          {8, eiCaretLineInfo, &V::SetStatus, 0},
          {8, eiVerticalRow, &V::SetStatus, 1},
          {8, eiUnfilled, &V::SetBackColor, 0xC0D0D9},
          {8, PaperDivideLineID, &V::SetStatus, 2},
          {8, PaperDivideLineID, &V::SetDecorateColor, SameAsBack(eiUnfilled)},
          {8, PaperDivideLineID, &V::SetDecorate, 2},
          {8, eiConnectKeisen, &V::SetDecorateColor, SameAsText(eiNormal)},
          // "台本印刷"
          {9, "PaperSize", 13},
          {9, "PageLevelReverse", true},
          {9, "MarginLeft", 16.2},
          {9, "MarginTop", 83},
          {9, "MarginRight", 16.2},
          {9, "MarginBottom", 23},
          {9, "HeaderStr", "&h&b&b&F &D版"},
          {9, HeaderID, &V::SetFontSize, 8},
      },
      ScriptPageRows(9),
      {
          {9, "BigCaret", true},
          {9, "LineSpace", 4.2},
          {9, "HashiraIndentCount", 4},
          {9, "TextLeftMargin", 4.5},
          {9, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {9, HeaderID, &V::SetFontName, "ＭＳ Ｐ明朝"},
      },
      ScriptPrintLineRows(9, 0.2),
      {
          // "英文"
          {10, "ProportionalFont", true},
          {10, "WordWrap", true},
          {10, "AntiArius", 2},
          {10, "TextLeftMargin", 8},
          {10, AllDisplayValues, &V::SetFontName, "Times New Roman"},
          {10, AllDisplayValues, &V::SetTextColor, 0x554433},
          {10, AllDisplayValues, &V::SetBackColor, 0xFFEEDD},
          {10, eiCaretLine, &V::SetDecorate, 0},
          {10, eiLineInfo, &V::SetFontName, "Arial"},
          {10, eiLineInfo, &V::SetFontStyleEx, feBold},
          {10, eiCaretLineInfo, &V::SetFontName, "Arial"},
          {10, eiCaretLineInfo, &V::SetFontStyleEx, feBold},
          {10, eiLineInfo, &V::SetTextColor, 0xFFFBF8},
          {10, eiLineInfo, &V::SetBackColor, 0x887766},
          {10, eiCaretLineInfo, &V::SetTextColor, 0x665588},
          {10, eiCaretLineInfo, &V::SetBackColor, 0xEEDDFF},
          {10, eiShootedLineInfo, &V::SetBackColor, 0x6666FF},
          {10, eiDontShootLineInfo, &V::SetBackColor, 0x666666},
          {10, eiMail, &V::SetTextColor, 0x227722},
          {10, eiMail, &V::SetDecorateColor, 0x227722},
          {10, eiUrl, &V::SetTextColor, 0x772222},
          {10, eiUrl, &V::SetDecorateColor, 0x772222},
          // "読書"
          {11, "Orientation", true},
          {11, "Vertical", true},
          {11, "LineSpace", 16},
          {11, "TextLeftMargin", 16},
          {11, "ReadOnly", true},
          {11, "WordWrap", true},
          {11, "AntiArius", 4},
          {11, "ShownValues",
           TValueIDs{eiNormal, eiSelect, eiFind, eiHeading, eiSerifu, eiUrl, eiMail, eiKeyWord, eiConnectKeisen,
                     eiRubi, eiBoten, eiFootNote}},
          {11, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {11, eiVerticalRow, &V::SetFontName, "ＭＳ 明朝"},
          {11, HeaderID, &V::SetFontName, "ＭＳ 明朝"},
          {11, FooterID, &V::SetFontName, "ＭＳ 明朝"},
          {11, AllDisplayValues, &V::SetTextColor, 0x000000},
          {11, AllDisplayValues, &V::SetBackColor, 0xECFFFE},
      },
      ValuesFromTo(11, eiNormal, eiMarkLineInfo, &V::SetFontSize, 16),
      ValuesFromTo(11, eiNormal, eiMarkLineInfo, &V::SetFontStyleEx, feBold),
      ValuesFromTo(11, eiNormal, eiEof, &V::SetDecorate, 0),
      {
          {11, eiSelect, &V::SetTextColor, clDefault},
          {11, eiConnectKeisen, &V::SetDecorateColor, SameAsText(eiNormal)},
          {11, eiConnectKeisen, &V::SetDecorate, 1},
          {11, eiRubi, &V::SetFontSize, 9},
          {11, eiRubi, &V::SetFontStyleEx, feBold},
          {11, eiFind, &V::SetTextColor, SameAsDecoration(eiFind)},
          {11, eiFind, &V::SetFontStyleEx, feBold},
          {11, eiFootNote, &V::SetStatus, 2},
          {11, eiFootNote, &V::SetFontName, "@ＭＳ Ｐゴシック"},
          {11, eiFootNoteMark, &V::SetStatus, 2},
          {11, eiFootNoteMark, &V::SetFontSize, 11},
          {11, eiBoten, &V::SetFontSize, 7},
          {11, eiBoten, &V::SetDecorate, 1},
          // "背景画像付き"
          {12, "BackBmp", "Back.jpg"},
          {12, AllDisplayValues, &V::SetTextColor, 0xFFFFFF},
          {12, AllDisplayValues, &V::SetBackColor, 0x664A42},
          {12, AllDisplayValues, &V::SetDecorateColor, 0xFFFFFF},
          {12, eiCaretLine, &V::SetTextColor, clDefault},
          {12, eiCaretLine, &V::SetDecorateColor, 0xDFC9BD},
          {12, eiFind, &V::SetTextColor, 0x775599},
          {12, eiFind, &V::SetDecorateColor, 0x775599},
          {12, eiHeading, &V::SetTextColor, 0x80FFFF},
          {12, eiHeading, &V::SetDecorateColor, 0x80FFFF},
          {12, eiUrl, &V::SetTextColor, 0xFF8080},
          {12, eiUrl, &V::SetDecorateColor, 0xFF8080},
          {12, eiMail, &V::SetTextColor, 0x8CFFC6},
          {12, eiMail, &V::SetDecorateColor, 0x8CFFC6},
          {12, eiKeyWord, &V::SetTextColor, 0xBFBFFB},
          {12, eiKeyWord, &V::SetDecorateColor, 0xBFBFFB},
          {12, eiLineInfo, &V::SetTextColor, 0x808080},
          {12, eiLineInfo, &V::SetBackColor, 0x000000},
          {12, eiLineInfo, &V::SetDecorateColor, 0x808080},
          {12, eiCaretLineInfo, &V::SetTextColor, 0xFFFFFF},
          {12, eiCaretLineInfo, &V::SetBackColor, 0x808080},
          {12, eiCaretLineInfo, &V::SetDecorateColor, 0xFFFFFF},
          {12, eiMarkLineInfo, &V::SetBackColor, 0x808080},
          {12, eiUnfilled, &V::SetStatus, -1},
          {12, eiUnfilled, &V::SetTextColor, 0x000000},
          {12, eiUnfilled, &V::SetBackColor, 0x000000},
          {12, eiUnfilled, &V::SetDecorateColor, 0x000000},
          {12, eiCaret, &V::SetStatus, 2},
          {12, eiCaret, &V::SetDecorateColor, 0x0000FF},
          // "青空文庫入力校正"
          {13, "Orientation", true},
          {13, "Vertical", true},
          {13, "LineSpace", 16},
          {13, "ColumnSpace", 3},
          {13, "LineInfoStyle", 2},
          {13, "LineCountInPage", 20},
          {13, "TextLeftMargin", 12},
          {13, "ViewIndent", 0},
          {13, "GapLineStyle", 1},
          {13, "ShownValues",
           TValueIDs{eiNormal, eiSelect, eiFind, eiVerticalRow, eiLineInfo, eiCaretLineInfo, eiMarkLineInfo, eiRubi,
                     eiBoten, eiFootNote, eiFootNoteMark, eiGapLine, eiReturn, eiEof}},
          {13, AllDisplayValues, &V::SetFontName, "@ＭＳ ゴシック"},
          {13, AllDisplayValues, &V::SetFontSize, 16},
          {13, eiCaretLineInfo, &V::SetFontSize, 11},
          {13, eiMarkLineInfo, &V::SetFontSize, 11},
          {13, AllDisplayValues, &V::SetBackColor, 0xF3FAF8},
          {13, eiUrl, &V::SetDecorate, 0},
          {13, eiMail, &V::SetDecorate, 0},
          {13, eiLineInfo, &V::SetFontSize, 11},
          {13, eiLineInfo, &V::SetBackColor, 0x66BFA7},
          {13, eiCaretLineInfo, &V::SetBackColor, 0x388772},
          {13, eiMarkLineInfo, &V::SetBackColor, 0x5B417C},
          {13, eiFootNoteMark, &V::SetTextColor, 0x5577EE},
          {13, eiFootNoteMark, &V::SetFontSize, 9},
          {13, eiFootNoteMark, &V::SetFontStyleEx, feBold},
          {13, eiFootNote, &V::SetTextColor, 0xFFFFFF},
          {13, eiFootNote, &V::SetBackColor, 0x6051B5},
          {13, eiGapLine, &V::SetDecorateColor, 0xC8DDD2},
          {13, eiFootNote, &V::SetFontName, "@ＭＳ Ｐゴシック"},
          {13, eiFootNote, &V::SetFontSize, 10},
          {13, eiBoten, &V::SetFontSize, 8},
          {13, eiRubi, &V::SetFontSize, 8},
          // "シンプル"
          {14, "Exts", "html,htm,kes,kmw"},
          {14, "ColumnCountAuto", false},
          {14, "TailHang", false},
          {14, "EditIndent", false},
          {14, "ColumnCount", 0},
          {14, "ViewIndent", 0},
          {14, "WordWrap", false},
          {14, "LineSpace", 6},
          {14, "ShownValues",
           TValueIDs{eiNormal, eiSelect, eiLineInfo, eiMarkLineInfo, eiLineInfoTailLine, eiZenkakuSpace,
                     eiHankakuSpace, eiReturn, eiTab, eiEof}},
          {14, AllDisplayValues, &V::SetTextColor, 0xDDDDDD},
          {14, AllDisplayValues, &V::SetBackColor, 0x000000},
          {14, AllDisplayValues, &V::SetDecorateColor, 0x99B699},
          {14, eiLineInfo, &V::SetTextColor, 0x99B699},
          {14, eiMarkLineInfo, &V::SetTextColor, 0x444833},
          {14, eiMarkLineInfo, &V::SetBackColor, 0x889966},
          {14, eiSelect, &V::SetTextColor, 0xDDDDDD},
          {14, eiSelect, &V::SetBackColor, 0x337755},
          {14, eiHankakuSpace, &V::SetDecorateColor, 0x445544},
          {14, eiZenkakuSpace, &V::SetDecorateColor, 0x445544},
          // "Ａ４横（横書き二段組）"
          {15, "Orientation", true},
          {15, "FooterDistanceY", 7},
          {15, "PartationCount", 2},
          // "Ａ４縦（縦書き三段組）"
          {16, "Vertical", true},
          {16, "PartationCount", 3},
          {16, "PartationMargin", 6},
          {16, eiPartationDivideLine, &V::SetStatus, 1},
          {16, AllDisplayValues, &V::SetFontName, "@ＭＳ ゴシック"},
          // "袋とじ（横書き）"
          {17, "Orientation", true},
          {17, "PaperLevelDivide", 2},
          {17, "FooterDistanceY", 7},
          {17, "FooterStr", "&e&b&b&o"},
          // "袋とじ（縦書き）"
          {18, "Orientation", true},
          {18, "PaperLevelDivide", 2},
          {18, "FooterDistanceY", 7},
          {18, "FooterStr", "&o&b&b&e"},
          {18, "Vertical", true},
          {18, AllDisplayValues, &V::SetFontName, "@ＭＳ ゴシック"},
          // "便箋（横書き）"
          {19, "PaperSize", 13},
          {19, "ProportionalFont", true},
          {19, "ColumnSpace", 0.3},
          {19, "LineSpace", 4},
          {19, "TextLeftMargin", 3},
          {19, eiGapLine, &V::SetStatus, 1},
          {19, eiGapLine, &V::SetLineWidth, 0.15},
          {19, eiGapLine, &V::SetDecorateColor, 0xACD9BD},
          {19, eiRubi, &V::SetStatus, 1},
          {19, "HeaderStr", "&b&b< &p >"},
          {19, "FooterStr", ""},
          {19, AllDisplayValues, &V::SetFontName, "ＭＳ Ｐ明朝"},
          {19, HeaderID, &V::SetFontSize, 8},
          {19, FooterID, &V::SetFontSize, 8},
          // "便箋（縦書き）"
          {20, "Orientation", true},
          {20, "PaperSize", 13},
          {20, "MarginLeft", 25},
          {20, "MarginRight", 25},
          {20, "FooterDistanceX", 7},
          {20, "FooterDistanceY", 7},
          {20, "FooterStr", "< &p >&b"},
          {20, "ProportionalFont", true},
          {20, "Vertical", true},
          {20, "AntiArius", 2},
          {20, "LineSpace", 4},
          {20, "TextLeftMargin", 3},
          {20, "ColumnSpace", 0.2},
          {20, eiGapLine, &V::SetStatus, 1},
          {20, eiGapLine, &V::SetLineWidth, 0.15},
          {20, eiGapLine, &V::SetDecorateColor, 0xACD9BD},
          {20, AllDisplayValues, &V::SetFontName, "@ＭＳ Ｐ明朝"},
          // "台本印刷（Ａ４袋とじ）"
          {21, "Orientation", true},
          {21, "PageLevelReverse", true},
          {21, "PaperLevelDivide", 2},
          {21, "PaperMarginLeft", 13.5},
          {21, "PaperMarginRight", 13.5},
          {21, "MarginLeft", 7},
          {21, "MarginTop", 45},
          {21, "MarginRight", 7},
          {21, "MarginBottom", 20},
          {21, "FooterDistanceY", 10},
          {21, "HeaderStr", "&h&b&b"},
      },
      ScriptPageRows(21),
      {
          {21, "BigCaret", true},
          {21, "LineSpace", 3},
          {21, "TextLeftMargin", 4.5},
          {21, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {21, AllDisplayValues, &V::SetFontSize, 11},
          {21, HeaderID, &V::SetStatus, 2},
      },
      ScriptHeaderFooterRows(21, 8),
      {
          {21, PaperDivideLineID, &V::SetStatus, 0},
      },
      ScriptPrintLineRows(21, 0),
      {
          // "台本印刷（Ａ４４分割）"
          {22, "PaperLevelDivide", 2},
          {22, "PaperVerticalDivide", 2},
          {22, "MarginLeft", 5},
          {22, "MarginTop", 27},
          {22, "MarginRight", 5},
          {22, "MarginBottom", 13},
          {22, "FooterDistanceY", 6},
          {22, "HeaderStr", "&b&b&F  &D"},
      },
      ScriptPageRows(22),
      {
          {22, "BigCaret", true},
          {22, "LineSpace", 2.2},
          {22, "TextLeftMargin", 2},
          {22, AllDisplayValues, &V::SetFontName, "@ＭＳ 明朝"},
          {22, AllDisplayValues, &V::SetFontSize, 9},
      },
      ScriptHeaderFooterRows(22, 6),
      ScriptPrintLineRows(22, 0),
      {
          // "Ａ４縦４分割"
          {23, "PaperLevelDivide", 2},
          {23, "PaperVerticalDivide", 2},
          {23, "MarginLeft", 7},
          {23, "MarginTop", 7},
          {23, "MarginRight", 7},
          {23, "MarginBottom", 10},
          {23, "FooterDistanceY", 7},
          {23, "LineSpace", 1},
          {23, AllDisplayValues, &V::SetFontName, "ＭＳ Ｐゴシック"},
          {23, AllDisplayValues, &V::SetFontSize, 8},
          // "白紙"
          {24, eiCaretLine, &V::SetStatus, 0},
          {24, eiLineInfo, &V::SetStatus, 0},
          {24, eiReturn, &V::SetStatus, 0},
          {24, eiEof, &V::SetStatus, 0},
          {24, "TextLeftMargin", 8},
          {24, AllDisplayValues, &V::SetTextColor, 0x000000},
          {24, AllDisplayValues, &V::SetBackColor, 0xFFFFFF},
          {24, AllDisplayValues, &V::SetDecorateColor, 0x000000},
          {24, eiSelect, &V::SetBackColor, 0x8DC5F1},
          // "旧標準スタイル"
          {25, "EofOverUnfilled", true},
          {25, AllDisplayValues, &V::SetTextColor, 0x000000},
          {25, AllDisplayValues, &V::SetBackColor, 0xFCFFFA},
          {25, eiLineInfo, &V::SetTextColor, 0xFFFFFF},
          {25, eiLineInfo, &V::SetBackColor, 0x997755},
          {25, eiCaretLine, &V::SetDecorateColor, 0x4499CC},
          {25, eiCaretLineInfo, &V::SetTextColor, 0xFFFFFF},
          {25, eiCaretLineInfo, &V::SetBackColor, 0x4499CC},
          {25, eiHeading, &V::SetBackColor, 0x558866},
          {25, eiHeading, &V::SetTextColor, 0xFFFFFF},
          {25, eiUnfilled, &V::SetBackColor, 0xAACCBB},
          {25, eiReturn, &V::SetDecorateColor, 0x997755},
          {25, eiTab, &V::SetDecorateColor, 0x997755},
          {25, eiEof, &V::SetDecorateColor, 0x997755},
          // "キッズ"
          {26, "AntiArius", 2},
          {26, "ColumnSpace", 1},
          {26, "TextLeftMargin", 20},
          {26, AllDisplayValues, &V::SetFontName, "ＭＳ 明朝"},
          {26, AllDisplayValues, &V::SetFontSize, 16},
          {26, AllDisplayValues, &V::SetTextColor, 0x002211},
          {26, AllDisplayValues, &V::SetBackColor, 0xDAF0E8},
          {26, eiNormal, &V::SetFontStyleEx, feBold},
          {26, eiLineInfo, &V::SetStatus, 0},
          {26, eiCaretLine, &V::SetStatus, 0},
          {26, eiSelect, &V::SetTextColor, SameAsText(eiNormal)},
          {26, eiSelect, &V::SetBackColor, 0x88FFFF},
          {26, eiGapLine, &V::SetStatus, 1},
          {26, eiGapLine, &V::SetDecorate, 5},
          {26, eiGapLine, &V::SetDecorateColor, 0xEEBBBB},
          {26, eiGapLine, &V::SetLineWidth, 5},
          {26, eiUrl, &V::SetTextColor, 0xAA0000},
          {26, eiUrl, &V::SetDecorateColor, 0xAA0000},
          {26, eiMail, &V::SetTextColor, 0x008000},
          {26, eiUnfilled, &V::SetStatus, 0},
          {26, eiReturn, &V::SetDecorateColor, 0x4444DD},
          {26, eiTab, &V::SetDecorateColor, SameAsDecoration(eiReturn)},
          {26, eiEof, &V::SetDecorateColor, SameAsDecoration(eiReturn)},
          // "メモ"
          {27, "VScrollBarVisible", false},
          {27, "HScrollBarVisible", false},
          {27, "ProportionalFont", true},
          {27, "TailHang", true},
          {27, "WordWrap", true},
          {27, "TailAdjust", true},
          {27, "TextLeftMargin", 0},
          {27, "ViewIndent", 0},
          {27, "LineSpace", 4},
          {27, AllDisplayValues, &V::SetFontName, "メイリオ"},
          {27, AllDisplayValues, &V::SetFontSize, 9},
          {27, AllDisplayValues, &V::SetTextColor, 0x333333},
          {27, AllDisplayValues, &V::SetBackColor, 0xFFFFFF},
      },
      ValuesFromTo(27, eiNormal, eiEof, &V::SetStatus, 0),
      {
          {27, eiNormal, &V::SetStatus, 1},
          {27, eiSelect, &V::SetStatus, 2},
      },
      ValuesFromTo(27, eiNormal, eiEof, &V::SetFontStyleEx, feNormal),
      {
          {27, eiSelect, &V::SetTextColor, clHighlightText},
          {27, eiSelect, &V::SetBackColor, clHighlight},
          {27, eiGapLine, &V::SetStatus, 2},
          // "メール本文"
          {28, "ReadOnly", true},
          {28, "ProportionalFont", true},
          {28, "LineSpace", 6},
          {28, "TextLeftMargin", 8},
          {28, "AddHeadingStr", "> "},
          {28, AllDisplayValues, &V::SetBackColor, 0xFCFDFF},
          {28, eiLineInfo, &V::SetStatus, 0},
          {28, eiLineInfo, &V::SetTextColor, 0x000000},
          {28, eiHeading, &V::SetTextColor, 0x336650},
          {28, eiHeading, &V::SetBackColor, 0xDDEEDF},
          {28, eiHeading, &V::SetFontStyleEx, feNormal},
          {28, eiFind, &V::SetDecorate, 0},
          {28, eiFind, &V::SetBackColor, 0xBBAADD},
          {28, eiGapLine, &V::SetStatus, 1},
          {28, eiGapLine, &V::SetDecorateColor, 0xCCCCCC},
          {28, eiUnfilled, &V::SetStatus, 0},
          {28, eiCaretLine, &V::SetStatus, 0},
          {28, eiReturn, &V::SetStatus, 0},
          {28, eiEof, &V::SetStatus, 0},
      },
  });
}

// Gives access to the one table that all styles share.
const TPresetRows& EditorPresetRows() {
  // Built on the first call and kept until the program ends, so later calls cost nothing and the
  // returned reference stays valid. Rows are not changed afterwards; a colour reference is
  // resolved into a copy each time.
  static const TPresetRows rows = MakeEditorPresetRows();
  return rows;
}

// The value of a row as T; a whole number serves where a fraction is stored.
template <class T>
T PresetValueAs(const TEditorPresetValue& Value) {
  // The variant has no alternative for enums. A font style such as feBold is therefore stored as
  // int32_t and turned back into its enum type here.
  if constexpr (std::is_enum_v<T>) {
    return static_cast<T>(std::get<int32_t>(Value));
  } else {
    // Lets the table say 12 for a line space as well as 4.2: the int32_t 12 is returned as 12.0,
    // while for 4.2 get_if yields null and the next line reads the double.
    if constexpr (std::is_same_v<T, double>)
      if (const int32_t* whole = std::get_if<int32_t>(&Value)) return *whole;
    // Every other type has to match exactly, otherwise std::get throws std::bad_variant_access.
    return std::get<T>(Value);
  }
}

// T is deduced from the setter's parameter, so the setter itself decides how the row's value is
// read. The const and the reference of a const std::string& parameter are stripped first, because
// the variant holds a plain std::string.
template <class C, class T>
void CallPresetSetter(C& Object, void (C::*Setter)(T), const TEditorPresetValue& Value) {
  (Object.*Setter)(PresetValueAs<std::remove_cvref_t<T>>(Value));
}

// The settings of the base style that the built-in styles give, through their setters.
using TBaseStyleSetter = std::variant<void (TBaseStyle::*)(bool), void (TBaseStyle::*)(int32_t),
                                      void (TBaseStyle::*)(double), void (TBaseStyle::*)(const std::string&)>;

// Pairs a key used in the rows with the base style setter it stands for.
struct RBaseStyleSetting {
  const char* Key;
  // The alternative held here tells visit which parameter type to convert the value to. A setter
  // with a different kind of parameter needs its own alternative in TBaseStyleSetter.
  TBaseStyleSetter Setter;
};

// Reached only by keys that PlainKeys does not contain. A name present in both tables would set
// the editor's field and never arrive here.
const RBaseStyleSetting BaseStyleSettings[] = {
    {"Orientation", &TBaseStyle::SetOrientation},
    {"VScrollBarVisible", &TBaseStyle::SetVScrollBarVisible},
    {"HScrollBarVisible", &TBaseStyle::SetHScrollBarVisible},
    {"PageLevelReverse", &TBaseStyle::SetPageLevelReverse},
    {"PaperSize", &TBaseStyle::SetPaperSize},
    {"PaperLevelDivide", &TBaseStyle::SetPaperLevelDivide},
    {"PaperVerticalDivide", &TBaseStyle::SetPaperVerticalDivide},
    {"PaperMarginLeft", &TBaseStyle::SetPaperMarginLeft},
    {"PaperMarginRight", &TBaseStyle::SetPaperMarginRight},
    {"MarginLeft", &TBaseStyle::SetMarginLeft},
    {"MarginTop", &TBaseStyle::SetMarginTop},
    {"MarginRight", &TBaseStyle::SetMarginRight},
    {"MarginBottom", &TBaseStyle::SetMarginBottom},
    {"FooterDistanceX", &TBaseStyle::SetFooterDistanceX},
    {"FooterDistanceY", &TBaseStyle::SetFooterDistanceY},
    {"HeaderStr", &TBaseStyle::SetHeaderStr},
    {"FooterStr", &TBaseStyle::SetFooterStr},
};

// Unlike the plain values, which a preset writes straight into their fields, these settings go
// through the base style's setters.
void ApplyBaseStyleSetting(TBaseStyle& Style, const std::string& Key, const TEditorPresetValue& Value) {
  // The keys in the table are distinct, so at most one setter runs. A key found in neither table
  // changes nothing and raises no error, which makes a misspelt row easy to overlook.
  for (const RBaseStyleSetting& s : BaseStyleSettings)
    if (Key == s.Key) std::visit([&](auto Setter) { CallPresetSetter(Style, Setter, Value); }, s.Setter);
}

// The colour setters by colour number.
const TDisplayValueSetter ColorSetters[3] = {&TViewInfo::SetTextColor, &TViewInfo::SetBackColor,
                                              &TViewInfo::SetDecorateColor};

// A colour, font name or font size for every display value that takes it.
void ApplyToAllDisplayValues(TEditorStyle& Style, const TDisplayValueSetter& Setter, const TEditorPresetValue& Value) {
  // Two setters are equal when they hold the same alternative and the same member pointer. The
  // type alone would not do, as the colour setters share theirs. The position of the match, 0 to
  // 2, is the colour number that SetColorAll expects, and the colour must be stored as int32_t.
  for (int32_t colorNo = 0; colorNo < 3; ++colorNo)
    if (Setter == ColorSetters[colorNo]) return Style.SetColorAll(colorNo, std::get<int32_t>(Value));
  // Name and size travel in separate rows, so each of the two calls passes on just the one it was
  // given. Setters other than the three colours, font name and font size have no effect for
  // AllDisplayValues; status, decoration and font style rows are spread over a range with
  // ValuesFromTo instead.
  if (Setter == TDisplayValueSetter(&TViewInfo::SetFontName)) Style.SetFontAll(std::get<std::string>(Value), 0);
  if (Setter == TDisplayValueSetter(&TViewInfo::SetFontSize)) Style.SetFontAll("", PresetValueAs<double>(Value));
}

// A row of a display value, or of all of them.
void ApplyDisplayValueRow(TEditorStyle& Style, const REditorPresetRow& Row) {
  // Works on a copy, because the row belongs to the shared table and a colour reference must be
  // looked up anew each time the style is applied.
  TEditorPresetValue value = Row.Value;
  // Replaces the reference by the colour the named display value has at this moment. In style 8
  // eiGapLine has already received 0x607080, so the eiLineInfo text row that refers to its
  // decoration passes 0x607080 on.
  if (const auto* of = std::get_if<REditorColorOf>(&Row.Value))
    value = int32_t(Style.GetViewInfoByID(of->ID)->GetColor(of->ColorNo));
  // Has to come before the lookup below, since AllDisplayValues is -1 and names no single display
  // value. The value is already resolved here, so a row for every display value could also use a
  // colour reference.
  if (Row.ID == AllDisplayValues) return ApplyToAllDisplayValues(Style, Row.Setter, value);
  // The pointer is dereferenced unchecked: an ID in the table must be one that the base style or
  // the editor knows.
  TViewInfo& view = *Style.GetViewInfoByID(Row.ID);
  std::visit([&](auto Setter) { CallPresetSetter(view, Setter, value); }, Row.Setter);
}

}  // namespace

// Returns a reference in both cases, which is why the empty name is a static object and not a
// temporary.
const std::string& TEditorStyle::PresetName(int32_t Index) {
  static const std::string none;
  return Index >= 0 && Index < EditorPresetCount ? PresetHeads[Index].Name : none;
}

// Names the style and fills it with the built-in values. An index outside 0 to 29 leaves name and
// values alone, yet still reaches the paper tiling at the end.
void TEditorStyle::ApplyPreset(int32_t Index, bool NameOnly) {
  if (Index >= 0 && Index < EditorPresetCount) {
    SetName(PresetHeads[Index].Name);
    // With NameOnly nothing but the name changes; the paper tiling below is skipped as well.
    if (NameOnly) return;
    ApplyPresetValues(Index);
  }
  // Stands last because both inputs may come from the steps above: PrintBase makes the paper
  // visible, and a row may set "Orientation". Style 5 does both, so its tiling becomes vertical.
  // Changed derives the tiling itself only while the paper is not visible.
  if (FPaperVisible) SetPaperTileVertical(FOrientation);
}

// Expects a style that has just been cleared, as it scales the line widths it finds and does not
// set them outright.
void TEditorStyle::PrintBase() {
  SetPaperVisible(true);
  SetPageRoll(true);
  SetLineSpace(2.5);
  SetTextLeftMargin(0);
  // Covers the editor's 33 display values only; header, footer and the other base values are not
  // touched by this loop.
  for (int32_t id = EditorFirstViewInfoID; id <= EditorLastValueID; ++id) {
    TViewInfo* v = Info(id);
    const bool shown = id == eiNormal || id == eiKeyWord || id == eiConnectKeisen;
    // Normal, KeyWord and ConnectKeisen get status 1, Select and Find 2, and the remaining ones 0.
    // Rows applied afterwards switch further values on, as style 16 does with
    // eiPartationDivideLine.
    v->SetStatus(shown ? 1 : id == eiSelect || id == eiFind ? 2 : 0);
    // Find keeps its text and decoration colours and is not scaled; its line width is set after
    // the loop.
    if (id == eiFind) continue;
    // A negative width means that none is set and is left alone. Otherwise 1 becomes 0.3 and 0
    // stays 0. Running PrintBase twice would turn 1 into 0.09.
    if (v->GetLineWidth() >= 0) v->SetLineWidth(v->GetLineWidth() * 0.3);
    // Colours that are set turn black for print, while clDefault is kept, so that an unset colour
    // stays unset. The decoration colour below follows the same rule.
    if (v->GetTextColor() != clDefault) v->SetTextColor(0x000000);
    if (v->GetDecorateColor() != clDefault) v->SetDecorateColor(0x000000);
  }
  SetColorAll(1, 0xFFFFFF);
  Info(eiFind)->SetLineWidth(1);
}

// The start has to be complete before the first row, because the rows are written as differences
// from it and some copy colours that it has left behind.
void TEditorStyle::ApplyPresetValues(int32_t Index) {
  if (PresetHeads[Index].Start == stPrintBase) PrintBase();
  // Without a user-interface font the style keeps the fonts it has, and its rows are applied all
  // the same.
  if (PresetHeads[Index].Start == stAppFont && AppFont) SetFont(AppFont);
  // Scans the whole table and applies the matches in table order. The rows of one style need not
  // stand together; only their order among themselves counts.
  for (const REditorPresetRow& row : EditorPresetRows())
    if (row.Preset == Index) ApplyPresetRow(row);
}

// Finds out what a row addresses: a display value if it has no key, then the keys with a step of
// their own, then the plain values and last the base style's settings.
void TEditorStyle::ApplyPresetRow(const REditorPresetRow& Row) {
  if (!Row.Key) return ApplyDisplayValueRow(*this, Row);
  const std::string key = Row.Key;
  // Sets the status of every display value at once, so it undoes status rows that came before it
  // in the same style.
  if (key == "ShownValues") return SetShownValues(std::get<std::vector<int32_t>>(Row.Value));
  // The extensions are a list and not in PlainKeys, hence the separate case. The whole list is
  // replaced: "html,htm,kes,kmw" gives four entries.
  if (key == "Exts") return FExts->SetCommaText(std::get<std::string>(Row.Value));
  if (key == "AddHeadingStr") {
    // Appends to the marks already there and does not replace them. On a cleared style with its
    // ten default marks, style 28 ends up with eleven.
    FHeadingStrs->Add(std::get<std::string>(Row.Value));
    return;
  }
  for (const RPlainKey& k : PlainKeys()) {
    if (key != k.Key) continue;
    std::visit(
        [&](auto Field) {
          using T = std::remove_reference_t<decltype(this->*Field)>;
          // Writes the field without Changing or Changed, unlike SetPlain. The type of the field
          // decides how the value is read, so the 12 given for "LineSpace" arrives as 12.0.
          this->*Field = PresetValueAs<T>(Row.Value);
        },
        k.Field);
    // A key found here is finished and must not go on to the base style's table.
    return;
  }
  ApplyBaseStyleSetting(*this, key, Row.Value);
}
