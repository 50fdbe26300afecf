/*
 * Draws fills, lines, separators, frames and arrows on a canvas within a clip rectangle, and
 * smooths pictures by drawing them large and averaging them down. Straight lines go through
 * DrawStyledLine, which picks the look by a kind number; separators walk the gaps between cells or
 * blocks and hand each band to a visitor. Smoothing has a fixed order: BeginSmoothBitmap sizes the
 * shared work bitmaps, the caller draws on the large one, EndSmoothBitmap shrinks and draws the
 * result. As the bitmaps are shared, two such runs must not be nested. Several routines leave the
 * canvas pen or brush changed.
 */
#include "foundation/drawing/DrawUtils.h"

#include "platform/controls/Controls.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// The work bitmaps shared by smoothed drawing and the translucent fills.
TOwned<TBitmap> SmallWork, LargeWork, AlphaWork;

// Creates the bitmap on first use, and again after FreeWorkBitmaps has released it. The holder
// keeps ownership, so a pointer from here must not be kept past that release.
TBitmap* Made(TOwned<TBitmap>& Bitmap) {
  if (!Bitmap) Bitmap.reset(New<TBitmap>());
  return Bitmap.get();
}

// Offsets of the soft line's turns, in fifths of its step.
constexpr int32_t Jitter[18] = {0, 4, 1, 3, 1, 0, 1, 2, 0, 2, 0, 4, 0, 1, 4, 1, 3, 0};

// Both constants mean "no colour of its own"; the test needs the colour as passed in, before
// ColorToRGB turns it into a plain value.
bool ColorGiven(TColor C) { return C != clDefault && C != clNone; }

// A line of pixels from (X1, Y1) to (X2, Y2), both ends drawn, with the canvas pen.
void PenLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Canvas->MoveTo(X1, Y1);
  // LineTo stops short of its end point, hence one pixel more in the direction of travel; equal
  // ends still give one pixel. Lines are expected to be vertical or horizontal.
  if (X1 == X2) Canvas->LineTo(X2, Y2 + (Y2 >= Y1 ? 1 : -1));
  else Canvas->LineTo(X2 + (X2 >= X1 ? 1 : -1), Y2);
}

// A line of pixels from (X1, Y1) up to but not including (X2, Y2).
void OpenLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

void FillSolid(TCanvas* Canvas, const TRect& R, TColor Color) {
  const TBrush saved = Canvas->Brush;
  Canvas->Brush = {Color, bsSolid};
  Canvas->FillRect(R);
  Canvas->Brush = saved;
}

// The ring between Outer and Inner as four parts: above, below, left and right of Inner. With
// Overlap the side parts reach one row lower, into the part below.
void RingParts(const TRect& Outer, const TRect& Inner, bool Overlap, TRect (&Parts)[4]) {
  // For Outer 0,0,10,10 and Inner 2,2,8,8 the parts are 0,0,10,2 above, 0,8,10,10 below, 0,2,2,8
  // on the left and 8,2,10,8 on the right. Without Overlap they meet but share no pixel.
  const int32_t sideBottom = Inner.Bottom + (Overlap ? 1 : 0);
  Parts[0] = {Outer.Left, Outer.Top, Outer.Right, Inner.Top};
  Parts[1] = {Outer.Left, Inner.Bottom, Outer.Right, Outer.Bottom};
  Parts[2] = {Outer.Left, Inner.Top, Inner.Left, sideBottom};
  Parts[3] = {Inner.Right, Inner.Top, Outer.Right, sideBottom};
}

// Whether a ring is drawn at all: Outer meets Clip, Inner lies within Outer, and Clip is not
// wholly inside Inner.
bool RingVisible(const TRect& Outer, const TRect& Inner, const TRect& Clip) {
  // An Inner whose edges have crossed, as after shrinking a small rectangle too far, still passes
  // here; callers then test it with IsRectValid and fill all of Outer.
  return RectsOverlap(Outer, Clip) && RectInside(Inner, Outer) && !RectInside(Clip, Inner);
}

// The jittered stroke from (X1, Y) to X2 on a canvas whose pen is set; Swap exchanges x and y.
void JitteredLine(TCanvas* Canvas, int32_t Y, int32_t X1, int32_t X2, int32_t Step, bool Swap) {
  // A step of at least 1 makes dx at least 1, without which the loop below would never reach X2.
  Step = std::max(Step, 1);
  auto at = [&](int32_t x, int32_t y) { return Swap ? TPoint{y, x} : TPoint{x, y}; };
  const TPoint start = at(X1, Y);
  Canvas->MoveTo(start.X, start.Y);
  // For Step 10 a turn comes every 14 pixels along, and the line may stray 5 pixels to either side
  // of Y.
  const int32_t dx = RoundEven(7.0 * Step / 5), half = Step / 2;
  int32_t x = X1, y = Y;
  for (int32_t k = 0; x < X2; ++k) {
    x = std::min(x + dx, X2);
    const int32_t d = RoundEven(static_cast<double>(Step) * Jitter[k % 18] / 5) - half;
    // An offset that would carry the line further than half a step from Y is taken the other way.
    // With Step 10 the first five offsets are -5, 3, -3, 1, -3 and the line goes to -5, -2, -5,
    // -4; the fifth would reach -7, so it turns back to -1.
    if (std::abs(y + d - Y) > half) y -= d;
    else y += d;
    const TPoint p = at(x, y);
    Canvas->LineTo(p.X, p.Y);
  }
}

// The soft band across Rect; Vertical runs it from top to bottom.
// What a soft band's picture depends on.
struct TSoftBandKey {
  int32_t Thick, Length, PenWidth;
  // Colours are kept both as given and resolved. The given value tells whether a half has a colour
  // at all; the resolved one makes the entry miss once a symbolic colour stands for another RGB
  // value.
  TColor Pen, Back, Top, Bottom, PenRGB, BackRGB, TopRGB, BottomRGB;
  bool Vertical;
  bool operator==(const TSoftBandKey&) const = default;
};

// The soft bands drawn last, the latest first: a page draws the same few bands (across and down,
// one length each) on every line, page after page.
struct TSoftBandEntry {
  TSoftBandKey Key;
  TOwned<TBitmap> Band;
};
constexpr size_t SoftBandsKept = 8;
std::vector<TSoftBandEntry> SoftBands;

// The kept band of Key, moved to the front; null when none is kept.
TBitmap* KeptSoftBand(const TSoftBandKey& Key) {
  const auto it = std::find_if(SoftBands.begin(), SoftBands.end(), [&](const TSoftBandEntry& E) { return E.Key == Key; });
  if (it == SoftBands.end()) return nullptr;
  // Moves the hit to the front and shifts the ones before it back by one, so the last entry is the
  // one unused for longest, the one KeepSoftBand drops.
  std::rotate(SoftBands.begin(), it, it + 1);
  return SoftBands.front().Band.get();
}

// Called after KeptSoftBand has found nothing, so a key is not stored twice. The entry gets a
// bitmap of its own, because the one passed in is the shared SmallWork, which the next smoothing
// run draws over.
void KeepSoftBand(const TSoftBandKey& Key, TBitmap& Band) {
  if (SoftBands.size() == SoftBandsKept) SoftBands.pop_back();
  SoftBands.insert(SoftBands.begin(), TSoftBandEntry{Key, TOwned<TBitmap>(New<TBitmap>())});
  SoftBands.front().Band->Assign(Band);
}

// How a soft band looks: a line PenWidth wide in PenColor over BackColor, the halves before and
// after the line in TopColor and BottomColor where given; Vertical runs it downwards.
struct RSoftBand {
  int32_t PenWidth = 1;
  TColor PenColor = clBlack;
  TColor BackColor = clWhite;
  TColor TopColor = clDefault;
  TColor BottomColor = clDefault;
  bool Vertical = false;
};

