/*
 * Builds a modal dialog for entering one line of text, entirely in code. The constructor places
 * the controls in scaled coordinates, and the buttons end the dialog through their modal results.
 */
#include "foundation/view/InputDialogs.h"

#include "foundation/drawing/Fonts.h"
#include "platform/painting/Graphics.h"

TInputDialog* InputDialog = nullptr;

namespace {

// The dialog is laid out at 120 pixels per inch.
int32_t Scaled(int32_t Value) { return MulDiv(Value, ScreenPixelsPerInch(), 120); }

}  // namespace

TInputDialog::TInputDialog() {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetCaption("ダイアログ");
  SetBounds(0, 0, Scaled(424), Scaled(140));

  LabelMes = New<TLabel>(this);
  LabelMes->SetBounds(Scaled(10), Scaled(12), 0, 0);
  LabelMes->SetCaption("入力してください");

  Edit = New<TEdit>(this);
  Edit->Font.SetName("ＭＳ Ｐゴシック");
  Edit->SetBounds(Scaled(10), Scaled(38), Scaled(404), Scaled(24));
  Edit->SetAnchors(akLeft | akTop | akRight);

  OKBtn = MakeButton("OK", mrOk, Scaled(224));
  OKBtn->Default = true;
  CancelBtn = MakeButton("キャンセル", mrCancel, Scaled(324));
  CancelBtn->Cancel = true;

  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  FormCreate();
}

TInputDialog::~TInputDialog() {
  RemoveApplicationObject(this);
  // Clearing the shared pointer lets the next ShowInputDialog make a new dialog instead of using a
  // freed one.
  if (InputDialog == this) InputDialog = nullptr;
}

TButton* TInputDialog::MakeButton(const std::string& Caption, TModalResult Result, int32_t Left) {
  TButton* button = New<TButton>(this);
  button->SetCaption(Caption);
  button->ModalResult = Result;
  // With Left 324 the button ends at 414, flush with the edit line, which spans 10 to 414.
  button->SetBounds(Left, Scaled(98), Scaled(90), Scaled(30));
  button->SetAnchors(akRight | akBottom);
  return button;
}

void TInputDialog::FormCreate() {
  if (AppFont) Font.Assign(*AppFont);
}

// The dialog is reused, so the focus is put back on the input line at every showing.
void TInputDialog::FormShow(TObject*) { Edit->SetFocus(); }
