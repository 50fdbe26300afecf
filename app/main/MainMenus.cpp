// The main window's popup menus and the menus it builds at run time.
#include <algorithm>

#include "app/controls/CoolImageLists.h"
#include "app/controls/CoolTabSets.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Dates.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/model/Files.h"
#include "app/main/MainActions.h"
#include "foundation/view/MenuUtils.h"
#include "app/main/PluginLaunchers.h"
#include "styleview/table/ScheduleDraws.h"
#include "styleview/model/ScheduleIcons.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/view/Schedules.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "app/main/VelmoraMains.h"

namespace {

// Menu captions are cut to this many bytes.
constexpr int32_t MenuCaptionChars = 40;

// An entry of Parent for Action; a Caption of its own stays when given.
TMenuItem* ActionItem(TMenuItem* Parent, TAction* Action, const std::string& Caption = "") {
  auto* item = New<TMenuItem>();
  // The flag and the text are set before SetAction, so that the action's caption doesn't replace
  // them. This lets ActionSidebarFind appear as "検索" in the main menu while its action is called
  // "検索バー".
  if (!Caption.empty()) {
    item->OwnCaption = true;
    item->SetCaption(Caption);
  }
  item->SetAction(Action);
  // The action is used without a null test, so its name has to be one that CreateActions
  // registered.
  item->ImageIndex = Action->ImageIndex;
  Parent->Add(item);
  return item;
}

// Returns the new entry so that the caller can fill it; until something is added it is an ordinary
// entry without an action.
TMenuItem* SubMenu(TMenuItem* Parent, const std::string& Caption) {
  auto* item = New<TMenuItem>();
  item->SetCaption(Caption);
  Parent->Add(item);
  return item;
}

// A caption of "-" is how a menu marks a separator line.
void Line(TMenuItem* Parent) { SubMenu(Parent, "-"); }

// Every whole character sequence Old in Text replaced by New; a match never starts on the
// second byte of a double-byte character.
std::string ReplaceChars(const std::string& Text, const std::string& Old, const std::string& New) {
  std::string result;
  // Old must not be empty, because a match moves on by its length. The inserted text is not
  // searched again within the same call.
  for (size_t i = 0; i < Text.size();) {
    if (Text.compare(i, Old.size(), Old) == 0) {
      result += New;
      i += Old.size();
      continue;
    }
    // Steps over a double-byte character as a whole. For "A" followed by one such character, i
    // goes 0, 1, 3. A lead byte at the very end of the text is copied alone, which keeps the step
    // inside the string.
    const size_t step = IsLeadByteValue(static_cast<unsigned char>(Text[i])) && i + 1 < Text.size() ? 2 : 1;
    result.append(Text, i, step);
    i += step;
  }
  return result;
}

// Tells whether the day part of a date is one of the codes that stand for a weekday rule; both
// ends of the range count, so 33 and 89 pass while 32 and 90 don't.
bool IsWeekdayDay(int32_t Day) {
  return Day == dcUnsetLast || Day == dcUnsetNth || Day == dcUnsetWeekly || (Day >= 33 && Day <= 89);
}

}  // namespace

