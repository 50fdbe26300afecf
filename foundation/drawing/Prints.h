// Page metrics: the paper in printer dots and screen pixels, the printable area, the printer's
// resolution, and conversions between millimetres, screen pixels and printer dots. Without a
// printer the page is an A4 sheet at 360 dots per inch. Results round halves to even.
#pragma once

#include <cstdint>

#include "platform/painting/Types.h"

extern int32_t PrinterDpi;
extern int32_t ScreenDpi;
extern double ScreenPerPrinter;
extern double PrinterPerScreen;
extern TPoint PaperDots;
extern TPoint PaperPixels;
extern TPoint PrintableOffset;
extern TPoint PrintableExtent;

// The metrics without a printer (pairs exchanged when Landscape); the scale factors stay.
void ResetPageMetrics(bool Landscape);
// With a printer: its resolution and the two scale factors.
void UpdatePrinterMetrics();
// With a printer: its paper (the user size when UserPaper) and printable area.
void UpdatePaperMetrics(bool UserPaper);

int32_t MmToPixels(double Mm);
// Millimetres rounded to 0.01.
double PixelsToMm(double Pixels);
int32_t MmToPrinterDots(double Mm);
int32_t PixelsToPrinterDots(int32_t Pixels);
