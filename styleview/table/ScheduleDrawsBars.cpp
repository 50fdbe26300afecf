// Multi-day bars: one slot per bar at the start of a lane, each day drawing its share of the bar
// with an end shape on the run's first and last day and the caption centred on the whole run.
#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/model/ViewInfos.h"

namespace {

// By ArrowKind 0..4: the end's length in bar thicknesses, whether the body is narrower than the
// end, and the end shape as DrawBarEnd numbers them.
struct RBarShape {
  // The length this gives is an upper limit: BarGeometry cuts the end to half the day's piece, so
  // a short cell still leaves room for the body.
  double EndRatio;
  bool Inset;
  int32_t Shape;
};
constexpr int32_t bsSquareEnd = 0;
constexpr int32_t bsRoundEnd = 1;
constexpr int32_t bsPointedEnd = 2;
// Traced for kind 3 on a bar 20 thick: the end is 2.0 * 20 = 40 long and pointed, each inset is 6,
// and the body between the insets is 8.
constexpr RBarShape BarShapes[5] = {{1.0, false, bsSquareEnd},
                                    {1.0, false, bsPointedEnd},
                                    {0.5, false, bsRoundEnd},
                                    {2.0, true, bsPointedEnd},
                                    {1.0, true, bsPointedEnd}};

// A kind outside the table takes the nearest row instead of reading past the array: -1 is drawn as
// kind 0 and 7 as kind 4.
const RBarShape& ShapeOf(int32_t ArrowKind) { return BarShapes[std::clamp(ArrowKind, 0, 4)]; }

// Without an option the part counts as level, so the helpers below run their lines downwards and a
// bar's thickness is measured from left to right.
bool Level(const TScheduleDrawState& State) { return !State.FStyle || State.FStyle->IsLevel(); }
bool Transparent(const TScheduleDrawState& State) { return State.FStyle && State.FStyle->GetTransparent(); }

// Along = down the line when level, else rightwards; across the other way.
int32_t AlongStart(const TScheduleDrawState& State, const TRect& R) { return Level(State) ? R.Top : R.Left; }
int32_t AlongEnd(const TScheduleDrawState& State, const TRect& R) { return Level(State) ? R.Bottom : R.Right; }
int32_t AcrossStart(const TScheduleDrawState& State, const TRect& R) { return Level(State) ? R.Left : R.Top; }
int32_t AcrossEnd(const TScheduleDrawState& State, const TRect& R) { return Level(State) ? R.Right : R.Bottom; }
// Changes only the two sides along the line and leaves the thickness alone; SetAcross is the
// counterpart. Both write through a reference picked by Level, so the geometry below is written
// once for both directions.
void SetAlong(const TScheduleDrawState& State, TRect& R, int32_t Start, int32_t End) {
  (Level(State) ? R.Top : R.Left) = Start;
  (Level(State) ? R.Bottom : R.Right) = End;
}
void SetAcross(const TScheduleDrawState& State, TRect& R, int32_t Start, int32_t End) {
  (Level(State) ? R.Left : R.Top) = Start;
  (Level(State) ? R.Right : R.Bottom) = End;
}

// Ground is painted through here so that a transparent style keeps what already lies under the
// bars.
void FillBack(const TScheduleDrawState& State, const TRect& R, const TRect& Clip, TColor Back) {
  if (!Transparent(State)) FillRectClipped(State.FCanvas, R, Clip, Back);
}

}  // namespace

// These three read the same table as DrawBar, so sizes worked out through them agree with the bar
// that is drawn.
int32_t BarEndShape(int32_t ArrowKind) { return ShapeOf(ArrowKind).Shape; }
double BarEndRatio(int32_t ArrowKind) { return ShapeOf(ArrowKind).EndRatio; }
bool BarHasInset(int32_t ArrowKind) { return ShapeOf(ArrowKind).Inset; }

