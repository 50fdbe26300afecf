#include "foundation/text/CommaTexts.h"

#include <algorithm>

#include "platform/system/Classes.h"

namespace {

bool IsPlainCommaChar(char C) {
  const auto c = static_cast<unsigned char>(C);
  return c > ' ' && c < 0x80 && c != '"';
}

}  // namespace

bool IsSingleCommaEntry(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C != ',' && IsPlainCommaChar(C); });
}

std::vector<std::string> CommaEntries(const std::string& S) {
  std::vector<std::string> entries;
  const bool plain = std::all_of(S.begin(), S.end(), IsPlainCommaChar);
  if (!plain) {
    TStringList list;
    list.SetCommaText(S);
    for (int32_t i = 0; i < list.GetCount(); ++i) entries.push_back(list.Get(i));
    return entries;
  }
  // Without quotes, blanks or double-byte characters an entry is the text between two commas; a
  // comma at the end leaves an empty entry after it.
  size_t start = 0;
  while (start < S.size()) {
    const size_t comma = S.find(',', start);
    if (comma == std::string::npos) {
      entries.push_back(S.substr(start));
      break;
    }
    entries.push_back(S.substr(start, comma - start));
    start = comma + 1;
    if (start == S.size()) entries.emplace_back();
  }
  return entries;
}
