#include "foundation/drawing/Screens.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/text/Strs.h"

bool UseCharWidthCache = true;

namespace {

int32_t Length(const std::string& Text) { return static_cast<int32_t>(Text.size()); }

// The font's height in pixels; a font without a height of its own is as high as its text.
int32_t AbsFontHeight(TCanvas* Canvas) {
  const int32_t h = std::abs(Canvas->Font.GetHeight());
  return h > 0 ? h : Canvas->TextHeight("0");
}

// Breaks one text into display lines.
class TLineBreaker {
public:
 TLineBreaker(const std::string& Text, const RLineBreaking& Options, TCanvas* Canvas, int32_t MaxExtent,
              int32_t MaxLines)
     : FText(Text),
       FOptions(Options),
       FCanvas(Canvas),
       FMaxExtent(MaxExtent),
       FMaxLines(MaxLines),
       FLength(Length(Text)),
       FMaxChars(Options.MaxChars >= 1 && Options.MaxChars <= 19 ? 20 : Options.MaxChars),
       FLead(Text.size() + 2, false),
       FTrail(Text.size() + 2, false),
       FColumns{.ExpandTabs = Options.ExpandTabs,
                .TabSize = Options.TabSize,
                .RemoveRuby = Options.RemoveRuby,
                .RemoveAnnotations = Options.RemoveAnnotations,
                .SkipLeadingMark = Options.SkipLeadingMark,
                .Marks = Options.Marks,
                .DialogueIndent = Options.DialogueIndent,
                .DialogueMark = Options.DialogueMark} {
   for (int32_t p = 1; p <= FLength; ++p) {
     if (IsLeadByteValue(static_cast<unsigned char>(Text[p - 1])) && p < FLength) {
       FLead[p] = true;
       FTrail[++p] = true;
     }
   }
   FHasTab = Options.ExpandTabs && Text.find('\t') != std::string::npos;
   FFontHeight = AbsFontHeight(Canvas);
   // No character is wider than its font is high: a line of so many characters surely fits.
   FWidest = FFontHeight;
   if (Options.ExactWidths && Canvas->Font.GetExactHeight() != 0) FWidest = std::abs(Canvas->Font.GetExactHeight());
   FHalf = RoundEven(FFontHeight / 2.0);
   FBlankWidth = FHalf;
 }

  // False when the text is one line without measuring each line (the fast paths).
  bool NeedsBreaking() {
    if (!FOptions.PixelMode && FMaxChars >= 1 && FMaxChars - (FOptions.IndentFirst ? FOptions.Indent : 0) >= FLength &&
        !FHasTab && FText.find("\r\n") == std::string::npos)
      return false;
    if (FOptions.PixelMode && FOptions.WrapToExtent && FText.find("\r\n") == std::string::npos) {
      if (FOptions.Hang) FMaxExtent -= FFontHeight;
      if (FOptions.ReserveHalf) FMaxExtent -= FHalf;
      if (FMaxExtent + Adjust() >= (FOptions.CharSpace + FWidest) * CharCount(FText)) return false;
      FBlankWidth = FCanvas->TextWidth(" ");
    }
    return true;
  }

  TIntegers Break() {
    TIntegers lines;
    for (int32_t from = 1, i = 0; from <= FLength; ++i) {
      // The lines past those asked for are not broken: the rest of the text is one entry.
      if (FMaxLines > 0 && i == FMaxLines) {
        lines.push_back(FLength - from + 1);
        break;
      }
      const int32_t indent = FOptions.IndentFirst || i > 0 ? FOptions.Indent : 0;
      const int32_t paragraph = ParagraphLength(from);
      // A line never runs past its hard break, and one that ends there needs no rules.
      int32_t g = std::min(FirstGuess(from, paragraph, indent), paragraph);
      if (g < paragraph) g = ApplyRules(from, g);
      lines.push_back(g);
      from += g;
    }
    return lines;
  }

private:
  // Bytes from From to the end of the text or through the next CR LF.
  int32_t ParagraphLength(int32_t From) const {
    const std::size_t brk = FText.find("\r\n", From - 1);
    return brk == std::string::npos ? FLength - From + 1 : static_cast<int32_t>(brk) + 3 - From;
  }

  int32_t CharLen(int32_t Pos) const { return FLead[Pos] ? 2 : 1; }
  std::string CharAt(int32_t Pos) const { return FText.substr(Pos - 1, CharLen(Pos)); }
  // Start of the character that ends at or holds Pos.
  int32_t CharStart(int32_t Pos) const { return FTrail[Pos] ? Pos - 1 : Pos; }

  // The bytes from From that fill Columns display columns after Indent columns.
  int32_t BytesFilling(int32_t From, int32_t Columns, int32_t Indent) const {
    FColumns.Indent = Indent;
    return ColumnToCharPos(FText, From, Columns, FColumns) - From + 1;
  }

