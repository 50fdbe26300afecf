#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/system/AppPaths.h"
#include "styleview/layout/Balloons.h"
#include "styleview/parts/CalendarLayouts.h"
#include "platform/system/Clipboard.h"
#include "styleview/parts/ClockLayouts.h"
#include "platform/system/Cp932.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/LayoutOptions.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/calendar/DateStrs.h"
#include "platform/system/Processes.h"
#include "platform/system/SysUtils.h"
#include "platform/system/DateTimes.h"
#include "testsupport/HeldToday.h"
#include "styleview/parts/ImageLayouts.h"
#include "styleview/parts/TextLayouts.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/parts/MemoLayouts.h"
#include "editor/EditorStyleValues.h"
#include "styleview/layout/MemoDialogs.h"
#include "platform/controls/Menus.h"
#include "platform/painting/Printers.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/view/Schedules.h"
#include "styleview/tests/ScheduleControlTestSupport.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "platform/controls/StdCtrls.h"
#include "testsupport/TestSupport.h"

namespace {

constexpr RDate May13{2026, 5, 13};

// Whether a PDF file draws the Unicode character Code (four upper-case hex digits): the fonts'
// character maps name every character drawn ("<0001> <0003> [<6C34> <9DB4> ...]").
bool PdfDraws(const std::string& Pdf, const std::string& Code) {
  return Pdf.find("<" + Code + ">") != std::string::npos;
}

// A schedule control on a shown window over a temporary data folder, today 2026-05-13 at 9:30.
class ScheduleViewTest : public testing::Test, protected TScheduleWindow {
protected:
  TScheduleView* View() const { return Control->View(); }
  // The parts of the page of kind T, in page order.
  template <class T>
  std::vector<T*> Parts() const {
    return View()->GetLayouts()->template PartsOf<T>();
  }
  // Changes the shown style in one go.
  void EditStyle(const std::function<void(TScheduleStyle*)>& Edit) {
    Control->Style()->BeginSeting();
    Edit(Control->Style());
    Control->Style()->EndSeting();
  }
  TScheduleList* OpenBook(const std::vector<std::string>& Lines) {
    std::string text = "=?/?/? \"b0\"\r\n";
    for (const std::string& line : Lines) text += line + "\r\n";
    WriteFileBytes(Data.Path() / "b0.vld", text);
    EXPECT_TRUE(Control->OpenBook("b0.vld", true));
    return static_cast<TScheduleList*>(Control->GetBooks()->FindList("b0"));
  }
  // The style "Daily" on 2026-05-13 with the book b0 of Lines, painted.
  TScheduleList* ShowDailyBook(const std::vector<std::string>& Lines) {
    Control->SelectStyle("Daily");
    Control->SetDate(May13);
    TScheduleList* book = OpenBook(Lines);
    Control->Repaint();
    ProcessMessages();
    return book;
  }
  // The table of the page that shows a day's almanac and filters the items out; null without one.
  TLayoutSchedule* AlmanacTable() const {
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>())
      if (table->GetOption()->GetAlmanacFilter().count() > 1) return table;
    return nullptr;
  }
  TScheduleItem* Find(TScheduleList* Book, const std::string& Caption) {
    for (int32_t i = 0; i < Book->GetCount(); ++i)
      if (Book->GetItem(i)->Caption() == Caption) return Book->GetItem(i);
    return nullptr;
  }
  // A left press and release at P of the page, through the window as the mouse gives them; the
  // click is taken at once, not held to tell it from a double click.
  void ClickPage(TPoint P) {
    View()->FDelayClick = false;
    QWidget* w = Control->Handle();
    const TPoint screen = View()->ClientToScreen(P);
    const QPointF q(w->mapFromGlobal(QPoint(screen.X, screen.Y)));
    const QPointF g(screen.X, screen.Y);
    SetCursorPos(screen);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(type, q, g, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
    ProcessMessages();
  }
  static TPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  // What the person sees is what the commands take: the selected item is the one the commands'
  // table marks on its day, no table marks another, and the memo parts show its memo.
  void ExpectMarked(TScheduleItem* Item) {
    EXPECT_EQ(View()->SelectedItem(), Item);
    for (TLayoutSchedule* table : Parts<TLayoutSchedule>()) {
      if (table->GetSelectedItem()) EXPECT_EQ(table->GetSelectedItem(), Item) << "table " << table->GetIndex();
    }
    if (Item) {
      const TTableItem* entry = View()->GetScheduleLayout()->GetSelectedTableItem();
      ASSERT_NE(entry, nullptr) << "the item is marked";
      EXPECT_EQ(entry->FPiece->FItem, Item);
    }
    for (TLayoutMemo* memo : Parts<TLayoutMemo>()) EXPECT_EQ(memo->GetText(), Item ? Item->Memo() : "");
    // The page as it stands painted is the page painted anew: no row keeps a mark it lost.
    ProcessMessages();
    const QImage shown = Control->Handle()->grab().toImage();
    View()->Invalidate();
    View()->Update();
    EXPECT_TRUE(shown == Control->Handle()->grab().toImage()) << "a stale mark";
  }
};

TEST_F(ScheduleViewTest, TheMainTableTakesTheCommandsAndAShiftedTableFollowsTheDate) {
  Control->SelectStyle("Monthly");
  std::vector<TLayoutSchedule*> tables = Parts<TLayoutSchedule>();
  ASSERT_GE(tables.size(), 2u);
  EditStyle([](TScheduleStyle* S) {
    int32_t n = 0;
    for (int32_t i = 0; i < S->GetLayoutOptionCount(); ++i) {
      auto* o = dynamic_cast<TScheduleOption*>(S->GetLayoutOption(i));
      if (!o) continue;
      o->SetIsMain(n == 1);
      o->SetAddMonth(n == 0 ? 1 : 0);
      ++n;
    }
  });
  tables = Parts<TLayoutSchedule>();
  ASSERT_EQ(View()->GetScheduleLayout(), tables[1]) << "the second table is marked main";

  Control->SetDate({2026, 7, 20});
  EXPECT_EQ(tables[1]->GetDate(), (RDate{2026, 7, 20}));
  EXPECT_EQ(tables[0]->GetDate(), (RDate{2026, 8, 20})) << "AddMonth 1 shows the month after";

  EXPECT_TRUE(Control->ExecuteCommand(cmdNextMonth, 0));
  EXPECT_EQ(tables[1]->GetDate(), (RDate{2026, 8, 20}));
  EXPECT_EQ(View()->GetDate(), (RDate{2026, 8, 20}));
  EXPECT_EQ(tables[0]->GetDate(), (RDate{2026, 9, 20}));
  EXPECT_TRUE(View()->GetDateCursorVisible()) << "navigation shows the date cursor";
}

TEST_F(ScheduleViewTest, ThePictureOfADateIsFoundByStyleDateYearAndMonth) {
  Control->SelectStyle("Monthly");
  const std::string image = View()->GetImagePath();
  // The date in its file-name form: year, month and day as folders.
  const std::string day = DateToStrStyle(May13, -1);
  struct TCase {
    const char* Name;
    std::vector<std::string> Files;
    RDate Date;
    std::string Expected;
  };
  const TCase cases[] = {
      {"none", {}, May13, ""},
      {"style and two-digit month, any day", {"Monthly05.jpg"}, {2026, 5, 30}, "Monthly05.jpg"},
      {"style alone, any date", {"Monthly.jpg"}, {2031, 1, 2}, "Monthly.jpg"},
      {"the day before the month", {"Monthly.jpg", "Monthly" + day + ".jpg"}, May13, "Monthly" + day + ".jpg"},
      {"jpg before jpeg before bmp", {"5.bmp", "Monthly.jpeg", "05.jpg"}, May13, "05.jpg"},
      {"bmp last", {"5.bmp"}, May13, "5.bmp"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(NativeFileName(image));
    std::filesystem::create_directories(std::filesystem::path(NativeFileName(image + "Monthly" + day)).parent_path());
    for (const std::string& f : c.Files) WriteFileBytes(NativeFileName(image + f), "x");
    Control->SetDate(c.Date);
    EXPECT_EQ(View()->GetDatePicture(), c.Expected.empty() ? "" : image + c.Expected);
  }
}

TEST_F(ScheduleViewTest, TheImagePartShowsTheLastJpegAttachmentOfTheSelectedItem) {
  Control->SelectStyle("印刷用カレンダー");
  std::vector<TLayoutImage*> images = Parts<TLayoutImage>();
  ASSERT_FALSE(images.empty());
  Control->SelectStyle("Monthly");
  // A page with a table and an image part: the monthly page with a picture added.
  EditStyle([](TScheduleStyle* S) {
    TLayoutOption* o = S->GetLayoutOptionList()->Add(S->GetOptionClass(lkImage));
    o->SetLayoutKind(lkImage);
    o->SetLayout({0, 0, 10, 10});
  });
  images = Parts<TLayoutImage>();
  ASSERT_EQ(images.size(), 1u);
  TScheduleList* book = OpenBook({"2026/5/13 \"写真\""});
  TScheduleItem* item = Find(book, "写真");
  ASSERT_NE(item, nullptr);
  TOwned<TStringList> files = MakeOwned<TStringList>();
  files->Add("/tmp/a.JPG");
  files->Add("/tmp/notes.txt");
  files->Add("/tmp/b.jpg");
  item->SetAttach(files.get());
  View()->GetScheduleLayout()->MarkItem(item);
  EXPECT_EQ(View()->SelectedItem(), item);
  EXPECT_EQ(images[0]->GetFileName(), "/tmp/b.jpg");
}

TEST_F(ScheduleViewTest, TheAnalogClockAddsAndRemovesTimesAndADragIsOneUndoStep) {
  Control->SelectStyle("BlockMonthly");
  ASSERT_NE(View()->GetAnalogClock(), nullptr);
  TScheduleList* book = OpenBook({"2026/5/13 \"打合せ\""});
  TScheduleItem* item = Find(book, "打合せ");
  View()->GetScheduleLayout()->MarkItem(item);
  ASSERT_EQ(View()->SelectedItem(), item);

  View()->AnalogClockClick();
  item = Find(book, "打合せ");
  ASSERT_TRUE(item->Time() && item->Time()->GetCount() == 1);
  EXPECT_EQ(item->Time()->GetMainTime(), MakeTime(9, 30)) << "the current time";
  EXPECT_TRUE(View()->GetAnalogClock()->IsEditing());

  DataListUndo->Clear();
  const std::string saved = ReadFileBytes(Data.Path() / "b0.vld");
  ASSERT_NE(saved.find("9:30"), std::string::npos);
  View()->AnalogClockSetTime(MakeTime(10, 0), false);
  View()->AnalogClockSetTime(MakeTime(10, 30), false);
  EXPECT_EQ(ReadFileBytes(Data.Path() / "b0.vld"), saved) << "the drag's steps are not saved";
  View()->AnalogClockSetTime(MakeTime(11, 0), true);
  item = Find(book, "打合せ");
  EXPECT_EQ(item->Time()->GetMainTime(), MakeTime(11, 0));
  EXPECT_NE(ReadFileBytes(Data.Path() / "b0.vld").find("11:00"), std::string::npos) << "the release is";
  EXPECT_EQ(DataListUndo->Tasks().size(), 1u) << "the drag is one step";
  DataListUndo->Undo();
  item = Find(book, "打合せ");
  EXPECT_EQ(item->Time()->GetMainTime(), MakeTime(9, 30)) << "undo restores the time from before the drag";
  EXPECT_NE(ReadFileBytes(Data.Path() / "b0.vld").find("9:30"), std::string::npos);

  View()->GetScheduleLayout()->MarkItem(item);
  View()->AnalogClockClick();
  item = Find(book, "打合せ");
  EXPECT_FALSE(item->Time() && item->Time()->GetCount() > 0) << "a second double-click removes the time";
}

// A table on the day that was today moves to the new today, wherever the clock went; a table on
// another day stays.
TEST_F(ScheduleViewTest, ADayChangeMovesATableOnTheOldDayToTheNewDay) {
  Control->SelectStyle("Monthly");
  TScheduleList* book = OpenBook({"+0 \"今日\""});  // shown on whatever day is today
  TLayoutSchedule* table = View()->GetScheduleLayout();
  ASSERT_NE(table, nullptr);
  Control->SetDate(May13);
  TScheduleItem* item = Find(book, "今日");
  ASSERT_NE(table->Table().FindByItem(May13, item), nullptr);
  TToday next({2026, 5, 14});
  View()->DayChanged(May13);
  EXPECT_EQ(table->GetDate(), (RDate{2026, 5, 14}));
  EXPECT_EQ(View()->GetDate(), (RDate{2026, 5, 14}));
  EXPECT_NE(table->Table().FindByItem({2026, 5, 14}, item), nullptr) << "the new day shows today's item";
  EXPECT_EQ(table->Table().FindByItem(May13, item), nullptr) << "yesterday no longer does";

  // The clock set back a day, then three days ahead.
  TToday back(May13);
  View()->DayChanged({2026, 5, 14});
  EXPECT_EQ(table->GetDate(), May13);
  EXPECT_NE(table->Table().FindByItem(May13, item), nullptr);
  TToday ahead({2026, 5, 16});
  View()->DayChanged(May13);
  EXPECT_EQ(table->GetDate(), (RDate{2026, 5, 16}));

  Control->SetDate({2026, 5, 1});
  TToday later({2026, 5, 17});
  View()->DayChanged({2026, 5, 16});
  EXPECT_EQ(table->GetDate(), (RDate{2026, 5, 1})) << "a table on another day stays";
  EXPECT_NE(table->Table().FindByItem({2026, 5, 17}, item), nullptr) << "the analysis follows the day";
}

// A style's page printed through the view: the table parts reach the paper with the item's current
// caption (changed while the view shows it) and nothing of the former one.
TEST_F(ScheduleViewTest, APrintedPageShowsTheItemsCurrentCaption) {
  Control->SelectStyle("Monthly");
  TScheduleList* book = OpenBook({"2026/5/14 \"鶴\""});
  Control->SetDate({2026, 5, 14});
  ASSERT_NE(View()->GetScheduleLayout()->Table().FindByItem({2026, 5, 14}, book->GetItem(0)), nullptr);
  std::vector<std::string> pages;
  for (const char* caption : {"鶴", "亀"}) {
    SCOPED_TRACE(caption);
    book->GetItem(0)->SetCaption(caption);
    TTempDir dir;
    {
      TOwned<TNkPrinter> printer(New<TNkPrinter>());
      printer->SetOutputFileName(dir.File("page.pdf"));
      TAppPrinterSet set(printer.get());
      View()->Print("印刷", 0, 0, 0, 0);
    }
    pages.push_back(ReadFileBytes(dir.Path() / "page.pdf"));  // written out when the printer goes
  }
  ASSERT_EQ(pages[0].substr(0, 4), "%PDF");
  EXPECT_TRUE(PdfDraws(pages[0], "9DB4"));  // 鶴
  EXPECT_FALSE(PdfDraws(pages[0], "4E80"));
  EXPECT_TRUE(PdfDraws(pages[1], "4E80"));  // 亀
  EXPECT_FALSE(PdfDraws(pages[1], "9DB4"));
}

// A press on today's cell greets with the today balloon, except on its time area, where the
// balloon shows the pointed time.
TEST_F(ScheduleViewTest, TheTodayBalloonLeavesAPressOnTheTimeAreaItsTime) {
  Control->SelectStyle("Monthly");
  EditStyle([](TScheduleStyle* S) {
    for (int32_t i = 0; i < S->GetLayoutOptionCount(); ++i)
      if (auto* o = dynamic_cast<TScheduleOption*>(S->GetLayoutOption(i))) {
        o->SetTimeAreaVisible(true);
        o->SetTimeAreaPercent(50);
      }
  });
  TLayoutSchedule* table = View()->GetScheduleLayout();
  ASSERT_NE(table, nullptr);
  TScheduleBlock& b = table->Block();
  const TRect lane = b.GetLaneRect(May13, 0);
  const TRect time = b.GetTimeArea(lane);
  ASSERT_GT(time.Height(), 4);
  ASSERT_GT(time.Top - lane.Top, 4);
  struct TCase {
    const char* Name;
    TPoint Point;
    bool Today;
  };
  const TCase cases[] = {
      {"the list", {lane.Left + 3, lane.Top + 3}, true},
      {"the time area", {time.Left + 3, (time.Top + time.Bottom) / 2}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    CloseBalloon();
    table->MouseDown(mbLeft, {}, c.Point);
    ASSERT_NE(BalloonForm, nullptr);
    EXPECT_EQ(BalloonForm->GetText().rfind("今日は ", 0) == 0, c.Today) << BalloonForm->GetText();
    table->MouseUp(mbLeft, {}, c.Point);
  }
  CloseBalloon();
}

// After an item change the tables are repainted and measured again, except while a drag runs.
TEST_F(ScheduleViewTest, AChangedItemIsRedrawnAtOnceUnlessADragRuns) {
  Control->SelectStyle("Monthly");
  TScheduleList* book = OpenBook({"2026/5/14 \"A\""});
  TLayoutSchedule* table = View()->GetScheduleLayout();
  ASSERT_NE(table, nullptr);
  const TRect r = table->GetRect();
  const TPoint inTable{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  for (const bool dragging : {true, false}) {
    SCOPED_TRACE(dragging ? "dragging" : "not dragging");
    if (dragging) View()->GetLayouts()->StartDrag(mbLeft, {}, inTable);
    ASSERT_EQ(View()->GetLayouts()->GetDragLayout() >= 0, dragging);
    book->GetItem(0)->SetCaption(dragging ? "B" : "C");
    EXPECT_EQ(table->PositionInfos()->Count() > 0, !dragging);
    if (dragging) View()->GetLayouts()->EndDrag(nullptr, inTable, false);
  }
}

// The memo part shows the memo of the item pressed, in whichever table of the page, after a press
// on another table's empty time or on the memo itself; a double click on it edits that memo and
// adds no item, while a double click on the memo of a day without items adds one whose memo
// placeholder is selected, so that what is typed takes its place.
TEST_F(ScheduleViewTest, TheMemoPartShowsTheMemoOfTheItemPressed) {
  Window->Handle()->activateWindow();
  Control->SelectStyle("Daily");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 \"予定A|既存メモ1\\n既存メモ2\""});
  TScheduleItem* item = book->GetItem(0);
  Control->Repaint();
  ProcessMessages();
  std::vector<TLayoutMemo*> memos = Parts<TLayoutMemo>();
  ASSERT_EQ(memos.size(), 1u);
  TLayoutMemo* memo = memos[0];
  TPoint onItem{-1, -1}, onEmpty{-1, -1};
  for (TLayoutSchedule* table : Parts<TLayoutSchedule>()) {
    const TRects rects = table->PositionInfos()->GetItemRects(item);
    const TRect r = table->GetRect();
    if (!rects.empty() && onItem.X < 0)
      onItem = {(rects[0].Left + rects[0].Right) / 2, (rects[0].Top + rects[0].Bottom) / 2};
    else if (rects.empty())
      onEmpty = {(r.Left + r.Right) / 2, r.Bottom - 8};
  }
  ASSERT_GE(onItem.X, 0) << "a table shows the item";
  ASSERT_GE(onEmpty.X, 0) << "another table shows no item";
  const TRect m = memo->GetRect();
  const TPoint onMemo{m.Left + 8, m.Top + 8};
  QWidget* w = Control->Handle();
  // The mouse moves to P and clicks there. A press that takes the keyboard out of the memo may
  // find its release handled first (the memo's leaving lets events through): ReleaseFirst.
  auto mouse = [&](QWidget* Target, TPoint P, bool Double, bool ReleaseFirst = false) {
    const TPoint screen = View()->ClientToScreen(P);
    const QPointF q(Target->mapFromGlobal(QPoint(screen.X, screen.Y)));
    const QPointF g(screen.X, screen.Y);
    SetCursorPos(screen);
    QMouseEvent move(QEvent::MouseMove, q, g, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &move);
    const auto send = [&](QEvent::Type Type) {
      const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent e(Type, q, g, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(Target, &e);
    };
    if (ReleaseFirst) send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonPress);
    if (!ReleaseFirst) send(QEvent::MouseButtonRelease);
    ProcessMessages();
    if (!Double) return;
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    ProcessMessages();
  };
  QWidget* editor = memo->GetEditor()->Handle();
  auto type = [editor](int Key, const char* Text) {
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(editor, &release);
    ProcessMessages();
  };
  for (const char* before : {"another table's time", "the memo typed into"}) {
    SCOPED_TRACE(before);
    mouse(w, onItem, false);
    ASSERT_EQ(memo->GetText(), item->Memo());
    if (std::string(before) != "another table's time") {
      mouse(editor, onMemo, true);
      // The press that began the double click put the keyboard there.
      memo->GetEditor()->SetFocus();
      ProcessMessages();
      ASSERT_TRUE(memo->GetEditor()->Focused());
      type(Qt::Key_A, "a");
      type(Qt::Key_B, "b");
    }
    mouse(w, onEmpty, false, true);
    mouse(w, onItem, true);
    EXPECT_EQ(View()->SelectedItem(), item);
    EXPECT_EQ(memo->GetText(), item->Memo());
    mouse(editor, onMemo, true);
    EXPECT_EQ(book->GetCount(), 1) << "no item added";
    EXPECT_EQ(memo->GetText(), item->Memo());
  }
  EXPECT_NE(item->Memo().find("ab"), std::string::npos);
  // The memo of a day without items: the part's add text makes the item, its memo selected.
  Control->SetDate({2026, 5, 20});
  mouse(w, onEmpty, false);
  mouse(editor, onMemo, true);
  ASSERT_EQ(book->GetCount(), 2);
  EXPECT_EQ(book->GetItem(1)->Caption(), "件名");
  type(Qt::Key_X, "x");
  // What is typed reaches the item once the memo is left (or typing pauses).
  memo->GetEditor()->DoExit();
  EXPECT_EQ(book->GetItem(1)->Memo(), "x");
}

// A drag over the page takes the memo parts' editors off the window until it ends.
TEST_F(ScheduleViewTest, MemoEditorsLeaveTheWindowWhileADragRuns) {
  Control->SelectStyle("Monthly");
  EditStyle([](TScheduleStyle* S) {
    TLayoutOption* o = S->GetLayoutOptionList()->Add(S->GetOptionClass(lkMemo));
    o->SetLayoutKind(lkMemo);
    o->SetLayout({50, 50, 20, 20});
  });
  std::vector<TLayoutMemo*> memos = Parts<TLayoutMemo>();
  ASSERT_EQ(memos.size(), 1u);
  TEditor* editor = memos[0]->GetEditor();
  ASSERT_EQ(editor->GetParent(), Control);
  Control->SetDesignMode(true);  // a press on a part and a move drag the part
  const TRect r = memos[0]->GetRect();
  const TPoint from{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  QWidget* w = Control->Handle();
  auto mouse = [w](QEvent::Type Type, TPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
    const QPoint q(P.X, P.Y);
    SetCursorPos({w->mapToGlobal(q).x(), w->mapToGlobal(q).y()});
    QMouseEvent e(Type, QPointF(q), QPointF(w->mapToGlobal(q)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, {from.X + 30, from.Y + 20}, Qt::NoButton, Qt::LeftButton);
  ASSERT_TRUE(View()->Dragging());
  EXPECT_EQ(editor->GetParent(), nullptr);
  mouse(QEvent::MouseButtonRelease, {from.X + 30, from.Y + 20}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(View()->Dragging());
  EXPECT_EQ(editor->GetParent(), Control);
  Control->SetDesignMode(false);
}

TEST_F(ScheduleViewTest, CommandStatesFollowTheSelectedItem) {
  Control->SelectStyle("Monthly");
  TScheduleList* book = OpenBook({"B:2026/5/13 \"会議\""});
  TScheduleItem* item = Find(book, "会議");
  TOwned<TAction> action = MakeOwned<TAction>();
  auto state = [&](int32_t No) {
    action->SetEnabled(true);
    action->SetChecked(false);
    Control->UpdateCommand(No, action.get());
    return std::string(action->GetEnabled() ? "enabled" : "disabled") + (action->GetChecked() ? " checked" : "");
  };
  Control->SetDate(May13);
  EXPECT_EQ(state(cmdToday), "disabled") << "the table shows today";
  EXPECT_EQ(state(cmdDel), "disabled");
  EXPECT_EQ(state(cmdTimeAddDel), "disabled");
  Control->ExecuteCommand(cmdNextDay, 0);
  EXPECT_EQ(state(cmdToday), "enabled");

  View()->GetScheduleLayout()->MarkItem(item);
  EXPECT_EQ(state(cmdDel), "enabled");
  EXPECT_EQ(state(cmdBRank), "enabled checked");
  EXPECT_EQ(state(cmdARank), "enabled");
  EXPECT_EQ(state(cmdIconDel), "disabled");
  EXPECT_EQ(state(cmdMemoDel), "disabled");
  state(cmdTimeAddDel);
  EXPECT_EQ(action->GetCaption(), "時刻の付加");
  state(cmdMemoAddEdit);
  EXPECT_EQ(action->GetCaption(), "メモの付加");

  // Rank A through its action; the same number without an action does nothing.
  EXPECT_TRUE(Control->ExecuteCommand(cmdARank, 0));
  item = Find(book, "会議");
  EXPECT_EQ(item->Rank(), 1);
  View()->GetScheduleLayout()->MarkItem(item);
  EXPECT_TRUE(Control->ExecuteCommand(cmdARank, cmdARank));
  item = Find(book, "会議");
  EXPECT_EQ(item->Rank(), 0);
  View()->GetScheduleLayout()->MarkItem(item);
  EXPECT_EQ(state(cmdARank), "enabled checked");

  Control->ExecuteCommand(cmdTimeAddDel, 0);
  item = Find(book, "会議");
  ASSERT_TRUE(item->Time());
  EXPECT_EQ(item->Time()->GetMainTime(), MakeTime(9, 30));
  View()->GetScheduleLayout()->MarkItem(item);
  state(cmdTimeAddDel);
  EXPECT_EQ(action->GetCaption(), "時刻の削除");
  EXPECT_EQ(state(cmdUndo), "enabled");
  EXPECT_EQ(state(cmdDesignMode), "enabled");
  Control->ExecuteCommand(cmdDesignMode, 0);
  EXPECT_EQ(state(cmdDesignMode), "enabled checked");
  Control->ExecuteCommand(cmdDesignMode, 0);
}

// In design mode the person moves the page's parts: undo and redo, which hold the items' changes,
// are greyed and change no item, from the menu or from Ctrl+Z.
TEST_F(ScheduleViewTest, UndoAndRedoLeaveTheItemsAloneInDesignMode) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 \"前\""});
  DataListUndo->Clear();
  Find(book, "前")->SetCaption("後");
  TOwned<TAction> action = MakeOwned<TAction>();
  auto enabled = [&](int32_t No) {
    action->SetEnabled(true);
    Control->UpdateCommand(No, action.get());
    return action->GetEnabled();
  };
  Control->ExecuteCommand(cmdDesignMode, 0);
  ASSERT_TRUE(View()->DesignMode());
  EXPECT_FALSE(enabled(cmdUndo));
  Control->ExecuteCommand(cmdUndo, 0);
  Control->ExecuteCommand(View()->KeyToCommandNo('Z', TShiftState{ssCtrl}), 0);
  EXPECT_TRUE(Find(book, "後"));
  DataListUndo->Undo();
  EXPECT_FALSE(enabled(cmdRedo));
  Control->ExecuteCommand(cmdRedo, 0);
  EXPECT_TRUE(Find(book, "前"));

  Control->ExecuteCommand(cmdDesignMode, 0);
  EXPECT_TRUE(enabled(cmdRedo));
  Control->ExecuteCommand(cmdRedo, 0);
  EXPECT_TRUE(Find(book, "後"));
}

TEST_F(ScheduleViewTest, KeysMapToCommandsAndNothingRunsWhileACaptionIsEdited) {
  Control->SelectStyle("Monthly");
  TScheduleList* book = OpenBook({"2026/5/13 \"会議\""});
  TScheduleView* v = View();
  const TShiftState none{}, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift};
  struct TCase {
    uint16_t Key;
    TShiftState Shift;
    int32_t Command;
  };
  const TCase cases[] = {
      {VK_HOME, none, cmdToday},        {VK_PRIOR, none, cmdPrev},          {VK_NEXT, none, cmdNext},
      {VK_LEFT, ctrl, cmdPrevMonth},    {VK_UP, ctrl, cmdPrevYear},         {VK_DOWN, none, cmdDown},
      {VK_INSERT, none, cmdAdd},        {VK_DELETE, none, cmdDel},          {'C', ctrl, cmdCopy},
      {'N', ctrl, cmdCaption},          {'Z', ctrl, cmdUndo},               {'Z', ctrlShift, cmdUndo},
      {VK_SPACE, none, cmdDateCursor},  {VK_RETURN, none, cmdAdd},          {'Y', ctrl, 0},
      {VK_PRIOR, ctrl, 8},              {'C', ctrlShift, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(v->KeyToCommandNo(c.Key, c.Shift), c.Command);
  }
  v->GetScheduleLayout()->MarkItem(Find(book, "会議"));
  EXPECT_EQ(v->KeyToCommandNo(VK_RETURN, none), cmdOpen);
  TScheduleItem* opened = nullptr;
  Control->SetOnOpenItem([&](TObject*, TScheduleItem* Item) { opened = Item; });
  EXPECT_TRUE(Control->ExecuteCommand(cmdOpen, 0));
  EXPECT_EQ(opened, Find(book, "会議"));

  Control->SetDate(May13);
  v->LayoutEditingChange(1, 0);
  EXPECT_FALSE(Control->ExecuteCommand(cmdNextDay, 0));
  EXPECT_EQ(v->GetScheduleLayout()->GetDate(), May13) << "no navigation while editing";
  v->LayoutEditingChange(0, 0);
  EXPECT_TRUE(Control->ExecuteCommand(cmdNextDay, 0));
  EXPECT_EQ(v->GetScheduleLayout()->GetDate(), (RDate{2026, 5, 14}));
  EXPECT_FALSE(Control->ExecuteCommand(999, 0));
}

TEST_F(ScheduleViewTest, TemplatesFollowTheDataFolderAndTheTrashCursorHasItsOwnEntry) {
  WriteFileBytes(Data.Path() / "AddPropertys.vld", "=?/?/? \"AddPropertys\"\r\n\"誕生日\"\r\n");
  View()->LoadAddPropertys();
  TScheduleList* templates = View()->GetAddPropertys();
  ASSERT_EQ(templates->GetCount(), 1);
  EXPECT_NE(templates->GetItem(0)->Caption().find("誕生日"), std::string::npos);

  TTempDir other;
  WriteFileBytes(other.Path() / "AddPropertys.vld", "=?/?/? \"AddPropertys\"\r\n\"会議\"\r\n\"旅行\"\r\n");
  Control->SetDataPath(other.SysPath());
  EXPECT_EQ(View()->GetAddPropertys(), templates) << "the same list, reloaded in place";
  ASSERT_EQ(templates->GetCount(), 2);
  EXPECT_NE(templates->GetItem(1)->Caption().find("旅行"), std::string::npos);
  templates->GetItem(0)->SetCaption("会議室");
  EXPECT_NE(ReadFileBytes(other.Path() / "AddPropertys.vld").find("会議室"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(Data.Path() / "AddPropertys.vld").find("会議室"), std::string::npos);

  // A folder without templates empties the list and writes nothing.
  TTempDir empty;
  Control->SetDataPath(empty.SysPath());
  EXPECT_EQ(templates->GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(empty.Path() / "AddPropertys.vld"));

  EXPECT_NE(Screen().GetCursors(crTrash), nullptr);
  EXPECT_EQ(Screen().GetCursors(crTrash), LoadCursorA("TRASH"));
  EXPECT_NE(crTrash, 1) << "the memo editor's vertical I-beam keeps cursor 1";
  EXPECT_NE(crTrash, 2);
}

TEST_F(ScheduleViewTest, SelectingAStyleLoadsItOnceFromTheFolderElseTheBuiltIn) {
  Control->SelectStyle("Weekly");
  EXPECT_EQ(Control->GetStyleName(), "Weekly");
  const int32_t parts = Control->Style()->GetLayoutOptionCount();
  EXPECT_GT(parts, 0) << "the built-in style when no file is there";
  // The same name again does not reload: an edit stays.
  EditStyle([](TScheduleStyle* S) { S->GetLayoutOptionList()->Add(S->GetOptionClass(lkDate)); });
  Control->SelectStyle("Weekly");
  EXPECT_EQ(Control->Style()->GetLayoutOptionCount(), parts + 1);

  // A style file of the folder comes before the built-in style of that name.
  TOwned<TScheduleStyle> saved = MakeOwned<TScheduleStyle>();
  saved->SetDefaultIndex(IndexOfDefaultStyleName("Calendars"));
  saved->Rename("Mine");
  saved->SaveToFolder(Control->GetStylePath());
  Control->SelectStyle("Mine");
  EXPECT_EQ(Control->Style()->GetLayoutOptionCount(), saved->GetLayoutOptionCount());
  Control->SelectStyle("NoSuchStyle");
  EXPECT_EQ(Control->Style()->GetLayoutOptionCount(), 0) << "defaults for an unknown name";
  // The built-in style the page showed before an unknown name is built again, not left empty.
  Control->SelectStyle("Calendars");
  Control->SelectStyle("NoSuchStyle");
  Control->SelectStyle("Calendars");
  EXPECT_EQ(Control->Style()->GetLayoutOptionCount(), saved->GetLayoutOptionCount());
}

// A style file damaged or edited by hand with numbers beyond any page (a part ten million pages
// wide, no number at all, a font a hundred thousand points high, a line space of two billion) is
// read with those numbers held at their bounds, and its page is laid out and drawn: nothing in the
// drawing's arithmetic runs past its limits.
TEST_F(ScheduleViewTest, AStyleFileWithNumbersBeyondAnyPageIsDrawnWithinBounds) {
  struct TCase {
    const char* Values;
    const char* ReadBack;
  } cases[] = {
      {"LayoutLeft=2147483647", "LayoutLeft=1000"},
      {"LayoutTop=nan\r\nLayoutWidth=-2147483648", "LayoutTop=40"},
      {"LayoutWidth=1e308", "LayoutWidth=1000"},
      {"ScheduleLineSpace=2147483647", "ScheduleLineSpace=10000"},
      {"Schedule=1,x,100000,Normal,0,1e9,,,", "Schedule=1,x,1000,Normal,0,1000,,,"},
  };
  const std::string folder = Control->GetStylePath();
  ForceDirectories(folder);
  int32_t n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Values);
    const std::string name = "壊れた" + IntToStr(n++);
    WriteFileBytes(NativeFileName(folder + name + ".vls"),
                   "[Style]\r\nName=" + name + "\r\nVersion=1\r\nDefaultIndex=-1\r\n"
                   // The case's keys come first: a key given twice is read where it first stands.
                   "[Layout00]\r\n" + std::string(c.Values) + "\r\nDefaultIndex=-1\r\nLayoutKind=0\r\n"
                   "LayoutLeft=5\r\nLayoutTop=5\r\nLayoutWidth=90\r\nLayoutHeight=60\r\n"
                   "[Layout01]\r\n" + std::string(c.Values) + "\r\nDefaultIndex=-1\r\nLayoutKind=2\r\n"
                   "LayoutLeft=5\r\nLayoutTop=70\r\nLayoutWidth=90\r\nLayoutHeight=20\r\n");
    Control->SelectStyle(name);
    ASSERT_EQ(Control->Style()->GetLayoutOptionCount(), 2);
    Window->Repaint();
    QApplication::processEvents();
    Control->Style()->SaveToFolder(folder);
    EXPECT_NE(ReadFileBytes(NativeFileName(folder + name + ".vls")).find(c.ReadBack), std::string::npos);
  }
}

TEST_F(ScheduleViewTest, ScrollBarsShowExactlyWithThePaper) {
  for (bool paper : {true, false}) {
    SCOPED_TRACE(paper);
    EditStyle([&](TScheduleStyle* S) {
      S->SetPaperVisible(paper);
      S->SetVScrollBarVisible(!paper);
      S->SetHScrollBarVisible(!paper);
    });
    Control->ReflectScrollBars();
    EXPECT_EQ(Control->GetHScrollBar()->GetVisible(), paper);
    EXPECT_EQ(Control->GetVScrollBar()->GetVisible(), paper);
  }
}

}  // namespace

namespace {

// A menu that records where it would pop up.
class TRecordingMenu : public TPopupMenu {
public:
  using TPopupMenu::TPopupMenu;
  void Popup(int32_t X, int32_t Y) override { Pops.push_back({X, Y}); }
  std::vector<TPoint> Pops;
};

TEST_F(ScheduleViewTest, ARightClickShowsTheItemMenuOnATableAndNotOnAClock) {
  Control->SelectStyle("BlockMonthly");
  ASSERT_NE(View()->GetAnalogClock(), nullptr);
  TOwned<TRecordingMenu> menu(New<TRecordingMenu>());
  Control->SetItemPopupMenu(menu.get());
  auto rightClick = [&](TLayout* Part) {
    const TRect r = Part->GetRect();
    const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    View()->MouseDown(mbRight, {}, p.X, p.Y);
    View()->MouseUp(mbRight, {}, p.X, p.Y);
  };
  rightClick(View()->GetAnalogClock());
  EXPECT_TRUE(menu->Pops.empty());
  rightClick(View()->GetScheduleLayout());
  EXPECT_EQ(menu->Pops.size(), 1u);
}

}  // namespace

// The caption editor: Enter takes the text, Escape puts the caption back or, for an item just
// added, deletes it; an empty text deletes the item. Commands wait while it is open.
TEST_F(ScheduleViewTest, TheCaptionEditorsKeys) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  std::vector<std::string> editing;
  Control->OnEditingChange = [&](int32_t Editing, int32_t) { editing.push_back(std::to_string(Editing)); };
  struct TCase {
    const char* Name;
    bool NewItem;
    const char* Typed;  // null: the text as the editor shows it
    uint16_t Key;
    std::vector<std::string> Captions;
  };
  const TCase cases[] = {
      {"Enter takes the text", false, "改名", VK_RETURN, {"改名"}},
      {"Escape keeps the caption", false, "改名", VK_ESCAPE, {"会議"}},
      {"an empty text deletes", false, "", VK_RETURN, {}},
      {"Escape deletes a new item", true, nullptr, VK_ESCAPE, {"会議"}},
      {"a new item takes the text", true, "追加", VK_RETURN, {"会議", "追加"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Control->CloseBook("b0");
    TScheduleList* book = OpenBook({"2026/5/13 \"会議\""});
    TLayoutSchedule* table = View()->GetScheduleLayout();
    table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
    editing.clear();
    View()->SetImeOpen(!c.NewItem);
    Control->ExecuteCommand(c.NewItem ? cmdAdd : cmdCaption, 0);
    TEdit* editor = table->CaptionEditor();
    ASSERT_TRUE(table->CaptionEditing());
    EXPECT_EQ(editor->GetText(), c.NewItem ? "予定" : "会議");
    EXPECT_EQ(editor->GetImeMode(), c.NewItem ? imDontCare : imOpen);
    EXPECT_TRUE(View()->GetEditing());
    EXPECT_FALSE(Control->ExecuteCommand(cmdNextDay, 0));
    if (c.Typed) editor->SetText(c.Typed);
    uint16_t key = c.Key;
    editor->KeyDown(key, {});
    EXPECT_FALSE(table->CaptionEditing());
    EXPECT_FALSE(View()->GetEditing());
    EXPECT_EQ(editing, (std::vector<std::string>{"1", "0"}));
    std::vector<std::string> captions;
    for (int32_t i = 0; i < book->GetCount(); ++i) captions.push_back(book->GetItem(i)->Caption());
    EXPECT_EQ(captions, c.Captions);
    // A caption typed, into an item or with a new one, is undone in one step.
    if (c.Key != VK_RETURN || !*c.Typed) continue;
    table->Undo();
    captions.clear();
    for (int32_t i = 0; i < book->GetCount(); ++i) captions.push_back(book->GetItem(i)->Caption());
    EXPECT_EQ(captions, std::vector<std::string>{"会議"});
  }
}

// A short block of the time area is thinner than its caption: the editor takes the caption's
// extent along the time scale and the block's across it.
TEST_F(ScheduleViewTest, TheCaptionEditorOfATimeAreaEntryFitsItsText) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 10:00~10:05 \"長い件名の会議\""});
  for (bool vertical : {true, false}) {
    SCOPED_TRACE(vertical);
    EditStyle([&](TScheduleStyle* S) {
      for (int32_t i = 0; i < S->GetLayoutOptionCount(); ++i)
        if (auto* o = dynamic_cast<TScheduleOption*>(S->GetLayoutOption(i))) {
          o->SetTimeAreaVisible(true);
          o->SetTimeAreaPercent(80);
          o->SetTimeScaleVertical(vertical);
        }
    });
    TLayoutSchedule* table = View()->GetScheduleLayout();
    table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
    TTableItem* entry = table->GetSelectedTableItem();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->FKind, tkTime);
    const TRect drawn = entry->FDrawnRect;
    const TPoint text = entry->FTextExtent;
    ASSERT_LT(vertical ? drawn.Height() : drawn.Width(), vertical ? text.Y : text.X);
    Control->ExecuteCommand(cmdCaption, 0);
    ASSERT_TRUE(table->CaptionEditing());
    TEdit* editor = table->CaptionEditor();
    EXPECT_EQ(editor->GetLeft(), drawn.Left + View()->GetLeft());
    EXPECT_EQ(editor->GetTop(), drawn.Top + View()->GetTop() - 1);
    EXPECT_EQ(editor->GetWidth(), vertical ? drawn.Width() : text.X);
    EXPECT_EQ(editor->GetHeight(), (vertical ? text.Y : drawn.Height()) + 4);
    uint16_t key = VK_ESCAPE;
    editor->KeyDown(key, {});
    EXPECT_EQ(book->GetItem(0)->Caption(), "長い件名の会議");
  }
}

