#include <gtest/gtest.h>

#include <QImage>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "testsupport/HeldToday.h"
#include "styleview/tests/OccurrenceTestSupport.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/tests/OptionTestSupport.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "styleview/table/ScheduleBlocks.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/drawing/Screens.h"
#include "foundation/calendar/SunRise.h"
#include "testsupport/TestSandbox.h"
#include "testsupport/TestSupport.h"
#include "foundation/model/ViewInfos.h"

namespace {

TOwned<TTimeSet> TimeOf(const std::string& Text) {
  TOwned<TTimeSet> t = MakeOwned<TTimeSet>(nullptr);
  t->SetText(Text);
  return t;
}

// A part's view of the renderer: an off-screen page, a schedule option, and the entries of the
// days as the part hands them out.
class ScheduleDrawPixels : public testing::Test, protected TScheduleEntrySource {
protected:
  void SetUp() override {
    Option = MakePart<TScheduleOption>();
    Page = std::make_unique<TBitmap>();
    Page->SetSize(420, 320);
    State.FCanvas = Page->GetCanvas();
    FillRectClipped(State.FCanvas, {0, 0, 420, 320}, {0, 0, 420, 320}, Paper);
    State.FStyle = Option.get();
    State.FLineWidth = 1;
    State.FEntries = this;
    FSmoothing = GetTextSmoothing();
    SetTextSmoothing(false);
  }
  void TearDown() override {
    SetTextSmoothing(FSmoothing);
    FreeScheduleDraws();
  }
  TTableItem* FindEntry(const RDate& Date, int32_t, int32_t Kind, int32_t Index, bool& Selected) override {
    Asked = std::max(Asked, Index + 1);
    const auto found = Days.find({Date.Year, Date.Month, Date.Day, Kind});
    if (found == Days.end() || Index < 0 || Index >= static_cast<int32_t>(found->second.size())) return nullptr;
    TTableItem* entry = found->second[Index];
    Selected = entry->FPiece && entry->FPiece->FItem && entry->FPiece->FItem == SelectedItem;
    return entry;
  }
  bool FSmoothing = false;

  TColor Pixel(int32_t X, int32_t Y) { return ColorToRGB(State.FCanvas->GetPixel(X, Y)); }

  TScheduleItem* Item(const std::string& Caption) {
    Items.push_back(MakeOwned<TScheduleItem>(nullptr));
    Items.back()->SetCaption(Caption);
    return Items.back().get();
  }
  TSchedulePiece* Piece(const RDate& Date, const std::string& Title, TScheduleItem* Of) {
    TSchedulePiece* p = Pieces->Add("");
    p->FDate = Date;
    p->FTitle = Title;
    p->FItem = Of;
    return p;
  }
  std::vector<TSchedulePiece*> Run(const RDate& Start, int32_t Days, TScheduleItem* Of) {
    return AddRun(*Pieces, Start, Days, Of);
  }
  TTableItem* Entry(const RDate& Date, int32_t Kind, TSchedulePiece* Of, TViewInfo* View = nullptr) {
    Entries.push_back(TOwned<TTableItem>(New<TTableItem>(nullptr)));
    TTableItem* e = Entries.back().get();
    e->FDate = Date;
    e->FKind = static_cast<uint8_t>(Kind);
    e->FPiece = Of;
    e->FViewInfo = View;
    Days[{Date.Year, Date.Month, Date.Day, Kind}].push_back(e);
    return e;
  }
  TViewInfo* View(TColor Back) {
    Views.push_back(TOwned<TViewInfo>(New<TViewInfo>()));
    Views.back()->SetBackColor(Back);
    return Views.back().get();
  }

  static constexpr TColor Paper = 0x102030;
  TOwned<TScheduleOption> Option;
  std::unique_ptr<TBitmap> Page;
  std::vector<TOwned<TScheduleItem>> Items;
  TOwned<TSchedulePieceList> Pieces = MakeOwned<TSchedulePieceList>();
  std::vector<TOwned<TTableItem>> Entries;
  std::vector<TOwned<TViewInfo>> Views;
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, std::vector<TTableItem*>> Days;
  TScheduleItem* SelectedItem = nullptr;
  TScheduleDrawState State;
  // The most entries of a day asked for at once.
  int32_t Asked = 0;
};

const RDate Day{2026, 5, 13};  // a Wednesday, no holiday

}  // namespace

TEST_F(ScheduleDrawPixels, DayBackColoursTakeTheFirstDrawableColour) {
  GlobalHoliday->Analyze(2026, 2026, false);
  const RDate holiday{2026, 5, 5};  // Children's Day
  ASSERT_TRUE(GlobalHoliday->IsHoliday(holiday));
  TToday today(holiday);
  Option->GetScheduleTodayInfo()->SetStatus(1);
  Option->GetScheduleTodayInfo()->SetBackColor(clDefault);  // drawable, but no colour of its own
  Option->GetScheduleHolidayInfo()->SetStatus(1);
  Option->GetScheduleHolidayInfo()->SetBackColor(0x3344EE);
  EXPECT_EQ(DayBackColor(State, holiday, 5), 0x3344EE);
  // The lane of the day is filled with it.
  DrawLane(State, {10, 10, 110, 60}, {0, 0, 420, 320}, holiday, 0, {}, -2, 5);
  EXPECT_EQ(Pixel(60, 40), 0x3344EE);

  Option->GetScheduleTodayInfo()->SetBackColor(0x00AA00);
  EXPECT_EQ(DayBackColor(State, holiday, 5), 0x00AA00);
  Option->GetScheduleTodayInfo()->SetStatus(2);  // shown on screen only
  State.FPrintView = true;
  EXPECT_EQ(DayBackColor(State, holiday, 5), 0x3344EE);
  State.FPrintView = false;
  // Another month of a month page.
  Option->SetMonthReset(true);
  Option->GetScheduleExceptMonthInfo()->SetStatus(1);
  Option->GetScheduleExceptMonthInfo()->SetBackColor(0x999999);
  EXPECT_EQ(DayBackColor(State, {2026, 4, 30}, 5), 0x999999);
  Option->GetScheduleWeekViewInfo(Day)->SetBackColor(clDefault);
  EXPECT_EQ(DayBackColor(State, Day, 5), clWhite);
}

