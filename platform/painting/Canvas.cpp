// The canvas: pixel-exact fills, lines and text over a QPainter.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTransform>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "platform/system/Cp932.h"
#include "platform/painting/Graphics.h"

namespace {

// Whether P records the page to draw it later (the print preview's) rather than drawing it now.
bool RecordsThePage(const QPainter* P) {
  const QPaintEngine* engine = P->paintEngine();
  return engine && engine->type() == QPaintEngine::Picture;
}

// Byte length of the character at I.
size_t CharLenAt(const std::string& S, size_t I) { return IsCp932LeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size() ? 2 : 1; }

// Lengths of the on and off runs of a cosmetic pen, in pixels; empty for a solid pen.
std::vector<int32_t> PenPattern(TPenStyle Style) {
  switch (Style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    case psAlternate: return {1, 1};
    default: return {};
  }
}

// A length every pattern repeats within.
constexpr int64_t PatternCycle = 24;

bool PatternOn(const std::vector<int32_t>& Pattern, int32_t Phase) {
  if (Pattern.empty()) return true;
  int32_t total = 0;
  for (int32_t n : Pattern) total += n;
  int32_t p = Phase % total;
  for (size_t i = 0; i < Pattern.size(); ++i) {
    if (p < Pattern[i]) return i % 2 == 0;
    p -= Pattern[i];
  }
  return false;
}

// The 8 by 8 hatch patterns, one byte a row, the highest bit the leftmost pixel.
std::array<uint8_t, 8> HatchRows(TBrushStyle Style) {
  switch (Style) {
    case bsHorizontal: return {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00};
    case bsVertical: return {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
    case bsFDiagonal: return {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    case bsBDiagonal: return {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    case bsCross: return {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08};
    case bsDiagCross: return {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    default: return {};
  }
}

QBrush HatchBrush(TBrushStyle Style, TColor Color) {
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  const auto rows = HatchRows(Style);
  const QRgb c = ToQColor(Color).rgba();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (rows[y] & (0x80 >> x)) tile.setPixel(x, y, c);
    }
  }
  return QBrush(tile);
}

// Full-width characters that a vertical face turns with the line (long vowel mark, dashes,
// brackets): their sideways glyph is their vertical form.
bool TurnsInVerticalFace(char16_t C) {
  static constexpr char16_t turned[] = {
      0x30FC, 0xFF0D, 0xFF5E, 0x301C, 0x2026, 0x2025, 0x2015, 0x2500, 0xFF1A, 0xFF1B, 0xFF08, 0xFF09,
      0x300C, 0x300D, 0x300E, 0x300F, 0x3010, 0x3011, 0x3014, 0x3015, 0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D,
      0x3008, 0x3009, 0x300A, 0x300B, 0xFF1C, 0xFF1E, 0xFF1D, 0x3016, 0x3017, 0x3018, 0x3019};
  return std::find(std::begin(turned), std::end(turned), C) != std::end(turned);
}

// Commas and full stops: upright, in the corner that follows the previous character.
bool MovesInVerticalFace(char16_t C) { return C == 0x3001 || C == 0x3002 || C == 0xFF0C || C == 0xFF0E; }

}  // namespace

struct TCanvasChar {
  size_t Pos;      // byte position in the text
  size_t Len;      // 1 or 2 bytes
  char16_t Code;   // the character as one UTF-16 unit, when Single
  bool Single;
};

namespace {

using TChar = TCanvasChar;

// The UTF-16 form of one code page 932 character (a byte, or a lead byte and its trail), kept per
// code once converted: bit 16 marks a known code, bit 17 one whose form is not a single unit.
uint32_t CharCodes[65536];

constexpr uint32_t CodeKnown = 0x10000, CodeNotSingle = 0x20000;

uint32_t CharCode(const std::string& Text, size_t Pos, size_t Len) {
  const auto byte = [&](size_t I) { return static_cast<unsigned char>(Text[I]); };
  const uint32_t key = Len == 2 ? (byte(Pos) << 8) | byte(Pos + 1) : byte(Pos);
  uint32_t& code = CharCodes[key];
  if (!code) {
    const QString glyph = Cp932ToQString(Text.substr(Pos, Len));
    code = glyph.size() == 1 ? CodeKnown | glyph.at(0).unicode() : CodeKnown | CodeNotSingle;
  }
  return code;
}

void SplitChars(const std::string& Text, std::vector<TChar>& Chars) {
  Chars.clear();
  for (size_t i = 0; i < Text.size();) {
    const size_t len = CharLenAt(Text, i);
    const uint32_t code = CharCode(Text, i, len);
    Chars.push_back({i, len, static_cast<char16_t>(code & 0xFFFF), !(code & CodeNotSingle)});
    i += len;
  }
}

// The character as a Qt string; Storage keeps the unit that a single-unit string points at.
QString CharGlyph(const std::string& Text, const TChar& C, const char16_t& Storage) {
  if (C.Single) return QString::fromRawData(reinterpret_cast<const QChar*>(&Storage), 1);
  return Cp932ToQString(Text.substr(C.Pos, C.Len));
}

QFont BuildQFont(const TFont& Font);

}  // namespace

// A font as Qt draws it on devices of one resolution: the Qt font, its metrics and the widths of
// the characters measured with it so far. Building a Qt font asks the font configuration, and
// measuring a character shapes it: both are done once per face, size and style. The key is part
// of the canvas font, which the graphics header names, so it is not local to this file.
struct TFontKey {
  std::string Name;
  int32_t Height = 0;
  int32_t PixelsPerInch = 0;
  TFontStyles Style;
  int32_t Dpi = 0;  // of the device, -1 for none

  bool Matches(const TFont& F, int32_t D) const {
    return Height == F.GetHeight() && Dpi == D && PixelsPerInch == F.GetPixelsPerInch() && Style == F.GetStyle() &&
           Name == F.GetName();
  }
  bool operator==(const TFontKey&) const = default;
};

struct TFontKeyHash {
  size_t operator()(const TFontKey& K) const {
    size_t h = std::hash<std::string>()(K.Name);
    for (int32_t v : {K.Height, K.PixelsPerInch, K.Dpi, int32_t(K.Style.Contains(fsBold)),
                      int32_t(K.Style.Contains(fsItalic)), int32_t(K.Style.Contains(fsUnderline)),
                      int32_t(K.Style.Contains(fsStrikeOut))})
      h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
  }
};

struct TCanvasFont {
  TCanvasFont(const TFontKey& K, const TFont& F, const QPaintDevice* Device)
      : Key(K), Font(BuildQFont(F)), Metrics(Device ? QFontMetrics(Font, Device) : QFontMetrics(Font)),
        Ascent(Metrics.ascent()), Cell(Metrics.ascent() + Metrics.descent()) {
    Faces[0].Font = Font;
    Faces[1].Font = Font;
    Faces[1].Font.setStyleStrategy(QFont::PreferAntialias);
  }

  // Widths are always those of the sharp font, so that smoothing never moves a character.
  int32_t Width(char16_t C) {
    auto& page = Widths[C >> 8];
    if (!page) {
      page = std::make_unique<std::array<int32_t, 256>>();
      page->fill(-1);
    }
    int32_t& w = (*page)[C & 0xFF];
    if (w < 0) w = Metrics.horizontalAdvance(QString::fromRawData(reinterpret_cast<const QChar*>(&C), 1));
    return w;
  }
  int32_t Width(const std::string& Text, const TChar& C) {
    return C.Single ? Width(C.Code) : Metrics.horizontalAdvance(CharGlyph(Text, C, C.Code));
  }

  // How Qt draws a character: its glyphs, each in one of the face's raw fonts (a glyph missing in
  // the face comes from a fallback face), placed from the pen position on the base line.
  struct TGlyph {
    size_t RawFont;
    quint32 Index;
    QPointF Offset;
  };
  struct TShape {
    bool Known = false;
    std::vector<TGlyph> Glyphs;
  };

  // The font drawn sharp (0) or smoothed (1), and the characters shaped with it.
  struct TFace {
    QFont Font;
    QFont ShapedWith;
    std::array<std::unique_ptr<std::array<TShape, 256>>, 256> Shapes;
    TShape OddShape;
    std::vector<QRawFont> RawFonts;

    // The shape of a character as Qt lays it out alone with Painted, the font a painter draws
    // with; each character is shaped once per font.
    const TShape& Shape(const std::string& Text, const TChar& C, const QFont& Painted) {
      if (!(Painted == ShapedWith)) {
        for (auto& page : Shapes) page.reset();
        RawFonts.clear();
        ShapedWith = Painted;
      }
      if (!C.Single) {
        OddShape = {};
        ShapeInto(CharGlyph(Text, C, C.Code), OddShape);
        return OddShape;
      }
      auto& page = Shapes[C.Code >> 8];
      if (!page) page = std::make_unique<std::array<TShape, 256>>();
      TShape& shape = (*page)[C.Code & 0xFF];
      if (!shape.Known) ShapeInto(QString(QChar(C.Code)), shape);
      return shape;
    }

  private:
    void ShapeInto(const QString& Glyph, TShape& Shape) {
      QTextLayout layout(Glyph, ShapedWith);
      layout.beginLayout();
      const QTextLine line = layout.createLine();
      layout.endLayout();
      const QPointF baseline(0, line.isValid() ? line.y() + line.ascent() : 0);
      for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        size_t font = std::find(RawFonts.begin(), RawFonts.end(), raw) - RawFonts.begin();
        if (font == RawFonts.size()) RawFonts.push_back(raw);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < std::min(indexes.size(), positions.size()); ++i)
          Shape.Glyphs.push_back({font, indexes[i], positions[i] - baseline});
      }
      Shape.Known = true;
    }
  };

