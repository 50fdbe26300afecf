// Colours, pens, brushes, fonts, canvases and bitmaps over Qt, with the meanings the drawing code
// relies on: rectangles exclude their right and bottom edge, a line leaves out its last point,
// text is code page 932 drawn with whole-pixel advances per character. Text is smoothed as the
// desktop smooths its own (see SetTextSmoothing); lines, fills and pictures never are.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/painting/Types.h"

class QColor;
class QFont;
class QPen;
class QRect;
class QImage;
class QPaintDevice;
class QPainter;

// ---------------------------------------------------------------------------------------------
// Colours: $00BBGGRR; $FF0000nn is the system colour nn; clNone and clDefault are markers.

using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

inline TColor RGB(uint8_t R, uint8_t G, uint8_t B) { return R | (G << 8) | (B << 16); }
inline uint8_t GetRValue(TColor C) { return static_cast<uint8_t>(C & 0xFF); }
inline uint8_t GetGValue(TColor C) { return static_cast<uint8_t>((C >> 8) & 0xFF); }
inline uint8_t GetBValue(TColor C) { return static_cast<uint8_t>((C >> 16) & 0xFF); }

// The plain $00BBGGRR value of a colour: a system colour is looked up; clNone and clDefault
// resolve to black and white like any other value with their low bytes.
TColor ColorToRGB(TColor Color);
// The colour as Qt takes it (its plain value, ColorToRGB).
QColor ToQColor(TColor Color);

// A colour name of the settings files ("clRed", "clBtnFace", "clNone", "clDefault") or else "$"
// and eight upper-case hexadecimal digits.
std::string ColorToString(TColor Color);
// A colour name (any letter case) or an integer (decimal, "$" or "0x" hexadecimal). Anything else
// raises EConvertError.
TColor StringToColor(const std::string& S);

// ---------------------------------------------------------------------------------------------
// Pens, brushes and fonts

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psAlternate };

// A pen of Width 1 (or less) is a cosmetic pen: one pixel wide, its pattern counted in pixels
// (psDot three on and three off, psAlternate every other pixel). A wider pen is a geometric pen
// with round ends; its dots are as long as the pen is wide.
struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = psSolid;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// A hatched brush draws its lines in Color on an 8-pixel pattern fixed to the device origin and
// leaves the gaps untouched.
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

enum TFontStyle : uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
using TFontStyles = TEnumSet<TFontStyle, uint8_t>;

// A font. The height is kept in pixels of the font's PixelsPerInch: negative for a character
// (em) height, positive for a cell height; the point size is derived from it. The name is kept as
// set; a Windows face without an installed counterpart is drawn with its substitute (see
// SubstituteFontFace). A name beginning with "@" is the vertical face of the name after it.
class TFont : public TObject {
public:
  TFont();

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  int32_t GetSize() const;
  void SetSize(int32_t Points);
  int32_t GetHeight() const { return FHeight; }
  void SetHeight(int32_t Value);
  // The height Value in whole pixels, standing for Exact pixels before they were rounded (a point
  // size at the font's resolution, scaled for a zoom).
  void SetHeight(int32_t Value, double Exact);
  // The height before it was rounded to whole pixels, with the sign of the height: what a text is
  // laid out by that must break alike at every resolution. The height itself unless it was set
  // from a point size or with an exact value; a height set plainly is exact.
  double GetExactHeight() const { return FExactHeight; }
  int32_t GetPixelsPerInch() const { return FPixelsPerInch; }
  // Keeps the height in pixels (so the point size follows).
  void SetPixelsPerInch(int32_t Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  // Counter-clockwise angle of the text's base line in tenths of a degree.
  int32_t GetEscapement() const { return FEscapement; }
  void SetEscapement(int32_t Value);

  // Takes every value of Source; a source of another resolution keeps its physical size.
  void Assign(const TFont& Source);
  bool IsVerticalFace() const { return !FName.empty() && FName[0] == '@'; }

  TNotifyEvent OnChange;

private:
  void Changed();

  std::string FName;
  int32_t FHeight;
  double FExactHeight;
  int32_t FPixelsPerInch;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  int32_t FEscapement = 0;
};

// Installed font faces as the font list shows them.
struct TFontFace {
  std::string Name;  // code page 932
  bool TrueType = false;    // an outline font
  bool FixedPitch = false;
};

// The faces of the screen: the installed families, the Windows faces that stored styles name and
// that have an installed substitute, and "@" + the name of every face with Japanese glyphs.
std::vector<TFontFace> ScreenFontFaces();
// Whether ScreenFontFaces holds Name (letter case ignored).
bool ScreenHasFont(const std::string& Name);
// The installed family that draws the face Name ("@" dropped); Name itself when it is installed
// or no substitute is known.
std::string SubstituteFontFace(const std::string& Name);
// A number that changes whenever the installed faces change (what was derived from them is stale).
int32_t FontFaceGeneration();
// Pixels per inch of the screen (96 without a screen).
int32_t ScreenPixelsPerInch();
// Makes ScreenPixelsPerInch answer Value (for tests); 0 returns to the screen's own value.
void SetScreenPixelsPerInch(int32_t Value);
// The Qt font that draws Font (its face substitute, pixel size, styles; smoothed as text is).
QFont FontToQFont(const TFont& Font);

// Whether text on screen, in print preview and on paper is smoothed (antialiased), as the desktop
// draws its own; on by default. Tests that compare exact text pixels switch it off. Text stays
// sharp on a canvas with SharpText, in a bitmap that is drawn with a key colour (Transparent) and
// in XOR or inverting drawing. Character widths are the same either way.
void SetTextSmoothing(bool Value);
bool GetTextSmoothing();
// The Qt rectangle of R.
QRect ToQRect(const TRect& R);

// ---------------------------------------------------------------------------------------------
// Canvas

class TBitmap;
struct TCanvasFont;
struct TCanvasChar;

// ExtTextOut options.
constexpr uint32_t ETO_OPAQUE = 2;
constexpr uint32_t ETO_CLIPPED = 4;

// DrawEdge edges and sides.
constexpr uint32_t BDR_RAISEDOUTER = 1;
constexpr uint32_t BDR_SUNKENOUTER = 2;
constexpr uint32_t BDR_RAISEDINNER = 4;
constexpr uint32_t BDR_SUNKENINNER = 8;
constexpr uint32_t EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr uint32_t EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr uint32_t EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr uint32_t BF_LEFT = 1;
constexpr uint32_t BF_TOP = 2;
constexpr uint32_t BF_RIGHT = 4;
constexpr uint32_t BF_BOTTOM = 8;
constexpr uint32_t BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;

// Which pixels of a Width by Height area text covers: one bit a pixel, each row in Words 64-bit
// words, the lowest bit of a word its leftmost pixel.
struct TTextCoverage {
  int32_t Width = 0, Height = 0, Words = 0;
  std::vector<uint64_t> Bits;

