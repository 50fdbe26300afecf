// The program's main window: the style page control over the client area, a tab strip of styles
// on top, a bottom bar with the date navigation and a status bar. It applies the program's
// settings at creation and writes them back when it goes, asks for the data folder at the first
// start, answers the command lines of later starts and hides instead of closing in resident mode.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/model/FileDataLists.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/system/SingleInstance.h"

class TBaseFrame;
class TBaseStyle;
class TCoolTabSet;
class TProgressDialog;
class TFindHost;
class TScheduleAddFrame;
class TScheduleBookDialog;
class TScheduleBookFrame;
class TScheduleEditFrame;
class TScheduleFindFrame;
class TScheduleStyleFrame;
class TScheduleStyleListFrame;
class TSplitter;
struct RLayout;
struct RUnopenedFile;
class TEditDate;
class TGradBox;
class TMainActions;
class TSchedule;
class TMessageStatusBar;
class TPluginLauncher;
class TSpeedButton;
class TStrings;
class TSystemNotices;
class TTimer;
class TTriangleButton;
class TCustomControl;
class TFileDataList;
class TScheduleItem;

// The address of the program's web site; empty while there is none (its command is then off).
inline constexpr char OfficialSiteUrl[] = "";

// The window class a later start looks for.
inline constexpr char MainWindowClassName[] = "TVelmoraMain";

class TVelmoraMain : public TForm {
public:
  TVelmoraMain();
  ~TVelmoraMain() override;

  TSchedule* GetSchedule() const { return FSchedule; }
  TCoolTabSet* GetCoolTabSet() const { return FCoolTabSet; }
  TMessageStatusBar* GetMessageStatusBar() const { return FMessageStatusBar; }
  TCustomControl* GetPanelTop() const { return FPanelTop; }
  TCustomControl* GetPanelBottom() const { return FPanelBottom; }
  TSpeedButton* GetSpeedButtonMenu() const { return FSpeedButtonMenu; }
  TTriangleButton* GetTriangleButton(int32_t Index) const { return FTriangleButtons[Index]; }
  TEditDate* GetEditDate() const { return FEditDate; }
  const std::string& GetSettingsFolder() const { return FSettingsFolder; }
  const std::string& GetPluginFolder() const { return FPluginFolder; }
  TPluginLauncher* GetPlugins() const { return FPlugins.get(); }
  // The window's actions and menus.
  TMainActions* GetActions() const { return FActions.get(); }
  bool GetFirstShowDone() const { return FFirstShowDone; }
  bool GetShuttingDown() const { return FShuttingDown; }

