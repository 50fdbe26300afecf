#include "styleview/view/ScheduleViews.h"

#include <algorithm>

#include "styleview/layout/Balloons.h"
#include "styleview/parts/CalendarLayouts.h"
#include "styleview/options/CalendarOptions.h"
#include "styleview/parts/ClockLayouts.h"
#include "platform/system/Clipboard.h"
#include "foundation/calendar/DateStrs.h"
#include "platform/system/DateTimes.h"
#include "styleview/parts/ImageLayouts.h"
#include "styleview/options/ImageOptions.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/layout/MemoDialogs.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/options/MemoOptions.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/parts/PartLayouts.h"
#include "styleview/table/ScheduleDraws.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/options/ScheduleStyles.h"
#include "platform/system/SysUtils.h"
#include "styleview/parts/TextLayouts.h"
#include "styleview/options/TextOptions.h"
#include "foundation/model/ViewInfos.h"

namespace {

constexpr char AddPropertysFileName[] = "AddPropertys.vld";

// The greeting of the today balloon.
std::string TodayBalloonText() { return "今日は " + DateToStrStyle(TodayDate, 8) + "です。"; }

// Runs Fn on every part of the list that is a T, in part order.
template <class T, class F>
void ForEachPart(TLayoutList* Layouts, F Fn) {
  for (int32_t i = 0; i < Layouts->GetCount(); ++i)
    if (auto* part = dynamic_cast<T*>(Layouts->Layouts(i))) Fn(part);
}

bool HasTimes(const TScheduleItem* Item) { return Item && Item->Time() && Item->Time()->GetCount() > 0; }

RTime FirstTime(const TScheduleItem* Item) { return HasTimes(Item) ? Item->Time()->GetMainTime() : NoTime; }

RTime CurrentTime() {
  const TDateTime now = Now();
  return {now.Hour, now.Min};
}

bool HasOwnPicture(TLayoutImage* Image) {
  return Image->GetOption() && !Image->GetOption()->GetFilename().empty();
}

}  // namespace

TScheduleView::TScheduleView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style)
    : TLayoutView(AOwner, StyleClass, Style) {
  Init();
}

TScheduleView::TScheduleView(TControl* AOwner)
    : TLayoutView(AOwner, TDataItemClass::Of<TScheduleStyle>(), nullptr) {
  Init();
}

void TScheduleView::Init() {
  Screen().SetCursors(crTrash, LoadCursorA("TRASH"));
  FAnalyze.reset(New<TScheduleAnalyze>());
  FAnalyze->OnBookChanging = [this](TObject* Sender, int32_t Index) { AnalyzeBookChanging(Sender, Index); };
  FAnalyze->OnAnalyzing = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) { Analyzing(Book, Old, New); };
  FAnalyze->OnAnalyzed = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) { Analyzed(Book, Old, New); };
  FDate = TodayDate;
  FPrevDate = FDate;
  FDelayClick = true;
}

TScheduleView::~TScheduleView() {
  CloseTodayBalloon();
  if (FSelectedItem) FSelectedItem->Events().OnChange = nullptr;
  // The parts go before the analysis that their day tables point into.
  GetLayouts()->Clear();
  FScheduleLayout = nullptr;
  FCalendarLayout = nullptr;
  FAnalogClock = nullptr;
  FAnalyze.reset();
  FAddPropertys.reset();
}

// ---------------------------------------------------------------------------------------------
// Books and folders

void TScheduleView::OpenBooks(TStrings* Names, bool Keep, bool KeepMissing) {
  GetBooks()->OpenFiles(Names, Keep, "", KeepMissing);
}

bool TScheduleView::OpenBook(const std::string& FileName, bool Keep) { return GetBooks()->OpenFile(FileName, Keep, ""); }

void TScheduleView::CloseBook(const std::string& FileName) { GetBooks()->CloseList(FileName); }

