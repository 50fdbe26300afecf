#include "platform/system/Timers.h"

#include <QCoreApplication>
#include <QTimer>

TTimer::TTimer() : FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this]() {
    if (OnTimer) OnTimer(this);
  });
  Restart();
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
  if (FEnabled && FInterval > 0 && QCoreApplication::instance()) FTimer->start(FInterval);
  else FTimer->stop();
}
