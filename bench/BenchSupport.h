// What the benchmark programs share: a generator of fixed seed, today held fixed, and the main
// function of a program that draws or needs a GUI application.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench/BenchGenerator.h"
#include "foundation/calendar/Dates.h"

// Today for the whole run, so that the figures do not depend on the day they are taken.
inline void HoldToday(const RDate& Date) {
  TodayDate = Date;
  TodayWeekday = WeekdayOf(Date);
  TodayMJD = DateToMJD(Date);
}

// The wall time since Start, in milliseconds.
inline double MillisecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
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

// The value of the option Name ("--name=") taken out of the arguments; empty when it is missing.
inline std::string TakeOption(int& argc, char** argv, const char* Name) {
  std::string value;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], Name, std::strlen(Name)) == 0)
      value = argv[i] + std::strlen(Name);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return value;
}

// Runs the benchmarks; the option Keep ("--keep_book=") is taken out of the arguments, and its
// value (a path the generated data is written to as well) goes into KeptPath.
inline int RunBenchmarksKeeping(int argc, char** argv, const char* Keep, std::string& KeptPath) {
  KeptPath = TakeOption(argc, argv, Keep);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
