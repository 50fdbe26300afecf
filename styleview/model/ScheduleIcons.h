// The kinds of item icons that schedule tables draw, the names of their bitmaps in the data
// folder's icon folder, and the nine block colours of schedule pieces.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/painting/Graphics.h"

// The order is fixed: menus and options number the kinds by it.
enum TScheduleIcon : uint8_t {
  siNone,
  siTodo,
  siChecked,
  siRankA,
  siRankB,
  siRankC,
  siRankD,
  siMemo,
  siAttach,
  siAlarm,
  siOriginal,
};

inline constexpr int32_t ScheduleIconCount = siOriginal + 1;

// A set of icon kinds.
using TScheduleIcons = TEnumSet<TScheduleIcon, uint16_t>;
// Every kind.
inline TScheduleIcons AllScheduleIcons() {
  TScheduleIcons all;
  for (int32_t i = 0; i < ScheduleIconCount; ++i) all.Include(static_cast<TScheduleIcon>(i));
  return all;
}

// Icon kinds in a row, at most one of each kind, held in place: every day-table entry keeps the
// icons it draws, and millions of entries then take nothing from the heap for them.
class TScheduleIconRow {
public:
  TScheduleIconRow() = default;
  TScheduleIconRow(std::initializer_list<TScheduleIcon> Icons) {
    for (TScheduleIcon icon : Icons) push_back(icon);
  }
  // The kinds of Set in the order they are drawn.
  static TScheduleIconRow InDrawingOrder(TScheduleIcons Set);

  const TScheduleIcon* begin() const { return FIcons.data(); }
  const TScheduleIcon* end() const { return FIcons.data() + FCount; }
  size_t size() const { return FCount; }
  bool empty() const { return FCount == 0; }
  TScheduleIcon operator[](size_t Index) const { return FIcons[Index]; }
  void clear() { FCount = 0; }
  // A row holds each kind once at most: more than there are kinds is an error.
  void push_back(TScheduleIcon Icon) {
    if (FCount == FIcons.size()) throw std::length_error("TScheduleIconRow");
    FIcons[FCount++] = Icon;
  }
  bool operator==(const TScheduleIconRow& Other) const {
    return FCount == Other.FCount && std::equal(begin(), end(), Other.begin());
  }

private:
  std::array<TScheduleIcon, ScheduleIconCount> FIcons{};
  uint8_t FCount = 0;
};

// The bitmap name of each kind; the bitmap is the name + ".bmp" in the icon folder. These names
// are the built-in marks and are never offered as an item's own icon.
extern const std::array<const char*, ScheduleIconCount> ScheduleIconNames;

// The bitmap file of Icon in IconPath (a folder ending with the path delimiter).
std::string ScheduleIconFileName(const std::string& IconPath, TScheduleIcon Icon);

// The colours of schedule blocks, $BBGGRR.
inline constexpr std::array<TColor, 9> BlockColors = {0x99BBAA, 0xAADDCC, 0xCCBB99, 0xEEDDBB, 0x9977BB,
                                                      0xBBAADD, 0x77AA99, 0xAABBCC, 0x88DDAA};
