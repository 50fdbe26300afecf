#include <gtest/gtest.h>

#include <tuple>

#include "foundation/calendar/DateStrs.h"
#include "testsupport/HeldToday.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/drawing/Screens.h"
#include "foundation/drawing/Prints.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/options/ScheduleOptions.h"
#include "foundation/model/ViewInfos.h"

TEST(ScheduleDraws, ScaleSize) {
  TScheduleDrawState state;
  struct Case {
    double Scale;
    int32_t N, Size;
  };
  const Case cases[] = {{1.0, 7, 7}, {1.5, 3, 4}, {1.5, 5, 8}, {0.5, 5, 2}, {0.5, 7, 4}, {2.0, -3, -6}};
  for (const Case& c : cases) {
    state.FScale = c.Scale;
    EXPECT_EQ(state.ScaleSize(c.N), c.Size) << c.Scale << " x " << c.N;
  }
  // Printing ignores the zoom.
  state.FPrinting = true;
  state.FScale = 3.0;
  EXPECT_EQ(state.ScaleSize(96), PixelsToPrinterDots(96));
  EXPECT_NE(state.ScaleSize(96), 288);
}

TEST(ScheduleDraws, CanDrawAndShown) {
  TScheduleDrawState state;
  struct Case {
    int32_t Status;
    bool Screen, Preview, Printing, Shown;
  };
  const Case cases[] = {
      {0, false, false, false, false},
      {1, true, true, true, true},
      {2, true, false, false, true},
  };
  TOwned<TViewInfo> owned(New<TViewInfo>());
  TViewInfo& info = *owned;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Status);
    info.SetStatus(c.Status);
    state.FPrinting = state.FPrintView = false;
    EXPECT_EQ(state.CanDrawInfo(&info), c.Screen);
    state.FPrintView = true;
    EXPECT_EQ(state.CanDrawInfo(&info), c.Preview);
    state.FPrintView = false;
    state.FPrinting = true;
    EXPECT_EQ(state.CanDrawInfo(&info), c.Printing);
    EXPECT_EQ(IsInfoShown(&info), c.Shown);
  }
  EXPECT_FALSE(state.CanDrawInfo(nullptr));
  EXPECT_FALSE(IsInfoShown(nullptr));
}

// A part of one lane asks for the first lane; the selection passes through.
TEST(ScheduleDraws, EntrySource) {
  TScheduleDrawState state;
  auto option = MakePart<TScheduleOption>();
  state.FStyle = option.get();
  bool selected = true;
  EXPECT_EQ(state.FindEntry({2026, 12, 13}, 0, tkList, 0, selected), nullptr);
  EXPECT_FALSE(selected);

  struct TAsked : TScheduleEntrySource {
    TTableItem* FindEntry(const RDate&, int32_t L, int32_t K, int32_t, bool& Selected) override {
      Lane = L;
      Kind = K;
      Selected = true;
      return nullptr;
    }
    int32_t Lane = 99, Kind = 0;
  } asked;
  state.FEntries = &asked;
  for (const auto& [lanes, lane, askedLane] :
       {std::tuple{1, 0, flFirstLane}, std::tuple{3, 2, 2}, std::tuple{0, 0, flFirstLane}}) {
    option->SetGroupDivideCount(lanes);
    selected = false;
    state.FindEntry({2026, 12, 13}, lane, tkBar, 1, selected);
    EXPECT_EQ(asked.Lane, askedLane) << lanes;
    EXPECT_EQ(asked.Kind, tkBar);
    EXPECT_TRUE(selected);
  }
}

// ---------------------------------------------------------------------------------------------
// Bars

