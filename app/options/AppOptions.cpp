/*
 * Runs the application side of the options: settings file, command line, quit and resident
 * switches, tray icon. Creation parses the program's own arguments first and reads the settings
 * afterwards; destruction writes them back while the derived lists still exist. Arguments handed
 * over by another start take the same route through ParseParams and DoSwitch, and are then
 * reported by DoCommandLine. FQuitting ties these paths together: once "/Q" was obeyed, command
 * lines are no longer reported until QuitCancelled. Handlers such as OnQuit and OnShowHide replace
 * the built-in action when they are set.
 */
#include "app/options/AppOptions.h"

#include "platform/system/AppPaths.h"
#include "platform/controls/Applications.h"
#include "foundation/model/Files.h"
#include "platform/controls/Forms.h"
#include "app/controls/GradBoxes.h"
#include "platform/controls/Menus.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "platform/controls/TrayIcons.h"
#include "foundation/view/VerInfos.h"

namespace {

// The tip of the tray icon holds at most this many bytes.
constexpr int32_t TrayTipLength = 63;

std::string InternalName() { return AppVerInfo ? AppVerInfo->GetInternalName() : std::string(); }

// A lone "/" is too short and counts as a file. So does a slash followed by the lead byte of a
// multi-byte character, since half a character cannot serve as a switch letter.
bool IsSwitch(const std::string& Line) {
  return Line.size() >= 2 && Line[0] == '/' && !IsLeadByteValue(static_cast<unsigned char>(Line[1]));
}

// Only ASCII letters change, whatever the locale: 'q' becomes 'Q', while digits and other bytes
// pass through as they are.
char UpperLetter(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

}  // namespace

void TAppOption::CreateObjects() {
  TBaseOption::CreateObjects();
  FSection = "Option";
  FProgramFolder = ProgramFolder();
  // Switches are obeyed here, before AfterCreate reads the settings. A derived CreateObjects that
  // calls this one first does not have its own objects yet at this point.
  ParseCommandLine();
}

void TAppOption::AfterCreate() {
  TBaseOption::AfterCreate();
  // Loading waits until the derived CreateObjects has chosen the storage kind and made the lists
  // that ReadIni fills.
  LoadSettings();
  AfterLoad();
}

void TAppOption::DestroyObjects() {
  // The settings are written while the lists of derived options still exist. A file that cannot
  // be written at the end is told to the user; the program ends all the same.
  try {
    if (FSaveAtEnd) SaveSettings();
  } catch (Exception& e) {
    ShowFilesMessage(e.Message());
  }
  TBaseOption::DestroyObjects();
  HideTrayIcon();
  FTrayIcon.reset();
}

void TAppOption::AssignData(TDataItem* Source) {
  TBaseOption::AssignData(Source);
  // Only the stored setting is copied. Resident state, switches, files and the settings file name
  // belong to the running program and stay.
  if (auto* s = dynamic_cast<TAppOption*>(Source)) FStartHide = s->FStartHide;
}

void TAppOption::Clear() {
  TBaseOption::Clear();
  FStartHide = true;
}

void TAppOption::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  SetStartHide(IniFile->ReadBool(Section, "StartHide", true));
}

void TAppOption::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  // The plug-ins find the program by this key.
  IniFile->WriteString(Section, "ExeName", ProgramFileName());
  // A missing key reads back as true, so only false needs writing.
  if (!FStartHide) IniFile->WriteBool(Section, "StartHide", false);
}

std::string TAppOption::GetSettingsFolder() const {
  std::string folder;
  GetAppDataFolder(folder);
  // No delimiter is added after the first part, so GetAppDataFolder has to deliver a path that
  // ends with one.
  return folder + "Tarnwick/" + InternalName() + "/";
}

void TAppOption::SetStorageKind(TOptionStorage Value) {
  if (FStorageKind == Value) return;
  FStorageKind = Value;
  // The name is made up only while there is none; a later change of the kind keeps the file
  // already chosen. This neither reads nor writes the file.
  if (Value == osIniFile && FIniFileName.empty()) FIniFileName = GetSettingsFolder() + InternalName() + ".ini";
}

