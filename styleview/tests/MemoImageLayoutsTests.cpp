#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/system/Cp932.h"
#include "styleview/parts/ImageLayouts.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/tests/PartTestSupport.h"
#include "foundation/model/ScheduleItems.h"

namespace {

// A picture of one colour saved as Format ("BMP", "JPG", "PNG") at Path.
void SavePicture(const std::string& Path, int32_t W, int32_t H, QColor Color, const char* Format) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Color);
  ASSERT_TRUE(image.save(QString::fromStdString(Path), Format, 100));
}

// A bitmap whose left half is red and right half blue.
void SaveHalves(const std::string& Path, int32_t W, int32_t H) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = W / 2; x < W; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
  ASSERT_TRUE(image.save(QString::fromStdString(Path), "BMP"));
}

bool Near(TColor A, TColor B) {
  return std::abs(GetRValue(A) - GetRValue(B)) < 24 && std::abs(GetGValue(A) - GetGValue(B)) < 24 &&
         std::abs(GetBValue(A) - GetBValue(B)) < 24;
}

}  // namespace

// A memo shows its text read-only; a double click opens it for editing, leaving closes it again.
TEST(MemoLayout, ReadOnlyUntilADoubleClickAndAgainOnLeaving) {
  TPartPage page(400, 300);
  page.Add<TMemoOption>(lkMemo, {25, 25, 50, 50});
  page.Build();
  auto* part = page.Part<TLayoutMemo>(0);
  ASSERT_NE(part, nullptr);
  TEditor* editor = part->GetEditor();
  EXPECT_TRUE(editor->GetVisible());
  EXPECT_EQ(editor->GetBoundsRect(), (TRect{100, 75, 300, 225}));
  EXPECT_EQ(editor->GetStyleIndex(), 28);
  EXPECT_TRUE(editor->GetStyle()->FTailAdjust);

  TOwned<TScheduleItem> item(New<TScheduleItem>(nullptr));
  item->SetMemo("買い物\r\n牛乳");
  part->SetItem(item.get());
  EXPECT_EQ(part->GetText(), "買い物\r\n牛乳");
  EXPECT_TRUE(editor->GetStyle()->FReadOnly);

  int32_t activations = 0, adds = 0;
  part->OnActivate = [&](TLayout* Sender) {
    EXPECT_EQ(Sender, part);
    ++activations;
  };
  part->OnAddItem = [&](TLayout*) { ++adds; };
  page.DoubleClick({150, 100});
  EXPECT_FALSE(editor->GetStyle()->FReadOnly);
  EXPECT_GE(activations, 1);
  EXPECT_EQ(adds, 0);
  editor->DoExit();
  EXPECT_TRUE(editor->GetStyle()->FReadOnly);

  // An empty memo's double click asks for an item and opens the editor.
  part->SetItem(nullptr);
  EXPECT_EQ(part->GetText(), "");
  page.DoubleClick({150, 100});
  EXPECT_EQ(adds, 1);
  EXPECT_FALSE(editor->GetStyle()->FReadOnly);
}

// The memo's text follows the zoom of the paper preview.
TEST(MemoLayout, TheTextFollowsTheZoom) {
  int32_t heightAt100 = 0;
  for (int32_t percent : {100, 50, 200}) {
    SCOPED_TRACE(percent);
    TPartPage page(1800, 2400);
    page.Style()->SetPaperVisible(true);
    page.Style()->SetRatioValue(percent);
    page.Add<TMemoOption>(lkMemo, {25, 25, 50, 50});
    page.Build();
    TEditorView* view = page.Part<TLayoutMemo>(0)->GetEditor()->GetView();
    EXPECT_DOUBLE_EQ(view->GetRatio(), percent / 100.0);
    const int32_t height = std::abs(view->GetFontHeight());
    if (percent == 100) heightAt100 = height;
    EXPECT_NEAR(height, heightAt100 * percent / 100.0, 1);
  }
}