void TScheduleView::SetDataPath(const std::string& Path) {
  if (Path.empty()) return;
  GetBooks()->SetPath(IncludeTrailingPathDelimiter(Path));
  const std::string backup = GetBooks()->BackupPath();
  for (const std::string& folder : {backup, GetIconPath(), GetImagePath(), GetSoundPath(), GetStylePath()})
    ForceDirectories(folder);
  LoadScheduleIcons(GetIconPath());
  if (!FAddPropertys) return;
  // The templates belong to the folder: edits saved from now on go to the new folder's file.
  FAddPropertys->SetPath(GetDataPath());
  ReadAddPropertys();
}

void TScheduleView::ReadAddPropertys() {
  std::string problem;
  try {
    if (FAddPropertys->LoadFromFile(AddPropertysFileName)) return;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  const bool autoSave = FAddPropertys->AutoSave();
  FAddPropertys->SetAutoSave(false);
  FAddPropertys->Clear();
  // A file that is there but cannot be read is the user's: the templates get no file to be saved
  // over it.
  FAddPropertys->SetFileName(problem.empty() ? AddPropertysFileName : "");
  FAddPropertys->SetModified(false);
  FAddPropertys->SetAutoSave(autoSave);
  if (!problem.empty()) ShowErrorMessage(UnopenedFilesText({{AddPropertysFileName, problem}}), true);
}

std::string TScheduleView::GetDataPath() const { return GetBooks()->Path(); }
std::string TScheduleView::GetIconPath() const { return GetBooks()->IconPath(); }
std::string TScheduleView::GetImagePath() const { return GetBooks()->ImagePath(); }
std::string TScheduleView::GetSoundPath() const { return GetBooks()->SoundPath(); }
std::string TScheduleView::GetStylePath() const { return GetBooks()->StylePath(); }

void TScheduleView::LoadAddPropertys() {
  if (FAddPropertys) return;
  FAddPropertys.reset(New<TScheduleList>());
  FAddPropertys->SetPath(GetDataPath());
  ReadAddPropertys();
}

void TScheduleView::AddItemToBook(int32_t BookIndex) {
  if (!FScheduleLayout || BookIndex < 0 || BookIndex >= GetBooks()->Count()) return;
  FScheduleLayout->AddItem(nullptr, BookIndex, true, "", "", "");
}

void TScheduleView::AddItemFromPreset(int32_t Index) {
  if (!FScheduleLayout) return;
  LoadAddPropertys();
  if (Index < 0 || Index >= FAddPropertys->Count()) return;
  TScheduleItem* preset = FAddPropertys->Items(Index);
  FScheduleLayout->AddItem(preset, -1, preset->InputDialog().empty(), "", "", "");
}

// ---------------------------------------------------------------------------------------------
// Date, selection, balloon and pictures

void TScheduleView::ShowDate() {
  if (FScheduleLayout)
    FScheduleLayout->SetDate(FDate);
  else if (FCalendarLayout)
    FCalendarLayout->SetDate(FDate);
  SetDateCursorVisible(true);
}

void TScheduleView::SetDate(const RDate& Date) {
  if (CheckDate(Date) != TDateCheck::ckValid || Date == FDate) return;
  const RDate before = FDate;
  FPrevDate = FDate;
  FDate = Date;
  ShowDate();
  // The part reports the date it was given as a change of its own, when the view holds that date
  // already: the view's listeners (the date box, the status bar) hear of it here.
  FPrevDate = before;
  if (FDate != before && OnDateChange) OnDateChange(this);
}

TScheduleItem* TScheduleView::SelectedItem() const {
  return FScheduleLayout ? FScheduleLayout->GetSelectedItem() : nullptr;
}

void TScheduleView::SetDateCursorVisible(bool Value) {
  if (FDateCursorVisible == Value) return;
  FDateCursorVisible = Value;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [Value](TLayoutSchedule* Table) { Table->SetDateCursorVisible(Value); });
}

void TScheduleView::SetImeOpen(bool Value) {
  FImeOpen = Value;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [Value](TLayoutSchedule* Table) { Table->SetImeOpen(Value); });
}

