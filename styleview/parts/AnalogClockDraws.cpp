/*
 * Draws an analog clock on a canvas and turns a point on it into an angle. DrawAnalogClock works
 * out the geometry and, at factor 1, has DrawDial paint straight onto the page. At a larger factor
 * the dial is painted enlarged on a work bitmap, shrunk and kept, and it is painted again only
 * when the settings, the time shown or the page behind it differ. DrawDial builds the dial in
 * layers, with marks, numbers and hands all going through DrawSpoke. Places on the dial are
 * minutes, clockwise from 0 at the top, which DialPoint turns into pixels.
 */
#include "styleview/parts/AnalogClockDraws.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "platform/system/IniFiles.h"
#include "foundation/text/Strs.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

constexpr double Pi = std::numbers::pi;

// One spoke: a hand, a scale mark or a scale number.
struct RSpoke {
  // Selects the shape in DrawSpoke: 0 to 5 are bars and polygons, 6 to 9 numbers, 10 to 12 a mix
  // of both. The hands fill this struct by position, so the order of its fields must not change.
  int32_t Style = 0;
  TColor Color = clBlack;
  // The number drawn is the hour, Position / 5, instead of Position itself.
  bool HourNumbering = false;
  // In pixels of the canvas drawn on. It also sets the length of a spoke that has no StartPercent.
  double TextHeight = 0;
  double WidthPercent = 0;
  // Start and end are percentages of the radius, measured from the centre.
  double EndPercent = 0;
  std::optional<double> StartPercent = std::nullopt;
  // In minutes, fractions allowed: 15 points right, 30 down.
  double Position = 0;
};

// A dial being drawn: its geometry, its settings and the hour (for 24-hour scale numbers).
struct RDial {
  RAnalogGeometry G;
  const TAnalogClockOption* Option = nullptr;
  // Kept unreduced; DrawDial takes it modulo 12 for the hour hand only.
  int32_t Hour = 0;
};

TPoint Offset(TPoint P, double DX, double DY) { return {P.X + RoundEven(DX), P.Y + RoundEven(DY)}; }

void DrawNumber(TCanvas* C, const RDial& D, const RSpoke& S, TPoint At, bool Roman, bool Outward) {
  const TAnalogClockOption* o = D.Option;
  int32_t n = static_cast<int32_t>(S.Position);
  if (S.HourNumbering) {
    // Position 15 is hour 3, and at 14 o'clock on a 24-hour scale it reads 15. Position 60 gives
    // 12, or 24 in the afternoon.
    n = static_cast<int32_t>(S.Position) / 5;
    if (o->GetScaleText24Hour() && D.Hour > 11) n += 12;
  }
  const std::string text = Roman ? IntToRoman(n) : std::to_string(n);
  C->Font.Assign(*o->GetScaleTextInfo()->GetFont());
  C->Font.SetHeight(std::max(1, RoundEven(S.TextHeight)));
  C->Font.SetColor(S.Color);
  // DrawSpoke has just set a solid brush, which would fill a box behind the text.
  C->Brush.Style = bsClear;
  const TPoint size = C->TextExtent(text);
  if (!Outward) {
    C->TextOut(At.X - size.X / 2, At.Y - size.Y / 2, text);
    return;
  }
  // Turned to the dial's tangent, upright in the lower half unless Roman.
  double angle = 360 - 6 * S.Position;
  // Position 20 starts at 240 degrees, which would be upside down; the half turn makes 420, and
  // fmod brings that to 60. Positions 15 and 45 themselves are not turned.
  const bool turn = !Roman && S.Position > 15 && S.Position < 45;
  if (turn) angle += 180;
  angle = std::fmod(angle, 360);
  const double a = angle * Pi / 180;
  const double theta = (15 - S.Position) * Pi / 30;
  const double beside = D.G.Factor * size.X / 8.0;
  const TPoint p = Offset(At, std::sin(theta) * beside, std::cos(theta) * beside);
  // The text's top-left corner so that its middle lies on the point, turned counter-clockwise.
  const double hx = size.X / 2.0, hy = size.Y / 2.0;
  // The escapement is in tenths of a degree, so 60 degrees is 600.
  C->Font.SetEscapement(RoundEven(angle * 10));
  C->TextOut(p.X - RoundEven(hx * std::cos(a) + hy * std::sin(a)), p.Y - RoundEven(-hx * std::sin(a) + hy * std::cos(a)),
             text);
  // The font belongs to the canvas and outlives this call, so the slant is taken off again.
  C->Font.SetEscapement(0);
}