  // Applies the program's settings to the window.
  void ApplyOptions();
  // Writes the settings file; a file that cannot be written is said in a window and the program
  // goes on. False then.
  bool SaveSettings();
  // The option dialog; after OK the settings are stored, written and applied.
  void OptionClick();
  // "終了": the at-exit plug-ins run, then the window closes (in resident mode it only hides).
  void ExitClick();
  // The plug-in manager for the plug-in folder.
  void PluginCustClick();
  // No update check exists: a box says so and nothing starts.
  void UpdateClick();
  // Opens the web site in the browser; nothing while there is no address.
  void OpenSiteClick();
  static bool SiteAvailable() { return OfficialSiteUrl[0] != 0; }
  // The data folder dialog; the first run ticks every kind of default data and shows no summary.
  // After OK the control takes the folder and the settings are written. Called while the dialog
  // shows, it brings the dialog to the front as it is and returns false.
  bool ShowDataFolderDialog(bool FirstRun);
  // The command line of this start or of a later one: "R" reloads books, else "P" asks for the
  // data folder.
  void CommandReceived(const std::string& Switches, TStrings* Files, bool FromOther);
  // Reloads the named books (all configured books when Files is null) with today's date renewed.
  // A book whose last save failed is saved first; while it cannot be, it is not read again (its
  // changes would go) and the person is told, as after the edit. A book that cannot be read again
  // is said in a window and stays among the user's books.
  void ReloadBooks(TStrings* Files);
  // Runs Work, which opens books: when it takes a second or more the progress dialog shows the
  // book being read and lets the user quit the program, which stops the opening. The read is a
  // held step: the dialog keeps the person's input from the window, and the timers wait.
  void OpenBooksWatched(const std::function<void()>& Work);
  // Opens the books of the settings (beside the open ones with Keep). A book that is not in the
  // data folder stays among the books not opened, to be said and kept in the settings; but for
  // the weather book before a download has made it.
  void OpenSettingsBooks(bool Keep);
  // The box about books that could not be opened: each with why, the folder they were looked for
  // in, and that the settings keep them.
  static std::string UnopenedBooksText(const std::vector<RUnopenedFile>& Books, const std::string& Folder);
  // A message of a later start. During the start-up only "/Q" is acted on at once, the others once
  // the window is made; while the program ends only "/Q" is taken up (it has nothing left to do),
  // the others kept unanswered: their starts run once this one has gone, or are acted on when the
  // end is called off (MayHandleCopyData).
  void CopyDataReceived(const TCopyDataMessage& Message);
  bool MayHandleCopyData(const TCopyDataMessage& Message) const;
  TCopyDataReceiver* GetReceiver() const { return FReceiver.get(); }
  // The progress dialog of the books being opened, or null.
  TProgressDialog* GetBookProgress() const { return FBookProgress; }
  // The session is ending: the window closes even in resident mode.
  void QueryEndSession();
  // The machine woke up from standby.
  void PowerResume();
  // Listens to the machine's standby notices (the system bus); false where there are none.
  bool WatchSystemSleep();
  // The text of the warning about book lines that could not be read.
  static std::string ErrorWarningText(int32_t Count);
  // The question about a book whose file another program removed or renamed.
  static std::string GoneBookText(const std::string& FileName);
  // A copy of another program's version of a book kept beside the backups, with the items both
  // programs changed whose other version it holds; without items it holds a version that could
  // not be merged.
  struct ROutsideCopy {
    std::string Book;
    std::string Copy;
    std::vector<RClash> Items;
  };
  // The notice about other programs' versions kept beside the backups: one line for each copy.
  static std::string OutsideCopiesText(const std::vector<ROutsideCopy>& Copies);
  // The one box of the start about what could not be read whole: the warning about unreadable
  // book lines when there are any, then every damaged file with what was kept or mended; empty
  // when all was read whole.
  static std::string ReadDamageText(int32_t Errors, const std::vector<RUnopenedFile>& Files);
  // The open books and the style shown that were damaged, each with what was kept or mended.
  std::vector<RUnopenedFile> DamagedFiles() const;
  // A book could not be saved after a change: the person is told once the event is done and no
  // caption is being edited on the page (a box would take the focus and end the editing).
  void BookSaveFailed(TObject* Sender, const std::string& Message);
  // Reads again the books another program rewrote while they held no change of this program's,
  // and says which on the page (a balloon that goes by itself) and on the status bar. Not while an
  // editor, a window of its own, a menu, a drag or a wait for another program holds the items, nor
  // while the person types into an item (the caption editor, a memo part, a box of the edit sidebar
  // not yet left): the watch's next look reads them, or the typed text, once written, is saved
  // merged with the outside change. A book whose file is gone from under its name at two looks in
  // a row is asked about: written again or closed.
  void ReloadChangedBooks();
  // The person is typing text that belongs to an item of a book.
  bool Typing() const;
  // The caption of an item is being edited on the page.
  bool CaptionEditing() const;
  // The copies of other programs' versions kept since the notice about them opened; the notice
  // itself, null before the first.
  const std::vector<ROutsideCopy>& OutsideCopiesTold() const { return FOutsideCopies; }
  TMessageNotice* OutsideNotice() const { return FOutsideNotice.get(); }
  // Whether the program may end. Books (the trash book and the add templates among them) that
  // hold changes that could not be saved make it ask whether to save them again, end without them
  // or stay; after a retry that failed it asks again. True when every change is saved or the
  // person chose to end without them (then at once on every later call); false to stay.
  bool MayEnd();
  // Runs the program's events until it ends. Ended from outside the window (the tray's quit, a
  // later start's "/Q") while a book holds changes that could not be saved, the person may choose
  // to stay: the program goes on as before, its window shown and later starts heard again.
  void RunUntilEnd();
  // The books whose changes could not be saved, in the order of the question.
  std::vector<TFileDataList*> UnsavedBooks() const;
  // The question about them: each book's file name with why it could not be saved.
  static std::string UnsavedBooksText(const std::vector<TFileDataList*>& Books);
  // The question about a data folder of the settings that is not there.
  static std::string MissingDataFolderText(const std::string& Folder);
  // Whether the start ended before the window was made up (the person chose to end at the
  // question about the missing data folder): nothing was made and the settings stay as they were.
  bool GetEndedAtStart() const { return FEndedAtStart; }
  // The status bar's temporary message after a rebuild of BookIndex's pieces (old item unused).
  void ShowReanalysisMessage(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  // The view's date moved: the date edit follows (without moving the view back) and, for a
  // notice with a sender, the status bar's default message shows the date.
  void DateChanged(TObject* Sender);
  // The status bar's default message shows the selected item's book line and book, else the date.
  void CurrentItemChanged(TScheduleItem* Item);
  // The date edit changed: the view shows its date unless the window itself set it.
  void EditDateChange();
  // Runs the find sidebar's query again while it shows: its results follow the date and the pieces.
  void RefreshFindResults();
  // Places the bars' controls for the window's width.
  void LayoutBars();

  // The six sidebars: each is made on first use and at most one shows at a time.
  enum class TSidebarKind { Book, Add, Edit, Find, StyleList, StyleCust };
  // Shows the sidebar when hidden, else hides it.
  void ToggleSidebar(TSidebarKind Kind);
  bool SidebarShowing(TSidebarKind Kind) const;
  // The style tabs: remove the current tab, rename its style, move it (0 first, 1 one left,
  // 2 one right, 3 last); the enabled states of those commands.
  void RemoveStyleTab();
  void RenameStyleTab();
  void MoveStyleTab(int32_t Where);
  bool CanEditStyleTab() const;
  bool CanMoveStyleTab(int32_t Where) const;

  // The sidebar of that kind; null before its first use.
  TBaseFrame* GetSidebar(TSidebarKind Kind) const { return FSidebars[static_cast<int32_t>(Kind)]; }
  // The sidebar shown now, or null.
  TBaseFrame* GetCurrentSidebar() const { return FCurrentSidebar; }
  TSplitter* GetSplitter() const { return FSplitter; }
  // The book dialog; null before its first use.
  TScheduleBookDialog* GetBookDialog() const { return FBookDialog; }
  // A sidebar is about to show or hide: the today balloon closes.
  void SidebarVisibilityChanging(TObject* Sender);
  // A sidebar showed or hid: one sidebar at a time, the splitter at its edge, design mode while
  // the style settings sidebar shows.
  void SidebarVisibilityChanged(TObject* Sender);
  // The add sidebar's selected template becomes an item on the selected date, without the
  // caption editor; nothing without a schedule part.
  void AddTemplateToView();
  // The book dialog on a book file of the data folder; true when the file was written meanwhile.
  bool ShowBookDialog(const std::string& FileName);
  // The book sidebar renamed a book file (OldFileName with its extension, the new title without).
  void BookRenamed(const std::string& OldFileName, const std::string& NewTitle);
  // The book sidebar opened or closed books: they become the settings' books.
  void LoadedBooksChanged();
  // A book file went to the backup folder from the book sidebar: the settings' books let go of it.
  void BookDeleted(const std::string& FileName);
  void BookCombinationsChanged();
  // The book sidebar, when it shows, lists the book files and the open books anew (after the
  // books were read again: a download may have written a new one).
  void RefreshBookSidebar();
  // Fired when the open books or their names changed, so that the book menus follow.
  TNotifyEvent OnBookListChange;
  // The style of the selected tab is shown; Sender is the tab strip, or null for a direct call.
  void CoolTabSetTabChanged(TObject* Sender);
  // The style list sidebar's events.
  void StyleListSelect(TBaseStyle* Style);
  void StyleListShowChanged(TBaseStyle* Style);
  void StyleListRenamed(const std::string& OldName, const std::string& NewName);
  // The style settings sidebar's events: its edited style becomes the control's and is saved.
  void StyleSettingsChanged(TBaseStyle* Edited);
  void StyleSettingsSelectLayout(int32_t Index);
  // The view's part events, relayed to the style settings sidebar.
  void LayoutToFront(int32_t Index);
  void LayoutMoved(int32_t Index, const RLayout& Position);
  void ActiveLayoutChanged(int32_t Index);
  // An item changed: the edit sidebar shows it anew.
  void ItemChanged(TScheduleItem* Item, int32_t ValueNo);

  bool CloseQuery() override;

protected:
  void DoShow() override;
  void DoActivate() override;
  void DoMove() override;
  void DoOnScreen() override;
  void Resize() override;

private:
  void FormCreate();
  void FormDestroy();
  // The settings' books become the open books with those that could not be opened, in the order
  // of Former, and are written.
  void StoreBookNames(TStrings* Former);
  void TellSaveFailures();
  // A save kept another program's version of Sender at CopyName, with the conflicting Items: said
  // in the one notice about such copies, opened or brought up to date once the event is done.
  void OutsideChangeKept(TObject* Sender, const std::string& CopyName, const std::vector<RClash>& Items);
  // Says the books read again (in whole or in part) on the page and the status bar.
  void TellBooksReadAgain(const std::vector<std::string>& Names);
  void TellOutsideCopies();
  // Asks about the books whose files were gone at this look and the one before.
  void AskAboutGoneBooks(const std::vector<std::string>& Gone);
  // The data folder of the settings is not there: the person chooses another one, making it anew
  // or ending the program. False for the end.
  bool AskForMissingDataFolder();
  void AfterFirstShow();
  // The today balloon keeps pointing at today's cell when the window moved or changed its size.
  void FollowTodayBalloon();
  void RunPendingFirstShow();
  void CreateBars();
  void SetScheduleEvents();
  void ApplyViewFlags();
  void ApplySoundFiles();
  std::string DateText() const;

  TSchedule* FSchedule = nullptr;
  TCustomControl* FPanelTop = nullptr;
  TGradBox* FGradBoxTop = nullptr;
  TSpeedButton* FSpeedButtonMenu = nullptr;
  TCoolTabSet* FCoolTabSet = nullptr;
  TCustomControl* FPanelBottom = nullptr;
  TGradBox* FGradBox = nullptr;
  TTriangleButton* FTriangleButtons[3] = {};
  TEditDate* FEditDate = nullptr;
  TMessageStatusBar* FMessageStatusBar = nullptr;
  std::unique_ptr<TCopyDataReceiver> FReceiver;
  std::unique_ptr<TSystemNotices> FSystemNotices;
  std::unique_ptr<TPluginLauncher> FPlugins;
  std::unique_ptr<TMainActions> FActions;

  std::string FSettingsFolder;
  std::string FPluginFolder;
  bool FShowPending = false;
  bool FFirstShowDone = false;
  int32_t FLastTabIndex = -1;
  bool FShuttingDown = false;
  bool FUpdatingDate = false;
  int32_t FDeactivateListener = 0;
  // Whether the window has had the focus: a deactivation before is the desktop's late word about
  // a window that went before it (the first start's dialog), and leaves the today balloon alone.
  bool FHadFocus = false;
  bool FStarting = true;
  bool FEndedAtStart = false;
  bool FEndWithoutSaving = false;
  // The messages about failed saves still to tell, and the one a box shows now (one box at a time).
  std::vector<std::string> FSaveFailures;
  std::string FShownSaveFailure;
  // The books whose saves merged another program's version, still to say.
  std::vector<std::string> FMergedBooks;
  // Looks every few seconds for books another program rewrote.
  TTimer* FBookWatch = nullptr;
  // Each copy kept since the notice opened, and the notice.
  std::vector<ROutsideCopy> FOutsideCopies;
  std::unique_ptr<TMessageNotice> FOutsideNotice;
  // The books whose files were gone at the last look, and whether one is being asked about.
  std::vector<std::string> FGoneBooks;
  bool FAskingGone = false;
  TProgressDialog* FBookProgress = nullptr;

  // Sidebars.
  TBaseFrame* MakeSidebar(TSidebarKind Kind);
  TScheduleBookFrame* MakeBookSidebar();
  TScheduleAddFrame* MakeAddSidebar();
  TScheduleEditFrame* MakeEditSidebar();
  TScheduleFindFrame* MakeFindSidebar();
  TScheduleStyleListFrame* MakeStyleListSidebar();
  TScheduleStyleFrame* MakeStyleCustSidebar();
  TScheduleStyleFrame* StyleCustSidebar() const;
  void ShowAddSidebar(TScheduleAddFrame* Frame);
  void ShowEditSidebar(TScheduleEditFrame* Frame);
  void PlaceSplitter();
  void CloseTodayBalloon();
  void SaveStyle();
  // The style tabs as the settings keep them, written.
  void StoreStyleTabs();
  // Whether NewName may name the current style's file; warns and returns false when not.
  bool CanRenameStyleTo(const std::string& OldName, const std::string& NewName);
  TBaseFrame* FSidebars[6] = {};
  TBaseFrame* FCurrentSidebar = nullptr;
  TSplitter* FSplitter = nullptr;
  TScheduleBookDialog* FBookDialog = nullptr;
  std::unique_ptr<TFindHost> FFindHost;
};

// The main window of the running program; null before it was made and after it went.
extern TVelmoraMain* VelmoraMain;
