#include "app/main/VelmoraMains.h"

#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/system/AppEvents.h"
#include "platform/system/AppPaths.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Applications.h"
#include "styleview/layout/Balloons.h"
#include "app/controls/BaseFrames.h"
#include "app/controls/CoolTabSets.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Dates.h"
#include "app/controls/EditDates.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/model/FileDataLists.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "app/controls/GradBoxes.h"
#include "app/main/MainActions.h"
#include "styleview/view/Schedules.h"
#include "foundation/view/MessageBoxes.h"
#include "app/controls/MessageStatusBars.h"
#include "app/dialogs/PluginCustDialogs.h"
#include "app/main/PluginLaunchers.h"
#include "platform/controls/ProgressDialogs.h"
#include "platform/system/Processes.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "platform/system/Shell.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/SingleInstance.h"
#include "foundation/calendar/SunRise.h"
#include "platform/system/SysUtils.h"
#include "platform/system/SystemNotices.h"
#include "platform/system/Timers.h"
#include "app/dialogs/VelmoraDefaultDialogs.h"
#include "app/dialogs/VelmoraOptionDialogs.h"
#include "app/options/VelmoraOptions.h"

TVelmoraMain* VelmoraMain = nullptr;

namespace {

// Colours as the settings store them, $00BBGGRR.
constexpr TColor TabSelectedFontColor = 2447307;
constexpr TColor TabSelectedEndColor = 12901358;
constexpr TColor TabUnSelectedStartColor = 14740964;
constexpr TColor TabUnSelectedEndColor = 4156238;
constexpr TColor PanelBottomColor = 10525310;
constexpr TColor TriangleColors[3] = {2638898, 2111272, 2638898};
constexpr TDirection TriangleDirections[3] = {drLeft, drNone, drRight};

constexpr int32_t PanelTopHeight = 25;
constexpr int32_t PanelBottomHeight = 40;
constexpr int32_t StatusBarHeight = 20;
// How often the open books are looked at for a rewrite by another program: a look is one stat of
// each book file.
constexpr int32_t BookWatchInterval = 2000;
constexpr int32_t TriangleSize = 25;
constexpr int32_t EditDateWidth = 179;
constexpr int32_t EditDateHeight = 25;
constexpr int32_t EditDateRightSpace = 32;
constexpr char BlockMonthlyName[] = "BlockMonthly";

// Sets Place to Value for as long as it lives, and gives Place back the value it found, however
// the scope ends.
template <class T>
class TScopedValue {
public:
  TScopedValue(T& Place, T Value) : FPlace(Place), FWas(std::exchange(Place, std::move(Value))) {}
  ~TScopedValue() { FPlace = std::move(FWas); }
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

private:
  T& FPlace;
  T FWas;
};

// Integer division that rounds toward minus infinity.
int32_t FloorHalf(int32_t Value) { return Value >= 0 ? Value / 2 : -((-Value + 1) / 2); }

TCustomControl* MakePanel(TWinControl* Parent, TAlign Align, int32_t Height) {
  auto* panel = New<TCustomControl>(Parent);
  panel->SetParent(Parent);
  // A press on the bar (the menu button, the sidebar buttons) leaves the keyboard with the page.
  panel->SetClickFocus(false);
  panel->SetHeight(Height);
  panel->SetAlign(Align);
  return panel;
}

}  // namespace

TVelmoraMain::TVelmoraMain() {
  VelmoraMain = this;
  SetCaption("Velmora");
  SetBounds(0, 0, 800, 600);
  FormCreate();
}

TVelmoraMain::~TVelmoraMain() {
  FormDestroy();
  if (VelmoraMain == this) VelmoraMain = nullptr;
}

void TVelmoraMain::CreateBars() {
  FMessageStatusBar = New<TMessageStatusBar>(this);
  FMessageStatusBar->SetParent(this);
  FMessageStatusBar->SetHeight(StatusBarHeight);
  FMessageStatusBar->SetAlign(alBottom);
  FMessageStatusBar->SetReadOnly(false);
  FMessageStatusBar->SetModified(false);
  FMessageStatusBar->SetAutoSave(false);

  FPanelTop = MakePanel(this, alTop, PanelTopHeight);
  FGradBoxTop = New<TGradBox>(FPanelTop);
  FGradBoxTop->SetParent(FPanelTop);
  FGradBoxTop->SetAlign(alClient);
  FGradBoxTop->SetVertical(true);
  FGradBoxTop->SetStartColor(clBtnFace);
  FGradBoxTop->SetEndColor(clBtnShadow);
  FSpeedButtonMenu = New<TSpeedButton>(FPanelTop);
  FSpeedButtonMenu->SetParent(FPanelTop);
  FSpeedButtonMenu->SetBounds(0, 0, 28, PanelTopHeight);
  FSpeedButtonMenu->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { CloseBalloon(); };
  FCoolTabSet = New<TCoolTabSet>(FPanelTop);
  FCoolTabSet->SetParent(FPanelTop);
  FCoolTabSet->SetBounds(FSpeedButtonMenu->GetWidth(), 0, 0, PanelTopHeight);
  FCoolTabSet->SetIsTopPosition(true);
  FCoolTabSet->Font.SetName("MS UI Gothic");
  FCoolTabSet->Font.SetStyle(TFontStyles{fsBold});
  FCoolTabSet->SelectedFontColor = TabSelectedFontColor;
  FCoolTabSet->UnSelectedFontColor = clWhite;
  FCoolTabSet->SelectedStartColor = clWhite;
  FCoolTabSet->SelectedEndColor = TabSelectedEndColor;
  FCoolTabSet->UnSelectedStartColor = TabUnSelectedStartColor;
  FCoolTabSet->UnSelectedEndColor = TabUnSelectedEndColor;
  FCoolTabSet->SetAntiArius(4);
  FCoolTabSet->SetTextAntiArius(true);
  FCoolTabSet->SetBorderLine(false);
  FCoolTabSet->OnTabChanged = [this](TObject* Sender) { CoolTabSetTabChanged(Sender); };

  FPanelBottom = MakePanel(this, alBottom, PanelBottomHeight);
  FPanelBottom->Color = PanelBottomColor;
  FGradBox = New<TGradBox>(FPanelBottom);
  FGradBox->SetParent(FPanelBottom);
  FGradBox->SetAlign(alClient);
  FGradBox->SetVertical(true);
  FGradBox->SetStartColor(clBtnHighlight);
  FGradBox->SetEndColor(clGray);
  for (int32_t i = 0; i < 3; ++i) {
    auto* button = New<TTriangleButton>(FPanelBottom);
    button->SetParent(FPanelBottom);
    button->SetBounds(0, (PanelBottomHeight - TriangleSize) / 2, TriangleSize, TriangleSize);
    button->SetDirection(TriangleDirections[i]);
    button->SetColor(TriangleColors[i]);
    FTriangleButtons[i] = button;
  }
  FEditDate = New<TEditDate>(FPanelBottom);
  FEditDate->SetParent(FPanelBottom);
  FEditDate->SetBounds(0, (PanelBottomHeight - EditDateHeight) / 2, EditDateWidth, EditDateHeight);
  FEditDate->Font.SetName("メイリオ");
  FEditDate->Font.SetHeight(15);
  FEditDate->SetHint("数字部分をクリックすると直接入力できます");
  FGradBox->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { FEditDate->EditExit(); };
  FEditDate->OnChange = [this](TObject*) { EditDateChange(); };

  // Shown at the right edge of the sidebar that shows.
  FSplitter = New<TSplitter>(this);
  FSplitter->SetVisible(false);
  FSplitter->Color = clWhite;
  FSplitter->SetParent(this);
  FSplitter->SetAlign(alLeft);
}

