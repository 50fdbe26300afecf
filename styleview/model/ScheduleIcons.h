// The kinds of item icons that schedule tables draw, the names of their bitmaps in the data
// folder's icon folder, and the nine block colours of schedule pieces.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Graphics.h"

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
class TScheduleIcons {
public:
  TScheduleIcons() = default;
  TScheduleIcons(std::initializer_list<TScheduleIcon> Icons) {
    for (TScheduleIcon i : Icons) Include(i);
  }
  // Every kind.
  static TScheduleIcons All() {
    TScheduleIcons s;
    s.FBits = (1u << ScheduleIconCount) - 1;
    return s;
  }
  bool Contains(TScheduleIcon Icon) const { return (FBits >> Icon) & 1u; }
  void Include(TScheduleIcon Icon) { FBits = static_cast<uint16_t>(FBits | (1u << Icon)); }
  void Exclude(TScheduleIcon Icon) { FBits = static_cast<uint16_t>(FBits & ~(1u << Icon)); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TScheduleIcons&) const = default;

private:
  uint16_t FBits = 0;
};

// The bitmap name of each kind; the bitmap is the name + ".bmp" in the icon folder. These names
// are the built-in marks and are never offered as an item's own icon.
extern const std::array<const char*, ScheduleIconCount> ScheduleIconNames;

// The bitmap file of Icon in IconPath (a folder ending with the path delimiter).
std::string ScheduleIconFileName(const std::string& IconPath, TScheduleIcon Icon);

// The colours of schedule blocks, $BBGGRR.
inline constexpr std::array<TColor, 9> BlockColors = {0x99BBAA, 0xAADDCC, 0xCCBB99, 0xEEDDBB, 0x9977BB,
                                                      0xBBAADD, 0x77AA99, 0xAABBCC, 0x88DDAA};
