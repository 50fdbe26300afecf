// 32-bit bitmaps: pixels, BMP files and JPEG pictures decoded by libjpeg.
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// libjpeg's header needs the size types first.
#include <jpeglib.h>

#include "platform/system/Cp932.h"
#include "platform/painting/Graphics.h"

namespace {

const char* const BadPicture = "画像ファイルの形式が正しくありません";

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

extern "C" void JpegErrorExit(j_common_ptr Info) {
  auto* err = reinterpret_cast<TJpegError*>(Info->err);
  std::longjmp(err->Jump, 1);
}

extern "C" void JpegSilence(j_common_ptr, int) {}

// The bytes a decoded picture may take: the image readers' allocation limit (Qt's default, or
// what QT_IMAGEIO_MAXALLOC sets), which Qt's own readers keep to as well; 0 for none.
uint64_t PictureByteLimit() { return static_cast<uint64_t>(std::max(QImageReader::allocationLimit(), 0)) << 20; }

// Whether the decoded picture at its present scale takes at most Limit bytes (0: no limit).
bool WithinLimit(const jpeg_decompress_struct* Info, uint64_t Limit) {
  return Limit == 0 || static_cast<uint64_t>(Info->output_width) * Info->output_height * 4 <= Limit;
}

// The decoder runs between setjmp and a possible longjmp: only plain data lives in these frames.
// Reads the header; false for data that is not a JPEG. Pictures are stretched to their parts, so
// one beyond Limit bytes is decoded at a half, a quarter or an eighth of its size, the first that
// fits: a header can claim any size, and a few bytes would otherwise take gigabytes.
bool JpegReadHeader(jpeg_decompress_struct* Info, TJpegError* Err, const unsigned char* Data, size_t Size,
                    uint64_t Limit) {
  Info->err = jpeg_std_error(&Err->Manager);
  Err->Manager.error_exit = JpegErrorExit;
  Err->Manager.emit_message = JpegSilence;
  if (setjmp(Err->Jump)) return false;
  jpeg_create_decompress(Info);
  jpeg_mem_src(Info, Data, static_cast<unsigned long>(Size));
  if (jpeg_read_header(Info, TRUE) != JPEG_HEADER_OK) return false;
  Info->out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(Info);
  while (!WithinLimit(Info, Limit) && Info->scale_denom < 8) {
    Info->scale_num = 1;
    Info->scale_denom *= 2;
    jpeg_calc_output_dimensions(Info);
  }
  return true;
}

// Decodes the rows into Bits (blue, green, red, unused: four bytes a pixel).
bool JpegReadRows(jpeg_decompress_struct* Info, TJpegError* Err, unsigned char* Bits, size_t BytesPerLine) {
  if (setjmp(Err->Jump)) return false;
  jpeg_start_decompress(Info);
  while (Info->output_scanline < Info->output_height) {
    JSAMPROW row = Bits + BytesPerLine * Info->output_scanline;
    jpeg_read_scanlines(Info, &row, 1);
  }
  jpeg_finish_decompress(Info);
  return true;
}

QImage DecodeJpeg(const std::string& Bytes) {
  jpeg_decompress_struct info{};
  TJpegError err{};
  QImage image;
  const auto* data = reinterpret_cast<const unsigned char*>(Bytes.data());
  const uint64_t limit = PictureByteLimit();
  if (JpegReadHeader(&info, &err, data, Bytes.size(), limit) && info.output_width > 0 && info.output_height > 0 &&
      info.output_width <= 32767 && info.output_height <= 32767 && WithinLimit(&info, limit)) {
    image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB32);
    if (image.isNull() ||
        !JpegReadRows(&info, &err, image.bits(), static_cast<size_t>(image.bytesPerLine())))
      image = QImage();
  }
  jpeg_destroy_decompress(&info);
  return image;
}

void MakeOpaque(QImage& Image) {
  for (int y = 0; y < Image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) row[x] |= 0xFF000000u;
  }
}

}  // namespace

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {}

TBitmap::~TBitmap() = default;

int32_t TBitmap::GetWidth() const { return FImage->width(); }

int32_t TBitmap::GetHeight() const { return FImage->height(); }

QImage& TBitmap::Image() {
  if (FCanvas) FCanvas->Release();
  return *FImage;
}

void TBitmap::SetSize(int32_t Width, int32_t Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  if (Width == GetWidth() && Height == GetHeight()) return;
  QImage& old = Image();
  QImage next(Width, Height, QImage::Format_RGB32);
  if (!next.isNull()) {
    next.fill(0xFFFFFFFFu);
    const int w = std::min(Width, old.width()), h = std::min(Height, old.height());
    for (int y = 0; y < h; ++y) std::memcpy(next.scanLine(y), old.constScanLine(y), static_cast<size_t>(w) * 4);
  }
  *FImage = std::move(next);
}

void TBitmap::SetWorkSize(int32_t Width, int32_t Height) {
  Width = std::max(0, Width);
  Height = std::max(0, Height);
  QImage& image = Image();
  const bool onWork = !FWorkPixels.empty() && image.constBits() == reinterpret_cast<const uchar*>(FWorkPixels.data());
  if (onWork && Width == image.width() && Height == image.height()) return;
  const size_t pixels = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  if (pixels == 0 || Width > 32767 || Height > 32767) {
    SetSize(Width, Height);
    return;
  }
  image = QImage();
  if (FWorkPixels.size() < pixels) FWorkPixels.assign(pixels, 0xFFFFFFFFu);
  image = QImage(reinterpret_cast<uchar*>(FWorkPixels.data()), Width, Height, Width * 4, QImage::Format_RGB32);
}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) {
    FCanvas.reset(New<TCanvas>(static_cast<QPaintDevice*>(FImage.get())));
    FCanvas->FBitmap = this;
  }
  return FCanvas.get();
}

uint8_t* TBitmap::ScanLine(int32_t Y) {
  QImage& image = Image();
  if (Y < 0 || Y >= image.height()) return nullptr;
  return image.scanLine(Y);
}

void TBitmap::Assign(TBitmap& Source) {
  if (&Source == this) return;
  Image() = Source.Image().copy();
  Transparent = Source.Transparent;
  TransparentColor = Source.TransparentColor;
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  QImage loaded;
  if (!loaded.load(QString::fromStdString(NativeFileName(FileName)), "BMP")) throw EInvalidGraphic(BadPicture);
  loaded = loaded.convertToFormat(QImage::Format_RGB32);
  MakeOpaque(loaded);
  Image() = std::move(loaded);
}

void TBitmap::SaveToFile(const std::string& FileName) {
  if (!Image().save(QString::fromStdString(NativeFileName(FileName)), "BMP"))
    throw EInvalidGraphic("ファイル \"" + FileName + "\" に書き込めません");
}

void TBitmap::LoadFromJpegFile(const std::string& FileName) {
  std::ifstream in(NativeFileName(FileName), std::ios::binary);
  if (!in) throw EInvalidGraphic(BadPicture);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  LoadFromJpegData(bytes.str());
}

void TBitmap::LoadFromJpegData(const std::string& Bytes) {
  QImage decoded = DecodeJpeg(Bytes);
  if (decoded.isNull()) throw EInvalidGraphic(BadPicture);
  MakeOpaque(decoded);
  Image() = std::move(decoded);
}
