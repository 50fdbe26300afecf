/*
 * Drives a page view in a shown window and checks where its parts land, how they are painted and
 * how they react to the mouse. Except for the last one, each test builds a TPageHost, whose style
 * holds percent rectangles that the view turns into recording parts in pixels. Input mostly goes
 * in as Qt mouse events on the host window, and results are read back from the parts' call lists,
 * the style's options and the pixels of the view's canvas. In design mode an edit has to end up in
 * two places, the part and the style's option, so tests there compare both.
 */
#include <gtest/gtest.h>

#include <QHelpEvent>

#include "platform/controls/Hints.h"
#include "foundation/view/HintWindows.h"
#include "styleview/tests/LayoutTestSupport.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "styleview/options/DefaultStyles.h"
#include "styleview/options/ScheduleStyles.h"

namespace {

// Three parts on a 400 x 300 page: red (40, 30)-(160, 120), blue (200, 150)-(320, 240) and green
// (100, 60)-(220, 180) below both.
const std::vector<std::pair<RLayout, TColor>> ThreeParts = {
    {{10, 10, 30, 30}, clRed}, {{50, 50, 30, 30}, clBlue}, {{25, 20, 30, 40}, clLime}};

// Turns the canvas into one string of colour values per pixel row, so that two images can be
// compared with a single EXPECT_EQ. It only reads what is already on the canvas, so a pending
// repaint has to be carried out with Update before the call.
std::vector<std::string> Rows(TRecordingView* View) {
  TCanvas* c = View->GetCanvas();
  std::vector<std::string> rows;
  for (int32_t y = 0; y < c->GetHeight(); ++y) {
    std::string row;
    for (int32_t x = 0; x < c->GetWidth(); ++x) row += std::to_string(ColorToRGB(c->GetPixel(x, y))) + ",";
    rows.push_back(row);
  }
  return rows;
}

// Reads the percent rectangle kept in the style, not the one in the part, to show that an edit was
// written back to the style as well.
RLayout StyleRect(TPageHost& H, int32_t Index) { return H.Style()->GetLayoutOptionList()->Items(Index)->GetLayout(); }

}  // namespace

// The percents are taken of the client area: 10, 10, 30, 30 on 400 x 300 gives left 40, top 30,
// width 120 and height 90, hence (40, 30, 160, 120).
TEST(LayoutView, PartsComeFromTheStyleOnAPageWithoutScrollBars) {
  TPageHost h(400, 300, ThreeParts);
  EXPECT_FALSE(h.Style()->GetVScrollBarVisible());
  EXPECT_FALSE(h.Style()->GetHScrollBarVisible());
  TLayoutList* page = h.View->GetLayouts();
  ASSERT_EQ(page->GetCount(), 3);
  EXPECT_EQ(page->GetPageRect(), (TRect{0, 0, 400, 300}));
  EXPECT_EQ(h.Part(0)->GetRect(), (TRect{40, 30, 160, 120}));
  EXPECT_EQ(h.Part(2)->GetRect(), (TRect{100, 60, 220, 180}));
  EXPECT_EQ(h.Part(1)->GetOption()->GetBackInfo()->GetBackColor(), clBlue);
  EXPECT_EQ(h.View->GetPageCount(), 1);
  EXPECT_EQ(h.View->GetPageAreaWidth(), 0);

  // The same 10, 10, 30, 30 percent now gives left 20, top 10, width 60 and height 30.
  h.View->SetBounds(0, 0, 200, 100);  // the page follows the client area
  EXPECT_EQ(h.Part(0)->GetRect(), (TRect{20, 10, 80, 40}));

  // The last part is made active before the style grows, so an active index that was reset or
  // moved by the rebuild would show. The new part is there after EndUpdate without a call to
  // StyleChange.
  h.View->SetActiveLayout(2);
  h.Style()->BeginUpdate();
  h.Style()->AddPart({0, 0, 10, 10}, clYellow);
  h.Style()->EndUpdate();
  EXPECT_EQ(page->GetCount(), 4);
  EXPECT_EQ(h.View->ActiveIndex(), 2);  // kept across the change of style
}

