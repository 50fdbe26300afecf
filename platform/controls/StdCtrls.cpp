// Labels, edits and buttons over Qt's own widgets.
#include "platform/controls/StdCtrls.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QMimeData>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QPlainTextEdit>
#include <algorithm>
#include <QPushButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/painting/Graphics.h"

#include "platform/controls/ControlWidgets.h"
#include "platform/system/Cp932.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ImageLists.h"
#include "platform/controls/TypedTexts.h"

namespace {

// A label that shows its accelerator mark underlined also without a buddy, where Qt's own label
// would show the "&".
class TLabelWidget : public QLabel {
protected:
  void paintEvent(QPaintEvent* E) override {
    // A buddy, word wrap or a caption without "&" leaves the drawing to QLabel; the rest of the
    // method serves only a one-line caption with a mark and no buddy.
    if (buddy() || wordWrap() || !text().contains(u'&')) return QLabel::paintEvent(E);
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic;
    // Where the style wants no underlines, the mark is hidden but still consumed, so "&File" reads
    // "File" either way.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)) flags |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), text(), foregroundRole());
  }
};

}  // namespace

TLabel::TLabel(TWinControl* Parent) : TWinControl(Parent, new TLabelWidget()) {
  FLabel = static_cast<QLabel*>(Handle());
  SetParent(Parent);
  // QLabel would otherwise guess the format and render a caption that looks like HTML as rich
  // text.
  FLabel->setTextFormat(Qt::PlainText);
  AdjustSize();
}

TLabel* NewLabel(TWinControl* Parent, const std::string& Caption, int32_t Left, int32_t Top) {
  auto* label = New<TLabel>(Parent);
  label->SetCaption(Caption);
  label->SetLeft(Left);
  label->SetTop(Top);
  return label;
}

// The widget's text has to be set before AdjustSize, since TextSize measures what the widget
// holds, not the caption.
void TLabel::CaptionChanged() {
  FLabel->setText(Cp932ToQString(GetCaption()));
  AdjustSize();
}

void TLabel::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  // The buddy is what makes Qt act on the accelerator key. It also changes who paints: with a
  // buddy, TLabelWidget leaves the caption to QLabel.
  FLabel->setBuddy(Value ? Value->Handle() : nullptr);
}

void TLabel::FontChanged() {
  TWinControl::FontChanged();
  AdjustSize();
}

TPoint TLabel::TextSize() const {
  const QFontMetrics fm(FontToQFont(Font));
  const QSize size = fm.size(Qt::TextShowMnemonic, FLabel->text());
  // The font's height is the least height, so an empty caption still keeps the room of one line.
  return {size.width(), std::max(size.height(), fm.height())};
}

// Gives the label exactly the measured size, so it can shrink: one widened to 200 pixels falls
// back to 60 when its new caption measures 60. The size is already measured, so the call goes past
// TLabel::SetBounds, which would measure again.
void TLabel::AdjustSize() {
  if (!AutoSize) return;
  const TPoint size = TextSize();
  TWinControl::SetBounds(GetLeft(), GetTop(), size.X, size.Y);
}

