// A combo box of the simple kind: an edit with its list always shown below it. Choosing an entry
// puts its text into the edit; typing selects the entry of that text, or none.
#pragma once

#include <string>
#include <vector>

#include "Controls.h"

class TEdit;
class TCustomListBox;

class TSimpleComboBox : public TCustomControl {
public:
  explicit TSimpleComboBox(TControl* AOwner);
  void SetItems(const std::vector<std::string>& Items);
  int32_t ItemCount() const;
  std::string Item(int32_t Index) const;
  // -1: none selected.
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  // The entry of that text, -1 when there is none.
  int32_t IndexOf(const std::string& Text) const;
  std::string GetText() const;
  // Shows Text in the edit and selects its entry, or none.
  void SetText(const std::string& Text);
  TEdit* Edit() const { return FEdit; }
  TCustomListBox* List() const { return FList; }
  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;

private:
  TEdit* FEdit;
  TCustomListBox* FList;
  bool FSetting = false;
};