TEST_F(ScheduleDrawPixels, DayHeaderColours) {
  GlobalHoliday->Analyze(2026, 2026, false);
  TToday today({2026, 5, 5});
  TScheduleOption& o = *Option;
  o.GetDateTodayInfo()->SetStatus(1);
  o.GetDateTodayInfo()->SetBackColor(0x112233);
  o.GetDateTodayInfo()->SetTextColor(clDefault);
  o.GetDateHolidayInfo()->SetStatus(1);
  o.GetDateHolidayInfo()->SetTextColor(clRed);
  o.GetDateHolidayInfo()->SetBackColor(0x445566);
  TViewInfo* v = DayHeaderViewInfo(State, {2026, 5, 5}, 5);
  EXPECT_EQ(v->GetBackColor(), 0x112233);  // today's colours
  EXPECT_EQ(v->GetTextColor(), clRed);     // with the holiday's text colour
  v = DayHeaderViewInfo(State, {2026, 5, 4}, 5);  // Greenery Day, not today
  EXPECT_EQ(v->GetBackColor(), 0x445566);
  v = DayHeaderViewInfo(State, {2026, 2, 30}, 2);
  EXPECT_EQ(v->GetBackColor(), o.GetBlankInfo()->GetBackColor());
  o.SetDateInfoIsSameScheduleColor(true);
  o.GetScheduleHolidayInfo()->SetBackColor(0x0000CC);
  EXPECT_EQ(DayHeaderViewInfo(State, {2026, 5, 4}, 5)->GetBackColor(), DayBackColor(State, {2026, 5, 4}, 5));
}

TEST_F(ScheduleDrawPixels, AnImpossibleDayIsBlankWithoutHeaderOrEntries) {
  Option->GetBlankInfo()->SetBackColor(0x777777);
  Option->GetDateDayInfo()->SetStatus(1);
  const RDate impossible{2027, 2, 29};
  Entry(impossible, tkList, Piece(impossible, "x", Item("x")));
  TScheduleBlock block;
  block.SetOption(Option.get());
  block.FDayHeaderSize = 20;
  DrawDayCell(State, {20, 20, 120, 120}, {0, 0, 420, 320}, impossible, block, 0, {}, 2);
  for (const TPoint& p : {TPoint{21, 21}, TPoint{70, 30}, TPoint{70, 90}, TPoint{119, 119}})
    EXPECT_EQ(Pixel(p.X, p.Y), 0x777777) << p.X << "," << p.Y;
  EXPECT_EQ(Pixel(19, 19), Paper);
}

TEST_F(ScheduleDrawPixels, ASelectedEntryTakesTheFocusColoursOnScreenOnly) {
  TScheduleOption& o = *Option;
  o.GetScheduleFocusInfo()->SetBackColor(0x00CCFF);
  o.GetScheduleFocusInfo()->SetTextColor(clBlack);
  TScheduleItem* chosen = Item("会議");
  Entry(Day, tkList, Piece(Day, "a", Item("other")), View(0x33AA33));
  Entry(Day, tkList, Piece(Day, "b", chosen));
  SelectedItem = chosen;
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  DrawItemList(State, {0, 0, 200, 200}, {0, 0, 420, 320}, Day, clWhite, 0);
  State.FPositions = nullptr;
  ASSERT_EQ(positions->GetCount(), 2);
  const TRect first = positions->Items(0)->FRect, second = positions->Items(1)->FRect;
  EXPECT_EQ(first.Top, 0);
  EXPECT_EQ(second.Top, first.Bottom);
  EXPECT_TRUE(positions->Items(1)->FFullyShown);
  EXPECT_EQ(Entries[1]->FDrawnRect, second);

  DrawItemList(State, {0, 0, 200, 200}, {0, 0, 420, 320}, Day, clWhite, 0);
  // Measured positions are where the entries are drawn.
  EXPECT_EQ(Pixel(100, (first.Top + first.Bottom) / 2), 0x33AA33);
  EXPECT_EQ(Pixel(100, (second.Top + second.Bottom) / 2), 0x00CCFF);
  EXPECT_EQ(Pixel(100, second.Bottom + 20), clWhite);  // the rest of the list takes the back colour
  // The dotted focus frame: grey and black dots along the edges.
  const TColor edge = Pixel(second.Left, second.Top + 1);
  EXPECT_TRUE(edge == clGray || edge == clBlack) << std::hex << edge;

  // The preview shows no selection.
  State.FPrintView = true;
  DrawItemList(State, {0, 0, 200, 200}, {0, 0, 420, 320}, Day, clWhite, 0);
  EXPECT_EQ(Pixel(100, (second.Top + second.Bottom) / 2), clWhite);
  EXPECT_NE(Pixel(second.Left, second.Top + 1), clGray);
}

TEST_F(ScheduleDrawPixels, ListsStopAtTheAreaAndRecordTheCutEntry) {
  TScheduleItem* item = Item("x");
  for (int32_t i = 0; i < 150; ++i) Entry(Day, tkList, Piece(Day, "予定" + std::to_string(i), item));
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  DrawItemList(State, {0, 0, 200, 50}, {0, 0, 420, 320}, Day, clWhite, 0);
  ASSERT_GE(positions->GetCount(), 2);
  ASSERT_LT(positions->GetCount(), 10);
  const TSchedulePositionInfo* last = positions->Items(positions->GetCount() - 1);
  EXPECT_LE(last->FRect.Bottom, 50);
  EXPECT_FALSE(last->FFullyShown && last->FRect.Bottom == 50 && (50 % positions->Items(0)->FRect.Height()) != 0);
  // Never more than 101 entries are asked for, however large the area.
  positions->Clear();
  Asked = 0;
  DrawItemList(State, {0, 0, 200, 100000}, {0, 0, 420, 320}, Day, clWhite, 0);
  EXPECT_EQ(Asked, 101);
}

