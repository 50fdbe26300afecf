// The schedule-table part of a style page: daily, weekly, monthly, yearly and multi-year tables of
// day cells from one class, shaped by its schedule option. It owns the table's geometry, its day
// tables and the positions of the last drawing, and keeps its cursor: a date, the entry of the
// selected item there, a selected run of dates and a selected time range, moved by Select and by
// the navigation steps of the view's commands. The selected item itself is the page's one
// selection (TPageSelection), which every table of the page reads to paint its mark.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/calendar/Dates.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/layout/Layouts.h"
#include "styleview/table/ScheduleBlocks.h"
#include "styleview/table/ScheduleDraws.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "foundation/calendar/Times.h"

class TEdit;
class TLayoutSchedule;
class TScheduleAnalyze;
class TScheduleList;
class TScheduleItem;
class TScheduleOption;
class TSchedulePiece;

using TYearsChangeEvent = std::function<void(int32_t FirstYear, int32_t LastYear, bool Force)>;
using TScheduleItemEvent = std::function<void(TLayoutSchedule* Sender, TScheduleItem* Item)>;
// Editing 1 when in-place caption editing starts, 0 when it ends; Value is always 0.
using TLayoutEditingEvent = std::function<void(int32_t Editing, int32_t Value)>;
// An item the table was to select but draws no row of on its date (one just added, one the arrow
// keys reached): true when another table of the page that draws it took it (marked, taking the
// commands and, with EditCaption, its caption editor open there).
using TItemElsewhereEvent = std::function<bool(TLayoutSchedule* Sender, TScheduleItem* Item, bool EditCaption)>;

// The one selection of a page: the selected item and the schedule table that shows it marked and
// takes the commands. The schedule view holds it and every table of the page reads it: a table
// paints the mark from it, and every command and part acts on its item; a table alone on a page
// holds one of its own. An item is selected only where its table draws a row of it on the table's
// date.
class TPageSelection {
public:
  TScheduleItem* Item() const { return FItem; }
  TLayoutSchedule* Table() const { return FTable; }
  // Item selected in Table (either may be none). When anything changed, the rows of the item
  // marked before and those of Item are painted anew and OnChange fires with the item before.
  void Set(TLayoutSchedule* Table, TScheduleItem* Item);
  std::function<void(TScheduleItem* Before)> OnChange;
  // The item an editor edits (the edit sidebar) stays selected while no table draws it, whatever
  // days an edit leaves it for the moment, until it is let go of (Hold with none) or another item
  // is selected. Only the item selected can be held.
  void Hold(TScheduleItem* Item) { FHeld = Item && Item == FItem ? Item : nullptr; }
  bool Holds(const TScheduleItem* Item) const { return Item && Item == FHeld; }

private:
  TScheduleItem* FItem = nullptr;
  TScheduleItem* FHeld = nullptr;
  TLayoutSchedule* FTable = nullptr;
};

// Areas of a day's entries besides 1 (arrow rows), 2 (list) and 3 (time area); see FindEntry.
inline constexpr uint8_t saAny = 4;
inline constexpr uint8_t saSmallest = 5;
inline constexpr uint8_t saLargest = 6;

// What lies under a point of the page (HitTest).
struct RScheduleHitInfo {
  TPoint Point;
  // 0 outside the table, 1 a cell's date header, 2 a lane, 3 the time area, 4 elsewhere in a cell.
  uint8_t Area = 0;
  TRect CellRect;
  RDate Date = NoDate;
  int32_t Lane = -1;
  // The time under the point in steps of 15 minutes (area 3 only).
  RTime Time = NoTime;
  RDate FirstSelectedDate = NoDate;
  RDate LastSelectedDate = NoDate;
  RTime TimeStart = NoTime;
  RTime TimeEnd = NoTime;
  TTableItem* TableItem = nullptr;
  TSchedulePiece* Piece = nullptr;
  // The item of Piece. The entry and the piece go when the pieces are made again, which can happen
  // between a press and the click that ends it; the item stays while it is open.
  TScheduleItem* Item = nullptr;
  // The position kind of the element hit (pkBarBody ... pkEndTime); 0 nothing.
  uint8_t PositionKind = 0;
  uint8_t IconKind = 0;
  TRect ElementRect;
  bool FullyShown = false;
  // For a time-area entry: its start time minus Time.
  RTime TimeOffset = ZeroTime;
};

