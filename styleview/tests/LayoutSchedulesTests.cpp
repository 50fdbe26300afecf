#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "testsupport/HeldToday.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/tests/LayoutTestSupport.h"
#include "styleview/options/ScheduleStyles.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/model/Undos.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "platform/system/SysUtils.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "styleview/tests/TablePartTestSupport.h"
#include "testsupport/TestSupport.h"

namespace {

struct TShape {
  const char* Name;
  RShape Shape;
};

const TShape Daily{"daily 5-day page", {.Cycle = 5, .Term = 1, .TopWeek = -1}};
const TShape Weekly{"weekly 1x7", {.Cycle = 7, .Term = 1}};
const TShape FourWeekly{"4-weekly 4x7", {.Cycle = 7, .Term = 4}};
const TShape Monthly{"monthly 12x31", {.Cycle = 31, .Term = 12, .TopWeek = -1, .TopMonth = 1, .TopDay = 1}};
const TShape MonthPage{"month page 6x7", {.Cycle = 7, .Term = 6, .Vertical = true, .MonthReset = true}};
const TShape MultiYear{"multi-year 3 years", {.Cycle = 366, .Term = 3, .Vertical = true, .TopWeek = -1, .MultiYear = true}};

// A part on a page over the analysis of a small book folder.
class LayoutSchedulesTest : public testing::Test, protected TTablePartPage {
protected:
  LayoutSchedulesTest() : TTablePartPage(500) {
    Part->OnDateChange = [this](TLayoutSchedule*, TScheduleItem* Item) { Log.push_back("date " + Name(Item)); };
    Part->OnItemSelect = [this](TLayoutSchedule*, TScheduleItem* Item) { Log.push_back("item " + Name(Item)); };
    Part->OnYearsChange = [this](int32_t First, int32_t Last, bool Force) {
      Log.push_back("years " + IntToStr(First) + "-" + IntToStr(Last) + (Force ? " force" : ""));
    };
  }

  static std::string Name(TScheduleItem* Item) { return Item ? Item->Caption() : "-"; }

  TScheduleList* Open(const std::string& Title, const std::vector<std::string>& Lines) {
    return OpenTestBook(*A, Folder, Title, Lines);
  }
  void Analyze() {
    A->SetRange(2026, 1, true);
    Part->RebuildTables();
  }
  void Shape(const TShape& S) { ApplyShape(*Part->GetOption(), S.Shape); }
  std::string Selected() const {
    const TTableItem* e = Part->GetSelectedTableItem();
    return e && e->FPiece ? Name(e->FPiece->FItem) : "-";
  }

  std::vector<std::string> Log;
};

// A page view whose schedule-table parts are the real part.
class TScheduleTestView : public TLayoutView {
public:
  using TLayoutView::TLayoutView;
  TLayoutClass GetLayoutClass(int32_t Kind) override {
    return Kind == 0 ? TLayoutClass::Of<TLayoutSchedule>() : TLayoutView::GetLayoutClass(Kind);
  }
};

// A shown offscreen window holding a page view of the built-in style Name.
struct TScheduleViewHost {
  explicit TScheduleViewHost(const char* Name) {
    CreateLayoutViewBitmaps();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, 700, 500);
    Host->Show();
    View = New<TScheduleTestView>(Host.get(), TDataItemClass::Of<TScheduleStyle>(), nullptr);
    View->SetParent(Host.get());
    View->SetBounds(0, 0, 700, 500);
    dynamic_cast<TScheduleStyle*>(View->GetStyle())->SetDefaultIndex(IndexOfDefaultStyleName(Name));
    View->StyleChange(nullptr, -1);
  }
  ~TScheduleViewHost() {
    Host.reset();
    FreeLayoutViewBitmaps();
  }
  TLayoutSchedule* Part() const { return dynamic_cast<TLayoutSchedule*>(View->GetLayouts()->Layouts(0)); }
  TColor Pixel(const TPoint& P) const { return ColorToRGB(View->GetCanvas()->GetPixel(P.X, P.Y)); }
  void Paint() const {
    View->Invalidate();
    View->Update();
  }
  TOwned<TWinControl> Host;
  TScheduleTestView* View = nullptr;
};

}  // namespace

