// The application object over Qt's application and a loop of its own.
#include "platform/controls/Applications.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <vector>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ProgressDialogs.h"
#include "platform/painting/Graphics.h"
#include "platform/painting/Printers.h"
#include "platform/system/Cp932.h"
#include "platform/system/Processes.h"

TApplication* Application = nullptr;

// The compiled translation the build makes from platform/translations/velmora_qt_ja.ts.
extern const unsigned char VelmoraQtTranslation[];
extern const unsigned VelmoraQtTranslationSize;

namespace {

// Hands the close event of a watched window to the window and reports when it was accepted.
class TCloseWatch : public QObject {
public:
  TCloseWatch(QObject* Parent, std::function<void()> Closed) : QObject(Parent), FClosed(std::move(Closed)) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() != QEvent::Close) return false;
    Watched->event(E);
    if (E->isAccepted()) FClosed();
    return true;
  }

private:
  std::function<void()> FClosed;
};

// The program's icon: a leaf of a desk calendar with its rings, a red band and a marked day.
void DrawIcon(QImage& Image) {
  Image.fill(QColor(0xFF, 0x00, 0xFF));
  QPainter p(&Image);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setBrush(Qt::white);
  p.drawRect(2, 4, 27, 26);
  p.fillRect(3, 5, 26, 7, QColor(0xC8, 0x28, 0x28));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x40, 0x40, 0x40));
  for (int x : {8, 21}) p.drawRect(x, 1, 3, 6);
  const QColor grid(0xB0, 0xB0, 0xB0);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      const QRect cell(5 + col * 5, 14 + row * 4, 3, 2);
      p.fillRect(cell, row == 2 && col == 3 ? QColor(0x20, 0x60, 0xD0) : grid);
    }
  }
}

// Qt's application with the last word on errors: an exception that leaves an event handler is
// shown to the user and the program goes on, instead of ending it.
class TQtApplication : public QApplication {
public:
  using QApplication::QApplication;
  bool notify(QObject* Receiver, QEvent* Event) override {
    try {
      return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
      MessageDlg(e.what(), mtError, {mbOK});
    } catch (...) {
      MessageDlg("予期しないエラーが発生しました。", mtError, {mbOK});
    }
    return false;
  }
};

}  // namespace

namespace {

// The words of Qt's own windows that Qt's Japanese catalogue lacks (the print dialog's page range
// and two-sided printing, the printer properties' tab, the file chooser's type of a folder): the
// program's own small translation, installed once after Qt's, so that it is asked first and
// leaves every word Qt translates itself as Qt has it.
void InstallOwnQtTranslation(QCoreApplication* App) {
  static QPointer<QTranslator> own;
  if (own) return;
  auto* translator = new QTranslator(App);
  if (!translator->load(VelmoraQtTranslation, static_cast<int>(VelmoraQtTranslationSize))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
  own = translator;
}

}  // namespace

bool InstallQtTranslations(const std::string& Folder) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  InstallOwnQtTranslation(app);
  const QString folder = Folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                        : QString::fromStdString(NativeFileName(Folder));
  // "qt_ja" gathers the translations of Qt's modules ("qtbase_ja" and the others it names).
  auto* translator = new QTranslator(app);
  if (!translator->load(QStringLiteral("qt_ja"), folder) && !translator->load(QStringLiteral("qtbase_ja"), folder)) {
    delete translator;
    return false;
  }
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

TApplication::TApplication() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char arg0[] = "Velmora";
    static char* argv[] = {arg0, nullptr};
    new TQtApplication(argc, argv);
    FOwnsQtApp = true;
  }
  InstallQtTranslations();
  // The loop ends by Terminate or the main form, not when the last window goes (a resident
  // program has none).
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) gui->setQuitOnLastWindowClosed(false);
  if (!Application) {
    Application = this;
    // A print that writes something shows its pages in the progress dialog, which can stop it.
    PrintProgressMaker() = [] {
      auto dialog = std::make_shared<TProgressDialog>("印刷", "印刷しています", "中止");
      return TPrintProgress([dialog](const std::string& Page) { dialog->Step(Page); });
    };
  }
}

TApplication::~TApplication() {
  if (FLoop) FLoop->quit();
  SetMainForm(nullptr);
  if (Application == this) {
    Application = nullptr;
    PrintProgressMaker() = nullptr;
  }
  if (FOwnsQtApp) {
    FreeApplicationObjects();
    delete QCoreApplication::instance();
  }
}

void TApplication::SetTitle(const std::string& Value) { FTitle = Value; }

TBitmap* TApplication::GetIcon() {
  if (!FIcon) {
    FIcon.reset(New<TBitmap>());
    FIcon->SetSize(32, 32);
    DrawIcon(FIcon->Image());
    FIcon->Transparent = true;
    FIcon->TransparentColor = IconTransparentColor;
  }
  return FIcon.get();
}

void TApplication::SetMainForm(TForm* Value) {
  if (FMainForm == Value) return;
  if (FCloseWatch) {
    FCloseWatch->disconnect();
    delete FCloseWatch;
    FCloseWatch = nullptr;
  }
  FMainForm = Value;
  if (!Value) return;
  FCloseWatch = new TCloseWatch(Value->Handle(), [this] { MainFormClosed(); });
  // The watch goes with the form's window: then the form is gone too.
  QObject::connect(FCloseWatch, &QObject::destroyed, [this] {
    FCloseWatch = nullptr;
    FMainForm = nullptr;
  });
  Value->Handle()->installEventFilter(FCloseWatch);
}

void TApplication::MainFormClosed() { Terminate(); }

void TApplication::Terminate() {
  FTerminated = true;
  if (FLoop) FLoop->quit();
}

void TApplication::TerminateClosingBoxes() {
  FClosingBoxes = true;
  Terminate();
  // The innermost first: each closes as its close box would, and the code that showed it goes on
  // once this event has been handled.
  std::vector<QPointer<QWidget>> boxes;
  QWidget* innermost = QApplication::activeModalWidget();
  if (innermost) boxes.emplace_back(innermost);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != innermost && w->isVisible() && w->isModal()) boxes.emplace_back(w);
  for (const QPointer<QWidget>& box : boxes)
    if (box && !qobject_cast<QProgressDialog*>(box.data())) box->close();
}

void TApplication::ProcessMessages() { ::ProcessMessages(); }

void TApplication::BringToFront() {
  if (!FMainForm || !FMainForm->GetVisible()) return;
  FMainForm->Handle()->raise();
  FMainForm->Handle()->activateWindow();
}

void PostApplicationCall(std::function<void()> Action) {
  if (!Action) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread()->loopLevel() == 0) {
    Action();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(Action), Qt::QueuedConnection);
}

bool ProgramIsIdle() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  return QThread::currentThread()->loopLevel() <= 1 && !EventsHeld() && QGuiApplication::mouseButtons() == Qt::NoButton &&
         !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

void TApplication::Run() {
  if (FMainForm && FShowMainForm) FMainForm->Show();
  if (FTerminated) {
    // Qt's loop ignores a quit asked before it runs: one pass, then the end.
    ProcessMessages();
    return;
  }
  QEventLoop loop;
  FLoop = &loop;
  loop.exec();
  FLoop = nullptr;
}
