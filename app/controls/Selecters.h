// A borderless pop-up list with drop shadows (the list of the tab strip's hidden tabs): keys and
// the mouse choose an item, Delete may remove one.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "app/controls/ShadowWindows.h"

using TSelecterDeleteEvent = std::function<void(TObject* Sender, bool& IsDeleted)>;

class TSelecterDlg;

class TSelecter : public TObject {
public:
  explicit TSelecter(TControl* AOwner);
  ~TSelecter() override;

  TStringList* Items() const { return FItems; }
  // Takes the strings cut to 40 bytes each (whole characters, no ellipsis).
  void SetItems(const TStrings& Value);
  int32_t GetItemIndex() const { return FItemIndex; }
  void SetItemIndex(int32_t Value);
  // The item drawn with a check mark (-1: none).
  int32_t CheckedIndex = -1;
  // The key that moves to the next item (its shift state is not compared).
  uint16_t ShortCut = 0;
  TShiftState ShortCutShift;
  TPopupMenu* PopupMenu = nullptr;
  bool UseKeyboard = false;
  intptr_t Tag = 0;

  TNotifyEvent OnSelect;
  TSelecterDeleteEvent OnDelete;
  TNotifyEvent OnHide;

  // Shows the list at a desktop point; nothing without items.
  void Popup(TPoint P);
  bool IsShowing() const;
  TSelecterDlg* SelecterDlg() const { return FSelecterDlg; }

  void FormKeyDown(uint16_t& Key, TShiftState Shift);
  void FormMouseDown(TMouseButton Button, int32_t X, int32_t Y);

private:
  void Select();

  TControl* FOwner;
  TSelecterDlg* FSelecterDlg = nullptr;
  TStringList* FItems;
  int32_t FItemIndex = 0;
};

class TSelecterDlg : public TForm {
public:
  explicit TSelecterDlg(TSelecter* Selecter);
  ~TSelecterDlg() override;

  int32_t ItemHeight() const;
  int32_t TopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t Value);
  // Resizes the form to its items (while it lies on the screen).
  void SizeToItems();
  void RedrawItem(int32_t Index);
  TShadowWindow* Shadow(bool Bottom) const { return FShadows[Bottom ? 1 : 0]; }

  void SetVisible(bool Value) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void DoShow() override;
  void Paint() override;
  // The thin border of the pop-up.
  void PaintFrame() override;

private:
  void PaintItem(int32_t Index);

  TSelecter* FSelecter;
  int32_t FTopIndex = 0;
  bool FMouseTracking = true;
  std::array<TShadowWindow*, 2> FShadows{};
  int32_t FDeactivateListener = 0;
};
