#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "styleview/parts/ClockLayouts.h"
#include "foundation/drawing/DrawUtils.h"
#include "styleview/tests/PartTestSupport.h"
#include "platform/painting/Printers.h"

namespace {

TDateTime At(int32_t Hour, int32_t Min, int32_t Sec, int32_t MSec = 0) { return {2026, 5, 14, Hour, Min, Sec, MSec}; }

std::string Time(const RTime& T) { return std::to_string(T.Hour) + ":" + std::to_string(T.Min); }

// The bytes of a file without its creation stamp and document identity.
std::string PdfBody(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return std::regex_replace(s.str(), std::regex("/CreationDate \\([^)]*\\)|/ID \\[[^\\]]*\\]"), "");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Digital clock

TEST(DigitalClockDraws, TwelveHourTextsAndSegments) {
  struct Hour {
    int32_t Hour;
    bool Hour24;
    int32_t Shown;
    const char* AmPm;
  };
  const Hour hours[] = {{0, false, 0, "AM"},  {11, false, 11, "AM"}, {12, false, 12, "PM"},
                        {13, false, 1, "PM"}, {23, false, 11, "PM"}, {15, true, 15, ""}};
  for (const Hour& h : hours) {
    std::string ampm;
    EXPECT_EQ(ShownHour(h.Hour, h.Hour24, ampm), h.Shown) << h.Hour;
    EXPECT_EQ(ampm, h.AmPm) << h.Hour;
  }
  // The digits of each segment: top, upper left, upper right, middle, lower left, lower right, bottom.
  const char* lit[7] = {"02356789", "045689", "01234789", "2345689", "0268", "013456789", "0235689"};
  for (int32_t d = 0; d <= 9; ++d)
    for (int32_t s = 0; s < 7; ++s)
      EXPECT_EQ(bool(DigitSegments(d) >> s & 1), std::string(lit[s]).find(char('0' + d)) != std::string::npos)
          << d << " segment " << s;
}

TEST(DigitalClockDraws, TheLayoutSharesTheWidth) {
  const RDigitalLayout a = DigitalLayout({0, 0, 1000, 100}, 1, true, false);
  EXPECT_EQ(a.SegmentWidth, 35);
  EXPECT_EQ(a.AmPm.Width(), 0);
  EXPECT_EQ(a.Digits[0], (TRect{7, 7, 233, 93}));  // 240 wide, 7 = 3 % of it, on every side
  EXPECT_EQ(a.Colon, (TRect{480, 0, 540, 100}));
  EXPECT_EQ(a.Digits[3], (TRect{787, 7, 1013, 93}));
  const RDigitalLayout b = DigitalLayout({0, 0, 1000, 100}, 2, false, true);
  EXPECT_EQ(b.AmPm, (TRect{0, 0, 140, 100}));
  EXPECT_EQ(b.Digits[0], (TRect{150, 10, 290, 90}));  // 160 wide, 2 x 5 inside
  EXPECT_EQ(b.Digits[4], (TRect{830, 42, 905, 90}));   // 95 wide from 820; the upper 40 % of 80 gone
}

// The upper half of a digit lowers it, the lower half raises it, within 0:00 to 23:59.
TEST(DigitalClockDraws, DigitClicks) {
  const RDigitalLayout l = DigitalLayout({0, 0, 1000, 100}, 1, true, false);
  auto upper = [&](int32_t D) { return TPoint{Middle(l.Digits[D]).X, l.Digits[D].Top + 2}; };
  auto lower = [&](int32_t D) { return TPoint{Middle(l.Digits[D]).X, l.Digits[D].Bottom - 2}; };
  struct Case {
    TPoint Point;
    RTime From, To;
  };
  const Case cases[] = {
      {lower(0), {15, 0}, {15, 0}},    // + 10 only below 14
      {lower(0), {13, 0}, {23, 0}},
      {upper(0), {13, 0}, {3, 0}},
      {upper(0), {9, 0}, {9, 0}},
      {upper(1), {0, 0}, {0, 0}},
      {lower(1), {23, 0}, {23, 0}},
      {lower(1), {9, 0}, {10, 0}},
      {upper(2), {9, 5}, {9, 5}},
      {lower(2), {9, 49}, {9, 59}},
      {lower(2), {9, 50}, {9, 50}},
      {upper(3), {9, 0}, {9, 0}},
      {lower(3), {9, 59}, {9, 59}},
      {upper(3), {9, 30}, {9, 29}},
      {Middle(l.Colon), {9, 30}, {9, 30}},
  };
  for (const Case& c : cases) {
    int32_t h = c.From.Hour, m = c.From.Min;
    const bool changed = DigitClick(l, c.Point, h, m);
    EXPECT_EQ(Time({h, m}), Time(c.To)) << Time(c.From) << " at " << c.Point.X << "," << c.Point.Y;
    EXPECT_EQ(changed, !(c.From == c.To));
  }
}

// Each clock draws with its own settings; the hour tens are dim with DrawGray and left out without.
TEST(DigitalClockLayout, ClocksOfOneKindKeepTheirOwnSettings) {
  TFixedClock clock(At(9, 41, 0));
  TPartPage page(400, 200);
  for (int32_t i = 0; i < 2; ++i) {
    auto* o = page.Add<TDigitalClockOption>(lkDigitalClock, {0, 50.0 * i, 100, 50});
    o->SetAntiArius(1);
    o->SetHour24(true);
    o->SetDrawGray(i == 0);
    o->GetBackInfo()->SetBackColor(clWhite);
    o->GetViewInfoView()->SetTextColor(i == 0 ? clRed : clBlue);
  }
  page.Build();
  page.Paint();
  const TRect first{0, 0, 400, 100}, second{0, 100, 400, 200};
  EXPECT_GT(page.Count(first, clRed), 100);
  EXPECT_EQ(page.Count(first, clBlue), 0);
  EXPECT_GT(page.Count(second, clBlue), 100);
  EXPECT_EQ(page.Count(second, clRed), 0);
  const TColor dim = BlendColor(clRed, clWhite, 0.75);
  const RDigitalLayout l1 = DigitalLayout({0, 0, 400, 100}, 1, true, false);
  const RDigitalLayout l2 = DigitalLayout({0, 100, 400, 200}, 1, true, false);
  EXPECT_GT(page.Count(l1.Digits[0], dim), 20);
  EXPECT_EQ(page.Count(l1.Digits[0], clRed), 0);
  EXPECT_EQ(page.Count(l2.Digits[0], clWhite), l2.Digits[0].Width() * l2.Digits[0].Height());
}

// A 12-hour clock a few pixels wide still draws: the AM/PM text stops shrinking at one point.
TEST(DigitalClockLayout, ATinyClockDraws) {
  TFixedClock clock(At(21, 5, 0));
  TPartPage page(300, 100);
  for (int32_t level : {1, 4}) {
    auto* o = page.Add<TDigitalClockOption>(lkDigitalClock, {level * 10.0, 0, 1, 10});
    o->SetHour24(false);
    o->SetAntiArius(level);
    o->GetBackInfo()->SetBackColor(clWhite);
    o->GetViewInfoView()->SetTextColor(clRed);
  }
  page.Build();
  page.Paint();
  for (int32_t i = 0; i < 2; ++i) {
    const TRect r = page.View->GetLayouts()->Layouts(i)->GetRect();
    EXPECT_EQ(r.Width(), 3);
    EXPECT_LT(page.Count(r, clWhite), r.Width() * r.Height()) << "the clock of part " << i << " leaves its box blank";
  }
}

// Editing: a click on a digit sets the time and tells the view; the timer stands still.
TEST(DigitalClockLayout, ClicksOnDigitsSetTheEditedTime) {
  TFixedClock clock(At(9, 41, 0));
  TPartPage page(400, 100);
  page.Add<TDigitalClockOption>(lkDigitalClock, {0, 0, 100, 100});
  page.Build();
  auto* part = page.Part<TLayoutDigitalClock>(0);
  EXPECT_TRUE(part->GetTimer()->GetEnabled());
  EXPECT_EQ(part->GetTimer()->GetInterval(), 60);
  std::vector<std::string> times;
  part->OnTimeChange = [&](const RTime& T) { times.push_back(Time(T)); };
  part->SetEditing(true);
  EXPECT_FALSE(part->GetTimer()->GetEnabled());
  part->SetTime({13, 20});
  const RDigitalLayout l = DigitalLayout(part->GetRect(), 1, true, false);
  page.Click({Middle(l.Digits[0]).X, l.Digits[0].Bottom - 3});
  page.Click({Middle(l.Digits[3]).X, l.Digits[3].Top + 3});
  EXPECT_EQ(times, (std::vector<std::string>{"23:20", "23:19"}));
  part->SetEditing(false);
  EXPECT_TRUE(part->GetTimer()->GetEnabled());
  // Done editing, the clock shows the time of day at once, before its timer ticks.
  EXPECT_EQ(Time(part->GetTime()), "9:41");
  page.Click({Middle(l.Digits[0]).X, l.Digits[0].Bottom - 3});  // not editing: nothing
  EXPECT_EQ(times.size(), 2u);
  page.View->SetDesignMode(true);
  EXPECT_FALSE(part->GetTimer()->GetEnabled());
}

// ---------------------------------------------------------------------------------------------
// Timers and paper

// The timer repaints when the second shown changes, continuously with a smooth second hand, and
// never in paper preview.
TEST(ClockLayout, TheTimerRepaintsOnANewSecondOnly) {
  auto clock = std::make_unique<TFixedClock>(At(10, 0, 0, 100));
  TPartPage page(400, 200, ViewClassOf<TCountingView>());
  page.Add<TDigitalClockOption>(lkDigitalClock, {0, 0, 40, 50});
  page.Add<TAnalogClockOption>(lkAnalogClock, {50, 0, 50, 100})->SetSmooth(true);
  page.Build();
  auto* digital = page.Part<TCounting<TLayoutDigitalClock>>(0);
  auto* analog = page.Part<TCounting<TLayoutAnalogClock>>(1);
  ASSERT_TRUE(digital && analog);
  auto tick = [&](const TDateTime& T) {
    clock.reset();
    clock = std::make_unique<TFixedClock>(T);
    digital->Draws = analog->Draws = 0;
    digital->GetTimer()->OnTimer(digital->GetTimer());
    analog->GetTimer()->OnTimer(analog->GetTimer());
    return std::make_pair(digital->Draws > 0, analog->Draws > 0);
  };
  EXPECT_EQ(tick(At(10, 0, 0, 100)), std::make_pair(true, true));
  EXPECT_EQ(tick(At(10, 0, 0, 160)), std::make_pair(false, true));   // the smooth hand moves
  EXPECT_EQ(tick(At(10, 0, 0, 160)), std::make_pair(false, false));
  EXPECT_EQ(tick(At(10, 0, 1, 160)), std::make_pair(true, true));
  analog->SetEditing(true);
  EXPECT_EQ(tick(At(10, 0, 2, 0)), std::make_pair(true, false));    // an editing clock keeps still
  analog->SetEditing(false);
  page.View->SetPrintView(true);  // the page is built anew
  digital = page.Part<TCounting<TLayoutDigitalClock>>(0);
  analog = page.Part<TCounting<TLayoutAnalogClock>>(1);
  EXPECT_EQ(tick(At(10, 0, 3, 0)), std::make_pair(false, false));
}

// A printed page shows no clock: the file equals that of the page without the clock parts.
TEST(ClockLayout, APrintedPageShowsNoClock) {
  TFixedClock clock(At(10, 0, 0));
  EnsureQtApp();  // the printer writes files only under the application
  TTempDir dir;
  std::vector<std::string> files;
  for (bool clocks : {true, false}) {
    const std::string file = dir.File(clocks ? "with.pdf" : "without.pdf");
    {
      TOwned<TNkPrinter> printer(New<TNkPrinter>());
      printer->SetOutputFileName(file);
      TNkPrinter* saved = AppPrinter;
      AppPrinter = printer.get();
      TPartPage page(400, 200);
      if (clocks) {
        page.Add<TDigitalClockOption>(lkDigitalClock, {0, 0, 50, 50})->SetAntiArius(1);
        page.Add<TAnalogClockOption>(lkAnalogClock, {50, 0, 50, 100})->SetAntiArius(1);
      }
      page.Add<TLayoutOption>(lkSchedule, {0, 50, 50, 50})->GetBackInfo()->SetBackColor(clYellow);
      page.Build();
      page.View->Print("時計", 0, 0, 0, 0);
      AppPrinter = saved;
    }
    files.push_back(PdfBody(file));  // written out when the printer goes
  }
  ASSERT_FALSE(files[0].empty());
  EXPECT_EQ(files[0], files[1]);
}

// ---------------------------------------------------------------------------------------------
// Analog clock

TEST(AnalogClockDraws, TheGeometryAndTheAngleAboutTheClocksCentre) {
  const RAnalogGeometry g1 = AnalogGeometry({100, 50, 200, 150}, 1);
  EXPECT_EQ(g1.Radius, 48);  // 100 x 95 % / 2, rounded to even
  EXPECT_EQ(g1.Center, (TPoint{150, 100}));
  const RAnalogGeometry g4 = AnalogGeometry({100, 50, 200, 150}, 4);
  EXPECT_EQ(g4.Radius, 190);
  EXPECT_EQ(g4.Center, (TPoint{200, 200}));
  EXPECT_EQ(AnalogGeometry({100, 50, 200, 150}, 3).Factor, 1);  // a hand-edited level counts as 1
  EXPECT_EQ(DialPoint(g1, 1, 0), (TPoint{150, 52}));
  EXPECT_EQ(DialPoint(g1, 0.5, 15), (TPoint{174, 100}));
  struct Case {
    TPoint Point;
    int32_t Angle;  // -1: none
  };
  const Case cases[] = {
      {{150, 60}, 0},  {{190, 60}, 45},  {{190, 100}, 90},  {{190, 140}, 135},
      {{150, 140}, 180}, {{110, 140}, 225}, {{110, 100}, 270}, {{110, 60}, 315},
      {{150, 100}, -1},
  };
  for (int32_t level : {1, 2, 4}) {
    for (const Case& c : cases) {
      const std::optional<int32_t> angle = ClockAngle({100, 50, 200, 150}, level, c.Point);
      EXPECT_EQ(angle.value_or(-1), c.Angle) << level << " " << c.Point.X << "," << c.Point.Y;
    }
  }
}

// A clock drawn again is the clock drawn afresh: the time, a setting (set through a preset or by
// hand) and the page beneath each show at once, and an unchanged clock comes back the same.
TEST(AnalogClockDraws, AClockDrawnAgainIsTheClockDrawnAfresh) {
  TOwned<TAnalogClockOption> o(New<TAnalogClockOption>(nullptr));
  o->SetAntiArius(4);
  TAnalogClockBitmaps kept;
  auto draw = [&](bool Afresh, TColor Page, int32_t Minute) {
    TAnalogClockBitmaps fresh;
    auto b = MakeTestBitmap(120, 100);
    b->GetCanvas()->Brush = {Page, bsSolid};
    b->GetCanvas()->FillRect({0, 0, 120, 100});
    DrawAnalogClock({.FCanvas = b->GetCanvas(),
                     .FOption = o.get(),
                     .FRect = {10, 0, 110, 100},
                     .FDirty = {0, 0, 120, 100},
                     .FBitmaps = Afresh ? &fresh : &kept,
                     .FShowSeconds = true,
                     .FHour = 10,
                     .FMinute = Minute,
                     .FSecond = 30});
    std::vector<TColor> pixels;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 120; ++x) pixels.push_back(b->GetCanvas()->GetPixel(x, y));
    return pixels;
  };
  const std::vector<TColor> first = draw(true, clWhite, 20);
  EXPECT_EQ(draw(false, clWhite, 20), first);
  EXPECT_NE(draw(false, clWhite, 21), first);
  EXPECT_EQ(draw(false, clWhite, 21), draw(true, clWhite, 21));
  EXPECT_EQ(draw(false, clYellow, 20), draw(true, clYellow, 20));
  o->ApplyPreset(17, false);  // "BlockMonthly5": square hands, grey lines
  const std::vector<TColor> preset = draw(true, clWhite, 20);
  EXPECT_NE(preset, first);
  draw(false, clYellow, 20);
  EXPECT_EQ(draw(false, clWhite, 20), preset);
  o->GetHourInfo()->SetDecorateColor(clBlue);
  EXPECT_EQ(draw(false, clWhite, 20), draw(true, clWhite, 20));
  EXPECT_NE(draw(false, clWhite, 20), preset);
}

// The drag steps of the hands.
TEST(AnalogClockLayout, DraggingTheHands) {
  struct Case {
    const char* Name;
    RTime Start;
    bool HourHand;
    std::vector<int32_t> Angles;
    bool Ctrl;
    RTime Want;
  };
  const Case cases[] = {
      {"minute hand past the top forwards", {10, 58}, false, {348, 12}, false, {11, 0}},
      {"with Ctrl the minute stays", {10, 58}, false, {348, 12}, true, {11, 2}},
      {"minute hand past the top backwards", {0, 2}, false, {12, 348}, false, {23, 55}},
      {"an afternoon hour stays in the afternoon", {15, 0}, true, {150}, false, {17, 0}},
      {"from 11 past 12 o'clock", {11, 0}, true, {330, 10}, false, {12, 20}},
      {"from 23 past 12 o'clock", {23, 0}, true, {345, 15}, false, {0, 30}},
      {"from 1 back past 12 o'clock", {1, 0}, true, {15, 330}, false, {23, 0}},
      {"from 13 back past 12 o'clock", {13, 0}, true, {15, 330}, false, {11, 0}},
  };
  for (const Case& c : cases) {
    RHandDrag s{c.Start.Hour, c.Start.Min, c.Start.Hour > 11, c.Start.Hour > 11, c.Start.Hour, c.Start.Min};
    for (int32_t angle : c.Angles) DragHand(s, c.HourHand, angle, c.Ctrl);
    EXPECT_EQ(Time({s.Hour, s.Minute}), Time(c.Want)) << c.Name;
  }
}

// On the page: a press on the centre keeps the time; a drag reports each change and the release
// the final time. The angle is taken about the clock's own centre, wherever the part lies.
TEST(AnalogClockLayout, ADragOnThePageSetsTheTime) {
  TFixedClock clock(At(10, 0, 0));
  TPartPage page(400, 300);
  auto* o = page.Add<TAnalogClockOption>(lkAnalogClock, {50, 100.0 / 3, 25, 100.0 / 3});  // (200, 100) - (300, 200)
  o->SetAntiArius(4);
  page.Build();
  auto* part = page.Part<TLayoutAnalogClock>(0);
  std::vector<std::string> changes;
  part->OnTimeChange = [&](const RTime& T, bool Final) { changes.push_back(Time(T) + (Final ? " final" : "")); };
  part->SetEditing(true);
  part->SetTime({12, 2});
  page.Mouse(QEvent::MouseButtonPress, {250, 150}, Qt::RightButton, Qt::RightButton);  // the centre
  EXPECT_EQ(Time(part->GetTime()), "12:2");
  EXPECT_TRUE(changes.empty());
  page.Mouse(QEvent::MouseMove, {240, 110}, Qt::NoButton, Qt::RightButton);  // the minute hand at 58
  page.Mouse(QEvent::MouseButtonRelease, {240, 110}, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(changes, (std::vector<std::string>{"11:55", "11:55 final"}));
  // A time moved into the morning by the minute hand is dragged as a morning time.
  changes.clear();
  page.Mouse(QEvent::MouseButtonPress, {230, 140}, Qt::LeftButton, Qt::LeftButton);  // about 10 o'clock
  page.Mouse(QEvent::MouseButtonRelease, {230, 140}, Qt::LeftButton, Qt::NoButton);
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(part->GetTime().Hour, 9);
  EXPECT_FALSE(part->GetDragging());
}

// An analog clock paints its dial: the frame colour at the rim, the page outside it.
TEST(AnalogClockLayout, TheDialIsPaintedOverThePage) {
  TFixedClock clock(At(3, 0, 0));
  TPartPage page(300, 200);
  auto* o = page.Add<TAnalogClockOption>(lkAnalogClock, {0, 0, 100.0 * 2 / 3, 100});  // 200 x 200
  o->SetAntiArius(1);
  o->SetFrameGradation(false);
  o->GetScaleInfo()->SetDecorateColor(clRed);
  o->GetScaleInfo()->SetBackColor(clYellow);
  o->GetHourInfo()->SetStatus(1);
  o->GetHourInfo()->SetDecorateColor(clBlue);
  page.Build();
  page.Paint();
  EXPECT_EQ(page.Pixel(100, 100 - 95 + 2), clRed);   // inside the frame ring (radius 95)
  EXPECT_EQ(page.Pixel(1, 1), clWhite);              // the page shows through
  EXPECT_GT(page.Count({100, 90, 160, 110}, clBlue), 20);  // the hour hand points at three
  EXPECT_EQ(page.Count({40, 90, 90, 110}, clBlue), 0);
}
