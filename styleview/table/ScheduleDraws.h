// The schedule renderer: the routines that measure and draw a schedule table, its headings, day
// cells, bars, lists and time areas. The part that owns the table fills a TScheduleDrawState before
// each measuring or drawing walk and hands it to every routine; the renderer keeps nothing of its
// own between walks but the icon bitmaps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/calendar/Dates.h"
#include "platform/painting/Graphics.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/model/ScheduleIcons.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/calendar/Times.h"
#include "foundation/drawing/Screens.h"

class TBitmap;
class TCanvas;
class TStrings;
class TViewInfo;
class TScheduleBlock;
class TSchedulePiece;
class TSchedulePositionInfoList;
class TTableItem;

// What the renderer asks of the part that owns the table: the entries of a day.
class TScheduleEntrySource {
public:
  virtual ~TScheduleEntrySource() = default;
  // The Index-th entry (0-based) of Kind of the day and lane, null when there is none, as
  // TScheduleTable::FindEntry takes them (a part of one lane asks for flFirstLane); Selected tells
  // whether its piece belongs to the part's selected item.
  virtual TTableItem* FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index, bool& Selected) = 0;
  // A drawing walk painted Entry within Rect, Marked with the selection's mark or not.
  virtual void RowPainted(const TTableItem* /*Entry*/, const TRect& /*Rect*/, bool /*Marked*/) {}
};

// Where and how one measuring or drawing walk goes. A walk changes nothing of it but FLineWidth.
class TScheduleDrawState {
public:
  TCanvas* FCanvas = nullptr;
  // The option of the part being drawn.
  TScheduleOption* FStyle = nullptr;
  // The view's zoom factor.
  double FScale = 1.0;
  bool FPrinting = false;
  // The view shows the paper preview.
  bool FPrintView = false;
  // A measuring walk records the positions here and draws nothing; null for a drawing walk.
  TSchedulePositionInfoList* FPositions = nullptr;
  // The style shows its paper; handed to the view infos, where it selects how line widths are
  // converted.
  bool FStyleFlag = false;
  // The titles of the open books, for the lane headings.
  TStrings* FBooks = nullptr;
  // Device width of the boundary lines, set at the start of every cell walk.
  int32_t FLineWidth = 0;
  // How much longer a day's item lines are, unrounded, than its whole pixels leave them (the
  // rounding of the day's cell and of its day-number band, and of the lane, the list or time area
  // and the bar slots the lines lie in), set while the day's lists and time areas are drawn.
  mutable double FListExtentAdjust = 0;
  // Where the day's cell starts and ends across its item lines (its top and bottom, or its right
  // and left side in vertical writing) in whole pixels, and how far its unrounded sides lie from
  // them (the rows or columns of a table share its room evenly): the start past its whole pixel,
  // the end further out. Set while the day's lists are drawn: the entries lie, and what of them
  // shows is decided, at the unrounded sides, alike at every zoom and on paper.
  mutable int32_t FCellStart = 0;
  mutable double FCellStartAdjust = 0;
  mutable int32_t FCellEnd = 0;
  mutable double FCellEndAdjust = 0;
  // How far a list's or an area's unrounded start across its lines lies past its whole pixel, and
  // how much further its unrounded end lies out: the cell's, where it starts or ends with it.
  double RoomStartAdjust(const TRect& Room, bool Vertical) const;
  double RoomEndAdjust(const TRect& Room, bool Vertical) const;
  // Answers for the entries of the days; none draws no entries.
  TScheduleEntrySource* FEntries = nullptr;

  // A size in screen pixels for the target: printer dots when printing, else scaled by the zoom
  // and rounded (halves to even).
  int32_t ScaleSize(int32_t N) const;
  // ScaleSize before it is rounded to whole pixels.
  double ExactSize(int32_t N) const;
  // Margins of four option values (left, top, right, bottom) through ScaleSize.
  TRect ScaleMargins(const TRect& Margins) const;
  // Drawn: status 1, or on screen without preview 1 or 2. Null draws nothing.
  bool CanDrawInfo(const TViewInfo* Info) const;
  // Selection and focus marks are drawn: on screen, not in the preview or on paper.
  bool SelectionShown() const;
  // How a text of the smoothing Level is drawn: on paper plainly, as outlines the device draws at
  // its own resolution, never as a smoothed picture (a reader of the printed file draws a picture
  // over every device pixel it touches, a line beside it too).
  TTextSmoothing TextSmoothing(int32_t Level) const;
  // The walk measures (FPositions set) and draws nothing.
  bool Measuring() const { return FPositions != nullptr; }
  // The lane to ask the entry source for: Lane, or flFirstLane (whatever lane the walk is in) when
  // the part has a single lane.
  int32_t EntryLane(int32_t Lane) const;
  // Asks the entry source; null and not selected when there is none.
  TTableItem* FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index, bool& Selected) const;
  // Tells the entry source that Entry was painted within Rect, Marked or not.
  void RowPainted(const TTableItem* Entry, const TRect& Rect, bool Marked) const;
  // Puts a view info on FCanvas with the printing flag, the style flag and Ratio (the zoom unless
  // told otherwise); Angle 270 turns the font for vertical writing, 0 keeps it upright. Null does
  // nothing.
  void PutViewInfo(TViewInfo* Info, bool Transparent, int32_t Angle, double Ratio) const;
  // The device width of a view info's line, at least 1; 1 for null.
  int32_t LineWidthOf(const TViewInfo* Info) const;
  // The pen of a view info's decoration (a solid black one-unit pen when it has none).
  void PutPen(TViewInfo* Info) const;
};

