// Forms over top-level Qt widgets, modal showing and the application's own objects.
#include "platform/controls/Forms.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/controls/ControlWidgets.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Hints.h"
#include "platform/controls/StdCtrls.h"

namespace {

// The first button of Control's tree for which Wanted holds.
TButton* FindButton(TWinControl* Control, bool (*Wanted)(const TButton&)) {
  for (int32_t i = 0; i < Control->ControlCount(); ++i) {
    TControl* c = Control->GetControl(i);
    if (auto* b = dynamic_cast<TButton*>(c); b && Wanted(*b)) return b;
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (TButton* b = FindButton(w, Wanted)) return b;
    }
  }
  return nullptr;
}

std::vector<TObject*>& ApplicationObjects() {
  static std::vector<TObject*> objects;
  return objects;
}

std::vector<TObject*>& PendingReleases() {
  static std::vector<TObject*> objects;
  return objects;
}

// Every key of the program as it goes down and up: which press began the hold of a key, so that a
// form shown modally answers only keys pressed while it shows. A key held down repeats its press
// (the desktop sends a release and a press of one time stamp, which Qt marks as a repeat only when
// it sees both at once); a key held since before a showing (held on in the window before, or a
// synthetic key whose release never reached the desktop) would otherwise leave or confirm every
// form that comes up while it is held, at once.
class TKeyHolds : public QObject {
public:
  using QObject::QObject;
  // The presses that began a hold so far.
  uint64_t Presses() const { return FPresses; }
  // While a form shows modally: the presses before its showing; repeats of a hold begun by one of
  // them are dropped. Negative: no modal showing.
  int64_t ShowingFrom = -1;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::KeyRelease) {
      const auto* k = static_cast<const QKeyEvent*>(E);
      FReleased[k->key()] = k->timestamp();
    } else if (E->type() == QEvent::KeyPress) {
      const auto* k = static_cast<const QKeyEvent*>(E);
      const auto released = FReleased.find(k->key());
      const bool repeat =
          k->isAutoRepeat() || (k->timestamp() != 0 && released != FReleased.end() && released->second == k->timestamp());
      if (!repeat) {
        FBegan[k->key()] = ++FPresses;
      } else if (ShowingFrom >= 0) {
        const auto began = FBegan.find(k->key());
        if (began == FBegan.end() || began->second <= static_cast<uint64_t>(ShowingFrom)) return true;
      }
    }
    return QObject::eventFilter(Watched, E);
  }

private:
  uint64_t FPresses = 0;
  std::map<int, uint64_t> FBegan;
  std::map<int, uint64_t> FReleased;
};

// The key watch of the running Qt application, made when a form is first shown modally.
TKeyHolds& KeyHolds() {
  static QPointer<TKeyHolds> holds;
  if (!holds) {
    holds = new TKeyHolds(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(holds);
  }
  return *holds;
}

// Ends the modal showing of a form whose window the program hides: it would wait for ever, unseen,
// and with it whatever waits for its end. A hide that the window shows again at once (a new
// frame) leaves it showing.
class THideWatch : public QObject {
public:
  THideWatch(QWidget* Window, std::function<void()> Hidden) : FWindow(Window), FHidden(std::move(Hidden)) {
    Window->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FWindow && E->type() == QEvent::Hide && !E->spontaneous()) {
      QMetaObject::invokeMethod(
          this, [this] {
            if (FWindow && !FWindow->isVisible()) FHidden();
          },
          Qt::QueuedConnection);
    }
    return QObject::eventFilter(Watched, E);
  }

private:
  QPointer<QWidget> FWindow;
  std::function<void()> FHidden;
};

void FreePendingReleases() {
  auto& list = PendingReleases();
  while (!list.empty()) {
    TObject* obj = list.front();
    list.erase(list.begin());
    obj->Free();
  }
}

}  // namespace

TForm::TForm() : TWinControl(nullptr, new TControlWidget(Qt::Window)) {
  // A press on a bare place of the window, or on a control that takes no keyboard (a bar, a
  // picture, a button drawn on a panel), leaves the keyboard with the control that has it: Qt
  // would otherwise give it to the window itself, where the page's keys no longer reach the page.
  SetClickFocus(false);
}

TForm::~TForm() {
  if (FModalLoop) FModalLoop->quit();
}

void TForm::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  QWidget* w = Handle();
  if (FBorderStyle == bsDialog) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  TWinControl::SetBounds(Left, Top, Width, Height);
  if (FBorderStyle == bsDialog) w->setFixedSize(w->size());
}

