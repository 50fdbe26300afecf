// Button pictures from the icon theme, or drawn.
#include "platform/painting/StockGlyphs.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <vector>

namespace {

// Theme names for each picture, the freedesktop name first, then older or symbolic names.
const std::array<std::vector<const char*>, static_cast<size_t>(TStockGlyph::Count)> ThemeNames = {{
    {"open-menu", "application-menu", "open-menu-symbolic", "format-justify-fill"},
    {"x-office-address-book", "address-book-new", "accessories-dictionary", "x-office-address-book-symbolic"},
    {"appointment-new", "document-new", "appointment-new-symbolic"},
    {"document-edit", "accessories-text-editor", "document-edit-symbolic"},
    {"edit-find", "system-search", "edit-find-symbolic"},
    {"x-office-calendar", "office-calendar", "x-office-calendar-symbolic"},
    {"preferences-system", "preferences-desktop", "emblem-system", "preferences-system-symbolic"},
    {"list-add", "list-add-symbolic"},
    {"list-remove", "list-remove-symbolic"},
    {"view-more", "document-properties", "view-more-symbolic"},
    {"edit-copy", "edit-copy-symbolic"},
    {"document-properties", "document-properties-symbolic"},
    {"edit-undo", "edit-undo-symbolic"},
    {"document-print", "document-print-symbolic"},
    {"help-browser", "help-contents", "help-browser-symbolic"},
    {"go-up", "go-up-symbolic"},
    {"go-down", "go-down-symbolic"},
    {"document-new", "x-office-document", "document-new-symbolic"},
    {"appointment-soon", "preferences-system-time", "alarm-symbolic", "appointment-soon-symbolic"},
}};

// Themes to fall back on, in this order, when the desktop's theme has no button pictures.
constexpr const char* FallbackThemes[] = {"Adwaita", "breeze", "Tango", "gnome", "oxygen"};

// A theme counts as installed once a folder of its name on one of the search paths holds an
// index.theme; this says nothing about which pictures it has.
bool ThemeInstalled(const QString& Name) {
  for (const QString& path : QIcon::themeSearchPaths())
    if (QFileInfo::exists(path + u'/' + Name + QStringLiteral("/index.theme"))) return true;
  return false;
}

// True as soon as one of the glyph's names is found. The glyph's number is the index into
// ThemeNames, so that table must keep the order of TStockGlyph, and Count itself must not be
// passed.
bool AnyThemeIcon(TStockGlyph Glyph) {
  for (const char* name : ThemeNames[static_cast<size_t>(Glyph)])
    if (QIcon::hasThemeIcon(QString::fromLatin1(name))) return true;
  return false;
}

// Once: when the desktop's theme lacks the button pictures, the first installed theme that holds
// them becomes the fallback theme, so the desktop's own choice still comes first.
void PrepareIconTheme() {
  // The flag is set only once an application exists, so a call made too early does not use up the
  // single attempt.
  static bool prepared = false;
  if (prepared || !QGuiApplication::instance()) return;
  prepared = true;
  // The Add picture stands for the whole set: a theme that has it is taken to have the button
  // pictures.
  if (AnyThemeIcon(TStockGlyph::Add)) return;
  const QString before = QIcon::fallbackThemeName();
  for (const char* theme : FallbackThemes) {
    const QString name = QString::fromLatin1(theme);
    if (!ThemeInstalled(name)) continue;
    // The lookup searches the fallback theme as well, so each candidate has to be set before it
    // can be tested. A candidate that fails is replaced by the next one.
    QIcon::setFallbackThemeName(name);
    if (AnyThemeIcon(TStockGlyph::Add)) return;
  }
  // No candidate had the picture, so the last one tried must not stay set.
  QIcon::setFallbackThemeName(before);
}

// Gives the picture of the first theme name that yields one, or a null image, which the callers
// read as "not in the theme". Names are tried in table order, so a later name counts only when the
// earlier ones gave nothing.
QImage ThemeImage(TStockGlyph Glyph, int32_t Size) {
  PrepareIconTheme();
  if (!QGuiApplication::instance()) return {};
  for (const char* name : ThemeNames[static_cast<size_t>(Glyph)]) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (icon.isNull()) continue;
    // The theme may give another size than the one asked for. Scaling keeps the proportions, so a
    // picture that is not square stays shorter on one side; PutImage treats the missing pixels as
    // open.
    QImage image = icon.pixmap(QSize(Size, Size)).toImage();
    if (image.isNull()) continue;
    if (image.width() != Size || image.height() != Size)
      image = image.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  return {};
}

// ---------------------------------------------------------------------------------------------
// Drawn pictures, on a 16-unit grid scaled to the size.

const QColor Ink(0x33, 0x4d, 0x80);
const QColor Paper(0xfb, 0xfb, 0xf4);
const QColor Green(0x3a, 0x9a, 0x2c);
const QColor Red(0xc8, 0x32, 0x28);

void Plus(QPainter& P, QColor Color) {
  P.setPen(Qt::NoPen);
  P.setBrush(Color);
  P.drawRect(QRectF(7, 3, 2.4, 10));
  P.drawRect(QRectF(3, 6.8, 10, 2.4));
}

void Minus(QPainter& P, QColor Color) {
  P.setPen(Qt::NoPen);
  P.setBrush(Color);
  P.drawRect(QRectF(3, 6.8, 10, 2.4));
}

// Edges are given at half units because the pen is one unit wide: a line at 1.5 covers 1 to 2,
// which is exactly one pixel at size 16. The pen and brush stay set afterwards, so whatever is
// drawn next must choose its own.
void Sheet(QPainter& P, QRectF R) {
  P.setPen(QPen(Ink, 1));
  P.setBrush(Paper);
  P.drawRect(R);
}

// The two outlines mirror each other about the middle of the grid: each y of one is 16 - y of the
// other, so the tip at 2 becomes 14 and the shoulders at 9 become 7. A change to one needs the
// same change in the other.
void Arrow(QPainter& P, bool Up) {
  QPainterPath path;
  if (Up) {
    path.moveTo(8, 2);
    path.lineTo(14, 9);
    path.lineTo(10, 9);
    path.lineTo(10, 14);
    path.lineTo(6, 14);
    path.lineTo(6, 9);
    path.lineTo(2, 9);
  } else {
    path.moveTo(8, 14);
    path.lineTo(14, 7);
    path.lineTo(10, 7);
    path.lineTo(10, 2);
    path.lineTo(6, 2);
    path.lineTo(6, 7);
    path.lineTo(2, 7);
  }
  path.closeSubpath();
  P.setPen(QPen(Ink.darker(120), 0.8));
  P.setBrush(QColor(0x5a, 0x8a, 0xd0));
  P.drawPath(path);
}

void CalendarPage(QPainter& P) {
  Sheet(P, QRectF(1.5, 2.5, 13, 12));
  P.setPen(Qt::NoPen);
  P.setBrush(Red);
  // The strip starts at 2 and ends at 14, just inside the sheet's border lines centred on 1.5 and
  // 14.5.
  P.drawRect(QRectF(2, 3, 12, 3));
  P.setBrush(Ink);
  // Four columns at 3, 6, 9 and 12 and three rows at 7.5, 9.7 and 11.9; the last cell ends at 13.6
  // by 13.3, still inside the sheet.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) P.drawRect(QRectF(3 + x * 3, 7.5 + y * 2.2, 1.6, 1.4));
}

// The pencil is drawn upright around the origin and then turned 45 degrees clockwise about the
// grid's centre. Its point at (0, 6.5) lands near (3.4, 12.6), at the lower left. Save and restore
// keep the turn from reaching later drawing.
void Pencil(QPainter& P) {
  P.save();
  P.translate(8, 8);
  P.rotate(45);
  P.setPen(QPen(Ink, 0.8));
  P.setBrush(QColor(0xf0, 0xb4, 0x30));
  P.drawRect(QRectF(-1.8, -7, 3.6, 10));
  QPainterPath tip;
  tip.moveTo(-1.8, 3);
  tip.lineTo(1.8, 3);
  tip.lineTo(0, 6.5);
  tip.closeSubpath();
  P.setBrush(Paper);
  P.drawPath(tip);
  P.restore();
}

void Gear(QPainter& P) {
  P.save();
  P.translate(8, 8);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(0x6a, 0x74, 0x80));
  // Eight turns of 45 degrees make a full circle. Each tooth reaches from 3.2 to 7.2 units off the
  // centre; the disc of radius 5 drawn afterwards covers the inner ends and leaves 2.2 units
  // showing.
  for (int i = 0; i < 8; ++i) {
    P.drawRect(QRectF(-1.4, -7.2, 2.8, 4));
    P.rotate(45);
  }
  P.drawEllipse(QPointF(0, 0), 5, 5);
  P.setBrush(Paper);
  P.drawEllipse(QPointF(0, 0), 2, 2);
  P.restore();
}

