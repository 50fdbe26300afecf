/*
 * Keeps a list of divided blocks, turns it into text and back, and cuts rectangles into cells.
 * Lookup takes the newest record of a block and deletion the oldest, so the order of the list
 * carries meaning. DivideBlockRects joins the two halves: it cuts the outer rectangle into blocks,
 * then asks GetDivide how to cut each block further.
 */
#include "styleview/options/BlockDivides.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "platform/system/SysUtils.h"

TPoint TBlockDivideInfo::GetDivide(int32_t Col, int32_t Row) const {
  // Searched from the back, so a later record wins: after "1:0:2:2;1:0:3:1" block (1, 0) is
  // divided (3, 1).
  for (auto it = FDivideInfos.rbegin(); it != FDivideInfos.rend(); ++it)
    if (it->Col == Col && it->Row == Row) return TPoint{it->ColCount, it->RowCount};
  return TPoint{1, 1};
}

void TBlockDivideInfo::SetDivide(int32_t Col, int32_t Row, int32_t ColCount, int32_t RowCount) {
  // A count below 1 would leave the block without cells (and divide by zero in the geometry).
  if (ColCount < 1 || RowCount < 1) return;
  const TPoint current = GetDivide(Col, Row);
  if (current.X == ColCount && current.Y == RowCount) return;
  if (current.X != 1 || current.Y != 1) Delete(Col, Row);
  // Appended at the end, where GetDivide looks first, so the new division counts even when older
  // records of the block remain.
  FDivideInfos.push_back(RDivideInfo{Col, Row, ColCount, RowCount});
}

void TBlockDivideInfo::Delete(int32_t Col, int32_t Row) {
  for (auto it = FDivideInfos.begin(); it != FDivideInfos.end(); ++it)
    if (it->Col == Col && it->Row == Row) {
      // erase invalidates the iterator, so the loop must stop here; later records of the same
      // block stay.
      FDivideInfos.erase(it);
      return;
    }
}

std::string TBlockDivideInfo::GetText() const {
  std::string text;
  for (const RDivideInfo& d : FDivideInfos) {
    if (!text.empty()) text += ';';
    text += IntToStr(d.Col) + ':' + IntToStr(d.Row) + ':' + IntToStr(d.ColCount) + ':' + IntToStr(d.RowCount);
  }
  return text;
}

namespace {

std::vector<std::string> SplitAt(const std::string& Text, char Delimiter) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Yields at least one piece, and a delimiter at the end adds an empty one: "a;" gives "a" and
  // "".
  for (;;) {
    const size_t end = Text.find(Delimiter, start);
    pieces.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

void TBlockDivideInfo::SetText(const std::string& Text) {
  Clear();
  if (Text.empty()) return;
  for (const std::string& piece : SplitAt(Text, ';')) {
    const std::vector<std::string> fields = SplitAt(piece, ':');
    if (fields.size() < 4) continue;
    const RDivideInfo d{StrToIntDef(fields[0], 0), StrToIntDef(fields[1], 0), StrToIntDef(fields[2], 1),
                        StrToIntDef(fields[3], 1)};
    if (d.ColCount < 1 || d.RowCount < 1) continue;
    // Added without SetDivide, so repeated blocks and (1, 1) records survive a round trip through
    // GetText.
    FDivideInfos.push_back(d);
  }
}

bool TBlockDivideInfo::Readable(const std::string& Text) {
  for (const std::string& piece : SplitAt(Text, ';')) {
    if (Trim(piece).empty()) continue;
    const std::vector<std::string> fields = SplitAt(piece, ':');
    if (fields.size() < 4) return false;
    int32_t numbers[4];
    for (size_t i = 0; i < 4; ++i)
      if (!TryStrToInt(Trim(fields[i]), numbers[i])) return false;
    if (numbers[2] < 1 || numbers[3] < 1) return false;
  }
  return true;
}

void DivideRect(const TRect& Rect, int32_t Cols, int32_t Rows, int32_t Gap, bool Outer, TXYRects& Rects) {
  // A negative count becomes 0 first, since as a size it would turn into a huge number; the old
  // content of Rects goes.
  Rects.assign(std::max(Cols, 0), TRects(std::max(Rows, 0)));
  for (int32_t i = 0; i < Cols; ++i)
    for (int32_t j = 0; j < Rows; ++j) GetGridCellRect(Rect, Gap, Cols, Rows, i, j, Outer, Rects[i][j]);
}

void DivideBlockRects(const TRect& Rect, int32_t Cols, int32_t Rows, const TBlockDivideInfo& Info, int32_t Gap,
                      TXYXYRects& Rects) {
  TXYRects blocks;
  DivideRect(Rect, Cols, Rows, Gap, true, blocks);
  Rects.assign(blocks.size(), std::vector<TXYRects>());
  for (size_t i = 0; i < blocks.size(); ++i) {
    Rects[i].resize(blocks[i].size());
    for (size_t j = 0; j < blocks[i].size(); ++j) {
      const TPoint divide = Info.GetDivide(static_cast<int32_t>(i), static_cast<int32_t>(j));
      DivideRect(blocks[i][j], divide.X, divide.Y, Gap, false, Rects[i][j]);
    }
  }
}

void TBlockDivideInfo::LimitCells(int64_t MaxCells) {
  for (RDivideInfo& d : FDivideInfos) {
    // Multiplied in 64 bits, as two large 32-bit counts would overflow.
    if (static_cast<int64_t>(d.ColCount) * d.RowCount <= MaxCells) continue;
    // The columns are cut first because the row limit is derived from them: with MaxCells 50, 10 x
    // 20 becomes 10 x 5 (50 / 10), and 100 x 3 becomes 50 x 1.
    d.ColCount = static_cast<int32_t>(std::min<int64_t>(d.ColCount, MaxCells));
    d.RowCount = static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(d.RowCount, MaxCells / d.ColCount)));
  }
}
