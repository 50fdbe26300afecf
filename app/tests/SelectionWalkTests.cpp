// The page's one selection, walked at random through the main window and along the paths people
// reported: after every step at most one row is painted marked, its item is what every command and
// part acts on (or nothing for all of them when none is), nothing deleted is still drawn and no
// book holds an item without a date.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/CoolTabSets.h"
#include "app/controls/EditDates.h"
#include "app/controls/HintListBoxes.h"
#include "app/editors/DateSetEditors.h"
#include "app/main/VelmoraMains.h"
#include "app/sidebars/ScheduleAddFrames.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "app/tests/MainFixture.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/model/DateSetLists.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/AppPaths.h"
#include "platform/system/Clipboard.h"
#include "platform/system/DateTimes.h"
#include "platform/system/SysUtils.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/view/ScheduleViews.h"
#include "styleview/view/Schedules.h"
#include "testsupport/HeldToday.h"

namespace fs = std::filesystem;

namespace {

using Kind = TVelmoraMain::TSidebarKind;

constexpr RDate Jan7{2027, 1, 7};

// The main window on the books of the reported paths, on 7 January 2027 in Daily, shown, with a
// program folder whose add plug-in puts an item of rank E (which no table shows) into the book
// "hidden.vld".
class SelectionWalkTest : public MainFixture {
public:
  SelectionWalkTest() : Today(Jan7), Clock(TDateTime{2027, 1, 7, 9, 30, 0, 0}) {
    fs::create_directories(FProgram.Path() / "Plugin");
    SetProgramFolderOverride(FProgram.SysPath() + "/");
    const fs::path plugin = FProgram.Path() / "Plugin" / "hideone";
    WriteFileBytes(plugin, "#!/bin/sh\ncd " + ShellQuoted(FData.Path().string()) +
                               " || exit 1\nprintf 'E:2027/1/7 &s(hidden.vld) \"hidden\"\\r\\n' > Add.vld\n");
    fs::permissions(plugin, fs::perms::owner_all);
  }
  // The window on the book a.vld of Lines (besides b.vld, with two items WithB, and the empty
  // hidden.vld) in Style.
  void Start(const std::vector<std::string>& Lines, const std::string& Style = "Daily", bool WithB = true) {
    // The options of a window before are written when they go: before the settings of this one.
    FreeVelmoraOption();
    std::string book = "=?/?/? \"a\"\r\n";
    for (const std::string& line : Lines) book += line + "\r\n";
    WriteFileBytes(FData.Path() / "a.vld", book);
    WriteFileBytes(FData.Path() / "b.vld",
                   WithB ? "=?/?/? \"b\"\r\n2027/1/7 \"B7\"\r\n2027/1/8 14:00~15:00 \"B8\"\r\n" : "=?/?/? \"b\"\r\n");
    WriteFileBytes(FData.Path() / "hidden.vld", "=?/?/? \"hidden\"\r\n");
    WriteFileBytes(FData.Path() / "AddPropertys.vld",
                   "=?/?/? \"各種追加\"\r\n?/?/? \"テンプレ\"\r\n?/?/? 10:00~11:00 \"会議\"\r\n"
                   "?/?/? &n(hideone) \"隠す\"\r\n");
    WriteIni("DataPath=" + FData.SysPath() + "/\r\nBooks=a.vld,b.vld,hidden.vld\r\n"
             "StyleTabs=Daily,Monthly,BlockMonthly,4Weekly\r\nStartStyleName=" + Style + "\r\n");
    StartOptions();
    Main.reset(New<TVelmoraMain>());
    Main->SetBounds(0, 0, 1100, 760);
    Main->Show();
    Main->Handle()->activateWindow();
    Application->ProcessMessages();
    Main->GetSchedule()->SetDate(Jan7);
    // A click is taken at once, not held to tell it from a double click.
    View()->FDelayClick = false;
    Application->ProcessMessages();
  }
  ~SelectionWalkTest() override {
    Main.reset();
    if (DateSetDialog) DateSetDialog->Free();
    SetProgramFolderOverride(VELMORA_DATA_DIR "/");
    if (DataListUndo) DataListUndo->Clear();
  }

  TScheduleView* View() const { return Main->GetSchedule()->View(); }
  QWidget* Page() const { return Main->GetSchedule()->Handle(); }
  template <class T>
  std::vector<T*> Parts() const {
    return View()->GetLayouts()->template PartsOf<T>();
  }
  // The page on Date, painted.
  void ShowDate(const RDate& Date) {
    Main->GetSchedule()->SetDate(Date);
    Application->ProcessMessages();
    View()->Update();
  }
  TScheduleItem* Find(const std::string& Caption) const {
    TScheduleLists* books = Main->GetSchedule()->GetBooks();
    for (int32_t b = 0; b < books->Count(); ++b)
      for (int32_t i = 0; i < books->GetList(b)->GetCount(); ++i)
        if (books->GetList(b)->Items(i)->Caption() == Caption) return books->GetList(b)->Items(i);
    return nullptr;
  }
  // Where Table draws Item on the page; empty when nowhere.
  static TRects RowsOf(TLayoutSchedule* Table, const TScheduleItem* Item) {
    return Table->PositionInfos()->GetItemRects(Item);
  }