// A click on the selected entry opens the caption editor; a double click on an empty place adds.
TEST_F(ScheduleViewTest, AClickOnTheSelectedEntryEditsItAndADoubleClickOnAnEmptyPlaceAdds) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 \"会議\""});
  TLayoutSchedule* table = View()->GetScheduleLayout();
  table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
  ASSERT_NE(table->GetSelectedTableItem(), nullptr);
  const TRect r = table->GetSelectedTableItem()->FDrawnRect;
  const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  table->MouseDown(mbLeft, {}, p);
  table->MouseUp(mbLeft, {}, p);
  table->Click();
  ASSERT_TRUE(table->CaptionEditing());
  table->CaptionEditor()->SetText("変更");
  // A press on the part takes the text first.
  const TRect empty = table->Block().GetDateRect(RDate{2026, 5, 20});
  const TPoint q{(empty.Left + empty.Right) / 2, empty.Bottom - 3};
  table->MouseDown(mbLeft, {}, q);
  EXPECT_FALSE(table->CaptionEditing());
  EXPECT_EQ(book->GetItem(0)->Caption(), "変更");
  table->MouseUp(mbLeft, {}, q);
  table->DblClick(q, 0);
  ASSERT_EQ(book->GetCount(), 2);
  EXPECT_EQ(book->GetItem(1)->Date()->GetMainDate(), (RDate{2026, 5, 20}));
  EXPECT_TRUE(table->CaptionEditing());
  uint16_t key = VK_RETURN;
  table->CaptionEditor()->KeyDown(key, {});
  EXPECT_EQ(book->GetItem(1)->Caption(), "予定");
  // A double click on the selected item opens it through the view.
  std::vector<TScheduleItem*> opened;
  Control->SetOnOpenItem([&](TObject*, TScheduleItem* Item) { opened.push_back(Item); });
  table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
  const TRect s = table->GetSelectedTableItem()->FDrawnRect;
  const TPoint o{(s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2};
  table->MouseDown(mbLeft, {}, o);
  table->MouseUp(mbLeft, {}, o);
  table->DblClick(o, 0);
  EXPECT_EQ(opened, (std::vector<TScheduleItem*>{book->GetItem(0)}));
}