  // Sizes the area and clears every pixel.
  void Reset(int32_t W, int32_t H);
  const uint64_t* Row(int32_t Y) const { return Bits.data() + static_cast<size_t>(Y) * Words; }
  uint64_t* Row(int32_t Y) { return Bits.data() + static_cast<size_t>(Y) * Words; }
  // Marks the set bits of Row (Count words, its first pixel at X) on row Y; what lies outside the
  // area is left out.
  void Mark(int32_t X, int32_t Y, const uint64_t* Row, int32_t Count);
};

// How a canvas draws through a scale (TCanvas's scaled constructor): its units are the dots of a
// page laid out at Resolution dots per inch (a paper's); a dot lands Scale device pixels from the
// one before, the dot (0, 0) at Origin on the device; Clip, in dots, is what may be drawn.
struct RCanvasScale {
  double Scale = 1;
  double OriginX = 0;
  double OriginY = 0;
  int32_t Resolution = 96;
  TRect Clip = {};
};

// A drawing surface: an off-screen image (a bitmap's canvas), a printer page or a window being
// painted. Pen, Brush and Font are read at every call, so they may be changed freely in between.
//
// - FillRect and the fill of Rectangle cover Left..Right-1 and Top..Bottom-1.
// - MoveTo/LineTo/Polyline draw up to but not including the last point.
// - Text is code page 932; TextOut puts the top-left corner of the text cell at (X, Y) and
//   fills the cell's background with the brush colour unless the brush is clear.
class TCanvas : public TObject {
public:
  // A canvas on a paint device; it opens and closes its own painter as needed.
  explicit TCanvas(QPaintDevice* Device = nullptr);
  // A canvas on a painter that someone else opened (a window in its paint event).
  explicit TCanvas(QPainter* Painter);
  // A canvas that draws through a scale on the device Painter paints (Painter's state is kept and
  // given back when the canvas ends): a page laid out in a paper's dots is drawn as a recorded
  // page is played back at another size, every line and character at its scaled place. Its texts
  // are measured as on a device of the paper's resolution, never with the device's own metrics or
  // hinting, so that what was laid out for paper is what shows. Lines and fills lie on whole device
  // pixels, and a line thinner than a device pixel is drawn a pixel wide, not between pixels.
  TCanvas(QPainter* Painter, const RCanvasScale& Scale);
  ~TCanvas() override;

