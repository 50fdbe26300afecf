/*
 * Records where entries were drawn and answers which record lies under a point and which
 * rectangles an item covers. The constructor sets the sort order, and PositionAt returns the first
 * match, so overlaps resolve correctly only once the list is sorted after the last AddPosition.
 */
#include "styleview/table/SchedulePositionInfos.h"

#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/table/ScheduleTables.h"

namespace {

int CompareDescending(int32_t A, int32_t B) { return A > B ? -1 : (A < B ? 1 : 0); }

// A record without an entry gets -1, below index 0, so it sorts last among records of equal icon
// and kind.
int32_t EntryIndex(const TSchedulePositionInfo* Info) { return Info->FTableItem ? Info->FTableItem->GetIndex() : -1; }

// Icon rectangles first, then the higher kinds, then the later entries of a day.
int ComparePositions(TDataItem* Item1, TDataItem* Item2) {
  auto* a = static_cast<TSchedulePositionInfo*>(Item1);
  auto* b = static_cast<TSchedulePositionInfo*>(Item2);
  if (int r = CompareDescending(a->FIcon, b->FIcon)) return r;
  if (int r = CompareDescending(a->FKind, b->FKind)) return r;
  return CompareDescending(EntryIndex(a), EntryIndex(b));
}

// With Left 10 and Right 20, both 10 and 20 count as inside, so rectangles sharing an edge both
// match there.
bool Holds(const TRect& R, const TPoint& P) { return P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom; }

}  // namespace

TSchedulePositionInfoList::TSchedulePositionInfoList() : TDataList(TDataItemClass::Of<TSchedulePositionInfo>()) {
  SetCompareDataItem(ComparePositions);
}

TSchedulePositionInfo* TSchedulePositionInfoList::GetItem(int32_t Index) const {
  return static_cast<TSchedulePositionInfo*>(TDataList::GetItem(Index));
}

TSchedulePositionInfo* TSchedulePositionInfoList::AddPosition(const TRect& VisibleRect, const TRect& Rect, uint8_t Kind,
                                                              uint8_t Icon, TTableItem* TableItem, bool FullyShown) {
  auto* info = New<TSchedulePositionInfo>(this);
  info->FVisibleRect = VisibleRect;
  info->FRect = Rect;
  info->FKind = Kind;
  info->FIcon = Icon;
  // Sorting and GetItemRects read through this pointer, so the entry must still exist whenever
  // they run.
  info->FTableItem = TableItem;
  info->FFullyShown = FullyShown;
  return info;
}

TSchedulePositionInfo* TSchedulePositionInfoList::PositionAt(const TPoint& Point) const {
  for (TDataItem* item : FItems) {
    auto* info = static_cast<TSchedulePositionInfo*>(item);
    if (Holds(info->FVisibleRect, Point)) return info;
  }
  return nullptr;
}

TRects TSchedulePositionInfoList::GetItemRects(const TScheduleItem* Item) const {
  TRects rects;
  if (!Item) return rects;
  for (TDataItem* item : FItems) {
    auto* info = static_cast<TSchedulePositionInfo*>(item);
    const TTableItem* entry = info->FTableItem;
    // Fillers have no piece and are skipped; an item with several pieces yields rectangles for
    // each.
    if (info->FIcon == siNone && entry && entry->FPiece && entry->FPiece->FItem == Item) rects.push_back(info->FRect);
  }
  return rects;
}