  int32_t FirstGuess(int32_t From, int32_t Paragraph, int32_t Indent) const {
    const RLineBreaking& o = FOptions;
    if (FMaxChars > 0)
      return FMaxChars - Indent < Paragraph || FHasTab ? BytesFilling(From, FMaxChars, Indent) : Paragraph;
    if (o.WrapToExtent && o.PixelMode) {
      const int64_t avail = FMaxExtent - (Indent > 0 ? static_cast<int64_t>(FBlankWidth) * Indent : 0);
      const int32_t fit = PlainText() ? PlainFit(From, Paragraph, avail) : MarkedFit(From, Paragraph, avail);
      if (fit < 0) return Paragraph;
      // Not even one character fits: the line takes one character.
      return fit > 0 ? BytesFilling(From, fit + Indent, Indent) : 0;
    }
    if (o.WrapToExtent) {
      const int32_t cell = std::max(o.CharSpace + FHalf, 1);
      const int32_t columns = RoundEven(static_cast<double>(FMaxExtent) / cell) - (o.Hang ? 2 : 0) - (o.ReserveHalf ? 1 : 0);
      return BytesFilling(From, columns, Indent);
    }
    return Paragraph;
  }

  // Whether the text shows as it stands: no markup to take off and no tabs to expand.
  bool PlainText() const { return !FOptions.RemoveAnnotations && !FOptions.RemoveRuby && !FOptions.ExpandTabs; }

  // The bytes of the paragraph from From that fit Avail pixels; -1 when all of it surely does
  // (each character at most a font height and its spacing).
  int32_t MarkedFit(int32_t From, int32_t Paragraph, int64_t Avail) const {
    const std::string rest = VisibleText(From, Paragraph);
    if (Avail + Adjust() >= (FOptions.CharSpace + FWidest) * CharCount(rest)) return -1;
    return Fitting(rest, Avail);
  }

  // MarkedFit for a plain text, reading only what the line can hold, so that a long paragraph is
  // not counted and copied again for each of its lines.
  int32_t PlainFit(int32_t From, int32_t Paragraph, int64_t Avail) const {
    const RLineBreaking& o = FOptions;
    const double cell = o.CharSpace + FWidest;
    if (cell <= 0 || o.CharSpace < 0) return MarkedFit(From, Paragraph, Avail);
    int32_t bytes = Paragraph;
    if (bytes >= 2 && FText.compare(From - 1 + bytes - 2, 2, "\r\n") == 0) bytes -= 2;
    // A character takes at most two bytes: more bytes than twice the characters that surely fit
    // are more characters than that.
    const double exact = Avail + Adjust();
    if (exact >= 0 && bytes <= 2 * (exact / cell) + 2 && exact >= cell * CharCount(FText.substr(From - 1, bytes)))
      return -1;
    // The measure stops at the first character that does not fit; a window is enough when that
    // character lies whole inside it, else the window doubles.
    for (int64_t window = 256;; window *= 2) {
      const int32_t taken = static_cast<int32_t>(std::min<int64_t>(window, bytes));
      const int32_t fit = Fitting(FText.substr(From - 1, taken), Avail);
      if (taken == bytes || fit + 2 <= taken) return fit;
    }
  }

  // What exact widths add to the pixels a line has.
  double Adjust() const { return FOptions.ExactWidths ? FOptions.ExactExtentAdjust : 0; }

  // The bytes from the start of Text whose characters fit Avail pixels.
  int32_t Fitting(const std::string& Text, int64_t Avail) const {
    if (!FOptions.ExactWidths) return CharsFittingWidth(FCanvas, Text, AvailWidth(Avail), FOptions.CharSpace, FHalf);
    FCanvas->ExactCharWidths(Text, FWidths);
    const double maxWidth = Avail + Adjust();
    double sum = 0;
    int32_t p = 1;
    for (double width : FWidths) {
      if (p > Length(Text)) break;
      const int32_t len = IsLeadByteValue(static_cast<unsigned char>(Text[p - 1])) && p < Length(Text) ? 2 : 1;
      if (Text[p - 1] == '\t') width = FHalf;
      if (sum + width > maxWidth) break;
      sum += width + FOptions.CharSpace;
      p += len;
    }
    return p - 1;
  }

  static int32_t AvailWidth(int64_t Avail) {
    return static_cast<int32_t>(std::clamp<int64_t>(Avail, INT32_MIN, INT32_MAX));
  }

  // The paragraph from From without its CR LF, as it shows: markup removed and tabs expanded as
  // asked.
  std::string VisibleText(int32_t From, int32_t Paragraph) const {
    std::string rest = FText.substr(From - 1, Paragraph);
    if (rest.ends_with("\r\n")) rest.resize(rest.size() - 2);
    if (FOptions.RemoveAnnotations) rest = RemoveAnnotations(rest);
    if (FOptions.RemoveRuby) rest = RemoveRubi(rest);
    if (FOptions.ExpandTabs) rest = ExpandTabs(rest, FOptions.TabSize, ' ');
    return rest;
  }

