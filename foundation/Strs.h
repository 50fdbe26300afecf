// Code page 932 (Shift-JIS) text routines. Positions are 1-based byte positions and never split a
// double-byte character.
#pragma once

#include <cstdint>
#include <string>

// True for a byte value that can start a double-byte character of code page 932.
inline bool IsLeadByteValue(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }

// Byte kinds at Pos, judged from the start of Text. A position outside the text is none of them.
bool IsLeadByte(const std::string& Text, int32_t Pos);
bool IsTrailByte(const std::string& Text, int32_t Pos);
bool IsSingleByte(const std::string& Text, int32_t Pos);

// Number of characters in the first N bytes (N = 0: the whole text). A lead byte at the end of
// the counted bytes counts as a character.
int32_t CharCount(const std::string& Text, int32_t N = 0);

// Position of the first occurrence of SubText that starts on a character boundary; 0 when absent
// or SubText is empty. Case-sensitive.
int32_t PosText(const std::string& SubText, const std::string& Text);

// Japanese locale order, case-sensitive, whole lengths: -1, 0, 1; -2 when the comparison fails.
int CompareTextLocale(const std::string& A, const std::string& B);
