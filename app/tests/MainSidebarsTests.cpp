// The main window's sidebars, style tabs and the wiring of the schedule control's events to them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <filesystem>

#include "app/controls/BaseFrames.h"
#include "platform/system/Clipboard.h"
#include "platform/controls/ComCtrls.h"
#include "app/controls/CoolTabSets.h"
#include "platform/system/Cp932.h"
#include "app/controls/EditDates.h"
#include "platform/controls/ExtCtrls.h"
#include "styleview/table/LayoutSchedules.h"
#include "app/main/MainActions.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/ScrollBars.h"
#include "app/tests/MainFixture.h"
#include "app/sidebars/ScheduleAddFrames.h"
#include "app/dialogs/EditDateDialogs.h"
#include "app/dialogs/ScheduleBookDialogs.h"
#include "app/sidebars/ScheduleBookFrames.h"
#include "app/sidebars/ScheduleEditDialogs.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/view/ScheduleViews.h"
#include "foundation/model/ScheduleLists.h"
#include "app/sidebars/ScheduleStyleFrames.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/view/Schedules.h"
#include "app/tests/SidebarTestSupport.h"
#include "platform/painting/StockGlyphs.h"
#include "app/sidebars/StyleListFrames.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WorkProgress.h"
#include "app/editors/TimeSetEditors.h"
#include "app/main/VelmoraMains.h"
#include "platform/controls/Dialogs.h"
#include "app/dialogs/VelmoraOptionDialogs.h"

namespace fs = std::filesystem;

namespace {

using Kind = TVelmoraMain::TSidebarKind;

class MainSidebarsTest : public MainFixture {
protected:
  // Settings over a data folder with the book a.vld (one item on 2024/5/3) and More, loading Books.
  TVelmoraMain* Open(const std::string& More = "", const std::string& Books = "a.vld") {
    WriteFileBytes(FData.Path() / "a.vld", "=?/?/? \"本\"\r\n2024/5/3 \"会議\"\r\n");
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=" + Books + "\r\n" + More);
    StartOptions();
    Main.reset(New<TVelmoraMain>());
    Main->GetSchedule()->SetDate({2024, 5, 3});
    return Main.get();
  }
  // Open, the window shown and active as the person sees it.
  TVelmoraMain* OpenShown() {
    TVelmoraMain* m = Open();
    m->SetBounds(0, 0, 1000, 700);
    m->Show();
    m->Handle()->activateWindow();
    Application->ProcessMessages();
    return m;
  }
  std::string Tabs() { return Main->GetCoolTabSet()->Tabs()->GetCommaText(); }
  fs::path StyleFile(const std::string& Name) { return FData.Path() / "Style" / NativeFileName(Name + ".vls"); }
  TScheduleList* Book() { return Main->GetSchedule()->GetBooks()->GetList(0); }
  template <class T>
  T* Sidebar(Kind K) {
    return dynamic_cast<T*>(Main->GetSidebar(K));
  }

  TTempDir FData;
  TOwned<TVelmoraMain> Main;
};

// On a desktop, showing the splitter lays the window out, and the events of that can hide the
// sidebar that was just shown (which places the splitter itself): the splitter follows the sidebar
// that is current afterwards. The first Return to edit an item ended the program so.
TEST_F(MainSidebarsTest, ASidebarHiddenWhileTheSplitterShowsLeavesNoSplitter) {
  TVelmoraMain* m = Open();
  // Hides the current sidebar when the splitter shows, as the desktop's layout events did.
  struct THideOnShow : QObject {
    TVelmoraMain* Main = nullptr;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::ShowToParent && Main->GetCurrentSidebar()) Main->GetCurrentSidebar()->SetVisible(false);
      return false;
    }
  } hide;
  hide.Main = m;
  m->GetSplitter()->Handle()->installEventFilter(&hide);
  m->ToggleSidebar(Kind::Edit);
  EXPECT_EQ(m->GetCurrentSidebar(), nullptr);
  EXPECT_FALSE(m->GetSplitter()->GetVisible());
  m->GetSplitter()->Handle()->removeEventFilter(&hide);
  m->ToggleSidebar(Kind::Edit);
  EXPECT_EQ(m->GetCurrentSidebar(), m->GetSidebar(Kind::Edit));
  EXPECT_EQ(m->GetSplitter()->GetLeft(), m->GetCurrentSidebar()->GetWidth());
}

TEST_F(MainSidebarsTest, OneSidebarShowsAtATimeWithTheSplitterAtItsEdge) {
  TVelmoraMain* m = Open();
  const Kind kinds[] = {Kind::Book, Kind::Add, Kind::Edit, Kind::StyleCust, Kind::Find, Kind::StyleList};
  for (Kind k : kinds) {
    m->ToggleSidebar(k);
    // The view is in design mode exactly while the style settings show.
    EXPECT_EQ(m->GetSchedule()->View()->DesignMode(), k == Kind::StyleCust);
    for (Kind other : kinds) EXPECT_EQ(m->SidebarShowing(other), other == k) << int(k) << " " << int(other);
    ASSERT_EQ(m->GetCurrentSidebar(), m->GetSidebar(k));
    EXPECT_TRUE(m->GetSplitter()->GetVisible());
    EXPECT_EQ(m->GetSplitter()->GetLeft(), m->GetCurrentSidebar()->GetWidth());
    EXPECT_EQ(m->GetSplitter()->Neighbour(), m->GetCurrentSidebar());
  }
  // Toggling the one shown hides it; its close button does the same.
  m->ToggleSidebar(Kind::StyleList);
  EXPECT_EQ(m->GetCurrentSidebar(), nullptr);
  EXPECT_FALSE(m->GetSplitter()->GetVisible());
  m->ToggleSidebar(Kind::Find);
  m->GetSidebar(Kind::Find)->CloseButtonClick(nullptr);
  EXPECT_EQ(m->GetCurrentSidebar(), nullptr);
  EXPECT_FALSE(m->GetSplitter()->GetVisible());
  // Each is made once.
  TBaseFrame* find = m->GetSidebar(Kind::Find);
  m->ToggleSidebar(Kind::Find);
  EXPECT_EQ(m->GetSidebar(Kind::Find), find);
  m->ToggleSidebar(Kind::StyleCust);
  EXPECT_TRUE(m->GetSchedule()->View()->DesignMode());
  m->ToggleSidebar(Kind::StyleCust);
  EXPECT_FALSE(m->GetSchedule()->View()->DesignMode());
}

TEST_F(MainSidebarsTest, TheSplitterWidensTheSidebarItIsDragged) {
  TVelmoraMain* m = Open();
  m->ToggleSidebar(Kind::Find);
  TBaseFrame* find = m->GetSidebar(Kind::Find);
  const int32_t width = find->GetWidth();
  m->GetSplitter()->MouseDown(mbLeft, {}, 1, 5);
  m->GetSplitter()->MouseMove({}, 41, 5);
  m->GetSplitter()->MouseUp(mbLeft, {}, 41, 5);
  EXPECT_EQ(find->GetWidth(), width + 40);
  EXPECT_EQ(m->GetSplitter()->GetLeft(), width + 40);
  m->GetSplitter()->MouseDown(mbLeft, {}, 1, 5);
  m->GetSplitter()->MouseMove({}, -5000, 5);
  EXPECT_LT(find->GetWidth(), width);
  EXPECT_GE(find->GetWidth(), m->GetSplitter()->MinSize);
}