TEST_F(ScheduleDrawPixels, VerticalListsFillFromTheRight) {
  Option->SetScheduleVertical(true);
  TScheduleItem* item = Item("x");
  Entry(Day, tkList, Piece(Day, "縦書き", item));
  Entry(Day, tkList, Piece(Day, "二つ目", item));
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  DrawItemList(State, {0, 0, 200, 200}, {0, 0, 420, 320}, Day, clWhite, 0);
  ASSERT_EQ(positions->GetCount(), 2);
  EXPECT_EQ(positions->Items(0)->FRect.Right, 200);
  EXPECT_EQ(positions->Items(1)->FRect.Right, positions->Items(0)->FRect.Left);
  EXPECT_EQ(positions->Items(0)->FRect.Top, 0);
}

TEST_F(ScheduleDrawPixels, IconsTakeTheirScaledWidthAndAreCutNotSqueezed) {
  TScheduleItem* item = Item("x");
  TBitmap picture;
  picture.SetSize(32, 16);
  FillRectClipped(picture.GetCanvas(), {0, 0, 16, 16}, {0, 0, 32, 16}, clRed);
  FillRectClipped(picture.GetCanvas(), {16, 0, 32, 16}, {0, 0, 32, 16}, clBlue);
  item->SetIcon(&picture);
  TSchedulePiece* piece = Piece(Day, "x", item);
  ASSERT_NE(piece->Icon(), nullptr);
  EXPECT_EQ(IconExtent(siOriginal, piece, 12), 24);  // 32 x 16 on a 12-pixel line
  EXPECT_EQ(IconExtent(siTodo, piece, 12), 0);       // no bitmap: no room

  // Measured: the left margin, the icon and the gap before the text.
  TTableItem* entry = Entry(Day, tkList, piece);
  entry->FIcons = {siTodo, siOriginal};
  State.FCanvas->Font.SetHeight(-12);
  const int32_t s = IconSizeFor(State.FCanvas->TextHeight("x"), 12);
  const int32_t icons = MeasureItemText(State, {0, 0, 300, 100}, {0, 0, 300, 100}, entry, tkList, "x",
                                        {.IconGap = 3, .Margins = {2, 2, 2, 2}})
                            .IconExtent;
  EXPECT_EQ(icons, 2 + RoundEven(32.0 * s / 16) + 3);

  // Drawn at 16 high into a clip that ends half way: the left half shows at its own scale.
  DrawIcons(State, {10, 10, 200, 26}, {0, 0, 26, 320}, {siOriginal}, piece, {.Size = 16, .Gap = 2});
  EXPECT_EQ(Pixel(12, 18), clRed);
  EXPECT_EQ(Pixel(25, 18), clRed);  // squeezed, the blue half would show here
  EXPECT_EQ(Pixel(27, 18), Paper);  // nothing beyond the clip
  DrawIcons(State, {10, 40, 200, 56}, {0, 0, 420, 320}, {siOriginal}, piece, {.Size = 16, .Gap = 2});
  EXPECT_EQ(Pixel(12, 48), clRed);
  EXPECT_EQ(Pixel(30, 48), clBlue);
}

namespace {

// The lines of the texts drawn while a test listens.
std::vector<std::string> ItemLinesDrawn;
void RecordItemLine(TCanvas&, int32_t, int32_t, const std::string& Text, const TRect&, const int32_t*) {
  ItemLinesDrawn.push_back(Text);
}

}  // namespace

TEST_F(ScheduleDrawPixels, ItemTextsBreakIntoTheSameLinesInThePreviewAndOnPaper) {
  const int32_t savedDpi = PrinterDpi;
  PrinterDpi = 192;
  Option->GetScheduleInfo()->SetFontSize(10);
  Option->SetScheduleReturn(true);
  TScheduleItem* item = Item("x");
  // The lines of Text in a list 100 pixels wide at 100 %, drawn in the preview at Scale or on
  // paper.
  const auto linesOf = [&](const std::string& Text, double Scale, bool Paper) {
    Days.clear();
    Entry(Day, tkList, Piece(Day, Text, item));
    State.FPrinting = Paper;
    State.FPrintView = !Paper;
    State.FScale = Paper ? 1.0 : Scale;
    State.FCanvas->Font.SetPixelsPerInch(Paper ? PrinterDpi : 96);
    const TRect area{0, 0, State.ScaleSize(100), State.ScaleSize(400)};
    ItemLinesDrawn.clear();
    TCanvas::TextDrawn = RecordItemLine;
    DrawItemList(State, area, area, Day, clWhite, 0);
    TCanvas::TextDrawn = nullptr;
    return ItemLinesDrawn;
  };
  for (const std::string text : {"Weekly review of the design with the whole team in room 4",
                                 "打ち合わせ Project kickoff meeting at the main office",
                                 "Illustrated literature: filling in the little fields"}) {
    const std::vector<std::string> paper = linesOf(text, 1, true);
    ASSERT_GT(paper.size(), 2u) << text;
    for (double scale : {0.25, 0.5, 0.75, 1.0, 1.5, 2.0})
      EXPECT_EQ(linesOf(text, scale, false), paper) << text << " at " << scale;
  }
  State.FCanvas->Font.SetPixelsPerInch(96);
  PrinterDpi = savedDpi;
}

