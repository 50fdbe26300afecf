#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QCloseEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QProcess>
#include <QShowEvent>
#include <QTimer>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QWidget>
#include <filesystem>
#include <functional>
#include <utility>

#include "app/controls/CoolTabSets.h"
#include "platform/system/AppEvents.h"
#include "platform/system/DateTimes.h"
#include "platform/controls/Dialogs.h"
#include "platform/system/Cp932.h"
#include "app/controls/EditDates.h"
#include "app/main/MainActions.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/model/Files.h"
#include "testsupport/HeldToday.h"
#include "app/tests/MainFixture.h"
#include "platform/controls/ProgressDialogs.h"
#include "platform/system/SingleInstance.h"
#include "styleview/view/Schedules.h"
#include "app/controls/MessageStatusBars.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"
#include "app/dialogs/VelmoraDefaultDialogs.h"
#include "app/main/VelmoraMains.h"

namespace fs = std::filesystem;

namespace {

class MainWindowTest : public MainFixture {
protected:
  // A data folder holding the named books (each with a header and one good line) and settings
  // that point at it.
  void PrepareData(const std::vector<std::string>& Books, const std::string& More = "") {
    for (const std::string& b : Books) WriteBook(b, "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n");
    TStringList names;
    for (const std::string& b : Books) names.Add(b);
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=" + names.GetCommaText() + "\r\n" + More);
  }
  void WriteBook(const std::string& Name, const std::string& Content) {
    WriteFileBytes(FData.Path() / NativeFileName(Name), Content);
  }
  TVelmoraMain* Open() {
    StartOptions();
    Main.reset(New<TVelmoraMain>());
    return Main.get();
  }
  void Close() {
    Main.reset();
    FreeVelmoraOption();
  }
  std::string OpenBooks() {
    TStringList names;
    Main->GetSchedule()->GetBookNames(&names);
    return names.GetCommaText();
  }
  // The texts of the message boxes that Work shows, each answered with OK.
  static std::vector<std::string> BoxesOf(const std::function<void()>& Work) {
    std::vector<std::string> boxes;
    MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
      boxes.push_back(Msg);
      return mrOk;
    };
    Work();
    Application->ProcessMessages();
    MessageDlgAnswer() = nullptr;
    return boxes;
  }

  // A program folder of its own whose "Plugin/" holds the named (empty) plug-in programs.
  void UsePlugins(std::initializer_list<const char*> Names) {
    fs::create_directories(FProgram.Path() / "Plugin");
    for (const char* p : Names) {
      WriteFileBytes(FProgram.Path() / "Plugin" / p, "#!/bin/sh\n");
      fs::permissions(FProgram.Path() / "Plugin" / p, fs::perms::owner_all);
    }
    SetProgramFolderOverride(FProgram.SysPath() + "/");
  }

  // Sends a whole message of a later start with Text over the window's socket, as a second start
  // would, without waiting for the answer; the connection's descriptor, or -1.
  static int SendRaw(const std::string& Text) {
    const int fd = ConnectLocalSocket(InstanceSocketPath(MainWindowClassName), false);
    const std::string bytes = CopyDataBytes(Text + "\r\n");
    if (fd >= 0) (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return fd;
  }

  TTempDir FData;
  TTempDir FProgram;
  TOwned<TVelmoraMain> Main;
};

TEST_F(MainWindowTest, AFirstStartAsksForTheDataFolderCopiesTheDefaultsAndOpensTheBooks) {
  std::vector<bool> ticks;
  std::string edit;
  WhenModalShown([&](QWidget* Window) {
    TVelmoraDefaultDialog* d = GetVelmoraDefaultDialog();
    for (int32_t i = 0; i < d->GetCheckListBoxFiles()->Count(); ++i) ticks.push_back(d->GetCheckListBoxFiles()->GetChecked(i));
    edit = d->GetEdit()->GetText();
    EXPECT_TRUE(ClickButton(Window, "OK"));
  });
  TVelmoraMain* m = Open();
  EXPECT_EQ(ticks, std::vector<bool>(ddKindCount, true));
  const fs::path data = DefaultDataFolder();
  EXPECT_EQ(edit, data.string() + "/");
  for (const char* folder : {"Style", "Icon", "Icon/Weather", "Image", "Sound"}) EXPECT_TRUE(fs::is_directory(data / folder));
  EXPECT_TRUE(fs::exists(data / "Style" / "BlockMonthly.vls"));
  EXPECT_EQ(IniValue("DataPath"), data.string() + "/");
  EXPECT_EQ(OpenBooks(), "スケジュール.vld,イベント.vld,誕生日.vld,日記.vld");
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "BlockMonthly");
  EXPECT_EQ(m->GetCoolTabSet()->Tabs()->Get(m->GetCoolTabSet()->GetTabIndex()), "BlockMonthly");
  EXPECT_GT(m->GetSchedule()->View()->GetLayouts()->GetCount(), 0);
  EXPECT_EQ(m->GetSettingsFolder(), (FConfig.Path() / "Tarnwick" / "Velmora").string() + "/");
}

TEST_F(MainWindowTest, ACancelledFirstRunLeavesTheDataFolderUnset) {
  WhenModalShown([&](QWidget* Window) { EXPECT_TRUE(ClickButton(Window, "キャンセル")); });
  Open();
  EXPECT_EQ(VelmoraOption->DataPath, "");
  EXPECT_EQ(OpenBooks(), "");
  Close();
  EXPECT_EQ(IniValue("DataPath"), "(missing)");
  // No book was looked for: the books of the settings stay for the folder the next start takes.
  EXPECT_EQ(IniValue("Books"), "(missing)");
}

TEST_F(MainWindowTest, CloseAndReopenKeepPlacementTabsStartStyleBooksAndFlags) {
  PrepareData({"a.vld", "b.vld", "c.vld"}, "StyleTabs=Daily,Monthly,Yearly\r\nStartStyleName=Monthly\r\n");
  TVelmoraMain* m = Open();
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Monthly");
  m->SetBounds(30, 40, 700, 500);
  m->GetCoolTabSet()->SetTabIndex(2);
  m->GetCoolTabSet()->DoTabChanged();
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Yearly");
  m->GetSchedule()->CloseBook("b.vld");
  m->GetMessageStatusBar()->SetVisible(true);
  Close();
  EXPECT_EQ(IniValue("FormSize"), "30|40|700|500|0");
  EXPECT_EQ(IniValue("StartStyleName"), "Yearly");
  EXPECT_EQ(IniValue("Books"), "a.vld,c.vld");
  EXPECT_EQ(IniValue("StatusBarVisible"), "1");

  m = Open();
  EXPECT_EQ(m->GetBoundsRect(), Bounds(30, 40, 700, 500));
  EXPECT_EQ(m->GetCoolTabSet()->Tabs()->GetCommaText(), "Daily,Monthly,Yearly");
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 2);
  EXPECT_EQ(OpenBooks(), "a.vld,c.vld");
  EXPECT_TRUE(m->GetMessageStatusBar()->GetVisible());
}

TEST_F(MainWindowTest, AMaximisedWindowKeepsItsPreviousBoundsWithTheFlag) {
  PrepareData({"a.vld"}, "FormSize=10|20|640|480|0\r\n");
  TVelmoraMain* m = Open();
  m->Show();
  m->SetWindowState(wsMaximized);
  Application->ProcessMessages();
  Close();
  EXPECT_EQ(IniValue("FormSize"), "10|20|640|480|1");
}

// Without bounds kept from before (a first start), a maximised window keeps its own normal bounds
// instead of writing "-1" fields that would place it nowhere at the next start.
TEST_F(MainWindowTest, AMaximisedWindowWithoutEarlierBoundsKeepsItsNormalOnes) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  m->SetBounds(15, 25, 600, 400);
  m->Show();
  m->SetWindowState(wsMaximized);
  Application->ProcessMessages();
  const TRect normal = m->GetRestoredBounds();
  Close();
  EXPECT_EQ(IniValue("FormSize"), IntToStr(normal.Left) + "|" + IntToStr(normal.Top) + "|" + IntToStr(normal.Width()) +
                                      "|" + IntToStr(normal.Height()) + "|1");
  EXPECT_EQ(IniValue("FormSize").find("-1"), std::string::npos);
}

struct TStartStyleCase {
  const char* Tabs;
  const char* Start;
  int32_t TabIndex;
  const char* Shown;
};

TEST_F(MainWindowTest, AMissingStartStyleFallsBackToBlockMonthlyThenToNone) {
  const TStartStyleCase cases[] = {
      {"Daily,BlockMonthly,Yearly", "Gone", 1, "BlockMonthly"},
      {"Daily,Yearly", "Gone", -1, ""},
      {"Daily,Yearly", "Yearly", 1, "Yearly"},
  };
  for (const TStartStyleCase& c : cases) {
    SCOPED_TRACE(c.Start + std::string(" in ") + c.Tabs);
    PrepareData({"a.vld"}, std::string("StyleTabs=") + c.Tabs + "\r\nStartStyleName=" + c.Start + "\r\n");
    TVelmoraMain* m = Open();
    EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), c.TabIndex);
    EXPECT_EQ(m->GetSchedule()->GetStyleName(), c.Shown);
    Close();
  }
}

TEST_F(MainWindowTest, AStyleFileOfTheStyleFolderWinsOverTheBuiltInOne) {
  PrepareData({"a.vld"}, "StyleTabs=Daily,Mine\r\nStartStyleName=Mine\r\n");
  fs::create_directories(FData.Path() / "Style");
  {
    TOwned<TScheduleStyle> style(New<TScheduleStyle>());
    style->SetDefaultIndex(0);
    style->ApplyDefaultIndex();
    style->SetDefaultIndex(-1);
    style->SetName("Mine");
    style->SaveToFolder(FData.SysPath() + "/Style/");
  }
  TVelmoraMain* m = Open();
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Mine");
  EXPECT_GT(m->GetSchedule()->View()->GetLayouts()->GetCount(), 0);
}

// In resident mode closing hides the window, which the tray brings back; the session's end closes
// it. A desktop without a tray has no way back to a hidden window: there the window shows at the
// start and closing it ends the program, as without the resident mode.
TEST_F(MainWindowTest, ResidentCloseHidesWhereThereIsATrayAndTheSessionsEndCloses) {
  for (const bool tray : {true, false}) {
    SCOPED_TRACE(tray ? "tray" : "no tray");
    TTrayPresence presence(tray);
    App->SetShowMainForm(true);
    PrepareData({"a.vld"});
    TVelmoraMain* m = Open();
    m->Show();
    EXPECT_TRUE(m->CloseQuery());
    VelmoraOption->SetResident(true);
    EXPECT_EQ(VelmoraOption->GetResident(), tray);
    EXPECT_EQ(App->GetShowMainForm(), !tray);
    EXPECT_EQ(m->CloseQuery(), !tray);
    EXPECT_EQ(m->GetVisible(), !tray);
    m->QueryEndSession();
    EXPECT_TRUE(m->CloseQuery());
    Close();
  }
}

TEST_F(MainWindowTest, TheFirstShowWarnsOnceAboutUnreadableLines) {
  EXPECT_EQ(TVelmoraMain::ErrorWarningText(3),
            "エラーが 3件ありました！ 予定帳バーでエラーとなったデータを修正してください。");
  PrepareData({"a.vld"});
  WriteBook("a.vld", "=?/?/? \"本\"\r\n5/xx \"壊れた行\"\r\n5/3 word \"c\"\r\n5/3 \"良い行\"\r\n");
  TVelmoraMain* m = Open();
  std::vector<std::string> warnings;
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& t : LabelTexts(Box)) warnings.push_back(t);
    Box->close();
  });
  m->Show();
  Application->ProcessMessages();
  EXPECT_TRUE(m->GetFirstShowDone());
  EXPECT_EQ(warnings, std::vector<std::string>{TVelmoraMain::ReadDamageText(
                          2, {{"a.vld", "読めない行 2 行（そのまま残してあります）"}})});
}

