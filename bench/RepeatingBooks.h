// Books of repeating items from the fixed-seed generator: a day of every month, n-th and last
// weekdays, yearly dates, one-off dates around the year and weekly days, a third of them with
// times. The richer form adds ranks, to-dos, runs of days and advance notices.
//
// The same seed and sizes give the same books byte for byte, so the benchmarks and the tests that
// check results on them see the same items.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchGenerator.h"

struct RRepeatingBooks {
  int BookCount = 1;
  int ItemsPerBook = 1000;
  int Year = 2026;
  bool Rich = false;
};

inline std::string RepeatingItemLine(TGenerator& G, const RRepeatingBooks& Shape, int Book, int N) {
  static const char* const Weekdays[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  static const char* const Marks[] = {"", "", "", "", "A:", "C:", "D:", "#"};
  const int year = Shape.Year;
  std::string line = Shape.Rich ? Marks[G.Below(8)] : "";
  const int kinds = Shape.Rich ? 7 : 6;
  switch (G.Below(kinds)) {
    case 0: line += Num(1 + G.Below(28)); break;
    case 1: line += std::string(Weekdays[G.Below(7)]) + Num(1 + G.Below(4)); break;
    case 2: line += std::string(Weekdays[G.Below(7)]) + "_"; break;
    case 3: line += Num(1 + G.Below(12)) + "/" + Num(1 + G.Below(28)); break;
    case 4: line += Num(year - 1 + G.Below(3)) + "/" + Num(1 + G.Below(12)) + "/" + Num(1 + G.Below(28)); break;
    case 5: line += Weekdays[G.Below(7)]; break;
    default: {
      const int month = 1 + G.Below(12);
      const int day = 1 + G.Below(22);
      line += Num(year) + "/" + Num(month) + "/" + Num(day) + "~" + Num(year) + "/" + Num(month) + "/" +
              Num(day + 1 + G.Below(5));
      break;
    }
  }
  line += " ";
  if (G.Below(3) == 0) {
    const int hour = 8 + G.Below(10);
    line += Num(hour) + ":00~" + Num(hour + 1) + ":30 ";
  }
  if (Shape.Rich && G.Below(10) == 0) line += "&d(-3) ";
  return line + "\"予定" + Num(Book) + "-" + Num(N) + "\"";
}

// The names of the books (without extension): "book0", "book1", ...
inline std::vector<std::string> RepeatingBookNames(const RRepeatingBooks& Shape) {
  std::vector<std::string> names;
  for (int b = 0; b < Shape.BookCount; ++b) names.push_back("book" + Num(b));
  return names;
}

// Writes the books into Folder as "bookN.vld", CR LF lines after a header of title "帳N".
inline void WriteRepeatingBooks(const std::filesystem::path& Folder, const RRepeatingBooks& Shape) {
  TGenerator g;
  for (int b = 0; b < Shape.BookCount; ++b) {
    std::string text = "=?/?/? \"帳" + Num(b) + "\"\r\n";
    for (int i = 0; i < Shape.ItemsPerBook; ++i) text += RepeatingItemLine(g, Shape, b, i) + "\r\n";
    std::ofstream(Folder / ("book" + Num(b) + ".vld"), std::ios::binary) << text;
  }
}
