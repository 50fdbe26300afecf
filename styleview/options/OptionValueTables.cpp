/*
 * Answers lookups between value numbers, value IDs and keys by offset from the class's first
 * number or ID, in lists that AddValue fills in row order.
 */
#include "styleview/options/OptionValueTables.h"

int32_t TOptionValueTable::ValueIDOf(int32_t ValueNo) const {
  return IsOwnValueNo(ValueNo) ? FViewInfoIDs[ValueNo - FFirstValueNo] : -1;
}

int32_t TOptionValueTable::ValueNoOf(int32_t ValueID) const {
  for (int32_t i = 0; i < ViewInfoCount(); ++i)
    if (FViewInfoIDs[i] == ValueID) return FFirstValueNo + i;
  return -1;
}

const RViewInfo* TOptionValueTable::DefaultViewInfo(int32_t ValueNo) const {
  return IsOwnValueNo(ValueNo) ? &FViewInfoDefaults[ValueNo - FFirstValueNo] : nullptr;
}

const char* TOptionValueTable::KeyOfID(int32_t ValueID) const {
  return IsOwnValueID(ValueID) ? FKeys[ValueID - FFirstValueID] : nullptr;
}

void TOptionValueTable::AddValue(const char* Key, const RViewInfo* Default) {
  if (Default) {
    // Must come before the key is added below: until then NextValueID is the ID of this very
    // value.
    FViewInfoIDs.push_back(NextValueID());
    FViewInfoDefaults.push_back(*Default);
  }
  FKeys.push_back(Key);
}
