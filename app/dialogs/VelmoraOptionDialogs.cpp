/*
 * Builds the option dialog's controls in code on two tab pages and hands out one shared instance
 * of it. The controls themselves hold the settings, so a caller fills the dialog through its
 * setters, runs Execute and, when that gives true, reads the getters. The sound folder has to be
 * listed before the sound names are set, because a name is looked up in the list of that moment.
 * Cancel puts nothing back in the controls, so a caller sets the values again before the next
 * opening.
 */
#include "app/dialogs/VelmoraOptionDialogs.h"

#include <algorithm>

#include "platform/system/AppEvents.h"
#include "platform/controls/ComboBoxes.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/calendar/SunRise.h"

namespace {

constexpr int32_t OptionDialogWidth = 380;
constexpr int32_t OptionDialogHeight = 300;

TVelmoraOptionDialog* OptionDialog = nullptr;

template <typename T>
T* Make(TWinControl* Parent, const std::string& Caption, int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  T* control = New<T>(Parent);
  control->SetParent(Parent);
  // An empty caption is skipped, so the control keeps the caption it was made with.
  if (!Caption.empty()) control->SetCaption(Caption);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

}  // namespace

TVelmoraOptionDialog::TVelmoraOptionDialog() {
  SetCaption("オプションの設定");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, OptionDialogWidth, OptionDialogHeight);
  if (AppFont) Font.Assign(*AppFont);

  FPageControl = Make<TPageControl>(this, "", 8, 8, OptionDialogWidth - 16, OptionDialogHeight - 8 - 12 - 25 - 8);
  auto* notice = New<TTabSheet>(FPageControl);
  notice->SetCaption("通知");
  auto* other = New<TTabSheet>(FPageControl);
  other->SetCaption("その他");

  const int32_t w = OptionDialogWidth - 48;
  FCheckBoxChimeEnabled = Make<TCheckBox>(notice, "時報を鳴らす(&C)", 8, 8, w, 20);
  TLabel* labelChime = Make<TLabel>(notice, "時報ファイル名(&F):", 8, 34, 140, 16);
  TLabel* labelAlarm = Make<TLabel>(notice, "アラームファイル名(&A):", 8, 62, 140, 16);
  TLabel* labelArea = Make<TLabel>(notice, "日出没地(&S):", 8, 146, 140, 16);
  // The boxes start right of the widest of their labels.
  const int32_t boxLeft = 10 + std::max({labelChime->GetWidth(), labelAlarm->GetWidth(), labelArea->GetWidth()});
  // The width makes up for the left edge: with labels 140 wide the box starts at 150 and is 332 -
  // 150 + 8 = 190 wide, ending at 340 like the check boxes.
  FComboBoxChime = Make<TComboBox>(notice, "", boxLeft, 30, w - boxLeft + 8, 22);
  FComboBoxChime->SetEditable(true);
  FComboBoxAlarm = Make<TComboBox>(notice, "", boxLeft, 58, w - boxLeft + 8, 22);
  FComboBoxAlarm->SetEditable(true);
  FCheckBoxSunriseEnabled = Make<TCheckBox>(notice, "日の出を知らせる(&U)", 8, 92, w, 20);
  FCheckBoxSunsetEnabled = Make<TCheckBox>(notice, "日没を知らせる(&Z)", 8, 116, w, 20);
  FComboBoxSunriseAreaNo = Make<TComboBox>(notice, "", boxLeft, 142, w - boxLeft + 8, 22);
  labelChime->SetFocusControl(FComboBoxChime);
  labelAlarm->SetFocusControl(FComboBoxAlarm);
  labelArea->SetFocusControl(FComboBoxSunriseAreaNo);
  std::vector<std::string> places;
  for (const RSunrisePlace& p : SunrisePlaces) places.push_back(p.Name);
  // The entries keep the order of SunrisePlaces, so an entry's index is the area number that
  // GetSunriseAreaNo gives; in a reordered table a kept number would mean another place.
  FComboBoxSunriseAreaNo->SetItems(places);
  FComboBoxSunriseAreaNo->SetItemIndex(23);
  Make<TLabel>(notice, "※日出没時刻は数分の誤差があります。", 60, 172, w - 52, 16);

  FCheckBoxClickSelectScheduleAndEdit = Make<TCheckBox>(other, "選択予定クリックで件名の修正(&N)", 8, 8, w, 20);
  FCheckBoxIME = Make<TCheckBox>(other, "予定入力時にIMEを自動起動する(&J)", 8, 32, w, 20);
  FCheckBoxStatusBarVisible = Make<TCheckBox>(other, "ステータスバーを表示する(&S)", 8, 56, w, 20);
  FCheckBoxLeftClickCursorShow = Make<TCheckBox>(other, "左クリックで日付カーソル表示(&C)", 8, 80, w, 20);
  FPageControl->SetActivePageIndex(0);

  // No click handler is needed: the ModalResult of the pressed button ends ShowModal and reaches
  // Execute.
  FOKBtn = Make<TButton>(this, "OK", OptionDialogWidth - 12 - 160, OptionDialogHeight - 12 - 25, 75, 25);
  FOKBtn->Default = true;
  FOKBtn->ModalResult = mrOk;
  FCancelBtn = Make<TButton>(this, "キャンセル", OptionDialogWidth - 12 - 75, OptionDialogHeight - 12 - 25, 75, 25);
  FCancelBtn->Cancel = true;
  FCancelBtn->ModalResult = mrCancel;
}

TVelmoraOptionDialog::~TVelmoraOptionDialog() {
  // The constructor is public, so a dialog other than the shared one may end here and must leave
  // the pointer alone.
  if (OptionDialog == this) OptionDialog = nullptr;
}

bool TVelmoraOptionDialog::Execute() { return ShowModal() == mrOk; }

void TVelmoraOptionDialog::SetSoundFolder(const std::string& Folder) {
  // Read at every opening: a sound put into the folder meanwhile is listed too.
  TStringList files;
  GetFileList(Folder, &files, "*.wav", false, false, false);
  std::vector<std::string> names;
  for (int32_t i = 0; i < files.GetCount(); ++i) names.push_back(files.Get(i));
  FComboBoxChime->SetItems(names);
  FComboBoxAlarm->SetItems(names);
}

void TVelmoraOptionDialog::SelectSound(TComboBox* Combo, const std::string& Name) {
  const int32_t index = Combo->IndexOf(Name);
  // A missing name gives a negative index, which clears the choice; the text is set after that, so
  // that clearing cannot wipe it.
  Combo->SetItemIndex(index);
  // A stored name the folder does not list (a sound gone, a name typed by hand) stays in the box:
  // OK writes what the box shows.
  if (index < 0) Combo->SetText(Name);
}

TVelmoraOptionDialog* GetVelmoraOptionDialog() {
  if (!OptionDialog) {
    OptionDialog = New<TVelmoraOptionDialog>();
    AddApplicationObject(OptionDialog);
  }
  return OptionDialog;
}
