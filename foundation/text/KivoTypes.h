// Small value types passed around by every part of the program: arrays of flags, numbers,
// points and rectangles, directions, layout rectangles and the description of an option value.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/IntUtils.h"
#include "platform/painting/Types.h"

using TBooleans = std::vector<bool>;
using TIntegers = std::vector<int32_t>;
// In the text routines an element is a byte range: X the first byte, Y the last byte (1-based).
using TPoints = std::vector<TPoint>;
using TRects = std::vector<TRect>;
using TXYRects = std::vector<TRects>;
// A grid of grids: [block column][block row][column][row].
using TXYXYRects = std::vector<std::vector<TXYRects>>;
// Start caret and end caret of a text range.
using T2Carets = std::array<TPoint, 2>;

// A set of byte values 0..255.
using TByteSet = std::bitset<256>;

enum TDirection { drNone, drLeft, drRight, drUp, drDown };

// A layout rectangle in millimetres (or percent of the page where the layout says so).
struct RLayout {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  friend bool operator==(const RLayout&, const RLayout&) = default;
};

// The control with which the settings pages edit a value.
enum class TControlType {
  ctNone, ctLabel, ctCheck, ctRadio, ctCombo, ctUpDown, ctEdit, ctMemo, ctLayout, ctCheckList, ctViewInfo
};

// How an option class describes one of its values to the settings pages. A default-made record
// equals DefaultValueInfo.
struct RValueInfo {
  std::string NM;                         // caption
  int32_t GP = -1;                        // group index, -1 for none
  TControlType CT = TControlType::ctNone;  // editing control
  std::string US;                         // unit word or unit code ("Dot", "Mm", "%", ...)
  double MN = 0;                          // limits of an up-down control, used when MN < MX
  double MX = 0;
  RLayout LO;                             // layout of a ctLayout control
  bool ST = false;                        // display status may be set
  bool FN = false;                        // font name
  bool FS = false;                        // font size
  bool DR = false;                        // decoration
  bool LW = false;                        // line width
  bool TC = false;                        // text colour
  bool BC = false;                        // back colour
  bool DC = false;                        // decoration colour
  std::string SL;                         // choices as comma text
  friend bool operator==(const RValueInfo&, const RValueInfo&) = default;
};

// The description of a value that an option class does not describe.
inline const RValueInfo DefaultValueInfo{};

inline TPoint MakePoint(int32_t X, int32_t Y) { return TPoint{X, Y}; }

// A number read from a file held within -Bound..Bound, so that a damaged or hand-edited value
// cannot take the arithmetic that uses it past its limits; one that is no number (nan) is Default.
inline double BoundedNumber(double Value, double Bound, double Default) {
  return std::isnan(Value) ? Default : std::clamp(Value, -Bound, Bound);
}
inline RLayout MakeLayout(double Left, double Top, double Width, double Height) {
  return RLayout{Left, Top, Width, Height};
}

// Empties every inner array; the outer array keeps its length.
void ClearXYRects(TXYRects& Rects);

// The members in ascending order as comma text of decimal numbers ("1,5,200").
std::string ByteSetToText(const TByteSet& Set);
// The comma-text items that read as integers in 0..255; other items are ignored.
TByteSet TextToByteSet(const std::string& Text);
// Whether every comma-text item of Text reads as an integer in 0..255 (an empty text is the empty set).
bool ByteSetTextReadable(const std::string& Text);
