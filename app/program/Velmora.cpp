// The program: one instance per user. A later start hands its arguments to the running one and
// ends; the first start makes the main window and runs until it closes.
#include "platform/controls/Applications.h"
#include "foundation/model/Files.h"
#include "platform/controls/Forms.h"
#include "foundation/view/MessageBoxes.h"
#include "app/main/ProgramObjects.h"
#include "platform/painting/Printers.h"
#include "app/main/VelmoraMains.h"
#include "app/options/VelmoraOptions.h"

int main() {
  int result = 0;
  {
    TOwned<TApplication> app(New<TApplication>());
    // What the person must know of (a book that cannot be saved, help that cannot be shown, a
    // start that cannot hand over its arguments) shows in the error box.
    ShowFilesMessagesInErrorBox();
    CreateProgramObjects();
    bool failed = false;
    // A start that only asks the running one to end ends too when it finds that one ending or gone.
    TInstanceHandle instance =
        CheckSingleInstance(MainWindowClassName, true, true, "", &failed, VelmoraOption->GetQuitting());
    if (!instance) {
      // Arguments that went nowhere: the caller learns it from the exit code.
      if (failed) result = 1;
      // The running instance took the arguments and may have changed the settings since this
      // start read them: this start must not write its stale copy back.
      VelmoraOption->SetSaveAtEnd(false);
    } else {
      app->SetTitle("Velmora");
      // What a print killed half-way left behind.
      RemoveStaleSpoolFiles();
      TOwned<TVelmoraMain> mainForm(New<TVelmoraMain>());
      mainForm->WatchSystemSleep();
      app->SetMainForm(mainForm.get());
      mainForm->RunUntilEnd();
      app->SetMainForm(nullptr);
      mainForm.reset();
    }
    // The settings are written once more as the option object goes: the lock is held until then, so
    // that a start taking over reads them as this one left them.
    FreeProgramObjects();
    instance.reset();
  }
  return result;
}