// Builds the fixed part of the five popups; books, templates, icons and plugins are filled in when
// a menu is first opened. The order of the main menu's entries matters, because MergePopupMenus
// finds its places by position.
void TMainActions::CreateMenus() {
  auto act = [this](const char* Name) { return Action(Name); };

  FPopupActionBar.reset(New<TPopupMenu>());
  TMenuItem* root = FPopupActionBar->Items();
  TMenuItem* sidebars = SubMenu(root, "サイドバー");
  for (const char* name : {"ActionSidebarBook", "ActionSidebarAdd", "ActionSidebarEdit", "ActionSidebarFind",
                           "ActionSidebarStyleList", "ActionSidebarStyleCust"})
    ActionItem(sidebars, act(name));
  TMenuItem* find = SubMenu(root, "検索");
  ActionItem(find, act("ActionSidebarFind"), "検索");
  TMenuItem* jump = SubMenu(find, "日付移動");
  ActionItem(jump, act("ActionToday"));
  Line(jump);
  for (const char* name : {"ActionPrev10Year", "ActionPrevYear", "ActionPrevMonth", "ActionPrevWeek", "ActionPrevDay"})
    ActionItem(jump, act(name));
  Line(jump);
  for (const char* name : {"ActionNext10Year", "ActionNextYear", "ActionNextMonth", "ActionNextWeek", "ActionNextDay"})
    ActionItem(jump, act(name));
  Line(jump);
  ActionItem(jump, act("ActionJumpEditDate"), "日付指定...");
  TMenuItem* print = SubMenu(root, "印刷");
  ActionItem(print, act("ActionPreview"));
  FMenuZoom = SubMenu(print, "表示倍率");
  // The separator falls between the last fit, -2, and the first percentage, 400. It depends on
  // RatioActions keeping the fits in front.
  for (size_t i = 0; i < std::size(RatioActions); ++i) {
    // A line between the fits and the percentages.
    if (i > 0 && RatioActions[i].Ratio > 0 && RatioActions[i - 1].Ratio <= 0) Line(FMenuZoom);
    ActionItem(FMenuZoom, act(RatioActions[i].Name));
  }
  Line(print);
  ActionItem(print, act("ActionPrint"), "印刷...");
  // Starts with only a line and the manager's entry; MenuPopup passes this submenu to the plugin
  // launcher the first time the main menu opens.
  FMenuPlugin = SubMenu(root, "プラグイン");
  Line(FMenuPlugin);
  ActionItem(FMenuPlugin, act("ActionPluginCust"));
  TMenuItem* settings = SubMenu(root, "設定");
  // The line comes first because MergePopupMenus later inserts the style menu above it.
  Line(settings);
  ActionItem(settings, act("ActionDataPath"), "データの場所とデフォルトデータ...");
  ActionItem(settings, act("ActionOption"), "オプション...");
  TMenuItem* help = SubMenu(root, "ヘルプ");
  ActionItem(help, act("ActionHelp"), "ヘルプ...");
  ActionItem(help, act("ActionReadme"), "最新情報...");
  ActionItem(help, act("ActionKivoPage"), "公式サイトを開く...");
  ActionItem(help, act("ActionUpdate"), "更新の確認...");
  Line(help);
  ActionItem(help, act("ActionVersion"), "バージョン情報...");
  Line(root);
  ActionItem(root, act("ActionExit"));
  // The menu passes itself along so that MenuPopup can tell the main menu from the item menu.
  FPopupActionBar->OnPopup = [this](TObject*) { MenuPopup(FPopupActionBar.get()); };
  FPopupActionBar->Images = FImages.get();

  FPopupActionBarEdit.reset(New<TPopupMenu>());
  root = FPopupActionBarEdit->Items();
  ActionItem(root, act("ActionAdd"));
  TMenuItem* variety = SubMenu(root, "各種追加");
  // The order has to follow TVarietyMenu, whose values index FVarietyMenus. These submenus stay
  // empty until BuildBookMenus and BuildVarietyMenu fill them.
  const char* varieties[7] = {"予定帳を選んで追加", "曜日系", "ToDo系", "予告系", "記念日系", "アイコン系", "その他"};
  for (int32_t i = 0; i < 7; ++i) FVarietyMenus[i] = SubMenu(variety, varieties[i]);
  Line(root);
  ActionItem(root, act("ActionSidebarEdit"), "予定の編集");
  FMenuEditItem = SubMenu(root, "修正");
  ActionItem(FMenuEditItem, act("ActionCaption"));
  // The A rank has to stay the first entry, because BuildEditMenus gives its picture to item 0.
  FMenuEditItemRank = SubMenu(FMenuEditItem, "重要度");
  for (const char* name : {"ActionARank", "ActionBRank", "ActionCRank", "ActionDRank"})
    ActionItem(FMenuEditItemRank, act(name));
  // Left empty here; BuildEditMenus adds the icon entries, as they depend on the files found in
  // the icon folder.
  FMenuEditItemIcon = SubMenu(FMenuEditItem, "アイコン");
  ActionItem(FMenuEditItem, act("ActionTimeAddDel"));
  ActionItem(FMenuEditItem, act("ActionMemoAddEdit"));
  ActionItem(FMenuEditItem, act("ActionMemoDel"));
  ActionItem(FMenuEditItem, act("ActionAttachAdd"));
  FMenuEditItemSaveBook = SubMenu(FMenuEditItem, "保存する予定帳");
  Line(root);
  for (const char* name : {"ActionCut", "ActionCopy", "ActionPaste", "ActionDel"}) ActionItem(root, act(name));
  TMenuItem* font = SubMenu(root, "フォントと色");
  ActionItem(font, act("ActionFontCopy"));
  ActionItem(font, act("ActionFontPaste"));
  Line(root);
  ActionItem(root, act("ActionUndo"));
  ActionItem(root, act("ActionRedo"));
  FPopupActionBarEdit->OnPopup = [this](TObject*) { MenuPopup(FPopupActionBarEdit.get()); };
  FPopupActionBarEdit->Images = FImages.get();

  FPopupActionBarStyle.reset(New<TPopupMenu>());
  root = FPopupActionBarStyle->Items();
  ActionItem(root, act("ActionSidebarStyleCust"), "スタイルの設定");
  Line(root);
  ActionItem(root, act("ActionStyleInvisible"));
  ActionItem(root, act("ActionStyleNameChange"), "名前の変更...");
  TMenuItem* tabs = SubMenu(root, "タブの位置");
  // Short captions for use under "タブの位置", matched by index with the action names in the next
  // array.
  const char* moves[4] = {"先頭へ", "一つ左へ", "一つ右へ", "末尾へ"};
  const char* moveActions[4] = {"ActionStyleTabTop", "ActionStyleTabLeft", "ActionStyleTabRight", "ActionStyleTabBottom"};
  for (int32_t i = 0; i < 4; ++i) ActionItem(tabs, act(moveActions[i]), moves[i]);
  Line(root);
  ActionItem(root, act("ActionSidebarStyleList"), "スタイルの一覧");
  // This menu has no entries made at run time, so it needs only the balloon closed and the action
  // states refreshed, not the whole of MenuPopup.
  FPopupActionBarStyle->OnPopup = [this](TObject*) {
    FMain->GetSchedule()->CloseBalloon();
    FActionList->UpdateActions();
  };

  const char* prevs[5] = {"ActionPrevDay", "ActionPrevWeek", "ActionPrevMonth", "ActionPrevYear", "ActionPrev10Year"};
  const char* nexts[5] = {"ActionNextDay", "ActionNextWeek", "ActionNextMonth", "ActionNextYear", "ActionNext10Year"};
  // Both date menus have the same shape: the first pass fills the one for going back, the second
  // the one for going forward. The steps run from a day to ten years, the reverse of the order in
  // the main menu.
  for (int32_t forward = 0; forward < 2; ++forward) {
    TOwned<TPopupMenu>& menu = forward ? FPopupActionBarNext : FPopupActionBarPrev;
    menu.reset(New<TPopupMenu>());
    for (int32_t i = 0; i < 5; ++i) ActionItem(menu->Items(), act(forward ? nexts[i] : prevs[i]));
    Line(menu->Items());
    ActionItem(menu->Items(), act("ActionJumpEditDate"));
    menu->OnPopup = [this](TObject*) { FActionList->UpdateActions(); };
  }
}

