// Long work that the user watches: the desktop's progress dialog shows once the work has taken a
// while, names what is worked on and lets the user stop (EAbort, WorkProgress.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/system/Classes.h"
#include "platform/system/WorkProgress.h"

class QProgressDialog;
class QWidget;

// The progress dialog of one piece of work: Prompt and the subject above a busy bar and the
// button Stop (its caption may name an access key, "&X"), which alone stops the work. It shows when a step comes a second or more after the work began; each step then
// keeps the program's events running, as a held step (TEventHoldScope): the timers wait, and the
// dialog keeps the person's input from every other window, so that nothing runs nested in the
// work (a read of books, a print) and frees what it still uses. The clock is the program's one
// clock.
class TProgressDialog {
public:
  TProgressDialog(const std::string& Caption, const std::string& Prompt, const std::string& Stop);
  ~TProgressDialog();
  TProgressDialog(const TProgressDialog&) = delete;
  TProgressDialog& operator=(const TProgressDialog&) = delete;

  // Raises EAbort once the user pressed the button or the application is to end.
  void Step(const std::string& Subject);
  bool GetShowing() const;
  // The text shown: the prompt and the subject on a line of its own.
  std::string GetText() const;
  // Presses the button, as the user would.
  void Stop();
  bool GetStopped() const { return FStopped; }
  // The dialog's window once it shows; null before.
  QWidget* GetWindow() const;

  static constexpr int64_t ShowDelay = 1000;
  static constexpr int64_t EventInterval = 50;

private:
  std::string FPrompt;
  std::string FSubject;
  std::string FCaption;
  std::string FStopCaption;
  int64_t FStart = 0;
  int64_t FLastEvents = 0;
  bool FStopped = false;
  std::unique_ptr<QProgressDialog> FDialog;
};