// What the reader mended or kept of damaged books and of the style shown is said once, after the
// first show, in one box naming each file; the files stay as they were, and a whole book is not
// named.
TEST_F(MainWindowTest, TheFirstShowNamesEveryDamagedFileInOneBox) {
  PrepareData({"cut.vld", "cutdate.vld", "headless.vld", "zeros.vld", "whole.vld", "noend.vld"});
  const std::string cut = "=?/?/? \"本\"\r\n5/3 \"良い行\"\r\n5/4 \"切れ";
  const std::string cutDate = "=?/?/? \"本\"\r\n5/3 \"良い行\"\r\n2026/1";
  // A book edited by hand may end without a line end: it is whole.
  WriteBook("noend.vld", "=?/?/? \"本\"\r\n5/3 \"予定\"");
  WriteBook("cutdate.vld", cutDate);
  const std::string headless = "Mo 09:30~10:00 \"打ち合わせ\"\r\n?/?/25 \"給料日\"\r\n";
  const std::string zeros(4096, '\0');
  const std::string style = "[Style]\r\nName=BlockMonthly\r\nVersion=1.47\r\nDefault";
  WriteBook("cut.vld", cut);
  WriteBook("headless.vld", headless);
  WriteBook("zeros.vld", zeros);
  fs::create_directories(FData.Path() / "Style");
  WriteFileBytes(FData.Path() / "Style" / "BlockMonthly.vls", style);
  TVelmoraMain* m = Open();
  EXPECT_EQ(BoxesOf([m] { m->Show(); }),
            std::vector<std::string>{TVelmoraMain::ReadDamageText(
                2, {{"cut.vld",
                     "書き方を直して読んだ行 1 行（3 行目。次に保存する前に、読んだときのままの予定帳を Backup "
                     "フォルダに日時付きの名前で残します）、最後の行が途中で切れています"},
                    {"cutdate.vld", "読めない行 1 行（そのまま残してあります）、最後の行が途中で切れています"},
                    {"headless.vld", "見出し行がありません（既定の見出しで開きました）"},
                    {"zeros.vld", "中身がすべて 0 のバイトです（そのまま残してあります）"},
                    {"Style/BlockMonthly.vls", "一部しか読めませんでした（読めた設定で表示しています）"}})});
  EXPECT_EQ(BoxesOf([] {}), std::vector<std::string>{});
  Close();
  EXPECT_EQ(ReadFileBytes(FData.Path() / "cut.vld"), cut);
  EXPECT_EQ(ReadFileBytes(FData.Path() / "cutdate.vld"), cutDate);
  EXPECT_EQ(ReadFileBytes(FData.Path() / NativeFileName("headless.vld")), headless);
  EXPECT_EQ(ReadFileBytes(FData.Path() / "zeros.vld"), zeros);
  EXPECT_EQ(ReadFileBytes(FData.Path() / "Style" / "BlockMonthly.vls"), style);
  EXPECT_EQ(TVelmoraMain::ReadDamageText(0, {}), "");
}

// A line that would make hundreds of thousands of pieces is named once, in the start's box after
// the first show; one that stops short later is named when it does, through the message hook.
TEST_F(MainWindowTest, TheFirstShowNamesLinesThatStopShort) {
  PrepareData({"a.vld"});
  WriteBook("a.vld", "=?/?/? \"本\"\r\n5/3 &d(0~+10) \"x\"\r\n5/3 \"予定\"\r\n");
  TVelmoraMain* m = Open();
  TScheduleList* book = m->GetSchedule()->GetBooks()->GetList(0);
  const std::string why = "（日付が多すぎるため、表示できる数までで打ち切りました）";
  EXPECT_EQ(BoxesOf([m] { m->Show(); }),
            std::vector<std::string>{TScheduleAnalyze::CostlyLinesText({"a.vld： " + book->Items(0)->GetText() + why})});
  EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{});
  TScheduleItem* added = book->Add("1900/0/17~2027/1/3 \"z\"");
  EXPECT_EQ(TakeFilesMessages(),
            std::vector<std::string>{TScheduleAnalyze::CostlyLinesText({"a.vld： " + added->GetText() + why})});
  m->GetSchedule()->GetAnalyze()->Reanalyze();
  EXPECT_EQ(BoxesOf([] {}), std::vector<std::string>{});
  EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{});
  Close();
}

