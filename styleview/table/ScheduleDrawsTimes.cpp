// The time area of a lane: an axis of hours with its scale, grid, night shade and current-time
// line, and the day's timed entries placed at their times.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/drawing/Screens.h"
#include "foundation/calendar/SunRise.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/model/ViewInfos.h"

int32_t TimeToPos(const TRect& Rect, const RTime& Time, int32_t StartHour, bool Vertical, int32_t EndHour) {
  const int32_t s = Vertical ? Rect.Top : Rect.Left;
  const int32_t e = Vertical ? Rect.Bottom : Rect.Right;
  const int32_t h = EndHour - StartHour;
  if (h <= 0 || Time.Hour < StartHour) return s;  // an axis of no length has only its start
  if (Time.Hour > EndHour) return e;
  const double perHour = static_cast<double>(e - s) / h;
  const int32_t p = s + RoundEven((Time.Hour - StartHour) * perHour + perHour / 60 * Time.Min);
  return std::clamp(p, std::min(s, e), std::max(s, e));
}

void PosToTime(const TRect& Rect, int32_t X, int32_t Y, RTime& Time, int32_t Step, bool Vertical, int32_t EndHour,
               int32_t StartHour) {
  Time = NoTime;
  if (EndHour <= StartHour) return;
  const double perHour = static_cast<double>(Vertical ? Rect.Height() : Rect.Width()) / (EndHour - StartHour);
  if (perHour <= 0) return;
  const double o = Vertical ? Y - Rect.Top : X - Rect.Left;
  const int32_t offset = static_cast<int32_t>(std::trunc(o / perHour));
  int32_t hour = StartHour + offset;
  int32_t minute = static_cast<int32_t>(std::trunc((o - perHour * offset) / perHour * 60));
  if (minute >= 60) {
    ++hour;
    minute = 0;
  }
  if (hour + 1 == EndHour && minute > 54) {
    Time = {EndHour, 0};
    return;
  }
  if (Step > 0) minute = minute / Step * Step;
  Time = {hour, minute};
}

bool HasTimeAxis(const TScheduleDrawState& State) {
  return State.FStyle && State.FStyle->GetTimeScaleEndHour() > State.FStyle->GetTimeScaleStartHour();
}

TPoint PlaceTimeLabel(const TRect& ScaleRect, int32_t P, int32_t TextW, int32_t TextH, int32_t Align,
                      bool Vertical) {
  const TRect& r = ScaleRect;
  if (Vertical) {
    const int32_t x = r.Left + (r.Width() - TextW) / 2 - 1;
    int32_t y = Align == 0 ? P - TextH / 2 : Align == 2 ? P - TextH : P;
    y = std::max(std::min(y, r.Bottom - TextH), r.Top + 1);
    return {x, y};
  }
  const int32_t y = r.Top + (r.Height() - TextH) / 2;
  int32_t x = Align == 0 ? P - TextW / 2 : Align == 2 ? P - TextW : P;
  x = std::max(std::min(x, r.Right - TextW), r.Left + 1);
  return {x, y};
}