  // Input as the desktop gives it: at P of the page (in the view's coordinates).
  void Press(TPoint P, QEvent::Type Type) {
    const TPoint screen = View()->ClientToScreen(P);
    DesktopMouse(Page(), Type, Page()->mapFromGlobal(QPoint(screen.X, screen.Y)));
  }
  void Click(TPoint P) {
    Press(P, QEvent::MouseButtonPress);
    Press(P, QEvent::MouseButtonRelease);
    Application->ProcessMessages();
  }
  void DoubleClick(TPoint P) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
      Press(P, type);
    Application->ProcessMessages();
  }
  // A press on Caption's row in the table that takes the commands.
  void ClickRow(const std::string& Caption) {
    const TRects rows = RowsOf(View()->GetScheduleLayout(), Find(Caption));
    ASSERT_FALSE(rows.empty()) << Caption;
    Click(Middle(rows.front()));
  }
  // Caption's row pressed on Date, the book a.vld changed on the disk by Edit as another program
  // changes it, and the books read again: by a later start's /R, else by 再読込.
  void ReadAgainAfter(const RDate& Date, const std::string& Caption, const std::function<void(std::string&)>& Edit,
                      bool LaterStart) {
    ShowDate(Date);
    ClickRow(Caption);
    const fs::path book = FData.Path() / "a.vld";
    std::string text = ReadFileBytes(book);
    Edit(text);
    WriteFileBytes(book, text);
    TStringList names;
    names.Add("a.vld");
    if (LaterStart) Main->CommandReceived("R", &names, true);
    else Main->ReloadBooks(nullptr);
    Application->ProcessMessages();
  }
  // Another program puts Line into the book Book as its Position-th item line (after the last when
  // there are fewer), and the program reads it in: merged into the items it holds, else (Whole) the
  // book read again whole.
  void LineFromOutside(const std::string& Book, const std::string& Line, int32_t Position, bool Whole) {
    const fs::path path = FData.Path() / Book;
    const std::string text = ReadFileBytes(path);
    size_t at = text.find("\r\n") + 2;
    for (int32_t n = 0; n < Position && text.find("\r\n", at) != std::string::npos; ++n) at = text.find("\r\n", at) + 2;
    WriteFileBytes(path, text.substr(0, at) + Line + "\r\n" + text.substr(at));
    if (Whole) Main->ReloadBooks(nullptr);
    else Main->ReloadChangedBooks();
    Application->ProcessMessages();
  }
  TScheduleEditFrame* EditSidebar() const { return static_cast<TScheduleEditFrame*>(Main->GetSidebar(Kind::Edit)); }
  // Run runs a date action of the edit sidebar; the date dialog it opens takes Text (when not
  // empty) and OK. False when no dialog opened.
  bool DateDialog(const std::string& Text, const std::function<void()>& Run) {
    bool opened = false;
    QTimer::singleShot(0, [&opened, Text] {
      TDateSetDialog* dialog = DateSetDialog;
      if (!dialog || !dialog->Showing()) return;
      opened = true;
      if (!Text.empty()) dialog->GetDateSet()->SetText(Text);
      dialog->SetModalResult(mrOk);
    });
    Run();
    Application->ProcessMessages();
    return opened;
  }
  // The rows painted marked, of every table.
  std::set<const TScheduleItem*> MarkedItems() {
    Application->ProcessMessages();
    View()->Update();
    std::set<const TScheduleItem*> marked;
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      for (const TLayoutSchedule::RPaintedRow& row : table->PaintedRows())
        if (row.Marked) marked.insert(row.Item);
    return marked;
  }
  bool Drawn(const TScheduleItem* Item) const {
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      if (!RowsOf(table, Item).empty()) return true;
    return false;
  }
  // The edit sidebar shows Item, enabled, with its dates as they are now; the page has it selected
  // and marks no other item.
  void CheckEditing(TScheduleItem* Item) {
    ASSERT_TRUE(Main->SidebarShowing(Kind::Edit));
    TScheduleEditFrame* frame = EditSidebar();
    ASSERT_EQ(frame->GetScheduleItem(), Item) << "the edit sidebar let go of the item it edits";
    EXPECT_TRUE(frame->EditCaption->GetEnabled()) << "the edit sidebar greyed";
    ASSERT_GT(frame->ListBoxDate->GetCount(), 0);
    EXPECT_EQ(frame->ListBoxDate->Items()->Get(0), Item->Date()->Items(0)->GetDisplayName()) << "the dates shown";
    EXPECT_EQ(View()->SelectedItem(), Item) << "the page let go of the item edited";
    for (const TScheduleItem* marked : MarkedItems()) EXPECT_EQ(marked, Item) << "another item marked";
  }
  // A press on a row painted on the page (the Pick-th, counted over all tables) marks the item of
  // the row painted where the table took the press, and the edit sidebar, when it shows, takes it.
  void PressPaintedRow(int32_t Pick) {
    Application->ProcessMessages();
    View()->Update();
    std::map<const TLayoutSchedule*, std::vector<TLayoutSchedule::RPaintedRow>> painted;
    std::vector<TPoint> middles;
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      for (const TLayoutSchedule::RPaintedRow& row : table->PaintedRows()) {
        painted[table].push_back(row);
        if (row.Item && row.Rect.Width() > 2 && row.Rect.Height() > 2) middles.push_back(Middle(row.Rect));
      }
    if (middles.empty()) return;
    Click(middles[static_cast<size_t>(Pick) % middles.size()]);
    TLayoutSchedule* pressed = View()->GetScheduleLayout();
    if (!pressed || !painted.count(pressed)) return;
    // What that table painted there last, as the screen shows it.
    const TPoint at = pressed->GetDownHit().Point;
    const TScheduleItem* expected = nullptr;
    for (const TLayoutSchedule::RPaintedRow& row : painted[pressed])
      if (PtInRect(row.Rect, at)) expected = row.Item;
    if (!expected) return;
    const std::string text = const_cast<TScheduleItem*>(expected)->GetText();
    EXPECT_EQ(View()->SelectedItem(), expected) << "a press on " << text << " marks another item";
    const std::set<const TScheduleItem*> marked = MarkedItems();
    EXPECT_TRUE(marked.size() == 1 && *marked.begin() == expected) << "a press on " << text;
    if (Main->SidebarShowing(Kind::Edit)) EXPECT_EQ(EditSidebar()->GetScheduleItem(), expected);
  }

