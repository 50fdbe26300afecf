// Controls over Qt widgets.
#include "Controls.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <array>

#include "Cp932.h"

namespace {

// The drag in progress within the program.
struct TDragInfo {
  // Null when no drag is under way; BeginDrag does nothing while it is set.
  TControl* Source = nullptr;
  // The control that last got dsDragEnter, kept so that it gets dsDragLeave when the pointer moves
  // on.
  TControl* Target = nullptr;
  bool Active = false;
  // Set between BeginDrag and the moment the pointer has moved beyond Threshold; Active replaces
  // it then.
  bool Pending = false;
  // The latest answer of Target's DragOver; EndDrag drops only when it is true.
  bool Accepted = false;
  TPoint Start;
  int32_t Threshold = 0;
};
TDragInfo Drag;

// Indexed by virtual key code and written by the key events of TControlWidget, so keys that go to
// Qt's own widgets are not recorded.
std::array<bool, 256> KeysDown{};
// Mouse buttons pressed on the program's controls so far.
int64_t MouseButtonCount = 0;
int32_t HintPause = 500;

void ShowToolTip(const THintInfo& Info) {
  // A timeout of 0 or less is passed as -1, which lets Qt choose how long the tip stays.
  QToolTip::showText(QPoint(Info.HintPos.X, Info.HintPos.Y), Cp932ToQString(Info.HintStr), nullptr, QRect(),
                     Info.HideTimeout > 0 ? Info.HideTimeout : -1);
}
THintShowProc HintShowProc = ShowToolTip;

bool HasGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QRect ToQRect(const TRect& R) { return QRect(R.Left, R.Top, R.Width(), R.Height()); }

// An empty rectangle adds nothing. Without these tests an empty {0,0,0,0} joined with
// {10,10,20,20} would give {0,0,20,20} and repaint too much.
TRect UnionRect(const TRect& A, const TRect& B) {
  if (A.Width() <= 0 || A.Height() <= 0) return B;
  if (B.Width() <= 0 || B.Height() <= 0) return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right), std::max(A.Bottom, B.Bottom)};
}

// Rectangles that do not meet give a negative size: Right 5 and Left 8 make a width of -3, so
// callers test the result with IsEmpty.
TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

bool IsEmpty(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

// Right and bottom lie outside: a rectangle from 0 to 10 contains 9 but not 10.
bool Contains(const TRect& R, TPoint P) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; }