void TScheduleView::ShowTodayBalloon() {
  FTodayBalloonHeld = false;
  // A page that is not on the screen (a hidden window of the resident mode) has no cell to point at.
  if (!FScheduleLayout || GetStyle()->GetPaperVisible() || !Showing()) return;
  const TScheduleOption* o = FScheduleLayout->GetOption();
  if (o && o->GetCycle() * o->GetTerm() == 1) return;
  if (!OnScreen()) {
    FTodayBalloonHeld = true;
    return;
  }
  TPoint p;
  FScheduleLayout->GetTodayPoint(p);
  p = ClientToScreen(p);
  ShowBalloon(p.X, p.Y, TodayBalloonText(), bpAuto, 0);
}

bool TScheduleView::TodayBalloonShown() const { return BalloonForm && BalloonForm->GetText() == TodayBalloonText(); }

void TScheduleView::ShowHeldTodayBalloon() {
  if (FTodayBalloonHeld) ShowTodayBalloon();
}

void TScheduleView::CloseTodayBalloon() {
  FTodayBalloonHeld = false;
  CloseBalloon();
}

std::string TScheduleView::GetDatePicture() {
  const std::string folder = GetImagePath();
  const std::string n = GetStyle()->GetName();
  const std::string d = DateToStrStyle(FDate, -1);
  const std::string y = std::to_string(FDate.Year);
  const std::string m = std::to_string(FDate.Month);
  const std::string mm = (FDate.Month < 10 ? "0" : "") + m;
  const std::string names[] = {n + d, n + y + mm, n + m, n + mm, n, d, y + mm, m, mm};
  for (const char* ext : {".jpg", ".jpeg", ".bmp"})
    for (const std::string& name : names)
      if (FileExists(folder + name + ext)) return folder + name + ext;
  return std::string();
}

void TScheduleView::ShowDatePictures() {
  ForEachPart<TLayoutImage>(GetLayouts(), [this](TLayoutImage* Image) {
    if (!HasOwnPicture(Image)) Image->SetFileName(GetDatePicture());
  });
}

void TScheduleView::RefreshScheduleLayouts(TScheduleItem* Item) {
  ForEachPart<TLayoutSchedule>(GetLayouts(), [this, Item](TLayoutSchedule* Table) {
    Table->SetDate(FDate);
    Table->SetSelectedItem(Item);
    Table->Invalidate();
  });
}

void TScheduleView::DayChanged(const RDate& Before) {
  if (FScheduleLayout && FScheduleLayout->GetDate() == Before) FScheduleLayout->Navigate(snToday);
  FAnalyze->Reanalyze();
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Parts

TLayoutClass TScheduleView::GetLayoutClass(int32_t Kind) {
  if (Kind == lkSchedule) return TLayoutClass::Of<TLayoutSchedule>();
  return PartLayoutClassOfKind(Kind);
}

void TScheduleView::SetActiveLayout(int32_t Index) {
  if (Index == ActiveIndex() || Index < -1 || Index >= GetLayouts()->GetCount()) return;
  TLayoutView::SetActiveLayout(Index);
  if (auto* table = dynamic_cast<TLayoutSchedule*>(ActiveLayout())) FScheduleLayout = table;
}

RDate TScheduleView::TableDate(const TLayoutSchedule* Table) const {
  const TScheduleOption* o = Table->GetOption();
  return o ? IncDateEx(FDate, o->GetAddYear(), o->GetAddMonth(), o->GetAddDay()) : FDate;
}

void TScheduleView::GiveTableThePageDate(TLayoutSchedule* Table) {
  if (CheckDate(Table->GetDate()) == TDateCheck::ckValid) return;
  const bool changing = FDateChanging;
  FDateChanging = true;
  Table->SetDate(TableDate(Table));
  FDateChanging = changing;
}

TLayoutSchedule* TScheduleView::TableShowing(TScheduleItem* Item, TLayoutSchedule* Except) {
  std::vector<TLayoutSchedule*> tables;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [&tables](TLayoutSchedule* Table) {
    const bool main = Table->GetOption() && Table->GetOption()->GetIsMain();
    tables.insert(main ? tables.begin() : tables.end(), Table);
  });
  if (FScheduleLayout) tables.insert(tables.begin(), FScheduleLayout);
  for (TLayoutSchedule* table : tables) {
    if (table == Except) continue;
    GiveTableThePageDate(table);
    if (table->ShowsItem(Item)) return table;
  }
  return nullptr;
}