  // A key on the page, which has the keyboard as after a press on it.
  void Key(int Code, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {}) {
    if (QApplication::focusWidget() != Page() && !CaptionEditor()) Main->GetSchedule()->SetFocus();
    DesktopKey(Main->Handle(), Code, Modifiers, Text);
    Application->ProcessMessages();
  }
  TEdit* CaptionEditor() const {
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      if (table->CaptionEditing()) return table->CaptionEditor();
    return nullptr;
  }
  // Ends an open caption editor with Return (a caption typed first) or Escape.
  void EndCaption(bool Return) {
    if (!CaptionEditor()) return;
    if (Return) DesktopKey(Main->Handle(), Qt::Key_W, Qt::NoModifier, "w");
    DesktopKey(Main->Handle(), Return ? Qt::Key_Return : Qt::Key_Escape);
    Application->ProcessMessages();
  }
  // A click on the tab Index, its events left to run.
  void ClickTab(int32_t Index) {
    TCoolTabSet* tabs = Main->GetCoolTabSet();
    for (int32_t x = 0; x < tabs->GetWidth(); x += 3)
      if (tabs->TabAt(x) == Index) {
        DesktopClick(tabs->Handle(), QPoint(x + 4, tabs->GetHeight() / 2));
        return;
      }
  }

  // What the person sees and what acts: checked after every step; the description names what
  // failed.
  void CheckPage() {
    // What the page shows once the pending paints are done, as the rows painted left it.
    Application->ProcessMessages();
    View()->Update();
    std::set<const TScheduleItem*> markedItems;
    std::set<const TLayoutSchedule*> markedTables;
    std::vector<TLayoutSchedule::RPaintedRow> rows;
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      for (const TLayoutSchedule::RPaintedRow& row : table->PaintedRows()) {
        rows.push_back(row);
        if (!row.Marked) continue;
        markedItems.insert(row.Item);
        markedTables.insert(table);
      }
    // One row (one item in one table) at most is painted marked.
    ASSERT_LE(markedItems.size(), 1u) << "two items painted marked";
    EXPECT_LE(markedTables.size(), 1u) << "marks in two tables";
    TScheduleItem* marked = markedItems.empty() ? nullptr : const_cast<TScheduleItem*>(*markedItems.begin());
    // What acts is the marked row's item, or nothing at all.
    EXPECT_EQ(View()->SelectedItem(), marked) << "the selected item is not the one marked";
    TLayoutSchedule* commands = View()->GetScheduleLayout();
    EXPECT_EQ(commands ? commands->GetSelectedItem() : nullptr, marked) << "Delete acts on another item";
    if (marked) {
      EXPECT_TRUE(markedTables.count(commands)) << "the commands go to a table without the mark";
    }
    for (TLayoutMemo* memo : Parts<TLayoutMemo>()) EXPECT_EQ(memo->GetItem(), marked) << "the memo part's item";
    if (Main->SidebarShowing(Kind::Edit)) {
      EXPECT_EQ(static_cast<TScheduleEditFrame*>(Main->GetSidebar(Kind::Edit))->GetScheduleItem(), marked)
          << "the edit sidebar's item";
    }
    // Ctrl+C copies it, Ctrl+N edits its caption (nothing for none).
    const std::string clip = ClipboardHasText() ? GetClipboardText() : std::string();
    SetClipboardText("-");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(GetClipboardText(), marked ? "@@@" + marked->GetText() : "-") << "Ctrl+C";
    SetClipboardText(clip);
    Key(Qt::Key_N, Qt::ControlModifier);
    TEdit* editor = CaptionEditor();
    EXPECT_EQ(editor != nullptr, marked != nullptr) << "Ctrl+N";
    if (editor && marked) {
      EXPECT_EQ(editor->GetText(), marked->Caption()) << "Ctrl+N edits another caption";
    }
    EndCaption(false);
    // Every row drawn is a piece of the analysis on its day, of an item of an open book.
    std::set<const TSchedulePiece*> pieces;
    TScheduleAnalyze* analyze = View()->GetAnalyze();
    for (int32_t i = 0; i < analyze->GetCount(); ++i) pieces.insert(analyze->GetItem(i));
    std::set<const TScheduleItem*> items;
    TScheduleLists* books = Main->GetSchedule()->GetBooks();
    for (int32_t b = 0; b < books->Count(); ++b)
      for (int32_t i = 0; i < books->GetList(b)->GetCount(); ++i) {
        TScheduleItem* item = books->GetList(b)->Items(i);
        items.insert(item);
        // No book holds an item without a date.
        EXPECT_FALSE(item->Date()->GetText().empty()) << "an item without a date: " << item->GetText();
      }
    // Every row painted is one of a piece of the analysis on its day, of an item of an open book.
    std::set<std::pair<const TScheduleItem*, int32_t>> days;
    for (const TSchedulePiece* piece : pieces) days.insert({piece->FItem, DateToMJD(piece->FDate)});
    for (const TLayoutSchedule::RPaintedRow& row : rows) {
      if (!row.Item) continue;
      EXPECT_TRUE(items.count(row.Item)) << "a row painted of an item gone";
      EXPECT_TRUE(days.count({row.Item, DateToMJD(row.Date)})) << "a row painted on a day its item has no piece on";
    }
  }

  TToday Today;
  TFixedClock Clock;
  TTempDir FData;
  TTempDir FProgram;
  TOwned<TVelmoraMain> Main;
};

// One step of the walk: its name and what it does.
struct RWalkStep {
  const char* Name;
  std::function<void(std::mt19937&)> Do;
};

int32_t Below(std::mt19937& Random, int32_t N) { return N <= 0 ? 0 : std::uniform_int_distribution<int32_t>(0, N - 1)(Random); }

uint32_t EnvNumber(const char* Name, uint32_t Default) {
  const char* text = std::getenv(Name);
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : Default;
}

