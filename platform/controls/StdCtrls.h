// Standard controls over Qt's own widgets: a text label, a one-line edit, a multi-line edit and a
// push button. Each is made on its parent, which owns it.
#pragma once

#include <string>

#include "platform/controls/Controls.h"
#include "platform/painting/StockGlyphs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QImage;
class QPlainTextEdit;

// A line of text. With AutoSize (the default) its width follows the caption in its font.
// "&" in the caption underlines the next character, the label's accelerator key ("&&" shows "&");
// Alt with that key focuses the focus control.
class TLabel : public TWinControl {
public:
  explicit TLabel(TWinControl* Parent);
  // The label is never smaller than its caption needs in its font; bounds given larger stay.
  bool AutoSize = true;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  // The control that the accelerator key focuses (not owned; none by default).
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);

protected:
  void CaptionChanged() override;
  void FontChanged() override;

private:
  void AdjustSize();
  // The room the caption needs in the label's font.
  TPoint TextSize() const;
  QLabel* FLabel;
  TWinControl* FFocusControl = nullptr;
};

// A label on Parent (which owns it) reading Caption, at Left, Top.
TLabel* NewLabel(TWinControl* Parent, const std::string& Caption, int32_t Left, int32_t Top);

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A one-line text input. Its keys go through KeyDown, and each typed character through KeyPress
// (which may drop it by setting it to 0, or change it) before the edit takes it; pasting goes
// through Paste. Every change of the text, typed or set, runs Change (which fires OnChange).
// Positions and lengths count code page 932 bytes from 0.
class TEdit : public TWinControl {
public:
  explicit TEdit(TWinControl* Parent);
  // An edit on Parent that AOwner frees.
  TEdit(TControl* AOwner, TWinControl* Parent);
  std::string GetText() const;
  void SetText(const std::string& Value);
  void SelectAll();
  int32_t GetSelStart() const;
  void SetSelStart(int32_t Value);
  int32_t GetSelLength() const;
  void SetSelLength(int32_t Value);
  std::string GetSelText() const;
  // Deletes the selection.
  void ClearSelection();
  bool GetModified() const;
  void SetModified(bool Value);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetReadOnly() const;
  void SetReadOnly(bool Value);
  // Room kept free at the right end of the text (for buttons inside the edit).
  void SetRightTextMargin(int32_t Pixels);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TColor GetColor() const { return Color; }
  void SetColor(TColor Value);
  // With AutoSelect, receiving the focus selects the whole text.
  bool AutoSelect = true;
  TNotifyEvent OnChange;

  // Inserts the clipboard's text in place of the selection.
  virtual void Paste();
  void DoEnter() override;

protected:
  virtual void Change();
  void FontChanged() override;

private:
  friend class TEditWidget;
  // A key went down on the edit widget: false when the edit should not handle it further.
  bool EditKeyDown(uint16_t Key, TShiftState Shift);
  // A typed character: the character the edit should take, or 0.
  char EditKeyPress(char Key);
  QLineEdit* FEdit;
  TAlignment FAlignment = taLeftJustify;
  TBorderStyle FBorderStyle = bsSingle;
};

// A push button. Pressing it runs OnClick and, when ModalResult is set, closes the modal window
// it is on with that result. Enter presses the window's Default button, Esc its Cancel button.
class TButton : public TWinControl {
public:
  explicit TButton(TWinControl* Parent);
  // The narrowest size that shows the caption and the picture whole in the button's font, with the
  // desktop style's margins around them.
  TPoint GetPreferredSize() const;
  TModalResult ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;
  void Click() override;

protected:
  void CaptionChanged() override;

private:
  QPushButton* FButton;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line text input. Its text is code page 932 with CR LF line ends. Cut, copy and paste go
// through the desktop clipboard. Taking and losing the focus run DoEnter and DoExit.
class TMemo : public TWinControl {
public:
  explicit TMemo(TWinControl* Parent);
  ~TMemo() override;

  std::string GetText() const;
  // Sets the text (CR LF or LF line ends) without an undo step of its own; fires OnChange.
  void SetText(const std::string& Value);
  TScrollStyle GetScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  // Bytes of the selected text.
  int32_t GetSelLength() const;
  std::string GetSelText() const;
  void SelectAll();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const;
  void Undo();

  // The text changed, by the user or by SetText.
  TNotifyEvent OnChange;

private:
  QPlainTextEdit* FEdit;
  TScrollStyle FScrollBars = ssNone;
};

class TBitmap;

// A push button with a small picture (its glyph) beside the caption.
class TBitBtn : public TButton {
public:
  explicit TBitBtn(TWinControl* Parent);
  ~TBitBtn() override;
  intptr_t Tag = 0;
  // The picture; call GlyphChanged after drawing on it.
  TBitmap* Glyph();
  void GlyphChanged();
  // The picture of a stock glyph, its open (clFuchsia) pixels left out, in place of the caption.
  void SetStockGlyph(TStockGlyph Glyph);

private:
  void ShowPicture(const QImage& Image);
  TOwned<TBitmap> FGlyph;
};
