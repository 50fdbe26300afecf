// What a layout view reads and writes of its style: the parts in page order, the page background
// and the settings class of each part kind. The layout style provides it.
#pragma once

#include <cstdint>

#include "styleview/options/LayoutOptions.h"

class TLayoutStyleAccess {
public:
  virtual ~TLayoutStyleAccess() = default;
  virtual TLayoutOptionList* GetLayoutOptionList() = 0;
  virtual TViewInfo* GetBackAllInfo() = 0;
  virtual TLayoutOptionClass GetOptionClass(int32_t Kind) = 0;
};
