#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>
#include <filesystem>
#include <regex>

#include "platform/controls/Applications.h"
#include "app/controls/CoolImageLists.h"
#include "app/controls/CoolTabSets.h"
#include "app/dialogs/EditDateDialogs.h"
#include "foundation/calendar/DateStrs.h"
#include "platform/system/Cp932.h"
#include "platform/controls/ExtCtrls.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/parts/MemoLayouts.h"
#include "app/main/MainActions.h"
#include "app/tests/MainFixture.h"
#include "platform/controls/Menus.h"
#include "app/controls/MessageStatusBars.h"
#include "platform/painting/Printers.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/view/Schedules.h"
#include "platform/system/SysUtils.h"
#include "app/main/VelmoraMains.h"

namespace fs = std::filesystem;

namespace {

class MainActionsTest : public MainFixture {
protected:
  // A data folder with the named books (one item on 2026/5/13 each), the item icons and settings
  // that point at it.
  void PrepareData(const std::vector<std::string>& Books, const std::string& More = "") {
    TStringList names;
    for (const std::string& b : Books) {
      WriteFileBytes(FData.Path() / NativeFileName(b), "=?/?/? \"本\"\r\n2026/5/13 \"予定\"\r\n");
      names.Add(b);
    }
    fs::create_directories(FData.Path() / "Icon");
    for (const auto& e : fs::directory_iterator(fs::path(VELMORA_DATA_DIR) / "Source" / "Icon"))
      if (e.is_regular_file()) fs::copy_file(e.path(), FData.Path() / "Icon" / e.path().filename());
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=" + names.GetCommaText() + "\r\n" + More);
  }
  TVelmoraMain* Open() {
    StartOptions();
    Main.reset(New<TVelmoraMain>());
    Main->GetSchedule()->SetDate({2026, 5, 13});
    return Main.get();
  }
  ~MainActionsTest() override {
    Main.reset();
    FreeVelmoraOption();
  }
  TMainActions* Actions() const { return Main->GetActions(); }
  TAction* Act(const std::string& Name) const {
    TAction* a = Actions()->Action(Name);
    EXPECT_NE(a, nullptr) << Name;
    return a;
  }
  int32_t ItemCount(int32_t Book) const { return Main->GetSchedule()->GetBooks()->GetList(Book)->Count(); }
  // The window of a book a.vld whose one item on 2026/5/13 has the memo "メモ", on the Daily page
  // with the item selected and its memo part opened for writing by a double click on its text.
  TLayoutMemo* OpenMemoForWriting() {
    WriteFileBytes(FData.Path() / "a.vld", "=?/?/? \"本\"\r\n2026/5/13 \"予定|メモ\"\r\n");
    TVelmoraMain* m = Open();
    m->SetBounds(0, 0, 1000, 700);
    m->Show();
    m->Handle()->activateWindow();
    TSchedule* s = m->GetSchedule();
    s->SelectStyle("Daily");
    s->SetDate({2026, 5, 13});
    Application->ProcessMessages();
    TScheduleView* view = s->View();
    TScheduleList* book = s->GetBooks()->GetList(0);
    EXPECT_EQ(book->Count(), 1);
    if (book->Count() != 1) return nullptr;
    view->SelectItemRow(book->GetItem(0));
    TLayoutMemo* memo = nullptr;
    for (int32_t i = 0; i < view->GetLayouts()->GetCount() && !memo; ++i)
      memo = dynamic_cast<TLayoutMemo*>(view->GetLayouts()->Layouts(i));
    EXPECT_NE(memo, nullptr);
    if (!memo) return nullptr;
    Application->ProcessMessages();
    EXPECT_EQ(memo->GetText(), "メモ");
    // A double click on the memo's text makes it editable, with the caret where it was pressed.
    QWidget* editor = memo->GetEditor()->Handle();
    const QPointF at(8, 8);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, at, editor->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(editor, &e);
    }
    memo->GetEditor()->SetFocus();
    Application->ProcessMessages();
    EXPECT_FALSE(memo->GetEditor()->GetStyle()->FReadOnly);
    return memo;
  }
  // Keys typed where the focus is, as the keyboard types them.
  static void TypeKeys(QWidget* Fallback, const std::vector<std::pair<int, const char*>>& Keys) {
    for (const auto& [key, text] : Keys) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Fallback;
      const Qt::KeyboardModifiers held = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
      QKeyEvent down(QEvent::KeyPress, key, held, QString::fromLatin1(text));
      QApplication::sendEvent(target, &down);
      QKeyEvent up(QEvent::KeyRelease, key, held, QString::fromLatin1(text));
      QApplication::sendEvent(target, &up);
      Application->ProcessMessages();
    }
  }
  static std::vector<std::string> Captions(TMenuItem* Menu) {
    std::vector<std::string> result;
    for (int32_t i = 0; i < Menu->GetCount(); ++i) result.push_back(Menu->GetItem(i)->GetCaption());
    return result;
  }

  TTempDir FData;
  TOwned<TVelmoraMain> Main;
};