bool TScheduleView::TakeAddedItem(TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption) {
  TLayoutSchedule* table = TableShowing(Item, Sender);
  if (!table) return false;
  HandCommandsTo(Sender, table);
  table->SelectAdded(Item, EditCaption);
  return true;
}

void TScheduleView::HandCommandsTo(TLayoutSchedule* From, TLayoutSchedule* Table) {
  if (From && From != Table) {
    const bool changing = FDateChanging;
    FDateChanging = true;
    From->MarkItem(nullptr);
    FDateChanging = changing;
    if (ActiveLayout() == From) SetActiveLayout(Table->GetIndex());
  }
  FScheduleLayout = Table;
}

void TScheduleView::SelectItemRow(TScheduleItem* Item) {
  TLayoutSchedule* table = Item ? TableShowing(Item, nullptr) : nullptr;
  if (!table) {
    if (FScheduleLayout) FScheduleLayout->SetSelectedItem(Item);
    return;
  }
  HandCommandsTo(FScheduleLayout, table);
  table->SelectItemRow(Item);
}

void TScheduleView::MarkInTables(TScheduleItem* Item) {
  const bool changing = FDateChanging;
  FDateChanging = true;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [this, Item](TLayoutSchedule* Table) {
    if (Table != FScheduleLayout) Table->MarkItem(Item);
  });
  FDateChanging = changing;
  if (FScheduleLayout) FScheduleLayout->MarkItem(Item);
}

void TScheduleView::StyleChanging(TDataItem* Sender, int32_t ValueNo) {
  FKeptItem = FSelectedItem;
  TLayoutView::StyleChanging(Sender, ValueNo);
}

void TScheduleView::UpdateStyle() {
  if (FSelectedItem) FSelectedItem->Events().OnChange = nullptr;
  FSelectedItem = nullptr;
  FScheduleLayout = nullptr;
  FCalendarLayout = nullptr;
  FAnalogClock = nullptr;
  TLayoutView::UpdateStyle();
  auto* style = dynamic_cast<TScheduleStyle*>(GetStyle());
  const std::string back = style ? style->GetBackImageFileName() : std::string();
  GetLayouts()->LoadBackground(back.empty() ? std::string() : GetImagePath() + back);
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
    TLayout* layout = GetLayouts()->Layouts(i);
    if (auto* table = dynamic_cast<TLayoutSchedule*>(layout)) {
      if (!FScheduleLayout || (table->GetOption() && table->GetOption()->GetIsMain())) FScheduleLayout = table;
      table->SetAnalyze(FAnalyze.get());
      table->OnYearsChange = [this](int32_t First, int32_t Last, bool Force) { LayoutYearsChange(First, Last, Force); };
      table->OnDateChange = [this](TLayoutSchedule* Sender, TScheduleItem* Item) { LayoutDateChange(Sender, Item); };
      table->OnItemSelect = [this](TLayoutSchedule* Sender, TScheduleItem* Item) { LayoutItemSelect(Sender, Item); };
      table->OnMouseDown = [this](TLayout*, TMouseButton Button, TShiftState, int32_t, int32_t) {
        LayoutMouseDown(Button);
      };
      table->OnEditingChange = [this](int32_t Editing, int32_t Value) { LayoutEditingChange(Editing, Value); };
      table->OnOpenItem = [this](TLayout*, int32_t) {
        if (TScheduleItem* item = SelectedItem(); item && OnOpenItem) OnOpenItem(this, item);
      };
      table->OnEditMemo = [this](TLayout*, int32_t) { EditItemMemo(); };
      table->OnAddedElsewhere = [this](TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption) {
        return TakeAddedItem(Sender, Item, EditCaption);
      };
      table->SetImeOpen(FImeOpen);
      table->SetDateCursorVisible(FDateCursorVisible);
    } else if (auto* calendar = dynamic_cast<TLayoutCalendar*>(layout)) {
      FCalendarLayout = calendar;
      calendar->OnDateChange = [this](TLayout* Sender, TScheduleItem* Item) { LayoutDateChange(Sender, Item); };
    } else if (auto* analog = dynamic_cast<TLayoutAnalogClock*>(layout)) {
      if (!FAnalogClock) FAnalogClock = analog;
      analog->OnTimeChange = [this](const RTime& Time, bool Final) { AnalogClockSetTime(Time, Final); };
      analog->OnDblClick = [this](TLayout*, int32_t) { AnalogClockClick(); };
    } else if (auto* digital = dynamic_cast<TLayoutDigitalClock*>(layout)) {
      digital->OnTimeChange = [this](const RTime& Time) { DigitalClockSetTime(Time); };
      digital->OnDblClick = [this](TLayout*, int32_t) { DigitalClockClick(); };
    } else if (auto* image = dynamic_cast<TLayoutImage*>(layout)) {
      image->SetFolder(GetImagePath());
      if (!HasOwnPicture(image)) image->SetFileName(GetDatePicture());
    } else if (auto* memo = dynamic_cast<TLayoutMemo*>(layout)) {
      memo->OnActivate = [this](TLayout*) { CloseTodayBalloon(); };
      memo->OnChange = [this](TLayout* Sender) { MemoLayoutChange(static_cast<TLayoutMemo*>(Sender)); };
      memo->OnAddItem = [this](TLayout* Sender) { MemoLayoutAddItem(static_cast<TLayoutMemo*>(Sender)); };
    }
  }
}

