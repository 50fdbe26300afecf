/*
 * Holds the scheduler's own settings on top of the application options, and the text form of
 * scheduled plug-in runs. The inherited creation calls ReadIni once CreateObjects has picked the
 * settings file and made the lists; the inherited destruction calls WriteIni before the lists go.
 * Values equal to their default are left out of the file, and a missing key reads back as that
 * default. Clear, ReadIni and WriteIni therefore have to agree on every default. One shared
 * instance is reached through VelmoraOption, between CreateVelmoraOption and FreeVelmoraOption.
 */
#include "app/options/VelmoraOptions.h"

#include <cstdio>
#include <vector>

#include "platform/system/SysUtils.h"

// Changing one of the defaults used by ReadIni also changes what existing settings files mean,
// because a value equal to the default was never written there.
const char* const DefaultStyleTabs =
    "Daily,VerticalWeekly,4Weekly,BlockMonthly,Monthly,2Monthly,Yearly,3YearsWeekly,Calendars,印刷用カレンダー";
const char* const DefaultStartStyleName = "BlockMonthly";
const char* const DefaultBooks = "スケジュール.vld,イベント.vld,誕生日.vld,日記.vld,週間天気.vld";
const char* const WeatherBookName = "週間天気.vld";
const char* const DefaultChimeFileName = "Chime.wav";
const char* const DefaultAlarmFileName = "Alarm.wav";

// Null until CreateVelmoraOption has run.
TVelmoraOption* VelmoraOption = nullptr;

namespace {

// Empty fields are kept: "a||b" gives "a", "" and "b". Even an empty text gives one field, so the
// first field can be read without a check.
std::vector<std::string> SplitFields(const std::string& S) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type bar = S.find('|', start);
    fields.push_back(S.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 1;
  }
}

std::string TwoDigits(int32_t N) {
  char buf[16];
  // The precision pads with zeros but cuts nothing: 7 gives "07" and 123 stays "123".
  std::snprintf(buf, sizeof buf, "%.2d", static_cast<int>(N));
  return buf;
}

// Runs bound to a day keep it in the fields after the time.
bool KeepsDay(TPluginExecKind Kind) { return Kind == pekWeek || Kind == pekMonth || Kind == pekYear; }

}  // namespace

// ---- TPluginExecs ----

void TPluginExecs::Clear() {
  TDataItem::Clear();
  Time = NoTime;
}

// A run named "Tool" at 7:05 gives "Tool|", the number of its kind and "|07:05". If the kind keeps
// the day, with weekday 3, month 4 and day 9, "|3|4|9" follows. The name must hold no '|', because
// SetText splits there.
std::string TPluginExecs::GetText() {
  std::string s = Name + "|" + std::to_string(Kind) + "|" + TwoDigits(Time.Hour) + ":" + TwoDigits(Time.Min);
  if (KeepsDay(Kind))
    s += "|" + std::to_string(Weekday) + "|" + std::to_string(Date.Month) + "|" + std::to_string(Date.Day);
  return s;
}

void TPluginExecs::SetText(const std::string& S) {
  const std::vector<std::string> f = SplitFields(S);
  Name = f[0];
  // A missing field leaves the member as it was, while a field that is no number gives 0. This
  // holds for the fields below as well.
  if (f.size() > 1) Kind = static_cast<TPluginExecKind>(static_cast<uint8_t>(StrToIntDef(f[1], 0)));
  if (f.size() > 2) {
    const std::string::size_type colon = f[2].find(':');
    // Without a colon the whole field is the hour, since substr up to npos takes everything: "7"
    // gives 7:00, "07:05" gives hour 7 and minute 5.
    Time.Hour = StrToIntDef(f[2].substr(0, colon), 0);
    Time.Min = colon == std::string::npos ? 0 : StrToIntDef(f[2].substr(colon + 1), 0);
  }
  // Text of a run not bound to a day ends before this field, so weekday and date keep their
  // earlier values.
  if (f.size() > 3) Weekday = StrToIntDef(f[3], 0);
  if (f.size() > 4) Date.Month = StrToIntDef(f[4], 0);
  if (f.size() > 5) Date.Day = StrToIntDef(f[5], 0);
}

// The comparison is exact, upper and lower case included.
bool TPluginExecs::Finded(const std::string& Text) { return Name == Text; }

