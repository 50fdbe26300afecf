// Code page 932 (Shift-JIS) text routines. Positions are 1-based byte positions and never split a
// double-byte character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Cp932.h"
#include "foundation/text/KivoTypes.h"

class QWidget;
class TStrings;

using TArrayString = std::vector<std::string>;

// True for a byte value that can start a double-byte character of code page 932.
inline bool IsLeadByteValue(unsigned char C) { return IsCp932LeadByte(C); }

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
// Two digits at least, zero-filled ("07").
inline std::string TwoDigits(int64_t Number) { return IntToText(Number, 2, 1, false, false, false); }
// A "+" before a non-negative number ("+3", "-2").
inline std::string Signed(int64_t Number) { return IntToText(Number, 0, 0, false, false, true); }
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

// ---------------------------------------------------------------------------------------------
// Markup, character kinds, words, links and the editor's line routines.
//
// Ruby is written "base《reading》", the base optionally opened by "｜"; emphasis annotations are
// "［＃「quoted」に傍点］" (or one of the other endings of BotenEndings) after the emphasised text;
// other annotations are any text between "［＃" and "］". Ranges are (first byte, last byte).

// One ruby: the base text just before "《" and the reading between "《" and "》", without marks.
struct RRubiInfo {
  int32_t BaseStart = 0;
  int32_t BaseLength = 0;
  int32_t RubiStart = 0;
  int32_t RubiLength = 0;
  bool operator==(const RRubiInfo&) const = default;
};
using TRubiInfos = std::vector<RRubiInfo>;

// One emphasis: Kind is the index of its ending in BotenEndings; First..Last the emphasised bytes.
struct RBotenInfo {
  int32_t Kind = 0;
  int32_t First = 0;
  int32_t Last = 0;
  bool operator==(const RBotenInfo&) const = default;
};
using TBotenInfos = std::vector<RBotenInfo>;

// The endings of the emphasis annotations by kind (0 side dots ... 9 double side line).
extern const std::array<std::string, 10> BotenEndings;
// The beginnings of links: "http://", "https://", "file://".
extern const std::array<std::string, 3> UrlPrefixes;

// One flag per byte position 0..length + 1 of the line analysed last by BuildHiddenFlags: true
// for a byte of markup that takes no column.
extern TBooleans HiddenFlags;

// Character kinds and words. Kinds: 0 none, 1 half-width plain (digits), 2 half-width letter,
// 3 half-width symbol, 4 half-width katakana, 5 full-width plain, 6 full-width letter, 7 full-width
// symbol, 8 katakana, 9 hiragana, 10 kanji, 12 half-width blank, 13 full-width blank.

// One type bit per kind for every character of Text ($1000 for " " alone, $2000 for "　" alone,
// $80 for any text holding "・"); 0 when the types cannot be read.
uint16_t GetCharTypeFlags(const std::string& Text);
// Kind of the character at Pos (a trail byte means its character). Mode 1 counts digits as
// letters (1 -> 2, 5 -> 6); mode 2 gives word classes: 12 blanks, 5 alphanumerics and symbols
// (and the kanji numerals), 10 kana and kanji, 0 the rest.
int32_t GetCharKind(const std::string& Text, int32_t Pos, int32_t Mode);
// True when kind B may continue a word that began with kind A.
bool IsCompatibleCharKind(int32_t A, int32_t B);
// The word around Pos as (start, end exclusive). Mode 1 and 2: words end at half-width blanks;
// mode 3: at a kind that IsCompatibleCharKind refuses; other modes: at another kind (digits
// counting as letters). Pos <= 0 gives (0, 0), Pos beyond the text (length + 1, length + 1).
TPoint GetWordRange(const std::string& Text, int32_t Pos, int32_t Mode);
std::string GetWordText(const std::string& Text, int32_t Pos, int32_t Mode);
// True when Text holds only half-width digits, letters, symbols and blanks.
bool IsAsciiText(const std::string& Text);

// Links. Ranges come prefix by prefix in text order, not sorted.
TPoints GetUrlRanges(const std::string& Text);
bool IsMailAddress(const std::string& Text);
TPoints GetMailRanges(const std::string& Text);

// Markup ranges and records.

// Each Open with the first Close after it and before the next Open (with an empty Close, each
// Open alone); an Open without such a Close gives no range.
TPoints GetPairRanges(const std::string& Text, const std::string& Open, const std::string& Close);
TPoints GetRubiBarRanges(const std::string& Text);
TPoints GetRubiRanges(const std::string& Text);
// The annotations other than emphasis annotations.
TPoints GetAnnotationRanges(const std::string& Text);
// Grouped by kind. The emphasised text is the run of bytes just before the annotation as long as
// its quoted text; it never starts before the text's first byte.
TBotenInfos GetBotenInfos(const std::string& Text);
// One record per ruby pair in order. The base is the run of characters of one kind before "《",
// or everything after a "｜" that stands between the previous ruby and this one.
TRubiInfos GetRubiInfos(const std::string& Text);

// Markup removal and hidden bytes.