// The page places its parts as it draws, also inside a window's paint, where no control may change:
// there the memo's editor, a control of its own, keeps its place, and moves over its part once the
// paint has ended. A change of the memo's look, of its text colour alone too, reaches the editor
// once the page is drawn.
TEST(MemoLayout, TheEditorFollowsItsPartOnceThePaintHasEnded) {
  TPartPage page(400, 300);
  page.Style()->SetPaperVisible(true);
  page.Add<TMemoOption>(lkMemo, {25, 25, 50, 50});
  page.Build();
  page.Paint();
  ProcessMessages();
  auto* part = page.Part<TLayoutMemo>(0);
  TEditor* editor = part->GetEditor();
  const TRect before = editor->GetBoundsRect();
  ASSERT_EQ(before, part->GetRect());
  {
    const TWindowPaintScope painting;
    page.View->SetOffset({0, -40});
    ASSERT_NE(part->GetRect(), before);
    EXPECT_EQ(editor->GetBoundsRect(), before);
  }
  ProcessMessages();
  EXPECT_EQ(editor->GetBoundsRect(), part->GetRect());

  ASSERT_NE(editor->GetStyle()->Info(eiNormal)->GetTextColor(), clRed);
  part->GetOption()->GetViewInfoView()->SetTextColor(clRed);
  page.Paint();
  ProcessMessages();
  EXPECT_EQ(editor->GetStyle()->Info(eiNormal)->GetTextColor(), clRed);
}

// Keys change the editor alone: the item is told once typing pauses, and at once when the editor
// is left or the part shows another item, each time with what was typed for the item it was typed
// for. Showing the same item again keeps what is being typed.
TEST(MemoLayout, TypingReachesTheItemWhenItPausesOrIsLeft) {
  TPartPage page(400, 300);
  page.Add<TMemoOption>(lkMemo, {25, 25, 50, 50});
  page.Build();
  auto* part = page.Part<TLayoutMemo>(0);
  TOwned<TScheduleItem> first(New<TScheduleItem>(nullptr)), second(New<TScheduleItem>(nullptr));
  first->SetMemo("買い物");
  second->SetMemo("牛乳");
  std::vector<std::pair<TScheduleItem*, std::string>> told;
  part->OnChange = [&told, part](TLayout*) {
    told.emplace_back(part->GetItem(), part->GetText());
    part->GetItem()->SetMemo(part->GetText());
  };
  TEditorView* editor = part->GetEditor()->GetView();
  const auto type = [&](TScheduleItem* Item, const std::string& Keys) {
    part->SetItem(Item);
    page.DoubleClick({150, 100});
    ASSERT_TRUE(part->Writing());
    editor->SetCaretPos({1, 0});
    for (const char c : Keys) editor->InsertAtCaret(std::string(1, c), true, false, false);
  };
  type(first.get(), "abc");
  EXPECT_TRUE(told.empty()) << "a key is no change of the item";
  part->SetItem(first.get());
  EXPECT_EQ(part->GetText(), "abc買い物");
  // The pause: nothing but waiting brings the text to the item.
  const QDeadlineTimer deadline(60000);
  while (told.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], std::make_pair(first.get(), std::string("abc買い物")));

  type(first.get(), "d");
  part->SetItem(second.get());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], std::make_pair(first.get(), std::string("dabc買い物")));
  EXPECT_EQ(part->GetText(), "牛乳");

  type(second.get(), "e");
  part->GetEditor()->DoExit();
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[2], std::make_pair(second.get(), std::string("e牛乳")));
  EXPECT_EQ(second->Memo(), "e牛乳");
  part->SetItem(nullptr);
  EXPECT_EQ(told.size(), 3u) << "nothing typed since";
}

// In design mode the editor hides and the part shows white paper ruled every 24 pixels.
TEST(MemoLayout, DesignModeShowsRuledPaper) {
  TPartPage page(400, 300);
  auto* o = page.Add<TMemoOption>(lkMemo, {25, 25, 50, 50});
  o->GetViewInfoView()->SetDecorate(1);
  o->GetViewInfoView()->SetDecorateColor(clGreen);
  page.Build();
  auto* part = page.Part<TLayoutMemo>(0);
  page.View->SetDesignMode(true);
  EXPECT_FALSE(part->GetEditor()->GetVisible());
  EXPECT_EQ(part->GetEditor()->GetStyle()->Info(eiGapLine)->GetDecorateColor(), clGreen);
  page.Paint();
  EXPECT_EQ(page.Pixel(150, 75 + 24), clSilver);
  EXPECT_EQ(page.Pixel(150, 75 + 48), clSilver);
  EXPECT_EQ(page.Pixel(150, 75 + 30), clWhite);
  part->SetText("設計中");  // ignored in design mode
  EXPECT_EQ(part->GetText(), "");
  page.View->SetDesignMode(false);
  EXPECT_TRUE(part->GetEditor()->GetVisible());
}