  // The pixels a character covers when drawn sharp on its own, as a box of bit rows placed from
  // the pen position; Known once drawn wholly inside the scratch image it was drawn on.
  struct TGlyphMask {
    bool Known = false;
    int32_t Left = 0, Top = 0, Height = 0, Words = 0;
    std::vector<uint64_t> Bits;
  };
  // By character, advance and base line angle.
  std::unordered_map<uint64_t, TGlyphMask> Masks;

  TFontKey Key;
  QFont Font;  // sharp: the font measured with
  QFontMetrics Metrics;
  int32_t Ascent, Cell;
  std::array<std::unique_ptr<std::array<int32_t, 256>>, 256> Widths;
  TFace Faces[2];
};

namespace {

// Every font drawn or measured so far, until the installed faces change; a cache that grows past
// its bound starts again.
struct TFontCache {
  int32_t FaceGeneration = -1;
  int32_t Generation = 0;
  std::unordered_map<TFontKey, std::unique_ptr<TCanvasFont>, TFontKeyHash> Fonts;
};

constexpr size_t FontCacheBound = 512;

// The cache's generation as of its last clearing, read without the look at the installed faces
// that FontCache makes: a font found before it is still held while this is unchanged.
int32_t FontCacheCleared = 0;

TFontCache& FontCache() {
  static TFontCache cache;
  const int32_t faces = FontFaceGeneration();
  if (cache.FaceGeneration != faces) {
    cache.Fonts.clear();
    cache.FaceGeneration = faces;
    FontCacheCleared = ++cache.Generation;
  }
  return cache;
}

TCanvasFont* FindCanvasFont(const TFont& Font, const QPaintDevice* Device) {
  TFontKey key{Font.GetName(), Font.GetHeight(), Font.GetPixelsPerInch(), Font.GetStyle(),
               Device ? Device->logicalDpiY() : -1};
  TFontCache& cache = FontCache();
  if (auto found = cache.Fonts.find(key); found != cache.Fonts.end()) return found->second.get();
  // Only a font not yet known starts the cache anew, so looking a known one up keeps the others.
  if (cache.Fonts.size() >= FontCacheBound) {
    cache.Fonts.clear();
    FontCacheCleared = ++cache.Generation;
  }
  auto& entry = cache.Fonts[key];
  entry = std::make_unique<TCanvasFont>(key, Font, Device);
  return entry.get();
}

}  // namespace

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

void TTextCoverage::Reset(int32_t W, int32_t H) {
  Width = std::max(0, W);
  Height = std::max(0, H);
  Words = (Width + 63) / 64;
  Bits.assign(static_cast<size_t>(Words) * static_cast<size_t>(Height), 0);
}

