/*
 * Lets a person write a diary entry and hands it over as an item of the add list. The settings are
 * read first; in the settings mode just the dialog runs and no controls or list are made.
 * Otherwise the controls, the list and its item 0 follow in that order, and from then on SyncItem
 * copies date, title and text into that item at each change, while pictures are attached to it
 * directly. OK writes the list as it stands, Cancel writes it empty. The image panel is a preview;
 * the item receives the picture's file name.
 */
#include "plugins/diary/VelmoraAddDiaryMains.h"

#include <cmath>

#include "plugins/common/AddExchanges.h"
#include "platform/controls/Choices.h"
#include "platform/system/Clipboard.h"
#include "foundation/calendar/Dates.h"
#include "platform/controls/Dialogs.h"
#include "foundation/drawing/DrawUtils.h"
#include "app/controls/EditDates.h"
#include "editor/EditorStyles.h"
#include "editor/EditorViews.h"
#include "editor/Editors.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "platform/controls/Menus.h"
#include "plugins/common/PluginPrograms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "plugins/diary/VelmoraAddDiaryDialogs.h"
#include "plugins/common/VelmoraPlugins.h"

namespace {

const char DiaryPluginName[] = "VelmoraAddDiary";
constexpr int32_t DiaryEditorStyle = 27;
const char PictureFilter[] =
    "すべてのファイル (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|JPEG イメージファイル (*.jpg)|*.jpg|"
    "JPEG イメージファイル (*.jpeg)|*.jpeg|ビットマップ (*.bmp)|*.bmp";

}  // namespace

void ReadDiarySettings(const TMemIniFile& Ini, RDiarySettings& Settings) {
  // A fresh structure supplies the default for each missing key, so the defaults are kept in one
  // place, the structure itself.
  const RDiarySettings defaults;
  Settings.SaveFileName = Ini.ReadString(OptionSection, "SaveFileName", defaults.SaveFileName);
  Settings.Rank = Ini.ReadInteger(OptionSection, "Rank", defaults.Rank);
  Settings.FontName = Ini.ReadString(OptionSection, "FontName", defaults.FontName);
  Settings.FontSize = Ini.ReadInteger(OptionSection, "FontSize", defaults.FontSize);
  Settings.ImeOpen = Ini.ReadBool(OptionSection, "ImeOpen", defaults.ImeOpen);
}

void WriteDiarySettings(TMemIniFile& Ini, const RDiarySettings& Settings) {
  Ini.WriteString(OptionSection, "SaveFileName", Settings.SaveFileName);
  Ini.WriteInteger(OptionSection, "Rank", Settings.Rank);
  Ini.WriteString(OptionSection, "FontName", Settings.FontName);
  Ini.WriteInteger(OptionSection, "FontSize", Settings.FontSize);
  Ini.WriteBool(OptionSection, "ImeOpen", Settings.ImeOpen);
}

// ---------------------------------------------------------------------------------------------
// TDiaryImagePanel

TDiaryImagePanel::TDiaryImagePanel(TControl* AOwner) : TCustomControl(AOwner) {}

TDiaryImagePanel::~TDiaryImagePanel() = default;

void TDiaryImagePanel::LoadPicture(const std::string& FileName) {
  // Loaded into a local bitmap first, so a load that throws leaves the picture shown so far in
  // place.
  TOwned<TBitmap> picture = MakeOwned<TBitmap>();
  const std::string ext = LowerCase(ExtractFileExt(FileName));
  // The extension alone decides, in any case: "A.JPG" is read as JPEG, and whatever is not .jpg or
  // .jpeg is read as a bitmap.
  if (ext == ".jpg" || ext == ".jpeg") picture->LoadFromJpegFile(FileName);
  else picture->LoadFromFile(FileName);
  FPicture = std::move(picture);
  // Fitted into the panel less 2 pixels all round, keeping its proportions, centred.
  TRect area;
  GrowRect(GetClientRect(), -2, area);
  // In a client area of 416 x 128 the room is 412 x 124, so a 1600 x 1200 picture is shown about
  // 165 x 124. Paint reuses this rectangle.
  FitRectToAspect(area, TPoint{FPicture->GetWidth(), FPicture->GetHeight()}, FImageRect);
  Invalidate();
}

void TDiaryImagePanel::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush.Style = bsSolid;
  canvas->Brush.Color = Color;
  canvas->FillRect(GetClientRect());
  canvas->DrawEdge(GetClientRect(), BDR_SUNKENOUTER, BF_RECT);
  // The caption is the hint for an empty panel; a loaded picture takes its place.
  if (FPicture) {
    canvas->StretchDraw(FImageRect, *FPicture);
    return;
  }
  canvas->Font.Assign(Font);
  canvas->Brush.Style = bsClear;
  const std::string text = GetCaption();
  canvas->TextOut((GetWidth() - canvas->TextWidth(text)) / 2, (GetHeight() - canvas->TextHeight(text)) / 2, text);
}

// ---------------------------------------------------------------------------------------------
// TVelmoraAddDiaryMain