// Steps of the walk in which another program puts a line into a book anywhere in a day's order
// (before, between or after the rows; a to-do, timed items or a plain one) and the program reads
// it in, merged into its items or the book whole.
void AddOutsideLineSteps(std::vector<RWalkStep>& Steps, SelectionWalkTest& T) {
  auto put = [&T](std::mt19937& R, bool Whole) {
    static int32_t count = 0;
    const std::string book = Below(R, 2) == 0 ? "a.vld" : "b.vld";
    const std::string day = "2027/1/" + std::to_string(6 + Below(R, 3));
    const std::string caption = " \"outer" + std::to_string(++count) + "\"";
    const std::string lines[] = {day + caption, "#" + day + caption, day + " 09:00~09:30" + caption,
                                 day + " 18:00" + caption, "#" + day + " 12:00" + caption};
    const std::string text = ReadFileBytes(T.FData.Path() / book);
    int32_t items = -1;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++items;
    T.LineFromOutside(book, lines[Below(R, 5)], Below(R, items + 1), Whole);
  };
  Steps.push_back({"another program's line merged in among a day's rows", [put](std::mt19937& R) { put(R, false); }});
  Steps.push_back(
      {"another program's line among a day's rows, the book read again", [put](std::mt19937& R) { put(R, true); }});
}

// A step of the walk in which the edit sidebar takes the item of a row pressed off every day of the
// page (a date moved to a year not shown; a condition that no day of the item meets, its parts in
// either order) and the sidebar goes on editing it; then the person brings it back with Ctrl+Z,
// presses a row or closes the sidebar.
void AddOffEveryDaySteps(std::vector<RWalkStep>& Steps, SelectionWalkTest& T) {
  auto offEveryDay = [&T](std::mt19937& R, int32_t Then) {
    T.PressPaintedRow(Below(R, 1000));
    TScheduleItem* item = T.View()->SelectedItem();
    if (!item || T.HasFailure()) return;
    if (!T.Main->SidebarShowing(Kind::Edit)) T.Main->ToggleSidebar(Kind::Edit);
    Application->ProcessMessages();
    T.CheckEditing(item);
    if (T.HasFailure()) return;
    TScheduleEditFrame* frame = T.EditSidebar();
    const std::string before = item->GetText();
    int32_t edits = 0;
    if (Below(R, 2) == 0) {
      frame->PageControl->SetActivePage(frame->TabSheetDateTime);
      frame->ListBoxDate->SetItemIndex(0);
      EXPECT_TRUE(T.DateDialog("2031/3/5", [frame] { frame->ActionDateEdit->Execute(); })) << "the date dialog";
      ++edits;
      T.CheckEditing(item);
    } else {
      frame->PageControl->SetActivePage(frame->TabSheetCondition);
      frame->ActionCondAdd->Execute();
      Application->ProcessMessages();
      ++edits;
      T.CheckEditing(item);
      auto date = [&] {
        EXPECT_TRUE(T.DateDialog("2026/11/1~2027/3/31", [frame] { frame->ActionCondDateEdit->Execute(); }))
            << "the condition date dialog";
        ++edits;
        T.CheckEditing(item);
      };
      auto notMatching = [&] {
        TRadioButton* no = frame->RadioButtonCondConditionNo;
        DesktopClick(no->Handle(), QPoint(6, no->GetHeight() / 2));
        Application->ProcessMessages();
        ++edits;
        T.CheckEditing(item);
      };
      if (Below(R, 2) == 0) {
        date();
        notMatching();
      } else {
        notMatching();
        date();
      }
    }
    if (T.HasFailure()) return;
    switch (Then) {
      case 0:
        for (int32_t n = 0; n < edits; ++n) T.Main->GetSchedule()->DoCommand(cmdUndo, 0, 0);
        Application->ProcessMessages();
        EXPECT_EQ(item->GetText(), before) << "Ctrl+Z";
        T.CheckEditing(item);
        if (T.Drawn(item)) EXPECT_EQ(T.MarkedItems(), (std::set<const TScheduleItem*>{item})) << "back, not marked";
        break;
      case 1:
        T.PressPaintedRow(Below(R, 1000));
        break;
      default:
        T.Main->ToggleSidebar(Kind::Edit);
        Application->ProcessMessages();
        EXPECT_EQ(T.View()->SelectedItem(), T.Drawn(item) ? item : nullptr) << "the sidebar closed";
        break;
    }
  };
  const char* names[] = {"the edit sidebar takes its item off every day, then Ctrl+Z",
                         "the edit sidebar takes its item off every day, then a press on a row",
                         "the edit sidebar takes its item off every day, then the sidebar closed"};
  for (int32_t then = 0; then < 3; ++then)
    Steps.push_back({names[then], [offEveryDay, then](std::mt19937& R) { offEveryDay(R, then); }});
}

