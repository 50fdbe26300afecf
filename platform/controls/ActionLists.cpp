// Action lists.
#include "platform/controls/ActionLists.h"

uint16_t ShortCut(uint16_t Key, TShiftState Shift) {
  // Only the low byte is kept, so that the key cannot run into the modifier bits: Ctrl with key
  // 0x53 gives 0x4053.
  uint16_t result = Key & 0xFF;
  if (Shift.Contains(ssShift)) result |= scShift;
  if (Shift.Contains(ssCtrl)) result |= scCtrl;
  if (Shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

TActionList::~TActionList() {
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
  // The hint is copied once; a later change of the action's Hint does not reach the control.
  Control->SetHint(Action->Hint);
  Control->SetShowHint(true);
  Control->OnClick = [Action](TObject*) {
    // Checked again at the click, since the action may have been disabled after the control was
    // last updated.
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
  // OnUpdate may change the enabled state, so it runs before the state is copied to the controls.
  if (Action->OnUpdate) Action->OnUpdate(Action);
  for (const auto& [control, action] : FLinks)
    if (action == Action) control->SetEnabled(Action->GetEnabled());
}

bool TActionList::IsShortCut(uint16_t Key, TShiftState Shift) {
  const uint16_t shortCut = ShortCut(Key, Shift);
  // Without a key code there is no shortcut; a zero key would otherwise match an action whose
  // ShortCut is 0.
  if ((shortCut & 0xFF) == 0) return false;
  for (TAction* a : FActions) {
    if (a->ShortCut != shortCut) continue;
    UpdateAction(a);
    if (a->GetEnabled()) a->Execute();
    // The key counts as handled even when the action is disabled, and later actions with the same
    // shortcut are not tried.
    return true;
  }
  return false;
}
