// The desktop's file chooser for opening one existing file.
#pragma once

#include <string>

#include "platform/system/Classes.h"

class TOpenDialog : public TObject {
public:
  // The dialog's caption (empty: the desktop's own).
  std::string Title;
  // The folder the chooser starts in (empty: the last one used).
  std::string InitialDir;
  // The chosen file's full path (code page 932) after Execute returned true.
  std::string FileName;
  // Shows the chooser modally; true when a file was chosen.
  bool Execute();
};
