/*
 * Holds the value tables and preset rows of the analog and the digital clock and takes each
 * clock's rectangle from the built-in styles. Both classes use one lookup, DefaultClockLayout, and
 * each asks it for its own part kind. Apart from AllViewInfos, the preset rows name single values
 * and looks, so each name must match an entry in the value table of the same class.
 */
#include "styleview/options/ClockOptions.h"

#include "styleview/options/DefaultStyles.h"

namespace {

using enum TPresetAttribute;

// The rectangle of the first part of Kind in built-in style StyleNo.
const RLayout* DefaultClockLayout(int32_t StyleNo, int32_t Kind) {
  const RDefaultStyle* style = DefaultStyle(StyleNo);
  // An unknown style and a style without a part of this kind both end in nullptr, which the
  // callers take as a sign to leave the rectangle as it is.
  if (!style) return nullptr;
  // Goes through the parts in order and stops at the first match. The result points into the
  // style's own Parts and is no copy, so it is valid only as long as the style is.
  for (int32_t i = 0; i < style->PartCount(); ++i)
    if (style->PartKind(i) == Kind) return &style->Parts[i].Layout;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAnalogClockOption

const TOptionValueTableOf<TAnalogClockOption>& TAnalogClockOption::ValueTable() {
  // The defaults repeat the member initialisers in the header, so change both together. The
  // AntiArius entry alone adds a check function, CheckAntiArius. The percent defaults fit
  // together: the minute hand ends at 87 and the second hand at 89.5, both just inside the 15 and
  // 5 tick rings, which begin at 90.
  static const TOptionValueTableOf<TAnalogClockOption> table(
      TLayoutOption::ValueTable(),
      {
          {"Smooth", &TAnalogClockOption::FSmooth, false},
          {"FrameGradation", &TAnalogClockOption::FFrameGradation, true},
          {"Transparent", &TAnalogClockOption::FTransparent, false},
          {"ScaleText24Hour", &TAnalogClockOption::FScaleText24Hour, false},
          {"AntiArius", &TAnalogClockOption::FAntiArius, 4, CheckAntiArius},
          {"HourSpokeStyle", &TAnalogClockOption::FHourSpokeStyle, 3},
          {"MinSpokeStyle", &TAnalogClockOption::FMinSpokeStyle, 3},
          {"SecSpokeStyle", &TAnalogClockOption::FSecSpokeStyle, 3},
          {"ScaleStyle", &TAnalogClockOption::FScaleStyle, 2},
          {"ScaleTextStyle", &TAnalogClockOption::FScaleTextStyle, 6},
          {"ScaleFramePercent", &TAnalogClockOption::FScaleFramePercent, 10.0},
          {"HourWidthPercent", &TAnalogClockOption::FHourWidthPercent, 2.5},
          {"HourRadiusStartPercent", &TAnalogClockOption::FHourRadiusStartPercent, -10.0},
          {"HourRadiusEndPercent", &TAnalogClockOption::FHourRadiusEndPercent, 55.0},
          {"MinWidthPercent", &TAnalogClockOption::FMinWidthPercent, 2.5},
          {"MinRadiusStartPercent", &TAnalogClockOption::FMinRadiusStartPercent, -10.0},
          {"MinRadiusEndPercent", &TAnalogClockOption::FMinRadiusEndPercent, 87.0},
          {"SecWidthPercent", &TAnalogClockOption::FSecWidthPercent, 0.8},
          {"SecRadiusStartPercent", &TAnalogClockOption::FSecRadiusStartPercent, -20.0},
          {"SecRadiusEndPercent", &TAnalogClockOption::FSecRadiusEndPercent, 89.5},
          {"Scale15WidthPercent", &TAnalogClockOption::FScale15WidthPercent, 0.5},
          {"Scale15RadiusStartPercent", &TAnalogClockOption::FScale15RadiusStartPercent, 90.0},
          {"Scale15RadiusEndPercent", &TAnalogClockOption::FScale15RadiusEndPercent, 95.0},
          {"Scale5WidthPercent", &TAnalogClockOption::FScale5WidthPercent, 0.5},
          {"Scale5RadiusStartPercent", &TAnalogClockOption::FScale5RadiusStartPercent, 90.0},
          {"Scale5RadiusEndPercent", &TAnalogClockOption::FScale5RadiusEndPercent, 95.0},
          {"Scale1WidthPercent", &TAnalogClockOption::FScale1WidthPercent, 0.1},
          {"Scale1RadiusStartPercent", &TAnalogClockOption::FScale1RadiusStartPercent, 91.0},
          {"Scale1RadiusEndPercent", &TAnalogClockOption::FScale1RadiusEndPercent, 95.0},
          {"ScaleTextWidthPercent", &TAnalogClockOption::FScaleTextWidthPercent, 0.5},
          {"ScaleTextPositionPercent", &TAnalogClockOption::FScaleTextPositionPercent, 80.0},
          {"ScaleTextHeightPercent", &TAnalogClockOption::FScaleTextHeightPercent, 25.0},
          {"CenterCirclePercent", &TAnalogClockOption::FCenterCirclePercent, 2.0},
          {"CenterCircleOutlinePercent", &TAnalogClockOption::FCenterCircleOutlinePercent, 0.0},
          {"Scale", &TAnalogClockOption::FScaleInfo, RViewInfo{1, "", 0, feNormal, 0, -1, clDefault, 0xF0FFFF, 0x334440}},
          {"ScaleText", &TAnalogClockOption::FScaleTextInfo, RViewInfo{1, "Tahoma", 0, feNormal, 0, -1, 0x334440, clDefault, clDefault}},
          {"Hour", &TAnalogClockOption::FHourInfo, RViewInfo{1, "", 0, feNormal, 0, -1, clDefault, clDefault, 0x334440}},
          {"Min", &TAnalogClockOption::FMinInfo, RViewInfo{1, "", 0, feNormal, 0, -1, clDefault, clDefault, 0x334440}},
          {"Sec", &TAnalogClockOption::FSecInfo, RViewInfo{1, "", 0, feNormal, 0, -1, clDefault, clDefault, 0x2250A0}},
          {"CenterCircle", &TAnalogClockOption::FCenterCircleInfo, RViewInfo{1, "", 0, feNormal, 0, -1, clDefault, 0x2250A0, 0xF0FFFF}},
      });
  return table;
}

const std::vector<RPresetRow>& TAnalogClockOption::PresetRows() {
  // Where the calendar's rows carry a part number, these carry -1. In style 17 the line colour for
  // all looks comes before the second hand's own, so that, applied in order, the exception has the
  // last word.
  static const std::vector<RPresetRow> rows = {
      // "BlockMonthly"
      {13, -1, "ScaleText", paFontName, std::string("Comic Sans MS")},
      {13, -1, "ScaleText", paFontStyleEx, int32_t(feBold)},
      // "BlockMonthly5": square hands and ticks, grey lines, no dial numbers.
      {17, -1, "HourSpokeStyle", paNone, 0},
      {17, -1, "MinSpokeStyle", paNone, 0},
      {17, -1, "SecSpokeStyle", paNone, 0},
      {17, -1, "ScaleStyle", paNone, 0},
      {17, -1, AllViewInfos, paDecorateColor, 0x555555},
      {17, -1, "ScaleText", paStatus, 0},
      {17, -1, "Sec", paDecorateColor, 0x4444DD},
  };
  return rows;
}

void TAnalogClockOption::ApplyDefaultStyleLayout(int32_t StyleNo) {
  // The pointer is declared in the condition, so SetLayout runs only when the style has an analog
  // clock; otherwise the layout stays untouched.
  if (const RLayout* layout = DefaultClockLayout(StyleNo, lkAnalogClock)) SetLayout(*layout);
}

// ---------------------------------------------------------------------------------------------
// TDigitalClockOption

const TOptionValueTableOf<TDigitalClockOption>& TDigitalClockOption::ValueTable() {
  // A new value needs an entry here as well as a member and its accessors; the defaults match the
  // header, with Hour24 on and SecVisible off.
  static const TOptionValueTableOf<TDigitalClockOption> table(
      TLayoutOption::ValueTable(),
      {
          {"DrawGray", &TDigitalClockOption::FDrawGray, true},
          {"Hour24", &TDigitalClockOption::FHour24, true},
          {"SecVisible", &TDigitalClockOption::FSecVisible, false},
          {"Transparent", &TDigitalClockOption::FTransparent, false},
          {"AntiArius", &TDigitalClockOption::FAntiArius, 4, CheckAntiArius},
          {"View", &TDigitalClockOption::FViewInfo, RViewInfo{1, "", 0, feNormal, 0, -1, 0x888888, clDefault, clDefault}},
      });
  return table;
}

const std::vector<RPresetRow>& TDigitalClockOption::PresetRows() {
  // The rows of styles 8 to 10 repeat the table's default for SecVisible, false; style 0 is the
  // one that turns the seconds on.
  static const std::vector<RPresetRow> rows = {
      // "Daily"
      {0, -1, "SecVisible", paNone, true},
      {0, -1, "Transparent", paNone, true},
      {0, -1, "View", paTextColor, 0x223330},
      // The vertical weekly styles.
      {8, -1, "SecVisible", paNone, false},
      {9, -1, "SecVisible", paNone, false},
      {10, -1, "SecVisible", paNone, false},
  };
  return rows;
}

void TDigitalClockOption::ApplyDefaultStyleLayout(int32_t StyleNo) {
  // Same path as the analog clock with the other kind, so in a style that has both, each clock
  // finds its own rectangle.
  if (const RLayout* layout = DefaultClockLayout(StyleNo, lkDigitalClock)) SetLayout(*layout);
}
