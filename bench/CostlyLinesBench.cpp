// Lines that cost far more than their size: each appended to the default book of the default data
// and the books expanded for the years shown (one; --years=N for more), beside the same books
// without it and with a line of many notices (`Mo &d(-365~-1)`) as the yardstick. Lines 2 to 6 are
// those found first (a notice range from the every-code, a year typed short, a run from centuries
// before the window); the others were found since: long runs and every-day ranges, conditions tried
// on every day of runs from centuries before, several times of one item, far notice ranges, and
// weekly lines whose days a condition moves, with a notice (ordinary lines, for comparison).
//
//   Analysis/N     the expansion of the default books with line N (N 0: no line)
//
// Counters: the pieces of the whole analysis and of the line, and the peak resident size of a
// process of its own that opens the books and expands them once (--memory=N runs no benchmark: it
// prints that peak for line N, in megabytes).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchMemory.h"
#include "bench/BenchSupport.h"
#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"
#include "styleview/model/ScheduleAnalyze.h"

namespace {

constexpr int Year = 2026;
int YearsShown = 1;

// Line 0 is none; 1 is the yardstick.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines{
      "",
      "Mo &d(-365~-1) \"x\"",
      "5/3 &d(0~+10) \"x\"",
      "5/3 &d(1~+100/4) \"x\"",
      "202/0/17~2027/1/3 \"x\"",
      "1900/0/17~2027/1/3 \"x\"",
      "202/0/17~2027/1/3 &d(0~+10) \"x\"",
      "0~ \"x\"",
      "<~> &d(0~+10) \"x\"",
      "1/1~2100/12/31 \"x\"",
      "202/0/17~+10 &d(-1) \"x\"",
      "202/0/17~2027/1/3 09:00,10:00,11:00 \"x\"",
      "0 &!(Sa,Su) &!(Hd) &d(-1) \"x\"",
      "202/0/17~2027/1/3 &&(2000/1/1) \"x\"",
      "202/0/17~2027/1/3 &&>(0) \"x\"",
      "+260,11/We_ 23:00~25:30 &&(Mo,We) &d(30~+4/21) \"x\"",
      "+12/17^_ &!>2(Sa,Su) &d(Mo-1~+5/36) \"x\"",
      "0 &d(+0~+292) &d(09:00) \"x\"",
      "11/>,Hd &d(2027/10+1/10~+8/34) \"x\"",
      "0~2025/12/>+1 10:00,14:00 \"x\"",
      "Mo a10:00 &&>(Hd) &d(-3) \"x\"",
      "Mo &!<(Hd) &d(-3) \"x\"",
  };
  return lines;
}

// The default books in a data folder of their own, the line appended to the default book.
class TDefaultData {
public:
  explicit TDefaultData(int Line) {
    FPath = MakeBenchFolder("velmora-bench-");
    const std::filesystem::path source = VELMORA_DATA_DIR "/Source";
    for (const auto& entry : std::filesystem::directory_iterator(source))
      if (entry.path().extension() == ".vld") std::filesystem::copy_file(entry.path(), FPath / entry.path().filename());
    if (Line > 0) {
      std::ofstream book(FPath / NativeFileName(std::string(DefaultBook) + ".vld"), std::ios::binary | std::ios::app);
      book << Lines()[static_cast<size_t>(Line)] << "\r\n";
    }
  }
  ~TDefaultData() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
  }
  TDefaultData(const TDefaultData&) = delete;
  TDefaultData& operator=(const TDefaultData&) = delete;

  TOwned<TScheduleAnalyze> Open() const {
    TOwned<TScheduleAnalyze> a(New<TScheduleAnalyze>());
    a->Books()->SetPath(SystemFileName(FPath.string()) + "/");
    TStringList names;
    for (const char* book : {DefaultBook, "イベント", "誕生日", "日記"}) names.Add(book);
    a->Books()->OpenFiles(&names, true, DataFileExt);
    return a;
  }

  static constexpr const char* DefaultBook = "スケジュール";

private:
  std::filesystem::path FPath;
};

// The pieces of the line (the items of the default book from its fourth on).
int64_t LinePieces(TScheduleAnalyze& A) {
  const TScheduleList* book = A.Books()->GetList(0);
  int64_t count = 0;
  for (int32_t i = 0; i < A.GetCount(); ++i) {
    const TScheduleItem* item = A.Items(i)->FItem;
    count += item && book && item->GetFileNo() == 0 && item->PositionHint() >= 3 ? 1 : 0;
  }
  return count;
}

void Analysis(benchmark::State& State) {
  const int line = static_cast<int>(State.range(0));
  State.SetLabel(Lines()[static_cast<size_t>(line)]);
  TDefaultData data(line);
  TOwned<TScheduleAnalyze> a = data.Open();
  for (auto _ : State) a->SetRange(Year, YearsShown, true);
  State.counters["pieces"] = static_cast<double>(a->GetCount());
  State.counters["line_pieces"] = static_cast<double>(LinePieces(*a));
  State.counters["peak_MB"] = RunSelf({"--memory=" + Num(line), "--years=" + Num(YearsShown)});
}

// The peak resident size of a process that opens the books with line Line and expands them.
int MeasureMemory(int Line) {
  TDefaultData data(Line);
  {
    TOwned<TScheduleAnalyze> a = data.Open();
    a->SetRange(Year, YearsShown, true);
  }
  std::printf("%.1f\n", PeakResidentMegabytes());
  return 0;
}

}  // namespace

BENCHMARK(Analysis)->DenseRange(0, 21)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
  HoldToday(RDate{Year, 5, 1});
  // The lines that stop short are named to nobody here.
  OnFilesMessage = [](const std::string&) {};
  if (const std::string years = TakeOption(argc, argv, "--years="); !years.empty()) YearsShown = std::stoi(years);
  const std::string memory = TakeOption(argc, argv, "--memory=");
  if (!memory.empty()) return MeasureMemory(std::stoi(memory));
  return RunGuiBenchmarks(argc, argv);
}
