// Choice controls over Qt's own widgets, beside those of Choices.h: a radio button, a list that is
// always open in place of a drop-down (a simple combo box) and a combo box whose entries the
// program draws. Each is made on its parent, which owns it. As in Choices.h, setting a value from
// the program fires no event; the user's choices (and the Choose operations) do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Choices.h"
#include "Controls.h"
#include "ListBoxes.h"

class TBitmap;
class QListWidget;
class QRadioButton;

// A round button with a caption. Buttons on one parent exclude each other: checking one unchecks
// the others. Unchecking from the program leaves the others alone (all may be unchecked).
class TRadioButton : public TWinControl {
public:
  explicit TRadioButton(TWinControl* Parent);
  TRadioButton(TControl* AOwner, TWinControl* Parent);
  bool GetChecked() const;
  void SetChecked(bool Value);
  // Checks the button as the user does: fires OnClick when it was not checked.
  void Choose();
  intptr_t Tag = 0;

protected:
  void CaptionChanged() override;

private:
  QRadioButton* FButton;
  bool FSetting = false;
};

// A combo box of the simple style: its list is always open, filling the control, and shows the
// chosen entry selected (ItemIndex -1: none). The user's choice fires OnChange.
class TListComboBox : public TWinControl {
public:
  explicit TListComboBox(TWinControl* Parent);
  TListComboBox(TControl* AOwner, TWinControl* Parent);
  int32_t ItemCount() const;
  std::string Item(int32_t Index) const;
  // Replaces the entries; no entry is chosen afterwards.
  void SetItemsText(const std::string& CommaText);
  void SetItems(const std::vector<std::string>& Items);
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  // The chosen entry's text ("" without one).
  std::string GetText() const;
  // Chooses entry Index as the user does: fires OnChange.
  void Choose(int32_t Index);
  TNotifyEvent OnChange;

private:
  QListWidget* FList;
  bool FSetting = false;
};

// A drop-down list whose entries the program draws: OnDrawItem draws entry Index in Rect on
// Canvas (valid while it runs); without it the entry's text is drawn. Entries are ItemHeight
// pixels high.
class TOwnerDrawComboBox : public TComboBox {
public:
  explicit TOwnerDrawComboBox(TWinControl* Parent);
  int32_t ItemHeight = 16;
  TCanvas* Canvas() const { return FCanvas; }
  TDrawItemEvent OnDrawItem;
  // Entry Index drawn on a new bitmap of Width by ItemHeight, as the open list shows it.
  TOwned<TBitmap> RenderItem(int32_t Index, int32_t Width, TOwnerDrawState State);

private:
  TCanvas* FCanvas = nullptr;
};
