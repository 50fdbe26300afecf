// The scroll bar control over Qt's own scroll bar.
#include "platform/controls/ScrollBars.h"

#include <QApplication>
#include <QScrollBar>
#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TScrollBar

TScrollBar::TScrollBar(TControl* AOwner) : TWinControl(AOwner, new QScrollBar(Qt::Horizontal)) {
  FWidth = 121;
  FHeight = ScrollBarThickness();
  QScrollBar* bar = Bar();
  bar->setFocusPolicy(Qt::NoFocus);
  ApplyRange();
  // Qt emits this after moving the slider position but before setting the value, so the handler
  // can still change pos. At 10, a line down offers 11; a handler that sets pos back to 10 keeps
  // the bar where it was.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, [this](int Action) {
    TScrollCode code;
    switch (Action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: return;
    }
    // A handler that scrolls the bar itself still moves it, but gets no nested OnScroll.
    if (FInScroll) return;
    int32_t pos = Bar()->sliderPosition();
    FInScroll = true;
    if (OnScroll) OnScroll(this, code, pos);
    FInScroll = false;
    Bar()->setSliderPosition(pos);
  });
  // The end of a drag is told in two calls; scEndScroll receives the position as the scPosition
  // call left it.
  QObject::connect(bar, &QAbstractSlider::sliderReleased, [this]() {
    int32_t pos = Bar()->sliderPosition();
    if (OnScroll) OnScroll(this, scPosition, pos);
    if (OnScroll) OnScroll(this, scEndScroll, pos);
  });
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(Handle()); }

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Bar()->setOrientation(Value == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // Width and height change places, so the bar keeps its length and thickness when turned.
  SetBounds(FLeft, FTop, FHeight, FWidth);
}

void TScrollBar::ApplyRange() {
  QScrollBar* bar = Bar();
  // Max is the last unit, not the last position: with 0 to 99 and a page of 10 the position stops
  // at 90, which shows 90 to 99. A page larger than the range leaves FMin as the only position.
  const int32_t top = FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax;
  bar->setRange(FMin, top);
  bar->setPageStep(FPageSize > 0 ? FPageSize : FLargeChange);
  bar->setSingleStep(FSmallChange);
}

void TScrollBar::SetMax(int32_t Value) {
  FMax = std::max(FMin, Value);
  ApplyRange();
}

void TScrollBar::SetPageSize(int32_t Value) {
  FPageSize = std::max(0, Value);
  ApplyRange();
}

void TScrollBar::SetSmallChange(int32_t Value) {
  FSmallChange = Value;
  ApplyRange();
}

void TScrollBar::SetLargeChange(int32_t Value) {
  FLargeChange = Value;
  ApplyRange();
}

int32_t TScrollBar::GetPosition() const { return Bar()->value(); }

// Qt bounds the value to the range. No action is triggered, so OnScroll is not called.
void TScrollBar::SetPosition(int32_t Value) { Bar()->setValue(Value); }

// Acts as the user would: the triggered actions come back through the constructor's connection and
// call OnScroll.
void TScrollBar::Scroll(TScrollCode Code, int32_t Pos) {
  QScrollBar* bar = Bar();
  switch (Code) {
    case scLineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case scLineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case scPageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case scPageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case scTop: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case scBottom: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    // Pressing, moving and releasing gives scTrack when the position changes, then scPosition and
    // scEndScroll.
    case scTrack: bar->setSliderDown(true); bar->setSliderPosition(Pos); bar->setSliderDown(false); break;
    // The remaining codes only inform the handler; the bar does not move.
    default: {
      int32_t pos = Pos;
      if (OnScroll) OnScroll(this, Code, pos);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TScrollBox

namespace {

// Pixels one notch of the mouse wheel moves a scroll box.
constexpr int32_t ScrollBoxWheelStep = 40;

}  // namespace

TScrollBox::TScrollBox(TControl* AOwner) : TWinControl(AOwner) {
  FBar = New<TScrollBar>(this);
  FBar->SetParent(this);
  FBar->SetKind(sbVertical);
  FBar->SetVisible(false);
  FBar->OnScroll = [this](TObject*, TScrollCode, int32_t& Pos) {
    FPosition = Pos;
    Place();
  };
  // Brings a control into view when the keyboard reaches it, for example by Tab. Handle() as
  // context ends the connection with the box's widget.
  QObject::connect(qApp, &QApplication::focusChanged, Handle(), [this](QWidget*, QWidget* Now) {
    if (Now && FContent && FContent->Handle()->isAncestorOf(Now)) ScrollInView(Now);
  });
}

void TScrollBox::SetContent(TWinControl* Content) {
  FContent = Content;
  if (Content) {
    // An alignment would compete with the bounds that Place sets.
    Content->SetAlign(alNone);
    Content->SetParent(this);
  }
  // The content became a child after the bar and would otherwise lie over it.
  FBar->Handle()->raise();
  Place();
}

void TScrollBox::SetContentHeight(int32_t Value) {
  FContentHeight = std::max(0, Value);
  Place();
}

void TScrollBox::SetPosition(int32_t Value) {
  FPosition = Value;
  Place();
}

void TScrollBox::Resize() {
  TWinControl::Resize();
  Place();
}

// Each change of content, height, position or size ends here, so callers may set FPosition out of
// range and leave the clamping to this. Content of 500 in a height of 200 allows 0 to 300, the
// same end the bar computes from Max 499 and page 200.
void TScrollBox::Place() {
  const int32_t width = GetClientWidth(), height = GetClientHeight();
  const bool scrolls = FContentHeight > height && height > 0;
  const int32_t bar = scrolls ? ScrollBarThickness() : 0;
  FPosition = scrolls ? std::clamp(FPosition, 0, FContentHeight - height) : 0;
  if (scrolls) {
    FBar->SetBounds(width - bar, 0, bar, height);
    FBar->SetMax(FContentHeight - 1);
    FBar->SetPageSize(height);
    FBar->SetSmallChange(ScrollBoxWheelStep / 2);
    FBar->SetLargeChange(height);
    // Must follow the range, which would otherwise bound the new position by the old limits.
    FBar->SetPosition(FPosition);
  }
  FBar->SetVisible(scrolls);
  if (FContent) FContent->SetBounds(0, -FPosition, std::max(0, width - bar), std::max(height, FContentHeight));
}

void TScrollBox::ScrollInView(QWidget* Widget) {
  const int32_t top = Widget->mapTo(Handle(), QPoint(0, 0)).y();
  const int32_t bottom = top + Widget->height();
  // Top and bottom are relative to the view, so they are added to the position. With a view of
  // 200, a widget from 250 to 280 scrolls by 80, just enough; one from 50 to 350 does not fit and
  // scrolls by 50, to its top edge.
  if (top < 0) SetPosition(FPosition + top);
  else if (bottom > GetClientHeight()) SetPosition(FPosition + std::min(top, bottom - GetClientHeight()));
}

bool TScrollBox::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  if (!FBar->GetVisible()) return TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos);
  // One notch is 120 and turning down is negative, so -120 adds 40. Multiplying first keeps part
  // notches: 60 moves 20.
  SetPosition(FPosition - WheelDelta * ScrollBoxWheelStep / 120);
  return true;
}
