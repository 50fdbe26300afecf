// The program's settings, kept in section "Option" of Velmora.ini, and the automatic runs of
// plug-ins. One object, VelmoraOption, lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "app/options/AppOptions.h"
#include "foundation/calendar/Dates.h"
#include "foundation/calendar/Times.h"

// When an automatic run of a plug-in is due.
enum TPluginExecKind : uint8_t {
  pekNone,    // "自動実行は行わない"
  pekMinute,  // "毎分"
  pekHour,    // "毎時"
  pekDay,     // "毎日"
  pekWeek,    // "毎週"
  pekMonth,   // "毎月"
  pekYear,    // "毎年"
  pekStart,   // "起動時"
  pekExit     // "終了時"
};

// One automatic run: the plug-in's program name, when it runs and at what time. Its text is
// "Name|Kind|HH:MM"; weekly, monthly and yearly runs add "|Weekday|Month|Day".
class TPluginExecs : public TDataItem {
public:
  using TDataItem::TDataItem;

  void Clear() override;
  std::string GetText() override;
  // Missing fields keep their values; a field that is no number reads as 0.
  void SetText(const std::string& S) override;
  // Whether the entry is the plug-in Text's (exact name).
  bool Finded(const std::string& Text) override;
  using TDataItem::Finded;

  std::string Name;
  TPluginExecKind Kind = pekNone;
  RTime Time = NoTime;
  int32_t Weekday = 0;  // 0 Sunday .. 6 Saturday, of a weekly run
  RDate Date;           // month and day of a yearly run, day of a monthly run; year 0

protected:
  void AssignData(TDataItem* Source) override;
};

class TPluginExecList : public TDataList {
public:
  TPluginExecList() : TDataList(TDataItemClass::Of<TPluginExecs>()) {}
  TPluginExecs* GetItem(int32_t Index) const { return static_cast<TPluginExecs*>(TDataList::GetItem(Index)); }
};

class TVelmoraOption : public TAppOption {
public:
  using TAppOption::TAppOption;

  void Clear() override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;

  // Take the lines of List; nothing without a list.
  void SetBooks(TStrings* List);
  void SetBooksCombination(TStrings* List);
  TStringList* GetBooks() const { return FBooks.get(); }
  TStringList* GetBooksCombination() const { return FBooksCombination.get(); }
  TStringList* GetFindHistory() const { return FFindHistory.get(); }
  TPluginExecList* GetPluginExecs() const { return FPluginExecs.get(); }

  bool ChimeEnabled = true;
  bool SunriseEnabled = true;
  bool SunsetEnabled = true;
  bool LeftClickCursorShow = false;
  bool ClickSelectScheduleAndEdit = false;
  bool ImeOpen = true;
  bool DateCursorVisible = true;
  bool StatusBarVisible = false;
  int32_t SunriseAreaNo = 23;
  std::string DataPath;
  std::string FormSize;
  std::string StyleTabs;
  std::string StartStyleName;
  std::string ChimeFileName;
  std::string AlarmFileName;

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

  TOwned<TStringList> FBooks;
  TOwned<TStringList> FBooksCombination;
  TOwned<TStringList> FFindHistory;
  TOwned<TPluginExecList> FPluginExecs;
};

// Defaults of the settings that are texts.
extern const char* const DefaultStyleTabs;
extern const char* const DefaultStartStyleName;
extern const char* const DefaultBooks;
// The book of the default list that no default data holds: the weekly weather, which a download
// makes once its feed is set up. Until then its absence is nothing to tell.
extern const char* const WeatherBookName;
extern const char* const DefaultChimeFileName;
extern const char* const DefaultAlarmFileName;

// The program's settings; made right after the application object at start (which parses the
// command line and reads the settings file) and freed at the end (which writes it once more).
extern TVelmoraOption* VelmoraOption;
void CreateVelmoraOption();
void FreeVelmoraOption();
