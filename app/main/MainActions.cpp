/*
 * Builds the main window's commands as named actions and connects them to the keyboard, the
 * sidebar toolbar, the window's buttons and the popup menus. The constructor's order matters:
 * pictures come first because buttons and menus index into them, then the actions, which the
 * toolbar and the menus look up by name, and the window's handlers come last. An action usually
 * holds its parameter in its tag, and its handler passes that on to the schedule, the view or the
 * main window, where the work is done. State shown to the user, such as enabled and checked, is
 * asked for again in the update handlers instead of being stored here.
 */
#include "app/main/MainActions.h"

#include <algorithm>
#include <cmath>

#include "platform/system/AppPaths.h"
#include "platform/controls/Applications.h"
#include "app/controls/CoolImageLists.h"
#include "app/controls/CoolTabSets.h"
#include "app/controls/EditDates.h"
#include "app/dialogs/EditDateDialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/model/Files.h"
#include "foundation/drawing/Fonts.h"
#include "styleview/table/LayoutSchedules.h"
#include "app/controls/MessageStatusBars.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/controls/OpenDialogs.h"
#include "app/main/PluginLaunchers.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "platform/painting/Printers.h"
#include "app/dialogs/ReadmeDialogs.h"
#include "foundation/model/ScheduleItems.h"
#include "styleview/view/Schedules.h"
#include "styleview/view/ScheduleViews.h"
#include "platform/painting/StockGlyphs.h"
#include "platform/system/SysUtils.h"
#include "app/main/VelmoraMains.h"
#include "app/options/VelmoraOptions.h"
#include "app/dialogs/VersionDialogs.h"

