// The schedule table part changing schedule data outside drag and drop: read-only checks and the
// to-do check.
#include "platform/controls/Dialogs.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/model/ScheduleOccurrences.h"

namespace {

// The constant true lets the checks below end their && chain with the message and still report
// read-only.
bool WarnReadOnly() {
  MessageBeep(MB_ICONEXCLAMATION);
  MessageDlg("リードオンリーのため変更することができません。", mtWarning, {mbOK});
  return true;
}

}  // namespace

// A null item counts as writable and shows no message.
bool TLayoutSchedule::IsItemReadOnly(TScheduleItem* Item) { return Item && Item->IsReadOnly() && WarnReadOnly(); }

bool TLayoutSchedule::IsBookReadOnly(int32_t BookIndex) {
  TScheduleAnalyze* analyze = GetAnalyze();
  // An index without a book, or no analysis, counts as not read-only.
  if (BookIndex < 0 || !analyze || BookIndex >= analyze->Books()->Count()) return false;
  const TScheduleList* book = analyze->Books()->Lists(BookIndex);
  return book && book->IsReadOnly() && WarnReadOnly();
}

void TLayoutSchedule::ToggleCheck() {
  TScheduleItem* item = PressedItem();
  // The check has already told the user why nothing happens, so this returns without a word.
  if (!item || IsItemReadOnly(item)) return;
  MarkItem(item);
  item->SetChecked(!item->GetChecked());
}