// Splits the slot first by thickness (bar and Rest), then cuts the bar by length (end and Body).
// At ratio 50 a slot from 0 to 20 gives a bar from 0 to 10 and Rest from 10 to 20.
RBarGeometry BarGeometry(const TScheduleDrawState& State, const TRect& Slot, int32_t DayKind, bool Inset,
                         double EndRatio) {
  RBarGeometry g;
  g.Rest = Slot;
  TRect bar = Slot;
  const int32_t ratio = State.FStyle ? State.FStyle->GetArrowHeightRatio() : 50;
  const int32_t start = AcrossStart(State, Slot), end = AcrossEnd(State, Slot);
  // A bar of full height still gives up the first pixel of its slot, which keeps stacked bars
  // apart: a slot from 0 to 20 gives Rest 0 to 1 and a bar from 1 to 20. The min keeps an empty
  // slot from turning inside out.
  if (ratio >= 100) {
    SetAcross(State, bar, std::min(start + 1, end), end);
    SetAcross(State, g.Rest, start, std::min(start + 1, end));
  } else {
    const int32_t thick = RoundEven(static_cast<double>(ratio) * (end - start) / 100);
    SetAcross(State, bar, start, start + thick);
    SetAcross(State, g.Rest, start + thick, end);
  }
  const int32_t t = AcrossEnd(State, bar) - AcrossStart(State, bar);
  const int32_t length = AlongEnd(State, bar) - AlongStart(State, bar);
  // With a thickness of 10, a ratio of 2.0 and a piece 30 long, the wanted 20 is cut to 15.
  const int32_t l = std::min(RoundEven(EndRatio * t), length / 2);
  // On days that neither start nor end the run both rectangles stay the whole bar, so EndRect
  // means something only for DayKind 1 or 3; callers check that before using it.
  g.Body = bar;
  g.EndRect = bar;
  if (DayKind == 1) {
    SetAlong(State, g.EndRect, AlongStart(State, bar), AlongStart(State, bar) + l);
    SetAlong(State, g.Body, AlongStart(State, bar) + l, AlongEnd(State, bar));
  } else if (DayKind == 3) {
    SetAlong(State, g.EndRect, AlongEnd(State, bar) - l, AlongEnd(State, bar));
    SetAlong(State, g.Body, AlongStart(State, bar), AlongEnd(State, bar) - l);
  }
  g.InsetSize = Inset ? RoundEven(t * 0.3) : 0;
  // A thin bar can be left with no body: thickness 2 gives insets of 1 and a body of 0.
  // DrawBarCaption then finds that no caption fits.
  g.BodyThickness = AcrossEnd(State, g.Body) - AcrossStart(State, g.Body) - 2 * g.InsetSize;
  return g;
}

// A run from 0 to 100 puts a caption of 40 at 30. A caption of 140 would start at -20 and is held
// at 0, so its beginning stays readable and its end is cut.
int32_t CaptionStart(int32_t RunStart, int32_t RunEnd, int32_t Length) {
  return std::max(RunStart, RunStart + (RunEnd - RunStart - Length) / 2);
}

// DayNo counts from 1, so Position - DayNo + 1 is the place of the run's first day. At Position 3,
// day 2 of 4 gives places 2 to 5; on a line of five rectangles the last is held at 4, so the
// caption centres on the part of the run this line shows.
RBarRun RunExtent(const TScheduleDrawState& State, const TRect& ListArea, int32_t Position, const TRects& LineRects,
                  int32_t DayNo, int32_t DayCount) {
  // A day drawn alone has no neighbours to span, so its own list area stands for the run.
  if (LineRects.empty()) return {AlongStart(State, ListArea), AlongEnd(State, ListArea)};
  if (LineRects.size() == 1) return {AlongStart(State, LineRects[0]), AlongEnd(State, LineRects[0])};
  const int32_t last = static_cast<int32_t>(LineRects.size()) - 1;
  return {AlongStart(State, LineRects[std::clamp(Position - DayNo + 1, 0, last)]),
          AlongEnd(State, LineRects[std::clamp(Position - DayNo + DayCount, 0, last)])};
}

