// The message timer of windows and views.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/system/Classes.h"

class QTimer;

// A message timer: OnTimer fires every Interval milliseconds while enabled. Setting the interval
// starts the wait again.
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

  std::unique_ptr<QTimer> FTimer;
  bool FEnabled = true;
  int32_t FInterval = 1000;
};