// Commands 201 to 204 act on the main table's selected item through the clipboard and the trash.
TEST_F(ScheduleViewTest, TheItemCommandsCopyPasteCutAndDelete) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 \"会議\""});
  TLayoutSchedule* table = View()->GetScheduleLayout();
  // As a press on the month's row does: the table takes the commands again (a paste marks its copy
  // in the table that draws it whole, the day's list).
  auto selectFirst = [&] {
    table->TakeCommands();
    table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
  };
  selectFirst();
  EXPECT_TRUE(Control->ExecuteCommand(cmdCopy, 0));
  EXPECT_EQ(GetClipboardText(), "@@@2026/5/13 \"会議\"");
  EXPECT_TRUE(Control->ExecuteCommand(cmdPaste, 0));
  EXPECT_EQ(book->GetCount(), 2);
  selectFirst();
  EXPECT_TRUE(Control->ExecuteCommand(cmdCut, 0));
  EXPECT_EQ(book->GetCount(), 1);
  selectFirst();
  EXPECT_TRUE(Control->ExecuteCommand(cmdDel, 0));
  EXPECT_EQ(book->GetCount(), 0);
  EXPECT_EQ(View()->SelectedItem(), nullptr);
  EXPECT_TRUE(FileExists(Data.SysPath() + "/" + TrashFileName));
}

