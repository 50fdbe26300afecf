// How a plug-in program starts: the application with its title, and what a person must know of
// (a file that cannot be written) shown in the error box; an add plug-in's form opened with the
// user-interface font, its caption and its settings, and run unless it was started for its
// settings only; the frame and buttons of a plug-in's settings dialog; a program without a window
// run with one exit code for any failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/system/AppPaths.h"
#include "platform/controls/Applications.h"
#include "foundation/drawing/Fonts.h"

class TButton;
class TComboBox;
class TForm;
class TLabel;
class TMemIniFile;
class TWinControl;

// The program's caption suffix: " ver " and the version number with at most three significant
// digits.
std::string PluginVersionCaption();

// Titles the application and sends the messages of files to the error box.
void StartPluginApplication(TApplication& Application, const std::string& Title);

// The opening of an add plug-in's form: the user-interface font, Caption with the version, and
// the settings of PluginName with the data folder (OpenPluginIni).
std::unique_ptr<TMemIniFile> OpenAddPluginForm(TForm& Form, const std::string& Caption, const std::string& PluginName,
                                               std::string& DataPath);

// The frame of a plug-in's settings dialog: Caption, a dialog border, centred on the screen, the
// user-interface font and a client area of Width x Height.
void OpenSettingsDialog(TForm& Dialog, const std::string& Caption, int32_t Width, int32_t Height);
// The settings dialog's choice of the book that receives the items: its label at At on Parent and
// under it the box, both Width wide, the box BoxHeight high.
void AddBookChoice(TForm& Dialog, TWinControl* Parent, const TPoint& At, int32_t Width, int32_t BoxHeight,
                   TLabel*& Label, TComboBox*& Box);
// The dialog's OK and Cancel buttons side by side at Top, Cancel ending at Right.
void AddOkCancelButtons(TForm& Dialog, int32_t Right, int32_t Top, TButton*& OKBtn, TButton*& CancelBtn);

// The whole run of an add plug-in: the application titled Title, the user-interface font made
// for the form's life, and the form TMainForm made from the program's arguments, run unless it
// only showed its settings.
template <class TMainForm>
int RunAddPlugin(const std::string& Title) {
  TApplication application;
  StartPluginApplication(application, Title);
  CreateAppFont();
  {
    TMainForm form(ProgramParams());
    if (!form.SettingsOnly()) {
      application.SetMainForm(&form);
      application.Run();
    }
  }
  FreeAppFont();
  return 0;
}

// Run with the program's arguments; its result is the exit code, FailedCode for any exception.
template <class TRun>
int RunPluginProgram(TRun Run, int FailedCode) {
  try {
    return static_cast<int>(Run(ProgramParams()));
  } catch (...) {
    return FailedCode;
  }
}