namespace {

// Hours of a scale closer than this (in pixels) have their marks drawn lighter.
constexpr int32_t MinHourSpacing = 4;

int32_t StartHour(const TScheduleDrawState& State) { return State.FStyle->GetTimeScaleStartHour(); }
int32_t EndHour(const TScheduleDrawState& State) { return State.FStyle->GetTimeScaleEndHour(); }
bool AxisVertical(const TScheduleDrawState& State) { return State.FStyle->GetTimeScaleVertical(); }
int32_t PosOf(const TScheduleDrawState& State, const TRect& R, const RTime& T) {
  return TimeToPos(R, T, StartHour(State), AxisVertical(State), EndHour(State));
}

// A band across R at P of Width along the axis.
TRect BandAt(const TScheduleDrawState& State, const TRect& R, int32_t P, int32_t Width) {
  const int32_t from = P - Width / 2;
  return AxisVertical(State) ? TRect{R.Left, from, R.Right, from + Width} : TRect{from, R.Top, from + Width, R.Bottom};
}

void DrawBand(const TScheduleDrawState& State, const TRect& Band, const TRect& Clip, TColor Line, TColor Back,
              int32_t Kind) {
  if (AxisVertical(State)) DrawHSeparator(State.FCanvas, Band, Clip, Line, Back, Kind);
  else DrawVSeparator(State.FCanvas, Band, Clip, Line, Back, Kind);
}

// A one-unit line across R at P.
void LineAcross(const TScheduleDrawState& State, const TRect& R, int32_t P, const TRect& Clip) {
  if (AxisVertical(State)) DrawHLine(State.FCanvas, R.Left, R.Right - 1, P, Clip, false);
  else DrawVLine(State.FCanvas, R.Top, R.Bottom - 1, P, Clip, false);
}

// Text at (X, Y): opaque in the brush colour, or smoothed at the time scale's level.
void ScaleText(const TScheduleDrawState& State, int32_t X, int32_t Y, const std::string& Text, const TRect& Box,
               const TRect& Clip) {
  const int32_t level = State.TextSmoothing(State.FStyle->GetTimeScaleAntiArius());
  if (level <= 1) {
    const TRect clip = IntersectOf(Box, Clip);
    if (IsRectValid(clip)) State.FCanvas->ExtTextOut(X, Y, ETO_CLIPPED, &clip, Text);
  } else {
    DrawSmoothText(State.FCanvas, Box, Clip, {X, Y}, Text, {.Factor = level});
  }
}

}  // namespace

void DrawTimeLabel(const TScheduleDrawState& State, const TRect& ScaleRect, const TRect& Clip, const RTime& Time,
                   TRect& LabelRect, TViewInfo* ViewInfo, TColor Back, int32_t Align) {
  LabelRect = {};
  // An axis of no length has no place for a time.
  if (!State.FCanvas || !State.FStyle || !HasTimeAxis(State) || !RectsOverlap(ScaleRect, Clip)) return;
  const std::string text = TimeToStrStyle(Time, 0);
  State.PutViewInfo(ViewInfo ? ViewInfo : State.FStyle->GetTimeScheduleInfo(), false, 0, State.FScale);
  const bool vertical = AxisVertical(State);
  // The font grows until the sample fills four fifths of the scale across (bounded by that size).
  const int32_t target = static_cast<int32_t>(0.8 * (vertical ? ScaleRect.Width() : ScaleRect.Height()));
  const int32_t limit = std::clamp(target, 1, 1000);
  for (int32_t h = 1; h <= limit; ++h) {
    State.FCanvas->Font.SetHeight(h);
    if ((vertical ? State.FCanvas->TextWidth("00:00") : State.FCanvas->TextHeight("00:00")) >= target) break;
  }
  const int32_t tw = State.FCanvas->TextWidth(text), th = State.FCanvas->TextHeight(text);
  const TPoint at = PlaceTimeLabel(ScaleRect, PosOf(State, ScaleRect, Time), tw, th, Align, vertical);
  LabelRect = {at.X - 1, at.Y - 1, at.X + tw + 2, at.Y + th + 1};
  if (ViewInfo) {
    if (vertical) {
      LabelRect.Left = ScaleRect.Left;
      LabelRect.Right = ScaleRect.Right - State.FLineWidth;
    } else {
      LabelRect.Top = ScaleRect.Top;
      LabelRect.Bottom = ScaleRect.Bottom - State.FLineWidth;
    }
  }
  if (State.Measuring() || !RectsOverlap(LabelRect, Clip)) return;
  if (IsColorSet(Back)) State.FCanvas->Brush.Color = Back;
  State.FCanvas->Brush.Style = bsSolid;
  ScaleText(State, at.X, at.Y, text, IntersectOf(LabelRect, ScaleRect), Clip);
}

void DrawNightShade(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                    TColor Back, bool Sunrise) {
  if (!State.FCanvas || !State.FStyle || !HasTimeAxis(State)) return;
  const RTime t = GetSunriseSunset(Date, Sunrise);
  if (IsNoTime(t)) return;
  const int32_t p = PosOf(State, Rect, t);
  TScheduleOption& o = *State.FStyle;
  if (o.GetTransparent()) {
    TViewInfo* now = o.GetTimeNowInfo();
    State.PutPen(o.GetTimeNightInfo());
    DrawBand(State, BandAt(State, Rect, p, State.LineWidthOf(now)), Clip, now->GetDecorateColor(), Back,
             now->GetDecorate());
    return;
  }
  TColor colour = o.GetTimeNightInfo()->GetBackColor();
  if (!IsColorSet(colour)) colour = BlendColor(Back, clBlack, 0.1);
  TRect shade = Rect;
  const bool vertical = AxisVertical(State);
  if (Sunrise) (vertical ? shade.Bottom : shade.Right) = p;
  else (vertical ? shade.Top : shade.Left) = p;
  FillRectClipped(State.FCanvas, shade, Clip, colour);
  State.FCanvas->Brush.Color = Back;
}