// Opens the menu at the button's lower left corner: for a button 24 high that is the client point
// (0, 24), converted to screen coordinates. The preparation happens in the menu's OnPopup handler.
void TMainActions::MainMenuClick() {
  TSpeedButton* button = FMain->GetSpeedButtonMenu();
  const TPoint p = button->ClientToScreen({0, button->GetHeight()});
  FPopupActionBar->Popup(p.X, p.Y);
}

// The order of the first three calls is needed: the icon names and picture positions must be known
// before the entries are built, and the entries must exist before their state is set.
void TMainActions::MenuPopup(TPopupMenu* Menu) {
  LoadIconImages();
  BuildEditMenus();
  UpdateEditMenus();
  // The item menu refreshes its own entries and stops here; plugins, merging and zoom concern the
  // main menu alone.
  if (Menu == FPopupActionBarEdit.get()) {
    UpdateMenuItems(Menu->Items());
    return;
  }
  FActionList->UpdateActions();
  TPluginLauncher* plugins = FMain->GetPlugins();
  // The launcher remembers whether its menu was built, so the plugin entries are added once and
  // not at each opening.
  if (!plugins->GetMenuBuilt()) plugins->BuildPluginMenu(FMenuPlugin, FImages.get());
  MergePopupMenus();
  // The zoom entries apply only to a style that shows its paper, the same condition that
  // RatioUpdate uses for each of them.
  FMenuZoom->SetEnabled(FMain->GetSchedule()->GetStyle()->GetPaperVisible());
}