  // The break of a line of G bytes from From that is not the last: whole characters, hanging
  // punctuation, the characters that may not end or begin a line, kept words and line ends.
  int32_t ApplyRules(int32_t From, int32_t G) const {
    if (From + G - 1 >= FLength) return FLength - From + 1;
    if (G >= 1 && FLead[From + G - 1]) --G;
    if (G < 1) G = CharLen(From);
    const RLineBreaking& o = FOptions;
    bool hung = false;
    if (o.Hang && !o.HangChars.empty() && From + G <= FLength && PosText(CharAt(From + G), o.HangChars) > 0) {
      G += CharLen(From + G);
      hung = true;
    }
    if (o.Kinsoku && !hung) G = ApplyKinsoku(From, G);
    if (o.KeepWords) G = KeepWord(From, G);
    if (From + G <= FLength && FText[From + G - 1] == '\r') ++G;
    if (From + G <= FLength && FText[From + G - 1] == '\n') ++G;
    return G;
  }

  // A rule never empties a line: it would take no text and the layout would stand still.
  int32_t ApplyKinsoku(int32_t From, int32_t G) const {
    const RLineBreaking& o = FOptions;
    if (!o.NoLineEnd.empty()) {
      const int32_t last = LastVisibleChar(From, G);
      if (last > From && PosText(CharAt(last), o.NoLineEnd) > 0) G = last - From;
    }
    if (!o.NoLineStart.empty() && From + G <= FLength && PosText(CharAt(From + G), o.NoLineStart) > 0) {
      const int32_t last = CharStart(From + G - 1);
      if (last > From) G = last - From;
    }
    return G;
  }

  // Start of the last character of the line that is not hidden markup; 0 when there is none.
  int32_t LastVisibleChar(int32_t From, int32_t G) const {
    const RLineBreaking& o = FOptions;
    BuildHiddenFlags(FText, o.Marks, o.RemoveRuby, o.SkipLeadingMark, o.RemoveAnnotations);
    for (int32_t p = CharStart(From + G - 1); p >= From; p = CharStart(p - 1)) {
      if (p >= static_cast<int32_t>(HiddenFlags.size()) || !HiddenFlags[p]) return p;
      if (p == 1) break;
    }
    return 0;
  }

  // Moves the break before a run of half-width letters or digits that the next line continues.
  int32_t KeepWord(int32_t From, int32_t G) const {
    if (From + G > FLength) return G;
    const int32_t kind = GetCharKind(FText, From + G, 0);
    if (kind != 1 && kind != 2) return G;
    int32_t p = From + G;
    while (p - 1 >= From && !FLead[p - 1] && !FTrail[p - 1] && GetCharKind(FText, p - 1, 0) == kind) --p;
    return p > From ? p - From : G;
  }

  const std::string& FText;
  const RLineBreaking& FOptions;
  TCanvas* FCanvas;
  int64_t FMaxExtent;
  int32_t FMaxLines;  // 0: every line
  int32_t FLength;
  int32_t FMaxChars;  // 1 to 19 columns count as 20
  std::vector<bool> FLead;   // by byte position: the first byte of a double-byte character
  std::vector<bool> FTrail;  // by byte position: the second byte of a double-byte character
  // How BytesFilling counts columns; its Indent is set for each call.
  mutable RColumnCounting FColumns;
  bool FHasTab = false;
  int32_t FFontHeight = 0;
  double FWidest = 0;
  mutable std::vector<double> FWidths;
  int32_t FHalf = 0;
  int32_t FBlankWidth = 0;
};

}  // namespace

void WrapTextLines(TCanvas* Canvas, const std::string& Text, int32_t MaxExtent, const RLineBreaking& Breaking,
                   TIntegers& Lines, int32_t MaxLines) {
  Lines.assign(1, Length(Text));
  if (Text.empty() || !Canvas || MaxExtent == 0 || MaxExtent == MaxInt ||
      (!Breaking.WrapToExtent && Breaking.MaxChars <= 0))
    return;
  TLineBreaker breaker(Text, Breaking, Canvas, MaxExtent, std::max(MaxLines, 0));
  if (breaker.NeedsBreaking()) Lines = breaker.Break();
}

int32_t CharsFittingWidth(TCanvas* Canvas, const std::string& Text, int32_t MaxWidth, int32_t CharSpace,
                          int32_t TabWidth) {
  int64_t sum = 0;
  int32_t p = 1;
  while (p <= Length(Text)) {
    int32_t len = 1, width = 0;
    MeasureCharAt(Canvas, Text, p, len, width, UseCharWidthCache, TabWidth);
    if (sum + width > MaxWidth) break;
    sum += width + CharSpace;
    p += len;
  }
  return p - 1;
}

const std::string PunctuationHangChars = ",.､｡、。，．｣」』";

