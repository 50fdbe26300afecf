// The feed list dialog of the download plug-in: feeds are checked, added (new or built-in),
// removed and given their title, address, rank and icon.
#pragma once

#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Forms.h"

class TBitmap;
class TButton;
class TCheckListBox;
class TComboBox;
class TEdit;
class TLabel;
class TPopupMenu;
class TRadioGroup;

class TVelmoraDownloadDialog : public TForm {
public:
  TVelmoraDownloadDialog();
  ~TVelmoraDownloadDialog() override;

  const TStrings& GetItems() const { return *FItems; }
  // A copy of Value; one check line per entry with a title, the first one selected.
  void SetItems(const TStrings& Value);
  const std::string& GetIconPath() const { return FIconPath; }
  // The icon folder; the icon box lists its bitmaps (not the main program's own marks).
  void SetIconPath(const std::string& Value);
  // The entry of the selected line; -1 with none.
  int32_t SelectedEntry() const;

  void CheckListBoxClick();
  void CheckListBoxClickCheck();
  void LabeledEditTitleChange();
  void LabeledEditURLChange();
  void RadioGroupRankClick();
  void ComboBoxIconChange();
  void ButtonAddClick();
  // Appends built-in feed Index, as the add button's drop-down entries do.
  void PopupMenuClick(int32_t Index);
  void ButtonDeleteClick();

  TLabel* LabelList;
  TCheckListBox* CheckListBox;
  TLabel* LabelTitle;
  TEdit* LabeledEditTitle;
  TLabel* LabelURL;
  TEdit* LabeledEditURL;
  TRadioGroup* RadioGroupRank;
  TLabel* LabelIcon;
  TComboBox* ComboBoxIcon;
  TButton* ButtonAdd;
  TButton* ButtonAddMenu;
  TButton* ButtonDelete;
  TButton* OKBtn;
  TButton* CancelBtn;
  TPopupMenu* PopupMenu;

private:
  void AppendEntry(const std::string& Entry, const std::string& Title);
  void SetField(int32_t Field, const std::string& Value);
  void ShowLine(int32_t Line);
  // The check lines from the titles they were made with and the entries' marks.
  void FillLines();

  TOwned<TStringList> FItems;
  std::string FIconPath;
  std::vector<TOwned<TBitmap>> FIconBitmaps;
  std::string FIconName;
  // The entry of each check line (entries without a title have none).
  std::vector<int32_t> FLineEntries;
  std::vector<std::string> FLineTitles;
  bool FLoading = false;
  std::unique_ptr<TPopupMenu> FPopupMenu;
};

// Shows the dialog with Items; after OK Items holds the edited list and the result is true.
bool ExecuteDownloadDialog(TStrings& Items, const std::string& IconPath);
