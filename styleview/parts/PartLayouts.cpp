#include "PartLayouts.h"

#include "CalendarLayouts.h"
#include "LayoutOptions.h"
#include "TextLayouts.h"

TLayoutClass PartLayoutClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkCalendar: return TLayoutClass::Of<TLayoutCalendar>();
    case lkDate: return TLayoutClass::Of<TLayoutDate>();
    default: return TLayoutClass::Of<TLayout>();
  }
}