// The built-in "Daily" style has a memo part whose editor takes the part's look and place while the
// page paints: the window paints and takes presses on every drawn entry.
TEST_F(ScheduleViewTest, AStyleWithAMemoPartPaintsAndTakesPresses) {
  WriteFileBytes(Data.Path() / "a.vld", "=?/?/? \"a\"\r\n2026/5/13 \"会議|メモ\"\r\n2026/5/12 \"x\"\r\n");
  ASSERT_TRUE(Control->OpenBook("a.vld", true));
  Control->SelectStyle("Daily");
  Control->SetDate({2026, 5, 13});
  TScheduleView* view = Control->View();
  ASSERT_NE(view->GetScheduleLayout(), nullptr);
  QApplication::processEvents();
  TSchedulePositionInfoList* list = view->GetScheduleLayout()->PositionInfos();
  ASSERT_GT(list->Count(), 0);
  QWidget* w = view->GetParent()->Handle();
  for (int32_t i = 0; i < list->Count(); ++i) {
    const TRect r = list->GetItem(i)->FVisibleRect;
    const TPoint g = view->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    const QPointF global(g.X, g.Y);
    QMouseEvent down(QEvent::MouseButtonPress, w->mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, w->mapFromGlobal(global), global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &up);
    QApplication::processEvents();
  }
  EXPECT_NE(view->SelectedItem(), nullptr);
}

