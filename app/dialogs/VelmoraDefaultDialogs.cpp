/*
 * Lets the user choose a data folder and copies ticked kinds of default data into it. The table of
 * kinds drives both the preview and the copying: a list row, a TDefaultDataKind value and a table
 * index are the same number. Most kinds are files below the source folder, while the default
 * styles are generated from the presets of FStyleList. The folder edit and the copy method are
 * read when they are needed, so what the controls show at OK is what counts. OK checks the folder,
 * copies, closes the dialog and then reports the names gathered in FCopied.
 */
#include "app/dialogs/VelmoraDefaultDialogs.h"

#include <algorithm>
#include <initializer_list>

#include "platform/system/AppPaths.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/ListBoxes.h"
#include "app/controls/MemoLabels.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/options/ScheduleStyles.h"
#include "platform/system/SysUtils.h"
#include "foundation/view/VerInfos.h"

namespace {

// The width is a starting value, as the constructor may widen the dialog to fit its texts; the
// height stays.
constexpr int32_t DefaultDataDialogWidth = 560;
constexpr int32_t DefaultDataDialogHeight = 560;
// The room of a check box and its gap before an entry of the list of kinds.
constexpr int32_t KindIndicatorWidth = 32;

// What one kind of default data copies: the sub-folder of Source/ and of the data folder, and
// the file names or masks.
struct RDefaultKind {
  // The text of the kind's row in the check list; its measured width also helps to decide how wide
  // the dialog gets.
  const char* Caption;
  const char* SubFolder;
  // Entries with a '*' are searched for as masks in the preview, others are listed as they stand.
  // The default styles have none, because their files come from the presets.
  std::vector<const char*> Names;
};

// The entries must stay in the order of TDefaultDataKind, with one for each value before
// ddKindCount: KindFiles and CopySelected use the kind as an index without a further check against
// the table's size. The table is built on the first call and shared afterwards.
const std::vector<RDefaultKind>& DefaultKinds() {
  static const std::vector<RDefaultKind> kinds = {
      {"「各種追加」用定義ファイル", "", {"AddPropertys.vld"}},
      {"デフォルト予定帳",
       "",
       {"スケジュール.vld", "イベント.vld", "誕生日.vld", "日記.vld", "Ａさんのスケジュール.vld",
        "Ｂさんのスケジュール.vld", "Ｃさんのスケジュール.vld"}},
      {"サンプル予定帳", "", {"サンプルスケジュール.vld", "今日の出来事.vld", "有名人の誕生日.vld"}},
      {"デフォルトスタイル", "Style/", {}},
      {"サンプルスタイル", "Style/", {"*.vls"}},
      {"デフォルトアイコン", "Icon/", {"*.bmp"}},
      {"デフォルト画像ファイル", "Image/", {"*.jpg"}},
      {"デフォルトサウンドファイル", "Sound/", {"*.wav"}},
  };
  return kinds;
}

// The weather icons that follow the default icons.
constexpr char WeatherFolder[] = "Icon/Weather/";
// Kept apart from the table because an entry there has a single SubFolder; KindFiles and
// CopySelected add this second folder for ddIcons.
constexpr char WeatherMask[] = "*.bmp";

// Only '*' marks a mask, so a name with '?' alone would count as a plain file name.
bool IsMask(const std::string& Name) { return Name.find('*') != std::string::npos; }

// The name becomes the last folder of the default data path, so a fallback is needed when there is
// no version information.
std::string InternalName() { return AppVerInfo ? AppVerInfo->GetInternalName() : std::string("Velmora"); }

// Throws instead of returning a result, so a copy run stops at the first folder that cannot be
// made.
void MakeFolder(const std::string& Folder) {
  if (!ForceDirectories(Folder)) throw Exception("フォルダ \"" + Folder + "\" を作成できません");
}

// Bounds holds edges, not a size: {12, 22, 532, 118} gives a label 520 wide and 96 high.
TMemoLabel* MakeMemoLabel(TWinControl* Parent, const std::string& Text, const TRect& Bounds) {
  auto* label = New<TMemoLabel>(Parent);
  label->SetParent(Parent);
  label->SetBounds(Bounds.Left, Bounds.Top, Bounds.Right - Bounds.Left, Bounds.Bottom - Bounds.Top);
  label->SetColor(clInfoBk);
  label->SetLeftMargin(8);
  label->SetRightMargin(8);
  label->SetTopMargin(8);
  label->SetBottomMargin(8);
  label->SetRoundWidth(8);
  label->SetWordrap(true);
  label->SetCaption(Text);
  return label;
}

// A group across the dialog at Top.
TGroupBox* MakeGroup(TWinControl* Parent, const std::string& Caption, int32_t Top, int32_t Height) {
  auto* group = New<TGroupBox>(Parent);
  group->SetParent(Parent);
  group->SetCaption(Caption);
  // 8 pixels stay free on both sides, which makes the group 544 wide in a dialog of 560.
  group->SetBounds(8, Top, DefaultDataDialogWidth - 16, Height);
  return group;
}

// The instance shared through GetVelmoraDefaultDialog; null until the first call and again after
// its destruction.
TVelmoraDefaultDialog* DefaultDialog = nullptr;

}  // namespace

