// A shown window holding a page view whose parts are the real part kinds, on a layout style that
// gives every kind its own settings class.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>

#include "styleview/parts/AnalogClockDraws.h"
#include "styleview/parts/ClockLayouts.h"
#include "styleview/parts/DigitalClockDraws.h"
#include "styleview/options/LayoutKinds.h"
#include "styleview/options/LayoutStyles.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/parts/PartLayouts.h"
#include "testsupport/TestSupport.h"
#include "styleview/parts/TextLayouts.h"

class TPartStyle : public TLayoutStyle {
public:
  using TLayoutStyle::TLayoutStyle;
  TLayoutOptionClass GetOptionClass(int32_t Kind) override { return PartOptionClassOfKind(Kind); }
};

class TPartView : public TLayoutView {
public:
  using TLayoutView::TLayoutView;
  TLayoutClass GetLayoutClass(int32_t Kind) override { return PartLayoutClassOfKind(Kind); }
};

// A part that counts its drawings.
template <class T>
class TCounting : public T {
public:
  using T::T;
  int32_t Draws = 0;
  void Draw(const TRect& DirtyRect) override {
    ++Draws;
    T::Draw(DirtyRect);
  }
};

// A view whose date and clock parts count their drawings.
class TCountingView : public TPartView {
public:
  using TPartView::TPartView;
  TLayoutClass GetLayoutClass(int32_t Kind) override {
    switch (Kind) {
      case lkDate: return TLayoutClass::Of<TCounting<TLayoutDate>>();
      case lkDigitalClock: return TLayoutClass::Of<TCounting<TLayoutDigitalClock>>();
      case lkAnalogClock: return TLayoutClass::Of<TCounting<TLayoutAnalogClock>>();
      default: return TPartView::GetLayoutClass(Kind);
    }
  }
};

struct TPartPage {
  TPartPage(int32_t Width, int32_t Height, TBaseViewClass ViewClass = ViewClassOf<TPartView>()) {
    EnsureQtApp();
    CreateLayoutViewBitmaps();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, Width, Height);
    Host->Show();
    View = static_cast<TLayoutView*>(ViewClass(Host.get(), TDataItemClass::Of<TPartStyle>(), nullptr));
    View->SetParent(Host.get());
    View->SetBounds(0, 0, Width, Height);
    View->SetDoubleBuffered(false);
  }
  ~TPartPage() {
    Host.reset();
    FreeLayoutViewBitmaps();
  }
  TPartStyle* Style() const { return dynamic_cast<TPartStyle*>(View->GetStyle()); }
  // A part of Kind at Rect (percent of the page) in the style; Build makes the page's parts.
  template <class TOption>
  TOption* Add(int32_t Kind, const RLayout& Rect) {
    TLayoutOption* o = Style()->GetLayoutOptionList()->Add(Style()->GetOptionClass(Kind));
    o->SetLayoutKind(Kind);
    o->SetLayout(Rect);
    return dynamic_cast<TOption*>(o);
  }
  void Build() const { View->StyleChange(nullptr, -1); }
  template <class T>
  T* Part(int32_t Index) const {
    return dynamic_cast<T*>(View->GetLayouts()->Layouts(Index));
  }
  void Paint() const {
    View->Invalidate();
    View->Update();
  }
  TColor Pixel(int32_t X, int32_t Y) const { return ColorToRGB(View->GetCanvas()->GetPixel(X, Y)); }
  // How many pixels of Rect have Color.
  int32_t Count(const TRect& Rect, TColor Color) const {
    int32_t n = 0;
    for (int32_t y = Rect.Top; y < Rect.Bottom; ++y)
      for (int32_t x = Rect.Left; x < Rect.Right; ++x) n += Pixel(x, y) == Color;
    return n;
  }
  void Mouse(QEvent::Type Type, TPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
             Qt::KeyboardModifiers Keys = Qt::NoModifier) const {
    // To the window under the point, as the desktop would deliver it.
    QWidget* host = Host->Handle();
    const QPoint q(P.X, P.Y);
    QWidget* w = host->childAt(q);
    if (!w) w = host;
    const QPoint local = w->mapFrom(host, q);
    SetCursorPos({host->mapToGlobal(q).x(), host->mapToGlobal(q).y()});
    QMouseEvent e(Type, QPointF(local), QPointF(host->mapToGlobal(q)), Button, Buttons, Keys);
    QApplication::sendEvent(w, &e);
  }
  void Click(TPoint P) const {
    Mouse(QEvent::MouseButtonPress, P, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  }
  void DoubleClick(TPoint P) const {
    Click(P);
    Mouse(QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, P, Qt::LeftButton, Qt::NoButton);
  }

  TOwned<TWinControl> Host;
  TLayoutView* View;
};
