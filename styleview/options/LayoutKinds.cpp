/*
 * Maps a part's kind number to the factory that makes its option object.
 */
#include "styleview/options/LayoutKinds.h"

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/options/TextOptions.h"

TLayoutOptionClass PartOptionClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkCalendar: return TLayoutOptionClass::Of<TCalendarOption>();
    case lkDate: return TLayoutOptionClass::Of<TDateOption>();
    case lkAnalogClock: return TLayoutOptionClass::Of<TAnalogClockOption>();
    case lkDigitalClock: return TLayoutOptionClass::Of<TDigitalClockOption>();
    case lkImage: return TLayoutOptionClass::Of<TImageOption>();
    case lkMemo: return TLayoutOptionClass::Of<TMemoOption>();
    // Kind 0 ends here too, as does a number outside the enum, such as 9 read from a file, so the
    // returned class has a Create function in every case.
    default: return TLayoutOptionClass::Of<TLayoutOption>();
  }
}
