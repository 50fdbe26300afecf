// The download plug-in's short notice: a borderless window centred on the screen with one text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Forms.h"

class TMemoLabel;

class TMessageForm : public TForm {
public:
  TMessageForm();
  // Shows Text, the window sized to it with a margin of 16 all round.
  void ShowText(const std::string& Text);
  TMemoLabel* Label() const { return FLabel; }

private:
  TMemoLabel* FLabel;
};

// The one message window, made on first use; null before.
TMessageForm* MessageForm();
// Shows the message window with Text without waiting.
void ShowMessageWindow(const std::string& Text);
// Hides it when it exists.
void HideMessageWindow();
// Shows Text for Ms milliseconds, the program working meanwhile, then hides it.
void ShowMessageFor(const std::string& Text, uint32_t Ms);
// Frees the message window (before the application goes).
void FreeMessageWindow();