// Shown (status 1 or 2), for layout decisions. Null is not shown.
bool IsInfoShown(const TViewInfo* Info);

// ---------------------------------------------------------------------------------------------
// Shared helpers of the drawing routines

// The colour unless it is not set (clDefault or clNone); else Fallback.
TColor SetColorOr(TColor Color, TColor Fallback);
bool IsColorSet(TColor Color);
// The common part of two rectangles (may be invalid).
TRect IntersectOf(const TRect& A, const TRect& B);

// ---------------------------------------------------------------------------------------------
// Item icons

// One bitmap per icon kind, null when its file is missing. The kind siOriginal is never drawn
// from here: an entry's own icon is its item's bitmap.
extern std::array<TBitmap*, ScheduleIconCount> ScheduleIconBitmaps;
// Loads "<Folder><name>.bmp" for every kind (Folder ends with the path delimiter); the bitmaps of
// the previous folder are freed first; a file that is missing or unreadable gives null.
void LoadScheduleIcons(const std::string& Folder);
void FreeScheduleIcons();
// Frees the icon bitmaps and the scratch view info of the day headers (program end).
void FreeScheduleDraws();

// The bitmap drawn for Icon of Piece; null when there is none.
TBitmap* IconBitmap(TScheduleIcon Icon, const TSchedulePiece* Piece);
// Room an icon takes on a line of icon size Size, before the gap: Size, or for an item's own
// icon its width scaled to Size; 0 without a bitmap.
int32_t IconExtent(TScheduleIcon Icon, const TSchedulePiece* Piece, int32_t Size);
// The icon size on a line of text height TextHeight with a font of absolute height FontHeight.
int32_t IconSizeFor(int32_t TextHeight, int32_t FontHeight);

// How a row of icons is placed: the icons are Size across, Gap apart, after the margins.
struct RIconRow {
  bool Vertical = false;  // from the top down along the right side, else from the left
  int32_t Size = 0;
  int32_t Gap = 0;
  int32_t MarginTop = 0;   // across the row (from the right in vertical writing)
  int32_t MarginLeft = 0;  // before the first icon
};
// Draws a row of icons from the start of Rect; missing bitmaps take no room. An icon partly
// outside Rect or Clip is cut, not squeezed.
void DrawIcons(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip,
               const std::vector<TScheduleIcon>& Icons, const TSchedulePiece* Piece, const RIconRow& Row);

// How an entry's icons and text are laid out in their box and drawn.
struct RItemTextStyle {
  TViewInfo* ViewInfo = nullptr;  // the font and colours; null keeps the canvas's
  bool Vertical = false;          // vertical writing
  bool Wrap = false;              // lines break at the box's edge, else only at line breaks
  int32_t IconGap = 0;            // after every icon, unscaled
  TRect Margins = {};             // the option's margins (left, top, right, bottom), unscaled
  // Drawing only: the colours over the view info's where set, the back left as it is, and the
  // smoothing (below plain draws plainly).
  TColor Back = clDefault;
  TColor Fore = clDefault;
  bool Transparent = false;
  TTextSmoothing Smooth = smPlain;
  // How much longer the entry's lines are, unrounded, than its rectangle leaves them, over what
  // FListExtentAdjust says of its area (the rounding of a timed entry's place on the axis).
  double ExtentAdjust = 0;
  // The room the entry lies in (its list, time area or bar slot): a line or character of the text
  // less than half inside it is not drawn (RTextLayout::Room). Empty: only the clip cuts.
  TRect Room = {};
  // How far the entry's unrounded top (right edge in vertical writing) lies past its rectangle's:
  // entries one after the other keep their unrounded places.
  double Shift = 0;
};
// The extent of an entry's icons and text, the room its icons take before the text, the lines
// the text breaks into in the room it was measured in, and its extent across the lines (height,
// or width in vertical writing) before it was rounded.
struct RItemTextExtent {
  TPoint Extent = {};
  int32_t IconExtent = 0;
  TIntegers Lines = {};
  double Across = 0;
};
// The extent of Entry's icons and Text in Rect; while measuring the icon rectangles that meet
// Clip are recorded as positions of EntryKind.
RItemTextExtent MeasureItemText(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip,
                                TTableItem* Entry, int32_t EntryKind, const std::string& Text,
                                const RItemTextStyle& Style);
