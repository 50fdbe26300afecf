// The status bar with its timed message.
#include "app/controls/MessageStatusBars.h"

#include "foundation/drawing/DrawUtils.h"
#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"

// Turns the edit state it is told about into icons, one message line and information boxes. The
// setters store the state, UpdateStateIcons converts it to icon numbers, and ResizePanels then
// gives the message panel the width the other panels leave. Messages pass through SetMes, which
// restarts the timer, and TimerTick later brings the default message back. The same timer counts
// towards the automatic save while both FAutoSave and FModified are set. The drawing methods read
// this shared state, so a change shows after Invalidate.
TMessageStatusBar::TMessageStatusBar(TControl* AOwner) : TStatusBar(AOwner), FTimer(New<TTimer>()) {
  SetHeight(20);
  Panels.resize(3);
  Panels[0].Style = psOwnerDraw;
  Panels[0].Bevel = pbNone;
  Panels[1].Style = psOwnerDraw;
  Panels[1].Bevel = pbNone;
  Panels[2].Bevel = pbNone;
  FTimer->SetInterval(MessageTimeout);
  FTimer->OnTimer = [this](TObject* Sender) { TimerTick(Sender); };
  FTimer->SetEnabled(true);
  ResizePanels();
}

// The timer's callback holds this, so the timer must not outlive the bar. The image list is not
// freed here.
TMessageStatusBar::~TMessageStatusBar() { FTimer->Free(); }

void TMessageStatusBar::SetMes(const std::string& Text) {
  // An equal text returns before the timer is touched, so repeating a message does not lengthen
  // its stay.
  if (Text == FMes) return;
  if (!Text.empty()) {
    // Switching the timer off and on gives the new message a full period instead of the rest of
    // the old one.
    FTimer->SetEnabled(false);
    FTimer->SetEnabled(true);
  }
  FMes = Text.empty() ? FDefaultMes : Text;
  Invalidate();
}

void TMessageStatusBar::SetDefaultMes(const std::string& Text) {
  // Both texts are compared because a temporary message may be covering an unchanged default;
  // setting that default again brings it back at once.
  if (FDefaultMes == Text && FMes == Text) return;
  FDefaultMes = Text;
  FMes = Text;
  Invalidate();
}

void TMessageStatusBar::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateStateIcons();
  Invalidate();
}

void TMessageStatusBar::SetModified(bool Value) {
  if (FModified == Value) return;
  FModified = Value;
  UpdateStateIcons();
  if (!Value) SetMes("");
  else if (FAutoSave) SetMes(GetAutoSaveText());
  else SetMes("修正が加えられました。");
}

void TMessageStatusBar::SetAutoSave(bool Value) {
  if (FAutoSave == Value) return;
  FAutoSave = Value;
  UpdateStateIcons();
  SetMes(FModified && FAutoSave ? GetAutoSaveText() : "");
}

void TMessageStatusBar::SetSaveTime(int32_t Value) {
  if (FSaveTime == Value) return;
  FSaveTime = Value;
  // A new limit starts its wait from zero, while setting the same value leaves the running count
  // alone.
  FElapsed = 0;
}

void TMessageStatusBar::SetImages(TImageList* Value) {
  FImages = Value;
  UpdateStateIcons();
  Invalidate();
}

std::string TMessageStatusBar::GetAutoSaveText() const {
  std::string text = "自動保存までの待ち時間は ";
  // A part that is zero is left out: 90 gives 1分30秒, and 60 gives 1分 alone.
  if (FSaveTime / 60 > 0) text += IntToStr(FSaveTime / 60) + "分";
  if (FSaveTime % 60 > 0) text += IntToStr(FSaveTime % 60) + "秒";
  return text + "です。";
}

TPanelInfo& TMessageStatusBar::PanelInfo(int32_t Index) {
  // Growing can move the elements, so a reference from an earlier call must not be kept while
  // panels are added. An Index outside the list makes at() throw.
  if (FPanelInfos.size() < Panels.size()) FPanelInfos.resize(Panels.size());
  return FPanelInfos.at(static_cast<size_t>(Index));
}

void TMessageStatusBar::TimerTick(TObject*) {
  if (FAutoSave && FModified) {
    FElapsed += 10;
    if (FElapsed > FSaveTime) {
      if (OnAutoSave) OnAutoSave(this);
      FElapsed = 0;
      return;
    }
  }
  SetMes("");
  // Without auto-save the timer stops after one period, and the next new non-empty message starts
  // it again.
  FTimer->SetEnabled(FAutoSave);
}

void TMessageStatusBar::UpdateStateIcons() {
  // Clearing just 0 to 3 keeps the icons that callers added through StateIcons. Read-only is
  // tested first, so it hides the modified and auto-save icons.
  for (int32_t i = 0; i <= 3; ++i) FStateIcons.erase(i);
  if (FReadOnly) {
    FStateIcons.insert(2);
  } else if (FModified) {
    FStateIcons.insert(1);
    if (FAutoSave) FStateIcons.insert(3);
  } else {
    FStateIcons.insert(0);
  }
  FVisibleIcons.clear();
  const int32_t count = FImages ? FImages->GetCount() : 0;
  for (int32_t icon : FStateIcons)
    if (icon < count) FVisibleIcons.push_back(icon);
  ResizePanels();
}

