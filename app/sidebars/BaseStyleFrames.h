// The style settings sidebar "スタイルの設定": a tree of setting groups and settings above a value
// editor. Selecting a setting loads its description and value into the editor; each change the
// user makes is written into the sidebar's own copy of the style and reported to the owner, which
// applies the copy to the view and saves it. Settings are addressed by ValueID: 0 to 35 the page
// values every style has. Derived sidebars add values by overriding the description, group, load
// and store hooks below.
#pragma once

#include "platform/painting/StockGlyphs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/controls/BaseFrames.h"
#include "foundation/view/BaseStyles.h"
#include "platform/controls/ComCtrls.h"
#include "app/controls/GradBoxes.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ScrollBars.h"
#include "platform/controls/StdCtrls.h"
#include "platform/controls/TreeViews.h"
#include "app/editors/ValueFrames.h"

// Makes the style objects the sidebar edits (a free-standing style of the class).
using TStyleClass = TDataItemClass;
// An event with the sidebar's edited style.
using TStyleFrameEvent = std::function<void(TBaseStyle* Style)>;

// The zoom choices of "倍率" and the RatioValue each stores.
extern const char* const RatioChoices;
inline constexpr int32_t RatioValues[] = {0, -1, -2, 400, 200, 150, 125, 100, 75, 50, 25};
// The combo item of a stored RatioValue; -1 when it is not in the list.
int32_t RatioIndexOf(int32_t RatioValue);

class TBaseStyleFrame : public TBaseFrame {
public:
  explicit TBaseStyleFrame(TControl* AOwner);
  // A sidebar editing styles of StyleClass. The tree is built with this class's hooks; a derived
  // sidebar rebuilds it at the end of its own constructor (SetValueCount).
  TBaseStyleFrame(TControl* AOwner, TStyleClass StyleClass);
  ~TBaseStyleFrame() override;

  TFrame* PanelTop;
  TGradBox* GradBoxTitle;
  TLabel* LabelTitleShadow;
  TLabel* LabelTitle;
  TToolBar* ToolBar;
  TImageList* ImageList;
  TAction* ActionDefault;
  TAction* ActionUndo;
  TAction* ActionPrintStyle;
  TAction* ActionHelp;
  TToolButton* ToolButtonDefault;
  TToolButton* ToolButtonUndo;
  TToolButton* ToolButtonPrintStyle;
  TToolButton* ToolButtonHelp;
  TPopupMenu* PopupMenuDefault;
  // Below the title and the tool bar: the tree above the value editor, scrolling together where
  // the sidebar is too low for both.
  TScrollBox* ScrollBoxValues;
  TFrame* PanelValues;
  TTreeView* TreeView;
  TValueFrame* ValueFrame;

  // Copies Style into the edited style and the undo style; nothing for null.
  void SetStyle(TBaseStyle* Style);
  TBaseStyle* GetEditedStyle() const { return FEditedStyle; }
  TBaseStyle* GetUndoStyle() const { return FUndoStyle; }
  int32_t GetValueCount() const { return FValueCount; }
  // Sets the number of ValueIDs shown and rebuilds the tree.
  void SetValueCount(int32_t Value);
  int32_t GetCurrentValueID() const { return FCurrentValueID; }
  bool GetLoading() const { return FLoading; }
  // Reloads the value editor from the selected node.
  void ShowSelected();
  void BuildTree();

  // Before and after every change of the edited style (never while a value is loaded).
  TStyleFrameEvent OnStyleChanging;
  TStyleFrameEvent OnStyleChange;

  // Tool buttons and menus.
  void PopupMenuDefaultPopup(TObject* Sender);
  // A default-style menu entry (Sender's Tag the built-in style number) or the button (style 0).
  void ToolButtonDefaultClick(TObject* Sender);
  void ToolButtonUndoClick(TObject* Sender);
  void ToolButtonPrintStyleClick(TObject* Sender);
  void ToolButtonHelpClick(TObject* Sender);
  void ValueFrameUnifyFontName(const std::string& FontName);
  void ValueFrameUnifyColor(int32_t Index, TColor Color);
  // A click on the tree: remembers the selected setting.
  void TreeViewClick(TObject* Sender);

  // The description of ValueID; the base: the page values 0 to 35, else an empty description.
  virtual void GetValueInfo(int32_t ValueID, RValueInfo& Info);
  // The caption of group GroupNo: "基本", "印刷", "表示" for 0 to 2, else empty.
  virtual void GetGroupName(int32_t GroupNo, std::string& Name);
  // The names of the default-style menu, comma separated; the base offers none.
  virtual void GetDefaultStyleNames(std::string& CommaText);
  // The help page of the sidebar: "style.html".
  virtual void GetHelpTopic(std::string& Topic);
  // The place of a node's setting in the help page: a page value's key, lower-cased; empty for a
  // group.
  virtual void GetHelpAnchor(TTreeNode* Node, std::string& Anchor);
  // Last-moment changes of a description before it is shown (the paper sizes' choices).
  virtual void AdjustValueInfo(int32_t ValueID, RValueInfo& Info);
  // Loads the edited style's value ValueID into the value editor.
  virtual void ShowValue(int32_t ValueID);
  // Writes the value editor's value into the edited style's value ValueID.
  virtual void StoreValue(int32_t ValueID);
  // Draws the sample of ValueID's view info; nothing drawn in this sidebar.
  virtual void PaintSample(TCanvas* Canvas, const TRect& Rect, bool& Drawed, std::string& Text, int32_t ValueID);
  // Reloads the shown setting and the tool buttons (after the edited style was replaced).
  virtual void Refresh();
  // Keeps the captions of the selected setting and its group for the next tree build.
  virtual void RememberSelection();

protected:
  void AfterShow() override;
  // The tree's handlers.
  void TreeViewChange(TTreeNode* Node);
  // The value editor's change events.
  void ValueFrameChanging();
  void ValueFrameChange();
  // Runs a whole-style command between OnStyleChanging and OnStyleChange, then reloads the
  // shown setting.
  void ChangeStyle(const std::function<void()>& Change);
  void FireStyleChanging();
  // A tool button's command with Hint as its hint and caption; the caller frees it.
  static TAction* MakeButtonAction(const std::string& Hint, TNotifyEvent OnExecute);
  // Adds the picture of Glyph to ImageList; returns its index.
  int32_t AddButtonImage(TStockGlyph Glyph);
  void FireStyleChange();
  // Sets DefaultIndex of Option to -1 without a change notice.
  static void ClearDefaultIndexQuietly(TBaseOption* Option);
  // The ValueID of a value node (-1 for a group node or none).
  int32_t ValueIDOf(const TTreeNode* Node) const;

  TBaseStyle* FEditedStyle = nullptr;
  TBaseStyle* FUndoStyle = nullptr;
  int32_t FValueCount = 0;
  int32_t FCurrentValueID = 0;
  int32_t FSelectGroupIndex = -1;
  std::string FSelectedGroupText;
  std::string FSelectedValueText;
  TStringList* FPaperNames = nullptr;
  bool FLoading = false;

private:
  // Each node of the tree: ValueID + 1 for a value node, 0 for a group node.
  std::map<const TTreeNode*, int32_t> FNodeData;
  void ConvertPaperLineWidths(bool PaperShown);
  void RescaleForDivide(int32_t OldCount, int32_t NewCount);
  void UpdatePrintStyleButton();
};
