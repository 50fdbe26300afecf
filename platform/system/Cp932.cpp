#include "Cp932.h"

#include <iconv.h>

#include <cerrno>
#include <QString>

namespace {

// Runs iconv over the whole input. Lenient mode replaces each unconvertible unit with "?".
bool Convert(const char* to, const char* from, const std::string& in, std::string& out, bool lenient) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.reserve(in.size() * 3 / 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[1024];
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: an invalid or incomplete sequence at src.
    ok = false;
    if (!lenient) break;
    out += '?';
    // Skip one character of the source: a code page 932 lead byte with its trail, or one UTF-8
    // sequence.
    size_t skip = 1;
    const unsigned char c = static_cast<unsigned char>(*src);
    if (std::string(from) == "UTF-8") {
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
  iconv_close(cd);
  return ok;
}

}  // namespace

bool Cp932ToUtf8(const std::string& In, std::string& Out) { return Convert("UTF-8", "CP932", In, Out, false); }

bool Utf8ToCp932(const std::string& In, std::string& Out) { return Convert("CP932", "UTF-8", In, Out, false); }

std::string Cp932ToUtf8(const std::string& In) {
  std::string out;
  Convert("UTF-8", "CP932", In, out, true);
  return out;
}

std::string Utf8ToCp932(const std::string& In) {
  std::string out;
  Convert("CP932", "UTF-8", In, out, true);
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
