/*
 * Turns a time of day into a seven-segment face and turns clicks on that face into a new hour or
 * minute. Drawing and clicking rest on the same layout, a split of the width by a table of shares,
 * so a click only finds the right digit when its layout comes from the same rectangle and settings
 * as the drawing. An unsmoothed clock is painted straight onto the caller's canvas. A smoothed one
 * is painted several times larger into a work bitmap, averaged down into a second bitmap and then
 * copied to the canvas.
 */
#include "styleview/parts/DigitalClockDraws.h"

#include <algorithm>
#include <vector>

#include "foundation/drawing/DrawUtils.h"

namespace {

// Shares of the width: AM/PM, hour, hour, colon, minute, minute, second, second.
using TShares = std::array<double, 8>;
// The first index is 1 for a 24-hour clock, the second is 1 with seconds shown. A share of 0 gives
// an area of no width: AM/PM with 24 hours, the second digits without seconds.
constexpr TShares Shares[2][2] = {
    {{0.21, 0.19, 0.19, 0.04, 0.19, 0.19, 0, 0}, {0.14, 0.16, 0.16, 0.04, 0.16, 0.16, 0.095, 0.095}},
    {{0, 0.24, 0.24, 0.06, 0.24, 0.24, 0, 0}, {0, 0.185, 0.185, 0.04, 0.185, 0.185, 0.12, 0.12}},
};

// Digits 0..9 as segment sets (bit 0 top ... bit 6 bottom).
constexpr uint8_t Segments[10] = {0x77, 0x24, 0x5D, 0x6D, 0x2E, 0x6B, 0x7B, 0x25, 0x7F, 0x6F};

// W is the thickness of a segment and G the gap that keeps neighbouring segments apart at the
// corners. AllDim lights no segment, which gives the unlit leading zero of an hour below 10.
void DrawDigit(TCanvas* C, const TDigitalClockOption* o, const TRect& R, int32_t Digit, bool AllDim, int32_t W,
               int32_t G) {
  const TColor lit = o->GetViewInfoView()->GetTextColor();
  const TColor dim = BlendColor(lit, o->GetBackInfo()->GetBackColor(), 0.75);
  const int32_t l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  const int32_t mid = (t + b) / 2;
  const int32_t hh = std::max(W / 2, 1);
  // The order must match the bits of DigitSegments, since shape s is drawn by bit s. The outer six
  // are trapezoids bevelled towards the inside; the middle one is a hexagon, at least one pixel to
  // each side of mid.
  const std::vector<TPoint> shapes[7] = {
      {{l + G, t}, {r - G, t}, {r - G - W, t + W}, {l + G + W, t + W}},
      {{l, t + G}, {l, mid - G}, {l + W, mid - G - W}, {l + W, t + G + W}},
      {{r, t + G}, {r, mid - G}, {r - W, mid - G - W}, {r - W, t + G + W}},
      {{l + G + 1, mid}, {l + G + 1 + hh, mid - hh}, {r - G - 1 - hh, mid - hh}, {r - G - 1, mid},
       {r - G - 1 - hh, mid + hh}, {l + G + 1 + hh, mid + hh}},
      {{l, mid + G}, {l, b - G}, {l + W, b - G - W}, {l + W, mid + G + W}},
      {{r, mid + G}, {r, b - G}, {r - W, b - G - W}, {r - W, mid + G + W}},
      {{l + G, b}, {r - G, b}, {r - G - W, b - W}, {l + G + W, b - W}},
  };
  const uint8_t set = AllDim ? 0 : DigitSegments(Digit);
  // Without a pen the polygons get no outline, which would otherwise eat into the gaps of G
  // pixels.
  C->Pen.Style = psClear;
  for (int32_t s = 0; s < 7; ++s) {
    const bool on = (set >> s) & 1;
    if (!on && !o->GetDrawGray()) continue;
    C->Brush = {on ? lit : dim, bsSolid};
    C->Polygon(shapes[s]);
  }
  C->Pen.Style = psSolid;
}

void DrawColon(TCanvas* C, const TDigitalClockDrawState& S, const TRect& R) {
  const TColor color = S.FOption->GetViewInfoView()->GetTextColor();
  C->Pen = {color, 1, psSolid};
  C->Brush = {color, bsSolid};
  const int32_t cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // In a colon area 20 wide and 100 high, dy is 17 and r is 8: two marks 17 pixels above and below
  // the centre, each 8 pixels to either side.
  const int32_t dy = RoundEven(R.Height() * 0.17), r = RoundEven(R.Width() * 0.4);
  for (int32_t k = 0; k < 2; ++k) {
    const int32_t y = k == 0 ? cy - dy : cy + dy;
    if (!S.FEditing) {
      C->Ellipse(cx - r, y - r, cx + r, y + r);
      continue;
    }
    // Arrows up and down: the digits can be clicked up and down.
    const int32_t base = k == 0 ? y + (r + 1) / 2 : y - (r + 1) / 2;
    // With r = 8 the upper arrow has its base 4 pixels below y and its tip 5 above it; the lower
    // one is its mirror image.
    const int32_t apex = k == 0 ? base - (r + 1) : base + (r + 1);
    C->Polygon({{cx - r, base}, {cx + r, base}, {cx, apex}});
  }
}

void DrawAmPm(TCanvas* C, const TDigitalClockOption* o, const TRect& Area, const std::string& Text, int32_t Gap) {
  TViewInfo* view = o->GetViewInfoView();
  C->Brush.Style = bsClear;
  C->Font.Assign(*view->GetFont());
  C->Font.SetStyle({});
  // The size starts from the width of the area, not its height, as the text has to fit across.
  C->Font.SetHeight(RoundEven(Area.Width() * 0.7));
  // One point smaller at a time, but never below one point: a clock a few pixels wide fits nothing.
  for (int32_t size = C->Font.GetSize(); C->TextWidth(Text) > Area.Width() && size > 1;) C->Font.SetSize(--size);
  C->TextOut(Area.Left, Area.Bottom - Gap - C->TextHeight(Text), Text);
}

// The face in R of C (the state's canvas or the enlarged work bitmap), Factor times its size.
void DrawFace(TCanvas* C, const TDigitalClockDrawState& S, const TRect& R, int32_t Factor) {
  const TDigitalClockOption* o = S.FOption;
  if (!o->GetTransparent()) {
    C->Brush = {o->GetBackInfo()->GetBackColor(), bsSolid};
    C->FillRect(R);
  }
  const RDigitalLayout l = DigitalLayout(R, Factor, o->GetHour24(), o->GetSecVisible());
  std::string ampm;
  const int32_t hour = ShownHour(S.FHour, o->GetHour24(), ampm);
  if (!ampm.empty()) DrawAmPm(C, o, l.AmPm, ampm, Factor);
  const int32_t w = l.SegmentWidth;
  // Hour 7 gets an unlit tens digit when unlit segments are drawn, and none at all otherwise. The
  // minutes and seconds keep their leading zero lit.
  if (o->GetDrawGray() || hour > 9) DrawDigit(C, o, l.Digits[0], hour / 10, hour < 10, w, Factor);
  DrawDigit(C, o, l.Digits[1], hour % 10, false, w, Factor);
  DrawDigit(C, o, l.Digits[2], S.FMinute / 10, false, w, Factor);
  DrawDigit(C, o, l.Digits[3], S.FMinute % 10, false, w, Factor);
  if (o->GetSecVisible()) {
    const int32_t sw = RoundEven(w * 0.7);
    DrawDigit(C, o, l.Digits[4], S.FSecond / 10, false, sw, Factor);
    DrawDigit(C, o, l.Digits[5], S.FSecond % 10, false, sw, Factor);
  }
  DrawColon(C, S, l.Colon);
}

}  // namespace

