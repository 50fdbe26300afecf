// Rectangle arithmetic, grids of cells, colour blends and the drawing primitives of the views:
// clipped fills, lines of the five decoration kinds, separator bands, frames, arrows, gradients,
// soft lines, translucent fills and the work bitmaps of smoothed drawing. Every primitive takes a
// clip rectangle and draws nothing outside it unless said otherwise. Fills treat Right and Bottom
// as outside; the line routines draw the coordinates they are given, both ends included.
#pragma once

#include <cstdint>
#include <set>

#include "platform/painting/Graphics.h"
#include "foundation/text/KivoTypes.h"

// Colours and rectangles

// Each of red, green and blue: c1 + (c2 - c1) * Ratio, rounded.
TColor BlendColor(TColor Color1, TColor Color2, double Ratio);
// Half way towards white or black.
TColor HalfwayColor(TColor Color, bool TowardsWhite);
void MakeRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, TRect& Rect);
// The desktop area not covered by panels; empty without a screen.
void GetWorkArea(TRect& Rect);
void GrowRect(const TRect& Rect, int32_t N, TRect& Result);
void MoveRect(const TRect& Rect, int32_t DX, int32_t DY, TRect& Result);
// The larger Left and Top, the smaller Right and Bottom; may be invalid.
void IntersectRects(const TRect& A, const TRect& B, TRect& Result);
// A with every edge of B that lies strictly inside it moved in; A unchanged without overlap.
void ClipRectTo(const TRect& A, const TRect& B, TRect& Result);
// Both valid, each starting before the other ends in both directions.
bool RectsOverlap(const TRect& A, const TRect& B);
bool RectInside(const TRect& Inner, const TRect& Outer);
// Edges included.
bool PointInRect(const TPoint& P, const TRect& R);
bool IsRectValid(const TRect& R);
bool IsZeroRect(const TRect& R);
bool SameRect(const TRect& A, const TRect& B);
bool SameFloatRect(const RLayout& A, const RLayout& B);
// The largest rectangle of aspect Size.X : Size.Y centred in Src; nothing when Src is invalid, Src
// itself for the size (0, 0).
void FitRectToAspect(const TRect& Src, const TPoint& Size, TRect& Dst);
// The cell (Col, Row) of Rect divided into Cols by Rows cells with Gap pixels between them, and
// around them when Outer; never beyond Rect.
void GetGridCellRect(const TRect& Rect, int32_t Gap, int32_t Cols, int32_t Rows, int32_t Col, int32_t Row,
                     bool Outer, TRect& Cell);

// Fills, frames and lines

// Rect narrowed to Clip in Color (clDefault: the brush colour) with a solid brush.
void FillRectClipped(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor Color);
void FillClippedBrush(TCanvas* Canvas, const TRect& Rect, const TRect& Clip);
// The ring between Outer and Inner with the brush.
void FillRectRing(TCanvas* Canvas, const TRect& Outer, const TRect& Inner, const TRect& Clip);
// One band a pixel row (Vertical) or column from StartColor towards EndColor.
void FillGradientRect(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, bool Vertical);
// A line of decoration kind Kind (1 solid, 2 dotted, 3 double, 4 double dotted, 5 soft) in Rect.
void DrawStyledLine(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Vertical, int32_t Kind,
                    TColor TopColor, TColor BottomColor);
void DrawVLine(TCanvas* Canvas, int32_t Y1, int32_t Y2, int32_t X, const TRect& Clip, bool Double);
void DrawHLine(TCanvas* Canvas, int32_t X1, int32_t X2, int32_t Y, const TRect& Clip, bool Double);
void DrawRectFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Double);
// Dotted in the pen colour: every other pixel for a one-pixel pen, else dots of the pen's width.
void DrawDotLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect& Clip);
// Grey with black dots over it.
void DrawDottedPolyline(TCanvas* Canvas, const TPoints& Points);
void DrawGrayDotVLine(TCanvas* Canvas, int32_t Y1, int32_t Y2, int32_t X, const TRect& Clip);
void DrawGrayDotHLine(TCanvas* Canvas, int32_t X1, int32_t X2, int32_t Y, const TRect& Clip);
// The band between two cells in a line of kind Kind on BackColor (kind 1: filled with LineColor).
void DrawHSeparator(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor LineColor, TColor BackColor,
                    int32_t Kind);
