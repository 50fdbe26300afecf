// The system caret: one blinking bar or block for the whole program, owned by one windowed control
// and drawn over that control's picture. A new caret starts hidden; every HideCaret needs one
// ShowCaret before it shows again.
#pragma once

#include <cstdint>

#include "platform/painting/Types.h"

class QPainter;
class TWinControl;

// What the caret is now; Owner is null when no caret exists.
struct TSystemCaret {
  TWinControl* Owner = nullptr;
  TPoint Pos;
  TPoint Size;
  int32_t HideCount = 0;
  bool Visible() const { return Owner && HideCount == 0; }
  TRect Rect() const { return Bounds(Pos.X, Pos.Y, Size.X, Size.Y); }
};

const TSystemCaret& SystemCaret();

// Replaces any caret of the program by a hidden one of Width by Height pixels owned by Owner.
bool CreateCaret(TWinControl* Owner, int32_t Width, int32_t Height);
bool DestroyCaret();
// Only the owner may show or hide the caret.
bool ShowCaret(TWinControl* Owner);
bool HideCaret(TWinControl* Owner);
// Client coordinates of the owner.
bool SetCaretPos(int32_t X, int32_t Y);

// The control goes: its caret goes with it.
void ReleaseCaretOf(TWinControl* Control);
// Draws the caret over Control's picture when Control owns it and it is visible and lit.
void DrawSystemCaret(const TWinControl* Control, QPainter& Painter);
