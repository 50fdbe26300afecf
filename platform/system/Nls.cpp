/*
 * Compares, maps and classifies code page 932 text, and supplies the separators of the Japanese
 * locale. Comparison turns both texts into UTF-8 and hands them to an ICU collator. Mapping and
 * classification walk the bytes with CharAt, which looks up code points in one table filled
 * through iconv; mapping goes back to bytes through the same table and keeps the source bytes
 * wherever that fails. Collators, table and separators are made at first use and kept for the run.
 */
#include "platform/system/Nls.h"

#include <iconv.h>
#include <unicode/coll.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/system/Cp932.h"

namespace {

// Strength belongs to the collator object, so each setting has one of its own. Secondary strength
// drops all tertiary differences, of which letter case is one. After a failed creation the slot
// stays empty, and the next call tries again.
icu::Collator* JapaneseCollator(bool ignoreCase) {
  static std::unique_ptr<icu::Collator> tertiary, secondary;
  std::unique_ptr<icu::Collator>& slot = ignoreCase ? secondary : tertiary;
  if (!slot) {
    UErrorCode status = U_ZERO_ERROR;
    slot.reset(icu::Collator::createInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status)) {
      slot.reset();
      return nullptr;
    }
    slot->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  }
  return slot.get();
}

}  // namespace

int CompareStringLocale(const std::string& A, const std::string& B, bool IgnoreCase) {
  std::string a, b;
  if (!Cp932ToUtf8(A, a) || !Cp932ToUtf8(B, b)) return -2;
  icu::Collator* coll = JapaneseCollator(IgnoreCase);
  if (!coll) return -2;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r = coll->compareUTF8(a, b, status);
  if (U_FAILURE(status)) return -2;
  if (r == UCOL_LESS) return -1;
  if (r == UCOL_GREATER) return 1;
  return 0;
}

namespace {

// Runs one character through cd; false when it has no counterpart.
bool ConvertOne(iconv_t cd, const char* in, size_t inLen, char* out, size_t& outLen) {
  char* src = const_cast<char*>(in);
  char* dst = out;
  size_t dstLeft = outLen;
  // Puts cd back into its initial state, so that an earlier failed character leaves nothing
  // behind.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &inLen, &dst, &dstLeft) == static_cast<size_t>(-1) || inLen != 0) return false;
  outLen -= dstLeft;
  return true;
}

// Code page 932 characters and their Unicode code points, both ways. A code is one byte or
// lead * 256 + trail.
class TCp932Table {
public:
  // One slot for each 16-bit code, so no code made of two bytes falls outside. When iconv lacks a
  // converter the table stays empty, and mapping returns its text as it came.
  TCp932Table() : FToUnicode(0x10000, 0) {
    iconv_t toU = iconv_open("UTF-32LE", "CP932");
    iconv_t fromU = iconv_open("CP932", "UTF-32LE");
    if (toU != reinterpret_cast<iconv_t>(-1) && fromU != reinterpret_cast<iconv_t>(-1)) Fill(toU, fromU);
    if (toU != reinterpret_cast<iconv_t>(-1)) iconv_close(toU);
    if (fromU != reinterpret_cast<iconv_t>(-1)) iconv_close(fromU);
  }

  // 0 for a code that is no character.
  char32_t ToUnicode(unsigned code) const { return FToUnicode[code]; }

  // Appends the code page 932 form of U; false when there is none.
  bool Append(char32_t u, std::string& out) const {
    const auto it = FFromUnicode.find(u);
    if (it == FFromUnicode.end()) return false;
    if (it->second >= 0x100) out += static_cast<char>(it->second >> 8);
    out += static_cast<char>(it->second & 0xFF);
    return true;
  }

private:
  void Fill(iconv_t toU, iconv_t fromU) {
    for (unsigned code = 1; code < 0x10000; ++code) {
      const bool single = code < 0x100;
      // Skips a lead byte standing alone and a pair whose first byte cannot lead; their slots stay
      // 0, which CharAt passes on as no character.
      if (single ? IsCp932LeadByte(static_cast<unsigned char>(code)) : !IsCp932LeadByte(static_cast<unsigned char>(code >> 8)))
        continue;
      const char bytes[2] = {static_cast<char>(single ? code : code >> 8), static_cast<char>(code & 0xFF)};
      char32_t u = 0;
      size_t uLen = sizeof u;
      if (!ConvertOne(toU, single ? bytes + 1 : bytes, single ? 1 : 2, reinterpret_cast<char*>(&u), uLen) ||
          uLen != sizeof u)
        continue;
      FToUnicode[code] = u;
      // The reverse entry comes from iconv and not from this code, so of several codes for u the
      // one met first does not decide.
      if (FFromUnicode.count(u)) continue;
      // The preferred code of a code point that has several (duplicated extension characters).
      char back[2];
      size_t backLen = sizeof back;
      if (ConvertOne(fromU, reinterpret_cast<const char*>(&u), sizeof u, back, backLen))
        FFromUnicode[u] = static_cast<uint16_t>(backLen == 1 ? static_cast<unsigned char>(back[0])
                                                             : static_cast<unsigned char>(back[0]) << 8 |
                                                                   static_cast<unsigned char>(back[1]));
    }
  }

