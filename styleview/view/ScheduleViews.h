// The schedule view: the page of a schedule style with its schedule tables, calendars, date texts,
// clocks, pictures and memos wired together. It owns the analysis with the open books, keeps the
// date the page shows and the selected item, relays the analysis' rebuilds to the schedule
// tables, keeps the data folder, the add templates and the picture of the shown date, and runs
// the view's commands.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/calendar/Dates.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/table/LayoutSchedules.h"
#include "foundation/calendar/Times.h"

class TLayoutAnalogClock;
class TLayoutCalendar;
class TLayoutMemo;
class TLayoutSchedule;
class TScheduleItem;
class TViewInfo;

// View commands beside the base view's scrolling and zoom (1 to 9).
enum : int32_t {
  cmdToday = 100,
  cmdPrev,
  cmdNext,
  cmdPrevDay,
  cmdPrevWeek,
  cmdPrevMonth,
  cmdPrevYear,
  cmdPrev10Year,
  cmdNextDay,
  cmdNextWeek,
  cmdNextMonth,
  cmdNextYear,
  cmdNext10Year,
  cmdLeft,
  cmdRight,
  cmdUp,
  cmdDown,
  // The end of the numbers kept for moving what the page shows: every command up to it, the base
  // view's scrolling and zoom too, shows the date cursor.
  cmdLastNavigation = 150,
  cmdAdd = 200,
  cmdDel,
  cmdCopy,
  cmdCut,
  cmdPaste,
  cmdCaption,
  cmdARank,
  cmdBRank,
  cmdCRank,
  cmdDRank,
  cmdIconDel,
  cmdTimeAddDel,
  cmdMemoAddEdit,
  cmdMemoDel,
  cmdFontCopy,
  cmdFontPaste,
  cmdOpen = 250,
  cmdUndo = 290,
  cmdRedo,
  cmdDesignMode = 300,
  cmdDateCursor,
};

using TScheduleViewItemEvent = std::function<void(TScheduleItem* Item)>;
using TOpenItemEvent = std::function<void(TObject* Sender, TScheduleItem* Item)>;
using TEditingChangeEvent = std::function<void(int32_t Editing, int32_t Value)>;
using TItemChangeEvent = std::function<void(TScheduleItem* Item, int32_t ValueNo)>;

