// The session's end from Qt's commit-data request; the wake-up from logind's PrepareForSleep.
#include "platform/system/SystemNotices.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>

// Qt delivers bus signals to slots of a QObject, found by name, so TSystemNotices keeps this small
// receiver. It holds a plain pointer to the owner, which outlives it because the owner owns it.
class TSleepWatch : public QObject {
  Q_OBJECT
public:
  explicit TSleepWatch(TSystemNotices* Owner) : FOwner(Owner) {}

public slots:
  void PrepareForSleep(bool Start) {
    if (Start && FOwner->OnSleep) FOwner->OnSleep();
    if (!Start && FOwner->OnResume) FOwner->OnResume();
  }

private:
  TSystemNotices* FOwner;
};

TSystemNotices::TSystemNotices() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    FSleepWatch = std::make_unique<TSleepWatch>(this);
    // The watch is the connection's context: once it is destroyed the lambda, which uses this, is
    // called no more. Without a QGuiApplication nothing is connected here.
    QObject::connect(app, &QGuiApplication::commitDataRequest, FSleepWatch.get(), [this](QSessionManager&) {
      if (OnSessionEnd) OnSessionEnd();
    });
  }
}

// Defined here because the unique_ptr needs the complete TSleepWatch to delete it.
TSystemNotices::~TSystemNotices() = default;

bool TSystemNotices::WatchSleep() {
  // The constructor makes no watch when it finds no QGuiApplication.
  if (!FSleepWatch) FSleepWatch = std::make_unique<TSleepWatch>(this);
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  return bus.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                     "PrepareForSleep", FSleepWatch.get(), SLOT(PrepareForSleep(bool)));
}

#include "SystemNotices.moc"
