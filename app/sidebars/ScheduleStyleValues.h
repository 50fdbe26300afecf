// Descriptions of the part values of a schedule style for the style settings sidebar: one table
// per part kind (schedule table, calendar, date text, analog clock, digital clock, image, memo).
// Row r of a kind describes the part option's own value ID r + 4 (IDs 0 to 3 are the values every
// part has): its ini key, how the value travels between the option and the value editor, and the
// editor's caption, kind, unit, limits and choices. The group of every row is 4, "a part's value";
// the sidebar replaces it by the part's own group.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/text/KivoTypes.h"

// How a part value is shown in the value editor and stored back.
enum class TPartValueKind : uint8_t {
  pvBoolean,       // radio item 0 false, 1 true
  pvInteger,       // the radio item, combo item or number as stored
  pvAntiArius,     // anti-alias levels 1, 2, 4 as the items 0, 1, 2
  pvNextItem,      // stored v as item v + 1 (item 0 is "not fixed", stored -1)
  pvPreviousItem,  // stored v (from 1) as item v - 1
  pvDouble,        // a number with decimals
  pvPercent,       // a fraction, shown times 100
  pvText,          // the edit's text
  pvSet,           // the checked items of a check list
  pvBlockDivide,   // the text form of the block divides
  pvViewInfo,      // through the view-info editor
};

struct RPartValueRow {
  const char* Key;
  TPartValueKind Kind;
  RValueInfo Info;
};

constexpr int32_t PartKindCount = 7;
// The local number of a part kind's first own value.
constexpr int32_t FirstKindValueID = 4;
// The group the rows of a part carry until the sidebar gives them the part's own.
constexpr int32_t PartValueGroup = 4;

// The number of rows of a part kind; 0 for a kind outside 0 to 6.
int32_t PartValueRowCount(int32_t LayoutKind);
// The row of local number LocalID of a part kind; null when the kind has no such value.
const RPartValueRow* PartValueRow(int32_t LayoutKind, int32_t LocalID);

// An anti-alias level as its radio item; any level but 1, 2 and 4 shows item 0.
int32_t AntiAriusToItem(int32_t Level);
// A radio item as its anti-alias level; anything but items 1 and 2 stores 1.
int32_t ItemToAntiArius(int32_t Item);
// A stored integer as the editor shows it, for the integer kinds (boolean, integer, anti-alias,
// next item, previous item); the value itself for any other kind.
int32_t StoredToShown(TPartValueKind Kind, int32_t Value);
// The editor's integer as stored; the inverse of StoredToShown.
int32_t ShownToStored(TPartValueKind Kind, int32_t Value);

// The choices of a heading's format by its heading kind (0 none: empty).
const std::string& ColumnStyleChoices(int32_t ColumnKind);
// The choices of a date text's format by its date kind; "（書式固定）" for a kind without formats.
const std::string& DateStyleChoices(int32_t DateKind);
// The reset set of an emptied filter: rank B for the rank filter (local 86), "ordinary" for the
// other filters.
TByteSet DefaultFilterSet(int32_t LocalID);
