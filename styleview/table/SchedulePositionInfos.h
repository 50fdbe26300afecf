// Where the renderer drew the entries of a schedule table while measuring: text and bar
// rectangles, bar ends, icons and time labels, for hit tests, hints and the selection.
#pragma once

#include <cstdint>

#include "foundation/model/DataLists.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/model/ScheduleIcons.h"

class TScheduleItem;
class TTableItem;

// Position kinds (FKind).
inline constexpr uint8_t pkBarBody = 1;
inline constexpr uint8_t pkList = 2;
inline constexpr uint8_t pkTime = 3;
inline constexpr uint8_t pkBarStart = 4;
inline constexpr uint8_t pkBarFinish = 5;
inline constexpr uint8_t pkStartTime = 6;
inline constexpr uint8_t pkEndTime = 7;

class TSchedulePositionInfo : public TDataItem {
public:
  using TDataItem::TDataItem;

  uint8_t FKind = 0;
  // The icon of an icon rectangle; siNone for a text or bar rectangle.
  uint8_t FIcon = siNone;
  // The part of FRect inside the clipping area; hit tests use it.
  TRect FVisibleRect;
  TRect FRect;
  // Not owned.
  TTableItem* FTableItem = nullptr;
  // The entry's text fits entirely inside its area; true for the kinds without text.
  bool FFullyShown = true;
};

// Sorted with icon rectangles first, then by kind descending, then within a kind by the entry's
// index in its day list descending. The part empties it before measuring and sorts it after.
class TSchedulePositionInfoList : public TDataList {
public:
  TSchedulePositionInfoList();

  TSchedulePositionInfo* AddPosition(const TRect& VisibleRect, const TRect& Rect, uint8_t Kind, uint8_t Icon,
                                     TTableItem* TableItem, bool FullyShown);
  // The first record in list order whose visible rectangle holds Point (edges included).
  TSchedulePositionInfo* PositionAt(const TPoint& Point) const;
  // The whole rectangles of every text or bar record of Item; empty for null.
  TRects GetItemRects(const TScheduleItem* Item) const;
  // Null outside the list.
  TSchedulePositionInfo* GetItem(int32_t Index) const;
  TSchedulePositionInfo* Items(int32_t Index) const { return GetItem(Index); }
};
