/*
 * Tests the list of parts on its own, without a view: placement, painting order, mouse and drag
 * routing, design marks and the background picture. A TPage gives the list a bitmap canvas and a
 * page rectangle, and parts are added with percent rectangles that become pixels on that page. The
 * tests then call the list directly and look at the bitmap's pixels or at the calls the recording
 * parts noted. The order of adding matters throughout, since the part added first has index 0 and
 * lies on top.
 */
#include <gtest/gtest.h>

#include "styleview/tests/LayoutTestSupport.h"

namespace {

// A page of recording parts on a bitmap.
struct TPage {
  explicit TPage(TRect PageRect = {0, 0, 1000, 500}, int32_t W = 1000, int32_t H = 500) {
    Bitmap = MakeTestBitmap(W, H);
    List.reset(New<TLayoutList>());
    List->SetCanvas(Bitmap->GetCanvas());
    List->SetPageRect(PageRect);
    List->SetBackColor(clSilver);
  }
  // Adds a part behind those already there. The option is freed on return, so the part must have
  // taken what it needs in AssignOption; UpdateRect comes after that because the pixel rectangle
  // is worked out from the new percents.
  TRecordingLayout* Add(const RLayout& Rect, TColor Back) {
    TLayout* l = List->AddLayout(TLayoutClass::Of<TRecordingLayout>(), TLayoutOptionClass::Of<TLayoutOption>());
    TOwned<TLayoutOption> option(New<TLayoutOption>(nullptr));
    SetPart(option.get(), Rect, Back);
    l->AssignOption(option.get());
    l->UpdateRect();
    return static_cast<TRecordingLayout*>(l);
  }
  TColor Pixel(int32_t X, int32_t Y) { return ColorToRGB(Bitmap->GetCanvas()->GetPixel(X, Y)); }
  // The repainted area is fixed to the default page size; a test with a smaller bitmap calls the
  // list's Paint itself.
  void Paint(const TLayoutSkipSet& Skip = {}, bool Back = true) { List->Paint({0, 0, 1000, 500}, Skip, Back); }

  // Declared before the list so that it is destroyed after it: the list holds a pointer to this
  // bitmap's canvas.
  TOwned<TBitmap> Bitmap;
  TOwned<TLayoutList> List;
};

}  // namespace

TEST(LayoutPlacement, PercentValuesBecomePixelsWithHalvesToEven) {
  struct Case {
    TRect Page;
    RLayout Percent;
    TRect Pixels;
  };
  const Case cases[] = {
      {{0, 0, 1000, 500}, {40, 40, 20, 20}, {400, 200, 600, 300}},
      {{10, 20, 110, 220}, {2.5, 3.5, 10.5, 11.5}, {12, 27, 22, 50}},  // 2.5 -> 2, 7 -> 7, 10.5 -> 10, 23
      {{0, 0, 100, 100}, {3.5, 0, 0.5, 100}, {4, 0, 4, 100}},
  };
  for (const Case& c : cases) {
    TPage page(c.Page);
    TLayout* l = page.Add(c.Percent, clRed);
    EXPECT_EQ(l->GetRect(), c.Pixels);
  }
}

TEST(LayoutPlacement, PixelRectanglesBecomePercentToATenth) {
  TPage page;
  TLayout* l = page.Add({40, 40, 20, 20}, clRed);
  // Measured on 1000 x 500: left is 123 / 1000 = 12.3 percent, width 334 / 1000 = 33.4 and height
  // 100 / 500 = 20. Going back to pixels gives the same rectangle.
  l->SetPixelRect({123, 0, 457, 100});
  EXPECT_DOUBLE_EQ(l->GetLeft(), 12.3);
  EXPECT_DOUBLE_EQ(l->GetWidth(), 33.4);
  EXPECT_DOUBLE_EQ(l->GetTop(), 0);
  EXPECT_DOUBLE_EQ(l->GetHeight(), 20);
  EXPECT_EQ(l->GetRect(), (TRect{123, 0, 457, 100}));
  l->SetPixelRect({1, 1, 2, 2});  // 0.1 % and below: kept to a tenth
  EXPECT_DOUBLE_EQ(l->GetLeft(), 0.1);
  EXPECT_DOUBLE_EQ(l->GetTop(), 0.2);
  page.List->SetPageRect({0, 0, 2000, 1000});  // the same share of a larger page
  EXPECT_EQ(l->GetRect(), (TRect{2, 2, 4, 4}));
  // A page without width or height cannot serve as a divisor, so SetPixelRect has to leave the
  // percents as they are.
  page.List->SetPageRect({0, 0, 0, 0});  // no page to measure against: the place stays
  l->SetPixelRect({10, 10, 20, 20});
  EXPECT_EQ(l->GetLayout(), (RLayout{0.1, 0.2, 0.1, 0.2}));
}