void DrawTimeScale(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                   TColor Back) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Rect, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  TViewInfo* scale = o.GetTimeScaleInfo();
  const TColor back = SetColorOr(scale->GetBackColor(), Back);
  if (!o.GetTransparent()) FillRectClipped(State.FCanvas, Rect, Clip, back);
  if (State.CanDrawInfo(o.GetTimeNightInfo())) {
    DrawNightShade(State, Rect, Clip, Date, back, true);
    DrawNightShade(State, Rect, Clip, Date, back, false);
  }
  if (!State.CanDrawInfo(scale) || !HasTimeAxis(State)) return;
  State.PutViewInfo(scale, true, 0, State.FScale);
  State.FCanvas->Pen = {SetColorOr(scale->GetDecorateColor(), clBlack), 1, psSolid};
  const bool vertical = AxisVertical(State);
  // The hours' marks first, the numbers over them. Zoomed out, hours closer than a few pixels
  // would make the scale one dark bar: their marks are drawn lighter then.
  const TColor mark = State.FCanvas->Pen.Color;
  const int32_t perHour =
      std::abs(PosOf(State, Rect, {StartHour(State) + 1, 0}) - PosOf(State, Rect, {StartHour(State), 0}));
  if (perHour < MinHourSpacing) State.FCanvas->Pen.Color = BlendColor(back, mark, 0.4);
  for (int32_t h = StartHour(State) + 1; h < EndHour(State); ++h)
    if (h % 6 != 0) LineAcross(State, Rect, PosOf(State, Rect, {h, 0}), Clip);
  State.FCanvas->Pen.Color = mark;
  for (int32_t h = StartHour(State) + 1; h < EndHour(State); ++h) {
    if (h % 6 != 0) continue;
    const int32_t p = PosOf(State, Rect, {h, 0});
    const std::string text = std::to_string(h);
    const int32_t tw = State.FCanvas->TextWidth(text), th = State.FCanvas->TextHeight(text);
    const int32_t x = vertical ? Rect.Left + (Rect.Width() - tw) / 2 : p - tw / 2;
    const int32_t y = vertical ? p - th / 2 : Rect.Top + (Rect.Height() - th) / 2;
    State.FCanvas->Brush = {back, bsSolid};
    ScaleText(State, x, y, text, IntersectOf({x, y, x + tw, y + th}, Rect), Clip);
    // The mark runs on both sides of the number, one unit away from it.
    if (vertical) {
      DrawHLine(State.FCanvas, Rect.Left, x - 2, p, Clip, false);
      DrawHLine(State.FCanvas, x + tw + 1, Rect.Right - 1, p, Clip, false);
    } else {
      DrawVLine(State.FCanvas, Rect.Top, y - 2, p, Clip, false);
      DrawVLine(State.FCanvas, y + th + 1, Rect.Bottom - 1, p, Clip, false);
    }
  }
}

void DrawTimeGrid(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                  TColor Back) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(Rect, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  if (!o.GetTransparent()) FillRectClipped(State.FCanvas, Rect, Clip, Back);
  if (State.CanDrawInfo(o.GetTimeNightInfo())) {
    DrawNightShade(State, Rect, Clip, Date, Back, true);
    DrawNightShade(State, Rect, Clip, Date, Back, false);
  }
  if (!HasTimeAxis(State)) return;
  TViewInfo* scale = o.GetTimeScaleInfo();
  State.PutViewInfo(scale, true, 0, State.FScale);
  State.FCanvas->Pen = {SetColorOr(scale->GetDecorateColor(), clBlack), 1, psSolid};
  const bool texts = AxisVertical(State) && !State.CanDrawInfo(scale);
  for (int32_t t = 0; t < EndHour(State); t += 6) {
    if (t <= StartHour(State)) continue;
    const int32_t p = PosOf(State, Rect, {t, 0});
    LineAcross(State, Rect, p, Clip);
    if (!texts) continue;
    const std::string text = TimeToStrStyle({t, 0}, 0);
    const int32_t tw = State.FCanvas->TextWidth(text), th = State.FCanvas->TextHeight(text);
    const TRect clip = IntersectOf(Rect, Clip);
    State.FCanvas->ExtTextOut(Rect.Left + (Rect.Width() - tw) / 2, p - th / 2, ETO_CLIPPED, &clip, text);
  }
}

