// A free-standing schedule item read from a book line, and book lines made at random.
#pragma once

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "foundation/model/ScheduleItems.h"

inline TOwned<TScheduleItem> ReadLine(const std::string& Line) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetText(Line);
  return item;
}

// Fragments that have a meaning somewhere in a book line, and double-byte characters whose trail
// byte is "\" (表, ソ) or "|" (ポ).
inline const char* const HostileFragments[] = {"\"", "|", "\\n", "\\", "\r\n", "\r", "\n", ") ", ")", "(", " ", "&", "&x(",
                                     "表", "ソ", "ポ", "予定", "a", ":", "10:00", "\\e", "\\q", "~", ",", "=",
                                     // A lead byte that may lack its trail byte.
                                     "\x82"};

class THostileItems {
public:
  explicit THostileItems(uint32_t Seed) : FRandom(Seed) {}

  std::string Text(int32_t MaxFragments) {
    std::string s;
    for (int32_t n = Below(MaxFragments + 1); n > 0; --n) s += HostileFragments[Below(std::size(HostileFragments))];
    return s;
  }

  void Fill(TScheduleItem* Item) {
    const char* const dates[] = {"2024/5/3", "5/3,11/3~11/5", "?/?/?", "2024/1/1~+2"};
    Item->Date()->SetText(dates[Below(4)]);
    if (Below(3) == 0) {
      Item->CreateTime()->SetText(Below(2) ? "10:00" : "9:00~10:30,13:00");
      Item->SetIsTimeTailOfData(Below(2) == 0);
    }
    Item->SetCaption(Below(8) == 0 ? std::string() : Text(5));
    Item->SetMemo(Text(4));
    Item->SetComment(Text(4));
    Item->SetOption(Text(3));
    Item->SetOptionDeath(Text(2));
    Item->SetNumStr(Text(2));
    Item->SetSaveFileName(Text(2));
    Item->SetInputDialog(Text(2));
    Item->SetRank(Below(5));
    Item->SetTodo(Below(2) == 0);
    Item->SetPHoliday(Below(4) == 0);
    if (Below(3) == 0) Item->SetCheckDate({2024, 1 + Below(12), 1 + Below(28)});
    if (Below(3) == 0) {
      TStrings* attach = Item->CreateAttach();
      for (int32_t n = Below(4); n > 0; --n) attach->Add(Text(3));
    }
    if (Below(3) == 0) {
      TDateSetList* cond = Item->CreateCond()->Add("1/1,2/2");
      cond->SetCondition(Below(2) == 0);
      const int32_t shifts[] = {0, 5, -3, -2147483647, 2147483647};
      cond->SetShiftDays(shifts[Below(5)]);
      if (cond->ShiftDays() == 2147483647 || cond->ShiftDays() == -2147483647) cond->SetShiftRepeat(1 + Below(3));
    }
  }

private:
  int32_t Below(size_t N) { return static_cast<int32_t>(FRandom() % N); }
  std::mt19937 FRandom;
};

// The item lines of the program's default books.
inline const char* const DefaultBookLines[] = {
    "?w \"毎週＊の予定\"", "#?/?/? \"やること\"", "2/3 \"節分\"", "#1 \"家計簿をつける\"",
    "A:15 \"支払い期限|忘れずに振り込むこと\"", "We 12:00~13:00 \"昼休みのヨガ\"", "4/1~4/7 \"春の交通安全運動\"",
    "Mo 09:30~10:00 \"週の始めの打ち合わせ\"", "Fr_ \"月末の締め\"", "25 \"給料日\"", "Sa2 \"サッカーの練習試合\"",
    "10/1 \"東海道新幹線が開業（1964年）\"", "Tu 19:00~20:30 \"英会話教室\"",
};

// Lines of markers, dates, times and quoted texts, each piece in the writer's form or in another
// form the reader takes (or refuses), and such lines damaged as files get damaged; from a seed.
class TPlainLines {
public:
  explicit TPlainLines(uint32_t Seed) : FRandom(Seed) {}

  std::string Line() {
    if (Below(8) == 0) return DefaultBookLines[Below(std::size(DefaultBookLines))];
    std::string dates = Date();
    if (Below(4) == 0) dates += (Below(2) ? "~" : ",") + Date();
    const std::string quoted = "\"" + std::string(Pick(Texts)) + "\"";
    const std::string time = Pick(Times);
    std::string line = Pick(Markers) + dates + " ";
    switch (Below(3)) {
      case 0: return line + quoted;
      case 1: return line + time + " " + quoted;
      default: return line + quoted + " " + time;
    }
  }

  // One or two damages: a fragment put in, bytes taken out or changed, the line cut short, the
  // quoted texts moved to the front. No line end comes in.
  std::string Damaged(std::string Line) {
    for (size_t n = 1 + Below(2); n > 0 && !Line.empty(); --n) {
      const size_t at = std::min<size_t>(Below(Line.size() + 1), Line.size() - 1);
      switch (Below(5)) {
        case 0: Line.insert(at, Pick(Puts)); break;
        case 1: Line.erase(at, 1 + Below(3)); break;
        case 2: Line[at] = static_cast<char>(Below(256)); break;
        case 3: Line.erase(at); break;
        default:
          if (const size_t open = Line.find('"'); open != std::string::npos) {
            const size_t close = Line.find('"', open + 1);
            const std::string quoted = Line.substr(open, close == std::string::npos ? close : close - open + 1);
            Line.erase(open, quoted.size());
            Line = quoted + " " + Line;
          }
      }
    }
    std::erase_if(Line, [](char C) { return C == '\r' || C == '\n'; });
    return Line;
  }

private:
  static constexpr const char* Markers[] = {"", "", "#", "@", "#@", "A:", "B:", "E:", "#B:", "b:", "x", "\xDA", "\xDB", "="};
  static constexpr const char* Fields[] = {"2024", "1999", "203", "24", "02024", "0", "*", "?", "5", "05", "12",
                                           "13", "31", "32", "Su", "su", "Mo3", "Fr_", "Sa*", "We6", "Th0", "_",
                                           "?w", "?W", "Ph", "ph", "H30", "Hd"};
  static constexpr const char* Times[] = {"10:00", "09:30", "9:30", "9:5", "24:00", "123:00", "a08:00", "ax10:00",
                                          "x7:15", "10:00~11:30", "8:00~9:30", "10:00,13:00", "1:00pm", "+1:00",
                                          "?:00", "10:00~"};
  static constexpr const char* Texts[] = {"会議", "予定表", "ソフト|ポスター", "a|b|c", "a||c", "a|", "a|b|", "|b",
                                          "a\\nb|m", "a|m\\nn", "a\\nb", "\\", "a|b|c|d", "表n|x", "", " a ",
                                          "a&d(1) b", "a:b"};
  static constexpr const char* Puts[] = {"\"", "|", " ", "  ", ":", "~", ",", "/", "0", "B:", "#", "&d(1) ",
                                         "\\n", "表", "\x82", "\x01"};

  template <size_t N>
  const char* Pick(const char* const (&Choices)[N]) { return Choices[Below(N)]; }
  std::string Date() {
    std::string s;
    for (size_t n = 1 + Below(3); n > 0; --n) s += std::string(Pick(Fields)) + (n > 1 ? "/" : "");
    return s;
  }
  size_t Below(size_t N) { return FRandom() % N; }

  std::mt19937 FRandom;
};
