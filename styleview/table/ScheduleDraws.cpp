#include "ScheduleDraws.h"

#include "Prints.h"
#include "ScheduleOptions.h"
#include "Types.h"
#include "ViewInfos.h"

TCanvas* DrawCanvas = nullptr;
TScheduleOption* DrawStyle = nullptr;
double DrawScale = 1.0;
bool DrawPrinting = false;
bool DrawPrintView = false;
bool DrawMeasureOnly = false;
TSchedulePositionInfoList* DrawPositions = nullptr;
bool DrawStyleFlag = false;
TStrings* DrawBooks = nullptr;
int32_t DrawLineWidth = 0;
TScheduleEntryCallback DrawEntryCallback;
void* DrawEntryOwner = nullptr;

int32_t ScaleSize(int32_t N) { return DrawPrinting ? PixelsToPrinterDots(N) : RoundEven(N * DrawScale); }

bool CanDrawInfo(const TViewInfo* Info) { return Info && Info->CanDraw(DrawPrinting || DrawPrintView); }

bool IsInfoShown(const TViewInfo* Info) { return Info && Info->CanView(); }

int32_t EntryLane(int32_t Lane) { return DrawStyle && DrawStyle->GetGroupDivideCount() <= 1 ? -2 : Lane; }

TTableItem* GetDrawEntry(const RDate& Date, int32_t Lane, bool& Selected, int32_t Index, int32_t Kind) {
  Selected = false;
  if (!DrawEntryCallback) return nullptr;
  return DrawEntryCallback(DrawEntryOwner, Date, EntryLane(Lane), Selected, Index, Kind);
}