namespace {

using TSidebar = TVelmoraMain::TSidebarKind;

// Said at "印刷" where the system has neither a printer nor a print dialog that writes a file:
// nothing could be printed.
constexpr char NoPrinterText[] = "プリンターが見つからないため、印刷できません。";

// One entry feeds three places: CreateActions makes the action from it, CreateImages draws its
// glyph, and CreateToolBar makes its button.
struct TSidebarAction {
  const char* Name;
  const char* Caption;
  // The letter is combined with Ctrl to form the shortcut, so 'B' gives Ctrl+B.
  char Key;
  // Position in FImages. CreateImages puts the glyph at exactly this index, so it has to stay
  // below ImageCount and differ from the other entries.
  int32_t Image;
  TSidebar Kind;
  // The picture of its toolbar button.
  TStockGlyph Glyph;
};

// The order here is the left to right order of the toolbar buttons, and the six entries match the
// six places of FToolButtons.
constexpr TSidebarAction SidebarActions[6] = {
    {"ActionSidebarBook", "予定帳バー", 'B', 11, TSidebar::Book, TStockGlyph::Books},
    {"ActionSidebarAdd", "予定追加バー", 'I', 16, TSidebar::Add, TStockGlyph::NewItem},
    {"ActionSidebarEdit", "予定編集バー", 'E', 10, TSidebar::Edit, TStockGlyph::EditItem},
    {"ActionSidebarFind", "検索バー", 'F', 18, TSidebar::Find, TStockGlyph::Find},
    {"ActionSidebarStyleList", "スタイル一覧バー", 'S', 15, TSidebar::StyleList, TStockGlyph::StyleList},
    {"ActionSidebarStyleCust", "スタイル設定バー", 'K', 14, TSidebar::StyleCust, TStockGlyph::StyleSettings},
};

// A command that the schedule carries out itself; AddCommand turns each entry into an action.
struct TCommandAction {
  const char* Name;
  const char* Caption;
  // Becomes the action's tag, from which both the execute and the update handler read it back.
  int32_t Command;
  uint16_t ShortCut;
  // True where the schedule has to be asked for the action's present state through UpdateCommand;
  // otherwise the action gets no update handler.
  bool Update;
};

// Plain Page Up and Page Down move to the previous and next, while Ctrl with the arrow keys moves
// by month (left, right) or by year (up, down). A shortcut of 0 means that the entry has none.
constexpr TCommandAction CommandActions[] = {
    {"ActionToday", "今日", cmdToday, 0, false},
    {"ActionPrev", "前へ", cmdPrev, VK_PRIOR, false},
    {"ActionNext", "次へ", cmdNext, VK_NEXT, false},
    {"ActionPrevDay", "前日", cmdPrevDay, 0, false},
    {"ActionPrevWeek", "前週", cmdPrevWeek, 0, false},
    {"ActionPrevMonth", "前月", cmdPrevMonth, scCtrl | VK_LEFT, false},
    {"ActionPrevYear", "前年", cmdPrevYear, scCtrl | VK_UP, false},
    {"ActionPrev10Year", "十年前", cmdPrev10Year, 0, false},
    {"ActionNextDay", "次日", cmdNextDay, 0, false},
    {"ActionNextWeek", "次週", cmdNextWeek, 0, false},
    {"ActionNextMonth", "次月", cmdNextMonth, scCtrl | VK_RIGHT, false},
    {"ActionNextYear", "次年", cmdNextYear, scCtrl | VK_DOWN, false},
    {"ActionNext10Year", "十年後", cmdNext10Year, 0, true},
    {"ActionLeft", "左", cmdLeft, 0, false},
    {"ActionRight", "右", cmdRight, 0, false},
    {"ActionUp", "上", cmdUp, 0, false},
    {"ActionDown", "下", cmdDown, 0, false},
    {"ActionAdd", "予定の追加", cmdAdd, 0, true},
    {"ActionDel", "削除", cmdDel, 0, true},
    {"ActionCopy", "コピー", cmdCopy, 0, true},
    {"ActionCut", "切り取り", cmdCut, 0, true},
    {"ActionPaste", "貼り付け", cmdPaste, 0, true},
    {"ActionCaption", "件名の修正", cmdCaption, scCtrl | 'N', true},
    {"ActionARank", "Aランク（重要）", cmdARank, 0, true},
    {"ActionBRank", "Bランク（標準）", cmdBRank, 0, true},
    {"ActionCRank", "Cランク（日常）", cmdCRank, 0, true},
    {"ActionDRank", "Dランク（記録）", cmdDRank, 0, true},
    {"ActionIconDel", "アイコン無し", cmdIconDel, 0, true},
    {"ActionTimeAddDel", "時刻の付加と削除", cmdTimeAddDel, 0, true},
    {"ActionMemoAddEdit", "メモの付加と編集", cmdMemoAddEdit, 0, true},
    {"ActionMemoDel", "メモの削除", cmdMemoDel, 0, true},
    {"ActionFontCopy", "フォントと色のコピー", cmdFontCopy, 0, true},
    {"ActionFontPaste", "フォントと色の貼り付け", cmdFontPaste, 0, true},
    {"ActionUndo", "元に戻す", cmdUndo, 0, true},
    {"ActionRedo", "やり直し", cmdRedo, 0, true},
};

// The tab commands' actions, by their tag.
constexpr const char* TabMoveActions[4] = {"ActionStyleTabTop", "ActionStyleTabLeft", "ActionStyleTabRight",
                                           "ActionStyleTabBottom"};
// Runs parallel to TabMoveActions: the same index gives name and caption, and is also the tag
// handed to MoveStyleTab and CanMoveStyleTab.
constexpr const char* TabMoveCaptions[4] = {"タブの位置を先頭へ", "タブの位置を一つ左へ", "タブの位置を一つ右へ",
                                            "タブの位置を末尾へ"};

// The version dialog's gradient.
constexpr TColor VersionStartColor = 9678442;
constexpr TColor VersionEndColor = 3425822;

// Width and height of a sidebar button in pixels; six of them make a toolbar 156 wide.
constexpr int32_t ToolButtonSize = 26;
// What the window keeps beside the first tab (the strip's more button) and for the schedule view.
constexpr int32_t MinimumTabRoom = 24;
// FitMinimumSize adds this to the heights of the bars, so the schedule keeps some room in the
// smallest window.
constexpr int32_t MinimumViewHeight = 160;
// One more than the highest Image in SidebarActions, which is 18. LoadIconImages appends its icons
// behind these places.
constexpr int32_t ImageCount = 19;

}  // namespace

// Main is only borrowed and is used again in the destructor, so the window has to outlive this
// object.
TMainActions::TMainActions(TVelmoraMain* Main) : FMain(Main), FActionList(std::make_unique<TActionList>()) {
  FIconNames.reset(New<TStringList>());
  CreateImages();
  CreateActions();
  CreateToolBar();
  CreateMenus();
  BindWindow();
}

