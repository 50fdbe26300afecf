// Descriptions of the editor style's values for the settings pages: the plain values (ValueID 36
// to 87) and the 33 display values (ValueID 88 to 120), their keys and the two group captions the
// editor adds to the base style's three.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/KivoTypes.h"

constexpr int32_t EditorFirstValueID = 36;
constexpr int32_t EditorFirstViewInfoID = 88;
constexpr int32_t EditorLastValueID = 120;
constexpr int32_t EditorViewInfoCount = EditorLastValueID - EditorFirstViewInfoID + 1;

// The ValueIDs of the editor's display values.
enum TEditorViewInfoID : int32_t {
  eiNormal = 88, eiCaretLine, eiSelect, eiFind, eiHeading, eiSerifu, eiUrl, eiMail, eiKeyWord, eiVerticalRow,
  eiConnectKeisen, eiLineInfo, eiCaretLineInfo, eiMarkLineInfo, eiShootedLineInfo, eiDontShootLineInfo, eiRubi,
  eiBoten, eiFootNote, eiFootNoteMark, eiUnfilled, eiCaret, eiGapLine, eiPageDivideLine, eiMaxPageDivideLine,
  eiPartationDivideLine, eiLineInfoTailLine, eiColumnTailLine, eiZenkakuSpace, eiHankakuSpace, eiReturn, eiTab, eiEof
};

// The description of ValueID 36 to 120; DefaultValueInfo for any other.
const RValueInfo& EditorStyleValueInfo(int32_t ValueID);
// The ini key of ValueID 36 to 120; empty for any other.
const std::string& EditorStyleValueKey(int32_t ValueID);
// Group 3 "字数" and 4 "その他"; the base style's groups 0 to 2 otherwise.
const std::string& EditorStyleGroupName(int32_t Group);