struct TActionCase {
  const char* Name;
  const char* Caption;
  intptr_t Tag;
  uint16_t ShortCut;
};

TEST_F(MainActionsTest, TheActionsCarryTheirCaptionsCommandsAndKeys) {
  PrepareData({"a.vld"});
  Open();
  const TActionCase cases[] = {
      {"ActionToday", "今日", 100, 0},
      {"ActionPrev", "前へ", 101, VK_PRIOR},
      {"ActionNext", "次へ", 102, VK_NEXT},
      {"ActionPrevMonth", "前月", 105, scCtrl | VK_LEFT},
      {"ActionPrevYear", "前年", 106, scCtrl | VK_UP},
      {"ActionNextMonth", "次月", 110, scCtrl | VK_RIGHT},
      {"ActionNextYear", "次年", 111, scCtrl | VK_DOWN},
      {"ActionNext10Year", "十年後", 112, 0},
      {"ActionDown", "下", 116, 0},
      {"ActionAdd", "予定の追加", 200, 0},
      {"ActionCaption", "件名の修正", 205, scCtrl | 'N'},
      {"ActionARank", "Aランク（重要）", 206, 0},
      {"ActionFontPaste", "フォントと色の貼り付け", 215, 0},
      {"ActionUndo", "元に戻す", 290, 0},
      {"ActionRedo", "やり直し", 291, 0},
      {"ActionAddBook01", "1番目の予定帳に入力", 0, VK_F1},
      {"ActionAddBook12", "12番目の予定帳に入力", 11, VK_F1 + 11},
      {"ActionFitPage", "画面いっぱい", 0, 0},
      {"ActionFitHeight", "縦幅いっぱい", -2, 0},
      {"ActionZoom25", "25%", 25, 0},
      {"ActionMainMenu", "", 0, VK_APPS},
      {"ActionSidebarBook", "予定帳バー", 0, scCtrl | 'B'},
      {"ActionSidebarStyleCust", "スタイル設定バー", 0, scCtrl | 'K'},
      {"ActionJumpEditDate", "日付指定", 0, scCtrl | 'J'},
      {"ActionPrint", "印刷", 0, scCtrl | 'P'},
      {"ActionRefresh", "更新", 0, scCtrl | (VK_F1 + 4)},
      {"ActionStatusBarVisible", "ステータスバーの表示切替", 0, scCtrl | (VK_F1 + 5)},
      {"ActionStyleTabBottom", "タブの位置を末尾へ", 3, 0},
      {"ActionPluginCust", "プラグインの管理...", 0, 0},
  };
  for (const TActionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAction* a = Act(c.Name);
    if (!a) continue;
    EXPECT_EQ(a->GetCaption(), c.Caption);
    EXPECT_EQ(a->Tag, c.Tag);
    EXPECT_EQ(a->ShortCut, c.ShortCut);
  }
  EXPECT_EQ(Act("ActionUpdate")->Hint,
            "更新の確認|ネット経由で新しいバージョンがあるかどうかチェックし、あればアップデートを実行する");
  // The toolbar shows the six sidebars with their pictures.
  const int32_t images[6] = {11, 16, 10, 18, 15, 14};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Actions()->GetToolButton(i)->ImageIndex, images[i]);
  EXPECT_EQ(Actions()->GetActionList()->ActionOf(Actions()->GetToolButton(0)), Act("ActionSidebarBook"));
}

