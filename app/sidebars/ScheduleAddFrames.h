// The add sidebar "予定の追加": the add templates (the items of AddPropertys.vld) with their icons;
// a double click or a drag onto a day adds an item from one, and the popup menu edits, adds,
// duplicates, deletes and moves the templates, saving their book after each change.
#pragma once

#include <string>

#include "app/controls/BaseFrames.h"
#include "app/sidebars/FrameTitles.h"
#include "app/dialogs/ItemEditDialogs.h"
#include "platform/controls/ListBoxes.h"
#include "app/controls/MemoLabels.h"
#include "platform/controls/Menus.h"
#include "foundation/model/ScheduleLists.h"

class TScheduleAddFrame : public TBaseFrame {
public:
  explicit TScheduleAddFrame(TControl* AOwner);
  ~TScheduleAddFrame() override;

  TFrameTitle Title;
  TCustomListBox* ListBox;
  TMemoLabel* MemoLabel;
  TPopupMenu* PopupMenu;
  TMenuItem* MenuNewItem;
  TMenuItem* MenuEdit;
  TMenuItem* MenuAdd;
  TMenuItem* MenuDuplicate;
  TMenuItem* MenuDel;
  TMenuItem* MenuUp;
  TMenuItem* MenuDown;
  TMenuItem* MenuTop;
  TMenuItem* MenuBottom;

  // The item edit dialog of "編集..." and "追加..."; set by the owner.
  TItemEditDialogSource ItemEditDialog;

  TScheduleList* GetTemplates() const { return FTemplates; }
  // The template book (owned by the view); null until set.
  void SetTemplates(TScheduleList* List);
  const std::string& GetDataPath() const { return FDataPath; }
  // The data folder (ending with a delimiter); the names of its books become the target books
  // the edit dialog offers.
  void SetDataPath(const std::string& Folder);
  TStringList* GetBookNames() const { return FBookNames; }
  // The selected template; null when none.
  TScheduleItem* SelectedTemplate() const;

  void ListBoxClick(TObject* Sender);
  void ListBoxMouseDown(TMouseButton Button, int32_t X, int32_t Y);
  void MenuNewItemClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void MenuEditClick(TObject* Sender);
  void MenuAddClick(TObject* Sender);
  void MenuDuplicateClick(TObject* Sender);
  void MenuDelClick(TObject* Sender);
  void MenuUpClick(TObject* Sender);
  void MenuDownClick(TObject* Sender);
  void MenuTopClick(TObject* Sender);
  void MenuBottomClick(TObject* Sender);
  void SaveAndRefresh();

protected:
  void AfterShow() override;

private:
  void ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  void FillList();
  // Runs Change on the templates without the book saving itself, then saves once and shows the
  // templates with Select selected.
  template <class F>
  void ChangeTemplates(F Change);
  bool SetUpEditDialog(TItemEditDialog* Dialog);

  TScheduleList* FTemplates = nullptr;
  std::string FDataPath;
  TStringList* FBookNames;
};

// The hint the memo label shows without a selected template.
inline constexpr char AddFrameHint[] = "項目をドラッグ＆ドロップ、またはダブルクリックで予定を追加することができます。";
