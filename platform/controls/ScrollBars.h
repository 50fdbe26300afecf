// The scroll bar control over Qt's own scroll bar, with the classic scroll codes.
#pragma once

#include <cstdint>

#include "platform/controls/Controls.h"

class QScrollBar;

// A scroll bar. Max includes the page: positions run from Min to Max - PageSize + 1.
class TScrollBar : public TWinControl {
public:
  explicit TScrollBar(TControl* AOwner);

  TScrollBarKind GetKind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int32_t GetMin() const { return FMin; }
  int32_t GetMax() const { return FMax; }
  void SetMax(int32_t Value);
  int32_t GetPosition() const;
  void SetPosition(int32_t Value);
  int32_t GetPageSize() const { return FPageSize; }
  void SetPageSize(int32_t Value);
  int32_t GetSmallChange() const { return FSmallChange; }
  void SetSmallChange(int32_t Value);
  int32_t GetLargeChange() const { return FLargeChange; }
  void SetLargeChange(int32_t Value);
  // Moves the bar as the user would: the scroll code's new position goes through OnScroll first.
  void Scroll(TScrollCode Code, int32_t Pos = 0);

  TScrollEvent OnScroll;

private:
  QScrollBar* Bar() const;
  void ApplyRange();

  TScrollBarKind FKind = sbHorizontal;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPageSize = 0;
  int32_t FSmallChange = 1;
  int32_t FLargeChange = 1;
  bool FInScroll = false;
};
