// The application part of the program's options: where the settings file lives and how it is
// read and written, the command line split into switch letters and file names, the switches the
// options obey themselves (/Q quit, /Z resident), the tray icon with its menu, and the version
// dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/view/BaseOptions.h"
#include "platform/controls/Controls.h"
#include "platform/system/SingleInstance.h"
#include "platform/controls/TrayIcons.h"

class TPopupMenu;

// Where the settings go. The registry is not kept on this system: only the settings file is.
enum TOptionStorage : uint8_t { osNone, osRegistry, osIniFile };

// A parsed argument list: the switch letters in order, the other arguments (none when there were
// none) and whether the list came from another start of the program.
using TCommandLineEvent = std::function<void(const std::string& Switches, TStrings* Files, bool FromOther)>;

class TAppOption : public TBaseOption {
public:
  using TBaseOption::TBaseOption;

  void Clear() override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;

  // Runs after the settings were read at creation.
  virtual void AfterLoad() {}
  // Obeys the switch Letter (upper case); Arg is the rest of its argument.
  virtual void DoSwitch(char Letter, const std::string& Arg);
  virtual void ClearSwitches();
  // Kind 0: the show/hide action; kind 1: the tray menu at Point.
  virtual void TrayClick(int32_t Kind, TShiftState Shift, TPoint Point);
  virtual void LoadSettings();
  virtual void SaveSettings();
  // Whether the settings are written once more when the options go (on unless turned off).
  bool GetSaveAtEnd() const { return FSaveAtEnd; }
  void SetSaveAtEnd(bool Value) { FSaveAtEnd = Value; }

  // The per-user folder of the settings, ending with a delimiter.
  std::string GetSettingsFolder() const;
  TOptionStorage GetStorageKind() const { return FStorageKind; }
  void SetStorageKind(TOptionStorage Value);
  const std::string& GetIniFileName() const { return FIniFileName; }

  bool GetResident() const { return FResident; }
  // Resident mode (the window hidden, the icon in the tray) comes only where the desktop has a
  // notification area; elsewhere asking for it changes nothing.
  void SetResident(bool Value);
  bool GetStartHide() const { return FStartHide; }
  void SetStartHide(bool Value);
  const std::string& GetSwitches() const { return FSwitches; }
  // The arguments of the last list that were no switches; null when there were none.
  TStrings* GetFiles() const { return FFiles.get(); }
  bool GetQuitting() const { return FQuitting; }
  int32_t GetFirstYear() const { return FFirstYear; }
  const std::string& GetProgramFolder() const { return FProgramFolder; }

  // Parses the program's own arguments (nothing without any).
  void ParseCommandLine();
  // Splits Lines into switches and files; an empty list keeps the last result.
  void ParseParams(TStrings* Lines);
  // Reports the last parsed list through OnCommandLine, unless the program is quitting.
  void DoCommandLine(bool FromOther);
  // The person chose to stay after a quit was asked ("/Q" of a later start): later command lines
  // are heard again, and the main form shows when the program runs on.
  void QuitCancelled();
  // The arguments another start handed over: none shows the main form, others are parsed and
  // reported.
  void WMCopyData(const TCopyDataMessage& Message);
  // Whether the arguments another start handed over hold the switch "/Q".
  static bool AsksToQuit(const TCopyDataMessage& Message);

  void ShowTrayIcon();
  void HideTrayIcon();
  // The tray icon (null before resident mode) and its menu (null before the icon was shown).
  TTrayIcon* GetTrayIcon() const { return FTrayIcon.get(); }
  TPopupMenu* GetTrayMenu() const { return FTrayMenu; }

  TNotifyEvent OnShowHide;
  TNotifyEvent OnQuit;
  // Heard first when "/Q" asks to quit, before OnQuit or the quit itself.
  TNotifyEvent OnQuitAsked;
  TNotifyEvent OnTrayPopup;
  TCommandLineEvent OnCommandLine;

protected:
  void CreateObjects() override;
  void AfterCreate() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

  void ShowHideAction();
  void QuitAction();

  TOptionStorage FStorageKind = osNone;
  bool FResident = false;
  TOwned<TTrayIcon> FTrayIcon;
  TPopupMenu* FTrayMenu = nullptr;
  std::string FSwitches;
  TOwned<TStringList> FFiles;
  std::string FIniFileName;
  int32_t FFirstYear = 0;
  std::string FProgramFolder;
  bool FStartHide = true;
  bool FQuitting = false;
  bool FSaveAtEnd = true;
};
