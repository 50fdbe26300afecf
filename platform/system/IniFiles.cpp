/*
 * Settings are held in memory as sections of key and value texts, and the typed reads and writes
 * all pass through ReadString and WriteString. ReadLines fills the sections from the file's lines
 * and GetText turns them back into text; changes stay in memory until UpdateFile is called.
 * Reading is forgiving: a number that cannot be parsed gives the default, and lines out of shape
 * set FDamaged while the rest is still taken in.
 */
#include "platform/system/IniFiles.h"

#include <QString>
#include <algorithm>

#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"

namespace {

using TValues = std::vector<std::pair<std::string, std::string>>;

// A value of blanks only stands for no value; control bytes are something written there.
bool Blank(const std::string& Value) { return Value.find_first_not_of(" \t") == std::string::npos; }

TValues::const_iterator FindKey(const TValues& Values, const std::string& Ident) {
  return std::find_if(Values.begin(), Values.end(), [&](const auto& v) { return SameText(v.first, Ident); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomIniFile

int32_t TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const {
  // The empty default makes a missing key look like a blank value, and both give Default silently.
  // Text that is there but is no integer, such as "abc", is also reported through NoteUnreadValue.
  const std::string raw = ReadString(Section, Ident, std::string());
  int32_t value = 0;
  if (TryStrToInt(Trim(raw), value)) return value;
  if (!Blank(raw)) NoteUnreadValue();
  return Default;
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  // The default travels as 1 or 0, and any integer other than 0 counts as true, so a stored "2"
  // reads as true.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const {
  const std::string text = ReadString(Section, Ident, std::string());
  long double v = 0;
  if (TryStrToFloat(text, v)) return static_cast<double>(v);
  if (!Blank(text)) NoteUnreadValue();
  return Default;
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value) {
  WriteString(Section, Ident, FloatToStr(Value));
}

// ---------------------------------------------------------------------------------------------
// TMemIniFile

TMemIniFile::TMemIniFile(const std::string& FileName) : TCustomIniFile(FileName) { Rename(FileName, true); }

// Without Reload the sections stay as they are under the new name. With it the old content goes
// first, so an empty name or a missing file leaves no sections and FDamaged off.
void TMemIniFile::Rename(const std::string& FileName, bool Reload) {
  FFileName = FileName;
  if (!Reload) return;
  Clear();
  FDamaged = false;
  if (FileName.empty() || !FileExists(FileName)) return;
  const std::string text = LoadFileText(FileName);
  TStringList lines;
  lines.SetText(text);
  ReadLines(lines);
  // GetText ends each line with CR LF, so a text that stops without a line break, like "[A]" CR LF
  // "X=1", counts as damaged, though X is still read as "1".
  if (!text.empty() && ((text.back() != '\n' && text.back() != '\r') || text.find('\0') != std::string::npos))
    FDamaged = true;
}

void TMemIniFile::ReadLines(const TStrings& Lines) {
  TSection* current = nullptr;
  for (int32_t i = 0; i < Lines.GetCount(); ++i) {
    const std::string line = TrimLeft(Lines[i]);
    if (line.empty() || line[0] == ';') continue;
    // The right-trimmed copy serves only to recognise a header; a value is cut from line, so its
    // trailing blanks survive.
    const std::string head = TrimRight(line);
    if (head.size() >= 2 && head.front() == '[' && head.back() == ']') {
      const std::string name = head.substr(1, head.size() - 2);
      current = FindSection(name);
      if (!current) current = &FSections.emplace_back(TSection{name, {}});
      continue;
    }
    // A key's name ends at the first "="; the value is the rest of the line, as it is.
    const std::string::size_type eq = line.find('=');
    // Inside a section a line without "=" becomes a key with an empty value, so "Foo" is written
    // back as "Foo=". A line ahead of the first header is dropped. Both mark damage.
    if (!current || eq == std::string::npos) FDamaged = true;
    if (!current) continue;
    const std::string key = TrimRight(line.substr(0, eq));
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    // The first of two equal keys wins, also when the second stands under a repeated header, which
    // continues the section already there.
    if (FindKey(current->Values, key) == current->Values.end()) current->Values.emplace_back(key, value);
  }
}

std::string TMemIniFile::GetText() const {
  std::string text;
  for (const TSection& s : FSections) {
    text += "[" + s.Name + "]\r\n";
    for (const auto& [key, value] : s.Values) text += key + "=" + value + "\r\n";
    text += "\r\n";
  }
  return text;
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& Section) const {
  const auto it = std::find_if(FSections.begin(), FSections.end(),
                               [&](const TSection& s) { return SameText(s.Name, Section); });
  return it == FSections.end() ? nullptr : &*it;
}

TMemIniFile::TSection* TMemIniFile::FindSection(const std::string& Section) {
  return const_cast<TSection*>(std::as_const(*this).FindSection(Section));
}

std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  const TSection* s = FindSection(Section);
  if (!s) return Default;
  const auto it = FindKey(s->Values, Ident);
  return it == s->Values.end() ? Default : it->second;
}

void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  TSection* s = FindSection(Section);
  if (!s) s = &FSections.emplace_back(TSection{Section, {}});
  const auto it = FindKey(s->Values, Ident);
  if (it == s->Values.end())
    s->Values.emplace_back(Ident, Value);
  else
    s->Values[it - s->Values.begin()].second = Value;
}

bool TMemIniFile::SectionExists(const std::string& Section) const { return FindSection(Section) != nullptr; }

void TMemIniFile::EraseSection(const std::string& Section) {
  std::erase_if(FSections, [&](const TSection& s) { return SameText(s.Name, Section); });
}

// The section stays even when its last key goes, so SectionExists remains true and GetText still
// writes its header.
void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  if (TSection* s = FindSection(Section))
    std::erase_if(s->Values, [&](const auto& v) { return SameText(v.first, Ident); });
}

void TMemIniFile::UpdateFile() {
  // The file is replaced whole: a save stopped at any moment leaves the old file or the new one.
  SaveFileSafely(FileName(), GetText(), std::string(), false);
}