// No event loop runs inside a window's paint, where the window's paint device lives only until the
// paint ends (a scaled desktop frees it when a nested paint of the same window begins): drawing
// the page changes no control's style or place, and what a part's control must take from the page
// follows once the paint has ended. Every built-in style, those with a memo part first, painted at
// twice the pixels, with an item selected, zoomed and scrolled.
TEST_F(ScheduleViewTest, EveryStylePaintsAtTwiceThePixelsWithoutRunningEvents) {
  OpenBook({"2026/5/13 13:00 \"会議|一行目\\n二行目\"", "2026/5/12 \"x\""});
  std::vector<std::string> names;
  for (const RDefaultStyle& style : DefaultStyles())
    if (std::string(style.Kinds).find('6') != std::string::npos) names.push_back(style.Name);
  ASSERT_FALSE(names.empty());
  for (const RDefaultStyle& style : DefaultStyles())
    if (std::string(style.Kinds).find('6') == std::string::npos) names.push_back(style.Name);
  const int refusedBefore = MessagesRefusedInPaints();
  QWidget* window = Window->Handle();
  const auto paint = [window] {
    QPixmap pixels(window->size() * 2);
    pixels.setDevicePixelRatio(2);
    window->render(&pixels);
    window->repaint();
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Control->SelectStyle(name);
    Control->SetDate(May13);
    paint();
    if (TLayoutSchedule* table = View()->GetScheduleLayout()) {
      TScheduleList* book = static_cast<TScheduleList*>(Control->GetBooks()->FindList("b0"));
      table->MarkItem(Find(book, "会議"));
    }
    paint();
    EditStyle([](TScheduleStyle* S) {
      S->SetPaperVisible(true);
      S->SetRatioValue(75);
    });
    paint();
    Control->ExecuteCommand(1, 0);
    paint();
    ProcessMessages();
    EXPECT_EQ(MessagesRefusedInPaints(), refusedBefore);
    // Once the paint has ended, each memo editor lies over its part with the part's look.
    for (TLayoutMemo* memo : Parts<TLayoutMemo>()) {
      TEditor* editor = memo->GetEditor();
      const TRect r = memo->GetRect();
      const TPoint at = editor->GetParent()->ScreenToClient(View()->ClientToScreen({r.Left, r.Top}));
      EXPECT_EQ(editor->GetBoundsRect(), (TRect{at.X, at.Y, at.X + r.Width(), at.Y + r.Height()}));
      EXPECT_EQ(editor->GetStyle()->Info(eiNormal)->GetFontSize(),
                memo->GetOption()->GetViewInfoView()->GetFontSize());
      EXPECT_EQ(editor->GetStyle()->GetRatioValue(), 75);
    }
  }
}

