// Drawing of the editor view beside the text: ruby over its base, emphasis marks and side lines,
// footnote marks where an annotation stood, and the background picture under the text.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/drawing/DrawUtils.h"
#include "editor/EditorViews.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/text/Strs.h"

namespace {

// A value's text colour, Normal's where it sets none.
TColor TextColorOf(const TViewInfo* Value, const TViewInfo* Normal) {
  const TColor c = Value->GetTextColor();
  return c == clDefault ? Normal->GetTextColor() : c;
}

// The mark drawn once per full-width character of an emphasis of kinds 0 to 7.
const char* const BotenMarks[] = {"、", "○", "●", "▲", "△", "◎", "◎", "、"};

// Cuts a ruby text at Count bytes without splitting a double-byte character: a cut just after a
// lead byte moves one byte on.
int32_t CutAt(const std::string& Text, int32_t Count) {
  // Positions are 1-based, so the byte at Count is the last one kept. In a text of two double-byte
  // characters a cut at 3 falls on the second lead byte and becomes 4. A Count of 0, or one at or
  // beyond the end, comes back unchanged.
  if (Count > 0 && Count < static_cast<int32_t>(Text.size()) && IsLeadByte(Text, Count)) ++Count;
  return Count;
}

// The second pass of a mark: the canvas font shrinks by D x Factor pixels on each side, D being
// Small up to 16 pixels of height, one more up to 24 and two more above; a clear brush. Returns
// D x Factor.
int32_t ShrinkOverlayFont(TCanvas* Canvas, int32_t Small, int32_t Factor) {
  const int32_t h = std::abs(Canvas->Font.GetHeight());
  // With Small 1, Factor 1 and a height of 20, D is 2, so the new font height is 16 and the caller
  // moves its text by 2. The height is kept to at least one pixel.
  const int32_t shift = (Small + (h <= 16 ? 0 : h <= 24 ? 1 : 2)) * Factor;
  Canvas->Font.SetHeight(-std::max(h - 2 * shift, 1));
  Canvas->Brush.Style = bsClear;
  return shift;
}

}  // namespace

// The result is kept in a flag that side lines, footnote marks and GetCharPoint read to place
// things across the line, so it has to be worked out again whenever one of these items is shown or
// hidden. Footnote marks need room only if both footnote items are shown.
void TEditorView::UpdateAnnotationRoom() {
  FAnnotationRoom = Shown(eiRubi) || Shown(eiBoten) || (Shown(eiFootNote) && Shown(eiFootNoteMark));
}

void TEditorView::SetMarkFont(TViewInfo* Value, bool Rotated) {
  SetCanvasFont(Value, false, 0, true);
  // Vertical text needs glyphs turned by 270 degrees. The turn and the colour are applied after
  // SetCanvasFont, on top of the font it selects.
  if (Rotated) SetFontAngle(&FDrawCanvas->Font, 270, true);
  FDrawCanvas->Font.SetColor(TextColorOf(Value, Info(eiNormal)));
}

// X and Y are in view pixels, but Advances must already be multiplied by the smoothing factor, as
// DrawRubi and DrawBoten do. Overlay, if given, is a second pass drawn over the first with the
// same advances; note that it takes Y before X.
void TEditorView::DrawMarkText(const std::string& Text, const TRect& Box, const TRect& ClipRect, int32_t X, int32_t Y,
                               const int32_t* Advances, TColor BackColor, const TSmoothTextCallback& Overlay) {
  const int32_t factor = std::max(1, EditorStyle()->FAntiArius);
  if (factor == 1) {
    // Without smoothing the text goes straight onto the canvas. The clear brush keeps whatever is
    // already painted behind the marks.
    FDrawCanvas->Brush.Style = bsClear;
    FDrawCanvas->ExtTextOut(X, Y, ETO_CLIPPED, &ClipRect, Text, Advances);
    if (Overlay) Overlay(FDrawCanvas, ClipRect, Text, Advances, 1, Y, X);
    return;
  }
  // The smoothing path gets a real colour in the brush: the line's own background, or Normal's
  // where the line sets none.
  FDrawCanvas->Brush = {BackColor == clDefault ? Info(eiNormal)->GetBackColor() : BackColor, bsSolid};
  DrawSmoothText(FDrawCanvas, Box, ClipRect, {X, Y}, Text,
                 {.Factor = factor, .Advances = Advances, .Callback = Overlay, .Transparent = true});
}

// ---------------------------------------------------------------------------------------------
// Ruby

