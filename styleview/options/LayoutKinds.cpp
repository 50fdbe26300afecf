#include "LayoutKinds.h"

#include "CalendarOptions.h"
#include "ClockOptions.h"
#include "ImageOptions.h"
#include "MemoOptions.h"
#include "TextOptions.h"

TLayoutOptionClass PartOptionClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkCalendar: return TLayoutOptionClass::Of<TCalendarOption>();
    case lkDate: return TLayoutOptionClass::Of<TDateOption>();
    case lkAnalogClock: return TLayoutOptionClass::Of<TAnalogClockOption>();
    case lkDigitalClock: return TLayoutOptionClass::Of<TDigitalClockOption>();
    case lkImage: return TLayoutOptionClass::Of<TImageOption>();
    case lkMemo: return TLayoutOptionClass::Of<TMemoOption>();
    default: return TLayoutOptionClass::Of<TLayoutOption>();
  }
}
