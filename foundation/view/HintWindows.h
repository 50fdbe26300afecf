// The hint window of the views: wrapped, optionally vertical hint text in the hint font, or a
// hint the asking view measures and draws itself, set through the one record OtherHintInfo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/Hints.h"
#include "foundation/text/KivoTypes.h"

// Measures (Measure true: sets Size) or draws within Rect (Measure false) a hint.
using THintPaintEvent = std::function<void(TCanvas* Canvas, const TRect& Rect, bool Measure, TPoint& Size)>;

// What the hint window shows; a view fills it in while it answers the hint request.
struct ROtherHintInfo {
  std::string Text;          // the hint text; when empty the window shows its caption
  TFont* Font = nullptr;     // HintFont
  bool Vertical = false;     // vertical writing
  bool LimitWidth = false;   // wrap lines at MaxWidth
  int32_t MaxWidth = MaxInt; // line length limit in pixels
  int32_t MaxHeight = MaxInt;
  TRect Margins = {2, 2, 2, 2};  // start of line, before the first line, end of line, after the last
  int32_t LineSpace = 4;
  int32_t Inset = 2;         // between the window edge and the text box
  TColor Color = clInfoBk;
  bool HideHint = true;      // the window's answer whether the hint may be hidden
  THintPaintEvent OnPaint;
};

// The hint font: "ＭＳ Ｐゴシック", 9 points, made by CreateHintFont at start-up.
extern TFont* HintFont;
extern ROtherHintInfo OtherHintInfo;

// Makes HintFont (when missing) and resets OtherHintInfo.
void CreateHintFont();
// Frees HintFont and clears the record.
void FreeHintFont();
// Sets every field of OtherHintInfo (and the hint font) to its default.
void ResetOtherHintInfo();

// The window that shows OtherHintInfo.
class TBaseHintWindow : public THintWindow {
public:
  // The layout of the hint text, kept from measuring to painting.
  TIntegers Lines;
  // Where the text is drawn, in client coordinates.
  TRect TextRect;

  TRect CalcHintRect(int32_t MaxWidth, const std::string& Hint, void* Data) override;
  void MeasureText(TPoint& Size);
  bool ShouldHideHint() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  // Paint covers the whole window.
  bool EraseBackground() override { return true; }

private:
  const std::string& ShownText() const;
  void DrawText(bool MeasureOnly, int32_t& Width, int32_t& Height);
};

// Fills the hint request for the views: the window class TBaseHintWindow; a non-empty Text
// becomes the hint string and OtherHintInfo's text; CursorRect := Rect; HintPos := Pos unless
// Pos.X is negative; the hint stays one second per byte of the hint string.
void SetBaseHintInfo(const std::string& Text, const TRect& Rect, const TPoint& Pos, TCMHintShow& Message);
