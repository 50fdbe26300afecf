// A list box drawn by the program: a column of text items of one height, scrolled by its top
// index, with one selected item; an owner-drawn list draws its items itself. While the list has the
// keyboard a dotted focus mark frames its selected item (its first row when none is selected). A
// list whose items do not all fit shows a vertical scroll bar at its right edge.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/Classes.h"
#include "platform/controls/Controls.h"

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

struct TOwnerDrawState {
  bool Selected = false;
  bool Focused = false;
};

using TDrawItemEvent =
    std::function<void(TObject* Sender, int32_t Index, const TRect& Rect, TOwnerDrawState State)>;

class TScrollBar;

class TCustomListBox : public TCustomControl {
public:
  explicit TCustomListBox(TControl* AOwner);
  ~TCustomListBox() override;

  TStringList* Items() const { return FItems; }
  int32_t GetCount() const { return FItems->GetCount(); }
  TListBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  int32_t GetItemHeight() const { return FItemHeight; }
  void SetItemHeight(int32_t Value);
  int32_t GetTopIndex() const { return FTopIndex; }
  void SetTopIndex(int32_t Value);
  // -1: none selected.
  int32_t GetItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(int32_t Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // The client rectangle of item Index (also for items outside the shown rows), left of the
  // scroll bar where the list shows one.
  TRect ItemRect(int32_t Index) const;
  // The scroll bar, shown while the items do not all fit.
  TScrollBar* GetScrollBar() const { return FBar; }
  // The item at a client point, or -1.
  int32_t ItemAtPos(TPoint P) const;

  TDrawItemEvent OnDrawItem;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  // Below the selected item (the top left corner without one).
  TPoint KeyboardMenuPoint() const override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  // Taking and losing the keyboard repaint the focus mark.
  void DoEnter() override;
  void DoExit() override;

protected:
  // Draws item Index in Rect; the standard drawing unless the list is owner-drawn.
  virtual void DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  void Paint() override;
  void PaintFrame() override;
  void Resize() override;

private:
  // Shows the scroll bar where the items do not all fit, at the top index.
  void UpdateScrollBar();
  // The width the items take: the client width less a shown scroll bar.
  int32_t ItemsWidth() const;

  TScrollBar* FBar = nullptr;
  TStringList* FItems;
  TListBoxStyle FStyle = lbStandard;
  int32_t FItemHeight = 16;
  int32_t FTopIndex = 0;
  int32_t FItemIndex = -1;
  TBorderStyle FBorderStyle = bsSingle;
};
