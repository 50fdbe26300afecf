#include "OptionTestSupport.h"

#include "CalendarOptions.h"
#include "ClockOptions.h"
#include "DefaultStyles.h"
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

TOwned<TLayoutOptionList> BuildDefaultStyleParts(int32_t StyleNo) {
  EnsureQtApp();
  TOwned<TLayoutOptionList> list(New<TLayoutOptionList>());
  const RDefaultStyle* style = DefaultStyle(StyleNo);
  for (int32_t i = 0; style && i < style->PartCount(); ++i) {
    TLayoutOption* part = list->Add(PartOptionClassOfKind(style->PartKind(i)));
    part->SetLayoutKind(style->PartKind(i));
    part->SetDefaultIndex(StyleNo);
    part->ApplyDefaultIndex();
  }
  return list;
}
