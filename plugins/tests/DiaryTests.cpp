/*
 * Runs the diary plug-in's form in this process and checks the files it leaves. Add.vld in the
 * data folder is both input and output: a test seeds it with a template line, constructs the form,
 * sets its controls, calls the button handlers directly and reads the file back, so seeding must
 * come before construction. With "/c" the constructor itself shows the settings dialog and returns
 * once that is closed, so WhenModalShown has to be called first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "app/controls/EditDates.h"
#include "editor/Editors.h"
#include "platform/painting/Graphics.h"
#include "plugins/tests/PluginTestSupport.h"
#include "platform/controls/StdCtrls.h"
#include "plugins/diary/VelmoraAddDiaryMains.h"

using namespace plugintest;

namespace {

// gtest constructs a new fixture for each test, members first and SetUp after them. A form held as
// a member would thus be built before EnsureQtApp has run, so the tests build theirs in their
// bodies.
struct DiaryTest : testing::Test {
  void SetUp() override { EnsureQtApp(); }
  TMainSettings Settings;
  std::string AddFile() const { return ReadFileBytes(Settings.DataFile("Add.vld")); }
  void WriteAddFile(const std::string& Bytes) const { WriteFileBytes(Settings.DataFile("Add.vld"), Bytes); }
};

// Drops Files on Window as the desktop does.
void DropOn(QWidget* Window, const std::vector<fs::path>& Files) {
  auto* mime = new QMimeData;
  QList<QUrl> urls;
  for (const fs::path& f : Files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
  mime->setUrls(urls);
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Window, &drop);
  // The events do not own the mime data, and sendEvent returns only after delivery, so nothing
  // needs it any more.
  delete mime;
}

}  // namespace

TEST_F(DiaryTest, TheEntryTakesTheTemplateDateTitleAndText) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  TVelmoraAddDiaryMain form({});
  EXPECT_EQ(form.EditDate->GetDate(), (RDate{2024, 5, 10}));
  EXPECT_FALSE(form.OKBtn->GetEnabled());
  form.LabeledEditTitle->SetText("散歩");
  EXPECT_TRUE(form.OKBtn->GetEnabled());
  form.LabeledEditTitle->SetText("");
  EXPECT_FALSE(form.OKBtn->GetEnabled());
  form.LabeledEditTitle->SetText("散歩");
  form.Editor->SetText("公園へ\r\n桜が咲いた");
  form.EditDate->SetDate({2024, 5, 12});
  form.SyncItem();
  form.OKBtnClick();
  const std::vector<std::string> lines = SplitLines(AddFile());
  ASSERT_EQ(lines.size(), 1u);
  // The entry replaces the template line. Title and text are joined by "|", and the text's CR LF
  // becomes the two characters \n, which keeps the entry on one line.
  EXPECT_EQ(lines[0], "D:2024/5/12 &s(日記.vld) \"散歩|公園へ\\n桜が咲いた\"");
}

TEST_F(DiaryTest, DroppedPicturesAreAttachedInOrderAndTheLastIsShownFitted) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  TTempDir pictures;
  std::vector<fs::path> files;
  // The widths all differ, so a shown width of 100 can only come from the last picture.
  const struct {
    const char* Name;
    const char* Format;
    int Width;
    int Height;
  } made[] = {{"a.bmp", "BMP", 10, 10}, {"写真.jpg", "JPEG", 30, 30}, {"c.bmp", "BMP", 100, 50}};
  for (const auto& m : made) {
    QImage image(m.Width, m.Height, QImage::Format_RGB32);
    image.fill(Qt::red);
    files.push_back(pictures.Path() / NativeFileName(m.Name));
    ASSERT_TRUE(image.save(QString::fromStdString(files.back().string()), m.Format));
  }
  TVelmoraAddDiaryMain form({});
  DropOn(form.Handle(), files);
  TScheduleItem* item = form.ScheduleList()->GetItem(0);
  ASSERT_NE(item->Attach(), nullptr);
  std::vector<std::string> expected;
  for (const fs::path& f : files) expected.push_back(SystemFileName(f.string()));
  EXPECT_EQ(item->Attach()->Strings(), expected);
  ASSERT_NE(form.PanelImage->Picture(), nullptr);
  EXPECT_EQ(form.PanelImage->Picture()->GetWidth(), 100);
  EXPECT_EQ(form.PanelImage->GetCaption(), "");
  // The panel is 416 by 128; inside its 2-pixel margin a 2:1 picture is 248 by 124, centred.
  const TRect r = form.PanelImage->ImageRect();
  // Height is the limit: 128 - 4 = 124 gives a width of 248, within the 412 available. The left
  // edge is then 2 + 164 / 2 = 84.
  EXPECT_EQ(r.Right - r.Left, 248);
  EXPECT_EQ(r.Bottom - r.Top, 124);
  EXPECT_EQ(r.Left, 2 + (412 - 248) / 2);
  EXPECT_EQ(r.Top, 2);
}

TEST_F(DiaryTest, CancelLeavesAnEmptyExchangeFile) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  TVelmoraAddDiaryMain form({});
  form.LabeledEditTitle->SetText("散歩");
  form.CancelBtnClick();
  EXPECT_EQ(AddFile(), "");
}

TEST_F(DiaryTest, WithoutADataFolderNothingIsWritten) {
  TMainSettings noData(std::string(), false);
  // The places a file without a data folder would land: the working and the temporary folder.
  TTempDir here;
  // Declared after the folder they point to, these two are destroyed before it, and the form
  // before them.
  TCurrentDir inHere(here.Path());
  TEnvVar tmp("TMPDIR", here.Path().string());
  TVelmoraAddDiaryMain form({});
  form.LabeledEditTitle->SetText("散歩");
  // OK and Cancel both write Add.vld when there is a data folder, so both are tried.
  form.OKBtnClick();
  form.CancelBtnClick();
  EXPECT_TRUE(fs::is_empty(noData.Data.Path()));
  EXPECT_TRUE(fs::is_empty(here.Path())) << "a file name without a folder lands in the working folder";
}

TEST_F(DiaryTest, SettingsModeWritesTheFiveKeysOnly) {
  WriteAddFile("2024/5/10 \"新規\"\r\n");
  WriteFileBytes(Settings.DataFile("旅行.vld"), "");
  const fs::path ini = TMainSettings::SettingsDir() / "VelmoraAddDiary.ini";
  WhenModalShown([](QWidget* Window) {
    // The book box is the first edit of the dialog.
    auto edits = Window->findChildren<QLineEdit*>();
    ASSERT_FALSE(edits.isEmpty());
    edits.first()->setText(Cp932ToQString("旅行"));
    ClickButton(Window, "OK");
  });
  TVelmoraAddDiaryMain form({"/c"});
  EXPECT_TRUE(form.SettingsOnly());
  // Only the book box was changed; the other four values are those the dialog opened with.
  EXPECT_EQ(ReadFileBytes(ini),
            "[Option]\r\nSaveFileName=旅行\r\nRank=3\r\nFontName=メイリオ\r\nFontSize=9\r\nImeOpen=1\r\n\r\n");
  EXPECT_EQ(AddFile(), "2024/5/10 \"新規\"\r\n");
  // Cancel stores nothing.
  fs::remove(ini);
  WhenModalShown([](QWidget* Window) { ClickButton(Window, "キャンセル"); });
  TVelmoraAddDiaryMain again({"/c"});
  EXPECT_FALSE(fs::exists(ini));
  // A settings file that cannot be written is said, and the plug-in goes on (it ended on the
  // exception before).
  const fs::path blocked = ini.string() + ".tmp";
  // The settings are written through this temporary name, so a directory standing there makes the
  // write fail without any change of permissions.
  fs::create_directory(blocked);
  // Discards messages collected so far, so that the count below covers the blocked write alone.
  TakeFilesMessages();
  WhenModalShown([](QWidget* Window) { ClickButton(Window, "OK"); });
  TVelmoraAddDiaryMain blockedForm({"/c"});
  EXPECT_FALSE(fs::exists(ini));
  EXPECT_EQ(TakeFilesMessages().size(), 1u);
  fs::remove(blocked);
}
