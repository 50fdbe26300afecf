// Controls over Qt widgets, the screen cursor, the timer and the state of keys and buttons.
#include "platform/controls/Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>

#include "platform/controls/Carets.h"
#include "platform/controls/ControlWidgets.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Hints.h"
#include "platform/controls/Menus.h"
#include "platform/controls/Mnemonics.h"
#include "platform/controls/TypedTexts.h"
#include "platform/system/Processes.h"

namespace {

// Whether a press of the Tab key is being handled now: a control that takes the keyboard for a Tab
// then was reached by the key, not because the control before it hid (which Qt tells alike).
bool TabKeyUnderWay = false;

// This event filter only notes that a Tab press is under way and lets each press through.
// TControlWidget::focusInEvent reads the flag to set FTabbedInto.
class TTabKeyWatch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    // While the flag is set, further presses pass unexamined, so one queued call is enough to
    // clear it.
    if (E->type() != QEvent::KeyPress || TabKeyUnderWay) return QObject::eventFilter(Watched, E);
    const int key = static_cast<QKeyEvent*>(E)->key();
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return QObject::eventFilter(Watched, E);
    TabKeyUnderWay = true;
    // The press is handled before the program is back in its event loop.
    QMetaObject::invokeMethod(this, [] { TabKeyUnderWay = false; }, Qt::QueuedConnection);
    // False lets the press go on to its widget, so the focus change it causes still finds the flag
    // set.
    return false;
  }
};

// The drag in progress within the program.
struct TDragInfo {
  // The control that began the drag; null means that no drag is pending or active, which BeginDrag
  // checks before it starts one.
  TControl* Source = nullptr;
  // The control last told that the drag entered it, or null over none; it is owed a dsDragLeave
  // when the drag moves on.
  TControl* Target = nullptr;
  bool Active = false;
  // A pending drag waits for the mouse to pass Threshold. Pending and Active are not set together:
  // mouseMoveEvent clears the one as it sets the other.
  bool Pending = false;
  // The last answer of Target's DragOver; EndDrag drops only when it is true.
  bool Accepted = false;
  TPoint Start;
  // In pixels along either axis, and to be exceeded: with 5, a move of 5 starts nothing and a move
  // of 6 starts the drag.
  int32_t Threshold = 0;
};
TDragInfo Drag;

// Indexed by virtual key code. The key events and SetKeyDownState write it and IsKeyDown reads it,
// each checking the code against the size first.
std::array<bool, 256> KeysDown{};
// Mouse buttons pressed on the program's controls so far.
int64_t MouseButtonCount = 0;
// The control whose hint is shown and the client rectangle the hint stays for.
TControl* HintControl = nullptr;
// The control the mouse is over (for its enter and leave notices).
TControl* HoverControl = nullptr;

// HoverControl is replaced before the old control hears of it, because a MouseLeave handler may
// move the hover again or destroy the new control, whose destructor clears HoverControl. The
// second test then keeps MouseEnter from going to a control that is no longer hovered.
void SetHoverControl(TControl* Control) {
  if (Control == HoverControl) return;
  TControl* old = HoverControl;
  HoverControl = Control;
  if (old) old->MouseLeave();
  if (HoverControl == Control && Control) Control->MouseEnter();
}
TRect HintCursorRect;

// The cast fails both without an application object and with one that has no widgets; callers then
// use fixed values or do nothing.
bool HasGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Rectangles that do not meet give a result with negative extent: 0..10 and 20..30 across give
// Left 20 and Right 10. Test the result with IsEmpty before using it.
TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
}

// Compares with <= 0 and not == 0, since Intersect can return negative widths and heights.
bool IsEmpty(const TRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

Qt::CursorShape CursorShape(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    // Catches crDefault as well as indexes of the application's own cursors that have no image in
    // the table.
    default: return Qt::ArrowCursor;
  }
}

// The image of a cursor resource: 32 x 32 pixels, black lines on a clear ground. Besides the two
// cursors of vertical text there is "TRASH", an arrow with a waste bin, for dragging things away.
QImage DrawnCursor(const std::string& Name) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  if (Name == "TRASH") {
    // An arrow with a small waste bin below and to its right.
    const QPoint arrow[] = {{0, 0}, {0, 12}, {3, 9}, {5, 13}, {7, 12}, {5, 8}, {9, 8}};
    painter.setBrush(Qt::white);
    // The arrow's tip is at (0, 0), the hot spot LoadCursorA gives this image.
    painter.drawPolygon(arrow, 7);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(10, 15, 22, 15);
    painter.drawLine(14, 13, 18, 13);
    painter.drawRect(11, 16, 10, 12);
    for (int x = 14; x <= 18; x += 2) painter.drawLine(x, 18, x, 26);
  } else if (Name == "VERTICALCURSOR") {
    // An I-beam lying on its side: a 12 pixel stem at height 3 with a bar at each end.
    painter.drawLine(1, 3, 13, 3);
    painter.drawLine(1, 0, 1, 6);
    painter.drawLine(13, 0, 13, 6);
  } else {
    // Reached for REVERSECURSOR, the one other name LoadCursorA lets through. The tip at (15, 0)
    // must agree with the hot spot set there.
    const QPoint arrow[] = {{15, 0}, {15, 15}, {11, 11}, {8, 17}, {6, 16}, {9, 10}, {4, 10}};
    painter.setBrush(Qt::black);
    painter.drawPolygon(arrow, 7);
  }
  // Ends the painting before the image is handed out, so that no painter is still active on it.
  painter.end();
  return image;
}

}  // namespace

// Kept as an image: a pixmap exists only while the application does.
struct TCursorResource {
  QImage Image;
  TPoint HotSpot;
};