namespace {

// Where the lines of a text go: the options of DrawMultiLineText that place and draw them.
struct TTextPlacement {
  TRect R;
  TRect Clip;
  int32_t Pitch = 0;
  int32_t Count = 0;
  bool Vertical = false;
  int32_t Mode = 90;  // the angle the text runs at in vertical writing
  int32_t StartMargin = 0, EndMargin = 0, BeforeMargin = 0, AfterMargin = 0;
  TBoxAlign HorzAlign = baStart, VertAlign = baStart;
  int32_t FirstCharWidth = 0;  // added to the start of every line after the first
  // Lines placed unrounded from the start side across them (RTextLayout::ExactLines): the pitch,
  // and the place of the first line's before side from R's.
  bool Exact = false;
  double ExactPitch = 0;
  double ExactFirst = 0;
};

// The whole pixel nearest X (halves upwards, so that lines placed one after the other never
// overlap nor leave a gap).
int64_t NearestPixel(double X) { return static_cast<int64_t>(std::floor(X + 0.5)); }

// The unrounded place of line I's before side: its top, or its right edge in vertical writing.
double ExactLineStart(const TTextPlacement& P, int32_t I) {
  const double along = P.ExactFirst + I * P.ExactPitch;
  return P.Vertical ? P.R.Right - along : P.R.Top + along;
}

// The line's box and the text's origin in horizontal writing.
// Start gets the line's top before its box is widened to the rectangle's edge.
void PlaceHorizontal(const TTextPlacement& P, int32_t I, int32_t TextW, int32_t TextH, TRect& Box, TPoint& At,
                     double& Start) {
  const TRect& r = P.R;
  int64_t top, bottom;
  if (P.Exact) {
    Start = ExactLineStart(P, I);
    top = NearestPixel(Start);
    bottom = NearestPixel(Start + P.ExactPitch);
  } else {
    if (P.VertAlign == baStart)
      top = r.Top + P.BeforeMargin + static_cast<int64_t>(I) * P.Pitch;
    else if (P.VertAlign == baEnd)
      top = r.Bottom - P.AfterMargin - static_cast<int64_t>(P.Count - I) * P.Pitch;
    else top = std::max<int64_t>(r.Top, r.Top + (r.Height() - static_cast<int64_t>(P.Pitch) * P.Count) / 2) +
               static_cast<int64_t>(I) * P.Pitch;
    bottom = top + P.Pitch;
    Start = static_cast<double>(top);
  }
  int64_t y = top;
  if (P.Count == 1 && P.VertAlign == baEnd)
    y = r.Bottom - P.AfterMargin - TextH;
  else if (P.Count == 1 && P.VertAlign != baStart)
    y = r.Top + (r.Height() - TextH) / 2;
  int64_t x;
  if (P.HorzAlign == baStart)
    x = r.Left + P.StartMargin + (I > 0 ? P.FirstCharWidth : 0);
  else if (P.HorzAlign == baEnd)
    x = r.Right - P.EndMargin - TextW;
  else x = r.Left + (r.Width() - TextW) / 2;
  Box = {r.Left, static_cast<int32_t>(top), r.Right, static_cast<int32_t>(bottom)};
  if (I == 0) Box.Top = r.Top;
  if (I == P.Count - 1) Box.Bottom = r.Bottom;
  At = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// The column's box and the text's origin in vertical writing: the origin is where the text ends
// when it runs upwards (mode 90), else where it begins. Start gets the column's right edge before
// its box is widened to the rectangle's edge.
void PlaceVertical(const TTextPlacement& P, int32_t I, int32_t TextW, TRect& Box, TPoint& At, double& Start) {
  const TRect& r = P.R;
  const bool up = P.Mode == 90;
  int64_t c, left;
  if (P.Exact) {
    Start = ExactLineStart(P, I);
    c = NearestPixel(Start);
    left = NearestPixel(Start - P.ExactPitch);
  } else {
    if (P.HorzAlign == baStart)
      c = r.Right - static_cast<int64_t>(I) * P.Pitch - P.BeforeMargin;
    else if (P.HorzAlign == baEnd)
      c = r.Left + static_cast<int64_t>(P.Count - I) * P.Pitch + P.AfterMargin;
    else c = std::min<int64_t>(r.Right, r.Right - (r.Width() - static_cast<int64_t>(P.Pitch) * P.Count) / 2) -
             static_cast<int64_t>(I) * P.Pitch;
    left = c - P.Pitch;
    Start = static_cast<double>(c);
  }
  int64_t y;
  if (P.VertAlign == baStart)
    y = r.Top + P.StartMargin + (up ? TextW : 0) + (I > 0 ? P.FirstCharWidth : 0);
  else if (P.VertAlign == baEnd)
    y = r.Bottom - P.EndMargin - (up ? 0 : TextW);
  else y = up ? r.Bottom - (r.Height() - TextW) / 2 : r.Top + (r.Height() - TextW) / 2;
  Box = {static_cast<int32_t>(left), r.Top, static_cast<int32_t>(c), r.Bottom};
  if (I == 0) Box.Right = r.Right;
  if (I == P.Count - 1) Box.Left = r.Left;
  At = {static_cast<int32_t>(P.Mode == 270 ? c : left), static_cast<int32_t>(y)};
}

// One advance per byte: the character's width and the spacing on its first byte, 0 on a trail.
std::vector<int32_t> SpacedAdvances(TCanvas* Canvas, const std::string& S, int32_t CharSpace) {
  std::vector<int32_t> advances(S.size(), 0);
  for (int32_t p = 1; p <= Length(S);) {
    int32_t len = 1, width = 0;
    MeasureCharAt(Canvas, S, p, len, width, false, 0);
    advances[p - 1] = width + CharSpace;
    p += len;
  }
  return advances;
}

// Whether a line shows in its room (RTextLayout::Room): at least half of its height, Height
// across it from Start (its top, or its right edge in vertical writing), lies inside Shown (the
// room within the drawn rectangle), whose far side lies EndAdjust further out unrounded.
bool LineShows(bool Vertical, double Start, double Height, const TRect& Shown, double EndAdjust) {
  const double from = Vertical ? Start - Height : Start, to = from + Height;
  const double inside = Vertical ? std::min<double>(to, Shown.Right) - std::max<double>(from, Shown.Left - EndAdjust)
                                 : std::min<double>(to, Shown.Bottom + EndAdjust) - std::max<double>(from, Shown.Top);
  return 2 * inside >= Height;
}

// One line as it is drawn: Text from At, Width long, each character moving on by its advance
// (Advances, one per byte as DrawnAdvances gives them; empty: the font's widths and CharSpace).
struct TDrawnLine {
  const std::string& Text;
  TPoint At;
  int32_t Width = 0;
  const std::vector<int32_t>& Advances;
  int32_t CharSpace = 0;
};

// Clip narrowed along the line to the characters of Line at least half of whose width lies within
// Shown along the line, whose end lies EndAdjust further out unrounded; false when none does.
// Lines running upwards (vertical writing at 90 degrees) are left as they are.
bool ShownChars(TCanvas* Canvas, const TTextPlacement& P, const TDrawnLine& Line, const TRect& Shown, double EndAdjust,
                TRect& Clip) {
  if (P.Vertical && P.Mode == 90) return true;
  const std::string& S = Line.Text;
  const int64_t start = P.Vertical ? Line.At.Y : Line.At.X;
  const int32_t from = P.Vertical ? Shown.Top : Shown.Left;
  const double to = (P.Vertical ? Shown.Bottom : Shown.Right) + EndAdjust;
  if (start >= from && start + Line.Width <= to) return true;
  int64_t x = start, first = -1, last = -1;
  for (size_t i = 0; i < S.size();) {
    const size_t len = IsLeadByteValue(static_cast<unsigned char>(S[i])) && i + 1 < S.size() ? 2 : 1;
    const int32_t advance = Line.Advances.empty()
                                ? Canvas->TextWidth(S.substr(i, len)) + Line.CharSpace
                                : Line.Advances[i] + (len == 2 ? Line.Advances[i + 1] : 0);
    const double inside = std::min<double>(x + advance, to) - static_cast<double>(std::max<int64_t>(x, from));
    if (advance > 0 && 2 * inside >= advance) {
      if (first < 0) first = x;
      last = x + advance;
    }
    x += advance;
    i += len;
  }
  if (first < 0) return false;
  int32_t& lo = P.Vertical ? Clip.Top : Clip.Left;
  int32_t& hi = P.Vertical ? Clip.Bottom : Clip.Right;
  lo = static_cast<int32_t>(std::max<int64_t>(lo, first));
  hi = static_cast<int32_t>(std::min<int64_t>(hi, last));
  return lo < hi;
}

// The advance of every byte of S as the line is drawn: a character's on its first byte with
// CharSpace after it, 0 on a trail. A line broken by exact widths is drawn in them: each character
// at its unrounded place from the line's start, rounded there, so that what was measured to fit
// the line is what is drawn in it, whatever the device's own (hinted) widths. Else the font's
// widths, and none (empty) for a line without spacing, which the font's own advances draw.
void DrawnAdvances(TCanvas* Canvas, const std::string& S, const RLineBreaking& Breaking, std::vector<int32_t>& Advances) {
  Advances.clear();
  if (!Breaking.ExactWidths) {
    if (Breaking.CharSpace != 0) Advances = SpacedAdvances(Canvas, S, Breaking.CharSpace);
    return;
  }
  std::vector<double> widths;
  Canvas->ExactCharWidths(S, widths);
  Advances.assign(S.size(), 0);
  double along = 0;
  int64_t drawn = 0;
  size_t k = 0;
  for (size_t i = 0; i < S.size() && k < widths.size(); ++k) {
    const size_t len = IsLeadByteValue(static_cast<unsigned char>(S[i])) && i + 1 < S.size() ? 2 : 1;
    along += widths[k] + Breaking.CharSpace;
    const int64_t next = NearestPixel(along);
    Advances[i] = static_cast<int32_t>(next - drawn);
    drawn = next;
    i += len;
  }
}

// The byte count of every line broken only at CR LF (one MaxInt entry without any).
TIntegers HardLines(const std::string& Text) {
  if (Text.find("\r\n") == std::string::npos) return {MaxInt};
  TIntegers lines;
  std::size_t start = 0;
  for (std::size_t brk; (brk = Text.find("\r\n", start)) != std::string::npos; start = brk + 2)
    lines.push_back(static_cast<int32_t>(brk + 2 - start));
  lines.push_back(static_cast<int32_t>(Text.size() - start));
  return lines;
}

// The number of lines worth laying out in Rect: lines placed from the start side that begin past
// its far side never show, so only those that reach into it and one more (which tells the size
// that the text goes on) are broken, measured and drawn; 0 when every line may show.
int32_t ShownLines(const RTextLayout& Layout, const TRect& Rect, double Pitch, double Before, size_t TextSize) {
  if (Pitch <= 0 || (Layout.Vertical ? Layout.HorzAlign : Layout.VertAlign) != baStart) return 0;
  const double across = static_cast<double>(Layout.Vertical ? Rect.Width() : Rect.Height()) - Before;
  const double fitting = std::floor(std::max(across, 0.0) / Pitch);
  if (fitting >= static_cast<double>(TextSize)) return 0;
  const int64_t lines = static_cast<int64_t>(fitting) + 2;
  // A text has no more lines than bytes.
  return lines < static_cast<int64_t>(TextSize) ? static_cast<int32_t>(lines) : 0;
}

// The start of a long line S that runs past Along pixels, placed from the start side: the
// characters after it begin past the far side and never show. S itself when S is not that long
// (an ordinary line is drawn whole, as it always was), or when its start does not reach that far
// (characters without width).
std::string ShownStart(TCanvas* Canvas, const std::string& S, int64_t Along, int32_t CharSpace) {
  // A character takes at least a pixel and at most two bytes.
  const size_t bytes = std::max<size_t>(static_cast<size_t>(std::max<int64_t>(Along, 0)) * 2 + 2, 4096);
  if (S.size() <= bytes) return S;
  size_t end = 0;
  while (end < bytes) end += IsLeadByteValue(static_cast<unsigned char>(S[end])) ? 2 : 1;
  std::string head = S.substr(0, end);
  const int64_t width = Canvas->TextWidth(head) + static_cast<int64_t>(CharSpace) * CharCount(head);
  return width > Along ? head : S;
}

}  // namespace

void DrawMultiLineText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text,
                       const RTextLayout& Layout, RTextLines& Result) {
  const RLineBreaking& breaking = Layout.Breaking;
  TIntegers& Lines = Result.Lines;
  int32_t& Width = Result.Width;
  int32_t& Height = Result.Height;
  Width = 0;
  Height = 0;
  Result.ExactAcross = 0;
  if (!Canvas || !RectsOverlap(Rect, Clip)) return;
  TRect clip;
  ClipRectTo(Clip, Rect, clip);
  const int64_t extent =
      static_cast<int64_t>(Layout.Vertical ? Rect.Height() : Rect.Width()) - Layout.StartMargin - Layout.EndMargin;
  if ((Text.empty() && !Layout.Transparent) || extent < 1) {
    // Measuring never paints.
    if (!Layout.MeasureOnly) FillClippedBrush(Canvas, Rect, clip);
    return;
  }
  const int32_t fontHeight = AbsFontHeight(Canvas);
  const int32_t pitch = Layout.LineSpace + Canvas->TextHeight("0");
  const bool exact =
      Layout.ExactLines && (Layout.Vertical ? Layout.HorzAlign : Layout.VertAlign) == baStart;
  // The line's own height, and the pitch, before they are rounded.
  const double lineHeight = exact ? Canvas->ExactTextHeight() : pitch - Layout.LineSpace;
  const double exactPitch = exact ? lineHeight + Layout.ExactLineSpace : pitch;
  const int32_t shown = ShownLines(Layout, Rect, exactPitch,
                                   exact ? Layout.ExactShift + Layout.ExactBefore : Layout.BeforeMargin, Text.size());
  if (Lines.empty()) {
    int64_t length = extent;
    if (!breaking.PixelMode)
      length = breaking.MaxChars > 0 ? breaking.MaxChars : extent / std::max(fontHeight, 1) * 2;
    const int32_t wrapLength = static_cast<int32_t>(std::min<int64_t>(length, MaxInt));
    if (Layout.WordWrap) WrapTextLines(Canvas, Text, wrapLength, breaking, Lines, shown);
    else Lines = HardLines(Text);
  }

  TTextPlacement place;
  place.R = Rect;
  place.Clip = clip;
  place.Pitch = pitch;
  place.Count = static_cast<int32_t>(shown > 0 ? std::min<size_t>(Lines.size(), shown) : Lines.size());
  place.Vertical = Layout.Vertical;
  place.StartMargin = Layout.StartMargin;
  place.EndMargin = Layout.EndMargin;
  place.BeforeMargin = Layout.BeforeMargin;
  place.AfterMargin = Layout.AfterMargin;
  place.HorzAlign = Layout.HorzAlign;
  place.VertAlign = Layout.VertAlign;
  place.Exact = exact;
  place.ExactPitch = exactPitch;
  place.ExactFirst = Layout.ExactShift + Layout.ExactBefore;
  if (breaking.Indent > 0 && !Text.empty() && (Layout.Vertical ? Layout.VertAlign : Layout.HorzAlign) == baStart)
    place.FirstCharWidth = Canvas->TextWidth(Text.substr(0, IsLeadByte(Text, 1) ? 2 : 1));
  if (Layout.Vertical && !Layout.MeasureOnly) {
    // The text runs the way the font is turned.
    place.Mode = Layout.Angle;
    SetFontAngle(&Canvas->Font, Layout.Angle, true);
  }
  if (!Layout.MeasureOnly) Canvas->Brush.Style = Layout.Transparent && Layout.Smooth == smPlain ? bsClear : bsSolid;
  // The room that decides what of each line shows, within the rectangle.
  const bool roomed = !IsZeroRect(Layout.Room);
  TRect room = Rect;
  if (roomed) IntersectRects(Rect, Layout.Room, room);

  // A line far longer than the rectangle is measured and drawn only as far as it shows, when its
  // place does not hang on its whole width.
  const bool fromStart = (Layout.Vertical ? Layout.VertAlign : Layout.HorzAlign) == baStart &&
                         (!Layout.Vertical || Layout.MeasureOnly || place.Mode != 90) && breaking.CharSpace >= 0;
  const int64_t along = Layout.Vertical ? Rect.Height() : Rect.Width();
  std::vector<int32_t> advances;
  int64_t widest = 0;
  int32_t pos = 1;
  for (int32_t i = 0; i < place.Count; ++i) {
    std::string s = Text.substr(std::min<std::size_t>(pos - 1, Text.size()), Lines[i]);
    pos += static_cast<int32_t>(s.size());
    if (breaking.RemoveRuby) s = RemoveRubi(s);
    if (breaking.RemoveAnnotations) s = ::RemoveAnnotations(s);
    while (s.ends_with("\r\n")) s.resize(s.size() - 2);
    if (fromStart) s = ShownStart(Canvas, s, along, breaking.CharSpace);
    DrawnAdvances(Canvas, s, breaking, advances);
    // The drawn width: with character spacing every character takes its spacing too.
    int64_t drawnW = 0;
    for (int32_t a : advances) drawnW += a;
    const int32_t textW = advances.empty() ? Canvas->TextWidth(s) + breaking.CharSpace * CharCount(s)
                                           : static_cast<int32_t>(std::clamp<int64_t>(drawnW, 0, MaxInt));
    widest = std::max<int64_t>(widest, textW);
    if (Layout.MeasureOnly) continue;
    TRect box;
    TPoint at;
    double start = 0;
    if (Layout.Vertical) PlaceVertical(place, i, textW, box, at, start);
    else PlaceHorizontal(place, i, textW, Canvas->TextHeight(s), box, at, start);
    if (!RectsOverlap(box, clip)) continue;
    TRect shown;
    ClipRectTo(box, clip, shown);
    if (roomed) {
      // What the room hides is not drawn: its ground within the room is, unless the text is
      // transparent.
      if (!RectsOverlap(shown, room)) continue;
      IntersectRects(shown, room, shown);
      TRect visible = shown;
      // The room's far side is the rectangle's where that ends first.
      const bool roomEnds = Layout.Vertical ? room.Left == Layout.Room.Left : room.Bottom == Layout.Room.Bottom;
      // The characters at the rectangle's end along the lines show as at its unrounded end.
      const bool rectEnds = Layout.Vertical ? room.Bottom == Rect.Bottom : room.Right == Rect.Right;
      const bool drawn = LineShows(Layout.Vertical, start, lineHeight, room, roomEnds ? Layout.RoomEndAdjust : 0) &&
                         ShownChars(Canvas, place, {s, at, textW, advances, breaking.CharSpace}, room,
                                    rectEnds ? Layout.AlongEndAdjust : 0, visible);
      if ((!drawn || !SameRect(visible, shown)) && !Layout.Transparent) FillClippedBrush(Canvas, box, shown);
      if (!drawn) continue;
      shown = visible;
    }
    if (Layout.Smooth == smPlain && !advances.empty()) {
      // A line in exact widths fills its ground as the font's own advances do.
      const bool ground = breaking.ExactWidths && Canvas->Brush.Style == bsSolid;
      Canvas->ExtTextOut(at.X, at.Y, ETO_CLIPPED | (ground ? ETO_OPAQUE : 0), &shown, s, advances.data());
    } else if (Layout.Smooth == smPlain) {
      Canvas->TextRect(shown, at.X, at.Y, s);
    } else {
      // The large drawing takes the advances at its own scale.
      std::vector<int32_t> large(advances);
      for (int32_t& a : large) a *= std::clamp<int32_t>(Layout.Smooth, 1, 4);
      DrawSmoothText(Canvas, shown, shown, at, s,
                     {.Factor = Layout.Smooth, .Advances = large.empty() ? nullptr : large.data(),
                      .Transparent = Layout.Transparent});
    }
  }
  if (!Layout.MeasureOnly) Canvas->Brush.Style = bsSolid;
  if (Canvas->Font.GetStyle().Contains(fsItalic)) widest += fontHeight / 2;
  Width = static_cast<int32_t>(std::min<int64_t>(Layout.EndMargin + Layout.StartMargin + widest, MaxInt));
  if (exact) {
    const double across = Layout.ExactBefore + exactPitch * place.Count + Layout.ExactAfter - Layout.ExactLineSpace;
    Result.ExactAcross = across;
    Height = static_cast<int32_t>(std::min<double>(NearestPixel(across), MaxInt));
  } else {
    Height = static_cast<int32_t>(std::min<int64_t>(
        Layout.BeforeMargin + static_cast<int64_t>(place.Pitch) * place.Count + Layout.AfterMargin - Layout.LineSpace,
        MaxInt));
    Result.ExactAcross = Height;
  }
  if (Layout.Vertical) std::swap(Width, Height);
}