// Lays the controls out for the starting width first and then widens them from measured text
// widths, so the later block depends on the positions set before it. The edit is filled with the
// default folder at the end.
TVelmoraDefaultDialog::TVelmoraDefaultDialog()
    : FStyleList(New<TScheduleStyleList>()), FWork(New<TStringList>()), FCopied(New<TStringList>()) {
  SetCaption("データの場所とデフォルトデータ");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, DefaultDataDialogWidth, DefaultDataDialogHeight);
  if (AppFont) Font.Assign(*AppFont);

  auto* folderGroup = MakeGroup(this, "データフォルダの設定", 8, 170);
  FMemoLabel = MakeMemoLabel(folderGroup,
                             "予定帳（スケジュールデータを保存するファイル）やスタイルファイルなどを保存する場所（データ"
                             "フォルダ）を入力してください。よくわからない場合は、初期値のままOKボタンをクリックしてくだ"
                             "さい。標準的な場所（マイドキュメント）に予定帳などのデータを保管します。",
                             {12, 22, DefaultDataDialogWidth - 28, 118});
  FEdit = New<TEdit>(folderGroup);
  FEdit->SetBounds(12, 130, DefaultDataDialogWidth - 140, 25);
  FButtonReference = New<TButton>(folderGroup);
  FButtonReference->SetCaption("参照(&R)...");
  FButtonReference->SetBounds(DefaultDataDialogWidth - 120, 130, 92, 25);
  FButtonReference->OnClick = [this](TObject*) { ButtonReferenceClick(); };

  auto* copyGroup = MakeGroup(this, "デフォルトデータのコピー", 186, 326);
  FMemoLabel1 = MakeMemoLabel(copyGroup,
                              "デフォルトデータを選択してデータフォルダにコピーします。初めてVelmoraを起動するときは全て"
                              "チェックを入れてください。コピー方法で「強制的に上書きコピーする」を選択すると、同名のファ"
                              "イルは消失しますのでご注意ください。上書きコピーする場合はあらかじめデータをバックアップし"
                              "ておくことをお薦めします。",
                              {12, 22, DefaultDataDialogWidth - 28, 120});
  // Two equal columns with gaps of 12 at the left, between them and at the right: (560 - 16 - 36)
  // / 2 = 254, so the right column starts at 24 + 254 = 278 and ends at 532 of 544.
  const int32_t half = (DefaultDataDialogWidth - 16 - 36) / 2;
  auto* label1 = New<TLabel>(copyGroup);
  label1->SetCaption("ファイルの選択(&F):");
  label1->SetBounds(12, 126, half, 18);
  FCheckListBoxFiles = New<TCheckListBox>(copyGroup);
  FCheckListBoxFiles->SetBounds(12, 146, half, 170);
  label1->SetFocusControl(FCheckListBoxFiles);
  std::vector<std::string> captions;
  // Adding the captions in table order is what makes a row's index usable as a kind.
  for (const RDefaultKind& kind : DefaultKinds()) captions.push_back(kind.Caption);
  FCheckListBoxFiles->SetItems(captions);
  FCheckListBoxFiles->OnClick = [this](TObject*) { CheckListBoxFilesClick(); };

  FRadioGroupOverWrite = New<TRadioGroup>(copyGroup);
  FRadioGroupOverWrite->SetCaption("コピー方法(&C):");
  FRadioGroupOverWrite->SetBounds(24 + half, 126, half, 80);
  // The order matters: index 1 is tested as "overwrite" in three methods, and index 0, the
  // default, copies only what is not there yet.
  FRadioGroupOverWrite->SetItems({"データフォルダに存在しないものだけコピーする", "強制的に上書きコピーする"});
  FRadioGroupOverWrite->SetItemIndex(0);
  FRadioGroupOverWrite->OnClick = [this](TObject*) { RadioGroupOverWriteClick(); };
  auto* label2 = New<TLabel>(copyGroup);
  label2->SetCaption("コピーされるファイル");
  label2->SetBounds(24 + half, 210, half, 18);
  FListBoxFiles = New<TCustomListBox>(copyGroup);
  FListBoxFiles->SetParent(copyGroup);
  FListBoxFiles->SetBounds(24 + half, 230, half, 86);
  FListBoxFiles->SetTabStop(false);

  FOKBtn = New<TButton>(this);
  FOKBtn->SetCaption("OK");
  FOKBtn->Default = true;
  // OK ends the dialog itself, once the folder is one it can take (OKBtnClick).
  FOKBtn->SetBounds(DefaultDataDialogWidth - 176, DefaultDataDialogHeight - 38, 80, 28);
  FOKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
  FCancelBtn = New<TButton>(this);
  FCancelBtn->SetCaption("キャンセル");
  FCancelBtn->Cancel = true;
  FCancelBtn->ModalResult = mrCancel;
  FCancelBtn->SetBounds(DefaultDataDialogWidth - 88, DefaultDataDialogHeight - 38, 80, 28);

  // Every text gets the room its font needs: the copy methods take the width their longest entry
  // needs, the kinds keep theirs, and the dialog grows when the two do not fit side by side.
  const int32_t inner = copyGroup->GetWidth() - 36;
  const int32_t radioWidth = std::max(half, FRadioGroupOverWrite->GetPreferredSize().X);
  TBitmap measure;
  // The texts must be measured in the list's own font, otherwise the widths would not fit what is
  // drawn.
  measure.Canvas()->Font.Assign(FCheckListBoxFiles->Font);
  int32_t kindsWidth = 0;
  for (const std::string& caption : captions) kindsWidth = std::max(kindsWidth, measure.Canvas()->TextWidth(caption));
  // The list gets what the copy methods leave over, but at least its longest caption plus the
  // check box. With radioWidth 300 and kindsWidth 200 that is max(208, 232) = 232, and the dialog
  // grows by 232 + 300 - 508 = 24.
  const int32_t listWidth = std::max(inner - radioWidth, kindsWidth + KindIndicatorWidth);
  const int32_t grow = std::max(0, listWidth + radioWidth - inner);
  if (grow > 0) {
    SetWidth(GetWidth() + grow);
    // Controls that span the dialog get wider, while those at its right edge move by the same
    // amount and keep their size.
    for (TControl* c : std::initializer_list<TControl*>{folderGroup, copyGroup, FMemoLabel, FMemoLabel1, FEdit})
      c->SetWidth(c->GetWidth() + grow);
    for (TControl* c : std::initializer_list<TControl*>{FButtonReference, FOKBtn, FCancelBtn})
      c->SetLeft(c->GetLeft() + grow);
  }
  // Both columns are set even when nothing grew, since the split between them may have moved away
  // from the middle.
  label1->SetWidth(listWidth);
  FCheckListBoxFiles->SetWidth(listWidth);
  for (TControl* c : std::initializer_list<TControl*>{FRadioGroupOverWrite, label2, FListBoxFiles})
    c->SetBounds(24 + listWidth, c->GetTop(), radioWidth, c->GetHeight());

  if (Font.GetName() != "メイリオ") FMemoLabel->SetLineSpace(6);
  FEdit->SetText(DefaultFolder());
}

