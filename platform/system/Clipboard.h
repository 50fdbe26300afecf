// The desktop clipboard's text as the system sees it: code page 932 with CR LF line ends. The
// desktop itself holds Unicode text with LF line ends; the conversion happens here.
#pragma once

#include <string>

#include "platform/system/Classes.h"

class QString;

// Raised when the clipboard cannot be opened, read or written.
class EClipboardError : public Exception {
public:
  using Exception::Exception;
};

// True when the clipboard holds a text that is not empty.
bool ClipboardHasText();
// The clipboard's text; characters without a code page 932 form become "?".
std::string GetClipboardText();
// The clipboard's text as the desktop holds it (for a paste that says what it cannot keep).
QString GetClipboardUnicodeText();
// Puts Text on the clipboard in place of what it held.
void SetClipboardText(const std::string& Text);

// While on, every operation above raises EClipboardError as an unreachable clipboard does (for
// the tests of the callers' failure handling).
void SetClipboardFailing(bool Value);