// Inserts the roots of the item menu and the tab menu into the main menu, once. The entries are
// moved in, not copied, so the same objects serve both places, and the destructor has to take them
// out again before the menus are destroyed.
void TMainActions::MergePopupMenus() {
  if (FMenusMerged) return;
  FMenusMerged = true;
  TMenuItem* root = FPopupActionBar->Items();
  // The comparison with 0 asks whether the caption begins with "編集", in which case the edit menu
  // already stands here.
  if (root->GetItem(1)->GetCaption().rfind("編集", 0) != 0) {
    FMergedEdit = FPopupActionBarEdit->Items();
    FMergedEdit->SetCaption("編集");
    FMergedEdit->ImageIndex = 10;
    root->Insert(1, FMergedEdit);
  }
  // Position 5 counts the edit menu just inserted at 1: sidebars 0, edit 1, search 2, print 3,
  // plugins 4, settings 5. Adding or moving a top level entry in CreateMenus means changing this
  // number.
  TMenuItem* settings = root->GetItem(5);
  // The count is tested first because GetItem(0) needs at least one entry.
  if (settings->GetCount() == 0 || settings->GetItem(0)->GetCaption().rfind("スタイル", 0) != 0) {
    FMergedStyle = FPopupActionBarStyle->Items();
    FMergedStyle->SetCaption("スタイル");
    FMergedStyle->ImageIndex = 15;
    settings->Insert(0, FMergedStyle);
  }
}

// Appends the built-in schedule icons and then the user's own to the shared image list, and
// remembers where each group starts.
void TMainActions::LoadIconImages() {
  if (FIconsLoaded) return;
  // Set before the folder test, so a missing folder isn't tried again. In that case both start
  // positions stay at -1 and the list of names stays empty.
  FIconsLoaded = true;
  const std::string folder = FMain->GetSchedule()->GetIconPath();
  if (folder.empty() || !DirectoryExists(folder)) return;
  TOwned<TBitmap> image(New<TBitmap>());
  // Scales the picture to 16 by 16 on the transparent colour. A null or empty source still adds a
  // blank picture, so the positions after it don't shift.
  auto addImage = [this, &image](TBitmap* Source) {
    image->SetSize(16, 16);
    TCanvas* c = image->Canvas();
    c->Brush = {clFuchsia, bsSolid};
    c->FillRect({0, 0, 16, 16});
    if (Source && !Source->Empty()) c->StretchDraw({0, 0, 16, 16}, *Source);
    FImages->Add(*image);
  };
  // When only CreateImages has filled the list, the count is 19 and the built-in icons begin at
  // index 19; the user's icons follow after the last of them.
  FFirstItemIcon = FImages->GetCount();
  for (TBitmap* icon : ScheduleIconBitmaps) addImage(icon);
  FFirstUserIcon = FImages->GetCount();
  GetFileList(folder, FIconNames.get(), "*.bmp", false, false, true);
  for (const char* builtIn : ScheduleIconNames) {
    // Runs backwards so that a deletion doesn't shift the names still to be checked. The built-in
    // names have to be gone before the loop below, since a name's position decides which picture
    // belongs to it.
    for (int32_t i = FIconNames->GetCount() - 1; i >= 0; --i)
      if (SameText(FIconNames->Get(i), builtIn)) FIconNames->Delete(i);
  }
  TOwned<TBitmap> file(New<TBitmap>());
  // Name i gets the picture at FFirstUserIcon + i; the menus and the template pictures rely on
  // this match.
  for (int32_t i = 0; i < FIconNames->GetCount(); ++i) {
    // A picture that cannot be read stays blank, so that every name keeps its own image.
    bool loaded = true;
    // Only an unreadable picture is tolerated here; an exception of another kind leaves the
    // function.
    try {
      file->LoadFromFile(folder + FIconNames->Get(i) + ".bmp");
    } catch (const EInvalidGraphic&) {
      loaded = false;
    }
    addImage(loaded ? file.get() : nullptr);
  }
}

// Fills the run-time submenus on the first opening; later openings only go through
// UpdateEditMenus.
void TMainActions::BuildEditMenus() {
  if (FEditMenusBuilt) return;
  FEditMenusBuilt = true;
  BuildBookMenus();
  BuildVarietyMenu();
  // Skipped when no icons were loaded. It is the same picture that VarietyImage gives to a
  // template of rank 0.
  if (FFirstItemIcon >= 0) FMenuEditItemRank->GetItem(0)->ImageIndex = FFirstItemIcon + 3;
  AddMenuItems(FMenuEditItemIcon, FIconNames.get(),
               {.OnClick = [this](TObject* Sender) { SetItemIconClick(static_cast<TMenuItem*>(Sender)); },
                .MaxChars = MenuCaptionChars,
                .EscapeLines = true});
  Line(FMenuEditItemIcon);
  // This entry has an action, and that is how UpdateEditMenus tells it from the icon entries.
  ActionItem(FMenuEditItemIcon, Action("ActionIconDel"));
}