void TVelmoraMain::SetScheduleEvents() {
  FSchedule->SetOnDateChange([this](TObject* Sender) { DateChanged(Sender); });
  FSchedule->SetOnItemSelect([this](TScheduleItem* Item) { CurrentItemChanged(Item); });
  FSchedule->SetOnOpenItem([this](TObject*, TScheduleItem*) { ToggleSidebar(TSidebarKind::Edit); });
  FSchedule->OnItemChange = [this](TScheduleItem* Item, int32_t ValueNo) { ItemChanged(Item, ValueNo); };
  FSchedule->SetOnLayoutToFront([this](int32_t Index) { LayoutToFront(Index); });
  FSchedule->SetOnLayoutMove([this](int32_t Index, const RLayout& Position) { LayoutMoved(Index, Position); });
  FSchedule->SetOnActiveLayoutChange([this](int32_t Index) { ActiveLayoutChanged(Index); });
  FSchedule->SetOnAnalyze([this](int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
    // The find results point at pieces, which the analysis has just made again.
    RefreshFindResults();
    ShowReanalysisMessage(BookIndex, OldItem, NewItem);
  });
  FSchedule->View()->OnBooksChanging = [this](int32_t BookIndex) {
    if (SidebarShowing(TSidebarKind::Edit))
      static_cast<TScheduleEditFrame*>(GetSidebar(TSidebarKind::Edit))->LetGoOfItem(BookIndex);
  };
  FSchedule->OnEditingChange = [this](int32_t Editing, int32_t) {
    if (Editing == 0) PostFormCall(this, [this] { TellSaveFailures(); });
  };
  FSchedule->GetBooks()->OnSaveError = [this](TObject* Sender, const std::string& Message) {
    BookSaveFailed(Sender, Message);
  };
  FSchedule->GetBooks()->OnOutsideChangeKept = [this](TObject* Sender, const std::string& CopyName,
                                                      const std::vector<RClash>& Items) {
    OutsideChangeKept(Sender, CopyName, Items);
  };
  FSchedule->GetBooks()->OnOutsideChangeMerged = [this](TObject* Sender) {
    auto* book = dynamic_cast<TFileDataList*>(Sender);
    if (!book) return;
    if (std::find(FMergedBooks.begin(), FMergedBooks.end(), book->FileName()) == FMergedBooks.end())
      FMergedBooks.push_back(book->FileName());
    PostFormCall(this, [this] {
      std::vector<std::string> merged;
      merged.swap(FMergedBooks);
      TellBooksReadAgain(merged);
    });
  };
  FSchedule->OnMinute = [this](const RTime& Time) {
    if (VelmoraOption) FPlugins->PluginTimerTick(VelmoraOption->GetPluginExecs(), Time.Hour, Time.Min);
  };
}

void TVelmoraMain::BookSaveFailed(TObject* Sender, const std::string& Message) {
  // The same failure shown now, or waiting to be told, is told once.
  const std::string text = SaveFailedTextOf(Sender, Message);
  if (text != FShownSaveFailure && std::find(FSaveFailures.begin(), FSaveFailures.end(), text) == FSaveFailures.end())
    FSaveFailures.push_back(text);
  PostFormCall(this, [this] { TellSaveFailures(); });
}

bool TVelmoraMain::CaptionEditing() const { return FSchedule && FSchedule->View()->CaptionEditing(); }

bool TVelmoraMain::Typing() const {
  // Asked of the page itself each time: an editor that went without its word (its part gone with
  // a style) holds nothing.
  if (CaptionEditing() || FSchedule->View()->MemoWriting()) return true;
  return SidebarShowing(TSidebarKind::Edit) &&
         static_cast<TScheduleEditFrame*>(GetSidebar(TSidebarKind::Edit))->HoldsTypedText();
}