// At the window's smallest size every sidebar keeps its heading and controls in their places: each
// control lies inside its parent, and what a scroll box holds lies inside the content it scrolls,
// with the box's bar shown wherever that content is higher than the box.
TEST_F(MainSidebarsTest, EverySidebarIsUsableAtTheSmallestWindow) {
  TVelmoraMain* m = Open();
  m->Show();
  m->Handle()->resize(1, 1);  // the window keeps its minimum size
  ASSERT_LT(m->GetClientHeight(), 300);
  std::function<void(TWinControl*, std::string&)> check = [&](TWinControl* Parent, std::string& Faults) {
    auto* box = dynamic_cast<TScrollBox*>(Parent);
    if (box && box->GetContent() && box->GetContentHeight() > box->GetClientHeight() &&
        !box->GetScrollBar()->GetVisible())
      Faults += "a scroll box without its bar; ";
    if (auto* list = dynamic_cast<TCustomListBox*>(Parent)) {
      // More entries than the list has room for, for a moment: its bar shows.
      const int32_t count = list->GetCount();
      while (list->GetCount() * list->GetItemHeight() <= list->GetClientHeight()) list->Items()->Add("…");
      if (!list->GetScrollBar()->GetVisible()) Faults += "a list without its bar; ";
      while (list->GetCount() > count) list->Items()->Delete(list->GetCount() - 1);
    }
    for (int32_t i = 0; i < Parent->ControlCount(); ++i) {
      TControl* c = Parent->GetControl(i);
      if (!c->GetVisible() || c->GetWidth() <= 0 || c->GetHeight() <= 0) continue;
      const bool scrolled = box && c == box->GetContent();
      if (!scrolled && (c->GetTop() < 0 || c->GetLeft() < 0 || c->GetTop() + c->GetHeight() > Parent->GetClientHeight() ||
                        c->GetLeft() + c->GetWidth() > Parent->GetClientWidth() + 1))
        Faults += "\"" + c->GetCaption() + "\" " + typeid(*c).name() + " at " + std::to_string(c->GetTop()) + "+" +
                  std::to_string(c->GetHeight()) + " in " + std::to_string(Parent->GetClientHeight()) + "; ";
      if (auto* w = dynamic_cast<TWinControl*>(c)) check(w, Faults);
    }
  };
  // What a scroll box holds, on the page shown, keeps clear of the box's bar, and no button is
  // squeezed narrower than its picture.
  std::function<void(TWinControl*, std::string&)> boxes = [&](TWinControl* Parent, std::string& Faults) {
    auto* box = dynamic_cast<TScrollBox*>(Parent);
    if (box && box->GetContent() && box->GetScrollBar()->GetVisible()) {
      const int32_t bar = box->GetScrollBar()->GetLeft();
      for (QWidget* w : box->GetContent()->Handle()->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0) continue;
        const QRect r(w->mapTo(box->Handle(), QPoint(0, 0)), w->size());
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const bool squeezed = button && !button->icon().isNull() && r.width() < button->iconSize().width() + 2;
        if (r.right() >= bar || squeezed)
          Faults += w->metaObject()->className() + std::string(" at ") + std::to_string(r.left()) + "+" +
                    std::to_string(r.width()) + (squeezed ? " narrower than its picture" : "") + " beside the bar at " +
                    std::to_string(bar) + "; ";
      }
    }
    for (int32_t i = 0; i < Parent->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(Parent->GetControl(i)); w && w->GetVisible()) boxes(w, Faults);
  };
  const Kind kinds[] = {Kind::Book, Kind::Add, Kind::Edit, Kind::StyleCust, Kind::Find, Kind::StyleList};
  for (Kind k : kinds) {
    SCOPED_TRACE(int(k));
    m->ToggleSidebar(k);
    TBaseFrame* sidebar = m->GetCurrentSidebar();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_LE(sidebar->GetTop() + sidebar->GetHeight(), m->GetClientHeight());
    std::string faults;
    check(sidebar, faults);
    EXPECT_EQ(faults, "");
    // Every page of the item's sidebar in turn.
    auto* edit = dynamic_cast<TScheduleEditFrame*>(sidebar);
    for (int32_t page = 0; page < (edit ? edit->PageControl->PageCount() : 1); ++page) {
      if (edit) edit->PageControl->SetActivePageIndex(page);
      std::string covered;
      boxes(sidebar, covered);
      EXPECT_EQ(covered, "") << "page " << page;
    }
    if (edit) edit->PageControl->SetActivePageIndex(0);
  }
}

TEST_F(MainSidebarsTest, TabMovesSwapTwoTabsAndAreStored) {
  struct Case {
    int32_t Index, Where;
    const char* Tabs;
    int32_t Selected;
  } cases[] = {
      {3, 0, "D,B,C,A", 0},  // to the front: the former first goes to fourth place
      {0, 3, "D,B,C,A", 3},  // to the end
      {2, 1, "A,C,B,D", 1},  // one left
      {1, 2, "A,C,B,D", 2},  // one right
  };
  TVelmoraMain* m = Open("StyleTabs=A,B,C,D\r\n");
  for (const Case& c : cases) {
    m->GetCoolTabSet()->Tabs()->SetCommaText("A,B,C,D");
    m->GetCoolTabSet()->SetTabIndex(c.Index);
    m->MoveStyleTab(c.Where);
    EXPECT_EQ(Tabs(), c.Tabs) << c.Index << " " << c.Where;
    EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), c.Selected);
    EXPECT_EQ(IniValue("StyleTabs"), c.Tabs);
  }
  // The commands' states at either end.
  m->GetCoolTabSet()->SetTabIndex(0);
  EXPECT_FALSE(m->CanMoveStyleTab(0));
  EXPECT_FALSE(m->CanMoveStyleTab(1));
  EXPECT_TRUE(m->CanMoveStyleTab(2));
  EXPECT_TRUE(m->CanMoveStyleTab(3));
  m->MoveStyleTab(1);
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 0);
  m->GetCoolTabSet()->SetTabIndex(3);
  EXPECT_TRUE(m->CanMoveStyleTab(1));
  EXPECT_FALSE(m->CanMoveStyleTab(2));
}

TEST_F(MainSidebarsTest, RemovingATabSelectsTheNextAndKeepsTheLastOne) {
  TVelmoraMain* m = Open("StyleTabs=Daily,Monthly,Yearly\r\nStartStyleName=Monthly\r\n");
  m->RemoveStyleTab();
  EXPECT_EQ(Tabs(), "Daily,Yearly");
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 1);
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Yearly");
  EXPECT_EQ(IniValue("StyleTabs"), "Daily,Yearly");
  m->RemoveStyleTab();
  EXPECT_EQ(Tabs(), "Daily");
  EXPECT_FALSE(m->CanEditStyleTab());
  m->GetCoolTabSet()->SetTabIndex(0);
  m->RemoveStyleTab();
  EXPECT_EQ(Tabs(), "Daily");
}

TEST_F(MainSidebarsTest, RenamingATabRenamesTheStyleFileOnlyWhenTheNameIsFree) {
  TVelmoraMain* m = Open("StyleTabs=BlockMonthly,Other\r\nStartStyleName=BlockMonthly\r\n");
  // The other style has a file of its own.
  m->GetCoolTabSet()->SetTabIndex(1);
  m->GetSchedule()->Style()->SetName("Other");
  m->GetSchedule()->Style()->SaveToFolder(m->GetSchedule()->GetStylePath());
  const std::string other = ReadFileBytes(StyleFile("Other"));
  m->GetCoolTabSet()->SetTabIndex(0);
  struct Case {
    const char* Name;
    const char* Warning;
  } refused[] = {
      {"Other", "Other というスタイルはすでに存在します。"},
      {"Daily", "Daily というスタイルはすでに存在します。"},  // a built-in style
      {"", "スタイル名 \"\" が間違っています。"},
      {"../x", "スタイル名 \"../x\" が間違っています。"},
  };
  for (const Case& c : refused) {
    auto box = AnswerInputThenBox(c.Name);
    m->RenameStyleTab();
    EXPECT_EQ(box->Text, c.Warning) << c.Name;
    EXPECT_EQ(Tabs(), "BlockMonthly,Other");
    EXPECT_EQ(ReadFileBytes(StyleFile("Other")), other);
    EXPECT_FALSE(fs::exists(StyleFile("BlockMonthly")));
  }
  EXPECT_FALSE(fs::exists(FData.Path() / "x.vls"));

  // A built-in style renamed keeps its values as its own and reads back under the new name.
  auto input = AnswerInput("私の月");
  m->RenameStyleTab();
  EXPECT_EQ(input->Caption, "名前の変更");
  EXPECT_EQ(input->Preset, "BlockMonthly");
  EXPECT_EQ(Tabs(), "私の月,Other");
  EXPECT_EQ(IniValue("StyleTabs"), "私の月,Other");
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "私の月");
  TOwned<TScheduleStyle> reloaded(New<TScheduleStyle>());
  ASSERT_TRUE(reloaded->LoadFromFolder(m->GetSchedule()->GetStylePath(), "私の月"));
  EXPECT_EQ(reloaded->GetName(), "私の月");
  EXPECT_EQ(reloaded->GetDefaultIndex(), -1);
  EXPECT_EQ(reloaded->GetLayoutOptionCount(), m->GetSchedule()->Style()->GetLayoutOptionCount());
  EXPECT_GT(reloaded->GetLayoutOptionCount(), 0);

  // A style with a file of its own: the old file goes once the new one is written.
  m->GetCoolTabSet()->SetTabIndex(1);
  AnswerInput("Another");
  m->RenameStyleTab();
  EXPECT_EQ(Tabs(), "私の月,Another");
  EXPECT_FALSE(fs::exists(StyleFile("Other")));
  EXPECT_TRUE(fs::exists(StyleFile("Another")));
  // Cancel changes nothing.
  AnswerInput("Third", "キャンセル");
  m->RenameStyleTab();
  EXPECT_EQ(Tabs(), "私の月,Another");
}