void TTextCoverage::Mark(int32_t X, int32_t Y, const uint64_t* Source, int32_t Count) {
  if (Y < 0 || Y >= Height) return;
  uint64_t* row = Row(Y);
  for (int32_t k = 0; k < Count; ++k) {
    uint64_t bits = Source[k];
    int64_t at = static_cast<int64_t>(X) + 64 * k;
    if (!bits || at <= -64 || at >= Width) continue;
    if (at < 0) {
      bits >>= -at;
      at = 0;
    }
    if (Width - at < 64) bits &= (uint64_t{1} << (Width - at)) - 1;
    const int64_t word = at >> 6, shift = at & 63;
    row[word] |= bits << shift;
    if (shift && (bits >> (64 - shift))) row[word + 1] |= bits >> (64 - shift);
  }
}

TCanvas::TCanvas(QPaintDevice* Device) : FDevice(Device) {}

TCanvas::TCanvas(QPainter* Painter) : FPainter(Painter) {}

TCanvas::TCanvas(QPainter* Painter, const RCanvasScale& Scale)
    : FPainter(Painter), FScale(std::make_unique<RCanvasScale>(Scale)) {
  // A device of the resolution the page was laid out in, only to measure texts on.
  const int dotsPerMeter = static_cast<int>(std::lround(Scale.Resolution / 0.0254));
  FMeasureDevice = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  FMeasureDevice->setDotsPerMeterX(dotsPerMeter);
  FMeasureDevice->setDotsPerMeterY(dotsPerMeter);
  FHasClip = true;
  FClip = Scale.Clip;
  if (!FPainter || !FPainter->isActive()) return;
  FPainter->save();
  FPainter->translate(Scale.OriginX, Scale.OriginY);
  FPainter->scale(Scale.Scale, Scale.Scale);
  // Lines and fills keep whole device pixels, as on the screen: a line thinner than a pixel takes
  // one (FillSpan, AtLeastAPixel) rather than a faint share of two.
  FPainter->setRenderHint(QPainter::Antialiasing, false);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  ApplyClip();
}

TCanvas::~TCanvas() {
  if (FScale && FPainter && FPainter->isActive()) FPainter->restore();
  Release();
}

void TCanvas::SetDevice(QPaintDevice* Device) {
  Release();
  if (!FOwnPainter) FPainter = nullptr;
  FDevice = Device;
}

bool TCanvas::Release() {
  bool ended = true;
  if (FOwnPainter && FPainter) {
    ended = !FPainter->isActive() || FPainter->end();
    delete FPainter;
    FPainter = nullptr;
    FOwnPainter = false;
  }
  return ended;
}

QPainter* TCanvas::Painter() {
  if (FPainter) return FPainter->isActive() ? FPainter : nullptr;
  if (!FDevice || FDevice->width() <= 0 || FDevice->height() <= 0) return nullptr;
  auto* painter = new QPainter();
  if (!painter->begin(FDevice)) {
    delete painter;
    return nullptr;
  }
  FPainter = painter;
  FOwnPainter = true;
  // Paper keeps outlines whatever the painter's smoothing, but the print preview window plays the
  // printer's page back, smaller than printed, with the smoothing recorded here: smoothed, a line
  // one dot wide stays a light line there, where unsmoothed it would fall between the screen's
  // pixels or take a whole dark one, line by line as they happen to fall.
  const bool printer = FDevice->devType() == QInternal::Printer;
  FPainter->setRenderHint(QPainter::Antialiasing, printer);
  FPainter->setRenderHint(QPainter::TextAntialiasing, printer);
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, printer);
  ApplyClip();
  return FPainter;
}

QPaintDevice* TCanvas::PaintDevice() const { return FDevice ? FDevice : (FPainter ? FPainter->device() : nullptr); }

const QPaintDevice* TCanvas::MeasureDevice() const {
  return FMeasureDevice ? static_cast<const QPaintDevice*>(FMeasureDevice.get()) : PaintDevice();
}

int32_t TCanvas::GetWidth() const {
  const QPaintDevice* d = PaintDevice();
  return d ? d->width() : 0;
}

int32_t TCanvas::GetHeight() const {
  const QPaintDevice* d = PaintDevice();
  return d ? d->height() : 0;
}

// ---------------------------------------------------------------------------------------------
// Clipping

TRect TCanvas::GetClipRect() const { return FHasClip ? FClip : TRect{0, 0, GetWidth(), GetHeight()}; }

void TCanvas::SetClipRect(const TRect& R) {
  FHasClip = true;
  FClip = R;
  ApplyClip();
}

void TCanvas::IntersectClipRect(const TRect& R) {
  const TRect c = GetClipRect();
  SetClipRect({std::max(c.Left, R.Left), std::max(c.Top, R.Top), std::min(c.Right, R.Right), std::min(c.Bottom, R.Bottom)});
}

void TCanvas::ResetClip() {
  // A scaled canvas never draws past what it was given.
  FHasClip = FScale != nullptr;
  if (FScale) FClip = FScale->Clip;
  ApplyClip();
}