Qt::CursorShape CursorShape(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

uint16_t VirtualKey(int QtKey) {
  struct TKeyPair { int Qt; uint16_t Vk; };
  static constexpr TKeyPair pairs[] = {
      {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},     {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
      {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
  };
  for (const TKeyPair& p : pairs) {
    if (p.Qt == QtKey) return p.Vk;
  }
  // Both code sets number the function keys in sequence, so F5 is VK_F1 plus 4.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
  // Qt's codes for digits and letters are their ASCII values, which the virtual key codes share.
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(QtKey);
  // 0 means no counterpart; the key handlers then leave the control out of it.
  return 0;
}

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (Buttons & Qt::LeftButton) s.Include(ssLeft);
  if (Buttons & Qt::RightButton) s.Include(ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(ssMiddle);
  return s;
}

// False for the other buttons, with Result left unset; callers drop such events.
bool ButtonOf(Qt::MouseButton Button, TMouseButton& Result) {
  switch (Button) {
    case Qt::LeftButton: Result = mbLeft; return true;
    case Qt::RightButton: Result = mbRight; return true;
    case Qt::MiddleButton: Result = mbMiddle; return true;
    default: return false;
  }
}

TPoint ToPoint(const QPointF& P) { return {static_cast<int32_t>(P.x()), static_cast<int32_t>(P.y())}; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The widget of a windowed control: hands Qt's events to the control.

class TControlWidget : public QWidget {
public:
  explicit TControlWidget(TWinControl* Control) : FControl(Control) {
    // Qt then reports moves with no button down, which the cursor change and OnMouseMove in
    // mouseMoveEvent depend on.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer erases the area before a paint, so PaintWindow has to cover all of it from the
    // control's image.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // The TWinControl destructor calls this first, so that events arriving during destruction find
  // no control.
  void Detach() { FControl = nullptr; }

protected:
  bool event(QEvent* E) override {
    if (!FControl) return QWidget::event(E);
    if (E->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(E);
      // Qt uses Tab to move the focus inside QWidget::event, so a control that wants the key must
      // get it before that call.
      if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && (FControl->GetDlgCode() & DLGC_WANTTAB)) {
        keyPressEvent(k);
        return true;
      }
    }
    if (E->type() == QEvent::ToolTip) {
      ShowHint(static_cast<QHelpEvent*>(E));
      return true;
    }
    return QWidget::event(E);
  }

  void paintEvent(QPaintEvent* E) override {
    // Qt's right() and bottom() name the last pixel, TRect the one after it: ten pixels from 0
    // have right() 9 and Right 10.
    if (FControl) FControl->PaintWindow(TRect{E->rect().left(), E->rect().top(), E->rect().right() + 1, E->rect().bottom() + 1}, this);
  }

  void resizeEvent(QResizeEvent*) override {
    // A resize made by SetBounds itself, or one the control already knows, is dropped; only a size
    // that came from Qt is carried to the control.
    if (!FControl || FControl->FInSetBounds || (width() == FControl->GetWidth() && height() == FControl->GetHeight())) return;
    FControl->SetBounds(FControl->GetLeft(), FControl->GetTop(), width(), height());
  }

  void mousePressEvent(QMouseEvent* E) override { Press(E, false); }

  void mouseDoubleClickEvent(QMouseEvent* E) override { Press(E, true); }

  void mouseMoveEvent(QMouseEvent* E) override {
    if (!FControl) return;
    const TPoint p = ToPoint(E->position());
    const TPoint screen = ToPoint(E->globalPosition());
    if (Drag.Pending && Drag.Source) {
      // The drag starts when either axis passes the threshold: with 5, a move of 5 pixels still
      // waits and 6 starts it.
      if (std::abs(screen.X - Drag.Start.X) > Drag.Threshold || std::abs(screen.Y - Drag.Start.Y) > Drag.Threshold) {
        Drag.Pending = false;
        Drag.Active = true;
      }
    }
    if (Drag.Active) {
      // While a drag is active, moves go to the drag alone and fire no MouseMove.
      MoveDrag(screen);
      return;
    }
    // After a press the pressed control keeps getting the moves even outside its area, so its
    // coordinates can be negative or beyond its size.
    TControl* target = FCapture ? FCapture : Target(p);
    if (!FCapture) setCursor(CursorShape(target->GetCursor()));
    // Children without a window get coordinates of their own: a child at (30,10) sees the pointer
    // at (35,12) as (5,2).
    target->MouseMove(ShiftOf(E->modifiers(), E->buttons()), p.X - Offset(target).X, p.Y - Offset(target).Y);
    FControl->ShowCanvas();
  }

  void mouseReleaseEvent(QMouseEvent* E) override {
    TMouseButton button;
    if (!FControl || !ButtonOf(E->button(), button)) return;
    if (Drag.Active || Drag.Pending) {
      // Source and state are copied because EndDrag resets Drag.
      TControl* source = Drag.Source;
      const bool started = Drag.Active;
      FCapture = nullptr;
      FClicked = false;
      if (source) source->EndDrag(started);
      // A drag that never passed the threshold goes on to MouseUp, but without a Click, since
      // FClicked was cleared above.
      if (started || !source) return;
    }
    const TPoint p = ToPoint(E->position());
    TControl* target = FCapture ? FCapture : Target(p);
    // buttons() holds those still down after this release, so the capture lasts until the last one
    // goes up.
    if (E->buttons() == Qt::NoButton) FCapture = nullptr;
    const TPoint local{p.X - Offset(target).X, p.Y - Offset(target).Y};
    if (FClicked && button == mbLeft) {
      FClicked = false;
      // Click comes before MouseUp, and only when the button goes up inside the control where it
      // went down.
      if (Contains(target->GetClientRect(), local)) target->Click();
    }
    target->MouseUp(button, ShiftOf(E->modifiers(), E->buttons()), local.X, local.Y);
    if (FControl) FControl->ShowCanvas();
  }

  void wheelEvent(QWheelEvent* E) override {
    if (!FControl) return;
    const bool handled = FControl->DoMouseWheel(ShiftOf(E->modifiers(), E->buttons()), E->angleDelta().y(),
                                                ToPoint(E->globalPosition()));
    // An event not accepted is offered by Qt to the parent widget.
    E->setAccepted(handled);
    FControl->ShowCanvas();
  }

  void keyPressEvent(QKeyEvent* E) override {
    if (!FControl) return;
    uint16_t key = VirtualKey(E->key());
    if (key == 0) {
      E->ignore();
      return;
    }
    // Recorded before KeyDown runs, so IsKeyDown already answers true inside the handler.
    if (key < KeysDown.size()) KeysDown[key] = true;
    FControl->KeyDown(key, ShiftOf(E->modifiers()));
    // KeyDown gets the key by reference; a handler that sets it to 0 has used it up, and any other
    // value lets Qt pass the event to the parent widget.
    E->setAccepted(key == 0);
    if (FControl) FControl->ShowCanvas();
  }

  void keyReleaseEvent(QKeyEvent* E) override {
    // The releases Qt makes up while a key repeats are skipped, so a held key stays marked as
    // down.
    if (!FControl || E->isAutoRepeat()) return;
    uint16_t key = VirtualKey(E->key());
    if (key == 0) return;
    if (key < KeysDown.size()) KeysDown[key] = false;
    // Esc cancels an active drag when the key is released, and KeyUp still follows.
    if (key == VK_ESCAPE && Drag.Active && Drag.Source) Drag.Source->EndDrag(false);
    FControl->KeyUp(key, ShiftOf(E->modifiers()));
    if (FControl) FControl->ShowCanvas();
  }

  void focusInEvent(QFocusEvent* E) override {
    QWidget::focusInEvent(E);
    if (FControl) FControl->DoEnter();
  }

  void focusOutEvent(QFocusEvent* E) override {
    QWidget::focusOutEvent(E);
    if (FControl) FControl->DoExit();
  }

private:
  TControl* Target(TPoint P) const {
    TControl* c = FControl->ControlAtPos(P);
    // ControlAtPos skips hidden and disabled children, so the mouse over them acts on the windowed
    // control itself.
    return c ? c : FControl;
  }
  TPoint Offset(TControl* C) const { return C == FControl ? TPoint{0, 0} : TPoint{C->GetLeft(), C->GetTop()}; }

  void ShowHint(QHelpEvent* E) {
    const TPoint p{E->pos().x(), E->pos().y()};
    TControl* target = Target(p);
    if (!target->GetShowHint()) return;
    THintInfo info;
    info.HintControl = target;
    info.CursorPos = {p.X - Offset(target).X, p.Y - Offset(target).Y};
    info.CursorRect = target->GetClientRect();
    // The hint is placed 16 pixels below the pointer.
    info.HintPos = {E->globalPos().x(), E->globalPos().y() + 16};
    info.HintStr = target->GetHint();
    TCMHintShow message{&info, 0};
    target->HintShow(message);
    // HintShow may change the text or the place in info, or stop the hint by setting Result to
    // something other than 0.
    if (message.Result == 0 && !info.HintStr.empty() && HintShowProc) HintShowProc(info);
  }

  void MoveDrag(TPoint Screen);

  // A button going down; a second press of a double click first fires the double click.
  void Press(QMouseEvent* E, bool Double) {
    TMouseButton button;
    if (!FControl || !ButtonOf(E->button(), button)) return;
    const TPoint p = ToPoint(E->position());
    TControl* target = Target(p);
    ++MouseButtonCount;
    FCapture = target;
    // The second press of a double click clears this, so its release fires MouseUp but no further
    // Click.
    FClicked = !Double && button == mbLeft;
    TShiftState shift = ShiftOf(E->modifiers(), E->buttons());
    if (Double) {
      shift.Include(ssDouble);
      if (button == mbLeft) target->DblClick();
    }
    target->MouseDown(button, shift, p.X - Offset(target).X, p.Y - Offset(target).Y);
    if (FControl) FControl->ShowCanvas();
  }

  TWinControl* FControl;
  // The control that got the press; moves and releases go to it until no button is down.
  TControl* FCapture = nullptr;
  // Set while a left press waits for the release that makes it a Click.
  bool FClicked = false;
};

namespace {

// The control (with or without a window) under a screen point.
TControl* ControlAtScreen(TPoint Screen) {
  if (!HasGui()) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    const QPoint local = top->mapFromGlobal(QPoint(Screen.X, Screen.Y));
    if (!top->rect().contains(local)) continue;
    QWidget* w = top->childAt(local);
    // childAt answers null when the point lies on the window itself rather than on a child widget.
    if (!w) w = top;
    while (w && !w->property("VelmoraControl").isValid()) w = w->parentWidget();
    if (!w) continue;
    const QVariant v = w->property("VelmoraControl");
    // The TWinControl constructor stored the pointer as a TWinControl, so it has to be read back
    // as exactly that type.
    auto* control = static_cast<TWinControl*>(v.value<void*>());
    if (!control) continue;
    TControl* child = control->ControlAtPos(control->ScreenToClient(Screen));
    return child ? child : control;
  }
  return nullptr;
}

bool SendDragOver(TControl* Target, TPoint Screen, TDragState State) {
  bool accept = false;
  const TPoint p = Target->ScreenToClient(Screen);
  // The target gets the point in its own client coordinates; its answer stays false unless
  // DragOver sets it.
  Target->DragOver(Drag.Source, p.X, p.Y, State, accept);
  return accept;
}

}  // namespace

void TControlWidget::MoveDrag(TPoint Screen) {
  TControl* target = ControlAtScreen(Screen);
  if (target != Drag.Target) {
    // The old target hears of the leave before the new one hears of the enter. With no control
    // under the pointer nothing accepts, and a release then cancels.
    if (Drag.Target) SendDragOver(Drag.Target, Screen, dsDragLeave);
    Drag.Target = target;
    Drag.Accepted = target && SendDragOver(target, Screen, dsDragEnter);
  } else if (target) {
    Drag.Accepted = SendDragOver(target, Screen, dsDragMove);
  }
  if (Drag.Source && HasGui())
    QApplication::changeOverrideCursor(CursorShape(Drag.Accepted ? Drag.Source->GetDragCursor() : crNoDrop));
  if (FControl) FControl->ShowCanvas();
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TControl* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->FComponents.push_back(this);
}

TControl::~TControl() {
  // A drag that names this control is forgotten, so that later mouse events do not use a dead
  // pointer.
  if (Drag.Source == this || Drag.Target == this) {
    if (Drag.Source == this && HasGui() && Drag.Active) QApplication::restoreOverrideCursor();
    Drag = TDragInfo{};
  }
  while (!FComponents.empty()) {
    TControl* c = FComponents.back();
    FComponents.pop_back();
    // The component is off the list and has no owner before it is freed, so its destructor does
    // not call back into the list being emptied.
    c->FOwner = nullptr;
    c->Free();
  }
  if (FParent) FParent->RemoveControl(this);
  if (FOwner) FOwner->RemoveComponent(this);
}

void TControl::RemoveComponent(TControl* Component) {
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), Component), FComponents.end());
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) {
    // Must come before the parent changes, while the old parent can still repaint the place the
    // control leaves.
    FParent->InvalidateRect(GetBoundsRect());
    FParent->RemoveControl(this);
  }
  FParent = AParent;
  if (FParent) {
    FParent->InsertControl(this);
    Invalidate();
  }
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const TRect old = GetBoundsRect();
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // An image is only resized if one was made, and never below 1 by 1, even for a control of size
  // 0.
  if (sized && FImage) FImage->SetSize(std::max(1, FWidth), std::max(1, FHeight));
  // A mere move also marks the whole control for painting.
  FDirty = GetClientRect();
  // Covers the old and the new place: moving from {0,0,10,10} to {20,0,30,10} repaints {0,0,30,10}
  // of the parent.
  if (FParent) FParent->InvalidateRect(UnionRect(old, GetBoundsRect()));
  // Runs last, when all fields hold the new bounds, and also when only the position changed.
  Resize();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (auto* win = dynamic_cast<const TWinControl*>(this)) {
    const QPoint q = win->Handle()->mapToGlobal(QPoint(P.X, P.Y));
    return {q.x(), q.y()};
  }
  // A control without a window adds its position and asks its parent, until a windowed parent lets
  // Qt do the mapping. Without a parent the result is not a screen point.
  const TPoint inParent{P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(inParent) : inParent;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint origin = ClientToScreen({0, 0});
  return {P.X - origin.X, P.Y - origin.Y};
}

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FParent) FParent->InvalidateRect(GetBoundsRect());
  if (FVisible) Invalidate();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Invalidate();
}