TEST_F(MainSidebarsTest, TheStyleListSelectsShowsAndHidesTabs) {
  TVelmoraMain* m = Open("StyleTabs=Daily,Monthly,Yearly\r\nStartStyleName=Monthly\r\n");
  m->ToggleSidebar(Kind::StyleList);
  auto* list = Sidebar<TScheduleStyleListFrame>(Kind::StyleList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCurrentStyle() ? list->GetCurrentStyle()->GetName() : "", "Monthly");
  TBaseStyleList* styles = list->GetStyleList();
  auto style = [&](const std::string& Name) -> TBaseStyle* {
    for (int32_t i = 0; i < styles->Count(); ++i)
      if (styles->GetStyle(i)->GetName() == Name) return styles->GetStyle(i);
    return nullptr;
  };
  ASSERT_NE(style("Weekly"), nullptr);
  // A style without a tab is shown with no tab selected; the tab strip does not hide the list.
  m->StyleListSelect(style("Weekly"));
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Weekly");
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), -1);
  m->StyleListSelect(style("Yearly"));
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 2);
  EXPECT_TRUE(m->SidebarShowing(Kind::StyleList));
  // Off: the tab goes and the last one is selected; on: it comes back where the last tab was.
  style("Yearly")->TabMark = false;
  m->StyleListShowChanged(style("Yearly"));
  EXPECT_EQ(Tabs(), "Daily,Monthly");
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 1);
  m->GetCoolTabSet()->SetTabIndex(0);
  style("Weekly")->TabMark = true;
  m->StyleListShowChanged(style("Weekly"));
  EXPECT_EQ(Tabs(), "Weekly,Daily,Monthly");
  EXPECT_EQ(m->GetCoolTabSet()->GetTabIndex(), 0);
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Weekly");
  m->StyleListRenamed("Daily", "毎日");
  EXPECT_EQ(Tabs(), "Weekly,毎日,Monthly");
}

TEST_F(MainSidebarsTest, TheTabStripHidesASidebarOtherThanTheStyleList) {
  TVelmoraMain* m = Open("StyleTabs=Daily,Monthly\r\nStartStyleName=Monthly\r\n");
  m->ToggleSidebar(Kind::Find);
  m->GetCoolTabSet()->SetTabIndex(0);
  EXPECT_EQ(m->GetCurrentSidebar(), nullptr);
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Daily");
  m->ToggleSidebar(Kind::StyleList);
  m->GetCoolTabSet()->SetTabIndex(1);
  EXPECT_TRUE(m->SidebarShowing(Kind::StyleList));
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Monthly");
}

TEST_F(MainSidebarsTest, TheViewsItemEventsReachTheEditSidebar) {
  TVelmoraMain* m = Open();
  TScheduleView* view = m->GetSchedule()->View();
  TScheduleItem* item = Book()->Items(0);
  // Opening an item shows the edit sidebar with the selected item.
  view->GetScheduleLayout()->MarkItem(item);
  view->OnOpenItem(nullptr, 0);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->GetVisible());
  EXPECT_EQ(edit->GetScheduleItem(), item);
  EXPECT_EQ(edit->EditCaption->GetText(), "会議");
  EXPECT_EQ(edit->ComboBoxBook->GetText(), "a");
  // A change of the item outside the sidebar shows again.
  item->SetCaption("打合せ");
  EXPECT_EQ(edit->EditCaption->GetText(), "打合せ");
  // Selecting nothing empties it; hiding lets the item go.
  view->GetScheduleLayout()->MarkItem(nullptr);
  EXPECT_EQ(edit->GetScheduleItem(), nullptr);
  view->GetScheduleLayout()->MarkItem(item);
  EXPECT_EQ(edit->GetScheduleItem(), item);
  m->ToggleSidebar(Kind::Edit);
  EXPECT_EQ(edit->GetScheduleItem(), nullptr);
  view->GetScheduleLayout()->MarkItem(nullptr);
  view->GetScheduleLayout()->MarkItem(item);
  EXPECT_EQ(edit->GetScheduleItem(), nullptr);
}

TEST_F(MainSidebarsTest, TheAddSidebarGetsTheTemplatesTheDataFolderAndTheSharedDialog) {
  TVelmoraMain* m = Open();
  WriteFileBytes(FData.Path() / "AddPropertys.vld", "=?/?/? \"追加\"\r\n?/?/? \"定例\"\r\n");
  m->ToggleSidebar(Kind::Add);
  auto* add = Sidebar<TScheduleAddFrame>(Kind::Add);
  ASSERT_NE(add, nullptr);
  ASSERT_EQ(add->ListBox->GetCount(), 1);
  EXPECT_EQ(add->ItemEditDialog(), static_cast<TItemEditDialog*>(GetScheduleEditDialog()));
  EXPECT_EQ(add->GetTemplates(), m->GetSchedule()->View()->GetAddPropertys());
  EXPECT_EQ(add->GetDataPath(), m->GetSchedule()->GetDataPath());
  EXPECT_EQ(add->GetBookNames()->GetCommaText(), "AddPropertys,a");
  // Without a selected template nothing is added.
  const int32_t before = Book()->Count();
  add->ListBox->SetItemIndex(-1);
  m->AddTemplateToView();
  EXPECT_EQ(Book()->Count(), before);
  // A selected template lands on the view's date in the first book, without the caption editor.
  add->ListBox->SetItemIndex(0);
  m->AddTemplateToView();
  ASSERT_EQ(Book()->Count(), before + 1);
  TScheduleItem* added = Book()->Items(before);
  EXPECT_EQ(added->Caption(), "定例");
  EXPECT_EQ(added->Date()->GetMainDate(), m->GetSchedule()->View()->GetDate());
  EXPECT_FALSE(m->GetSchedule()->View()->GetScheduleLayout()->CaptionEditing());
  // The shared item edit dialog adds a template with its caption and target books.
  std::string caption, books;
  WhenModalShown([&](QWidget* Window) {
    caption = QStringToCp932(Window->windowTitle());
    TScheduleEditDialog* d = GetScheduleEditDialog();
    for (int32_t i = 0; i < d->FEditFrame->ComboBoxBook->ItemCount(); ++i)
      books += (books.empty() ? "" : ",") + d->FEditFrame->ComboBoxBook->Item(i);
    EXPECT_EQ(d->GetMode(), EditModeTemplate);
    ClickButton(Window, "OK");
  });
  add->MenuAddClick(nullptr);
  EXPECT_EQ(caption, "追加プロパティの編集");
  EXPECT_EQ(books, "AddPropertys,a");
  ASSERT_EQ(add->GetTemplates()->Count(), 2);
  EXPECT_EQ(add->GetTemplates()->Items(1)->Caption(), "新しい予定");
  EXPECT_NE(ReadFileBytes(FData.Path() / "AddPropertys.vld").find("新しい予定"), std::string::npos);
}

TEST_F(MainSidebarsTest, TheFindSidebarFollowsTheDateAndKeepsSettledTexts) {
  TVelmoraMain* m = Open();
  m->ToggleSidebar(Kind::Find);
  auto* find = Sidebar<TScheduleFindFrame>(Kind::Find);
  ASSERT_NE(find, nullptr);
  find->ComboBoxFind->SetText("会議");
  find->RunQuery();
  EXPECT_EQ(find->LabelCount->GetCaption(), "計 1 件");
  m->GetEditDate()->SetDate({2024, 6, 3});
  EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2024, 6, 3}));
  EXPECT_EQ(find->LabelCount->GetCaption(), "計 0 件");
  m->GetSchedule()->ExecuteCommand(105, 0);  // the previous month, from the view itself
  EXPECT_EQ(m->GetSchedule()->GetDate().Month, 5);
  ASSERT_EQ(find->LabelCount->GetCaption(), "計 1 件");
  // Opening the result shows its day with the item selected and keeps the text in the history.
  find->HintListBox->SetItemIndex(0);
  find->ListBoxDblClick(nullptr);
  EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2024, 5, 3}));
  EXPECT_EQ(m->GetSchedule()->SelectedItem(), Book()->Items(0));
  EXPECT_EQ(VelmoraOption->GetFindHistory()->GetCommaText(), "会議");
}