class TScheduleView : public TLayoutView {
public:
  TScheduleView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style);
  explicit TScheduleView(TControl* AOwner);
  ~TScheduleView() override;

  TScheduleAnalyze* GetAnalyze() const { return FAnalyze.get(); }
  TScheduleLists* GetBooks() const { return FAnalyze->Books(); }

  // The books' open and close operations (TFileDataListList::OpenFiles, OpenFile, CloseList).
  void OpenBooks(TStrings* Names, bool Keep, bool KeepMissing = false);
  bool OpenBook(const std::string& FileName, bool Keep);
  void CloseBook(const std::string& FileName);

  // Nothing for an empty folder; otherwise the books' folder, the folder and its sub-folders made
  // where missing and the item icons loaded. Templates already loaded are read again from the new
  // folder, in the same list. Only for the start and the folder the person chose: nothing else
  // makes the data folder or a folder in it.
  void SetDataPath(const std::string& Path);
  std::string GetDataPath() const;
  std::string GetIconPath() const;
  std::string GetImagePath() const;
  std::string GetSoundPath() const;
  std::string GetStylePath() const;

  // The add templates of the data folder ("AddPropertys.vld"), loaded on first use.
  void LoadAddPropertys();
  // A new item in the open book of that index (resp. from the add template of that index) on the
  // selected date of the schedule table part; nothing without one.
  void AddItemToBook(int32_t BookIndex);
  void AddItemFromPreset(int32_t Index);
  TScheduleList* GetAddPropertys() const { return FAddPropertys.get(); }

  const RDate& GetDate() const { return FDate; }
  const RDate& GetPrevDate() const { return FPrevDate; }
  // Ignored for an invalid or unchanged date; the schedule table (else the calendar) follows.
  void SetDate(const RDate& Date);
  // The page's one selection: the selected item and the table that shows it marked and takes the
  // commands.
  TScheduleItem* SelectedItem() const { return FSelection.Item(); }
  TLayoutSchedule* GetScheduleLayout() const { return FSelection.Table(); }
  // The selected item is the one an editor edits (the edit sidebar): it stays selected while no
  // table draws it, until the editor lets go of it (Item none) or another item is selected; let
  // go of, it stays selected only where a table draws it.
  void HoldSelection(TScheduleItem* Item);
  // The person acts on the page: a held item no table draws is let go of.
  void LetGoOfUndrawnItem();
  TLayoutCalendar* GetCalendarLayout() const { return FCalendarLayout; }
  TLayoutAnalogClock* GetAnalogClock() const { return FAnalogClock; }
  bool GetEditing() const { return FEditing; }
  // A memo part is being written in.
  bool MemoWriting() const;
  // Hands what was typed into the memo parts to their items now (leaving the window, a quit, a
  // suspend).
  void WriteMemoTyping();
  // The caption of an item is being edited on the page (a table's caption editor shows).
  bool CaptionEditing() const;
  // Ends the typing on the page as a loss of the keyboard ends it: the caption being typed is the
  // item's, the memo being written is kept.
  void EndTyping();
  bool GetDateCursorVisible() const { return FDateCursorVisible; }
  void SetDateCursorVisible(bool Value);
  void SetDateCursorFlag(bool Value) { FDateCursorVisible = Value; }
  bool GetImeOpen() const { return FImeOpen; }
  void SetImeOpen(bool Value);
  bool GetLeftClickCursorShow() const { return FLeftClickCursorShow; }
  void SetLeftClickCursorShow(bool Value) { FLeftClickCursorShow = Value; }
  TPopupMenu* GetItemPopupMenu() const { return FItemPopupMenu; }
  void SetItemPopupMenu(TPopupMenu* Menu) { FItemPopupMenu = Menu; }

  // The greeting at today's cell. While the window has not come onto the screen yet (see
  // TControl::OnScreen) the greeting is held: it would point beside the cell once the desktop put
  // its frame round the window. ShowHeldTodayBalloon shows a held greeting; a close drops it.
  void ShowTodayBalloon();
  void ShowHeldTodayBalloon();
  void CloseTodayBalloon();
  // Whether the balloon shown is the greeting.
  bool TodayBalloonShown() const;
  // The picture of the shown date in the image folder, by style name, date, year and month;
  // empty when there is none.
  std::string GetDatePicture();
  // Every schedule table shows the date, Item is selected (MarkItemInPage) and the tables repaint.
  void RefreshScheduleLayouts(TScheduleItem* Item);
  // Item selected in the first table that draws it (as SelectItemRow chooses it), without moving
  // that table's cursor; when no table draws it, nothing is selected.
  void MarkItemInPage(TScheduleItem* Item);
  // Item's row is selected in the first table that draws it on its date (the commands' table
  // first, then the main one), as a press on the row selects it, and that table takes the
  // commands; else Item is selected in the first table that draws it on another day; when no
  // table draws it, nothing is selected.
  void SelectItemRow(TScheduleItem* Item);
  // Today's date changed (midnight passed or the clock was set to another day); Before is the day
  // that was today. A table on that day moves to the new today; the analysis is rebuilt.
  void DayChanged(const RDate& Before);

  TLayoutClass GetLayoutClass(int32_t Kind) override;
  void SetActiveLayout(int32_t Index) override;
  void StyleChanging(TDataItem* Sender, int32_t ValueNo) override;
  void StyleChange(TDataItem* Sender, int32_t ValueNo) override;

  // Commands (see the command numbers above). Param is the tag of the executing action (0 none).
  bool ExecuteCommand(int32_t CommandNo, int32_t Param) override;
  void UpdateCommand(int32_t CommandNo, TAction* Action) override;
  int32_t KeyToCommandNo(uint16_t Key, TShiftState Shift) override;

  // The relays of the parts' events (public for the control and the tests).
  void LayoutDateChange(TLayout* Sender, TScheduleItem* Item);
  void LayoutEditingChange(int32_t Editing, int32_t Value);
  void AnalogClockClick();
  void AnalogClockSetTime(const RTime& Time, bool Final);
  void DigitalClockClick();
  void DigitalClockSetTime(const RTime& Time);
  void MemoLayoutChange(TLayoutMemo* Memo);
  // The memo part's add request: an item from its add text, without caption editing.
  void MemoLayoutAddItem(TLayoutMemo* Memo);

  TNotifyEvent OnDateChange;
  TScheduleViewItemEvent OnItemSelect;
  TOpenItemEvent OnOpenItem;
  TEditingChangeEvent OnEditingChange;
  TAnalyzeEvent OnAnalyze;
  TItemChangeEvent OnItemChange;
  // A book (BookIndex, or every book at -1) is about to be closed or read again: its items are
  // freed after this, and whoever holds one lets go of it now.
  std::function<void(int32_t BookIndex)> OnBooksChanging;