void TVelmoraMain::ReloadChangedBooks() {
  // Not while books are being read (the progress lets the watch's timer run), nor under typing.
  if (FStarting || FBookProgress || FAskingGone || !FSchedule || Typing() || !ProgramIsIdle()) return;
  TScheduleLists* books = FSchedule->GetBooks();
  // Gone at two looks in a row: a program that writes a file anew by removing it first has
  // put it back by the next look.
  std::vector<std::string> gone, askNow;
  for (int32_t i = 0; i < books->Count(); ++i) {
    if (!books->GetList(i)->GoneFromDisk()) continue;
    const std::string& name = books->GetList(i)->FileName();
    gone.push_back(name);
    if (std::find(FGoneBooks.begin(), FGoneBooks.end(), name) != FGoneBooks.end()) askNow.push_back(name);
  }
  FGoneBooks = gone;
  if (!askNow.empty()) AskAboutGoneBooks(askNow);
  // A large book takes a while: its progress shows as at the start, and keeps the person's input
  // from the page whose book is half read.
  std::vector<std::string> read;
  OpenBooksWatched([&] { read = books->ReloadChangedBooks(); });
  TellBooksReadAgain(read);
}

void TVelmoraMain::TellBooksReadAgain(const std::vector<std::string>& Names) {
  if (Names.empty() || !FSchedule) return;
  std::string names;
  for (const std::string& name : Names) names += (names.empty() ? "" : "、") + name;
  const std::string text = names + " がほかのプログラムで書き換えられたので、読み直しました。";
  FMessageStatusBar->SetMes(text);
  // Said where the person looks, also with the status bar hidden.
  if (GetVisible() && FSchedule->Showing()) {
    const TPoint p = FSchedule->ClientToScreen(TPoint{8, 8});
    ShowBalloon(p.X, p.Y, text, bpNoTail, std::max(200, FSchedule->GetClientWidth() - 16));
  }
}

void TVelmoraMain::AskAboutGoneBooks(const std::vector<std::string>& Gone) {
  // Whatever ends the questions ends the wait of the watch.
  const TScopedValue asking(FAskingGone, true);
  for (const std::string& name : Gone) {
    TScheduleLists* books = FSchedule->GetBooks();
    TFileDataList* book = books->GetList(books->Find(name));
    if (!book || !book->GoneFromDisk()) continue;
    const TModalResult answer = AskMessage(GoneBookText(name), {mbYes, mbNo}, true);
    // The book may have gone or come back while the person was asked.
    book = books->GetList(books->Find(name));
    if (!book) continue;
    if (answer == mrYes) {
      try {
        book->SaveToFile(std::string());
      } catch (const std::exception& e) {
        BookSaveFailed(book, e.what());
      }
    } else if (book->GoneFromDisk()) {
      FSchedule->CloseBook(name);
    }
    std::erase(FGoneBooks, name);
  }
}

std::string TVelmoraMain::GoneBookText(const std::string& FileName) {
  return "予定帳 \"" + FileName +
         "\" のファイルが、開いている間にほかのプログラムで削除されたか、名前を変えられました。\r\n\r\n"
         "「はい」: 表示している内容で \"" + FileName + "\" をもう一度書き込みます。\r\n"
         "「いいえ」: この予定帳を閉じます（表示している内容はファイルに残りません）。";
}

void TVelmoraMain::TellSaveFailures() {
  // A box is open already (its wait lets this run again): the failures come after it, one at a time.
  if (CaptionEditing() || !FShownSaveFailure.empty()) return;
  while (!FSaveFailures.empty()) {
    const std::string failure = FSaveFailures.front();
    FSaveFailures.erase(FSaveFailures.begin());
    const TScopedValue shown(FShownSaveFailure, failure);
    ShowFilesMessage(failure);
  }
  TellOutsideCopies();
}

void TVelmoraMain::OutsideChangeKept(TObject* Sender, const std::string& CopyName,
                                     const std::vector<RClash>& Items) {
  auto* book = dynamic_cast<TFileDataList*>(Sender);
  const std::string name = book ? book->FileName() : std::string();
  // A copy is named once, with every item it was kept for; what needed no copy is said once a book.
  auto copy = std::find_if(FOutsideCopies.begin(), FOutsideCopies.end(),
                           [&](const ROutsideCopy& C) { return C.Book == name && C.Copy == CopyName; });
  if (copy == FOutsideCopies.end()) copy = FOutsideCopies.insert(FOutsideCopies.end(), ROutsideCopy{name, CopyName, {}});
  for (const RClash& item : Items)
    if (std::find(copy->Items.begin(), copy->Items.end(), item) == copy->Items.end()) copy->Items.push_back(item);
  PostFormCall(this, [this] { TellOutsideCopies(); });
}

std::string TVelmoraMain::OutsideCopiesText(const std::vector<ROutsideCopy>& Copies) {
  std::string text = "開いている予定帳が、ほかのプログラムでも書き換えられていました。\r\n";
  for (const ROutsideCopy& copy : Copies) {
    text += "\r\n" + copy.Book + "：\r\n";
    if (copy.Items.empty())
      text += "このプログラムでの変更を保存しました。ほかのプログラムが書いた内容は、そのまま次のファイルに残してあります。\r\n";
    for (const RClash& item : copy.Items) text += ClashText(item) + "\r\n";
    if (!copy.Copy.empty()) text += "　" + copy.Copy + "\r\n";
  }
  return text;
}

void TVelmoraMain::TellOutsideCopies() {
  // A box that opens takes the focus, which would end the editing of a caption on the page.
  if (FOutsideCopies.empty() || (CaptionEditing() && !(FOutsideNotice && FOutsideNotice->Showing()))) return;
  if (!FOutsideNotice) {
    FOutsideNotice = std::make_unique<TMessageNotice>();
    // Closed, it has said all: the next copy opens it anew with that one alone.
    FOutsideNotice->OnClose = [this] { FOutsideCopies.clear(); };
  }
  const std::string text = OutsideCopiesText(FOutsideCopies);
  if (FOutsideNotice->Showing()) {
    if (FOutsideNotice->GetText() != text) FOutsideNotice->SetText(text);
    return;
  }
  MessageBeep(MB_ICONEXCLAMATION);
  FOutsideNotice->Show(text, mtWarning);
}

std::string TVelmoraMain::DateText() const { return DateToStrStyle(FSchedule->GetDate(), 10); }

void TVelmoraMain::DateChanged(TObject* Sender) {
  FUpdatingDate = true;
  FEditDate->SetDate(FSchedule->GetDate());
  FUpdatingDate = false;
  if (Sender) FMessageStatusBar->SetDefaultMes(DateText());
}

