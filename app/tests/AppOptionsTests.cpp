/*
 * Runs the program's options object against a real settings file in a temporary config folder and
 * checks the file, the command line state and the tray. The options read the file while they are
 * constructed and write it on SaveSettings or when freed, so a test prepares the file first and
 * builds a second object to see what was stored. Arguments arrive through ParseParams or, from
 * another start of the program, through WMCopyData, and both feed the same switches and file list.
 * Tests that need the application's loop enter it through RunApp.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "app/tests/AppFixture.h"
#include "platform/controls/Applications.h"
#include "platform/system/AppPaths.h"
#include "foundation/model/Files.h"
#include "platform/controls/Forms.h"
#include "platform/system/IniFiles.h"
#include "platform/controls/Menus.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"
#include "platform/controls/TrayIcons.h"
#include "app/options/VelmoraOptions.h"

namespace {

// The file helpers go to the disk directly instead of through the options, so a fault in reading
// settings cannot cancel out a matching fault in writing them.
class AppOptionTest : public AppFixture {
protected:
  std::string IniPath() const { return FConfig.File("Tarnwick/Velmora/Velmora.ini"); }
  // The "Option" section of the file as Key=Value lines.
  std::vector<std::string> SectionLines() const {
    TStringList lines;
    lines.LoadFromFile(IniPath());
    std::vector<std::string> keys;
    for (int32_t i = 0; i < lines.GetCount(); ++i) {
      const std::string& l = lines.Get(i);
      // Headers are skipped without looking at their names, so the result is one section's keys
      // only as long as the file holds a single section.
      if (!l.empty() && l[0] != '[') keys.push_back(l);
    }
    return keys;
  }
  // Has to run before MakeOption, because the options read the file in their constructor. Body
  // brings its own line ends.
  void WriteIni(const std::string& Body) {
    ForceDirectories(ExtractFilePath(IniPath()));
    WriteFileBytes(FConfig.Path() / "Tarnwick/Velmora/Velmora.ini", "[Option]\r\n" + Body);
  }
  static void Parse(TAppOption* Option, const std::vector<std::string>& Args) {
    TStringList lines;
    for (const std::string& a : Args) lines.Add(a);
    Option->ParseParams(&lines);
  }
  // Runs the application's loop; a loop whose end never comes (a faulty quit, or a failed check
  // before the step that ends it) ends after a while with a failure instead of hanging.
  void RunApp() {
    // The timer lives on the stack, so a loop that ends in time takes the guard with it and the
    // failure after 20 seconds cannot fire in a later test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the application's loop did not end";
      App->Terminate();
    });
    guard.start(20000);
    App->Run();
  }
  // A null file list counts as an empty one, so cases without files compare like the others.
  static std::vector<std::string> Files(TAppOption* Option) {
    return Option->GetFiles() ? Option->GetFiles()->Strings() : std::vector<std::string>{};
  }

};

TEST_F(AppOptionTest, SettingsFileLivesInTheUsersConfigFolder) {
  TVelmoraOption* o = MakeOption();
  EXPECT_EQ(o->GetStorageKind(), osIniFile);
  EXPECT_EQ(o->GetIniFileName(), IniPath());
  EXPECT_EQ(o->GetFirstYear(), 2001);
}

// ---- Command line ----

struct TParseCase {
  std::vector<std::string> Args;
  // Upper-case letters in the order given, one for each switch argument, repeats included.
  std::string Switches;
  std::vector<std::string> Files;
};

// A switch is a slash followed by an ASCII letter, and only that letter counts: "/Rbooks" gives R
// and no file. A lone "/", "-x" and "/予定.vld" fail that test and are kept whole as file names. In
// "/r a.vld /p" the file between the switches does not stop the scan, which gives RP and one file.
TEST_F(AppOptionTest, ParamsSplitIntoSwitchLettersAndFiles) {
  const TParseCase cases[] = {
      {{"/q"}, "Q", {}},
      {{"/r", "a.vld", "/p"}, "RP", {"a.vld"}},
      {{"/"}, "", {"/"}},
      {{"-x"}, "", {"-x"}},
      {{"/予定.vld"}, "", {"/予定.vld"}},
      {{"/Rbooks", "/x"}, "RX", {}},
      {{"/Q", "/Q"}, "QQ", {}},
  };
  for (const TParseCase& c : cases) {
    TVelmoraOption* o = MakeOption();
    int fired = 0;
    o->OnCommandLine = [&](const std::string&, TStrings*, bool) { ++fired; };
    Parse(o, c.Args);
    o->DoCommandLine(false);
    SCOPED_TRACE(c.Args.front());
    EXPECT_EQ(o->GetSwitches(), c.Switches);
    EXPECT_EQ(Files(o), c.Files);
    // Q anywhere in the switches marks the options as quitting and holds back OnCommandLine. Any
    // other line is reported once, even when it holds no switch at all.
    const bool quits = c.Switches.find('Q') != std::string::npos;
    EXPECT_EQ(o->GetQuitting(), quits);
    EXPECT_EQ(fired, quits ? 0 : 1);
  }
}

// An empty list given to ParseParams leaves the earlier R and two files alone. A list forwarded by
// another start replaces both parts, so R is gone although the new list names no switch.
TEST_F(AppOptionTest, AnEmptyListKeepsTheLastAndAForwardedListReplacesIt) {
  TVelmoraOption* o = MakeOption();
  std::vector<std::string> reported;
  bool fromOther = false;
  o->OnCommandLine = [&](const std::string& Switches, TStrings* Files, bool FromOther) {
    reported = {Switches, Files ? Files->GetCommaText() : "-"};
    fromOther = FromOther;
  };
  Parse(o, {"/R", "a.vld", "b.vld"});
  Parse(o, {});
  EXPECT_EQ(o->GetSwitches(), "R");
  EXPECT_EQ(Files(o), (std::vector<std::string>{"a.vld", "b.vld"}));

  std::string text;
  ASSERT_TRUE(BuildCopyDataText({"c d.vld"}, text));
  o->WMCopyData({0, text});
  EXPECT_EQ(o->GetSwitches(), "");
  EXPECT_EQ(Files(o), (std::vector<std::string>{"c d.vld"}));
  // The comma text puts quotes around the name because it contains a space.
  EXPECT_EQ(reported, (std::vector<std::string>{"", "\"c d.vld\""}));
  EXPECT_TRUE(fromOther);
}

// A start with /Q: the options ask the application to end before the main form exists; the loop
// makes one pass and the form never shows.
TEST_F(AppOptionTest, QuitStartEndsWithoutShowingTheMainForm) {
  TVelmoraOption* o = MakeOption();
  Parse(o, {"/Q"});
  TOwned<TForm> form(New<TForm>());
  // The application belongs to the fixture and outlives this local form, so the main form has to
  // be cleared again before the test returns.
  App->SetMainForm(form.get());
  RunApp();
  EXPECT_TRUE(App->GetTerminated());
  EXPECT_FALSE(form->GetVisible());
  App->SetMainForm(nullptr);
}

// ---- Resident mode and the tray ----

TEST_F(AppOptionTest, ResidentStartHidesTheFormAndTheTrayTogglesAndQuits) {
  TTrayPresence tray(true);
  TVelmoraOption* o = MakeOption();
  Parse(o, {"/z"});
  EXPECT_TRUE(o->GetResident());
  ASSERT_NE(o->GetTrayIcon(), nullptr);
  EXPECT_TRUE(o->GetTrayIcon()->GetAdded());
  EXPECT_EQ(o->GetTrayIcon()->GetTip(), CutText(ProgramFileName(), 63, false));
  TOwned<TForm> form(New<TForm>());
  App->SetMainForm(form.get());

  std::vector<bool> seen;
  // Queued for the first pass of the loop that RunApp starts, so the first entry in seen shows the
  // form after the resident start has been handled.
  QTimer::singleShot(0, [&] {
    seen.push_back(form->GetVisible());
    o->GetTrayIcon()->Activate(taClick);
    seen.push_back(form->GetVisible());
    o->GetTrayIcon()->Activate(taClick);
    seen.push_back(form->GetVisible());
    // A double click is a click and a double-click message: it toggles twice.
    o->GetTrayIcon()->Activate(taClick);
    o->GetTrayIcon()->Activate(taDoubleClick);
    seen.push_back(form->GetVisible());
    TMenuItem* menu = o->GetTrayMenu()->Items();
    // A failed ASSERT leaves only this lambda, so the menu command below would not run and the
    // guard in RunApp would have to end the loop.
    ASSERT_EQ(menu->GetCount(), 2);
    EXPECT_EQ(menu->GetItem(0)->GetCaption(), "起動(&E)");
    EXPECT_EQ(menu->GetItem(1)->GetCaption(), "常駐解除(&Z)");
    // This command ends the loop, which is why it comes last.
    menu->GetItem(1)->Click();
  });
  RunApp();
  // Hidden at the start, shown by the first click, hidden by the second; the click and double
  // click then show and hide it once more, which leaves false.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
  EXPECT_TRUE(App->GetTerminated());
  App->SetMainForm(nullptr);
}

// An empty forwarded list means that the user started the program again without arguments: the
// running one shows its main form and raises no OnCommandLine.
TEST_F(AppOptionTest, NoArgumentsFromAnotherStartShowTheForm) {
  TVelmoraOption* o = MakeOption();
  int fired = 0;
  o->OnCommandLine = [&](const std::string&, TStrings*, bool) { ++fired; };
  TOwned<TForm> form(New<TForm>());
  App->SetMainForm(form.get());
  std::string text;
  BuildCopyDataText({}, text);
  o->WMCopyData({0, text});
  EXPECT_TRUE(form->GetVisible());
  EXPECT_EQ(fired, 0);
  App->SetMainForm(nullptr);
}

TEST_F(AppOptionTest, TrayMenuRequestPopsUpTheMenu) {
  TTrayPresence tray(true);
  TVelmoraOption* o = MakeOption();
  int popups = 0;
  o->OnTrayPopup = [&](TObject*) { ++popups; };
  o->SetResident(true);
  // Activate returns while the menu is still open, so the test can look at it and has to close it
  // itself.
  o->GetTrayIcon()->Activate(taContext);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(o->GetTrayMenu()->Showing());
  o->GetTrayMenu()->CloseMenu();
}

// ---- The settings file ----

TEST_F(AppOptionTest, DefaultsWriteOnlyTheProgramPath) {
  // Values equal to their defaults are left out of the file; the program path is written
  // regardless.
  MakeOption()->SaveSettings();
  EXPECT_EQ(SectionLines(), (std::vector<std::string>{"ExeName=" + ProgramFileName()}));
}

// Each setting gets a value other than its default, since a default would not be written and the
// count of lines below would fall short.
TEST_F(AppOptionTest, EveryKeyRoundTrips) {
  TVelmoraOption* o = MakeOption();
  o->SetStartHide(false);
  o->ChimeEnabled = o->SunriseEnabled = o->SunsetEnabled = false;
  o->LeftClickCursorShow = o->ClickSelectScheduleAndEdit = true;
  o->ImeOpen = o->DateCursorVisible = false;
  o->StatusBarVisible = true;
  o->SunriseAreaNo = 0;
  o->DataPath = "/home/u/予定 表/";
  o->FormSize = "10|20|800|600|1";
  o->StyleTabs = "Daily,VerticalWeekly,4Weekly,BlockMonthly,Monthly,2Monthly,Yearly,3YearsWeekly,Calendars,Mine";
  o->StartStyleName = "Daily";
  o->GetBooks()->SetCommaText("イベント.vld,スケジュール.vld,誕生日.vld,日記.vld,週間天気.vld");
  // Equals signs, commas, quotes and spaces inside the entries check that the lists are quoted
  // when written and split at the right places when read.
  o->GetBooksCombination()->Add("仕事=a.vld,b.vld");
  o->GetBooksCombination()->Add("say \"hi\"");
  o->GetFindHistory()->Add("会議 室");
  o->GetFindHistory()->Add("a,b");
  o->ChimeFileName = "Bell.wav";
  o->AlarmFileName = "Ring.wav";
  o->GetPluginExecs()->Add("VelmoraDownload|3|07:30");
  o->SaveSettings();

  const std::vector<std::string> lines = SectionLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "StartHide=0"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SunriseAreaNo=0"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "PluginExecs=VelmoraDownload|3|07:30"), lines.end());
  // Twenty settings are changed above and ExeName makes 21. A new setting added to this test
  // raises the count by one.
  EXPECT_EQ(lines.size(), 21u);

  TOwned<TVelmoraOption> r(New<TVelmoraOption>());
  EXPECT_FALSE(r->GetStartHide());
  EXPECT_FALSE(r->ChimeEnabled || r->SunriseEnabled || r->SunsetEnabled || r->ImeOpen || r->DateCursorVisible);
  EXPECT_TRUE(r->LeftClickCursorShow && r->ClickSelectScheduleAndEdit && r->StatusBarVisible);
  EXPECT_EQ(r->SunriseAreaNo, 0);
  EXPECT_EQ(r->DataPath, o->DataPath);
  EXPECT_EQ(r->FormSize, o->FormSize);
  EXPECT_EQ(r->StyleTabs, o->StyleTabs);
  EXPECT_EQ(r->StartStyleName, "Daily");
  EXPECT_EQ(r->GetBooks()->Strings(), o->GetBooks()->Strings());
  EXPECT_EQ(r->GetBooksCombination()->Strings(), o->GetBooksCombination()->Strings());
  EXPECT_EQ(r->GetFindHistory()->Strings(), (std::vector<std::string>{"会議 室", "a,b"}));
  EXPECT_EQ(r->ChimeFileName, "Bell.wav");
  EXPECT_EQ(r->AlarmFileName, "Ring.wav");
  ASSERT_EQ(r->GetPluginExecs()->GetCount(), 1);
  EXPECT_EQ(r->GetPluginExecs()->GetItem(0)->GetText(), "VelmoraDownload|3|07:30");

  TOwned<TVelmoraOption> copy(New<TVelmoraOption>());
  copy->Assign(o);
  EXPECT_EQ(copy->GetBooksCombination()->Strings(), o->GetBooksCombination()->Strings());
  EXPECT_EQ(copy->GetPluginExecs()->GetText(), o->GetPluginExecs()->GetText());
  EXPECT_EQ(copy->DataPath, o->DataPath);
  EXPECT_FALSE(copy->GetStartHide());
}

// Text that is no number falls back to the default of its key. ChimeEnabled is true here because
// that is its default, not because "yes" is understood, and "x" leaves the status bar off in the
// same way. A blank run list gives no entries, and the absent Books key gives the default books.
TEST_F(AppOptionTest, BadNumbersReadAsDefaults) {
  WriteIni("ChimeEnabled=yes\r\nStatusBarVisible=x\r\nSunriseAreaNo=north\r\nPluginExecs=   \r\n");
  TVelmoraOption* o = MakeOption();
  EXPECT_TRUE(o->ChimeEnabled);
  EXPECT_FALSE(o->StatusBarVisible);
  EXPECT_EQ(o->SunriseAreaNo, 23);
  EXPECT_EQ(o->GetPluginExecs()->GetCount(), 0);
  EXPECT_EQ(o->GetBooks()->GetCommaText(), DefaultBooks);
}

// Uses the global object instead of the fixture's Option. Freeing it writes the file without a
// call to SaveSettings and sets the pointer back to null.
TEST_F(AppOptionTest, TheGlobalOptionsWriteTheirFileWhenFreed) {
  CreateVelmoraOption();
  ASSERT_NE(VelmoraOption, nullptr);
  VelmoraOption->DataPath = "/data/";
  FreeVelmoraOption();
  EXPECT_EQ(VelmoraOption, nullptr);
  EXPECT_EQ(SectionLines(), (std::vector<std::string>{"ExeName=" + ProgramFileName(), "DataPath=/data/"}));
}

// A settings folder that cannot be made fails the save; at the end of the program the user is
// told and the options are freed all the same.
TEST_F(AppOptionTest, AnUnwritableSettingsFolderIsReported) {
  // A plain file takes the folder's name, so the folder cannot be created.
  WriteFileBytes(FConfig.Path() / "Tarnwick", "a file where the folder belongs");
  TVelmoraOption* o = MakeOption();
  EXPECT_THROW(o->SaveSettings(), Exception);
  // Empties the message queue, so that the count below covers only what freeing the options
  // reports.
  TakeFilesMessages();
  // The same failure that SaveSettings throws has to come out as a message here, because an
  // exception must not leave a destructor.
  Option.reset();
  EXPECT_EQ(TakeFilesMessages().size(), 1u);
}

// ---- Automatic runs ----

struct TExecCase {
  const char* Text;
  TPluginExecKind Kind;
  RTime Time;
  const char* Written;
};

// Each field falls back by itself. An unreadable kind becomes pekNone but keeps the time, a
// missing minute reads as 0 so that "9" is written as 09:00, and "a:b" becomes midnight. Without a
// time field the result is NoTime, written as -01:-01.
TEST(PluginExecsTest, TextFieldsAndTheirFaults) {
  const TExecCase cases[] = {
      {"VelmoraDownload|3|07:30", pekDay, {7, 30}, "VelmoraDownload|3|07:30"},
      {"P|x|07:30", pekNone, {7, 30}, "P|0|07:30"},
      {"P|2|9", pekHour, {9, 0}, "P|2|09:00"},
      {"P|1|a:b", pekMinute, {0, 0}, "P|1|00:00"},
      {"P", pekNone, NoTime, "P|0|-01:-01"},
  };
  for (const TExecCase& c : cases) {
    TOwned<TPluginExecs> e(New<TPluginExecs>());
    e->SetText(c.Text);
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(e->Kind, c.Kind);
    EXPECT_EQ(e->Time, c.Time);
    EXPECT_EQ(e->GetText(), c.Written);
  }
}

// Weekly, monthly and yearly runs keep their day over a restart; the stored form of three fields
// still reads.
TEST_F(AppOptionTest, DayBoundRunsKeepTheirDayOverARestart) {
  TVelmoraOption* o = MakeOption();
  TPluginExecList* list = o->GetPluginExecs();
  // The text sets name, kind and time; the day fields are filled in afterwards, for all kinds
  // alike, so that saving has to pick the ones that matter.
  auto add = [&](const char* Text, int32_t Weekday, int32_t Month, int32_t Day) {
    auto* e = static_cast<TPluginExecs*>(list->Add(Text));
    e->Weekday = Weekday;
    e->Date = {0, Month, Day};
  };
  add("Weekly|4|08:00", 3, 0, 0);
  add("Monthly|5|08:00", 0, 0, 15);
  add("Yearly|6|08:00", 0, 12, 24);
  add("Daily|3|08:00", 5, 6, 7);
  o->SaveSettings();
  // Only kinds bound to a day get the three extra fields, weekday, month and day. The daily run
  // drops its 5, 6 and 7 and stays at three fields.
  EXPECT_EQ(list->GetText(), "Weekly|4|08:00|3|0|0,Monthly|5|08:00|0|0|15,Yearly|6|08:00|0|12|24,Daily|3|08:00");

  TOwned<TVelmoraOption> r(New<TVelmoraOption>());
  TPluginExecList* read = r->GetPluginExecs();
  ASSERT_EQ(read->GetCount(), 4);
  EXPECT_EQ(read->GetItem(0)->Weekday, 3);
  EXPECT_EQ(read->GetItem(1)->Date, (RDate{0, 0, 15}));
  EXPECT_EQ(read->GetItem(2)->Date, (RDate{0, 12, 24}));
  // The weekday 5 set above was not stored, so it reads back as 0.
  EXPECT_EQ(read->GetItem(3)->Weekday, 0);
  EXPECT_EQ(read->Find("Yearly"), 2);
  // Names are compared with case, and -1 means not found.
  EXPECT_EQ(read->Find("yearly"), -1);

  TOwned<TPluginExecs> old(New<TPluginExecs>());
  old->SetText("Weekly|4|08:00");
  EXPECT_EQ(old->Kind, pekWeek);
  EXPECT_EQ(old->Time, (RTime{8, 0}));
  EXPECT_EQ(old->Weekday, 0);
}

}  // namespace