void TLabel::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // The caption's size is a lower limit for each side on its own: with a caption of 80 by 15, a
  // request for 50 by 20 gives 80 by 20. Without AutoSize the bounds are taken as given.
  if (AutoSize) {
    const TPoint size = TextSize();
    AWidth = std::max(AWidth, size.X);
    AHeight = std::max(AHeight, size.Y);
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}
// A text widget whose focus goes through its control: taking and losing it run DoEnter and DoExit.
// What is typed into it, by a key or the input method, is what the program keeps (TypedTexts.h).
template <class TWidget, class TOwnerControl>
class TFocusRelayWidget : public TWidget {
public:
  // Null until the control's constructor sets it; while it is null, focus events get Qt's handling
  // only.
  TOwnerControl* Control = nullptr;

protected:
  void focusInEvent(QFocusEvent* E) override {
    // Qt's handling runs first, so that what DoEnter does to the widget, such as TEdit's selecting
    // of the whole text, comes on top of it.
    TWidget::focusInEvent(E);
    if (Control) Control->DoEnter();
  }
  void focusOutEvent(QFocusEvent* E) override {
    TWidget::focusOutEvent(E);
    if (Control) Control->DoExit();
  }
  void keyPressEvent(QKeyEvent* E) override {
    PressKept(E, [this](QKeyEvent* K) { TWidget::keyPressEvent(K); });
  }
  void inputMethodEvent(QInputMethodEvent* E) override {
    const QString kept = KeptTypedText(E->commitString());
    if (kept == E->commitString()) return TWidget::inputMethodEvent(E);
    // Only the commit string differs in the copy. The preedit text, its attributes and the
    // replacement range are carried over, so the composition goes on as the input method asked.
    QInputMethodEvent copy(E->preeditString(), E->attributes());
    copy.setCommitString(kept, E->replacementStart(), E->replacementLength());
    TWidget::inputMethodEvent(&copy);
    E->setAccepted(copy.isAccepted());
  }
  // Runs Press with E, or, when E types characters the program cannot keep, with a copy of E
  // that types what it keeps.
  template <class TPress>
  static void PressKept(QKeyEvent* E, TPress Press) {
    const QString kept = KeptTypedText(E->text());
    if (kept == E->text()) return Press(E);
    // Key, modifiers and native codes stay as they were, so shortcuts and key handling see the
    // same key; just the text is replaced.
    QKeyEvent copy(E->type(), E->key(), E->modifiers(), E->nativeScanCode(), E->nativeVirtualKey(),
                   E->nativeModifiers(), kept, E->isAutoRepeat(), static_cast<quint16>(E->count()));
    Press(&copy);
    // Qt looks at E, not at the copy, to decide whether the key goes on to the parent widget, so
    // the answer has to be carried back.
    E->setAccepted(copy.isAccepted());
  }
};

// The line edit of a TEdit: keys, characters, pasting and the focus go through the control.
class TEditWidget : public TFocusRelayWidget<QLineEdit, TEdit> {
protected:
  // A Tab the edit wants (DLGC_WANTTAB) is a key of the edit, not a move of the focus.
  bool event(QEvent* E) override {
    // QWidget::event turns Tab into a focus move before keyPressEvent would see it, so the wanted
    // Tab must be caught here. Shift+Tab arrives as Key_Backtab; with Ctrl or Alt held, the key
    // keeps Qt's meaning.
    if (Control && E->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(E);
      const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
      if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
          (Control->GetDlgCode() & DLGC_WANTTAB)) {
        keyPressEvent(k);
        return true;
      }
    }
    return QLineEdit::event(E);
  }
  void keyPressEvent(QKeyEvent* E) override {
    PressKept(E, [this](QKeyEvent* K) { PressKey(K); });
  }
  // Takes a key through the control in a fixed order: paste, then EditKeyDown, then EditKeyPress
  // for a single-byte character, and last QLineEdit. Each of the first three steps can end the
  // handling, and then QLineEdit never sees the key.
  void PressKey(QKeyEvent* E) {
    if (!Control) return QLineEdit::keyPressEvent(E);
    const uint16_t key = VirtualKeyOf(E->key());
    SetKeyDownState(key, true);
    // Caught before EditKeyDown so that the desktop's paste shortcut runs the control's virtual
    // Paste instead of QLineEdit's own.
    if (E->matches(QKeySequence::Paste)) {
      Control->Paste();
      return;
    }
    // A key without a virtual key code skips EditKeyDown, which answers false for 0 and would
    // swallow the character typed with it.
    if (key != 0 && !Control->EditKeyDown(key, ShiftStateOf(E->modifiers()))) return;
    const std::string text = QStringToCp932(E->text());
    const bool control = E->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    // EditKeyPress takes one char, so only text of exactly one byte goes there. Arrow keys (no
    // text), double-byte characters and combinations with Ctrl or Alt go straight to QLineEdit.
    if (text.size() != 1 || control) return QLineEdit::keyPressEvent(E);
    const char typed = Control->EditKeyPress(text[0]);
    if (typed == 0) return;
    if (typed != text[0]) {
      // E still carries the character as typed, so the one EditKeyPress gave instead is inserted
      // directly.
      insert(Cp932ToQString(std::string(1, typed)));
      return;
    }
    QLineEdit::keyPressEvent(E);
  }
  void keyReleaseEvent(QKeyEvent* E) override {
    // A held key can send releases marked as auto-repeat; skipping them keeps the key recorded as
    // down until it is really let go.
    if (!E->isAutoRepeat()) SetKeyDownState(VirtualKeyOf(E->key()), false);
    QLineEdit::keyReleaseEvent(E);
  }
};