TEST_F(MainSidebarsTest, TheBookSidebarRenamesOpensAndClosesBooksForTheSettings) {
  TVelmoraMain* m = Open();
  WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"本\"\r\n");
  int32_t menus = 0;
  m->OnBookListChange = [&](TObject*) { ++menus; };
  m->ToggleSidebar(Kind::Book);
  auto* books = Sidebar<TScheduleBookFrame>(Kind::Book);
  ASSERT_NE(books, nullptr);
  ASSERT_EQ(books->GetFileTitles()->GetCommaText(), "a,b");
  books->CheckListBox->SetItemIndex(0);
  AnswerInput("c");
  books->FileNameChangeClick(nullptr);
  EXPECT_EQ(Book()->FileName(), "c.vld");
  EXPECT_EQ(menus, 1);
  books->CheckListBox->SetItemIndex(1);
  books->CheckListBox->SetChecked(1, true);
  books->CheckListBoxClickCheck(nullptr);
  EXPECT_EQ(IniValue("Books"), "c.vld,b.vld");
  EXPECT_EQ(menus, 2);

  // Opening a book shows it in the book dialog; a book written there is read again.
  std::string shown;
  WhenModalShown([&](QWidget* Window) {
    TScheduleBookDialog* d = m->GetBookDialog();
    shown = d->GetFileName();
    d->LabeledEditTitle->SetText("新しい本");
    ClickButton(Window, "OK");
  });
  books->CheckListBox->SetItemIndex(0);
  books->FileOpenClick(nullptr);
  EXPECT_EQ(shown, "c.vld");
  ASSERT_NE(m->GetBookDialog(), nullptr);
  EXPECT_EQ(m->GetBookDialog()->GetBookPath(), m->GetSchedule()->GetDataPath());
  EXPECT_EQ(m->GetBookDialog()->ItemEditDialog(), static_cast<TItemEditDialog*>(GetScheduleEditDialog()));
  EXPECT_EQ(Book()->GetTitle(), "新しい本");
}

// A book renamed or deleted in the book sidebar leaves the settings' books and every combination
// at once: no reload, start or automatic run looks for it again.
TEST_F(MainSidebarsTest, ARenamedOrDeletedBookLeavesTheSettingsAtOnce) {
  WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"二\"\r\n");
  TVelmoraMain* m = Open("BooksCombination=X|a|b,Y|b\r\n");
  m->ToggleSidebar(Kind::Book);
  auto* books = Sidebar<TScheduleBookFrame>(Kind::Book);
  ASSERT_NE(books, nullptr);
  books->CheckListBox->SetItemIndex(1);
  books->CheckListBox->SetChecked(1, true);
  books->CheckListBoxClickCheck(nullptr);
  ASSERT_EQ(IniValue("Books"), "a.vld,b.vld");

  books->CheckListBox->SetItemIndex(0);
  AnswerInput("c");
  books->FileNameChangeClick(nullptr);
  EXPECT_EQ(IniValue("Books"), "c.vld,b.vld");
  EXPECT_EQ(IniValue("BooksCombination"), "X|c|b,Y|b");

  books->CheckListBox->SetItemIndex(books->GetFileTitles()->IndexOf("b"));
  AnswerBox("OK");
  books->FileDeleteClick(nullptr);
  EXPECT_EQ(IniValue("Books"), "c.vld");
  EXPECT_EQ(IniValue("BooksCombination"), "X|c,Y");
  m->ReloadBooks(nullptr);
  EXPECT_TRUE(m->GetSchedule()->GetBooks()->Unopened().empty());
  EXPECT_EQ(m->GetSchedule()->GetBooks()->FileNames()->Strings(), (std::vector<std::string>{"c.vld"}));
}

// The main book chosen in the book sidebar is the settings' first book at once, and stays the first
// book through the reload after a download wrote a new book ("/R"), 再読込 and a restart; the book
// sidebar shown lists the new book and marks the main book.
TEST_F(MainSidebarsTest, TheMainBookChosenStaysThroughEveryReload) {
  WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"二\"\r\n");
  TVelmoraMain* m = Open("", "a.vld,b.vld");
  m->ToggleSidebar(Kind::Book);
  auto* books = Sidebar<TScheduleBookFrame>(Kind::Book);
  ASSERT_NE(books, nullptr);
  books->CheckListBox->SetItemIndex(books->GetFileTitles()->IndexOf("b"));
  books->FileMainClick(nullptr);
  EXPECT_EQ(IniValue("Books"), "b.vld,a.vld");
  const struct {
    const char* Name;
    std::function<void()> Reload;
  } reloads[] = {
      {"a download's reload",
       [&] {
         WriteFileBytes(FData.Path() / "c.vld", "=?/?/? \"取得\"\r\n2024/5/3 \"試合\"\r\n");
         m->CommandReceived("/R", nullptr, true);
       }},
      {"再読込", [&] { m->ReloadBooks(nullptr); }},
  };
  for (const auto& r : reloads) {
    SCOPED_TRACE(r.Name);
    r.Reload();
    EXPECT_EQ(Book()->FileName(), "b.vld");
    EXPECT_EQ(IniValue("Books"), "b.vld,a.vld");
    EXPECT_NE(books->GetFileTitles()->IndexOf("c"), -1);
    EXPECT_EQ(books->GetMainIndex(), books->GetFileTitles()->IndexOf("b"));
  }
  Main.reset();
  StartOptions();
  Main.reset(New<TVelmoraMain>());
  EXPECT_EQ(Book()->FileName(), "b.vld");
}

// A book of the settings that could not be opened (here a folder under its name) stays listed in
// the book sidebar; deleted there, the settings no longer name it either.
TEST_F(MainSidebarsTest, ADeletedBookThatCouldNotBeOpenedLeavesTheSettings) {
  fs::create_directory(FData.Path() / "b.vld");
  TVelmoraMain* m = Open("", "a.vld,b.vld");
  m->ToggleSidebar(Kind::Book);
  auto* books = Sidebar<TScheduleBookFrame>(Kind::Book);
  ASSERT_NE(books, nullptr);
  const int32_t listed = books->GetFileTitles()->IndexOf("b");
  ASSERT_GE(listed, 0);
  ASSERT_FALSE(m->GetSchedule()->GetBooks()->UnopenedReason("b.vld").empty());
  books->CheckListBox->SetItemIndex(listed);
  AnswerBox("OK");
  books->FileDeleteClick(nullptr);
  EXPECT_EQ(VelmoraOption->GetBooks()->GetCommaText(), "a.vld");
  EXPECT_EQ(IniValue("Books"), "a.vld");
  EXPECT_TRUE(m->GetSchedule()->GetBooks()->Unopened().empty());
}

// The item menu's book entries follow a book opened in the book sidebar.
TEST_F(MainSidebarsTest, TheItemMenusBookEntriesFollowTheOpenBooks) {
  TVelmoraMain* m = Open();
  WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"本\"\r\n");
  TMenuItem* menu = m->GetActions()->GetVarietyMenu(vmBook);
  m->GetActions()->BuildBookMenus();
  ASSERT_EQ(menu->GetCount(), 1);
  m->ToggleSidebar(Kind::Book);
  auto* books = Sidebar<TScheduleBookFrame>(Kind::Book);
  books->CheckListBox->SetItemIndex(1);
  books->CheckListBox->SetChecked(1, true);
  books->CheckListBoxClickCheck(nullptr);
  ASSERT_EQ(menu->GetCount(), 2);
  EXPECT_EQ(menu->GetItem(1)->GetCaption(), "本");
}

TEST_F(MainSidebarsTest, StyleEditsAndPartEventsSaveTheStyleFile) {
  TVelmoraMain* m = Open("StyleTabs=Monthly\r\nStartStyleName=Monthly\r\n");
  TSchedule* s = m->GetSchedule();
  // An edited copy (with values of its own) becomes the control's style and is written.
  TOwned<TScheduleStyle> edited(static_cast<TScheduleStyle*>(s->Style()->NewStyle()));
  edited->Assign(s->Style());
  edited->Rename("Monthly");
  edited->SetRatioValue(75);
  m->StyleSettingsChanged(edited.get());
  EXPECT_EQ(s->Style()->GetRatioValue(), 75);
  TOwned<TScheduleStyle> saved(New<TScheduleStyle>());
  ASSERT_TRUE(saved->LoadFromFolder(s->GetStylePath(), "Monthly"));
  EXPECT_EQ(saved->GetRatioValue(), 75);
  // A part moved or brought to front writes the style too.
  for (auto event : {+[](TVelmoraMain* M) { M->LayoutMoved(0, RLayout{}); }, +[](TVelmoraMain* M) { M->LayoutToFront(0); }}) {
    fs::remove(StyleFile("Monthly"));
    event(m);
    EXPECT_TRUE(fs::exists(StyleFile("Monthly")));
  }
  m->StyleSettingsSelectLayout(1);
  EXPECT_EQ(s->View()->ActiveIndex(), 1);
  // The style list renaming the shown style: the control's copy follows, so a later save does not
  // bring the old file back.
  m->StyleListRenamed("Monthly", "月");
  EXPECT_EQ(Tabs(), "月");
  EXPECT_EQ(s->GetStyleName(), "月");
  EXPECT_GT(s->Style()->GetLayoutOptionCount(), 0);
  fs::remove(StyleFile("Monthly"));
  m->LayoutToFront(0);
  EXPECT_FALSE(fs::exists(StyleFile("Monthly")));
  EXPECT_TRUE(fs::exists(StyleFile("月")));
}