// Empties both submenus first, so a repeated call replaces the entries and doesn't double them.
void TMainActions::BuildBookMenus() {
  FVarietyMenus[vmBook]->Clear();
  FMenuEditItemSaveBook->Clear();
  TScheduleLists* books = FMain->GetSchedule()->GetBooks();
  TOwned<TStringList> titles(New<TStringList>());
  // The titles are added in book order, so an entry's position in the list is also its book's
  // position.
  for (int32_t i = 0; i < books->Count(); ++i) titles->Add(books->GetList(i)->GetTitle());
  AddMenuItems(FVarietyMenus[vmBook], titles.get(),
               {.OnClick =
                    [this](TObject* Sender) {
                      ActionAddBookNoExecute(static_cast<int32_t>(static_cast<TMenuItem*>(Sender)->Tag));
                    },
                .MaxChars = MenuCaptionChars,
                .EscapeLines = true,
                .KeepAmpersands = true});
  // The same titles as above but with another effect: a click here changes the book of the
  // selected item, while the first menu adds a new item.
  AddMenuItems(FMenuEditItemSaveBook, titles.get(),
               {.OnClick = [this](TObject* Sender) { SetItemBookClick(static_cast<TMenuItem*>(Sender)); },
                .MaxChars = MenuCaptionChars,
                .EscapeLines = true,
                .KeepAmpersands = true});
}

// Two passes: the weekday is put in first, then "ｎ" is replaced in that result. On the second
// Tuesday of a month "ｎ" becomes a full-width 2.
std::string TMainActions::VarietyCaption(const std::string& Name) const {
  const RDate& date = FMain->GetSchedule()->GetDate();
  const std::string weekday = ReplaceChars(Name, "＊", DateWeekdayToStr(date, 0));
  return ReplaceChars(weekday, "ｎ", IntToZenkaku(MonthWeekdayNo(date)));
}

// Each caption is made anew from the template's display name, because the text now in the menu has
// already lost its "＊" and "ｎ". The book submenu is left out, as its entries are titles. Does
// nothing before the templates are loaded.
void TMainActions::UpdateVarietyCaptions() {
  TScheduleList* templates = FMain->GetSchedule()->View()->GetAddPropertys();
  if (!templates) return;
  for (int32_t kind = vmWeekday; kind <= vmOther; ++kind)
    for (int32_t i = 0; i < FVarietyMenus[kind]->GetCount(); ++i) {
      TMenuItem* item = FVarietyMenus[kind]->GetItem(i);
      // The tag is a position in the template list and is checked against its present length,
      // since the list may no longer be the one the menu was built from.
      if (item->Tag >= 0 && item->Tag < templates->Count())
        item->SetCaption(VarietyCaption(templates->Items(static_cast<int32_t>(item->Tag))->GetDisplayName()));
    }
}

// The tests run in order and the first that fits decides: a to-do template with an icon goes under
// to-do, not under icons, and one that fits nothing goes under the others.
int32_t TMainActions::VarietyKind(TScheduleItem* Template) const {
  TDateSetList* dates = Template->Date();
  // A template without dates gets NoDate, so the comparisons below need no separate null case for
  // it.
  const RDate main = dates ? dates->GetMainDate() : NoDate;
  if (IsWeekdayDay(main.Day)) return vmWeekday;
  if (Template->Todo()) return vmTodo;
  // Showing ahead by days or by times is enough on its own to make the template a notice.
  const bool noticeDates = Template->Disp() && Template->Disp()->Count() > 0;
  const bool noticeTimes = Template->DispTime() && Template->DispTime()->Count() > 0;
  if (noticeDates || noticeTimes) return vmNotice;
  // "?/?/?" stepping one year: a date the user picks, again every year.
  if (main == RDate{dcUnset, dcUnset, dcUnset} && dates && dates->Count() > 0 &&
      dates->Items(0)->StartDateParts()->Step() == RDate{1, 0, 0})
    return vmAnniversary;
  if (!Template->IconFileName().empty()) return vmIcon;
  return vmOther;
}