void SoftBand(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const RSoftBand& Band) {
  // Draws a wavy line on a coloured band. The visible stretch is worked out first, then looked up
  // among the kept bands; on a miss the band is painted at double size, shrunk onto the canvas and
  // kept for the next call.
  TRect v;
  IntersectRects(Rect, Clip, v);
  if (!IsRectValid(v)) return;
  // Along: the direction of the line; across: the band's thickness.
  const int32_t thick = (Band.Vertical ? Rect.Width() : Rect.Height()) + 1;
  // Rect's far edge counts as part of the band: Top 20 and Bottom 30 give a thickness of 11 and a
  // middle row of 25, and the picture starts at 25 - 5 = 20 again.
  const int32_t mid = (Band.Vertical ? Rect.Left : Rect.Top) + thick / 2;
  const int32_t a1 = Band.Vertical ? Rect.Top : Rect.Left, a2 = Band.Vertical ? Rect.Bottom : Rect.Right;
  const int32_t c1 = Band.Vertical ? Clip.Top : Clip.Left, c2 = Band.Vertical ? Clip.Bottom : Clip.Right;
  const int32_t m1 = Band.Vertical ? Clip.Left : Clip.Top, m2 = Band.Vertical ? Clip.Right : Clip.Bottom;
  // Across its thickness a band is drawn whole or not at all, depending on whether its middle lies
  // within Clip. Along the line it is cut to Clip below.
  if (Band.PenWidth < 1 || thick < 1 || a2 < c1 || a1 >= c2 || mid < m1 || mid >= m2) return;
  const int32_t from = std::max(a1, c1), to = std::min(a2, c2);
  const int32_t length = to - from;
  if (length <= 0) return;
  const TPoint at = Band.Vertical ? TPoint{mid - thick / 2, from} : TPoint{from, mid - thick / 2};
  // The length is that of the visible stretch, so the same band under a different clip makes an
  // entry of its own.
  const TSoftBandKey key{thick,
                         length,
                         Band.PenWidth,
                         Band.PenColor,
                         Band.BackColor,
                         Band.TopColor,
                         Band.BottomColor,
                         ColorToRGB(Band.PenColor),
                         ColorToRGB(Band.BackColor),
                         ColorToRGB(Band.TopColor),
                         ColorToRGB(Band.BottomColor),
                         Band.Vertical};
  if (TBitmap* kept = KeptSoftBand(key)) {
    Canvas->Draw(at.X, at.Y, *kept);
    return;
  }
  constexpr int32_t factor = 2;
  TBitmap* large = Band.Vertical ? BeginSmoothBitmap(thick, length, factor, Band.BackColor)
                                 : BeginSmoothBitmap(length, thick, factor, Band.BackColor);
  TCanvas* c = large->GetCanvas();
  const int32_t w = large->GetWidth(), h = large->GetHeight();
  // The whole band takes the background first, so that a half without a colour of its own never
  // shows what the work bitmap held before.
  FillSolid(c, {0, 0, w, h}, Band.BackColor);
  if (ColorGiven(Band.TopColor))
    FillSolid(c, Band.Vertical ? TRect{0, 0, w / 2, h} : TRect{0, 0, w, h / 2}, Band.TopColor);
  if (ColorGiven(Band.BottomColor))
    FillSolid(c, Band.Vertical ? TRect{w / 2, 0, w, h} : TRect{0, h / 2, w, h}, Band.BottomColor);
  // The pen grows with the canvas, so that after shrinking the line is PenWidth wide.
  c->Pen = {Band.PenColor, Band.PenWidth * factor, psSolid};
  // At double size the row numbered thick is the middle. For thick 11 the canvas is 22 across, and
  // the wave keeps within 5 of row 11.
  JitteredLine(c, thick, 0, Band.Vertical ? h : w, thick, Band.Vertical);
  EndSmoothBitmap(Canvas, at, factor);
  // Has to follow EndSmoothBitmap, which is what puts the shrunken band into SmallWork.
  KeepSoftBand(key, *SmallWork);
}

