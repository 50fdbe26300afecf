/*
 * Turns icon kinds into bitmap file names and sets of kinds into rows ready for drawing.
 */
#include "styleview/model/ScheduleIcons.h"

// Indexed by the enum's value: a missing entry would leave a null pointer at the end.
const std::array<const char*, ScheduleIconCount> ScheduleIconNames = {
    "None", "Todo", "Checked", "RankA", "RankB", "RankC", "RankD", "Memo", "Attach", "Alarm", "Original"};

std::string ScheduleIconFileName(const std::string& IconPath, TScheduleIcon Icon) {
  return IconPath + ScheduleIconNames[Icon] + ".bmp";
}

TScheduleIconRow TScheduleIconRow::InDrawingOrder(TScheduleIcons Set) {
  // siNone is left out, so a set holding only it gives an empty row; siOriginal comes third here
  // though last in the enum.
  static constexpr TScheduleIcon Order[] = {siTodo,  siChecked, siOriginal, siRankA, siRankB,
                                            siRankC, siRankD,   siMemo,     siAttach, siAlarm};
  TScheduleIconRow row;
  if (Set.Empty()) return row;
  for (TScheduleIcon icon : Order)
    if (Set.Contains(icon)) row.push_back(icon);
  return row;
}
