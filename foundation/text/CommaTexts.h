// The entries of a comma text (TStrings::SetCommaText), found without a string list for the plain
// texts that dates and lists of numbers are.
#pragma once

#include <string>
#include <vector>

std::vector<std::string> CommaEntries(const std::string& S);
// A text that CommaEntries gives back whole as its one entry: not empty, without commas, quotes,
// blanks or double-byte characters.
bool IsSingleCommaEntry(const std::string& S);