TVelmoraAddDiaryMain::TVelmoraAddDiaryMain(const std::vector<std::string>& Args) {
  // Fills FDataPath as well, which both the settings dialog and the add list need below.
  std::unique_ptr<TMemIniFile> ini = OpenAddPluginForm(*this, "日記の入力", DiaryPluginName, FDataPath);
  ReadDiarySettings(*ini, FSettings);
  if (IsSettingsStart(Args)) {
    FSettingsOnly = true;
    RunSettings(*ini);
    // FScheduleList has not been created at this point, and RunAddPlugin does not run the form
    // when SettingsOnly is true.
    return;
  }
  CreateControls();
  FScheduleList = CreateAddList(FDataPath);
  // Today is the starting value; LoadAddFile replaces it when the exchange file brings a valid
  // date.
  EditDate->SetDate(TodayDate);
  LoadAddFile();
  // SyncItem, AttachPicture and the lines below work on item 0, so the list must hold one even
  // when nothing was loaded.
  if (FScheduleList->Count() == 0) FScheduleList->Add(std::string());
  const TImeMode ime = FSettings.ImeOpen ? imOpen : imDontCare;
  LabeledEditTitle->SetImeMode(ime);
  Editor->SetImeMode(ime);
  if (TViewInfo* info = Editor->GetStyle()->GetViewInfo(0)) {
    info->SetFontName(FSettings.FontName);
    info->SetFontSize(FSettings.FontSize);
  }
  TScheduleItem* item = FScheduleList->GetItem(0);
  // Rank and book come from the plug-in's settings and replace what a loaded line may have said.
  item->SetRank(FSettings.Rank);
  // The settings keep the book's title without its extension, so it is added here.
  item->SetSaveFileName(FSettings.SaveFileName + ".vld");
  // SyncItem ignores changes while this flag is set. A date set before this point still reaches
  // the item, because OK stays disabled until a title is entered, and that change copies all the
  // fields.
  FSettingDate = false;
}

TVelmoraAddDiaryMain::~TVelmoraAddDiaryMain() = default;

void TVelmoraAddDiaryMain::RunSettings(TMemIniFile& Ini) {
  TVelmoraAddDiaryDialog dialog;
  // The book list is filled before the settings are shown, so that the saved book can be found in
  // it.
  dialog.SetDataPath(FDataPath);
  dialog.SetSettings(FSettings);
  dialog.PageControl->SetActivePageIndex(0);
  // Anything but OK leaves both FSettings and the file as they were.
  if (dialog.ShowModal() != mrOk) return;
  dialog.GetSettings(FSettings);
  WriteDiarySettings(Ini, FSettings);
  // The result is not needed: a failed write is already reported in there, and the program ends
  // after this.
  WritePluginIni(Ini);
}

