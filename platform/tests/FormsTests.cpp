#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWidget>

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "testsupport/TestSupport.h"

namespace {

// A form with an OK button (default, mrOk) and, when asked, a cancel button (mrNo for telling it
// from the result of closing).
struct TTestForm {
  TOwned<TForm> Form{New<TForm>()};
  TButton* OK;
  TButton* Cancel = nullptr;
  explicit TTestForm(bool WithCancel) {
    Form->SetBounds(0, 0, 300, 200);
    OK = New<TButton>(Form.get());
    OK->SetCaption("OK");
    OK->ModalResult = mrOk;
    OK->Default = true;
    OK->SetBounds(120, 160, 80, 30);
    if (!WithCancel) return;
    Cancel = New<TButton>(Form.get());
    Cancel->SetCaption("キャンセル");
    Cancel->ModalResult = mrNo;
    Cancel->Cancel = true;
    Cancel->SetBounds(210, 160, 80, 30);
  }
};

void SendKey(QWidget* Window, int Key) {
  QKeyEvent event(QEvent::KeyPress, Key, Qt::NoModifier);
  QCoreApplication::sendEvent(Window, &event);
}

// A key event as the desktop sends it, at Time; a held key repeats as a release and a press of one
// time, which Qt marks as a repeat only when it sees both at once (AutoRepeat).
void SendKeyAt(QWidget* Window, QEvent::Type Type, int Key, ulong Time, bool AutoRepeat = false) {
  QKeyEvent event(Type, Key, Qt::NoModifier, QString(), AutoRepeat);
  event.setTimestamp(Time);
  QCoreApplication::sendEvent(Window, &event);
}

// Three repeats of a key held down, with and without Qt's repeat mark, from Time on.
void SendRepeats(QWidget* Window, int Key, ulong& Time) {
  for (int i = 0; i < 3; ++i) {
    Time += 40;
    SendKeyAt(Window, QEvent::KeyRelease, Key, Time, i == 0);
    SendKeyAt(Window, QEvent::KeyPress, Key, Time, i == 0);
  }
}

}  // namespace

