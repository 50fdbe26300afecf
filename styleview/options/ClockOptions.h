// Clock options. The analog clock is described in percent of its radius (frame, hand widths,
// the inner and outer radius of every hand and tick ring), so that one set of values draws the
// same clock at any size; the digital clock is a seven-segment display.
#pragma once

#include <cstdint>
#include <vector>

#include "styleview/options/LayoutOptions.h"

// Options of the round clock: three hands, three tick rings, dial numbers, frame and centre
// circle. The class passes itself to TLayoutOptionOf, so the base can reach its ValueTable and
// PresetRows by name. A new value needs a member, its accessors and an entry in the value table
// with the same default.
class TAnalogClockOption : public TLayoutOptionOf<TAnalogClockOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  // Static, because the table holds member pointers and defaults: it describes the class, not the
  // state of a single clock.
  static const TOptionValueTableOf<TAnalogClockOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  bool GetSmooth() const { return FSmooth; }
  // Like the other setters, hands the member itself to the inherited SetValue instead of assigning
  // it, so that changes take one common route; writing the field directly would go round it.
  void SetSmooth(bool Value) { SetValue(FSmooth, Value); }
  bool GetFrameGradation() const { return FFrameGradation; }
  void SetFrameGradation(bool Value) { SetValue(FFrameGradation, Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  bool GetScaleText24Hour() const { return FScaleText24Hour; }
  void SetScaleText24Hour(bool Value) { SetValue(FScaleText24Hour, Value); }
  int32_t GetAntiArius() const { return FAntiArius; }
  // Passes Value on as given; CheckAntiArius is attached to this value in the table, not called
  // here.
  void SetAntiArius(int32_t Value) { SetValue(FAntiArius, Value); }
  int32_t GetHourSpokeStyle() const { return FHourSpokeStyle; }
  void SetHourSpokeStyle(int32_t Value) { SetValue(FHourSpokeStyle, Value); }
  int32_t GetMinSpokeStyle() const { return FMinSpokeStyle; }
  void SetMinSpokeStyle(int32_t Value) { SetValue(FMinSpokeStyle, Value); }
  int32_t GetSecSpokeStyle() const { return FSecSpokeStyle; }
  void SetSecSpokeStyle(int32_t Value) { SetValue(FSecSpokeStyle, Value); }
  int32_t GetScaleStyle() const { return FScaleStyle; }
  void SetScaleStyle(int32_t Value) { SetValue(FScaleStyle, Value); }
  int32_t GetScaleTextStyle() const { return FScaleTextStyle; }
  void SetScaleTextStyle(int32_t Value) { SetValue(FScaleTextStyle, Value); }
  double GetScaleFramePercent() const { return FScaleFramePercent; }
  void SetScaleFramePercent(double Value) { SetValue(FScaleFramePercent, Value); }
  // Start and end are distances from the centre along the hand; a negative start is a tail on the
  // other side. With the defaults and a radius of 200, the hour hand runs from -20 to 110 and is 5
  // wide.
  double GetHourWidthPercent() const { return FHourWidthPercent; }
  void SetHourWidthPercent(double Value) { SetValue(FHourWidthPercent, Value); }
  double GetHourRadiusStartPercent() const { return FHourRadiusStartPercent; }
  void SetHourRadiusStartPercent(double Value) { SetValue(FHourRadiusStartPercent, Value); }
  double GetHourRadiusEndPercent() const { return FHourRadiusEndPercent; }
  void SetHourRadiusEndPercent(double Value) { SetValue(FHourRadiusEndPercent, Value); }
  double GetMinWidthPercent() const { return FMinWidthPercent; }
  void SetMinWidthPercent(double Value) { SetValue(FMinWidthPercent, Value); }
  double GetMinRadiusStartPercent() const { return FMinRadiusStartPercent; }
  void SetMinRadiusStartPercent(double Value) { SetValue(FMinRadiusStartPercent, Value); }
  double GetMinRadiusEndPercent() const { return FMinRadiusEndPercent; }
  void SetMinRadiusEndPercent(double Value) { SetValue(FMinRadiusEndPercent, Value); }
  double GetSecWidthPercent() const { return FSecWidthPercent; }
  void SetSecWidthPercent(double Value) { SetValue(FSecWidthPercent, Value); }
  double GetSecRadiusStartPercent() const { return FSecRadiusStartPercent; }
  void SetSecRadiusStartPercent(double Value) { SetValue(FSecRadiusStartPercent, Value); }
  double GetSecRadiusEndPercent() const { return FSecRadiusEndPercent; }
  void SetSecRadiusEndPercent(double Value) { SetValue(FSecRadiusEndPercent, Value); }
  // The three tick rings, 15, 5 and 1, each have their own width, start and end, so one can be
  // changed without the others.
  double GetScale15WidthPercent() const { return FScale15WidthPercent; }
  void SetScale15WidthPercent(double Value) { SetValue(FScale15WidthPercent, Value); }
  double GetScale15RadiusStartPercent() const { return FScale15RadiusStartPercent; }
  void SetScale15RadiusStartPercent(double Value) { SetValue(FScale15RadiusStartPercent, Value); }
  double GetScale15RadiusEndPercent() const { return FScale15RadiusEndPercent; }
  void SetScale15RadiusEndPercent(double Value) { SetValue(FScale15RadiusEndPercent, Value); }
  double GetScale5WidthPercent() const { return FScale5WidthPercent; }
  void SetScale5WidthPercent(double Value) { SetValue(FScale5WidthPercent, Value); }
  double GetScale5RadiusStartPercent() const { return FScale5RadiusStartPercent; }
  void SetScale5RadiusStartPercent(double Value) { SetValue(FScale5RadiusStartPercent, Value); }
  double GetScale5RadiusEndPercent() const { return FScale5RadiusEndPercent; }
  void SetScale5RadiusEndPercent(double Value) { SetValue(FScale5RadiusEndPercent, Value); }
  double GetScale1WidthPercent() const { return FScale1WidthPercent; }
  void SetScale1WidthPercent(double Value) { SetValue(FScale1WidthPercent, Value); }
  double GetScale1RadiusStartPercent() const { return FScale1RadiusStartPercent; }
  void SetScale1RadiusStartPercent(double Value) { SetValue(FScale1RadiusStartPercent, Value); }
  double GetScale1RadiusEndPercent() const { return FScale1RadiusEndPercent; }
  void SetScale1RadiusEndPercent(double Value) { SetValue(FScale1RadiusEndPercent, Value); }
  double GetScaleTextWidthPercent() const { return FScaleTextWidthPercent; }
  void SetScaleTextWidthPercent(double Value) { SetValue(FScaleTextWidthPercent, Value); }
  double GetScaleTextPositionPercent() const { return FScaleTextPositionPercent; }
  void SetScaleTextPositionPercent(double Value) { SetValue(FScaleTextPositionPercent, Value); }
  double GetScaleTextHeightPercent() const { return FScaleTextHeightPercent; }
  void SetScaleTextHeightPercent(double Value) { SetValue(FScaleTextHeightPercent, Value); }
  double GetCenterCirclePercent() const { return FCenterCirclePercent; }
  void SetCenterCirclePercent(double Value) { SetValue(FCenterCirclePercent, Value); }
  double GetCenterCircleOutlinePercent() const { return FCenterCircleOutlinePercent; }
  void SetCenterCircleOutlinePercent(double Value) { SetValue(FCenterCircleOutlinePercent, Value); }

  // Hands out the stored pointer, not a copy of the look, so changes made through it reach this
  // clock. It is null as long as no look has been attached.
  TViewInfo* GetScaleInfo() const { return FScaleInfo; }
  TViewInfo* GetScaleTextInfo() const { return FScaleTextInfo; }
  TViewInfo* GetHourInfo() const { return FHourInfo; }
  TViewInfo* GetMinInfo() const { return FMinInfo; }
  TViewInfo* GetSecInfo() const { return FSecInfo; }
  TViewInfo* GetCenterCircleInfo() const { return FCenterCircleInfo; }


protected:
  // Each built-in style has at most one analog clock: its rectangle is found by the kind.
  void ApplyDefaultStyleLayout(int32_t StyleNo) override;

  // With the inherited constructors the base is built first and these initialisers run after it,
  // so anything the base constructor had put into these members would be replaced. They must agree
  // with the value table, or a new clock could differ from one set to the table's defaults.
  bool FSmooth = false;
  bool FFrameGradation = true;
  bool FTransparent = false;
  bool FScaleText24Hour = false;
  int32_t FAntiArius = 4;
  int32_t FHourSpokeStyle = 3;
  int32_t FMinSpokeStyle = 3;
  int32_t FSecSpokeStyle = 3;
  int32_t FScaleStyle = 2;
  int32_t FScaleTextStyle = 6;
  double FScaleFramePercent = 10.0;
  double FHourWidthPercent = 2.5;
  double FHourRadiusStartPercent = -10.0;
  double FHourRadiusEndPercent = 55.0;
  // As wide as the hour hand but longer: it ends at 87, 3 percent short of the ticks that start at
  // 90.
  double FMinWidthPercent = 2.5;
  double FMinRadiusStartPercent = -10.0;
  double FMinRadiusEndPercent = 87.0;
  // The thinnest hand with the longest tail; its end at 89.5 leaves half a percent to the ticks, 1
  // unit at a radius of 200.
  double FSecWidthPercent = 0.8;
  double FSecRadiusStartPercent = -20.0;
  double FSecRadiusEndPercent = 89.5;
  double FScale15WidthPercent = 0.5;
  double FScale15RadiusStartPercent = 90.0;
  double FScale15RadiusEndPercent = 95.0;
  double FScale5WidthPercent = 0.5;
  double FScale5RadiusStartPercent = 90.0;
  double FScale5RadiusEndPercent = 95.0;
  // This ring starts at 91 instead of 90 while all three end at 95, so its ticks are shorter, 4
  // percent against 5, but line up on the outside.
  double FScale1WidthPercent = 0.1;
  double FScale1RadiusStartPercent = 91.0;
  double FScale1RadiusEndPercent = 95.0;
  double FScaleTextWidthPercent = 0.5;
  double FScaleTextPositionPercent = 80.0;
  double FScaleTextHeightPercent = 25.0;
  double FCenterCirclePercent = 2.0;
  double FCenterCircleOutlinePercent = 0.0;
  // Null when the inherited constructor is done, as these initialisers run after the base. The
  // looks have to be attached later; their RViewInfo defaults stand in the value table.
  TViewInfo* FScaleInfo = nullptr;
  TViewInfo* FScaleTextInfo = nullptr;
  TViewInfo* FHourInfo = nullptr;
  TViewInfo* FMinInfo = nullptr;
  TViewInfo* FSecInfo = nullptr;
  TViewInfo* FCenterCircleInfo = nullptr;
};

// Options of the segment display, built like the analog clock: its own two tables, setters through
// SetValue and the rectangle from the built-in style. It has no percent values and one look for
// the whole display.
class TDigitalClockOption : public TLayoutOptionOf<TDigitalClockOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  static const TOptionValueTableOf<TDigitalClockOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  bool GetDrawGray() const { return FDrawGray; }
  void SetDrawGray(bool Value) { SetValue(FDrawGray, Value); }
  bool GetHour24() const { return FHour24; }
  void SetHour24(bool Value) { SetValue(FHour24, Value); }
  bool GetSecVisible() const { return FSecVisible; }
  void SetSecVisible(bool Value) { SetValue(FSecVisible, Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  int32_t GetAntiArius() const { return FAntiArius; }
  void SetAntiArius(int32_t Value) { SetValue(FAntiArius, Value); }
  // The only look of this clock; the name of the getter does not follow the member, FViewInfo, as
  // those of the analog clock do.
  TViewInfo* GetViewInfoView() const { return FViewInfo; }


protected:
  // Each built-in style has at most one digital clock: its rectangle is found by the kind.
  void ApplyDefaultStyleLayout(int32_t StyleNo) override;

  // These values repeat the defaults of the value table and have to change with them.
  bool FDrawGray = true;
  bool FHour24 = true;
  bool FSecVisible = false;
  bool FTransparent = false;
  int32_t FAntiArius = 4;
  // Listed in the value table as "View", the name by which the preset rows set the text colour for
  // style 0.
  TViewInfo* FViewInfo = nullptr;
};