void TVelmoraMain::CurrentItemChanged(TScheduleItem* Item) {
  if (SidebarShowing(TSidebarKind::Edit)) static_cast<TScheduleEditFrame*>(GetSidebar(TSidebarKind::Edit))->SetScheduleItem(Item);
  if (!Item) {
    FMessageStatusBar->SetDefaultMes(DateText());
    return;
  }
  std::string book;
  if (auto* list = dynamic_cast<TFileDataList*>(Item->GetDataList())) book = list->FileName();
  FMessageStatusBar->SetDefaultMes(Item->GetText() + " 【" + book + "】");
}

void TVelmoraMain::EditDateChange() {
  if (!FUpdatingDate) FSchedule->SetDate(FEditDate->GetDate());
  // The find results belong to the date shown, however the view got there.
  RefreshFindResults();
}

void TVelmoraMain::RefreshFindResults() {
  if (SidebarShowing(TSidebarKind::Find)) static_cast<TScheduleFindFrame*>(GetSidebar(TSidebarKind::Find))->RunQuery();
}

void TVelmoraMain::FormCreate() {
  if (AppFont) Font.Assign(*AppFont);
  CreateBars();

  FSchedule = New<TSchedule>(this);
  // Lines that stop short while the window starts are named in the start's box.
  FSchedule->GetAnalyze()->SetCostlyLinesHeld(true);
  FSchedule->SetParent(this);
  FSchedule->SetAlign(alClient);
  SetScheduleEvents();

  FDeactivateListener = AddApplicationDeactivateListener([this] {
    if (FHadFocus) CloseBalloon();
  });
  // A book another program rewrites shows its new lines within seconds, or as the window comes
  // to the front.
  FBookWatch = New<TTimer>();
  FBookWatch->SetInterval(BookWatchInterval);
  FBookWatch->OnTimer = [this](TObject*) { ReloadChangedBooks(); };
  FPluginFolder = ProgramFolder() + "Plugin/";
  FPlugins = std::make_unique<TPluginLauncher>(FPluginFolder);
  FPlugins->OnGetExecs = [] { return VelmoraOption->GetPluginExecs(); };
  FActions = std::make_unique<TMainActions>(this);
  // The item menu's book entries follow the open books.
  OnBookListChange = [this](TObject*) {
    if (FActions) FActions->BuildBookMenus();
  };
  // Later starts are heard from the beginning: a "/Q" sent while the books are read ends the
  // start, and the others are kept, unanswered, until the window is made.
  FReceiver = std::make_unique<TCopyDataReceiver>(MainWindowClassName);
  FReceiver->OnCopyData = [this](const TCopyDataMessage& Message) { CopyDataReceived(Message); };
  FReceiver->MayHandle = [this](const TCopyDataMessage& Message) { return MayHandleCopyData(Message); };
  if (!FReceiver->Listen())
    ShowFilesMessage("後から起動したプログラムの指示を受け取るためのソケットを \"" + SystemFileName(FReceiver->GetPlace()) +
                     "\" に用意できません。\r\n\r\nこのプログラムは使えますが、後から起動したもの（「Velmora /R」"
                     "「Velmora /P」「Velmora /Q」やダウンロードの後の読み直しなど）はこのプログラムに届きません。");
  FSettingsFolder = VelmoraOption->GetSettingsFolder();
  ForceDirectories(FSettingsFolder);
  VelmoraOption->LoadFromFile(FSettingsFolder + "Velmora.ini", "");
  // A start that is to quit shows nothing, not even the question for the data folder.
  if (!VelmoraOption->GetQuitting()) {
    if (VelmoraOption->DataPath.empty()) {
      ShowDataFolderDialog(true);
    } else if (!DirectoryExists(VelmoraOption->DataPath) && !AskForMissingDataFolder()) {
      // Nothing is made, read or written: the folder may be back at the next start.
      FEndedAtStart = true;
      VelmoraOption->SetSaveAtEnd(false);
      if (Application) {
        Application->SetShowMainForm(false);
        Application->Terminate();
      }
      return;
    }
  }
  ApplyOptions();
  VelmoraOption->OnCommandLine = [this](const std::string& Switches, TStrings* Files, bool FromOther) {
    CommandReceived(Switches, Files, FromOther);
  };
  VelmoraOption->DoCommandLine(false);

  FSystemNotices = std::make_unique<TSystemNotices>();
  FSystemNotices->OnSessionEnd = [this] { QueryEndSession(); };
  FSystemNotices->OnResume = [this] { PowerResume(); };
  FStarting = false;
  FReceiver->HandleKept();
}

bool TVelmoraMain::MayHandleCopyData(const TCopyDataMessage& Message) const {
  if (TAppOption::AsksToQuit(Message)) return true;
  return !FStarting && !(Application && Application->GetTerminated());
}

void TVelmoraMain::CopyDataReceived(const TCopyDataMessage& Message) {
  if (!VelmoraOption) return;
  // While the program ends only a quit comes here: nothing is left for it to do, and the window is
  // not shown for it (it may never have shown, its books not read).
  if (Application && Application->GetTerminated()) return;
  // The later start asks for the window in front; not while it is being made.
  if (!FStarting && (Message.dwData & CopyDataShowWindow)) {
    QWidget* window = Handle();
    window->show();
    window->raise();
    window->activateWindow();
  }
  VelmoraOption->WMCopyData(Message);
}

void TVelmoraMain::OpenBooksWatched(const std::function<void()>& Work) {
  // The books' items are replaced while they are read: nothing the person does on the page and no
  // timer (the clock, the watch, the alarms) runs before the read has ended.
  const TEventHoldScope held;
  TProgressDialog progress("Velmora", "予定帳を開いています", "終了");
  {
    // Whatever ends the work ends the progress: the watch waits for it no longer.
    const TScopedValue current(FBookProgress, &progress);
    const TWorkProgressHandler saved = WorkProgressHandler();
    const TScopedValue handler(WorkProgressHandler(), TWorkProgressHandler([&progress, saved](const std::string& Subject) {
                                 if (saved) saved(Subject);
                                 progress.Step(Subject);
                               }));
    try {
      Work();
    } catch (const EAbort&) {
    }
  }
  // The user chose to quit rather than wait: the books not read stay in the settings.
  if (progress.GetStopped() && Application) {
    Application->SetShowMainForm(false);
    Application->Terminate();
  }
}

