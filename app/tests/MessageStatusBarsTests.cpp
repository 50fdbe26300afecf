/*
 * Checks how a status bar chooses, times and draws its messages, icons and info panels. Time is
 * advanced by calling the tick handler directly, so nothing here waits for a real timer. That one
 * timer serves two purposes: it ends a temporary message, and it counts towards an automatic save
 * while there are unsaved changes. Layout and drawing are checked after a forced repaint, through
 * panel widths, single pixels and the text passed to a canvas hook that has to be set before the
 * repaint and cleared afterwards.
 */
#include <gtest/gtest.h>

#include "app/tests/ControlHosts.h"
#include "app/controls/MessageStatusBars.h"
#include "foundation/calendar/DateStrs.h"

#include <string>
#include <vector>

TEST(MessageStatusBar, ATemporaryMessageGivesWayToTheDefault) {
  TControlHost h;
  auto* bar = h.Add<TMessageStatusBar>();
  bar->SetBounds(0, 280, 400, 20);
  bar->SetDefaultMes("2024年5月1日");
  bar->SetMes("再解析しました");
  EXPECT_EQ(bar->GetMes(), "再解析しました");
  EXPECT_TRUE(bar->Timer()->GetEnabled());
  EXPECT_EQ(bar->Timer()->GetInterval(), 7000);
  bar->TimerTick(bar->Timer());
  EXPECT_EQ(bar->GetMes(), "2024年5月1日");
  EXPECT_FALSE(bar->Timer()->GetEnabled());  // runs on only with auto-save
  // A second temporary message is put up so that the change of default below meets one whose
  // period is still running.
  bar->SetMes("再解析しました");
  EXPECT_TRUE(bar->Timer()->GetEnabled());
  bar->SetDefaultMes("予定を選択");
  EXPECT_EQ(bar->GetMes(), "予定を選択");  // at once, within the period
  bar->Repaint();
  // With no icons the first panel is only 2 pixels wide, and the middle one takes what the outer
  // two leave: 400 - 2 - 18 = 380.
  EXPECT_EQ(bar->Panels[0].Width, 2);
  EXPECT_EQ(bar->Panels[2].Width, 18);
  EXPECT_EQ(bar->Panels[1].Width, 400 - 2 - 18);
}

TEST(MessageStatusBar, AutoSaveCountsTenPerTick) {
  TControlHost h;
  auto* bar = h.Add<TMessageStatusBar>();
  int saves = 0;
  bar->OnAutoSave = [&](TObject*) { ++saves; };
  bar->SetSaveTime(90);
  bar->SetAutoSave(true);
  bar->SetModified(true);
  EXPECT_EQ(bar->GetMes(), "自動保存までの待ち時間は 1分30秒です。");
  bar->SetSaveTime(60);
  // Six ticks of ten seconds add up to 60, but reaching the save time is not enough; the save
  // comes one tick later.
  for (int tick = 1; tick <= 6; ++tick) bar->TimerTick(nullptr);
  EXPECT_EQ(saves, 0);
  bar->TimerTick(nullptr);
  EXPECT_EQ(saves, 1);  // the seventh tick of 60 seconds
  EXPECT_TRUE(bar->Timer()->GetEnabled());
  // With a save time of 0 each tick saves, so three ticks take the total from 1 to 4.
  bar->SetSaveTime(0);
  for (int tick = 0; tick < 3; ++tick) bar->TimerTick(nullptr);
  EXPECT_EQ(saves, 4);
  bar->SetModified(false);
  bar->TimerTick(nullptr);
  EXPECT_EQ(saves, 4);
  bar->SetAutoSave(false);
  bar->SetModified(true);
  EXPECT_EQ(bar->GetMes(), "修正が加えられました。");
}

