// What the editor view knows about each visible display line while it draws, measures and
// hit-tests it: display flags and pixel advance of every byte position, and the footnote marks.
#pragma once

#include <cstdint>

#include "foundation/model/DataLists.h"
#include "foundation/text/KivoTypes.h"

// The status of one byte position of a display line: position 0 stands before the first
// character, positions 1 to Length are the bytes of the display text.
class TEditorColumnStatus : public TDataItem {
public:
  explicit TEditorColumnStatus(TDataList* DataList = nullptr) : TDataItem(DataList) {}

  void Clear() override;
  // Flag 0 to 15; a flag already present stays.
  void AddFlag(int32_t Flag);

  uint16_t FFlags = 0;
  // The pixel advance of the position with a proportional font; 0 otherwise.
  int32_t FWidth = 0;
};

// Index i holds byte position i.
class TEditorColumnStatusList : public TDataList {
public:
  TEditorColumnStatusList() : TDataList(TDataItemClass::Of<TEditorColumnStatus>()) {}

  TEditorColumnStatus* GetColumn(int32_t Index) const;
  // Flag on every position From to To, both limited to the list; nothing when To ends below From.
  void AddFlagRange(int32_t From, int32_t To, int32_t Flag);
  void AddFlagAll(int32_t Flag);
  // The number of positions from Index on with the flags of Index (at least 1); 1 outside 1 to
  // Count - 1. The drawing walks a line from position 1 in steps of this length.
  int32_t GetRunLength(int32_t Index) const;
};

// The status of one display line; empty (FLine -1, no columns, no marks) after Clear.
class TEditorLineStatus : public TDataItem {
public:
  explicit TEditorLineStatus(TDataList* DataList = nullptr) : TDataItem(DataList) {}

  void Clear() override;
  // Makes this the status of display line Line with Count positions, every flag and width 0 and
  // no marks; the position objects of the line held before are used again.
  void Reset(int32_t Line, int32_t Count);

  TOwned<TEditorColumnStatusList> FColumns;
  int32_t FLine = -1;
  // The client rectangles of the footnote marks drawn on the line.
  TRects FFootNoteMarkRects;

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
};

// A window over the visible display lines: entry i belongs to display line FTopLine + i.
class TEditorLineStatusList : public TDataList {
public:
  TEditorLineStatusList() : TDataList(TDataItemClass::Of<TEditorLineStatus>()) {}

  TEditorLineStatus* GetStatus(int32_t Index) const;
  // The stored advance of Column on display line Line; -1 when the line is outside the window or
  // the column outside its status.
  int32_t GetColumnWidth(int32_t Line, int32_t Column) const;

  int32_t FTopLine = 0;
};
