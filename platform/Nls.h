// National-language functions over ICU: locale-aware comparison of code page 932 texts.
#pragma once

#include <string>

// Compares two code page 932 texts in Japanese locale order (whole lengths). Case-sensitive
// unless IgnoreCase. Returns -1, 0 or 1, and -2 when the comparison fails (a text that is not
// code page 932, or no collator).
int CompareStringLocale(const std::string& A, const std::string& B, bool IgnoreCase = false);