void TCanvas::ApplyClip() {
  if (!FPainter || !FPainter->isActive()) return;
  if (FHasClip) {
    const TRect& c = FClip;
    FPainter->setClipRect(QRect(c.Left, c.Top, std::max(0, c.Width()), std::max(0, c.Height())), Qt::ReplaceClip);
  } else if (RecordsThePage(FPainter)) {
    // A page recorded to be shown later (the print preview's) has the whole page as its clip, never
    // none: shown again with clipping switched off on the way, it lost texts and lines.
    FPainter->setClipRect(QRect(0, 0, GetWidth(), GetHeight()), Qt::ReplaceClip);
  } else {
    FPainter->setClipping(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Fills

QPen TCanvas::AtLeastAPixel(QPen Pen) const {
  // Through a scale, a pen thinner than a device pixel draws a pixel wide, as FillSpan's lines do.
  if (FScale && Pen.widthF() * FScale->Scale < 1) {
    Pen.setCosmetic(true);
    Pen.setWidth(1);
  }
  return Pen;
}

void TCanvas::FillSpan(int32_t X, int32_t Y, int32_t W, int32_t H, TColor Color) {
  if (W <= 0 || H <= 0) return;
  QPainter* p = Painter();
  if (!p) return;
  if (!FScale || (W * FScale->Scale >= 1 && H * FScale->Scale >= 1)) {
    p->fillRect(QRect(X, Y, W, H), ToQColor(Color));
    return;
  }
  // Through a scale, a span thinner than a device pixel (a line one dot wide) takes the whole
  // pixel its middle falls in, so that a line shows at every zoom as a line does on paper.
  const RCanvasScale& s = *FScale;
  auto span = [](double From, double To) {
    if (To - From >= 1) return std::pair<double, double>(From, To);
    const double pixel = std::floor((From + To) / 2);
    return std::pair<double, double>(pixel, pixel + 1);
  };
  const auto [left, right] = span(s.OriginX + X * s.Scale, s.OriginX + (X + W) * s.Scale);
  const auto [top, bottom] = span(s.OriginY + Y * s.Scale, s.OriginY + (Y + H) * s.Scale);
  p->save();
  p->resetTransform();
  p->setRenderHint(QPainter::Antialiasing, false);
  p->fillRect(QRectF(left, top, right - left, bottom - top), ToQColor(Color));
  p->restore();
}

void TCanvas::FillWithBrush(const TRect& R) {
  if (Brush.Style == bsClear || R.Width() <= 0 || R.Height() <= 0) return;
  if (Brush.Style == bsSolid) {
    FillSpan(R.Left, R.Top, R.Width(), R.Height(), Brush.Color);
    return;
  }
  QPainter* p = Painter();
  if (!p) return;
  p->setBrushOrigin(0, 0);
  p->fillRect(ToQRect(R), HatchBrush(Brush.Style, Brush.Color));
}

void TCanvas::FillRect(const TRect& R) { FillWithBrush(R); }

void TCanvas::FrameRect(const TRect& R) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  FillSpan(R.Left, R.Top, R.Width(), 1, Brush.Color);
  FillSpan(R.Left, R.Bottom - 1, R.Width(), 1, Brush.Color);
  FillSpan(R.Left, R.Top, 1, R.Height(), Brush.Color);
  FillSpan(R.Right - 1, R.Top, 1, R.Height(), Brush.Color);
}

void TCanvas::DrawFocusRect(const TRect& R) {
  if (R.Width() <= 0 || R.Height() <= 0) return;
  QPainter* p = Painter();
  if (!p) return;
  // Each pixel of the frame once, so that no corner is inverted twice.
  std::vector<TPoint> dots;
  const auto dot = [&dots](int32_t X, int32_t Y) {
    if (((X + Y) & 1) == 0) dots.push_back({X, Y});
  };
  for (int32_t x = R.Left; x < R.Right; ++x) {
    dot(x, R.Top);
    if (R.Bottom - 1 > R.Top) dot(x, R.Bottom - 1);
  }
  for (int32_t y = R.Top + 1; y < R.Bottom - 1; ++y) {
    dot(R.Left, y);
    if (R.Right - 1 > R.Left) dot(R.Right - 1, y);
  }
  const QPaintDevice* d = PaintDevice();
  if (d && d->devType() == QInternal::Image) {
    // On an image each colour is turned into its complement and the unused byte stays as it is.
    for (const TPoint& pt : dots) {
      const TColor c = GetPixel(pt.X, pt.Y);
      if (c != clNone) FillSpan(pt.X, pt.Y, 1, 1, c ^ 0xFFFFFF);
    }
    return;
  }
  QPolygon points;
  for (const TPoint& pt : dots) points << QPoint(pt.X, pt.Y);
  p->save();
  p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p->setPen(QPen(Qt::white, 1));
  p->drawPoints(points);
  p->restore();
}

void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  FillWithBrush({X1, Y1, X2, Y2});
  if (Pen.Style == psClear || X2 <= X1 || Y2 <= Y1) return;
  if (Pen.Width > 1) {
    QPainter* p = Painter();
    if (!p) return;
    QPen pen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p->setPen(AtLeastAPixel(pen));
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(X1 + 0.5, Y1 + 0.5, X2 - X1 - 1, Y2 - Y1 - 1));
    return;
  }
  const TPoint saved = FPenPos;
  Polyline({{X1, Y1}, {X2 - 1, Y1}, {X2 - 1, Y2 - 1}, {X1, Y2 - 1}, {X1, Y1}});
  FPenPos = saved;
}

// ---------------------------------------------------------------------------------------------
// Lines

