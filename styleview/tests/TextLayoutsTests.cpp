#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/calendar/DateStrs.h"
#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/tests/PartTestSupport.h"
#include "styleview/parts/TextLayouts.h"

namespace {

// Holds the holiday table at Year for the test's length.
class THolidayYear {
public:
  explicit THolidayYear(int32_t Year)
      : FTop(GlobalHoliday->AnalyzeTopYear()), FBottom(GlobalHoliday->AnalyzeBottomYear()) {
    GlobalHoliday->Analyze(Year, Year, true);
  }
  ~THolidayYear() { GlobalHoliday->Analyze(FTop, FBottom, true); }

private:
  int32_t FTop, FBottom;
};

int32_t WidthAt(TCanvas* C, TViewInfo* View, int32_t Height, const std::string& Text) {
  C->Font.Assign(*View->GetFont());
  C->Font.SetHeight(Height);
  return C->TextWidth(Text);
}

}  // namespace

// The font height is the extent across the lines, lowered one unit at a time until the text fits
// along them, never below 1; an italic font keeps a quarter of the starting height in reserve.
TEST(TextLayout, TheFontHeightIsTheLargestThatFitsTheText) {
  struct Case {
    const char* Text;
    RLayout Rect;
    bool Vertical;
    bool Italic;
  };
  const Case cases[] = {
      {"", {0, 0, 50, 20}, false, false},                       // empty: the full height
      {"Velmora 予定表 and a long caption", {0, 0, 50, 20}, false, false},
      {"Velmora 予定表 and a long caption", {0, 0, 50, 20}, false, true},
      {"縦書きの長い見出しです", {0, 0, 10, 50}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    TPartPage page(400, 200);
    TDateOption* o = page.Add<TDateOption>(lkDate, c.Rect);
    o->SetKind(0);
    o->SetCaption(c.Text);
    o->SetVertical(c.Vertical);
    if (c.Italic) o->GetViewInfoView()->SetFontStyleEx(feItalic);
    page.Build();
    auto* part = page.Part<TLayoutText>(0);
    ASSERT_NE(part, nullptr);
    const TRect r = part->GetRect();
    const int32_t across = c.Vertical ? r.Width() : r.Height();
    const int32_t along = c.Vertical ? r.Height() : r.Width();
    const int32_t h = part->GetFontHeight();
    TCanvas* canvas = part->GetCanvas();
    if (std::string(c.Text).empty()) {
      EXPECT_EQ(h, across);
      continue;
    }
    const int32_t reserve = c.Italic ? across / 4 : 0;
    EXPECT_LT(h, across);
    EXPECT_LE(WidthAt(canvas, o->GetViewInfoView(), h, c.Text) + reserve, along);
    EXPECT_GT(WidthAt(canvas, o->GetViewInfoView(), h + 1, c.Text) + reserve, along);
  }
}

TEST(TextLayout, AnOverlongTextStopsAtHeightOne) {
  TPartPage page(400, 200);
  TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 1, 20});
  o->SetKind(0);
  o->SetCaption(std::string(200, 'W'));
  page.Build();
  EXPECT_EQ(page.Part<TLayoutText>(0)->GetFontHeight(), 1);
}

namespace {

// The heights of the texts drawn while it is set.
std::vector<int32_t>* DrawnHeights = nullptr;

void RecordHeight(TCanvas& Canvas, int32_t, int32_t, const std::string&, const TRect&, const int32_t*) {
  if (DrawnHeights) DrawnHeights->push_back(std::abs(Canvas.Font.GetHeight()));
}

}  // namespace

// A text of a size of its own is drawn at the zoom of the paper preview.
TEST(TextLayout, AFixedSizeFollowsTheZoom) {
  int32_t heightAt100 = 0;
  for (int32_t percent : {100, 50, 200}) {
    SCOPED_TRACE(percent);
    TPartPage page(1800, 2400);
    page.Style()->SetPaperVisible(true);
    page.Style()->SetRatioValue(percent);
    TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 20});
    o->SetKind(0);
    o->SetCaption("予定表");
    o->SetFontSizeAuto(false);
    o->GetViewInfoView()->SetFontSize(12);
    page.Build();
    std::vector<int32_t> heights;
    DrawnHeights = &heights;
    TCanvas::TextDrawn = RecordHeight;
    page.Paint();
    TCanvas::TextDrawn = nullptr;
    DrawnHeights = nullptr;
    ASSERT_FALSE(heights.empty());
    if (percent == 100) heightAt100 = heights.front();
    EXPECT_GT(heightAt100, 4);
    EXPECT_NEAR(heights.front(), heightAt100 * percent / 100.0, 1);
  }
}

// The date text by kind, alone or in place of every "%%" of the caption.
TEST(DateLayout, TheCaptionFramesTheDateText) {
  TToday today(MakeDate(2026, 5, 3));  // a Sunday, Constitution Day
  THolidayYear holidays(2026);
  struct Case {
    int32_t Kind;
    int32_t Style;
    const char* Caption;
    std::string Want;
  };
  const RDate d = MakeDate(2026, 5, 3);
  const Case cases[] = {
      {5, 2, "今日は%%です", "今日は" + DateWeekdayToStr(d, 2) + "です"},
      {4, 0, "%%日と%%日", DayToStr(d, 0) + "日と" + DayToStr(d, 0) + "日"},
      {5, 2, "見出しだけ", "見出しだけ"},
      {1, 0, "", DateToStrStyle(d, 0)},
      {7, 0, "", GlobalHoliday->GetHolidayCaption(d)},
      {8, 0, "", PHolidayToStr(d, 0)},
      {14, 0, "", DateItemToStr(14, d)},
      {15, 0, "", DateItemToStr(15, d)},
      {16, 0, "x%%x", "xx"},
  };
  EXPECT_FALSE(GlobalHoliday->GetHolidayCaption(d).empty());
  EXPECT_FALSE(DateItemToStr(14, d).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    TPartPage page(200, 100);
    TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 100});
    o->SetKind(c.Kind);
    o->SetStyle(c.Style);
    o->SetCaption(c.Caption);
    page.Build();
    std::string text;
    page.Part<TLayoutDate>(0)->GetDrawText(text);
    EXPECT_EQ(text, c.Want);
  }
}