  TPen Pen;
  TBrush Brush;
  TFont Font;
  // Text on this canvas is never smoothed: a work bitmap that smooths by its own means, or one
  // that is copied with a key colour, where blended edges would leave fringes.
  bool SharpText = false;
  // When set, told of every text put on any canvas (the canvas with its font, the text cell's
  // top-left corner, the text, the rectangle it is cut to: the clip rectangle within the one the
  // text is clipped to, and the advance of every byte as ExtTextOut takes them, or null for the
  // font's own) before it is drawn: a check can see where texts go, how large, and what of them
  // shows.
  static inline void (*TextDrawn)(TCanvas& Canvas, int32_t X, int32_t Y, const std::string& Text,
                                  const TRect& Clip, const int32_t* Dx) = nullptr;

  void SetDevice(QPaintDevice* Device);
  QPaintDevice* GetDevice() const { return FDevice; }
  // The scale a scaled canvas draws through; null for any other canvas.
  const RCanvasScale* GetScale() const { return FScale.get(); }
  // Closes the canvas's own painter (before its device is resized or read directly); false when
  // the painter could not end its work (a printer's document that could not be finished).
  bool Release();
  // Size of the device in pixels.
  int32_t GetWidth() const;
  int32_t GetHeight() const;

  TPoint GetPenPos() const { return FPenPos; }
  void MoveTo(int32_t X, int32_t Y);
  void LineTo(int32_t X, int32_t Y);
  void Polyline(const std::vector<TPoint>& Points);
  void Polygon(const std::vector<TPoint>& Points);
  void Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void Rectangle(const TRect& R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t CornerW, int32_t CornerH);
  void FillRect(const TRect& R);
  // A one-pixel frame inside R in the brush colour.
  void FrameRect(const TRect& R);
  // A dotted one-pixel frame inside R drawn by inverting every other pixel (those whose X + Y is
  // even), whatever the pen and brush: drawing the same rectangle again takes it away.
  void DrawFocusRect(const TRect& R);

  // clNone outside the canvas or on a device that cannot be read.
  TColor GetPixel(int32_t X, int32_t Y);
  void SetPixel(int32_t X, int32_t Y, TColor Color);

  void TextOut(int32_t X, int32_t Y, const std::string& Text);
  // Text at (X, Y) clipped to R; R is filled with the brush first unless the brush is clear.
  void TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text);
  // Text with one advance per byte: a character moves on by the sum of the advances of its bytes
  // (a double-byte character usually carries its advance on the lead byte and 0 on the trail).
  // Without advances the font's own widths are used. ETO_OPAQUE fills R with the brush colour,
  // ETO_CLIPPED clips the text to R.
  void ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const std::string& Text,
                  const int32_t* Dx = nullptr);
  // Marks in Coverage (its pixel (0, 0) at the device's) the pixels that ExtTextOut(X, Y, 0,
  // nullptr, Text, Dx) paints in the font colour on this canvas with SharpText set, without
  // painting anything. False when that cannot be told without drawing (underlined or struck-out
  // text, a slanted base line, a character Qt does not hold as one unit, a device that is not an
  // image): Coverage is then incomplete.
  bool TextCoverage(int32_t X, int32_t Y, const std::string& Text, const int32_t* Dx, TTextCoverage& Coverage);
  int32_t TextWidth(const std::string& Text);
  // The advance of every character of Text, in order, at the font's exact height
  // (TFont::GetExactHeight) in pixels of this canvas, unrounded: taken from the face at one large
  // size and scaled, so that the widths keep the same proportion to the height at every resolution
  // and zoom (whole pixels and hinting make a small text relatively wider or narrower).
  void ExactCharWidths(const std::string& Text, std::vector<double>& Widths);
  // TextHeight alike: the line height at the font's exact height, unrounded.
  double ExactTextHeight();
  int32_t TextHeight(const std::string& Text);
  TPoint TextExtent(const std::string& Text);

  void Draw(int32_t X, int32_t Y, TBitmap& Bitmap);
  void StretchDraw(const TRect& R, TBitmap& Bitmap);
  // Copies Source's SrcRect into DestRect (scaled when the sizes differ).
  void CopyRect(const TRect& DestRect, TCanvas& Source, const TRect& SrcRect);
  // SrcRect of Bitmap into DestRect with every pixel of KeyColor left out.
  void DrawTransparent(const TRect& DestRect, TBitmap& Bitmap, const TRect& SrcRect, TColor KeyColor);
  // SrcRect of Bitmap blended into DestRect at constant opacity Alpha (0 to 255).
  void AlphaBlend(const TRect& DestRect, TBitmap& Bitmap, const TRect& SrcRect, uint8_t Alpha);
  void DrawEdge(const TRect& R, uint32_t Edge, uint32_t Flags);

  // The clip rectangle; the whole device when none is set.
  TRect GetClipRect() const;
  void SetClipRect(const TRect& R);
  void IntersectClipRect(const TRect& R);
  void ResetClip();

  // The painter, opened on the device when needed; null without device or painter.
  QPainter* Painter();
  // Pen as this canvas draws it: through a scale, never thinner than a device pixel.
  QPen AtLeastAPixel(QPen Pen) const;
  // The Qt font the canvas draws Font with.
  QFont GetQFont();
  // Whether text drawn now is smoothed (SetTextSmoothing, SharpText, the bitmap's key colour and
  // the painter's mode).
  bool SmoothsText();

