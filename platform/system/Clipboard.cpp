/*
 * Text passes through Qt's clipboard and is converted on the way, and each access gets the
 * clipboard from one opener that throws instead of handing back null.
 */
#include "platform/system/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/system/Cp932.h"

namespace {

bool Failing = false;

QClipboard* OpenClipboard() {
  // Qt's clipboard belongs to a running QGuiApplication, so a process with no application object,
  // or only a console one, fails here as well.
  QClipboard* clipboard = Failing || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? nullptr
                              : QGuiApplication::clipboard();
  if (!clipboard) throw EClipboardError("クリップボードを開けません。");
  return clipboard;
}

}  // namespace

bool ClipboardHasText() {
  const QMimeData* data = OpenClipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
}

std::string GetClipboardText() { return LfToCrLf(QStringToCp932(OpenClipboard()->text())); }

QString GetClipboardUnicodeText() { return OpenClipboard()->text(); }

void SetClipboardText(const std::string& Text) { OpenClipboard()->setText(Cp932ToQString(CrLfToLf(Text))); }

void SetClipboardFailing(bool Value) { Failing = Value; }
