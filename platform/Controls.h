// Controls on Qt widgets: the screen cursor, a control's bounds, visibility, font and anchors,
// controls that hold other controls, controls that paint themselves on a canvas, and the popup
// hint window with the hint request a control answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "Types.h"

class QWidget;

// ---------------------------------------------------------------------------------------------
// Cursors and the screen

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crHourGlass = -11;

// The desktop: the cursor shown over the whole program and the area windows may use.
class TScreen {
public:
  TCursor GetCursor() const { return FCursor; }
  // Any cursor but crDefault is shown over every window of the program until crDefault returns.
  void SetCursor(TCursor Value);
  // The desktop without the panels of the desktop environment; empty without a screen.
  TRect GetWorkAreaRect() const;

private:
  TCursor FCursor = crDefault;
};

TScreen& Screen();

// Results of a modal window.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Sides of the parent a control keeps its distance to when the parent changes its size.
using TAnchors = uint8_t;
constexpr TAnchors akLeft = 1;
constexpr TAnchors akTop = 2;
constexpr TAnchors akRight = 4;
constexpr TAnchors akBottom = 8;

// ---------------------------------------------------------------------------------------------
// Controls

class TWinControl;

// A control shown by a Qt widget. It belongs to its parent, which frees it; a control without
// parent is a window of its own. Bounds are the widget's position in its parent (for a window,
// on the desktop) and its size.
class TControl : public TObject {
public:
  ~TControl() override;

  QWidget* Handle() const { return FWidget; }
  TWinControl* GetParent() const { return FParent; }

  int32_t GetLeft() const;
  int32_t GetTop() const;
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  void SetLeft(int32_t Value);
  void SetTop(int32_t Value);
  void SetWidth(int32_t Value);
  void SetHeight(int32_t Value);
  virtual void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height);
  TRect GetBoundsRect() const;
  int32_t GetClientWidth() const;
  int32_t GetClientHeight() const;
  void SetClientWidth(int32_t Value);
  void SetClientHeight(int32_t Value);
  TRect GetClientRect() const;

  bool GetVisible() const;
  void SetVisible(bool Value);
  bool GetEnabled() const;
  void SetEnabled(bool Value);
  TAnchors GetAnchors() const { return FAnchors; }
  // Remembers the distances to the anchored sides as they are now.
  void SetAnchors(TAnchors Value);

  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);

  // The control's font. Until it is changed the control takes its parent's font.
  TFont Font;
  bool GetParentFont() const { return FParentFont; }

  void SetFocus();
  bool Focused() const;
  void Invalidate();

  // Keeps the anchored distances after the parent's client size changed.
  void ParentResized();
  // The control's size changed.
  virtual void Resized() {}

protected:
  // The control takes Widget (made without Qt parent) and shows it inside Parent.
  TControl(TWinControl* Parent, QWidget* Widget);
  virtual void CaptionChanged() {}
  virtual void FontChanged();
  // The parent's font changed: a control that keeps its parent's font takes it.
  void TakeParentFont(const TFont& ParentFont);

private:
  void RememberAnchorDistances();

  QWidget* FWidget;
  TWinControl* FParent;
  std::string FCaption;
  TAnchors FAnchors = akLeft | akTop;
  int32_t FRightDistance = 0;
  int32_t FBottomDistance = 0;
  bool FParentFont = true;
  bool FTakingParentFont = false;

  friend class TWinControl;
};

// A control that holds other controls and frees them with itself.
class TWinControl : public TControl {
public:
  TWinControl(TWinControl* Parent, QWidget* Widget = nullptr);
  ~TWinControl() override;

  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  TControl* GetControl(int32_t Index) const { return FControls.at(static_cast<size_t>(Index)); }

  // Called by the widget.
  void Resized() override;
  virtual void PaintWindow() {}
  virtual void Showing() {}
  // Whether the control closes (a window being closed by the desktop).
  virtual bool CloseQuery() { return true; }
  // A key the focused child left alone; true when handled.
  virtual bool KeyPressed(int32_t /*Key*/) { return false; }

protected:
  void FontChanged() override;

private:
  std::vector<TControl*> FControls;
  friend class TControl;
};