void TAppOption::LoadSettings() {
  if (FStorageKind == osIniFile && !FIniFileName.empty()) LoadFromFile(FIniFileName, std::string());
}

void TAppOption::SaveSettings() {
  if (FStorageKind != osIniFile || FIniFileName.empty()) return;
  const std::string folder = ExtractFilePath(FIniFileName);
  // The folder has to exist before the file is written. A failure leaves as an exception:
  // DestroyObjects shows it to the user, other callers must handle it themselves.
  if (!folder.empty() && !ForceDirectories(folder)) throw Exception("フォルダ \"" + folder + "\" を作成できません");
  SaveToFile(FIniFileName, std::string(), false);
}

void TAppOption::SetResident(bool Value) {
  if (FResident == Value) return;
  // Without a notification area a hidden window could come back only through another start: the
  // program then stays as without the resident mode, its window shown and closing it ending it.
  if (Value && !TTrayIcon::Available()) return;
  // Both early returns come before this line, so each Changing is matched by the Changed at the
  // end.
  Changing(-1);
  FResident = Value;
  if (Value) {
    ShowTrayIcon();
    if (Application) Application->SetShowMainForm(false);
  } else {
    HideTrayIcon();
  }
  Changed(-1);
}

void TAppOption::SetStartHide(bool Value) {
  if (FStartHide == Value) return;
  Changing(-1);
  FStartHide = Value;
  Changed(-1);
}

void TAppOption::ParseCommandLine() {
  const std::vector<std::string> params = ProgramParams();
  if (params.empty()) return;
  TStringList lines;
  for (const std::string& p : params) lines.Add(p);
  ParseParams(&lines);
}

// Each non-empty list replaces the previous result. For "/z", "a.vld", "/Qnow" the calls are
// DoSwitch('Z', "") and DoSwitch('Q', "now"), the switches end as "ZQ" and the files hold "a.vld".
// A switch is obeyed as soon as it is met, when later arguments are not parsed yet. The reset
// frees the old file list, so a pointer taken from GetFiles must not be kept across a parse.
void TAppOption::ParseParams(TStrings* Lines) {
  if (!Lines || Lines->GetCount() == 0) return;
  ClearSwitches();
  FFiles.reset();
  for (int32_t i = 0; i < Lines->GetCount(); ++i) {
    const std::string& line = Lines->Get(i);
    if (IsSwitch(line)) {
      DoSwitch(UpperLetter(line[1]), line.substr(2));
      continue;
    }
    if (!FFiles) FFiles.reset(New<TStringList>());
    FFiles->Add(line);
  }
}

void TAppOption::ClearSwitches() { FSwitches.clear(); }

void TAppOption::DoSwitch(char Letter, const std::string& /*Arg*/) {
  if (Letter == 'Q') {
    // What is being typed is kept, as the window's close keeps it.
    if (OnQuitAsked) OnQuitAsked(nullptr);
    if (OnQuit) {
      OnQuit(nullptr);
    } else if (Application) {
      if (TForm* form = Application->GetMainForm()) {
        form->Show();
        Application->ProcessMessages();
      }
      // A shutdown script asks, and no one may be there to answer a box.
      Application->TerminateClosingBoxes();
      Application->ProcessMessages();
    }
    // This follows the quit handlers, so QuitCancelled has to be called after this point to take
    // effect.
    if (Application) Application->SetShowMainForm(false);
    FQuitting = true;
  } else if (Letter == 'Z') {
    SetResident(true);
  }
  // Letters without an action here are recorded too, so OnCommandLine can act on them. An override
  // that does not call this method must record its letter itself.
  FSwitches += Letter;
}

