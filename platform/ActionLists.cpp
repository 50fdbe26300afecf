// Action lists.
#include "ActionLists.h"

TActionList::~TActionList() {
  // The list owns its actions. The handlers set by Bind keep raw pointers to them, so bound
  // controls must not be clicked afterwards.
  for (TAction* a : FActions) a->Free();
}

TAction* TActionList::Add(const std::string& Caption, const std::string& Hint) {
  auto* action = New<TAction>();
  action->SetCaption(Caption);
  action->Hint = Hint;
  FActions.push_back(action);
  return action;
}

void TActionList::Bind(TControl* Control, TAction* Action) {
  FLinks.emplace_back(Control, Action);
  Control->SetHint(Action->Hint);
  Control->SetShowHint(true);
  Control->OnClick = [Action](TObject*) {
    // Tested at click time, since the control's own state follows only when UpdateAction runs.
    if (Action->GetEnabled()) Action->Execute();
  };
  Control->SetEnabled(Action->GetEnabled());
}

TAction* TActionList::ActionOf(const TControl* Control) const {
  for (const auto& [control, action] : FLinks)
    if (control == Control) return action;
  return nullptr;
}

void TActionList::UpdateActions() {
  for (TAction* a : FActions) UpdateAction(a);
}

void TActionList::UpdateAction(TAction* Action) {
  // OnUpdate comes first because it may change the enabled state that is then copied to the bound
  // controls.
  if (Action->OnUpdate) Action->OnUpdate(Action);
  for (const auto& [control, action] : FLinks)
    if (action == Action) control->SetEnabled(Action->GetEnabled());
}
