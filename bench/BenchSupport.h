// What the benchmark programs share: a generator of fixed seed, today held fixed, and the main
// function of a program that draws or needs a GUI application.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <string>

#include "Dates.h"

// A small generator of fixed seed (xorshift), the same on every machine and library.
class TGenerator {
public:
  uint32_t Next() {
    FState ^= FState << 13;
    FState ^= FState >> 17;
    FState ^= FState << 5;
    return FState;
  }
  int Below(int N) { return static_cast<int>(Next() % static_cast<uint32_t>(N)); }

private:
  uint32_t FState = 2463534242u;
};

inline std::string Num(int N) { return std::to_string(N); }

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