void TScheduleView::StyleChange(TDataItem* Sender, int32_t ValueNo) {
  TLayoutView::StyleChange(Sender, ValueNo);
  auto* style = dynamic_cast<TScheduleStyle*>(GetStyle());
  if (!style) return;
  FRelayout = true;
  int32_t first = FDate.Year, last = FDate.Year;
  style->GetYearRange(FDate.Year, first, last);
  FAnalyze->FAlmanacFilter = style->GetAlmanacFilter();
  FAnalyze->SetRange(first, last - first + 1, true);
  if (FScheduleLayout)
    FScheduleLayout->SetDate(FDate);
  else if (FCalendarLayout)
    FCalendarLayout->SetDate(FDate);
  // The item selected before stays selected and marked where the new page shows it; the table that
  // shows it takes the commands.
  if (FScheduleLayout && FKeptItem) {
    TLayoutSchedule* shows = TableShowing(FKeptItem, nullptr);
    if (shows) FScheduleLayout = shows;
    MarkInTables(shows ? FKeptItem : nullptr);
  }
  FKeptItem = nullptr;
  FRelayout = false;
}

// ---------------------------------------------------------------------------------------------
// Relays of the parts

void TScheduleView::LayoutDateChange(TLayout* Sender, TScheduleItem* Item) {
  if (FDateChanging) return;
  FDateChanging = true;
  FPrevDate = FDate;
  if (auto* table = dynamic_cast<TLayoutSchedule*>(Sender))
    FDate = table->GetDate();
  else if (auto* calendar = dynamic_cast<TLayoutCalendar*>(Sender))
    FDate = calendar->GetDate();
  const int32_t senderIndex = Sender ? Sender->GetIndex() : -1;
  BeginUpdate();
  for (int32_t i = GetLayouts()->GetCount() - 1; i >= 0; --i) {
    TLayout* layout = GetLayouts()->Layouts(i);
    if (auto* table = dynamic_cast<TLayoutSchedule*>(layout)) {
      const TScheduleOption* o = table->GetOption();
      const RDate shifted = o ? IncDateEx(FDate, o->GetAddYear(), o->GetAddMonth(), o->GetAddDay()) : FDate;
      if (table->GetDate() != shifted) table->SetDate(shifted);
    } else if (auto* calendar = dynamic_cast<TLayoutCalendar*>(layout)) {
      const bool start = calendar->GetOption() && calendar->GetOption()->GetUseStartDate() && FScheduleLayout;
      calendar->SetDate(start ? FScheduleLayout->GetFirstShownDate() : FDate);
    } else if (auto* date = dynamic_cast<TLayoutDate*>(layout)) {
      const bool start = date->GetOption() && date->GetOption()->GetUseStartDate() && FScheduleLayout;
      date->SetDate(start ? FScheduleLayout->GetFirstShownDate() : FDate);
      if (Sender && senderIndex >= 0 && senderIndex < i) Sender->InvalidateRect(date->GetRect());
    } else if (auto* image = dynamic_cast<TLayoutImage*>(layout)) {
      if (!HasOwnPicture(image) && !Item) image->SetFileName(GetDatePicture());
    }
  }
  EndUpdate(true);
  // A press on a table's time area shows the pointed time in the balloon instead.
  const auto* table = dynamic_cast<TLayoutSchedule*>(Sender);
  const bool onTimeArea = table && table->GetDownHit().Area == htTimeArea;
  if (!FRelayout && IsToday(FDate) && !onTimeArea) ShowTodayBalloon();
  FDateChanging = false;
  // A date set from elsewhere (the calendar) moved the commands' table, which selected what its new
  // day holds: the memo part and the sidebars follow it, never showing another day's item.
  if (Sender != FScheduleLayout && FScheduleLayout && FSelectedItem != FScheduleLayout->GetSelectedItem())
    LayoutItemSelect(FScheduleLayout, FScheduleLayout->GetSelectedItem());
  if (FDate != FPrevDate && OnDateChange) OnDateChange(this);
}