void TControl::SetCursor(TCursor Value) {
  FCursor = Value;
  if (auto* win = dynamic_cast<TWinControl*>(this)) win->Handle()->setCursor(CursorShape(Value));
}

bool TControl::Showing() const {
  if (!FVisible) return false;
  if (auto* win = dynamic_cast<const TWinControl*>(this)) return win->Handle()->isVisible();
  return FParent && FParent->Showing();
}

TBitmap* TControl::Image() {
  if (!FImage) {
    // The image is made on first use, so a control that never paints holds none.
    FImage.reset(New<TBitmap>());
    FImage->SetSize(std::max(1, FWidth), std::max(1, FHeight));
  }
  return FImage.get();
}

TCanvas* TControl::GetCanvas() { return Image()->GetCanvas(); }

void TControl::Invalidate() { InvalidateRect(GetClientRect()); }

void TControl::InvalidateRect(const TRect& R) {
  const TRect r = Intersect(R, GetClientRect());
  if (IsEmpty(r)) return;
  // Dirty areas gather in one enclosing rectangle. Nothing is painted here; ShowCanvas only asks
  // Qt for a paint event, which leads to PaintPending.
  FDirty = UnionRect(FDirty, r);
  ShowCanvas();
}

void TControl::Update() {
  if (!FParent || !FVisible) return;
  PaintPending();
  ShowCanvas();
}