void TVelmoraAddDiaryMain::CreateControls() {
  SetClientWidth(440);
  SetClientHeight(476);
  Position = poScreenCenter;
  SetAcceptFiles(true);
  OnDropFiles = [this](const std::vector<std::string>& Files) { DropFiles(Files); };

  EditDate = New<TEditDate>(this);
  EditDate->SetParent(this);
  EditDate->SetLeft(12);
  EditDate->SetTop(12);
  EditDate->OnChange = [this](TObject*) { SyncItem(); };
  LabelTitle = new TLabel(this);
  LabelTitle->SetCaption("タイトル(&T):");
  LabelTitle->SetBounds(12, 44, 200, 18);
  LabeledEditTitle = new TEdit(this, this);
  LabeledEditTitle->SetBounds(12, 62, 416, 22);
  // OKBtn is created further down, so the title must not change before CreateControls has come
  // that far.
  LabeledEditTitle->OnChange = [this](TObject*) {
    SyncItem();
    OKBtn->SetEnabled(!LabeledEditTitle->GetText().empty());
  };
  LabelBody = new TLabel(this);
  LabelBody->SetCaption("本文(&B):");
  LabelBody->SetBounds(12, 92, 200, 18);

  PanelImage = New<TDiaryImagePanel>(this);
  PanelImage->SetParent(this);
  PanelImage->SetCaption("ここに画像をドラッグしてください");
  PanelImage->SetBounds(12, 300, 416, 128);
  PanelImage->Color = clWindow;

  Editor = New<TEditor>(this);
  Editor->SetParent(this);
  // The editor fills the gap between label and panel, which is why the panel is created first: the
  // label ends at 110, the editor starts at 114 and is 300 - 110 - 12 = 178 high, ending 8 above
  // the panel.
  const int32_t labelBottom = LabelBody->GetTop() + LabelBody->GetHeight();
  Editor->SetBounds(LabelBody->GetLeft(), labelBottom + 4, LabeledEditTitle->GetWidth(),
                    PanelImage->GetTop() - labelBottom - 12);
  Editor->SetBorderStyle(cbSingle);
  Editor->SetStyleIndex(DiaryEditorStyle);
  Editor->SetAnchors(akLeft | akTop | akRight | akBottom);
  Editor->OnChange = [this](TObject*) { SyncItem(); };
  // Has to follow the creation of the editor, to which the menu is attached.
  CreatePopupMenu();

  ButtonFilename = new TButton(this);
  ButtonFilename->SetCaption("参照(&F)...");
  ButtonFilename->SetBounds(12, 440, 90, 25);
  ButtonFilename->OnClick = [this](TObject*) { ButtonFilenameClick(); };
  OKBtn = new TButton(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->SetEnabled(false);
  OKBtn->SetBounds(272, 440, 75, 25);
  OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
  CancelBtn = new TButton(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->SetBounds(353, 440, 75, 25);
  CancelBtn->OnClick = [this](TObject*) { CancelBtnClick(); };
}

void TVelmoraAddDiaryMain::CreatePopupMenu() {
  FPopupMenu = std::make_unique<TPopupMenu>();
  PopupMenu = FPopupMenu.get();
  auto add = [this](const char* Caption, std::function<void()> Action) {
    auto* item = New<TMenuItem>();
    item->SetCaption(Caption);
    // The handler holds its own copy of Action, since it runs long after this call has returned.
    // The separator passes none and gets no handler.
    if (Action) item->OnClick = [Action](TObject*) { Action(); };
    PopupMenu->Items()->Add(item);
    return item;
  };
  // The view is asked for when the entry is chosen, not when the menu is built.
  ActionCut = add("切り取り", [this] { Editor->GetView()->CutToClipboard(0); });
  ActionCopy = add("コピー", [this] { Editor->GetView()->CopyToClipboard(0); });
  ActionPaste = add("貼り付け", [this] { Editor->GetView()->PasteFromClipboard(); });
  add("-", nullptr);
  ActionUndo = add("元に戻す", [this] { Editor->GetView()->GetUndo()->Undo(); });
  ActionRedo = add("やり直し", [this] { Editor->GetView()->GetUndo()->Redo(); });
  // Selection, clipboard and undo state change while the person types, so the entries are enabled
  // anew each time the menu opens.
  PopupMenu->OnPopup = [this](TObject*) { UpdateActions(); };
  Editor->PopupMenu = PopupMenu;
}

void TVelmoraAddDiaryMain::UpdateActions() {
  TEditorView* view = Editor->GetView();
  const bool selected = view->GetSelected();
  const bool writable = !view->IsReadOnly();
  ActionCut->SetEnabled(selected && writable);
  // Copying changes nothing in the text, so unlike cutting and pasting it is also offered when the
  // view is read-only.
  ActionCopy->SetEnabled(selected);
  ActionPaste->SetEnabled(ClipboardHasText() && writable);
  ActionUndo->SetEnabled(view->GetUndo()->CanUndo());
  ActionRedo->SetEnabled(view->GetUndo()->CanRedo());
}

// Only the date of the loaded item is shown in the form. The item itself stays in the list as item
// 0, so fields that the form does not overwrite are kept.
void TVelmoraAddDiaryMain::LoadAddFile() {
  TScheduleItem* item = LoadAddItem(FScheduleList.get());
  const RDate date = item ? item->Date()->GetMainDate() : NoDate;
  if (CheckDate(date) == TDateCheck::ckValid) EditDate->SetDate(date);
}

void TVelmoraAddDiaryMain::SyncItem() {
  // Controls can report changes before the list exists, and after Cancel has emptied it; there is
  // no item to fill then.
  if (FSettingDate || !FScheduleList || FScheduleList->Count() == 0) return;
  TScheduleItem* item = FScheduleList->GetItem(0);
  // All three fields are copied whichever control changed, so the item matches the whole form
  // after any single change.
  item->Date()->SetMainDate(EditDate->GetDate());
  item->SetCaption(LabeledEditTitle->GetText());
  std::string text;
  Editor->GetText(text);
  item->SetMemo(text);
}

void TVelmoraAddDiaryMain::AttachPicture(const std::string& FileName) {
  PanelImage->SetCaption(std::string());
  TScheduleItem* item = FScheduleList->GetItem(0);
  item->CreateAttach()->Add(FileName);
  PanelImage->LoadPicture(FileName);
}

void TVelmoraAddDiaryMain::DropFiles(const std::vector<std::string>& Files) {
  // With several files dropped at once, each goes through AttachPicture and the panel ends up
  // showing the last.
  for (const std::string& file : Files) AttachPicture(file);
}

void TVelmoraAddDiaryMain::ButtonFilenameClick() {
  TOpenPictureDialog dialog;
  dialog.Filter = PictureFilter;
  if (dialog.Execute()) AttachPicture(dialog.FileName);
}

void TVelmoraAddDiaryMain::OKBtnClick() {
  // Nothing has to be collected from the controls here, as SyncItem has kept the item up to date.
  WriteAddItems(FScheduleList.get());
  Close();
}

void TVelmoraAddDiaryMain::CancelBtnClick() {
  // The list must be written before the form closes, because the main program reads the file when
  // the plug-in ends.
  CancelAddItems(FScheduleList.get());
  Close();
}