// The expected sizes are built from the view's own paper size and scroll step, so the test does
// not depend on how large the paper comes out on the screen.
TEST(LayoutView, InPaperViewThePageIsTheFirstPagesClientArea) {
  TPageHost h(400, 600, ThreeParts);
  h.Style()->SetPaperVisible(true);
  TRect client;
  h.View->CalcPageClientRect(0, client);
  EXPECT_EQ(h.View->GetLayouts()->GetPageRect(), client);
  EXPECT_EQ(h.View->GetPageCount(), 1);
  EXPECT_EQ(h.View->GetPageAreaWidth(), h.View->GetPaperWidth() + 16);
  EXPECT_EQ(h.View->GetOffsetLimitY(), h.View->GetPaperHeight() + 16 - h.View->GetScrollStepY());
}

// The unbuffered image serves as the reference, and the buffered repaint must match it pixel for
// pixel, also outside the repainted rectangle.
TEST(LayoutView, ADoubleBufferedRepaintGivesTheSamePixelsAsADirectPaint) {
  TPageHost h(400, 300, ThreeParts);
  h.View->SetDoubleBuffered(false);
  h.View->Invalidate();
  h.View->Update();
  const std::vector<std::string> direct = Rows(h.View);
  // The sample points lie in overlaps: (120, 100) is in both red and green, (210, 170) in both
  // blue and green. The part with the lower index has to win.
  EXPECT_EQ(h.Pixel(120, 100), clRed);    // red over green
  EXPECT_EQ(h.Pixel(210, 170), clBlue);   // blue over green
  EXPECT_EQ(h.Pixel(150, 150), clLime);
  EXPECT_EQ(h.Pixel(380, 20), clWhite);

  h.View->SetDoubleBuffered(true);
  TCanvas* c = h.View->GetCanvas();
  // Spoils an area that holds the whole green part and pieces of the other two. The comparison
  // below can then only succeed if PaintRect restores each spoiled pixel.
  c->Brush = {clFuchsia, bsSolid};
  c->FillRect({90, 50, 250, 200});
  h.Part(0)->DrawCanvases.clear();
  h.View->PaintRect({90, 50, 250, 200});
  EXPECT_EQ(Rows(h.View), direct);
  ASSERT_FALSE(h.Part(0)->DrawCanvases.empty());
  EXPECT_NE(h.Part(0)->DrawCanvases.back(), c);  // drawn into the work bitmap
  EXPECT_EQ(h.Part(0)->GetCanvas(), h.View->GetDrawCanvas());  // and back on the view afterwards
}