void DrawSpoke(TCanvas* C, const RDial& D, const RSpoke& S) {
  const RAnalogGeometry& g = D.G;
  C->Pen = {S.Color, 1, psSolid};
  C->Brush = {S.Color, bsSolid};
  const double r = g.Radius;
  const double half = S.WidthPercent / 100 * r * g.Factor / 2;
  double a1, a2;
  if (S.StartPercent) {
    a1 = *S.StartPercent / 100;
    a2 = S.EndPercent / 100;
  } else {
    // Without a start the spoke is centred on EndPercent and half as long as TextHeight. Radius
    // 100, height 10 and end 80 give d = 0.025, so it runs from 0.775 to 0.825. A radius of 0
    // would divide by zero.
    const double d = r > 0 ? S.TextHeight / 2 / (2 * r) : 0;
    a1 = S.EndPercent / 100 - d;
    a2 = S.EndPercent / 100 + d;
  }
  const TPoint p1 = DialPoint(g, a1, S.Position), p2 = DialPoint(g, a2, S.Position);
  const TPoint mid = DialPoint(g, (a1 + a2) / 2, S.Position);
  // Numbers are centred on the end of the spoke, not on its middle.
  const TPoint at = DialPoint(g, S.EndPercent / 100, S.Position);
  const double theta = (15 - S.Position) * Pi / 30;
  // Half the thickness, at right angles to the spoke. At position 0 theta is 90 degrees, so the
  // offset is purely horizontal for a spoke that points up.
  const double nx = std::sin(theta) * half, ny = std::cos(theta) * half;
  auto side = [&](TPoint P, int32_t Sign) { return Offset(P, Sign * nx, Sign * ny); };
  auto bar = [&] { C->Polygon({side(p1, 1), side(p2, 1), side(p2, -1), side(p1, -1)}); };
  const int32_t position = RoundEven(S.Position);
  switch (S.Style) {
    case 0: bar(); break;
    // A triangle with its tip at the end; style 5 is the reverse, with its tip at the start.
    case 1: C->Polygon({p2, side(p1, 1), side(p1, -1)}); break;
    case 2: C->Polygon({p2, side(mid, 1), p1, side(mid, -1)}); break;
    case 3:
      // With a start, the shape is widest at the dial's centre and pointed at both ends. Without
      // one, it is a bar from the centre outwards.
      if (S.StartPercent) C->Polygon({p2, side(g.Center, 1), p1, side(g.Center, -1)});
      else C->Polygon({side(g.Center, 1), side(p2, 1), side(p2, -1), side(g.Center, -1)});
      break;
    case 4: {
      bar();
      // Round caps at both ends of the bar, at least one pixel in radius so that thin spokes keep
      // them.
      const int32_t cr = std::max(1, RoundEven(half));
      for (TPoint p : {p1, p2}) C->Ellipse(p.X - cr, p.Y - cr, p.X + cr, p.Y + cr);
      break;
    }
    case 5: C->Polygon({p1, side(p2, 1), side(p2, -1)}); break;
    case 6: DrawNumber(C, D, S, at, false, false); break;
    case 7: DrawNumber(C, D, S, at, false, true); break;
    case 8: DrawNumber(C, D, S, at, true, false); break;
    case 9: DrawNumber(C, D, S, at, true, true); break;
    case 10: case 11: case 12: {
      // Style 10 puts numbers at 15, 30, 45 and 60, style 11 at 30 and 60, style 12 at 60 alone;
      // the other positions get bars.
      const int32_t every = S.Style == 10 ? 15 : S.Style == 11 ? 30 : 60;
      if (position % every == 0) DrawNumber(C, D, S, at, false, false);
      else bar();
      break;
    }
    default: break;
  }
}

