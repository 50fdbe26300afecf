// The paged view: a document drawn as pages on sheets of paper, tiled with gaps on a work-space
// background, each paper divided into a grid of pages with margins, a header and a footer, zoomed
// and scrolled on the screen and drawn the same way to the printer; with the mouse, drag and drop,
// automatic scrolling while a drag is held beyond an edge, hints, zoom and the nine view commands.
// Derived views supply the page count and the contents of a page.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "foundation/view/BaseStyles.h"
#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/Hints.h"
#include "platform/controls/Menus.h"
#include "platform/system/Timers.h"

// Left, top, width and height.
struct RBounds {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool operator==(const RBounds&) const = default;
};
// As numbers, for failure messages: "(0,0) 300x200".
std::ostream& operator<<(std::ostream& Out, const RBounds& B);

// The rectangles of one page and its paper.
struct TPageInfo {
  TRect AreaRect;         // the band of the client area that belongs to the paper
  TRect PaperRect;
  TRect PaperClientRect;  // inside the paper margins
  TRect PageRect;
  TRect PageClientRect;   // inside the page margins
  TRect PrintableRect;
};

// Fired after the contents of a page were drawn; PageNo counts from 1.
using TPaintEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, int32_t PageNo, const TRect& DrawRect, const TRect& ClipRect)>;

// Commands every view knows; derived views number theirs from 10 on.
constexpr int32_t cmScrollDown = 1;
constexpr int32_t cmScrollUp = 2;
constexpr int32_t cmScrollRight = 3;
constexpr int32_t cmScrollLeft = 4;
constexpr int32_t cmScrollTop = 5;
constexpr int32_t cmScrollBottom = 6;
constexpr int32_t cmZoomFit = 7;
constexpr int32_t cmZoomIn = 8;
constexpr int32_t cmZoomOut = 9;

// Where the point lies (HitTest): on no paper, on a paper, in its printable area, in a page's
// client area.
constexpr int32_t hpNoPaper = 1;
constexpr int32_t hpPaper = 2;
constexpr int32_t hpPrintable = 3;
constexpr int32_t hpPageClient = 4;

// The gap between papers in pixels.
constexpr int32_t PaperGap = 8;

