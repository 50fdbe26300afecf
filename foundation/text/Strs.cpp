/*
 * Works on byte strings holding code page 932 text, where a trail byte can have the same value as
 * an ASCII character, so searches step character by character from the start of the text. PosText
 * finds a single occurrence; PosAll collects all of them through the search walk of StrSrch.h, and
 * splitting, range finding, replacing and escaping are built on its result. Callers see 1-based
 * positions, which the code turns into 0-based offsets by subtracting 1, with 0 meaning not found.
 * The text functions keep no state between calls. Number formatting, locale mapping and input
 * method switching stand beside them.
 */
#include "foundation/text/Strs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/system/Classes.h"
#include "platform/controls/Ime.h"
#include "platform/system/Nls.h"
#include "foundation/text/StrSrch.h"

namespace {

// Kind of the byte at the 0-based index i: 0 single, 1 lead, 2 trail, -1 outside.
int ByteKind(const std::string& text, int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(text.size())) return -1;
  // The kind of a byte can't be told from its value: in the bytes 83 41 the 41 is a trail byte,
  // not "A". For i = 1 the walk steps from 0 to 2, past i, which gives 2. The cost grows with i,
  // so asking for every position of a long text takes quadratic time.
  int32_t p = 0;
  while (p < i) p += static_cast<int32_t>(Cp932CharSize(text, static_cast<std::size_t>(p)));
  if (p > i) return 2;
  return Cp932CharSize(text, static_cast<std::size_t>(i)) == 2 ? 1 : 0;
}

}  // namespace

bool IsLeadByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 1; }

bool IsTrailByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 2; }

bool IsSingleByte(const std::string& Text, int32_t Pos) { return ByteKind(Text, Pos - 1) == 0; }

int32_t CharCount(const std::string& Text, int32_t N) {
  const int32_t len = static_cast<int32_t>(Text.size());
  const int32_t limit = (N <= 0 || N > len) ? len : N;
  int32_t count = 0;
  // The step may pass the limit: with N = 1 on a double-byte character p goes from 0 to 2 and the
  // count is 1.
  for (int32_t p = 0; p < limit; ++count) p += static_cast<int32_t>(Cp932CharSize(Text, static_cast<std::size_t>(p)));
  return count;
}

int32_t PosText(const std::string& SubText, const std::string& Text) {
  const std::size_t m = SubText.size(), n = Text.size();
  // Also keeps n - m from wrapping below zero in the unsigned arithmetic that follows.
  if (m == 0 || m > n) return 0;
  const char first = SubText[0];
  std::size_t p = 0;
  // While this holds, the memchr length n - m + 1 - p is at least 1, and SubText fits at each hit,
  // so memcmp stays inside Text.
  while (p + m <= n) {
    // Jump to the next byte equal to the first byte of SubText, then walk the characters up to
    // it so that a trail byte is never taken as a start.
    const void* hit = std::memchr(Text.data() + p, first, n - m + 1 - p);
    if (!hit) return 0;
    const std::size_t h = static_cast<const char*>(hit) - Text.data();
    while (p < h) p += Cp932CharSize(Text, p);
    if (p == h && std::memcmp(Text.data() + p, SubText.data(), m) == 0) return static_cast<int32_t>(p + 1);
    // After a mismatch at a real character start, go on by the whole character. When p has already
    // passed h, the hit was a trail byte and the search resumes at p.
    if (p == h) p += Cp932CharSize(Text, p);
  }
  return 0;
}

int CompareTextLocale(const std::string& A, const std::string& B) { return CompareStringLocale(A, B, false); }

// Length and cutting.

