// The book dialog.
#include "app/dialogs/ScheduleBookDialogs.h"

#include <algorithm>

#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/MenuUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "foundation/text/Strs.h"
#include "platform/painting/StockGlyphs.h"
#include "platform/system/SysUtils.h"

namespace {

TSpeedButton* MakeSpeedButton(TForm* Form, TStockGlyph Glyph, const std::string& Hint, int32_t Left, int32_t Top,
                              TNotifyEvent OnClick) {
  auto* b = New<TSpeedButton>(Form);
  b->SetParent(Form);
  SetStockGlyph(*b, Glyph);
  b->SetHint(Hint);
  b->SetShowHint(true);
  b->SetBounds(Left, Top, 23, 22);
  b->OnClick = std::move(OnClick);
  return b;
}

TLabel* MakeLabel(TForm* Form, const std::string& Caption, int32_t Left, int32_t Top) {
  auto* l = New<TLabel>(Form);
  l->SetCaption(Caption);
  l->SetLeft(Left);
  l->SetTop(Top);
  return l;
}

std::string Counted(int64_t N) { return IntToText(N, 0, 0, false, true, false); }

const char* const GoodItem = "Good!  予定は正しく記述されています。";

}  // namespace

// Builds all controls and wires their handlers. The handlers work on FBook, which exists only once
// FormCreate has run at the very end, so no step in here may set a text or an index that would
// fire one of them earlier.
TScheduleBookDialog::TScheduleBookDialog() {
  SetCaption("予定帳");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(GetLeft(), GetTop(), 544, 629);
  LabelTitle = MakeLabel(this, "タイトル(&T):", 8, 8);
  LabeledEditTitle = New<TEdit>(this);
  LabeledEditTitle->SetBounds(8, 24, 528, 21);
  LabelTitle->SetFocusControl(LabeledEditTitle);
  LabeledEditTitle->OnChange = [this](TObject* Sender) { LabeledEditTitleChange(Sender); };
  LabelBookProperty = MakeLabel(this, "プロパティ(&P):", 8, 52);
  LabeledEditBookProperty = New<TEdit>(this);
  LabeledEditBookProperty->Font.SetName("ＭＳ ゴシック");
  LabeledEditBookProperty->Font.SetHeight(-12);
  LabeledEditBookProperty->SetBounds(8, 68, 500, 21);
  LabelBookProperty->SetFocusControl(LabeledEditBookProperty);
  LabeledEditBookProperty->OnChange = [this](TObject* Sender) { LabeledEditBookPropertyChange(Sender); };
  SpeedButtonProperty = MakeSpeedButton(this, TStockGlyph::Properties, "予定帳のプロパティをダイアログで編集する", 513, 67,
                                        [this](TObject* Sender) { SpeedButtonPropertyClick(Sender); });
  LabelBookPropertyStatus = MakeLabel(this, "Good!", 8, 94);
  NameValueListBox = New<TNameValueListBox>(this);
  NameValueListBox->SetParent(this);
  NameValueListBox->SetDevideChar(":");
  NameValueListBox->SetItemHeight(17);
  NameValueListBox->ReadOnly = true;
  NameValueListBox->SetBounds(8, 114, 528, 90);
  LabelItems = MakeLabel(this, "予定一覧(&C):", 8, 212);
  SpeedButtonAdd = MakeSpeedButton(this, TStockGlyph::Add, "予定を追加する", 421, 208, [this](TObject* S) { MenuAddClick(S); });
  SpeedButtonDel = MakeSpeedButton(this, TStockGlyph::Remove, "選択した予定を削除する", 444, 208, [this](TObject* S) { MenuDelClick(S); });
  SpeedButtonEdit =
      MakeSpeedButton(this, TStockGlyph::More, "選択した予定をダイアログで編集する", 467, 208, [this](TObject* S) { MenuEditClick(S); });
  SpeedButtonDuplicate = MakeSpeedButton(this, TStockGlyph::Duplicate, "選択した予定の複製を作成する", 490, 208,
                                         [this](TObject* S) { MenuDuplicateClick(S); });
  PopupMenu = New<TPopupMenu>();
  PopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  MenuEdit = AddMenuEntry(PopupMenu, "編集...", [this](TObject* S) { MenuEditClick(S); });
  MenuAdd = AddMenuEntry(PopupMenu, "追加...", [this](TObject* S) { MenuAddClick(S); });
  MenuDuplicate = AddMenuEntry(PopupMenu, "複製", [this](TObject* S) { MenuDuplicateClick(S); });
  MenuDel = AddMenuEntry(PopupMenu, "削除...", [this](TObject* S) { MenuDelClick(S); });
  // The item list and the line of the selected item side by side; the bar between them moves.
  PanelItems = New<TFrame>(this);
  PanelItems->SetParent(this);
  PanelItems->SetBounds(8, 234, 528, 290);
  ListBox = New<TCustomListBox>(PanelItems);
  ListBox->SetParent(PanelItems);
  ListBox->SetStyle(lbOwnerDrawFixed);
  ListBox->SetItemHeight(16);
  ListBox->SetWidth(177);
  ListBox->SetAlign(alLeft);
  LabelItems->SetFocusControl(ListBox);
  ListBox->PopupMenu = PopupMenu;
  ListBox->OnDrawItem = [this](TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    ListBoxDrawItem(Index, Rect, State);
  };
  ListBox->OnClick = [this](TObject* Sender) { ListBoxClick(Sender); };
  // A double click on empty space does no harm, as MenuEditClick returns when no item is selected.
  ListBox->OnDblClick = [this](TObject* Sender) { MenuEditClick(Sender); };
  SplitterVertical = New<TSplitter>(PanelItems);
  SplitterVertical->SetParent(PanelItems);
  SplitterVertical->SetWidth(4);
  SplitterVertical->SetAlign(alLeft);
  Memo = New<TMemo>(PanelItems);
  Memo->SetParent(PanelItems);
  Memo->SetScrollBars(ssVertical);
  Memo->SetAlign(alClient);
  Memo->OnChange = [this](TObject* Sender) { MemoChange(Sender); };
  MemoLabelStatus = New<TMemoLabel>(this);
  MemoLabelStatus->SetParent(this);
  MemoLabelStatus->SetWordrap(true);
  MemoLabelStatus->SetColor(clInfoBk);
  MemoLabelStatus->SetBounds(8, 530, 528, 56);
  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(380, 596, 75, 25);
  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(461, 596, 75, 25);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  FormCreate();
}