class TBaseView : public TGraphicControl {
public:
  // Style null: the view makes and owns a style of StyleClass and listens to it; else the caller
  // keeps Style and forwards its changes.
  TBaseView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style);
  explicit TBaseView(TControl* AOwner);
  ~TBaseView() override;

  TBaseStyle* GetStyle() const { return FStyle; }
  void SetStyle(TBaseStyle* Style);
  bool GetPrintView() const { return FPrintView; }
  void SetPrintView(bool Value);
  void SwitchPrintView(bool Value);
  bool GetPrinting() const { return FPrinting; }
  // The client point of the last mouse press.
  TPoint GetMouseDownPos() const { return FMouseDownPos; }
  double GetRatio() const { return FRatio; }
  TPoint GetOffset() const { return FOffset; }
  int32_t GetPaperCount() const { return FPaperCount; }
  int32_t GetPageCount() const { return FPageCount; }
  int32_t GetPageAreaWidth() const { return FPageAreaWidth; }
  int32_t GetPageAreaHeight() const { return FPageAreaHeight; }
  int32_t GetOffsetLimitX() const { return FOffsetLimitX; }
  int32_t GetOffsetLimitY() const { return FOffsetLimitY; }
  int32_t GetScrollStepX() const { return FScrollStepX; }
  int32_t GetScrollStepY() const { return FScrollStepY; }
  bool GetScrolling() const { return FScrolling; }
  void SetScrolling(bool Value) { FScrolling = Value; }
  int32_t GetPaperWidth() const { return FPaperWidth; }
  int32_t GetPaperHeight() const { return FPaperHeight; }
  TPoint GetPaperPos() const { return {FPaperLeft, FPaperTop}; }
  RBounds GetPaperClientBounds() const { return FPaperClientBounds; }
  RBounds GetPageClientBounds() const { return FPageClientBounds; }
  RBounds GetPrintableBounds() const { return FPrintableBounds; }
  int32_t GetPageWidth() const { return FPageWidth; }
  int32_t GetPageHeight() const { return FPageHeight; }
  void GetVisibleRange(int32_t& FirstPaper, int32_t& LastPaper, int32_t& FirstPage, int32_t& LastPage) const;
  const std::set<int32_t>& GetHitParts() const { return FHitParts; }
  TCanvas* GetDrawCanvas() const { return FDrawCanvas; }
  bool GetLeftDown() const { return FLeftDown; }

  // Lengths.
  int32_t MmToDot(double Mm) const;
  int32_t ToDot(double Value) const;
  void CalcMargins(const RBounds& Bounds, RBounds& Result, double Left, double Top, double Right, double Bottom) const;
  void DividePaperRect(const RBounds& Bounds, RBounds& Result) const;
  // The size of a page's client area in printer dots, as the paper has it whatever the view shows.
  TPoint PrinterPageClientSize() const;

  // Layout.
  void CalcPages();
  void GetPaperRect(int32_t PaperNo, TRect& Rect) const;
  void GetPaperAreaRect(int32_t PaperNo, const TRect& PaperRect, TRect& Rect) const;
  void GetPaperClientRect(const TRect& PaperRect, TRect& Rect) const;
  void GetPageRect(int32_t PageNo, const TRect& PaperClientRect, TRect& Rect) const;
  void GetPageClientRect(int32_t PageNo, const TRect& PageRect, TRect& Rect) const;
  void GetPrintableRect(const TRect& PaperRect, TRect& Rect) const;
  void CalcPageClientRect(int32_t PageNo, TRect& Rect) const;
  void GetPageInfo(int32_t PageNo, TPageInfo& Info) const;

  // Drawing.
  bool CanDrawViewInfo(const TViewInfo* ViewInfo) const;
  void SetCanvasFont(TViewInfo* ViewInfo, bool Vertical, int32_t Height, bool FontOnly);
  void SetCanvasPen(const TViewInfo* ViewInfo);
  void ExpandHeaderFooter(const std::string& Template, int32_t PageNo, std::string& LeftText,
                          std::string& CenterText, std::string& RightText);
  void DrawHeaderFooter(bool IsHeader, const TRect& PageRect, const TRect& PageClientRect, const TRect& ClipRect,
                        int32_t PageNo);
  void DrawPapers(const TRect& Rect);
  void Invalidate() override;
  bool CanRedraw() const { return FUpdateCount == 0; }
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate(bool Redraw);
  void ReadPrinterMetrics(bool Force);

  // Printing; numbers from 1, 0 = not given.
  virtual void Print(const std::string& Title, int32_t FromPage, int32_t ToPage, int32_t FromPaper, int32_t ToPaper);
  // DrawPapers for the printer as many times as the copies asked of it that it does not make itself.
  void DrawCopies(const TRect& Rect);
  virtual void BeginResize() { ++FResizeLockCount; }
  virtual void EndResize(bool Redo);

  // Scrolling.
  virtual void SetOffset(TPoint Point);
  void ScrollByDirection(int32_t Direction);
  void ScrollToTop();
  void ScrollToBottom();
  void ScrollBy(int32_t DX, int32_t DY);
  // Fills the hit parts for a client point.
  virtual void HitTest(TPoint Point);
  void StopAutoScroll();
  // The command and the next timer interval for a cursor at Cursor, Rect being the client area in
  // the same coordinates: the first edge the cursor is beyond, in the order top, left, bottom,
  // right; command 0 inside.
  void CalcAutoScroll(const TRect& Rect, TPoint Cursor, int32_t& Command, int32_t& Interval) const;
  bool AutoScrollEnabled() const;
  int32_t AutoScrollInterval() const;
  void ZoomIn();
  void ZoomOut();

  // Commands.
  virtual bool ExecuteCommand(int32_t CommandNo, int32_t Param);
  virtual void UpdateCommand(int32_t CommandNo, TAction* Action);
  virtual int32_t KeyToCommandNo(uint16_t Key, TShiftState Shift);

  // Platform handlers.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void Click() override;
  void DblClick() override;
  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int32_t X, int32_t Y) override;
  void DragCanceled() override {}
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;
  void HintShow(TCMHintShow& Message) override;

  TNotifyEvent OnPainting;
  TPaintEvent OnPaint;
  TNotifyEvent OnPainted;
  TNotifyEvent OnOffsetChanging;
  TNotifyEvent OnOffsetChange;
  TNotifyEvent OnPagesChange;
  TNotifyEvent OnRatioChange;

  // Derived views set these (see the fields below).
  int32_t FMarkerPaperNo = 0;
  TViewInfo* FMarkerInfo = nullptr;
  bool FPrinterLayout = false;
  // MmToDot and CalcMargins in printer dots (Printer) or in pixels of the screen at the zoom.
  int32_t MmToDotOn(double Mm, bool Printer) const;
  void CalcMarginsOn(const RBounds& Bounds, RBounds& Result, double Left, double Top, double Right, double Bottom,
                     bool Printer) const;
  // The print preview shows each paper through DrawPaperThroughScale (laid out as printed), not
  // laid out at the zoom.
  bool FPreviewThroughScale = false;
  bool FDragDisabled = false;
  bool FDelayClick = false;
  bool FFullRedrawOnScroll = false;
  bool FAcceptDrag = false;
  int32_t FAutoScrollInterval = 150;
  int32_t FAutoScrollDownCommand = cmScrollDown;
  int32_t FAutoScrollUpCommand = cmScrollUp;
  int32_t FAutoScrollRightCommand = cmScrollRight;
  int32_t FAutoScrollLeftCommand = cmScrollLeft;

  // Style changes (the owned style's events, or forwarded by the owner of the style).
  virtual void StyleChanging(TDataItem* Sender, int32_t ValueNo);
  virtual void StyleChange(TDataItem* Sender, int32_t ValueNo);