// A control that paints itself: Paint draws on Canvas, which is open only while the control is
// painted; at other times it measures text for the screen.
class TCustomControl : public TWinControl {
public:
  TCustomControl(TWinControl* Parent, QWidget* Widget = nullptr);
  ~TCustomControl() override;

  TCanvas* GetCanvas() { return FCanvas.get(); }
  TColor Color = clBtnFace;

  void PaintWindow() override;

protected:
  // Clears the client area before Paint; true when the background is done (by this or Paint).
  virtual bool EraseBackground();
  virtual void Paint() {}
  // Draws over Paint's work (a window's border).
  virtual void PaintFrame() {}

private:
  TOwned<TCanvas> FCanvas;
  std::unique_ptr<QImage> FMeasureImage;
};

// ---------------------------------------------------------------------------------------------
// Hint windows

// Window styles of CreateParams.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_BORDER = 0x00800000u;

struct TCreateParams {
  uint32_t Style = 0;
  uint32_t ExStyle = 0;
};

// A popup window that shows a hint near the mouse without taking the focus. By default it has a
// one-pixel border (WS_BORDER), sizes itself to its caption and paints the caption on Color.
class THintWindow : public TCustomControl {
public:
  THintWindow();
  void AfterConstruction() override;

  // The window rectangle for Hint, at (0, 0); MaxWidth limits its width, Data is the asker's.
  virtual TRect CalcHintRect(int32_t MaxWidth, const std::string& Hint, void* Data);
  // Shows Hint in Rect (desktop coordinates).
  virtual void ActivateHint(const TRect& Rect, const std::string& Hint);
  // Whether the hint may be hidden now.
  virtual bool ShouldHideHint() { return true; }
  void ReleaseHandle();

  // A window region: only the round rectangle of Rect with CornerW by CornerH corners shows.
  void SetWindowRegion(const TRect& Rect, int32_t CornerW, int32_t CornerH);
  void ClearWindowRegion();
  bool HasWindowRegion() const { return FHasRegion; }
  // Draws the outline of the region one pixel wide with the canvas brush.
  void FrameWindowRegion();

protected:
  virtual void CreateParams(TCreateParams& Params);
  void Paint() override;
  void PaintFrame() override;

private:
  TCreateParams FParams;
  bool FHasRegion = false;
  TRect FRegionRect;
  int32_t FCornerW = 0;
  int32_t FCornerH = 0;
};

// Makes the hint window a control asks for.
using THintWindowClass = std::function<TOwned<THintWindow>()>;

template <class T>
THintWindowClass HintWindowClassOf() {
  return [] { return TOwned<THintWindow>(New<T>()); };
}

// What a hint shows and how, as the asked control may change it.
struct THintInfo {
  TControl* HintControl = nullptr;
  THintWindowClass HintWindowClass;  // empty: the plain THintWindow
  TPoint HintPos;                    // desktop position of the window's top-left corner
  int32_t HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;   // while the mouse stays inside, the hint stays
  TPoint CursorPos;
  int32_t ReshowTimeout = 0;
  int32_t HideTimeout = 0;  // milliseconds; 0 keeps the hint until it is hidden
  std::string HintStr;
  void* HintData = nullptr;
};

// The hint request: the control fills in HintInfo and answers 0 to show the hint.
struct TCMHintShow {
  THintInfo* HintInfo = nullptr;
  int32_t Result = 0;
};

// Shows the hint of Info in a window of its class (one hint at a time) at HintPos, kept inside
// the work area, and hides it after HideTimeout. Returns the window.
THintWindow* ShowHintWindow(const THintInfo& Info);
// Hides the shown hint when its window agrees (ShouldHideHint), or always with Force.
void HideHintWindow(bool Force);
// The window of the shown hint, or null.
THintWindow* CurrentHintWindow();