// Whatever the data folder holds, the window comes up; after the first show one box names every
// book that could not be opened and why; the settings keep those books, for they may come back.
TEST_F(MainWindowTest, HostileDataFoldersStillStartAndNameTheBooksTheyCannotOpen) {
  const struct {
    const char* Name;
    std::function<void(const fs::path& Data)> Make;
    const char* Reason;  // of b.vld; empty when it opens
  } cases[] = {
      {"a folder under a book's name", [](const fs::path& D) { fs::create_directory(D / "b.vld"); }, "ファイルではなくフォルダーです"},
      {"a link to itself", [](const fs::path& D) { fs::create_symlink(D / "b.vld", D / "b.vld"); }, "リンクが循環しています"},
      {"a book on a drive not mounted", [](const fs::path& D) { fs::create_symlink("/media/none/b.vld", D / "b.vld"); },
       "リンク先が見つかりません"},
      {"the templates under a folder",
       [](const fs::path& D) {
         WriteFileBytes(D / "b.vld", "=?/?/? \"本\"\r\n");
         fs::create_directory(D / "AddPropertys.vld");
       },
       ""},
      // Each count within its limit, a hundred million cells in all.
      {"a start style beyond the grid's bound",
       [](const fs::path& D) {
         WriteFileBytes(D / "b.vld", "=?/?/? \"本\"\r\n");
         fs::create_directories(D / "Style");
         WriteFileBytes(D / "Style" / "Huge.vls",
                        "[Style]\r\nName=Huge\r\nDefaultIndex=-1\r\n[Layout00]\r\nDefaultIndex=-1\r\nLayoutKind=0\r\n"
                        "Cycle=10000\r\nTerm=10000\r\nBlockDivideInfo=0:0:10000:10000\r\n");
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBook("a.vld", "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n");
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=a.vld,b.vld\r\nStyleTabs=Huge,Daily\r\nStartStyleName=Huge\r\n");
    c.Make(FData.Path());
    const auto files = [&] {
      std::string all;
      for (const char* f : {"a.vld", "Style/Huge.vls"})
        if (fs::is_regular_file(FData.Path() / f)) all += ReadFileBytes(FData.Path() / f);
      return all;
    };
    const std::string before = files();
    TVelmoraMain* m = Open();
    EXPECT_EQ(OpenBooks(), "a.vld,b.vld");
    const std::vector<std::string> boxes = BoxesOf([m] { m->Show(); });
    if (*c.Reason) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("b.vld"), std::string::npos) << boxes[0];
      EXPECT_NE(boxes[0].find(c.Reason), std::string::npos) << boxes[0];
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    Close();
    EXPECT_EQ(IniValue("Books"), "a.vld,b.vld");
    // Nothing the user has is written over: the style keeps its counts until the user saves it.
    EXPECT_EQ(files(), before);
    std::error_code ec;
    fs::remove_all(FData.Path(), ec);
    fs::create_directories(FData.Path());
  }
}

// A book that a reload cannot read (a data folder on a share not there after the wake from
// standby, a plug-in's book replaced by something else) is said in one box naming it and why, as
// at the start, and stays among the user's books, so that the settings keep it; once it can be
// read the next reload opens it without a word.
TEST_F(MainWindowTest, ABookThatAReloadCannotReadIsSaidAndKept) {
  const struct {
    const char* Kind;
    std::function<void(TVelmoraMain*)> Reload;
  } reloads[] = {
      {"all books", [](TVelmoraMain* M) { M->PowerResume(); }},
      {"named books",
       [](TVelmoraMain* M) {
         TStringList files;
         files.SetCommaText("b.vld");
         M->ReloadBooks(&files);
       }},
  };
  for (const auto& r : reloads) {
    SCOPED_TRACE(r.Kind);
    PrepareData({"a.vld", "b.vld"});
    TVelmoraMain* m = Open();
    const fs::path b = FData.Path() / "b.vld", away = FData.Path().parent_path() / "b.vld.away";
    fs::rename(b, away);
    fs::create_directory(b);
    std::vector<std::string> boxes = BoxesOf([&] { r.Reload(m); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              TVelmoraMain::UnopenedBooksText({{"b.vld", "ファイルではなくフォルダーです"}}, FData.SysPath() + "/"));
    EXPECT_EQ(m->GetSchedule()->GetBooks()->Count(), 1);
    EXPECT_EQ(OpenBooks(), "a.vld,b.vld");

    fs::remove(b);
    fs::rename(away, b);
    EXPECT_TRUE(BoxesOf([&] { r.Reload(m); }).empty());
    EXPECT_EQ(m->GetSchedule()->GetBooks()->Count(), 2);
    Close();
    EXPECT_EQ(IniValue("Books"), "a.vld,b.vld");
    std::error_code ec;
    fs::remove_all(FData.Path(), ec);
    fs::create_directories(FData.Path());
  }
}

// A book name of the settings that is not code page 932 (a hand-edited or damaged setting) is
// one book that cannot be opened: said once at the start and kept once, however often the
// program starts and ends.
TEST_F(MainWindowTest, ABookNameThatIsNotCodePage932IsKeptOnce) {
  for (const char* name : {"A\x82.vld", "\x81\xff.vld", "a\xa0" "b.vld", "\xfd.vld"}) {
    SCOPED_TRACE(name);
    PrepareData({"ok.vld"});
    const std::string books = std::string("ok.vld,") + name;
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=" + books + "\r\n");
    for (int run = 0; run < 2; ++run) {
      TVelmoraMain* m = Open();
      EXPECT_EQ(BoxesOf([m] { m->Show(); }),
                std::vector<std::string>{
                    TVelmoraMain::UnopenedBooksText({{name, FileNotFoundReason}}, FData.SysPath() + "/")});
      Close();
      EXPECT_EQ(IniValue("Books"), books) << run;
    }
  }
}

// The books of the settings keep their places through a run, wherever those that cannot be opened
// stand among them (a folder or a link to nowhere under a book's name, a book not in the data
// folder), and through a change of the open books in the book sidebar. The first show names these
// in one box, each with why, and where they were looked for; the window goes on. The weather book
// of the default list, which no download has made yet, is not said.
TEST_F(MainWindowTest, TheBooksOfTheSettingsKeepTheirPlacesAndThoseNotOpenedAreSaid) {
  const struct {
    const char* Books;
    std::vector<RUnopenedFile> Said;
    const char* AfterClosingMore;  // the settings' books once "more.vld" is closed in the sidebar
  } cases[] = {
      {"ok.vld,folder.vld,link.vld",
       {{"folder.vld", "ファイルではなくフォルダーです"}, {"link.vld", "リンク先が見つかりません"}},
       "ok.vld,folder.vld,link.vld"},
      {"folder.vld,ok.vld,gone.vld,more.vld,週間天気.vld",
       {{"folder.vld", "ファイルではなくフォルダーです"}, {"gone.vld", FileNotFoundReason}},
       "folder.vld,ok.vld,gone.vld"},
      {"gone.vld,more.vld,link.vld,ok.vld",
       {{"gone.vld", FileNotFoundReason}, {"link.vld", "リンク先が見つかりません"}},
       "gone.vld,link.vld,ok.vld"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Books);
    for (const char* b : {"ok.vld", "more.vld"}) WriteBook(b, "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n");
    fs::create_directory(FData.Path() / "folder.vld");
    fs::create_symlink("/media/none/link.vld", FData.Path() / "link.vld");
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=" + c.Books + "\r\n");
    TVelmoraMain* m = Open();
    EXPECT_EQ(BoxesOf([m] { m->Show(); }),
              std::vector<std::string>{TVelmoraMain::UnopenedBooksText(c.Said, FData.SysPath() + "/")});
    Close();
    const std::string kept = std::string(c.Books).substr(0, std::string(c.Books).find(",週間天気.vld"));
    EXPECT_EQ(IniValue("Books"), kept);

    m = Open();
    m->GetSchedule()->CloseBook("more.vld");
    m->LoadedBooksChanged();
    EXPECT_EQ(IniValue("Books"), c.AfterClosingMore);
    Close();
    std::error_code ec;
    fs::remove_all(FData.Path(), ec);
    fs::create_directories(FData.Path());
  }
}

// Later starts are heard while the books are read. A book that takes over a second shows the
// progress dialog with its name; a "/Q" then stops the opening and ends the program, the books not
// read staying in the settings; any other message is acted on once the window is made.
TEST_F(MainWindowTest, LaterStartsAreHeardWhileTheBooksOpen) {
  const struct {
    const char* Sent;
    bool Quits;
    const char* Open;
  } cases[] = {
      {"/Q", true, "a.vld,b.vld"},
      {"/R\r\nc.vld", false, "a.vld,b.vld,c.vld"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Sent);
    PrepareData({"a.vld", "c.vld"});
    std::string big = "=?/?/? \"大\"\r\n";
    for (int i = 0; i < 40000; ++i) big += "5/3 \"予定\"\r\n";
    WriteBook("b.vld", big);
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=a.vld,b.vld\r\n");
    TDateTime clock{2025, 6, 10, 9, 0, 0, 0};
    SetNowOverride(clock);
    std::string shown;
    int client = -1;
    WorkProgressHandler() = [&](const std::string&) {
      // Each step of the work takes 0.3 seconds; the message comes once the dialog shows.
      clock.MSec += 300;
      if (clock.MSec >= 1000) clock.MSec -= 1000, ++clock.Sec;
      SetNowOverride(clock);
      TProgressDialog* progress = VelmoraMain ? VelmoraMain->GetBookProgress() : nullptr;
      if (!progress || !progress->GetShowing()) return;
      shown = progress->GetText();
      if (client < 0) client = SendRaw(c.Sent);
    };
    Open();
    WorkProgressHandler() = nullptr;
    SetNowOverride(std::nullopt);
    EXPECT_EQ(Application->GetTerminated(), c.Quits);
    EXPECT_NE(shown.find("b.vld"), std::string::npos) << shown;
    EXPECT_EQ(OpenBooks(), c.Open);
    Close();
    EXPECT_EQ(IniValue("Books"), c.Open);
    if (client >= 0) close(client);
    App.reset();
    App.reset(New<TApplication>());
  }
}

// A large book that another program changed through and through is read anew with the progress of
// the start, which names the book and, once shown, keeps the person's input from the page whose book
// is half read. The watch's look while books are read (here for "/R") reads nothing; its next look
// does.
TEST_F(MainWindowTest, ABookChangedOutsideIsReadAgainWithTheProgressOfTheStart) {
  PrepareData({"a.vld"});
  std::string big = "=?/?/? \"大\"\r\n";
  for (int i = 0; i < 40000; ++i) big += "5/3 \"予定\"\r\n";
  WriteBook("b.vld", big);
  WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=a.vld,b.vld\r\n");
  Open();
  const auto count = [this](const char* Book) { return Main->GetSchedule()->GetBooks()->FindList(Book)->Count(); };
  TDateTime clock{2025, 6, 10, 9, 0, 0, 0};
  SetNowOverride(clock);
  std::string shown;
  bool modal = false;
  std::function<void()> whileShown;
  WorkProgressHandler() = [&](const std::string&) {
    // Each step of the work takes 0.3 seconds.
    clock.MSec += 300;
    if (clock.MSec >= 1000) clock.MSec -= 1000, ++clock.Sec;
    SetNowOverride(clock);
    TProgressDialog* progress = Main->GetBookProgress();
    if (!progress || !progress->GetShowing()) return;
    shown = progress->GetText();
    modal = QApplication::activeModalWidget() != nullptr;
    if (whileShown) std::exchange(whileShown, nullptr)();
  };
  std::string changed = "=?/?/? \"大\"\r\n";
  for (int i = 0; i < 40000; ++i) changed += "5/3 \"予定二\"\r\n";
  WriteBook("b.vld", changed + "5/4 \"外\"\r\n");
  Main->ReloadChangedBooks();
  EXPECT_NE(shown.find("b.vld"), std::string::npos) << shown;
  EXPECT_TRUE(modal);
  EXPECT_EQ(count("b.vld"), 40001);

  WriteBook("a.vld", "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n5/5 \"外\"\r\n");
  int32_t duringRead = -1;
  whileShown = [&] {
    Main->ReloadChangedBooks();
    duringRead = count("a.vld");
  };
  TStringList files;
  files.Add("b.vld");
  Main->ReloadBooks(&files);
  EXPECT_EQ(duringRead, 1);
  Main->ReloadChangedBooks();
  EXPECT_EQ(count("a.vld"), 2);
  WorkProgressHandler() = nullptr;
  SetNowOverride(std::nullopt);
}

// A later start that leaves while its message is handled harms nothing: the data folder dialog of
// "/P" and the reload of "/R" run to their end, the answer goes nowhere, and the next start is
// answered.
TEST_F(MainWindowTest, ALaterStartThatLeavesWhileItsMessageIsHandledHarmsNothing) {
  PrepareData({"a.vld", "b.vld"});
  Open();
  // The client leaves while the dialog shows, or while the reload reads the books.
  int client = -1;
  const auto leave = [this, &client] {
    if (client >= 0) LeaveWhileEventsRun(client, Main->GetReceiver());
  };
  for (const char* sent : {"/P", "/R"}) {
    SCOPED_TRACE(sent);
    bool asked = false;
    WhenModalShown([&](QWidget* Window) {
      asked = true;
      leave();
      EXPECT_TRUE(ClickButton(Window, "キャンセル"));
    });
    WorkProgressHandler() = [&](const std::string&) { leave(); };
    client = SendRaw(sent);
    ASSERT_GE(client, 0);
    for (QDeadlineTimer deadline(60000); client >= 0 && !deadline.hasExpired();) QCoreApplication::processEvents();
    WorkProgressHandler() = nullptr;
    EndModalWatches();
    EXPECT_EQ(client, -1);
    EXPECT_EQ(asked, std::string(sent) == "/P");
    const int next = SendRaw("/R\r\nb.vld");
    ASSERT_GE(next, 0);
    EXPECT_TRUE(AnsweredWhileEventsRun(next));
    close(next);
    EXPECT_EQ(OpenBooks(), "a.vld,b.vld");
  }
}

// A later start killed while another's data folder dialog shows: a "/P" start's dialog shows and
// that start waits; a second "/P" start is killed by its process id while it waits; Esc leaves the
// dialog. The waiting start gets its answer and ends, the killed start's "/P" is acted on after it
// (the dialog once more), and "終了" ends the program.
TEST_F(MainWindowTest, AKilledLaterStartLeavesTheWaitingOneItsAnswerAndTheProgramItsEnd) {
  TTempDir runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const TEnvVar runtimeVar("XDG_RUNTIME_DIR", runtime.Path().string());
  PrepareData({"a.vld"});
  // The running program's lock, as its start took it: the later starts hand over.
  const TInstanceHandle lock = CheckSingleInstance(MainWindowClassName, false, false, "Velmora");
  ASSERT_TRUE(lock && lock->Held());
  TVelmoraMain* m = Open();
  App->SetMainForm(m);
  int handled = 0;
  const auto handle = m->GetReceiver()->OnCopyData;
  m->GetReceiver()->OnCopyData = [&](const TCopyDataMessage& M) {
    ++handled;
    handle(M);
  };
  QProcess waiting;
  QProcess killed;
  const auto startLater = [](QProcess& P) { P.start(VELMORA_PROGRAM_DIR "/Velmora", {"/P"}); };
  TVelmoraDefaultDialog* dialog = GetVelmoraDefaultDialog();
  const auto escape = [dialog] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->Handle(), &key);
  };
  // Each step waits for what the one before brought about.
  int step = 0;
  const QDeadlineTimer deadline(120000);
  QTimer steps;
  QObject::connect(&steps, &QTimer::timeout, [&] {
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "stuck at step " << step;
      steps.stop();
      m->ExitClick();
      return;
    }
    switch (step) {
      case 0:
        if (!dialog->Modal()) return;
        startLater(killed);
        break;
      case 1:
        // Its message has come: the start waits for its answer.
        if (m->GetReceiver()->WaitingCount() == 0 && handled < 2) return;
        ASSERT_EQ(kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
        break;
      case 2:
        if (killed.state() != QProcess::NotRunning) return;
        escape();
        break;
      case 3:
        if (waiting.state() != QProcess::NotRunning) return;
        EXPECT_EQ(waiting.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(waiting.exitCode(), 0);
        break;
      case 4:
        if (!dialog->Modal()) return;
        escape();
        break;
      case 5:
        if (dialog->Modal()) return;
        steps.stop();
        // "終了" of the main menu.
        m->GetActions()->Action("ActionExit")->Execute();
        break;
    }
    ++step;
  });
  steps.start(10);
  startLater(waiting);
  m->RunUntilEnd();
  EXPECT_EQ(step, 6);
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(Application->GetTerminated());
  App->SetMainForm(nullptr);
  App->Resume();
  Close();
}

// Eight later starts "Velmora /P" at once: each data folder dialog is left as it shows, by a
// synthetic Esc whose release never comes (the key stays down and repeats, as the desktop repeats a
// key whose release it never saw), by the window manager's close, or by the program hiding it. Every
// start is answered, and one more "/P" then shows its dialog, which stays while the held key repeats
// into it, until it is left the same way.
TEST_F(MainWindowTest, EveryLaterDataFolderStartShowsItsDialogHoweverTheOnesBeforeWereLeft) {
  TTempDir runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const TEnvVar runtimeVar("XDG_RUNTIME_DIR", runtime.Path().string());
  PrepareData({"a.vld"});
  const TInstanceHandle lock = CheckSingleInstance(MainWindowClassName, false, false, "Velmora");
  ASSERT_TRUE(lock && lock->Held());
  TVelmoraMain* m = Open();
  m->Show();
  int handled = 0;
  const auto handle = m->GetReceiver()->OnCopyData;
  m->GetReceiver()->OnCopyData = [&](const TCopyDataMessage& M) {
    ++handled;
    handle(M);
  };
  TVelmoraDefaultDialog* dialog = GetVelmoraDefaultDialog();
  QWidget* window = dialog->Handle();
  ulong time = 1000;
  const auto key = [&time](QWidget* W, QEvent::Type Type, ulong At) {
    QKeyEvent event(Type, Qt::Key_Escape, Qt::NoModifier);
    event.setTimestamp(At);
    QCoreApplication::sendEvent(W, &event);
  };
  bool held = false;
  enum TMeans { mKey, mWindowManager, mProgram };
  const auto leave = [&](TMeans Means) {
    switch (Means) {
      case mKey:
        key(window, QEvent::KeyPress, time += 100);
        held = true;
        break;
      case mWindowManager: {
        QCloseEvent close;
        QCoreApplication::sendEvent(window->windowHandle(), &close);
        break;
      }
      case mProgram: dialog->Hide(); break;
    }
  };
  const struct {
    const char* Name;
    TMeans Means;
  } cases[] = {{"a synthetic Esc left down", mKey}, {"the window manager's close", mWindowManager},
               {"the program hiding it", mProgram}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    handled = 0;
    int shown = 0;
    // Ticks the last start's dialog has shown; -1 once it was left.
    int last = 0;
    dialog->OnShow = [&shown](TObject*) { ++shown; };
    std::vector<std::unique_ptr<QProcess>> starts;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      // The held key repeats into whatever has the keys: a release and a press of one time.
      if (held) {
        QWidget* target = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m->Handle();
        time += 40;
        key(target, QEvent::KeyRelease, time);
        key(target, QEvent::KeyPress, time);
      }
      if (!dialog->Modal() || !window->isVisible()) return;
      if (starts.size() == 8) {
        // Left once every start's message has come.
        if (handled + m->GetReceiver()->WaitingCount() == 8) leave(c.Means);
      } else if (last >= 0 && ++last > 20) {
        last = -1;
        leave(c.Means);
      }
    });
    ticks.start(10);
    const auto run = [&](int Count) {
      for (int i = 0; i < Count; ++i) {
        starts.push_back(std::make_unique<QProcess>());
        starts.back()->start(VELMORA_PROGRAM_DIR "/Velmora", {"/P"});
      }
      const auto ended = [&] {
        for (const auto& p : starts)
          if (p->state() != QProcess::NotRunning) return false;
        return true;
      };
      for (QDeadlineTimer deadline(120000); !ended() && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (const auto& p : starts) p->waitForFinished(0);
      }
      // A showing left waiting for ever is ended, so that the case can end.
      if (dialog->Modal()) dialog->SetModalResult(mrCancel);
      for (const auto& p : starts) {
        EXPECT_EQ(p->state(), QProcess::NotRunning);
        EXPECT_EQ(p->exitCode(), 0);
      }
    };
    run(8);
    EXPECT_EQ(handled, 8);
    EXPECT_EQ(shown, 8);
    run(1);
    ticks.stop();
    dialog->OnShow = nullptr;
    EXPECT_EQ(handled, 9);
    EXPECT_EQ(shown, 9);
    EXPECT_EQ(last, -1) << "the last dialog did not stay";
    if (held) key(m->Handle(), QEvent::KeyRelease, time += 100);
    held = false;
  }
  Close();
}

// Where no place for the socket of later starts can be made (the runtime folder's path too long
// and no short folder to be had), the first start says so once, naming the place it tried and that
// later starts cannot reach it, and runs.
TEST_F(MainWindowTest, AFirstStartThatCannotListenNamesThePlaceItTried) {
  TTempDir runtime;
  const fs::path deep = runtime.Path() / std::string(150, 'r');
  fs::create_directories(deep);
  fs::permissions(deep, fs::perms::owner_all, fs::perm_options::replace);
  const TEnvVar runtimeVar("XDG_RUNTIME_DIR", deep.string());
  // The short folders' place is a file (of a Japanese name, named in the message as the system
  // writes text): no folder can be made in it.
  const fs::path place = runtime.Path() / NativeFileName("置き場");
  WriteFileBytes(place, "");
  SetShortSocketFolderOverride(place.string());
  PrepareData({"a.vld"});
  RecordFilesMessages();
  Open();
  const std::vector<std::string> messages = TakeFilesMessages();
  SetShortSocketFolderOverride("");
  ASSERT_EQ(messages.size(), 1u);
  const std::string tried = SystemFileName((place / ("velmora-" + std::to_string(geteuid()))).string());
  EXPECT_NE(messages[0].find("\"" + tried + "\""), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("このプログラムに届きません"), std::string::npos) << messages[0];
  EXPECT_EQ(OpenBooks(), "a.vld");
}