// Picks the picture by the first property that fits: icon file, to-do, rank 0, alarm, memo; -1
// means no picture. The results are offsets from the start positions that LoadIconImages sets, so
// it must only be called once those are known.
int32_t TMainActions::VarietyImage(TScheduleItem* Template) const {
  if (!Template->IconFileName().empty()) {
    std::string base;
    ExtractFileBaseName(Template->IconFileName(), base);
    return FFirstUserIcon + FIconNames->IndexOf(base);
  }
  if (Template->Todo()) return FFirstItemIcon + 2;
  if (Template->Rank() == 0) return FFirstItemIcon + 3;
  TTimeSetList* times = Template->Time();
  // Only the first time of the template is asked for an alarm.
  if (times && times->Count() > 0 && times->Items(0)->Alarm()) return FFirstItemIcon + 9;
  // An input caption with a memo part.
  if (Template->InputCaption().find('|') != std::string::npos) return FFirstItemIcon + 7;
  return -1;
}

// Loads the templates and sorts one entry for each into the submenu that VarietyKind names.
// Clearing starts after the book submenu, which BuildBookMenus looks after.
void TMainActions::BuildVarietyMenu() {
  TScheduleView* view = FMain->GetSchedule()->View();
  view->LoadAddPropertys();
  for (int32_t i = vmWeekday; i <= vmOther; ++i) FVarietyMenus[i]->Clear();
  TScheduleList* templates = view->GetAddPropertys();
  // False when LoadIconImages found no folder; the entries are then made without pictures, because
  // the start positions are still -1.
  const bool images = FFirstUserIcon >= 0;
  for (int32_t i = 0; i < templates->Count(); ++i) {
    TScheduleItem* t = templates->Items(i);
    auto* item = New<TMenuItem>();
    if (images) item->ImageIndex = VarietyImage(t);
    // The template's position in the list, which AddVarietyClick and UpdateVarietyCaptions use to
    // find it again.
    item->Tag = i;
    item->OnClick = [this](TObject* Sender) { AddVarietyClick(static_cast<TMenuItem*>(Sender)); };
    FVarietyMenus[VarietyKind(t)]->Add(item);
  }
  // The entries were created without captions, so this call gives them their first text.
  UpdateVarietyCaptions();
}

void TMainActions::UpdateEditMenus() {
  // The menu opens for the day just pressed: the weekday and its place in the month are that day's.
  UpdateVarietyCaptions();
  TScheduleItem* selected = FMain->GetSchedule()->SelectedItem();
  FMenuEditItem->SetEnabled(selected != nullptr);
  std::string iconName;
  if (selected) ExtractFileBaseName(selected->IconFileName(), iconName);
  // Counts the icon entries alone, so lines and the entry for no icon don't use up a picture: the
  // third icon entry gets FFirstUserIcon + 2.
  int32_t position = 0;
  for (int32_t i = 0; i < FMenuEditItemIcon->GetCount(); ++i) {
    TMenuItem* item = FMenuEditItemIcon->GetItem(i);
    if (item->IsLine() || item->GetAction()) continue;
    item->SetEnabled(selected != nullptr);
    item->ImageIndex = FFirstUserIcon + position++;
    // The check mark goes by the name behind the entry's tag, not by its caption, which may have
    // been shortened.
    item->SetChecked(selected && FIconNames->Get(static_cast<int32_t>(item->Tag)) == iconName);
  }
  for (int32_t i = 0; i < FMenuEditItemSaveBook->GetCount(); ++i) {
    TMenuItem* item = FMenuEditItemSaveBook->GetItem(i);
    item->SetEnabled(selected != nullptr);
    // The entry's tag, a book position, is compared directly with the item's file number;
    // SetItemBookClick writes the same value.
    item->SetChecked(selected && item->Tag == selected->GetFileNo());
  }
}

// Passes the template's position to the view, which makes the new item from it.
void TMainActions::AddVarietyClick(TMenuItem* Item) {
  FMain->GetSchedule()->View()->AddItemFromPreset(static_cast<int32_t>(Item->Tag));
}

// Does nothing without a selected item or with a tag outside the list of names. The names are kept
// without their extension, so ".bmp" is added back.
void TMainActions::SetItemIconClick(TMenuItem* Item) {
  TScheduleItem* selected = FMain->GetSchedule()->SelectedItem();
  const int32_t index = static_cast<int32_t>(Item->Tag);
  if (!selected || index < 0 || index >= FIconNames->GetCount()) return;
  selected->SetIconFileName(FIconNames->Get(index) + ".bmp");
}

// The tag is the book's position and becomes the item's file number; without a selected item the
// click has no effect.
void TMainActions::SetItemBookClick(TMenuItem* Item) {
  TScheduleItem* selected = FMain->GetSchedule()->SelectedItem();
  if (selected) selected->SetFileNo(static_cast<int32_t>(Item->Tag));
}