// Draws in grid units from 0 to 16 and relies on the caller for the scale. Shapes are painted back
// to front. The helpers change pen and brush, so a case that draws on after one sets them again.
void DrawGlyph(QPainter& P, TStockGlyph Glyph) {
  switch (Glyph) {
    case TStockGlyph::Menu:
      P.setPen(Qt::NoPen);
      P.setBrush(Ink);
      for (int i = 0; i < 3; ++i) P.drawRoundedRect(QRectF(2, 3 + i * 4, 12, 2), 1, 1);
      break;
    case TStockGlyph::Books:
      P.setPen(QPen(Ink, 0.8));
      P.setBrush(QColor(0x3c, 0x6e, 0xb4));
      P.drawRect(QRectF(2.5, 2.5, 4, 11));
      P.setBrush(QColor(0xc0, 0x50, 0x30));
      P.drawRect(QRectF(6.5, 3.5, 3.5, 10));
      P.setBrush(QColor(0x40, 0x90, 0x50));
      P.drawRect(QRectF(10, 1.5, 3.5, 12));
      break;
    case TStockGlyph::NewItem:
      CalendarPage(P);
      P.setPen(Qt::NoPen);
      P.setBrush(Qt::white);
      // The white disc clears a place on the calendar for the plus sign, which would otherwise run
      // into the day cells.
      P.drawEllipse(QPointF(11.5, 11.5), 4.5, 4.5);
      P.save();
      // At half size the plus sign's centre, about (8, 8), moves to 7.5 + 4 = 11.5 both ways, the
      // centre of the disc.
      P.translate(7.5, 7.5);
      P.scale(0.5, 0.5);
      Plus(P, Green);
      P.restore();
      break;
    case TStockGlyph::EditItem:
      Sheet(P, QRectF(1.5, 1.5, 10, 13));
      Pencil(P);
      break;
    case TStockGlyph::Find:
      P.setPen(QPen(Ink, 2));
      P.setBrush(QColor(0xd8, 0xe8, 0xfa));
      P.drawEllipse(QPointF(6.5, 6.5), 4.2, 4.2);
      P.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(10, 10), QPointF(14, 14));
      break;
    case TStockGlyph::StyleList:
      CalendarPage(P);
      break;
    case TStockGlyph::StyleSettings:
      Gear(P);
      break;
    case TStockGlyph::Add:
      Plus(P, Green);
      break;
    case TStockGlyph::Remove:
      Minus(P, Red);
      break;
    case TStockGlyph::More:
      P.setPen(Qt::NoPen);
      P.setBrush(Ink);
      for (int i = 0; i < 3; ++i) P.drawEllipse(QPointF(3.5 + i * 4.5, 8), 1.5, 1.5);
      break;
    case TStockGlyph::Duplicate:
      Sheet(P, QRectF(1.5, 1.5, 8, 10));
      // Drawn second, so it covers the lower right part of the first sheet and looks like the copy
      // in front.
      Sheet(P, QRectF(6.5, 4.5, 8, 10));
      break;
    case TStockGlyph::Properties:
      Sheet(P, QRectF(2.5, 1.5, 11, 13));
      P.setPen(QPen(Ink, 1));
      for (int i = 0; i < 4; ++i) P.drawLine(QPointF(4.5, 4.5 + i * 2.5), QPointF(11.5, 4.5 + i * 2.5));
      break;
    case TStockGlyph::Undo: {
      QPainterPath path;
      path.moveTo(4, 6);
      path.cubicTo(8, 2, 15, 4, 13, 11);
      P.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
      // Without this the open curve would be filled as if its ends were joined.
      P.setBrush(Qt::NoBrush);
      P.drawPath(path);
      QPainterPath head;
      // The triangle covers the curve's start at (4, 6), hiding the round line end there.
      head.moveTo(1, 7.5);
      head.lineTo(6.5, 2.5);
      head.lineTo(7, 9);
      head.closeSubpath();
      P.setPen(Qt::NoPen);
      P.setBrush(Ink);
      P.drawPath(head);
      break;
    }
    case TStockGlyph::Print:
      // Order matters here: the body is drawn over the lower edge of the fed sheet, and the
      // printed sheet over the body.
      Sheet(P, QRectF(4.5, 1.5, 7, 5));
      P.setPen(QPen(Ink, 1));
      P.setBrush(QColor(0x9a, 0xa4, 0xb0));
      P.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
      Sheet(P, QRectF(4.5, 10.5, 7, 4));
      break;
    case TStockGlyph::Help: {
      P.setPen(Qt::NoPen);
      P.setBrush(QColor(0x3c, 0x78, 0xd0));
      P.drawEllipse(QPointF(8, 8), 7, 7);
      QFont font = P.font();
      // The size is in the painter's units, so the letter grows with the grid: 11 units are 22
      // pixels in a picture of 32.
      font.setPixelSize(11);
      font.setBold(true);
      P.setFont(font);
      P.setPen(Qt::white);
      P.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case TStockGlyph::Up:
      Arrow(P, true);
      break;
    case TStockGlyph::Down:
      Arrow(P, false);
      break;
    case TStockGlyph::Template:
      Sheet(P, QRectF(2.5, 1.5, 11, 13));
      P.setPen(Qt::NoPen);
      P.setBrush(QColor(0xf0, 0xb4, 0x30));
      P.drawRect(QRectF(4, 3.5, 8, 3));
      P.setBrush(Ink);
      P.drawRect(QRectF(4, 8, 8, 1));
      P.drawRect(QRectF(4, 10.5, 6, 1));
      break;
    case TStockGlyph::Clock:
      P.setPen(QPen(Ink, 1.2));
      P.setBrush(Paper);
      P.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      P.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(8, 8), QPointF(8, 3.8));
      P.drawLine(QPointF(8, 8), QPointF(11, 9.5));
      break;
    // Not a picture: the image stays transparent.
    case TStockGlyph::Count:
      break;
  }
}

