#include "plugins/common/PluginPrograms.h"

#include <cstdio>

#include "platform/controls/Forms.h"
#include "foundation/view/MessageBoxes.h"
#include "plugins/common/VelmoraPlugins.h"
#include "foundation/view/VerInfos.h"

std::string PluginVersionCaption() {
  char buffer[32];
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
