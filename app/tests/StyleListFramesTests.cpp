/*
 * Runs the schedule style list sidebar on a temporary style folder and compares three views of
 * each action: the .vls files on disk, the nodes of the tree and the events the frame fires.
 * TStyleSidebar joins the folder, a host window and the frame, and writes the events as short
 * strings into Log in the order they come. A test puts its own styles into the folder first and
 * then calls Show, which loads the list. A box that an action opens is modal, so its answer has to
 * be armed before the action starts, while an in-place edit is ended after the click that began
 * it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/ControlHosts.h"
#include "foundation/model/Files.h"
#include "platform/system/Cp932.h"
#include "platform/system/Nls.h"
#include "platform/system/SysUtils.h"
#include "styleview/options/ScheduleStyles.h"
#include "app/tests/SidebarTestSupport.h"
#include "app/sidebars/StyleListFrames.h"

namespace {

namespace fs = std::filesystem;

// The style folder "Style/" of a temporary data folder, whose "Backup/" keeps deleted styles.
struct TStyleFolder {
  // The body runs after the member Data is bound, so Path() can already be used here. The folder
  // has to exist before a style is saved into it or the frame is built on it.
  explicit TStyleFolder(const TTempDir& Data) : Data(Data) { fs::create_directories(Path()); }
  fs::path Path() const { return Data.Path() / "Style"; }
  // The same folder as a string for the program's own file functions. It has no closing slash, so
  // callers that pass it as a folder prefix add one.
  std::string SysPath() const { return Data.SysPath() + "/Style"; }
  std::string File(const std::string& Name) const { return SysPath() + "/" + Name; }
  // Only a reference: the temporary folder must outlive this object.
  const TTempDir& Data;
};

// A schedule style list sidebar on a fresh style folder, shown with the tab names given.
struct TStyleSidebar {
  // The handlers are attached before Show, so an event fired during the load would land in Log as
  // well and break the tests that expect it empty.
  explicit TStyleSidebar(const std::vector<std::string>& Tabs = {}) : Host(400, 500) {
    Frame = New<TScheduleStyleListFrame>(Host.Window.get(), Dir.SysPath() + "/");
    Frame->SetParent(Host.Window.get());
    Frame->OnStyleSelect = [this](TBaseStyle* S) { Log.push_back("select " + S->GetName()); };
    Frame->OnTabMarkChange = [this](TBaseStyle* S) {
      // The mark is read while the event runs, so the entry tells the state after the change:
      // ticking "Mine" gives "tab Mine on".
      Log.push_back("tab " + S->GetName() + (S->TabMark ? " on" : " off"));
    };
    Frame->OnStyleRename = [this](TBaseStyle*, const std::string& Old, const std::string& New) {
      Log.push_back("rename " + Old + " " + New);
    };
    for (const auto& t : Tabs) TabNames.Add(t);
  }
  // Styles saved after construction but before this call are in the list afterwards. TabNames
  // decides which of them come up with a tab mark.
  void Show() {
    Frame->SetVisible(true);
    Frame->SetTabStyles(&TabNames);
  }
  std::string File(const std::string& Name) const { return Dir.File(Name + ".vls"); }
  bool Exists(const std::string& Name) const { return FileExists(File(Name)); }
  // Finds the style through its node's caption, so it also shows that the node carries the right
  // object. The result is null when no node has that caption or when the node's Data is not a
  // style.
  TBaseStyle* Style(const std::string& Name) const {
    TTreeNode* n = FindNode(Frame->TreeView, Name);
    return n ? dynamic_cast<TBaseStyle*>(n->Data) : nullptr;
  }
  // Renames the selected style in place to Text, answering the box that Refused expects.
  std::shared_ptr<TShownBox> Rename(const std::string& Text, bool Refused) {
    // The box would open while the edit is being ended, so its answer is armed before the edit
    // starts. With Refused false nothing is armed and the returned box stays empty.
    auto box = Refused ? AnswerBox("OK") : std::make_shared<TShownBox>();
    Frame->StyleRenameClick(nullptr);
    EXPECT_TRUE(EndNodeEdit(Frame->TreeView, Text));
    return box;
  }
  // The order of these members matters: Dir refers to Data, and destruction runs in reverse, so
  // the host window goes before the folder it works on.
  TTempDir Data;
  TStyleFolder Dir{Data};
  TControlHost Host;
  // Created with the host window as its owner argument and not deleted here.
  TScheduleStyleListFrame* Frame;
  TStringList TabNames;
  std::vector<std::string> Log;
};

// A style of the schedule kind saved into Folder under Name, with its own values.
void SaveOwnStyle(const std::string& Folder, const std::string& Name, const std::string& Category) {
  TOwned<TScheduleStyle> s(New<TScheduleStyle>());
  // A built-in index fills the style with values, and -1 then makes them its own. The name comes
  // after both, because choosing a built-in index sets the name too.
  s->SetDefaultIndex(3);
  s->SetDefaultIndex(-1);
  s->SetName(Name);
  s->SetCategory(Category);
  s->SaveToFolder(Folder);
}

}  // namespace

TEST(StyleListFrame, AnEmptyFolderGetsTheBuiltInStylesGroupedByCategoryWithTabMarks) {
  TStyleSidebar s({"GroupVerticalWeekly"});
  // Present before the load, so the test also shows that the built-in styles are written beside a
  // user's file and do not replace it.
  SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
  s.Show();
  TStringList files;
  GetFileList(s.Dir.SysPath() + "/", &files, "*.vls", false, false, false);
  EXPECT_EQ(files.GetCount(), 30);  // the 29 built-in styles and "Mine"
  EXPECT_EQ(s.Frame->GetStyleList()->Count(), 30);
  TTreeNode* mine = FindNode(s.Frame->TreeView, "Mine");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(mine->GetParent(), nullptr);
  // A style with an empty category is grouped under this heading. The heading itself gets no check
  // box, since only styles can be marked for a tab.
  EXPECT_EQ(mine->GetParent()->GetText(), "その他");
  EXPECT_FALSE(mine->GetParent()->GetHasCheckBox());
  EXPECT_FALSE(mine->GetExpanded());
  TBaseStyle* weekly = s.Style("GroupVerticalWeekly");
  ASSERT_NE(weekly, nullptr);
  EXPECT_TRUE(weekly->TabMark);
  EXPECT_TRUE(FindNode(s.Frame->TreeView, "GroupVerticalWeekly")->GetChecked());
  EXPECT_FALSE(s.Style("Mine")->TabMark);
  // Top-level nodes are sorted.
  for (int32_t i = 1; i < s.Frame->TreeView->TopLevelCount(); ++i)
    EXPECT_LE(CompareStringLocale(s.Frame->TreeView->TopLevel(i - 1)->GetText(),
                                  s.Frame->TreeView->TopLevel(i)->GetText(), true), 0);
}

TEST(StyleListFrame, SelectingRefusesCategoriesAndReportsStyles) {
  TStyleSidebar s;
  SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
  s.Show();
  TTreeView* tree = s.Frame->TreeView;
  // A category cannot stay selected: the selection falls back to nothing and no event is reported.
  tree->SetSelected(FindNode(tree, "その他"));
  EXPECT_EQ(tree->GetSelected(), nullptr);
  EXPECT_TRUE(s.Log.empty());
  tree->SetSelected(FindNode(tree, "Mine"));
  EXPECT_EQ(s.Frame->GetCurrentStyle(), s.Style("Mine"));
  EXPECT_EQ(s.Log, std::vector<std::string>{"select Mine"});
  s.Log.clear();
  s.Frame->SelectStyle("GroupVerticalWeekly");
  EXPECT_EQ(s.Frame->GetCurrentStyle(), s.Style("GroupVerticalWeekly"));
  EXPECT_TRUE(s.Log.empty());  // the sidebar's own selection is no user's choice
  // The handler that sets the enabled state of the menu items is called directly, without opening
  // a menu.
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_TRUE(s.Frame->StyleDel->GetEnabled());
}

TEST(StyleListFrame, TickingAStyleMarksItForTheTabStrip) {
  TStyleSidebar s;
  SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
  s.Show();
  QTreeWidget* qt = static_cast<QTreeWidget*>(s.Frame->TreeView->Handle());
  TTreeNode* node = FindNode(s.Frame->TreeView, "Mine");
  QTreeWidgetItem* item = nullptr;
  // The iterator also visits children of collapsed nodes, which matters because the categories
  // start closed.
  for (QTreeWidgetItemIterator it(qt); *it; ++it)
    if (QStringToCp932((*it)->text(0)) == "Mine") item = *it;
  ASSERT_NE(item, nullptr);
  item->setCheckState(0, Qt::Checked);  // what a click on the box does
  EXPECT_TRUE(node->GetChecked());
  EXPECT_TRUE(s.Style("Mine")->TabMark);
  EXPECT_EQ(s.Frame->GetCurrentStyle(), s.Style("Mine"));
  // Only the last entry is compared, because ticking also makes the style current and that may be
  // logged first.
  EXPECT_EQ(s.Log.back(), "tab Mine on");
}

// Styles stand one indent of 19 pixels right of their category; the current one shows on the
// frame's gradation colour while the tree has no focus.
TEST(StyleListFrame, TheCurrentStyleShowsIndentedOnTheGradationColourUnfocused) {
  TStyleSidebar s;
  SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
  s.Show();
  TTreeView* tree = s.Frame->TreeView;
  TTreeNode* node = FindNode(tree, "Mine");
  // The style's row has to be laid out before its rectangle can be measured and its pixels read.
  node->GetParent()->SetExpanded(true);
  tree->SetSelected(node);
  auto* qt = static_cast<QTreeWidget*>(tree->Handle());
  qt->clearFocus();
  ASSERT_FALSE(qt->hasFocus());
  EXPECT_EQ(tree->NodeRect(node).Left - tree->NodeRect(node->GetParent()).Left, 19);
  const TRect row = tree->NodeRect(node);
  const QImage image = qt->grab().toImage();
  // The point lies 4 pixels inside the right edge at half height, clear of the short caption, so
  // it hits the row's background. The mask below drops the alpha byte before the comparison.
  const QRgb shown = image.pixel(row.Right - 4, (row.Top + row.Bottom) / 2);
  EXPECT_EQ(shown & 0xFFFFFF, 0xDD9999u) << std::hex << shown;  // $9999DD written as RGB
}

TEST(StyleListFrame, AddingNamesNewStylesAndDeletingSelectsTheNeighbour) {
  TStyleSidebar s;
  s.Show();
  // With no style selected there is nothing to customise or rename, so both items must be off.
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_FALSE(s.Frame->StyleCust->GetEnabled());
  EXPECT_FALSE(s.Frame->StyleRename->GetEnabled());
  // Without a selected style the new one takes the values of the built-in weekly style as its own.
  s.Frame->StyleAddClick(nullptr);
  // Adding leaves the new node in its editor. A true result proves that the editor was open, and
  // Esc keeps the generated name.
  EXPECT_TRUE(CancelNodeEdit(s.Frame->TreeView));
  auto* added = dynamic_cast<TScheduleStyle*>(s.Frame->GetCurrentStyle());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetName(), "新規スタイル");
  EXPECT_EQ(added->GetDefaultIndex(), -1);
  TOwned<TScheduleStyle> weekly(New<TScheduleStyle>());
  // A reference object filled from the preset; its number of layout options is compared with that
  // of the new style in memory and again after reading the file.
  weekly->SetDefaultIndex(NewStylePreset);
  EXPECT_EQ(weekly->GetName(), "GroupVerticalWeekly");
  EXPECT_EQ(added->GetLayoutOptionCount(), weekly->GetLayoutOptionCount());
  EXPECT_TRUE(s.Exists("新規スタイル"));
  TOwned<TScheduleStyle> back(New<TScheduleStyle>());
  ASSERT_TRUE(back->LoadFromFolder(s.Dir.SysPath() + "/", "新規スタイル"));
  EXPECT_EQ(back->GetName(), "新規スタイル");
  EXPECT_EQ(back->GetLayoutOptionCount(), weekly->GetLayoutOptionCount());

  // The plain name is taken now, so the generated one gets the number 2.
  s.Frame->StyleAddClick(nullptr);
  EXPECT_TRUE(CancelNodeEdit(s.Frame->TreeView));
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "新規スタイル2");
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetCategory(), "");
  // Deleting asks first: cancelled, nothing changes.
  s.Frame->SelectStyle("新規スタイル");
  s.Log.clear();
  // The bytes are kept before the deletion, to be compared with the backup file later.
  const std::string own = ReadFileBytes(s.Dir.Path() / NativeFileName("新規スタイル.vls"));
  auto box = AnswerBox("キャンセル");
  s.Frame->StyleDelClick(nullptr);
  EXPECT_EQ(box->Text, "スタイル“新規スタイル”を削除してもよろしいですか？\r\n（スタイルのファイルは Backup フォルダに残します）");
  EXPECT_TRUE(s.Exists("新規スタイル"));
  EXPECT_TRUE(s.Log.empty());
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "新規スタイル");
  // Deleting removes the tab, the file and the node and selects the neighbour; the file is kept
  // whole in the data folder's Backup/ under a dated name.
  box = AnswerBox("OK");
  s.Frame->StyleDelClick(nullptr);
  EXPECT_TRUE(box->Shown);
  EXPECT_FALSE(s.Exists("新規スタイル"));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(s.Data.Path() / "Backup")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the name holds the date, which the test
  // cannot know beforehand.
  EXPECT_EQ(SystemFileName(kept[0].filename().string()).rfind("新規スタイル（削除したスタイル ", 0), 0u);
  EXPECT_EQ(ReadFileBytes(kept[0]), own);
  EXPECT_EQ(FindNode(s.Frame->TreeView, "新規スタイル"), nullptr);
  // The tab is reported off before the neighbour is selected. Unlike SelectStyle, this selection
  // is reported to the owner.
  EXPECT_EQ(s.Log, (std::vector<std::string>{"tab 新規スタイル off", "select 新規スタイル2"}));
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "新規スタイル2");
  s.Frame->StyleAddClick(nullptr);
  // Checked while the editor is still open: the style has its name before the edit ends. The plain
  // name is free again, although the one with the number 2 still exists.
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "新規スタイル");
  EXPECT_TRUE(CancelNodeEdit(s.Frame->TreeView));
}

TEST(StyleListFrame, RenamingRefusesTakenAndImproperNamesAndTouchesNoOtherFile) {
  struct TCase {
    std::string name, message;
  };
  // The first case enters the style's own present name, which is refused as taken just like the
  // name of another style.
  const TCase cases[] = {
      {"Mine", "Mine というスタイルはすでに存在します。"},
      {"Other", "Other というスタイルはすでに存在します。"},
      {"", "スタイル名 \"\" が間違っています。"},
      {"a/b", "スタイル名 \"a/b\" が間違っています。"},
      {"..", "スタイル名 \"..\" が間違っています。"},
      {"tab\there", "スタイル名 \"tab\there\" が間違っています。"},
  };
  for (const TCase& c : cases) {
    TStyleSidebar s;
    SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
    SaveOwnStyle(s.Dir.SysPath() + "/", "Other", "");
    // Both files are read before Show, so the comparison below also catches a load that rewrites
    // them.
    const std::string other = ReadFileBytes(s.File("Other"));
    const std::string mine = ReadFileBytes(s.File("Mine"));
    s.Show();
    s.Frame->SelectStyle("Mine");
    auto box = s.Rename(c.name, true);
    EXPECT_EQ(box->Text, c.message) << c.name;
    EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "Mine");
    // The typed text must not stay in the tree: the node goes back to the old caption and remains
    // selected.
    EXPECT_EQ(s.Frame->TreeView->GetSelected()->GetText(), "Mine");
    EXPECT_EQ(ReadFileBytes(s.File("Other")), other);
    EXPECT_EQ(ReadFileBytes(s.File("Mine")), mine);
    EXPECT_TRUE(s.Log.empty()) << c.name;
  }
}

TEST(StyleListFrame, RenamedBuiltInStyleReloadsUnderItsNewName) {
  TStyleSidebar s;
  s.Show();
  s.Frame->SelectStyle("GroupVerticalWeekly");
  // The test has a point only if the style starts out as a built-in one, which an index of 0 or
  // more tells.
  ASSERT_GE(s.Frame->GetCurrentStyle()->GetDefaultIndex(), 0);
  const int32_t parts = dynamic_cast<TScheduleStyle*>(s.Frame->GetCurrentStyle())->GetLayoutOptionCount();
  s.Rename("週間", false);
  EXPECT_EQ(s.Log, std::vector<std::string>{"rename GroupVerticalWeekly 週間"});
  EXPECT_FALSE(s.Exists("GroupVerticalWeekly"));
  ASSERT_TRUE(s.Exists("週間"));
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "週間");
  // Read back by a fresh sidebar: the file keeps the new name and the built-in parts.
  TStringList none;
  // Loads the list from the folder again. The style is looked up anew afterwards, because the
  // earlier pointer belongs to the list before the reload.
  s.Frame->SetTabStyles(&none);
  auto* renamed = dynamic_cast<TScheduleStyle*>(s.Style("週間"));
  ASSERT_NE(renamed, nullptr);
  // Under another name the style no longer counts as built-in, yet it must keep the number of
  // parts it had.
  EXPECT_EQ(renamed->GetDefaultIndex(), -1);
  EXPECT_EQ(renamed->GetLayoutOptionCount(), parts);
}

TEST(StyleListFrame, AFailedSaveKeepsTheStyleAndItsOldFile) {
  TStyleSidebar s;
  SaveOwnStyle(s.Dir.SysPath() + "/", "Mine", "");
  s.Show();
  const std::string mine = ReadFileBytes(s.File("Mine"));
  // Made after Show, so no listed style has this name and the rename gets as far as writing the
  // file.
  fs::create_directory(s.Dir.Path() / "Blocked.vls");  // no file can take this name
  s.Frame->SelectStyle("Mine");
  auto box = s.Rename("Blocked", true);
  EXPECT_TRUE(box->Shown);
  EXPECT_TRUE(s.Log.empty());
  // The old file may go only after the new one is written; here the write fails, so it must be
  // unchanged.
  EXPECT_EQ(ReadFileBytes(s.File("Mine")), mine);
  EXPECT_EQ(s.Frame->GetCurrentStyle()->GetName(), "Mine");
  EXPECT_EQ(s.Frame->TreeView->GetSelected()->GetText(), "Mine");
}