namespace {

// The cursor Qt shows for Cursor: the image of the application's cursor table, else the standard shape.
QCursor QtCursorOf(TCursor Cursor) {
  // The table is asked first, so an image registered under a standard index replaces the standard
  // shape.
  HCURSOR image = Screen().GetCursors(Cursor);
  if (image && HasGui()) return QCursor(QPixmap::fromImage(image->Image), image->HotSpot.X, image->HotSpot.Y);
  return QCursor(CursorShape(Cursor));
}

// Returns 0 for a key without a virtual key code, which callers take as "no key". Tab and Backtab
// share one code, as do Return and Enter, so only the shift state still tells a backward Tab.
uint16_t VirtualKey(int QtKey) {
  struct TKeyPair { int Qt; uint16_t Vk; };
  static constexpr TKeyPair pairs[] = {
      {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},  {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},     {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},  {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},     {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},
      {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Menu, VK_APPS},
  };
  for (const TKeyPair& p : pairs) {
    if (p.Qt == QtKey) return p.Vk;
  }
  // Function keys are consecutive in both numberings, so the distance from F1 carries over: F10
  // becomes VK_F1 + 9.
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return static_cast<uint16_t>(VK_F1 + (QtKey - Qt::Key_F1));
  // Digits and letters have the same codes in Qt and as virtual keys, namely the ASCII of the
  // digit or capital letter, so the value passes unchanged.
  if ((QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) || (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z))
    return static_cast<uint16_t>(QtKey);
  return 0;
}

// Key events leave Buttons out and so report modifiers alone; mouse events pass the buttons held
// as well.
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

// On false, Result stays unset. Callers pass an uninitialised variable and must return before they
// read it.
bool ButtonOf(Qt::MouseButton Button, TMouseButton& Result) {
  switch (Button) {
    case Qt::LeftButton: Result = mbLeft; return true;
    case Qt::RightButton: Result = mbRight; return true;
    case Qt::MiddleButton: Result = mbMiddle; return true;
    default: return false;
  }
}

// Fractions are cut off toward zero, so 10.9 becomes 10.
TPoint ToPoint(const QPointF& P) { return {static_cast<int32_t>(P.x()), static_cast<int32_t>(P.y())}; }

// The control (with or without a window) under a screen point.
TControl* ControlAtScreen(TPoint Screen) {
  if (!HasGui()) return nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    const QPoint local = top->mapFromGlobal(QPoint(Screen.X, Screen.Y));
    if (!top->rect().contains(local)) continue;
    // childAt returns null where the point lies on the window itself and on no child widget. From
    // the widget found, the search climbs to the nearest ancestor that belongs to a control, as a
    // control's widget may have inner widgets of its own.
    QWidget* w = top->childAt(local);
    if (!w) w = top;
    while (w && !w->property("VelmoraControl").isValid()) w = w->parentWidget();
    if (!w) continue;
    const QVariant v = w->property("VelmoraControl");
    // The pointer was stored as a TWinControl* turned into void*, and it must be cast back to
    // exactly that type; storing another base or derived pointer would break this.
    auto* control = static_cast<TWinControl*>(v.value<void*>());
    if (!control) continue;
    // Controls with a widget were already found through childAt; this step finds the ones drawn on
    // the widget without a window of their own.
    TControl* child = control->ControlAtPos(control->ScreenToClient(Screen));
    return child ? child : control;
  }
  return nullptr;
}

// Turns the screen point into the target's client coordinates and returns its answer, which counts
// as a refusal unless DragOver sets it.
bool SendDragOver(TControl* Target, TPoint Screen, TDragState State) {
  bool accept = false;
  const TPoint p = Target->ScreenToClient(Screen);
  Target->DragOver(Drag.Source, p.X, p.Y, State, accept);
  return accept;
}

// Hides the hint of the controls when the mouse is no longer on Control inside the hint's rectangle.
void HideControlHint(TControl* Control, TPoint ClientPos) {
  // A null Control hides whatever hint is shown, because HintControl is known not to be null at
  // the comparison.
  if (!HintControl || (HintControl == Control && PtInRect(HintCursorRect, ClientPos))) return;
  HintControl = nullptr;
  HideHintWindow(false);
}

}  // namespace

uint16_t VirtualKeyOf(int QtKey) { return VirtualKey(QtKey); }

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers) { return ShiftOf(Modifiers); }

void SetKeyDownState(uint16_t Key, bool Down) {
  // Codes outside the table are ignored, and IsKeyDown reports them as up.
  if (Key < KeysDown.size()) KeysDown[Key] = Down;
}

// ---------------------------------------------------------------------------------------------
// Screen

void TScreen::SetCursor(TCursor Value) {
  // Qt keeps override cursors on a stack, and this method keeps at most one entry of its own
  // there: leaving crDefault pushes it, a change between two others replaces it, and the return to
  // crDefault pops it. Setting crHourGlass, crCross and crDefault in turn makes one push, one
  // change and one pop.
  if (FCursor == Value) return;
  const bool wasShown = FCursor != crDefault;
  FCursor = Value;
  // The value is recorded even without a GUI, so a reader gets back what was set.
  if (!HasGui()) return;
  if (Value == crDefault) {
    if (wasShown) QApplication::restoreOverrideCursor();
  } else if (wasShown) {
    QApplication::changeOverrideCursor(QtCursorOf(Value));
  } else {
    QApplication::setOverrideCursor(QtCursorOf(Value));
  }
}

// Null means that no image is registered, and QtCursorOf then falls back to the standard shape.
HCURSOR TScreen::GetCursors(TCursor Index) const {
  for (const auto& [index, cursor] : FCursors)
    if (index == Index) return cursor;
  return nullptr;
}

void TScreen::SetCursors(TCursor Index, HCURSOR Value) {
  // An index that is already there gets its value replaced, which keeps one entry for each index;
  // GetCursors would find only the first of two.
  for (auto& entry : FCursors)
    if (entry.first == Index) {
      entry.second = Value;
      return;
    }
  FCursors.emplace_back(Index, Value);
}

HCURSOR LoadCursorA(const std::string& Name) {
  if (Name != "VERTICALCURSOR" && Name != "REVERSECURSOR" && Name != "TRASH") return nullptr;
  // Both lists grow together, so position i of one belongs to position i of the other. They live
  // until the program ends, and growth moves only the owning pointers, so a cursor handed out
  // earlier stays valid. Callers must not delete it.
  static std::vector<std::unique_ptr<TCursorResource>> loaded;
  static std::vector<std::string> names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == Name) return loaded[i].get();
  // The lying I-beam has its hot spot in the image's corner: the view adds the way to the middle
  // of the beam to the pointer itself.
  const TPoint hotSpot = Name == "REVERSECURSOR" ? TPoint{15, 0} : TPoint{0, 0};
  loaded.push_back(std::make_unique<TCursorResource>(TCursorResource{DrawnCursor(Name), hotSpot}));
  names.push_back(Name);
  return loaded.back().get();
}

namespace {

// The primary screen; null without a screen (no GUI application).
QScreen* PrimaryScreen() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

// Built from width and height because QRect::right() is the last column inside: 1919 for a screen
// 1920 wide, where TRect wants 1920.
TRect RectOf(const QRect& R) { return Bounds(R.left(), R.top(), R.width(), R.height()); }

}  // namespace

// The part of the primary screen that the desktop's own bars leave free, or an empty rectangle
// without a screen.
TRect TScreen::GetWorkAreaRect() const {
  const QScreen* screen = PrimaryScreen();
  return screen ? RectOf(screen->availableGeometry()) : TRect{};
}

// Spans the whole virtual desktop, so with several screens it can be larger than GetWidth by
// GetHeight and can start at negative coordinates.
TRect TScreen::GetDesktopRect() const {
  const QScreen* screen = PrimaryScreen();
  return screen ? RectOf(screen->virtualGeometry()) : TRect{};
}

int32_t TScreen::GetWidth() const {
  const QScreen* screen = PrimaryScreen();
  return screen ? screen->geometry().width() : 0;
}

int32_t TScreen::GetHeight() const {
  const QScreen* screen = PrimaryScreen();
  return screen ? screen->geometry().height() : 0;
}

