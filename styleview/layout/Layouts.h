// The parts of a style page and the page itself. A part keeps its place in percent of the page and
// turns it into pixels for every page rectangle (screen, zoom, paper view or printer page), owns
// a copy of its settings, paints its background, its design frame and its eight size handles, and
// offers the mouse, drag and hint hooks that the part kinds fill in. The page holds the parts in
// order (index 0 on top), the page rectangle, the canvas, the page colour and picture, design
// mode and the active part, and hands mouse and drag events to the part under the point.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "foundation/model/DataLists.h"
#include "platform/painting/Graphics.h"
#include "foundation/view/HintWindows.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/options/LayoutOptions.h"
#include "platform/controls/Menus.h"

class TLayoutList;
class TLayoutView;
struct TLayoutClass;

// Parts not to paint, by index; indexes above 255 are never skipped.
using TLayoutSkipSet = std::bitset<256>;

using TLayoutDblClickEvent = std::function<void(class TLayout* Sender, int32_t Value)>;
using TLayoutMouseEvent =
    std::function<void(class TLayout* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;

// Handle numbers: 1 top-left, 2 top-centre, 3 top-right, 4 middle-left, 5 middle-right,
// 6 bottom-left, 7 bottom-centre, 8 bottom-right; the view uses 9 for inside the part, 0 for none.
constexpr int32_t LayoutHandleCount = 8;
constexpr int32_t LayoutHandleInside = 9;

// One part of a page.
class TLayout : public TDataItem {
public:
  // A part with a new settings object of OptionClass, appended to List.
  TLayout(TLayoutOptionClass OptionClass, TDataList* List);
  // A part with plain part settings (TLayoutOption).
  explicit TLayout(TDataList* List) : TLayout(TLayoutOptionClass{}, List) {}
  ~TLayout() override;

  // Placement in percent of the page.
  double GetLeft() const { return FLeft; }
  double GetTop() const { return FTop; }
  double GetWidth() const { return FWidth; }
  double GetHeight() const { return FHeight; }
  RLayout GetLayout() const { return {FLeft, FTop, FWidth, FHeight}; }
  // Takes the four percent values and recomputes the pixel rectangle.
  void SetLayout(const RLayout& Value);
  const TRect& GetRect() const { return FRect; }
  const TRect& GetPageRect() const { return FPageRect; }
  TCanvas* GetCanvas() const { return FCanvas; }
  TLayoutOption* GetOption() const { return FOption; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool GetShowInDesign() const { return FShowInDesign; }
  void SetShowInDesign(bool Value) { FShowInDesign = Value; }
  bool GetDragEnabled() const { return FDragEnabled; }
  void SetDragEnabled(bool Value) { FDragEnabled = Value; }
  TShiftState GetMouseShift() const { return FMouseShift; }
  TPoint GetMouseDownPos() const { return FMouseDownPos; }
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

  // The pixel rectangle from the percent values and the page rectangle; then Realign.
  void UpdateRect();
  void SetPageRect(const TRect& Rect);
  // The percent values from a pixel rectangle, to 0.1 %; then UpdateRect and Invalidate.
  void SetPixelRect(const TRect& Rect);
  // The 5 x 5 square of handle 1..8 around its point; an empty rectangle for other numbers.
  TRect HandleRect(int32_t Handle) const;
  // The rectangle inflated by 3 pixels: what a repaint of the part, frame and handles, covers.
  TRect FrameRect() const;
  // Paints the part where it meets DirtyRect (see the class comment of TLayoutList::Paint).
  void Paint(const TRect& DirtyRect);
  // Repaints the frame rectangle, or Rect, at once through the page's view.
  void Invalidate();
  void InvalidateRect(const TRect& Rect);
  bool IsDesignMode() const;
  // Whether the page is drawn for the printer or in its print preview, which shows the paper: a
  // part that does not go on paper is left out of both.
  bool OnPaper() const;
  TLayoutList* OwnerList() const;

  virtual bool CanDrag() { return true; }
  virtual void Realign() {}
  // Fills the part's rectangle within DirtyRect with the background of its settings.
  virtual void Draw(const TRect& DirtyRect);
  // Keeps the shift state and the point, then fires OnMouseDown.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point);
  virtual void MouseMove(TShiftState /*Shift*/, TPoint /*Point*/) {}
  virtual void MouseUp(TMouseButton /*Button*/, TShiftState /*Shift*/, TPoint /*Point*/) {}
  virtual void Click() {}
  // Fires OnDblClick with Value.
  virtual void DblClick(TPoint Point, int32_t Value);
  virtual void StartDrag(TMouseButton /*Button*/, TShiftState /*Shift*/, TPoint /*Point*/) {}
  virtual void DragOver(TObject* /*Source*/, TDragState /*State*/, bool& /*Accept*/, TCursor& /*DragCursor*/,
                        TPoint /*Point*/) {}
  virtual void DragDrop(TObject* /*Source*/, TPoint /*Point*/) {}
  virtual void EndDrag(TObject* /*Target*/, TPoint /*Point*/, bool /*Accepted*/) {}
  // The hint at Point: its text, the rectangle it stays for, the hint window's settings and where
  // it shows (page pixels). The base part has none.
  virtual void GetHint(TPoint /*Point*/, std::string& /*HintText*/, TRect& /*HintRect*/,
                       ROtherHintInfo& /*HintSettings*/, TPoint& /*HintPos*/) {}
  virtual void SetCanvas(TCanvas* Value) { FCanvas = Value; }
  // Copies Option (none ignored) into the part's settings and takes its rectangle.
  virtual void AssignOption(TLayoutOption* Option);
  virtual void DesignModeChanged() {}
  // The page turned to the print view's paper or back.
  virtual void PaperChanged() {}
  virtual void ActiveLayoutChanged(int32_t /*OldIndex*/, int32_t /*NewIndex*/) {}

  TLayoutDblClickEvent OnDblClick;
  TLayoutMouseEvent OnMouseDown;

protected:
  double FLeft = 40;
  double FTop = 40;
  double FWidth = 20;
  double FHeight = 20;
  TRect FRect;
  TRect FPageRect;
  TCanvas* FCanvas = nullptr;
  bool FVisible = true;
  bool FShowInDesign = true;
  bool FDragEnabled = false;
  TShiftState FMouseShift;
  TPoint FMouseDownPos;
  TLayoutOption* FOption = nullptr;
  TPopupMenu* FPopupMenu = nullptr;

private:
  friend class TLayoutList;
  // Whether the list lets the part paint now.
  bool CanPaint() const;
};

// A page of parts. Painted from the last index to 0, so index 0 lies on top; searched from index 0,
// so the topmost part answers the mouse.
class TLayoutList : public TDataList {
public:
  TLayoutList();
  explicit TLayoutList(TDataItemClass ItemClass);
  ~TLayoutList() override;

  // A new part of LayoutClass with OptionClass, appended, with the page's canvas and rectangle.
  TLayout* AddLayout(const TLayoutClass& LayoutClass, TLayoutOptionClass OptionClass);
  TLayout* Layouts(int32_t Index) const;
  // The parts of kind T, in page order.
  template <class T>
  std::vector<T*> PartsOf() const {
    std::vector<T*> parts;
    for (int32_t i = 0; i < GetCount(); ++i)
      if (auto* part = dynamic_cast<T*>(Layouts(i))) parts.push_back(part);
    return parts;
  }
  // The first part from index 0 whose rectangle holds Point; null when none.
  TLayout* LayoutAt(TPoint Point) const;
  int32_t LayoutIndexAt(TPoint Point) const;

  // Paints the page within DirtyRect: with PaintBackground the page colour and the picture, then
  // every part not in SkipSet that is visible (and, in design mode, shown in design mode).
  void Paint(const TRect& DirtyRect, const TLayoutSkipSet& SkipSet, bool PaintBackground);

  // Mouse and hints, forwarded to the part under the point.
  void MouseDown(TMouseButton Button, TShiftState Shift, TPoint Point);
  void MouseMove(TShiftState Shift, TPoint Point);
  // A right-button release shows the part's popup menu at the point on the desktop.
  void MouseUp(TMouseButton Button, TShiftState Shift, TPoint Point);
  void Click(TPoint Point);
  void DblClick(TPoint Point, int32_t Value);
  virtual void GetHint(TPoint Point, std::string& HintText, TRect& HintRect, ROtherHintInfo& HintSettings,
                       TPoint& HintPos);

  // Drag and drop, kept with the part the drag belongs to (FDragLayout).
  bool CanBeginDrag(TMouseButton Button, TShiftState Shift, TPoint Point);
  void StartDrag(TMouseButton Button, TShiftState Shift, TPoint Point);
  void DragOver(TObject* Source, TDragState State, bool& Accept, TCursor& DragCursor, TPoint Point);
  void DragDrop(TObject* Source, TPoint Point);
  void EndDrag(TObject* Target, TPoint Point, bool Accepted);
  int32_t GetDragLayout() const { return FDragLayout; }

  // Repaints Rect at once through the view; InvalidateRects each rectangle's part within Clip.
  void InvalidateRect(const TRect& Rect);
  void InvalidateRects(const TRects& Rects, const TRect& Clip);

  // The page picture: a missing or unreadable file removes it.
  void LoadBackground(const std::string& FileName);
  TBitmap* GetBackImage() const { return FBackImage; }
  const std::string& GetBackImageFileName() const { return FBackImageFileName; }

  TCanvas* GetCanvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value);
  const TRect& GetPageRect() const { return FPageRect; }
  void SetPageRect(const TRect& Rect);
  TColor GetBackColor() const { return FBackColor; }
  void SetBackColor(TColor Value) { FBackColor = Value; }
  bool GetDesignMode() const { return FDesignMode; }
  void SetDesignMode(bool Value);
  int32_t GetActiveLayout() const { return FActiveLayout; }
  void SetActiveLayout(int32_t Index);
  TWinControl* GetOwnerControl() const { return FOwnerControl; }
  void SetOwnerControl(TWinControl* Value) { FOwnerControl = Value; }
  TLayoutView* GetView() const { return FView; }
  void SetView(TLayoutView* Value) { FView = Value; }
  TPoint GetMouseDownPos() const { return FMouseDownPos; }
  // Whether the view draws to the printer.
  bool IsPrinting() const;

  // When assigned and answering false, no part paints.
  std::function<bool()> OnCanPaint;

protected:
  void FreeItems() override;

private:
  // Point in desktop coordinates, through the view (or the owner control).
  TPoint ToScreen(TPoint Point) const;

  TRect FPageRect{0, 0, 100, 100};
  TCanvas* FCanvas = nullptr;
  TColor FBackColor = clWhite;
  bool FDesignMode = false;
  int32_t FDragLayout = -1;
  TWinControl* FOwnerControl = nullptr;
  TLayoutView* FView = nullptr;
  TPoint FMouseDownPos;
  int32_t FActiveLayout = -1;
  TBitmap* FBackImage = nullptr;
  std::string FBackImageFileName;
};

// OptionClass, or the settings class T when none is given: what a part kind makes by default.
template <class T>
TLayoutOptionClass OptionClassOr(TLayoutOptionClass OptionClass) {
  return OptionClass.Create ? OptionClass : TLayoutOptionClass::Of<T>();
}

// The class of a part: makes a part of that class with an option class, appended to a list.
struct TLayoutClass {
  TLayout* (*Create)(TLayoutOptionClass OptionClass, TLayoutList* List) = nullptr;

  template <class T>
  static TLayoutClass Of() {
    return {[](TLayoutOptionClass OptionClass, TLayoutList* List) -> TLayout* {
      return New<T>(OptionClass, List);
    }};
  }
  bool operator==(const TLayoutClass& Other) const { return Create == Other.Create; }
};
