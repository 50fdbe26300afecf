// Standard controls over Qt's own widgets: a text label, a one-line edit, a multi-line edit and a
// push button. Each is made on its parent, which owns it.
#pragma once

#include <string>

#include "Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QPlainTextEdit;

// A line of text. With AutoSize (the default) its width follows the caption in its font.
class TLabel : public TWinControl {
public:
  explicit TLabel(TWinControl* Parent);
  bool AutoSize = true;

protected:
  void CaptionChanged() override;
  void FontChanged() override;

private:
  void AdjustSize();
  QLabel* FLabel;
};

// A one-line text input.
class TEdit : public TWinControl {
public:
  explicit TEdit(TWinControl* Parent);
  std::string GetText() const;
  void SetText(const std::string& Value);
  void SelectAll();

private:
  QLineEdit* FEdit;
};

// A push button. Pressing it runs OnClick and, when ModalResult is set, closes the modal window
// it is on with that result. Enter presses the window's Default button, Esc its Cancel button.
class TButton : public TWinControl {
public:
  explicit TButton(TWinControl* Parent);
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
// through the desktop clipboard.
class TMemo : public TWinControl {
public:
  explicit TMemo(TWinControl* Parent);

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
