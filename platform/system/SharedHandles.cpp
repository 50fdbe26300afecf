/*
 * Changes a text in place while its buffer has one holder and makes a new buffer otherwise, so
 * other holders keep their text; assigning an empty string drops the handle.
 */
#include "platform/system/SharedHandles.h"

TSharedText& TSharedText::operator=(std::string S) {
  if (S.empty())
    FText.Reset();
  else if (FText.UseCount() == 1)
    *FText.Get() = std::move(S);
  else
    FText = TShared<std::string>::Make(std::move(S));
  return *this;
}

TSharedText& TSharedText::operator+=(const std::string& S) {
  if (S.empty()) return *this;
  if (FText.UseCount() == 1)
    *FText.Get() += S;
  else
    FText = TShared<std::string>::Make(Text() + S);
  return *this;
}

const std::string& TSharedText::Text() const {
  static const std::string Empty;
  return FText ? *FText.Get() : Empty;
}
