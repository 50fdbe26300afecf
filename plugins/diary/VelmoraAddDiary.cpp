// VelmoraAddDiary: the diary entry form of the add exchange, or with "/c" its settings.
#include "AppPaths.h"
#include "Applications.h"
#include "Fonts.h"
#include "VelmoraAddDiaryMains.h"

int main() {
  TApplication application;
  application.SetTitle("日記入力ダイアログ");
  CreateAppFont();
  {
    TVelmoraAddDiaryMain form(ProgramParams());
    if (!form.SettingsOnly()) {
      application.SetMainForm(&form);
      application.Run();
    }
  }
  FreeAppFont();
  return 0;
}
