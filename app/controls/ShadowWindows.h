// A drop shadow along the right or bottom edge of a popup: a thin topmost window showing a
// darkened copy of what the desktop shows under it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/controls/Controls.h"


enum TShadowSide { ssRightSide, ssBottomSide };

// Width of a shadow band in pixels.
constexpr int32_t ShadowSize = 4;

// The shadow's rectangle on the desktop for a control whose top-left corner is at Origin.
TRect ShadowBounds(TShadowSide Side, TPoint Origin, int32_t ControlWidth, int32_t ControlHeight);
// The luminance change of the pixel at Row and Column of a W x H shadow band (row 0 at the top,
// column 0 next to the control for a right band; row 0 next to the control for a bottom band), or
// nothing for a pixel that the band leaves as it is (its diagonal ends).
bool ShadowFade(TShadowSide Side, int32_t W, int32_t H, int32_t Row, int32_t Column, int32_t& Fade);
// Darkens the W x H pixels (row by row, $00BBGGRR) of a shadow band: a pixel whose luminance
// exceeds 57 on the 0 to 240 scale takes its fade, hue and saturation kept.
void DarkenShadowPixels(std::vector<TColor>& Pixels, int32_t W, int32_t H, TShadowSide Side);

class TShadowWindow : public TCustomControl {
public:
  TShadowWindow(TShadowSide Side, TControl* AOwner);
  ~TShadowWindow() override;

  // Attaches the shadow to Control (a windowed control) and shows it; null detaches.
  void SetControl(TWinControl* Control);
  TWinControl* GetControl() const { return FControlWidget ? FControl : nullptr; }
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  TBitmap* GetBitmap() const { return FBitmap; }

protected:
  void Paint() override;
  bool EraseBackground() override { return true; }

private:
  void CaptureAndDarken();

  TShadowSide FSide;
  TWinControl* FControl = nullptr;
  QPointer<QWidget> FControlWidget;
  QMetaObject::Connection FWatch;
  TBitmap* FBitmap;
};