TEST_F(MainActionsTest, KeysReachTheirActionsAndF3WithTwoBooksDoesNothing) {
  PrepareData({"a.vld", "b.vld"}, "StatusBarVisible=0\r\n");
  TVelmoraMain* m = Open();
  uint16_t key = VK_F1 + 2;
  m->KeyDown(key, TShiftState());
  EXPECT_EQ(key, 0);  // taken by its action
  EXPECT_EQ(ItemCount(0), 1);
  EXPECT_EQ(ItemCount(1), 1);

  // Ctrl+Right shows the next month through the view's command.
  key = VK_RIGHT;
  m->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2026, 6, 13}));

  // Ctrl+J asks for a date and shows it.
  WhenModalShown([this](QWidget* Window) {
    TEditDateDialog* dialog = Actions()->GetEditDateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetDate(), (RDate{2026, 6, 13}));
    dialog->SetDate({2030, 1, 2});
    EXPECT_TRUE(ClickButton(Window, "OK"));
  });
  key = 'J';
  m->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(m->GetSchedule()->GetDate(), (RDate{2030, 1, 2}));
  // The date box and the status bar follow the page's date.
  EXPECT_EQ(m->GetEditDate()->GetDate(), (RDate{2030, 1, 2}));
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), DateToStrStyle({2030, 1, 2}, 10));

  // Ctrl+F6 shows the status bar and writes the setting; the bar tells of the selected item as
  // it is by then.
  TScheduleItem* item = m->GetSchedule()->GetBooks()->GetList(0)->GetItem(0);
  m->GetSchedule()->SetDate({2026, 5, 13});
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(item);
  ASSERT_EQ(m->GetSchedule()->SelectedItem(), item);
  item->SetCaption("変えた件名");
  key = VK_F1 + 5;
  m->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_TRUE(m->GetMessageStatusBar()->GetVisible());
  EXPECT_NE(IniText().find("StatusBarVisible=1"), std::string::npos);
  EXPECT_EQ(m->GetMessageStatusBar()->GetDefaultMes(), item->GetText() + " 【a.vld】");
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(nullptr);

  // A key without an action is left to the window.
  key = 'Q';
  m->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(key, 'Q');

  // The Applications key opens the main menu below the menu button.
  key = VK_APPS;
  m->KeyDown(key, TShiftState());
  TSpeedButton* button = m->GetSpeedButtonMenu();
  EXPECT_EQ(Actions()->GetPopupActionBar()->PopupPoint(), button->ClientToScreen({0, button->GetHeight()}));
  // Its entries show the pictures of their actions.
  TMenuItem* sidebars = Actions()->GetPopupActionBar()->Items()->GetItem(0);
  EXPECT_FALSE(sidebars->GetItem(0)->GetQAction()->icon().isNull());
  EXPECT_TRUE(sidebars->GetQAction()->icon().isNull());
  Actions()->GetPopupActionBar()->CloseMenu();
}

// Lines typed into the page's memo part are the memo's: the Return that breaks a line opens
// nothing for editing, a Tab that indents (or a Shift+Tab) leaves the keyboard in the memo, and the
// item's caption stays as it was, in the book read back too.
TEST_F(MainActionsTest, LinesTypedIntoTheMemoPartLeaveTheCaption) {
  using TKeys = std::vector<std::pair<int, const char*>>;
  struct RCase {
    TKeys Keys;
    const char* Memo;
    const char* Saved;
  };
  const RCase cases[] = {
      {{{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_C, "c"}, {Qt::Key_Return, "\r"}, {Qt::Key_X, "X"},
        {Qt::Key_Y, "Y"}, {Qt::Key_Return, "\r"}, {Qt::Key_Z, "Z"}},
       "abc\r\nXY\r\nZメモ",
       "\"予定|abc\\nXY\\nZメモ\""},
      {{{Qt::Key_A, "a"}, {Qt::Key_Tab, "\t"}, {Qt::Key_X, "X"}, {Qt::Key_Y, "Y"}, {Qt::Key_Return, "\r"},
        {Qt::Key_L, "l"}, {Qt::Key_2, "2"}, {Qt::Key_Return, "\r"}},
       "a\tXY\r\nl2\r\nメモ",
       "\"予定|a\tXY\\nl2\\nメモ\""},
      {{{Qt::Key_Backtab, ""}, {Qt::Key_B, "b"}, {Qt::Key_Return, "\r"}}, "b\r\nメモ", "\"予定|b\\nメモ\""},
  };
  PrepareData({"a.vld"});
  for (const RCase& c : cases) {
    SCOPED_TRACE(c.Memo);
    TLayoutMemo* memo = OpenMemoForWriting();
    ASSERT_NE(memo, nullptr);
    TVelmoraMain* m = Main.get();
    TSchedule* s = m->GetSchedule();
    TScheduleList* book = s->GetBooks()->GetList(0);
    QWidget* editor = memo->GetEditor()->Handle();
    TypeKeys(editor, c.Keys);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_FALSE(m->SidebarShowing(TVelmoraMain::TSidebarKind::Edit));
    s->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(book->Count(), 1);
    EXPECT_EQ(book->GetItem(0)->Caption(), "予定");
    EXPECT_EQ(book->GetItem(0)->Memo(), c.Memo);
    const std::string saved = ReadFileBytes(FData.Path() / "a.vld");
    EXPECT_NE(saved.find(c.Saved), std::string::npos) << saved;
  }
}

