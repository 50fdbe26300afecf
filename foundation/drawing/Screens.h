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

// Breaks Text into display lines: Lines gets the byte count of every line in order (a line that
// ends at a hard break includes its CR LF). MaxExtent is the line length in pixels with PixelMode,
// else in columns (one column per byte); MaxChars above 0 breaks at that many columns (1 to 19
// count as 20). A single entry with the whole length means one line.
void WrapTextLines(const std::string& Text, TIntegers& Lines, int32_t MaxExtent, bool IndentFirst, int32_t Indent,
                   TCanvas* Canvas, bool PixelMode, bool WrapToExtent, int32_t MaxChars, int32_t CharSpace,
                   bool ExpandTabs, int32_t TabSize, bool RemoveRuby, bool RemoveAnnotations, bool KeepWords,
                   bool Hang, bool Kinsoku, bool ReserveHalf, const std::string& HangChars,
                   const std::string& NoLineEnd, const std::string& NoLineStart, bool SkipLeadingMark,
                   const std::string& Marks, bool DialogueIndent, const std::string& DialogueMark);

// Number of bytes from the start of Text whose characters fit into MaxWidth pixels, CharSpace
// pixels after each; a tab measures TabWidth.
int32_t CharsFittingWidth(TCanvas* Canvas, const std::string& Text, int32_t MaxWidth, int32_t CharSpace,
                          int32_t TabWidth);

// Lays Text out (when Lines is empty) and draws it in Rect within Clip unless MeasureOnly; Width and
// Height get the size used. Vertical writing runs its lines top to bottom, right to left, with the
// font turned by Angle (270 for the upright vertical face). HorzAlign and VertAlign: 1 the start
// side, 2 the other side, else centred. Smooth 2 to 4 draws anti-aliased at that factor.
void DrawMultiLineText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text,
                       int32_t& Width, int32_t& Height, TIntegers& Lines, bool IndentFirst, int32_t Indent,
                       bool Transparent, int32_t Smooth, bool PixelMode, bool WrapToExtent, int32_t MaxChars,
                       int32_t CharSpace, bool Vertical, int32_t Angle, bool WordWrap, int32_t StartMargin,
                       int32_t EndMargin, int32_t BeforeMargin, int32_t AfterMargin, int32_t HorzAlign,
                       int32_t VertAlign, int32_t LineSpace, bool ExpandTabs, int32_t TabSize, bool RemoveRuby,
                       bool RemoveAnnotations, bool KeepWords, bool Hang, bool Kinsoku, bool ReserveHalf,
                       const std::string& HangChars, const std::string& NoLineStart, const std::string& NoLineEnd,
                       bool SkipLeadingMark, const std::string& Marks, bool DialogueIndent,
                       const std::string& DialogueMark, bool MeasureOnly);

// DrawMultiLineText with a fresh layout; Size gets (width, height).
void DrawTextBox(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text, bool IndentFirst,
                 int32_t Indent, bool Transparent, int32_t Smooth, bool PixelMode, bool WrapToExtent,
                 int32_t MaxChars, int32_t CharSpace, bool Vertical, int32_t Angle, bool WordWrap,
                 int32_t StartMargin, int32_t EndMargin, int32_t BeforeMargin, int32_t AfterMargin,
                 int32_t HorzAlign, int32_t VertAlign, int32_t LineSpace, bool ExpandTabs, int32_t TabSize,
                 bool RemoveRuby, bool RemoveAnnotations, bool KeepWords, bool Hang, bool Kinsoku, bool ReserveHalf,
                 const std::string& HangChars, const std::string& NoLineStart, const std::string& NoLineEnd,
                 bool SkipLeadingMark, const std::string& Marks, bool DialogueIndent,
                 const std::string& DialogueMark, bool MeasureOnly, TPoint& Size);

// The size of Text laid out within MaxExtent pixels along the lines (0: unlimited).
void MeasureTextBox(TCanvas* Canvas, const std::string& Text, int32_t MaxExtent, bool IndentFirst, int32_t Indent,
                    bool PixelMode, bool WrapToExtent, int32_t MaxChars, int32_t CharSpace, bool Vertical,
                    int32_t Angle, bool WordWrap, int32_t StartMargin, int32_t EndMargin, int32_t BeforeMargin,
                    int32_t AfterMargin, int32_t LineSpace, bool ExpandTabs, int32_t TabSize, bool RemoveRuby,
                    bool RemoveAnnotations, bool KeepWords, bool Hang, bool Kinsoku, bool ReserveHalf,
                    const std::string& HangChars, const std::string& NoLineStart, const std::string& NoLineEnd,
                    bool SkipLeadingMark, const std::string& Marks, bool DialogueIndent,
                    const std::string& DialogueMark, TPoint& Size);

// Called by DrawSmoothText on the enlarged picture before it is shrunk, so that the caller can add
// its own marks at the large scale: (Canvas, Rect, Text, Advances, Factor, Y, X).
using TSmoothTextCallback = std::function<void(TCanvas* Canvas, const TRect& Rect, const std::string& Text,
                                               const int32_t* Advances, int32_t Factor, int32_t Y, int32_t X)>;

// Anti-aliased text: Text drawn at (X, Y) Factor times larger on a work bitmap over the canvas's
// brush colour, averaged down and put into Rect within Clip (without the brush colour when
// Transparent). Advances (one per byte, or null) are passed to the large drawing as they are.
// Extra widens the work area by that many pixels.
void DrawSmoothText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, int32_t X, int32_t Y, int32_t Factor,
                    const int32_t* Advances, const std::string& Text, const TSmoothTextCallback& Callback,
                    bool Transparent, int32_t Extra);