namespace {

// Code page 932 byte position of the UTF-16 position Pos of Text, and back.
int32_t BytePos(const QString& Text, int Pos) {
  // Counts the bytes of the text before Pos: in "aあb" position 2 gives 1 + 2 = 3, because the kana
  // takes two bytes.
  return static_cast<int32_t>(QStringToCp932(Text.left(Pos)).size());
}

int CharPos(const QString& Text, int32_t Pos) {
  const std::string bytes = QStringToCp932(Text);
  // A negative position means the start and one past the end means the end. In "aあb" byte position
  // 3 converts back to 2 characters.
  Pos = std::clamp<int32_t>(Pos, 0, static_cast<int32_t>(bytes.size()));
  return static_cast<int>(Cp932ToQString(bytes.substr(0, static_cast<size_t>(Pos))).size());
}

}  // namespace

TEdit::TEdit(TWinControl* Parent) : TEdit(Parent, Parent) {}

TEdit::TEdit(TControl* AOwner, TWinControl* Parent) : TWinControl(AOwner, new TEditWidget()) {
  FEdit = static_cast<QLineEdit*>(Handle());
  static_cast<TEditWidget*>(FEdit)->Control = this;
  Color = clWindow;
  // Qt's own context menu, like a drop, would put text in without going through Paste and its
  // filter, so both are turned off.
  FEdit->setContextMenuPolicy(Qt::NoContextMenu);
  FEdit->setAcceptDrops(false);
  // Qt sends textChanged for typing and for setText alike, but not when the new text equals the
  // old.
  QObject::connect(FEdit, &QLineEdit::textChanged, [this] { Change(); });
  SetParent(Parent);
}

void TEdit::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  FEdit->setFrame(Value != bsNone);
}

std::string TEdit::GetText() const { return QStringToCp932(FEdit->text()); }

// QLineEdit::setText also drops the undo history and clears the modified flag, so
// SetModified(true) has to come after it.
void TEdit::SetText(const std::string& Value) { FEdit->setText(Cp932ToQString(Value)); }

void TEdit::SelectAll() { FEdit->selectAll(); }

int32_t TEdit::GetSelStart() const {
  // selectionStart is -1 without a selection; the cursor's position stands for it then.
  const int start = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
  return BytePos(FEdit->text(), start);
}

// Moving the cursor drops the selection, so set the start first and then the length, which
// SetSelLength counts from GetSelStart.
void TEdit::SetSelStart(int32_t Value) { FEdit->setCursorPosition(CharPos(FEdit->text(), Value)); }

int32_t TEdit::GetSelLength() const {
  if (!FEdit->hasSelectedText()) return 0;
  return static_cast<int32_t>(QStringToCp932(FEdit->selectedText()).size());
}

void TEdit::SetSelLength(int32_t Value) {
  const int32_t start = GetSelStart();
  const int from = CharPos(FEdit->text(), start);
  // The end is converted from its own byte position, as a byte length is not a character count: in
  // "aあb" start 1 and length 2 give from 1 and to 2, one character selected. A negative length
  // counts as 0.
  const int to = CharPos(FEdit->text(), start + std::max(0, Value));
  FEdit->setSelection(from, to - from);
}

std::string TEdit::GetSelText() const { return QStringToCp932(FEdit->selectedText()); }

void TEdit::ClearSelection() {
  // Without a selection del() would delete the character to the right of the cursor.
  if (FEdit->hasSelectedText()) FEdit->del();
}

bool TEdit::GetModified() const { return FEdit->isModified(); }

void TEdit::SetModified(bool Value) { FEdit->setModified(Value); }

