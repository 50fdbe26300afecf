// The add sidebar.
#include "app/sidebars/ScheduleAddFrames.h"

#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/MenuUtils.h"
#include "foundation/view/MessageBoxes.h"

namespace {

// Builds a sidebar around an owner-drawn list box whose row numbers match the indexes in the
// template book FTemplates. SetTemplates fills the rows, and clicks show the chosen template's
// comment in the memo label. Menu commands find their target through SelectedTemplate, then hand a
// small edit to ChangeTemplates, which runs it with the book's auto save off, refills the list,
// selects the row the edit returned and goes on to SaveAndRefresh. ChangeTemplates uses FTemplates
// unchecked, so each command must first make sure that a book is set.
constexpr TColor AddFrameColor = 4469657;

}  // namespace

// The popup menu is built before the list box because the list box is given it below. The menu
// entries that PopupMenuPopup switches are kept in fields, while the separators are not.
TScheduleAddFrame::TScheduleAddFrame(TControl* AOwner) : TBaseFrame(AOwner), FBookNames(New<TStringList>()) {
  Color = AddFrameColor;
  SetGradationStartColor(AddFrameColor);
  if (AppFont) Font.Assign(*AppFont);
  Title = MakeFrameTitle(this, "予定の追加", clGray);
  PopupMenu = New<TPopupMenu>();
  PopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  MenuNewItem = AddMenuEntry(PopupMenu, "新しい予定を追加", [this](TObject* S) { MenuNewItemClick(S); });
  AddMenuEntry(PopupMenu, "-", nullptr);
  MenuEdit = AddMenuEntry(PopupMenu, "編集...", [this](TObject* S) { MenuEditClick(S); });
  MenuAdd = AddMenuEntry(PopupMenu, "追加...", [this](TObject* S) { MenuAddClick(S); });
  MenuDuplicate = AddMenuEntry(PopupMenu, "複製", [this](TObject* S) { MenuDuplicateClick(S); });
  MenuDel = AddMenuEntry(PopupMenu, "削除...", [this](TObject* S) { MenuDelClick(S); });
  AddMenuEntry(PopupMenu, "-", nullptr);
  MenuUp = AddMenuEntry(PopupMenu, "上へ", [this](TObject* S) { MenuUpClick(S); });
  MenuDown = AddMenuEntry(PopupMenu, "下へ", [this](TObject* S) { MenuDownClick(S); });
  MenuTop = AddMenuEntry(PopupMenu, "先頭へ", [this](TObject* S) { MenuTopClick(S); });
  MenuBottom = AddMenuEntry(PopupMenu, "末尾へ", [this](TObject* S) { MenuBottomClick(S); });
  ListBox = New<TCustomListBox>(this);
  ListBox->SetParent(this);
  ListBox->SetStyle(lbOwnerDrawFixed);
  ListBox->SetItemHeight(20);
  ListBox->SetShowHint(true);
  ListBox->PopupMenu = PopupMenu;
  // The list ends 4 pixels above the memo label: at a height of 400 it spans 28 to 318 and the
  // label 322 to 392. The anchors make the list take up height changes while the label keeps its
  // height at the bottom, so change both sets of bounds together.
  ListBox->SetBounds(8, 28, GetWidth() - 16, GetHeight() - 110);
  ListBox->SetAnchors(akLeft | akTop | akRight | akBottom);
  ListBox->OnDrawItem = [this](TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    ListBoxDrawItem(Index, Rect, State);
  };
  ListBox->OnClick = [this](TObject* Sender) { ListBoxClick(Sender); };
  ListBox->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    // The press of a double click adds the template (OnDblClick): it starts no drag, which would
    // be left waiting for a release that the add's painting has already taken, and would swallow
    // the next click elsewhere.
    if (!Shift.Contains(ssDouble)) ListBoxMouseDown(Button, X, Y);
  };
  MemoLabel = New<TMemoLabel>(this);
  MemoLabel->SetParent(this);
  MemoLabel->Font.SetName("メイリオ");
  MemoLabel->Font.SetHeight(-12);
  MemoLabel->SetColor(clInfoBk);
  MemoLabel->SetLineSpace(8);
  MemoLabel->SetLeftMargin(8);
  MemoLabel->SetRightMargin(8);
  MemoLabel->SetTopMargin(1);
  MemoLabel->SetBottomMargin(1);
  MemoLabel->SetRoundWidth(8);
  MemoLabel->SetTailHang(true);
  MemoLabel->SetBounds(8, GetHeight() - 78, GetWidth() - 16, 70);
  MemoLabel->SetAnchors(akLeft | akRight | akBottom);
  MemoLabel->SetCaption(AddFrameHint);
}

// These two were created without an owner and so must be freed here; the list box and the memo
// label were given this frame as owner.
TScheduleAddFrame::~TScheduleAddFrame() {
  FBookNames->Free();
  PopupMenu->Free();
}

