// The hint window of the controls and the one hint shown at a time.
#include "platform/controls/Hints.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/controls/ControlWidgets.h"
#include "platform/controls/Controls.h"
#include "platform/painting/Graphics.h"

namespace {

int32_t HintPause = 500;

}  // namespace

// ---------------------------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow() : TCustomControl(nullptr, new TControlWidget(Qt::ToolTip | Qt::FramelessWindowHint)) {
  // Showing the window must not activate it, or the keyboard would leave the control the user is
  // working in.
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  Color = clInfoBk;
}

void THintWindow::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // A virtual call in the constructor would run this class's CreateParams even for a derived
  // window, so the styles are asked for in this later step.
  CreateParams(FParams);
}

void THintWindow::CreateParams(TCreateParams& Params) { Params.Style = WS_POPUP | WS_BORDER; }

// Adds a margin of 3 pixels left and right and 2 above and below, which Paint relies on when it
// puts the text at (3, 2). A text of 50 by 12 gives a window of 56 by 16. A positive MaxWidth caps
// the text before the margin is added: with 100, a text 130 wide gives 106. The text is not
// wrapped, so the height stays that of the whole text.
TRect THintWindow::CalcHintRect(int32_t MaxWidth, const std::string& Hint, void*) {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  TPoint size = c->TextExtent(Hint);
  if (MaxWidth > 0) size.X = std::min(size.X, MaxWidth);
  return Rect(0, 0, size.X + 6, size.Y + 4);
}

// The caption is what Paint draws, so it is set first; the bounds are set before Show so that the
// window does not appear at its former place. The closing Invalidate covers a window that was
// already showing another text.
void THintWindow::ActivateHint(const TRect& Rect, const std::string& Hint) {
  SetCaption(Hint);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  Show();
  Handle()->raise();
  Invalidate();
}

// Hides the widget but does not destroy it, so a later ActivateHint can show it again.
void THintWindow::ReleaseHandle() { Handle()->hide(); }

// The region is kept twice: as the widget's mask, which cuts the window's shape, and as
// rectangles, which WindowRegionContains and FrameWindowRegion work from. Both have to change
// together. CornerW and CornerH are whole corner diameters, so 16 gives a radius of 8.
void THintWindow::SetWindowRegion(const TRect& Rect, int32_t CornerW, int32_t CornerH, const std::vector<TPoint>& Tail) {
  QPainterPath path;
  path.addRoundedRect(QRectF(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), CornerW / 2.0, CornerH / 2.0);
  QRegion region(path.toFillPolygon().toPolygon());
  if (Tail.size() >= 3) {
    QPolygon tail;
    for (const TPoint& p : Tail) tail << QPoint(p.X, p.Y);
    region += QRegion(tail);
  }
  FHasRegion = true;
  FRegionRects.clear();
  for (const QRect& r : region) FRegionRects.push_back(Bounds(r.x(), r.y(), r.width(), r.height()));
  Handle()->setMask(region);
}

void THintWindow::ClearWindowRegion() {
  FHasRegion = false;
  FRegionRects.clear();
  Handle()->clearMask();
}

bool THintWindow::WindowRegionContains(TPoint P) const {
  if (!FHasRegion) return PtInRect(GetClientRect(), P);
  return std::any_of(FRegionRects.begin(), FRegionRects.end(), [P](const TRect& R) { return PtInRect(R, P); });
}

namespace {

// Hands the press a press-through hint window takes on to the program's window under it: the hint
// window hears of it (MouseDown, which hides it), and the window under the point gets the same
// press. The desktop lets the pointer go once the window that took the press is gone, so the
// release comes to that window by itself and the click is whole.
class TPressThroughWatch : public QObject {
public:
  // The filter is a child of the hint's widget and is deleted with it; Qt drops a deleted filter
  // from the application by itself.
  explicit TPressThroughWatch(THintWindow* Window) : QObject(Window->Handle()), FWindow(Window) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    // Each press comes to its top-level window first and then to the widgets: the window's alone
    // counts.
    QWidget* own = FWindow->Handle();
    // The filter sits on the application, so events of other objects pass here too; false lets
    // them go on unchanged.
    if (E->type() != QEvent::MouseButtonPress || Watched != own->windowHandle() || !own->isVisible()) return false;
    auto* press = static_cast<QMouseEvent*>(E);
    const QPointF global = press->globalPosition();
    const QPoint p = own->mapFromGlobal(global.toPoint());
    // Any button but the right and the middle one is reported to the hint as the left. The press
    // passed on below keeps its real button.
    const TMouseButton button = press->button() == Qt::RightButton  ? mbRight
                                : press->button() == Qt::MiddleButton ? mbMiddle
                                                                      : mbLeft;
    FWindow->MouseDown(button, ShiftStateOf(press->modifiers()), p.x(), p.y());
    own->hide();
    if (QWindow* under = ProgramWindowAt(global.toPoint(), own->windowHandle())) {
      QMouseEvent again(QEvent::MouseButtonPress, under->mapFromGlobal(global), global, press->button(),
                        press->buttons(), press->modifiers());
      // The new press runs through the application's filters again, this one included. It is
      // addressed to another window, so it is let through and does not loop.
      QCoreApplication::sendEvent(under, &again);
    }
    // The original press ends here even when no window lies under the hint; passed on, it would
    // reach the hint's own widget as a second press.
    return true;
  }

private:
  // The program's shown window at the desktop point Global other than Except and the hints (the
  // focused one where several hold it).
  static QWindow* ProgramWindowAt(QPoint Global, const QWindow* Except) {
    QWindow* found = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (w == Except || !w->isVisible() || w->type() == Qt::ToolTip || !w->geometry().contains(Global)) continue;
      // A focused window that holds the point ends the search at once, even after another match.
      // Without one, the first match in Qt's list is taken.
      if (w == QGuiApplication::focusWindow()) return w;
      if (!found) found = w;
    }
    return found;
  }

  THintWindow* FWindow;
};

}  // namespace

