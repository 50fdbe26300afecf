// Conversion between the system's code page 932 text and the Unicode forms of the outside world
// (UTF-8 file names and console, UTF-16 for Qt).
#pragma once

#include <cstddef>
#include <string>

class QString;

// Converts code page 932 bytes to UTF-8. Returns false when the text holds a byte sequence that is
// not code page 932; Out then holds the text converted up to that point.
bool Cp932ToUtf8(const std::string& In, std::string& Out);
// Converts UTF-8 to code page 932. Returns false when a character has no code page 932 form or
// the input is not UTF-8; Out then holds the text converted up to that point.
bool Utf8ToCp932(const std::string& In, std::string& Out);

// Lenient forms for display and file names: an unconvertible byte or character becomes "?".
std::string Cp932ToUtf8(const std::string& In);
std::string Utf8ToCp932(const std::string& In);

// The first byte of a double-byte character.
inline bool IsCp932LeadByte(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }
// A byte that can be the second byte of a double-byte character.
inline bool IsCp932TrailByte(unsigned char C) { return (C >= 0x40 && C <= 0x7E) || (C >= 0x80 && C <= 0xFC); }
// The length in bytes of the character at I of S: 2 for a lead byte followed by a trail byte,
// otherwise 1. A lead byte without its trail byte (at the end of a text, or before a quote, a
// bracket or a comma, as damaged files hold them) is one byte of its own.
inline std::size_t Cp932CharSize(const std::string& S, std::size_t I) {
  return I + 1 < S.size() && IsCp932LeadByte(static_cast<unsigned char>(S[I])) &&
                 IsCp932TrailByte(static_cast<unsigned char>(S[I + 1]))
             ? 2
             : 1;
}

// UTF-16 for Qt, through UTF-8.
QString Cp932ToQString(const std::string& In);
std::string QStringToCp932(const QString& In);

// The characters of In that code page 932 cannot hold (which the conversions above turn into
// "?"), each once, in the order they first come; empty when it holds them all. A look-alike that
// it holds in a form of its own ("〜" U+301C as "～", "−" U+2212 as "－") counts as held.
QString UnholdableCharacters(const QString& In);

// A path of the system (code page 932, "\" or "/" delimiters) as a native UTF-8 path.
std::string NativeFileName(const std::string& FileName);
// A native UTF-8 path as a path of the system.
std::string SystemFileName(const std::string& NativeName);

// Line ends of the system (CR LF) and of the outside world (LF): LF alone becomes CR LF and CR LF
// stays; and back, CR LF becomes LF.
std::string LfToCrLf(const std::string& S);
std::string CrLfToLf(const std::string& S);