namespace {

// A time area laid out: the whole area and the part of it to draw, the scale of hours beside or
// above the grid (when it shows) and the grid the entries stand on, with the colours behind each.
struct RTimeArea {
  TRect Area;
  TRect Clip;
  TRect Scale;
  TRect Grid;
  bool ScaleShown = false;
  // How much wider the grid is unrounded than its whole pixels.
  double GridAdjust = 0;
  TColor ScaleBack = clDefault;
  TColor GridBack = clDefault;
};

// A timed entry placed in the time area: its start and end (none for a point in time), whether it
// shows its end on the scale, whether its text wraps, the colour of its block, its text, its
// rectangle and the extent of its text.
struct RTimeEntry {
  TTableItem* Entry = nullptr;
  bool Selected = false;
  RTime Start;
  RTime End;
  bool Block = false;
  bool EndLabel = false;
  bool Wrap = false;
  TColor BlockColour = clDefault;
  std::string Text{};
  TRect Rect{};
  TPoint Extent{};
  // The lines the text breaks into in the room it was measured in, which a point in time keeps
  // though its rectangle shrinks to the text's extent.
  TIntegers Lines{};
  // How much longer its lines are unrounded than its rectangle leaves them (RItemTextStyle).
  double ExtentAdjust = 0;
};

// How a timed entry's text is laid out: its view info, the writing direction of the time area,
// the option's icon gap and its time-entry margin on every side.
RItemTextStyle TimeEntryStyle(const TScheduleOption& O, const TTableItem* Entry, bool Wrap, double ExtentAdjust) {
  const int32_t m = O.GetTimeScheduleMargin();
  return {.ViewInfo = Entry->FViewInfo,
          .Vertical = O.GetTimeScheduleVertical(),
          .Wrap = Wrap,
          .IconGap = O.GetScheduleIconMargin(),
          .Margins = {m, m, m, m},
          .ExtentAdjust = ExtentAdjust};
}

// The exact width of Text in the canvas's font, unrounded.
double ExactWidthOf(const TScheduleDrawState& State, const std::string& Text) {
  std::vector<double> widths;
  State.FCanvas->ExactCharWidths(Text, widths);
  return std::accumulate(widths.begin(), widths.end(), 0.0);
}

// Where T lies along the axis, as a share of its length (TimeToPos unrounded).
double AxisShare(const TScheduleDrawState& State, const RTime& T) {
  const int32_t h = EndHour(State) - StartHour(State);
  if (h <= 0 || T.Hour < StartHour(State)) return 0;
  if (T.Hour > EndHour(State)) return 1;
  return std::clamp((T.Hour - StartHour(State) + T.Min / 60.0) / h, 0.0, 1.0);
}

// The scale takes the room of "00:00" (across a vertical axis, a line and a half down a level one)
// and the grid the rest.
RTimeArea LayTimeArea(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, TColor Back) {
  TScheduleOption& o = *State.FStyle;
  const bool vertical = AxisVertical(State);
  TViewInfo* scaleInfo = o.GetTimeScaleInfo();
  TViewInfo* timeInfo = o.GetTimeScheduleInfo();
  RTimeArea a{Rect, Clip, Rect, Rect, IsInfoShown(scaleInfo)};
  a.GridAdjust = State.FListExtentAdjust;
  if (a.ScaleShown) {
    State.PutViewInfo(scaleInfo, false, 0, State.FScale);
    if (vertical) {
      a.Scale.Right = std::min(Rect.Right, Rect.Left + State.FCanvas->TextWidth("00:00") + State.FLineWidth);
      a.Grid.Left = a.Scale.Right;
      // The grid's width beside a scale of its unrounded width.
      const double line = State.ExactSize(RoundEven(o.GetBoundaryLineInfo()->GetLineWidth()));
      const double exact = Rect.Width() + State.FListExtentAdjust -
                           std::min<double>(Rect.Width(), ExactWidthOf(State, "00:00") + line);
      a.GridAdjust = exact - a.Grid.Width();
    } else {
      a.Scale.Bottom =
          std::min(Rect.Bottom, Rect.Top + RoundEven(State.FCanvas->TextHeight("00:00") * 1.4) + State.FLineWidth);
      a.Grid.Top = a.Scale.Bottom;
    }
  }
  a.ScaleBack = SetColorOr(scaleInfo->GetBackColor(), SetColorOr(timeInfo->GetBackColor(), Back));
  a.GridBack = SetColorOr(timeInfo->GetBackColor(), Back);
  return a;
}

// The scale, the grid, the line between them and, on today, the line of the current time.
void DrawTimeAreaGround(const TScheduleDrawState& State, const RTimeArea& A, const RDate& Date) {
  TScheduleOption& o = *State.FStyle;
  const bool vertical = AxisVertical(State);
  const TRect& scale = A.Scale;
  if (A.ScaleShown) DrawTimeScale(State, scale, A.Clip, Date, A.ScaleBack);
  DrawTimeGrid(State, A.Grid, A.Clip, Date, A.GridBack);
  if (A.ScaleShown) {
    TViewInfo* b = o.GetBoundaryLineInfo();
    TRect sep = vertical ? TRect{scale.Right - State.FLineWidth, scale.Top, scale.Right, scale.Bottom}
                         : TRect{scale.Left, scale.Bottom - State.FLineWidth, scale.Right, scale.Bottom};
    if (vertical)
      DrawVSeparator(State.FCanvas, sep, A.Clip, b->GetDecorateColor(), b->GetBackColor(), b->GetDecorate());
    else DrawHSeparator(State.FCanvas, sep, A.Clip, b->GetDecorateColor(), b->GetBackColor(), b->GetDecorate());
  }
  TViewInfo* nowInfo = o.GetTimeNowInfo();
  const RTime now = GetNowTime();
  const bool onAxis = HasTimeAxis(State) && now.Hour >= StartHour(State) &&
                      (now.Hour < EndHour(State) || (now.Hour == EndHour(State) && now.Min == 0));
  if (IsSameDate(Date, TodayDate) && State.CanDrawInfo(nowInfo) && onAxis) {
    State.PutPen(nowInfo);
    DrawBand(State, BandAt(State, A.Area, PosOf(State, A.Area, now), State.LineWidthOf(nowInfo)), A.Clip,
             nowInfo->GetDecorateColor(), A.GridBack, nowInfo->GetDecorate());
  }
}

// Places a timed entry with a start time: a block from its start to its end, else its text from
// its start on (centred on the start across the axis when written vertically), measured with the
// entry's font. A block written vertically is filled here, before its text is measured.
RTimeEntry PlaceTimeEntry(const TScheduleDrawState& State, const RTimeArea& A, TTableItem* Entry, bool Selected) {
  TScheduleOption& o = *State.FStyle;
  const bool vertical = AxisVertical(State);
  const bool writingVertical = o.GetTimeScheduleVertical();
  const TRect& Rect = A.Area;
  const TRect& grid = A.Grid;
  const int32_t m = State.ScaleSize(o.GetTimeScheduleMargin());
  TSchedulePiece* piece = Entry->FPiece;
  RTimeEntry e{.Entry = Entry, .Selected = Selected, .Start = piece->StartTime(), .End = piece->EndTime()};
  e.Block = !IsNoTime(e.End);
  e.Text = piece->DisplayText(!A.ScaleShown, true, -1);
  State.PutViewInfo(o.GetTimeScheduleInfo(), false, writingVertical ? 270 : 0, State.FScale);
  State.PutViewInfo(Entry->FViewInfo, false, writingVertical ? 270 : 0, State.FScale);
  const int32_t th = State.FCanvas->TextHeight(e.Text);
  const int32_t sampleH = State.FCanvas->TextHeight("00:00"), sampleW = State.FCanvas->TextWidth("00:00");
  const int32_t s = PosOf(State, grid, e.Start);
  e.Wrap = o.GetScheduleReturn();
  TRect& r = e.Rect;
  e.BlockColour = Entry->FViewInfo && IsColorSet(Entry->FViewInfo->GetBackColor()) ? Entry->FViewInfo->GetBackColor()
                                                                                   : piece->BlockColor();
  if (!e.Block) {
    if (vertical && writingVertical) {
      r = {grid.Left, s - sampleH / 2 - m, grid.Left + th + 2 * m, grid.Bottom};
      e.Wrap = false;
    } else if (vertical) {
      r = {grid.Left, s - th / 2 - m, grid.Right, grid.Bottom};
    } else if (writingVertical) {
      r = {s - (th + 2 * m) / 2, grid.Top, s - (th + 2 * m) / 2 + th + 2 * m, grid.Bottom};
    } else {
      r = {s - sampleW / 2 - m, grid.Top, grid.Right, grid.Bottom};
    }
    // A time close to the axis' start keeps its text within the area, as its label on the scale.
    if (vertical && r.Top < Rect.Top) r.Top = Rect.Top;
    if (!vertical && r.Left < Rect.Left) {
      if (writingVertical) MoveRect(r, Rect.Left - r.Left, 0, r);
      else r.Left = Rect.Left;
    }
  } else {
    const int32_t end = PosOf(State, grid, e.End);
    r = vertical ? TRect{grid.Left, s, grid.Right, end} : TRect{s, grid.Top, end, grid.Bottom};
    e.EndLabel = (vertical ? sampleH : sampleW) < (vertical ? r.Height() : r.Width()) && e.End.Hour <= EndHour(State);
    if (writingVertical) {
      if (!State.Measuring()) FillRectClipped(State.FCanvas, r, IntersectOf(Rect, A.Clip), e.BlockColour);
      r.Right = std::min(r.Right, r.Left + th + 2 * m);
      e.Wrap = false;
    } else if (vertical) {
      // A block lower than one line of its text (half an hour on a small page) is drawn one line
      // high, so that its caption shows whole instead of its upper half.
      const double line = State.FCanvas->ExactTextHeight() + 2 * State.ExactSize(o.GetTimeScheduleMargin());
      r.Bottom = std::max(r.Bottom, std::min(grid.Bottom, r.Top + static_cast<int32_t>(std::floor(line + 0.5))));
    }
  }
  // The length of the lines unrounded: of the grid's width, or of the stretch of a level axis the
  // entry takes (a block from its start to its end, a point in time from its text's start on).
  if (!writingVertical) {
    const double width = grid.Width() + A.GridAdjust;
    double exact = width;
    if (!vertical && e.Block) {
      exact = width * (AxisShare(State, e.End) - AxisShare(State, e.Start));
    } else if (!vertical) {
      const double before = width * AxisShare(State, e.Start) - ExactWidthOf(State, "00:00") / 2 -
                            State.ExactSize(o.GetTimeScheduleMargin());
      exact = width - std::max(before, static_cast<double>(Rect.Left - grid.Left));
    }
    e.ExtentAdjust = exact - r.Width() - State.FListExtentAdjust;
  } else {
    // Along vertical lines no rounding of widths counts.
    e.ExtentAdjust = -State.FListExtentAdjust;
  }
  RItemTextExtent measured =
      MeasureItemText(State, r, Rect, Entry, tkTime, e.Text, TimeEntryStyle(o, Entry, e.Wrap, e.ExtentAdjust));
  e.Extent = measured.Extent;
  e.Lines = std::move(measured.Lines);
  if (!e.Block) {
    // A point in time takes the extent of its text, which keeps the lines of its whole room.
    if (!vertical && writingVertical) r.Left = r.Right - e.Extent.X;
    else r.Right = r.Left + e.Extent.X;
    r.Bottom = r.Top + e.Extent.Y;
  }
  return e;
}

// A measuring walk keeps where the entry and its time labels lie, for the mouse.
void RecordTimeEntry(const TScheduleDrawState& State, const RTimeArea& A, const RTimeEntry& E) {
  const bool writingVertical = State.FStyle->GetTimeScheduleVertical();
  const TRect& r = E.Rect;
  const TRect& Rect = A.Area;
  TTableItem* entry = E.Entry;
  if (RectsOverlap(r, A.Clip)) {
    TRect whole = r;
    (writingVertical ? whole.Top : whole.Left) = writingVertical ? Rect.Top : Rect.Left;
    const bool fully = r.Left + E.Extent.X <= Rect.Right && r.Top + E.Extent.Y <= Rect.Bottom;
    State.FPositions->AddPosition(r, whole, tkTime, siNone, entry, fully);
  }
  entry->FDrawnRect = IntersectOf(r, Rect);
  entry->FTextExtent = E.Extent;
  if (A.ScaleShown) {
    TRect label;
    DrawTimeLabel(State, A.Scale, A.Clip, E.Start, label, entry->FViewInfo, A.ScaleBack, E.Block ? 1 : 0);
    if (IsRectValid(label) && !IsZeroRect(label))
      State.FPositions->AddPosition(IntersectOf(label, A.Clip), label, 6, siNone, entry, true);
    if (E.EndLabel) {
      DrawTimeLabel(State, A.Scale, A.Clip, E.End, label, entry->FViewInfo, E.BlockColour, 2);
      if (IsRectValid(label) && !IsZeroRect(label))
        State.FPositions->AddPosition(IntersectOf(label, A.Clip), label, 7, siNone, entry, true);
    }
  }
}

// The entry's text on its block (or the focus colours when selected), the focus frame, and its
// times on the scale.
void DrawTimeEntry(const TScheduleDrawState& State, const RTimeArea& A, const RTimeEntry& E) {
  TScheduleOption& o = *State.FStyle;
  const TRect& Rect = A.Area;
  const TRect& Clip = A.Clip;
  const bool selected = E.Selected, block = E.Block;
  TTableItem* entry = E.Entry;
  TSchedulePiece* piece = entry->FPiece;
  TRect r = E.Rect;
  TColor fore = clDefault, back = clDefault;
  if (selected) {
    fore = o.GetScheduleFocusInfo()->GetTextColor();
    back = o.GetScheduleFocusInfo()->GetBackColor();
  } else if (block && piece->FItem) {
    back = E.BlockColour;
  }
  const bool ownBack = entry->FViewInfo && IsColorSet(entry->FViewInfo->GetBackColor());
  const bool transparent = !block && !selected && !ownBack && o.GetTimeScaleAntiArius() == 1;
  RItemTextStyle look = TimeEntryStyle(o, entry, E.Wrap, E.ExtentAdjust);
  look.Back = back;
  look.Fore = fore;
  look.Transparent = transparent;
  look.Smooth = State.TextSmoothing(o.GetTimeScaleAntiArius());
  look.Room = Rect;
  DrawItemText(State, r, IntersectOf(Rect, Clip), piece, entry->FIcons, E.Text, look, E.Lines);
  if (selected) {
    const TRect focus = IntersectOf(IntersectOf(r, Rect), Clip);
    if (IsRectValid(focus)) State.FCanvas->DrawFocusRect(focus);
  }
  State.RowPainted(entry, IntersectOf(IntersectOf(r, Rect), Clip), selected);
  if (A.ScaleShown) {
    TRect label;
    if (E.EndLabel) DrawTimeLabel(State, A.Scale, Clip, E.End, label, entry->FViewInfo, E.BlockColour, 2);
    if (!piece->FIsStartClipped)
      DrawTimeLabel(State, A.Scale, Clip, E.Start, label, entry->FViewInfo,
                    !block && !selected ? A.ScaleBack : E.BlockColour, block ? 1 : 0);
  }
}

}  // namespace

void DrawTimeArea(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date, TColor Back,
                  int32_t Lane) {
  if (!State.FCanvas || !State.FStyle) return;
  const RTimeArea area = LayTimeArea(State, Rect, Clip, Back);
  if (!State.Measuring()) DrawTimeAreaGround(State, area, Date);
  // The day's timed entries in their order, at most 101; one without a start time shows nowhere.
  for (int32_t i = 0; i <= 100; ++i) {
    bool selected = false;
    TTableItem* entry = State.FindEntry(Date, Lane, tkTime, i, selected);
    if (!entry || !entry->FPiece) break;
    if (IsNoTime(entry->FPiece->StartTime())) continue;
    const RTimeEntry placed = PlaceTimeEntry(State, area, entry, selected && State.SelectionShown());
    if (State.Measuring()) RecordTimeEntry(State, area, placed);
    else DrawTimeEntry(State, area, placed);
  }
}
