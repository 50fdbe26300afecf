// The text engine of the screen: lays code page 932 text out into lines with the Japanese
// line-breaking rules (characters that may not begin or end a line, punctuation hanging past the
// line end, words kept whole), horizontally or in vertical writing, and draws or measures it in a
// rectangle, plainly or smoothed (drawn large and averaged down).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/painting/Graphics.h"
#include "foundation/text/KivoTypes.h"

// Whether CharsFittingWidth reads the character-width cache.
extern bool UseCharWidthCache;

// The punctuation that may hang past a line's end: labels and hints let it hang, item texts break
// before it like before any other character.
extern const std::string PunctuationHangChars;

// Where the lines of a text sit in their box, along or across them; the alignment options of the
// parts hold these numbers, and any other number centres too.
enum TBoxAlign : int32_t { baCentre = 0, baStart = 1, baEnd = 2 };
// A text drawn plainly, or anti-aliased: drawn that many times larger and averaged down.
enum TTextSmoothing : int32_t { smPlain = 1, smTwofold = 2, smThreefold = 3, smFourfold = 4 };
// The alignment and the smoothing an option's number stands for.
constexpr TBoxAlign BoxAlignOf(int32_t Value) { return static_cast<TBoxAlign>(Value); }
constexpr TTextSmoothing SmoothingOf(int32_t Factor) { return static_cast<TTextSmoothing>(Factor); }

// How a text breaks into display lines. MaxChars above 0 breaks at that many columns (1 to 19
// count as 20); else WrapToExtent breaks at the line length, in pixels with PixelMode, else in
// columns (one column per byte).
struct RLineBreaking {
  int32_t Indent = 0;            // blanks before every line but the first
  bool IndentFirst = false;      // the first line is indented too
  bool PixelMode = true;
  bool WrapToExtent = true;
  int32_t MaxChars = 0;
  int32_t CharSpace = 0;         // pixels after every character
  bool ExpandTabs = false;       // tabs reach the next multiple of TabSize columns
  int32_t TabSize = 4;
  bool RemoveRuby = false;       // ruby markup and annotations take no room
  bool RemoveAnnotations = false;
  bool KeepWords = false;        // a run of half-width letters or digits is not split
  bool Hang = false;             // a character of HangChars may hang past the line end
  std::string HangChars = {};
  bool Kinsoku = false;          // no line begins with a character of NoLineStart or ends with one of NoLineEnd
  std::string NoLineStart = {};
  std::string NoLineEnd = {};
  bool ReserveHalf = false;      // half a character stays free at the line end
  bool SkipLeadingMark = false;  // a leading mark of Marks takes no room
  std::string Marks = {};
  bool DialogueIndent = false;   // the lines of a dialogue stay under its opening DialogueMark
  std::string DialogueMark = {};
  // Pixel lines break by the characters' exact widths (TCanvas::ExactCharWidths) instead of their
  // whole-pixel ones: a text then breaks into the same lines on the screen, at every zoom and on
  // paper, whatever the device rounds.
  bool ExactWidths = false;
  // With ExactWidths: how much longer the exact line length is than the whole pixels given (the
  // rounding of the margins taken off it; may be negative).
  double ExactExtentAdjust = 0;
};

// How a text is laid out in a rectangle and drawn.
struct RTextLayout {
  // Vertical writing runs its lines top to bottom, right to left, with the font turned by Angle
  // (270 for the upright vertical face).
  bool Vertical = false;
  int32_t Angle = 270;
  bool WordWrap = true;          // lines break by Breaking, else only at CR LF
  RLineBreaking Breaking = {};
  int32_t StartMargin = 0;       // along the lines: before their start and after their end
  int32_t EndMargin = 0;
  int32_t BeforeMargin = 0;      // across the lines: before the first and after the last
  int32_t AfterMargin = 0;
  TBoxAlign HorzAlign = baStart;
  TBoxAlign VertAlign = baStart;
  int32_t LineSpace = 0;         // pixels between lines
  bool Transparent = false;      // the background is left as it is
  TTextSmoothing Smooth = smPlain;
  bool MeasureOnly = false;      // nothing is drawn; only the size is worked out
  // Lines placed unrounded: ExactPitch (the font's exact line height, TCanvas::ExactTextHeight,
  // and ExactLineSpace) apart, the first ExactBefore past the box's before side, which lies
  // ExactShift past Rect's (what rounding the box's place took off), and ExactAfter after the last;
  // each line is drawn at the whole pixel nearest its place. A text then shows the same lines at
  // every zoom and resolution in the same room. Only lines placed from the start side across them.
  bool ExactLines = false;
  double ExactBefore = 0;
  double ExactAfter = 0;
  double ExactLineSpace = 0;
  double ExactShift = 0;
  // The room the layout gives the text (its cell or area), which hides what lies outside it: a
  // line less than half of whose height lies inside both it and the drawn rectangle is not drawn,
  // nor a character less than half of whose width does, so that what shows of a text cut at the
  // room's edge does not hang on the pixels of one device. Empty: nothing but the clip hides.
  TRect Room = {};
  // How much more room the room's unrounded far side across the lines (bottom, or left in
  // vertical writing) leaves than its whole pixel: which lines show there is decided by it.
  double RoomEndAdjust = 0;
  // How much further Rect's unrounded end along the lines (right, or bottom in vertical writing)
  // lies out than its whole pixel: which characters show at that end is decided by it.
  double AlongEndAdjust = 0;
};

