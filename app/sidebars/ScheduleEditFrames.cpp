// The item edit sidebar.
#include "app/sidebars/ScheduleEditFrames.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/ComboBoxes.h"
#include "app/editors/DateSetEditors.h"
#include "foundation/calendar/Dates.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/model/ScheduleIcons.h"
#include "app/dialogs/ScheduleItemDialogs.h"
#include "platform/painting/StockGlyphs.h"
#include "platform/system/Cp932.h"
#include "platform/system/Shell.h"
#include "platform/system/SysUtils.h"
#include "app/editors/TimeSetEditors.h"

// Edits one schedule item through a caption box and five tabbed pages. SetScheduleItem takes the
// item, ShowItem copies it into the controls while FUpdating is raised, and the handlers carry
// changes back through Write, which brackets them between BeginEdit and EndEdit and raises
// OnChange. The lists of dates, times, conditions and attachments are changed by actions that
// buttons, menus and keys share; afterwards the list boxes are brought in line by hand. The frame
// does not own the item, so it has to be detached before the item is destroyed.
const std::vector<const char*> ScheduleEditHelpKeys = {
    "caption",   "date",          "time",      "cond",          "conddate", "condcondition", "condshift", "dispdate",
    "dispdatestyle", "disptime",  "disptimestyle", "view",      "icon",     "option",        "optiondeath", "todo",
    "pholiday",  "book",          "rank",      "num",           "attach",   "memo"};

namespace {

// The rows run from 4 to 172. AnchorPageRows recognises the end of a row by that right edge, so a
// control that should follow the page's width has to reach it.
constexpr int32_t PageLeft = 4;
constexpr int32_t PageWidth = 168;
// Magenta marks the transparent pixels of an icon picture.
constexpr TColor IconKeyColor = 0xFF00FF;
const char* const NoIconText = "（アイコンなし）";
const char* const ConditionSuffix = "番目の条件";

// LoadIcons lists the pictures by this name and ComboBoxIconChange puts ".bmp" back, so folder and
// extension both have to go.
std::string BaseName(const std::string& FileName) {
  std::string name;
  ExtractFileBaseName(ExtractFileName(FileName), name);
  return name;
}

// The comparison ignores case, so a picture file cannot slip past a built-in name by its spelling.
bool IsBuiltinIcon(const std::string& Name) {
  return std::any_of(ScheduleIconNames.begin(), ScheduleIconNames.end(),
                     [&](const char* builtin) { return SameText(Name, builtin); });
}

}  // namespace

TScheduleEditFrame::TScheduleEditFrame(TControl* AOwner) : TBaseFrame(AOwner) {
  SetAlign(alRight);
  SetGradationBackground(false);
  SetParentBackground(true);
  SetBounds(0, 0, 180, 560);

  PanelTop = New<TFrame>(this);
  PanelTop->SetParent(this);
  PanelTop->SetAlign(alTop);
  PanelTop->SetHeight(18);
  GradBoxTop = New<TGradBox>(PanelTop);
  GradBoxTop->SetParent(PanelTop);
  GradBoxTop->SetAlign(alClient);
  GradBoxTop->SetStartColor(5683883);
  GradBoxTop->SetEndColor(clWhite);
  LabelTitle = NewLabel(PanelTop, "予定の編集", 4, 2);
  // The close button comes from the base class and is moved into the title panel here.
  CloseButton->SetParent(PanelTop);
  CloseButton->SetXColor(GradBoxTop->GetStartColor());

  PanelCaption = New<TFrame>(this);
  PanelCaption->SetParent(this);
  PanelCaption->SetAlign(alTop);
  PanelCaption->SetHeight(48);
  LabelCaption = NewLabel(PanelCaption, "件名(&C):", 4, 4);
  ToolButtonHelp = New<TSpeedButton>(PanelCaption);
  ToolButtonHelp->SetParent(PanelCaption);
  ToolButtonHelp->SetBounds(80, 0, 40, 20);
  ToolButtonHelp->SetCaption("ヘルプ");
  ToolButtonHelp->SetHint("項目のヘルプを表示");
  ToolButtonHelp->OnClick = [this](TObject* Sender) { ToolButtonHelpClick(Sender); };
  ToolButtonSaveFormat = New<TSpeedButton>(PanelCaption);
  ToolButtonSaveFormat->SetParent(PanelCaption);
  ToolButtonSaveFormat->SetBounds(122, 0, 54, 20);
  ToolButtonSaveFormat->SetCaption("直接記述");
  ToolButtonSaveFormat->SetHint("日付も含めたファイル保存書式で直接記述");
  ToolButtonSaveFormat->OnClick = [this](TObject* Sender) { ToolButtonSaveFormatClick(Sender); };
  EditCaption = New<TEdit>(PanelCaption);
  EditCaption->SetBounds(PageLeft, 22, PageWidth, 22);
  LabelCaption->SetFocusControl(EditCaption);
  // The caption is written when the box is left or Return is pressed, not with each keystroke.
  EditCaption->OnExit = [this](TObject* Sender) { EditCaptionExit(Sender); };
  EditCaption->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) {
    EditCaptionKeyDown(Sender, Key, Shift);
  };
  Tag(EditCaption, 0);

  ScrollBoxPages = New<TScrollBox>(this);
  ScrollBoxPages->SetParent(this);
  ScrollBoxPages->SetAlign(alClient);
  PageControl = New<TPageControl>(ScrollBoxPages);
  ScrollBoxPages->SetContent(PageControl);
  PageControl->SetTabWidth(34);
  // The order matters: MakePages hands the finished actions to the lists, AnchorPageRows needs the
  // controls in their places, and UpdatePagesHeight measures them.
  MakeActions();
  MakePages();
  AnchorPageRows();
  UpdatePagesHeight();
  PageControl->SetActivePageIndex(0);
  // No item is set yet, so this clears and disables the controls.
  ShowItem();
}

// The popup menus are made without an owner, so the frame frees them itself.
TScheduleEditFrame::~TScheduleEditFrame() {
  for (TPopupMenu* menu : FPopupMenus) menu->Free();
}

// ---------------------------------------------------------------------------------------------
// Building the form

void TScheduleEditFrame::Tag(TWinControl* Control, int32_t TagValue) {
  // TagValue is an index into ScheduleEditHelpKeys. The control's OnEnter is taken over here to
  // remember which help topic belongs to the focus.
  FTags.emplace_back(Control, TagValue);
  Control->OnEnter = [this](TObject* Sender) { ControlEnter(Sender); };
}

TAction* TScheduleEditFrame::AddAction(const char* Caption, std::function<bool()> Enabled,
                                       std::function<void()> Execute) {
  TAction* action = ActionList.Add(Caption, Caption);
  // The item is tested before Enabled is called, so the conditions given to AddAction may use the
  // item without a test of their own.
  action->OnUpdate = [this, action, Enabled](TObject*) { action->SetEnabled(FScheduleItem && Enabled()); };
  // The item is tested again, since the enabled state may date from before it was let go.
  // Afterwards the states are refreshed, because the action may have changed counts or the
  // selection.
  action->OnExecute = [this, Execute](TObject*) {
    if (!FScheduleItem) return;
    Execute();
    UpdateEnabled();
  };
  return action;
}

THintListBox* TScheduleEditFrame::AddList(TWinControl* Page, const char* Caption, int32_t Top, int32_t Height,
                                          int32_t TagValue, RListButtons Actions) {
  // A null action leaves out its button and menu entry. The label and the buttons share the row at
  // Top, and the list starts 22 below it.
  TLabel* label = NewLabel(Page, Caption, PageLeft, Top + 4);
  auto* list = New<THintListBox>(Page);
  list->SetParent(Page);
  label->SetFocusControl(list);
  list->SetBounds(PageLeft, Top + 22, PageWidth, Height);
  Tag(list, TagValue);
  auto* menu = New<TPopupMenu>();
  FPopupMenus.push_back(menu);
  // The buttons show only their pictures; the action captions are their hints. They are made left
  // to right after the list, so that Tab goes from the list through them.
  const std::pair<TAction*, TStockGlyph> buttons[3] = {
      {Actions.Edit, TStockGlyph::More}, {Actions.Add, TStockGlyph::Add}, {Actions.Delete, TStockGlyph::Remove}};
  // The start is moved left by 22 for each button there is, so that the last one ends at 172.
  // Three buttons start at 106, 128 and 150; two start at 128 and 150.
  int32_t left = PageLeft + PageWidth;
  for (const auto& [action, glyph] : buttons)
    if (action) left -= 22;
  for (const auto& [action, glyph] : buttons) {
    if (!action) continue;
    auto* button = New<TBitBtn>(Page);
    button->SetBounds(left, Top, 22, 20);
    ActionList.Bind(button, action);
    button->SetStockGlyph(glyph);
    left += 22;
  }
  // The list's keys run its actions: Return edits the entry, Insert adds one, Delete removes it.
  // They are the list's alone, even when the action cannot run: a Delete here never reaches the
  // page's item.
  list->OnKeyDown = [this, Actions](TObject*, uint16_t& Key, TShiftState Shift) {
    // With a modifier held the key is left alone, so shortcuts such as Ctrl+Delete pass on.
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || Shift.Contains(ssShift)) return;
    TAction* action = nullptr;
    switch (Key) {
      case VK_RETURN: action = Actions.Edit; break;
      case VK_INSERT: action = Actions.Add; break;
      case VK_DELETE: action = Actions.Delete; break;
      default: return;
    }
    Key = 0;
    RunIfEnabled(action);
  };
  for (TAction* action : {Actions.Add, Actions.Delete, Actions.Edit}) {
    if (!action) continue;
    auto* item = New<TMenuItem>();
    item->SetAction(action);
    menu->Items()->Add(item);
  }
  list->PopupMenu = menu;
  // A list without an edit action ignores the double click.
  if (Actions.Edit) list->OnDblClick = [this, edit = Actions.Edit](TObject*) { RunIfEnabled(edit); };
  return list;
}

