// A recording part, a style with parts for the page view, and a shown window holding the view.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "foundation/view/BaseStyles.h"
#include "styleview/layout/LayoutViews.h"
#include "styleview/layout/Layouts.h"
#include "testsupport/TestSupport.h"

// A part that records what reached it.
class TRecordingLayout : public TLayout {
public:
  using TLayout::TLayout;
  std::vector<std::string> Calls;
  std::vector<TCanvas*> DrawCanvases;
  bool AllowDrag = true;

  bool CanDrag() override { return AllowDrag; }
  // Whether each draw went straight onto the view's own painter (the print preview draws the paper
  // through a scaled canvas of its own on that painter).
  std::vector<bool> DrawnOnTheViewsPainter;
  TCanvas* ViewCanvas = nullptr;
  void Draw(const TRect& DirtyRect) override {
    DrawCanvases.push_back(GetCanvas());
    if (ViewCanvas) DrawnOnTheViewsPainter.push_back(GetCanvas()->Painter() == ViewCanvas->Painter());
    TLayout::Draw(DirtyRect);
  }
  void MouseMove(TShiftState, TPoint P) override { Calls.push_back("move " + Pt(P)); }
  void MouseUp(TMouseButton, TShiftState, TPoint P) override { Calls.push_back("up " + Pt(P)); }
  void Click() override { Calls.push_back("click"); }
  void StartDrag(TMouseButton, TShiftState, TPoint P) override { Calls.push_back("start " + Pt(P)); }
  void DragOver(TObject*, TDragState, bool& Accept, TCursor&, TPoint P) override {
    Accept = true;
    Calls.push_back("over " + Pt(P));
  }
  void DragDrop(TObject*, TPoint P) override { Calls.push_back("drop " + Pt(P)); }
  void EndDrag(TObject*, TPoint, bool Accepted) override { Calls.push_back(Accepted ? "end accepted" : "end"); }
  void GetHint(TPoint, std::string& Text, TRect& Rect, ROtherHintInfo&, TPoint& Pos) override {
    Text = "部品" + std::to_string(GetIndex());
    Rect = GetRect();
    Pos = {GetRect().Left, GetRect().Bottom};
  }
  void DesignModeChanged() override { Calls.push_back("design"); }
  void ActiveLayoutChanged(int32_t OldIndex, int32_t NewIndex) override {
    Calls.push_back("active " + std::to_string(OldIndex) + ">" + std::to_string(NewIndex));
  }

  static std::string Pt(TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); }
};

// Sets a part setting's rectangle and background colour.
inline void SetPart(TLayoutOption* Option, const RLayout& Rect, TColor Back) {
  Option->SetLayout(Rect);
  Option->GetBackInfo()->SetBackColor(Back);
}

// A style with parts, as the page view reads it.
class TPageStyle : public TBaseStyle, public TLayoutStyleAccess {
public:
  using TBaseStyle::TBaseStyle;
  ~TPageStyle() override {
    if (FBack) FBack->Free();
    if (FOptions) FOptions->Free();
  }
  void AfterConstruction() override {
    FOptions = New<TLayoutOptionList>();
    FBack = New<TViewInfo>();
    FBack->SetBackColor(clWhite);
    TBaseStyle::AfterConstruction();
  }
  TLayoutOptionList* GetLayoutOptionList() override { return FOptions; }
  TViewInfo* GetBackAllInfo() override { return FBack; }
  TLayoutOptionClass GetOptionClass(int32_t) override { return TLayoutOptionClass::Of<TLayoutOption>(); }
  TLayoutOption* AddPart(const RLayout& Rect, TColor Back) {
    TLayoutOption* o = FOptions->Add(TLayoutOptionClass::Of<TLayoutOption>());
    SetPart(o, Rect, Back);
    return o;
  }

private:
  TLayoutOptionList* FOptions = nullptr;
  TViewInfo* FBack = nullptr;
};

// A view whose parts are recording parts.
class TRecordingView : public TLayoutView {
public:
  using TLayoutView::TLayoutView;
  TLayoutClass GetLayoutClass(int32_t) override { return TLayoutClass::Of<TRecordingLayout>(); }
  TRecordingLayout* Part(int32_t Index) const { return static_cast<TRecordingLayout*>(GetLayouts()->Layouts(Index)); }
};

// A shown window of Width x Height filled by a page view with the given parts.
struct TPageHost {
  TPageHost(int32_t Width, int32_t Height, const std::vector<std::pair<RLayout, TColor>>& Parts) {
    EnsureQtApp();
    CreateLayoutViewBitmaps();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, Width, Height);
    Host->Show();
    View = New<TRecordingView>(Host.get(), TDataItemClass::Of<TPageStyle>(), nullptr);
    View->SetParent(Host.get());
    View->SetBounds(0, 0, Width, Height);
    for (const auto& p : Parts) Style()->AddPart(p.first, p.second);
    View->StyleChange(nullptr, -1);
  }
  ~TPageHost() {
    Host.reset();
    FreeLayoutViewBitmaps();
  }
  TPageStyle* Style() const { return dynamic_cast<TPageStyle*>(View->GetStyle()); }
  TRecordingLayout* Part(int32_t Index) const { return View->Part(Index); }
  TColor Pixel(int32_t X, int32_t Y) const { return ColorToRGB(View->GetCanvas()->GetPixel(X, Y)); }
  // A mouse event at a client point of the window, the desktop cursor moved there first.
  void Mouse(QEvent::Type Type, TPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) const {
    QWidget* w = Host->Handle();
    const QPoint q(P.X, P.Y);
    SetCursorPos({w->mapToGlobal(q).x(), w->mapToGlobal(q).y()});
    QMouseEvent e(Type, QPointF(q), QPointF(w->mapToGlobal(q)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Press(TPoint P, Qt::MouseButton B = Qt::LeftButton) const { Mouse(QEvent::MouseButtonPress, P, B, B); }
  void Move(TPoint P) const { Mouse(QEvent::MouseMove, P, Qt::NoButton, Qt::LeftButton); }
  void Release(TPoint P, Qt::MouseButton B = Qt::LeftButton) const {
    Mouse(QEvent::MouseButtonRelease, P, B, Qt::NoButton);
  }
  void DoubleClick(TPoint P) const {
    Press(P);
    Release(P);
    Mouse(QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton);
    Release(P);
  }

  TOwned<TWinControl> Host;
  TRecordingView* View;
};
