// Image lists.
#include "platform/controls/ImageLists.h"

#include <QImage>

QImage KeyedImage(TBitmap& Bitmap, TColor Key) {
  QImage image = Bitmap.Image().convertToFormat(QImage::Format_ARGB32);
  if (Key == clNone) return image;
  const TColor c = ColorToRGB(Key);
  // A TColor holds red in its lowest byte and a QRgb holds it above green and blue, so the parts
  // are taken out and put together anew: red 0x0000FF becomes 0xFF0000. The top byte is masked off
  // on both sides so that alpha plays no part in the comparison below.
  const QRgb clear = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF) & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == clear) row[x] = 0;
  }
  return image;
}

TColor ImageListColor(TColor Color) {
  if (Color == clNone) return CLR_NONE;
  if (Color == clDefault) return CLR_DEFAULT;
  return ColorToRGB(Color);
}

TImageList::TImageList(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {}

TImageList::~TImageList() { Clear(); }

// The list owns the copy and Clear frees it; the caller keeps Image. Indexes follow the order of
// adding, from 0.
int32_t TImageList::Add(TBitmap& Image) {
  auto* copy = New<TBitmap>();
  copy->SetSize(FWidth, FHeight);
  if (Image.GetWidth() == FWidth && Image.GetHeight() == FHeight)
    copy->GetCanvas()->CopyRect({0, 0, FWidth, FHeight}, *Image.GetCanvas(), {0, 0, FWidth, FHeight});
  else
    copy->GetCanvas()->StretchDraw(TRect{0, 0, FWidth, FHeight}, Image);
  copy->GetCanvas()->Release();
  FImages.push_back(copy);
  return GetCount() - 1;
}

// Pointers got from GetImage are dead after this, and the next Add starts again at index 0.
void TImageList::Clear() {
  for (TBitmap* b : FImages) b->Free();
  FImages.clear();
}

TBitmap* TImageList::GetImage(int32_t Index) const {
  return Index >= 0 && Index < GetCount() ? FImages[static_cast<size_t>(Index)] : nullptr;
}

void TImageList::Draw(TCanvas* Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) {
  // A bad index or a missing canvas draws nothing. DoDraw relies on this check, as its disabled
  // branch uses the picture without testing it.
  if (!GetImage(Index) || !Canvas) return;
  DoDraw(Index, Canvas, X, Y, DrawingStyle, Enabled);
}

void TImageList::DoDraw(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TDrawingStyle Style, bool Enabled) {
  if (Enabled) {
    DrawImage(Index, Canvas, X, Y, ImageListColor(BkColor), ImageListColor(BlendColor), Style);
    return;
  }
  // The disabled look: every drawn pixel greyed.
  TBitmap* b = GetImage(Index);
  TBitmap grey;
  grey.SetSize(FWidth, FHeight);
  TCanvas* g = grey.GetCanvas();
  // -1 stands for no key colour, which the choice of drawing call at the end tests for.
  const TColor key = TransparentColor == clNone ? -1 : ColorToRGB(TransparentColor);
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x) {
      const TColor c = b->GetCanvas()->GetPixel(x, y);
      // Key pixels are copied as they are, or they would turn grey and no longer be left out.
      if (c == key) {
        g->SetPixel(x, y, c);
        continue;
      }
      // The weights add up to 100, so the brightness l stays within 0 to 255, and halving it above
      // 128 gives a pale grey from 128 to 255. Pure red has l = 76 and becomes 166.
      const int32_t l = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
      const auto v = static_cast<uint8_t>(128 + l / 2);
      g->SetPixel(x, y, RGB(v, v, v));
    }
  g->Release();
  if (key >= 0) Canvas->DrawTransparent(Bounds(X, Y, FWidth, FHeight), grey, {0, 0, FWidth, FHeight}, key);
  else Canvas->Draw(X, Y, grey);
}

void TImageList::DrawImage(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TColor Bk, TColor Blend, TDrawingStyle) {
  TBitmap* b = GetImage(Index);
  if (!b) return;
  // The background is filled before the picture, so it shows through the pixels that are left out.
  // Both special values mean no fill.
  if (Bk != CLR_NONE && Bk != CLR_DEFAULT) {
    Canvas->Brush = {Bk, bsSolid};
    Canvas->FillRect(Bounds(X, Y, FWidth, FHeight));
  }
  const TRect src{0, 0, FWidth, FHeight};
  if (TransparentColor != clNone) Canvas->DrawTransparent(Bounds(X, Y, FWidth, FHeight), *b, src, ColorToRGB(TransparentColor));
  else Canvas->Draw(X, Y, *b);
  // The tint is laid over the whole cell, so it colours the background showing through as well as
  // the picture.
  if (Blend != CLR_NONE && Blend != CLR_DEFAULT) {
    TBitmap tint;
    tint.SetSize(FWidth, FHeight);
    tint.GetCanvas()->Brush = {Blend, bsSolid};
    tint.GetCanvas()->FillRect(src);
    Canvas->AlphaBlend(Bounds(X, Y, FWidth, FHeight), tint, src, 64);
  }
}