void TEdit::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  const Qt::Alignment align = Value == taRightJustify ? Qt::AlignRight : Value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  FEdit->setAlignment(align | Qt::AlignVCenter);
}

bool TEdit::GetReadOnly() const { return FEdit->isReadOnly(); }

void TEdit::SetReadOnly(bool Value) { FEdit->setReadOnly(Value); }

void TEdit::SetRightTextMargin(int32_t Pixels) { FEdit->setTextMargins(0, 0, std::max(0, Pixels), 0); }

void TEdit::SetColor(TColor Value) {
  Color = Value;
  QPalette palette = FEdit->palette();
  // Color keeps the value as given, while the palette needs plain red, green and blue parts, so it
  // is resolved first. Base is the role a line edit fills its background with.
  const TColor c = ColorToRGB(Value);
  palette.setColor(QPalette::Base, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  FEdit->setPalette(palette);
}

void TEdit::Paste() {
  // Guards both ways of putting the text in below.
  if (FEdit->isReadOnly()) return;
  const QString text = QGuiApplication::clipboard()->text();
  const QString kept = KeptTypedText(text);
  if (kept == text)
    FEdit->paste();
  else
    FEdit->insert(kept);
}

void TEdit::DoEnter() {
  // Selected before the inherited DoEnter, so whatever runs there finds the selection made and can
  // still change it.
  if (AutoSelect) FEdit->selectAll();
  TWinControl::DoEnter();
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::FontChanged() { TWinControl::FontChanged(); }

// KeyDown may set Key to 0 to claim the key; the test afterwards turns that into the answer
// PressKey acts on.
bool TEdit::EditKeyDown(uint16_t Key, TShiftState Shift) {
  KeyDown(Key, Shift);
  return Key != 0;
}

char TEdit::EditKeyPress(char Key) {
  KeyPress(Key);
  return Key;
}

TButton::TButton(TWinControl* Parent) : TWinControl(Parent, new QPushButton()) {
  FButton = static_cast<QPushButton*>(Handle());
  SetParent(Parent);
  // In a dialog Qt would otherwise let a focused push button answer Enter by itself.
  FButton->setAutoDefault(false);
  QObject::connect(FButton, &QPushButton::clicked, [this] { Click(); });
}

void TButton::Click() {
  // The click's own handling comes first and ModalResult is read afterwards, so a handler can
  // still set or clear it for this press.
  TWinControl::Click();
  if (ModalResult == mrNone) return;
  // The button may sit in nested containers, so the search climbs to the nearest form and sets the
  // result there alone. Without a form above, nothing is closed.
  for (TWinControl* p = GetParent(); p; p = p->GetParent()) {
    if (auto* form = dynamic_cast<TForm*>(p)) {
      form->SetModalResult(ModalResult);
      return;
    }
  }
}

void TButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }

TPoint TButton::GetPreferredSize() const {
  // What the button's own size hint measures, without the least width some styles give every
  // button with a caption: the style is asked only for its margins.
  const QFontMetrics metrics(FButton->font());
  QSize content = metrics.size(Qt::TextShowMnemonic, FButton->text());
  // The picture stands beside the text, so widths add up and the greater height counts. A caption
  // of 40 by 15 with a 16 by 16 icon needs 40 + 16 + 4 = 60 by 16; without a caption the extra 4
  // falls away.
  if (!FButton->icon().isNull()) {
    const QSize icon = FButton->iconSize();
    content.rwidth() += icon.width() + (FButton->text().isEmpty() ? 0 : 4);
    content.rheight() = std::max(content.height(), icon.height());
  }
  QStyleOptionButton option;
  option.initFrom(FButton);
  option.features = QStyleOptionButton::None;
  // The option has no text or icon and the contents are 0 by 0, so what the style returns is its
  // margins.
  const QSize margins = FButton->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), FButton);
  return {content.width() + margins.width(), content.height() + margins.height()};
}