TEST_F(LayoutSchedulesTest, CreationSelectsTodayInTheListArea) {
  EXPECT_EQ(Part->GetDate(), D(2026, 5, 13));
  EXPECT_EQ(Part->GetArea(), 2);
  EXPECT_TRUE(Part->GetDragEnabled());
  EXPECT_EQ(Part->GetOption()->GetDefaultIndex(), 13);
  EXPECT_EQ(Part->Table().FOption, Part->GetOption());
  EXPECT_TRUE(Part->Block().ContainsDate(D(2026, 5, 13)));
}

// Steps 0-12 from 2026-05-13 for each shape of table.
TEST_F(LayoutSchedulesTest, NavigationStepsReachTheirDates) {
  struct TCase {
    const TShape* Shape;
    int32_t Step;
    RDate Date;
  };
  const RDate start = D(2026, 5, 31);
  const TCase cases[] = {
      {&Daily, snPrevPage, D(2026, 5, 26)},      {&Daily, snNextPage, D(2026, 6, 5)},
      {&Weekly, snPrevPage, D(2026, 5, 24)},     {&Weekly, snNextPage, D(2026, 6, 7)},
      {&FourWeekly, snPrevPage, D(2026, 5, 3)},  {&FourWeekly, snNextPage, D(2026, 6, 28)},
      {&Monthly, snPrevPage, D(2025, 5, 31)},    {&Monthly, snNextPage, D(2027, 5, 31)},
      {&MonthPage, snPrevPage, D(2026, 4, 30)},  {&MonthPage, snNextPage, D(2026, 6, 30)},
      {&MultiYear, snPrevPage, D(2025, 5, 30)},  {&MultiYear, snNextPage, D(2027, 6, 1)},
      {&Weekly, snToday, D(2026, 5, 13)},        {&Weekly, snPrevDay, D(2026, 5, 30)},
      {&Weekly, snPrevWeek, D(2026, 5, 24)},     {&Weekly, snPrevMonth, D(2026, 4, 30)},
      {&Weekly, snPrevYear, D(2025, 5, 31)},     {&Weekly, snPrevTenYears, D(2016, 5, 31)},
      {&Weekly, snNextDay, D(2026, 6, 1)},       {&Weekly, snNextWeek, D(2026, 6, 7)},
      {&Weekly, snNextMonth, D(2026, 6, 30)},    {&Weekly, snNextYear, D(2027, 5, 31)},
      {&Weekly, snNextTenYears, D(2036, 5, 31)}, {&MultiYear, snToday, D(2026, 5, 13)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Shape->Name) + " step " + IntToStr(c.Step));
    Shape(*c.Shape);
    Part->SetDate(start);
    ASSERT_EQ(Part->GetDate(), start);
    Part->Navigate(c.Step);
    EXPECT_EQ(Text(Part->GetDate()), Text(c.Date));
    EXPECT_TRUE(Part->Block().ContainsDate(c.Date));
  }
}

TEST_F(LayoutSchedulesTest, PagesAndTodayPlaceTheBlockByTheirRule) {
  Open("b0", {"2026/6/5 \"Next\"", "2026/5/26 \"Prev\""});
  Analyze();
  Shape(Daily);
  Part->SetDate(D(2026, 5, 31));
  // The next page of a daily table puts the new date on its first line (the pages stay anchored on
  // today) and selects its first entry of lane 0.
  Part->Navigate(snNextPage);
  EXPECT_EQ(Part->GetDate(), D(2026, 6, 5));
  EXPECT_EQ(Part->GetFirstShownDate(), D(2026, 6, 2));
  EXPECT_EQ(Selected(), "Next");
  EXPECT_EQ(Part->GetLane(), 0);
  EXPECT_EQ(Part->GetSelectedIndex(), 0);
  // The previous page keeps the wildcards: the last lane, no entry, the old line.
  Part->Navigate(snPrevPage);
  EXPECT_EQ(Part->GetDate(), D(2026, 5, 31));
  EXPECT_EQ(Selected(), "-");
  EXPECT_EQ(Part->GetLane(), flLastLane);

  // Today in a multi-year table lies on line Term - 2.
  Shape(MultiYear);
  Part->SetDate(D(2020, 1, 1));
  Part->Navigate(snToday);
  EXPECT_EQ(Part->GetDate(), D(2026, 5, 13));
  EXPECT_EQ(Part->Block().FRow, MultiYear.Shape.Term - 2);
}