void TScheduleAddFrame::AfterShow() {
  if (ListBox->GetCount() > 0) ListBox->SetItemIndex(0);
  if (ListBox->Showing()) ListBox->SetFocus();
  ListBoxClick(this);
}

// The frame keeps only plain pointers to the list and its items, so the list has to outlive its
// use here.
void TScheduleAddFrame::SetTemplates(TScheduleList* List) {
  FTemplates = List;
  if (List) FillList();
}

void TScheduleAddFrame::SetDataPath(const std::string& Folder) {
  FDataPath = Folder;
  GetFileList(Folder, FBookNames, "*.vld", false, false, true);
}

void TScheduleAddFrame::FillList() {
  const int32_t index = ListBox->GetItemIndex();
  TStrings* items = ListBox->Items();
  items->BeginUpdate();
  items->Clear();
  for (int32_t i = 0; FTemplates && i < FTemplates->Count(); ++i) items->AddObject(FTemplates->GetItem(i)->GetDisplayName(), FTemplates->GetItem(i));
  items->EndUpdate();
  // An old index past the new end becomes -1, no selection: index 4 with three rows left gives -1.
  ListBox->SetItemIndex(index < ListBox->GetCount() ? index : -1);
}

TScheduleItem* TScheduleAddFrame::SelectedTemplate() const {
  const int32_t i = ListBox->GetItemIndex();
  // The book's count is checked as well as the index, since the rows can lag behind the book while
  // a change is running.
  return FTemplates && i >= 0 && i < FTemplates->Count() ? FTemplates->GetItem(i) : nullptr;
}

void TScheduleAddFrame::ListBoxClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  MemoLabel->SetCaption(t ? t->Comment() : AddFrameHint);
}

void TScheduleAddFrame::ListBoxMouseDown(TMouseButton Button, int32_t X, int32_t Y) {
  const int32_t i = ListBox->ItemAtPos({X, Y});
  if (Button == mbRight) {
    // A right press moves the selection to the row under the pointer first, so the popup menu acts
    // on that row and not on the one selected before.
    ListBox->SetItemIndex(i);
    ListBoxClick(this);
  } else if (Button == mbLeft && i >= 0) {
    // A template dragged onto a day of a schedule part becomes an item there.
    ListBox->BeginDrag(false);
  }
}

void TScheduleAddFrame::MenuNewItemClick(TObject*) {
  // Runs whatever handler is set for a double click, so both ways of adding an item stay the same;
  // with no handler it does nothing.
  if (ListBox->OnDblClick) ListBox->OnDblClick(ListBox);
}

void TScheduleAddFrame::PopupMenuPopup(TObject*) {
  const int32_t i = ListBox->GetItemIndex();
  const bool selected = FTemplates && SelectedTemplate();
  MenuAdd->SetEnabled(FTemplates != nullptr);
  MenuEdit->SetEnabled(selected);
  MenuDuplicate->SetEnabled(selected);
  MenuDel->SetEnabled(selected);
  MenuUp->SetVisible(selected && i > 0);
  MenuTop->SetVisible(selected && i > 0);
  // The selected test must come first, as it also guards FTemplates against null. With three
  // templates, row 0 shows only the downward moves, row 2 only the upward ones and row 1 both.
  MenuDown->SetVisible(selected && i < FTemplates->Count() - 1);
  MenuBottom->SetVisible(selected && i < FTemplates->Count() - 1);
}

template <class F>
void TScheduleAddFrame::ChangeTemplates(F Change) {
  const bool autoSave = FTemplates->AutoSave();
  FTemplates->SetAutoSave(false);
  int32_t select = -1;
  try {
    select = Change();
  } catch (...) {
    // Auto save is put back before the exception goes on, or a failed change would leave it off
    // for the book.
    FTemplates->SetAutoSave(autoSave);
    throw;
  }
  FTemplates->SetAutoSave(autoSave);
  // The old rows still hold item pointers from before the change, which may have deleted one, so
  // they are dropped before refilling.
  ListBox->Items()->Clear();
  FillList();
  ListBox->SetItemIndex(select);
  SaveAndRefresh();
}

void TScheduleAddFrame::SaveAndRefresh() {
  if (!FTemplates) return;
  try {
    FTemplates->SaveToFile("");
  } catch (const std::exception& e) {
    // A failed save is reported and the refresh still runs, so the list shows the templates as
    // they now are in memory.
    ShowErrorMessage(e.what(), true);
  }
  const int32_t index = ListBox->GetItemIndex();
  FillList();
  ListBox->SetItemIndex(index);
  ListBox->Repaint();
  ListBoxClick(this);
}

bool TScheduleAddFrame::SetUpEditDialog(TItemEditDialog* Dialog) {
  if (!Dialog) return false;
  Dialog->SetMode(EditModeTemplate);
  Dialog->SetDialogCaption("追加プロパティの編集");
  Dialog->SetBooks(FBookNames);
  Dialog->SetDataPath(FDataPath);
  return true;
}