// Typing into the memo part writes the book when it pauses, not at every key; what was typed
// since the last pause is in the book at the end of the program, written before the question about
// unsaved books.
TEST_F(MainActionsTest, TheMemoPartWritesTheBookWhenTypingPausesAndAtTheEnd) {
  PrepareData({"a.vld"});
  TLayoutMemo* memo = OpenMemoForWriting();
  ASSERT_NE(memo, nullptr);
  const fs::path file = FData.Path() / "a.vld";
  const std::string before = ReadFileBytes(file);
  TypeKeys(memo->GetEditor()->Handle(), {{Qt::Key_A, "a"}, {Qt::Key_B, "b"}, {Qt::Key_C, "c"}});
  EXPECT_EQ(ReadFileBytes(file), before) << "a key wrote the book";
  const QDeadlineTimer deadline(60000);
  while (ReadFileBytes(file).find("\"予定|abcメモ\"") == std::string::npos && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  EXPECT_NE(ReadFileBytes(file).find("\"予定|abcメモ\""), std::string::npos) << ReadFileBytes(file);
  TypeKeys(memo->GetEditor()->Handle(), {{Qt::Key_X, "x"}, {Qt::Key_Y, "y"}});
  EXPECT_TRUE(Main->CloseQuery());
  EXPECT_NE(ReadFileBytes(file).find("\"予定|abcxyメモ\""), std::string::npos) << ReadFileBytes(file);
}

// A press on the menu button (drawn on the window's bar, which takes no keyboard) leaves the
// keyboard with the page, not with the window around it: after a command of the main menu,
// Ctrl+Z undoes it at once. The press and the keys come as the desktop hands them over.
TEST_F(MainActionsTest, AfterAMainMenuCommandCtrlZReachesThePage) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  m->SetBounds(0, 0, 1000, 700);
  m->Show();
  m->Handle()->activateWindow();
  TSchedule* s = m->GetSchedule();
  s->SetFocus();
  Application->ProcessMessages();
  TScheduleItem* item = s->GetBooks()->GetList(0)->GetItem(0);
  s->View()->GetScheduleLayout()->MarkItem(item);
  ASSERT_EQ(s->SelectedItem(), item);
  TSpeedButton* button = m->GetSpeedButtonMenu();
  DesktopClick(m->GetPanelTop()->Handle(), QPoint(button->GetLeft() + 4, button->GetTop() + 4));
  Application->ProcessMessages();
  ASSERT_TRUE(Actions()->GetPopupActionBar()->Showing());
  // A chosen entry closes the menu and then runs its action.
  Actions()->GetPopupActionBar()->CloseMenu();
  Act("ActionDel")->Execute();
  Application->ProcessMessages();
  ASSERT_EQ(ItemCount(0), 0);
  DesktopKey(m->Handle(), Qt::Key_Z, Qt::ControlModifier);
  Application->ProcessMessages();
  EXPECT_EQ(ItemCount(0), 1);
  EXPECT_EQ(QApplication::focusWidget(), s->Handle());
}

TEST_F(MainActionsTest, ZoomActionsWorkOnlyInThePrintViewAndShowTheZoomInTheirHint) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TAction* full = Act("ActionZoom100");
  TActionList* list = Actions()->GetActionList();
  list->UpdateAction(full);
  EXPECT_FALSE(full->GetEnabled());
  EXPECT_FALSE(full->GetChecked());
  Actions()->MenuPopup(Actions()->GetPopupActionBar());
  EXPECT_FALSE(Actions()->GetMenuZoom()->GetEnabled());

  Act("ActionPreview")->Execute();
  EXPECT_TRUE(m->GetSchedule()->View()->GetPrintView());
  full->Execute();
  EXPECT_EQ(m->GetSchedule()->GetStyle()->GetRatioValue(), 100);
  list->UpdateActions();
  EXPECT_TRUE(full->GetEnabled());
  EXPECT_TRUE(full->GetChecked());
  EXPECT_FALSE(Act("ActionZoom75")->GetChecked());
  EXPECT_TRUE(Act("ActionPreview")->GetChecked());
  const std::string percent = std::to_string(std::lround(m->GetSchedule()->View()->GetRatio() * 100));
  EXPECT_EQ(full->Hint, "表示倍率を変更する - 現在の倍率 " + percent + "%");
  Actions()->MenuPopup(Actions()->GetPopupActionBar());
  EXPECT_TRUE(Actions()->GetMenuZoom()->GetEnabled());
  Act("ActionPreview")->Execute();
  EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
}

