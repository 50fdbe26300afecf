// Arrays of points and rectangles and the direction type shared by the drawing code.
#pragma once

#include <vector>

#include "Types.h"

using TPoints = std::vector<TPoint>;
using TRects = std::vector<TRect>;
// A grid of rectangles: [column][row].
using TXYRects = std::vector<TRects>;
// A grid of grids: [block column][block row][column][row].
using TXYXYRects = std::vector<std::vector<TXYRects>>;

enum TDirection { drNone, drLeft, drRight, drUp, drDown };

// A part's place: millimetres, or percent of the page where the layout code says so.
struct RLayout {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};