protected:
  void Paint() override;
  void Resize() override;

  virtual bool CanBeginDrag();
  // A drag of the view begins (CanBeginDrag agreed), before the first drag-over.
  virtual void DoStartDrag() {}
  virtual void GetHeaderFooterText(char Code, int32_t PageNo, std::string& Text);
  virtual void CalcPageLayout(const TRect& ClientRect);
  virtual void CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX, TPoint& AreaSize,
                             TPoint& OffsetLimit);
  virtual void CalcVisiblePages();
  virtual void DrawPaperBack(int32_t PaperNo, const TRect& PaperRect, const TRect& PaperClientRect, const TRect& ClipRect);
  virtual void DrawPaperFore(int32_t PaperNo, const TRect& PaperRect, const TRect& PaperClientRect, const TRect& ClipRect);
  virtual void DrawPageBack(int32_t PageNo, const TRect& PaperRect, const TRect& PageRect, const TRect& PageClientRect,
                            const TRect& ClipRect);
  virtual void DrawPageFore(int32_t PageNo, const TRect& PaperRect, const TRect& PageRect, const TRect& PageClientRect,
                            const TRect& ClipRect);
  virtual void DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect);
  // The paper's margins and pages (DrawPapers draws the work space and the frame around them).
  void DrawPaper(int32_t PaperNo, const TRect& PaperRect, const TRect& Clip);
  // The paper as it prints, shown at PaperRect: its layout in the printer's dots and widths, drawn
  // through a scale onto the draw canvas (the print preview at any zoom), so that the preview
  // breaks and cuts every text where the paper does. Derived views lay their parts out in dots
  // while it runs (GetPrinting is true, the draw canvas the scaled one) and back after.
  void DrawPaperThroughScale(int32_t PaperNo, const TRect& PaperRect, const TRect& Clip);
  virtual void DoPainting();
  virtual void DoPainted();
  virtual void DoHintShow(TPoint CursorPos, TCMHintShow& Message);
  virtual void DoMouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
  virtual void DoMouseMove(TShiftState, int32_t, int32_t) {}
  virtual void DoMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
  virtual void DoClick() {}
  virtual void DoDblClick() {}
  virtual void DoDragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, TCursor& Cursor, bool& Accept);
  virtual void DoDragDrop(TObject*, int32_t, int32_t) {}
  virtual void OffsetChanged() {}
  virtual void AutoScrollTimer();
  virtual void UpdateStyle();
  virtual void SetPrinting(bool Value);
  virtual void SetDrawCanvas(TCanvas* Canvas);
  // The view turned to the print view's paper or back, and is laid out for it.
  virtual void PrintViewSwitched() {}

  // Pages on one paper (at least 1).
  int32_t PagesPerPaper() const;
  bool PaperMode() const;

  TBaseStyle* FStyle = nullptr;
  bool FPrintViewOn = false;
  bool FDrawingPrint = false;  // the print's own walk over the papers runs
  bool FPrinting = false;
  bool FScrolling = false;
  bool FOwnStyle = false;
  double FRatio = 1.0;
  TPoint FOffset;
  int32_t FPaperLeft = 0;
  int32_t FPaperTop = 0;
  int32_t FPaperWidth = 0;
  int32_t FPaperHeight = 0;
  RBounds FPaperClientBounds;
  RBounds FPrintableBounds;
  int32_t FPageWidth = 0;
  int32_t FPageHeight = 0;
  RBounds FPageClientBounds;
  bool FLastPaperVisible = false;
  int32_t FLastPaperSize = 0;
  int32_t FLastPaperWidth = 0;
  int32_t FLastPaperHeight = 0;
  bool FLastOrientation = false;
  int32_t FScrollStepX = 0;
  int32_t FScrollStepY = 0;
  int32_t FOffsetLimitX = 0;
  int32_t FOffsetLimitY = 0;
  int32_t FResizeLockCount = 0;
  int32_t FPaperCount = 0;
  int32_t FPageCount = 0;
  int32_t FFirstPaper = 0;
  int32_t FLastPaper = 0;
  int32_t FFirstPage = 0;
  int32_t FLastPage = 0;
  TCanvas* FDrawCanvas = nullptr;
  int32_t FPageAreaWidth = 0;
  int32_t FPageAreaHeight = 0;
  int32_t FUpdateCount = 0;
  bool FLeftDown = false;
  TPoint FMouseDownPos;
  TMouseButton FMouseDownButton = mbLeft;
  TShiftState FMouseDownShift;
  std::set<int32_t> FHitParts;
  bool FBeginningDrag = false;
  TOwned<TTimer> FTimer;
  bool FSkipMouseDown = false;
  bool FPrintView = false;
};

// Makes a view of class T for a control.
using TBaseViewClass = TBaseView* (*)(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style);
template <class T>
TBaseViewClass ViewClassOf() {
  return [](TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style) -> TBaseView* {
    return New<T>(AOwner, StyleClass, Style);
  };
}