// Both were made without an owner, so the dialog has to free them itself.
TScheduleBookDialog::~TScheduleBookDialog() {
  FBook->Free();
  PopupMenu->Free();
}

void TScheduleBookDialog::FormCreate() {
  FBook = New<TScheduleList>();
  if (AppFont) Font.Assign(*AppFont);
  // Colours are $00BBGGRR: 0xFF0000 is blue for a good state, and 0x0000FF, used further down, is
  // red for an error.
  LabelBookPropertyStatus->Font.SetColor(0xFF0000);
}

// The rows are added by LoadBook and not by the constructor, so the height can be fitted only when
// the dialog is shown.
void TScheduleBookDialog::FormShow(TObject*) { NameValueListBox->SetHeight(NameValueListBox->GetItemsHeight()); }

void TScheduleBookDialog::SetBookPath(const std::string& Folder) { FBook->SetPath(Folder); }

std::string TScheduleBookDialog::GetBookPath() const { return FBook->Path(); }

// Loads the book and fills every control from it. A load may fail quietly with false or by an
// exception, which is shown to the user; either way the controls and FFileName stay as they were.
bool TScheduleBookDialog::LoadBook(const std::string& FileName) {
  try {
    if (!FBook->LoadFromFile(FileName)) return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), true);
    return false;
  }
  FFileName = FileName;
  FFileWritten = false;
  // FLoading tells the change handlers that the program, not the user, sets a text. Without it,
  // emptying the memo would write an empty line into the selected item.
  FLoading = true;
  Memo->SetText("");
  FLoading = false;
  // Filled with the handlers on: a box that changes marks the book modified.
  LabeledEditTitle->SetText(FBook->GetTitle());
  LabeledEditBookProperty->SetText(FBook->GetHeader());
  RefreshItems(FBook->Count() > 0 ? 0 : -1);
  UpdateFacts();
  return true;
}

// Size and time come from the file on disk, the two counts from the book in memory. The path is
// joined without a delimiter, so the book's path must end with one. The part before the colon is
// the name column of the list box.
void TScheduleBookDialog::UpdateFacts() {
  const std::string path = FBook->Path() + FFileName;
  std::string time;
  GetFileDateTimeText(path, time);
  TStrings* lines = NameValueListBox->Items();
  lines->Clear();
  lines->Add(" ファイル名:" + FFileName);
  lines->Add(" ファイルサイズ :" + Counted(FileSizeByName(path)) + " bytes");
  lines->Add(" 最終更新日時:" + time);
  lines->Add(" データ件数:" + Counted(FBook->Count()) + "件");
  lines->Add(" エラー件数:" + Counted(FBook->ErrorCount()) + "件");
}

// The book is saved only after OK and only when it is marked modified. A cancel writes nothing but
// leaves the edits in FBook, so the book must be loaded again before the next showing. The result
// says that OK was chosen, not that a file was written.
bool TScheduleBookDialog::Execute() {
  const bool ok = ShowModal() == mrOk;
  if (ok && FBook->Modified()) {
    FBook->SaveToFile("");
    FFileWritten = true;
  }
  return ok;
}