// The dial of D on C (the state's canvas or the enlarged work bitmap) at the state's time; the time
// text with ShowTimeText.
void DrawDial(TCanvas* C, const RDial& D, const TAnalogClockDrawState& State, bool ShowTimeText) {
  const TAnalogClockOption* o = D.Option;
  const int32_t Minute = State.FMinute, Second = State.FSecond, Millisecond = State.FMillisecond;
  const RAnalogGeometry& g = D.G;
  const double r = g.Radius;
  const TPoint c = g.Center;
  const bool transparent = o->GetTransparent();
  TViewInfo* scale = o->GetScaleInfo();
  // The frame is n + 1 circles, one pixel smaller at a time. With n = 4 the blend share runs 0,
  // 0.25, 0.5, 0.75, 1. Solid circles paint over the inside of the one before, so the last also
  // leaves the face in the back colour. With n = 0 neither frame nor face is drawn.
  const int32_t n = RoundEven(r * o->GetScaleFramePercent() / 100);
  for (int32_t k = 0; k <= n && n > 0; ++k) {
    TColor pen = scale->GetDecorateColor();
    if (o->GetFrameGradation() && !transparent) pen = BlendColor(pen, scale->GetBackColor(), double(k) / n);
    C->Pen = {pen, 1, psSolid};
    C->Brush = {scale->GetBackColor(), transparent ? bsClear : bsSolid};
    const int32_t rk = g.Radius - k;
    C->Ellipse(c.X - rk, c.Y - rk, c.X + rk, c.Y + rk);
  }
  const TColor back = o->GetBackInfo()->GetBackColor();
  // Comes before the marks and hands so that they lie over the text.
  if (ShowTimeText) {
    C->Font.SetName(AppFont ? AppFont->GetName() : std::string());
    C->Font.SetStyle({});
    C->Font.SetHeight(std::max(1, g.Size.Y / 3));
    C->Brush.Style = bsClear;
    const std::string text = TimeToStrStyle({D.Hour, Minute}, 1);
    const TPoint size = C->TextExtent(text);
    const int32_t x = c.X - size.X / 2, y = c.Y - size.Y / 2;
    // A copy in the back colour, one pixel right and down, goes first and shows as an edge beside
    // the text proper.
    C->Font.SetColor(back);
    C->TextOut(x + 1, y + 1, text);
    C->Font.SetColor(BlendColor(o->GetHourInfo()->GetDecorateColor(), back, 0.75));
    C->TextOut(x, y, text);
  }
  if (scale->CanView()) {
    // Runs to 60 instead of from 0, so a numbered mark at the top reads 60.
    for (int32_t i = 1; i <= 60; ++i) {
      RSpoke s{.Style = o->GetScaleStyle(), .Color = scale->GetDecorateColor()};
      // Multiples of 15 are multiples of 5 as well, so they have to be tested first.
      if (i % 15 == 0) {
        s.WidthPercent = o->GetScale15WidthPercent();
        s.StartPercent = o->GetScale15RadiusStartPercent();
        s.EndPercent = o->GetScale15RadiusEndPercent();
      } else if (i % 5 == 0) {
        s.WidthPercent = o->GetScale5WidthPercent();
        s.StartPercent = o->GetScale5RadiusStartPercent();
        s.EndPercent = o->GetScale5RadiusEndPercent();
      } else {
        s.WidthPercent = o->GetScale1WidthPercent();
        s.StartPercent = o->GetScale1RadiusStartPercent();
        s.EndPercent = o->GetScale1RadiusEndPercent();
      }
      // The length of the mark in pixels; StartPercent has been set in whichever branch ran.
      s.TextHeight = (s.EndPercent - *s.StartPercent) * r / 100;
      s.Position = i;
      DrawSpoke(C, D, s);
    }
  }
  if (o->GetScaleTextInfo()->CanView()) {
    for (int32_t i = 1; i <= 12; ++i) {
      RSpoke s{.Style = o->GetScaleTextStyle(),
               .Color = o->GetScaleTextInfo()->GetTextColor(),
               .HourNumbering = true,
               .TextHeight = r * o->GetScaleTextHeightPercent() / 100,
               .WidthPercent = o->GetScaleTextWidthPercent(),
               .EndPercent = o->GetScaleTextPositionPercent()};
      s.Position = 5 * i;
      DrawSpoke(C, D, s);
    }
  }
  // At 15:30 the hour hand stands at 3 * 5 + 30 / 12 = 17.5, halfway between 3 and 4.
  const int32_t hour = D.Hour % 12;
  if (o->GetHourInfo()->CanView())
    DrawSpoke(C, D, {o->GetHourSpokeStyle(), o->GetHourInfo()->GetDecorateColor(), true, r * 0.05,
                     o->GetHourWidthPercent(), o->GetHourRadiusEndPercent(), o->GetHourRadiusStartPercent(),
                     hour * 5 + Minute / 12.0});
  if (o->GetMinInfo()->CanView())
    DrawSpoke(C, D, {o->GetMinSpokeStyle(), o->GetMinInfo()->GetDecorateColor(), false, r * 0.05,
                     o->GetMinWidthPercent(), o->GetMinRadiusEndPercent(), o->GetMinRadiusStartPercent(),
                     Minute + Second / 60.0});
  // With Smooth, 20 seconds and 500 milliseconds give 20.5; without it the hand jumps from second
  // to second.
  if (o->GetSecInfo()->CanView() && State.FShowSeconds)
    DrawSpoke(C, D, {o->GetSecSpokeStyle(), o->GetSecInfo()->GetDecorateColor(), false, r * 0.05,
                     o->GetSecWidthPercent(), o->GetSecRadiusEndPercent(), o->GetSecRadiusStartPercent(),
                     Second + (o->GetSmooth() ? Millisecond / 1000.0 : 0)});
  // The percentage gives the diameter, hence the / 2: radius 200 and 10 percent make a circle of
  // radius 10. It is drawn last and covers the inner ends of the hands.
  const int32_t cr = std::max(1, RoundEven(r * o->GetCenterCirclePercent() / 100 / 2));
  const int32_t outline = RoundEven(cr * o->GetCenterCircleOutlinePercent() / 100);
  C->Pen = {clWhite, std::max(1, outline), outline > 0 ? psSolid : psClear};
  C->Brush = {clWhite, bsSolid};
  C->Ellipse(c.X - cr, c.Y - cr, c.X + cr, c.Y + cr);
  // Otherwise a clear pen could stay set on the canvas.
  C->Pen.Style = psSolid;
}