// Keys and double clicks can arrive before the action's state has been refreshed, so it is worked
// out here and then obeyed. A null action does nothing.
void TScheduleEditFrame::RunIfEnabled(TAction* Action) {
  if (!Action) return;
  ActionList.UpdateAction(Action);
  if (Action->GetEnabled()) Action->Execute();
}

// A row takes 42: the label sits at Top + 4 and the box from Top + 20 to Top + 42. Items is a
// comma-separated list, or null when the caller fills the box later. The caller attaches OnChange
// itself.
TComboBox* TScheduleEditFrame::AddCombo(TWinControl* Parent, const char* Caption, int32_t Top, const char* Items,
                                        int32_t TagValue) {
  TLabel* label = NewLabel(Parent, Caption, PageLeft, Top + 4);
  auto* combo = New<TComboBox>(Parent);
  combo->SetBounds(PageLeft, Top + 20, PageWidth, 22);
  label->SetFocusControl(combo);
  if (Items) combo->SetItemsText(Items);
  Tag(combo, TagValue);
  return combo;
}

// Uses the same row measures as AddCombo: the row at 300 ends at 342, and the next one starts at
// 344.
TEdit* TScheduleEditFrame::AddEdit(TWinControl* Parent, const char* Caption, int32_t Top, int32_t TagValue) {
  TLabel* label = NewLabel(Parent, Caption, PageLeft, Top + 4);
  auto* edit = New<TEdit>(Parent);
  edit->SetBounds(PageLeft, Top + 20, PageWidth, 22);
  label->SetFocusControl(edit);
  Tag(edit, TagValue);
  return edit;
}

void TScheduleEditFrame::MakeActions() {
  // The item is fetched through this at each call, not captured, so the actions follow whichever
  // item is set. The time, condition, notice and attachment lists can be absent and then count as
  // 0; the date list is used without such a test.
  auto item = [this] { return FScheduleItem; };
  auto dates = [item] { return item()->Date()->Count(); };
  auto times = [item] { return item()->Time() ? item()->Time()->Count() : 0; };
  auto conds = [item] { return item()->Cond() ? item()->Cond()->Count() : 0; };
  auto condDates = [this] { return SelectedCondition() ? SelectedCondition()->Count() : 0; };
  auto disps = [item] { return item()->Disp() ? item()->Disp()->Count() : 0; };
  auto dispTimes = [item] { return item()->DispTime() ? item()->DispTime()->Count() : 0; };
  auto attaches = [item] { return item()->Attach() ? item()->Attach()->Count() : 0; };
  auto always = [] { return true; };

  ActionDateEdit = AddAction("日付の編集", [=, this] { return Selected(ListBoxDate, dates()); },
                             [this] { EditDateSet(FScheduleItem->Date(), ListBoxDate, dmItemDates); });
  // AddDateSet gets the list as a function and calls it after the dialog was accepted. It returns
  // null on a cancel, and then the box is left as it is.
  ActionDateAdd = AddAction("日付の追加", always, [this] {
    TDateSet* set = AddDateSet(dmItemDates, [](TDateSetDialog* d) { d->SetDateSet(nullptr); },
                               [this] { return FScheduleItem->Date(); });
    if (!set) return;
    ListBoxDate->Items()->Add(set->GetDisplayName());
    ListBoxDate->SetFocus();
    SelectNear(ListBoxDate, ListBoxDate->GetCount() - 1);
  });
  // The last date cannot be deleted, so the item keeps at least one and no step for an emptied
  // list is needed.
  ActionDateDelete = AddAction("日付の削除", [=, this] { return dates() > 1 && Selected(ListBoxDate, dates()); },
                               [this] { DeleteEntry(FScheduleItem->Date(), ListBoxDate, nullptr); });
  ActionTimeEdit = AddAction("時刻の編集", [=, this] { return Selected(ListBoxTime, times()); },
                             [this] { EditTimeSet(FScheduleItem->Time(), ListBoxTime, false); });
  ActionTimeAdd = AddAction("時刻の追加", always, [this] { AddTimeSet(ListBoxTime, false); });
  // Deleting the last time drops the whole list from the item, so that no empty list stays behind.
  ActionTimeDelete = AddAction("時刻の削除", [=, this] { return Selected(ListBoxTime, times()); }, [this] {
    DeleteEntry(FScheduleItem->Time(), ListBoxTime, [this] { FScheduleItem->SetTime(nullptr); });
  });
  ActionCondAdd = AddAction("条件の追加", always, [this] {
    // Worked out before the Write, so that the analysis behind it sees the item without the new
    // condition.
    const int32_t weekday = ConditionWeekday();
    Write([&] {
      TDateSetListList* cond = FScheduleItem->Cond() ? FScheduleItem->Cond() : FScheduleItem->CreateCond();
      TDateSetList* list = cond->Add("");
      TDateSet* set = list->Add("");
      // A condition starts with one date set that carries a weekday code in its third field:
      // weekday 3 gives 43.
      set->StartDateParts()->SetDate({-1, -1, 40 + weekday});
    });
    const int32_t count = FScheduleItem->Cond()->Count();
    ListBoxCond->Items()->Add(IntToStr(count) + ConditionSuffix);
    ListBoxCond->SetFocus();
    ListBoxCond->SetItemIndex(count - 1);
    ShowCondition();
  });
  // The captions are numbers by position, so the box is listed anew instead of losing one line:
  // after the second of three goes, the remaining two read 1 and 2.
  ActionCondDelete = AddAction("条件の削除", [=, this] { return Selected(ListBoxCond, conds()); }, [this] {
    const int32_t index = ListBoxCond->GetItemIndex();
    Write([&] {
      FScheduleItem->Cond()->DeleteDateSetList(index);
      // The last condition takes the condition list with it, and Cond() is null from then on.
      if (FScheduleItem->Cond()->Count() == 0) FScheduleItem->SetCond(nullptr);
    });
    ListConditions();
    SelectNear(ListBoxCond, index);
    ShowCondition();
  });
  ActionCondDateEdit = AddAction("条件日付の編集", [=, this] { return Selected(ListBoxCondDate, condDates()); }, [this] {
    EditDateSet(SelectedCondition(), ListBoxCondDate, dmConditionDates);
    ShowCondition();
  });
  // The action is enabled as soon as a condition exists, even if none is selected, so the body
  // tests the selection itself.
  ActionCondDateAdd = AddAction("条件日付の追加", [=] { return conds() > 0; }, [this] {
    TDateSetList* list = SelectedCondition();
    if (!list) return;
    // The main date is copied and handed to the dialog as the base of its weekly preset.
    const RDate main = FScheduleItem->Date()->GetMainDate();
    if (!AddDateSet(dmConditionDates, [main](TDateSetDialog* d) { d->SetWeeklyPreset(main); }, [list] { return list; }))
      return;
    ShowCondition();
    ListBoxCondDate->SetFocus();
    ListBoxCondDate->SetItemIndex(ListBoxCondDate->GetCount() - 1);
  });
  // A condition keeps its last date, as the item does; to be rid of it the condition itself is
  // deleted.
  ActionCondDateDelete =
      AddAction("条件日付の削除", [=, this] { return condDates() > 1 && Selected(ListBoxCondDate, condDates()); },
                [this] {
                  // The index is taken before ShowCondition, which refills the box and selects its
                  // first entry.
                  const int32_t index = ListBoxCondDate->GetItemIndex();
                  Write([&] { SelectedCondition()->Delete(index); });
                  ShowCondition();
                  SelectNear(ListBoxCondDate, index);
                });
  ActionDispDateEdit = AddAction("予告日付の編集", [=, this] { return Selected(ListBoxDispDate, disps()); },
                                 [this] { EditDateSet(FScheduleItem->Disp(), ListBoxDispDate, dmNoticeDates); });
  ActionDispDateAdd = AddAction("予告日付の追加", always, [this] {
    TDateSet* set = AddDateSet(dmNoticeDates, [](TDateSetDialog* d) { d->SetNoticePreset(); }, [this] {
      // The notice list is created on the first accepted notice, so cancelling the dialog adds
      // nothing to the item.
      return FScheduleItem->Disp() ? FScheduleItem->Disp() : FScheduleItem->CreateDisp();
    });
    if (!set) return;
    ListBoxDispDate->Items()->Add(set->GetDisplayName());
    ListBoxDispDate->SetItemIndex(ListBoxDispDate->GetCount() - 1);
  });
  ActionDispDateDelete = AddAction("予告日付の削除", [=, this] { return Selected(ListBoxDispDate, disps()); }, [this] {
    DeleteEntry(FScheduleItem->Disp(), ListBoxDispDate, [this] { FScheduleItem->SetDisp(nullptr); });
  });
  ActionDispTimeEdit = AddAction("予告時刻の編集", [=, this] { return Selected(ListBoxDispTime, dispTimes()); },
                                 [this] { EditTimeSet(FScheduleItem->DispTime(), ListBoxDispTime, true); });
  ActionDispTimeAdd = AddAction("予告時刻の追加", always, [this] { AddTimeSet(ListBoxDispTime, true); });
  ActionDispTimeDelete = AddAction("予告時刻の削除", [=, this] { return Selected(ListBoxDispTime, dispTimes()); }, [this] {
    DeleteEntry(FScheduleItem->DispTime(), ListBoxDispTime, [this] { FScheduleItem->SetDispTime(nullptr); });
  });
  ActionAttachAdd = AddAction("関連の追加", always, [this] {
    // The file dialog opens in the folder of the item's book where there is one.
    OpenDialog.InitialDir = AttachStartFolder(FScheduleItem);
    if (OpenDialog.Execute()) AddAttach(OpenDialog.FileName);
  });
  ActionAttachDelete = AddAction("関連の削除", [=, this] { return Selected(ListBoxAttach, attaches()); }, [this] {
    DeleteEntry(FScheduleItem->Attach(), ListBoxAttach, [this] { FScheduleItem->SetAttach(nullptr); });
  });
}