void TEditorView::DrawRubi(const std::string& ParagraphText, int32_t Line, const TViewInfo* LineViewInfo,
                           TRect ClipRect, const TRect& Rect) {
  if (!Drawable(eiRubi) || !RectsOverlap(Rect, ClipRect) || ParagraphText.empty()) return;
  IntersectRects(ClipRect, Rect, ClipRect);
  // Called for its side effect. Building a status can change the canvas font, and GetCharAdvance
  // would otherwise trigger that later, after SetMarkFont has chosen the ruby font.
  GetLineStatus(Line, std::string(), false);
  const RLineInfo info = FLines->GetLineInfo(Line);
  const int32_t start = info.Start, length = info.Length;
  const int32_t factor = std::max(1, EditorStyle()->FAntiArius);
  const bool grid = ManuscriptGrid();
  const TColor back = LineViewInfo ? LineViewInfo->GetBackColor() : clDefault;
  SetMarkFont(Info(eiRubi), Vertical());
  const int32_t rh = std::abs(FDrawCanvas->Font.GetHeight());
  const int32_t halfRh = RoundEven(rh / 2.0);
  // End of the ruby placed last. A ruby wider than its base can reach over its neighbour, so the
  // next one starts no earlier than this.
  int32_t prevEnd = Vertical() ? Rect.Top : Rect.Left;
  for (const RRubiInfo& r : GetRubiInfos(ParagraphText)) {
    // Skips a base that begins after this line and a ruby whose text begins at or before the
    // line's start, which leaves no base here. The test on BaseLength also protects the divisions
    // below.
    if (r.BaseStart > start + length || r.RubiStart <= start || r.BaseLength <= 0) continue;
    // A base wrapped over several lines shares its ruby in proportion to its bytes on each.
    const std::string whole = ParagraphText.substr(r.RubiStart - 1, r.RubiLength);
    const int32_t n0 = static_cast<int32_t>(whole.size());
    int32_t keep = n0, drop = 0;
    // The ruby text lies beyond this line, so the base may run on. With a line of bytes 1 to 10, a
    // base of 4 bytes from byte 9 and 8 bytes of ruby, keep is 8 x 2 / 4 = 4. A line starting at
    // byte 11 computes drop as 4 too, so the two parts meet. If the base ends on this line, keep
    // can exceed n0 and substr stops at the end of the text.
    if (r.RubiStart > start + length - 1)
      keep = CutAt(whole, RoundEven(static_cast<double>(n0) * (start + length - r.BaseStart) / r.BaseLength));
    if (r.BaseStart < start)
      drop = CutAt(whole, RoundEven(static_cast<double>(n0) * (start - r.BaseStart) / r.BaseLength));
    if (keep <= drop) continue;
    const std::string rubi = whole.substr(drop, keep - drop);
    const int32_t n = static_cast<int32_t>(rubi.size());

    // l and m are the first and last display columns of the base on this line, with the base cut
    // to the line's bytes. The ruby is spread over the pixels between them.
    const int32_t l = FLines->RowPosToColumn(std::max(r.BaseStart - start + 1, 1), Line, false);
    const int32_t m = FLines->RowPosToColumn(std::min(r.BaseStart - start + r.BaseLength, length), Line, false);
    const int32_t baseWidth = GetCharsExtent(Line, l, m);
    const bool wideEnd = n >= 2 && IsTrailByte(rubi, n);
    // b is the advance per ruby byte that stretches the ruby over the base. The last character
    // keeps its natural size and the bytes before it share the rest: a base of 42 pixels, a ruby
    // height of 10 and three double-byte characters give (42 - 10) / 4 = 8.
    int32_t b = 0;
    if (n == 2) b = halfRh;
    else if (wideEnd) b = n - 2 > 0 ? RoundEven(static_cast<double>(baseWidth - rh) / (n - 2)) : baseWidth;
    else b = n - 1 > 0 ? RoundEven(static_cast<double>(baseWidth - halfRh) / (n - 1)) : baseWidth;
    int32_t c = 0;
    // Ruby bytes are never set closer than half the ruby height. At that limit the ruby may be
    // longer than its base and c stays 0; otherwise c is the number of pixels by which rounding b
    // made the run too long or too short.
    if (b < halfRh) b = halfRh;
    else c = wideEnd ? (n - 2) * b + rh - baseWidth : halfRh + (n - 1) * b - baseWidth;

    std::vector<int32_t> advances(static_cast<size_t>(n));
    // With one ruby byte for each base byte, each takes the advance of the column below it, so the
    // characters line up one to one.
    if (n == m - l + 1) {
      for (int32_t i = 0; i < n; ++i) advances[i] = GetCharAdvance(Line, l + i);
    } else {
      // Takes the rounding error c back one pixel at a time from the leading bytes.
      for (int32_t i = 0; i < n; ++i) advances[i] = b - (c > 0 && i <= c ? 1 : 0) + (c < 0 && i <= -c ? 1 : 0);
      if (wideEnd) {
        // The final double-byte character has its whole width on the lead byte and none on the
        // trail byte, whatever the spreading gave them.
        advances[n - 2] = rh;
        advances[n - 1] = 0;
      } else {
        advances[n - 1] = rh / 2;
      }
    }
    int32_t total = 0;
    for (int32_t& a : advances) {
      // The sum is taken before scaling: total places the box in view pixels, while the advances
      // go to DrawMarkText in smoothed pixels.
      total += a;
      a *= factor;
    }

    // Centres the ruby on its base. A ruby of 60 pixels over a base of 40 starts 10 pixels before
    // it, and a shorter one starts after the base's beginning.
    const int32_t before = GetCharsExtent(Line, 1, l - 1) - (total - baseWidth) / 2;
    TRect box;
    int32_t x = 0, y = 0;
    if (Vertical()) {
      const int32_t spaceLeft = Rect.Left + FCharSize + 1 + (grid ? 2 * FGridGap : 0);
      // x is the right edge of the glyphs, since turned text extends to the left of its origin. On
      // manuscript paper the ruby is centred in the gap beside the characters; otherwise it sits
      // right next to them.
      x = grid ? Rect.Right - RoundEven((Rect.Right - spaceLeft - rh) * 0.5) : spaceLeft + rh + 1;
      y = std::max(Rect.Top + before, prevEnd);
      box = {x - rh, y, x, y + total};
      prevEnd = box.Bottom + 1;
    } else {
      const int32_t bottom = Rect.Bottom - FCharSize - 1 - (grid ? 2 * FGridGap : 0);
      y = grid ? Rect.Top + RoundEven((bottom - Rect.Top - rh) * 0.5) : bottom - rh - 1;
      x = std::max(Rect.Left + before, prevEnd);
      box = {x, y, x + total, y + rh};
      prevEnd = box.Right + 1;
    }
    // Tested only after prevEnd has moved on, so a ruby outside the clip still pushes the
    // following ones and a partial repaint puts them in the same place as a full one.
    if (!RectsOverlap(box, ClipRect)) continue;
    DrawMarkText(rubi, box, ClipRect, x, y, advances.data(), back, nullptr);
    DrawDecoration(Info(eiRubi), LineViewInfo, ClipRect, box);
  }
}

