// Alt with a letter: to the control a caption marks with it, never typed.
#include "platform/controls/Mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <vector>

#include "platform/controls/Choices.h"
#include "platform/controls/ControlWidgets.h"

namespace {

// The letter a caption marks with a single "&" ("&&" shows an ampersand), upper case; null when none.
QChar MarkedLetter(const QString& Caption) {
  for (qsizetype i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return Caption[i + 1].toUpper();
  }
  return {};
}

TWinControl* ControlOf(const QWidget* W) {
  const QVariant v = W->property("VelmoraControl");
  return v.isValid() ? static_cast<TWinControl*>(v.value<void*>()) : nullptr;
}

// Whether W shows once the pages it lies on are chosen: every widget up to its window shows, or
// is a page not chosen whose tab the person could choose. Pages collects those.
bool ShowsThroughPages(QWidget* W, std::vector<TTabSheet*>& Pages) {
  if (!W->isEnabled()) return false;
  for (QWidget* w = W; w && !w->isWindow(); w = w->parentWidget()) {
    if (!w->isHidden()) continue;
    auto* page = dynamic_cast<TTabSheet*>(ControlOf(w));
    if (!page || !page->PageControl() || !page->GetTabVisible()) return false;
    Pages.push_back(page);
  }
  return W->window()->isVisible();
}

// The control that a caption of W marks with Letter: a label's partner, or the button itself.
QWidget* MarkedControl(QWidget* W, QChar Letter, bool& Press) {
  Press = false;
  if (auto* label = qobject_cast<QLabel*>(W)) {
    return label->buddy() && MarkedLetter(label->text()) == Letter ? label->buddy() : nullptr;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(W); button && MarkedLetter(button->text()) == Letter) {
    Press = true;
    return button;
  }
  return nullptr;
}

// Takes Letter to the control a caption of From's window marks with it, the first after From in
// the window's order; false when there is none.
bool GoToMarkedControl(QWidget* From, QChar Letter) {
  int guard = 0;
  for (QWidget* w = From->nextInFocusChain(); w && w != From && guard < 100000; w = w->nextInFocusChain(), ++guard) {
    if (w->window() != From->window()) continue;
    bool press = false;
    QWidget* target = MarkedControl(w, Letter, press);
    std::vector<TTabSheet*> pages;
    if (!target || target->focusPolicy() == Qt::NoFocus || !ShowsThroughPages(w, pages) ||
        !ShowsThroughPages(target, pages))
      continue;
    // The outer page first: a page inside another shows once its own page does.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) (*it)->PageControl()->ChoosePage(*it);
    QPointer<QWidget> taken = target;
    taken->setFocus(Qt::ShortcutFocusReason);
    if (press && taken) static_cast<QAbstractButton*>(taken.data())->click();
    return true;
  }
  return false;
}

class TMnemonicWatch : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(E);
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier))) return false;
    if (key->text().isEmpty() || !key->text()[0].isPrint()) return false;
    auto* widget = static_cast<QWidget*>(Watched);
    // A menu takes its letters itself.
    if (qobject_cast<QMenu*>(widget) || widget->window()->windowType() == Qt::Popup) return false;
    const QChar letter = key->text()[0].toUpper();
    // The key goes its way without its character, so that no control takes it as typed.
    QPointer<QWidget> from = widget;
    QKeyEvent bare(QEvent::KeyPress, key->key(), mods, key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), QString(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(widget, &bare);
    if (!bare.isAccepted() && from) GoToMarkedControl(from, letter);
    return true;
  }
};

}  // namespace

void WatchMnemonicKeys() { WatchApplication<TMnemonicWatch>(); }