// Draws Icons and Text of Piece into Rect; the text's extent ((0, 0) when nothing was drawn).
// Lines, when given, are the lines MeasureItemText broke the text into: the text is drawn in them
// rather than laid out again for Rect.
TPoint DrawItemText(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const TSchedulePiece* Piece,
                    const TScheduleIconRow& Icons, const std::string& Text, const RItemTextStyle& Style,
                    const TIntegers& Lines = {});
// The list entries of one lane of one day, one below the other (from the right in vertical
// writing), at most 101 of them.
void DrawItemList(const TScheduleDrawState& State, const TRect& ListArea, const TRect& Clip, const RDate& Date,
                  TColor Back, int32_t Lane);

// ---------------------------------------------------------------------------------------------
// Multi-day bars

// The rectangles of one day's piece of a bar: the part of the slot beside the bar, the bar's body
// and its end (on the run's first or last day), the body's thickness inside its insets and the
// insets' size.
struct RBarGeometry {
  TRect Rest = {};
  TRect Body = {};
  TRect EndRect = {};
  int32_t BodyThickness = 0;
  int32_t InsetSize = 0;
};
// The geometry of one day's piece of a bar in Slot. DayKind 1 is the run's first day, 3 its last;
// EndRatio the end length in bar thicknesses.
RBarGeometry BarGeometry(const TScheduleDrawState& State, const TRect& Slot, int32_t DayKind, bool Inset,
                         double EndRatio);
// The end shape of an ArrowKind as DrawBarEnd numbers them: 0 square, 1 round, 2 pointed.
int32_t BarEndShape(int32_t ArrowKind);
double BarEndRatio(int32_t ArrowKind);
bool BarHasInset(int32_t ArrowKind);
// Where a caption of length Length starts along a run from RunStart to RunEnd: centred on the
// whole run, never before its start.
int32_t CaptionStart(int32_t RunStart, int32_t RunEnd, int32_t Length);
// Where a bar's run lies along its line: from its first day's start to its last day's end.
struct RBarRun {
  int32_t Start = 0;
  int32_t End = 0;
};
// The run's extent along the line of Position (see DrawBarArea) for the piece of day DayNo of a
// run of DayCount days.
RBarRun RunExtent(const TScheduleDrawState& State, const TRect& ListArea, int32_t Position, const TRects& LineRects,
                  int32_t DayNo, int32_t DayCount);

// The day whose bar slots DrawBarArea draws: its date and lane, its place along the line of
// the table (Position among LineRects, see RunExtent; none for a day alone) and its ground.
struct RBarDay {
  RDate Date = {};
  int32_t Lane = 0;
  int32_t Position = 0;
  const TRects* LineRects = nullptr;
  TColor Back = clWhite;
};
// The bar slots of one lane of one day at the start of ListArea; their total thickness (0 when
// the bar area is hidden). Exact, when given, gets the thickness unrounded.
int32_t DrawBarArea(const TScheduleDrawState& State, const TRect& ListArea, const TRect& Clip, const RBarDay& Day,
                    double* Exact = nullptr);
// One day's piece of Entry's bar in Slot, in the entry's view info, captioned Text.
void DrawBar(const TScheduleDrawState& State, const TRect& Slot, const TRect& Clip, TTableItem* Entry,
             const std::string& Text, TColor Back, bool Selected, const RBarRun& Run);
// How a bar's end is drawn: over Back in Colour, at the run's start or end, framed FrameWidth
// thick (0: no frame), the frame leaving the body's insets free, in the shape BarEndShape gives.
struct RBarEnd {
  TColor Back = clWhite;
  TColor Colour = clBlack;
  bool IsStart = false;
  int32_t FrameWidth = 0;
  int32_t InsetSize = 0;
  int32_t Shape = 0;
};
void DrawBarEnd(const TScheduleDrawState& State, TCanvas* Canvas, const TRect& EndRect, const TRect& Clip,
                const RBarEnd& End);
void DrawBarBody(const TScheduleDrawState& State, const TRect& Body, const TRect& Clip, int32_t InsetSize,
                 const TSchedulePiece* Piece, TColor Back, TColor Colour, bool Selected);
// The caption of Entry's bar, centred on the run, inside the body where it fits, else from the
// inset beside it.
void DrawBarCaption(const TScheduleDrawState& State, const TRect& Slot, const TRect& Clip, TTableItem* Entry,
                    const std::string& Text, bool Selected, const RBarGeometry& Geometry, const RBarRun& Run);

// ---------------------------------------------------------------------------------------------
// The time area

