// The display-line records of an edit buffer: one record per wrapped piece of a paragraph.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/Classes.h"

// One display line. Positions and lengths are 32-bit so that paragraphs of any length keep a
// sound layout.
struct RLineInfo {
  int32_t Line = -1;      // paragraph index
  int32_t Start = 0;      // 1-based byte position in the paragraph where the display line begins
  int32_t Length = 0;     // bytes of the paragraph in this display line
  int32_t Row = 0;        // index of the display line within its paragraph
  int32_t Indent = 0;     // indent columns shown before the display line
  bool Last = false;      // the last display line of its paragraph
  int32_t HeadingNo = 0;  // heading number, 0 = none
  int32_t SubNo = 0;      // heading level or sub-number in screenplay mode, 0 = none
  bool operator==(const RLineInfo&) const = default;
};

// Owns the records and hands out copies, so that readers never hold a pointer into the list.
class TInfoList : public TObject {
public:
  int32_t GetCount() const { return static_cast<int32_t>(FItems.size()); }
  void SetCapacity(int32_t Capacity) { FItems.reserve(static_cast<std::size_t>(Capacity)); }
  // A new record {Line -1} at the end; the pointer is valid until the list changes.
  RLineInfo* AddInfo();
  // A new record before Index; null (and nothing inserted) unless 0 <= Index < Count.
  RLineInfo* InsertInfo(int32_t Index);
  void DeleteInfo(int32_t Index);
  // Removes the records from Index to the end.
  void Truncate(int32_t Index);
  void Clear() { FItems.clear(); }
  // A copy of the record; the default record {Line -1} outside the list.
  RLineInfo GetInfo(int32_t Index) const;
  void SetInfo(int32_t Index, const RLineInfo& Info);
  // The record itself for the buffer's in-place updates; null outside the list.
  RLineInfo* At(int32_t Index);

private:
  std::vector<RLineInfo> FItems;
};