TScreen& Screen() {
  // Created at the first call and shared by all callers.
  static TScreen screen;
  return screen;
}

// ---------------------------------------------------------------------------------------------
// TControlWidget

void TWinControl::SetAcceptFiles(bool Value) { Handle()->setAcceptDrops(Value); }

TControlWidget::TControlWidget(Qt::WindowFlags Flags) : QWidget(nullptr, Flags) {
  // Without tracking, Qt reports moves only while a button is held, and hover notices, hints and
  // the cursors of windowless controls would stop working.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // Qt then erases nothing before a paint, so PaintWindow has to cover the whole rectangle it is
  // given.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Tab is taken here and not in keyPressEvent because QWidget::event would move the focus before
// keyPressEvent saw the key.
bool TControlWidget::event(QEvent* E) {
  // Without a control attached the widget acts as a plain QWidget. Handlers can cause that state
  // halfway through an event, hence the repeated tests of FControl in the methods below.
  if (!FControl) return QWidget::event(E);
  if (E->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(E);
    const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
    // The focus moves for the Tabs of the focused control only: a Tab an editor inside took (or
    // left alone) moves nothing here, in the controls around it or in its window.
    if (tab && KeyOfControlInside()) {
      // Whether the event ends accepted is settled in keyPressEvent: a page inside a window
      // ignores it, and Qt passes it on to the parent although true is returned here.
      keyPressEvent(k);
      return true;
    }
    if (tab && (FControl->GetDlgCode() & DLGC_WANTTAB)) {
      keyPressEvent(k);
      // Accepted whatever KeyDown did with it, so that a Tab the control asked for does not travel
      // on to its parents.
      k->accept();
      return true;
    }
    // A Tab the control does not want only moves the focus, even when there is nowhere to go.
    if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Shift+Tab may arrive as Backtab or as Tab with the Shift modifier; both go backward.
      focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  if (E->type() == QEvent::WindowActivate && isWindow()) FControl->DoActivate();
  if (E->type() == QEvent::ToolTip) {
    ShowHint(static_cast<QHelpEvent*>(E));
    return true;
  }
  if (E->type() == QEvent::DragEnter || E->type() == QEvent::DragMove || E->type() == QEvent::Drop) {
    // The enter and move events derive from QDropEvent, so one cast serves all three types.
    auto* d = static_cast<QDropEvent*>(E);
    if (!FControl->OnDropFiles || !d->mimeData() || !d->mimeData()->hasUrls()) return QWidget::event(E);
    // The enter event has to be accepted as well, or Qt would send no drop afterwards.
    d->acceptProposedAction();
    if (E->type() != QEvent::Drop) return true;
    std::vector<std::string> files;
    for (const QUrl& url : d->mimeData()->urls())
      if (url.isLocalFile()) files.push_back(SystemFileName(url.toLocalFile().toStdString()));
    // URLs that name no local file were left out, so a drop of web links alone is accepted but
    // calls nothing.
    if (!files.empty()) FControl->OnDropFiles(files);
    return true;
  }
  return QWidget::event(E);
}

void TControlWidget::paintEvent(QPaintEvent* E) {
  // QRect's right and bottom lie inside the rectangle while TRect's lie just outside, hence the +
  // 1: columns 0 to 9 become Left 0 and Right 10.
  if (FControl) FControl->PaintWindow(TRect{E->rect().left(), E->rect().top(), E->rect().right() + 1, E->rect().bottom() + 1}, this);
}

void TControlWidget::moveEvent(QMoveEvent*) {
  // A child widget is placed through TWinControl::SetBounds, which stores the bounds itself; only
  // a window can be moved from outside the program.
  if (!isWindow()) return;
  WindowMoved();
  if (FControl) FControl->DoMove();
}

void TControlWidget::resizeEvent(QResizeEvent*) {
  // A window shows nothing of a layout for a new size until the whole of it is done: the layout
  // may let events through, a paint among them, while part of the window is placed for the old
  // size and part for the new; the window is painted anew once it is laid out.
  const bool hold = isWindow() && updatesEnabled();
  if (hold) setUpdatesEnabled(false);
  WindowMoved();
  if (hold) setUpdatesEnabled(true);
}

void TControlWidget::WindowMoved() {
  if (!FControl) return;
  if (FInWindowMoved) {
    // The layout on the stack would finish with the old bounds and put them back over these.
    FWindowMovedAgain = true;
    return;
  }
  FInWindowMoved = true;
  // Each pass reads the widget's bounds afresh, so the last one works with the final size however
  // often the window changed meanwhile. A layout may also end the control, which the loop's
  // condition checks.
  do {
    FWindowMovedAgain = false;
    FControl->WindowMoved();
  } while (FWindowMovedAgain && FControl);
  FInWindowMoved = false;
}

void TControlWidget::showEvent(QShowEvent* E) {
  // The desktop window exists from the first show on; filtering it twice would tell twice.
  if (isWindow() && windowHandle()) {
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
  }
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored, and are not reported as a new show.
  if (FControl && !E->spontaneous()) FControl->DoShow();
}

bool TControlWidget::eventFilter(QObject* Watched, QEvent* E) {
  if (E->type() == QEvent::Expose && Watched == windowHandle()) {
    // Exposures come for every repaint the desktop asks for; the window came onto the screen at
    // the first that finds it exposed.
    const bool exposed = windowHandle()->isExposed();
    const bool came = exposed && !FOnScreen;
    // Remembering the last state makes the notice fire on the change only: hidden, exposed,
    // exposed gives one DoOnScreen, and a window that was covered up and is exposed again gives
    // another.
    FOnScreen = exposed;
    if (came && FControl) FControl->DoOnScreen();
  }
  return QWidget::eventFilter(Watched, E);
}

void TControlWidget::closeEvent(QCloseEvent* E) {
  // An ignored close event leaves the window open; otherwise the event keeps its accepted state
  // and the window closes.
  if (FControl && !FControl->CloseQuery()) E->ignore();
}

// The result is not null as long as FControl is set, which callers must have checked, since it is
// used here untested.
TControl* TControlWidget::Target(TPoint P) const {
  TControl* c = FControl->ControlAtPos(P);
  return c ? c : FControl;
}

// Subtracting this turns a widget position into the target's client position: for a windowless
// control at (40, 10), the mouse at (50, 15) is at (10, 5).
TPoint TControlWidget::Offset(TControl* C) const {
  return C == FControl ? TPoint{0, 0} : TPoint{C->GetLeft(), C->GetTop()};
}

void TControlWidget::ShowHint(QHelpEvent* E) {
  const TPoint p{E->pos().x(), E->pos().y()};
  TControl* target = Target(p);
  if (!target->GetShowHint()) return;
  THintInfo info;
  info.HintControl = target;
  info.CursorPos = {p.X - Offset(target).X, p.Y - Offset(target).Y};
  info.CursorRect = target->GetClientRect();
  // Placed 16 pixels below the mouse so that the pointer does not cover the text.
  info.HintPos = {E->globalPos().x(), E->globalPos().y() + 16};
  info.HintStr = target->GetHint();
  TCMHintShow message{&info, 0};
  // HintShow gets info by pointer and can change text and rectangle; a Result other than 0
  // suppresses the hint.
  target->HintShow(message);
  if (message.Result != 0 || info.HintStr.empty()) return;
  ShowHintWindow(info);
  HintControl = target;
  // Read after HintShow, so a control can narrow the rectangle and have the hint go away when the
  // mouse leaves one of its parts.
  HintCursorRect = info.CursorRect;
}

void TControlWidget::mousePressEvent(QMouseEvent* E) { Press(E, false); }

void TControlWidget::mouseDoubleClickEvent(QMouseEvent* E) { Press(E, true); }

void TControlWidget::mouseMoveEvent(QMouseEvent* E) {
  if (!FControl) return;
  const TPoint p = ToPoint(E->position());
  const TPoint screen = ToPoint(E->globalPosition());
  if (Drag.Pending && Drag.Source) {
    if (std::abs(screen.X - Drag.Start.X) > Drag.Threshold || std::abs(screen.Y - Drag.Start.Y) > Drag.Threshold) {
      Drag.Pending = false;
      Drag.Active = true;
    }
  }
  if (Drag.Active) {
    // While a drag is active the moves go to the drag alone: no hover notices, no hints and no
    // MouseMove.
    MoveDrag(screen);
    return;
  }
  SetHoverControl(Target(p));
  // The enter and leave handlers just called may have taken the control away.
  if (!FControl) return;
  // The control that was pressed goes on receiving the moves, even outside its bounds, until the
  // buttons are released.
  TControl* target = FCapture ? FCapture : Target(p);
  const TPoint local{p.X - Offset(target).X, p.Y - Offset(target).Y};
  HideControlHint(target, local);
  // Windowless controls have no widget to carry a cursor, so the shared widget takes on that of
  // the control under the mouse. During a capture it stays as it was.
  if (!FCapture) setCursor(QtCursorOf(target->GetCursor()));
  target->MouseMove(ShiftOf(E->modifiers(), E->buttons()), local.X, local.Y);
  FControl->ShowCanvas();
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* E) {
  TMouseButton button;
  if (!FControl || !ButtonOf(E->button(), button)) return;
  if (Drag.Active || Drag.Pending) {
    TControl* source = Drag.Source;
    const bool started = Drag.Active;
    // Cleared before EndDrag, whose handlers may run any code, so that they do not meet a capture
    // left from the press.
    FCapture = nullptr;
    FClicked = false;
    if (source) source->EndDrag(started);
    // A drag that never passed its threshold is cancelled and the release then goes on as an
    // ordinary one: MouseUp still comes, but no Click, since FClicked was cleared above.
    if (started || !source) {
      // What the drop drew is shown now, not at the next move of the mouse.
      if (FControl) FControl->ShowCanvas();
      return;
    }
  }
  const TPoint p = ToPoint(E->position());
  TControl* target = FCapture ? FCapture : Target(p);
  // buttons() holds those still down after this release, so the capture lasts until the last one
  // is up. The target was chosen before, so this release still reaches the captured control.
  if (E->buttons() == Qt::NoButton) FCapture = nullptr;
  const TPoint local{p.X - Offset(target).X, p.Y - Offset(target).Y};
  if (FClicked && button == mbLeft) {
    FClicked = false;
    // Click comes before MouseUp, and only if the button is released inside the control that was
    // pressed; dragging out of it before releasing cancels the click.
    if (PtInRect(target->GetClientRect(), local)) target->Click();
  }
  target->MouseUp(button, ShiftOf(E->modifiers(), E->buttons()), local.X, local.Y);
  if (button == mbRight && target->PopupMenu) {
    const TPoint screen = ToPoint(E->globalPosition());
    target->PopupMenu->Popup(screen.X, screen.Y);
  }
  if (FControl) FControl->ShowCanvas();
}

void TControlWidget::leaveEvent(QEvent* E) {
  QWidget::leaveEvent(E);
  // The hover may already have passed to a control of another widget, and must then not be cleared
  // by this one's late leave event.
  if (HoverControl && FControl && (HoverControl == FControl || HoverControl->GetParent() == FControl))
    SetHoverControl(nullptr);
  HideControlHint(nullptr, {});
}

void TControlWidget::wheelEvent(QWheelEvent* E) {
  if (!FControl) return;
  const bool handled = FControl->DoMouseWheel(ShiftOf(E->modifiers(), E->buttons()), E->angleDelta().y(),
                                              ToPoint(E->globalPosition()));
  // A wheel event that is not accepted goes on to the parent widget, so a control that does not
  // scroll leaves it to the one around it.
  E->setAccepted(handled);
  FControl->ShowCanvas();
}

void TControlWidget::keyPressEvent(QKeyEvent* E) {
  if (!FControl) return;
  // A key the focused control leaves alone goes on to its window (the form's shortcuts and dialog
  // keys), but the controls between are no part of it: a control acts on the keys it has the focus
  // for, never on those of a control inside it (a Return that breaks a line in an editor on a
  // page is no command of the page).
  if (!isWindow() && KeyOfControlInside()) {
    E->ignore();
    return;
  }
  const uint16_t virtualKey = VirtualKey(E->key());
  // KeyDown takes the key by reference and sets it to 0 to say it was used. The untouched copy in
  // virtualKey still tells at the end whether there was a key at all.
  uint16_t key = virtualKey;
  // Keys with neither a virtual key code nor a text have nothing to offer the control and go on to
  // the parent.
  if (key == 0 && E->text().isEmpty()) {
    E->ignore();
    return;
  }
  if (key != 0) {
    if (key < KeysDown.size()) KeysDown[key] = true;
    const TShiftState shift = ShiftOf(E->modifiers());
    FControl->KeyDown(key, shift);
    // The keyboard's way to a control's own menu, as a right click opens it.
    const bool menuKey = (key == VK_APPS && shift == TShiftState{}) || (key == VK_F1 + 9 && shift == TShiftState{ssShift});
    if (menuKey && FControl && FControl->PopupMenu && hasFocus()) {
      key = 0;
      const TPoint p = FControl->ClientToScreen(FControl->KeyboardMenuPoint());
      FControl->PopupMenu->Popup(p.X, p.Y);
    }
  }
  // The characters go to the focused control only, not to the parents a key left alone goes on to.
  bool typed = false;
  // Tested anew because KeyDown or the menu may have closed the control or moved the focus. With
  // Alt held nothing is typed, as such keys are commands.
  if (FControl && hasFocus() && !E->text().isEmpty() && !(E->modifiers() & Qt::AltModifier))
    typed = FControl->TypeText(TakeTypedText(E->text()));
  // A key that ran a command or wrote a character is the control's alone: a Return that breaks a
  // line in an editor presses no default button of its window.
  if (virtualKey != 0) E->setAccepted(key == 0 || typed);
  if (FControl) FControl->ShowCanvas();
}

// True only if the focus is on a widget strictly below this one; the widget's own focus does not
// count.
bool TControlWidget::KeyOfControlInside() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && focus != this && isAncestorOf(focus);
}

void TControlWidget::keyReleaseEvent(QKeyEvent* E) {
  // A held key can send releases between its repeats; skipping them keeps it marked as down until
  // it is really let go.
  if (!FControl || E->isAutoRepeat()) return;
  uint16_t key = VirtualKey(E->key());
  if (key == 0) return;
  if (key < KeysDown.size()) KeysDown[key] = false;
  // Escape ends an active drag without a drop, whichever control has the keyboard.
  if (key == VK_ESCAPE && Drag.Active && Drag.Source) Drag.Source->EndDrag(false);
  FControl->KeyUp(key, ShiftOf(E->modifiers()));
  if (FControl) FControl->ShowCanvas();
}

void TControlWidget::focusInEvent(QFocusEvent* E) {
  QWidget::focusInEvent(E);
  if (!FControl) return;
  // Set before DoEnter, so that an OnEnter handler already finds the right value.
  FControl->FTabbedInto = TabKeyUnderWay && (E->reason() == Qt::TabFocusReason || E->reason() == Qt::BacktabFocusReason);
  FControl->DoEnter();
}

void TControlWidget::focusOutEvent(QFocusEvent* E) {
  QWidget::focusOutEvent(E);
  if (FControl) FControl->DoExit();
}

void TControlWidget::inputMethodEvent(QInputMethodEvent* E) {
  if (!FControl) return;
  // The committed text and the text still being composed can come in one event, and
  // InputMethodInput handles them in that order.
  FControl->InputMethodInput(TakeTypedText(E->commitString()), QStringToCp932(E->preeditString()));
  E->accept();
  if (FControl) FControl->ShowCanvas();
}

QVariant TControlWidget::inputMethodQuery(Qt::InputMethodQuery Query) const {
  const TImeComposition* composition = FControl ? FControl->GetImeComposition() : nullptr;
  // Tells the input method where the text is being composed, so that it can place its own windows
  // there.
  if (composition && Query == Qt::ImCursorRectangle) {
    return ToQRect(composition->CursorRect());
  }
  if (composition && Query == Qt::ImFont) return FontToQFont(composition->GetFont());
  return QWidget::inputMethodQuery(Query);
}

void TControlWidget::Press(QMouseEvent* E, bool Double) {
  TMouseButton button;
  if (!FControl || !ButtonOf(E->button(), button)) return;
  // A press ends any hint, wherever the mouse is.
  HideControlHint(nullptr, {});
  const TPoint p = ToPoint(E->position());
  TControl* target = Target(p);
  // Counted before the handlers run; WaitForMouseButton notices a press by the change of this
  // number.
  ++MouseButtonCount;
  FCapture = target;
  // The second press of a double click does not arm a click, so two quick clicks give Click, then
  // DblClick, and no second Click.
  FClicked = !Double && button == mbLeft;
  TShiftState shift = ShiftOf(E->modifiers(), E->buttons());
  if (Double) {
    shift.Include(ssDouble);
    // DblClick comes before the MouseDown of the same press, which carries ssDouble.
    if (button == mbLeft) target->DblClick();
  }
  target->MouseDown(button, shift, p.X - Offset(target).X, p.Y - Offset(target).Y);
  if (FControl) FControl->ShowCanvas();
}

void TControlWidget::MoveDrag(TPoint Screen) {
  TControl* target = ControlAtScreen(Screen);
  if (target != Drag.Target) {
    // The old target hears that the drag has left before the new one hears that it has entered;
    // the answer to a leave is not used.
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
  // The callback holds this object's address, so the font must not be handed elsewhere with it. It
  // leads any change of the font to FontChanged, which is overridden in TWinControl.
  Font.OnChange = [this](TObject*) { FontChanged(); };
}

TControl::~TControl() {
  if (Drag.Source == this || Drag.Target == this) {
    if (Drag.Source == this && HasGui() && Drag.Active) QApplication::restoreOverrideCursor();
    // Forgets the whole drag when either end of it goes, so later mouse events do not reach a
    // destroyed control.
    Drag = TDragInfo{};
  }
  if (HintControl == this) HintControl = nullptr;
  if (HoverControl == this) HoverControl = nullptr;
  while (!FComponents.empty()) {
    TControl* c = FComponents.back();
    // Taken off the list and cut loose from its owner before it is freed, so that the component's
    // destructor does not change this list through RemoveComponent.
    FComponents.pop_back();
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
    // The old parent has to repaint the place left behind, and its rectangle is only known to be
    // right while the control still belongs there.
    FParent->InvalidateRect(GetBoundsRect());
    FParent->RemoveControl(this);
  }
  FParent = AParent;
  if (FParent) {
    FParent->InsertControl(this);
    TakeParentFont(FParent->Font);
    // The distances are measured against the new parent; those from the old one would misplace the
    // control at the next resize.
    RememberAnchorDistances();
    Invalidate();
    if (FAlign != alNone) FParent->AlignControls();
  }
}

void TControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  // Unchanged bounds end here, without a resize notice, a repaint or a new alignment.
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const TRect old = GetBoundsRect();
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // The image stays at least 1 by 1, so a control without area still has a canvas to draw on.
  if (sized && FImage) FImage->SetSize(std::max(1, FWidth), std::max(1, FHeight));
  FDirty = GetClientRect();
  // Covers the old place and the new, so that the parent also repaints what the control uncovered.
  if (FParent) FParent->InvalidateRect(UnionRect(old, GetBoundsRect()));
  // Explicitly set bounds become the new basis of the anchors: ParentResized later keeps the
  // distances measured here.
  RememberAnchorDistances();
  Resize();
  if (FAlign != alNone && FParent) FParent->AlignControls();
}

TPoint TControl::ClientToScreen(TPoint P) const {
  if (FHandle) {
    const QPoint q = FHandle->mapToGlobal(QPoint(P.X, P.Y));
    return {q.x(), q.y()};
  }
  // A control without a widget adds its own position and asks its parent, up to the first one that
  // has a widget.
  const TPoint inParent{P.X + FLeft, P.Y + FTop};
  return FParent ? FParent->ClientToScreen(inParent) : inParent;
}

TPoint TControl::ScreenToClient(TPoint P) const {
  // Client and screen coordinates differ only by a shift: with the origin at (300, 200), the
  // screen point (310, 205) is (10, 5) in the control.
  const TPoint origin = ClientToScreen({0, 0});
  return {P.X - origin.X, P.Y - origin.Y};
}

// For a window this is what the desktop shows; for a control inside a parent it is its own flag,
// true even while the parent is hidden. Showing() takes the parents into account.
bool TControl::GetVisible() const { return FHandle && !FParent ? FHandle->isVisible() : FVisible; }

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (FParent) FParent->InvalidateRect(GetBoundsRect());
  if (FVisible) Invalidate();
  if (FAlign != alNone && FParent) FParent->AlignControls();
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Invalidate();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  RememberAnchorDistances();
}

