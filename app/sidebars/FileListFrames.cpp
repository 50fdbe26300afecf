// The file list sidebar.
#include "app/sidebars/FileListFrames.h"

#include <algorithm>

#include "foundation/model/Files.h"
#include "foundation/view/MenuUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/Nls.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

bool SameTextIgnoringCase(const std::string& A, const std::string& B) { return CompareStringLocale(A, B, true) == 0; }

// The number of lines of a file; 0 when it cannot be read.
int32_t FileLineCount(const std::string& FileName) {
  TStringList lines;
  try {
    lines.LoadFromFile(FileName);
  } catch (const std::exception&) {
    return 0;
  }
  return lines.GetCount();
}

}  // namespace

const char TFileListFrame::MissingMark[] = " (開けません)";

TFileListFrame::TFileListFrame(TControl* AOwner)
    : TBaseFrame(AOwner), FFileTitles(New<TStringList>()), FExcludedTitles(New<TStringList>()) {
  SetGradationStartColor(0xD89933);
  SetGradationEndColor(clWhite);
  Title = MakeFrameTitle(this, "ファイル", clGray);
  PopupMenu = New<TPopupMenu>();
  PopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  FileOpen = AddMenuEntry(PopupMenu, "開く(&O)...", [this](TObject* Sender) { FileOpenClick(Sender); });
  MenuLine = AddMenuEntry(PopupMenu, "-", nullptr);
  MenuLine->SetVisible(false);
  FileNameChange = AddMenuEntry(PopupMenu, "名前の変更(&B)...", [this](TObject* Sender) { FileNameChangeClick(Sender); });
  FileDelete = AddMenuEntry(PopupMenu, "削除(&D)...", [this](TObject* Sender) { FileDeleteClick(Sender); });
  FileNew = AddMenuEntry(PopupMenu, "新規作成(&N)...", [this](TObject* Sender) { FileNewClick(Sender); });
  FileMain = AddMenuEntry(PopupMenu, "メイン予定帳とする(&M)", [this](TObject* Sender) { FileMainClick(Sender); });
  CheckListBox = New<TDrawnCheckListBox>(this);
  CheckListBox->SetParent(this);
  CheckListBox->SetBounds(8, 24, GetWidth() - 16, GetHeight() - 48);
  CheckListBox->SetAnchors(akLeft | akTop | akRight | akBottom);
  CheckListBox->SetStyle(lbOwnerDrawFixed);
  CheckListBox->SetItemHeight(16);
  CheckListBox->PopupMenu = PopupMenu;
  CheckListBox->OnDrawItem = [this](TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    DrawItem(Index, Rect, State);
  };
  CheckListBox->OnClick = [this](TObject* Sender) { CheckListBoxClick(Sender); };
  CheckListBox->OnClickCheck = [this](TObject* Sender) { CheckListBoxClickCheck(Sender); };
  // A double click that lands on a check box must not open the file as well: the mouse press
  // clears FCheckToggled, ToggleCheck sets it, and the flag is tested here.
  CheckListBox->OnDblClick = [this](TObject* Sender) {
    if (!FCheckToggled) FileOpenClick(Sender);
  };
  CheckListBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    CheckListBoxMouseDown(Button, X, Y);
  };
  CheckListBox->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { CheckListBoxKeyDown(Key); };
  LabelItemCount = New<TLabel>(this);
  LabelItemCount->Font.SetName("MS UI Gothic");
  LabelItemCount->Font.SetHeight(-12);
  LabelItemCount->Font.SetColor(0x3378CC);
  LabelItemCount->SetAnchors(akRight | akBottom);
  LabelItemCount->SetCaption("件数");
  UpdateCountLabel();
  LabelItemCount->SetCaption("件数");
}

// The two string lists and the menu were made without an owner, so they are freed here; the list
// box and the count label were given the frame as owner.
TFileListFrame::~TFileListFrame() {
  FFileTitles->Free();
  FExcludedTitles->Free();
  PopupMenu->Free();
}

std::string TFileListFrame::Ext() const { return DataFileExt; }

