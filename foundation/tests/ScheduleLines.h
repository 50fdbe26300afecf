// A free-standing schedule item read from a book line.
#pragma once

#include <string>

#include "ScheduleItems.h"

inline TOwned<TScheduleItem> ReadLine(const std::string& Line) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetText(Line);
  return item;
}