void TScheduleEditFrame::MakePages() {
  TTabSheet** pages[5] = {&TabSheetDateTime, &TabSheetCondition, &TabSheetNotice, &TabSheetAppearance,
                          &TabSheetOther};
  const char* captions[5] = {"日時", "条件", "予告", "表示", "etc"};
  for (int32_t i = 0; i < 5; ++i) {
    *pages[i] = New<TTabSheet>(PageControl);
    (*pages[i])->SetCaption(captions[i]);
  }
  // The edit and delete actions depend on the selected entry, so a click in a list has to refresh
  // them.
  auto listClick = [this](TObject*) {
    if (FScheduleItem) UpdateEnabled();
  };

  // "日時"
  ListBoxDate = AddList(TabSheetDateTime, "日付(&D):", 0, 80, 1, {ActionDateEdit, ActionDateAdd, ActionDateDelete});
  ListBoxTime = AddList(TabSheetDateTime, "時刻(&T):", 106, 80, 2, {ActionTimeEdit, ActionTimeAdd, ActionTimeDelete});
  ListBoxDate->OnClick = listClick;
  ListBoxTime->OnClick = listClick;
  LabelComment = NewLabel(TabSheetDateTime, "コメント(&T):", PageLeft, 214);
  MemoComment = New<TMemo>(TabSheetDateTime);
  MemoComment->SetBounds(PageLeft, 232, PageWidth, 120);
  MemoComment->OnExit = [this](TObject* Sender) { MemoCommentExit(Sender); };
  // The help keys have the indexes 0 to 21, so 22 has no key and HelpAnchor returns an empty
  // string for it.
  Tag(MemoComment, 22);

  // "条件"
  ListBoxCond = AddList(TabSheetCondition, "条件(&A):", 0, 60, 3, {nullptr, ActionCondAdd, ActionCondDelete});
  ListBoxCond->OnClick = [this](TObject* Sender) { ListBoxCondClick(Sender); };
  ListBoxCondDate =
      AddList(TabSheetCondition, "条件日付(&D):", 86, 60, 4, {ActionCondDateEdit, ActionCondDateAdd, ActionCondDateDelete});
  ListBoxCondDate->OnClick = listClick;
  EnabledGroupBoxCondCondition = New<TEnabledGroupBox>(TabSheetCondition);
  EnabledGroupBoxCondCondition->SetParent(TabSheetCondition);
  EnabledGroupBoxCondCondition->SetCaption("条件年月日に、");
  EnabledGroupBoxCondCondition->SetBounds(PageLeft, 172, PageWidth, 62);
  RadioButtonCondConditionYes = New<TRadioButton>(EnabledGroupBoxCondCondition);
  RadioButtonCondConditionYes->SetCaption("一致したら");
  RadioButtonCondConditionYes->SetBounds(8, 16, 150, 20);
  RadioButtonCondConditionYes->OnClick = [this](TObject*) { RadioButtonCondConditionClick(true); };
  RadioButtonCondConditionNo = New<TRadioButton>(EnabledGroupBoxCondCondition);
  RadioButtonCondConditionNo->SetCaption("一致しなかったら");
  RadioButtonCondConditionNo->SetBounds(8, 38, 150, 20);
  RadioButtonCondConditionNo->OnClick = [this](TObject*) { RadioButtonCondConditionClick(false); };
  Tag(RadioButtonCondConditionYes, 5);
  Tag(RadioButtonCondConditionNo, 5);
  EnabledGroupBoxShift = New<TEnabledGroupBox>(TabSheetCondition);
  EnabledGroupBoxShift->SetParent(TabSheetCondition);
  EnabledGroupBoxShift->SetCaption("どうする？");
  EnabledGroupBoxShift->SetBounds(PageLeft, 238, PageWidth, 134);
  TRadioButton** shifts[4] = {&RadioButtonCondNoShift, &RadioButtonCondShiftPast, &RadioButtonCondShiftFuture,
                              &RadioButtonCondShiftAbsoluteDays};
  const char* shiftCaptions[4] = {"有効とする", "過去へ向かって移動", "未来へ向かって移動", "指定日数移動"};
  for (int32_t i = 0; i < 4; ++i) {
    auto* button = New<TRadioButton>(EnabledGroupBoxShift);
    button->SetCaption(shiftCaptions[i]);
    button->SetBounds(8, 16 + 22 * i, 150, 20);
    // The control's own Tag holds the kind of shift that ShiftButtonClick switches on: 0 none, 1
    // past, 2 future, 3 a number of days. The Tag call below registers the help topic and is a
    // different thing.
    button->Tag = i;
    button->OnClick = [this](TObject* Sender) { ShiftButtonClick(Sender); };
    Tag(button, 6);
    *shifts[i] = button;
  }
  UpdownNumberEditCondShiftRepeat = New<TUpdownNumberEdit>(EnabledGroupBoxShift);
  UpdownNumberEditCondShiftRepeat->SetBounds(24, 106, 60, 22);
  // One box serves two values: the repeats of a move to the past or future, and the days of a
  // fixed move. Minus values are accepted.
  UpdownNumberEditCondShiftRepeat->SetMin(-9999);
  UpdownNumberEditCondShiftRepeat->SetMax(9999);
  UpdownNumberEditCondShiftRepeat->SetLimit(false);
  UpdownNumberEditCondShiftRepeat->SetValidMinus(true);
  UpdownNumberEditCondShiftRepeat->OnChange = [this](TObject* Sender) { UpdownNumberEditCondShiftRepeatChange(Sender); };
  Tag(UpdownNumberEditCondShiftRepeat, 6);
  LabelCondShiftRepeat = NewLabel(EnabledGroupBoxShift, "回移動する", 90, 110);

  // "予告"
  ListBoxDispDate =
      AddList(TabSheetNotice, "日付で指定(&D):", 0, 70, 7, {ActionDispDateEdit, ActionDispDateAdd, ActionDispDateDelete});
  ListBoxDispDate->OnClick = [this](TObject* Sender) { ListBoxDispDateClick(Sender); };
  // The position in this list is the style number stored in the item, so the entries must keep
  // their order. The same holds for the time styles below.
  ComboBoxDispDateStyle = AddCombo(TabSheetNotice, "書式(&T):", 94,
                                   "x日,xヶ月,x年,x年xヶ月とx日,x年xヶ月,x年xヶ月とx日（x日),x年xヶ月（x日）,x年（x日）", 8);
  ComboBoxDispDateStyle->OnChange = [this](TObject* Sender) { ComboBoxDispDateStyleChange(Sender); };
  ListBoxDispTime =
      AddList(TabSheetNotice, "時刻で指定(&T):", 140, 70, 9, {ActionDispTimeEdit, ActionDispTimeAdd, ActionDispTimeDelete});
  ListBoxDispTime->OnClick = [this](TObject* Sender) { ListBoxDispTimeClick(Sender); };
  ComboBoxDispTimeStyle = AddCombo(TabSheetNotice, "書式(&S):", 234, "x時間x分,x分", 10);
  ComboBoxDispTimeStyle->OnChange = [this](TObject* Sender) { ComboBoxDispTimeStyleChange(Sender); };

  // "表示"
  ViewInfoFrame = New<TViewInfoFrame>(TabSheetAppearance);
  ViewInfoFrame->SetParent(TabSheetAppearance);
  // Its buttons keep their width; the frame keeps clear of the sidebar's scroll bar at the smallest
  // window.
  ViewInfoFrame->SetBounds(2, ViewInfoFrame->GetTop(), PageWidth - 4, ViewInfoFrame->GetHeight());
  ViewInfoFrame->SetStatusIsOnOff(true);
  ViewInfoFrame->SetItemVisible(viDecorate, false);
  ViewInfoFrame->SetItemVisible(viDecorateColor, false);
  ViewInfoFrame->SetItemVisible(viLineWidth, false);
  ViewInfoFrame->Font.Assign(Font);
  ViewInfoFrame->ColorItem(3)->SetVisible(false);
  ViewInfoFrame->OnChange = [this](TObject* Sender, int32_t ValueNo) { ViewInfoFrameChange(Sender, ValueNo); };
  Tag(ViewInfoFrame, 11);
  TLabel* labelIcon = NewLabel(TabSheetAppearance, "アイコン(&I):", PageLeft, 260);
  // The entries are drawn by ComboBoxIconDrawItem, which puts the picture before the name.
  ComboBoxIcon = New<TComboBox>(TabSheetAppearance, csOwnerDrawFixed);
  labelIcon->SetFocusControl(ComboBoxIcon);
  ComboBoxIcon->SetBounds(PageLeft, 276, PageWidth, 22);
  ComboBoxIcon->ItemHeight = 18;
  ComboBoxIcon->OnChange = [this](TObject* Sender) { ComboBoxIconChange(Sender); };
  ComboBoxIcon->OnDrawItem = [this](TObject* Sender, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    ComboBoxIconDrawItem(Sender, Index, Rect, State);
  };
  Tag(ComboBoxIcon, 12);
  EditOption = AddEdit(TabSheetAppearance, "オプション文字(&O):", 300, 13);
  EditOption->OnChange = [this](TObject* Sender) { EditOptionChange(Sender); };
  EditOptionDeath = AddEdit(TabSheetAppearance, "没年オプション文字(&D):", 344, 14);
  EditOptionDeath->OnChange = [this](TObject* Sender) { EditOptionDeathChange(Sender); };
  TabSheetAppearance->OnResize = nullptr;

  // "etc"
  CheckBoxTodo = New<TCheckBox>(TabSheetOther);
  CheckBoxTodo->SetCaption("ToDo");
  // The two boxes share the row up to its right end, each with room for its caption.
  CheckBoxTodo->SetBounds(PageLeft, 4, 64, 20);
  CheckBoxTodo->OnClick = [this](TObject* Sender) { CheckBoxTodoClick(Sender); };
  Tag(CheckBoxTodo, 15);
  CheckBoxPHoliday = New<TCheckBox>(TabSheetOther);
  CheckBoxPHoliday->SetCaption("個人的な休日");
  CheckBoxPHoliday->SetBounds(PageLeft + 64, 4, PageWidth - 64, 20);
  CheckBoxPHoliday->OnClick = [this](TObject* Sender) { CheckBoxPHolidayClick(Sender); };
  Tag(CheckBoxPHoliday, 16);
  // The position is stored as the item's rank, 0 for the first entry to 3 for the last.
  ComboBoxRank = AddCombo(TabSheetOther, "重要度(&R):", 26,
                          "Ａランク（重要）,Ｂランク（通常）,Ｃランク（日常）,Ｄランク（記録）", 18);
  ComboBoxRank->OnChange = [this](TObject* Sender) { ComboBoxRankChange(Sender); };
  LabelBook = NewLabel(TabSheetOther, "保存する予定帳(&B):", PageLeft, 74);
  ComboBoxBook = New<TComboBox>(TabSheetOther);
  ComboBoxBook->SetBounds(PageLeft, 90, PageWidth, 22);
  ComboBoxBook->OnChange = [this](TObject* Sender) { ComboBoxBookChange(Sender); };
  Tag(ComboBoxBook, 17);
  LabelBook->SetFocusControl(ComboBoxBook);
  EditNum = AddEdit(TabSheetOther, "数値(&N):", 114, 19);
  EditNum->OnExit = [this](TObject* Sender) { EditNumExit(Sender); };
  ListBoxAttach = AddList(TabSheetOther, "関連(&A):", 158, 50, 20, {nullptr, ActionAttachAdd, ActionAttachDelete});
  ListBoxAttach->OnClick = listClick;
  TLabel* labelMemo = NewLabel(TabSheetOther, "メモ(&M):", PageLeft, 234);
  Memo = New<TMemo>(TabSheetOther);
  labelMemo->SetFocusControl(Memo);
  Memo->SetBounds(PageLeft, 250, PageWidth, 120);
  Memo->SetScrollBars(ssVertical);
  Memo->OnExit = [this](TObject* Sender) { MemoExit(Sender); };
  Tag(Memo, 21);
  TabSheetAppearance->OnResize = nullptr;
  // Opening the page tries the icons again; LoadIcons returns at once when they are already there.
  PageControl->OnChange = [this](TObject*) {
    if (PageControl->GetActivePage() == TabSheetAppearance) LoadIcons();
  };
  // Sets the visible controls for mode 0. It needs the comment and book controls, so it comes
  // after them.
  SetMode(0);
  LabelComment->SetVisible(false);
  MemoComment->SetVisible(false);
}

