/*
 * Draws hint popups whose content a view describes in the shared record OtherHintInfo, as text or
 * as a painting callback. A view sets the record and calls SetBaseHintInfo; CalcHintRect then
 * measures the content and returns the window's rectangle, and Paint draws from the same record.
 * Lines and TextRect carry the text layout from measuring to painting, so the record must not
 * change in between.
 */
#include "foundation/view/HintWindows.h"

#include <algorithm>

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Screens.h"

TFont* HintFont = nullptr;
ROtherHintInfo OtherHintInfo;

void CreateHintFont() {
  if (!HintFont) HintFont = New<TFont>();
  // The font has to exist by now, because the reset stores its pointer in the record.
  ResetOtherHintInfo();
}

void FreeHintFont() {
  // Cleared before the font is freed, so that the record does not keep a dangling Font pointer.
  OtherHintInfo = ROtherHintInfo();
  FreeAndNil(HintFont);
}

void ResetOtherHintInfo() {
  // Replacing the whole record also drops the text and OnPaint of the previous hint, which would
  // otherwise show up in the next one.
  OtherHintInfo = ROtherHintInfo();
  OtherHintInfo.Font = HintFont;
  if (!HintFont) return;
  HintFont->SetName("ＭＳ Ｐゴシック");
  HintFont->SetSize(9);
  HintFont->SetStyle({});
  HintFont->SetColor(clWindowText);
}

void TBaseHintWindow::CreateParams(TCreateParams& Params) {
  THintWindow::CreateParams(Params);
  // Replaces the inherited style outright, so no border style remains; Paint draws the frame
  // itself.
  Params.Style = WS_POPUP;
}

bool TBaseHintWindow::ShouldHideHint() { return OtherHintInfo.HideHint; }

const std::string& TBaseHintWindow::ShownText() const {
  return OtherHintInfo.Text.empty() ? GetCaption() : OtherHintInfo.Text;
}

void TBaseHintWindow::DrawText(bool MeasureOnly, int32_t& Width, int32_t& Height) {
  const ROtherHintInfo& h = OtherHintInfo;
  const RTextLayout layout{
      .Vertical = h.Vertical,
      .WordWrap = h.LimitWidth,
      .Breaking = {.ExpandTabs = true, .KeepWords = true, .Hang = true, .HangChars = PunctuationHangChars},
      .StartMargin = h.Margins.Left,
      .EndMargin = h.Margins.Right,
      .BeforeMargin = h.Margins.Top,
      .AfterMargin = h.Margins.Bottom,
      .LineSpace = h.LineSpace,
      .Transparent = true,
      .MeasureOnly = MeasureOnly};
  // The line breaks are lent to the drawing call and taken back afterwards, so the painting pass
  // starts from what the measuring pass found.
  RTextLines lines{.Lines = std::move(Lines)};
  DrawMultiLineText(GetCanvas(), TextRect, TextRect, ShownText(), layout, lines);
  Lines = std::move(lines.Lines);
  Width = lines.Width;
  Height = lines.Height;
}

void TBaseHintWindow::MeasureText(TPoint& Size) {
  const ROtherHintInfo& h = OtherHintInfo;
  if (h.OnPaint) {
    Size = {};
    h.OnPaint(GetCanvas(), Rect(0, 0, MaxInt, MaxInt), true, Size);
    return;
  }
  // Breaks left from an earlier hint must not be applied to the new text.
  Lines.clear();
  if (h.Font) GetCanvas()->Font.Assign(*h.Font);
  TextRect = Rect(0, 0, MaxInt, MaxInt);
  if (h.LimitWidth) {
    // Vertical lines run downwards, so the limit falls on the height: a MaxWidth of 300 gives a
    // box 300 high and unbounded in width.
    if (h.Vertical) TextRect.Bottom = TextRect.Top + h.MaxWidth;
    else TextRect.Right = TextRect.Left + h.MaxWidth;
  }
  int32_t width = 0, height = 0;
  DrawText(true, width, height);
  Size = {width, height};
}

TRect TBaseHintWindow::CalcHintRect(int32_t, const std::string& Hint, void*) {
  // The caption is shown when the record has no text, so that is what is measured.
  if (OtherHintInfo.Text.empty()) SetCaption(Hint);
  TPoint size;
  MeasureText(size);
  TextRect = Rect(0, 0, size.X, size.Y);
  TRect r = TextRect;
  if (OtherHintInfo.Vertical) MoveRect(r, -size.X, 0, r);
  r.Bottom -= 4;
  // With Inset 2, a horizontal text 100 wide makes the window span -2 to 102, while TextRect moves
  // to 2 to 102 in client coordinates.
  GrowRect(r, OtherHintInfo.Inset, r);
  MoveRect(TextRect, OtherHintInfo.Inset, OtherHintInfo.Inset, TextRect);
  return r;
}

void TBaseHintWindow::Paint() {
  const ROtherHintInfo& h = OtherHintInfo;
  TCanvas* c = GetCanvas();
  FrameWindowRegion();
  c->Pen = {clWindowText, 1, psSolid};
  c->Brush = {h.Color, bsSolid};
  const TRect client = GetClientRect();
  TRect inner;
  if (h.OnPaint) {
    GrowRect(client, -h.Inset, inner);
    TPoint size;
    h.OnPaint(c, inner, false, size);
    // The ring takes the colour the view's drawing left on the brush (a day's preview its colour).
    c->Brush.Style = bsSolid;
    FillRectRing(c, client, inner, client);
    // The ring takes the pen for its own fill; the frame is drawn in the window text colour.
    c->Pen = {clWindowText, 1, psSolid};
    c->Brush.Style = bsClear;
    c->Rectangle(client);
    return;
  }
  c->Brush.Style = bsClear;
  c->Rectangle(client);
  // Shrinking by one pixel keeps the background fill off the frame just drawn.
  GrowRect(client, -1, inner);
  FillRectClipped(c, inner, inner, h.Color);
  if (h.Font) c->Font.Assign(*h.Font);
  int32_t width = 0, height = 0;
  DrawText(false, width, height);
}

void SetBaseHintInfo(const std::string& Text, const TRect& Rect, const TPoint& Pos, TCMHintShow& Message) {
  THintInfo& info = *Message.HintInfo;
  info.HintWindowClass = HintWindowClassOf<TBaseHintWindow>();
  if (!Text.empty()) {
    info.HintStr = Text;
    OtherHintInfo.Text = Text;
  }
  info.CursorRect = Rect;
  if (Pos.X >= 0) info.HintPos = Pos;
  // Uses the request's own string when Text is empty. Twelve bytes give 12000 ms; the product is
  // formed in 64 bits and capped at MaxInt, so a huge string cannot overflow.
  info.HideTimeout = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(info.HintStr.size()) * 1000, MaxInt));
}