void TScheduleAddFrame::MenuEditClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  TItemEditDialog* dialog = t && ItemEditDialog ? ItemEditDialog() : nullptr;
  if (!SetUpEditDialog(dialog)) return;
  dialog->SetItem(t);
  if (!dialog->Execute()) return;
  const int32_t index = ListBox->GetItemIndex();
  ChangeTemplates([&] {
    t->Assign(dialog->GetScheduleItem());
    // The icon is loaded after Assign so that it follows the edited values.
    t->LoadIcon();
    return index;
  });
}

void TScheduleAddFrame::MenuAddClick(TObject*) {
  TItemEditDialog* dialog = FTemplates && ItemEditDialog ? ItemEditDialog() : nullptr;
  if (!SetUpEditDialog(dialog)) return;
  dialog->NewItem();
  if (!dialog->Execute()) return;
  ChangeTemplates([&] {
    // Only the text of the dialog's item is passed on, so the book makes its own item. The
    // selection stays on the row chosen before.
    FTemplates->Add(dialog->GetScheduleItem()->GetText());
    return ListBox->GetItemIndex();
  });
}

void TScheduleAddFrame::MenuDuplicateClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  if (!t) return;
  const int32_t index = ListBox->GetItemIndex();
  ChangeTemplates([&] {
    auto* copy = dynamic_cast<TScheduleItem*>(FTemplates->Insert(index + 1, t->GetText()));
    if (copy) copy->SetCaption(t->Caption() + " - コピー");
    return index + 1;
  });
}

void TScheduleAddFrame::MenuDelClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  if (!t) return;
  if (!ConfirmMessage("\"" + t->GetDisplayName() + "\"を削除してよろしいですか？", true)) return;
  const int32_t index = ListBox->GetItemIndex();
  ChangeTemplates([&] {
    FTemplates->Delete(index);
    // Count is read after the deletion: deleting row 2 of three selects row 1, and deleting the
    // only row gives -1.
    return std::min(index, FTemplates->Count() - 1);
  });
}

void TScheduleAddFrame::MenuUpClick(TObject*) {
  const int32_t index = ListBox->GetItemIndex();
  if (!SelectedTemplate() || index == 0) return;
  ChangeTemplates([&] {
    FTemplates->Exchange(index, index - 1);
    return index - 1;
  });
}

void TScheduleAddFrame::MenuDownClick(TObject*) {
  const int32_t index = ListBox->GetItemIndex();
  if (!SelectedTemplate() || index + 1 >= FTemplates->Count()) return;
  ChangeTemplates([&] {
    FTemplates->Exchange(index, index + 1);
    return index + 1;
  });
}

void TScheduleAddFrame::MenuTopClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  if (!t) return;
  ChangeTemplates([&] {
    // SetIndex shifts the templates in between and keeps their order, where an exchange would
    // throw the first one down to the old place: D moved up in A B C D gives D A B C, not D B C A.
    t->SetIndex(0);
    return 0;
  });
}

void TScheduleAddFrame::MenuBottomClick(TObject*) {
  TScheduleItem* t = SelectedTemplate();
  if (!t) return;
  ChangeTemplates([&] {
    t->SetIndex(FTemplates->Count() - 1);
    return FTemplates->Count() - 1;
  });
}

void TScheduleAddFrame::ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  // A row can be painted while the list and the book differ in length, hence the check on Index.
  if (!FTemplates || Dragging() || Index >= FTemplates->Count()) return;
  TScheduleItem* t = FTemplates->GetItem(Index);
  TCanvas* c = ListBox->GetCanvas();
  c->Brush = {State.Selected ? GetGradationStartColor() : clWindow, bsSolid};
  c->FillRect(Rect);
  int32_t x = Rect.Left;
  if (TBitmap* icon = t->GetIcon(); icon && !icon->Empty()) {
    const int32_t w = icon->GetWidth();
    c->FillRect({Rect.Left, Rect.Top, Rect.Left + w, Rect.Bottom});
    const int32_t top = Rect.Top + (Rect.Height() - icon->GetHeight()) / 2;
    // The icon's top left pixel gives the colour that is left transparent.
    c->DrawTransparent({Rect.Left, top, Rect.Left + w, top + icon->GetHeight()}, *icon,
                       {0, 0, w, icon->GetHeight()}, icon->Canvas()->GetPixel(0, 0));
    x += w;
  }
  c->Font.Assign(Font);
  c->Brush.Style = bsClear;
  const TRect clip = c->GetClipRect();
  c->IntersectClipRect(Rect);
  // The height of "0" centres the text, so the caption's own characters don't shift it from row to
  // row.
  c->TextOut(x + 4, Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2, t->GetDisplayName());
  c->SetClipRect(clip);
}
