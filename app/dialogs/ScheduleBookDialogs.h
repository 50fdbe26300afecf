// The book dialog "予定帳": one book file as a whole, on a book of its own loaded from the file:
// the title, the header line with a live check, every item as its book line with a live check of
// the selected one, and facts about the file; items are edited, added, duplicated and deleted.
#pragma once

#include <string>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "app/dialogs/ItemEditDialogs.h"
#include "platform/controls/ListBoxes.h"
#include "app/controls/MemoLabels.h"
#include "platform/controls/Menus.h"
#include "app/controls/NameValueListBoxes.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/controls/StdCtrls.h"

class TScheduleBookDialog : public TForm {
public:
  TScheduleBookDialog();
  ~TScheduleBookDialog() override;

  TLabel* LabelTitle;
  TEdit* LabeledEditTitle;
  TLabel* LabelBookProperty;
  TEdit* LabeledEditBookProperty;
  TLabel* LabelBookPropertyStatus;
  TSpeedButton* SpeedButtonProperty;
  TNameValueListBox* NameValueListBox;
  TLabel* LabelItems;
  TFrame* PanelItems;
  TCustomListBox* ListBox;
  TSplitter* SplitterVertical;
  TMemo* Memo;
  TSpeedButton* SpeedButtonAdd;
  TSpeedButton* SpeedButtonDel;
  TSpeedButton* SpeedButtonEdit;
  TSpeedButton* SpeedButtonDuplicate;
  TMemoLabel* MemoLabelStatus;
  TButton* OKBtn;
  TButton* CancelBtn;
  TPopupMenu* PopupMenu;
  TMenuItem* MenuEdit;
  TMenuItem* MenuAdd;
  TMenuItem* MenuDuplicate;
  TMenuItem* MenuDel;

  // The item edit dialog the commands use; set by the owner.
  TItemEditDialogSource ItemEditDialog;

  TScheduleList* GetBook() const { return FBook; }
  const std::string& GetFileName() const { return FFileName; }
  void SetBookPath(const std::string& Folder);
  std::string GetBookPath() const;
  // Loads the file of the book folder; false, leaving the dialog as it was, when that fails.
  bool LoadBook(const std::string& FileName);
  // Shows the dialog; after OK a modified book is saved. True after OK.
  bool Execute();
  // Whether the file was written since LoadBook: by a change of an item (whichever button then
  // closes the dialog) or by OK.
  bool GetFileWritten() const { return FFileWritten; }
  // LoadBook, then Execute when the file loaded; true when the file was written meanwhile, so
  // that an open copy of the book is to be read again.
  bool EditBookFile(const std::string& FileName);

  void LabeledEditTitleChange(TObject* Sender);
  void LabeledEditBookPropertyChange(TObject* Sender);
  void SpeedButtonPropertyClick(TObject* Sender);
  void ListBoxClick(TObject* Sender);
  void MemoChange(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void MenuEditClick(TObject* Sender);
  void MenuAddClick(TObject* Sender);
  void MenuDuplicateClick(TObject* Sender);
  void MenuDelClick(TObject* Sender);

private:
  void FormCreate();
  void FormShow(TObject* Sender);
  void ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  // The list shows the items anew; Index becomes selected and shown (-1: none).
  void RefreshItems(int32_t Index);
  void ShowSelected();
  void UpdateStatus();
  void UpdateFacts();
  TItemEditDialog* EditDialog();
  // The selected item; null when none.
  TScheduleItem* SelectedItem() const;

  TScheduleList* FBook;
  std::string FFileName;
  bool FLoading = false;
  bool FFileWritten = false;
};