TVelmoraDefaultDialog::~TVelmoraDefaultDialog() {
  // Without this, GetVelmoraDefaultDialog would go on returning the destroyed dialog. The
  // comparison keeps another instance from clearing the shared pointer.
  if (DefaultDialog == this) DefaultDialog = nullptr;
}

// The parts are joined as they are, so the documents folder has to arrive with its delimiter
// already at the end.
std::string TVelmoraDefaultDialog::DefaultFolder() {
  std::string documents;
  GetMyDocumentsFolder(documents);
  return documents + InternalName() + "/";
}

void TVelmoraDefaultDialog::SetDataPath(const std::string& Folder) {
  FEdit->SetText(Folder.empty() ? DefaultFolder() : IncludeTrailingPathDelimiter(Folder));
}

// The edit is the only place the folder is kept, so text typed by the user counts at once, even
// before OK.
std::string TVelmoraDefaultDialog::GetDataPath() const { return IncludeTrailingPathDelimiter(FEdit->GetText()); }

std::string TVelmoraDefaultDialog::GetSourceFolder() { return IncludeTrailingPathDelimiter(ProgramFolder() + "Source"); }

// FFirstRun is kept for OKBtnClick, which runs while ShowModal does. A later call with false does
// not untick anything: the shared dialog keeps the ticks it had.
bool TVelmoraDefaultDialog::Execute(bool FirstRun) {
  FFirstRun = FirstRun;
  if (FirstRun) {
    for (int32_t i = 0; i < FCheckListBoxFiles->Count(); ++i) FCheckListBoxFiles->SetChecked(i, true);
  }
  return ShowModal() == mrOk;
}