// Takes back the pointers lent to the window before the members they point to are destroyed.
TMainActions::~TMainActions() {
  FMain->OnKeyDown = nullptr;
  FMain->GetCoolTabSet()->PopupMenu = nullptr;
  FMain->GetTriangleButton(0)->PopupMenu = nullptr;
  FMain->GetTriangleButton(2)->PopupMenu = nullptr;
  // Cleared only while it is still our menu, so that a menu set by someone else in the meantime
  // stays in place.
  if (FMain->GetSchedule()->GetItemPopupMenu() == FPopupActionBarEdit.get()) FMain->GetSchedule()->SetItemPopupMenu(nullptr);
  // The merged popups belong to their own menus.
  if (FMergedEdit && FMergedEdit->GetParent()) FMergedEdit->GetParent()->Remove(FMergedEdit);
  if (FMergedStyle && FMergedStyle->GetParent()) FMergedStyle->GetParent()->Remove(FMergedStyle);
  // Both dialogs are created on first use without an owner, so they are freed by hand here, and
  // they are null if they were never opened.
  if (FEditDateDialog) FEditDateDialog->Free();
  if (FReadmeDialog) FReadmeDialog->Free();
}

// Uses find because the subscript operator would insert a null entry for an unknown name.
TAction* TMainActions::Action(const std::string& Name) const {
  const auto it = FByName.find(Name);
  return it == FByName.end() ? nullptr : it->second;
}

// Enters the action in the list, which owns it, and in the name map, which only points to it.
// Names have to be unique: a second action under the same name would take over the map entry,
// while the first stayed in the list out of reach of Action().
TAction* TMainActions::Add(const std::string& Name, const std::string& Caption, const std::string& Category,
                           intptr_t Tag, uint16_t ShortCut) {
  TAction* action = FActionList->Add(Caption, "");
  action->Category = Category;
  action->Tag = Tag;
  action->ShortCut = ShortCut;
  FByName[Name] = action;
  return action;
}

// The handlers read the command from the sender's tag, so one pair of lambdas serves every entry
// of the table and the command is stored in one place.
void TMainActions::AddCommand(const std::string& Name, const std::string& Caption, int32_t Command,
                              uint16_t ShortCut, bool Update) {
  TAction* action = Add(Name, Caption, "", Command, ShortCut);
  action->OnExecute = [this](TObject* Sender) { CommandExecute(static_cast<TAction*>(Sender)); };
  if (Update) {
    action->OnUpdate = [this](TObject* Sender) {
      auto* a = static_cast<TAction*>(Sender);
      FMain->GetSchedule()->UpdateCommand(static_cast<int32_t>(a->Tag), a);
    };
  }
}

// Closes the schedule's balloon before the command runs. The command code is passed for both of
// the first two arguments of DoCommand.
void TMainActions::CommandExecute(TAction* Action) {
  TSchedule* schedule = FMain->GetSchedule();
  schedule->CloseBalloon();
  schedule->DoCommand(static_cast<int32_t>(Action->Tag), static_cast<int32_t>(Action->Tag), 0);
}

