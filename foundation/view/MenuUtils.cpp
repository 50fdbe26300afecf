/*
 * Turns lists of strings into menu entries and refreshes menu trees before display. The filling
 * functions share MakeEntries, which builds each item and passes its ownership to a callback; they
 * differ in where that callback puts it. UpdateMenuItems works separately, walking an existing
 * tree recursively.
 */
#include "foundation/view/MenuUtils.h"

#include <algorithm>
#include <vector>

#include "foundation/text/Strs.h"

namespace {

// The accelerator of the entry at Index: "1" to "9", "0", then the characters from "A" on. Past
// "~" the codes would run into control codes and the lead bytes of double-byte characters, so
// such entries get none.
std::string EntryKey(int32_t Index) {
  if (Index < 9) return std::string(1, static_cast<char>('1' + Index));
  if (Index == 9) return "0";
  // Index 10 gives code 65, "A", and index 71 gives 126, "~", the last key.
  if (Index + 55 > '~') return "";
  return std::string(1, static_cast<char>(Index + 55));
}

std::string EntryCaption(const std::string& Line, int32_t Index, const RMenuEntries& Style) {
  // The order of steps matters. Cutting first makes MaxChars count the line's own bytes and cannot
  // split an escape or a doubled ampersand; the key goes on last so that its "&" is not doubled.
  // "A&B" at index 0 becomes "&1  A&&B".
  std::string s = Style.MaxChars >= 1 ? CutText(Line, Style.MaxChars, false) : Line;
  if (Style.EscapeLines) s = EscapeLineBreaks(s);
  if (!Style.KeepAmpersands) s = ReplaceAll(s, "&", "&&");
  if (Style.Numbered) {
    const std::string key = EntryKey(Index);
    if (!key.empty()) s = "&" + key + "  " + s;
  }
  return s;
}

// Makes the entry of each of the first MaxCount lines (all lines when MaxCount is 0 or beyond
// them), shows it to OnItem and hands it to Place.
void MakeEntries(const TStrings* Strings, const RMenuEntries& Style,
                 const std::function<void(TOwned<TMenuItem>)>& Place) {
  if (!Strings) return;
  const int32_t n = Style.MaxCount > 0 && Style.MaxCount < Strings->GetCount() ? Style.MaxCount : Strings->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    TOwned<TMenuItem> item(New<TMenuItem>());
    item->SetCaption(EntryCaption(Strings->Get(i), i, Style));
    item->OnClick = Style.OnClick;
    item->ImageIndex = Style.ImageIndex;
    item->Tag = i;
    // Runs after the defaults are set, so the callback can override them, Tag included.
    if (Style.OnItem) Style.OnItem(item.get());
    Place(std::move(item));
  }
}

}  // namespace

void UpdateMenuItems(TMenuItem* Item) {
  int32_t commands = 0;
  for (int32_t i = 0; i < Item->GetCount(); ++i) {
    TMenuItem* entry = Item->GetItem(i);
    TAction* action = entry->GetAction();
    // The action's update may change the enabled state, so it has to run before that state is
    // read.
    if (action && action->OnUpdate) action->OnUpdate(action);
    entry->SetVisible(entry->GetEnabled());
    if (entry->GetEnabled() && !entry->IsLine()) ++commands;
    if (entry->GetVisible()) UpdateMenuItems(entry);
  }
  Item->RethinkLines();
  Item->RethinkHotkeys();
  // This only hides. A submenu hidden here is made visible again by its parent's next pass,
  // provided it is enabled.
  if (commands == 0 && Item->GetCount() > 0 && !Item->GetAction() && !Item->OnClick) Item->SetVisible(false);
}

void FillMenuFromStrings(TMenuItem* MenuItem, const TStrings* Strings, const RMenuEntries& Entries) {
  MenuItem->Clear();
  MakeEntries(Strings, Entries, [MenuItem](TOwned<TMenuItem> Item) {
    // The owning pointer lets go only after Add has returned, so an exception in Add does not leak
    // the item.
    MenuItem->Add(Item.get());
    Item.release();
  });
}

void AddMenuItems(TMenuItem* MenuItem, const TStringList* Strings, const RMenuEntries& Entries) {
  // All entries are made before the first is added, so if OnItem throws, the menu is left as it
  // was.
  std::vector<TOwned<TMenuItem>> made;
  MakeEntries(Strings, Entries, [&made](TOwned<TMenuItem> Item) { made.push_back(std::move(Item)); });
  for (TOwned<TMenuItem>& item : made) {
    MenuItem->Add(item.get());
    item.release();
  }
}

void ReplaceMenuItems(TMenuItem* MenuItem, int32_t FromIndex, int32_t ToIndex, const TStringList* Strings,
                      const RMenuEntries& Entries) {
  // Deleting from the end keeps the lower indexes valid. With 5 entries, FromIndex 1 and ToIndex
  // 9, entries 4, 3, 2 and 1 go; a ToIndex below FromIndex deletes nothing and makes this a plain
  // insertion.
  for (int32_t i = std::min(ToIndex, MenuItem->GetCount() - 1); i >= FromIndex; --i) MenuItem->Delete(i);
  RMenuEntries entries = Entries;
  entries.KeepAmpersands = true;
  int32_t at = FromIndex;
  MakeEntries(Strings, entries, [MenuItem, &at](TOwned<TMenuItem> Item) {
    MenuItem->Insert(at++, Item.get());
    Item.release();
  });
}

TMenuItem* AddMenuEntry(TPopupMenu* Menu, const std::string& Caption, TNotifyEvent OnClick) {
  auto* item = New<TMenuItem>();
  item->SetCaption(Caption);
  item->OnClick = std::move(OnClick);
  Menu->Items()->Add(item);
  return item;
}