void TControl::RememberAnchorDistances() {
  if (!FParent) return;
  FRightDistance = FParent->GetClientWidth() - (FLeft + FWidth);
  FBottomDistance = FParent->GetClientHeight() - (FTop + FHeight);
}

// For a parent 200 wide and a control at 10 with width 100, the right distance is 90. If the
// parent grows to 300, the right edge goes to 210: with left and right anchors the width becomes
// 200, with the right anchor alone the left becomes 110.
void TControl::ParentResized() {
  if (!FParent) return;
  int32_t left = FLeft, top = FTop, width = FWidth, height = FHeight;
  const int32_t right = FParent->GetClientWidth() - FRightDistance;
  const int32_t bottom = FParent->GetClientHeight() - FBottomDistance;
  if (FAnchors & akRight) {
    if (FAnchors & akLeft) width = right - left;
    else left = right - width;
  }
  if (FAnchors & akBottom) {
    if (FAnchors & akTop) height = bottom - top;
    else top = bottom - height;
  }
  SetBounds(left, top, width, height);
}

void TControl::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  CaptionChanged();
}

void TControl::FontChanged() {
  // Any change that does not come from TakeParentFont makes the font the control's own, and from
  // then on it no longer follows its parent.
  if (!FTakingParentFont) FParentFont = false;
  if (FHandle) FHandle->setFont(FontToQFont(Font));
}