// Each pixel of Dest the average of a Factor by Factor block of Source (both 32 bits a pixel). The
// factors people use are given as Fixed, so that the compiler knows the block size.
template <int32_t Fixed, typename TSum>
void ShrinkPixels(int32_t Factor, const QImage& Source, QImage& Dest, std::vector<TSum>& Sums) {
  // Fixed 0 stands for a block size known only at run time.
  const int32_t factor = Fixed > 0 ? Fixed : Factor;
  const TSum area = static_cast<TSum>(factor) * static_cast<TSum>(factor);
  const int32_t w = Dest.width(), h = Dest.height();
  // Three sums, one for each colour byte, per pixel of a Dest row; they are cleared for each row
  // and gather all factor source rows before the division.
  Sums.resize(static_cast<size_t>(w) * 3);
  for (int32_t y = 0; y < h; ++y) {
    std::fill(Sums.begin(), Sums.end(), 0);
    for (int32_t k = 0; k < factor; ++k) {
      // Reads up to row h * factor - 1 without a check; ShrinkBitmap makes sure beforehand that
      // Source is large enough.
      const uint8_t* p = Source.constScanLine(y * factor + k);
      TSum* sum = Sums.data();
      for (int32_t x = 0; x < w; ++x, sum += 3) {
        for (int32_t j = 0; j < factor; ++j, p += 4) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
      }
    }
    uint8_t* dst = Dest.scanLine(y);
    const TSum* sum = Sums.data();
    for (int32_t x = 0; x < w; ++x, sum += 3, dst += 4) {
      // The division drops the fraction: a 2 by 2 block holding one 255 and three zeros gives 63.
      dst[0] = static_cast<uint8_t>(sum[0] / area);
      dst[1] = static_cast<uint8_t>(sum[1] / area);
      dst[2] = static_cast<uint8_t>(sum[2] / area);
      dst[3] = 0xFF;  // the unused byte stays opaque
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours and rectangles

TColor BlendColor(TColor Color1, TColor Color2, double Ratio) {
  // Resolves symbolic colours first, since their raw values have no usable channels. Ratio 0 gives
  // Color1 and 1 gives Color2; 100 and 200 at 0.25 give 125. A ratio outside 0..1 runs past the
  // two colours and is held at 0 or 255.
  const TColor a = ColorToRGB(Color1), b = ColorToRGB(Color2);
  auto mix = [Ratio](int c1, int c2) {
    return static_cast<uint8_t>(std::clamp(RoundEven(c1 + (c2 - c1) * Ratio), 0, 255));
  };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

TColor HalfwayColor(TColor Color, bool TowardsWhite) {
  return BlendColor(Color, TowardsWhite ? clWhite : clBlack, 0.5);
}

void MakeRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, TRect& Rect) {
  Rect = {Left, Top, Right, Bottom};
}

void GetWorkArea(TRect& Rect) { Rect = Screen().GetWorkAreaRect(); }

// A negative N shrinks. Shrinking by more than half the size crosses the edges: 0,0,6,6 with N =
// -4 gives 4,4,2,2, which IsRectValid rejects and the frame routines take as "no hole left".
void GrowRect(const TRect& Rect, int32_t N, TRect& Result) {
  Result = {Rect.Left - N, Rect.Top - N, Rect.Right + N, Rect.Bottom + N};
}

void MoveRect(const TRect& Rect, int32_t DX, int32_t DY, TRect& Result) {
  Result = {Rect.Left + DX, Rect.Top + DY, Rect.Right + DX, Rect.Bottom + DY};
}

// Rectangles that lie apart give crossed edges, so callers follow up with IsRectValid. Unlike
// RectsOverlap, this keeps a rectangle without width that lies on the edge of the other, which
// lines one pixel wide depend on.
void IntersectRects(const TRect& A, const TRect& B, TRect& Result) {
  Result = {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
            std::min(A.Bottom, B.Bottom)};
}

// Without an overlap Result is A uncut, not an empty rectangle, so callers test RectsOverlap
// first. Result may be the same object as A but not as B, which the first assignment would
// overwrite.
void ClipRectTo(const TRect& A, const TRect& B, TRect& Result) {
  Result = A;
  if (!RectsOverlap(A, B)) return;
  if (A.Left < B.Left && B.Left < Result.Right) Result.Left = B.Left;
  if (B.Right < Result.Right && Result.Left < B.Right) Result.Right = B.Right;
  if (A.Top < B.Top && B.Top < Result.Bottom) Result.Top = B.Top;
  if (B.Bottom < Result.Bottom && Result.Top < B.Bottom) Result.Bottom = B.Bottom;
}

// Right and bottom edges are exclusive: 0..10 and 10..20 do not overlap. A rectangle without width
// strictly inside the other does, so code that needs an area has to test the size as well.
bool RectsOverlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom && IsRectValid(A) &&
         IsRectValid(B);
}

bool RectInside(const TRect& Inner, const TRect& Outer) {
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

// All four edges count as inside, unlike in RectsOverlap, matching lines that draw their end
// pixels.
bool PointInRect(const TPoint& P, const TRect& R) {
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

// A rectangle without width or height is valid; only crossed edges are not.
bool IsRectValid(const TRect& R) { return R.Right >= R.Left && R.Bottom >= R.Top; }

bool IsZeroRect(const TRect& R) { return R.Left == 0 && R.Top == 0 && R.Right == 0 && R.Bottom == 0; }

bool SameRect(const TRect& A, const TRect& B) { return A == B; }

bool SameFloatRect(const RLayout& A, const RLayout& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Width == B.Width && A.Height == B.Height;
}

// Centres the largest rectangle with the proportions of Size inside Src. An invalid Src leaves Dst
// untouched, and a Size of 0 by 0 gives Src itself.
void FitRectToAspect(const TRect& Src, const TPoint& Size, TRect& Dst) {
  if (!IsRectValid(Src)) return;
  Dst = Src;
  if (Size.X == 0 && Size.Y == 0) return;
  const double w = Src.Width(), h = Src.Height(), x = Size.X, y = Size.Y;
  // Src 200 by 100 with a square Size: 1 < 2, so the width becomes 100 and Dst starts 50 further
  // right. The height test below then fails, as 1 is not less than 0.5. In floating point a single
  // zero in Size gives a ratio of 0 or infinity rather than an integer division by zero.
  if (x / y < w / h) {
    const int32_t width = static_cast<int32_t>(std::trunc(h * x / y));
    Dst.Left = Src.Left + (Src.Width() - width) / 2;
    Dst.Right = Dst.Left + width;
  }
  if (y / x < h / w) {
    const int32_t height = static_cast<int32_t>(std::trunc(w * y / x));
    Dst.Top = Src.Top + (Src.Height() - height) / 2;
    Dst.Bottom = Dst.Top + height;
  }
}

void GetGridCellRect(const TRect& Rect, int32_t Gap, int32_t Cols, int32_t Rows, int32_t Col, int32_t Row,
                     bool Outer, TRect& Cell) {
  Cols = std::max(Cols, 1);
  Rows = std::max(Rows, 1);
  if (Cols == 1 && Rows == 1) {
    if (Outer) GrowRect(Rect, -Gap, Cell);
    else Cell = Rect;
    return;
  }
  const int32_t outer = Outer ? 1 : 0, o = Outer ? Gap : 0;
  // The gaps are taken off first: one fewer than the cells, or one more with Outer. A width of 100
  // with Gap 4 and 3 columns leaves 92 / 3 = 30.67 for each cell, or 84 / 3 = 28 with Outer.
  const double cellW = (Rect.Width() - static_cast<double>(Gap) * (Cols + 2 * outer - 1)) / Cols;
  const double cellH = (Rect.Height() - static_cast<double>(Gap) * (Rows + 2 * outer - 1)) / Rows;
  TRect r;
  r.Left = RoundEven((Gap + cellW) * Col) + o + Rect.Left;
  // Uses the same product as the next cell's Left, so both round alike and the gap between them is
  // exactly Gap. In the example without Outer the cells run 0..31, 35..65 and 69..104.
  r.Right = RoundEven((Gap + cellW) * (Col + 1)) + o + Rect.Left - (Col < Cols - 1 || Outer ? Gap : 0);
  r.Top = RoundEven((Gap + cellH) * Row) + o + Rect.Top;
  r.Bottom = RoundEven((Gap + cellH) * (Row + 1)) + o + Rect.Top - (Row < Rows - 1 || Outer ? Gap : 0);
  // Without Outer the last cell keeps its gap and ends Gap too far; the cut brings 104 back to
  // 100.
  ClipRectTo(r, Rect, Cell);
}

// ---------------------------------------------------------------------------------------------
// Fills

void FillRectClipped(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor Color) {
  // Leaves the brush solid and in Color for whatever is drawn next; DrawSeparator relies on this
  // for the ground of its lines. clDefault keeps the brush colour that is set.
  if (!RectsOverlap(Rect, Clip)) return;
  Canvas->Brush.Style = bsSolid;
  if (Color != clDefault) Canvas->Brush.Color = Color;
  FillClippedBrush(Canvas, Rect, Clip);
}

void FillClippedBrush(TCanvas* Canvas, const TRect& Rect, const TRect& Clip) {
  if (!RectsOverlap(Rect, Clip)) return;
  TRect r;
  ClipRectTo(Rect, Clip, r);
  Canvas->FillRect(r);
}

void FillRectRing(TCanvas* Canvas, const TRect& Outer, const TRect& Inner, const TRect& Clip) {
  if (!RingVisible(Outer, Inner, Clip)) return;
  // Rectangle outlines what it fills, so the pen takes the brush colour, or is clear for a brush
  // that is not solid. The caller's pen is not put back.
  Canvas->Pen = {Canvas->Brush.Color, 1, Canvas->Brush.Style == bsSolid ? psSolid : psClear};
  if (!IsRectValid(Inner)) {
    FillClippedBrush(Canvas, Outer, Clip);
    return;
  }
  TRect parts[4];
  // The side parts may reach into the lower one here, since painting a pixel twice in a solid
  // colour does not change it. FrameRectAlpha cannot allow that.
  RingParts(Outer, Inner, true, parts);
  for (const TRect& part : parts) {
    if (!RectsOverlap(part, Clip)) continue;
    TRect r;
    ClipRectTo(part, Clip, r);
    Canvas->Rectangle(r);
  }
}

void FillGradientRect(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, bool Vertical) {
  // Paints strips one pixel wide. The first has StartColor and the last stops one step before
  // EndColor: from 0 to 100 in 4 strips the values are 0, 25, 50 and 75. There is no clipping
  // here.
  const int32_t n = Vertical ? Rect.Height() : Rect.Width();
  if (n <= 0) return;
  const TColor a = ColorToRGB(StartColor), b = ColorToRGB(EndColor);
  auto channel = [n](int c1, int c2, int32_t i) {
    return static_cast<uint8_t>(std::clamp(RoundEven(c1 + static_cast<double>(c2 - c1) / n * i), 0, 255));
  };
  for (int32_t i = 0; i < n; ++i) {
    const TColor c = RGB(channel(GetRValue(a), GetRValue(b), i), channel(GetGValue(a), GetGValue(b), i),
                         channel(GetBValue(a), GetBValue(b), i));
    FillSolid(Canvas,
              Vertical ? TRect{Rect.Left, Rect.Top + i, Rect.Right, Rect.Top + i + 1}
                       : TRect{Rect.Left + i, Rect.Top, Rect.Left + i + 1, Rect.Bottom},
              c);
  }
}

// ---------------------------------------------------------------------------------------------
// Lines

void DrawStyledLine(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Vertical, int32_t Kind,
                    TColor TopColor, TColor BottomColor) {
  // Rect's right and bottom edges are pixels of the line, so a line one pixel wide has no width or
  // no height. Kind 1 is plain, 2 dotted along the middle, 3 double, 4 double and dotted, 5 the
  // soft wave; other kinds draw nothing.
  TRect v;
  IntersectRects(Rect, Clip, v);
  if (!IsRectValid(v)) return;
  TRect ext = v;
  // FillRect leaves out its far edge, so the ground is made one pixel wider across to reach under
  // the line on Rect's far edge.
  if (Vertical) ++ext.Right;
  else ++ext.Bottom;
  const int32_t penWidth = Canvas->Pen.Width;
  auto within = [](int32_t P, int32_t Lo, int32_t Hi) { return Lo <= P && P <= Hi; };
  // The ground under a dotted or double line; a brush without a colour of its own leaves what is
  // there rather than painting black.
  auto fillGround = [&] {
    if (ColorGiven(Canvas->Brush.Color)) Canvas->FillRect(ext);
  };
  switch (Kind) {
    case 1:
      // The shape decides here, not Vertical: no width is a vertical line, no height a horizontal
      // one, and both sizes above zero a filled block. A single point takes the first branch and
      // gives one pixel.
      if (v.Width() == 0) PenLine(Canvas, v.Left, v.Top, v.Left, v.Bottom);
      else if (v.Height() > 0) FillSolid(Canvas, ext, Canvas->Pen.Color);
      else PenLine(Canvas, v.Left, v.Top, v.Right, v.Top);
      break;
    case 2:
      fillGround();
      if (Vertical) {
        // The middle comes from Rect rather than from its visible part, so that the line stays in
        // place when Clip cuts the band.
        const int32_t x = Rect.Left + Rect.Width() / 2;
        DrawDotLine(Canvas, x, Rect.Top + penWidth, x, Rect.Bottom, Clip);
      } else {
        const int32_t y = Rect.Top + Rect.Height() / 2;
        DrawDotLine(Canvas, Rect.Left + penWidth, y, Rect.Right, y, Clip);
      }
      break;
    case 3: {
      fillGround();
      // Wide edges are bands in the pen colour, also under a clear brush; the brush stays as it
      // was, so that the next double line fills its gap in the same ground.
      const TColor pen = Canvas->Pen.Color;
      if (Vertical) {
        // The test is on Rect's own edge, because an edge of v may be merely where Clip cuts. A
        // line whose edge lies outside Clip is left out instead of moving to the clip's border.
        if (within(Rect.Left, Clip.Left, Clip.Right)) {
          if (penWidth == 1) OpenLine(Canvas, Rect.Left, v.Top, Rect.Left, v.Bottom);
          else FillSolid(Canvas, {v.Left, v.Top, v.Left + penWidth, v.Bottom}, pen);
        }
        if (within(Rect.Right, Clip.Left, Clip.Right)) {
          if (penWidth == 1) OpenLine(Canvas, Rect.Right, v.Top, Rect.Right, v.Bottom);
          else FillSolid(Canvas, {v.Right - penWidth + 1, v.Top, v.Right + 1, v.Bottom}, pen);
        }
      } else {
        if (within(Rect.Top, Clip.Top, Clip.Bottom)) {
          if (penWidth == 1) OpenLine(Canvas, v.Left, Rect.Top, v.Right, Rect.Top);
          else FillSolid(Canvas, {v.Left, v.Top, v.Right, v.Top + penWidth}, pen);
        }
        if (within(Rect.Bottom, Clip.Top, Clip.Bottom)) {
          if (penWidth == 1) OpenLine(Canvas, v.Left, Rect.Bottom, v.Right, Rect.Bottom);
          else FillSolid(Canvas, {v.Left, v.Bottom - penWidth + 1, v.Right, v.Bottom + 1}, pen);
        }
      }
      break;
    }
    // As kind 3, with a dotted line on either edge whatever the pen width.
    case 4:
      fillGround();
      if (Vertical) {
        if (within(Rect.Left, Clip.Left, Clip.Right)) DrawDotLine(Canvas, Rect.Left, v.Top, Rect.Left, v.Bottom, Clip);
        if (within(Rect.Right, Clip.Left, Clip.Right))
          DrawDotLine(Canvas, Rect.Right, v.Top, Rect.Right, v.Bottom, Clip);
      } else {
        if (within(Rect.Top, Clip.Top, Clip.Bottom)) DrawDotLine(Canvas, v.Left, Rect.Top, v.Right, Rect.Top, Clip);
        if (within(Rect.Bottom, Clip.Top, Clip.Bottom))
          DrawDotLine(Canvas, v.Left, Rect.Bottom, v.Right, Rect.Bottom, Clip);
      }
      break;
    // The pen takes half the band, so 10 across gives a pen of 5. TopColor and BottomColor reach
    // the horizontal band alone.
    case 5:
      if (Vertical)
        DrawSoftVBand(Canvas, Rect, Clip, std::max(1, RoundEven(Rect.Width() / 2.0)), Canvas->Pen.Color,
                      Canvas->Brush.Color);
      else
        DrawSoftHBand(Canvas, Rect, Clip, std::max(1, RoundEven(Rect.Height() / 2.0)), Canvas->Pen.Color,
                      Canvas->Brush.Color, TopColor, BottomColor);
      break;
    default:
      break;
  }
}

// Translates the canvas pen into a kind for DrawStyledLine. Pen styles other than psDot count as
// solid.
static int32_t PenLineKind(TCanvas* Canvas, bool Double) {
  const bool dotted = Canvas->Pen.Style == psDot;
  return Double ? (dotted ? 4 : 3) : (dotted ? 2 : 1);
}

// The band of a double line across At: two lines of the pen width with a gap as wide between them,
// centred on At; returns the first and last pixel across.
static std::pair<int32_t, int32_t> DoubleLineBand(TCanvas* Canvas, int32_t At) {
  // At 10, a pen of 1 gives the band 9..11 with the gap on 10; a pen of 2 gives 8..13, lines on
  // 8..9 and 12..13 and the gap on 10..11. An even width cannot be centred and leans one pixel
  // towards the far side.
  const int32_t span = 3 * std::max(1, Canvas->Pen.Width);
  const int32_t first = At - (span - 1) / 2;
  return {first, first + span - 1};
}

void DrawVLine(TCanvas* Canvas, int32_t Y1, int32_t Y2, int32_t X, const TRect& Clip, bool Double) {
  if (!Double) {
    DrawStyledLine(Canvas, {X, Y1, X, Y2}, Clip, true, PenLineKind(Canvas, false), clDefault, clDefault);
    return;
  }
  // The two lines run over the same pixels along as a single line does, both ends included.
  const auto [left, right] = DoubleLineBand(Canvas, X);
  DrawStyledLine(Canvas, {left, Y1, right, Y2 + 1}, Clip, true, PenLineKind(Canvas, true), clDefault, clDefault);
}

void DrawHLine(TCanvas* Canvas, int32_t X1, int32_t X2, int32_t Y, const TRect& Clip, bool Double) {
  if (!Double) {
    DrawStyledLine(Canvas, {X1, Y, X2, Y}, Clip, false, PenLineKind(Canvas, false), clDefault, clDefault);
    return;
  }
  // As in DrawVLine, the far end is passed one pixel later, because the lines of a double stop
  // before it.
  const auto [top, bottom] = DoubleLineBand(Canvas, Y);
  DrawStyledLine(Canvas, {X1, top, X2 + 1, bottom}, Clip, false, PenLineKind(Canvas, true), clDefault, clDefault);
}

void DrawRectFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Double) {
  TRect r = Rect;
  for (int32_t pass = 0; pass < (Double ? 2 : 1); ++pass) {
    DrawHLine(Canvas, r.Left, r.Right, r.Top, Clip, false);
    DrawHLine(Canvas, r.Left, r.Right, r.Bottom, Clip, false);
    DrawVLine(Canvas, r.Top, r.Bottom, r.Left, Clip, false);
    DrawVLine(Canvas, r.Top, r.Bottom, r.Right, Clip, false);
    // The second frame of a double lies 2 pixels outside Rect, which leaves one free pixel between
    // them with a pen 1 wide.
    GrowRect(Rect, 2, r);
  }
}

void DrawDotLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& Clip) {
  const TPen saved = Canvas->Pen;
  // A thin pen takes the alternating pattern, a wider one ordinary dots. The caller's pen comes
  // back at the end, so the change does not alter what PenLineKind sees next.
  Canvas->Pen.Style = saved.Width <= 1 ? psAlternate : psDot;
  // Clips by limiting the coordinates one by one, which cuts a vertical or horizontal line exactly
  // when it runs down or to the right.
  Canvas->MoveTo(std::max(Clip.Left, X1), std::max(Clip.Top, Y1));
  Canvas->LineTo(std::min(X2, Clip.Right), std::min(Y2, Clip.Bottom));
  Canvas->Pen = saved;
}

void DrawDottedPolyline(TCanvas* Canvas, const TPoints& Points) {
  Canvas->Pen.Style = psSolid;
  Canvas->Pen.Color = clGray;
  // The grey line goes first, as it would cover the dots. The pen ends up solid and black.
  Canvas->Polyline(Points);
  Canvas->Pen.Color = clBlack;
  const TRect clip = Canvas->GetClipRect();
  // Starting at 1 keeps an empty list or a single point from forming a segment.
  for (size_t i = 1; i < Points.size(); ++i)
    DrawDotLine(Canvas, Points[i - 1].X, Points[i - 1].Y, Points[i].X, Points[i].Y, clip);
}

void DrawGrayDotVLine(TCanvas* Canvas, int32_t Y1, int32_t Y2, int32_t X, const TRect& Clip) {
  // Goes over the same column twice, grey first, because a solid line drawn second would hide the
  // dots. The pen is left black, 1 wide and dotted; the caller's is not restored.
  Canvas->Pen = {clGray, 1, psSolid};
  DrawVLine(Canvas, Y1, Y2, X, Clip, false);
  Canvas->Pen = {clBlack, 1, psDot};
  DrawVLine(Canvas, Y1, Y2, X, Clip, false);
}

void DrawGrayDotHLine(TCanvas* Canvas, int32_t X1, int32_t X2, int32_t Y, const TRect& Clip) {
  Canvas->Pen = {clGray, 1, psSolid};
  DrawHLine(Canvas, X1, X2, Y, Clip, false);
  Canvas->Pen = {clBlack, 1, psDot};
  DrawHLine(Canvas, X1, X2, Y, Clip, false);
}

// ---------------------------------------------------------------------------------------------
// Separators

// The thinnest soft band (in pixels across) that shows its wave.
constexpr int32_t SoftBandLeast = 4;

// Through a scale, a line one dot wide takes a whole device pixel; the band's own colour keeps the
// device pixel on each side of it, as on the screen, so that the line stays apart from the colours
// of the cells beside it and the band shows as a band at every zoom.
static void KeepBackBesideLine(TCanvas* Canvas, const TRect& Line, const TRect& Clip, TColor BackColor,
                               bool Vertical) {
  const RCanvasScale* s = Canvas->GetScale();
  // From scale 1 on a dot fills at least a whole device pixel, and without a scale there is
  // nothing to correct.
  if (!s || s->Scale <= 0 || s->Scale >= 1) return;
  const double origin = Vertical ? s->OriginX : s->OriginY;
  const int32_t at = Vertical ? Line.Left : Line.Top;
  // Half a dot is added to work from the dot's middle. With origin 0 and scale 0.5, dot 10 falls
  // in device pixel floor(5.25) = 5.
  const double pixel = std::floor(origin + (at + 0.5) * s->Scale);
  // The dot whose middle falls in the device pixel Pixel (a pixel holds at least one dot).
  auto dotIn = [&](double Pixel) { return static_cast<int32_t>(std::ceil((Pixel - origin) / s->Scale - 0.5)); };
  // In the same example pixel 4 gives dot 8 and pixel 6 gives dot 12, whose middles fall at 4.25
  // and 6.25. Dots 9 and 11 would not do: 9 falls into pixel 4 as well, but 11 lands in pixel 5,
  // on the line itself.
  for (const int32_t dot : {dotIn(pixel - 1), dotIn(pixel + 1)}) {
    TRect side = Line;
    if (Vertical) {
      side.Left = dot;
      side.Right = dot + 1;
    } else {
      side.Top = dot;
      side.Bottom = dot + 1;
    }
    FillRectClipped(Canvas, side, Clip, BackColor);
  }
}

static void DrawSeparator(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor LineColor,
                          TColor BackColor, int32_t Kind, bool Vertical) {
  if (Kind == 1) {
    FillRectClipped(Canvas, Rect, Clip, LineColor);
  } else if (Kind >= 2 && Kind <= 4) {
    // Comes first for two reasons: the line must lie on top, and the brush colour it leaves is the
    // one DrawStyledLine fills its ground with.
    FillRectClipped(Canvas, Rect, Clip, BackColor);
    DrawStyledLine(Canvas, Rect, Clip, Vertical, Kind, clDefault, clDefault);
  } else if (Kind == 5) {
    const int32_t thick = Vertical ? Rect.Width() : Rect.Height();
    const int32_t pen = RoundEven(thick * 2 / 5.0);
    // Through a scale (the preview of paper), the band's room is counted in the device's pixels.
    const double unit = Canvas->GetScale() ? Canvas->GetScale()->Scale : 1.0;
    // A band 6 thick at scale 0.5 has 3 device pixels, under the limit, and becomes a plain line;
    // at full size it shows the wave.
    if (thick * unit < SoftBandLeast) {
      // Zoomed out, the band has no room for its wave: a plain line one pixel wide down its middle,
      // as every other kind of line keeps (a dot of a scaled canvas is drawn a pixel wide).
      FillRectClipped(Canvas, Rect, Clip, BackColor);
      TRect line = Rect;
      if (Vertical) {
        line.Left += thick / 2;
        line.Right = line.Left + 1;
      } else {
        line.Top += thick / 2;
        line.Bottom = line.Top + 1;
      }
      FillRectClipped(Canvas, line, Clip, LineColor);
      // Follows the line, so that the band's colour has the last word on the device pixels on
      // either side of it.
      KeepBackBesideLine(Canvas, line, Clip, BackColor, Vertical);
    } else if (Vertical) DrawSoftVBand(Canvas, Rect, Clip, pen, LineColor, BackColor);
    else DrawSoftHBand(Canvas, Rect, Clip, pen, LineColor, BackColor, clDefault, clDefault);
  } else {
    FillRectClipped(Canvas, Rect, Clip, BackColor);
  }
}

void DrawHSeparator(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor LineColor, TColor BackColor,
                    int32_t Kind) {
  DrawSeparator(Canvas, Rect, Clip, LineColor, BackColor, Kind, false);
}

void DrawVSeparator(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor LineColor, TColor BackColor,
                    int32_t Kind) {
  DrawSeparator(Canvas, Rect, Clip, LineColor, BackColor, Kind, true);
}

namespace {

// Visits each separator band with whether it runs down (between columns) or across.
using TBandVisit = std::function<void(const TRect& Band, bool Down)>;

// Cells must not be empty, since the borders use the first and the last cell; both callers check
// this. Bands between neighbours run over the full height or width of Rect, so one list of cells
// describes columns and rows alike.
void CellBands(const TRect& Rect, const TRects& Cells, const std::set<int32_t>& Borders, const TBandVisit& Visit) {
  for (size_t i = 0; i + 1 < Cells.size(); ++i) {
    Visit({Cells[i].Right, Rect.Top, Cells[i + 1].Left, Rect.Bottom}, true);
    Visit({Rect.Left, Cells[i].Bottom, Rect.Right, Cells[i + 1].Top}, false);
  }
  // Sides are numbered 1 top, 2 bottom, 3 left and 4 right; an empty set asks for all four.
  auto border = [&](int32_t Side) { return Borders.empty() || Borders.count(Side) > 0; };
  if (border(3)) Visit({Rect.Left, Rect.Top, Cells.front().Left, Rect.Bottom}, true);
  if (border(4)) Visit({Cells.back().Right, Rect.Top, Rect.Right, Rect.Bottom}, true);
  if (border(1)) Visit({Rect.Left, Rect.Top, Rect.Right, Cells.front().Top}, false);
  if (border(2)) Visit({Rect.Left, Cells.back().Bottom, Rect.Right, Rect.Bottom}, false);
}

// Every block column holds the same number of blocks, and every block is a full grid of cells.
bool BlocksWellFormed(const TXYXYRects& Blocks) {
  // BlockBands indexes without checks and takes first and last elements, so its callers ask here
  // first. The order of indexes is block column, block row, cell column, cell row. Blocks may
  // differ from one another in their number of cells.
  if (Blocks.empty() || Blocks[0].empty()) return false;
  for (const auto& column : Blocks) {
    if (column.size() != Blocks[0].size()) return false;
    for (const TXYRects& block : column) {
      if (block.empty() || block[0].empty()) return false;
      for (const TRects& cells : block) {
        if (cells.size() != block[0].size()) return false;
      }
    }
  }
  return true;
}

void BlockBands(const TRect& Rect, const TXYXYRects& Blocks, const TBandVisit& Visit) {
  // Gaps between block columns are measured in the first block row, those between block rows in
  // the first column. Blocks are therefore expected to line up.
  for (size_t i = 0; i + 1 < Blocks.size(); ++i)
    Visit({Blocks[i][0].back()[0].Right, Rect.Top, Blocks[i + 1][0][0][0].Left, Rect.Bottom}, true);
  for (size_t j = 0; j + 1 < Blocks[0].size(); ++j)
    Visit({Rect.Left, Blocks[0][j][0].back().Bottom, Rect.Right, Blocks[0][j + 1][0][0].Top}, false);
  Visit({Rect.Left, Rect.Top, Blocks[0][0][0][0].Left, Rect.Bottom}, true);
  Visit({Blocks.back()[0].back()[0].Right, Rect.Top, Rect.Right, Rect.Bottom}, true);
  Visit({Rect.Left, Rect.Top, Rect.Right, Blocks[0][0][0][0].Top}, false);
  Visit({Rect.Left, Blocks[0].back()[0].back().Bottom, Rect.Right, Rect.Bottom}, false);
  for (const auto& column : Blocks) {
    for (const TXYRects& b : column) {
      // Inside a block the bands end at the block's own outer cells, unlike the bands above, which
      // cross all of Rect.
      for (size_t k = 0; k + 1 < b.size(); ++k)
        Visit({b[k][0].Right, b[k][0].Top, b[k + 1][0].Left, b[k].back().Bottom}, true);
      for (size_t l = 0; l + 1 < b[0].size(); ++l)
        Visit({b[0][l].Left, b[0][l].Bottom, b.back()[l].Right, b[0][l + 1].Top}, false);
    }
  }
}

// A band left without room (no thickness) as a line one pixel wide in Color, on the edge of the
// cells that follow it, inside Rect.
TBandVisit Hairline(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor Color, int32_t Kind) {
  // Captures copies of the rectangles and colours, so the visitor does not depend on the
  // arguments' lifetime; the canvas must still exist when it is called.
  return [=](const TRect& Band, bool Down) {
    // Bands with some thickness are left to DrawSeparator.
    if (Kind < 1 || Kind > 5 || (Down ? Band.Width() : Band.Height()) > 0) return;
    TRect line = Band;
    if (Down) {
      // With Rect ending at 100, a band at 100 would lie just outside, so its line moves to
      // 99..100.
      line.Left = std::clamp(Band.Left, Rect.Left, Rect.Right - 1);
      line.Right = line.Left + 1;
    } else {
      line.Top = std::clamp(Band.Top, Rect.Top, Rect.Bottom - 1);
      line.Bottom = line.Top + 1;
    }
    FillRectClipped(Canvas, line, Clip, Color);
  };
}

}  // namespace

void DrawCellSeparators(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TRects& Cells,
                        TColor LineColor, TColor BackColor, int32_t Kind, const std::set<int32_t>& Borders) {
  if (!RectsOverlap(Rect, Clip) || Cells.empty()) return;
  CellBands(Rect, Cells, Borders, [&](const TRect& Band, bool Down) {
    DrawSeparator(Canvas, Band, Clip, LineColor, BackColor, Kind, Down);
  });
}

void DrawBlockSeparators(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TXYXYRects& Blocks,
                         TColor LineColor, TColor BackColor, int32_t Kind) {
  if (!RectsOverlap(Rect, Clip) || !BlocksWellFormed(Blocks)) return;
  // The brush is not put back afterwards, and drawing the bands changes it further.
  Canvas->Brush = {LineColor, bsSolid};
  BlockBands(Rect, Blocks, [&](const TRect& Band, bool Down) {
    DrawSeparator(Canvas, Band, Clip, LineColor, BackColor, Kind, Down);
  });
}

void DrawCellHairlines(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TRects& Cells, TColor LineColor,
                       int32_t Kind, const std::set<int32_t>& Borders) {
  if (!RectsOverlap(Rect, Clip) || Cells.empty()) return;
  // Walks the same bands as DrawCellSeparators with the other visitor, so the two passes agree on
  // where bands lie and divide them by thickness.
  CellBands(Rect, Cells, Borders, Hairline(Canvas, Rect, Clip, LineColor, Kind));
}

void DrawBlockHairlines(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TXYXYRects& Blocks,
                        TColor LineColor, int32_t Kind) {
  if (!RectsOverlap(Rect, Clip) || !BlocksWellFormed(Blocks)) return;
  BlockBands(Rect, Blocks, Hairline(Canvas, Rect, Clip, LineColor, Kind));
}

// ---------------------------------------------------------------------------------------------
// Frames and arrows

void DrawBevelFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t Depth, TRect& Inner) {
  // Inner is set before the test, so the caller gets a usable rectangle for Depth 0 too.
  GrowRect(Rect, -std::abs(Depth), Inner);
  if (Depth == 0) return;
  const TColor brush = Canvas->Brush.Color;
  // The sign of Depth swaps the shades: above zero the top and left edges turn towards white and
  // the frame looks raised, below zero they turn towards black and it looks sunken.
  const TColor light = HalfwayColor(brush, Depth > 0), dark = HalfwayColor(brush, Depth <= 0);
  Canvas->Pen.Width = 1;
  // Every further ring of a deeper bevel falls on the same pixels: one ring draws them all.
  Canvas->Pen.Color = light;
  DrawVLine(Canvas, Rect.Top, Rect.Bottom, Rect.Left, Clip, false);
  DrawHLine(Canvas, Rect.Left, Rect.Right, Rect.Top, Clip, false);
  // Drawn second, the right and bottom edges take the corner pixels they share with the other two.
  Canvas->Pen.Color = dark;
  DrawVLine(Canvas, Rect.Top, Rect.Bottom, Rect.Right, Clip, false);
  DrawHLine(Canvas, Rect.Left - 1, Rect.Right, Rect.Bottom, Clip, false);
}

void Draw3DFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Raised) {
  const TRect& r = Rect;
  const TColor brush = Canvas->Brush.Color;
  // The inner ring is halfway between the brush colour and white or black; the outer ring mixes
  // the pen's current colour once more. Raised, a channel of 195 gives 225 inside and 240 outside.
  // The outer lines must thus follow the inner ones of the same side.
  Canvas->Pen = {HalfwayColor(brush, Raised), 1, psSolid};
  DrawVLine(Canvas, r.Top + 1, r.Bottom - 1, r.Left + 1, Clip, false);
  DrawHLine(Canvas, r.Left + 1, r.Right - 1, r.Top + 1, Clip, false);
  Canvas->Pen.Color = HalfwayColor(Canvas->Pen.Color, Raised);
  DrawVLine(Canvas, r.Top, r.Bottom, r.Left, Clip, false);
  DrawHLine(Canvas, r.Left, r.Right, r.Top, Clip, false);
  Canvas->Pen.Color = HalfwayColor(brush, !Raised);
  DrawVLine(Canvas, r.Top + 1, r.Bottom, r.Right - 1, Clip, false);
  DrawHLine(Canvas, r.Left + 1, r.Right - 1, r.Bottom - 1, Clip, false);
  Canvas->Pen.Color = HalfwayColor(Canvas->Pen.Color, !Raised);
  DrawVLine(Canvas, r.Top, r.Bottom, r.Right, Clip, false);
  DrawHLine(Canvas, r.Left, r.Right, r.Bottom, Clip, false);
}

