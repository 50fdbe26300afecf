// The multi-line label over the shared text engine.
#include "app/controls/MemoLabels.h"

#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/drawing/Screens.h"
#include "foundation/text/Strs.h"

namespace {

const char* const LineHeadMarks = "○●◎□■△▲◇◆";

// Drops one trailing line break from the list's text, so a caption set without one compares equal
// in SetCaption and measures no extra empty line. Further trailing breaks stay.
std::string JoinLines(const TStrings& Lines) {
  std::string text = Lines.GetText();
  if (text.ends_with("\r\n")) text.resize(text.size() - 2);
  return text;
}

}  // namespace

// Turns a backslash followed by n into a real line break. A byte in the two-byte lead ranges is
// copied together with the next one, so a second byte of 0x5C is not mistaken for a backslash:
// 0x95 0x5C 'n' comes out unchanged. A lead byte or backslash at the very end is copied as it is.
std::string ExpandLineBreakMarks(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < Text.size()) {
      out += Text.substr(i, 2);
      ++i;
    } else if (c == '\\' && i + 1 < Text.size() && Text[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += Text[i];
    }
  }
  return out;
}

TMemoLabel::TMemoLabel(TControl* AOwner) : TGraphicControl(AOwner), FCaptions(New<TStringList>()) {
  FHangStr = PunctuationHangChars;
  // Changes made to the list itself also come through here, so SetCaption, SetCaptions and Clear
  // need no layout or repaint call of their own.
  FCaptions->OnChange = [this](TObject*) { TextChanged(); };
  SetBounds(GetLeft(), GetTop(), 120, 120);
}

TMemoLabel::~TMemoLabel() { FCaptions->Free(); }

std::string TMemoLabel::GetCaption() const { return JoinLines(*FCaptions); }

void TMemoLabel::SetCaption(const std::string& Value) {
  if (Value != GetCaption()) FCaptions->SetText(Value);
}

void TMemoLabel::SetCaptions(const TStrings& Value) { FCaptions->Assign(Value); }

void TMemoLabel::Clear() { FCaptions->Clear(); }

void TMemoLabel::TextChanged() {
  AdjustLayout(false);
  Invalidate();
}

void TMemoLabel::SetVertical(bool Value) { Store(FVertical, Value); }
void TMemoLabel::SetWordrap(bool Value) { Store(FWordrap, Value); }
void TMemoLabel::SetLineSpace(int32_t Value) { Store(FLineSpace, Value); }
void TMemoLabel::SetDefaultWidth(int32_t Value) { Store(FDefaultWidth, Value); }
void TMemoLabel::SetLeftMargin(int32_t Value) { Store(FLeftMargin, Value); }
void TMemoLabel::SetRightMargin(int32_t Value) { Store(FRightMargin, Value); }
void TMemoLabel::SetTopMargin(int32_t Value) { Store(FTopMargin, Value); }
void TMemoLabel::SetBottomMargin(int32_t Value) { Store(FBottomMargin, Value); }
void TMemoLabel::SetFrameShape(int32_t Value) { Store(FFrameShape, Value); }
void TMemoLabel::SetRoundWidth(int32_t Value) { Store(FRoundWidth, Value); }
void TMemoLabel::SetTailHang(bool Value) { Store(FTailHang, Value); }
void TMemoLabel::SetHangStr(const std::string& Value) { Store(FHangStr, Value); }
void TMemoLabel::SetIndentCount(int32_t Value) { Store(FIndentCount, Value); }
void TMemoLabel::SetAntiArius(int32_t Value) { Store(FAntiArius, Value); }
void TMemoLabel::SetAutoSize(bool Value) { Store(FAutoSize, Value); }

void TMemoLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  // Transparency and colour do not change the measured size, so a repaint is enough and no layout
  // runs.
  Invalidate();
}

void TMemoLabel::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TMemoLabel::SetVisible(bool Value) {
  TGraphicControl::SetVisible(Value);
  // AdjustLayout skips a hidden label, so changes made meanwhile are measured when it is shown.
  if (Value) AdjustLayout(false);
}

void TMemoLabel::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  // Without a parent AdjustLayout does nothing, so the first real measurement happens here.
  AdjustLayout(false);
}

void TMemoLabel::EndUpdate() {
  // Nested updates lay out only at the outermost end: from a count of 2 the first call leaves 1
  // and returns. An unmatched call would reach -1, so the count is put back to 0.
  if (--FUpdateCount > 0) return;
  FUpdateCount = 0;
  AdjustLayout(false);
  Invalidate();
}

void TMemoLabel::Resize() {
  FResizing = true;
  // Passing true measures the text again but keeps the bounds just given, even with FAutoSize set.
  AdjustLayout(true);
  FResizing = false;
  TGraphicControl::Resize();
}

void TMemoLabel::FontChanged() {
  TGraphicControl::FontChanged();
  GetCanvas()->Font.Assign(Font);
  // Cached widths belong to the old font and must go before AdjustLayout measures with the new
  // one.
  ClearCharWidthCache();
  AdjustLayout(false);
  Invalidate();
}