// Which files the part shows: the extension in any letter case, the folder when the name has
// none; other types, missing and undecodable files leave the part empty without a word.
TEST(ImageLayout, ExtensionAndFolderDecideWhatLoads) {
  TTempDir dir;
  TTempDir other;
  SavePicture(dir.File("a.jpg"), 8, 8, Qt::red, "JPG");
  SavePicture(dir.File("b.JPEG"), 8, 8, Qt::red, "JPG");
  SavePicture(dir.File("c.Bmp"), 8, 8, Qt::red, "BMP");
  SavePicture(dir.File("d.png"), 8, 8, Qt::red, "PNG");
  SavePicture(other.File("e.jpg"), 8, 8, Qt::red, "JPG");
  std::ofstream(dir.File("broken.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 not really a picture";
  std::ofstream(dir.File("broken.bmp"), std::ios::binary) << "BM";
  struct Case {
    std::string Name;
    bool Jpeg, Bitmap;
  };
  const Case cases[] = {
      {"a.jpg", true, false},
      {"b.JPEG", true, false},
      {"c.Bmp", false, true},
      {"d.png", false, false},
      {"missing.jpg", false, false},
      {"broken.jpg", false, false},
      {"broken.bmp", false, false},
      {"e.jpg", false, false},                 // not in the part's folder
      {other.File("e.jpg"), true, false},      // a name with a folder is used as it is
  };
  TPartPage page(200, 100);
  page.Add<TImageOption>(lkImage, {0, 0, 100, 100});
  page.Build();
  auto* part = page.Part<TLayoutImage>(0);
  part->SetFolder(dir.SysPath());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    part->SetFileName(c.Name);
    EXPECT_EQ(part->GetJpeg() != nullptr, c.Jpeg);
    EXPECT_EQ(part->GetBitmap() != nullptr, c.Bitmap);
    EXPECT_FALSE(part->GetLoading());
  }
  // An empty name goes back to the settings' file.
  part->SetOptionFileName("c.Bmp");
  part->SetFileName("a.jpg");
  part->SetFileName("");
  EXPECT_EQ(part->GetFileName(), "c.Bmp");
  EXPECT_NE(part->GetBitmap(), nullptr);
}

// A bitmap is drawn unscaled at the top-left corner and clipped at the part's edges; a JPEG is
// fitted to the part by its aspect and placed by the alignment.
TEST(ImageLayout, BitmapsAreClippedAndPicturesFitted) {
  TTempDir dir;
  SaveHalves(dir.File("big.bmp"), 300, 200);
  SavePicture(dir.File("square.jpg"), 40, 40, Qt::blue, "JPG");
  TPartPage page(400, 200);
  auto* o = page.Add<TImageOption>(lkImage, {10, 10, 50, 50});  // (40, 20) - (240, 120)
  o->SetTransparent(false);
  o->GetBackInfo()->SetBackColor(clYellow);
  page.Build();
  auto* part = page.Part<TLayoutImage>(0);
  part->SetFolder(dir.SysPath());
  part->SetFileName("big.bmp");
  page.Paint();
  EXPECT_EQ(page.Pixel(40, 20), clRed);
  EXPECT_EQ(page.Pixel(189, 119), clRed);   // the bitmap's x 149: its left half
  EXPECT_EQ(page.Pixel(190, 60), clBlue);   // x 150: the right half, not scaled
  EXPECT_EQ(page.Pixel(240, 60), clWhite);  // nothing right of the part
  EXPECT_EQ(page.Pixel(100, 120), clWhite);

  o = dynamic_cast<TImageOption*>(part->GetOption());
  o->SetAlignmentL(1);
  part->SetFileName("square.jpg");
  page.Paint();
  EXPECT_TRUE(Near(page.Pixel(45, 60), clBlue));    // 100 x 100 at the left edge
  EXPECT_TRUE(Near(page.Pixel(135, 60), clBlue));
  EXPECT_EQ(page.Pixel(145, 60), clYellow);
  o->SetAlignmentL(0);
  page.Paint();
  EXPECT_EQ(page.Pixel(85, 60), clYellow);          // centred: 90 .. 190
  EXPECT_TRUE(Near(page.Pixel(95, 60), clBlue));
}
