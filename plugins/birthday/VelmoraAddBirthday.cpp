// VelmoraAddBirthday: the birthday entry form of the add exchange, or with "/c" its settings.
#include "AppPaths.h"
#include "Applications.h"
#include "Fonts.h"
#include "MessageBoxes.h"
#include "VelmoraAddBirthdayMains.h"

int main() {
  TApplication application;
  application.SetTitle("誕生日入力ダイアログ");
  // What the person must know of (a file that cannot be written) shows in the error box.
  ShowFilesMessagesInErrorBox();
  CreateAppFont();
  {
    TVelmoraAddBirthdayMain form(ProgramParams());
    if (!form.SettingsOnly()) {
      application.SetMainForm(&form);
      application.Run();
    }
  }
  FreeAppFont();
  return 0;
}