std::string TMemoLabel::ShownText() const { return ExpandLineBreakMarks(GetCaption()); }

// Shared by AdjustLayout, which only measures, and Paint, which draws, so both use the same
// margins, spacing and breaking rules apart from the leading mark switch.
void TMemoLabel::RunTextEngine(const TRect& R, bool Transparent, bool Marks, bool MeasureOnly) {
  TCanvas* canvas = GetCanvas();
  canvas->Font.Assign(Font);
  // This font gets 5 less line space: a setting of 8 becomes 3, and a setting below 5 becomes
  // negative.
  const int32_t lineSpace = Font.GetName() == "メイリオ" ? FLineSpace - 5 : FLineSpace;
  // Horizontal lines run left to right from the top; vertical ones top to bottom from the right.
  const int32_t start = FVertical ? FTopMargin : FLeftMargin;
  const int32_t end = FVertical ? FBottomMargin : FRightMargin;
  const int32_t before = FVertical ? FRightMargin : FTopMargin;
  const int32_t after = FVertical ? FLeftMargin : FBottomMargin;
  const RTextLayout layout{.Vertical = FVertical,
                           .WordWrap = FWordrap,
                           .Breaking = {.Indent = FIndentCount,
                                        .ExpandTabs = true,
                                        .KeepWords = true,
                                        .Hang = FTailHang,
                                        .HangChars = FHangStr,
                                        .Kinsoku = true,
                                        .SkipLeadingMark = Marks,
                                        .Marks = LineHeadMarks,
                                        .DialogueMark = "「"},
                           .StartMargin = start,
                           .EndMargin = end,
                           .BeforeMargin = before,
                           .AfterMargin = after,
                           .LineSpace = lineSpace,
                           .Transparent = Transparent,
                           .Smooth = SmoothingOf(FAntiArius),
                           .MeasureOnly = MeasureOnly};
  // The lines are moved into the engine's structure and back out after the call, which saves
  // copying; FColumns must not be read in between. Both callers clear it first.
  RTextLines lines{.Lines = std::move(FColumns)};
  DrawMultiLineText(canvas, R, R, ShownText(), layout, lines);
  FColumns = std::move(lines.Lines);
  // Only a measuring pass updates FNeedSize, so painting cannot disturb the size kept for the
  // layout.
  if (MeasureOnly) FNeedSize = {lines.Width, lines.Height};
}

void TMemoLabel::AdjustLayout(bool FromResize) {
  // FAdjusting stops the SetBounds below from starting a second layout through Resize. The other
  // cases are caught up later by SetParent, EndUpdate and SetVisible.
  if (!GetParent() || FUpdateCount > 0 || FAdjusting || !GetVisible()) return;
  FColumns.clear();
  TRect r = GetClientRect();
  // Auto-size measures in a limit area, not in the current bounds. A default width of 200 gives
  // 200 by 200, so it limits horizontal lines and vertical columns alike; with 0, horizontal lines
  // are practically unlimited and columns get 1000.
  if (FAutoSize) r = FDefaultWidth > 0 ? TRect{0, 0, FDefaultWidth, FDefaultWidth} : TRect{0, 0, MaxInt, 1000};
  if (r.Width() <= 0 || r.Height() <= 0) return;
  RunTextEngine(r, true, true, true);
  // A measured size with a zero side is not applied, so the label keeps its bounds instead of
  // collapsing.
  if (FAutoSize && !FromResize && FNeedSize.X > 0 && FNeedSize.Y > 0) {
    FAdjusting = true;
    SetBounds(GetLeft(), GetTop(), FNeedSize.X, FNeedSize.Y);
    FAdjusting = false;
  }
}

void TMemoLabel::Paint() {
  // Nothing is drawn during an update; EndUpdate asks for the repaint.
  if (FUpdateCount > 0) return;
  FColumns.clear();
  TCanvas* canvas = GetCanvas();
  if (FTransparent) DrawParentBackground();
  // The disabled look replaces the background colour with silver, which shows only when the label
  // is opaque.
  TColor brush = GetEnabled() ? FColor : clSilver;
  if (FTransparent && GetParent()) brush = GetParent()->Color;
  canvas->Brush = {brush, FTransparent ? bsClear : bsSolid};
  canvas->Pen = Pen;
  const TRect client = GetClientRect();
  if (!FTransparent) canvas->FillRect(client);
  if (FFrameShape == 1) canvas->Rectangle(client);
  else if (FFrameShape == 2) canvas->RoundRect(client.Left, client.Top, client.Right, client.Bottom, FRoundWidth, FRoundWidth);
  canvas->Brush = {brush, FTransparent ? bsClear : bsSolid};
  // With a frame the text is drawn transparently even on an opaque label, so its background does
  // not cover the frame or fill already drawn.
  RunTextEngine(client, FTransparent || FFrameShape != 0, false, false);
}
