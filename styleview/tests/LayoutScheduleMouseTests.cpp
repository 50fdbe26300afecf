/*
 * Drives a laid-out weekly schedule part with synthetic mouse input and checks what it answers:
 * hit tests, selection, the time balloon, hints and previews, and clicks on the marks of entries.
 * A test opens books, sets options and then calls Show, which analyses, lays out and draws; the
 * points to press are read back from the part's block geometry or from the positions it measured.
 * Bitmaps for marks, the message box answer, the process starter and the current hint live outside
 * the fixture, so tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "styleview/layout/Balloons.h"
#include "platform/controls/Dialogs.h"
#include "foundation/view/HintWindows.h"
#include "platform/system/Processes.h"
#include "foundation/model/DataListUndos.h"
#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "platform/system/SysUtils.h"
#include "styleview/tests/TablePartTestSupport.h"
#include "testsupport/TestSupport.h"

namespace {

// A weekly part of one lane with a vertical time area from 8:00 to 20:00, drawn on a bitmap so
// that the positions of the entries are measured; today 2026-05-13.
class LayoutScheduleMouseTest : public testing::Test, protected TTablePartPage {
protected:
  // The canvas has to be set before Show draws. The page is 1500 high so that twelve hours of time
  // scale spread over enough pixels to tell quarter hours apart.
  LayoutScheduleMouseTest() : TTablePartPage(1500) {
    Bitmap.SetSize(700, 1500);
    Page->SetCanvas(Bitmap.GetCanvas());
    TScheduleOption* o = Part->GetOption();
    ApplyShape(*o, RShape{.Cycle = 7, .Term = 1});
    o->SetGroupDivideCount(1);
    o->SetTimeAreaVisible(true);
    o->SetTimeScaleVertical(true);
    o->SetTimeScaleStartHour(8);
    o->SetTimeScaleEndHour(20);
    o->SetTimeAreaPercent(90);
    Part->OnMouseDown = [this](TLayout*, TMouseButton, TShiftState, int32_t, int32_t) { ++MouseDowns; };
  }
  // The balloon test ends with a balloon still open, so it is closed here before the part goes
  // away.
  ~LayoutScheduleMouseTest() override {
    CloseBalloon();
    Page.reset();  // before the bitmap its canvas belongs to
  }

  TScheduleList* Open(const std::vector<std::string>& Lines) { return OpenTestBook(*A, Folder, "b0", Lines); }
  // Call it after the books are opened and the options set. The order matters: the analysis fills
  // the range, the tables are built from it, Realign places them, and the drawing measures the
  // positions that PositionOf looks up.
  void Show() {
    A->SetRange(2026, 1, true);
    Part->RebuildTables();
    Part->Realign();
    Part->Draw(Part->GetRect());
  }
  // Takes lane 0, the single lane the constructor leaves in a day.
  TRect TimeArea(const RDate& Date) const {
    TScheduleBlock& b = Part->Block();
    return b.GetTimeArea(b.GetLaneRect(Date, 0));
  }
  // The point of a time on the day's time area, in its middle across.
  TPoint TimePoint(const RDate& Date, int32_t Minutes) const {
    const TRect r = TimeArea(Date);
    // Minutes count from the scale's start at 8:00, not from midnight, over the 720 minutes up to
    // 20:00. On an area 1200 high, 365 minutes (14:05) give 1200 * 365 / 720 = 608 pixels below
    // the top. The product is taken in 64 bits and the quotient is cut down, so a point can lie
    // slightly before its time.
    return {(r.Left + r.Right) / 2, r.Top + static_cast<int32_t>(static_cast<int64_t>(r.Height()) * Minutes / (12 * 60))};
  }
  // The first measured rectangle of Kind (and Icon) for the item of Caption.
  TRect PositionOf(const std::string& Caption, uint8_t Kind, uint8_t Icon) const {
    TSchedulePositionInfoList* list = Part->PositionInfos();
    for (int32_t i = 0; i < list->Count(); ++i) {
      TSchedulePositionInfo* p = list->GetItem(i);
      // Measured positions need not belong to an entry, so both the table item and its piece are
      // tested before the caption is read.
      const TSchedulePiece* piece = p->FTableItem ? p->FTableItem->FPiece : nullptr;
      if (piece && piece->FItem && piece->FItem->Caption() == Caption && p->FKind == Kind && p->FIcon == Icon)
        return p->FVisibleRect;
    }
    // With no match the rectangle is empty, which a test can catch by asserting that its width is
    // above zero.
    return {};
  }

  TBitmap Bitmap;
  // Counts how often the part passes a press on to its OnMouseDown handler.
  int32_t MouseDowns = 0;
};

}  // namespace

TEST_F(LayoutScheduleMouseTest, HitTestTellsTheAreaDateLaneAndTimeInQuarterHours) {
  Show();
  const RDate day = D(2026, 5, 14);
  TScheduleBlock& b = Part->Block();
  const TRect header = b.GetDateHeaderRect(day);
  const TRect area = TimeArea(day);
  // Over 132 pixels for 720 minutes, one pixel is less than 5.5 minutes. The last pixel of the
  // area therefore starts after 19:54, which the last case below depends on.
  ASSERT_GT(area.Height(), 12 * 11) << "a quarter hour needs more than two pixels";
  struct TCase {
    const char* Name;
    TPoint Point;
    uint8_t Area;
    RDate Date;
    RTime Time;
  };
  // The times aim five or ten minutes past a quarter because TimePoint cuts down to whole pixels:
  // exactly 14:00 could land on a pixel that still belongs to 13:45. So 14:05 must give 14:00 and
  // 14:40 must give 14:30, while the last pixel before 20:00 goes up to the end of the scale.
  const TCase cases[] = {
      {"outside the table", {-5, -5}, 0, NoDate, NoTime},
      {"date header", Middle(header), 1, day, NoTime},
      {"start of the scale", {Middle(area).X, area.Top}, 3, day, {8, 0}},
      {"middle of the scale", TimePoint(day, 6 * 60 + 5), 3, day, {14, 0}},
      {"minutes rounded down to a quarter", TimePoint(day, 6 * 60 + 40), 3, day, {14, 30}},
      {"past minute 54 of the last hour", {Middle(area).X, area.Bottom - 1}, 3, day, {20, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const RScheduleHitInfo hit = Part->HitTest(c.Point);
    EXPECT_EQ(hit.Area, c.Area);
    EXPECT_EQ(hit.Date, c.Date);
    EXPECT_EQ(hit.Time, c.Time);
    // Lane 0 is required from area 2 upwards and -1 outside the table. For the date header the
    // value is compared with itself, so whatever lane it reports is accepted.
    EXPECT_EQ(hit.Lane, c.Area >= 2 ? 0 : (c.Area == 0 ? -1 : hit.Lane));
    EXPECT_EQ(hit.Piece, nullptr);
    EXPECT_EQ(hit.PositionKind, 0);
  }
}

TEST_F(LayoutScheduleMouseTest, HitOnATimeEntryGivesItsPieceKindAndOffset) {
  Open({"2026/5/14 10:00~12:00 \"A\""});
  Show();
  const RDate day = D(2026, 5, 14);
  const TPoint p = TimePoint(day, 3 * 60 + 20);  // 11:20, entry from 10:00
  const RScheduleHitInfo hit = Part->HitTest(p);
  ASSERT_NE(hit.Piece, nullptr);
  EXPECT_EQ(hit.Piece->FItem->Caption(), "A");
  EXPECT_EQ(hit.Area, 3);
  // 11:20 is rounded down to 11:15, so the offset has to be minus one hour and fifteen minutes to
  // lead back to 10:00.
  EXPECT_EQ(hit.Time, (RTime{11, 15}));
  // The entry's start less the pointed time: a new start is the target time plus the offset.
  EXPECT_EQ(AddTime(hit.Time, hit.TimeOffset), (RTime{10, 0}));
  // Which of the three kinds lies under the point depends on how the entry is laid out, so each of
  // them is accepted.
  EXPECT_TRUE(hit.PositionKind == pkTime || hit.PositionKind == pkStartTime || hit.PositionKind == pkEndTime);
  EXPECT_GT(hit.ElementRect.Width(), 0);
}

TEST_F(LayoutScheduleMouseTest, APressOnAFreeTimeShowsItInTheBalloonUntilRelease) {
  Open({"2026/5/14 10:00~12:00 \"A\""});
  Show();
  const RDate day = D(2026, 5, 14);
  const TPoint free = TimePoint(day, 7 * 60 + 50);  // 15:50
  Part->MouseDown(mbLeft, {}, free);
  ASSERT_NE(BalloonForm, nullptr);
  // 470 minutes after 8:00 is 15:50, and the balloon shows the quarter hour below it, as the hit
  // test does.
  EXPECT_EQ(BalloonForm->GetText(), "15:45");
  EXPECT_EQ(Part->GetDate(), day);
  EXPECT_EQ(MouseDowns, 1);
  Part->MouseUp(mbLeft, {}, free);
  EXPECT_EQ(BalloonForm, nullptr);

  // A press on the entry shows none and selects it.
  Part->MouseDown(mbLeft, {}, TimePoint(day, 2 * 60 + 30));
  // 150 minutes after 8:00 is 10:30, inside the entry from 10:00 to 12:00.
  EXPECT_EQ(BalloonForm, nullptr);
  ASSERT_NE(Part->GetSelectedItem(), nullptr);
  EXPECT_EQ(Part->GetSelectedItem()->Caption(), "A");
  EXPECT_EQ(Part->GetArea(), 3);
  Part->MouseUp(mbLeft, {}, TimePoint(day, 2 * 60 + 30));

  // The time range of the balloon's text.
  Part->ShowTimeBalloon({10, 10}, {9, 5}, {10, 30});
  ASSERT_NE(BalloonForm, nullptr);
  // The hour has no leading zero, but the minutes keep two digits.
  EXPECT_EQ(BalloonForm->GetText(), "9:05 ～ 10:30");
}

TEST_F(LayoutScheduleMouseTest, APressInsideARunKeepsItAndShiftExtendsFromThePreviousPress) {
  Show();
  TScheduleBlock& b = Part->Block();
  Part->SelectDateRange(D(2026, 5, 12), D(2026, 5, 14), 0);
  Part->MouseDown(mbLeft, {}, Middle(b.GetDateHeaderRect(D(2026, 5, 13))));
  EXPECT_EQ(Part->GetSelectedDates().size(), 3u);
  // The press falls inside the selected run, so the three days stay selected and the handler is
  // not called. That leaves the run intact for a drag.
  EXPECT_EQ(MouseDowns, 0);

  // The 11th is outside the run: the run is dropped, the date moves and the handler is called.
  // This press is also the anchor for the Shift press that follows.
  Part->MouseDown(mbLeft, {}, Middle(b.GetDateHeaderRect(D(2026, 5, 11))));
  EXPECT_TRUE(Part->GetSelectedDates().empty());
  EXPECT_EQ(Part->GetDate(), D(2026, 5, 11));
  EXPECT_EQ(MouseDowns, 1);
  // The new run goes from the anchor on the 11th to the pressed 15th, both ends included.
  Part->MouseDown(mbLeft, {ssShift}, Middle(b.GetDateHeaderRect(D(2026, 5, 15))));
  EXPECT_EQ(Part->GetSelectedDates(),
            (TDates{D(2026, 5, 11), D(2026, 5, 12), D(2026, 5, 13), D(2026, 5, 14), D(2026, 5, 15)}));
}

TEST_F(LayoutScheduleMouseTest, HintsOfTheMarks) {
  TScheduleList* book = Open({"2026/5/14 \"Memo\"", "2026/5/14 \"Todo\""});
  book->Items(0)->SetMemo(std::string(300, 'x'));
  book->Items(1)->SetTodo(true);
  Part->GetOption()->SetIconTodoVisible(true);
  // Without the time area the entries are all found in the list, where PositionOf looks for them
  // with pkList.
  Part->GetOption()->SetTimeAreaVisible(false);
  // The bitmaps are put in place before Show, because it draws the marks and measures where they
  // are.
  for (TScheduleIcon icon : {siTodo, siMemo}) {
    ScheduleIconBitmaps[icon] = new TBitmap;
    ScheduleIconBitmaps[icon]->SetSize(8, 8);
  }
  Show();
  struct TCase {
    const char* Caption;
    uint8_t Icon;
    std::string Text;
    bool Limited;
  };
  const TCase cases[] = {
      {"Memo", siMemo, std::string(300, 'x'), true},
      {"Todo", siTodo, "未完了", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    const TRect r = PositionOf(c.Caption, pkList, c.Icon);
    ASSERT_GT(r.Width(), 0);
    std::string text;
    TRect rect;
    ROtherHintInfo settings;
    TPoint pos;
    Part->GetHint(Middle(r), text, rect, settings, pos);
    EXPECT_EQ(text, c.Text);
    // A memo can be of any length, so its hint is held to a width of 400; the fixed text of the
    // to-do mark needs no limit.
    EXPECT_EQ(settings.LimitWidth, c.Limited);
    if (c.Limited) {
      EXPECT_EQ(settings.MaxWidth, 400);
    }
  }
  FreeScheduleIcons();
}

// An entry cut off in the list, and every entry of the time area, show their whole text in a
// preview drawn by the part; an entry shown in full has no hint.
TEST_F(LayoutScheduleMouseTest, APreviewShowsTheWholeTextOfAnEntry) {
  std::string longCaption;
  for (int32_t i = 0; i < 4; ++i) longCaption += "とても長い予定の題名で一行には収まらないもの";
  Open({"2026/5/14 \"" + longCaption + "\"", "2026/5/14 \"短\"", "2026/5/14 10:00~12:00 \"Time\""});
  // The long caption must stay on one line and be cut off there, since a caption shown in full
  // gets no hint.
  Part->GetOption()->SetScheduleReturn(false);
  // Half for the time area, instead of the fixture's 90 percent, leaves the list entries more room
  // beside the timed one.
  Part->GetOption()->SetTimeAreaPercent(50);
  Show();
  struct TCase {
    std::string Caption;
    uint8_t Kind;
    bool Preview;
  };
  const TCase cases[] = {{longCaption, pkList, true}, {"短", pkList, false}, {"Time", pkTime, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Caption);
    const TRect r = PositionOf(c.Caption, c.Kind, siNone);
    ASSERT_GT(r.Width(), 0);
    std::string text;
    TRect rect;
    ROtherHintInfo settings;
    // A position no preview would use, so the comparison below fails if GetHint leaves it unset.
    TPoint pos{-1, -1};
    Part->GetHint(Middle(r), text, rect, settings, pos);
    if (!c.Preview) {
      EXPECT_EQ(text, "");
      EXPECT_FALSE(settings.OnPaint);
      continue;
    }
    // The preview has to cover the same element that the hit test reports for the point.
    const TRect element = Part->HitTest(Middle(r)).ElementRect;
    // The text of a preview is 100 bytes long whatever the caption, even for the four letters of
    // "Time". What the person sees comes from OnPaint.
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(rect, element);
    EXPECT_EQ(pos, (TPoint{element.Left, element.Top}));
    ASSERT_TRUE(settings.OnPaint);
    TPoint size;
    // OnPaint is called in two passes. With true and an unbounded rectangle it measures and
    // returns the size; with false it draws into a rectangle of that size.
    settings.OnPaint(Bitmap.GetCanvas(), {0, 0, MaxInt, MaxInt}, true, size);
    if (c.Kind == pkTime) {
      // An entry with an end time is at least as large as it is drawn.
      EXPECT_GE(size.X, element.Width());
      EXPECT_GE(size.Y, element.Height());
      continue;
    }
    // Wrapped to the entry's width: more lines than the one the list shows.
    EXPECT_LE(size.X, r.Width() + 8);
    // More than one and a half rows means at least a second line: for a row 16 high the preview
    // must exceed 24.
    EXPECT_GT(size.Y, r.Height() * 3 / 2);
    // Drawn on the hint colour, with text on its last lines too.
    TBitmap hint;
    hint.SetSize(size.X, size.Y);
    TPoint unused;
    settings.OnPaint(hint.GetCanvas(), {0, 0, size.X, size.Y}, false, unused);
    // clInfoBk is a system colour, so it is resolved to RGB before it is compared with pixels.
    const TColor back = ColorToRGB(clInfoBk);
    EXPECT_EQ(ColorToRGB(hint.GetCanvas()->GetPixel(1, 1)), back);
    int32_t inked = 0;
    // Just the lower half is counted, since text that stopped after its first lines would leave it
    // blank. Each pixel that differs from the background adds one.
    for (int32_t y = size.Y / 2; y < size.Y; ++y)
      for (int32_t x = 0; x < size.X; ++x) inked += ColorToRGB(hint.GetCanvas()->GetPixel(x, y)) != back;
    EXPECT_GT(inked, 10);
  }
}

// The day number of a day with entries shows the day's cell enlarged, framed in the day's colour.
TEST_F(LayoutScheduleMouseTest, ADayPreviewEnlargesTheCellOfADayWithEntries) {
  Open({"2026/5/14 \"予定\""});
  TScheduleOption* o = Part->GetOption();
  o->SetTimeAreaVisible(false);
  o->SetDatePosition(1);
  o->SetDateDayPosition(3);  // the day number at the start of a band across the cell's top
  // The least size of the enlarged cell; a cell that is larger in one direction keeps its own size
  // there.
  o->SetHintBlockSizeWidth(300);
  o->SetHintBlockSizeHeight(40);
  const RDate day = D(2026, 5, 14);
  o->GetScheduleWeekViewInfo(day)->SetStatus(1);
  o->GetScheduleWeekViewInfo(day)->SetBackColor(0x33CC99);
  Show();
  TScheduleBlock& b = Part->Block();
  const TRect header = b.GetDateHeaderRect(day);
  // The part of the band that gives a preview is twice as long as the band is high. The extra four
  // pixels keep the second case, two pixels from the right end, outside it.
  ASSERT_GT(header.Width(), 2 * header.Height() + 4) << "the band is longer than the preview's part of it";
  const TRect area{header.Left, header.Top, header.Left + 2 * header.Height(), header.Bottom};
  struct TCase {
    const char* Name;
    TPoint Point;
    bool Preview;
  };
  const TCase cases[] = {
      {"on the day number", {header.Left + 1, Middle(header).Y}, true},
      {"further along the band", {header.Right - 2, Middle(header).Y}, false},
      {"a day without entries", Middle(b.GetDateHeaderRect(D(2026, 5, 15))), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text;
    TRect rect;
    ROtherHintInfo settings;
    TPoint pos{-1, -1};
    Part->GetHint(c.Point, text, rect, settings, pos);
    if (!c.Preview) {
      EXPECT_EQ(text, "");
      EXPECT_FALSE(settings.OnPaint);
      continue;
    }
    EXPECT_EQ(text.size(), 100u);
    EXPECT_EQ(settings.Inset, 4);
    EXPECT_EQ(pos, (TPoint{area.Left, area.Top}));
    // The hint's rectangle starts at the day number and has the size from the options, even where
    // the drawing itself turns out larger.
    EXPECT_EQ(rect, Bounds(area.Left, area.Top, 300, 40));
    ASSERT_TRUE(settings.OnPaint);
    const TRect cell = b.GetDateRect(day);
    TPoint size;
    settings.OnPaint(Bitmap.GetCanvas(), {0, 0, MaxInt, MaxInt}, true, size);
    // Width and height are chosen separately: a cell 100 wide and 200 high would give 300 by 200.
    EXPECT_EQ(size, (TPoint{std::max(300, cell.Width()), std::max(40, cell.Height())}));
    TBitmap hint;
    hint.SetSize(size.X, size.Y);
    TCanvas* canvas = hint.GetCanvas();
    TPoint unused;
    settings.OnPaint(canvas, {0, 0, size.X, size.Y}, false, unused);
    // OnPaint leaves the day's colour in the canvas's brush, so the brush is read after the
    // drawing pass.
    EXPECT_EQ(ColorToRGB(canvas->Brush.Color), 0x33CC99) << "the window's frame takes the day's colour";
    EXPECT_EQ(ColorToRGB(canvas->GetPixel(size.X - 2, size.Y - 2)), 0x33CC99);
  }
}

// A day preview is drawn with its own table's lines, whichever table of the page was drawn last
// (here one whose boundary lines are six units wide).
TEST_F(LayoutScheduleMouseTest, ADayPreviewKeepsItsOwnLinesAfterAnotherTableIsDrawn) {
  Open({"2026/5/14 \"予定\"", "2026/5/14 9:00 \"朝\""});
  TScheduleOption* o = Part->GetOption();
  o->SetDatePosition(1);
  o->SetDateDayPosition(3);
  o->GetBoundaryLineInfo()->SetLineWidth(1);
  Show();
  const RDate day = D(2026, 5, 14);
  const TRect header = Part->Block().GetDateHeaderRect(day);
  // Measures and then draws the day preview on a bitmap of its own. The image is copied because
  // that bitmap ends with the lambda.
  auto preview = [&] {
    std::string text;
    TRect rect;
    ROtherHintInfo settings;
    TPoint pos;
    Part->GetHint({header.Left + 1, Middle(header).Y}, text, rect, settings, pos);
    TBitmap hint;
    // Without a preview the bitmap has no size yet, and the null check on the first image is there
    // to catch that.
    if (!settings.OnPaint) return hint.Image().copy();
    TPoint size;
    settings.OnPaint(Bitmap.GetCanvas(), {0, 0, MaxInt, MaxInt}, true, size);
    hint.SetSize(size.X, size.Y);
    TPoint unused;
    settings.OnPaint(hint.GetCanvas(), {0, 0, size.X, size.Y}, false, unused);
    return hint.Image().copy();
  };
  const QImage own = preview();
  ASSERT_FALSE(own.isNull());

  // A second part on the same page, over the same analysis, so that both tables share the page's
  // drawing.
  auto* other = static_cast<TLayoutSchedule*>(
      Page->AddLayout(TLayoutClass::Of<TLayoutSchedule>(), TLayoutOptionClass::Of<TScheduleOption>()));
  other->SetAnalyze(A.get());
  TScheduleOption* wide = other->GetOption();
  // Assign comes first, since it would otherwise overwrite the width of six with the first part's
  // width of one.
  wide->Assign(o);
  wide->GetBoundaryLineInfo()->SetLineWidth(6);
  other->SetLayout({0, 0, 100, 100});
  other->RebuildTables();
  other->Realign();
  // This makes the other table the last one drawn before the preview is painted again and compared
  // with the first image.
  other->Draw(other->GetRect());
  EXPECT_TRUE(SameImage(preview(), own));
}

// The tables refilled or the part freed: a preview it handed to the hint window is taken back.
TEST_F(LayoutScheduleMouseTest, APreviewGoesWithTheEntriesItShows) {
  Open({"2026/5/14 10:00~12:00 \"Time\""});
  Show();
  const TPoint p = Middle(PositionOf("Time", pkTime, siNone));
  // Fills the shared OtherHintInfo rather than a local one, because that is where the part must
  // take its preview back. The reset beforehand makes sure that a true result comes from this
  // call.
  auto hint = [&] {
    std::string text;
    TRect rect;
    TPoint pos;
    ResetOtherHintInfo();
    Part->GetHint(p, text, rect, OtherHintInfo, pos);
    return static_cast<bool>(OtherHintInfo.OnPaint);
  };
  ASSERT_TRUE(hint());
  Part->RebuildTables();
  EXPECT_FALSE(OtherHintInfo.OnPaint);
  // The rebuilt tables are drawn again first, so that the hint finds a measured entry under the
  // point.
  Part->Draw(Part->GetRect());
  ASSERT_TRUE(hint());
  // Frees the part along with the page, so neither Part nor the lambda may be used from here on.
  // The painter must be gone too, as it would draw with a freed part.
  Page.reset();
  EXPECT_FALSE(OtherHintInfo.OnPaint);
  ResetOtherHintInfo();
}

// A program among the attachments runs only after the user agreed to it; documents open at once.
TEST_F(LayoutScheduleMouseTest, DoubleClicksOnMarksEditTheMemoOrOpenTheAttachment) {
  const std::string program = Folder.File("tool.sh");
  const std::string document = Folder.File("note.txt");
  std::ofstream(Folder.Path() / "tool.sh") << "#!/bin/sh\n";
  std::ofstream(Folder.Path() / "note.txt") << "note\n";
  // The script alone is made executable, so it stands for the program and note.txt for the
  // document.
  std::filesystem::permissions(Folder.Path() / "tool.sh", std::filesystem::perms::owner_all);
  TScheduleList* book = Open({"2026/5/14 \"Memo\"", "2026/5/14 \"Tool\"", "2026/5/14 \"Note\""});
  book->Items(0)->SetMemo("memo");
  for (int32_t i : {1, 2}) {
    TStringList attach;
    attach.Add(i == 1 ? program : document);
    book->Items(i)->SetAttach(&attach);
  }
  for (TScheduleIcon icon : {siMemo, siAttach}) {
    ScheduleIconBitmaps[icon] = new TBitmap;
    ScheduleIconBitmaps[icon]->SetSize(8, 8);
  }
  Part->GetOption()->SetTimeAreaVisible(false);
  Show();
  std::vector<std::string> log;
  // Kept so that the real starter can be put back at the end.
  const TProcessStarter realStarter = DetachedProcessStarter();
  Part->OnEditMemo = [&](TLayout*, int32_t Value) { log.push_back("memo " + std::to_string(Value)); };
  // Records the program and its last argument and reports success, so nothing is really launched.
  DetachedProcessStarter() = [&](const TProcessStart& Start) {
    log.push_back("start " + Start.Program + (Start.Args.empty() ? "" : " " + Start.Args.back()));
    return true;
  };
  // The message handler reads this through its reference, so changing it later changes the next
  // reply.
  TModalResult answer = mrNo;
  MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
    log.push_back(Msg.find("tool.sh") != std::string::npos ? "asked tool.sh" : "asked");
    return answer;
  };
  // Sends a press and a release before the double click, as a real mouse does. The 7 is an
  // arbitrary value that must come out again in OnEditMemo.
  auto dblClick = [&](const char* Caption, uint8_t Icon) {
    const TPoint p = Middle(PositionOf(Caption, pkList, Icon));
    Part->MouseDown(mbLeft, {}, p);
    Part->MouseUp(mbLeft, {}, p);
    Part->DblClick(p, 7);
  };
  const std::string native = (Folder.Path() / "tool.sh").string();
  dblClick("Memo", siMemo);
  dblClick("Tool", siAttach);  // declined
  answer = mrYes;
  dblClick("Tool", siAttach);
  dblClick("Note", siAttach);
  // The first double click on the script adds its question alone, the second adds the question and
  // the start. The text file goes to xdg-open with no question.
  EXPECT_EQ(log, (std::vector<std::string>{"memo 7", "asked tool.sh", "asked tool.sh", "start " + native,
                                           "start xdg-open " + (Folder.Path() / "note.txt").string()}));
  // Both handlers hold references to locals of this test, so they must be gone before it returns.
  DetachedProcessStarter() = realStarter;
  MessageDlgAnswer() = nullptr;
  FreeScheduleIcons();
}

TEST_F(LayoutScheduleMouseTest, AClickOnATodoMarkChecksItUnlessTheBookIsReadOnly) {
  std::string text = "=?/?/? \"ro\"\r\n2026/5/14 \"Locked\"\r\n";
  WriteFileBytes(Folder.Path() / "ro.vld", text);
  // Write permission is taken away before the book is opened, so that opening it finds the file
  // read-only.
  std::filesystem::permissions(Folder.Path() / "ro.vld", std::filesystem::perms::owner_read);
  ASSERT_TRUE(A->Books()->OpenFile("ro", true, DataFileExt));
  TScheduleList* locked = static_cast<TScheduleList*>(A->Books()->FindList("ro"));
  TScheduleList* book = Open({"2026/5/14 \"Open\""});
  ASSERT_TRUE(locked->IsReadOnly());
  // The mark is set directly on the item, even in the read-only book; the change that must be
  // refused is the click on it.
  locked->Items(0)->SetTodo(true);
  book->Items(0)->SetTodo(true);
  ScheduleIconBitmaps[siTodo] = new TBitmap;
  ScheduleIconBitmaps[siTodo]->SetSize(8, 8);
  Part->GetOption()->SetIconTodoVisible(true);
  Part->GetOption()->SetTimeAreaVisible(false);
  Show();
  std::vector<std::string> boxes;
  MessageDlgAnswer() = [&](const std::string& Msg, TMsgDlgType, const std::vector<TMsgDlgBtn>&) {
    boxes.push_back(Msg);
    return mrOk;
  };
  // Both points are taken before the first click, so they come from the same drawing.
  const TPoint lockedMark = Middle(PositionOf("Locked", pkList, siTodo));
  const TPoint openMark = Middle(PositionOf("Open", pkList, siTodo));
  // Click carries no position of its own, so the press before it tells the part which mark is
  // meant.
  Part->MouseDown(mbLeft, {}, lockedMark);
  Part->Click();
  EXPECT_FALSE(locked->Items(0)->GetChecked());
  EXPECT_EQ(boxes, (std::vector<std::string>{"リードオンリーのため変更することができません。"}));
  // Either index may be the read-only book, so the test does not depend on the order of the books.
  EXPECT_TRUE(Part->IsBookReadOnly(0) || Part->IsBookReadOnly(1));
  // Numbers outside the list of books, below and above, count as not read-only.
  EXPECT_FALSE(Part->IsBookReadOnly(-1));
  EXPECT_FALSE(Part->IsBookReadOnly(5));
  // Emptied so that the check below speaks for the second click alone.
  boxes.clear();
  Part->MouseDown(mbLeft, {}, openMark);
  Part->Click();
  EXPECT_TRUE(book->Items(0)->GetChecked());
  // The check date is the held today, the 13th, not the entry's own date, the 14th.
  EXPECT_EQ(book->Items(0)->CheckDate(), D(2026, 5, 13));
  EXPECT_TRUE(boxes.empty());
  MessageDlgAnswer() = nullptr;
  FreeScheduleIcons();
}

