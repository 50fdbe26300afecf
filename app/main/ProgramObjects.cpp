#include "ProgramObjects.h"

#include "AnalogClockDraws.h"
#include "Applications.h"
#include "CoolTabSets.h"
#include "DigitalClockDraws.h"
#include "Fonts.h"
#include "HintWindows.h"
#include "LayoutViews.h"
#include "Printers.h"
#include "ScheduleDraws.h"
#include "VelmoraOptions.h"

void CreateProgramObjects() {
  CreateAppFont();
  CreateHintFont();
  CreateLayoutViewBitmaps();
  // The pages are laid out on the printer's paper and printed through it.
  CreateAppPrinter();
  // Reads the command line (/Q asks the application to end, /Z makes it resident) and the
  // settings.
  CreateVelmoraOption();
}

void FreeProgramObjects() {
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
