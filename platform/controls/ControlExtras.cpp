// Docking of controls in their parent, scaling by a ratio, the mouse enter and leave notices and
// the parent's picture under a control.
#include <algorithm>
#include <vector>

#include "platform/controls/Controls.h"

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  // The new side is stored first because AlignControls reads it from each child.
  if (FParent) FParent->AlignControls();
}

void TControl::ScaleBy(int32_t M, int32_t D) {
  if (D == 0 || M == D) return;
  // A font taken from the parent is left alone, as it follows the parent's. With M 3 and D 2, a
  // left of 10 becomes 15 and a width of 80 becomes 120.
  if (!FParentFont) Font.SetHeight(MulDiv(Font.GetHeight(), M, D));
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FWidth, M, D), MulDiv(FHeight, M, D));
}

void TWinControl::ScaleControls(int32_t M, int32_t D) {
  if (D == 0 || M == D) return;
  // Loops over a copy, so a change to FControls during scaling cannot break the iteration.
  for (TControl* c : std::vector<TControl*>(FControls)) c->ScaleBy(M, D);
}

void TWinControl::ScaleBy(int32_t M, int32_t D) {
  if (D == 0 || M == D) return;
  ScaleControls(M, D);
  TControl::ScaleBy(M, D);
}

void TWinControl::AlignControls() {
  // Sizing a child can lead back here; the flag stops that nested layout.
  if (FAligning) return;
  FAligning = true;
  // The space still free. In a client area of 200 by 100, a top control 20 high and a left one 50
  // wide leave 150 by 80 at (50, 20) for alClient.
  TRect free = GetClientRect();
  // Docked controls in the order of the sides, each side's controls in their child order.
  for (TAlign side : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : std::vector<TControl*>(FControls)) {
      if (c->GetAlign() != side || !c->FVisible) continue;
      const int32_t w = c->GetWidth(), h = c->GetHeight();
      switch (side) {
        case alTop:
          c->SetBounds(free.Left, free.Top, free.Width(), h);
          // The height is read again because the control may not have taken the one given; the
          // limit keeps the free space from turning negative.
          free.Top = std::min(free.Bottom, free.Top + c->GetHeight());
          break;
        case alBottom:
          c->SetBounds(free.Left, free.Bottom - h, free.Width(), h);
          free.Bottom = std::max(free.Top, free.Bottom - c->GetHeight());
          break;
        case alLeft:
          c->SetBounds(free.Left, free.Top, w, free.Height());
          free.Left = std::min(free.Right, free.Left + c->GetWidth());
          break;
        case alRight:
          c->SetBounds(free.Right - w, free.Top, w, free.Height());
          free.Right = std::max(free.Left, free.Right - c->GetWidth());
          break;
        default:
          // Takes nothing off the free space, so several alClient controls lie on top of each
          // other.
          c->SetBounds(free.Left, free.Top, free.Width(), free.Height());
          break;
      }
    }
  }
  FAligning = false;
}

void TControl::DrawParentBackground() {
  if (!FParent || FHandle) return;
  TCanvas* canvas = GetCanvas();
  TBitmap* parentImage = FParent->Image();
  // The parent's pending painting must be done before its picture is copied.
  FParent->PaintPending();
  const TRect mine = GetBoundsRect();
  canvas->CopyRect(GetClientRect(), *parentImage->GetCanvas(), mine);
  for (TControl* c : FParent->FControls) {
    // Children earlier in the list lie beneath this control; it and later ones are not part of its
    // background.
    if (c == this) break;
    if (c->FHandle || !c->GetVisible()) continue;
    const TRect b = c->GetBoundsRect();
    if (b.Right <= mine.Left || b.Left >= mine.Right || b.Bottom <= mine.Top || b.Top >= mine.Bottom) continue;
    c->PaintPending();
    // Moves the sibling into this control's coordinates: lefts of 30 and 20 draw it at 10.
    canvas->Draw(b.Left - mine.Left, b.Top - mine.Top, *c->Image());
  }
}