RDigitalLayout DigitalLayout(const TRect& Rect, int32_t Inset, bool Hour24, bool SecVisible) {
  const TShares& shares = Shares[Hour24 ? 1 : 0][SecVisible ? 1 : 0];
  const int32_t width = Rect.Width();
  std::array<TRect, 8> areas{};
  int32_t x = Rect.Left;
  for (size_t i = 0; i < areas.size(); ++i) {
    // Each width is cut to whole pixels and the next area starts where the last one ended, so
    // there are no gaps or overlaps. At 250 pixels with 12 hours and no seconds, AM/PM gets 52 of
    // 52.5 and the hour tens 47 of 47.5.
    const int32_t w = static_cast<int32_t>(width * shares[i]);
    areas[i] = {x, Rect.Top, x + w, Rect.Bottom};
    x += w;
  }
  RDigitalLayout l;
  l.SegmentWidth = std::max(1, RoundEven(width * 0.035));
  l.AmPm = areas[0];
  l.Colon = areas[3];
  const int32_t inset = Inset * RoundEven(areas[1].Width() * 0.03);
  const size_t from[6] = {1, 2, 4, 5, 6, 7};
  for (size_t i = 0; i < 6; ++i) {
    GrowRect(areas[from[i]], -inset, l.Digits[i]);
    // The second digits lose 40 % of their height at the top, so they stand smaller on the same
    // base line: 100 pixels become 60.
    if (i >= 4) l.Digits[i].Top += RoundEven(l.Digits[i].Height() * 0.4);
  }
  return l;
}