// What the enlarged picture of the state's clock is drawn from (see RAnalogClockPicture).
RAnalogClockPicture PictureOf(const TAnalogClockDrawState& State, const RDial& D) {
  // Whatever DrawDial reads has to be part of this result, or a change to it would leave the old
  // picture on the page. The settings are compared as the text of an ini held in memory.
  TAnalogClockOption* o = State.FOption;
  TOwned<TMemIniFile> settings(New<TMemIniFile>(std::string()));
  TAnalogClockOption::ValueTable().Write(*o, *settings, "Clock");
  for (int32_t i = 0; i < o->GetValueCount(); ++i)
    if (TViewInfo* v = o->GetViewInfo(i)) settings->WriteString("Clock", std::to_string(i), v->GetText());
  // Without a visible second hand, seconds and milliseconds count as 0, so the picture stays equal
  // for a whole minute. Milliseconds matter only to a smooth hand.
  const bool seconds = State.FShowSeconds && o->GetSecInfo()->CanView();
  return {settings->GetText(),
          State.FShowTimeText && AppFont ? AppFont->GetName() : std::string(),
          D.G.Size,
          D.G.Factor,
          State.FShowTimeText,
          seconds,
          seconds && o->GetSmooth() ? State.FMillisecond : 0,
          seconds ? State.FSecond : 0,
          State.FMinute,
          D.Hour};
}

}  // namespace

RAnalogGeometry AnalogGeometry(const TRect& Rect, int32_t AntiArius) {
  RAnalogGeometry g;
  g.Factor = std::max(1, CheckAntiArius(AntiArius));
  g.Size = {Rect.Width() * g.Factor, Rect.Height() * g.Factor};
  // The dial takes 95 percent of the shorter side. A 200 by 100 rectangle at factor 2 gives size
  // 400 by 200, radius 95 and centre 200, 100.
  g.Radius = RoundEven(std::min(g.Size.X, g.Size.Y) * 95 / 100.0 / 2);
  g.Center = {g.Size.X / 2, g.Size.Y / 2};
  // At factor 1 the drawing goes straight onto the page and needs page coordinates; an enlarged
  // bitmap starts at 0, 0.
  if (g.Factor == 1) g.Center = {g.Center.X + Rect.Left, g.Center.Y + Rect.Top};
  return g;
}

// A is a fraction of the radius, and a negative one lies beyond the centre. The sine is subtracted
// because canvas rows count downwards.
TPoint DialPoint(const RAnalogGeometry& Geometry, double A, double P) {
  const double theta = (15 - P) * Pi / 30;
  return {Geometry.Center.X + RoundEven(std::cos(theta) * Geometry.Radius * A),
          Geometry.Center.Y - RoundEven(std::sin(theta) * Geometry.Radius * A)};
}

