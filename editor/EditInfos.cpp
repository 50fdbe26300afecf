/*
 * Guards the index-taking access to the display-line records: outside the list, changes do nothing
 * and reads answer with null or a default record.
 */
#include "editor/EditInfos.h"

namespace {

// Count itself is outside, so InsertInfo cannot append; AddInfo does that.
bool InRange(int32_t Index, int32_t Count) { return Index >= 0 && Index < Count; }

}  // namespace

RLineInfo* TInfoList::AddInfo() { return &FItems.emplace_back(); }

RLineInfo* TInfoList::InsertInfo(int32_t Index) {
  if (!InRange(Index, GetCount())) return nullptr;
  return &*FItems.insert(FItems.begin() + Index, RLineInfo{});
}

void TInfoList::DeleteInfo(int32_t Index) {
  if (InRange(Index, GetCount())) FItems.erase(FItems.begin() + Index);
}

void TInfoList::Truncate(int32_t Index) {
  // Keeps the records 0 to Index - 1.
  if (InRange(Index, GetCount())) FItems.resize(static_cast<std::size_t>(Index));
}

RLineInfo TInfoList::GetInfo(int32_t Index) const { return InRange(Index, GetCount()) ? FItems[Index] : RLineInfo{}; }

void TInfoList::SetInfo(int32_t Index, const RLineInfo& Info) {
  if (InRange(Index, GetCount())) FItems[Index] = Info;
}

RLineInfo* TInfoList::At(int32_t Index) { return InRange(Index, GetCount()) ? &FItems[Index] : nullptr; }
