/*
 * Tests the tab strip from its plain layout functions up to real mouse and key input. The layout
 * functions decide which tabs fit; the rest are reached through the more button and its list,
 * whose choice goes back into the strip's tab index. Index changes, dragging and dropping all
 * report through OnTabChanged, so the tests count its calls.
 */
#include <gtest/gtest.h>

#include "platform/system/AppEvents.h"
#include "app/tests/ControlHosts.h"
#include "app/controls/CoolTabSets.h"

namespace {

// Captions carry the position at creation, so a test can tell tabs apart after they have moved or
// been hidden.
TCoolTabSet* MakeStrip(TControlHost& H, int32_t Width, int32_t Tabs) {
  auto* strip = H.Add<TCoolTabSet>();
  strip->SetBounds(0, 0, Width, 22);
  for (int32_t i = 0; i < Tabs; ++i) strip->Tabs()->Add("タブ" + std::to_string(i));
  return strip;
}

}  // namespace

TEST(CoolTabSet, HitRangesAndTheVisibleCount) {
  const std::vector<int32_t> widths{20, 30, 40};
  // The first range starts at half of 6, which is 3, and each is its text width plus 6 and 4 long:
  // 20 + 10 ends at 33, where the next one begins without a gap.
  EXPECT_EQ(TabHitRange(widths, 0, 6, 4), std::make_pair(3, 33));
  EXPECT_EQ(TabHitRange(widths, 1, 6, 4), std::make_pair(33, 73));
  EXPECT_EQ(TabHitRange(widths, 2, 6, 4), std::make_pair(73, 123));
  struct TCase {
    int32_t width, visible;
  };
  // A tab needs some room beyond its hit range to count as visible. The third range ends at 123,
  // yet a width of 134 still gives 2 tabs and 136 gives 3.
  for (const TCase c : {TCase{100, 2}, TCase{134, 2}, TCase{136, 3}, TCase{40, 0}}) EXPECT_EQ(VisibleTabCount(widths, c.width, 6, 4), c.visible) << c.width;
  EXPECT_EQ(VisibleTabCount({}, 100, 6, 4), 0);
  EXPECT_EQ(TabAtX(widths, 3, 10, 6, 4), 0);
  EXPECT_EQ(TabAtX(widths, 3, 2, 6, 4), -1);
  // The second argument is the number of visible tabs: x = 80 lies in the third range, but with
  // two visible it hits nothing.
  EXPECT_EQ(TabAtX(widths, 2, 80, 6, 4), -1);
  EXPECT_EQ(TabAtX(widths, 3, 80, 6, 4), 2);
}

TEST(CoolTabSet, TabIndexRunsOnChangeOrWhenForced) {
  TControlHost h;
  TCoolTabSet* strip = MakeStrip(h, 300, 0);
  std::vector<int32_t> changing;
  int changed = 0;
  strip->OnTabChanging = [&](TObject*, int32_t I) { changing.push_back(I); };
  strip->OnTabChanged = [&](TObject*) { ++changed; };
  strip->SetTabIndex(0);
  EXPECT_EQ(strip->GetTabIndex(), -1);  // no tabs: only -1
  strip->Tabs()->Add("一");
  strip->Tabs()->Add("二");
  strip->SetTabIndex(1);
  strip->SetTabIndex(1);
  // An index past the last tab is ignored and leaves the selection and the events alone.
  strip->SetTabIndex(5);
  EXPECT_EQ(changed, 1);
  // The flag lets one assignment of the same index raise the events and is then cleared, so the
  // next one is silent again. With the step to -1 this makes three changes.
  strip->ForceExecuteChangeEvent = true;
  strip->SetTabIndex(1);
  EXPECT_FALSE(strip->ForceExecuteChangeEvent);
  strip->SetTabIndex(1);
  strip->SetTabIndex(-1);
  EXPECT_EQ(changing, (std::vector<int32_t>{1, 1, -1}));
  EXPECT_EQ(changed, 3);
  strip->SetAntiArius(5);
  strip->SetAntiArius(0);
  EXPECT_EQ(strip->GetAntiArius(), 1);
  strip->SetAntiArius(4);
  strip->Repaint();  // draws at four times the size
  EXPECT_EQ(strip->GetAntiArius(), 4);

  // The second tab begins 13 pixels after the first one's text width, so 20 lands 7 pixels inside
  // it.
  TControlHost::Mouse(strip->Handle(), QEvent::MouseButtonPress, {strip->TabWidth(0) + 20, 10});
  TControlHost::Mouse(strip->Handle(), QEvent::MouseButtonRelease, {strip->TabWidth(0) + 20, 10});
  EXPECT_EQ(strip->GetTabIndex(), 1);
  uint16_t key = VK_LEFT;
  strip->KeyDown(key, {});
  EXPECT_EQ(strip->GetTabIndex(), 0);
}