void TControl::TakeParentFont(const TFont& ParentFont) {
  if (!FParentFont) return;
  // The flag marks the change that Assign reports through Font.OnChange as the parent's, so that
  // FParentFont stays set.
  FTakingParentFont = true;
  Font.Assign(ParentFont);
  FTakingParentFont = false;
}

void TControl::SetCursor(TCursor Value) {
  FCursor = Value;
  if (FHandle) FHandle->setCursor(QtCursorOf(Value));
}

bool TControl::OnScreen() const {
  const QWidget* widget = FHandle;
  // A windowless control uses the widget of its nearest ancestor that has one.
  for (const TControl* c = this; !widget && c->FParent; c = c->FParent) widget = c->FParent->FHandle;
  const QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  return window && window->isExposed() && Showing();
}

// Unlike GetVisible, this asks the chain of parents: a windowless control without a parent is not
// showing.
bool TControl::Showing() const {
  if (!FVisible) return false;
  if (FHandle) return FHandle->isVisible();
  return FParent && FParent->Showing();
}

TBitmap* TControl::Image() {
  // Made at first use, so a control that is not drawn takes no memory for an image.
  if (!FImage) {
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
  // One rectangle stands for all that is dirty, so two small areas far apart cause everything
  // between them to be painted as well.
  FDirty = UnionRect(FDirty, r);
  ShowCanvas();
}

void TControl::Update() {
  if (!FParent || !FVisible) return;
  PaintPending();
  ShowCanvas();
}

void TControl::ShowCanvas() {
  if (FHandle) {
    // update() only asks Qt for a later paint. A windowless control asks for its rectangle on the
    // parent's widget, in the parent's coordinates.
    FHandle->update();
  } else if (FParent) {
    FParent->Handle()->update(ToQRect(GetBoundsRect()));
  }
}

void TControl::PaintPending() {
  // A painter that triggers another paint of the same control returns here; FDirty is left as it
  // is for the next paint.
  if (FPainting) return;
  const TRect r = Intersect(FDirty, GetClientRect());
  // Cleared before painting, so that whatever PaintControl itself invalidates remains noted for
  // the next time.
  FDirty = {};
  if (IsEmpty(r)) return;
  TCanvas* canvas = GetCanvas();
  canvas->SetClipRect(r);
  FPainting = true;
  try {
    PaintControl();
  } catch (...) {
    // Without this reset, one exception would leave the control unable to paint again, and its
    // canvas clipped.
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
  // Only one drag runs at a time; a second request is ignored, also from another control.
  if (Drag.Source) return;
  Drag = TDragInfo{};
  Drag.Source = this;
  Drag.Start = GetCursorPos();
  // A negative threshold stands for the system's own drag distance, while 0 starts the drag at the
  // first pixel.
  Drag.Threshold = Threshold < 0 ? DragThreshold() : Threshold;
  if (!Immediate) {
    Drag.Pending = true;
    return;
  }
  Drag.Active = true;
  if (HasGui()) QApplication::setOverrideCursor(CursorShape(FDragCursor));
  TControl* target = ControlAtScreen(Drag.Start);
  Drag.Target = target;
  // An immediate drag tells the control under the mouse at once, without waiting for a move.
  Drag.Accepted = target && SendDragOver(target, Drag.Start, dsDragEnter);
}

bool TControl::Dragging() const { return Drag.Source == this && Drag.Active; }

void TControl::EndDrag(bool Drop) {
  if (Drag.Source != this) return;
  const TDragInfo done = Drag;
  // The state is copied and reset before any handler runs, so a handler can begin a new drag, and
  // a nested EndDrag returns at the first test.
  Drag = TDragInfo{};
  if (done.Active && HasGui()) QApplication::restoreOverrideCursor();
  const TPoint screen = GetCursorPos();
  // Without a drop, or with a target that refused, there is no target, and DoEndDrag later
  // receives null and (0, 0).
  TControl* target = Drop && done.Accepted ? done.Target : nullptr;
  TPoint p{0, 0};
  if (target) {
    p = target->ScreenToClient(screen);
    target->DragDrop(this, p.X, p.Y);
  } else {
    // The control under the mouse hears that the drag left it, so that it can drop what it
    // showed for the drag.
    if (done.Active && done.Target) {
      const TPoint at = done.Target->ScreenToClient(screen);
      bool accept = false;
      done.Target->DragOver(this, at.X, at.Y, dsDragLeave, accept);
    }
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
  // With a handler the drag counts as accepted unless the handler clears Accept; without one it is
  // refused.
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
  // The control owns the widget from here on, one passed in as well, and deletes it in its
  // destructor.
  FHandle = Widget ? Widget : new TControlWidget();
  if (auto* w = dynamic_cast<TControlWidget*>(FHandle)) {
    w->Attach(this);
    SetImeOpenStatus(w, true);
  }
  // ControlAtScreen finds its way from a widget back to the control through this property, and
  // casts it to TWinControl.
  FHandle->setProperty("VelmoraControl", QVariant::fromValue(static_cast<void*>(this)));
  // Stays hidden until SetParent or Show decides about it.
  FHandle->hide();
  WatchMnemonicKeys();
  WatchApplication<TTabKeyWatch>();
}

TWinControl::~TWinControl() {
  ReleaseCaretOf(this);
  // Detached first, so that events during the teardown do not call into a control that is half
  // gone.
  if (auto* w = dynamic_cast<TControlWidget*>(FHandle)) w->Detach();
  // Done here as well as in the base destructor, because components may still need this control's
  // widget, which is gone by then.
  while (!FComponents.empty()) {
    TControl* c = FComponents.back();
    FComponents.pop_back();
    c->FOwner = nullptr;
    c->Free();
  }
  for (TControl* c : std::vector<TControl*>(FControls)) {
    // Controls that belong to another owner outlive this one. Qt deletes child widgets along with
    // their parent, so theirs are taken out before FHandle is deleted.
    if (c->FHandle) c->FHandle->setParent(nullptr);
    c->FParent = nullptr;
  }
  FControls.clear();
  if (FParent) {
    FParent->RemoveControl(this);
    FParent = nullptr;
  }
  delete FHandle;
  FHandle = nullptr;
}

// The order of the list is the stacking order: PaintWindow draws later entries over earlier ones,
// and ControlAtPos searches from the end.
void TWinControl::InsertControl(TControl* Control) { FControls.push_back(Control); }

void TWinControl::RemoveControl(TControl* Control) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), Control), FControls.end());
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  FParent = AParent;
  FHandle->setParent(AParent ? AParent->FHandle : nullptr);
  // QWidget::setParent hides the widget and moves it to the parent's corner, so position and
  // visibility have to be restored.
  FHandle->setGeometry(FLeft, FTop, FWidth, FHeight);
  if (FParent) {
    FParent->InsertControl(this);
    TakeParentFont(FParent->Font);
    RememberAnchorDistances();
    FHandle->setVisible(FVisible);
    HandleCreated();
    if (GetAlign() != alNone) FParent->AlignControls();
  }
}