// A heading band across the table is as high, for the size of its page, in the preview at every
// zoom as on paper: the rows below it keep their places on paper.
TEST_F(ScheduleDrawPixels, HeadingBandsAcrossKeepTheirShareOfThePageAtEveryZoom) {
  const int32_t savedDpi = PrinterDpi;
  PrinterDpi = 192;
  TScheduleOption& o = *Option;
  o.GetColumnLevelInfo()->SetStatus(1);
  o.SetColumnLevelMargin(2);
  o.SetColumnLevelVertical(false);
  // The band at Scale in the preview or on paper, in pixels of the page at 100 %.
  const auto band = [&](double Scale, bool Paper) {
    State.FPrinting = Paper;
    State.FPrintView = !Paper;
    State.FScale = Paper ? 1.0 : Scale;
    State.FCanvas->Font.SetPixelsPerInch(Paper ? PrinterDpi : 96);
    const int32_t measured = MeasureColumnLevelHeader(State);
    return Paper ? measured * 96.0 / PrinterDpi : measured / Scale;
  };
  for (int32_t size : {8, 9, 11, 12, 14, 16, 20}) {
    o.GetColumnLevelInfo()->SetFontSize(size);
    const double paper = band(1, true);
    for (double scale : {0.5, 1.0, 2.0})
      EXPECT_NEAR(band(scale, false), paper, 0.5 / scale + 0.25) << size << " pt at " << scale;
  }
  State.FCanvas->Font.SetPixelsPerInch(96);
  PrinterDpi = savedDpi;
}

TEST_F(ScheduleDrawPixels, IconBitmapsComeFromTheIconFolder) {
  TTempDir dir;
  TBitmap mark;
  mark.SetSize(8, 8);
  mark.SaveToFile(dir.File("RankC.bmp"));
  WriteFileBytes(dir.Path() / "Todo.bmp", "no picture");
  LoadScheduleIcons(dir.SysPath() + "/");
  EXPECT_NE(ScheduleIconBitmaps[siRankC], nullptr);
  EXPECT_EQ(ScheduleIconBitmaps[siTodo], nullptr);  // unreadable: missing
  EXPECT_EQ(ScheduleIconBitmaps[siMemo], nullptr);
  EXPECT_EQ(ScheduleIconBitmaps[siOriginal], nullptr);
  LoadScheduleIcons(dir.SysPath() + "/none/");
  EXPECT_EQ(ScheduleIconBitmaps[siRankC], nullptr);
}

TEST_F(ScheduleDrawPixels, AThreeDayBarJoinsAcrossItsDays) {
  // A level table: a line is a column; three days below each other, 100 high each.
  TScheduleItem* item = Item("");
  const std::vector<TSchedulePiece*> run = Run(Day, 3, item);
  TRects line;
  for (int32_t i = 0; i < 3; ++i) line.push_back({0, i * 100, 100, i * 100 + 100});
  for (int32_t i = 0; i < 3; ++i) Entry(run[i]->FDate, tkBar, run[i]);
  const TColor body = run[0]->BlockColor();
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t e =
        DrawBarArea(State, line[i], {0, 0, 420, 320}, {.Date = run[i]->FDate, .Position = i, .LineRects = &line});
    EXPECT_EQ(e, 18);
  }
  // Slot 0..18 across, the bar 0..9, its body narrowed to 3..6.
  for (int32_t y : {40, 150, 250}) {
    EXPECT_EQ(Pixel(4, y), body) << y;
    EXPECT_EQ(Pixel(1, y), clWhite) << y;   // the inset beside the body
    EXPECT_EQ(Pixel(12, y), clWhite) << y;  // the rest of the slot
  }
  EXPECT_EQ(Pixel(0, 1), clWhite);    // beside the pointed start
  EXPECT_EQ(Pixel(0, 298), clWhite);  // and beside the pointed end
  EXPECT_NE(Pixel(4, 14), clWhite);   // the head is coloured near its base
  EXPECT_NE(Pixel(4, 286), clWhite);
  // The smoothing bitmap the heads were drawn on is left without a clip for its next user.
  TCanvas* work = BeginSmoothBitmap(60, 60, 4, clWhite)->GetCanvas();
  EXPECT_EQ(work->GetClipRect(), (TRect{0, 0, 240, 240}));
  // Zoomed, the slot grows with the view.
  State.FScale = 2.0;
  EXPECT_EQ(DrawBarArea(State, {200, 0, 300, 100}, {0, 0, 420, 320},
                        {.Date = run[1]->FDate, .Position = 1, .LineRects = &line}),
            36);
  State.FScale = 1.0;

  // Measured: bodies, both ends and where each day drew.
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  for (int32_t i = 0; i < 3; ++i)
    DrawBarArea(State, line[i], {0, 0, 420, 320}, {.Date = run[i]->FDate, .Position = i, .LineRects = &line});
  std::map<int32_t, TRect> byKind;
  for (int32_t i = 0; i < positions->GetCount(); ++i)
    if (positions->Items(i)->FKind != tkBar) byKind[positions->Items(i)->FKind] = positions->Items(i)->FRect;
  EXPECT_EQ(byKind[4], (TRect{0, 0, 9, 18}));
  EXPECT_EQ(byKind[5], (TRect{0, 282, 9, 300}));
  EXPECT_EQ(Entries[1]->FDrawnRect, (TRect{0, 100, 18, 200}));
}

TEST_F(ScheduleDrawPixels, PrintedBarsHaveNoSelectionOrSmoothing) {
  Option->SetArrowKind(0);
  TScheduleItem* item = Item("");
  const std::vector<TSchedulePiece*> run = Run(Day, 2, item);
  for (TSchedulePiece* p : run) Entry(p->FDate, tkBar, p);
  SelectedItem = item;
  Option->GetScheduleFocusInfo()->SetBackColor(0x0000FF);
  DrawBarArea(State, {0, 0, 100, 100}, {0, 0, 420, 320}, {.Date = Day});
  EXPECT_EQ(Pixel(4, 50), 0x0000FF);
  State.FPrinting = true;
  const int32_t s = State.ScaleSize(18);
  DrawBarArea(State, {200, 0, 300, 300}, {0, 0, 420, 320}, {.Date = Day});
  EXPECT_EQ(Pixel(200 + s / 4, 150), run[0]->BlockColor());
}

