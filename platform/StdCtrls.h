// Standard controls: a text label, a one-line edit and a push button.
#pragma once

#include <string>

#include "Controls.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A line of text. With AutoSize (the default) its width follows the caption in its font.
class TLabel : public TControl {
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
class TEdit : public TControl {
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
class TButton : public TControl {
public:
  explicit TButton(TWinControl* Parent);
  TModalResult ModalResult = mrNone;
  bool Default = false;
  bool Cancel = false;
  TNotifyEvent OnClick;
  void Click();

protected:
  void CaptionChanged() override;

private:
  QPushButton* FButton;
};