TEST(FormsTest, ShowModalReturnsTheResultOfHowTheFormWasLeft) {
  EnsureQtApp();
  struct TCase {
    const char* Name;
    bool WithCancel;
    std::function<void(QWidget*)> Leave;
    TModalResult Result;
  };
  const std::vector<TCase> cases = {
      {"OK button", true, [](QWidget* W) { ClickButton(W, "OK"); }, mrOk},
      {"Enter presses the default button", true, [](QWidget* W) { SendKey(W, Qt::Key_Return); }, mrOk},
      {"Esc presses the cancel button", true, [](QWidget* W) { SendKey(W, Qt::Key_Escape); }, mrNo},
      {"Esc without cancel button", false, [](QWidget* W) { SendKey(W, Qt::Key_Escape); }, mrCancel},
      {"closed", true, [](QWidget* W) { W->close(); }, mrCancel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm t(c.WithCancel);
    int clicks = 0;
    t.OK->OnClick = [&clicks](TObject*) { ++clicks; };
    WhenModalShown(c.Leave);
    EXPECT_EQ(t.Form->ShowModal(), c.Result);
    EXPECT_EQ(clicks, c.Result == mrOk ? 1 : 0);
    EXPECT_FALSE(t.Form->GetVisible());
  }
}

// Shown modally again from an event loop of its own showing (a second request for the same
// dialog), the form answers that call at once and stays: the first call gets how it was left.
TEST(FormsTest, ASecondModalShowingAnswersAtOnceAndTheFirstGetsItsResult) {
  EnsureQtApp();
  TTestForm t(true);
  TModalResult again = mrNone;
  WhenModalShown([&](QWidget* W) {
    again = t.Form->ShowModal();
    EXPECT_TRUE(t.Form->GetVisible());
    EXPECT_TRUE(t.Form->Modal());
    ClickButton(W, "OK");
  });
  EXPECT_EQ(t.Form->ShowModal(), mrOk);
  EXPECT_EQ(again, mrCancel);
  EXPECT_FALSE(t.Form->GetVisible());
}

// A key held down since before the form showed (held on from the window before it, or a synthetic
// key whose release never came) repeats into it: the repeats neither leave the form nor press its
// buttons, with or without Qt's repeat mark; a press while it shows does. A form the program hides
// while it shows modally is left with mrCancel, and its caller goes on.
TEST(FormsTest, OnlyWhatHappensWhileAFormShowsEndsItsShowing) {
  EnsureQtApp();
  QWidget before;
  ulong time = 1000;
  const auto heldOn = [&](QWidget* W, int Key) { SendRepeats(W, Key, time); };
  struct TCase {
    const char* Name;
    // Before the showing: a key that goes down and stays (0: none).
    int Held;
    std::function<void(QWidget*)> Leave;
    TModalResult Result;
  };
  const std::vector<TCase> cases = {
      {"Esc held from before, then pressed", Qt::Key_Escape,
       [&](QWidget* W) {
         heldOn(W, Qt::Key_Escape);
         SendKeyAt(W, QEvent::KeyRelease, Qt::Key_Escape, time += 100);
         SendKeyAt(W, QEvent::KeyPress, Qt::Key_Escape, time += 100);
       },
       mrNo},
      {"Enter held from before, then pressed", Qt::Key_Return,
       [&](QWidget* W) {
         heldOn(W, Qt::Key_Return);
         SendKeyAt(W, QEvent::KeyRelease, Qt::Key_Return, time += 100);
         SendKeyAt(W, QEvent::KeyPress, Qt::Key_Return, time += 100);
       },
       mrOk},
      {"Esc pressed while it shows, then held", 0,
       [&](QWidget* W) {
         SendKeyAt(W, QEvent::KeyPress, Qt::Key_Escape, time += 100);
         heldOn(W, Qt::Key_Escape);
       },
       mrNo},
      {"hidden by the program", 0, [](QWidget* W) { W->hide(); }, mrCancel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm t(true);
    int clicks = 0;
    t.OK->OnClick = [&clicks](TObject*) { ++clicks; };
    if (c.Held) SendKeyAt(&before, QEvent::KeyPress, c.Held, time += 100);
    bool stayed = false;
    WhenModalShown([&](QWidget* W) {
      if (c.Held) {
        heldOn(W, c.Held);
        stayed = t.Form->Modal() && t.Form->GetModalResult() == mrNone && clicks == 0;
      }
      c.Leave(W);
    });
    EXPECT_EQ(t.Form->ShowModal(), c.Result);
    EXPECT_EQ(stayed, c.Held != 0);
    EXPECT_EQ(clicks, c.Result == mrOk ? 1 : 0);
    EXPECT_FALSE(t.Form->Modal());
  }
}

// A form shown from within a modal form has a showing of its own; when it ends, the outer form's
// showing is back: a key held since before the outer form showed still repeats into it in vain,
// and a key that went down while the outer form showed (here in another window), before the inner
// one came, acts in it with its repeats.
TEST(FormsTest, AfterANestedShowingTheOuterFormAnswersTheKeysOfItsOwnShowing) {
  EnsureQtApp();
  QWidget elsewhere;
  ulong time = 5000;
  struct TCase {
    const char* Name;
    // Esc goes down before the outer form shows, else while it shows, before the inner one.
    bool HeldFromBefore;
    TModalResult Result;
  };
  const std::vector<TCase> cases = {
      {"Esc held since before the outer form", true, mrOk},
      {"Esc pressed while the outer form shows", false, mrNo},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm outer(true);
    TTestForm inner(false);
    if (c.HeldFromBefore) SendKeyAt(&elsewhere, QEvent::KeyPress, Qt::Key_Escape, time += 100);
    TModalResult innerResult = mrNone;
    WhenModalShown([&](QWidget* Outer) {
      if (!c.HeldFromBefore) SendKeyAt(&elsewhere, QEvent::KeyPress, Qt::Key_Escape, time += 100);
      WhenModalShown([](QWidget* Inner) { ClickButton(Inner, "OK"); });
      innerResult = inner.Form->ShowModal();
      SendRepeats(Outer, Qt::Key_Escape, time);
      if (outer.Form->Modal() && outer.Form->GetModalResult() == mrNone) ClickButton(Outer, "OK");
    });
    EXPECT_EQ(outer.Form->ShowModal(), c.Result);
    EXPECT_EQ(innerResult, mrOk);
  }
}

// A press gives the keyboard to a control that takes it on a press, and to nothing else: a press
// on the window's bare place, or on a panel that takes none, leaves it where it was.
TEST(FormsTest, APressTakesTheKeyboardOnlyToAControlThatTakesIt) {
  EnsureQtApp();
  struct TCase {
    const char* Name;
    QPoint At;
    bool ToPage;
  };
  const TCase cases[] = {
      {"the window's bare place", {250, 150}, false},
      {"a panel that takes no keyboard", {20, 170}, false},
      {"a control that takes the keyboard", {150, 50}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TForm> form{New<TForm>()};
    form->SetBounds(0, 0, 300, 200);
    auto* edit = New<TEdit>(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 10, 100, 24);
    auto* page = New<TCustomControl>(form.get());
    page->SetParent(form.get());
    page->SetBounds(120, 10, 100, 100);
    auto* bar = New<TCustomControl>(form.get());
    bar->SetParent(form.get());
    bar->SetBounds(0, 160, 200, 40);
    bar->SetClickFocus(false);
    form->Show();
    form->Handle()->activateWindow();
    edit->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->Focused());
    DesktopClick(form->Handle(), c.At);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->Focused(), c.ToPage);
    EXPECT_EQ(edit->Focused(), !c.ToPage);
  }
}

// The program hiding a modal form ends its showing only when the form stays hidden (the plain hide
// is above): a hide that the window shows again at once (a new frame) and a hide the program did
// not ask for (the desktop minimising the window) leave it showing, and it is left as usual
// afterwards.
TEST(FormsTest, OnlyAFormThatStaysHiddenByTheProgramEndsItsShowing) {
  EnsureQtApp();
  struct TCase {
    const char* Name;
    std::function<void(TForm*)> Hide;
    TModalResult Result;
  };
  const std::vector<TCase> cases = {
      {"hidden and shown again at once",
       [](TForm* F) {
         F->Hide();
         F->Show();
       },
       mrOk},
      {"given a new frame", [](TForm* F) { F->SetBorderStyle(bsDialog); }, mrOk},
      {"minimised by the desktop", [](TForm* F) { F->Handle()->setWindowState(Qt::WindowMinimized); }, mrOk},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestForm t(true);
    WhenModalShown([&](QWidget* W) {
      c.Hide(t.Form.get());
      // The hide's consequence comes once the program is back in its event loop.
      QCoreApplication::processEvents();
      if (t.Form->Modal() && t.Form->GetModalResult() == mrNone) ClickButton(W, "OK");
    });
    EXPECT_EQ(t.Form->ShowModal(), c.Result);
    EXPECT_FALSE(t.Form->Modal());
  }
}

TEST(FormsTest, AnchoredControlsFollowTheFormsSize) {
  EnsureQtApp();
  TTestForm t(true);
  t.OK->SetAnchors(akRight | akBottom);
  TEdit* edit = New<TEdit>(t.Form.get());
  edit->SetBounds(10, 10, 280, 20);
  edit->SetAnchors(akLeft | akTop | akRight);
  t.Form->SetClientWidth(400);
  t.Form->SetClientHeight(250);
  EXPECT_EQ(t.OK->GetBoundsRect(), Bounds(220, 210, 80, 30));
  EXPECT_EQ(t.Cancel->GetBoundsRect(), Bounds(210, 160, 80, 30));
  EXPECT_EQ(edit->GetBoundsRect(), Bounds(10, 10, 380, 20));
}

// The desktop sizes the window (a resize event of its own), here a second time while the layout
// for the first size still runs and lets events through: the second size wins.
TEST(FormsTest, AResizeArrivingWhileTheLastIsLaidOutIsLaidOutAfterIt) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 300, 200);
  TCustomControl* page = New<TCustomControl>(form.get());
  page->SetParent(form.get());
  page->SetAlign(alClient);
  form->Show();
  const auto desktopResize = [&](int32_t Width, int32_t Height) {
    const QSize old = form->Handle()->size();
    form->Handle()->resize(Width, Height);
    QResizeEvent event(QSize(Width, Height), old);
    QCoreApplication::sendEvent(form->Handle(), &event);
  };
  bool shrunk = false;
  page->OnResize = [&](TObject*) {
    if (shrunk || page->GetWidth() < 3000) return;
    shrunk = true;
    desktopResize(1000, 700);
  };
  desktopResize(3000, 2000);
  EXPECT_TRUE(shrunk);
  EXPECT_EQ(form->GetClientWidth(), 1000);
  EXPECT_EQ(page->GetBoundsRect(), Bounds(0, 0, 1000, 700));
}

