// The message of the error that reading a text raises.
#pragma once

#include <string>

#include "platform/system/Classes.h"

// Object->SetText (Text); the message of the error it raised, or "no error".
template <class T>
std::string TextError(T* Object, const std::string& Text) {
  try {
    Object->SetText(Text);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "no error";
}
