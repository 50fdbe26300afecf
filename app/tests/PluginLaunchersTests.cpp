/*
 * Checks how programs in a plug-in folder become a list, a menu and started processes, and how
 * their automatic runs are stored, edited and judged due. Each fixture test fills a temporary
 * folder with small files and points a launcher or dialog at it, while process starts are recorded
 * or made to fail instead of running anything. Automatic runs are text entries that pass from the
 * dialog into a list, which the timer tick and the start and exit runs then read in order. Dialogs
 * block while open, so a test registers what to do in them before the call that opens them.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "app/tests/AppFixture.h"
#include "platform/system/Cp932.h"
#include "platform/controls/ImageLists.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/Menus.h"
#include "app/dialogs/PluginCustDialogs.h"
#include "app/dialogs/PluginExecDialogs.h"
#include "app/main/PluginLaunchers.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder and a launcher that reads it. The folder starts empty, so a test
// creates the files it needs before the launcher loads its list.
class PluginTest : public AppFixture {
protected:
  PluginTest() : Launcher(FFolder.SysPath() + "/") {}

  // A program file of the folder (an executable without an ending).
  void Program(const std::string& Name) {
    const fs::path p = FFolder.Path() / NativeFileName(Name);
    WriteFileBytes(p, "#!/bin/sh\n");
    // The execute right is what makes the file a plug-in; a file without it is left out of the
    // list.
    fs::permissions(p, fs::perms::owner_all);
  }
  void File(const std::string& Name, const std::string& Bytes) {
    WriteFileBytes(FFolder.Path() / NativeFileName(Name), Bytes);
  }
  bool Exists(const std::string& Name) const { return fs::exists(FFolder.Path() / NativeFileName(Name)); }
  // Collects the captions of the direct children only, so a submenu is checked by passing its own
  // item.
  static std::vector<std::string> Captions(TMenuItem* Menu) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Menu->GetCount(); ++i) out.push_back(Menu->GetItem(i)->GetCaption());
    return out;
  }

  // Must stay declared before Launcher, whose constructor argument is taken from this folder's
  // path; members are initialised in the order of declaration.
  TTempDir FFolder;
  TPluginLauncher Launcher;
};

// A 16 x 16 BMP of one colour.
std::string SmallBmp() {
  // Drawing a bitmap, saving it and reading the file back yields real file bytes, so the
  // launcher's own loading is tested. The bytes are read before the local folder object is
  // destroyed.
  TBitmap bitmap;
  bitmap.SetSize(16, 16);
  bitmap.Canvas()->Brush.Color = clRed;
  bitmap.Canvas()->FillRect(Rect(0, 0, 16, 16));
  TTempDir dir;
  bitmap.SaveToFile(dir.File("a.bmp"));
  return ReadFileBytes(dir.Path() / "a.bmp");
}

TEST_F(PluginTest, TheListTakesProgramFilesWithTheirCaptionsAndOneImageEach) {
  Program("VelmoraAddBirthday");
  Program("VelmoraDownload");
  Program("Plain");
  File("VelmoraAddBirthday.txt", "■ 誕生日の追加\r\nhelp\r\n");
  File("VelmoraDownload.txt", "□ ダウンロード\r\n");
  // An empty first line gives no caption, so the program's name is used; the second line is not
  // looked at.
  File("Plain.txt", "\r\nsecond line\r\n");
  File("Plain.bmp", SmallBmp());
  // A text file without a program beside it adds nothing to the list.
  File("Readme.txt", "not a plug-in\r\n");
  File("NotRunnable", "data");
  TImageList images;
  TBitmap one;
  one.SetSize(16, 16);
  // The image list already holds one picture, so the plug-ins' images must be appended after it
  // and the first index is 1.
  images.Add(one);
  Launcher.LoadPluginList(&images);
  EXPECT_EQ(Launcher.GetNames()->GetCommaText(), "Plain,VelmoraAddBirthday,VelmoraDownload");
  EXPECT_EQ(Launcher.GetCaptions()->Get(0), "Plain");
  // The caption is the first line of the text file without its leading mark and space; both kinds
  // of mark are removed.
  EXPECT_EQ(Launcher.GetCaptions()->Get(1), "誕生日の追加");
  EXPECT_EQ(Launcher.GetCaptions()->Get(2), "ダウンロード");
  EXPECT_EQ(Launcher.GetFirstIcon(), 1);
  // One image was there before and each of the three plug-ins adds one, whether or not it has a
  // bitmap. Plain sorts first, so its red bitmap is image 1.
  ASSERT_EQ(images.GetCount(), 4);
  EXPECT_EQ(images.GetImage(1)->Image().pixelColor(8, 8), QColor(Qt::red));
}

// A bitmap that cannot be read takes the program's icon, and the plug-ins after it keep theirs.
TEST_F(PluginTest, ABrokenBitmapCountsAsMissing) {
  Program("A");
  Program("B");
  File("A.bmp", "BM broken");
  File("B.bmp", SmallBmp());
  TImageList images;
  TMenuItem menu;
  ASSERT_NO_THROW(Launcher.BuildPluginMenu(&menu, &images));
  // The unreadable bitmap still has to fill image 0; if it were skipped, B would lose its place at
  // index 1.
  ASSERT_EQ(images.GetCount(), 2);
  EXPECT_EQ(images.GetImage(1)->Image().pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(menu.GetCount(), 2);
}

TEST_F(PluginTest, TheMenuIsBuiltOnceWithEachPluginsOwnSubmenu) {
  Program("VelmoraAddBirthday");
  Program("VelmoraDownload");
  File("VelmoraDownload.txt", std::string(50, 'x') + "\r\n");
  TMenuItem menu;
  auto* line = New<TMenuItem>();
  line->SetCaption("-");
  menu.Add(line);
  auto* manager = New<TMenuItem>();
  manager->SetCaption("プラグインの管理...");
  menu.Add(manager);
  TImageList images;
  Launcher.BuildPluginMenu(&menu, &images);
  // The second call must change nothing: two plug-ins, the line and the manager item make 4, where
  // a second build would add more.
  Launcher.BuildPluginMenu(&menu, &images);
  ASSERT_EQ(menu.GetCount(), 4);
  EXPECT_EQ(menu.GetItem(0)->GetCaption(), "VelmoraAddBirthday");
  // The 50 characters of the first line are cut to 40 for the menu.
  EXPECT_EQ(menu.GetItem(1)->GetCaption(), std::string(40, 'x'));
  EXPECT_EQ(menu.GetItem(2), line);
  EXPECT_EQ(menu.GetItem(1)->ImageIndex, 1);
  // The add plug-in is offered no automatic run, so its submenu has one item fewer than the
  // other's.
  EXPECT_EQ(Captions(menu.GetItem(0)), (std::vector<std::string>{"実行", "設定...", "ヘルプ..."}));
  EXPECT_EQ(Captions(menu.GetItem(1)), (std::vector<std::string>{"実行", "設定...", "自動実行...", "ヘルプ..."}));
  // The submenu item carries the plug-in's index in the list, which tells a click handler which
  // plug-in is meant.
  EXPECT_EQ(menu.GetItem(1)->GetItem(2)->Tag, 1);

  // "実行" of an add plug-in goes to the exchange with the program's name, and starts nothing itself.
  TRecordedStarts starts;
  std::string added;
  // Clicked while no handler is set, this must neither fail nor start the program; the two starts
  // counted below come from the other plug-in.
  menu.GetItem(0)->GetItem(0)->Click();
  Launcher.OnAddPlugin = [&](const std::string& Program) { added = Program; };
  menu.GetItem(0)->GetItem(0)->Click();
  // The exchange is given the name with ".exe", although the file in the folder has no ending.
  EXPECT_EQ(added, "VelmoraAddBirthday.exe");
  menu.GetItem(1)->GetItem(0)->Click();
  menu.GetItem(1)->GetItem(1)->Click();
  ASSERT_EQ(starts.Starts.size(), 2u);
  EXPECT_TRUE(starts.Starts[0].Args.empty());
  EXPECT_EQ(starts.Starts[1].Args, std::vector<std::string>{"/c"});
  EXPECT_EQ(starts.Starts[1].Program, NativeFileName(FFolder.SysPath() + "/VelmoraDownload"));
  EXPECT_EQ(starts.Starts[1].WorkDir, NativeFileName(FFolder.SysPath() + "/"));
}

TEST_F(PluginTest, StartsTakeTheSwitchAndAStoredExeEnding) {
  Program("VelmoraDownload");
  TRecordedStarts starts;
  // The start kind decides the single switch: none for a plain run, "/a" for an automatic one and
  // "/c" for the settings.
  EXPECT_TRUE(Launcher.RunPlugin("VelmoraDownload", psNone, false));
  // Stored entries may carry ".exe"; it is dropped before the file is looked up, so both spellings
  // start the same program.
  EXPECT_TRUE(Launcher.RunPlugin("VelmoraDownload.exe", psAuto, false));
  EXPECT_TRUE(Launcher.RunPlugin("VelmoraDownload", psSettings, false));
  // Names that are no program of the folder start nothing.
  EXPECT_FALSE(Launcher.RunPlugin("../VelmoraDownload", psNone, false));
  EXPECT_FALSE(Launcher.RunPlugin("Missing", psNone, false));
  ASSERT_EQ(starts.Starts.size(), 3u);
  EXPECT_TRUE(starts.Starts[0].Args.empty());
  EXPECT_EQ(starts.Starts[1].Args, std::vector<std::string>{"/a"});
  EXPECT_EQ(starts.Starts[1].Program, starts.Starts[0].Program);
  EXPECT_EQ(starts.Starts[2].Args, std::vector<std::string>{"/c"});
}

// A plug-in the user chose that does not start is reported once; automatic runs stay silent.
TEST_F(PluginTest, AFailedStartIsReportedOnlyForTheUsersChoice) {
  Program("Broken");
  TRecordedStarts starts;
  // Replaces the starter with one that reports failure, so the launcher's error path runs without
  // a process.
  DetachedProcessStarter() = [](const TProcessStart&) { return false; };
  std::string shown;
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& t : LabelTexts(Box)) shown += t;
    Box->close();
  });
  Launcher.LoadPluginList(nullptr);
  Launcher.PluginRunClick(0);
  EXPECT_NE(shown.find("指定のプラグイン（Broken）を起動できません。"), std::string::npos);
  TPluginExecList execs;
  // One entry of each automatic route: kind 1 is due at any tick, and kind 7 belongs to the run at
  // program start.
  execs.Add("Broken|1|00:00");
  execs.Add("Broken|7|00:00");
  // The automatic runs: a box would be closed here and counted.
  int boxes = 0;
  WhenModalShown([&boxes](QWidget* Box) {
    ++boxes;
    Box->close();
  });
  Launcher.PluginTimerTick(&execs, 1, 2);
  Launcher.RunKind(&execs, pekStart);
  EXPECT_EQ(boxes, 0);
}

TEST(PluginDueTest, EachKindIsDueAtItsOwnTimes) {
  // An entry reads name, kind, time, weekday, month and day. Kind 1 is due at every tick and kind
  // 2 each hour at the minute, so 07:15 also matches 8:15 and 9:15. Kind 3 is daily, 4 weekly, 5
  // monthly and 6 yearly. Kinds 0, 7 and 8 are never due by the clock. A monthly run on day 31 is
  // left out in a shorter month: it is due neither on April 30 nor on May 1.
  struct Case {
    const char* Entry;
    int32_t Hour, Min;
    RDate Today;
    int32_t Weekday;
    bool Due;
  } cases[] = {
      {"P|0|07:15", 7, 15, {2026, 1, 1}, 4, false},
      {"P|1|07:15", 3, 59, {2026, 1, 1}, 4, true},
      {"P|2|07:15", 8, 15, {2026, 1, 1}, 4, true},
      {"P|2|07:15", 9, 15, {2026, 1, 1}, 4, true},
      {"P|2|07:15", 8, 16, {2026, 1, 1}, 4, false},
      {"P|3|07:15", 7, 15, {2026, 1, 1}, 4, true},
      {"P|3|07:15", 8, 15, {2026, 1, 1}, 4, false},
      {"P|4|07:15|4|0|0", 7, 15, {2026, 1, 1}, 4, true},
      {"P|4|07:15|3|0|0", 7, 15, {2026, 1, 1}, 4, false},
      {"P|5|07:15|0|0|31", 7, 15, {2026, 1, 31}, 6, true},
      {"P|5|07:15|0|0|31", 7, 15, {2026, 4, 30}, 4, false},
      {"P|5|07:15|0|0|31", 7, 15, {2026, 5, 1}, 5, false},
      {"P|6|07:15|0|12|31", 7, 15, {2026, 12, 31}, 4, true},
      {"P|6|07:15|0|12|31", 7, 15, {2026, 1, 31}, 6, false},
      {"P|7|07:15", 7, 15, {2026, 1, 1}, 4, false},
      {"P|8|07:15", 7, 15, {2026, 1, 1}, 4, false},
  };
  for (const Case& c : cases) {
    // The entry goes through the text parser first, so the table covers reading the fields as well
    // as judging them.
    TPluginExecs exec;
    exec.SetText(c.Entry);
    EXPECT_EQ(TPluginLauncher::IsDue(exec, c.Hour, c.Min, c.Today, c.Weekday), c.Due)
        << c.Entry << " at " << c.Hour << ":" << c.Min << " on " << c.Today.Month << "/" << c.Today.Day;
  }
}

TEST_F(PluginTest, StartAndExitRunsAndTheTickRunEveryDueEntryInOrder) {
  for (const char* p : {"A", "B", "C"}) Program(p);
  TPluginExecList execs;
  // The kinds are mixed on purpose: each call below must pick out its own entries and keep their
  // order in the list.
  for (const char* e : {"A|8|00:00", "B|7|00:00", "C|1|00:00", "A|3|07:15", "C.exe|7|00:00"}) execs.Add(e);
  TRecordedStarts starts;
  Launcher.RunKind(&execs, pekStart);
  Launcher.RunKind(&execs, pekExit);
  Launcher.PluginTimerTick(&execs, 7, 15);
  std::vector<std::string> names;
  for (const TProcessStart& s : starts.Starts) {
    names.push_back(fs::path(s.Program).filename().string());
    EXPECT_EQ(s.Args, std::vector<std::string>{"/a"});
  }
  // The start run gives B and C, the exit run gives A, and the tick at 7:15 gives C, due at every
  // tick, and then the daily A.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A", "C", "A"}));
}

// Drives the automatic-run dialog: chooses Cycle, Month, Day, Hour and Minute, then OK.
void ChooseAndOK(int32_t Cycle, int32_t Month, int32_t Day, int32_t Hour, int32_t Min) {
  // The values are captured by copy because the callback runs only when the dialog opens, after
  // this function has returned.
  WhenModalShown([=](QWidget* Window) {
    TPluginExecDialog* d = GetPluginExecDialog();
    d->GetComboBoxCycle()->Choose(Cycle);
    // Months and days count from 1 but list positions from 0, hence the subtraction; hours and
    // minutes start at 0 and need none.
    d->GetComboBoxMonth()->SetItemIndex(Month - 1);
    d->GetComboBoxDay()->SetItemIndex(Day - 1);
    d->GetComboBoxHour()->SetItemIndex(Hour);
    d->GetComboBoxMin()->SetItemIndex(Min);
    ClickButton(Window, "OK");
  });
}

TEST_F(PluginTest, TheAutomaticRunDialogAddsChangesAndDeletesTheEntry) {
  Program("VelmoraDownload");
  File("VelmoraDownload.txt", "■ ダウンロード\r\n");
  Launcher.LoadPluginList(nullptr);
  TPluginExecList execs;
  // An entry of another plug-in, which has to survive the adding and the deleting below unchanged.
  execs.Add("Other|3|01:00");
  ChooseAndOK(6, 12, 31, 7, 30);
  Launcher.PluginAutoRunClick(0, &execs);
  EXPECT_EQ(GetPluginExecDialog()->GetTitle(), "ダウンロード");
  ASSERT_EQ(execs.GetCount(), 2);
  // The weekday field stays 0 because a yearly run does not use it.
  EXPECT_EQ(execs.GetItem(1)->GetText(), "VelmoraDownload|6|07:30|0|12|31");

  // The entry is shown when the dialog opens again: a yearly run on December 31 shows "12", "31".
  std::string month, day;
  // The lists are read while the dialog is open, and cancelling must leave the stored entry as it
  // was.
  WhenModalShown([&](QWidget* Window) {
    month = GetPluginExecDialog()->GetComboBoxMonth()->GetText();
    day = GetPluginExecDialog()->GetComboBoxDay()->GetText();
    ClickButton(Window, "キャンセル");
  });
  Launcher.PluginAutoRunClick(0, &execs);
  EXPECT_EQ(month + "/" + day, "12/31");
  EXPECT_EQ(execs.GetCount(), 2);

  // Cycle 0 means no automatic run, so confirming it removes the plug-in's entry instead of
  // storing one of kind 0.
  ChooseAndOK(0, 1, 1, 0, 0);
  Launcher.PluginAutoRunClick(0, &execs);
  EXPECT_EQ(execs.GetText(), "Other|3|01:00");
  Launcher.PluginAutoRunClick(5, &execs);  // no plug-in there: nothing
}

TEST_F(PluginTest, TheCycleShowsExactlyItsLists) {
  TPluginExecDialog* d = GetPluginExecDialog();
  // Week, month, day, hour, minute.
  const char* shown[] = {"-----", "-----", "----m", "---hm", "w--hm", "--dhm", "-Mdhm", "-----", "-----"};
  for (int32_t cycle = 0; cycle < 9; ++cycle) {
    d->GetComboBoxCycle()->Choose(cycle);
    std::string got = "-----";
    if (d->GetComboBoxWeek()->GetVisible()) got[0] = 'w';
    if (d->GetComboBoxMonth()->GetVisible()) got[1] = 'M';
    if (d->GetComboBoxDay()->GetVisible()) got[2] = 'd';
    if (d->GetComboBoxHour()->GetVisible()) got[3] = 'h';
    if (d->GetComboBoxMin()->GetVisible()) got[4] = 'm';
    EXPECT_EQ(got, shown[cycle]) << cycle;
  }
  d->SetTime(MakeTime(7, 45));
  d->SetWeekday(3);
  // Reset clears the cycle and the time but keeps the weekday, so 3 is still there afterwards.
  d->Reset();
  EXPECT_EQ(d->GetCycle(), 0);
  EXPECT_EQ(d->GetTime().Hour * 100 + d->GetTime().Min, 0);
  EXPECT_EQ(d->GetWeekday(), 3);
}

TEST_F(PluginTest, TheManagerDeletesThePluginsThreeFiles) {
  Program("A");
  File("A.txt", "■ Aの説明\r\n");
  File("A.bmp", SmallBmp());
  Program("B");
  File("B.txt", "B\r\n");
  // Without a text file a program does not appear in the manager's list, though it stays in the
  // folder.
  Program("NoText");
  TPluginCustDialog* d = GetPluginCustDialog();
  d->PluginFolder = FFolder.SysPath() + "/";
  std::vector<std::string> entries;
  bool enabledBefore = true;
  std::string question;
  WhenModalShown([&](QWidget* Window) {
    // The entries are copied while the dialog is open, because its list is empty once it has
    // closed.
    TStringList* items = d->GetListBoxPlutin()->Items();
    for (int32_t i = 0; i < items->GetCount(); ++i) entries.push_back(items->Get(i));
    enabledBefore = d->GetButtonDel()->GetEnabled();
    d->GetListBoxPlutin()->SetItemIndex(0);
    EXPECT_EQ(d->GetSelectedFileName(), "A.txt");
    // The answer to the question box is registered before the delete button is clicked, since that
    // click does not return until the box is closed.
    WhenModalShown([&](QWidget* Box) {
      for (const std::string& t : LabelTexts(Box)) question += t;
      ClickButton(Box, "OK");
    });
    d->GetButtonDel()->Click();
    ClickButton(Window, "閉じる");
  });
  d->Execute();
  // The manager shows the first line with its mark, unlike the launcher's captions, which drop it.
  EXPECT_EQ(entries, (std::vector<std::string>{"■ Aの説明", "B"}));
  EXPECT_FALSE(enabledBefore);
  EXPECT_NE(question.find("■ Aの説明 を削除します。よろしいですか？"), std::string::npos);
  EXPECT_FALSE(Exists("A") || Exists("A.txt") || Exists("A.bmp"));
  EXPECT_TRUE(Exists("B") && Exists("B.txt") && Exists("NoText"));
  // The list is emptied on closing, so the count is 0 even though B is still installed.
  EXPECT_EQ(d->GetListBoxPlutin()->GetCount(), 0);
}

}  // namespace