protected:
  void UpdateStyle() override;
  void DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) override;
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  // While something is dragged over the page the memo parts' editors are off the window, so that
  // they do not take the drag; they come back when it ends.
  void DoStartDrag() override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;

private:
  // Reads the data folder's templates into the template list, made before.
  void ReadAddPropertys();
  void Init();
  void AnalyzeBookChanging(TObject* Sender, int32_t BookIndex);
  void Analyzing(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  void Analyzed(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem);
  void LayoutYearsChange(int32_t FirstYear, int32_t LastYear, bool Force);
  void LayoutMouseDown(TMouseButton Button);
  // The parts and the listeners follow the page's selection; Before is the item selected before,
  // still open.
  void SelectionChanged(TScheduleItem* Before);
  void SelectedItemChange(TDataItem* Sender, int32_t ValueNo);
  // The clock parts take the item's editing state and first time.
  void ShowItemTime(TScheduleItem* Item, bool AnalogOnly);
  // The page's date as Table shows it (moved by its own years, months and days).
  RDate TableDate(const TLayoutSchedule* Table) const;
  // A table that dropped its date when another table was pressed takes the page's date again,
  // unheard by the view.
  void GiveTableThePageDate(TLayoutSchedule* Table);
  // The first table other than Except that shows Item on its date (the commands' table first, then
  // the main one, then the others), with its whole row first; Anywhere, else the first that shows
  // it on another day; none when no table does.
  TLayoutSchedule* TableShowing(TScheduleItem* Item, TLayoutSchedule* Except, bool Anywhere);
  // A held item the table of the commands no longer draws goes with the commands to a table that
  // draws it; false when none does (or nothing is held).
  bool MarkHeldItem();
  // An item a table was to select but does not draw (one added, one reached by the arrow keys):
  // the first other table that draws it (the main one first) takes it and the commands; false
  // when none does.
  bool TakeItemElsewhere(TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption);
  // Table takes the commands (and the active part's place, when the table that had them was it).
  void HandCommandsTo(TLayoutSchedule* Table);
  // After a book was read again: its item that was selected, found again by what it is, is
  // selected where the page draws it.
  void FindReadAgainItem();
  // SelectItemRow (AsPress) or MarkItemInPage.
  void SelectInPage(TScheduleItem* Item, bool AsPress);
  // The memo parts show the item's memo (nothing without an item).
  void ShowMemoOf(TScheduleItem* Item);
  // The image parts without a picture of their own show the shown date's picture.
  void ShowDatePictures();
  // The schedule table (else the calendar) shows FDate; the date cursor is shown.
  void ShowDate();
  void EditItemMemo();
  // Sets the item's first time (NoTime removes every time).
  static void SetItemTime(TScheduleItem* Item, const RTime& Time);
  // The same without the item's change notices: the book neither records nor saves it, and the
  // analysis keeps the item's pieces as they were.
  static void SetItemTimeQuietly(TScheduleItem* Item, const RTime& Time);
  void SetClocksTimerEnabled(bool Value);
  void SetMemoEditorsParent(TWinControl* Parent);

  TOwned<TScheduleAnalyze> FAnalyze;
  TOwned<TScheduleList> FAddPropertys;
  RDate FDate;
  RDate FPrevDate;
  // The selected item (FSelectedItem) and the table that takes the commands (FScheduleLayout).
  TPageSelection FSelection;
  TScheduleItem* FKeptItem = nullptr;
  // The selected item of a book being read again, by what it is: its book, caption, line and
  // place.
  struct RReadAgainItem {
    std::string Book;
    std::string Caption;
    std::string Text;
    int32_t Index = -1;
  };
  std::optional<RReadAgainItem> FReadAgainItem;
  TLayoutCalendar* FCalendarLayout = nullptr;
  TLayoutAnalogClock* FAnalogClock = nullptr;
  bool FRelayout = false;
  bool FEditing = false;
  RTime FClockTime = NoTime;
  TPopupMenu* FItemPopupMenu = nullptr;
  bool FImeOpen = false;
  bool FDateCursorVisible = true;
  bool FMemoEditing = false;
  bool FClockDragging = false;
  bool FDigitalEditing = false;
  bool FDateChanging = false;
  bool FTodayBalloonHeld = false;
  bool FLeftClickCursorShow = true;
  // The titles of the open books for the drawing of the tables.
  TOwned<TStringList> FBookTitles;
  // The view info of the font and colour copy (commands 214, 215); null when none is held.
  TOwned<TViewInfo> FHeldViewInfo;
};