TEST_F(ScheduleDrawPixels, ALateBlockReachesIntoTheNextDaysHours) {
  TScheduleOption& o = *Option;
  o.GetTimeScaleInfo()->SetStatus(1);
  o.GetTimeScaleInfo()->SetBackColor(clWhite);
  o.GetTimeScheduleInfo()->SetBackColor(clWhite);
  o.GetTimeNowInfo()->SetStatus(0);
  o.GetTimeNightInfo()->SetStatus(0);
  TScheduleItem* item = Item("");
  TSchedulePiece* late = Piece(Day, "", item);
  late->SetTimeSet(TimeOf("23:00~25:30").get());
  ASSERT_EQ(late->EndTime(), (RTime{25, 30}));
  Entry(Day, tkTime, late);
  const TRect area{0, 0, 200, 260};  // 10 units an hour
  DrawTimeArea(State, area, {0, 0, 420, 320}, Day, clWhite, 0);
  State.PutViewInfo(o.GetTimeScaleInfo(), false, 0, 1.0);
  const int32_t gridLeft = State.FCanvas->TextWidth("00:00") + State.FLineWidth;
  EXPECT_EQ(Pixel(150, 252), late->BlockColor());  // 25:12
  EXPECT_EQ(Pixel(150, 235), late->BlockColor());  // 23:30
  EXPECT_EQ(Pixel(150, 258), clWhite);              // 25:48, after the end
  EXPECT_NE(Pixel(gridLeft / 2, 230), clWhite);  // the start label on the scale
  // The scale shows 24 at its place: ink off the mark's own row; 21 has only its mark.
  const TRect scale{300, 0, 300 + gridLeft, 260};
  DrawTimeScale(State, scale, scale, Day, clWhite);
  auto inked = [&](int32_t Y1, int32_t Y2, int32_t Skip) {
    for (int32_t y = Y1; y <= Y2; ++y)
      for (int32_t x = scale.Left; x < scale.Right; ++x)
        if (y != Skip && Pixel(x, y) != clWhite) return true;
    return false;
  };
  EXPECT_TRUE(inked(233, 247, 240));
  EXPECT_FALSE(inked(203, 217, 210));
  EXPECT_TRUE(inked(210, 210, -1));
  // Measured: the block and its two labels.
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  DrawTimeArea(State, area, {0, 0, 420, 320}, Day, clWhite, 0);
  std::map<int32_t, TRect> byKind;
  for (int32_t i = 0; i < positions->GetCount(); ++i) byKind[positions->Items(i)->FKind] = positions->Items(i)->FRect;
  EXPECT_EQ(byKind[tkTime].Top, 230);
  EXPECT_EQ(byKind[tkTime].Bottom, 255);
  EXPECT_TRUE(byKind.count(6));
  EXPECT_TRUE(byKind.count(7));
}

namespace {

std::vector<std::pair<TPoint, std::string>>* ScaleNumbers = nullptr;
void RecordScaleNumber(TCanvas&, int32_t X, int32_t Y, const std::string& Text, const TRect&, const int32_t*) {
  if (ScaleNumbers) ScaleNumbers->push_back({{X, Y}, Text});
}

}  // namespace

// However close the hours lie (a small page, zoomed out), each number of the hour scale shows
// whole, as it shows drawn alone: no hour's mark runs over it.
TEST_F(ScheduleDrawPixels, TheHourScalesNumbersShowAtEverySpacing) {
  TScheduleOption& o = *Option;
  o.GetTimeScaleInfo()->SetStatus(1);
  o.GetTimeScaleInfo()->SetTextColor(clBlack);
  o.GetTimeScaleInfo()->SetDecorateColor(clBlack);
  o.GetTimeNightInfo()->SetStatus(0);
  for (int32_t height : {72, 120}) {  // about three and five pixels an hour
    SCOPED_TRACE(height);
    FillRectClipped(State.FCanvas, {0, 0, 420, 320}, {0, 0, 420, 320}, clWhite);
    const TRect scale{10, 10, 40, 10 + height};
    std::vector<std::pair<TPoint, std::string>> numbers;
    ScaleNumbers = &numbers;
    TCanvas::TextDrawn = RecordScaleNumber;
    DrawTimeScale(State, scale, scale, Day, clWhite);
    TCanvas::TextDrawn = nullptr;
    ScaleNumbers = nullptr;
    ASSERT_GE(numbers.size(), 3u);
    // Each number drawn alone, in the same font and ground, on a page of its own.
    TBitmap alone;
    alone.SetSize(420, 320);
    TCanvas* c = alone.GetCanvas();
    FillRectClipped(c, {0, 0, 420, 320}, {0, 0, 420, 320}, clWhite);
    c->Font.Assign(State.FCanvas->Font);
    c->Brush = {clWhite, bsSolid};
    for (const auto& [at, text] : numbers) {
      const TPoint size = State.FCanvas->TextExtent(text);
      const TRect box = IntersectOf({at.X, at.Y, at.X + size.X, at.Y + size.Y}, scale);
      c->ExtTextOut(at.X, at.Y, ETO_CLIPPED, &box, text);
      int32_t differing = 0;
      for (int32_t y = box.Top; y < box.Bottom; ++y)
        for (int32_t x = box.Left; x < box.Right; ++x)
          if (Pixel(x, y) != ColorToRGB(c->GetPixel(x, y))) ++differing;
      EXPECT_EQ(differing, 0) << text;
    }
  }
}