void TControl::ShowCanvas() {
  if (auto* win = dynamic_cast<TWinControl*>(this)) {
    win->Handle()->update();
  } else if (FParent) {
    // A control without a window is drawn on its parent's widget, so its place there is what has
    // to be refreshed.
    FParent->Handle()->update(ToQRect(GetBoundsRect()));
  }
}

void TControl::PaintPending() {
  // A call from within Paint returns at once instead of painting recursively.
  if (FPainting) return;
  const TRect r = Intersect(FDirty, GetClientRect());
  // Cleared before Paint runs, so that an area invalidated during painting is kept for the next
  // round.
  FDirty = {};
  if (IsEmpty(r)) return;
  TCanvas* canvas = GetCanvas();
  canvas->SetClipRect(r);
  FPainting = true;
  try {
    Paint();
  } catch (...) {
    // Both states must be restored before the exception goes on; a set FPainting would keep the
    // control from ever painting again.
    FPainting = false;
    canvas->ResetClip();
    throw;
  }
  FPainting = false;
  canvas->ResetClip();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::BeginDrag(bool Immediate, int32_t Threshold) {
  if (Drag.Source) return;
  Drag = TDragInfo{};
  Drag.Source = this;
  Drag.Start = GetCursorPos();
  // A negative threshold asks for the system's drag distance; 0 starts at the first pixel moved.
  Drag.Threshold = Threshold < 0 ? DragThreshold() : Threshold;
  if (!Immediate) {
    // No control is told yet: mouseMoveEvent turns the pending drag into an active one, and a
    // release before that cancels it.
    Drag.Pending = true;
    return;
  }
  Drag.Active = true;
  if (HasGui()) QApplication::setOverrideCursor(CursorShape(FDragCursor));
  // An immediate drag asks the control under the pointer at once, without waiting for a move.
  TControl* target = ControlAtScreen(Drag.Start);
  Drag.Target = target;
  Drag.Accepted = target && SendDragOver(target, Drag.Start, dsDragEnter);
}

bool TControl::Dragging() const { return Drag.Source == this && Drag.Active; }

void TControl::EndDrag(bool Drop) {
  if (Drag.Source != this) return;
  const TDragInfo done = Drag;
  // Reset before the handlers run, so that Dragging is already false in them and they may begin a
  // new drag; the copy serves the rest of this method.
  Drag = TDragInfo{};
  if (done.Active && HasGui()) QApplication::restoreOverrideCursor();
  const TPoint screen = GetCursorPos();
  // Without a drop or an accepting target, DragCanceled runs and OnEndDrag gets a null target at
  // (0,0).
  TControl* target = Drop && done.Accepted ? done.Target : nullptr;
  TPoint p{0, 0};
  if (target) {
    p = target->ScreenToClient(screen);
    target->DragDrop(this, p.X, p.Y);
  } else {
    DragCanceled();
  }
  DoEndDrag(target, p.X, p.Y);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) {
  // A handler finds Accept true and has to refuse; a control without one refuses every drag.
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int32_t X, int32_t Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int32_t X, int32_t Y) {
  if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TControl* AOwner) : TWinControl(AOwner, nullptr) {}

TWinControl::TWinControl(TControl* AOwner, QWidget* Widget) : TControl(AOwner) {
  FHandle = Widget ? Widget : new TControlWidget(this);
  FHandle->setProperty("VelmoraControl", QVariant::fromValue(static_cast<void*>(this)));
  // Stays hidden until SetParent or Show decides, so that a half-made control does not flash up as
  // a window.
  FHandle->hide();
}

TWinControl::~TWinControl() {
  if (auto* w = dynamic_cast<TControlWidget*>(FHandle)) w->Detach();
  // Owned components are freed here and not left to the TControl destructor, because those placed
  // on this control still call its RemoveControl, which needs FControls alive.
  while (!FComponents.empty()) {
    TControl* c = FComponents.back();
    FComponents.pop_back();
    c->FOwner = nullptr;
    c->Free();
  }
  for (TControl* c : std::vector<TControl*>(FControls)) {
    // Controls left here have other owners. Their widgets are taken out first, since deleting a Qt
    // widget deletes its children too.
    if (auto* win = dynamic_cast<TWinControl*>(c)) win->FHandle->setParent(nullptr);
    c->FParent = nullptr;
  }
  FControls.clear();
  if (FParent) {
    FParent->RemoveControl(this);
    // Cleared so that the TControl destructor does not remove the control a second time.
    FParent = nullptr;
  }
  delete FHandle;
}

void TWinControl::InsertControl(TControl* Control) { FControls.push_back(Control); }

void TWinControl::RemoveControl(TControl* Control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  FHandle->setParent(AParent ? AParent->FHandle : nullptr);
  FHandle->setGeometry(FLeft, FTop, FWidth, FHeight);
  if (FParent) {
    FParent->InsertControl(this);
    // Qt hides a widget when its parent changes, so the visibility has to be applied again.
    FHandle->setVisible(FVisible);
    HandleCreated();
  }
}

void TWinControl::HandleCreated() {
  if (FHandleCreated) return;
  // Set before CreateWnd, so that the call happens once in the control's life even if CreateWnd
  // leads back here.
  FHandleCreated = true;
  CreateWnd();
}

void TWinControl::Show() {
  // For a control without a parent this only records the flag; the show call below brings up the
  // window.
  SetVisible(true);
  FHandle->setGeometry(FLeft, FTop, FWidth, FHeight);
  HandleCreated();
  FHandle->show();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // setGeometry can deliver the resize event before it returns; the flag keeps resizeEvent from
  // calling SetBounds again with the old position.
  FInSetBounds = true;
  FHandle->setGeometry(ALeft, ATop, AWidth, AHeight);
  FInSetBounds = false;
  // The size is read back from Qt, which may refuse the one asked for: with a minimum width of 80,
  // a request for 50 is stored as 80.
  TControl::SetBounds(ALeft, ATop, FHandle->width(), FHandle->height());
}

void TWinControl::SetMinSize(int32_t Width, int32_t Height) { FHandle->setMinimumSize(Width, Height); }

void TWinControl::SetVisible(bool Value) {
  FVisible = Value;
  // Showing a widget without a parent would open it as a window, which is left to Show; hiding
  // applies at once.
  if (FParent || !Value) FHandle->setVisible(Value);
}

void TWinControl::SetEnabled(bool Value) {
  TControl::SetEnabled(Value);
  FHandle->setEnabled(Value);
}

void TWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  FHandle->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const { return FHandle->hasFocus(); }

void TWinControl::SetFocus() { FHandle->setFocus(Qt::OtherFocusReason); }

void TWinControl::Invalidate() {
  TControl::Invalidate();
  for (TControl* c : FControls) {
    // Children without a window are drawn on this widget and must be painted again with it;
    // windowed ones look after their own.
    if (!dynamic_cast<TWinControl*>(c)) c->Invalidate();
  }
}

void TWinControl::Update() {
  // Painting into the images happens now, while the copy to the screen still waits for Qt's paint
  // event.
  PaintPending();
  for (TControl* c : FControls) {
    if (!dynamic_cast<TWinControl*>(c) && c->GetVisible()) c->PaintPending();
  }
  ShowCanvas();
}

TControl* TWinControl::ControlAtPos(TPoint P) const {
  // Searched from the last added, which PaintWindow draws on top. Windowed children are skipped
  // because Qt sends them their own events.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->GetVisible() || !c->GetEnabled()) continue;
    if (Contains(c->GetBoundsRect(), P)) return c;
  }
  return nullptr;
}

