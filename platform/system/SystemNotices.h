// Notices of the desktop session and of the machine: the session is ending (the user logs off or
// the machine shuts down) and the machine woke up from standby.
#pragma once

#include <functional>
#include <memory>

class TSleepWatch;

class TSystemNotices {
public:
  // Listens to the session's end at once (the application must exist).
  TSystemNotices();
  ~TSystemNotices();
  TSystemNotices(const TSystemNotices&) = delete;
  TSystemNotices& operator=(const TSystemNotices&) = delete;

  // Listens to the login manager's standby notices on the system bus; false when the machine has
  // no such bus or manager (the wake-up is then never told).
  bool WatchSleep();

  std::function<void()> OnSessionEnd;
  std::function<void()> OnResume;
  // The machine is about to go into standby.
  std::function<void()> OnSleep;

private:
  std::unique_ptr<TSleepWatch> FSleepWatch;
};
