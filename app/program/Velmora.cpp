// The program: one instance per user. A later start hands its arguments to the running one and
// ends; the first start makes the main window and runs until it closes.
#include "AnalogClockDraws.h"
#include "Applications.h"
#include "CoolTabSets.h"
#include "DigitalClockDraws.h"
#include "Files.h"
#include "Fonts.h"
#include "Forms.h"
#include "HintWindows.h"
#include "LayoutViews.h"
#include "Printers.h"
#include "ScheduleDraws.h"
#include "VelmoraMains.h"
#include "VelmoraOptions.h"

int main() {
  int result = 0;
  {
    TOwned<TApplication> app(New<TApplication>());
    CreateAppFont();
    CreateHintFont();
    CreateLayoutViewBitmaps();
    // The pages are laid out on the printer's paper and printed through it.
    CreateAppPrinter();
    // Reads the command line (/Q asks the application to end, /Z makes it resident) and the
    // settings.
    CreateVelmoraOption();
    TInstanceHandle instance = CheckSingleInstance(MainWindowClassName, true, true, "");
    if (!instance) {
      // The running instance took the arguments and may have changed the settings since this
      // start read them: this start must not write its stale copy back.
      VelmoraOption->SetSaveAtEnd(false);
    } else {
      app->SetTitle("Velmora");
      TOwned<TVelmoraMain> mainForm(New<TVelmoraMain>());
      mainForm->WatchSystemSleep();
      app->SetMainForm(mainForm.get());
      app->Run();
      app->SetMainForm(nullptr);
      mainForm.reset();
      instance.reset();
    }
    FreeApplicationObjects();
    FreeVelmoraOption();
    FreeTabWorkBitmaps();
    FreeScheduleDraws();
    FreeDigitalClockBitmaps();
    FreeAnalogClockBitmaps();
    FreeAppPrinter();
    FreeLayoutViewBitmaps();
    FreeHintFont();
    FreeAppFont();
  }
  return result;
}
