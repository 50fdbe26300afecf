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
  FSelection.OnChange = [this](TScheduleItem* Before) { SelectionChanged(Before); };
  FDate = TodayDate;
  FPrevDate = FDate;
  FDelayClick = true;
}

TScheduleView::~TScheduleView() {
  CloseTodayBalloon();
  FSelection.OnChange = nullptr;
  if (TScheduleItem* item = FSelection.Item()) item->Events().OnChange = nullptr;
  FSelection.Set(nullptr, nullptr);
  // The parts go before the analysis that their day tables point into.
  GetLayouts()->Clear();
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
  if (!GetScheduleLayout() || BookIndex < 0 || BookIndex >= GetBooks()->Count()) return;
  GetScheduleLayout()->AddItem(nullptr, BookIndex, true, "", "", "");
}

void TScheduleView::AddItemFromPreset(int32_t Index) {
  if (!GetScheduleLayout()) return;
  LoadAddPropertys();
  if (Index < 0 || Index >= FAddPropertys->Count()) return;
  TScheduleItem* preset = FAddPropertys->Items(Index);
  GetScheduleLayout()->AddItem(preset, -1, preset->InputDialog().empty(), "", "", "");
}

// ---------------------------------------------------------------------------------------------
// Date, selection, balloon and pictures

void TScheduleView::ShowDate() {
  if (GetScheduleLayout())
    GetScheduleLayout()->SetDate(FDate);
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
  if (!GetScheduleLayout() || GetStyle()->GetPaperVisible() || !Showing()) return;
  const TScheduleOption* o = GetScheduleLayout()->GetOption();
  if (o && o->GetCycle() * o->GetTerm() == 1) return;
  if (!OnScreen()) {
    FTodayBalloonHeld = true;
    return;
  }
  TPoint p;
  GetScheduleLayout()->GetTodayPoint(p);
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
  ForEachPart<TLayoutSchedule>(GetLayouts(), [this](TLayoutSchedule* Table) { Table->SetDate(FDate); });
  MarkItemInPage(Item);
  ForEachPart<TLayoutSchedule>(GetLayouts(), [](TLayoutSchedule* Table) { Table->Invalidate(); });
}

void TScheduleView::DayChanged(const RDate& Before) {
  TLayoutSchedule* table = GetScheduleLayout();
  if (table && table->GetDate() == Before) table->Navigate(snToday);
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
  if (auto* table = dynamic_cast<TLayoutSchedule*>(ActiveLayout())) table->TakeCommands();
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

TLayoutSchedule* TScheduleView::TableShowing(TScheduleItem* Item, TLayoutSchedule* Except, bool Anywhere) {
  std::vector<TLayoutSchedule*> tables;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [&tables](TLayoutSchedule* Table) {
    const bool main = Table->GetOption() && Table->GetOption()->GetIsMain();
    tables.insert(main ? tables.begin() : tables.end(), Table);
  });
  if (GetScheduleLayout()) tables.insert(tables.begin(), GetScheduleLayout());
  // A table that shows the whole row on its date first, then one that shows part of it there (a
  // row at a full day's end), then, Anywhere, one that shows it on another day.
  for (TLayoutSchedule* table : tables)
    if (table != Except) GiveTableThePageDate(table);
  for (const bool fully : {true, false})
    for (TLayoutSchedule* table : tables)
      if (table != Except && table->ShowsItem(Item, fully)) return table;
  if (Anywhere)
    for (TLayoutSchedule* table : tables)
      if (table != Except && table->DrawnEntry(Item)) return table;
  return nullptr;
}

bool TScheduleView::TakeItemElsewhere(TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption) {
  TLayoutSchedule* table = TableShowing(Item, Sender, true);
  if (!table) return false;
  HandCommandsTo(table);
  table->MarkAdded(Item, EditCaption);
  return true;
}

void TScheduleView::HandCommandsTo(TLayoutSchedule* Table) {
  if (Table == GetScheduleLayout()) return;
  if (ActiveLayout() && ActiveLayout() == GetScheduleLayout()) SetActiveLayout(Table->GetIndex());
  Table->TakeCommands();
}

void TScheduleView::SelectItemRow(TScheduleItem* Item) { SelectInPage(Item, true); }

