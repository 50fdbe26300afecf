/*
 * Holds the start-up and dialog parts the plug-in programs share. An add plug-in titles its
 * application, then opens its form, which yields both its settings and the data folder; a settings
 * dialog is framed first and then filled with the book choice and the buttons.
 */
#include "plugins/common/PluginPrograms.h"

#include <cstdio>

#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "foundation/view/MessageBoxes.h"
#include "plugins/common/VelmoraPlugins.h"
#include "foundation/view/VerInfos.h"

std::string PluginVersionCaption() {
  char buffer[32];
  // At most three digits survive and trailing zeros go: 1.50 gives " ver 1.5", 2.0 gives " ver 2"
  // and 12.34 gives " ver 12.3".
  std::snprintf(buffer, sizeof buffer, "%.3g", GetVersionNumber());
  return std::string(" ver ") + buffer;
}

void StartPluginApplication(TApplication& Application, const std::string& Title) {
  Application.SetTitle(Title);
  ShowFilesMessagesInErrorBox();
}

std::unique_ptr<TMemIniFile> OpenAddPluginForm(TForm& Form, const std::string& Caption, const std::string& PluginName,
                                               std::string& DataPath) {
  if (AppFont) Form.Font.Assign(*AppFont);
  Form.SetCaption(Caption + PluginVersionCaption());
  return OpenPluginIni(PluginName, DataPath);
}

void OpenSettingsDialog(TForm& Dialog, const std::string& Caption, int32_t Width, int32_t Height) {
  Dialog.SetCaption(Caption);
  Dialog.SetBorderStyle(bsDialog);
  Dialog.Position = poScreenCenter;
  if (AppFont) Dialog.Font.Assign(*AppFont);
  Dialog.SetClientWidth(Width);
  Dialog.SetClientHeight(Height);
}

void AddBookChoice(TForm& Dialog, TWinControl* Parent, const TPoint& At, int32_t Width, int32_t BoxHeight,
                   TLabel*& Label, TComboBox*& Box) {
  Label = new TLabel(Parent);
  Label->SetCaption("保存する予定帳(&F):");
  Label->SetBounds(At.X, At.Y, Width, 18);
  Box = New<TComboBox>(&Dialog, csSimple);
  // The box starts 20 below the top of its 18 high label, so the pair needs BoxHeight + 20 in
  // height.
  Box->SetParent(Parent);
  Box->SetBounds(At.X, At.Y + 20, Width, BoxHeight);
}

void AddOkCancelButtons(TForm& Dialog, int32_t Right, int32_t Top, TButton*& OKBtn, TButton*& CancelBtn) {
  constexpr int32_t width = 75, height = 25, gap = 6;
  OKBtn = new TButton(&Dialog);
  OKBtn->SetCaption("OK");
  OKBtn->Default = true;
  OKBtn->ModalResult = mrOk;
  // Placed from the right edge: with Right 292, OK covers 136 to 211 and Cancel 217 to 292.
  OKBtn->SetBounds(Right - 2 * width - gap, Top, width, height);
  CancelBtn = new TButton(&Dialog);
  CancelBtn->SetCaption("キャンセル");
  CancelBtn->Cancel = true;
  CancelBtn->ModalResult = mrCancel;
  CancelBtn->SetBounds(Right - width, Top, width, height);
}