void TVelmoraMain::ApplyOptions() {
  TVelmoraOption* o = VelmoraOption;
  SetFormPlacementText(o->FormSize, this);
  FSchedule->SetDataPath(o->DataPath);
  // A copy beside the backups that a killed start left half written is of no use to anyone.
  if (!FSchedule->GetDataPath().empty()) RemoveHalfWrittenCopies(FSchedule->GetBooks()->BackupPath());
  ApplyViewFlags();
  FSchedule->SetDateCursorVisible(o->DateCursorVisible);
  FSchedule->SetChimeEnabled(o->ChimeEnabled);
  FSchedule->SetSunriseEnabled(o->SunriseEnabled);
  FSchedule->SetSunsetEnabled(o->SunsetEnabled);
  const bool barShown = o->StatusBarVisible && !FMessageStatusBar->GetVisible();
  FMessageStatusBar->SetVisible(o->StatusBarVisible);
  FMessageStatusBar->SetTop(GetClientHeight());
  if (barShown) CurrentItemChanged(FSchedule->SelectedItem());
  SunrisePlaceIndex = o->SunriseAreaNo;
  ApplySoundFiles();

  TStringList tabs;
  tabs.SetCommaText(o->StyleTabs);
  FCoolTabSet->SetTabs(&tabs);
  int32_t index = tabs.IndexOf(o->StartStyleName);
  if (index < 0) index = tabs.IndexOf(BlockMonthlyName);
  FCoolTabSet->SetTabIndex(index);
  if (index >= 0) {
    FLastTabIndex = index;
    FSchedule->SelectStyle(tabs.Get(index));
  }
  OpenBooksWatched([this] { OpenSettingsBooks(false); });
}

void TVelmoraMain::OpenSettingsBooks(bool Keep) {
  // Without a data folder there is nowhere to look.
  if (FSchedule->GetDataPath().empty()) return;
  FSchedule->View()->OpenBooks(VelmoraOption->GetBooks(), Keep, true);
  TScheduleLists* books = FSchedule->GetBooks();
  if (books->UnopenedReason(WeatherBookName) == FileNotFoundReason) books->ForgetUnopened(WeatherBookName);
}

std::string TVelmoraMain::UnopenedBooksText(const std::vector<RUnopenedFile>& Books, const std::string& Folder) {
  return UnopenedFilesText(Books) + "\r\n\r\n探した場所: \"" + Folder +
         "\"\r\n\r\nこれらの予定帳は設定に残してあります。";
}

void TVelmoraMain::ApplyViewFlags() {
  TVelmoraOption* o = VelmoraOption;
  FSchedule->View()->SetLeftClickCursorShow(o->LeftClickCursorShow);
  FSchedule->View()->FDelayClick = o->ClickSelectScheduleAndEdit;
  FSchedule->SetImeOpen(o->ImeOpen);
}

void TVelmoraMain::ApplySoundFiles() {
  const std::string sounds = FSchedule->GetSoundPath();
  FSchedule->SetChimeFileName(sounds + VelmoraOption->ChimeFileName);
  FSchedule->SetAlarmFileName(sounds + VelmoraOption->AlarmFileName);
}

bool TVelmoraMain::SaveSettings() {
  try {
    VelmoraOption->SaveToFile(FSettingsFolder + "Velmora.ini", "Option", false);
  } catch (const std::exception& e) {
    ShowFilesMessage(e.what());
    return false;
  }
  return true;
}

void TVelmoraMain::OptionClick() {
  TVelmoraOption* o = VelmoraOption;
  TVelmoraOptionDialog* dialog = GetVelmoraOptionDialog();
  dialog->SetSoundFolder(FSchedule->GetSoundPath());
  dialog->SetAlarmFileName(ExtractFileName(o->AlarmFileName));
  dialog->SetChimeFileName(ExtractFileName(o->ChimeFileName));
  dialog->SetChimeEnabled(FSchedule->GetChimeEnabled());
  dialog->SetSunriseEnabled(FSchedule->GetSunriseEnabled());
  dialog->SetSunsetEnabled(FSchedule->GetSunsetEnabled());
  dialog->SetSunriseAreaNo(SunrisePlaceIndex);
  dialog->SetLeftClickCursorShow(FSchedule->View()->GetLeftClickCursorShow());
  dialog->SetClickSelectScheduleAndEdit(FSchedule->View()->FDelayClick);
  dialog->SetImeOpen(o->ImeOpen);
  dialog->SetStatusBarVisible(FMessageStatusBar->GetVisible());
  if (!dialog->Execute()) return;
  // Only the file name is kept: the sounds are looked up in the data folder's "Sound/".
  o->AlarmFileName = ExtractFileName(dialog->GetAlarmFileName());
  o->ChimeFileName = ExtractFileName(dialog->GetChimeFileName());
  o->ChimeEnabled = dialog->GetChimeEnabled();
  o->SunriseEnabled = dialog->GetSunriseEnabled();
  o->SunsetEnabled = dialog->GetSunsetEnabled();
  if (dialog->GetSunriseAreaNo() >= 0) o->SunriseAreaNo = dialog->GetSunriseAreaNo();
  o->LeftClickCursorShow = dialog->GetLeftClickCursorShow();
  o->ClickSelectScheduleAndEdit = dialog->GetClickSelectScheduleAndEdit();
  o->ImeOpen = dialog->GetImeOpen();
  o->StatusBarVisible = dialog->GetStatusBarVisible();
  SaveSettings();
  ApplySoundFiles();
  FSchedule->SetChimeEnabled(o->ChimeEnabled);
  FSchedule->SetSunriseEnabled(o->SunriseEnabled);
  FSchedule->SetSunsetEnabled(o->SunsetEnabled);
  const bool placeChanged = SunrisePlaceIndex != o->SunriseAreaNo;
  SunrisePlaceIndex = o->SunriseAreaNo;
  // The almanac pieces of the analysis carry the sunrise and sunset texts of the place they were
  // made for: another place makes them anew.
  if (placeChanged) FSchedule->GetAnalyze()->Reanalyze();
  ApplyViewFlags();
  FMessageStatusBar->SetVisible(o->StatusBarVisible);
  FMessageStatusBar->SetTop(GetClientHeight());
  if (auto* edit = static_cast<TScheduleEditFrame*>(GetSidebar(TSidebarKind::Edit)); edit && edit->GetVisible())
    edit->EditCaption->SetImeMode(o->ImeOpen ? imOpen : imDontCare);
  // Sunrise and sunset times on the page follow the place.
  FSchedule->Invalidate();
}

