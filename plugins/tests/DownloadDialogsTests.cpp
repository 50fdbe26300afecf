/*
 * Drives the dialog that edits the list of feeds, where each entry is one comma-separated line:
 * enabled, title, address, rank, icon. SetItems fills the check list and shows the first feed in
 * the controls; a change to a control goes straight into the selected entry, and GetItems reads
 * the entries back. An entry without a title is not listed, so a line's position in the check list
 * can differ from its entry's index.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/controls/Choices.h"
#include "plugins/download/Downloads.h"
#include "plugins/tests/PluginTestSupport.h"
#include "platform/controls/StdCtrls.h"
#include "plugins/download/VelmoraDownloadDialogs.h"

using namespace plugintest;

namespace {

// Dialog is a pointer because a widget can be built only after EnsureQtApp has run, and members
// are constructed before SetUp. The bitmaps are written before SetIconPath so that they exist when
// the icon box is filled.
struct DownloadDialogTest : testing::Test {
  void SetUp() override {
    EnsureQtApp();
    Dialog = std::make_unique<TVelmoraDownloadDialog>();
    fs::create_directories(Icons.Path());
    for (const char* name : {"サッカー", "本", "None", "RankA"}) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::blue);
      image.save(QString::fromStdString((Icons.Path() / NativeFileName(std::string(name) + ".bmp")).string()), "BMP");
    }
    Dialog->SetIconPath(Icons.SysPath() + "/");
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < Dialog->CheckListBox->Count(); ++i) lines.push_back(Dialog->CheckListBox->Item(i));
    return lines;
  }
  TTempDir Icons;
  std::unique_ptr<TVelmoraDownloadDialog> Dialog;
};

}  // namespace

TEST_F(DownloadDialogTest, TheIconBoxOffersTheFolderBitmapsButNotTheProgramsOwnMarks) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < Dialog->ComboBoxIcon->ItemCount(); ++i) names.push_back(Dialog->ComboBoxIcon->Item(i));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "（アイコンなし）");
  // The entry for no icon must stay first; the rest are sorted on both sides, so the order in
  // which the folder is read does not matter.
  std::sort(names.begin() + 1, names.end());
  std::vector<std::string> expected{"サッカー", "本"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), expected);
}

TEST_F(DownloadDialogTest, EditingAFeedWritesItsFields) {
  TStringList items;
  items.Add("-1,サッカー日本代表,http://a/,2,サッカー");
  items.Add("0,,http://untitled/,1,");  // listed nowhere, and left as it is
  items.Add("0,本の発売日,http://b/,x");
  Dialog->SetItems(items);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"サッカー日本代表", "本の発売日"}));
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "サッカー日本代表");
  EXPECT_EQ(Dialog->RadioGroupRank->GetItemIndex(), 2);
  EXPECT_EQ(Dialog->ComboBoxIcon->GetText(), "サッカー");
  EXPECT_TRUE(Dialog->CheckListBox->GetChecked(0));
  EXPECT_FALSE(Dialog->CheckListBox->GetChecked(1));

  Dialog->LabeledEditURL->SetText("https://a/new");
  Dialog->ComboBoxIcon->Choose(0);
  Dialog->RadioGroupRank->Choose(3);
  // The second line is the third entry; its rank is no number, so it shows B, and it has no
  // icon field to write.
  Dialog->CheckListBox->SetItemIndex(1);
  // The test calls the click handler itself after moving the selection, so that the controls show
  // the newly selected entry.
  Dialog->CheckListBoxClick();
  EXPECT_EQ(Dialog->RadioGroupRank->GetItemIndex(), 1);
  Dialog->CheckListBox->ClickCheck(1);
  Dialog->LabeledEditTitle->SetText("本");
  Dialog->ComboBoxIcon->Choose(1);
  // The last entry keeps its "x": showing rank 1 for an unreadable rank does not write it. It also
  // keeps four fields, as choosing an icon adds no missing field. In the first entry, choosing no
  // icon empties the fifth field.
  EXPECT_EQ(Dialog->GetItems().Strings(), (std::vector<std::string>{"-1,サッカー日本代表,https://a/new,3,",
                                                                   "0,,http://untitled/,1,", "-1,本,http://b/,x"}));
  // The list keeps the title it was filled with.
  EXPECT_EQ(Lines()[1], "本の発売日");
}

TEST_F(DownloadDialogTest, AddingAndDeletingFeeds) {
  TStringList items;
  items.Add("-1,a,http://a/,1,");
  Dialog->SetItems(items);
  Dialog->ButtonAddClick();
  Dialog->PopupMenuClick(3);
  EXPECT_EQ(Dialog->GetItems().Strings(), (std::vector<std::string>{"-1,a,http://a/,1,", "1,新規項目,http://,1,",
                                                                   BuiltInFeed(3)}));
  // The entry added last becomes the selected one.
  EXPECT_EQ(Dialog->CheckListBox->GetItemIndex(), 2);
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "テニスの大会");

  // Deleting asks first; the line now at that position, or the last, is shown.
  std::vector<std::string> asked;
  Dialog->CheckListBox->SetItemIndex(1);
  Dialog->CheckListBoxClick();
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& s : LabelTexts(Box)) asked.push_back(s);
    ClickButton(Box, "キャンセル");
  });
  Dialog->ButtonDeleteClick();
  EXPECT_EQ(Dialog->GetItems().GetCount(), 3);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "“新規項目”を削除してもよろしいですか？"), asked.end());
  WhenModalShown([](QWidget* Box) { ClickButton(Box, "OK"); });
  // Entry 1 goes, and the tennis feed moves from position 2 to 1 and is shown.
  Dialog->ButtonDeleteClick();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "テニスの大会"}));
  EXPECT_EQ(Dialog->LabeledEditTitle->GetText(), "テニスの大会");
  // The first round deletes the last line, so the selection falls back to "a", which the second
  // round deletes. Each round shows a question of its own and needs its own handler.
  for (int i = 0; i < 2; ++i) {
    WhenModalShown([](QWidget* Box) { ClickButton(Box, "OK"); });
    Dialog->ButtonDeleteClick();
  }
  EXPECT_EQ(Dialog->GetItems().GetCount(), 0);
  EXPECT_EQ(Dialog->SelectedEntry(), -1);
  Dialog->ButtonDeleteClick();  // nothing to delete, nothing asked
  // With no entry selected, typing a title must not create one.
  Dialog->LabeledEditTitle->SetText("x");
  EXPECT_EQ(Dialog->GetItems().GetCount(), 0);
}

TEST(DownloadDialogRun, OkHandsTheListBackAndCancelKeepsIt) {
  EnsureQtApp();
  TStringList items;
  items.Add("-1,a,http://a/,1,");
  // ExecuteDownloadDialog does not return until the dialog is closed, so the button press is
  // arranged beforehand. Its result tells OK from Cancel.
  WhenModalShown([](QWidget* Window) { ClickButton(Window, "キャンセル"); });
  EXPECT_FALSE(ExecuteDownloadDialog(items, ""));
  WhenModalShown([](QWidget* Window) { ClickButton(Window, "OK"); });
  EXPECT_TRUE(ExecuteDownloadDialog(items, ""));
  EXPECT_EQ(items.Strings(), (std::vector<std::string>{"-1,a,http://a/,1,"}));
}