// A layout for a new size that lets events through (a page that lays itself out does) shows
// nothing of the window until it is whole: a paint in between would show the bottom bar where
// the old size had it, outside the window, and the page over its place.
TEST(FormsTest, AWindowIsPaintedOnlyOnceItIsLaidOutForItsNewSize) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(0, 0, 300, 200);
  TPaintBox* bar = New<TPaintBox>(form.get());
  bar->SetParent(form.get());
  bar->SetHeight(20);
  bar->SetAlign(alBottom);
  TCustomControl* page = New<TCustomControl>(form.get());
  page->SetParent(form.get());
  page->SetAlign(alClient);
  form->Show();
  QCoreApplication::processEvents();
  bool layingOut = false;
  std::vector<TRect> paintedDuringLayout;
  int32_t paints = 0;
  bar->OnPaint = [&](TObject*) {
    ++paints;
    if (layingOut) paintedDuringLayout.push_back(bar->GetBoundsRect());
  };
  page->OnResize = [&](TObject*) {
    bar->Invalidate();
    QCoreApplication::processEvents();
  };
  layingOut = true;
  form->Handle()->resize(500, 400);
  layingOut = false;
  EXPECT_TRUE(paintedDuringLayout.empty()) << "the bar painted at " << paintedDuringLayout.front().Top;
  paints = 0;
  QCoreApplication::processEvents();
  EXPECT_GT(paints, 0);
  EXPECT_EQ(bar->GetBoundsRect(), Bounds(0, 380, 500, 20));
}