// Navigation steps (the view's command id minus 100).
enum TScheduleNavigate : int32_t {
  snToday,
  snPrevPage,
  snNextPage,
  snPrevDay,
  snPrevWeek,
  snPrevMonth,
  snPrevYear,
  snPrevTenYears,
  snNextDay,
  snNextWeek,
  snNextMonth,
  snNextYear,
  snNextTenYears,
  snLeft,
  snRight,
  snUp,
  snDown,
};

class TLayoutSchedule : public TLayout, private TScheduleEntrySource {
public:
  TLayoutSchedule(TLayoutOptionClass OptionClass, TDataList* List);
  ~TLayoutSchedule() override;

  TScheduleOption* GetOption() const;
  TScheduleAnalyze* GetAnalyze() const { return FTable.FAnalyze; }
  void SetAnalyze(TScheduleAnalyze* Value) { FTable.FAnalyze = Value; }
  TScheduleBlock& Block() { return FBlock; }
  TScheduleTable& Table() { return FTable; }
  TSchedulePositionInfoList* PositionInfos() const { return FPositionInfos.get(); }

  const RDate& GetDate() const { return FDate; }
  RDate GetFirstShownDate() const { return FBlock.FTopDate; }
  void SetDate(const RDate& Date);
  // The page's selection this table reads (its own until the view gives it the page's).
  void SetPageSelection(TPageSelection* Selection);
  // Whether this table takes the commands: the page's selection is its.
  bool TakesCommands() const { return FSelection->Table() == this; }
  // The page's selected item when this table takes the commands, else none.
  TScheduleItem* GetSelectedItem() const { return TakesCommands() ? FSelection->Item() : nullptr; }
  // The marked entry on the table's date and its piece (none unless the table takes the commands).
  TTableItem* GetSelectedTableItem() const { return TakesCommands() ? FSelectedTableItem : nullptr; }
  TSchedulePiece* GetSelectedPiece() const { return TakesCommands() ? FSelectedPiece : nullptr; }
  // The table takes the commands, with nothing selected when it did not take them before (but an
  // item an editor holds).
  void TakeCommands();
  // The table takes the commands with Item selected where it draws a row of it (on its date first,
  // else on another day it shows), else with nothing selected.
  void MarkItem(TScheduleItem* Item);
  // Whether the table draws a row of Item on its date (Fully: with its whole text).
  bool ShowsItem(const TScheduleItem* Item, bool Fully = false);
  // The entry of Item the table draws on its date, else on another day it shows; none when it
  // draws no row of it.
  TTableItem* DrawnEntry(const TScheduleItem* Item);
  // The table takes the commands with Item's row on its date selected as a press on it selects it
  // (its lane, area and order with it); false, and nothing changes, when the table draws no row of
  // Item there.
  bool SelectItemRow(TScheduleItem* Item);
  // The selected item stays selected where the table draws a row of it, or while it is held;
  // otherwise nothing is selected.
  void KeepSelectionDrawn() { FindSelectedEntry(); }
  // Whether the last drawing put Entry on the table, Fully: with its whole text (always without a
  // canvas, where nothing is drawn).
  bool Draws(const TTableItem* Entry, bool Fully = false);
  // The rows of Item painted anew.
  void InvalidateItem(const TScheduleItem* Item);
  int32_t GetLane() const { return FLane; }
  uint8_t GetArea() const { return FArea; }
  // The order of the selected entry among those of its lane and area; -1 none.
  int32_t GetSelectedIndex() const { return FIndex; }
  const TDates& GetSelectedDates() const { return FSelectedDates; }
  RTime GetTimeStart() const { return FTimeStart; }
  RTime GetTimeEnd() const { return FTimeEnd; }
  bool GetDateCursorVisible() const { return FDateCursorVisible; }
  void SetDateCursorVisible(bool Value);
  const TRects& GetCursorRects() const { return FCursorRects; }