  std::vector<char32_t> FToUnicode;
  std::unordered_map<char32_t, uint16_t> FFromUnicode;
};

const TCp932Table& Cp932Table() {
  static const TCp932Table table;
  return table;
}

// Full-width forms of the half-width katakana and marks U+FF61..U+FF9F.
constexpr char16_t HalfKanaToFull[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
// The first code is the origin of the table: U+FF76 less U+FF61 is 21, and entry 21 is U+30AB.
constexpr char32_t HalfKanaFirst = 0xFF61, HalfVoiced = 0xFF9E, HalfSemiVoiced = 0xFF9F;
// The table ends in the spacing marks U+309B and U+309C, but composition knows only the combining
// ones.
constexpr char32_t CombiningVoiced = 0x3099, CombiningSemiVoiced = 0x309A;

char32_t HalfKanaOf(char32_t full) {
  for (char32_t i = 0; i < std::size(HalfKanaToFull); ++i)
    if (HalfKanaToFull[i] == full) return HalfKanaFirst + i;
  return 0;
}

const icu::Normalizer2* Nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? n : nullptr;
}

// Full width of c; Next is the character after it, consumed (Used = 2) when it is the voiced or
// semi-voiced mark that joins a half-width katakana.
std::u32string ToFullWidth(char32_t c, char32_t next, int& used) {
  // The blank is a case of its own: the fixed distance would give U+FF00 instead of U+3000. The
  // other ASCII characters keep the distance, as U+0041 to U+FF21.
  if (c == 0x20) return {0x3000};
  if (c >= 0x21 && c <= 0x7E) return {c + 0xFEE0};
  if (c < HalfKanaFirst || c > HalfSemiVoiced) return {c};
  const char32_t full = HalfKanaToFull[c - HalfKanaFirst];
  if ((next == HalfVoiced || next == HalfSemiVoiced) && Nfc()) {
    // U+FF76 with U+FF9E composes to U+30AC and takes both characters. A pair without a composed
    // form gives a negative value; the kana is then widened alone, and the mark gets its own turn
    // in the caller's loop.
    const UChar32 joined = Nfc()->composePair(full, next == HalfVoiced ? CombiningVoiced : CombiningSemiVoiced);
    if (joined >= 0) {
      used = 2;
      return {static_cast<char32_t>(joined)};
    }
  }
  return {full};
}

std::u32string ToHalfWidth(char32_t c) {
  if (c == 0x3000) return {0x20};
  if (c >= 0xFF01 && c <= 0xFF5E) return {c - 0xFEE0};
  if (const char32_t half = HalfKanaOf(c)) return {half};
  // A voiced or semi-voiced katakana: its base and the half-width mark.
  icu::UnicodeString parts;
  // U+30AC splits into U+30AB and U+3099, which gives U+FF76 and U+FF9E. A base without a
  // half-width form leaves c whole.
  if (c >= 0x30A0 && c <= 0x30FF && Nfc() && Nfc()->getRawDecomposition(c, parts) && parts.length() == 2) {
    const char32_t base = HalfKanaOf(parts.char32At(0));
    const char32_t mark = parts.char32At(1);
    if (base && (mark == CombiningVoiced || mark == CombiningSemiVoiced))
      return {base, mark == CombiningVoiced ? HalfVoiced : HalfSemiVoiced};
  }
  return {c};
}

// The mapped form of c; used tells how many characters it took (1, or 2 for a joined mark).
std::u32string MapCodePoint(char32_t c, char32_t next, TLocaleMap map, int& used) {
  used = 1;
  switch (map) {
    case TLocaleMap::lmUpperCase: return {static_cast<char32_t>(u_toupper(c))};
    case TLocaleMap::lmLowerCase: return {static_cast<char32_t>(u_tolower(c))};
    case TLocaleMap::lmHiragana:
      // The two kana blocks lie 0x60 apart: U+30A2 becomes U+3042. The long vowel mark U+30FC is
      // in neither range and stays.
      if ((c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE) return {c - 0x60};
      return {c};
    case TLocaleMap::lmKatakana:
      if ((c >= 0x3041 && c <= 0x3096) || c == 0x309D || c == 0x309E) return {c + 0x60};
      return {c};
    case TLocaleMap::lmFullWidth: return ToFullWidth(c, next, used);
    case TLocaleMap::lmHalfWidth: return ToHalfWidth(c);
  }
  return {c};
}

// Byte length of the character at i and its code point (0 when it is no code page 932 character).
size_t CharAt(const std::string& text, size_t i, char32_t& u) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  // A lead byte at the end of the text has no trail and counts as one byte; its slot is 0, so u
  // says that it is no character.
  const bool pair = IsCp932LeadByte(c) && i + 1 < text.size();
  const unsigned code = pair ? c << 8 | static_cast<unsigned char>(text[i + 1]) : c;
  u = code == 0 ? 0 : Cp932Table().ToUnicode(code);
  return pair ? 2 : 1;
}

}  // namespace

