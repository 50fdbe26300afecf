// The sidebar "予定の編集": every property of one schedule item (caption, dates, times, conditions
// with their shift rules, advance notices, font and colours, icon, options, flags, book, rank,
// number, related files, memo and comment). Each edit is written into the item at once, bracketed
// so that the item reports one change. The same frame serves the main window (mode 0), add
// templates (1), a book's header item (2) and an item of the book dialog (3).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/ScrollBars.h"
#include "platform/controls/ActionLists.h"
#include "app/controls/BaseFrames.h"
#include "platform/controls/ChoiceGroups.h"
#include "platform/controls/ComboBoxes.h"
#include "app/editors/DateSetEditors.h"
#include "platform/controls/Choices.h"
#include "app/controls/EnabledGroupBoxes.h"
#include "app/controls/GradBoxes.h"
#include "app/controls/HintListBoxes.h"
#include "platform/controls/Menus.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/OpenDialogs.h"
#include "foundation/model/ScheduleItems.h"
#include "platform/controls/StdCtrls.h"
#include "app/editors/ViewInfoFrames.h"

// The shift rule of a condition list whose dates move day by day toward the past or the future.
inline constexpr int32_t ShiftToPast = -2147483647;
inline constexpr int32_t ShiftToFuture = 2147483647;

// The help keys of the frame's controls, by their tag; tag 22 (the comment) has none.
extern const std::vector<const char*> ScheduleEditHelpKeys;

class TScheduleEditFrame : public TBaseFrame {
public:
  // The folder an open-file dialog for a related file of Item starts in: the item's book folder,
  // else the person's home folder.
  static std::string AttachStartFolder(const TScheduleItem* Item);
  explicit TScheduleEditFrame(TControl* AOwner);
  ~TScheduleEditFrame() override;

  TFrame* PanelTop;
  TGradBox* GradBoxTop;
  TLabel* LabelTitle;
  TFrame* PanelCaption;
  TLabel* LabelCaption;
  TEdit* EditCaption;
  TSpeedButton* ToolButtonHelp;
  TSpeedButton* ToolButtonSaveFormat;
  // The pages scroll below the caption where the sidebar is too low for them.
  TScrollBox* ScrollBoxPages = nullptr;
  TPageControl* PageControl;
  TTabSheet* TabSheetDateTime;    // "日時": the item's dates and times
  TTabSheet* TabSheetCondition;   // "条件": the conditions and their shift
  TTabSheet* TabSheetNotice;      // "予告": the advance-notice dates and times
  TTabSheet* TabSheetAppearance;  // "表示": font, colours, icon and option marks
  TTabSheet* TabSheetOther;       // "etc": ToDo, rank, book, number, attached files and memo
  // "日時"
  THintListBox* ListBoxDate;
  THintListBox* ListBoxTime;
  TLabel* LabelComment;
  TMemo* MemoComment;
  // "条件"
  THintListBox* ListBoxCond;
  THintListBox* ListBoxCondDate;
  TEnabledGroupBox* EnabledGroupBoxCondCondition;
  TRadioButton* RadioButtonCondConditionYes;
  TRadioButton* RadioButtonCondConditionNo;
  TEnabledGroupBox* EnabledGroupBoxShift;
  TRadioButton* RadioButtonCondNoShift;
  TRadioButton* RadioButtonCondShiftPast;
  TRadioButton* RadioButtonCondShiftFuture;
  TRadioButton* RadioButtonCondShiftAbsoluteDays;
  TUpdownNumberEdit* UpdownNumberEditCondShiftRepeat;
  TLabel* LabelCondShiftRepeat;
  // "予告"
  THintListBox* ListBoxDispDate;
  TComboBox* ComboBoxDispDateStyle;
  THintListBox* ListBoxDispTime;
  TComboBox* ComboBoxDispTimeStyle;
  // "表示"
  TViewInfoFrame* ViewInfoFrame;
  TComboBox* ComboBoxIcon;
  TEdit* EditOption;
  TEdit* EditOptionDeath;
  // "etc"
  TCheckBox* CheckBoxTodo;
  TCheckBox* CheckBoxPHoliday;
  TComboBox* ComboBoxRank;
  TLabel* LabelBook;
  TComboBox* ComboBoxBook;
  TEdit* EditNum;
  THintListBox* ListBoxAttach;
  TMemo* Memo = nullptr;

