// Code page 932 (Shift-JIS) text routines. Positions are 1-based byte positions and never split a
// double-byte character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KivoTypes.h"

class QWidget;
class TStrings;

using TArrayString = std::vector<std::string>;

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

// Length and cutting.

// The first N bytes without splitting a character, with "..." appended when Ellipsis is set and
// bytes were cut off; empty for N below 1.
std::string CutText(const std::string& Text, int32_t N, bool Ellipsis);
// Text repeated N times.
std::string DupeText(const std::string& Text, int32_t N);
// N blanks, full-width ones when FullWidth.
std::string SpaceText(int32_t N, bool FullWidth);
// Byte length of the longest line (lines end at CR LF, LF or CR).
int32_t MaxLineLength(const std::string& Text);

// Positions and repeated search. Options: bit 0 ignore case, bit 1 whole words only.

// Start positions of every occurrence of SubText, left to right, not overlapping, never inside a
// double-byte character.
TIntegers PosAll(const std::string& SubText, const std::string& Text, int32_t Options);
// The same as byte ranges (first byte, last byte).
TPoints FindAllRanges(const std::string& SubText, const std::string& Text, int32_t Options);
// True when the match of SubText at Pos has a delimiter or a byte that is no printable ASCII on
// either side.
bool IsWholeWord(const std::string& Text, const std::string& SubText, int32_t Pos);
// True when the byte at Pos is TAB or lies in 32..127.
bool IsPrintableAscii(const std::string& Text, int32_t Pos);
// Index of the first non-empty line of Lines with which Text begins; -1 when none.
int32_t IndexOfPrefix(const std::string& Text, const TStrings* Lines);

// Splitting, joining and pieces.

// Fills Lines with the pieces of Text between the occurrences of Separator; the piece after the
// last one is added even when empty. An empty Text adds nothing.
void SplitText(const std::string& Text, TStrings* Lines, const std::string& Separator);
std::string JoinText(const TStrings* Lines, const std::string& Separator);
// The pieces between the occurrences of the byte Ch; an empty Text gives one empty piece.
TArrayString SplitTextByChar(const std::string& Text, char Ch);
// The part before the first Separator (all of Text when there is none).
std::string TextBefore(const std::string& Text, const std::string& Separator);
// The part after the first Separator (empty when there is none).
std::string TextAfter(const std::string& Text, const std::string& Separator);

// Replacing and escaping.

// Every occurrence of Old replaced by New, left to right, case-sensitive.
std::string ReplaceAll(const std::string& Text, const std::string& Old, const std::string& New);
// Every TAB replaced by FillChar up to the next stop of every TabWidth columns (below 1 counts
// as 1).
std::string ExpandTabs(const std::string& Text, int32_t TabWidth, char FillChar);
// Every CR LF replaced by S.
std::string ReplaceLineBreaks(const std::string& Text, const std::string& S);
// CR LF to the two characters "\n" (the form of line breaks inside a book line) and back.
std::string EscapeLineBreaks(const std::string& Text);
std::string UnescapeLineBreaks(const std::string& Text);
// URL form encoding: letters, digits and !$'()*-.@_ stay, a blank becomes "+", any other byte
// "%xx"; a zero byte ends the text.
std::string UrlEncode(const std::string& Text);
// Reads a protected book line (without its leading "\").
std::string UnscrambleText(const std::string& Text);

// Numbers.

// Decimal text of Number, with "," between groups of three digits when Thousands, padded to
// Width with blanks (FillKind 0) or zeros (FillKind 1), in front or, with PadRight, behind; with
// Plus a non-negative number gets a "+" in front.
std::string IntToText(int64_t Number, int32_t Width, int32_t FillKind, bool PadRight, bool Thousands, bool Plus);
// Full-width digits ("１２").
std::string IntToZenkaku(int64_t Number);
// Kanji numeral ("二万十"); empty for 0 and for negative numbers.
std::string IntToKanji(int64_t Number);
// Roman clock numeral of 0..12 (0 is twelve); empty otherwise.
std::string IntToRoman(int32_t N);
// Accelerator character of menu entry N: "1".."9", "0", then "A", "B", ...
char IndexToAccelChar(int32_t N);
char GetDecimalSeparator();
char GetThousandSeparator();

// Locale conversion and input method.

// Text mapped by Kind: 0 upper case, 1 lower case, 2 hiragana, 3 katakana, 4 full width, 5 half
// width. Any other kind, or text the mapping cannot apply to, comes back unchanged.
std::string MapText(const std::string& Text, int32_t Kind);
// Switches the input method of a windowed control on or off; a missing control does nothing.
void OpenIme(QWidget* Control);
void CloseIme(QWidget* Control);
