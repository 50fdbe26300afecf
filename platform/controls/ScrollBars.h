// The scroll bar control over Qt's own scroll bar, with the classic scroll codes, and the scroll box
// that moves a higher content up and down behind one.
#pragma once

#include <cstdint>

#include "platform/controls/Controls.h"

class QScrollBar;
class QWidget;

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

// A box that shows one content control and scrolls it up and down when the box is lower than the
// content needs: a vertical scroll bar stands at the right edge for as long as that is so, the
// mouse wheel over the content moves it, and a control of the content that takes the focus comes
// into view. The content takes the box's width (less the bar's) and the greater of the box's
// height and the content height, so that what it lays out to its own height still has its room.
class TScrollBox : public TWinControl {
public:
  explicit TScrollBox(TControl* AOwner);

  TWinControl* GetContent() const { return FContent; }
  // Content becomes the box's child; the box places it from now on.
  void SetContent(TWinControl* Content);
  // The height the content's controls need; a lower box scrolls.
  int32_t GetContentHeight() const { return FContentHeight; }
  void SetContentHeight(int32_t Value);
  // How far the content is scrolled up, in pixels (0 while it fits).
  int32_t GetPosition() const { return FPosition; }
  void SetPosition(int32_t Value);
  TScrollBar* GetScrollBar() const { return FBar; }

  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override;

protected:
  void Resize() override;

private:
  void Place();
  // Scrolls so that Widget, a window inside the content, shows whole where it can.
  void ScrollInView(QWidget* Widget);

  TScrollBar* FBar;
  TWinControl* FContent = nullptr;
  int32_t FContentHeight = 0;
  int32_t FPosition = 0;
};
