/*
 * Turns a part's kind number into its class reference, so that callers need only the base layout
 * header and not those of the single parts.
 */
#include "styleview/parts/PartLayouts.h"

#include "styleview/parts/CalendarLayouts.h"
#include "styleview/parts/ClockLayouts.h"
#include "styleview/parts/ImageLayouts.h"
#include "styleview/options/LayoutOptions.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/parts/TextLayouts.h"

TLayoutClass PartLayoutClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkCalendar: return TLayoutClass::Of<TLayoutCalendar>();
    case lkDate: return TLayoutClass::Of<TLayoutDate>();
    case lkAnalogClock: return TLayoutClass::Of<TLayoutAnalogClock>();
    case lkDigitalClock: return TLayoutClass::Of<TLayoutDigitalClock>();
    case lkImage: return TLayoutClass::Of<TLayoutImage>();
    case lkMemo: return TLayoutClass::Of<TLayoutMemo>();
    // An unknown kind raises no error: the result is the base class, so a caller with its own
    // class for a further kind has to test for that kind itself.
    default: return TLayoutClass::Of<TLayout>();
  }
}