void DrawTextBox(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const std::string& Text,
                 const RTextLayout& Layout, TPoint& Size) {
  RTextLines lines;
  DrawMultiLineText(Canvas, Rect, Clip, Text, Layout, lines);
  Size = {lines.Width, lines.Height};
}

int32_t LongestLineWidth(TCanvas* Canvas, const std::string& Text) {
  int32_t w = 0;
  for (std::string::size_type from = 0; from <= Text.size();) {
    std::string::size_type end = Text.find("\r\n", from);
    if (end == std::string::npos) end = Text.size();
    w = std::max(w, Canvas->TextWidth(Text.substr(from, end - from)));
    from = end + 2;
  }
  return w + (Canvas->Font.GetStyle().Contains(fsItalic) ? std::abs(Canvas->Font.GetHeight()) / 4 : 0);
}

void FitFontToLength(TCanvas* Canvas, const std::string& Text, int32_t Length) {
  TFont& font = Canvas->Font;
  const int32_t width = LongestLineWidth(Canvas, Text);
  int32_t height = std::abs(font.GetHeight());
  if (width <= Length || Length < 1 || height <= 1) return;
  const int32_t sign = font.GetHeight() < 0 ? -1 : 1;
  height = std::max(1, std::min(height - 1, static_cast<int32_t>(int64_t{height} * Length / width)));
  font.SetHeight(sign * height);
  while (height > 1 && LongestLineWidth(Canvas, Text) > Length) font.SetHeight(sign * --height);
}