// ---------------------------------------------------------------------------------------------
// Emphasis marks and side lines

void TEditorView::DrawBoten(const std::string& ParagraphText, int32_t Line, const TViewInfo* LineViewInfo,
                            TRect ClipRect, const TRect& Rect) {
  if (ParagraphText.empty() || !Drawable(eiBoten) || !RectsOverlap(Rect, ClipRect)) return;
  IntersectRects(ClipRect, Rect, ClipRect);
  GetLineStatus(Line, std::string(), false);
  const TEditorStyle* style = EditorStyle();
  const RLineInfo info = FLines->GetLineInfo(Line);
  const int32_t start = info.Start, lineLast = info.Start + info.Length - 1;
  const int32_t factor = std::max(1, style->FAntiArius);
  const bool grid = ManuscriptGrid();
  TViewInfo* boten = Info(eiBoten);
  const TColor back = LineViewInfo ? LineViewInfo->GetBackColor() : clDefault;
  for (const RBotenInfo& e : GetBotenInfos(ParagraphText)) {
    // Every line the emphasised text runs over, also one it crosses whole.
    if (e.First > lineLast || e.Last < start || e.Kind < 0 || e.Kind > 9) continue;
    // Positions are inclusive bytes of the paragraph. Emphasis on 5 to 20 with a line of 11 to 30
    // leaves 11 to 20 here, which makes five marks.
    const int32_t first = std::max(e.First, start), last = std::min(e.Last, lineLast);
    const int32_t col = FLines->RowPosToColumn(first - start + 1, Line, false);
    const int32_t from = GetCharsExtent(Line, 1, col - 1);

    // Kinds 8 and 9 are side lines and need no marks or font; they differ only in the last
    // argument of the line drawing.
    if (e.Kind >= 8) {
      // Without a line kind of its own the side line is solid in the marks' colour.
      if (boten->GetDecorate() > 0) SetCanvasPen(boten);
      else FDrawCanvas->Pen = {TextColorOf(boten, Info(eiNormal)), 1, psSolid};
      const int32_t halfPen = RoundEven(std::max(1, FDrawCanvas->Pen.Width) / 2.0);
      // Shortens the line at both ends in step with the zoom, so that the lines of adjoining
      // emphases do not run together.
      const int32_t zoom2 = RoundEven(2 * FRatio);
      const int32_t to = GetCharsExtent(Line, 1, col + last - first);
      if (Vertical()) {
        const int32_t x = (FAnnotationRoom ? Rect.Left + FCharSize + 1 + halfPen
                                           : Rect.Right - FHalfLineSpace - halfPen + 1) + zoom2;
        DrawVLine(FDrawCanvas, Rect.Top + from + zoom2, Rect.Top + to - zoom2, x, ClipRect, e.Kind == 9);
      } else {
        const int32_t y = FAnnotationRoom ? Rect.Bottom - halfPen - 1 : Rect.Bottom - FHalfLineSpace - halfPen + 1;
        DrawHLine(FDrawCanvas, Rect.Left + from + zoom2, Rect.Left + to - zoom2, y, ClipRect, e.Kind == 9);
      }
      continue;
    }

    // Two bytes make one full-width character and one mark. An odd byte left over gets none.
    const int32_t count = (last + 1 - first) / 2;
    if (count <= 0) continue;
    const bool sesame = e.Kind == 0 || e.Kind == 7;
    // Width of the first emphasised character and the advances of the marks, from the middle of
    // one character to the middle of the next.
    const int32_t w1 = GetCharsExtent(Line, col, col + 1);
    // Each mark takes two bytes, like the character it belongs to, so byte i of marks corresponds
    // to column col + i.
    const std::string marks = DupeText(BotenMarks[e.Kind], count);
    const int32_t n = static_cast<int32_t>(marks.size());
    std::vector<int32_t> advances(static_cast<size_t>(n));
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i) {
      int32_t a = FCellWidth;
      if (style->FProportionalFont)
        a = i % 2 == 0
                ? RoundEven(GetCharAdvance(Line, col + i) / 2.0) + RoundEven(GetCharAdvance(Line, col + i + 2) / 2.0)
                : 0;
      // k is the unscaled length of the box along the line, without the advance after the last
      // byte.
      if (i < n - 1) k += a;
      advances[i] = a * factor;
    }

    TFont& font = FDrawCanvas->Font;
    font.Assign(*boten->GetFont());
    // Face, height and style of the configured font are replaced here, so changing them in the
    // emphasis settings does not alter the marks. The comma-shaped mark is set at full text height
    // because its glyph fills only a small part of its cell.
    font.SetName("ＭＳ 明朝");
    font.SetHeight(sesame ? FFontHeight : RoundEven(FFontHeight * 0.4));
    font.SetStyle(sesame || style->FAntiArius == 4 ? TFontStyles{fsBold} : TFontStyles{});
    font.SetColor(TextColorOf(boten, Info(eiNormal)));
    if (Vertical()) SetFontAngle(&font, 270, true);
    const int32_t mh = std::abs(font.GetHeight());
    // g is the extent the visible glyph is taken to have within its cell. A comma mark of height
    // 20 counts as 7 pixels, a circle of height 8 as 8.
    const int32_t g = RoundEven(mh * (sesame ? 0.35 : 0.95));
    // Sets the first mark slightly past the middle of its character: w1 of 20 and g of 8 give an
    // offset of 7.
    const int32_t along = from + RoundEven((w1 - g) * 0.55);

    TRect box;
    int32_t x = 0, y = 0;
    if (Vertical()) {
      const int32_t left = Rect.Left + FCharSize + 1 + (grid ? 2 * FGridGap : 0);
      x = grid ? Rect.Right - RoundEven((Rect.Right - left - g) * 0.5) : left + g + 1;
      y = Rect.Top + along;
      box = {left, y, std::max(x + 1, left + 1), y + k};
    } else {
      const int32_t bottom = Rect.Bottom - FCharSize - 1 - (grid ? 2 * FGridGap : 0);
      y = grid ? Rect.Top + RoundEven((bottom - Rect.Top - g) * 0.5) : bottom - mh - 1;
      x = Rect.Left + along;
      box = {x, y, x + k, y + mh};
      // The comma shape lies at the bottom of its cell, so only that strip counts for the overlap
      // test and the box passed on. The text itself still starts at y.
      if (sesame) box.Top = box.Bottom - g;
    }
    if (!RectsOverlap(box, ClipRect)) continue;
    TSmoothTextCallback overlay;
    if (e.Kind == 6)
      overlay = [this](TCanvas* C, const TRect& R, const std::string& T, const int32_t* A, int32_t F, int32_t Y,
                       int32_t X) { DrawBullsEyeOverlay(C, R, T, A, F, Y, X); };
    else if (e.Kind == 7)
      overlay = [this](TCanvas* C, const TRect& R, const std::string& T, const int32_t* A, int32_t F, int32_t Y,
                       int32_t X) { DrawHollowSesameOverlay(C, R, T, A, F, Y, X); };
    DrawMarkText(marks, box, ClipRect, x, y, advances.data(), back, overlay);
  }
}

