// The combo box over Qt's own widgets: a drop-down list, with or without an edit, a simple box
// (an edit above a list) and an owner-drawn list. Made on its parent, which owns it. Setting a
// value from the program fires no OnChange; the user's choices do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/ListBoxes.h"

// How a combo box shows its entries: csDropDownList a list that drops down from a box showing the
// chosen entry; csDropDown the same with an edit in the box, which takes any text; csSimple an edit
// with the list always open below it, filling the rest of the control: choosing an entry puts its
// text into the edit, typing selects the entry of that text or none; csOwnerDrawFixed a drop-down list whose entries the program draws (OnDrawItem draws entry Index in
// Rect on Canvas, valid while it runs; without it the entry's text is drawn), ItemHeight pixels high,
// and the box shows the chosen entry drawn the same way.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed };

class QListWidget;
class TComboWidget;
class TSimpleComboWidget;

// A combo box; ItemIndex -1: no entry chosen. The user's choice fires OnChange (in an editable box,
// every change of the text); setting a value from the program fires nothing.
class TComboBox : public TWinControl {
public:
  explicit TComboBox(TWinControl* Parent, TComboBoxStyle Style = csDropDownList);
  // A combo box on Parent that AOwner frees.
  TComboBox(TControl* AOwner, TWinControl* Parent, TComboBoxStyle Style = csDropDownList);
  TComboBoxStyle GetStyle() const { return FStyle; }
  int32_t ItemCount() const;
  std::string Item(int32_t Index) const;
  // Replaces the entries by those of a comma-separated list; no entry is chosen afterwards (an
  // editable box keeps its text).
  void SetItemsText(const std::string& CommaText);
  void SetItems(const std::vector<std::string>& Items);
  // Shows Picture (pixels of TransparentColor left out) before entry Index, at the entry's height.
  void SetItemImage(int32_t Index, TBitmap& Picture, TColor TransparentColor);
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  // The entry of that text; -1 when there is none.
  int32_t IndexOf(const std::string& Text) const;
  std::string GetText() const;
  // Switches a drop-down box between csDropDownList and csDropDown.
  void SetEditable(bool Value);
  // The box's text: in an editable box as given, otherwise the entry with that text (or none).
  void SetText(const std::string& Value);
  // Chooses entry Index as the user does: fires OnChange.
  void Choose(int32_t Index);
  // Picks entry Index from the open list as the user does: it becomes the chosen entry and the
  // text, then OnChange and OnClick fire.
  void Pick(int32_t Index);
  // Drops the list down as the user does: OnDropDown runs first.
  void DropDown();
  bool DroppedDown() const;
  // The colour of the box's field.
  TColor GetColor() const { return Color; }
  void SetColor(TColor Value);

  // The owner-drawn entries.
  int32_t ItemHeight = 16;
  TCanvas* Canvas() const { return FCanvas; }
  TDrawItemEvent OnDrawItem;
  // Entry Index drawn on a new bitmap of Width by ItemHeight, as the open list shows it.
  TOwned<TBitmap> RenderItem(int32_t Index, int32_t Width, TOwnerDrawState State);

  TNotifyEvent OnChange;
  // The user picked an entry of the list.
  TNotifyEvent OnClick;
  // The list is about to drop down.
  TNotifyEvent OnDropDown;

private:
  friend class TComboWidget;
  bool Editable() const;

  TComboBoxStyle FStyle;
  // One of the two: the drop-down box, or the edit and the always-open list of csSimple.
  TComboWidget* FCombo = nullptr;
  TSimpleComboWidget* FSimple = nullptr;
  QListWidget* FList = nullptr;
  TCanvas* FCanvas = nullptr;
  bool FSetting = false;
};
