#include "platform/controls/HelpWindows.h"

#include <QKeyEvent>
#include <QTextBrowser>
#include <QUrl>

#include "platform/controls/Applications.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Forms.h"

namespace {

THelpWindow* TheHelpWindow = nullptr;

constexpr int HelpWindowWidth = 640;
constexpr int HelpWindowHeight = 520;

// The browser of the help window: Esc closes it, as it closes the program's other windows.
class THelpBrowser : public QTextBrowser {
protected:
  void keyPressEvent(QKeyEvent* E) override {
    if (E->key() == Qt::Key_Escape && !(E->modifiers() & ~Qt::KeypadModifier)) {
      close();
      return;
    }
    QTextBrowser::keyPressEvent(E);
  }
};

}  // namespace

THelpWindow::THelpWindow() : FBrowser(std::make_unique<THelpBrowser>()) {
  FBrowser->resize(HelpWindowWidth, HelpWindowHeight);
  // Pages and places of the help are followed here; an address of the web goes to the browser.
  FBrowser->setOpenLinks(true);
  FBrowser->setOpenExternalLinks(true);
}

THelpWindow::~THelpWindow() {
  if (TheHelpWindow == this) TheHelpWindow = nullptr;
}

std::string THelpWindow::Caption() { return (Application ? Application->GetTitle() : std::string()) + "ヘルプ"; }

void THelpWindow::ShowPage(const std::string& Path, const std::string& Fragment) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(Path));
  if (!Fragment.empty()) url.setFragment(QString::fromStdString(Fragment));
  FBrowser->setSource(url);
  FBrowser->setWindowTitle(Cp932ToQString(Caption()));
  FBrowser->show();
  FBrowser->raise();
  FBrowser->activateWindow();
}

THelpWindow* GetHelpWindow() {
  if (!TheHelpWindow) {
    TheHelpWindow = New<THelpWindow>();
    AddApplicationObject(TheHelpWindow);
  }
  return TheHelpWindow;
}

THelpWindow* ExistingHelpWindow() { return TheHelpWindow; }