void TWinControl::PaintWindow(const TRect& R, QWidget* Widget) {
  // Brings the image up to date first. The window's own picture is then copied, and the windowless
  // children follow in the order they were added.
  PaintPending();
  QPainter painter(Widget);
  painter.drawImage(ToQRect(R), Image()->Image(), ToQRect(R));
  for (TControl* c : FControls) {
    if (dynamic_cast<TWinControl*>(c) || !c->GetVisible()) continue;
    const TRect b = c->GetBoundsRect();
    if (IsEmpty(Intersect(b, R))) continue;
    c->PaintPending();
    painter.drawImage(QPoint(b.Left, b.Top), c->Image()->Image());
  }
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  constexpr int32_t WheelNotch = 120;
  bool result = false;
  // Small steps add up: three events of 40 make one notch of 120, and an event of 240 makes two.
  FWheelAccumulator += WheelDelta;
  while (std::abs(FWheelAccumulator) >= WheelNotch) {
    const bool down = FWheelAccumulator < 0;
    // The notch is taken off the amount without its sign, which is put back below: -150 gives one
    // step down and leaves -30.
    FWheelAccumulator = std::abs(FWheelAccumulator) - WheelNotch;
    if (down) {
      FWheelAccumulator = -FWheelAccumulator;
      result = DoMouseWheelDown(Shift, MousePos);
    } else {
      result = DoMouseWheelUp(Shift, MousePos);
    }
  }
  // The answer of the last step; false when no full notch was reached.
  return result;
}

