// A page step in the program's real main window, from the key press to the painted window: the
// window of a first start with the default data, 1000 x 700, today held on a fixed day, on each
// month style twelve PageDown from today's page and twelve PageUp back, over and over (so the
// steps that cross into another year are among them). Besides the mean step, the counters give
// the slowest step and what one step paints. The steps across the year time only the step from the
// last page of a year into the next (PageDown) or from the first page back into the previous one
// (PageUp), each time from a window whose analysis still holds only today's year, as holding the
// key down meets it; "moved" is the share of those steps that moved the analysed years. The
// window is offscreen unless QT_QPA_PLATFORM names another platform (xcb under xvfb-run gives the
// real window).
#include <benchmark/benchmark.h>

#include "bench/BenchPrograms.h"

namespace {

constexpr RDate Today{2026, 5, 13};
constexpr int64_t StepsOut = 12;

using TProgram = TBenchProgram;

TProgram* Program = nullptr;

void PageStep(benchmark::State& State, const char* Style) { TimePageSteps(State, *Program, Style, StepsOut); }

void PageStepAcrossYear(benchmark::State& State, const char* Style, bool Forward) {
  TimePageStepAcrossYear(State, *Program, Style, Forward);
}

}  // namespace

BENCHMARK_CAPTURE(PageStep, BlockMonthly, "BlockMonthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, Monthly, "Monthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, 2Monthly, "2Monthly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStep, Yearly, "Yearly")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, BlockMonthlyForward, "BlockMonthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, BlockMonthlyBack, "BlockMonthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, MonthlyForward, "Monthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, MonthlyBack, "Monthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, 2MonthlyForward, "2Monthly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, 2MonthlyBack, "2Monthly", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, YearlyForward, "Yearly", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PageStepAcrossYear, YearlyBack, "Yearly", false)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  {
    TProgram program(Today);
    program.OpenWindow();
    Program = &program;
    benchmark::RunSpecifiedBenchmarks();
    Program = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