void TEditorView::DrawBullsEyeOverlay(TCanvas* Canvas, const TRect& ClipRect, const std::string& Marks,
                                      const int32_t* Advances, int32_t Factor, int32_t Y, int32_t X) {
  // Puts a smaller filled circle inside the one already drawn. Moving it by the amount taken off
  // each side keeps it centred; in vertical text the origin is at the right, so the move goes
  // left. The first pass's advances are reused, so the smaller font does not change the pitch.
  const int32_t shift = ShrinkOverlayFont(Canvas, 1, Factor);
  const int32_t x = Vertical() ? X - shift : X + shift;
  Canvas->ExtTextOut(x, Y + shift, ETO_CLIPPED, &ClipRect, DupeText("●", static_cast<int32_t>(Marks.size()) / 2),
                     Advances);
}

void TEditorView::DrawHollowSesameOverlay(TCanvas* Canvas, const TRect& ClipRect, const std::string& Marks,
                                          const int32_t* Advances, int32_t Factor, int32_t Y, int32_t X) {
  // Draws a smaller, lighter copy of the mark in the background colour over the first pass, which
  // leaves only its rim visible.
  const int32_t e = ShrinkOverlayFont(Canvas, 2, Factor);
  TFontStyles styles = Canvas->Font.GetStyle();
  styles.Exclude(fsBold);
  Canvas->Font.SetStyle(styles);
  const TColor back = Info(eiNormal)->GetBackColor();
  Canvas->Font.SetColor(back == clDefault ? clWindow : back);
  int32_t x = X, y = Y;
  // The glyph sits in a corner of its cell, so shrinking the font shifts it and an even offset
  // would not centre it. For horizontal text of height 20 at factor 1, e is 3, the font becomes 14
  // high and the copy moves 2 right and 5 down.
  if (Vertical()) {
    x -= RoundEven(e * 0.22);
    y += RoundEven(e * 0.22);
  } else {
    x += RoundEven(e * 0.6);
    y += RoundEven(e * 1.7);
  }
  Canvas->ExtTextOut(x, y, ETO_CLIPPED, &ClipRect, DupeText("、", static_cast<int32_t>(Marks.size()) / 2), Advances);
}

