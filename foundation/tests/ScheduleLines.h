// A free-standing schedule item read from a book line.
#pragma once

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

