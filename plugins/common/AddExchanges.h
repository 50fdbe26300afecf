// The add plug-ins' side of the Add.vld exchange: the main program writes the new item as the
// first line of Add.vld in the data folder and reads the file back when the plug-in ends (an
// empty file cancels).
#pragma once

#include <string>
#include <vector>

#include "foundation/model/ScheduleLists.h"

// The name of the exchange file in the data folder.
inline constexpr char AddFileName[] = "Add.vld";

// Whether the first argument of a plug-in start asks for its settings only ("/c", any case).
bool IsSettingsStart(const std::vector<std::string>& Args);

// The items an add plug-in builds: a list of the data folder that never saves by itself, keeps no
// backup and writes no header line.
TOwned<TScheduleList> CreateAddList(const std::string& DataPath);
// Adds the item of the first line of Add.vld to List; null when there is no such line.
TScheduleItem* LoadAddItem(TScheduleList* List);
// Writes List as Add.vld; nothing without a data folder.
void WriteAddItems(TScheduleList* List);
// Empties List and writes it: an empty Add.vld tells the main program the entry was cancelled.
void CancelAddItems(TScheduleList* List);