// ---------------------------------------------------------------------------------------------
// Item, mode and books

void TScheduleEditFrame::SetScheduleItem(TScheduleItem* Item) {
  // The item cannot be exchanged while a Write action runs. Setting the item already shown does
  // nothing, so a caller who changed it passes nullptr first to have it shown again.
  if (FEditLock || Item == FScheduleItem) return;
  // A memo still being typed is written while FScheduleItem points to the old item.
  if (!Item) MemoExit(Memo);
  FScheduleItem = Item;
  // The icons come before ShowItem, which looks up the item's icon among the entries of the combo
  // box.
  LoadIcons();
  ShowItem();
}

// Drops the item without writing a pending memo into it, unlike SetScheduleItem(nullptr). A
// negative BookIndex drops any item; otherwise it must belong to that book, so index 2 leaves an
// item of book 1 shown.
void TScheduleEditFrame::LetGoOfItem(int32_t BookIndex) {
  if (!FScheduleItem || (BookIndex >= 0 && FScheduleItem->GetFileNo() != BookIndex)) return;
  FScheduleItem = nullptr;
  ShowItem();
}

// HoldsTypedText compares by position, so this order must match its list of the item's texts and
// FShownTexts.
std::array<std::string, 4> TScheduleEditFrame::TypedBoxTexts() const {
  return {EditCaption->GetText(), EditNum->GetText(), Memo->GetText(), MemoComment->GetText()};
}

bool TScheduleEditFrame::HoldsTypedText() const {
  // Tested first because the item is dereferenced right after.
  if (!Idle()) return false;
  const TScheduleItem* item = FScheduleItem;
  // A caption shown as "A" and typed on to "AB" differs from both the shown text and the item, so
  // it counts as typed. Once it has been written, the item holds "AB" too and it no longer counts.
  const std::array<std::string, 4> inItem = {item->Caption(), item->NumStr(), item->Memo(), item->Comment()};
  const std::array<std::string, 4> boxes = TypedBoxTexts();
  // A box shows some texts otherwise than the item holds them (line ends, characters of two codes):
  // a text as it was shown, or as it was written into the item, is no typing.
  for (size_t i = 0; i < boxes.size(); ++i)
    if (boxes[i] != FShownTexts[i] && CrLfToLf(boxes[i]) != CrLfToLf(inItem[i])) return true;
  return false;
}

// Outside mode 1 the position in this box is used as the item's file number, so List must be in
// the order of those numbers.
void TScheduleEditFrame::SetBooks(const TStrings& List) {
  std::vector<std::string> books;
  for (int32_t i = 0; i < List.Count(); ++i) books.push_back(List[i]);
  ComboBoxBook->SetItems(books);
}

// The comment box belongs to mode 1, and the book choice is hidden in modes 2 and 3. The height is
// measured again because hidden controls do not count towards it.
void TScheduleEditFrame::SetMode(uint8_t Mode) {
  if (Mode != FMode) FMode = Mode;
  LabelComment->SetVisible(FMode == 1);
  MemoComment->SetVisible(FMode == 1);
  LabelBook->SetVisible(FMode != 2 && FMode != 3);
  ComboBoxBook->SetVisible(FMode != 2 && FMode != 3);
  UpdatePagesHeight();
}