// Has to run before CreateToolBar and CreateMenus: both look actions up by name and use the result
// without a null check, so a renamed action must be renamed there too.
void TMainActions::CreateActions() {
  for (const TCommandAction& c : CommandActions) AddCommand(c.Name, c.Caption, c.Command, c.ShortCut, c.Update);

  // Actions for the first twelve books on F1 to F12. With i = 0 the name is ActionAddBook01, the
  // key F1 and the tag 0; with i = 9 the name is ActionAddBook10 and the key F10. Name and caption
  // count from 1, the tag from 0.
  for (int32_t i = 0; i < 12; ++i) {
    TAction* a = Add("ActionAddBook" + std::string(i < 9 ? "0" : "") + IntToStr(i + 1),
                     IntToStr(i + 1) + "番目の予定帳に入力", "", i, static_cast<uint16_t>(VK_F1 + i));
    a->OnExecute = [this](TObject* Sender) { ActionAddBookNoExecute(static_cast<int32_t>(static_cast<TAction*>(Sender)->Tag)); };
  }

  // The tag holds the ratio itself, so the fit codes 0, -1 and -2 take the same path as the
  // percentages.
  for (const TRatioAction& r : RatioActions) {
    TAction* a = Add(r.Name, r.Caption, "", r.Ratio, 0);
    a->OnExecute = [this](TObject* Sender) {
      FMain->GetSchedule()->GetStyle()->SetRatioValue(static_cast<int32_t>(static_cast<TAction*>(Sender)->Tag));
    };
    a->OnUpdate = [this](TObject* Sender) { RatioUpdate(static_cast<TAction*>(Sender)); };
  }

  // KeyDown handles the plain Applications key before the list's shortcuts are tried. The hint set
  // here is also the one BindWindow gives to the menu button.
  TAction* a = Add("ActionMainMenu", "", "", 0, VK_APPS);
  a->Hint = "メインメニュー";
  a->OnExecute = [this](TObject*) { MainMenuClick(); };

  for (const TSidebarAction& s : SidebarActions) {
    a = Add(s.Name, s.Caption, "サイドバー", 0, static_cast<uint16_t>(scCtrl | s.Key));
    a->Hint = s.Caption;
    a->ImageIndex = s.Image;
    // Copied out of the table entry so that each pair of handlers keeps its own sidebar.
    const TSidebar kind = s.Kind;
    a->OnExecute = [this, kind](TObject*) { FMain->ToggleSidebar(kind); };
    a->OnUpdate = [this, kind](TObject* Sender) {
      static_cast<TAction*>(Sender)->SetChecked(FMain->SidebarShowing(kind));
    };
  }

  a = Add("ActionAttachAdd", "関連ファイルの追加", "編集", 0, 0);
  a->OnExecute = [this](TObject*) { AttachAddClick(); };
  // Without a selected item there is nothing to attach a file to; AttachAddClick still tests
  // again, after its dialog has closed.
  a->OnUpdate = [this](TObject* Sender) {
    static_cast<TAction*>(Sender)->SetEnabled(FMain->GetSchedule()->SelectedItem() != nullptr);
  };
  a = Add("ActionJumpEditDate", "日付指定", "日付移動", 0, scCtrl | 'J');
  a->OnExecute = [this](TObject*) { JumpEditDateClick(); };
  a = Add("ActionPreview", "印刷プレビュー", "印刷", 0, 0);
  a->OnExecute = [this](TObject*) {
    TScheduleView* view = FMain->GetSchedule()->View();
    view->SetPrintView(!view->GetPrintView());
  };
  a->OnUpdate = [this](TObject* Sender) {
    static_cast<TAction*>(Sender)->SetChecked(FMain->GetSchedule()->View()->GetPrintView());
  };
  a = Add("ActionPrint", "印刷", "印刷", 0, scCtrl | 'P');
  a->OnExecute = [this](TObject*) { PrintClick(); };
  a = Add("ActionHelp", "ヘルプ", "ヘルプ", 0, 0);
  a->OnExecute = [](TObject*) { ShowHelpFile(); };
  a = Add("ActionReadme", "最新情報", "ヘルプ", 0, 0);
  a->OnExecute = [this](TObject*) { ReadmeClick(); };
  a = Add("ActionKivoPage", "公式サイトを開く", "ヘルプ", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->OpenSiteClick(); };
  a->OnUpdate = [](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(TVelmoraMain::SiteAvailable()); };
  a = Add("ActionUpdate", "更新の確認", "ヘルプ", 0, 0);
  a->Hint = "更新の確認|ネット経由で新しいバージョンがあるかどうかチェックし、あればアップデートを実行する";
  a->OnExecute = [this](TObject*) { FMain->UpdateClick(); };
  a = Add("ActionVersion", "バージョン情報", "ヘルプ", 0, 0);
  a->OnExecute = [](TObject*) { ShowVersionDialog(VelmoraOption, VersionStartColor, VersionEndColor, KeepDialogColor); };
  // VK_F1 + 4 is F5, so this is Ctrl+F5; plain F5 already enters into the fifth book.
  a = Add("ActionRefresh", "更新", "", 0, static_cast<uint16_t>(scCtrl | (VK_F1 + 4)));
  a->OnExecute = [this](TObject*) { FMain->ReloadBooks(nullptr); };
  a = Add("ActionExit", "終了", "", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->ExitClick(); };
  // VK_F1 + 5 is F6, so this is Ctrl+F6; plain F6 belongs to the sixth book.
  a = Add("ActionStatusBarVisible", "ステータスバーの表示切替", "設定", 0, static_cast<uint16_t>(scCtrl | (VK_F1 + 5)));
  a->OnExecute = [this](TObject*) { StatusBarVisibleClick(); };

  a = Add("ActionStyleInvisible", "スタイルタブから削除", "設定", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->RemoveStyleTab(); };
  a->OnUpdate = [this](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(FMain->CanEditStyleTab()); };
  a = Add("ActionStyleNameChange", "名前の変更", "設定", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->RenameStyleTab(); };
  a->OnUpdate = [this](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(FMain->CanEditStyleTab()); };
  // The tags 0 to 3 mean first, one left, one right and last, in the order of TabMoveActions.
  for (int32_t tag = 0; tag < 4; ++tag) {
    a = Add(TabMoveActions[tag], TabMoveCaptions[tag], "設定", tag, 0);
    a->OnExecute = [this, tag](TObject*) { FMain->MoveStyleTab(tag); };
    a->OnUpdate = [this, tag](TObject* Sender) { static_cast<TAction*>(Sender)->SetEnabled(FMain->CanMoveStyleTab(tag)); };
  }

  a = Add("ActionDataPath", "データの場所とデフォルトデータ", "設定", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->ShowDataFolderDialog(false); };
  a = Add("ActionOption", "オプション", "設定", 0, 0);
  a->Hint = "オプションの設定";
  a->OnExecute = [this](TObject*) { FMain->OptionClick(); };
  a = Add("ActionPluginCust", "プラグインの管理...", "プラグイン", 0, 0);
  a->OnExecute = [this](TObject*) { FMain->PluginCustClick(); };
}