// ---------------------------------------------------------------------------------------------
// Footnote marks

void TEditorView::GetFootNoteMarkRects(int32_t Line, TRects& Rects) {
  // Variant for callers without the line's text at hand, such as BuildLineStatus, which keeps the
  // rectangles for HitTest.
  std::string raw;
  FLines->GetLineText(Line, raw);
  FootNoteMarkRects(Line, raw, Rects);
}

void TEditorView::FootNoteMarkRects(int32_t Line, const std::string& RawText, TRects& Rects) {
  // Cleared before the checks, so a hidden item or a line without annotations yields an empty list
  // and no stale rectangles.
  Rects.clear();
  if (!Drawable(eiFootNote) || !Drawable(eiFootNoteMark)) return;
  const TPoints ranges = GetAnnotationRanges(RawText);
  if (ranges.empty()) return;
  TRect box;
  GetLineRect(Line, box);
  // Selected only to measure the mark, but it stays on the canvas; callers that draw must set
  // their font again.
  SetCanvasFont(Info(eiFootNoteMark), false, 0, true);
  const int32_t mh = std::abs(FDrawCanvas->Font.GetHeight());
  const int32_t gridGap = ManuscriptGrid() ? FGridGap : 0;
  const int32_t lineStart = (Vertical() ? box.Top : box.Left) + FLineInfoWidth + FTextLeftMarginDots;
  for (const TPoint& r : ranges) {
    // The annotation is hidden: its mark goes to the column of the character after it.
    const int32_t col = FLines->RowPosToColumn(r.X, Line, true);
    const int32_t a = lineStart + GetCharsExtent(Line, 1, col - 1);
    if (Vertical()) {
      // With annotation room the mark stands beside the characters; without it, it starts half a
      // line space inside the line's right edge and may reach over that edge.
      const int32_t x = FAnnotationRoom ? box.Left + FCharSize + mh + 1 + gridGap : box.Right + mh - FHalfLineSpace;
      Rects.push_back({x - mh, a, x, a + mh});
    } else {
      const int32_t y = FAnnotationRoom ? box.Bottom - FCharSize - mh - 1 - gridGap : box.Top + FHalfLineSpace - mh;
      Rects.push_back({a, y, a + mh, y + mh});
    }
  }
}