// Gives the controls at the right edge their anchors after the layout, so that MakePages can place
// them with plain numbers. It works in two passes for each page: first the controls that reach the
// edge, then the buttons that stand directly before such a button.
void TScheduleEditFrame::AnchorPageRows() {
  const int32_t rowRight = PageLeft + PageWidth;
  for (int32_t p = 0; p < PageControl->PageCount(); ++p) {
    TTabSheet* page = PageControl->Page(p);
    // The rows were laid out for a page of this width.
    page->SetWidth(rowRight + PageLeft);
    auto isButton = [](TControl* C) { return dynamic_cast<TSpeedButton*>(C) || dynamic_cast<TButton*>(C); };
    // The right end of the buttons kept to the right edge, by the top of their row.
    std::vector<std::pair<int32_t, int32_t>> ends;
    for (int32_t i = 0; i < page->ControlCount(); ++i) {
      TControl* c = page->GetControl(i);
      // Controls that end before 170 keep their place and width. The view frame ends at 166 and
      // stays as it is, while a combo box ends at 172 and follows the page.
      if (c->GetLeft() + c->GetWidth() < rowRight - 2) continue;
      // A button at a row's end keeps to the right edge; a row as wide as the page narrows with it.
      c->SetAnchors(isButton(c) ? akTop | akRight : akLeft | akTop | akRight);
      if (isButton(c)) ends.emplace_back(c->GetTop(), c->GetLeft());
    }
    // So do the buttons side by side before it, whole: none is squeezed as the page narrows.
    for (bool moved = true; moved;) {
      moved = false;
      for (int32_t i = 0; i < page->ControlCount(); ++i) {
        TControl* c = page->GetControl(i);
        const std::pair<int32_t, int32_t> end{c->GetTop(), c->GetLeft() + c->GetWidth()};
        // A button belongs to the chain when its right end meets the left edge of an anchored
        // button with the same top. From the button at 150 this reaches the one at 128, and from
        // there the one at 106.
        if (!isButton(c) || std::find(ends.begin(), ends.end(), end) == ends.end()) continue;
        c->SetAnchors(akTop | akRight);
        // The new left edge replaces the old one, so a row keeps a single open end that moves
        // left, and the search stops after a pass that finds nothing.
        ends.erase(std::find(ends.begin(), ends.end(), end));
        ends.emplace_back(c->GetTop(), c->GetLeft());
        moved = true;
      }
    }
  }
}

void TScheduleEditFrame::UpdatePagesHeight() {
  if (!ScrollBoxPages) return;
  // The memo grows with its page; below that it keeps a few lines.
  constexpr int32_t MinimumMemoHeight = 60;
  // The tallest page decides for all of them, so the scroll range stays the same when another page
  // is chosen.
  int32_t need = 0;
  for (int32_t p = 0; p < PageControl->PageCount(); ++p) {
    TTabSheet* page = PageControl->Page(p);
    for (int32_t i = 0; i < page->ControlCount(); ++i) {
      const TControl* c = page->GetControl(i);
      // Without this the hidden comment box would count in the modes that do not show it.
      if (!c->GetVisible()) continue;
      // The memo counts as 250 + 60 = 310 instead of its present height, since Resize fits it to
      // the page and its own height would otherwise keep the page tall.
      need = std::max(need, c->GetTop() + (c == Memo ? MinimumMemoHeight : c->GetHeight()));
    }
  }
  ScrollBoxPages->SetContentHeight(PageControl->TabHeight() + need + 8);
}

// FEditing makes ShowItem return at once, and FEditLock makes SetScheduleItem refuse another item.
// BeginUpdate must be matched by the EndUpdate in EndEdit, which is why handlers go through Write.
void TScheduleEditFrame::BeginEdit() {
  if (!FScheduleItem) return;
  FEditing = true;
  FScheduleItem->BeginUpdate();
  FEditLock = true;
}

void TScheduleEditFrame::EndEdit() {
  if (!FScheduleItem) return;
  // The lock goes before EndUpdate and OnChange, so a listener may set another item.
  FEditLock = false;
  FScheduleItem->EndUpdate();
  if (OnChange) OnChange(this);
  // Lowered after OnChange, so a listener that calls ShowItem does not refill the controls under
  // the user's hands.
  FEditing = false;
}

// Pairs BeginEdit with EndEdit even when Action throws, and passes the exception on. It does not
// test the item: Action runs in any case, so callers make sure of an item first.
template <class F>
void TScheduleEditFrame::Write(F Action) {
  BeginEdit();
  try {
    Action();
  } catch (...) {
    EndEdit();
    throw;
  }
  EndEdit();
}

namespace {

// The first day Item falls on from today in this year and the next, else its first day in them;
// NoDate when it falls on none.
RDate FirstOccurrence(TScheduleItem* Item) {
  TOwned<TScheduleAnalyze> analyze = MakeOwned<TScheduleAnalyze>();
  // Two years are analysed so that a yearly item whose day has passed this year is still found in
  // the next.
  analyze->AnalyzeItem(Item, TodayDate.Year, TodayDate.Year + 1);
  // The pieces are taken in any order. With today on 10 June and days on 1 July, 3 March and 12
  // June, first ends as 3 March and coming as 12 June, which is returned; with 3 March alone, that
  // day is.
  RDate first = NoDate, coming = NoDate;
  for (int32_t i = 0; i < analyze->GetCount(); ++i) {
    const TSchedulePiece* piece = analyze->Items(i);
    // A notice falls on a day before the event, so it must not pass for the event itself.
    if (piece->FIsNotice) continue;
    const RDate& day = piece->FDate;
    if (first == NoDate || CompareDates(day, first) < 0) first = day;
    if (CompareDates(day, TodayDate) >= 0 && (coming == NoDate || CompareDates(day, coming) < 0)) coming = day;
  }
  return coming == NoDate ? first : coming;
}

}  // namespace

// Tries three sources in turn, going on while the day found is no plain date: the day the
// surrounding window shows, the item's first occurrence, and at last the main date as it stands.
int32_t TScheduleEditFrame::ConditionWeekday() {
  // The main date of a rule (every Monday) holds codes: it has no weekday of its own.
  RDate day = OnShownDay ? OnShownDay(FScheduleItem) : NoDate;
  if (!IsPlainDate(day)) day = FirstOccurrence(FScheduleItem);
  if (!IsPlainDate(day)) day = FScheduleItem->Date()->GetMainDate();
  return WeekdayOf(day);
}

// ---------------------------------------------------------------------------------------------
// Showing

void TScheduleEditFrame::ClearControls() {
  // ShowItem calls this with FUpdating raised, which marks the cleared values as the frame's own
  // and not as input for the item.
  EditCaption->SetText("");
  for (THintListBox* list : {ListBoxDate, ListBoxTime, ListBoxCond, ListBoxCondDate, ListBoxDispDate, ListBoxDispTime,
                             ListBoxAttach}) {
    list->Items()->Clear();
    list->SetItemIndex(-1);
    list->Invalidate();
  }
  Memo->SetText("");
  MemoComment->SetText("");
  for (TRadioButton* b : {RadioButtonCondConditionYes, RadioButtonCondConditionNo, RadioButtonCondNoShift,
                          RadioButtonCondShiftPast, RadioButtonCondShiftFuture, RadioButtonCondShiftAbsoluteDays})
    b->SetChecked(false);
  UpdownNumberEditCondShiftRepeat->SetValue(0);
  ComboBoxDispDateStyle->SetItemIndex(0);
  ComboBoxDispTimeStyle->SetItemIndex(0);
  CheckBoxTodo->SetChecked(false);
  CheckBoxPHoliday->SetChecked(false);
  ComboBoxBook->SetItemIndex(0);
  // The second rank, the normal one, is the resting choice.
  ComboBoxRank->SetItemIndex(1);
  ViewInfoFrame->SetViewInfo(nullptr);
  ComboBoxIcon->SetItemIndex(0);
  EditOption->SetText("");
  EditOptionDeath->SetText("");
  EditNum->SetText("");
}

void TScheduleEditFrame::UpdateEnabled() {
  const bool on = FScheduleItem != nullptr;
  for (TControl* c : std::initializer_list<TControl*>{ToolButtonSaveFormat, ToolButtonHelp, LabelCaption, EditCaption})
    c->SetEnabled(on);
  // Runs the OnUpdate of the actions, which in turn sets the state of the buttons and menu entries
  // bound to them.
  ActionList.UpdateActions();
  for (TTabSheet* page : {TabSheetDateTime, TabSheetCondition, TabSheetNotice, TabSheetAppearance, TabSheetOther})
    for (int32_t i = 0; i < page->ControlCount(); ++i) {
      TControl* c = page->GetControl(i);
      // Bound buttons follow their actions, and the two group boxes follow the selected condition.
      // Setting them here would enable them for any item.
      if (ActionList.ActionOf(c) || c == EnabledGroupBoxCondCondition || c == EnabledGroupBoxShift) continue;
      c->SetEnabled(on);
      if (auto* combo = dynamic_cast<TComboBox*>(c)) combo->Font.SetColor(on ? clWindowText : 0x808080);
    }
  EnableConditionControls();
  PanelTop->Color = on ? 0xDDC1AA : clSilver;
  PanelTop->Invalidate();
}

void TScheduleEditFrame::EnableConditionControls() {
  // The groups belong to one condition, so they are disabled while none is selected.
  const bool group = SelectedCondition() != nullptr;
  EnabledGroupBoxCondCondition->SetEnabled(group);
  EnabledGroupBoxShift->SetEnabled(group);
  // Without a shift there is nothing to count, so the number box is disabled. The group test comes
  // first because SelectedCondition may be null.
  const bool number = group && SelectedCondition()->ShiftDays() != 0;
  UpdownNumberEditCondShiftRepeat->SetEnabled(number);
  LabelCondShiftRepeat->SetEnabled(number);
}

