// The image list with a disabled look of its own.
#include "app/controls/CoolImageLists.h"

void TCoolImageList::DoDraw(int32_t Index, TCanvas* Canvas, int32_t X, int32_t Y, TDrawingStyle Style, bool Enabled) {
  if (Enabled || !EnabledImageList) {
    TImageList::DoDraw(Index, Canvas, X, Y, Style, Enabled);
    return;
  }
  EnabledImageList->DrawImage(Index, Canvas, X, Y, ImageListColor(BkColor), ImageListColor(BlendColor), Style);
}