void TCanvas::DrawPixelLine(TPoint From, TPoint To, int32_t& Phase) {
  const std::vector<int32_t> pattern = PenPattern(Pen.Style);
  if (From.X == To.X || From.Y == To.Y) {
    DrawAxisLine(From, To, Phase, pattern);
    return;
  }
  const int64_t dx = std::abs(static_cast<int64_t>(To.X) - From.X), dy = std::abs(static_cast<int64_t>(To.Y) - From.Y);
  const int32_t sx = From.X < To.X ? 1 : -1, sy = From.Y < To.Y ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = xMajor ? dx : dy;
  int32_t x = From.X, y = From.Y;
  int64_t err = (xMajor ? dx : dy) / 2;
  // Runs of lit pixels along the major axis become one fill each.
  int32_t runX = 0, runY = 0, runLen = 0;
  auto flush = [&] {
    if (runLen == 0) return;
    if (xMajor) FillSpan(sx > 0 ? runX : runX - runLen + 1, runY, runLen, 1, Pen.Color);
    else FillSpan(runX, sy > 0 ? runY : runY - runLen + 1, 1, runLen, Pen.Color);
    runLen = 0;
  };
  for (int64_t i = 0; i < steps; ++i) {
    const bool on = PatternOn(pattern, Phase);
    Phase = static_cast<int32_t>((Phase + 1) % PatternCycle);
    if (on) {
      const bool continues = runLen > 0 && (xMajor ? runY == y : runX == x);
      if (!continues) {
        flush();
        runX = x;
        runY = y;
      }
      ++runLen;
    } else {
      flush();
    }
    if (xMajor) {
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    } else {
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
  flush();
}

// A horizontal or vertical line: only the part on the clip rectangle is walked, so a long line
// costs no more than a short one.
void TCanvas::DrawAxisLine(TPoint From, TPoint To, int32_t& Phase, const std::vector<int32_t>& Pattern) {
  const bool horizontal = From.Y == To.Y;
  const int64_t a = horizontal ? From.X : From.Y, b = horizontal ? To.X : To.Y;
  const int64_t steps = b >= a ? b - a : a - b, step = b >= a ? 1 : -1;
  const TRect clip = GetClipRect();
  const int64_t lo = horizontal ? clip.Left : clip.Top, hi = (horizontal ? clip.Right : clip.Bottom) - 1;
  // The first and last step whose pixel lies on the clip rectangle.
  int64_t first = step > 0 ? lo - a : a - hi, last = step > 0 ? hi - a : a - lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, steps - 1);
  if (first <= last) {
    auto pixel = [&](int64_t i) {
      const int32_t p = static_cast<int32_t>(a + step * i);
      if (horizontal) FillSpan(p, From.Y, 1, 1, Pen.Color);
      else FillSpan(From.X, p, 1, 1, Pen.Color);
    };
    if (Pattern.empty()) {
      const int32_t p1 = static_cast<int32_t>(a + step * first), p2 = static_cast<int32_t>(a + step * last);
      const int32_t start = std::min(p1, p2), length = std::abs(p2 - p1) + 1;
      if (horizontal) FillSpan(start, From.Y, length, 1, Pen.Color);
      else FillSpan(From.X, start, 1, length, Pen.Color);
    } else {
      for (int64_t i = first; i <= last; ++i) {
        if (PatternOn(Pattern, static_cast<int32_t>((Phase + i) % PatternCycle))) pixel(i);
      }
    }
  }
  Phase = static_cast<int32_t>((Phase + steps) % PatternCycle);
}

void TCanvas::DrawWideLine(TPoint From, TPoint To) {
  QPainter* p = Painter();
  if (!p) return;
  QPen pen(ToQColor(Pen.Color), Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  if (!PenPattern(Pen.Style).empty()) {
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({1.0, 1.0});
  }
  p->setPen(AtLeastAPixel(pen));
  p->drawLine(QPointF(From.X + 0.5, From.Y + 0.5), QPointF(To.X + 0.5, To.Y + 0.5));
}

void TCanvas::MoveTo(int32_t X, int32_t Y) { FPenPos = {X, Y}; }

void TCanvas::LineTo(int32_t X, int32_t Y) { Polyline({FPenPos, {X, Y}}); }

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  if (Pen.Style != psClear) {
    int32_t phase = 0;
    for (size_t i = 1; i < Points.size(); ++i) {
      if (Pen.Width > 1) DrawWideLine(Points[i - 1], Points[i]);
      else DrawPixelLine(Points[i - 1], Points[i], phase);
    }
  }
  FPenPos = Points.back();
}

// The painter with the canvas's pen and brush for outlined and filled shapes.
static QPainter* PreparedShapePainter(TCanvas& C) {
  QPainter* p = C.Painter();
  if (!p) return nullptr;
  if (C.Pen.Style == psClear) p->setPen(Qt::NoPen);
  else p->setPen(C.AtLeastAPixel(QPen(ToQColor(C.Pen.Color), std::max(1, C.Pen.Width))));
  p->setBrushOrigin(0, 0);
  if (C.Brush.Style == bsClear) p->setBrush(Qt::NoBrush);
  else if (C.Brush.Style == bsSolid) p->setBrush(ToQColor(C.Brush.Color));
  else p->setBrush(HatchBrush(C.Brush.Style, C.Brush.Color));
  return p;
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
  QPainter* p = PreparedShapePainter(*this);
  if (!p || Points.empty()) return;
  QPolygon poly;
  for (const TPoint& pt : Points) poly << QPoint(pt.X, pt.Y);
  p->drawPolygon(poly);
}

void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (QPainter* p = PreparedShapePainter(*this)) p->drawEllipse(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1));
}

void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t CornerW, int32_t CornerH) {
  if (QPainter* p = PreparedShapePainter(*this))
    p->drawRoundedRect(QRect(X1, Y1, X2 - X1 - 1, Y2 - Y1 - 1), CornerW / 2.0, CornerH / 2.0);
}

// ---------------------------------------------------------------------------------------------
// Pixels

TColor TCanvas::GetPixel(int32_t X, int32_t Y) {
  const QPaintDevice* d = PaintDevice();
  if (!d || d->devType() != QInternal::Image || FScale) return clNone;
  const auto* image = static_cast<const QImage*>(d);
  if (!image->valid(X, Y)) return clNone;
  const QRgb c = image->pixel(X, Y);
  return RGB(static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c)));
}

void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Color) { FillSpan(X, Y, 1, 1, Color); }

// ---------------------------------------------------------------------------------------------
// Text

TCanvasFont& TCanvas::CanvasFont() {
  const QPaintDevice* d = MeasureDevice();
  const int32_t dpi = d ? d->logicalDpiY() : -1;
  const TFontCache& cache = FontCache();
  if (!FCanvasFont || FCanvasFontGeneration != cache.Generation || !FCanvasFont->Key.Matches(Font, dpi)) {
    FCanvasFont = FindCanvasFont(Font, d);
    FCanvasFontGeneration = cache.Generation;
  }
  return *FCanvasFont;
}

namespace {

bool TextSmoothing = true;

}  // namespace

void SetTextSmoothing(bool Value) { TextSmoothing = Value; }

bool GetTextSmoothing() { return TextSmoothing; }

bool TCanvas::SmoothsText() {
  if (!TextSmoothing || SharpText || (FBitmap && FBitmap->Transparent)) return false;
  QPainter* p = FPainter && FPainter->isActive() ? FPainter : nullptr;
  return !p || p->compositionMode() < QPainter::RasterOp_SourceOrDestination;
}

QFont TCanvas::GetQFont() { return CanvasFont().Faces[SmoothsText() ? 1 : 0].Font; }

QFont FontToQFont(const TFont& Font) { return FindCanvasFont(Font, nullptr)->Faces[TextSmoothing ? 1 : 0].Font; }

