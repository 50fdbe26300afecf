// Choice controls over Qt's own widgets, beside those of Choices.h: a radio button, a radio group
// (a framed group of radio buttons in columns), a check list box and a list that is always open
// in place of a drop-down (a simple combo box). Each is made on its parent, which owns it. As in
// Choices.h, setting a value from the program fires no event; the user's choices (and the Choose
// and ClickCheck operations, which do the same) do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Choices.h"
#include "Controls.h"
#include "ListBoxes.h"

class QButtonGroup;
class TBitmap;
class QGridLayout;
class QGroupBox;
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

// A group box of radio buttons, one per item, laid out in Columns columns (filled column by
// column). ItemIndex is the checked item (-1: none); a click on an item fires OnClick.
class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TWinControl* Parent);
  TRadioGroup(TControl* AOwner, TWinControl* Parent);
  int32_t ItemCount() const { return static_cast<int32_t>(FButtons.size()); }
  std::string Item(int32_t Index) const;
  // Replaces the items; the checked place stays checked where it still exists.
  void SetItemsText(const std::string& CommaText);
  void SetItems(const std::vector<std::string>& Items);
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  int32_t GetColumns() const { return FColumns; }
  void SetColumns(int32_t Value);
  // Checks item Index as the user does: fires OnClick when it changes.
  void Choose(int32_t Index);

protected:
  void CaptionChanged() override;

private:
  void Arrange();

  QGroupBox* FBox;
  QGridLayout* FGrid;
  QButtonGroup* FGroup;
  std::vector<QRadioButton*> FButtons;
  int32_t FColumns = 1;
  bool FSetting = false;
};

// A column of text entries over Qt's list widget: the base of the check list box and the
// always-open combo box. Replacing the entries leaves none chosen (and, with check boxes, none
// checked).
class TCustomListWidget : public TWinControl {
public:
  int32_t ItemCount() const;
  std::string Item(int32_t Index) const;
  void SetItemsText(const std::string& CommaText);
  void SetItems(const std::vector<std::string>& Items);

protected:
  TCustomListWidget(TControl* AOwner, bool Checkable);
  QListWidget* FList;
  bool FSetting = false;

private:
  bool FCheckable;
};

// A list box whose items carry check boxes. A click on a check box fires OnClickCheck.
class TCheckListBox : public TCustomListWidget {
public:
  explicit TCheckListBox(TWinControl* Parent);
  TCheckListBox(TControl* AOwner, TWinControl* Parent);
  bool GetChecked(int32_t Index) const;
  void SetChecked(int32_t Index, bool Value);
  // Toggles item Index as a click on its check box does: fires OnClickCheck.
  void ClickCheck(int32_t Index);
  TNotifyEvent OnClickCheck;
};

// A combo box of the simple style: its list is always open, filling the control, and shows the
// chosen entry selected (ItemIndex -1: none). The user's choice fires OnChange.
class TListComboBox : public TCustomListWidget {
public:
  explicit TListComboBox(TWinControl* Parent);
  TListComboBox(TControl* AOwner, TWinControl* Parent);
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  // The chosen entry's text ("" without one).
  std::string GetText() const;
  // Chooses entry Index as the user does: fires OnChange.
  void Choose(int32_t Index);
  TNotifyEvent OnChange;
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