// Half an hour on a small page is lower than a line of text: the block is drawn a line high, its
// caption whole; a block of several lines keeps its times.
TEST_F(ScheduleDrawPixels, AShortBlockIsAtLeastOneLineHigh) {
  TScheduleOption& o = *Option;
  o.GetTimeScaleInfo()->SetStatus(1);
  o.GetTimeNowInfo()->SetStatus(0);
  o.GetTimeNightInfo()->SetStatus(0);
  const TRect area{0, 0, 200, 260};  // 10 units an hour
  struct Case {
    const char* Times;
    int32_t Top, Bottom;  // the block's times on the axis
  };
  for (const Case& c : {Case{"14:30~15:00", 145, 150}, Case{"9:00~12:00", 90, 120}}) {
    SCOPED_TRACE(c.Times);
    Days.clear();
    Entries.clear();
    TSchedulePiece* piece = Piece(Day, "打ち合わせ", Item("打ち合わせ"));
    piece->SetTimeSet(TimeOf(c.Times).get());
    Entry(Day, tkTime, piece);
    TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
    State.FPositions = positions.get();
    DrawTimeArea(State, area, area, Day, clWhite, 0);
    State.FPositions = nullptr;
    State.PutViewInfo(o.GetTimeScheduleInfo(), false, 0, 1.0);
    const int32_t line = State.FCanvas->TextHeight("打ち合わせ");
    const TRect drawn = Entries[0]->FDrawnRect;
    EXPECT_EQ(drawn.Top, c.Top);
    EXPECT_EQ(drawn.Bottom, std::max(c.Bottom, c.Top + line + 2 * o.GetTimeScheduleMargin()));
  }
}

TEST_F(ScheduleDrawPixels, TheCurrentTimeLineShowsOnlyOnTodayInsideTheAxis) {
  TScheduleOption& o = *Option;
  o.GetTimeScaleInfo()->SetStatus(0);
  o.GetTimeNightInfo()->SetStatus(0);
  o.GetTimeScheduleInfo()->SetBackColor(clWhite);
  TViewInfo* now = o.GetTimeNowInfo();
  now->SetStatus(1);
  now->SetDecorate(1);
  now->SetLineWidth(2);
  now->SetDecorateColor(0x0000EE);
  TToday today(Day);
  TFixedClock clock({2026, 5, 13, 12, 0, 0, 0});
  const TRect area{0, 0, 100, 240};  // 0..24: 10 units an hour
  o.SetTimeScaleEndHour(24);
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  // A band two units thick across the area at 12:00 (the grid's own line lies at 120).
  EXPECT_EQ(Pixel(50, 119), 0x0000EE);
  EXPECT_EQ(Pixel(50, 122), clWhite);
  DrawTimeArea(State, area, area, IncDateEx(Day, 0, 0, 1), clWhite, 0);  // not today
  EXPECT_EQ(Pixel(50, 119), clWhite);
  o.SetTimeScaleStartHour(13);  // now lies before the axis
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  for (int32_t y : {0, 1, 2, 238, 239}) EXPECT_EQ(Pixel(50, y), clWhite) << y;
  // An axis of no length draws no line, mark or entry place.
  o.SetTimeScaleStartHour(12);
  o.SetTimeScaleEndHour(12);
  Entry(Day, tkTime, Piece(Day, "x", Item("x")))->FPiece->SetTimeSet(TimeOf("12:00").get());
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  for (int32_t y = 0; y < 240; ++y) EXPECT_EQ(Pixel(99, y), clWhite) << y;
  o.GetTimeScaleInfo()->SetStatus(1);
  TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
  State.FPositions = positions.get();
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  ASSERT_EQ(positions->GetCount(), 1);  // the entry at the start edge, no time label
  EXPECT_EQ(positions->Items(0)->FKind, tkTime);
}

TEST_F(ScheduleDrawPixels, NightIsShadedBeforeSunriseAndAfterSunset) {
  TScheduleOption& o = *Option;
  o.GetTimeScaleInfo()->SetStatus(0);
  o.GetTimeNowInfo()->SetStatus(0);
  o.GetTimeNightInfo()->SetStatus(1);
  o.GetTimeNightInfo()->SetBackColor(0x402020);
  o.SetTimeScaleEndHour(24);
  const RTime rise = GetSunriseSunset(Day, true), set = GetSunriseSunset(Day, false);
  ASSERT_FALSE(IsNoTime(rise));
  const TRect area{0, 0, 100, 240};
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  EXPECT_EQ(Pixel(50, rise.Hour * 10 - 5), 0x402020);
  EXPECT_EQ(Pixel(50, 125), clWhite);
  EXPECT_EQ(Pixel(50, set.Hour * 10 + 15), 0x402020);
  // Without its own colour the night is the back colour a tenth darker.
  o.GetTimeNightInfo()->SetBackColor(clDefault);
  DrawTimeArea(State, area, area, Day, clWhite, 0);
  EXPECT_EQ(Pixel(50, 10), BlendColor(clWhite, clBlack, 0.1));
}

TEST_F(ScheduleDrawPixels, MeasuredDayHeaderByBandAndDayPosition) {
  TScheduleOption& o = *Option;
  o.GetDateDayInfo()->SetStatus(1);
  o.GetDateInfoInfo()->SetStatus(1);
  o.SetDateVerticalMargin(3);
  o.SetDateLevelMargin(5);
  auto measure = [&](TViewInfo* Info, const std::string& Text) {
    State.PutViewInfo(Info, false, 0, 1.0);
    TPoint size;
    MeasureTextBox(State.FCanvas, Text, 0,
                   {.WordWrap = false, .StartMargin = 5, .EndMargin = 5, .BeforeMargin = 3, .AfterMargin = 3}, size);
    return size;
  };
  struct Case {
    int32_t P, Q;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{1, 3}, Case{2, 4}, Case{3, 1},
                        Case{4, 2}, Case{1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.P << " x " << c.Q);
    o.SetDatePosition(c.P);
    o.SetDateDayPosition(c.Q);
    const bool lined = c.P == 3 || c.P == 4;
    const TPoint day = measure(o.GetDateDayInfo(), DayHeaderSample(o.GetDateDayKind(), o.GetDateDayStyle(), lined));
    const TPoint info = measure(o.GetDateInfoInfo(), ExpandDateTemplateSample(o.GetDateInfoStr()));
    int32_t expected;
    if (c.P >= 1 && c.P <= 2 && c.Q >= 1 && c.Q <= 2) expected = day.Y + info.Y;
    else if (c.P >= 3 && c.P <= 4 && c.Q >= 3 && c.Q <= 4) expected = day.X + info.X;
    else if (c.P >= 1 && c.P <= 2 && c.Q >= 3 && c.Q <= 4) expected = std::max(day.Y, info.Y);
    else if (c.P >= 3 && c.P <= 4 && c.Q >= 1 && c.Q <= 2) expected = std::max(day.X, info.X);
    else expected = std::abs(State.FCanvas->Font.GetHeight());
    expected += 2 * (c.P == 1 || c.P == 2 ? 3 : 5);
    EXPECT_EQ(MeasureDayHeader(State), expected);
  }
  // A left band measures the day's parts on separate lines: taller than the top band's one line.
  o.SetDateDayKind(1);
  o.SetDateDayStyle(1);
  EXPECT_GT(measure(o.GetDateDayInfo(), DayHeaderSample(1, 1, true)).Y,
            2 * measure(o.GetDateDayInfo(), DayHeaderSample(1, 1, false)).Y);
}

