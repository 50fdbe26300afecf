/*
 * Drives the default data dialog as a user would and checks what lands in a temporary data folder.
 * A test sets ticks and the overwrite choice on the dialog, runs it modally through RunToOK or
 * handlers of its own, then looks at the folder, the message texts and the list of copied files.
 * Handlers given to WhenModalShown must be in place before the call that opens a window, because
 * that call does not return until the window is left. The dialog object outlives a single test, so
 * each test sets the state it depends on or puts back what it changed. The last test needs no
 * dialog: it reads the shipped books and a picture directly.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>

#include "platform/controls/Choices.h"
#include "platform/system/Cp932.h"
#include "foundation/model/Files.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/SysUtils.h"
#include "platform/controls/ListBoxes.h"
#include "app/tests/MainFixture.h"
#include "foundation/model/ScheduleLists.h"
#include "app/dialogs/VelmoraDefaultDialogs.h"

namespace fs = std::filesystem;

namespace {

class DefaultDialogTest : public MainFixture {
protected:
  // Points the dialog at this test's own folder every time, since it may still hold the path an
  // earlier test gave it.
  TVelmoraDefaultDialog* Dialog() {
    TVelmoraDefaultDialog* d = GetVelmoraDefaultDialog();
    d->SetDataPath(FData.SysPath());
    return d;
  }
  // Runs the dialog, pressing OK; returns the texts of the box shown after it, or "(none)" when
  // no box followed (a box of the test's own is then the first one shown).
  std::string RunToOK(TVelmoraDefaultDialog* d, bool FirstRun, std::vector<bool>* Ticks = nullptr) {
    std::string following;
    WhenModalShown([&](QWidget* Window) {
      if (Ticks)
        for (int32_t i = 0; i < d->GetCheckListBoxFiles()->Count(); ++i)
          Ticks->push_back(d->GetCheckListBoxFiles()->GetChecked(i));
      WhenModalShown([&](QWidget* Box) {
        for (const std::string& t : LabelTexts(Box)) following += t;
        // Carriage returns are dropped so that expected texts can be written with plain "\n".
        std::erase(following, '\r');
        Box->close();
      });
      EXPECT_TRUE(ClickButton(Window, "OK"));
    });
    EXPECT_TRUE(d->Execute(FirstRun));
    // With no summary, the inner handler is still waiting and refers to the local string. This box
    // lets it run now, while the string exists, and makes "(none)" the result.
    if (following.empty()) ShowInfoMessage("(none)", false);
    return following;
  }
  // Ticks exactly the given kinds (the dialog keeps its ticks from one use to the next).
  void Tick(TVelmoraDefaultDialog* d, const std::vector<int32_t>& Kinds) {
    // A kind's constant is also its row in the list. Rows not named in Kinds are cleared, so ticks
    // left by an earlier test do not leak in.
    for (int32_t i = 0; i < ddKindCount; ++i)
      d->GetCheckListBoxFiles()->SetChecked(i, std::find(Kinds.begin(), Kinds.end(), i) != Kinds.end());
  }
  void WriteData(const std::string& Name, const std::string& Bytes) {
    fs::create_directories((FData.Path() / Name).parent_path());
    WriteFileBytes(FData.Path() / Name, Bytes);
  }
  // The name goes through NativeFileName because many of the names asked for are Japanese;
  // WriteData takes its name as it is and is given ASCII names here.
  bool InData(const std::string& Name) const { return fs::exists(FData.Path() / NativeFileName(Name)); }

  TTempDir FData;
};

TEST_F(DefaultDialogTest, AFirstRunTicksEveryKindCopiesEverythingAndShowsNoSummary) {
  TVelmoraDefaultDialog* d = Dialog();
  std::vector<bool> ticks;
  EXPECT_EQ(RunToOK(d, true, &ticks), "(none)");
  EXPECT_EQ(ticks, std::vector<bool>(ddKindCount, true));
  for (const char* folder : {"Style", "Icon", "Icon/Weather", "Image", "Sound"})
    EXPECT_TRUE(fs::is_directory(FData.Path() / folder)) << folder;
  for (const char* file : {"AddPropertys.vld", "スケジュール.vld", "イベント.vld", "誕生日.vld", "日記.vld",
                           "Ａさんのスケジュール.vld", "Ｂさんのスケジュール.vld", "Ｃさんのスケジュール.vld",
                           "サンプルスケジュール.vld", "今日の出来事.vld", "有名人の誕生日.vld", "Style/BlockMonthly.vls",
                           "Style/サンプル.vls", "Icon/None.bmp", "Icon/Original.bmp", "Icon/Weather/晴れ.bmp",
                           "Image/印刷用カレンダー.jpg", "Sound/Chime.wav", "Sound/Alarm.wav"})
    EXPECT_TRUE(InData(file)) << file;
  EXPECT_FALSE(InData("週間天気.vld"));
  // The built-in styles are written but not listed among the copied files.
  int styles = 0;
  // The comparison yields 0 or 1, so this counts the .vls files and passes over others.
  for (const auto& e : fs::directory_iterator(FData.Path() / "Style")) styles += e.path().extension() == ".vls";
  // 29 built-in styles plus サンプル.vls, which is copied from the shipped data.
  EXPECT_EQ(styles, 29 + 1);
  TStringList* copied = d->GetCopiedFiles();
  EXPECT_EQ(copied->IndexOf("BlockMonthly.vls"), -1);
  EXPECT_GE(copied->IndexOf("サンプル.vls"), 0);
  EXPECT_GE(copied->IndexOf("晴れ.bmp"), copied->IndexOf("None.bmp"));
}

// Chime.wav is already there, so the first run copies and names Alarm.wav alone. By the second run
// both exist and nothing is left to copy. This relies on the copy method standing at entry 0,
// without overwriting.
TEST_F(DefaultDialogTest, FromTheMenuBothSummariesAndOnlyMissingFilesWithoutOverwrite) {
  TVelmoraDefaultDialog* d = Dialog();
  Tick(d, {ddSounds});
  WriteData("Sound/Chime.wav", "mine");
  const std::string first = RunToOK(d, false);
  EXPECT_EQ(first, "下記のファイルがコピーされました。\n\nAlarm.wav\n");
  EXPECT_EQ(ReadFileBytes(FData.Path() / "Sound" / "Chime.wav"), "mine");
  EXPECT_EQ(RunToOK(d, false), "コピーされたファイルはありません。");
}

TEST_F(DefaultDialogTest, ChoosingOverwriteWarnsAtOnceAndThenReplaces) {
  TVelmoraDefaultDialog* d = Dialog();
  Tick(d, {ddAddPropertys});
  WriteData("AddPropertys.vld", "mine");
  std::string warning;
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& t : LabelTexts(Box)) warning += t;
    Box->close();
  });
  // The warning comes from the choice itself, before any OK, which is why its handler is
  // registered first. The file must still read "mine" afterwards; only the run replaces it.
  d->GetRadioGroupOverWrite()->Choose(1);
  EXPECT_EQ(warning,
            "「コピーされるファイル」と同名のファイルが存在しても強制的に上書きされます。あらかじめバックアップを取って"
            "からコピーを実行してください。");
  EXPECT_EQ(ReadFileBytes(FData.Path() / "AddPropertys.vld"), "mine");
  EXPECT_EQ(RunToOK(d, false), "下記のファイルがコピーされました。\n\nAddPropertys.vld\n");
  EXPECT_NE(ReadFileBytes(FData.Path() / "AddPropertys.vld"), "mine");
  // Back to not overwriting, because the next test gets the same dialog and may count on existing
  // files being kept.
  d->GetRadioGroupOverWrite()->SetItemIndex(0);
}

// The settings file holds the data folder on a line of its own, which the plug-ins read too, and
// every start looks for it there: a folder whose name holds a line break, or a name that does not say
// where the folder lies from the top (which would make it under whatever folder the program was
// started from), is refused with a word, and the dialog stays for another.
TEST_F(DefaultDialogTest, AFolderNameThatCannotBeKeptIsRefused) {
  TVelmoraDefaultDialog* d = Dialog();
  Tick(d, {ddAddPropertys});
  const fs::path startedFrom = fs::current_path();
  // A relative name would be made under the working folder. Moving that into the data folder puts
  // such a stray folder where the check on Made finds it.
  fs::current_path(FData.Path());
  const struct {
    std::string Name;
    const char* Word;
    // The entry that would appear in the data folder if the name were used after all: the part
    // before a line break, or "~" taken literally.
    const char* Made;
  } cases[] = {
      {FData.SysPath() + "/two\nlines", "改行", "two"},
      {FData.SysPath() + "/two\rlines", "改行", "two"},
      {"mydata", "\"/\" から始まる", "mydata"},
      {"./mydata", "\"/\" から始まる", "mydata"},
      {"~/mydata", "\"/\" から始まる", "~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    d->SetDataPath(c.Name);
    std::string said, summary;
    WhenModalShown([&](QWidget* Window) {
      WhenModalShown([&](QWidget* Box) {
        for (const std::string& t : LabelTexts(Box)) said += t;
        Box->close();
      });
      EXPECT_TRUE(ClickButton(Window, "OK"));
      EXPECT_TRUE(Window->isVisible()) << "the dialog ended with the folder";
      // Still inside the same showing: the first OK was refused, so the path is corrected and the
      // second OK has to end the dialog.
      d->SetDataPath(FData.SysPath());
      WhenModalShown([&](QWidget* Box) {
        for (const std::string& t : LabelTexts(Box)) summary += t;
        Box->close();
      });
      EXPECT_TRUE(ClickButton(Window, "OK"));
    });
    EXPECT_TRUE(d->Execute(false));
    EXPECT_NE(said.find(c.Word), std::string::npos) << said;
    EXPECT_EQ(d->GetDataPath(), FData.SysPath() + "/");
    EXPECT_FALSE(fs::exists(FData.Path() / c.Made));
    // The first case copies the file and later ones find it present, so the summary's text
    // differs; it only has to appear.
    EXPECT_FALSE(summary.empty());
  }
  // The working folder belongs to the whole process, so later tests would inherit it. The checks
  // above are EXPECTs, which do not leave the test when they fail.
  fs::current_path(startedFrom);
}

TEST_F(DefaultDialogTest, TheListShowsWhatTheHighlightedKindWouldCopy) {
  TVelmoraDefaultDialog* d = Dialog();
  TCheckListBox* kinds = d->GetCheckListBoxFiles();
  TStringList* shown = d->GetListBoxFiles()->Items();
  kinds->ClickItem(ddDefaultStyles);
  ASSERT_EQ(shown->GetCount(), 29);
  for (int32_t i = 0; i < shown->GetCount(); ++i) EXPECT_EQ(ExtractFileExt(shown->Get(i)), ".vls");
  EXPECT_GE(shown->IndexOf("BlockMonthly.vls"), 0);
  kinds->ClickItem(ddIcons);
  // The weather icons follow the others: of 20 entries in all, they take positions 16 to 19.
  EXPECT_GE(shown->IndexOf("雪.bmp"), 11 + 5);
  EXPECT_GE(shown->IndexOf("晴れ.bmp"), 11 + 5);
  EXPECT_EQ(shown->GetCount(), 11 + 5 + 4);
  kinds->ClickItem(ddSampleBooks);
  EXPECT_EQ(shown->GetCommaText(), "サンプルスケジュール.vld,今日の出来事.vld,有名人の誕生日.vld");
}

TEST_F(DefaultDialogTest, WithoutASourceFolderNothingIsCopied) {
  TTempDir program;
  // The program folder is now an empty one, so no shipped files can be found there.
  SetProgramFolderOverride(program.SysPath() + "/");
  TVelmoraDefaultDialog* d = Dialog();
  Tick(d, {ddAddPropertys, ddDefaultBooks, ddSampleBooks, ddSampleStyles, ddIcons, ddImages, ddSounds});
  EXPECT_EQ(RunToOK(d, false), "コピーされたファイルはありません。");
  // The target folders are made even when there is nothing to put in them.
  EXPECT_TRUE(fs::is_directory(FData.Path() / "Icon" / "Weather"));
}

TEST_F(DefaultDialogTest, TheFolderEditKeepsADelimiterAndFallsBackToTheDocumentsFolder) {
  TVelmoraDefaultDialog* d = GetVelmoraDefaultDialog();
  d->SetDataPath("");
  EXPECT_EQ(d->GetDataPath(), DefaultDataFolder().string() + "/");
  d->SetDataPath("/x/y");
  EXPECT_EQ(d->GetEdit()->GetText(), "/x/y/");
  // Text typed without a delimiter gets it when the path is read; SetDataPath already puts it into
  // the edit.
  d->GetEdit()->SetText("/x/z");
  EXPECT_EQ(d->GetDataPath(), "/x/z/");
}

// Every text has the room its font needs: the copy methods' entries fit their group, which sits
// right of the list of kinds, and everything stays inside the dialog.
TEST_F(DefaultDialogTest, TheCopyMethodsGetTheRoomTheirTextsNeed) {
  TVelmoraDefaultDialog* d = Dialog();
  TRadioGroup* radio = d->GetRadioGroupOverWrite();
  EXPECT_GE(radio->GetWidth(), radio->GetPreferredSize().X);
  TCheckListBox* kinds = d->GetCheckListBoxFiles();
  EXPECT_LE(kinds->GetLeft() + kinds->GetWidth(), radio->GetLeft());
  EXPECT_EQ(d->GetListBoxFiles()->GetLeft(), radio->GetLeft());
  // Positions count from the parent, so the fit is checked in two steps: the choices within their
  // group, with 8 to spare, then the group within the dialog.
  const TWinControl* group = radio->GetParent();
  EXPECT_LE(radio->GetLeft() + radio->GetWidth(), group->GetWidth() - 8);
  EXPECT_LE(group->GetLeft() + group->GetWidth(), d->GetClientWidth());
  EXPECT_LE(d->GetOKBtn()->GetLeft() + d->GetOKBtn()->GetWidth(), d->GetClientWidth());
}

// The shipped books and templates read without a faulty line and are written back unchanged;
// the pictures decode.
TEST(DefaultData, BooksReadCleanlyAndPicturesDecode) {
  EnsureQtApp();
  const fs::path source = fs::path(VELMORA_DATA_DIR) / "Source";
  int books = 0;
  for (const auto& e : fs::directory_iterator(source)) {
    if (e.path().extension() != ".vld") continue;
    ++books;
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    TTempDir folder;
    // Works on a copy, since SaveToFile below writes the book back and must not touch the shipped
    // data.
    fs::copy_file(e.path(), folder.Path() / e.path().filename());
    TOwned<TScheduleLists> lists(New<TScheduleLists>());
    lists->SetPath(folder.SysPath() + "/");
    ASSERT_TRUE(lists->OpenFile(SystemFileName(name), false, ""));
    TScheduleList* book = lists->GetList(0);
    EXPECT_EQ(book->ErrorCount(), 0);
    EXPECT_GT(book->GetCount() + 1, 0);
    ASSERT_TRUE(book->SaveToFile(""));
    TStringList written, shipped;
    written.SetText(ReadFileBytes(folder.Path() / e.path().filename()));
    shipped.SetText(ReadFileBytes(e.path()));
    EXPECT_EQ(written.GetText(), shipped.GetText());
  }
  // Guards against a missing or incomplete set of books, for which the loop would pass having
  // checked too little.
  EXPECT_EQ(books, 11);
  TBitmap picture;
  picture.LoadFromJpegFile(SystemFileName((source / "Image").string()) + "/印刷用カレンダー.jpg");
  EXPECT_EQ(picture.GetWidth(), 160);
  EXPECT_EQ(picture.GetHeight(), 120);
}

}  // namespace
