// Desktop copies over QScreen and the bitmap resources drawn by the program.
#include "platform/painting/ScreenCaptures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

// The checks run from cheap to costly, and each refusal up to the grab comes before Bitmap is
// resized, so a refused copy leaves the caller's picture as it was. An empty or inverted R counts
// as nothing to copy.
bool CaptureScreenRect(const TRect& R, TBitmap& Bitmap) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || R.Width() <= 0 || R.Height() <= 0) return false;
  // These platforms are refused by name before grabbing: the first two have no real desktop, and
  // Wayland does not let a program read the screen this way.
  const QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal" || platform.startsWith("wayland")) return false;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return false;
  // Window 0 stands for the whole screen.
  const QPixmap shot = screen->grabWindow(0, R.Left, R.Top, R.Width(), R.Height());
  if (shot.isNull()) return false;
  Bitmap.SetSize(R.Width(), R.Height());
  TCanvas* canvas = Bitmap.GetCanvas();
  QPainter* painter = canvas->Painter();
  if (!painter) return false;
  painter->drawPixmap(0, 0, shot);
  canvas->Release();
  return true;
}

bool LoadBitmapResource(const std::string& Name, TBitmap& Bitmap) {
  const bool hot = Name == "Close0";
  if (!hot && Name != "Close1") return false;
  constexpr int32_t Side = 13;
  Bitmap.SetSize(Side, Side);
  TCanvas* c = Bitmap.GetCanvas();
  c->Brush = {clSilver, bsSolid};
  c->FillRect({0, 0, Side, Side});
  // A white-bordered square, filled top to bottom from a lighter to a deeper red.
  const TColor top = hot ? RGB(0xF4, 0x9C, 0x8C) : RGB(0xB0, 0x30, 0x20);
  const TColor bottom = hot ? RGB(0xE0, 0x50, 0x40) : RGB(0x70, 0x10, 0x08);
  for (int32_t y = 1; y < Side - 1; ++y) {
    // The outer ring is left to the frame, so y runs from 1 to 11 and t from 0 / 10 = 0 to 10 / 10
    // = 1, which puts both end colours on a row of their own.
    const double t = static_cast<double>(y - 1) / (Side - 3);
    // The cast cuts off the fraction, so 0.5 is added first to round. Halfway from 0xF4 to 0xE0
    // this is 244 - 10 + 0.5 = 234.5, stored as 234.
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t + 0.5); };
    c->Brush.Color = RGB(mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                         mix(GetBValue(top), GetBValue(bottom)));
    c->FillRect({1, y, Side - 1, y + 1});
  }
  c->Brush.Color = clWhite;
  c->FrameRect({0, 0, Side, Side});
  // The white cross.
  c->Pen = {clWhite, 1, psSolid};
  c->Polygon({{3, 3}, {3, 4}, {5, 6}, {3, 8}, {3, 9}, {4, 9}, {6, 7}, {8, 9},
              {9, 9}, {9, 8}, {7, 6}, {9, 4}, {9, 3}, {8, 3}, {6, 5}, {4, 3}});
  c->Release();
  return true;
}