// The walk: VELMORA_SELECTION_WALK_STEPS steps (120 by default, sized for the sanitizer), each
// followed by a press on a row drawn, from the seed VELMORA_SELECTION_WALK_SEED (fixed by
// default); a failure names the seed and the steps taken.
TEST_F(SelectionWalkTest, EveryStepLeavesOneMarkedRowThatEverythingActsOn) {
  Start({"2027/1/6 10:00~11:00 \"T6|memoT6\"", "2027/1/7 \"M7|memo7\"", "2027/1/7 \"dblside\"", "2027/1/7 \"XY\"",
         "2027/1/7 13:00~14:00 \"lunch\"", "2027/1/8 \"M8a|memo8a\"", "2027/1/8 \"M8b|memo8b\"",
         "2027/1/5~2027/1/9 \"span\"", "12/31 \"大みそか\""});
  const uint32_t seed = EnvNumber("VELMORA_SELECTION_WALK_SEED", 122);
  const uint32_t count = EnvNumber("VELMORA_SELECTION_WALK_STEPS", 120);
  std::mt19937 random(seed);
  int32_t appended = 0;
  auto tables = [this] { return Parts<TLayoutSchedule>(); };
  auto anyPart = [this](std::mt19937& R) {
    TLayoutList* parts = View()->GetLayouts();
    return parts->Layouts(Below(R, parts->GetCount()));
  };
  auto inside = [](std::mt19937& R, const TRect& Rect) {
    return TPoint{Rect.Left + 1 + Below(R, std::max(1, Rect.Width() - 2)), Rect.Top + 1 + Below(R, std::max(1, Rect.Height() - 2))};
  };
  std::vector<RWalkStep> steps = {
      {"click a row", [&](std::mt19937& R) {
         std::vector<TRect> rows;
         for (TLayoutSchedule* table : tables())
           for (int32_t i = 0; i < table->PositionInfos()->GetCount(); ++i) {
             const TSchedulePositionInfo* info = table->PositionInfos()->Items(i);
             if (info->FTableItem && info->FTableItem->FPiece && IsRectValid(info->FVisibleRect)) rows.push_back(info->FVisibleRect);
           }
         if (!rows.empty()) Click(Middle(rows[static_cast<size_t>(Below(R, static_cast<int32_t>(rows.size())))]));
       }},
      {"click a place of a part", [&](std::mt19937& R) { Click(inside(R, anyPart(R)->GetRect())); }},
      {"an arrow key", [&](std::mt19937& R) {
         const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
         Key(keys[Below(R, 4)]);
       }},
      {"Insert on a part", [&](std::mt19937& R) {
         Click(inside(R, anyPart(R)->GetRect()));
         Key(Qt::Key_Insert);
         EndCaption(Below(R, 2) == 0);
       }},
      {"a double click on a table", [&](std::mt19937& R) {
         std::vector<TLayoutSchedule*> all = tables();
         if (all.empty()) return;
         DoubleClick(inside(R, all[static_cast<size_t>(Below(R, static_cast<int32_t>(all.size())))]->GetRect()));
         EndCaption(Below(R, 2) == 0);
       }},
      {"an add sidebar template", [&](std::mt19937& R) {
         if (!Main->SidebarShowing(Kind::Add)) Main->ToggleSidebar(Kind::Add);
         auto* add = static_cast<TScheduleAddFrame*>(Main->GetSidebar(Kind::Add));
         add->ListBox->SetItemIndex(Below(R, add->ListBox->GetCount()));
         Main->AddTemplateToView();
         Application->ProcessMessages();
       }},
      {"an add plug-in into a book the style hides", [&](std::mt19937&) {
         if (TLayoutSchedule* table = View()->GetScheduleLayout()) table->AddItemByPlugin("hideone");
         Application->ProcessMessages();
       }},
      {"Ctrl+C", [&](std::mt19937&) { Key(Qt::Key_C, Qt::ControlModifier); }},
      {"Ctrl+X", [&](std::mt19937&) { Key(Qt::Key_X, Qt::ControlModifier); }},
      {"Ctrl+V", [&](std::mt19937&) { Key(Qt::Key_V, Qt::ControlModifier); }},
      {"Delete", [&](std::mt19937&) { Key(Qt::Key_Delete); }},
      {"Ctrl+Z", [&](std::mt19937&) { Key(Qt::Key_Z, Qt::ControlModifier); }},
      {"redo", [&](std::mt19937&) {
         Main->GetSchedule()->DoCommand(cmdRedo, 0, 0);
         Application->ProcessMessages();
       }},
      {"Ctrl+N", [&](std::mt19937& R) {
         Key(Qt::Key_N, Qt::ControlModifier);
         EndCaption(Below(R, 2) == 0);
       }},
      {"a tab", [&](std::mt19937& R) {
         ClickTab(Below(R, Main->GetCoolTabSet()->Tabs()->GetCount()));
         Application->ProcessMessages();
       }},
      {"two tabs in quick succession", [&](std::mt19937& R) {
         const int32_t n = Main->GetCoolTabSet()->Tabs()->GetCount();
         ClickTab(Below(R, n));
         ClickTab(Below(R, n));
         Application->ProcessMessages();
       }},
      {"a date jump", [&](std::mt19937& R) {
         Main->GetEditDate()->SetDate(IncDateEx(Jan7, 0, 0, Below(R, 9) - 4));
         Application->ProcessMessages();
       }},
      {"a find jump", [&](std::mt19937& R) {
         if (!Main->SidebarShowing(Kind::Find)) Main->ToggleSidebar(Kind::Find);
         auto* find = static_cast<TScheduleFindFrame*>(Main->GetSidebar(Kind::Find));
         const char* texts[] = {"M", "T6", "B", "span", "w"};
         find->ComboBoxFind->SetText(texts[Below(R, 5)]);
         find->RunQuery();
         if (find->HintListBox->GetCount() == 0) return;
         find->HintListBox->SetItemIndex(Below(R, find->HintListBox->GetCount()));
         find->ListBoxDblClick(nullptr);
         Application->ProcessMessages();
       }},
      {"the window resized", [&](std::mt19937& R) {
         Main->SetBounds(0, 0, 900 + Below(R, 400), 560 + Below(R, 300));
         Application->ProcessMessages();
       }},
      {"the edit sidebar opened or closed", [&](std::mt19937&) {
         Main->ToggleSidebar(Kind::Edit);
         Application->ProcessMessages();
       }},
      {"the add sidebar opened or closed", [&](std::mt19937&) {
         Main->ToggleSidebar(Kind::Add);
         Application->ProcessMessages();
       }},
      {"a read again after an outside append", [&](std::mt19937& R) {
         const fs::path book = FData.Path() / (Below(R, 2) == 0 ? "a.vld" : "b.vld");
         WriteFileBytes(book, ReadFileBytes(book) + "2027/1/" + std::to_string(6 + Below(R, 3)) + " \"outside" +
                                  std::to_string(++appended) + "\"\r\n");
         Main->ReloadBooks(nullptr);
         Application->ProcessMessages();
       }},
      {"a paste in the print preview beside the paper", [&](std::mt19937&) {
         View()->SetPrintView(true);
         Application->ProcessMessages();
         Click({2, 2});
         Key(Qt::Key_V, Qt::ControlModifier);
         View()->SetPrintView(false);
         Application->ProcessMessages();
       }},
  };
  AddOutsideLineSteps(steps, *this);
  AddOffEveryDaySteps(steps, *this);
  std::vector<std::string> taken;
  auto trail = [&] {
    std::ostringstream out;
    auto day = [](const RDate& D) {
      return std::to_string(D.Year) + "/" + std::to_string(D.Month) + "/" + std::to_string(D.Day);
    };
    TScheduleItem* selected = View()->SelectedItem();
    out << "seed " << seed << " (VELMORA_SELECTION_WALK_SEED), on " << Main->GetSchedule()->GetStyleName() << " "
        << day(Main->GetSchedule()->GetDate()) << ", selected " << (selected ? selected->GetText() : "none");
    // Where each table stands and whether it draws the selected item.
    for (TLayoutSchedule* table : tables())
      out << "\n  table " << table->GetIndex() << " on " << day(table->GetDate())
          << (table->TakesCommands() ? ", takes the commands" : "")
          << (selected && table->DrawnEntry(selected) ? ", draws the selected item" : "") << ", "
          << table->PaintedRows().size() << " rows painted";
    out << "\nafter " << taken.size() << " steps:";
    for (size_t i = 0; i < taken.size(); ++i) out << "\n  " << i + 1 << ". " << taken[i];
    return out.str();
  };
  CheckPage();
  ASSERT_FALSE(HasFailure()) << trail();
  for (uint32_t n = 0; n < count; ++n) {
    const RWalkStep& step = steps[static_cast<size_t>(Below(random, static_cast<int32_t>(steps.size())))];
    taken.push_back(step.Name);
    step.Do(random);
    CheckPage();
    ASSERT_FALSE(HasFailure()) << trail();
    // Whatever the step changed under it, a press on any row drawn takes that row's item.
    taken.push_back("a press on a row drawn");
    PressPaintedRow(Below(random, 1000));
    ASSERT_FALSE(HasFailure()) << trail();
  }
}

