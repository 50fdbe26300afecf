/*
 * Drives a weekly schedule table with synthetic mouse and Escape events, then checks what each
 * drag selects, previews, changes or refuses. The fixture writes small books to disk, opens them
 * in the control, and turns dates, times and captions into points of the view, which go as Qt
 * events to the window holding it. Tests that need a book open it before Show, and ask for points
 * only after Show, because these are read from the laid-out table. Results are mostly compared as
 * text: dates and times as the book writes them, day tables with one line per entry, and the
 * recorded dialog messages.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "styleview/layout/Balloons.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/calendar/DateStrs.h"
#include "platform/system/DateTimes.h"
#include "platform/controls/Dialogs.h"
#include "testsupport/HeldToday.h"
#include "styleview/table/LayoutSchedules.h"
#include "platform/controls/ListBoxes.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/tests/ScheduleControlTestSupport.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "styleview/view/ScheduleViews.h"
#include "styleview/view/Schedules.h"
#include "testsupport/TestSupport.h"
#include "foundation/model/TimeSetLists.h"

namespace {

// Settings a test may vary, each with a default so that a test names only what it changes. Without
// Arrows a span is found as a list entry on its days instead of as a bar with grips. Without
// TimeArea the whole lane takes list drops.
struct RTableShape {
  int32_t Lanes = 1;
  bool Arrows = true;
  bool TimeArea = true;
};

// A schedule control on its window showing a weekly table (Sunday 5/10 to Saturday 5/16) over the
// left four fifths of the page, with a vertical time area from 8:00 to 20:00 in each lane; the
// mouse goes through the window.
class LayoutScheduleDragTest : public testing::Test, protected TScheduleWindow {
protected:
  LayoutScheduleDragTest() {
    // Dialogs are answered with OK at once, so no test waits for a user, and their texts are kept
    // in order for the tests that expect a warning or none.
    MessageDlgAnswer() = [this](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
      Boxes.push_back(Msg);
      return mrOk;
    };
  }
  // The handler captures this fixture, so it has to be taken out before the fixture's members are
  // gone; a later dialog would otherwise call into a dead object.
  ~LayoutScheduleDragTest() override { MessageDlgAnswer() = nullptr; }

  TScheduleView* View() const { return Control->View(); }
  // Asked of the view on each call, so no test holds a table pointer across a change of style.
  TLayoutSchedule* Table() const { return View()->GetScheduleLayout(); }

  // Selects the style and gives every schedule option in it the same shape, then puts the control
  // on a date in the shown week. The option changes are bracketed by BeginSeting and EndSeting,
  // and the table is used only after the bracket is closed.
  void Show(const RTableShape& S, const char* Style = "5Daily") {
    Control->SelectStyle(Style);
    Control->Style()->BeginSeting();
    bool first = true;
    for (int32_t i = 0; i < Control->Style()->GetLayoutOptionCount(); ++i) {
      auto* o = dynamic_cast<TScheduleOption*>(Control->Style()->GetLayoutOption(i));
      // A style can hold options of other kinds; those keep their settings and do not count as the
      // first one.
      if (!o) continue;
      // The table ends at 80 percent of the page width, which leaves the strip on the right that
      // OffTable points into.
      if (std::string(Style) == "5Daily") o->SetLayout({0, 0, 80, 100});
      ApplyShape(*o, RShape{.Cycle = 7, .Term = 1, .Vertical = true});
      o->SetGroupDivideCount(S.Lanes);
      o->SetArrowAreaVisible(S.Arrows);
      o->SetTimeAreaVisible(S.TimeArea);
      o->SetTimeScaleVertical(true);
      // TimePoint has these two hours built in as its 8 and its 720 minutes, so a change here has
      // to be made there too.
      o->SetTimeScaleStartHour(8);
      o->SetTimeScaleEndHour(20);
      o->SetTimeAreaPercent(70);
      // Only the first schedule option becomes the main one; any later one is set to false
      // explicitly.
      o->SetIsMain(first);
      first = false;
    }
    Control->Style()->EndSeting();
    // A failed ASSERT returns from Show only, and it needs Show to return void.
    ASSERT_NE(Table(), nullptr);
    Control->SetDate(D(2026, 5, 12));
    // Tests start on 5/13, so a table date of 5/14 after a drop shows that the drag moved it.
    Control->SetDate(D(2026, 5, 13));
  }
  // Writes a book with a title line and one line per entry, opens it and returns it as found by
  // its title. The order of the calls matters: the first book opened has number 0 and belongs to
  // lane 0.
  TScheduleList* OpenBook(const std::string& Title, const std::vector<std::string>& Lines, bool ReadOnly = false) {
    // Lines end in CR LF. In an entry, "2026/5/11~+2" is a span of three days, 5/11 to 5/13,
    // because the number counts the days after the first.
    std::string text = "=?/?/? \"" + Title + "\"\r\n";
    for (const std::string& line : Lines) text += line + "\r\n";
    const std::filesystem::path file = Data.Path() / (Title + ".vld");
    WriteFileBytes(file, text);
    // The permission is taken away only after the text is written and before the control opens the
    // file, which is how the book comes to be read-only.
    if (ReadOnly) std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_TRUE(Control->OpenBook(Title + ".vld", true));
    return static_cast<TScheduleList*>(Control->GetBooks()->FindList(Title));
  }
  // Returns the first match, or null when the book has no item of that caption, which tests use to
  // show that an item has left a book.
  static TScheduleItem* Find(TScheduleList* Book, const std::string& Caption) {
    for (int32_t i = 0; i < Book->GetCount(); ++i)
      if (Book->GetItem(i)->Caption() == Caption) return Book->GetItem(i);
    return nullptr;
  }
  // The item of Caption in any open book, and its dates and times as the book writes them.
  TScheduleItem* Item(const std::string& Caption) const {
    // Books are searched in their order and the first match wins, so captions have to differ
    // between the books of one test.
    for (int32_t b = 0; b < Control->GetBooks()->Count(); ++b)
      if (TScheduleItem* item = Find(Control->GetBooks()->GetList(b), Caption)) return item;
    return nullptr;
  }
  std::string Dates(const std::string& Caption) const {
    TScheduleItem* item = Item(Caption);
    // The marker for a missing item differs from any date text, so a lost item fails a comparison
    // instead of crashing it.
    return item ? item->Date()->GetText() : "(gone)";
  }
  std::string Times(const std::string& Caption) const {
    TScheduleItem* item = Item(Caption);
    // A missing item and an item without a time both give the empty text; Dates tells the two
    // apart.
    return item && item->Time() ? item->Time()->GetText() : "";
  }

  // Points of the table in the view.
  TRect Lane(const RDate& Date, int32_t L = 0) const { return Table()->Block().GetLaneRect(Date, L); }
  TPoint Header(const RDate& Date) const { return Middle(Table()->Block().GetDateHeaderRect(Date)); }
  // A point of the lane above its time area.
  TPoint ListPoint(const RDate& Date, int32_t L = 0) const {
    const TRect lane = Lane(Date, L);
    // With no time area the list fills the lane, so its middle will do. Otherwise the point lies
    // halfway between the top of the lane and the top of the time area.
    if (!Table()->GetOption()->GetTimeAreaVisible()) return Middle(lane);
    const TRect time = Table()->Block().GetTimeArea(lane);
    return {(lane.Left + lane.Right) / 2, (lane.Top + time.Top) / 2};
  }
  // The point of a time in the middle across of the lane's time area.
  TPoint TimePoint(const RDate& Date, int32_t Hour, int32_t Min, int32_t L = 0) const {
    const TRect r = Table()->Block().GetTimeArea(Lane(Date, L));
    // Minutes since 8:00, the top of the scale. Hours outside 8 to 20 would give a point outside
    // the time area.
    const int32_t minutes = (Hour - 8) * 60 + Min;
    // Adding 719 before dividing by 720 rounds up, so the point is not above the exact position of
    // the time. In an area 400 high, 10:40 is minute 160, exactly 88.9 down, and gives 89.
    return {(r.Left + r.Right) / 2, r.Top + static_cast<int32_t>((static_cast<int64_t>(r.Height()) * minutes + 719) / 720)};
  }
  // Right of the table, still on the page.
  TPoint OffTable() const { return {View()->GetWidth() * 9 / 10, View()->GetHeight() / 2}; }
  // The first measured element of Kind for the item of Caption (kind 0: any text or bar).
  TPoint Element(const std::string& Caption, uint8_t Kind, const RDate& Date = NoDate) const {
    // The positions are those of the current layout, so a point found before a drop may no longer
    // lie on the element afterwards.
    TSchedulePositionInfoList* list = Table()->PositionInfos();
    for (int32_t i = 0; i < list->Count(); ++i) {
      TSchedulePositionInfo* p = list->GetItem(i);
      const TSchedulePiece* piece = p->FTableItem ? p->FTableItem->FPiece : nullptr;
      // Positions without a piece, pieces without an item and icons are passed over, so kind 0
      // finds only text or bars.
      if (!piece || !piece->FItem || piece->FItem->Caption() != Caption || p->FIcon != siNone) continue;
      // A span has elements on several days; Date picks the day to be pressed, and NoDate takes
      // the first one listed.
      if ((Kind && p->FKind != Kind) || (!(Date == NoDate) && !(piece->FDate == Date))) continue;
      return Middle(p->FVisibleRect);
    }
    // The test fails here but runs on with the point 0, 0, so later failures in the same test may
    // only follow from this one.
    ADD_FAILURE() << "no element of " << Caption << " among " << list->Count();
    return {};
  }

  // Mouse events at points of the view, through the window that holds it.
  void Mouse(QEvent::Type Type, TPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Keys = Qt::NoModifier) const {
    QWidget* w = View()->GetParent()->Handle();
    const TPoint g = View()->ClientToScreen(P);
    // The cursor is put at the same place as the event, so code that asks for the cursor position
    // and code that reads the event agree.
    SetCursorPos(g);
    const QPointF global(g.X, g.Y);
    // The window and the view have different origins, so the local position is worked out from the
    // global one for the window that receives the event.
    QMouseEvent e(Type, w->mapFromGlobal(global), global, Button, Buttons, Keys);
    QApplication::sendEvent(w, &e);
  }
  void Press(TPoint P, Qt::KeyboardModifiers Keys = Qt::NoModifier) const {
    Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton, Keys);
  }
  // As in Qt's own events, a move names no button of its own but reports the left one as held,
  // while a release no longer counts the released button among those held.
  void Move(TPoint P) const { Mouse(QEvent::MouseMove, P, Qt::NoButton, Qt::LeftButton); }
  void Release(TPoint P) const { Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton); }
  // Press at From, drag over the points and release at the last.
  void Drag(TPoint From, const std::vector<TPoint>& Over, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    Press(From, Keys);
    for (const TPoint& p : Over) Move(p);
    Release(Over.back());
  }

  // Escape cancels the drag.
  void Cancel() const {
    QWidget* w = View()->GetParent()->Handle();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
  }

  // The day tables of the shown weeks and their neighbours, one line an entry.
  std::vector<std::string> Tables() const {
    std::vector<std::string> out;
    // Covers 21 days, the shown week and one week on each side, so entries of a span that runs out
    // of the shown week are compared too. All days are in May, so the day number is enough to tell
    // them apart.
    for (RDate d = D(2026, 5, 3); DateToMJD(d) <= DateToMJD(D(2026, 5, 23)); d = IncDateEx(d, 0, 0, 1)) {
      const TTableList* list = Table()->Table().GetDayList(d);
      // A day may have no list at all; it then adds no line, just like an empty list.
      for (int32_t i = 0; list && i < list->GetCount(); ++i) {
        const TTableItem* e = list->GetItem(i);
        const TSchedulePiece* p = e->FPiece;
        // An entry without a piece is written as "-", so padding rows count in a comparison. A
        // piece without an item, such as a preview of a template, is written by its title.
        out.push_back(std::to_string(d.Day) + " lane " + std::to_string(e->FLane) + " kind " + std::to_string(e->FKind) +
                      " slot " + std::to_string(e->FOrder) + " " +
                      (p ? (p->FItem ? p->FItem->Caption() : p->FTitle.Text()) + " " + std::to_string(p->DayNo()) : "-"));
      }
    }
    return out;
  }
  // Builds the day tables anew from the books and returns them as text. The positions are updated
  // afterwards, so that Element can go on finding things in the rebuilt table.
  std::vector<std::string> RebuiltTables() {
    Table()->RebuildTables();
    const std::vector<std::string> tables = Tables();
    Table()->UpdatePositions();
    return tables;
  }

  std::vector<std::string> Boxes;
};

// Presses each kind of element in turn, moves far enough to start a drag, reads the mode and
// cancels. Mode 4 is absent because it belongs to templates dragged from a list box.
TEST_F(LayoutScheduleDragTest, ThePressedElementChoosesTheDragMode) {
  OpenBook("b0", {"2026/5/11~+2 \"Span\"", "2026/5/14 10:00~12:00 \"Timed\"", "2026/5/15 \"Listed\""});
  Show({});
  struct TCase {
    const char* Name;
    // A function rather than a point, so that the element is looked up when its case runs, after
    // the drags before it were cancelled.
    std::function<TPoint()> From;
    uint8_t Mode;
  };
  const TCase cases[] = {
      {"a date header selects a run of dates", [&] { return Header(D(2026, 5, 12)); }, 1},
      {"a free time selects a time range", [&] { return TimePoint(D(2026, 5, 12), 15, 10); }, 2},
      {"a list entry moves the item", [&] { return Element("Listed", pkList); }, 3},
      {"a bar moves the item", [&] { return Element("Span", pkBarBody, D(2026, 5, 12)); }, 3},
      {"a bar's start grip moves its first day", [&] { return Element("Span", pkBarStart); }, 5},
      {"a bar's end grip moves its last day", [&] { return Element("Span", pkBarFinish); }, 6},
      {"a time entry's start grip", [&] { return Element("Timed", pkStartTime); }, 7},
      {"a time entry's end grip", [&] { return Element("Timed", pkEndTime); }, 8},
  };
  const std::vector<std::string> before = Tables();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPoint from = c.From();
    Press(from);
    // Goes 40 pixels straight down, well beyond Qt's usual start distance for a drag. The mode
    // belongs to the pressed element, so it does not matter what lies under the new point.
    Move({from.X, from.Y + 40});
    EXPECT_EQ(Table()->GetDragMode(), c.Mode);
    Cancel();
    EXPECT_EQ(Table()->GetDragMode(), 0);
    EXPECT_TRUE(Table()->DragPreviews().empty());
    EXPECT_EQ(Tables(), before);
  }
  // The three texts are joined without a separator: "2026/5/11~+2", "2026/5/14" and "2026/5/15".
  EXPECT_EQ(Dates("Span") + Dates("Timed") + Dates("Listed"), "2026/5/11~+22026/5/142026/5/15");
  EXPECT_EQ(Times("Timed"), "10:00~12:00");
}

TEST_F(LayoutScheduleDragTest, DraggingOverDatesAndTimesSelectsThem) {
  Show({});
  // The mouse jumps from 5/12 to 5/14, yet 5/13 is selected as well: the selection is the run from
  // the pressed day to the current one, not the days passed over.
  Drag(Header(D(2026, 5, 11)), {Header(D(2026, 5, 12)), Header(D(2026, 5, 14))});
  EXPECT_EQ(Table()->GetSelectedDates(), (TDates{D(2026, 5, 11), D(2026, 5, 12), D(2026, 5, 13), D(2026, 5, 14)}));

  Press(TimePoint(D(2026, 5, 12), 15, 10));
  Move(TimePoint(D(2026, 5, 12), 12, 10));
  Move(TimePoint(D(2026, 5, 12), 10, 40));
  ASSERT_NE(BalloonForm, nullptr);
  // Dragged upwards, the pressed time becomes the end. Both ends are taken down to a step of the
  // scale: 15:10 gives 15:00 and 10:40 gives 10:30.
  EXPECT_EQ(BalloonForm->GetText(), "10:30 ～ 15:00");
  Release(TimePoint(D(2026, 5, 12), 10, 40));
  EXPECT_EQ(BalloonForm, nullptr);
  EXPECT_EQ(Table()->GetTimeStart(), (RTime{10, 30}));
  EXPECT_EQ(Table()->GetTimeEnd(), (RTime{15, 0}));
}

// Follows one kind of item after another through a move, a copy and a removal. The removal
// concerns only the pressed date or span; the other dates of the item stay.
TEST_F(LayoutScheduleDragTest, AnItemMovesShiftCopiesAndOffTheTableTheDateGoesToTheTrash) {
  OpenBook("b0", {"2026/5/12 \"Moved\"", "2026/5/12 \"Copied\"", "2026/5/12,2026/5/15 \"Twice\"",
                  "2026/5/13~+1,2026/5/20 \"Runs\""});
  Show({});
  Drag(Element("Moved", pkList), {ListPoint(D(2026, 5, 13)), ListPoint(D(2026, 5, 14))});
  EXPECT_EQ(Dates("Moved"), "2026/5/14");
  ASSERT_NE(Table()->GetSelectedItem(), nullptr);
  EXPECT_EQ(Table()->GetSelectedItem()->Caption(), "Moved");
  EXPECT_EQ(Table()->GetDate(), D(2026, 5, 14));
  ASSERT_TRUE(DataListUndo->CanUndo());
  DataListUndo->Undo();
  EXPECT_EQ(Dates("Moved"), "2026/5/12") << "one undo step";

  // The copy adds the day of the drop to the item's own dates instead of making a second item.
  Drag(Element("Copied", pkList), {ListPoint(D(2026, 5, 13)), ListPoint(D(2026, 5, 16))}, Qt::ShiftModifier);
  EXPECT_EQ(Dates("Copied"), "2026/5/12,2026/5/16");

  // The item has two dates in the shown week, so the date is given to press the one on 5/15; after
  // the drop on the trash, 5/12 is left.
  Press(Element("Twice", pkList, D(2026, 5, 15)));
  Move(ListPoint(D(2026, 5, 14)));
  EXPECT_EQ(View()->GetDragCursor(), crDrag);
  EXPECT_EQ(Table()->GetDragCommand(), dcMove);
  Move(OffTable());
  EXPECT_EQ(View()->GetDragCursor(), crTrash);
  EXPECT_EQ(Table()->GetDragCommand(), dcDelete);
  EXPECT_TRUE(Table()->DragPreviews().empty()) << "the preview leaves the table over the trash";
  Release(OffTable());
  EXPECT_EQ(Dates("Twice"), "2026/5/12");
  EXPECT_EQ(Tables(), RebuiltTables());
  // A span's end let go off the table changes nothing; the span itself goes.
  Drag(Element("Runs", pkBarFinish), {ListPoint(D(2026, 5, 15)), OffTable()});
  EXPECT_EQ(Dates("Runs"), "2026/5/13~+1,2026/5/20");
  Drag(Element("Runs", pkBarBody, D(2026, 5, 13)), {ListPoint(D(2026, 5, 15)), OffTable()});
  EXPECT_EQ(Dates("Runs"), "2026/5/20");
  EXPECT_EQ(Tables(), RebuiltTables());
  // None of these drops opens a dialog, the removals included.
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(LayoutScheduleDragTest, TimeEntriesMoveWithTheirLengthAndGripsKeepAQuarterHour) {
  OpenBook("b0", {"2026/5/12 10:00~12:00 \"Meeting\"", "2026/5/14 10:00~12:00 \"Start\"",
                  "2026/5/15 10:00~12:00 \"End\""});
  Show({});
  // Grabbed 30 minutes into the entry, it starts 30 minutes before the drop point.
  Drag(TimePoint(D(2026, 5, 12), 10, 40), {TimePoint(D(2026, 5, 13), 14, 40), TimePoint(D(2026, 5, 13), 15, 40)});
  EXPECT_EQ(Dates("Meeting"), "2026/5/13");
  EXPECT_EQ(Times("Meeting"), "15:00~17:00");

  struct TCase {
    const char* Caption;
    uint8_t Grip;
    RDate Day;
    // The times the pointer passes in order; the button is let go at the last.
    std::vector<std::pair<int32_t, int32_t>> Over;
    std::string Times;
    std::string Date;
  };
  const TCase cases[] = {
      {"Start", pkStartTime, D(2026, 5, 14), {{11, 50}}, "10:00~12:00", "2026/5/14"},  // within 15 minutes of the end
      {"Start", pkStartTime, D(2026, 5, 14), {{9, 0}, {11, 50}}, "09:00~12:00", "2026/5/14"},
      {"Start", pkStartTime, D(2026, 5, 14), {{11, 30}}, "11:30~12:00", "2026/5/14"},
      {"End", pkEndTime, D(2026, 5, 15), {{10, 10}}, "10:00~12:00", "2026/5/15"},
      {"End", pkEndTime, D(2026, 5, 15), {{13, 0}}, "10:00~13:00", "2026/5/15"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " to " + c.Times);
    std::vector<TPoint> over;
    for (const auto& t : c.Over) over.push_back(TimePoint(c.Day, t.first, t.second));
    Drag(Element(c.Caption, c.Grip), over);
    EXPECT_EQ(Times(c.Caption), c.Times);
    EXPECT_EQ(Dates(c.Caption), c.Date);
    // Puts the entry back to 10:00~12:00 for the next case. After a refused drop there is nothing
    // to take back, and an undo would reverse an earlier step, such as the move of "Meeting".
    if (Times(c.Caption) != "10:00~12:00") DataListUndo->Undo();
  }
}

TEST_F(LayoutScheduleDragTest, SpansMoveWholeKeepTheirTimesAndTheirGripsMoveOneEnd) {
  OpenBook("b0", {"2026/5/11~+2 9:00 \"Span\""});
  Show({});
  // Pressed on its second day and dropped on the 14th: the span runs from the 13th.
  Drag(Element("Span", pkBarBody, D(2026, 5, 12)), {Header(D(2026, 5, 13)), ListPoint(D(2026, 5, 14))});
  EXPECT_EQ(Dates("Span"), "2026/5/13~+2");
  EXPECT_EQ(Times("Span"), "09:00");
  Drag(Element("Span", pkBarFinish), {ListPoint(D(2026, 5, 14)), ListPoint(D(2026, 5, 16))});
  // Only the last day moves, from 5/15 to 5/16, so the count after the first day grows from 2 to
  // 3.
  EXPECT_EQ(Dates("Span"), "2026/5/13~+3");
  Drag(Element("Span", pkBarStart), {ListPoint(D(2026, 5, 12)), ListPoint(D(2026, 5, 11))});
  // Now only the first day moves, from 5/13 to 5/11. The last day stays 5/16, five days later.
  EXPECT_EQ(Dates("Span"), "2026/5/11~+5");
  EXPECT_EQ(Times("Span"), "09:00");
  // The end grip dropped on the first day leaves the span as it is.
  const std::string before = Dates("Span");
  Drag(Element("Span", pkBarFinish), {ListPoint(D(2026, 5, 13)), ListPoint(D(2026, 5, 11))});
  EXPECT_EQ(Dates("Span"), before);
  EXPECT_EQ(Tables(), RebuiltTables());
}

TEST_F(LayoutScheduleDragTest, ASpanWithoutArrowsMovesWholeSoThePressedDayLandsOnTheDrop) {
  OpenBook("b0", {"2026/5/11~+2 \"Span\""});
  Show({.Arrows = false, .TimeArea = false});
  // The third day of the span is pressed and dropped on 5/15, so the first day lands two days
  // earlier, on 5/13.
  Drag(Element("Span", pkList, D(2026, 5, 13)), {ListPoint(D(2026, 5, 14)), ListPoint(D(2026, 5, 15))});
  EXPECT_EQ(Dates("Span"), "2026/5/13~+2");
}

// Three books share two lanes: book 0 has lane 0, and the last lane holds books 1 and 2. A drop in
// another lane therefore can change the book as well as the date.
TEST_F(LayoutScheduleDragTest, LanesAreBooksAndTheSharedLastLaneKeepsTheItemsBook) {
  OpenBook("b0", {"2026/5/12 \"Zero\""});
  OpenBook("b1", {"2026/5/12 \"One\""});
  TScheduleList* b2 = OpenBook("b2", {"2026/5/12 \"Two\""});
  Show({.Lanes = 2, .TimeArea = false});
  // Book 2 shares the last lane with book 1: moved inside it, the item stays in book 2.
  Drag(Element("Two", pkList), {ListPoint(D(2026, 5, 13), 1), ListPoint(D(2026, 5, 14), 1)});
  EXPECT_EQ(Dates("Two"), "2026/5/14");
  // The same object is found in book 2 and in the search over all books, so the move did not pass
  // the item to book 1.
  EXPECT_EQ(Find(b2, "Two"), Item("Two"));
  // Into lane 0 it goes to book 0.
  Drag(Element("Two", pkList), {ListPoint(D(2026, 5, 13), 0), ListPoint(D(2026, 5, 14), 0)});
  EXPECT_EQ(Item("Two")->GetFileNo(), 0);
  EXPECT_EQ(Find(b2, "Two"), nullptr);
  Drag(Element("One", pkList), {ListPoint(D(2026, 5, 13), 0), ListPoint(D(2026, 5, 15), 0)});
  EXPECT_EQ(Item("One")->GetFileNo(), 0);
  EXPECT_EQ(Dates("One"), "2026/5/15");
  // The drop into another book on another day is one step.
  DataListUndo->Undo();
  EXPECT_EQ(Item("One")->GetFileNo(), 1);
  EXPECT_EQ(Dates("One"), "2026/5/12");
}

// One book and two lanes leave lane 1 with no book that could take an item.
TEST_F(LayoutScheduleDragTest, ALaneWithoutBookAndForeignSourcesRefuseTheDrop) {
  OpenBook("b0", {"2026/5/12 \"Only\""});
  Show({.Lanes = 2, .TimeArea = false});
  Press(Element("Only", pkList));
  Move(ListPoint(D(2026, 5, 13), 0));
  Move(ListPoint(D(2026, 5, 14), 1));
  EXPECT_EQ(Table()->DragPreviews()[0]->FDate, D(2026, 5, 13)) << "the preview stays where it was accepted";
  // Letting go over the refused lane drops nothing: the item keeps 5/12 and does not go to 5/13,
  // where the preview still stands.
  Release(ListPoint(D(2026, 5, 14), 1));
  EXPECT_EQ(Dates("Only"), "2026/5/12");
  EXPECT_EQ(Tables(), RebuiltTables());

  // Starts as true, so that a false afterwards can only have been set by DragOver. The source here
  // is the window, which is neither the view nor a list of templates.
  bool accept = true;
  TCursor cursor = crDrag;
  Table()->DragOver(Window.get(), dsDragMove, accept, cursor, ListPoint(D(2026, 5, 13), 0));
  EXPECT_FALSE(accept);
}

TEST_F(LayoutScheduleDragTest, DropsThatWouldChangeAReadOnlyBookAreRefused) {
  OpenBook("open", {"2026/5/12 \"Open\""});
  OpenBook("ro", {"2026/5/12 \"Locked\""}, true);
  // Checks the precondition first; if the book were writable, the refusals below would mean
  // nothing.
  ASSERT_TRUE(Control->GetBooks()->GetList(1)->IsReadOnly());
  Show({.Lanes = 2, .TimeArea = false});
  // The message says that no change is possible because of read-only. It has to match the dialog
  // text exactly.
  const std::string warning = "リードオンリーのため変更することができません。";
  struct TCase {
    const char* Name;
    std::string Caption;
    int32_t Lane;
    Qt::KeyboardModifiers Keys;
  };
  const TCase cases[] = {
      {"moving an item of the read-only book", "Locked", 1, Qt::NoModifier},
      {"copying a date into it", "Locked", 1, Qt::ShiftModifier},
      {"moving an item into its lane", "Open", 1, Qt::NoModifier},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Boxes.clear();
    Drag(Element(c.Caption, pkList), {ListPoint(D(2026, 5, 13), c.Lane), ListPoint(D(2026, 5, 14), c.Lane)}, c.Keys);
    // Exactly one message per drop; a second warning for the same drop would fail here as well.
    EXPECT_EQ(Boxes, std::vector<std::string>{warning});
    EXPECT_EQ(Dates(c.Caption), "2026/5/12");
    EXPECT_EQ(Tables(), RebuiltTables());
  }
  EXPECT_EQ(Item("Open")->GetFileNo(), 0);
  Boxes.clear();
  Drag(Element("Open", pkList), {ListPoint(D(2026, 5, 13), 0), ListPoint(D(2026, 5, 14), 0)});
  EXPECT_TRUE(Boxes.empty()) << "the read-only book blocks nothing else";
  EXPECT_EQ(Dates("Open"), "2026/5/14");
}

// While an item is dragged, its preview is part of the day tables. Each case checks that the
// tables do change during the drag and are back to the same lines, padding rows included, after
// Escape.
TEST_F(LayoutScheduleDragTest, ACancelledDragLeavesTheTablesAsARebuild) {
  OpenBook("b0", {"2026/5/11~+3 \"Long\"", "2026/5/12~+1 \"Short\"", "2026/5/13 \"Day\"", "2026/5/13 11:00 \"Timed\""});
  Show({});
  const std::vector<std::string> before = Tables();
  ASSERT_EQ(before, RebuiltTables());
  struct TCase {
    const char* Name;
    std::function<TPoint()> From;
    // Unlike the pressed elements, these points depend only on the lanes, so they can be worked
    // out once before the loop.
    std::vector<TPoint> Over;
  };
  const TCase cases[] = {
      // The upper bar leaves the rows below in place with empty entries, and the preview pads
      // its new days.
      {"a span", [&] { return Element("Long", pkBarBody, D(2026, 5, 12)); },
       {ListPoint(D(2026, 5, 13)), ListPoint(D(2026, 5, 15))}},
      {"a span's end grip", [&] { return Element("Short", pkBarFinish); }, {ListPoint(D(2026, 5, 16))}},
      {"a day item", [&] { return Element("Day", pkList); }, {ListPoint(D(2026, 5, 15)), TimePoint(D(2026, 5, 16), 9, 0)}},
      {"a time entry", [&] { return Element("Timed", pkTime); }, {TimePoint(D(2026, 5, 14), 15, 0)}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Press(c.From());
    for (const TPoint& p : c.Over) Move(p);
    EXPECT_FALSE(Table()->DragPreviews().empty());
    // Shows that the preview had really entered the tables, without which the comparison after the
    // cancel would prove nothing.
    EXPECT_NE(Tables(), before);
    Cancel();
    EXPECT_TRUE(Table()->DragPreviews().empty());
    EXPECT_EQ(Tables(), before);
  }
  EXPECT_EQ(Dates("Long") + Dates("Short") + Dates("Day"), "2026/5/11~+32026/5/12~+12026/5/13");
}

TEST_F(LayoutScheduleDragTest, ATemplateFromAListBoxIsPreviewedAndItsPreviewGoesWithTheDrag) {
  OpenBook("b0", {});
  Show({});
  // The presets are a list of their own and not one of the control's books. The list box only
  // points to the item, so the presets are freed after the last drag.
  TScheduleList* presets = New<TScheduleList>();
  presets->Add("2026/1/1 \"Lunch\"");
  TCustomListBox* list = New<TCustomListBox>(Window.get());
  list->SetParent(Window.get());
  list->SetBounds(800, 600, 90, 90);
  list->Items()->AddObject("Lunch", presets->Items(0));
  list->SetItemIndex(0);
  const std::vector<std::string> before = Tables();

  // The drag starts at the cursor with no mouse move in between, so the cursor has to be over the
  // page first for a preview to appear at once.
  SetCursorPos(View()->ClientToScreen(ListPoint(D(2026, 5, 14))));
  list->BeginDrag(true);
  EXPECT_EQ(Table()->GetDragMode(), 4);
  std::vector<const TSchedulePiece*> previews = Table()->DragPreviews();
  ASSERT_EQ(previews.size(), 1u);
  // The preview takes the day under the cursor, not the 2026/1/1 written in the template.
  EXPECT_EQ(previews[0]->FDate, D(2026, 5, 14));
  EXPECT_EQ(previews[0]->FTitle, "Lunch");
  Move(TimePoint(D(2026, 5, 15), 12, 0));
  // The previews are read again after each move, as the pieces seen before it may have been
  // replaced.
  previews = Table()->DragPreviews();
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0]->FDate, D(2026, 5, 15));
  // The template has no time; over the time area the preview gets the time of the pointer.
  EXPECT_EQ(previews[0]->StartTime(), (RTime{12, 0}));
  // Taken off the page, the preview goes; so it does when the template is dropped.
  bool accept = true;
  View()->DragOver(list, 10, 10, dsDragLeave, accept);
  EXPECT_TRUE(Table()->DragPreviews().empty());
  EXPECT_EQ(Tables(), before);
  // Leaving the page did not end the drag, so the next move over the table brings the preview
  // back.
  Move(ListPoint(D(2026, 5, 14)));
  EXPECT_EQ(Table()->DragPreviews().size(), 1u);
  list->EndDrag(true);
  EXPECT_TRUE(Table()->DragPreviews().empty());
  EXPECT_EQ(Table()->GetDragMode(), 0);
  EXPECT_EQ(Table()->GetDate(), D(2026, 5, 14));
  EXPECT_EQ(Tables(), RebuiltTables());

  // A template drag given up over the page takes its preview along.
  SetCursorPos(View()->ClientToScreen(ListPoint(D(2026, 5, 12))));
  list->BeginDrag(true);
  EXPECT_EQ(Table()->DragPreviews().size(), 1u);
  list->EndDrag(false);
  EXPECT_TRUE(Table()->DragPreviews().empty());
  EXPECT_EQ(Table()->GetDragMode(), 0);
  // Equal to the tables from before the first drag: the dropped template set the table's date but
  // left no entry, and neither did the drag that was given up.
  EXPECT_EQ(Tables(), before);
  presets->Free();
}

}  // namespace