// Each case paints in its own way and then checks which canvas the red part was drawn on, as
// opposed to the work bitmap of a double buffered repaint.
TEST(LayoutView, PrintViewPaperViewAndPrintingDrawDirectly) {
  struct Case {
    const char* Name;
    std::function<void(TPageHost&)> Paint;
    bool Printer;
  };
  const Case cases[] = {
      {"print view", [](TPageHost& h) {
         h.View->SetPrintView(true);
         h.View->Invalidate();
         h.View->Update();
       }, false},
      {"paper view", [](TPageHost& h) {
         h.Style()->SetPaperVisible(true);
         h.View->Invalidate();
         h.View->Update();
       }, false},
      {"printing", [](TPageHost& h) { h.View->Print("印刷", 0, 0, 0, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempDir dir;
    // The order of these locals matters: they are destroyed in reverse, so the printer setting
    // ends before the printer is freed, and the folder with the output file goes last.
    TOwned<TNkPrinter> printer(New<TNkPrinter>());
    printer->SetOutputFileName(dir.File("out.pdf"));
    TAppPrinterSet set(printer.get());
    {
      TPageHost h(400, 300, ThreeParts);
      h.Part(0)->DrawCanvases.clear();
      // From here on each draw also records whether it used the view's painter. The canvas list
      // was emptied just before, so both lists grow together, and the check that one is not empty
      // covers the other.
      h.Part(0)->ViewCanvas = h.View->GetCanvas();
      c.Paint(h);
      ASSERT_FALSE(h.Part(0)->DrawCanvases.empty());
      if (std::string(c.Name) == "print view") {
        // The preview lays the paper out as printed and draws it through a scale onto the view.
        for (const bool direct : h.Part(0)->DrawnOnTheViewsPainter) EXPECT_TRUE(direct);
        continue;
      }
      for (TCanvas* drawn : h.Part(0)->DrawCanvases)
        EXPECT_EQ(drawn, c.Printer ? printer->Canvas() : h.View->GetCanvas());
    }
  }
}

// Pressing on red makes part 0 active, and its release brings the click before the up. The press
// on the empty spot sets the active index to -1, which part 0 hears about, but it gets no second
// click or up.
TEST(LayoutView, OutsideDesignModeTheMouseGoesToThePartUnderIt) {
  TPageHost h(400, 300, ThreeParts);
  std::vector<int32_t> active;
  h.View->OnActiveLayoutChange = [&active](int32_t I) { active.push_back(I); };
  h.Press({120, 100});
  h.Release({120, 100});
  h.Press({380, 280});
  h.Release({380, 280});
  EXPECT_EQ(active, (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(h.Part(0)->Calls, (std::vector<std::string>{"active -1>0", "click", "up 120,100", "active 0>-1"}));
  EXPECT_EQ(h.View->GetHandle(), 0);
}

TEST(LayoutView, HintsComeFromThePartUnderTheMouse) {
  TPageHost h(400, 300, ThreeParts);
  // What an earlier hint set does not carry over to the next.
  OtherHintInfo.LimitWidth = true;
  OtherHintInfo.Inset = 4;
  OtherHintInfo.OnPaint = [](TCanvas*, const TRect&, bool, TPoint&) {};
  THintInfo info;
  // The point lies in the blue part, index 1, so the recording part answers with its own index in
  // the text and its own rectangle.
  info.CursorPos = {250, 200};
  TCMHintShow message{&info, 0};
  h.View->HintShow(message);
  EXPECT_EQ(message.Result, 0);
  EXPECT_EQ(info.HintStr, "部品1");
  EXPECT_FALSE(OtherHintInfo.LimitWidth);
  EXPECT_EQ(OtherHintInfo.Inset, 2);
  EXPECT_FALSE(OtherHintInfo.OnPaint);
  EXPECT_EQ(info.CursorRect, (TRect{200, 150, 320, 240}));
  // The part gives its hint position in client coordinates, the left bottom corner (200, 240) of
  // its rectangle, and the view has to turn that into screen coordinates.
  EXPECT_EQ(info.HintPos, h.View->ClientToScreen({200, 240}));
  info = THintInfo();
  info.CursorPos = {380, 20};
  message = {&info, 0};
  h.View->HintShow(message);
  EXPECT_NE(message.Result, 0);  // nothing there: no hint
  // The hint settings are global, so they are put back here to keep them from reaching later
  // tests.
  ResetOtherHintInfo();
}

// Dragging handle 1 moves only the left and top edges. At (300, 290) they would pass the opposite
// corner (160, 120), so they stop sixteen pixels short of it, at 160 - 16 = 144 and 120 - 16 =
// 104.
TEST(LayoutViewDesign, ResizingByTheTopLeftHandleKeepsSixteenPixels) {
  TPageHost h(400, 300, ThreeParts);
  h.View->SetDesignMode(true);
  // No part was selected here: switching to design mode moves the active index from -1 to 0.
  EXPECT_EQ(h.View->ActiveIndex(), 0);
  h.Press({40, 30});  // handle 1 of the red part
  EXPECT_EQ(h.View->GetHandle(), 1);
  h.Move({60, 40});
  ASSERT_TRUE(h.View->Dragging());
  EXPECT_EQ(h.View->GetDragRect(), (TRect{60, 40, 160, 120}));
  h.Move({300, 290});
  EXPECT_EQ(h.View->GetDragRect(), (TRect{144, 104, 160, 120}));
  h.Release({300, 290});
  EXPECT_EQ(h.Part(0)->GetRect(), (TRect{144, 104, 160, 120}));
  EXPECT_EQ(h.View->GetHandle(), 0);
}

TEST(LayoutViewDesign, MovingFollowsTheMouseOnlyInsideTheClientArea) {
  TPageHost h(400, 300, ThreeParts);
  h.View->SetDesignMode(true);
  h.Press({100, 80});  // inside the red part
  // Handles 1 to 8 sit on the edges and corners; 9 means the inside of the part, where a drag
  // moves it without changing its size.
  EXPECT_EQ(h.View->GetHandle(), 9);
  h.Move({120, 90});
  ASSERT_TRUE(h.View->Dragging());
  EXPECT_EQ(h.View->GetDragRect(), (TRect{60, 40, 180, 130}));
  // Beyond the view's right edge (the window is wider) the rectangle stays where it was.
  h.Host->SetBounds(0, 0, 600, 300);
  h.Move({500, 100});
  EXPECT_EQ(h.View->GetDragRect(), (TRect{60, 40, 180, 130}));
  // The step is measured from (120, 90), the last point inside, which gives 10 to the right and 10
  // down. Measured from (500, 100) the rectangle would jump 370 pixels to the left.
  h.Move({130, 100});  // back inside: it goes on from the last point inside
  EXPECT_EQ(h.View->GetDragRect(), (TRect{70, 50, 190, 140}));
  h.Release({130, 100});
  EXPECT_EQ(h.Part(0)->GetRect(), (TRect{70, 50, 190, 140}));
}

TEST(LayoutViewDesign, TheDropUpdatesPartAndStyleAndLeavesAFreshImage) {
  TPageHost h(400, 300, ThreeParts);
  // Gives the style a built-in index, so that the reset to -1 after the drop can be seen.
  h.Style()->SetDefaultIndex(3);
  h.View->SetDesignMode(true);
  std::vector<std::pair<int32_t, RLayout>> moves;
  h.View->OnLayoutMove = [&moves](int32_t I, const RLayout& P) { moves.push_back({I, P}); };
  int styleChanges = 0;
  // Keeps a copy of the handler already installed and passes each notice on to it, so that
  // counting does not cut off the listener that was there before.
  const auto listen = h.Style()->Events().OnChange;
  h.Style()->Events().OnChange = [&styleChanges, listen](TDataItem* S, int32_t V) {
    ++styleChanges;
    listen(S, V);
  };
  h.Press({300, 230});  // inside the blue part: it becomes active
  h.Release({300, 230});
  ASSERT_EQ(h.View->ActiveIndex(), 1);
  // Handle 7 is the middle of the bottom edge and changes only the bottom, so the two pixels
  // sideways in the last move have no effect. The new height is 276 - 150 = 126 pixels, which is
  // 42 percent of 300.
  h.Press({260, 240});  // handle 7
  EXPECT_EQ(h.View->GetHandle(), 7);
  h.Move({260, 270});
  h.Move({262, 276});
  h.Release({262, 276});
  const RLayout expected{50, 50, 30, 42};  // bottom from 240 to 276 on a 300-pixel page
  EXPECT_EQ(h.Part(1)->GetLayout(), expected);
  EXPECT_EQ(StyleRect(h, 1), expected);
  EXPECT_EQ(h.Style()->GetDefaultIndex(), -1);
  EXPECT_EQ(styleChanges, 0);  // written with the style's notices held back
  // One report for the whole drag: neither the click that selected the part nor the moves on the
  // way add one.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].first, 1);
  EXPECT_EQ(moves[0].second, expected);
  EXPECT_EQ(h.View->GetCursor(), crDefault);

  // This image is taken before a repaint is asked for, so remains of the drag frame would differ
  // from the full repaint that follows.
  const std::vector<std::string> afterDrop = Rows(h.View);
  h.View->Invalidate();
  h.View->Update();
  EXPECT_EQ(Rows(h.View), afterDrop);  // no trace of the drag feedback
}

TEST(LayoutViewDesign, HandlesShowTheirSizeCursors) {
  TPageHost h(400, 300, ThreeParts);
  h.View->SetDesignMode(true);
  struct Case {
    TPoint P;
    TCursor Cursor;
  };
  const Case cases[] = {{{40, 30}, crSizeNWSE}, {{160, 120}, crSizeNWSE}, {{100, 30}, crSizeNS},
                        {{160, 30}, crSizeNESW}, {{40, 120}, crSizeNESW}, {{40, 75}, crSizeWE},
                        {{100, 75}, crDefault},  {{380, 280}, crDefault}};
  for (const Case& c : cases) {
    // Sent without a button held, because the Move helper holds the left one down as in a drag.
    h.Mouse(QEvent::MouseMove, c.P, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(h.View->GetCursor(), c.Cursor) << c.P.X << "," << c.P.Y;
  }
}

TEST(LayoutViewDesign, ADoubleClickBringsThePartToTheFront) {
  TPageHost h(400, 300, ThreeParts);
  h.Style()->SetDefaultIndex(2);
  h.View->SetDesignMode(true);
  std::vector<int32_t> fronts;
  h.View->OnLayoutToFront = [&fronts](int32_t Old) { fronts.push_back(Old); };
  // The pointer is kept to show that the same part object changes its index, instead of a new one
  // being made at the front.
  TRecordingLayout* green = h.Part(2);
  h.DoubleClick({180, 140});  // only the green part is there
  EXPECT_EQ(fronts, std::vector<int32_t>{2});
  EXPECT_EQ(h.Part(0), green);
  EXPECT_EQ(h.View->ActiveIndex(), 0);
  // The style's list has to follow the same order: green moves from 2 to 0 and red slips from 0 to
  // 1.
  EXPECT_EQ(StyleRect(h, 0), (RLayout{25, 20, 30, 40}));
  EXPECT_EQ(StyleRect(h, 1), (RLayout{10, 10, 30, 30}));
  EXPECT_EQ(h.Style()->GetDefaultIndex(), -1);
  EXPECT_EQ(h.Pixel(120, 100), clLime);  // now on top of red
}

TEST(LayoutViewDesign, TheMenuCentresThePartAcrossOrDown) {
  TPageHost h(400, 300, ThreeParts);
  h.View->SetDesignMode(true);
  std::vector<std::pair<int32_t, RLayout>> moves;
  h.View->OnLayoutMove = [&moves](int32_t I, const RLayout& P) { moves.push_back({I, P}); };
  // A right press and release at P has to open the menu there. The ASSERT only leaves this lambda,
  // so the test itself goes on after such a failure.
  const auto choose = [&h](TPoint P, int32_t Item) {
    h.Press(P, Qt::RightButton);
    h.Release(P, Qt::RightButton);
    TPopupMenu* menu = h.View->GetDesignMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Showing());
    EXPECT_EQ(menu->PopupPoint(), h.View->ClientToScreen(P));
    EXPECT_EQ(menu->Items()->GetItem(0)->GetCaption(), "左右中央");
    EXPECT_EQ(menu->Items()->GetItem(1)->GetCaption(), "上下中央");
    menu->Items()->GetItem(Item)->Click();
    menu->CloseMenu();
  };
  // Centring across sets left to (100 - 30) / 2 = 35 and leaves top at 10, which moves the part to
  // (140, 30, 260, 120). Centring down then sets top to 35 in the same way.
  choose({100, 80}, 0);
  choose({200, 80}, 1);  // where the part is now
  EXPECT_EQ(h.Part(0)->GetLayout(), (RLayout{35, 35, 30, 30}));
  EXPECT_EQ(StyleRect(h, 0), (RLayout{35, 35, 30, 30}));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].second, (RLayout{35, 10, 30, 30}));
  EXPECT_EQ(h.Pixel(50, 40), clWhite);  // the old place is cleared
  EXPECT_EQ(h.Pixel(200, 150), clRed);
}

// The view over a real schedule style: the parts of a built-in style come from the style's own
// part list, placed by their percent rectangles on the client area.
TEST(LayoutView, ABuiltInScheduleStyleGivesThePartsOfItsTable) {
  // This test does without TPageHost, so it sets up the application and the view bitmaps itself.
  // The inner block makes sure the host is gone before the bitmaps are freed.
  EnsureQtApp();
  CreateLayoutViewBitmaps();
  {
    TOwned<TWinControl> host(New<TWinControl>(nullptr));
    host->SetBounds(0, 0, 1000, 500);
    TLayoutView* view = New<TLayoutView>(host.get(), TDataItemClass::Of<TScheduleStyle>(), nullptr);
    view->SetParent(host.get());
    view->SetBounds(0, 0, 1000, 500);
    auto* style = dynamic_cast<TScheduleStyle*>(view->GetStyle());
    ASSERT_NE(style, nullptr);
    const int32_t styleNo = IndexOfDefaultStyleName(DefaultStyle(0)->Name);
    style->SetDefaultIndex(styleNo);
    view->StyleChange(nullptr, -1);
    const RDefaultStyle* table = DefaultStyle(styleNo);
    // Fatal on a mismatch, because the loop below uses the table's size to index the view's parts.
    ASSERT_EQ(view->GetLayouts()->GetCount(), static_cast<int32_t>(table->Parts.size()));
    for (size_t i = 0; i < table->Parts.size(); ++i) {
      const RLayout want = table->Parts[i].Layout;
      const RLayout got = view->GetLayouts()->Layouts(static_cast<int32_t>(i))->GetLayout();
      EXPECT_EQ(got.Left, want.Left);
      EXPECT_EQ(got.Top, want.Top);
      EXPECT_EQ(got.Width, want.Width);
      EXPECT_EQ(got.Height, want.Height);
      // The percents could match without the parts ever being placed, so a width in pixels is
      // asked for too.
      EXPECT_GT(view->GetLayouts()->Layouts(static_cast<int32_t>(i))->GetRect().Width(), 0);
    }
  }
  FreeLayoutViewBitmaps();
}
