#include "PartLayouts.h"

#include "LayoutOptions.h"
#include "TextLayouts.h"

TLayoutClass PartLayoutClassOfKind(int32_t Kind) {
  switch (Kind) {
    case lkDate: return TLayoutClass::Of<TLayoutDate>();
    default: return TLayoutClass::Of<TLayout>();
  }
}
