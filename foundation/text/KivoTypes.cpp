#include "foundation/text/KivoTypes.h"

#include <charconv>

#include "platform/system/Classes.h"

void ClearXYRects(TXYRects& Rects) {
  for (TRects& row : Rects) row.clear();
}

std::string ByteSetToText(const TByteSet& Set) {
  std::string text;
  for (int b = 0; b < 256; ++b) {
    if (!Set.test(b)) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(b);
  }
  return text;
}

TByteSet TextToByteSet(const std::string& Text) {
  TByteSet set;
  TStringList items;
  items.SetCommaText(Text);
  for (const std::string& item : items.Strings()) {
    const char* first = item.data();
    const char* last = first + item.size();
    if (first != last && *first == '+') ++first;
    int value = -1;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last && value >= 0 && value <= 255) set.set(value);
  }
  return set;
}
