// An image list that draws its disabled images from a second image list.
#pragma once

#include "platform/controls/ImageLists.h"

class TCoolImageList : public TImageList {
public:
  using TImageList::TImageList;
  // The images drawn for the disabled state; not owned.
  TImageList* EnabledImageList = nullptr;

protected:
  void DoDraw(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TDrawingStyle Style, bool Enabled) override;
};