// Rebuilds the list from the folder and the open books. Check marks, main index and selection are
// all derived again, so a caller that wants to keep the selection must restore it, as
// FileOpenClick does.
void TFileListFrame::RefreshList() {
  if (!FBooks) return;
  TStringList files;
  GetFileList(FBooks->Path(), &files, "*" + Ext(), false, false, true);
  std::vector<std::string> titles;
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const std::string& t = files[i];
    bool excluded = false;
    for (int32_t j = 0; j < FExcludedTitles->GetCount(); ++j) excluded = excluded || SameTextIgnoringCase(t, (*FExcludedTitles)[j]);
    if (!excluded) titles.push_back(t);
  }
  std::stable_sort(titles.begin(), titles.end(),
                   [](const std::string& A, const std::string& B) { return CompareStringLocale(A, B, true) < 0; });
  // Books that could not be opened stay in the list even when nothing of them is left in the
  // folder (a book on a drive not mounted).
  for (const RUnopenedFile& f : FBooks->Unopened()) {
    std::string title;
    ExtractFileBaseName(f.FileName, title);
    // Only a name that is exactly title plus Ext() is taken, so an unopened file with another
    // extension is left out. These titles are appended after the sort and so stand at the end.
    if (title + Ext() == f.FileName && std::find(titles.begin(), titles.end(), title) == titles.end()) titles.push_back(title);
  }
  // FFileTitles and the list box items run in parallel: item i of one is item i of the other.
  // Every change of the list must touch both.
  FFileTitles->Clear();
  CheckListBox->Items()->Clear();
  for (const std::string& t : titles) {
    FFileTitles->Add(t);
    CheckListBox->Items()->Add(t);
  }
  FMainIndex = -1;
  // A book that could not be opened is checked as well, so the box shows what was chosen, not only
  // what is open.
  for (int32_t i = 0; i < FFileTitles->GetCount(); ++i) CheckListBox->SetChecked(i, OpenIndexOf(i) >= 0 || IsUnopened(i));
  FMainIndex = FirstOpenItem();
  CheckListBox->SetItemIndex(FMainIndex);
  UpdateCountLabel();
  CheckListBox->Invalidate();
}

std::string TFileListFrame::GetFileName(int32_t Index) const {
  if (Index < 0 || Index >= FFileTitles->GetCount()) return "";
  return (*FFileTitles)[Index] + Ext();
}

std::string TFileListFrame::GetSelectedFileName() const { return GetFileName(CheckListBox->GetItemIndex()); }

// Titles are compared exactly, case included, unlike the excluded titles. The result is a place in
// FBooks, not an item of the list; the two orders are independent.
int32_t TFileListFrame::OpenIndexOf(int32_t Index) const {
  if (!FBooks || Index < 0 || Index >= FFileTitles->GetCount()) return -1;
  for (int32_t i = 0; i < FBooks->Count(); ++i)
    if (FBooks->Lists(i)->FileTitle() == (*FFileTitles)[Index]) return i;
  return -1;
}

bool TFileListFrame::IsUnopened(int32_t Index) const {
  return FBooks && !FBooks->UnopenedReason(GetFileName(Index)).empty();
}

int32_t TFileListFrame::FirstOpenItem() const {
  if (!FBooks || FBooks->Count() == 0) return -1;
  return FFileTitles->IndexOf(FBooks->Lists(0)->FileTitle());
}

// SaveUnsaved comes before anything is touched, so a refusal leaves the books and the check marks
// as they were.
void TFileListFrame::UncheckAll() {
  if (!FBooks || !FBooks->SaveUnsaved()) return;
  FBooks->ClearUnopened();
  // Closing from the last down keeps the remaining places valid while the count shrinks.
  for (int32_t i = FBooks->Count() - 1; i >= 0; --i) FBooks->Close(i);
  for (int32_t i = 0; i < CheckListBox->GetCount(); ++i) CheckListBox->SetChecked(i, false);
  FMainIndex = -1;
  FCheckToggled = true;
  if (OnBooksChange) OnBooksChange(this);
}

// Index must be a valid item and FBooks must be set; neither is checked here. On failure the
// caller takes the check mark back.
bool TFileListFrame::OpenBook(int32_t Index) {
  const std::string& title = (*FFileTitles)[Index];
  // The user chose again: a book that could not be opened before is no longer kept for later.
  FBooks->ForgetUnopened(title + Ext());
  std::string reason;
  if (FBooks->OpenFile(title, true, Ext(), reason)) return true;
  if (!reason.empty()) ShowErrorMessage(UnopenedFilesText({{title + Ext(), reason}}), true);
  return false;
}

void TFileListFrame::CheckAll() {
  if (!FBooks || !FBooks->SaveUnsaved()) return;
  FBooks->ClearUnopened();
  for (int32_t i = FBooks->Count() - 1; i >= 0; --i) FBooks->Close(i);
  FMainIndex = -1;
  for (int32_t i = 0; i < FFileTitles->GetCount(); ++i) {
    const bool opened = OpenBook(i);
    CheckListBox->SetChecked(i, opened);
    // The first book that opens is the main one. If item 0 fails and item 1 opens, FMainIndex
    // becomes 1.
    if (opened && FMainIndex < 0) FMainIndex = i;
  }
  FCheckToggled = true;
  CheckListBox->Invalidate();
  if (OnBooksChange) OnBooksChange(this);
}