// A later start that comes while the first start is still starting (it holds its lock, and makes
// its socket only with its window) waits for it and hands its arguments over.
TEST_F(MainWindowTest, ALaterStartDuringTheFirstStartsStartHandsItsArgumentsOver) {
  TTempDir runtime;
  fs::permissions(runtime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const TEnvVar runtimeVar("XDG_RUNTIME_DIR", runtime.Path().string());
  PrepareData({"a.vld"});
  WriteBook("b.vld", "=?/?/? \"b\"\r\n5/4 \"two\"\r\n");
  const TInstanceHandle lock = CheckSingleInstance(MainWindowClassName, false, false, "Velmora");
  ASSERT_TRUE(lock && lock->Held());
  QProcess later;
  later.start(VELMORA_PROGRAM_DIR "/Velmora", {"/R", "b.vld"});
  ASSERT_TRUE(later.waitForStarted(60000));
  // The later start waits, the lock's file open, before the window exists.
  ASSERT_TRUE(WaitUntilOpenedBy(later.processId(), InstanceLockPath("Velmora")));
  Open();
  for (QDeadlineTimer deadline(60000); later.state() != QProcess::NotRunning && !deadline.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    later.waitForFinished(10);
  }
  EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
  EXPECT_EQ(OpenBooks(), "a.vld,b.vld");
  Close();
}

TEST_F(MainWindowTest, ReloadBooksClosesTheNamedBooksBackwardsAndOpensThemInOrder) {
  PrepareData({"a.vld", "b.vld", "c.vld"});
  WriteBook("d.vld", "=?/?/? \"本\"\r\n");
  TVelmoraMain* m = Open();
  TStringList files;
  files.SetCommaText("c.vld,d.vld,a.vld");
  m->ReloadBooks(&files);
  EXPECT_EQ(OpenBooks(), "b.vld,c.vld,d.vld,a.vld");
  m->GetSchedule()->CloseBook("c.vld");
  m->PowerResume();
  EXPECT_EQ(OpenBooks(), "a.vld,b.vld,c.vld");
}

// "/R" opens books of the data folder only: a name with a folder of its own opens nothing.
TEST_F(MainWindowTest, ReloadOpensOnlyPlainNamesOfTheDataFolder) {
  PrepareData({"a.vld", "b.vld"});
  const fs::path outside = FData.Path().parent_path() / "x.vld";
  WriteFileBytes(outside, "=?/?/? \"外\"\r\n");
  fs::create_directories(FData.Path() / "sub");
  WriteFileBytes(FData.Path() / "sub" / "x.vld", "=?/?/? \"下\"\r\n");
  TVelmoraMain* m = Open();
  m->GetSchedule()->CloseBook("b.vld");
  const struct {
    std::string Name;
    const char* Open;
  } cases[] = {
      {"../x.vld", "a.vld"},
      {"..\\x.vld", "a.vld"},
      {"sub/x.vld", "a.vld"},
      {"b.vld", "a.vld,b.vld"},
  };
  for (const auto& c : cases) {
    TStringList lines;
    lines.Add("/R");
    lines.Add(c.Name);
    VelmoraOption->ParseParams(&lines);
    VelmoraOption->DoCommandLine(true);
    EXPECT_EQ(OpenBooks(), c.Open) << c.Name;
  }
  std::error_code ec;
  fs::remove(outside, ec);
  (void)m;
}

TEST_F(MainWindowTest, CommandLinesReloadOrAskForTheDataFolder) {
  PrepareData({"a.vld"});
  WriteBook("b.vld", "=?/?/? \"本\"\r\n");
  TVelmoraMain* m = Open();
  TStringList lines;
  lines.SetCommaText("/r,b.vld");
  VelmoraOption->ParseParams(&lines);
  VelmoraOption->DoCommandLine(true);
  EXPECT_EQ(OpenBooks(), "a.vld,b.vld");
  std::vector<bool> ticks;
  WhenModalShown([&](QWidget* Window) {
    TVelmoraDefaultDialog* d = GetVelmoraDefaultDialog();
    for (int32_t i = 0; i < d->GetCheckListBoxFiles()->Count(); ++i) ticks.push_back(d->GetCheckListBoxFiles()->GetChecked(i));
    EXPECT_TRUE(ClickButton(Window, "キャンセル"));
  });
  lines.SetCommaText("/P");
  VelmoraOption->ParseParams(&lines);
  VelmoraOption->DoCommandLine(true);
  EXPECT_EQ(ticks, std::vector<bool>(ddKindCount, true));
  (void)m;
}

TEST_F(MainWindowTest, TheBottomBarCentresTheTodayButtonAndKeepsTheDateEditRight) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  struct TWidthCase {
    int32_t Width;
    int32_t TodayLeft;
  };
  const int32_t edit = m->GetEditDate()->GetWidth();
  for (const TWidthCase& c : {TWidthCase{800, 387}, TWidthCase{601, 288}, TWidthCase{600, 287}}) {
    SCOPED_TRACE(c.Width);
    m->SetBounds(0, 0, c.Width, 400);
    m->LayoutBars();
    EXPECT_EQ(m->GetTriangleButton(1)->GetLeft(), c.TodayLeft);
    EXPECT_EQ(m->GetTriangleButton(0)->GetLeft(), c.TodayLeft - 25);
    EXPECT_EQ(m->GetTriangleButton(2)->GetLeft(), c.TodayLeft + 25);
    EXPECT_EQ(m->GetEditDate()->GetLeft(), std::max(c.TodayLeft + 50, c.Width - edit - 32));
    EXPECT_EQ(m->GetCoolTabSet()->GetWidth(), c.Width - 28);
  }
}

// Shrunk as far as it goes, the window still shows the first tab, the toolbar, the three buttons
// and the whole date box side by side, and room for the view.
TEST_F(MainWindowTest, AShrunkWindowKeepsTheBarsWhole) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  m->SetBounds(0, 0, 150, 100);
  m->LayoutBars();
  const TCustomControl* toolBar = m->GetActions()->GetActionToolBar();
  EXPECT_LE(toolBar->GetLeft() + toolBar->GetWidth(), m->GetTriangleButton(0)->GetLeft());
  const TTriangleButton* next = m->GetTriangleButton(2);
  EXPECT_LE(next->GetLeft() + next->GetWidth(), m->GetEditDate()->GetLeft());
  EXPECT_LE(m->GetEditDate()->GetLeft() + m->GetEditDate()->GetWidth(), m->GetClientWidth());
  EXPECT_GE(m->GetCoolTabSet()->GetWidth(), m->GetCoolTabSet()->TabWidth(0));
  EXPECT_GE(m->GetClientHeight(), m->GetPanelTop()->GetHeight() + m->GetPanelBottom()->GetHeight() + 100);
}

// The bars are laid out from the first show, where the window keeps the size it was made with and
// gets no resize, and again at every resize, growing or shrinking; the page fills what is left.
TEST_F(MainWindowTest, TheBarsAndThePageFollowTheWindowFromTheFirstShowOn) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  const int32_t edit = m->GetEditDate()->GetWidth();
  auto expectLaidOut = [&](TPoint Size) {
    SCOPED_TRACE(Size.X);
    EXPECT_EQ(m->GetClientWidth(), Size.X);
    EXPECT_EQ(m->GetClientHeight(), Size.Y);
    EXPECT_EQ(m->GetCoolTabSet()->GetWidth(), Size.X - 28);
    const int32_t today = (Size.X - 25) / 2;
    EXPECT_EQ(m->GetTriangleButton(1)->GetLeft(), today);
    EXPECT_EQ(m->GetTriangleButton(0)->GetLeft(), today - 25);
    EXPECT_EQ(m->GetTriangleButton(2)->GetLeft(), today + 25);
    EXPECT_EQ(m->GetEditDate()->GetLeft(), Size.X - edit - 32);
    const int32_t bottom = Size.Y - m->GetMessageStatusBar()->GetHeight() * m->GetMessageStatusBar()->GetVisible();
    EXPECT_EQ(m->GetPanelBottom()->GetTop() + m->GetPanelBottom()->GetHeight(), bottom);
    EXPECT_EQ(m->GetSchedule()->GetTop(), m->GetPanelTop()->GetHeight());
    EXPECT_EQ(m->GetSchedule()->GetTop() + m->GetSchedule()->GetHeight(), m->GetPanelBottom()->GetTop());
    EXPECT_EQ(m->GetSchedule()->GetWidth(), Size.X);
  };
  // Where the platform keeps the window where it was made (a compositor tells a window nothing of
  // its place), the first show brings no move either: the show itself lays the bars out.
  QShowEvent shown;
  QApplication::sendEvent(m->Handle(), &shown);
  expectLaidOut({800, 600});
  m->Show();
  for (const TPoint size : {TPoint{3000, 2000}, TPoint{1000, 700}}) {
    m->SetBounds(0, 0, size.X, size.Y);
    expectLaidOut(size);
  }
}

TEST_F(MainWindowTest, TheReanalysisMessageNamesTheBookAndTheNewItem) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TScheduleItem* item = m->GetSchedule()->GetBooks()->GetList(0)->GetItem(0);
  m->ShowReanalysisMessage(0, nullptr, item);
  EXPECT_EQ(m->GetMessageStatusBar()->GetMes(), "a.vld「予定」 の再解析を行いました。");
  m->ShowReanalysisMessage(5, item, nullptr);
  EXPECT_EQ(m->GetMessageStatusBar()->GetMes(), "a.vld「予定」 の再解析を行いました。");
}

}  // namespace

namespace {

TEST_F(MainWindowTest, TheFirstShowRunsTheAtStartPluginsOnce) {
  UsePlugins({"Starter", "Leaver"});
  PrepareData({"a.vld"}, "PluginExecs=Leaver|8|00:00,Starter.exe|7|00:00\r\n");
  TRecordedStarts starts;
  TVelmoraMain* m = Open();
  EXPECT_TRUE(starts.Starts.empty());
  m->Show();
  Application->ProcessMessages();
  m->Hide();
  m->Show();
  Application->ProcessMessages();
  ASSERT_EQ(starts.Starts.size(), 1u);
  EXPECT_EQ(starts.Starts[0].Program, (FProgram.Path() / "Plugin" / "Starter").string());
  EXPECT_EQ(starts.Starts[0].Args, std::vector<std::string>{"/a"});
  Close();
  SetProgramFolderOverride(VELMORA_DATA_DIR "/");
}

}  // namespace

#include "foundation/calendar/SunRise.h"
#include "foundation/calendar/DateStrs.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "app/dialogs/VelmoraOptionDialogs.h"