std::string MapStringLocale(const std::string& Text, TLocaleMap Map) {
  const TCp932Table& table = Cp932Table();
  std::string out;
  out.reserve(Text.size() + Text.size() / 2);
  size_t i = 0;
  while (i < Text.size()) {
    char32_t c = 0, next = 0;
    const size_t len = CharAt(Text, i, c);
    const size_t nextLen = i + len < Text.size() ? CharAt(Text, i + len, next) : 0;
    int used = 1;
    const std::u32string mapped = c ? MapCodePoint(c, next, Map, used) : std::u32string{0};
    const size_t srcLen = used == 2 ? len + nextLen : len;
    const size_t mark = out.size();
    // An unchanged character does not go through Append: its code may be one of several for the
    // same code point, and Append would write the preferred one. Copying keeps the bytes.
    bool ok = c != 0 && !(mapped.size() == 1 && mapped[0] == c);
    for (size_t k = 0; ok && k < mapped.size(); ++k) ok = table.Append(mapped[k], out);
    if (!ok) {
      // A result of two characters may fail at its second, so what the first appended is cut off
      // again. For a joined mark srcLen spans both source characters, and both come back.
      out.resize(mark);
      out.append(Text, i, srcLen);
    }
    i += srcLen;
  }
  return out;
}

namespace {

uint16_t HalfWidthType(char32_t u) {
  if (u >= 0xFF61 && u <= 0xFF65) return C3_HALFWIDTH | C3_KATAKANA | C3_SYMBOL;  // ｡｢｣､･
  if (u >= 0xFF66 && u <= 0xFF9F) return C3_HALFWIDTH | C3_KATAKANA | C3_ALPHA;
  if (u >= '0' && u <= '9') return C3_HALFWIDTH;
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return C3_HALFWIDTH | C3_ALPHA;
  return C3_HALFWIDTH | C3_SYMBOL;
}

uint16_t FullWidthType(char32_t u) {
  // Unicode gives this mark the common script, so the script tests below would set neither kana
  // bit.
  if (u == 0x30FC) return C3_FULLWIDTH | C3_KATAKANA | C3_HIRAGANA | C3_ALPHA;  // long vowel mark
  uint16_t w = C3_FULLWIDTH;
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(u), &status);
  if (U_SUCCESS(status) && script == USCRIPT_KATAKANA) w |= C3_KATAKANA;
  if (U_SUCCESS(status) && script == USCRIPT_HIRAGANA) w |= C3_HIRAGANA;
  const bool ideograph = u_hasBinaryProperty(static_cast<UChar32>(u), UCHAR_IDEOGRAPHIC);
  if (ideograph) w |= C3_IDEOGRAPH;
  // u_isalpha takes kana and kanji as letters, so U+4E00 gets 0x8180. U+3007 is ideographic but no
  // letter; the ideograph test keeps C3_SYMBOL off it.
  if (u_isalpha(static_cast<UChar32>(u))) w |= C3_ALPHA;
  else if (!ideograph && u_charType(static_cast<UChar32>(u)) != U_DECIMAL_DIGIT_NUMBER) w |= C3_SYMBOL;
  return w;
}

}  // namespace

bool GetStringTypeLocale(const std::string& Text, std::vector<uint16_t>& Types) {
  Types.clear();
  if (Text.empty()) return false;
  for (size_t i = 0; i < Text.size();) {
    char32_t u = 0;
    const size_t len = CharAt(Text, i, u);
    // u is 0 both for a bad code and for a real zero byte, so the byte itself decides. A bad pair
    // gets one word for its two bytes.
    if (u == 0 && Text[i] != '\0') Types.push_back(0);
    else Types.push_back(len == 1 ? HalfWidthType(u) : FullWidthType(u));
    i += len;
  }
  return true;
}

namespace {

char JapaneseSymbol(icu::DecimalFormatSymbols::ENumberFormatSymbol symbol, char fallback) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::DecimalFormatSymbols symbols(icu::Locale::getJapan(), status);
  if (U_FAILURE(status)) return fallback;
  const icu::UnicodeString s = symbols.getSymbol(symbol);
  // The separator has to fit in one char: a symbol that is longer or beyond ASCII gives way to the
  // fallback.
  return s.length() == 1 && s[0] < 0x80 ? static_cast<char>(s[0]) : fallback;
}

}  // namespace

char LocaleDecimalSeparator() {
  static const char separator = JapaneseSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, '.');
  return separator;
}

char LocaleThousandSeparator() {
  static const char separator = JapaneseSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, ',');
  return separator;
}
