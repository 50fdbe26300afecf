// The program: one instance per user. A later start hands its arguments to the running one and
// ends; the first start makes the main window and runs until it closes.
#include "Applications.h"
#include "Files.h"
#include "Forms.h"
#include "MessageBoxes.h"
#include "ProgramObjects.h"
#include "VelmoraMains.h"
#include "VelmoraOptions.h"

int main() {
  int result = 0;
  {
    TOwned<TApplication> app(New<TApplication>());
    // What the person must know of (a book that cannot be saved, help that cannot be shown, a
    // start that cannot hand over its arguments) shows in the error box.
    ShowFilesMessagesInErrorBox();
    CreateProgramObjects();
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
      // Ended from outside the window (the tray's quit, a later start's "/Q") while a book holds
      // changes that could not be saved: the person may choose to stay.
      while (!mainForm->MayEnd()) {
        app->Resume();
        app->Run();
      }
      app->SetMainForm(nullptr);
      mainForm.reset();
      instance.reset();
    }
    FreeProgramObjects();
  }
  return result;
}
