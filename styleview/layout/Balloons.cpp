#include "styleview/layout/Balloons.h"

#include <algorithm>

#include "foundation/drawing/Fonts.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "foundation/drawing/Screens.h"

TBalloonForm* BalloonForm = nullptr;

namespace {

// Height of the tail and its distance from the balloon's side.
constexpr int32_t TailHeight = 12;
constexpr int32_t TailOffset = 15;
// The corner ellipse of the body.
constexpr int32_t CornerSize = 15;

// The automatic placement: above when there is room above the point, to the left when there is
// room to its left.
int32_t ResolvePlacement(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  const bool above = Y - Height >= 0;
  const bool left = X - Width >= 0;
  if (above) return left ? bpAboveLeft : bpAboveRight;
  return left ? bpBelowLeft : bpBelowRight;
}

// The tail triangle of a balloon of W x H (T tail height, O tail offset).
std::vector<TPoint> TailTriangle(int32_t Placement, int32_t W, int32_t H, int32_t T, int32_t O) {
  switch (Placement) {
    case bpAboveLeft: return {{W - O - T - 1, H - T - 2}, {W - O, H}, {W - O, H - T - 2}};
    case bpAboveRight: return {{O, H - T - 2}, {O, H}, {O + T + 1, H - T - 2}};
    case bpBelowLeft: return {{W - O, 0}, {W - O, T}, {W - O - T, T}};
    case bpBelowRight: return {{O, 0}, {O, T}, {O + T, T}};
    default: return {};
  }
}

}  // namespace

TBalloonForm::TBalloonForm() {
  Color = clInfoBk;
  if (AppFont) Font.Assign(*AppFont);
  // It often lies over the main window's menu button and tabs: a click there closes it and still
  // reaches them.
  SetPressThrough();
  AddApplicationObject(this);
}

TBalloonForm::~TBalloonForm() {
  RemoveApplicationObject(this);
  if (BalloonForm == this) BalloonForm = nullptr;
}

void TBalloonForm::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  Params.Style = WS_POPUP;
}

void TBalloonForm::TextBox(bool Draw, TPoint& Size) {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  c->Font.SetColor(clInfoText);
  // No hanging punctuation: it would keep a character's room free at the end of every line, so
  // that the text, measured without a limit, would break again inside the box made for it.
  static const RTextLayout layout{.Breaking = {.ExpandTabs = true,
                                               .KeepWords = true,
                                               .Kinsoku = true,
                                               .SkipLeadingMark = true,
                                               .Marks = "○●◎□■△▲◇◆",
                                               .DialogueIndent = true,
                                               .DialogueMark = "「"},
                                  .Transparent = true};
  if (!Draw) {
    MeasureTextBox(c, FText, FMaxWidth, layout, Size);
    return;
  }
  c->Brush = {clInfoBk, bsSolid};
  DrawTextBox(c, FTextRect, FTextRect, FText, layout, Size);
}

void TBalloonForm::ShowText(int32_t X, int32_t Y, const std::string& Text, int32_t Placement, int32_t MaxWidth) {
  FText = Text;
  FMaxWidth = std::max(0, MaxWidth);
  const int32_t t = Placement == bpNoTail ? 0 : TailHeight;
  int32_t o = Placement == bpNoTail ? 0 : TailOffset;

  TPoint text;
  TextBox(false, text);
  const int32_t m = text.Y / 2;
  const int32_t width = text.X + 2 * m;
  const int32_t height = text.Y + 2 * m + t;

  if (Placement < bpAuto || Placement > bpNoTail) Placement = bpNoTail;
  if (Placement == bpAuto) Placement = ResolvePlacement(X, Y, width, height);
  FPlacement = Placement;

  const bool toLeft = Placement == bpAboveLeft || Placement == bpBelowLeft;
  int32_t left = X;
  if (toLeft) left = X + o - width;
  else if (Placement != bpNoTail) left = X - o;
  int32_t top = Placement == bpAboveLeft || Placement == bpAboveRight ? Y - height : Y;
  top = std::max(0, std::min(top, Screen().GetHeight() - height));
  // The whole balloon stays on the screen: one that would leave it at a side moves in, and its tail
  // moves along its edge to keep pointing at the point as far as the rounded corners allow.
  const int32_t onScreen = std::max(0, std::min(left, Screen().GetWidth() - width));
  if (onScreen != left && Placement != bpNoTail) {
    const int32_t tip = X - onScreen;
    const int32_t lowest = CornerSize / 2, highest = width - t - 1 - CornerSize / 2;
    if (lowest <= highest) o = std::clamp(toLeft ? width - tip : tip, lowest, highest);
  }
  left = onScreen;

  FTextRect = Rect(m, m, width - m, height - m);
  if (Placement == bpAboveLeft || Placement == bpAboveRight) FTextRect.Bottom -= t;
  if (Placement == bpBelowLeft || Placement == bpBelowRight) FTextRect.Top += t;

  SetBounds(left, top, width, height);
  FTail = TailTriangle(Placement, width, height, t, o);
  if (Placement == bpNoTail) {
    SetWindowRegion(Rect(0, 0, width, height), 0, 0);
  } else {
    TRect body = Rect(0, 0, width, height);
    if (Placement == bpAboveLeft || Placement == bpAboveRight) body.Bottom -= t;
    else body.Top += t;
    SetWindowRegion(body, CornerSize, CornerSize, FTail);
  }
  Show();
  Invalidate();
  Update();

  FCountdown = FSeconds;
  if (!FTimer) {
    FTimer.reset(New<TTimer>());
    FTimer->OnTimer = [this](TObject*) { TimerTick(); };
  }
  FTimer->SetInterval(1000);
  FTimer->SetEnabled(true);
}

void TBalloonForm::TimerTick() {
  if (--FCountdown > 0) return;
  FTimer->SetEnabled(false);
  CloseBalloon();
}

void TBalloonForm::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  THintWindow::MouseDown(Button, Shift, X, Y);
  CloseBalloon();
}

void TBalloonForm::Paint() {
  TCanvas* c = GetCanvas();
  c->Brush = {clInfoText, bsSolid};
  FrameWindowRegion();
  TPoint size;
  TextBox(true, size);
}

void ShowBalloon(int32_t X, int32_t Y, const std::string& Text, int32_t Placement, int32_t MaxWidth) {
  if (!BalloonForm) BalloonForm = New<TBalloonForm>();
  BalloonForm->ShowText(X, Y, Text, Placement, MaxWidth);
}

void CloseBalloon() {
  if (!BalloonForm) return;
  TBalloonForm* form = BalloonForm;
  BalloonForm = nullptr;
  if (TTimer* timer = form->GetTimer()) timer->SetEnabled(false);
  form->ReleaseHandle();
  ReleaseObject(form);
}