TEST_F(MainActionsTest, TheMainMenuTakesTheEditAndTabMenusInOnce) {
  PrepareData({"a.vld"});
  Open();
  TMenuItem* root = Actions()->GetPopupActionBar()->Items();
  EXPECT_EQ(Captions(root), (std::vector<std::string>{"サイドバー", "検索", "印刷", "プラグイン", "設定", "ヘルプ", "-", "終了"}));
  for (int32_t round = 0; round < 2; ++round) Actions()->MenuPopup(Actions()->GetPopupActionBar());
  EXPECT_EQ(Captions(root),
            (std::vector<std::string>{"サイドバー", "編集", "検索", "印刷", "プラグイン", "設定", "ヘルプ", "-", "終了"}));
  EXPECT_EQ(root->GetItem(1), Actions()->GetPopupActionBarEdit()->Items());
  EXPECT_EQ(root->GetItem(1)->ImageIndex, 10);
  TMenuItem* settings = root->GetItem(5);
  EXPECT_EQ(Captions(settings),
            (std::vector<std::string>{"スタイル", "-", "データの場所とデフォルトデータ...", "オプション..."}));
  EXPECT_EQ(settings->GetItem(0), Actions()->GetPopupActionBarStyle()->Items());
  EXPECT_EQ(settings->GetItem(0)->ImageIndex, 15);
  // The plug-in menu keeps its line and the manager's entry.
  EXPECT_EQ(Captions(root->GetItem(4)).back(), "プラグインの管理...");
}

TEST_F(MainActionsTest, AddTemplatesAreSortedIntoTheVarietyMenusWithTheDateFilledIn) {
  PrepareData({"a.vld", "b.vld"});
  // A picture that cannot be read keeps its place among the icons.
  WriteFileBytes(FData.Path() / "Icon" / NativeFileName("壊れ.bmp"), "BMnot a picture");
  fs::copy_file(fs::path(VELMORA_DATA_DIR) / "Source" / "AddPropertys.vld", FData.Path() / "AddPropertys.vld");
  Open();
  Actions()->MenuPopup(Actions()->GetPopupActionBarEdit());
  auto menu = [this](int32_t Kind) { return Captions(Actions()->GetVarietyMenu(Kind)); };
  EXPECT_EQ(menu(vmBook), (std::vector<std::string>{"本", "本"}));
  // Wednesday 13 May 2026 is the second Wednesday of its month (in the third row of its calendar).
  EXPECT_EQ(menu(vmWeekday), (std::vector<std::string>{"毎週水の予定", "毎月第２水の予定", "毎月最後の水の予定"}));
  EXPECT_EQ(menu(vmTodo), (std::vector<std::string>{"やること", "急ぎのやること"}));
  EXPECT_EQ(menu(vmNotice), (std::vector<std::string>{"締め切り", "一週間前から知らせる予定"}));
  EXPECT_EQ(menu(vmAnniversary), (std::vector<std::string>{"記念日"}));
  EXPECT_EQ(menu(vmIcon), (std::vector<std::string>{"パーティー", "電話をかける", "お楽しみ"}));
  EXPECT_EQ(menu(vmOther), (std::vector<std::string>{"会議", "アラーム付きの予定", "日記", "メモ付きの予定",
                                                     "誕生日の入力", "日記の入力"}));
  // Opened again for another day, the captions name that day's weekday and its place in the month.
  Main->GetSchedule()->SetDate({2026, 12, 1});
  Actions()->MenuPopup(Actions()->GetPopupActionBarEdit());
  EXPECT_EQ(menu(vmWeekday), (std::vector<std::string>{"毎週火の予定", "毎月第１火の予定", "毎月最後の火の予定"}));
  Main->GetSchedule()->SetDate({2026, 12, 4});
  Actions()->MenuPopup(Actions()->GetPopupActionBar());
  EXPECT_EQ(menu(vmWeekday), (std::vector<std::string>{"毎週金の予定", "毎月第１金の予定", "毎月最後の金の予定"}));
  Main->GetSchedule()->SetDate({2026, 5, 13});

  // Images: the user icons after the eleven item icons; to-do, rank A, alarm and memo marks.
  TStringList* names = Actions()->GetIconNames();
  EXPECT_EQ(names->GetCount(), 6);
  EXPECT_NE(names->IndexOf("壊れ"), -1);
  const int32_t item = Actions()->GetFirstItemIcon();
  const int32_t user = Actions()->GetFirstUserIcon();
  EXPECT_EQ(user, item + 11);
  EXPECT_EQ(Actions()->GetImages()->GetCount(), user + 6);
  EXPECT_EQ(Actions()->GetVarietyMenu(vmIcon)->GetItem(0)->ImageIndex, user + names->IndexOf("ケーキ"));
  EXPECT_EQ(Actions()->GetVarietyMenu(vmTodo)->GetItem(0)->ImageIndex, item + 2);
  EXPECT_EQ(Actions()->GetVarietyMenu(vmTodo)->GetItem(1)->ImageIndex, item + 2);
  EXPECT_EQ(Actions()->GetVarietyMenu(vmOther)->GetItem(1)->ImageIndex, item + 9);
  EXPECT_EQ(Actions()->GetVarietyMenu(vmOther)->GetItem(0)->ImageIndex, -1);
  // The tag is the template's place in the file.
  EXPECT_EQ(Actions()->GetVarietyMenu(vmAnniversary)->GetItem(0)->Tag, 7);
}

