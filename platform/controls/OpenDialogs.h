// The desktop's file chooser for opening one existing file.
#pragma once

#include <string>

#include "platform/system/Classes.h"

class TOpenDialog : public TObject {
public:
  // The dialog's caption (empty: the desktop's own).
  std::string Title;
  // The folder the chooser starts in (empty or missing: the person's home folder).
  std::string InitialDir;
  // The chosen file's full path (code page 932) after Execute returned true.
  std::string FileName;
  // Shows the chooser modally; true when a file was chosen.
  bool Execute();
};

// The native folder a file chooser starts in: Folder (code page 932) when it exists, else the
// person's home folder, never the folder the program was started from.
std::string ChooserStartFolder(const std::string& Folder);