namespace {

TEST_F(MainWindowTest, TheOptionDialogListsTheSoundsAnewKeepsTheNamesItShowsAndCancelChangesNothing) {
  PrepareData({"a.vld"}, "SunriseAreaNo=40\r\nAlarmFileName=alarm.wav\r\n");
  TVelmoraMain* m = Open();
  fs::path sound = FData.Path() / "Sound";
  WriteFileBytes(sound / "alarm.wav", "RIFF");
  WriteFileBytes(sound / "chime.wav", "RIFF");
  WriteFileBytes(sound / "notes.txt", "x");
  m->SaveSettings();
  const std::string before = IniText();

  TVelmoraOptionDialog* d = GetVelmoraOptionDialog();
  std::vector<std::string> sounds, place;
  int32_t places = 0;
  WhenModalShown([&](QWidget* Window) {
    for (int32_t i = 0; i < d->GetComboBoxAlarm()->ItemCount(); ++i) sounds.push_back(d->GetComboBoxAlarm()->Item(i));
    places = d->GetComboBoxSunriseAreaNo()->ItemCount();
    place = {d->GetComboBoxSunriseAreaNo()->Item(0), d->GetComboBoxSunriseAreaNo()->GetText(),
             d->GetComboBoxAlarm()->GetText()};
    d->SetSunriseAreaNo(85);
    d->SetChimeEnabled(false);
    ClickButton(Window, "キャンセル");
  });
  m->OptionClick();
  EXPECT_EQ(sounds, (std::vector<std::string>{"alarm.wav", "chime.wav"}));
  EXPECT_EQ(places, 86);
  EXPECT_EQ(place, (std::vector<std::string>{"北海道札幌市", "京都府京都駅", "alarm.wav"}));
  EXPECT_EQ(IniText(), before);
  EXPECT_EQ(SunrisePlaceIndex, 40);

  // A typed name keeps only its file name, whether it is in the sound folder or not.
  WhenModalShown([&](QWidget* Window) {
    d->GetComboBoxAlarm()->SetText("/elsewhere/my.wav");
    d->GetComboBoxChime()->SetText("typed.wav");
    d->SetSunriseAreaNo(85);
    d->SetStatusBarVisible(true);
    ClickButton(Window, "OK");
  });
  m->OptionClick();
  EXPECT_EQ(IniValue("AlarmFileName"), "my.wav");
  EXPECT_EQ(IniValue("ChimeFileName"), "typed.wav");
  EXPECT_EQ(IniValue("SunriseAreaNo"), "85");
  EXPECT_EQ(SunrisePlaceIndex, 85);
  EXPECT_TRUE(m->GetMessageStatusBar()->GetVisible());

  // The next opening lists a sound put into the folder meanwhile and shows the stored names, also
  // those the folder does not hold; an OK that changes only another setting keeps them.
  WriteFileBytes(sound / "later.wav", "RIFF");
  std::vector<std::string> listed, shown;
  WhenModalShown([&](QWidget* Window) {
    for (int32_t i = 0; i < d->GetComboBoxChime()->ItemCount(); ++i) listed.push_back(d->GetComboBoxChime()->Item(i));
    shown = {d->GetComboBoxAlarm()->GetText(), d->GetComboBoxChime()->GetText()};
    d->SetSunriseAreaNo(3);
    ClickButton(Window, "OK");
  });
  m->OptionClick();
  EXPECT_EQ(listed, (std::vector<std::string>{"alarm.wav", "chime.wav", "later.wav"}));
  EXPECT_EQ(shown, (std::vector<std::string>{"my.wav", "typed.wav"}));
  EXPECT_EQ(IniValue("AlarmFileName"), "my.wav");
  EXPECT_EQ(IniValue("ChimeFileName"), "typed.wav");
  EXPECT_EQ(IniValue("SunriseAreaNo"), "3");
  Close();
}

// A place chosen in the option dialog shows at once in the almanac's sunrise and sunset pieces,
// the list's first place as well as any other.
TEST_F(MainWindowTest, EveryPlaceOfTheSunriseListAppliesToTheAlmanacAtOnce) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TScheduleAnalyze* analyze = m->GetSchedule()->GetAnalyze();
  analyze->FAlmanacFilter.set(14).set(15);
  analyze->SetRange(2026, 1, true);
  const RDate day{2026, 12, 17};
  auto shown = [&](int32_t Kind) -> std::string {
    for (int32_t i = 0; i < analyze->GetCount(); ++i) {
      TSchedulePiece* piece = analyze->GetItem(i);
      if (piece->FAlmanacKind == Kind && piece->FDate == day) return piece->FTitle;
    }
    return std::string("(none)");
  };
  TVelmoraOptionDialog* d = GetVelmoraOptionDialog();
  for (int32_t place : {0, 42, 0, 23}) {
    WhenModalShown([&](QWidget* Window) {
      d->SetSunriseAreaNo(place);
      ClickButton(Window, "OK");
    });
    m->OptionClick();
    ASSERT_EQ(SunrisePlaceIndex, place);
    EXPECT_EQ(shown(14), DateItemToStr(14, day)) << SunrisePlaces[static_cast<size_t>(place)].Name;
    EXPECT_EQ(shown(15), DateItemToStr(15, day)) << SunrisePlaces[static_cast<size_t>(place)].Name;
  }
  // Sapporo's winter day is shorter than Tokyo's: the texts differ between the places.
  SunrisePlaceIndex = 0;
  const std::string sapporo = DateItemToStr(14, day);
  SunrisePlaceIndex = 23;
  EXPECT_NE(sapporo, DateItemToStr(14, day));
  Close();
}

}  // namespace

namespace {

TEST_F(MainWindowTest, ExitRunsTheAtExitPluginsAndUpdateAndSiteStartNothing) {
  UsePlugins({"Leaver"});
  PrepareData({"a.vld"}, "PluginExecs=Leaver|8|00:00\r\n");
  TRecordedStarts starts;
  TVelmoraMain* m = Open();
  m->Show();
  Application->ProcessMessages();
  std::string shown;
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& t : LabelTexts(Box)) shown += t;
    Box->close();
  });
  m->UpdateClick();
  EXPECT_EQ(shown, "更新の確認は利用できません。");
  EXPECT_FALSE(TVelmoraMain::SiteAvailable());
  m->OpenSiteClick();
  EXPECT_TRUE(starts.Starts.empty());
  m->Close();  // the title bar runs no plug-in
  EXPECT_TRUE(starts.Starts.empty());
  m->ExitClick();
  ASSERT_EQ(starts.Starts.size(), 1u);
  EXPECT_EQ(starts.Starts[0].Args, std::vector<std::string>{"/a"});
  Close();
  SetProgramFolderOverride(VELMORA_DATA_DIR "/");
}

}  // namespace

#include <QImage>
#include <QPixmap>

#include "styleview/layout/Balloons.h"
#include "foundation/calendar/DateStrs.h"
#include "platform/system/DateTimes.h"
#include "foundation/calendar/Dates.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/table/ScheduleDraws.h"

namespace {

struct TFlagCase {
  bool On;
};

TEST_F(MainWindowTest, TheSettingsReachTheViewAndTheAlarmClockAndTheDateCursorIsKept) {
  for (const TFlagCase& c : {TFlagCase{true}, TFlagCase{false}}) {
    SCOPED_TRACE(c.On);
    const std::string v = c.On ? "1" : "0";
    PrepareData({"a.vld"}, "LeftClickCursorShow=" + v + "\r\nClickSelectScheduleAndEdit=" + v + "\r\nImeOpen=" + v +
                               "\r\nDateCursorVisible=" + v + "\r\nChimeEnabled=" + v + "\r\nSunriseEnabled=" + v +
                               "\r\nSunsetEnabled=" + v + "\r\nChimeFileName=c.wav\r\nAlarmFileName=a.wav\r\n");
    TVelmoraMain* m = Open();
    TSchedule* s = m->GetSchedule();
    EXPECT_EQ(s->View()->GetLeftClickCursorShow(), c.On);
    EXPECT_EQ(s->View()->FDelayClick, c.On);
    EXPECT_EQ(s->View()->GetImeOpen(), c.On);
    EXPECT_EQ(s->GetDateCursorVisible(), c.On);
    EXPECT_EQ(s->GetChimeEnabled(), c.On);
    EXPECT_EQ(s->GetSunriseEnabled(), c.On);
    EXPECT_EQ(s->GetSunsetEnabled(), c.On);
    EXPECT_EQ(s->GetChimeFileName(), FData.SysPath() + "/Sound/c.wav");
    EXPECT_EQ(s->GetAlarmFileName(), FData.SysPath() + "/Sound/a.wav");
    // The data folder loaded the item icons of its Icon/ folder.
    EXPECT_TRUE(fs::is_directory(FData.Path() / "Icon"));
    s->SetDateCursorVisible(!c.On);
    Close();
    EXPECT_EQ(Open()->GetSchedule()->GetDateCursorVisible(), !c.On);
    Close();
  }
}

TEST_F(MainWindowTest, TheAlarmClockStartsAtTheFirstShowAndTheStatusBarShowsTheDate) {
  TFixedClock clock(TDateTime{2026, 5, 13, 10, 20, 0, 0});
  PrepareData({"a.vld"}, "StatusBarVisible=1\r\n");
  TVelmoraMain* m = Open();
  EXPECT_FALSE(m->GetSchedule()->GetTime()->GetEnabled());
  m->Show();
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle(m->GetSchedule()->GetDate(), 10));
  Application->ProcessMessages();
  EXPECT_TRUE(m->GetFirstShowDone());
  EXPECT_TRUE(m->GetSchedule()->GetTime()->GetEnabled());
  Close();
}

// The alarm clock's tick that finds another date changes the day in the window, whatever the clock
// did meanwhile: the page on the old today, its date cursor, the date box and the status bar move
// to the new today, which the today balloon greets, and the analysis is made for it. A hidden
// window moves without a balloon; a page on another day stays.
TEST_F(MainWindowTest, ADayChangeFoundByTheClocksTickMovesThePageTheDateBoxAndTheStatusBar) {
  const RDate day{2026, 5, 13};
  TFixedClock clock(TDateTime{day.Year, day.Month, day.Day, 23, 58, 0, 0});
  TToday heldToday(day);
  PrepareData({"a.vld"}, "StatusBarVisible=1\r\n");
  WriteBook("a.vld", "=?/?/? \"本\"\r\n+0 \"今日\"\r\n");  // shown on whatever day is today
  TVelmoraMain* m = Open();
  m->Show();
  Application->ProcessMessages();
  TSchedule* s = m->GetSchedule();
  TLayoutSchedule* table = s->View()->GetScheduleLayout();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetDate(), day);
  TScheduleItem* item = s->GetBooks()->GetList(0)->GetItem(0);
  TTimer* timer = s->GetTime()->GetTimer();
  ASSERT_TRUE(timer->GetEnabled());
  const struct {
    const char* Name;
    TDateTime Clock;
    RDate Today;
  } steps[] = {
      {"midnight passed while the program was held up", {2026, 5, 14, 0, 7, 0, 0}, {2026, 5, 14}},
      {"the clock set back a day", {2026, 5, 13, 0, 7, 10, 0}, {2026, 5, 13}},
      {"the clock set two days ahead", {2026, 5, 15, 0, 8, 0, 0}, {2026, 5, 15}},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(c.Name);
    SetNowOverride(c.Clock);
    timer->OnTimer(timer);
    EXPECT_EQ(TodayDate, c.Today);
    EXPECT_EQ(table->GetDate(), c.Today);
    EXPECT_EQ(m->GetEditDate()->GetDate(), c.Today);
    EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle(c.Today, 10));
    EXPECT_NE(table->Table().FindByItem(c.Today, item), nullptr) << "the analysis of the new day";
    EXPECT_TRUE(s->View()->TodayBalloonShown());
    const TRect cell = table->Block().GetDateRect(c.Today);
    ASSERT_FALSE(table->GetCursorRects().empty());
    for (const TRect& r : table->GetCursorRects())
      EXPECT_TRUE(r.Left >= cell.Left && r.Top >= cell.Top && r.Right <= cell.Right && r.Bottom <= cell.Bottom)
          << "the date cursor on the new day";
  }

  // The resident mode's hidden window: no balloon beside a page that is not on the screen.
  CloseBalloon();
  m->Hide();
  SetNowOverride(TDateTime{2026, 5, 16, 0, 9, 0, 0});
  timer->OnTimer(timer);
  EXPECT_EQ(table->GetDate(), (RDate{2026, 5, 16}));
  EXPECT_EQ(BalloonForm, nullptr);

  const RDate elsewhere{2026, 6, 20};
  m->GetEditDate()->SetDate(elsewhere);
  SetNowOverride(TDateTime{2026, 5, 17, 0, 9, 0, 0});
  timer->OnTimer(timer);
  EXPECT_EQ(TodayDate, (RDate{2026, 5, 17}));
  EXPECT_EQ(table->GetDate(), elsewhere);
  EXPECT_EQ(m->GetEditDate()->GetDate(), elsewhere);
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle(elsewhere, 10));
  CloseBalloon();
  Close();
}

// Where the tail of the balloon shown points, on the screen.
TPoint BalloonTip() {
  const int32_t p = BalloonForm->GetPlacement();
  // The tail's second point is its tip's column (a balloon kept on the screen moves its tail).
  const int32_t x = BalloonForm->GetTail().at(1).X;
  const int32_t y = p == bpAboveLeft || p == bpAboveRight ? BalloonForm->GetHeight() : 0;
  return {BalloonForm->GetLeft() + x, BalloonForm->GetTop() + y};
}

// Today's cell of the page as the today balloon points at it, on the screen.
TPoint TodayOnScreen(TVelmoraMain* Main) {
  TPoint p;
  Main->GetSchedule()->View()->GetScheduleLayout()->GetTodayPoint(p);
  return Main->GetSchedule()->View()->ClientToScreen(p);
}