void DrawSunkenEdge(TCanvas* Canvas, const TRect& Rect) { Canvas->DrawEdge(Rect, EDGE_SUNKEN, BF_RECT); }

void DrawArrow(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TDirection Direction) {
  if (!RectsOverlap(Rect, Clip)) return;
  Canvas->Pen.Style = psSolid;
  Canvas->Pen.Width = 1;
  // The head grows with the shorter side: 20 pixels give 19 / 6 = 3 and so 4 steps, while small
  // rectangles get 2.
  int32_t n = (std::min(Rect.Width(), Rect.Height()) - 1) / 6;
  n = n < 2 ? 2 : n + 1;
  const bool horizontal = Direction == drLeft || Direction == drRight;
  const int32_t mid = horizontal ? Rect.Top + Rect.Height() / 2 : Rect.Left + Rect.Width() / 2;
  if (horizontal) DrawHLine(Canvas, Rect.Left, Rect.Right, mid, Clip, false);
  else DrawVLine(Canvas, Rect.Top, Rect.Bottom, mid, Clip, false);
  auto dot = [&](int32_t X, int32_t Y) {
    // SetPixel takes no clip rectangle, so each dot of the head is tested here; the shaft is
    // clipped by the line routines.
    if (PointInRect({X, Y}, Clip)) Canvas->SetPixel(X, Y, Canvas->Pen.Color);
  };
  for (int32_t i = 0; i < n; ++i) {
    switch (Direction) {
      // The head opens diagonally from the shaft: one pixel above and below mid at Left + 2, two
      // at Left + 3, and so on.
      case drLeft: dot(Rect.Left + i + 2, mid - (i + 1)); dot(Rect.Left + i + 2, mid + (i + 1)); break;
      case drRight: dot(Rect.Right - i - 2, mid + (i + 1)); dot(Rect.Right - i - 2, mid - (i + 1)); break;
      case drUp: dot(mid + (i + 1), Rect.Top + i + 2); dot(mid - (i + 1), Rect.Top + i + 2); break;
      case drDown: dot(mid + (i + 1), Rect.Bottom - i - 2); dot(mid - (i + 1), Rect.Bottom - i - 2); break;
      default: break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Soft lines

void DrawSoftHBand(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t PenWidth, TColor PenColor,
                   TColor BackColor, TColor TopColor, TColor BottomColor) {
  SoftBand(Canvas, Rect, Clip,
           {.PenWidth = PenWidth,
            .PenColor = PenColor,
            .BackColor = BackColor,
            .TopColor = TopColor,
            .BottomColor = BottomColor,
            .Vertical = false});
}

void DrawSoftVBand(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t PenWidth, TColor PenColor,
                   TColor BackColor) {
  SoftBand(Canvas, Rect, Clip, {.PenWidth = PenWidth, .PenColor = PenColor, .BackColor = BackColor, .Vertical = true});
}

// ---------------------------------------------------------------------------------------------
// Translucent fills

void FillRectAlpha(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor Color, double Alpha) {
  // Clip merely decides whether to draw; Rect is blended whole, so a caller that needs it cut does
  // so first, as FillRectsAlpha does. The size test is separate because RectsOverlap accepts
  // rectangles without width or height.
  if (!RectsOverlap(Rect, Clip) || Rect.Width() <= 0 || Rect.Height() <= 0) return;
  TBitmap* b = Made(AlphaWork);
  b->SetSize(Rect.Width(), Rect.Height());
  FillSolid(b->GetCanvas(), {0, 0, Rect.Width(), Rect.Height()}, Color);
  // An Alpha of 0.2 becomes 51; values outside 0..1 are held at the ends instead of wrapping in
  // the byte.
  const int32_t alpha = std::clamp(RoundEven(Alpha * 255), 0, 255);
  Canvas->AlphaBlend(Rect, *b, {0, 0, Rect.Width(), Rect.Height()}, static_cast<uint8_t>(alpha));
}

void FillRectsAlpha(TCanvas* Canvas, const TRects& Rects, const TRect& Clip, TColor Color, double Alpha) {
  // Rectangles are blended one after the other, so a place covered by two of them takes the colour
  // twice.
  for (const TRect& r : Rects) {
    if (!RectsOverlap(r, Clip)) continue;
    TRect n;
    ClipRectTo(r, Clip, n);
    FillRectAlpha(Canvas, n, Clip, Color, Alpha);
  }
}

void FrameRectAlpha(TCanvas* Canvas, const TRect& Outer, const TRect& Inner, const TRect& Clip, TColor Color,
                    double Alpha) {
  if (!RingVisible(Outer, Inner, Clip)) return;
  if (!IsRectValid(Inner)) {
    FillRectsAlpha(Canvas, {Outer}, Clip, Color, Alpha);
    return;
  }
  // The parts must not overlap: a pixel blended twice would come out darker than the rest.
  TRect parts[4];
  RingParts(Outer, Inner, false, parts);
  FillRectsAlpha(Canvas, {parts[0], parts[1], parts[2], parts[3]}, Clip, Color, Alpha);
}

void FrameRectsAlpha(TCanvas* Canvas, const TRects& Rects, const TRect& Clip, int32_t Width, TColor Color,
                     double Alpha) {
  for (const TRect& r : Rects) {
    if (!RectsOverlap(r, Clip)) continue;
    TRect inner;
    GrowRect(r, -Width, inner);
    // A frame too wide for its rectangle leaves no hole: 10 by 10 with Width 6 gives an inner
    // 6,6,4,4, and the rectangle is filled whole. Width 5 still counts as a frame, whose parts
    // then cover everything.
    if (IsRectValid(inner)) FrameRectAlpha(Canvas, r, inner, Clip, Color, Alpha);
    else FillRectAlpha(Canvas, r, Clip, Color, Alpha);
  }
}

// ---------------------------------------------------------------------------------------------
// Smoothing work bitmaps

TBitmap* BeginSmoothBitmap(int32_t Width, int32_t Height, int32_t Factor, TColor Color) {
  // Call this first, draw on the returned bitmap, then finish with the same Factor. The bitmap
  // stays owned here, and its old pixels may still be there, so the caller paints the background
  // itself.
  if (Factor < 1) Factor = 1;
  TBitmap* small = Made(SmallWork);
  TBitmap* large = Made(LargeWork);
  // The small bitmap's brush carries the background colour to the end of the run, where it serves
  // as the transparent colour and as the ground of text coverage.
  small->GetCanvas()->Brush.Color = Color;
  large->GetCanvas()->Brush.Color = Color;
  // The text drawn large is smoothed by the shrinking: it goes in sharp.
  large->GetCanvas()->SharpText = true;
  small->SetWorkSize(Width, Height);
  large->SetWorkSize(Width * Factor, Height * Factor);
  return large;
}

namespace {

void DrawSmallWork(TCanvas* Canvas, const TPoint& Point, bool Transparent) {
  TBitmap* small = Made(SmallWork);
  small->Transparent = Transparent;
  small->TransparentColor = ColorToRGB(small->GetCanvas()->Brush.Color);
  Canvas->Draw(Point.X, Point.Y, *small);
}

// Dest from the covered pixels of each Factor by Factor block of Coverage: Colors[N] is the pixel of
// a block with N of them covered.
template <int32_t Factor>
void ShrinkCoverage(const TTextCoverage& Coverage, QImage& Dest, const std::array<uint32_t, 17>& Colors) {
  const int32_t w = Dest.width(), h = Dest.height();
  static std::vector<uint8_t> counts;
  // The counters beyond w take bits that lie past Dest's right edge, up to 64 blocks of them, so
  // that they are counted but never drawn.
  counts.resize(static_cast<size_t>(w) + 64);
  for (int32_t y = 0; y < h; ++y) {
    std::fill(counts.begin(), counts.end(), 0);
    for (int32_t k = 0; k < Factor; ++k) {
      const uint64_t* row = Coverage.Row(y * Factor + k);
      for (int32_t i = 0; i < Coverage.Words; ++i) {
        // Clearing the lowest set bit each time makes the loop run once per covered pixel and skip
        // blank words at once. Bit 0 is the leftmost pixel of its word.
        for (uint64_t bits = row[i]; bits; bits &= bits - 1) {
          const auto pixel = static_cast<uint32_t>(i * 64 + std::countr_zero(bits));
          ++counts[pixel / Factor];
        }
      }
    }
    uint8_t* dst = Dest.scanLine(y);
    for (int32_t x = 0; x < w; ++x, dst += 4) std::memcpy(dst, &Colors[counts[x]], 4);
  }
}

}  // namespace

void EndSmoothBitmap(TCanvas* Canvas, const TPoint& Point, int32_t Factor, bool Transparent) {
  // Factor must be the one given to BeginSmoothBitmap. With a larger one the large bitmap is too
  // small, ShrinkBitmap does nothing, and the small bitmap is drawn with what it held.
  ShrinkBitmap(Factor, Made(LargeWork), Made(SmallWork));
  DrawSmallWork(Canvas, Point, Transparent);
}

TTextCoverage& SmoothCoverage() {
  // One coverage serves all text: it is filled before EndSmoothCoverage reads it, and
  // FreeWorkBitmaps does not release it.
  static TTextCoverage coverage;
  return coverage;
}

void EndSmoothCoverage(TCanvas* Canvas, const TPoint& Point, int32_t Factor, TColor TextColor, bool Transparent) {
  // The limit of 4 fits the colour table: a block of 4 by 4 has 0 to 16 covered pixels, hence 17
  // entries.
  const int32_t factor = std::clamp(Factor, 1, 4);
  TBitmap* small = Made(SmallWork);
  const TTextCoverage& coverage = SmoothCoverage();
  // A coverage smaller than the enlarged picture is not read, as rows would be missing; the small
  // bitmap is then drawn as it is.
  if (coverage.Width >= small->GetWidth() * factor && coverage.Height >= small->GetHeight() * factor) {
    // A block's average as ShrinkBitmap takes it from the large bitmap: covered pixels in the
    // text colour, the rest in the background colour; byte order as the image holds them.
    const TColor text = ColorToRGB(TextColor), back = ColorToRGB(small->GetCanvas()->Brush.Color);
    const uint32_t area = static_cast<uint32_t>(factor * factor);
    std::array<uint32_t, 17> colors{};
    for (uint32_t n = 0; n <= area; ++n) {
      // Black text on white with factor 2: one covered pixel of four gives 3 * 255 / 4 = 191,
      // rounded down just as ShrinkPixels does. Mixing once per count spares the work for each
      // pixel.
      const auto mix = [&](uint32_t T, uint32_t B) { return (n * T + (area - n) * B) / area; };
      const uint8_t bytes[4] = {static_cast<uint8_t>(mix(GetBValue(text), GetBValue(back))),
                                static_cast<uint8_t>(mix(GetGValue(text), GetGValue(back))),
                                static_cast<uint8_t>(mix(GetRValue(text), GetRValue(back))), 0xFF};
      std::memcpy(&colors[n], bytes, 4);
    }
    QImage& dest = small->Image();
    switch (factor) {
      case 1: ShrinkCoverage<1>(coverage, dest, colors); break;
      case 2: ShrinkCoverage<2>(coverage, dest, colors); break;
      case 3: ShrinkCoverage<3>(coverage, dest, colors); break;
      default: ShrinkCoverage<4>(coverage, dest, colors); break;
    }
  }
  DrawSmallWork(Canvas, Point, Transparent);
}

void ShrinkBitmap(int32_t Factor, TBitmap* Source, TBitmap* Dest) {
  if (Factor < 1 || !Source || !Dest) return;
  const int32_t w = Dest->GetWidth(), h = Dest->GetHeight();
  // Dest sets the size and Source must hold Factor times as much; any surplus is ignored. The
  // product is taken in 64 bits so that it cannot overflow and pass the test wrongly.
  if (Source->GetWidth() < static_cast<int64_t>(w) * Factor || Source->GetHeight() < static_cast<int64_t>(h) * Factor)
    return;
  // Kept between calls to save allocations; factors up to 4 need at most 16 * 255 = 4080 per sum.
  static std::vector<uint32_t> sums;
  const QImage& source = Source->Image();
  QImage& dest = Dest->Image();
  switch (Factor) {
    case 1: ShrinkPixels<1>(Factor, source, dest, sums); break;
    case 2: ShrinkPixels<2>(Factor, source, dest, sums); break;
    case 3: ShrinkPixels<3>(Factor, source, dest, sums); break;
    case 4: ShrinkPixels<4>(Factor, source, dest, sums); break;
    default: {
      // A sum can reach 255 * Factor * Factor, which no longer fits 32 bits from factor 4105 on.
      std::vector<uint64_t> wide;
      ShrinkPixels<0>(Factor, source, dest, wide);
      break;
    }
  }
}

void FreeWorkBitmaps() {
  // The kept bands own bitmaps too and go with the rest. Drawing may continue afterwards, as
  // everything is made again on demand, but not between the begin and end of a smoothing run.
  SoftBands.clear();
  SmallWork.reset();
  LargeWork.reset();
  AlphaWork.reset();
}
