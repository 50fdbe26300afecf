/*
 * Shows the birthday entry form and turns its boxes and dates into schedule items for the add
 * exchange. The constructor either runs the settings dialog alone, or creates the controls, loads
 * the item handed in and opens the preview. After that the edits and check boxes lead to
 * RebuildItems, which writes the form's state into FScheduleList and shows the list's text in the
 * memo. OK hands over that list as last rebuilt, so a new input needs a handler that ends in
 * RebuildItems.
 */
#include "plugins/birthday/VelmoraAddBirthdayMains.h"

#include "foundation/calendar/Dates.h"
#include "app/controls/EditDates.h"
#include "app/controls/EnabledGroupBoxes.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "app/controls/MemoLabels.h"
#include "foundation/view/MessageBoxes.h"
#include "plugins/common/PluginPrograms.h"
#include "plugins/common/AddExchanges.h"
#include "platform/controls/Choices.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/painting/StockGlyphs.h"
#include "platform/system/SysUtils.h"
#include "plugins/birthday/VelmoraAddBirthdayDialogs.h"
#include "plugins/common/VelmoraPlugins.h"

const char BirthdayIcon[] = "誕生日.bmp";

namespace {

const char BirthdayPluginName[] = "VelmoraAddBirthday";
const char SaveFileNameKey[] = "FSaveFileName";
const char DefaultSaveFileName[] = "誕生日";
const char OptionPlain[] = "* %b2 %z";
const char OptionDetails[] = "* %b2 %z %k %p";
const char AnniversaryLine[] = "?^/?/?~>/>/> &&(?/?/?~>/>/>) &o(* %c) 名前";
const char FormatHint[] = "直接記述書式";
// The closed form is this height less the preview: 416 - 64 = 352, just below the buttons, which
// end at 322 + 25 = 347. The open form is 424 high, as the preview ends at 354 + 64 = 418.
constexpr int32_t HeightWithoutPreview = 416;
constexpr int32_t HeightWithPreview = 424;
constexpr int32_t PreviewHeight = 64;
constexpr RDate EveryYear{1, 0, 0};

// The date a pattern takes: the day itself, or every year's month and day without a year.
RDate PatternDate(const RDate& Date, bool UnknownYear) {
  return UnknownYear ? RDate{-1, Date.Month, Date.Day} : Date;
}

// An item without dates first gets an empty date set, so the caller can use the result without
// asking for the count.
TDateSet* FirstDateSet(TScheduleItem* Item) {
  if (Item->Date()->GetCount() == 0) Item->Date()->Add(std::string());
  return Item->Date()->Items(0);
}

}  // namespace

TVelmoraAddBirthdayMain::TVelmoraAddBirthdayMain(const std::vector<std::string>& Args) {
  std::unique_ptr<TMemIniFile> ini = OpenAddPluginForm(*this, "誕生日の入力", BirthdayPluginName, FDataPath);
  FSaveFileName = ini->ReadString(OptionSection, SaveFileNameKey, DefaultSaveFileName);
  if (IsSettingsStart(Args)) {
    FSettingsOnly = true;
    // Returns before CreateControls and CreateAddList: in a settings start the control pointers
    // and the list are not set up, and nothing after this may use them.
    RunSettings(*ini);
    return;
  }
  CreateControls();
  FScheduleList = CreateAddList(FDataPath);
  LoadAddFile();
  // RebuildItems writes into item 0 and gives up on an empty list, so a start without a loaded
  // item needs a blank one here.
  if (FScheduleList->Count() == 0) FScheduleList->Add(std::string());
  // Cleared only after loading, because RebuildItems does nothing while it is set. A rebuild set
  // off by filling the start date would find the death box unticked and destroy the end date
  // before LoadAddFile had read it.
  FLoading = false;
  RebuildItems();
  EditDateEnd->SetEnabled(CheckBoxDeathDate->GetChecked());
  // CreateControls left the preview hidden, so this toggle opens it and sets the button's first
  // hint.
  ActionFormatExecute();
}

TVelmoraAddBirthdayMain::~TVelmoraAddBirthdayMain() = default;