  TActionList ActionList;
  TAction* ActionDateEdit;
  TAction* ActionDateAdd;
  TAction* ActionDateDelete;
  TAction* ActionTimeEdit;
  TAction* ActionTimeAdd;
  TAction* ActionTimeDelete;
  TAction* ActionCondAdd;
  TAction* ActionCondDelete;
  TAction* ActionCondDateEdit;
  TAction* ActionCondDateAdd;
  TAction* ActionCondDateDelete;
  TAction* ActionDispDateEdit;
  TAction* ActionDispDateAdd;
  TAction* ActionDispDateDelete;
  TAction* ActionDispTimeEdit;
  TAction* ActionDispTimeAdd;
  TAction* ActionDispTimeDelete;
  TAction* ActionAttachAdd;
  TAction* ActionAttachDelete;
  TOpenDialog OpenDialog;

  TScheduleItem* GetScheduleItem() const { return FScheduleItem; }
  // Shows Item (not owned; null empties and disables the frame). Refused while an edit is being
  // written and when Item is shown already.
  void SetScheduleItem(TScheduleItem* Item);
  // The book of the item shown (BookIndex, or any at -1) is about to be closed or read again: the
  // item is let go without taking the boxes' text into it.
  void LetGoOfItem(int32_t BookIndex);
  // A box that is written into the item as it is left (caption, memo, comment, number) holds text
  // the item does not have yet: the person is typing it.
  bool HoldsTypedText() const;
  // The entries of the book choice: book titles in book order, or the add sidebar's target names.
  void SetBooks(const TStrings& List);
  uint8_t GetMode() const { return FMode; }
  void SetMode(uint8_t Mode);
  // The data folder whose "Icon" folder serves when the item has no book.
  std::string DataPath;

  void BeginEdit();
  void EndEdit();
  void ShowItem();
  void ShowCondition();
  void UpdateEnabled();
  void ClearControls();
  void LoadIcons();
  bool IconsLoaded() const { return FIconsLoaded; }
  // The help anchor of the control that last had the focus: "#" + its key, or "".
  std::string HelpAnchor() const;
  int32_t HelpIndex() const { return FHelpIndex; }

  // Fired by every edit and by a change of book outside mode 1.
  TNotifyEvent OnChange;
  // The day the page shows Item on (the day of its marked piece); NoDate where it shows none.
  std::function<RDate(TScheduleItem* Item)> OnShownDay;

