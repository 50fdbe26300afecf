// What every plug-in program needs of the main program: its settings folder, the data folder it
// keeps there, and a settings file of the plug-in's own beside the main program's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/calendar/Dates.h"
#include "platform/system/IniFiles.h"

// The section of the settings in the main program's settings file and in a plug-in's own.
inline constexpr char OptionSection[] = "Option";

// The main program's settings folder ("Tarnwick/Velmora/" in the user's configuration folder),
// ending with a delimiter.
std::string PluginSettingsFolder();

// The data folder the main program keeps (section "Option", key "DataPath" of Velmora.ini),
// ending with a delimiter; empty when none is set. ExeName (when given) receives the main
// program's path (key "ExeName").
std::string MainDataPath(std::string* ExeName = nullptr);

// Reads DataPath (and ExeName) as MainDataPath does and returns the settings of the plug-in
// PluginName (PluginName + ".ini" in the same folder, empty when it does not exist yet); writing
// to it never touches Velmora.ini.
std::unique_ptr<TMemIniFile> OpenPluginIni(const std::string& PluginName, std::string& DataPath,
                                           std::string* ExeName = nullptr);

// Writes the plug-in's settings Ini; a file that cannot be written is said (the file messages go
// to the error box in a plug-in) and the plug-in goes on with the settings it holds. False then.
bool WritePluginIni(TMemIniFile& Ini);

// The names (without extension) of the books in DataPath that take items: not the add templates,
// the exchange file or the trash.
std::vector<std::string> BookNames(const std::string& DataPath);

// A plain file name (IsPlainFileName) without a double quote that ends with ".vld" and has a title
// before it.
bool IsPlainBookFileName(const std::string& Name);

// The folder of the main program ExeName, ending with a delimiter; empty without one.
std::string MainProgramFolder(const std::string& ExeName);

// The main program's path: ExeName as the main program writes it into its settings, or, where they
// name none (settings written by hand or by an older version), the main program of the folder the
// plug-ins live in (Plugin/ of the program folder); empty when neither is there.
std::string MainProgramFileName(const std::string& ExeName);

// A plain date as a book line writes it ("2026/5/3").
std::string BookDateText(const RDate& Date);
