// The pieces the layout page, the balloon and the memo dialog take from the layer: focus
// rectangles, window regions with a tail, popup menus, the multi-line edit and the tool bar.
#include <gtest/gtest.h>

#include <QImage>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolBar>
#include <functional>

#include "platform/system/Clipboard.h"
#include "platform/controls/Choices.h"
#include "platform/controls/TreeViews.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Hints.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ScrollBars.h"
#include "platform/controls/StdCtrls.h"
#include "testsupport/TestSupport.h"

// Qt's own entry for key presses that may be shortcuts, as its test library uses it.
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text = QString(), bool autorep = false, ushort count = 1);

TEST(FocusRect, InvertsEveryOtherFramePixelAndTheSecondDrawingTakesItAway) {
  TOwned<TBitmap> bmp = MakeTestBitmap(8, 6);
  TCanvas* c = bmp->GetCanvas();
  c->Brush = {clRed, bsSolid};
  c->FillRect(Rect(0, 0, 4, 6));  // a red left half, so the inversion shows on two grounds
  const std::map<TColor, char> legend{{clRed, 'r'}, {clAqua, 'a'}, {clBlack, 'k'}};
  const std::vector<std::string> before = PixelRows(*bmp, legend);
  c->DrawFocusRect(Rect(1, 1, 7, 5));
  EXPECT_EQ(PixelRows(*bmp, legend), (std::vector<std::string>{
                                         "rrrr....",
                                         "rara.k..",  // (x + y) even: (1,1) (3,1) (5,1)
                                         "rrrr..k.",
                                         "rarr....",
                                         "rrark.k.",
                                         "rrrr....",
                                     }));
  c->DrawFocusRect(Rect(1, 1, 7, 5));
  EXPECT_EQ(PixelRows(*bmp, legend), before);
}

TEST(FocusRect, ThinRectanglesInvertEachPixelOnce) {
  TOwned<TBitmap> bmp = MakeTestBitmap(6, 3);
  TCanvas* c = bmp->GetCanvas();
  c->DrawFocusRect(Rect(0, 1, 6, 2));  // one row: no pixel may be inverted twice
  EXPECT_EQ(PixelRows(*bmp, {{clBlack, 'k'}}), (std::vector<std::string>{"......", ".k.k.k", "......"}));
}

TEST(HintWindowRegion, TheTailJoinsTheRoundBodyAndTheFrameFollowsTheOutline) {
  EnsureQtApp();
  TOwned<THintWindow> w(New<THintWindow>());
  w->SetBounds(0, 0, 60, 40);
  w->SetWindowRegion(Rect(0, 0, 60, 28), 15, 15, {{15, 26}, {15, 40}, {28, 26}});
  EXPECT_TRUE(w->WindowRegionContains({30, 10}));
  EXPECT_FALSE(w->WindowRegionContains({0, 0}));     // the rounded corner is cut off
  EXPECT_TRUE(w->WindowRegionContains({16, 36}));    // inside the tail
  EXPECT_FALSE(w->WindowRegionContains({40, 36}));   // beside it
  w->Color = clWhite;
  w->GetCanvas()->Brush = {clWhite, bsSolid};
  w->GetCanvas()->FillRect(w->GetClientRect());
  w->GetCanvas()->Brush = {clBlack, bsSolid};
  w->FrameWindowRegion();
  EXPECT_EQ(ColorToRGB(w->GetCanvas()->GetPixel(30, 0)), clBlack);   // top edge
  EXPECT_EQ(ColorToRGB(w->GetCanvas()->GetPixel(30, 10)), clWhite);  // inside
  EXPECT_EQ(ColorToRGB(w->GetCanvas()->GetPixel(15, 34)), clBlack);  // the tail's straight side
  EXPECT_EQ(ColorToRGB(w->GetCanvas()->GetPixel(20, 27)), clWhite);  // where body and tail meet
  w->ClearWindowRegion();
  EXPECT_TRUE(w->WindowRegionContains({0, 0}));
}