// The pieces can be made again between a press and the click or double click that ends it (a
// reload, an edit in another book, a step into another year): the click acts on the pressed item,
// never on a freed piece, and on nothing once the item is gone.
TEST_F(ScheduleViewTest, AClickAfterThePiecesWereMadeAgainActsOnThePressedItem) {
  for (TScheduleIcon icon : {siMemo, siTodo}) {
    ScheduleIconBitmaps[icon] = new TBitmap;
    ScheduleIconBitmaps[icon]->SetSize(8, 8);
  }
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  TScheduleList* book = OpenBook({"2026/5/13 \"会議|議題の覚え書き\""});
  TScheduleItem* item = book->GetItem(0);
  item->SetTodo(true);
  TLayoutSchedule* table = View()->GetScheduleLayout();
  int32_t memos = 0;
  table->OnEditMemo = [&memos](TLayout*, int32_t) { ++memos; };
  auto press = [&](TPoint P) {
    table->MouseDown(mbLeft, {}, P);
    table->MouseUp(mbLeft, {}, P);
  };
  // A point on the item's mark of the kind given, found by pressing along its entry.
  auto markPoint = [&](uint8_t Icon) {
    table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
    const TRect r = table->GetSelectedTableItem()->FDrawnRect;
    for (TPoint p{r.Left, (r.Top + r.Bottom) / 2}; p.X < r.Right; ++p.X) {
      press(p);
      if (table->GetDownHit().IconKind == Icon) return p;
    }
    ADD_FAILURE() << "no mark of kind " << int32_t{Icon};
    return TPoint{};
  };
  const TPoint memo = markPoint(siMemo);
  const TPoint check = markPoint(siTodo);

  // Made again: a double click on the memo mark edits the memo, a click on the check mark checks.
  press(memo);
  View()->GetAnalyze()->Reanalyze();
  table->DblClick(memo, 0);
  EXPECT_EQ(memos, 1);
  press(check);
  View()->GetAnalyze()->Reanalyze();
  table->Click();
  EXPECT_TRUE(item->GetChecked());

  // Gone with its book: nothing.
  press(memo);
  Control->CloseBook("b0");
  table->DblClick(memo, 0);
  EXPECT_EQ(memos, 1);
  FreeScheduleIcons();
}

