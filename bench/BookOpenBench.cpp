// Opening one schedule book of 10,000, 100,000 and 300,000 items, its lines spelled as the
// program writes them or as a person types them in a text editor (leading zeros, hours of one
// digit, two blanks between the parts, the rank "B:"), of a fixed seed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/system/Cp932.h"
#include "foundation/model/ScheduleLists.h"

namespace {

// Times reading a generated book file into a new schedule list. The spelling chosen at
// registration passes through the benchmark to the temporary folder's constructor, which writes
// the file line by line. Writing happens before the timed loop and removal after it, so neither is
// measured.
enum TSpelling { spWritten, spHand };

std::string Two(int N) { return (N < 10 ? "0" : "") + std::to_string(N); }

// The N-th item line: dates, ranges, weekdays, times, alarms, ranks, to-dos and memos.
std::string ItemLine(std::mt19937& Random, int N, TSpelling Spelling) {
  const bool hand = Spelling == spHand;
  // Four draws are made for each line in this order, whatever its kind or spelling, so both
  // spellings of a book hold the same dates and hours.
  const int year = 2000 + static_cast<int>(Random() % 30);
  const int month = 1 + static_cast<int>(Random() % 12);
  const int day = 1 + static_cast<int>(Random() % 28);
  const int hour = static_cast<int>(Random() % 24);
  // The opening quote is part of the caption; each case below closes it, after adding any memo.
  const std::string caption = "\"会議" + std::to_string(N);
  const std::string date = std::to_string(year) + "/" + (hand ? Two(month) : std::to_string(month)) + "/" +
                           (hand ? Two(day) : std::to_string(day));
  const std::string blank = hand ? "  " : " ";
  const std::string hh = hand ? std::to_string(hour) : Two(hour);
  switch (N % 6) {
    case 0: return "#" + date + blank + caption + "\"";
    // N is odd here, so the week number is 2 or 4: N = 1 gives Su2, N = 7 gives Su4.
    case 1: return std::to_string(month) + "/Su" + std::to_string(1 + N % 4) + blank + caption + "|毎月の予定\"";
    case 2: return date + "~" + std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day + 1) +
                   blank + caption + "\"";
    case 3: return "A:" + date + " a" + hh + ":05" + blank + caption + "\"";
    case 4: return (hand ? "B:" : "") + date + " " + caption + "\" " + hh + ":30";
    // The end hour wraps at midnight: hour 23 gives 23:00~00:30, or 23:00~0:30 by hand.
    default: return date + blank + hh + ":00~" + (hand ? std::to_string((hour + 1) % 24) : Two((hour + 1) % 24)) +
                    ":30 " + caption + "\"";
  }
}

struct TBookFolder {
  TBookFolder(int Items, TSpelling Spelling) {
    Path = MakeBenchFolder("velmora-bench-");
    std::mt19937 random(123);
    // The stream is local, so the file is flushed and closed before the constructor returns and
    // the book is opened.
    std::ofstream out(Path / "book.vld", std::ios::binary);
    out << "=?/?/? \"予定帳\"\r\n";
    for (int i = 0; i < Items; ++i) out << ItemLine(random, i, Spelling) << "\r\n";
  }
  ~TBookFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};

void OpenBook(benchmark::State& State, TSpelling Spelling) {
  const int items = static_cast<int>(State.range(0));
  TBookFolder folder(items, Spelling);
  for (auto _ : State) {
    TOwned<TScheduleLists> books(New<TScheduleLists>());
    books->SetPath(SystemFileName(folder.Path.string()) + "/");
    // The count must equal the item lines written, so the heading line must not count as an item.
    if (!books->OpenFile("book", false, DataFileExt) || books->ItemCount() != items || books->ErrorCount() != 0)
      State.SkipWithError("the book did not open whole");
  }
  State.SetItemsProcessed(State.iterations() * items);
}

}  // namespace

BENCHMARK_CAPTURE(OpenBook, Written, spWritten)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenBook, Hand, spHand)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