TEST(MemoEdit, TextKeepsCrLfLinesAndReportsChangesSelectionAndUndo) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  TMemo* memo = New<TMemo>(form.get());
  int changes = 0;
  memo->OnChange = [&changes](TObject*) { ++changes; };
  memo->SetText("一行目\r\n二行目");
  EXPECT_EQ(memo->GetText(), "一行目\r\n二行目");
  EXPECT_EQ(changes, 1);
  memo->SetText("a\nb");
  EXPECT_EQ(memo->GetText(), "a\r\nb");
  EXPECT_EQ(memo->GetSelLength(), 0);
  memo->SelectAll();
  EXPECT_EQ(memo->GetSelText(), "a\r\nb");
  EXPECT_EQ(memo->GetSelLength(), 4);

  memo->SetScrollBars(ssVertical);
  auto* edit = static_cast<QPlainTextEdit*>(memo->Handle());
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// A framed view with the keyboard shows it, as an edit does, whatever it holds (no row current, a
// caret blinking off): its frame takes the highlight colour, and gives it up with the keyboard.
TEST(FramedViews, TheirFrameShowsTheKeyboard) {
  EnsureQtApp();
  const struct {
    const char* Name;
    std::function<TWinControl*(TForm*)> Make;
  } cases[] = {
      {"a memo", [](TForm* F) -> TWinControl* { return New<TMemo>(F); }},
      {"a check list", [](TForm* F) -> TWinControl* { return New<TCheckListBox>(F); }},
      {"a tree", [](TForm* F) -> TWinControl* { return New<TTreeView>(F); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TForm> form(New<TForm>());
    form->SetBounds(0, 0, 300, 200);
    TWinControl* view = c.Make(form.get());
    view->SetBounds(10, 10, 150, 80);
    TEdit* edit = New<TEdit>(form.get());
    edit->SetBounds(10, 120, 150, 24);
    form->Show();
    form->Handle()->activateWindow();
    QApplication::processEvents();
    const QColor highlight = view->Handle()->palette().color(QPalette::Highlight);
    const auto frameIsHighlighted = [&] {
      const QImage shot = view->Handle()->grab().toImage();
      return shot.pixelColor(0, shot.height() / 2) == highlight && shot.pixelColor(shot.width() / 2, 0) == highlight;
    };
    view->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view->Focused());
    EXPECT_TRUE(frameIsHighlighted());
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_FALSE(view->Focused());
    EXPECT_FALSE(frameIsHighlighted());
  }
}

TEST(MemoEdit, CutCopyPasteGoThroughTheClipboardAndUndoTakesBackAnEdit) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  TMemo* memo = New<TMemo>(form.get());
  memo->SetText("予定メモ");
  memo->SelectAll();
  memo->CopyToClipboard();
  EXPECT_EQ(GetClipboardText(), "予定メモ");
  memo->CutToClipboard();
  EXPECT_EQ(memo->GetText(), "");
  EXPECT_TRUE(memo->CanUndo());
  memo->Undo();
  EXPECT_EQ(memo->GetText(), "予定メモ");
  SetClipboardText("追加\r\n行");
  memo->SelectAll();
  memo->PasteFromClipboard();
  EXPECT_EQ(memo->GetText(), "追加\r\n行");
}

TEST(ToolBars, ButtonsFollowTheirActionAndShowTheImageListPictures) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 200, 100);
  TImageList images(16, 16);
  TOwned<TBitmap> red = MakeTestBitmap(8, 8);
  red->GetCanvas()->Brush = {clRed, bsSolid};
  red->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
  EXPECT_EQ(images.Add(*red), 0);
  EXPECT_EQ(images.GetCount(), 1);
  EXPECT_EQ(images.GetImage(0)->GetWidth(), 16);
  EXPECT_EQ(ColorToRGB(images.GetImage(0)->GetCanvas()->GetPixel(15, 15)), clRed);  // stretched
  EXPECT_EQ(images.GetImage(1), nullptr);

  TToolBar* bar = New<TToolBar>(form.get());
  EXPECT_EQ(bar->GetBoundsRect(), Rect(0, 0, 200, 23));
  bar->SetImages(&images);
  TOwned<TAction> action(New<TAction>());
  action->SetCaption("切り取り");
  int runs = 0;
  bool allow = false;
  action->OnExecute = [&runs](TObject*) { ++runs; };
  action->OnUpdate = [&allow, &action](TObject*) { action->SetEnabled(allow); };
  TToolButton* button = bar->AddButton(action.get(), 0);
  EXPECT_EQ(bar->ButtonCount(), 1);
  EXPECT_EQ(button->GetCaption(), "切り取り");
  EXPECT_FALSE(static_cast<QToolBar*>(bar->Handle())->actions().at(0)->icon().isNull());

  bar->UpdateActions();
  EXPECT_FALSE(button->GetEnabled());
  button->Click();
  EXPECT_EQ(runs, 0);
  allow = true;
  bar->UpdateActions();
  EXPECT_TRUE(button->GetEnabled());
  button->Click();
  EXPECT_EQ(runs, 1);
}

