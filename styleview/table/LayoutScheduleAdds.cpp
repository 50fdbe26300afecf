// Adding, deleting, clipboard and in-place caption editing of the schedule table part.
// Placeholder bodies: the editing commands arrive with the table editing work.
#include "LayoutSchedules.h"

TScheduleItem* TLayoutSchedule::AddItem(TScheduleItem*, int32_t, bool, const std::string&, const std::string&,
                                        const std::string&) {
  return nullptr;
}
void TLayoutSchedule::AddItemByPlugin(const std::string& PluginName) { AddItem(nullptr, -1, false, "", "", PluginName); }
void TLayoutSchedule::DeleteItem() {}
void TLayoutSchedule::CopyItem() {}
void TLayoutSchedule::CutItem() {}
void TLayoutSchedule::PasteItem() {}
void TLayoutSchedule::EditCaption() {}
void TLayoutSchedule::EndEditCaption(TObject*) {}
bool TLayoutSchedule::CaptionEditing() const { return false; }
