/*
 * Drives OnTimer from a Qt timer and puts off ticks that come due while events are held. Tick then
 * polls at the shorter HeldRetry until the hold is over, and fires once. Changes of state or
 * interval go through Restart, which forgets a waiting tick.
 */
#include "platform/system/Timers.h"

#include <QCoreApplication>
#include <QTimer>

#include "platform/system/Processes.h"

namespace {

// How often a timer whose tick waits for a held step looks whether the step has ended.
constexpr int32_t HeldRetry = 20;

}  // namespace

TTimer::TTimer() : FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this]() { Tick(); });
  Restart();
}

void TTimer::Tick() {
  if (EventsHeld()) {
    // With an interval of 1000 the next look comes after 20 ms; an interval of 20 or less is left
    // as it is.
    if (!FTickHeld && FInterval > HeldRetry) FTimer->start(HeldRetry);
    FTickHeld = true;
    return;
  }
  if (FTickHeld) {
    FTickHeld = false;
    // Set back before OnTimer runs, so that a handler that disables the timer or changes its
    // interval has the last word.
    FTimer->start(FInterval);
  }
  if (OnTimer) OnTimer(this);
}

TTimer::~TTimer() { FTimer->stop(); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Restart();
}

void TTimer::SetInterval(int32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  Restart();
}

void TTimer::Restart() {
  FTickHeld = false;
  if (FEnabled && FInterval > 0 && QCoreApplication::instance()) FTimer->start(FInterval);
  else FTimer->stop();
}