TEST_F(LayoutSchedulesTest, SelectFiresBothEventsOnEveryCallAndYearsOnANewYear) {
  Open("b0", {"2026/5/20 \"A\""});
  Analyze();
  Shape(Weekly);
  Log.clear();
  Part->Select(D(2026, 5, 20), NoTime, flFirstLane, saAny, fiFirst, rmKeepLine);
  EXPECT_EQ(Log, (std::vector<std::string>{"date A", "item A"}));
  Log.clear();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 0, rmKeepLine);
  EXPECT_EQ(Log, (std::vector<std::string>{"date A", "item A"}));
  Log.clear();
  Part->Select(D(2027, 1, 3), NoTime, flLastLane, saAny, fiNone, rmKeepLine);
  ASSERT_EQ(Log.size(), 3u);
  EXPECT_EQ(Log[0].substr(0, 6), "years ");
  EXPECT_EQ(Log[1], "date -");
  // An invalid date is ignored: no event.
  Log.clear();
  Part->Select(D(2027, 2, 30), NoTime, flLastLane, saAny, fiNone, rmKeepLine);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Part->GetDate(), D(2027, 1, 3));
}

// A day with a bar and two list entries, and a list entry on each neighbour day.
TEST_F(LayoutSchedulesTest, ArrowKeysWalkTheEntriesOfADayAndPassOnToItsNeighbours) {
  Open("b0", {"2026/5/19 \"Before\"", "2026/5/20~2026/5/21 \"Bar\"", "A:2026/5/20 \"First\"", "C:2026/5/20 \"Second\"",
              "2026/5/22 \"After\""});
  Analyze();
  Shape(FourWeekly);
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, fiFirst, rmKeepLine);
  ASSERT_EQ(Selected(), "First");
  struct TStep {
    int32_t Step;
    const char* Selected;
    RDate Date;
  };
  const TStep steps[] = {
      {snDown, "Second", D(2026, 5, 20)}, {snUp, "First", D(2026, 5, 20)}, {snUp, "Bar", D(2026, 5, 20)},
      {snRight, "First", D(2026, 5, 20)}, {snLeft, "Bar", D(2026, 5, 20)}, {snUp, "Before", D(2026, 5, 19)},
      {snDown, "Bar", D(2026, 5, 20)},    {snDown, "First", D(2026, 5, 20)}, {snDown, "Second", D(2026, 5, 20)},
      {snDown, "Bar", D(2026, 5, 21)},    {snDown, "After", D(2026, 5, 22)}, {snLeft, "-", D(2026, 5, 15)},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(IntToStr(s.Step) + " to " + s.Selected);
    Part->Navigate(s.Step);
    EXPECT_EQ(Selected(), s.Selected);
    EXPECT_EQ(Text(Part->GetDate()), Text(s.Date));
  }
  // The up key on 29 February in a multi-year table stays.
  Shape(MultiYear);
  Part->Select(D(2028, 2, 29), NoTime, flLastLane, saAny, fiNone, rmKeepLine);
  Part->Navigate(snUp);
  EXPECT_EQ(Part->GetDate(), D(2028, 2, 29));
}

TEST_F(LayoutSchedulesTest, TheTimeRangeIsOrderedAndClamped) {
  TScheduleOption* o = Part->GetOption();
  o->SetTimeScaleStartHour(8);
  o->SetTimeScaleEndHour(20);
  Part->SetTimeRange(RTime{22, 0}, RTime{5, 30});
  EXPECT_EQ(Part->GetTimeStart(), (RTime{5, 30}));
  EXPECT_EQ(Part->GetTimeEnd(), (RTime{22, 0}));
  Part->SetTimeRange(RTime{6, 0}, RTime{7, 0});
  EXPECT_EQ(Part->GetTimeStart(), (RTime{6, 0}));
  EXPECT_EQ(Part->GetTimeEnd(), (RTime{8, 0}));
  Part->SetTimeRange(RTime{23, 0}, RTime{21, 0});
  EXPECT_EQ(Part->GetTimeStart(), (RTime{20, 0}));
  EXPECT_EQ(Part->GetTimeEnd(), (RTime{23, 0}));
  Part->SetDate(D(2026, 5, 14));
  EXPECT_EQ(Part->GetTimeStart(), NoTime);
}