void TVelmoraAddBirthdayMain::RunSettings(TMemIniFile& Ini) {
  TVelmoraAddBirthdayDialog dialog;
  dialog.SetDataPath(FDataPath);
  dialog.SetSaveFileName(FSaveFileName);
  if (dialog.ShowModal() != mrOk) return;
  // The name typed, or chosen; an empty box keeps the book set before.
  const std::string name = dialog.GetSaveFileName();
  if (name.empty()) return;
  Ini.WriteString(OptionSection, SaveFileNameKey, name);
  WritePluginIni(Ini);
}

void TVelmoraAddBirthdayMain::CreateControls() {
  SetClientWidth(420);
  Position = poScreenCenter;
  // Gives each box RebuildItems as its handler; the two date boxes replace it with DateBoxClick,
  // which also updates what is enabled.
  auto check = [this](TWinControl* Parent, const char* Caption, int32_t Left, int32_t Top) {
    auto* box = new TCheckBox(Parent);
    box->SetCaption(Caption);
    box->SetBounds(Left, Top, 200, 20);
    box->OnClick = [this](TObject*) { RebuildItems(); };
    return box;
  };
  auto group = [this](int32_t Top, int32_t Height, bool Enabled) {
    auto* g = New<TEnabledGroupBox>(this, Enabled);
    g->SetParent(this);
    g->SetBounds(12, Top, 396, Height);
    return g;
  };
  auto dateEdit = [this](TWinControl* Parent) {
    auto* e = New<TEditDate>(this);
    e->SetParent(Parent);
    e->SetLeft(12);
    e->SetTop(20);
    e->OnChange = [this](TObject*) { RebuildItems(); };
    return e;
  };
  LabelName = new TLabel(this);
  LabelName->SetCaption("名前(&N):");
  LabelName->SetBounds(12, 12, 200, 18);
  LabeledEditName = new TEdit(this, this);
  LabeledEditName->SetBounds(12, 30, 396, 22);
  LabeledEditName->SetText("名前");
  LabeledEditName->OnChange = [this](TObject*) { RebuildItems(); };

  CheckBoxBirthDate = check(this, "生まれた日(&B):", 12, 62);
  // Ticked before DateBoxClick becomes the handler: that would reach UpdateEnabled, which uses
  // group boxes and check boxes not created yet.
  CheckBoxBirthDate->SetChecked(true);
  CheckBoxBirthDate->OnClick = [this](TObject*) { DateBoxClick(); };
  EnabledGroupBoxBirthDate = group(84, 76, true);
  EditDateStart = dateEdit(EnabledGroupBoxBirthDate);
  CheckBoxOptionDetails = check(EnabledGroupBoxBirthDate, "干支や星座も表示する(&S)", 12, 48);
  CheckBoxUnknownBirthYear = check(EnabledGroupBoxBirthDate, "生年不明(&K)", 220, 48);

  CheckBoxDeathDate = check(this, "亡くなった日(&D):", 12, 168);
  CheckBoxDeathDate->OnClick = [this](TObject*) { DateBoxClick(); };
  EnabledGroupBoxDeathDate = group(190, 124, false);
  EditDateEnd = dateEdit(EnabledGroupBoxDeathDate);
  CheckBoxDeath49Days = check(EnabledGroupBoxDeathDate, "四十九日法要を追加する(&G)", 12, 48);
  CheckBoxSeitan = check(EnabledGroupBoxDeathDate, "生誕を追加する(&R)", 220, 48);
  CheckBoxDeath1Year = check(EnabledGroupBoxDeathDate, "一周忌以降の法要を追加する(&O)", 12, 72);
  CheckBoxUnknownDeathYear = check(EnabledGroupBoxDeathDate, "没年不明(&X)", 220, 72);
  CheckBoxKyounen = check(EnabledGroupBoxDeathDate, "享年を追加する(&Y)", 12, 96);

  SpeedButtonFormat = New<TSpeedButton>(this);
  SpeedButtonFormat->SetParent(this);
  SpeedButtonFormat->SetBounds(12, 322, 24, 24);
  SpeedButtonFormat->SetShowHint(true);
  SetStockGlyph(*SpeedButtonFormat, TStockGlyph::Properties);
  SpeedButtonFormat->OnClick = [this](TObject*) { ActionFormatExecute(); };
  OKBtn = new TButton(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->SetBounds(252, 322, 75, 25);
  OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
  CancelBtn = new TButton(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->SetBounds(333, 322, 75, 25);
  CancelBtn->OnClick = [this](TObject*) { CancelBtnClick(); };

  MemoLabel = New<TMemoLabel>(this);
  MemoLabel->SetParent(this);
  MemoLabel->SetBounds(12, 354, 396, PreviewHeight);
  MemoLabel->SetColor(clMoneyGreen);
  MemoLabel->Pen.Style = psDot;
  MemoLabel->SetFrameShape(2);
  MemoLabel->SetVisible(false);
  SetClientHeight(HeightWithoutPreview - PreviewHeight);
  UpdateEnabled();
}

void TVelmoraAddBirthdayMain::LoadAddFile() {
  // Takes over only the dates, and only valid ones; otherwise the edit keeps the date it has. The
  // caption is not read into the form, so the next rebuild replaces it with the name box's text.
  TScheduleItem* item = LoadAddItem(FScheduleList.get());
  if (!item) return;
  if (item->Date()->GetCount() > 0) {
    TDateSet* set = item->Date()->Items(0);
    if (CheckDate(set->StartDateParts()->Date()) == TDateCheck::ckValid)
      EditDateStart->SetDate(set->StartDateParts()->Date());
    if (set->EndDateParts() && CheckDate(set->EndDateParts()->Date()) == TDateCheck::ckValid)
      EditDateEnd->SetDate(set->EndDateParts()->Date());
  }
  item->SetSaveFileName(FSaveFileName + ".vld");
}

void TVelmoraAddBirthdayMain::DateBoxClick() {
  // One of the two dates is always there: without the death date the birth date comes back.
  if (!CheckBoxBirthDate->GetChecked() && !CheckBoxDeathDate->GetChecked()) {
    CheckBoxBirthDate->SetChecked(true);
    return;
  }
  UpdateEnabled();
  RebuildItems();
}

// The 享年 and 生誕 boxes need both dates. Disabling a box here leaves its tick as it is.
void TVelmoraAddBirthdayMain::UpdateEnabled() {
  const bool birth = CheckBoxBirthDate->GetChecked();
  const bool death = CheckBoxDeathDate->GetChecked();
  EnabledGroupBoxBirthDate->SetEnabled(birth);
  EnabledGroupBoxDeathDate->SetEnabled(death);
  CheckBoxKyounen->SetEnabled(birth && death);
  CheckBoxSeitan->SetEnabled(birth && death);
}

void TVelmoraAddBirthdayMain::RebuildItems() {
  if (FLoading || !FScheduleList || FScheduleList->Count() == 0) return;
  // Only item 0 outlives a rebuild. The items derived from it are dropped and added anew below, so
  // repeated calls make no duplicates and a cleared tick leaves no item behind.
  TScheduleList* list = FScheduleList.get();
  while (list->Count() > 1) list->Delete(list->Count() - 1);
  const std::string name = LabeledEditName->GetText();
  const bool birth = CheckBoxBirthDate->GetChecked();
  const bool death = CheckBoxDeathDate->GetChecked();
  TScheduleItem* main = list->GetItem(0);
  main->SetCaption(name);
  TDateSet* set = FirstDateSet(main);
  // Set for both cases, as the start date holds the birth date or, without one, the death date.
  set->StartDateParts()->SetStep(EveryYear);
  if (birth) {
    set->StartDateParts()->SetDate(PatternDate(EditDateStart->GetDate(), CheckBoxUnknownBirthYear->GetChecked()));
    main->SetOption(CheckBoxOptionDetails->GetChecked() ? OptionDetails : OptionPlain);
  }
  if (death) {
    TDateParts* parts = nullptr;
    // With both dates the death date becomes the end of the set. With the death date alone the end
    // is removed, the start takes its place, and the birth option is emptied.
    if (birth) {
      parts = set->CreateEndDateParts();
    } else {
      set->DestroyEndDateParts();
      parts = set->StartDateParts();
      main->SetOption(std::string());
    }
    // The parts are appended in a fixed order: with both boxes ticked the option is "* %v2 %q %x".
    std::string optionDeath = "* %v2";
    if (CheckBoxKyounen->GetChecked()) optionDeath += " %q";
    if (CheckBoxDeath1Year->GetChecked()) optionDeath += " %x";
    main->SetOptionDeath(optionDeath);
    const bool unknownYear = CheckBoxUnknownDeathYear->GetChecked();
    const RDate deathDate = EditDateEnd->GetDate();
    const RDate deathPattern = PatternDate(deathDate, unknownYear);
    parts->SetDate(deathPattern);
    parts->SetStep(EveryYear);
    // The day of death counts as the first, so the 49th is 48 days later: a death on 2024/1/1
    // gives 2024/2/18. This is one fixed day, so it needs a known year. The "x" only fills the
    // caption's place until SetCaption replaces it.
    if (CheckBoxDeath49Days->GetChecked() && !unknownYear) {
      TScheduleItem* memorial = list->Add(BookDateText(IncDateEx(deathDate, 0, 0, 48)) + " \"x\"");
      memorial->SetCaption(name + " 四十九日法要");
      memorial->SetSaveFileName(FSaveFileName + ".vld");
    }
    // Asks for the birth date as well, since the box can still be ticked while disabled.
    if (birth && CheckBoxSeitan->GetChecked()) {
      TScheduleItem* anniversary = list->Add(AnniversaryLine);
      // The line is a template whose dates and name are replaced here. It copies the main item's
      // date, so that must already be set above.
      anniversary->Date()->SetMainDate(main->Date()->GetMainDate());
      // The condition is reached by index, so each level is checked first; if one is absent, the
      // template's own condition stays.
      if (anniversary->Cond() && anniversary->Cond()->Count() > 0 && anniversary->Cond()->Items(0)->GetCount() > 0)
        anniversary->Cond()->Items(0)->Items(0)->StartDateParts()->SetDate(deathPattern);
      anniversary->SetCaption(name);
      anniversary->SetSaveFileName(FSaveFileName + ".vld");
    }
    main->SetIconFileName(std::string());
  } else {
    set->DestroyEndDateParts();
    main->SetIconFileName(BirthdayIcon);
  }
  MemoLabel->SetCaption(list->GetTexts()->GetText());
  // The text covers the whole list, but the colour follows errors of the main item only.
  MemoLabel->Font.SetColor(main->IsError() ? clRed : Font.GetColor());
}

void TVelmoraAddBirthdayMain::OKBtnClick() {
  if (LabeledEditName->GetText().empty()) {
    ShowErrorMessage("名前が入力されていません！", true);
    return;
  }
  // The dates are compared only when both boxes are ticked, and as day numbers. Death on the day
  // of birth passes, because only an earlier day is refused.
  if (CheckBoxBirthDate->GetChecked() && CheckBoxDeathDate->GetChecked() &&
      DateToMJD(EditDateEnd->GetDate()) < DateToMJD(EditDateStart->GetDate())) {
    ShowErrorMessage("命日が誕生日より過去になっているため入力できません！", true);
    return;
  }
  // Nothing is rebuilt here: the list already matches the form from the last change. The refusals
  // above return before this, leaving the form open for correction.
  WriteAddItems(FScheduleList.get());
  Close();
}

void TVelmoraAddBirthdayMain::CancelBtnClick() {
  CancelAddItems(FScheduleList.get());
  Close();
}

void TVelmoraAddBirthdayMain::ActionFormatExecute() {
  if (MemoLabel->GetVisible()) {
    MemoLabel->SetVisible(false);
    // Gives back the preview's room, 416 - 64 = 352, the same height CreateControls starts with.
    SetClientHeight(HeightWithoutPreview - MemoLabel->GetHeight());
  } else {
    MemoLabel->SetVisible(true);
    SetClientHeight(HeightWithPreview);
  }
  ActionFormatUpdate();
}

void TVelmoraAddBirthdayMain::ActionFormatUpdate() {
  SpeedButtonFormat->SetHint(std::string(FormatHint) + (MemoLabel->GetVisible() ? "を隠す" : "を表示する"));
}
