// The open-file dialog over Qt's file chooser.
#include "platform/controls/OpenDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/system/Cp932.h"
#include "platform/system/Shell.h"

std::string ChooserStartFolder(const std::string& Folder) {
  const std::string native = Folder.empty() ? std::string() : NativeFileName(Folder);
  // A path that names a file, not a folder, also falls back to the home folder.
  if (!native.empty() && QFileInfo(QString::fromStdString(native)).isDir()) return native;
  return UserHomeFolder();
}

bool TOpenDialog::Execute() {
  const QString chosen = QFileDialog::getOpenFileName(nullptr, Cp932ToQString(Title),
                                                      QString::fromStdString(ChooserStartFolder(InitialDir)));
  // Qt returns an empty string when the chooser is cancelled; FileName then keeps its earlier
  // value.
  if (chosen.isEmpty()) return false;
  FileName = SystemFileName(chosen.toStdString());
  return true;
}
