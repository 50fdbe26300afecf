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

// Spellings of book lines that the reader takes with their meaning whole, each beside the line the
// writer gives for it: a row for each piece of the line's grammar spelled otherwise than the
// writer spells it (and for lines the writer once spelled so that they read otherwise).
struct RSpelling {
  const char* Hand;
  const char* Written;
};
inline const RSpelling HandSpellings[] = {
    // Markers: the rank B is no rank; blanks after the markers; the older markers.
    {"B:2024/5/3 \"a\"", "2024/5/3 \"a\""},
    {"#@A:  5/3 \"a\"", "#@A:5/3 \"a\""},
    {"  5/3 \"a\"", "5/3 \"a\""},
    {"x5/3 \"a\"", "5/3 \"a\""},
    {";5/3 \"a\"", "5/3 \"a\""},
    {"\xDB" "5/3 \"a\"", "#5/3 \"a\""},
    {"\xDA" "5/3 \"a\"", "5/3 &c(-1/-1/-1) \"a\""},
    // Dates: leading zeros, letters in any case, a zero offset, step counts spelled out, open
    // ends and starts, and steps on blank fields.
    {"2027/01/07 \"a\"", "2027/1/7 \"a\""},
    {"02027/1/7 \"a\"", "2027/1/7 \"a\""},
    {"H30/05/03 \"a\"", "H30/5/3 \"a\""},
    {"mo \"a\"", "Mo \"a\""},
    {"SU2 \"a\"", "Su2 \"a\""},
    {"fr_ \"a\"", "Fr_ \"a\""},
    {"?W \"a\"", "?w \"a\""},
    {"5/3+0 \"a\"", "5/3 \"a\""},
    {"5/3^+ \"a\"", "5/3^ \"a\""},
    {"5/SU^1w \"a\"", "5/Su^w \"a\""},
    {"5/3^~5/10 \"a\"", "5/3~5/10 \"a\""},
    {"5/3~ \"a\"", "5/3~0 \"a\""},
    {"~5/3 \"a\"", "0~5/3 \"a\""},
    {"5/1~5/^ \"a\"", "5/1~5/^ \"a\""},
    {"2026/5/1~^ \"a\"", "2026/5/1~0^ \"a\""},
    {"2026/5/1~/^/10 \"a\"", "2026/5/1~^/10 \"a\""},
    {"2026/5/1~2026/5/^w \"a\"", "2026/5/1~2026/5/^w \"a\""},
    {"0^25/3/SU^~1 \"a\"", "^25/3/Su^~1 \"a\""},
    // Times: hours of one digit, minutes of one, an open end, flags.
    {"2027/1/5 8:00 \"a\"", "2027/1/5 08:00 \"a\""},
    {"2027/1/6 8:00~9:30 \"a\"", "2027/1/6 08:00~09:30 \"a\""},
    {"2027/1/9 a8:05 \"a\"", "2027/1/9 a08:05 \"a\""},
    {"5/3 x7:15 \"a\"", "5/3 x07:15 \"a\""},
    {"5/3 9:5 \"a\"", "5/3 09:05 \"a\""},
    {"5/3 08:00~ \"a\"", "5/3 08:00 \"a\""},
    // Blanks: more than one between the parts, after the line, around a trailing time.
    {"2027/1/8  \"a\"", "2027/1/8 \"a\""},
    {"5/3   10:00   \"a\"   ", "5/3 10:00 \"a\""},
    {"5/3  \"a\"  8:00", "5/3 \"a\" 08:00"},
    {"5/3  \"a\"  8:00  ", "5/3 08:00 \"a\""},
    // Texts without quotes, an empty memo, an empty quoted caption before the caption.
    {"5/3 会議", "5/3 \"会議\""},
    {"5/3 会議 10:00", "5/3 \"会議\" 10:00"},
    {"5/3 会議|メモ", "5/3 \"会議|メモ\""},
    {"Mo 09", "Mo \"09\""},
    {"5/3 \"a|\"", "5/3 \"a\""},
    {"5/3 \"\" a", "5/3 \"a\""},
    // Commands: before the dates, a zero modifier, an empty attachment list.
    {"&i(x.bmp) 5/3 \"a\"", "5/3 &i(x.bmp) \"a\""},
    {"5/3 &d0(-3) \"a\"", "5/3 &d(-3) \"a\""},
    {"5/3 &&+0(1/1) \"a\"", "5/3 &&(1/1) \"a\""},
    {"5/3 &x() \"a\"", "5/3 \"a\""},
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

// Lines made of every piece of the line's grammar: markers, date patterns with codes, offsets and
// steps (on blank fields too), ranges with plain and relative ends, times, commands (known,
// unknown, repeated), texts quoted or not, in the writer's spelling or another; and lines of
// random bytes, alone or among such pieces. From a seed.
class TGrammarLines {
public:
  explicit TGrammarLines(uint32_t Seed) : FRandom(Seed), FPlain(Seed + 1) {}

  std::string Line() {
    switch (Below(12)) {
      case 0: return Bytes(1 + Below(40));
      case 1: return FPlain.Damaged(Grammar());
      case 2: {
        std::string line = Grammar();
        line.insert(Below(line.size() + 1), Bytes(1 + Below(4)));
        return line;
      }
      case 3: return FPlain.Line();
      default: return Grammar();
    }
  }

private:
  std::string Grammar() {
    std::string line = Pick(Markers);
    std::string dates = Set();
    for (size_t n = Below(3) == 0 ? 1 + Below(2) : 0; n > 0; --n) dates += "," + Set();
    line += dates + Pick(Blanks);
    const bool timesBefore = Below(3) == 0;
    if (timesBefore) line += Pick(Times) + std::string(Pick(Blanks));
    // Advance notices look a hundred years around each run: kept to lines without ranges.
    for (size_t n = Below(3) == 0 ? 1 + Below(3) : 0; n > 0; --n) {
      std::string command = Pick(Commands);
      if (command.starts_with("&d") && dates.find('~') != std::string::npos) command = "&i(a.bmp)";
      line += command + " ";
    }
    const std::string text = Pick(Texts);
    line += Below(6) == 0 && text.find_first_of("\" ") == std::string::npos && !text.empty() ? text : "\"" + text + "\"";
    if (!timesBefore && Below(3) == 0) line += std::string(Pick(Blanks)) + Pick(Times);
    return line;
  }

  std::string Field(const char* const* Bases, size_t Count) {
    std::string s = Bases[Below(Count)];
    if (Below(3) == 0) s += Pick(Tails);
    return s;
  }
  std::string Date() {
    if (Below(8) == 0) return Pick(Relatives);
    std::string s = Field(Days, std::size(Days));
    if (Below(4) != 0) s = Field(Months, std::size(Months)) + "/" + s;
    if (Below(3) == 0 && s.find('/') != std::string::npos) s = Field(Years, std::size(Years)) + "/" + s;
    return s;
  }
  std::string Set() {
    switch (Below(6)) {
      case 0: return Date() + "~" + Date();
      case 1: return Date() + "~" + Pick(Relatives);
      case 2: return Below(2) ? Date() + "~" : "~" + Date();
      default: return Date();
    }
  }
  std::string Bytes(size_t Count) {
    std::string s;
    for (size_t i = 0; i < Count; ++i) s += Below(3) == 0 ? static_cast<char>(Below(256)) : Pick(ByteSource)[0];
    return s;
  }

  static constexpr const char* Markers[] = {"", "", "", "#", "@", "A:", "B:", "E:", "#@C:", "=", "x", "\xDA", "\xDB"};
  static constexpr const char* Years[] = {"2026", "2027", "2025", "0", "", "*", "?", "H30", "R8", "02026"};
  static constexpr const char* Months[] = {"5", "05", "12", "1", "0", "", "*", "?", "<", ">", "[", "]"};
  static constexpr const char* Days[] = {"1", "3", "31", "29", "0", "", "_", "*", "?", "Su", "mo2", "Fr_", "Sa*", "We5",
                                         "?w", "?n", "?b", "Hd", "Ph", "Sd", "Ad", "<", ">"};
  static constexpr const char* Tails[] = {"+1", "-2", "^", "^2", "^w", "^-1", "^_", "+1^2", "^3w", "^+", "+0"};
  // Short relative ends: a range of a year from every day is a year of runs to expand.
  static constexpr const char* Relatives[] = {"+3", "+0", "-2", "+0/1/", "-1^2//", "+2^3", "+0+2"};
  static constexpr const char* Blanks[] = {" ", " ", " ", "  "};
  static constexpr const char* Times[] = {"10:00", "09:30", "9:30", "9:5", "24:00", "a08:00", "ax10:00", "x7:15",
                                          "10:00~11:30", "8:00~9:30", "10:00,13:00", "1:00pm", "+1:00", "?:00",
                                          "10:00~", "a9:00~11:30,13:00"};
  static constexpr const char* Commands[] = {"&d(-3)", "&d2(5/1)", "&d(10:00)", "&d1(-0:30)", "&&(Sa,Su)", "&!(1/1~1/3)",
                                             "&&>(Su)", "&&<2(Sa)", "&&+3(5/5)", "&!-1(Mo)", "&c(2024/1/1)", "&k(+1)",
                                             "&k(^)", "&i(a.bmp)", "&x(a|b)", "&x()", "&o(opt)", "&q(d)", "&u(12)",
                                             "&s(x.vld)", "&a(cap)", "&n(dlg)", "&z(1)", "&o5(x)", "&e(1)"};
  static constexpr const char* Texts[] = {"会議", "予定表", "ソフト|ポスター", "a|b|c", "a||c", "a|", "|b", "a\\nb|m",
                                          "a\\nb", "\\", "表n|x", "", " a ", "a:b", "%y年", "x(1) y"};
  static constexpr const char* ByteSource[] = {"\"", "|", " ", "~", ",", "/", "^", "&", "(", ")", ":", "0", "5", "?",
                                               "_", "+", "-", "#", "=", "S", "u", "\\", "\x82"};

  template <size_t N>
  const char* Pick(const char* const (&Choices)[N]) { return Choices[Below(N)]; }
  size_t Below(size_t N) { return FRandom() % N; }

  std::mt19937 FRandom;
  TPlainLines FPlain;
};
