// The main window's actions and menus: every command the user can give in the window, with its
// caption, shortcut and effect, the toolbar of the sidebars, the popup menus that carry the
// actions (main menu, item menu, tab menu, the date buttons' menus) and the menus built at run
// time (add templates, books, icons).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/controls/ActionLists.h"
#include "platform/system/Classes.h"

class TCoolImageList;
class TCustomControl;
class TEditDateDialog;
class TMenuItem;
class TPopupMenu;
class TReadmeDialog;
class TSpeedButton;
class TVelmoraMain;

// The display ratio actions, in the order of the zoom menu: the fits (ratio 0 and below, the
// style's codes for them) before the percentages.
struct TRatioAction {
  const char* Name;
  const char* Caption;
  int32_t Ratio;
};

inline constexpr TRatioAction RatioActions[] = {
    {"ActionFitPage", "画面いっぱい", 0},
    {"ActionFitWidth", "横幅いっぱい", -1},
    {"ActionFitHeight", "縦幅いっぱい", -2},
    {"ActionZoom400", "400%", 400},
    {"ActionZoom200", "200%", 200},
    {"ActionZoom150", "150%", 150},
    {"ActionZoom125", "125%", 125},
    {"ActionZoom100", "100%", 100},
    {"ActionZoom75", "75%", 75},
    {"ActionZoom50", "50%", 50},
    {"ActionZoom25", "25%", 25},
};

// The variety submenus of "各種追加" after the books' one, in their order.
enum TVarietyMenu : int32_t { vmBook, vmWeekday, vmTodo, vmNotice, vmAnniversary, vmIcon, vmOther };

class TMainActions {
public:
  explicit TMainActions(TVelmoraMain* Main);
  ~TMainActions();
  TMainActions(const TMainActions&) = delete;
  TMainActions& operator=(const TMainActions&) = delete;

  // The action of that name ("ActionToday", "ActionFitPage", ...); null for an unknown name.
  TAction* Action(const std::string& Name) const;
  TActionList* GetActionList() const { return FActionList.get(); }
  TCoolImageList* GetImages() const { return FImages.get(); }
  TCustomControl* GetActionToolBar() const { return FToolBar; }
  TSpeedButton* GetToolButton(int32_t Index) const { return FToolButtons[Index]; }

  TPopupMenu* GetPopupActionBar() const { return FPopupActionBar.get(); }
  TPopupMenu* GetPopupActionBarEdit() const { return FPopupActionBarEdit.get(); }
  TPopupMenu* GetPopupActionBarStyle() const { return FPopupActionBarStyle.get(); }
  TPopupMenu* GetPopupActionBarPrev() const { return FPopupActionBarPrev.get(); }
  TPopupMenu* GetPopupActionBarNext() const { return FPopupActionBarNext.get(); }
  TMenuItem* GetVarietyMenu(int32_t Kind) const { return FVarietyMenus[Kind]; }
  TMenuItem* GetMenuEditItem() const { return FMenuEditItem; }
  TMenuItem* GetMenuEditItemIcon() const { return FMenuEditItemIcon; }
  TMenuItem* GetMenuEditItemSaveBook() const { return FMenuEditItemSaveBook; }
  TMenuItem* GetMenuZoom() const { return FMenuZoom; }
  TStringList* GetIconNames() const { return FIconNames.get(); }
  int32_t GetFirstItemIcon() const { return FFirstItemIcon; }
  int32_t GetFirstUserIcon() const { return FFirstUserIcon; }
  // The date dialog of "日付指定"; null before its first use.
  TEditDateDialog* GetEditDateDialog() const { return FEditDateDialog; }

  // A key of the window: the Applications key opens the main menu, any other key runs the action
  // with that shortcut. True when the key was taken.
  bool KeyDown(uint16_t Key, TShiftState Shift);
  // Runs an action as the window does: the toolbar button of a sidebar loses its highlight first.
  void ExecuteAction(TAction* Action);

  // Before the main menu or the item menu opens.
  void MenuPopup(TPopupMenu* Menu);
  // The main menu prepared and opened below the menu button.
  void MainMenuClick();
  void MergePopupMenus();
  void LoadIconImages();
  void BuildEditMenus();
  void BuildBookMenus();
  void BuildVarietyMenu();
  void UpdateEditMenus();
  // The clicks of the run-time menus: the entry's tag is the template's, the book's or the
  // icon's position.
  void AddVarietyClick(TMenuItem* Item);
  void SetItemIconClick(TMenuItem* Item);
  void SetItemBookClick(TMenuItem* Item);
  void ActionAddBookNoExecute(int32_t Index);

  // "印刷": print view on, the preview with the printer's choices, print view off in any case;
  // without any printer it says so and prints nothing.
  void PrintClick();
  // The caption of a template in "各種追加": "＊" becomes the shown date's weekday, "ｎ" which of
  // that weekday in its month it is (the n-th weekday the template's item then falls on).
  std::string VarietyCaption(const std::string& Name) const;
  // The captions of "各種追加" for the date shown now.
  void UpdateVarietyCaptions();

private:
  void CreateActions();
  void CreateImages();
  void CreateToolBar();
  void CreateMenus();
  void BindWindow();
  // The least client size at which the bars still show the first tab, the buttons and the date box.
  void FitMinimumSize();
  TAction* Add(const std::string& Name, const std::string& Caption, const std::string& Category, intptr_t Tag,
               uint16_t ShortCut);
  void AddCommand(const std::string& Name, const std::string& Caption, int32_t Command, uint16_t ShortCut,
                  bool Update);
  void CommandExecute(TAction* Action);
  void RatioUpdate(TAction* Action);
  int32_t VarietyKind(class TScheduleItem* Template) const;
  int32_t VarietyImage(class TScheduleItem* Template) const;
  void AttachAddClick();
  void JumpEditDateClick();
  void ReadmeClick();
  void StatusBarVisibleClick();

  TVelmoraMain* FMain;
  std::unique_ptr<TActionList> FActionList;
  std::map<std::string, TAction*> FByName;
  std::unique_ptr<TCoolImageList> FImages;
  TCustomControl* FToolBar = nullptr;
  TSpeedButton* FToolButtons[6] = {};

  TOwned<TPopupMenu> FPopupActionBar;
  TOwned<TPopupMenu> FPopupActionBarEdit;
  TOwned<TPopupMenu> FPopupActionBarStyle;
  TOwned<TPopupMenu> FPopupActionBarPrev;
  TOwned<TPopupMenu> FPopupActionBarNext;
  TMenuItem* FVarietyMenus[7] = {};
  TMenuItem* FMenuEditItem = nullptr;
  TMenuItem* FMenuEditItemRank = nullptr;
  TMenuItem* FMenuEditItemIcon = nullptr;
  TMenuItem* FMenuEditItemSaveBook = nullptr;
  TMenuItem* FMenuZoom = nullptr;
  TMenuItem* FMenuPlugin = nullptr;
  // The popups inserted into the main menu; taken out again before the menus go.
  TMenuItem* FMergedEdit = nullptr;
  TMenuItem* FMergedStyle = nullptr;

  TOwned<TStringList> FIconNames;
  int32_t FFirstItemIcon = -1;
  int32_t FFirstUserIcon = -1;
  bool FIconsLoaded = false;
  bool FEditMenusBuilt = false;
  bool FMenusMerged = false;

  TEditDateDialog* FEditDateDialog = nullptr;
  TReadmeDialog* FReadmeDialog = nullptr;
};
