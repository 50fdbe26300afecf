// A list box that shows the whole text of an item wider than the list as a hint laid exactly
// over the item.
#pragma once

#include "platform/controls/Hints.h"
#include "platform/controls/ListBoxes.h"

class THintListBox : public TCustomListBox {
public:
  using TCustomListBox::TCustomListBox;
  void HintShow(TCMHintShow& Message) override;
};

// The hint window of THintListBox: sized to the text in the list's font.
class TListBoxHintWindow : public THintWindow {
public:
  TRect CalcHintRect(int32_t MaxWidth, const std::string& Hint, void* Data) override;

protected:
  void Paint() override;
};

// The hint's upward shift for the screen resolution: round((PixelsPerInch - 96) / 24 x 2) + 4.
int32_t HintListRaise(int32_t PixelsPerInch);