namespace {

QFont BuildQFont(const TFont& Font) {
  QFont f(Cp932ToQString(SubstituteFontFace(Font.GetName())));
  int32_t h = Font.GetHeight();
  if (h == 0) h = -MulDiv(9, Font.GetPixelsPerInch(), 72);
  int32_t px = -h;
  if (h > 0) {
    // A cell height: find the character height whose ascent and descent make it.
    QFont probe = f;
    probe.setPixelSize(h);
    const QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    px = cell > 0 ? RoundEven(static_cast<double>(h) * h / cell) : h;
  }
  f.setPixelSize(std::max(1, px));
  const TFontStyles s = Font.GetStyle();
  f.setBold(s.Contains(fsBold));
  f.setItalic(s.Contains(fsItalic));
  f.setUnderline(s.Contains(fsUnderline));
  f.setStrikeOut(s.Contains(fsStrikeOut));
  f.setKerning(false);
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

}  // namespace

namespace {

constexpr size_t GlyphMaskBound = 4096;

// The angle of a base line that turns text by a whole quarter exactly (Qt rotates by these without
// rounding), as a quarter count; -1 for any other.
int32_t ExactQuarter(int32_t Escapement) {
  switch (Escapement) {
    case 0: return 0;
    case 900: return 1;
    case 2700: case -900: return 3;
    case -2700: return 1;
    default: return -1;
  }
}

// The mask of the character C of Text drawn sharp in Font with advance Adv, found by drawing it
// alone on a scratch image of Device's resolution; kept in the canvas font that draws it.
const TCanvasFont::TGlyphMask& GlyphMask(TCanvasFont& Face, const TFont& Font, const QImage& Device,
                                         const std::string& Text, const TChar& C, int32_t Adv) {
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(Adv)) << 24) |
                       (static_cast<uint64_t>(ExactQuarter(Font.GetEscapement())) << 16) | C.Code;
  if (auto found = Face.Masks.find(key); found != Face.Masks.end()) return found->second;
  static const TCanvasFont::TGlyphMask unknown;
  const int32_t generation = FontCache().Generation;
  // Room for the glyph turned any way around the pen position and reaching out of its cell by
  // half as much again, with a margin that tells a glyph cut by the image's edge.
  const int32_t extent = std::max({Face.Cell, std::abs(Adv), Face.Width(Text, C)});
  const int32_t reach = extent + extent / 2 + 8;
  QImage scratch(2 * reach, 2 * reach, QImage::Format_RGB32);
  scratch.setDotsPerMeterX(Device.dotsPerMeterX());
  scratch.setDotsPerMeterY(Device.dotsPerMeterY());
  scratch.fill(0xFFFFFFFFu);
  {
    TOwned<TCanvas> canvas(New<TCanvas>(static_cast<QPaintDevice*>(&scratch)));
    canvas->SharpText = true;
    canvas->Brush.Style = bsClear;
    canvas->Font.SetPixelsPerInch(Font.GetPixelsPerInch());
    canvas->Font.Assign(Font);
    canvas->Font.SetColor(clBlack);
    const int32_t dx[2] = {Adv, 0};
    canvas->ExtTextOut(reach, reach, 0, nullptr, Text.substr(C.Pos, C.Len), dx);
  }
  // Drawing looked the font up again; a cache that started anew no longer holds Face.
  if (FontCache().Generation != generation) return unknown;
  // A text of many different characters keeps the masks of the last few thousand.
  if (Face.Masks.size() >= GlyphMaskBound) Face.Masks.clear();
  TCanvasFont::TGlyphMask& mask = Face.Masks[key];
  const int32_t size = 2 * reach;
  int32_t left = size, top = size, right = -1, bottom = -1;
  for (int32_t y = 0; y < size; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    // Black ink clears bits of white: a row without ink keeps them all.
    QRgb all = 0xFFFFFFFFu;
    for (int32_t x = 0; x < size; ++x) all &= row[x];
    if (all == 0xFFFFFFFFu) continue;
    top = std::min(top, y);
    bottom = y;
    int32_t first = 0, last = size - 1;
    while (row[first] == 0xFFFFFFFFu) ++first;
    while (row[last] == 0xFFFFFFFFu) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (right < 0) {
    mask = {true, 0, 0, 0, 0, {}};
    return mask;
  }
  // A glyph that reaches the image's edge may be cut: such a character is always drawn.
  if (left == 0 || top == 0 || right == size - 1 || bottom == size - 1) return mask;
  mask.Left = left - reach;
  mask.Top = top - reach;
  mask.Height = bottom - top + 1;
  mask.Words = (right - left + 1 + 63) / 64;
  mask.Bits.assign(static_cast<size_t>(mask.Words) * mask.Height, 0);
  for (int32_t y = top; y <= bottom; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    uint64_t* bits = mask.Bits.data() + static_cast<size_t>(y - top) * mask.Words;
    for (int32_t x = left; x <= right; ++x) {
      if (row[x] != 0xFFFFFFFFu) bits[(x - left) >> 6] |= uint64_t{1} << ((x - left) & 63);
    }
  }
  mask.Known = true;
  return mask;
}

}  // namespace

bool TCanvas::TextCoverage(int32_t X, int32_t Y, const std::string& Text, const int32_t* Dx,
                           TTextCoverage& Coverage) {
  const QPaintDevice* d = PaintDevice();
  if (!d || d->devType() != QInternal::Image || FScale) return false;
  const TFontStyles styles = Font.GetStyle();
  const int32_t quarter = ExactQuarter(Font.GetEscapement());
  if (styles.Contains(fsUnderline) || styles.Contains(fsStrikeOut) || quarter < 0) return false;
  TCanvasFont& font = CanvasFont();
  SplitChars(Text, FChars);
  // Each character is drawn as it would be alone, moved along the base line by whole pixels: the
  // glyphs of a run cover what their glyphs cover one by one.
  QTransform turn;
  if (quarter != 0) turn.rotate(-Font.GetEscapement() / 10.0);
  const auto& device = *static_cast<const QImage*>(d);
  int32_t x = 0;
  for (const TChar& c : FChars) {
    if (!c.Single) return false;
    const int32_t adv = Dx ? Dx[c.Pos] + (c.Len == 2 ? Dx[c.Pos + 1] : 0) : font.Width(Text, c);
    const TCanvasFont::TGlyphMask& mask = GlyphMask(font, Font, device, Text, c, adv);
    if (!mask.Known) return false;
    const QPoint along = turn.map(QPoint(x, 0));
    const int32_t left = X + along.x() + mask.Left, top = Y + along.y() + mask.Top;
    for (int32_t r = 0; r < mask.Height; ++r)
      Coverage.Mark(left, top + r, mask.Bits.data() + static_cast<size_t>(r) * mask.Words, mask.Words);
    x += adv;
  }
  return true;
}