TEST(LayoutPlacement, HandlesAndTheFrameAroundThePart) {
  TPage page;
  TLayout* l = page.Add({40, 40, 20, 20}, clRed);  // (400, 200, 600, 300)
  // Each handle is a five pixel square around its point, from two before it to three after with
  // the far edge exclusive. They are numbered row by row: 1 to 3 along the top, 4 and 5 at the
  // sides, 6 to 8 along the bottom. Other numbers give an empty rectangle.
  const TRect expected[] = {{398, 198, 403, 203}, {498, 198, 503, 203}, {598, 198, 603, 203}, {398, 248, 403, 253},
                            {598, 248, 603, 253}, {398, 298, 403, 303}, {498, 298, 503, 303}, {598, 298, 603, 303}};
  for (int32_t h = 1; h <= 8; ++h) EXPECT_EQ(l->HandleRect(h), expected[h - 1]) << h;
  EXPECT_EQ(l->HandleRect(0), TRect{});
  EXPECT_EQ(l->HandleRect(9), TRect{});
  EXPECT_EQ(l->FrameRect(), (TRect{397, 197, 603, 303}));
}

// Painting has to run from the last index to the first, while the search for the part under the
// mouse takes the lowest index that holds the point. Both must agree, or a click would reach a
// part other than the one seen.
TEST(LayoutPage, IndexZeroIsPaintedLastAndAnswersTheMouse) {
  TPage page;
  TRecordingLayout* top = page.Add({10, 10, 30, 30}, clRed);    // (100, 50, 400, 200)
  TRecordingLayout* below = page.Add({20, 20, 40, 40}, clBlue);  // (200, 100, 600, 300)
  page.Paint();
  EXPECT_EQ(page.Pixel(300, 150), clRed);   // the overlap
  EXPECT_EQ(page.Pixel(500, 250), clBlue);
  EXPECT_EQ(page.Pixel(900, 450), clSilver);
  EXPECT_EQ(page.List->LayoutAt({300, 150}), top);
  EXPECT_EQ(page.List->LayoutAt({500, 250}), below);
  EXPECT_EQ(page.List->LayoutAt({400, 120}), below);  // right edge of the top part is outside it
  EXPECT_EQ(page.List->LayoutAt({900, 450}), nullptr);

  std::vector<TLayout*> pressed;
  top->OnMouseDown = [&](TLayout* Sender, TMouseButton, TShiftState, int32_t, int32_t) { pressed.push_back(Sender); };
  page.List->MouseDown(mbLeft, {ssShift}, {300, 150});
  EXPECT_EQ(pressed, std::vector<TLayout*>{top});
  EXPECT_EQ(top->GetMouseDownPos(), (TPoint{300, 150}));
  EXPECT_EQ(top->GetMouseShift(), (TShiftState{ssShift}));
  EXPECT_EQ(page.List->GetMouseDownPos(), (TPoint{300, 150}));
  // The move and the release go to the part under the point, not to the one that was pressed, so
  // the lower part gets both although the press was on the top one.
  page.List->MouseMove({}, {500, 250});
  page.List->MouseUp(mbLeft, {}, {500, 250});
  page.List->Click({300, 150});
  EXPECT_EQ(below->Calls, (std::vector<std::string>{"move 500,250", "up 500,250"}));
  EXPECT_EQ(top->Calls, std::vector<std::string>{"click"});
  int32_t value = 0;
  top->OnDblClick = [&value](TLayout*, int32_t V) { value = V; };
  page.List->DblClick({300, 150}, 7);
  EXPECT_EQ(value, 7);
}

