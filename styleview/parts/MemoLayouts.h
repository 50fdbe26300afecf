// The memo part: the memo of the selected schedule item in an embedded memo editor over the
// part's rectangle, read-only until a double click; in design mode ruled paper in its place.
#pragma once

#include <functional>
#include <string>

#include "editor/Editors.h"
#include "platform/system/Timers.h"
#include "styleview/layout/Layouts.h"
#include "styleview/options/MemoOptions.h"

class TScheduleItem;

using TLayoutNotifyEvent = std::function<void(TLayout* Sender)>;

class TLayoutMemo : public TLayout {
public:
  // A part with settings of OptionClass (memo settings when none is given) and a hidden editor on
  // the control that hosts the page.
  TLayoutMemo(TLayoutOptionClass OptionClass, TDataList* List);
  ~TLayoutMemo() override;

  TMemoOption* GetOption() const { return dynamic_cast<TMemoOption*>(FOption); }
  TEditor* GetEditor() const { return FEditor; }
  TScheduleItem* GetItem() const { return FItem; }
  // Shows the item's memo (nothing without an item). What was typed for the item shown before is
  // written into it first; the same item again keeps what is being typed.
  void SetItem(TScheduleItem* Item);
  // The person is writing in the editor (it was opened for writing and not left since).
  bool Writing() const;
  // Hands what was typed to the item (OnChange), when there is any. Typing is handed over when it
  // pauses (TypingPause), when the editor is left and whenever the page asks for it.
  void WriteTyping();
  // Milliseconds without a key after which typing is handed to the item.
  static constexpr int32_t TypingPause = 1000;

  // The editor's whole text.
  std::string GetText() override;
  // Replaces the editor's text, read-only again after; not in design mode or without a host.
  void SetText(const std::string& S) override;
  void Realign() override;
  void Draw(const TRect& DirtyRect) override;
  void DesignModeChanged() override;
  // The print view shows the part as paper from its first moment: the editor hides at once.
  void PaperChanged() override;

  // The typed text is to become the item's memo (typing paused, or the editor was left).
  TLayoutNotifyEvent OnChange;
  // The editor was clicked, or double-clicked with text.
  TLayoutNotifyEvent OnActivate;
  // A double click on an empty memo asks for a new item.
  TLayoutNotifyEvent OnAddItem;

protected:
  // Places the editor on the control that hosts the page.
  void AfterCreate() override;

private:
  void MemoDblClick();
  // The memo's text on paper: the display value's font, colours and ruled lines, within the part.
  void DrawOnPaper(const TRect& DirtyRect);
  // The part's rectangle in the coordinates of the editor's parent.
  TRect EditorBounds() const;
  void PlaceEditor();
  // Places the editor over the part at the page's zoom and shows it; on paper hides it.
  void FitEditor();
  // Hides the editor for the paper drawing of the part.
  void LeaveForPaper();
  // Whether the editor's style shows the option's display value (font, colours, ruled lines).
  bool EditorShowsView() const;
  // Gives the editor's style the option's display value, in one change.
  void ApplyViewToEditor();

  TEditor* FEditor = nullptr;
  TScheduleItem* FItem = nullptr;
  // Waits for the pause in typing.
  TOwned<TTimer> FTypingTimer;
  bool FTyped = false;
  bool FSettingText = false;
};