void TEditorView::DrawFootNoteMarks(const std::string& LineText, int32_t Line, const TViewInfo* LineViewInfo,
                                    const TRect& ClipRect, const TRect& Rect) {
  if (!Drawable(eiFootNote) || !Drawable(eiFootNoteMark) || !RectsOverlap(Rect, ClipRect)) return;
  TRects rects;
  FootNoteMarkRects(Line, LineText, rects);
  TViewInfo* mark = Info(eiFootNoteMark);
  const TColor back = LineViewInfo ? LineViewInfo->GetBackColor() : clDefault;
  for (const TRect& r : rects) {
    if (!RectsOverlap(r, ClipRect)) continue;
    // Set again for each mark, since measuring and drawing both change the canvas font.
    SetCanvasFont(mark, false, 0, false);
    if (EditorStyle()->FAntiArius <= 1) {
      FDrawCanvas->Brush.Style = bsClear;
      TRect clipped;
      IntersectRects(r, ClipRect, clipped);
      FDrawCanvas->TextRect(clipped, r.Left, r.Top, "＊");
    } else {
      DrawMarkText("＊", r, ClipRect, r.Left, r.Top, nullptr, back, nullptr);
    }
    DrawDecoration(mark, LineViewInfo, ClipRect, r);
  }
}

// ---------------------------------------------------------------------------------------------
// The background picture

bool TEditorView::BackBitmapShown() const {
  // BackBitmapRect uses the bitmap without a check, so this has to be true before it is called.
  // The picture is left out on paper and in the print view.
  return FBackgroundBitmap && !FBackgroundBitmap->Empty() && !FPrinting && !FPrintView;
}

TRect TEditorView::BackBitmapRect() const {
  const int32_t w = FBackgroundBitmap->GetWidth(), h = FBackgroundBitmap->GetHeight();
  const int32_t cw = GetWidth(), ch = GetHeight();
  // Centred unless the style names a corner. A picture 1000 wide in a view of 800 starts at -100,
  // so both sides are cut equally.
  TPoint p{(cw - w) / 2, (ch - h) / 2};
  switch (EditorStyle()->FBackBmpPosition) {
    case 1: p = {0, 0}; break;
    case 2: p = {cw - w, 0}; break;
    case 3: p = {0, ch - h}; break;
    case 4: p = {cw - w, ch - h}; break;
    default: break;
  }
  return {p.X, p.Y, p.X + w, p.Y + h};
}

void TEditorView::DrawBackBitmap(const TRect& Rect) {
  if (!BackBitmapShown() || !IsRectValid(Rect)) return;
  const TRect picture = BackBitmapRect();
  // Where the picture does not cover the whole area, the area is filled first and the picture
  // copied over it. Filling after the copy would erase it.
  if (!RectInside(Rect, picture)) FillRectClipped(FDrawCanvas, Rect, Rect, Info(eiUnfilled)->GetBackColor());
  TRect part;
  IntersectRects(Rect, picture, part);
  if (!IsRectValid(part)) return;
  // The copy needs the same part in the picture's own coordinates: with the picture's left edge at
  // 250, a part starting at 300 is read from 50.
  TRect source = part;
  source.Left -= picture.Left;
  source.Right -= picture.Left;
  source.Top -= picture.Top;
  source.Bottom -= picture.Top;
  FDrawCanvas->CopyRect(part, *FBackgroundBitmap->GetCanvas(), source);
}
