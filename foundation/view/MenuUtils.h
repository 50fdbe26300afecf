// Menu entries made from lists of texts, and the tidying of a menu before it is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/system/Classes.h"
#include "platform/controls/Menus.h"

using TMenuItemEvent = std::function<void(TMenuItem* Item)>;

// Adds an entry with Caption ("-" a separator line) and OnClick at the end of Menu.
TMenuItem* AddMenuEntry(TPopupMenu* Menu, const std::string& Caption, TNotifyEvent OnClick);

// How menu entries are made from lines: one entry per line (at most MaxCount when MaxCount > 0),
// each with its caption from its line, OnClick, ImageIndex and its 0-based position in the list
// as Tag; OnItem sees each entry before it is added. The caption: the line's first MaxChars bytes
// when MaxChars >= 1 (no character split), CR LF shown as "\n" with EscapeLines, every "&"
// doubled unless KeepAmpersands, and with Numbered "&", the entry's key and two blanks in front
// (keys 1 to 9, 0, then A, B, ... up to "~"; entries after that get no key).
struct RMenuEntries {
  int32_t MaxCount = 0;
  TNotifyEvent OnClick = nullptr;
  int32_t ImageIndex = -1;
  TMenuItemEvent OnItem = nullptr;
  int32_t MaxChars = 0;
  bool EscapeLines = false;
  bool KeepAmpersands = false;
  bool Numbered = false;
};

// Frees every entry of MenuItem, then adds the entries of Strings.
void FillMenuFromStrings(TMenuItem* MenuItem, const TStrings* Strings, const RMenuEntries& Entries);
// Adds the entries of Strings after the existing entries of MenuItem.
void AddMenuItems(TMenuItem* MenuItem, const TStringList* Strings, const RMenuEntries& Entries);
// Frees the entries from ToIndex (at most the last) down to FromIndex, then, when Strings is
// given, inserts its entries at FromIndex in list order. Ampersands are kept as they are, whatever
// KeepAmpersands says.
void ReplaceMenuItems(TMenuItem* MenuItem, int32_t FromIndex, int32_t ToIndex, const TStringList* Strings,
                      const RMenuEntries& Entries);
// Refreshes a menu tree: runs each entry's action update, shows exactly the enabled entries,
// refreshes the submenus of the shown ones, tidies lines and accelerators, and hides MenuItem
// when it has entries but none of them is an enabled command and it has no action or click
// event of its own.
void UpdateMenuItems(TMenuItem* MenuItem);
