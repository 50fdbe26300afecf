// How long work tells how it gets on, and how it is called off: the work reports now and then, and
// whoever watches it (a progress dialog of the controls) may stop it by raising EAbort.
#pragma once

#include <functional>
#include <string>

#include "platform/system/Classes.h"

// Raised to stop a piece of work that the user, or the end of the program, called off.
class EAbort : public Exception {
public:
  using Exception::Exception;
};

// Long work calls this now and then; Subject names what it works on from now on (empty: the same
// as before). The handler may raise EAbort to stop the work.
using TWorkProgressHandler = std::function<void(const std::string& Subject)>;
TWorkProgressHandler& WorkProgressHandler();
void ReportWorkProgress(const std::string& Subject);