void TWinControl::HandleCreated() {
  // CreateWnd runs once in the control's life, at the first parent or the first Show, whichever
  // comes first.
  if (FHandleCreated) return;
  FHandleCreated = true;
  CreateWnd();
}

void TWinControl::Show() {
  FVisible = true;
  HandleCreated();
  FHandle->show();
}

void TWinControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // move and resize send events that come back through WindowMoved; the flag holds those off,
  // since between the two calls the bounds are half old and half new.
  FInSetBounds = true;
  FHandle->move(ALeft, ATop);
  FHandle->resize(AWidth, AHeight);
  FInSetBounds = false;
  // Stores the size the widget really took: with a minimum width of 200, a request for 150 is
  // stored as 200.
  TControl::SetBounds(ALeft, ATop, FHandle->width(), FHandle->height());
}

void TWinControl::WindowMoved() {
  if (FInSetBounds) return;
  TControl::SetBounds(FHandle->x(), FHandle->y(), FHandle->width(), FHandle->height());
}

void TWinControl::Resize() {
  AlignControls();
  // Anchored controls follow after the aligned ones, on a copy of the list because resize handlers
  // may add or remove controls.
  for (TControl* c : std::vector<TControl*>(FControls)) c->ParentResized();
  TControl::Resize();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  // Passes the font down; children with a font of their own ignore it, and the others pass it on
  // in turn.
  for (TControl* c : FControls) c->TakeParentFont(Font);
}

