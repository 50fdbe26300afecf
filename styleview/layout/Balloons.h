// Balloons: a small tooltip-coloured window with rounded corners and a pointed tail that points at
// a spot of the desktop, and closes itself after seven seconds or at a click. One at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Hints.h"
#include "platform/system/Timers.h"

// Where the balloon lies relative to the point it shows.
constexpr int32_t bpAuto = 0;
constexpr int32_t bpAboveLeft = 1;   // above, extending to the left; tail at its lower right
constexpr int32_t bpAboveRight = 2;  // above, extending to the right; tail at its lower left
constexpr int32_t bpBelowLeft = 3;   // below, extending to the left; tail at its upper right
constexpr int32_t bpBelowRight = 4;  // below, extending to the right; tail at its upper left
constexpr int32_t bpNoTail = 5;      // no tail; the top-left corner at the point

// The balloon window: frameless, on top of the other windows, shown without taking the focus.
class TBalloonForm : public THintWindow {
public:
  TBalloonForm();
  ~TBalloonForm() override;

  // Shows Text pointing at the desktop point (X, Y); MaxWidth limits the text's width (0: none).
  void ShowText(int32_t X, int32_t Y, const std::string& Text, int32_t Placement, int32_t MaxWidth);

  const std::string& GetText() const { return FText; }
  const TRect& GetTextRect() const { return FTextRect; }
  // The placement used by the last show (never bpAuto).
  int32_t GetPlacement() const { return FPlacement; }
  // The tail triangle of the window's shape; empty without a tail.
  const std::vector<TPoint>& GetTail() const { return FTail; }
  int32_t GetCountdown() const { return FCountdown; }
  // The one-second countdown timer; null before the first show.
  TTimer* GetTimer() const { return FTimer.get(); }

  // A press on the balloon closes it.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void TimerTick();
  // Measures (Draw false: Size gets the extent) or draws the text in FTextRect with one set of settings.
  void TextBox(bool Draw, TPoint& Size);

  std::string FText;
  TRect FTextRect;
  TOwned<TTimer> FTimer;
  int32_t FCountdown = 0;
  int32_t FSeconds = 7;
  int32_t FMaxWidth = 0;
  int32_t FPlacement = bpNoTail;
  std::vector<TPoint> FTail;
};

// The balloon shown; null when none is.
extern TBalloonForm* BalloonForm;

// Shows Text in the balloon (made when there is none; a shown one is moved and starts its seven
// seconds again).
void ShowBalloon(int32_t X, int32_t Y, const std::string& Text, int32_t Placement, int32_t MaxWidth);
// Closes the balloon when there is one; afterwards there is none.
void CloseBalloon();
