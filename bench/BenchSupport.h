// What the benchmark programs share: a generator of fixed seed, today held fixed, and the main
// function of a program that draws or needs a GUI application.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchGenerator.h"
#include "Dates.h"

// Today for the whole run, so that the figures do not depend on the day they are taken.
inline void HoldToday(const RDate& Date) {
  TodayDate = Date;
  TodayWeekday = WeekdayOf(Date);
  TodayMJD = DateToMJD(Date);
}

// Runs the benchmarks inside an offscreen GUI application.
inline int RunGuiBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
