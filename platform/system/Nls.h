// National-language functions over ICU: locale-aware comparison of code page 932 texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Character type bits of a text, one 16-bit word per character (the third kind of character
// types of the national-language functions).
constexpr uint16_t C3_NONSPACING = 0x0001;
constexpr uint16_t C3_DIACRITIC = 0x0002;
constexpr uint16_t C3_VOWELMARK = 0x0004;
constexpr uint16_t C3_SYMBOL = 0x0008;
constexpr uint16_t C3_KATAKANA = 0x0010;
constexpr uint16_t C3_HIRAGANA = 0x0020;
constexpr uint16_t C3_HALFWIDTH = 0x0040;
constexpr uint16_t C3_FULLWIDTH = 0x0080;
constexpr uint16_t C3_IDEOGRAPH = 0x0100;
constexpr uint16_t C3_KASHIDA = 0x0200;
constexpr uint16_t C3_LEXICAL = 0x0400;
constexpr uint16_t C3_ALPHA = 0x8000;

// The type word of every character of a code page 932 text: a single-byte character is half
// width, a double-byte one full width; letters (kana and kanji too) have C3_ALPHA; kana carry
// their script (the long vowel mark both), kanji C3_IDEOGRAPH; punctuation, marks, blanks and
// control characters C3_SYMBOL; digits nothing more. A byte that is no character gets 0.
// False, with no words, for an empty text.
bool GetStringTypeLocale(const std::string& Text, std::vector<uint16_t>& Types);

// Decimal and thousands separators of the Japanese locale.
char LocaleDecimalSeparator();
char LocaleThousandSeparator();
