// Generated books for the benchmarks of the schedule view: a folder of its own with books of
// lines from the fixed-seed generator, opened by an analysis, removed again at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/BenchSupport.h"
#include "platform/system/Cp932.h"
#include "styleview/model/ScheduleAnalyze.h"

class TBenchBooks {
public:
  // Line gives the N-th item line of book Book.
  using TLineMaker = std::function<std::string(TGenerator& G, int Book, int N)>;

  TBenchBooks(int BookCount, int ItemsPerBook, const TLineMaker& Line) {
    FPath = MakeBenchFolder("velmora-bench-");
    TGenerator g;
    A.reset(New<TScheduleAnalyze>());
    A->Books()->SetPath(SystemFileName(FPath.string()) + "/");
    for (int b = 0; b < BookCount; ++b) {
      std::string text = "=?/?/? \"帳" + Num(b) + "\"\r\n";
      for (int i = 0; i < ItemsPerBook; ++i) text += Line(g, b, i) + "\r\n";
      const std::string name = "book" + Num(b);
      std::ofstream(FPath / (name + ".vld"), std::ios::binary) << text;
      A->Books()->OpenFile(name, true, DataFileExt);
    }
  }
  ~TBenchBooks() {
    A.reset();
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TBenchBooks(const TBenchBooks&) = delete;
  TBenchBooks& operator=(const TBenchBooks&) = delete;

  TOwned<TScheduleAnalyze> A;

private:
  std::filesystem::path FPath;
};
