// The one-line input dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

// A dialog with a prompt, an input line and the buttons "OK" and "キャンセル".
class TInputDialog : public TForm {
public:
  TInputDialog();
  ~TInputDialog() override;

  TLabel* LabelMes;
  TEdit* Edit;
  TButton* OKBtn;
  TButton* CancelBtn;

private:
  // A button at Left on the bottom row, kept at the bottom right corner.
  TButton* MakeButton(const std::string& Caption, TModalResult Result, int32_t Left);
  void FormCreate();
  void FormShow(TObject* Sender);
};

// The shared dialog of ShowInputDialog, made on first use; the application frees it at its end.
extern TInputDialog* InputDialog;