// The today balloon of the first show keeps pointing at today's cell when the window moves, and
// it outlives a deactivation that comes before the window first has the focus (the desktop's late
// word that the first start's dialog lost it); once the window has had the focus, a deactivation
// closes it. The greeting of the first show waits until the window is on the screen (the desktop
// puts its frame round a new window after it showed, seconds later on a busy machine): it shows
// once, at today's cell where the window came to be, unless the balloon was closed meanwhile.
TEST_F(MainWindowTest, TheTodayBalloonFollowsTheWindowAndOutlivesADeactivationBeforeItsFocus) {
  PrepareData({"a.vld"}, "StartStyleName=2Monthly\r\n");
  TVelmoraMain* m = Open();
  m->SetBounds(0, 0, 800, 600);
  m->Show();
  Application->ProcessMessages();
  ASSERT_EQ(m->GetSchedule()->GetStyleName(), "2Monthly");
  ASSERT_NE(BalloonForm, nullptr) << "the first show's";
  const TPoint today = TodayOnScreen(m);
  EXPECT_EQ(BalloonTip(), today);
  m->SetBounds(40, 30, 800, 600);
  Application->ProcessMessages();
  ASSERT_EQ(TodayOnScreen(m), (TPoint{today.X + 40, today.Y + 30}));
  ASSERT_NE(BalloonForm, nullptr);
  EXPECT_EQ(BalloonTip(), TodayOnScreen(m));
  Close();

  // A window shown, its first show's work done, but neither on the screen nor focused yet: what
  // comes before the desktop has placed it.
  const struct {
    const char* Name;
    std::function<void(TVelmoraMain*)> Meanwhile;
    bool Greets;
  } cases[] = {
      {"the late word that the first start's dialog lost the focus", [](TVelmoraMain*) { NotifyApplicationDeactivated(); },
       true},
      {"the balloon closed (the menu button pressed, a sidebar opened)",
       [](TVelmoraMain* M) { M->GetSchedule()->CloseBalloon(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    m = Open();
    m->Show();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(m->GetFirstShowDone());
    ASSERT_FALSE(m->OnScreen()) << "the desktop has not placed the window yet";
    ASSERT_FALSE(m->Handle()->isActiveWindow()) << "the desktop's activation has not come in yet";
    EXPECT_EQ(BalloonForm, nullptr) << "a greeting before the window is on the screen";
    c.Meanwhile(m);
    Application->ProcessMessages();
    ASSERT_TRUE(m->OnScreen());
    ASSERT_EQ(BalloonForm != nullptr, c.Greets);
    if (!c.Greets) {
      Close();
      continue;
    }
    EXPECT_EQ(BalloonTip(), TodayOnScreen(m));
    m->Handle()->activateWindow();
    Application->ProcessMessages();
    ASSERT_TRUE(m->Handle()->isActiveWindow());
    ASSERT_NE(BalloonForm, nullptr);
    NotifyApplicationDeactivated();
    EXPECT_EQ(BalloonForm, nullptr);
    Close();
  }
}

TEST_F(MainWindowTest, TheDateEditAndTheViewFollowEachOther) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TSchedule* s = m->GetSchedule();
  m->Show();
  Application->ProcessMessages();
  // The table moves (as a click or a key would move it); the view passes the date on.
  ASSERT_NE(s->View()->GetScheduleLayout(), nullptr);
  s->View()->GetScheduleLayout()->SetDate({2026, 7, 4});
  EXPECT_EQ(s->GetDate(), (RDate{2026, 7, 4}));
  EXPECT_EQ(m->GetEditDate()->GetDate(), (RDate{2026, 7, 4}));
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle(RDate{2026, 7, 4}, 10));
  m->GetEditDate()->SetDate({2026, 8, 1});
  EXPECT_EQ(s->GetDate(), (RDate{2026, 8, 1}));
  m->GetEditDate()->SetDate({2026, 2, 30});  // not a date: the view stays
  EXPECT_EQ(s->GetDate(), (RDate{2026, 8, 1}));

  TScheduleItem* item = s->GetBooks()->GetList(0)->GetItem(0);
  m->CurrentItemChanged(item);
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), item->GetText() + " 【a.vld】");
  m->CurrentItemChanged(nullptr);
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle(RDate{2026, 8, 1}, 10));
}

TEST_F(MainWindowTest, TheMinuteOfTheAlarmClockRunsTheDuePlugins) {
  UsePlugins({"Ticker"});
  PrepareData({"a.vld"}, "PluginExecs=Ticker|3|09:30\r\n");
  TRecordedStarts starts;
  TVelmoraMain* m = Open();
  m->GetSchedule()->OnMinute(RTime{9, 29});
  EXPECT_TRUE(starts.Starts.empty());
  m->GetSchedule()->OnMinute(RTime{9, 30});
  ASSERT_EQ(starts.Starts.size(), 1u);
  EXPECT_EQ(starts.Starts[0].Program, (FProgram.Path() / "Plugin" / "Ticker").string());
  Close();
  SetProgramFolderOverride(VELMORA_DATA_DIR "/");
}

// The share of a rectangle's pixels (in the view's client coordinates) that have Color.
double ColorShare(const QImage& Image, TVelmoraMain* Main, const TRect& R, TColor Color) {
  TScheduleView* view = Main->GetSchedule()->View();
  const QColor want(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  int32_t hits = 0, all = 0;
  for (int32_t y = R.Top + 2; y < R.Bottom - 2; ++y)
    for (int32_t x = R.Left + 2; x < R.Right - 2; ++x) {
      const QPoint p = Main->GetSchedule()->Handle()->mapTo(Main->Handle(), QPoint(x + view->GetLeft(), y + view->GetTop()));
      ++all;
      if (QColor(Image.pixel(p)) == want) ++hits;
    }
  return all ? double(hits) / all : 0;
}

TEST_F(MainWindowTest, AFirstRunShowsTodaysMonthInBlockMonthly) {
  const RDate day{2026, 5, 13};
  TFixedClock clock(TDateTime{day.Year, day.Month, day.Day, 10, 0, 0, 0});
  TToday heldToday(day);
  WhenModalShown([&](QWidget* Window) { EXPECT_TRUE(ClickButton(Window, "OK")); });
  TVelmoraMain* m = Open();
  m->SetBounds(0, 0, 1000, 760);
  m->Show();
  Application->ProcessMessages();
  TScheduleView* view = m->GetSchedule()->View();
  ASSERT_EQ(m->GetSchedule()->GetStyleName(), "BlockMonthly");
  TLayoutSchedule* table = view->GetScheduleLayout();
  ASSERT_NE(table, nullptr);
  CloseBalloon();
  m->Repaint();
  const QImage image = m->Handle()->grab().toImage();
  const std::string png = (FHome.Path() / "main.png").string();
  EXPECT_TRUE(image.save(QString::fromStdString(png), "PNG"));

  // Every day of May has its cell; today's cell has the today colour, another day's has not.
  for (int32_t d = 1; d <= 31; ++d) EXPECT_GT(table->Block().GetDateRect({2026, 5, d}).Width(), 0) << d;
  const TColor today = table->GetOption()->GetScheduleTodayInfo()->GetBackColor();
  ASSERT_TRUE(IsColorSet(today));
  EXPECT_GT(ColorShare(image, m, table->Block().GetDateRect(day), today), 0.3);
  EXPECT_LT(ColorShare(image, m, table->Block().GetDateRect({2026, 5, 20}), today), 0.05);
  Close();
}


// The window after a few page steps (across the turn of the year and back) shows exactly what a
// window opened on the same date shows: the steps' own repaints leave nothing stale behind.
TEST_F(MainWindowTest, PageStepsPaintWhatAFreshWindowShows) {
  const RDate today{2026, 5, 13};
  SetNowOverride(TDateTime{today.Year, today.Month, today.Day, 10, 20, 0, 0});
  UpdateToday();
  // The first run copies the default data.
  WhenModalShown([](QWidget* Window) { EXPECT_TRUE(ClickButton(Window, "OK")); });
  auto openOn = [&](const std::string& Style, const RDate& Date) {
    TVelmoraMain* m = Open();
    m->SetBounds(0, 0, 1000, 700);
    m->Show();
    // The style from its tab, the date from the date box, as the user picks them.
    m->GetCoolTabSet()->SetTabIndex(m->GetCoolTabSet()->Tabs()->IndexOf(Style));
    m->GetEditDate()->SetDate(Date);
    Application->ProcessMessages();
    return m;
  };
  auto shown = [this] {
    CloseBalloon();
    Application->ProcessMessages();
    return Main->Handle()->grab().toImage();
  };
  for (const char* style : {"BlockMonthly", "Monthly", "2Monthly", "Yearly"}) {
    SCOPED_TRACE(style);
    TSchedule* s = openOn(style, {2026, 11, 13})->GetSchedule();
    ASSERT_EQ(s->GetStyleName(), style);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(s->Handle(), &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(s->Handle(), &release);
      Application->ProcessMessages();
    }
    const RDate reached = s->GetDate();
    EXPECT_GT(reached.Year, 2026);
    const QImage stepped = shown();
    Close();
    openOn(style, reached);
    const QImage fresh = shown();
    Close();
    ASSERT_EQ(stepped.size(), fresh.size());
    // The differing pixels and the rectangle around them.
    int32_t differing = 0;
    QRect around;
    for (int32_t y = 0; y < fresh.height(); ++y)
      for (int32_t x = 0; x < fresh.width(); ++x)
        if (stepped.pixel(x, y) != fresh.pixel(x, y)) {
          ++differing;
          around |= QRect(x, y, 1, 1);
        }
    EXPECT_EQ(differing, 0) << around.x() << "," << around.y() << " " << around.width() << "x" << around.height();
  }
  SetNowOverride(std::nullopt);
  UpdateToday();
}

}  // namespace

#include <QTextBrowser>

#include "foundation/model/FileDataLists.h"
#include "platform/controls/HelpWindows.h"
#include "app/sidebars/ScheduleEditFrames.h"

namespace {

// Answers the message boxes in turn with Answers (OK after them) and keeps what they asked.
class TBoxAnswers {
public:
  explicit TBoxAnswers(std::vector<TModalResult> Answers) {
    MessageDlgAnswer() = [this, Answers](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>& Buttons) {
      Asked.push_back(Msg);
      AskedButtons.push_back(Buttons);
      return Asked.size() <= Answers.size() ? Answers[Asked.size() - 1] : mrOk;
    };
  }
  ~TBoxAnswers() { MessageDlgAnswer() = nullptr; }
  TBoxAnswers(const TBoxAnswers&) = delete;
  TBoxAnswers& operator=(const TBoxAnswers&) = delete;
  std::vector<std::string> Asked;
  std::vector<std::vector<TMsgDlgBtn>> AskedButtons;
};

// Saves that keep failing open one box at a time: a failure that comes while a box shows (its wait
// lets the program's events run) is told after it, and the failure the box shows, or one waiting to
// be told, is not told twice.
TEST_F(MainWindowTest, SaveFailuresOpenOneBoxAtATime) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TScheduleList* book = m->GetSchedule()->GetBooks()->GetList(0);
  std::vector<std::string> told;
  int32_t showing = 0, most = 0;
  const auto kept = OnFilesMessage;
  OnFilesMessage = [&](const std::string& Message) {
    told.push_back(Message);
    most = std::max(most, ++showing);
    if (told.size() == 1) {
      m->BookSaveFailed(book, "ディスクがいっぱいです");
      m->BookSaveFailed(book, "別の理由");
      m->BookSaveFailed(book, "別の理由");
      Application->ProcessMessages();
    }
    --showing;
  };
  m->BookSaveFailed(book, "ディスクがいっぱいです");
  Application->ProcessMessages();
  OnFilesMessage = kept;
  EXPECT_EQ(most, 1);
  EXPECT_EQ(told, (std::vector<std::string>{SaveFailedText("a.vld", "ディスクがいっぱいです"),
                                            SaveFailedText("a.vld", "別の理由")}));
  Close();
}