namespace {

// A month page of 6 weeks from Sunday, days in rows, holidays named and rokuyo in the day header.
class ScheduleMonthPage : public ScheduleDrawPixels {
protected:
  void SetUp() override {
    ScheduleDrawPixels::SetUp();
    GlobalHoliday->Analyze(2026, 2026, false);
    TScheduleOption& o = *Option;
    o.BeginUpdate();
    o.SetTerm(6);
    o.SetCycle(7);
    o.SetVertical(true);
    o.SetMonthReset(true);
    o.SetTopWeek(0);
    o.SetDatePosition(1);
    o.SetDateDayPosition(3);
    o.SetDateInfoStr("%H %R");
    o.EndUpdate();
    o.GetColumnLevelInfo()->SetStatus(1);
    o.GetColumnVerticalInfo()->SetStatus(0);
    o.GetDateDayInfo()->SetStatus(1);
    o.GetDateInfoInfo()->SetStatus(1);
    o.GetScheduleHolidayInfo()->SetStatus(1);
    o.GetScheduleHolidayInfo()->SetBackColor(Holiday);
    o.GetScheduleExceptMonthInfo()->SetStatus(1);
    o.GetScheduleExceptMonthInfo()->SetBackColor(OtherMonth);
    o.GetScheduleTodayInfo()->SetBackColor(clDefault);
    o.GetScheduleFocusInfo()->SetBackColor(Focus);
    // A run over the long May holidays, and a selected entry on the 20th.
    for (TSchedulePiece* p : Run({2026, 5, 2}, 4, Item("連休"))) Entry(p->FDate, tkBar, p);
    TScheduleItem* meeting = Item("会議");
    Entry({2026, 5, 20}, tkList, Piece({2026, 5, 20}, "会議", meeting));
    SelectedItem = meeting;
  }

  void Lay(const TRect& Part) {
    Block.SetOption(Option.get());
    Block.FGap = State.LineWidthOf(Option->GetBoundaryLineInfo());
    Block.FColumnHeight = MeasureColumnLevelHeader(State) + Block.FGap;
    Block.FRowWidth = 0;
    Block.FDayHeaderSize = MeasureDayHeader(State);
    Block.SetDate({2026, 5, 13}, rmCentre);
    Block.SetBounds(Part);
  }
  void Draw(const TRect& Part) {
    TOwned<TSchedulePositionInfoList> positions(New<TSchedulePositionInfoList>());
    DrawScheduleTable(State, Part, Part, Block, true);
    State.FPositions = positions.get();
    DrawScheduleTable(State, Part, Part, Block, false);
    Measured = positions->GetCount();
    State.FPositions = nullptr;
  }
  // A point in the lanes of Date, away from the bars.
  TPoint LanePoint(const RDate& Date) {
    const TRect cell = Block.GetDateRect(Date);
    return {cell.Right - 4, cell.Bottom - 4};
  }

  static constexpr TColor Holiday = 0x7070F0;
  static constexpr TColor OtherMonth = 0xB0B0B0;
  static constexpr TColor Focus = 0x00D0FF;
  TToday Today{RDate{2026, 5, 13}};
  TScheduleBlock Block;
  int32_t Measured = 0;
};

}  // namespace

TEST_F(ScheduleMonthPage, AMonthTableWithHolidaysRokuyoAndBars) {
  Page->SetSize(700, 560);
  State.FCanvas = Page->GetCanvas();
  FillRectClipped(State.FCanvas, {0, 0, 700, 560}, {0, 0, 700, 560}, Paper);
  const TRect part{0, 0, 700, 560};
  Lay(part);
  ASSERT_EQ(Block.FTopDate, (RDate{2026, 4, 26}));
  Draw(part);
  // The sample to look at.
  const char* tmp = std::getenv("VELMORA_SAMPLE_DIR") ? std::getenv("VELMORA_SAMPLE_DIR") : std::getenv("TMPDIR");
  Page->Image().save(QString::fromStdString((tmp ? std::string(tmp) : TestSandboxFolder().string()) + "/ScheduleMonth.png"));

  EXPECT_EQ(Pixel(LanePoint({2026, 5, 5}).X, LanePoint({2026, 5, 5}).Y), Holiday);     // Children's Day
  EXPECT_EQ(Pixel(LanePoint({2026, 5, 6}).X, LanePoint({2026, 5, 6}).Y), Holiday);     // its substitute
  EXPECT_EQ(Pixel(LanePoint({2026, 4, 28}).X, LanePoint({2026, 4, 28}).Y), OtherMonth);
  EXPECT_EQ(Pixel(LanePoint({2026, 5, 13}).X, LanePoint({2026, 5, 13}).Y),
            Option->GetScheduleWeekViewInfo({2026, 5, 13})->GetBackColor());
  // The bar's body runs through the lanes of its middle days.
  for (const RDate& d : {RDate{2026, 5, 3}, RDate{2026, 5, 4}}) {
    TRect header, body;
    TXYRects lanes;
    Block.SplitLanes(Block.GetDateRect(d), header, lanes, body);
    EXPECT_EQ(Pixel((body.Left + body.Right) / 2, body.Top + 4), Entries[0]->FPiece->BlockColor()) << d.Day;
  }
  // The selected entry in the focus colours.
  const TRect met = Entries[4]->FDrawnRect;
  ASSERT_TRUE(IsRectValid(met) && !IsZeroRect(met));
  EXPECT_EQ(Pixel(met.Right - 2, (met.Top + met.Bottom) / 2), Focus);
  // Day headers carry ink: day numbers, holiday names and rokuyo.
  const TRect header = Block.GetDateHeaderRect({2026, 5, 5});
  const TColor back = DayHeaderViewInfo(State, {2026, 5, 5}, 5)->GetBackColor();
  int32_t ink = 0;
  for (int32_t y = header.Top; y < header.Bottom; ++y)
    for (int32_t x = header.Left; x < header.Right; ++x) ink += Pixel(x, y) != back;
  EXPECT_GT(ink, 60);
  EXPECT_GT(Measured, 5);
}

