#include "PartLayouts.h"

#include "CalendarLayouts.h"
#include "ClockLayouts.h"
#include "ImageLayouts.h"
#include "LayoutOptions.h"
#include "MemoLayouts.h"
#include "TextLayouts.h"

TLayoutClass PartLayoutClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkCalendar: return TLayoutClass::Of<TLayoutCalendar>();
    case lkDate: return TLayoutClass::Of<TLayoutDate>();
    case lkAnalogClock: return TLayoutClass::Of<TLayoutAnalogClock>();
    case lkDigitalClock: return TLayoutClass::Of<TLayoutDigitalClock>();
    case lkImage: return TLayoutClass::Of<TLayoutImage>();
    case lkMemo: return TLayoutClass::Of<TLayoutMemo>();
    default: return TLayoutClass::Of<TLayout>();
  }
}