void TScheduleEditFrame::ShowItem() {
  // During a Write the controls already hold what the user entered, so they are not refilled.
  if (FEditing) return;
  // Raised until the end, so that the values set below are not taken for the user's changes and
  // written back.
  FUpdating = true;
  ClearControls();
  UpdateEnabled();
  TScheduleItem* item = FScheduleItem;
  if (!item) {
    FUpdating = false;
    return;
  }
  EditCaption->SetText(item->Caption());
  for (int32_t i = 0; i < item->Date()->Count(); ++i) ListBoxDate->Items()->Add(item->Date()->Items(i)->GetDisplayName());
  SelectNear(ListBoxDate, 0);
  if (TTimeSetList* times = item->Time())
    for (int32_t i = 0; i < times->Count(); ++i) ListBoxTime->Items()->Add(times->Items(i)->DisplayNameWith());
  SelectNear(ListBoxTime, 0);
  // The order is fixed: the conditions are listed, one is selected, and ShowCondition then reads
  // that selection.
  ListConditions();
  SelectNear(ListBoxCond, 0);
  ShowCondition();
  if (TDateSetList* disp = item->Disp()) {
    for (int32_t i = 0; i < disp->Count(); ++i) ListBoxDispDate->Items()->Add(disp->Items(i)->GetDisplayName());
    SelectNear(ListBoxDispDate, 0);
    ComboBoxDispDateStyle->SetItemIndex(disp->Style());
  }
  if (TTimeSetList* disp = item->DispTime()) {
    for (int32_t i = 0; i < disp->Count(); ++i) ListBoxDispTime->Items()->Add(disp->Items(i)->DisplayNameWith());
    SelectNear(ListBoxDispTime, 0);
    ComboBoxDispTimeStyle->SetItemIndex(disp->Style());
  }
  // In mode 1 the book is found by the name of the item's save file, and an unknown name leaves no
  // choice. In the other modes the file number is the position itself.
  if (FMode == 1) {
    const std::string name = BaseName(item->SaveFileName());
    int32_t index = -1;
    for (int32_t i = 0; i < ComboBoxBook->ItemCount() && index < 0; ++i)
      if (ComboBoxBook->Item(i) == name) index = i;
    ComboBoxBook->SetItemIndex(index);
  } else {
    ComboBoxBook->SetItemIndex(item->GetFileNo());
  }
  ComboBoxRank->SetItemIndex(item->Rank());
  CheckBoxTodo->SetChecked(item->Todo());
  CheckBoxPHoliday->SetChecked(item->PHoliday());
  ViewInfoFrame->SetViewInfo(item->ViewInfo());
  const std::string icon = BaseName(item->IconFileName());
  int32_t iconIndex = 0;
  // The search starts at 1 because entry 0 stands for no icon. An item without an icon, or with
  // one that is not listed, stays at 0.
  for (int32_t i = 1; i < ComboBoxIcon->ItemCount() && iconIndex == 0 && !icon.empty(); ++i)
    if (SameText(ComboBoxIcon->Item(i), icon)) iconIndex = i;
  ComboBoxIcon->SetItemIndex(iconIndex);
  EditOption->SetText(item->Option());
  EditOptionDeath->SetText(item->OptionDeath());
  EditNum->SetText(item->NumStr());
  // The box shows bare file names while the item holds the paths; the two are linked by position
  // alone.
  if (TStrings* attach = item->Attach())
    for (int32_t i = 0; i < attach->Count(); ++i) ListBoxAttach->Items()->Add(ExtractFileName((*attach)[i]));
  SelectNear(ListBoxAttach, 0);
  Memo->SetText(item->Memo());
  MemoComment->SetText(item->Comment());
  // Read back from the boxes instead of the item, since a box may change a text as it takes it.
  // HoldsTypedText would otherwise see typing where there was none.
  FShownTexts = TypedBoxTexts();
  // A second time, because the actions depend on the entries and selections that have just been
  // filled in.
  UpdateEnabled();
  FUpdating = false;
}

// Fills the captions and leaves the selection to the caller.
void TScheduleEditFrame::ListConditions() {
  ListBoxCond->Items()->Clear();
  if (TDateSetListList* cond = FScheduleItem ? FScheduleItem->Cond() : nullptr)
    for (int32_t i = 0; i < cond->Count(); ++i) ListBoxCond->Items()->Add(IntToStr(i + 1) + ConditionSuffix);
  ListBoxCond->Invalidate();
}

// Returns null without an item, without conditions, or when the selection lies outside the item's
// list. The box and the item can differ for a moment during a change, hence the test against both
// ends. The result belongs to the item.
TDateSetList* TScheduleEditFrame::SelectedCondition() const {
  if (!FScheduleItem || !FScheduleItem->Cond()) return nullptr;
  const int32_t index = ListBoxCond->GetItemIndex();
  return index >= 0 && index < FScheduleItem->Cond()->Count() ? FScheduleItem->Cond()->Items(index) : nullptr;
}

void TScheduleEditFrame::ShowCondition() {
  // This runs inside ShowItem as well as alone. Restoring the earlier value, not false, keeps
  // ShowItem's own protection up until it has finished.
  const bool saved = FUpdating;
  FUpdating = true;
  ListBoxCondDate->Items()->Clear();
  ListBoxCondDate->SetItemIndex(-1);
  // These defaults are what stays on show when no condition is selected.
  RadioButtonCondConditionYes->SetChecked(true);
  RadioButtonCondNoShift->SetChecked(true);
  UpdownNumberEditCondShiftRepeat->SetValue(0);
  EnableConditionControls();
  if (TDateSetList* list = SelectedCondition()) {
    for (int32_t i = 0; i < list->Count(); ++i) ListBoxCondDate->Items()->Add(list->Items(i)->GetDisplayName());
    SelectNear(ListBoxCondDate, 0);
    (list->Condition() ? RadioButtonCondConditionYes : RadioButtonCondConditionNo)->SetChecked(true);
    // ShiftDays holds either one of two marker values or a real number of days, so the markers are
    // tested first. A value of 5 selects the fixed move and shows 5; the marker for the past shows
    // the repeat count instead.
    const int32_t days = list->ShiftDays();
    TRadioButton* shift = days == 0             ? RadioButtonCondNoShift
                          : days == ShiftToPast   ? RadioButtonCondShiftPast
                          : days == ShiftToFuture ? RadioButtonCondShiftFuture
                                                  : RadioButtonCondShiftAbsoluteDays;
    shift->SetChecked(true);
    if (shift == RadioButtonCondShiftPast || shift == RadioButtonCondShiftFuture)
      UpdownNumberEditCondShiftRepeat->SetValue(list->ShiftRepeat());
    else if (shift == RadioButtonCondShiftAbsoluteDays)
      UpdownNumberEditCondShiftRepeat->SetValue(days);
  }
  // The unit beside the number follows its meaning: days for a fixed move, times for the others.
  LabelCondShiftRepeat->SetCaption(RadioButtonCondShiftAbsoluteDays->GetChecked() ? "日移動する" : "回移動する");
  ListBoxCondDate->Invalidate();
  ActionList.UpdateActions();
  FUpdating = saved;
}

// Keeps a selection close to a deleted entry. With three entries and the last one (2) deleted, two
// remain and min(2, 1) selects 1. An empty list gets -1.
void TScheduleEditFrame::SelectNear(THintListBox* List, int32_t Index) {
  List->SetItemIndex(List->GetCount() == 0 ? -1 : std::min(Index, List->GetCount() - 1));
  List->Invalidate();
}

// Count comes from the item, not from the box, so an index that passes is valid for the item's own
// list.
bool TScheduleEditFrame::Selected(const THintListBox* List, int32_t Count) {
  return Count > 0 && List->GetItemIndex() >= 0 && List->GetItemIndex() < Count;
}

// ---------------------------------------------------------------------------------------------
// Icons

void TScheduleEditFrame::LoadIcons() {
  // Once a load has finished, later calls return at once. An item is needed because it names the
  // icon folder.
  if (FIconsLoaded || !FScheduleItem) return;
  FIconBitmaps.clear();
  ComboBoxIcon->SetItems({NoIconText});
  ComboBoxIcon->SetItemIndex(0);
  std::string folder = FScheduleItem->IconPath();
  // The item's own icon path comes first; DataPath stands in when the item has none.
  if (folder.empty() && !DataPath.empty()) folder = IncludeTrailingPathDelimiter(DataPath) + "Icon/";
  // FIconsLoaded stays false on this way out, so the next call tries again.
  if (folder.empty() || !DirectoryExists(folder)) return;
  TStringList names;
  GetFileList(folder, &names, "*.bmp", false, false, false);
  // Entry 0 has no picture, so picture k belongs to entry k + 1. ComboBoxIconDrawItem counts on
  // this.
  std::vector<std::string> entries{NoIconText};
  for (int32_t i = 0; i < names.Count(); ++i) {
    const std::string name = BaseName(names[i]);
    if (IsBuiltinIcon(name)) continue;
    TOwned<TBitmap> bitmap(New<TBitmap>());
    try {
      bitmap->LoadFromFile(folder + names[i]);
    } catch (const Exception&) {
      // An unreadable picture is left out; the list is complete without it.
      continue;
    }
    bitmap->Transparent = true;
    bitmap->TransparentColor = IconKeyColor;
    // Picture and name are added together after the load succeeded, so a skipped file cannot shift
    // one list against the other.
    FIconBitmaps.push_back(std::move(bitmap));
    entries.push_back(name);
  }
  ComboBoxIcon->SetItems(entries);
  // The items have been replaced, so the choice is looked up again. A load on opening the page
  // comes after ShowItem, which then had no icons to find.
  const std::string icon = BaseName(FScheduleItem->IconFileName());
  int32_t index = 0;
  for (size_t i = 1; i < entries.size() && index == 0 && !icon.empty(); ++i)
    if (SameText(entries[i], icon)) index = static_cast<int32_t>(i);
  ComboBoxIcon->SetItemIndex(index);
  FIconsLoaded = true;
}

