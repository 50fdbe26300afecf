#include "platform/system/Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <optional>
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

std::string NativeFileName(const std::string& FileName) {
  std::string s = FileName;
  // "\" is the system's delimiter; a 0x5C trail byte of a double-byte character is not.
  for (std::string::size_type i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;
    } else if (c == '\\') {
      s[i] = '/';
    }
  }
  return Cp932ToUtf8(s);
}

std::string SystemFileName(const std::string& NativeName) { return Utf8ToCp932(NativeName); }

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
