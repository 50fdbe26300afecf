// Menus: entries with a caption ("&" marks the accelerator key, "&&" shows an ampersand, "-" is a
// separator line), a click event, an image index, a tag, visibility and enabled state, entries of
// their own (a submenu), and actions that several entries share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/painting/Types.h"

class QAction;
class QMenu;
class TImageList;
class TMenuItem;

// Raised for an entry index outside a menu.
class EMenuError : public Exception {
public:
  using Exception::Exception;
};

// A command that menu entries and views share: the entries' caption, enabled state and visibility
// follow it, and clicking them executes it; a view also marks it checked or not.
class TAction : public TObject {
public:
  ~TAction() override;

  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  // The hint of the buttons bound to the action.
  std::string Hint;
  // A number the owner gives the action (a command number, a zoom factor...).
  intptr_t Tag = 0;
  int32_t ImageIndex = -1;
  // The group the action belongs to, as the menus name it.
  std::string Category;
  // The key that executes the action (made by ShortCut of ActionLists.h; 0 none).
  uint16_t ShortCut = 0;

  TNotifyEvent OnExecute;
  // Asked before the entries of the action are shown, to bring its state up to date.
  TNotifyEvent OnUpdate;
  // Runs OnExecute; false when it is not assigned.
  bool Execute();

private:
  void Changed();

  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  bool FChecked = false;
  std::vector<TMenuItem*> FClients;
  friend class TMenuItem;
};

// A menu entry. An entry owns its entries: deleting or clearing them frees them, and so does
// freeing the entry. A Qt menu of the entries is made on first demand and follows them.
class TMenuItem : public TObject {
public:
  TMenuItem() = default;
  ~TMenuItem() override;

  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool IsLine() const { return FCaption == "-"; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int32_t ImageIndex = -1;
  intptr_t Tag = 0;
  TNotifyEvent OnClick;
  // Keeps the entry's own caption when it is linked to an action.
  bool OwnCaption = false;
  // A check mark; checking a radio entry clears the other radio entries of its group index in
  // the same menu.
  bool GetChecked() const { return FChecked; }
  void SetChecked(bool Value);
  bool GetRadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value);
  TAction* GetAction() const { return FAction; }
  // Links the entry to Value (or unlinks it with null) and takes the action's state.
  void SetAction(TAction* Value);
  // Runs OnClick, or else executes the action.
  void Click();

  TMenuItem* GetParent() const { return FParent; }
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  // The entry at Index; EMenuError outside the menu.
  TMenuItem* GetItem(int32_t Index) const;
  int32_t IndexOf(const TMenuItem* Item) const;
  // Takes Item (which must belong to no menu) into this menu at the end or at Index.
  void Add(TMenuItem* Item);
  void Add(const std::vector<TMenuItem*>& Items);
  void Insert(int32_t Index, TMenuItem* Item);
  // Frees the entry at Index.
  void Delete(int32_t Index);
  // Takes Item out of the menu without freeing it; the caller owns it then.
  void Remove(TMenuItem* Item);
  void Clear();

  // Hides the separator lines at the start and end of the visible entries and every line that
  // follows another visible line.
  void RethinkLines();
  // Gives the visible entries different accelerator keys: a key already used by an earlier
  // entry is dropped, and an entry without a key gets the first free letter or digit of its
  // caption.
  void RethinkHotkeys();

  QAction* GetQAction();
  // The Qt menu of the entries.
  QMenu* GetQMenu();
  // Gives the entries of the Qt menu (and of their submenus) the pictures of Images by their
  // ImageIndex; null or -1: none.
  void ApplyImages(TImageList* Images);

private:
  void Detach(TMenuItem* Item);
  void UpdateQAction();
  void ActionChanged();

  std::string FCaption;
  bool FVisible = true;
  bool FEnabled = true;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
  TAction* FAction = nullptr;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
  QAction* FQAction = nullptr;
  QMenu* FQMenu = nullptr;
  friend class TAction;
};

// A menu popped up at a point of the desktop; its entries are the entries of Items. Popup
// returns at once and the menu stays open until an entry is chosen or the menu is dismissed.
class TPopupMenu : public TObject {
public:
  TPopupMenu();
  ~TPopupMenu() override;

  TMenuItem* Items() const { return FItems; }
  // Gives the entries accelerator keys (RethinkHotkeys) before each popup.
  bool AutoHotkeys = true;
  // The pictures of the entries (not owned); null: none.
  TImageList* Images = nullptr;
  TNotifyEvent OnPopup;
  // The point of the last popup (desktop coordinates).
  TPoint PopupPoint() const { return FPopupPoint; }
  virtual void Popup(int32_t X, int32_t Y);
  // Whether the menu is open.
  bool Showing() const;
  void CloseMenu();

private:
  TMenuItem* FItems;
  TPoint FPopupPoint;
};