int32_t DrawBarArea(const TScheduleDrawState& State, const TRect& ListArea, const TRect& Clip, const RBarDay& Day,
                    double* Exact) {
  // Set before the early returns, so a hidden bar area reports 0 to the caller as well.
  if (Exact) *Exact = 0;
  static const TRects alone;
  const TRects& lineRects = Day.LineRects ? *Day.LineRects : alone;
  if (!State.FCanvas || !State.FStyle || !State.FStyle->GetArrowAreaVisible()) return 0;
  TScheduleOption& o = *State.FStyle;
  // The slots lie at their unrounded places (at least a pixel each), so that the entries after
  // them start where they start at every zoom and on paper.
  const double s = std::max(1.0, State.ExactSize(o.GetArrowPieceHeight()));
  const TRect clip = IntersectOf(ListArea, Clip);
  int32_t result = 0;
  // The index is also the slot's place, so a bar keeps its height from day to day only if the
  // entry source gives it the same index on each day. At most 101 slots are drawn.
  for (int32_t i = 0; i <= 100; ++i) {
    bool selected = false;
    TTableItem* entry = State.FindEntry(Day.Date, Day.Lane, tkBar, i, selected);
    // The first null ends the area. A gap between bars therefore has to be an entry without a
    // piece, which takes up its slot below.
    if (!entry) break;
    TRect slot = ListArea;
    // Rounding the product rather than adding rounded heights stops the error from growing: with s
    // = 10.4 the slots start at 0, 10, 21 and 31. The end uses the next slot's formula, so
    // neighbours meet without gap or overlap.
    const int32_t start = AcrossStart(State, ListArea) + RoundEven(i * s);
    if (start >= AcrossEnd(State, ListArea)) break;
    const int32_t end = AcrossStart(State, ListArea) + RoundEven((i + 1) * s);
    SetAcross(State, slot, start, end);
    if (TSchedulePiece* piece = entry->FPiece) {
      const RBarRun run = RunExtent(State, ListArea, Day.Position, lineRects, piece->DayNo(), piece->FDayCount);
      const std::string text = piece->DisplayText(true, false, o.GetScheduleTimeStyle());
      DrawBar(State, slot, clip, entry, text, Day.Back, selected, run);
    } else if (!State.Measuring()) {
      // A filler keeps the slot free: only the day's background.
      FillBack(State, slot, clip, Day.Back);
      State.FCanvas->Pen = {Day.Back, 1, psSolid};
      if (Level(State)) DrawVLine(State.FCanvas, slot.Top, slot.Bottom - 1, slot.Right - 1, clip, false);
      else DrawHLine(State.FCanvas, slot.Left, slot.Right - 1, slot.Bottom - 1, clip, false);
    }
    // Fillers count towards the thickness, and so does the whole of a last slot that reaches past
    // the area; the result can thus be larger than ListArea.
    result = end - AcrossStart(State, ListArea);
    if (Exact) *Exact = (i + 1) * s;
  }
  return result;
}

