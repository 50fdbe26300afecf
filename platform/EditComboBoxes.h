// A combo box whose box is an edit: the user types any text or picks an entry of the list that
// drops down. Setting the text or the entries from the program fires nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Controls.h"

class TEditComboWidget;

class TEditComboBox : public TWinControl {
public:
  explicit TEditComboBox(TWinControl* Parent);

  std::string GetText() const;
  void SetText(const std::string& Value);
  int32_t ItemCount() const;
  std::string Item(int32_t Index) const;
  // Replaces the entries; the text stays.
  void SetItems(const std::vector<std::string>& Items);
  // Drops the list down as the user does: OnDropDown runs first.
  void DropDown();
  bool DroppedDown() const;
  // Picks entry Index as the user does: the text becomes the entry, then OnChange and OnClick.
  void Pick(int32_t Index);

  // The text changed by the user.
  TNotifyEvent OnChange;
  // The user picked an entry of the list.
  TNotifyEvent OnClick;
  // The list is about to drop down.
  TNotifyEvent OnDropDown;

private:
  friend class TEditComboWidget;
  TEditComboWidget* FCombo;
  bool FSetting = false;
};