private:
  friend class TBitmap;
  QPaintDevice* PaintDevice() const;
  // The device texts are measured on: the paint device, or the scale's resolution.
  const QPaintDevice* MeasureDevice() const;
  void DrawPixelLine(TPoint From, TPoint To, int32_t& Phase);
  void DrawAxisLine(TPoint From, TPoint To, int32_t& Phase, const std::vector<int32_t>& Pattern);
  void DrawWideLine(TPoint From, TPoint To);
  void FillSpan(int32_t X, int32_t Y, int32_t W, int32_t H, TColor Color);
  void FillWithBrush(const TRect& R);
  void DrawChars(int32_t X, int32_t Y, const std::string& Text, const int32_t* Dx);
  void DrawVerticalChars(int32_t X, int32_t Y, const std::string& Text, const int32_t* Dx);
  void ApplyClip();
  // The Qt font, metrics and character widths of Font on this canvas's device.
  TCanvasFont& CanvasFont();
  // Font's face at the large size exact measures are taken at, and the Scale from it to the font's
  // exact height.
  TCanvasFont& ExactMeasureFace(double& Scale);

  TBitmap* FBitmap = nullptr;  // the bitmap whose canvas this is
  TCanvasFont* FCanvasFont = nullptr;
  int32_t FCanvasFontGeneration = -1;
  // The face exact measures were last taken from, for the font of the exact height FExactFor, and
  // the scale from it.
  TCanvasFont* FExactFace = nullptr;
  int32_t FExactGeneration = -1;
  double FExactFor = 0;
  double FExactScale = 0;
  // Work buffers of measuring and text output.
  std::vector<TCanvasChar> FChars;
  std::vector<int32_t> FAdvances;

  QPaintDevice* FDevice = nullptr;
  QPainter* FPainter = nullptr;
  std::unique_ptr<RCanvasScale> FScale;
  std::unique_ptr<QImage> FMeasureDevice;
  bool FOwnPainter = false;
  TPoint FPenPos;
  bool FHasClip = false;
  TRect FClip;
};

// ---------------------------------------------------------------------------------------------
// Bitmaps

// Raised when a picture file cannot be read or written.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

// A 32-bit off-screen picture. Each row holds four bytes a pixel: blue, green, red and an unused
// byte that the bitmap keeps at 255.
class TBitmap : public TObject {
public:
  TBitmap();
  ~TBitmap() override;

  int32_t GetWidth() const;
  int32_t GetHeight() const;
  // Keeps the pixels both sizes share; new pixels are white.
  void SetSize(int32_t Width, int32_t Height);
  void SetWidth(int32_t Width) { SetSize(Width, GetHeight()); }
  void SetHeight(int32_t Height) { SetSize(GetWidth(), Height); }
  // A size for a work bitmap that is drawn over whole after each sizing: the pixels are left as
  // they come, and the memory of an earlier, larger size is used again.
  void SetWorkSize(int32_t Width, int32_t Height);
  bool Empty() const { return GetWidth() == 0 || GetHeight() == 0; }

  TCanvas* GetCanvas();
  TCanvas* Canvas() { return GetCanvas(); }
  // Start of row Y (0 at the top); null outside the bitmap. Closes the canvas's painter first.
  uint8_t* ScanLine(int32_t Y);

  // Drawn with Canvas.Draw or StretchDraw, pixels of TransparentColor are left out when
  // Transparent is set.
  bool Transparent = false;
  TColor TransparentColor = clWhite;

  void Assign(TBitmap& Source);
  // A BMP file. A file that is not a readable BMP raises EInvalidGraphic.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);
  // A JPEG file, decoded with libjpeg. A file that is no readable JPEG raises EInvalidGraphic.
  void LoadFromJpegFile(const std::string& FileName);
  void LoadFromJpegData(const std::string& Bytes);

  // The pixels (the canvas's painter closed first).
  QImage& Image();

private:
  // The memory of SetWorkSize, which the image then draws on (freed after the image).
  std::vector<uint32_t> FWorkPixels;
  std::unique_ptr<QImage> FImage;
  TOwned<TCanvas> FCanvas;
};
