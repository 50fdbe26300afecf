/*
 * Checks a base control inside a shown host window: where it puts its view and scroll bars, how
 * bar positions and the view's offset follow each other, and how keys and the wheel become
 * commands. TControlHost builds the control and sends it Qt events directly, so a test can read
 * their effect as soon as the call returns. The view's Executed list records the command numbers
 * it was given; the held-key and wheel tests clear it before counting. The held-key test also runs
 * the event loop, since the run-on commands come from there.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

#include "foundation/view/BaseControls.h"
#include "platform/controls/ScrollBars.h"
#include "foundation/tests/ViewHost.h"

namespace {

// A control whose arrow keys scroll, as derived controls map them.
class TArrowControl : public TBaseControl {
public:
  using TBaseControl::TBaseControl;
  int32_t KeyToCommandNo(uint16_t Key, TShiftState Shift) override {
    if (Key == VK_DOWN && Shift.Empty()) return cmScrollDown;
    return TBaseControl::KeyToCommandNo(Key, Shift);
  }
};

struct TControlHost {
  explicit TControlHost(bool Plain = true) {
    EnsureQtApp();
    Host.reset(New<TWinControl>(nullptr));
    Host->SetBounds(0, 0, 500, 600);
    Host->Show();
    Control = Plain ? New<TBaseControl>(Host.get())
                    : New<TArrowControl>(Host.get(), TDataItemClass::Of<TBaseStyle>(), ViewClassOf<TPagedView>());
    Control->SetParent(Host.get());
    Control->SetBounds(0, 0, 300, 400);
  }
  // The cast is unchecked, so it holds only while the view is a TPagedView; the tests that call it
  // pass Plain as false, which names that view class.
  TPagedView* Paged() const { return static_cast<TPagedView*>(Control->GetView()); }
  void Key(QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, bool Repeat = false) {
    QKeyEvent e(Type, Key, Modifiers, QString(), Repeat);
    QApplication::sendEvent(Control->Handle(), &e);
  }
  // Delta is the vertical wheel angle, 120 for one notch. The result tells whether the control
  // took the event; false means it left the event to others.
  bool Wheel(int Delta, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWheelEvent e(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, Delta), Qt::NoButton, Modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(Control->Handle(), &e);
    return e.isAccepted();
  }

  TOwned<TWinControl> Host;
  TBaseControl* Control;
};

}  // namespace

TEST(BaseControl, PlainControlShowsThePaperAndBothBars) {
  TControlHost h;
  TBaseControl* c = h.Control;
  const int32_t s = ScrollBarThickness();
  EXPECT_TRUE(c->GetStyle()->GetPaperVisible());
  EXPECT_TRUE(c->GetHScrollBar()->GetVisible());
  EXPECT_TRUE(c->GetVScrollBar()->GetVisible());
  // A border of 2 on each side and the bar thickness s come off the 300 by 400 control: with s =
  // 17 the view ends at 281, 381.
  EXPECT_EQ(c->GetViewRect(), (TRect{2, 2, 298 - s, 398 - s}));
  EXPECT_EQ(c->GetView()->GetBoundsRect(), c->GetViewRect());
  // The bar is 396 - s high, as high as the view, so the corner where the two bars would meet
  // stays free.
  EXPECT_EQ(c->GetVScrollBar()->GetBoundsRect(), (Bounds(298 - s, 2, s, 396 - s)));
  c->SetStyleIndex(0);
  EXPECT_TRUE(c->GetStyle()->GetPaperVisible());

  c->SetBorderStyle(cbNone);
  EXPECT_EQ(c->GetView()->GetBoundsRect(), (TRect{0, 0, 300 - s, 400 - s}));
  c->GetStyle()->SetVScrollBarVisible(false);
  EXPECT_FALSE(c->GetVScrollBar()->GetVisible());
  // Hiding the vertical bar gives its width back to the view; the horizontal bar still takes s
  // from the height.
  EXPECT_EQ(c->GetView()->GetBoundsRect(), (TRect{0, 0, 300, 400 - s}));
}

TEST(BaseControl, ScrollBarsFollowTheViewAndMoveIt) {
  TControlHost h;
  TBaseControl* c = h.Control;
  TBaseView* v = c->GetView();
  c->GetStyle()->SetRatioValue(100);
  TScrollBar* bar = c->GetVScrollBar();
  const int32_t height = v->GetClientHeight();
  EXPECT_TRUE(bar->GetEnabled());
  // The page size counts within the range: with a height of 380 and an offset limit of 100 the
  // maximum is 479, and the bar's end position is 479 - 380 = 99.
  EXPECT_EQ(bar->GetMax(), height + v->GetOffsetLimitY() - 1);
  EXPECT_EQ(bar->GetPageSize(), height);
  EXPECT_EQ(bar->GetSmallChange(), 19);

  bar->Scroll(scLineDown);
  // The view's offset is the bar's position negated, so one line down reads as -19.
  EXPECT_EQ(v->GetOffset().Y, -19);
  bar->Scroll(scBottom);
  EXPECT_EQ(v->GetOffset().Y, -(bar->GetMax() - bar->GetPageSize()));
  c->ExecuteCommand(cmScrollTop, 0);
  EXPECT_EQ(bar->GetPosition(), 0);
  c->ExecuteCommand(cmScrollDown, 0);
  EXPECT_EQ(bar->GetPosition(), 19);

  // A page area lower than the view leaves the bar shown but disabled.
  c->GetStyle()->SetRatioValue(10);
  EXPECT_TRUE(bar->GetVisible());
  EXPECT_FALSE(bar->GetEnabled());
}

TEST(BaseControl, ReversedTilingPutsTheStartAtTheBarsEnd) {
  EnsureQtApp();
  TOwned<TWinControl> host(New<TWinControl>(nullptr));
  host->SetBounds(0, 0, 400, 400);
  host->Show();
  TBaseControl* c = New<TBaseControl>(host.get(), TDataItemClass::Of<TReversedStyle>(), ViewClassOf<TPagedView>());
  c->SetParent(host.get());
  c->SetBounds(0, 0, 300, 400);
  c->GetStyle()->SetRatioValue(100);
  c->GetStyle()->SetPaperVisible(true);
  TScrollBar* bar = c->GetVScrollBar();
  ASSERT_TRUE(bar->GetEnabled());
  // Here offset 0 belongs to the bar's end position, so scrolling one line up from it makes the
  // offset positive.
  EXPECT_EQ(bar->GetPosition(), bar->GetMax() - bar->GetPageSize());
  bar->Scroll(scLineUp);
  EXPECT_EQ(c->GetView()->GetOffset().Y, 19);
}

TEST(BaseControl, KeysRunTheViewsCommands) {
  TControlHost h;
  const int32_t before = h.Control->GetStyle()->GetRatioValue();
  h.Key(QEvent::KeyPress, Qt::Key_PageUp, Qt::ControlModifier);
  h.Key(QEvent::KeyRelease, Qt::Key_PageUp, Qt::ControlModifier);
  // The expected percentage comes from the view's own ratio, so the size of one zoom step is not
  // fixed here; the next check proves that the ratio moved at all.
  EXPECT_EQ(h.Control->GetStyle()->GetRatioValue(), RoundEven(h.Control->GetView()->GetRatio() * 100));
  EXPECT_NE(h.Control->GetStyle()->GetRatioValue(), before);
}

TEST(BaseControl, AHeldArrowKeyRunsOnAfterAHundredRepeats) {
  TControlHost h(false);
  TPagedView* v = h.Paged();
  h.Control->GetStyle()->SetRatioValue(800);
  v->Executed.clear();
  h.Key(QEvent::KeyPress, Qt::Key_Down);
  for (int i = 0; i < 100; ++i) h.Key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
  EXPECT_EQ(v->Executed.size(), 101u);
  // The first press is not a repeat: 101 commands have run, but only 100 repeats are counted.
  EXPECT_EQ(h.Control->GetRepeatCount(), 100);
  // The next repeat runs the command on until the key comes up, from the event loop: the key's
  // handling runs no events (a call waiting in the queue stays there), and the key's further
  // repeats add nothing.
  bool waiting = true;
  QMetaObject::invokeMethod(h.Control->Handle(), [&] { waiting = false; }, Qt::QueuedConnection);
  h.Key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
  h.Key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
  // Of the two repeats just sent, the first runs the command and the second adds nothing, hence
  // 101 + 1.
  EXPECT_EQ(v->Executed.size(), 102u);
  EXPECT_TRUE(waiting);
  // The time limit turns a command that does not run on into a failed check instead of an endless
  // loop.
  QElapsedTimer waited;
  waited.start();
  while (v->Executed.size() < 105u && waited.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_GE(v->Executed.size(), 105u);
  EXPECT_EQ(v->Executed, std::vector<int32_t>(v->Executed.size(), cmScrollDown));

  h.Key(QEvent::KeyRelease, Qt::Key_Down);
  EXPECT_FALSE(IsKeyDown(VK_DOWN));
  EXPECT_EQ(h.Control->GetRepeatCount(), 0);
  // The count is taken after the release; a timer still running would raise it during the five
  // intervals of event handling that follow.
  const size_t ran = v->Executed.size();
  waited.restart();
  while (waited.elapsed() < 5 * TBaseControl::RepeatInterval) QApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(v->Executed.size(), ran);
}

TEST(BaseControl, WheelNotchesRunTheirCommands) {
  TControlHost h(false);
  TPagedView* v = h.Paged();
  h.Control->GetStyle()->SetRatioValue(100);
  h.Control->GetStyle()->SetPaperVisible(true);
  v->Executed.clear();
  EXPECT_TRUE(h.Wheel(-120));
  // The round brackets matter: they make one cmScrollDown for each scroll line, while braces would
  // make a list of two numbers.
  EXPECT_EQ(v->Executed, (std::vector<int32_t>(WheelScrollLines(), cmScrollDown)));
  EXPECT_EQ(v->GetOffset().Y, -19 * WheelScrollLines());
  v->Executed.clear();
  EXPECT_TRUE(h.Wheel(120, Qt::ControlModifier));
  EXPECT_EQ(v->Executed, (std::vector<int32_t>(WheelScrollLines(), cmScrollLeft)));
  v->Executed.clear();
  EXPECT_FALSE(h.Wheel(-120, Qt::ShiftModifier));  // no command: the platform goes on with it
  // The view is handed command 0 once, not once for each scroll line.
  EXPECT_EQ(v->Executed, (std::vector<int32_t>{0}));
}

TEST(BaseControl, TabsAreWantedOnlyWhenAskedFor) {
  TControlHost h;
  // The tab flag is part of the mask so that its absence is checked too: arrows 1, all keys 4 and
  // characters 0x80 give 0x85, without tab's 2.
  EXPECT_EQ(h.Control->GetDlgCode() & (DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB), 0x85u);
  h.Control->SetWantTabs(true);
  EXPECT_TRUE(h.Control->GetDlgCode() & DLGC_WANTTAB);
}