void TVelmoraMain::ExitClick() {
  FPlugins->RunKind(VelmoraOption->GetPluginExecs(), pekExit);
  Close();
}

void TVelmoraMain::PluginCustClick() {
  TPluginCustDialog* dialog = GetPluginCustDialog();
  dialog->PluginFolder = FPluginFolder;
  dialog->Execute();
}

void TVelmoraMain::UpdateClick() { ShowInfoMessage("更新の確認は利用できません。", false); }

void TVelmoraMain::OpenSiteClick() {
  if (SiteAvailable()) ShellExecute(OfficialSiteUrl, "", "");
}

bool TVelmoraMain::AskForMissingDataFolder() {
  for (;;) {
    switch (AskMessage(MissingDataFolderText(VelmoraOption->DataPath), {mbYes, mbNo, mbCancel}, true)) {
      case mrYes:
        // A dialog left with "キャンセル" asks again.
        if (ShowDataFolderDialog(false)) return true;
        break;
      case mrNo: return true;
      default: return false;
    }
  }
}

std::string TVelmoraMain::MissingDataFolderText(const std::string& Folder) {
  return "データフォルダ \"" + Folder + "\" が見つかりません。\r\n\r\n"
         "「はい」: データの場所を指定し直します。\r\n"
         "「いいえ」: このフォルダを新しく作成します。\r\n"
         "「キャンセル」: 何も作らずに終了します。データのあるドライブがまだ接続されていない場合は、"
         "接続してから起動し直してください。";
}

bool TVelmoraMain::ShowDataFolderDialog(bool FirstRun) {
  TVelmoraDefaultDialog* dialog = GetVelmoraDefaultDialog();
  // Asked for while it shows (a later start's "/P" while the person is in it from the menu): it
  // comes to the front as the person left it.
  if (dialog->Modal()) {
    dialog->Show();
    return false;
  }
  // Before the folder is taken up the dialog starts at the folder the settings name.
  const std::string current = FSchedule->GetDataPath();
  dialog->SetDataPath(current.empty() ? VelmoraOption->DataPath : current);
  if (!dialog->Execute(FirstRun)) return false;
  FSchedule->SetDataPath(dialog->GetDataPath());
  VelmoraOption->DataPath = FSchedule->GetDataPath();
  SaveSettings();
  return true;
}

void TVelmoraMain::CommandReceived(const std::string& Switches, TStrings* Files, bool /*FromOther*/) {
  if (Switches.find('R') != std::string::npos) ReloadBooks(Files);
  else if (Switches.find('P') != std::string::npos) ShowDataFolderDialog(true);
}

void TVelmoraMain::ReloadBooks(TStrings* Files) {
  UpdateToday();
  TScheduleLists* books = FSchedule->GetBooks();
  const bool keeping = !books->SaveUnsaved();
  // A book still holding changes that could not be saved is not read again: its changes stay.
  const auto kept = [books](const std::string& Name) {
    const TFileDataList* book = books->GetList(books->Find(Name));
    return book && book->Modified();
  };
  if (Files) {
    // Only books of the data folder: a name with a folder of its own is not one.
    TStringList names;
    for (int32_t i = 0; i < Files->GetCount(); ++i)
      if (IsPlainFileName(Files->Get(i)) && !kept(Files->Get(i))) names.Add(Files->Get(i));
    for (int32_t i = names.GetCount() - 1; i >= 0; --i) FSchedule->CloseBook(names.Get(i));
    // Read in one batch, which keeps a book that cannot be read among the user's books.
    OpenBooksWatched([&] { FSchedule->View()->OpenBooks(&names, true); });
  } else if (!keeping) {
    OpenBooksWatched([this] {
      OpenSettingsBooks(false);
      FSchedule->GetAnalyze()->Reanalyze();
    });
  } else {
    // Every other book is closed and the books of the settings opened again beside the kept ones,
    // which take their places in the settings' order again (the first book takes new items).
    TStrings* names = VelmoraOption->GetBooks();
    OpenBooksWatched([&] {
      books->BeginSeting(-1);
      try {
        for (int32_t i = books->Count() - 1; i >= 0; --i)
          if (!books->GetList(i)->Modified()) books->Close(i);
        OpenSettingsBooks(true);
        const auto place = [&](int32_t Index) {
          const int32_t at = names ? names->IndexOf(books->GetList(Index)->FileName()) : -1;
          return at < 0 ? INT32_MAX : at;
        };
        for (int32_t target = 0; target < books->Count(); ++target) {
          int32_t first = target;
          for (int32_t i = target + 1; i < books->Count(); ++i)
            if (place(i) < place(first)) first = i;
          for (int32_t i = first; i > target; --i) books->Exchange(i, i - 1);
        }
      } catch (...) {
        books->EndSeting(-1);
        throw;
      }
      books->EndSeting(-1);
      FSchedule->GetAnalyze()->Reanalyze();
    });
  }
  FSchedule->Invalidate();
  RefreshBookSidebar();
  // A book that could not be read again is no longer shown: said, as at the start.
  std::vector<RUnopenedFile> failed;
  for (const RUnopenedFile& f : books->Unopened())
    if (!Files || Files->IndexOf(f.FileName) >= 0) failed.push_back(f);
  if (!failed.empty()) ShowWarningMessage(UnopenedBooksText(failed, books->Path()), true);
}