void DrawVSeparator(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor LineColor, TColor BackColor,
                    int32_t Kind);
// Side codes of DrawCellSeparators: 1 top, 2 bottom, 3 left, 4 right; an empty set means all.
void DrawCellSeparators(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TRects& Cells,
                        TColor LineColor, TColor BackColor, int32_t Kind, const std::set<int32_t>& Borders);
void DrawBlockSeparators(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TXYXYRects& Blocks,
                         TColor LineColor, TColor BackColor, int32_t Kind);
// The separators of the two above that have no room (a band of no thickness, where the cells were
// laid out at a zoom too small for their lines), drawn over the edge of the cells after them as
// lines one pixel wide in LineColor: a line thinner than a pixel still shows. Drawn once the cells
// are, for kinds 1 to 5 (the kinds that draw a line).
void DrawCellHairlines(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TRects& Cells, TColor LineColor,
                       int32_t Kind, const std::set<int32_t>& Borders);
void DrawBlockHairlines(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TXYXYRects& Blocks,
                        TColor LineColor, int32_t Kind);
// A one-pixel bevel, raised for a positive Depth; Inner gets Rect shrunk by |Depth|.
void DrawBevelFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t Depth, TRect& Inner);
void Draw3DFrame(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, bool Raised);
void DrawSunkenEdge(TCanvas* Canvas, const TRect& Rect);
void DrawArrow(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TDirection Direction);
// A hand-drawn-looking smoothed line across the middle of Rect over BackColor, or over TopColor and
// BottomColor in the upper and lower half where given (clDefault or clNone: not given).
void DrawSoftHBand(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t PenWidth, TColor PenColor,
                   TColor BackColor, TColor TopColor, TColor BottomColor);
void DrawSoftVBand(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t PenWidth, TColor PenColor,
                   TColor BackColor);
// Color over the whole of Rect at opacity Alpha (0 to 1) when Rect meets Clip.
void FillRectAlpha(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, TColor Color, double Alpha);
void FillRectsAlpha(TCanvas* Canvas, const TRects& Rects, const TRect& Clip, TColor Color, double Alpha);
void FrameRectAlpha(TCanvas* Canvas, const TRect& Outer, const TRect& Inner, const TRect& Clip, TColor Color,
                    double Alpha);
void FrameRectsAlpha(TCanvas* Canvas, const TRects& Rects, const TRect& Clip, int32_t Width, TColor Color,
                     double Alpha);

// Smoothing work bitmaps: draw at Factor times the size, then average down.

// Sizes the small work bitmap Width by Height and the large one Factor times that (Factor 0 counts
// as 1), gives both canvases the brush colour Color and returns the large one. Nothing is filled.
TBitmap* BeginSmoothBitmap(int32_t Width, int32_t Height, int32_t Factor, TColor Color);
// Shrinks the large work bitmap into the small one and draws that at Point: opaque, or with
// Transparent without the pixels of the colour given to BeginSmoothBitmap.
void EndSmoothBitmap(TCanvas* Canvas, const TPoint& Point, int32_t Factor, bool Transparent = false);
// The work area of smoothed text drawn without the large bitmap: the pixels its text covers at
// the large scale (sized by the caller).
TTextCoverage& SmoothCoverage();
// Ends smoothing from SmoothCoverage instead of the large bitmap: the small work bitmap becomes
// what EndSmoothBitmap gives when the large one holds the background colour with the covered
// pixels in TextColor, and is drawn as EndSmoothBitmap draws it.
void EndSmoothCoverage(TCanvas* Canvas, const TPoint& Point, int32_t Factor, TColor TextColor,
                       bool Transparent = false);
// Each pixel of Dest becomes the average of a Factor by Factor block of Source. Nothing when
// Factor is below 1 or Source is smaller than Factor times Dest.
void ShrinkBitmap(int32_t Factor, TBitmap* Source, TBitmap* Dest);
// Frees the work bitmaps (they are made again on next use).
void FreeWorkBitmaps();