// Three points tell the cases apart: (300, 150) lies in both parts, (150, 75) only in the red one
// and (900, 450) in neither. White for the background means that the bitmap was left untouched
// there.
TEST(LayoutPage, SkippedHiddenAndBlockedPartsAreNotPainted) {
  struct Case {
    const char* Name;
    std::function<void(TPage&)> Setup;
    TColor Overlap, TopOnly, Background;
  };
  const auto paint = [](TPage& P, const TLayoutSkipSet& Skip, bool Back) { P.Paint(Skip, Back); };
  const Case cases[] = {
      {"everything", [&](TPage& p) { paint(p, {}, true); }, clRed, clRed, clSilver},
      {"index 0 skipped", [&](TPage& p) { paint(p, TLayoutSkipSet().set(0), true); }, clBlue, clSilver, clSilver},
      {"without background", [&](TPage& p) { paint(p, {}, false); }, clRed, clRed, clWhite},
      {"index 0 hidden",
       [&](TPage& p) {
         p.List->Layouts(0)->SetVisible(false);
         paint(p, {}, true);
       },
       clBlue, clSilver, clSilver},
      {"the page may not paint",
       [&](TPage& p) {
         // This stops the parts but not the background, so silver is expected at all three points.
         p.List->OnCanPaint = [] { return false; };
         paint(p, {}, true);
       },
       clSilver, clSilver, clSilver},
      {"index 0 inside an update",
       [&](TPage& p) {
         // A part between BeginUpdate and EndUpdate is left out of the paint. Ending the update
         // does not paint it afterwards, so blue still shows in the overlap.
         p.List->Layouts(0)->BeginUpdate();
         paint(p, {}, true);
         p.List->Layouts(0)->EndUpdate();
       },
       clBlue, clSilver, clSilver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPage page;
    page.Add({10, 10, 30, 30}, clRed);
    page.Add({20, 20, 40, 40}, clBlue);
    c.Setup(page);
    EXPECT_EQ(page.Pixel(300, 150), c.Overlap);
    EXPECT_EQ(page.Pixel(150, 75), c.TopOnly);
    EXPECT_EQ(page.Pixel(900, 450), c.Background);
  }
}

TEST(LayoutPage, DesignModeFramesEveryPartAndPutsHandlesOnTheActiveOne) {
  TPage page;
  TRecordingLayout* a = page.Add({10, 10, 30, 30}, clWhite);  // (100, 50, 400, 200)
  TRecordingLayout* b = page.Add({50, 50, 30, 30}, clWhite);  // (500, 250, 800, 400)
  b->SetShowInDesign(false);
  page.List->SetDesignMode(true);
  EXPECT_EQ(a->Calls, std::vector<std::string>{"design"});
  EXPECT_TRUE(a->GetVisible());
  EXPECT_FALSE(b->GetVisible());
  page.List->SetActiveLayout(0);
  // Part 1 is told of the change although it is hidden and is neither the old nor the new active
  // part.
  EXPECT_EQ(b->Calls, (std::vector<std::string>{"design", "active -1>0"}));
  page.Paint();
  EXPECT_EQ(page.Pixel(100, 50), clGray);   // handle 1
  EXPECT_EQ(page.Pixel(250, 50), clGray);   // handle 2's square
  // Both points lie between handle 1, which ends at x = 103, and handle 2, which starts at 248, so
  // only the frame can colour them.
  EXPECT_EQ(page.Pixel(120, 50), clGray);   // dotted frame: on
  EXPECT_EQ(page.Pixel(123, 50), clWhite);  //               off
  EXPECT_EQ(page.Pixel(650, 325), clSilver);  // b is not painted in design mode
  // Activating the hidden part takes the handles away from the other one. (101, 51) was inside the
  // square of handle 1 but is off the frame line, so it turns white again.
  page.List->SetActiveLayout(1);
  page.Paint();
  EXPECT_EQ(page.Pixel(100, 50), clGray);   // the frame's corner
  EXPECT_EQ(page.Pixel(101, 51), clWhite);  // no handle any more
}

TEST(LayoutPage, DragsStayWithTheirPartAndForeignDragsFollowThePoint) {
  TPage page;
  TRecordingLayout* top = page.Add({10, 10, 30, 30}, clRed);
  TRecordingLayout* below = page.Add({20, 20, 40, 40}, clBlue);
  EXPECT_TRUE(page.List->CanBeginDrag(mbLeft, {}, {900, 450}));  // no part: the page may drag
  EXPECT_FALSE(page.List->CanBeginDrag(mbLeft, {}, {300, 150}));  // not enabled for dragging
  // A drag over a part needs both the enabled setting and a yes from CanDrag; the next step takes
  // away the second while the first stays on.
  top->SetDragEnabled(true);
  EXPECT_TRUE(page.List->CanBeginDrag(mbLeft, {}, {300, 150}));
  top->AllowDrag = false;
  EXPECT_FALSE(page.List->CanBeginDrag(mbLeft, {}, {300, 150}));

  TOwned<TStringList> foreign(New<TStringList>());
  bool accept = false;
  TCursor cursor = crDrag;
  page.List->StartDrag(mbLeft, {}, {300, 150});
  EXPECT_EQ(page.List->GetDragLayout(), 0);
  // The source is an unrelated object, so the drag index moves from part 0, where the drag began,
  // to the part under the point. That part then also gets the drop and the end, and the first one
  // hears nothing more.
  page.List->DragOver(foreign.get(), dsDragMove, accept, cursor, {500, 250});  // another source
  EXPECT_EQ(page.List->GetDragLayout(), 1);
  page.List->DragDrop(foreign.get(), {500, 250});
  page.List->EndDrag(nullptr, {500, 250}, true);
  EXPECT_EQ(page.List->GetDragLayout(), -1);
  EXPECT_EQ(top->Calls, std::vector<std::string>{"start 300,150"});
  EXPECT_EQ(below->Calls, (std::vector<std::string>{"over 500,250", "drop 500,250", "end accepted"}));
}

TEST(LayoutPage, ARightReleaseShowsThePartsMenuAtTheMouse) {
  EnsureQtApp();
  TOwned<TWinControl> owner(New<TWinControl>(nullptr));
  owner->SetBounds(40, 30, 300, 200);
  owner->Show();
  TPage page;
  // The list needs a control to turn the mouse point into the screen position for the menu.
  page.List->SetOwnerControl(owner.get());
  TRecordingLayout* part = page.Add({10, 10, 30, 30}, clRed);
  TOwned<TPopupMenu> menu(New<TPopupMenu>());
  part->SetPopupMenu(menu.get());
  page.List->MouseUp(mbLeft, {}, {150, 80});
  page.List->MouseUp(mbRight, {}, {900, 450});  // no part there
  EXPECT_FALSE(menu->Showing());
  page.List->MouseUp(mbRight, {}, {150, 80});
  EXPECT_TRUE(menu->Showing());
  EXPECT_EQ(menu->PopupPoint(), owner->ClientToScreen({150, 80}));
  menu->CloseMenu();
}

// The page covers only (100, 100)-(300, 200) of a 400 x 300 bitmap, so the tiny picture must be
// stretched to reach (150, 150) and must not touch (50, 50). Colours are compared with limits
// because JPEG does not keep them exactly.
TEST(LayoutPage, TheBackgroundPictureIsStretchedOverThePageAndGoesWithAMissingFile) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "back.jpg", MakeJpeg(8, 4, 0, 0, 255, false));
  WriteFileBytes(dir.Path() / "broken.jpg", "\xFF\xD8 not a picture");
  TPage page({100, 100, 300, 200}, 400, 300);
  page.List->LoadBackground(dir.File("back.jpg"));
  ASSERT_NE(page.List->GetBackImage(), nullptr);
  EXPECT_EQ(page.List->GetBackImageFileName(), dir.File("back.jpg"));
  page.List->Paint({0, 0, 400, 300}, {}, true);
  const TColor inside = page.Pixel(150, 150);
  EXPECT_LT(GetRValue(inside), 30);
  EXPECT_GT(GetBValue(inside), 220);
  EXPECT_EQ(page.Pixel(50, 50), clWhite);  // outside the page

  page.List->LoadBackground(dir.File("missing.jpg"));
  EXPECT_EQ(page.List->GetBackImage(), nullptr);
  // A good picture is loaded again first; otherwise the null below could be left over from the
  // missing file.
  page.List->LoadBackground(dir.File("back.jpg"));
  page.List->LoadBackground(dir.File("broken.jpg"));  // damaged: left out like a missing one
  EXPECT_EQ(page.List->GetBackImage(), nullptr);
  page.List->Paint({0, 0, 400, 300}, {}, true);
  EXPECT_EQ(page.Pixel(150, 150), clSilver);
}

// Clear also empties the page rectangle, so a list that is filled again needs a new SetPageRect
// before its parts can be placed.
TEST(LayoutPage, FreeingThePartsClearsThePageRectangle) {
  TPage page;
  page.Add({10, 10, 30, 30}, clRed);
  page.List->Clear();
  EXPECT_EQ(page.List->GetCount(), 0);
  EXPECT_EQ(page.List->GetPageRect(), TRect{});
}