void TVelmoraMain::QueryEndSession() { FShuttingDown = true; }

void TVelmoraMain::PowerResume() { ReloadBooks(nullptr); }

bool TVelmoraMain::WatchSystemSleep() { return FSystemNotices && FSystemNotices->WatchSleep(); }

std::string TVelmoraMain::ErrorWarningText(int32_t Count) {
  return "エラーが " + IntToStr(Count) + "件ありました！ 予定帳バーでエラーとなったデータを修正してください。";
}

std::string TVelmoraMain::ReadDamageText(int32_t Errors, const std::vector<RUnopenedFile>& Files) {
  std::string text = Errors > 0 ? ErrorWarningText(Errors) : std::string();
  if (Files.empty()) return text;
  if (!text.empty()) text += "\r\n\r\n";
  text += "次のファイルは傷んでいました。読めたところで開き、読めなかったところもファイルにそのまま残してあります。\r\n";
  for (const RUnopenedFile& f : Files) text += "\r\n" + f.FileName + "： " + f.Reason;
  return text;
}

namespace {

// What the reader found damaged in Book and kept or mended; empty for a book read whole.
std::string BookDamage(TScheduleList* Book) {
  const uint8_t mends = Book->ReadMends();
  if (mends & rmZeroBytes) return "中身がすべて 0 のバイトです（そのまま残してあります）";
  std::string text;
  const auto add = [&text](const std::string& Note) { text += (text.empty() ? "" : "、") + Note; };
  if (mends & rmNoHeader) add("見出し行がありません（既定の見出しで開きました）");
  if (const int32_t errors = Book->ErrorCount(); errors > 0)
    add("読めない行 " + IntToStr(errors) + " 行（そのまま残してあります）");
  int32_t changed = 0;
  const std::vector<int32_t> lines = Book->ReadChangedLineNumbers(5, changed);
  if (changed > 0) {
    std::string where;
    for (const int32_t line : lines) where += (where.empty() ? "" : "、") + IntToStr(line);
    add("書き方を直して読んだ行 " + IntToStr(changed) + " 行（" + where + " 行目" +
        (changed > static_cast<int32_t>(lines.size()) ? "ほか" : "") +
        "。次に保存する前に、読んだときのままの予定帳を Backup フォルダに日時付きの名前で残します）");
  }
  // A last line without a line end that leaves its quote open, or that could not be read.
  const int32_t count = Book->Count();
  if ((mends & rmOpenLastLine) ||
      ((mends & rmUnendedLastLine) && count > 0 && Book->GetItem(count - 1)->IsError()))
    add("最後の行が途中で切れています");
  return text;
}

}  // namespace

std::vector<RUnopenedFile> TVelmoraMain::DamagedFiles() const {
  std::vector<RUnopenedFile> files;
  TScheduleLists* books = FSchedule->GetBooks();
  for (int32_t i = 0; i < books->Count(); ++i) {
    std::string what = BookDamage(books->GetList(i));
    if (!what.empty()) files.push_back({books->GetList(i)->FileName(), std::move(what)});
  }
  const std::string& style = FSchedule->Style()->DamagedFile();
  if (!style.empty())
    files.push_back({"Style/" + ExtractFileName(style), "一部しか読めませんでした（読めた設定で表示しています）"});
  return files;
}

void TVelmoraMain::ShowReanalysisMessage(int32_t BookIndex, TScheduleItem* /*OldItem*/, TScheduleItem* NewItem) {
  std::string text;
  TScheduleLists* books = FSchedule->GetBooks();
  if (BookIndex >= 0 && BookIndex < books->Count()) text = books->GetList(BookIndex)->FileName();
  if (NewItem) text += "「" + NewItem->Caption() + "」";
  if (!text.empty()) FMessageStatusBar->SetMes(text + " の再解析を行いました。");
}

void TVelmoraMain::DoShow() {
  TForm::DoShow();
  // A window shown at the size it was made with gets no resize: its bars are laid out here.
  LayoutBars();
  if (!FFirstShowDone) FShowPending = true;
  FSchedule->CheckTime();
  if (FMessageStatusBar->GetVisible()) FMessageStatusBar->SetDefaultMes(DateText());
  if (!FShowPending) return;
  // The window's size is settled before it shows: the start-up work also runs once the shown
  // window is back in the event loop, whichever comes first.
  PostFormCall(this, [this] { RunPendingFirstShow(); });
}

void TVelmoraMain::DoActivate() {
  TForm::DoActivate();
  FHadFocus = true;
  ReloadChangedBooks();
}

void TVelmoraMain::Resize() {
  TForm::Resize();
  RunPendingFirstShow();
  LayoutBars();
  FollowTodayBalloon();
}

void TVelmoraMain::DoMove() {
  TForm::DoMove();
  FollowTodayBalloon();
}

void TVelmoraMain::DoOnScreen() {
  TForm::DoOnScreen();
  // The greeting of the first show waits for the desktop to place the window (it puts its frame
  // round a new window after the window showed, seconds later on a busy machine): shown before,
  // it would point beside today's cell and jump there when the frame came.
  if (FSchedule) FSchedule->View()->ShowHeldTodayBalloon();
}

void TVelmoraMain::FollowTodayBalloon() {
  // The window moved or changed its size while the greeting showed.
  if (FSchedule && FSchedule->View()->TodayBalloonShown()) FSchedule->ShowTodayBalloon();
}

void TVelmoraMain::RunPendingFirstShow() {
  if (!FShowPending) return;
  FShowPending = false;
  FFirstShowDone = true;
  AfterFirstShow();
}