void TScheduleView::ShowItemTime(TScheduleItem* Item, bool AnalogOnly) {
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
    auto* clock = dynamic_cast<TLayoutClock*>(GetLayouts()->Layouts(i));
    if (!clock || (AnalogOnly && clock != FAnalogClock)) continue;
    clock->SetEditing(HasTimes(Item));
    if (!clock->IsEditing()) continue;
    // During a hand drag the time from before the drag is kept for the drag's undo step.
    if (!FClockDragging) FClockTime = FirstTime(Item);
    clock->SetTime(FirstTime(Item));
  }
}

void TScheduleView::LayoutItemSelect(TLayout* Sender, TScheduleItem* Item) {
  if (FDateChanging) return;
  if (FSelectedItem) FSelectedItem->Events().OnChange = nullptr;
  FSelectedItem = Item;
  ShowItemTime(Item, false);
  if (dynamic_cast<TLayoutSchedule*>(Sender)) {
    for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
      TLayout* layout = GetLayouts()->Layouts(i);
      if (auto* image = dynamic_cast<TLayoutImage*>(layout)) {
        TStrings* files = Item ? Item->Attach() : nullptr;
        if (files) {
          for (int32_t f = 0; f < files->GetCount(); ++f)
            if (UpperCase(ExtractFileExt(files->Get(f))) == ".JPG") image->SetFileName(files->Get(f));
        } else {
          image->SetFileName(HasOwnPicture(image) ? std::string() : GetDatePicture());
        }
      }
    }
    ShowMemoOf(Item);
  }
  if (Item) Item->Events().OnChange = [this](TDataItem* S, int32_t ValueNo) { SelectedItemChange(S, ValueNo); };
  if (OnItemSelect) OnItemSelect(Item);
}

void TScheduleView::SelectedItemChange(TDataItem* Sender, int32_t ValueNo) {
  if (FClockDragging) return;
  auto* item = dynamic_cast<TScheduleItem*>(Sender);
  ShowItemTime(item, true);
  if (!FMemoEditing) ShowMemoOf(item);
  if (OnItemChange) OnItemChange(item, ValueNo);
}