bool TWinControl::DoMouseWheelDown(TShiftState, TPoint) { return false; }

bool TWinControl::DoMouseWheelUp(TShiftState, TPoint) { return false; }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------------------------------------
// TScrollBar

TScrollBar::TScrollBar(TControl* AOwner) : TWinControl(AOwner, new QScrollBar(Qt::Horizontal)) {
  FWidth = 121;
  FHeight = ScrollBarThickness();
  QScrollBar* bar = Bar();
  bar->setFocusPolicy(Qt::NoFocus);
  ApplyRange();
  QObject::connect(bar, &QAbstractSlider::actionTriggered, [this](int Action) {
    TScrollCode code;
    switch (Action) {
      case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
      case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
      case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
      case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
      case QAbstractSlider::SliderToMinimum: code = scTop; break;
      case QAbstractSlider::SliderToMaximum: code = scBottom; break;
      case QAbstractSlider::SliderMove: code = scTrack; break;
      default: return;
    }
    // Keeps a handler that moves the bar from firing OnScroll inside itself.
    if (FInScroll) return;
    int32_t pos = Bar()->sliderPosition();
    FInScroll = true;
    // Qt has set the slider position but not yet the value, so the handler can correct pos before
    // it takes effect below.
    if (OnScroll) OnScroll(this, code, pos);
    FInScroll = false;
    Bar()->setSliderPosition(pos);
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, [this]() {
    int32_t pos = Bar()->sliderPosition();
    // Letting go of the slider reports the final position and then the end; changes a handler
    // makes to pos are not applied here.
    if (OnScroll) OnScroll(this, scPosition, pos);
    if (OnScroll) OnScroll(this, scEndScroll, pos);
  });
}

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(Handle()); }

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  Bar()->setOrientation(Value == sbVertical ? Qt::Vertical : Qt::Horizontal);
  // Width and height change places, so a bar of 121 by 16 becomes 16 by 121 at the same corner.
  SetBounds(FLeft, FTop, FHeight, FWidth);
}

