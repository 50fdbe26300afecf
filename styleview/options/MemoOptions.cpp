/*
 * Describes the memo part's own values as table rows, numbered after those of TLayoutOption, whose
 * table is fetched first as the parent, and gives "View" a font size of 9 by a preset row.
 */
#include "styleview/options/MemoOptions.h"

const char* const DefaultMemoAddProperty = "?/?/? 件名|メモ";

const TOptionValueTableOf<TMemoOption>& TMemoOption::ValueTable() {
  static const TOptionValueTableOf<TMemoOption> table(
      TLayoutOption::ValueTable(),
      {
          {"AddProperty", &TMemoOption::FAddProperty, std::string(DefaultMemoAddProperty)},
          {"View", &TMemoOption::FViewInfo, RViewInfo{1, "メイリオ", 11, feNormal, 2, 1, 0x223330, 0xFFFFFF, 0x808080}},
      });
  return table;
}

const std::vector<RPresetRow>& TMemoOption::PresetRows() {
  static const std::vector<RPresetRow> rows = {
      {0, -1, "View", TPresetAttribute::paFontSize, 9.0},
  };
  return rows;
}
