/*
 * Builds a built-in style's parts from its table entry, one option per part.
 */
#include "styleview/tests/OptionTestSupport.h"

#include "styleview/options/DefaultStyles.h"
#include "styleview/options/LayoutKinds.h"

TOwned<TLayoutOptionList> BuildDefaultStyleParts(int32_t StyleNo) {
  EnsureQtApp();
  TOwned<TLayoutOptionList> list(New<TLayoutOptionList>());
  const RDefaultStyle* style = DefaultStyle(StyleNo);
  // Where DefaultStyle gives null, the loop never starts and the caller gets an empty list.
  for (int32_t i = 0; style && i < style->PartCount(); ++i) {
    TLayoutOption* part = list->Add(PartOptionClassOfKind(style->PartKind(i)));
    part->SetLayoutKind(style->PartKind(i));
    part->SetDefaultIndex(StyleNo);
    part->ApplyDefaultIndex();
  }
  return list;
}
