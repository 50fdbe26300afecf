// The schedule view's commands: navigation, item editing, undo, design mode and the date cursor,
// with the state of the actions that show them and the keys the view maps itself.
#include "styleview/layout/Balloons.h"
#include "styleview/parts/CalendarLayouts.h"
#include "platform/system/Clipboard.h"
#include "foundation/model/DataListUndos.h"
#include "platform/system/DateTimes.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/layout/MemoDialogs.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/view/ScheduleViews.h"
#include "foundation/model/ViewInfos.h"

namespace {

// Decides what ExecuteCommand returns for a command that reaches its end: true means the number
// belongs to this view, even if nothing happened because no item was selected. Both ranges rely on
// the order of the command constants, so a constant moved across their ends changes the answer.
bool IsViewCommand(int32_t CommandNo) {
  return (CommandNo >= cmdToday && CommandNo <= cmdDown) || (CommandNo >= cmdAdd && CommandNo <= cmdFontPaste) ||
         CommandNo == cmdOpen || CommandNo == cmdUndo || CommandNo == cmdRedo || CommandNo == cmdDesignMode ||
         CommandNo == cmdDateCursor;
}

// A null item, an item without a time set and one whose set is empty all count as having no time,
// so UpdateCommand can ask without a selection.
bool ItemHasTimes(const TScheduleItem* Item) { return Item && Item->Time() && Item->Time()->GetCount() > 0; }

}  // namespace

// Edits a local copy of the memo, so the item keeps its old text until the dialog has closed and
// the item is known to be still held.
void TScheduleView::EditItemMemo() {
  TScheduleItem* item = SelectedItem();
  if (!item) return;
  TMemoDialog* dialog = GetMemoDialog();
  dialog->FIme = FImeOpen;
  std::string text = item->Memo();
  const int32_t answer = dialog->Execute("メモの編集", text);
  // The dialog ran the event loop, where a reload or a closed book may have freed the item.
  if (!GetBooks()->HoldsItem(item)) return;
  switch (answer) {
    case mdOk: item->SetMemo(text); break;
    // Deleting stores an empty memo; an answer other than these two leaves the item as it was.
    case mdDelete: item->SetMemo(std::string()); break;
    default: break;
  }
}

// Tries the base view first for numbers below cmdToday, then navigation, which returns early, then
// the selected item's commands or the table's, and last the two toggles, which need neither item
// nor table.
bool TScheduleView::ExecuteCommand(int32_t CommandNo, int32_t Param) {
  CloseTodayBalloon();
  // LayoutEditingChange sets this flag; while it is set every command is refused, though the today
  // balloon has already been closed.
  if (FEditing) return false;
  if (CommandNo < cmdToday && TLayoutView::ExecuteCommand(CommandNo, Param)) return true;
  if (CommandNo >= cmdToday && CommandNo <= cmdDown) {
    // A step ends in a repaint of the whole page, since every part follows the new date: what the
    // parts (and a turn of the year's new analysis) would repaint on the way is left to that one
    // paint.
    {
      TUpdateHold<TBaseView> hold(this);
      if (GetScheduleLayout())
        GetScheduleLayout()->Navigate(CommandNo - cmdToday);
      else if (FCalendarLayout)
        FCalendarLayout->Navigate(CommandNo - cmdToday);
      SetDateCursorVisible(true);
    }
    Update();
    return true;
  }
  TScheduleItem* item = SelectedItem();
  // Without a selection these commands fall to the table's switch, which has no case for them, and
  // nothing changes.
  if (item && CommandNo >= cmdARank && CommandNo <= cmdFontPaste) {
    switch (CommandNo) {
      case cmdARank:
      case cmdBRank:
      case cmdCRank:
      case cmdDRank:
        // The rank comes from Param, not from CommandNo: cmdARank gives rank 0, and a Param
        // outside the four rank commands leaves the rank alone.
        if (Param >= cmdARank && Param <= cmdDRank) item->SetRank(Param - cmdARank);
        break;
      case cmdIconDel: item->SetIconFileName(std::string()); break;
      case cmdTimeAddDel: {
        if (ItemHasTimes(item)) {
          // Removes the whole time set, not just the main time.
          item->SetTime(nullptr);
        } else {
          const TDateTime now = Now();
          TOwned<TTimeSetList> list = MakeOwned<TTimeSetList>();
          list->SetMainTime({now.Hour, now.Min});
          item->SetTime(list.get());
        }
        break;
      }
      // The item may be gone when this returns, so nothing after the switch may dereference it.
      case cmdMemoAddEdit: EditItemMemo(); break;
      case cmdMemoDel: item->SetMemo(std::string()); break;
      case cmdFontCopy:
        if (item->ViewInfo()) {
          if (!FHeldViewInfo) FHeldViewInfo.reset(New<TViewInfo>());
          // Assign fills a view info of the view's own, so a later paste does not depend on the
          // source item.
          FHeldViewInfo->Assign(item->ViewInfo());
        } else {
          // Copying from an item without a view info empties the held one, and the next paste then
          // passes null.
          FHeldViewInfo.reset();
        }
        break;
      case cmdFontPaste: item->SetViewInfo(FHeldViewInfo.get()); break;
      default: break;
    }
  } else if (GetScheduleLayout()) {
    switch (CommandNo) {
      case cmdAdd: GetScheduleLayout()->AddItem(nullptr, -1, true, "", "", ""); break;
      case cmdDel: GetScheduleLayout()->DeleteItem(); break;
      case cmdCopy: GetScheduleLayout()->CopyItem(); break;
      case cmdCut: GetScheduleLayout()->CutItem(); break;
      case cmdPaste: GetScheduleLayout()->PasteItem(); break;
      case cmdCaption: GetScheduleLayout()->EditCaption(); break;
      case cmdOpen:
        // This switch also runs with nothing selected, hence the test of item.
        if (item && OnOpenItem) OnOpenItem(this, item);
        break;
      // The history holds the items' changes, none of the page's parts: in design mode, where the
      // person moves parts, it is left alone.
      case cmdUndo:
        if (!DesignMode()) GetScheduleLayout()->Undo();
        break;
      case cmdRedo:
        if (!DesignMode()) GetScheduleLayout()->Redo();
        break;
      default: break;
    }
  }
  if (CommandNo == cmdDesignMode) SetDesignMode(!DesignMode());
  if (CommandNo == cmdDateCursor) SetDateCursorVisible(!FDateCursorVisible);
  if (CommandNo <= cmdLastNavigation) SetDateCursorVisible(true);
  Update();
  return IsViewCommand(CommandNo);
}