// A ratio applies only while the paper is shown, so without it the action is disabled and
// unchecked. The hint tells the ratio the view really has, which for the three fits can't be read
// from the tag.
void TMainActions::RatioUpdate(TAction* Action) {
  TSchedule* schedule = FMain->GetSchedule();
  const bool paper = schedule->GetStyle()->GetPaperVisible();
  Action->SetEnabled(paper);
  Action->SetChecked(paper && schedule->GetStyle()->GetRatioValue() == Action->Tag);
  // Halves go to the even neighbour, as the default rounding mode does.
  const auto percent = static_cast<int64_t>(std::nearbyint(schedule->View()->GetRatio() * 100));
  // A ratio of 0.625 gives 62.5 and is shown as 62%, while 0.375 gives 37.5 and is shown as 38%.
  Action->Hint = "表示倍率を変更する - 現在の倍率 " + std::to_string(percent) + "%";
}

// Fills the list with 16 by 16 pictures on fuchsia, the list's transparent colour, so a place
// without a glyph shows nothing.
void TMainActions::CreateImages() {
  FImages = std::make_unique<TCoolImageList>(16, 16);
  FImages->TransparentColor = clFuchsia;
  // The toolbar's pictures; the other places stay empty.
  TOwned<TBitmap> bitmap(New<TBitmap>());
  // Adds a picture for every index, blank ones too, because an entry's position in the list is its
  // Image number. Index 12 has no glyph, yet it must exist for the edit bar's neighbours at 14 and
  // above to land where the table says.
  for (int32_t i = 0; i < ImageCount; ++i) {
    bitmap->SetSize(16, 16);
    TCanvas* c = bitmap->Canvas();
    c->Brush = {clFuchsia, bsSolid};
    c->FillRect({0, 0, 16, 16});
    c->Release();
    for (const TSidebarAction& s : SidebarActions)
      if (s.Image == i) LoadStockGlyph(*bitmap, s.Glyph);
    FImages->Add(*bitmap);
  }
}

// Places the toolbar at the left of the bottom panel, centred in its height: a panel 32 high puts
// the 26 high buttons at top 3.
void TMainActions::CreateToolBar() {
  TCustomControl* panel = FMain->GetPanelBottom();
  FToolBar = New<TCustomControl>(panel);
  FToolBar->SetParent(panel);
  FToolBar->SetBounds(4, (panel->GetHeight() - ToolButtonSize) / 2, ToolButtonSize * 6, ToolButtonSize);
  for (int32_t i = 0; i < 6; ++i) {
    auto* button = New<TSpeedButton>(FToolBar);
    button->SetParent(FToolBar);
    button->SetBounds(i * ToolButtonSize, 0, ToolButtonSize, ToolButtonSize);
    button->Images = FImages.get();
    button->ImageIndex = SidebarActions[i].Image;
    TAction* action = Action(SidebarActions[i].Name);
    // The binding lets ExecuteAction find the button again from its action.
    FActionList->Bind(button, action);
    // A click runs the action as the manager does.
    button->OnClick = [this, action](TObject*) {
      // The state may be out of date since the last update, so it is refreshed before the enabled
      // test decides whether the click does anything.
      FActionList->UpdateAction(action);
      if (action->GetEnabled()) ExecuteAction(action);
    };
    FToolButtons[i] = button;
  }
}

