// The shadow window and its darkening.
#include "app/controls/ShadowWindows.h"

#include <QWidget>
#include <algorithm>

#include "platform/painting/ColorHls.h"
#include "platform/controls/ControlWidgets.h"
#include "platform/painting/ScreenCaptures.h"

// The two bands meet at the lower right corner without overlapping. A 100 x 50 control at (10, 20)
// gets a right band at (110, 24) of 4 x 46 pixels and a bottom band at (14, 70) of 100 x 4, which
// runs on to x = 114 and so fills the corner below the right band.
TRect ShadowBounds(TShadowSide Side, TPoint Origin, int32_t ControlWidth, int32_t ControlHeight) {
  if (Side == ssRightSide) return Bounds(Origin.X + ControlWidth, Origin.Y + ShadowSize, ShadowSize, ControlHeight - ShadowSize);
  return Bounds(Origin.X + ShadowSize, Origin.Y + ControlHeight, ControlWidth, ShadowSize);
}

// Fade is set only when the result is true. In a right band 4 wide, row 0 has just column 0, with
// 10 * 4 - 58 = -18; from row 4 down, column 0 takes the full -58 and column 3 takes 45 - 58 =
// -13, so the shadow thins outwards.
bool ShadowFade(TShadowSide Side, int32_t W, int32_t H, int32_t Row, int32_t Column, int32_t& Fade) {
  if (Side == ssRightSide) {
    const int32_t r = Row, a = Column;
    if (a > r) return false;
    Fade = r <= W ? 15 * a + 10 * (W - r) - 58 : 15 * a - 58;
    return true;
  }
  const int32_t r = Row, c = Column;
  if (c < r || c > W - r - 1) return false;
  // The three cases are the left end, the even middle and the right end. With W = 100 and H = 4,
  // row 0 goes from -18 at column 0 to -58 at column 4, stays there, and climbs from -58 at column
  // 96 to -13 at column 99.
  if (c <= H) Fade = 15 * r + 10 * (H - c) - 58;
  else if (c < W - H) Fade = 15 * r - 58;
  else Fade = (c + r - H - W) * 15 + 62;
  return true;
}

void DarkenShadowPixels(std::vector<TColor>& Pixels, int32_t W, int32_t H, TShadowSide Side) {
  // A one-entry cache: runs of equal pixels convert once.
  TColor last = -1;
  uint16_t hue = 0, lum = 0, sat = 0;
  for (int32_t y = 0; y < H; ++y) {
    for (int32_t x = 0; x < W; ++x) {
      int32_t fade = 0;
      if (!ShadowFade(Side, W, H, y, x, fade)) continue;
      TColor& pixel = Pixels[static_cast<size_t>(y) * W + x];
      // The comparison uses the pixel before it is darkened, so hue, lum and sat belong to the
      // source colour and stay valid for the next equal pixel.
      if (pixel != last) {
        last = pixel;
        ColorRGBToHLS(pixel, hue, lum, sat);
      }
      // For the 4-pixel bands the strongest fade is -58, so the darkest pixel that passes, 58,
      // just reaches 0. Darker pixels keep their colour.
      if (lum <= 57) continue;
      pixel = ColorHLSToRGB(hue, static_cast<uint16_t>(std::clamp<int32_t>(lum + fade, 0, 240)), sat);
    }
  }
}

TShadowWindow::TShadowWindow(TShadowSide Side, TControl* AOwner)
    : TCustomControl(AOwner, new TControlWidget(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)),
      FSide(Side),
      FBitmap(New<TBitmap>()) {
  // The popup must keep the focus and the keys while its shadow appears.
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
}

TShadowWindow::~TShadowWindow() { FBitmap->Free(); }

void TShadowWindow::SetControl(TWinControl* Control) {
  // The watch on the earlier control has to go first, or its destruction would later clear and
  // hide the shadow of the new one.
  QObject::disconnect(FWatch);
  FControl = Control;
  FControlWidget = Control ? Control->Handle() : nullptr;
  if (!Control) return;
  // A child's bounds are relative to its parent, so its corner is converted to the desktop; a
  // control without a parent already has desktop bounds.
  const TPoint origin = Control->GetParent() ? Control->ClientToScreen({0, 0}) : Control->GetBoundsRect().TopLeft();
  // Hiding comes before SetBounds, which takes a new copy of the desktop only while the window is
  // hidden.
  SetVisible(false);
  const TRect r = ShadowBounds(FSide, origin, Control->GetWidth(), Control->GetHeight());
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  Show();
  // The shadow forgets a control that goes and hides.
  FWatch = QObject::connect(FControlWidget.data(), &QObject::destroyed, Handle(), [this] {
    FControl = nullptr;
    SetVisible(false);
  });
}

void TShadowWindow::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A visible shadow would find itself in the copy and be darkened a second time.
  if (!GetVisible()) CaptureAndDarken();
}

void TShadowWindow::CaptureAndDarken() {
  const int32_t w = GetWidth(), h = GetHeight();
  if (w <= 0 || h <= 0) return;
  if (!CaptureScreenRect(Bounds(GetLeft(), GetTop(), w, h), *FBitmap)) {
    // No copy of the desktop: a plain window face stands in for it.
    FBitmap->SetSize(w, h);
    FBitmap->GetCanvas()->Brush = {clBtnFace, bsSolid};
    FBitmap->GetCanvas()->FillRect({0, 0, w, h});
  }
  TCanvas* c = FBitmap->GetCanvas();
  std::vector<TColor> pixels(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = c->GetPixel(x, y);
  DarkenShadowPixels(pixels, w, h, FSide);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) c->SetPixel(x, y, pixels[static_cast<size_t>(y) * w + x]);
  c->Release();
  Invalidate();
}

void TShadowWindow::Paint() { GetCanvas()->StretchDraw(GetClientRect(), *FBitmap); }