void TVelmoraMain::LayoutBars() {
  if (!FPanelTop) return;
  FCoolTabSet->SetWidth(FPanelTop->GetClientWidth() - FSpeedButtonMenu->GetWidth());
  TTriangleButton* prev = FTriangleButtons[0];
  TTriangleButton* today = FTriangleButtons[1];
  TTriangleButton* next = FTriangleButtons[2];
  today->SetLeft(FloorHalf(FPanelBottom->GetClientWidth() - today->GetWidth()));
  prev->SetLeft(today->GetLeft() - prev->GetWidth());
  next->SetLeft(today->GetLeft() + today->GetWidth());
  FEditDate->SetLeft(std::max(next->GetLeft() + next->GetWidth(), GetClientWidth() - FEditDate->GetWidth() - EditDateRightSpace));
}

void TVelmoraMain::AfterFirstShow() {
  Repaint();
  FSchedule->ShowTodayBalloon();
  FPlugins->RunKind(VelmoraOption->GetPluginExecs(), pekStart);
  // From now on the minute events, the alarms and the chime run.
  FSchedule->SetTimerEnabled(true);
  std::string damage = ReadDamageText(FSchedule->GetBooks()->ErrorCount(), DamagedFiles());
  TScheduleAnalyze* analyze = FSchedule->GetAnalyze();
  const std::vector<std::string> costly = analyze->TakeHeldCostlyLines();
  analyze->SetCostlyLinesHeld(false);
  if (!costly.empty()) damage += (damage.empty() ? "" : "\r\n\r\n") + TScheduleAnalyze::CostlyLinesText(costly);
  if (!damage.empty()) ShowWarningMessage(damage, true);
  const std::vector<RUnopenedFile>& unopened = FSchedule->GetBooks()->Unopened();
  if (!unopened.empty()) ShowWarningMessage(UnopenedBooksText(unopened, FSchedule->GetDataPath()), true);
}

bool TVelmoraMain::CloseQuery() {
  if (FShuttingDown || (Application && Application->GetTerminated()) || !VelmoraOption->GetResident())
    return MayEnd() && TForm::CloseQuery();
  Hide();
  return false;
}

std::vector<TFileDataList*> TVelmoraMain::UnsavedBooks() const {
  std::vector<TFileDataList*> unsaved;
  const auto add = [&unsaved](TFileDataList* List) {
    if (List && List->Modified() && !List->FileName().empty()) unsaved.push_back(List);
  };
  TScheduleLists* books = FSchedule->GetBooks();
  for (int32_t i = 0; i < books->Count(); ++i) add(books->GetList(i));
  add(books->TrashList());
  add(FSchedule->View()->GetAddPropertys());
  return unsaved;
}

std::string TVelmoraMain::UnsavedBooksText(const std::vector<TFileDataList*>& Books) {
  std::string text = "次の予定帳の変更を保存できませんでした。\r\n";
  for (TFileDataList* book : Books)
    text += "\r\n" + book->FileName() + (book->SaveError().empty() ? "" : "： " + book->SaveError());
  return text + "\r\n\r\n"
                "「再試行」: もう一度保存します。\r\n"
                "「無視」: 保存せずに終了します。これらの変更は失われます。\r\n"
                "「キャンセル」: 終了を取りやめます。";
}

bool TVelmoraMain::MayEnd() {
  if (FEndWithoutSaving || !FSchedule) return true;
  for (;;) {
    const std::vector<TFileDataList*> unsaved = UnsavedBooks();
    if (unsaved.empty()) return true;
    switch (AskMessage(UnsavedBooksText(unsaved), {mbRetry, mbIgnore, mbCancel}, true)) {
      case mrRetry:
        for (TFileDataList* book : unsaved) {
          try {
            book->SaveToFile(std::string());
          } catch (const std::exception&) {
            // The book keeps why: the next question names it.
          }
        }
        break;
      case mrIgnore: FEndWithoutSaving = true; return true;
      default: return false;
    }
  }
}

void TVelmoraMain::RunUntilEnd() {
  Application->Run();
  while (!MayEnd()) {
    Application->Resume();
    VelmoraOption->QuitCancelled();
    // The later starts that came while the end was asked about are acted on now.
    if (FReceiver) FReceiver->HandleKept();
    Application->Run();
  }
}

void TVelmoraMain::FormDestroy() {
  RemoveApplicationDeactivateListener(FDeactivateListener);
  FreeAndNil(FBookWatch);
  FOutsideNotice.reset();
  // A sidebar still showing lets go of what it edits (the edit sidebar keeps its memo).
  if (FCurrentSidebar) FCurrentSidebar->SetVisible(false);
  // The menus go before the controls they are attached to.
  if (FSchedule) FSchedule->SetItemPopupMenu(nullptr);
  FActions.reset();
  FReceiver.reset();
  FSystemNotices.reset();
  if (!VelmoraOption || FEndedAtStart) return;
  TVelmoraOption* o = VelmoraOption;
  o->StyleTabs = FCoolTabSet->Tabs()->GetCommaText();
  o->StartStyleName = FSchedule->GetStyleName();
  // Without a data folder no book was looked for: the settings keep theirs.
  if (!FSchedule->GetDataPath().empty()) {
    TStringList books;
    FSchedule->GetBookNames(&books, o->GetBooks());
    o->SetBooks(&books);
  }
  o->DateCursorVisible = FSchedule->GetDateCursorVisible();
  o->StatusBarVisible = FMessageStatusBar->GetVisible();
  int32_t left = -1, top = -1, width = -1, height = -1;
  ParseFormPlacementText(o->FormSize, left, top, width, height);
  // A maximised window keeps the bounds it had before; without any it keeps its own normal ones.
  if (left < 0 || top < 0 || width <= 0 || height <= 0) {
    const TRect r = GetRestoredBounds();
    left = r.Left;
    top = r.Top;
    width = r.Width();
    height = r.Height();
  }
  GetFormPlacementText(this, left, top, width, height, o->FormSize);
  // Said once: the write of the settings at the very end would fail the same way.
  if (!SaveSettings()) o->SetSaveAtEnd(false);
}
