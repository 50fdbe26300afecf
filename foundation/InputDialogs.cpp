/*
 * Builds a small modal dialog with a prompt, one edit field and OK and Cancel buttons, which close
 * it through their modal results. All sizes pass through Scaled, so the layout follows the screen
 * resolution.
 */
#include "InputDialogs.h"

#include "Fonts.h"
#include "Graphics.h"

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

  OKBtn = New<TButton>(this);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  OKBtn->SetBounds(Scaled(224), Scaled(98), Scaled(90), Scaled(30));
  OKBtn->SetAnchors(akRight | akBottom);

  CancelBtn = New<TButton>(this);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(Scaled(324), Scaled(98), Scaled(90), Scaled(30));
  CancelBtn->SetAnchors(akRight | akBottom);

  // Focus is set when the form is shown, since the edit field can't take it while the window is
  // still hidden.
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  FormCreate();
}

TInputDialog::~TInputDialog() {
  RemoveApplicationObject(this);
  // Clears the global only if it points to this dialog, so destroying another instance leaves it
  // intact.
  if (InputDialog == this) InputDialog = nullptr;
}

void TInputDialog::FormCreate() {
  // Without an application font the form keeps its default one.
  if (AppFont) Font.Assign(*AppFont);
}

void TInputDialog::FormShow(TObject*) { Edit->SetFocus(); }
