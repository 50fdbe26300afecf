/*
 * Loads the version data of a file once, in the constructor, into a map keyed by full path, so
 * that the string getters are plain lookups. GetString builds its path from the same language and
 * character set that formed the keys, and the version parts are cut from the FileVersion text. A
 * module object makes the shared AppVerInfo during static initialisation and frees it at exit;
 * GetVersionNumber answers 0 while it is null.
 */
#include "foundation/view/VerInfos.h"

#include <cstdio>

#include "platform/system/SysUtils.h"
#include "platform/system/VersionResources.h"

TVerInfo* AppVerInfo = nullptr;

namespace {

// Pads to four digits, so 0x411 gives "0411" and the path keys have a fixed form.
std::string Hex4(uint16_t Value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(Value));
  return buf;
}

}  // namespace

TVerInfo::TVerInfo(const std::string& FileName) {
  RVersionData data;
  FHasData = GetFileVersionData(FileName, data);
  // Without data the map stays empty, so string getters answer empty texts while GetFileFlags
  // throws.
  if (!FHasData) return;
  FLangId = Hex4(data.LangId);
  FCharSetId = Hex4(data.CharSetId);
  FFileFlags = data.FileFlags;
  for (const auto& [key, value] : data.Strings)
    FValues["\\StringFileInfo\\" + FLangId + FCharSetId + "\\" + key] = value;
}

void TVerInfo::GetStringValue(const std::string& SubBlock, std::string& Value) const {
  const auto it = FValues.find(SubBlock);
  Value = it == FValues.end() ? std::string() : Trim(it->second);
}

std::string TVerInfo::GetString(const std::string& Key) const {
  std::string value;
  GetStringValue("\\StringFileInfo\\" + FLangId + FCharSetId + "\\" + Key, value);
  return value;
}

uint32_t TVerInfo::GetFileFlags() const {
  if (!FHasData) throw EVerInfo("ルートブロックが取得できません.");
  return FFileFlags;
}

bool TVerInfo::GetPreRelease() const { return (GetFileFlags() & VS_FF_PRERELEASE) != 0; }

bool TVerInfo::GetSpecialBuild() const { return (GetFileFlags() & VS_FF_SPECIALBUILD) != 0; }

void TVerInfo::GetMajorVersion(std::string& Value) const { GetVersionPart(GetFileVersion(), 0, Value); }

void TVerInfo::GetMinorVersion(std::string& Value) const { GetVersionPart(GetFileVersion(), 1, Value); }

void TVerInfo::GetReleaseVersion(std::string& Value) const { GetVersionPart(GetFileVersion(), 2, Value); }

void GetVersionPart(const std::string& Version, uint8_t Index, std::string& Value) {
  // Value is cleared before Version is read, so the two must not be the same string.
  Value.clear();
  if (Index > 3) return;
  std::string::size_type start = 0;
  for (uint8_t i = 0; i < Index; ++i) {
    start = Version.find('.', start);
    if (start == std::string::npos) return;
    ++start;
  }
  // For the last part find answers npos; the huge count that results makes substr take the rest of
  // the text.
  Value = Trim(Version.substr(start, Version.find('.', start) - start));
}

double VersionTextToNumber(const std::string& Version) {
  std::string major, minor, release;
  GetVersionPart(Version, 0, major);
  GetVersionPart(Version, 1, minor);
  GetVersionPart(Version, 2, release);
  long double v = 0;
  return TryStrToFloat(major + "." + minor + release, v) ? static_cast<double>(v) : 0;
}

double GetVersionNumber() { return AppVerInfo ? VersionTextToNumber(AppVerInfo->GetFileVersion()) : 0; }

namespace {

// Reads the running program's version information at start and frees it at the end.
struct TVerInfoModule {
  TVerInfoModule() { AppVerInfo = New<TVerInfo>(); }
  ~TVerInfoModule() { FreeAndNil(AppVerInfo); }
  TVerInfoModule(const TVerInfoModule&) = delete;
  TVerInfoModule& operator=(const TVerInfoModule&) = delete;
} VerInfoModule;

}  // namespace
