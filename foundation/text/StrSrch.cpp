/*
 * Finds a byte pattern in a text, optionally ignoring case and optionally respecting double-byte
 * characters. The constructor picks the search routine once from the pattern's length and the
 * options and builds the shift tables it needs; searching afterwards only reads them. With ssAnsi
 * a wrapper runs the picked routine and drops hits inside a character. StringSearchFirst and
 * StringSearchNext walk through the matches of a text, keeping the 1-based position in the record,
 * and the searcher is released when no match is left.
 */
#include "foundation/text/StrSrch.h"

#include <algorithm>
#include <cstring>

#include "platform/system/Nls.h"
#include "foundation/text/Strs.h"

namespace {

// Only the ASCII letters fold; each other byte maps to itself.
constexpr std::array<unsigned char, 256> BuildUpperTable() {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (int b = 'a'; b <= 'z'; ++b) table[b] = static_cast<unsigned char>(b - 'a' + 'A');
  return table;
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The pattern in the locale's lower-case (Upper false) or upper-case form, character by
// character, so that both forms keep the pattern's byte layout. File names fold the same way.
std::string CaseForm(const std::string& pattern, bool upper) {
  std::string form;
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t len =
        IsLeadByteValue(static_cast<unsigned char>(pattern[i])) && i + 1 < pattern.size() ? 2 : 1;
    const std::string ch = pattern.substr(i, len);
    const std::string mapped = MapStringLocale(ch, upper ? TLocaleMap::lmUpperCase : TLocaleMap::lmLowerCase);
    // A mapping of another length is refused and the character kept, since BuildAnsiTables reads
    // both forms at the same byte index.
    form += mapped.size() == len ? mapped : ch;
    i += len;
  }
  return form;
}

const unsigned char* Bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

}  // namespace

const std::array<unsigned char, 256> UpperTable = BuildUpperTable();

TStringSearch::TStringSearch(const std::string& Pattern, TStringSearchOptions Options)
    : FPattern(Pattern), FOptions(Options) {
  const bool ignoreCase = FOptions & ssIgnoreCase;
  if (FPattern.empty()) {
    // An empty pattern matches nowhere, and returning here keeps the code below from reading its
    // first byte.
    FSearch = &TStringSearch::SearchNone;
    return;
  }
  if (FPattern.size() == 1) {
    // A single byte that is no letter has no case to ignore and can take the plain memchr route.
    if (ignoreCase && IsAsciiLetter(static_cast<unsigned char>(FPattern[0]))) {
      FPattern[0] = static_cast<char>(UpperTable[static_cast<unsigned char>(FPattern[0])]);
      FInnerSearch = &TStringSearch::SearchCharIgnoreCase;
    } else {
      FInnerSearch = &TStringSearch::SearchChar;
    }
  } else if (!ignoreCase) {
    FInnerSearch = &TStringSearch::SearchBM;
    BuildTables();
  } else if (FOptions & ssAnsi) {
    FInnerSearch = &TStringSearch::SearchAnsiIgnoreCase;
    BuildAnsiTables();
  } else {
    FInnerSearch = &TStringSearch::SearchBMIgnoreCase;
    BuildTables();
  }
  // This comes last because SearchAnsi calls through FInnerSearch, which must be set by then.
  FSearch = (FOptions & ssAnsi) ? &TStringSearch::SearchAnsi : FInnerSearch;
}

// Bad-character and good-suffix shifts of Boyer-Moore.
void TStringSearch::BuildTables() {
  const int32_t m = static_cast<int32_t>(FPattern.size());
  if (FOptions & ssIgnoreCase)
    for (char& c : FPattern) c = static_cast<char>(UpperTable[static_cast<unsigned char>(c)]);
  const unsigned char* p = Bytes(FPattern.data());
  FSkipTable.fill(m);
  // The last byte is left out, as its shift would be 0 and the search would stand still. Later
  // places overwrite earlier ones, so the rightmost counts: abcab gives a 1, c 2, b 3 and other
  // bytes 5.
  for (int32_t j = 0; j < m - 1; ++j) FSkipTable[p[j]] = m - 1 - j;
  if (FOptions & ssIgnoreCase)
    for (int c = 'a'; c <= 'z'; ++c) FSkipTable[c] = FSkipTable[c - 'a' + 'A'];

  FNextTable.resize(m);
  // An entry is the advance from the mismatched byte to the next place of the pattern's last byte,
  // so it includes the way back over the matched tail. The start value stands for a shift by the
  // whole pattern.
  for (int32_t j = 0; j < m; ++j) FNextTable[j] = 2 * m - j - 1;
  std::vector<int32_t> f(m);
  int32_t t = m;
  // f[j] + 1 is where the longest proper tail begins that also starts the text from j + 1. When
  // the bytes before the two differ, the tail recurs usefully at j, and a mismatch at t may shift
  // by t - j.
  for (int32_t j = m - 1; j >= 0; --j) {
    f[j] = t;
    while (t != m && p[t] != p[j]) {
      FNextTable[t] = std::min(FNextTable[t], m - j - 1);
      t = f[t];
    }
    --t;
  }
  // Covers tails that reach the pattern's start: p[t+1..] is the longest one that is also a
  // prefix. For abab, t starts at 1 and the table ends as 5, 4, 5, 1.
  for (int32_t j = 0; j < m; ++j) {
    FNextTable[j] = std::min(FNextTable[j], m + t - j);
    if (j >= t) t = f[t];
  }
}