void TPluginExecs::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  auto* s = dynamic_cast<TPluginExecs*>(Source);
  if (!s) return;
  Name = s->Name;
  Kind = s->Kind;
  Time = s->Time;
  Weekday = s->Weekday;
  Date = s->Date;
}

// ---- TVelmoraOption ----

void TVelmoraOption::CreateObjects() {
  TAppOption::CreateObjects();
  FFirstYear = 2001;
  // This also fills in the settings file name, which LoadSettings needs in AfterCreate. The lists
  // below must exist by then too, as ReadIni uses them without a check.
  SetStorageKind(osIniFile);
  FBooks.reset(New<TStringList>());
  FBooksCombination.reset(New<TStringList>());
  FFindHistory.reset(New<TStringList>());
  FPluginExecs.reset(New<TPluginExecList>());
}

void TVelmoraOption::DestroyObjects() {
  // The inherited part goes first because it saves the settings, and WriteIni reads all four
  // lists. Released earlier, they would be null there.
  TAppOption::DestroyObjects();
  FBooks.reset();
  FBooksCombination.reset();
  FFindHistory.reset();
  FPluginExecs.reset();
}

void TVelmoraOption::Clear() {
  TAppOption::Clear();
  ChimeEnabled = SunriseEnabled = SunsetEnabled = true;
  LeftClickCursorShow = ClickSelectScheduleAndEdit = false;
  ImeOpen = DateCursorVisible = true;
  StatusBarVisible = false;
  SunriseAreaNo = 23;
  DataPath.clear();
  FormSize.clear();
  StyleTabs = DefaultStyleTabs;
  StartStyleName = DefaultStartStyleName;
  // The lists are checked so that Clear can also run while they do not exist, before CreateObjects
  // or after DestroyObjects.
  if (FBooks) FBooks->SetCommaText(DefaultBooks);
  if (FBooksCombination) FBooksCombination->Clear();
  ChimeFileName = DefaultChimeFileName;
  AlarmFileName = DefaultAlarmFileName;
  if (FFindHistory) FFindHistory->Clear();
  if (FPluginExecs) FPluginExecs->Clear();
}

void TVelmoraOption::AssignData(TDataItem* Source) {
  TAppOption::AssignData(Source);
  auto* s = dynamic_cast<TVelmoraOption*>(Source);
  // A source of another type has only its inherited part taken over.
  if (!s) return;
  ChimeEnabled = s->ChimeEnabled;
  SunriseEnabled = s->SunriseEnabled;
  SunsetEnabled = s->SunsetEnabled;
  LeftClickCursorShow = s->LeftClickCursorShow;
  ClickSelectScheduleAndEdit = s->ClickSelectScheduleAndEdit;
  ImeOpen = s->ImeOpen;
  DateCursorVisible = s->DateCursorVisible;
  StatusBarVisible = s->StatusBarVisible;
  SunriseAreaNo = s->SunriseAreaNo;
  DataPath = s->DataPath;
  FormSize = s->FormSize;
  StyleTabs = s->StyleTabs;
  StartStyleName = s->StartStyleName;
  // The contents are taken over, not the list objects: each option object goes on owning its own.
  // Both sides must have their lists, as nothing is checked here.
  FBooks->Assign(*s->FBooks);
  ChimeFileName = s->ChimeFileName;
  AlarmFileName = s->AlarmFileName;
  FBooksCombination->Assign(*s->FBooksCombination);
  FFindHistory->Assign(*s->FFindHistory);
  FPluginExecs->Assign(s->FPluginExecs.get());
}

