// The style list sidebar: every style file of the style folder as a tree grouped by category,
// with a check box per style for the main window's tab strip, and commands to open the style
// settings, add, delete and rename styles.
#pragma once

#include <functional>
#include <string>

#include "app/controls/BaseFrames.h"
#include "foundation/view/BaseStyles.h"
#include "app/sidebars/FrameTitles.h"
#include "platform/controls/Menus.h"
#include "platform/controls/TreeViews.h"

// Makes an empty style list of the kind a sidebar shows.
using TStyleListClass = TBaseStyleList* (*)();

using TStyleEvent = std::function<void(TBaseStyle* Style)>;
using TStyleRenameEvent = std::function<void(TBaseStyle* Style, const std::string& OldName, const std::string& NewName)>;

class TBaseStyleListFrame : public TBaseFrame {
public:
  TBaseStyleListFrame(TControl* AOwner, const std::string& Folder, TStyleListClass StyleListClass);
  ~TBaseStyleListFrame() override;

  TFrameTitle Title;
  TTreeView* TreeView;
  TPopupMenu* PopupMenu;
  TMenuItem* StyleCust;
  TMenuItem* MenuLine;
  TMenuItem* StyleAdd;
  TMenuItem* StyleDel;
  TMenuItem* StyleRename;

  TBaseStyleList* GetStyleList() const { return FStyleList; }
  TStrings* GetTabStyles() const { return FTabStyles; }
  const std::string& GetStyleFolder() const { return FStyleFolder; }
  TBaseStyle* GetCurrentStyle() const { return FCurrentStyle; }

  void SetTabStyles(TStrings* Names);
  void SelectStyle(const std::string& Name);
  void LoadStyles();
  void BuildTree();

  // Popup commands.
  void PopupMenuPopup(TObject* Sender);
  void StyleCustClick(TObject* Sender);
  void StyleAddClick(TObject* Sender);
  void StyleDelClick(TObject* Sender);
  void StyleRenameClick(TObject* Sender);

  TStyleEvent OnStyleSelect;
  TStyleEvent OnTabMarkChange;
  TNotifyEvent OnStyleCust;
  // Fires once a rename has gone through: the style's file is saved under the new name.
  TStyleRenameEvent OnStyleRename;

protected:
  void AfterShow() override;
  void BeforeShow() override {}

  bool FShowCheckBoxes = false;
  bool FSortTree = false;
  bool FExpandAll = false;

private:
  void TreeViewChanging(TTreeNode* Node, bool& AllowChange);
  void TreeViewChange(TTreeNode* Node);
  void TreeViewCheckClick(TTreeNode* Node);
  void TreeViewEdited(TTreeNode* Node, std::string& S);
  // Whether the style can take NewName: warns and returns false when not.
  bool CanRenameTo(const std::string& NewName);
  bool RenameStyle(TBaseStyle* Style, const std::string& NewName);
  std::string FileOf(const std::string& Name);
  std::string NewStyleName();
  void ShowTopAt(int32_t Top);

  TBaseStyleList* FStyleList;
  TStringList* FTabStyles;
  std::string FStyleFolder;
  TBaseStyle* FCurrentStyle = nullptr;
  bool FSelecting = false;
};

class TScheduleStyleListFrame : public TBaseStyleListFrame {
public:
  TScheduleStyleListFrame(TControl* AOwner, const std::string& Folder);
};

// Whether NewName may name a style file: warns and returns false when another style has the name
// already (Taken) or the name is not a plain file name.
bool CheckNewStyleName(const std::string& NewName, bool Taken);

// The built-in style a new style takes when none is selected.
constexpr int32_t NewStylePreset = 12;