TEST_F(MainSidebarsTest, TheStyleSettingsSidebarEditsACopyThatTheControlTakesAndSaves) {
  TVelmoraMain* m = Open("StyleTabs=Monthly\r\nStartStyleName=Monthly\r\n");
  TSchedule* s = m->GetSchedule();
  m->ToggleSidebar(Kind::StyleCust);
  auto* cust = Sidebar<TScheduleStyleFrame>(Kind::StyleCust);
  ASSERT_NE(cust, nullptr);
  ASSERT_NE(cust->GetEditedStyle(), nullptr);
  EXPECT_NE(cust->GetEditedStyle(), static_cast<TBaseStyle*>(s->Style()));
  EXPECT_EQ(cust->GetEditedStyle()->GetName(), "Monthly");
  EXPECT_EQ(cust->SelectedPartIndex(), 0);
  // A change of the copy reaches the control and the style file.
  fs::remove(StyleFile("Monthly"));
  cust->GetEditedStyle()->SetRatioValue(50);
  cust->OnStyleChange(cust->GetEditedStyle());
  EXPECT_EQ(s->Style()->GetRatioValue(), 50);
  EXPECT_TRUE(fs::exists(StyleFile("Monthly")));
  // The view's part events reach the sidebar; its part choice reaches the view.
  const RLayout moved{10, 20, 30, 40};
  m->LayoutMoved(1, moved);
  ASSERT_NE(cust->GetPart(1), nullptr);
  EXPECT_EQ(cust->GetPart(1)->GetLayout(), moved);
  m->ActiveLayoutChanged(2);
  EXPECT_EQ(cust->SelectedPartIndex(), 2);
  cust->OnSelectLayout(1);
  EXPECT_EQ(s->View()->ActiveIndex(), 1);
}

TEST_F(MainSidebarsTest, TheOptionDialogsInputMethodSettingReachesTheShownEditSidebar) {
  TVelmoraMain* m = Open("ImeOpen=1\r\n");
  m->ToggleSidebar(Kind::Edit);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EditCaption->GetImeMode(), imOpen);
  for (bool open : {false, true}) {
    WhenModalShown([&](QWidget* Window) {
      GetVelmoraOptionDialog()->SetImeOpen(open);
      ClickButton(Window, "OK");
    });
    m->OptionClick();
    EXPECT_EQ(edit->EditCaption->GetImeMode(), open ? imOpen : imDontCare);
    EXPECT_EQ(m->GetSchedule()->View()->GetImeOpen(), open);
  }
}

}  // namespace

namespace {

// Every speed button and tool-bar button inside Control: each shows a picture with something
// visible on it, or a caption of its own; none is an empty face.
void ExpectNoEmptyButton(TWinControl* Control, const std::string& Where, int32_t& Pictures) {
  for (int32_t i = 0; i < Control->ControlCount(); ++i) {
    TControl* c = Control->GetControl(i);
    if (auto* b = dynamic_cast<TSpeedButton*>(c)) {
      if (b->HasPicture()) {
        ++Pictures;
        EXPECT_TRUE(HasVisiblePixels(*b->Images->GetImage(b->ImageIndex))) << Where << " " << b->GetHint();
      } else {
        EXPECT_FALSE(b->GetCaption().empty()) << Where << ": an empty button, hint " << Cp932ToUtf8(b->GetHint());
      }
    }
    if (auto* b = dynamic_cast<TBitBtn*>(c); b && b->GetCaption().empty()) {
      ++Pictures;
      EXPECT_TRUE(HasVisiblePixels(*b->Glyph())) << Where << ": an empty button, hint " << Cp932ToUtf8(b->GetHint());
    }
    if (auto* bar = dynamic_cast<TToolBar*>(c)) {
      for (int32_t j = 0; j < bar->ButtonCount(); ++j) {
        TBitmap* image = bar->GetImages() ? bar->GetImages()->GetImage(bar->GetButton(j)->GetImageIndex()) : nullptr;
        EXPECT_TRUE(image && HasVisiblePixels(*image)) << Where << ": " << Cp932ToUtf8(bar->GetButton(j)->GetCaption());
        Pictures += image != nullptr;
      }
    }
    if (auto* w = dynamic_cast<TWinControl*>(c)) ExpectNoEmptyButton(w, Where, Pictures);
  }
}

}  // namespace

// The buttons the window, its sidebars and the editors give a picture show one: the menu button,
// the sidebar toolbar, the editors' list buttons, the style settings tools and the book buttons.
TEST_F(MainSidebarsTest, EveryButtonShowsAPictureOrItsOwnCaption) {
  TVelmoraMain* m = Open();
  for (Kind k : {Kind::Book, Kind::Add, Kind::Edit, Kind::Find, Kind::StyleList, Kind::StyleCust}) m->ToggleSidebar(k);
  EXPECT_TRUE(m->GetSpeedButtonMenu()->HasPicture());
  int32_t pictures = 0;
  ExpectNoEmptyButton(m, "main window", pictures);
  // The menu button, six sidebar buttons, two combination buttons, the edit sidebar's list
  // buttons (three at most a list) and the style settings tools.
  EXPECT_GE(pictures, 1 + 6 + 2 + 19 + 9);

  TOwned<TScheduleBookDialog> book(New<TScheduleBookDialog>());
  int32_t bookPictures = 0;
  ExpectNoEmptyButton(book.get(), "book dialog", bookPictures);
  EXPECT_EQ(bookPictures, 5);
  TOwned<TTimeSetDialog> times(New<TTimeSetDialog>());
  int32_t timePictures = 0;
  ExpectNoEmptyButton(times.get(), "time dialog", timePictures);
  EXPECT_EQ(timePictures, 2);
}

// The find results point at pieces, which the analysis makes again on a reload, an edit or a step
// into other years: a result opened after that shows its day and item, and so does one whose day
// lies in the years that opening it brings in.
TEST_F(MainSidebarsTest, AFindResultOpensAfterThePiecesWereMadeAgain) {
  TVelmoraMain* m = Open();
  m->ToggleSidebar(Kind::Find);
  auto* find = Sidebar<TScheduleFindFrame>(Kind::Find);
  ASSERT_NE(find, nullptr);
  find->ComboBoxFind->SetText("会議");
  m->GetEditDate()->SetDate({2024, 5, 20});
  ASSERT_EQ(find->LabelCount->GetCaption(), "計 1 件");
  m->GetSchedule()->View()->GetAnalyze()->Reanalyze();
  find->HintListBox->SetItemIndex(0);
  find->ListBoxDblClick(nullptr);
  EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2024, 5, 3}));
  EXPECT_EQ(m->GetSchedule()->SelectedItem(), Book()->Items(0));
}