// The base sets the action first; a command without a case here, such as cmdAdd, keeps that state.
void TScheduleView::UpdateCommand(int32_t CommandNo, TAction* Action) {
  TLayoutView::UpdateCommand(CommandNo, Action);
  if (!Action) return;
  TScheduleItem* item = SelectedItem();
  const bool selected = item != nullptr;
  switch (CommandNo) {
    case cmdToday: Action->SetEnabled(GetScheduleLayout() && !IsToday(GetScheduleLayout()->GetDate())); break;
    case cmdDel:
    case cmdCopy:
    case cmdCut:
    case cmdCaption:
    case cmdFontCopy:
    case cmdFontPaste: Action->SetEnabled(selected); break;
    // Pasting depends on the clipboard's text, not on a selected item.
    case cmdPaste: Action->SetEnabled(ClipboardHasText()); break;
    case cmdARank:
    case cmdBRank:
    case cmdCRank:
    case cmdDRank:
      Action->SetEnabled(selected);
      // The action of a rank command stands for that command.
      Action->SetChecked(selected && CommandNo == item->Rank() + cmdARank);
      break;
    case cmdIconDel: Action->SetEnabled(selected && !item->IconFileName().empty()); break;
    case cmdTimeAddDel:
      Action->SetEnabled(selected);
      // The caption names what the next run will do: delete the time if there is one, otherwise
      // add it.
      Action->SetCaption(ItemHasTimes(item) ? "時刻の削除" : "時刻の付加");
      break;
    case cmdMemoAddEdit:
      Action->SetEnabled(selected);
      Action->SetCaption(selected && !item->Memo().empty() ? "メモの編集" : "メモの付加");
      break;
    case cmdMemoDel: Action->SetEnabled(selected && !item->Memo().empty()); break;
    case cmdOpen: Action->SetEnabled(selected && GetScheduleLayout()); break;
    // Repeats ExecuteCommand's conditions, a table and no design mode, and also allows for there
    // being no history object.
    case cmdUndo: Action->SetEnabled(GetScheduleLayout() && !DesignMode() && DataListUndo && DataListUndo->CanUndo()); break;
    case cmdRedo: Action->SetEnabled(GetScheduleLayout() && !DesignMode() && DataListUndo && DataListUndo->CanRedo()); break;
    case cmdDesignMode: Action->SetChecked(DesignMode()); break;
    default: break;
  }
}

// Returns 0 for a key without a command. The base view's mapping wins, so a key it already uses
// never reaches the tables below.
int32_t TScheduleView::KeyToCommandNo(uint16_t Key, TShiftState Shift) {
  if (const int32_t base = TLayoutView::KeyToCommandNo(Key, Shift)) return base;
  const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
  if (alt) return 0;
  // Shift alone matches none of the branches and ends at 0, so Shift+Delete does not delete.
  if (!shift && !ctrl) {
    switch (Key) {
      case VK_HOME: return cmdToday;
      case VK_PRIOR: return cmdPrev;
      case VK_NEXT: return cmdNext;
      case VK_LEFT: return cmdLeft;
      case VK_RIGHT: return cmdRight;
      case VK_UP: return cmdUp;
      case VK_DOWN: return cmdDown;
      case VK_INSERT: return cmdAdd;
      case VK_DELETE: return cmdDel;
      // Enter opens the selected item, or adds a new one when nothing is selected.
      case VK_RETURN: return SelectedItem() ? cmdOpen : cmdAdd;
      case VK_SPACE: return cmdDateCursor;
      default: return 0;
    }
  }
  if (ctrl && !shift) {
    switch (Key) {
      case VK_LEFT: return cmdPrevMonth;
      case VK_RIGHT: return cmdNextMonth;
      case VK_UP: return cmdPrevYear;
      case VK_DOWN: return cmdNextYear;
      // Letter keys arrive as virtual key codes, which equal the capital letters whatever the
      // state of Caps Lock.
      case 'C': return cmdCopy;
      case 'X': return cmdCut;
      case 'V': return cmdPaste;
      case 'N': return cmdCaption;
      case 'Z': return cmdUndo;
      default: return 0;
    }
  }
  if (ctrl && shift && Key == 'Z') return cmdUndo;
  return 0;
}