TEST(CoolTabSet, MoreButtonColourAndTheHiddenList) {
  TControlHost h;
  TCoolTabSet* strip = MakeStrip(h, 150, 8);
  const int32_t visible = strip->GetVisibleCount();
  ASSERT_GT(visible, 0);
  ASSERT_LT(visible, 8);
  ASSERT_NE(strip->MoreButton(), nullptr);
  EXPECT_TRUE(strip->MoreButton()->GetVisible());
  strip->SetTabIndex(0);
  EXPECT_EQ(strip->MoreButton()->GetXColor(), 0x222222);
  // The second hidden tab. The button changes colour while the selected tab is out of sight.
  strip->SetTabIndex(visible + 1);
  EXPECT_EQ(strip->MoreButton()->GetXColor(), 0x3366FF);

  strip->ShowHiddenTabs();
  TSelecter* list = strip->Selecter();
  ASSERT_TRUE(list->IsShowing());
  EXPECT_TRUE(strip->MoreButton()->GetDown());
  EXPECT_EQ(list->Items()->GetCount(), 8 - visible);
  EXPECT_EQ(list->Items()->Get(0), "タブ" + std::to_string(visible));
  // Rows count from the first hidden tab, so the selected tab is row 1, while the highlight starts
  // at row 0 regardless.
  EXPECT_EQ(list->CheckedIndex, 1);
  EXPECT_EQ(list->GetItemIndex(), 0);
  QWidget* form = list->SelecterDlg()->Handle();
  TControlHost::Key(form, Qt::Key_Up);  // from the first to the last
  EXPECT_EQ(list->GetItemIndex(), 8 - visible - 1);
  TControlHost::Key(form, Qt::Key_Down);  // from the last to the first
  EXPECT_EQ(list->GetItemIndex(), 0);
  TControlHost::Key(form, Qt::Key_Down);
  TControlHost::Key(form, Qt::Key_Return, "\r");
  EXPECT_FALSE(list->IsShowing());
  EXPECT_FALSE(strip->MoreButton()->GetDown());
  EXPECT_EQ(strip->GetTabIndex(), visible + 1);

  strip->ShowHiddenTabs();
  int asked = 0;
  // A row goes only when the handler sets Deleted: the first request is refused and the second
  // granted. The list stays open both times.
  list->OnDelete = [&](TObject*, bool& Deleted) {
    ++asked;
    Deleted = asked > 1;
  };
  TControlHost::Key(form, Qt::Key_Delete);
  EXPECT_EQ(list->Items()->GetCount(), 8 - visible);
  TControlHost::Key(form, Qt::Key_Delete);
  EXPECT_EQ(list->Items()->GetCount(), 8 - visible - 1);
  EXPECT_TRUE(list->IsShowing());
  TControlHost::Key(form, Qt::Key_Escape);
  EXPECT_FALSE(list->IsShowing());
}

TEST(CoolTabSet, DraggingTheSelectedTabOverAnotherSwapsThemAndDropReportsIt) {
  TControlHost h;
  TCoolTabSet* strip = MakeStrip(h, 400, 3);
  int changed = 0;
  strip->OnTabChanged = [&](TObject*) { ++changed; };
  QWidget* w = strip->Handle();
  // x0 lies in the first tab and x1 is 3 pixels past the start of the second.
  const int32_t x0 = 12, x1 = 6 / 2 + strip->TabWidth(0) + 4 + 6 + 3;
  TControlHost::Mouse(w, QEvent::MouseButtonPress, {x0, 10});
  EXPECT_EQ(strip->GetTabIndex(), 0);
  const int before = changed;
  // Built by hand because the host's Mouse sends moves without a held button, and a drag needs the
  // left one down.
  QMouseEvent move(QEvent::MouseMove, QPointF(x1, 10), QPointF(w->mapToGlobal(QPoint(x1, 10))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  SetCursorPos({w->mapToGlobal(QPoint(x1, 10)).x(), 10});
  QApplication::sendEvent(w, &move);
  ASSERT_TRUE(strip->Dragging());
  QApplication::sendEvent(w, &move);
  EXPECT_EQ(strip->Tabs()->Get(0), "タブ1");
  EXPECT_EQ(strip->Tabs()->Get(1), "タブ0");
  // The selection follows the dragged tab to its new place.
  EXPECT_EQ(strip->GetTabIndex(), 1);
  const int duringDrag = changed;
  TControlHost::Mouse(w, QEvent::MouseButtonRelease, {x1, 10});
  EXPECT_GT(duringDrag, before);
  EXPECT_EQ(changed, duringDrag + 1);  // the drop reports the new order
  EXPECT_FALSE(strip->Dragging());
}

TEST(CoolTabSet, HiddenListLeavesOtherDeactivateListenersRunning) {
  TControlHost h;
  int balloonClosed = 0;
  // The listener refers to a local counter, so it has to be removed before the test ends.
  const int32_t balloon = AddApplicationDeactivateListener([&] { ++balloonClosed; });
  {
    TCoolTabSet* strip = MakeStrip(h, 150, 8);
    strip->ShowHiddenTabs();
    ASSERT_TRUE(strip->Selecter()->IsShowing());
    NotifyApplicationDeactivated();
    EXPECT_FALSE(strip->Selecter()->IsShowing());
    EXPECT_EQ(balloonClosed, 1);
    // Freed ahead of its window, so that the second notice shows whether the strip's end took the
    // other listener with it.
    strip->Free();
  }
  NotifyApplicationDeactivated();
  EXPECT_EQ(balloonClosed, 2);
  RemoveApplicationDeactivateListener(balloon);
}
