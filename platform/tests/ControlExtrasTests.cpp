/*
 * Plays the user against real controls: helpers build a shown window, put children on it and send
 * mouse and key events to its widget, and the tests read back bounds, pixels and what the handlers
 * logged. Events are sent directly, not queued, so their effects can be checked on the next line.
 * A test holds its window in a TOwned and the controls on it as raw pointers, used while the
 * window lives. The screen resolution and the deactivate listeners belong to the whole program, so
 * the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/system/AppEvents.h"
#include "platform/system/Clipboard.h"
#include "platform/painting/ColorHls.h"
#include "platform/controls/ComCtrls.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/ImageLists.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/ScrollBars.h"
#include "platform/controls/Controls.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Menus.h"
#include "platform/painting/ScreenCaptures.h"
#include "platform/controls/StdCtrls.h"
#include "testsupport/TestSupport.h"

namespace {

// Qt needs its application object before the first widget, so it is made here and a test that
// starts with this helper need not ask for it.
TOwned<TWinControl> ShownWindow(int32_t W, int32_t H) {
  EnsureQtApp();
  TOwned<TWinControl> w(New<TWinControl>(nullptr));
  w->SetBounds(0, 0, W, H);
  w->Show();
  return w;
}

// The alignment comes last, when bounds and parent are set, so docking starts from the size asked
// for: an alTop child of 10 by 20 keeps its height of 20 and takes its width from the parent.
TGraphicControl* Child(TWinControl* Parent, TRect R, TAlign Align = alNone) {
  auto* c = New<TGraphicControl>(Parent);
  c->SetBounds(R.Left, R.Top, R.Width(), R.Height());
  c->SetParent(Parent);
  c->SetAlign(Align);
  return c;
}

// P is in the widget's own coordinates. The event is handled before the call returns, and the real
// pointer does not move.
void MoveMouse(QWidget* W, QPoint P) {
  QMouseEvent e(QEvent::MouseMove, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(W, &e);
}

// An edit inserts the text an event carries, not its key code, so both must be given. Text is in
// code page 932 and is converted for Qt.
void TypeKey(QWidget* W, int Key, const std::string& Text, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, Key, Mods, Cp932ToQString(Text));
  QApplication::sendEvent(W, &down);
  QKeyEvent up(QEvent::KeyRelease, Key, Mods, Cp932ToQString(Text));
  QApplication::sendEvent(W, &up);
}

}  // namespace

TEST(ControlAlign, DocksTopBottomLeftRightAndClientInThatOrder) {
  auto w = ShownWindow(300, 200);
  // The client child is made first and still gets what the others leave: top and bottom take the
  // full width, left and right the height between them (20 to 200 - 25 = 175), the client the
  // rest, 50 to 300 - 30 = 270.
  TGraphicControl* client = Child(w.get(), {0, 0, 10, 10}, alClient);
  TGraphicControl* left = Child(w.get(), {0, 0, 50, 10}, alLeft);
  TGraphicControl* top = Child(w.get(), {0, 0, 10, 20}, alTop);
  TGraphicControl* right = Child(w.get(), {0, 0, 30, 10}, alRight);
  TGraphicControl* bottom = Child(w.get(), {0, 0, 10, 25}, alBottom);
  EXPECT_EQ(top->GetBoundsRect(), Rect(0, 0, 300, 20));
  EXPECT_EQ(bottom->GetBoundsRect(), Rect(0, 175, 300, 200));
  EXPECT_EQ(left->GetBoundsRect(), Rect(0, 20, 50, 175));
  EXPECT_EQ(right->GetBoundsRect(), Rect(270, 20, 300, 175));
  EXPECT_EQ(client->GetBoundsRect(), Rect(50, 20, 270, 175));
  // A hidden control gives up its strip at once, so the client reaches the left edge without a
  // call to realign.
  left->SetVisible(false);
  EXPECT_EQ(client->GetBoundsRect(), Rect(0, 20, 270, 175));
  // The right strip keeps its width of 30 and moves with the window's edge, so the client now ends
  // at 400 - 30 = 370.
  w->SetBounds(0, 0, 400, 200);
  EXPECT_EQ(client->GetBoundsRect(), Rect(0, 20, 370, 175));
  left->SetVisible(true);
  left->SetWidth(80);
  EXPECT_EQ(client->GetBoundsRect(), Rect(80, 20, 370, 175));
}

TEST(ControlScale, ScalesChildrenByARatioAndOwnFontsOnly) {
  auto w = ShownWindow(300, 200);
  TGraphicControl* a = Child(w.get(), {10, 20, 50, 60});
  TGraphicControl* b = Child(w.get(), {0, 0, 8, 8});
  const int32_t parentFontHeight = b->Font.GetHeight();
  // Setting a height gives a a font of its own; b keeps following the window's font, whose height
  // was noted before.
  a->Font.SetHeight(-20);
  // The ratio is 120 / 96 = 1.25: left 10 becomes 12.5 and rounds up to 13, top 20 becomes 25, the
  // sides of 40 become 50, and the font height -20 becomes -25. The window itself keeps its size,
  // and b's inherited font is left alone, as scaling it would change a height that belongs to the
  // parent.
  w->ScaleControls(120, 96);
  EXPECT_EQ(a->GetBoundsRect(), Bounds(13, 25, 50, 50));
  EXPECT_EQ(a->Font.GetHeight(), -25);
  EXPECT_EQ(b->Font.GetHeight(), parentFontHeight);
  EXPECT_EQ(w->GetWidth(), 300);
  SetScreenPixelsPerInch(120);
  EXPECT_EQ(ScreenPixelsPerInch(), 120);
  // Zero ends the setting. What comes back then depends on the screen, so the check is just that
  // 120 is gone; without this line later tests would run at 120.
  SetScreenPixelsPerInch(0);
  EXPECT_NE(ScreenPixelsPerInch(), 120);
}

TEST(ControlMouse, EnterAndLeaveFollowTheControlUnderTheMouse) {
  auto w = ShownWindow(300, 200);
  TGraphicControl* a = Child(w.get(), {10, 10, 50, 50});
  TGraphicControl* b = Child(w.get(), {100, 10, 150, 50});
  std::vector<std::string> log;
  a->OnMouseEnter = [&](TObject*) { log.push_back("enter a"); };
  a->OnMouseLeave = [&](TObject*) { log.push_back("leave a"); };
  b->OnMouseEnter = [&](TObject*) { log.push_back("enter b"); };
  b->OnMouseLeave = [&](TObject*) { log.push_back("leave b"); };
  QWidget* q = w->Handle();
  MoveMouse(q, {20, 20});
  // A second move inside the same control must add nothing to the log.
  MoveMouse(q, {25, 25});
  MoveMouse(q, {120, 20});
  // This point lies on neither control, so b is left although no other control is entered.
  MoveMouse(q, {200, 150});
  QEvent leave(QEvent::Leave);
  // The mouse goes back onto b so that the window's own Leave event has a control to leave; that
  // gives the second "leave b".
  MoveMouse(q, {120, 20});
  QApplication::sendEvent(q, &leave);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter b", "leave b", "enter b", "leave b"}));
}

TEST(PopupMenu, RadioItemsOfAGroupCheckOneAtATime) {
  EnsureQtApp();
  TPopupMenu menu;
  std::vector<TMenuItem*> items;
  for (const char* caption : {"A", "B", "C"}) {
    auto* item = New<TMenuItem>();
    item->SetCaption(caption);
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
    menu.Items()->Add(item);
    items.push_back(item);
  }
  // This item is in no radio group given here, so its mark must survive the choices made among A,
  // B and C.
  auto* other = New<TMenuItem>();
  other->SetCaption("D");
  other->SetChecked(true);
  menu.Items()->Add(other);
  int clicked = -1;
  items[2]->OnClick = [&](TObject*) { clicked = 2; };
  items[0]->SetChecked(true);
  items[1]->SetChecked(true);
  EXPECT_FALSE(items[0]->GetChecked());
  EXPECT_TRUE(items[1]->GetChecked());
  EXPECT_TRUE(other->GetChecked());
  // Popup returns while the menu is still open, which lets the test look at the shown actions; the
  // menu has to be closed by hand at the end, before the local object goes away.
  menu.Popup(120, 80);
  EXPECT_EQ(menu.PopupPoint(), (TPoint{120, 80}));
  EXPECT_TRUE(menu.Showing());
  EXPECT_TRUE(items[1]->GetQAction()->isChecked());
  // A checkable QAction flips its own mark when triggered. The click has to reach OnClick without
  // that flip staying, since the handler here does not call SetChecked.
  items[2]->GetQAction()->trigger();
  EXPECT_EQ(clicked, 2);
  EXPECT_FALSE(items[2]->GetQAction()->isChecked());  // the mark follows Checked only
  menu.CloseMenu();
}

TEST(PopupMenu, RightClickOnAControlPopsUpItsMenu) {
  auto w = ShownWindow(200, 100);
  TPopupMenu menu;
  auto* item = New<TMenuItem>();
  item->SetCaption("X");
  menu.Items()->Add(item);
  int popups = 0;
  menu.OnPopup = [&](TObject*) { ++popups; };
  w->PopupMenu = &menu;
  QWidget* q = w->Handle();
  const QPoint p(30, 40);
  // Press and release are both sent before anything is counted, so the test requires one popup for
  // the whole click and leaves open which half brings it up.
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), QPointF(q->mapToGlobal(p)), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(q, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), QPointF(q->mapToGlobal(p)), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(q, &up);
  EXPECT_EQ(popups, 1);
  // The popup point is in screen coordinates, not in those of the control that was clicked.
  EXPECT_EQ(menu.PopupPoint(), (TPoint{q->mapToGlobal(p).x(), q->mapToGlobal(p).y()}));
  menu.CloseMenu();
}

TEST(AppEvents, EveryDeactivateListenerRunsUntilRemoved) {
  std::string log;
  // Each registration returns a number that is needed to remove it. The listeners write to a local
  // string, so both must be gone before the test ends. The three notifications give "ab", "b" and
  // nothing.
  const int32_t a = AddApplicationDeactivateListener([&] { log += "a"; });
  const int32_t b = AddApplicationDeactivateListener([&] { log += "b"; });
  NotifyApplicationDeactivated();
  RemoveApplicationDeactivateListener(a);
  NotifyApplicationDeactivated();
  RemoveApplicationDeactivateListener(b);
  NotifyApplicationDeactivated();
  EXPECT_EQ(log, "abb");
}

TEST(ColorHls, ConvertsOnThe240Scale) {
  struct TCase {
    TColor color;
    uint16_t h, l, s;
  };
  // Hue, lightness and saturation run from 0 to 240, so the primaries lie 80 apart: red 0, green
  // 80, blue 160. A grey has saturation 0 and no real hue, and is reported with hue 160.
  const TCase cases[] = {
      {RGB(255, 0, 0), 0, 120, 240}, {RGB(0, 255, 0), 80, 120, 240}, {RGB(0, 0, 255), 160, 120, 240},
      {RGB(255, 255, 255), 160, 240, 0}, {RGB(0, 0, 0), 160, 0, 0}, {RGB(128, 128, 128), 160, 120, 0},
  };
  for (const TCase& c : cases) {
    uint16_t h, l, s;
    ColorRGBToHLS(c.color, h, l, s);
    EXPECT_EQ(h, c.h);
    EXPECT_EQ(l, c.l);
    EXPECT_EQ(s, c.s);
    // Middle grey does not survive the way back: lightness 120 gives 120 * 255 / 240 = 127.5,
    // which is cut to 127, as the check after the loop shows.
    if (c.color != RGB(128, 128, 128)) {
      EXPECT_EQ(ColorHLSToRGB(h, l, s), c.color);
    }
  }
  EXPECT_EQ(ColorHLSToRGB(160, 120, 0), RGB(127, 127, 127));
  uint16_t h, l, s;
  ColorRGBToHLS(RGB(200, 150, 100), h, l, s);
  const TColor back = ColorHLSToRGB(h, l, s);
  // The scale has fewer steps than a channel's 256 levels, so a mixed colour may come back
  // slightly off; the errors of the three channels together may reach 6.
  EXPECT_LE(std::abs(GetRValue(back) - 200) + std::abs(GetGValue(back) - 150) + std::abs(GetBValue(back) - 100), 6);
}

TEST(ScreenCaptures, NoDesktopCopyOffscreenAndTheCloseBitmaps) {
  EnsureQtApp();
  auto bitmap = MakeTestBitmap(2, 2);
  // A failed capture returns false and leaves the target as it was, still 2 wide instead of 10.
  EXPECT_FALSE(CaptureScreenRect(Bounds(0, 0, 10, 10), *bitmap));
  EXPECT_EQ(bitmap->GetWidth(), 2);
  for (const char* name : {"Close0", "Close1"}) {
    // The same bitmap is loaded into again and again; a load replaces its old size, here 2 by 13.
    ASSERT_TRUE(LoadBitmapResource(name, *bitmap));
    EXPECT_EQ(bitmap->GetWidth(), 13);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(0, 0), clWhite);
    EXPECT_EQ(bitmap->GetCanvas()->GetPixel(6, 6), clWhite);
  }
  EXPECT_FALSE(LoadBitmapResource("Close2", *bitmap));
}

TEST(Edit, ChangeFiltersSelectionAndPaste) {
  auto w = ShownWindow(200, 100);
  auto* edit = New<TEdit>(w.get());
  QWidget* q = edit->Handle();
  std::vector<std::string> changes;
  edit->OnChange = [&](TObject*) { changes.push_back(edit->GetText()); };
  // The handler gets the character by reference before it is inserted: 0 swallows the key, another
  // value is typed in its place.
  edit->OnKeyPress = [](TObject*, char& Key) {
    if (Key == 'x') Key = 0;
    if (Key == 'y') Key = 'Y';
  };
  // Here the program's own setting does fire OnChange, so "ab" heads the list of changes; the
  // swallowed x adds no entry.
  edit->SetText("ab");
  edit->SetSelStart(2);
  TypeKey(q, Qt::Key_X, "x");
  TypeKey(q, Qt::Key_Y, "y");
  TypeKey(q, Qt::Key_C, "c");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abY", "abYc"}));
  EXPECT_TRUE(edit->GetModified());
  edit->SetModified(false);
  EXPECT_FALSE(edit->GetModified());

  edit->SetText("日本abc");
  // Positions count bytes of code page 932, not characters: the two kanji take two bytes each, so
  // 4 is the place just before "a".
  edit->SetSelStart(4);
  edit->SetSelLength(2);
  EXPECT_EQ(edit->GetSelStart(), 4);
  EXPECT_EQ(edit->GetSelText(), "ab");
  edit->ClearSelection();
  EXPECT_EQ(edit->GetText(), "日本c");

  struct TPasteEdit : TEdit {
    using TEdit::TEdit;
    int Pastes = 0;
    // Counts the call and inserts nothing. With "zz" on the clipboard, an empty text afterwards
    // proves that Ctrl+V went through this override and not also through Qt's own paste.
    void Paste() override { ++Pastes; }
  };
  auto* pe = New<TPasteEdit>(w.get());
  SetClipboardText("zz");
  TypeKey(pe->Handle(), Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(pe->Pastes, 1);
  EXPECT_EQ(pe->GetText(), "");
  pe->SetReadOnly(true);
  pe->SetAlignment(taRightJustify);
  EXPECT_TRUE(pe->GetReadOnly());
  EXPECT_EQ(pe->GetAlignment(), taRightJustify);
}

TEST(ListBox, TopIndexItemPlacesAndOwnerDrawing) {
  auto w = ShownWindow(200, 100);
  auto* list = New<TCustomListBox>(w.get());
  list->SetParent(w.get());
  list->SetBounds(0, 0, 100, 50);
  list->SetItemHeight(10);
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g"}) list->Items()->Add(s);
  list->SetTopIndex(2);
  // With item 2 on top, item 3 is in the second row, from 10 to 20, and the row ends where the
  // scroll bar starts.
  EXPECT_EQ(list->ItemRect(3), Rect(0, 10, list->GetScrollBar()->GetLeft(), 20));
  EXPECT_EQ(list->ItemAtPos({5, 15}), 3);
  // 49 / 10 gives row 4, and 2 + 4 = 6 is the last of the seven items.
  EXPECT_EQ(list->ItemAtPos({5, 49}), 6);
  list->SetItemIndex(1);
  EXPECT_EQ(list->GetTopIndex(), 1);  // scrolled into view
  // An index past the end clears the selection and does not stop at the last item. The list does
  // not scroll for it, so the top stays at 1.
  list->SetItemIndex(9);
  EXPECT_EQ(list->GetItemIndex(), -1);
  std::vector<int32_t> drawn;
  list->SetStyle(lbOwnerDrawFixed);
  list->OnDrawItem = [&](TObject*, int32_t Index, const TRect&, TOwnerDrawState) { drawn.push_back(Index); };
  list->Repaint();
  // From the top item 1, the rows within the 50 pixels are items 1 to 5; items 0 and 6 are out of
  // view and must not reach the handler.
  EXPECT_EQ(drawn, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// A list whose items do not all fit shows a scroll bar at its right edge, which scrolls it as far
// as the last item shows whole; rows end at the bar, and a press on the bar picks no item. A list
// that fits has none, also one that its rows fill exactly.
TEST(ListBox, AScrollBarWhileTheItemsDoNotFit) {
  auto w = ShownWindow(200, 100);
  auto* list = New<TCustomListBox>(w.get());
  list->SetParent(w.get());
  list->SetBounds(0, 0, 100, 45);
  list->SetItemHeight(10);
  for (const char* s : {"a", "b", "c", "d"}) list->Items()->Add(s);
  TScrollBar* bar = list->GetScrollBar();
  EXPECT_FALSE(bar->GetVisible());
  EXPECT_EQ(list->ItemRect(0).Right, list->GetClientWidth());
  list->Items()->Add("e");
  ASSERT_TRUE(bar->GetVisible()) << "five rows of ten in 45 pixels";
  EXPECT_LE(bar->GetLeft() + bar->GetWidth(), list->GetClientWidth());
  EXPECT_EQ(bar->GetHeight(), list->GetClientHeight() - 2);
  EXPECT_EQ(list->ItemRect(0).Right, bar->GetLeft());
  EXPECT_EQ(list->ItemAtPos({bar->GetLeft() + 1, 5}), -1);
  // Four whole rows fit in 45 pixels, so the furthest top is 5 - 4 = 1, where the last item shows
  // completely.
  bar->Scroll(scBottom);
  EXPECT_EQ(list->GetTopIndex(), 1);
  EXPECT_LE(list->ItemRect(4).Bottom, list->GetClientHeight());
  // The link works both ways: the bar moved the list above, and here the list moves the bar.
  list->SetTopIndex(0);
  EXPECT_EQ(bar->GetPosition(), 0);
  list->SetBounds(0, 0, 100, 60);
  EXPECT_FALSE(bar->GetVisible());
  // Five rows of ten that fill the list exactly.
  list->SetBounds(0, 0, 100, 50 + list->GetHeight() - list->GetClientHeight());
  ASSERT_EQ(list->GetClientHeight(), 50);
  EXPECT_FALSE(bar->GetVisible());
}

// A press on a list gives it the keyboard; a double click whose handler sends the keyboard
// elsewhere (a found entry opened on a page) leaves it there.
TEST(ListBox, ADoubleClicksHandlerKeepsTheKeyboardWhereItSentIt) {
  auto w = ShownWindow(300, 100);
  // The keyboard goes to a control of the active window, so the window is activated first, and the
  // event loop runs before the clicks to let that take effect.
  w->Handle()->activateWindow();
  auto* list = New<TCustomListBox>(w.get());
  list->SetParent(w.get());
  list->SetBounds(0, 0, 100, 50);
  list->SetItemHeight(10);
  for (const char* s : {"a", "b"}) list->Items()->Add(s);
  auto* page = New<TCustomControl>(w.get());
  page->SetParent(w.get());
  page->SetBounds(150, 0, 100, 100);
  list->OnDblClick = [page](TObject*) { page->SetFocus(); };
  // The page holds the keyboard to begin with, so the single click has to take it away for the
  // list to be focused.
  page->SetFocus();
  QApplication::processEvents();
  const QPoint at(5, 15);
  DesktopClick(list->Handle(), at);
  EXPECT_TRUE(list->Focused());
  EXPECT_EQ(list->GetItemIndex(), 1);
  // This is the order in which the desktop sends a double click. The first press gives the list
  // the keyboard and the handler hands it to the page; the release that follows must not fetch it
  // back.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease})
    DesktopMouse(list->Handle(), type, at);
  // Pending events run before the check, so a focus change that was put off would still be
  // noticed.
  QApplication::processEvents();
  EXPECT_TRUE(page->Focused());
}

TEST(ExtCtrls, FrameBackgroundSpeedButtonAndGroupBox) {
  auto w = ShownWindow(200, 100);
  w->Color = clYellow;
  auto* frame = New<TFrame>(w.get());
  frame->SetParent(w.get());
  frame->SetBounds(0, 0, 100, 100);
  frame->Repaint();
  EXPECT_EQ(frame->GetCanvas()->GetPixel(5, 5), clYellow);
  // Up to here the frame showed the window's yellow; its own Color counts once the parent's
  // background is switched off.
  frame->SetParentBackground(false);
  frame->Color = clRed;
  frame->Repaint();
  EXPECT_EQ(frame->GetCanvas()->GetPixel(5, 5), clRed);
  auto* paint = New<TPaintBox>(frame);
  paint->SetParent(frame);
  int paints = 0;
  paint->OnPaint = [&](TObject*) { ++paints; };
  paint->Repaint();
  EXPECT_EQ(paints, 1);

  auto* button = New<TSpeedButton>(w.get());
  button->SetParent(w.get());
  button->SetBounds(120, 10, 40, 20);
  // The move goes to the window's widget, which has to find the button under the point: 130, 15
  // lies within 120 to 160 by 10 to 30.
  MoveMouse(w->Handle(), {130, 15});
  EXPECT_TRUE(button->GetMouseInControl());
  MoveMouse(w->Handle(), {190, 90});
  EXPECT_FALSE(button->GetMouseInControl());

  auto* box = New<TGroupBox>(w.get());
  box->SetCaption("枠");
  box->Repaint();
  // The box keeps its default size. The point is on its left edge, well below the caption, where
  // the frame line runs.
  EXPECT_EQ(box->GetCanvas()->GetPixel(0, 60), ColorToRGB(clBtnShadow));
}

TEST(ImageList, DrawsPlainAndGreyedImages) {
  EnsureQtApp();
  auto red = MakeTestBitmap(16, 16);
  red->GetCanvas()->Brush = {clRed, bsSolid};
  red->GetCanvas()->FillRect({0, 0, 16, 16});
  TImageList images;
  EXPECT_EQ(images.Add(*red), 0);
  auto target = MakeTestBitmap(40, 20);
  images.Draw(target->GetCanvas(), 0, 0, 0, true);
  images.Draw(target->GetCanvas(), 20, 0, 0, false);
  // An index without an image must draw nothing; otherwise the greyed pixel read below, at 20 + 5,
  // would be spoilt.
  images.Draw(target->GetCanvas(), 20, 0, 3, true);  // no such image
  EXPECT_EQ(target->GetCanvas()->GetPixel(5, 5), clRed);
  const TColor grey = target->GetCanvas()->GetPixel(25, 5);
  // Equal red and green are enough to tell grey from the source, whose red is 255 and green 0.
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  // The two marker values have to pass through as markers and not be turned into a real colour.
  EXPECT_EQ(ImageListColor(clNone), CLR_NONE);
  EXPECT_EQ(ImageListColor(clDefault), CLR_DEFAULT);
  EXPECT_EQ(ImageListColor(clRed), clRed);
}

TEST(UpDown, PressesAskBeforeMovingThePosition) {
  auto w = ShownWindow(100, 50);
  auto* ud = New<TCustomUpDown>(w.get());
  ud->SetParent(w.get());
  ud->SetBounds(0, 0, 16, 24);
  EXPECT_EQ(ud->ButtonAt(5, 3), updUp);
  EXPECT_EQ(ud->ButtonAt(5, 20), updDown);
  ud->SetMax(1);
  std::vector<long double> asked;
  // The handler is asked with the value already held within the range: at the maximum of 1 the
  // second press up asks for 1 again, not 2. Refusing 0 then keeps the position at 1.
  ud->OnChangingEx = [&](TObject*, bool& Allow, long double NewValue, TUpDownDirection) {
    asked.push_back(NewValue);
    Allow = NewValue != 0;
  };
  ud->Press(updUp);
  ud->Press(updUp);
  ud->Press(updDown);
  EXPECT_EQ(asked, (std::vector<long double>{1, 1, 0}));
  EXPECT_EQ(ud->GetPosition(), 1);
  ud->SetOrientation(udHorizontal);
  // Lying on its side, the control has its down button in the left half.
  EXPECT_EQ(ud->ButtonAt(2, 5), updDown);
}
