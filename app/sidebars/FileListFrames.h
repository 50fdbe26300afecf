// The list of the book files of a data folder with a check box per file: a checked file is open
// in the list of open files, the first open one is the main file and drawn bold. Commands open a
// file in its dialog (through the owner), rename, delete and create files and make an open file
// the main one.
#pragma once

#include <functional>
#include <string>

#include "app/controls/BaseFrames.h"
#include "platform/controls/CheckListBoxes.h"
#include "foundation/model/FileDataLists.h"
#include "app/sidebars/FrameTitles.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"

// Result: whether the file was rewritten while it was shown (its open copy is then read again).
using TOpenBookEvent = std::function<void(const std::string& FileName, bool& Result)>;
using TBookRenameEvent = std::function<void(const std::string& OldFileName, const std::string& NewTitle)>;
using TBookDeleteEvent = std::function<void(const std::string& FileName)>;

class TFileListFrame : public TBaseFrame {
public:
  explicit TFileListFrame(TControl* AOwner);
  ~TFileListFrame() override;

  TFrameTitle Title;
  TDrawnCheckListBox* CheckListBox;
  TLabel* LabelItemCount;
  TPopupMenu* PopupMenu;
  TMenuItem* FileOpen;
  TMenuItem* MenuLine;
  TMenuItem* FileNameChange;
  TMenuItem* FileDelete;
  TMenuItem* FileNew;
  TMenuItem* FileMain;

  TStringList* GetFileTitles() const { return FFileTitles; }
  TStringList* GetExcludedTitles() const { return FExcludedTitles; }
  TFileDataListList* GetBooks() const { return FBooks; }
  // The open files (not owned); set before the sidebar is first shown.
  void SetBooks(TFileDataListList* Value) { FBooks = Value; }
  int32_t GetMainIndex() const { return FMainIndex; }
  bool GetCheckToggled() const { return FCheckToggled; }

  void RefreshList();
  // The file name of item Index with its extension; empty outside the list.
  std::string GetFileName(int32_t Index) const;
  std::string GetSelectedFileName() const;
  // These close every open book first (then open every file, or exactly those named by Titles, in
  // their order); while an open book holds changes that cannot be saved they change nothing.
  void UncheckAll();
  void CheckAll();
  void SetBooks(TStrings* Titles);

  void FileOpenClick(TObject* Sender);
  void FileNameChangeClick(TObject* Sender);
  void FileDeleteClick(TObject* Sender);
  void FileNewClick(TObject* Sender);
  void FileMainClick(TObject* Sender);
  void PopupMenuPopup(TObject* Sender);
  void CheckListBoxClick(TObject* Sender);
  void CheckListBoxClickCheck(TObject* Sender);
  void CheckListBoxKeyDown(uint16_t& Key);
  void CheckListBoxMouseDown(TMouseButton Button, int32_t X, int32_t Y);

  TOpenBookEvent OnOpenBook;
  TBookRenameEvent OnBookRename;
  // A book file went to the backup folder (closed first when it was open): the owner lets go of
  // its name wherever it keeps it.
  TBookDeleteEvent OnBookDelete;
  TNotifyEvent OnBooksChange;
  // Another open book became the main book (the first): the owner keeps the choice at once.
  TNotifyEvent OnMainBookChange;

protected:
  // Draws the text of one item; OpenBook is the open file of the item, or null.
  virtual void DrawItemText(TCanvas* Canvas, const TRect& Rect, std::string& Text, TFileDataList* OpenBook);
  // Applies the new check state of the selected item.
  virtual void ToggleCheck();
  // The file titled OldTitle took the title NewTitle, or went when it is empty; before the owner
  // hears of it.
  virtual void TitleChanged(const std::string& /*OldTitle*/, const std::string& /*NewTitle*/) {}

  // The position of the open file of item Index among the open files; -1 when it is not open.
  int32_t OpenIndexOf(int32_t Index) const;
  // The item of the first open file, -1 when none is open.
  int32_t FirstOpenItem() const;
  // Whether the file of item Index was to be opened but could not be.
  bool IsUnopened(int32_t Index) const;
  // Appended to the name of such an item.
  static const char MissingMark[];
  void UpdateCountLabel();

private:
  void DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  // Whether Name may name a new file of the folder; warns and returns false when not.
  bool CheckNewName(const std::string& Name);
  bool OpenBook(int32_t Index);
  void ReloadBook(int32_t OpenIndex);
  std::string Ext() const;

  TStringList* FFileTitles;
  TStringList* FExcludedTitles;
  TFileDataListList* FBooks = nullptr;
  int32_t FMainIndex = -1;
  bool FCheckToggled = false;
};
