// Message boxes over QMessageBox and the desktop bell.
#include "platform/controls/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/controls/Applications.h"
#include "platform/controls/OpenDialogs.h"
#include "platform/system/Cp932.h"

namespace {

// Builds Qt dialogs and turns their outcome back into the program's own values, converting code
// page 932 text on the way. Two lookups supply icon, caption, role and result to both the modal
// MessageDlg and the modeless TMessageNotice, so the two look alike. MessageDlg waits in exec and
// maps the pressed button to its result, while the notice returns at once and reports its end
// through OnClose. The colour and picture choosers run modally and write their result fields only
// after the person accepts.
struct TDlgKind {
  const char* Caption;
  QMessageBox::Icon Icon;
};

TDlgKind DlgKind(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning: return {"警告", QMessageBox::Warning};
    case mtError: return {"エラー", QMessageBox::Critical};
    case mtInformation: return {"情報", QMessageBox::Information};
    case mtConfirmation: return {"確認", QMessageBox::Question};
  }
  return {"", QMessageBox::NoIcon};
}

struct TDlgButton {
  const char* Caption;
  QMessageBox::ButtonRole Role;
  TModalResult Result;
};

// The button roles make Esc and closing the box press "キャンセル", or else "いいえ".
TDlgButton DlgButton(TMsgDlgBtn Button) {
  switch (Button) {
    case mbOK: return {"OK", QMessageBox::AcceptRole, mrOk};
    case mbCancel: return {"キャンセル", QMessageBox::RejectRole, mrCancel};
    case mbYes: return {"はい(&Y)", QMessageBox::YesRole, mrYes};
    case mbNo: return {"いいえ(&N)", QMessageBox::NoRole, mrNo};
    case mbRetry: return {"再試行(&R)", QMessageBox::AcceptRole, mrRetry};
    case mbIgnore: return {"無視(&I)", QMessageBox::DestructiveRole, mrIgnore};
  }
  return {"", QMessageBox::InvalidRole, mrNone};
}

}  // namespace

// The static is made on first use, so the hook can be set whatever the order of static
// initialisation. Callers assign through the reference.
TMessageDlgAnswer& MessageDlgAnswer() {
  static TMessageDlgAnswer answer;
  return answer;
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, std::initializer_list<TMsgDlgBtn> Buttons) {
  // The hook comes before the shortcut for an ending program, so it is asked about that box too,
  // and no widget is made.
  if (const TMessageDlgAnswer& answer = MessageDlgAnswer()) return answer(Msg, DlgType, {Buttons});
  // A box that only tells, while the program ends for someone who is not there, closes at once.
  if (Buttons.size() == 1 && Application && Application->GetClosingBoxes()) return DlgButton(*Buttons.begin()).Result;
  const TDlgKind kind = DlgKind(DlgType);
  QMessageBox box(kind.Icon, Cp932ToQString(kind.Caption), Cp932ToQString(Msg));
  // Left to itself, Qt guesses the format and would render a message that contains markup as rich
  // text.
  box.setTextFormat(Qt::PlainText);
  std::vector<std::pair<QAbstractButton*, TModalResult>> results;
  for (TMsgDlgBtn b : Buttons) {
    const TDlgButton button = DlgButton(b);
    results.emplace_back(box.addButton(Cp932ToQString(button.Caption), button.Role), button.Result);
  }
  if (!results.empty()) box.setDefaultButton(static_cast<QPushButton*>(results.front().first));
  box.exec();
  // With custom buttons the pressed one is found by pointer, not by exec's return value: for
  // {mbYes, mbNo}, a press on the second gives mrNo.
  for (const auto& [button, result] : results) {
    if (box.clickedButton() == button) return result;
  }
  return mrCancel;
}

// The QPointer turns null when the box deletes itself, so the notice never keeps a dangling
// pointer.
struct TMessageNotice::TBox {
  QPointer<QMessageBox> Box;
};

TMessageNotice::TMessageNotice() : FBox(std::make_unique<TBox>()) {}

TMessageNotice::~TMessageNotice() {
  // Cleared first, so that nothing the deletion sets off can call back into an owner that is going
  // away.
  OnClose = nullptr;
  delete FBox->Box.data();
}

void TMessageNotice::Show(const std::string& Msg, TMsgDlgType DlgType) { ShowUnicode(Cp932ToQString(Msg), DlgType); }

void TMessageNotice::ShowUnicode(const QString& Msg, TMsgDlgType DlgType) {
  if (Showing()) {
    // Only the text changes: the icon and caption stay those of the Show that opened the box,
    // whatever DlgType says now.
    FBox->Box->setText(Msg);
    FBox->Box->raise();
    return;
  }
  const TDlgKind kind = DlgKind(DlgType);
  auto* box = new QMessageBox(kind.Icon, Cp932ToQString(kind.Caption), Msg);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The person goes on with what they were doing: keys stay with the window they typed into.
  box->setAttribute(Qt::WA_ShowWithoutActivating);
  box->setDefaultButton(box->addButton(Cp932ToQString(DlgButton(mbOK).Caption), QMessageBox::AcceptRole));
  FBox->Box = box;
  // The lambda holds this, so it must not outlive the notice; with the box as context, the
  // connection goes when the box does.
  QObject::connect(box, &QDialog::finished, box, [this] {
    if (OnClose) OnClose();
  });
  box->show();
}

void TMessageNotice::SetText(const std::string& Msg) {
  if (Showing()) FBox->Box->setText(Cp932ToQString(Msg));
}

void TMessageNotice::Close() {
  // done hides the box and emits finished, so OnClose runs before Close returns.
  if (Showing()) FBox->Box->done(0);
}

// Both tests are needed: a closed box is deleted later from the event loop, so for a while the
// pointer is set but the box hidden.
bool TMessageNotice::Showing() const { return FBox->Box && FBox->Box->isVisible(); }

std::string TMessageNotice::GetText() const { return QStringToCp932(GetUnicodeText()); }

QString TMessageNotice::GetUnicodeText() const { return Showing() ? FBox->Box->text() : QString(); }

void MessageBeep(uint32_t) {
  // The bell needs a QApplication; with no application object, or one without widgets, the cast
  // gives null and nothing sounds.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

bool TColorDialog::Execute() {
  const TColor c = ColorToRGB(Color);
  QColorDialog dialog(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  Color = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool TOpenPictureDialog::Execute() {
  // "caption|patterns|caption|patterns" becomes Qt's "caption (patterns);;caption (patterns)".
  QStringList filters;
  const QStringList parts = Cp932ToQString(Filter).split('|');
  // "A|*.bmp;*.png" becomes "A (*.bmp *.png)". The bound i + 1 drops a last caption that has no
  // patterns.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters << parts[i] + " (" + patterns + ")";
  }
  QFileDialog dialog(nullptr, QString(), QString::fromStdString(ChooserStartFolder(InitialDir)));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = SystemFileName(dialog.selectedFiles().first().toStdString());
  return true;
}
