/*
 * Sets up and runs an add plug-in's side of the exchange: CreateAddList gives the list its path
 * and name, and loading, writing and cancelling all work on that same list.
 */
#include "plugins/common/AddExchanges.h"

#include "platform/system/SysUtils.h"

bool IsSettingsStart(const std::vector<std::string>& Args) { return !Args.empty() && LowerCase(Args[0]) == "/c"; }

TOwned<TScheduleList> CreateAddList(const std::string& DataPath) {
  TOwned<TScheduleList> list = MakeOwned<TScheduleList>();
  list->SetAutoSave(false);
  list->SetUseBackup(false);
  list->SetUseHeader(false);
  list->SetPath(DataPath);
  list->SetFileName(AddFileName);
  return list;
}

TScheduleItem* LoadAddItem(TScheduleList* List) {
  const std::string addFile = List->FileNameWithPath();
  if (List->Path().empty() || !FileExists(addFile)) return nullptr;
  // A file that cannot be read counts as no item, so the form can still open with an empty one.
  TStringList lines;
  try {
    lines.LoadFromFile(addFile);
  } catch (const std::exception&) {
    return nullptr;
  }
  return lines.GetCount() > 0 ? List->Add(lines.Get(0)) : nullptr;
}

void WriteAddItems(TScheduleList* List) {
  // Without a data folder there is nowhere to hand the items over.
  if (!List->Path().empty()) List->SaveToFile(std::string());
}

void CancelAddItems(TScheduleList* List) {
  List->Clear();
  WriteAddItems(List);
}