// An item change and a book reload relayed to the part: nothing points at a freed entry or
// piece; a changed item stays selected, one of a book closed does not (the page finds an item of a
// book read again by what it is).
TEST_F(LayoutSchedulesTest, RelayedChangesKeepTheSelectionAndNoFreedEntry) {
  TScheduleList* book = Open("b0", {"2026/5/20 \"A\"", "2026/5/20 \"B\""});
  Relay();
  Analyze();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 1, rmKeepLine);
  ASSERT_EQ(Selected(), "B");
  TScheduleItem* b = Part->GetSelectedItem();
  b->SetCaption("B2");
  EXPECT_EQ(Selected(), "B2");
  EXPECT_EQ(Part->GetSelectedPiece()->FItem, b);
  A->Books()->Close(0);
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  EXPECT_EQ(Part->GetSelectedTableItem(), nullptr);
  EXPECT_EQ(Part->GetSelectedPiece(), nullptr);
  ASSERT_TRUE(A->Books()->OpenFile("b0", true, DataFileExt));
  EXPECT_EQ(Selected(), "-");
  // Deleted: nothing selected after the refill.
  book = static_cast<TScheduleList*>(A->Books()->GetList(0));
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 1, rmKeepLine);
  ASSERT_EQ(Selected(), "B2");
  book->Delete(1);
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  EXPECT_EQ(Selected(), "-");
  A->Reanalyze();
  EXPECT_EQ(Part->GetSelectedTableItem(), nullptr);
}

// An open book read again from its file in place: the analysis drops the pieces of its old items
// before they are freed, and the part lets go of its selected item first.
TEST_F(LayoutSchedulesTest, ABookReloadedInPlaceLeavesNoFreedPiece) {
  TScheduleList* book = Open("b0", {"2026/5/20 \"A\"", "2026/5/20 \"B\"", "2026/5/21 \"D\""});
  Open("b1", {"2026/5/20 \"C\""});
  Relay();
  Analyze();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 1, rmKeepLine);
  ASSERT_EQ(Selected(), "B");
  WriteFileBytes(Folder.Path() / "b0.vld", "=?/?/? \"b0\"\r\n2026/5/20 \"A\"\r\n2026/5/20 \"B\"\r\n");
  ASSERT_TRUE(book->LoadFromFile("b0.vld"));
  ASSERT_EQ(book->GetCount(), 2);
  EXPECT_EQ(Selected(), "-");
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  // Every piece belongs to an item of an open book.
  std::vector<std::string> titles;
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    TSchedulePiece* p = A->GetItem(i);
    if (!p->FItem) continue;
    const int32_t no = p->FItem->GetFileNo();
    ASSERT_TRUE(no == 0 || no == 1);
    TScheduleList* own = static_cast<TScheduleList*>(A->Books()->GetList(no));
    bool found = false;
    for (int32_t k = 0; k < own->GetCount(); ++k) found = found || own->Items(k) == p->FItem;
    EXPECT_TRUE(found);
    titles.push_back(p->FItem->Caption());
  }
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(LayoutSchedulesTest, LeavingTheActivePartDropsTheSelection) {
  Open("b0", {"2026/5/20 \"A\""});
  Analyze();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 0, rmKeepLine);
  ASSERT_EQ(Selected(), "A");
  Part->ActiveLayoutChanged(1, 0);
  EXPECT_EQ(Selected(), "A");
  Part->ActiveLayoutChanged(0, -1);
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  EXPECT_EQ(Part->GetSelectedTableItem(), nullptr);
  EXPECT_EQ(Part->GetDate(), NoDate);
  EXPECT_EQ(Part->GetArea(), 0);
  EXPECT_EQ(Part->GetLane(), -1);
}