void TWinControl::SetMinSize(int32_t Width, int32_t Height) { FHandle->setMinimumSize(Width, Height); }

void TWinControl::SetVisible(bool Value) {
  const bool changed = Value != FVisible;
  FVisible = Value;
  // Without a parent, true only sets the flag, and the window appears through Show; false hides it
  // at once.
  if (FParent || !Value) FHandle->setVisible(Value);
  if (changed && GetAlign() != alNone && FParent) FParent->AlignControls();
}

void TWinControl::SetEnabled(bool Value) {
  TControl::SetEnabled(Value);
  FHandle->setEnabled(Value);
}

void TWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  ApplyFocusPolicy();
}

void TWinControl::SetClickFocus(bool Value) {
  FClickFocus = Value;
  ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy() {
  // Qt::StrongFocus means focus by Tab and by click together, so the four cases cover each
  // combination of the two flags.
  if (FClickFocus) FHandle->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  else FHandle->setFocusPolicy(FTabStop ? Qt::TabFocus : Qt::NoFocus);
}

bool TWinControl::Focused() const { return FHandle->hasFocus(); }

bool TWinControl::HasWindowKeyboard() const {
  // The window remembers its focus widget even while another window is active, so this can be true
  // where Focused() is false.
  const QWidget* focus = FHandle->window()->focusWidget();
  return focus && (focus == FHandle || FHandle->isAncestorOf(focus));
}

void TKeyboardPlace::Remember(const TWinControl* Control) {
  FWidget = Control ? Control->Handle()->window()->focusWidget() : nullptr;
}

void TKeyboardPlace::GiveBack(TWinControl* Fallback) {
  QWidget* place = FWidget;
  // Cleared before the focus moves, so that a place is given back only once.
  FWidget = nullptr;
  if (place && place->isVisible() && place->isEnabled()) place->setFocus(Qt::OtherFocusReason);
  else if (Fallback) Fallback->SetFocus();
}

void TWinControl::SetFocus() { FHandle->setFocus(Qt::OtherFocusReason); }

void TWinControl::SelectNext(bool Forward) {
  QWidget* window = FHandle->window();
  QWidget* w = FHandle;
  for (;;) {
    w = Forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // The focus chain is a ring; coming back to the start means that no other control can take the
    // focus, and it stays where it is.
    if (!w || w == FHandle) return;
    // Candidates must accept Tab and be visible and enabled in the same window. Widgets with a
    // focus proxy are passed over, as the focus would land on another widget.
    if ((w->focusPolicy() & Qt::TabFocus) && w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
        !w->focusProxy()) {
      w->setFocus(Forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

void TWinControl::Invalidate() {
  TControl::Invalidate();
  for (TControl* c : FControls) {
    // Windowless children are drawn on this widget and are invalidated with it; those with a
    // widget paint themselves.
    if (!c->FHandle) c->Invalidate();
  }
}

void TWinControl::Update() {
  // Draws into the images at once, while the copy to the screen waits for Qt's next paint.
  PaintPending();
  for (TControl* c : FControls) {
    if (!c->FHandle && c->GetVisible()) c->PaintPending();
  }
  ShowCanvas();
}

TControl* TWinControl::ControlAtPos(TPoint P) const {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    // Hidden and disabled controls are passed over, so the mouse reaches what lies below them, at
    // last the parent itself.
    if (c->FHandle || !c->GetVisible() || !c->GetEnabled()) continue;
    if (PtInRect(c->GetBoundsRect(), P)) return c;
  }
  return nullptr;
}

bool TWinControl::EraseBackground() {
  TCanvas* canvas = GetCanvas();
  canvas->Brush.Color = Color;
  canvas->Brush.Style = bsSolid;
  canvas->FillRect(GetClientRect());
  return true;
}

void TWinControl::PaintControl() {
  // The order matters: the background wipes the dirty area, the content goes over it, and the
  // frame comes last so that the content cannot cover it.
  EraseBackground();
  Paint();
  PaintFrame();
}

void PostControlCall(TWinControl* Control, std::function<void()> Action) {
  if (!Control || !Action) return;
  // The control's widget is the context: a call still waiting when the control goes is dropped.
  QMetaObject::invokeMethod(Control->Handle(), std::move(Action), Qt::QueuedConnection);
}

void TWinControl::PaintWindow(const TRect& R, QWidget* Widget) {
  // Everything is drawn into the images before the widget's painter exists, and no event loop runs
  // until the paint has ended: the window's paint device lives only as long as this paint.
  const TWindowPaintScope painting;
  PaintPending();
  std::vector<TControl*> shown;
  for (TControl* c : FControls) {
    if (c->FHandle || !c->GetVisible()) continue;
    if (IsEmpty(Intersect(c->GetBoundsRect(), R))) continue;
    c->PaintPending();
    shown.push_back(c);
  }
  QPainter painter(Widget);
  // The control's own image goes first and fills all of R; the images of the children then cover
  // it in stacking order.
  painter.drawImage(ToQRect(R), Image()->Image(), ToQRect(R));
  for (TControl* c : shown) {
    const TRect b = c->GetBoundsRect();
    painter.drawImage(QPoint(b.Left, b.Top), c->Image()->Image());
  }
  // The caret is drawn over the finished picture and not into the images, so it disappears without
  // a repaint of the control.
  DrawSystemCaret(this, painter);
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

// Adds up small steps until a whole notch is reached: three events of 50 make 150, which gives one
// DoMouseWheelUp and leaves 30. One event of -300 gives two calls of DoMouseWheelDown and leaves
// -60. The result is the answer to the last notch, or false if none was completed.
bool TWinControl::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  constexpr int32_t WheelNotch = 120;
  bool result = false;
  FWheelAccumulator += WheelDelta;
  while (std::abs(FWheelAccumulator) >= WheelNotch) {
    const bool down = FWheelAccumulator < 0;
    FWheelAccumulator = std::abs(FWheelAccumulator) - WheelNotch;
    if (down) {
      FWheelAccumulator = -FWheelAccumulator;
      result = DoMouseWheelDown(Shift, MousePos);
    } else {
      result = DoMouseWheelUp(Shift, MousePos);
    }
  }
  return result;
}

bool TWinControl::DoMouseWheelDown(TShiftState, TPoint) { return false; }

bool TWinControl::DoMouseWheelUp(TShiftState, TPoint) { return false; }

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

// Splits the text into runs of double-byte characters, sent whole to WMImeComposition, and single
// bytes, sent to KeyPress. "A", two double-byte characters and "B" give KeyPress, one call with 4
// bytes, and KeyPress. A lead byte at the very end, without its second byte, goes to KeyPress.
bool TWinControl::TypeText(const std::string& Text) {
  bool used = false;
  size_t i = 0;
  while (i < Text.size()) {
    size_t end = i;
    while (end + 1 < Text.size() && IsCp932LeadByte(static_cast<unsigned char>(Text[end]))) end += 2;
    if (end > i) {
      WMImeComposition(Text.substr(i, end - i));
    } else {
      char key = Text[i];
      KeyPress(key);
      // A handler sets the key to 0 to say that it used the character; one such character is
      // enough for the result to be true.
      used = used || key == 0;
      ++end;
    }
    i = end;
  }
  return used;
}

void TWinControl::SetImeMode(TImeMode Value) {
  FImeMode = Value;
  SetImeOpenStatus(FHandle, Value != imClose);
}

TImeComposition* TWinControl::Composition() {
  // Made at first use, so a control that takes no composed text has none, and inputMethodQuery
  // then falls back to QWidget.
  if (!FImeComposition) FImeComposition = std::make_unique<TImeComposition>(FHandle);
  return FImeComposition.get();
}

void TWinControl::SetImeCompositionWindow(TPoint Pos) { Composition()->SetPos(Pos); }

void TWinControl::SetImeCompositionFont(const TFont& Font) { Composition()->SetFont(Font); }

void TWinControl::InputMethodInput(const std::string& Commit, const std::string& Preedit) {
  // The start and end notices come in pairs around a composition. Text committed without any
  // composition before it brings neither.
  if (!Preedit.empty() && !FImeComposing) {
    FImeComposing = true;
    WMImeStartComposition();
  }
  if (!Commit.empty()) {
    // Takes the composed text off the display before the final text is inserted, so the two are
    // not shown together.
    Composition()->SetText({});
    WMImeComposition(Commit);
  }
  Composition()->SetText(Preedit);
  if (Preedit.empty() && FImeComposing) {
    FImeComposing = false;
    WMImeEndComposition();
  }
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}
// ---------------------------------------------------------------------------------------------
// System state

TPoint GetCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void SetCursorPos(TPoint P) { QCursor::setPos(P.X, P.Y); }

bool IsKeyDown(uint16_t Key) { return Key < KeysDown.size() && KeysDown[Key]; }

// The fixed numbers here and in the functions below serve when no widget application is running.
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
  // A time of 0 or less returns false at once. The counter changes only while events are
  // processed, so the press also runs its handlers before this returns.
  while (timer.elapsed() < Ms && MouseButtonCount == before) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Gives the processor up between rounds, and lets the time pass when there is no application
    // object.
    QThread::msleep(1);
  }
  return MouseButtonCount != before;
}


void ScrollDC(TCanvas* Canvas, int32_t DX, int32_t DY, const TRect& Scroll, const TRect& Clip) {
  auto* image = dynamic_cast<QImage*>(Canvas ? Canvas->GetDevice() : nullptr);
  if (!image || (DX == 0 && DY == 0)) return;
  const TRect area = Intersect(Scroll, Clip);
  if (IsEmpty(area)) return;
  // Only pixels that start and end inside the area move. For an area from 0 to 100 across and DX
  // 10, the source is 0 to 90 and lands on 10 to 100; the strip from 0 to 10 keeps its old pixels
  // and is left for the caller to repaint.
  const TRect source = Intersect({area.Left - DX, area.Top - DY, area.Right - DX, area.Bottom - DY}, area);
  if (IsEmpty(source)) return;
  // A QImage takes one painter at a time, so the canvas lets go of it before another is opened
  // here.
  Canvas->Release();
  // Source and destination overlap, so the pixels are copied out first.
  const QImage moved = image->copy(ToQRect(source));
  QPainter painter(image);
  // Replaces the pixels, alpha included, where the default mode would blend them with the old
  // ones.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QPoint(source.Left + DX, source.Top + DY), moved);
}