// The automaton reads the text backwards from the byte under the pattern's last byte. The pair
// of states of depth d (lower-case form, upper-case form) stands for the pattern byte d places
// before the last one. A double-byte character is matched wholly in one form: its trail byte
// chooses the form whose lead byte may follow.
void TStringSearch::BuildAnsiTables() {
  const int32_t m = static_cast<int32_t>(FPattern.size());
  const std::string forms[2] = {CaseForm(FPattern, false), CaseForm(FPattern, true)};
  const unsigned char* form[2] = {Bytes(forms[0].data()), Bytes(forms[1].data())};

  FSkipTable.fill(m);
  // The smaller distance of the two forms wins, so a skip cannot jump over a match in either case.
  for (const unsigned char* f : form)
    for (int32_t j = 0; j < m - 1; ++j) FSkipTable[f[j]] = std::min(FSkipTable[f[j]], m - 1 - j);

  FAnsiNextTable.assign(2 * (m + 1), TAnsiStringSearchState{});
  for (int32_t j = 0; j < m; ++j) {  // j: 0-based pattern index
    const int32_t d = m - 1 - j;
    const bool lead = IsLeadByte(FPattern, j + 1);
    for (int k = 0; k < 2; ++k) {
      TAnsiStringSearchState& s = FAnsiNextTable[2 * d + k];
      s.Depth = d;
      if (lead) {
        // Both slots hold the lead byte of form k alone, so a trail byte read in one form cannot
        // be joined to the lead byte of the other.
        s.ch = {form[k][j], form[k][j]};
        s.Trans = {2 * (d + 1) + k, 2 * (d + 1) + k};
      } else {
        s.ch = {form[0][j], form[1][j]};
        s.Trans = {2 * (d + 1), 2 * (d + 1) + 1};
      }
      // The first pattern byte has no successor; -1 tells SearchAnsiIgnoreCase that the match is
      // complete.
      if (j == 0) s.Trans = {-1, -1};
    }
  }
  FAnsiNextTable[2 * m].Depth = FAnsiNextTable[2 * m + 1].Depth = m;

  // After d bytes matched and a mismatch, the alignment moves by the smallest shift under which
  // every matched byte can still meet a pattern byte of either form. A shift s stays possible up
  // to the depth where it first meets an impossible byte.
  auto meets = [&](int32_t a, int32_t b) {
    return form[0][a] == form[0][b] || form[0][a] == form[1][b] || form[1][a] == form[0][b] ||
           form[1][a] == form[1][b];
  };
  // s runs downwards, so smaller shifts overwrite larger ones. For abab, shift 2 fits at each
  // depth and shift 1 fails at the first matched byte, which leaves 1, 2, 2, 2, 2.
  std::vector<int32_t> shift(m + 1, m);  // smallest shift by matched depth
  for (int32_t s = m - 1; s >= 1; --s) {
    int32_t reach = 0;
    while (reach < m && (m - 1 - reach - s < 0 || meets(m - 1 - reach, m - 1 - reach - s))) ++reach;
    for (int32_t d = 0; d <= reach; ++d) shift[d] = s;
  }
  // The mismatch lies Depth bytes before the alignment's end, so adding Depth makes Next count
  // from the mismatched byte.
  for (TAnsiStringSearchState& s : FAnsiNextTable) s.Next = s.Depth + shift[s.Depth];
}

const char* TStringSearch::SearchNone(const char*, const char*) const { return nullptr; }

const char* TStringSearch::SearchChar(const char* StrStart, const char* StrEnd) const {
  // A negative length would turn into a huge unsigned count for memchr.
  if (StrStart >= StrEnd) return nullptr;
  return static_cast<const char*>(std::memchr(StrStart, FPattern[0], StrEnd - StrStart));
}

const char* TStringSearch::SearchCharIgnoreCase(const char* StrStart, const char* StrEnd) const {
  // The constructor has already put this byte in upper case, so only the text side is folded.
  const unsigned char c = static_cast<unsigned char>(FPattern[0]);
  for (const char* p = StrStart; p < StrEnd; ++p)
    if (UpperTable[static_cast<unsigned char>(*p)] == c) return p;
  return nullptr;
}