// Holiday before Sunday before Saturday, each only while its value is shown; else the font's colour.
TEST(DateLayout, TheDayKindChoosesTheTextColour) {
  THolidayYear holidays(2026);
  struct Case {
    RDate Date;
    bool HolidayShown;
    TColor Want;
  };
  const Case cases[] = {
      {MakeDate(2026, 5, 3), true, clRed},     // Constitution Day on a Sunday
      {MakeDate(2026, 5, 3), false, clBlue},   // the Sunday colour while holidays are hidden
      {MakeDate(2026, 5, 10), true, clBlue},   // a plain Sunday
      {MakeDate(2026, 5, 9), true, clGreen},   // a Saturday
      {MakeDate(2026, 5, 8), true, clGray},    // a Friday keeps the given colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Date.Day);
    TPartPage page(200, 100);
    TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 100});
    o->GetHolidayInfo()->SetTextColor(clRed);
    o->GetHolidayInfo()->SetStatus(c.HolidayShown ? 1 : 0);
    o->GetSundayInfo()->SetTextColor(clBlue);
    o->GetSundayInfo()->SetStatus(1);
    o->GetSaturdayInfo()->SetTextColor(clGreen);
    o->GetSaturdayInfo()->SetStatus(1);
    page.Build();
    auto* part = page.Part<TLayoutDate>(0);
    part->SetDate(c.Date);
    EXPECT_EQ(part->GetDrawTextColor(clGray), c.Want);
  }
}

// A day part takes every new date: a Sunday the 5th followed by a Tuesday the 5th loses the
// Sunday colour; a date whose text and colour stay the same repaints nothing.
TEST(DateLayout, ADayPartTakesTheDateAndRepaintsOnAChangedColour) {
  TToday today(MakeDate(2026, 4, 1));
  TPartPage page(200, 100, ViewClassOf<TCountingView>());
  TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 100});
  o->SetKind(4);
  o->GetSundayInfo()->SetStatus(1);
  o->GetSundayInfo()->SetTextColor(clRed);
  page.Build();
  auto* part = page.Part<TCounting<TLayoutDate>>(0);
  ASSERT_NE(part, nullptr);

  part->SetDate(MakeDate(2026, 4, 5));  // Sunday
  EXPECT_EQ(part->GetDrawTextColor(clBlack), clRed);
  part->Draws = 0;
  part->SetDate(MakeDate(2026, 5, 5));  // Tuesday, the same day number
  EXPECT_TRUE(IsSameDate(part->GetDate(), MakeDate(2026, 5, 5)));
  EXPECT_EQ(part->GetDrawTextColor(clBlack), clBlack);
  EXPECT_GT(part->Draws, 0);

  part->Draws = 0;
  part->SetDate(MakeDate(2026, 6, 5));  // Friday: same text, same colour
  EXPECT_TRUE(IsSameDate(part->GetDate(), MakeDate(2026, 6, 5)));
  EXPECT_EQ(part->Draws, 0);
  part->SetDate(MakeDate(2026, 6, 6));
  EXPECT_GT(part->Draws, 0);
}

// A month part a month ahead shows the month after the date; another year with the same month
// number changes nothing on the page.
TEST(DateLayout, AMonthPartMovesTheDateByItsSettings) {
  TPartPage page(200, 100);
  TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 100});
  o->SetKind(3);
  o->SetAddMonth(1);
  page.Build();
  auto* part = page.Part<TLayoutDate>(0);
  part->SetDate(MakeDate(2026, 1, 31));
  EXPECT_EQ(part->GetDate().Month, 2);
  std::string before, after;
  part->GetDrawText(before);
  part->SetDate(MakeDate(2027, 1, 10));
  part->GetDrawText(after);
  EXPECT_EQ(before, after);
  EXPECT_EQ(part->GetDate().Year, 2027);
}

// On the page the text is drawn in the day's colour over the part's background.
TEST(DateLayout, ThePartPaintsItsBackgroundAndText) {
  THolidayYear holidays(2026);
  TPartPage page(200, 100);
  TDateOption* o = page.Add<TDateOption>(lkDate, {0, 0, 100, 100});
  o->SetKind(4);
  o->SetTransparent(false);
  o->GetBackInfo()->SetBackColor(clYellow);
  o->GetSundayInfo()->SetStatus(1);
  o->GetSundayInfo()->SetTextColor(clBlue);
  page.Build();
  page.Part<TLayoutDate>(0)->SetDate(MakeDate(2026, 5, 10));
  page.Paint();
  EXPECT_EQ(page.Pixel(1, 1), clYellow);
  EXPECT_GT(page.Count({0, 0, 200, 100}, clBlue), 50);
}
