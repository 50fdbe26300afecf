// The program's main window: the style page control over the client area, a tab strip of styles
// on top, a bottom bar with the date navigation and a status bar. It applies the program's
// settings at creation and writes them back when it goes, asks for the data folder at the first
// start, answers the command lines of later starts and hides instead of closing in resident mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Forms.h"

class TCoolTabSet;
class TCopyDataReceiver;
class TEditDate;
class TGradBox;
class TMainActions;
class TSchedule;
class TMessageStatusBar;
class TPluginLauncher;
class TSpeedButton;
class TStrings;
class TSystemNotices;
class TTriangleButton;
class TCustomControl;
class TScheduleItem;

// The address of the program's web site; empty while there is none (its command is then off).
inline constexpr char OfficialSiteUrl[] = "";

// The window class a later start looks for.
inline constexpr char MainWindowClassName[] = "TVelmoraMain";

class TVelmoraMain : public TForm {
public:
  TVelmoraMain();
  ~TVelmoraMain() override;

  TSchedule* GetSchedule() const { return FSchedule; }
  TCoolTabSet* GetCoolTabSet() const { return FCoolTabSet; }
  TMessageStatusBar* GetMessageStatusBar() const { return FMessageStatusBar; }
  TCustomControl* GetPanelTop() const { return FPanelTop; }
  TCustomControl* GetPanelBottom() const { return FPanelBottom; }
  TSpeedButton* GetSpeedButtonMenu() const { return FSpeedButtonMenu; }
  TTriangleButton* GetTriangleButton(int32_t Index) const { return FTriangleButtons[Index]; }
  TEditDate* GetEditDate() const { return FEditDate; }
  const std::string& GetSettingsFolder() const { return FSettingsFolder; }
  const std::string& GetPluginFolder() const { return FPluginFolder; }
  TPluginLauncher* GetPlugins() const { return FPlugins.get(); }
  // The window's actions and menus.
  TMainActions* GetActions() const { return FActions.get(); }
  bool GetFirstShowDone() const { return FFirstShowDone; }
  bool GetShuttingDown() const { return FShuttingDown; }

  // Applies the program's settings to the window.
  void ApplyOptions();
  // Writes the settings file.
  void SaveSettings();
  // The option dialog; after OK the settings are stored, written and applied.
  void OptionClick();
  // "終了": the at-exit plug-ins run, then the window closes (in resident mode it only hides).
  void ExitClick();
  // The plug-in manager for the plug-in folder.
  void PluginCustClick();
  // No update check exists: a box says so and nothing starts.
  void UpdateClick();
  // Opens the web site in the browser; nothing while there is no address.
  void OpenSiteClick();
  static bool SiteAvailable() { return OfficialSiteUrl[0] != 0; }
  // The data folder dialog; the first run ticks every kind of default data and shows no summary.
  // After OK the control takes the folder and the settings are written.
  bool ShowDataFolderDialog(bool FirstRun);
  // The command line of this start or of a later one: "R" reloads books, else "P" asks for the
  // data folder.
  void CommandReceived(const std::string& Switches, TStrings* Files, bool FromOther);
  // Reloads the named books (all configured books when Files is null) with today's date renewed.
  void ReloadBooks(TStrings* Files);
  // The session is ending: the window closes even in resident mode.
  void QueryEndSession();
  // The machine woke up from standby.
  void PowerResume();
  // Listens to the machine's standby notices (the system bus); false where there are none.
  bool WatchSystemSleep();
  // The text of the warning about book lines that could not be read.
  static std::string ErrorWarningText(int32_t Count);
  // The status bar's temporary message after a rebuild of BookIndex's pieces (old item unused).
  void ShowReanalysisMessage(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  // The view's date moved: the date edit follows (without moving the view back) and, for a
  // notice with a sender, the status bar's default message shows the date.
  void DateChanged(TObject* Sender);
  // The status bar's default message shows the selected item's book line and book, else the date.
  void CurrentItemChanged(TScheduleItem* Item);
  // The date edit changed: the view shows its date unless the window itself set it.
  void EditDateChange();
  // Places the bars' controls for the window's width.
  void LayoutBars();

  // The six sidebars: each is made on first use and at most one shows at a time.
  enum class TSidebarKind { Book, Add, Edit, Find, StyleList, StyleCust };
  // Shows the sidebar when hidden, else hides it.
  void ToggleSidebar(TSidebarKind Kind);
  bool SidebarShowing(TSidebarKind Kind) const;
  // The style tabs: remove the current tab, rename its style, move it (0 first, 1 one left,
  // 2 one right, 3 last); the enabled states of those commands.
  void RemoveStyleTab();
  void RenameStyleTab();
  void MoveStyleTab(int32_t Where);
  bool CanEditStyleTab() const;
  bool CanMoveStyleTab(int32_t Where) const;

  bool CloseQuery() override;

protected:
  void DoShow() override;
  void Resize() override;

private:
  void FormCreate();
  void FormDestroy();
  void AfterFirstShow();
  void RunPendingFirstShow();
  void CreateBars();
  void SetScheduleEvents();
  void ApplyViewFlags();
  void ApplySoundFiles();
  std::string DateText() const;

  TSchedule* FSchedule = nullptr;
  TCustomControl* FPanelTop = nullptr;
  TGradBox* FGradBoxTop = nullptr;
  TSpeedButton* FSpeedButtonMenu = nullptr;
  TCoolTabSet* FCoolTabSet = nullptr;
  TCustomControl* FPanelBottom = nullptr;
  TGradBox* FGradBox = nullptr;
  TTriangleButton* FTriangleButtons[3] = {};
  TEditDate* FEditDate = nullptr;
  TMessageStatusBar* FMessageStatusBar = nullptr;
  std::unique_ptr<TCopyDataReceiver> FReceiver;
  std::unique_ptr<TSystemNotices> FSystemNotices;
  std::unique_ptr<TPluginLauncher> FPlugins;
  std::unique_ptr<TMainActions> FActions;

  std::string FSettingsFolder;
  std::string FPluginFolder;
  bool FShowPending = false;
  bool FFirstShowDone = false;
  int32_t FLastTabIndex = -1;
  bool FShuttingDown = false;
  bool FUpdatingDate = false;
  int32_t FDeactivateListener = 0;
};

// The main window of the running program; null before it was made and after it went.
extern TVelmoraMain* VelmoraMain;