TEST_F(MainActionsTest, TheItemMenuFollowsTheSelectedItem) {
  PrepareData({"a.vld", "b.vld"});
  TVelmoraMain* m = Open();
  TPopupMenu* popup = Actions()->GetPopupActionBarEdit();
  Actions()->MenuPopup(popup);
  EXPECT_FALSE(Actions()->GetMenuEditItem()->GetEnabled());
  EXPECT_FALSE(Actions()->GetMenuEditItem()->GetVisible());
  TMenuItem* icons = Actions()->GetMenuEditItemIcon();
  EXPECT_EQ(Captions(icons), (std::vector<std::string>{"ケーキ", "ハート", "星", "誕生日", "電話", "-", "アイコン無し"}));
  EXPECT_FALSE(icons->GetItem(0)->GetEnabled());

  TScheduleItem* selected = m->GetSchedule()->GetBooks()->GetList(1)->Items(0);
  selected->SetIconFileName("星.bmp");
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(selected);
  ASSERT_EQ(m->GetSchedule()->SelectedItem(), selected);
  Actions()->MenuPopup(popup);
  EXPECT_TRUE(Actions()->GetMenuEditItem()->GetVisible());
  std::vector<bool> checks;
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(icons->GetItem(i)->GetEnabled());
    EXPECT_EQ(icons->GetItem(i)->ImageIndex, Actions()->GetFirstUserIcon() + i);
    checks.push_back(icons->GetItem(i)->GetChecked());
  }
  EXPECT_EQ(checks, (std::vector<bool>{false, false, true, false, false}));
  TMenuItem* books = Actions()->GetMenuEditItemSaveBook();
  EXPECT_FALSE(books->GetItem(0)->GetChecked());
  EXPECT_TRUE(books->GetItem(1)->GetChecked());

  // Choosing an icon gives the item that picture.
  Actions()->SetItemIconClick(icons->GetItem(4));
  EXPECT_EQ(selected->IconFileName(), "電話.bmp");
}