void MeasureTextBox(TCanvas* Canvas, const std::string& Text, int32_t MaxExtent, const RTextLayout& Layout,
                    TPoint& Size, int32_t MaxAcross) {
  TRect r{0, 0, MaxInt, MaxInt};
  if (MaxExtent != 0) (Layout.Vertical ? r.Bottom : r.Right) = MaxExtent;
  if (MaxAcross > 0) (Layout.Vertical ? r.Right : r.Bottom) = MaxAcross;
  RTextLayout measure = Layout;
  measure.Transparent = false;
  measure.Smooth = smPlain;
  measure.HorzAlign = baStart;
  measure.VertAlign = baStart;
  measure.MeasureOnly = true;
  DrawTextBox(Canvas, r, r, Text, measure, Size);
}

void DrawSmoothText(TCanvas* Canvas, const TRect& Rect, const TRect& Clip, const TPoint& At, const std::string& Text,
                    const RSmoothText& Smooth) {
  if (!Canvas || !RectsOverlap(Rect, Clip)) return;
  // Factors beyond 4 would only grow the work bitmaps without making the text look better.
  const int32_t factor = std::clamp(Smooth.Factor, 1, 4);
  TRect v;
  ClipRectTo(Rect, Clip, v);
  // The text is put on Canvas, though drawn larger on a work bitmap first: one told of the texts
  // put on canvases hears of it here, in Canvas's units, and not of the work bitmap's.
  const auto told = TCanvas::TextDrawn;
  struct TTellAgain {
    decltype(TCanvas::TextDrawn) Told;
    ~TTellAgain() { TCanvas::TextDrawn = Told; }
  } tellAgain{told};
  if (told) {
    std::vector<int32_t> advances;
    if (Smooth.Advances) {
      advances.assign(Smooth.Advances, Smooth.Advances + Text.size());
      for (int32_t& a : advances) a /= factor;
    }
    told(*Canvas, At.X, At.Y, Text, v, advances.empty() ? nullptr : advances.data());
    TCanvas::TextDrawn = nullptr;
  }
  TBitmap* large = BeginSmoothBitmap(v.Width() + Smooth.Extra, v.Height() + Smooth.Extra, factor, Canvas->Brush.Color);
  TCanvas* big = large->GetCanvas();
  const TFont& font = Canvas->Font;
  big->Font.SetPixelsPerInch(font.GetPixelsPerInch());
  big->Font.Assign(font);
  big->Font.SetHeight((font.GetHeight() != 0 ? font.GetHeight() : -AbsFontHeight(Canvas)) * factor);
  if (font.IsVerticalFace()) SetFontAngle(&big->Font, 270, true);
  big->Brush.Style = bsSolid;
  const TRect area{0, 0, large->GetWidth(), large->GetHeight()};
  const int32_t x = (At.X - v.Left) * factor, y = (At.Y - v.Top) * factor;
  if (!Smooth.Callback) {
    // Plain text needs only which large pixels it covers, not the large picture itself.
    TTextCoverage& coverage = SmoothCoverage();
    coverage.Reset(area.Right, area.Bottom);
    if (big->TextCoverage(x, y, Text, Smooth.Advances, coverage)) {
      EndSmoothCoverage(Canvas, v.TopLeft(), factor, big->Font.GetColor(), Smooth.Transparent);
      return;
    }
  }
  if (Smooth.Advances)
    big->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &area, Text, Smooth.Advances);
  else big->TextRect(area, x, y, Text);
  if (Smooth.Callback) Smooth.Callback(big, area, Text, Smooth.Advances, factor, y, x);
  EndSmoothBitmap(Canvas, v.TopLeft(), factor, Smooth.Transparent);
}