// Breaks Text into display lines: Lines gets the byte count of every line in order (a line that
// ends at a hard break includes its CR LF). MaxExtent is the line length in pixels with
// Breaking.PixelMode, else in columns. A single entry with the whole length means one line. With
// MaxLines above 0 only that many lines are broken, and the rest of the text follows as one entry.
void WrapTextLines(TCanvas* Canvas, const std::string& Text, int32_t MaxExtent, const RLineBreaking& Breaking,
                   TIntegers& Lines, int32_t MaxLines = 0);

// Number of bytes from the start of Text whose characters fit into MaxWidth pixels, CharSpace
// pixels after each; a tab measures TabWidth.
int32_t CharsFittingWidth(TCanvas* Canvas, const std::string& Text, int32_t MaxWidth, int32_t CharSpace,
                          int32_t TabWidth);

// The lines of a text and the size they take: the byte count of every line (as WrapTextLines gives
// them), the width and height used, and the size across the lines before it was rounded
// (RTextLayout::ExactLines; else the rounded one).
struct RTextLines {
  TIntegers Lines = {};
  int32_t Width = 0;
  int32_t Height = 0;
  double ExactAcross = 0;
};

// Lays Text out (when Result.Lines is empty, else draws it in those lines) and draws it in Rect
// within Clip; Result gets the size used. Lines placed from the start side are laid out only as far
// as Rect reaches, and one more: the size of a text that goes on past Rect is larger than Rect, not
// the text's whole size. A text broken by exact widths (RLineBreaking::ExactWidths) is drawn in
// them: each character where the breaking measured it, so none the line was measured to hold is
// pushed past its end by the device's own widths.
void DrawMultiLineText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text,
                       const RTextLayout& Layout, RTextLines& Result);

// DrawMultiLineText with a fresh layout; Size gets (width, height).
void DrawTextBox(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text,
                 const RTextLayout& Layout, TPoint& Size);

// The widest of Text's lines (broken only at CR LF) in the canvas font, with the room an italic
// font leans into (a quarter of its height).
int32_t LongestLineWidth(TCanvas* Canvas, const std::string& Text);
// Lowers the canvas font until the widest line of Text fits Length pixels (never below a height of
// 1): from the height in proportion to the room, then a pixel at a time. The height keeps its sign
// (a character's height, or its cell's).
void FitFontToLength(TCanvas* Canvas, const std::string& Text, int32_t Length);

// The size of Text laid out within MaxExtent pixels along the lines (0: unlimited), as an opaque
// box drawn plainly from the start side would take: Transparent, Smooth, the alignments and
// MeasureOnly of Layout are not read. With MaxAcross above 0 only the lines that reach into so
// many pixels across them are measured (DrawMultiLineText): a size larger than that means the
// text does not fit.
void MeasureTextBox(TCanvas* Canvas, const std::string& Text, int32_t MaxExtent, const RTextLayout& Layout,
                    TPoint& Size, int32_t MaxAcross = 0);

// Called by DrawSmoothText on the enlarged picture before it is shrunk, so that the caller can add
// its own marks at the large scale: (Canvas, Rect, Text, Advances, Factor, Y, X).
using TSmoothTextCallback = std::function<void(TCanvas* Canvas, const TRect& Rect, const std::string& Text,
                                               const int32_t* Advances, int32_t Factor, int32_t Y, int32_t X)>;

// How DrawSmoothText draws: Factor times larger (1 to 4), with Advances (one per byte, or null)
// passed to the large drawing as they are, Callback (or none) on the large picture, without the
// brush colour when Transparent, the work area widened by Extra pixels.
struct RSmoothText {
  int32_t Factor = 2;
  const int32_t* Advances = nullptr;
  TSmoothTextCallback Callback = nullptr;
  bool Transparent = false;
  int32_t Extra = 0;
};
// Anti-aliased text: Text drawn at At larger on a work bitmap over the canvas's brush colour,
// averaged down and put into Rect within Clip.
void DrawSmoothText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TPoint& At, const std::string& Text,
                    const RSmoothText& Smooth);