// A found item opened from the find sidebar is selected on its row as a press on it selects it, and
// the page has the keyboard: the page's commands, typed as the desktop hands them over, act on that
// row and not on the one marked before on the same day.
TEST_F(MainSidebarsTest, ThePagesCommandsActOnTheRowAFindResultOpens) {
  struct TCase {
    const char* Name;
    int Key;
    std::function<void(TVelmoraMain* M, TScheduleItem* Found, TScheduleItem* Other)> Check;
  };
  const TCase cases[] = {
      {"Ctrl+N edits its caption", Qt::Key_N,
       [](TVelmoraMain* M, TScheduleItem* Found, TScheduleItem*) {
         TLayoutSchedule* table = M->GetSchedule()->View()->GetScheduleLayout();
         ASSERT_TRUE(table->CaptionEditing());
         EXPECT_EQ(table->GetSelectedPiece()->FItem, Found);
         EXPECT_EQ(table->CaptionEditor()->GetText(), "会議");
         table->EndEditCaption(nullptr);
       }},
      {"Delete moves it to the trash", Qt::Key_Delete,
       [this](TVelmoraMain*, TScheduleItem*, TScheduleItem* Other) {
         ASSERT_EQ(Book()->GetCount(), 1);
         EXPECT_EQ(Book()->Items(0), Other);
       }},
      {"Ctrl+C copies it", Qt::Key_C,
       [](TVelmoraMain*, TScheduleItem* Found, TScheduleItem*) {
         EXPECT_EQ(GetClipboardText(), "@@@" + Found->GetText());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"本\"\r\n2024/5/3 \"打合せ\"\r\n2024/5/3 \"会議\"\r\n");
    TVelmoraMain* m = Open("", "b.vld");
    m->SetBounds(0, 0, 1000, 700);
    m->Show();
    m->Handle()->activateWindow();
    Application->ProcessMessages();
    TScheduleItem* other = Book()->Items(0);
    TScheduleItem* found = Book()->Items(1);
    TLayoutSchedule* table = m->GetSchedule()->View()->GetScheduleLayout();
    table->MarkItem(other);
    ASSERT_EQ(table->GetSelectedPiece()->FItem, other);
    m->ToggleSidebar(Kind::Find);
    auto* find = Sidebar<TScheduleFindFrame>(Kind::Find);
    ASSERT_NE(find, nullptr);
    find->ComboBoxFind->SetText("会議");
    find->RunQuery();
    ASSERT_EQ(find->LabelCount->GetCaption(), "計 1 件");
    // A double click on the result, as the desktop hands it over.
    QWidget* list = find->HintListBox->Handle();
    const TPoint at = Middle(find->HintListBox->ItemRect(0));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
      DesktopMouse(list, type, QPoint(at.X, at.Y));
    Application->ProcessMessages();
    EXPECT_EQ(m->GetSchedule()->SelectedItem(), found);
    const Qt::KeyboardModifiers held = c.Key == Qt::Key_Delete ? Qt::NoModifier : Qt::ControlModifier;
    DesktopKey(m->Handle(), c.Key, held);
    Application->ProcessMessages();
    c.Check(m, found, other);
    Main.reset();
  }
}

// A reload frees the books' items: the edit sidebar lets go of the item it shows and shows the
// same item read again, which the page selects again; a change typed afterwards reaches no freed
// item.
TEST_F(MainSidebarsTest, TheEditSidebarLetsGoOfAnItemItsBookReadsAgain) {
  TVelmoraMain* m = Open();
  TScheduleView* view = m->GetSchedule()->View();
  view->GetScheduleLayout()->MarkItem(Book()->Items(0));
  view->OnOpenItem(nullptr, 0);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->GetScheduleItem(), Book()->Items(0));
  std::vector<const TScheduleItem*> shown;
  view->OnBooksChanging = [&, was = view->OnBooksChanging](int32_t Index) {
    was(Index);
    shown.push_back(edit->GetScheduleItem());
  };
  m->ReloadBooks(nullptr);
  ASSERT_FALSE(shown.empty());
  for (const TScheduleItem* item : shown) EXPECT_EQ(item, nullptr) << "let go of before the book frees it";
  EXPECT_EQ(edit->GetScheduleItem(), Book()->Items(0));
  EXPECT_EQ(view->SelectedItem(), Book()->Items(0));
  edit->EditCaption->SetText("変更後");
  edit->EditCaptionExit(nullptr);
  EXPECT_EQ(Book()->Items(0)->Caption(), "変更後");
  // A dialog of the sidebar runs the event loop: a reload there leaves its OK nothing to write to.
  WhenModalShown([&](QWidget* Window) {
    m->ReloadBooks(nullptr);
    EXPECT_TRUE(ClickButton(Window, "OK"));
  });
  edit->ToolButtonSaveFormatClick(nullptr);
  EXPECT_EQ(edit->GetScheduleItem(), Book()->Items(0));
  EXPECT_EQ(Book()->Items(0)->Caption(), "変更後");
}