void TScrollBar::ApplyRange() {
  QScrollBar* bar = Bar();
  // With a page size the position stops where the last page begins: 0 to 99 with a page of 10
  // gives a top of 90. A page larger than the range leaves only FMin.
  const int32_t top = FPageSize > 0 ? std::max(FMin, FMax - FPageSize + 1) : FMax;
  bar->setRange(FMin, top);
  bar->setPageStep(FPageSize > 0 ? FPageSize : FLargeChange);
  bar->setSingleStep(FSmallChange);
}

void TScrollBar::SetMax(int32_t Value) {
  FMax = std::max(FMin, Value);
  ApplyRange();
}

void TScrollBar::SetPageSize(int32_t Value) {
  FPageSize = std::max(0, Value);
  ApplyRange();
}

void TScrollBar::SetSmallChange(int32_t Value) {
  FSmallChange = Value;
  ApplyRange();
}

void TScrollBar::SetLargeChange(int32_t Value) {
  FLargeChange = Value;
  ApplyRange();
}

int32_t TScrollBar::GetPosition() const { return Bar()->value(); }

// Setting the value triggers no slider action, so OnScroll does not fire.
void TScrollBar::SetPosition(int32_t Value) { Bar()->setValue(Value); }

void TScrollBar::Scroll(TScrollCode Code, int32_t Pos) {
  QScrollBar* bar = Bar();
  switch (Code) {
    case scLineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case scLineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case scPageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case scPageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case scTop: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case scBottom: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    // Lifting the slider makes Qt report a release, so scPosition and scEndScroll follow the
    // tracking.
    case scTrack: bar->setSliderDown(true); bar->setSliderPosition(Pos); bar->setSliderDown(false); break;
    default: {
      int32_t pos = Pos;
      // The remaining codes only fire the event; the bar does not move, and a changed pos is
      // dropped.
      if (OnScroll) OnScroll(this, Code, pos);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TTimer

TTimer::TTimer() : FTimer(std::make_unique<QTimer>()) {
  QObject::connect(FTimer.get(), &QTimer::timeout, [this]() {
    if (OnTimer) OnTimer(this);
  });
  Restart();
}

TTimer::~TTimer() { FTimer->stop(); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Restart();
}

void TTimer::SetInterval(int32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  Restart();
}

void TTimer::Restart() {
  // Starting a running timer begins its interval afresh. Without an application object the timer
  // stays stopped until a later change of Enabled or Interval comes back here.
  if (FEnabled && FInterval > 0 && QCoreApplication::instance()) FTimer->start(FInterval);
  else FTimer->stop();
}

// ---------------------------------------------------------------------------------------------
// System state

TPoint GetCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void SetCursorPos(TPoint P) { QCursor::setPos(P.X, P.Y); }

bool IsKeyDown(uint16_t Key) { return Key < KeysDown.size() && KeysDown[Key]; }

// Without a GUI application this and the following queries answer fixed values instead of asking
// Qt.
int32_t DragThreshold() { return HasGui() ? QApplication::startDragDistance() : 5; }

int32_t WheelScrollLines() { return HasGui() ? QApplication::wheelScrollLines() : 3; }

int32_t DoubleClickTime() { return HasGui() ? QApplication::doubleClickInterval() : 500; }

int32_t ScrollBarThickness() {
  return HasGui() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
}

bool WaitForMouseButton(int32_t Ms) {
  const int64_t before = MouseButtonCount;
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < Ms && MouseButtonCount == before) {
    // Handlers of any control can run during the wait, so callers must expect their state to have
    // changed. The press that ends the wait is also delivered as usual.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Gives up the processor between rounds, so that the wait does not spin.
    QThread::msleep(1);
  }
  return MouseButtonCount != before;
}

int32_t GetHintPause() { return HintPause; }

void SetHintPause(int32_t Value) { HintPause = Value; }

// An empty Proc brings back the tool tip, so HintShowProc is never left empty by this call.
void SetHintShowProc(THintShowProc Proc) { HintShowProc = Proc ? std::move(Proc) : THintShowProc(ShowToolTip); }

void ScrollDC(TCanvas* Canvas, int32_t DX, int32_t DY, const TRect& Scroll, const TRect& Clip) {
  // Works only for a canvas that draws on a QImage; for any other device, or null, nothing
  // happens.
  auto* image = dynamic_cast<QImage*>(Canvas ? Canvas->GetDevice() : nullptr);
  if (!image || (DX == 0 && DY == 0)) return;
  const TRect area = Intersect(Scroll, Clip);
  if (IsEmpty(area)) return;
  // Keeps only the pixels whose source and destination both lie in the area. With an area from 0
  // to 100 and DX 10, columns 0 to 90 move to 10 to 100; columns 0 to 10 keep their old pixels for
  // the caller to repaint.
  const TRect source = Intersect({area.Left - DX, area.Top - DY, area.Right - DX, area.Bottom - DY}, area);
  if (IsEmpty(source)) return;
  // Qt allows a single active painter per image, so this has to come before the QPainter below.
  Canvas->Release();
  // Source and destination overlap, so the pixels are moved by way of a copy.
  const QImage moved = image->copy(ToQRect(source));
  QPainter painter(image);
  // Replaces the pixels, transparency included, instead of blending them with what is there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(source.Left + DX, source.Top + DY), moved);
}