// A book that cannot be saved: the person hears which book and why as soon as the new item's
// caption is in (a box would end the caption editor), once while the cause lasts; the item stays in
// the book and on the page. Quitting with changes not saved asks:
// "キャンセル" stays, "再試行" saves again (and asks again while the cause lasts), "無視" ends
// without them and asks no more.
TEST_F(MainWindowTest, ABookThatCannotBeSavedIsToldOnceKeepsTheChangeAndQuittingAsks) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  m->Show();
  Application->ProcessMessages();
  m->GetSchedule()->SetDate({2024, 5, 3});
  TScheduleList* book = m->GetSchedule()->GetBooks()->GetList(0);
  const fs::path file = FData.Path() / "a.vld";
  const std::string before = ReadFileBytes(file);
  // The place of the new file is taken, as a folder without permission or a full disk refuse it.
  const fs::path blocked = FData.Path() / "a.vld.tmp";
  fs::create_directory(blocked);
  TakeFilesMessages();

  TLayoutSchedule* layout = m->GetSchedule()->View()->GetScheduleLayout();
  TScheduleItem* item = layout->AddItem(nullptr, 0, true, "", "", "");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(layout->CaptionEditing());
  Application->ProcessMessages();
  EXPECT_TRUE(TakeFilesMessages().empty());
  layout->CaptionEditor()->SetText("まだ届かない予定");
  layout->EndEditCaption(nullptr);
  Application->ProcessMessages();
  EXPECT_NE(book->SaveError().find("\"" + FData.SysPath() + "/a.vld\""), std::string::npos);
  EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{SaveFailedText("a.vld", book->SaveError())});
  EXPECT_EQ(ReadFileBytes(file), before);
  EXPECT_EQ(book->Items(book->Count() - 1), item);
  EXPECT_EQ(m->GetSchedule()->SelectedItem(), item);

  {
    TBoxAnswers answers({mrCancel, mrRetry, mrCancel});
    EXPECT_FALSE(m->CloseQuery());
    EXPECT_FALSE(m->CloseQuery());
    ASSERT_EQ(answers.Asked.size(), 3u);
    EXPECT_EQ(answers.Asked[0], TVelmoraMain::UnsavedBooksText({book}));
    EXPECT_NE(answers.Asked[0].find("a.vld： " + book->SaveError()), std::string::npos);
    EXPECT_EQ(answers.AskedButtons[0], (std::vector<TMsgDlgBtn>{mbRetry, mbIgnore, mbCancel}));
    EXPECT_EQ(answers.Asked[2], answers.Asked[0]);
  }
  EXPECT_EQ(ReadFileBytes(file), before);

  // The way is clear again: "再試行" writes the item, and the window may close.
  fs::remove(blocked);
  {
    TBoxAnswers answers({mrRetry});
    EXPECT_TRUE(m->CloseQuery());
    EXPECT_EQ(answers.Asked.size(), 1u);
  }
  EXPECT_NE(ReadFileBytes(file).find("まだ届かない予定"), std::string::npos);
  EXPECT_FALSE(book->Modified());

  // The cause comes back and is told again; "無視" ends without the change.
  fs::create_directory(blocked);
  item->SetCaption("失われる予定");
  Application->ProcessMessages();
  EXPECT_EQ(TakeFilesMessages().size(), 1u);
  {
    TBoxAnswers answers({mrIgnore});
    EXPECT_TRUE(m->CloseQuery());
    EXPECT_TRUE(m->MayEnd());
    EXPECT_EQ(answers.Asked.size(), 1u);
  }
  EXPECT_EQ(ReadFileBytes(file).find("失われる予定"), std::string::npos);
  fs::remove(blocked);
  Close();
}

// The data folder moved away while the program runs (a drive pulled out, the folder renamed):
// whatever the person opens meanwhile, nothing makes it, or a folder in it, anew. A change is not
// saved and is told once while the cause lasts; "再試行" at the end fails again while the folder is
// away, and the question says why. Put back, the folder takes the change, nothing nested in it.
TEST_F(MainWindowTest, ADataFolderMovedAwayIsNeverMadeAnew) {
  PrepareData({"a.vld", "b.vld"});
  TVelmoraMain* m = Open();
  m->Show();
  Application->ProcessMessages();
  m->GetSchedule()->SetDate({2024, 5, 3});
  TScheduleList* book = m->GetSchedule()->GetBooks()->GetList(0);
  const fs::path away = FData.Path().parent_path() / (FData.Path().filename().string() + "-away");
  fs::rename(FData.Path(), away);
  TakeFilesMessages();

  TLayoutSchedule* layout = m->GetSchedule()->View()->GetScheduleLayout();
  TScheduleItem* item = layout->AddItem(nullptr, 0, true, "", "", "");
  ASSERT_NE(item, nullptr);
  layout->CaptionEditor()->SetText("届かない予定");
  layout->EndEditCaption(nullptr);
  Application->ProcessMessages();
  const std::vector<std::string> told = TakeFilesMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("フォルダーが見つかりません"), std::string::npos) << told[0];

  const struct {
    const char* Name;
    std::function<void()> Open;
  } opened[] = {
      {"the main menu",
       [&] {
         uint16_t key = VK_APPS;
         m->KeyDown(key, TShiftState());
         m->GetActions()->GetPopupActionBar()->CloseMenu();
       }},
      {"every sidebar",
       [&] {
         using Kind = TVelmoraMain::TSidebarKind;
         for (Kind k : {Kind::Book, Kind::Add, Kind::Edit, Kind::Find, Kind::StyleList, Kind::StyleCust})
           m->ToggleSidebar(k);
         m->ToggleSidebar(Kind::StyleCust);
       }},
      {"the book dialog", [&] { m->ShowBookDialog("a.vld"); }},
      {"another change", [&] { item->SetCaption("まだ届かない予定"); }},
  };
  WhenModalShown([](QWidget* Window) { Window->close(); });
  for (const auto& o : opened) {
    SCOPED_TRACE(o.Name);
    TBoxAnswers boxes(std::vector<TModalResult>{});
    o.Open();
    Application->ProcessMessages();
    EXPECT_FALSE(fs::exists(FData.Path()));
    EXPECT_TRUE(TakeFilesMessages().empty());
  }
  WhenModalShown(nullptr);
  EXPECT_TRUE(book->Modified());

  {
    TBoxAnswers answers({mrRetry, mrCancel});
    EXPECT_FALSE(m->CloseQuery());
    ASSERT_EQ(answers.Asked.size(), 2u);
    EXPECT_NE(answers.Asked[1].find("a.vld： "), std::string::npos) << answers.Asked[1];
    EXPECT_NE(answers.Asked[1].find("フォルダーが見つかりません"), std::string::npos) << answers.Asked[1];
  }
  EXPECT_FALSE(fs::exists(FData.Path()));

  fs::rename(away, FData.Path());
  {
    TBoxAnswers answers({mrRetry});
    EXPECT_TRUE(m->CloseQuery());
  }
  EXPECT_NE(ReadFileBytes(FData.Path() / "a.vld").find("まだ届かない予定"), std::string::npos);
  EXPECT_TRUE(fs::exists(FData.Path() / "b.vld"));
  Close();
}

// A settings file that cannot be written is said in a window: after a change while the program
// runs, which goes on, and at the end, once (the last write of the settings would fail the same
// way), where the program ended on the exception before.
TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreSaidAndTheProgramGoesOn) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  const std::string before = IniText();
  const fs::path blocked = IniPath().string() + ".tmp";
  fs::create_directory(blocked);
  TakeFilesMessages();
  EXPECT_FALSE(m->SaveSettings());
  const std::vector<std::string> told = TakeFilesMessages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Velmora.ini"), std::string::npos);
  Close();
  EXPECT_EQ(TakeFilesMessages(), told);
  EXPECT_EQ(IniText(), before);
  fs::remove(blocked);
}

// A reload (the refresh, the wake from standby, a later start's "/R") first saves a book whose
// changes a save could not write; while it still cannot be saved it is not read again, so its
// changes stay, it keeps its place among the books, and the person is told again. The other books
// are read again, in the places a reload gives them. Once the way is clear the reload saves the
// book and reads it again.
// What another program does to the open books is said where the person looks. A book read again,
// or merged with another program's write by a save, is said on the page with the status bar
// hidden; items both programs changed open one notice, which names every copy kept while it shows
// with its items and holds no one up; a book whose file went
// is asked about at the second look in a row, written again or closed; a copy a killed start left
// half written is gone at the next start.
TEST_F(MainWindowTest, WhatAnotherProgramDoesToTheBooksIsSaidWhereThePersonLooks) {
  PrepareData({"a.vld", "b.vld"});
  const fs::path backup = FData.Path() / "Backup";
  fs::create_directories(backup);
  const fs::path halfWritten = backup / NativeFileName("a（ほかのプログラムの変更 2026-01-02 03-04-05）.vld.tmp");
  const fs::path kept = backup / NativeFileName("a（ほかのプログラムの変更 2026-01-02 03-04-05）.vld");
  WriteFileBytes(halfWritten, "=?/?/? \"本\"\r\n5/3");
  WriteFileBytes(kept, "=?/?/? \"本\"\r\n");
  TVelmoraMain* m = Open();
  EXPECT_FALSE(fs::exists(halfWritten));
  EXPECT_TRUE(fs::exists(kept));
  m->SetBounds(0, 0, 800, 600);
  m->Show();
  Application->ProcessMessages();
  CloseBalloon();
  TScheduleLists* books = m->GetSchedule()->GetBooks();
  TScheduleList* a = books->GetList(books->Find("a.vld"));
  ASSERT_NE(a, nullptr);

  WriteBook("a.vld", ReadFileBytes(FData.Path() / "a.vld") + "5/4 \"外\"\r\n");
  m->ReloadChangedBooks();
  ASSERT_NE(BalloonForm, nullptr);
  EXPECT_EQ(BalloonForm->GetText(), "a.vld がほかのプログラムで書き換えられたので、読み直しました。");
  CloseBalloon();

  // Another program's line and this program's add merge: both are in the book and on the page, the
  // book is said read again, and nothing is kept beside it.
  const fs::path fileA = FData.Path() / "a.vld";
  WriteFileBytes(fileA, ReadFileBytes(fileA) + "5/5 \"外二\"\r\n");
  a->Add("5/7 \"内\"");
  Application->ProcessMessages();
  EXPECT_EQ(ReadFileBytes(fileA), "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n5/4 \"外\"\r\n5/5 \"外二\"\r\n5/7 \"内\"\r\n");
  EXPECT_EQ(a->GetCount(), 4);
  ASSERT_NE(BalloonForm, nullptr);
  EXPECT_EQ(BalloonForm->GetText(), "a.vld がほかのプログラムで書き換えられたので、読み直しました。");
  CloseBalloon();
  EXPECT_TRUE(m->OutsideCopiesTold().empty());
  EXPECT_EQ(m->OutsideNotice(), nullptr);

  int32_t boxes = 0;
  MessageDlgAnswer() = [&](const std::string&, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
    ++boxes;
    return mrOk;
  };
  // An item both programs changed keeps this program's version, and one notice names it with the
  // copy that holds the other's. Each conflict has a copy of its own, named with its moment; a
  // second book's copy is named beside them.
  TScheduleList* bookB = books->GetList(books->Find("b.vld"));
  const struct {
    TScheduleList* Book;
    const char* Was;
    const char* Theirs;
    const char* Ours;
    size_t Copies;
  } conflicts[] = {{a, "予定", "外で予定", "内で予定", 1}, {a, "外二", "外で外二", "内で外二", 2}, {bookB, "予定", "外で予定", "内で予定", 3}};
  for (const auto& c : conflicts) {
    const fs::path file = FData.Path() / NativeFileName(c.Book->FileName());
    std::string theirs = ReadFileBytes(file);
    const std::string was = std::string("\"") + c.Was + "\"";
    theirs.replace(theirs.find(was), was.size(), std::string("\"") + c.Theirs + "\"");
    WriteFileBytes(file, theirs);
    for (int32_t i = 0; i < c.Book->GetCount(); ++i)
      if (c.Book->GetItem(i)->Caption() == c.Was) c.Book->GetItem(i)->SetCaption(c.Ours);
    Application->ProcessMessages();
    EXPECT_NE(ReadFileBytes(file).find(c.Ours), std::string::npos);
    EXPECT_EQ(ReadFileBytes(file).find(c.Theirs), std::string::npos);
    ASSERT_EQ(m->OutsideCopiesTold().size(), c.Copies);
    EXPECT_EQ(m->OutsideCopiesTold().back().Items, (std::vector<RClash>{{c.Ours, TClashKind::ChangedBoth, c.Theirs}}));
    // The copy holds the other's version of the item it is named with.
    EXPECT_NE(ReadFileBytes(NativeFileName(m->OutsideCopiesTold().back().Copy)).find(c.Theirs), std::string::npos);
    ASSERT_NE(m->OutsideNotice(), nullptr);
    EXPECT_TRUE(m->OutsideNotice()->Showing());
    EXPECT_EQ(m->OutsideNotice()->GetText(), TVelmoraMain::OutsideCopiesText(m->OutsideCopiesTold()));
  }
  EXPECT_NE(m->OutsideNotice()->GetText().find("a.vld：\r\n両方のプログラムで書き換えられた予定 「内で予定」 は、"), std::string::npos);
  EXPECT_NE(m->OutsideCopiesTold()[0].Copy, m->OutsideCopiesTold()[1].Copy);
  EXPECT_EQ(boxes, 0);
  EXPECT_TRUE(TakeFilesMessages().empty());
  m->OutsideNotice()->Close();
  Application->ProcessMessages();
  EXPECT_TRUE(m->OutsideCopiesTold().empty());

  // The file of b.vld goes: at the second look the person chooses.
  const fs::path b = FData.Path() / "b.vld";
  const std::string bBytes = ReadFileBytes(b);
  std::vector<std::string> asked;
  for (const TModalResult answer : {mrYes, mrNo}) {
    MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
      asked.push_back(Msg);
      return answer;
    };
    fs::remove(b);
    m->ReloadChangedBooks();
    EXPECT_TRUE(asked.empty());
    m->ReloadChangedBooks();
    EXPECT_EQ(asked, std::vector<std::string>{TVelmoraMain::GoneBookText("b.vld")});
    asked.clear();
    if (answer == mrYes) {
      EXPECT_EQ(ReadFileBytes(b), bBytes);
      EXPECT_EQ(OpenBooks(), "a.vld,b.vld");
    } else {
      EXPECT_FALSE(fs::exists(b));
      EXPECT_EQ(OpenBooks(), "a.vld");
    }
  }
  MessageDlgAnswer() = nullptr;
  Close();
}