QImage DrawnImage(TStockGlyph Glyph, int32_t Size) {
  QImage image(Size, Size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it must be cleared before the antialiased edges are
  // blended onto it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // One grid unit becomes Size / 16 pixels, so 1.5 at size 24; half-unit edges are then no longer
  // sharp everywhere.
  p.scale(Size / 16.0, Size / 16.0);
  DrawGlyph(p, Glyph);
  // Painting has to end before the image is handed on.
  p.end();
  return image;
}

// Puts Image on Bitmap: open pixels become clFuchsia, half-covered ones are blended onto the
// button face.
void PutImage(TBitmap& Bitmap, const QImage& Image, int32_t Size) {
  Bitmap.SetSize(Size, Size);
  // The button face is a system colour, so it is resolved to real components first. A TColor keeps
  // red in its lowest byte, unlike QRgb, hence the separate shifts.
  const TColor face = ColorToRGB(clBtnFace);
  const int fr = face & 0xFF, fg = (face >> 8) & 0xFF, fb = (face >> 16) & 0xFF;
  QImage& target = Bitmap.Image();
  for (int y = 0; y < Size; ++y) {
    // Rows are written as 32-bit pixels, so the bitmap's image must have such a format.
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < Size; ++x) {
      // Pixels beyond a smaller image read as 0, fully transparent, and so turn into open ones.
      const QRgb c = x < Image.width() && y < Image.height() ? Image.pixel(x, y) : 0;
      const int a = qAlpha(c);
      // The transparent colour is all or nothing, so coverage needs a limit: alpha below 80 is
      // dropped, and from 80 up the pixel is kept and blended.
      if (a < 80) {
        row[x] = qRgb(0xFF, 0x00, 0xFF);
        continue;
      }
      // With alpha 128, a black component over a face value of 240 gives 240 * 127 / 255 = 119;
      // with alpha 255 the picture's own value comes out unchanged.
      const auto mix = [a](int v, int f) { return (v * a + f * (255 - a)) / 255; };
      row[x] = qRgb(mix(qRed(c), fr), mix(qGreen(c), fg), mix(qBlue(c), fb));
    }
  }
}

}  // namespace