int32_t TCanvas::TextWidth(const std::string& Text) { return TextExtent(Text).X; }

int32_t TCanvas::TextHeight(const std::string& Text) { return TextExtent(Text).Y; }

namespace {

// The em height, in pixels, that exact widths are measured at before they are scaled.
constexpr int32_t ExactMeasureEm = 512;

}  // namespace

TCanvasFont& TCanvas::ExactMeasureFace(double& Scale) {
  // Item texts ask for every line and every entry: the last face is kept while the font stays.
  TCanvasFont* last = FExactFace;
  if (last && FExactGeneration == FontCacheCleared && FExactFor == Font.GetExactHeight() &&
      last->Key.PixelsPerInch == Font.GetPixelsPerInch() && last->Key.Style == Font.GetStyle() &&
      last->Key.Name == Font.GetName()) {
    Scale = FExactScale;
    return *last;
  }
  TFont measured;
  measured.SetPixelsPerInch(Font.GetPixelsPerInch());
  measured.Assign(Font);
  measured.SetHeight(-ExactMeasureEm);
  TCanvasFont& face = *FindCanvasFont(measured, nullptr);
  double em = Font.GetExactHeight();
  if (em == 0) em = 9.0 * Font.GetPixelsPerInch() / 72;
  else if (em < 0) em = -em;
  else em = em * ExactMeasureEm / std::max(face.Cell, 1);  // a cell height
  Scale = em / ExactMeasureEm;
  FExactFace = &face;
  FExactGeneration = FontCacheCleared;
  FExactFor = Font.GetExactHeight();
  FExactScale = Scale;
  return face;
}

double TCanvas::ExactTextHeight() {
  double scale = 0;
  return ExactMeasureFace(scale).Cell * scale;
}

void TCanvas::ExactCharWidths(const std::string& Text, std::vector<double>& Widths) {
  double scale = 0;
  TCanvasFont& face = ExactMeasureFace(scale);
  SplitChars(Text, FChars);
  Widths.resize(FChars.size());
  for (size_t i = 0; i < FChars.size(); ++i) Widths[i] = face.Width(Text, FChars[i]) * scale;
}

TPoint TCanvas::TextExtent(const std::string& Text) {
  TCanvasFont& font = CanvasFont();
  SplitChars(Text, FChars);
  int32_t w = 0;
  for (const TChar& c : FChars) w += font.Width(Text, c);
  return {w, font.Cell};
}

void TCanvas::TextOut(int32_t X, int32_t Y, const std::string& Text) {
  ExtTextOut(X, Y, 0, nullptr, Text, nullptr);
  FPenPos = {X + TextWidth(Text), Y};
}

void TCanvas::TextRect(const TRect& R, int32_t X, int32_t Y, const std::string& Text) {
  ExtTextOut(X, Y, ETO_CLIPPED | (Brush.Style == bsSolid ? ETO_OPAQUE : 0), &R, Text, nullptr);
}

void TCanvas::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* R, const std::string& Text,
                         const int32_t* Dx) {
  QPainter* p = Painter();
  if (!p) return;
  if (R && (Options & ETO_OPAQUE)) FillSpan(R->Left, R->Top, R->Width(), R->Height(), Brush.Color);
  if (Text.empty()) return;
  if (TextDrawn) {
    TRect clip = GetClipRect();
    if (R && (Options & ETO_CLIPPED))
      clip = {std::max(clip.Left, R->Left), std::max(clip.Top, R->Top), std::min(clip.Right, R->Right),
              std::min(clip.Bottom, R->Bottom)};
    TextDrawn(*this, X, Y, Text, clip, Dx);
  }
  p->save();
  if (R && (Options & ETO_CLIPPED)) p->setClipRect(ToQRect(*R), Qt::IntersectClip);
  DrawChars(X, Y, Text, Dx);
  p->restore();
}