TEST_F(MainWindowTest, AReloadKeepsTheChangesOfABookThatCannotBeSaved) {
  const struct {
    const char* Kind;
    std::function<void(TVelmoraMain*)> Reload;
    const char* Kept;
    const char* Saved;
  } reloads[] = {
      {"all books", [](TVelmoraMain* M) { M->PowerResume(); }, "a.vld,b.vld,c.vld", "a.vld,b.vld,c.vld"},
      {"named books",
       [](TVelmoraMain* M) {
         TStringList files;
         files.SetCommaText("b.vld,a.vld");
         M->ReloadBooks(&files);
       },
       "b.vld,c.vld,a.vld", "c.vld,b.vld,a.vld"},
  };
  for (const auto& r : reloads) {
    SCOPED_TRACE(r.Kind);
    PrepareData({"a.vld", "b.vld", "c.vld"});
    TVelmoraMain* m = Open();
    TScheduleLists* books = m->GetSchedule()->GetBooks();
    const auto bookNamed = [books](const char* Name) { return books->GetList(books->Find(Name)); };
    TScheduleList* b = bookNamed("b.vld");
    const fs::path file = FData.Path() / "b.vld";
    const std::string before = ReadFileBytes(file);
    const fs::path blocked = FData.Path() / "b.vld.tmp";
    fs::create_directory(blocked);
    b->Items(b->Count() - 1)->SetCaption("保存できない予定");
    Application->ProcessMessages();
    EXPECT_EQ(TakeFilesMessages().size(), 1u);
    WriteBook("a.vld", "=?/?/? \"本\"\r\n5/4 \"外で書かれた予定\"\r\n");

    r.Reload(m);
    Application->ProcessMessages();
    EXPECT_EQ(OpenBooks(), r.Kept);
    ASSERT_EQ(bookNamed("b.vld"), b);
    EXPECT_TRUE(b->Modified());
    EXPECT_EQ(b->Items(b->Count() - 1)->Caption(), "保存できない予定");
    EXPECT_EQ(ReadFileBytes(file), before);
    EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{SaveFailedText("b.vld", b->SaveError())});
    TScheduleList* a = bookNamed("a.vld");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Items(a->Count() - 1)->Caption(), "外で書かれた予定");

    fs::remove(blocked);
    r.Reload(m);
    Application->ProcessMessages();
    EXPECT_EQ(OpenBooks(), r.Saved);
    EXPECT_NE(ReadFileBytes(file).find("保存できない予定"), std::string::npos);
    b = bookNamed("b.vld");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->Modified());
    EXPECT_EQ(b->Items(b->Count() - 1)->Caption(), "保存できない予定");
    EXPECT_TRUE(TakeFilesMessages().empty());
    Close();
  }
}

// A later start's "/Q" while a book cannot be saved asks first. "キャンセル" lets the program go on as
// before: its window shows again and the next start's "/R" is acted on; another "/Q" answered
// "無視" ends it. A later start that comes while the person is asked is kept unanswered: its "/R"
// is acted on once the quit is cancelled; a plain start is left unanswered when the program ends,
// so that it runs itself.
TEST_F(MainWindowTest, AQuitThePersonCancelsLeavesTheProgramAsBefore) {
  PrepareData({"a.vld"});
  WriteBook("b.vld", "=?/?/? \"本\"\r\n");
  WriteBook("c.vld", "=?/?/? \"三\"\r\n");
  TVelmoraMain* m = Open();
  App->SetMainForm(m);
  TScheduleList* book = m->GetSchedule()->GetBooks()->GetList(0);
  const fs::path blocked = FData.Path() / "a.vld.tmp";
  fs::create_directory(blocked);
  book->Items(book->Count() - 1)->SetCaption("保存できない予定");
  Application->ProcessMessages();
  EXPECT_EQ(TakeFilesMessages().size(), 1u);

  int client = SendRaw("/Q");
  ASSERT_GE(client, 0);
  int asked = 0;
  bool shownAgain = false;
  bool heard = false;
  // The later start of each question, and whether it was kept unanswered while the person was asked.
  int kept[2] = {-1, -1};
  bool keptUnanswered[2] = {false, false};
  bool heardAfterTheQuestion = false;
  MessageDlgAnswer() = [&](const std::string&, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
    const int at = asked++;
    if (at < 2) {
      kept[at] = SendRaw(at == 0 ? "/R\r\nc.vld" : "@");
      // Until its message has come whole, or it was answered.
      pollfd answer {kept[at], POLLIN, 0};
      for (QDeadlineTimer deadline(60000);
           m->GetReceiver()->WaitingCount() == 0 && poll(&answer, 1, 0) == 0 && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      keptUnanswered[at] = m->GetReceiver()->WaitingCount() == 1 && poll(&answer, 1, 0) == 0;
    }
    if (at > 0) return mrIgnore;
    // What happens once the program runs again.
    QTimer::singleShot(0, QCoreApplication::instance(), [&] {
      close(client);
      shownAgain = m->GetVisible() && !VelmoraOption->GetQuitting();
      heardAfterTheQuestion = AnsweredWhileEventsRun(kept[0]) && OpenBooks() == "a.vld,c.vld";
      const int reload = SendRaw("/R\r\nb.vld");
      heard = reload >= 0 && AnsweredWhileEventsRun(reload) && OpenBooks() == "a.vld,c.vld,b.vld";
      if (reload >= 0) close(reload);
      client = SendRaw("/Q");
    });
    return mrCancel;
  };
  m->RunUntilEnd();
  MessageDlgAnswer() = nullptr;
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(shownAgain);
  EXPECT_TRUE(keptUnanswered[0]);
  EXPECT_TRUE(heardAfterTheQuestion);
  EXPECT_TRUE(heard);
  EXPECT_TRUE(keptUnanswered[1]);
  if (client >= 0) close(client);
  App->SetMainForm(nullptr);
  App->Resume();
  fs::remove(blocked);
  Close();
  // The program has gone without answering the plain start.
  pollfd end {kept[1], POLLIN, 0};
  EXPECT_EQ(poll(&end, 1, 60000), 1);
  char byte = 0;
  EXPECT_EQ(recv(kept[1], &byte, 1, MSG_DONTWAIT), 0);
  for (const int fd : kept)
    if (fd >= 0) close(fd);
}

// A data folder of the settings that is not there (a drive not mounted yet, a folder renamed) is
// said before anything is made: the person chooses another folder (a dialog left with "キャンセル"
// asks again), makes it anew, or ends the program with nothing made and the settings as they were.
TEST_F(MainWindowTest, AMissingDataFolderIsAskedForBeforeAnythingIsMade) {
  const struct {
    const char* Name;
    std::vector<TModalResult> Answers;  // to the boxes in turn
    std::vector<bool> DialogOks;        // the data folder dialog's answers in turn
    bool Ends;
    bool Made;     // the missing folder
    bool Elsewhere;  // the data folder became the other folder
  } cases[] = {
      {"ended", {mrCancel}, {}, true, false, false},
      {"made anew", {mrNo}, {}, false, true, false},
      {"another folder chosen", {mrYes}, {true}, false, false, true},
      {"the dialog cancelled asks again", {mrYes, mrCancel}, {false}, true, false, false},
  };
  WriteBook("a.vld", "=?/?/? \"本\"\r\n5/3 \"予定\"\r\n");
  const fs::path missing = FData.Path() / "gone";
  const std::string missingPath = FData.SysPath() + "/gone/";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    App->Resume();
    App->SetShowMainForm(true);
    WriteIni("DataPath=" + missingPath + "\r\nBooks=a.vld\r\n");
    const std::string ini = IniText();
    std::vector<bool> oks = c.DialogOks;
    std::function<void(QWidget*)> answerDialog = [&](QWidget* Window) {
      const bool ok = oks.front();
      oks.erase(oks.begin());
      if (ok) GetVelmoraDefaultDialog()->GetEdit()->SetText(FData.SysPath() + "/");
      EXPECT_TRUE(ClickButton(Window, ok ? "OK" : "キャンセル"));
    };
    if (!oks.empty()) WhenModalShown(answerDialog);
    TBoxAnswers answers(c.Answers);
    TVelmoraMain* m = Open();
    ASSERT_GE(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0], TVelmoraMain::MissingDataFolderText(missingPath));
    EXPECT_EQ(answers.AskedButtons[0], (std::vector<TMsgDlgBtn>{mbYes, mbNo, mbCancel}));
    EXPECT_TRUE(oks.empty());
    EXPECT_EQ(m->GetEndedAtStart(), c.Ends);
    EXPECT_EQ(App->GetTerminated(), c.Ends);
    EXPECT_EQ(fs::exists(missing), c.Made);
    if (c.Elsewhere) {
      EXPECT_EQ(m->GetSchedule()->GetDataPath(), FData.SysPath() + "/");
      EXPECT_EQ(OpenBooks(), "a.vld");
      EXPECT_EQ(IniValue("DataPath"), FData.SysPath() + "/");
    }
    if (c.Made) {
      EXPECT_EQ(m->GetSchedule()->GetDataPath(), missingPath);
    }
    Close();
    if (c.Ends) {
      EXPECT_EQ(IniText(), ini);
    }
    fs::remove_all(missing);
  }
  App->Resume();
}

// Help where the desktop cannot show it: with no opener at all, or one that ends with an error, the
// page shows in the program's own help window at its place; where the opener shows it, the
// program's window stays away. The sidebars' help links lead to their page and place alike.
TEST_F(MainWindowTest, HelpShowsInTheProgramsOwnWindowWhereTheDesktopCannotShowIt) {
  App->SetTitle("Velmora");
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  const auto shown = [] {
    THelpWindow* w = ExistingHelpWindow();
    return w && w->Browser()->isVisible() ? w->Browser() : nullptr;
  };
  const auto hide = [] {
    if (THelpWindow* w = ExistingHelpWindow()) w->Browser()->hide();
  };
  const struct {
    const char* Name;
    bool Started;
    int ExitCode;
    bool Own;
  } cases[] = {
      {"no opener", false, 0, true},
      {"the opener fails", true, 3, true},
      {"the opener shows it", true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    hide();
    TRecordedStarts starts(c.Started);
    EXPECT_TRUE(m->GetActions()->Action("ActionHelp")->Execute());
    ASSERT_EQ(starts.Starts.size(), 1u);
    EXPECT_EQ(starts.Starts[0].Program, "xdg-open");
    ASSERT_TRUE(starts.Starts[0].OnEnd);
    EXPECT_EQ(shown() != nullptr, c.Own && !c.Started);
    if (c.Started) starts.Starts[0].OnEnd(c.ExitCode);
    QTextBrowser* browser = shown();
    ASSERT_EQ(browser != nullptr, c.Own);
    if (!browser) continue;
    EXPECT_EQ(QStringToCp932(browser->windowTitle()), "Velmoraヘルプ");
    EXPECT_EQ(browser->source().fileName(), "index.html");
    EXPECT_NE(QStringToCp932(browser->toPlainText()).find("Velmora ヘルプ"), std::string::npos);
  }

  hide();
  m->ToggleSidebar(TVelmoraMain::TSidebarKind::Edit);
  auto* edit = static_cast<TScheduleEditFrame*>(m->GetSidebar(TVelmoraMain::TSidebarKind::Edit));
  TRecordedStarts starts(false);
  edit->ToolButtonHelpClick(nullptr);
  QTextBrowser* browser = shown();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->source().fileName(), "editbar.html");
  std::string anchor = edit->HelpAnchor();
  if (!anchor.empty() && anchor[0] == '#') anchor.erase(0, 1);
  EXPECT_EQ(QStringToCp932(browser->source().fragment()), anchor);
  hide();
}

}  // namespace
