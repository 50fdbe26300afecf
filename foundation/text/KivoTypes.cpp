/*
 * Converts a set of byte values to and from comma text, with ByteSetMember as the one rule for
 * what counts as a member in both reading and checking, and empties the rows of a grid of
 * rectangles.
 */
#include "foundation/text/KivoTypes.h"

#include <algorithm>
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

namespace {

// The member an item of a set's comma text stands for; -1 for an item that is none.
int ByteSetMember(const std::string& Item) {
  const char* first = Item.data();
  const char* last = first + Item.size();
  // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
  if (first != last && *first == '+') ++first;
  int value = -1;
  const auto [end, error] = std::from_chars(first, last, value);
  // The whole item must be used up: 12x stops early and 300 is out of range, so both give -1.
  return error == std::errc() && end == last && value >= 0 && value <= 255 ? value : -1;
}

}  // namespace

TByteSet TextToByteSet(const std::string& Text) {
  TByteSet set;
  TStringList items;
  items.SetCommaText(Text);
  for (const std::string& item : items.Strings())
    if (const int value = ByteSetMember(item); value >= 0) set.set(value);
  return set;
}

bool ByteSetTextReadable(const std::string& Text) {
  TStringList items;
  items.SetCommaText(Text);
  const std::vector<std::string>& all = items.Strings();
  return std::all_of(all.begin(), all.end(), [](const std::string& Item) { return ByteSetMember(Item) >= 0; });
}