TWindowState TForm::GetWindowState() const {
  const Qt::WindowStates s = Handle()->windowState();
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState Value) {
  switch (Value) {
    case wsNormal: Handle()->setWindowState(Qt::WindowNoState); break;
    case wsMinimized: Handle()->setWindowState(Qt::WindowMinimized); break;
    case wsMaximized: Handle()->setWindowState(Qt::WindowMaximized); break;
  }
}

TRect TForm::GetRestoredBounds() const {
  if (GetWindowState() == wsNormal) return GetBoundsRect();
  const QRect r = Handle()->normalGeometry();
  return Bounds(r.x(), r.y(), r.width(), r.height());
}

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  const bool shown = Handle()->isVisible();
  if (Value == bsDialog) {
    Handle()->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint);
    Handle()->setFixedSize(Handle()->size());
  } else {
    Handle()->setWindowFlags(Value == bsBorderless ? Qt::Window | Qt::FramelessWindowHint : Qt::Window);
    Handle()->setMinimumSize(0, 0);
    Handle()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  if (shown) Handle()->show();
}

void TForm::CenterOnScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  SetBounds(s.x() + (s.width() - GetWidth()) / 2, s.y() + (s.height() - GetHeight()) / 2, GetWidth(), GetHeight());
}

void TForm::Show() {
  if (Position == poScreenCenter && !Handle()->isVisible()) CenterOnScreen();
  TWinControl::Show();
  Handle()->raise();
  Handle()->activateWindow();
}

void TForm::Hide() { Handle()->hide(); }

void TForm::Close() { Handle()->close(); }

TModalResult TForm::ShowModal() {
  if (FModalLoop) {
    // Shown modally already (a call from an event loop that its showing runs): a second showing
    // would take over its result and leave the first waiting for ever. It comes to the front; this
    // call chose nothing.
    Show();
    return mrCancel;
  }
  FModalResult = mrNone;
  Handle()->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  FModalLoop = &loop;
  // Only keys pressed from now on act in the form; a form shown from within this one has its own
  // showing, and this one's is back when it ends.
  TKeyHolds& holds = KeyHolds();
  const int64_t outerShowing = holds.ShowingFrom;
  holds.ShowingFrom = static_cast<int64_t>(holds.Presses());
  {
    const THideWatch hidden(Handle(), [this] {
      if (FModalResult == mrNone) SetModalResult(mrCancel);
    });
    Show();
    if (FModalResult == mrNone) loop.exec(QEventLoop::DialogExec);
  }
  holds.ShowingFrom = outerShowing;
  FModalLoop = nullptr;
  Handle()->hide();
  Handle()->setWindowModality(Qt::NonModal);
  return FModalResult;
}

void TForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (FModalLoop && Value != mrNone) FModalLoop->quit();
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

bool TForm::CloseQuery() {
  if (Modal() && FModalResult == mrNone) SetModalResult(mrCancel);
  return true;
}

void TForm::KeyDown(uint16_t& Key, TShiftState Shift) {
  TButton* b = nullptr;
  if (Key == VK_RETURN) {
    b = FindButton(this, [](const TButton& B) { return B.Default && B.GetVisible() && B.GetEnabled(); });
  } else if (Key == VK_ESCAPE) {
    b = FindButton(this, [](const TButton& B) { return B.Cancel && B.GetVisible() && B.GetEnabled(); });
    if (!b && Modal()) {
      SetModalResult(mrCancel);
      Key = 0;
      return;
    }
  }
  if (b) {
    b->Click();
    Key = 0;
    return;
  }
  TWinControl::KeyDown(Key, Shift);
}

void TForm::CaptionChanged() { Handle()->setWindowTitle(Cp932ToQString(GetCaption())); }

void AddApplicationObject(TObject* Obj) { ApplicationObjects().push_back(Obj); }

void RemoveApplicationObject(TObject* Obj) {
  auto& list = ApplicationObjects();
  list.erase(std::remove(list.begin(), list.end(), Obj), list.end());
}

void ReleaseObject(TObject* Obj) {
  if (!Obj) return;
  auto& list = PendingReleases();
  if (std::find(list.begin(), list.end(), Obj) != list.end()) return;
  list.push_back(Obj);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { FreePendingReleases(); }, Qt::QueuedConnection);
}

void FreeApplicationObjects() {
  FreePendingReleases();
  HideHintWindow(true);
  auto& list = ApplicationObjects();
  while (!list.empty()) {
    TObject* obj = list.back();
    list.pop_back();
    obj->Free();
  }
}

void PostFormCall(TForm* Form, std::function<void()> Action) { PostControlCall(Form, std::move(Action)); }
