// The view of a style page: builds the page's parts from the style, keeps the page rectangle in
// step with the client area or the paper, paints through two shared off-screen bitmaps, forwards
// the mouse, drags and hints to the part under the mouse, and offers a design mode in which parts
// are moved, resized, brought to the front and centred, every such edit written back into the
// style's part settings.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/view/BaseViews.h"
#include "platform/controls/Hints.h"
#include "styleview/options/LayoutOptions.h"
#include "styleview/options/LayoutStyleAccess.h"
#include "styleview/layout/Layouts.h"
#include "platform/controls/Menus.h"

using TLayoutMoveEvent = std::function<void(int32_t Index, const RLayout& Position)>;
using TLayoutIndexEvent = std::function<void(int32_t Index)>;

// The screen cursor of dragging an item away: an entry of its own beside the memo editor's.
constexpr TCursor crTrash = 3;

// Minimum width and height of a part resized in design mode.
constexpr int32_t MinLayoutSize = 16;

// The two 32-bit work bitmaps all layout views paint through: made at start-up, freed at shut-down.
void CreateLayoutViewBitmaps();
void FreeLayoutViewBitmaps();

class TLayoutView : public TBaseView {
public:
  TLayoutView(TControl* AOwner, TDataItemClass StyleClass, TBaseStyle* Style);
  ~TLayoutView() override;

  void SetParent(TWinControl* AParent) override;

  TLayoutList* GetLayouts() const { return FLayouts; }
  TLayout* ActiveLayout() const;
  int32_t ActiveIndex() const { return FLayouts->GetActiveLayout(); }
  bool DesignMode() const { return FLayouts->GetDesignMode(); }
  void SetDesignMode(bool Value);
  virtual void SetActiveLayout(int32_t Index);
  // The part class of a part kind: TLayout for every kind here.
  virtual TLayoutClass GetLayoutClass(int32_t Kind);

  bool GetDoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  int32_t GetHandle() const { return FHandle; }
  int32_t GetDownLayout() const { return FDownLayout; }
  const TRect& GetDragRect() const { return FDragRect; }
  TPopupMenu* GetDesignMenu() const { return FDesignMenu.get(); }
  // The page rectangle from the paper (page 0) or the client area.
  void UpdatePageRect();
  // Paints Rect at once and shows it.
  void PaintRect(const TRect& Rect);
  // The handler of the design menu: its first entry centres the part across, the second down.
  void CenterLayout(TMenuItem* MenuItem);

  void SetOffset(TPoint Point) override;
  void StyleChanging(TDataItem* Sender, int32_t ValueNo) override;

  TLayoutMoveEvent OnLayoutMove;
  TLayoutIndexEvent OnLayoutToFront;
  TLayoutIndexEvent OnActiveLayoutChange;

protected:
  void CalcPageLayout(const TRect& ClientRect) override;
  void CalcPageCount(int32_t& PaperCount, int32_t& PageCount, int32_t& StepY, int32_t& StepX, TPoint& AreaSize,
                     TPoint& OffsetLimit) override;
  void UpdateStyle() override;
  void SetDrawCanvas(TCanvas* Canvas) override;
  void PrintViewSwitched() override;
  void DrawPage(int32_t PageNo, const TRect& PageClientRect, const TRect& ClipRect) override;
  void DoHintShow(TPoint CursorPos, TCMHintShow& Message) override;
  void DoMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoMouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void DoMouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DoClick() override;
  void DoDblClick() override;
  bool CanBeginDrag() override;
  void DoStartDrag() override;
  void DoDragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, TCursor& Cursor, bool& Accept) override;
  void DoDragDrop(TObject* Source, int32_t X, int32_t Y) override;
  void DragCanceled() override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;

private:
  TLayoutStyleAccess* StyleAccess() const;
  TLayoutOption* StyleOption(int32_t Index) const;
  // Runs Change on the style with its change notices held back.
  void WithStyleQuiet(const std::function<void()>& Change);
  // The part under Point by frame rectangle among the parts visible and shown in design mode.
  int32_t DesignLayoutAt(TPoint Point) const;
  // The handle of the active part under Point (1..8), 9 inside it, else 0.
  int32_t HandleAt(TPoint Point) const;
  void DrawDragFeedback(const TRect& Rect);
  // Writes the part's place into the style's part Index and tells OnLayoutMove.
  void StoreLayoutPosition(int32_t Index);
  void PaintRectSkipping(const TRect& Rect, int32_t Skip);

  TLayoutList* FLayouts;
  int32_t FHandle = 0;
  TRect FDragStartRect;
  TRect FDragRect;
  TRect FDragBounds;
  TPoint FLastDragPoint;
  TLayoutSkipSet FSkipLayouts;
  int32_t FDownLayout = -1;
  bool FDragAccepted = false;
  bool FDoubleBuffered = true;
  TOwned<TPopupMenu> FDesignMenu;
  int32_t FKeptActiveLayout = -1;
};
