/*
 * Holds the page geometry in global values and converts lengths between millimetres, screen pixels
 * and printer dots. UpdatePrinterMetrics derives the scale factors from ScreenDpi, which
 * ResetPageMetrics reads from the screen, and UpdatePaperMetrics needs ScreenPerPrinter for the
 * paper in pixels, so the three depend on each other in that order.
 */
#include "foundation/drawing/Prints.h"

#include <cmath>

#include "platform/painting/Graphics.h"
#include "platform/painting/Printers.h"

int32_t PrinterDpi = 360;
int32_t ScreenDpi = 96;
double ScreenPerPrinter = 96.0 / 360.0;
double PrinterPerScreen = 360.0 / 96.0;
TPoint PaperDots = {2976, 4209};
TPoint PaperPixels = {794, 1122};
TPoint PrintableOffset = {0, 0};
TPoint PrintableExtent = {2976, 4209};

namespace {

bool HasPrinter() { return AppPrinter && AppPrinter->ExistsPrinter(); }

TPoint Pair(int32_t X, int32_t Y, bool Swap) { return Swap ? TPoint{Y, X} : TPoint{X, Y}; }

}  // namespace

void ResetPageMetrics(bool Landscape) {
  PaperDots = Pair(2976, 4209, Landscape);
  PaperPixels = Pair(794, 1122, Landscape);
  PrintableOffset = {0, 0};
  PrintableExtent = PaperDots;
  PrinterDpi = 360;
  ScreenDpi = ScreenPixelsPerInch();
}

void UpdatePrinterMetrics() {
  if (!HasPrinter()) return;
  const int32_t dpi = AppPrinter->DPI().X;
  // Both resolutions serve as divisors below; if either is not positive, all the metrics keep
  // their earlier values.
  if (dpi <= 0 || ScreenDpi <= 0) return;
  PrinterDpi = dpi;
  ScreenPerPrinter = static_cast<double>(ScreenDpi) / PrinterDpi;
  PrinterPerScreen = static_cast<double>(PrinterDpi) / ScreenDpi;
}

void UpdatePaperMetrics(bool UserPaper) {
  if (!HasPrinter()) return;
  PaperDots = UserPaper ? AppPrinter->UserPaperExtent() : AppPrinter->PaperExtent();
  PrintableExtent = AppPrinter->PageExtent();
  PrintableOffset = AppPrinter->Offset();
  // At 96 and 360 dots per inch, 2976 dots give 793.6, rounded to 794 pixels.
  PaperPixels = {RoundEven(PaperDots.X * ScreenPerPrinter), RoundEven(PaperDots.Y * ScreenPerPrinter)};
}

int32_t MmToPixels(double Mm) { return RoundEven(ScreenPixelsPerInch() * Mm / 25.4); }

double PixelsToMm(double Pixels) {
  const double dots = Pixels * PrinterDpi / ScreenPixelsPerInch();
  // 100 pixels at 96 per inch are 26.458 mm, returned as 26.46.
  return std::nearbyint(dots / PrinterDpi * 25.4 * 100) / 100;
}

int32_t MmToPrinterDots(double Mm) { return RoundEven(PrinterDpi * Mm / 25.4); }

int32_t PixelsToPrinterDots(int32_t Pixels) {
  return RoundEven(static_cast<double>(Pixels) * PrinterDpi / ScreenPixelsPerInch());
}
