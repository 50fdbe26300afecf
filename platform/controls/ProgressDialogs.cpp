#include "platform/controls/ProgressDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>

#include "platform/controls/Applications.h"
#include "platform/system/Cp932.h"
#include "platform/system/DateTimes.h"
#include "platform/system/Processes.h"

namespace {

// Milliseconds of the program's clock, counted from a fixed day.
int64_t ClockMs() {
  const TDateTime t = Now();
  // Days from the civil date (proleptic Gregorian), so that the count runs on across midnight.
  const int64_t y = t.Month <= 2 ? t.Year - 1 : t.Year;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (t.Month + (t.Month > 2 ? -3 : 9)) + 2) / 5 + t.Day - 1;
  const int64_t days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return (((days * 24 + t.Hour) * 60 + t.Min) * 60 + t.Sec) * 1000 + t.MSec;
}

// The desktop's progress dialog, stopped only by its button (a click or its access key): Return,
// Enter and Escape, typed by a person who only meant to get on or typed into another window, and
// the window's close box stop nothing; the button takes no focus, so a space does not press it.
class TStopOnlyProgressDialog : public QProgressDialog {
public:
  explicit TStopOnlyProgressDialog(const QString& Stop) {
    auto* button = new QPushButton(Stop);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    setCancelButton(button);
    // The dialog's own shortcut for Escape would press the button.
    for (QShortcut* shortcut : findChildren<QShortcut*>()) shortcut->setEnabled(false);
    // The dialog itself holds the keyboard, so that the keys typed come here and its button's
    // access key is heard.
    setFocusPolicy(Qt::StrongFocus);
  }

protected:
  void keyPressEvent(QKeyEvent* Event) override {
    switch (Event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        Event->accept();
        return;
      default:
        QProgressDialog::keyPressEvent(Event);
    }
  }
  void closeEvent(QCloseEvent* Event) override {
    if (Event->spontaneous()) {
      Event->ignore();
      return;
    }
    QProgressDialog::closeEvent(Event);
  }
};

}  // namespace

TProgressDialog::TProgressDialog(const std::string& Caption, const std::string& Prompt, const std::string& Stop)
    : FPrompt(Prompt), FCaption(Caption), FStopCaption(Stop), FStart(ClockMs()) {}

TProgressDialog::~TProgressDialog() = default;

void TProgressDialog::Step(const std::string& Subject) {
  if (!Subject.empty() && Subject != FSubject) {
    FSubject = Subject;
    if (FDialog) FDialog->setLabelText(Cp932ToQString(GetText()));
  }
  const int64_t now = ClockMs();
  if (!FDialog && now - FStart >= ShowDelay) {
    FDialog = std::make_unique<TStopOnlyProgressDialog>(Cp932ToQString(FStopCaption));
    FDialog->setWindowTitle(Cp932ToQString(FCaption));
    FDialog->setLabelText(Cp932ToQString(GetText()));
    // No steps are counted: the bar only shows that the work goes on.
    FDialog->setRange(0, 0);
    FDialog->setMinimumDuration(0);
    FDialog->setAutoClose(false);
    FDialog->setAutoReset(false);
    FDialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(FDialog.get(), &QProgressDialog::canceled, [this] { FStopped = true; });
    FDialog->show();
    FDialog->setFocus(Qt::OtherFocusReason);
    FLastEvents = now - EventInterval;
  }
  if (FDialog && now - FLastEvents >= EventInterval) {
    FLastEvents = now;
    FDialog->setValue(0);
    const TEventHoldScope held;
    QCoreApplication::processEvents();
  }
  if (FStopped || (Application && Application->GetTerminated())) throw EAbort("中止しました");
}

QWidget* TProgressDialog::GetWindow() const { return FDialog.get(); }

bool TProgressDialog::GetShowing() const { return FDialog && FDialog->isVisible(); }

std::string TProgressDialog::GetText() const { return FSubject.empty() ? FPrompt : FPrompt + "\n" + FSubject; }

void TProgressDialog::Stop() {
  if (FDialog) FDialog->cancel();
  FStopped = true;
}
