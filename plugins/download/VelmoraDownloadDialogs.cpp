/*
 * Edits a private copy of the feed list, so the caller's list changes only when the dialog ends
 * with OK. Each check line maps to an entry through FLineEntries, because entries without a title
 * stay in the copy but get no line. Selecting a line loads its entry into the controls, and each
 * control's change handler writes one field straight back through SetField. Icons have to be
 * listed before the feeds are set, as the first line is loaded at once.
 */
#include "plugins/download/VelmoraDownloadDialogs.h"

#include <algorithm>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "plugins/download/Downloads.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/Menus.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/SysUtils.h"

namespace {

const char NoIcon[] = "（アイコンなし）";
// The main program's own marks in the icon folder, never offered as icons.
const char* const BuiltInIconNames[] = {"None",  "Todo",  "Checked", "RankA", "RankB", "RankC",
                                        "RankD", "Memo",  "Attach",  "Alarm", "Original"};
// Enabled, title, address, rank 1 (B) and, after the last comma, an empty icon: SetFeedField
// replaces only fields that an entry has.
const char NewEntry[] = "1,新規項目,http://,1,";
// Has to match the title inside NewEntry, as the check line is captioned from here and not from
// the entry.
const char NewTitle[] = "新規項目";

bool IsBuiltInIcon(const std::string& Name) {
  return std::any_of(std::begin(BuiltInIconNames), std::end(BuiltInIconNames),
                     [&](const char* n) { return LowerCase(Name) == LowerCase(n); });
}

}  // namespace

