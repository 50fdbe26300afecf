/*
 * Writes times of day and spans as text and reads them back from "hour:minute" words. Spans are
 * worked out in whole minutes, and a distance puts the earlier time first and adds the direction
 * in words. Nothing here limits hours or minutes to a clock's range, so 25:70 passes through as it
 * stands.
 */
#include "foundation/calendar/TimeStrs.h"

#include <array>

#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

int64_t Minutes(const RTime& T) { return static_cast<int64_t>(T.Hour) * 60 + T.Min; }

// The hour on a twelve-hour clock: 12 stays 12, 0:15 gives 0 and 13:00 gives 1.
int32_t TwelveHour(int32_t Hour) { return Hour == 12 ? 12 : Hour % 12; }

// Hours of 24 and above also count as afternoon, while TwelveHour(24) is 0.
int AfternoonIndex(int32_t Hour) { return Hour >= 12 ? 1 : 0; }

}  // namespace

bool IsTimeText(const std::string& Text) {
  // The characters a time text may hold, as a table: every line of a book with a colon asks.
  static const std::array<bool, 256> allowed = [] {
    std::array<bool, 256> table{};
    // The cast keeps bytes above 127, as in Japanese text, from becoming negative indexes where
    // char is signed.
    for (const char* c = "0123456789:~+-aApPmM,?apx"; *c; ++c) table[static_cast<unsigned char>(*c)] = true;
    return table;
  }();
  const size_t colon = Text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (char c : Text)
    if (!allowed[static_cast<unsigned char>(c)]) return false;
  return true;
}

std::string TimeToStrHM(const RTime& Time) { return TimeToStrStyle(Time, 1); }

// Without a colon the whole text is the hour: "9" gives 9:00. A second colon spoils the minute, so
// "9:05:30" also gives 9:00.
RTime StrToTimeEx(const std::string& Text) {
  const size_t colon = Text.find(':');
  const std::string hour = colon == std::string::npos ? Text : Text.substr(0, colon);
  const std::string min = colon == std::string::npos ? std::string() : Text.substr(colon + 1);
  return MakeTime(StrToIntDef(hour, 0), StrToIntDef(min, 0));
}

// Styles, shown for 13:05: 0 "13:05", 1 "13:05" (9:05 gives "09:05"), 2 "1:05pm", 3 "PM1:05",
// 4 "13時05分", 5 "午後1時05分", 6 "１３時５分", 7 "午後１時５分", 8 "１３時間５分" (a length).
std::string TimeToStrStyle(const RTime& Time, int32_t Style) {
  const int32_t h = TwelveHour(Time.Hour);
  const int p = AfternoonIndex(Time.Hour);
  const std::string mm = TwoDigits(Time.Min);
  switch (Style) {
    case 0: return IntToStr(Time.Hour) + ":" + mm;
    case 1: return TwoDigits(Time.Hour) + ":" + mm;
    case 2: return IntToStr(h) + ":" + mm + AmPmWords[p];
    case 3: return UpperCase(AmPmWords[p]) + IntToStr(h) + ":" + mm;
    case 4: return IntToStr(Time.Hour) + "時" + mm + "分";
    case 5: return std::string(GozenGogoWords[p]) + IntToStr(h) + "時" + mm + "分";
    case 6: return IntToZenkaku(Time.Hour) + "時" + IntToZenkaku(Time.Min) + "分";
    case 7: return std::string(GozenGogoWords[p]) + IntToZenkaku(h) + "時" + IntToZenkaku(Time.Min) + "分";
    case 8: {
      std::string s;
      // A length under an hour drops the hour and closes with 間 instead: 0:05 gives "５分間".
      if (Time.Hour != 0) s = IntToZenkaku(Time.Hour) + "時間";
      s += IntToZenkaku(Time.Min) + "分";
      if (Time.Hour == 0) s += "間";
      return s;
    }
    default: return std::string();
  }
}

std::string TimeSpanToStr(const RTime& A, const RTime& B, int32_t Style) {
  const int64_t span = Minutes(B) - Minutes(A);
  // Style 1 also answers for a B before A, with a negative number, whereas style 0 gives an empty
  // text there.
  if (Style == 1) return IntToStr(span) + "分";
  if (Style != 0 || span <= 0) return std::string();
  std::string s;
  if (span >= 60) s = IntToStr(span / 60) + "時間";
  if (span % 60 > 0) s += IntToStr(span % 60) + "分";
  return s;
}

std::string TimeDistanceToStr(const RTime& A, const RTime& B, int32_t Style) {
  const int c = CompareTimes(A, B);
  if (c < 0) return TimeSpanToStr(A, B, Style) + "前";
  // The arguments change places so that the span is positive.
  if (c > 0) return "から" + TimeSpanToStr(B, A, Style) + "経過";
  return std::string();
}

void SplitTimeText(std::string& Text, std::string& Word) {
  Word.clear();
  if (Text.empty() || Text[0] == ' ') return;
  const size_t blank = Text.find(' ');
  // With no blank, find gives npos and the whole text is the word: "9:00 Lunch" leaves "Lunch",
  // "9:00" leaves nothing.
  const std::string word = Text.substr(0, blank);
  if (word.find(':') == std::string::npos || !IsTimeText(word)) return;
  Word = word;
  Text = blank == std::string::npos ? std::string() : Trim(Text.substr(blank + 1));
}
