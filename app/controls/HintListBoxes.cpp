// The list box with item hints.
#include "app/controls/HintListBoxes.h"
#include "platform/controls/Hints.h"

// Examples: 96 gives 4, 120 gives 6 and 144 gives 8.
int32_t HintListRaise(int32_t PixelsPerInch) { return RoundEven((PixelsPerInch - 96) / 24.0 * 2) + 4; }

void THintListBox::HintShow(TCMHintShow& Message) {
  THintInfo& info = *Message.HintInfo;
  // Cleared first, so both early returns, for no row under the cursor and for text that fits,
  // leave the hint text empty.
  info.HintStr.clear();
  info.HintWindowClass = HintWindowClassOf<TListBoxHintWindow>();
  const int32_t row = info.CursorPos.Y / GetItemHeight() + GetTopIndex();
  if (row < 0 || row >= GetCount()) return;
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  const std::string& text = Items()->Get(row);
  if (c->TextWidth(text) <= GetClientWidth()) return;
  const TRect r = ItemRect(row);
  info.HintStr = text;
  // Hands over a pointer to the list's font, which CalcHintRect copies into the hint window before
  // measuring, so Paint uses the same font.
  info.HintData = &Font;
  info.CursorRect = r;
  info.HintPos = ClientToScreen({r.Left + 1, r.Top - HintListRaise(ScreenPixelsPerInch())});
}

TRect TListBoxHintWindow::CalcHintRect(int32_t, const std::string& Hint, void* Data) {
  TCanvas* c = GetCanvas();
  if (Data) {
    Font.Assign(*static_cast<TFont*>(Data));
    c->Font.Assign(Font);
  }
  // Paint starts the text at 2, 1, so the extra 5 and 2 leave 3 pixels to the right and 1 below.
  return {0, 0, c->TextWidth(Hint) + 5, c->TextHeight(Hint) + 2};
}

void TListBoxHintWindow::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  c->Brush.Style = bsClear;
  c->TextOut(2, 1, GetCaption());
}