// The text edit of a TMemo: its frame shows the keyboard, and a paste or a drop puts in what the
// program keeps of its text.
class TMemoWidget : public TFocusFramed<TFocusRelayWidget<QPlainTextEdit, TMemo>> {
protected:
  void insertFromMimeData(const QMimeData* Source) override {
    if (Source && Source->hasText()) {
      const QString text = Source->text();
      const QString kept = KeptTypedText(text);
      // Only text that would lose something is inserted here; unchanged text and data without text
      // take Qt's way.
      if (kept != text) {
        textCursor().insertText(kept);
        ensureCursorVisible();
        return;
      }
    }
    QPlainTextEdit::insertFromMimeData(Source);
  }
};

TMemo::TMemo(TWinControl* Parent) : TWinControl(Parent, new TMemoWidget()) {
  FEdit = static_cast<QPlainTextEdit*>(Handle());
  static_cast<TMemoWidget*>(FEdit)->Control = this;
  SetParent(Parent);
  // Tab moves on to the next control instead of typing a tab character.
  FEdit->setTabChangesFocus(true);
  // FScrollBars already says ssNone, but the widget starts with Qt's bars shown as needed; this
  // call brings the two together.
  SetScrollBars(ssNone);
  QObject::connect(FEdit, &QPlainTextEdit::textChanged, [this] {
    if (OnChange) OnChange(this);
  });
}

// Focus events the widget still sends during the rest of the destruction then find no control, and
// do not call DoExit on a half-destroyed memo.
TMemo::~TMemo() { static_cast<TMemoWidget*>(FEdit)->Control = nullptr; }

std::string TMemo::GetText() const { return LfToCrLf(QStringToCp932(FEdit->toPlainText())); }

void TMemo::SetText(const std::string& Value) { FEdit->setPlainText(Cp932ToQString(CrLfToLf(Value))); }

void TMemo::SetScrollBars(TScrollStyle Value) {
  FScrollBars = Value;
  const bool v = Value == ssVertical || Value == ssBoth;
  const bool h = Value == ssHorizontal || Value == ssBoth;
  FEdit->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  FEdit->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Without a horizontal bar the lines wrap at the edge.
  FEdit->setLineWrapMode(h ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

std::string TMemo::GetSelText() const {
  QString text = FEdit->textCursor().selectedText();
  // Qt separates the lines of a selection with U+2029, in which LfToCrLf would find no line end.
  text.replace(QChar(0x2029), QChar('\n'));
  return LfToCrLf(QStringToCp932(text));
}

// A line end counts as two bytes: "a" and "b" on two lines, selected together, give 4.
int32_t TMemo::GetSelLength() const { return static_cast<int32_t>(GetSelText().size()); }

void TMemo::SelectAll() { FEdit->selectAll(); }

void TMemo::CutToClipboard() { FEdit->cut(); }

void TMemo::CopyToClipboard() { FEdit->copy(); }

// Ends in TMemoWidget::insertFromMimeData, so this paste is filtered like one from the keyboard.
void TMemo::PasteFromClipboard() { FEdit->paste(); }

bool TMemo::CanUndo() const { return FEdit->document()->isUndoAvailable(); }

void TMemo::Undo() { FEdit->undo(); }

TBitBtn::TBitBtn(TWinControl* Parent) : TButton(Parent) {}

TBitBtn::~TBitBtn() = default;

TBitmap* TBitBtn::Glyph() {
  // Made on first use and owned by the button, so the pointer handed out must not be freed or kept
  // beyond the button's life.
  if (!FGlyph) FGlyph.reset(New<TBitmap>());
  return FGlyph.get();
}

void TBitBtn::ShowPicture(const QImage& Image) {
  auto* button = static_cast<QPushButton*>(Handle());
  button->setIcon(QIcon(QPixmap::fromImage(Image)));
  // Without this the style's usual icon size would apply and a larger picture would be scaled
  // down.
  button->setIconSize(Image.size());
}

// The icon is a snapshot of the bitmap's image, so later drawing does not show until this is
// called again.
void TBitBtn::GlyphChanged() { ShowPicture(Glyph()->Image()); }

void TBitBtn::SetStockGlyph(TStockGlyph Glyph) {
  // The parameter hides the method of the same name, hence this->.
  LoadStockGlyph(*this->Glyph(), Glyph);
  ShowPicture(KeyedImage(*this->Glyph(), clFuchsia));
  SetCaption("");
}