// The highlight is dropped before the action runs; an action without a toolbar button, such as
// ActionPrev, is simply executed. The action must not be null.
void TMainActions::ExecuteAction(TAction* Action) {
  for (TSpeedButton* b : FToolButtons)
    if (b && FActionList->ActionOf(b) == Action) b->SetDown(false);
  Action->Execute();
}

// With Ctrl or Alt held, the Applications key is treated like any other key and goes to the
// shortcut list; Shift makes no difference to it.
bool TMainActions::KeyDown(uint16_t Key, TShiftState Shift) {
  if (Key == VK_APPS && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    MainMenuClick();
    return true;
  }
  return FActionList->IsShortCut(Key, Shift);
}

// Comes last in the constructor because it hands out menus, actions and toolbar measurements that
// the earlier steps create.
void TMainActions::BindWindow() {
  FMain->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
    // A key set to 0 counts as used up, so the focused control doesn't act on it as well.
    if (KeyDown(Key, Shift)) Key = 0;
  };
  // The window gets plain pointers here while the menus stay owned by this object; the destructor
  // takes them back. The middle button, for today, has no menu.
  FMain->GetSchedule()->SetItemPopupMenu(FPopupActionBarEdit.get());
  FMain->GetCoolTabSet()->PopupMenu = FPopupActionBarStyle.get();
  FMain->GetTriangleButton(0)->PopupMenu = FPopupActionBarPrev.get();
  FMain->GetTriangleButton(2)->PopupMenu = FPopupActionBarNext.get();
  FMain->GetTriangleButton(0)->OnClick = [this](TObject*) { ExecuteAction(Action("ActionPrev")); };
  FMain->GetTriangleButton(1)->OnClick = [this](TObject*) { ExecuteAction(Action("ActionToday")); };
  FMain->GetTriangleButton(2)->OnClick = [this](TObject*) { ExecuteAction(Action("ActionNext")); };
  FMain->GetSpeedButtonMenu()->SetHint(Action("ActionMainMenu")->Hint);
  FMain->GetSpeedButtonMenu()->SetShowHint(true);
  SetStockGlyph(*FMain->GetSpeedButtonMenu(), TStockGlyph::Menu);
  FMain->GetSpeedButtonMenu()->OnClick = [this](TObject*) { MainMenuClick(); };
  FitMinimumSize();
  TPluginLauncher* plugins = FMain->GetPlugins();
  // The layout is looked up at the moment the plugin reports, since the view may have changed by
  // then; without a schedule layout the request is dropped.
  plugins->OnAddPlugin = [this](const std::string& ProgramName) {
    if (TLayoutSchedule* layout = FMain->GetSchedule()->View()->GetScheduleLayout()) layout->AddItemByPlugin(ProgramName);
  };
}

// Works out the smallest window from the actual sizes of the controls, so the toolbar has to exist
// already.
void TMainActions::FitMinimumSize() {
  // The bottom bar: the toolbar left of the centred triangle buttons, and the date box right of
  // them (the window's resize places them so).
  const int32_t triangle = FMain->GetTriangleButton(1)->GetWidth();
  const int32_t toolBarRight = FToolBar->GetLeft() + FToolBar->GetWidth();
  const int32_t dateWidth = FMain->GetEditDate()->GetWidth();
  // The middle button is centred, so each half of the window must hold its own side, and the wider
  // side counts double. With a toolbar ending at 160, triangles 30 wide and a date box of 120, the
  // left needs 2 * (160 + 30) + 30 = 410 and the right 2 * (60 + 120) + 30 = 390, so 410 is taken.
  const int32_t bottom = std::max(2 * (toolBarRight + triangle) + triangle, 2 * (2 * triangle + dateWidth) + triangle);
  // The top bar: the menu button and the first tab.
  TCoolTabSet* tabs = FMain->GetCoolTabSet();
  // Edge and margin are counted twice, once for each side of the tab.
  const int32_t top = FMain->GetSpeedButtonMenu()->GetWidth() + tabs->TabWidth(0) + 2 * tabs->GetEdgeWidth() +
                      2 * tabs->GetWidthMargin() + MinimumTabRoom;
  // The status bar's height is included whether or not it is showing, so switching it on needs no
  // new minimum.
  const int32_t height = FMain->GetPanelTop()->GetHeight() + FMain->GetPanelBottom()->GetHeight() +
                         FMain->GetMessageStatusBar()->GetHeight() + MinimumViewHeight;
  FMain->SetMinSize(std::max(bottom, top), height);
}

