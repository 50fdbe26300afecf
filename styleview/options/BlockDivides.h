// Block divides: which blocks of a schedule table's grid are cut into smaller cells, stored as the
// text "Col:Row:ColCount:RowCount" per record, records joined by ";", and the routines that cut a
// rectangle into a grid of cells and every block of a grid into its own cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/KivoTypes.h"

struct RDivideInfo {
  int32_t Col;
  int32_t Row;
  int32_t ColCount;
  int32_t RowCount;
};

using TDivideInfos = std::vector<RDivideInfo>;

// A block without a record is one cell; when several records name a block, the last one counts.
class TBlockDivideInfo {
public:
  void Assign(const TBlockDivideInfo& Source) { FDivideInfos = Source.FDivideInfos; }
  void Clear() { FDivideInfos.clear(); }
  // (ColCount, RowCount) of the block; (1, 1) when no record names it.
  TPoint GetDivide(int32_t Col, int32_t Row) const;
  // Nothing when the block already has this division or a count is below 1; else the block's
  // first record goes (when it has one) and a new record is appended, also for (1, 1).
  void SetDivide(int32_t Col, int32_t Row, int32_t ColCount, int32_t RowCount);
  // Removes the first record of the block, if any.
  void Delete(int32_t Col, int32_t Row);
  std::string GetText() const;
  // Pieces with fewer than four fields, or with a count below 1, are skipped; a field that is no
  // number reads as 0 (Col, Row) or 1 (the counts).
  void SetText(const std::string& Text);
  // Whether SetText takes every piece of Text as written: four or more fields, the first four
  // whole numbers, both counts at least 1 (an empty piece stands for nothing).
  static bool Readable(const std::string& Text);
  const TDivideInfos& GetDivideInfos() const { return FDivideInfos; }
  // Each record keeps at most MaxCells cells: its column count at most MaxCells, its row count
  // what is left of them.
  void LimitCells(int64_t MaxCells);
  // The records from Count on go.
  void Truncate(std::size_t Count) {
    if (Count < FDivideInfos.size()) FDivideInfos.resize(Count);
  }

private:
  TDivideInfos FDivideInfos;
};

// Rects[i][j] (i < Cols, j < Rows): the cell (i, j) of Rect cut into Cols x Rows equal cells with
// Gap between them, and between them and Rect's edges when Outer.
void DivideRect(const TRect& Rect, int32_t Cols, int32_t Rows, int32_t Gap, bool Outer, TXYRects& Rects);
// Rect cut into Cols x Rows blocks (gaps also at the edges), every block then cut into the cells
// that Info gives it (no gaps at its edges): Rects[i][j] are the cells of block (i, j).
void DivideBlockRects(const TRect& Rect, int32_t Cols, int32_t Rows, const TBlockDivideInfo& Info, int32_t Gap,
                      TXYXYRects& Rects);
