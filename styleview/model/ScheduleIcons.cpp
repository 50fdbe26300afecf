#include "styleview/model/ScheduleIcons.h"

const std::array<const char*, ScheduleIconCount> ScheduleIconNames = {
    "None", "Todo", "Checked", "RankA", "RankB", "RankC", "RankD", "Memo", "Attach", "Alarm", "Original"};

std::string ScheduleIconFileName(const std::string& IconPath, TScheduleIcon Icon) {
  return IconPath + ScheduleIconNames[Icon] + ".bmp";
}
