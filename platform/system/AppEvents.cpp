// The application's deactivation notice with several listeners.
#include "platform/system/AppEvents.h"

#include <QGuiApplication>
#include <utility>
#include <vector>

namespace {

struct TListener {
  int32_t Id;
  TAppNoticeListener Listener;
};

std::vector<TListener>& Listeners() {
  static std::vector<TListener> listeners;
  return listeners;
}

int32_t NextId = 1;

// Connects the desktop's notice once an application exists.
void WatchDesktop() {
  static QGuiApplication* watched = nullptr;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || app == watched) return;
  watched = app;
  QObject::connect(app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState State) {
    if (State != Qt::ApplicationActive) NotifyApplicationDeactivated();
  });
  QObject::connect(app, &QObject::destroyed, [] { watched = nullptr; });
}

}  // namespace

int32_t AddApplicationDeactivateListener(TAppNoticeListener Listener) {
  WatchDesktop();
  Listeners().push_back({NextId, std::move(Listener)});
  return NextId++;
}

void RemoveApplicationDeactivateListener(int32_t Id) {
  auto& list = Listeners();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->Id == Id) {
      list.erase(it);
      return;
    }
  }
}

void NotifyApplicationDeactivated() {
  // A listener may add or remove listeners: run over a copy, skipping the removed ones.
  const std::vector<TListener> listeners = Listeners();
  for (const TListener& l : listeners) {
    bool present = false;
    for (const TListener& now : Listeners()) present = present || now.Id == l.Id;
    if (present && l.Listener) l.Listener();
  }
}
