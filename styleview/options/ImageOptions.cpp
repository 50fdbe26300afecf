/*
 * Supplies the value table and the preset rows through which TLayoutOptionOf runs an image part.
 */
#include "styleview/options/ImageOptions.h"

const TOptionValueTableOf<TImageOption>& TImageOption::ValueTable() {
  static const TOptionValueTableOf<TImageOption> table(
      TLayoutOption::ValueTable(),
      {
          {"Transparent", &TImageOption::FTransparent, true},
          {"AlignmentL", &TImageOption::FAlignmentL, 0},
          {"AlignmentV", &TImageOption::FAlignmentV, 0},
          {"Filename", &TImageOption::FFilename, std::string()},
          {"Frame", &TImageOption::FFrameInfo, RViewInfo{0, "", 0, feNormal, 0, 0, clDefault, 0xFFFFFF, 0x808080}},
      });
  return table;
}

const std::vector<RPresetRow>& TImageOption::PresetRows() {
  // Must exist although empty: its presence makes ApplyPreset set the rectangle through
  // ApplyPresetRows instead of calling the parent's ApplyPreset.
  static const std::vector<RPresetRow> rows;
  return rows;
}