// Serves both walks. Measuring records the end, then the caption's icons, then the rest of the
// slot; drawing paints the end, the body, the strip beside it and last the caption, which has to
// lie on top. A slot wholly outside Clip records nothing and leaves the entry's FDrawnRect as it
// was.
void DrawBar(const TScheduleDrawState& State, const TRect& Slot, const TRect& Clip, TTableItem* Entry,
             const std::string& Text, TColor Back, bool Selected, const RBarRun& Run) {
  if (!State.FCanvas || !State.FStyle || !Entry || !Entry->FPiece || !RectsOverlap(Slot, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  TSchedulePiece* piece = Entry->FPiece;
  const bool selected = Selected && State.SelectionShown();
  // The piece's own colour is the last resort: the selection's back colour comes first, then a
  // back colour set in the entry's view info.
  TColor colour = piece->BlockColor();
  if (selected) colour = o.GetScheduleFocusInfo()->GetBackColor();
  else if (Entry->FViewInfo && IsColorSet(Entry->FViewInfo->GetBackColor()))
    colour = Entry->FViewInfo->GetBackColor();
  const RBarShape& shape = ShapeOf(o.GetArrowKind());
  const int32_t dayKind = piece->DayKind();
  const RBarGeometry geometry = BarGeometry(State, Slot, dayKind, shape.Inset, shape.EndRatio);
  const TRect& endRect = geometry.EndRect;
  const int32_t insetSize = geometry.InsetSize;
  const bool hasEnd = dayKind == 1 || dayKind == 3;
  const TRect slotClip = IntersectOf(Slot, Clip);
  if (State.Measuring()) {
    if (hasEnd && RectsOverlap(endRect, Clip))
      State.FPositions->AddPosition(IntersectOf(endRect, Clip), endRect, dayKind == 1 ? 4 : 5, siNone, Entry, true);
  } else if (hasEnd) {
    // A square end has no slanted edge to smooth, and on paper shapes go to the device directly
    // rather than as a picture.
    if (o.GetArrowKind() == 0 || State.FPrinting) {
      DrawBarEnd(State, State.FCanvas, endRect, Clip,
                 {.Back = Back,
                  .Colour = colour,
                  .IsStart = dayKind == 1,
                  .FrameWidth = selected ? 1 : 0,
                  .InsetSize = insetSize,
                  .Shape = shape.Shape});
    } else if (RectsOverlap(endRect, Clip)) {
      // Smoothed: drawn Q times larger over a copy of what lies there, then shrunk back.
      const int32_t q = selected ? 2 : 4;
      // Only the visible part is enlarged, which keeps the bitmap small when the end is mostly
      // scrolled away.
      const TRect shown = IntersectOf(endRect, Clip);
      TBitmap* large = BeginSmoothBitmap(shown.Width(), shown.Height(), q, Back);
      TCanvas* c = large->GetCanvas();
      // The copy gives the edge pixels the real ground to blend with, and shows through around the
      // shape when the style is transparent.
      c->CopyRect({0, 0, shown.Width() * q, shown.Height() * q}, *State.FCanvas, shown);
      // Coordinates are relative to the visible part and may be negative: an end starting at 90
      // with its visible part starting at 100 begins at -40 for q = 4. The frame and inset are
      // multiplied by q too, so they come back to their intended size when shrunk.
      const TRect big{(endRect.Left - shown.Left) * q, (endRect.Top - shown.Top) * q,
                      (endRect.Right - shown.Left) * q, (endRect.Bottom - shown.Top) * q};
      DrawBarEnd(State, c, big, {0, 0, shown.Width() * q, shown.Height() * q},
                 {.Back = Back,
                  .Colour = colour,
                  .IsStart = dayKind == 1,
                  .FrameWidth = selected ? q : 0,
                  .InsetSize = insetSize * q,
                  .Shape = shape.Shape});
      EndSmoothBitmap(State.FCanvas, shown.TopLeft(), q);
    }
  }
  if (!State.Measuring()) {
    State.RowPainted(Entry, slotClip, selected);
    DrawBarBody(State, geometry.Body, slotClip, insetSize, piece, Back, colour, selected);
    if (o.GetArrowHeightRatio() < 100) FillBack(State, geometry.Rest, slotClip, Back);
  }
  DrawBarCaption(State, Slot, slotClip, Entry, Text, selected, geometry, Run);
  if (State.Measuring()) {
    // The recorded body takes the slot's full thickness, including the strip beside the bar where
    // a caption may lie, and leaves out only the stretch of the end.
    TRect bodyRect = Slot;
    if (dayKind == 1) SetAlong(State, bodyRect, AlongEnd(State, endRect), AlongEnd(State, Slot));
    if (dayKind == 3) SetAlong(State, bodyRect, AlongStart(State, Slot), AlongStart(State, endRect));
    if (RectsOverlap(bodyRect, Clip))
      State.FPositions->AddPosition(IntersectOf(bodyRect, Clip), bodyRect, tkBar, siNone, Entry, true);
    Entry->FDrawnRect = Slot;
  }
}

// Draws on Canvas, not State.FCanvas, because DrawBar also passes the enlarged bitmap; sizes must
// already be in that canvas's pixels.
void DrawBarEnd(const TScheduleDrawState& State, TCanvas* Canvas, const TRect& EndRect, const TRect& Clip,
                const RBarEnd& End) {
  if (!Canvas || !RectsOverlap(EndRect, Clip)) return;
  if (!Transparent(State)) FillRectClipped(Canvas, EndRect, Clip, End.Back);
  // The shapes reach past the end's rectangle; the canvas's own clip keeps them inside it.
  const TRect oldClip = Canvas->GetClipRect();
  // A clip equal to the whole canvas is taken as no clip, which decides below whether the old
  // rectangle is set again or the clip is reset.
  const bool hadClip = oldClip != TRect{0, 0, Canvas->GetWidth(), Canvas->GetHeight()};
  // Including the old clip keeps the shape from painting where the caller had already shut the
  // canvas off.
  Canvas->SetClipRect(IntersectOf(IntersectOf(EndRect, Clip), oldClip));
  Canvas->Pen = {End.Colour, 1, psSolid};
  Canvas->Brush = {End.Colour, bsSolid};
  const TRect& r = EndRect;
  const bool level = Level(State);
  // The tip is two pixels wide, m - 1 and m, so that it is symmetric on an even thickness: from 0
  // to 20, m is 10 and the tip covers pixels 9 and 10.
  const int32_t m = level ? r.Left + RoundEven(r.Width() / 2.0) : r.Top + RoundEven(r.Height() / 2.0);
  // Stays empty for a round end, which frames itself, so the dotted frame further down is skipped
  // for it.
  TPoints outline;
  if (End.Shape == bsSquareEnd) {
    Canvas->FillRect(r);
    // The frame runs along the two long sides and the outer end.
    const int32_t l = r.Left, t = r.Top, rt = r.Right - 1, b = r.Bottom - 1;
    if (level)
      outline = End.IsStart ? TPoints{{l, b}, {l, t}, {rt, t}, {rt, b}} : TPoints{{l, t}, {l, b}, {rt, b}, {rt, t}};
    else
      outline = End.IsStart ? TPoints{{rt, t}, {l, t}, {l, b}, {rt, b}} : TPoints{{l, t}, {rt, t}, {rt, b}, {l, b}};
  } else if (End.Shape == bsRoundEnd) {
    // The ellipse reaches as far again towards the body, so only its outer half shows.
    TRect e = r;
    if (level)
      (End.IsStart ? e.Bottom : e.Top) += End.IsStart ? r.Height() : -r.Height();
    else
      (End.IsStart ? e.Right : e.Left) += End.IsStart ? r.Width() : -r.Width();
    // For a start end from 0 to 10 along the line the ellipse runs from 0 to 20, and the clip set
    // above cuts it at 10, where the body begins.
    Canvas->Ellipse(e.Left, e.Top, e.Right, e.Bottom);
    if (End.FrameWidth >= 1) {
      Canvas->Pen = {clGray, End.FrameWidth, psSolid};
      // The brush is cleared so that the second ellipse adds a ring without filling over the
      // colour.
      Canvas->Brush.Style = bsClear;
      Canvas->Ellipse(e.Left, e.Top, e.Right, e.Bottom);
      Canvas->Brush.Style = bsSolid;
    }
  } else {
    TPoints p;
    if (level && End.IsStart)
      p = {{r.Left, r.Bottom - 1}, {m - 1, r.Top}, {m, r.Top}, {r.Right - 1, r.Bottom - 1}};
    else if (level)
      p = {{r.Left, r.Top}, {m - 1, r.Bottom - 1}, {m, r.Bottom - 1}, {r.Right - 1, r.Top}};
    else if (End.IsStart)
      p = {{r.Right - 1, r.Top}, {r.Left, m - 1}, {r.Left, m}, {r.Right - 1, r.Bottom - 1}};
    else
      p = {{r.Left, r.Top}, {r.Right - 1, m - 1}, {r.Right - 1, m}, {r.Left, r.Bottom - 1}};
    Canvas->Polygon(p);
    // The frame runs along the slanted sides from the body's edges to the tip.
    if (level)
      outline = {{p[0].X + End.InsetSize, p[0].Y}, p[1], p[2], {p[3].X - End.InsetSize, p[3].Y}};
    else
      outline = {{p[0].X, p[0].Y + End.InsetSize}, p[1], p[2], {p[3].X, p[3].Y - End.InsetSize}};
  }
  if (End.FrameWidth >= 1 && !outline.empty()) {
    Canvas->Pen.Width = End.FrameWidth;
    DrawDottedPolyline(Canvas, outline);
  }
  if (hadClip) Canvas->SetClipRect(oldClip);
  else Canvas->ResetClip();
  // Only the pen returns to a plain state; the brush keeps the end's colour, so later drawing has
  // to set its own.
  Canvas->Pen = {clBlack, 1, psSolid};
}

void DrawBarBody(const TScheduleDrawState& State, const TRect& Body, const TRect& Clip, int32_t InsetSize,
                 const TSchedulePiece* Piece, TColor Back, TColor Colour, bool Selected) {
  (void)Piece;
  if (!State.FCanvas || !RectsOverlap(Body, Clip)) return;
  TRect body = Body;
  // The insets are painted as ground and the colour is kept to the strip between them, which makes
  // the body narrower than its end.
  if (InsetSize > 0) {
    TRect a = Body, b = Body;
    SetAcross(State, a, AcrossStart(State, Body), AcrossStart(State, Body) + InsetSize);
    SetAcross(State, b, AcrossEnd(State, Body) - InsetSize, AcrossEnd(State, Body));
    FillBack(State, a, Clip, Back);
    FillBack(State, b, Clip, Back);
    SetAcross(State, body, AcrossStart(State, Body) + InsetSize, AcrossEnd(State, Body) - InsetSize);
  }
  FillRectClipped(State.FCanvas, body, Clip, Colour);
  if (!Selected) return;
  // Right and Bottom are exclusive, so both dotted lines lie one pixel outside the coloured strip,
  // within the insets where the bar has them.
  if (Level(State)) {
    DrawGrayDotVLine(State.FCanvas, body.Top, body.Bottom - 1, body.Left - 1, Clip);
    DrawGrayDotVLine(State.FCanvas, body.Top, body.Bottom - 1, body.Right, Clip);
  } else {
    DrawGrayDotHLine(State.FCanvas, body.Left, body.Right - 1, body.Top - 1, Clip);
    DrawGrayDotHLine(State.FCanvas, body.Left, body.Right - 1, body.Bottom, Clip);
  }
}

// Every day of a run works out the same caption position and draws the whole text there, clipped
// to its own slot, so the pieces join up. With days 100 wide and a run from 0 to 700, a caption of
// 140 starts at 280: the third day shows 20 of it, the fourth 100 and the fifth 20.
void DrawBarCaption(const TScheduleDrawState& State, const TRect& Slot, const TRect& Clip, TTableItem* Entry,
                    const std::string& Text, bool Selected, const RBarGeometry& Geometry, const RBarRun& Run) {
  if (!State.FCanvas || !State.FStyle || !Entry || !RectsOverlap(Slot, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  const bool level = Level(State);
  // The font has to be on the canvas before the text is measured below.
  State.PutViewInfo(Entry->FViewInfo, true, level ? 270 : 0, State.FScale);
  const int32_t margin = o.GetArrowMargin();
  const TRect margins{margin, margin, margin, margin};
  // Marks where this caption's icons begin in the shared list, so that positions recorded earlier
  // are not moved.
  const int32_t before = State.FPositions ? State.FPositions->GetCount() : 0;
  // Large enough that the room does not limit the text, yet far enough below the int32_t limit for
  // the slot's coordinates to be added.
  constexpr int32_t unlimited = 1 << 24;
  const TRect whole{Slot.Left, Slot.Top, Slot.Left + unlimited, Slot.Top + unlimited};
  const RItemTextStyle style{
      .ViewInfo = Entry->FViewInfo, .Vertical = level, .IconGap = o.GetScheduleIconMargin(), .Margins = margins};
  const TPoint e = MeasureItemText(State, whole, whole, Entry, tkBar, Text, style).Extent;
  const int32_t eAlong = level ? e.Y : e.X, eAcross = level ? e.X : e.Y;
  // The comparison is strict: a caption exactly as thick as the body counts as not fitting.
  const bool fits = eAcross < Geometry.BodyThickness;
  const int32_t along = CaptionStart(Run.Start, Run.End, eAlong);
  const int32_t slotSize = AcrossEnd(State, Slot) - AcrossStart(State, Slot);
  const int32_t offset =
      fits ? (slotSize - eAcross) / 2 : (level ? Geometry.InsetSize : std::max(1, Geometry.InsetSize));
  const int32_t across = AcrossStart(State, Slot) + offset;
  TRect caption;
  SetAlong(State, caption, along, along + eAlong);
  SetAcross(State, caption, across, across + eAcross);
  if (State.Measuring()) {
    // The icons measured at the slot's corner move with the caption; those off the slot go.
    const int32_t dx = caption.Left - Slot.Left, dy = caption.Top - Slot.Top;
    // Runs backwards because Delete shifts the entries after it. An icon off this slot is dropped
    // here; the day whose slot it falls in records it in its own call.
    for (int32_t i = State.FPositions->GetCount() - 1; i >= before; --i) {
      TSchedulePositionInfo* p = State.FPositions->GetItem(i);
      MoveRect(p->FRect, dx, dy, p->FRect);
      if (!RectsOverlap(p->FRect, Slot)) {
        State.FPositions->Delete(i);
        continue;
      }
      p->FVisibleRect = IntersectOf(IntersectOf(p->FRect, Slot), Clip);
    }
    return;
  }
  TColor fore = clDefault, back = clDefault;
  if (Selected) {
    fore = o.GetScheduleFocusInfo()->GetTextColor();
    back = o.GetScheduleFocusInfo()->GetBackColor();
  }
  RItemTextStyle look = style;
  look.Back = back;
  look.Fore = fore;
  // A selected caption that spills out of the body needs its own back colour to be read beside it;
  // otherwise the bar or ground shows through.
  look.Transparent = !(Selected && !fits);
  look.Smooth = State.TextSmoothing(o.GetArrowAntiArius());
  look.Room = Slot;
  DrawItemText(State, caption, Clip, Entry->FPiece, Entry->FIcons, Text, look);
  if (!Selected || fits) return;
  // The part of a selected caption outside the body is framed and joined to it.
  const int32_t bodyEdge =
      std::min(AcrossStart(State, Slot) + Geometry.InsetSize + Geometry.BodyThickness, AcrossEnd(State, caption));
  // With a slot from 0 to 20, an inset of 3, a body of 4 and a caption from 3 to 15, the frame
  // runs from 7 to 14. It has three sides and stays open towards the body.
  const int32_t far = std::min(AcrossEnd(State, caption), AcrossEnd(State, Slot)) - 1;
  if (level) {
    DrawGrayDotHLine(State.FCanvas, bodyEdge, far, caption.Top, Clip);
    DrawGrayDotHLine(State.FCanvas, bodyEdge, far, caption.Bottom - 1, Clip);
    DrawGrayDotVLine(State.FCanvas, caption.Top, caption.Bottom - 1, far, Clip);
  } else {
    DrawGrayDotVLine(State.FCanvas, bodyEdge, far, caption.Left, Clip);
    DrawGrayDotVLine(State.FCanvas, bodyEdge, far, caption.Right - 1, Clip);
    DrawGrayDotHLine(State.FCanvas, caption.Left, caption.Right - 1, far, Clip);
  }
}
