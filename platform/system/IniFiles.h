// Settings files: sections of Name=Value lines, code page 932 text with CR LF line ends. Keys and
// values pass through byte for byte; section and key names compare without regard to the case of
// ASCII letters.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/Classes.h"

// The operations every settings store offers; the typed values are stored as text.
class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) {}
  const std::string& FileName() const { return FFileName; }

  // The value of the key, or Default when the key is missing (an empty value is a value).
  virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const = 0;
  virtual void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) = 0;
  virtual bool SectionExists(const std::string& Section) const = 0;
  virtual void EraseSection(const std::string& Section) = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
  // Writes the whole store back.
  virtual void UpdateFile() = 0;

  // Decimal or "$" hexadecimal; Default when missing or not a number (an unreadable value).
  int32_t ReadInteger(const std::string& Section, const std::string& Ident, int32_t Default) const;
  void WriteInteger(const std::string& Section, const std::string& Ident, int32_t Value);
  // Written "1" and "0"; read as an integer, any value but 0 is true.
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  // Decimal point "." whatever the locale.
  double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
  void WriteFloat(const std::string& Section, const std::string& Ident, double Value);

  // Whether a value was read that could not be read as what it is (a number that is none, or one
  // a reader of its own refused through NoteUnreadValue): its default was taken in its place.
  bool HasUnreadValues() const { return FUnreadValues; }
  void NoteUnreadValue() const { FUnreadValues = true; }

protected:
  std::string FFileName;

private:
  mutable bool FUnreadValues = false;
};

// A settings file held in memory: read whole when made, written whole by UpdateFile. Sections and
// keys keep their order; new ones go to the end.
class TMemIniFile : public TCustomIniFile {
public:
  // Reads FileName when it exists; a file that exists but cannot be read raises Exception.
  explicit TMemIniFile(const std::string& FileName);

  std::string ReadString(const std::string& Section, const std::string& Ident,
                         const std::string& Default) const override;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
  bool SectionExists(const std::string& Section) const override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  // Writes a temporary file next to the file and renames it into place, so that a failed write
  // leaves the previous file as it was. Raises Exception when the file cannot be written.
  void UpdateFile() override;
  // Forgets every section (the file itself changes at the next UpdateFile).
  void Clear() { FSections.clear(); }
  // Makes FileName the file of UpdateFile; Reload replaces the sections by that file's.
  void Rename(const std::string& FileName, bool Reload);
  // The file text: each section's "[Name]" line, its "Key=Value" lines and an empty line.
  std::string GetText() const;
  // Whether the file read was damaged: cut short (its last line without a line end), holding zero
  // bytes, or holding lines that are neither a section, a key nor a comment.
  bool Damaged() const { return FDamaged; }

private:
  struct TSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Values;
  };
  void ReadLines(const TStrings& Lines);
  const TSection* FindSection(const std::string& Section) const;
  TSection* FindSection(const std::string& Section);

  std::vector<TSection> FSections;
  bool FDamaged = false;
};
