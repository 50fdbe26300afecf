/*
 * Exercises the balloon window that ShowBalloon opens and CloseBalloon takes away, reached through
 * the global BalloonForm, which is null while none is open. The tests compare its size, position,
 * tail, window region and drawn pixels with values worked out from the point asked for, and close
 * it by a press, by timer ticks or by CloseBalloon. Because BalloonForm is shared state, a test
 * that runs to its end leaves it null and calls Settle, so that the next one starts with no
 * balloon.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "styleview/layout/Balloons.h"
#include "testsupport/TestSupport.h"

namespace {

// Ticks the balloon's countdown N times, as its timer does once a second.
void Tick(int N) {
  // BalloonForm is read again before every tick, because a tick may close the balloon and set it
  // to null; the loop then stops early instead of reaching through a null pointer.
  for (int i = 0; i < N && BalloonForm; ++i) BalloonForm->GetTimer()->OnTimer(BalloonForm->GetTimer());
}

// Frees what closing released.
void Settle() { QApplication::processEvents(); }

}  // namespace

TEST(Balloons, PlacementPositionAndShapeFollowThePointAndTheRoomAroundIt) {
  EnsureQtApp();
  const int32_t screenH = Screen().GetHeight();
  ASSERT_GT(screenH, 200);
  struct Case {
    const char* Name;
    int32_t X, Y, Placement;
    int32_t Resolved;
  };
  const Case cases[] = {
      {"room above and to the left", 400, 300, bpAuto, bpAboveLeft},
      {"room above only", 40, 300, bpAuto, bpAboveRight},
      {"room to the left only", 400, 5, bpAuto, bpBelowLeft},
      {"near the top-left corner of the screen", 20, 3, bpAuto, bpBelowRight},
      {"asked below to the right", 400, 300, bpBelowRight, bpBelowRight},
      {"no tail", 100, 120, bpNoTail, bpNoTail},
      {"above, but the top is kept on the screen", 400, 5, bpAboveLeft, bpAboveLeft},
      {"below, but the bottom is kept on the screen", 400, screenH - 3, bpBelowRight, bpBelowRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowBalloon(c.X, c.Y, "明日の予定\r\n会議", c.Placement, 0);
    ASSERT_NE(BalloonForm, nullptr);
    TBalloonForm* b = BalloonForm;
    EXPECT_EQ(b->GetPlacement(), c.Resolved);
    const int32_t w = b->GetWidth(), h = b->GetHeight();
    const TRect text = b->GetTextRect();
    const int32_t m = text.Left;
    ASSERT_GT(m, 0);
    const bool tail = c.Resolved != bpNoTail;
    // The tail adds 12 pixels to the height, and its tip lies 15 pixels in from the balloon's
    // side; without a tail both are 0.
    const int32_t t = tail ? 12 : 0, o = tail ? 15 : 0;
    EXPECT_EQ(h, text.Height() + 2 * m + t);
    EXPECT_EQ(w, text.Width() + 2 * m);

    const bool above = c.Resolved == bpAboveLeft || c.Resolved == bpAboveRight;
    const bool left = c.Resolved == bpAboveLeft || c.Resolved == bpBelowLeft;
    // The tip has to land on c.X. With the tail on the right side it is at w - 15 inside the
    // window, so the window starts at c.X + 15 - w; with the tail on the left side it starts at
    // c.X - 15.
    int32_t x = c.Resolved == bpNoTail ? c.X : left ? c.X + o - w : c.X - o;
    int32_t y = above ? c.Y - h : c.Y;
    // Keeps the window on the screen vertically at the cost of the tip's height: with Y = 5 and
    // placement above, 5 - h is negative and becomes 0; with Y = screenH - 3 and placement below,
    // the top moves up to screenH - h.
    y = std::max(0, std::min(y, screenH - h));
    EXPECT_EQ(b->GetLeft(), x);
    EXPECT_EQ(b->GetTop(), y);
    // A balloon below its point carries the tail over the body, which pushes the text down by the
    // tail's 12 pixels. Above the point the tail hangs underneath and the text stays at the
    // margin.
    EXPECT_EQ(text.Top, m + (tail && !above ? t : 0));

    using P = std::vector<TPoint>;
    P expected;
    // The point with index 1 has the tip's X in all four shapes, though it is the tip itself only
    // in the two above; in the two below the tip comes first, at Y = 0. The placement without tail
    // expects an empty list.
    switch (c.Resolved) {
      case bpAboveLeft: expected = P{{w - 28, h - 14}, {w - 15, h}, {w - 15, h - 14}}; break;
      case bpAboveRight: expected = P{{15, h - 14}, {15, h}, {28, h - 14}}; break;
      case bpBelowLeft: expected = P{{w - 15, 0}, {w - 15, 12}, {w - 27, 12}}; break;
      case bpBelowRight: expected = P{{15, 0}, {15, 12}, {27, 12}}; break;
      default: break;
    }
    EXPECT_EQ(b->GetTail(), expected);
    // The window's shape: the body's middle, the tail near its tip, not the cut corners.
    EXPECT_TRUE(b->WindowRegionContains({w / 2, above ? (h - t) / 2 : t + (h - t) / 2}));
    if (tail) {
      // Three pixels from the tip the triangle is less than 3 pixels wide, so the probe sits one
      // pixel inside its upright side: w - 16 next to the side at w - 15, or 16 next to the one at
      // 15.
      const TPoint tip = above ? TPoint{left ? w - 16 : 16, h - 3} : TPoint{left ? w - 16 : 16, 3};
      EXPECT_TRUE(b->WindowRegionContains(tip));
      // Probes a corner of the body at the end away from the tail: the top one when the balloon is
      // above its point, the bottom one when it is below.
      EXPECT_FALSE(b->WindowRegionContains({above ? 0 : 0, above ? 0 : h - 1}));
      EXPECT_FALSE(b->WindowRegionContains({left ? 2 : w - 3, above ? h - 3 : 3}));  // beside the tail
    } else {
      // Without a tail the corners are not cut, so even the outermost pixel belongs to the window.
      EXPECT_TRUE(b->WindowRegionContains({0, 0}));
    }
  }
  CloseBalloon();
  Settle();
}

TEST(Balloons, TheWholeBalloonStaysOnTheScreenAndItsTailPointsAtThePointWherePossible) {
  EnsureQtApp();
  const int32_t screenW = Screen().GetWidth();
  struct Case {
    const char* Name;
    int32_t X, Y, Placement;
    int32_t TipX;  // where the tail's tip lies on the screen
  };
  // The first point would put the window at 10 - 15 = -5; the window has to stay at 0 or more, so
  // the tail moves within it to keep the tip at 10. For a point at 0 the tail cannot follow all
  // the way, and the tip stops at 7.
  const Case cases[] = {
      {"a point at the left edge, room above", 10, 300, bpAuto, 10},
      {"a point on the left edge itself", 0, 300, bpAuto, 7},
      {"asked to the right at the right edge", screenW - 30, 300, bpBelowRight, screenW - 30},
      {"asked to the left at the left edge", 30, 300, bpAboveLeft, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowBalloon(c.X, c.Y, "今日は 2026年12月17日(木)です。", c.Placement, 0);
    ASSERT_NE(BalloonForm, nullptr);
    const TBalloonForm* b = BalloonForm;
    EXPECT_GE(b->GetLeft(), 0);
    EXPECT_LE(b->GetLeft() + b->GetWidth(), screenW);
    ASSERT_EQ(b->GetTail().size(), 3u);
    // Index 1 serves both directions: it is the tip when the balloon is above, and the point
    // straight under the tip when it is below.
    EXPECT_EQ(b->GetLeft() + b->GetTail()[1].X, c.TipX);
  }
  CloseBalloon();
  Settle();
}

TEST(Balloons, APressOnTheBalloonClosesItAndStillReachesTheWindowUnderIt) {
  EnsureQtApp();
  ShowBalloon(300, 300, "今日は 2026年12月17日(木)です。", bpAuto, 0);
  ASSERT_NE(BalloonForm, nullptr);
  // Kept because the press sets BalloonForm to null, while the widget is still asked for its
  // visibility afterwards; it has to be used before Settle runs.
  QWidget* balloon = BalloonForm->Handle();
  struct TButtonWindow : QWidget {
    std::vector<QPoint> Presses;
    void mousePressEvent(QMouseEvent* E) override { Presses.push_back(E->position().toPoint()); }
  } under;
  // Twenty pixels larger on every side, so the balloon's centre surely lies over this window.
  under.setGeometry(balloon->geometry().adjusted(-20, -20, 20, 20));
  under.show();
  ASSERT_NE(under.windowHandle(), nullptr);
  // The desktop gives the press to the balloon, over the window.
  const QPoint global = balloon->mapToGlobal(balloon->rect().center());
  const QPointF local = balloon->mapFromGlobal(global);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Sent to the native window's QWindow rather than to the widget, so the event passes through
  // Qt's window-level delivery as a desktop press would.
  QApplication::sendEvent(balloon->windowHandle(), &press);
  EXPECT_EQ(BalloonForm, nullptr);
  EXPECT_FALSE(balloon->isVisible());
  // Comparing the whole list also proves that the press arrives once, not twice, and in the lower
  // window's own coordinates.
  EXPECT_EQ(under.Presses, std::vector<QPoint>{under.mapFromGlobal(global)});
  Settle();
}

TEST(Balloons, TheSeventhTickClosesAndASecondShowReusesTheWindowAndStartsAgain) {
  EnsureQtApp();
  ShowBalloon(300, 300, "今日は 12月13日 です", bpAuto, 200);
  TBalloonForm* first = BalloonForm;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->GetVisible());
  EXPECT_TRUE(first->GetTimer()->GetEnabled());
  EXPECT_EQ(first->GetTimer()->GetInterval(), 1000);
  EXPECT_EQ(first->GetCountdown(), 7);
  Tick(4);
  EXPECT_EQ(first->GetCountdown(), 3);

  // Shown while the first balloon is still open with 3 left: the same object takes the new text,
  // and its countdown goes back to 7. Six ticks then leave it open at the last count, and the
  // seventh closes it.
  ShowBalloon(200, 250, "移動しました", bpAuto, 0);
  EXPECT_EQ(BalloonForm, first);
  EXPECT_EQ(first->GetText(), "移動しました");
  EXPECT_EQ(first->GetCountdown(), 7);
  Tick(6);
  ASSERT_EQ(BalloonForm, first);
  Tick(1);
  EXPECT_EQ(BalloonForm, nullptr);
  Settle();

  CloseBalloon();  // nothing to close
  EXPECT_EQ(BalloonForm, nullptr);
}

TEST(Balloons, APressOnTheBalloonClosesIt) {
  EnsureQtApp();
  ShowBalloon(300, 300, "クリックで閉じる", bpAuto, 0);
  ASSERT_NE(BalloonForm, nullptr);
  QWidget* w = BalloonForm->Handle();
  const QPointF p(w->width() / 2.0, w->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  EXPECT_EQ(BalloonForm, nullptr);
  // A real click still delivers its release after the press has closed the balloon, so the widget
  // must survive until Settle and take the event without harm to the closed state.
  QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  Settle();
}

TEST(Balloons, TheOutlineAndTheTextAreDrawnInTheInfoColours) {
  EnsureQtApp();
  // Solid block characters give pixels in the pure text colour, which the exact comparison below
  // needs; smoothed thin strokes might hold only blends.
  ShowBalloon(300, 300, "■■■■", bpBelowRight, 0);
  ASSERT_NE(BalloonForm, nullptr);
  TBalloonForm* b = BalloonForm;
  TCanvas* c = b->GetCanvas();
  const int32_t w = b->GetWidth();
  // Placed below its point, the balloon has its tail in rows 0 to 11, so the body's outline is row
  // 12. The column w / 2 keeps clear of the tail near the left side.
  EXPECT_EQ(ColorToRGB(c->GetPixel(w / 2, 12)), ColorToRGB(clInfoText));       // top edge of the body
  EXPECT_EQ(ColorToRGB(c->GetPixel(w / 2, 13)), ColorToRGB(clInfoBk));         // inside, above the text
  const TRect t = b->GetTextRect();
  bool inked = false;
  for (int32_t x = t.Left; x < t.Right && !inked; ++x)
    inked = ColorToRGB(c->GetPixel(x, (t.Top + t.Bottom) / 2)) == ColorToRGB(clInfoText);
  EXPECT_TRUE(inked);
  CloseBalloon();
  Settle();
}

TEST(Balloons, TheWholeTextFitsTheBoxMadeForIt) {
  EnsureQtApp();
  // The greeting ends in a full stop that may not start a line: broken inside its own box, its
  // last two characters would fall below the box and never show.
  ShowBalloon(300, 300, "今日は 2026年12月14日(月)です。", bpBelowRight, 0);
  ASSERT_NE(BalloonForm, nullptr);
  TBalloonForm* b = BalloonForm;
  TCanvas* c = b->GetCanvas();
  const TRect t = b->GetTextRect();
  // The line height of "0" also stands for the width of one full-width character, which gives the
  // strip searched at the right end of the text.
  const int32_t cell = c->TextHeight("0");
  ASSERT_GE(t.Height(), cell);
  EXPECT_LT(t.Height(), 2 * cell) << "one line";
  // The full stop, in the last character's room of the line (smoothed text blends its edges
  // into the background, so any pixel apart from the background is ink).
  bool inked = false;
  for (int32_t x = t.Right - cell; x < t.Right && !inked; ++x)
    for (int32_t y = t.Top; y < t.Bottom && !inked; ++y) inked = ColorToRGB(c->GetPixel(x, y)) != ColorToRGB(clInfoBk);
  EXPECT_TRUE(inked);
  CloseBalloon();
  Settle();
}