TEST_F(ScheduleMonthPage, PaperShowsNoScreenOnlyValuesOrSelection) {
  Option->GetScheduleHolidayInfo()->SetStatus(2);  // shown on screen only
  State.FPrinting = true;
  const int32_t w = PixelsToPrinterDots(420), h = PixelsToPrinterDots(320);
  Page->SetSize(w, h);
  State.FCanvas = Page->GetCanvas();
  FillRectClipped(State.FCanvas, {0, 0, w, h}, {0, 0, w, h}, Paper);
  const TRect part{0, 0, w, h};
  Lay(part);
  Draw(part);
  const TPoint holiday = LanePoint({2026, 5, 5});
  EXPECT_NE(Pixel(holiday.X, holiday.Y), Holiday);
  const TRect met = Entries[4]->FDrawnRect;
  ASSERT_TRUE(IsRectValid(met) && !IsZeroRect(met));
  for (int32_t x = met.Left; x < met.Right; x += 3) EXPECT_NE(Pixel(x, (met.Top + met.Bottom) / 2), Focus);
  // Sizes in printer dots: the bar slot is 18 screen pixels.
  TRect hdr, body;
  TXYRects lanes;
  Block.SplitLanes(Block.GetDateRect({2026, 5, 4}), hdr, lanes, body);
  EXPECT_EQ(Pixel(body.Left + 4, body.Top + PixelsToPrinterDots(18) / 4), Entries[0]->FPiece->BlockColor());
  EXPECT_NE(Pixel(body.Left + 4, body.Top + PixelsToPrinterDots(18) + 4), Entries[0]->FPiece->BlockColor());
}

TEST_F(ScheduleMonthPage, PrintedToPdfThroughThePrinter) {
  TTempDir dir;
  TNkPrinter printer;
  printer.SetOutputFileName(dir.File("month.pdf"));
  printer.BeginDoc("month");
  State.FCanvas = printer.Canvas();
  ASSERT_NE(State.FCanvas, nullptr);
  State.FPrinting = true;
  const TPoint extent = printer.PageExtent();
  const TRect part{0, 0, extent.X, extent.Y / 2};
  Lay(part);
  Draw(part);
  printer.EndDoc();
  State.FCanvas = nullptr;
  const std::string pdf = ReadFileBytes(dir.Path() / "month.pdf");
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  EXPECT_GT(pdf.size(), 2000u);
  EXPECT_GT(Measured, 5);
}

TEST_F(ScheduleDrawPixels, WithoutDateInfoTheBandTakesTheDayHeadersColour) {
  TScheduleOption& o = *Option;
  o.GetDateDayInfo()->SetStatus(1);
  o.GetDateDayInfo()->SetBackColor(0x22CC22);
  o.GetDateWeekViewInfo(Day)->SetBackColor(clDefault);
  o.GetDateInfoInfo()->SetStatus(0);
  o.GetDateInfoInfo()->SetBackColor(clRed);
  o.SetDatePosition(1);
  o.SetDateDayPosition(3);
  DrawDayHeader(State, {0, 0, 200, 20}, {0, 0, 420, 320}, Day, 5);
  EXPECT_EQ(Pixel(190, 10), 0x22CC22);
  o.GetDateInfoInfo()->SetStatus(1);
  o.SetDateInfoStr("");
  DrawDayHeader(State, {0, 0, 200, 20}, {0, 0, 420, 320}, Day, 5);
  EXPECT_EQ(Pixel(190, 10), clRed);
}

TEST_F(ScheduleDrawPixels, HeadingBandsAreSizedByTodaysHeading) {
  TScheduleOption& o = *Option;  // four weeks from Monday: weekdays on top, weeks at the side
  o.GetColumnLevelInfo()->SetStatus(1);
  o.SetColumnLevelMargin(4);
  o.SetColumnLevelVertical(false);
  State.PutViewInfo(o.GetColumnLevelInfo(), false, 0, 1.0);
  const std::string top = HeadingText(State, o.GetColumnKind(true), o.GetColumnLevelStyle(), TodayDate, TodayDate);
  EXPECT_EQ(MeasureColumnLevelHeader(State), State.FCanvas->TextHeight(top) + 8);
  o.SetColumnLevelVertical(true);
  EXPECT_EQ(MeasureColumnLevelHeader(State), State.FCanvas->TextWidth(top) + 8);
  o.GetColumnLevelInfo()->SetStatus(0);
  EXPECT_EQ(MeasureColumnLevelHeader(State), 0);

  o.GetColumnVerticalInfo()->SetStatus(2);  // shown on screen only still takes room
  o.SetColumnVerticalMargin(3);
  o.SetColumnVerticalVertical(true);
  State.PutViewInfo(o.GetColumnVerticalInfo(), false, 0, 1.0);
  const std::string side = HeadingText(State, o.GetColumnKind(false), o.GetColumnVerticalStyle(), TodayDate, TodayDate);
  EXPECT_EQ(MeasureColumnVerticalHeader(State), State.FCanvas->TextHeight(side) + 6);
}