// The memo dialog runs the event loop, where a reload or a closed book can free the item it edits:
// its OK then changes nothing, and the book read again keeps its file's memo.
TEST_F(ScheduleViewTest, AMemoConfirmedAfterItsBookWasClosedChangesNothing) {
  Control->SelectStyle("Monthly");
  Control->SetDate(May13);
  OpenBook({"2026/5/13 \"会議|元のメモ\""});
  TLayoutSchedule* table = View()->GetScheduleLayout();
  table->Select(May13, NoTime, -2, saAny, -2, rmKeepLine);
  ASSERT_NE(table->GetSelectedItem(), nullptr);
  WhenModalShown([this](QWidget* Window) {
    GetMemoDialog()->Memo->SetText("新しいメモ");
    Control->CloseBook("b0");
    EXPECT_TRUE(ClickButton(Window, "OK"));
  });
  EXPECT_TRUE(Control->ExecuteCommand(cmdMemoAddEdit, 0));
  EXPECT_EQ(Control->GetBooks()->FindList("b0"), nullptr);
  EXPECT_NE(ReadFileBytes(Data.Path() / "b0.vld").find("元のメモ"), std::string::npos);
}

// Insert after a press on any part of the page (a table of the day's almanac, the time table, the
// day's number, a calendar) adds an item on the page's day, marked and selected, with its caption
// editor open where the page shows it; each press leaves the part pressed before.
TEST_F(ScheduleViewTest, InsertAfterAPressOnAnyPartAddsADatedItemAndEditsItsCaption) {
  Window->Handle()->activateWindow();
  TScheduleList* book = ShowDailyBook({});
  std::vector<TLayout*> parts;
  for (int32_t i = 0; i < View()->GetLayouts()->GetCount(); ++i) {
    TLayout* part = View()->GetLayouts()->Layouts(i);
    if (dynamic_cast<TLayoutSchedule*>(part) || dynamic_cast<TLayoutDate*>(part) || dynamic_cast<TLayoutCalendar*>(part))
      parts.push_back(part);
  }
  ASSERT_GE(parts.size(), 6u);
  int32_t added = 0;
  for (int32_t round = 0; round < 2; ++round) {
    for (TLayout* part : parts) {
      SCOPED_TRACE("part " + std::to_string(part->GetIndex()) + ", round " + std::to_string(round));
      ClickPage(Middle(part->GetRect()));
      const RDate day = View()->GetDate();
      EXPECT_TRUE(Control->ExecuteCommand(cmdAdd, 0));
      ASSERT_EQ(book->GetCount(), added + 1);
      TScheduleItem* item = book->GetItem(added++);
      EXPECT_EQ(item->Date()->GetMainDate(), day);
      ExpectMarked(item);
      TLayoutSchedule* table = View()->GetScheduleLayout();
      ASSERT_TRUE(table->CaptionEditing());
      const std::string caption = "件名" + std::to_string(added);
      table->CaptionEditor()->SetText(caption);
      uint16_t key = VK_RETURN;
      table->CaptionEditor()->KeyDown(key, {});
      EXPECT_EQ(item->Caption(), caption);
    }
  }
  EXPECT_EQ(ReadFileBytes(Data.Path() / "b0.vld").find("\"\" "), std::string::npos) << "no line without a date";
}