// A label shows its accelerator mark the desktop's way: the "&" takes no room ("&&" one "&"), and
// Alt with the marked key focuses its focus control.
TEST(Labels, AcceleratorMarksTakeNoRoomAndAltWithTheKeyFocusesThePartner) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 300, 120);
  TLabel* marked = NewLabel(form.get(), "件名(&C):", 8, 8);
  TLabel* plain = NewLabel(form.get(), "件名(C):", 8, 30);
  TLabel* doubled = NewLabel(form.get(), "A&&B", 8, 52);
  TLabel* single = NewLabel(form.get(), "A&B", 8, 74);
  EXPECT_EQ(marked->GetWidth(), plain->GetWidth());
  QFontMetrics metrics(doubled->Handle()->font());
  EXPECT_EQ(doubled->GetWidth(), metrics.horizontalAdvance("A&B"));
  EXPECT_EQ(single->GetWidth(), metrics.horizontalAdvance("AB"));

  auto* edit = New<TEdit>(form.get());
  edit->SetBounds(100, 8, 100, 22);
  auto* other = New<TEdit>(form.get());
  other->SetBounds(100, 40, 100, 22);
  marked->SetFocusControl(edit);
  EXPECT_EQ(marked->GetFocusControl(), edit);
  form->Show();
  form->Handle()->activateWindow();
  QApplication::processEvents();
  other->SetFocus();
  QApplication::processEvents();
  ASSERT_TRUE(other->Focused());
  // Alt+C as the window system hands it over: through the application's shortcuts first.
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(other->Handle(), 0, Qt::Key_C, Qt::AltModifier, "c"));
  QApplication::processEvents();
  EXPECT_TRUE(edit->Focused());
}

// Alt with a letter that no caption showing marks goes to the control a caption on a page not
// shown marks with it (the page chosen as by its tab), or nowhere; the control with the keyboard
// never takes it as a typed character. The keys come as the desktop hands them over.
TEST(Labels, AltWithALetterGoesToTheControlItMarksOrNowhereAndIsNeverTyped) {
  EnsureQtApp();
  for (const bool memo : {false, true}) {
    SCOPED_TRACE(memo ? "a memo" : "an edit");
    TOwned<TForm> form(New<TForm>());
    form->SetBounds(0, 0, 300, 240);
    auto* pages = New<TPageControl>(form.get());
    pages->SetBounds(0, 40, 300, 200);
    auto* first = New<TTabSheet>(pages);
    first->SetCaption("日時");
    auto* last = New<TTabSheet>(pages);
    last->SetCaption("etc");
    TLabel* label = NewLabel(first, "日付(&D):", 8, 8);
    auto* partner = New<TEdit>(first);
    partner->SetBounds(8, 30, 100, 22);
    label->SetFocusControl(partner);
    TWinControl* typing = nullptr;
    if (memo) {
      auto* m = New<TMemo>(form.get());
      m->SetText("会議");
      typing = m;
    } else {
      auto* e = New<TEdit>(form.get());
      e->SetText("会議");
      typing = e;
    }
    typing->SetBounds(8, 8, 200, 24);
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    pages->SetActivePage(last);
    form->Show();
    form->Handle()->activateWindow();
    typing->SetFocus();
    QApplication::processEvents();
    const auto text = [&] {
      return memo ? static_cast<TMemo*>(typing)->GetText() : static_cast<TEdit*>(typing)->GetText();
    };
    DesktopKey(typing->Handle(), Qt::Key_Q, Qt::AltModifier, "q");
    EXPECT_EQ(text(), "会議");
    EXPECT_TRUE(typing->Focused());
    EXPECT_EQ(pages->GetActivePage(), last);
    DesktopKey(typing->Handle(), Qt::Key_D, Qt::AltModifier, "d");
    EXPECT_EQ(text(), "会議");
    EXPECT_EQ(pages->GetActivePage(), first);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(partner->Focused());
  }
}

// A scroll box shows whole the control inside it that takes the focus: the last one scrolls the
// box down to it, and the first one back up.
TEST(ScrollBoxes, TheControlThatTakesTheFocusComesIntoView) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 200, 100);
  auto* box = New<TScrollBox>(form.get());
  box->SetParent(form.get());
  box->SetBounds(0, 0, 200, 100);
  auto* content = New<TFrame>(box);
  box->SetContent(content);
  box->SetContentHeight(400);
  auto* first = New<TEdit>(content);
  first->SetParent(content);
  first->SetBounds(8, 8, 100, 22);
  auto* last = New<TEdit>(content);
  last->SetParent(content);
  last->SetBounds(8, 360, 100, 22);
  form->Show();
  form->Handle()->activateWindow();
  QApplication::processEvents();
  const auto shows = [box](TControl* Control) {
    const int top = Control->Handle()->mapTo(box->Handle(), QPoint(0, 0)).y();
    return top >= 0 && top + Control->GetHeight() <= box->GetClientHeight();
  };
  ASSERT_TRUE(shows(first));
  for (TEdit* edit : {last, first}) {
    edit->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->Focused());
    EXPECT_TRUE(shows(edit)) << box->GetPosition();
  }
  // Scrolled as far as it takes: the first control stands at the top of the box.
  EXPECT_EQ(box->GetPosition(), 8);
}
