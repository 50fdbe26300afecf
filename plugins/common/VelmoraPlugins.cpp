/*
 * Finds the main program's folders and books for the plug-ins and opens their settings. The data
 * folder and the program's path come from the main program's settings file, read through
 * ReadMainSettings; an empty string stands for whatever is not set, and the functions taking such
 * a value pass the emptiness on.
 */
#include "plugins/common/VelmoraPlugins.h"

#include "platform/system/AppPaths.h"
#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/SysUtils.h"

namespace {

const char MainIniName[] = "Velmora.ini";
// The main program's file in the program folder, above the plug-ins' Plugin/.
const char MainProgramName[] = "Velmora";

std::string ReadMainSettings(TMemIniFile& Ini, std::string* ExeName) {
  std::string dataPath = Ini.ReadString(OptionSection, "DataPath", "");
  // An empty path stays empty, because callers test for that to learn that there is no data
  // folder.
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
  // The main settings must be read before this: the object now takes the plug-in's file name and
  // contents, so a later UpdateFile writes there.
  ini->Rename(folder + PluginName + ".ini", true);
  return ini;
}

bool WritePluginIni(TMemIniFile& Ini) {
  try {
    Ini.UpdateFile();
  } catch (const std::exception& e) {
    ShowFilesMessage(e.what());
    return false;
  }
  return true;
}

bool IsPlainBookFileName(const std::string& Name) {
  // The length test comes first: it refuses a bare ".vld" and keeps the start position of substr
  // from going below zero.
  return Name.size() > 4 && IsPlainFileName(Name) && Name.find('"') == std::string::npos &&
         LowerCase(Name.substr(Name.size() - 4)) == ".vld";
}

std::string MainProgramFolder(const std::string& ExeName) {
  return ExeName.empty() ? std::string() : ExtractFilePath(ExeName);
}

std::string MainProgramFileName(const std::string& ExeName) {
  if (!ExeName.empty()) return ExeName;
  // The trailing delimiter has to go first, or ExtractFilePath would return the same folder:
  // "/x/Plugin/" becomes "/x/Plugin" and then "/x/".
  const std::string programFolder = ExtractFilePath(ExcludeTrailingPathDelimiter(ProgramFolder()));
  const std::string main = programFolder + MainProgramName;
  return FileExists(main) ? main : std::string();
}

std::string BookDateText(const RDate& Date) {
  return IntToStr(Date.Year) + "/" + IntToStr(Date.Month) + "/" + IntToStr(Date.Day);
}

std::vector<std::string> BookNames(const std::string& DataPath) {
  TStringList names;
  if (!DataPath.empty()) GetFileList(DataPath, &names, "*.vld", false, false, true);
  std::vector<std::string> books = names.Strings();
  // The add templates, the exchange file and the trash are the program's own files: no item is
  // saved into them.
  std::erase_if(books, [](const std::string& Name) {
    // The first two names are matched in any case, the trash title only exactly.
    return SameText(Name, "AddPropertys") || SameText(Name, "Add") || Name == TrashTitle;
  });
  return books;
}