// The defaults given here must match those in WriteIni. An area number of 23, for example, is not
// written, and the missing key comes back as 23.
void TVelmoraOption::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  TAppOption::ReadIni(IniFile, Section);
  const std::string& s = Section;
  ChimeEnabled = IniFile->ReadBool(s, "ChimeEnabled", true);
  SunriseEnabled = IniFile->ReadBool(s, "SunriseEnabled", true);
  SunsetEnabled = IniFile->ReadBool(s, "SunsetEnabled", true);
  LeftClickCursorShow = IniFile->ReadBool(s, "LeftClickCursorShow", false);
  ClickSelectScheduleAndEdit = IniFile->ReadBool(s, "ClickSelectScheduleAndEdit", false);
  ImeOpen = IniFile->ReadBool(s, "ImeOpen", true);
  DateCursorVisible = IniFile->ReadBool(s, "DateCursorVisible", true);
  StatusBarVisible = IniFile->ReadBool(s, "StatusBarVisible", false);
  SunriseAreaNo = IniFile->ReadInteger(s, "SunriseAreaNo", 23);
  DataPath = IniFile->ReadString(s, "DataPath", "");
  FormSize = IniFile->ReadString(s, "FormSize", "");
  StyleTabs = IniFile->ReadString(s, "StyleTabs", DefaultStyleTabs);
  StartStyleName = IniFile->ReadString(s, "StartStyleName", DefaultStartStyleName);
  FBooks->SetCommaText(IniFile->ReadString(s, "Books", DefaultBooks));
  FBooksCombination->SetCommaText(IniFile->ReadString(s, "BooksCombination", ""));
  ChimeFileName = IniFile->ReadString(s, "ChimeFileName", DefaultChimeFileName);
  AlarmFileName = IniFile->ReadString(s, "AlarmFileName", DefaultAlarmFileName);
  FFindHistory->SetCommaText(IniFile->ReadString(s, "FindHistory", ""));
  // A value of blanks holds no entry.
  const std::string execs = IniFile->ReadString(s, "PluginExecs", "");
  if (Trim(execs).empty()) FPluginExecs->Clear();
  else FPluginExecs->SetText(execs);
}

void TVelmoraOption::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  TAppOption::WriteIni(IniFile, Section);
  const std::string& s = Section;
  // Both helpers skip a value equal to its default, which keeps the file down to what the user
  // changed.
  auto flag = [&](const char* Key, bool Value, bool Default) {
    if (Value != Default) IniFile->WriteBool(s, Key, Value);
  };
  auto text = [&](const char* Key, const std::string& Value, const std::string& Default) {
    if (Value != Default) IniFile->WriteString(s, Key, Value);
  };
  flag("ChimeEnabled", ChimeEnabled, true);
  flag("SunriseEnabled", SunriseEnabled, true);
  flag("SunsetEnabled", SunsetEnabled, true);
  flag("LeftClickCursorShow", LeftClickCursorShow, false);
  flag("ClickSelectScheduleAndEdit", ClickSelectScheduleAndEdit, false);
  flag("ImeOpen", ImeOpen, true);
  flag("DateCursorVisible", DateCursorVisible, true);
  flag("StatusBarVisible", StatusBarVisible, false);
  if (SunriseAreaNo != 23) IniFile->WriteInteger(s, "SunriseAreaNo", SunriseAreaNo);
  text("DataPath", DataPath, "");
  text("FormSize", FormSize, "");
  text("StyleTabs", StyleTabs, DefaultStyleTabs);
  text("StartStyleName", StartStyleName, DefaultStartStyleName);
  // The list is compared as comma text, so the order of the books counts. DefaultBooks has to be
  // spelled just as GetCommaText returns it, or an unchanged list would be written too.
  text("Books", FBooks->GetCommaText(), DefaultBooks);
  text("BooksCombination", FBooksCombination->GetCommaText(), "");
  text("ChimeFileName", ChimeFileName, DefaultChimeFileName);
  text("AlarmFileName", AlarmFileName, DefaultAlarmFileName);
  text("FindHistory", FFindHistory->GetCommaText(), "");
  // An empty list writes no key, and ReadIni takes the missing key as an empty list.
  if (FPluginExecs->GetCount() > 0) IniFile->WriteString(s, "PluginExecs", FPluginExecs->GetText());
}

void TVelmoraOption::SetBooks(TStrings* List) {
  // Null is ignored and keeps the present books. The caller goes on owning its list.
  if (List) FBooks->Assign(*List);
}

void TVelmoraOption::SetBooksCombination(TStrings* List) {
  if (List) FBooksCombination->Assign(*List);
}

void CreateVelmoraOption() {
  // A second call keeps the existing object and its settings.
  if (!VelmoraOption) VelmoraOption = New<TVelmoraOption>();
}

// The pointer is null afterwards, so CreateVelmoraOption can make a new object. Destroying the
// object is also what triggers the last save, unless SaveAtEnd was turned off.
void FreeVelmoraOption() { FreeAndNil(VelmoraOption); }
