/*
 * Fills a list box from the text files in PluginFolder and removes the files that belong to the
 * chosen entry. The folder must be set before Execute, which refreshes the list, runs the dialog
 * and empties the list again. Each row carries a file record that the list has to free, and the
 * record's name is the base for the names of the files to delete. Index changes made through
 * SetItemIndex come back to the dialog, which then switches the delete button. One shared instance
 * serves all callers of GetPluginCustDialog.
 */
#include "app/dialogs/PluginCustDialogs.h"

#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/ListBoxes.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/SysUtils.h"

namespace {

constexpr int32_t DialogWidth = 360;
constexpr int32_t DialogHeight = 300;

// The shared instance; its destructor resets this, so the next request makes a new dialog instead
// of returning a dead pointer.
TPluginCustDialog* CustDialog = nullptr;

// The list, telling the dialog of every change of the chosen entry.
class TPluginListBox : public TCustomListBox {
public:
  TPluginListBox(TControl* AOwner, std::function<void()> OnChosen)
      : TCustomListBox(AOwner), FOnChosen(std::move(OnChosen)) {}
  void SetItemIndex(int32_t Value) override {
    // The base class stores the index first, because the callback reads it back through
    // GetItemIndex.
    TCustomListBox::SetItemIndex(Value);
    if (FOnChosen) FOnChosen();
  }

private:
  std::function<void()> FOnChosen;
};

}  // namespace

TPluginCustDialog::TPluginCustDialog() {
  SetCaption("プラグインの管理");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, DialogWidth, DialogHeight);
  if (AppFont) Font.Assign(*AppFont);

  FLabel1 = New<TLabel>(this);
  FLabel1->SetParent(this);
  FLabel1->SetCaption("プラグイン一覧(&P):");
  FLabel1->SetBounds(12, 12, 200, 16);
  // The callback uses FButtonDel, which is created only further down, so nothing may change the
  // index before then.
  FListBoxPlutin = New<TPluginListBox>(this, [this] { ListBoxPlutinClick(); });
  FListBoxPlutin->SetParent(this);
  // The height is 300 - 32 - 12 - 25 - 12 = 219, so the list ends at 251, 12 pixels above the
  // button at 263.
  FListBoxPlutin->SetBounds(12, 32, DialogWidth - 24, DialogHeight - 32 - 12 - 25 - 12);
  FButtonDel = New<TButton>(this);
  FButtonDel->SetParent(this);
  FButtonDel->SetCaption("プラグインの削除");
  FButtonDel->SetEnabled(false);
  FButtonDel->SetBounds(12, DialogHeight - 12 - 25, 120, 25);
  FButtonDel->OnClick = [this](TObject*) { ButtonDelClick(); };
  FOKBtn = New<TButton>(this);
  FOKBtn->SetParent(this);
  FOKBtn->SetCaption("閉じる");
  FOKBtn->Default = true;
  FOKBtn->ModalResult = mrOk;
  FOKBtn->SetBounds(DialogWidth - 12 - 75, DialogHeight - 12 - 25, 75, 25);
}

TPluginCustDialog::~TPluginCustDialog() {
  ClearList();
  if (CustDialog == this) CustDialog = nullptr;
}

void TPluginCustDialog::Execute() {
  RefreshList();
  ShowModal();
  ClearList();
}

// Frees the records that the rows carry. Each slot is nulled at once so that the list never holds
// a freed pointer, and setting the index to -1 also disables the delete button through the
// callback.
void TPluginCustDialog::ClearList() {
  TStringList* items = FListBoxPlutin->Items();
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    if (TObject* info = items->GetObject(i)) info->Free();
    items->PutObject(i, nullptr);
  }
  items->Clear();
  FListBoxPlutin->SetItemIndex(-1);
}

void TPluginCustDialog::RefreshList() {
  ClearList();
  TStringList lines;
  GetFileFirstLines(PluginFolder, &lines, "*.txt", true);
  TStringList* items = FListBoxPlutin->Items();
  // Only the pointers are copied; from here on the records belong to the list box and ClearList
  // frees them.
  for (int32_t i = 0; i < lines.GetCount(); ++i) items->AddObject(lines.Get(i), lines.GetObject(i));
  ListBoxPlutinClick();
}

// The cast relies on every row object being a TFileInfo, as RefreshList puts them there. A row
// without a record counts as not chosen.
std::string TPluginCustDialog::GetSelectedFileName() const {
  const int32_t index = FListBoxPlutin->GetItemIndex();
  if (index < 0 || index >= FListBoxPlutin->GetCount()) return "";
  auto* info = static_cast<TFileInfo*>(FListBoxPlutin->Items()->GetObject(index));
  return info ? info->Name : "";
}

void TPluginCustDialog::ListBoxPlutinClick() { FButtonDel->SetEnabled(!GetSelectedFileName().empty()); }

void TPluginCustDialog::ButtonDelClick() {
  // The name is a copy, since RefreshList at the end frees the record it comes from.
  const std::string name = GetSelectedFileName();
  if (name.empty()) return;
  const std::string text = FListBoxPlutin->Items()->Get(FListBoxPlutin->GetItemIndex());
  if (!ConfirmMessage(text + " を削除します。よろしいですか？", true)) return;
  const std::string file = PluginFolder + name;
  std::string base;
  ExtractFileBaseName(name, base);
  // The program is the executable without an ending; one with ".exe" is the same program.
  for (const std::string& f : {file, PluginFolder + base, PluginFolder + base + ".exe", PluginFolder + base + ".bmp"})
    if (FileExists(f)) DeleteFile(f);
  RefreshList();
}

TPluginCustDialog* GetPluginCustDialog() {
  if (!CustDialog) {
    CustDialog = New<TPluginCustDialog>();
    AddApplicationObject(CustDialog);
  }
  return CustDialog;
}