void TScheduleView::ShowMemoOf(TScheduleItem* Item) {
  FMemoEditing = true;
  ForEachPart<TLayoutMemo>(GetLayouts(), [Item](TLayoutMemo* Memo) { Memo->SetItem(Item); });
  FMemoEditing = false;
}

bool TScheduleView::MemoWriting() const {
  bool writing = false;
  ForEachPart<TLayoutMemo>(GetLayouts(), [&writing](TLayoutMemo* Memo) { writing = writing || Memo->Writing(); });
  return writing;
}

bool TScheduleView::CaptionEditing() const {
  bool editing = false;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [&editing](TLayoutSchedule* Table) { editing = editing || Table->CaptionEditing(); });
  return editing;
}

void TScheduleView::MemoLayoutAddItem(TLayoutMemo* Memo) {
  if (!FScheduleLayout) return;
  const TMemoOption* o = Memo ? Memo->GetOption() : nullptr;
  TOwned<TScheduleItem> preset;
  if (o && !o->GetAddProperty().empty()) {
    preset.reset(New<TScheduleItem>());
    preset->SetText(o->GetAddProperty());
  }
  FScheduleLayout->AddItem(preset.get(), -1, false, "", "", "");
}

void TScheduleView::LayoutEditingChange(int32_t Editing, int32_t Value) {
  FEditing = Editing != 0;
  if (OnEditingChange) OnEditingChange(Editing, Value);
}

void TScheduleView::LayoutYearsChange(int32_t FirstYear, int32_t LastYear, bool Force) {
  FAnalyze->SetRange(FirstYear, LastYear - FirstYear + 1, Force);
}

void TScheduleView::LayoutMouseDown(TMouseButton Button) {
  if (Button == mbLeft) SetDateCursorVisible(FLeftClickCursorShow);
}

void TScheduleView::SetItemTime(TScheduleItem* Item, const RTime& Time) {
  if (IsNoTime(Time)) {
    Item->SetTime(nullptr);
    return;
  }
  TOwned<TTimeSetList> list = MakeOwned<TTimeSetList>();
  if (Item->Time()) list->Assign(Item->Time());
  list->SetMainTime(Time);
  Item->SetTime(list.get());
}

void TScheduleView::SetItemTimeQuietly(TScheduleItem* Item, const RTime& Time) {
  Item->SetCanReflectChange(false);
  SetItemTime(Item, Time);
  Item->SetCanReflectChange(true);
}

void TScheduleView::AnalogClockClick() {
  TScheduleItem* item = FSelectedItem;
  if (!item) return;
  SetItemTime(item, HasTimes(item) ? NoTime : CurrentTime());
  ShowItemTime(item, true);
  RefreshScheduleLayouts(item);
}

void TScheduleView::AnalogClockSetTime(const RTime& Time, bool Final) {
  TScheduleItem* item = FSelectedItem;
  if (!item) return;
  if (!Final) {
    // The drag runs until the final step: its steps are neither recorded nor saved.
    FClockDragging = true;
    SetItemTimeQuietly(item, Time);
  } else {
    const bool dragged = FClockDragging;
    FClockDragging = false;
    // One change for the whole drag: the item goes back to the time the drag started from
    // unnoticed, and the final time is set from there (one undo step, one save).
    if (dragged) SetItemTimeQuietly(item, FClockTime);
    SetItemTime(item, Time);
    FClockTime = Time;
  }
  RefreshScheduleLayouts(item);
}

void TScheduleView::DigitalClockClick() {
  TScheduleItem* item = FSelectedItem;
  if (!item) return;
  if (!HasTimes(item)) SetItemTime(item, CurrentTime());
  ShowItemTime(item, false);
  RefreshScheduleLayouts(item);
}

void TScheduleView::DigitalClockSetTime(const RTime& Time) {
  if (!FSelectedItem || FDigitalEditing) return;
  FDigitalEditing = true;
  SetItemTime(FSelectedItem, Time);
  FDigitalEditing = false;
}