// The marked to-do T1 on 15 December 2026; another program puts "B1" on that day before it, which
// the table draws above it: a press on B1's row marks B1, and Delete trashes B1.
void PressTheRowPutAbove(SelectionWalkTest& T, bool Whole) {
  T.ShowDate({2026, 12, 15});
  T.ClickRow("T1");
  ASSERT_EQ(T.View()->SelectedItem(), T.Find("T1"));
  T.LineFromOutside("a.vld", "2026/12/15 \"B1\"", 0, Whole);
  TScheduleItem* b1 = T.Find("B1");
  ASSERT_NE(b1, nullptr);
  TLayoutSchedule* month = T.View()->GetScheduleLayout();
  ASSERT_NE(month, nullptr);
  ASSERT_FALSE(SelectionWalkTest::RowsOf(month, b1).empty());
  ASSERT_LT(SelectionWalkTest::RowsOf(month, b1).front().Top, SelectionWalkTest::RowsOf(month, T.Find("T1")).front().Top);
  T.ClickRow("B1");
  EXPECT_EQ(T.View()->SelectedItem(), b1);
  T.CheckPage();
  T.Key(Qt::Key_Delete);
  EXPECT_EQ(T.Find("B1"), nullptr);
  EXPECT_NE(T.Find("T1"), nullptr);
}