// Index is the book's position counted from 0; it comes from the tag of a function key action or
// of an entry in the book menu.
void TMainActions::ActionAddBookNoExecute(int32_t Index) { FMain->GetSchedule()->View()->AddItemToBook(Index); }

void TMainActions::AttachAddClick() {
  TOpenDialog dialog;
  dialog.InitialDir = TScheduleEditFrame::AttachStartFolder(FMain->GetSchedule()->SelectedItem());
  // Cancelling the dialog leaves the item untouched.
  if (!dialog.Execute()) return;
  // The selection is read again because it may have changed or gone while the dialog was open.
  TScheduleItem* item = FMain->GetSchedule()->SelectedItem();
  if (!item) return;
  // The list tells the item, which records the change for undo and saves its book.
  item->CreateAttach()->Add(dialog.FileName);
}

// The dialog is kept after its first use, but starts from the schedule's date every time, so a
// date entered and then cancelled doesn't come back.
void TMainActions::JumpEditDateClick() {
  if (!FEditDateDialog) FEditDateDialog = New<TEditDateDialog>();
  TSchedule* schedule = FMain->GetSchedule();
  FEditDateDialog->SetDate(schedule->GetDate());
  if (FEditDateDialog->Execute()) schedule->SetDate(FEditDateDialog->GetDate());
}

void TMainActions::ReadmeClick() {
  if (!FReadmeDialog) FReadmeDialog = New<TReadmeDialog>();
  FReadmeDialog->ShowFile("最新情報", ProgramFolder() + "Readme.txt", false, "■ 改変履歴");
}

// Toggles the bar, then stores what the bar itself reports as its visibility and saves the
// settings at once.
void TMainActions::StatusBarVisibleClick() {
  TMessageStatusBar* bar = FMain->GetMessageStatusBar();
  // A hidden bar is moved to the bottom edge of the client area before it appears, which puts it
  // below the window's other content.
  if (!bar->GetVisible()) bar->SetTop(FMain->GetClientHeight());
  bar->SetVisible(!bar->GetVisible());
  // Shown again, the bar tells of the selected item as it is now.
  if (bar->GetVisible()) FMain->CurrentItemChanged(FMain->GetSchedule()->SelectedItem());
  VelmoraOption->StatusBarVisible = bar->GetVisible();
  FMain->SaveSettings();
}

void TMainActions::PrintClick() {
  // Either a printer or a print dialog that can write a file is enough to go on; a missing
  // AppPrinter is tested first because the other two calls need it.
  if (!AppPrinter || (!AppPrinter->ExistsPrinter() && !AppPrinter->CanPrintToFile())) {
    ShowErrorMessage(NoPrinterText, true);
    return;
  }
  TSchedule* schedule = FMain->GetSchedule();
  TScheduleView* view = schedule->View();
  // The preview stays as the person left it, whether the print is done or cancelled.
  const bool previewed = view->GetPrintView();
  // Switched on before the preview starts, so that the pages printed by the callback below come
  // from a view already in print mode.
  view->SetPrintView(true);
  // Gives the application's title, " - " and the style's name, which is passed on with each print.
  const std::string title = (Application ? Application->GetTitle() : std::string()) + " - " + schedule->GetStyleName();
  try {
    // The callback holds title by reference, so it may only be called while Preview is still
    // running.
    AppPrinter->Preview("印刷", [view, &title](int32_t FromPage, int32_t ToPage) { view->Print(title, FromPage, ToPage, 0, 0); });
  } catch (...) {
    // The mode is put back before the exception travels on; the line after the try block does the
    // same for a normal return.
    view->SetPrintView(previewed);
    throw;
  }
  view->SetPrintView(previewed);
}