// Text the person is typing into an item (a box of the edit sidebar not yet left, a memo part being
// written) holds the book: another program's change is not read in under it. Once the text is
// written it is saved, merged with the outside change.
TEST_F(MainSidebarsTest, TypingIntoAnItemOutlivesAnOutsideChange) {
  struct TCase {
    const char* Name;
    // Starts typing into the item, before the outside change.
    std::function<void(TVelmoraMain*)> Type;
    // Ends the typing: the text is written into the item.
    std::function<void(TVelmoraMain*)> Finish;
    const char* Written;
  };
  auto edit = [this] { return Sidebar<TScheduleEditFrame>(Kind::Edit); };
  auto memoPart = [](TVelmoraMain* M) {
    TLayoutMemo* found = nullptr;
    TLayoutList* parts = M->GetSchedule()->View()->GetLayouts();
    for (int32_t i = 0; i < parts->GetCount() && !found; ++i) found = dynamic_cast<TLayoutMemo*>(parts->Layouts(i));
    return found;
  };
  const TCase cases[] = {
      {"the caption box, without Return", [&](TVelmoraMain*) { edit()->EditCaption->SetText("変更後"); },
       [&](TVelmoraMain*) {
         uint16_t key = VK_RETURN;
         edit()->EditCaptionKeyDown(nullptr, key, {});
       },
       "\"変更後|メモ\""},
      {"the memo box", [&](TVelmoraMain*) { edit()->Memo->SetText("書きかけ"); },
       [&](TVelmoraMain*) { edit()->MemoExit(nullptr); }, "\"会議|書きかけ\""},
      {"the comment box", [&](TVelmoraMain*) { edit()->MemoComment->SetText("注記"); },
       [&](TVelmoraMain*) { edit()->MemoCommentExit(nullptr); }, "\"会議|メモ|注記\""},
      {"the memo part",
       [&](TVelmoraMain* M) {
         TLayoutMemo* memo = memoPart(M);
         ASSERT_NE(memo, nullptr);
         memo->GetEditor()->OnDblClick(nullptr);
         ASSERT_TRUE(memo->Writing());
       },
       [&](TVelmoraMain* M) {
         TLayoutMemo* memo = memoPart(M);
         char key = 'X';
         memo->GetEditor()->KeyPress(key);
         memo->GetEditor()->DoExit();
       },
       "X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelmoraMain* m = Open("StyleTabs=Daily\r\nStartStyleName=Daily\r\n");
    TScheduleView* view = m->GetSchedule()->View();
    Book()->Items(0)->SetMemo("メモ");
    view->GetScheduleLayout()->MarkItem(Book()->Items(0));
    view->OnOpenItem(nullptr, 0);
    ASSERT_NE(edit(), nullptr);
    c.Type(m);
    const fs::path file = FData.Path() / "a.vld";
    WriteFileBytes(file, ReadFileBytes(file) + "2024/5/4 \"外\"\r\n");
    m->ReloadChangedBooks();
    EXPECT_EQ(Book()->GetCount(), 1);
    EXPECT_EQ(edit()->GetScheduleItem(), Book()->Items(0));
    c.Finish(m);
    Application->ProcessMessages();
    EXPECT_NE(ReadFileBytes(file).find(c.Written), std::string::npos) << ReadFileBytes(file);
    // The outside line is merged with the typed text: in the book and on the page, with nothing
    // kept beside it or told.
    EXPECT_NE(ReadFileBytes(file).find("外"), std::string::npos) << ReadFileBytes(file);
    EXPECT_EQ(Book()->GetCount(), 2);
    EXPECT_TRUE(m->OutsideCopiesTold().empty());
    EXPECT_EQ(m->OutsideNotice(), nullptr);
    // With the typing ended, the next outside change is read in.
    WriteFileBytes(file, ReadFileBytes(file) + "2024/5/5 \"後\"\r\n");
    m->ReloadChangedBooks();
    EXPECT_EQ(Book()->GetCount(), 3);
    Main.reset();
    fs::remove_all(FData.Path());
    fs::create_directories(FData.Path());
  }
}

// The watch for books rewritten outside waits while something holds the items: text typed into an
// item (the caption editor, a memo part, a box of the edit sidebar), a read of books with its
// progress, a window of its own (a modal window, a popup menu), a question about a book whose file
// went, and the start. Every wait ends with its cause, however that ends (a caption editor whose
// part goes with its style among them): a line another program appended while it held is not read
// under it, and is read within two looks after the last wait ended, alone or with the others.
TEST_F(MainSidebarsTest, TheWatchReadsAChangeWithinTwoLooksAfterItsLastWaitEnds) {
  auto edit = [this] { return Sidebar<TScheduleEditFrame>(Kind::Edit); };
  auto table = [this] { return Main->GetSchedule()->View()->GetScheduleLayout(); };
  auto memoPart = [this] {
    TLayoutMemo* found = nullptr;
    TLayoutList* parts = Main->GetSchedule()->View()->GetLayouts();
    for (int32_t i = 0; i < parts->GetCount() && !found; ++i) found = dynamic_cast<TLayoutMemo*>(parts->Layouts(i));
    return found;
  };
  int32_t appended = 0;
  const fs::path file = FData.Path() / "a.vld";
  // Another program appends a line; the looks while the waits hold read nothing.
  auto appendUnread = [&] {
    WriteFileBytes(file, ReadFileBytes(file) + "2024/5/4 \"外" + std::to_string(++appended) + "\"\r\n");
    const int32_t count = Book()->GetCount();
    for (int look = 0; look < 2; ++look) {
      Main->ReloadChangedBooks();
      ASSERT_EQ(Book()->GetCount(), count);
    }
  };
  struct RWait {
    const char* Name;
    // Holds the wait while Inside runs, and ends it.
    std::function<void(const std::function<void()>& Inside)> Hold;
  };
  const RWait waits[] = {
      {"the caption editor",
       [&](const std::function<void()>& Inside) {
         table()->EditCaption();
         ASSERT_TRUE(table()->CaptionEditing());
         Inside();
         table()->EndEditCaption(nullptr);
       }},
      {"the caption editor whose part goes with its style",
       [&](const std::function<void()>& Inside) {
         table()->EditCaption();
         ASSERT_TRUE(table()->CaptionEditing());
         Inside();
         Main->GetCoolTabSet()->SetTabIndex(1);
         Main->GetCoolTabSet()->DoTabChanged();
         Main->GetCoolTabSet()->SetTabIndex(0);
         Main->GetCoolTabSet()->DoTabChanged();
       }},
      {"a memo part",
       [&](const std::function<void()>& Inside) {
         TLayoutMemo* memo = memoPart();
         ASSERT_NE(memo, nullptr);
         memo->GetEditor()->OnDblClick(nullptr);
         ASSERT_TRUE(memo->Writing());
         Inside();
         memo->GetEditor()->DoExit();
       }},
      {"a box of the edit sidebar",
       [&](const std::function<void()>& Inside) {
         Main->GetSchedule()->View()->OnOpenItem(nullptr, 0);
         ASSERT_NE(edit(), nullptr);
         edit()->Memo->SetText("書きかけ");
         Inside();
         edit()->MemoExit(nullptr);
       }},
      {"a read with its progress", [&](const std::function<void()>& Inside) { Main->OpenBooksWatched(Inside, false); }},
      {"a read with its progress that ends in an error",
       [&](const std::function<void()>& Inside) {
         EXPECT_THROW(Main->OpenBooksWatched([&] {
           Inside();
           throw Exception("読めません");
         }, false),
                      Exception);
       }},
      {"a modal window",
       [&](const std::function<void()>& Inside) {
         QWidget modal;
         modal.setWindowModality(Qt::ApplicationModal);
         modal.show();
         Inside();
         modal.close();
       }},
      {"a popup menu",
       [&](const std::function<void()>& Inside) {
         TOwned<TPopupMenu> menu(New<TPopupMenu>());
         TMenuItem* entry = New<TMenuItem>();
         entry->SetCaption("項目");
         menu->Items()->Add(entry);
         menu->Popup(10, 10);
         ASSERT_TRUE(menu->Showing());
         Inside();
         menu->CloseMenu();
       }},
      {"the question about a book whose file went",
       [&](const std::function<void()>& Inside) {
         fs::remove(FData.Path() / "b.vld");
         bool asked = false;
         MessageDlgAnswer() = [&](const std::string&, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
           asked = true;
           Inside();
           return mrYes;
         };
         for (int look = 0; look < 2 && !asked; ++look) Main->ReloadChangedBooks();
         MessageDlgAnswer() = nullptr;
         ASSERT_TRUE(asked);
       }},
  };
  auto open = [&] {
    WriteFileBytes(FData.Path() / "b.vld", "=?/?/? \"他\"\r\n");
    TVelmoraMain* m = Open("StyleTabs=Daily,Monthly\r\nStartStyleName=Daily\r\n", "a.vld,b.vld");
    m->Show();
    Application->ProcessMessages();
    Book()->Items(0)->SetMemo("メモ");
    ASSERT_TRUE(m->GetSchedule()->View()->GetScheduleLayout()->SelectItemRow(Book()->Items(0)));
    appended = 0;
  };
  // Read within two looks after the last wait ended.
  auto expectRead = [&] {
    for (int look = 0; look < 2 && Book()->GetCount() < 1 + appended; ++look) Main->ReloadChangedBooks();
    EXPECT_EQ(Book()->GetCount(), 1 + appended);
  };
  for (const RWait& w : waits) {
    SCOPED_TRACE(w.Name);
    open();
    w.Hold(appendUnread);
    expectRead();
    Main.reset();
  }
  // All at once that need no keyboard of their own (the question first, which a look asks), ended
  // one after the other from the last held: the waits still held keep the watch waiting.
  SCOPED_TRACE("all at once");
  open();
  const size_t held[] = {8, 4, 6, 7, 3};
  std::function<void(size_t)> holdFrom = [&](size_t K) {
    if (K == std::size(held)) {
      appendUnread();
      return;
    }
    waits[held[K]].Hold([&] {
      holdFrom(K + 1);
      if (K > 0) appendUnread();
    });
  };
  holdFrom(0);
  expectRead();
  Main.reset();

  // The start: a line appended while the books are read at the start is read at the first look.
  SCOPED_TRACE("the start");
  bool once = false;
  WorkProgressHandler() = [&](const std::string& Subject) {
    if (once || Subject != "b.vld") return;
    once = true;
    WriteFileBytes(file, ReadFileBytes(file) + "2024/5/4 \"外\"\r\n");
  };
  open();
  WorkProgressHandler() = nullptr;
  ASSERT_TRUE(once);
  appended = 1;
  expectRead();
}

namespace {

// Types Text (plain letters) as the keyboard types it into the window.
void TypeLetters(TVelmoraMain* M, const std::string& Text) {
  for (const char c : Text) DesktopKey(M->Handle(), Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
}

}  // namespace

// When the page's caption editor ends, the keyboard is back on the page whatever sidebar shows: the
// page's Delete acts on the item that is marked, and a letter typed next goes into no box of the
// sidebar. Keys and presses come as the desktop hands them over.
TEST_F(MainSidebarsTest, TheKeyboardComesBackToThePageWhenTheCaptionEditorEnds) {
  struct TCase {
    const char* Name;
    Kind Sidebar;
    // Insert names a new item; otherwise Ctrl+N edits the caption of the marked one.
    bool NewItem;
    int EndKey;
  };
  const TCase cases[] = {
      {"add sidebar, a new item named, Return", Kind::Add, true, Qt::Key_Return},
      {"edit sidebar, a new item named, Return", Kind::Edit, true, Qt::Key_Return},
      {"add sidebar, a caption left, Escape", Kind::Add, false, Qt::Key_Escape},
      {"edit sidebar, a caption left, Escape", Kind::Edit, false, Qt::Key_Escape},
  };
  for (const TCase& c : cases) {
   // The editor made before the sidebar (a caption named before it opened) or after it.
   for (const bool editorFirst : {false, true}) {
    SCOPED_TRACE(std::string(c.Name) + (editorFirst ? ", the editor made first" : ""));
    TVelmoraMain* m = OpenShown();
    TSchedule* s = m->GetSchedule();
    TLayoutSchedule* table = s->View()->GetScheduleLayout();
    table->MarkItem(Book()->Items(0));
    if (editorFirst) {
      table->EditCaption();
      table->EndEditCaption(nullptr);
    }
    m->ToggleSidebar(c.Sidebar);
    ASSERT_NE(m->GetSidebar(c.Sidebar), nullptr);
    // The person goes back to the page (a press there gives it the keyboard).
    s->SetFocus();
    Application->ProcessMessages();
    DesktopKey(m->Handle(), c.NewItem ? Qt::Key_Insert : Qt::Key_N, c.NewItem ? Qt::NoModifier : Qt::ControlModifier);
    Application->ProcessMessages();
    ASSERT_TRUE(table->CaptionEditing());
    if (c.NewItem) TypeLetters(m, "abc");
    DesktopKey(m->Handle(), c.EndKey);
    Application->ProcessMessages();
    ASSERT_FALSE(table->CaptionEditing());
    EXPECT_EQ(QApplication::focusWidget(), s->Handle());
    TScheduleItem* marked = s->SelectedItem();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->Caption(), c.NewItem ? "abc" : "会議");
    TypeLetters(m, "x");
    Application->ProcessMessages();
    if (auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit); edit && c.Sidebar == Kind::Edit)
      EXPECT_EQ(edit->EditCaption->GetText(), marked->Caption());
    // Delete reaches the page and moves the marked item into the trash.
    const int32_t count = Book()->GetCount();
    DesktopKey(m->Handle(), Qt::Key_Delete);
    Application->ProcessMessages();
    EXPECT_EQ(Book()->GetCount(), count - 1);
    for (int32_t i = 0; i < Book()->GetCount(); ++i) EXPECT_NE(Book()->Items(i), marked);
    Main.reset();
   }
  }
}

// A sidebar that closes while one of its boxes has the keyboard leaves the keyboard to the page,
// not to the date in the window's bar, which opens no field.
TEST_F(MainSidebarsTest, ASidebarClosedWithTheKeyboardLeavesItToThePage) {
  TVelmoraMain* m = OpenShown();
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(Book()->Items(0));
  m->ToggleSidebar(Kind::Edit);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  edit->ListBoxTime->SetFocus();
  Application->ProcessMessages();
  ASSERT_EQ(QApplication::focusWidget(), edit->ListBoxTime->Handle());
  m->ToggleSidebar(Kind::Edit);
  Application->ProcessMessages();
  EXPECT_EQ(QApplication::focusWidget(), m->GetSchedule()->Handle());
  for (const TDateKind kind : {dkYear, dkMonth, dkDay}) EXPECT_FALSE(m->GetEditDate()->NumberEdit(kind)->GetVisible());
}