void TFileListFrame::SetBooks(TStrings* Titles) {
  if (!Titles || !FBooks || !FBooks->SaveUnsaved()) return;
  FBooks->ClearUnopened();
  for (int32_t i = FBooks->Count() - 1; i >= 0; --i) FBooks->Close(i);
  for (int32_t i = 0; i < FFileTitles->GetCount(); ++i) CheckListBox->SetChecked(i, Titles->IndexOf((*FFileTitles)[i]) >= 0);
  // Opening follows the order of Titles, not of the list: with items A, B and Titles B, A, book B
  // comes first and item 1 becomes the main one. Titles that are not listed are skipped.
  for (int32_t i = 0; i < Titles->GetCount(); ++i) {
    const int32_t item = FFileTitles->IndexOf((*Titles)[i]);
    if (item >= 0 && !OpenBook(item)) CheckListBox->SetChecked(item, false);
  }
  // The first file that opened is the main one.
  FMainIndex = FirstOpenItem();
  FCheckToggled = true;
  CheckListBox->Invalidate();
  if (OnBooksChange) OnBooksChange(this);
}

// Runs after the list box has already flipped the check mark: an unchecked item means the book is
// to be closed, a checked one that it is to be opened.
void TFileListFrame::ToggleCheck() {
  const int32_t index = CheckListBox->GetItemIndex();
  if (index < 0 || !FBooks) return;
  if (!CheckListBox->GetChecked(index)) {
    const int32_t open = OpenIndexOf(index);
    // When the book's changes cannot be saved, the check mark is put back and the book stays open
    // with them.
    if (open >= 0 && !FBooks->SaveUnsaved(open)) {
      CheckListBox->SetChecked(index, true);
      CheckListBox->Invalidate();
      FCheckToggled = true;
      return;
    }
    FBooks->ForgetUnopened(GetFileName(index));
    if (open >= 0) FBooks->Close(open);
    // Only closing place 0 changes the main book, as the next one moves up into its place. Closing
    // any other leaves FMainIndex right.
    if (open == 0) FMainIndex = FirstOpenItem();
  } else if (OpenBook(index)) {
    if (FBooks->Count() == 1) FMainIndex = index;
  } else {
    CheckListBox->SetChecked(index, false);
  }
  CheckListBox->Invalidate();
  FCheckToggled = true;
}

void TFileListFrame::CheckListBoxClickCheck(TObject*) {
  ToggleCheck();
  if (OnBooksChange) OnBooksChange(this);
}

void TFileListFrame::CheckListBoxMouseDown(TMouseButton Button, int32_t X, int32_t Y) {
  FCheckToggled = false;
  if (Button != mbRight) return;
  CheckListBox->SetFocus();
  // A right click selects the item under the pointer before the menu opens, since PopupMenuPopup
  // and the commands go by the selected item. A click below the last item leaves the selection
  // alone.
  const int32_t i = CheckListBox->ItemAtPos({X, Y});
  if (i >= 0) {
    CheckListBox->SetItemIndex(i);
    UpdateCountLabel();
  }
}

void TFileListFrame::CheckListBoxKeyDown(uint16_t& Key) {
  if (Key == VK_RETURN) {
    Key = 0;
    SetVisible(false);
    FileOpenClick(this);
  } else if (Key == VK_SPACE && CheckListBox->GetItemIndex() >= 0) {
    Key = 0;
    FileNameChangeClick(this);
  } else if (Key == VK_DELETE && CheckListBox->GetItemIndex() >= 0) {
    Key = 0;
    FileDeleteClick(this);
  }
}

void TFileListFrame::PopupMenuPopup(TObject*) {
  const int32_t index = CheckListBox->GetItemIndex();
  const bool selected = index >= 0;
  FileOpen->SetEnabled(selected);
  FileNameChange->SetEnabled(selected);
  FileDelete->SetEnabled(selected);
  FileMain->SetEnabled(selected && CheckListBox->GetChecked(index) && index != FMainIndex);
}

void TFileListFrame::CheckListBoxClick(TObject*) { UpdateCountLabel(); }