std::string CutText(const std::string& Text, int32_t N, bool Ellipsis) {
  if (N < 1) return {};
  int32_t n = std::min<int64_t>(N, static_cast<int64_t>(Text.size()));
  // n is also the 1-based position of the last byte kept. If that is a lead byte, its trail byte
  // would be cut off, so the lead byte goes too: a one-byte character followed by a double-byte
  // one, cut at N = 2, keeps one byte.
  if (IsLeadByte(Text, n)) --n;
  std::string result = Text.substr(0, n);
  // The dots come on top of the N bytes, so the result can be up to N + 3 bytes long.
  if (Ellipsis && result.size() < Text.size()) result += "...";
  return result;
}

std::string DupeText(const std::string& Text, int32_t N) {
  std::string result;
  // Must come before the reserve, where a negative N would become a huge unsigned size.
  if (N <= 0) return result;
  result.reserve(Text.size() * N);
  for (int32_t i = 0; i < N; ++i) result += Text;
  return result;
}

std::string SpaceText(int32_t N, bool FullWidth) { return DupeText(FullWidth ? "　" : " ", N); }

int32_t MaxLineLength(const std::string& Text) {
  std::size_t longest = 0, start = 0;
  // Runs one step past the last byte so that a final line without a break is measured too. CR and
  // LF are never trail bytes, so a plain byte scan is enough.
  for (std::size_t i = 0; i <= Text.size(); ++i) {
    if (i < Text.size() && Text[i] != '\r' && Text[i] != '\n') continue;
    longest = std::max(longest, i - start);
    if (i + 1 < Text.size() && Text[i] == '\r' && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return static_cast<int32_t>(longest);
}

// Positions and repeated search.

TIntegers PosAll(const std::string& SubText, const std::string& Text, int32_t Options) {
  TIntegers result;
  const bool ignoreCase = Options & 1, wholeWord = Options & 2;
  if (SubText.empty() || Text.empty()) return result;
  // A cheap test that spares setting up the search when there is nothing to find.
  if (!ignoreCase && PosText(SubText, Text) == 0) return result;
  TStringSearchRec rec;
  const TStringSearchOptions options = ignoreCase ? (ssIgnoreCase | ssAnsi) : ssAnsi;
  // A match refused by the whole word test still uses up its bytes, as the walk goes on behind it.
  for (bool found = StringSearchFirst(Text, SubText, options, rec); found; found = StringSearchNext(rec))
    if (!wholeWord || IsWholeWord(Text, SubText, rec.Index)) result.push_back(rec.Index);
  return result;
}

TPoints FindAllRanges(const std::string& SubText, const std::string& Text, int32_t Options) {
  TPoints ranges;
  const int32_t len = static_cast<int32_t>(SubText.size());
  for (int32_t pos : PosAll(SubText, Text, Options)) ranges.push_back(MakePoint(pos, pos + len - 1));
  return ranges;
}

namespace {

bool IsWordDelimiter(char c) {
  static constexpr char delimiters[] = " ',.!?:;[](){}<>&%$#\"-=/^\\|@*+";
  return std::memchr(delimiters, c, sizeof delimiters - 1) != nullptr;
}

// A byte that may stand next to a whole word.
bool IsWordBoundary(const std::string& text, int32_t pos) {
  return IsWordDelimiter(text[pos - 1]) || !IsPrintableAscii(text, pos);
}

}  // namespace

// The start and the end of the text count as boundaries. For "cat" at 3 in "a cat." the neighbours
// are position 2, a blank, and position 3 + 3 = 6, a period, so the match is a whole word.
bool IsWholeWord(const std::string& Text, const std::string& SubText, int32_t Pos) {
  const int32_t len = static_cast<int32_t>(Text.size());
  if (Pos < 1 || Pos > len) return false;
  if (Pos > 1 && !IsWordBoundary(Text, Pos - 1)) return false;
  const int64_t after = static_cast<int64_t>(Pos) + static_cast<int64_t>(SubText.size());
  return after > len || IsWordBoundary(Text, static_cast<int32_t>(after));
}

bool IsPrintableAscii(const std::string& Text, int32_t Pos) {
  if (Pos < 1 || Pos > static_cast<int32_t>(Text.size())) return false;
  const unsigned char c = static_cast<unsigned char>(Text[Pos - 1]);
  return c == '\t' || (c >= 32 && c <= 127);
}

int32_t IndexOfPrefix(const std::string& Text, const TStrings* Lines) {
  if (!Lines || Text.empty()) return -1;
  for (int32_t i = 0; i < Lines->GetCount(); ++i) {
    const std::string& line = Lines->Get(i);
    // List order decides, not length: with "a" listed before "ab", the text "abc" gives the index
    // of "a".
    if (!line.empty() && line[0] == Text[0] && Text.starts_with(line)) return i;
  }
  return -1;
}

// Splitting, joining and pieces.

void SplitText(const std::string& Text, TStrings* Lines, const std::string& Separator) {
  if (!Lines) return;
  Lines->Clear();
  if (!Text.empty()) {
    std::size_t start = 0;
    // For "a,b" and "," the position is 2: the piece is the 1 byte from offset 0, and the next
    // piece starts at offset 2. An empty Separator has no occurrences, so Text becomes a single
    // piece.
    for (int32_t pos : PosAll(Separator, Text, 0)) {
      Lines->Add(Text.substr(start, pos - 1 - start));
      start = pos - 1 + Separator.size();
    }
    Lines->Add(Text.substr(start));
  }
}

std::string JoinText(const TStrings* Lines, const std::string& Separator) {
  std::string result;
  if (!Lines) return result;
  for (int32_t i = 0; i < Lines->GetCount(); ++i) {
    // Separators stand only between lines, so an empty list and a list of one empty line both give
    // an empty text.
    if (i > 0) result += Separator;
    result += Lines->Get(i);
  }
  return result;
}

TArrayString SplitTextByChar(const std::string& Text, char Ch) {
  TArrayString pieces;
  const std::string separator(1, Ch);
  std::string rest = Text;
  for (int32_t pos = PosText(separator, rest); pos > 0; pos = PosText(separator, rest)) {
    pieces.push_back(rest.substr(0, pos - 1));
    // Removes the piece together with the separator byte: "a,b" with position 2 leaves "b".
    // PosText then walks from the start of what is left.
    rest.erase(0, pos);
  }
  pieces.push_back(rest);
  return pieces;
}

std::string TextBefore(const std::string& Text, const std::string& Separator) {
  const int32_t pos = PosText(Separator, Text);
  return pos > 0 ? Text.substr(0, pos - 1) : Text;
}

std::string TextAfter(const std::string& Text, const std::string& Separator) {
  const int32_t pos = PosText(Separator, Text);
  // For "key=value" and "=" the position is 4, so the part starts at offset 3 + 1.
  return pos > 0 ? Text.substr(pos - 1 + Separator.size()) : std::string();
}

// Replacing and escaping.

std::string ReplaceAll(const std::string& Text, const std::string& Old, const std::string& New) {
  std::string result;
  std::size_t start = 0;
  // The positions come from the unchanged Text, so inserted text is never searched again: "a" to
  // "aa" turns "aba" into "aabaa". With an empty Old there are no positions and Text comes back as
  // it was.
  for (int32_t pos : PosAll(Old, Text, 0)) {
    result.append(Text, start, pos - 1 - start);
    result += New;
    start = pos - 1 + Old.size();
  }
  result.append(Text, start, std::string::npos);
  return result;
}

std::string ExpandTabs(const std::string& Text, int32_t TabWidth, char FillChar) {
  const std::size_t width = TabWidth < 1 ? 1 : static_cast<std::size_t>(TabWidth);
  std::string result;
  result.reserve(Text.size());
  for (char c : Text) {
    // The length of the result so far serves as the column, so a double-byte character takes two
    // and Text is treated as one line. At width 4 a tab after "ab" adds 2 fill characters, and
    // after "abcd" a full 4.
    if (c == '\t')
      result.append(width - result.size() % width, FillChar);
    else
      result += c;
  }
  return result;
}

std::string ReplaceLineBreaks(const std::string& Text, const std::string& S) { return ReplaceAll(Text, "\r\n", S); }

std::string EscapeLineBreaks(const std::string& Text) { return ReplaceAll(Text, "\r\n", "\\n"); }

// PosAll matches only at character starts, so a trail byte 5C followed by "n" is not taken for an
// escape.
std::string UnescapeLineBreaks(const std::string& Text) { return ReplaceAll(Text, "\\n", "\r\n"); }

std::string UrlEncode(const std::string& Text) {
  static constexpr char kept[] = "!$'()*-.@_";
  static constexpr char hex[] = "0123456789abcdef";
  std::string result;
  for (char ch : Text) {
    // Unsigned, so that c >> 4 stays within 0..15 as an index into hex. Encoding goes byte by
    // byte: the double-byte character 83 41 becomes "%83A", its trail byte being a kept letter.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::memchr(kept, c, sizeof kept - 1)) {
      result += ch;
    } else if (c == ' ') {
      result += '+';
    } else {
      result += '%';
      result += hex[c >> 4];
      result += hex[c & 0x0F];
    }
  }
  return result;
}

namespace {

// The substitution alphabet of protected book lines.
constexpr char ScrambleAlphabet[] = "1SK7HIXTBLDE4:MJ.CRGY9/ZNQUO2F3- A068P,V5W";
constexpr std::size_t ScrambleLength = sizeof ScrambleAlphabet - 1;
static_assert(ScrambleLength == 42);

}  // namespace

// Each byte is upper-cased and replaced by the one before it in ScrambleAlphabet, so the order of
// that string is the mapping itself. "S" at index 1 gives "1"; index 0 wraps round to the last
// character, as does a byte not in the alphabet.
std::string UnscrambleText(const std::string& Text) {
  std::string result;
  result.reserve(Text.size());
  for (char c : Text) {
    const char upper = static_cast<char>(UpperTable[static_cast<unsigned char>(c)]);
    const void* hit = upper == 0 ? nullptr : std::memchr(ScrambleAlphabet, upper, ScrambleLength);
    const std::size_t p = hit ? static_cast<const char*>(hit) - ScrambleAlphabet : 0;  // 0-based
    result += p == 0 ? ScrambleAlphabet[ScrambleLength - 1] : ScrambleAlphabet[p - 1];
  }
  // Moves the last four characters to the front: "ABCDEF" would become "CDEFAB". The length test
  // keeps the unsigned subtraction from wrapping on shorter texts.
  if (result.size() > 4) result = result.substr(result.size() - 4) + result.substr(0, result.size() - 4);
  return result;
}

// Numbers.

std::string IntToText(int64_t Number, int32_t Width, int32_t FillKind, bool PadRight, bool Thousands, bool Plus) {
  const bool negative = Number < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(Number) : static_cast<uint64_t>(Number);
  std::string digits = std::to_string(magnitude);
  // Inserting from the right keeps the remaining indexes valid: 1234567 gets commas at 4 and then
  // 1, giving "1,234,567". The index is signed so that it can fall to zero or below and end the
  // loop.
  if (Thousands)
    for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  const std::string sign = negative ? "-" : "";
  const char fill = FillKind == 1 ? '0' : ' ';
  const std::size_t used = sign.size() + digits.size();
  // The sign of a negative number and the commas count towards Width, which is a minimum: longer
  // numbers are never cut.
  const std::size_t padding = Width > 0 && static_cast<std::size_t>(Width) > used ? Width - used : 0;
  std::string result;
  if (PadRight)
    result = sign + digits + std::string(padding, fill);
  else if (fill == '0')
    result = sign + std::string(padding, fill) + digits;  // zeros go behind the minus sign
  else
    result = std::string(padding, fill) + sign + digits;
  // Added after the padding and not counted in Width: 7 zero-filled to 2 becomes "+07".
  if (Plus && !negative) result.insert(0, "+");
  return result;
}

std::string IntToZenkaku(int64_t Number) { return MapText(std::to_string(Number), 4); }

std::string IntToKanji(int64_t Number) {
  static constexpr const char* kanjiDigits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  static constexpr const char* positionUnits[] = {"", "十", "百", "千"};
  static constexpr const char* groupUnits[] = {"",   "万",   "億",     "兆",     "京",     "垓",
                                               "杼", "穣",   "溝",     "澗",     "正",     "載",
                                               "極", "恒河沙", "阿僧祇", "那由他", "不可思議", "無量大数"};
  std::string result;
  if (Number <= 0) return result;
  const std::string digits = std::to_string(Number);
  const int32_t n = static_cast<int32_t>(digits.size());
  // Builds from the ones digit upwards, putting each piece in front. p is the place within a group
  // of four digits and g the group. A positive 64-bit number has at most 19 digits, so g never
  // exceeds 4.
  for (int32_t k = 0; k < n; ++k) {  // k: distance from the ones digit
    const int32_t index = n - 1 - k;
    const int digit = digits[index] - '0';
    const int32_t p = k % 4, g = k / 4;
    std::string piece;
    if (p > 0) {
      // A one is left out before ten, hundred and thousand but written in the ones place of a
      // group: 10 gives "十", 10000 gives "一万".
      if (digit >= 1) piece = std::string(digit == 1 ? "" : kanjiDigits[digit]) + positionUnits[p];
    } else if (digit >= 1) {
      piece = std::string(kanjiDigits[digit]) + groupUnits[g];
    } else {
      // The unit of a group whose ones digit is zero, unless the whole group is zero.
      const int32_t first = std::max(0, index - 3);
      // The search may run on into lower groups, hence the bound. 1000000 has a 1 in this group
      // and gives "百万"; in 100000001 the first nonzero digit from offset 1 is at 8, not below 5,
      // so no "万" appears.
      if (digits.find_first_not_of('0', first) < static_cast<std::size_t>(index + 1)) piece = groupUnits[g];
    }
    result.insert(0, piece);
  }
  return result;
}

std::string IntToRoman(int32_t N) {
  static constexpr const char* numerals[] = {"ⅩⅡ", "Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ", "Ⅴ", "Ⅵ", "Ⅶ", "Ⅷ", "Ⅸ", "Ⅹ", "ⅩⅠ", "ⅩⅡ"};
  return N >= 0 && N < static_cast<int32_t>(std::size(numerals)) ? numerals[N] : "";
}

char IndexToAccelChar(int32_t N) {
  if (N >= 0 && N <= 8) return static_cast<char>('1' + N);
  if (N == 9) return '0';
  // 10 + 55 is 65, "A", and 35 gives "Z". The bound keeps the sum within one byte.
  if (N >= 10 && N + 55 <= 255) return static_cast<char>(N + 55);
  return '\0';
}

char GetDecimalSeparator() { return LocaleDecimalSeparator(); }

char GetThousandSeparator() { return LocaleThousandSeparator(); }

// Locale conversion and input method.

std::string MapText(const std::string& Text, int32_t Kind) {
  // The order is the numbering of Kind. IntToZenkaku passes 4, so entries must not be moved.
  static constexpr TLocaleMap maps[] = {TLocaleMap::lmUpperCase, TLocaleMap::lmLowerCase, TLocaleMap::lmHiragana,
                                        TLocaleMap::lmKatakana,  TLocaleMap::lmFullWidth, TLocaleMap::lmHalfWidth};
  if (Kind < 0 || Kind >= static_cast<int32_t>(std::size(maps))) return Text;
  return MapStringLocale(Text, maps[Kind]);
}

void OpenIme(QWidget* Control) { SetImeOpenStatus(Control, true); }

void CloseIme(QWidget* Control) { SetImeOpenStatus(Control, false); }