// LoadBook clears FFileWritten first, so the result covers this showing only. If the load fails,
// the dialog does not open.
bool TScheduleBookDialog::EditBookFile(const std::string& FileName) {
  if (!LoadBook(FileName)) return false;
  Execute();
  return FFileWritten;
}

// The title is part of the header, so the book rebuilds the header text and the property box shows
// it. FLoading keeps that box's own handler from parsing the text back while the user is still
// typing the title.
void TScheduleBookDialog::LabeledEditTitleChange(TObject*) {
  if (FLoading) return;
  FBook->SetTitle(LabeledEditTitle->GetText());
  OKBtn->SetEnabled(!FBook->FileProperty()->IsError());
  FLoading = true;
  LabeledEditBookProperty->SetText(FBook->GetHeader());
  FLoading = false;
  FBook->SetModified(true);
}

// The opposite way: the typed header goes into the book and, if it can be read, the title box
// follows. With a faulty header the title box keeps its last text and the reason appears below the
// property box.
void TScheduleBookDialog::LabeledEditBookPropertyChange(TObject*) {
  if (FLoading) return;
  // The items are separated from the old header before it changes and merged again only with a
  // header free of errors. While the header is faulty they stay separated, and this call runs
  // again at each further change.
  FBook->DisMergeAll();
  FBook->SetHeader(LabeledEditBookProperty->GetText());
  TScheduleItem* header = FBook->FileProperty();
  if (header->IsError()) {
    LabelBookPropertyStatus->Font.SetColor(0x0000FF);
    LabelBookPropertyStatus->SetCaption(header->ErrorMessage());
  } else {
    FBook->MergeAll();
    LabelBookPropertyStatus->Font.SetColor(0xFF0000);
    LabelBookPropertyStatus->SetCaption("Good!");
    FLoading = true;
    LabeledEditTitle->SetText(FBook->GetTitle());
    FLoading = false;
  }
  FBook->SetModified(true);
  // A book whose header has an error cannot be confirmed, so Execute does not save it.
  OKBtn->SetEnabled(!header->IsError());
}

// Null when no source is set or the source has no dialog; the commands that need the dialog then
// do nothing.
TItemEditDialog* TScheduleBookDialog::EditDialog() { return ItemEditDialog ? ItemEditDialog() : nullptr; }

void TScheduleBookDialog::SpeedButtonPropertyClick(TObject*) {
  TItemEditDialog* dialog = EditDialog();
  if (!dialog) return;
  dialog->SetMode(EditModeBookHeader);
  dialog->SetDialogCaption(FBook->GetTitle());
  dialog->SetDataPath(FBook->Path());
  dialog->SetItem(FBook->FileProperty());
  // The new header goes through the property box and not straight into the book, so that its
  // change handler does the parsing, merging, title and status in one place.
  if (dialog->Execute()) LabeledEditBookProperty->SetText(dialog->GetScheduleItem()->GetText());
}

// Row i of the list is item i of the book, so both must change together. Null stands for no
// selection or a row beyond the book's end, and the commands on an item test for it.
TScheduleItem* TScheduleBookDialog::SelectedItem() const {
  const int32_t i = ListBox->GetItemIndex();
  return i >= 0 && i < FBook->Count() ? FBook->GetItem(i) : nullptr;
}

// Rebuilds all rows after items were added, removed or replaced, then selects Index; -1 selects
// none. The rows are rebuilt between BeginUpdate and EndUpdate, so the list need not redraw for
// each one.
void TScheduleBookDialog::RefreshItems(int32_t Index) {
  TStrings* items = ListBox->Items();
  items->BeginUpdate();
  items->Clear();
  for (int32_t i = 0; i < FBook->Count(); ++i) items->Add(FBook->GetItemText(i));
  items->EndUpdate();
  ListBox->SetItemIndex(Index);
  // Brings the memo and the status line in step with the new selection.
  ShowSelected();
}

void TScheduleBookDialog::ShowSelected() {
  const int32_t i = ListBox->GetItemIndex();
  // Showing the line is no edit of the item.
  FLoading = true;
  // The item is tested first, so the book is never asked for the text of row -1.
  Memo->SetText(SelectedItem() ? FBook->GetItemText(i) : "");
  FLoading = false;
  UpdateStatus();
}

// Three states: the error message in red, the good message in blue, or an empty line when nothing
// is selected.
void TScheduleBookDialog::UpdateStatus() {
  TScheduleItem* item = SelectedItem();
  if (item && item->IsError()) {
    MemoLabelStatus->Font.SetColor(0x0000FF);
    MemoLabelStatus->SetCaption(item->ErrorMessage());
  } else {
    MemoLabelStatus->Font.SetColor(0xFF0000);
    MemoLabelStatus->SetCaption(item ? GoodItem : "");
  }
}