void TVelmoraDefaultDialog::ButtonReferenceClick() {
  // dir goes in with the current folder and comes back with the chosen one; the edit is changed
  // only when SelectFolder returns true.
  std::string dir = FEdit->GetText();
  if (SelectFolder("データの保存場所を選んでください。", dir)) FEdit->SetText(dir);
}

// Only warns, and the choice stands. The setting itself is read from the radio group when the
// copying starts.
void TVelmoraDefaultDialog::RadioGroupOverWriteClick() {
  if (FRadioGroupOverWrite->GetItemIndex() == 1)
    ShowWarningMessage(
        "「コピーされるファイル」と同名のファイルが存在しても強制的に上書きされます。あらかじめバックアップを取ってから"
        "コピーを実行してください。",
        true);
}

std::vector<std::string> TVelmoraDefaultDialog::KindFiles(int32_t Kind) {
  std::vector<std::string> names;
  // An index outside the kinds, such as -1 for no selected row, gives an empty list and never
  // reaches the table.
  if (Kind < 0 || Kind >= ddKindCount) return names;
  if (Kind == ddDefaultStyles) {
    // These names come from the presets, not from a folder: each is the style's name plus the
    // list's file extension.
    FStyleList->CreatePresets();
    for (int32_t i = 0; i < FStyleList->GetCount(); ++i)
      names.push_back(FStyleList->GetStyle(i)->GetName() + FStyleList->GetFileExt());
    return names;
  }
  const RDefaultKind& kind = DefaultKinds()[static_cast<size_t>(Kind)];
  auto addMatches = [&](const std::string& SubFolder, const std::string& Mask) {
    // FWork is a scratch list read from index 0 after each search. GetFileList therefore has to
    // start it afresh, or the weather search for ddIcons would add the icons before it a second
    // time.
    GetFileList(GetSourceFolder() + SubFolder, FWork.get(), Mask, false, false, false);
    for (int32_t i = 0; i < FWork->GetCount(); ++i) names.push_back(FWork->Get(i));
  };
  // Plain names are added without looking whether the source file is there; only masks are
  // resolved against the source folder.
  for (const char* name : kind.Names) {
    if (IsMask(name)) addMatches(kind.SubFolder, name);
    else names.push_back(name);
  }
  if (Kind == ddIcons) addMatches(WeatherFolder, WeatherMask);
  return names;
}

// Previews the selected row, whether it is ticked or not. The copy method plays no part, so files
// that a copy would skip because they exist are listed too.
void TVelmoraDefaultDialog::CheckListBoxFilesClick() {
  TStringList* items = FListBoxFiles->Items();
  items->Clear();
  for (const std::string& name : KindFiles(FCheckListBoxFiles->GetItemIndex())) items->Add(name);
  // Goes back to the top, as the list may have been scrolled further down for a longer kind.
  FListBoxFiles->SetTopIndex(0);
  FListBoxFiles->Invalidate();
}

