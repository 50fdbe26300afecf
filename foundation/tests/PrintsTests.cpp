/*
 * Checks the page-metric globals, which the reset and update functions fill from the current
 * printer or from A4 defaults, and the conversions between millimetres, pixels and printer dots.
 * The globals outlive a test, so a test sets those it depends on before it reads others. Printer
 * metrics are updated before paper metrics, as the sheet's pixel size goes with the new dpi.
 */
#include <gtest/gtest.h>

#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "testsupport/TestSupport.h"

namespace {

// A 600-dpi printer with an A4 sheet and a printable area inset by 100 dots.
class TFakePrinter : public TNkPrinter {
public:
  bool ExistsPrinter() override { return true; }
  TPoint DPI() override { return {600, 600}; }
  TPoint PaperExtent() override { return {4960, 7016}; }
  TPoint PageExtent() override { return {4760, 6816}; }
  TPoint Offset() override { return {100, 100}; }
};

}  // namespace

TEST(Prints, WithoutPrinterA4) {
  EnsureQtApp();
  TAppPrinterSet swap(nullptr);
  ScreenPerPrinter = 0.5;
  ResetPageMetrics(true);
  EXPECT_EQ(PaperDots, (TPoint{4209, 2976}));
  // Pixels follow from the rounded dots, not from millimetres: 4209 * 96 / 360 = 1122.4 gives
  // 1122, and 2976 * 96 / 360 = 793.6 gives 794.
  EXPECT_EQ(PaperPixels, (TPoint{1122, 794}));
  EXPECT_EQ(PrintableOffset, (TPoint{0, 0}));
  EXPECT_EQ(PrintableExtent, (TPoint{4209, 2976}));
  EXPECT_EQ(PrinterDpi, 360);
  EXPECT_EQ(ScreenDpi, ScreenPixelsPerInch());
  EXPECT_EQ(ScreenPerPrinter, 0.5);  // left for UpdatePrinterMetrics
  ResetPageMetrics(false);
  EXPECT_EQ(PaperDots, (TPoint{2976, 4209}));
  UpdatePrinterMetrics();
  UpdatePaperMetrics(false);
  EXPECT_EQ(PrinterDpi, 360);
  EXPECT_EQ(PaperDots, (TPoint{2976, 4209}));
}

TEST(Prints, PrinterObjectWithoutPrinterAnswersForA4) {
  EnsureQtApp();
  TOwned<TNkPrinter> p(New<TNkPrinter>());
  // With a real printer installed the answers would be that printer's, not the A4 defaults.
  if (p->ExistsPrinter()) GTEST_SKIP() << "a printer is installed";
  EXPECT_EQ(p->DPI(), (TPoint{360, 360}));
  EXPECT_EQ(p->PaperExtent(), (TPoint{2976, 4209}));
  p->SetOrientation(poLandscape);
  EXPECT_EQ(p->PageExtent(), (TPoint{4209, 2976}));
  EXPECT_EQ(p->PrintCaps(), 0u);
  p->BeginDoc("x");
  EXPECT_FALSE(p->Printing());
}

TEST(Prints, PrinterMetrics) {
  EnsureQtApp();
  TOwned<TFakePrinter> printer(New<TFakePrinter>());
  // Declared after the printer, so it is destroyed first and never outlives the object it was
  // given.
  TAppPrinterSet swap(printer.get());
  ResetPageMetrics(false);
  // Must follow ResetPageMetrics, which sets ScreenDpi itself. The factors are then 96 / 600 =
  // 0.16 and 600 / 96 = 6.25.
  ScreenDpi = 96;
  UpdatePrinterMetrics();
  EXPECT_EQ(PrinterDpi, 600);
  EXPECT_DOUBLE_EQ(ScreenPerPrinter, 0.16);
  EXPECT_DOUBLE_EQ(PrinterPerScreen, 6.25);
  UpdatePaperMetrics(false);
  EXPECT_EQ(PaperDots, (TPoint{4960, 7016}));
  EXPECT_EQ(PaperPixels, (TPoint{794, 1123}));
  EXPECT_EQ(PrintableOffset, (TPoint{100, 100}));
  EXPECT_EQ(PrintableExtent, (TPoint{4760, 6816}));
  printer->SetUserPaperExtent({1000, 2000});
  UpdatePaperMetrics(true);
  EXPECT_EQ(PaperDots, (TPoint{1000, 2000}));
  EXPECT_EQ(PaperPixels, (TPoint{160, 320}));
}

TEST(Prints, LengthConversions) {
  EnsureQtApp();
  ASSERT_EQ(ScreenPixelsPerInch(), 96);
  PrinterDpi = 360;
  EXPECT_EQ(MmToPrinterDots(25.4), 360);
  EXPECT_DOUBLE_EQ(PixelsToMm(96), 25.4);
  // 25.4 / 96 = 0.2646, rounded to two decimals.
  EXPECT_DOUBLE_EQ(PixelsToMm(1), 0.26);
  EXPECT_EQ(MmToPixels(25.4), 96);
  EXPECT_EQ(MmToPixels(10), 38);
  EXPECT_EQ(PixelsToPrinterDots(10), 38);  // 37.5: halves go to the even neighbour
  EXPECT_EQ(PixelsToPrinterDots(6), 22);   // 22.5
  EXPECT_EQ(PixelsToPrinterDots(3), 11);   // 11.25
  PrinterDpi = 240;
  EXPECT_EQ(PixelsToPrinterDots(1), 2);    // 2.5
  EXPECT_EQ(PixelsToPrinterDots(3), 8);    // 7.5
}
