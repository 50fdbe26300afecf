/*
 * Sends Qt events to a shown window and checks how they reach the controls on it: painting,
 * scrolling, keys, clicks, drags, hints, timers and posted calls. THost owns the window and turns
 * window points into mouse and hint events; TPatch is the control under test and records its clips
 * and drag states for the checks. The tests compare whole logs, so the order of events matters as
 * much as their number. Held keys, the cursor and the hint window are kept outside the window and
 * outlast it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Hints.h"
#include "platform/controls/ScrollBars.h"
#include "testsupport/TestSupport.h"
#include "platform/system/Timers.h"

namespace {

// Fills what it is asked to paint and notes the clip rectangles.
class TPatch : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;
  TColor Color = clRed;
  // Passed back as the answer to the hint message; anything but 0 refuses the hint.
  int32_t HintResult = 0;
  std::vector<TRect> Clips;
  std::vector<std::string> Log;
  // Runs at the end of Paint, while the window is still painting; empty in most tests.
  std::function<void()> DuringPaint;

  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override {
    // State is the index, so the names must stand in the order of TDragState's values.
    static const char* const names[] = {"enter", "leave", "move"};
    Log.push_back(std::string(names[State]));
    // OnDragOver is left to the base class; without this call a target's handler could not accept
    // the drag.
    TGraphicControl::DragOver(Source, X, Y, State, Accept);
  }

  void HintShow(TCMHintShow& Message) override { Message.Result = HintResult; }

protected:
  void Paint() override {
    // The clip on entry shows how much was marked for painting, in the control's own coordinates.
    Clips.push_back(GetCanvas()->GetClipRect());
    GetCanvas()->Brush = {Color, bsSolid};
    GetCanvas()->FillRect(GetClientRect());
    if (DuringPaint) DuringPaint();
  }
};

struct THost {
  THost() {
    EnsureQtApp();
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, 300, 200);
    Window->Show();
  }
  TPatch* Patch(TRect R) {
    TPatch* p = New<TPatch>(Window.get());
    p->SetParent(Window.get());
    p->SetBounds(R.Left, R.Top, R.Width(), R.Height());
    return p;
  }
  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
    QWidget* w = Window->Handle();
    // The cursor is put at the same screen point before the event goes out, so code that asks for
    // the cursor and code that reads the event agree.
    SetCursorPos({w->mapToGlobal(P).x(), w->mapToGlobal(P).y()});
    // The left button is named in every event, moves included; Buttons tells whether it is held.
    QMouseEvent e(Type, QPointF(P), QPointF(w->mapToGlobal(P)), Qt::LeftButton, Buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // The desktop asks for the hint at P.
  void AskHint(QPoint P) {
    QWidget* w = Window->Handle();
    QHelpEvent e(QEvent::ToolTip, P, w->mapToGlobal(P));
    QApplication::sendEvent(w, &e);
  }
  TOwned<TWinControl> Window;
};

}  // namespace

TEST(Controls, GraphicControlsPaintOnUpdateIntoTheirImage) {
  THost h;
  TPatch* p = h.Patch({10, 10, 60, 40});
  p->Update();
  ASSERT_EQ(p->Clips.size(), 1u);
  EXPECT_EQ(p->Clips[0], (TRect{0, 0, 50, 30}));
  p->Update();  // nothing marked
  EXPECT_EQ(p->Clips.size(), 1u);
  p->Color = clBlue;
  // Paint fills the whole control in blue, but the clip lets through just this rectangle. The
  // image keeps the rest from the first paint, so 6, 6 turns blue and 20, 20 stays red.
  p->InvalidateRect({5, 5, 10, 8});
  p->Update();
  ASSERT_EQ(p->Clips.size(), 2u);
  EXPECT_EQ(p->Clips[1], (TRect{5, 5, 10, 8}));
  EXPECT_EQ(p->GetCanvas()->GetPixel(6, 6), clBlue);
  EXPECT_EQ(p->GetCanvas()->GetPixel(20, 20), clRed);
  EXPECT_EQ(p->GetCanvas()->GetClipRect(), (TRect{0, 0, 50, 30}));  // drawing outside painting sees it all
}

TEST(Controls, ScrollDCMovesThePictureWithinTheClip) {
  auto b = MakeTestBitmap(6, 4);
  TCanvas* c = b->GetCanvas();
  c->SetPixel(1, 1, clRed);
  c->SetPixel(4, 2, clBlue);
  // Everything moves by one to the right and one down. Red goes from 1, 1 to 2, 2; blue would go
  // from 4, 2 to 5, 3, but the clip ends before column 5, so it is lost.
  ScrollDC(c, 1, 1, {0, 0, 6, 4}, {0, 0, 5, 4});
  EXPECT_EQ(PixelRows(*b), (std::vector<std::string>{"......",
                                                    "......",
                                                    "..r...",
                                                    "......"}));
}

TEST(Controls, ScrollBarCodesGoThroughTheScrollEvent) {
  THost h;
  TOwned<TScrollBar> bar(New<TScrollBar>(nullptr));
  bar->SetParent(h.Window.get());
  bar->SetMax(100);
  bar->SetPageSize(10);
  bar->SetSmallChange(1);
  bar->SetLargeChange(10);
  std::vector<std::pair<TScrollCode, int32_t>> seen;
  bar->OnScroll = [&](TObject*, TScrollCode Code, int32_t& Pos) {
    seen.push_back({Code, Pos});
    if (Pos > 50) Pos = 50;  // the handler may hold the bar back
  };
  struct Case {
    TScrollCode code;
    int32_t pos, reported, position;
  };
  // The cases share one bar and start where the last one ended: 0, 1, 11, 10, 30, 50, 0. With a
  // maximum of 100 and a page of 10 the bottom is 100 - 10 + 1 = 91; the handler is told 91 and
  // holds the bar at 50. Changing the order changes the expected numbers.
  const Case cases[] = {
      {scLineDown, 0, 1, 1}, {scPageDown, 0, 11, 11}, {scLineUp, 0, 10, 10},
      {scTrack, 30, 30, 30}, {scBottom, 0, 91, 50},   {scTop, 0, 0, 0},
  };
  for (const Case& c : cases) {
    seen.clear();
    bar->Scroll(c.code, c.pos);
    ASSERT_FALSE(seen.empty()) << c.code;
    // Just the first report is compared, so a scroll may send more after it.
    EXPECT_EQ(seen.front(), std::make_pair(c.code, c.reported));
    EXPECT_EQ(bar->GetPosition(), c.position) << c.code;
  }
}

TEST(Controls, KeysArriveAsVirtualKeysWithShiftState) {
  THost h;
  std::vector<std::pair<uint16_t, bool>> keys;
  h.Window->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState Shift) { keys.push_back({Key, Shift.Contains(ssCtrl)}); };
  for (int key : {Qt::Key_Down, Qt::Key_PageUp, Qt::Key_A, Qt::Key_F2}) {
    QKeyEvent e(QEvent::KeyPress, key, key == Qt::Key_PageUp ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(h.Window->Handle(), &e);
  }
  // Letters arrive as their capital's character code, and F2 is the code after VK_F1. Ctrl went
  // with PageUp alone.
  EXPECT_EQ(keys, (std::vector<std::pair<uint16_t, bool>>{
                      {VK_DOWN, false}, {VK_PRIOR, true}, {static_cast<uint16_t>('A'), false}, {VK_F1 + 1, false}}));
  EXPECT_TRUE(IsKeyDown(VK_DOWN));
  // The key state follows the events sent to the window, so the key counts as held until this
  // release arrives.
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(h.Window->Handle(), &up);
  EXPECT_FALSE(IsKeyDown(VK_DOWN));
}

TEST(Controls, ClicksAndDoubleClicksReachTheControlUnderTheMouse) {
  THost h;
  TPatch* p = h.Patch({10, 10, 60, 40});
  std::vector<std::string> log;
  p->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int32_t X, int32_t Y) {
    log.push_back("down " + std::to_string(X) + "," + std::to_string(Y) + (Shift.Contains(ssDouble) ? " double" : ""));
  };
  p->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { log.push_back("up"); };
  p->OnClick = [&](TObject*) { log.push_back("click"); };
  p->OnDblClick = [&](TObject*) { log.push_back("dblclick"); };
  h.Mouse(QEvent::MouseButtonPress, {20, 15}, Qt::LeftButton);
  h.Mouse(QEvent::MouseButtonRelease, {20, 15}, Qt::NoButton);
  h.Mouse(QEvent::MouseButtonDblClick, {20, 15}, Qt::LeftButton);
  h.Mouse(QEvent::MouseButtonRelease, {20, 15}, Qt::NoButton);
  // The window point 20, 15 is 10, 5 in the control, which starts at 10, 10. A click fires before
  // its mouse up and a double click before its mouse down; the release after a double click brings
  // no second click.
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,5", "click", "up", "dblclick", "down 10,5 double", "up"}));
}

TEST(Controls, DragAndDropBetweenControls) {
  THost h;
  TPatch* source = h.Patch({10, 10, 60, 60});
  TPatch* target = h.Patch({100, 10, 150, 60});
  target->OnDragOver = [](TObject*, TObject*, int32_t, int32_t, TDragState, bool& Accept) { Accept = true; };
  std::vector<std::string> log;
  target->OnDragDrop = [&](TObject*, TObject* Source, int32_t X, int32_t Y) {
    log.push_back(std::string(Source == source ? "drop from source at " : "drop at ") + std::to_string(X) + "," +
                  std::to_string(Y));
  };
  source->OnEndDrag = [&](TObject*, TObject* Target, int32_t, int32_t) {
    log.push_back(Target == target ? "ended on target" : "ended nowhere");
  };
  // The drag does not start at once but after a move of more than 5 pixels: 24 is 4 away from the
  // press at 20, 30 is 10 away.
  source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { source->BeginDrag(false, 5); };
  h.Mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton);
  h.Mouse(QEvent::MouseMove, {24, 20}, Qt::LeftButton);  // within the threshold
  EXPECT_FALSE(source->Dragging());
  h.Mouse(QEvent::MouseMove, {30, 20}, Qt::LeftButton);
  EXPECT_TRUE(source->Dragging());
  h.Mouse(QEvent::MouseMove, {110, 20}, Qt::LeftButton);
  h.Mouse(QEvent::MouseMove, {112, 22}, Qt::LeftButton);
  h.Mouse(QEvent::MouseButtonRelease, {112, 22}, Qt::NoButton);
  // The source is also the first control the drag is over, so it gets its own enter, and a leave
  // when the mouse reaches the target.
  EXPECT_EQ(source->Log, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_EQ(target->Log, (std::vector<std::string>{"enter", "move"}));
  // The drop comes before the end of the drag and in the target's coordinates: 112 - 100 and 22 -
  // 10 give 12, 12.
  EXPECT_EQ(log, (std::vector<std::string>{"drop from source at 12,12", "ended on target"}));
  EXPECT_FALSE(source->Dragging());
}

TEST(Controls, HintsShowInTheHintWindowWhileTheMouseStaysInTheirRectangle) {
  struct Case {
    const char* name;
    bool showHint;
    int32_t result;
    bool shown;
  };
  const Case cases[] = {
      {"hint wanted", true, 0, true},
      {"hints off", false, 0, false},
      {"the control refuses", true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    THost h;
    TPatch* p = h.Patch({10, 10, 60, 40});
    p->SetShowHint(c.showHint);
    p->SetHint("予定の説明");
    p->HintResult = c.result;
    h.AskHint({20, 15});
    THintWindow* hint = CurrentHintWindow();
    ASSERT_EQ(hint != nullptr, c.shown);
    if (!hint) continue;
    EXPECT_EQ(hint->GetCaption(), "予定の説明");
    EXPECT_TRUE(hint->Handle()->isVisible());
    const QPoint at = h.Window->Handle()->mapToGlobal(QPoint(20, 15));
    // The hint opens 16 pixels below the point asked about, with the same left edge.
    EXPECT_EQ(hint->GetBoundsRect().TopLeft(), (TPoint{at.x(), at.y() + 16}));
    h.Mouse(QEvent::MouseMove, {40, 30}, Qt::NoButton);
    EXPECT_TRUE(hint->Handle()->isVisible());
    // The earlier move to 40, 30 was still within the control's 10 to 60 by 10 to 40; this one is
    // outside. It hides the window without destroying it, so the pointer can still be used.
    h.Mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton);
    EXPECT_FALSE(hint->Handle()->isVisible());
    // The next case may expect no current hint window at all, so this one is dismissed before its
    // host goes.
    HideHintWindow(true);
  }
}

TEST(Controls, TimerTicksInTheEventLoop) {
  EnsureQtApp();
  TOwned<TTimer> timer(New<TTimer>());
  int32_t ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  // The timer is on from the start; setting the interval is enough to make it tick.
  timer->SetInterval(10);
  QElapsedTimer wait;
  wait.start();
  while (ticks == 0 && wait.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GT(ticks, 0);
  timer->SetEnabled(false);
  // The count is taken after the stop, so a tick that arrives later in the event loop would show
  // up as a difference.
  const int32_t stopped = ticks;
  QApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(ticks, stopped);
}

// No event runs inside a window's paint, whose paint device lives only as long as the paint: a
// control that asks for pending events while it paints is refused, the refusal is counted, and a
// call posted before the paint runs once the paint has ended.
TEST(Controls, APaintThatAsksForEventsIsRefused) {
  THost h;
  TPatch* p = h.Patch({10, 10, 60, 40});
  // Runs what the new window has pending, its first paint included, so that the clips counted
  // below come from the one forced repaint.
  ProcessMessages();
  p->Clips.clear();
  // The count runs on for the whole program, so the test compares it with its value here.
  const int refused = MessagesRefusedInPaints();
  bool ran = false, ranInThePaint = false;
  p->DuringPaint = [&] {
    ProcessMessages();
    ranInThePaint = ran;
  };
  PostControlCall(h.Window.get(), [&] { ran = true; });
  p->Invalidate();
  h.Window->Handle()->repaint();
  ASSERT_EQ(p->Clips.size(), 1u);
  EXPECT_FALSE(ranInThePaint);
  EXPECT_FALSE(ran);
  EXPECT_EQ(MessagesRefusedInPaints(), refused + 1);
  // The hook goes before events are run again: a paint among them would ask once more and raise
  // the count of refusals.
  p->DuringPaint = nullptr;
  ProcessMessages();
  EXPECT_TRUE(ran);
  EXPECT_EQ(MessagesRefusedInPaints(), refused + 1);
}