// Called once for each name or mask, so the folder is ensured each time before its files are
// copied. FCopied is passed on to collect names across the calls, which is why it is cleared in
// CopySelected and not here.
void TVelmoraDefaultDialog::CopyKind(const std::string& SubFolder, const std::string& NameOrMask) {
  const std::string destination = IncludeTrailingPathDelimiter(GetDataPath() + SubFolder);
  MakeFolder(destination);
  const bool overwrite = FRadioGroupOverWrite->GetItemIndex() == 1;
  CopyFolderFiles(GetSourceFolder() + SubFolder, destination, NameOrMask, overwrite, FCopied.get());
}

// Goes by the ticks, not by the selected row, and takes the kinds in enum order. An exception from
// MakeFolder ends the run, and kinds already copied stay in place.
void TVelmoraDefaultDialog::CopySelected() {
  FCopied->Clear();
  const bool overwrite = FRadioGroupOverWrite->GetItemIndex() == 1;
  for (int32_t k = 0; k < ddKindCount; ++k) {
    if (!FCheckListBoxFiles->GetChecked(k)) continue;
    const RDefaultKind& kind = DefaultKinds()[static_cast<size_t>(k)];
    // Presets have no files in the source folder, so FStyleList writes them itself and CopyKind is
    // bypassed. The copy method still applies through overwrite.
    if (k == ddDefaultStyles) {
      const std::string folder = GetDataPath() + kind.SubFolder;
      MakeFolder(folder);
      FStyleList->SavePresetFiles(folder, overwrite);
      continue;
    }
    for (const char* name : kind.Names) CopyKind(kind.SubFolder, name);
    if (k == ddIcons) CopyKind(WeatherFolder, WeatherMask);
  }
}

// Both checks come before any copying, and each returns without a modal result, so the dialog
// stays open for a correction. The second looks at the text as typed: "/home/data" passes, "data"
// and an empty edit are refused. Emptiness is tested first because the first character is read
// after it.
void TVelmoraDefaultDialog::OKBtnClick() {
  // The settings file, which the plug-ins read too, holds the folder on one line of its own.
  const std::string folder = GetDataPath();
  if (folder.find_first_of("\r\n") != std::string::npos) {
    ShowErrorMessage("データの場所 \"" + folder +
                         "\" の名前には改行が含まれているため、データの場所にできません。\r\n"
                         "改行を含まないフォルダを指定してください。",
                     true);
    return;
  }
  // A folder named from wherever the program happened to be started would be another folder at
  // the next start: only a name that says where the folder lies from the top is taken.
  if (FEdit->GetText().empty() || FEdit->GetText()[0] != '/') {
    ShowErrorMessage("データの場所 \"" + FEdit->GetText() +
                         "\" はどこにあるフォルダかがわからないため、データの場所にできません。\r\n"
                         "\"/\" から始まるフォルダの場所で指定してください（例: " +
                         DefaultFolder() + "）。",
                     true);
    FEdit->SetFocus();
    return;
  }
  // Copying comes before the modal result: if it throws, the result is not set and the dialog does
  // not end as accepted.
  CopySelected();
  SetModalResult(mrOk);
  // Hidden first, so that the summary appears after the dialog has gone from the screen.
  Hide();
  // The summary is skipped on a first run, but FCopied keeps the names for GetCopiedFiles.
  if (FFirstRun) return;
  std::string text = "下記のファイルがコピーされました。\r\n\r\n";
  for (int32_t i = 0; i < FCopied->GetCount(); ++i) text += FCopied->Get(i) + "\r\n";
  ShowInfoMessage(FCopied->GetCount() > 0 ? text : std::string("コピーされたファイルはありません。"), false);
}

// Every caller gets the same instance, so the folder, ticks and copy method from the last use are
// still there. Registering it with the application happens once, right after it is made.
TVelmoraDefaultDialog* GetVelmoraDefaultDialog() {
  if (!DefaultDialog) {
    DefaultDialog = New<TVelmoraDefaultDialog>();
    AddApplicationObject(DefaultDialog);
  }
  return DefaultDialog;
}
