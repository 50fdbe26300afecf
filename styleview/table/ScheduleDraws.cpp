/*
 * Draws what a schedule cell holds: icons, item texts and the list of items of one date and lane.
 * DrawItemList asks FindEntry for entries by rising index, measures each with MeasureItemText and
 * then either records its position or passes the measured line breaks to DrawItemText. Both text
 * methods share ItemTextLayout and IconSizeFor, so a change to either moves measuring and drawing
 * together. Places run on as unrounded doubles beside the whole pixels. The canvas's font, brush
 * and pen are shared state, set again by PutViewInfo and PutPen before use. LoadScheduleIcons
 * fills the shared icon bitmaps, which stay until FreeScheduleIcons.
 */
#include "styleview/table/ScheduleDraws.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Prints.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/drawing/Screens.h"
#include "platform/system/SysUtils.h"
#include "platform/painting/Types.h"
#include "foundation/model/ViewInfos.h"

// FScale plays no part in printing, where screen pixels become printer dots. On screen, 3 at scale
// 1.25 is 3.75 and gives 4.
int32_t TScheduleDrawState::ScaleSize(int32_t N) const {
  return FPrinting ? PixelsToPrinterDots(N) : RoundEven(N * FScale);
}

// The unrounded twin of ScaleSize: 3 at scale 1.25 stays 3.75. The cast keeps the fraction when
// printing: at 600 dots and 96 pixels to the inch, 1 becomes 6.25.
double TScheduleDrawState::ExactSize(int32_t N) const {
  return FPrinting ? static_cast<double>(N) * PrinterDpi / ScreenPixelsPerInch() : N * FScale;
}

// Each side is rounded by itself, so two scaled margins can differ from their exact sum;
// ItemTextLayout evens this out.
TRect TScheduleDrawState::ScaleMargins(const TRect& Margins) const {
  return {ScaleSize(Margins.Left), ScaleSize(Margins.Top), ScaleSize(Margins.Right), ScaleSize(Margins.Bottom)};
}

// The correction belongs to the cell's leading edge, so a room gets it only if it begins exactly
// at FCellStart. That edge is the top, or the right in vertical writing, where lines run from
// right to left.
double TScheduleDrawState::RoomStartAdjust(const TRect& Room, bool Vertical) const {
  return FCellStartAdjust != 0 && (Vertical ? Room.Right : Room.Top) == FCellStart ? FCellStartAdjust : 0;
}

// The counterpart for the far edge: the bottom, or the left in vertical writing. A room that ends
// before the cell does gets 0.
double TScheduleDrawState::RoomEndAdjust(const TRect& Room, bool Vertical) const {
  return FCellEndAdjust != 0 && (Vertical ? Room.Left : Room.Bottom) == FCellEnd ? FCellEndAdjust : 0;
}

bool TScheduleDrawState::CanDrawInfo(const TViewInfo* Info) const {
  return Info && Info->CanDraw(FPrinting || FPrintView);
}

// Paper and print view show no selection, so DrawItemList drops the selected state there before it
// picks colours.
bool TScheduleDrawState::SelectionShown() const { return !FPrinting && !FPrintView; }

void TScheduleDrawState::RowPainted(const TTableItem* Entry, const TRect& Rect, bool Marked) const {
  if (FEntries && IsRectValid(Rect)) FEntries->RowPainted(Entry, Rect, Marked);
}

TTextSmoothing TScheduleDrawState::TextSmoothing(int32_t Level) const {
  return FPrinting ? smPlain : SmoothingOf(Level);
}

bool IsInfoShown(const TViewInfo* Info) { return Info && Info->CanView(); }

// With at most one lane, all lane numbers lead to flFirstLane, so the lookup doesn't depend on the
// lane asked for. Without a style the lane passes unchanged.
int32_t TScheduleDrawState::EntryLane(int32_t Lane) const {
  return FStyle && FStyle->GetGroupDivideCount() <= 1 ? flFirstLane : Lane;
}

TTableItem* TScheduleDrawState::FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index,
                                          bool& Selected) const {
  // Cleared first, so the caller reads false even when there is no entry source to ask.
  Selected = false;
  return FEntries ? FEntries->FindEntry(Date, EntryLane(Lane), Kind, Index, Selected) : nullptr;
}