TEST_F(MainActionsTest, AnAttachmentIsAddedToTheSelectedItemAndItsBookSaved) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  TAction* attach = Act("ActionAttachAdd");
  Actions()->GetActionList()->UpdateAction(attach);
  EXPECT_FALSE(attach->GetEnabled());
  TScheduleItem* item = m->GetSchedule()->GetBooks()->GetList(0)->Items(0);
  m->GetSchedule()->View()->GetScheduleLayout()->MarkItem(item);
  Actions()->GetActionList()->UpdateAction(attach);
  EXPECT_TRUE(attach->GetEnabled());
  const fs::path chosen = FData.Path() / "note.txt";
  WriteFileBytes(chosen, "x");
  QString startFolder;
  WhenModalShown([&](QWidget* Window) {
    auto* dialog = qobject_cast<QFileDialog*>(Window);
    ASSERT_NE(dialog, nullptr);
    startFolder = dialog->directory().absolutePath();
    dialog->selectFile(QString::fromStdString(chosen.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  attach->Execute();
  // The chooser starts in the item's book folder, not where the program was started.
  EXPECT_EQ(fs::path(startFolder.toStdString()), FData.Path());
  ASSERT_NE(item->Attach(), nullptr);
  EXPECT_EQ(item->Attach()->Strings(), std::vector<std::string>{chosen.string()});
  EXPECT_NE(ReadFileBytes(FData.Path() / "a.vld").find("note.txt"), std::string::npos);
}

TEST_F(MainActionsTest, TheTabActionsRunTheWindowsTabCommands) {
  PrepareData({"a.vld"}, "StyleTabs=Daily,Monthly,Yearly,BlockMonthly\r\nStartStyleName=BlockMonthly\r\n");
  TVelmoraMain* m = Open();
  TCoolTabSet* tabs = m->GetCoolTabSet();
  const char* names[4] = {"ActionStyleTabTop", "ActionStyleTabLeft", "ActionStyleTabRight", "ActionStyleTabBottom"};
  for (int32_t tag = 0; tag < 4; ++tag) {
    SCOPED_TRACE(tag);
    tabs->SetTabIndex(3);
    Actions()->GetActionList()->UpdateAction(Act(names[tag]));
    EXPECT_EQ(Act(names[tag])->GetEnabled(), m->CanMoveStyleTab(tag));
    Act(names[tag])->Execute();
    const std::string byAction = tabs->Tabs()->GetCommaText();
    const int32_t indexByAction = tabs->GetTabIndex();
    // The same move undone by hand, then made directly.
    TStringList start;
    start.SetCommaText("Daily,Monthly,Yearly,BlockMonthly");
    tabs->SetTabs(&start);
    tabs->SetTabIndex(3);
    m->MoveStyleTab(tag);
    EXPECT_EQ(tabs->Tabs()->GetCommaText(), byAction);
    EXPECT_EQ(tabs->GetTabIndex(), indexByAction);
    tabs->SetTabs(&start);
  }
}

// Two tab clicks in quick succession: the second comes while the program switches to the first
// tab's style (Daily, with its memo part) and lays its page out; it switches to its own tab once
// that switch has ended, and nothing the first switch holds is freed under it.
TEST_F(MainActionsTest, ASecondTabClickDuringASwitchSwitchesOnceTheFirstHasEnded) {
  PrepareData({"a.vld"}, "StyleTabs=Daily,Monthly,Yearly,BlockMonthly\r\nStartStyleName=BlockMonthly\r\n");
  TVelmoraMain* m = Open();
  m->Show();
  TCoolTabSet* tabs = m->GetCoolTabSet();
  const auto middle = [tabs](int32_t Index) {
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < tabs->GetWidth(); ++x)
      if (tabs->TabAt(x) == Index) {
        if (first < 0) first = x;
        last = x;
      }
    return QPoint((first + last) / 2, tabs->GetHeight() / 2);
  };
  DesktopClicksInQuickSuccession(tabs->Handle(), middle(0), middle(2));
  EXPECT_EQ(tabs->GetTabIndex(), 2);
  EXPECT_EQ(m->GetSchedule()->GetStyleName(), "Yearly");
}

TEST_F(MainActionsTest, PrintingWritesTheStylesPagesWithTheJobTitleAndLeavesThePrintViewAsItWas) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  const std::string savedTitle = Application->GetTitle();
  Application->SetTitle("Velmora");
  CreateAppPrinter();
  AppPrinter->SetOutputFileName(FData.File("out.pdf"));
  bool previewed = false;
  WhenModalShown([&](QWidget* Window) {
    auto* preview = Window->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(preview, nullptr);
    previewed = preview->pageCount() > 0 && m->GetSchedule()->View()->GetPrintView();
    preview->print();
    qobject_cast<QDialog*>(Window)->accept();
  });
  uint16_t key = 'P';
  m->KeyDown(key, TShiftState{ssCtrl});
  EXPECT_TRUE(previewed);
  EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
  const std::string pdf = ReadFileBytes(FData.Path() / "out.pdf");
  const std::regex page(R"(/Type\s*/Page[^s])");
  EXPECT_GE(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()), 1);
  // The title is written as UTF-16 in the document's information.
  std::string title;
  for (char c : std::string("Velmora - BlockMonthly")) title += std::string(1, '\0') + c;
  EXPECT_NE(pdf.find(title), std::string::npos);

  // A cancelled preview prints nothing; the print view stays as the person left it, on after a
  // print or a cancel when it was on before.
  fs::remove(FData.Path() / "out.pdf");
  Act("ActionPreview")->Execute();
  WhenModalShown([](QWidget* Window) { Window->close(); });
  Act("ActionPrint")->Execute();
  EXPECT_TRUE(m->GetSchedule()->View()->GetPrintView());
  EXPECT_FALSE(fs::exists(FData.Path() / "out.pdf"));
  WhenModalShown([](QWidget* Window) {
    Window->findChild<QPrintPreviewWidget*>()->print();
    qobject_cast<QDialog*>(Window)->accept();
  });
  Act("ActionPrint")->Execute();
  EXPECT_TRUE(m->GetSchedule()->View()->GetPrintView());
  EXPECT_TRUE(fs::exists(FData.Path() / "out.pdf"));
  Act("ActionPreview")->Execute();
  EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
  FreeAppPrinter();
  Application->SetTitle(savedTitle);
}