// A shown window comes onto the screen later, once the desktop has mapped it: the form hears of
// it once a time it comes there, after its show and after it was hidden and shown again, and
// not for the exposures that only ask it to paint.
TEST(FormsTest, AFormHearsWhenItComesOntoTheScreen) {
  EnsureQtApp();
  struct TPlacedForm : TForm {
    std::vector<bool> Heard;
    TCustomControl* Page = nullptr;
    void DoOnScreen() override { Heard.push_back(Page->OnScreen()); }
  };
  TOwned<TPlacedForm> form(New<TPlacedForm>());
  form->SetBounds(0, 0, 300, 200);
  form->Page = New<TCustomControl>(form.get());
  form->Page->SetParent(form.get());
  form->Page->SetAlign(alClient);
  TPaintBox* box = New<TPaintBox>(form.get());
  box->SetParent(form->Page);
  EXPECT_FALSE(box->OnScreen());
  form->Show();
  EXPECT_FALSE(form->OnScreen()) << "before the desktop mapped it";
  QCoreApplication::processEvents();
  EXPECT_TRUE(box->OnScreen());
  EXPECT_EQ(form->Heard, (std::vector<bool>{true}));
  form->Page->Repaint();
  form->Handle()->update();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Heard.size(), 1u);
  form->Hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->OnScreen());
  form->Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Heard, (std::vector<bool>{true, true}));
}

TEST(FormsTest, ControlsTakeTheFormsFontUntilTheyHaveTheirOwn) {
  EnsureQtApp();
  TTestForm t(true);
  t.Cancel->Font.SetSize(14);
  t.Form->Font.SetName("IPAGothic");
  t.Form->Font.SetSize(11);
  EXPECT_EQ(t.OK->Font.GetName(), "IPAGothic");
  EXPECT_EQ(t.OK->Font.GetSize(), 11);
  EXPECT_TRUE(t.OK->GetParentFont());
  EXPECT_EQ(t.Cancel->Font.GetSize(), 14);
  EXPECT_FALSE(t.Cancel->GetParentFont());
}

TEST(FormsTest, AMaximisedFormKeepsItsRestoredBounds) {
  EnsureQtApp();
  TOwned<TForm> form(New<TForm>());
  form->SetBounds(10, 20, 300, 200);
  form->SetWindowState(wsMaximized);
  form->Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->GetWindowState(), wsMaximized);
  EXPECT_EQ(form->GetRestoredBounds(), Bounds(10, 20, 300, 200));
  form->SetWindowState(wsNormal);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->GetBoundsRect(), Bounds(10, 20, 300, 200));
}

TEST(FormsTest, ApplicationObjectsAreFreedLastMadeFirst) {
  struct TTracked : TObject {
    std::vector<int>* Log;
    int Id;
    TTracked(std::vector<int>* L, int I) : Log(L), Id(I) {}
    ~TTracked() override { Log->push_back(Id); }
  };
  std::vector<int> freed;
  AddApplicationObject(New<TTracked>(&freed, 1));
  TTracked* removed = New<TTracked>(&freed, 2);
  AddApplicationObject(removed);
  AddApplicationObject(New<TTracked>(&freed, 3));
  RemoveApplicationObject(removed);
  removed->Free();
  FreeApplicationObjects();
  EXPECT_EQ(freed, (std::vector<int>{2, 3, 1}));
}