void TScheduleDrawState::PutViewInfo(TViewInfo* Info, bool Transparent, int32_t Angle, double Ratio) const {
  if (!Info || !FCanvas) return;
  TFont& font = FCanvas->Font;
  if (Angle == 0) {
    // Upright text: no turned face is left over from an earlier vertical text.
    if (font.IsVerticalFace()) font.SetName(font.GetName().substr(1));
    // The canvas font outlives each draw, so the turn is taken back before the info is put on it.
    // For other angles the angle passed below decides.
    font.SetEscapement(0);
  }
  Info->ReflectViewInfoToCanvas(FCanvas, Ratio, FPrinting, FStyleFlag, Transparent, Angle, false, false);
}

int32_t TScheduleDrawState::LineWidthOf(const TViewInfo* Info) const {
  return Info ? Info->RealLineWidth(FScale, FPrinting, FStyleFlag, false) : 1;
}

void TScheduleDrawState::PutPen(TViewInfo* Info) const {
  if (!Info || !FCanvas) return;
  // Starts from a plain black pen, so that nothing of the last pen used remains where the info
  // sets no value of its own.
  FCanvas->Pen = {clBlack, 1, psSolid};
  Info->ReflectPenStyleToCanvas(FCanvas, FScale, FPrinting, FStyleFlag, false);
}

// ---------------------------------------------------------------------------------------------
// Shared helpers

namespace {

// Text routines of the character-width cache measure every character on the canvas instead:
// the renderer draws with many fonts in turn.
const bool CharWidthCacheOff = (UseCharWidthCache = false, true);

}  // namespace

// Both clDefault and clNone mean that no colour was chosen; callers then keep the colour already
// in place.
bool IsColorSet(TColor Color) { return Color != clDefault && Color != clNone; }

TColor SetColorOr(TColor Color, TColor Fallback) { return IsColorSet(Color) ? Color : Fallback; }

TRect IntersectOf(const TRect& A, const TRect& B) {
  TRect r;
  IntersectRects(A, B, r);
  return r;
}

