// The popup hint window of the controls, the hint request a control answers, and the one hint
// shown at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"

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

  // A window region: only the round rectangle of Rect with CornerW by CornerH corners shows, joined
  // with the polygon Tail when it has three points or more (a balloon's pointer).
  void SetWindowRegion(const TRect& Rect, int32_t CornerW, int32_t CornerH, const std::vector<TPoint>& Tail = {});
  void ClearWindowRegion();
  bool HasWindowRegion() const { return FHasRegion; }
  // Whether the client point P lies in the region (anywhere in the window without one).
  bool WindowRegionContains(TPoint P) const;
  // Draws the outline of the region one pixel wide with the canvas brush: every pixel of the
  // region next to a pixel outside it.
  void FrameWindowRegion();
  // A press on the window comes to MouseDown (client coordinates), hides the window and goes on
  // to the program's window under it, so that a notice over a button never takes the click meant
  // for the button.
  void SetPressThrough();

protected:
  virtual void CreateParams(TCreateParams& Params);
  void Paint() override;
  void PaintFrame() override;

private:
  TCreateParams FParams;
  bool FHasRegion = false;
  std::vector<TRect> FRegionRects;  // the region as disjoint rectangles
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
  TRect CursorRect;   // while the mouse stays inside, the hint stays (client coordinates)
  TPoint CursorPos;   // client coordinates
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
// How long the cursor rests on a control before its hint shows, in milliseconds.
int32_t GetHintPause();
void SetHintPause(int32_t Value);
