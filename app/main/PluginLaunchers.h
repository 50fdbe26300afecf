// The plug-ins of the main window: the programs in the "Plugin/" folder beside the program, their
// menu, their starts with a switch and their automatic runs at set times, at start and at exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/Classes.h"
#include "foundation/calendar/Dates.h"
#include "app/options/VelmoraOptions.h"

class TImageList;
class TMenuItem;
class TPluginExecDialog;

// The switches a plug-in is started with, by index: none, "/a" (automatic run), "/s", "/c"
// (its settings).
enum TPluginSwitch : int32_t { psNone, psAuto, psSilent, psSettings };
extern const char* const PluginSwitches[4];

// The programs whose name starts with this run through the schedule's add exchange.
inline constexpr char AddPluginPrefix[] = "VelmoraAdd";

class TPluginLauncher {
public:
  // Folder: the plug-in folder, ending with a delimiter.
  explicit TPluginLauncher(const std::string& Folder);
  ~TPluginLauncher();

  const std::string& GetFolder() const { return FFolder; }
  TStringList* GetNames() const { return FNames.get(); }
  TStringList* GetCaptions() const { return FCaptions.get(); }
  int32_t GetFirstIcon() const { return FFirstIcon; }
  bool GetMenuBuilt() const { return FMenuBuilt; }

  // Finds the plug-ins (the program files of the folder, in the order of the listing), their
  // captions and one image each, appended to Images.
  void LoadPluginList(TImageList* Images);
  // Once per run: the plug-ins' entries, each with its own submenu, at the top of Menu (before
  // its line and the manager's entry).
  void BuildPluginMenu(TMenuItem* Menu, TImageList* Images);

  // Starts the plug-in Name (a stored name may end in ".exe") in the plug-in folder with the
  // switch, without waiting. A start that fails is reported with a box when Report is set.
  bool RunPlugin(const std::string& Name, int32_t Switch, bool Report);
  // Runs the automatic-run entries of Kind (start or exit), in list order.
  void RunKind(TPluginExecList* Execs, TPluginExecKind Kind);
  // Once per new minute: runs every entry due at Hour:Min of today, in list order.
  void PluginTimerTick(TPluginExecList* Execs, int32_t Hour, int32_t Min);
  // Whether Exec is due at Hour:Min on the day Today (a weekday 0 Sunday .. 6 Saturday).
  static bool IsDue(const TPluginExecs& Exec, int32_t Hour, int32_t Min, const RDate& Today, int32_t Weekday);

  // The menu's clicks, by the plug-in's position.
  void PluginRunClick(int32_t Index);
  void PluginSettingsClick(int32_t Index);
  void PluginHelpClick(int32_t Index);
  // Edits the automatic run of the plug-in at Index in Execs with the automatic-run dialog.
  void PluginAutoRunClick(int32_t Index, TPluginExecList* Execs);

  // The add exchange of the schedule part, given the plug-in's program name; unset, "実行" of an
  // add plug-in does nothing.
  std::function<void(const std::string& ProgramName)> OnAddPlugin;
  // The automatic-run entries the menu edits.
  std::function<TPluginExecList*()> OnGetExecs;

private:
  std::string PluginName(int32_t Index) const;

  std::string FFolder;
  TOwned<TStringList> FNames;
  TOwned<TStringList> FCaptions;
  int32_t FFirstIcon = 0;
  bool FMenuBuilt = false;
};

// The message of a plug-in that could not be started.
std::string PluginStartErrorText(const std::string& Name);
