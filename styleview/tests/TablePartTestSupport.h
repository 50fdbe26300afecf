// A schedule-table part on a page over the analysis of a temporary book folder, today 2026-05-13
// (a Wednesday): the common ground of the table part's tests.
#pragma once

#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "testsupport/TestSupport.h"

struct TTablePartPage {
  explicit TTablePartPage(int32_t PageHeight) : Today(RDate{2026, 5, 13}) {
    EnsureQtApp();
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Page = MakeOwned<TLayoutList>();
    Part = static_cast<TLayoutSchedule*>(
        Page->AddLayout(TLayoutClass::Of<TLayoutSchedule>(), TLayoutOptionClass::Of<TScheduleOption>()));
    Part->SetAnalyze(A.get());
    Page->SetPageRect({0, 0, 700, PageHeight});
    Part->SetLayout({0, 0, 100, 100});
  }
  ~TTablePartPage() {
    Page.reset();
    A.reset();
    if (GlobalHoliday) GlobalHoliday->ClearPHoliday();
  }

  TToday Today;
  TTempDir Folder;
  TOwned<TScheduleAnalyze> A;
  TOwned<TLayoutList> Page;
  TLayoutSchedule* Part = nullptr;
};