  // The one operation that moves the selection. Lane -2 the first lane, -3 the last; Area 1-3,
  // saAny, saSmallest, saLargest; Index -1 no entry, -2 the first, -3 the last match, n >= 0 the
  // n-th; BlockPosition the line of the table for a date out of view (-1 that of the old date).
  void Select(const RDate& Date, const RTime& Time, int32_t Lane, int32_t Area, int32_t Index, int32_t BlockPosition);
  void SelectDates(const TDates& Dates, int32_t Lane);
  void SelectDateRange(const RDate& From, const RDate& To, int32_t Lane);
  void SetTimeRange(const RTime& T1, const RTime& T2);
  void Navigate(int32_t Step);
  // One step of the schedule data's undo history back or forth, keeping the selected item.
  void Undo();
  void Redo();

  // The day tables follow the analysis through these; the part lets go of every entry the tables
  // drop and finds the selected item's entry again after a refill.
  void ClearTables();
  void RemoveBookEntries(int32_t FileNo);
  // Leaving: the item leaves its book (deleted, replaced) and is no longer selected.
  void RemoveItemEntries(TScheduleItem* Item, bool Leaving);
  void RebuildTables();
  void FillTables(int32_t FileNo, TScheduleItem* Item);
  // A book was closed: the room the tables keep for their fills goes back.
  void BookClosed() { FTable.GiveBackRoom(); }

  // The rectangles the date cursor covers, and the time range's rectangle.
  TRects DateCursorRects() const;
  TRect TimeRangeRect() const;

  // The block laid out in the part's rectangle with the measured heading sizes, then the
  // positions measured.
  void Realign() override;
  // The table within DirtyRect, the positions, then the date cursor and the time range.
  void Draw(const TRect& DirtyRect) override;
  void ActiveLayoutChanged(int32_t OldIndex, int32_t NewIndex) override;
  // Empties the positions and measures them anew, sorted for hit tests.
  void UpdatePositions();
  // The top-left corner of today's cell less half the boundary line, for the greeting balloon.
  void GetTodayPoint(TPoint& P);