void TScheduleBookDialog::ListBoxClick(TObject*) { ShowSelected(); }

// Every change in the memo goes straight into the selected item, even a text with an error, which
// then shows in the status line and in red in the list.
void TScheduleBookDialog::MemoChange(TObject*) {
  if (FLoading) return;
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  item->SetText(Memo->GetText());
  FFileWritten = true;
  // Only this row is replaced. RefreshItems would end in setting the memo's text again while the
  // user is typing in it.
  ListBox->Items()->Put(ListBox->GetItemIndex(), FBook->GetItemText(ListBox->GetItemIndex()));
  ListBox->Invalidate();
  UpdateStatus();
}

void TScheduleBookDialog::ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = ListBox->GetCanvas();
  c->Brush = {State.Selected ? clHighlight : ListBox->Color, bsSolid};
  c->FillRect(Rect);
  c->Font.Assign(Font);
  // The row may briefly lie beyond the book, since MenuDelClick deletes the item before the list
  // is rebuilt.
  TScheduleItem* item = Index < FBook->Count() ? FBook->GetItem(Index) : nullptr;
  // The error colour goes before the highlight colour, so a faulty item stays red even when
  // selected.
  if (item && item->IsError()) c->Font.SetColor(0x0000FF);
  else if (State.Selected) c->Font.SetColor(clHighlightText);
  c->Brush.Style = bsClear;
  // Centres the line in the row: a text 12 pixels high in a 16-pixel row starts 2 pixels down. The
  // clear brush keeps the text from painting a box over the background.
  c->TextOut(Rect.Left + 4, Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2, ListBox->Items()->Get(Index));
}

// Adding needs no selection, so its entry is left alone.
void TScheduleBookDialog::PopupMenuPopup(TObject*) {
  const bool selected = SelectedItem() != nullptr;
  MenuEdit->SetEnabled(selected);
  MenuDuplicate->SetEnabled(selected);
  MenuDel->SetEnabled(selected);
}

// The dialog works on a copy, so the item changes only when Assign takes the result over after OK.
// The rows are then rebuilt with the same one selected.
void TScheduleBookDialog::MenuEditClick(TObject*) {
  TScheduleItem* item = SelectedItem();
  TItemEditDialog* dialog = item ? EditDialog() : nullptr;
  if (!dialog) return;
  dialog->SetMode(EditModeBookItem);
  dialog->SetDialogCaption("予定の編集");
  dialog->SetDataPath(FBook->Path());
  dialog->SetItem(item);
  if (!dialog->Execute()) return;
  item->Assign(dialog->GetScheduleItem());
  FFileWritten = true;
  RefreshItems(ListBox->GetItemIndex());
}

void TScheduleBookDialog::MenuAddClick(TObject*) {
  TItemEditDialog* dialog = EditDialog();
  if (!dialog) return;
  dialog->SetMode(EditModeBookItem);
  dialog->SetDialogCaption("予定の追加");
  dialog->SetDataPath(FBook->Path());
  dialog->NewItem();
  if (!dialog->Execute()) return;
  // The new item is first created in the book from its text, then Assign copies the dialog's item
  // over it. Add puts it at the end, so the last row is selected afterwards.
  TScheduleItem* item = FBook->Add(dialog->GetScheduleItem()->GetText());
  item->Assign(dialog->GetScheduleItem());
  FFileWritten = true;
  RefreshItems(FBook->Count() - 1);
}

void TScheduleBookDialog::MenuDuplicateClick(TObject*) {
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  const int32_t index = ListBox->GetItemIndex();
  // The copy goes directly below its original: a duplicate of row 2 becomes row 3 and is selected.
  // If the inserted object is not a TScheduleItem, only the new caption is skipped.
  auto* copy = dynamic_cast<TScheduleItem*>(FBook->Insert(index + 1, item->GetText()));
  if (copy) copy->SetCaption(item->Caption() + " - コピー");
  FFileWritten = true;
  RefreshItems(index + 1);
}

void TScheduleBookDialog::MenuDelClick(TObject*) {
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  // The caption is read here, before the deletion, after which the item pointer must not be used.
  if (!ConfirmMessage("\"" + item->Caption() + "\" を削除します。よろしいですか？", true)) return;
  const int32_t index = ListBox->GetItemIndex();
  FBook->Delete(index);
  FFileWritten = true;
  // The selection stays at the same row, now holding the next item. Deleting the last of 5 gives
  // min(4, 3) = 3, the new last one; deleting the only item gives min(0, -1) = -1, no selection.
  RefreshItems(std::min(index, FBook->Count() - 1));
}
