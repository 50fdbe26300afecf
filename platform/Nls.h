// National-language functions over ICU: locale-aware comparison of code page 932 texts.
#pragma once

#include <string>

// Compares two code page 932 texts in Japanese locale order (whole lengths). Case-sensitive
// unless IgnoreCase. Returns -1, 0 or 1, and -2 when the comparison fails (a text that is not
// code page 932, or no collator).
int CompareStringLocale(const std::string& A, const std::string& B, bool IgnoreCase = false);

// Locale mappings of code page 932 text.
enum class TLocaleMap { lmUpperCase, lmLowerCase, lmHiragana, lmKatakana, lmFullWidth, lmHalfWidth };

// Maps Text character by character as the Japanese locale does: case of letters (also full-width,
// Greek, Cyrillic and Roman numerals), hiragana and katakana, full and half width (half-width
// katakana with a voiced or semi-voiced mark become one full-width character and back). A
// character the mapping does not change, one whose result has no code page 932 form, and bytes
// that are not code page 932 come back unchanged.
std::string MapStringLocale(const std::string& Text, TLocaleMap Map);

// Decimal and thousands separators of the Japanese locale.
char LocaleDecimalSeparator();
char LocaleThousandSeparator();
