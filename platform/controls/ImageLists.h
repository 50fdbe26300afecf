// Image lists: pictures of one size drawn by index, plain or in a disabled look.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/painting/Graphics.h"

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };

// The no-colour and default-colour values of image list drawing.
constexpr TColor CLR_NONE = static_cast<TColor>(0xFFFFFFFF);
constexpr TColor CLR_DEFAULT = static_cast<TColor>(0xFF000000);

class QImage;

// A copy of Bitmap's pixels with an alpha channel in which the pixels of Key are clear (clNone:
// none are), for Qt's own widgets.
QImage KeyedImage(TBitmap& Bitmap, TColor Key);

// The image list form of a colour: clNone becomes CLR_NONE, clDefault CLR_DEFAULT, any other
// colour its plain value.
TColor ImageListColor(TColor Color);

// Pictures of one size, addressed by index: the tool bars', menus' and status bar's pictures.
class TImageList : public TObject {
public:
  explicit TImageList(int32_t Width = 16, int32_t Height = 16);
  ~TImageList() override;

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  int32_t GetCount() const { return static_cast<int32_t>(FImages.size()); }
  // Takes a copy of Image, stretched to the list's size when it has another; returns its index.
  int32_t Add(TBitmap& Image);
  void Clear();
  TBitmap* GetImage(int32_t Index) const;

  // Pixels of this colour are left out when drawing (clNone: none).
  TColor TransparentColor = clNone;
  TColor BkColor = clNone;
  TColor BlendColor = clNone;
  TDrawingStyle DrawingStyle = dsNormal;

  // Draws image Index at (X, Y); a disabled image is greyed.
  void Draw(TCanvas* Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true);

  // The image list's own drawing call: image Index with background and blend colours in image
  // list form.
  void DrawImage(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TColor Bk, TColor Blend, TDrawingStyle Style);

protected:
  virtual void DoDraw(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TDrawingStyle Style, bool Enabled);

private:
  int32_t FWidth;
  int32_t FHeight;
  std::vector<TBitmap*> FImages;
};