// The paths people reported, each as it was taken; the page is checked as after every step of the
// walk, and what the path was about besides.
TEST_F(SelectionWalkTest, TheReportedPathsKeepOneMarkedRowThatEverythingActsOn) {
  const std::vector<std::string> days = {"2027/1/6 10:00~11:00 \"T6|memoT6\"", "2027/1/7 \"M7|memo7\"",
                                         "2027/1/8 \"M8a|memo8a\"", "2027/1/8 \"M8b|memo8b\""};
  const std::vector<std::string> side = {"2027/1/7 \"dblside\"", "2027/1/7 \"XY\""};
  struct TCase {
    const char* Name;
    std::vector<std::string> Book;
    const char* Style;
    std::function<void(SelectionWalkTest& T)> Walk;
  };
  const TCase cases[] = {
      {"Daily: Down twice from an item of the hour table", days, "Daily",
       [](SelectionWalkTest& T) {
         T.ShowDate({2027, 1, 6});
         TLayoutSchedule* hours = nullptr;
         for (TLayoutSchedule* table : T.Parts<TLayoutSchedule>())
           if (table->GetOption()->GetTimeAreaVisible()) hours = table;
         ASSERT_NE(hours, nullptr);
         ASSERT_FALSE(RowsOf(hours, T.Find("T6")).empty());
         T.Click(Middle(RowsOf(hours, T.Find("T6")).front()));
         ASSERT_EQ(T.View()->SelectedItem(), T.Find("T6"));
         T.Key(Qt::Key_Down);
         T.CheckPage();
         T.Key(Qt::Key_Down);
         EXPECT_EQ(T.Main->GetSchedule()->GetDate(), (RDate{2027, 1, 8}));
         EXPECT_EQ(T.View()->SelectedItem(), T.Find("M8a"));
       }},
      {"Daily: a paste beside the row marked", side, "Daily",
       [](SelectionWalkTest& T) {
         T.ClickRow("XY");
         T.Key(Qt::Key_C, Qt::ControlModifier);
         T.ClickRow("dblside");
         T.Key(Qt::Key_V, Qt::ControlModifier);
         ASSERT_NE(T.View()->SelectedItem(), T.Find("dblside"));
         EXPECT_EQ(T.View()->SelectedItem()->Caption(), "XY");
       }},
      {"BlockMonthly: a second paste", side, "BlockMonthly",
       [](SelectionWalkTest& T) {
         T.ClickRow("XY");
         T.Key(Qt::Key_C, Qt::ControlModifier);
         T.Key(Qt::Key_V, Qt::ControlModifier);
         T.CheckPage();
         TScheduleItem* first = T.View()->SelectedItem();
         T.Key(Qt::Key_V, Qt::ControlModifier);
         EXPECT_NE(T.View()->SelectedItem(), first);
       }},
      {"Monthly: an item added, pressed in the month and deleted", days, "Monthly",
       [](SelectionWalkTest& T) {
         T.ShowDate({2027, 1, 12});
         T.Key(Qt::Key_Insert);
         T.EndCaption(true);
         TScheduleItem* added = T.Find("w");
         ASSERT_NE(added, nullptr);
         TLayoutSchedule* month = T.Parts<TLayoutSchedule>().front();
         ASSERT_FALSE(RowsOf(month, added).empty());
         T.Click(Middle(RowsOf(month, added).front()));
         T.CheckPage();
         T.Key(Qt::Key_Delete);
         EXPECT_EQ(T.Find("w"), nullptr);
       }},
      {"Daily: an item of the list deleted", days, "Daily",
       [](SelectionWalkTest& T) {
         T.ClickRow("M7");
         T.Key(Qt::Key_Delete);
         EXPECT_EQ(T.Find("M7"), nullptr);
       }},
      {"Monthly: the add sidebar's plug-in puts an item into a book no table shows", days, "Monthly",
       [](SelectionWalkTest& T) {
         T.ClickRow("M7");
         T.Main->ToggleSidebar(Kind::Add);
         auto* add = static_cast<TScheduleAddFrame*>(T.Main->GetSidebar(Kind::Add));
         add->ListBox->SetItemIndex(2);
         T.Main->AddTemplateToView();
         Application->ProcessMessages();
         TScheduleItem* hidden = T.Find("hidden");
         ASSERT_NE(hidden, nullptr);
         EXPECT_EQ(hidden->FileTitle(), "hidden");
         for (TLayoutSchedule* table : T.Parts<TLayoutSchedule>()) EXPECT_TRUE(RowsOf(table, hidden).empty());
         EXPECT_EQ(T.View()->SelectedItem(), nullptr);
       }},
      {"Daily: read again after another program put an item before the one marked", days, "Daily",
       [](SelectionWalkTest& T) {
         T.ReadAgainAfter(Jan7, "M7", [](std::string& Text) { Text.insert(Text.find("2027/1/7"), "2027/1/7 \"other\"\r\n"); },
                          false);
         ASSERT_NE(T.Find("other"), nullptr);
         EXPECT_EQ(T.View()->SelectedItem(), T.Find("M7"));
       }},
      {"Daily: a later start's /R after another program put an item before the one marked", days, "Daily",
       [](SelectionWalkTest& T) {
         T.ReadAgainAfter({2027, 1, 8}, "M8b",
                          [](std::string& Text) { Text.insert(Text.find("2027/1/8"), "2027/1/8 \"other\"\r\n"); }, true);
         ASSERT_NE(T.Find("other"), nullptr);
         EXPECT_EQ(T.View()->SelectedItem(), T.Find("M8b"));
       }},
      {"Daily: read again after another program changed the item marked", days, "Daily",
       [](SelectionWalkTest& T) {
         T.ReadAgainAfter(Jan7, "M7", [](std::string& Text) { Text.replace(Text.find("M7|"), 3, "M7x|"); }, false);
         EXPECT_EQ(T.View()->SelectedItem(), nullptr);
       }},
      {"BlockMonthly: another program's line merged in above the marked to-do, then a press on it and Delete",
       {"#2026/12/15 \"T1\""}, "BlockMonthly", [](SelectionWalkTest& T) { PressTheRowPutAbove(T, false); }},
      {"BlockMonthly: the book read again whole with another program's line above the marked to-do",
       {"#2026/12/15 \"T1\""}, "BlockMonthly", [](SelectionWalkTest& T) { PressTheRowPutAbove(T, true); }},
      {"a paste in the print preview beside the paper and on it", {"12/31 \"大みそか\""}, "Monthly",
       [](SelectionWalkTest& T) {
         T.ShowDate({2026, 12, 31});
         TLayoutSchedule* month = T.Parts<TLayoutSchedule>().front();
         ASSERT_FALSE(RowsOf(month, T.Find("大みそか")).empty());
         T.Click(Middle(RowsOf(month, T.Find("大みそか")).front()));
         T.Key(Qt::Key_C, Qt::ControlModifier);
         T.View()->SetPrintView(true);
         Application->ProcessMessages();
         TScheduleList* book = T.Main->GetSchedule()->GetBooks()->GetList(0);
         const int32_t before = book->GetCount();
         TRect paper;
         T.View()->GetPaperRect(0, paper);
         // The grey beside the paper, and the paper's margin.
         for (const TPoint at : {TPoint{2, 2}, TPoint{paper.Left + 4, paper.Top + 4}}) {
           T.Click(at);
           T.Key(Qt::Key_V, Qt::ControlModifier);
           T.CheckPage();
         }
         EXPECT_EQ(book->GetCount(), before) << "a paste beside the table";
         // On a day of the table the paste goes onto that day (the preview made the page anew).
         month = T.Parts<TLayoutSchedule>().front();
         T.Click(Middle(month->Block().GetDateRect({2026, 12, 24})));
         T.Key(Qt::Key_V, Qt::ControlModifier);
         ASSERT_EQ(book->GetCount(), before + 1);
         EXPECT_EQ(book->Items(before)->GetText(), "2026/12/24 \"大みそか\"");
         T.View()->SetPrintView(false);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Start(c.Book, c.Style, false);
    c.Walk(*this);
    CheckPage();
    Main.reset();
    if (DataListUndo) DataListUndo->Clear();
  }
}

// "Every Friday except holidays" and "every Monday except the first" made in the edit sidebar in
// either order, by the mouse and by the keyboard: each step passes through a state in which the
// item shows on no day of the page, and the sidebar goes on editing it, enabled, with the page's
// selection; the condition date dialog opens at every step. At the end the item shows on the days
// it should and is marked.
TEST_F(SelectionWalkTest, TheEditSidebarKeepsItsItemWhileAConditionLeavesItOnNoDay) {
  struct TCase {
    const char* Line;
    const char* Caption;
    const char* Except;  // the condition's date
    bool DateFirst;      // the condition's date set before "一致しなかったら"
    bool Keyboard;
    const char* Result;
    RDate Shown, NotShown;
  };
  const TCase cases[] = {
      {"Fr \"毎週＊の予定\"", "毎週＊の予定", "Hd", true, false, "Fr &!(Hd) \"毎週＊の予定\"", {2027, 1, 8}, {2027, 1, 1}},
      {"Fr \"毎週＊の予定\"", "毎週＊の予定", "Hd", false, true, "Fr &!(Hd) \"毎週＊の予定\"", {2027, 1, 8}, {2027, 1, 1}},
      {"Mo \"月曜\"", "月曜", "Mo1", true, true, "Mo &!(Mo1) \"月曜\"", {2027, 1, 11}, {2027, 1, 4}},
      {"Mo \"月曜\"", "月曜", "Mo1", false, false, "Mo &!(Mo1) \"月曜\"", {2027, 1, 11}, {2027, 1, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Result) + (c.DateFirst ? ", the date first" : ", 一致しなかったら first") +
                 (c.Keyboard ? ", by the keyboard" : ", by the mouse"));
    Start({c.Line}, "BlockMonthly", false);
    ShowDate(c.Shown);
    TScheduleItem* item = Find(c.Caption);
    ClickRow(c.Caption);
    ASSERT_EQ(View()->SelectedItem(), item);
    if (c.Keyboard) Key(Qt::Key_E, Qt::ControlModifier);
    else Main->ToggleSidebar(Kind::Edit);
    Application->ProcessMessages();
    CheckEditing(item);
    TScheduleEditFrame* frame = EditSidebar();
    frame->PageControl->SetActivePage(frame->TabSheetCondition);
    frame->ActionCondAdd->Execute();
    Application->ProcessMessages();
    CheckEditing(item);
    auto conditionDate = [&] {
      THintListBox* list = frame->ListBoxCondDate;
      EXPECT_TRUE(DateDialog(c.Except, [&] {
        if (c.Keyboard) {
          list->SetFocus();
          DesktopKey(list->Handle(), Qt::Key_Return);
        } else {
          const QPoint at = QPoint(list->ItemRect(0).Left + 8, Middle(list->ItemRect(0)).Y);
          for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease})
            DesktopMouse(list->Handle(), type, at);
        }
      })) << "the condition date dialog did not open";
      CheckEditing(item);
    };
    auto notMatching = [&] {
      TRadioButton* no = frame->RadioButtonCondConditionNo;
      if (c.Keyboard) {
        no->SetFocus();
        DesktopKey(no->Handle(), Qt::Key_Space, Qt::NoModifier, " ");
      } else {
        DesktopClick(no->Handle(), QPoint(6, no->GetHeight() / 2));
      }
      Application->ProcessMessages();
      CheckEditing(item);
    };
    if (c.DateFirst) {
      conditionDate();
      notMatching();
    } else {
      notMatching();
      // Shown on no day now; the dialog still opens.
      conditionDate();
    }
    EXPECT_EQ(item->GetText(), c.Result);
    TLayoutSchedule* month = View()->GetScheduleLayout();
    ASSERT_NE(month, nullptr);
    EXPECT_NE(month->Table().FindByItem(c.Shown, item), nullptr);
    EXPECT_EQ(month->Table().FindByItem(c.NotShown, item), nullptr);
    EXPECT_EQ(MarkedItems(), (std::set<const TScheduleItem*>{item}));
    Main.reset();
    if (DataListUndo) DataListUndo->Clear();
  }
}

