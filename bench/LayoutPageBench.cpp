// Painting a page of seven overlapping parts, whole and in a strip, as the page view does for a
// full repaint and for a part's frame.
#include <benchmark/benchmark.h>

#include "bench/BenchSupport.h"
#include <QGuiApplication>
#include <random>

#include "styleview/layout/Layouts.h"

namespace {

struct TBenchPage {
  TBenchPage() {
    Bitmap.reset(New<TBitmap>());
    Bitmap->SetSize(1200, 800);
    List.reset(New<TLayoutList>());
    List->SetCanvas(Bitmap->GetCanvas());
    List->SetPageRect({0, 0, 1200, 800});
    std::mt19937 random(28);
    std::uniform_int_distribution<int> percent(0, 60);
    for (int i = 0; i < 7; ++i) {
      TLayout* part = List->AddLayout(TLayoutClass::Of<TLayout>(), TLayoutOptionClass::Of<TLayoutOption>());
      part->SetLayout({static_cast<double>(percent(random)), static_cast<double>(percent(random)), 35, 35});
      part->GetOption()->GetBackInfo()->SetBackColor(static_cast<TColor>(random() & 0xFFFFFF));
    }
  }
  TOwned<TBitmap> Bitmap;
  TOwned<TLayoutList> List;
};

void PaintWholePage(benchmark::State& State) {
  TBenchPage page;
  for (auto _ : State) page.List->Paint({0, 0, 1200, 800}, {}, true);
}
BENCHMARK(PaintWholePage)->Unit(benchmark::kMicrosecond);

void PaintFrameStrip(benchmark::State& State) {
  TBenchPage page;
  for (auto _ : State) page.List->Paint({300, 200, 306, 600}, {}, true);
}
BENCHMARK(PaintFrameStrip)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunGuiBenchmarks(argc, argv); }