void THintWindow::SetPressThrough() {
  // The filter goes on the application, which must exist by now, because the press has to be
  // caught at the top-level window before the widgets get it. Each call adds another filter, so
  // one call per window is enough.
  QCoreApplication::instance()->installEventFilter(new TPressThroughWatch(this));
}

// Scans the box around the region and paints a pixel that lies inside while its left, right, upper
// or lower neighbour lies outside; diagonal neighbours do not count. In a plain 4 by 4 square this
// paints the 12 edge pixels and skips the inner 4. Without a region nothing is drawn.
void THintWindow::FrameWindowRegion() {
  if (!FHasRegion || FRegionRects.empty()) return;
  TRect box;
  for (const TRect& r : FRegionRects) box = UnionRect(box, r);
  TCanvas* c = GetCanvas();
  const TColor color = c->Brush.Color;
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    for (int32_t x = box.Left; x < box.Right; ++x) {
      if (!WindowRegionContains({x, y})) continue;
      if (WindowRegionContains({x - 1, y}) && WindowRegionContains({x + 1, y}) && WindowRegionContains({x, y - 1}) &&
          WindowRegionContains({x, y + 1}))
        continue;
      c->SetPixel(x, y, color);
    }
  }
}

void THintWindow::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  // A clear brush keeps the text from painting a box of its own over the background.
  c->Brush.Style = bsClear;
  c->TextOut(3, 2, GetCaption());
}

void THintWindow::PaintFrame() {
  // A derived window drops the border by leaving WS_BORDER out in its CreateParams.
  if (!(FParams.Style & WS_BORDER)) return;
  GetCanvas()->Brush = {clWindowFrame, bsSolid};
  GetCanvas()->FrameRect(GetClientRect());
}

// ---------------------------------------------------------------------------------------------
// Showing hints

namespace {

struct THintState {
  TOwned<THintWindow> Window;
  // The timer is a child of the window's widget, so it goes when the widget goes, and the QPointer
  // then turns null by itself.
  QPointer<QTimer> HideTimer;
};

THintState& HintState() {
  static THintState state;
  return state;
}

}  // namespace

THintWindow* ShowHintWindow(const THintInfo& Info) {
  THintState& s = HintState();
  // Forced, so that the former window is gone whatever its ShouldHideHint says, and its timer
  // cannot hide the new hint.
  HideHintWindow(true);
  s.Window = Info.HintWindowClass ? Info.HintWindowClass() : TOwned<THintWindow>(New<THintWindow>());
  s.Window->Color = Info.HintColor;
  TRect r = s.Window->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
  r = {r.Left + Info.HintPos.X, r.Top + Info.HintPos.Y, r.Right + Info.HintPos.X, r.Bottom + Info.HintPos.Y};
  const TRect work = Screen().GetWorkAreaRect();
  if (work.Width() > 0 && work.Height() > 0) {
    // A hint that runs over the right or bottom edge is moved back by the excess, its size
    // unchanged: with the work area ending at 1920 and the hint at 1950, dx is -30. The left and
    // top edges are not checked.
    const int32_t dx = r.Right > work.Right ? work.Right - r.Right : 0;
    const int32_t dy = r.Bottom > work.Bottom ? work.Bottom - r.Bottom : 0;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  s.Window->ActivateHint(r, Info.HintStr);
  if (Info.HideTimeout > 0) {
    s.HideTimer = new QTimer(s.Window->Handle());
    s.HideTimer->setSingleShot(true);
    // Unforced, so the window may refuse; the timer fires once and does not ask again. It also
    // leaves the window, and this timer under it, alive while the signal is being delivered.
    QObject::connect(s.HideTimer, &QTimer::timeout, [] { HideHintWindow(false); });
    s.HideTimer->start(Info.HideTimeout);
  }
  return s.Window.get();
}

// An unforced hide keeps the hidden window, and CurrentHintWindow goes on returning it until the
// next forced hide or ShowHintWindow. A forced one gives up the window, so pointers got from
// either function must not be used afterwards.
void HideHintWindow(bool Force) {
  THintState& s = HintState();
  if (!s.Window) return;
  if (!Force && !s.Window->ShouldHideHint()) return;
  s.Window->ReleaseHandle();
  if (Force) s.Window.reset();
}

THintWindow* CurrentHintWindow() { return HintState().Window.get(); }

int32_t GetHintPause() { return HintPause; }

void SetHintPause(int32_t Value) { HintPause = Value; }
