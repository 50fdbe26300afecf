// The shared state of the schedule renderer. One renderer serves every schedule-table part, one
// part at a time in the GUI thread; the part sets these variables immediately before each measuring
// or drawing call and answers the renderer's questions for the entries of a day.
#pragma once

#include <cstdint>
#include <functional>

#include "Dates.h"

class TCanvas;
class TStrings;
class TViewInfo;
class TScheduleOption;
class TSchedulePositionInfoList;
class TTableItem;

extern TCanvas* DrawCanvas;
// The option of the part being drawn.
extern TScheduleOption* DrawStyle;
// The view's zoom factor.
extern double DrawScale;
extern bool DrawPrinting;
// The view shows the paper preview.
extern bool DrawPrintView;
// The walk records positions into DrawPositions and draws nothing.
extern bool DrawMeasureOnly;
extern TSchedulePositionInfoList* DrawPositions;
// The current style's flag that selects how line widths of view infos are converted.
extern bool DrawStyleFlag;
// The titles of the open books, for the lane headings.
extern TStrings* DrawBooks;
// Device width of the boundary lines, set at the start of every cell walk.
extern int32_t DrawLineWidth;

// Kinds of the entries of a day.
inline constexpr int32_t ekBar = 1;
inline constexpr int32_t ekList = 2;
inline constexpr int32_t ekTime = 3;

// The Index-th entry (0-based) of Kind of the day and lane, null when there is none; Selected
// tells whether its piece belongs to the part's selected item. Lane is -2 for a part of one lane.
using TScheduleEntryCallback =
    std::function<TTableItem*(void* Owner, const RDate& Date, int32_t Lane, bool& Selected, int32_t Index, int32_t Kind)>;
extern TScheduleEntryCallback DrawEntryCallback;
extern void* DrawEntryOwner;

// A size in screen pixels for the target: printer dots when printing, else scaled by the zoom and
// rounded (halves to even).
int32_t ScaleSize(int32_t N);
// Drawn: status 1, or on screen without preview 1 or 2. Null draws nothing.
bool CanDrawInfo(const TViewInfo* Info);
// Shown (status 1 or 2), for layout decisions. Null is not shown.
bool IsInfoShown(const TViewInfo* Info);
// The lane to ask the entry callback for: -2 when the part has a single lane.
int32_t EntryLane(int32_t Lane);
// Asks the part's callback; null and not selected when no callback is set.
TTableItem* GetDrawEntry(const RDate& Date, int32_t Lane, bool& Selected, int32_t Index, int32_t Kind);