void TMessageStatusBar::ResizePanels() {
  if (Panels.size() < 2) return;
  // With only two panels this sets the message panel, and the last line replaces the value. For a
  // bar 400 wide with three panels and two visible icons the widths become 42, 340 and 18.
  Panels.back().Width = 18;
  Panels[0].Width = FImages ? 20 * static_cast<int32_t>(FVisibleIcons.size()) + 2 : 2;
  int32_t rest = GetWidth() - Panels[0].Width;
  for (size_t i = 2; i < Panels.size(); ++i) rest -= Panels[i].Width;
  Panels[1].Width = rest;
}

void TMessageStatusBar::Resize() {
  ResizePanels();
  TStatusBar::Resize();
}

void TMessageStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Division truncates towards zero, so X from -19 to -1 would also give icon 0 without the X >= 0
  // test.
  const int32_t at = X / 20;
  if (OnIconMouseDown && X >= 0 && at < static_cast<int32_t>(FVisibleIcons.size()))
    OnIconMouseDown(this, FVisibleIcons[static_cast<size_t>(at)]);
  TStatusBar::MouseDown(Button, Shift, X, Y);
}

void TMessageStatusBar::DrawPanel(int32_t Index, const TRect& Rect) {
  if (Panels[static_cast<size_t>(Index)].Style != psOwnerDraw) {
    TStatusBar::DrawPanel(Index, Rect);
    return;
  }
  TCanvas* c = GetCanvas();
  if (Index == 0) {
    c->Brush = {Color, bsSolid};
    c->FillRect(Rect);
    if (!FImages || FStateIcons.empty()) return;
    int32_t x = Rect.Left + 2;
    for (int32_t icon : FStateIcons) {
      if (icon >= FImages->GetCount()) continue;
      FImages->Draw(c, x, Rect.Top + (Rect.Height() - 16) / 2, icon);
      x += 20;
    }
  } else if (Index == 1) {
    c->Font.Assign(Font);
    c->Brush.Style = bsClear;
    const std::string shown = FittedMes(c, Rect.Width());
    c->TextOut(Rect.Left, Rect.Top + (Rect.Height() - c->TextHeight(shown)) / 2, shown);
    c->Brush.Style = bsSolid;
  } else {
    DrawInfoPanel(Index, Panels[static_cast<size_t>(Index)].Alignment);
  }
}

std::string TMessageStatusBar::FittedMes(TCanvas* Canvas, int32_t Width) const {
  if (Canvas->TextWidth(FMes) <= Width) return FMes;
  const std::string more = "…";
  const auto fits = [&](size_t End) { return Canvas->TextWidth(FMes.substr(0, End) + more) <= Width; };
  // The facts end where a run of blanks starts.
  size_t wholeFacts = 0;
  // Starting as if after a blank keeps leading blanks from counting as the end of an empty fact.
  bool afterBlank = true;
  // Stepping by whole characters keeps the second byte of a double-byte character from being
  // compared as a blank.
  for (size_t i = 0; i < FMes.size(); i += Cp932CharSize(FMes, i)) {
    const bool blank = FMes[i] == ' ' || FMes.compare(i, 2, "　") == 0;
    if (blank && !afterBlank) {
      // Later cuts are longer, so the search stops at the first one too wide.
      if (!fits(i)) break;
      wholeFacts = i;
    }
    afterBlank = blank;
  }
  if (wholeFacts > 0) return FMes.substr(0, wholeFacts) + more;
  // If not even one character fits, this stays 0 and the result is "…" alone, whatever the width.
  size_t chars = 0;
  for (size_t i = 0; i < FMes.size(); i += Cp932CharSize(FMes, i)) {
    if (!fits(i)) break;
    chars = i;
  }
  return FMes.substr(0, chars) + more;
}

void TMessageStatusBar::DrawInfoPanel(int32_t Index, TAlignment Alignment) {
  if (Index < 1 || Index >= static_cast<int32_t>(Panels.size())) return;
  const TPanelInfo& info = PanelInfo(Index);
  if (info.Text.empty()) return;
  TRect r{2, 3, 0, GetHeight() - 1};
  for (int32_t i = 0; i < Index; ++i) r.Left += Panels[static_cast<size_t>(i)].Width;
  r.Right = r.Left + Panels[static_cast<size_t>(Index)].Width - 1;
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  c->Font.SetName("ＭＳ ゴシック");
  c->Font.SetHeight(r.Height() - 4);
  c->Font.SetColor(info.FontColor);
  c->Pen = {BlendColor(ColorToRGB(info.BackColor), ColorToRGB(Color), 0.5), 1, psSolid};
  c->Brush = {info.BackColor, bsSolid};
  const bool image = info.ImageIndex >= 0 && FImages;
  const int32_t tw = c->TextWidth(info.Text);
  int32_t x = r.Left + 8;
  // The image's 20 pixels are taken off here and added back below. With r.Right 200, a text 30
  // wide and an image, x is 146, then 166, so the text ends 4 pixels before r.Right.
  if (Alignment == taRightJustify) x = r.Right - tw - 4 - (image ? 20 : 0);
  else if (Alignment == taCenter) x = r.Left + (r.Width() - tw - (image ? 20 : 0)) / 2;
  c->RoundRect(r.Left, r.Top, r.Right - 2, r.Bottom, 6, 6);
  c->Brush.Style = bsClear;
  if (image) {
    FImages->Draw(c, r.Left + 4, r.Top + (r.Height() - FImages->GetHeight()) / 2, info.ImageIndex);
    x += 20;
  }
  c->TextOut(x, r.Top + (r.Height() - c->TextHeight(info.Text)) / 2, info.Text);
  c->Brush.Style = bsSolid;
}
