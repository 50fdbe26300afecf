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

// Each made entry gets its caption from its line, OnClick, ImageIndex and its 0-based position in
// the list as Tag. The caption: the line's first MaxChars bytes when MaxChars >= 1 (no character
// split), CR LF shown as "\n" with EscapeLines, every "&" doubled unless KeepAmpersands, and with
// Numbered "&", the entry's key and two blanks in front (keys 1 to 9, 0, then A, B, ... up to
// "~"; entries after that get no key).

// Frees every entry of MenuItem, then adds one entry per line (at most MaxCount when
// MaxCount > 0); OnItem sees each entry before it is added.
void FillMenuFromStrings(TMenuItem* MenuItem, const TStrings* Strings, int32_t MaxCount, const TNotifyEvent& OnClick,
                         int32_t ImageIndex, const TMenuItemEvent& OnItem, int32_t MaxChars, bool EscapeLines,
                         bool KeepAmpersands, bool Numbered);
// Makes the entries in the same way and adds them after the existing entries of MenuItem.
void AddMenuItems(TMenuItem* MenuItem, const TStringList* Strings, int32_t MaxCount, const TNotifyEvent& OnClick,
                  int32_t ImageIndex, const TMenuItemEvent& OnItem, int32_t MaxChars, bool EscapeLines,
                  bool KeepAmpersands, bool Numbered);
// Frees the entries from ToIndex (at most the last) down to FromIndex, then, when Strings is
// given, inserts one entry per line (at most MaxCount when MaxCount >= 1) at FromIndex in list
// order. Ampersands are kept as they are.
void ReplaceMenuItems(TMenuItem* MenuItem, int32_t FromIndex, int32_t ToIndex, const TStringList* Strings,
                      const TNotifyEvent& OnClick, int32_t MaxCount, int32_t ImageIndex, const TMenuItemEvent& OnItem,
                      int32_t MaxChars, bool EscapeLines, bool Numbered);
// Refreshes a menu tree: runs each entry's action update, shows exactly the enabled entries,
// refreshes the submenus of the shown ones, tidies lines and accelerators, and hides MenuItem
// when it has entries but none of them is an enabled command and it has no action or click
// event of its own.
void UpdateMenuItems(TMenuItem* MenuItem);
