/*
 * Checks how a sidebar frame is named, shown, hidden, scaled and painted. A logging subclass
 * writes its own hooks and the owner's events into one list, so the tests can compare the exact
 * order in which a change of visibility runs through both.
 */
#include <gtest/gtest.h>

#include "app/controls/BaseFrames.h"
#include "app/tests/ControlHosts.h"

namespace {

// Sets the owner's events itself, which leaves them unavailable to a test that uses this class.
class TLoggedFrame : public TBaseFrame {
public:
  TLoggedFrame(TControl* AOwner, std::vector<std::string>& Log) : TBaseFrame(AOwner), FLog(Log) {
    OnVisibleChanging = [this](TObject*) { FLog.push_back("OnVisibleChanging"); };
    OnVisibleChanged = [this](TObject*) { FLog.push_back("OnVisibleChanged"); };
  }
  int Scalings = 0;

protected:
  // Counts the call and still lets the base scale, so the button's bounds can be checked as well.
  void ScaleForDpi() override {
    ++Scalings;
    TBaseFrame::ScaleForDpi();
  }
  void BeforeShow() override {
    FLog.push_back("BeforeShow");
    TBaseFrame::BeforeShow();
  }
  void AfterShow() override { FLog.push_back("AfterShow"); }
  void BeforeHide() override { FLog.push_back("BeforeHide"); }
  void AfterHide() override { FLog.push_back("AfterHide"); }

private:
  std::vector<std::string>& FLog;
};

using TLog = std::vector<std::string>;

}  // namespace

TEST(BaseFrame, NamesEachFrameByTheRunningCount) {
  TControlHost h;
  // The count is global and grows with frames made by other tests, so it is reset to make the
  // names predictable.
  FrameCount = 0;
  auto* first = New<TBaseFrame>(h.Window.get());
  auto* second = New<TBaseFrame>(h.Window.get());
  EXPECT_EQ(first->GetName(), "Frame1");
  EXPECT_EQ(second->GetName(), "Frame2");
  EXPECT_FALSE(first->GetVisible());
  EXPECT_EQ(first->GetWidth(), 180);
  EXPECT_EQ(first->CloseButton->GetXColor(), clGray);
  // The close button takes over the start colour of the gradation.
  first->SetGradationStartColor(clRed);
  EXPECT_EQ(first->CloseButton->GetXColor(), clRed);
}

TEST(BaseFrame, CloseButtonHidesWithHooksBetweenTheOwnersEvents) {
  TControlHost h;
  TLog log;
  auto* frame = New<TLoggedFrame>(h.Window.get(), log);
  frame->SetParent(h.Window.get());
  frame->SetVisible(true);
  EXPECT_EQ(log, (TLog{"BeforeShow", "OnVisibleChanging", "AfterShow", "OnVisibleChanged"}));
  EXPECT_EQ(frame->GetBoundsRect(), Rect(0, 0, 180, 300));  // docked on the left
  log.clear();
  frame->CloseButton->Click();
  EXPECT_EQ(log, (TLog{"BeforeHide", "OnVisibleChanging", "AfterHide", "OnVisibleChanged"}));
  EXPECT_FALSE(frame->GetVisible());
  log.clear();
  // Hiding a hidden frame is no change, so neither hooks nor events run.
  frame->SetVisible(false);
  EXPECT_TRUE(log.empty());
}

// The change stops after OnVisibleChanging when there is no parent to show the frame in.
TEST(BaseFrame, WithoutAParentOnlyTheBeforeHalfRuns) {
  EnsureQtApp();
  TLog log;
  TOwned<TLoggedFrame> frame(New<TLoggedFrame>(nullptr, log));
  frame->SetVisible(true);
  EXPECT_EQ(log, (TLog{"BeforeShow", "OnVisibleChanging"}));
  frame->SetVisible(false);
}

TEST(BaseFrame, ScalesOnceAtTheFirstShowingAndNeverAt96) {
  struct TCase {
    int32_t dpi;
    int scalings;
    TRect button;
  };
  // At 120 dpi the factor is 1.25: left 167 becomes 208.75 and rounds to 209, top 2.5 to 3, size
  // 16.25 to 16.
  for (const TCase& c : {TCase{96, 0, Bounds(167, 2, 13, 13)}, TCase{120, 1, Bounds(209, 3, 16, 16)}}) {
    TControlHost h(600, 400);
    TLog log;
    auto* frame = New<TLoggedFrame>(h.Window.get(), log);
    frame->SetParent(h.Window.get());
    // Set after the frame is built but before it is shown, because scaling happens at the first
    // showing. The second showing must not enlarge the button again.
    SetScreenPixelsPerInch(c.dpi);
    frame->SetVisible(true);
    frame->SetVisible(false);
    frame->SetVisible(true);
    SetScreenPixelsPerInch(0);
    EXPECT_EQ(frame->Scalings, c.scalings) << c.dpi;
    EXPECT_EQ(frame->CloseButton->GetBoundsRect(), c.button) << c.dpi;
  }
}

TEST(BaseFrame, PaintsAHorizontalGradient) {
  TControlHost h;
  TLog log;
  auto* frame = New<TLoggedFrame>(h.Window.get(), log);
  frame->SetParent(h.Window.get());
  frame->SetGradationStartColor(clBlack);
  frame->SetGradationEndColor(clWhite);
  frame->SetVisible(true);
  frame->PaintBox->Repaint();
  TCanvas* c = frame->PaintBox->Canvas();
  EXPECT_EQ(c->GetPixel(0, 100), clBlack);
  // The frame is 180 wide, so x = 90 is halfway from black to white: 127.5, rounded to 128.
  EXPECT_EQ(c->GetPixel(90, 100), RGB(128, 128, 128));
}