TEST(MessageStatusBar, IconsAndAClickOnTheThird) {
  TControlHost h;
  auto* bar = h.Add<TMessageStatusBar>();
  bar->SetBounds(0, 0, 400, 20);
  TImageList images;
  auto picture = MakeTestBitmap(16, 16);
  for (int i = 0; i < 6; ++i) images.Add(*picture);
  bar->StateIcons().insert(5);
  bar->SetImages(&images);
  EXPECT_EQ(bar->VisibleIcons(), (std::vector<int32_t>{0, 5}));
  bar->SetAutoSave(true);
  bar->SetModified(true);
  EXPECT_EQ(bar->VisibleIcons(), (std::vector<int32_t>{1, 3, 5}));
  // The panel is 2 wide without icons and 62 with three, so each icon takes 20. The third covers
  // 42 to 62, which is why the press at 45 reports icon 5 and the one at 65 reports nothing.
  EXPECT_EQ(bar->Panels[0].Width, 62);
  std::vector<int32_t> clicked;
  bar->OnIconMouseDown = [&](TObject*, int32_t Icon) { clicked.push_back(Icon); };
  TControlHost::Mouse(bar->Handle(), QEvent::MouseButtonPress, {45, 10});
  TControlHost::Mouse(bar->Handle(), QEvent::MouseButtonRelease, {45, 10});
  TControlHost::Mouse(bar->Handle(), QEvent::MouseButtonPress, {65, 10});
  EXPECT_EQ(clicked, std::vector<int32_t>{5});
  bar->SetReadOnly(true);
  EXPECT_EQ(bar->VisibleIcons(), (std::vector<int32_t>{2, 5}));
  // The image list is declared after the host and is destroyed before it, so the bar has to let go
  // of it here.
  bar->SetImages(nullptr);
}

TEST(MessageStatusBar, InfoPanelsAreRoundedBoxes) {
  TControlHost h;
  auto* bar = h.Add<TMessageStatusBar>();
  bar->SetBounds(0, 0, 400, 20);
  bar->Panels.insert(bar->Panels.begin() + 2, TStatusPanel{80, "", psOwnerDraw, pbNone, taCenter});
  bar->SetWidth(401);
  bar->PanelInfo(2) = {"読専", clWhite, clNavy, -1};
  bar->Repaint();
  const TRect r = bar->PanelRect(2);
  auto pixel = [bar](int32_t X, int32_t Y) { return bar->GetCanvas()->GetPixel(X, Y); };
  // The box starts 2 pixels into its panel, 3 from the top.
  const int32_t left = r.Left + 2, top = 3;
  EXPECT_EQ(pixel(r.Left + 10, 10), clNavy);
  // Row 1 lies above the box, so its pixel gives the bar's own colour to compare with.
  EXPECT_EQ(pixel(left, top), pixel(left, 1)) << "the corner is cut round: the bar shows there";
  EXPECT_NE(pixel(left, 10), clNavy) << "the box has a frame";
  EXPECT_NE(pixel(left, 10), pixel(left, 1)) << "the box has a frame";
}

namespace {

struct RDrawnText {
  std::string Text;
  int32_t Width;
};
// The text hook's lambda captures nothing, so it reaches the running test's list through this
// pointer.
std::vector<RDrawnText>* DrawnTexts = nullptr;

}  // namespace

// A message longer than the bar (the day's facts in a narrow window) shows the facts that fit
// whole, then "…", never a fact cut off at the bar's end; a message that fits shows whole.
TEST(MessageStatusBar, ALongMessageShowsTheFactsThatFitWhole) {
  TControlHost h(500, 300);
  auto* bar = h.Add<TMessageStatusBar>();
  bar->SetBounds(0, 280, 500, 20);
  std::vector<RDrawnText> drawn;
  DrawnTexts = &drawn;
  TCanvas::TextDrawn = [](TCanvas& Canvas, int32_t, int32_t, const std::string& Text, const TRect&,
                         const int32_t*) {
    DrawnTexts->push_back({Text, Canvas.TextWidth(Text)});
  };
  const std::string facts = DateToStrStyle({2026, 12, 18}, 10);
  for (const std::string& mes : {facts, std::string("2026年12月18日")}) {
    drawn.clear();
    bar->SetDefaultMes(mes);
    bar->Repaint();
    ASSERT_EQ(drawn.size(), 1u) << mes;
    const std::string& shown = drawn[0].Text;
    EXPECT_LE(drawn[0].Width, bar->Panels[1].Width) << shown;
    // Both sides are booleans: the short date must be shown unchanged, and the long facts must not
    // be.
    EXPECT_EQ(shown == mes, mes != facts) << shown;
    if (shown == mes) continue;
    const std::string more = "…";
    ASSERT_TRUE(shown.ends_with(more)) << shown;
    const std::string head = shown.substr(0, shown.size() - more.size());
    ASSERT_FALSE(head.empty());
    EXPECT_EQ(mes.compare(0, head.size(), head), 0) << shown;
    EXPECT_EQ(mes.compare(head.size(), 2, "　"), 0) << shown;
  }
  TCanvas::TextDrawn = nullptr;
  DrawnTexts = nullptr;
}
