#include "VelmoraPlugins.h"

#include "Cp932.h"
#include "Files.h"
#include "SysUtils.h"

namespace {

const char MainIniName[] = "Velmora.ini";
const char OptionSection[] = "Option";

std::string ReadMainSettings(TMemIniFile& Ini, std::string* ExeName) {
  std::string dataPath = Ini.ReadString(OptionSection, "DataPath", "");
  if (!dataPath.empty()) dataPath = IncludeTrailingPathDelimiter(dataPath);
  if (ExeName) *ExeName = Ini.ReadString(OptionSection, "ExeName", "");
  return dataPath;
}

}  // namespace

std::string PluginSettingsFolder() {
  std::string folder;
  GetAppDataFolder(folder);
  return folder + "Tarnwick/Velmora/";
}

std::string MainDataPath(std::string* ExeName) {
  TMemIniFile ini(PluginSettingsFolder() + MainIniName);
  return ReadMainSettings(ini, ExeName);
}

std::unique_ptr<TMemIniFile> OpenPluginIni(const std::string& PluginName, std::string& DataPath,
                                           std::string* ExeName) {
  const std::string folder = PluginSettingsFolder();
  auto ini = std::make_unique<TMemIniFile>(folder + MainIniName);
  DataPath = ReadMainSettings(*ini, ExeName);
  ini->Rename(folder + PluginName + ".ini", true);
  return ini;
}

namespace {

// Stricter than the program's own check: a double quote is refused too, and "\\" is a delimiter.
bool IsPlainPluginFileName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  for (size_t i = 0; i < Name.size(); ++i) {
    // The trail byte of a double-byte character may look like "\" (表, ソ).
    if (Cp932CharSize(Name, i) == 2) {
      ++i;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '"') return false;
  }
  return true;
}

}  // namespace

bool IsPlainBookFileName(const std::string& Name) {
  return Name.size() > 4 && IsPlainPluginFileName(Name) && LowerCase(Name.substr(Name.size() - 4)) == ".vld";
}

std::string MainProgramFolder(const std::string& ExeName) {
  return ExeName.empty() ? std::string() : ExtractFilePath(ExeName);
}

std::string BookDateText(const RDate& Date) {
  return IntToStr(Date.Year) + "/" + IntToStr(Date.Month) + "/" + IntToStr(Date.Day);
}
