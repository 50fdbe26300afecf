#include "platform/system/Cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <unordered_set>
#include <QString>

namespace {

enum TDirection { dToUtf8, dToCp932 };

// A conversion handle of glibc iconv.
class TConverter {
public:
  explicit TConverter(TDirection Direction)
      : FHandle(Direction == dToUtf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8")) {}
  ~TConverter() {
    if (FHandle != reinterpret_cast<iconv_t>(-1)) iconv_close(FHandle);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  iconv_t Handle() const { return FHandle; }

private:
  iconv_t FHandle;
};

// Set once the thread's own handles are closed, at its end; a plain flag stays readable until the
// thread is gone.
thread_local bool ThreadConvertersGone = false;

// Opening a handle costs far more than converting a line, so each thread keeps one per direction
// for its life; a handle holds conversion state and is never shared between threads.
struct TThreadConverters {
  TConverter ToUtf8{dToUtf8};
  TConverter ToCp932{dToCp932};
  ~TThreadConverters() { ThreadConvertersGone = true; }
};

// The thread's handle for Direction; conversions still asked for after the thread's handles are
// closed (by destructors run at the thread's or the program's end) get one of their own in Own.
iconv_t HandleFor(TDirection Direction, std::optional<TConverter>& Own) {
  if (ThreadConvertersGone) return Own.emplace(Direction).Handle();
  thread_local TThreadConverters converters;
  return (Direction == dToUtf8 ? converters.ToUtf8 : converters.ToCp932).Handle();
}

// Runs iconv over the whole input. Lenient mode replaces each unconvertible unit with "?".
bool Convert(TDirection Direction, const std::string& in, std::string& out, bool lenient) {
  out.clear();
  std::optional<TConverter> own;
  iconv_t cd = HandleFor(Direction, own);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // A handle left in the middle of a sequence by an earlier failure starts afresh.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Code page 932 never takes more bytes than UTF-8 for the same text; UTF-8 mostly takes one
  // and a half times the bytes (three for a double-byte character), and the room doubles when it
  // runs short.
  out.resize(Direction == dToCp932 ? in.size() + 4 : in.size() * 3 / 2 + 4);
  size_t used = 0;
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = out.data() + used;
    size_t dstLeft = out.size() - used;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    used = static_cast<size_t>(dst - out.data());
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: an invalid or incomplete sequence at src.
    ok = false;
    if (!lenient) break;
    if (used == out.size()) out.resize(out.size() * 2);
    out[used++] = '?';
    // Skip one character of the source: a code page 932 lead byte with its trail, or one UTF-8
    // sequence.
    size_t skip = 1;
    const unsigned char c = static_cast<unsigned char>(*src);
    if (Direction == dToCp932) {
      if (c >= 0xC0) {
        while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
    } else if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && srcLeft >= 2) {
      skip = 2;
    }
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return ok;
}

}  // namespace

bool Cp932ToUtf8(const std::string& In, std::string& Out) { return Convert(dToUtf8, In, Out, false); }

bool Utf8ToCp932(const std::string& In, std::string& Out) { return Convert(dToCp932, In, Out, false); }

std::string Cp932ToUtf8(const std::string& In) {
  std::string out;
  Convert(dToUtf8, In, out, true);
  return out;
}

std::string Utf8ToCp932(const std::string& In) {
  std::string out;
  Convert(dToCp932, In, out, true);
  return out;
}

QString Cp932ToQString(const std::string& In) { return QString::fromStdString(Cp932ToUtf8(In)); }

std::string QStringToCp932(const QString& In) { return Utf8ToCp932(In.toStdString()); }

QString UnholdableCharacters(const QString& In) {
  QString found;
  std::string converted;
  // Nearly every text is held whole: one conversion tells.
  if (Utf8ToCp932(In.toStdString(), converted)) return found;
  std::unordered_set<char32_t> seen;
  for (const uint code : In.toUcs4()) {
    const char32_t c = code;
    if (c < 0x80 || !seen.insert(c).second) continue;
    const QString one = QString::fromUcs4(&c, 1);
    if (!Utf8ToCp932(one.toStdString(), converted)) found += one;
  }
  return found;
}

// A native name can hold what code page 932 cannot: a character outside it (an accented letter of
// a user's name in the home folder) or bytes that are not UTF-8. Each byte of such a character
// stands in the system's name as a user-defined character of lead byte 0xF0, one for each byte
// value 0x80..0xFF, and turns back into that byte on the way out, so that every native name comes
// back as it was. A character that would read as one of these (U+E000..U+E07F) is kept the same
// way.
namespace {

constexpr unsigned char EscapeLead = 0xF0;

// The trail byte standing for native byte B (0x80..0xFF).
unsigned char EscapeTrail(unsigned char B) {
  const int n = B - 0x80;
  return static_cast<unsigned char>(n < 63 ? 0x40 + n : 0x41 + n);
}

// The native byte that trail byte T stands for after the lead byte, or -1 when T is none of them.
int EscapedByte(unsigned char T) {
  if (T >= 0x40 && T <= 0x7E) return 0x80 + (T - 0x40);
  if (T >= 0x80 && T <= 0xC0) return 0x80 + (T - 0x41);
  return -1;
}

// The length of the UTF-8 sequence at I of S, or 0 when the bytes there are not one.
size_t Utf8SequenceSize(const std::string& S, size_t I) {
  const unsigned char c = static_cast<unsigned char>(S[I]);
  const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || I + n > S.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(S[I + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Whether the UTF-8 sequence at I of S, Size bytes long, is a character an escape would read as:
// U+E000..U+E07F, EE 80 80 to EE 81 BF.
bool ReadsAsEscape(const std::string& S, size_t I, size_t Size) {
  const auto at = [&](size_t K) { return static_cast<unsigned char>(S[I + K]); };
  return Size == 3 && at(0) == 0xEE && (at(1) == 0x80 || at(1) == 0x81);
}

}  // namespace

std::string NativeFileName(const std::string& FileName) {
  std::string s = FileName;
  bool escaped = false;
  // "\" is the system's delimiter; a 0x5C trail byte of a double-byte character is not.
  for (std::string::size_type i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      if (c == EscapeLead && i + 1 < s.size() && EscapedByte(static_cast<unsigned char>(s[i + 1])) >= 0) escaped = true;
      ++i;
    } else if (c == '\\') {
      s[i] = '/';
    }
  }
  if (!escaped) return Cp932ToUtf8(s);
  std::string out;
  std::string run;
  for (size_t i = 0; i < s.size();) {
    const size_t size = Cp932CharSize(s, i);
    const int byte =
        size == 2 && static_cast<unsigned char>(s[i]) == EscapeLead ? EscapedByte(static_cast<unsigned char>(s[i + 1])) : -1;
    if (byte >= 0) {
      out += Cp932ToUtf8(run);
      run.clear();
      out += static_cast<char>(byte);
    } else {
      run.append(s, i, size);
    }
    i += size;
  }
  return out + Cp932ToUtf8(run);
}

std::string SystemFileName(const std::string& NativeName) {
  std::string out;
  if (Utf8ToCp932(NativeName, out) && out.find(static_cast<char>(EscapeLead)) == std::string::npos) return out;
  out.clear();
  std::string converted;
  for (size_t i = 0; i < NativeName.size();) {
    const size_t size = Utf8SequenceSize(NativeName, i);
    if (size > 0 && !ReadsAsEscape(NativeName, i, size) && Utf8ToCp932(NativeName.substr(i, size), converted)) {
      out += converted;
      i += size;
      continue;
    }
    // Not a character of code page 932: its bytes, or the one byte that is not UTF-8, go escaped.
    const size_t n = std::max<size_t>(size, 1);
    for (size_t k = 0; k < n; ++k) {
      out += static_cast<char>(EscapeLead);
      out += static_cast<char>(EscapeTrail(static_cast<unsigned char>(NativeName[i + k])));
    }
    i += n;
  }
  return out;
}

std::string LfToCrLf(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\n' && (i == 0 || S[i - 1] != '\r')) out += '\r';
    out += S[i];
  }
  return out;
}

// A 0x0D byte is never the second byte of a code page 932 character.
std::string CrLfToLf(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i)
    if (!(S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n')) out += S[i];
  return out;
}
