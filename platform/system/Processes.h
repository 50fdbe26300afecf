// Starting other programs with argument lists (never through a shell command line).
#pragma once

#include <functional>
#include <string>
#include <vector>

// One program start. Every text is native (UTF-8); an empty WorkDir keeps the caller's folder.
// With OnEnd the start is watched: OnEnd hears the program's exit code once it has ended (-1 when
// it did not end normally), from the event loop.
struct TProcessStart {
  std::string Program;
  std::vector<std::string> Args;
  std::string WorkDir;
  std::function<void(int ExitCode)> OnEnd = nullptr;
};

// Splits a parameter text into arguments: blanks and tabs separate them, double quotes group
// blanks into one argument, and two double quotes inside a quoted part stand for one.
std::vector<std::string> SplitCommandLine(const std::string& Params);

// Starts a program without waiting for it. Returns false when it could not be started.
// The starter can be replaced (tests record the start instead of running anything).
using TProcessStarter = std::function<bool(const TProcessStart&)>;
TProcessStarter& DetachedProcessStarter();
bool StartProcessDetached(const TProcessStart& Start);

// Starts a program and returns when it has ended, running the application's event loop meanwhile
// so that its windows keep repainting and answering. Returns false at once when the program could
// not be started. ExitCode (when given) receives the program's exit code, -1 when it did not end
// normally. A program still running after LimitMs (when not negative) is ended, which counts as
// not ending normally; Overdue (when given) tells whether that happened.
bool RunProcessAndWait(const TProcessStart& Start, int* ExitCode = nullptr, int LimitMs = -1, bool* Overdue = nullptr);

// Lets the application handle the events that are waiting (nothing without an application).
// Inside a window's paint it runs nothing: the window's paint device lives only until that paint
// ends, and a paint of the same window run from a nested loop would free it under the outer one.
// Such a call is a fault of its caller; it is counted (MessagesRefusedInPaints) and told on the
// error output. Inside a held step (TEventHoldScope) it handles only what is neither the person's
// input nor a timer: paints, changes of the windows, calls posted to the loop.
void ProcessMessages();

// Brackets a step that lets pending events run in its middle (a control laid out anew, a read
// that shows its progress) but that nothing may run nested in: a click, a key or a timer run
// there could free what the step still holds. While one is open the person's input waits in the
// window system's queue and the timers wait, both kept in their order until the outermost step
// has ended and the event loop takes them up. Brackets nest.
class TEventHoldScope {
public:
  TEventHoldScope();
  ~TEventHoldScope();
  TEventHoldScope(const TEventHoldScope&) = delete;
  TEventHoldScope& operator=(const TEventHoldScope&) = delete;
};
// Whether a held step is open: what would run nested in it (a timer's tick, a later start's
// message) waits for its end.
bool EventsHeld();

// Brackets a window's paint; brackets nest. ProcessMessages runs nothing while one is open.
class TWindowPaintScope {
public:
  TWindowPaintScope();
  ~TWindowPaintScope();
  TWindowPaintScope(const TWindowPaintScope&) = delete;
  TWindowPaintScope& operator=(const TWindowPaintScope&) = delete;
};
bool WindowPainting();
// How many calls of ProcessMessages came inside a paint since the program started.
int MessagesRefusedInPaints();