void TFileListFrame::UpdateCountLabel() {
  std::string text;
  const std::string file = GetSelectedFileName();
  if (FBooks && !file.empty() && FileExists(FBooks->Path() + file)) {
    const std::string path = FBooks->Path() + file;
    // The first line of a book file is not counted as an entry: 11 lines show as 10. The whole
    // file is read for this whenever the label is updated.
    text = IntToText(FileSizeByName(path), 0, 0, false, true, false) + " bytes" + " / " +
           IntToText(std::max(0, FileLineCount(path) - 1), 0, 0, false, true, false) + " 件";
  }
  LabelItemCount->SetCaption(text);
  // Its own place under the list, at the right.
  LabelItemCount->SetLeft(GetWidth() - 8 - LabelItemCount->GetWidth());
  LabelItemCount->SetTop(CheckListBox->GetTop() + CheckListBox->GetHeight() + 4);
}

void TFileListFrame::ReloadBook(int32_t OpenIndex) {
  const std::string title = FBooks->Lists(OpenIndex)->FileTitle();
  FBooks->Close(OpenIndex);
  std::string reason;
  if (!FBooks->OpenFile(title, true, Ext(), reason)) {
    if (!reason.empty()) ShowErrorMessage(UnopenedFilesText({{title + Ext(), reason}}), true);
    return;
  }
  // The reopened book is the last one, and the exchange puts it back at OpenIndex, so a reloaded
  // main book is at place 0 again.
  FBooks->Exchange(FBooks->Count() - 1, OpenIndex);
}

void TFileListFrame::FileOpenClick(TObject*) {
  if (!OnOpenBook || !FBooks) return;
  const int32_t index = CheckListBox->GetItemIndex();
  const std::string file = GetFileName(index);
  if (file.empty() || !FileExists(FBooks->Path() + file)) {
    ShowErrorMessage("ファイルが存在しません", true);
    return;
  }
  // The text opened is the file's, read again once written: changes a save could not write go
  // into the file first, or the file is not opened.
  if (const int32_t open = OpenIndexOf(index); open >= 0 && !FBooks->SaveUnsaved(open)) return;
  bool written = false;
  OnOpenBook(file, written);
  if (!written) return;
  const int32_t open = OpenIndexOf(index);
  if (open >= 0) ReloadBook(open);
  RefreshList();
  // RefreshList has selected the main book; the user's item is selected again here.
  CheckListBox->SetItemIndex(index);
  UpdateCountLabel();
}

bool TFileListFrame::CheckNewName(const std::string& Name) {
  bool excluded = false;
  for (int32_t j = 0; j < FExcludedTitles->GetCount(); ++j) excluded = excluded || SameTextIgnoringCase(Name, (*FExcludedTitles)[j]);
  if (!IsPlainFileName(Name) || !IsPlainFileName(Name + Ext()) || excluded) {
    ShowWarningMessage("予定帳名 \"" + Name + "\" が間違っています。", true);
    return false;
  }
  if (FileExists(FBooks->Path() + Name + Ext())) {
    ShowWarningMessage("\"" + Name + Ext() + "\" はすでに存在します。", true);
    return false;
  }
  return true;
}

// A rename writes the book under the new name and then moves the old file to the backup folder, so
// a failed save leaves the old file in place.
void TFileListFrame::FileNameChangeClick(TObject*) {
  const int32_t index = CheckListBox->GetItemIndex();
  if (index < 0 || !FBooks) return;
  const std::string oldTitle = (*FFileTitles)[index];
  std::string name = oldTitle;
  if (!ShowInputDialog("名前の変更", "新しい名前を入力してください。", name)) return;
  if (name == oldTitle || !CheckNewName(name)) return;
  const int32_t open = OpenIndexOf(index);
  TOwned<TFileDataList> temporary;
  // An open book is saved from memory, with its current changes; a closed one is first loaded into
  // a temporary list of the same class.
  TFileDataList* book = open >= 0 ? FBooks->Lists(open) : nullptr;
  if (!book) {
    temporary.reset(dynamic_cast<TFileDataList*>(FBooks->DataListItemClass().Create()));
    book = temporary.get();
    book->SetPath(FBooks->Path());
    try {
      book->LoadFromFile(oldTitle + Ext());
    } catch (const std::exception& e) {
      ShowErrorMessage(e.what(), true);
      return;
    }
  }
  const std::string oldFile = oldTitle + Ext();
  // The file under the new name comes first; only then does the old one go to the backup folder.
  book->SetFileName(name + Ext());
  try {
    book->SaveToFile("");
  } catch (const std::exception& e) {
    // The save failed, so an open book must go on referring to the file it came from.
    book->SetFileName(oldFile);
    ShowErrorMessage(e.what(), true);
    return;
  }
  MoveFileToFolder(FBooks->BackupPath(), FBooks->Path() + oldFile);
  // Only the text of the item changes. It keeps its place until the next RefreshList sorts again,
  // so index, check mark and FMainIndex stay valid.
  FFileTitles->Put(index, name);
  CheckListBox->Items()->Put(index, name);
  temporary.reset();
  TitleChanged(oldTitle, name);
  if (OnBookRename) OnBookRename(oldFile, name);
  CheckListBox->Invalidate();
}

