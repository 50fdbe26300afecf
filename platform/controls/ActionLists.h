// A list of actions shared by buttons and menu entries: the list owns its actions, binds buttons
// to them (the button's hint is the action's, its click executes the action while it is enabled)
// and brings every action and bound button up to date on demand.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/Menus.h"

// A key with Shift, Ctrl and Alt as one number, as actions keep it.
constexpr uint16_t scShift = 0x2000;
constexpr uint16_t scCtrl = 0x4000;
constexpr uint16_t scAlt = 0x8000;
uint16_t ShortCut(uint16_t Key, TShiftState Shift);

class TActionList : public TObject {
public:
  TActionList() = default;
  ~TActionList() override;
  TActionList(const TActionList&) = delete;
  TActionList& operator=(const TActionList&) = delete;

  // A new action of the list with Caption and Hint.
  TAction* Add(const std::string& Caption, const std::string& Hint);
  int32_t Count() const { return static_cast<int32_t>(FActions.size()); }
  TAction* Action(int32_t Index) const { return FActions.at(static_cast<size_t>(Index)); }
  // Binds Control (not owned) to Action.
  void Bind(TControl* Control, TAction* Action);
  // The action Control is bound to, or null.
  TAction* ActionOf(const TControl* Control) const;
  // Runs every action's OnUpdate, then gives each bound control its action's enabled state.
  void UpdateActions();
  // Brings one action and its bound controls up to date.
  void UpdateAction(TAction* Action);
  // The key of a window: the first action with that shortcut is brought up to date and
  // executed when it is enabled. False when no action has the key.
  bool IsShortCut(uint16_t Key, TShiftState Shift);

private:
  std::vector<TAction*> FActions;
  std::vector<std::pair<TControl*, TAction*>> FLinks;
};