std::optional<int32_t> ClockAngle(const TRect& Rect, int32_t AntiArius, TPoint Point) {
  // The rectangle is moved to 0, 0 so that the centre is local at any factor, like the point
  // below.
  const RAnalogGeometry g = AnalogGeometry({0, 0, Rect.Width(), Rect.Height()}, AntiArius);
  const double dx = double(Point.X - Rect.Left) * g.Factor - g.Center.X;
  const double dy = g.Center.Y - double(Point.Y - Rect.Top) * g.Factor;
  // The centre has no direction, and its distance of 0 would be divided by.
  if (dx == 0 && dy == 0) return std::nullopt;
  // Rounding can push the quotient just past 1, where acos has no result.
  const double deg = std::acos(std::clamp(dx / std::sqrt(dx * dx + dy * dy), -1.0, 1.0)) * 180 / Pi;
  // Turns an angle counted counter-clockwise from the right into one clockwise from the top: a
  // point to the right gives 450, thus 90, and one straight below gives 180.
  const int32_t angle = RoundEven(360 - (dy >= 0 ? deg : 360 - deg) + 90);
  return ((angle % 360) + 360) % 360;
}

void DrawAnalogClock(const TAnalogClockDrawState& State) {
  TCanvas* canvas = State.FCanvas;
  const TRect& rect = State.FRect;
  const TRect& dirty = State.FDirty;
  if (!State.FOption || !canvas || rect.Width() <= 0 || rect.Height() <= 0 || !RectsOverlap(rect, dirty)) return;
  const RDial d{AnalogGeometry(rect, State.FOption->GetAntiArius()), State.FOption, State.FHour};
  const int32_t f = d.G.Factor;
  if (f == 1) {
    DrawDial(canvas, d, State, false);
    return;
  }
  if (!State.FBitmaps) return;
  TAnalogClockBitmaps& b = *State.FBitmaps;
  // Created at first use and left in the state's bitmaps for the next call.
  for (TOwned<TBitmap>* bitmap : {&b.Output, &b.Clip, &b.Large, &b.Back, &b.KeptBack, &b.KeptOutput})
    if (!*bitmap) bitmap->reset(New<TBitmap>());
  const int32_t w = rect.Width(), h = rect.Height();
  const RAnalogClockPicture picture = PictureOf(State, d);
  b.Back->SetWorkSize(w, h);
  // Taken before the clock is put on the canvas, to find out whether the page behind it has
  // changed.
  b.Back->GetCanvas()->CopyRect({0, 0, w, h}, *canvas, rect);
  b.Back->GetCanvas()->Release();
  if (!(picture == b.KeptPicture) || !(b.Back->Image() == b.KeptBack->Image())) {
    b.Output->SetWorkSize(w, h);
    b.Large->SetWorkSize(d.G.Size.X, d.G.Size.Y);
    TCanvas* large = b.Large->GetCanvas();
    const TRect all{0, 0, d.G.Size.X, d.G.Size.Y};
    // The page shows through outside the dial.
    large->Brush = {State.FOption->GetBackInfo()->GetBackColor(), bsSolid};
    large->FillRect(all);
    large->CopyRect(all, *canvas, rect);
    DrawDial(large, d, State, State.FShowTimeText);
    large->Release();
    ShrinkBitmap(f, b.Large.get(), b.Output.get());
    b.KeptOutput->Assign(*b.Output);
    // The swap keeps the new background without copying it; the old bitmap is overwritten at the
    // next call. KeptOutput, KeptBack and KeptPicture must change together, since the test above
    // takes them to describe one drawing.
    std::swap(b.Back, b.KeptBack);
    b.KeptPicture = picture;
  }
  if (RectInside(rect, dirty)) {
    canvas->Draw(rect.Left, rect.Top, *b.KeptOutput);
    return;
  }
  TRect visible;
  // Not empty, as the overlap was tested at the start.
  IntersectRects(rect, dirty, visible);
  b.Clip->SetWorkSize(visible.Width(), visible.Height());
  // The clip shows only the dirty part: with the clock at 100 and the visible part from 130, the
  // picture is drawn at -30.
  b.Clip->GetCanvas()->Draw(rect.Left - visible.Left, rect.Top - visible.Top, *b.KeptOutput);
  b.Clip->GetCanvas()->Release();
  canvas->Draw(visible.Left, visible.Top, *b.Clip);
}