// The position of Time on the axis of Rect (downwards when Vertical, else rightwards). An axis of
// no length (EndHour not above StartHour) gives the start edge.
int32_t TimeToPos(const TRect& Rect, const RTime& Time, int32_t StartHour, bool Vertical, int32_t EndHour);
// The time at (X, Y), rounded down to Step minutes; NoTime on an axis of no length.
void PosToTime(const TRect& Rect, int32_t X, int32_t Y, RTime& Time, int32_t Step, bool Vertical, int32_t EndHour,
               int32_t StartHour);
// The axis of the drawn part has length: TimeScaleEndHour above TimeScaleStartHour.
bool HasTimeAxis(const TScheduleDrawState& State);
// The top-left corner of a time label of size (TextW, TextH) for the position P on ScaleRect:
// Align 0 centred on P, 2 ending at P, other values starting at P; kept inside the scale.
TPoint PlaceTimeLabel(const TRect& ScaleRect, int32_t P, int32_t TextW, int32_t TextH, int32_t Align,
                      bool Vertical);

void DrawTimeArea(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date, TColor Back,
                  int32_t Lane);
void DrawTimeScale(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                   TColor Back);
void DrawTimeGrid(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                  TColor Back);
void DrawNightShade(const TScheduleDrawState& State, const TRect& Rect, const TRect& Clip, const RDate& Date,
                    TColor Back, bool Sunrise);
void DrawTimeLabel(const TScheduleDrawState& State, const TRect& ScaleRect, const TRect& Clip, const RTime& Time,
                   TRect& LabelRect, TViewInfo* ViewInfo, TColor Back, int32_t Align);

// ---------------------------------------------------------------------------------------------
// Tables, headings and day cells

// The copy of view infos that the day header is drawn with.
extern TViewInfo* ScratchViewInfo;

// Heading texts by kind (see TColumnKind): anything else is "項目".
std::string HeadingText(const TScheduleDrawState& State, int32_t Kind, int32_t Style, const RDate& Date,
                        const RDate& FirstDate);
// The title of lane Lane in a heading: the book's title, with "、他" on the last lane when there
// are more books than lanes.
std::string LaneHeadingText(const TScheduleDrawState& State, int32_t Lane);
// The day text of a day header by DateDayKind and DateDayStyle; its parts on separate lines when
// Lined (a left or right band).
std::string DayHeaderText(const RDate& Date, int32_t Kind, int32_t Style, bool Lined);
// The sample that the day header is measured with.
std::string DayHeaderSample(int32_t Kind, int32_t Style, bool Lined);
// The view info of a day's header: a copy in ScratchViewInfo.
TViewInfo* DayHeaderViewInfo(const TScheduleDrawState& State, const RDate& Date, int32_t BaseMonth);
// The back colour of a day's lanes.
TColor DayBackColor(const TScheduleDrawState& State, const RDate& Date, int32_t BaseMonth);

int32_t MeasureColumnLevelHeader(const TScheduleDrawState& State);
int32_t MeasureColumnVerticalHeader(const TScheduleDrawState& State);
// The day-number band's thickness; Exact, when given, takes it before it is rounded.
int32_t MeasureDayHeader(const TScheduleDrawState& State, double* Exact = nullptr);

// The whole table: headings, separators and cells. While measuring only the positions are taken.
void DrawScheduleTable(TScheduleDrawState& State, const TRect& PartRect, const TRect& Clip, TScheduleBlock& Block,
                       bool DrawLines);
// The headings of one side of the table, the columns' along the top (Columns) or the rows' down
// the left, with their separators; printing, DrawScheduleTable draws the separators after the
// cells.
void DrawHeadingBand(const TScheduleDrawState& State, const TRect& Clip, TScheduleBlock& Block, bool Columns,
                     bool DrawLines);
void DrawDateHeading(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, bool Level,
                     const RColumnInfo& ColumnInfo, const RDate& FirstDate, const RDate& Date);
void DrawLaneHeadings(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, bool DrawLines,
                      TScheduleBlock& Block, const RColumnInfo& ColumnInfo);
void DrawCells(TScheduleDrawState& State, const TRect& PartRect, const TRect& Clip, TScheduleBlock& Block);
void DrawDayCell(const TScheduleDrawState& State, const TRect& Cell, const TRect& Clip, const RDate& Date,
                 TScheduleBlock& Block, int32_t Position, const TRects& LineRects, int32_t BaseMonth);
void DrawLane(const TScheduleDrawState& State, const TRect& Lane, const TRect& Clip, const RDate& Date,
              int32_t Position, const TRects& LineRects, int32_t LaneNo, int32_t BaseMonth);
void DrawDayHeader(const TScheduleDrawState& State, const TRect& Band, const TRect& Clip, const RDate& Date,
                   int32_t BaseMonth);