template <bool Fold>
const char* TStringSearch::BoyerMoore(const char* StrStart, const char* StrEnd) const {
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(FPattern.size());
  const std::ptrdiff_t n = StrEnd - StrStart;
  const unsigned char* text = Bytes(StrStart);
  const unsigned char* p = Bytes(FPattern.data());
  auto at = [&](std::ptrdiff_t i) { return Fold ? UpperTable[text[i]] : text[i]; };
  // i is the text position under the pattern's last byte; a text shorter than the pattern never
  // enters the loop.
  std::ptrdiff_t i = m - 1;
  while (i < n) {
    const unsigned char c = at(i);
    if (c != p[m - 1]) {
      i += FSkipTable[c];
      continue;
    }
    std::ptrdiff_t j = m - 2;
    while (j >= 0 && at(i - (m - 1 - j)) == p[j]) --j;
    if (j < 0) return StrStart + i - (m - 1);
    // i - (m - 1 - j) is the mismatched byte. With abab and a mismatch at j = 1, i moves by -2 + 4
    // = 2.
    i = i - (m - 1 - j) + FNextTable[j];
  }
  return nullptr;
}

const char* TStringSearch::SearchBM(const char* StrStart, const char* StrEnd) const {
  return BoyerMoore<false>(StrStart, StrEnd);
}

const char* TStringSearch::SearchBMIgnoreCase(const char* StrStart, const char* StrEnd) const {
  return BoyerMoore<true>(StrStart, StrEnd);
}

const char* TStringSearch::SearchAnsiIgnoreCase(const char* StrStart, const char* StrEnd) const {
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(FPattern.size());
  const std::ptrdiff_t n = StrEnd - StrStart;
  const unsigned char* text = Bytes(StrStart);
  const TAnsiStringSearchState& last = FAnsiNextTable[0];
  std::ptrdiff_t i = m - 1;
  while (i < n) {
    if (text[i] != last.ch[0] && text[i] != last.ch[1]) {
      i += FSkipTable[text[i]];
      continue;
    }
    const TAnsiStringSearchState* s = &last;
    std::ptrdiff_t p = i;
    for (;;) {
      const int k = text[p] == s->ch[0] ? 0 : (text[p] == s->ch[1] ? 1 : -1);
      if (k < 0) {
        i = p + s->Next;
        break;
      }
      // The text is read backwards, so p now stands on the first byte of the match.
      if (s->Trans[k] < 0) return StrStart + p;
      s = &FAnsiNextTable[s->Trans[k]];
      --p;
    }
  }
  return nullptr;
}

// Skips matches that start on the trail byte of a double-byte character, judged from StrStart.
const char* TStringSearch::SearchAnsi(const char* StrStart, const char* StrEnd) const {
  // walk is kept between hits, so the text is stepped through once. StrStart must begin a
  // character, as each boundary is counted from it.
  const char* walk = StrStart;
  const char* from = StrStart;
  for (;;) {
    const char* hit = (this->*FInnerSearch)(from, StrEnd);
    if (!hit) return nullptr;
    while (walk < hit) walk += IsLeadByteValue(static_cast<unsigned char>(*walk)) ? 2 : 1;
    if (walk == hit) return hit;
    from = hit + 1;
  }
}

bool StringSearchFirst(const std::string& Text, const std::string& Pattern, TStringSearchOptions Options,
                       TStringSearchRec& Rec) {
  Rec.Text = Text;
  Rec.Pattern = Pattern;
  Rec.StringSearch.reset(New<TStringSearch>(Pattern, Options));
  // This start value makes the offset computed in StringSearchNext come out as 0.
  Rec.Index = 1 - static_cast<int32_t>(Pattern.size());
  return StringSearchNext(Rec);
}

bool StringSearchNext(TStringSearchRec& Rec) {
  if (!Rec.StringSearch) return false;
  // The offset just past the last match, so matches do not overlap: aa in aaaa is found at 1 and
  // 3.
  const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(Rec.Index) + static_cast<std::ptrdiff_t>(Rec.Pattern.size()) - 1;
  const char* begin = Rec.Text.data();
  const char* end = begin + Rec.Text.size();
  // An Index that leads outside the text counts as no match instead of forming a pointer beyond
  // it.
  const char* hit = from >= 0 && from <= static_cast<std::ptrdiff_t>(Rec.Text.size())
                        ? Rec.StringSearch->Search(begin + from, end)
                        : nullptr;
  if (hit) {
    Rec.Index = static_cast<int32_t>(hit - begin) + 1;
    return true;
  }
  // After the last match Index is 0 and the searcher gone, so a further call returns false at
  // once.
  Rec.Index = 0;
  StringSearchClose(Rec);
  return false;
}

void StringSearchClose(TStringSearchRec& Rec) { Rec.StringSearch.reset(); }