void LoadStockGlyph(TBitmap& Bitmap, TStockGlyph Glyph, int32_t Size) {
  const QImage theme = ThemeImage(Glyph, Size);
  PutImage(Bitmap, theme.isNull() ? DrawnImage(Glyph, Size) : theme, Size);
  // A theme picture that leaves nothing visible at this size gives way to the drawn one.
  if (!theme.isNull() && !HasVisiblePixels(Bitmap)) PutImage(Bitmap, DrawnImage(Glyph, Size), Size);
}

void DrawStockGlyph(TBitmap& Bitmap, TStockGlyph Glyph, int32_t Size) {
  PutImage(Bitmap, DrawnImage(Glyph, Size), Size);
}

// Asks for a picture of 16 pixels and tests only that there is one. A picture that LoadStockGlyph
// would replace because nothing of it is visible still counts here.
bool ThemeHasStockGlyph(TStockGlyph Glyph) { return !ThemeImage(Glyph, 16).isNull(); }

// Alpha is masked off, so only the colour decides. A bitmap without pixels shows nothing, and a
// pixel that is clFuchsia by its own colour counts as open too.
bool HasVisiblePixels(TBitmap& Bitmap) {
  const QImage& image = Bitmap.Image();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) != 0xFF00FFu) return true;
  return false;
}
