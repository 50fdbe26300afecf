// The page's one selection, walked at random through the main window and along the paths people
// reported: after every step at most one row is painted marked, its item is what every command and
// part acts on (or nothing for all of them when none is), nothing deleted is still drawn and no
// book holds an item without a date.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/controls/CoolTabSets.h"
#include "app/controls/EditDates.h"
#include "app/main/VelmoraMains.h"
#include "app/sidebars/ScheduleAddFrames.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "app/tests/MainFixture.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/model/DataListUndos.h"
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

// The walk: VELMORA_SELECTION_WALK_STEPS steps (250 by default, sized for the sanitizer) from the
// seed VELMORA_SELECTION_WALK_SEED (fixed by default); a failure names the seed and the steps
// taken.
TEST_F(SelectionWalkTest, EveryStepLeavesOneMarkedRowThatEverythingActsOn) {
  Start({"2027/1/6 10:00~11:00 \"T6|memoT6\"", "2027/1/7 \"M7|memo7\"", "2027/1/7 \"dblside\"", "2027/1/7 \"XY\"",
         "2027/1/7 13:00~14:00 \"lunch\"", "2027/1/8 \"M8a|memo8a\"", "2027/1/8 \"M8b|memo8b\"",
         "2027/1/5~2027/1/9 \"span\"", "12/31 \"大みそか\""});
  const uint32_t seed = EnvNumber("VELMORA_SELECTION_WALK_SEED", 122);
  const uint32_t count = EnvNumber("VELMORA_SELECTION_WALK_STEPS", 250);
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
  const std::vector<RWalkStep> steps = {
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
  }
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

}  // namespace