// A print that fails is said, where it printed nothing without a word: a job whose file cannot be
// written (its disk full; a folder that is gone) is said in a window naming the file and, where
// the system tells it, why, and the preview stays for another try; a system with neither a
// printer nor a print dialog is said too.
TEST_F(MainActionsTest, APrintThatFailsIsSaid) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  CreateAppPrinter();
  const std::string full = FData.File("full.pdf");
  const std::string gone = FData.File("gone/out.pdf");
  const std::pair<std::string, std::string> cases[] = {
      {full, "ファイル \"" + full + "\" に書き込めません"},
      {gone, "ファイル \"" + gone + "\" に書き込めません（フォルダーが見つかりません）"},
  };
  for (const auto& [file, said] : cases) {
    SCOPED_TRACE(file);
    AppPrinter->SetOutputFileName(file);
    const TSavesCannotWrite cannotWrite;
    bool stayed = false;
    std::vector<std::string> messages;
    WhenModalShown([&](QWidget* Window) {
      Window->findChild<QPrintPreviewWidget*>()->print();
      qobject_cast<QDialog*>(Window)->accept();
      stayed = Window->isVisible();
      messages = TakeFilesMessages();
      Window->close();
    });
    Act("ActionPrint")->Execute();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(messages, std::vector<std::string>{said});
    EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
    EXPECT_FALSE(AppPrinter->Printing());
  }
  EXPECT_FALSE(fs::exists(FData.Path() / "full.pdf"));
  EXPECT_FALSE(fs::exists(FData.Path() / "gone"));
  EXPECT_FALSE(AppPrinter->Printing());
  FreeAppPrinter();

  // Neither a printer nor a print dialog that writes a file.
  struct TNoPrinter : TNkPrinter {
    bool ExistsPrinter() override { return false; }
    bool CanPrintToFile() override { return false; }
  };
  TOwned<TNoPrinter> none(New<TNoPrinter>());
  TAppPrinterSet set(none.get());
  std::vector<std::string> boxes;
  MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
    boxes.push_back(Msg);
    return mrOk;
  };
  Act("ActionPrint")->Execute();
  MessageDlgAnswer() = nullptr;
  EXPECT_EQ(boxes, std::vector<std::string>{"プリンターが見つからないため、印刷できません。"});
  EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
}

// Where no printer is installed, "印刷" opens the preview with its print dialog writing a PDF file
// in place of a printer; the page metrics answer as without a printer again afterwards.
TEST_F(MainActionsTest, WithoutAPrinterPrintingWritesAPdfFile) {
  PrepareData({"a.vld"});
  TVelmoraMain* m = Open();
  CreateAppPrinter();
  if (AppPrinter->ExistsPrinter()) {
    FreeAppPrinter();
    GTEST_SKIP() << "a printer is installed on this system";
  }
  const std::string file = FData.File("no-printer.pdf");
  bool pdf = false;
  WhenModalShown([&](QWidget* Window) {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(Window);
    ASSERT_NE(dialog, nullptr);
    pdf = dialog->printer()->outputFormat() == QPrinter::PdfFormat;
    // What the file dialog of its print button would set.
    dialog->printer()->setOutputFileName(QString::fromStdString(file));
    Window->findChild<QPrintPreviewWidget*>()->print();
    dialog->accept();
  });
  Act("ActionPrint")->Execute();
  EXPECT_TRUE(pdf);
  EXPECT_EQ(ReadFileBytes(file).substr(0, 4), "%PDF");
  EXPECT_FALSE(m->GetSchedule()->View()->GetPrintView());
  EXPECT_FALSE(AppPrinter->ExistsPrinter());
  FreeAppPrinter();
}

TEST_F(MainActionsTest, HelpOpensTheHelpPageAndUpdateStartsNothing) {
  PrepareData({"a.vld"});
  Open();
  TRecordedStarts starts;
  Act("ActionHelp")->Execute();
  ASSERT_EQ(starts.Starts.size(), 1u);
  const std::vector<std::string>& args = starts.Starts[0].Args;
  EXPECT_EQ(args.empty() ? std::string() : args.back(), "file://" + std::string(VELMORA_DATA_DIR) + "/Help/index.html");
  std::string shown;
  WhenModalShown([&](QWidget* Box) {
    for (const std::string& t : LabelTexts(Box)) shown += t;
    Box->close();
  });
  Act("ActionUpdate")->Execute();
  EXPECT_EQ(shown, "更新の確認は利用できません。");
  TAction* site = Act("ActionKivoPage");
  Actions()->GetActionList()->UpdateAction(site);
  EXPECT_FALSE(site->GetEnabled());
  EXPECT_EQ(starts.Starts.size(), 1u);
}

}  // namespace
