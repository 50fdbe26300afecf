// The clock parts: a digital and an analog clock that follow the program's clock on a 60 ms timer,
// repainting only when the shown time changed. While the view shows an item's time they edit it:
// the digital clock by clicks on its digits, the analog clock by dragging its hands.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "styleview/options/ClockOptions.h"
#include "styleview/parts/AnalogClockDraws.h"
#include "styleview/parts/DigitalClockDraws.h"
#include "platform/controls/Controls.h"
#include "styleview/layout/Layouts.h"
#include "platform/system/Timers.h"
#include "foundation/calendar/Times.h"

// What a clock shares: the timer, the time shown, the time last painted and the editing state.
class TLayoutClock : public TLayout {
public:
  TLayoutClock(TLayoutOptionClass OptionClass, TDataList* List);
  ~TLayoutClock() override;

  // Takes the settings; the timer runs when they are given, outside design mode and not editing.
  void AssignOption(TLayoutOption* Option) override;
  void DesignModeChanged() override;
  // Shows a time that the user sets (ignored when unchanged or in design mode); stops the timer.
  void SetEditing(bool Value);
  bool IsEditing() const;
  // The hour and minute of Time, no seconds.
  virtual void SetTime(const RTime& Time);
  RTime GetTime() const { return {FHour, FMinute}; }
  int32_t GetSecond() const { return FSecond; }
  // The view stops the clocks while it draws a page; started again, the timer runs where the
  // clock runs (an option, not in design mode, not showing an item's time).
  void SetTimerEnabled(bool Value);
  TTimer* GetTimer() const { return FTimer.get(); }
  // Every 60 ms: reads the program's clock and repaints when the time shown changed.
  void Tick();

protected:
  // Whether a tick that read this time repaints.
  virtual bool TimeChanged() const;
  virtual bool TicksWhileEditing() const { return true; }
  void ReadTime();
  void UpdateTimer();
  // Reads the time when it was never read and the clock does not edit; false when not to draw.
  bool ReadyToDraw();

  TOwned<TTimer> FTimer;
  int32_t FHour = 0;
  int32_t FMinute = 0;
  int32_t FSecond = 0;
  int32_t FMillisecond = 0;
  int32_t FLastHour = -1;
  int32_t FLastMinute = -1;
  int32_t FLastSecond = -1;
  int32_t FLastMillisecond = -1;
  bool FTimeSet = false;
  bool FEditing = false;
};

using TDigitalTimeChangeEvent = std::function<void(const RTime& Time)>;

class TLayoutDigitalClock : public TLayoutClock {
public:
  // A part with settings of OptionClass (digital clock settings when none is given).
  TLayoutDigitalClock(TLayoutOptionClass OptionClass, TDataList* List);

  TDigitalClockOption* GetOption() const { return dynamic_cast<TDigitalClockOption*>(FOption); }
  void Draw(const TRect& DirtyRect) override;
  // While editing, a click on the upper or lower half of a digit lowers or raises it.
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) override;

  TDigitalTimeChangeEvent OnTimeChange;

private:
  TDigitalClockBitmaps FBitmaps;
};

// The state of a hand drag: the time, whether the dragged hour is in the afternoon, whether the
// drag began there, and the time after the previous step.
struct RHandDrag {
  int32_t Hour = 0;
  int32_t Minute = 0;
  bool PM = false;
  bool StartPM = false;
  int32_t LastHour = 0;
  int32_t LastMinute = 0;
};
// One step of a drag to Angle (degrees, 0 at the top, clockwise) with the hour hand or the
// minute hand; Ctrl keeps the minute unrounded. True when the hour or minute changed.
bool DragHand(RHandDrag& State, bool HourHand, int32_t Angle, bool Ctrl);

using TAnalogTimeChangeEvent = std::function<void(const RTime& Time, bool Final)>;

class TLayoutAnalogClock : public TLayoutClock {
public:
  // A part with settings of OptionClass (analog clock settings when none is given).
  TLayoutAnalogClock(TLayoutOptionClass OptionClass, TDataList* List);

  TAnalogClockOption* GetOption() const { return dynamic_cast<TAnalogClockOption*>(FOption); }
  void SetTime(const RTime& Time) override;
  void Draw(const TRect& DirtyRect) override;
  // While editing, the left button drags the hour hand, any other the minute hand.
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) override;
  void MouseMove(TShiftState Shift, TPoint Point) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point) override;
  bool GetDragging() const { return FDrag.has_value(); }

  TAnalogTimeChangeEvent OnTimeChange;

protected:
  bool TimeChanged() const override;
  bool TicksWhileEditing() const override { return false; }

private:
  bool FDragHour = false;
  bool FPM = false;
  std::optional<RHandDrag> FDrag;
  TAnalogClockBitmaps FBitmaps;
};