// After a jump in a calendar the memo part follows the page: it shows what the new day marks (here
// nothing), and what is typed there goes into no item of another day.
TEST_F(ScheduleViewTest, TheMemoPartFollowsTheDayACalendarJumpsTo) {
  Window->Handle()->activateWindow();
  TScheduleList* book = ShowDailyBook({"2026/5/13 \"件名|十三日のメモ\"", "2026/5/21 \"別件|二十一日のメモ\""});
  TScheduleItem* item = book->GetItem(0);
  const std::vector<TLayoutCalendar*> calendars = Parts<TLayoutCalendar>();
  const std::vector<TLayoutMemo*> memos = Parts<TLayoutMemo>();
  ASSERT_FALSE(calendars.empty());
  ASSERT_EQ(memos.size(), 1u);
  for (const RDate day : {RDate{2026, 5, 20}, RDate{2026, 5, 21}}) {
    SCOPED_TRACE(DateToStrStyle(day, 0));
    Control->SetDate(May13);
    const TRects rects = View()->GetScheduleLayout()->PositionInfos()->GetItemRects(item);
    ASSERT_FALSE(rects.empty());
    ClickPage(Middle(rects[0]));
    ExpectMarked(item);
    const RDayInfo* cell = nullptr;
    for (const RDayInfo& info : calendars[0]->GetDayInfos())
      if (info.Year == day.Year && info.Month == day.Month && info.Day == day.Day) cell = &info;
    ASSERT_NE(cell, nullptr);
    ClickPage(Middle(cell->Rect));
    ASSERT_EQ(View()->GetDate(), day);
    ExpectMarked(nullptr);
    memos[0]->SetText("X");
    EXPECT_EQ(item->Memo(), "十三日のメモ");
  }
}

// A style changed while the page is designed makes the memo part anew: once the design ends, it
// shows the marked item's memo again.
TEST_F(ScheduleViewTest, TheMemoPartShowsTheMarkedItemsMemoAfterTheDesignOfTheStyle) {
  Window->Handle()->activateWindow();
  TScheduleList* book = ShowDailyBook({"2026/5/13 \"件名|十三日のメモ\""});
  TScheduleItem* item = book->GetItem(0);
  const TRects rects = View()->GetScheduleLayout()->PositionInfos()->GetItemRects(item);
  ASSERT_FALSE(rects.empty());
  ClickPage(Middle(rects[0]));
  ExpectMarked(item);
  Control->SetDesignMode(true);
  View()->StyleChanging(nullptr, -1);
  View()->StyleChange(nullptr, -1);
  Control->SetDesignMode(false);
  const std::vector<TLayoutMemo*> memos = Parts<TLayoutMemo>();
  ASSERT_EQ(memos.size(), 1u);
  EXPECT_EQ(memos[0]->GetItem(), item);
  EXPECT_EQ(memos[0]->GetText(), "十三日のメモ");
}

// Every way of adding leaves the new item marked and selected, and no other row marked, whatever the
// person pressed before (here the table of the day's almanac, which shows no plain item) and one add
// after the other: Insert, a book's add, a template
// from the menu or the sidebar (one into a book not open yet, one with a memo), the memo part's add
// and an add plug-in.
TEST_F(ScheduleViewTest, EveryAddLeavesItsItemMarkedAndSelected) {
  Window->Handle()->activateWindow();
  TTempDir program;
  std::filesystem::create_directories(program.Path() / "Plugin");
  SetProgramFolderOverride(program.SysPath() + "/");
  WriteFileBytes(program.Path() / "Plugin" / "addone",
                 "#!/bin/sh\ncd " + ShellQuoted(Data.Path().string()) + " || exit 1\n"
                 "printf '2026/5/13 \"\\203v\\203\\211\\203O\\203C\\203\\223\"\\r\\n' > Add.vld\n");
  std::filesystem::permissions(program.Path() / "Plugin" / "addone", std::filesystem::perms::owner_all);
  WriteFileBytes(Data.Path() / "AddPropertys.vld",
                 "=?/?/? \"各種追加\"\r\n?/?/? &s(diary.vld) \"日記\"\r\n?/?/? \"メモ付き|ここにメモ\"\r\n");
  WriteFileBytes(Data.Path() / "diary.vld", "=?/?/? \"diary\"\r\n");
  TScheduleList* book = ShowDailyBook({"2026/5/13 \"既存\""});
  TLayoutSchedule* almanac = AlmanacTable();
  ASSERT_NE(almanac, nullptr);
  View()->LoadAddPropertys();
  TScheduleList* templates = View()->GetAddPropertys();
  ASSERT_EQ(templates->GetCount(), 2);
  const std::pair<const char*, std::function<void()>> adds[] = {
      {"Insert", [&] { Control->ExecuteCommand(cmdAdd, 0); }},
      {"a book's add", [&] { View()->AddItemToBook(0); }},
      {"the menu's template into another book", [&] { View()->AddItemFromPreset(0); }},
      {"the menu's template with a memo", [&] { View()->AddItemFromPreset(1); }},
      {"the sidebar's template", [&] { View()->GetScheduleLayout()->AddItem(templates->GetItem(1), -1, false, "", "", ""); }},
      {"the memo part's add", [&] { View()->MemoLayoutAddItem(Parts<TLayoutMemo>()[0]); }},
      {"an add plug-in", [&] { View()->GetScheduleLayout()->AddItemByPlugin("addone"); }},
  };
  // The items of every open book.
  auto items = [this] {
    std::set<TScheduleItem*> out;
    for (int32_t b = 0; b < Control->GetBooks()->Count(); ++b)
      for (int32_t i = 0; i < Control->GetBooks()->Lists(b)->GetCount(); ++i) out.insert(Control->GetBooks()->Lists(b)->Items(i));
    return out;
  };
  // Each add after a press on the almanac's table, then one after the other.
  for (const bool press : {true, false})
  for (const auto& [name, add] : adds) {
    SCOPED_TRACE(std::string(name) + (press ? " after a press" : ""));
    if (press) ClickPage(Middle(almanac->GetRect()));
    const std::set<TScheduleItem*> before = items();
    add();
    TLayoutSchedule* table = View()->GetScheduleLayout();
    if (table->CaptionEditing()) {
      uint16_t key = VK_RETURN;
      table->CaptionEditor()->KeyDown(key, {});
    }
    std::vector<TScheduleItem*> added;
    for (TScheduleItem* item : items())
      if (!before.count(item)) added.push_back(item);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Date()->GetMainDate(), May13);
    ExpectMarked(added[0]);
  }
  SetProgramFolderOverride("");
}

// A row selected from outside the page (a found item opened) is selected as a press on it selects
// it, in the table that shows the item: the commands' table changes to that one when it filters the
// item out, and the caption command edits that row.
TEST_F(ScheduleViewTest, ARowSelectedFromOutsideThePageTakesTheCommandsAsAPressDoes) {
  Window->Handle()->activateWindow();
  TScheduleList* book = ShowDailyBook({"2026/5/13 \"前\"", "2026/5/13 \"探す\""});
  TLayoutSchedule* almanac = AlmanacTable();
  ASSERT_NE(almanac, nullptr);
  TScheduleItem* found = Find(book, "探す");
  for (const bool almanacPressed : {false, true}) {
    SCOPED_TRACE(almanacPressed ? "after a press on a table that filters it out" : "with another row pressed");
    TLayoutSchedule* main = View()->GetScheduleLayout();
    const TRects rects = main->PositionInfos()->GetItemRects(Find(book, "前"));
    ASSERT_FALSE(rects.empty());
    ClickPage(Middle(rects.front()));
    ExpectMarked(Find(book, "前"));
    if (almanacPressed) ClickPage(Middle(almanac->GetRect()));
    View()->SelectItemRow(found);
    ExpectMarked(found);
    EXPECT_NE(View()->GetScheduleLayout(), almanac);
    EXPECT_TRUE(Control->ExecuteCommand(cmdCaption, 0));
    TLayoutSchedule* table = View()->GetScheduleLayout();
    ASSERT_TRUE(table->CaptionEditing());
    EXPECT_EQ(table->CaptionEditor()->GetText(), "探す");
    uint16_t key = VK_ESCAPE;
    table->CaptionEditor()->KeyDown(key, {});
    EXPECT_EQ(found->Caption(), "探す");
  }
}