TVelmoraDownloadDialog::TVelmoraDownloadDialog() : FItems(MakeOwned<TStringList>()) {
  SetCaption("予定のダウンロード");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  if (AppFont) Font.Assign(*AppFont);
  SetClientWidth(460);
  SetClientHeight(330);
  auto label = [this](const char* Caption, int32_t Left, int32_t Top) {
    auto* l = new TLabel(this);
    l->SetCaption(Caption);
    l->SetBounds(Left, Top, 200, 18);
    return l;
  };
  LabelList = label("ダウンロード項目一覧(&D):", 12, 8);
  CheckListBox = new TCheckListBox(this);
  CheckListBox->SetBounds(12, 28, 180, 250);
  CheckListBox->OnClick = [this](TObject*) { CheckListBoxClick(); };
  CheckListBox->OnClickCheck = [this](TObject*) { CheckListBoxClickCheck(); };

  LabelTitle = label("項目名", 204, 8);
  LabeledEditTitle = new TEdit(this, this);
  LabeledEditTitle->SetBounds(204, 28, 244, 22);
  LabeledEditTitle->OnChange = [this](TObject*) { LabeledEditTitleChange(); };
  LabelURL = label("URL(&U):", 204, 56);
  LabeledEditURL = new TEdit(this, this);
  LabeledEditURL->SetBounds(204, 76, 244, 22);
  LabeledEditURL->OnChange = [this](TObject*) { LabeledEditURLChange(); };
  RadioGroupRank = new TRadioGroup(this);
  RadioGroupRank->SetCaption("ランク");
  RadioGroupRank->SetItems({"Aランク", "Bランク", "Cランク", "Dランク"});
  RadioGroupRank->SetBounds(204, 106, 244, 110);
  RadioGroupRank->OnClick = [this](TObject*) { RadioGroupRankClick(); };
  LabelIcon = label("アイコン(&I):", 204, 224);
  ComboBoxIcon = new TComboBox(this);
  ComboBoxIcon->SetBounds(204, 244, 244, 24);
  ComboBoxIcon->OnChange = [this](TObject*) { ComboBoxIconChange(); };

  FPopupMenu = std::make_unique<TPopupMenu>();
  PopupMenu = FPopupMenu.get();
  for (int32_t i = 0; i < BuiltInFeedCount; ++i) {
    auto* item = New<TMenuItem>();
    item->SetCaption(BuiltInFeedTitle(i));
    // The index is captured by value, so each menu item keeps the number of its own feed after the
    // loop.
    item->OnClick = [this, i](TObject*) { PopupMenuClick(i); };
    PopupMenu->Items()->Add(item);
  }
  ButtonAdd = new TButton(this);
  ButtonAdd->SetCaption("項目追加");
  ButtonAdd->SetBounds(12, 290, 80, 25);
  ButtonAdd->OnClick = [this](TObject*) { ButtonAddClick(); };
  // The drop-down half of the add button: the built-in feeds.
  ButtonAddMenu = new TButton(this);
  ButtonAddMenu->SetCaption("▼");
  ButtonAddMenu->SetBounds(92, 290, 20, 25);
  ButtonAddMenu->OnClick = [this](TObject*) {
    const TPoint p = ButtonAddMenu->ClientToScreen({0, ButtonAddMenu->GetHeight()});
    PopupMenu->Popup(p.X, p.Y);
  };
  ButtonDelete = new TButton(this);
  ButtonDelete->SetCaption("項目削除");
  ButtonDelete->SetBounds(118, 290, 80, 25);
  ButtonDelete->OnClick = [this](TObject*) { ButtonDeleteClick(); };
  OKBtn = new TButton(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(292, 290, 75, 25);
  CancelBtn = new TButton(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(373, 290, 75, 25);
  // Needed here too: SetIconPath returns early for an empty path, which equals the initial one,
  // and would leave the box without this entry.
  ComboBoxIcon->SetItems({NoIcon});
}

// Defined where Menus.h is included: std::unique_ptr needs the complete TPopupMenu to delete it,
// and the dialog's header only declares that class.
TVelmoraDownloadDialog::~TVelmoraDownloadDialog() = default;

void TVelmoraDownloadDialog::SetItems(const TStrings& Value) {
  FItems->Assign(Value);
  FLineEntries.clear();
  FLineTitles.clear();
  for (int32_t i = 0; i < FItems->GetCount(); ++i) {
    const std::string title = FeedField(FItems->Get(i), ffTitle);
    // Titles "A", "" and "B" give FLineEntries {0, 2}; the untitled entry 1 stays in FItems and
    // goes back to the caller on OK.
    if (title.empty()) continue;
    FLineEntries.push_back(i);
    FLineTitles.push_back(title);
  }
  FillLines();
  ShowLine(0);
}

void TVelmoraDownloadDialog::FillLines() {
  CheckListBox->SetItems(FLineTitles);
  for (size_t line = 0; line < FLineEntries.size(); ++line)
    CheckListBox->SetChecked(static_cast<int32_t>(line), FeedEnabled(FItems->Get(FLineEntries[line])));
}

void TVelmoraDownloadDialog::SetIconPath(const std::string& Value) {
  // The same path again does not reread the folder, so bitmaps added meanwhile are not picked up.
  if (Value == FIconPath) return;
  FIconPath = Value;
  FIconBitmaps.clear();
  std::vector<std::string> names{NoIcon};
  TStringList files;
  if (DirectoryExists(FIconPath)) GetFileList(FIconPath, &files, "*.bmp", false, false, true);
  for (const std::string& name : files.Strings()) {
    if (IsBuiltInIcon(name)) continue;
    TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
    try {
      bitmap->LoadFromFile(FIconPath + name + ".bmp");
    } catch (const std::exception&) {
      continue;  // a picture that cannot be read is left out
    }
    // Name and bitmap are added together, only after loading succeeded, which keeps bitmap i in
    // step with box item i + 1; item 0 is the no-icon entry.
    names.push_back(name);
    FIconBitmaps.push_back(std::move(bitmap));
  }
  ComboBoxIcon->SetItems(names);
  for (size_t i = 0; i < FIconBitmaps.size(); ++i)
    ComboBoxIcon->SetItemImage(static_cast<int32_t>(i + 1), *FIconBitmaps[i], clFuchsia);
}

int32_t TVelmoraDownloadDialog::SelectedEntry() const {
  const int32_t line = CheckListBox->GetItemIndex();
  return line >= 0 && line < static_cast<int32_t>(FLineEntries.size()) ? FLineEntries[static_cast<size_t>(line)]
                                                                         : -1;
}

void TVelmoraDownloadDialog::ShowLine(int32_t Line) {
  CheckListBox->SetItemIndex(Line);
  CheckListBoxClick();
}

// Loads the selected entry into the controls; with no line selected they keep what they show.
void TVelmoraDownloadDialog::CheckListBoxClick() {
  const int32_t entry = SelectedEntry();
  if (entry < 0) return;
  const std::string& e = FItems->Get(entry);
  // Filling the controls may call their change handlers. While this is set SetField ignores them,
  // so merely selecting a line never writes, say, the fallback rank into an entry.
  FLoading = true;
  CheckListBox->SetChecked(CheckListBox->GetItemIndex(), FeedEnabled(e));
  LabeledEditTitle->SetText(FeedField(e, ffTitle));
  LabeledEditURL->SetText(FeedField(e, ffURL));
  int32_t rank = 1;
  try {
    rank = StrToInt(FeedField(e, ffRank));
  } catch (const std::exception&) {
  }
  RadioGroupRank->SetItemIndex(rank);
  // An icon name not in the box shows as item 0, but the entry keeps that name until another
  // choice is made.
  int32_t icon = 0;
  const std::string name = FeedField(e, ffIcon);
  for (int32_t i = 1; i < ComboBoxIcon->ItemCount() && !name.empty(); ++i)
    if (ComboBoxIcon->Item(i) == name) icon = i;
  ComboBoxIcon->SetItemIndex(icon);
  FLoading = false;
}

void TVelmoraDownloadDialog::SetField(int32_t Field, const std::string& Value) {
  const int32_t entry = SelectedEntry();
  if (FLoading || entry < 0) return;
  FItems->Put(entry, SetFeedField(FItems->Get(entry), Field, Value));
}

void TVelmoraDownloadDialog::CheckListBoxClickCheck() {
  const int32_t line = CheckListBox->GetItemIndex();
  // Any number but 0 reads as enabled, so "-1" and the "1" of a new entry mean the same.
  if (line >= 0) SetField(ffEnabled, CheckListBox->GetChecked(line) ? "-1" : "0");
}

void TVelmoraDownloadDialog::LabeledEditTitleChange() { SetField(ffTitle, LabeledEditTitle->GetText()); }

void TVelmoraDownloadDialog::LabeledEditURLChange() { SetField(ffURL, LabeledEditURL->GetText()); }

void TVelmoraDownloadDialog::RadioGroupRankClick() {
  if (RadioGroupRank->GetItemIndex() >= 0) SetField(ffRank, IntToStr(RadioGroupRank->GetItemIndex()));
}

void TVelmoraDownloadDialog::ComboBoxIconChange() {
  const int32_t i = ComboBoxIcon->GetItemIndex();
  if (i >= 0) SetField(ffIcon, i == 0 ? std::string() : ComboBoxIcon->Item(i));
}

void TVelmoraDownloadDialog::AppendEntry(const std::string& Entry, const std::string& Title) {
  // Add's result is the entry's index in FItems, which exceeds the line number once untitled
  // entries exist.
  FLineEntries.push_back(FItems->Add(Entry));
  FLineTitles.push_back(Title);
  FillLines();
  ShowLine(CheckListBox->Count() - 1);
}

void TVelmoraDownloadDialog::ButtonAddClick() { AppendEntry(NewEntry, NewTitle); }

void TVelmoraDownloadDialog::PopupMenuClick(int32_t Index) {
  if (Index >= 0 && Index < BuiltInFeedCount) AppendEntry(BuiltInFeed(Index), BuiltInFeedTitle(Index));
}

void TVelmoraDownloadDialog::ButtonDeleteClick() {
  const int32_t line = CheckListBox->GetItemIndex();
  const int32_t entry = SelectedEntry();
  if (entry < 0) return;
  if (!ConfirmMessage("“" + FeedField(FItems->Get(entry), ffTitle) + "”を削除してもよろしいですか？", true)) return;
  FItems->Delete(entry);
  FLineEntries.erase(FLineEntries.begin() + line);
  FLineTitles.erase(FLineTitles.begin() + line);
  for (int32_t& e : FLineEntries)
    if (e > entry) --e;
  FillLines();
  ShowLine(std::min(line, CheckListBox->Count() - 1));
}

bool ExecuteDownloadDialog(TStrings& Items, const std::string& IconPath) {
  TVelmoraDownloadDialog dialog;
  // Comes before SetItems, which loads the first line and looks up its icon among the box's items.
  dialog.SetIconPath(IconPath);
  dialog.SetItems(Items);
  if (dialog.ShowModal() != mrOk) return false;
  Items.Assign(dialog.GetItems());
  return true;
}