void TScheduleView::MarkItemInPage(TScheduleItem* Item) { SelectInPage(Item, false); }

void TScheduleView::SelectInPage(TScheduleItem* Item, bool AsPress) {
  TLayoutSchedule* table = Item ? TableShowing(Item, nullptr, true) : nullptr;
  if (!table) {
    // An item no table of the page draws is not selected.
    if (TLayoutSchedule* commands = GetScheduleLayout()) commands->MarkItem(nullptr);
    return;
  }
  HandCommandsTo(table);
  if (!AsPress || !table->SelectItemRow(Item)) table->MarkItem(Item);
}

void TScheduleView::StyleChanging(TDataItem* Sender, int32_t ValueNo) {
  // The parts go with the style: what was typed into a memo goes into its item first.
  WriteMemoTyping();
  FKeptItem = SelectedItem();
  TLayoutView::StyleChanging(Sender, ValueNo);
}

void TScheduleView::UpdateStyle() {
  // The tables go: the page has no selection until the new page's tables are there.
  FSelection.Set(nullptr, nullptr);
  FCalendarLayout = nullptr;
  FAnalogClock = nullptr;
  TLayoutView::UpdateStyle();
  auto* style = dynamic_cast<TScheduleStyle*>(GetStyle());
  const std::string back = style ? style->GetBackImageFileName() : std::string();
  GetLayouts()->LoadBackground(back.empty() ? std::string() : GetImagePath() + back);
  TLayoutSchedule* commands = nullptr;
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
    TLayout* layout = GetLayouts()->Layouts(i);
    if (auto* table = dynamic_cast<TLayoutSchedule*>(layout)) {
      if (!commands || (table->GetOption() && table->GetOption()->GetIsMain())) commands = table;
      table->SetPageSelection(&FSelection);
      table->SetAnalyze(FAnalyze.get());
      table->OnYearsChange = [this](int32_t First, int32_t Last, bool Force) { LayoutYearsChange(First, Last, Force); };
      table->OnDateChange = [this](TLayoutSchedule* Sender, TScheduleItem* Item) { LayoutDateChange(Sender, Item); };
      table->OnMouseDown = [this](TLayout*, TMouseButton Button, TShiftState, int32_t, int32_t) {
        LayoutMouseDown(Button);
      };
      table->OnEditingChange = [this](int32_t Editing, int32_t Value) { LayoutEditingChange(Editing, Value); };
      table->OnOpenItem = [this](TLayout*, int32_t) {
        if (TScheduleItem* item = SelectedItem(); item && OnOpenItem) OnOpenItem(this, item);
      };
      table->OnEditMemo = [this](TLayout*, int32_t) { EditItemMemo(); };
      table->OnItemElsewhere = [this](TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption) {
        return TakeItemElsewhere(Sender, Item, EditCaption);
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
  if (commands) commands->TakeCommands();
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
  if (GetScheduleLayout())
    GetScheduleLayout()->SetDate(FDate);
  else if (FCalendarLayout)
    FCalendarLayout->SetDate(FDate);
  // The item selected before stays selected and marked where the new page shows it; the table that
  // shows it takes the commands.
  if (GetScheduleLayout() && FKeptItem) MarkItemInPage(FKeptItem);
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
      const bool start = calendar->GetOption() && calendar->GetOption()->GetUseStartDate() && GetScheduleLayout();
      calendar->SetDate(start ? GetScheduleLayout()->GetFirstShownDate() : FDate);
    } else if (auto* date = dynamic_cast<TLayoutDate*>(layout)) {
      const bool start = date->GetOption() && date->GetOption()->GetUseStartDate() && GetScheduleLayout();
      date->SetDate(start ? GetScheduleLayout()->GetFirstShownDate() : FDate);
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

void TScheduleView::HoldSelection(TScheduleItem* Item) {
  const bool held = FSelection.Holds(SelectedItem());
  FSelection.Hold(Item);
  // Let go of, the item stays selected only where a table draws it.
  if (held && !FSelection.Holds(SelectedItem()))
    if (TLayoutSchedule* table = GetScheduleLayout()) table->KeepSelectionDrawn();
}

void TScheduleView::LetGoOfUndrawnItem() {
  TScheduleItem* item = SelectedItem();
  if (!FSelection.Holds(item)) return;
  // Where a table still draws it, the editor goes on holding it, marked there.
  if (MarkHeldItem()) return;
  FSelection.Hold(nullptr);
  if (TLayoutSchedule* table = GetScheduleLayout()) table->KeepSelectionDrawn();
}

bool TScheduleView::MarkHeldItem() {
  TScheduleItem* item = SelectedItem();
  TLayoutSchedule* commands = GetScheduleLayout();
  if (!FSelection.Holds(item) || !commands) return false;
  if (commands->DrawnEntry(item)) return true;
  TLayoutSchedule* table = TableShowing(item, commands, true);
  if (!table) return false;
  HandCommandsTo(table);
  table->MarkItem(item);
  return true;
}

void TScheduleView::SelectionChanged(TScheduleItem* Before) {
  TScheduleItem* item = SelectedItem();
  // The item let go of is still open: the page lets go of an item before its book frees it.
  if (Before && Before != item) Before->Events().OnChange = nullptr;
  if (item) FReadAgainItem.reset();
  // What was typed for the item let go of (still open) goes into it before the memo shows another.
  WriteMemoTyping();
  ShowItemTime(item, false);
  for (int32_t i = 0; i < GetLayouts()->GetCount(); ++i) {
    if (auto* image = dynamic_cast<TLayoutImage*>(GetLayouts()->Layouts(i))) {
      TStrings* files = item ? item->Attach() : nullptr;
      if (files) {
        for (int32_t f = 0; f < files->GetCount(); ++f)
          if (UpperCase(ExtractFileExt(files->Get(f))) == ".JPG") image->SetFileName(files->Get(f));
      } else {
        image->SetFileName(HasOwnPicture(image) ? std::string() : GetDatePicture());
      }
    }
  }
  ShowMemoOf(item);
  if (item) item->Events().OnChange = [this](TDataItem* S, int32_t ValueNo) { SelectedItemChange(S, ValueNo); };
  if (OnItemSelect) OnItemSelect(item);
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

void TScheduleView::WriteMemoTyping() {
  ForEachPart<TLayoutMemo>(GetLayouts(), [](TLayoutMemo* Memo) { Memo->WriteTyping(); });
}

bool TScheduleView::MemoWriting() const {
  bool writing = false;
  ForEachPart<TLayoutMemo>(GetLayouts(), [&writing](TLayoutMemo* Memo) { writing = writing || Memo->Writing(); });
  return writing;
}

void TScheduleView::EndTyping() {
  ForEachPart<TLayoutSchedule>(GetLayouts(), [](TLayoutSchedule* Table) {
    if (Table->CaptionEditing()) Table->EndEditCaption(nullptr);
  });
  ForEachPart<TLayoutMemo>(GetLayouts(), [](TLayoutMemo* Memo) {
    if (Memo->Writing()) Memo->GetEditor()->DoExit();
  });
}

bool TScheduleView::CaptionEditing() const {
  bool editing = false;
  ForEachPart<TLayoutSchedule>(GetLayouts(), [&editing](TLayoutSchedule* Table) { editing = editing || Table->CaptionEditing(); });
  return editing;
}

void TScheduleView::MemoLayoutAddItem(TLayoutMemo* Memo) {
  if (!GetScheduleLayout()) return;
  const TMemoOption* o = Memo ? Memo->GetOption() : nullptr;
  TOwned<TScheduleItem> preset;
  if (o && !o->GetAddProperty().empty()) {
    preset.reset(New<TScheduleItem>());
    preset->SetText(o->GetAddProperty());
  }
  GetScheduleLayout()->AddItem(preset.get(), -1, false, "", "", "");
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
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  SetItemTime(item, HasTimes(item) ? NoTime : CurrentTime());
  ShowItemTime(item, true);
  RefreshScheduleLayouts(item);
}

void TScheduleView::AnalogClockSetTime(const RTime& Time, bool Final) {
  TScheduleItem* item = SelectedItem();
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
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  if (!HasTimes(item)) SetItemTime(item, CurrentTime());
  ShowItemTime(item, false);
  RefreshScheduleLayouts(item);
}

void TScheduleView::DigitalClockSetTime(const RTime& Time) {
  if (!SelectedItem() || FDigitalEditing) return;
  FDigitalEditing = true;
  SetItemTime(SelectedItem(), Time);
  FDigitalEditing = false;
}

void TScheduleView::MemoLayoutChange(TLayoutMemo* Memo) {
  // The text goes into the item the memo shows: the one it was typed for, even when the selection
  // has just moved on.
  TScheduleItem* item = Memo->GetItem();
  if (!item) return;
  const std::string text = Memo->GetText();
  if (text == item->Memo()) return;
  const bool editing = FMemoEditing;
  FMemoEditing = true;
  item->SetMemo(text);
  FMemoEditing = editing;
}

// ---------------------------------------------------------------------------------------------
// Analysis relays

void TScheduleView::AnalyzeBookChanging(TObject*, int32_t BookIndex) {
  if (OnBooksChanging) OnBooksChanging(BookIndex);
  // The items of a book being closed or read again are freed: the selected one is let go first,
  // and what it is kept, to be found again once the book is back.
  TScheduleItem* item = SelectedItem();
  if (item && (BookIndex < 0 || item->GetFileNo() == BookIndex)) {
    const auto* book = dynamic_cast<const TFileDataList*>(item->GetDataList());
    RReadAgainItem kept{book ? book->FileName() : std::string(), item->Caption(), item->GetText(),
                        item->TDataItem::GetIndex()};
    GetScheduleLayout()->MarkItem(nullptr);
    if (!kept.Book.empty()) FReadAgainItem = std::move(kept);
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
        table->RemoveItemEntries(OldItem, OldItem != NewItem);
    }
}

void TScheduleView::Analyzed(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
  // An item deleted left the tables as it was analysed: the days it stood on are painted without it.
  const bool removed = BookIndex == -1 && OldItem && !NewItem;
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
    else if (!removed)
      continue;
    // A drag repaints its own preview; the part repaints after the drop.
    if (table->GetDragMode() != 0) continue;
    table->Invalidate();
    table->UpdatePositions();
  }
  // The item the edit sidebar holds is marked where a table draws it now.
  if (TLayoutSchedule* commands = GetScheduleLayout(); commands && commands->GetDragMode() == 0) MarkHeldItem();
  FindReadAgainItem();
  if (OnAnalyze) OnAnalyze(BookIndex, OldItem, NewItem);
}

void TScheduleView::FindReadAgainItem() {
  if (!FReadAgainItem) return;
  const TScheduleList* book = GetBooks()->GetList(GetBooks()->Find(FReadAgainItem->Book));
  // Closed and opened again in two steps: found once it is open.
  if (!book) return;
  const RReadAgainItem kept = std::move(*FReadAgainItem);
  FReadAgainItem.reset();
  // The same item is the one of the same line; of equal lines, the one nearest its old place.
  TScheduleItem* found = nullptr;
  for (int32_t i = 0; i < book->GetCount(); ++i) {
    TScheduleItem* item = book->Items(i);
    if (item->Caption() != kept.Caption || item->GetText() != kept.Text) continue;
    if (!found || std::abs(i - kept.Index) < std::abs(found->TDataItem::GetIndex() - kept.Index)) found = item;
  }
  if (found) MarkItemInPage(found);
}

// ---------------------------------------------------------------------------------------------
// Mouse and painting

void TScheduleView::DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  CloseTodayBalloon();
  TLayout* layout = GetLayouts()->LayoutAt({X, Y});
  // The person acts on the page: an item the edit sidebar held where no table draws it is let go
  // of, and a selection held for a book being read again is given up.
  LetGoOfUndrawnItem();
  if (auto* table = dynamic_cast<TLayoutSchedule*>(layout)) table->TakeCommands();
  FReadAgainItem.reset();
  if (auto* calendar = dynamic_cast<TLayoutCalendar*>(layout)) FCalendarLayout = calendar;
  TLayoutView::DoMouseDown(Button, Shift, X, Y);
}

void TScheduleView::DoStartDrag() {
  WriteMemoTyping();
  SetMemoEditorsParent(nullptr);
  TLayoutView::DoStartDrag();
}

void TScheduleView::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  TLayoutView::DoEndDrag(Target, X, Y);
  SetMemoEditorsParent(GetParent());
  // The editors took no text while they were off the window.
  ShowMemoOf(SelectedItem());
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
