// A paged view with a chosen number of pages on a shown window, for the view and control tests.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "foundation/view/BaseViews.h"
#include "testsupport/TestSupport.h"

class TPagedView : public TBaseView {
public:
  using TBaseView::TBaseView;
  int32_t Pages = 3;
  std::vector<int32_t> Drawn;
  // The pages drawn while printing: a repaint of the screen meanwhile is not among them.
  std::vector<int32_t> Printed;
  std::vector<int32_t> Executed;

  bool ExecuteCommand(int32_t CommandNo, int32_t Param) override {
    Executed.push_back(CommandNo);
    return TBaseView::ExecuteCommand(CommandNo, Param);
  }

protected:
  void CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX, TPoint& AreaSize,
                     TPoint& OffsetLimit) override {
    PageCount = Pages;
    TBaseView::CalcPageCount(PaperCount, PageCount, StepY, StepX, AreaSize, OffsetLimit);
  }
  void DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) override {
    Drawn.push_back(PageNo);
    if (GetPrinting()) Printed.push_back(PageNo);
    TBaseView::DrawPage(PageNo, PageClientRect, ClipRect);
  }
};

// A style with the papers tiled upwards and leftwards.
class TReversedStyle : public TBaseStyle {
public:
  using TBaseStyle::TBaseStyle;
  void AfterConstruction() override {
    TBaseStyle::AfterConstruction();
    FPaperTileVReverse = true;
    FPaperTileHReverse = true;
  }
};

// A shown window of Width x Height holding a view of the same size (or of ViewHeight).
struct TViewHost {
  TViewHost(int32_t Width, int32_t Height, int32_t Pages, int32_t ViewHeight = 0,
            TDataItemClass StyleClass = TDataItemClass::Of<TBaseStyle>()) {
    EnsureQtApp();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, Width, Height);
    Host->Show();
    View = New<TPagedView>(Host.get(), StyleClass, nullptr);
    View->Pages = Pages;
    View->SetParent(Host.get());
    View->SetBounds(0, 0, Width, ViewHeight > 0 ? ViewHeight : Height);
  }
  TBaseStyle* Style() const { return View->GetStyle(); }
  // Paper mode at a zoom in percent (0: fit), Level x Vertical pages a paper.
  void Papers(int32_t Ratio, int32_t Level = 1, int32_t Vertical = 1, bool TileVertical = true) {
    Style()->SetPaperLevelDivide(Level);
    Style()->SetPaperVerticalDivide(Vertical);
    Style()->SetPaperTileVertical(TileVertical);
    Style()->SetRatioValue(Ratio);
    Style()->SetPaperVisible(true);
  }

  TOwned<TWinControl> Host;
  TPagedView* View;
};

// Handles events until Done answers true or two seconds have passed.
inline bool WaitFor(const std::function<bool()>& Done) {
  QElapsedTimer timer;
  timer.start();
  while (!Done() && timer.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return Done();
}
