/*
 * Connects the schedule view with the time object and with whoever listens to the control. The
 * constructor builds the time object on the view's analysis and installs relays that look at the
 * control's own handlers only when an event comes, so a handler may be set or replaced later.
 * Style changes run inside the view's and the style's update brackets, and the list of book names
 * is rebuilt on each call from the books' state.
 */
#include "styleview/view/Schedules.h"

#include <algorithm>

#include "styleview/options/DefaultStyles.h"
#include "styleview/table/LayoutSchedules.h"
#include "platform/controls/Menus.h"

TSchedule::TSchedule(TControl* AOwner)
    : TBaseControl(AOwner, TDataItemClass::Of<TScheduleStyle>(), ViewClassOf<TScheduleView>()) {
  FTime.reset(New<TScheduleTime>(View()->GetAnalyze()));
  FTime->OnDayChange = [this](const RDate& Before) { View()->DayChanged(Before); };
  FTime->OnHour = [this](const RTime& Time) {
    if (OnHour) OnHour(Time);
  };
  FTime->OnMinute = [this](const RTime& Time) {
    if (OnMinute) OnMinute(Time);
  };
  SetBorderStyle(cbNone);
  FView->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
    ViewMouseUp(Button, X, Y);
  };
  View()->OnAnalyze = [](int32_t, TScheduleItem*, TScheduleItem*) {};
  View()->OnEditingChange = [this](int32_t Editing, int32_t Value) {
    if (OnEditingChange) OnEditingChange(Editing, Value);
  };
  View()->OnItemChange = [this](TScheduleItem* Item, int32_t ValueNo) {
    if (OnItemChange) OnItemChange(Item, ValueNo);
  };
}

// The time object works on the view's analysis and calls the view, so it ends first, before the
// base part is torn down.
TSchedule::~TSchedule() { FTime.reset(); }

void TSchedule::SelectStyle(const std::string& Name) {
  TScheduleStyle* style = Style();
  if (style->GetName() == Name) return;
  TScheduleView* view = View();
  view->BeginUpdate();
  try {
    view->CloseTodayBalloon();
    view->SetPrintView(false);
    style->BeginSeting();
    try {
      if (!style->LoadFromFolder(GetStylePath(), Name)) {
        // A cleared style is no built-in one: without its index put back, the built-in style it
        // was would count as applied and stay empty when chosen again.
        style->Clear();
        style->SetDefaultIndex(-1);
        // A negative index means no built-in style has the name; the style then stays cleared.
        const int32_t preset = IndexOfDefaultStyleName(Name);
        if (preset >= 0) style->SetDefaultIndex(preset);
      }
    } catch (...) {
      style->EndSeting();
      throw;
    }
    style->EndSeting();
  } catch (...) {
    view->EndUpdate(true);
    throw;
  }
  view->EndUpdate(true);
}

void TSchedule::GetBookNames(TStrings* Names, TStrings* Former) {
  Names->Clear();
  TScheduleLists* books = GetBooks();
  for (int32_t i = 0; i < books->Count(); ++i) Names->Add(books->GetList(i)->FileName());
  // A book that could not be opened is still one of the user's: it may come back, in its place.
  const std::vector<RUnopenedFile>& unopened = books->Unopened();
  const auto isUnopened = [&unopened](const std::string& Name) {
    return std::any_of(unopened.begin(), unopened.end(),
                       [&Name](const RUnopenedFile& F) { return F.FileName == Name; });
  };
  // at is the place right after the last name matched or inserted. With a and c open, b unopened
  // and Former a, b, c: a sets at to 1, b goes in at 1, c is found at 2.
  int32_t at = 0;
  for (int32_t i = 0; Former && i < Former->GetCount(); ++i) {
    const std::string& name = Former->Get(i);
    const int32_t here = Names->IndexOf(name);
    if (here >= 0) {
      at = here + 1;
    } else if (isUnopened(name)) {
      Names->Insert(at++, name);
    }
  }
  for (const RUnopenedFile& f : unopened)
    if (Names->IndexOf(f.FileName) < 0) Names->Add(f.FileName);
}

void TSchedule::SetItemPopupMenu(TPopupMenu* Menu) {
  FItemPopupMenu = Menu;
  View()->SetItemPopupMenu(Menu);
}

void TSchedule::ReflectScrollBars() {
  TBaseControl::ReflectScrollBars();
  // Runs after the base class, so the paper setting has the last word on both bars.
  const bool paper = FStyle->GetPaperVisible();
  FHScrollBar->SetVisible(paper);
  FVScrollBar->SetVisible(paper);
}

void TSchedule::ViewMouseUp(TMouseButton Button, int32_t X, int32_t Y) {
  if (Button != mbRight || !FItemPopupMenu) return;
  // The active part decides, not the point under the mouse.
  if (!dynamic_cast<TLayoutSchedule*>(View()->ActiveLayout())) return;
  const TPoint p = FView->ClientToScreen({X, Y});
  FItemPopupMenu->Popup(p.X, p.Y);
}