// The date cursor and the time range painted over the table of an offscreen page.
TEST_F(LayoutSchedulesTest, OverlaysPaintAtTheirPlacesOnScreenOnly) {
  TBitmap bitmap;
  bitmap.SetSize(700, 500);
  Page->SetCanvas(bitmap.GetCanvas());
  TScheduleOption* o = Part->GetOption();
  Shape(FourWeekly);
  o->SetGroupDivideCount(1);
  o->GetCursorInfo()->SetStatus(1);
  o->GetCursorInfo()->SetBackColor(0x0000FF);
  auto pixel = [&](const TPoint& P) { return ColorToRGB(bitmap.GetCanvas()->GetPixel(P.X, P.Y)); };
  const RDate date = D(2026, 5, 20);
  struct TCase {
    const char* Name;
    bool DateAreaLine;
  };
  for (const TCase& c : {TCase{"frame of the whole cell", false}, TCase{"fill of the date header", true}}) {
    SCOPED_TRACE(c.Name);
    o->GetDateAreaLineInfo()->SetStatus(c.DateAreaLine ? 1 : 0);
    Part->SetDate(D(2026, 5, 13));
    Part->Realign();
    Part->Draw(Part->GetRect());
    const TRect cell = Part->Block().GetDateRect(date);
    const TRect header = Part->Block().GetDateHeaderRect(date);
    ASSERT_GT(cell.Width(), 10);
    const TPoint edge{cell.Left + 1, (cell.Top + cell.Bottom) / 2};
    const TPoint middle{(cell.Left + cell.Right) / 2, cell.Bottom - 4};
    const TPoint head{(header.Left + header.Right) / 2, (header.Top + header.Bottom) / 2};
    const TColor edgeBefore = pixel(edge), middleBefore = pixel(middle), headBefore = pixel(head);
    Part->SetDate(date);
    EXPECT_EQ(pixel(middle), middleBefore);
    // The cursor's colour laid over the table: a light fill of the header, a strong frame.
    if (c.DateAreaLine) {
      EXPECT_EQ(Part->GetCursorRects(), (TRects{header}));
      EXPECT_TRUE(ColorNear(pixel(head), BlendColor(headBefore, 0x0000FF, 0.3)));
    } else {
      EXPECT_EQ(Part->GetCursorRects(), (TRects{cell}));
      EXPECT_TRUE(ColorNear(pixel(edge), BlendColor(edgeBefore, 0x0000FF, 0.75)));
    }
  }
  // The greeting balloon's anchor: today's cell less half the boundary line (halves to even).
  o->GetBoundaryLineInfo()->SetLineWidth(3);
  TPoint today;
  Part->GetTodayPoint(today);
  const TRect todayCell = Part->Block().GetDateRect(TodayDate);
  EXPECT_EQ(today, (TPoint{todayCell.Left - 2, todayCell.Top - 2}));

  // The time range lies in the time area between its two times, across the cell.
  o->SetTimeScaleVertical(false);
  o->SetTimeAreaVisible(true);
  o->SetTimeScaleStartHour(0);
  o->SetTimeScaleEndHour(24);
  Part->SetTimeRange(RTime{12, 0}, RTime{6, 0});
  const TRect range = Part->TimeRangeRect();
  const TRect area = Part->Block().GetTimeArea(Part->Block().GetDateRect(date));
  // 6:00 and 12:00 of a 24-hour axis, rounded halves to even.
  EXPECT_EQ(range.Left, area.Left + static_cast<int32_t>(std::nearbyint(area.Width() / 4.0)));
  EXPECT_EQ(range.Right, area.Left + static_cast<int32_t>(std::nearbyint(area.Width() / 2.0)));
  EXPECT_EQ(range.Top, area.Top);
  EXPECT_EQ(range.Bottom, area.Bottom);
  const TPoint inside{(range.Left + range.Right) / 2, (range.Top + range.Bottom) / 2};
  const TColor painted = pixel(inside);
  Part->Draw(Part->GetRect());
  EXPECT_EQ(pixel(inside), painted);

  // Nothing of either while the page's view shows the paper preview.
  TOwned<TWinControl> host(New<TWinControl>(nullptr));
  TLayoutView* view = New<TLayoutView>(host.get(), TDataItemClass::Of<TScheduleStyle>(), nullptr);
  view->SetPrintView(true);
  Page->SetView(view);
  struct TLeaveView {
    TLayoutList& Page;
    ~TLeaveView() { Page.SetView(nullptr); }
  } leave{*Page};
  const RDate other = D(2026, 5, 21);
  const TRect otherCell = Part->Block().GetDateRect(other);
  const TPoint otherEdge{otherCell.Left + 1, (otherCell.Top + otherCell.Bottom) / 2};
  const TColor before = pixel(otherEdge);
  Part->SetDate(other);
  EXPECT_EQ(pixel(otherEdge), before);
  const TRect area2 = Part->Block().GetTimeArea(otherCell);
  const TPoint rangeMiddle{area2.Left + area2.Width() * 3 / 8, (area2.Top + area2.Bottom) / 2};
  const TColor rangeBefore = pixel(rangeMiddle);
  Part->SetTimeRange(RTime{6, 0}, RTime{12, 0});
  EXPECT_EQ(pixel(rangeMiddle), rangeBefore);
}