namespace {

// Glyphs of one raw font gathered for one glyph run.
struct TGlyphBatch {
  void Add(QPainter* P, TCanvasFont::TFace& Face, const TCanvasFont::TShape& Shape, QPointF Origin) {
    for (const TCanvasFont::TGlyph& g : Shape.Glyphs) {
      if (g.RawFont != RawFont) Flush(P, Face);
      RawFont = g.RawFont;
      Indexes.append(g.Index);
      Positions.append(Origin + g.Offset);
    }
  }
  void Flush(QPainter* P, TCanvasFont::TFace& Face) {
    if (Indexes.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(Face.RawFonts[RawFont]);
    run.setGlyphIndexes(Indexes);
    run.setPositions(Positions);
    P->drawGlyphRun(QPointF(0, 0), run);
    Indexes.clear();
    Positions.clear();
  }
  size_t RawFont = 0;
  QList<quint32> Indexes;
  QList<QPointF> Positions;
};

}  // namespace

void TCanvas::DrawChars(int32_t X, int32_t Y, const std::string& Text, const int32_t* Dx) {
  QPainter* p = Painter();
  TCanvasFont& font = CanvasFont();
  SplitChars(Text, FChars);
  std::vector<int32_t>& adv = FAdvances;
  adv.resize(FChars.size());
  int32_t total = 0;
  for (size_t i = 0; i < FChars.size(); ++i) {
    const TChar& c = FChars[i];
    adv[i] = Dx ? Dx[c.Pos] + (c.Len == 2 ? Dx[c.Pos + 1] : 0) : font.Width(Text, c);
    total += adv[i];
  }
  const int32_t ascent = font.Ascent, cell = font.Cell;
  p->save();
  p->translate(X, Y);
  if (Font.GetEscapement() != 0) p->rotate(-Font.GetEscapement() / 10.0);
  if (Brush.Style == bsSolid && total > 0) p->fillRect(QRect(0, 0, total, cell), ToQColor(Brush.Color));
  // Smoothed text is drawn with the antialiased form of the font at the places the sharp form
  // measured.
  const bool smooth = SmoothsText();
  TCanvasFont::TFace& face = font.Faces[smooth ? 1 : 0];
  p->setRenderHint(QPainter::TextAntialiasing, smooth);
  p->setFont(face.Font);
  p->setPen(ToQColor(Font.GetColor()));
  // Characters are shaped once and drawn as glyph runs; underlined or struck-out text goes through
  // Qt's text output, which draws those lines.
  const TFontStyles styles = Font.GetStyle();
  const bool shaped = !styles.Contains(fsUnderline) && !styles.Contains(fsStrikeOut);
  const QFont painted = shaped ? p->font() : QFont();
  TGlyphBatch batch;
  const bool vertical = Font.IsVerticalFace();
  int32_t x = 0;
  for (size_t i = 0; i < FChars.size(); ++i) {
    const TChar& c = FChars[i];
    const QString glyph = CharGlyph(Text, c, c.Code);
    const char16_t code = glyph.isEmpty() ? 0 : glyph.at(0).unicode();
    if (vertical && c.Len == 2 && !TurnsInVerticalFace(code)) {
      // A full-width character of a vertical face stands upright against the line.
      batch.Flush(p, face);
      const int32_t w = font.Width(Text, c);
      p->save();
      p->translate(x + adv[i] / 2.0, cell / 2.0);
      p->rotate(-90);
      QPointF origin(-w / 2.0, -cell / 2.0 + ascent);
      if (MovesInVerticalFace(code)) origin += QPointF(w / 2.0, -cell * 0.55);
      if (shaped) {
        batch.Add(p, face, face.Shape(Text, c, painted), origin);
        batch.Flush(p, face);
      } else {
        p->drawText(origin, glyph);
      }
      p->restore();
    } else if (shaped) {
      batch.Add(p, face, face.Shape(Text, c, painted), QPointF(x, ascent));
    } else {
      p->drawText(QPoint(x, ascent), glyph);
    }
    x += adv[i];
  }
  batch.Flush(p, face);
  p->restore();
}

// ---------------------------------------------------------------------------------------------
// Pictures

namespace {

// The picture as a painter takes it to draw. A painter that records the page to draw it later (the
// print preview's) keeps the picture it is given; a work bitmap lends its memory to its picture and
// is drawn over for the next text or line, so that painter gets a copy of its own: else every
// place it went would show what the work bitmap held last.
QImage ForPainter(const QPainter* P, const QImage& Image) { return RecordsThePage(P) ? Image.copy() : Image; }

}  // namespace

void TCanvas::Draw(int32_t X, int32_t Y, TBitmap& Bitmap) {
  const TRect src{0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()};
  const TRect dst{X, Y, X + src.Right, Y + src.Bottom};
  if (Bitmap.Transparent) {
    DrawTransparent(dst, Bitmap, src, Bitmap.TransparentColor);
    return;
  }
  if (QPainter* p = Painter()) p->drawImage(QPoint(X, Y), ForPainter(p, Bitmap.Image()));
}

void TCanvas::StretchDraw(const TRect& R, TBitmap& Bitmap) {
  if (Bitmap.Transparent) {
    DrawTransparent(R, Bitmap, {0, 0, Bitmap.GetWidth(), Bitmap.GetHeight()}, Bitmap.TransparentColor);
    return;
  }
  if (QPainter* p = Painter()) p->drawImage(ToQRect(R), ForPainter(p, Bitmap.Image()));
}

void TCanvas::CopyRect(const TRect& DestRect, TCanvas& Source, const TRect& SrcRect) {
  const QPaintDevice* d = Source.PaintDevice();
  if (!d || d->devType() != QInternal::Image) return;
  const QImage copy = static_cast<const QImage*>(d)->copy(ToQRect(SrcRect));
  if (QPainter* p = Painter()) p->drawImage(ToQRect(DestRect), copy);
}

void TCanvas::DrawTransparent(const TRect& DestRect, TBitmap& Bitmap, const TRect& SrcRect, TColor KeyColor) {
  QPainter* p = Painter();
  if (!p) return;
  QImage part = Bitmap.Image().copy(ToQRect(SrcRect)).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = ToQColor(KeyColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < part.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
    }
  }
  p->drawImage(ToQRect(DestRect), part);
}

void TCanvas::AlphaBlend(const TRect& DestRect, TBitmap& Bitmap, const TRect& SrcRect, uint8_t Alpha) {
  QPainter* p = Painter();
  if (!p) return;
  p->save();
  p->setOpacity(Alpha / 255.0);
  p->drawImage(ToQRect(DestRect), ForPainter(p, Bitmap.Image()), ToQRect(SrcRect));
  p->restore();
}

void TCanvas::DrawEdge(const TRect& R, uint32_t Edge, uint32_t Flags) {
  struct TRing {
    uint32_t Raised, Sunken;
    TColor RaisedLight, RaisedDark, SunkenLight, SunkenDark;
  };
  // Outer ring first, then the ring inside it; "light" is the top-left colour.
  const TRing rings[] = {
      {BDR_RAISEDOUTER, BDR_SUNKENOUTER, cl3DLight, cl3DDkShadow, clBtnShadow, clBtnHighlight},
      {BDR_RAISEDINNER, BDR_SUNKENINNER, clBtnHighlight, clBtnShadow, cl3DDkShadow, cl3DLight},
  };
  TRect r = R;
  for (const TRing& ring : rings) {
    if (r.Width() <= 0 || r.Height() <= 0) break;
    TColor topLeft = clNone, bottomRight = clNone;
    if (Edge & ring.Raised) {
      topLeft = ring.RaisedLight;
      bottomRight = ring.RaisedDark;
    } else if (Edge & ring.Sunken) {
      topLeft = ring.SunkenLight;
      bottomRight = ring.SunkenDark;
    }
    if (topLeft != clNone) {
      if (Flags & BF_TOP) FillSpan(r.Left, r.Top, r.Width(), 1, topLeft);
      if (Flags & BF_LEFT) FillSpan(r.Left, r.Top, 1, r.Height(), topLeft);
      if (Flags & BF_BOTTOM) FillSpan(r.Left, r.Bottom - 1, r.Width(), 1, bottomRight);
      if (Flags & BF_RIGHT) FillSpan(r.Right - 1, r.Top, 1, r.Height(), bottomRight);
    }
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}
