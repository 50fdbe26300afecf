/*
 * Stores the flags and pixel advances that drawing and hit-testing look up by display line and
 * byte position. Reset must size a line's columns before they are marked, and it needs the column
 * list that CreateObjects makes. Flags then collect as bits over ranges, and equal neighbours are
 * read back as runs.
 */
#include "editor/EditorLineStatuses.h"

#include <algorithm>

void TEditorColumnStatus::Clear() {
  FFlags = 0;
  FWidth = 0;
}

void TEditorColumnStatus::AddFlag(int32_t Flag) {
  // FFlags has 16 bits, so other flag numbers are ignored.
  if (Flag < 0 || Flag > 15) return;
  FFlags = static_cast<uint16_t>(FFlags | (1u << Flag));
}

TEditorColumnStatus* TEditorColumnStatusList::GetColumn(int32_t Index) const {
  return static_cast<TEditorColumnStatus*>(GetItem(Index));
}

void TEditorColumnStatusList::AddFlagRange(int32_t From, int32_t To, int32_t Flag) {
  From = std::max(From, 0);
  To = std::min(To, GetCount() - 1);
  for (int32_t i = From; i <= To; ++i) GetColumn(i)->AddFlag(Flag);
}

void TEditorColumnStatusList::AddFlagAll(int32_t Flag) { AddFlagRange(0, GetCount() - 1, Flag); }

int32_t TEditorColumnStatusList::GetRunLength(int32_t Index) const {
  if (Index < 1 || Index >= GetCount()) return 1;
  // Only flags are compared, so a run can hold different widths. Flags 0, 4, 4, 1 give 2 from
  // index 1.
  const uint16_t flags = GetColumn(Index)->FFlags;
  int32_t n = 1;
  while (Index + n < GetCount() && GetColumn(Index + n)->FFlags == flags) ++n;
  return n;
}

void TEditorLineStatus::CreateObjects() { FColumns.reset(New<TEditorColumnStatusList>()); }

void TEditorLineStatus::DestroyObjects() {
  FColumns.reset();
  FFootNoteMarkRects.clear();
}

void TEditorLineStatus::Clear() {
  FLine = -1;
  if (FColumns) FColumns->Clear();
  FFootNoteMarkRects.clear();
}

void TEditorLineStatus::Reset(int32_t Line, int32_t Count) {
  FLine = Line;
  FFootNoteMarkRects.clear();
  FColumns->SetCount(Count);
  for (int32_t i = 0; i < FColumns->GetCount(); ++i) FColumns->GetColumn(i)->Clear();
}

TEditorLineStatus* TEditorLineStatusList::GetStatus(int32_t Index) const {
  return static_cast<TEditorLineStatus*>(GetItem(Index));
}

int32_t TEditorLineStatusList::GetColumnWidth(int32_t Line, int32_t Column) const {
  // The 64-bit difference cannot overflow, whatever the two line numbers are.
  const int64_t index = static_cast<int64_t>(Line) - FTopLine;
  if (index < 0 || index >= GetCount()) return -1;
  const TEditorLineStatus* status = GetStatus(static_cast<int32_t>(index));
  const TEditorColumnStatus* column = status->FColumns->GetColumn(Column);
  return column ? column->FWidth : -1;
}
