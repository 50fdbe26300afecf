// A list box drawn by the program with a check box before every item (an owner-drawn list draws
// the rest of each row). A click on an item's box toggles it and fires OnClickCheck; the program
// sets and reads the states by index.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/controls/ListBoxes.h"

class TDrawnCheckListBox : public TCustomListBox {
public:
  explicit TDrawnCheckListBox(TControl* AOwner);

  // False outside the list.
  bool GetChecked(int32_t Index) const;
  void SetChecked(int32_t Index, bool Value);
  // Removes item Index with its state.
  void DeleteItem(int32_t Index);
  // The box of item Index at the left of its row.
  TRect CheckRect(int32_t Index) const;

  // The user toggled the box of the selected item.
  TNotifyEvent OnClickCheck;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

protected:
  void DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) override;

private:
  void Toggle(int32_t Index);
  std::vector<bool> FChecked;
};

// The width the check box takes at the left of a row.
constexpr int32_t CheckBoxWidth = 16;
