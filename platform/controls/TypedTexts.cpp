#include "platform/controls/TypedTexts.h"

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Cp932.h"

namespace {

// The one notice of characters that cannot be kept, made on first use and freed with the
// application's objects.
class TUnholdableNotice : public TObject {
public:
  ~TUnholdableNotice() override;
  TMessageNotice Notice;
  // The characters said since the notice opened: it names them all until it is closed.
  QString Said;
};

TUnholdableNotice* TheNotice = nullptr;

TUnholdableNotice::~TUnholdableNotice() {
  if (TheNotice == this) TheNotice = nullptr;
}

// "é (U+00E9)、😀 (U+1F600)": each character with its code, so that one the screen's fonts
// cannot draw is still named.
QString NamedCharacters(const QString& Characters) {
  QString named;
  for (const uint code : Characters.toUcs4()) {
    if (!named.isEmpty()) named += Cp932ToQString("、");
    const char32_t c = code;
    named += QString::fromUcs4(&c, 1) + QStringLiteral(" (U+%1)").arg(code, 4, 16, QLatin1Char('0')).toUpper();
  }
  return named;
}

void SayUnholdable(const QString& Characters) {
  if (!TheNotice) {
    TheNotice = New<TUnholdableNotice>();
    AddApplicationObject(TheNotice);
  }
  if (!TheNotice->Notice.Showing()) TheNotice->Said.clear();
  const QList<uint> said = TheNotice->Said.toUcs4();
  for (const uint code : Characters.toUcs4()) {
    const char32_t c = code;
    if (!said.contains(code)) TheNotice->Said += QString::fromUcs4(&c, 1);
  }
  TheNotice->Notice.ShowUnicode(
      Cp932ToQString("次の文字はシフトJISにないため保存できず、「?」になります。\n") + NamedCharacters(TheNotice->Said),
      mtWarning);
}

}  // namespace

QString KeptTypedText(const QString& Text) {
  const QString lost = UnholdableCharacters(Text);
  if (lost.isEmpty()) return Text;
  SayUnholdable(lost);
  QString kept;
  const QList<uint> lostCodes = lost.toUcs4();
  for (const uint code : Text.toUcs4()) {
    const char32_t c = code;
    kept += lostCodes.contains(code) ? QString(QLatin1Char('?')) : QString::fromUcs4(&c, 1);
  }
  return kept;
}

std::string TakeTypedText(const QString& Text) { return QStringToCp932(KeptTypedText(Text)); }

std::string TakeClipboardText() { return LfToCrLf(TakeTypedText(GetClipboardUnicodeText())); }

QString UnholdableNoticeText() { return TheNotice ? TheNotice->Notice.GetUnicodeText() : QString(); }

void CloseUnholdableNotice() {
  if (TheNotice) TheNotice->Notice.Close();
}