  // Control handlers.
  void EditCaptionExit(TObject* Sender);
  void EditCaptionKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ListBoxCondClick(TObject* Sender);
  void RadioButtonCondConditionClick(bool Condition);
  void ShiftButtonClick(TObject* Sender);
  void UpdownNumberEditCondShiftRepeatChange(TObject* Sender);
  void ListBoxDispDateClick(TObject* Sender);
  void ComboBoxDispDateStyleChange(TObject* Sender);
  void ListBoxDispTimeClick(TObject* Sender);
  void ComboBoxDispTimeStyleChange(TObject* Sender);
  void ViewInfoFrameChange(TObject* Sender, int32_t ValueNo);
  void ComboBoxIconChange(TObject* Sender);
  void ComboBoxIconDrawItem(TObject* Sender, int32_t Index, const TRect& Rect, TOwnerDrawState State);
  void EditOptionChange(TObject* Sender);
  void EditOptionDeathChange(TObject* Sender);
  void CheckBoxTodoClick(TObject* Sender);
  void CheckBoxPHolidayClick(TObject* Sender);
  void ComboBoxRankChange(TObject* Sender);
  void EditNumExit(TObject* Sender);
  void MemoExit(TObject* Sender);
  void MemoCommentExit(TObject* Sender);
  void ComboBoxBookChange(TObject* Sender);
  void ControlEnter(TObject* Sender);
  void ToolButtonHelpClick(TObject* Sender);
  void ToolButtonSaveFormatClick(TObject* Sender);
  // The related file Path added as the open-file dialog's choice is.
  void AddAttach(const std::string& Path);

protected:
  void AfterShow() override;
  void AfterHide() override;
  void Resize() override;

private:
  struct RListButtons {
    TAction* Edit = nullptr;
    TAction* Add = nullptr;
    TAction* Delete = nullptr;
  };
  THintListBox* AddList(TWinControl* Page, const char* Caption, int32_t Top, int32_t Height, int32_t Tag,
                        RListButtons Actions);
  TComboBox* AddCombo(TWinControl* Parent, const char* Caption, int32_t Top, const char* Items, int32_t Tag);
  TEdit* AddEdit(TWinControl* Parent, const char* Caption, int32_t Top, int32_t Tag);
  TAction* AddAction(const char* Caption, std::function<bool()> Enabled, std::function<void()> Execute);
  // The weekday a new condition takes, so that it keeps the item on its days.
  int32_t ConditionWeekday();
  // Action (none: nothing) brought up to date and run when it is enabled.
  void RunIfEnabled(TAction* Action);
  void MakeActions();
  void MakePages();
  // Lets the rows of every page follow the page's width, and the scroll box know the height the
  // pages' visible controls need.
  void AnchorPageRows();
  void UpdatePagesHeight();
  void Tag(TWinControl* Control, int32_t Tag);
  // Runs Write between BeginEdit and EndEdit when there is an item and no fill is going on.
  template <class F>
  void Write(F Action);
  bool Idle() const { return FScheduleItem && !FUpdating; }
  // Runs Dialog; true when it was confirmed and the item shown before is still the one shown: a
  // dialog runs the event loop, where a reload can make the sidebar let go of the item
  // (`LetGoOfItem`), and then the dialog's answer has nothing to go to.
  template <class D>
  bool ExecuteForShownItem(D* Dialog) {
    const TScheduleItem* item = FScheduleItem;
    return Dialog->Execute() && item && item == FScheduleItem;
  }
  // The condition list ListBoxCond selects, or null.
  TDateSetList* SelectedCondition() const;
  // The enable rules of the condition groups, the shift number and its label.
  void EnableConditionControls();
  // Selects Index, or the last line when the list is shorter.
  static void SelectNear(THintListBox* List, int32_t Index);
  static bool Selected(const THintListBox* List, int32_t Count);
  void ListConditions();

  // Date and time dialogs of the actions.
  void EditDateSet(TDateSetList* List, THintListBox* Box, uint8_t Mode);
  // The date dialog in Mode, set up by Preset; after OK its set is added to List (asked inside
  // the edit bracket) and returned, else null.
  TDateSet* AddDateSet(uint8_t Mode, const std::function<void(TDateSetDialog*)>& Preset,
                       const std::function<TDateSetList*()>& List);
  // Deletes the entry Box selects from List and from Box; an emptied list is taken from the item
  // by RemoveEmpty (when given).
  template <class L>
  void DeleteEntry(L* List, THintListBox* Box, const std::function<void()>& RemoveEmpty);
  void EditTimeSet(TTimeSetList* List, THintListBox* Box, bool Notice);
  void AddTimeSet(THintListBox* Box, bool Notice);

  // The texts of the boxes written as they are left (caption, number, memo, comment).
  std::array<std::string, 4> TypedBoxTexts() const;

  TScheduleItem* FScheduleItem = nullptr;
  // Those texts as the item was last shown.
  std::array<std::string, 4> FShownTexts;
  std::vector<TOwned<TBitmap>> FIconBitmaps;
  bool FUpdating = false;
  bool FEditLock = false;
  bool FIconsLoaded = false;
  int32_t FHelpIndex = 0;
  uint8_t FMode = 0;
  bool FEditing = false;
  std::vector<std::pair<TWinControl*, int32_t>> FTags;
  std::vector<TPopupMenu*> FPopupMenus;
};
