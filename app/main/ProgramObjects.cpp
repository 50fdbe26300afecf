#include "app/main/ProgramObjects.h"

#include "platform/controls/Applications.h"
#include "app/controls/CoolTabSets.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/HintWindows.h"
#include "styleview/layout/LayoutViews.h"
#include "platform/painting/Printers.h"
#include "styleview/table/ScheduleDraws.h"
#include "app/options/VelmoraOptions.h"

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
  FreeAppPrinter();
  FreeLayoutViewBitmaps();
  FreeHintFont();
  FreeAppFont();
}