TEST_F(LayoutSchedulesTest, UndoAndRedoMoveTheItemAndKeepItSelected) {
  DataListUndo->Clear();
  DataListUndo->SetDontAddUndo(false);
  TScheduleList* book = Open("b0", {"2026/5/20 \"A\""});
  Relay();
  Analyze();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 0, rmKeepLine);
  TScheduleItem* item = Part->GetSelectedItem();
  ASSERT_NE(item, nullptr);
  book->Items(0)->SetText("2026/5/21 \"A\"");
  ASSERT_EQ(Part->Table().FindByItem(D(2026, 5, 21), item) != nullptr, true);
  ASSERT_TRUE(DataListUndo->CanUndo());
  Log.clear();
  Part->Undo();
  EXPECT_NE(Part->Table().FindByItem(D(2026, 5, 20), item), nullptr);
  EXPECT_EQ(Part->Table().FindByItem(D(2026, 5, 21), item), nullptr);
  EXPECT_EQ(Part->GetSelectedItem(), item);
  EXPECT_EQ(Selected(), "A");
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.front().substr(Log.front().size() - 5), "force");
  EXPECT_EQ(Log.back(), "item A");
  Part->Redo();
  EXPECT_NE(Part->Table().FindByItem(D(2026, 5, 21), item), nullptr);
  EXPECT_EQ(Part->GetSelectedItem(), item);
  // Moved off the part's date, the item stays marked where the part shows it, and the commands act
  // on that row.
  ASSERT_NE(Part->GetSelectedTableItem(), nullptr);
  EXPECT_EQ(Part->GetSelectedTableItem()->FDate, D(2026, 5, 21));
  DataListUndo->Clear();
}

// The part laid out smaller than its rows: a marked row that no longer fits its cell is no longer
// selected, so that no command acts on an item the person cannot see.
TEST_F(LayoutSchedulesTest, ARowThatNoLongerFitsItsCellIsNoLongerSelected) {
  TBitmap bitmap;
  bitmap.SetSize(700, 500);
  Page->SetCanvas(bitmap.GetCanvas());
  Shape(MonthPage);
  Open("b0", {"2026/5/20 \"A\"", "2026/5/20 \"B\"", "2026/5/20 \"C\""});
  Relay();
  Analyze();
  Part->SetDate(D(2026, 5, 13));
  Part->Realign();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 2, rmKeepLine);
  ASSERT_EQ(Selected(), "C");
  Log.clear();
  Page->SetPageRect({0, 0, 700, 120});
  Part->Realign();
  EXPECT_EQ(Part->GetSelectedItem(), nullptr);
  EXPECT_EQ(Selected(), "-");
  EXPECT_EQ(Log, (std::vector<std::string>{"item -"}));
  // A row that still fits stays selected.
  Page->SetPageRect({0, 0, 700, 500});
  Part->Realign();
  Part->Select(D(2026, 5, 20), NoTime, 0, tkList, 0, rmKeepLine);
  ASSERT_EQ(Selected(), "A");
  Page->SetPageRect({0, 0, 690, 490});
  Part->Realign();
  EXPECT_EQ(Selected(), "A");
}

// The part on a page view in an offscreen window: the date cursor reaches the screen.
TEST_F(LayoutSchedulesTest, OnAPageViewTheDateCursorReachesTheScreen) {
  Open("b0", {"2026/5/14 10:00-12:00 \"A\""});
  TScheduleViewHost h("5Daily");
  TLayoutSchedule* part = h.Part();
  ASSERT_NE(part, nullptr);
  part->SetAnalyze(A.get());
  A->SetRange(2026, 1, true);
  part->RebuildTables();
  TScheduleOption* o = part->GetOption();
  o->GetCursorInfo()->SetStatus(1);
  o->GetCursorInfo()->SetBackColor(0x0000FF);
  o->GetDateAreaLineInfo()->SetStatus(0);  // the cursor is a frame
  const RDate date = D(2026, 5, 14);
  part->SetDate(date);
  part->SetDateCursorVisible(false);
  h.Paint();
  ASSERT_GT(part->Block().GetDateRect(date).Width(), 10);
  ASSERT_EQ(part->GetCursorRects().size(), 1u);
  const TRect cursor = part->GetCursorRects().front();
  const TPoint inCursor{cursor.Left + 1, (cursor.Top + cursor.Bottom) / 2};
  const TColor without = h.Pixel(inCursor);
  part->SetDateCursorVisible(true);
  h.Paint();
  EXPECT_TRUE(ColorNear(h.Pixel(inCursor), BlendColor(without, 0x0000FF, 0.75)));
}