namespace {

// The layout of an item text with the scaled margins M: pixel widths, Japanese breaking without
// hanging punctuation, lines broken by exact widths and placed at the exact line height, so that
// the preview at any zoom shows the lines the paper prints, and as much of each line as it.
RTextLayout ItemTextLayout(const TScheduleDrawState& State, const RItemTextStyle& Style, const TRect& M) {
  const int32_t space = State.FStyle ? State.FStyle->GetScheduleLineSpace() : 0;
  const int32_t lineSpace = State.ScaleSize(space);
  // The line length as unrounded margins leave it (the left one lies before the icons, if any).
  const TRect& u = Style.Margins;
  // Rounded margins less exact ones: left and right margins of 3 at scale 1.25 take 4 + 4 = 8
  // pixels instead of 7.5, so the line gets 0.5 back. It uses the style's margins and not M, whose
  // left side is 0 once icons have taken it.
  const double adjust = State.ScaleSize(u.Left) + State.ScaleSize(u.Right) - State.ExactSize(u.Left) -
                        State.ExactSize(u.Right) + State.FListExtentAdjust + Style.ExtentAdjust;
  // The left and right margins lie along the lines, the top and bottom ones before the first line
  // and after the last (the right and left side in vertical writing).
  return {.Vertical = Style.Vertical,
          .WordWrap = Style.Wrap,
          .Breaking = {.HangChars = PunctuationHangChars,
                       .Kinsoku = true,
                       .ExactWidths = true,
                       .ExactExtentAdjust = adjust},
          .StartMargin = M.Left,
          .EndMargin = M.Right,
          .BeforeMargin = M.Top,
          .AfterMargin = M.Bottom,
          .LineSpace = lineSpace,
          .Transparent = Style.Transparent,
          .Smooth = std::max(smPlain, Style.Smooth),
          .ExactLines = true,
          .ExactBefore = State.ExactSize(u.Top),
          .ExactAfter = State.ExactSize(u.Bottom),
          .ExactLineSpace = State.ExactSize(space),
          .ExactShift = Style.Shift,
          .Room = Style.Room,
          .RoomEndAdjust = State.RoomEndAdjust(Style.Room, Style.Vertical),
          .AlongEndAdjust = State.FListExtentAdjust + Style.ExtentAdjust};
}

int32_t AbsFontHeightOf(TCanvas* Canvas) {
  // A font height may be negative, which counts the character height without leading, hence the
  // absolute value. A height of 0 leaves the size to the system, so it is measured instead.
  const int32_t h = std::abs(Canvas->Font.GetHeight());
  return h > 0 ? h : Canvas->TextHeight("0");
}

// The icons of a list that have a bitmap to draw.
std::vector<TScheduleIcon> DrawnIcons(const TScheduleIconRow& Icons, const TSchedulePiece* Piece) {
  // Measuring and drawing both filter here, so an icon without a picture adds neither extent nor
  // gap in either.
  std::vector<TScheduleIcon> drawn;
  for (TScheduleIcon icon : Icons)
    if (IconBitmap(icon, Piece)) drawn.push_back(icon);
  return drawn;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Item icons

std::array<TBitmap*, ScheduleIconCount> ScheduleIconBitmaps{};

void FreeScheduleIcons() {
  for (TBitmap*& bitmap : ScheduleIconBitmaps) {
    delete bitmap;
    // A null slot reads as a missing picture in IconBitmap and makes a second call harmless.
    bitmap = nullptr;
  }
}

void LoadScheduleIcons(const std::string& Folder) {
  // The old set goes first, so pointers got from IconBitmap for shared icons don't outlive a
  // reload. A slot whose file is absent, unreadable or empty stays null.
  FreeScheduleIcons();
  for (int32_t i = 0; i < ScheduleIconCount; ++i) {
    const std::string name = ScheduleIconFileName(Folder, static_cast<TScheduleIcon>(i));
    if (!FileExists(name)) continue;
    // Held here until the picture proves usable: a failed load or an empty bitmap is freed on
    // leaving the loop body, and only release() hands it to the array.
    auto bitmap = std::make_unique<TBitmap>();
    try {
      bitmap->LoadFromFile(name);
    } catch (const EInvalidGraphic&) {
      continue;  // an unreadable picture is missing like an absent one
    }
    if (!bitmap->Empty()) ScheduleIconBitmaps[i] = bitmap.release();
  }
}

TBitmap* IconBitmap(TScheduleIcon Icon, const TSchedulePiece* Piece) {
  TBitmap* bitmap = nullptr;
  // The piece's own picture is not in the shared array, so it is told apart before the index is
  // used. The caller doesn't own the result in either case.
  if (Icon == siOriginal) bitmap = Piece ? Piece->Icon() : nullptr;
  else if (Icon < ScheduleIconCount) bitmap = ScheduleIconBitmaps[Icon];
  return bitmap && !bitmap->Empty() ? bitmap : nullptr;
}

namespace {

// Along extent of a bitmap drawn Size across.
int32_t BitmapExtent(TBitmap* Bitmap, int32_t Size, bool Vertical) {
  // Also keeps the divisions below from a zero width or height. A bitmap 32 wide and 16 high at
  // Size 16 extends 32 along horizontal text and 8 along vertical text.
  if (!Bitmap || Bitmap->Empty()) return 0;
  return Vertical ? RoundEven(static_cast<double>(Size) * Bitmap->GetHeight() / Bitmap->GetWidth())
                  : RoundEven(static_cast<double>(Size) * Bitmap->GetWidth() / Bitmap->GetHeight());
}

}  // namespace

int32_t IconExtent(TScheduleIcon Icon, const TSchedulePiece* Piece, int32_t Size) {
  TBitmap* bitmap = IconBitmap(Icon, Piece);
  if (!bitmap) return 0;
  // Only the piece's own picture is measured by its proportions; a shared icon counts as Size
  // along the line.
  return Icon == siOriginal ? BitmapExtent(bitmap, Size, false) : Size;
}

int32_t IconSizeFor(int32_t TextHeight, int32_t FontHeight) {
  // Two pixels come off only where the line has at least that much leading: text height 15 with
  // font height 12 gives 13, while 13 with 12 stays 13. The reduction thus never goes below the
  // font height.
  return TextHeight > FontHeight + 1 ? TextHeight - 2 : TextHeight;
}

void DrawIcons(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip,
               const std::vector<TScheduleIcon>& Icons, const TSchedulePiece* Piece, const RIconRow& Row) {
  if (!State.FCanvas || Icons.empty() || Row.Size <= 0 || !RectsOverlap(Rect, Clip)) return;
  const TRect visible = IntersectOf(Rect, Clip);
  // The margins turn with the writing: in vertical text MarginTop counts from the right edge and
  // MarginLeft from the top.
  int32_t x = Row.Vertical ? Rect.Right - Row.MarginTop - Row.Size : Rect.Left + Row.MarginLeft;
  int32_t y = Row.Vertical ? Rect.Top + Row.MarginLeft : Rect.Top + Row.MarginTop;
  for (TScheduleIcon icon : Icons) {
    // Icons only advance along the line, so the first one past the clip ends the row.
    if (Row.Vertical ? y >= Clip.Bottom : x >= Clip.Right) break;
    TBitmap* bitmap = IconBitmap(icon, Piece);
    if (!bitmap) continue;  // a missing picture takes no room
    const int32_t e = BitmapExtent(bitmap, Row.Size, Row.Vertical);
    const TRect r = Row.Vertical ? TRect{x, y, x + Row.Size, y + e} : TRect{x, y, x + e, y + Row.Size};
    if (RectsOverlap(r, visible)) {
      // A partly visible icon is cut at the visible edges: the picture keeps its scale.
      const TRect shown = IntersectOf(r, visible);
      // Bitmap pixels per drawn pixel. A bitmap 32 wide drawn 16 wide has sx = 2, so an icon cut
      // by 4 at its left reads its source from column 8. The lower bound of 1 avoids dividing by
      // an extent that rounded to 0.
      const double sx = static_cast<double>(bitmap->GetWidth()) / std::max(1, r.Width());
      const double sy = static_cast<double>(bitmap->GetHeight()) / std::max(1, r.Height());
      const TRect src{static_cast<int32_t>((shown.Left - r.Left) * sx), static_cast<int32_t>((shown.Top - r.Top) * sy),
                      static_cast<int32_t>((shown.Right - r.Left) * sx),
                      static_cast<int32_t>((shown.Bottom - r.Top) * sy)};
      // Fuchsia pixels of the bitmap are left out as its transparent colour.
      if (src.Width() > 0 && src.Height() > 0) State.FCanvas->DrawTransparent(shown, *bitmap, src, clFuchsia);
    }
    (Row.Vertical ? y : x) += e + Row.Gap;
  }
}

// ---------------------------------------------------------------------------------------------
// Item texts

RItemTextExtent MeasureItemText(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip,
                                TTableItem* Entry, int32_t EntryKind, const std::string& Text,
                                const RItemTextStyle& Style) {
  TRect m = State.ScaleMargins(Style.Margins);
  const int32_t gap = State.ScaleSize(Style.IconGap);
  RItemTextExtent out;
  if (!State.FCanvas) return out;
  // Must come before anything is measured: the icon size and the line breaks both depend on the
  // font this puts on the canvas.
  State.PutViewInfo(Style.ViewInfo, false, Style.Vertical ? 270 : 0, State.FScale);
  const TSchedulePiece* piece = Entry ? Entry->FPiece : nullptr;
  const std::vector<TScheduleIcon> icons = Entry ? DrawnIcons(Entry->FIcons, piece) : std::vector<TScheduleIcon>{};
  if (!icons.empty()) {
    const int32_t s = IconSizeFor(State.FCanvas->TextHeight(Text), AbsFontHeightOf(State.FCanvas));
    // The icon extent includes the left margin, which is why m.Left becomes 0 afterwards. With a
    // margin of 3 and two icons of 16 with gap 2 it is 3 + 18 + 18 = 39, the place where
    // DrawItemText starts the text.
    out.IconExtent = m.Left;
    int32_t n = 0;
    for (TScheduleIcon icon : icons) {
      ++n;
      const int32_t e = IconExtent(icon, piece, s);
      const int32_t at = (Style.Vertical ? Rect.Top : Rect.Left) + out.IconExtent;
      out.IconExtent += e + gap;
      // The extent is summed in both passes, but positions are recorded only in the measuring one.
      if (!State.Measuring()) continue;
      TRect r;
      if (Style.Vertical)
        r = {Rect.Right - m.Left - n * (s + m.Left) - m.Right, at, Rect.Right, at + e};
      else
        r = {at, Rect.Top, at + e, Rect.Top + m.Top + n * (s + m.Top) + m.Bottom};
      if (RectsOverlap(r, Clip))
        State.FPositions->AddPosition(IntersectOf(r, Clip), r, static_cast<uint8_t>(EntryKind), icon, Entry, true);
    }
    m.Left = 0;
  }
  // Only the size of this rectangle is used, so taking the icons off its far end serves as well as
  // moving its start.
  TRect textRect = Rect;
  (Style.Vertical ? textRect.Bottom : textRect.Right) -= out.IconExtent;
  const int32_t extent = Style.Vertical ? textRect.Height() : textRect.Width();
  // The text past the rectangle shows nowhere: a long text is measured only as far as it shows,
  // across the lines and, unwrapped, along them (a rectangle just wider than the margins at least,
  // so that no text measures empty).
  const int32_t across = Style.Vertical ? textRect.Width() : textRect.Height();
  const int32_t along = Style.Wrap ? std::max(extent, 1) : std::max(extent, m.Left + m.Right + 1);
  TRect box{0, 0, MaxInt, MaxInt};
  (Style.Vertical ? box.Bottom : box.Right) = along;
  (Style.Vertical ? box.Right : box.Bottom) = std::max(across, 1);
  // The same layout as for drawing, apart from settings that concern painting; otherwise the lines
  // handed on to DrawItemText could break elsewhere.
  RTextLayout measure = ItemTextLayout(State, Style, m);
  measure.Transparent = false;
  measure.Smooth = smPlain;
  measure.MeasureOnly = true;
  RTextLines lines;
  DrawMultiLineText(State.FCanvas, box, box, Text, measure, lines);
  out.Lines = std::move(lines.Lines);
  out.Extent = {lines.Width, lines.Height};
  // The unrounded size across the lines, by which DrawItemList moves on to the next entry; Extent
  // holds whole pixels.
  out.Across = lines.ExactAcross;
  if (!icons.empty()) (Style.Vertical ? out.Extent.Y : out.Extent.X) += out.IconExtent;
  return out;
}

// Returns the extent of the text alone, without the icons, and 0, 0 when the text part lies
// outside Clip. Lines are the breaks found by MeasureItemText for the same text and style.
TPoint DrawItemText(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const TSchedulePiece* Piece,
                    const TScheduleIconRow& Icons, const std::string& Text, const RItemTextStyle& Style,
                    const TIntegers& Lines) {
  TPoint extent{0, 0};
  if (!State.FCanvas || !Piece || !RectsOverlap(Rect, Clip)) return extent;
  TRect m = State.ScaleMargins(Style.Margins);
  const int32_t gap = State.ScaleSize(Style.IconGap);
  State.PutViewInfo(Style.ViewInfo, Style.Transparent, Style.Vertical ? 270 : 0, State.FScale);
  // The colours go on after PutViewInfo, which puts the info's own look on the canvas.
  if (IsColorSet(Style.Fore)) State.FCanvas->Font.SetColor(Style.Fore);
  if (IsColorSet(Style.Back)) State.FCanvas->Brush.Color = Style.Back;
  TRect textRect = Rect;
  const std::vector<TScheduleIcon> icons = DrawnIcons(Icons, Piece);
  if (!icons.empty()) {
    const int32_t s = IconSizeFor(State.FCanvas->TextHeight(Text), AbsFontHeightOf(State.FCanvas));
    int32_t t = 0;
    // A gap follows the last icon too, as in MeasureItemText, so the text starts where it was
    // measured.
    for (TScheduleIcon icon : icons) t += gap + IconExtent(icon, Piece, s);
    TRect iconArea = Rect;
    if (Style.Vertical)
      iconArea.Bottom = std::min(Rect.Bottom, Rect.Top + m.Left + t);
    else iconArea.Right = std::min(Rect.Right, Rect.Left + m.Left + t);
    (Style.Vertical ? textRect.Top : textRect.Left) = Style.Vertical ? iconArea.Bottom : iconArea.Right;
    if (RectsOverlap(iconArea, Clip)) {
      // The text is laid out only beyond the icons, so the ground under them is filled here.
      // Smoothed text gets this fill even when transparent.
      if (!Style.Transparent || Style.Smooth > smPlain)
        FillRectClipped(State.FCanvas, iconArea, Clip, State.FCanvas->Brush.Color);
      DrawIcons(State, iconArea, Clip, icons, Piece,
                {.Vertical = Style.Vertical, .Size = s, .Gap = gap, .MarginTop = m.Top, .MarginLeft = m.Left});
    }
    m.Left = 0;
  }
  if (!RectsOverlap(textRect, Clip)) return extent;
  RTextLines lines{.Lines = Lines};
  DrawMultiLineText(State.FCanvas, textRect, Clip, Text, ItemTextLayout(State, Style, m), lines);
  return {lines.Width, lines.Height};
}

// ---------------------------------------------------------------------------------------------
// Item lists

void DrawItemList(const TScheduleDrawState& State, const TRect& ListArea, const TRect& Clip, const RDate& Date,
                  TColor Back, int32_t Lane) {
  if (!State.FCanvas || !State.FStyle || !RectsOverlap(ListArea, Clip)) return;
  TScheduleOption& o = *State.FStyle;
  const bool vertical = o.GetScheduleVertical();
  const TRect margins = o.GetScheduleMargin();
  // Painting keeps to this clip, while measuring below uses the whole ListArea, so recorded places
  // don't change with the part being repainted.
  const TRect clip = IntersectOf(ListArea, Clip);
  TRect rest = ListArea;
  // The unrounded place of the next entry's top (right edge in vertical writing): each entry
  // takes its unrounded extent, so that the entries lie where they lie at every zoom and on paper.
  const double start = State.RoomStartAdjust(ListArea, vertical);
  double next = vertical ? ListArea.Right - start : ListArea.Top + start;
  // The margin before an entry's first line, unrounded.
  const double before = State.ExactSize(margins.Top);
  // Normally ends when FindEntry has no more entries; the bound stops it after index 100. Skipped
  // entries use up an index too.
  for (int32_t i = 0; i <= 100; ++i) {
    bool selected = false;
    TTableItem* entry = State.FindEntry(Date, Lane, tkList, i, selected);
    if (!entry) break;
    selected = selected && State.SelectionShown();
    TSchedulePiece* piece = entry->FPiece;
    if (!piece || piece->FIsContinued) continue;  // the part after midnight takes no room of its own
    // The part's look at the view's scale; an entry's own view info is put over it.
    State.PutViewInfo(o.GetScheduleInfo(), o.GetTransparent(), vertical ? 270 : 0, State.FScale);
    const std::string text = piece->DisplayText(true, true, o.GetScheduleTimeStyle());
    (vertical ? rest.Right : rest.Top) = static_cast<int32_t>(std::floor(next + 0.5));
    // Shift carries what rounding took away, at most half a pixel: with next at 20.4 the entry
    // starts at pixel 20 with a shift of 0.4, at 20.6 it starts at 21 with -0.4.
    const RItemTextStyle style{.ViewInfo = entry->FViewInfo,
                               .Vertical = vertical,
                               .Wrap = o.GetScheduleReturn(),
                               .IconGap = o.GetScheduleIconMargin(),
                               .Margins = margins,
                               .Room = ListArea,
                               .Shift = vertical ? rest.Right - next : next - rest.Top};
    const RItemTextExtent measured = MeasureItemText(State, rest, ListArea, entry, tkList, text, style);
    // An entry shows when its first line does: at least half of it within the list.
    const double far = State.RoomEndAdjust(ListArea, vertical);
    // The room from the first line's start to the list's end. With the end at 100, next at 90 and
    // a margin of 2 it is 8, enough for a text height of 15 since 16 >= 15; with next at 91 it is
    // 7 and the list stops. Without text, the entry skips this test.
    const double first = vertical ? next - before - ListArea.Left + far : ListArea.Bottom + far - next - before;
    if (!text.empty() && 2 * first < State.FCanvas->ExactTextHeight()) break;
    const TPoint extent = measured.Extent;
    const double after = vertical ? next - measured.Across : next + measured.Across;
    // Rounded the same way as the start of the next entry, so neighbours touch without gap or
    // overlap. Three entries of 15.4 from 0 end at 46, where adding rounded heights would give 45.
    const int32_t end = static_cast<int32_t>(std::floor(after + 0.5));
    const bool fully = vertical ? ListArea.Left <= end && ListArea.Bottom >= rest.Top + extent.Y
                                : ListArea.Bottom >= end && ListArea.Right >= rest.Left + extent.X;
    // The entry's box ends at the list's end at the latest: its frame, when marked, shows whole.
    const TRect r = vertical ? TRect{std::max(end, ListArea.Left), rest.Top, rest.Right, rest.Bottom}
                             : TRect{rest.Left, rest.Top, rest.Right, std::min(end, ListArea.Bottom)};
    // A pass either records places or paints, never both. FDrawnRect is set only here, so it keeps
    // the place from the last measuring pass.
    if (State.Measuring()) {
      if (RectsOverlap(r, ListArea)) {
        const TRect shown = IntersectOf(r, ListArea);
        State.FPositions->AddPosition(shown, shown, tkList, siNone, entry, fully);
      }
      entry->FDrawnRect = IntersectOf(r, ListArea);
    } else {
      // The selection colours win over the entry's own background, and that wins over Back. An
      // unset fore colour leaves the one from the view info.
      TColor fore = clDefault, back = Back;
      if (selected) {
        fore = o.GetScheduleFocusInfo()->GetTextColor();
        back = o.GetScheduleFocusInfo()->GetBackColor();
      } else if (entry->FViewInfo && IsColorSet(entry->FViewInfo->GetBackColor())) {
        back = entry->FViewInfo->GetBackColor();
      }
      RItemTextStyle look = style;
      look.Back = back;
      look.Fore = fore;
      // A selected entry is drawn opaque even in a transparent style, so that its focus background
      // shows.
      look.Transparent = o.GetTransparent() && !selected;
      look.Smooth = State.TextSmoothing(o.GetScheduleAntiArius());
      // Drawn in the lines it was measured in.
      DrawItemText(State, r, clip, piece, entry->FIcons, text, look, measured.Lines);
      if (State.CanDrawInfo(o.GetScheduleGapLineInfo())) {
        State.PutPen(o.GetScheduleGapLineInfo());
        // The line takes the entry's last pixel row. In vertical writing that is the end of the
        // text, counted from rest.Top, which stays put while entries move left.
        DrawHLine(State.FCanvas, rest.Left, rest.Right - 1, (vertical ? rest.Top + extent.Y : end) - 1, clip, false);
      }
      State.RowPainted(entry, IntersectOf(r, clip), selected);
      // Drawn after the text and the gap line, so neither covers the frame. The right and bottom
      // edges are exclusive, hence the - 1.
      if (selected && RectsOverlap(r, Clip)) {
        DrawGrayDotHLine(State.FCanvas, r.Left, r.Right - 1, r.Top, Clip);
        DrawGrayDotHLine(State.FCanvas, r.Left, r.Right - 1, r.Bottom - 1, Clip);
        DrawGrayDotVLine(State.FCanvas, r.Top, r.Bottom - 1, r.Left, Clip);
        DrawGrayDotVLine(State.FCanvas, r.Top, r.Bottom - 1, r.Right - 1, Clip);
      }
    }
    // The unrounded place is carried on and not the rounded one, so rounding errors don't add up
    // over the list.
    next = after;
    (vertical ? rest.Right : rest.Top) = end;
    if (vertical ? ListArea.Left >= rest.Right : rest.Top >= ListArea.Bottom) break;
  }
  // Each entry fills only its own box, so the room after the last one is filled here. A list that
  // is full leaves no valid rest.
  if (!State.Measuring() && !o.GetTransparent() && IsRectValid(rest)) {
    State.FCanvas->Brush.Color = Back;
    FillRectClipped(State.FCanvas, IntersectOf(rest, ListArea), Clip, Back);
  }
}