// A date moved to a year the page does not show, and back by Ctrl+Z: the sidebar edits the item
// all along, shows its dates as they are, and the page marks it again once it is back. A press on
// an empty place then lets go of it.
TEST_F(SelectionWalkTest, TheEditSidebarKeepsItsItemMovedOutOfTheShownYears) {
  Start({"2027/1/8 \"moved\""}, "BlockMonthly", false);
  ShowDate({2027, 1, 8});
  TScheduleItem* item = Find("moved");
  ClickRow("moved");
  Main->ToggleSidebar(Kind::Edit);
  Application->ProcessMessages();
  TScheduleEditFrame* frame = EditSidebar();
  ASSERT_TRUE(DateDialog("2030/3/5", [&] { frame->ActionDateEdit->Execute(); }));
  EXPECT_EQ(item->GetText(), "2030/3/5 \"moved\"");
  EXPECT_FALSE(Drawn(item));
  CheckEditing(item);
  Main->GetSchedule()->DoCommand(cmdUndo, 0, 0);
  Application->ProcessMessages();
  EXPECT_EQ(item->GetText(), "2027/1/8 \"moved\"");
  CheckEditing(item);
  EXPECT_EQ(MarkedItems(), (std::set<const TScheduleItem*>{item}));
  // Moved away again and left with Escape from the sidebar: nothing is selected.
  ASSERT_TRUE(DateDialog("2030/3/5", [&] { frame->ActionDateEdit->Execute(); }));
  CheckEditing(item);
  frame->EditCaption->SetFocus();
  Application->ProcessMessages();
  DesktopKey(Main->Handle(), Qt::Key_Escape);
  Application->ProcessMessages();
  EXPECT_EQ(View()->SelectedItem(), nullptr);
  EXPECT_EQ(frame->GetScheduleItem(), nullptr);
  // Brought back, taken again, moved away again and left by a press on an empty day.
  Main->GetSchedule()->DoCommand(cmdUndo, 0, 0);
  Application->ProcessMessages();
  ClickRow("moved");
  Application->ProcessMessages();
  ASSERT_TRUE(DateDialog("2030/3/5", [&] { frame->ActionDateEdit->Execute(); }));
  CheckEditing(item);
  Click(Middle(View()->GetScheduleLayout()->Block().GetDateRect({2027, 1, 20})));
  EXPECT_EQ(View()->SelectedItem(), nullptr);
  EXPECT_EQ(frame->GetScheduleItem(), nullptr);
  CheckPage();
}

}  // namespace
