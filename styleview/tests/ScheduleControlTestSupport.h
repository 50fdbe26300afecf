// A schedule control on a shown window of 900 x 700 over a temporary data folder, today
// 2026-05-13 at 9:30: the common ground of the tests of the view and its drags.
#pragma once

#include "foundation/model/DataListUndos.h"
#include "testsupport/HeldToday.h"
#include "styleview/view/Schedules.h"
#include "testsupport/TestSupport.h"

struct TScheduleWindow {
  TScheduleWindow() : Today(RDate{2026, 5, 13}), Clock(TDateTime{2026, 5, 13, 9, 30, 0, 0}) {
    EnsureQtApp();
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, 900, 700);
    Window->Show();
    // On the screen, as a window a person uses is: the desktop's late placing of it moves no
    // point a case took from it.
    ProcessMessages();
    Control = New<TSchedule>(Window.get());
    Control->SetParent(Window.get());
    Control->SetBounds(0, 0, 900, 700);
    Control->SetDataPath(Data.SysPath());
  }
  ~TScheduleWindow() {
    Window.reset();
    if (DataListUndo) DataListUndo->Clear();
  }

  TToday Today;
  TFixedClock Clock;
  TTempDir Data;
  TOwned<TWinControl> Window;
  TSchedule* Control = nullptr;
};
