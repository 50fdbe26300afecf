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
  // Relays the analysis' notices to the part as the schedule view does.
  void Relay() {
    A->OnBookChanging = [this](TObject*, int32_t Book) {
      if (Book >= 0) Part->RemoveBookEntries(Book);
    };
    A->OnAnalyzing = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      if (Book != -1) return;
      if (!Old && !New) Part->ClearTables();
      else if (Old) Part->RemoveItemEntries(Old, Old != New);
    };
    A->OnAnalyzed = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      if (Book == -1 && !Old && !New) Part->RebuildTables();
      else if (Book >= 0) Part->FillTables(Book, nullptr);
      else if (New) Part->FillTables(-1, New);
    };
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
