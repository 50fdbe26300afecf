#include <gtest/gtest.h>

#include <tuple>

#include "OptionTestSupport.h"
#include "Prints.h"
#include "ScheduleDraws.h"
#include "ScheduleOptions.h"
#include "ViewInfos.h"

namespace {

// Puts the drawing state back as the renderer starts.
class TDrawState {
public:
  ~TDrawState() {
    DrawStyle = nullptr;
    DrawScale = 1.0;
    DrawPrinting = DrawPrintView = false;
    DrawEntryCallback = nullptr;
    DrawEntryOwner = nullptr;
  }
};

}  // namespace

TEST(ScheduleDraws, ScaleSize) {
  TDrawState state;
  struct Case {
    double Scale;
    int32_t N, Size;
  };
  const Case cases[] = {{1.0, 7, 7}, {1.5, 3, 4}, {1.5, 5, 8}, {0.5, 5, 2}, {0.5, 7, 4}, {2.0, -3, -6}};
  for (const Case& c : cases) {
    DrawScale = c.Scale;
    EXPECT_EQ(ScaleSize(c.N), c.Size) << c.Scale << " x " << c.N;
  }
  // Printing ignores the zoom.
  DrawPrinting = true;
  DrawScale = 3.0;
  EXPECT_EQ(ScaleSize(96), PixelsToPrinterDots(96));
  EXPECT_NE(ScaleSize(96), 288);
}

TEST(ScheduleDraws, CanDrawAndShown) {
  TDrawState state;
  struct Case {
    int32_t Status;
    bool Screen, Preview, Printing, Shown;
  };
  const Case cases[] = {
      {0, false, false, false, false},
      {1, true, true, true, true},
      {2, true, false, false, true},
  };
  TOwned<TViewInfo> owned(New<TViewInfo>());
  TViewInfo& info = *owned;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Status);
    info.SetStatus(c.Status);
    DrawPrinting = DrawPrintView = false;
    EXPECT_EQ(CanDrawInfo(&info), c.Screen);
    DrawPrintView = true;
    EXPECT_EQ(CanDrawInfo(&info), c.Preview);
    DrawPrintView = false;
    DrawPrinting = true;
    EXPECT_EQ(CanDrawInfo(&info), c.Printing);
    EXPECT_EQ(IsInfoShown(&info), c.Shown);
  }
  EXPECT_FALSE(CanDrawInfo(nullptr));
  EXPECT_FALSE(IsInfoShown(nullptr));
}

// A part of one lane is asked for lane -2; the owner and the selection pass through.
TEST(ScheduleDraws, EntryCallback) {
  TDrawState state;
  auto option = MakePart<TScheduleOption>();
  DrawStyle = option.get();
  bool selected = true;
  EXPECT_EQ(GetDrawEntry({2026, 12, 13}, 0, selected, 0, ekList), nullptr);
  EXPECT_FALSE(selected);

  int32_t owner = 0, askedLane = 99, askedKind = 0;
  DrawEntryOwner = &owner;
  DrawEntryCallback = [&](void* Owner, const RDate&, int32_t Lane, bool& Selected, int32_t, int32_t Kind) {
    EXPECT_EQ(Owner, &owner);
    askedLane = Lane;
    askedKind = Kind;
    Selected = true;
    return nullptr;
  };
  for (const auto& [lanes, lane, asked] : {std::tuple{1, 0, -2}, std::tuple{3, 2, 2}, std::tuple{0, 0, -2}}) {
    option->SetGroupDivideCount(lanes);
    selected = false;
    GetDrawEntry({2026, 12, 13}, lane, selected, 1, ekBar);
    EXPECT_EQ(askedLane, asked) << lanes;
    EXPECT_EQ(askedKind, ekBar);
    EXPECT_TRUE(selected);
  }
}