TEST(ScheduleDraws, BarGeometry) {
  TScheduleDrawState state;
  auto option = MakePart<TScheduleOption>();
  state.FStyle = option.get();
  struct Case {
    int32_t Ratio, ArrowKind, DayKind;
    TRect Slot;
    int32_t Thickness, Inset;
    TRect Rest, Body, End;
  };
  // Level bars run down a column slot 18 wide.
  const Case cases[] = {
      // Arrow heads twice the thickness, the body narrowed by 3 on each side.
      {50, 3, 1, {0, 0, 18, 100}, 3, 3, {9, 0, 18, 100}, {0, 18, 9, 100}, {0, 0, 9, 18}},
      {50, 3, 3, {0, 0, 18, 100}, 3, 3, {9, 0, 18, 100}, {0, 0, 9, 82}, {0, 82, 9, 100}},
      {50, 3, 2, {0, 0, 18, 100}, 3, 3, {9, 0, 18, 100}, {0, 0, 9, 100}, {0, 0, 9, 100}},
      // A short day: the head takes at most half of it.
      {50, 3, 1, {0, 0, 18, 20}, 3, 3, {9, 0, 18, 20}, {0, 10, 9, 20}, {0, 0, 9, 10}},
      // The whole slot but one unit at its start; a square end as long as the bar is thick.
      {100, 3, 1, {0, 0, 18, 100}, 7, 5, {0, 0, 1, 100}, {1, 34, 18, 100}, {1, 0, 18, 34}},
      {50, 0, 1, {0, 0, 18, 100}, 9, 0, {9, 0, 18, 100}, {0, 9, 9, 100}, {0, 0, 9, 9}},
      {50, 2, 3, {0, 0, 18, 100}, 9, 0, {9, 0, 18, 100}, {0, 0, 9, 96}, {0, 96, 9, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Ratio << " " << c.ArrowKind << " " << c.DayKind);
    option->SetArrowHeightRatio(c.Ratio);
    const RBarGeometry g = BarGeometry(state, c.Slot, c.DayKind, BarHasInset(c.ArrowKind), BarEndRatio(c.ArrowKind));
    EXPECT_EQ(g.BodyThickness, c.Thickness);
    EXPECT_EQ(g.InsetSize, c.Inset);
    EXPECT_EQ(g.Rest, c.Rest);
    EXPECT_EQ(g.Body, c.Body);
    if (c.DayKind != 2) {
      EXPECT_EQ(g.EndRect, c.End);
    }
  }
  // Rows of a vertical table: the bar takes the slot's top part and runs rightwards.
  option->SetVertical(true);
  option->SetArrowHeightRatio(50);
  const RBarGeometry g = BarGeometry(state, {10, 20, 110, 38}, 1, true, 2.0);
  EXPECT_EQ(g.EndRect, (TRect{10, 20, 28, 29}));
  EXPECT_EQ(g.Body, (TRect{28, 20, 110, 29}));
  EXPECT_EQ(g.Rest, (TRect{10, 29, 110, 38}));
}

TEST(ScheduleDraws, BarEndShapesByArrowKind) {
  // Kinds name square, pointed, round, pointed, pointed; the end drawing numbers square 0, round
  // 1, pointed 2.
  const int32_t shapes[] = {0, 2, 1, 2, 2};
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(BarEndShape(kind), shapes[kind]) << kind;
  EXPECT_EQ(BarEndShape(9), BarEndShape(4));
}

TEST(ScheduleDraws, CaptionsAreCentredOnTheWholeRun) {
  TScheduleDrawState state;
  auto option = MakePart<TScheduleOption>();
  state.FStyle = option.get();
  // Seven positions of 50 down a line.
  TRects line;
  for (int32_t i = 0; i < 7; ++i) line.push_back({0, i * 50, 100, i * 50 + 50});
  struct Case {
    int32_t Position, DayNo, DayCount, Start, End;
  };
  const Case cases[] = {
      {3, 1, 3, 150, 300},  // the first day of a three-day run
      {4, 2, 3, 150, 300},  // its middle day sees the same run
      {0, 2, 3, 0, 100},    // a run that began before the line starts at the line's first position
      {6, 1, 4, 300, 350},  // and one that ends after it at the last
  };
  for (const Case& c : cases) {
    const RBarRun run = RunExtent(state, {0, 0, 100, 350}, c.Position, line, c.DayNo, c.DayCount);
    EXPECT_EQ(run.Start, c.Start) << c.Position;
    EXPECT_EQ(run.End, c.End) << c.Position;
  }
  RBarRun run = RunExtent(state, {0, 60, 100, 90}, 2, {{0, 10, 40, 30}}, 1, 3);  // a sub-cell: its own extent
  EXPECT_EQ(run.Start, 10);
  EXPECT_EQ(run.End, 30);
  run = RunExtent(state, {0, 60, 100, 90}, 2, {}, 1, 3);
  EXPECT_EQ(run.Start, 60);
  EXPECT_EQ(run.End, 90);

  EXPECT_EQ(CaptionStart(150, 300, 50), 200);
  EXPECT_EQ(CaptionStart(0, 100, 60), 20);
  EXPECT_EQ(CaptionStart(0, 100, 160), 0);  // longer than the run: from its start
}

// ---------------------------------------------------------------------------------------------
// The time axis

TEST(ScheduleDraws, TimeToPos) {
  struct Case {
    RTime Time;
    int32_t Start, End;
    bool Vertical;
    int32_t Pos;
  };
  // 10 units an hour down 0..260 or across 100..360.
  const TRect r{100, 0, 360, 260};
  const Case cases[] = {
      {{10, 30}, 0, 26, true, 105},  {{10, 30}, 0, 26, false, 205}, {{25, 30}, 0, 26, true, 255},
      {{26, 0}, 0, 26, true, 260},   {{27, 0}, 0, 26, true, 260},   {{5, 0}, 6, 19, true, 0},
      {NoTime, 0, 26, true, 0},      {{0, 0}, 0, 26, false, 100},
      // An axis of no length gives the start edge.
      {{10, 0}, 10, 10, true, 0},    {{10, 0}, 12, 8, false, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimeToPos(r, c.Time, c.Start, c.Vertical, c.End), c.Pos)
        << c.Time.Hour << ":" << c.Time.Min << " " << c.Start << "-" << c.End;
}

TEST(ScheduleDraws, PosToTime) {
  struct Case {
    int32_t Along, Step, Start, End;
    RTime Time;
  };
  // 100 units an hour.
  const Case cases[] = {
      {1078, 15, 0, 26, {10, 45}},  // 10:47 with 15-minute steps
      {1078, 1, 0, 26, {10, 46}},   {1078, 0, 0, 26, {10, 46}},
      {2595, 15, 0, 26, {26, 0}},   // 3 minutes before the end gives the end hour
      {2590, 5, 0, 26, {25, 50}},   {0, 15, 0, 26, {0, 0}},
      {150, 30, 6, 32, {7, 30}},
      // An axis of no length has no time.
      {500, 15, 10, 10, NoTime},    {500, 15, 12, 8, NoTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Along << " " << c.Step << " " << c.Start << "-" << c.End);
    RTime t{1, 1};
    PosToTime({0, 0, 40, 2600}, 20, c.Along, t, c.Step, true, c.End, c.Start);
    EXPECT_EQ(t, c.Time);
    PosToTime({0, 0, 2600, 40}, c.Along, 20, t, c.Step, false, c.End, c.Start);
    EXPECT_EQ(t, c.Time);
  }
  RTime t{1, 1};
  PosToTime({0, 0, 40, 0}, 20, 0, t, 15, true, 26, 0);  // a scale of no height
  EXPECT_EQ(t, NoTime);
}

TEST(ScheduleDraws, TimeLabelPlacement) {
  struct Case {
    int32_t P, Align;
    bool Vertical;
    TPoint At;
  };
  // A 40 x 200 scale at the left of a vertical axis, a 200 x 30 one at the top of a level axis;
  // the label is 30 x 12.
  const Case cases[] = {
      {100, 0, true, {4, 94}},  {100, 2, true, {4, 88}},  {100, 1, true, {4, 100}},
      {0, 0, true, {4, 1}},     {200, 1, true, {4, 188}}, {100, 0, false, {85, 9}},
      {100, 2, false, {70, 9}}, {100, 1, false, {100, 9}}, {2, 0, false, {1, 9}},
      {199, 1, false, {170, 9}},
  };
  for (const Case& c : cases) {
    const TRect scale = c.Vertical ? TRect{0, 0, 40, 200} : TRect{0, 0, 200, 30};
    EXPECT_EQ(PlaceTimeLabel(scale, c.P, 30, 12, c.Align, c.Vertical), c.At) << c.P << " " << c.Align;
  }
}

// ---------------------------------------------------------------------------------------------
// Texts of headings and day headers

TEST(ScheduleDraws, DayHeaderTexts) {
  struct Case {
    RDate Date;
    int32_t Kind, Style;
    bool Lined;
    std::string Text;
  };
  const Case cases[] = {
      {{2026, 3, 1}, 1, 1, false, "3月1日"},
      {{2026, 3, 1}, 1, 1, true, "3\r\n月\r\n1\r\n日"},  // a left band: one part a line
      {{2026, 3, 15}, 1, 1, false, "15日"},
      {{2026, 3, 1}, 1, 0, false, "3/1"},
      {{2026, 3, 15}, 0, 0, false, "15"},
      {{2026, 3, 15}, 0, 1, true, "15\r\n日"},
      {{2027, 1, 1}, 2, 1, false, "2027年1月1日"},
      {{2027, 2, 1}, 2, 0, false, "2/1"},
      {{2026, 3, 15}, 3, 0, false, "3/15"},
      {{2026, 3, 15}, 4, 1, false, "2026年3月15日"},
      {{2026, 3, 15}, 4, 0, true, "2026\r\n/\r\n3\r\n/\r\n15"},
      {{2026, 3, 15}, 7, 0, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayHeaderText(c.Date, c.Kind, c.Style, c.Lined), c.Text) << c.Kind << " " << c.Style;
  EXPECT_EQ(DayHeaderSample(0, 0, false), "00");
  EXPECT_EQ(DayHeaderSample(1, 1, false), "00月00日");
  EXPECT_EQ(DayHeaderSample(4, 0, false), "0000/00/00");
  EXPECT_EQ(DayHeaderSample(2, 1, true), "0000\r\n年\r\n00\r\n月\r\n00\r\n日");
  EXPECT_EQ(DayHeaderSample(5, 1, false), "");
}

TEST(ScheduleDraws, HeadingTexts) {
  TScheduleDrawState state;
  auto option = MakePart<TScheduleOption>();
  state.FStyle = option.get();
  option->SetTopWeek(0);
  EXPECT_EQ(HeadingText(state, ckNone, 0, {2026, 5, 3}, {2026, 5, 3}), "項目");
  EXPECT_EQ(HeadingText(state, 99, 0, {2026, 5, 3}, {2026, 5, 3}), "項目");
  EXPECT_EQ(HeadingText(state, ckDay, 0, {2026, 5, 3}, {2026, 5, 3}), "3");
  EXPECT_EQ(HeadingText(state, ckYear, 0, {2026, 5, 3}, {2026, 5, 3}), YearToStr({2026, 5, 3}, 0));
  EXPECT_EQ(HeadingText(state, ckWeekday, 2, {2026, 5, 3}, {2026, 5, 3}), "日曜日");
  // Weeks from Sunday: 1 January 2023 is a Sunday, so the first heading of the new year is week 1
  // and carries its year; headings of the old year and later weeks do not.
  const RDate first{2022, 12, 18};
  const std::string week1 = HeadingText(state, ckWeek, 6, {2023, 1, 1}, first);
  EXPECT_EQ(week1, WeekNoToStr({2023, 1, 7}, 6) + "(2023)");
  EXPECT_EQ(HeadingText(state, ckWeek, 6, {2022, 12, 25}, first), WeekNoToStr({2022, 12, 31}, 6));
  EXPECT_EQ(HeadingText(state, ckWeek, 6, {2023, 1, 8}, first), WeekNoToStr({2023, 1, 14}, 6));
  EXPECT_EQ(HeadingText(state, ckWeek, 6, {2023, 1, 1}, {2023, 1, 1}), WeekNoToStr({2023, 1, 7}, 6));
}

TEST(ScheduleDraws, LaneHeadingsNameTheirBooks) {
  TScheduleDrawState state;
  auto option = MakePart<TScheduleOption>();
  state.FStyle = option.get();
  option->SetGroupDivideCount(3);
  TStringList books;
  for (const char* title : {"仕事", "家族", "趣味", "旅行"}) books.Add(title);
  state.FBooks = &books;
  EXPECT_EQ(LaneHeadingText(state, 0), "仕事");
  EXPECT_EQ(LaneHeadingText(state, 1), "家族");
  EXPECT_EQ(LaneHeadingText(state, 2), "趣味、他");  // the last lane holds the fourth book too
  books.Delete(3);
  EXPECT_EQ(LaneHeadingText(state, 2), "趣味");
  option->SetGroupDivideCount(4);
  EXPECT_EQ(LaneHeadingText(state, 3), "");  // a lane without a book
  state.FBooks = nullptr;
  EXPECT_EQ(LaneHeadingText(state, 0), "");
}