void TScheduleEditFrame::ComboBoxIconDrawItem(TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState) {
  TCanvas* c = ComboBoxIcon->Canvas();
  if (!c || Index < 0 || Index >= ComboBoxIcon->ItemCount()) return;
  const std::string text = ComboBoxIcon->Item(Index);
  const int32_t height = Rect.Bottom - Rect.Top;
  // Centres the text: in a row of 18 a text 12 high starts 3 below the top.
  const int32_t textTop = Rect.Top + (height - c->TextHeight(text)) / 2;
  c->FillRect(Rect);
  // The entry without a picture, and an index beyond the loaded pictures, are drawn as text alone.
  if (Index == 0 || Index > static_cast<int32_t>(FIconBitmaps.size())) {
    c->TextOut(Rect.Left + 4, textTop, text);
    return;
  }
  TBitmap* bitmap = FIconBitmaps[static_cast<size_t>(Index - 1)].get();
  // The picture fills the row's height and keeps its proportions: 32 by 16 in a row of 18 becomes
  // 36 wide. A picture without height gets a square, which avoids the division by zero.
  int32_t width = height;
  if (bitmap->GetHeight() > 0)
    width = static_cast<int32_t>(std::nearbyint(static_cast<double>(bitmap->GetWidth()) * height / bitmap->GetHeight()));
  c->StretchDraw({Rect.Left, Rect.Top, Rect.Left + width, Rect.Bottom}, *bitmap);
  // Without a fill the name is drawn on what is already there.
  c->Brush.Style = bsClear;
  c->TextOut(Rect.Left + width + 4, textTop, text);
}

// ---------------------------------------------------------------------------------------------
// Sidebar events

void TScheduleEditFrame::AfterShow() {
  // Leaves the same margin on the right as on the left: a page 176 wide with a box at 4 gives a
  // width of 168.
  for (TComboBox* combo : {ComboBoxDispDateStyle, ComboBoxDispTimeStyle, ComboBoxBook, ComboBoxRank})
    if (combo->GetParent()) combo->SetWidth(combo->GetParent()->GetClientWidth() - 2 * combo->GetLeft());
}

// Hiding the frame writes a pending memo and lets go of the item.
void TScheduleEditFrame::AfterHide() { SetScheduleItem(nullptr); }

void TScheduleEditFrame::Resize() {
  TBaseFrame::Resize();
  // The memo is made late in the construction, so it is tested first. On a page 400 high it gets
  // 400 - 250 - 8 = 142, and on a very low page 0 instead of a negative height.
  if (Memo && Memo->GetParent()) Memo->SetHeight(std::max(0, Memo->GetParent()->GetClientHeight() - Memo->GetTop() - 8));
}

// ---------------------------------------------------------------------------------------------
// Control handlers

void TScheduleEditFrame::EditCaptionExit(TObject*) {
  if (!Idle()) return;
  const std::string text = EditCaption->GetText();
  // Leaving the box without a change must not count as an edit or raise OnChange.
  if (text == FScheduleItem->Caption()) return;
  if (text.empty()) {
    EditCaption->SetText("予定");
    return;
  }
  Write([&] { FScheduleItem->SetCaption(text); });
}

void TScheduleEditFrame::EditCaptionKeyDown(TObject* Sender, uint16_t& Key, TShiftState) {
  // Return writes the caption while the focus stays in the box.
  if (Key == VK_RETURN) EditCaptionExit(Sender);
}

void TScheduleEditFrame::ListBoxCondClick(TObject*) {
  if (!FScheduleItem) return;
  ShowCondition();
}

void TScheduleEditFrame::RadioButtonCondConditionClick(bool Condition) {
  TDateSetList* list = SelectedCondition();
  // The list is tested as well, since a click can come while no condition is selected.
  if (!Idle() || !list) return;
  Write([&] { list->SetCondition(Condition); });
}

void TScheduleEditFrame::ShiftButtonClick(TObject* Sender) {
  TDateSetList* list = SelectedCondition();
  if (!Idle() || !list) return;
  const auto* button = static_cast<TRadioButton*>(Sender);
  int32_t days = 0;
  int32_t repeat = 0;
  // A move to the past or future starts with one repeat, a fixed move with one day. No shift sets
  // both values to 0, which also clears what an earlier choice left behind.
  switch (button->Tag) {
    case 1: days = ShiftToPast, repeat = 1; break;
    case 2: days = ShiftToFuture, repeat = 1; break;
    case 3: days = 1; break;
    default: break;
  }
  Write([&] {
    list->SetShiftDays(days);
    list->SetShiftRepeat(repeat);
  });
  // The new number follows from the button, so its change is marked as the frame's own.
  FUpdating = true;
  UpdownNumberEditCondShiftRepeat->SetValue(button->Tag == 3 ? days : repeat);
  FUpdating = false;
  EnableConditionControls();
  LabelCondShiftRepeat->SetCaption(button->Tag == 3 ? "日移動する" : "回移動する");
}

void TScheduleEditFrame::UpdownNumberEditCondShiftRepeatChange(TObject*) {
  TDateSetList* list = SelectedCondition();
  if (!Idle() || !list) return;
  const int32_t value = UpdownNumberEditCondShiftRepeat->GetIntValue();
  Write([&] {
    // The stored shift tells what the number means. With the marker for the past, 3 becomes the
    // repeat count; otherwise 3 becomes the number of days.
    if (list->ShiftDays() == ShiftToPast || list->ShiftDays() == ShiftToFuture) list->SetShiftRepeat(value);
    else list->SetShiftDays(value);
  });
}

void TScheduleEditFrame::ListBoxDispDateClick(TObject*) {
  if (!Idle()) return;
  if (TDateSetList* disp = FScheduleItem->Disp(); disp && disp->Count() > 0) {
    ComboBoxDispDateStyle->SetItemIndex(disp->Style());
    ComboBoxDispDateStyleChange(ComboBoxDispDateStyle);
  }
  UpdateEnabled();
}

void TScheduleEditFrame::ComboBoxDispDateStyleChange(TObject*) {
  // The style belongs to the notice list, so without a notice date there is nowhere to store it.
  if (!Idle() || !FScheduleItem->Disp() || FScheduleItem->Disp()->Count() == 0) return;
  Write([&] { FScheduleItem->Disp()->SetStyle(ComboBoxDispDateStyle->GetItemIndex()); });
}

void TScheduleEditFrame::ListBoxDispTimeClick(TObject*) {
  if (!Idle()) return;
  if (TTimeSetList* disp = FScheduleItem->DispTime(); disp && disp->Count() > 0)
    ComboBoxDispTimeStyle->SetItemIndex(disp->Style());
  UpdateEnabled();
}

void TScheduleEditFrame::ComboBoxDispTimeStyleChange(TObject*) {
  // As with the date style, a list with at least one entry is needed to hold the style.
  if (!Idle() || !FScheduleItem->DispTime() || FScheduleItem->DispTime()->Count() == 0) return;
  Write([&] { FScheduleItem->DispTime()->SetStyle(ComboBoxDispTimeStyle->GetItemIndex()); });
}

void TScheduleEditFrame::ViewInfoFrameChange(TObject*, int32_t) {
  if (!Idle()) return;
  TViewInfo* shown = ViewInfoFrame->GetViewInfo();
  // A view with status 0 sets nothing, so the item gets none at all instead of an empty one.
  Write([&] { FScheduleItem->SetViewInfo(shown->GetStatus() != 0 ? shown : nullptr); });
}

void TScheduleEditFrame::ComboBoxIconChange(TObject*) {
  if (!Idle()) return;
  const int32_t index = ComboBoxIcon->GetItemIndex();
  // Entry 0 and no choice clear the icon; any other entry is stored as its name with ".bmp".
  Write([&] { FScheduleItem->SetIconFileName(index <= 0 ? std::string() : ComboBoxIcon->Item(index) + ".bmp"); });
}

void TScheduleEditFrame::EditOptionChange(TObject*) {
  // The option texts are written with each change, while caption, number and memo wait until their
  // box is left.
  if (Idle()) Write([&] { FScheduleItem->SetOption(EditOption->GetText()); });
}

void TScheduleEditFrame::EditOptionDeathChange(TObject*) {
  if (Idle()) Write([&] { FScheduleItem->SetOptionDeath(EditOptionDeath->GetText()); });
}

void TScheduleEditFrame::CheckBoxTodoClick(TObject*) {
  if (Idle()) Write([&] { FScheduleItem->SetTodo(CheckBoxTodo->GetChecked()); });
}

