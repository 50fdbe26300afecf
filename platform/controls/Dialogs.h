// The platform's message dialog and the desktop's alert sound.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"

class QString;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum TMsgDlgBtn { mbOK, mbCancel, mbYes, mbNo, mbRetry, mbIgnore };

// A modal box with the icon and caption of DlgType ("警告", "エラー", "情報", "確認"), the
// plain text Msg and Buttons ("OK", "キャンセル", "はい(&Y)", "いいえ(&N)", "再試行(&R)",
// "無視(&I)") in that order; the first is the default button.
// Returns the modal result of the pressed button; Esc and closing the box press "キャンセル" when
// the box has it, else "いいえ(&N)", else the one button, and give mrCancel when no button was
// pressed.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, std::initializer_list<TMsgDlgBtn> Buttons);

// When set, MessageDlg hands its box to this instead of showing it (tests answer the boxes).
using TMessageDlgAnswer =
    std::function<TModalResult(const std::string& Msg, TMsgDlgType DlgType, const std::vector<TMsgDlgBtn>& Buttons)>;
TMessageDlgAnswer& MessageDlgAnswer();

// A box like MessageDlg's with the one button "OK" that leaves the program working while it
// shows: Show opens it without taking the focus (or brings the one shown to the front with the
// new text) and returns at once; SetText changes the text of the box shown. Closed by its button, Esc, its window's close
// or Close; OnClose is called then.
class TMessageNotice {
public:
  TMessageNotice();
  ~TMessageNotice();
  TMessageNotice(const TMessageNotice&) = delete;
  TMessageNotice& operator=(const TMessageNotice&) = delete;

  void Show(const std::string& Msg, TMsgDlgType DlgType);
  // Show for a text that may hold what code page 932 cannot (the characters it names).
  void ShowUnicode(const QString& Msg, TMsgDlgType DlgType);
  void SetText(const std::string& Msg);
  void Close();
  bool Showing() const;
  // The text shown; empty while it is not shown.
  std::string GetText() const;
  QString GetUnicodeText() const;

  std::function<void()> OnClose;

private:
  struct TBox;
  std::unique_ptr<TBox> FBox;
};

// Sound types of MessageBeep.
constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_ICONEXCLAMATION = 0x30;

// The desktop's alert sound (silent where there is none). Every type sounds the same bell.
void MessageBeep(uint32_t Type);

// The desktop's colour chooser: Execute shows it modally with Color chosen; after OK, Color is
// the chosen colour and Execute is true.
class TColorDialog : public TObject {
public:
  TColor Color = clBlack;
  bool Execute();
};

// The desktop's file chooser for opening a picture. Filter lists "caption|patterns" pairs joined
// by "|" (patterns separated by ";"); after OK, FileName is the chosen file (a system path) and
// Execute is true.
class TOpenPictureDialog : public TObject {
public:
  std::string Filter;
  // The folder the chooser starts in (empty or missing: the person's home folder).
  std::string InitialDir;
  std::string FileName;
  bool Execute();
};