  // The mouse: what lies under a point, the press and release, clicks and hints.
  RScheduleHitInfo HitTest(const TPoint& Point) const;
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point) override;
  bool CanDrag() override { return !FNoDrag; }
  // A press on a to-do mark flips the item's check; a click on the selected item edits its caption.
  void Click() override;
  void DblClick(TPoint Point, int32_t Value) override;
  void GetHint(TPoint Point, std::string& HintText, TRect& HintRect, ROtherHintInfo& HintSettings,
               TPoint& HintPos) override;
  // Start (and " ～ " End when given) in the balloon, near Point of the page.
  void ShowTimeBalloon(const TPoint& Point, const RTime& Start, const RTime& End);
  const RScheduleHitInfo& GetDownHit() const { return FDownHit; }

  // Drag and drop: selecting a run of dates or a time range, moving, copying or deleting an
  // item's date, its span's first or last day or its start or end time, and dropping an add
  // template from a list box, with a preview in the day tables.
  void StartDrag(TMouseButton Button, TShiftState Shift, TPoint Point) override;
  void DragOver(TObject* Source, TDragState State, bool& Accept, TCursor& DragCursor, TPoint Point) override;
  void DragDrop(TObject* Source, TPoint Point) override;
  void EndDrag(TObject* Target, TPoint Point, bool Accepted) override;
  // 0 none; 1 a run of dates; 2 a time range; 3 an item; 4 a template from a list box; 5, 6 the
  // first, last day of a span; 7, 8 the start, end time of a time-area entry.
  uint8_t GetDragMode() const { return FDragMode; }
  TDragCommand GetDragCommand() const { return FDragCommand; }
  // The preview pieces in the day tables (one-day preview first).
  std::vector<const TSchedulePiece*> DragPreviews() const;
  // The date cursor and the time range painted again (after a repaint of the part).
  void PaintOverlays();
  // The rows the paints of the part left on the screen: each row's item (compared, never
  // followed), day, rectangle and whether it was painted with the selection's mark; a paint over a
  // whole row takes its record away. What the person sees, for the checks of the page.
  struct RPaintedRow {
    const TScheduleItem* Item = nullptr;
    RDate Date;
    TRect Rect;
    bool Marked = false;
  };
  const std::vector<RPaintedRow>& PaintedRows() const { return FPaintedRows; }

  // Editing. True, after the read-only warning, when the item's book (the open book of that
  // index) is read-only; negative indexes and missing books never are.
  bool IsItemReadOnly(TScheduleItem* Item);
  bool IsBookReadOnly(int32_t BookIndex);
  // Flips the check of the pressed entry's item unless its book is read-only.
  void ToggleCheck();

  // Adds an item on the selected date (from a template, into a book, with text and times, or
  // through an add plug-in's Add.vld exchange); returns it, or none when nothing was added.
  TScheduleItem* AddItem(TScheduleItem* Template, int32_t BookIndex, bool EditCaption, const std::string& Text,
                         const std::string& Times, const std::string& PluginName);
  void AddItemByPlugin(const std::string& PluginName);
  // A new item marked and selected on the selected date, with its caption editor open when
  // EditCaption; a table that does not draw it hands it to OnItemElsewhere.
  void SelectAdded(TScheduleItem* Item, bool EditCaption);
  // The same in this table, which takes the commands (nothing selected when it draws no row of
  // Item).
  void MarkAdded(TScheduleItem* Item, bool EditCaption);
  // The Add.vld exchange with the add plug-in PluginName for Item: the lines the plug-in left, or
  // the line written when it removed the file. False, after an error box, when the plug-in is
  // missing or cannot be started, or the file cannot be written or read.
  bool RunPluginExchange(TScheduleItem* Item, const std::string& PluginName, std::vector<std::string>& Lines);
  // The selected item into the trash book, and the clipboard.
  void DeleteItem();
  void CopyItem();
  void CutItem();
  void PasteItem();
  // In-place caption editing on the control hosting the view.
  void EditCaption();
  void EndEditCaption(TObject* Sender);
  void EditKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  bool CaptionEditing() const;
  TEdit* CaptionEditor() const { return FEditMemo.get(); }
  // Open the input method when caption editing starts.
  void SetImeOpen(bool Value) { FImeOpen = Value; }

  TYearsChangeEvent OnYearsChange;
  TScheduleItemEvent OnDateChange;
  TScheduleItemEvent OnItemSelect;
  TLayoutDblClickEvent OnEditMemo;
  TLayoutDblClickEvent OnOpenItem;
  TLayoutEditingEvent OnEditingChange;
  TItemElsewhereEvent OnItemElsewhere;