void TScheduleView::MemoLayoutChange(TLayoutMemo* Memo) {
  if (!FSelectedItem || FMemoEditing) return;
  FMemoEditing = true;
  FSelectedItem->SetMemo(Memo->GetText());
  FMemoEditing = false;
}

// ---------------------------------------------------------------------------------------------
// Analysis relays

void TScheduleView::AnalyzeBookChanging(TObject*, int32_t BookIndex) {
  if (OnBooksChanging) OnBooksChanging(BookIndex);
  // The items of a book being closed or read again are freed: the selected one is let go first.
  if (FSelectedItem && (BookIndex < 0 || FSelectedItem->GetFileNo() == BookIndex)) {
    FSelectedItem->Events().OnChange = nullptr;
    FSelectedItem = nullptr;
    ShowMemoOf(nullptr);
  }
  if (BookIndex < 0) return;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [BookIndex](TLayoutSchedule* Table) { Table->RemoveBookEntries(BookIndex); });
}

void TScheduleView::Analyzing(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
  if (BookIndex != -1) return;
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i)
    if (auto* table = dynamic_cast<TLayoutSchedule*>(GetLayouts()->Layouts(i))) {
      if (!OldItem && !NewItem)
        table->ClearTables();
      else if (OldItem)
        table->RemoveItemEntries(OldItem);
    }
}

void TScheduleView::Analyzed(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
    auto* table = dynamic_cast<TLayoutSchedule*>(GetLayouts()->Layouts(i));
    if (!table) continue;
    if (BookIndex == -1 && !OldItem && !NewItem)
      table->RebuildTables();
    else if (BookIndex >= 0 && !NewItem)
      table->FillTables(BookIndex, nullptr);
    else if (NewItem)
      table->FillTables(-1, NewItem);
    else if (BookIndex == ClosedListNo)
      table->BookClosed();
    else
      continue;
    // A drag repaints its own preview; the part repaints after the drop.
    if (table->GetDragMode() != 0) continue;
    table->Invalidate();
    table->UpdatePositions();
  }
  // A book read again: the table found its selected item again, which the page shows once more.
  if (!FSelectedItem && FScheduleLayout && FScheduleLayout->GetSelectedItem())
    LayoutItemSelect(FScheduleLayout, FScheduleLayout->GetSelectedItem());
  if (OnAnalyze) OnAnalyze(BookIndex, OldItem, NewItem);
}

// ---------------------------------------------------------------------------------------------
// Mouse and painting

void TScheduleView::DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  CloseTodayBalloon();
  TLayout* layout = GetLayouts()->LayoutAt({X, Y});
  if (auto* table = dynamic_cast<TLayoutSchedule*>(layout)) FScheduleLayout = table;
  if (auto* calendar = dynamic_cast<TLayoutCalendar*>(layout)) FCalendarLayout = calendar;
  TLayoutView::DoMouseDown(Button, Shift, X, Y);
}

void TScheduleView::DoStartDrag() {
  SetMemoEditorsParent(nullptr);
  TLayoutView::DoStartDrag();
}

void TScheduleView::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  TLayoutView::DoEndDrag(Target, X, Y);
  SetMemoEditorsParent(GetParent());
  // The editors took no text while they were off the window.
  ShowMemoOf(FSelectedItem);
}

void TScheduleView::SetMemoEditorsParent(TWinControl* Parent) {
  ForEachPart<TLayoutMemo>(GetLayouts(), [Parent](TLayoutMemo* Memo) {
    if (TEditor* editor = Memo->GetEditor()) editor->SetParent(Parent);
  });
}

void TScheduleView::SetClocksTimerEnabled(bool Value) {
  ForEachPart<TLayoutClock>(GetLayouts(), [Value](TLayoutClock* Clock) { Clock->SetTimerEnabled(Value); });
}

void TScheduleView::DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) {
  SetClocksTimerEnabled(false);
  TLayoutView::DrawPage(PageNo, PageClientRect, ClipRect);
  SetClocksTimerEnabled(true);
}