// Text without each Open through the end of the first Close after it (every Open alone with an
// empty Close); an Open with no Close after it stays. Overlapping pairs lose the bytes of both.
std::string DeletePairs(const std::string& Text, const std::string& Open, const std::string& Close);
std::string RemoveRubi(const std::string& Text);
std::string RemoveAnnotations(const std::string& Text);
// Sets the Flags entries (by byte position; grown to length + 2 when shorter) of each pair, the
// first Close at or after each Open closing it (each Open alone with an empty Close).
void MarkHiddenPairs(const std::string& Text, const std::string& Open, const std::string& Close, TBooleans& Flags);
// Fills HiddenFlags for Text: ruby marks and readings with RubyFlag, annotations with
// AnnotationFlag, a leading header mark of HeaderMarks with HeaderFlag. The same line with the
// same options keeps the flags of the last analysis.
void BuildHiddenFlags(const std::string& Text, const std::string& HeaderMarks, bool RubyFlag, bool HeaderFlag,
                      bool AnnotationFlag);
// Forgets the last analysis, so that the next BuildHiddenFlags analyses afresh.
void ClearHiddenFlags();

// Editor line routines.

// Index of the first two-byte mark of Marks that Text begins with (marks 6 to 9 give 100, 200,
// 300 and 400); -1 when none.
int32_t GetHeaderMarkIndex(const std::string& Text, const std::string& Marks);
// False without OpenMark in Text; true without CloseMark; else whether Text ends with CloseMark.
bool IsEnclosedText(const std::string& Text, const std::string& OpenMark, const std::string& CloseMark);
// The mark that closes a dialogue line.
extern const std::string DialogueCloseMark;

// How display columns are counted along a line.
struct RColumnCounting {
  int32_t Indent = 0;       // columns before the line's first character
  bool ExpandTabs = false;  // a tab reaches the next multiple of TabSize (below 1 counts as 1)
  int32_t TabSize = 4;
  bool RemoveRuby = false;         // ruby markup takes no column
  bool RemoveAnnotations = false;  // nor do annotations
  bool SkipLeadingMark = false;    // nor does a leading mark of Marks
  std::string Marks = {};
  // A dialogue (enclosed by DialogueMark and CloseMark) is shifted so that its opening mark stands
  // on column 7.
  bool DialogueIndent = false;
  std::string DialogueMark = {};
  std::string CloseMark = DialogueCloseMark;
};

// The byte position shown at display column Column of the line from StartPos, the columns counted
// by Counting. Length + 1 beyond the end; 0 for an empty text.
int32_t ColumnToCharPos(const std::string& Text, int32_t StartPos, int32_t Column, const RColumnCounting& Counting);
// Where a hidden byte's column is taken from: the visible byte before it, or (the end of a range)
// the one after it.
enum THiddenColumn : uint8_t { hcBefore, hcAfter };
// The display column of byte position Pos, counted as ColumnToCharPos does.
int32_t CharPosToColumn(const std::string& Text, int32_t StartPos, int32_t Pos, const RColumnCounting& Counting,
                        THiddenColumn Hidden);

// How a line's indent is found. Mode 1: a leading bullet of Bullets and the blanks after it.
// Mode 2 (screenplay): SceneIndent for a header line (a mark of HeaderMarks), DialogueIndent for a
// dialogue (enclosed by OpenMark and CloseMark), else the line is a stage direction with
// DirectionIndent. With ItemNumbers an unindented line is indented by its leading item number.
struct RLineIndenting {
  int32_t Mode = 0;
  bool ItemNumbers = false;
  int32_t SceneIndent = 0;
  int32_t DialogueIndent = 0;
  int32_t DirectionIndent = 0;
  std::string HeaderMarks = {};
  std::string OpenMark = {};
  std::string CloseMark = {};
  std::string Bullets = {};
};
struct RLineIndent {
  int32_t Indent = 0;  // in columns
  bool IsDirection = false;
};
RLineIndent GetLineIndent(const std::string& Line, const RLineIndenting& Indenting);
// A leading item number ("1. ", "(2) ", "３．"): Prefix, Number (the largest 32-bit integer when
// the line has none), FullWidth digits, Suffix.
void ParseItemNumber(const std::string& Line, std::string& Prefix, int32_t& Number, bool& FullWidth,
                     std::string& Suffix);
// The item number as written; empty when the line has none.
std::string GetItemNumberText(const std::string& Line);
// The item number of the next line when numbering automatically.
std::string GetNextItemNumberText(const std::string& Line);
// Reads the decimal digits of S from Pos on into Value and moves Pos past them; false, with Pos
// and Value as they were, when no digit stands at Pos or more than MaxDigits (at most 9) follow.
// Inline: every date and time of a book is read through it.
inline bool ReadDigitRun(const std::string& S, size_t& Pos, size_t MaxDigits, int32_t& Value) {
  size_t i = Pos;
  int32_t value = 0;
  while (i < S.size() && S[i] >= '0' && S[i] <= '9') {
    if (i - Pos == MaxDigits) return false;
    value = value * 10 + (S[i] - '0');
    ++i;
  }
  if (i == Pos) return false;
  Pos = i;
  Value = value;
  return true;
}
