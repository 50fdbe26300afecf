// The application object: the program's title and icon, its main form, the message loop and the
// request to end it. One exists while the program runs (the global Application); it is made first
// at start and freed last.
#pragma once

#include <functional>
#include <string>

#include "platform/system/Classes.h"
#include "platform/painting/Graphics.h"

class QEventLoop;
class QObject;
class TForm;

class TApplication : public TObject {
public:
  // Makes the Qt application when there is none yet (and ends it with the object) and becomes
  // the global Application.
  TApplication();
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value);
  // The program's icon, 32 by 32 pixels, drawn transparently: the pixels around the picture have
  // the colour IconTransparentColor.
  TBitmap* GetIcon();

  // The form whose closing ends the message loop. Not owned.
  TForm* GetMainForm() const { return FMainForm; }
  void SetMainForm(TForm* Value);
  // Whether Run shows the main form before the loop starts (true until set otherwise).
  bool GetShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }

  // Asks the message loop to end. Asked before Run, the loop makes one pass and ends.
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  // Asks the loop to end for someone who may not be there to answer (a later start's quit): every
  // modal box and dialog showing closes as its close box would (a box that only tells, with its
  // one button; one that asks, with the answer that loses nothing), and a box that only tells shown
  // until Resume closes at once. Progress dialogs stay: their work stops by itself.
  void TerminateClosingBoxes();
  bool GetClosingBoxes() const { return FClosingBoxes; }
  // Takes back a request to end (the person chose to stay): the next Run handles events again.
  void Resume() {
    FTerminated = false;
    FClosingBoxes = false;
  }
  // Handles the events that are waiting.
  void ProcessMessages();
  // Brings the main form to the front when it is showing.
  void BringToFront();
  // Shows the main form (unless told not to) and handles events until the program is asked to
  // end or the main form is closed.
  void Run();

private:
  void MainFormClosed();

  std::string FTitle;
  TOwned<TBitmap> FIcon;
  TForm* FMainForm = nullptr;
  QObject* FCloseWatch = nullptr;
  bool FShowMainForm = true;
  bool FTerminated = false;
  bool FClosingBoxes = false;
  bool FOwnsQtApp = false;
  QEventLoop* FLoop = nullptr;
};

// Installs Qt's own Japanese translations from Folder (a path in code page 932; empty: the folder
// of Qt's translations), so that the windows Qt draws itself (the print, file, folder and colour
// dialogs, the print preview's toolbar, Qt's message boxes) speak Japanese whatever the locale.
// They replace those installed before. The few words Qt's catalogue lacks come from the program's
// own translation, installed once beside them. False, with Qt's translations unchanged, without a
// Qt application or where the folder holds none; those windows then speak as before. The
// application object installs them as it is made.
bool InstallQtTranslations(const std::string& Folder = "");

// Runs Action once the program is back in its event loop, after the event it handles now; at once
// where no event loop runs (before the program's loop starts, after it ended, and in tests).
void PostApplicationCall(std::function<void()> Action);

// Whether the program waits for the person in its main loop alone: no modal window, menu, drag or
// wait for another program runs a loop of its own, no held step (TEventHoldScope) lets events run
// in its middle, and no mouse button is held down.
bool ProgramIsIdle();

// The running application object; null outside its lifetime.
extern TApplication* Application;

// The colour of the pixels around the picture of the program's icon.
constexpr TColor IconTransparentColor = 0xFF00FF;