void TScheduleEditFrame::CheckBoxPHolidayClick(TObject*) {
  if (Idle()) Write([&] { FScheduleItem->SetPHoliday(CheckBoxPHoliday->GetChecked()); });
}

void TScheduleEditFrame::ComboBoxRankChange(TObject*) {
  // An index of -1 means no choice and is not a rank.
  if (Idle() && ComboBoxRank->GetItemIndex() >= 0) Write([&] { FScheduleItem->SetRank(ComboBoxRank->GetItemIndex()); });
}

void TScheduleEditFrame::EditNumExit(TObject*) {
  // The comparison keeps a mere visit to the box from raising OnChange.
  if (Idle() && EditNum->GetText() != FScheduleItem->NumStr())
    Write([&] { FScheduleItem->SetNumStr(EditNum->GetText()); });
}

void TScheduleEditFrame::MemoExit(TObject*) {
  // SetScheduleItem calls this too before it lets go of the item, since the box may still have the
  // focus then.
  if (Idle() && Memo->GetText() != FScheduleItem->Memo()) Write([&] { FScheduleItem->SetMemo(Memo->GetText()); });
}

void TScheduleEditFrame::MemoCommentExit(TObject*) {
  if (Idle() && MemoComment->GetText() != FScheduleItem->Comment())
    Write([&] { FScheduleItem->SetComment(MemoComment->GetText()); });
}

void TScheduleEditFrame::ComboBoxBookChange(TObject*) {
  if (!Idle() || ComboBoxBook->GetItemIndex() < 0) return;
  // Kept in a local because a listener of OnChange may change FScheduleItem, and MergeProperty has
  // to reach the same item as DisMergeProperty.
  TScheduleItem* item = FScheduleItem;
  // The old book's defaults are taken out before the move and the new book's are merged after it.
  // In another order the item would keep the old ones as its own.
  item->DisMergeProperty();
  if (FMode == 1) {
    Write([&] { item->SetSaveFileName(ComboBoxBook->GetText()); });
  } else {
    // This goes without Write, so FEditing stays down and a listener of OnChange may have the item
    // shown again.
    item->SetFileNo(ComboBoxBook->GetItemIndex());
    if (OnChange) OnChange(this);
  }
  item->MergeProperty();
}

// The last control entered decides the topic. A control that is not registered leaves FHelpIndex
// as it was.
void TScheduleEditFrame::ControlEnter(TObject* Sender) {
  for (const auto& [control, tag] : FTags)
    if (control == Sender) FHelpIndex = tag;
}

std::string TScheduleEditFrame::HelpAnchor() const {
  // Index 1 gives "#date". An index without a key gives an empty string, and the help page is then
  // opened without an anchor.
  if (FHelpIndex < 0 || FHelpIndex >= static_cast<int32_t>(ScheduleEditHelpKeys.size())) return "";
  return std::string("#") + ScheduleEditHelpKeys[static_cast<size_t>(FHelpIndex)];
}

void TScheduleEditFrame::ToolButtonHelpClick(TObject*) { ShowHelpTopic("editbar.html", HelpAnchor()); }

void TScheduleEditFrame::ToolButtonSaveFormatClick(TObject*) {
  if (!FScheduleItem) return;
  TScheduleItemDialog* dialog = GetScheduleItemDialog();
  // SetItem comes before the text is replaced: an item in a book then shows the book's line, and
  // an item without one keeps what SetItem put there.
  dialog->SetItem(FScheduleItem);
  // The line as its book file holds it, without the book's defaults.
  if (TDataList* book = FScheduleItem->GetDataList())
    dialog->LabeledEdit->SetText(book->GetItemText(FScheduleItem->GetIndex()));
  if (!ExecuteForShownItem(dialog)) return;
  // The line as written holds what the item has of its own: it takes its book's defaults again,
  // as an item added to the book does.
  Write([&] {
    FScheduleItem->Assign(dialog->GetScheduleItem());
    // Runs inside the same Write as the Assign, so listeners see the finished item once.
    FScheduleItem->MergeProperty();
  });
  // Any field may have changed. This must follow the Write, during which ShowItem returns at once.
  ShowItem();
}

// A null item, an empty book path or a folder that no longer exists leads to the user's home
// folder.
std::string TScheduleEditFrame::AttachStartFolder(const TScheduleItem* Item) {
  const std::string folder = Item ? Item->BookPath() : std::string();
  if (!folder.empty() && DirectoryExists(folder)) return folder;
  return SystemFileName(UserHomeFolder());
}

void TScheduleEditFrame::AddAttach(const std::string& Path) {
  if (!FScheduleItem) return;
  Write([&] {
    // The first attachment creates the list.
    TStrings* attach = FScheduleItem->Attach() ? FScheduleItem->Attach() : FScheduleItem->CreateAttach();
    attach->Add(Path);
  });
  ListBoxAttach->Items()->Add(ExtractFileName(Path));
  SelectNear(ListBoxAttach, ListBoxAttach->GetCount() - 1);
  UpdateEnabled();
}

// ---------------------------------------------------------------------------------------------
// Date and time dialogs

void TScheduleEditFrame::EditDateSet(TDateSetList* List, THintListBox* Box, uint8_t Mode) {
  const int32_t index = Box->GetItemIndex();
  // The index is used for the item's list after the dialog, so it is checked against that list and
  // not against the box.
  if (!List || index < 0 || index >= List->Count()) return;
  TDateSetDialog* dialog = GetDateSetDialog();
  dialog->SetEditMode(Mode);
  dialog->SetDateSet(List->Items(index));
  if (!ExecuteForShownItem(dialog)) return;
  // The item takes the values when the dialog was accepted. The name is read from the item
  // afterwards, so the box shows the new state.
  Write([&] { List->Items(index)->Assign(dialog->GetDateSet()); });
  Box->Items()->Put(index, List->Items(index)->GetDisplayName());
  Box->Invalidate();
}

// List is called inside the Write after the dialog was accepted, so a cancel creates no empty list
// in the item. The result belongs to that list, or is null after a cancel; the caller adds its
// name to a box.
TDateSet* TScheduleEditFrame::AddDateSet(uint8_t Mode, const std::function<void(TDateSetDialog*)>& Preset,
                                         const std::function<TDateSetList*()>& List) {
  TDateSetDialog* dialog = GetDateSetDialog();
  // The mode is set before Preset fills the dialog.
  dialog->SetEditMode(Mode);
  Preset(dialog);
  if (!ExecuteForShownItem(dialog)) return nullptr;
  TDateSet* set = nullptr;
  Write([&] {
    set = List()->Add("");
    set->Assign(dialog->GetDateSet());
  });
  return set;
}

// Expects a valid selection, which the enabled test of the delete actions provides. The box and
// the list are both shortened at the same index to stay in step.
template <class L>
void TScheduleEditFrame::DeleteEntry(L* List, THintListBox* Box, const std::function<void()>& RemoveEmpty) {
  const int32_t index = Box->GetItemIndex();
  Write([&] {
    List->Delete(index);
    // RemoveEmpty comes last because List may be gone after it; nothing below uses List.
    if (RemoveEmpty && List->Count() == 0) RemoveEmpty();
  });
  Box->Items()->Delete(index);
  SelectNear(Box, index);
}

void TScheduleEditFrame::EditTimeSet(TTimeSetList* List, THintListBox* Box, bool Notice) {
  const int32_t index = Box->GetItemIndex();
  if (!List || index < 0 || index >= List->Count()) return;
  TTimeSetDialog* dialog = GetTimeSetDialog();
  // A notice time takes a start alone and may be relative; an item's own time allows neither
  // restriction nor relative values.
  dialog->SetStartOnly(Notice);
  dialog->SetUseRelative(Notice);
  dialog->PageControl->SetActivePageIndex(0);
  dialog->SetTimeSet(List->Items(index));
  if (!ExecuteForShownItem(dialog)) return;
  Write([&] { List->Items(index)->Assign(dialog->GetTimeSet()); });
  Box->Items()->Put(index, List->Items(index)->DisplayNameWith());
  Box->Invalidate();
}

// Works as EditTimeSet does, but starts from a new time set and picks the list by Notice.
void TScheduleEditFrame::AddTimeSet(THintListBox* Box, bool Notice) {
  TTimeSetDialog* dialog = GetTimeSetDialog();
  dialog->SetStartOnly(Notice);
  dialog->SetUseRelative(Notice);
  dialog->PageControl->SetActivePageIndex(0);
  dialog->NewTimeSet();
  if (!ExecuteForShownItem(dialog)) return;
  TTimeSet* set = nullptr;
  Write([&] {
    // Found or created after the dialog was accepted, so cancelling leaves an item without times
    // as it was.
    TTimeSetList* list = Notice ? (FScheduleItem->DispTime() ? FScheduleItem->DispTime() : FScheduleItem->CreateDispTime())
                                : (FScheduleItem->Time() ? FScheduleItem->Time() : FScheduleItem->CreateTime());
    set = list->Add("");
    set->Assign(dialog->GetTimeSet());
  });
  // set is valid here: an exception in the Write is passed on and never reaches this line.
  Box->Items()->Add(set->DisplayNameWith());
  SelectNear(Box, Box->GetCount() - 1);
}