private:
  void OptionChanged();
  bool DragActive() const;
  bool OutOfView(const RDate& Date) const;
  // The page's selection becomes Entry's item with Entry marked (none for none); OnItemSelect.
  void MarkEntry(TTableItem* Entry);
  // The entry of Item on Date that the table draws (Fully: with its whole text); none when it draws
  // no row of it there.
  TTableItem* ShownEntry(const TScheduleItem* Item, const RDate& Date, bool Fully);
  // Forgets every reference into the day tables.
  void DropEntries();
  bool ItemIsOpen(const TScheduleItem* Item) const;
  // The item pressed last, while it is still open.
  TScheduleItem* PressedItem() const;
  // One undo (Back) or redo step with the overlays erased and the selected item found again.
  void StepHistory(bool Back);
  // The selected item's entry on FDate after the tables were filled: none when the table no
  // longer draws a row of it, and then nothing is selected.
  void FindSelectedEntry();
  // FLane, FArea and FIndex become those of the marked entry where it stands on FDate now; FIndex
  // none without one there.
  void NumberMarkedEntry();
  // Moves Item into the trash book unless its book is read-only.
  void TrashItem(TScheduleItem* Item);
  void PaintCursor();
  void EraseCursor();
  void PaintTimeRange();
  void EraseTimeRange();
  bool Printing() const;
  // The view shows the paper preview.
  bool PrintView() const;
  // The renderer's state for a walk of this part on Canvas.
  TScheduleDrawState DrawState(TCanvas* Canvas);
  // The renderer's question for a day's entries, answered from the day tables and the selection.
  TTableItem* FindEntry(const RDate& Date, int32_t Lane, int32_t Kind, int32_t Index, bool& Selected) override;
  void RowPainted(const TTableItem* Entry, const TRect& Rect, bool Marked) override;
  // The painted rows lose what lies in Rect, which is painted over.
  void LeaveRowsOutside(const TRect& Rect);
  void ShownYears(int32_t& FirstYear, int32_t& LastYear) const;
  // Drags (see LayoutScheduleDrags.cpp).
  void DragItemOver(TObject* Source, bool& Accept, TCursor& DragCursor);
  void PreviewOneDay(TObject* Source);
  void PreviewSpan();
  void DropTemplate(TObject* Source);
  void DropItem();
  // The dragged span's entries leave the tables (fillers keep the rows below in place).
  void LiftSpan();
  void FreeOnePreview();
  void FreeSpanPreviews();
  // Every preview out of the tables and freed.
  void ReleasePreviews();
  // The previews released; the tables rebuilt when the drag changed them.
  void ClearDrag();
  void InvalidateLane(const RDate& Date, int32_t Lane);
  // The positions measured again after the tables changed under them.
  void RemeasureAfterTableChange();
  // The preview hints, measured and drawn by the hint window: FHintDate's cell enlarged, and
  // FHintTableItem's text in full.
  struct THintPainter;
  void DrawDayHint(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size);
  void DrawItemHint(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size);
  // Lets go of the previewed entry; a hint window drawing this part's preview is hidden.
  void DropHint();

  TScheduleBlock FBlock;
  TScheduleTable FTable;
  TOwned<TSchedulePositionInfoList> FPositionInfos;
  TTableItem* FSelectedTableItem = nullptr;
  TSchedulePiece* FSelectedPiece = nullptr;
  // The page's selection, or the table's own while it stands alone.
  TPageSelection FOwnSelection;
  TPageSelection* FSelection = &FOwnSelection;
  RDate FDate;
  TDates FSelectedDates;
  int32_t FLane = -1;
  RTime FTimeStart = NoTime;
  RTime FTimeEnd = NoTime;
  uint8_t FArea = 2;
  int32_t FIndex = -1;
  TRects FCursorRects;
  TRect FTimeRangeRect;
  bool FDateCursorVisible = true;
  // The part invalidates its own rectangles: the overlays are not painted in between.
  bool FSelfInvalidating = false;
  // The positions were measured before the block moved: measured again before they are asked.
  bool FPositionsStale = false;
  std::vector<RPaintedRow> FPaintedRows;

  // The preview hints: the day and the entry shown, and the size of the entry's rectangle.
  RDate FHintDate = NoDate;
  TTableItem* FHintTableItem = nullptr;
  TPoint FHintSize;

  // The mouse.
  RScheduleHitInfo FDownHit;
  bool FClickEdit = false;
  bool FNoDrag = false;

  // Drags.
  uint8_t FDragMode = 0;
  TDragCommand FDragCommand = dcMove;
  TOwned<TSchedulePiece> FDragPiece;
  std::vector<TOwned<TSchedulePiece>> FDragPieces;
  bool FDragFromList = false;
  RTime FDragTimeLength = ZeroTime;
  RScheduleHitInfo FDragHit;
  RScheduleHitInfo FLastDragHit;
  TShiftState FDragShift;
  // The dragged entries left the tables; the tables are rebuilt when the drag ends.
  bool FDragLifted = false;
  bool FDragTablesChanged = false;

  // Editing.
  // Adds Item (owned by the caller until it joins) to Book and selects it.
  void AddToBook(TScheduleList* Book, TOwned<TScheduleItem>& Item);
  // Lets go of the caption editor before the part goes.
  void FreeCaptionEditor();
  TOwned<TEdit> FEditMemo;
  // Where the keyboard was when the caption editor opened: it goes back there when the editor ends.
  TKeyboardPlace FKeyboardBeforeEdit;
  bool FNewItemEditing = false;
  bool FEndingEdit = false;
  bool FImeOpen = false;
  // Alive while the part is: an add plug-in's wait runs the program's events, which may free it.
  std::shared_ptr<int> FLifeToken = std::make_shared<int>(0);
};