// Alt with a letter goes to the box a caption of the window marks with it, on a page not shown too
// (the page is chosen), or nowhere; it is never typed into a caption.
TEST_F(MainSidebarsTest, AMarkedLetterGoesToItsBoxAndIsNeverTypedIntoACaption) {
  TVelmoraMain* m = OpenShown();
  TSchedule* s = m->GetSchedule();
  TLayoutSchedule* table = s->View()->GetScheduleLayout();
  // The page's caption editor: no caption marks D on the page, and the letter is not typed.
  s->SetFocus();
  DesktopKey(m->Handle(), Qt::Key_Insert);
  Application->ProcessMessages();
  ASSERT_TRUE(table->CaptionEditing());
  const std::string before = table->CaptionEditor()->GetText();
  DesktopKey(m->Handle(), Qt::Key_D, Qt::AltModifier, "d");
  EXPECT_EQ(table->CaptionEditor()->GetText(), before);
  DesktopKey(m->Handle(), Qt::Key_Return);
  Application->ProcessMessages();
  for (int32_t i = 0; i < Book()->GetCount(); ++i) EXPECT_NE(Book()->Items(i)->Caption(), "d");
  ASSERT_EQ(Book()->Items(0)->Caption(), "会議");

  // 予定の編集 on its last page, the caption box holding the keyboard: Alt+D names the date list
  // of the first page.
  table->MarkItem(Book()->Items(0));
  m->ToggleSidebar(Kind::Edit);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  edit->PageControl->SetActivePage(edit->TabSheetOther);
  edit->EditCaption->SetFocus();
  edit->EditCaption->SelectAll();
  Application->ProcessMessages();
  ASSERT_EQ(edit->EditCaption->GetText(), "会議");
  DesktopKey(m->Handle(), Qt::Key_D, Qt::AltModifier, "d");
  Application->ProcessMessages();
  EXPECT_EQ(edit->EditCaption->GetText(), "会議");
  EXPECT_EQ(edit->PageControl->GetActivePage(), edit->TabSheetDateTime);
  EXPECT_EQ(QApplication::focusWidget(), edit->ListBoxDate->Handle());
  // A letter no caption marks goes nowhere.
  edit->EditCaption->SetFocus();
  edit->EditCaption->SelectAll();
  DesktopKey(m->Handle(), Qt::Key_J, Qt::AltModifier, "j");
  Application->ProcessMessages();
  EXPECT_EQ(QApplication::focusWidget(), edit->EditCaption->Handle());
  DesktopKey(m->Handle(), Qt::Key_Tab);
  Application->ProcessMessages();
  EXPECT_EQ(Book()->Items(0)->Caption(), "会議");
}

// Escape in a sidebar, whichever of its boxes has the keyboard, ends its editing as leaving the box
// does (the caption typed into 予定の編集 is the item's) and gives the keyboard to the page: Down then
// moves the mark.
TEST_F(MainSidebarsTest, EscapeInASidebarGivesTheKeyboardToThePage) {
  for (const Kind kind : {Kind::Edit, Kind::Add, Kind::Find, Kind::Book, Kind::StyleList, Kind::StyleCust}) {
    SCOPED_TRACE(static_cast<int>(kind));
    TVelmoraMain* m = OpenShown();
    TSchedule* s = m->GetSchedule();
    s->View()->GetScheduleLayout()->MarkItem(Book()->Items(0));
    m->ToggleSidebar(kind);
    TBaseFrame* frame = m->GetSidebar(kind);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->GetVisible());
    Application->ProcessMessages();
    if (kind == Kind::Edit) {
      auto* edit = static_cast<TScheduleEditFrame*>(frame);
      edit->EditCaption->SetFocus();
      edit->EditCaption->SetText("変更後");
    } else if (!frame->HasWindowKeyboard()) {
      for (QWidget* w : frame->Handle()->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
          w->setFocus(Qt::TabFocusReason);
          break;
        }
    }
    Application->ProcessMessages();
    ASSERT_TRUE(frame->HasWindowKeyboard());
    DesktopKey(m->Handle(), Qt::Key_Escape);
    Application->ProcessMessages();
    EXPECT_TRUE(s->HasWindowKeyboard());
    EXPECT_FALSE(frame->HasWindowKeyboard());
    if (kind == Kind::Edit) EXPECT_EQ(Book()->Items(0)->Caption(), "変更後");
    const RDate date = s->GetDate();
    TScheduleItem* marked = s->SelectedItem();
    DesktopKey(m->Handle(), Qt::Key_Down);
    Application->ProcessMessages();
    EXPECT_TRUE(!(s->GetDate() == date) || s->SelectedItem() != marked);
    Main.reset();
  }
}

// The date and time lists of 予定の編集 show a focus mark while they have the keyboard, reached with
// Tab from the caption box, and none once it has gone on.
TEST_F(MainSidebarsTest, TheEditSidebarsListsShowTheFocusTheyTake) {
  TVelmoraMain* m = OpenShown();
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(Book()->Items(0));
  m->ToggleSidebar(Kind::Edit);
  auto* edit = Sidebar<TScheduleEditFrame>(Kind::Edit);
  ASSERT_NE(edit, nullptr);
  edit->EditCaption->SetFocus();
  Application->ProcessMessages();
  // The first row's frame as painted: what the focus mark inverts.
  const auto frame = [](THintListBox* List) {
    List->Repaint();
    const TRect r = List->ItemRect(0);
    std::vector<TColor> pixels;
    for (int32_t x = r.Left + 2; x < r.Right - 2; ++x) pixels.push_back(List->GetCanvas()->GetPixel(x, r.Bottom - 1));
    return pixels;
  };
  const std::vector<TColor> unfocused[2] = {frame(edit->ListBoxDate), frame(edit->ListBoxTime)};
  for (int32_t l = 0; l < 2; ++l) {
    THintListBox* list = l == 0 ? edit->ListBoxDate : edit->ListBoxTime;
    // Tab on from the caption box, or from the list before.
    for (int i = 0; i < 20 && QApplication::focusWidget() != list->Handle(); ++i) {
      DesktopKey(m->Handle(), Qt::Key_Tab);
      Application->ProcessMessages();
    }
    ASSERT_EQ(QApplication::focusWidget(), list->Handle());
    EXPECT_NE(frame(list), unfocused[l]);
    DesktopKey(m->Handle(), Qt::Key_Tab);
    Application->ProcessMessages();
    EXPECT_EQ(frame(list), unfocused[l]);
  }
}

// The jump dialog (Ctrl+J) opens whole every time, on its year with its text selected, however the
// showing before it ended: a year typed goes into the year.
TEST_F(MainSidebarsTest, TheDateDialogOpensWholeOnItsYearEveryTime) {
  struct TCase {
    const char* Name;
    // The field the person goes on to in the first showing, which then ends.
    TDateKind Field;
    std::function<void(TEditDateDialog*)> End;
  };
  const TCase cases[] = {
      {"Escape on the year", dkYear, [](TEditDateDialog* D) { DesktopKey(D->Handle(), Qt::Key_Escape); }},
      {"Return on the day", dkDay, [](TEditDateDialog* D) { DesktopKey(D->Handle(), Qt::Key_Return); }},
      {"the close button on the month", dkMonth, [](TEditDateDialog* D) { D->Close(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelmoraMain* m = OpenShown();
    m->GetSchedule()->SetFocus();
    TEditDateDialog* dialog = nullptr;
    WhenModalShown([&](QWidget* Window) {
      dialog = dynamic_cast<TEditDateDialog*>(static_cast<TWinControl*>(Window->property("VelmoraControl").value<void*>()));
      ASSERT_NE(dialog, nullptr);
      for (int i = dkYear; i < c.Field; ++i) DesktopKey(Window, Qt::Key_Tab);
      ASSERT_EQ(Window->focusWidget(), dialog->EditDate->NumberEdit(c.Field)->Handle());
      c.End(dialog);
    });
    DesktopKey(m->Handle(), Qt::Key_J, Qt::ControlModifier);
    Application->ProcessMessages();
    ASSERT_NE(dialog, nullptr);
    WhenModalShown([&](QWidget* Window) {
      TKivoNumberEdit* year = dialog->EditDate->NumberEdit(dkYear);
      EXPECT_TRUE(year->GetVisible());
      // The dialog's keyboard, which it has as soon as the desktop makes it the active window.
      EXPECT_EQ(Window->focusWidget(), year->Handle());
      EXPECT_EQ(year->GetSelText(), "2024");
      for (const char d : std::string("2030")) DesktopKey(Window, Qt::Key_0 + (d - '0'), Qt::NoModifier, QString(QChar(d)));
      DesktopKey(Window, Qt::Key_Tab);
      EXPECT_EQ(Window->focusWidget(), dialog->EditDate->NumberEdit(dkMonth)->Handle());
      DesktopKey(Window, Qt::Key_Return);
    });
    DesktopKey(m->Handle(), Qt::Key_J, Qt::ControlModifier);
    Application->ProcessMessages();
    EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2030, 5, 3}));
    Main.reset();
  }
}