void TAppOption::DoCommandLine(bool FromOther) {
  // The file list is passed as null when the arguments held switches only, so the handler has to
  // check it.
  if (!FQuitting && OnCommandLine) OnCommandLine(FSwitches, FFiles.get(), FromOther);
}

void TAppOption::QuitCancelled() {
  FQuitting = false;
  if (Application) Application->SetShowMainForm(true);
}

void TAppOption::WMCopyData(const TCopyDataMessage& Message) {
  std::string text;
  ReadCopyDataParams(Message, text);
  TStringList lines;
  lines.SetText(text);
  // Without arguments the earlier switches and files stay as they were and OnCommandLine is not
  // called.
  if (lines.GetCount() == 0) {
    if (Application && Application->GetMainForm()) {
      Application->GetMainForm()->Show();
      Application->ProcessMessages();
    }
    return;
  }
  ParseParams(&lines);
  DoCommandLine(true);
}

// Only looks at the message and obeys nothing, so it can be asked before WMCopyData gets the same
// message.
bool TAppOption::AsksToQuit(const TCopyDataMessage& Message) {
  std::string text;
  ReadCopyDataParams(Message, text);
  TStringList lines;
  lines.SetText(text);
  for (int32_t i = 0; i < lines.GetCount(); ++i)
    if (IsSwitch(lines.Get(i)) && UpperLetter(lines.Get(i)[1]) == 'Q') return true;
  return false;
}

// Can be called again after HideTrayIcon: image and tip are refreshed each time, while the icon
// object and the menu are made once.
void TAppOption::ShowTrayIcon() {
  if (!FTrayIcon) {
    FTrayIcon.reset(New<TTrayIcon>());
    FTrayIcon->OnActivate = [this](TTrayActivation Kind, TPoint CursorPos) {
      TShiftState shift;
      if (Kind == taDoubleClick) shift.Include(ssDouble);
      // Only the context activation opens the menu; the others, double click included, arrive as
      // kind 0.
      TrayClick(Kind == taContext ? 1 : 0, shift, CursorPos);
    };
  }
  if (Application) FTrayIcon->SetIcon(Application->GetIcon());
  FTrayIcon->SetTip(CutText(ProgramFileName(), TrayTipLength, false));
  FTrayIcon->Add();
  // The menu outlives a hidden icon, so a second pass must stop here or it would build another
  // one.
  if (FTrayMenu) return;
  FTrayMenu = New<TPopupMenu>();
  AddApplicationObject(FTrayMenu);
  auto* show = New<TMenuItem>();
  show->SetCaption("起動(&E)");
  show->OnClick = [this](TObject*) { ShowHideAction(); };
  auto* quit = New<TMenuItem>();
  quit->SetCaption("常駐解除(&Z)");
  quit->OnClick = [this](TObject*) { QuitAction(); };
  FTrayMenu->Items()->Add({show, quit});
  FTrayMenu->OnPopup = [this](TObject*) {
    // The handler is looked up when the menu opens, so it may be set after the icon was shown.
    if (OnTrayPopup) OnTrayPopup(this);
  };
}

void TAppOption::HideTrayIcon() {
  if (FTrayIcon) FTrayIcon->Delete();
}

void TAppOption::TrayClick(int32_t Kind, TShiftState /*Shift*/, TPoint Point) {
  if (Kind == 0) {
    ShowHideAction();
  } else if (Kind == 1) {
    if (Application) Application->BringToFront();
    if (FTrayMenu) FTrayMenu->Popup(Point.X, Point.Y);
  }
}

void TAppOption::ShowHideAction() {
  if (OnShowHide) {
    OnShowHide(nullptr);
    return;
  }
  TForm* form = Application ? Application->GetMainForm() : nullptr;
  if (!form) return;
  if (form->GetVisible()) form->Hide();
  else form->Show();
}

void TAppOption::QuitAction() {
  // Unlike "/Q", the menu item neither calls OnQuitAsked nor sets FQuitting.
  if (OnQuit) OnQuit(nullptr);
  else if (Application) Application->Terminate();
}