// A value outside 0..9 lights nothing instead of reading past the table.
uint8_t DigitSegments(int32_t Digit) { return Digit >= 0 && Digit <= 9 ? Segments[Digit] : 0; }

// Hour 15 gives 3 with "PM"; hour 0 gives 0 with "AM", as only noon is shown as 12.
int32_t ShownHour(int32_t Hour, bool Hour24, std::string& AmPm) {
  AmPm.clear();
  if (Hour24) return Hour;
  AmPm = Hour < 12 ? "AM" : "PM";
  return Hour == 12 ? 12 : Hour % 12;
}

// Expects an hour in 0..23 and a minute in 0..59. A step that would leave the range is refused,
// not clamped or carried over: hour 13 can go up to 23, but 14 stays. Clicks on the seconds do
// nothing.
bool DigitClick(const RDigitalLayout& Layout, TPoint Point, int32_t& Hour, int32_t& Minute) {
  const int32_t hour = Hour, minute = Minute;
  for (int32_t i = 0; i < 4; ++i) {
    const TRect& r = Layout.Digits[static_cast<size_t>(i)];
    if (!PtInRect(r, Point)) continue;
    const bool up = Point.Y < r.Top + r.Height() / 2;  // the upper half lowers the digit
    switch (i) {
      case 0:
        if (up && Hour > 9) Hour -= 10;
        else if (!up && Hour < 14) Hour += 10;
        break;
      case 1:
        if (up && Hour > 0) --Hour;
        else if (!up && Hour < 23) ++Hour;
        break;
      case 2:
        if (up && Minute > 9) Minute -= 10;
        else if (!up && Minute < 50) Minute += 10;
        break;
      case 3:
        if (up && Minute > 0) --Minute;
        else if (!up && Minute < 59) ++Minute;
        break;
    }
    break;
  }
  return Hour != hour || Minute != minute;
}

void DrawDigitalClock(const TDigitalClockDrawState& State) {
  const TDigitalClockOption* o = State.FOption;
  TCanvas* canvas = State.FCanvas;
  const TRect& rect = State.FRect;
  if (!o || !canvas || rect.Width() <= 0 || rect.Height() <= 0) return;
  // The factor of enlargement; 1 means no smoothing and needs no work bitmaps.
  const int32_t f = CheckAntiArius(o->GetAntiArius());
  if (f == 1) {
    DrawFace(canvas, State, rect, 1);
    return;
  }
  if (!State.FBitmaps) return;
  TDigitalClockBitmaps& bitmaps = *State.FBitmaps;
  if (!bitmaps.Output) bitmaps.Output.reset(New<TBitmap>());
  if (!bitmaps.Large) bitmaps.Large.reset(New<TBitmap>());
  const int32_t w = rect.Width(), h = rect.Height();
  bitmaps.Output->SetWorkSize(w, h);
  bitmaps.Large->SetWorkSize(w * f, h * f);
  TCanvas* large = bitmaps.Large->GetCanvas();
  const TRect all{0, 0, w * f, h * f};
  // DrawFace leaves the background alone when transparent, so what already lies under the clock is
  // enlarged into the work bitmap first. The averaging then blends the digits' edges with it.
  if (o->GetTransparent()) {
    large->Brush = {o->GetBackInfo()->GetBackColor(), bsSolid};
    large->FillRect(all);
    large->CopyRect(all, *canvas, rect);
  }
  // The factor also serves as the gap and inset, so a gap of f pixels here is one pixel wide after
  // shrinking.
  DrawFace(large, State, all, f);
  large->Release();
  ShrinkBitmap(f, bitmaps.Large.get(), bitmaps.Output.get());
  canvas->Draw(rect.Left, rect.Top, *bitmaps.Output);
}
