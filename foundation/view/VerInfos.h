// Version information of a program file: its string values, its flags and the parts of its file
// version. AppVerInfo describes the running program.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/system/Classes.h"

// Raised when the fixed version information of a file cannot be read.
class EVerInfo : public Exception {
public:
  using Exception::Exception;
};

class TVerInfo : public TObject {
public:
  // Reads the version data of FileName, or of the running program when FileName is empty.
  explicit TVerInfo(const std::string& FileName = std::string());

  // The string value at a path of the version data ("\StringFileInfo\041103A4\ProductName");
  // trimmed, empty when the file has no version data or no such value.
  void GetStringValue(const std::string& SubBlock, std::string& Value) const;
  // A string value of the first translation by its key ("CompanyName").
  std::string GetString(const std::string& Key) const;
  std::string GetFileVersion() const { return GetString("FileVersion"); }
  std::string GetInternalName() const { return GetString("InternalName"); }
  std::string GetProductName() const { return GetString("ProductName"); }
  std::string GetComments() const { return GetString("Comments"); }

  // Raises EVerInfo when the file has no version data.
  uint32_t GetFileFlags() const;
  bool GetPreRelease() const;
  bool GetSpecialBuild() const;

  // Parts 0, 1 and 2 of the file version.
  void GetMajorVersion(std::string& Value) const;
  void GetMinorVersion(std::string& Value) const;
  void GetReleaseVersion(std::string& Value) const;

  // Language and code page of the first translation, four upper-case hexadecimal digits each.
  const std::string& LangId() const { return FLangId; }
  const std::string& CharSetId() const { return FCharSetId; }

private:
  bool FHasData = false;
  std::string FLangId;
  std::string FCharSetId;
  uint32_t FFileFlags = 0;
  std::map<std::string, std::string> FValues;  // by path
};

// The running program's version information, made at start and freed at the end.
extern TVerInfo* AppVerInfo;

// Part Index (from 0) of a version text split at ".", trimmed; empty beyond the fourth part.
void GetVersionPart(const std::string& Version, uint8_t Index, std::string& Value);
// A version text as a number: major "." minor and release run together (1.4.7.90 gives 1.47); 0
// when that is no number.
double VersionTextToNumber(const std::string& Version);
// The running program's version as a number.
double GetVersionNumber();
