// The open-file dialog over Qt's file chooser.
#include "platform/controls/OpenDialogs.h"

#include <QFileDialog>

#include "platform/system/Cp932.h"

bool TOpenDialog::Execute() {
  const QString chosen =
      QFileDialog::getOpenFileName(nullptr, Cp932ToQString(Title), QString::fromStdString(NativeFileName(InitialDir)));
  if (chosen.isEmpty()) return false;
  FileName = SystemFileName(chosen.toStdString());
  return true;
}
