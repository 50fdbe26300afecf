// Opening a data folder of 100,000 schedule items in 20 books.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Cp932.h"
#include "foundation/model/ScheduleLists.h"

namespace {

constexpr int BookCount = 20;
constexpr int ItemsPerBook = 5000;

// Lines of the kinds a real book holds: plain dates, times, ranks, to-dos, memos, repeats.
std::string ItemLine(int N) {
  // The day stays within 1 to 28, so the date exists in every month. For N = 5003 the remainders
  // 23, 11 and 19 give 2023/12/20, and 5003 % 5 = 3 makes it a "#" line.
  const std::string day = std::to_string(2000 + N % 30) + "/" + std::to_string(1 + N % 12) + "/" +
                          std::to_string(1 + N % 28);
  switch (N % 5) {
    case 0: return day + " \"会議 " + std::to_string(N) + "\"";
    case 1: return day + " 10:00~11:30 \"打ち合わせ|資料を持参\"";
    case 2: return "B:" + day + " \"締め切り\"";
    // The doubled backslash writes a backslash and an n, not a line break, so the item stays on
    // one line of the book.
    case 3: return "#" + day + " \"買い物|牛乳\\nパン\"";
    default: return "*/*/" + std::to_string(1 + N % 28) + " \"毎月の予定\"";
  }
}

struct TDataFolder {
  TDataFolder() {
    Path = MakeBenchFolder("velmora-bench-");
    for (int b = 0; b < BookCount; ++b) {
      std::ofstream out(Path / ("book" + std::to_string(b) + ".vld"), std::ios::binary);
      out << "=?/?/? \"予定帳\"\r\n";
      // Numbering runs on from book to book: book 1 starts at 5000, the last item is 99999.
      for (int i = 0; i < ItemsPerBook; ++i) out << ItemLine(b * ItemsPerBook + i) << "\r\n";
    }
  }
  ~TDataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::filesystem::path Path;
};

void OpenDataFolder(benchmark::State& State) {
  TDataFolder folder;
  TStringList names;
  for (int b = 0; b < BookCount; ++b) names.Add("book" + std::to_string(b));
  // The folder and the names are made once, untimed; each pass builds a new list of books and also
  // times its destruction.
  for (auto _ : State) {
    TOwned<TScheduleLists> books(New<TScheduleLists>());
    books->SetPath(SystemFileName(folder.Path.string()) + "/");
    books->OpenFiles(&names, false, DataFileExt);
    if (books->ItemCount() != BookCount * ItemsPerBook || books->ErrorCount() != 0)
      State.SkipWithError("the data folder did not load whole");
  }
  // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
  State.SetItemsProcessed(State.iterations() * BookCount * ItemsPerBook);
}

}  // namespace

BENCHMARK(OpenDataFolder)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