void TFileListFrame::FileDeleteClick(TObject*) {
  const int32_t index = CheckListBox->GetItemIndex();
  if (index < 0 || !FBooks) return;
  const std::string title = (*FFileTitles)[index];
  if (!ConfirmMessage("\"" + title + "\" を削除します。よろしいですか？", true)) return;
  MoveFileToFolder(FBooks->BackupPath(), FBooks->Path() + title + Ext());
  // Looked up while the title is still listed, because OpenIndexOf reads it from FFileTitles.
  const int32_t open = OpenIndexOf(index);
  if (open >= 0) FBooks->Close(open);
  FFileTitles->Delete(index);
  CheckListBox->DeleteItem(index);
  // Items behind the deleted one move up: a main book at item 3 is at item 2 once item 1 is gone.
  FMainIndex = FirstOpenItem();
  // Selects the item that took the free place, or else the last one: after deleting item 4 of
  // items 0 to 4, min(4, 3) gives 3. An emptied list gives min(0, -1), which is no selection.
  CheckListBox->SetItemIndex(std::min(index, CheckListBox->GetCount() - 1));
  UpdateCountLabel();
  TitleChanged(title, std::string());
  if (OnBookDelete) OnBookDelete(title + Ext());
}

void TFileListFrame::FileNewClick(TObject*) {
  if (!FBooks) return;
  std::string name = "新規予定帳";
  if (!ShowInputDialog("新規作成", "新しい予定帳の名前を入力してください。", name)) return;
  if (!CheckNewName(name)) return;
  TOwned<TFileDataList> book(dynamic_cast<TFileDataList*>(FBooks->DataListItemClass().Create()));
  book->SetPath(FBooks->Path());
  book->SetFileName(name + Ext());
  book->SetTitle(name);
  try {
    book->SaveToFile("");
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), true);
    return;
  }
  FFileTitles->Add(name);
  CheckListBox->Items()->Add(name);
  CheckListBox->SetItemIndex(CheckListBox->GetCount() - 1);
  UpdateCountLabel();
}

void TFileListFrame::FileMainClick(TObject*) {
  const int32_t index = CheckListBox->GetItemIndex();
  const int32_t open = OpenIndexOf(index);
  // 0 is the main book already, and -1 a book that is not open, such as a missing one whose box is
  // checked.
  if (open <= 0) return;
  FBooks->Exchange(open, 0);
  FMainIndex = index;
  CheckListBox->Invalidate();
  if (OnMainBookChange) OnMainBookChange(this);
}

void TFileListFrame::DrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = CheckListBox->GetCanvas();
  c->Brush = {State.Selected ? GetGradationStartColor() : clWindow, bsSolid};
  c->FillRect(Rect);
  // The canvas keeps its font from one item to the next, so it is set afresh each time; otherwise
  // bold and gray would carry over to the following rows.
  c->Font.Assign(Font);
  c->Font.SetColor(clWindowText);
  if (Index == FMainIndex) c->Font.SetStyle(TFontStyles{fsBold});
  std::string text = Index < FFileTitles->GetCount() ? (*FFileTitles)[Index] : "";
  // A book to be loaded that could not be read stays listed, marked as missing.
  if (IsUnopened(Index)) {
    c->Font.SetColor(clGray);
    text += MissingMark;
  }
  const int32_t open = OpenIndexOf(Index);
  DrawItemText(c, Rect, text, open >= 0 ? FBooks->Lists(open) : nullptr);
}

void TFileListFrame::DrawItemText(TCanvas* Canvas, const TRect& Rect, std::string& Text, TFileDataList*) {
  Canvas->Brush.Style = bsClear;
  // Centered by the height of "0" rather than of the text, so the rows line up alike: text 12
  // pixels high in a row of 16 starts 2 pixels down.
  Canvas->TextOut(Rect.Left + 2, Rect.Top + (Rect.Height() - Canvas->TextHeight("0")) / 2, Text);
}
