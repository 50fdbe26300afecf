// The message timer of windows and views.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/Classes.h"

class QTimer;

// A message timer: OnTimer fires every Interval milliseconds while enabled. Setting the interval
// starts the wait again. A tick that comes due inside a held step (TEventHoldScope, Processes.h)
// waits: it fires once the step has ended, and the timer keeps its interval from then on.
class TTimer : public TObject {
public:
  TTimer();
  ~TTimer() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int32_t GetInterval() const { return FInterval; }
  void SetInterval(int32_t Value);

  TNotifyEvent OnTimer;

private:
  void Restart();

  void Tick();

  std::unique_ptr<QTimer> FTimer;
  // A tick came due inside a held step; the timer looks again every HeldRetry milliseconds.
  bool FTickHeld = false;
  bool FEnabled = true;
  int32_t FInterval = 1000;
};
