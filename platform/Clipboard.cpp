#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "Cp932.h"

namespace {

bool Failing = false;

QClipboard* OpenClipboard() {
  QClipboard* clipboard = Failing || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                              ? nullptr
                              : QGuiApplication::clipboard();
  if (!clipboard) throw EClipboardError("クリップボードを開けません。");
  return clipboard;
}

// LF alone becomes CR LF; CR LF stays.
std::string ToCrLf(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '\n' && (i == 0 || S[i - 1] != '\r')) out += '\r';
    out += S[i];
  }
  return out;
}

// CR LF becomes LF. A 0x0D byte is never the second byte of a code page 932 character.
std::string ToLf(const std::string& S) {
  std::string out;
  out.reserve(S.size());
  for (std::size_t i = 0; i < S.size(); ++i)
    if (!(S[i] == '\r' && i + 1 < S.size() && S[i + 1] == '\n')) out += S[i];
  return out;
}

}  // namespace

bool ClipboardHasText() {
  const QMimeData* data = OpenClipboard()->mimeData();
  return data && data->hasText() && !data->text().isEmpty();
}

std::string GetClipboardText() { return ToCrLf(QStringToCp932(OpenClipboard()->text())); }

void SetClipboardText(const std::string& Text) { OpenClipboard()->setText(Cp932ToQString(ToLf(Text))); }

void SetClipboardFailing(bool Value) { Failing = Value; }
