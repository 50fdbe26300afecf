// Choice controls over Qt's own widgets: a check box, a checked list, a group of round buttons, a
// tab strip (tab control) and a page control whose pages are tab sheets with hideable tabs. Each
// is made on its parent, which owns it. Setting a value from the program fires no OnChange; the
// user's choices (and Choose / SelectTab, which do the same) do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/ListBoxes.h"

// The entries of a comma-separated list (quoted entries may hold commas).
std::vector<std::string> CommaTextItems(const std::string& CommaText);

// Runs Action with Flag set, so that the control's own events stay quiet, then restores Flag.
template <class F>
void Quietly(bool& Flag, F Action) {
  const bool saved = Flag;
  Flag = true;
  Action();
  Flag = saved;
}

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;
class QTabBar;
class TTabBarWidget;

// A box with a caption that is checked or not. Every change of Checked, by the user or the
// program, runs Click (which fires OnClick).
class TCheckBox : public TWinControl {
public:
  explicit TCheckBox(TWinControl* Parent);
  bool GetChecked() const;
  void SetChecked(bool Value);

protected:
  void CaptionChanged() override;

private:
  QCheckBox* FCheck;
};

// A list of entries that each carry a check box. Clicking an entry selects it (OnClick); clicking
// its box ticks it (OnClickCheck). Setting ticks or the selection from the program fires nothing.
class TCheckListBox : public TWinControl {
public:
  explicit TCheckListBox(TWinControl* Parent);
  // Replaces the entries, none ticked or selected.
  void SetItems(const std::vector<std::string>& Items);
  void SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }
  int32_t Count() const;
  std::string Item(int32_t Index) const;
  bool GetChecked(int32_t Index) const;
  void SetChecked(int32_t Index, bool Value);
  // -1: none selected.
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  // Selects entry Index as the user's click does: fires OnClick.
  void ClickItem(int32_t Index);
  // Toggles the tick of entry Index as a click on its box does: fires OnClickCheck.
  void ClickCheck(int32_t Index);
  TNotifyEvent OnClickCheck;

private:
  QListWidget* FList;
  bool FSetting = false;
};

// A framed group of round buttons of which one is chosen; its caption is the frame's title. The
// buttons stand in Columns columns, filled column by column. Choosing a button by the user (or
// Choose) runs Click; setting ItemIndex from the program does not.
class TRadioGroup : public TWinControl {
public:
  explicit TRadioGroup(TWinControl* Parent);
  // Replaces the buttons; the chosen place stays chosen where it still exists.
  void SetItems(const std::vector<std::string>& Items);
  void SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }
  int32_t Count() const;
  std::string Item(int32_t Index) const;
  int32_t GetItemIndex() const;
  void SetItemIndex(int32_t Value);
  void Choose(int32_t Index);
  int32_t GetColumns() const { return FColumns; }
  void SetColumns(int32_t Value);
  // The size the caption and the entries need, measured with the group's font.
  TPoint GetPreferredSize() const;

protected:
  void CaptionChanged() override;

private:
  void Arrange();

  QGroupBox* FBox;
  QButtonGroup* FButtons;
  int32_t FColumns = 1;
  bool FSetting = false;
};

// A strip of tabs; TabIndex is the selected tab.
class TTabControl : public TWinControl {
public:
  explicit TTabControl(TWinControl* Parent);
  int32_t TabCount() const;
  std::string Tab(int32_t Index) const;
  // Replaces the tabs by those of a comma-separated list, keeping TabIndex where it still exists.
  void SetTabsText(const std::string& CommaText);
  int32_t GetTabIndex() const;
  void SetTabIndex(int32_t Value);
  // Selects tab Index as the user does: fires OnChange.
  void SelectTab(int32_t Index);
  // Every tab this wide in pixels; 0: each as wide as its caption needs.
  int32_t GetTabWidth() const;
  void SetTabWidth(int32_t Value);
  // Where tab Index lies in the strip.
  TRect TabRect(int32_t Index) const;
  TNotifyEvent OnChange;

private:
  TTabBarWidget* FBar;
  bool FSetting = false;
};

class TPageControl;

// A page of a page control; its caption is its tab's text.
class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TPageControl* PageControl);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  int32_t PageIndex() const;
  bool GetTabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);

protected:
  void CaptionChanged() override;

private:
  friend class TPageControl;
  TPageControl* FPageControl;
  bool FTabVisible = true;
};

// Pages behind a strip of tabs; only the active page shows. A page whose tab is hidden cannot be
// chosen by the user.
class TPageControl : public TWinControl {
public:
  explicit TPageControl(TWinControl* Parent);
  ~TPageControl() override;
  int32_t PageCount() const { return static_cast<int32_t>(FPages.size()); }
  TTabSheet* Page(int32_t Index) const { return FPages.at(static_cast<size_t>(Index)); }
  TTabSheet* GetActivePage() const;
  void SetActivePage(TTabSheet* Page);
  int32_t GetActivePageIndex() const { return FActive; }
  void SetActivePageIndex(int32_t Value);
  // Makes Page the active page as choosing its tab does: OnChange fires when it was another.
  void ChoosePage(TTabSheet* Page);
  // The height of the tab strip above the pages.
  int32_t TabHeight() const;
  // Every tab this wide in pixels; 0: each as wide as its caption needs.
  int32_t GetTabWidth() const;
  void SetTabWidth(int32_t Value);
  // Where the tab of page Index lies in the strip.
  TRect TabRect(int32_t Index) const;
  TNotifyEvent OnChange;

protected:
  void Resize() override;

private:
  friend class TTabSheet;
  void AddPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void PageChanged(TTabSheet* Page);
  void LayoutPages();

  TTabBarWidget* FBar;
  std::vector<TTabSheet*> FPages;
  int32_t FActive = -1;
  bool FSetting = false;
};
