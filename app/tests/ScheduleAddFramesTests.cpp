/*
 * Drives the sidebar frame that lists templates for new schedule entries, by calling its menu and
 * mouse handlers or sending mouse events to its list box. Each test builds a TAddSidebar, with a
 * temporary data folder, a host window, a template book and a fake edit dialog, and hands the book
 * over with SetTemplates before using the list. Results are read from the listed names, the
 * selected index and the bytes of the saved file and its backup.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "app/sidebars/ScheduleAddFrames.h"
#include "app/tests/SidebarTestSupport.h"

namespace {

namespace fs = std::filesystem;


// The edit dialog callback captures this, so an instance has to stay where it was built and must
// not be copied or moved. Dir is declared first, so the folder exists before the other members and
// goes after them.
struct TAddSidebar {
  explicit TAddSidebar(const std::string& Templates) : Host(300, 400) {
    if (!Templates.empty()) WriteFileBytes(Dir.Path() / "AddPropertys.vld", Templates);
    WriteFileBytes(Dir.Path() / "work.vld", "=?/?/? \"仕事\"\r\n");
    Book.reset(New<TScheduleList>());
    Book->SetPath(Dir.SysPath() + "/");
    // With no templates given there is no file to load; the book still gets its name, so that the
    // first save knows where to write.
    if (!Book->LoadFromFile("AddPropertys.vld")) Book->SetFileName("AddPropertys.vld");
    Frame = New<TScheduleAddFrame>(Host.Window.get());
    Frame->SetParent(Host.Window.get());
    Fake.NewLine = "?/?/? \"新しい予定\"";
    Frame->ItemEditDialog = [this] { return &Fake; };
    Frame->SetDataPath(Dir.SysPath() + "/");
    Frame->SetVisible(true);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (int32_t i = 0; i < Frame->ListBox->GetCount(); ++i) n.push_back(Frame->ListBox->Items()->Get(i));
    return n;
  }
  std::string Bytes(const std::string& Name) const { return ReadFileBytes(Dir.Path() / Cp932ToUtf8(Name)); }
  void Select(int32_t Index) {
    Frame->ListBox->SetItemIndex(Index);
    Frame->ListBoxClick(nullptr);
  }
  TTempDir Dir;
  TControlHost Host;
  TOwned<TScheduleList> Book;
  TScheduleAddFrame* Frame;
  TFakeItemEditDialog Fake;
};

// The first line heads the book and is not listed; the other three become entries 0 to 2. Only
// entry 0 has text after its caption, and the memo label shows just the part behind the second
// bar.
const std::string ThreeTemplates =
    "=?/?/? \"追加\"\r\n?/?/? \"会議|メモ|会議室を予約\"\r\n?/?/? \"出張\"\r\n?/?/? \"休暇\"\r\n";

}  // namespace

TEST(ScheduleAddFrame, WithoutTemplatesOnlyAddingIsOffered) {
  TAddSidebar s("");
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_FALSE(s.Frame->MenuAdd->GetEnabled());
  s.Frame->SetTemplates(s.Book.get());
  EXPECT_TRUE(s.Names().empty());
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_TRUE(s.Frame->MenuAdd->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuEdit->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuDuplicate->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuDel->GetEnabled());
  EXPECT_EQ(s.Frame->MemoLabel->GetCaption(), AddFrameHint);
  EXPECT_EQ(s.Frame->GetBookNames()->GetCommaText(), "work");
  s.Frame->MenuAddClick(nullptr);
  EXPECT_EQ(s.Fake.Mode, EditModeTemplate);
  EXPECT_EQ(s.Fake.Caption, "追加プロパティの編集");
  EXPECT_EQ(s.Fake.Books, "work");
  EXPECT_EQ(s.Names(), std::vector<std::string>{"新しい予定"});
  EXPECT_NE(s.Bytes("AddPropertys.vld").find("\"新しい予定\""), std::string::npos);
}

TEST(ScheduleAddFrame, MenuStatesFollowTheSelection) {
  TAddSidebar s(ThreeTemplates);
  s.Frame->SetTemplates(s.Book.get());
  s.Select(1);
  EXPECT_EQ(s.Frame->MemoLabel->GetCaption(), "");
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_TRUE(s.Frame->MenuEdit->GetEnabled());
  EXPECT_TRUE(s.Frame->MenuUp->GetVisible());
  EXPECT_TRUE(s.Frame->MenuBottom->GetVisible());
  s.Select(0);
  EXPECT_EQ(s.Frame->MemoLabel->GetCaption(), "会議室を予約");
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_FALSE(s.Frame->MenuUp->GetVisible());
  EXPECT_FALSE(s.Frame->MenuTop->GetVisible());
  EXPECT_TRUE(s.Frame->MenuDown->GetVisible());
  // A right click below the last entry clears the selection.
  s.Frame->ListBoxMouseDown(mbRight, 10, 200);
  EXPECT_EQ(s.Frame->ListBox->GetItemIndex(), -1);
  EXPECT_EQ(s.Frame->MemoLabel->GetCaption(), AddFrameHint);
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_FALSE(s.Frame->MenuEdit->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuDuplicate->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuDel->GetEnabled());
  EXPECT_FALSE(s.Frame->MenuDown->GetVisible());
  // A right click on an entry selects it.
  s.Frame->ListBoxMouseDown(mbRight, 10, 45);
  // With equal rows counted from the top, y 45 lies in the third row and y 30, pressed in the drag
  // test, in the second only while a row is more than 15 and at most 22 pixels high.
  EXPECT_EQ(s.Frame->ListBox->GetItemIndex(), 2);
}

TEST(ScheduleAddFrame, EveryChangeSavesTheTemplatesOnceKeepingThePreviousFile) {
  TAddSidebar s(ThreeTemplates);
  s.Frame->SetTemplates(s.Book.get());
  s.Select(0);
  // The backup has to equal the file as it was just before the command. A command that saved twice
  // would leave its own first result there instead.
  std::string previous = s.Bytes("AddPropertys.vld");
  s.Frame->MenuDuplicateClick(nullptr);
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"会議", "会議 - コピー", "出張", "休暇"}));
  EXPECT_EQ(s.Frame->ListBox->GetItemIndex(), 1);
  EXPECT_EQ(s.Bytes("Backup/AddPropertys.vld"), previous);
  struct TMove {
    void (TScheduleAddFrame::*command)(TObject*);
    int32_t from;
    std::vector<std::string> names;
    int32_t selected;
  };
  // Each row starts from the order the row before it left, so none can be swapped or dropped
  // alone. The first takes entry 2 of 会議, 会議 - コピー, 出張, 休暇 to the top, and the selection moves
  // with it to 0.
  const TMove moves[] = {
      {&TScheduleAddFrame::MenuTopClick, 2, {"出張", "会議", "会議 - コピー", "休暇"}, 0},
      {&TScheduleAddFrame::MenuDownClick, 0, {"会議", "出張", "会議 - コピー", "休暇"}, 1},
      {&TScheduleAddFrame::MenuUpClick, 3, {"会議", "出張", "休暇", "会議 - コピー"}, 2},
      {&TScheduleAddFrame::MenuBottomClick, 0, {"出張", "休暇", "会議 - コピー", "会議"}, 3},
  };
  for (const TMove& m : moves) {
    s.Select(m.from);
    previous = s.Bytes("AddPropertys.vld");
    (s.Frame->*m.command)(nullptr);
    EXPECT_EQ(s.Names(), m.names);
    EXPECT_EQ(s.Frame->ListBox->GetItemIndex(), m.selected);
    EXPECT_EQ(s.Bytes("Backup/AddPropertys.vld"), previous);
  }
  EXPECT_EQ(s.Bytes("AddPropertys.vld"),
            "=?/?/? \"追加\"\r\n?/?/? \"出張\"\r\n?/?/? \"休暇\"\r\n?/?/? \"会議 - コピー|メモ|会議室を予約\"\r\n"
            "?/?/? \"会議|メモ|会議室を予約\"\r\n");
}

TEST(ScheduleAddFrame, EditingAndDeletingTemplates) {
  TAddSidebar s(ThreeTemplates);
  s.Frame->SetTemplates(s.Book.get());
  s.Select(1);
  s.Fake.Edit = [](TScheduleItem* Item) { Item->SetCaption("外出"); };
  s.Frame->MenuEditClick(nullptr);
  EXPECT_EQ(s.Names()[1], "外出");
  EXPECT_NE(s.Bytes("AddPropertys.vld").find("\"外出\""), std::string::npos);
  // The answer is set up before the command, which returns only once its box is answered. The
  // result is kept so that the question's text can be read afterwards.
  auto box = AnswerBox("OK");
  s.Frame->MenuDelClick(nullptr);
  EXPECT_EQ(box->Text, "\"外出\"を削除してよろしいですか？");
  EXPECT_EQ(s.Names(), (std::vector<std::string>{"会議", "休暇"}));
  EXPECT_EQ(s.Bytes("AddPropertys.vld"), "=?/?/? \"追加\"\r\n?/?/? \"会議|メモ|会議室を予約\"\r\n?/?/? \"休暇\"\r\n");
  box = AnswerBox("キャンセル");
  s.Frame->MenuDelClick(nullptr);
  EXPECT_EQ(s.Names().size(), 2u);
}

TEST(ScheduleAddFrame, ATemplateIsDraggedAndDoubleClickedThroughTheMenu) {
  TAddSidebar s(ThreeTemplates);
  s.Frame->SetTemplates(s.Book.get());
  int doubleClicks = 0;
  s.Frame->ListBox->OnDblClick = [&](TObject*) { ++doubleClicks; };
  // The menu command goes through the list box's OnDblClick, so whoever sets that handler serves
  // both ways of adding.
  s.Frame->MenuNewItemClick(nullptr);
  EXPECT_EQ(doubleClicks, 1);
  // Pressing on a template and moving away starts dragging it (a schedule part takes the drop).
  QWidget* list = s.Frame->ListBox->Handle();
  const QPoint p(20, 30);  // the second template
  TControlHost::Mouse(list, QEvent::MouseButtonPress, p);
  EXPECT_EQ(s.Frame->SelectedTemplate()->Caption(), "出張");
  EXPECT_FALSE(s.Frame->ListBox->Dragging());
  TControlHost::Mouse(list, QEvent::MouseMove, p + QPoint(40, 0), Qt::LeftButton);
  EXPECT_TRUE(s.Frame->ListBox->Dragging());
  s.Frame->ListBox->EndDrag(false);
}

// A double click adds the template, and an add paints, which may take the release of that click
// before the press is done: the next click on another window still reaches it.
TEST(ScheduleAddFrame, TheClickAfterADoubleClickReachesTheWindowClicked) {
  TAddSidebar s(ThreeTemplates);
  s.Frame->SetTemplates(s.Book.get());
  int doubleClicks = 0;
  s.Frame->ListBox->OnDblClick = [&](TObject*) {
    ++doubleClicks;
    // Runs the queued events inside the double click's handler, so the release posted below
    // arrives while the press is still being handled.
    ProcessMessages();
  };
  TControlHost page(100, 100);
  int clicks = 0;
  page.Window->OnClick = [&](TObject*) { ++clicks; };
  QWidget* list = s.Frame->ListBox->Handle();
  const QPoint p(20, 30);
  TControlHost::Mouse(list, QEvent::MouseButtonPress, p);
  TControlHost::Mouse(list, QEvent::MouseButtonRelease, p);
  // Posted, not sent, so that it waits in the queue until the handler above processes messages. Qt
  // takes ownership of a posted event, hence the bare new.
  QApplication::postEvent(list, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(p), QPointF(list->mapToGlobal(p)),
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  TControlHost::Mouse(list, QEvent::MouseButtonDblClick, p);
  EXPECT_EQ(doubleClicks, 1);
  ProcessMessages();
  page.Click({50, 50});
  EXPECT_EQ(clicks, 1);
}
